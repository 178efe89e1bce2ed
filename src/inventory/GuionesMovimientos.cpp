// The scripts and statements of the movement window's reports and stock card.

#include "inventory/GuionesMovimientos.h"

#include "platform/Error.h"
#include "platform/db/Consulta.h"
#include "platform/db/Literales.h"
#include "reports/Formatos.h"
#include "reports/FilasGuion.h"
#include "shell/LugarTablas.h"

namespace {

// The date range on a date field, the dates as quoted literals.
QString RangoFechas(const QString& campo, const QString& d1, const QString& d2) {
  // Both ends are included. The dates are spliced as given inside single quotes, so callers pass
  // them already in the form the SQL layer compares.
  return QStringLiteral(" Where (") + campo + QStringLiteral(">='") + d1 + QStringLiteral("' and ") + campo +
         QStringLiteral("<='") + d2 + QStringLiteral("')");
}

// A line status that is not "C" (cancelled), or none.
QString Vigente(const QString& campo) {
  // The text starts with " and", so it can only follow a Where, such as the one RangoFechas gives.
  // The IS NULL arm keeps lines that carry no status.
  return QStringLiteral(" and (") + campo + QStringLiteral("<>\"C\" or ") + campo + QStringLiteral(" IS NULL)");
}

}  // namespace

// One definition, shared through the extern in the header, so the table created and the rows
// filled later agree on the same columns.
const QString kColumnasTablaGeneral = QStringLiteral(
    "DOCU NUMERIC(6,0), CLAVE CHAR(20), DESCRIPCIO CHAR(25), CANTIDAD NUMERIC(10,2), PRECIO NUMERIC(10,2), "
    "PRECIO_UNIT NUMERIC(10,2), MOVIMIENTO NUMERIC(10,2), FECHA DATE, FECHA2 NUMERIC(8,3), DES_MOVIM CHAR(25)");

GuionReporte GuionEntradasSalidas(const QString& titulo, bool entradas) {
  // 51 is the first entry concept: a row of concept 51 is an entry and one of 50 is an exit. Only
  // the title is spliced in; there is no user value.
  return "$" + ValorGuion::Leyenda(titulo) + "\r"
         "& Select CLDOC_MI,CLPRO_MI,DESCR_MI,CANTI_MI,COSUN_MI,FEDOC_MI from " + TablaGuion(QStringLiteral("Movinven.DBF")) +
         "\r" + (entradas ? GuionReporte("?(TIMOV_MI>50) ") : GuionReporte("?(TIMOV_MI<51) ")) + "\u00BF\r"
         "!CLDOC_MI\r"
         "%e           c            c                 t             t              c         \r"
         "#DOCUMENTO  PRODUCTO      DESCRIPCION       CANTIDAD      COSTO          FECHA     \r"
         "@\r";
}

GuionReporte CondicionSQL(const QString& operador, const QString& valor) {
  // The dialog's comparison, but for its "&", which is no condition here.
  if (operador == u"&") return "";
  // An operator that ComparacionSQL does not know gives a null script. That becomes "", so callers
  // only ever test for empty.
  const GuionReporte condicion = ComparacionSQL(operador, valor);
  return condicion.isNull() ? "" : condicion;
}

void CreaTablaReporte(const QString& carpeta, const QString& nombre, const QString& columnas) {
  // With nombre "General.dbf" the table is carpeta\RGeneral.dbf, the same file kTablaGeneral
  // names.
  const QString tabla = db::LiteralComillas(carpeta + QStringLiteral("\\R") + nombre);
  db::Consulta q;
  // DROP, then CREATE, in that order, each in its own try. A DROP that fails because the table was
  // absent still lets the CREATE run.
  for (const QString& sql : {QStringLiteral("DROP TABLE ") + tabla,
                             QStringLiteral("CREATE TABLE ") + tabla + QStringLiteral(" (") + columnas + u')'}) {
    try {
      // The one query object is closed before each new statement is set.
      q.Close();
      q.SetSQL(sql);
      q.ExecSQL();
    } catch (const plat::Error&) {
      // Passed over: the filling finds out what is there.
    }
  }
}

std::vector<FuenteGeneral> FuentesGeneralMovimientos(const QString& d1, const QString& d2) {
  const QString ventas = QStringLiteral("Select CLDOC_FD,CLPRO_FD,DEPRO_FD,CANTI_FD,PUNPR_FD,FEDOC_FD,FECHA from ");
  // The lambda captures d1 and d2 by reference. The sales sources leave the unit price and the
  // movement field empty, so each of their rows takes the fixed movement number given.
  const auto venta = [&](const QString& archivo, const QString& condicion, int movimiento) {
    return FuenteGeneral{ventas + TablaSQL(archivo) + RangoFechas(QStringLiteral("FEDOC_FD"), d1, d2) +
                             condicion + Vigente(QStringLiteral("TREGI_FD")),
                         QStringLiteral("CLDOC_FD"),
                         QStringLiteral("CLPRO_FD"),
                         QStringLiteral("DEPRO_FD"),
                         QStringLiteral("CANTI_FD"),
                         QStringLiteral("PUNPR_FD"),
                         QString(),
                         QStringLiteral("FEDOC_FD"),
                         QString(),
                         movimiento};
  };
  // The movement rows are the only source without a status filter. Their movement comes from
  // TIMOV_MI, since their fixed movement is 0 and campoMovimiento is set.
  return {
      {QStringLiteral("Select CLDOC_MI,CLPRO_MI,DESCR_MI,CANTI_MI,COSUN_MI,PUNIT_MI,FEDOC_MI,TIMOV_MI,FECHA from ") +
           TablaSQL(QStringLiteral("Movinven.DBF")) + RangoFechas(QStringLiteral("FEDOC_MI"), d1, d2),
       QStringLiteral("CLDOC_MI"), QStringLiteral("CLPRO_MI"), QStringLiteral("DESCR_MI"), QStringLiteral("CANTI_MI"),
       QStringLiteral("COSUN_MI"), QStringLiteral("PUNIT_MI"), QStringLiteral("FEDOC_MI"), QStringLiteral("TIMOV_MI"),
       0},
      // Invoice lines made from remissions are counted with their remissions.
      venta(QStringLiteral("facturad.dbf"), QStringLiteral(" and TDOCU_FD IS NULL"), 1),
      venta(QStringLiteral("RemisioD.dbf"), QString(), 3),
      {QStringLiteral("Select CLDOC_OD,CLPRO_OD,DESCR_OD,CANTI_OD,CUNIT_OD,FEDOC_OD,FECHA from ") +
           TablaSQL(QStringLiteral("ComprasD.dbf")) + RangoFechas(QStringLiteral("FEDOC_OD"), d1, d2) +
           Vigente(QStringLiteral("TREGI_OD")),
       QStringLiteral("CLDOC_OD"), QStringLiteral("CLPRO_OD"), QStringLiteral("DESCR_OD"), QStringLiteral("CANTI_OD"),
       QStringLiteral("CUNIT_OD"), QString(), QStringLiteral("FEDOC_OD"), QString(), 51},
  };
}

GuionReporte GuionGeneralMovimientos(const QString& titulo, const QString& carpetaPrograma, const GuionReporte& condicion) {
  // The work table's path is sealed as a table value, and both branches start with the same title
  // line.
  const GuionReporte inicio = "$" + ValorGuion::Leyenda(titulo) + "\r";
  const ValorGuion tabla = ValorGuion::Tabla(carpetaPrograma + u'\\' + kTablaGeneral);
  // With a condition, the script gets a "?" line with the condition between blanks and leaves
  // PRECIO_UNIT out. Without one, there is no "?" line, the unit price appears, and the cost
  // heading reads "-COSTO". Both order by FECHA.
  if (!condicion.isEmpty())
    return inicio + "& Select DOCU,CLAVE,DESCRIPCIO,CANTIDAD,PRECIO,MOVIMIENTO,FECHA,FECHA2 from " + tabla +
           "\r"
           "? " + condicion + " \r"
           "!FECHA\r"
           "%e           c                 c                     t             t             e          c         \r"
           "#DOCUMENTO  PRODUCTO           DESCRIPCION           CANTIDAD      COSTO         MOVIMIENTO  FECHA     \r"
           "@\r";
  return inicio + "& Select DOCU,CLAVE,DESCRIPCIO,CANTIDAD,PRECIO,PRECIO_UNIT,MOVIMIENTO,FECHA,FECHA2 from " + tabla +
         "\r"
         "!FECHA\r"
         "%e           c                 c                     t             t             t              e          c         \r"
         "#DOCUMENTO  PRODUCTO           DESCRIPCION           CANTIDAD      -COSTO        PRECIO         MOVIMIENTO  FECHA     \r"
         "@\r";
}

QString ConsultaKardexMovimientos(const QString& clave) {
  // TIMOV_MI>0 leaves out rows of concept 0 or below. The statement has no order clause of its
  // own.
  return QStringLiteral("Select CLPRO_MI,DESCR_MI,CANTI_MI,COSUN_MI,CLDOC_MI,TIMOV_MI,FEDOC_MI,REFMO_MI from ") +
         TablaSQL(QStringLiteral("movinven.dbf")) + QStringLiteral("  Where TIMOV_MI>0 and CLPRO_MI=") +
         db::LiteralComillas(clave);
}
