// A customer's balance and total sales through every way an invoice is
// saved, changed, cancelled or deleted, on the sale screen and in the
// legacy window, as a cashier does it: each undo takes out exactly what the
// invoice's saves put in (its subtotal with tax, before the document
// discount, whatever route made it), so the customer returns to where it
// started; a station killed while deleting an
// invoice in the legacy window takes it out once.

#include "factura_prueba.h"

#include "foundation/UnidadTrabajo.h"
#include "foundation/rutinas_usuarios.h"
#include "inventory/RegistroProducto.h"
#include "platform/fs/Falla.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "pos/CaptuRap.h"
#include "salesdocs/ComandosDocumentos.h"
#include "shell/LineasConfiguracion.h"
#include "support/Proceso.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

namespace {

using Pantalla = TFormaCapturaRapida;
using ui::PuertaModal::Mensajes;

// Customer 20 starts owing 500 with 700 bought; customer 30 with nothing.
constexpr double kSaldoInicial = 500;
constexpr double kComprasIniciales = 700;

// SALDO_C|COMPR_C of the customer, as amounts.
QString SaldoDe(const QString& cliente) {
  const QStringList f = FilasFactura("CLIENTE.DBF", {"SALDO_C", "COMPR_C"}, [&](const db::Dataset& t) {
    return t.FieldByName("CLCLI_C").AsString() == cliente;
  });
  QStringList v = f.value(0).split(u'|');
  for (QString& importe : v) importe = (importe.isEmpty() ? Dinero() : Dinero::DeTexto(importe)).Texto();
  return v.join(u'|');
}

QString SaldoEsperado(double saldo, double compras) {
  return Dinero::DeReal(saldo).Texto() + u'|' + Dinero::DeReal(compras).Texto();
}

void EjecutaItem(Pantalla& p, const char* item) {
  auto* a = p.MainMenu1->findChild<QAction*>(QString::fromLatin1(item));
  ASSERT_TRUE(a) << item;
  ASSERT_TRUE(a->isEnabled()) << item;
  a->trigger();
}

// The kind picked in the sale screen's kind box and its document shown.
void MuestraEnPantalla(Pantalla& p, const QString& tipo, const QString& numero) {
  p.Base->setCurrentText(tipo);
  p.BaseChange();
  ASSERT_TRUE(p.TablaFacturae->FindKey({numero.toLongLong()})) << numero.toStdString();
  p.MuestraDocumento();
}

// The legacy window on the invoices as the catalogue browser opens it (F2
// on an invoice's row): modal, standing on the invoice of the number when
// there is one; `mira` runs while it is shown.
void AbreFacturas(const QString& numero, const std::function<void(TFormaFactura&)>& mira) {
  bool corrio = false;
  ui::PuertaModal::Espera("TFormaFactura", [&](QDialog& d) {
    auto& f = static_cast<TFormaFactura&>(d);
    mira(f);
    corrio = true;
    if (f.isVisible()) f.Close();
  });
  AbreDocumentoFactura("facturae.dbf", numero, "1");
  EXPECT_TRUE(corrio);
}

// The legacy window's yes/no question answered "Si".
void ConfirmaEnVentana() {
  ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
}

// What one step does, and where it does it.
enum class PasoFactura {
  Rango,            // sale screen: "Rango de Documentos" of the case's remission into an invoice, F10
  Copia,            // sale screen: "Factura" of the case's remission (a copy of it)
  CambiaPantalla,   // sale screen: "Modificar" of the invoice, F10
  CancelaRemision,  // sale screen: "Cancelar" of the case's remission, which cancels its invoice
  GuardaVentana,    // legacy window: a new invoice of 10 units of P1 at 10 for customer 20, F10
  CambiaVentana,    // legacy window: the invoice taken into change, its line at `cantidad`, F10
  CancelaVentana,   // legacy window: "Cancelar" of the invoice (an invoice is not cancelled there)
  EliminaVentana,   // legacy window: "Eliminar" of the invoice
};

struct AccionFactura {
  PasoFactura paso;
  const char* descuento;  // typed into the discount box; nullptr: left as it is
  const char* cliente;    // typed as the customer during a change; nullptr: left
  const char* cantidad;   // the legacy line's units in a change
  // What customers 20 and 30 count of the case's invoice afterwards: the
  // invoice standing, or nothing.
  double en20, en30;
};

struct CasoFactura {
  const char* nombre;
  QList<AccionFactura> pasos;
};

class SaldoFacturas : public FacturaPrueba {
 protected:
  void SetUp() override {
    FacturaPrueba::SetUp();
    UneDocumentosVenta();
    FijaLinea(ConfIva, "16");
    FijaLinea(ConfDescuentoGlobal, "S");
    FijaLinea(ConfIntegraMovimientos, "NO");
    FijaLinea(ConfFacturarSinExistencias, "S");
    EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
    TRegistroProducto p;
    p.CLPRO_I = "P1";
    p.DSCPR_I = "TORNILLO";
    p.PPUBL_I = Dinero(10);
    p.UMEDI_I = "pza";
    p.EXIST_I = 1000;
    AgregaProductoFactura(p);
    AgregaFila("CLIENTE.DBF", {{"CLCLI_C", "1"}, {"NOMBR_C", "MOSTRADOR"}});
    AgregaFila("CLIENTE.DBF", {{"CLCLI_C", "20"},
                               {"NOMBR_C", "FERRETERIA LUNA"},
                               {"SALDO_C", QString::number(kSaldoInicial)},
                               {"COMPR_C", QString::number(kComprasIniciales)}});
    AgregaFila("CLIENTE.DBF", {{"CLCLI_C", "30"}, {"NOMBR_C", "TLAPALERIA SOL"}});
  }

  // A remission of customer 20 as its save left it: 10 units of P1 at 10,
  // 16 % of tax, 116 in all.
  static void Remision(int numero) {
    const QString control = QString::number(numero * 100);
    AgregaRemision(numero, {{"CONTROL", control}, {"CLCLI_F", "20"}, {"PAGOX_F", "Crédito"}, {"SUBTO_F", "100"},
                            {"IMIM1_F", "16"}, {"IMIM2_F", "16"}, {"IMTOD_F", "116"}, {"SALDO_F", "116"}});
    AgregaPartida(numero, numero * 100, "P1", "10", "10", {{"DEPRO_FD", "TORNILLO"}, {"IMPOR_FD", "100"}});
  }

  // A sale-screen step done as the cashier does it on the screen `p`;
  // `factura` is the case's invoice, set by the step that makes it.
  static void HazEnPantalla(Pantalla& p, const AccionFactura& a, int remision, QString& factura) {
    const QString numero = QString::number(remision);
    const auto descuento = [&] {
      if (!a.descuento) return;
      prueba::Reescribe(p.EditDESFI_F, a.descuento);
      QTest::keyClick(p.EditDESFI_F, Qt::Key_Return);
    };
    switch (a.paso) {
      case PasoFactura::Rango:
        MuestraEnPantalla(p, "Remisión", numero);
        ui::PuertaModal::Espera("TFormaRango", [&numero](QDialog& d) {
          prueba::Teclea(d, "Edit1", numero);
          prueba::Pulsa(d, "Factura");
          prueba::Pulsa(d, "BitBtn1");
        });
        EjecutaItem(p, "RangodeDocumentos1");
        descuento();
        PulsaTecla(Qt::Key_F10);
        ASSERT_EQ(ui::Tag(p.BotonNuevo), 0);
        factura = p.EditCLDOC_F->text();
        break;
      case PasoFactura::Copia:
        MuestraEnPantalla(p, "Remisión", numero);
        p.Factura1->trigger();
        factura = p.TablaFacturae->FieldByName("REMIS_F").AsString().mid(1);
        break;
      case PasoFactura::CambiaPantalla:
        // The screen offers no invoices of its own: the invoice just saved
        // is the one it still shows.
        ASSERT_EQ(p.Base->currentText(), "Factura");
        ASSERT_EQ(p.EditCLDOC_F->text(), factura);
        p.Modificar1->trigger();
        ASSERT_EQ(ui::Tag(p.BotonCambios), 1);
        if (a.cliente) {
          prueba::Reescribe(p.EditCLCLI_F, a.cliente);
          QTest::keyClick(p.EditCLCLI_F, Qt::Key_Return);
        }
        descuento();
        PulsaTecla(Qt::Key_F10);
        ASSERT_EQ(ui::Tag(p.BotonCambios), 0);
        break;
      case PasoFactura::CancelaRemision:
        MuestraEnPantalla(p, "Remisión", numero);
        RespondeCancelacion();
        EjecutaItem(p, "Cancelar1");
        EXPECT_EQ(p.Estado->text(), "Cancelada");
        break;
      default:
        FAIL() << "not a step of the sale screen";
    }
  }

  // A legacy-window step done as the cashier does it.
  static void HazEnVentana(const AccionFactura& a, QString& factura) {
    switch (a.paso) {
      case PasoFactura::GuardaVentana:
        AbreFacturas(factura, [&](TFormaFactura& f) {
          f.BotonNuevo->click();
          prueba::Reescribe(f.EditCLCLI_F, "20");
          f.EditCLCLI_FExit();
          LineaFactura(f, "10", "P1");
          if (a.descuento) f.EditDESFI_F->setText(a.descuento);
          f.BotonGuardar->click();
          ASSERT_EQ(ui::Tag(f.BotonNuevo), 0);
          factura = f.EditCLDOC_F->text();
        });
        break;
      case PasoFactura::CambiaVentana:
        // No command of the window takes a saved document into change: it
        // is taken as its save expects it.
        AbreFacturas(factura, [&](TFormaFactura& f) {
          ASSERT_EQ(f.EditCLDOC_F->text(), factura);
          ui::SetTag(f.BotonCambios, 1);
          f.AbreCapturaFactura();
          f.HabilitaBotonesFactura(false, false, true, true, false, false, false);
          db::Tabla& d = *f.TablaDeta;
          d.First();
          d.Edit();
          d.FieldByName("CANTIDAD").SetAsString(a.cantidad);
          d.Post();
          if (a.cliente) {
            prueba::Reescribe(f.EditCLCLI_F, a.cliente);
            f.EditCLCLI_FExit();
          }
          f.BotonGuardar->click();
          ASSERT_EQ(ui::Tag(f.BotonCambios), 0);
        });
        break;
      case PasoFactura::CancelaVentana:
      case PasoFactura::EliminaVentana:
        AbreFacturas(factura, [&](TFormaFactura& f) {
          ASSERT_EQ(f.EditCLDOC_F->text(), factura);
          ConfirmaEnVentana();
          (a.paso == PasoFactura::CancelaVentana ? f.Cancelar1 : f.Eliminar1)->trigger();
        });
        break;
      default:
        FAIL() << "not a step of the legacy window";
    }
  }

  static bool EnPantalla(PasoFactura paso) {
    return paso == PasoFactura::Rango || paso == PasoFactura::Copia || paso == PasoFactura::CambiaPantalla ||
           paso == PasoFactura::CancelaRemision;
  }

  // Every step of the case, the sale screen's in one opening of it as a
  // cashier keeps it open; after each, both customers as it says.
  static void Corre(const CasoFactura& c, int remision) {
    QString factura;
    qsizetype i = 0;
    const auto revisa = [&](const AccionFactura& a) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(Mensajes(), QStringList());
      ui::PuertaModal::LimpiaMensajes();
      EXPECT_EQ(SaldoDe("20"), SaldoEsperado(kSaldoInicial + a.en20, kComprasIniciales + a.en20));
      EXPECT_EQ(SaldoDe("30"), SaldoEsperado(a.en30, a.en30));
    };
    ui::PuertaModal::LimpiaMensajes();
    while (i < c.pasos.size()) {
      if (!EnPantalla(c.pasos[i].paso)) {
        HazEnVentana(c.pasos[i], factura);
        revisa(c.pasos[i]);
        ++i;
        continue;
      }
      Abre("1", [&](Pantalla& p) {
        for (; i < c.pasos.size() && EnPantalla(c.pasos[i].paso); ++i) {
          HazEnPantalla(p, c.pasos[i], remision, factura);
          revisa(c.pasos[i]);
        }
      });
    }
  }
};

}  // namespace

// Each case begins on its own remission 1, 2, ... of customer 20 and ends
// with its invoice cancelled or deleted: both customers are back where they
// started, and after every step they count the invoice as it stands.
TEST_F(SaldoFacturas, CadaCancelacionCambioYBorradoQuitaLoQueLaFacturaSumo) {
  // 10 units at 10, 16 % of tax: 116, whatever the document discount on the
  // sale screen; the legacy window takes the discount off its subtotal
  // (10 %: 90 with 16 %, 104.40; 5 units: 52.20).
  const CasoFactura casos[] = {
      {"pantalla: rango cancelado con su remisión",
       {{PasoFactura::Rango, nullptr, nullptr, nullptr, 116, 0}, {PasoFactura::CancelaRemision, nullptr, nullptr, nullptr, 0, 0}}},
      {"pantalla: rango con descuento",
       {{PasoFactura::Rango, "10", nullptr, nullptr, 116, 0}, {PasoFactura::CancelaRemision, nullptr, nullptr, nullptr, 0, 0}}},
      {"pantalla: rango con descuento cambiado sin él",
       {{PasoFactura::Rango, "10", nullptr, nullptr, 116, 0},
        {PasoFactura::CambiaPantalla, "0", nullptr, nullptr, 116, 0},
        {PasoFactura::CancelaRemision, nullptr, nullptr, nullptr, 0, 0}}},
      {"pantalla: rango sin descuento cambiado con él",
       {{PasoFactura::Rango, nullptr, nullptr, nullptr, 116, 0},
        {PasoFactura::CambiaPantalla, "10", nullptr, nullptr, 116, 0},
        {PasoFactura::CancelaRemision, nullptr, nullptr, nullptr, 0, 0}}},
      {"pantalla: rango cambiado a otro cliente",
       {{PasoFactura::Rango, "10", nullptr, nullptr, 116, 0},
        {PasoFactura::CambiaPantalla, nullptr, "30", nullptr, 0, 116},
        {PasoFactura::CancelaRemision, nullptr, nullptr, nullptr, 0, 0}}},
      {"pantalla: copia de la remisión cancelada",
       {{PasoFactura::Copia, nullptr, nullptr, nullptr, 116, 0}, {PasoFactura::CancelaRemision, nullptr, nullptr, nullptr, 0, 0}}},
      {"ventana: copia de la remisión eliminada",
       {{PasoFactura::Copia, nullptr, nullptr, nullptr, 116, 0}, {PasoFactura::EliminaVentana, nullptr, nullptr, nullptr, 0, 0}}},
      {"ventana: eliminada",
       {{PasoFactura::GuardaVentana, nullptr, nullptr, nullptr, 116, 0},
        {PasoFactura::EliminaVentana, nullptr, nullptr, nullptr, 0, 0}}},
      {"ventana: con descuento, cancelar la deja, eliminada",
       {{PasoFactura::GuardaVentana, "10", nullptr, nullptr, 104.4, 0},
        {PasoFactura::CancelaVentana, nullptr, nullptr, nullptr, 104.4, 0},
        {PasoFactura::EliminaVentana, nullptr, nullptr, nullptr, 0, 0}}},
      {"ventana: con descuento cambiada y eliminada",
       {{PasoFactura::GuardaVentana, "10", nullptr, nullptr, 104.4, 0},
        {PasoFactura::CambiaVentana, nullptr, nullptr, "5", 52.2, 0},
        {PasoFactura::EliminaVentana, nullptr, nullptr, nullptr, 0, 0}}},
      {"ventana: cambiada a otro cliente y eliminada",
       {{PasoFactura::GuardaVentana, nullptr, nullptr, nullptr, 116, 0},
        {PasoFactura::CambiaVentana, nullptr, "30", "10", 0, 116},
        {PasoFactura::EliminaVentana, nullptr, nullptr, nullptr, 0, 0}}},
  };
  int remision = 0;
  for (const CasoFactura& c : casos) {
    SCOPED_TRACE(c.nombre);
    Remision(++remision);
    Corre(c, remision);
  }
}

namespace {

// A station that deletes invoice argumentos[0] in the legacy window, killed
// at pass argumentos[1] of the "written, not yet journaled" point.
RUTINA_HIJA(EliminaFacturaYMuere) {
  int argc = 1;
  char nombre[] = "estacion";
  char* argv[] = {nombre, nullptr};
  ui::Aplicacion app(argc, argv);
  ui::PuertaModal::ModoPrueba(true);
  AbreFacturas(argumentos.value(0), [&](TFormaFactura& f) {
    ConfirmaEnVentana();
    falla::Arma(QString::fromLatin1(guardado::puntos::kEscrito), argumentos.value(1).toInt());
    prueba::AvisaPadre("ARMADO");
    f.Eliminar1->trigger();
    falla::Desarma();
  });
  return 0;
}

}  // namespace

// An invoice with a document discount (104.40 in the balance of customer
// 20), made from remission 1, deleted by a station killed at every write:
// the window opened again finishes the delete, the invoice out of the
// balance and its remission freed, once.
TEST_F(SaldoFacturas, UnaEstacionMuertaAlEliminarUnaFacturaLaQuitaUnaVezDelSaldo) {
  Remision(1);
  QString factura;
  HazEnVentana({PasoFactura::GuardaVentana, "10", nullptr, nullptr, 104.4, 0}, factura);
  ASSERT_EQ(SaldoDe("20"), SaldoEsperado(kSaldoInicial + 104.4, kComprasIniciales + 104.4));
  {
    db::Tabla e;
    e.SetCarpeta(kDatos);
    e.SetNombreTabla("Remision.dbf");
    e.Open();
    e.First();
    e.Edit();
    e.FieldByName("REMIS_F").SetAsString("F" + factura);
    e.Post();
  }
  const auto revisa = [&](bool) {
    ui::PuertaModal::LimpiaMensajes();
    AbreFactura("1", [](TFormaFactura&) {});
    // A delete the kill left half done is said finished, once.
    if (!Mensajes().isEmpty()) {
      EXPECT_EQ(Mensajes(), QStringList{"La eliminación de la Factura " + factura + " se terminó al reiniciar"});
    }
    EXPECT_EQ(FilasFactura("Facturae.dbf", {"CLDOC_F"}), QStringList());
    EXPECT_EQ(FilasFactura("FacturaD.dbf", {"CLDOC_FD"}), QStringList());
    EXPECT_EQ(FilasFactura("Remision.dbf", {"CLDOC_F", "REMIS_F"}), QStringList{"1|"});
    EXPECT_EQ(SaldoDe("20"), SaldoEsperado(kSaldoInicial, kComprasIniciales));
  };
  EXPECT_GE(prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "EliminaFacturaYMuere", {factura}, {{QString(), {}}}, revisa),
            5);
}
