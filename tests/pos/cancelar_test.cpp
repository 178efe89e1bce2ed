// Cancelling a saved sale, as a cashier does it: the password of a user
// with the cancel right, the question, then every effect of the sale
// reversed (stock, receivable rows and the return row,
// movement rows, the day's accumulator, the invoice made from it, the
// log); a station killed in the middle of a cancel finishes it, once, when
// it starts again. Changing a saved sale and abandoning a capture.

#include "customers/CucobraRemision.h"
#include "customers/cxcdRemision.h"
#include "foundation/rutinas_tablas.h"
#include "inventory/RegistroProducto.h"
#include "maintenance/IndiTodo.h"
#include "platform/db/PuntosFalla.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/PuertaModal.h"
#include "pos/ExistenciasVenta.h"
#include "foundation/UnidadTrabajo.h"
#include "salesdocs/ComandosDocumentos.h"
#include "shell/Concep.h"
#include "support/Maneja.h"
#include "support/Proceso.h"
#include "captura_prueba.h"
#include "otra_estacion_venta.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

namespace {

using estacion_venta::CambiaPrimeraLinea;
using estacion_venta::EstacionHija;
using estacion_venta::ModificaPrimeraLinea;
using estacion_venta::Pantalla;
using estacion_venta::Pulsa;

QStringList Filas(const QString& archivo, const QStringList& campos,
                  const std::function<bool(const db::Dataset&)>& filtro = {}) {
  auto t = AbreEn(kDatos, archivo);
  QStringList filas;
  for (t->First(); !t->Eof(); t->Next()) {
    if (filtro && !filtro(*t)) continue;
    QStringList fila;
    for (const QString& c : campos) fila << t->FieldByName(c).AsString();
    filas << fila.join(u'|');
  }
  return filas;
}

QString Existencia(const QString& clave) {
  auto t = AbreEn(kDatos, kTablaProductos, kTagClaveProducto);
  return t->FindKey({clave}) ? t->FieldByName("EXIST_I").AsString() : QString();
}

// The amount received typed as the cashier types it: F5, the field's text
// replaced, Enter.
void Recibe(const QString& importe) {
  Pulsa(Qt::Key_F5);
  prueba::PulsaEnFoco(Qt::Key_A, Qt::ControlModifier);
  prueba::EscribeEnFoco(importe);
  Pulsa(Qt::Key_Return);
}

// The cancel answered: the password typed, then the question's answer.
// Returns the question's text ("" when it was not asked).
struct Respuestas {
  QString pregunta;
};
void RespondeCancelar(const QString& clave, Respuestas& r, bool si = true) {
  ui::PuertaModal::Espera("TFormaAdministrador", [clave](QDialog& d) {
    prueba::Teclea(d, "Clave", clave);
    prueba::Pulsa(d, "BitBtn1");
  });
  ui::PuertaModal::Espera("TFormaAdvertencia", [&r, si](QDialog& d) {
    r.pregunta = d.findChild<QLabel*>("Label1")->text();
    prueba::Pulsa(d, si ? "BitBtn1" : "BitBtn2");
  });
}

// The company of these tests: product P1 (A) and P2, a counter customer
// with a balance, receivables of remissions with the counter sale settled
// at once, cuts, a cash ceiling, the document logs and mi.cnf on. User 4
// "cajera" has every right but the cancel right (52).
class Cancelar : public VentaPrueba {
 protected:
  void SetUp() override {
    VentaPrueba::SetUp();
    QString todos(kNumeroDerechos, u's');
    QString libre = todos;
    libre[DerechoLimitarVendedor - 1] = u'n';
    QString sinVentas = todos;
    sinVentas[DerechoFacturacion - 1] = u'n';
    QString sinCancelar = libre;
    sinCancelar[DerechoCancelarVenta - 1] = u'n';
    EscribeUsuarios({{"adm", todos}, {"caja", todos}, {"otra", libre}, {"bodega", sinVentas}, {"cajera", sinCancelar}});
    FijaLinea(ConfIva, "0");
    FijaLinea(ConfTotalAcumulado, "100000");
    FijaLinea(ConfConCortes, "S");
    FijaLinea(ConfBitacora, "S");
    // The log folder the main window makes at start.
    fs::CreaCarpeta(fs::Une(kDatos, "Bitacora"));
    FijaLinea(ConfCxCRemisiones, "S");
    FijaLinea(ConfPagarCxCMostrador, "S");
    EscribeOpciones({{1, "S"}});
    UneDocumentosVenta();
    EscribeLineas(fs::Une(kPrograma, "mi.cnf"), {"con movimientos"});
    AgregaFila("CLIENTE.DBF", {{"CLCLI_C", "1"}, {"NOMBR_C", "PUBLICO EN GENERAL"}, {"SALDO_C", "100"},
                               {"COMPR_C", "100"}});
    AgregaFila("Cortes.DBF", {{"CORTE", "3"}, {"INICIO", "1"}, {"FIN", "50"}});
    for (const auto& [clave, nombre] : {std::pair{"P1", "TORNILLO"}, std::pair{"P2", "CLAVO"}}) {
      TRegistroProducto p;
      p.CLPRO_I = clave;
      p.DSCPR_I = nombre;
      p.PPUBL_I = Dinero::DeReal(10);
      p.CPROM_I = Dinero::DeReal(6);
      p.UMEDI_I = "pz";
      p.EXIST_I = 50;
      AgregaProducto(p);
    }
  }

  static QStringList Cuentas(const QString& numero) {
    return Filas("CucobrarRemision.DBF", {"CONCE_CC", "TIMOV_CC", "IMCUE_CC", "CORTE"},
                 [&](const db::Dataset& t) { return t.FieldByName("NUFAC_CC").AsString() == numero; });
  }

  // Kits on, and KIT1 (50 in stock) made of 2 P2.
  void AgregaKitDeP2() {
    FijaLinea(ConfKits, "S");
    TRegistroProducto kit;
    kit.CLPRO_I = "KIT1";
    kit.DSCPR_I = "JUEGO";
    kit.PPUBL_I = Dinero::DeReal(25);
    kit.UMEDI_I = "pz";
    kit.EXIST_I = 50;
    kit.KITXX_I = "S";
    AgregaProducto(kit);
    AgregaFila(kTablaKits, {{"CLPRO_I", "KIT1"}, {"CLPRO_K", "P2"}, {"CANTI_K", "2"}, {"DESCR_K", "P2 DEL JUEGO"}});
  }
};

}  // namespace

TEST_F(Cancelar, UnaRemisionCanceladaDevuelveTodoLoQueSuVentaHizo) {
  Abre("4", [&](Pantalla& p) {
    Vende(p, {{"3", "P1"}});
    const QString numero = p.EditCLDOC_F->text();
    ASSERT_EQ(numero, "1");
    ASSERT_EQ(Existencia("P1"), "47");
    ASSERT_FALSE(Cuentas(numero).isEmpty());  // the counter sale settled
    // A remission leaves the customer's balance and total sales as they were.
    ASSERT_EQ(Filas("CLIENTE.DBF", {"SALDO_C", "COMPR_C"}), QStringList{"100|100"});
    ui::PuertaModal::LimpiaMensajes();

    // A password whose user lacks the right: refused, nothing changes.
    prueba::RespondeClave("cajera");
    p.Cancelar1->trigger();
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList{"No se tiene acceso a esta opción"});
    EXPECT_EQ(Filas("Remision.dbf", {"STATU_F"}), QStringList{""});
    ui::PuertaModal::LimpiaMensajes();

    // Answered "No": nothing changes either.
    Respuestas r;
    RespondeCancelar("otra", r, false);
    p.Cancelar1->trigger();
    EXPECT_EQ(r.pregunta, "Esta Seguro que Desea CANCELAR este Documento ?");
    EXPECT_EQ(Filas("Remision.dbf", {"STATU_F"}), QStringList{""});

    // The password of a user with the right.
    RespondeCancelar("otra", r);
    p.Cancelar1->trigger();
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
    EXPECT_EQ(p.Estado->text(), "Cancelada");
    EXPECT_EQ(Existencia("P1"), "50");
    EXPECT_EQ(Filas("Remision.dbf", {"CLDOC_F", "STATU_F", "ORIGE_F"}), QStringList{"1|C|2"});
    EXPECT_EQ(Filas("RemisioD.dbf", {"CLPRO_FD", "TREGI_FD"}), QStringList{"P1|C"});
    EXPECT_EQ(Cuentas(numero), QStringList{"Devolucion 1|12|-30|3"});
    // Its cancel gives back nothing of them: its save added nothing.
    EXPECT_EQ(Filas("CLIENTE.DBF", {"SALDO_C", "COMPR_C"}), QStringList{"100|100"});
    const QStringList acumulado = fs::LeeLineas(fs::Une(kPrograma, "Acumular\\2010-3-5.acu"));
    ASSERT_FALSE(acumulado.isEmpty());
    EXPECT_EQ(acumulado.last(), "-30");
    EXPECT_EQ(Filas("MOVINVEN.DBF", {"CLPRO_MI", "TIMOV_MI", "CANTI_MI"},
                    [](const db::Dataset& t) { return t.FieldByName("TIMOV_MI").AsString() == "54"; }),
              QStringList{"P1|54|3"});
    // The totals row and the sold quantity give the sale back too.
    EXPECT_EQ(Filas("Kardex.dbf", {"CLPRO_I", "SALID_I", "EXIST_I"}), QStringList{"P1|0|0"});
    EXPECT_EQ(Filas(kTablaProductos, {"CLPRO_I", "VANCA_I", "VANMO_I"}), (QStringList{"P1|0|0", "P2||"}));
    const QStringList bitacora = fs::LeeLineas(fs::Une(kDatos, "Bitacora\\R-1.bit"));
    ASSERT_FALSE(bitacora.isEmpty());
    EXPECT_TRUE(bitacora.last().endsWith(" CANCELADA Por Usuario 4")) << bitacora.last().toStdString();

    // Once cancelled, the command is off and a second cancel changes nothing.
    ui::PuertaModal::LimpiaMensajes();
    EXPECT_FALSE(p.Cancelar1->isEnabled());
    p.Cancelar1->trigger();
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
    EXPECT_EQ(Existencia("P1"), "50");
    EXPECT_EQ(Cuentas(numero).size(), 1);
  });
}

TEST_F(Cancelar, LaFacturaGeneradaSeCancelaYSusAbonosSeAvisan) {
  AgregaFila("FacturaE.dbf", {{"CLDOC_F", "77"}, {"ABONO_F", "5"}});
  AgregaFila("FacturaD.dbf", {{"CLDOC_FD", "77"}, {"CLPRO_FD", "P1"}});
  AgregaFila("FacturaD.dbf", {{"CLDOC_FD", "78"}, {"CLPRO_FD", "P2"}});
  Abre("0", [&](Pantalla& p) {
    Vende(p, {{"2", "P1"}});
    // Invoiced by another station, and paid by cheque.
    {
      auto e = AbreEn(kDatos, "Remision.dbf");
      e->First();
      e->Edit();
      e->FieldByName("REMIS_F").SetAsString("F77");
      e->FieldByName("PAGOX_F").SetAsString("Cheque");
      e->Post();
    }
    p.TablaFacturae->Refresh();
    p.MuestraDocumento();
    ui::PuertaModal::LimpiaMensajes();
    Respuestas r;
    // The administrator passes with any password.
    RespondeCancelar("no es", r);
    p.Cancelar1->trigger();
    EXPECT_EQ(ui::PuertaModal::Mensajes().value(0), "El Documento Generó una Factura y Esta Tiene Aplicados AbonoF77");
    EXPECT_EQ(Filas("Remision.dbf", {"STATU_F", "ORIGE_F"}), QStringList{"C|0"});
    EXPECT_EQ(Filas("FacturaE.dbf", {"CLDOC_F", "STATU_F"}), QStringList{"77|C"});
    EXPECT_EQ(Filas("FacturaD.dbf", {"CLDOC_FD", "TREGI_FD"}), (QStringList{"77|C", "78|"}));
    // Paid by cheque: no return row.
    EXPECT_EQ(Cuentas("1"), QStringList());
    EXPECT_EQ(Existencia("P1"), "50");
  });
}

// A return lives with the returns and moves no stock, no cash and no
// receivable. Its cancel undoes only what its save wrote: nothing for one
// saved here, an exit of 3 for the entry row a return of the legacy window
// wrote.
TEST_F(Cancelar, UnaDevolucionCanceladaDeshaceSoloLoQueSuGuardadoEscribio) {
  Abre("0", [&](Pantalla& p) {
    Vende(p, {{"2", "P2"}});
    Vende(p, {{"2", "P2"}}, "Devolución");
    Vende(p, {{"1", "P1"}}, "Devolución");
    EXPECT_EQ(Filas("Devoluc.dbf", {"CLDOC_F", "IMTOD_F"}), (QStringList{"1|20", "2|10"}));
    EXPECT_EQ(Filas("Remision.dbf", {"CLDOC_F"}), QStringList{"1"});
    EXPECT_EQ(Existencia("P1"), "50");
    EXPECT_EQ(Existencia("P2"), "48");
    EXPECT_EQ(Filas("CucobrarRemision.DBF", {"NUFAC_CC", "CONCE_CC"}), QStringList{"1|Efectivo Contado 1"});
    EXPECT_EQ(fs::LeeLineas(fs::Une(kPrograma, "Acumular\\2010-3-5.acu")), QStringList{"20"});
    const QString control = Filas("Devoluc.dbf", {"CONTROL"}).value(1);
    AgregaFila("MOVINVEN.DBF", {{"CLDOC_MI", "9"}, {"TIMOV_MI", "52"}, {"CLPRO_MI", "P1"}, {"CANTI_MI", "1"},
                                {"NUDOC_MI", "D2-" + control}, {"CONTROL", control}});
    Respuestas r;
    RespondeCancelar("adm", r);
    p.Cancelar1->trigger();
    p.TablaFacturae->First();
    p.MuestraDocumento();
    RespondeCancelar("adm", r);
    p.Cancelar1->trigger();
    EXPECT_EQ(p.Estado->text(), "Cancelada");
  });
  EXPECT_EQ(Filas("Devoluc.dbf", {"STATU_F"}), (QStringList{"C", "C"}));
  EXPECT_EQ(Filas("DevolucD.dbf", {"TREGI_FD"}), (QStringList{"C", "C"}));
  EXPECT_EQ(Filas("Remision.dbf", {"STATU_F"}), QStringList{""});
  EXPECT_EQ(Filas("MOVINVEN.DBF", {"CLPRO_MI", "TIMOV_MI", "CANTI_MI", "NUDOC_MI"}).mid(1),
            (QStringList{"P1|52|1|D2-" + Filas("Devoluc.dbf", {"CONTROL"}).value(1),
                         "P1|3|1|D2-" + Filas("Devoluc.dbf", {"CONTROL"}).value(1)}));
  EXPECT_EQ(Existencia("P1"), "50");
  EXPECT_EQ(Existencia("P2"), "48");
  EXPECT_EQ(Filas("CLIENTE.DBF", {"SALDO_C", "COMPR_C"}), QStringList{"100|100"});
  EXPECT_EQ(fs::LeeLineas(fs::Une(kPrograma, "Acumular\\2010-3-5.acu")), QStringList{"20"});
}

// "Modificar" takes only a kind whose change its save can write: a return
// is refused, and F10 after it writes nothing.
TEST_F(Cancelar, UnaDevolucionNoSeModifica) {
  EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
  Abre("1", [&](Pantalla& p) {
    Vende(p, {{"3", "P1"}, {"1", "P2"}}, "Devolución");
    const auto guardado = [] {
      return Filas("Devoluc.dbf", {"CLDOC_F", "CONTROL", "IMTOD_F", "SALDO_F", "proceso"}) +
             Filas("DevolucD.dbf", {"CLPRO_FD", "CANTI_FD", "CONTROL"});
    };
    const QStringList antes = guardado();
    ASSERT_EQ(antes.size(), 3);
    ui::PuertaModal::LimpiaMensajes();
    p.Modificar1->trigger();
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList{"No se Puede MODIFICAR un Documento de tipo Devolución..."});
    EXPECT_EQ(ui::Tag(p.BotonCambios), 0);
    EXPECT_EQ(p.EstadoCaptura->text(), "Terminada");
    // F10 finds nothing in capture: nothing more is said or written.
    Pulsa(Qt::Key_F10);
    EXPECT_EQ(ui::PuertaModal::Mensajes().size(), 1);
    EXPECT_EQ(guardado(), antes);
    // Not held either: another handle takes the header.
    auto otra = AbreEn(kDatos, "Devoluc.dbf");
    otra->First();
    otra->Edit();
    otra->Cancel();
  });
  EXPECT_EQ(Existencia("P1"), "50");
}

TEST_F(Cancelar, UnKitModificadoSinCambiosDejaLasExistenciasDeSusComponentes) {
  EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
  AgregaKitDeP2();
  Abre("1", [&](Pantalla& p) {
    Vende(p, {{"3", "KIT1"}});
    ASSERT_EQ(Existencia("P2"), "44");
    p.Modificar1->trigger();
    ASSERT_EQ(ui::Tag(p.BotonCambios), 1);
    Pulsa(Qt::Key_F10);
    EXPECT_EQ(ui::Tag(p.BotonCambios), 0);
    EXPECT_EQ(Existencia("KIT1"), "47");
    EXPECT_EQ(Existencia("P2"), "44");
  });
}

// A kit sold with the movement rows on: its own line wrote a row, its
// components none. The cancel reverses that row alone and gives every
// stock back.
TEST_F(Cancelar, UnKitCanceladoRevierteSoloLosRenglonesQueSuVentaEscribio) {
  AgregaKitDeP2();
  Abre("0", [&](Pantalla& p) {
    Vende(p, {{"3", "KIT1"}});
    ASSERT_EQ(Existencia("P2"), "44");
    Respuestas r;
    RespondeCancelar("adm", r);
    p.Cancelar1->trigger();
  });
  EXPECT_EQ(Existencia("KIT1"), "50");
  EXPECT_EQ(Existencia("P2"), "50");
  EXPECT_EQ(Filas("MOVINVEN.DBF", {"CLPRO_MI", "TIMOV_MI", "CANTI_MI"}), (QStringList{"KIT1|3|3", "KIT1|54|3"}));
  EXPECT_EQ(Filas("Kardex.dbf", {"CLPRO_I", "SALID_I", "EXIST_I"}), (QStringList{"KIT1|0|0", "P2|0|0"}));
}

// A change gives back everything the sale did before its new lines apply
// theirs: selling 3 and changing it to 1 counts 1 sold in the stock, the
// totals row, the sold quantity and amount, the movement rows (the old
// one reversed) and the day's accumulator (the old total taken out).
TEST_F(Cancelar, UnCambioDe3A1CuentaUnoVendidoEnTodo) {
  EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
  Abre("1", [&](Pantalla& p) {
    Vende(p, {{"3", "P1"}});
    const QString antes = Filas("Remision.dbf", {"CONTROL"}).value(0);
    p.Modificar1->trigger();
    ASSERT_EQ(ui::Tag(p.BotonCambios), 1);
    p.TablaDeta->First();
    p.TablaDeta->Edit();
    p.TablaDeta->FieldByName("CANTIDAD").SetAsFloat(1);
    p.TablaDeta->Post();
    Pulsa(Qt::Key_F10);
    ASSERT_EQ(ui::Tag(p.BotonCambios), 0);
    const QString despues = Filas("Remision.dbf", {"CONTROL"}).value(0);
    EXPECT_EQ(Filas("MOVINVEN.DBF", {"CLPRO_MI", "TIMOV_MI", "CANTI_MI", "NUDOC_MI"}),
              (QStringList{"P1|3|3|R1-" + antes, "P1|54|3|R1-" + antes, "P1|3|1|R1-" + despues}));
  });
  EXPECT_EQ(Existencia("P1"), "49");
  EXPECT_EQ(Filas("Kardex.dbf", {"CLPRO_I", "SALID_I", "EXIST_I", "INVEN_I"}), QStringList{"P1|-1|-1|49"});
  EXPECT_EQ(Filas(kTablaProductos, {"CLPRO_I", "VANCA_I", "VANMO_I"}).value(0), "P1|1|10");
  EXPECT_EQ(fs::LeeLineas(fs::Une(kPrograma, "Acumular\\2010-3-5.acu")), (QStringList{"30", "-30", "10"}));
}

// Negative stock refused: a sale over the stock took what there was, and
// that is what its cancel gives back.
TEST_F(Cancelar, UnaVentaSobreLaExistenciaDevuelveLoQueTomo) {
  FijaLinea(ConfFacturarSinExistencias, "S");
  FijaLinea(ConfExistenciasNegativas, "N");
  Abre("0", [&](Pantalla& p) {
    Vende(p, {{"60", "P1"}});
    ASSERT_EQ(Existencia("P1"), "0");
    Respuestas r;
    RespondeCancelar("adm", r);
    p.Cancelar1->trigger();
  });
  EXPECT_EQ(Existencia("P1"), "50");
  EXPECT_EQ(Filas(kTablaProductos, {"CLPRO_I", "VANCA_I"}).value(0), "P1|0");
  EXPECT_EQ(Filas("Kardex.dbf", {"CLPRO_I", "SALID_I", "EXIST_I"}), QStringList{"P1|0|0"});
}

namespace {

// A station that cancels remission 1 and dies at the given pass of the
// "written, not yet journaled" point.
RUTINA_HIJA(CancelaYMuere) {
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(11, 0, 0)));
  // Ends alive only when the point was never reached.
  return EstacionHija("0", [&](Pantalla& p) {
    Respuestas r;
    RespondeCancelar("adm", r);
    falla::Arma(QString::fromLatin1(guardado::puntos::kEscrito), argumentos.value(0).toInt());
    prueba::AvisaPadre("ARMADO");
    p.Cancelar1->trigger();
  });
}

}  // namespace

TEST_F(Cancelar, UnaEstacionMuertaAMitadDeCancelarTerminaLaCancelacionUnaVezAlVolver) {
  Abre("0", [&](Pantalla& p) { Vende(p, {{"3", "P1"}, {"2", "P2"}}); });
  ASSERT_EQ(Existencia("P1"), "47");
  const auto revisa = [&](bool) {
    // The station starts again: the cancel is finished, each effect once.
    ui::PuertaModal::LimpiaMensajes();
    Abre("0", [&](Pantalla&) {});
    EXPECT_EQ(SinTerminadosAlReiniciar(ui::PuertaModal::Mensajes()), QStringList());
    EXPECT_EQ(Filas("Remision.dbf", {"STATU_F"}), QStringList{"C"});
    EXPECT_EQ(Filas("RemisioD.dbf", {"TREGI_FD"}), (QStringList{"C", "C"}));
    // Every unit the sale took is back, once; nothing left for the
    // administrator in Existe.dbf.
    EXPECT_EQ(Filas(kTablaFaltantes, {"CLAVE"}), QStringList());
    for (const char* clave : {"P1", "P2"}) EXPECT_EQ(Existencia(clave), "50") << clave;
    EXPECT_EQ(Cuentas("1"), QStringList{"Devolucion 1|12|-50|3"});
    EXPECT_EQ(Filas("CLIENTE.DBF", {"SALDO_C"}), QStringList{"100"});
    EXPECT_EQ(Filas("MOVINVEN.DBF", {"CLPRO_MI"},
                    [](const db::Dataset& t) { return t.FieldByName("TIMOV_MI").AsString() == "54"; })
                  .size(),
              2);
  };
  const int muertes = prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "CancelaYMuere", {}, {{QString(), {}}}, revisa, 40);
  EXPECT_GE(muertes, 5);
}

// Remission 1, invoiced by the sale screen's save (invoice 77 of customer
// 1, subtotal 40 at 16 %: 46.40 in the customer's balance), cancelled by a
// station killed at every write: started again, the invoice is cancelled
// and out of the balance once.
TEST_F(Cancelar, UnaEstacionMuertaAlCancelarLaRemisionDeUnaFacturaLaQuitaUnaVezDelSaldo) {
  Abre("0", [&](Pantalla& p) { Vende(p, {{"3", "P1"}}); });
  AgregaFila("FacturaE.dbf", {{"CLDOC_F", "77"}, {"CONTROL", "5"}, {"CLCLI_F", "1"}, {"CLPED_F", "R1"},
                              {"SUBTO_F", "40"}, {"IMIM1_F", "16"}, {"IMTOD_F", "46.4"}});
  {
    auto e = AbreEn(kDatos, "Remision.dbf");
    e->First();
    e->Edit();
    e->FieldByName("REMIS_F").SetAsString("F77");
    e->Post();
  }
  const auto revisa = [&](bool) {
    ui::PuertaModal::LimpiaMensajes();
    Abre("0", [&](Pantalla&) {});
    EXPECT_EQ(SinTerminadosAlReiniciar(ui::PuertaModal::Mensajes()), QStringList());
    EXPECT_EQ(Filas("Remision.dbf", {"STATU_F"}), QStringList{"C"});
    EXPECT_EQ(Filas("FacturaE.dbf", {"CLDOC_F", "STATU_F"}), QStringList{"77|C"});
    EXPECT_EQ(Filas("CLIENTE.DBF", {"SALDO_C", "COMPR_C"}), QStringList{"53.6|53.6"});
  };
  const int muertes = prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "CancelaYMuere", {}, {{QString(), {}}}, revisa, 40);
  EXPECT_GE(muertes, 5);
}

namespace {

// A station that takes remission 1 into change, moves it to the customer
// typed first when one is given, leaves its line at 5 units, takes 50 at
// the counter (F5, Enter) and saves, killed at the given (last) pass of the
// "written, not yet journaled" point.
RUTINA_HIJA(ModificaCobraYMuere) {
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(11, 0, 0)));
  return EstacionHija("1", [&](Pantalla& p) {
    p.Modificar1->trigger();
    if (argumentos.size() > 1) {
      prueba::Teclea(p, "EditCLCLI_F", argumentos.first());
      prueba::Tecla(p, "EditCLCLI_F", Qt::Key_Return);
    }
    CambiaPrimeraLinea(p, 5);
    Recibe("50");
    falla::Arma(QString::fromLatin1(guardado::puntos::kEscrito), argumentos.last().toInt());
    prueba::AvisaPadre("ARMADO");
    Pulsa(Qt::Key_F10);
  });
}

}  // namespace

// A counter sale settled at once, changed to 50 and paid at the counter by
// a station killed at every write of the save: started again, the change
// is saved with the counter's row of the 20 taken, once, stamped with the
// cut in course (3).
TEST_F(Cancelar, UnaEstacionMuertaAlGuardarUnCambioCobradoLoTerminaConUnCobro) {
  EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
  Abre("1", [&](Pantalla& p) { Vende(p, {{"3", "P1"}}); });
  ASSERT_EQ(Cuentas("1"), QStringList{"Efectivo Contado 1|7|30|"});
  const auto revisa = [&](bool) {
    ui::PuertaModal::LimpiaMensajes();
    Abre("1", [&](Pantalla&) {});
    EXPECT_EQ(SinTerminadosAlReiniciar(ui::PuertaModal::Mensajes()), QStringList());
    EXPECT_EQ(Filas("Remision.dbf", {"IMTOD_F", "ABONO_F", "SALDO_F", "STATU_F"}), QStringList{"50|50|0|G"});
    EXPECT_EQ(Cuentas("1"), (QStringList{"Efectivo Contado 1|7|30|", "Efectivo Contado 1|7|20|3"}));
    EXPECT_EQ(Existencia("P1"), "45");
  };
  const int muertes =
      prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "ModificaCobraYMuere", {}, {{QString(), {}}}, revisa, 60);
  EXPECT_GE(muertes, 5);
}

// The same counter sale moved to customer 20 by the change, by a station
// killed at every write of the save: started again, every row of its
// account is the new customer's, the counter's take of the change too, and
// the header names him.
TEST_F(Cancelar, UnaEstacionMuertaAlMudarUnaRemisionDeClienteLeLlevaSuCuenta) {
  EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
  AgregaFila("CLIENTE.DBF", {{"CLCLI_C", "20"}, {"NOMBR_C", "FERRETERIA LUNA"}});
  Abre("1", [&](Pantalla& p) { Vende(p, {{"3", "P1"}}); });
  // A payment of 10 on account, with the name of the customer it was taken
  // from: the change takes what the account leaves of 50, 10.
  AgregaFila("CucobrarRemision.DBF",
             {{"NUFAC_CC", "1"}, {"CONTROL", Filas("Remision.dbf", {"CONTROL"}).value(0)}, {"CLCLI_CC", "1"},
              {"NOMBR_CC", "PUBLICO EN GENERAL"}, {"TIMOV_CC", "3"}, {"CONCE_CC", "Abono"}, {"OPERA_CC", "A"},
              {"IMCUE_CC", "10"}, {"ABONO_CC", "10"}});
  ASSERT_EQ(Filas("CucobrarRemision.DBF", {"CONCE_CC", "CLCLI_CC"}),
            (QStringList{"Efectivo Contado 1|1", "Abono|1"}));
  const auto revisa = [&](bool) {
    ui::PuertaModal::LimpiaMensajes();
    Abre("1", [&](Pantalla&) {});
    EXPECT_EQ(SinTerminadosAlReiniciar(ui::PuertaModal::Mensajes()), QStringList());
    EXPECT_EQ(Filas("Remision.dbf", {"CLCLI_F", "NOMBR_F", "IMTOD_F", "SALDO_F"}),
              QStringList{"20|FERRETERIA LUNA|50|0"});
    EXPECT_EQ(Filas("CucobrarRemision.DBF", {"CONCE_CC", "IMCUE_CC", "CLCLI_CC", "NOMBR_CC", "CORTE"}),
              (QStringList{"Efectivo Contado 1|30|20||", "Abono|10|20|FERRETERIA LUNA|",
                           "Efectivo Contado 1|10|20||3"}));
  };
  const int muertes =
      prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "ModificaCobraYMuere", {"20"}, {{QString(), {}}}, revisa, 60);
  EXPECT_GE(muertes, 5);
}

// A cancel killed at every write, and before the station comes back the
// administrator runs "Reindexar" (the movement table packed, or left as it
// is while the dead station's work stands), or the movement table is
// packed by another route: the station finishes the cancel once. A deleted
// movement row ahead of the sale's makes the pack move them; the cancel's
// reversing rows are written once, one for each row of the sale.
TEST_F(Cancelar, UnaCancelacionMuertaSeTerminaUnaVezAunqueSeReindexeOEmpaqueAntesDeVolver) {
  AgregaFila("MOVINVEN.DBF", {{"CLDOC_MI", "1"}, {"TIMOV_MI", "56"}, {"CLPRO_MI", "P1"}, {"CANTI_MI", "1"}});
  {
    auto t = AbreEn(kDatos, "MOVINVEN.DBF");
    t->First();
    t->Delete();
  }
  Abre("0", [&](Pantalla& p) { Vende(p, {{"3", "P1"}, {"2", "P2"}}); });
  ASSERT_EQ(Existencia("P1"), "47");
  EscribeLineas(fs::Une(kDatos, "Indices.cnf"), CatalogoDeCarpeta(kDatos));
  const auto reversas = [] {
    return Filas("MOVINVEN.DBF", {"CLPRO_MI", "TIMOV_MI", "CANTI_MI"},
                 [](const db::Dataset& t) { return t.FieldByName("TIMOV_MI").AsString() == "54"; });
  };
  for (const bool reindexa : {true, false}) {
    SCOPED_TRACE(reindexa ? "Reindexar" : "empacada");
    const auto revisa = [&](bool) {
      ui::PuertaModal::LimpiaMensajes();
      if (reindexa) {
        TFormaReindexaTodo r;
        prueba::Pulsa(r, "BitBtn2");
        ASSERT_EQ(ui::PuertaModal::Mensajes().size(), 1) << ui::PuertaModal::Mensajes().join(u'|').toStdString();
      } else {
        EmpacaTabla(kDatos, "MOVINVEN.DBF");
      }
      // The station starts again: the cancel is finished, each effect once.
      ui::PuertaModal::LimpiaMensajes();
      Abre("0", [&](Pantalla&) {});
      EXPECT_EQ(SinTerminadosAlReiniciar(ui::PuertaModal::Mensajes()), QStringList());
      EXPECT_EQ(Filas("Remision.dbf", {"STATU_F"}), QStringList{"C"});
      for (const char* clave : {"P1", "P2"}) EXPECT_EQ(Existencia(clave), "50") << clave;
      EXPECT_EQ(Filas("Kardex.dbf", {"CLPRO_I", "SALID_I", "EXIST_I"}), (QStringList{"P1|0|0", "P2|0|0"}));
      EXPECT_EQ(reversas(), (QStringList{"P1|54|3", "P2|54|2"}));
      EXPECT_EQ(AbreEn(kDatos, "MOVINVEN.DBF")->TagsDiscrepantes(), QStringList());
    };
    const int muertes =
        prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "CancelaYMuere", {}, {{QString(), {}}}, revisa, 40);
    EXPECT_GE(muertes, 5);
  }
}

TEST_F(Cancelar, ModificarGuardaLaVentaConSusNuevasLineasYElMismoNumero) {
  EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
  Abre("1", [&](Pantalla& p) {
    Vende(p, {{"3", "P1"}, {"1", "P2"}});
    ASSERT_EQ(p.EditCLDOC_F->text(), "1");
    ASSERT_EQ(Existencia("P1"), "47");
    p.Modificar1->trigger();
    ASSERT_EQ(ui::Tag(p.BotonCambios), 1);
    EXPECT_EQ(p.EstadoCaptura->text(), "Capturando...");
    EXPECT_EQ(QFileInfo(fs::Local(fs::Une(kPrograma, "buferenc.tmp"))).size(), 465);
    EXPECT_EQ(QFileInfo(fs::Local(fs::Une(kPrograma, "bufer.tmp"))).size(), 240);
    // A changes from 3 to 1.
    for (p.TablaDeta->First(); !p.TablaDeta->Eof(); p.TablaDeta->Next()) {
      if (p.TablaDeta->FieldByName("CLAVE").AsString() != "P1") continue;
      p.TablaDeta->Edit();
      p.TablaDeta->FieldByName("CANTIDAD").SetAsFloat(1);
      p.TablaDeta->Post();
    }
    ui::PuertaModal::LimpiaMensajes();
    Pulsa(Qt::Key_F10);
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
    EXPECT_EQ(ui::Tag(p.BotonCambios), 0);
    const QStringList encabezado = Filas("Remision.dbf", {"CLDOC_F", "CONTROL"});
    ASSERT_EQ(encabezado.size(), 1);
    const QString control = encabezado[0].section(u'|', 1);
    EXPECT_EQ(encabezado[0].section(u'|', 0, 0), "1");
    QStringList lineas = Filas("RemisioD.dbf", {"CLPRO_FD", "CANTI_FD", "CONTROL"},
                               [](const db::Dataset& t) { return t.FieldByName("CANTI_FD").AsFloat() > 0; });
    lineas.sort();
    EXPECT_EQ(lineas, (QStringList{"P1|1|" + control, "P2|1|" + control}));
    EXPECT_EQ(Existencia("P1"), "49");
    EXPECT_EQ(Existencia("P2"), "49");
    const QStringList bitacora = fs::LeeLineas(fs::Une(kDatos, "Bitacora\\R-1.bit"));
    EXPECT_TRUE(bitacora.join(u'\n').contains(" MODIFICADO Por Usuario 1"));

    // A cancelled document cannot be changed.
    Respuestas r;
    RespondeCancelar("adm", r);
    p.Cancelar1->trigger();
    ui::PuertaModal::LimpiaMensajes();
    p.Modificar1->trigger();
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList{"No se Puede MODIFICAR un Documento CANCELADO..."});
    EXPECT_EQ(ui::Tag(p.BotonCambios), 0);
  });
}

// A line typed by keys during "Modificar" (quantity, Enter, key, Enter) is
// a new line of the document; the saved lines stay as they were.
TEST_F(Cancelar, EnUnCambioUnaLineaTecleadaSeAgregaALasDelDocumento) {
  EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
  Abre("1", [&](Pantalla& p) {
    Vende(p, {{"3", "P1"}, {"1", "P2"}});
    p.Modificar1->trigger();
    ASSERT_EQ(ui::Tag(p.BotonCambios), 1);
    p.EditCantidad->setFocus();
    prueba::EscribeEnFoco("4");
    Pulsa(Qt::Key_Return);
    prueba::EscribeEnFoco("P2");
    Pulsa(Qt::Key_Return);
    ui::PuertaModal::LimpiaMensajes();
    Pulsa(Qt::Key_F10);
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
    EXPECT_EQ(ui::Tag(p.BotonCambios), 0);
    QStringList lineas = Filas("RemisioD.dbf", {"CLPRO_FD", "CANTI_FD"});
    lineas.sort();
    EXPECT_EQ(lineas, (QStringList{"P1|3", "P2|1", "P2|4"}));
    EXPECT_EQ(Existencia("P1"), "47");
    EXPECT_EQ(Existencia("P2"), "45");
  });
}

namespace {

// The account of the remission shown as Alt+C shows it: each movement
// listed ("concept|amount"), and the balance; `abono` not empty, a payment
// (concept 3) of that amount added first through "Nuevo" (F9).
struct CuentaVista {
  QStringList movimientos;
  Dinero saldo;
  QString estado;
};
CuentaVista MiraCuenta(Pantalla& p, const QString& abono = {}) {
  CuentaVista vista;
  ui::PuertaModal::Espera("TFormaRemCxCDetalle", [&](QDialog& d) {
    auto& cuenta = static_cast<TFormaRemCxCDetalle&>(d);
    if (!abono.isEmpty()) {
      ui::PuertaModal::Espera("TFormaRemCuCobra", [&abono](QDialog& e) {
        auto& entrada = static_cast<TFormaRemCuCobra&>(e);
        prueba::Reescribe(entrada.EditTIMOV_CC, "3");
        prueba::Tecla(e, "EditTIMOV_CC", Qt::Key_Return);
        prueba::Reescribe(entrada.EditIMCUE_CC, abono);
        prueba::Pulsa(e, "BotonSi");
      });
      prueba::Tecla(d, "", Qt::Key_F9);
    }
    db::Tabla& filas = *cuenta.TablaCxC;
    for (filas.First(); !filas.Eof(); filas.Next())
      vista.movimientos << filas.FieldByName("TIMOV_CC").AsString() + u'|' + filas.FieldByName("IMCUE_CC").AsString();
    vista.saldo = cuenta.SaldoCuenta;
    vista.estado = cuenta.Estado->text();
    prueba::Pulsa(d, "BotonSalir");
  });
  p.MainMenu1->findChild<QAction*>("CxC1")->trigger();
  return vista;
}

Dinero ImporteDe(const db::Dataset& t, const char* campo) {
  return Dinero::DeReal(t.FieldByName(QString::fromLatin1(campo)).AsFloat());
}

// What is stored of remission `numero`'s account: every row of its number
// under the header's control, the header's and the first row's balance
// the total plus the rows, the header's payments the rest. Returns the
// balance stored.
Dinero SaldoGuardado(qint64 numero) {
  auto encabezados = AbreEn(kDatos, "Remision.dbf", "INUMENC");
  EXPECT_TRUE(encabezados->FindKey({numero}));
  const QString control = encabezados->FieldByName("CONTROL").AsString();
  const Dinero total = ImporteDe(*encabezados, "IMTOD_F");
  const Dinero saldo = ImporteDe(*encabezados, "SALDO_F");
  auto cuentas = AbreEn(kDatos, "CucobrarRemision.DBF", "ICUECOB");
  cuentas->SetRange({numero}, {numero});
  Dinero filas;
  for (cuentas->First(); !cuentas->Eof(); cuentas->Next()) {
    EXPECT_EQ(cuentas->FieldByName("CONTROL").AsString(), control) << "fila " << cuentas->RecNo();
    const Dinero importe = ImporteDe(*cuentas, "IMCUE_CC");
    filas += cuentas->FieldByName("OPERA_CC").AsString() == "A" ? -importe : importe;
  }
  cuentas->First();
  EXPECT_EQ(ImporteDe(*cuentas, "SALDO_CC").Texto(), saldo.Texto());
  EXPECT_EQ(saldo.Texto(), (total + filas).Texto());
  EXPECT_EQ(ImporteDe(*encabezados, "ABONO_F").Texto(), (total - saldo).Texto());
  return saldo;
}

}  // namespace

// An account follows its remission through "Modificar", whose save files
// the document under a new control: a credit remission with a payment on
// account and a counter sale settled at once, each changed to a larger,
// a smaller and the same total, then paid in full in its account (Alt+C).
// After every step the account window lists every movement, and the
// balance stored in the header and in the account's first row is the total
// plus the rows; a cancel then still finds the rows it removes.
TEST_F(Cancelar, UnCambioConservaLaCuentaDeLaRemision) {
  RemisionACredito();
  auto conceptos = std::make_unique<TFormaConceptos>();
  struct Paso {
    qint64 numero;
    double cantidad;  // the first line's quantity changed to; 0: a payment
    QString abono;
    QStringList movimientos;
    QString saldo;
  };
  const Paso pasos[] = {
      {1, 10, {}, {"3|30"}, "70"},
      {1, 6, {}, {"3|30"}, "30"},
      {1, 6, {}, {"3|30"}, "30"},
      {1, 0, "30", {"3|30", "3|30"}, "0"},
      // Remission 2, sold below: 3 P1 at the counter, settled by its row.
      {2, 5, {}, {"7|30"}, "20"},
      {2, 4, {}, {"7|30"}, "10"},
      {2, 4, {}, {"7|30"}, "10"},
      {2, 0, "10", {"7|30", "3|10"}, "0"},
  };
  Abre("1", [&](Pantalla& p) {
    Vende(p, {{"3", "P1"}});
    ASSERT_EQ(p.EditCLDOC_F->text(), "2");
    ASSERT_EQ(MiraCuenta(p).movimientos, QStringList{"7|30"});
    QTime hora(10, 15);
    for (const Paso& paso : pasos) {
      SCOPED_TRACE(QString("remisión %1, %2 %3").arg(paso.numero).arg(paso.cantidad).arg(paso.abono).toStdString());
      // A minute later each time: the control number a change draws is the
      // moment's.
      hora = hora.addSecs(60);
      fs::FijaAhora(QDateTime(QDate(2010, 3, 5), hora));
      ui::PuertaModal::LimpiaMensajes();
      ASSERT_TRUE(p.TablaFacturae->FindKey({paso.numero}));
      p.MuestraDocumento();
      if (paso.cantidad > 0) {
        const QString anterior = p.TablaFacturae->FieldByName("CONTROL").AsString();
        ModificaPrimeraLinea(p, paso.cantidad);
        EXPECT_NE(p.TablaFacturae->FieldByName("CONTROL").AsString(), anterior);
      }
      const CuentaVista vista = MiraCuenta(p, paso.abono);
      EXPECT_EQ(vista.movimientos, paso.movimientos);
      EXPECT_EQ(vista.saldo.Texto(), Dinero::DeTexto(paso.saldo).Texto());
      EXPECT_EQ(vista.estado, paso.saldo == "0" ? "Saldada" : "Deudor");
      EXPECT_EQ(SaldoGuardado(paso.numero).Texto(), Dinero::DeTexto(paso.saldo).Texto());
      EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
    }
    EXPECT_EQ(Filas("Remision.dbf", {"CLDOC_F", "IMTOD_F", "STATU_F"}), (QStringList{"1|60|G", "2|40|G"}));

    // Cancelled, the remission takes its account with it: its payment is
    // of the cut in course (stamped with the last cut made), which no
    // closed cut counted.
    Respuestas r;
    RespondeCancelar("adm", r);
    ASSERT_TRUE(p.TablaFacturae->FindKey({1}));
    p.MuestraDocumento();
    p.Cancelar1->trigger();
  });
  EXPECT_EQ(Cuentas("1"), QStringList());
  EXPECT_EQ(Cuentas("2").size(), 2);
  // 50 with remission 1's 8 out: those back, remission 2's 4 out.
  EXPECT_EQ(Existencia("P1"), "54");
}

// The account window open on a remission while its change is saved
// (another station's, or this one's sale screen): a payment added there
// afterwards, filed under the control the window loaded, follows the
// remission to its new one, and the balance stored counts every row.
TEST_F(Cancelar, UnaCuentaAbiertaDuranteUnCambioSigueALaRemision) {
  RemisionACredito();
  auto conceptos = std::make_unique<TFormaConceptos>();
  TFormaRemCxCDetalle cuenta;
  cuenta.MuestraCxCRemision("1", "700");
  ASSERT_EQ(cuenta.SaldoCuenta.Texto(), Dinero(50).Texto());

  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(10, 30)));
  Abre("1", [](Pantalla& p) {
    ASSERT_TRUE(p.TablaFacturae->FindKey({1}));
    p.MuestraDocumento();
    ModificaPrimeraLinea(p, 10);
  });
  ASSERT_NE(Filas("Remision.dbf", {"CONTROL"}), QStringList{"700"});

  ui::PuertaModal::LimpiaMensajes();
  ui::PuertaModal::Espera("TFormaRemCuCobra", [](QDialog& e) {
    auto& entrada = static_cast<TFormaRemCuCobra&>(e);
    prueba::Reescribe(entrada.EditTIMOV_CC, "3");
    prueba::Tecla(e, "EditTIMOV_CC", Qt::Key_Return);
    prueba::Reescribe(entrada.EditIMCUE_CC, "20");
    prueba::Pulsa(e, "BotonSi");
  });
  prueba::Pulsa(cuenta, "BotonCxC");
  EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
  QStringList movimientos;
  for (cuenta.TablaCxC->First(); !cuenta.TablaCxC->Eof(); cuenta.TablaCxC->Next())
    movimientos << cuenta.TablaCxC->FieldByName("IMCUE_CC").AsString();
  EXPECT_EQ(movimientos, (QStringList{"30", "20"}));
  EXPECT_EQ(cuenta.SaldoCuenta.Texto(), Dinero(50).Texto());
  EXPECT_EQ(SaldoGuardado(1).Texto(), Dinero(50).Texto());
}

namespace {

// A remission sold as a cashier sells it: F9, the customer typed with
// Enter, 3 P1, the payment type (F8), the amount received (F5, Enter) when
// one is given, F10. Returns its number.
QString VendeTres(Pantalla& p, const QString& cliente, const QString& tipo, const QString& recibido) {
  Pulsa(Qt::Key_F9);
  prueba::Teclea(p, "EditCLCLI_F", cliente);
  prueba::Tecla(p, "EditCLCLI_F", Qt::Key_Return);
  p.EditCantidad->setFocus(Qt::OtherFocusReason);
  prueba::EscribeEnFoco("3");
  Pulsa(Qt::Key_Return);
  prueba::EscribeEnFoco("P1");
  Pulsa(Qt::Key_Return);
  if (p.TablaDeta->State() == db::Dataset::Estado::Insertando) p.TablaDeta->Cancel();
  Pulsa(Qt::Key_F8);
  prueba::PulsaEnFoco(Qt::Key_A, Qt::ControlModifier);
  prueba::EscribeEnFoco(tipo);
  if (!recibido.isEmpty()) Recibe(recibido);
  Pulsa(Qt::Key_F10);
  return p.EditCLDOC_F->text();
}

}  // namespace

// A change of a remission stores what the cashier took at the counter as a
// new sale does: the amount received (typed with F5 and Enter during the
// change, or the one the sale kept) covers the new total, and the document
// is paid; it does not, and it owes what its payments leave. An amount
// typed during the change is money taken then, whatever the customer and
// type before: it pays what the document owed, or as much of it as it
// covers. With the
// remissions' receivables on, a counter sale's account (and any account
// that has rows) gets the row of what the counter took, so the header's
// balance, its payments, its paid mark and its rows agree.
TEST_F(Cancelar, UnCambioGuardaLoQueSeCobroEnElMostrador) {
  EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
  EscribeLineas(fs::Une(kDatos, "pagos.cnf"), {"Efectivo", "Crédito", "Tarjeta", "Cheque"});
  AgregaFila("concepto.dbf", {{"NUMOV_MO", "3"}, {"CONCE_MO", "Abono"}, {"TIPOO_MO", "A"}});
  AgregaFila("CLIENTE.DBF", {{"CLCLI_C", "20"}, {"NOMBR_C", "FERRETERIA LUNA"}});
  for (const char* clave : {"P1", "P2"}) {
    auto productos = AbreEn(kDatos, kTablaProductos, kTagClaveProducto);
    ASSERT_TRUE(productos->FindKey({clave}));
    productos->Edit();
    productos->FieldByName("EXIST_I").SetAsFloat(1000);
    productos->Post();
  }
  auto conceptos = std::make_unique<TFormaConceptos>();
  struct Caso {
    const char* nombre;
    bool cuentas;             // lines 96 and 99 "S"
    const char* cliente;
    const char* tipo;
    const char* recibido;     // typed at the sale
    const char* abonoCuenta;  // a payment added in the account (Alt+C) before the change
    double cantidad;          // the P1 units the change leaves of the 3 sold at 10
    const char* recibidoCambio;  // typed during the change; nullptr: nothing
    QString abono, saldo, marca;
    QStringList filas;        // the account's rows: concept|amount
    const char* clienteCambio = nullptr;  // retyped during the change, with the type "Efectivo"
  };
  const Caso casos[] = {
      {"mostrador, mayor, cobrado", true, "1", "Efectivo", "", "", 5, "50", "50", "0", "G", {"7|30", "7|20"}},
      {"mostrador, mayor, sin cobrar", true, "1", "Efectivo", "", "", 5, nullptr, "30", "20", "", {"7|30"}},
      {"mostrador pagado con 200, mayor", true, "1", "Efectivo", "200", "", 5, nullptr, "50", "0", "G",
       {"7|30", "7|20"}},
      {"mostrador pagado con 30, menor", true, "1", "Efectivo", "30", "", 2, nullptr, "20", "0", "G",
       {"7|30", "7|-10"}},
      {"sin cuentas, mayor, cobrado", false, "1", "Efectivo", "30", "", 5, "50", "50", "0", "", {}},
      {"sin cuentas, pagado con 200, mayor", false, "1", "Efectivo", "200", "", 5, nullptr, "50", "0", "", {}},
      {"sin cuentas, mayor, sin cobrar", false, "1", "Efectivo", "30", "", 5, nullptr, "30", "20", "", {}},
      {"sin cuentas, menor", false, "1", "Efectivo", "30", "", 2, nullptr, "20", "0", "", {}},
      {"credito con abono, mayor", true, "20", "CREDITO", "", "10", 5, nullptr, "10", "40", "", {"3|10"}},
      {"credito con abono, mayor, cobrado", true, "20", "CREDITO", "", "10", 5, "50", "50", "0", "G",
       {"3|10", "7|40"}},
      {"credito sin filas, mayor, cobrado", true, "20", "CREDITO", "", "", 5, "50", "50", "0", "", {}},
      {"credito sin filas, menor", true, "20", "CREDITO", "", "", 2, nullptr, "", "20", "", {}},
      // A credit sale changed into a counter sale that collects what it owes.
      {"credito con abono a mostrador, cobra lo que debe", true, "20", "CREDITO", "", "10", 5, "40", "50", "0", "G",
       {"3|10", "7|40"}, "1"},
      {"credito con abono a mostrador, cobra de mas", true, "20", "CREDITO", "", "10", 5, "50", "50", "0", "G",
       {"3|10", "7|40"}, "1"},
      {"credito a mostrador, cobra parte", true, "20", "CREDITO", "", "", 5, "40", "40", "10", "", {"7|40"}, "1"},
      {"credito a mostrador, cobra todo", true, "20", "CREDITO", "", "", 5, "50", "50", "0", "G", {"7|50"}, "1"},
      {"credito con abono, cobra lo que debe", true, "20", "CREDITO", "", "10", 5, "40", "50", "0", "G",
       {"3|10", "7|40"}},
  };
  QTime hora(10, 15);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    FijaLinea(ConfCxCRemisiones, c.cuentas ? "S" : "N");
    FijaLinea(ConfPagarCxCMostrador, c.cuentas ? "S" : "N");
    ui::PuertaModal::LimpiaMensajes();
    QString numero;
    Abre("1", [&](Pantalla& p) {
      hora = hora.addSecs(60);
      fs::FijaAhora(QDateTime(QDate(2010, 3, 5), hora));
      numero = VendeTres(p, c.cliente, c.tipo, c.recibido);
      if (*c.abonoCuenta) MiraCuenta(p, c.abonoCuenta);
      hora = hora.addSecs(60);
      fs::FijaAhora(QDateTime(QDate(2010, 3, 5), hora));
      p.Modificar1->trigger();
      ASSERT_EQ(ui::Tag(p.BotonCambios), 1);
      CambiaPrimeraLinea(p, c.cantidad);
      if (c.clienteCambio) {
        p.EditCLCLI_F->selectAll();
        prueba::Teclea(p, "EditCLCLI_F", c.clienteCambio);
        prueba::Tecla(p, "EditCLCLI_F", Qt::Key_Return);
        Pulsa(Qt::Key_F8);
        prueba::PulsaEnFoco(Qt::Key_A, Qt::ControlModifier);
        prueba::EscribeEnFoco("Efectivo");
      }
      if (c.recibidoCambio) Recibe(c.recibidoCambio);
      Pulsa(Qt::Key_F10);
      ASSERT_EQ(ui::Tag(p.BotonCambios), 0);
    });
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
    const QStringList encabezado =
        Filas("Remision.dbf", {"IMTOD_F", "ABONO_F", "SALDO_F", "STATU_F", "CONTROL"},
              [&](const db::Dataset& t) { return t.FieldByName("CLDOC_F").AsString() == numero; });
    ASSERT_EQ(encabezado.size(), 1);
    const QStringList e = encabezado[0].split(u'|');
    EXPECT_EQ(e.mid(0, 4), (QStringList{QString::number(c.cantidad * 10), c.abono, c.saldo, c.marca}));
    QStringList filas;
    Dinero pagado;
    for (const QString& f : Filas("CucobrarRemision.DBF", {"TIMOV_CC", "IMCUE_CC", "OPERA_CC", "CONTROL"},
                                  [&](const db::Dataset& t) { return t.FieldByName("NUFAC_CC").AsString() == numero; })) {
      const QStringList v = f.split(u'|');
      filas << v[0] + u'|' + v[1];
      EXPECT_EQ(v[2], "A");
      EXPECT_EQ(v[3], e[4]);
      pagado += Dinero::DeTexto(v[1]);
    }
    EXPECT_EQ(filas, c.filas);
    // With rows, the balance is the total less what they paid.
    if (!filas.isEmpty()) {
      EXPECT_EQ(Dinero::DeTexto(c.saldo).Texto(), (Dinero::DeReal(c.cantidad * 10) - pagado).Texto());
    }
  }
}

// A remission invoiced ("Factura" of Generar) is not changed while its
// invoice stands: "Modificar" names the invoice and takes nothing, the
// remission and its invoice stay as they are, and its header is free. One
// whose invoice another station made after this screen showed it is
// refused too; one whose reference names an invoice cancelled or gone is
// changed.
TEST_F(Cancelar, UnaRemisionFacturadaNoSeModifica) {
  EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
  const auto tomada = [](Pantalla& p) {
    const bool tomada = ui::Tag(p.BotonCambios) == 1;
    if (tomada) p.CancelaMovimiento1->trigger();
    return tomada;
  };
  Abre("1", [&](Pantalla& p) {
    for (const char* cantidad : {"3", "2", "1", "4"}) Vende(p, {{cantidad, "P1"}});
    ASSERT_EQ(p.EditCLDOC_F->text(), "4");
    ASSERT_TRUE(p.TablaFacturae->FindKey({1}));
    p.MuestraDocumento();
    p.Factura1->trigger();
    ASSERT_EQ(p.TablaFacturae->FieldByName("REMIS_F").AsString(), "F1");
    ASSERT_TRUE(p.Estado->text().endsWith(" Genero F1")) << p.Estado->text().toStdString();
    ui::PuertaModal::LimpiaMensajes();
    p.Modificar1->trigger();
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList{"No se Puede MODIFICAR una Remisión FACTURADA... Factura 1"});
    EXPECT_FALSE(tomada(p));

    // Remission 2 shown here, then invoiced by another station.
    ASSERT_TRUE(p.TablaFacturae->FindKey({2}));
    p.MuestraDocumento();
    AgregaFila("FacturaE.dbf", {{"CLDOC_F", "7"}, {"STATU_F", "C"}});
    AgregaFila("FacturaE.dbf", {{"CLDOC_F", "8"}});
    {
      auto otra = AbreEn(kDatos, "Remision.dbf", "INUMENC");
      ASSERT_TRUE(otra->FindKey({2}));
      otra->Edit();
      otra->FieldByName("REMIS_F").SetAsString("F8");
      otra->Post();
    }
    // Over the view it had, the change is refused as stale; shown again, as
    // invoiced.
    ui::PuertaModal::LimpiaMensajes();
    p.Modificar1->trigger();
    EXPECT_EQ(ui::PuertaModal::Mensajes(),
              QStringList{"La Remisión 2 cambió en otra estación: vuelva a mostrar el documento y repita la operación"});
    EXPECT_FALSE(tomada(p));
    p.MuestraDocumento();
    ui::PuertaModal::LimpiaMensajes();
    p.Modificar1->trigger();
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList{"No se Puede MODIFICAR una Remisión FACTURADA... Factura 8"});
    EXPECT_FALSE(tomada(p));

    // References to an invoice cancelled (7) or to none (9).
    for (const auto& [numero, referencia] : {std::pair{3, "F7"}, std::pair{4, "F9"}}) {
      auto otra = AbreEn(kDatos, "Remision.dbf", "INUMENC");
      ASSERT_TRUE(otra->FindKey({numero}));
      otra->Edit();
      otra->FieldByName("REMIS_F").SetAsString(referencia);
      otra->Post();
      otra.reset();
      ASSERT_TRUE(p.TablaFacturae->FindKey({numero}));
      p.MuestraDocumento();
      ui::PuertaModal::LimpiaMensajes();
      p.Modificar1->trigger();
      EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList()) << referencia;
      EXPECT_TRUE(tomada(p)) << referencia;
    }
  });
  EXPECT_EQ(Filas("Remision.dbf", {"CLDOC_F", "IMTOD_F", "REMIS_F"}),
            (QStringList{"1|30|F1", "2|20|F8", "3|10|F7", "4|40|F9"}));
  EXPECT_EQ(Filas("FacturaD.dbf", {"CLDOC_FD", "CLPRO_FD", "CANTI_FD"}), QStringList{"1|P1|3"});
  // Nothing holds the refused ones.
  for (const qint64 numero : {1, 2}) {
    auto otra = AbreEn(kDatos, "Remision.dbf", "INUMENC");
    ASSERT_TRUE(otra->FindKey({numero}));
    otra->Edit();
    otra->Cancel();
  }
}

// "Modificar" of a saved remission keeps the seller it was saved with:
// Enter through the customer and seller boxes leaves it, whatever the
// register's seller; another one typed there replaces it.
TEST_F(Cancelar, UnCambioConservaElVendedorGuardado) {
  EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
  AgregaFila("VENDEDOR.DBF", {{"CLVEN_V", "01"}, {"NOMBR_V", "LUIS"}, {"COMIS_V", "2"}});
  AgregaFila("VENDEDOR.DBF", {{"CLVEN_V", "02"}, {"NOMBR_V", "MARTA"}, {"COMIS_V", "3"}});
  struct Caso {
    const char* cajero;    // the register's seller
    const char* tecleado;  // typed over the seller box during the change; nullptr: Enter alone
    const char* vendedor;
    const char* comision;
  };
  const Caso casos[] = {{"", nullptr, "01", "2"}, {"05", nullptr, "01", "2"}, {"", "02", "02", "3"}};
  Abre("1", [&](Pantalla& p) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(QString("%1 %2").arg(c.cajero, c.tecleado ? c.tecleado : "-").toStdString());
      p.VendedorCaja.clear();
      Pulsa(Qt::Key_F9);
      prueba::Teclea(p, "EditCLVEN_F", "01");
      Pulsa(Qt::Key_Return);
      ASSERT_EQ(p.LabelVendedor->text(), "LUIS");
      p.EditCantidad->setFocus(Qt::OtherFocusReason);
      prueba::EscribeEnFoco("3");
      Pulsa(Qt::Key_Return);
      prueba::EscribeEnFoco("P1");
      Pulsa(Qt::Key_Return);
      if (p.TablaDeta->State() == db::Dataset::Estado::Insertando) p.TablaDeta->Cancel();
      Pulsa(Qt::Key_F10);
      const QString numero = p.EditCLDOC_F->text();
      p.VendedorCaja = c.cajero;

      p.Modificar1->trigger();
      ASSERT_EQ(ui::Tag(p.BotonCambios), 1);
      ASSERT_EQ(prueba::Foco(), p.EditCLCLI_F);
      Pulsa(Qt::Key_Return);
      ASSERT_EQ(prueba::Foco(), p.EditCLVEN_F);
      if (c.tecleado) prueba::Reescribe(p.EditCLVEN_F, c.tecleado);
      Pulsa(Qt::Key_Return);
      Pulsa(Qt::Key_F10);
      ASSERT_EQ(ui::Tag(p.BotonCambios), 0);
      EXPECT_EQ(Filas("Remision.dbf", {"CLVEN_F", "CTOVE_F"},
                      [&](const db::Dataset& t) { return t.FieldByName("CLDOC_F").AsString() == numero; }),
                QStringList{QString(c.vendedor) + u'|' + c.comision});
    }
  });
  EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
}

namespace {

// Another station: remission argumentos[0] changed to argumentos[1] units
// and saved at the time argumentos[2].
RUTINA_HIJA(ModificaRemision) {
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime::fromString(argumentos.value(2), "HH:mm")));
  return EstacionHija("1", [&](Pantalla& p) {
    if (!p.TablaFacturae->FindKey({argumentos.value(0).toLongLong()})) return;
    p.MuestraDocumento();
    ModificaPrimeraLinea(p, argumentos.value(1).toDouble());
    prueba::AvisaPadre(ui::Tag(p.BotonCambios) == 0 ? "GUARDADO" : "NO");
  });
}

}  // namespace

// An account window left open on a credit remission (80, 30 paid) while
// another station saves a change of it: "Cambio" (the payment to 40) and
// "Borrar" first follow the remission to its new control, then act on the
// payment the window stands on; the balance shown and stored counts the
// new total. When the window read its rows again after the save (as its
// grid does to show what other stations wrote) it stands on none of them:
// the command shows the account and asks for the movement again, and the
// next press acts.
TEST_F(Cancelar, LosComandosDeUnaCuentaAbiertaSiguenAlCambioDeLaRemision) {
  RemisionACredito();
  auto conceptos = std::make_unique<TFormaConceptos>();
  struct Caso {
    const char* boton;
    bool releida;     // the window's rows read again after the save
    double cantidad;  // the line's units the change leaves, at 10
    QStringList movimientos;
    QString saldo;
  };
  const Caso casos[] = {{"BotonCambios", false, 10, {"3|40"}, "60"},
                        {"BotonElimina", false, 9, {}, "90"},
                        {"BotonCambios", true, 10, {"3|40"}, "60"},
                        {"BotonElimina", true, 9, {}, "90"}};
  QTime hora(10, 30);
  int numero = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(QString("%1 %2").arg(c.boton).arg(c.releida).toStdString());
    const QString remision = QString::number(++numero);
    if (numero > 1) OtraRemisionACredito(numero, QString::number(700 + numero));
    const auto filtro = [&](const db::Dataset& t) { return t.FieldByName("CLDOC_F").AsString() == remision; };
    const auto deCuenta = [&](const db::Dataset& t) { return t.FieldByName("NUFAC_CC").AsString() == remision; };
    TFormaRemCxCDetalle cuenta;
    cuenta.MuestraCxCRemision(remision, Filas("Remision.dbf", {"CONTROL"}, filtro).value(0));
    ASSERT_FALSE(cuenta.TablaCxC->IsEmpty());

    hora = hora.addSecs(60);
    prueba::ProcesoHijo otra("ModificaRemision", {remision, QString::number(c.cantidad), hora.toString("HH:mm")});
    ASSERT_EQ(otra.EsperaLinea(60000), "GUARDADO");
    EXPECT_EQ(otra.Espera(), 0);
    const QString control = Filas("Remision.dbf", {"CONTROL"}, filtro).value(0);
    const QString total = QString::number(c.cantidad * 10);

    ui::PuertaModal::LimpiaMensajes();
    if (c.releida) {
      cuenta.TablaCxC->Refresh();
      prueba::Pulsa(cuenta, c.boton);
      EXPECT_EQ(ui::PuertaModal::Mensajes(),
                QStringList{"La remisión se modificó mientras su cuenta estaba abierta: elija otra vez el movimiento"});
      EXPECT_EQ(cuenta.SaldoCuenta.Texto(), (Dinero::DeTexto(total) - Dinero(30)).Texto());
      EXPECT_EQ(Filas("CucobrarRemision.DBF", {"CONTROL", "IMCUE_CC"}, deCuenta), QStringList{control + "|30"});
      ui::PuertaModal::LimpiaMensajes();
    }
    if (c.boton == QString("BotonElimina"))
      ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    ui::PuertaModal::Espera("TFormaRemCuCobra", [](QDialog& e) {
      auto& entrada = static_cast<TFormaRemCuCobra&>(e);
      if (entrada.Mensaje->text() == "Cambios a la cuenta") prueba::Reescribe(entrada.EditIMCUE_CC, "40");
      prueba::Pulsa(e, "BotonSi");
    });
    prueba::Pulsa(cuenta, c.boton);
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
    QStringList movimientos;
    for (cuenta.TablaCxC->First(); !cuenta.TablaCxC->Eof(); cuenta.TablaCxC->Next())
      movimientos << cuenta.TablaCxC->FieldByName("TIMOV_CC").AsString() + u'|' +
                         cuenta.TablaCxC->FieldByName("IMCUE_CC").AsString();
    EXPECT_EQ(movimientos, c.movimientos);
    EXPECT_EQ(cuenta.SaldoCuenta.Texto(), Dinero::DeTexto(c.saldo).Texto());
    EXPECT_TRUE(cuenta.Saldo->text().endsWith(c.saldo + ".00")) << cuenta.Saldo->text().toStdString();
    EXPECT_EQ(Filas("Remision.dbf", {"IMTOD_F", "SALDO_F"}, filtro), QStringList{total + u'|' + c.saldo});
    QStringList guardados;
    for (const QString& f : Filas("CucobrarRemision.DBF", {"CONTROL", "IMCUE_CC"}, deCuenta)) {
      EXPECT_EQ(f.section(u'|', 0, 0), control);
      guardados << "3|" + f.section(u'|', 1);
    }
    EXPECT_EQ(guardados, c.movimientos);
  }
}

TEST_F(Cancelar, CancelaMovimientoTiraLaCapturaYMuestraElDocumentoGuardado) {
  EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
  Abre("1", [&](Pantalla& p) {
    Vende(p, {{"3", "P1"}});
    Vende(p, {{"2", "P2"}});
    ASSERT_EQ(p.EditCLDOC_F->text(), "2");
    // A new document thrown away.
    Pulsa(Qt::Key_F9);
    prueba::EscribeEnFoco("4");
    Pulsa(Qt::Key_Return);
    prueba::EscribeEnFoco("P1");
    Pulsa(Qt::Key_Return);
    ASSERT_EQ(p.EditCLDOC_F->text(), "3");
    p.CancelaMovimiento1->trigger();
    EXPECT_EQ(p.TablaFacturae->NombreTabla().toLower(), "remision.dbf");
    EXPECT_EQ(p.EditCLDOC_F->text(), "2");
    EXPECT_EQ(ColumnaCaptura(*p.TablaDeta, "CLAVE"), QStringList{"P2"});
    EXPECT_EQ(ui::Tag(p.BotonNuevo), 0);
    EXPECT_EQ(Filas("Remision.dbf", {"CLDOC_F"}), (QStringList{"1", "2"}));
    EXPECT_EQ(Existencia("P1"), "47");

    // A change given up: the header's lock goes with it.
    p.Modificar1->trigger();
    ASSERT_EQ(ui::Tag(p.BotonCambios), 1);
    p.CancelaMovimiento1->trigger();
    EXPECT_EQ(ui::Tag(p.BotonCambios), 0);
    EXPECT_EQ(p.TablaFacturae->State(), db::Dataset::Estado::Navegando);
    auto otra = AbreEn(kDatos, "Remision.dbf", "INUMENC");
    ASSERT_TRUE(otra->FindKey({2}));
    otra->Edit();
    otra->Cancel();
    EXPECT_EQ(Existencia("P2"), "48");
  });
}

namespace {

// A station that takes remission 1 into change and goes on one step at each
// word of the parent: its line to 5 units (the totals run), the print
// command (refused while in capture) with the totals run again, then the
// save of the change.
RUTINA_HIJA(ModificaPorPasos) {
  return EstacionHija("1", [](Pantalla& p) {
    p.Modificar1->trigger();
    prueba::AvisaPadre(ui::Tag(p.BotonCambios) == 1 ? "MODIFICANDO" : "NO");
    prueba::EsperaPadre();
    CambiaPrimeraLinea(p, 5);
    p.CalculaTotales();
    prueba::AvisaPadre("LINEA " + p.TotalFact->text().simplified());
    prueba::EsperaPadre();
    ui::PuertaModal::LimpiaMensajes();
    // The print commands are closed while in capture; the print routine,
    // which other windows call, refuses.
    p.ImprimirDocumento1->trigger();
    p.Imprimir1->trigger();
    p.BotonImprimirClick();
    p.CalculaTotales();
    prueba::AvisaPadre("IMPRIME " + ui::PuertaModal::Mensajes().join(u'|'));
    prueba::EsperaPadre();
    Pulsa(Qt::Key_F10);
    prueba::AvisaPadre(ui::Tag(p.BotonCambios) == 0 ? "GUARDADO" : "NO");
    prueba::EsperaPadre();
  });
}

}  // namespace

// One station per document: while one station has remission 1 in change,
// whatever it does (a line, printing, the totals), another station's
// "Modificar" is refused; once saved, the other gets in, on the document as
// the first one left it, and each save counts once in stock and lines.
TEST_F(Cancelar, DosEstacionesNoModificanElMismoDocumentoALaVez) {
  EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
  Abre("1", [&](Pantalla& p) { Vende(p, {{"3", "P1"}}); });
  prueba::ProcesoHijo otra("ModificaPorPasos");
  ASSERT_EQ(otra.EsperaLinea(60000), "MODIFICANDO");
  Abre("1", [&](Pantalla& p) {
    ASSERT_EQ(p.EditCLDOC_F->text(), "1");
    // The station that holds it is named.
    const auto enUso = [] {
      const QStringList m = ui::PuertaModal::Mensajes();
      EXPECT_EQ(m.size(), 1) << m.join(u'|').toStdString();
      EXPECT_TRUE(m.value(0).startsWith("La Remisión 1 está en uso en la ventana de venta ")) << m.join(u'|').toStdString();
      EXPECT_TRUE(m.value(0).endsWith(": espere a que termine y vuelva a intentarlo")) << m.join(u'|').toStdString();
    };
    const auto rechazada = [&](const char* paso) {
      SCOPED_TRACE(paso);
      ui::PuertaModal::LimpiaMensajes();
      p.Modificar1->trigger();
      enUso();
      EXPECT_EQ(ui::Tag(p.BotonCambios), 0);
      EXPECT_EQ(p.EstadoCaptura->text(), "Terminada");
      // Its cancel is refused at once: no password, no question.
      ui::PuertaModal::LimpiaMensajes();
      const qsizetype sinRespuesta = ui::PuertaModal::SinRespuesta().size();
      p.Cancelar1->trigger();
      enUso();
      EXPECT_EQ(ui::PuertaModal::SinRespuesta().size(), sinRespuesta);
      EXPECT_EQ(Filas("Remision.dbf", {"STATU_F"}), QStringList{""});
    };
    rechazada("tomado");
    otra.Envia("SIGUE");
    ASSERT_EQ(otra.EsperaLinea(60000), "LINEA 50.00");
    rechazada("con la linea cambiada");
    otra.Envia("SIGUE");
    ASSERT_EQ(otra.EsperaLinea(60000), "IMPRIME Para Imprimir tiene que Guardar el Documento...");
    rechazada("tras imprimir y totalizar");
    otra.Envia("SIGUE");
    ASSERT_EQ(otra.EsperaLinea(60000), "GUARDADO");

    // Saved (its screen still open), the document is free: shown again here
    // (End), on the lines the other station saved, P1 goes from 5 to 1.
    ui::PuertaModal::LimpiaMensajes();
    Pulsa(Qt::Key_End);
    p.Modificar1->trigger();
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
    ASSERT_EQ(ui::Tag(p.BotonCambios), 1);
    // The document's lines, and the new line the capture waits on.
    QStringList captura;
    for (p.TablaDeta->First(); !p.TablaDeta->Eof(); p.TablaDeta->Next()) {
      captura << p.TablaDeta->FieldByName("CLAVE").AsString() + u'=' + p.TablaDeta->FieldByName("CANTIDAD").AsString();
      if (p.TablaDeta->FieldByName("CLAVE").AsString() != "P1") continue;
      p.TablaDeta->Edit();
      p.TablaDeta->FieldByName("CANTIDAD").SetAsFloat(1);
      p.TablaDeta->Post();
    }
    captura.sort();
    EXPECT_EQ(captura, (QStringList{"=1", "P1=5"}));
    Pulsa(Qt::Key_F10);
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
    EXPECT_EQ(ui::Tag(p.BotonCambios), 0);
  });
  otra.Envia("CIERRA");
  EXPECT_EQ(otra.Espera(), 0);
  // Each save once: the stock is the initial one less the lines that stand.
  const QStringList encabezado = Filas("Remision.dbf", {"CONTROL", "IMTOD_F"});
  ASSERT_EQ(encabezado.size(), 1);
  EXPECT_EQ(encabezado[0].section(u'|', 1), "10");
  QStringList lineas = Filas("RemisioD.dbf", {"CLPRO_FD", "CANTI_FD", "CONTROL"},
                             [](const db::Dataset& t) { return t.FieldByName("CANTI_FD").AsFloat() > 0; });
  lineas.sort();
  const QString control = encabezado[0].section(u'|', 0, 0);
  EXPECT_EQ(lineas, QStringList{"P1|1|" + control});
  EXPECT_EQ(Existencia("P1"), "49");
}

namespace {

// A station that takes remission 1 into change and, at each word of the
// parent: tries to pick "Caja Chica" in the kind box as a cashier would
// (the box's list, then its text typed), its line to 5 units, F10.
RUTINA_HIJA(ModificaYEligeOtroTipo) {
  return EstacionHija("1", [](Pantalla& p) {
    p.Modificar1->trigger();
    prueba::AvisaPadre(ui::Tag(p.BotonCambios) == 1 ? "MODIFICANDO" : "NO");
    prueba::EsperaPadre();
    const QString estado = p.Base->isEnabled() ? "habilitado" : "deshabilitado";
    p.Base->setFocus();
    QTest::keyClick(p.Base, Qt::Key_Down);
    p.Base->lineEdit()->selectAll();
    QTest::keyClicks(p.Base->lineEdit(), "Caja Chica");
    QTest::keyClick(p.Base->lineEdit(), Qt::Key_Return);
    p.EditCantidad->setFocus();
    prueba::AvisaPadre(QStringList{estado, p.Base->currentText(), p.TablaFacturae->NombreTabla(),
                                   p.EditCLDOC_F->text(), QString::number(ui::Tag(p.BotonCambios))}
                           .join(u'|'));
    prueba::EsperaPadre();
    CambiaPrimeraLinea(p, 5);
    Pulsa(Qt::Key_F10);
    prueba::AvisaPadre(ui::Tag(p.BotonCambios) == 0 ? "GUARDADO" : "NO");
    prueba::EsperaPadre();
  });
}

}  // namespace

// The document taken into change stays the one on screen: the kind box is
// off, so picking another kind reopens nothing, the header's lock stays
// (another station is still refused) and F10 saves that same document.
TEST_F(Cancelar, ElegirOtroTipoDuranteUnCambioNoSueltaElDocumento) {
  EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
  Abre("1", [&](Pantalla& p) {
    Vende(p, {{"2", "P2"}}, "Caja Chica");
    Vende(p, {{"3", "P1"}});
  });
  const QStringList cajaChica = Filas("CajaChic.dbf", {"CLDOC_F", "CONTROL", "IMTOD_F", "proceso"}) +
                                Filas("CajaChiD.dbf", {"CLPRO_FD", "CANTI_FD"});
  prueba::ProcesoHijo otra("ModificaYEligeOtroTipo");
  ASSERT_EQ(otra.EsperaLinea(60000), "MODIFICANDO");
  otra.Envia("SIGUE");
  EXPECT_EQ(otra.EsperaLinea(60000), "deshabilitado|Remisión|Remision.dbf|1|1");
  Abre("1", [&](Pantalla& p) {
    ASSERT_EQ(p.EditCLDOC_F->text(), "1");
    ui::PuertaModal::LimpiaMensajes();
    p.Modificar1->trigger();
    const QStringList m = ui::PuertaModal::Mensajes();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].startsWith("La Remisión 1 está en uso en la ventana de venta ")) << m[0].toStdString();
    EXPECT_EQ(ui::Tag(p.BotonCambios), 0);
  });
  otra.Envia("SIGUE");
  EXPECT_EQ(otra.EsperaLinea(60000), "GUARDADO");
  otra.Envia("CIERRA");
  EXPECT_EQ(otra.Espera(), 0);
  const QStringList remision = Filas("Remision.dbf", {"CLDOC_F", "CONTROL", "IMTOD_F"});
  ASSERT_EQ(remision.size(), 1);
  EXPECT_EQ(remision[0].section(u'|', 2), "50");
  EXPECT_EQ(Filas("RemisioD.dbf", {"CLPRO_FD", "CANTI_FD", "CONTROL"},
                  [](const db::Dataset& t) { return t.FieldByName("CANTI_FD").AsFloat() > 0; }),
            QStringList{"P1|5|" + remision[0].section(u'|', 1, 1)});
  EXPECT_EQ(Filas("CajaChic.dbf", {"CLDOC_F", "CONTROL", "IMTOD_F", "proceso"}) +
                Filas("CajaChiD.dbf", {"CLPRO_FD", "CANTI_FD"}),
            cajaChica);
  EXPECT_EQ(Existencia("P1"), "45");
}

namespace {

// A station that takes remission 1 into change, takes its line to 5 units
// (the totals run and shown), then, at the parent's word, is killed by the
// fault seam at its next table write.
RUTINA_HIJA(ModificaYMuere) {
  return EstacionHija("1", [](Pantalla& p) {
    p.Modificar1->trigger();
    CambiaPrimeraLinea(p, 5);
    p.CalculaTotales();
    prueba::AvisaPadre("CAMBIADO " + p.TotalFact->text().simplified());
    prueba::EsperaPadre();
    falla::Arma(QString::fromLatin1(db::puntos::kAntesDeEscribir));
    CambiaPrimeraLinea(p, 6);
  });
}

}  // namespace

// Another station reads the header of a document in change as it was
// saved, while the change goes on and after the changing station is
// killed; and a screen that shows it afterwards leaves it so.
TEST_F(Cancelar, UnCambioSinGuardarNoLlegaAlEncabezado) {
  EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
  Abre("1", [&](Pantalla& p) { Vende(p, {{"3", "P1"}}); });
  const QStringList campos{"CLDOC_F", "CONTROL", "SUBTO_F", "IMTOD_F", "SALDO_F"};
  const QStringList guardado = Filas("Remision.dbf", campos);
  // Paid at the counter: its balance is 0.
  ASSERT_EQ(guardado.value(0).section(u'|', 2), "30|30|0");
  prueba::ProcesoHijo otra("ModificaYMuere");
  ASSERT_EQ(otra.EsperaLinea(60000), "CAMBIADO 50.00");
  EXPECT_EQ(Filas("Remision.dbf", campos), guardado);
  otra.Envia("MUERE");
  ASSERT_TRUE(otra.EsperaQueMuera());
  EXPECT_EQ(Filas("Remision.dbf", campos), guardado);
  Abre("1", [&](Pantalla& p) {
    EXPECT_EQ(p.EditCLDOC_F->text(), "1");
    EXPECT_EQ(p.TotalFact->text().simplified(), "30.00");
  });
  EXPECT_EQ(Filas("Remision.dbf", campos), guardado);
  EXPECT_EQ(Filas("RemisioD.dbf", {"CLPRO_FD", "CANTI_FD"}), QStringList{"P1|3"});
}

namespace {

RUTINA_HIJA(OtraEstacionDeVenta) { return estacion_venta::OtraEstacionDeVenta(); }

// A cash sale of 1 P1 as the cashier types it: F9, the line, F5, the
// amount received and Enter, F10. The focus stays on the amount.
void VendeConF5() {
  Pulsa(Qt::Key_F9);
  prueba::EscribeEnFoco("1");
  Pulsa(Qt::Key_Return);
  prueba::EscribeEnFoco("P1");
  Pulsa(Qt::Key_Return);
  Pulsa(Qt::Key_F5);
  prueba::EscribeEnFoco("100");
  Pulsa(Qt::Key_Return);
  Pulsa(Qt::Key_F10);
}

// Generar > "Factura" by keys: Alt+G opens the menu on its first item,
// Enter takes it.
void FacturaPorMenu(Pantalla& p) {
  QTest::keyClick(prueba::Foco() ? prueba::Foco() : &p, Qt::Key_G, Qt::AltModifier);
  QWidget* menu = QApplication::activePopupWidget();
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_Return);
}

}  // namespace

// A cash sale paid with F5 is invoiced at once from Generar > "Factura",
// whether the cashier clicked the grid before or went straight to the
// menu, alone and while another station shows the same remission (and
// types an amount on it); and another station changes and cancels the
// sale just saved without being told it is in use.
TEST_F(Cancelar, UnaVentaDeContadoCobradaConF5SeFacturaEnSeguida) {
  EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
  const auto remision = [](const QString& n) {
    return Filas("Remision.dbf", {"REMIS_F", "ABONO_F", "SALDO_F", "STATU_F"},
                 [&](const db::Dataset& t) { return t.FieldByName("CLDOC_F").AsString() == n; });
  };
  prueba::ProcesoHijo otra("OtraEstacionDeVenta");
  ASSERT_EQ(otra.EsperaLinea(60000), "LISTA");
  Abre("1", [&](Pantalla& p) {
    for (const bool rejilla : {true, false}) {
      SCOPED_TRACE(rejilla ? "la rejilla antes del menú" : "el menú desde el importe");
      ui::PuertaModal::LimpiaMensajes();
      VendeConF5();
      const QString numero = p.EditCLDOC_F->text();
      ASSERT_EQ(ui::PuertaModal::Mensajes(), QStringList());
      ASSERT_EQ(prueba::Foco(), p.CAMBIO_F);
      if (rejilla) p.Detalle->setFocus(Qt::MouseFocusReason);
      // Nothing of the screen holds the saved remission.
      EXPECT_EQ(p.TablaFacturae->State(), db::Dataset::Estado::Navegando);
      EXPECT_FALSE(AbreEn(kDatos, "Remision.dbf", "INUMENC")->RegistroTomadoPorOtro());
      FacturaPorMenu(p);
      EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
      EXPECT_EQ(remision(numero), QStringList{"F" + numero + "|10|0|"});
    }

    // Another station shows the next one and types an amount on it.
    ui::PuertaModal::LimpiaMensajes();
    VendeConF5();
    const QString tercera = p.EditCLDOC_F->text();
    otra.Envia("muestra");
    EXPECT_EQ(otra.EsperaLinea(60000), "HECHO");
    p.Detalle->setFocus(Qt::MouseFocusReason);
    FacturaPorMenu(p);
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
    EXPECT_EQ(remision(tercera), QStringList{"F3|10|0|"});

    // The last sale, shown here, is changed and cancelled there at once.
    VendeConF5();
    const QString cuarta = p.EditCLDOC_F->text();
    p.Detalle->setFocus(Qt::MouseFocusReason);
    otra.Envia("muestra");
    EXPECT_EQ(otra.EsperaLinea(60000), "HECHO");
    otra.Envia("modifica");
    EXPECT_EQ(otra.EsperaLinea(60000), "HECHO");
    otra.Envia("cancela");
    EXPECT_EQ(otra.EsperaLinea(60000), "HECHO");
    EXPECT_EQ(remision(cuarta).value(0).section(u'|', 3), "C");
  });
  otra.Envia("FIN");
  EXPECT_EQ(otra.Espera(), 0);
  EXPECT_EQ(Filas("FacturaE.dbf", {"CLDOC_F", "CLPED_F"}), (QStringList{"1|R1", "2|R2", "3|R3"}));
}

// A work the cashier confirms over a remission another station changed,
// cancelled, invoiced or paid since this screen showed it: refused with
// one message, nothing of it written. The cancel's other station acts
// while its question is open.
TEST_F(Cancelar, UnTrabajoSobreUnaVistaViejaSeRechaza) {
  RemisionACredito();
  const QStringList obras = {"cancelar", "facturar", "modificar"};
  const QStringList acciones = {"cambia", "cancela", "factura", "paga"};
  for (int n = 2; n <= obras.size() * acciones.size(); ++n) OtraRemisionACredito(n, QString::number(700 + n));
  // What the company holds of remission n.
  const auto compania = [](const QString& n) {
    const auto suya = [&](const char* campo) {
      return [&n, campo](const db::Dataset& t) { return t.FieldByName(campo).AsString() == n; };
    };
    return Filas("Remision.dbf", {"CONTROL", "STATU_F", "REMIS_F", "IMTOD_F", "ABONO_F", "SALDO_F"},
                 suya("CLDOC_F")) +
           Filas("CucobrarRemision.DBF", {"CONTROL", "IMCUE_CC"}, suya("NUFAC_CC")) +
           Filas("FacturaE.dbf", {"CLDOC_F", "CLPED_F"}) + QStringList{Existencia("P1")};
  };
  prueba::ProcesoHijo otra("OtraEstacionDeVenta");
  ASSERT_EQ(otra.EsperaLinea(60000), "LISTA");
  Abre("2", [&](Pantalla& p) {
    int n = 0;
    for (const QString& obra : obras) {
      for (const QString& accion : acciones) {
        const QString numero = QString::number(++n);
        SCOPED_TRACE((obra + " tras " + accion + " de la remisión " + numero).toStdString());
        ASSERT_TRUE(p.TablaFacturae->FindKey({n}));
        p.MuestraDocumento();
        ui::PuertaModal::LimpiaMensajes();
        QStringList antes;
        const auto actua = [&] {
          otra.Envia(accion + u' ' + numero);
          EXPECT_EQ(otra.EsperaLinea(60000), "HECHO");
          antes = compania(numero);
        };
        if (obra == "cancelar") {
          prueba::RespondeClave("adm");
          ui::PuertaModal::Espera("TFormaAdvertencia", [&](QDialog& d) {
            actua();
            prueba::Pulsa(d, "BitBtn1");
          });
          p.Cancelar1->trigger();
        } else {
          actua();
          (obra == "facturar" ? p.Factura1 : p.Modificar1)->trigger();
        }
        EXPECT_EQ(ui::PuertaModal::Mensajes(),
                  QStringList{"La Remisión " + numero +
                              " cambió en otra estación: vuelva a mostrar el documento y repita la operación"});
        EXPECT_EQ(compania(numero), antes);
        EXPECT_EQ(ui::Tag(p.BotonCambios), 0);
        EXPECT_EQ(p.TablaFacturae->State(), db::Dataset::Estado::Navegando);
      }
    }
  });
  otra.Envia("FIN");
  EXPECT_EQ(otra.Espera(), 0);
}
