// Typing a purchase by keys: the header boxes (defaults on entering, checks
// on leaving, F2 and F3) and the line grid (what entering each column does,
// its keys, the line completed from the product).

#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_texto.h"
#include "inventory/ConPro.h"
#include "inventory/RegistroProducto.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Eventos.h"
#include "platform/ui/RejillaDatos.h"
#include "pos/CaptuRap_comun.h"
#include "pos/XPrecio.h"
#include "purchasing/Compras.h"
#include "purchasing/ConProvee.h"
#include "purchasing/DescuentoCompra.h"
#include "purchasing/DesglosaTotal.h"
#include "shell/LineasConfiguracion.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Shown when leaving the reference box finds the typed reference already registered; the text
// stays in the box and the focus goes back to it.
const QString kReferenciaUsada = QStringLiteral("Este Documento ya se Registro...");
// Shown when the typed key is found neither as a product key nor through ClavePorCodigo; the
// cursor then goes back to the key column.
const QString kProductoNoEncontrado = QStringLiteral("El Producto No Se encuenta");
// Tab here wraps to the quantity of the next line.
constexpr int kColumnaVueltaTab = 12;

// Today's date as text, used by F3, by an empty document date on entering, and in place of an
// impossible receipt or payment date.
QString FechaDeHoy() { return TextoFecha(fs::Hoy()); }

}  // namespace

// With the header table open on a row, the row is put into edit and the field named by the box's
// Campo is written before the box; with no table or no row, only the box changes and nothing
// reaches a table.
void TFormaCompras::FijaCampoCompra(ui::EditDatos* caja, const QString& valor) {
  if (!TablaComprasE->Active() || !HayFila(*TablaComprasE)) {
    caja->setText(valor);
    return;
  }
  EditaFila(*TablaComprasE);
  TablaComprasE->FieldByName(caja->Campo()).SetAsString(valor);
  caja->setText(valor);
}

void TFormaCompras::ConectaCapturaCompra() {
  const auto entra = [this](QWidget* caja, std::function<void()> accion) {
    ui::Conecta(&ui::Eventos::De(caja), &ui::Eventos::Enter, this, std::move(accion));
  };
  const auto sale = [this](QWidget* caja, std::function<void()> accion) {
    ui::Conecta(&ui::Eventos::De(caja), &ui::Eventos::Exit, this, std::move(accion));
  };
  // Entering an empty document date fills it with today.
  entra(EditFEDOC_O, [this] {
    if (EditFEDOC_O->text().trimmed().isEmpty()) FijaCampoCompra(EditFEDOC_O, FechaDeHoy());
  });
  // The receipt date defaults to the document date box's text as it stands when entered.
  entra(EditFEREC_O, [this] {
    if (EditFEREC_O->text().trimmed().isEmpty()) FijaCampoCompra(EditFEREC_O, EditFEDOC_O->text());
  });
  entra(EditFEPAG_O, [this] { EditFEPAG_OEnter(); });
  // An empty or "0" rate takes the company's rate from the configuration; whatever the box then
  // holds is kept in TasaAlEntrarCompra for RevisaImpuestoCompra to give back.
  entra(EditTIMPU_O, [this] {
    const QString tasa = EditTIMPU_O->text().trimmed();
    if (tasa.isEmpty() || tasa == QStringLiteral("0")) FijaCampoCompra(EditTIMPU_O, LineaConf(ConfIva));
    TasaAlEntrarCompra = EditTIMPU_O->text().trimmed();
    // However the box is entered, what is typed replaces the rate: selected
    // once the entering is over (a click would place the cursor).
    QTimer::singleShot(0, EditTIMPU_O, [caja = EditTIMPU_O] {
      // Runs after the focus event has finished; a box already left by then is not selected.
      if (caja->hasFocus()) caja->selectAll();
    });
  });
  sale(EditCLPRV_O, [this] { EditCLPRV_OExit(); });
  // Checked as the box is left, before the box hands its text to the field
  // (which would refuse a date the calendar does not have).
  for (ui::EditDatos* fecha : {EditFEREC_O, EditFEPAG_O}) {
    // The check runs on both editingFinished and Exit; after a first run has put today's date in,
    // the second finds a possible date and does nothing.
    ui::Conecta(fecha, &QLineEdit::editingFinished, this, [this, fecha] { EditFechaExit(fecha); });
    sale(fecha, [this, fecha] { EditFechaExit(fecha); });
  }
  // The document date is asked for again rather than replaced, also before
  // the box hands its text to the field.
  ui::Conecta(EditFEDOC_O, &QLineEdit::editingFinished, this, [this] { EditFEDOC_OExit(); });
  // After PideFechaCompra the box holds the field's date or nothing, so the second of the two runs
  // normally returns at once.
  sale(EditFEDOC_O, [this] { EditFEDOC_OExit(); });
  // The rate is checked before the box hands its text to the field too.
  ui::Conecta(EditTIMPU_O, &QLineEdit::editingFinished, this, [this] { RevisaImpuestoCompra(); });
  sale(EditTIMPU_O, [this] { RevisaImpuestoCompra(); });
  sale(EditREFER_O, [this] { EditREFER_OExit(); });
  sale(EditNALMA_O, [this] { EditNALMA_OExit(); });
  // A currency box left empty falls back to its first entry; an empty list leaves it empty.
  sale(EditDIVIS_O, [this] {
    if (EditDIVIS_O->currentText().isEmpty() && EditDIVIS_O->count() > 0) EditDIVIS_O->setCurrentIndex(0);
  });

  // F2 is consumed: the supplier search gets the typed text, its answer is written to the field
  // and the supplier's data shown.
  ui::Conecta(&ui::Eventos::De(EditCLPRV_O), &ui::Eventos::KeyDown, this, [this](int& tecla, Qt::KeyboardModifiers) {
    if (tecla != Qt::Key_F2) return;
    tecla = 0;
    FijaCampoCompra(EditCLPRV_O, BuscaProveedor(EditCLPRV_O->text()));
    MuestraProveedorCompra();
  });
  for (ui::EditDatos* fecha : {EditFEDOC_O, EditFEREC_O, EditFEPAG_O})
    ui::Conecta(&ui::Eventos::De(fecha), &ui::Eventos::KeyDown, this, [this, fecha](int& tecla, Qt::KeyboardModifiers) {
      if (tecla != Qt::Key_F3) return;
      tecla = 0;
      FijaCampoCompra(fecha, FechaDeHoy());
    });
  // Tab, Return or Enter in the warehouse box go straight to the line grid.
  ui::Conecta(&ui::Eventos::De(EditNALMA_O), &ui::Eventos::KeyDown, this, [this](int& tecla, Qt::KeyboardModifiers) {
    if (tecla != Qt::Key_Tab && tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return;
    tecla = 0;
    Detalle->setFocus(Qt::TabFocusReason);
  });

  // The line grid.
  ui::Eventos& rejilla = ui::Eventos::De(Detalle);
  ui::Conecta(&rejilla, &ui::Eventos::Enter, this, [this] { DetalleEnter(); });
  // DetalleEnter turns the form's key preview off; leaving the grid turns it back on, so the
  // form's shortcuts work again outside it.
  ui::Conecta(&rejilla, &ui::Eventos::Exit, this, [this] { SetKeyPreview(true); });
  // Every character typed in the grid is uppercased before it reaches the cell.
  ui::Conecta(&rejilla, &ui::Eventos::KeyPress, this, [](QChar& c) { c = Mayuscula(c); });
  ui::Conecta(&rejilla, &ui::Eventos::KeyDown, this,
              [this](int& tecla, Qt::KeyboardModifiers) { DetalleKeyDown(tecla); });
  ui::Conecta(Detalle, &ui::RejillaDatos::ColEnter, this, [this] { DetalleColEnter(); });
  // A deleted line leaves the totals at once.
  TablaDeta->AfterDelete = [this](db::Dataset&) {
    // Only while a document is being edited; a delete while browsing leaves the totals shown.
    if (EnAlta() || EnCambio()) CalculaTotalesCompra();
  };

  // The button and the "Totales Detallado" item show the same breakdown.
  ui::Conecta(BotonTotales, &QToolButton::clicked, this, [this] { BotonTotalesClick(); });
  ui::Conecta(TotalesDetallado1, &QAction::triggered, this, [this] { BotonTotalesClick(); });
}

// --- Header.

void TFormaCompras::EditFEPAG_OEnter() {
  QDate recepcion;
  // With no receipt date the payment date stays as it is.
  if (!LeeFecha(EditFEREC_O->text().trimmed(), recepcion) || !recepcion.isValid()) return;
  // Recomputed each time the box is entered, replacing any typed date: a receipt on 10/03 with 30
  // credit days gives 09/04.
  FijaCampoCompra(EditFEPAG_O, TextoFecha(recepcion.addDays(DiasCreditoProveedor)));
}

void TFormaCompras::EditCLPRV_OExit() {
  // An empty supplier key leaves the supplier data shown as it was.
  if (EditCLPRV_O->text().trimmed().isEmpty()) return;
  MuestraProveedorCompra();
}

void TFormaCompras::EditFechaExit(ui::EditDatos* caja) {
  if (!FechaPosible(caja->text().trimmed())) FijaCampoCompra(caja, FechaDeHoy());
}

void TFormaCompras::EditFEDOC_OExit() {
  const QString texto = EditFEDOC_O->text().trimmed();
  // An empty document date passes here; only a non-empty text the calendar does not have is asked
  // for again.
  if (texto.isEmpty() || FechaPosible(texto)) return;
  PideFechaCompra(EditFEDOC_O, texto);
}

void TFormaCompras::PideFechaCompra(ui::EditDatos* caja, const QString& texto) {
  // The field keeps the date it had: the box shows it again before the
  // message takes the focus, so nothing of the text reaches the header.
  const db::Campo* campo =
      TablaComprasE->Active() && HayFila(*TablaComprasE) ? &TablaComprasE->FieldByName(caja->Campo()) : nullptr;
  caja->setText(campo ? campo->AsString() : QString());
  MuestraMensaje(MensajeFechaCompra(caja, texto));
  caja->setFocus(Qt::OtherFocusReason);
}

QString TFormaCompras::MensajeFechaCompra(const ui::EditDatos* caja, const QString& texto) const {
  // Any box other than the document and receipt dates is named as the payment date.
  const QString nombre = caja == EditFEDOC_O   ? QStringLiteral("del Documento")
                         : caja == EditFEREC_O ? QStringLiteral("de Recepción")
                                               : QStringLiteral("de Pago");
  return QStringLiteral("La Fecha ") + nombre + QStringLiteral(" \"") + texto +
         QStringLiteral("\" no es válida: escríbala como dd/mm/aaaa (F3 pone la fecha de hoy)");
}

bool TFormaCompras::RevisaFechasCompra() {
  // The boxes are checked in order and the first bad one stops the check, so one message is shown
  // per try; empty boxes pass.
  for (ui::EditDatos* caja : {EditFEDOC_O, EditFEREC_O, EditFEPAG_O}) {
    const QString texto = caja->text().trimmed();
    if (texto.isEmpty() || FechaPosible(texto)) continue;
    PideFechaCompra(caja, texto);
    return false;
  }
  return true;
}

namespace {

bool TasaValida(const QString& texto) {
  double tasa = 0;
  // LeeReal must parse the whole text as a number; the range is inclusive, so "0" and "100" pass
  // while "-1" and "100.5" are refused.
  return LeeReal(texto, tasa) && tasa >= 0 && tasa <= 100;
}

}  // namespace

bool TFormaCompras::RevisaImpuestoCompra() {
  const QString texto = EditTIMPU_O->text().trimmed();
  // An empty rate is accepted as it stands.
  if (texto.isEmpty() || TasaValida(texto)) return true;
  // The rate it held as it was entered, else the company's.
  FijaCampoCompra(EditTIMPU_O, TasaValida(TasaAlEntrarCompra) ? TasaAlEntrarCompra : LineaConf(ConfIva));
  MuestraMensaje(QStringLiteral("El Total de Impuesto \"") + texto +
                 QStringLiteral("\" no es válido: escriba un porcentaje de 0 a 100"));
  EditTIMPU_O->setFocus(Qt::OtherFocusReason);
  return false;
}

void TFormaCompras::EditREFER_OExit() {
  const QString referencia = EditREFER_O->text();
  if (referencia.trimmed().isEmpty() || RutaDatosCompras.isEmpty()) return;
  // A receipt being changed keeps its own reference.
  const qint64 propio = EnCambio() && TextoTipoCompra == kRecepcion ? EditCLDOC_O->text().trimmed().toLongLong() : 0;
  bool usada = false;
  // A failing lookup shows its message and leaves the reference in place, with no focus change.
  try {
    usada = ReferenciaCompraUsada(referencia, propio);
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
    return;
  }
  if (!usada) return;
  MuestraMensaje(kReferenciaUsada);
  // The used reference is not cleared: the user must change it.
  EditREFER_O->setFocus(Qt::OtherFocusReason);
}

void TFormaCompras::EditNALMA_OExit() {
  // An empty warehouse becomes 1; a text toInt cannot read is kept in AlmacenAnteriorCompra as 0.
  if (EditNALMA_O->text().trimmed().isEmpty()) FijaCampoCompra(EditNALMA_O, QStringLiteral("1"));
  AlmacenAnteriorCompra = EditNALMA_O->text().trimmed().toInt();
}

// --- Line grid.

namespace {

// A null field reads as 0, so a line with unfilled columns still yields an amount.
double Numero(const db::Dataset& t, const char* campo) {
  const db::Campo& c = t.FieldByName(QString::fromLatin1(campo));
  return c.IsNull() ? 0 : c.AsFloat();
}

// Discounts compound rather than add: 10 at 20 with 10% and 5% gives 200 × 0.9 × 0.95 = 171, not
// 170.
double ImporteConDescuentos(const db::Dataset& t) {
  return Numero(t, "CANTIDAD") * Numero(t, "PRECIO") * (1 - Numero(t, "DESCUENTO") / 100) *
         (1 - Numero(t, "DESCUENTO2") / 100) * (1 - Numero(t, "DESCUENTO3") / 100);
}

// Matches the column's field name regardless of case; -1 when the grid has no such column, and
// callers then keep their previous position.
int PosicionDe(const ui::RejillaDatos& rejilla, const QString& campo) {
  for (int i = 0; i < rejilla.Columnas(); ++i)
    if (rejilla.Columna(i).campo.compare(campo, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace

void TFormaCompras::DetalleEnter() {
  const int clave = PosicionDe(*Detalle, QStringLiteral("CLAVE"));
  const int producto = PosicionDe(*Detalle, QStringLiteral("PRODUCTO"));
  if (clave >= 0) ColumnaClaveCompra = clave;
  if (producto >= 0) ColumnaProductoCompra = producto;
  // The warehouse is set back to 1 each time the grid is entered while editing, whatever the
  // header box held.
  if (EnAlta() || EnCambio()) FijaCampoCompra(EditNALMA_O, QStringLiteral("1"));
  // The suggested order is offered while a new purchase order is captured.
  if (EnAlta() && TextoTipoCompra == kOrdenCompra) CompraSugerida1->setEnabled(true);
  // The column whose Enter closes a line: PCON_IVA when a cost formula is configured, else PRECIO.
  const int fin = PosicionDe(*Detalle, Conf.FormulaCosto ? QStringLiteral("PCON_IVA") : QStringLiteral("PRECIO"));
  if (fin >= 0) ColumnaFinCapturaCompra = fin;
  SetKeyPreview(false);
  // Standing on the quantity already, its entry runs all the same.
  if (Detalle->SelectedIndex() == 0) DetalleColEnter();
  else Detalle->SetSelectedIndex(0);
}

void TFormaCompras::DetalleColEnter() {
  // Nothing happens while browsing or when the grid is read-only.
  if (!(EnAlta() || EnCambio()) || Detalle->SoloLectura()) return;
  const int columna = Detalle->SelectedIndex();
  // A hidden column passes the cursor on to the next one; a hidden last column keeps it where it
  // is.
  if (!Detalle->Columna(columna).visible) {
    if (columna + 1 < Detalle->Columnas()) Detalle->SetSelectedIndex(columna + 1);
    return;
  }
  const bool fila = HayFila(*TablaDeta);
  switch (columna) {
    case 0:
      // A line just started is the new line already.
      if (TablaDeta->State() == db::Dataset::Estado::Insertando &&
          TablaDeta->FieldByName(QStringLiteral("CANTIDAD")).IsNull())
        break;
      // The totals are worked out before the new line is appended, so they include the line just
      // left.
      if (!fila || TablaDeta->FieldByName(QStringLiteral("CANTIDAD")).IsNull()) {
        CalculaTotalesCompra();
        TablaDeta->Append();
      }
      break;
    case 2:
      if (!fila) break;
      // With neither boxes nor quantity the cursor goes back to the quantity; with boxes but no
      // quantity, the quantity is set to 0 so CompletaPartidaCompra does not send it back.
      if (TablaDeta->FieldByName(QStringLiteral("CAJAS")).IsNull() &&
          TablaDeta->FieldByName(QStringLiteral("CANTIDAD")).IsNull()) {
        Detalle->SetSelectedIndex(0);
      } else if (TablaDeta->FieldByName(QStringLiteral("CANTIDAD")).IsNull()) {
        EditaFila(*TablaDeta);
        TablaDeta->FieldByName(QStringLiteral("CANTIDAD")).SetAsFloat(0);
      }
      break;
    case 4:
      CompletaPartidaCompra();
      break;
    case 5:
      // The picker is destroyed with the block before its text is written; whatever text it
      // leaves, trimmed, is written, an empty one included.
      if (fila && VentanadeDescuentos1->isChecked()) {
        QString descuento;
        {
          auto picker = std::make_unique<TFormaDescuentoCompra>(this);
          picker->EligeDescuentoCompra(descuento);
        }
        EditaFila(*TablaDeta);
        TablaDeta->FieldByName(QStringLiteral("DESCUENTO")).SetAsString(descuento.trimmed());
      }
      break;
    case 6:
      if (!fila) break;
      EditaFila(*TablaDeta);
      TablaDeta->FieldByName(QStringLiteral("IMPORTE")).SetAsFloat(Redondea(3, ImporteConDescuentos(*TablaDeta)));
      // The totals follow each amount as it is worked out.
      CalculaTotalesCompra();
      break;
    default:
      break;
  }
}

void TFormaCompras::CompletaPartidaCompra() {
  // A line with no row or no quantity cannot be completed: the cursor goes back to the quantity.
  if (!HayFila(*TablaDeta) || TablaDeta->FieldByName(QStringLiteral("CANTIDAD")).IsNull()) {
    Detalle->SetSelectedIndex(0);
    return;
  }
  const QString tecleada = TablaDeta->FieldByName(QStringLiteral("CLAVE")).AsString();
  // A comment line (F4) skips the product lookup entirely.
  if (tecleada == kClaveComentario) return;
  bool hallado = false;
  try {
    // The lookup and the bar code retry both search the ICLPRO index.
    TablaInventario->SetIndexName(QStringLiteral("ICLPRO"));
    hallado = !tecleada.isEmpty() && TablaInventario->FindKey({tecleada});
    if (!hallado) {
      // A bar code (or code) names the product: its key replaces it.
      const QString clave = ClavePorCodigo(tecleada);
      if (!clave.isEmpty() && TablaInventario->FindKey({clave})) {
        EditaFila(*TablaDeta);
        TablaDeta->FieldByName(QStringLiteral("CLAVE")).SetAsString(clave);
        hallado = true;
      }
    }
  } catch (const plat::Error&) {
    // A failing lookup counts as a product not found.
    hallado = false;
  }
  if (!hallado) {
    MuestraMensaje(kProductoNoEncontrado);
    Detalle->SetSelectedIndex(ColumnaClaveCompra);
    Detalle->setFocus(Qt::OtherFocusReason);
    return;
  }
  const TRegistroProducto producto = ProductoActual(*TablaInventario);
  // The product's units per package, 0 when it has none: 3 packages with 12 units make a quantity
  // of 36; with no package size, 3 packages make a quantity of 3.
  const double empaque = producto.UEMPA_I.value_or(0);
  EditaFila(*TablaDeta);
  db::Campo& cantidad = TablaDeta->FieldByName(QStringLiteral("CANTIDAD"));
  const db::Campo& empaques = TablaDeta->FieldByName(QStringLiteral("EMPAQUE"));
  if (!empaques.IsNull()) {
    if (empaque > 0) cantidad.SetAsFloat(empaques.AsFloat() * empaque);
    else if (empaques.AsFloat() > 0) cantidad.SetAsFloat(empaques.AsFloat());
  }
  // A product sold loose gets 0 boxes, and a line with no positive quantity goes back to the
  // quantity.
  if (empaque <= 0) {
    TablaDeta->FieldByName(QStringLiteral("CAJAS")).SetAsFloat(0);
    if (cantidad.AsFloat() <= 0) {
      Detalle->SetSelectedIndex(0);
      return;
    }
  }
  TablaDeta->FieldByName(QStringLiteral("PRODUCTO")).SetAsString(producto.DSCPR_I);
  // A typed price is kept; only a missing or non-positive one takes the product's last cost.
  if (Numero(*TablaDeta, "PRECIO") <= 0)
    TablaDeta->FieldByName(QStringLiteral("PRECIO")).SetAsFloat(producto.ULCOS_I.value_or(Dinero()).Real());
  TablaDeta->FieldByName(QStringLiteral("PRECIOCLIENTE")).SetAsFloat(producto.PPUBL_I.value_or(Dinero()).Real());
  TablaDeta->FieldByName(QStringLiteral("IMPUESTO")).SetAsFloat(producto.PIVA1_I.value_or(0));
  TablaDeta->FieldByName(QStringLiteral("IMPORTE")).SetAsFloat(Redondea(4, ImporteConDescuentos(*TablaDeta)));
  TablaDeta->FieldByName(QStringLiteral("PCON_IVA")).SetAsFloat(producto.PORC1_I.value_or(0));
  AplicaDescuentosProveedor();
  CalculaTotalesCompra();
  // The cursor goes to the column after the product name.
  Detalle->SetSelectedIndex(ColumnaProductoCompra + 1);
}

void TFormaCompras::DetalleKeyDown(int& tecla) {
  // Keys are ignored while browsing or when the grid is read-only or disabled.
  if (!(EnAlta() || EnCambio()) || Detalle->SoloLectura() || !Detalle->isEnabled()) return;
  switch (tecla) {
    case Qt::Key_F4:
      // F4 works only on a line being edited or inserted; the comment key and quantity 1 let the
      // line pass the checks that need a quantity.
      if (TablaDeta->State() == db::Dataset::Estado::Navegando) break;
      tecla = 0;
      TablaDeta->FieldByName(QStringLiteral("CLAVE")).SetAsString(kClaveComentario);
      TablaDeta->FieldByName(QStringLiteral("CANTIDAD")).SetAsString(QStringLiteral("1"));
      break;
    case Qt::Key_Tab:
      tecla = 0;
      // A cell value the editor refuses keeps the cursor where it is.
      if (!Detalle->CierraEditor()) return;
      if (Detalle->SelectedIndex() == kColumnaVueltaTab) {
        Detalle->SetSelectedIndex(0);
        // A new line is appended only in a new document; in a change the cursor wraps to the
        // quantity of the same line.
        if (EnAlta()) TablaDeta->Append();
        Detalle->SetSelectedIndex(0);
      } else {
        Detalle->SetSelectedIndex(Detalle->SelectedIndex() + 1);
      }
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      tecla = 0;
      if (!Detalle->CierraEditor()) return;
      // Enter on the end column closes the line: totals first, then a new line in a new document.
      if (Detalle->SelectedIndex() == ColumnaFinCapturaCompra) {
        Detalle->SetSelectedIndex(0);
        CalculaTotalesCompra();
        if (EnAlta()) TablaDeta->Append();
      } else {
        Detalle->SetSelectedIndex(Detalle->SelectedIndex() + 1);
      }
      break;
    case Qt::Key_F2: {
      tecla = 0;
      if (!Detalle->CierraEditor() || !HayFila(*TablaDeta)) return;
      EditaFila(*TablaDeta);
      // The row is posted and put back into edit, so the search starts from the stored key;
      // BuscaProducto gets that key and the warehouse number and returns its choice in the same
      // variable.
      TablaDeta->Post();
      EditaFila(*TablaDeta);
      QString clave = TablaDeta->FieldByName(QStringLiteral("CLAVE")).AsString();
      try {
        BuscaProducto(clave, EditNALMA_O->text().trimmed().toInt(), clave);
      } catch (const plat::Error& e) {
        MuestraMensaje(e.mensaje());
        return;
      }
      TablaDeta->FieldByName(QStringLiteral("CLAVE")).SetAsString(clave);
      break;
    }
    default:
      break;
  }
}

// --- Totals breakdown.

void TFormaCompras::BotonTotalesClick() {
  // The totals are worked out first so the breakdown matches the grid; an empty document discount
  // is written as 0 and the financial discount is passed negated.
  CalculaTotalesCompra();
  if (EditDTOTA_O->text().trimmed().isEmpty()) FijaCampoCompra(EditDTOTA_O, QStringLiteral("0"));
  MuestraDesglosaTotal(Totales.SubtotalCompra, Totales.DescuentoDocumentoCompra, -Totales.DescuentoFinancieroCompra,
                       Totales.ImpuestoCompra, Totales.TotalCompra, this);
}
