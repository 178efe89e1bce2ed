// The demonstration company agrees with itself, as the program's own
// routines see it: every product's stock is what its stock card ends on,
// what the recount of its documents gives and what its per-product totals
// hold; every customer's and supplier's balance is what its accounts add
// up to, and so is every document's; a credit sale still owing is never
// shown as paid.

#include "customers/Clientes.h"
#include "customers/CuentasCobrar.h"
#include "customers/CxCDocumento.h"
#include "demo/Demo.h"
#include "foundation/ArchivosPrograma.h"
#include "foundation/dinero.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_numero.h"
#include "inventory/Costeo.h"
#include "inventory/Inven.h"
#include "inventory/RecalculoExistencia.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/TotalesProveedor.h"
#include "platform/db/Tabla.h"
#include "platform/ui/PuertaModal.h"
#include "pos/CaptuRap.h"
#include "pos/CuentasVenta.h"
#include "pos/ExistenciasVenta.h"
#include "purchasing/CuentaPagar.h"
#include "shell/LugarTablas.h"
#include "shell/Principa.h"
#include "support/Maneja.h"
#include "support/ProgramaDemo.h"
#include "support/RaizPrueba.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

Dinero Importe(const db::Dataset& t, const char* campo) {
  return Dinero::DeReal(t.FieldByName(QString::fromLatin1(campo)).AsFloat());
}

// A company table where the company keeps it, read only, on `tag` when
// given.
std::unique_ptr<db::Tabla> Lee(const QString& archivo, const QString& tag = {}) {
  auto t = std::make_unique<db::Tabla>();
  ApuntaTabla(*t, archivo);
  t->SetReadOnly(true);
  if (!tag.isEmpty()) t->SetIndexName(tag);
  t->Open();
  return t;
}

class ConsistenciaDemo : public RaizPrueba {
 protected:
  void SetUp() override {
    RaizPrueba::SetUp();
    ASSERT_TRUE(PreparaEmpresaDemo());
    InstalaArchivosPrograma();
    principal_ = &EntraDemo(programa_, kClaveDemoAdministrador);
    ui::PuertaModal::LimpiaMensajes();
  }
  void TearDown() override {
    programa_.reset();
    RaizPrueba::TearDown();
  }

  // A catalogue window of the main menu, shown and active.
  template <class Ventana>
  Ventana& Abre(const char* item, Ventana* (*instancia)()) {
    principal_->Item(QString::fromLatin1(item))->trigger();
    Ventana& ventana = *instancia();
    QApplication::setActiveWindow(&ventana);
    ventana.DisparaActivacion();
    return ventana;
  }

  std::unique_ptr<ProgramaVorlan> programa_;
  TFormaPrincipal* principal_ = nullptr;
};

// For each product: the recount of its documents (entries, exits, stock),
// its stored stock and totals row, and the card the product window's
// "Kardex" shows: its history from the initial inventory on, in date
// order, never below zero, ending on the stock; its purchase rows name the
// supplier.
TEST_F(ConsistenciaDemo, CadaProductoTieneLaExistenciaDeSuTarjetaSuRecuentoYSusTotales) {
  TFormaInventario& ventana = Abre("Producto1", FormaInventario);
  auto productos = Lee("INVENTAR.DBF");
  auto totales = Lee(kTablaKardex, kTagKardex);
  int vistos = 0;
  for (productos->First(); !productos->Eof(); productos->Next(), ++vistos) {
    const QString clave = productos->FieldByName("CLPRO_I").AsString();
    SCOPED_TRACE(clave.toStdString());
    const QString guardada = TextoCantidadKardex(productos->FieldByName("EXIST_I").AsFloat());

    QString existencia, entradas, salidas;
    const QString recuento = CalculaExistenciaKardex(ConsultaExistencia(CarpetasEmpresa(), clave));
    ElementoComa(recuento, 1, existencia);
    ElementoComa(recuento, 2, entradas);
    ElementoComa(recuento, 3, salidas);
    EXPECT_EQ(guardada, existencia) << recuento.toStdString();

    ASSERT_TRUE(totales->FindKey({clave}));
    for (const auto& [campo, valor] : {std::pair{"ENTRA_I", entradas}, {"SALID_I", "-" + salidas},
                                       {"EXIST_I", existencia}, {"INVEN_I", existencia}})
      EXPECT_EQ(TextoCantidadKardex(totales->FieldByName(campo).AsFloat()), TextoCantidadKardex(valor.toDouble()))
          << campo;

    bool mostrada = false;
    ui::PuertaModal::Espera("TFormaCosteo", [&](QDialog& d) {
      auto& tarjeta = static_cast<TFormaCosteo&>(d);
      mostrada = true;
      db::Tabla& t = *tarjeta.TablaNormal;
      t.First();
      EXPECT_EQ(t.FieldByName("MOVIMIENTO").AsInteger(), 57) << "la tarjeta no empieza en el inventario inicial";
      QDate fecha;
      double corrida = 0;
      for (; !t.Eof(); t.Next()) {
        EXPECT_LE(fecha, t.FieldByName("FECHA").AsDate());
        fecha = t.FieldByName("FECHA").AsDate();
        corrida = t.FieldByName("KARDEX").AsFloat();
        EXPECT_GE(corrida, 0) << "fila " << t.RecNo();
        if (t.FieldByName("MOVIMIENTO").AsInteger() == ConceptoCompra) {
          EXPECT_EQ(t.FieldByName("CLIPROV").AsString(), "1");
        }
      }
      EXPECT_EQ(TextoCantidadKardex(corrida), existencia);
      EXPECT_TRUE(tarjeta.Panel2->Caption().endsWith(FormatoImporte("###,##0.00", existencia)))
          << tarjeta.Panel2->Caption().toStdString();
      QTest::keyClick(&tarjeta, Qt::Key_Escape);
    });
    ASSERT_TRUE(ventana.PosicionaProducto(clave));
    ventana.Componente<QAction>("Kardex1")->trigger();
    EXPECT_TRUE(mostrada);
  }
  EXPECT_EQ(vistos, 8);
  EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
}

// Each customer owes what its invoice accounts add up to, charges and
// payments apart, and its "Saldo..." shows that account; each supplier's
// totals are those of its receipts, and each receipt's balance, invoice's
// and credit remission's balance is its account's.
TEST_F(ConsistenciaDemo, CadaSaldoEsElDeSusCuentas) {
  auto cuentas = Lee(kTablaCxCFactura, kTagCuentaCobrar);
  TFormaClientes& ventana = Abre("Clientes2", FormaClientes);
  auto clientes = Lee("CLIENTE.DBF");
  int conSaldo = 0;
  for (clientes->First(); !clientes->Eof(); clientes->Next()) {
    const QString clave = clientes->FieldByName("CLCLI_C").AsString();
    SCOPED_TRACE("cliente " + clave.toStdString());
    QSet<qint64> documentos;
    for (cuentas->First(); !cuentas->Eof(); cuentas->Next())
      if (cuentas->FieldByName("CLCLI_CC").AsString() == clave) documentos << cuentas->FieldByName("NUFAC_CC").AsInteger();
    SumaCuenta suma;
    for (qint64 numero : documentos) {
      const SumaCuenta una = SumaCuentaDelArchivo(*cuentas, numero);
      suma.saldo = suma.saldo + una.saldo;
      suma.cargos = suma.cargos + una.cargos;
      suma.abonos = suma.abonos + una.abonos;
    }
    EXPECT_EQ(Importe(*clientes, "SALDO_C"), suma.saldo);
    EXPECT_EQ(Importe(*clientes, "CARGO_C"), suma.cargos);
    EXPECT_EQ(Importe(*clientes, "ABONO_C"), suma.abonos);

    // Its "Saldo...": the account it owes, or that it has none.
    ASSERT_TRUE(ventana.TablaCliente->Locate("CLCLI_C", {clave}));
    ventana.MuestraResumenCliente();
    ui::PuertaModal::LimpiaMensajes();
    if (suma.saldo == Dinero()) {
      prueba::Pulsa(ventana, "BotonSaldo");
      EXPECT_EQ(ui::PuertaModal::Mensajes(),
                QStringList{"El cliente " + clave + " no tiene cuentas por cobrar de facturas"});
      continue;
    }
    ++conSaldo;
    ui::PuertaModal::Espera("TFormaCxCDocumento", [&](QDialog& d) {
      EXPECT_EQ(prueba::Texto(d, "Estado"), kCuentaDeudora);
      EXPECT_EQ(static_cast<TFormaCxCDocumento&>(d).SaldoCuenta, suma.saldo);
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    prueba::Pulsa(ventana, "BotonSaldo");
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
  }
  EXPECT_EQ(conSaldo, 2);

  auto facturas = Lee("FacturaE.dbf");
  for (facturas->First(); !facturas->Eof(); facturas->Next()) {
    SCOPED_TRACE("factura " + facturas->FieldByName("CLDOC_F").AsString().toStdString());
    EXPECT_EQ(Importe(*facturas, "SALDO_F"),
              SumaCuentaDelArchivo(*cuentas, facturas->FieldByName("CLDOC_F").AsInteger()).saldo);
  }
  auto remisiones = Lee("Remision.dbf");
  auto cuentasRemision = Lee(kTablaCxCRemision, kTagCuentaCobrar);
  for (remisiones->First(); !remisiones->Eof(); remisiones->Next()) {
    if (!cuentas::PagoACredito(remisiones->FieldByName("PAGOX_F").AsString())) continue;
    SCOPED_TRACE("remisión " + remisiones->FieldByName("CLDOC_F").AsString().toStdString());
    cuentasRemision->SetFilter(FiltroControlCuenta(remisiones->FieldByName("CONTROL").AsString()));
    cuentasRemision->SetFiltered(true);
    const SumaCuenta suma = SumaCuentaDelArchivo(*cuentasRemision, remisiones->FieldByName("CLDOC_F").AsInteger());
    EXPECT_GT(suma.movimientos, 0);
    EXPECT_EQ(Importe(*remisiones, "SALDO_F"), Importe(*remisiones, "IMTOD_F") + suma.saldo);
  }

  const QString datos = CarpetasEmpresa().datos;
  auto proveedores = Lee("PROVEEDO.DBF");
  for (proveedores->First(); !proveedores->Eof(); proveedores->Next()) {
    const QString clave = proveedores->FieldByName("CLAVE_P").AsString();
    SCOPED_TRACE("proveedor " + clave.toStdString());
    const TotalesProveedor suyos(datos, clave);
    EXPECT_EQ(Importe(*proveedores, "CARGO_P"), suyos.cargos);
    EXPECT_EQ(Importe(*proveedores, "ABONO_P"), suyos.abonos);
    EXPECT_EQ(Importe(*proveedores, "SALDO_P"), suyos.saldo);
  }
  auto recepciones = Lee("ComprasE.dbf");
  db::Tabla pagos;
  ApuntaTabla(pagos, QStringLiteral("Cuepagar.DBF"));
  pagos.Open();
  for (recepciones->First(); !recepciones->Eof(); recepciones->Next()) {
    SCOPED_TRACE("recepción " + recepciones->FieldByName("CLDOC_O").AsString().toStdString());
    EXPECT_EQ(Importe(*recepciones, "SALDO_O"), LeeCuentaPagar(pagos, recepciones->FieldByName("CLDOC_O").AsInteger()).saldo);
  }
  EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
}

// What the saves of the company's documents add up to: each product's
// sold quantity and amount and its last sale (what each live invoice and
// remission line took, as their undo reads it), each customer's "Ventas
// Totales" and last purchase (its live invoices; remissions raise
// neither), each supplier's total purchased and last purchase (its live
// receipts). Every product, customer and supplier, sold to or not.
TEST_F(ConsistenciaDemo, CadaAcumuladoEsElDeSusDocumentos) {
  struct Suma {
    double cantidad = 0;
    Dinero importe;
    QDate ultima;
  };
  const auto vivo = [](const db::Dataset& t, const char* estado) {
    return t.FieldByName(QString::fromLatin1(estado)).AsString() != QStringLiteral("C");
  };
  QHash<QString, Suma> productos, clientes, proveedores;
  for (const auto& [encabezado, partidas, letra] :
       {std::tuple{"FacturaE.dbf", "FacturaD.dbf", u'F'}, {"Remision.dbf", "RemisioD.dbf", u'R'}}) {
    auto documentos = Lee(QString::fromLatin1(encabezado), "INUMENC");
    auto lineas = Lee(QString::fromLatin1(partidas));
    for (lineas->First(); !lineas->Eof(); lineas->Next()) {
      ASSERT_TRUE(documentos->FindKey({lineas->FieldByName("CLDOC_FD").AsInteger()}));
      if (!vivo(*documentos, "STATU_F") || !vivo(*lineas, "TREGI_FD")) continue;
      const std::optional<EfectoPartida> efecto = EfectoPartidaVenta(*lineas, letra);
      if (!efecto || efecto->vendida == 0) continue;
      Suma& p = productos[lineas->FieldByName("CLPRO_FD").AsString()];
      p.cantidad += efecto->vendida;
      p.importe += efecto->precio * efecto->vendida;
      p.ultima = std::max(p.ultima, lineas->FieldByName("FEDOC_FD").AsDate());
    }
  }
  // Each live document adds its amount and date to its customer's or
  // supplier's.
  const auto suma = [&vivo](const char* archivo, const char* estado, const char* parte, const char* importe,
                            const char* fecha, QHash<QString, Suma>& sumas) {
    auto t = Lee(QString::fromLatin1(archivo));
    for (t->First(); !t->Eof(); t->Next()) {
      if (!vivo(*t, estado)) continue;
      Suma& s = sumas[t->FieldByName(QString::fromLatin1(parte)).AsString()];
      s.importe += Importe(*t, importe);
      s.ultima = std::max(s.ultima, t->FieldByName(QString::fromLatin1(fecha)).AsDate());
    }
  };
  suma("FacturaE.dbf", "STATU_F", "CLCLI_F", "IMTOD_F", "FEDOC_F", clientes);
  suma("ComprasE.dbf", "STDOC_O", "CLPRV_O", "IMDOC_O", "FEDOC_O", proveedores);

  const auto compara = [](const char* archivo, const char* clave, const QHash<QString, Suma>& sumas,
                          const char* cantidad, const char* importe, const char* ultima) {
    auto t = Lee(QString::fromLatin1(archivo));
    int vistos = 0, conDocumentos = 0;
    for (t->First(); !t->Eof(); t->Next(), ++vistos) {
      const QString k = t->FieldByName(QString::fromLatin1(clave)).AsString();
      SCOPED_TRACE(std::string(archivo) + " " + k.toStdString());
      const Suma s = sumas.value(k);
      if (s.importe != Dinero()) ++conDocumentos;
      if (cantidad) {
        EXPECT_DOUBLE_EQ(t->FieldByName(QString::fromLatin1(cantidad)).AsFloat(), s.cantidad);
      }
      EXPECT_EQ(Importe(*t, importe), s.importe);
      EXPECT_EQ(t->FieldByName(QString::fromLatin1(ultima)).AsDate(), s.ultima);
    }
    EXPECT_EQ(conDocumentos, sumas.size()) << "documentos de " << archivo << " sin su fila";
    return vistos;
  };
  EXPECT_EQ(compara("INVENTAR.DBF", "CLPRO_I", productos, "VANCA_I", "VANMO_I", "FEULV_I"), 8);
  EXPECT_EQ(compara("CLIENTE.DBF", "CLCLI_C", clientes, nullptr, "COMPR_C", "FULCO_C"), 4);
  EXPECT_EQ(compara("PROVEEDO.DBF", "CLAVE_P", proveedores, nullptr, "COMPR_P", "FULCO_P"), 3);
  // The demo sells: the sums above are no zeros compared with zeros.
  EXPECT_EQ(productos.size(), 7);
  EXPECT_EQ(clientes.size(), 2);
  EXPECT_EQ(proveedores.size(), 1);
}

// The sale screen opens on the day's last remission, sold on credit with
// only a payment on account: printed, not paid. The one before it was paid
// in cash.
TEST_F(ConsistenciaDemo, LaRemisionACreditoQueSeDebeNoSeMuestraPagada) {
  QStringList visto;
  ui::PuertaModal::Espera("TFormaCapturaRapida", [&](QDialog& d) {
    auto& venta = static_cast<TFormaCapturaRapida&>(d);
    visto << venta.EditCLDOC_F->text() + " " + venta.TipoPago->currentText() + " " + venta.Impresa->text();
    QTest::keyClick(&venta, Qt::Key_A, Qt::ControlModifier);  // the document before
    visto << venta.EditCLDOC_F->text() + " " + venta.TipoPago->currentText() + " " + venta.Impresa->text();
  });
  principal_->Item("CapturaRpida1")->trigger();
  EXPECT_EQ(visto, (QStringList{"2 Crédito Impresa", "1 Efectivo Impresa PAGADA"}));
  EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
}

}  // namespace
