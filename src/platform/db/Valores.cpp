/*
 * Converts field values between their stored or typed text and numbers or dates. The readers take
 * a pointer and a byte count and do the common short cases by hand. Longer numbers go to
 * std::from_chars, which reports overflow and trailing bytes. The QString entry points trim and
 * narrow to Latin-1 before calling those readers. FormateaNumero goes the other way, building
 * fixed-point text with its own half-away-from-zero rounding on the shortest decimal form and
 * reporting whether it fits a width; no state is kept between calls.
 */
#include "platform/db/Valores.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace db {

namespace {

// The value of a decimal digit, or more than 9 for any other byte.
unsigned Digito(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

}  // namespace

// Only one leading '+' is stripped here, because std::from_chars accepts '-' but not '+'. Blanks
// are not skipped: any byte that is not a digit or a leading sign yields nullopt.
std::optional<qint64> LeeEnteroTexto(const char* p, int n) {
  if (n > 0 && *p == '+') {
    ++p;
    --n;
  }
  // Up to 18 digits no value overflows: read here, as stored numbers are;
  // longer texts go through the general conversion, which tells overflow.
  const bool negativo = n > 0 && *p == '-';
  const int desde = negativo ? 1 : 0;
  // Eighteen digits reach at most 999999999999999999, below the qint64 maximum, so the hand loop
  // cannot overflow. Empty text or a bare "-" skips this loop and fails in from_chars.
  if (n > desde && n - desde <= 18) {
    quint64 v = 0;
    for (int i = desde; i < n; ++i) {
      const unsigned d = Digito(p[i]);
      // Digito wraps to a large unsigned value for bytes below '0', so this single test rejects
      // every non-digit, including a second sign.
      if (d > 9) return std::nullopt;
      v = v * 10 + d;
    }
    const auto valor = static_cast<qint64>(v);
    return negativo ? -valor : valor;
  }
  qint64 v = 0;
  const auto r = std::from_chars(p, p + n, v);
  // Checking r.ptr refuses trailing bytes, so "12a" fails even though from_chars reads 12.
  if (r.ec != std::errc() || r.ptr != p + n || n == 0) return std::nullopt;
  return v;
}

std::optional<double> LeeRealTexto(const char* p, int n) {
  // Exact powers of ten for the fast path; decimales is at most 15 there, so the index stays in
  // range.
  static constexpr double kPotencias[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (n > 0 && *p == '+') {
    ++p;
    --n;
  }
  if (n == 0) return std::nullopt;
  // Digits, one optional point, an optional leading minus; no exponent.
  const bool negativo = p[0] == '-';
  int i = negativo ? 1 : 0;
  quint64 mantisa = 0;
  // Example "-12.50": this loop reads 12, the fraction loop carries on to 1250 with decimales 2,
  // and 1250 / 1e2 gives 12.5, which is then negated.
  for (unsigned d; i < n && (d = Digito(p[i])) <= 9; ++i) mantisa = mantisa * 10 + d;
  int digitos = i - (negativo ? 1 : 0);
  int decimales = 0;
  if (i < n && p[i] == '.') {
    const int punto = i++;
    for (unsigned d; i < n && (d = Digito(p[i])) <= 9; ++i) mantisa = mantisa * 10 + d;
    decimales = i - punto - 1;
    digitos += decimales;
  }
  // Rejects leftover bytes (a second point, an exponent, blanks) and texts with no digit such as
  // "." or "-". Both ".5" and "5." pass.
  if (i != n || digitos == 0) return std::nullopt;
  // Up to 15 digits the quotient of two exact doubles is the correctly
  // rounded value; longer texts go through the general conversion.
  if (digitos <= 15) {
    const double v = static_cast<double>(mantisa) / kPotencias[decimales];
    return negativo ? -v : v;
  }
  double v = 0;
  // Reached only with more than 15 digits of the same digit-and-point form. The hand-built
  // mantissa may have wrapped here but is not used.
  const auto r = std::from_chars(p, p + n, v);
  if (r.ec != std::errc() || r.ptr != p + n) return std::nullopt;
  return v;
}

QDate LeeFechaDbf(const char* p, int n) {
  // Exactly eight digits are required, so a blank or partly filled date gives the invalid QDate.
  // QDate also makes 20230231 invalid.
  if (n != 8) return {};
  int v[8];
  for (int i = 0; i < 8; ++i) {
    if (p[i] < '0' || p[i] > '9') return {};
    v[i] = p[i] - '0';
  }
  return QDate(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
}

qint64 RedondeaEntero(double v) { return static_cast<qint64>(std::round(v)); }

// The integer is written whole and followed by zero decimals: (-42, width 6, 2 decimals) gives
// "-42.00", which fits.
bool FormateaNumero(qint64 valor, int ancho, int decimales, std::string& salida) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, valor);
  salida.assign(buf, r.ptr);
  if (decimales > 0) salida += '.' + std::string(static_cast<size_t>(decimales), '0');
  return static_cast<int>(salida.size()) <= ancho;
}

bool FormateaNumero(double valor, int ancho, int decimales, std::string& salida) {
  if (!std::isfinite(valor) || std::fabs(valor) >= 1e20) return false;
  char buf[400];
  // With no precision, the fixed format gives the shortest text that reads back to the same
  // double. Rounding therefore works on that decimal form, so 2.675 to 2 decimals becomes 2.68.
  auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::fixed);
  std::string t(buf, r.ptr);
  bool negativo = false;
  if (!t.empty() && t[0] == '-') {
    negativo = true;
    t.erase(0, 1);
  }
  std::string entero = t, fraccion;
  if (const auto punto = t.find('.'); punto != std::string::npos) {
    entero = t.substr(0, punto);
    fraccion = t.substr(punto + 1);
  }
  // Half away from zero on the decimal digits.
  bool sube = fraccion.size() > static_cast<size_t>(decimales) && fraccion[static_cast<size_t>(decimales)] >= '5';
  fraccion.resize(static_cast<size_t>(decimales), '0');
  std::string digitos = entero + fraccion;
  // The carry runs leftwards from the last kept digit. For 9.995 to 2 decimals, "999" turns into
  // "000" and a '1' is prepended, giving "10.00".
  if (sube) {
    int i = static_cast<int>(digitos.size()) - 1;
    for (; i >= 0; --i) {
      if (digitos[static_cast<size_t>(i)] == '9') {
        digitos[static_cast<size_t>(i)] = '0';
      } else {
        ++digitos[static_cast<size_t>(i)];
        break;
      }
    }
    if (i < 0) digitos.insert(digitos.begin(), '1');
  }
  entero = digitos.substr(0, digitos.size() - static_cast<size_t>(decimales));
  fraccion = digitos.substr(digitos.size() - static_cast<size_t>(decimales));
  const size_t nz = entero.find_first_not_of('0');
  entero = nz == std::string::npos ? "0" : entero.substr(nz);
  // A value that rounds to zero loses its minus, so -0.004 to 2 decimals is "0.00".
  const bool cero = entero == "0" && fraccion.find_first_not_of('0') == std::string::npos;
  salida = (negativo && !cero ? "-" : "") + entero;
  if (decimales > 0) salida += '.' + fraccion;
  return static_cast<int>(salida.size()) <= ancho;
}

QString TextoReal(double v) {
  // Both 0 and -0 compare equal to 0 and become "0".
  if (v == 0) return QStringLiteral("0");
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string t(buf, r.ptr);
  // Large and tiny magnitudes come out in exponent form; plain numbers as
  // the windows show them.
  if (t.find('e') != std::string::npos && std::fabs(v) < 1e15 && std::fabs(v) >= 1e-6) {
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    t.assign(buf, r.ptr);
  }
  return QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
}

std::optional<double> RealDeTexto(const QString& texto) {
  const QByteArray b = texto.trimmed().toLatin1();
  return LeeRealTexto(b.constData(), static_cast<int>(b.size()));
}

std::optional<qint64> EnteroDeTexto(const QString& texto) {
  const QByteArray b = texto.trimmed().toLatin1();
  return LeeEnteroTexto(b.constData(), static_cast<int>(b.size()));
}

QDate FechaDeTexto(const QString& texto) {
  // Day and month may have one or two digits, but the year part must have exactly four characters.
  const QStringList partes = texto.trimmed().split(u'/');
  if (partes.size() != 3) return {};
  bool a = false, b = false, c = false;
  const int d = partes[0].toInt(&a), m = partes[1].toInt(&b), y = partes[2].toInt(&c);
  if (!a || !b || !c || partes[2].size() != 4) return {};
  return QDate(y, m, d);
}

QDate FechaIso(const QString& texto) {
  // Reports read every date of a result this way: the general parser would
  // cost more than the rest of reading a row.
  if (texto.size() == 10 && texto[4] == u'-' && texto[7] == u'-') {
    int v[8];
    int k = 0;
    for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
      const char16_t c = texto[i].unicode();
      if (c < u'0' || c > u'9') break;
      v[k++] = c - u'0';
    }
    if (k == 8) return QDate(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
  }
  return QDate::fromString(texto, QStringLiteral("yyyy-MM-dd"));
}

}  // namespace db
