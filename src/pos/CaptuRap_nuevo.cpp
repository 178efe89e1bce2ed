// New on the sale screen: the provisional number and the station's own
// header table that holds the new document until it is saved; actual.dat.

#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_tablas.h"
#include "foundation/rutinas_usuarios.h"
#include "platform/db/Recorrido.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Componentes.h"
#include "pos/CaptuRap.h"
#include "pos/CaptuRap_comun.h"
#include "pos/DocumentosVenta.h"
#include "pos/TablasVenta.h"
#include "shell/LineasConfiguracion.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

namespace {

// Every header table shares one layout: a kind whose template the program
// folder's tempo lacks takes the remissions'.
const QString kPlantillaEncabezado = QStringLiteral("Remision.dbf");
// Shown when preparing the new document throws any std::exception; the rest of IniciaDocumento
// still runs.
const QString kErrorNuevo = QStringLiteral("No Pueden Guardarse los Datos ha Ocurrido un Error");

}  // namespace

void TFormaCapturaRapida::BotonNuevoClick() { IniciaDocumento(false); }

// Keeps the captured lines and returns whether the user held the right to start a document.
bool TFormaCapturaRapida::IniciaDocumentoConservandoPartidas() { return IniciaDocumento(true); }

bool TFormaCapturaRapida::IniciaDocumento(bool conservaPartidas) {
  if (!TieneTablaCaptura() || !EncabezadosAbiertos()) return false;
  // The capture table holds a sale whose save is not finished: it is
  // finished first, or the capture is kept.
  if (GuardadoPendiente() && !TerminaGuardadoPendiente()) return false;
  // Without the right only the closing steps run: the document shown and its
  // lines stay as they were.
  const bool conDerecho = TieneDerecho(NumeroUsuario(), DerechoAltaFacturacion);
  if (conDerecho) {
    FactorPrecioPago = 1.0;
    // When the lines are kept, the line counter and the captured keys and quantities stay with
    // them.
    if (!conservaPartidas) {
      ReiniciaCaptura();
      LineasCaptura = 0;
      ClavesCapturadas.clear();
      CantidadesCapturadas.clear();
    }
    PintaFondo(Panel4, ui::clYellow);
    PrecioDesbloqueado = false;
    ListaPrecioCliente = 0;
    // A derived document given up leaves no fixed numbering behind.
    FacturaDerivada = false;
    OlvidaFacturaDeRemisiones();
    try {
      PreparaDocumentoNuevo(conservaPartidas);
    } catch (const std::exception&) {
      MuestraMensaje(kErrorNuevo);
    }
    // The navigator stays disabled while a new document is open, and restricted users do not see
    // it.
    Navegador->setEnabled(false);
    Navegador->setVisible(!UsuarioRestringido);
  }
  // actual.dat is rewritten whether or not the right was held.
  EscribeDocumentoActual();
  if (conservaPartidas) return conDerecho;
  TipoPago->setCurrentText(QStringLiteral("Efectivo"));
  LabelCuenta->hide();
  EditCUENTA->hide();
  return conDerecho;
}

void TFormaCapturaRapida::PreparaDocumentoNuevo(bool conservaPartidas) {
  ConceptoMovimiento = 3;
  Hora->setText(TextoHora(fs::Ahora().time()));
  Label18->setText(QStringLiteral("F11 IMPRIME TICKET,     Ctrl+B   BUSCAR VENTA"));
  // Must run before the temporary table is made: it reads the shared header table, and after the
  // next line TablaFacturae is the station's own table. If the last number is 1523, the new row
  // gets 1524.
  const qint64 ultimo = UltimoNumeroCompartido();

  CreaEncabezadoTemporal(CarpetaPrograma(QString()), TablaFacturae->NombreTabla());
  const auto campo = [this](const char* nombre) -> db::Campo& {
    return TablaFacturae->FieldByName(QString::fromLatin1(nombre));
  };
  TablaFacturae->Append();
  campo("CLDOC_F").SetAsInteger(ultimo + 1);
  ControlVenta = NumeroControl();
  campo("CONTROL").SetAsInteger(ControlVenta);
  campo("proceso").SetAsString(kFaseNueva);

  campo("BCLIM_F").SetAsString(CajaActual);
  SuCambio->clear();
  LabelPartidas->setText(QStringLiteral("Partidas  0"));

  QString vendedor = VendedorCaja.isEmpty() ? UltimoVendedor : VendedorCaja;
  // Unless the lines are kept, the two menu choices override the seller; with both checked, "02"
  // wins because it is set last.
  if (!conservaPartidas && N011->isChecked()) vendedor = QStringLiteral("01");
  if (!conservaPartidas && N021->isChecked()) vendedor = QStringLiteral("02");
  campo("CLVEN_F").SetAsString(vendedor);
  campo("FEDOC_F").SetAsDate(fs::Hoy());
  campo("CLCLI_F").SetAsString(QStringLiteral("1"));
  // The row is posted with its defaults and reopened for editing below, so the document stays in
  // edit state during capture.
  TablaFacturae->Post();
  // The status is the new document's, never the one shown before.
  Estado->setText(TextoEstadoDocumento(campo("STATU_F").AsString()).value_or(QString()));

  if (!conservaPartidas) {
    LimpiaDatosCliente();
    VaciaCaptura();
  }
  // Tag 1 on BotonNuevo is what DocumentoEnCurso reads as a document in progress.
  ui::SetTag(BotonNuevo, 1);
  ui::SetTag(BotonCambios, 0);
  Caja->setEnabled(true);
  DocumentoNuevo = true;
  TablaFacturae->Edit();
  EditCLCLI_F->show();
  HabilitaCaptura();
  // Today's date is written unless the lines are kept and OpcionSinFecha is set.
  if (!conservaPartidas || !OpcionSinFecha) EditFEDOC_F->setText(fs::Hoy().toString(QStringLiteral("dd/MM/yyyy")));
  CargaImpuestoPredeterminado();
  const QString cero = FormatoMascara(QStringLiteral("##,##0.00"), 0.0);
  for (QLabel* total : {SumarTotal, ImpuestoValor, TotalFact}) total->setText(cero);
  HabilitaBotonesCaptura(false, false, true, false, false, false, true);
  MuestraEstadoCaptura(true);

  if (Caja->isVisibleTo(this)) EditCLCLI_F->setFocus(Qt::OtherFocusReason);
  // With the header skipped, the customer field's exit runs as if it had been left, and capture
  // starts directly.
  if (OpcionSaltarEncabezado && !conservaPartidas) {
    EditCLCLI_FExit();
    IniciaCaptura();
  }
  if (IniciaenVendedor1->isChecked()) EditCLVEN_F->setFocus(Qt::OtherFocusReason);
  Impresa->setText(QStringLiteral("No Impresa"));
  ImpresoBitmap->hide();
}

// A refresh that fails is ignored and the last row as held is used. An empty table gives 0. A last
// row numbered 0 beyond the tenth record gets its record number + 1 written, but the value
// returned is the one read.
qint64 TFormaCapturaRapida::UltimoNumeroCompartido() {
  // Opened, refreshed and read to its last row under one hold of its index
  // file.
  db::Recorrido lectura(*TablaFacturae);
  VuelveEncabezadoCompartido();
  try {
    TablaFacturae->Refresh();
  } catch (const plat::Error&) {
  }
  TablaFacturae->Last();
  // Index -1 leaves no payment type selected.
  TipoPago->setCurrentIndex(-1);
  if (TablaFacturae->IsEmpty()) return 0;
  db::Campo& numero = TablaFacturae->FieldByName(QStringLiteral("CLDOC_F"));
  const qint64 ultimo = numero.AsInteger();
  const qint64 registro = TablaFacturae->RecNo();
  if (ultimo == 0 && registro > 10) {
    TablaFacturae->Edit();
    numero.SetAsInteger(registro + 1);
    TablaFacturae->Post();
  }
  return ultimo;
}

// Finds the pair whose lines table has TablaFacturaD's name, ignoring case. The header is reopened
// in the lines' folder under the pair's name only when its folder or name differs. When no pair
// matches, nothing is changed or conserved.
void TFormaCapturaRapida::VuelveEncabezadoCompartido() {
  const QString partidas = TablaFacturaD->NombreTabla();
  for (const ParDocumento& par : ParesDocumentoVenta()) {
    if (par.partidas.compare(partidas, Qt::CaseInsensitive) != 0) continue;
    if (TablaFacturae->Carpeta() != TablaFacturaD->Carpeta() ||
        TablaFacturae->NombreTabla().compare(par.encabezado, Qt::CaseInsensitive) != 0) {
      TablaFacturae->Close();
      TablaFacturae->SetCarpeta(TablaFacturaD->Carpeta());
      TablaFacturae->SetNombreTabla(par.encabezado);
      AbreTabla(*TablaFacturae);
    }
    ConservaEncabezado();
    return;
  }
}

void TFormaCapturaRapida::ConservaEncabezado() {
  const QString ruta = TablaFacturae->Ruta();
  // One conserved header is kept and made again only when the header's path changes.
  if (!encabezadoConservado_ || encabezadoConservado_->Ruta() != ruta) encabezadoConservado_.emplace(ruta);
}

void TFormaCapturaRapida::CreaEncabezadoTemporal(const QString& carpeta, const QString& archivo) {
  ::CreaEncabezadoTemporal(*TablaFacturae, carpeta, archivo, estacion_.Numero(), kPlantillaEncabezado);
}

void TFormaCapturaRapida::CargaImpuestoPredeterminado() {
  // EditaEncabezado comes first so that the tax rate and the zeroed discount are written into a
  // row in edit or insert state.
  TasaIvaVenta = ValorNumerico(LineaConf(ConfIva));
  EditaEncabezado();
  TablaFacturae->FieldByName(QStringLiteral("IMIM1_F")).SetAsFloat(TasaIvaVenta);
  TablaFacturae->FieldByName(QStringLiteral("DESFI_F")).SetAsFloat(0);
}

void TFormaCapturaRapida::LimpiaDatosCliente() {
  for (QLabel* l : {Nombre, Direccion, Direc2, Poblacion, CodigoPostal, RFC}) l->clear();
  EditFEDOC_F->clear();
}

void TFormaCapturaRapida::EscribeDocumentoActual() {
  // One line is written, the number field's text; PosicionaDocumentoActual reads that first line
  // back.
  fs::ReescribeLineas(CarpetaPrograma(QStringLiteral("\\actual.dat")), {EditCLDOC_F->text()});
}

void TFormaCapturaRapida::EditaEncabezado() {
  const auto estado = TablaFacturae->State();
  // An edit or insert already under way is left as it is; only a browsing row is put into edit.
  if (estado != db::Dataset::Estado::Editando && estado != db::Dataset::Estado::Insertando) TablaFacturae->Edit();
}
