// The "Globales" summaries, the export of lines, the held sale and the
// unbilled sales of the sale screen, driven from its menus over a small
// week of remissions (8 to 12 March 2010) beside the reports' day.

#include "foundation/adminis.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Aplicacion.h"
#include "pos/Caja.h"
#include "reportes_prueba.h"
#include "salesdocs/GlobalesVenta.h"
#include "support/LanzadorGrabador.h"

#include <QDateEdit>
#include <QLineEdit>

namespace {

using Pantalla = TFormaCapturaRapida;

const QString kDeta = "C:\\VRL\\deta.DBF";

// One row of the work table deta.DBF as LeeDeta reads it, with text columns as strings and numeric
// columns as doubles; which money figure sits in precio and costo depends on the report that
// filled the table, as the tests below show.
struct FilaDeta {
  QString clave, producto, linea, prove, prove2, docu;
  double cantidad, precio, costo, porcTot, porcUtil, empaque, cajas, piezas;
};

// The rows of the work table, in physical order.
std::vector<FilaDeta> LeeDeta() {
  db::Tabla t;
  t.SetCarpeta("c:\\VRL\\");
  t.SetNombreTabla("deta.DBF");
  t.Open();
  std::vector<FilaDeta> filas;
  // An empty table gives an empty vector, which the tests use to tell that nothing was listed.
  for (t.First(); !t.Eof(); t.Next()) {
    const auto s = [&t](const char* c) { return t.FieldByName(c).AsString(); };
    // Numeric columns are read with AsFloat, so quantities such as 1.5 survive and sums are
    // compared with EXPECT_DOUBLE_EQ or EXPECT_NEAR.
    const auto n = [&t](const char* c) { return t.FieldByName(c).AsFloat(); };
    filas.push_back({s("CLAVE"), s("PRODUCTO"), s("LINEA"), s("PROVE"), s("PROVE2"), s("DOCU"), n("CANTIDAD"),
                     n("PRECIO"), n("COSTO"), n("PORC_TOT"), n("PORC_UTIL"), n("EMPAQUE"), n("CAJAS"), n("PIEZAS")});
  }
  return filas;
}

// Returns the first row whose key, or whose line when porLinea is set, equals the text given, or
// nullptr when none does; the pointer points into the vector and is valid only while that vector
// lives.
const FilaDeta* Fila(const std::vector<FilaDeta>& filas, const QString& clave, bool porLinea = false) {
  for (const FilaDeta& f : filas)
    if ((porLinea ? f.linea : f.clave) == clave) return &f;
  return nullptr;
}

class Globales : public ReportesPrueba {
 protected:
  // P1 has a line, a package of 12 and two providers; P2 has a package of 0 and no line; P3 shares
  // P1's line and has no package. Remissions 10 to 13 fall Monday to Thursday, so Friday has no
  // sales.
  void SetUp() override {
    ReportesPrueba::SetUp();
    AgregaFila("INVENTAR.DBF", {{"CLPRO_I", "P1"}, {"DSCPR_I", "ACEITE"}, {"LIPRO_I", "ABARROTE"},
                                {"UEMPA_I", "12"}, {"CLPR1_I", "PR1"}, {"CLPR2_I", "PR2"}, {"PIVA1_I", "16"},
                                {"UMEDI_I", "LT"}});
    AgregaFila("INVENTAR.DBF", {{"CLPRO_I", "P2"}, {"DSCPR_I", "SAL"}, {"UEMPA_I", "0"}});
    AgregaFila("INVENTAR.DBF", {{"CLPRO_I", "P3"}, {"DSCPR_I", "AZUCAR"}, {"LIPRO_I", "ABARROTE"}});
    AgregaRemision(10, {{"CLCLI_F", "1"}, {"FEDOC_F", "08/03/2010"}});
    AgregaRemision(11, {{"CLCLI_F", "1"}, {"FEDOC_F", "09/03/2010"}});
    // Remission 12 carries an invoice mark in REMIS_F, and remission 13 has status C; the tests
    // count 12 among the sales and leave 13 out.
    AgregaRemision(12, {{"CLCLI_F", "1"}, {"FEDOC_F", "10/03/2010"}, {"REMIS_F", "F7"}});
    AgregaRemision(13, {{"CLCLI_F", "1"}, {"FEDOC_F", "11/03/2010"}, {"STATU_F", "C"}});
    // P1: 20 at 10 cost 6 and 5 at 10 cost 6 (25 units, 12 a package);
    // P2: 3 at 10 with no cost; P3: 4 at 5 sold at cost.
    Linea(10, "P1", "ACEITE", 20, 10, 6, "08/03/2010");
    Linea(10, "P2", "SAL", 3, 10, 0, "08/03/2010");
    Linea(11, "P1", "ACEITE", 5, 10, 6, "09/03/2010");
    Linea(11, "P3", "AZUCAR", 4, 5, 5, "09/03/2010");
    Linea(12, "P2", "SAL", 1, 10, 0, "10/03/2010");
    Linea(13, "P1", "ACEITE", 50, 10, 6, "11/03/2010");
  }

  // Adds one detail line to a remission; the unit price and the discounted price are the same, and
  // the amount is quantity times price, e.g. 20 at 10 gives 200.
  static void Linea(int documento, const char* clave, const char* descripcion, double cantidad, double precio,
                    double costo, const char* fecha) {
    AgregaFila("RemisioD.dbf", {{"CLDOC_FD", QString::number(documento)},
                                {"CLPRO_FD", clave},
                                {"DEPRO_FD", descripcion},
                                {"CANTI_FD", QString::number(cantidad)},
                                {"PUNPR_FD", QString::number(precio)},
                                {"PREDE_FD", QString::number(precio)},
                                {"COPRO_FD", QString::number(costo)},
                                {"IMPOR_FD", QString::number(cantidad * precio)},
                                {"FEDOC_FD", fecha}});
  }

  // The period of the parameters dialog.
  static std::function<void(TFormaFormatos&)> Periodo(QDate desde, QDate hasta) {
    // The dates are captured by value, so the callback stays valid after Periodo returns and can
    // run when the dialog opens later.
    return [desde, hasta](TFormaFormatos& f) {
      f.Inicial->setDate(desde);
      f.Final->setDate(hasta);
    };
  }
  static inline const QDate kLunes{2010, 3, 8};
  static inline const QDate kViernes{2010, 3, 12};
};

}  // namespace

// P1 is 20 + 5 = 25 units and 200 + 50 = 250 sold; its costo is 250 - 25 * 6 = 100, the profit,
// and remission 13's 50 units are left out.
TEST_F(Globales, GlobalDeUtilidadSumaCadaProductoYSusPorcentajes) {
  Abre("0", [&](Pantalla& p) {
    const CorridaReporte c = Ejecuta(p, "GlobaldeUtilidad1", Periodo(kLunes, kViernes));
    EXPECT_TRUE(c.mostrada);
    EXPECT_EQ(c.caption, "Reporte de Global de Utilidad");
    EXPECT_TRUE(ui::PuertaModal::Mensajes().isEmpty()) << ui::PuertaModal::Mensajes().join("|").toStdString();
  });
  const std::vector<FilaDeta> filas = LeeDeta();
  // Remission 12 is invoiced but not cancelled: it counts; 13 is cancelled.
  ASSERT_EQ(filas.size(), 3u);
  const FilaDeta* p1 = Fila(filas, "P1");
  ASSERT_TRUE(p1);
  EXPECT_DOUBLE_EQ(p1->cantidad, 25);
  EXPECT_DOUBLE_EQ(p1->precio, 250);
  EXPECT_DOUBLE_EQ(p1->costo, 100);
  EXPECT_EQ(p1->docu, "11");  // the later line's document
  EXPECT_EQ(p1->linea, "ABARROTE");
  EXPECT_EQ(p1->prove, "PR1");
  EXPECT_EQ(p1->prove2, "PR2");
  EXPECT_DOUBLE_EQ(p1->empaque, 12);
  // Sales 250 + 40 + 20 = 310, profit 100 + 40 + 0 = 140.
  double total = 0;
  for (const FilaDeta& f : filas) total += f.porcTot;
  EXPECT_NEAR(total, 100, 0.005);
  // porcTot is the product's share of sales, 250 / 310 * 100 = 80.645, and porcUtil its share of
  // profit, 100 / 140 * 100 = 71.429.
  EXPECT_NEAR(p1->porcTot, 80.645, 0.001);
  EXPECT_NEAR(p1->porcUtil, 71.429, 0.001);
  EXPECT_NEAR(Fila(filas, "P3")->porcUtil, 0, 1e-9);
}

// April 1 to 2 holds no remission, yet the report is still shown over an empty table.
TEST_F(Globales, PeriodoSinVentasYDialogoCancelado) {
  Abre("0", [&](Pantalla& p) {
    const CorridaReporte c = Ejecuta(p, "GlobaldeVenta1", Periodo(QDate(2010, 4, 1), QDate(2010, 4, 2)));
    EXPECT_TRUE(c.mostrada);
  });
  EXPECT_TRUE(LeeDeta().empty());

  // A filled work table from a run, then a dialog not accepted: nothing runs
  // and the table is the empty copy.
  Abre("0", [&](Pantalla& p) { Ejecuta(p, "GlobaldeUtilidad1", Periodo(kLunes, kViernes)); });
  ASSERT_FALSE(LeeDeta().empty());
  Abre("0", [&](Pantalla& p) {
    bool reporte = false;
    // BitBtn2 leaves the period dialog without accepting it, so the report dialog is never
    // reached.
    ui::PuertaModal::Espera("TFormaFormatos", [](QDialog& d) { prueba::Pulsa(d, "BitBtn2"); });
    ui::PuertaModal::Espera("TFormaReporteSQL", [&reporte](QDialog&) { reporte = true; });
    p.MainMenu1->findChild<QAction*>("GlobaldeUtilidad1")->trigger();
    EXPECT_FALSE(reporte);
    // The report handler was never used, so the waits are cleared to keep it from leaking into the
    // next screen.
    ui::PuertaModal::Reinicia();
  });
  EXPECT_TRUE(LeeDeta().empty());
}

TEST_F(Globales, VentasPorLineaConUtilidadCajasPiezasYMargen) {
  Abre("0", [&](Pantalla& p) {
    EXPECT_TRUE(Ejecuta(p, "GlobaldeVentasporLineaconUtilidad1", Periodo(kLunes, kViernes)).mostrada);
  });
  const std::vector<FilaDeta> filas = LeeDeta();
  const FilaDeta* p1 = Fila(filas, "P1");
  ASSERT_TRUE(p1);
  // Here costo is 25 * 6 = 150, and porcUtil is the profit over that cost, (250 - 150) / 150 * 100
  // = 66.667.
  EXPECT_DOUBLE_EQ(p1->costo, 150);  // the cost of sales
  // 25 units in packages of 12 are 2 boxes and 1 loose piece.
  EXPECT_DOUBLE_EQ(p1->cajas, 2);
  EXPECT_DOUBLE_EQ(p1->piezas, 1);
  EXPECT_NEAR(p1->porcUtil, 66.667, 0.001);
  EXPECT_NEAR(Fila(filas, "P3")->porcUtil, 0, 1e-9);    // sold at cost
  EXPECT_NEAR(Fila(filas, "P2")->porcUtil, 100, 1e-9);  // no cost
  // P2 sold 3 + 1 = 4 with a package of 0, so its boxes are the plain quantity.
  EXPECT_DOUBLE_EQ(Fila(filas, "P2")->cajas, 4);       // no package: the quantity
}

// The P1 line of remission 11 is deleted before the screen opens, so 9 March keeps only P3, 4 at 5
// with cost 5.
TEST_F(Globales, PeriodoVendidoAlCostoDaCeroYMuestraElReporte) {
  // 9 March with its P1 line gone: P3 alone, sold at cost.
  {
    db::Tabla d;
    d.SetCarpeta(kDatos);
    d.SetNombreTabla("RemisioD.dbf");
    d.Open();
    // The scan stops after the first match, since only one line is deleted and the row position
    // moves after Delete.
    for (d.First(); !d.Eof(); d.Next())
      if (d.FieldByName("CLPRO_FD").AsString() == "P1" && d.FieldByName("CLDOC_FD").AsInteger() == 11) {
        d.Delete();
        break;
      }
  }
  Abre("0", [&](Pantalla& p) {
    // One day, 9 March, is both start and end of the period.
    const CorridaReporte c = Ejecuta(p, "GlobaldeUtilidad1", Periodo(kLunes.addDays(1), kLunes.addDays(1)));
    EXPECT_TRUE(c.mostrada);
    // Total profit is zero here, yet the run raises no message.
    EXPECT_TRUE(ui::PuertaModal::Mensajes().isEmpty());
  });
  const std::vector<FilaDeta> filas = LeeDeta();
  ASSERT_EQ(filas.size(), 1u);
  // Zero profit over the whole period gives a porcUtil of 0, and the single row holds all of the
  // sales, 100.
  EXPECT_NEAR(filas[0].porcUtil, 0, 1e-9);
  EXPECT_NEAR(filas[0].porcTot, 100, 1e-9);
}

TEST_F(Globales, GlobalPorLineaSumaSinLineaBajoNA) {
  Abre("0", [&](Pantalla& p) { EXPECT_TRUE(Ejecuta(p, "globalporLinea1", Periodo(kLunes, kViernes)).mostrada); });
  const std::vector<FilaDeta> filas = LeeDeta();
  // Only two groups come out: ABARROTE and the products with no line.
  ASSERT_EQ(filas.size(), 2u);
  // The label for products with no line starts with a space.
  const FilaDeta* na = Fila(filas, " N.A.", true);
  ASSERT_TRUE(na);
  // Only P2 lacks a line: 3 + 1 = 4 units and 40 sold, with no product key kept in the grouped
  // row.
  EXPECT_DOUBLE_EQ(na->cantidad, 4);
  EXPECT_DOUBLE_EQ(na->precio, 40);
  EXPECT_TRUE(na->clave.isEmpty());
  const FilaDeta* abarrotes = Fila(filas, "ABARROTE", true);
  ASSERT_TRUE(abarrotes);
  // P1 and P3 share the line: 25 + 4 = 29 units and 250 + 20 = 270 sold.
  EXPECT_DOUBLE_EQ(abarrotes->cantidad, 29);
  EXPECT_DOUBLE_EQ(abarrotes->precio, 270);
}

TEST_F(Globales, GuionesYArgumentosDelEjecutor) {
  const MiembroGlobal* m = MiembroGlobalDe("GlobaldeUtilidad1");
  ASSERT_TRUE(m);
  // The script's lines are separated by carriage returns, and each starts with its own sign; it
  // reads deta.DBF by its full quoted path.
  EXPECT_EQ(GuionGlobal(*m).Abierto(),
            "$Global de Utilidad\r"
            "& Select CANTIDAD,EMPAQUE,PROVE,PROVE2,PRODUCTO,PRECIO,COSTO,PORC_TOT,PORC_UTIL,DOCU,CLAVE from "
            "\"c:\\VRL\\deta.DBF\"\r"
            "? CLAVE=CLAVE\r"
            "!DOCU\r"
            "%t                  c         c         c           c                    t              t                t "
            "            t                c              \r"
            "#CANTIDAD           EMPAQUE   PROVE1    PROVE2      PRODUCTO             TOTAL_VENTA    TOTAL_UTIL       "
            "PORC_TOTAL    PORC_UTIL        DOCUMENTO      \r"
            "@\r");
  EXPECT_EQ(GuionGlobal(*MiembroGlobalDe("globalporLinea1")).Abierto(),
            "$Global por Línea\r"
            "& Select LINEA,CANTIDAD,EMPAQUE,PROVE,PROVE2,PRECIO,COSTO,PORC_TOT,PORC_UTIL,CLAVE from "
            "\"c:\\VRL\\deta.DBF\"\r"
            "!LINEA\r"
            "%c         t              t              c         c         c           t                t             t "
            "               \r"
            "#LINEA     TOTAL_VENTA    CANTIDAD       EMPAQUE   PROVE1    PROVE2      TOTAL_UTIL       PORC_TOTAL    "
            "PORC_UTIL        \r"
            "@\r");
  // section takes the second through fifth lines, which skips the title line and compares only the
  // query, key, grouping and order lines.
  EXPECT_EQ(GuionGlobal(*MiembroGlobalDe("GlobaldeVentasporLinea1")).Abierto().section('\r', 1, 4),
            "& Select CANTIDAD,(CANTIDAD/EMPAQUE) AS EMPAQUE,PRODUCTO,LINEA,PROVE,PROVE2,PRODUCTO,PRECIO,COSTO,"
            "PORC_TOT,PORC_UTIL,DOCU,CLAVE from \"c:\\VRL\\deta.DBF\"\r? CLAVE=CLAVE\r!LINEA\r>LINEA");
  // Every member asks for its period once; the runner shows no dialog of
  // its own and reads the work table with the range of its key.
  for (const MiembroGlobal& g : MiembrosGlobales()) {
    SCOPED_TRACE(g.clave);
    Abre("0", [&](Pantalla& p) {
      int dialogos = 0;
      // The period dialog is counted and accepted with BitBtn4 for every member; a second
      // appearance would push the count past one.
      ui::PuertaModal::Espera("TFormaFormatos", [&dialogos](QDialog& d) {
        ++dialogos;
        auto& f = static_cast<TFormaFormatos&>(d);
        f.Inicial->setDate(kLunes);
        f.Final->setDate(kViernes);
        prueba::Pulsa(d, "BitBtn4");
      });
      QString sql;
      ui::PuertaModal::Espera("TFormaReporteSQL",
                              [&sql](QDialog& d) { sql = static_cast<TFormaReporteSQL&>(d).Query1->SQL(); });
      p.MainMenu1->findChild<QAction*>(g.clave)->trigger();
      EXPECT_EQ(dialogos, 1);
      EXPECT_TRUE(sql.contains("deta.DBF", Qt::CaseInsensitive)) << sql.toStdString();
      EXPECT_FALSE(sql.contains("FEDOC", Qt::CaseInsensitive)) << sql.toStdString();
      EXPECT_TRUE(ui::PuertaModal::Mensajes().isEmpty()) << ui::PuertaModal::Mensajes().join("|").toStdString();
      // Waits and messages are cleared after each member so one member's leftovers cannot satisfy
      // the next.
      ui::PuertaModal::Reinicia();
    });
  }
}

namespace {

// The capture table emptied, then one row per (key, quantity).
void Captura(Pantalla& p, const QList<std::pair<QString, QString>>& filas) {
  // The capture table of the open screen is changed in place.
  db::Tabla& d = *p.TablaDeta;
  // Rows are deleted one by one from the first until none is left, so the loop also ends at once
  // on an empty table.
  while (!d.IsEmpty()) {
    d.First();
    d.Delete();
  }
  // Quantities are written as text, so a value such as 1.5 reaches the field the way a user would
  // type it.
  for (const auto& [clave, cantidad] : filas) {
    d.Append();
    d.FieldByName("CLAVE").SetAsString(clave);
    d.FieldByName("CANTIDAD").SetAsString(cantidad);
    d.Post();
  }
}

// Runs "Exportar Documento" answering the folder dialog.
void Exporta(Pantalla& p, const QString& carpeta, bool acepta, QString* mostrada = nullptr) {
  // The handler captures by value, including the pointer, and runs during trigger while the
  // caller's string is still alive.
  ui::PuertaModal::Espera("TFormaCaja", [=](QDialog& d) {
    auto& c = static_cast<TFormaCaja&>(d);
    // The folder the dialog shows is saved before it is overwritten, so a caller can see what the
    // previous export left in it.
    if (mostrada) *mostrada = c.Formato->text();
    EXPECT_FALSE(c.NoCaja->isVisible());
    c.Formato->setText(carpeta);
    // BitBtn1 accepts the folder and BitBtn2 leaves without accepting.
    prueba::Pulsa(d, acepta ? "BitBtn1" : "BitBtn2");
  });
  p.MainMenu1->findChild<QAction*>("ExportarDocumento1")->trigger();
}

}  // namespace

// Both target folders are made beforehand, so only the missing nested folder later fails.
TEST_F(Globales, ExportarDocumentoAgregaLasLineasCadaVez) {
  fs::CreaCarpeta("C:\\EXPORTA");
  fs::CreaCarpeta("C:\\VACIA");
  const QString cnf = "C:\\VRL\\Exporta.cnf";
  Abre("0", [&](Pantalla& p) {
    Captura(p, {{"P1", "2"}, {"P3", "1.5"}});
    const QString doc = p.EditCLDOC_F->text();
    // The same capture is exported twice into the same folder.
    Exporta(p, "C:\\EXPORTA", true);
    QString mostrada;
    // The second export's dialog starts with the folder that the first one stored.
    Exporta(p, "C:\\EXPORTA", true, &mostrada);
    EXPECT_EQ(mostrada, "C:\\EXPORTA");
    const QString linea1 = doc + ",P1,2,3";
    const QString linea2 = doc + ",P3,1.5,3";
    // Each export adds its lines at the end of Movimientos.mov, so the file holds both lines
    // twice, each ending in CR LF.
    EXPECT_EQ(fs::LeeBytes("C:\\EXPORTA\\Movimientos.mov"),
              (linea1 + "\r\n" + linea2 + "\r\n" + linea1 + "\r\n" + linea2 + "\r\n").toLatin1());
    EXPECT_EQ(fs::LeeLineas(cnf), QStringList{"C:\\EXPORTA"});

    // Cancelled: nothing written, the folder shown kept.
    Exporta(p, "C:\\OTRA", false);
    EXPECT_EQ(fs::LeeLineas(cnf), QStringList{"C:\\OTRA"});
    EXPECT_FALSE(fs::Existe("C:\\OTRA\\Movimientos.mov"));

    // An empty capture makes the file with no line.
    Captura(p, {});
    // An empty capture still creates the file, with no bytes in it.
    Exporta(p, "C:\\VACIA", true);
    ASSERT_TRUE(fs::ExisteArchivo("C:\\VACIA\\Movimientos.mov"));
    EXPECT_TRUE(fs::LeeBytes("C:\\VACIA\\Movimientos.mov").isEmpty());

    // A folder that cannot be written is told; Exporta.cnf stays.
    Captura(p, {{"P1", "1"}});
    // The nested folder does not exist, so writing fails with one message and Exporta.cnf keeps
    // the last folder that worked.
    Exporta(p, "C:\\NOEXISTE\\SUB", true);
    EXPECT_EQ(ui::PuertaModal::Mensajes().size(), 1);
    EXPECT_EQ(fs::LeeLineas(cnf), QStringList{"C:\\VACIA"});
    // The expected message is cleared so it does not count in later checks.
    ui::PuertaModal::LimpiaMensajes();
  });
}

TEST_F(Globales, VentaEnEsperaEscribeMultiDatYArrancaElSegundoPrograma) {
  // The variable maps the program name to the one actually started, which the launcher records
  // instead of running it.
  qputenv("VORLAN_PROGRAMAS", "Tolvrin.exe=vorlan-espera");
  prueba::LanzadorGrabador lanzador;
  Abre("0", [&](Pantalla& p) {
    QAction* item = p.MainMenu1->findChild<QAction*>("VentaenEspera1");
    ASSERT_TRUE(item && item->isEnabled());
    EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+X"));
    const QString doc = p.EditCLDOC_F->text();
    // Triggering writes Multi.dat and starts the second program while the document number stays
    // the same.
    item->trigger();
    EXPECT_EQ(fs::LeeBytes("C:\\VRL\\Multi.dat"), QByteArray("0\r\n\r\nDeta\r\n"));
    ASSERT_EQ(lanzador.iniciados.size(), 1);
    EXPECT_EQ(lanzador.iniciados[0].programa, "vorlan-espera");
    EXPECT_EQ(p.EditCLDOC_F->text(), doc);
    // A program that is not there is not reported.
    lanzador.faltantes << "vorlan-espera";
    item->trigger();
    EXPECT_TRUE(ui::PuertaModal::Mensajes().isEmpty());
  });
  // The variable is removed so later tests start the real program name.
  qunsetenv("VORLAN_PROGRAMAS");
}

namespace {

class SinFacturar : public Globales {
 protected:
  void SetUp() override {
    Globales::SetUp();
    // Every right is granted, and the copy for sin53 turns off only the reprint right; rights are
    // counted from one, hence the minus one.
    QString todos(kNumeroDerechos, u's');
    QString sin53 = todos;
    sin53[DerechoReimprimir - 1] = u'n';
    EscribeUsuarios({{"adm", todos}, {"caja", todos}, {"otra", todos}, {"bodega", todos}, {"sin53", sin53}});
  }

  // Runs the unbilled command with the week as period and the password.
  static CorridaReporte Corre(Pantalla& p, const char* comando, const QString& clave) {
    // The password handler is registered before Ejecuta triggers the command, since the password
    // dialog opens during that run.
    ui::PuertaModal::Espera("TFormaAdministrador", [clave](QDialog& d) {
      static_cast<TFormaAdministrador&>(d).Clave->setText(clave);
      prueba::Pulsa(d, "BitBtn1");
    });
    return Ejecuta(p, comando, Periodo(kLunes, kViernes));
  }

  // Counts the invoice headers, so a run that makes an invoice shows up as one more row.
  static int Facturas() {
    db::Tabla t;
    t.SetCarpeta(kDatos);
    t.SetNombreTabla("FacturaE.dbf");
    t.Open();
    return t.RecordCount();
  }
};

}  // namespace

TEST_F(SinFacturar, ListaSoloRemisionesSinFacturarYSinDerechoNoFactura) {
  Abre("0", [&](Pantalla& p) {
    // Without the reprint right the report is still shown, but the invoicing step is refused with
    // kSinAcceso.
    const CorridaReporte c = Corre(p, "ConcentradodeVentassinFacturar1", "sin53");
    EXPECT_TRUE(c.mostrada);
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList{kSinAcceso});
    ui::PuertaModal::LimpiaMensajes();
  });
  const std::vector<FilaDeta> filas = LeeDeta();
  QStringList documentos;
  for (const FilaDeta& f : filas) documentos << f.docu + ":" + f.clave;
  // In document order; remission 12 is invoiced, 13 cancelled.
  EXPECT_EQ(documentos, (QStringList{"10:P1", "10:P2", "11:P1", "11:P3"}));
  // The count stays at what the fixture had, so no invoice was made.
  EXPECT_EQ(Facturas(), 2);
  double total = 0;
  for (const FilaDeta& f : filas) total += f.porcTot;
  // The shares are over 200 + 30 + 50 + 20 = 300 and add up to 100.
  EXPECT_NEAR(total, 100, 0.005);
}

TEST_F(SinFacturar, ConElDerechoFacturaLasLineasYMarcaLasRemisiones) {
  Abre("0", [&](Pantalla& p) {
    ui::PuertaModal::LimpiaMensajes();
    EXPECT_TRUE(Corre(p, "ConcentradodeVentassinFacturar1", "adm").mostrada);
    // Three messages arrive in this order: the lines added, the invoice made and the remissions
    // updated.
    EXPECT_EQ(ui::PuertaModal::Mensajes(),
              (QStringList{"agrego detalle correcto", "creo factura  correcto", "actualiza facturad"}));
    ui::PuertaModal::LimpiaMensajes();
    // The new document the lines were put into is left.
    EXPECT_NE(p.EstadoCaptura->text(), "Capturando...");
  });
  // One invoice more than the two already there.
  ASSERT_EQ(Facturas(), 3);
  // The invoice's lines: each listed line at its unit price.
  {
    db::Tabla d;
    d.SetCarpeta(kDatos);
    d.SetNombreTabla("FacturaD.dbf");
    d.Open();
    QStringList lineas;
    // Only the lines of the new invoice, number 3, are taken.
    for (d.First(); !d.Eof(); d.Next())
      if (d.FieldByName("CLDOC_FD").AsString() == "3")
        lineas << d.FieldByName("CLPRO_FD").AsString() + " " + d.FieldByName("CANTI_FD").AsString() + " " +
                      d.FieldByName("PUNPR_FD").AsString() + " " + d.FieldByName("IMPOR_FD").AsString();
    // The lines are sorted because their order in the table is not checked.
    lineas.sort();
    // Each listed remission line becomes one invoice line at its unit price, and their amounts add
    // up to 300.
    EXPECT_EQ(lineas, (QStringList{"P1 20 10 200", "P1 5 10 50", "P2 3 10 30", "P3 4 5 20"}));
  }
  db::Tabla r;
  r.SetCarpeta(kDatos);
  r.SetNombreTabla("Remision.dbf");
  r.Open();
  // The index is set so FindKey looks remissions up by number.
  r.SetIndexName("INUMENC");
  ASSERT_TRUE(r.FindKey({10}));
  // Remissions 10 and 11 now carry the mark of invoice 3.
  EXPECT_EQ(r.FieldByName("REMIS_F").AsString(), "F3");
  ASSERT_TRUE(r.FindKey({11}));
  EXPECT_EQ(r.FieldByName("REMIS_F").AsString(), "F3");
  r.Close();
  // A second run lists none of them.
  Abre("0", [&](Pantalla& p) {
    // A run under the other command lists nothing, since both remissions are now marked as
    // invoiced.
    Corre(p, "VentasporFacturar1", "sin53");
    ui::PuertaModal::LimpiaMensajes();
  });
  EXPECT_TRUE(LeeDeta().empty());
}

TEST_F(Globales, TablaDeTrabajoOcupadaPorOtraCopiaNoCorreNada) {
  Abre("0", [&](Pantalla& p) { Ejecuta(p, "GlobaldeUtilidad1", Periodo(kLunes, kViernes)); });
  const std::size_t filas = LeeDeta().size();
  ASSERT_GT(filas, 0u);
  // Another copy of the program reads the work table all along.
  db::Tabla otra;
  otra.SetCarpeta("c:\\VRL\\");
  otra.SetNombreTabla("deta.DBF");
  // The table stays open in this test until after the screen's run, so the program cannot take it.
  otra.Open();
  Abre("0", [&](Pantalla& p) {
    bool dialogo = false;
    bool reporte = false;
    ui::PuertaModal::Espera("TFormaFormatos", [&dialogo](QDialog&) { dialogo = true; });
    ui::PuertaModal::Espera("TFormaReporteSQL", [&reporte](QDialog&) { reporte = true; });
    ui::PuertaModal::LimpiaMensajes();
    // With the table held elsewhere, the command stops before the period dialog and before any
    // report.
    p.MainMenu1->findChild<QAction*>("GlobaldeVenta1")->trigger();
    EXPECT_FALSE(dialogo);
    EXPECT_FALSE(reporte);
    const QStringList mensajes = ui::PuertaModal::Mensajes();
    ASSERT_EQ(mensajes.size(), 1);
    // The single message names the table and says that another user holds it.
    EXPECT_TRUE(mensajes[0].contains("deta.DBF") && mensajes[0].contains("otro usuario")) << mensajes[0].toStdString();
    ui::PuertaModal::Reinicia();
  });
  otra.Close();
  // The refused run left the earlier rows untouched.
  EXPECT_EQ(LeeDeta().size(), filas);
}

TEST_F(Globales, ConOtraCarpetaDeProgramaLaPlantillaSeHaceYSeCopia) {
  qputenv("VORLAN_PROGRAM_FOLDER", "C:\\PROG");
  // Its destructor removes the variable on every way out of the test, including a failed ASSERT.
  const struct Restaura {
    ~Restaura() { qunsetenv("VORLAN_PROGRAM_FOLDER"); }
  } restaura;
  fs::CreaCarpeta("C:\\PROG");
  {
    // The table comes back opened exclusively with the key index given; the inner braces destroy
    // it before LeeDeta opens the table again.
    std::unique_ptr<db::Tabla> t = PreparaTablaDeta("CLAVE");
    EXPECT_TRUE(t->Exclusive());
    t->Append();
    t->FieldByName("CLAVE").SetAsString("X");
    t->Post();
  }
  // The empty template is made in the program folder, and the row written is read back from
  // c:\VRL, where the table was copied.
  EXPECT_TRUE(db::Tabla::Existe("C:\\PROG", "DETA.DBF"));
  EXPECT_EQ(LeeDeta().size(), 1u);
  // The next run starts from the empty template again.
  std::unique_ptr<db::Tabla> t = PreparaTablaDeta("LINEA");
  EXPECT_TRUE(t->IsEmpty());
  // The index name is compared in upper case because its case is not fixed.
  EXPECT_EQ(t->IndexName().toUpper(), "LINEA");
}
