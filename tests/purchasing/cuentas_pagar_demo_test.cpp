// A newcomer on the demonstration company: a purchase receipt saved from
// the main menu, then the supplier's payables from the supplier catalogue's
// "Saldo...", with nothing typed in the query.

#include "foundation/ArchivosPrograma.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/ui/PuertaModal.h"
#include "purchasing/Compras.h"
#include "purchasing/ConsultaCuePagar.h"
#include "purchasing/Proveedo.h"
#include "shell/LugarTablas.h"
#include "shell/Principa.h"
#include "support/Maneja.h"
#include "support/ProgramaDemo.h"
#include "support/RaizPrueba.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace {

class CuentasPagarDemo : public RaizPrueba {
 protected:
  void TearDown() override {
    programa_.reset();
    RaizPrueba::TearDown();
  }
  std::unique_ptr<ProgramaVorlan> programa_;
};

TEST_F(CuentasPagarDemo, UnaRecepcionGuardadaSeVeDesdeElSaldoDelProveedorSinTeclearNada) {
  fs::FijaAhora(QDateTime(QDate(2024, 6, 14), QTime(12, 30)));
  ASSERT_TRUE(PreparaEmpresaDemo());
  InstalaArchivosPrograma();
  TFormaPrincipal& principal = EntraDemo(programa_, kClaveDemoAdministrador);
  ui::PuertaModal::LimpiaMensajes();

  // Inventario > "Compras": a receipt of supplier 1, 10 bags of rice at
  // 19.00 and their tax, saved with Ctrl+G.
  principal.Item("Compras1")->trigger();
  TFormaCompras& compras = *FormaCompras();
  QApplication::setActiveWindow(&compras);
  compras.DisparaActivacion();
  compras.Nuevo1->trigger();
  compras.EditCLPRV_O->setFocus();
  prueba::Reescribe(compras.EditCLPRV_O, "1");
  compras.EditFEDOC_O->setFocus();
  db::Tabla& linea = *compras.TablaDeta;
  linea.Append();
  linea.FieldByName("CANTIDAD").SetAsFloat(10);
  linea.FieldByName("CLAVE").SetAsString("ARR001");
  linea.FieldByName("PRODUCTO").SetAsString("Arroz blanco 1 kg");
  linea.FieldByName("PRECIO").SetAsFloat(19);
  linea.FieldByName("IMPUESTO").SetAsFloat(16);
  linea.Post();
  compras.CalculaTotalesCompra();
  prueba::Tecla(compras, "", Qt::Key_G, Qt::ControlModifier);
  const QString numero = compras.EditCLDOC_O->text().trimmed();
  ASSERT_FALSE(numero.isEmpty());
  compras.Close();

  // Ventas > "Proveedores", supplier 1, "Saldo...".
  principal.Item("Proveedores2")->trigger();
  TFormaProveedo& proveedores = *FormaProveedo();
  QApplication::setActiveWindow(&proveedores);
  proveedores.DisparaActivacion();
  ASSERT_TRUE(proveedores.TablaProveedor->Locate("CLAVE_P", {"1"}));
  prueba::Pulsa(proveedores, "Saldo");
  TFormaConsultaCuePagar& consulta = *FormaConsultaCuePagar();
  ASSERT_TRUE(consulta.isVisible());
  // Wherever the focus goes, the box keeps the national currency.
  consulta.editDIVIO_CP->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(consulta.editDIVIO_CP->currentText(), "M.N.");
  QStringList recepciones;
  db::Tabla& lista = *consulta.TablaCompras;
  for (lista.First(); !lista.Eof(); lista.Next()) recepciones << lista.FieldByName("CLDOC_O").AsString();
  EXPECT_EQ(recepciones, QStringList{numero});
  EXPECT_EQ(consulta.Detalle2->model()->rowCount(), 1);
  // It owes its total, and so does its supplier (the demo's other receipt
  // is paid).
  db::Tabla recepcion;
  ApuntaTabla(recepcion, "COMPRASE.DBF");
  recepcion.Open();
  ASSERT_TRUE(recepcion.Locate("CLDOC_O", {numero}));
  const QString total = recepcion.FieldByName("IMDOC_O").AsString();
  EXPECT_EQ(recepcion.FieldByName("SALDO_O").AsString(), total);
  EXPECT_EQ(consulta.Saldo->text().remove(u' ').remove(u','), "Saldo:$" + QString::number(total.toDouble(), 'f', 2));
  db::Tabla proveedor;
  ApuntaTabla(proveedor, "PROVEEDO.DBF");
  proveedor.Open();
  ASSERT_TRUE(proveedor.Locate("CLAVE_P", {"1"}));
  EXPECT_EQ(proveedor.FieldByName("SALDO_P").AsString(), total);
  EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
}

}  // namespace
