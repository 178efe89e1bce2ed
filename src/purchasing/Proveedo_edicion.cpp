// The supplier catalogue's record commands: new, change, save, delete,
// cancel, the close question, the searches and the supplier's contacts and
// observations.

#include "customers/EdicionCatalogo.h"
#include "foundation/advierte.h"
#include "foundation/ayudaMod.h"
#include "foundation/buscar.h"
#include "foundation/dialogos.h"
#include "foundation/observa.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_tablas.h"
#include "foundation/rutinas_texto.h"
#include "foundation/rutinas_usuarios.h"
#include "inventory/TotalesProveedor.h"
#include "platform/db/Numeracion.h"
#include "platform/db/Tabla.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/ControlesDatos.h"
#include "purchasing/ContProv.h"
#include "purchasing/Proveedo.h"
#include "purchasing/RegistroProveedor.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QTimer>

namespace {

const QString kCampoClave = QStringLiteral("CLAVE_P");
// The name of the copy, in TablaAuxiliar, that a change edits instead of the supplier table.
const QString kCopiaProveedor = QStringLiteral("ProvAux.dbf");

}  // namespace

// During a change the key is read and written in the copy TablaAuxiliar holds. Otherwise it is
// read and written in TablaProveedor, where a new record was inserted.
db::Tabla& TFormaProveedo::TablaEditada() const { return EnCambio() ? *TablaAuxiliar : *TablaProveedor; }

void TFormaProveedo::EnfocaClave() { EditCLAVE_P->setFocus(Qt::OtherFocusReason); }

// With consecutive keys, the next key is computed before Insert, written into the new row, and the
// key box is made read-only. Otherwise the key stays empty for the user to type. Another station
// can still take the proposed key before the save, which GuardaBajoNumeracion handles.
void TFormaProveedo::BotonNuevoClick() {
  if (!TieneDerecho(NumeroUsuario(), DerechoAltaProveedores)) return;
  TablaProveedor->SetIndexName(kTagClaveProveedor);
  claveAutomatica_ = Consecutivo();
  const QString clave = claveAutomatica_ ? SiguienteClaveProveedor(*TablaProveedor) : QString();
  TablaProveedor->Insert();
  if (claveAutomatica_) TablaProveedor->FieldByName(kCampoClave).SetAsString(clave);
  EditCLAVE_P->setReadOnly(claveAutomatica_);
  FijaModo(Modo::Alta);
  EnfocaClave();
}

// A change works on a copy: original_ keeps what PreparaCopiaRegistro returns, and it is later
// handed to AplicaCopiaRegistro. claveAutomatica_ is cleared, so a key clash at save is refused
// rather than renumbered.
void TFormaProveedo::BotonCambiosClick() {
  if (!TieneDerecho(NumeroUsuario(), DerechoCambioProveedores)) return;
  if (!TablaProveedor->Active() || TablaProveedor->IsEmpty()) return;
  TablaProveedor->SetIndexName(kTagClaveProveedor);
  original_ = PreparaCopiaRegistro(*TablaProveedor, *TablaAuxiliar, carpetaPrograma_, kCopiaProveedor, *Fuente);
  claveAutomatica_ = false;
  EditCLAVE_P->setReadOnly(Consecutivo());
  FijaModo(Modo::Cambio);
  EnfocaClave();
}

void TFormaProveedo::BotonGuardarClick() { Guarda(); }

// Returns true when nothing is being edited, which lets the close question go on. A blank key, or
// a key another supplier holds, stops the save with a message and the focus on the key.
bool TFormaProveedo::Guarda() {
  if (!EnAlta() && !EnCambio()) return true;
  const db::Campo& clave = TablaEditada().FieldByName(kCampoClave);
  if (clave.AsString().trimmed().isEmpty()) {
    MuestraMensaje(kFaltaClaveProveedor);
    EnfocaClave();
    return false;
  }
  QString tomada;
  if (!GuardaBajoNumeracion(tomada)) {
    MuestraMensaje(kClaveProveedorExiste);
    EnfocaClave();
    return false;
  }
  // The key is read back from TablaProveedor because a consecutive key may have been replaced by
  // the next free one. When ConfBasesAbiertas reads "NO", the table is refreshed and positioned
  // back on that key.
  const QVariant guardada = TablaProveedor->FieldByName(kCampoClave).Value();
  FijaModo(Modo::Navegando);
  // tomada holds a notice only when the proposed key was replaced.
  if (!tomada.isEmpty()) MuestraMensaje(tomada);
  QString abiertas;
  LeeLineaConfig(ConfBasesAbiertas, abiertas);
  if (abiertas == u"NO") {
    RefrescaTabla(*TablaProveedor);
    TablaProveedor->FindKey({guardada});
  }
  return true;
}

// The key check and the write, between stations: no other station checks or
// writes a supplier key meanwhile. False, with nothing written, when another
// supplier holds the key.
bool TFormaProveedo::GuardaBajoNumeracion(QString& tomada) {
  // This object's lifetime spans both the key check and the write, up to the return.
  const db::Numeracion numeracion(*TablaRepetido);
  db::Campo& clave = TablaEditada().FieldByName(kCampoClave);
  // A change passes its own record number so the supplier does not count as repeating its own key;
  // a new record passes 0.
  const qint64 propio = EnCambio() ? TablaProveedor->RecNo() : 0;
  if (ClaveRepetida(*TablaRepetido, clave.Value(), propio)) {
    // Only a new record with an automatic key is renumbered. A typed key, or a change that
    // clashes, fails with nothing written.
    if (!EnAlta() || !claveAutomatica_) return false;
    // Another station took the proposed key: the next free one.
    const QString propuesta = clave.AsString();
    clave.SetAsString(SiguienteClaveProveedor(*TablaRepetido));
    tomada = ClaveProveedorTomada(propuesta, clave.AsString());
  }
  if (EnCambio()) {
    // The key before the change, used in the message AplicaCopiaRegistro gets for a record in use
    // at another station.
    const QString anterior = TablaProveedor->FieldByName(kCampoClave).AsString();
    // Only what the user changed is written: a balance or field another
    // station wrote meanwhile is kept.
    AplicaCopiaRegistro(*TablaAuxiliar, *TablaProveedor,
                        QStringLiteral("El proveedor %1 está en uso en otra estación").arg(anterior), original_);
    // The copy is released and original_ cleared, so the next change starts from a fresh copy.
    DescartaCopiaRegistro(*TablaAuxiliar, *Fuente, *TablaProveedor);
    original_.clear();
  } else {
    TablaProveedor->Post();
  }
  return true;
}

// The close question calls this when the user declines to save. Any exception from Cancel is
// swallowed so the form still returns to browsing.
void TFormaProveedo::Descarta() {
  if (EnCambio()) DescartaCopiaRegistro(*TablaAuxiliar, *Fuente, *TablaProveedor);
  original_.clear();
  try {
    TablaProveedor->Cancel();
  } catch (const std::exception&) {
  }
  FijaModo(Modo::Navegando);
}

void TFormaProveedo::CancelaMovimiento1Click() {
  // For a new record, RegistraBorrado sees the inserted row before Cancel drops it. For a change,
  // only the copy is discarded.
  if (EnAlta()) {
    RegistraBorrado(*TablaProveedor);
    TablaProveedor->Cancel();
  } else if (EnCambio()) {
    DescartaCopiaRegistro(*TablaAuxiliar, *Fuente, *TablaProveedor);
  }
  FijaModo(Modo::Navegando);
}

// When nothing is being edited, puedeCerrar keeps the caller's value. Otherwise CierraConPregunta
// decides, either saving through Guarda or discarding through Descarta.
void TFormaProveedo::FormCloseQuery(bool& puedeCerrar) {
  if (!EnAlta() && !EnCambio()) return;
  puedeCerrar = CierraConPregunta([this] { return Guarda(); }, [this] { Descarta(); });
}

void TFormaProveedo::Eliminar1Click() {
  if (!TieneDerecho(NumeroUsuario(), DerechoBajaProveedores)) return;
  if (!TablaProveedor->Active() || TablaProveedor->IsEmpty()) return;
  TFormaAdvertencia pregunta;
  pregunta.Label1->setText(kEliminarRegistro);
  pregunta.ShowModal();
  // Only a confirmation that sets Tag to 1 goes on to the delete.
  if (pregunta.Tag() != 1) return;
  // The balance stored, and the one its receipts owe now: a supplier that
  // still owes on either account stays.
  const QString clave = TablaProveedor->FieldByName(QStringLiteral("CLAVE_P")).AsString();
  // Both balances must be zero. For example, SALDO_P 0 with receipts still owing 150.00 keeps the
  // supplier and shows kProveedorConSaldo.
  const bool sinSaldo = TablaProveedor->FieldByName(QStringLiteral("SALDO_P")).AsFloat() == 0 &&
                        TotalesProveedor(TablaProveedor->Carpeta(), clave).saldo == Dinero();
  if (sinSaldo) TablaProveedor->Delete();
  else MuestraMensaje(kProveedorConSaldo);
}

// The search runs after the dialog closes, whichever button was pressed.
void TFormaProveedo::BotonBuscarClick() {
  TFormaBusqueda busqueda;
  busqueda.ShowModal();
  const QString texto = busqueda.CajaBuscar->text();
  const bool porClave = busqueda.Clave->isChecked();
  try {
    TablaProveedor->SetIndexName(porClave ? kTagClaveProveedor : kTagNombreProveedor);
    setWindowTitle(porClave ? QStringLiteral("Proveedores Ordenado por Clave")
                            : QStringLiteral("Proveedores Ordenado por Nombre"));
    // A key search is adjusted with AjustaClave to the 10 characters of CLAVE_P; a name is
    // searched as typed. An index or value the table rejects shows kValorNoValido.
    TablaProveedor->FindNearest({porClave ? AjustaClave(texto, 10) : texto});
  } catch (const std::exception&) {
    MuestraMensaje(kValorNoValido);
  }
}

void TFormaProveedo::BusquedaNoIndexada1Click() { BusquedaNoIndexada(*TablaProveedor, QStringLiteral("proveedo.dbf")); }

void TFormaProveedo::SpeedButton1Click() { MuestraContactosProveedor(EditCLAVE_P->text()); }

void TFormaProveedo::BotonObservacionClick() {
  EditaObservaciones(EditCLAVE_P->text(), QStringLiteral("PR"), CarpetaDeTabla(kTablaObservaciones));
}

void TFormaProveedo::Temas1Click() { MuestraAyuda(carpetaPrograma_ + QStringLiteral("\\ayuda\\proveedo.rtf")); }

void TFormaProveedo::Informacion1Click() { EscribeIndiceAyuda(*MainMenu1, objectName()); }
