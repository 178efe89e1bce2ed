/*
 * Holds the purchase, supplier and accounts-payable report definitions as three constant tables of
 * rows, and turns a chosen row into the arguments a report run needs. A caller picks a list
 * through one of the three accessors and finds a row by its key with FilaReporteCompraDe. It then
 * passes that row with a ContextoReporteCompra to ArgumentosDeFilaCompra. That function picks the
 * key field, search value and date field from the row's data kind, adjusts them by the row's extra
 * flags, and builds the row's script section with today's date put in for [HOY].
 * ValorActualReporte separately reads one field of a table's current row as text.
 */
#include "purchasing/GuionesCompras.h"

#include "platform/db/Tabla.h"

namespace {

using Datos = DatosReporteCompra;
namespace x = extras_compra;

// Lines as the runner reads them; "¿" is U+00BF, "«" U+00AB.
// clang-format off
const QVector<FilaReporteCompra> kFilasCompras = {
    {"DocumentosCancelados1", R"~(Documentos Cancelados)~",
     R"~(& Select CLDOC_O,NOMBR_O,IMDOC_O,FEDOC_O,FEPAG_O,REFER_O from [C8H])~",
     R"~(?(STDOC_O="C") ¿)~",
     R"~(!CLDOC_O)~", nullptr,
     R"~(%e           c          t             c            c             c              )~",
     R"~(#DOCUMENTOS  NOMBRE     IMPORTE       FECHA        FECHA_PAGO    REFERENCIA     )~",
     Datos::Encabezado, 0},
    {"TodoslosDocumentos1", R"~(Todos los Documentos)~",
     R"~(& Select CLDOC_O,NOMBR_O,SUBTO_O,IMPMO_O,IMDOC_O,FEDOC_O,FEPAG_O,REFER_O from [C8H])~",
     R"~(?(STDOC_O<>"C" OR STDOC_O IS NULL) ¿)~",
     R"~(!CLDOC_O)~", nullptr,
     R"~(%e           c                t             t             t            c            c             c            )~",
     R"~(#DOCUMENTOS  NOMBRE           SUBTOTAL      IMPUESTO      IMPORTE       FECHA        FECHA_PAGO    REFERENCIA   )~",
     Datos::Encabezado, 0},
    {"comprasporProveedor1", R"~(Compras por Proveedor)~",
     R"~(& Select CLDOC_O,NOMBR_O,IMDOC_O,FEDOC_O,FEPAG_O,REFER_O from [C8H])~",
     R"~(?(STDOC_O<>"C" OR STDOC_O IS NULL) ¿)~",
     R"~(!NOMBR_O,CLDOC_O)~", R"~(>NOMBR_O)~",
     R"~(%e           c                t             c            c             c               )~",
     R"~(#DOCUMENTOS  NOMBRE           IMPORTE       FECHA        FECHA_PAGO    REFERENCIA      )~",
     Datos::Encabezado, 0},
    {"DocumentosconSaldo1", R"~(Documentos con Saldo)~",
     R"~(& Select CLDOC_O,NOMBR_O,IMDOC_O,SALDO_O,FEDOC_O,FEPAG_O,REFER_O from [C8H])~",
     R"~(?(SALDO_O>0.1 AND (STDOC_O<>"C" OR STDOC_O IS NULL)) ¿)~",
     R"~(!CLDOC_O)~", nullptr,
     R"~(%e           c                t            t             c            c             c                )~",
     R"~(#DOCUMENTOS  NOMBRE           IMPORTE      SALDO         FECHA        FECHA_PAGO    REFERENCIA       )~",
     Datos::Encabezado, x::SinFechas},
    {"ComprasporProducto1", R"~(Compras por Producto)~",
     R"~(& Select D.CLDOC_OD,D.CLPRO_OD,D.DESCR_OD,D.CANTI_OD,D.CUNIT_OD,D.CANTI_OD*D.CUNIT_OD,D.FEDOC_OD,E.STDOC_O,E.REFER_O from [L] AS D,[H] AS E )~",
     R"~(?(STDOC_O<>"C" OR STDOC_O IS NULL) AND D.CLDOC_OD=E.CLDOC_O ¿)~",
     R"~(!CLPRO_OD,CLDOC_OD)~", R"~(>CLPRO_OD)~",
     R"~(%e          c            c                     t               f              t              c           c             )~",
     R"~(#DOCUMENTO  PRODUCTO     DESCRIPCION           CANTIDAD        COSTO          COSTO_X_CANT.  FECHA       REFERENCIA     )~",
     Datos::Partidas, 0},
    {"CaducidadProductos1", R"~(Caducidad Productos)~",
     R"~(& Select CLDOC_OD,CLPRO_OD,DESCR_OD,CANTI_OD,FEDOC_OD,CADUC_OD from [L])~",
     R"~(? CLDOC_OD=CLDOC_OD ¿)~",
     R"~(!CADUC_OD,CLPRO_OD)~", nullptr,
     R"~(%c          c            c                     t             c              c             )~",
     R"~(#DOCUMENTO  PRODUCTO     DESCRIPCION           CANTIDAD      FECHA          CADUCIDAD     )~",
     Datos::Partidas, 0},
    {"DescuentosporUsuario1", R"~(Descuentos por Usuario)~",
     R"~(& Select CLDOC_O,NOMBR_O,IMDOC_O,IMPMO_O,FEDOC_O,FEPAG_O,DTOTA_O,DFINT_O,REFER_O,CONTR_O from [C8H])~",
     R"~(?(STDOC_O<>"C" OR STDOC_O IS NULL)and(CONTR_O>" ") ¿)~",
     R"~(!CLDOC_O)~", nullptr,
     R"~(%e           c                t             t            c            c             f            f             c             c       )~",
     R"~(#DOCUMENTOS  NOMBRE           IMPORTE       IMPUESTO     FECHA        FECHA_PAGO    DESC_TOT     DESC_FIN      REFERENCIA    USUARIO )~",
     Datos::Encabezado, 0},

};

// This list has a single row. Its SinBusca flag makes ArgumentosDeFilaCompra clear the search key,
// so its arguments carry none even though Proveedores data would otherwise take c.proveedor.
const QVector<FilaReporteCompra> kFilasProveedores = {
    {"ListadodeProveedores1", R"~(Listado de Proveedores)~",
     R"~(& Select CLAVE_P,NOMBR_P,TELEF_P,RFCXX_P,POBLA_P« from [C8]PROVEEDO.DBF)~",
     R"~(?(CLAVE_P=CLAVE_P)¿)~",
     R"~(!CLAVE_P)~", nullptr,
     R"~(%c          c                  c               c                c)~",
     R"~(#CLIENTE    NOMBRE             TELEFONO        R.F.C.           POBLACION          )~",
     Datos::Proveedores, x::SinBusca},
};

// "Provedores con Saldo" and "Todos los Proveedores" run the same script.
const QVector<FilaReporteCompra> kFilasCuentasPagar = {
    {"ProvedoresconSaldo1", R"~(Provedores con Saldo)~",
     R"~(& Select CLAVE_P,NOMBR_P,CARGO_P,ABONO_P,SALDO_P from [C8]PROVEEDO.DBF)~",
     R"~(?(SALDO_P>0.01) ¿)~",
     R"~(!CLAVE_P)~", nullptr,
     R"~(%e           c              t            t            t           )~",
     R"~(#PROVEEDOR   NOMBRE         CARGOS       ABONOS       SALDO       )~",
     Datos::Proveedores, 0},
    {"TodoslosProveedores1", R"~(Todos los Proveedores)~",
     R"~(& Select CLAVE_P,NOMBR_P,CARGO_P,ABONO_P,SALDO_P from [C8]PROVEEDO.DBF)~",
     R"~(?(SALDO_P>0.01) ¿)~",
     R"~(!CLAVE_P)~", nullptr,
     R"~(%e           c              t            t            t           )~",
     R"~(#PROVEEDOR   NOMBRE         CARGOS       ABONOS       SALDO       )~",
     Datos::Proveedores, 0},
    {"PorDocumento1", R"~(Por Documento)~",
     R"~(& Select CLPRV_O,NOMBR_O,CLDOC_O,IMDOC_O,IMDOC_O-SALDO_O,SALDO_O,FEDOC_O,FEPAG_O,REFER_O from [C8]COMPRASE.DBF)~",
     R"~(?(SALDO_O>0.1 AND (STDOC_O<>"C" OR STDOC_O IS NULL)) ¿)~",
     R"~(!CLDOC_O)~", nullptr,
     R"~(%           c              e             t            t            t             c           c              c          )~",
     R"~(#PROVEEDOR   NOMBRE         COMPRA        IMPORTE      ABONOS       SALDO       FECHA         FECHA_VENC     REFERENCIA  )~",
     Datos::Recepciones, x::LetraClave | x::FechasPago},
    {"PorProveedor1", R"~(Por Proveedor)~",
     R"~(& Select CLPRV_O,NOMBR_O,CLDOC_O,IMDOC_O,IMDOC_O-SALDO_O,SALDO_O,FEDOC_O,FEPAG_O,REFER_O from [C8]COMPRASE.DBF)~",
     R"~(?(SALDO_O>0.1 AND (STDOC_O<>"C" OR STDOC_O IS NULL)) ¿)~",
     R"~(!CLPRV_O,CLDOC_O)~", nullptr,
     R"~(%           c              e             t            t            t             c           c              c          )~",
     R"~(#PROVEEDOR   NOMBRE         COMPRA        IMPORTE      ABONOS       SALDO       FECHA         FECHA_VENC     REFERENCIA  )~",
     Datos::Recepciones, x::LetraClave | x::FechasPago},
    {"DocumentosVencidos1", R"~(Documentos Vencidos)~",
     R"~(& Select CLPRV_O,NOMBR_O,CLDOC_O,IMDOC_O,IMDOC_O-SALDO_O,SALDO_O,FEDOC_O,FEPAG_O,REFER_O,([HOY]-FEPAG_O) from [C8]COMPRASE.DBF)~",
     R"~(?(SALDO_O>0.1 AND (STDOC_O<>"C" OR STDOC_O IS NULL)) and(FEPAG_O<=[HOY]) ¿)~",
     R"~(!CLDOC_O)~", nullptr,
     R"~(%           c              e             t            t            t             c           c              c          c            )~",
     R"~(#PROVEEDOR   NOMBRE         COMPRA        IMPORTE      ABONOS       SALDO       FECHA         FECHA_VENC     REFERENCIA    DIAS_VENCIDOS )~",
     Datos::Recepciones, x::LetraClave | x::MascaraNN},
    {"DocumentosconSaldo1", R"~(Documentos con Saldo)~",
     R"~(& Select CLPRV_O,NOMBR_O,CLDOC_O,IMDOC_O,IMDOC_O-SALDO_O,SALDO_O,FEDOC_O,FEPAG_O,REFER_O from [C8]COMPRASE.DBF)~",
     R"~(?(SALDO_O>0.1 AND (STDOC_O<>"C" OR STDOC_O IS NULL)) ¿)~",
     R"~(!CLDOC_O)~", nullptr,
     R"~(%           c              e             t            t            t             c           c              c          )~",
     R"~(#PROVEEDOR   NOMBRE         COMPRA        IMPORTE      ABONOS       SALDO       FECHA         FECHA_VENC     REFERENCIA  )~",
     Datos::Recepciones, x::LetraClave},
    {"DocumentosPagados1", R"~(Documentos Pagados)~",
     R"~(& Select CLPRV_O,NOMBR_O,CLDOC_O,IMDOC_O,IMDOC_O-SALDO_O,SALDO_O,FEDOC_O,FEPAG_O,REFER_O from [C8]COMPRASE.DBF)~",
     R"~(?(SALDO_O<0.1 AND (STDOC_O<>"C" OR STDOC_O IS NULL)) ¿)~",
     R"~(!CLDOC_O)~", nullptr,
     R"~(%           c              e             t            t            t             c           c              c          )~",
     R"~(#PROVEEDOR   NOMBRE         COMPRA        IMPORTE      ABONOS       SALDO       FECHA         FECHA_PAG     REFERENCIA  )~",
     Datos::Recepciones, x::LetraClave | x::FechasPago},
    {"VencimientosporPeriodo1", R"~(Vencimientos por Periódo)~",
     R"~(& Select CLPRV_O,NOMBR_O,CLDOC_O,IMDOC_O,IMDOC_O-SALDO_O,SALDO_O,FEDOC_O,FEPAG_O,REFER_O,([HOY]-FEPAG_O) from [C8]COMPRASE.DBF)~",
     R"~(?(SALDO_O>0.1 AND (STDOC_O<>"C" OR STDOC_O IS NULL)) and(FEPAG_O<=[HOY]) ¿)~",
     R"~(!CLDOC_O)~", nullptr,
     R"~(%           c              e             t            t            t             c           c              c                        c            )~",
     R"~(#PROVEEDOR   NOMBRE         COMPRA        IMPORTE      ABONOS       SALDO       FECHA         FECHA_VENC     REFERENCIA               DIAS_VENCIDOS )~",
     Datos::Recepciones, x::LetraClave | x::FechasPago},
    {"GeneraldeDocumentos1", R"~(General de Documentos)~",
     R"~(& Select CLPRV_O,NOMBR_O,CLDOC_O,IMDOC_O,IMDOC_O-SALDO_O,SALDO_O,FEDOC_O,FEPAG_O,REFER_O from [C8]COMPRASE.DBF)~",
     R"~(?((STDOC_O<>"C" OR STDOC_O IS NULL)) ¿)~",
     R"~(!CLDOC_O)~", nullptr,
     R"~(%           c              e             t            t            t             c           c              c          )~",
     R"~(#PROVEEDOR   NOMBRE                 COMPRA        IMPORTE      ABONOS       SALDO       FECHA         FECHA_VENC     REFERENCIA             )~",
     Datos::Recepciones, x::LetraClave},
    {"GeneralporPeriodo1", R"~(General por Periódo)~",
     R"~(& Select CLPRV_O,NOMBR_O,CLDOC_O,IMDOC_O,IMDOC_O-SALDO_O,SALDO_O,FEDOC_O,FEPAG_O,REFER_O from [C8]COMPRASE.DBF)~",
     R"~(?((STDOC_O<>"C" OR STDOC_O IS NULL)) ¿)~",
     R"~(!CLDOC_O)~", nullptr,
     R"~(%           c              e             t            t            t             c           c              c          )~",
     R"~(#PROVEEDOR   NOMBRE                 COMPRA        IMPORTE      ABONOS       SALDO       FECHA         FECHA_VENC     REFERENCIA             )~",
     Datos::Recepciones, x::LetraClave | x::FechasPago},
    {"MovimientosporPeriodo1", R"~(Movimientos por Período)~",
     R"~(& Select C.NUCOM_CP,C.NOMBR_CP,TIMOV_CP,D.CONCE_MO,C.IMCUE_CP,C.FEAPL_CP,F.FEDOC_O,D.NUMOV_MO,C.SALDO_CP from [C8]CUEPAGAR.DBF AS C,[C8]COMPRASE.DBF AS F,[C8]CONCEPTO.DBF AS D)~",
     R"~(?(ABONO_CP>0.1) AND (F.CLDOC_O=C.NUCOM_CP) AND (TIMOV_CP=D.NUMOV_MO) ¿)~",
     R"~(!NUCOM_CP)~", nullptr,
     R"~(%e          c              c        c              t              c              c              )~",
     R"~(#DOCUMENTO  NOMBRE         TIPO     MOVIMIENTO     IMPORTE        FECHA_APL      FECHA_VENC     )~",
     Datos::Movimientos, 0},
};
// clang-format on

}  // namespace

// Each accessor returns a reference to a file-level constant with static storage, so callers may
// keep the reference, and pointers to its rows, for the life of the program.
const QVector<FilaReporteCompra>& FilasReporteCompras() { return kFilasCompras; }
const QVector<FilaReporteCompra>& FilasReporteProveedores() { return kFilasProveedores; }
const QVector<FilaReporteCompra>& FilasReporteCuentasPagar() { return kFilasCuentasPagar; }

// Compares the key against each row's clave read as Latin-1, in list order, and returns the first
// match, or nullptr when none matches. Keys repeat across lists: "DocumentosconSaldo1" is in both
// the purchase and the accounts-payable lists with different scripts and data kinds. The caller
// must therefore search the list its menu belongs to.
const FilaReporteCompra* FilaReporteCompraDe(const QVector<FilaReporteCompra>& filas, const QString& clave) {
  for (const FilaReporteCompra& f : filas)
    if (clave == QLatin1String(f.clave)) return &f;
  return nullptr;
}

// Returns an empty string instead of failing when the table is closed, has no rows or lacks the
// field, so an empty result also stands for "no current value".
QString ValorActualReporte(const db::Tabla& tabla, const QString& campo) {
  if (!tabla.Active() || tabla.IsEmpty() || !tabla.FindField(campo)) return QString();
  return tabla.FieldByName(campo).AsString();
}

// Builds the run arguments from a row and the caller's context. The data kind sets the defaults,
// and the extra flags then override them.
ArgumentosReporteCompra ArgumentosDeFilaCompra(const FilaReporteCompra& fila, const ContextoReporteCompra& c) {
  // Bit flags from extras_compra; a row with 0 keeps every default its data kind sets.
  const unsigned e = fila.extras;
  ArgumentosReporteCompra a;
  a.titulo = QString::fromUtf8(fila.titulo.Texto());
  a.datos = fila.datos;
  QString fecha;
  // Each data kind names its key field, its search value and its default date field. Proveedores
  // and Recepciones start with no date field. Movimientos sets no key field but still searches by
  // c.proveedor.
  switch (fila.datos) {
    case Datos::Encabezado:
      a.campoClave = QStringLiteral("CLDOC_O");
      fecha = QStringLiteral("FEDOC_O");
      a.claveBusca = c.numeroEncabezado;
      break;
    case Datos::Partidas:
      a.campoClave = QStringLiteral("CLDOC_OD");
      fecha = QStringLiteral("FEDOC_OD");
      a.claveBusca = c.numeroPartida;
      break;
    case Datos::Proveedores:
      a.campoClave = QStringLiteral("CLAVE_P");
      a.claveBusca = c.proveedor;
      break;
    case Datos::Recepciones:
      a.campoClave = QStringLiteral("CLPRV_O");
      a.claveBusca = c.proveedorRecepcion;
      break;
    case Datos::Movimientos:
      fecha = QStringLiteral("FEAPL_CP");
      a.claveBusca = c.proveedor;
      break;
  }
  // The flags are applied after the switch and in this order: FechasPago replaces the date field,
  // then SinFechas clears it, so SinFechas wins if both are set. For example, the purchase list's
  // "DocumentosconSaldo1" is Encabezado, so fecha starts as FEDOC_O and SinFechas empties it.
  // "PorDocumento1" is Recepciones, so fecha starts empty and FechasPago makes it FEPAG_O.
  if (e & x::FechasPago) fecha = QStringLiteral("FEPAG_O");
  if (e & x::SinFechas) fecha.clear();
  // The same field names both ends of the date range; when fecha is empty, neither end has a
  // field.
  a.fechaDesde = a.fechaHasta = fecha;
  // Cleared after the switch, so SinBusca overrides whatever search value the data kind chose.
  if (e & x::SinBusca) a.claveBusca.clear();
  // Only "DocumentosVencidos1" sets MascaraNN; every other row leaves mascara as the struct's
  // default.
  if (e & x::MascaraNN) a.mascara = QStringLiteral("NN");

  // The section is named "$" followed by the row's script title. The Recepciones rows leave the
  // first column's kind letter blank in their "%" line, and the other rows write it; LetraClave
  // fills that gap from the context.
  SeccionGuion s = SeccionDeFila(fila, "$" + GuionReporte(fila.titulo));
  // The kind letter of the key column, read from its field's type.
  if (e & x::LetraClave) s.tipos = "%" + ValorGuion::Leyenda(c.letraClave) + s.tipos.mid(1);
  // Today's date replaces [HOY] in both the query and the condition. In "DocumentosVencidos1" the
  // days-overdue column and the FEPAG_O<=[HOY] filter therefore use the same date. Sections
  // without [HOY] come through unchanged.
  const ValorGuion hoy = ValorGuion::Fecha(c.hoy);
  s.consulta = s.consulta.Reemplaza("[HOY]", hoy);
  s.condicion = s.condicion.Reemplaza("[HOY]", hoy);
  // The single section is wrapped into a complete script for the context's lugar.
  a.guion = GuionDeSecciones({s}, c.lugar);
  return a;
}
