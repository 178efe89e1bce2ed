/*
 * Builds the legacy document window's Reportes menu and runs its items. ConstruyeReportesFactura
 * adds one action per kItems entry, and each action calls EjecutaReporteFactura with the entry's
 * key. That function tries the paths in a fixed order: the query commands, the cash cut with
 * withdrawals, the sale screen's charts, a sale-screen row adjusted by kCambios, and finally this
 * window's own scripts (customer concentrate, the Z cuts, the comparative).
 * ArgumentosReporteFactura builds the runner's arguments for the row and script reports without
 * running them. The same key selects the caption, the changes and the script throughout.
 */
#include "legacy/Factu_reportes.h"

#include "customers/CucobraRemision.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_fecha.h"
#include "legacy/Factu.h"
#include "platform/fs/Reloj.h"
#include "pos/EstadoComandos.h"
#include "reports/Consulta.h"
#include "salesdocs/GraficasVenta.h"
#include "salesdocs/ReportesVenta.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QMenuBar>

namespace {

using Datos = DatosReporteVenta;

// clang-format off
const QVector<ItemReporteFactura> kItems = {
    {"Consultas1", "Consultas", false},
    {"Concentrar1", "Facturas,Importe,Iva", false},
    {"ConsecutivodeFacturas1", "Consecutivo de Documentos", false},
    {"DocumentosPagados1", "Documentos Pagados", false},
    {"DocumentosnoPagados1", "Documentos No Pagados", false},
    {"DocumentosCancelados1", "Documentos Cancelados", false},
    {"Comisiones1", "Comisiones", false},
    {"ComisionesDetallado1", "Comisiones Detallado", false},
    {"VentasyUtilidad1", "Ventas y Utilidad", false},
    {"UtilidadporProducto1", "Utilidad por Producto", false},
    {"UtilidadporProductoLinea1", "Utilidad por Producto (Linea)", false},
    {"UtilidadporProductoantesdeIVA1", "Utilidad por Producto (antes de IVA)", false},
    {"UtilidadMenor1", "Utilidad Menor  5%", false},
    {"VentasporDa1", "Ventas por Día", false},
    {"VentasporMes1", "Ventas por Mes", false},
    {"Ventasporao1", "Ventas por año", false},
    {"VentasporArtculo1", "Ventas por Artículo", false},
    {"DesgloceporMoneda1", "Desgloce por Moneda", true},
    {"CortedeCaja1", "Corte de Caja", false},
    {"VentasporCaja1", "Ventas por Caja", true},
    {"VentasporVendedor1", "Ventas por Vendedor", false},
    {"CortedeCajayRetiros1", "Corte de Caja y Retiros", true},
    {"CorteZ1", "Corte Z", false},
    {"CorteZRESUMEN1", "Corte Z (RESUMEN)", false},
    {"CorteDetallado1", "Corte Detallado", false},
    {"CorteComparativo1", "Corte Comparativo", true},
    {"ReporteFPGC1", "Reporte FPGC", false},
    {"CanceladasnoImpresas1", "Canceladas no Impresas", false},
};

// Column types shared by the three article-level rows in kCambios. The types, the titles and
// kArticulo's select list each have eight entries, and they must stay aligned column by column.
constexpr char kTiposArticulo[] =
    R"~(%e          c            t               t              t                  t             m             c)~";
constexpr char kTitulosArticulo[] =
    R"~(#DOCUMENTO  PRODUCTO     CANTIDAD        COSTO_X_CANT.  PRECIO_X_CANT.     UTILIDAD      %PROM.UTILID. FECHA     )~";
// Reads the line table. Utility is quantity times (price minus cost), and the margin is (price
// minus cost) / price * 100; for example, a price of 50 and a cost of 40 give a margin of 20.
constexpr char kArticulo[] =
    R"~(& Select CLDOC_FD,CLPRO_FD,CANTI_FD,CANTI_FD*COPRO_FD,(CANTI_FD*PREDE_FD),(CANTI_FD*PREDE_FD)-(CANTI_FD*COPRO_FD),((PREDE_FD-COPRO_FD)/PREDE_FD)*100,FEDOC_FD from [L])~";

// What this window runs differently from the sale screen's rows; a row not
// here runs as the sale screen's.
const CambiosFila kCambios[] = {
    {"ConsecutivodeFacturas1", nullptr,
     R"~(& Select CLDOC_F,NOMBR_F,IMTOD_F,SUBTO_F-(SUBTO_F*DECOT_F/100),IMIM2_F,FEDOC_F from [H])~",
     nullptr, nullptr, nullptr,
     R"~(%e           c                  t            t              t             c         )~",
     R"~(#DOCUMENTOS  NOMBRE             IMPORTE       SUBTOTAL      IMPUESTO      FECHA     )~",
     CuentaCeros, 0},
    {"DocumentosnoPagados1", nullptr, nullptr,
     R"~(?(STATU_F<>"C" OR STATU_F IS NULL) and(PAGOX_F IS NULL) ¿)~",
     nullptr, nullptr, nullptr, nullptr, 0, 0},
    {"DocumentosCancelados1", nullptr,
     R"~(& Select CLDOC_F,CLCLI_F,NOMBR_F,SUBTO_F-(SUBTO_F*(DECOT_F/100)),IMIM2_F,IMTOD_F,FEDOC_F from [H])~",
     nullptr, nullptr, nullptr,
     R"~(%e          c          c               t              t             t            c)~",
     R"~(#DOCUMENTO  CLIENTE    NOMBRE          SUBTOTAL       IVA           TOTAL        FECHA     )~",
     0, 0},
    {"Comisiones1", nullptr,
     R"~(& Select CLDOC_F,CLVEN_F,SUBTO_F-(SUBTO_F*DECOT_F/100),(SUBTO_F-(SUBTO_F*DECOT_F/100))*(CTOVE_F*0.01),IMTOD_F,IMTOD_F*CTOVE_F*0.01,FEDOC_F from [H])~",
     nullptr, R"~(!cldoc_f)~", "",
     R"~(%e          c             t             t                 t              t                  c        )~",
     R"~(#DOCUMENTO  VENDEDOR      SUBTOTAL      COMISION/SUB.     TOTAL_DOC      COMISION/TOT.      FECHA    )~",
     0, 0},
    {"VentasporArtculo1", nullptr, kArticulo, nullptr, nullptr, nullptr, kTiposArticulo, kTitulosArticulo, 0, 0},
    {"UtilidadporProducto1", nullptr, kArticulo, nullptr, nullptr, nullptr, kTiposArticulo, kTitulosArticulo, 0, 0},
    {"UtilidadporProductoantesdeIVA1", nullptr,
     R"~(& Select CLDOC_FD,CLPRO_FD,CANTI_FD,CANTI_FD*(COPRO_FD*(1+(PIVA1_FD/100))),(CANTI_FD*PUNPR_FD),(CANTI_FD*PUNPR_FD)-(CANTI_FD*(COPRO_FD*(1+(PIVA1_FD/100)))),((PUNPR_FD-(COPRO_FD*(1+(PIVA1_FD/100))))/PUNPR_FD)*100,FEDOC_FD from [L])~",
     nullptr, nullptr, nullptr, kTiposArticulo, kTitulosArticulo, 0, 0},
    {"UtilidadporProductoLinea1", nullptr,
     R"~(& Select I.LIPRO_I,F.CLDOC_FD,F.CLPRO_FD,F.CANTI_FD,F.CANTI_FD*F.COPRO_FD,(F.CANTI_FD*F.PREDE_FD),(F.CANTI_FD*F.PREDE_FD)-(F.CANTI_FD*F.COPRO_FD),((PREDE_FD-COPRO_FD)/PREDE_FD)*100,F.FEDOC_FD,I.CLPRO_I from [L] AS F,[P] as I )~",
     R"~(?(TREGI_FD<>"C" OR TREGI_FD IS NULL) and (F.CLPRO_FD=I.CLPRO_I) ¿)~",
     nullptr, nullptr,
     R"~(%c         e          c            t               t              t                  t             m                 c)~",
     R"~(#LINEA     DOCUMENTO  PRODUCTO     CANTIDAD        COSTO_X_CANT.  PRECIO_X_CANT.     UTILIDAD      %PROM.UTILID.     FECHA     )~",
     0, 0},
    {"CanceladasnoImpresas1", nullptr,
     R"~(& Select TREGI_F,CLDOC_F,CLCLI_F,NOMBR_F,SUBTO_F-(SUBTO_F*(DECOT_F/100)),IMIM2_F,IMTOD_F,FEDOC_F from [H])~",
     nullptr, R"~(!TREGI_F,cldoc_f)~", R"~(>TREGI_F)~",
     R"~(%c         e          c          c               t              t             t            c)~",
     R"~(#IMPRESA   DOCUMENTO  CLIENTE    NOMBRE          SUBTOTAL       IVA           TOTAL        FECHA     )~",
     0, 0},
};

// The Z cuts: remissions open, invoiced and cancelled, returns and cash
// withdrawals of the header table's folder.
struct SeccionZ {
  // Appended to the caption after "$" to form each section's heading.
  TextoGuion titulo;
  // A file name that CorteZ places right after "[HF]" in the section's query.
  TextoGuion tabla;
  // Copied unchanged into the section as its condition.
  TextoGuion condicion;
  TextoGuion tipos;         // "Corte Z"
  TextoGuion titulos;       // "Corte Z"
  TextoGuion tiposResumen;  // "Corte Z (RESUMEN)"
};
constexpr char kTitulosZ[] = R"~(#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA     FPGC    )~";
constexpr char kTitulosZ3[] = R"~(#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA     FPGC   )~";
// The summary titles drop the FPGC column, matching the six columns the summary queries select;
// every section uses them when the summary is chosen.
constexpr char kTitulosResumen[] = R"~(#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA     )~";
constexpr char kTiposResumen[] = R"~(%e           c        t           t           t           c)~";
// The order matters: CorteZ adds the user and time only to the first entry, and treats the fifth
// entry, reached when four sections already exist, as the withdrawals.
const SeccionZ kSeccionesZ[] = {
    {" REMISIONES ", "remision.dbf", R"~(?((STATU_F<>"C" OR STATU_F IS NULL)AND REMIS_F IS NULL ) ¿)~",
     R"~(%e           c        t           t           t           c          t         )~", kTitulosZ, kTiposResumen},
    {" FACTURADAS ", "remision.dbf", R"~(?((STATU_F<>"C" OR STATU_F IS NULL)AND REMIS_F>" ") ¿)~",
     R"~(%e           c        t           t           t           c           t        )~", kTitulosZ, kTiposResumen},
    {" CANCELADAS ", "remision.dbf", R"~(?(STATU_F="C") ¿)~",
     R"~(%e           c        t           t           t           c         t           )~", kTitulosZ3, kTiposResumen},
    {" DEVOLUCIONES ", "devoluc.dbf", R"~(?(STATU_F<>"C" OR STATU_F IS NULL) ¿)~",
     R"~(%e           c        t           t           t           c         t           )~", kTitulosZ3, kTiposResumen},
    {" RETIROS ", "retiros.dbf", R"~(? (CLDOC_F=CLDOC_F)¿)~",
     R"~(%e           c            t           t           t           c             t       )~",
     R"~(#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA   _  )~",
     R"~(%e           c            t           t           t           c)~"},
};
// clang-format on

TextoGuion CaptionDe(const QString& clave) {
  // A linear search by key; an unknown key returns a null caption, which callers test with
  // isNull().
  for (const ItemReporteFactura& i : kItems)
    if (clave == QLatin1String(i.clave)) return i.caption;
  return nullptr;
}

// The captions contain accented text such as "Día", so they are decoded as UTF-8.
QString U(const char* s) { return QString::fromUtf8(s); }

// Both date bounds get the same value, which is the name of the date field rather than a date;
// tipo and busca pass through unchanged.
ArgumentosReporteVenta ArgumentosPropios(const QString& titulo, const QString& clave, const QString& fecha, Datos datos,
                                    const QString& busca, int tipo, const GuionReporte& guion) {
  ArgumentosReporteVenta a;
  a.titulo = titulo;
  a.campoClave = clave;
  a.fechaDesde = a.fechaHasta = fecha;
  a.claveBusca = busca;
  a.datos = datos;
  a.guion = guion;
  a.tipo = tipo;
  return a;
}

// Builds one section per kSeccionesZ entry. The resumen flag picks the shorter select list, the
// summary types and the summary titles for every section.
ArgumentosReporteVenta CorteZ(TextoGuion caption, bool resumen, const ContextoReporte& x) {
  QVector<SeccionGuion> secciones;
  for (const SeccionZ& z : kSeccionesZ) {
    // The size counts the sections already appended, so this is true only on the fifth pass.
    const bool retiros = secciones.size() == 4;
    SeccionGuion s;
    // The heading is "$", then the caption, then the section's own title.
    s.titulo = "$" + GuionReporte(caption) + z.titulo;
    // The user's name and the time are words of the title.
    if (secciones.isEmpty())
      s.titulo += ValorGuion::Leyenda(x.usuario) + " HORA : " + ValorGuion::Leyenda(TextoHora(x.momento.time()));
    // Withdrawals have only an amount, so CANTIDAD fills the amount, subtotal and tax columns; the
    // full version repeats it a fourth time where the other sections select FPGCX_F.
    if (retiros)
      s.consulta = resumen ? GuionReporte("& Select CLDOC_F,CONCEPTO,CANTIDAD,CANTIDAD,CANTIDAD,FEDOC_F from ")
                           : GuionReporte("& Select CLDOC_F,CONCEPTO,CANTIDAD,CANTIDAD,CANTIDAD,FEDOC_F,CANTIDAD from ");
    else
      s.consulta = resumen ? GuionReporte("& Select cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F from ")
                           : GuionReporte("& Select cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,FPGCX_F from ");
    // The table marker and the file name join the select; the condition stays separate.
    s.consulta += "[HF]" + GuionReporte(z.tabla);
    s.condicion = z.condicion;
    s.orden = retiros ? GuionReporte("!CLDOC_F") : GuionReporte("!cldoc_f");
    s.tipos = resumen ? z.tiposResumen : z.tipos;
    s.titulos = resumen ? GuionReporte(kTitulosResumen) : GuionReporte(z.titulos);
    secciones.append(s);
  }
  // The title is the caption plus " VENTAS REMISION ". tipo is 2 for the summary and 1 for the
  // full cut, and the search key is the context's current number.
  return ArgumentosPropios(U(caption.Texto()) + QStringLiteral(" VENTAS REMISION "), QStringLiteral("CLDOC_F"),
                           QStringLiteral("FEDOC_F"), Datos::Encabezado, x.numeroActual, resumen ? 2 : 1,
                           GuionDeSecciones(secciones, x.lugar, true));
}

// Lists each customer's documents, excluding those whose status is "C", ordered by customer, name
// and document, with a break at each change of CLCLI_F.
ArgumentosReporteVenta Concentrar(TextoGuion caption, const ContextoReporte& x) {
  SeccionGuion s;
  s.titulo = "$" + GuionReporte(caption);
  // The subtotal is net of the document discount; for example, SUBTO_F 1000 with DECOT_F 10 gives
  // 900.
  s.consulta = "& Select CLCLI_F,NOMBR_F,CLDOC_F,SUBTO_F-(SUBTO_F*(DECOT_F/100)),IMIM2_F,IMTOD_F,FEDOC_F from [H]";
  s.condicion = R"~(?(STATU_F<>"C" OR STATU_F IS NULL) ¿)~";
  s.orden = "!CLCLI_F,NOMBR_F,cldoc_f";
  s.corte = ">CLCLI_F";
  s.tipos = "%c          c          e             t              t             t            c";
  s.titulos = "#CLIENTE    NOMBRE     DOCUMENTO     SUBTOTAL       IVA           TOTAL        FECHA     ";
  // Unlike the other scripts, the search key here is the fixed text "0" and tipo is 0.
  return ArgumentosPropios(U(caption.Texto()), QStringLiteral("CLDOC_F"), QStringLiteral("FEDOC_F"), Datos::Encabezado,
                           QStringLiteral("0"), 0, GuionDeSecciones({s}, x.lugar));
}

// The union's second half names line columns in the header table: the
// runner answers it as it answers any statement that does not run.
ArgumentosReporteVenta Comparativo(TextoGuion caption, const ContextoReporte& x) {
  // One section over the line data. Its date and key fields are the line-table columns, CLDOC_FD
  // and FEDOC_FD.
  SeccionGuion s;
  s.titulo = "$" + GuionReporte(caption);
  // The first half carries its own WHERE, which excludes lines whose TREGI_FD is "C", before the
  // UNION; the section condition below tests the header's status.
  s.consulta =
      R"~(& Select CLDOC_FD,CLPRO_FD,CANTI_FD,PUNPR_FD,IMPOR_FD,FEDOC_FD from [L] WHERE (TREGI_FD<>"C" OR TREGI_FD IS NULL) ¿  UNION Select CLDOC_FD,CLPRO_FD,CANTI_FD,PUNPR_FD,IMPOR_FD,FEDOC_FD from [H])~";
  s.condicion = R"~(?(STATU_F<>"C" OR STATU_F IS NULL) ¿)~";
  s.orden = "!cldoc_fd";
  s.tipos = "%e          c            t               f              t               c";
  s.titulos = "#DOCUMENTO  PRODUCTO     CANTIDAD        PRECIO         IMPORTE         FECHA     ";
  return ArgumentosPropios(U(caption.Texto()), QStringLiteral("CLDOC_FD"), QStringLiteral("FEDOC_FD"), Datos::Partidas,
                           x.numeroActual, 0, GuionDeSecciones({s}, x.lugar));
}

// The sale screen's row of the item as this window runs it: its caption and
// its differences. The paid list reads the register typed: its condition
// names it by "[PAGADA]" (ContextoReporte::pagada).
std::optional<FilaReporteVenta> FilaDeFactura(const QString& clave) {
  // A row exists only if the sale screen has one for the key and this window gives the key a
  // caption; otherwise the caller moves on to the window's own scripts.
  const FilaReporteVenta* base = FilaReporte(clave);
  const TextoGuion caption = CaptionDe(clave);
  if (!base || caption.isNull()) return std::nullopt;
  FilaReporteVenta fila = *base;
  // The keys in kCambios are distinct, so at most one entry changes the copied row.
  for (const CambiosFila& c : kCambios)
    if (clave == QLatin1String(c.clave)) fila = FilaConCambios(fila, c);
  // Applied after the changes, so the paid list's condition is always this one; [PAGADA] is filled
  // from the context's pagada.
  if (clave == u"DocumentosPagados1") fila.condicion = R"~(?(STATU_F<>"C" OR STATU_F IS NULL) and(PAGOX_F=[PAGADA]) ¿)~";
  // The heading is always this window's caption, whatever the base row's title is.
  fila.titulo = caption;
  return fila;
}

// The paid mark of the register typed, as the paid list compares it: a
// value, whatever the user pasted.
GuionReporte PagadaEn(const QString& caja) { return ValorGuion::Apostrofos(QStringLiteral("Pagada en ") + caja); }

ContextoReporte ContextoFactura(TFormaFactura& f) {
  // Built over the header, line and inventory tables and the user field's text; only the window
  // title is added afterward.
  ContextoReporte x = ContextoDeTablas(*f.TablaFacturae, *f.TablaFacturaD, *f.TablaInventario, f.usuario->text());
  x.tituloPantalla = f.windowTitle();
  return x;
}

// A chart of the sale screen over this window's tables; false for another
// name.
bool Grafica(TFormaFactura& f, const QString& clave) {
  // Points the sale screen's chart code at this window's menu, header table and auxiliary table.
  VentanaGrafica v;
  v.menu = f.MainMenu1;
  v.encabezado = f.TablaFacturae;
  v.auxiliar = f.TablaAuxiliar;
  // The auxiliary folder is RutaDatosCxC when it is set, and the window's data folder otherwise.
  v.carpetaAuxiliar = RutaDatosCxC.isEmpty() ? f.CarpetaDatos() : RutaDatosCxC;
  // The chart code asks for the auxiliary work table through this callback, which forwards every
  // argument to the window's CreaAuxiliarFactura.
  v.preparaAuxiliar = [&f](const QString& fuente, const QString& devoluciones, const QString& trabajo,
                           const QDate& desde, const QDate& hasta, const QString& indice) {
    f.CreaAuxiliarFactura(fuente, devoluciones, trabajo, desde, hasta, indice);
  };
  return EjecutaGraficaVenta(v, clave);
}

// The query window on the invoices; once closed, the cash-cut view of the
// program folder run at once over today.
void CorteCajaRetiros(TFormaFactura& f) {
  // A local query window parented to this one, prepared over the invoice data folder.
  TFormaConsulta consulta(&f);
  PreparaConsultaVentas(consulta, f.CarpetaDatos());
  // The report file comes from the program folder, not the data folder.
  consulta.Archivo->setCurrentText(CarpetaPrograma(QStringLiteral("\\report\\CorteCajaVRL")));
  consulta.UsarFecha->setChecked(true);
  consulta.FechaReporte->show();
  consulta.FechaReporte->setCurrentText(QStringLiteral("FEDOC_F"));
  // Both bounds are today, so only today's documents are cut.
  consulta.Inicial->setDate(fs::Hoy());
  consulta.Final->setDate(fs::Hoy());
  // Runs the report immediately, without waiting for the user to press Execute.
  consulta.EjecutarClick();
}

// The checks run in order, and each path that handles the key returns, so a key reaches the script
// reports only after the query commands, the cash cut and the charts have declined it.
void EjecutaReporteFactura(TFormaFactura& f, const QString& clave) {
  if (clave == u"Consultas1") {
    f.PreparaConsultaFactura();
    return;
  }
  if (clave == u"CortedeCajayRetiros1") {
    CorteCajaRetiros(f);
    return;
  }
  // Grafica returns false for any key that is not a chart, so the rest of the function handles
  // every other key.
  if (Grafica(f, clave)) {
    f.MuestraDocumentoFactura();
    return;
  }
  QString caja;
  // Both payment lists apply the payments before reading, and then ask for the register; caja
  // stays empty for every other key.
  if (clave == u"DocumentosPagados1" || clave == u"DocumentosnoPagados1") {
    f.AplicaPagosFactura();
    caja = PideCajaReporte();
  }
  ContextoReporte contexto = ContextoFactura(f);
  // Set for every report, but it only matters where a condition names [PAGADA].
  contexto.pagada = PagadaEn(caja);
  if (const std::optional<FilaReporteVenta> fila = FilaDeFactura(clave)) {
    // The document view is refreshed only when the row runner reports success.
    if (CorreFilaReporte(*fila, contexto, *f.TablaFacturae, *f.TablaFacturaD)) f.MuestraDocumentoFactura();
    return;
  }
  // This path covers Concentrar1, the Z cuts and the comparative, the keys for which FilaDeFactura
  // gives nothing; after running, the document view is always refreshed.
  if (const std::optional<ArgumentosReporteVenta> a = ArgumentosReporteFactura(clave, contexto, caja)) {
    CorreReporteVenta(*a, *f.TablaFacturae, *f.TablaFacturaD);
    f.MuestraDocumentoFactura();
  }
}

}  // namespace

// Exposes the same vector the menu is built from, in menu order.
const QVector<ItemReporteFactura>& ItemsReporteFactura() { return kItems; }

std::optional<ArgumentosReporteVenta> ArgumentosReporteFactura(const QString& clave, const ContextoReporte& contexto,
                                                           const QString& caja) {
  // A key outside kItems gives nothing before any other check.
  const TextoGuion caption = CaptionDe(clave);
  if (caption.isNull()) return std::nullopt;
  if (const std::optional<FilaReporteVenta> fila = FilaDeFactura(clave)) {
    // The context is copied, so the caller's pagada is left unchanged.
    ContextoReporte x = contexto;
    x.pagada = PagadaEn(caja);
    return ArgumentosDeFila(*fila, x);
  }
  // Reached only when FilaDeFactura gives no row; any key not matched below returns nothing.
  if (clave == u"Concentrar1") return Concentrar(caption, contexto);
  if (clave == u"CorteZ1" || clave == u"CorteZRESUMEN1") return CorteZ(caption, clave == u"CorteZRESUMEN1", contexto);
  if (clave == u"CorteComparativo1") return Comparativo(caption, contexto);
  return std::nullopt;
}

// Adds one action per item in kItems order; hidden items still get an action and a handler, and
// are only made invisible.
void TFormaFactura::ConstruyeReportesFactura() {
  for (const ItemReporteFactura& i : kItems) {
    QAction* a = Reportes1->addAction(U(i.caption.Texto()));
    a->setObjectName(QString::fromLatin1(i.clave));
    a->setVisible(!i.oculto);
    // The key is copied into each lambda by value, so every action runs its own report.
    const QString clave = a->objectName();
    AsignaComando(a, this, [this, clave] { EjecutaReporteFactura(*this, clave); });
  }
}
