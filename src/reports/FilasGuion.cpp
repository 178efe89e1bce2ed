/*
 * Fills the table placeholders in report scripts and SQL statements with table paths, and
 * assembles scripts from sections. RecorreRutas scans a text for the placeholder marks. It hands
 * each literal stretch and each table file name to two callbacks. The script overload turns table
 * names into sealed values through TablaGuion, and the SQL overload through TablaSQL.
 * GuionDeSecciones joins each section's non-null lines with carriage returns, ends each section
 * with "@", and fills the whole script once at the end.
 */
#include "reports/FilasGuion.h"

#include "shell/LugarTablas.h"

#include <QRegularExpression>

namespace {

// Walks the text's placeholders: `texto` gets each stretch between them,
// `tabla` each table's file name.
template <class Texto, class Tabla>
void RecorreRutas(const QString& texto, const LugarReporte& l, Texto alTexto, Tabla alTabla) {
  // Group 1 catches the bare marks, and groups 2 and 3 a mark with its name. For example, "from
  // [HF]CLIENTES.DBF where" gives the stretch "from ", the table CLIENTES.DBF and then the stretch
  // " where".
  static const QRegularExpression kMarca(QStringLiteral("\\[(H|L|LL|P|C8H)\\]|\\[(HF|DF|C8|RF)\\]([A-Za-z0-9_.]+)"));
  qsizetype desde = 0;
  for (auto it = kMarca.globalMatch(texto); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // The stretch runs from the end of the previous mark up to the start of this one.
    alTexto(desde, m.capturedStart() - desde);
    desde = m.capturedEnd();
    const QString sola = m.captured(1);
    QString archivo = m.captured(3);
    if (sola == u"H" || sola == u"C8H") archivo = l.encabezado;
    else if (sola == u"L" || sola == u"LL") archivo = l.partidas;
    else if (sola == u"P") archivo = l.productos;
    alTabla(archivo);
  }
  // A length of -1 takes the rest of the text after the last mark, or the whole text when there is
  // no mark.
  alTexto(desde, -1);
}

}  // namespace

ValorGuion TablaGuion(const QString& archivo, const db::Carpetas& carpetas) {
  return ValorGuion::Tabla(RutaDeTabla(archivo, carpetas));
}

ValorGuion TablaGuion(const QString& archivo) { return TablaGuion(archivo, CarpetasEmpresa()); }

GuionReporte LlenaRutasGuion(const GuionReporte& texto, const LugarReporte& l) {
  GuionReporte lleno = texto.isNull() ? GuionReporte() : "";
  // Marks are searched in the sealed form, but stretches are cut from texto at the same offsets,
  // so the two forms must line up position for position.
  RecorreRutas(
      texto.Sellado(), l, [&](qsizetype desde, qsizetype n) { lleno += texto.mid(desde, n); },
      [&](const QString& archivo) { lleno += TablaGuion(archivo, l.carpetas); });
  return lleno;
}

QString LlenaRutasGuion(const QString& sql, const LugarReporte& l) {
  QString lleno;
  RecorreRutas(
      sql, l, [&](qsizetype desde, qsizetype n) { lleno += sql.mid(desde, n); },
      [&](const QString& archivo) { lleno += TablaSQL(archivo, l.carpetas); });
  return lleno;
}

GuionReporte GuionDeSecciones(const QVector<SeccionGuion>& secciones, const LugarReporte& lugar, bool corte) {
  GuionReporte guion = "";
  const auto linea = [&guion](const GuionReporte& texto) {
    // A null line is left out instead of being written as an empty line.
    if (!texto.isNull()) guion += texto + "\r";
  };
  for (const SeccionGuion& s : secciones) {
    linea(s.titulo);
    linea(s.consulta);
    linea(s.condicion);
    linea(s.orden);
    linea(s.corte);
    linea(s.tipos);
    linea(s.titulos);
    linea("@");
  }
  // The cash cut's closing lines form one more section after all the others.
  if (corte) {
    linea("<14-24");
    linea("@");
  }
  return LlenaRutasGuion(guion, lugar);
}

SeccionGuion SeccionDeLineas(const GuionReporte& titulo, TextoGuion consulta, TextoGuion condicion, TextoGuion orden,
                             TextoGuion corte, TextoGuion tipos, TextoGuion titulos) {
  return {titulo, consulta, condicion, orden, corte, tipos, titulos};
}
