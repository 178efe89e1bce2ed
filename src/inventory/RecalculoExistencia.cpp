/*
 * Builds the SQL that recounts one product's stock from its document lines, and writes the result
 * into the product row and its Kardex totals row. The select templates are filled with a table
 * path and the product key. The remission, invoice, purchase and movement arms are joined with
 * UNION ALL, either as a short form for the plain recount or as a detailed form sorted for the
 * alternate card. RecalculaExistenciaProducto and KardexAlternoProducto pass the query to the
 * kardex calculators and split the "stock,entries,exits" text they return. EscribeRecuento then
 * decides whether the stored stock changes, and EscribeTotales overwrites the totals row.
 */
#include "inventory/RecalculoExistencia.h"

#include "foundation/rutinas.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_tablas.h"
#include "inventory/Costeo.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "platform/db/Literales.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <exception>

namespace {

// The selects, as the local dialect takes them: %1 is the table's path, %2
// the product key, both as double-quoted literals.
const QString kRemisionesListada = QStringLiteral(
    " Select CLDOC_FD AS CLAVE,CLPRO_FD AS PRO,CANTI_FD,TREGI_FD,(111100+3)*(-1) AS CLDOC_F,FECHA AS FECH From %1"
    " WHERE CLPRO_FD=%2  AND (TREGI_FD<>\"C\" OR TREGI_FD IS NULL) ");
// Filled through the company folder (Seleccion with Carpetas) when no listed folder gave a
// remission table, so it reads the company's own remisiod.dbf.
const QString kRemisionesDatos = QStringLiteral(
    " Select CLDOC_FD AS CLAVE,CLPRO_FD AS PRO,CANTI_FD,TREGI_FD,(111100+3)*(-1) AS CLDOC_F,FECHA  AS FECH From %1"
    " WHERE CLPRO_FD=%2  AND (TREGI_FD<>\"C\" OR TREGI_FD IS NULL ) ");
// %3 takes the exclusion clause from SeleccionFacturas, or nothing; filled through the two-string
// Seleccion it would keep a literal %3.
const QString kFacturas = QStringLiteral(
    "Select CLDOC_FD AS CLAVE,CLPRO_FD AS PRO,CANTI_FD,TREGI_FD,(111100+1)*(-1) AS CLDOC_F,FECHA  AS FECH From %1"
    " WHERE (TDOCU_FD IS NULL) and (CLPRO_FD=%2)  AND (TREGI_FD<>\"C\" OR TREGI_FD IS NULL) %3");
// Each arm tags its rows with a negative CLDOC_F built from a concept number (3 remission, 1
// invoice, 51 purchase, TIMOV_MI for movements), so rows of every arm carry one column layout.
const QString kCompras = QStringLiteral(
    "Select CLDOC_OD AS CLAVE,CLPRO_OD AS PRO,CANTI_OD,TREGI_OD,(111100+51)*(-1) AS CLDOC_F,FECHA  AS FECH From %1"
    "  WHERE (CLPRO_OD=%2) AND (TREGI_OD<>\"C\" OR TREGI_OD IS NULL) ");
// Concept 54 rows are left out here; CondicionMovimientoNoVenta appends further terms to this
// WHERE, so the select must end in its condition.
const QString kMovimientos = QStringLiteral(
    "Select CLDOC_MI  AS CLAVE,CLPRO_MI AS PRO,CANTI_MI,REFMO_MI,(111100+TIMOV_MI)*(-1)  AS CLDOC_F,FECHA  AS FECH"
    " From %1  WHERE CLPRO_MI=%2 and(TIMOV_MI<>\"54\")");

// The detailed arms add document date, reference, origin, counterpart and user, and every arm must
// keep the same columns in the same order for the UNION ALL to hold.
const QString kRemisionesDetalleListada = QStringLiteral(
    " Select CLDOC_FD AS CLAVE,CLPRO_FD AS PRO,CANTI_FD AS CANTI_FD,TREGI_FD,(111100+3)*(-1) AS CLDOC_F,FEDOC_FD  AS "
    "FECHA,REFER_FD AS REFE,CLDOC_FD AS ORIGEN,PRECL_OD AS CLIPROV,FECHA  AS FECH,USUARIO AS USUARIO From %1"
    " WHERE CLPRO_FD=%2  AND (TREGI_FD<>\"C\" OR TREGI_FD IS NULL ) ");
const QString kRemisionesDetalleDatos = QStringLiteral(
    "Select CLDOC_FD AS CLAVE,CLPRO_FD AS PRO,CANTI_FD AS CANTI_FD,TREGI_FD,(111100+3)*(-1) AS CLDOC_F,FEDOC_FD  AS "
    "FECHA,REFER_FD AS REFE,CLDOC_FD AS ORIGEN,PRECL_OD AS CLIPROV,FECHA  AS FECH,USUARIO AS USUARIO  From %1"
    " WHERE CLPRO_FD=%2  AND (TREGI_FD<>\"C\" OR TREGI_FD IS NULL) ");
// A purchase line's counterpart is its supplier (PROVE_OD): its PRECL_OD
// holds the customer price the receipt proposed, no counterpart.
const QString kComprasDetalle = QStringLiteral(
    "Select CLDOC_OD AS CLAVE,CLPRO_OD AS PRO,CANTI_OD AS CANTI_FD,TREGI_OD,(111100+51)*(-1) AS CLDOC_F,FEDOC_OD AS "
    "FECHA,REFER_OD AS REFE,CLDOC_OD AS ORIGEN,PROVE_OD AS CLIPROV,FECHA  AS FECH,USUARIO AS USUARIO From %1"
    "  WHERE (CLPRO_OD=%2) AND (TREGI_OD<>\"C\" OR TREGI_OD IS NULL) ");
// Same %3 rule as kFacturas.
const QString kFacturasDetalle = QStringLiteral(
    "Select CLDOC_FD AS CLAVE,CLPRO_FD AS PRO,CANTI_FD AS CANTI_FD,TREGI_FD,(111100+1)*(-1) AS CLDOC_F,FEDOC_FD  AS "
    "FECHA,REFER_FD AS REFE,CLDOC_FD AS ORIGEN,PRECL_OD AS CLIPROV,FECHA  AS FECH,USUARIO AS USUARIO From %1"
    " WHERE (TDOCU_FD IS NULL) AND(CLPRO_FD=%2) AND (TREGI_FD<>\"C\" OR TREGI_FD IS NULL) %3");
// Its WHERE is likewise extended by CondicionMovimientoNoVenta.
const QString kMovimientosDetalle = QStringLiteral(
    "Select CLDOC_MI  AS CLAVE,CLPRO_MI AS PRO,CANTI_MI AS CANTI_FD,REFMO_MI,(111100+TIMOV_MI)*(-1)  AS "
    "CLDOC_F,FEDOC_MI AS FECHA,REFMO_MI AS REFE,CLDOC_MI AS ORIGEN,PRECL_OD AS CLIPROV,FECHA  AS FECH,USUARIO AS "
    "USUARIO From %1  WHERE CLPRO_MI=%2 and(TIMOV_MI<>\"54\") ");

// Left out of the invoices' lines: those of an invoice an earlier version's
// "Agregar Documento" wrote (its origin CLPED_F the bare number of a
// remission, none of its lines marked carried), copied from remissions that
// took their stock. %1 is the line table, %2 the header table.
const QString kSinConjuntasAnteriores = QStringLiteral(
    " AND CLDOC_FD NOT IN (Select CAST(E.CLDOC_F AS CHAR(10)) From %2 AS E WHERE E.CLPED_F IS NOT NULL AND"
    " TRIM(E.CLPED_F,\"0123456789\")=\"\" AND CAST(E.CLDOC_F AS CHAR(10)) NOT IN"
    " (Select M.CLDOC_FD From %1 AS M WHERE M.TDOCU_FD IS NOT NULL)) ");

// The remission line table, looked for both in the company folder and in every folder listed in
// RutasMI.dbf.
const QString kRemisiones = QStringLiteral("remisiod.dbf");
// The kinds of sale whose lines the recount union counts: invoices and
// remissions.
const QString kVentasContadas = QStringLiteral("FR");

// The select over a table (quoted path) for the key.
QString Seleccion(const QString& plantilla, const QString& tabla, const QString& clave) {
  // Fills only %1 and %2, so it suits templates without %3.
  return plantilla.arg(tabla, db::LiteralComillas(clave));
}

// The select over the company table `archivo`, in its own folder.
QString Seleccion(const QString& plantilla, const QString& archivo, const db::Carpetas& empresa,
                  const QString& clave) {
  // TablaSQL turns the company file into the quoted path %1 expects.
  return Seleccion(plantilla, TablaSQL(archivo, empresa), clave);
}

// The select over the invoices' lines for the key (kFacturas,
// kFacturasDetalle).
QString SeleccionFacturas(const QString& plantilla, const db::Carpetas& empresa, const QString& clave) {
  // The header table is checked on disk before its clause is used, since a subquery over a missing
  // table would fail the whole union.
  const QString lineas = TablaSQL(QStringLiteral("facturad.dbf"), empresa);
  const QString encabezados = QStringLiteral("facturae.dbf");
  // Without the headers no merged invoice is known.
  const QString sinConjuntas = fs::ExisteArchivo(RutaDeTabla(encabezados, empresa))
                                   ? kSinConjuntasAnteriores.arg(lineas, TablaSQL(encabezados, empresa))
                                   : QString();
  // With no header file %3 becomes empty and every invoice line of the key is counted.
  return plantilla.arg(lineas, db::LiteralComillas(clave), sinConjuntas);
}

// The folders of the company's RutasMI.dbf that hold remission lines, in
// table order; none when the list is missing or cannot be opened.
QStringList CarpetasListadas(const db::Carpetas& empresa) {
  QStringList carpetas;
  const QString lista = QStringLiteral("RutasMI.dbf");
  // A missing list gives an empty result, which makes Union fall back to the company's own
  // remissions.
  if (!fs::ExisteArchivo(RutaDeTabla(lista, empresa))) return carpetas;
  db::Tabla rutas;
  rutas.SetNombreTabla(lista);
  ApuntaTabla(rutas, empresa);
  rutas.SetReadOnly(true);
  AbreTabla(rutas);
  if (!rutas.Active()) return carpetas;
  const db::Campo& ruta = rutas.FieldByName(QStringLiteral("ruta"));
  for (rutas.First(); !rutas.Eof(); rutas.Next()) {
    const QString r = ruta.AsString();
    // Blank paths and folders without remisiod.dbf are skipped, so each listed select names a
    // table that exists.
    if (!r.isEmpty() && fs::ExisteArchivo(fs::Une(r, kRemisiones))) carpetas << r;
  }
  return carpetas;
}

// Every result ends in union1, so the caller must append another select right after it. Example:
// two listed folders give "sel1 union ALL \r sel2 union ALL \r", and then the invoices' select
// follows.
QString Union(const db::Carpetas& empresa, int modo, const QString& clave, const QString& listada,
              const QString& propia, const QString& union1) {
  QString texto;
  if (modo == 1)
    for (const QString& r : CarpetasListadas(empresa))
      texto += Seleccion(listada, db::LiteralComillas(fs::Une(r, kRemisiones)), clave) + union1 + u'\r';
  // Reached when modo is not 1 or no folder qualified; the company's own remission table is then
  // the only remission arm.
  if (texto.isEmpty()) texto = Seleccion(propia, kRemisiones, empresa, clave) + union1;
  return texto;
}

// A number of a totals text ("" reads 0).
double Real(const QString& texto) { return ValorReal(texto); }

// The totals row beside the product table.
void EscribeTotales(db::Tabla& productos, const QString& existencia, const QString& entradas,
                    const QString& salidas) {
  // Opens the totals table itself; if it fails to open, EscribeRenglonKardex returns without
  // writing.
  db::Tabla kardex;
  ApuntaTabla(kardex, kTablaKardex);
  AbreTabla(kardex);
  EscribeRenglonKardex(kardex, productos.FieldByName(QStringLiteral("CLPRO_I")).AsString(), Real(existencia),
                       Real(entradas), Real(salidas));
}

}  // namespace

// The plain recount's remission arm; the trailing separator joins it to the invoices.
QString UnionRemisiones(const db::Carpetas& empresa, int modo, const QString& clave) {
  return Union(empresa, modo, clave, kRemisionesListada, kRemisionesDatos, QStringLiteral("   union ALL "));
}

QString UnionRemisionesDetalle(const db::Carpetas& empresa, int modo, const QString& clave) {
  return Union(empresa, modo, clave, kRemisionesDetalleListada, kRemisionesDetalleDatos,
               QStringLiteral("  union ALL "));
}

// Drops only movement rows that have a CONTROL, one of concepts 1, 3, 52 or 54, and a NUDOC_MI
// starting with one of the letters. For "FR" the inner list is NUDOC_MI LIKE "F%" OR NUDOC_MI LIKE
// "R%". Empty letters give no condition.
QString CondicionMovimientoNoVenta(const QString& letras) {
  QStringList referencias;
  for (const QChar letra : letras)
    referencias << QStringLiteral("NUDOC_MI LIKE ") + db::LiteralComillas(QString(letra) + u'%');
  if (referencias.isEmpty()) return QString();
  return QStringLiteral(
             " and (CONTROL IS NULL OR (TIMOV_MI<>1 AND TIMOV_MI<>3 AND TIMOV_MI<>52 AND TIMOV_MI<>54) OR "
             "NUDOC_MI IS NULL OR NOT (%1))")
      .arg(referencias.join(QStringLiteral(" OR ")));
}

// The remissions' trailing separator joins them to the invoices, and the movement condition comes
// last so it extends the movements' WHERE.
QString ConsultaExistencia(const db::Carpetas& empresa, const QString& clave) {
  return UnionRemisiones(empresa, 1, clave) + SeleccionFacturas(kFacturas, empresa, clave) +
         QStringLiteral("   union ALL ") + Seleccion(kCompras, QStringLiteral("COMPRASD.dbf"), empresa, clave) +
         QStringLiteral(" UNION ALL ") + Seleccion(kMovimientos, kTablaMovimientos, empresa, clave) +
         CondicionMovimientoNoVenta(kVentasContadas);
}

// Sorted by document date, then by the ordering stamp, so rows of one day keep their capture
// order.
QString ConsultaKardexAlterno(const db::Carpetas& empresa, const QString& clave) {
  return Seleccion(kComprasDetalle, QStringLiteral("COMPRASD.dbf"), empresa, clave) + QStringLiteral(" UNION ALL ") +
         UnionRemisionesDetalle(empresa, 1, clave) +
         SeleccionFacturas(kFacturasDetalle, empresa, clave) + QStringLiteral("  union ALL ") +
         Seleccion(kMovimientosDetalle, kTablaMovimientos, empresa, clave) +
         CondicionMovimientoNoVenta(kVentasContadas) + QStringLiteral(" ORDER BY FECHA,FECH ");
}

// Overwrites rather than adds, unlike SumaKardex; exits are stored negative, so salidas 5 writes
// SALID_I -5. EXIST_I and INVEN_I both take existencia.
void EscribeRenglonKardex(db::Tabla& kardex, const QString& clave, double existencia, double entradas,
                          double salidas) {
  if (!kardex.Active()) return;
  // A missing column or a row held past the wait is swallowed here, so a recount never fails on
  // its totals.
  try {
    db::Campo& entra = kardex.FieldByName(QStringLiteral("ENTRA_I"));
    db::Campo& salid = kardex.FieldByName(QStringLiteral("SALID_I"));
    db::Campo& exist = kardex.FieldByName(QStringLiteral("EXIST_I"));
    db::Campo& inven = kardex.FieldByName(QStringLiteral("INVEN_I"));
    CambiaRenglonKardex(kardex, clave, [&] {
      salid.SetAsFloat(salidas * -1);
      entra.SetAsFloat(entradas);
      exist.SetAsFloat(existencia);
      inven.SetAsFloat(existencia);
    });
  } catch (const std::exception&) {
    // The totals are a summary beside the stock: the stock already written
    // stays.
  }
}

// Nothing is written for an empty result, or when it equals the stored stock formatted by
// TextoCantidadKardex. In the second case the totals stay as they are too.
RecuentoEscrito EscribeRecuento(db::Tabla& productos, const QString& existencia, const QString& entradas,
                                const QString& salidas, bool vacioSeQueda, bool conTotales) {
  RecuentoEscrito r;
  r.existencia = existencia;
  if (existencia.isEmpty()) return r;
  const db::Campo& campo = productos.FieldByName(QStringLiteral("EXIST_I"));
  const QString guardada = campo.IsNull() ? QString() : TextoCantidadKardex(campo.AsFloat());
  if (guardada == existencia) return r;
  // With vacioSeQueda, a blank stored stock and a zero recount leave the field blank, while the
  // totals below are still written.
  if (!(vacioSeQueda && guardada.isEmpty() && Real(existencia) == 0)) {
    // Values within 0.001 of zero are written as "0" and do not count as adjusted. Example:
    // "0.0004" over a stored "2" writes "0" and leaves ajustada false, while "12" over "10" sets
    // ajustada.
    if (const double n = Real(existencia); n > -0.001 && n < 0.001)
      r.existencia = QStringLiteral("0");
    else
      r.ajustada = true;
    FijaExistencia(productos, r.existencia);
    r.escrita = true;
  }
  // Gets r.existencia, so a near-zero recount reaches the totals as "0".
  if (conTotales) EscribeTotales(productos, r.existencia, entradas, salidas);
  return r;
}

void RecalculaExistenciaProducto(const QString& clave, db::Tabla& productos) {
  // The calculator returns comma-separated totals, and elements 1, 2 and 3 are stock, entries and
  // exits.
  const QString totales = CalculaExistenciaKardex(ConsultaExistencia(CarpetasEmpresa(), clave));
  QString existencia, entradas, salidas;
  ElementoComa(totales, 1, existencia);
  ElementoComa(totales, 2, entradas);
  ElementoComa(totales, 3, salidas);
  // A blank stored stock with a zero recount stays blank, and the totals are always rewritten
  // after a write.
  EscribeRecuento(productos, existencia, entradas, salidas, true, true);
}

void KardexAlternoProducto(const QString& clave, const QString& existencia, db::Tabla& productos) {
  const QString consulta = ConsultaKardexAlterno(CarpetasEmpresa(), clave);
  // Unlike the plain recount, the result is written without comparing it with the stored stock; an
  // empty final stock writes nothing.
  const QString totales = MuestraKardexAlterno(consulta, clave, existencia, true);
  QString final, entradas, salidas;
  ElementoComa(totales, 1, final);
  ElementoComa(totales, 2, entradas);
  ElementoComa(totales, 3, salidas);
  if (final.isEmpty()) return;
  FijaExistencia(productos, final);
  EscribeTotales(productos, final, entradas, salidas);
}
