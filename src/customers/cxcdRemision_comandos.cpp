// The remission account window's commands: the movements added, changed
// and deleted through the entry window, printing, and moving between
// remissions.

#include "customers/Consultas.h"
#include "customers/CucobraRemision.h"
#include "customers/CuentasCobrar.h"
#include "customers/EdicionCatalogo.h"
#include "customers/ImpresionCatalogo.h"
#include "customers/PagoRemision.h"
#include "customers/cxcdRemision.h"
#include "formats/Interprete.h"
#include "formats/edicion.h"
#include "foundation/TomaDocumento.h"
#include "foundation/AvisosTrabajo.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/advierte.h"
#include "foundation/buscar.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_usuarios.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/FuenteDatos.h"
#include "shell/LineasConfiguracion.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The command codes the window keeps in its Tag while the entry window is open; EscribeMovimiento
// reads them back, and any Tag other than 1 or 2 is written as a delete.
enum ComandoCxcd { CxcdNuevo = 1, CxcdCambio = 2, CxcdBorra = 3 };

// Told when SigueDocumento loaded the account under a new control and the row number the user
// stood on no longer leads to a movement of it.
const QString kCuentaSeguida =
    QStringLiteral("La remisión se modificó mientras su cuenta estaba abierta: elija otra vez el movimiento");

}  // namespace

// The entry window's data source is this window's TablaCxC, so it works on the very row this
// window appended or put in edit; customer and number are disabled so the movement cannot leave
// this account, and Cuenta points the entry window back at this window.
void TFormaRemCxCDetalle::MuestraEntrada(TFormaRemCuCobra& entrada, const QString& titulo) {
  entrada.Cuenta = this;
  entrada.FuenteTablaCucobrar->SetDataSet(TablaCxC);
  entrada.NombreCliente->setText(NombreCliente->text());
  entrada.EditCLCLI_CC->setEnabled(false);
  entrada.EditNUFAC_CC->setEnabled(false);
  entrada.Usuario->setText(Usuario->text());
  entrada.Mensaje->setText(titulo);
  entrada.ShowModal();
}

bool TFormaRemCxCDetalle::TerminaTrabajosCuenta() {
  // With no header stood on there is no remission to clear, so the command goes on.
  if (!HayEncabezado()) return true;
  // The remission's key is built from the header table, the word "Remisión" and the number typed;
  // the callbacks let the clearing tell the user and load the account again.
  const trabajos::Documento remision{TablaFactura->NombreTabla(), QStringLiteral("Remisión"), Factura->text()};
  return trabajos::DespejaDocumento(
      CarpetaDatosEmpresa(), remision.Clave(), [this](const QString& m) { MuestraMensaje(m); },
      [this] { CargaCuentaRemision(); }, remision.Nombre());
}

bool TFormaRemCxCDetalle::SigueDocumento(bool deUnMovimiento) {
  if (!HayEncabezado() || !TablaCxC->Active()) return true;
  // Zero for an empty account, so no row is sought after a reload.
  const qint64 fila = TablaCxC->IsEmpty() ? 0 : TablaCxC->RecNo();
  // The header as it is stored now (the row stays, whatever else moved).
  TablaFactura->Refresh();
  const QString control = TablaFactura->FieldByName(QStringLiteral("CONTROL")).AsString();
  // An empty control, or the one the rows are already filtered by, means the account shown is
  // current.
  if (control.isEmpty() || control == controlCuenta_) return true;
  // A change of the remission was saved under a new control, its account
  // with it: the account of the control it has now, on the row the user
  // stood on.
  ControlCuentaRemision = control;
  CargaCuentaRemision();
  if (fila > 0 && TablaCxC->VeARegistro(fila)) return true;
  // No movement of it was chosen: it is shown now, to be chosen.
  if (deUnMovimiento && HayCuenta()) {
    MuestraMensaje(kCuentaSeguida);
    return false;
  }
  return true;
}

bool TFormaRemCxCDetalle::EscribeMovimiento() {
  db::Tabla& fila = *TablaCxC;
  PlanPagoRemision plan;
  plan.comando = Tag() == CxcdNuevo    ? PlanPagoRemision::Comando::Nuevo
                 : Tag() == CxcdCambio ? PlanPagoRemision::Comando::Cambio
                                       : PlanPagoRemision::Comando::Borra;
  // The plan carries everything the unit of work needs to find the header again: folders, table,
  // number, header record and the control the rows are filtered by.
  plan.carpetaCuentas = fila.Carpeta();
  plan.carpetaEncabezado = TablaFactura->Carpeta();
  plan.tablaEncabezado = TablaFactura->NombreTabla();
  plan.numero = Factura->text().trimmed();
  plan.registro = TablaFactura->RecNo();
  plan.control = controlCuenta_;
  // A new row has no record number yet; change and delete name the row to act on.
  if (plan.comando != PlanPagoRemision::Comando::Nuevo) plan.fila = fila.RecNo();
  // Every field of the typed row is copied, a null field kept as an empty QVariant, since the row
  // itself is cancelled next.
  if (plan.comando != PlanPagoRemision::Comando::Borra)
    for (const QString& campo : fila.NombresCampos()) {
      const db::Campo& c = fila.FieldByName(campo);
      plan.valores.append({campo, c.IsNull() ? QVariant() : c.Value()});
    }
  // The row typed is the plan's now: the unit writes it.
  if (fila.State() != db::Dataset::Estado::Navegando) fila.Cancel();
  try {
    AplicaPagoRemision(plan);
  } catch (const PagoDetenido& e) {
    movimientoDetenido_ = true;
    diarioDetenido_ = e.diario;
    remisionDetenida_ = plan.numero;
    MuestraMensaje(e.mensaje());
    return false;
  } catch (const std::exception& e) {
    MuestraMensaje(plat::TextoError(e));
    return false;
  }
  return true;
}

bool TFormaRemCxCDetalle::EditaMovimiento() {
  try {
    TablaCxC->Edit();
    return true;
  } catch (const plat::Error& e) {
    // Said of the remission, not of a table's record; the account shown
    // again as it is now.
    QString remision =
        trabajos::Documento{TablaFactura->NombreTabla(), QStringLiteral("Remisión"), Factura->text().trimmed()}.Nombre();
    // Lower-cased so the name reads inside the sentence.
    remision[0] = remision[0].toLower();
    // NoExiste means another station deleted the row; any other error while editing is told as the
    // row being held.
    MuestraMensaje(e.clase() == plat::Clase::NoExiste
                       ? QStringLiteral("Ese movimiento ya no está en la cuenta de %1: otra estación lo borró. "
                                        "La cuenta se muestra como está ahora; elija el movimiento otra vez")
                             .arg(remision)
                       : QStringLiteral("Otra estación está escribiendo ese movimiento de la cuenta de %1: "
                                        "vuelva a intentarlo en un momento")
                             .arg(remision));
    // Reloaded so the user sees and chooses from the account as it is now.
    RecargaCuenta();
    return false;
  }
}

bool TFormaRemCxCDetalle::AdmiteMovimientos() {
  if (!RemisionCancelada()) return true;
  MuestraMensaje(RemisionCanceladaSinPagos(Factura->text()));
  return false;
}

void TFormaRemCxCDetalle::DiceMovimientoTerminado() {
  if (diarioDetenido_.isEmpty()) return;
  // While the journal is still among the unfinished ones nothing is told; file names are compared
  // without case.
  for (const trabajos::Diario& d : trabajos::SinTerminar(CarpetaDatosEmpresa()))
    if (d.archivo.compare(diarioDetenido_, Qt::CaseInsensitive) == 0) return;
  // Cleared before telling, so the message comes once.
  diarioDetenido_.clear();
  MuestraMensaje(trabajos::TextoTerminado(trabajos::Obra::Guardado, MovimientoDeRemision(remisionDetenida_)));
}

void TFormaRemCxCDetalle::RecargaCuenta() {
  if (!HayEncabezado()) {
    CargaCuentaRemision();
    return;
  }
  // A header that cannot be refreshed leaves ControlCuentaRemision as it was, and the account is
  // loaded under that control.
  try {
    TablaFactura->Refresh();
    ControlCuentaRemision = TablaFactura->FieldByName(QStringLiteral("CONTROL")).AsString();
  } catch (const plat::Error&) {
  }
  CargaCuentaRemision();
}

void TFormaRemCxCDetalle::BotonCxCClick() {
  // The order matters: dead stations' work is finished before the control is followed, and the
  // cancelled check comes last, on the header as it is now.
  if (!TablaCxC->Active() || !HayEncabezado() || !TerminaTrabajosCuenta() || !SigueDocumento() ||
      !AdmiteMovimientos())
    return;
  TFormaRemCuCobra entrada(this);
  SetTag(CxcdNuevo);
  // The new row is prefilled with the account's customer, number and the header's control, so it
  // belongs to the rows this account filters.
  TablaCxC->Append();
  const auto campo = [this](const char* nombre) -> db::Campo& {
    return TablaCxC->FieldByName(QString::fromLatin1(nombre));
  };
  campo("CLCLI_CC").SetAsString(ClaveCliente->text());
  campo("NOMBR_CC").SetAsString(NombreCliente->text());
  campo("NUFAC_CC").SetAsInteger(Factura->text().trimmed().toLongLong());
  try {
    campo("CONTROL").SetValue(TablaFactura->FieldByName(QStringLiteral("CONTROL")).Value());
  } catch (const plat::Error&) {
  }
  // The entry window receives the balance before this movement.
  SaldoCapturaCxC = SaldoCuenta;
  MuestraEntrada(entrada, QStringLiteral("Nueva cuenta"));
  // Reloaded whether the movement was written or not, under the control the header holds now.
  RecargaCuenta();
}

void TFormaRemCxCDetalle::BotonCambiosClick() {
  // HayCuenta is asked after SigueDocumento because following a new control can leave the account
  // empty.
  if (!TablaCxC->Active() || !HayEncabezado() || !TerminaTrabajosCuenta() || !SigueDocumento(true) || !HayCuenta() ||
      !AdmiteMovimientos())
    return;
  TFormaRemCuCobra entrada(this);
  SetTag(CxcdCambio);
  if (!EditaMovimiento()) return;
  MuestraEntrada(entrada, QStringLiteral("Cambios a la cuenta"));
  // An edit the entry window left open is given up so the reload never meets a row in edit.
  if (TablaCxC->State() != db::Dataset::Estado::Navegando) TablaCxC->Cancel();
  RecargaCuenta();
}

void TFormaRemCxCDetalle::BotonEliminaClick() {
  if (!TablaCxC->Active() || !HayEncabezado() || !TerminaTrabajosCuenta() || !SigueDocumento(true) || !HayCuenta() ||
      !AdmiteMovimientos())
    return;
  // Read before the row is touched: it is what the log line records.
  const Dinero importe = Dinero::DeReal(TablaCxC->FieldByName(QStringLiteral("IMCUE_CC")).AsFloat());
  {
    TFormaAdvertencia pregunta;
    pregunta.Label1->setText(kEliminarRegistro);
    pregunta.ShowModal();
    // Tag 1 is the confirmation; anything else leaves the account untouched.
    if (pregunta.Tag() != 1) return;
  }
  // A label that holds no user number is no user: it has no rights.
  if (!TieneDerecho(NumeroDeUsuario(Usuario->text()), DerechoBajaCuentasPorCobrar)) return;
  TFormaRemCuCobra entrada(this);
  SetTag(CxcdBorra);
  // Kept so that, after the reload, a movement still found at this record number means nothing was
  // deleted and nothing is logged.
  const qint64 registro = TablaCxC->RecNo();
  if (!EditaMovimiento()) return;
  MuestraEntrada(entrada, QStringLiteral("Deseas borrar la cuenta"));
  if (TablaCxC->State() != db::Dataset::Estado::Navegando) TablaCxC->Cancel();
  RecargaCuenta();
  const bool borrado = !TablaCxC->VeARegistro(registro);
  if (!borrado) return;
  QString nombre, programa;
  CarpetaLocal(programa);
  LeeNombreUsuario(Usuario->text(), programa, nombre);
  try {
    // Example: a movement of 1234.5 logs "ELIMINADA CXC 1,234.50" under the remission's number;
    // BitacoraCxC decides whether it is written.
    RegistraHistorial(BitacoraCxC, CarpetaDatosEmpresa(), u'R', Factura->text().trimmed(),
                      QStringLiteral("ELIMINADA CXC ") + FormatoMascara(QStringLiteral("###,##0.00"), importe),
                      nombre);
  } catch (const plat::Error&) {
    // A log line that cannot be written is lost.
  }
}

void TFormaRemCxCDetalle::BotonImprimeClick() {
  if (!TablaCxC->Active() || !TablaClientes->Active() || !SigueDocumento()) return;
  // The customer table is the format's header: it stands on the account's
  // customer.
  if (HayEncabezado()) {
    // The customer table is positioned by the header's customer on ICLACLI before the format reads
    // it.
    TablaClientes->SetIndexName(QStringLiteral("ICLACLI"));
    TablaClientes->FindKey({TablaFactura->FieldByName(QStringLiteral("CLCLI_F")).AsString()});
  }
  FijaUsuarioImpresion(Usuario->text());
  // The preview runs inside ConservaRegistro on TablaCxC.
  ConservaRegistro(*TablaCxC, [this] { VistaPreviaFormato(TablaClientes, TablaCxC, FormatoCxCDetallada); });
}

// --- Moving between remissions.

void TFormaRemCxCDetalle::CargaDeEncabezado() {
  if (!TablaFactura->Active() || TablaFactura->IsEmpty()) return;
  Factura->setText(TablaFactura->FieldByName(QStringLiteral("CLDOC_F")).AsString());
  // The header's control becomes the filter, so the account shown is the one of this header and
  // not of another with the same number.
  ControlCuentaRemision = TablaFactura->FieldByName(QStringLiteral("CONTROL")).AsString();
  CargaCuentaRemision();
}

void TFormaRemCxCDetalle::MueveEncabezado(bool adelante) {
  if (!TablaFactura->Active() || TablaFactura->IsEmpty()) return;
  // With no number typed, the first header's number is shown but no account is loaded.
  if (Factura->text().trimmed().isEmpty()) {
    TablaFactura->First();
    Factura->setText(TablaFactura->FieldByName(QStringLiteral("CLDOC_F")).AsString());
    return;
  }
  if (adelante) TablaFactura->Next();
  else TablaFactura->Prior();
  CargaDeEncabezado();
}

void TFormaRemCxCDetalle::SpeedButton1Click() { MueveEncabezado(false); }

void TFormaRemCxCDetalle::SpeedButton2Click() { MueveEncabezado(true); }

void TFormaRemCxCDetalle::SumaNumero(int paso) {
  bool esNumero = false;
  // Text that is not a number is left alone; example: "120" with PgUp step -1 becomes "119",
  // loaded under the control already kept.
  const qint64 numero = Factura->text().trimmed().toLongLong(&esNumero);
  if (!esNumero) return;
  Factura->setText(QString::number(numero + paso));
  CargaCuentaRemision();
}

void TFormaRemCxCDetalle::BuscaDocumento() {
  TFormaBusqueda busqueda;
  busqueda.Clave->setText(QStringLiteral("Por Documento (F1)"));
  busqueda.ShowModal();
  // Esc leaves no option chosen: the search was cancelled.
  if (!busqueda.Clave->isChecked() && !busqueda.Nombre->isChecked()) return;
  bool esNumero = false;
  const qint64 numero = busqueda.CajaBuscar->text().trimmed().toLongLong(&esNumero);
  if (!esNumero || !TablaFactura->Active()) return;
  TablaFactura->SetIndexName(QStringLiteral("INUMENC"));
  // FindNearest on INUMENC, so a number with no header still leaves the table on a header, whose
  // account is then loaded.
  TablaFactura->FindNearest({numero});
  CargaDeEncabezado();
}
