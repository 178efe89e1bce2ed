// A station killed in the middle of a save while the other stations go on:
// a movement document, a sale, an invoice and a receipt killed at each of
// their writes while another station moves the same row (the product's
// stock, the customer's or the supplier's balance) before the killed one
// comes back, each figure ending as the sum of both stations' work; a
// killed sale that no screen of its station number ever claims again,
// finished by another station's next save or start; and a kill between a
// header's reservation and its journal, "Reindexar" of everything and two
// more sales, no number given twice.

#include "captura_prueba.h"
#include "estacion_prueba.h"
#include "foundation/ArchivosPrograma.h"
#include "foundation/CambiosPendientes.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "foundation/rutinas_bitacora.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/movinv.h"
#include "maintenance/IndiTodo.h"
#include "platform/db/PuntosFalla.h"
#include "platform/fs/Falla.h"
#include "platform/ui/Aplicacion.h"
#include "pos/TablaCaptura.h"
#include "purchasing/Compras.h"
#include "support/Maneja.h"
#include "support/Proceso.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <map>

// Every name of this file in its own namespace: the units of the test
// program compile in batches.
namespace estacion_muerta {

using Pantalla = TFormaCapturaRapida;

const QString kOtroPrograma = QStringLiteral("C:\\VRL2");

using estacion::AplicacionHija;
using estacion::Pulsa;

// Runs `mira` on a sale screen of user 2 shown through the modal gate, in
// the program folder of $VORLAN_PROGRAM_FOLDER.
void EnPantalla(const std::function<void(Pantalla&)>& mira) {
  auto pantalla = std::make_unique<Pantalla>();
  pantalla->usuario->setText("2");
  ui::PuertaModal::Espera("TFormaCapturaRapida", [&](QDialog& d) { mira(static_cast<Pantalla&>(d)); });
  pantalla->ShowModal();
}

// A sale saved with F10 (an invoice of customer 20 when `factura`), `antes`
// run just before the key.
void VendeComoCajero(const QString& cantidad, bool factura, const std::function<void()>& antes = {}) {
  EnPantalla([&](Pantalla& p) {
    if (factura) {
      estacion::PonFactura(p);
      estacion::CapturaPara(p, "20", {{cantidad, "P1"}});
    } else {
      estacion::Captura({{cantidad, "P1"}});
    }
    if (antes) antes();
    Pulsa(Qt::Key_F10);
  });
}

// An entry (concept 51) of P1 saved in the movement window.
void Entrada(double cantidad, const std::function<void()>& antes = {}) {
  TFormaMovimientosInventario v;
  v.Show();
  v.DisparaActivacion();
  v.BotonNuevo->click();
  v.FijaConcepto("51", {});
  v.TablaDeta->Append();
  v.TablaDeta->FieldByName("CANTIDAD").SetAsFloat(cantidad);
  v.TablaDeta->FieldByName("CLAVE").SetAsString("P1");
  v.TablaDeta->Post();
  if (antes) antes();
  v.BotonGuardar->click();
}

// The movement window opened: it finishes what its program folder left.
void AbreMovimientos() {
  TFormaMovimientosInventario v;
  v.Show();
  v.DisparaActivacion();
}

// The purchase window of user 0, shown and activated.
std::unique_ptr<TFormaCompras> Compras() {
  auto v = std::make_unique<TFormaCompras>();
  v->Usuario->setText("0");
  v->Show();
  QApplication::setActiveWindow(v.get());
  v->DisparaActivacion();
  return v;
}

// A receipt of P1 at 10 plus 16 % from supplier S.
void Recibe(double cantidad, const std::function<void()>& antes = {}) {
  auto v = Compras();
  v->Nuevo1->trigger();
  v->EditCLPRV_O->setFocus();
  prueba::Reescribe(v->EditCLPRV_O, "S");
  v->EditFEDOC_O->setFocus();
  db::Tabla& c = *v->TablaDeta;
  c.Append();
  c.FieldByName("CANTIDAD").SetAsFloat(cantidad);
  c.FieldByName("CLAVE").SetAsString("P1");
  c.FieldByName("PRODUCTO").SetAsString("TORNILLO");
  c.FieldByName("PRECIO").SetAsFloat(10);
  c.FieldByName("IMPUESTO").SetAsFloat(16);
  c.FieldByName("PCON_IVA").SetAsFloat(100);
  c.Post();
  v->CalculaTotalesCompra();
  if (antes) antes();
  v->Guardar1->trigger();
}

// Runs `paso` as a station of the other program folder (another PC).
void EnOtroPrograma(const std::function<void()>& paso) {
  qputenv("VORLAN_PROGRAM_FOLDER", kOtroPrograma.toLocal8Bit());
  paso();
  qunsetenv("VORLAN_PROGRAM_FOLDER");
}

// The stations killed at argumentos[0], pass argumentos[1], in the middle
// of their save.
std::function<void()> Arma(const QStringList& argumentos) {
  return [argumentos] {
    falla::Arma(argumentos.value(0), argumentos.value(1).toInt());
    prueba::AvisaPadre("ARMADO");
  };
}
RUTINA_HIJA(MuereEntrada) {
  const auto aplicacion = AplicacionHija();
  Entrada(10, Arma(argumentos));
  return 0;
}
RUTINA_HIJA(MuereVenta) {
  const auto aplicacion = AplicacionHija();
  VendeComoCajero("4", false, Arma(argumentos));
  return 0;
}
RUTINA_HIJA(MuereFactura) {
  const auto aplicacion = AplicacionHija();
  VendeComoCajero("10", true, Arma(argumentos));
  return 0;
}
RUTINA_HIJA(MuereRecepcion) {
  const auto aplicacion = AplicacionHija();
  Recibe(1, Arma(argumentos));
  return 0;
}

QString Campo(const QString& archivo, const QString& tag, const QString& clave, const QString& campo) {
  auto t = AbreEn(kDatos, archivo, tag);
  return t->FindKey({clave}) ? t->FieldByName(campo).AsString() : QStringLiteral("(no está)");
}

QString Bitacora() {
  const QString ruta = fs::Une(kDatos, "Bitacora.txt");
  return fs::ExisteArchivo(ruta) ? fs::LeeLineas(ruta).join(u'\n') : QString();
}

QString Producto(const QString& campo) { return Campo(kTablaProductos, kTagClaveProducto, "P1", campo); }
QString Totales(const QString& campo) { return Campo(kTablaKardex, kTagKardex, "P1", campo); }

class EstacionMuerta : public VentaPrueba {
 protected:
  void SetUp() override {
    VentaPrueba::SetUp();
    FijaLinea(ConfIva, "16");
    EscribeOpciones({{1, "S"}});  // New goes straight to the quantity
    InstalaArchivosPrograma();
    // The event log in the data folder, as the program's start sets it.
    FijaCarpetaBitacora();
    fs::CreaCarpeta(fs::Une(kDatos, "Bitacora"));
    fs::CreaCarpeta(fs::Une(kDatos, "Control"));
    EscribeLineas(fs::Une(kDatos, "pagos.cnf"), {"Efectivo", "Crédito", "Tarjeta", "Cheque"});
    EscribeLineas(fs::Une(kDatos, "impuesto.cnf"), {"16"});
    TRegistroProducto p;
    p.CLPRO_I = "P1";
    p.DSCPR_I = "TORNILLO";
    p.UMEDI_I = "kg";
    p.PPUBL_I = Dinero::DeReal(10);
    p.ULCOS_I = Dinero::DeReal(10);
    p.CPROM_I = Dinero::DeReal(10);
    p.PIVA1_I = 16;
    p.PORC1_I = 100;
    p.TICOS_I = "PROM";
    p.EXIST_I = 1000;
    AgregaProducto(p);
    AgregaFila("CLIENTE.DBF", {{"CLCLI_C", "1"}, {"NOMBR_C", "PUBLICO EN GENERAL"}});
    AgregaFila("CLIENTE.DBF", {{"CLCLI_C", "20"}, {"NOMBR_C", "FERRETERIA LUNA"}, {"SALDO_C", "50"}, {"COMPR_C", "70"}});
    AgregaFila("PROVEEDO.DBF", {{"CLAVE_P", "S"}, {"NOMBR_P", "ACEROS DEL NORTE"}, {"COMPR_P", "500"}});
    AgregaFila("concepto.dbf", {{"NUMOV_MO", "51"}, {"CONCE_MO", "COMPRA"}});
    AgregaFila("comovinv.dbf", {{"NUCON_CM", "51"}, {"DECON_CM", "Compra"}});
    RaizPrueba::CopiaArbol(fs::Local(kPrograma), fs::Local(kOtroPrograma));
    ui::PuertaModal::LimpiaMensajes();
  }
};

// --- Acceptance: each station's change counted once.

struct Caso {
  QString rutina;  // the station killed
  QString tabla;   // the table of the row both stations change
  std::function<void()> otra;    // the other station's change of that row
  std::function<void()> vuelve;  // the killed station started again
  std::function<QStringList()> cifras;
  QStringList esperadas;
};

const std::map<QString, Caso>& Casos() {
  static const std::map<QString, Caso> casos = {
      // An entry of 10 killed; another station sells 3.
      {"movimiento",
       {"MuereEntrada", kTablaProductos, [] { VendeComoCajero("3", false); }, AbreMovimientos,
        [] { return QStringList{Producto("EXIST_I"), Totales("EXIST_I")}; },
        {"1007", "7"}}},
      // A sale of 4 killed; another station enters 10.
      {"venta",
       {"MuereVenta", kTablaProductos, [] { Entrada(10); }, [] { EnPantalla([](Pantalla&) {}); },
        [] { return QStringList{Producto("EXIST_I"), Totales("EXIST_I")}; },
        {"1006", "6"}}},
      // An invoice of 116.00 to customer 20 killed; a station of another
      // PC invoices 11.60 to the same customer.
      {"factura",
       {"MuereFactura", "CLIENTE.DBF", [] { EnOtroPrograma([] { VendeComoCajero("1", true); }); },
        [] { EnPantalla([](Pantalla&) {}); },
        [] { return QStringList{Campo("CLIENTE.DBF", "ICLACLI", "20", "SALDO_C"), Campo("CLIENTE.DBF", "ICLACLI", "20", "COMPR_C")}; },
        {"177.6", "197.6"}}},
      // A receipt of 11.60 from supplier S killed; a station of another PC
      // receives 23.20 from the same supplier.
      {"recepcion",
       {"MuereRecepcion", "PROVEEDO.DBF", [] { EnOtroPrograma([] { Recibe(2); }); }, [] { Compras(); },
        [] {
          return QStringList{Campo("PROVEEDO.DBF", "ICLAPRO", "S", "COMPR_P"), Campo("PROVEEDO.DBF", "ICLAPRO", "S", "SALDO_P"),
                             Producto("EXIST_I")};
        },
        {"534.8", "34.8", "1003"}}},
  };
  return casos;
}

class FilaMovida : public EstacionMuerta, public ::testing::WithParamInterface<const char*> {
 protected:
  // The case's station killed at the passes of `puntos`, of which it finds
  // more than `muertes`, the other station moving the row each time.
  static void MuereMientrasOtraMueveLaFila(const Caso& caso, const QList<prueba::PuntoDeFalla>& puntos, int muertes) {
    const auto revisa = [&](bool murio) {
      caso.otra();
      if (murio) caso.vuelve();
      EXPECT_EQ(caso.cifras(), caso.esperadas);
      EXPECT_FALSE(Bitacora().contains("AVISO AL ADMINISTRADOR")) << Bitacora().toStdString();
      ui::PuertaModal::LimpiaMensajes();
    };
    EXPECT_GT(prueba::MuereEnCadaEscritura(fs::Local("C:\\"), caso.rutina, {}, puntos, revisa, 80), muertes);
  }
};

// Killed at each step of its save; at its notices and before the write of
// the row both stations change: more than 5 passes between them.
TEST_P(FilaMovida, CadaEstacionCuentaUnaVezAunqueLaOtraMuevaLaFilaAntesDeQueLaMuertaVuelva) {
  MuereMientrasOtraMueveLaFila(Casos().at(GetParam()), {{guardado::puntos::kEscrito, {}}}, 2);
}

TEST_P(FilaMovida, CadaEstacionCuentaUnaVezAunqueMueraEnSuAvisoOAntesDeEscribirLaFila) {
  const Caso& caso = Casos().at(GetParam());
  MuereMientrasOtraMueveLaFila(caso,
                               {{guardado::puntos::kAviso, {}},
                                {pendientes::puntos::kAvisoAMedias, {}},
                                {QString(db::puntos::kAntesDeEscribir) + u':' + caso.tabla, {}}},
                               2);
}

INSTANTIATE_TEST_SUITE_P(Documentos, FilaMovida, ::testing::Values("movimiento", "venta", "factura", "recepcion"));

// --- Acceptance: a station that never comes back.

// Holds station 1 of the program folder (a screen open there) until the
// parent says.
RUTINA_HIJA(TieneEstacionUno) {
  EstacionCaptura estacion;
  if (estacion.Reclama(fs::Local(kPrograma)) != 1) return 2;
  prueba::AvisaPadre("LISTO");
  prueba::EsperaPadre();
  return 0;
}

// A sale of three lines killed after its header and first line are written.
RUTINA_HIJA(MuereVentaDeTres) {
  const auto aplicacion = AplicacionHija();
  EnPantalla([](Pantalla& p) {
    prueba::AvisaPadre(QString::number(p.Estacion().Numero()));
    estacion::Captura({{"1", "P1"}, {"2", "P2"}, {"3", "P3"}});
    // Killed with its three lines reserved and journaled, not yet live
    // (the header's append passes the point twice before them).
    falla::Arma(guardado::puntos::kReservado, 4);
    Pulsa(Qt::Key_F10);
  });
  return 0;
}

class EstacionQueNoVuelve : public EstacionMuerta, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    EstacionMuerta::SetUp();
    for (const char* clave : {"P2", "P3"}) {
      TRegistroProducto p;
      p.CLPRO_I = clave;
      p.DSCPR_I = clave;
      p.PPUBL_I = Dinero::DeReal(1);
      p.EXIST_I = 100;
      AgregaProducto(p);
    }
  }
  // The sale of a station of this program folder (number `estacion`),
  // killed, then left for good.
  static void MataVentaDeTres(const QString& estacion) {
    qunsetenv("VORLAN_PROGRAM_FOLDER");
    prueba::ProcesoHijo a("MuereVentaDeTres");
    ASSERT_EQ(a.EsperaLinea(), estacion);
    ASSERT_TRUE(a.EsperaQueMuera());
    ASSERT_TRUE(fs::ExisteArchivo(Diario(estacion)));
    auto lineas = AbreEn(kDatos, "RemisioD.dbf");
    ASSERT_EQ(lineas->CuentaEstimada() - lineas->RecordCount(), 3);
  }
  // That station's journal, in the company's folder of unfinished work.
  static QString Diario(const QString& estacion) {
    return fs::Une(trabajos::Carpeta(kDatos), trabajos::Archivo("Guardado" + estacion + ".jnl"));
  }
};

TEST_P(EstacionQueNoVuelve, LaVentaCortadaLaTerminaOtraEstacionYQuedaEntera) {
  const QString cuando = GetParam();
  // The station that finishes it is of another PC (its own program folder)
  // or of the same one; the dead one is station 2 there, 1 when alone.
  const bool otroPC = cuando.endsWith("otro PC");
  const QString muerta = otroPC ? "1" : "2";
  const auto programa = [otroPC](bool otro) {
    if (otro && otroPC) qputenv("VORLAN_PROGRAM_FOLDER", kOtroPrograma.toLocal8Bit());
    else qunsetenv("VORLAN_PROGRAM_FOLDER");
  };
  if (cuando.startsWith("guardar")) {
    // This screen, station 1, was open all along: its next save finishes
    // the dead station's sale.
    programa(true);
    EnPantalla([&](Pantalla& p) {
      ASSERT_EQ(p.Estacion().Numero(), 1);
      MataVentaDeTres(muerta);
      programa(true);
      estacion::Captura({{"5", "P1"}});
      Pulsa(Qt::Key_F10);
    });
  } else {
    // Station 1 of its program folder busy while station 2 dies (the dead
    // one alone on its PC otherwise), free again when this screen starts:
    // it claims station 1 and finishes the dead station's sale at once.
    if (!otroPC) {
      prueba::ProcesoHijo uno("TieneEstacionUno");
      ASSERT_EQ(uno.EsperaLinea(), "LISTO");
      MataVentaDeTres(muerta);
      uno.Envia("YA");
      ASSERT_EQ(uno.Espera(), 0);
    } else {
      MataVentaDeTres(muerta);
    }
    programa(true);
    EnPantalla([](Pantalla& p) { EXPECT_EQ(p.Estacion().Numero(), 1); });
  }
  programa(false);
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_FALSE(fs::ExisteArchivo(Diario(muerta)));
  // The dead station's sale whole: its header and its three lines, its stock.
  auto encabezados = AbreEn(kDatos, "Remision.dbf");
  QString numero;
  for (encabezados->First(); !encabezados->Eof(); encabezados->Next())
    if (encabezados->FieldByName("IMTOD_F").AsString() == "17.4") numero = encabezados->FieldByName("CLDOC_F").AsString();
  ASSERT_FALSE(numero.isEmpty());
  auto lineas = AbreEn(kDatos, "RemisioD.dbf", "CLDOC_FD");
  lineas->SetRange({numero}, {numero});
  QStringList deEsta;
  for (; !lineas->Eof(); lineas->Next())
    deEsta << lineas->FieldByName("CLPRO_FD").AsString() + u'=' + lineas->FieldByName("CANTI_FD").AsString();
  deEsta.sort();
  EXPECT_EQ(deEsta, (QStringList{"P1=1", "P2=2", "P3=3"}));
  EXPECT_EQ(Campo(kTablaProductos, kTagClaveProducto, "P2", "EXIST_I"), "98");
  EXPECT_EQ(Campo(kTablaProductos, kTagClaveProducto, "P3", "EXIST_I"), "97");
  EXPECT_EQ(Producto("EXIST_I"), cuando.startsWith("guardar") ? "994" : "999");
  EXPECT_TRUE(Bitacora().contains("Se terminó de guardar Remisión " + numero + ", que la ventana de venta " + muerta +
                                  " del equipo "))
      << Bitacora().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cuando, EstacionQueNoVuelve,
                         ::testing::Values("guardar", "iniciar", "guardar en otro PC", "iniciar en otro PC"));

// --- Acceptance: numbers from record numbers.

TEST_F(EstacionMuerta, UnaReservaCortadaYReindexarTodoNoRepitenNumeroDeRemision) {
  VendeComoCajero("1", false);
  {
    // Killed with its header row reserved and not yet journaled: a deleted
    // row nobody uses.
    prueba::ProcesoHijo a("MuereVenta", {guardado::puntos::kReservado, "1"});
    ASSERT_EQ(a.EsperaLinea(), "ARMADO");
    ASSERT_TRUE(a.EsperaQueMuera());
  }
  EnPantalla([](Pantalla&) {});
  // "Reindexar" of everything, from the catalogue the tables give.
  {
    TFormaReindexaTodo v;
    prueba::Pulsa(v, "BitBtn1");
    prueba::Pulsa(v, "BitBtn4");
    prueba::Pulsa(v, "BitBtn2");
  }
  ui::PuertaModal::LimpiaMensajes();
  VendeComoCajero("1", false);
  VendeComoCajero("1", false);
  QStringList numeros;
  auto encabezados = AbreEn(kDatos, "Remision.dbf");
  for (encabezados->First(); !encabezados->Eof(); encabezados->Next())
    numeros << encabezados->FieldByName("CLDOC_F").AsString();
  EXPECT_EQ(numeros, (QStringList{"1", "3", "4", "5"}));
  EXPECT_EQ(AbreEn(kDatos, "Remision.dbf")->TagsDiscrepantes(), QStringList());
}

}  // namespace estacion_muerta
