/*
 * Seals values from outside the program into a report script's text and opens them again when the
 * script runs. Each ValorGuion factory checks its value, then Sella hex-encodes the value's UTF-8
 * bytes between two marker characters after a one-letter kind. GuionReporte joins, cuts and
 * replaces such text, holding either a compile-time literal or worked text but not both.
 * RecorreSellado is the only parser: it splits sealed text into program stretches and decoded
 * values, and throws on any malformed seal. The three Abre functions differ only in how they write
 * each value back.
 */
#include "reports/GuionSellado.h"

#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "platform/Error.h"
#include "platform/db/Literales.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>

// A sealed value in a script's text: a character no text of a script holds,
// the value's kind (one capital letter), its UTF-8 bytes in hexadecimal and
// another such character. Nothing of it means anything to the runner: no
// line break, no script character, no "from".
namespace {

constexpr QChar kSelloAbre = u'\uFDD0';
constexpr QChar kSelloCierra = u'\uFDD1';

// The kinds.
constexpr char kValorTexto = 'T';
constexpr char kValorApostrofos = 'A';
constexpr char kValorNumero = 'N';
constexpr char kValorTabla = 'R';
constexpr char kValorCampo = 'C';
constexpr char kValorLeyenda = 'L';
constexpr char kValorCarpeta = 'D';

plat::Error SelloRotoGuion() {
  return plat::Error(plat::Clase::Sql, QStringLiteral("Un valor del reporte quedó mal delimitado"));
}

struct ValorAbierto {
  char clase;
  QString texto;
};

// Walks the text: `programa` gets each stretch of the program's own text,
// `valor` each value opened.
template <class Programa, class AlValor>
void RecorreSellado(QStringView texto, Programa programa, AlValor valor) {
  qsizetype desde = 0;
  for (;;) {
    const qsizetype abre = texto.indexOf(kSelloAbre, desde);
    // With no further opener, mid with -1 takes the rest of the text. A closer found in a program
    // stretch is a seal with no opening, so the whole text is refused.
    const QStringView antes = texto.mid(desde, abre < 0 ? -1 : abre - desde);
    if (antes.contains(kSelloCierra)) throw SelloRotoGuion();
    programa(antes);
    if (abre < 0) return;
    const qsizetype cierra = texto.indexOf(kSelloCierra, abre + 1);
    // A closer right after the opener leaves no kind letter.
    if (cierra < 0 || cierra == abre + 1) throw SelloRotoGuion();
    const char clase = static_cast<char>(texto[abre + 1].unicode());
    // toHex writes only lowercase digits in pairs, so uppercase or an odd count cannot come from
    // Sella. For example, Sella('N', "1.5") gives the opener, N, 312e35 and the closer.
    const QByteArray hex = texto.mid(abre + 2, cierra - abre - 2).toLatin1();
    const bool valido = hex.size() % 2 == 0 && std::all_of(hex.begin(), hex.end(), [](char c) {
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
    // strchr also matches the string's terminating NUL, so a kind of '\0' would pass without the
    // explicit test.
    if (!valido || !std::strchr("TANRCLD", clase) || clase == '\0') throw SelloRotoGuion();
    valor(ValorAbierto{clase, QString::fromUtf8(QByteArray::fromHex(hex))});
    desde = cierra + 1;
  }
}

// A value as a message names it: line breaks and NULs as blanks.
QString MostradoEnMensaje(QString texto) {
  for (QChar& c : texto)
    if (c == u'\r' || c == u'\n' || c == QChar(0)) c = u' ';
  return texto;
}

// A value as a statement writes it.
QString EscritoEnSentencia(const ValorAbierto& v) {
  // Texts and table paths become double-quoted literals and apostrophe texts single-quoted ones. A
  // folder only has its double quotes doubled, since it sits inside quotes the script already
  // wrote. Numbers, field names and legends come out as stored, which is why their seals check
  // them first and why AbreSentenciaGuion refuses legends.
  switch (v.clase) {
    case kValorTexto:
    case kValorTabla:
      return db::LiteralComillas(v.texto);
    case kValorApostrofos:
      return db::LiteralApostrofos(v.texto);
    case kValorCarpeta:
      return QString(v.texto).replace(u'"', QStringLiteral("\"\""));
    default:
      return v.texto;
  }
}

const QRegularExpression& PatronNombreCampo() {
  // Built once, on first call. At most one dotted alias is allowed: "F.CLPRO_FD" and "_x" match,
  // while "1A", "a.b.c" and "a b" do not.
  static const QRegularExpression r(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
  return r;
}

}  // namespace

// --- ValorGuion

ValorGuion ValorGuion::Sella(char clase, const QString& valor) {
  // Bytes, not characters, are hexed, so a two-byte UTF-8 letter such as é takes four hex digits.
  return ValorGuion(QString(kSelloAbre) + QLatin1Char(clase) + QString::fromLatin1(valor.toUtf8().toHex()) + kSelloCierra);
}

ValorGuion ValorGuion::Texto(const QString& texto) { return Sella(kValorTexto, texto); }

ValorGuion ValorGuion::Apostrofos(const QString& texto) { return Sella(kValorApostrofos, texto); }

ValorGuion ValorGuion::Fecha(const QDate& fecha, char comilla) {
  const QString texto = FechaSQL(TextoFecha(fecha));
  // Only an apostrophe selects single quotes; any other character gives a double-quoted literal.
  return comilla == '\'' ? Apostrofos(texto) : Texto(texto);
}

ValorGuion ValorGuion::Numero(double numero) {
  // NaN and both infinities are refused before TextoReal sees them.
  if (!std::isfinite(numero))
    throw plat::Error(plat::Clase::Conversion, QStringLiteral("Un número del reporte no es un número"));
  return Sella(kValorNumero, TextoReal(numero));
}

ValorGuion ValorGuion::NumeroEscrito(const QString& texto) {
  double numero = 0;
  if (!LeeReal(texto, numero) || !std::isfinite(numero))
    throw plat::Error(plat::Clase::Conversion, QStringLiteral("\"%1\" no es un número").arg(MostradoEnMensaje(texto)));
  // The number read is only checked. The trimmed text as written is what gets sealed, so "2.50"
  // stays "2.50".
  return Sella(kValorNumero, texto.trimmed());
}

ValorGuion ValorGuion::Tabla(const QString& ruta) {
  // Checked on the raw path; the error shows line breaks and NULs as blanks.
  if (ruta.contains(u'"') || ruta.contains(u'\r') || ruta.contains(u'\n') || ruta.contains(QChar(0)))
    throw plat::Error(plat::Clase::Sql, QStringLiteral("La ruta de la tabla %1 no es válida").arg(MostradoEnMensaje(ruta)));
  return Sella(kValorTabla, ruta);
}

ValorGuion ValorGuion::Campo(const QString& nombre) {
  if (!PatronNombreCampo().match(nombre).hasMatch())
    throw plat::Error(plat::Clase::Sql, QStringLiteral("\"%1\" no es un nombre de campo").arg(MostradoEnMensaje(nombre)));
  return Sella(kValorCampo, nombre);
}

ValorGuion ValorGuion::Leyenda(const QString& texto) { return Sella(kValorLeyenda, texto); }

ValorGuion ValorGuion::Carpeta(const QString& carpeta) { return Sella(kValorCarpeta, carpeta); }

// --- GuionReporte

GuionReporte::GuionReporte(const ValorGuion& valor) : texto_(valor.sellado_) {}

// Until the first +=, mid or Reemplaza, the text lives only as the literal's pointer and is
// decoded from UTF-8 on every call. Afterwards texto_ holds it.
QString GuionReporte::Texto() const { return literal_.isNull() ? texto_ : QString::fromUtf8(literal_.Texto()); }

GuionReporte& GuionReporte::operator+=(const GuionReporte& otro) {
  // Null joined to anything is no longer null.
  const bool nulo = isNull() && otro.isNull();
  texto_ = Texto() + otro.Texto();
  // The concatenation can give a null QString even when one side was an empty, non-null script.
  // The result is forced non-null unless both sides were null.
  if (!nulo && texto_.isNull()) texto_ = QStringLiteral("");
  // Cleared so that Texto() reads the joined text instead of the old literal.
  literal_ = nullptr;
  return *this;
}

qsizetype GuionReporte::indexOf(const char* texto, qsizetype desde) const {
  return Texto().indexOf(QString::fromUtf8(texto), desde);
}

GuionReporte GuionReporte::mid(qsizetype desde, qsizetype n) const {
  GuionReporte g;
  g.texto_ = Texto().mid(desde, n);
  return g;
}

GuionReporte GuionReporte::Reemplaza(const char* marca, const GuionReporte& por) const {
  // A null script stays null rather than becoming an empty one.
  if (isNull()) return *this;
  GuionReporte g;
  // The replacement goes in in sealed form, so values inside `por` stay sealed.
  g.texto_ = Texto().replace(QString::fromUtf8(marca), por.Texto());
  return g;
}

GuionReporte GuionReporte::Reemplaza(QChar marca, const GuionReporte& por) const {
  if (isNull()) return *this;
  GuionReporte g;
  g.texto_ = Texto().replace(marca, por.Texto());
  return g;
}

// A null script opens to a null QString, so a left-out line stays distinguishable from an empty
// one.
QString GuionReporte::Abierto() const { return isNull() ? QString() : AbreGuion(Texto()); }

// --- Opening

QString AbreGuion(const QString& sellado) {
  QString abierto;
  abierto.reserve(sellado.size());
  RecorreSellado(sellado, [&](QStringView programa) { abierto += programa; }, [&](const ValorAbierto& v) { abierto += EscritoEnSentencia(v); });
  return abierto;
}

QString AbreSentenciaGuion(const QString& sellado) {
  QString sql;
  sql.reserve(sellado.size());
  RecorreSellado(
      sellado, [&](QStringView programa) { sql += programa; },
      [&](const ValorAbierto& v) {
        // A legend belongs in titles only. The throw abandons the statement built so far.
        if (v.clase == kValorLeyenda)
          throw plat::Error(plat::Clase::Sql, QStringLiteral("El texto \"%1\" quedó dentro de una sentencia del reporte")
                                                  .arg(MostradoEnMensaje(v.texto)));
        sql += EscritoEnSentencia(v);
      });
  return sql;
}

QString AbreTextoGuion(const QString& sellado) {
  QString abierto;
  abierto.reserve(sellado.size());
  RecorreSellado(
      sellado, [&](QStringView programa) { abierto += programa; },
      [&](const ValorAbierto& v) { abierto += v.texto; });
  return abierto;
}
