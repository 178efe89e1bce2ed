/*
 * Reads and writes one field of the dataset's current record by index, converting between the
 * stored value and the caller's type. Readers call the dataset's ExigeActivo, then take either a
 * number given directly by LeeNumero or the typed QVariant from LeeCampo, and raise the dataset's
 * Conversion error naming the field when the value cannot be converted. Every setter goes through
 * Asigna, which converts to the field's TipoDato and hands AsignaCampo the result, or an invalid
 * QVariant meaning null. AceptaTexto applies Asigna's text rules without writing.
 */
#include "platform/db/Campo.h"

#include "platform/db/Dataset.h"
#include "platform/db/Valores.h"

namespace db {
namespace {

// Ignores surrounding blanks and case, so " si " gives true and "n" gives false. Any other text,
// blank included, gives nullopt and each caller raises its own error.
std::optional<bool> LogicoDeTexto(const QString& texto) {
  const QString t = texto.trimmed().toUpper();
  if (t == u"T" || t == u"TRUE" || t == u"S" || t == u"SI" || t == u"Y" || t == u"YES" || t == u"1") return true;
  if (t == u"F" || t == u"FALSE" || t == u"N" || t == u"NO" || t == u"0") return false;
  return std::nullopt;
}

}  // namespace

Campo::Campo(Dataset& dataset, int indice, const DefCampo& def, TipoDato tipo)
    : dataset_(&dataset), indice_(indice), def_(def), tipo_(tipo) {}

QVariant Campo::Value() const {
  dataset_->ExigeActivo();
  return dataset_->LeeCampo(indice_);
}

bool Campo::IsNull() const {
  dataset_->ExigeActivo();
  return dataset_->CampoNulo(indice_);
}

QString Campo::AsString() const {
  const QVariant v = Value();
  if (!v.isValid()) return {};
  switch (v.typeId()) {
    case QMetaType::Double: return TextoReal(v.toDouble());
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
  }
}

qint64 Campo::AsInteger() const {
  dataset_->ExigeActivo();
  // When LeeNumero returns true, its class decides the result and Nulo gives 0. The QVariant path
  // below runs only when it returns false.
  if (NumeroCampo n; dataset_->LeeNumero(indice_, n)) {
    switch (n.clase) {
      case NumeroCampo::Clase::Nulo: return 0;
      case NumeroCampo::Clase::Entero: return n.entero;
      case NumeroCampo::Clase::Real: return RedondeaEntero(n.real);
    }
  }
  const QVariant v = dataset_->LeeCampo(indice_);
  if (!v.isValid()) return 0;
  switch (v.typeId()) {
    case QMetaType::LongLong: return v.toLongLong();
    case QMetaType::Double: return RedondeaEntero(v.toDouble());
    // A text is taken only if EnteroDeTexto parses it. Unlike Asigna on an integer field, no
    // RealDeTexto fallback is tried, so other text throws Conversion.
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::QString:
      if (auto e = EnteroDeTexto(v.toString())) return *e;
      break;
    default: break;
  }
  throw dataset_->ErrorDe(plat::Clase::Conversion, QStringLiteral("\"%1\" no es un valor entero válido para el campo %2")
                                                       .arg(v.toString(), def_.nombre));
}

// Tells null apart from zero, which AsFloat cannot do. When there is no direct number, CampoNulo
// is checked first, and only a field that is not null goes through AsFloat, which may still throw.
std::optional<double> Campo::AsFloatONulo() const {
  dataset_->ExigeActivo();
  if (NumeroCampo n; dataset_->LeeNumero(indice_, n)) {
    switch (n.clase) {
      case NumeroCampo::Clase::Nulo: return std::nullopt;
      case NumeroCampo::Clase::Entero: return static_cast<double>(n.entero);
      case NumeroCampo::Clase::Real: return n.real;
    }
  }
  if (dataset_->CampoNulo(indice_)) return std::nullopt;
  return AsFloat();
}

double Campo::AsFloat() const {
  dataset_->ExigeActivo();
  if (NumeroCampo n; dataset_->LeeNumero(indice_, n)) {
    switch (n.clase) {
      case NumeroCampo::Clase::Nulo: return 0;
      case NumeroCampo::Clase::Entero: return static_cast<double>(n.entero);
      case NumeroCampo::Clase::Real: return n.real;
    }
  }
  const QVariant v = dataset_->LeeCampo(indice_);
  if (!v.isValid()) return 0;
  switch (v.typeId()) {
    case QMetaType::LongLong: return static_cast<double>(v.toLongLong());
    case QMetaType::Double: return v.toDouble();
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::QString:
      if (auto r = RealDeTexto(v.toString())) return *r;
      break;
    default: break;
  }
  throw dataset_->ErrorDe(plat::Clase::Conversion, QStringLiteral("\"%1\" no es un número válido para el campo %2")
                                                       .arg(v.toString(), def_.nombre));
}

// A QDate is returned as it is. A text must parse through FechaDeTexto to a valid date, and any
// other kind throws Conversion.
QDate Campo::AsDate() const {
  const QVariant v = Value();
  if (!v.isValid()) return {};
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  if (v.typeId() == QMetaType::QString) {
    const QDate d = FechaDeTexto(v.toString());
    if (d.isValid()) return d;
  }
  throw dataset_->ErrorDe(plat::Clase::Conversion, QStringLiteral("\"%1\" no es una fecha válida para el campo %2")
                                                       .arg(v.toString(), def_.nombre));
}

// Numbers are true when they are not zero. Texts follow LogicoDeTexto, so "S" or "1" give true
// while "X" throws.
bool Campo::AsBoolean() const {
  const QVariant v = Value();
  if (!v.isValid()) return false;
  switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::LongLong: return v.toLongLong() != 0;
    case QMetaType::Double: return v.toDouble() != 0;
    case QMetaType::QString:
      if (auto b = LogicoDeTexto(v.toString())) return *b;
      break;
    default: break;
  }
  throw dataset_->ErrorDe(plat::Clase::Conversion, QStringLiteral("\"%1\" no es un valor lógico válido para el campo %2")
                                                       .arg(v.toString(), def_.nombre));
}

void Campo::SetAsString(const QString& texto) { Asigna(texto); }

// Blank text passes for every type because Asigna stores it as null. An integer field takes
// anything RealDeTexto reads, since Asigna rounds it.
bool Campo::AceptaTexto(const QString& texto) const {
  if (tipo_ == TipoDato::Texto || tipo_ == TipoDato::Memo || texto.trimmed().isEmpty()) return true;
  switch (tipo_) {
    case TipoDato::Entero:
      return EnteroDeTexto(texto) || RealDeTexto(texto);
    case TipoDato::Flotante:
    case TipoDato::Moneda:
      return RealDeTexto(texto).has_value();
    case TipoDato::Fecha:
      return FechaDeTexto(texto).isValid();
    case TipoDato::Logico:
      return LogicoDeTexto(texto).has_value();
    default:
      return true;
  }
}
void Campo::SetAsInteger(qint64 valor) { Asigna(QVariant::fromValue<qint64>(valor)); }
void Campo::SetAsFloat(double valor) { Asigna(valor); }
void Campo::SetAsDate(const QDate& fecha) { Asigna(fecha.isValid() ? QVariant(fecha) : QVariant()); }
void Campo::SetAsBoolean(bool valor) { Asigna(valor); }
void Campo::SetValue(const QVariant& valor) { Asigna(valor); }
void Campo::Clear() { Asigna(QVariant()); }

// Converts a value to the field's type and hands it to the dataset.
void Campo::Asigna(const QVariant& valor) {
  // Builds the error without throwing it, so each branch below can throw it with wording for its
  // own type.
  auto malo = [&](const QString& que) {
    return dataset_->ErrorDe(plat::Clase::Conversion,
                             QStringLiteral("\"%1\" no es %2 para el campo %3").arg(valor.toString(), que, def_.nombre));
  };
  const bool esTexto = valor.typeId() == QMetaType::QString;
  QVariant v;
  // v stays invalid, that is null, for an invalid value or for blank text on a field that is not
  // text. So Clear(), SetAsString("  ") on a number field and SetAsDate with an invalid date all
  // store null, while text and memo fields keep blanks.
  if (valor.isValid() && !(esTexto && valor.toString().trimmed().isEmpty() && tipo_ != TipoDato::Texto && tipo_ != TipoDato::Memo)) {
    switch (tipo_) {
      case TipoDato::Texto:
      case TipoDato::Memo:
        switch (valor.typeId()) {
          // Bools become "T"/"F" here, not the "True"/"False" that AsString returns.
          case QMetaType::Double: v = TextoReal(valor.toDouble()); break;
          case QMetaType::QDate: v = valor.toDate().toString(QStringLiteral("dd/MM/yyyy")); break;
          case QMetaType::Bool: v = valor.toBool() ? QStringLiteral("T") : QStringLiteral("F"); break;
          default: v = valor.toString();
        }
        break;
      case TipoDato::Entero:
        // Text is tried as an integer first, then as a real that is rounded. A double is rounded
        // the same way. Other kinds convertible to qint64 are accepted, except dates.
        if (esTexto) {
          if (auto e = EnteroDeTexto(valor.toString())) v = QVariant::fromValue<qint64>(*e);
          else if (auto r = RealDeTexto(valor.toString())) v = QVariant::fromValue<qint64>(RedondeaEntero(*r));
          else throw malo(QStringLiteral("un número válido"));
        } else if (valor.typeId() == QMetaType::Double) {
          v = QVariant::fromValue<qint64>(RedondeaEntero(valor.toDouble()));
        } else if (valor.canConvert<qint64>() && valor.typeId() != QMetaType::QDate) {
          v = QVariant::fromValue<qint64>(valor.toLongLong());
        } else {
          throw malo(QStringLiteral("un número válido"));
        }
        break;
      case TipoDato::Flotante:
      case TipoDato::Moneda:
        if (esTexto) {
          if (auto r = RealDeTexto(valor.toString())) v = *r;
          else throw malo(QStringLiteral("un número válido"));
        } else if (valor.typeId() == QMetaType::LongLong || valor.typeId() == QMetaType::Int) {
          v = QVariant::fromValue<qint64>(valor.toLongLong());
        } else if (valor.canConvert<double>() && valor.typeId() != QMetaType::QDate) {
          v = valor.toDouble();
        } else {
          throw malo(QStringLiteral("un número válido"));
        }
        break;
      case TipoDato::Fecha:
        if (esTexto) {
          const QDate d = FechaDeTexto(valor.toString());
          if (!d.isValid()) throw malo(QStringLiteral("una fecha válida"));
          v = d;
        } else if (valor.typeId() == QMetaType::QDate || valor.typeId() == QMetaType::QDateTime) {
          if (valor.toDate().isValid()) v = valor.toDate();
        } else {
          throw malo(QStringLiteral("una fecha válida"));
        }
        break;
      case TipoDato::Logico:
        if (esTexto) {
          const auto b = LogicoDeTexto(valor.toString());
          if (!b) throw malo(QStringLiteral("un valor lógico válido"));
          v = *b;
        } else {
          // Any value that is not text is reduced with QVariant::toBool, so this branch never
          // throws.
          v = valor.toBool();
        }
        break;
    }
  }
  // Runs only when no conversion above threw. The value goes to the dataset at this field's index.
  dataset_->AsignaCampo(indice_, v);
}

}  // namespace db
