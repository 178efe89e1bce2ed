// Report scripts as report commands run them: the statement each block
// runs, the lines it lays out, its totals, and the caller's table after.

#include "reports/guion_prueba.h"

#include "reports/FilasGuion.h"
#include "reports/GuionReporte.h"
#include "shell/LugarTablas.h"
#include "tablas/TablasVorlan.h"
#include "reports/Progreso.h"

#include <QCoreApplication>
#include <QLabel>
#include <QEvent>
#include <QProgressBar>

namespace {

QString B(int n) { return QString(n, u' '); }

const QString kTitulo = QStringLiteral("*Reporte de Saldos de Proveedores");
const QString kEncabezado = QStringLiteral("PROVEEDOR   NOMBRE         CARGOS       ABONOS       SALDO       ");
const QString kTabla = QStringLiteral("\"C:\\DATOS\\proveedo.dbf\"");
const QString kSelect = QStringLiteral(" Select CLAVE_P,NOMBR_P,CARGO_P,ABONO_P,SALDO_P from ") + kTabla;
// The table as a script names it.
const GuionReporte kTablaGuion = "\"C:\\DATOS\\proveedo.dbf\"";
const QString kRenglon1 = QStringLiteral("      1     ACME                 500.00       200.00       300.00 ");
const QString kRenglon3 = QStringLiteral("      3     GAMA                 150.50         0.00       150.50 ");
const QString kSubrayado = B(27) + QStringLiteral("____________ ____________ ____________ ");
const QString kTotal = B(27) + QStringLiteral("      650.50       200.00       450.50 ");

class GuionTest : public GuionPrueba {};

}  // namespace

TEST_F(GuionTest, SaldosDeProveedoresEnUnRangoDeClaves) {
  db::Tabla& proveedores = TresProveedores();
  PedidoGuion p;
  p.busca = "002";
  p.llena = [](TFormaFormatos& f) {
    // The dialog proposes the table's first and last keys.
    EXPECT_EQ(f.De->text(), "001");
    EXPECT_EQ(f.Hasta->text(), "003");
    f.Hasta->setText("350");
  };
  const CorridaGuion c = Ejecuta(proveedores, GuionSaldos(), p);
  ASSERT_TRUE(c.mostrada);
  EXPECT_EQ(c.caption, "Reporte de Saldos de Proveedores");
  EXPECT_EQ(c.sql, kSelect + "  where (SALDO_P>0.01)   and (CLAVE_P>='001' and CLAVE_P<='350')  order by CLAVE_P");
  EXPECT_EQ(c.paginas, (QStringList{kTitulo, kEncabezado, "", "", kRenglon1, kRenglon3, kSubrayado, kTotal, "", "", "."}));
  // The caller's table is open again on the key asked for.
  ASSERT_TRUE(proveedores.Active());
  EXPECT_EQ(proveedores.FieldByName("CLAVE_P").AsString(), "002");
  EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
}

// A data folder whose name holds the runner's own characters ("«" removed
// from statements, "¿" and "Ç" filled, "?" removed, "#" standing for the
// data folder) is read as it is named: a script's table, named by its path
// or by "#", is the folder's own, never that of the folder the name would
// turn into (C:\DATOS, whose suppliers are the three of the example).
TEST_F(GuionTest, LaCarpetaDeDatosSeLeeComoSeLlama) {
  TresProveedores();
  for (const QString& carpeta : {QStringLiteral("C:\\DATOS\u00AB"), QStringLiteral("C:\\DATOS\u00BF\u00C7\u00AB?#@'")}) {
    SCOPED_TRACE(carpeta.toStdString());
    QStringList config(90);
    config[7] = carpeta;
    EscribeLineas(kPrograma + QStringLiteral("\\Gener1.cnf"), config);
    const db::DefTabla& def = CatalogoVorlan().Tabla(db::CarpetaTabla::Datos, "PROVEEDO.DBF");
    fs::CreaCarpeta(carpeta);
    db::Tabla::Crea(carpeta, QStringLiteral("proveedo.dbf"), def.campos, def.tags);
    db::Tabla propia;
    propia.SetCarpeta(carpeta);
    propia.SetNombreTabla(QStringLiteral("proveedo.dbf"));
    propia.Open();
    propia.Append();
    propia.FieldByName("CLAVE_P").SetAsString("009");
    propia.FieldByName("NOMBR_P").SetAsString("PROPIO");
    propia.FieldByName("SALDO_P").SetAsFloat(5);
    propia.Post();
    propia.SetIndexName("ICLAPRO");

    LugarReporte lugar;
    lugar.carpetas = CarpetasEmpresa();
    SeccionGuion seccion = SeccionDeLineas("$Saldos", "& Select CLAVE_P,NOMBR_P,SALDO_P from [DF]proveedo.dbf",
                                           "?(SALDO_P>0.01) \u00BF", "!CLAVE_P", nullptr, "%e           c              t",
                                           "#PROVEEDOR   NOMBRE         SALDO       ");
    const GuionReporte porRuta = GuionDeSecciones({seccion}, lugar);
    seccion.consulta = "& Select CLAVE_P,NOMBR_P,SALDO_P from \"#\\proveedo.dbf\"";
    const GuionReporte porMarca = GuionDeSecciones({seccion}, lugar);
    for (const GuionReporte& guion : {porRuta, porMarca}) {
      const CorridaGuion c = Ejecuta(propia, guion);
      ASSERT_TRUE(c.mostrada) << Mensajes().join(u'|').toStdString();
      EXPECT_TRUE(c.paginas.value(4).contains("PROPIO")) << c.paginas.join(u'\n').toStdString();
      EXPECT_FALSE(c.paginas.join(u'\n').contains("ACME")) << c.paginas.join(u'\n').toStdString();
    }
  }
  EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
}

// The dialog proposes the lowest and the highest key, whatever order the
// caller shows its table in, so the proposed range lists every row: by a
// tag of the key field, or without one (numbers ordered as numbers).
TEST_F(GuionTest, ElRangoPropuestoVaDeLaMenorALaMayorClave) {
  struct Caso {
    const char* que;
    std::function<db::Tabla&()> tabla;
    GuionReporte guion;
    QString clave;
    QString menor, mayor;
    QString orden;
    QStringList nombres;
  };
  const Caso casos[] = {
      {"proveedores por nombre",
       [&]() -> db::Tabla& {
         db::Tabla& t = Proveedores({{"045", "ACME", 1, 0, 1}, {"012", "ZETA", 1, 0, 1}, {"030", "BETA", 1, 0, 1}});
         t.SetIndexName("NOMBR_P");
         return t;
       },
       GuionSaldos(), "CLAVE_P", "012", "045", "NOMBR_P", {"ACME", "BETA", "ZETA"}},
      {"clave numerica sin tag",
       [&]() -> db::Tabla& {
         return Tabla("cuentas.dbf", {db::campo::N("CLAVE", 6), db::campo::C("NOMBRE", 10)},
                      {db::campo::Tag("NOMBRE")}, {{45, "A"}, {7, "Z"}, {30, "B"}});
       },
       "$Cuentas\r& Select CLAVE,NOMBRE from \"C:\\DATOS\\cuentas.dbf\"\r?(CLAVE>0) \u00BF\r!CLAVE\r"
       "%e            c          \r#CLAVE        NOMBRE     \r@\r",
       "CLAVE", "7", "45", "NOMBRE", {"A", "B", "Z"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    db::Tabla& tabla = c.tabla();
    PedidoGuion p;
    p.clave = c.clave;
    QString de, hasta;
    p.llena = [&](TFormaFormatos& f) {
      de = f.De->text();
      hasta = f.Hasta->text();
    };
    const CorridaGuion corrida = Ejecuta(tabla, c.guion, p);
    EXPECT_EQ(de, c.menor);
    EXPECT_EQ(hasta, c.mayor);
    ASSERT_TRUE(corrida.mostrada);
    EXPECT_TRUE(corrida.sql.contains(QStringLiteral("(%1>='%2' and %1<='%3')").arg(c.clave, c.menor, c.mayor)))
        << corrida.sql.toStdString();
    // Every row is listed.
    QStringList nombres;
    for (const QString& linea : corrida.paginas)
      for (const QString& n : c.nombres)
        if (linea.startsWith(u' ') && linea.contains(u' ' + n + u' ')) nombres << n;
    nombres.sort();
    EXPECT_EQ(nombres, c.nombres) << corrida.paginas.join(u'|').toStdString();
    // The caller's table keeps its order.
    EXPECT_EQ(tabla.IndexName(), c.orden);
  }
  EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
}

TEST_F(GuionTest, CasosDelLenguaje) {
  EscribeCampos({{"proveedo.dbf", "CLAVE_P", "Clave", "ftString"},
                 {"proveedo.dbf", "NOMBR_P", "Nombre", "ftString"},
                 {"proveedo.dbf", "SALDO_P", "Saldo", "ftFloat"}});
  const GuionReporte otraVista = "$Otra Vista\r%c c\r#CLAVE     NOMBRE \r@\r";
  const PedidoGuion normal;
  PedidoGuion porNombre;
  porNombre.llena = [](TFormaFormatos& f) { f.Orden->setCurrentIndex(f.Orden->findText("Nombre")); };
  PedidoGuion sinNada;
  sinNada.clave.clear();
  PedidoGuion alReves;
  alReves.sentido = u'd';

  struct Caso {
    const char* nombre;
    GuionReporte guion;
    PedidoGuion pedido;
    std::optional<QString> sql;
    std::optional<QStringList> paginas;
    bool error = false;
  };
  const Caso casos[] = {
      {"sin orden", GuionSaldos("?(SALDO_P>0.01) \u00BF", "!X"), normal,
       kSelect + "  where (SALDO_P>0.01)   and (CLAVE_P>='001' and CLAVE_P<='003')", std::nullopt},
      {"orden del dialogo", GuionSaldos(), porNombre,
       " Select CLAVE_P,NOMBR_P,CARGO_P,ABONO_P,SALDO_P ,NOMBR_P from " + kTabla +
           "  where (SALDO_P>0.01)   and (CLAVE_P>='001' and CLAVE_P<='003')  order by NOMBR_P",
       // The order field's column reaches the end of the heading; the
       // column before it is narrower by the "*".
       QStringList{kTitulo, kEncabezado + "*NOMBR_P", "", "",
                   "      1     ACME                 500.00       200.00       300.0 ACME     ",
                   "      3     GAMA                 150.50         0.00       150.5 GAMA     ",
                   B(27) + "____________ ____________ ___________ " + B(9),
                   B(27) + "      650.50       200.00       450.5 " + B(9), "", "", "."}},
      {"alias del ultimo", GuionSaldos("?(SALDO_P>0.01) \u00BF ") + GuionSaldos(), normal,
       kSelect + "  where (SALDO_P>0.01)   and (CLAVE_P>='001' and CLAVE_P<='003')  order by CLAVE_P",
       QStringList{kTitulo, kEncabezado, "", "", kRenglon1, kRenglon3, kSubrayado, kTotal, "", "", ".",
                   kTitulo, kEncabezado, "", "", kRenglon1, kRenglon3, kSubrayado, kTotal, "", "", "."}},
      {"nada que aplicar", GuionSaldos(), sinNada, kSelect + "  where (SALDO_P>0.01)    order by CLAVE_P",
       std::nullopt},
      // Its own title, heading and kinds; the kinds of block 1 beyond them
      // still total.
      {"bloque sin consulta", GuionSaldos() + otraVista, normal, std::nullopt,
       QStringList{kTitulo, kEncabezado, "", "", kRenglon1, kRenglon3, kSubrayado, kTotal, "", "", ".",
                   "*Reporte de Otra Vista", "CLAVE     NOMBRE ", "", "", "001       ACME    ", "003       GAMA    ",
                   B(18) + "____________ ____________ ____________ ",
                   B(18) + "      650.50       200.00       450.50 ", "", "", "."}},
      {"primero sin consulta", otraVista + GuionSaldos(), normal, std::nullopt, std::nullopt, true},
      {"renglon de calculo", "<14-24\r@\r" + GuionSaldos(), normal, std::nullopt,
       QStringList{kTitulo, kEncabezado, "", "", kRenglon1, kRenglon3, kSubrayado, kTotal, "", "", "."}},
      {"sin renglones", GuionSaldos("?(SALDO_P>99999) \u00BF"), normal, std::nullopt,
       QStringList{kTitulo, kEncabezado, "", "", kSubrayado, B(27) + "        0.00         0.00         0.00 ", "",
                   "", "."}},
      {"corte sin sumas",
       "$Saldos de Proveedores\r& Select CLAVE_P,NOMBR_P,CARGO_P,ABONO_P,SALDO_P from " + kTablaGuion +
           "\r?(SALDO_P>0.01) \u00BF\r!CLAVE_P\r>CLAVE_P\r%e           c              c            c            c\r"
           "#PROVEEDOR   NOMBRE         CARGOS       ABONOS       SALDO       \r@\r",
       normal, std::nullopt,
       QStringList{kTitulo, kEncabezado, "", "", "      1     ACME           500          200          300          ",
                   "      3     GAMA           150.5        0            150.5        ", B(66), B(66), "", B(66), B(66),
                   "", "", "."}},
      {"tipos T p e",
       "& Select NOMBR_P,SALDO_P,ABONO_P from " + kTablaGuion +
           "\r?(SALDO_P>0.01) \u00BF\r!CLAVE_P\r%p,1,3  T  e\r#NOMBRE  SALDO        ABONO   \r@\r",
       normal, std::nullopt,
       QStringList{"", "ACM           300.00     200  ", "GAM           150.50          ", B(30), B(30), "", "",
                   "."}},
      {"al reves", GuionSaldos(), alReves, std::nullopt, QStringList{kTitulo, kEncabezado, "", "", kRenglon3, kRenglon1}},
      {"error de SQL", GuionSaldos().Reemplaza("NOMBR_P", "NOHAY_P"), normal, std::nullopt, std::nullopt, true},
      // A script's text holding the mark that opens a value (a folder's
      // name could) runs nothing.
      {"marca de valor suelta", GuionSaldos("?(SALDO_P>0.01) \uFDD0\u00BF"), normal, std::nullopt, std::nullopt, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    db::Tabla& proveedores = TresProveedores();
    PedidoGuion pedido = caso.pedido;
    pedido.busca = "003";
    const CorridaGuion c = Ejecuta(proveedores, caso.guion, pedido);
    EXPECT_EQ(c.mostrada, !caso.error);
    EXPECT_EQ(Mensajes(), caso.error ? QStringList{"Error al ejecutar el reporte..."} : QStringList{});
    if (caso.sql) {
      EXPECT_EQ(c.sql, *caso.sql);
    }
    if (caso.paginas) {
      EXPECT_EQ(c.paginas, *caso.paginas);
    }
    // Whatever happened, the table is open again on the key.
    ASSERT_TRUE(proveedores.Active());
    EXPECT_EQ(proveedores.FieldByName("CLAVE_P").AsString(), "003");
    ui::PuertaModal::LimpiaMensajes();
  }
}

TEST_F(GuionTest, RangoDeFechasDeLasCuentas) {
  db::Tabla& cuentas =
      Tabla("cuentas.dbf", {{"NUFAC_CC", 'C', 10, 0}, {"FEAPL_CC", 'D', 8, 0}, {"IMCUE_CC", 'N', 12, 2}}, {},
            {{"A1", QDate(2024, 2, 29), 10.0}, {"B2", QDate(2024, 3, 1), 20.0}, {"C3", QDate(2024, 3, 31), 30.5},
             {"D4", QDate(2024, 4, 1), 40.0}});
  PedidoGuion p;
  p.titulo = "&Cobros";
  p.clave.clear();
  p.llena = [](TFormaFormatos& f) {
    f.Inicial->setDate(QDate(2024, 3, 1));
    f.Final->setDate(QDate(2024, 3, 31));
  };
  const CorridaGuion c = Ejecuta(
      cuentas,
      "$Cobros\r& Select NUFAC_CC,IMCUE_CC from \"C:\\DATOS\\cuentas.dbf\"\r?(IMCUE_CC>0) \u00C7\r!NUFAC_CC\r"
      "%c       t           \r#FACTURA  IMPORTE     \r@\r",
      p);
  ASSERT_TRUE(c.mostrada);
  EXPECT_EQ(c.caption, "Reporte de Cobros");
  EXPECT_EQ(c.sql, " Select NUFAC_CC,IMCUE_CC from \"C:\\DATOS\\cuentas.dbf\"  where (IMCUE_CC>0)   and  "
                   "FEAPL_CC>=\"3/1/2024\"and  FEAPL_CC<=\"3/31/2024\"  order by NUFAC_CC");
  EXPECT_EQ(c.paginas.mid(4, 2), (QStringList{"B2              20.00 ", "C3              30.50 "}));
  EXPECT_EQ(c.paginas[7], B(9) + "       50.50 ");
}

TEST_F(GuionTest, ElDialogoDecideSiCorre) {
  db::Tabla& proveedores = TresProveedores();
  // Cancelled: nothing runs, the table is open again on its key.
  PedidoGuion cancela;
  cancela.busca = "003";
  cancela.llena = nullptr;
  EXPECT_FALSE(Ejecuta(proveedores, GuionSaldos(), cancela).mostrada);
  EXPECT_EQ(proveedores.FieldByName("CLAVE_P").AsString(), "003");

  // The mask disables the controls it marks; the window has the caption.
  PedidoGuion mascara;
  mascara.titulo = "Saldos & Cargos";
  mascara.mascara = "NN N";
  mascara.llena = [](TFormaFormatos& f) {
    EXPECT_FALSE(f.Inicial->isEnabled());
    EXPECT_FALSE(f.Final->isEnabled());
    EXPECT_TRUE(f.De->isEnabled());
    EXPECT_FALSE(f.Hasta->isEnabled());
    EXPECT_EQ(f.windowTitle(), "Datos del Reporte");
  };
  EXPECT_EQ(Ejecuta(proveedores, GuionSaldos(), mascara).caption, "Reporte de Saldos  Cargos");

  // Without the dialog: today's dates, the whole key range.
  PedidoGuion directo;
  directo.dialogo = false;
  directo.fechaDesde = directo.fechaHasta = "FULCO_P";
  EXPECT_EQ(Ejecuta(proveedores, GuionSaldos(), directo).sql,
            kSelect + "  where (SALDO_P>0.01)  and FULCO_P >= '3/15/2024' and FULCO_P <= '3/15/2024'   and "
                      "(CLAVE_P>='001' and CLAVE_P<='003')  order by CLAVE_P");
  EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
}

TEST_F(GuionTest, ClavesConApostrofoYGuionesSinLimites) {
  db::Tabla& proveedores = Proveedores({{"N1", "NORTE", 1, 0, 1}, {"O'BRIEN", "O'BRIEN HNOS", 10, 0, 10}});
  PedidoGuion p;
  p.llena = [](TFormaFormatos& f) {
    f.De->setText("O'BRIEN");
    f.Hasta->setText("O'BRIEN");
  };
  const CorridaGuion c = Ejecuta(proveedores, GuionSaldos(), p);
  ASSERT_TRUE(c.mostrada) << Mensajes().join(u'|').toStdString();
  EXPECT_TRUE(c.sql.contains("(CLAVE_P>='O''BRIEN' and CLAVE_P<='O''BRIEN')"));
  EXPECT_EQ(c.paginas.size(), 4 + 1 + 5);
  EXPECT_TRUE(c.paginas[4].contains("O'BRIEN HNOS"));

  // Twelve blocks of sixty columns: every block laid out and totalled.
  GuionReporte columnas = "SALDO_P";
  GuionReporte tipos = "%t";
  GuionReporte titulos = "#C01         ";
  for (int i = 2; i <= 60; ++i) {
    columnas += ",SALDO_P*" + ValorGuion::Numero(i);
    tipos += "  t";
    titulos += ValorGuion::Leyenda(QStringLiteral("C%1         ").arg(i, 2, 10, QChar(u'0')));
  }
  GuionReporte guion = "";
  for (int b = 1; b <= 12; ++b) {
    guion += "$Bloque " + ValorGuion::Leyenda(QString::number(b)) + "\r& Select " + columnas + " from " + kTablaGuion +
             "\r?(SALDO_P>=" + ValorGuion::Numero(b > 6 ? 5 : 0) + ")\r!CLAVE_P\r" + tipos + "\r" + titulos + "\r@\r";
  }
  PedidoGuion todo;
  todo.dialogo = false;
  todo.clave.clear();
  const CorridaGuion grande = Ejecuta(proveedores, guion, todo);
  ASSERT_TRUE(grande.mostrada) << Mensajes().join(u'|').toStdString();
  ASSERT_EQ(grande.totales.size(), 12u);
  for (int b = 0; b < 12; ++b) {
    SCOPED_TRACE(b + 1);
    ASSERT_EQ(grande.totales[b].size(), 60u);
    EXPECT_EQ(grande.totales[b][0], b >= 6 ? Dinero(10) : Dinero(11));
    EXPECT_EQ(grande.totales[b][59], b >= 6 ? Dinero(600) : Dinero(660));
  }
  // The last total line reaches column 60.
  EXPECT_TRUE(grande.paginas[grande.paginas.size() - 4].endsWith("      600.00 "));
}

TEST_F(GuionTest, ProgresoDeUnaCorridaLarga) {
  // Records what the progress window shows while it is up.
  struct Testigo : QObject {
    QStringList mensajes;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Show && o->objectName() == "FormaProgreso")
        mensajes << static_cast<TFormaProgreso*>(o)->Mensaje->text();
      return false;
    }
  } testigo;
  qApp->installEventFilter(&testigo);
  UmbralProgresoGuion = 0;
  db::Tabla& proveedores = TresProveedores();
  const CorridaGuion c = Ejecuta(proveedores, GuionSaldos() + GuionSaldos(), {}, [](TFormaReporteSQL&) {
    // Gone before the report shows.
    EXPECT_TRUE(!FormaProgreso() || !FormaProgreso()->isVisible());
  });
  UmbralProgresoGuion = 1000;
  qApp->removeEventFilter(&testigo);
  EXPECT_TRUE(c.mostrada);
  ASSERT_FALSE(testigo.mensajes.isEmpty());
  EXPECT_EQ(testigo.mensajes[0], "Bloque 1: 0 de 0 renglones");
}

// A report of more lines than a page, still running when the threshold has
// passed, shows its first page and goes on while the window shows; its
// total is that of every row. A row that fails after the window has shown
// ends the run as a failure before it would: the message, and no window.
TEST_F(GuionTest, UnReporteLargoMuestraSuPrimeraPaginaMientrasSigue) {
  constexpr int kProveedores = 300;
  std::vector<Proveedor> filas;
  for (int i = 1; i <= kProveedores; ++i)
    filas.push_back({QStringLiteral("%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("%1").arg(i), 10, 0, 10.25});
  filas[250].nombre = QStringLiteral("sin numero");
  db::Tabla& proveedores = Proveedores(filas);
  UmbralProgresoGuion = 0;
  struct Vista {
    bool terminada = true;
    qsizetype escritas = 0;
    QStringList hoja;
    QString paginas;
    QString avance;
    QStringList todas;
    QString paginasAlFinal;
  };
  const auto corre = [&](const GuionReporte& tipoNombre) {
    Vista vista;
    ui::PuertaModal::Espera("TFormaReporteSQL", [&](QDialog& d) {
      auto& v = static_cast<TFormaReporteSQL&>(d);
      vista.terminada = v.CorridaTerminada();
      vista.escritas = v.PaginasGuion.Escritas();
      vista.hoja = Hoja(v);
      vista.paginas = v.PanelPaginas->text();
      vista.avance = v.AvanceGuion->isVisible() ? v.AvanceGuion->text() : QString();
      // The rest comes while the window shows (its slices run in the event
      // loop), until it ends or fails and closes the window.
      for (int i = 0; i < 100'000 && !v.CorridaTerminada(); ++i) QCoreApplication::processEvents();
      if (v.isVisible()) {
        vista.todas = v.PaginasGuion;
        vista.paginasAlFinal = v.PanelPaginas->text();
      }
    });
    const GuionReporte guion = GuionSaldos().Reemplaza("%e           c ", "%e           " + tipoNombre + " ");
    EjecutaReporteSQL("Saldos de Proveedores", "CLAVE_P", "", "", "", proveedores, guion, 0, "", false, u' ');
    return vista;
  };

  const Vista bien = corre("c");
  EXPECT_FALSE(bien.terminada);
  EXPECT_EQ(bien.escritas, TFormaReporteSQL::RenglonesPorPaginaGuion);
  ASSERT_GE(bien.hoja.size(), 5);
  EXPECT_EQ(bien.hoja[0], "Reporte de Saldos de Proveedores");
  EXPECT_EQ(bien.hoja[2], kEncabezado);
  EXPECT_TRUE(bien.hoja[5].startsWith("      1     1  ")) << bien.hoja[5].toStdString();
  EXPECT_EQ(bien.paginas, "Página 1 de  1");
  EXPECT_TRUE(bien.avance.startsWith("Bloque 1: ")) << bien.avance.toStdString();
  // Title, heading, two empty lines, a line per supplier, and the closing
  // underline, total, two empty lines and ".".
  ASSERT_EQ(bien.todas.size(), 4 + kProveedores + 5);
  EXPECT_EQ(bien.todas[4 + kProveedores + 1], B(27) + QStringLiteral("    3,000.00         0.00     3,075.00 "));
  EXPECT_EQ(bien.paginasAlFinal, "Página 1 de  7");
  EXPECT_TRUE(ui::PuertaModal::Mensajes().isEmpty()) << ui::PuertaModal::Mensajes().join(u'|').toStdString();

  // Supplier 251's name does not read as a number in an "s" column.
  const Vista mal = corre("s");
  UmbralProgresoGuion = 1000;
  EXPECT_FALSE(mal.terminada);
  EXPECT_TRUE(mal.todas.isEmpty()) << "the window closed";
  EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList{"Error al ejecutar el reporte..."});
}

// Every row shows its own values and the totals are those of every row,
// whether a column's values repeat (each cell then worked out once), never
// repeat, or are more than are kept at once (forgotten and worked out
// again): supplier keys and charges all distinct, names and payments
// repeating, balances 8,334 amounts three times each.
TEST_F(GuionTest, CadaRenglonMuestraSusValoresRepitanONo) {
  constexpr int kProveedores = 25'000;
  std::vector<Proveedor> filas;
  Dinero cargos;
  Dinero abonos;
  Dinero saldos;
  for (int i = 0; i < kProveedores; ++i) {
    filas.push_back({QStringLiteral("%1").arg(i + 1, 5, 10, QChar(u'0')), QStringLiteral("N%1").arg(i % 3), i * 0.25,
                     double(i % 7), (i / 3) * 0.5});
    cargos += Dinero::DeReal(filas.back().cargo);
    abonos += Dinero::DeReal(filas.back().abono);
    saldos += Dinero::DeReal(filas.back().saldo);
  }
  db::Tabla& proveedores = Proveedores(filas);
  const CorridaGuion c = Ejecuta(proveedores, GuionSaldos("?(SALDO_P>=0) \u00BF"));
  ASSERT_EQ(c.paginas.size(), 4 + kProveedores + 5);

  const std::vector<int> anchos = AnchosDeEncabezado(kEncabezado);
  const auto celda = [&](int j, const QString& valor, const QString& tipo) {
    return AjustaAnchoGuion(FormateaValorGuion(valor, tipo), anchos[static_cast<size_t>(j)]);
  };
  int distintos = 0;
  QString primero;
  for (int i = 0; i < kProveedores; ++i) {
    const Proveedor& p = filas[static_cast<size_t>(i)];
    const QString esperado = celda(0, p.clave, "e") + celda(1, p.nombre, "c") +
                             celda(2, QString::number(p.cargo, 'f', 2), "t") +
                             celda(3, QString::number(p.abono, 'f', 2), "t") +
                             celda(4, QString::number(p.saldo, 'f', 2), "t");
    if (c.paginas[4 + i] == esperado) continue;
    if (distintos++ == 0) primero = c.paginas[4 + i] + QStringLiteral(" | ") + esperado;
  }
  EXPECT_EQ(distintos, 0) << primero.toStdString();
  ASSERT_EQ(c.totales.size(), 1u);
  ASSERT_GE(c.totales[0].size(), 5u);
  EXPECT_EQ(c.totales[0][2], cargos);
  EXPECT_EQ(c.totales[0][3], abonos);
  EXPECT_EQ(c.totales[0][4], saldos);
}

TEST(GuionTexto, ValoresPorTipo) {
  struct Caso {
    const char* valor;
    const char* tipo;
    const char* texto;
  };
  const Caso casos[] = {
      {"123", "e", "    123"},          {"0", "e", "       "},           {"abc", "e", ""},
      {"12.7", "E", "     13"},          {"1234.5", "f", "    1,234.50"},  {"x", "f", "        0.00"},
      {"", "t", "        0.00"},        {"-1234.5", "t", "   -1,234.50"}, {"x", "m", "           0"},
      {"1234.5", "$", "   $1,234.50"},   {"ACME", "p,1,3", "ACM"},        {"ACME", "p,2,9", "CME"},
      {"ACME", "p,x,3", ""},             {"", "p,1,3", ""},               {"45000.5", "h", "15/03/2023 12:00:00"},
      {"45000", "h", "15/03/2023"},      {"", "h", ""},                   {"texto", "c", "texto"},
      {"texto", ",c", "texto"},          {"texto", "", "texto"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.valor) + " / " + c.tipo);
    EXPECT_EQ(FormateaValorGuion(c.valor, c.tipo), c.texto);
  }
  for (const char* tipo : {"s", "$", "h"}) EXPECT_THROW(FormateaValorGuion("abc", tipo), plat::Error) << tipo;

  EXPECT_EQ(AjustaAnchoGuion("AB", 4), "AB  ");
  EXPECT_EQ(AjustaAnchoGuion("ABCD", 4), "ABC ");
  EXPECT_EQ(AlineaDerechaGuion("AB", 4), "  AB");
  EXPECT_EQ(AlineaDerechaGuion("ABCD", 4), "ABC ");
  EXPECT_EQ(InsertaCampoOrden("Select A from \"X\" union Select A from \"Y\"  order by B", "from", "B"),
            "Select A ,B from \"X\" union Select A ,B from \"Y\"  order by B");
  EXPECT_EQ(InsertaCampoOrden("Select A from T", "from", "B"), "Select A from T");
  EXPECT_EQ(AnchosDeEncabezado("UNO   DOS  TRES"), (std::vector<int>{6, 5, 5}));
  EXPECT_EQ(TitulosDeEncabezado("UNO   DOS%  *TRES"), (QStringList{"UNO", "DOS", "", "TRES"}));
  EXPECT_EQ(TextoRealGuion(0.1), "0.1");
  EXPECT_EQ(TextoRealGuion(1234.5678), "1234.5678");
}
