/*
 * Small QString helpers shared across modules: 1-based substrings, line splitting, fixed widths,
 * case variants for key searches, file-name cleaning, report titles and joining of pieces; the
 * last three functions ignore their arguments and return the key, true or nothing.
 */
#include "foundation/rutinas_texto.h"

QString SubTexto(int inicio, int fin, const QString& texto) {
  // SubTexto(0, 3, "abcdef") gives desde 1, hasta 3 and "abc"; SubTexto(5, 10, "abc") has hasta 3
  // < 5 and gives "".
  const qsizetype desde = qMax(inicio, 1);
  const qsizetype hasta = qMin<qsizetype>(fin, texto.size());
  if (hasta < desde) return QString();
  return texto.mid(desde - 1, hasta - desde + 1);
}

QStringList LineasDeTexto(QString texto) {
  if (texto.isEmpty()) return {};
  // One final line end is removed so "a\nb\n" gives ["a", "b"], not a trailing empty line.
  if (texto.endsWith(u'\n')) texto.chop(1);
  return texto.split(u'\n');
}

QString AnchoFijo(int ancho, const QString& texto) {
  if (ancho <= 0) return QString();
  // Passing true truncates a longer text to `ancho`.
  return texto.leftJustified(ancho, u' ', true);
}

QChar Mayuscula(QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c; }

QStringList FormasDeCapitales(const QString& texto) {
  const QString minusculas = texto.toLower();
  // For "JUAN" the list is JUAN, JUAN, juan, Juan; removeDuplicates keeps the first of each, so
  // JUAN, juan, Juan.
  QStringList formas{texto, texto.toUpper(), minusculas, minusculas.left(1).toUpper() + minusculas.mid(1)};
  formas.removeDuplicates();
  return formas;
}

QString LimpiaNombreArchivo(const QString& texto) {
  static const QString kProhibidos = QStringLiteral("\"*+/:<>?\\|");
  QString limpio;
  limpio.reserve(texto.size());
  for (QChar c : texto) {
    if (!kProhibidos.contains(c)) limpio += c;
  }
  return limpio;
}

QString TituloReporte(const QString& porOmision, const QString& tecleado) {
  return tecleado == u"Título" ? porOmision : tecleado;
}

QString ConReporteDe(const QString& titulo) {
  static const QString kReporteDe = QStringLiteral("Reporte de ");
  return titulo.startsWith(kReporteDe, Qt::CaseInsensitive) ? titulo : kReporteDe + titulo;
}

bool ContieneTexto(const QString& parte, const QString& texto) { return !parte.isEmpty() && texto.contains(parte); }

QString UneTextos(const QString& texto) {
  QString pieza, unido;
  // The appended ';' flushes the last piece. "a>b+c" adds "a" (not yet in ""), then "b", then "c",
  // giving "abc".
  for (QChar c : texto + u';') {
    if (c == u'+' || c == u';') {
      unido += pieza;
      pieza.clear();
    } else if (c == u'>') {
      if (!unido.contains(pieza)) unido += pieza;
      pieza.clear();
    } else {
      pieza += c;
    }
  }
  return unido;
}

QString AjustaClave(const QString& clave, int /*tamano*/) { return clave; }

bool ImpresoraLista() { return true; }

void EmiteSonido(int /*duracion*/) {}
