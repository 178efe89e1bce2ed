// The capture of lines on the sale screen: the quantity and key fields, a
// key, code or description made a filled line, the stock check.

#include "foundation/advierte.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas_numero.h"
#include "inventory/CamposRegistro.h"
#include "inventory/ClaveRapida.h"
#include "inventory/ConPro.h"
#include "inventory/RegistroProducto.h"
#include "platform/db/Tabla.h"
#include "platform/ui/AyudaCampos.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Eventos.h"
#include "pos/CaptuRap.h"
#include "pos/TablaCaptura.h"
#include "pos/CaptuRap_comun.h"
#include "pos/ImportesVenta.h"
#include "pos/PartidasVenta.h"
#include "pos/XPrecio.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace {

// Messages shown through MuestraMensaje. The limit message appears when the key field is typed
// into past Conf.MaximoPartidas. The not-found text is used when quick registration is off, and
// the registration question when it is on. The key error covers a lookup in LlenaPartida that
// throws.
const QString kLimitePartidas = QStringLiteral("Se ha llegado al límite de PARTIDAS...");
const QString kNoEncontrado = QStringLiteral("El Producto No Se encuentra");
const QString kDarDeAlta = QStringLiteral("El Producto No Se encuentra...¿Desea darlo de Alta?");
const QString kErrorClave = QStringLiteral("Error en la Clave");
// A description at least this near to the typed text opens the lookup.
constexpr double kSemejanzaMinima = 0.6;
// The answer of the question that asks for the quick registration.
constexpr int kRespuestaCaptura = 2;

// Kinds of document that take a line whatever the stock.
bool SinExistenciaAdmitida(const QString& tipo) {
  // The document kind is compared exactly, case and accents included, with the kind combo's text.
  // PartidaDeProducto fills a line for these kinds even when stock falls short.
  for (const char* t : {"Pedido", "Cotización", "Nota de Crédito", "Devolución"})
    if (tipo == QString::fromUtf8(t)) return true;
  return false;
}

// The main Return key and the keypad Enter both accept a field.
bool EsEnterCaptura(int tecla) { return tecla == Qt::Key_Return || tecla == Qt::Key_Enter; }

// Modifier keys pressed alone are passed over by the key field, so holding Shift to type a key
// never raises the line-limit message.
bool EsModificador(int tecla) {
  return tecla == Qt::Key_Shift || tecla == Qt::Key_Control || tecla == Qt::Key_Alt || tecla == Qt::Key_Meta ||
         tecla == Qt::Key_AltGr;
}

}  // namespace

void TFormaCapturaRapida::ConectaCaptura() {
  // The CapturaLineas helper is built over the form's widgets and tables. It gets
  // OpcionIniciaEnClave as a callback, so it reads the option's value at each call rather than a
  // copy taken now.
  Lineas = CapturaLineas({this, Detalle, TablaDeta, TablaInventario, EditCantidad, EditClave, EditTARA, EditEmpaque,
                          LabelFactor, CAMBIO_F},
                         [this] { return OpcionIniciaEnClave; }, [this] { DetalleColEnter(); });
  const QColor aqua = ui::ColorQt(ui::clAqua, EditClave->palette());
  for (QWidget* caja : {EditCantidad, EditClave, EditEmpaque}) ui::ResaltaAlEnfocar(caja, aqua);
  // teclas routes a widget's KeyDown to a member handler that takes the key by reference; a
  // handler that sets it to 0 swallows the key.
  const auto teclas = [this](QWidget* caja, void (TFormaCapturaRapida::*manejador)(int&)) {
    ui::Conecta(&ui::Eventos::De(caja), &ui::Eventos::KeyDown, this,
                [this, manejador](int& tecla, Qt::KeyboardModifiers) { (this->*manejador)(tecla); });
  };
  ui::Conecta(&ui::Eventos::De(EditCantidad), &ui::Eventos::Enter, this, [this] { EditCantidadEnter(); });
  teclas(EditCantidad, &TFormaCapturaRapida::EditCantidadKeyDown);
  teclas(EditClave, &TFormaCapturaRapida::EditClaveKeyDown);
  ui::Conecta(&ui::Eventos::De(EditTARA), &ui::Eventos::KeyDown, this, [this](int& tecla, Qt::KeyboardModifiers) {
    // Enter in the tare field accepts the key typed before it. Zeroing the key keeps the field
    // from acting on it too.
    if (!Capturando() || !EsEnterCaptura(tecla)) return;
    tecla = 0;
    AceptaClave();
  });
  ui::Conecta(&ui::Eventos::De(EditEmpaque), &ui::Eventos::Enter, this, [this] { EditEmpaqueEnter(); });
  ui::Conecta(&ui::Eventos::De(EditEmpaque), &ui::Eventos::Exit, this, [this] { EditEmpaqueExit(); });
  teclas(EditEmpaque, &TFormaCapturaRapida::EditEmpaqueKeyDown);

  ui::Conecta(Detalle, &ui::RejillaDatos::ColEnter, this, [this] { DetalleColEnter(); });
  ui::Conecta(Detalle, &ui::RejillaDatos::ColExit, this, [this] { DetalleColExit(); });
  ui::Conecta(Detalle, &ui::RejillaDatos::CellClick, this, [this] {
    if (Capturando() && Detalle->SelectedIndex() == ColumnaPrecio) ListaDePrecios();
  });
  ui::Eventos& rejilla = ui::Eventos::De(Detalle);
  ui::Conecta(&rejilla, &ui::Eventos::Enter, this, [this] { DetalleEnter(); });
  ui::Conecta(&rejilla, &ui::Eventos::Exit, this, [this] { SetKeyPreview(true); });
  teclas(Detalle, &TFormaCapturaRapida::DetalleKeyDown);
  Lineas.ConectaRejilla(this);
  // A deleted line is taken out of the totals at once.
  TablaDeta->AfterDelete = [this](db::Dataset&) {
    // A delete recalculates the totals only while BotonNuevaVenta is not permitted.
    if (!Permitido(BotonNuevaVenta)) CalculaTotales();
  };

  AsignaComando(BotonAgregarPartida, [this] { BotonAgregarPartidaClick(); });
  // The check marks of the two options are theirs: the handlers set them.
  AsignaComando(CapturaporEmpaque1, [this] {
    CapturaporEmpaque1->setChecked(!CapturaporEmpaque1->isChecked());
    CapturaporEmpaque1Click();
  });
  AsignaComando(VerCampoTara1, [this] { VerCampoTara1Click(); });
}

bool TFormaCapturaRapida::Capturando() const {
  // Every capture handler returns early unless a document is in course and the grid is enabled.
  return DocumentoEnCurso() && Detalle->isEnabled();
}

db::Campo& TFormaCapturaRapida::Partida(const char* campo) const {
  return TablaDeta->FieldByName(QString::fromLatin1(campo));
}

// A row is appended only when the table is active and has no row or a row without quantity. It
// starts at quantity 1, so the cashier can go straight to the key. Focus moves to the capture
// fields in every case.
void TFormaCapturaRapida::IniciaCaptura() {
  if (TablaDeta->Active()) {
    const bool sinCantidad = TablaDeta->IsEmpty() || Partida("CANTIDAD").IsNull();
    if (sinCantidad) {
      TablaDeta->Append();
      Partida("CANTIDAD").SetAsFloat(1);
    }
  }
  EnfocaCaptura();
}

void TFormaCapturaRapida::EnfocaCaptura() { Lineas.EnfocaCaptura(); }

// --- The quantity field.

void TFormaCapturaRapida::EditCantidadEnter() {
  if (Capturando()) {
    // While capturing, entering the quantity reopens the grid and both fields for typing. The
    // select-all runs whether or not capture is live, so typing replaces the old quantity.
    if (Detalle->SoloLectura()) Detalle->SetSoloLectura(false);
    EditCantidad->setReadOnly(false);
    EditClave->setReadOnly(false);
  }
  EditCantidad->selectAll();
}

void TFormaCapturaRapida::EditCantidadKeyDown(int& tecla) {
  if (!Capturando()) return;
  // F12 sends the grid to its first column without accepting the quantity.
  if (tecla == Qt::Key_F12) {
    tecla = 0;
    Detalle->SetSelectedIndex(0);
    return;
  }
  if (!EsEnterCaptura(tecla)) return;
  tecla = 0;
  Lineas.AceptaCantidad();
}

// --- The key field.

void TFormaCapturaRapida::EditClaveKeyDown(int& tecla) {
  if (!Capturando() || EsModificador(tecla)) return;
  // Any non-modifier key is blocked once the lines reach the limit. With MaximoPartidas 50,
  // LineasCaptura 50 is blocked (50 > 49), while 49 still passes.
  if (LineasCaptura > Conf.MaximoPartidas - 1) {
    tecla = 0;
    MuestraMensaje(kLimitePartidas);
    VaciaClave();
    EditClave->setFocus(Qt::OtherFocusReason);
    return;
  }
  switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      tecla = 0;
      // The tare field is shown or hidden for the product first. When it is visible, the key is
      // accepted later from its own Enter; otherwise it is accepted now.
      if (OpcionTara) MuestraTara();
      if (EditTARA->isVisibleTo(this)) EditTARA->setFocus(Qt::OtherFocusReason);
      else AceptaClave();
      ValidaPiezas();
      // This runs after ValidaPiezas. With IniciaenClave1 checked and the key field empty, focus
      // ends in the key field even where ValidaPiezas sent it to the quantity.
      if (IniciaenClave1->isChecked() && EditClave->text().isEmpty()) EditClave->setFocus(Qt::OtherFocusReason);
      break;
    case Qt::Key_F1:
      tecla = 0;
      // Left with Esc, the lookup gives the key field back as it was.
      if (!BuscaEnCatalogo(2)) break;
      EnfocaCaptura();
      ValidaPiezas();
      break;
    // F2 looks up in order 1 and, on success, goes to column 2; F3 repeats the last line.
    case Qt::Key_F2:
      tecla = 0;
      BuscaPorClave();
      break;
    case Qt::Key_F3:
      tecla = 0;
      RepitePartida();
      break;
    default:
      break;
  }
}

// The field is always cleared. The row's CLAVE is cleared only when there is a row; a browsing row
// goes into edit first and is left unposted.
void TFormaCapturaRapida::VaciaClave() {
  EditClave->clear();
  if (!HayFila(*TablaDeta)) return;
  EditaFila(*TablaDeta);
  Partida("CLAVE").Clear();
}

void TFormaCapturaRapida::MuestraTara() {
  // An empty answer from TaraDeClave leaves the tare field's visibility as it was.
  if (const std::optional<bool> tara = Lineas.TaraDeClave(CampoTaraProducto, ValorTaraProducto))
    EditTARA->setVisible(*tara);
}

void TFormaCapturaRapida::AceptaClave() { Lineas.PosicionaClave(); }

bool TFormaCapturaRapida::BuscaEnCatalogo(int orden) {
  // On a failed lookup, focus goes back to the key field before false is returned.
  if (Lineas.BuscaEnCatalogo(orden, Conf.BusquedaAvanzada)) return true;
  EditClave->setFocus(Qt::OtherFocusReason);
  return false;
}

void TFormaCapturaRapida::BuscaPorClave() {
  // Left with Esc, no line is filled from the key as typed.
  if (!BuscaEnCatalogo(1)) return;
  VeAColumna(2);
  // Focus returns to the key field only with a key still typed and the option to start in the key.
  // Otherwise it goes to the quantity, fully selected.
  if (!EditClave->text().isEmpty() && OpcionIniciaEnClave) {
    EditClave->setFocus(Qt::OtherFocusReason);
  } else {
    EditCantidad->setFocus(Qt::OtherFocusReason);
    EditCantidad->selectAll();
  }
  ValidaPiezas();
}

void TFormaCapturaRapida::RepitePartida() {
  // A pending edit is posted before the current row goes into edit, so the repeat starts from what
  // is stored.
  PostPendiente(*TablaDeta);
  EditaFila(*TablaDeta);
  Lineas.RepitePartida();
  ValidaPiezas();
}

void TFormaCapturaRapida::ValidaPiezas() {
  // CorrigePiezas reports a correction of the current row. In that case the grid goes to column 0
  // and focus to the quantity, so the cashier types it again.
  if (!HayFila(*TablaDeta) || !CorrigePiezas(*TablaDeta)) return;
  Detalle->SetSelectedIndex(0);
  EditCantidad->setFocus(Qt::OtherFocusReason);
}

bool TFormaCapturaRapida::EmpaqueVisible() const { return Lineas.EmpaqueVisible(); }

void TFormaCapturaRapida::VeAColumna(int columna) { Lineas.VeAColumna(columna); }

// --- The product of a line.

bool TFormaCapturaRapida::BuscaProductoPorClave() {
  try {
    const QString clave = Partida("CLAVE").AsString();
    // A comment key is never searched, and the product table must open. A plat::Error from the
    // lookup reads as not found.
    return clave != kClaveComentario && ProductosAbiertos(false) && LocalizaProducto(*TablaInventario, clave);
  } catch (const plat::Error&) {
    return false;
  }
}

QString TFormaCapturaRapida::ClavePorCodigo(const QString& texto) const {
  return ::ClavePorCodigo(TablaInventario->Carpeta(), texto);
}

double TFormaCapturaRapida::SemejanzaDescripcion(const QString& texto) {
  return ::SemejanzaDescripcion(*TablaInventario, texto);
}

void TFormaCapturaRapida::SumaCantidadesPorClave() {
  // The row being typed is posted first, so its quantity is in the table when the sums by key are
  // taken.
  PostPendiente(*TablaDeta);
  ::SumaCantidadesPorClave(*TablaTotal, ClavesCapturadas, CantidadesCapturadas);
}

double TFormaCapturaRapida::CantidadCapturada(const QString& clave) const {
  return CantidadDeClave(ClavesCapturadas, CantidadesCapturadas, clave);
}

double TFormaCapturaRapida::CantidadReservada(const QString& clave) const {
  return CantidadDeClave(ClavesReservadas, CantidadesReservadas, clave);
}

void TFormaCapturaRapida::VerificaExistencia() {
  const TRegistroProducto producto = ProductoActual(*TablaInventario);
  const QString clave = Partida("CLAVE").AsString();
  // The quantity asked for is the sum already captured for the key, or this line's own quantity
  // when that sum is 0.
  double pedida = CantidadCapturada(clave);
  if (pedida == 0) pedida = Partida("CANTIDAD").AsFloat();
  double disponible = producto.EXIST_I.value_or(0);
  // With BotonCambios tagged 1, the reserved quantity counts as available. For example, stock 5,
  // asked 7 and reserved 3 gives 5 + 3 - 7 = 1, so there is no message.
  if (ui::Tag(BotonCambios) == 1) disponible += CantidadReservada(clave);
  DisponibleLinea = Dinero::DeReal(disponible - pedida);
  // There is no message when stock covers the request, the product is a service, or
  // FacturarSinExistencias is anything but "N". In those cases DisponibleLinea is still set for
  // PartidaDeProducto.
  if (DisponibleLinea >= Dinero() || producto.LIPRO_I.toUpper() == kLineaServicio ||
      Conf.FacturarSinExistencias != QStringLiteral("N"))
    return;
  const QString existencia = TextoExistencia(producto);
  LabelExistencia->setText(existencia + QStringLiteral("  *  ") + producto.DSCPR_I);
  MuestraMensaje(QStringLiteral("Las Compras son Superiores a las Existencias ") + existencia +
                 QStringLiteral(" Solicitado ") + TextoReal(pedida));
  const QString tipo = Base->currentText();
  if (tipo == QStringLiteral("Factura") || tipo == QStringLiteral("Remisión")) Detalle->SetSelectedIndex(0);
}

void TFormaCapturaRapida::NuevaPartida() {
  // Moving to the last row first puts the new line after all the others.
  TablaDeta->Last();
  if (Lineas.AgregaPartida()) EnfocaCaptura();
}

void TFormaCapturaRapida::BotonAgregarPartidaClick() {
  if (Capturando() && Lineas.AgregaPartida()) EnfocaCaptura();
}

// --- Filling a line (the grid enters column 2).

void TFormaCapturaRapida::LlenaPartida() {
  // Without a row or a quantity, the grid steps back one column and nothing is looked up.
  if (!HayFila(*TablaDeta) || Partida("CANTIDAD").IsNull()) {
    Detalle->SetSelectedIndex(Detalle->SelectedIndex() - 1);
    return;
  }
  // Without the product table no key is looked up: the cashier is told why.
  if (Partida("CLAVE").AsString() != kClaveComentario && !ProductosAbiertos(false)) {
    MuestraMensaje(kSinProductos);
    VaciaClave();
    PostPendiente(*TablaDeta);
    Detalle->SetSelectedIndex(1);
    EditCantidad->setFocus(Qt::OtherFocusReason);
    return;
  }
  try {
    const QString texto = Partida("CLAVE").AsString();
    bool hallado = false;
    try {
      // A lookup that throws is tried again from the code and description alone, skipping the
      // search by key.
      hallado = ResuelveProducto(texto, false);
    } catch (const std::exception&) {
      hallado = ResuelveProducto(texto, true);
    }
    if (hallado) PartidaDeProducto();
    else if (texto != kClaveComentario) ProductoNoEncontrado(texto);
  } catch (const std::exception&) {
    MuestraMensaje(kErrorClave);
    VaciaClave();
    PostPendiente(*TablaDeta);
    Detalle->SetSelectedIndex(1);
  }
  EditCantidad->setFocus(Qt::OtherFocusReason);
}

bool TFormaCapturaRapida::ResuelveProducto(const QString& texto, bool desdeCodigo) {
  // A text-only line is never looked up.
  if (texto == kClaveComentario) return false;
  QString clave;
  // The order of tries is the key in the product table, then a barcode from the first 30
  // characters, then the description's nearness.
  const bool enTabla = !desdeCodigo && BuscaProductoPorClave();
  if (enTabla) {
    clave = TablaInventario->FieldByName(QStringLiteral("CLPRO_I")).AsString();
  } else {
    clave = ClavePorCodigo(texto.left(30));
    if (clave.isEmpty()) {
      const double semejanza = Conf.BusquedaAvanzada ? 1 : SemejanzaDescripcion(texto);
      // The lookup opens only when the nearness is above kSemejanzaMinima: 0.75 opens it, 0.6 does
      // not. With BusquedaAvanzada the nearness counts as 1, so the lookup always opens.
      if (semejanza > kSemejanzaMinima) {
        LabelPartidas->setText(TextoReal(semejanza));
        // Opened where the nearness was measured, on the upper-cased text;
        // a search held in the descriptions takes the text as typed.
        BuscaProductoPorOrden(Conf.BusquedaAvanzada ? texto : texto.toUpper(), 1, 2, Conf.BusquedaAvanzada, clave);
      }
    }
  }
  // A key from the code or the lookup must still be found by FindKey. A key found in the table
  // already has the product table on its row.
  if (clave.isEmpty() || (!enTabla && !TablaInventario->FindKey({clave}))) return false;
  EditaFila(*TablaDeta);
  // The key is written only when it differs from the field, so an unchanged key leaves the field
  // as it is.
  if (Partida("CLAVE").AsString() != clave) Partida("CLAVE").SetAsString(clave);
  const double factor = FactorDeProducto(ProductoActual(*TablaInventario));
  Partida("FACTOR").SetAsFloat(factor);
  LabelFactor->setText(TextoReal(factor));
  return true;
}

void TFormaCapturaRapida::PartidaDeProducto() {
  // As it stands in the file now: the lookup read it afresh.
  const TRegistroProducto producto = ProductoActual(*TablaInventario);
  SumaCantidadesPorClave();
  VerificaExistencia();
  EditaFila(*TablaDeta);
  // When stock is short, the line stays unfilled with EditClave tagged 0, unless the product is a
  // service, FacturarSinExistencias allows the sale, or the kind is exempt.
  if (DisponibleLinea < Dinero() && producto.LIPRO_I.toUpper() != kLineaServicio &&
      Conf.FacturarSinExistencias == QStringLiteral("N") && !SinExistenciaAdmitida(Base->currentText())) {
    ui::SetTag(EditClave, 0);
    return;
  }
  // A fractional quantity of whole pieces leaves the line unfilled.
  Partida("UNIDAD").SetAsString(producto.UMEDI_I);
  if (CorrigePiezas(*TablaDeta)) {
    Detalle->SetSelectedIndex(0);
    EditCantidad->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The order is data, price, amount, cost, then post. The totals are recalculated only after the
  // post has put the line in the table.
  DatosDeProducto(*TablaDeta, producto);
  LabelFactor->setText(Partida("FACTOR").AsString());
  AsignaPrecioPartida();
  // The amount with the discount the line keeps, so the totals find it as
  // it is and do not price the line again.
  EscribeImporteLinea(*TablaDeta);
  LabelExistencia->setText(TextoExistencia(producto) + QStringLiteral("  *  ") + producto.DSCPR_I);
  CostoDePartida(*TablaDeta, producto);
  TablaDeta->Post();
  CalculaTotales();
  Detalle->SetSelectedIndex(1);
  // The amount kept at four decimals.
  db::Campo& importe = Partida("IMPORTE");
  const std::optional<Dinero> cuatroDecimales = registro::LeeImporte(importe);
  EditaFila(*TablaDeta);
  registro::Escribe(importe, cuatroDecimales);
  // When the package field is hidden, the next line is added at once; otherwise capture goes on to
  // the package.
  if (!EmpaqueVisible()) NuevaPartida();
  ui::SetTag(EditClave, 0);
}

void TFormaCapturaRapida::ProductoNoEncontrado(const QString& texto) {
  if (Conf.CapturaClaves) {
    TFormaAdvertencia pregunta(this);
    pregunta.Label1->setText(kDarDeAlta);
    pregunta.BotonCaptura->show();
    pregunta.ShowModal();
    if (pregunta.Tag() == kRespuestaCaptura) {
      // The quick registration window lives for the occasion when the
      // program made none.
      std::unique_ptr<TFormaClaveRapida> propia;
      // The owned window is destroyed when the method returns.
      if (!FormaClaveRapida()) propia = std::make_unique<TFormaClaveRapida>();
      AltaRapidaProducto(TablaInventario->Carpeta(), texto);
      // Refresh lets the newly registered product be found on the next try.
      TablaInventario->Refresh();
    }
  } else {
    MuestraMensaje(kNoEncontrado);
  }
  // Whatever the answer, the grid steps back one column and EditClave is tagged 1. Focus passes
  // through the grid to the key field.
  Detalle->SetSelectedIndex(Detalle->SelectedIndex() - 1);
  ui::SetTag(EditClave, 1);
  Detalle->setFocus(Qt::OtherFocusReason);
  EditClave->setFocus(Qt::OtherFocusReason);
}
