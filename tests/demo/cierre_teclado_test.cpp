// Every window the program opens closes from the keyboard, as it must where
// no window manager draws a close box: Esc, pressed where the window's focus
// is, closes it (through its own "Cancelar" or "No" where it has one), and
// the windows kept from a stray Esc (the sale screen) close with their own
// command. Opened as a user opens them, on the demonstration company.

#include "demo/Demo.h"
#include "foundation/ArchivosPrograma.h"
#include "inventory/Inven.h"
#include "platform/db/Tabla.h"
#include "platform/ui/PuertaModal.h"
#include "pos/CaptuRap.h"
#include "purchasing/Compras.h"
#include "purchasing/Proveedo.h"
#include "customers/Clientes.h"
#include "shell/LugarTablas.h"
#include "shell/Principa.h"
#include "support/Maneja.h"
#include "support/ProgramaDemo.h"
#include "support/RaizPrueba.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Esc pressed where the window's focus is (on the window itself when none
// of its controls has it); true when the window closed.
bool CierraConEsc(QWidget& ventana) {
  QWidget* foco = ventana.focusWidget();
  QTest::keyClick(foco && foco->isVisible() ? foco : &ventana, Qt::Key_Escape);
  return !ventana.isVisible();
}

// The next modal window of class `clase` is answered with Esc: whether it
// showed and closed.
std::shared_ptr<std::optional<bool>> EscEn(const char* clase) {
  auto cerro = std::make_shared<std::optional<bool>>();
  ui::PuertaModal::Espera(clase, [cerro](QDialog& d) { *cerro = CierraConEsc(d); });
  return cerro;
}

// A report's parameters accepted as proposed.
void AceptaParametros() {
  ui::PuertaModal::Espera("TFormaFormatos", [](QDialog& d) { prueba::Pulsa(d, "BitBtn4"); });
}

void ClaveAdministrador() {
  ui::PuertaModal::Espera("TFormaAdministrador", [](QDialog& d) {
    prueba::Teclea(d, "Clave", kClaveDemoAdministrador);
    prueba::Tecla(d, "Clave", Qt::Key_Return);
  });
}

class CierreConTeclado : public RaizPrueba {
 protected:
  void SetUp() override {
    RaizPrueba::SetUp();
    ASSERT_TRUE(PreparaEmpresaDemo());
    InstalaArchivosPrograma();
  }
  void TearDown() override {
    programa_.reset();
    RaizPrueba::TearDown();
  }
  TFormaPrincipal& Entra() {
    TFormaPrincipal& principal = EntraDemo(programa_, kClaveDemoAdministrador);
    ui::PuertaModal::LimpiaMensajes();
    return principal;
  }

  std::unique_ptr<ProgramaVorlan> programa_;
};

// Each window of the main menu: the modal ones answered by the gate under
// their class, the catalogue windows that live for the whole run looked up
// once shown. The password prompt some items ask first is answered.
TEST_F(CierreConTeclado, CadaVentanaDelMenuPrincipalSeCierraConEsc) {
  TFormaPrincipal& principal = Entra();
  struct Caso {
    const char* item;
    const char* clase;                      // modal: its class
    std::function<QWidget*()> encontrada;   // modeless: the window
    bool conClave = false;
  };
  const Caso casos[] = {
      {"Clientes2", nullptr, [] { return FormaClientes(); }},
      {"Proveedores2", nullptr, [] { return FormaProveedo(); }},
      {"Vendedores2", "TFormaVendedor", {}},
      {"Producto1", nullptr, [] { return FormaInventario(); }},
      {"CapturaRapidadeClaves1", "TFormaClaveRapida", {}},
      {"Compras1", nullptr, [] { return FormaCompras(); }},
      {"MovalInventario1", "TFormaMovimientosInventario", {}},
      {"Consolidar1", "TFormaConsolidar", {}},
      {"DiseodeConsultas1", "TFormaDisenoVista", {}},
      {"DiseodeFormatos1", "TFormaFormatos", {}},
      {"ReportesSQL1", "TFormaSQL", {}},
      {"Divisas1", "TFormaDivisa", {}},
      {"Respaldos1", "TFormaRespaldo", {}, true},
      {"Reindexar1", "TFormaReindexaTodo", {}, true},
      {"General1", "TFormaConfiguracionGeneral", {}, true},
      {"ValoresIniciales1", "TFormaInicial", {}},
      {"AltadeConceptosMovimientos1", "TFormacomovinv", {}},
      {"Movimientos1", "TFormaMovimientos", {}},
      {"Sistema1", "TFormaSistema", {}},
      {"Acercade1", "TFormaAcerca", {}},
      {"Clientes1", "TFormaCatalogo", {}},
      {"Proveedores1", "TFormaCatalogo", {}},
      {"Vendedores1", "TFormaCatalogo", {}},
      {"Facturacin1", "TFormaCatalogo", {}},
      {"Compras2", "TFormaCatalogo", {}},
      {"Inventario2", "TFormaCatalogo", {}},
      {"MovimientosalInventario1", "TFormaCatalogo", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.item);
    QAction* item = principal.Item(QString::fromLatin1(c.item));
    ASSERT_TRUE(item && item->isEnabled());
    if (c.conClave) ClaveAdministrador();
    if (c.clase) {
      const auto cerro = EscEn(c.clase);
      item->trigger();
      EXPECT_EQ(*cerro, std::optional(true));
    } else {
      item->trigger();
      QWidget* ventana = c.encontrada();
      ASSERT_TRUE(ventana && ventana->isVisible());
      QApplication::setActiveWindow(ventana);
      EXPECT_TRUE(CierraConEsc(*ventana));
    }
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
    ui::PuertaModal::LimpiaMensajes();
  }
}

// The windows the product window opens over itself: the stock card, which
// holds the product window while it shows, a listing, and the question
// before a product is deleted, whose Esc answers "No".
TEST_F(CierreConTeclado, LaTarjetaElListadoYLaConfirmacionDelProductoSeCierranConEsc) {
  TFormaPrincipal& principal = Entra();
  principal.Item("Producto1")->trigger();
  TFormaInventario& productos = *FormaInventario();
  QApplication::setActiveWindow(&productos);
  productos.DisparaActivacion();
  ASSERT_TRUE(productos.PosicionaProducto("JAB001"));

  for (const auto& [comando, clase] : {std::pair{"Kardex1", "TFormaCosteo"}, {"Stocks1", "TFormaReporteSQL"},
                                       {"Eliminar1", "TFormaAdvertencia"}}) {
    SCOPED_TRACE(comando);
    if (QByteArray(clase) == "TFormaReporteSQL") AceptaParametros();
    const auto cerro = EscEn(clase);
    productos.Componente<QAction>(QString::fromLatin1(comando))->trigger();
    EXPECT_EQ(*cerro, std::optional(true));
    // The product window is usable again, on the same product.
    EXPECT_TRUE(productos.isVisible());
    EXPECT_EQ(productos.EditCLPRO_I->text(), "JAB001");
  }
  db::Tabla inventario;
  ApuntaTabla(inventario, "INVENTAR.DBF");
  inventario.Open();
  EXPECT_TRUE(inventario.Locate("CLPRO_I", {"JAB001"}));
  EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
}

// On the sale screen the cash-cut window and a report's viewer close with
// Esc; the screen itself does not, a cashier's Esc never closes it: its own
// Salir does.
TEST_F(CierreConTeclado, ElCorteDeCajaYElVisorSeCierranConEscYLaVentaConSuSalir) {
  TFormaPrincipal& principal = Entra();
  std::optional<bool> corte, visor, ventaConEsc, ventaConSalir;
  ui::PuertaModal::Espera("TFormaCapturaRapida", [&](QDialog& d) {
    auto& venta = static_cast<TFormaCapturaRapida&>(d);
    const auto cerroCorte = EscEn("TFormaCorte");
    venta.Componente<QAction>("GenerarCorte1")->trigger();
    corte = *cerroCorte;

    AceptaParametros();
    prueba::EsperaProgreso();
    const auto cerroVisor = EscEn("TFormaBarras");
    venta.Componente<QAction>("CortedeCaja1")->trigger();
    visor = *cerroVisor;

    QApplication::setActiveWindow(&venta);
    ventaConEsc = !CierraConEsc(venta);
    venta.Componente<QAction>("Salir1")->trigger();
    ventaConSalir = !venta.isVisible();
  });
  principal.Item("CapturaRpida1")->trigger();
  EXPECT_EQ(corte, std::optional(true));
  EXPECT_EQ(visor, std::optional(true));
  EXPECT_EQ(ventaConEsc, std::optional(true)) << "Esc cerró la venta";
  EXPECT_EQ(ventaConSalir, std::optional(true));
  EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
}

}  // namespace
