/*
 * Builds, compares and reads back .mdx index keys of three types. A numeric key holds a biased
 * exponent in byte 0 and sign, digit count and a mark in byte 1. Its significant digits follow
 * from byte 2, packed two per byte; PonNumero is the one writer of that layout, fed from user
 * text, a double or an integer. Date keys are the Julian day as a raw double, and character keys
 * are blank-padded Windows-1252 bytes. The comparisons and Prefijo read stored bytes directly,
 * Prefijo giving 64 bits ordered as Compara for quick pre-comparison.
 */
#include "platform/db/mdx/ClaveIndice.h"

#include "platform/Error.h"
#include "platform/db/mdx/mdx_format.h"
#include "platform/fs/Texto.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace db::clave {

namespace {

// Even positions are high nibbles and odd positions low nibbles, so digit 0 is the high nibble of
// byte 2.
int Digito(const std::uint8_t* clave, int i) {
  const std::uint8_t b = clave[2 + i / 2];
  return (i % 2 == 0) ? (b >> 4) : (b & 0x0F);
}

int CuentaDigitos(const std::uint8_t* clave) {
  // The count sits in bits 2 to 6 of byte 1 and is capped at kMaxDigitos, so reads stay within the
  // digit bytes.
  const int n = (clave[1] >> 2) & 0x1F;
  return n > mdx::kMaxDigitos ? mdx::kMaxDigitos : n;
}

bool Negativo(const std::uint8_t* clave) { return (clave[1] & mdx::kSignoNegativo) != 0; }

// Magnitudes of two non-zero numbers of the same sign.
int ComparaMagnitud(const std::uint8_t* a, const std::uint8_t* b) {
  // Leading digits are non-zero, so a larger exponent byte alone means a larger magnitude.
  if (a[0] != b[0]) return a[0] < b[0] ? -1 : 1;
  // Digits past the count are zero in the file, so the digit bytes compare
  // as they stand.
  const int bytes = (std::max(CuentaDigitos(a), CuentaDigitos(b)) + 1) / 2;
  const int c = std::memcmp(a + 2, b + 2, static_cast<size_t>(bytes));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The numeric key of an ASCII decimal text into `r` (zeroed, 12 bytes);
// false when the text is no number.
bool PonNumero(std::string_view t, std::uint8_t* r) {
  const auto blanco = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!t.empty() && blanco(t.front())) t.remove_prefix(1);
  while (!t.empty() && blanco(t.back())) t.remove_suffix(1);
  size_t i = 0;
  bool negativo = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
    negativo = t[i] == '-';
    ++i;
  }
  // The integer digits [ent, finEnt) and the fraction's [frac, finFrac).
  size_t ent = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  size_t finEnt = i, frac = i, finFrac = i;
  if (i < t.size() && t[i] == '.') {
    frac = ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    finFrac = i;
  }
  if (i < t.size()) return false;
  // No digit at all is an error, except for an empty text or a lone sign or point, which encode
  // zero.
  if (finEnt == ent && finFrac == frac && !t.empty() && t != "-" && t != "+" && t != ".") return false;
  while (ent < finEnt && t[ent] == '0') ++ent;
  while (finFrac > frac && t[finFrac - 1] == '0') --finFrac;
  // The exponent is the count of integer digits, or minus the zeros after the point before the
  // first significant digit. "123.45" gives 3 with digits 12345, and "0.05" gives -1 with digit 5.
  int exponente = 0;
  // The significant digits: the integer ones then the fraction's, or the
  // fraction's after its leading zeros.
  std::uint8_t digitos[mdx::kMaxDigitos];
  int n = 0;
  const auto toma = [&](size_t desde, size_t hasta) {
    // Digits past kMaxDigitos are dropped, not rounded.
    for (size_t k = desde; k < hasta && n < mdx::kMaxDigitos; ++k) digitos[n++] = static_cast<std::uint8_t>(t[k] - '0');
  };
  if (finEnt > ent) {
    exponente = static_cast<int>(finEnt - ent);
    toma(ent, finEnt);
    toma(frac, finFrac);
  } else {
    size_t k = frac;
    while (k < finFrac && t[k] == '0') ++k;
    if (k < finFrac) exponente = -static_cast<int>(k - frac);
    toma(k, finFrac);
  }
  // A zero has no digits and is stored without the sign bit, so "-0" equals "0".
  if (n == 0) negativo = false;
  r[0] = static_cast<std::uint8_t>(mdx::kBaseExponente + exponente);
  r[1] = static_cast<std::uint8_t>((negativo ? mdx::kSignoNegativo : 0) | (n << 2) | mdx::kMarcaDigitos);
  // Digits are ORed in, so r must arrive zeroed; every caller clears it first.
  for (int k = 0; k < n; ++k) r[2 + k / 2] |= (k % 2 == 0) ? static_cast<std::uint8_t>(digitos[k] << 4) : digitos[k];
  return true;
}

}  // namespace

QByteArray NumeroDeTexto(const QString& texto) {
  const QString t = texto.trimmed();
  QByteArray r(mdx::kLargoNumero, '\0');
  // Non-ASCII characters are refused here, before toLatin1 could alter them.
  const bool ascii = std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 128; });
  if (!ascii || !PonNumero(t.toLatin1().toStdString(), reinterpret_cast<std::uint8_t*>(r.data()))) {
    throw plat::Error(plat::Clase::Conversion, QStringLiteral("\"%1\" no es un número válido").arg(texto));
  }
  return r;
}

void Numero(double valor, std::uint8_t* destino) {
  char buf[400];
  // Fixed notation writes every integer digit of large values, and PonNumero keeps the first
  // kMaxDigitos. Infinities and NaN come out as letters, which PonNumero rejects.
  const auto res = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::fixed);
  std::memset(destino, 0, mdx::kLargoNumero);
  // Not finite: the text is no number, as before.
  if (res.ec != std::errc() || !PonNumero(std::string_view(buf, static_cast<size_t>(res.ptr - buf)), destino)) {
    throw plat::Error(plat::Clase::Conversion,
                      QStringLiteral("\"%1\" no es un número válido").arg(QString::fromLatin1(buf, static_cast<int>(res.ptr - buf))));
  }
}

void Numero(qint64 valor, std::uint8_t* destino) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, valor);
  std::memset(destino, 0, mdx::kLargoNumero);
  // The text of an integer is always a number, so the result is not checked.
  PonNumero(std::string_view(buf, static_cast<size_t>(res.ptr - buf)), destino);
}

QByteArray Numero(double valor) {
  QByteArray r(mdx::kLargoNumero, Qt::Uninitialized);
  Numero(valor, reinterpret_cast<std::uint8_t*>(r.data()));
  return r;
}

QByteArray Numero(qint64 valor) {
  QByteArray r(mdx::kLargoNumero, Qt::Uninitialized);
  Numero(valor, reinterpret_cast<std::uint8_t*>(r.data()));
  return r;
}

QString TextoDeNumero(const std::uint8_t* clave) {
  const int n = CuentaDigitos(clave);
  if (n == 0) return QStringLiteral("0");
  // The exponent places the point: -1 with "5" gives "0.05", 3 with "12345" gives "123.45", and 4
  // with "12" gives "1200".
  const int exponente = static_cast<int>(clave[0]) - mdx::kBaseExponente;
  QString digitos;
  for (int i = 0; i < n; ++i) digitos.append(QChar(u'0' + Digito(clave, i)));
  QString r;
  if (exponente <= 0) {
    r = QStringLiteral("0.") + QString(-exponente, u'0') + digitos;
  } else if (exponente >= n) {
    r = digitos + QString(exponente - n, u'0');
  } else {
    r = digitos.left(exponente) + u'.' + digitos.mid(exponente);
  }
  return Negativo(clave) ? u'-' + r : r;
}

QByteArray Fecha(const QDate& fecha) {
  // An invalid date becomes day 0.0, the blank key, which sorts before every real day.
  const double dia = fecha.isValid() ? static_cast<double>(fecha.toJulianDay()) : 0.0;
  QByteArray r(mdx::kLargoFecha, '\0');
  std::memcpy(r.data(), &dia, sizeof dia);  // little-endian hosts only, as the file
  return r;
}

QDate FechaDe(const std::uint8_t* clave) {
  double dia;
  std::memcpy(&dia, clave, sizeof dia);
  // Zero, negative and NaN days all read back as the invalid date.
  if (!(dia > 0)) return {};
  return QDate::fromJulianDay(static_cast<qint64>(dia));
}

QByteArray Caracter(const QString& texto, int largo) {
  QByteArray r = fs::ACp1252(texto);
  if (r.size() > largo) r.truncate(largo);
  if (r.size() < largo) r.append(QByteArray(largo - r.size(), ' '));
  return r;
}

int ComparaCaracter(const std::uint8_t* a, const std::uint8_t* b, int largo) {
  const int c = std::memcmp(a, b, static_cast<size_t>(largo));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int ComparaNumero(const std::uint8_t* a, const std::uint8_t* b) {
  // Each key is classed -1, 0 or 1 by sign, zero being the key with no digits. Magnitudes are
  // compared only for two keys of the same non-zero sign, and the result is reversed for
  // negatives.
  const bool ca = CuentaDigitos(a) == 0;
  const bool cb = CuentaDigitos(b) == 0;
  const int sa = ca ? 0 : (Negativo(a) ? -1 : 1);
  const int sb = cb ? 0 : (Negativo(b) ? -1 : 1);
  if (sa != sb) return sa < sb ? -1 : 1;
  if (sa == 0) return 0;
  const int m = ComparaMagnitud(a, b);
  return sa > 0 ? m : -m;
}

int ComparaFecha(const std::uint8_t* a, const std::uint8_t* b) {
  double x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x < y ? -1 : (x > y ? 1 : 0);
}

int Compara(TipoClave tipo, const std::uint8_t* a, const std::uint8_t* b, int largo) {
  switch (tipo) {
    case TipoClave::Numero: return ComparaNumero(a, b);
    case TipoClave::Fecha: return ComparaFecha(a, b);
    case TipoClave::Caracter: break;
  }
  return ComparaCaracter(a, b, largo);
}

std::uint64_t Prefijo(TipoClave tipo, const std::uint8_t* clave, int largo, int desde) {
  std::uint8_t b[8] = {};
  switch (tipo) {
    case TipoClave::Caracter:
      if (largo > desde) std::memcpy(b, clave + desde, static_cast<size_t>(std::min(8, largo - desde)));
      break;
    case TipoClave::Numero:
      // Negatives, zero, positives; then the exponent and the first digits,
      // reversed for negatives.
      if (CuentaDigitos(clave) == 0) {
        b[0] = 1;
      } else {
        const bool negativo = Negativo(clave);
        b[0] = negativo ? 0 : 2;
        b[1] = clave[0];
        std::memcpy(b + 2, clave + 2, 6);
        if (negativo) {
          // Inverting the exponent and digits makes a larger negative magnitude give a smaller
          // prefix, so it sorts first. The class byte stays 0, below zero's 1.
          for (int i = 1; i < 8; ++i) b[i] = static_cast<std::uint8_t>(~b[i]);
        }
      }
      break;
    case TipoClave::Fecha: {
      double dia;
      std::memcpy(&dia, clave, sizeof dia);
      // -0.0 has its sign bit set and would otherwise sort below +0.0.
      if (dia == 0) dia = 0;  // -0 as 0
      std::uint64_t bits;
      std::memcpy(&bits, &dia, sizeof bits);
      // Negative doubles have all bits inverted and non-negative ones get the top bit set, so
      // unsigned order matches numeric order.
      return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
    }
  }
  std::uint64_t r = 0;
  // Packed big-endian, so b[0] is the most significant byte.
  for (std::uint8_t x : b) r = (r << 8) | x;
  return r;
}

QVariant Valor(TipoClave tipo, const std::uint8_t* clave, int largo) {
  switch (tipo) {
    // Numeric keys come back through their decimal text, so keys with more digits than a double
    // holds lose precision.
    case TipoClave::Numero: return TextoDeNumero(clave).toDouble();
    case TipoClave::Fecha: return FechaDe(clave);
    case TipoClave::Caracter: break;
  }
  int n = largo;
  while (n > 0 && clave[n - 1] == ' ') --n;
  return fs::DeCp1252(QByteArray(reinterpret_cast<const char*>(clave), n));
}

}  // namespace db::clave
