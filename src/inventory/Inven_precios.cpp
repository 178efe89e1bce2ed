// The product window's discount panel (the discounted cost, the supplier's
// discounts, the cost formula and the price it suggests), the openers of
// the price policy, price grid, extra data and extra folders windows, and
// the extra price columns of the product table.

#include "inventory/Inven.h"

#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_tablas.h"
#include "foundation/rutinas_usuarios.h"
#include "inventory/AdicionalProducto.h"
#include "inventory/ConPro.h"
#include "inventory/FormulaCosto.h"
#include "inventory/Politica.h"
#include "inventory/PreciosPref.h"
#include "inventory/RegistroProducto.h"
#include "inventory/RutaKardex.h"
#include "platform/db/Consulta.h"
#include "platform/db/Literales.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Real6.h"
#include "platform/fs/Rutas.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/FuenteDatos.h"
#include "platform/ui/PuertaModal.h"
#include "shell/ActualizaTabla.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

bool EnEdicion(const db::Dataset& d) {
  return d.State() == db::Dataset::Estado::Editando || d.State() == db::Dataset::Estado::Insertando;
}

constexpr int kPrimeraListaExtra = 101;
constexpr int kUltimaListaExtra = 200;

}  // namespace

void TFormaInventario::MuestraCostoConDescuentos() {
  if (PanelDescuentos->isHidden()) return;
  try {
    const db::Tabla& t = *TablaInventario;
    const auto porcentaje = [&t](const char* campo) { return t.FieldByName(QString::fromLatin1(campo)).AsFloat() * 0.01; };
    double costo = fs::AjustaReal6(t.FieldByName(QStringLiteral("ULCOS_I")).AsFloat() * (1 - porcentaje("DESC1_I")));
    costo = fs::AjustaReal6(costo * (1 - porcentaje("DESC2_I")));
    costo = fs::AjustaReal6(costo * (1 - porcentaje("DESC3_I")));
    costo = fs::AjustaReal6(costo * (1 + porcentaje("PIVA1_I")));
    LabelCostoF->setText(kCostoConDescuentos + u' ' + FormatoMascara(QStringLiteral("###,##0.00"), costo));
  } catch (const std::exception&) {
  }
}

void TFormaInventario::CopiaDescuentosProveedor() {
  const auto descuentos = LeeDescuentosProveedor(CarpetaDatos, EditCLPR_I->text());
  if (!descuentos) return;
  Registro().Edit();
  EscribeDescuentos(Registro(), *descuentos);
}

// "Aplicar Fórmula": the supplier's discounts, the dataset posted, the
// formula run into LabelPrecio. The first error ends it silently.
void TFormaInventario::BitBtn2Click() {
  try {
    CopiaDescuentosProveedor();
    // A row that is not being edited cannot be posted: the command ends.
    if (!EnEdicion(Registro())) return;
    Registro().Post();
    QString resultado;
    LabelPrecio->setText(PrecioFormulaCosto(MemoFormula->toPlainText(), resultado, Registro()));
    MemoResultado->setPlainText(resultado);
  } catch (const std::exception&) {
  }
}

void TFormaInventario::BitBtn3Click() { GuardaPrecioFormula(Registro(), LabelPrecio->text()); }

void TFormaInventario::BitBtn1Click() {
  TFormaAdicionalProducto adicional(this);
  adicional.LabelDire->setText(CarpetaPrograma);
  adicional.DataSource1->SetDataSet(TablaInventario);
  if (Cambio()) {
    TablaInventario->Edit();
    TablaInventario->Post();
    adicional.DataSource1->SetDataSet(TablaAuxiliar);
  }
  adicional.ShowModal();
}

void TFormaInventario::PolticadePrecios1Click() {
  if (!TieneDerecho(NumeroUsuario(), DerechoCambioInventarios)) return;
  TFormaPolitica politica(this);
  politica.DataSource1->SetDataSet(Cambio() ? TablaAuxiliar : TablaInventario);
  QString digitos;
  LeeLineaConfig(ConfDigitosCosto, digitos);
  bool entero = false;
  const int paso = digitos.toInt(&entero);
  if (entero) politica.SetTag(paso);
  politica.ShowModal();
  if (!Cambio() && EnEdicion(*TablaInventario)) TablaInventario->Post();
}

void TFormaInventario::PreciosPreferencial1Click() {
  TFormaPrecios precios(this);
  // The grid edits the product table where the window keeps it.
  precios.LabelRuta->setText(CarpetaDeTabla(kTablaProductos));
  precios.ShowModal();
}

void TFormaInventario::RutasKardex1Click() {
  MuestraRutasKardex();
}

// Adds the price columns PLIS101_I to PLIS200_I the product table lacks
// through the one step that changes a table's layout (shell/
// ActualizaTabla.h): the table to itself, no work begun that may name its
// rows and no change notice on it, every row kept under its number, the file
// replaced in one step. The window lets its own handles go first (the
// product lookup, the second table, the query). Each column added is told;
// a table the step cannot take now is left as it is and the user is told
// why.
void TFormaInventario::AgregaPrecios1Click() {
  if (Editando()) return;
  const QString clave = TablaInventario->Active() && !TablaInventario->IsEmpty()
                            ? TablaInventario->FieldByName(QStringLiteral("CLPRO_I")).AsString()
                            : QString();
  CierraConsultaProductos();
  db::DefTabla precios;
  precios.archivo = kTablaProductos;
  for (int n = kPrimeraListaExtra; n <= kUltimaListaExtra; ++n)
    precios.campos << db::DefCampo{CampoPrecioLista(n), QChar('N'), 8, 2};
  const QString carpeta = TablaInventario->Carpeta();
  TablaInventario->Close();
  TablaInventario2->Close();
  Query1->Close();
  TablaRetenida retenida = TablaRetenida::No;
  try {
    for (const QString& campo : AgregaCamposFaltantes(precios, carpeta, CarpetaDatos, CarpetaPrograma, &retenida))
      ui::MensajeSimple(campo);
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
  }
  switch (retenida) {
    case TablaRetenida::No:
      break;
    case TablaRetenida::EnUso:
      MuestraMensaje(QStringLiteral("La tabla %1 está abierta en otra estación o ventana; ciérrela para agregar los "
                                    "precios")
                         .arg(kTablaProductos));
      break;
    case TablaRetenida::TrabajoPendiente:
      MuestraMensaje(QStringLiteral("No se agregaron los precios: hay un guardado sin terminar en la empresa o en "
                                    "esta estación que puede nombrar productos; termínelo y vuelva a intentarlo"));
      break;
    case TablaRetenida::Avisos:
      MuestraMensaje(QStringLiteral("No se agregaron los precios: la tabla %1 tiene cambios sin terminar de otra "
                                    "estación; vuelva a intentarlo cuando se terminen")
                         .arg(kTablaProductos));
      break;
  }
  TablaInventario->Close();
  TablaInventario->Open();
  AbreTabla(*TablaInventario2);
  if (!clave.isEmpty()) TablaInventario->FindKey({clave});
  MuestraProducto();
}
