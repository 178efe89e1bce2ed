/*
 * Keeps a query's result rows as compact work records and reads them back by row number as
 * QVariants, noting along the way what kinds of values each column held. Agrega first has Anota
 * update the column's ValoresColumna, then encodes the row into the reused buffer fila_ and
 * appends it to registros_. Fila walks the same layout back: per column a tag byte, then nothing
 * for null, a qint64, a double, or a qint32 length and that many UTF-8 bytes.
 */
#include "platform/db/FilasConsulta.h"

#include <QDate>

#include <cstring>

namespace db {

namespace {

enum : char { kNulo = 0, kEntero = 1, kReal = 2, kTexto = 3 };

bool Digitos(const char* t, int desde, int hasta) {
  for (int i = desde; i < hasta; ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  return true;
}

// "yyyy-mm-dd" naming a real day.
bool EsFechaIso(const char* t, int largo) {
  if (largo != 10 || t[4] != '-' || t[7] != '-' || !Digitos(t, 0, 4) || !Digitos(t, 5, 7) || !Digitos(t, 8, 10))
    return false;
  const auto n = [t](int i, int k) {
    int v = 0;
    for (int j = i; j < i + k; ++j) v = v * 10 + (t[j] - '0');
    return v;
  };
  return QDate(n(0, 4), n(5, 2), n(8, 2)).isValid();
}

// UTF-16 code units of a UTF-8 text: one per character, two for those
// beyond the basic plane.
int UnidadesUtf16(const char* t, int largo) {
  int n = 0;
  for (int i = 0; i < largo; ++i) {
    const auto b = static_cast<unsigned char>(t[i]);
    if ((b & 0xC0) != 0x80) n += b >= 0xF0 ? 2 : 1;
  }
  return n;
}

// The sign counts as a digit: -120 gives 4. Negating through quint64 keeps the smallest qint64
// from overflowing.
int DigitosEntero(qint64 v) {
  int n = v < 0 ? 2 : 1;
  for (quint64 m = v < 0 ? 0 - static_cast<quint64>(v) : static_cast<quint64>(v); m >= 10; m /= 10) ++n;
  return n;
}

// Raw bytes in host order, as Toma reads them back.
template <class T>
void Pon(std::string& b, const T& v) {
  b.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// memcpy because p need not be aligned for T; p is moved past the value.
template <class T>
T Toma(const char*& p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  p += sizeof v;
  return v;
}

}  // namespace

FilasConsulta::FilasConsulta(int columnas, const QString& carpeta)
    : columnas_(columnas), valores_(static_cast<size_t>(columnas)), registros_(carpeta, QStringLiteral("consulta")) {}

// fechas only ever turns from true to false, at the first non-empty text that is not a yyyy-mm-dd
// date; empty texts, nulls and numbers leave it as it is.
void FilasConsulta::Anota(int columna, const sql::ValorSql& v) {
  ValoresColumna& c = valores_[static_cast<size_t>(columna)];
  switch (v.tipo) {
    case sql::ValorSql::Tipo::Texto:
      c.textos = true;
      c.largo = std::max(c.largo, UnidadesUtf16(v.texto, v.largo));
      if (c.fechas && v.largo > 0 && !EsFechaIso(v.texto, v.largo)) c.fechas = false;
      break;
    case sql::ValorSql::Tipo::Real: c.reales = true; break;
    case sql::ValorSql::Tipo::Entero:
      c.enteros = true;
      c.digitos = std::max(c.digitos, DigitosEntero(v.entero));
      break;
    case sql::ValorSql::Tipo::Nulo: break;
  }
}

void FilasConsulta::Agrega(const sql::ValorSql* valores) {
  fila_.clear();
  for (int i = 0; i < columnas_; ++i) {
    const sql::ValorSql& v = valores[i];
    Anota(i, v);
    switch (v.tipo) {
      case sql::ValorSql::Tipo::Nulo: fila_ += kNulo; break;
      case sql::ValorSql::Tipo::Entero:
        fila_ += kEntero;
        Pon(fila_, v.entero);
        break;
      case sql::ValorSql::Tipo::Real:
        fila_ += kReal;
        Pon(fila_, v.real);
        break;
      case sql::ValorSql::Tipo::Texto:
        fila_ += kTexto;
        Pon(fila_, static_cast<qint32>(v.largo));
        fila_.append(v.texto, static_cast<size_t>(v.largo));
        break;
    }
  }
  registros_.Agrega(QByteArrayView(fila_.data(), static_cast<qsizetype>(fila_.size())));
}

// A tag of kNulo falls to default and leaves an invalid QVariant.
QVector<QVariant> FilasConsulta::Fila(qint64 n) {
  const char* p = registros_.Lee(n).data();
  QVector<QVariant> fila(columnas_);
  for (int i = 0; i < columnas_; ++i) {
    switch (*p++) {
      case kEntero: fila[i] = QVariant::fromValue<qint64>(Toma<qint64>(p)); break;
      case kReal: fila[i] = Toma<double>(p); break;
      case kTexto: {
        const auto n = Toma<qint32>(p);
        fila[i] = QString::fromUtf8(p, n);
        p += n;
        break;
      }
      default: break;
    }
  }
  return fila;
}

}  // namespace db
