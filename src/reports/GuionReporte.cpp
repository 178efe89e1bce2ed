/*
 * Turns field values into the fixed-width text cells and money amounts of report-script rows, and
 * splits script headings and kind lines into titles, widths and tokens. FormateaValorGuion
 * dispatches on the first letter of a column kind to a number mask, a money reading, a substring
 * or a day-number conversion, and AjustaAnchoGuion and AlineaDerechaGuion fit the result to a
 * column. ColumnaGuion sits on top: Lee takes a field and keys its value, then AgregaCelda and
 * Total reuse a cell or amount already worked out for that key. Their two Memoria caches switch
 * themselves off when values seldom repeat. TextoRealGuion finds the shortest decimal text that
 * survives the six-byte real round trip.
 */
#include "reports/GuionReporte.h"

#include "foundation/rutinas.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_texto.h"
#include "platform/Error.h"
#include "platform/db/Campo.h"
#include "platform/db/Dataset.h"
#include "platform/fs/Real6.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const QString kMascaraEntera = QStringLiteral("#######");
const QString kMascaraImporte = QStringLiteral("#,###,##0.00");
const QString kMascaraPesos = QStringLiteral("$#,###,##0.00");
constexpr int kAnchoEntero = 7;
constexpr int kAnchoImporte = 12;
// At most this many characters of each bound of a "p" kind are read as a number.
constexpr int kLargoNumeroSubcadena = 10;
// Day 0 of FechaHora's day numbers: 1.5 is 31 December 1899 at 12:00.
const QDate kDiaCero(1899, 12, 30);
constexpr qint64 kMilisegundosDia = 86400000;

plat::Error NoEsNumero(const QString& v) {
  return plat::Error(plat::Clase::Conversion, QStringLiteral("'%1' no es un valor numérico válido").arg(v));
}

// The text read as money, or an error.
Dinero Importe(const QString& v) {
  const std::optional<Dinero> importe = Dinero::Lee(v);
  if (!importe) throw NoEsNumero(v);
  return *importe;
}

// Blank text counts as "0"; a masked result of seven characters or more loses its tail, as
// "12345678" becomes "123456 ".
QString Entero(const QString& v) {
  return AlineaDerechaGuion(FormatoMascara(kMascaraEntera, Importe(LimpiaNumeroGuion(v))), kAnchoEntero);
}

// A day number with its fraction as the regional date and time; the time
// is left out at midnight.
QString FechaHora(const QString& v) {
  double dias = 0;
  // Infinities and NaN are refused as well as text that is no number.
  if (!LeeReal(v, dias) || !std::isfinite(dias)) throw NoEsNumero(v);
  const QDateTime momento =
      QDateTime(kDiaCero, QTime(0, 0)).addMSecs(static_cast<qint64>(std::llround(dias * kMilisegundosDia)));
  const QTime hora = momento.time();
  return hora == QTime(0, 0) ? TextoFecha(momento.date()) : TextoFecha(momento.date()) + u' ' + TextoHora(hora);
}

// Values kept per column before a column that has not repeated enough
// stops keeping them, and at most.
constexpr qint64 kPruebaMemoria = 4096;
constexpr qsizetype kMaximoMemoria = 8192;

// The key of a value; none for a type that is not kept.
std::optional<ColumnaGuion::Clave> ClaveDe(const QVariant& v) {
  ColumnaGuion::Clave clave;
  clave.tipo = v.typeId();
  switch (v.typeId()) {
    case QMetaType::UnknownType: break;
    case QMetaType::Double: {
      const double real = v.toDouble();
      std::memcpy(&clave.bits, &real, sizeof real);
      break;
    }
    case QMetaType::LongLong: clave.bits = static_cast<quint64>(v.toLongLong()); break;
    case QMetaType::Bool: clave.bits = v.toBool() ? 1 : 0; break;
    case QMetaType::QDate: clave.bits = static_cast<quint64>(v.toDate().toJulianDay()); break;
    case QMetaType::QString: clave.texto = v.toString(); break;
    default: return std::nullopt;
  }
  return clave;
}

}  // namespace

// Hashes all three members, the same ones the defaulted == compares.
size_t qHash(const ColumnaGuion::Clave& clave, size_t semilla) noexcept {
  return qHashMulti(semilla, clave.tipo, clave.bits, clave.texto);
}

template <typename T>
const T* ColumnaGuion::Memoria<T>::Busca(const Clave& clave) {
  // Once switched off a memory stays off: every lookup misses without counting.
  if (!activa) return nullptr;
  const auto it = valores.constFind(clave);
  if (it != valores.cend()) {
    ++aciertos;
    return &*it;
  }
  ++fallos;
  // Checked only after 4096 misses: 4096 misses with 4000 hits switch it off and free the map,
  // while 5000 hits keep it on.
  if (fallos >= kPruebaMemoria && aciertos < fallos) {
    // Values that seldom repeat: working each out is cheaper.
    activa = false;
    valores = {};
  }
  return nullptr;
}

template <typename T>
void ColumnaGuion::Memoria<T>::Guarda(const Clave& clave, const T& valor) {
  if (!activa) return;
  // At 8192 values the whole map is emptied, not one entry, before the new one goes in.
  if (valores.size() >= kMaximoMemoria) valores.clear();
  valores.insert(clave, valor);
}

// Keeps a pointer to the field, so the field must outlive the AgregaCelda and Total calls that
// follow. The key is taken now, but a miss reads the field again then, so its dataset must not
// move in between.
void ColumnaGuion::Lee(const db::Campo& campo) {
  campo_ = &campo;
  try {
    // Reading the value may throw plat::Error.
    clave_ = ClaveDe(campo.Value());
  } catch (const plat::Error&) {
    // Not kept: the cell and the amount read the field as they always do.
    clave_.reset();
  }
}

void ColumnaGuion::AgregaCelda(QString& renglon) {
  if (clave_) {
    if (const QString* celda = celdas_.Busca(*clave_)) {
      renglon += *celda;
      return;
    }
  }
  // A format that throws leaves nothing cached.
  const QString celda = AjustaAnchoGuion(FormateaValorGuion(campo_->AsString(), tipo_), ancho_);
  if (clave_) celdas_.Guarda(*clave_, celda);
  renglon += celda;
}

Dinero ColumnaGuion::Total() {
  if (clave_) {
    if (const Dinero* total = totales_.Busca(*clave_)) return *total;
  }
  const Dinero total = ValorTotalGuion(*campo_);
  if (clave_) totales_.Guarda(*clave_, total);
  return total;
}

// ("12", 5) gives "   12"; ("123456", 4) gives "123 "; a width of 0 or less gives a single blank.
QString AlineaDerechaGuion(const QString& s, int w) {
  if (w > s.size()) return QString(w - s.size(), u' ') + s;
  return s.left(qMax(w - 1, 0)) + u' ';
}

QString AjustaAnchoGuion(const QString& s, int w) {
  if (w > s.size()) return s + QString(w - s.size(), u' ');
  return s.left(qMax(w - 1, 0)) + u' ';
}

QString LimpiaNumeroGuion(const QString& s) {
  const QString limpio = s.trimmed();
  return limpio.isEmpty() ? QStringLiteral("0") : limpio;
}

// A negative n gives empty text.
QString PrimerosCaracteres(const QString& s, int n) { return s.left(qMax(n, 0)).trimmed(); }

QString SubcadenaGuion(const QString& v, const QString& tipo) {
  QString a;
  QString b;
  ElementoComa(tipo, 2, a);
  ElementoComa(tipo, 3, b);
  bool bienA = false;
  bool bienB = false;
  // A bound longer than ten characters is cut before it is read; "p,3,x" gives empty text.
  const int desde = a.left(kLargoNumeroSubcadena).toInt(&bienA);
  const int hasta = b.left(kLargoNumeroSubcadena).toInt(&bienB);
  if (v.isEmpty() || !bienA || !bienB) return {};
  return SubTexto(desde, hasta, v);
}

QString FormateaValorGuion(const QString& v, const QString& tipo) {
  // The kind's case is ignored ("E" is "e"), and an empty kind returns the text unchanged.
  switch (tipo.isEmpty() ? u'\0' : tipo[0].toLower().unicode()) {
    case u'e':
      // "e" turns a conversion error into an empty cell, while "s" lets the same error through.
      try {
        return Entero(v);
      } catch (const plat::Error&) {
        return {};
      }
    case u's':
      return Entero(v);
    case u'f': {
      double valor = 0;
      // Read as a real, not as money; text that is no number shows as 0.00.
      if (!LeeReal(LimpiaNumeroGuion(v), valor) || !std::isfinite(valor)) valor = 0;
      return AlineaDerechaGuion(FormatoMascara(kMascaraImporte, valor), kAnchoImporte);
    }
    case u't':
    case u'r':
    case u'm': {
      const std::optional<Dinero> importe = Dinero::Lee(LimpiaNumeroGuion(v));
      if (!importe) return AlineaDerechaGuion(QStringLiteral("0"), kAnchoImporte);
      return AlineaDerechaGuion(FormatoMascara(kMascaraImporte, *importe), kAnchoImporte);
    }
    case u'$':
      return AlineaDerechaGuion(FormatoMascara(kMascaraPesos, Importe(LimpiaNumeroGuion(v))), kAnchoImporte);
    case u'p':
      return SubcadenaGuion(v, tipo);
    case u'h':
      // Empty text stays empty, and anything else must be a day number or FechaHora throws.
      return v.isEmpty() ? QString() : FechaHora(v);
    default:
      return v;
  }
}

// With q "select a from t where x = 1", from "from" and campo "f", the result is "select a ,f from
// t where x = 1": the text before each occurrence is copied and the occurrence itself starts the
// next copied piece.
QString InsertaCampoOrden(const QString& q, const QString& from, const QString& campo) {
  const QString insercion = u',' + campo + u' ';
  QString salida;
  qsizetype copiado = 0;
  for (qsizetype i = q.indexOf(from); i >= 0; i = q.indexOf(from, i + 1)) {
    // Positions from 1: an occurrence at p < length - 10.
    if (i + 1 >= q.size() - 10) break;
    salida += QStringView(q).sliced(copiado, i - copiado);
    salida += insercion;
    copiado = i;
  }
  salida += QStringView(q).sliced(copiado);
  return salida;
}

QStringList TokensTiposGuion(const QString& linea) { return linea.split(u' ', Qt::SkipEmptyParts); }

// "Nombre  Edad" becomes "Nombre  Edad " (13 characters) with titles starting at 0 and 8, so the
// widths are 8 and 5. A blank heading has no titles and no widths.
std::vector<int> AnchosDeEncabezado(const QString& encabezado) {
  const QString h = encabezado + u' ';
  std::vector<int> anchos;
  qsizetype inicio = -1;
  for (qsizetype i = 0; i < h.size(); ++i) {
    const bool titulo = h[i] != u' ' && (i == 0 || h[i - 1] == u' ');
    if (!titulo) continue;
    if (inicio >= 0) anchos.push_back(static_cast<int>(i - inicio));
    inicio = i;
  }
  if (inicio >= 0) anchos.push_back(static_cast<int>(h.size() - inicio));
  return anchos;
}

// "Nombre  Edad*Total" gives Nombre, Edad and Total; a leading blank gives an empty first title.
QStringList TitulosDeEncabezado(const QString& encabezado) {
  QString h = encabezado;
  h.remove(u'%');
  QStringList titulos;
  QString pieza;
  for (qsizetype i = 0; i < h.size(); ++i) {
    const QChar c = h[i];
    if (c == u'*' || (c == u' ' && (i == 0 || h[i - 1] != u' '))) {
      titulos << pieza;
      pieza.clear();
    } else if (c != u' ') {
      pieza += c;
    }
  }
  if (!pieza.isEmpty()) titulos << pieza;
  return titulos;
}

// Dates, booleans, nulls, text that is no number, a value that throws on reading and a value
// Dinero::DeReal refuses all count as 0.
Dinero ValorTotalGuion(const db::Campo& campo) {
  try {
    const QVariant v = campo.Value();
    switch (v.typeId()) {
      case QMetaType::Double: return Dinero::DeReal(v.toDouble());
      case QMetaType::LongLong: return Dinero::DeReal(static_cast<double>(v.toLongLong()));
      case QMetaType::QString: return Dinero::Lee(v.toString()).value_or(Dinero());
      default: return {};
    }
  } catch (const plat::Error&) {
    return {};
  }
}

// A conversion that fails also leaves the total unchanged.
Dinero DivideTotalGuion(Dinero total, double divisor) {
  if (divisor == 0) return total;
  try {
    return Dinero::DeReal(total.Real() / divisor);
  } catch (const plat::Error&) {
    return total;
  }
}

bool FinDeRecorridoGuion(QChar sentido, const db::Dataset& dataset) {
  return sentido == u'd' ? dataset.Bof() : dataset.Eof();
}

QString TextoRealGuion(double valor) {
  // Infinities and NaN skip the six-byte rounding, which cannot hold them.
  if (!std::isfinite(valor)) return TextoReal(valor);
  try {
    const double guardado = fs::AjustaReal6(valor);
    // Six bytes hold 40 significant bits: 13 digits always read back.
    for (int digitos = 1; digitos < 17; ++digitos) {
      const double leido = QString::number(guardado, 'g', digitos).toDouble();
      if (fs::AjustaReal6(leido) == guardado) return TextoReal(leido);
    }
    return TextoReal(guardado);
  } catch (const plat::Error&) {
    // Too large for six bytes: as it is.
    return TextoReal(valor);
  }
}
