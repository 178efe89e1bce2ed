// The movement window's capture: a new document, the header boxes' rules,
// the concept and counterpart lookups, the capture grid's line rules and the
// close question.

#include "foundation/cerrar.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_tablas.h"
#include "foundation/rutinas_usuarios.h"
#include "inventory/CamposRegistro.h"
#include "inventory/ConMovinv.h"
#include "inventory/ConPro.h"
#include "inventory/DocumentoMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "inventory/movinv.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/FuenteDatos.h"
#include "platform/ui/RejillaDatos.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTimer>

namespace {

// Handles capture of a new inventory movement document: BotonNuevoClick checks the user's right,
// IniciaDocumento draws a number and switches the window into capture, and the header boxes'
// handlers fill the date, the document number and the concept. The typed lines live in the capture
// table TablaDeta, where the grid's column and key handlers move between columns, look up products
// and keep each line's amount at price times quantity. Most handlers test Capturando(), so they
// act only between FijaCaptura(true) and FijaCaptura(false). Closing while capturing asks whether
// to save, discard or stay.
const QString kCapturaCantidad = QStringLiteral("CANTIDAD");
const QString kCapturaClave = QStringLiteral("CLAVE");

// True while the dataset holds an unposted edit or insert, the states in which its fields may be
// written.
bool Escribiendo(const db::Dataset& d) {
  return d.State() == db::Dataset::Estado::Editando || d.State() == db::Dataset::Estado::Insertando;
}

// The capture table stands on a line (one being typed counts).
bool HayLinea(db::Dataset& captura) { return captura.Active() && (Escribiendo(captura) || !captura.IsEmpty()); }

// The line in edit, for a rule to write into it.
void EditaLinea(db::Dataset& captura) {
  // Edit() is called only when the line is not already being edited or inserted, so a line being
  // appended keeps its insert state.
  if (!Escribiendo(captura)) captura.Edit();
}

}  // namespace

void TFormaMovimientosInventario::BotonNuevoClick() {
  // A user box that is not a number is checked as user -1 rather than as the 0 that toInt returns
  // on failure.
  bool numero = false;
  const int usuario = Usuario->text().toInt(&numero);
  if (!TieneDerecho(numero ? usuario : -1, DerechoAltaMovimientos)) return;
  // The NUEVO line is logged only after a number is drawn; an exception out of IniciaDocumento
  // skips the log.
  IniciaDocumento();
  QString nombre;
  LeeNombreUsuario(Usuario->text(), carpetaPrograma_, nombre);
  RegistraHistorial(bitacora_, carpetaDatos_, u'M', QString::number(numeroDocumento_), QStringLiteral("NUEVO"),
                    nombre);
}

void TFormaMovimientosInventario::IniciaDocumento(int concepto) {
  // Presets the concept on the new header row only when a nonzero concept was passed.
  const auto llena = [concepto](db::Tabla& t) {
    if (concepto != 0) t.FieldByName(QStringLiteral("TIMOV_MI")).SetAsInteger(concepto);
  };
  try {
    // Given by the save that makes the document stand (PosteoMovimiento):
    // one given up gives none.
    numeroDocumento_ = IniciaDocumentoMovimiento(*Tablamovinve, llena, true, NumeroDado::AlTerminar);
  } catch (...) {
    // No number drawn: the window goes on browsing the document it showed.
    TablaCompleta();
    // numeroDocumento_ still holds the previous document, since the assignment never happened.
    Tablamovinve->FindNearest({numeroDocumento_});
    MuestraDocumento(Llegada::Busqueda);
    // The error still reaches the caller after the browsing view is restored.
    throw;
  }
  // Lines left from the previous document are removed, and the table is packed before capture
  // starts.
  VaciaCaptura(true);
  FijaCaptura(true);
  // Must follow FijaCaptura(true): with capture on, EnlazaCabecera binds the header even to an
  // empty table, and EditTIMOV_MIChange only acts while capturing.
  EnlazaCabecera();
  EditTIMOV_MIChange();
  EditCLPRO_MI->setFocus(Qt::OtherFocusReason);
  // Writes only while the header row is in edit or insert state.
  FechaDeHoy();
  EditAlmacen->setValue(1);
}

void TFormaMovimientosInventario::VaciaCaptura(bool empaca) {
  if (TablaDeta->Active()) {
    // An unposted line is cancelled first, so the delete loop only removes stored lines.
    if (Escribiendo(*TablaDeta)) TablaDeta->Cancel();
    // The grid follows once the capture is empty, not at each line deleted.
    ui::ControlesQuietos quietos(*TablaDeta);
    // Always deleting the first row empties the table whatever the cursor position.
    while (!TablaDeta->IsEmpty()) {
      TablaDeta->First();
      TablaDeta->Delete();
    }
  }
  // Without packing the table stays open; with it, the table is closed, packed and reopened.
  if (!empaca) return;
  TablaDeta->Close();
  try {
    EmpacaTabla(carpetaPrograma_, TablaDeta->NombreTabla());
  } catch (const std::exception&) {
    // Another copy of the program has it open: it is packed another time.
  }
  AbreTabla(*TablaDeta);
}

void TFormaMovimientosInventario::FechaDeHoy() {
  if (Escribiendo(*Tablamovinve)) Tablamovinve->FieldByName(QStringLiteral("FEDOC_MI")).SetAsDate(fs::Hoy());
}

void TFormaMovimientosInventario::EditFEDOC_MIEnter() {
  // Only a blank date is replaced; a typed date is kept.
  if (EditFEDOC_MI->text().trimmed().isEmpty()) FechaDeHoy();
}

void TFormaMovimientosInventario::EditCLDOC_MIEnter() {
  if (Escribiendo(*Tablamovinve)) Tablamovinve->FieldByName(QStringLiteral("CLDOC_MI")).SetAsInteger(numeroDocumento_);
}

void TFormaMovimientosInventario::FijaConcepto(const QString& numero, const QString& nombre) {
  // With the header in edit the field is written and the bound box follows; otherwise only the box
  // text changes.
  if (Escribiendo(*Tablamovinve)) Tablamovinve->FieldByName(QStringLiteral("TIMOV_MI")).SetAsString(numero);
  else EditTIMOV_MI->setText(numero);
  TIPMOV->setText(nombre);
}

void TFormaMovimientosInventario::EditTIMOV_MIChange() {
  // While browsing the header shows the document as it was reached.
  if (!Capturando()) return;
  const QString texto = EditTIMOV_MI->text().trimmed();
  // An empty box shows the undefined-concept name but leaves tipoConcepto_ as it was.
  if (texto.isEmpty()) {
    TIPMOV->setText(kConceptoNoDefinido);
    return;
  }
  bool numero = false;
  const qint64 concepto = texto.toLongLong(&numero);
  // A non-numeric or unknown concept marks the type 'X' and leaves the previous name in TIPMOV.
  if (!numero || !TablaConcepto->Active() || !TablaConcepto->FindKey({concepto})) {
    tipoConcepto_ = u'X';
    return;
  }
  TIPMOV->setText(TablaConcepto->FieldByName(QStringLiteral("DECON_CM")).AsString());
  const QString tipo = TablaConcepto->FieldByName(QStringLiteral("TIPOX_CM")).AsString();
  // Only the first character of TIPOX_CM is kept; an empty type counts as 'X'.
  tipoConcepto_ = tipo.isEmpty() ? QChar(u'X') : tipo[0];
  carpetaDestino_ = TablaConcepto->FieldByName(QStringLiteral("ALMAC_CM")).AsString();
}

void TFormaMovimientosInventario::EditTIMOV_MIExit() {
  if (!Capturando()) return;
  if (EditTIMOV_MI->text().trimmed().isEmpty()) {
    MuestraMensaje(kNoExisteTipoMovimiento);
    // The refocus is queued with a zero timer so it runs after the focus change in progress, which
    // would otherwise take the focus away again.
    QTimer::singleShot(0, EditTIMOV_MI, [this] { EditTIMOV_MI->setFocus(Qt::OtherFocusReason); });
    return;
  }
  MuestraNombreConcepto();
}

void TFormaMovimientosInventario::EditTIMOV_MIKeyDown(int& tecla) {
  // Every key, not only Enter, sets the grid's column to the quantity.
  Detalle->SetSelectedIndex(ColCantidad);
  if (tecla == Qt::Key_F2) {
    tecla = 0;
    TFormaConMovimiento consulta;
    consulta.ShowModal();
  } else if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
    Detalle->setFocus(Qt::OtherFocusReason);
  }
}

// --- The capture grid.

void TFormaMovimientosInventario::DetalleColEnter() {
  if (!Capturando() || !TablaDeta->Active()) return;
  // A line counts as without quantity when there is no line or its CANTIDAD is null.
  const bool sinCantidad = !HayLinea(*TablaDeta) || TablaDeta->FieldByName(kCapturaCantidad).IsNull();
  switch (Detalle->SelectedIndex()) {
    case ColEmpaque:
      // Packages can't be entered before a quantity, so the cursor goes back to the quantity.
      if (sinCantidad) Detalle->SetSelectedIndex(ColCantidad);
      break;
    case ColDescripcion:
      // Reaching the description with a quantity looks the key up and fills the line; without one,
      // the cursor goes back to the key.
      if (sinCantidad) Detalle->SetSelectedIndex(ColClave);
      else BuscaProductoLinea();
      break;
    case ColPrecio:
      CalculaImporte();
      break;
    default:
      break;
  }
}

void TFormaMovimientosInventario::DetalleColExit() {
  if (Capturando() && Detalle->SelectedIndex() == ColCosto && HayLinea(*TablaDeta)) CalculaImporte();
}

void TFormaMovimientosInventario::CalculaImporte() {
  db::Campo& importe = TablaDeta->FieldByName(QStringLiteral("IMPORTE"));
  // The amount is PRECIO times CANTIDAD, with a missing price taken as zero: a price of 12.50 and
  // a quantity of 4 give 50.00.
  const double cantidad = TablaDeta->FieldByName(kCapturaCantidad).AsFloat();
  const Dinero precio = registro::LeeImporte(TablaDeta->FieldByName(QStringLiteral("PRECIO"))).value_or(Dinero());
  const Dinero calculado = precio * cantidad;
  // An unchanged amount is not rewritten, so a stored line is not put back into edit just by
  // passing the column.
  if (registro::LeeImporte(importe) == calculado) return;
  EditaLinea(*TablaDeta);
  registro::Escribe(importe, std::optional<Dinero>(calculado));
}

void TFormaMovimientosInventario::BuscaProductoLinea() {
  const QString texto = TablaDeta->FieldByName(kCapturaClave).AsString();
  // An unknown key sends the cursor back to the key column and leaves the line as it was.
  if (!TablaInventario->Active() || !LocalizaProducto(*TablaInventario, texto)) {
    Detalle->SetSelectedIndex(ColClave);
    MuestraMensaje(kProductoNoEncontrado);
    return;
  }
  TRegistroProducto producto;
  producto.Lee(*TablaInventario);
  TPartidaCapturaMovimiento linea;
  linea.Lee(*TablaDeta);
  // The line takes the product's own key from the inventory row, not the text typed.
  linea.CLAVE = producto.CLPRO_I;
  // Packages times units per package replace the quantity only when both are positive: 3 packages
  // of 12 give 36; otherwise the typed quantity stays.
  if (linea.EMPAQUE.value_or(0) > 0 && producto.UEMPA_I.value_or(0) > 0)
    linea.CANTIDAD = *linea.EMPAQUE * *producto.UEMPA_I;
  linea.DESCRIPCION = producto.DSCPR_I;
  linea.COSTO = producto.ULCOS_I;
  linea.PRECIO = producto.PPUBL_I;
  EditaLinea(*TablaDeta);
  linea.Escribe(*TablaDeta);
}

void TFormaMovimientosInventario::DetalleKeyDown(int& tecla) {
  if (!Capturando()) return;
  const int columna = Detalle->SelectedIndex();
  if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
    tecla = 0;
    // A failed CierraEditor keeps the cursor in the current column.
    if (!Detalle->CierraEditor()) return;
    // Columns before the amount advance one column to the right.
    if (columna < ColImporte) {
      Detalle->SetSelectedIndex(columna + 1);
      return;
    }
    // From the amount to the first column of the next line, a new one at
    // the end, so the next quantity typed never overwrites this line.
    if (!HayLinea(*TablaDeta)) return;
    TablaDeta->Next();
    // Past the last line a new line is appended; otherwise the cursor moves to the existing next
    // line.
    if (TablaDeta->Eof()) TablaDeta->Append();
    Detalle->SetSelectedIndex(ColCantidad);
  } else if (tecla == Qt::Key_F2 && columna == ColClave) {
    tecla = 0;
    if (!Detalle->CierraEditor()) return;
    // The pending line is posted and reopened for edit so the chosen key can be written into it.
    if (Escribiendo(*TablaDeta)) TablaDeta->Post();
    EditaLinea(*TablaDeta);
    db::Campo& clave = TablaDeta->FieldByName(kCapturaClave);
    const QString tecleada = clave.AsString();
    // If the search leaves elegida unchanged, the typed key is written back as it was.
    QString elegida = tecleada;
    BuscaProducto(tecleada, NoAlmacen->value(), elegida);
    clave.SetAsString(elegida);
  }
}

// --- Closing.

void TFormaMovimientosInventario::FormCloseQuery(bool& puedeCerrar) {
  if (!Capturando()) return;
  TFormaCerrar pregunta;
  // Tag 0 is neither choice, so unless the dialog sets 1 or 2 the window stays open.
  pregunta.SetTag(0);
  pregunta.ShowModal();
  switch (pregunta.Tag()) {
    case 1:
      // Saved as "Guardar" saves, without a credit note or a log line; a
      // document that was not saved keeps the window open.
      if (EditTIMOV_MI->text().trimmed().isEmpty()) {
        MuestraMensaje(kFaltaTipoMovimiento);
        EditTIMOV_MI->setFocus(Qt::OtherFocusReason);
        puedeCerrar = false;
      } else if (!GuardaDocumentoMovimiento()) {
        puedeCerrar = false;
      }
      break;
    case 2:
      // Discarding lets the window close.
      DescartaCaptura();
      break;
    default:
      puedeCerrar = false;
  }
}

void TFormaMovimientosInventario::DescartaCaptura() {
  db::Tabla& t = *Tablamovinve;
  // The current header row is removed only when its CANTI_MI is zero or less, which is the kind of
  // row the browsing filter hides; it is logged before the delete.
  if (!t.IsEmpty() && t.FieldByName(QStringLiteral("CANTI_MI")).AsFloat() <= 0) {
    RegistraBorrado(t);
    t.Delete();
  }
  VaciaCaptura(false);
  // Capture is switched off before EnlazaCabecera so that an empty header table is unbound.
  FijaCaptura(false);
  EnlazaCabecera();
}

void TFormaMovimientosInventario::FormClose() { ui::SetTag(BotonSalir, kVentanaCerrada); }
