// The Reportes menu of the legacy document window: the sale screen's report
// rows with this window's differences, its own scripts, and the commands
// driven through the window over the report company of the sale screen's
// tests.

#include "abre_factura.h"
#include "customers/CucobraRemision.h"
#include "foundation/DatoForm.h"
#include "foundation/rutinas_usuarios.h"
#include "legacy/Factu.h"
#include "legacy/Factu_reportes.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "reports/Barras.h"
#include "reports/Graficas.h"
#include "reports/GuionReporte.h"
#include "salesdocs/reportes_prueba.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// clang-format off
const char* const kConcentrar =
    "$Facturas,Importe,Iva\r"
     "& Select CLCLI_F,NOMBR_F,CLDOC_F,SUBTO_F-(SUBTO_F*(DECOT_F/100)),IMIM2_F,IMTOD_F,FEDOC_F from \"C:\\R\\Remision.dbf\"\r"
     "?(STATU_F<>\"C\" OR STATU_F IS NULL) ¿\r"
     "!CLCLI_F,NOMBR_F,cldoc_f\r"
     ">CLCLI_F\r"
     "%c          c          e             t              t             t            c\r"
     "#CLIENTE    NOMBRE     DOCUMENTO     SUBTOTAL       IVA           TOTAL        FECHA     \r"
     "@\r";
// Expected text of the comparative script. Running it through the menu ends in the runner's error
// message, as a test below checks.
const char* const kComparativo =
    "$Corte Comparativo\r"
     "& Select CLDOC_FD,CLPRO_FD,CANTI_FD,PUNPR_FD,IMPOR_FD,FEDOC_FD from \"C:\\R\\RemisioD.dbf\" WHERE (TREGI_FD<>\"C\" OR TREGI_FD IS NULL) ¿  UNION Select CLDOC_FD,CLPRO_FD,CANTI_FD,PUNPR_FD,IMPOR_FD,FEDOC_FD from \"C:\\R\\Remision.dbf\"\r"
     "?(STATU_F<>\"C\" OR STATU_F IS NULL) ¿\r"
     "!cldoc_fd\r"
     "%e          c            t               f              t               c\r"
     "#DOCUMENTO  PRODUCTO     CANTIDAD        PRECIO         IMPORTE         FECHA     \r"
     "@\r";
// Five sections, each ended by "@": remissions not invoiced, invoiced, cancelled, returns and
// withdrawals. Each has a title, a select, a filter, an order, column types and column titles. The
// user and time in the first title come from Fijo.
const char* const kCorteZ =
    "$Corte Z REMISIONES ADM HORA : 10:15:00\r"
     "& Select cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,FPGCX_F from \"C:\\R\\remision.dbf\"\r"
     "?((STATU_F<>\"C\" OR STATU_F IS NULL)AND REMIS_F IS NULL ) ¿\r"
     "!cldoc_f\r"
     "%e           c        t           t           t           c          t         \r"
     "#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA     FPGC    \r"
     "@\r"
     "$Corte Z FACTURADAS \r"
     "& Select cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,FPGCX_F from \"C:\\R\\remision.dbf\"\r"
     "?((STATU_F<>\"C\" OR STATU_F IS NULL)AND REMIS_F>\" \") ¿\r"
     "!cldoc_f\r"
     "%e           c        t           t           t           c           t        \r"
     "#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA     FPGC    \r"
     "@\r"
     "$Corte Z CANCELADAS \r"
     "& Select cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,FPGCX_F from \"C:\\R\\remision.dbf\"\r"
     "?(STATU_F=\"C\") ¿\r"
     "!cldoc_f\r"
     "%e           c        t           t           t           c         t           \r"
     "#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA     FPGC   \r"
     "@\r"
     "$Corte Z DEVOLUCIONES \r"
     "& Select cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,FPGCX_F from \"C:\\R\\devoluc.dbf\"\r"
     "?(STATU_F<>\"C\" OR STATU_F IS NULL) ¿\r"
     "!cldoc_f\r"
     "%e           c        t           t           t           c         t           \r"
     "#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA     FPGC   \r"
     "@\r"
     "$Corte Z RETIROS \r"
     "& Select CLDOC_F,CONCEPTO,CANTIDAD,CANTIDAD,CANTIDAD,FEDOC_F,CANTIDAD from \"C:\\R\\retiros.dbf\"\r"
     "? (CLDOC_F=CLDOC_F)¿\r"
     "!CLDOC_F\r"
     "%e           c            t           t           t           c             t       \r"
     "#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA   _  \r"
     "@\r"
     "<14-24\r"
     "@\r";
// The summary variant has the same sections without the FPGCX_F column, so its withdrawals select
// no longer has CANTIDAD after FEDOC_F.
const char* const kCorteZResumen =
    "$Corte Z (RESUMEN) REMISIONES ADM HORA : 10:15:00\r"
     "& Select cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F from \"C:\\R\\remision.dbf\"\r"
     "?((STATU_F<>\"C\" OR STATU_F IS NULL)AND REMIS_F IS NULL ) ¿\r"
     "!cldoc_f\r"
     "%e           c        t           t           t           c\r"
     "#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA     \r"
     "@\r"
     "$Corte Z (RESUMEN) FACTURADAS \r"
     "& Select cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F from \"C:\\R\\remision.dbf\"\r"
     "?((STATU_F<>\"C\" OR STATU_F IS NULL)AND REMIS_F>\" \") ¿\r"
     "!cldoc_f\r"
     "%e           c        t           t           t           c\r"
     "#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA     \r"
     "@\r"
     "$Corte Z (RESUMEN) CANCELADAS \r"
     "& Select cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F from \"C:\\R\\remision.dbf\"\r"
     "?(STATU_F=\"C\") ¿\r"
     "!cldoc_f\r"
     "%e           c        t           t           t           c\r"
     "#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA     \r"
     "@\r"
     "$Corte Z (RESUMEN) DEVOLUCIONES \r"
     "& Select cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F from \"C:\\R\\devoluc.dbf\"\r"
     "?(STATU_F<>\"C\" OR STATU_F IS NULL) ¿\r"
     "!cldoc_f\r"
     "%e           c        t           t           t           c\r"
     "#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA     \r"
     "@\r"
     "$Corte Z (RESUMEN) RETIROS \r"
     "& Select CLDOC_F,CONCEPTO,CANTIDAD,CANTIDAD,CANTIDAD,FEDOC_F from \"C:\\R\\retiros.dbf\"\r"
     "? (CLDOC_F=CLDOC_F)¿\r"
     "!CLDOC_F\r"
     "%e           c            t           t           t           c\r"
     "#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA     \r"
     "@\r"
     "<14-24\r"
     "@\r";
// clang-format on

ContextoReporte Fijo() {
  // Fixed context for the scripts above. Data lives under C:\R, the current number is 4 and the
  // last is 5. User ADM and the moment 10:15:00 appear in the Corte Z titles.
  ContextoReporte x;
  x.lugar.encabezado = "Remision.dbf";
  x.lugar.partidas = "RemisioD.dbf";
  x.lugar.productos = "INVENTAR.DBF";
  x.lugar.carpetas = db::Carpetas{"C:\\R", {}, {}, "C:\\VRL"};
  x.numeroActual = "4";
  x.numeroUltimo = "5";
  x.usuario = "ADM";
  x.momento = QDateTime(QDate(2010, 3, 5), QTime(10, 15, 0));
  return x;
}

// The first word of each row of a report section (totals and blank lines
// left out).
QStringList Documentos(const QStringList& seccion) {
  // Skips the section's first line, blank lines, underlined lines and "." lines, keeping each
  // row's first word. The last word kept is the totals line and is dropped. An empty section gives
  // an empty list.
  QStringList primeros;
  for (const QString& l : seccion.mid(1)) {
    if (l.trimmed().isEmpty() || l.contains(u'_') || l == u".") continue;
    primeros << l.section(u' ', 0, 0, QString::SectionSkipEmpty);
  }
  if (!primeros.isEmpty()) primeros.removeLast();  // the totals line
  return primeros;
}

class ReportesFactura : public ReportesPrueba {
 protected:
  // Opens the document window as the given user and runs mira on it while it is open.
  static void Abre(const QString& usuario, const std::function<void(TFormaFactura&)>& mira) {
    AbreVentanaFactura(usuario, mira);
  }

  // The register typed in the "No de Caja" prompt.
  static void TecleaCaja(const QString& caja) {
    // Queues a handler for the next "No de Caja" prompt. It must be called before the command that
    // asks.
    ui::PuertaModal::Espera("TFormaDato", [caja](QDialog& d) {
      auto& dato = static_cast<TFormaDato&>(d);
      EXPECT_EQ(dato.windowTitle(), "No de Caja");
      dato.EditDato->setText(caja);
    });
  }
};

}  // namespace

TEST(GuionesFactura, LosGuionesPropiosLetraPorLetra) {
  struct Caso {
    const char* clave;
    const char* guion;
    QString titulo, campoClave, fecha, busca;
    DatosReporteVenta datos;
    int tipo;
  };
  // Each case gives the menu key, script, title, key field and the date field used for both ends.
  // claveBusca is "0" for Concentrar and the current number 4 for the others, followed by data
  // kind and report type.
  const Caso casos[] = {
      {"Concentrar1", kConcentrar, "Facturas,Importe,Iva", "CLDOC_F", "FEDOC_F", "0", DatosReporteVenta::Encabezado, 0},
      {"CorteZ1", kCorteZ, "Corte Z VENTAS REMISION ", "CLDOC_F", "FEDOC_F", "4", DatosReporteVenta::Encabezado, 1},
      {"CorteZRESUMEN1", kCorteZResumen, "Corte Z (RESUMEN) VENTAS REMISION ", "CLDOC_F", "FEDOC_F", "4",
       DatosReporteVenta::Encabezado, 2},
      {"CorteComparativo1", kComparativo, "Corte Comparativo", "CLDOC_FD", "FEDOC_FD", "4",
       DatosReporteVenta::Partidas, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clave);
    // The script has to match character for character once decoded from UTF-8.
    const std::optional<ArgumentosReporteVenta> a = ArgumentosReporteFactura(c.clave, Fijo());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->guion.Abierto(), QString::fromUtf8(c.guion));
    EXPECT_EQ(a->titulo, c.titulo);
    EXPECT_EQ(a->campoClave, c.campoClave);
    EXPECT_EQ(a->fechaDesde, c.fecha);
    EXPECT_EQ(a->fechaHasta, c.fecha);
    EXPECT_EQ(a->claveBusca, c.busca);
    EXPECT_EQ(a->datos, c.datos);
    EXPECT_EQ(a->tipo, c.tipo);
    // Every one of these opens its dialog and has a blank sort direction.
    EXPECT_TRUE(a->dialogo);
    EXPECT_EQ(a->sentido, u' ');
  }
}

TEST(GuionesFactura, LasFilasDeLaPantallaDeVentaConSusDiferencias) {
  // Each case: the lines of the sale screen's script replaced, by their
  // first character (an empty text: the line left out).
  struct Caso {
    const char* clave;
    QMap<QChar, QString> lineas;
    QString titulo = QString();
  };
  // Select shared by two rows, which take the sale screen's script with only these three lines
  // replaced.
  const QString articulo =
      "& Select CLDOC_FD,CLPRO_FD,CANTI_FD,CANTI_FD*COPRO_FD,(CANTI_FD*PREDE_FD),(CANTI_FD*PREDE_FD)-(CANTI_FD*COPRO_FD),"
      "((PREDE_FD-COPRO_FD)/PREDE_FD)*100,FEDOC_FD from \"C:\\R\\RemisioD.dbf\"";
  const QString tiposArticulo =
      "%e          c            t               t              t                  t             m             c";
  const QString titulosArticulo =
      "#DOCUMENTO  PRODUCTO     CANTIDAD        COSTO_X_CANT.  PRECIO_X_CANT.     UTILIDAD      %PROM.UTILID. FECHA     ";
  const QList<Caso> casos = {
      {"ConsecutivodeFacturas1",
       {{'&', "& Select CLDOC_F,NOMBR_F,IMTOD_F,SUBTO_F-(SUBTO_F*DECOT_F/100),IMIM2_F,FEDOC_F from \"C:\\R\\Remision.dbf\""},
        {'%', "%e           c                  t            t              t             c         "},
        {'#', "#DOCUMENTOS  NOMBRE             IMPORTE       SUBTOTAL      IMPUESTO      FECHA     "}}},
      {"DocumentosCancelados1",
       {{'&', "& Select CLDOC_F,CLCLI_F,NOMBR_F,SUBTO_F-(SUBTO_F*(DECOT_F/100)),IMIM2_F,IMTOD_F,FEDOC_F from "
              "\"C:\\R\\Remision.dbf\""},
        {'%', "%e          c          c               t              t             t            c"},
        {'#', "#DOCUMENTO  CLIENTE    NOMBRE          SUBTOTAL       IVA           TOTAL        FECHA     "}}},
      {"Comisiones1",
       {{'&', "& Select CLDOC_F,CLVEN_F,SUBTO_F-(SUBTO_F*DECOT_F/100),(SUBTO_F-(SUBTO_F*DECOT_F/100))*(CTOVE_F*0.01),"
              "IMTOD_F,IMTOD_F*CTOVE_F*0.01,FEDOC_F from \"C:\\R\\Remision.dbf\""},
        {'!', "!cldoc_f"},
        {'>', ""},
        {'%', "%e          c             t             t                 t              t                  c        "},
        {'#', "#DOCUMENTO  VENDEDOR      SUBTOTAL      COMISION/SUB.     TOTAL_DOC      COMISION/TOT.      FECHA    "}}},
      {"VentasporArtculo1", {{'&', articulo}, {'%', tiposArticulo}, {'#', titulosArticulo}}},
      {"UtilidadporProducto1", {{'&', articulo}, {'%', tiposArticulo}, {'#', titulosArticulo}}},
      {"UtilidadporProductoantesdeIVA1",
       {{'&', "& Select CLDOC_FD,CLPRO_FD,CANTI_FD,CANTI_FD*(COPRO_FD*(1+(PIVA1_FD/100))),(CANTI_FD*PUNPR_FD),"
              "(CANTI_FD*PUNPR_FD)-(CANTI_FD*(COPRO_FD*(1+(PIVA1_FD/100)))),((PUNPR_FD-(COPRO_FD*(1+(PIVA1_FD/100))))/"
              "PUNPR_FD)*100,FEDOC_FD from \"C:\\R\\RemisioD.dbf\""},
        {'%', tiposArticulo},
        {'#', titulosArticulo}}},
      {"UtilidadporProductoLinea1",
       {{'&', "& Select I.LIPRO_I,F.CLDOC_FD,F.CLPRO_FD,F.CANTI_FD,F.CANTI_FD*F.COPRO_FD,(F.CANTI_FD*F.PREDE_FD),"
              "(F.CANTI_FD*F.PREDE_FD)-(F.CANTI_FD*F.COPRO_FD),((PREDE_FD-COPRO_FD)/PREDE_FD)*100,F.FEDOC_FD,I.CLPRO_I "
              "from \"C:\\R\\RemisioD.dbf\" AS F,\"C:\\R\\INVENTAR.DBF\" as I "},
        {'?', "?(TREGI_FD<>\"C\" OR TREGI_FD IS NULL) and (F.CLPRO_FD=I.CLPRO_I) ¿"},
        {'%', "%c         e          c            t               t              t                  t             m       "
              "          c"},
        {'#', "#LINEA     DOCUMENTO  PRODUCTO     CANTIDAD        COSTO_X_CANT.  PRECIO_X_CANT.     UTILIDAD      "
              "%PROM.UTILID.     FECHA     "}}},
      {"CanceladasnoImpresas1",
       {{'$', "$Canceladas no Impresas"},
        {'&', "& Select TREGI_F,CLDOC_F,CLCLI_F,NOMBR_F,SUBTO_F-(SUBTO_F*(DECOT_F/100)),IMIM2_F,IMTOD_F,FEDOC_F from "
              "\"C:\\R\\Remision.dbf\""},
        {'!', "!TREGI_F,cldoc_f"},
        {'>', ">TREGI_F"},
        {'%', "%c         e          c          c               t              t             t            c"},
        {'#', "#IMPRESA   DOCUMENTO  CLIENTE    NOMBRE          SUBTOTAL       IVA           TOTAL        FECHA     "}},
       "Canceladas no Impresas"},
      // Unchanged rows: the sale screen's script on this window's paths.
      {"ReporteFPGC1", {}},
      {"CorteDetallado1", {}},
      {"ComisionesDetallado1", {}},
  };
  const ContextoReporte x = Fijo();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clave);
    // Starts from the sale screen's row for the same key, evaluated on this window's context.
    const ArgumentosReporteVenta venta = ArgumentosDeFila(*FilaReporte(c.clave), x);
    // Lines are split on '\r', the scripts' line separator.
    QStringList lineas = venta.guion.Abierto().split(u'\r');
    for (auto it = c.lineas.begin(); it != c.lineas.end(); ++it) {
      // Finds the first line that starts with the mark. A mark not found fails the case.
      const qsizetype i = std::find_if(lineas.begin(), lineas.end(), [&](const QString& l) {
                            return l.startsWith(it.key());
                          }) - lineas.begin();
      ASSERT_LT(i, lineas.size()) << QString(it.key()).toStdString();
      // An empty replacement removes the line, as Comisiones does with its ">" grouping line.
      if (it.value().isEmpty())
        lineas.removeAt(i);
      else
        lineas[i] = it.value();
    }
    const std::optional<ArgumentosReporteVenta> a = ArgumentosReporteFactura(c.clave, x);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->guion.Abierto(), lineas.join(u'\r'));
    // Every other field must equal the sale screen's. Only the script and, where given, the title
    // differ.
    ArgumentosReporteVenta esperados = venta;
    esperados.guion = a->guion;
    if (!c.titulo.isEmpty()) esperados.titulo = c.titulo;
    EXPECT_EQ(*a, esperados);
  }
}

TEST_F(ReportesFactura, PagadosPorLaCajaTecleadaYNoPagados) {
  // Today's paid-documents file: remission 1 at register 01, 5 at 02.
  EscribeLineas(ArchivoPagosDelDia(kDatos, QDate(2010, 3, 5)), {"1", "01", "5", "02"});
  Abre("0", [&](TFormaFactura& f) {
    // The register must be queued before Ejecuta because the command asks for it.
    TecleaCaja("01");
    CorridaReporte c = Ejecuta(f.MainMenu1, "DocumentosPagados1");
    ASSERT_TRUE(c.mostrada);
    EXPECT_EQ(c.caption, "Reporte de Documentos Pagados");
    // Register 01 lists only remission 1.
    EXPECT_EQ(Documentos(Seccion(c, 1)), QStringList{"1"});
    // The file was applied first.
    db::Tabla remisiones;
    remisiones.SetCarpeta(kDatos);
    remisiones.SetNombreTabla("Remision.dbf");
    remisiones.Open();
    remisiones.SetIndexName("INUMENC");
    ASSERT_TRUE(remisiones.FindKey({5}));
    EXPECT_EQ(remisiones.FieldByName("PAGOX_F").AsString(), "Pagada en 02");

    // A quote in the register neither breaks the statement nor widens it.
    TecleaCaja("0'1");
    c = Ejecuta(f.MainMenu1, "DocumentosPagados1");
    ASSERT_TRUE(c.mostrada) << ui::PuertaModal::Mensajes().join("|").toStdString();
    EXPECT_EQ(Documentos(Seccion(c, 1)), QStringList());
    TecleaCaja("0' OR '1'='1");
    c = Ejecuta(f.MainMenu1, "DocumentosPagados1");
    ASSERT_TRUE(c.mostrada);
    EXPECT_EQ(Documentos(Seccion(c, 1)), QStringList());

    // Unpaid: the blank payment (remission 4); the register is not used.
    TecleaCaja("02");
    c = Ejecuta(f.MainMenu1, "DocumentosnoPagados1");
    EXPECT_EQ(Documentos(Seccion(c, 1)), QStringList{"4"});
    EXPECT_TRUE(ui::PuertaModal::Mensajes().isEmpty()) << ui::PuertaModal::Mensajes().join("|").toStdString();
  });
}

// The register typed at "No de Caja" is a value, whatever it holds: a
// pasted line break, a statement and the runner's own characters stay the
// register typed (the statement here would empty CLIENTE.DBF: "#" stands for
// the data folder in a select line, "@" ends a block), and a register named
// with quotes, the runner's marks and a NUL lists its own document.
TEST_F(ReportesFactura, LaCajaPegadaEsSoloUnValor) {
  // The text has line breaks and script marks. It must match no document and leave CLIENTE.DBF's
  // two rows untouched.
  const QString pegada = "01\r& DELETE FROM \"#\\CLIENTE.DBF\"\r@\r";
  // The file pays 5 at exactly this register, so remission 5 comes back only if every character,
  // the NUL included, is compared as given.
  const QString rara = QString("1\r@'\"\u00BF\u00C7\u00AB?&#") + QChar(0) + "X";
  // Today's paid-documents file: remission 5 paid at the odd register.
  EscribeLineas(ArchivoPagosDelDia(kDatos, QDate(2010, 3, 5)), {"5", rara});
  const auto clientes = [] {
    db::Tabla t;
    t.SetCarpeta(kDatos);
    t.SetNombreTabla("CLIENTE.DBF");
    t.Open();
    QStringList filas;
    for (t.First(); !t.Eof(); t.Next()) filas << t.FieldByName("CLCLI_C").AsString();
    return filas;
  };
  // Two clients exist before. They are checked again inside the window and after it closes.
  const QStringList antes = clientes();
  ASSERT_EQ(antes.size(), 2);
  Abre("0", [&](TFormaFactura& f) {
    TecleaCaja(pegada);
    CorridaReporte c = Ejecuta(f.MainMenu1, "DocumentosPagados1");
    ASSERT_TRUE(c.mostrada) << ui::PuertaModal::Mensajes().join("|").toStdString();
    EXPECT_EQ(Documentos(Seccion(c, 1)), QStringList());
    EXPECT_EQ(clientes(), antes);

    TecleaCaja(rara);
    c = Ejecuta(f.MainMenu1, "DocumentosPagados1");
    ASSERT_TRUE(c.mostrada) << ui::PuertaModal::Mensajes().join("|").toStdString();
    EXPECT_EQ(Documentos(Seccion(c, 1)), QStringList{"5"});
    EXPECT_TRUE(ui::PuertaModal::Mensajes().isEmpty()) << ui::PuertaModal::Mensajes().join("|").toStdString();
  });
  EXPECT_EQ(clientes(), antes);
}

TEST_F(ReportesFactura, CorteZLeeLasRemisionesAunConCajaChica) {
  Abre("0", [&](TFormaFactura& f) {
    // Switching to petty cash must not change Corte Z, which reads the tables its script names.
    f.Base->setCurrentText(kBaseCajaChica);
    f.BaseChange();
    ASSERT_EQ(f.TablaFacturae->NombreTabla(), "CajaChic.dbf");
    CorridaReporte c = Ejecuta(f.MainMenu1, "CorteZ1");
    ASSERT_TRUE(c.mostrada) << ui::PuertaModal::Mensajes().join("|").toStdString();
    EXPECT_EQ(c.caption, "Reporte de Corte Z VENTAS REMISION ");
    // Open remissions (blank REMIS_F), invoiced, cancelled, returns,
    // withdrawals and entries.
    EXPECT_EQ(Documentos(Seccion(c, 1)), QStringList({"1", "4", "5"}));
    EXPECT_EQ(Documentos(Seccion(c, 2)), QStringList{"2"});
    EXPECT_EQ(Documentos(Seccion(c, 3)), QStringList{"3"});
    EXPECT_EQ(Documentos(Seccion(c, 4)), QStringList{"1"});
    EXPECT_EQ(Documentos(Seccion(c, 5)), QStringList({"1", "2", "3"}));
    // Only the full cut has CANTIDAD after FEDOC_F, in its withdrawals section.
    EXPECT_TRUE(c.sql.contains("FEDOC_F,CANTIDAD from")) << c.sql.toStdString();

    c = Ejecuta(f.MainMenu1, "CorteZRESUMEN1");
    ASSERT_TRUE(c.mostrada);
    EXPECT_EQ(Documentos(Seccion(c, 1)), QStringList({"1", "4", "5"}));
    EXPECT_FALSE(c.sql.contains("FEDOC_F,CANTIDAD from")) << c.sql.toStdString();
  });
}

TEST_F(ReportesFactura, ElComparativoLoRechazaElEjecutor) {
  Abre("0", [&](TFormaFactura& f) {
    // The item exists but is hidden. Triggering it still runs the command.
    QAction* item = f.MainMenu1->findChild<QAction*>("CorteComparativo1");
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isVisible());
    bool mostrado = false;
    // BitBtn4 accepts the format dialog. The report window must never appear.
    ui::PuertaModal::Espera("TFormaFormatos", [](QDialog& d) { prueba::Pulsa(d, "BitBtn4"); });
    ui::PuertaModal::Espera("TFormaReporteSQL", [&mostrado](QDialog&) { mostrado = true; });
    item->trigger();
    EXPECT_FALSE(mostrado);
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList{"Error al ejecutar el reporte..."});
    // Reinicia drops the report window's handler, which never ran.
    ui::PuertaModal::Reinicia();  // the report window's answer, never used
  });
}

TEST_F(ReportesFactura, VentasPorDiaLlenaFactAuxiDeCxCYLaLineaLeeElInventarioDelEncabezado) {
  const QString cxc = "C:\\VRL\\CXC";
  fs::CreaCarpeta(cxc);
  // The path is saved and restored at the end, so other tests keep their folder.
  const QString antes = RutaDatosCxC;
  RutaDatosCxC = cxc;
  Abre("0", [&](TFormaFactura& f) {
    // Positions on 2 and clears the name, so the check afterwards can tell the document was shown
    // again.
    f.PosicionaFactura(2);
    f.Nombre->clear();
    bool mostrado = false;
    ui::PuertaModal::Espera("TFormaFormatos", [](QDialog& d) {
      auto& formatos = static_cast<TFormaFormatos&>(d);
      formatos.Inicial->setDate(QDate(2010, 3, 5));
      formatos.Final->setDate(QDate(2010, 3, 5));
      formatos.IncluirDevoluciones->setChecked(true);
      prueba::Pulsa(d, "BitBtn4");
      // The progress dialog opens from inside the format dialog, so its handler is queued there.
      // It waits while the dialog is visible, at most 6000×5 ms = 30 s.
      ui::PuertaModal::Espera("TFormaProgreso", [](QDialog& p) {
        for (int i = 0; i < 6000 && p.isVisible(); ++i) QTest::qWait(5);
      });
    });
    ui::PuertaModal::Espera("TFormaBarras", [&mostrado](QDialog& d) {
      mostrado = true;
      EXPECT_EQ(d.windowTitle(), "Reporte de Ventas por Día");
    });
    f.MainMenu1->findChild<QAction*>("VentasporDa1")->trigger();
    EXPECT_TRUE(mostrado) << ui::PuertaModal::Mensajes().join("|").toStdString();
    // The table goes to the receivables folder, not the data folder.
    ASSERT_FALSE(fs::ExisteArchivo(fs::Une(kDatos, "FactAuxi.dbf")));
    db::Tabla aux;
    aux.SetCarpeta(cxc);
    aux.SetNombreTabla("FactAuxi.dbf");
    aux.Open();
    QStringList filas;
    for (aux.First(); !aux.Eof(); aux.Next())
      filas << aux.FieldByName("CLDOC_F").AsString() + " " + aux.FieldByName("IMTOD_F").AsString();
    filas.sort();
    // The day's remissions as they stand (the window totals the one it
    // opens on) and the return negated.
    QStringList esperadas{"1 -11.6"};
    db::Tabla remisiones;
    remisiones.SetCarpeta(kDatos);
    remisiones.SetNombreTabla("Remision.dbf");
    remisiones.Open();
    for (remisiones.First(); !remisiones.Eof(); remisiones.Next())
      esperadas << remisiones.FieldByName("CLDOC_F").AsString() + " " + remisiones.FieldByName("IMTOD_F").AsString();
    esperadas.sort();
    EXPECT_EQ(filas, esperadas);
    EXPECT_EQ(filas.size(), 6);
    // The document shown again.
    EXPECT_EQ(f.Nombre->text(), "ANA");

    // The products of the header table's folder, whatever the product
    // table's own folder.
    f.TablaInventario->Close();
    f.TablaInventario->SetCarpeta("C:\\VRL\\OTRA");
    f.Nombre->clear();
    const CorridaReporte c = Ejecuta(f.MainMenu1, "UtilidadporProductoLinea1");
    ASSERT_TRUE(c.mostrada) << ui::PuertaModal::Mensajes().join("|").toStdString();
    EXPECT_TRUE(c.sql.contains("\"C:\\VRL\\DATOS\\INVENTAR.DBF\" as I")) << c.sql.toStdString();
    EXPECT_EQ(Documentos(Seccion(c, 1)).value(0), "GRANOS");
    EXPECT_EQ(f.Nombre->text(), "ANA");

    // A row that does not show the document again leaves the table on the
    // last document and the captions as they were.
    f.Nombre->clear();
    Ejecuta(f.MainMenu1, "DocumentosCancelados1");
    // Remission 5 is the last document, and the table stays on it with the name blank.
    EXPECT_EQ(f.TablaFacturae->FieldByName("CLDOC_F").AsInteger(), 5);
    EXPECT_EQ(f.Nombre->text(), "");
  });
  RutaDatosCxC = antes;
}

TEST_F(ReportesFactura, SinElDerechoDeReportesElMenuQuedaInactivo) {
  // kNumeroDerechos copies of 's' grant every right. For "caja", the reports right, counted from
  // 1, is set to 'n'.
  QString todos(kNumeroDerechos, u's');
  QString sinReportes = todos;
  sinReportes[DerechoReportesFacturacion - 1] = u'n';
  EscribeUsuarios({{"adm", todos}, {"caja", sinReportes}});
  // User "0" reads the first row written (adm) and "1" the second (caja).
  for (const auto& [usuario, activo] : {std::pair{"0", true}, std::pair{"1", false}}) {
    SCOPED_TRACE(usuario);
    Abre(usuario, [activo](TFormaFactura& f) {
      EXPECT_EQ(f.Reportes1->menuAction()->isEnabled(), activo);
      QStringList visibles;
      for (QAction* a : f.Reportes1->actions())
        if (a->isVisible()) visibles << a->text();
      // With or without the right, 24 items are visible and the second is the Concentrar title.
      EXPECT_EQ(visibles.size(), 24);
      EXPECT_EQ(visibles.value(1), "Facturas,Importe,Iva");
    });
  }
}

TEST_F(ReportesFactura, CorteDeCajaYRetirosCorreLaVistaDelProgramaSobreHoy) {
  // A totalled view of the remissions' totals; the day's range is the
  // command's.
  EscribeLineas("C:\\VRL\\report\\CorteCajaVRL", {"A.CLDOC_F,A.IMTOD_F", "\\Remision.dbf\" as A ", "Documento,Total ",
                                                  "C,C ", "0,0,", "CLDOC_F,", "N,totalizar,", "N,N,", "", "Corte"});
  // The runner closes the range on FEVEN_F: the day's documents carry it.
  {
    // Stamps every remission with FEVEN_F for the day, the field the range closes on.
    db::Tabla remisiones;
    remisiones.SetCarpeta(kDatos);
    remisiones.SetNombreTabla("Remision.dbf");
    remisiones.Open();
    for (remisiones.First(); !remisiones.Eof(); remisiones.Next()) {
      remisiones.Edit();
      remisiones.FieldByName("FEVEN_F").SetAsString("05/03/2010");
      remisiones.Post();
    }
  }
  // Remission 9 is dated the day before, so the day's range must leave it out.
  AgregaRemision(9, {{"CLCLI_F", "1"}, {"IMTOD_F", "9"}, {"FEDOC_F", "04/03/2010"}, {"FEVEN_F", "04/03/2010"}});
  Abre("0", [&](TFormaFactura& f) {
    QAction* item = f.MainMenu1->findChild<QAction*>("CortedeCajayRetiros1");
    ASSERT_TRUE(item);
    // The item is hidden but still runs when triggered.
    EXPECT_FALSE(item->isVisible());
    bool consulta = false;
    ui::PuertaModal::Espera("TFormaConsulta", [&consulta](QDialog& d) {
      consulta = true;
      d.close();
    });
    QStringList documentos;
    ui::PuertaModal::Espera("TFormaNuevoReporte", [&documentos](QDialog&) {
      // When the new-report dialog shows, the graphs form's work table holds the rows the view
      // produced.
      db::Dataset& trabajo = *FormaGraficas()->TablaAuxiliar;
      for (trabajo.First(); !trabajo.Eof(); trabajo.Next()) documentos << trabajo.Fields(0).AsString();
    });
    item->trigger();
    EXPECT_TRUE(consulta);
    EXPECT_EQ(documentos.mid(0, 5), QStringList({"1", "2", "3", "4", "5"}))
        << documentos.join(u'|').toStdString() << ui::PuertaModal::Mensajes().join("|").toStdString();
    EXPECT_FALSE(documentos.contains("9"));
  });
}
