// A whole sale by keys only, as a cashier of the demonstration company makes
// it: the program started, the login, the sale screen from the main menu,
// New, the header walked with Enter, three lines (one by barcode), a payment
// type with its account number, the amount received as a sum, the change;
// and the demo's credit remission invoiced from the Generar menu; a sale
// whose product is then saved unchanged in the product window, its stock
// and totals counting the units sold once.

#include "app/Vorlan.h"
#include "demo/Demo.h"
#include "foundation/ArchivosPrograma.h"
#include "foundation/rutinas_numero.h"
#include "inventory/Inven.h"
#include "platform/db/Tabla.h"
#include "foundation/rutinas.h"
#include "shell/LineasConfiguracion.h"
#include "platform/fs/Reloj.h"
#include "platform/ui/PuertaModal.h"
#include "pos/CaptuRap.h"
#include "pos/Corte.h"
#include "shell/Principa.h"
#include "support/Maneja.h"
#include "support/RaizPrueba.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

const QString kDatosDemo = QStringLiteral("C:\\Vorlan\\DATOS");

class VentaDemo : public RaizPrueba {
 protected:
  void TearDown() override {
    programa_.reset();
    RaizPrueba::TearDown();
  }
  // The program started and the user of `clave` logged in on the demo company.
  TFormaPrincipal& Entra(const QString& clave) {
    fs::FijaAhora(QDateTime(QDate(2024, 6, 14), QTime(12, 30)));
    EXPECT_TRUE(PreparaEmpresaDemo());
    InstalaArchivosPrograma();
    programa_ = std::make_unique<ProgramaVorlan>();
    programa_->Inicia();
    TFormaPrincipal& principal = *FormaPrincipal();
    principal.Show();
    ui::PuertaModal::Espera("TFormaEmpresas", [&clave](QDialog& d) {
      prueba::Teclea(d, "Clave", clave);
      prueba::Tecla(d, "Clave", Qt::Key_Return);
    });
    principal.DisparaActivacion();
    return principal;
  }
  TFormaPrincipal& EntraCajero() { return Entra(kClaveDemoCajero); }
  std::unique_ptr<ProgramaVorlan> programa_;
};

// The cells the grid shows (its model's display role) of a row: quantity,
// key, product, price, amount; and its row marker.
QStringList Celdas(const QAbstractItemModel& m, int fila) {
  QStringList celdas;
  for (int c = 0; c < 5; ++c) celdas << m.data(m.index(fila, c), Qt::DisplayRole).toString().trimmed();
  return celdas;
}
QString Marca(const QAbstractItemModel& m, int fila) {
  return m.headerData(fila, Qt::Vertical, Qt::DisplayRole).toString();
}

}  // namespace

TEST_F(VentaDemo, UnaVentaEnteraSoloConTeclasDesdeElMenuPrincipal) {
  TFormaPrincipal& principal = EntraCajero();
  ASSERT_EQ(principal.Usuario->text(), "1");

  bool vista = false;
  ui::PuertaModal::Espera("TFormaCapturaRapida", [&](QDialog& d) {
    auto& p = static_cast<TFormaCapturaRapida&>(d);
    vista = true;
    // The last remission of the day is shown with its lines and totals,
    // which agree with the ones it was saved with; Ctrl+A goes back one.
    EXPECT_EQ(p.EditCLDOC_F->text(), "2");
    EXPECT_EQ(p.Nombre->text(), "Abarrotes La Esperanza");
    EXPECT_EQ(p.LabelVendedor->text(), "Mostrador");
    EXPECT_EQ(p.TotalFact->text().trimmed(), "140.30");
    EXPECT_EQ(p.TablaDeta->RecordCount(), 2);
    EXPECT_EQ(p.ControlDocumento, 0);
    p.Detalle->setFocus();
    prueba::PulsaEnFoco(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(p.EditCLDOC_F->text(), "1");
    EXPECT_EQ(p.TotalFact->text().trimmed(), "105.57");
    EXPECT_EQ(p.SuCambio->text(), "Cambio     94.43");
    EXPECT_EQ(p.Impresa->text(), "Impresa PAGADA");
    EXPECT_EQ(p.ControlDocumento, 0);
    QTest::keyClick(&p, Qt::Key_F9);
    ASSERT_EQ(prueba::Foco(), p.EditCLCLI_F);
    // Enter from the customer to the quantity.
    for (int i = 0; i < 10 && prueba::Foco() != p.EditCantidad; ++i) prueba::PulsaEnFoco(Qt::Key_Return);
    ASSERT_EQ(prueba::Foco(), p.EditCantidad);
    EXPECT_EQ(p.Nombre->text(), "PUBLICO EN GENERAL");
    // Three lines: by key, by barcode, by key.
    for (const auto& [cantidad, clave] : {std::pair{"1", "ARR001"}, {"2", "750100110023"}, {"1", "AGU001"}}) {
      prueba::EscribeEnFoco(cantidad);
      prueba::PulsaEnFoco(Qt::Key_Return);
      prueba::EscribeEnFoco(clave);
      prueba::PulsaEnFoco(Qt::Key_Return);
    }
    EXPECT_EQ(p.LabelPartidas->text().section("  ", 0, 1), "Partidas  3");
    // F8: a card, with its number.
    prueba::PulsaEnFoco(Qt::Key_F8);
    prueba::EscribeEnFoco("Tarjeta");
    ASSERT_EQ(prueba::Foco(), p.EditCUENTA);
    prueba::EscribeEnFoco("4152");
    // F5: the amount received as a sum.
    prueba::PulsaEnFoco(Qt::Key_F5);
    ASSERT_EQ(prueba::Foco(), p.CAMBIO_F);
    prueba::EscribeEnFoco("500+200");
    prueba::PulsaEnFoco(Qt::Key_Return);
    EXPECT_EQ(p.CAMBIO_F->text(), "700.00");
    const Dinero total = p.Totales.TotalVenta;
    EXPECT_GT(total, Dinero());
    EXPECT_EQ(p.TotalFact->text().trimmed(), FormatoMascara("##,##0.00", total));
    EXPECT_EQ(p.SuCambio->text(), "Cambio " + FormatoImporte("##,##0.00", (Dinero(700) - total).Texto()));
    // The header is paid, by card, with the account number.
    const auto encabezado = [&p](const char* campo) { return p.TablaFacturae->FieldByName(campo).AsString(); };
    EXPECT_EQ(encabezado("ABONO_F"), encabezado("IMTOD_F"));
    EXPECT_EQ(encabezado("IMTOD_F"), total.Texto());
    EXPECT_EQ(encabezado("SALDO_F"), "0");
    EXPECT_EQ(encabezado("CAMBI_F"), "700");
    EXPECT_EQ(encabezado("NUCTA_F"), "4152");
    EXPECT_EQ(p.TipoPago->currentText(), "Tarjeta");
    // F10: saved as the next remission, the screen back to the saved phase
    // showing it.
    prueba::PulsaEnFoco(Qt::Key_F10);
    EXPECT_EQ(p.EditCLDOC_F->text(), "3");
    EXPECT_EQ(p.EstadoCaptura->text(), "Terminada");
    EXPECT_EQ(p.TablaDeta->RecordCount(), 3);
    EXPECT_EQ(p.TotalFact->text().trimmed(), FormatoMascara("##,##0.00", total));
    EXPECT_EQ(p.TablaFacturae->FieldByName("PAGOX_F").AsString(), "Tarjeta");
  });
  principal.Item("CapturaRpida1")->trigger();
  EXPECT_TRUE(vista);
  EXPECT_EQ(Mensajes(), QStringList());
}

TEST_F(VentaDemo, LaRemisionACreditoSeFacturaDesdeElMenuGenerar) {
  TFormaPrincipal& principal = EntraCajero();
  QString factura;
  ui::PuertaModal::Espera("TFormaCapturaRapida", [&](QDialog& d) {
    auto& p = static_cast<TFormaCapturaRapida&>(d);
    ASSERT_EQ(p.EditCLDOC_F->text(), "2");
    ASSERT_TRUE(p.Factura1->isEnabled());
    p.Factura1->trigger();
    factura = p.TablaFacturae->FieldByName("REMIS_F").AsString();
  });
  principal.Item("CapturaRpida1")->trigger();
  EXPECT_EQ(factura, "F3");  // after the demo's two invoices
  EXPECT_EQ(Mensajes(), QStringList());
}

// A cash sale typed and paid with F5 on the demo company, one program open:
// Alt+G, Enter ("Factura") invoices it at once, the focus still on the
// amount received, with no message.
TEST_F(VentaDemo, UnaVentaCobradaConF5SeFacturaEnSeguida) {
  TFormaPrincipal& principal = EntraCajero();
  QString remision, factura;
  ui::PuertaModal::Espera("TFormaCapturaRapida", [&](QDialog& d) {
    auto& p = static_cast<TFormaCapturaRapida&>(d);
    QTest::keyClick(&p, Qt::Key_F9);
    for (int i = 0; i < 10 && prueba::Foco() != p.EditCantidad; ++i) prueba::PulsaEnFoco(Qt::Key_Return);
    ASSERT_EQ(prueba::Foco(), p.EditCantidad);
    prueba::EscribeEnFoco("1");
    prueba::PulsaEnFoco(Qt::Key_Return);
    prueba::EscribeEnFoco("det001");
    prueba::PulsaEnFoco(Qt::Key_Return);
    prueba::PulsaEnFoco(Qt::Key_F5);
    prueba::EscribeEnFoco("100");
    prueba::PulsaEnFoco(Qt::Key_Return);
    prueba::PulsaEnFoco(Qt::Key_F10);
    ASSERT_EQ(p.EstadoCaptura->text(), "Terminada");
    ASSERT_EQ(prueba::Foco(), p.CAMBIO_F);
    remision = p.EditCLDOC_F->text();
    QTest::keyClick(prueba::Foco(), Qt::Key_G, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Return);
    factura = p.TablaFacturae->FieldByName("REMIS_F").AsString();
  });
  principal.Item("CapturaRpida1")->trigger();
  EXPECT_EQ(remision, "3");
  EXPECT_EQ(factura, "F3");
  EXPECT_EQ(Mensajes(), QStringList());
}

// The demo's cashier makes the day's cash cut from the sale screen with
// the cashier's own password in "Contraseña": the cut is the cashier's.
TEST_F(VentaDemo, ElCajeroHaceElCorteDelDia) {
  TFormaPrincipal& principal = EntraCajero();
  int cortes = -1;
  ui::PuertaModal::Espera("TFormaCapturaRapida", [&](QDialog& d) {
    auto& p = static_cast<TFormaCapturaRapida&>(d);
    ui::PuertaModal::Espera("TFormaCorte", [&](QDialog& c) {
      auto& corte = static_cast<TFormaCorte&>(c);
      prueba::Teclea(c, "Clave", kClaveDemoCajero);
      prueba::Pulsa(c, "BotonCorte");
      cortes = corte.ListaCortes->count();
      corte.Close();
    });
    p.Componente<QAction>("GenerarCorte1")->trigger();
  });
  principal.Item("CapturaRpida1")->trigger();
  EXPECT_EQ(cortes, 1);
  EXPECT_EQ(Mensajes(), QStringList());
  db::Tabla t;
  t.SetCarpeta(kDatosDemo);
  t.SetNombreTabla("Cortes.DBF");
  t.Open();
  QStringList usuarios;
  for (t.First(); !t.Eof(); t.Next()) usuarios << t.FieldByName("USUARIO").AsString();
  EXPECT_EQ(usuarios, QStringList{"1"});
}

TEST_F(VentaDemo, LaRejillaMuestraCadaPartidaEnCuantoSeCaptura) {
  TFormaPrincipal& principal = EntraCajero();
  bool vista = false;
  ui::PuertaModal::Espera("TFormaCapturaRapida", [&](QDialog& d) {
    auto& p = static_cast<TFormaCapturaRapida&>(d);
    vista = true;
    const QAbstractItemModel& m = *p.Detalle->model();
    QTest::keyClick(&p, Qt::Key_F9);
    for (int i = 0; i < 12 && prueba::Foco() != p.EditClave; ++i) prueba::PulsaEnFoco(Qt::Key_Return);
    ASSERT_EQ(prueba::Foco(), p.EditClave);
    const QStringList frijol{"1.00", "FRI001", "Frijol negro 1 kg", "34.50", "34.50"};
    prueba::EscribeEnFoco("FRI001");
    prueba::PulsaEnFoco(Qt::Key_Return);
    // The line is written and a new one begun: both show, the new one marked.
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(Celdas(m, 0), frijol);
    EXPECT_EQ(Marca(m, 0), "");
    EXPECT_NE(Marca(m, 1), "");
    EXPECT_EQ(p.TotalFact->text().trimmed(), "39.68");
    prueba::EscribeEnFoco("1");
    prueba::PulsaEnFoco(Qt::Key_Return);
    EXPECT_EQ(Celdas(m, 0), frijol);
    EXPECT_EQ(Celdas(m, 1).first(), "1.00");
    prueba::EscribeEnFoco("JAB001");
    prueba::PulsaEnFoco(Qt::Key_Return);
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(Celdas(m, 0), frijol);
    EXPECT_EQ(Celdas(m, 1), (QStringList{"1.00", "JAB001", "Jabón de tocador 150 g", "18.50", "18.50"}));
    EXPECT_NE(Marca(m, 2), "");
    EXPECT_EQ(p.TotalFact->text().trimmed(), "60.95");
    prueba::RespondeCierre(2);
  });
  principal.Item("CapturaRpida1")->trigger();
  EXPECT_TRUE(vista);
  EXPECT_EQ(Mensajes(), QStringList());
}

// The demo writes movement rows for its sales (mi.cnf): a product saved in
// the product window recounts its stock from the remission lines and leaves
// those rows out, so the 2 sold count once.
TEST_F(VentaDemo, UnProductoGuardadoSinCambiosConservaLaExistenciaDeSusVentas) {
  TFormaPrincipal& principal = Entra(kClaveDemoAdministrador);
  ASSERT_FALSE(HasFailure());
  QString datos;
  LeeLineaConfig(ConfCarpetaDatos, datos);
  const auto valor = [&datos](const QString& archivo, const QString& tag, const char* campo) {
    db::Tabla t;
    t.SetCarpeta(datos);
    t.SetNombreTabla(archivo);
    t.SetIndexName(tag);
    t.Open();
    return t.FindKey({QStringLiteral("JAB001")}) ? t.FieldByName(QString::fromLatin1(campo)).AsString() : QString();
  };
  ASSERT_EQ(valor("INVENTAR.DBF", "ICLPRO", "EXIST_I"), "35");

  ui::PuertaModal::Espera("TFormaCapturaRapida", [&](QDialog& d) {
    auto& p = static_cast<TFormaCapturaRapida&>(d);
    QTest::keyClick(&p, Qt::Key_F9);
    for (int i = 0; i < 10 && prueba::Foco() != p.EditCantidad; ++i) prueba::PulsaEnFoco(Qt::Key_Return);
    ASSERT_EQ(prueba::Foco(), p.EditCantidad);
    prueba::EscribeEnFoco("2");
    prueba::PulsaEnFoco(Qt::Key_Return);
    prueba::EscribeEnFoco("JAB001");
    prueba::PulsaEnFoco(Qt::Key_Return);
    prueba::PulsaEnFoco(Qt::Key_F10);
    EXPECT_EQ(p.EstadoCaptura->text(), "Terminada");
    p.Close();
  });
  principal.Item("CapturaRpida1")->trigger();
  EXPECT_EQ(valor("INVENTAR.DBF", "ICLPRO", "EXIST_I"), "33");

  // The product window: "Buscar" by key, "Modificar", "Guardar".
  principal.Item("Producto1")->trigger();
  TFormaInventario& f = *FormaInventario();
  // The window system activates the window shown (not offscreen).
  QApplication::setActiveWindow(&f);
  f.DisparaActivacion();
  ui::PuertaModal::Espera("TFormaBusqueda", [](QDialog& d) {
    prueba::Tecla(d, "CajaBuscar", Qt::Key_F1);
    prueba::Teclea(d, "CajaBuscar", "JAB001");
    prueba::Pulsa(d, "BotonAceptar");
  });
  prueba::Pulsa(f, "BotonBuscar");
  ASSERT_EQ(f.EditCLPRO_I->text(), "JAB001");
  prueba::Pulsa(f, "BotonCambios");
  prueba::Pulsa(f, "BotonGuardar");
  EXPECT_FALSE(f.Editando());
  EXPECT_EQ(valor("INVENTAR.DBF", "ICLPRO", "EXIST_I"), "33");
  EXPECT_EQ(valor("Kardex.dbf", "CLPRO_I", "EXIST_I"), "33");
  EXPECT_EQ(valor("Kardex.dbf", "CLPRO_I", "SALID_I"), "-3");
  EXPECT_EQ(Mensajes(), QStringList());
}
