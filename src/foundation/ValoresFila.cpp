/*
 * Turns named field values into typed journal texts and back, reads them from a row, writes them
 * into one, and compares them with what a row holds. CodificaValores and DecodificaValores pair
 * each field name with its encoded value, and Coinciden applies Coincide field by field, so a save
 * can tell whether a row already holds what it journaled.
 */
#include "foundation/ValoresFila.h"

#include "platform/db/Dataset.h"

#include <QDate>

#include <cmath>

namespace {

// Compares one value with a field as the field stores it, so a value written and then read back
// matches.
bool Coincide(const db::Campo& campo, const QVariant& valor) {
  // An invalid value or empty text matches only a blank field; any other value never matches a
  // blank one.
  if (!valor.isValid() || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty())) return campo.IsNull();
  if (campo.IsNull()) return false;
  switch (campo.Tipo()) {
    case db::TipoDato::Entero:
    case db::TipoDato::Flotante:
    case db::TipoDato::Moneda: {
      bool ok = false;
      const double v = valor.toDouble(&ok);
      // Numbers match within 1e-6, so an amount kept as text ("12.50") matches a field holding
      // 12.5.
      return ok && std::abs(campo.AsFloat() - v) < 1e-6;
    }
    case db::TipoDato::Fecha: return campo.AsDate() == valor.toDate();
    default: {
      QString texto = valor.toString();
      // The field keeps text cut to its width without trailing blanks, so "ABCD" against a field
      // of width 3 compares as "ABC".
      if (campo.Ancho() > 0) texto.truncate(campo.Ancho());
      while (texto.endsWith(u' ')) texto.chop(1);
      return campo.AsString() == texto;
    }
  }
}

}  // namespace

QString CodificaValor(const QVariant& v) {
  if (!v.isValid()) return QStringLiteral("n");
  switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: return u'i' + QString::number(v.toLongLong());
    // Seventeen significant digits let the text decode to the same double.
    case QMetaType::Double: return u'f' + QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate: return u'd' + v.toDate().toString(QStringLiteral("yyyyMMdd"));
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("b1") : QStringLiteral("b0");
    default: return u's' + v.toString();
  }
}

QVariant DecodificaValor(const QString& texto) {
  const QString resto = texto.mid(1);
  // Empty text reads as null, and an unknown type letter also gives an invalid value.
  switch (texto.isEmpty() ? u'n' : texto[0].unicode()) {
    case u'i': return resto.toLongLong();
    case u'f': return resto.toDouble();
    case u'd': return QDate::fromString(resto, QStringLiteral("yyyyMMdd"));
    case u'b': return resto == u"1";
    case u's': return resto;
    default: return {};
  }
}

QStringList CodificaValores(const ValoresFila& valores) {
  QStringList r;
  for (const auto& [campo, valor] : valores) r << campo << CodificaValor(valor);
  return r;
}

ValoresFila DecodificaValores(const QStringList& textos) {
  ValoresFila r;
  // Names and values alternate; an odd last text without a value is dropped.
  for (qsizetype i = 0; i + 1 < textos.size(); i += 2) r.append({textos[i], DecodificaValor(textos[i + 1])});
  return r;
}

ValoresFila LeeValores(const db::Dataset& fila, const ValoresFila& campos) {
  ValoresFila r;
  for (const auto& [nombre, valor] : campos) {
    const db::Campo* c = fila.FindField(nombre);
    r.append({nombre, c && !c->IsNull() ? c->Value() : QVariant()});
  }
  return r;
}

void EscribeValores(db::Dataset& tabla, const ValoresFila& valores) {
  for (const auto& [campo, valor] : valores) tabla.FieldByName(campo).SetValue(valor);
}

bool Coinciden(const db::Dataset& fila, const ValoresFila& valores) {
  for (const auto& [nombre, valor] : valores) {
    const db::Campo* campo = fila.FindField(nombre);
    if (!campo || !Coincide(*campo, valor)) return false;
  }
  return true;
}

void FijaValor(ValoresFila& valores, const QString& campo, const QVariant& valor) {
  for (auto& [nombre, v] : valores)
    if (nombre.compare(campo, Qt::CaseInsensitive) == 0) {
      v = valor;
      return;
    }
  valores.append({campo, valor});
}
