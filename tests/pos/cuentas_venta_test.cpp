// The customer side of a sale: the customer's balance raised by an invoice,
// the counter sale settled at once in the remission accounts (every write
// through the save's writer), the rows a cancelled remission removes and
// leaves, two stations settling and raising balances at once, and the
// sale screen's "CxC" item.

#include "customers/CucobraRemision.h"
#include "customers/cxcdRemision.h"
#include "inventory/RegistroProducto.h"
#include "platform/db/PuntosFalla.h"
#include "platform/fs/Falla.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Forma.h"
#include "pos/CuentasVenta.h"
#include "shell/Concep.h"
#include "support/Maneja.h"
#include "support/Proceso.h"
#include "estacion_prueba.h"
#include "venta_prueba.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>

#include <memory>

namespace {

// A writer that records each write (kind and table) and makes it at once.
class Grabadora : public EscrituraVenta {
 public:
  void Agrega(db::Tabla& tabla, const ValoresFila& valores) override {
    escrituras << "Agrega " + tabla.NombreTabla();
    directa_.Agrega(tabla, valores);
  }
  void Cambia(db::Tabla& tabla, const std::function<ValoresFila(const db::Dataset&)>& calcula) override {
    escrituras << "Cambia " + tabla.NombreTabla();
    directa_.Cambia(tabla, calcula);
  }
  void Borra(db::Tabla& tabla) override {
    escrituras << "Borra " + tabla.NombreTabla();
    directa_.Borra(tabla);
  }
  QStringList escrituras;

 private:
  EscrituraDirecta directa_;
};

class CuentasVenta : public VentaPrueba {
 protected:
  void SetUp() override {
    VentaPrueba::SetUp();
    EscribeLineas(fs::Une(kDatos, "pagos.cnf"), {"Efectivo", "Crédito", "Tarjeta", "Cheque"});
    AgregaFila("CLIENTE.DBF", {{"CLCLI_C", "1"}, {"NOMBR_C", "PUBLICO EN GENERAL"}});
    AgregaFila("CLIENTE.DBF", {{"CLCLI_C", "20"}, {"NOMBR_C", "FERRETERIA LUNA"}, {"SALDO_C", "50"},
                               {"COMPR_C", "70"}});
  }

  static db::Tabla& Abierta(db::Tabla& t, const QString& archivo, const QString& carpeta = kDatos) {
    t.SetCarpeta(carpeta);
    t.SetNombreTabla(archivo);
    t.Open();
    return t;
  }

  // The fields of every row of a table, each row as "A|B|...".
  static QStringList Filas(const QString& archivo, const QStringList& campos) {
    db::Tabla t;
    Abierta(t, archivo);
    QStringList filas;
    for (t.First(); !t.Eof(); t.Next()) {
      QStringList valores;
      for (const QString& c : campos) valores << t.FieldByName(c).AsString();
      filas << valores.join(u'|');
    }
    return filas;
  }

  // A remission with one line of the amount, so that showing it keeps its
  // total.
  static void Venta(int numero, int control, const QString& cliente, const QString& total, const QString& pago,
                    QMap<QString, QString> campos = {}) {
    campos.insert({{"CONTROL", QString::number(control)}, {"CLCLI_F", cliente}, {"IMTOD_F", total},
                   {"SUBTO_F", total}, {"PAGOX_F", pago}, {"IMIM1_F", "0"}});
    AgregaRemision(numero, campos);
    AgregaFila("RemisioD.dbf", {{"CLDOC_FD", QString::number(numero)}, {"CONTROL", QString::number(control)},
                                {"CLPRO_FD", "P1"}, {"DEPRO_FD", "PRODUCTO"}, {"CANTI_FD", "1"},
                                {"PUNPR_FD", total}, {"PREDE_FD", total}, {"IMPOR_FD", total}, {"PIVA1_FD", "0"}});
  }

  static void Cuenta(int numero, int control, const QString& concepto, const QString& importe,
                     const QString& corte = {}) {
    AgregaFila("CucobrarRemision.DBF", {{"NUFAC_CC", QString::number(numero)}, {"CONTROL", QString::number(control)},
                                        {"TIMOV_CC", concepto}, {"OPERA_CC", "A"}, {"IMCUE_CC", importe},
                                        {"CORTE", corte}});
  }
};

// An invoice raises the balance by what its save puts in; a changed one by
// the difference from what its earlier save put in, and one moved to
// another customer gives the earlier amount back there; an unknown key
// changes nothing.
TEST_F(CuentasVenta, LaFacturaSubeElSaldoDelCliente) {
  AgregaFila("CLIENTE.DBF", {{"CLCLI_C", "30"}, {"SALDO_C", "10"}, {"COMPR_C", "10"}});
  db::Tabla clientes;
  Abierta(clientes, "CLIENTE.DBF");
  Grabadora escritura;
  const auto saldos = [] { return Filas("CLIENTE.DBF", {"CLCLI_C", "SALDO_C", "COMPR_C", "FULCO_C"}); };
  cuentas::SaldoVenta venta{{"20", Dinero(116)}, QDate(2010, 3, 4), {}};
  EXPECT_TRUE(cuentas::ActualizaSaldoCliente(escritura, clientes, venta));
  EXPECT_EQ(saldos(), (QStringList{"1|||", "20|166|186|04/03/2010", "30|10|10|"}));

  venta = {{"20", Dinero(232)}, QDate(2010, 3, 5), {"20", Dinero(116)}};
  EXPECT_TRUE(cuentas::ActualizaSaldoCliente(escritura, clientes, venta));
  EXPECT_EQ(saldos(), (QStringList{"1|||", "20|282|302|05/03/2010", "30|10|10|"}));
  EXPECT_EQ(escritura.escrituras, (QStringList{"Cambia CLIENTE.DBF", "Cambia CLIENTE.DBF"}));

  venta = {{"30", Dinero(50)}, QDate(2010, 3, 6), {"20", Dinero(232)}};
  EXPECT_TRUE(cuentas::ActualizaSaldoCliente(escritura, clientes, venta));
  EXPECT_EQ(saldos(), (QStringList{"1|||", "20|50|70|05/03/2010", "30|60|60|06/03/2010"}));

  escritura.escrituras.clear();
  venta = {{"99", Dinero(200)}, QDate(2010, 3, 7), {}};
  EXPECT_FALSE(cuentas::ActualizaSaldoCliente(escritura, clientes, venta));
  EXPECT_EQ(escritura.escrituras, QStringList());
  EXPECT_EQ(saldos(), (QStringList{"1|||", "20|50|70|05/03/2010", "30|60|60|06/03/2010"}));
}

// Lines 96 and 99 "S": the counter sale on screen is settled by one cash
// row and its header paid in full; another customer's sale writes nothing.
TEST_F(CuentasVenta, LaVentaDeMostradorQuedaPagadaAlGuardar) {
  FijaLinea(ConfCxCRemisiones, "S");
  FijaLinea(ConfPagarCxCMostrador, "S");
  Venta(56, 1111, "20", "80", "Efectivo");
  Venta(57, 4321, "1", "232.5", "Efectivo");
  Abre("1", [](TFormaCapturaRapida& p) {
    ASSERT_EQ(p.EditCLDOC_F->text(), "57");
    Grabadora escritura;
    p.AbonaContadoMostrador(escritura);
    EXPECT_EQ(escritura.escrituras, (QStringList{"Agrega CucobrarRemision.DBF", "Cambia Remision.dbf"}));
    EXPECT_EQ(p.TablaFacturae->FieldByName("SALDO_F").AsString(), "0");
    EXPECT_EQ(p.TablaFacturae->FieldByName("ABONO_F").AsString(), "232.5");

    // The sale of another customer.
    p.TablaFacturae->Prior();
    p.MuestraDocumento();
    ASSERT_EQ(p.EditCLDOC_F->text(), "56");
    Grabadora otra;
    p.AbonaContadoMostrador(otra);
    EXPECT_TRUE(otra.escrituras.isEmpty());
  });
  EXPECT_EQ(Filas("CucobrarRemision.DBF", {"NUFAC_CC", "CONCE_CC", "TIMOV_CC", "OPERA_CC", "IMCUE_CC", "ABONO_CC",
                                           "CARGO_CC", "CONTROL", "CLCLI_CC", "FEAPL_CC", "FEVEN_CC"}),
            QStringList{"57|Efectivo Contado 57|7|A|232.5|232.5||4321|1|05/03/2010|05/03/2010"});
  EXPECT_EQ(Filas("Remision.dbf", {"CLDOC_F", "ABONO_F"}), (QStringList{"56|", "57|232.5"}));
  EXPECT_EQ(Mensajes(), QStringList());
}

// Cancelling: the rows of the document go, unstamped or stamped in the cut
// in course (the last cut made, 3), those a closed cut counted (stamped
// below it) and those of another document with its number stay; a cash or
// card sale leaves its return row, stamped with the cut in course; a
// cheque leaves none.
TEST_F(CuentasVenta, CancelarQuitaSusCuentasYDejaLaDevolucion) {
  Cuenta(57, 4321, "7", "232.5");
  Cuenta(57, 4321, "3", "10", "3");
  Cuenta(57, 4321, "7", "20", "2");
  Cuenta(57, 9999, "3", "40");
  Cuenta(58, 4321, "3", "5");
  AgregaFila("Cortes.DBF", {{"CORTE", "3"}, {"INICIO", "1"}, {"FIN", "50"}});
  Grabadora escritura;
  EXPECT_EQ(cuentas::BorraCuentaCobrarDocumento(escritura, kDatos, kDatos, 57, "4321", std::nullopt), 2);
  EXPECT_EQ(Filas("CucobrarRemision.DBF", {"NUFAC_CC", "CONTROL", "IMCUE_CC"}),
            (QStringList{"57|4321|20", "57|9999|40", "58|4321|5"}));

  cuentas::VentaCuenta venta{57, "4321", Dinero::DeTexto("232.5"), "1", "Cheque", std::nullopt};
  EXPECT_FALSE(cuentas::DevolucionCuentaCobrar(escritura, kDatos, kDatos, venta, true));
  venta.tipoPago = "Tarjeta";
  EXPECT_TRUE(cuentas::DevolucionCuentaCobrar(escritura, kDatos, kDatos, venta, true));
  EXPECT_EQ(escritura.escrituras,
            (QStringList{"Borra CucobrarRemision.DBF", "Borra CucobrarRemision.DBF", "Agrega CucobrarRemision.DBF"}));
  EXPECT_EQ(Filas("CucobrarRemision.DBF", {"NUFAC_CC", "CONCE_CC", "TIMOV_CC", "IMCUE_CC", "CARGO_CC", "ABONO_CC",
                                           "OPERA_CC", "CONTROL", "CORTE", "FEAPL_CC"})
                .last(),
            "57|Devolucion 57|12|-232.5|-232.5||||3|05/03/2010");
}

// What the counter took at a change in the cut in course stays when the
// sale was counted by a closed cut, which reports its total less that take;
// a sale of the cut in course takes it with it.
TEST_F(CuentasVenta, CancelarDejaLoQueTomoUnCambioDeUnaVentaDeUnCorteCerrado) {
  AgregaFila("Cortes.DBF", {{"CORTE", "3"}, {"INICIO", "1"}, {"FIN", "50"}});
  for (const int control : {4321, 5555})
    AgregaFila("CucobrarRemision.DBF", {{"NUFAC_CC", "57"}, {"CONTROL", QString::number(control)},
                                        {"TIMOV_CC", "7"}, {"CONCE_CC", "Efectivo Contado 57"}, {"OPERA_CC", "A"},
                                        {"IMCUE_CC", "20"}, {"CORTE", "3"}});
  Grabadora escritura;
  EXPECT_EQ(cuentas::BorraCuentaCobrarDocumento(escritura, kDatos, kDatos, 57, "4321", 2), 0);
  EXPECT_EQ(cuentas::BorraCuentaCobrarDocumento(escritura, kDatos, kDatos, 57, "5555", 3), 1);
  EXPECT_EQ(Filas("CucobrarRemision.DBF", {"NUFAC_CC", "CONTROL"}), QStringList{"57|4321"});
}

// What the counter took at a remission's changes, which the cut reports
// count in the cuts that took them: its counter rows carrying a cut (a
// cut 0 too, made before any cut), not its sale's own unstamped row, nor a
// payment of the account window, a return, another document's rows of the
// same number or another number's.
TEST_F(CuentasVenta, LosCobrosDeLosCambiosSonLasFilasDelMostradorConCorte) {
  struct Fila {
    const char* numero;
    const char* control;
    const char* concepto;
    const char* texto;
    const char* importe;
    const char* corte;
  };
  const Fila filas[] = {
      {"9", "500", "7", "Efectivo Contado 9", "30", ""},   // the sale's own
      {"9", "500", "7", "Efectivo Contado 9", "20", "4"},  // a change after cut 4
      {"9", "500", "7", "Efectivo Contado 9", "-5", "0"},  // a change before any cut
      {"9", "500", "3", "Abono", "10", "4"},
      {"9", "500", "12", "Devolucion 9", "-45", "4"},
      {"9", "499", "7", "Efectivo Contado 9", "8", "4"},
      {"19", "500", "7", "Efectivo Contado 19", "7", "4"},
  };
  for (const Fila& f : filas) {
    QMap<QString, QString> campos{{"NUFAC_CC", f.numero}, {"CONTROL", f.control}, {"TIMOV_CC", f.concepto},
                                  {"CONCE_CC", f.texto},  {"OPERA_CC", "A"},       {"IMCUE_CC", f.importe}};
    if (*f.corte) campos["CORTE"] = f.corte;
    AgregaFila("CucobrarRemision.DBF", campos);
  }
  EXPECT_EQ(cuentas::CobrosDeCambios(kDatos, 9, "500"), Dinero(15));
  EXPECT_EQ(cuentas::CobrosDeCambios(kDatos, 9, "501"), Dinero());
}

// Another station: `n` counter sales from number `desde` settled, each
// raising customer 20's balance by 10.
RUTINA_HIJA(VendeAlMostrador) {
  const qint64 desde = argumentos.value(0).toLongLong();
  const int n = argumentos.value(1).toInt();
  db::Tabla encabezados, clientes;
  encabezados.SetCarpeta(kDatos);
  encabezados.SetNombreTabla("Remision.dbf");
  encabezados.Open();
  clientes.SetCarpeta(kDatos);
  clientes.SetNombreTabla("CLIENTE.DBF");
  clientes.Open();
  // As the sale screen's shared tables.
  EsperaBloqueos(encabezados);
  EsperaBloqueos(clientes);
  EscrituraDirecta escritura;
  prueba::AvisaPadre("LISTO");
  prueba::EsperaPadre();
  for (qint64 numero = desde; numero < desde + n; ++numero) {
    encabezados.Append();
    encabezados.FieldByName("CLDOC_F").SetAsInteger(numero);
    encabezados.FieldByName("IMTOD_F").SetAsFloat(10);
    encabezados.Post();
    cuentas::AbonaContadoMostrador(escritura, kDatos, encabezados, {numero, "1", Dinero(10), "1", "Efectivo", std::nullopt}, true);
    cuentas::ActualizaSaldoCliente(escritura, clientes, {{"20", Dinero(10)}, QDate(2010, 3, 5), {}});
  }
  return 0;
}

TEST_F(CuentasVenta, DosEstacionesGuardanAlMismoTiempo) {
  constexpr int kVentas = 40;
  prueba::ProcesoHijo una("VendeAlMostrador", {"1000", QString::number(kVentas)});
  prueba::ProcesoHijo otra("VendeAlMostrador", {"2000", QString::number(kVentas)});
  ASSERT_EQ(una.EsperaLinea(), "LISTO");
  ASSERT_EQ(otra.EsperaLinea(), "LISTO");
  una.Envia("");
  otra.Envia("");
  ASSERT_EQ(una.Espera(), 0);
  ASSERT_EQ(otra.Espera(), 0);

  QStringList numeros = Filas("CucobrarRemision.DBF", {"NUFAC_CC"});
  numeros.sort();
  QStringList esperados;
  for (int base : {1000, 2000})
    for (int i = 0; i < kVentas; ++i) esperados << QString::number(base + i);
  EXPECT_EQ(numeros, esperados);
  EXPECT_EQ(Filas("CLIENTE.DBF", {"SALDO_C"}).last(), QString::number(50 + 2 * kVentas * 10));
  EXPECT_FALSE(Filas("Remision.dbf", {"SALDO_F"}).contains(QString()));
}

// "CxC": a credit sale opens its account; paid there in full, the screen
// shows it paid. A cash sale with line 96 "N" opens nothing.
TEST_F(CuentasVenta, CxCAbreLaCuentaDeUnaVentaACredito) {
  auto conceptos = std::make_unique<TFormaConceptos>();
  AgregaFila("concepto.dbf", {{"NUMOV_MO", "3"}, {"CONCE_MO", "Abono"}, {"TIPOO_MO", "A"}});
  Venta(60, 700, "20", "90", "Efectivo");
  Venta(61, 800, "20", "150", "Crédito", {{"FEVEN_F", "20/03/2010"}});
  bool cuenta = false;
  Abre("1", [&cuenta](TFormaCapturaRapida& p) {
    ASSERT_EQ(p.TipoPago->currentText(), "Crédito");
    QAction* cxc = p.MainMenu1->findChild<QAction*>("CxC1");
    ASSERT_TRUE(cxc->isEnabled());
    ui::PuertaModal::Espera("TFormaRemCxCDetalle", [&cuenta](QDialog& d) {
      auto& c = static_cast<TFormaRemCxCDetalle&>(d);
      cuenta = true;
      EXPECT_EQ(c.Factura->text(), "61");
      EXPECT_EQ(c.Usuario->text(), "1");
      EXPECT_EQ(c.Estado->text(), "Deudor");
      ui::PuertaModal::Espera("TFormaRemCuCobra", [](QDialog& e) {
        prueba::Reescribe(static_cast<TFormaRemCuCobra&>(e).EditTIMOV_CC, "3");
        prueba::Tecla(e, "EditTIMOV_CC", Qt::Key_Return);
        prueba::Reescribe(static_cast<TFormaRemCuCobra&>(e).EditIMCUE_CC, "150");
        prueba::Pulsa(e, "BotonSi");
      });
      prueba::Tecla(d, "", Qt::Key_F9);
      EXPECT_EQ(c.Estado->text(), "Saldada");
    });
    cxc->trigger();
    EXPECT_EQ(p.Estado->text(), "Pagada");

    p.TablaFacturae->Prior();
    p.MuestraDocumento();
    ASSERT_EQ(p.TipoPago->currentText(), "Efectivo");
    cxc->trigger();
  });
  EXPECT_TRUE(cuenta);
  EXPECT_EQ(ui::PuertaModal::SinRespuesta(), QStringList());
  EXPECT_EQ(Filas("Remision.dbf", {"CLDOC_F", "STATU_F"}), (QStringList{"60|", "61|G"}));
  EXPECT_EQ(Mensajes(), QStringList());
}

// A sale screen of the program folder C:\VRL (one PC): a counter sale of
// one line, saved when the parent says, the station dying as it writes the
// sale's receivable row.
RUTINA_HIJA(VendeYMuereAntesDeLaCuenta) {
  int argc = 1;
  char nombre[] = "estacion";
  char* argv[] = {nombre, nullptr};
  ui::Aplicacion app(argc, argv);
  ui::PuertaModal::ModoPrueba(true);
  auto pantalla = std::make_unique<TFormaCapturaRapida>();
  pantalla->usuario->setText("1");
  ui::PuertaModal::Espera("TFormaCapturaRapida", [](QDialog& d) {
    auto& p = static_cast<TFormaCapturaRapida&>(d);
    estacion::CapturaPara(p, "1", {{"2", "P1"}});
    if (p.TablaDeta->State() == db::Dataset::Estado::Insertando) p.TablaDeta->Cancel();
    falla::Arma(QString::fromLatin1(db::puntos::kAntesDeEscribir) + ":CucobrarRemision.DBF");
    prueba::AvisaPadre("LISTO");
    prueba::EsperaPadre();
    estacion::Pulsa(Qt::Key_F10);
  });
  pantalla->ShowModal();
  return 0;  // the point was never reached
}

// A counter sale of one PC killed before its receivable row is written
// (lines 96 and 99 "S"): on another PC, whose sale screen was open before,
// the remission's account ("CxC") finishes the dead save before it shows,
// so it shows the sale paid at the counter, once, instead of owing its
// total.
TEST_F(CuentasVenta, LaCuentaDeUnaVentaQueOtroEquipoDejoAMediasSeMuestraTerminada) {
  const QString otroPrograma = QStringLiteral("C:\\VRL2");
  FijaLinea(ConfCxCRemisiones, "S");
  FijaLinea(ConfPagarCxCMostrador, "S");
  AgregaFila(kTablaProductos, {{"CLPRO_I", "P1"}, {"DSCPR_I", "TORNILLO"}, {"PPUBL_I", "10"}, {"EXIST_I", "50"}});
  RaizPrueba::CopiaArbol(fs::Local(kPrograma), fs::Local(otroPrograma));
  prueba::ProcesoHijo muerta("VendeYMuereAntesDeLaCuenta");
  ASSERT_EQ(muerta.EsperaLinea(), "LISTO");
  qputenv("VORLAN_PROGRAM_FOLDER", otroPrograma.toLocal8Bit());
  Abre("1", [&](TFormaCapturaRapida&) {
    muerta.Envia("");
    ASSERT_TRUE(muerta.EsperaQueMuera());
    ASSERT_EQ(Filas("Remision.dbf", {"CLDOC_F", "IMTOD_F", "SALDO_F"}), QStringList{"1|23|23"});
    ASSERT_EQ(Filas("CucobrarRemision.DBF", {"NUFAC_CC"}), QStringList());
    TFormaRemCxCDetalle cuenta;
    cuenta.MuestraCxCRemision("1", Filas("Remision.dbf", {"CONTROL"}).value(0));
    EXPECT_EQ(cuenta.Estado->text(), "Saldada");
    EXPECT_EQ(cuenta.SaldoCuenta, Dinero());
  });
  qunsetenv("VORLAN_PROGRAM_FOLDER");
  EXPECT_EQ(Filas("CucobrarRemision.DBF", {"NUFAC_CC", "TIMOV_CC", "IMCUE_CC"}), QStringList{"1|7|23"});
  EXPECT_EQ(Filas("Remision.dbf", {"CLDOC_F", "ABONO_F", "SALDO_F"}), QStringList{"1|23|0"});
  EXPECT_EQ(Mensajes(), QStringList());
}

}  // namespace
