/*
 * Builds the SQL text for a product's stock recount and movement card, and posts the adjustment
 * movement that makes the history agree with the stored stock. Each query fills a template through
 * Seleccion, with the table path from TablaSQL and the key as a quoted literal. The Consulta
 * functions join those selections with UNION ALL and append CondicionMovimientoNoVenta's text
 * after the last one. AjustaPorMovimiento rounds the difference with DiferenciaExistencia and
 * posts nothing below a cent. Otherwise it picks the concept by the difference's sign and hands
 * the absolute value to AgregaMovimientoAjuste, which fills one new document through
 * IniciaDocumentoMovimiento.
 */
#include "inventory/ConciliaExistencias.h"

#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "inventory/DocumentoMovimiento.h"
#include "inventory/RecalculoExistencia.h"
#include "inventory/RegistroMovimiento.h"
#include "platform/db/Literales.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "shell/LugarTablas.h"

#include <exception>

namespace {

// %1 is a table's path, %2 the product key, both as double-quoted literals.
const QString kEspejo = QStringLiteral(
    "Select CLPRO_MI,CANTI_MI,COSUN_MI,CLDOC_MI,TIMOV_MI,FEDOC_MI from %1"
    "  Where (STATUS<>\"C\" OR STATUS IS NULL) AND TIMOV_MI>0 and CLPRO_MI=%2");
// Its fourth column is NUDOC_MI where the mirror selects CLDOC_MI; UNION ALL pairs columns by
// position, so these values come out under the first selection's CLDOC_MI.
const QString kEspejoMovimientos = QStringLiteral(
    "Select CLPRO_MI,CANTI_MI,COSUN_MI,NUDOC_MI,TIMOV_MI,FEDOC_MI From %1"
    " WHERE CLPRO_MI=%2 and(TIMOV_MI<>\"54\" and TIMOV_MI<>\"52\") ");

// The three reduced selections return five columns in the same order so the union lines up, and
// each computes CLDOC_F as a negative constant: here -(111100+3) = -111103, for purchases -111151,
// and for movements it follows TIMOV_MI (6 gives -111106).
const QString kReducidaRemisiones = QStringLiteral(
    "Select CLDOC_FD AS CLAVE,CLPRO_FD AS PRO,CANTI_FD,TREGI_FD,(111100+3)*(-1) AS CLDOC_F From %1"
    " WHERE CLPRO_FD=%2  AND (TREGI_FD<>\"C\" OR TREGI_FD IS NULL) ");
const QString kReducidaCompras = QStringLiteral(
    "Select CLDOC_OD AS CLAVE,CLPRO_OD AS PRO,CANTI_OD,TREGI_OD,(111100+51)*(-1) AS CLDOC_F From %1"
    "  WHERE (CLPRO_OD=%2) AND (TREGI_OD<>\"C\" OR TREGI_OD IS NULL) ");
const QString kReducidaMovimientos = QStringLiteral(
    "Select CLDOC_MI  AS CLAVE,CLPRO_MI AS PRO,CANTI_MI,REFMO_MI,(111100+TIMOV_MI)*(-1)  AS CLDOC_F From %1"
    "  WHERE CLPRO_MI=%2  and(TIMOV_MI<>\"54\")");

const QString kTarjeta = QStringLiteral(
    "Select CLPRO_MI,DESCR_MI,CANTI_MI,COSUN_MI,CLDOC_MI,TIMOV_MI,FEDOC_MI,REFMO_MI,EXIST_MI from %1"
    "  Where TIMOV_MI>0 and CLPRO_MI=%2");

// The two-argument arg replaces %1 and %2 in one pass, so a path or key that itself contains "%1"
// is not substituted a second time.
QString Seleccion(const QString& plantilla, const QString& archivo, const db::Carpetas& empresa, const QString& clave) {
  return plantilla.arg(TablaSQL(archivo, empresa), db::LiteralComillas(clave));
}

// The stock's decimals (Cantidad fields).
constexpr int kDecimalesExistencia = 5;
// The smallest difference an adjustment movement is posted for.
constexpr double kCentavo = 0.01;

}  // namespace

// The condition text is appended straight after the movements selection, so it becomes part of
// that selection's statement and not the mirror's.
QString ConsultaEspejoExistencia(const db::Carpetas& empresa, const QString& clave) {
  // The mirror holds the remissions' lines: their own movement rows are not
  // counted again.
  return Seleccion(kEspejo, QStringLiteral("movimientos.dbf"), empresa, clave) + QStringLiteral("  union  ALL ") +
         Seleccion(kEspejoMovimientos, QStringLiteral("MovInven.dbf"), empresa, clave) +
         CondicionMovimientoNoVenta(QStringLiteral("R"));
}

QString ConsultaExistenciaReducida(const db::Carpetas& empresa, const QString& clave) {
  return Seleccion(kReducidaRemisiones, QStringLiteral("remisiod.dbf"), empresa, clave) +
         QStringLiteral("   union ALL ") + Seleccion(kReducidaCompras, QStringLiteral("COMPRASD.dbf"), empresa, clave) +
         QStringLiteral("UNION ALL ") + Seleccion(kReducidaMovimientos, QStringLiteral("MOVINVEN.dbf"), empresa, clave) +
         CondicionMovimientoNoVenta(QStringLiteral("R"));
}

QString ConsultaTarjetaMovimientos(const db::Carpetas& empresa, const QString& clave) {
  return Seleccion(kTarjeta, QStringLiteral("movinven.dbf"), empresa, clave);
}

// Rounding matters at the threshold: stored 10.0 minus recount 9.99 is 0.009999999999999787 in
// floating point, which rounds to 0.01 and is then posted rather than skipped as under a cent.
double DiferenciaExistencia(double guardada, double recuento) {
  return Redondea(kDecimalesExistencia, guardada - recuento);
}

// The product's values and today's date are read once before the document starts, so FEDOC_MI and
// the FECHA stamp always share the same day.
qint64 AgregaMovimientoAjuste(db::Tabla& movimientos, const db::Dataset& producto, int concepto, double cantidad) {
  const auto de = [&producto](const char* campo) { return producto.FieldByName(QString::fromLatin1(campo)).Value(); };
  const QVariant clave = de("CLPRO_I"), descripcion = de("DSCPR_I"), costo = de("CPROM_I"), precio = de("PPUBL_I");
  const QDate hoy = fs::Hoy();
  return IniciaDocumentoMovimiento(movimientos, [&](db::Tabla& t) {
    // Text values going into text fields are cut to the field's width (a description written into
    // a field 40 wide keeps its first 40 characters); every other value goes through SetValue
    // unchanged.
    const auto pon = [&t](const char* campo, const QVariant& valor) {
      db::Campo& c = t.FieldByName(QString::fromLatin1(campo));
      if (c.Tipo() == db::TipoDato::Texto && valor.typeId() == QMetaType::QString)
        c.SetAsString(valor.toString().left(c.Ancho()));
      else
        c.SetValue(valor);
    };
    pon("TIMOV_MI", concepto);
    pon("CANTI_MI", cantidad);
    pon("CLPRO_MI", clave);
    pon("DESCR_MI", descripcion);
    pon("FEDOC_MI", hoy);
    pon("REFMO_MI", QStringLiteral("Ajus"));
    pon("CLPRV_MI", QStringLiteral("Ajuste"));
    pon("CLCOP_MI", QStringLiteral("Ajuste"));
    pon("COSUN_MI", costo);
    pon("PUNIT_MI", precio);
    pon("NALMA_MI", 1);
    pon("FECHA", SelloFecha(hoy));
  });
}

// The sign picks the concept and the quantity is always positive: stored 8 against a recount of
// "10" gives -2, which posts ConceptoAjusteSalida with quantity 2.
int AjustaPorMovimiento(db::Tabla& movimientos, const db::Dataset& producto, const QString& recuento,
                        double guardada) {
  const double diferencia = DiferenciaExistencia(guardada, ValorReal(recuento));
  if (diferencia < kCentavo && diferencia > -kCentavo) return 0;
  const int concepto = diferencia > 0 ? ConceptoAjusteEntrada : ConceptoAjusteSalida;
  AgregaMovimientoAjuste(movimientos, producto, concepto, diferencia > 0 ? diferencia : -diferencia);
  return concepto;
}

// The stamp is written only into this month's folder, named as the month and then the four-digit
// year. A missing folder is not created.
void SelloUltimoKardex(const QString& carpetaDatos) {
  const QDateTime ahora = fs::Ahora();
  const QString carpeta = fs::Une(carpetaDatos, QStringLiteral("Control\\") + ahora.toString(QStringLiteral("MM-yyyy")));
  if (!fs::ExisteCarpeta(carpeta)) return;
  // The day number gains the fraction of the day already gone: at noon, 43200000 ms over 86400000
  // adds 0.5.
  const double numero = NumeroDeFecha(ahora.date()) + ahora.time().msecsSinceStartOfDay() / 86400000.0;
  try {
    fs::ReescribeLineas(fs::Une(carpeta, QStringLiteral("UltimoKardex.dat")), {TextoReal(numero), TextoFechaHora(ahora)});
  } catch (const std::exception&) {
    // Nothing reads the stamp: a failure to write it only leaves it old.
  }
}
