/*
 * Binds widgets to one field of a data source's dataset and writes typing back into it.
 * EnlaceCampo holds the binding: it shows the value through the box's callback, listens for field
 * changes and for the dataset's coming post, and writes text with Escribe. The CajaDatos boxes
 * supply Muestra and send typing (Teclea), picks (Elige) and leaving (Confirma) through the link.
 * The flags propio_, pendiente_ and rechazo_ are shared between Escribe, the deferred message and
 * AntesDeGrabar, so a refused date is reported once: either by the timer or by refusing the post.
 */
#include "platform/ui/ControlesDatos.h"

#include "platform/Error.h"
#include "platform/db/Campo.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/CajaFecha.h"
#include "platform/ui/PuertaModal.h"

#include <QTimer>

#include <limits>
#include <utility>

namespace ui {

// Only a conversion error on a date field gets the how-to-write message; any other error on a date
// field, such as NoCabe, gets the table layer's own text.
QString MensajeTextoRechazado(const db::Campo& campo, const QString& texto, const plat::Error& error) {
  if (campo.Tipo() == db::TipoDato::Fecha && error.clase() == plat::Clase::Conversion)
    return MensajeFechaNoValida(texto);
  return error.mensaje();
}

// --- EnlaceCampo.

EnlaceCampo::EnlaceCampo(QWidget* caja, std::function<void()> muestra)
    : QObject(caja), caja_(caja), muestra_(std::move(muestra)) {}

// Setting the same source again returns before anything is rewired. The old source's connections
// are always dropped, so a previous dataset can no longer re-show or block this box.
void EnlaceCampo::SetFuente(FuenteDatos* fuente) {
  if (fuente == fuente_.Fuente()) return;
  fuente_.Vigila(fuente, this, [this] { Muestra(); });
  disconnect(campoCambiado_);
  disconnect(porGrabar_);
  if (fuente) {
    campoCambiado_ = connect(fuente, &FuenteDatos::cambioCampo, this, &EnlaceCampo::CampoCambiado);
    porGrabar_ = connect(fuente, &FuenteDatos::porGrabar, this, &EnlaceCampo::AntesDeGrabar);
  }
  Muestra();
}

void EnlaceCampo::SetCampo(const QString& nombre) {
  campo_ = nombre;
  Muestra();
}

db::Campo* EnlaceCampo::Campo() const { return Fuente() ? Fuente()->Campo(campo_) : nullptr; }

// While our own Edit or write runs, the dataset's signals would put the field's value back over
// the text being typed. A fresh show also clears pendiente_ and tocado_, so the next Escribe takes
// a new original_.
void EnlaceCampo::Muestra() {
  if (propio_) return;
  pendiente_ = false;
  tocado_ = false;
  // A bound name the open dataset does not have is the window's mistake:
  // said once per dataset and name, as the engine did on opening.
  db::Dataset* d = Fuente() ? Fuente()->DataSet() : nullptr;
  if (d && d->Active() && !campo_.isEmpty() && !d->FindField(campo_)) {
    // The key pairs table and name: the same missing name on another table is reported again,
    // while repeated shows on one table stay silent.
    const QString clave = d->NombreTabla() + u'|' + campo_;
    if (avisado_ != clave) {
      avisado_ = clave;
      // FieldByName is called, inside Protege, on the name FindField did not find; that call is
      // what makes the report.
      Protege([&] { d->FieldByName(campo_); });
    }
  }
  Protege(muestra_);
}

void EnlaceCampo::CampoCambiado(int indice) {
  const db::Campo* c = Campo();
  // Only a change to the bound field's index re-shows the box; writes to other fields of the
  // record leave it alone.
  if (c && c->Indice() == indice) Muestra();
}

bool EnlaceCampo::Edita() {
  if (!Campo()) return false;
  db::Dataset* d = Fuente()->DataSet();
  if (d->State() == db::Dataset::Estado::Navegando) {
    // With AutoEdit off, a browsing dataset refuses the change, and the caller then re-shows the
    // field's value.
    if (!Fuente()->AutoEdit()) return false;
    propio_ = true;
    try {
      d->Edit();
    } catch (const std::exception& e) {
      propio_ = false;
      MuestraExcepcion(e);
      return false;
    }
    propio_ = false;
  }
  // The check runs after Edit, so a dataset that stayed out of edit or insert still refuses.
  const auto estado = d->State();
  return estado == db::Dataset::Estado::Editando || estado == db::Dataset::Estado::Insertando;
}

bool EnlaceCampo::Escribe(const QString& texto, bool estricto) {
  db::Campo* c = Campo();
  if (!c) return false;
  // original_ is taken at the first write after a show. Example: field holds 5, user types "5a":
  // the conversion fails, 5 is restored, and "5a" stays pending.
  if (!tocado_) {
    original_ = c->Value();
    tocado_ = true;
  }
  propio_ = true;
  try {
    c->SetAsString(texto);
    propio_ = false;
    pendiente_ = false;
    return true;
  } catch (const plat::Error& e) {
    // A text the field does not take leaves the field as it was before the
    // typing began: neither the bad text nor a part of it reaches the file.
    try {
      c->SetValue(original_);
    } catch (const plat::Error&) {
    }
    propio_ = false;
    // Conversion and NoCabe are taken as text still being typed. Without estricto the call returns
    // true so typing goes on; Confirma later retries with estricto set.
    const bool aunNo = e.clase() == plat::Clase::Conversion || e.clase() == plat::Clase::NoCabe;
    if (aunNo) {
      pendiente_ = true;
      textoPendiente_ = texto;
      errorPendiente_ = e;
    }
    if (aunNo && !estricto) return true;
    if (!aunNo || c->Tipo() != db::TipoDato::Fecha) {
      MuestraExcepcion(e);
      return false;
    }
    // A date: said once the event that left the box is over, unless a Post
    // made by that event says it first.
    rechazo_ = Rechaza();
    QTimer::singleShot(0, this, [this] {
      if (!rechazo_.isEmpty()) MensajeSimple(std::exchange(rechazo_, QString()));
      caja_->setFocus(Qt::OtherFocusReason);
    });
    return false;
  }
}

void EnlaceCampo::AntesDeGrabar() {
  db::Dataset* d = Fuente() ? Fuente()->DataSet() : nullptr;
  if (!d) return;
  // A refusal made on leaving wins over a pending text. A pending non-date text does not stop the
  // post, since the field already holds its original value.
  if (!rechazo_.isEmpty()) {
    d->RehusaGrabar(plat::Error(plat::Clase::Conversion, std::exchange(rechazo_, QString())));
    return;
  }
  const db::Campo* c = Campo();
  if (!pendiente_ || !c || c->Tipo() != db::TipoDato::Fecha) return;
  d->RehusaGrabar(plat::Error(errorPendiente_.clase(), Rechaza()));
  DevuelveFoco();
}

QString EnlaceCampo::Rechaza() {
  const db::Campo* c = Campo();
  if (!c) return errorPendiente_.mensaje();
  const QString mensaje = MensajeTextoRechazado(*c, textoPendiente_, errorPendiente_);
  // A date is asked for again from the one the field holds: the box shows
  // it before the message is read.
  if (c->Tipo() == db::TipoDato::Fecha) Muestra();
  return mensaje;
}

void EnlaceCampo::DevuelveFoco() {
  QTimer::singleShot(0, this, [this] { caja_->setFocus(Qt::OtherFocusReason); });
}

// --- The boxes.

EditDatos::EditDatos(QWidget* padre) : CajaDatos(padre) {
  connect(this, &QLineEdit::textEdited, this, &EditDatos::Teclea);
}

void EditDatos::Muestra() {
  const db::Campo* c = enlace_.Campo();
  // The same value shown again keeps what the user selected (both setters
  // put the text again), so the next key typed replaces a selected value
  // instead of landing beside it.
  const int largo = c && c->Tipo() == db::TipoDato::Texto && c->Ancho() > 0 ? c->Ancho() : 32767;
  if (largo != maxLength()) setMaxLength(largo);
  const QString texto = c ? c->AsString() : QString();
  // The text is set only when it differs, so a selection the user made on the same value survives.
  if (texto != text()) setText(texto);
}

void EditDatos::focusOutEvent(QFocusEvent* evento) {
  QLineEdit::focusOutEvent(evento);
  Confirma(text());
}

void EtiquetaDatos::Muestra() {
  const db::Campo* c = enlace_.Campo();
  const QString texto = c ? c->AsString() : QString();
  setText(c && TextoCampo && !c->IsNull() ? TextoCampo(*c, texto) : texto);
}

MemoDatos::MemoDatos(QWidget* padre) : CajaDatos(padre) {
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    // setPlainText emits textChanged; without this flag, showing a value would count as typing and
    // put the dataset into edit.
    if (!mostrando_) Teclea(toPlainText());
  });
}

void MemoDatos::Muestra() {
  const db::Campo* c = enlace_.Campo();
  mostrando_ = true;
  setPlainText(c ? c->AsString() : QString());
  mostrando_ = false;
}

void MemoDatos::focusOutEvent(QFocusEvent* evento) {
  QPlainTextEdit::focusOutEvent(evento);
  Confirma(toPlainText());
}

CasillaDatos::CasillaDatos(QWidget* padre) : CajaDatos(padre) {
  connect(this, &QCheckBox::clicked, this, [this](bool marcada) {
    const db::Campo* c = enlace_.Campo();
    // Logical fields take "T"/"F"; text fields take the configured texts.
    if (c && c->Tipo() == db::TipoDato::Logico) Elige(marcada ? QStringLiteral("T") : QStringLiteral("F"));
    else Elige(marcada ? marcado_ : desmarcado_);
  });
}

void CasillaDatos::SetValores(const QString& marcado, const QString& desmarcado) {
  marcado_ = marcado;
  desmarcado_ = desmarcado;
  Muestra();
}

void CasillaDatos::Muestra() {
  const db::Campo* c = enlace_.Campo();
  bool marcada = false;
  if (c && c->Tipo() == db::TipoDato::Logico) marcada = c->AsBoolean();
  else if (c) marcada = c->AsString().compare(marcado_, Qt::CaseInsensitive) == 0;
  setChecked(marcada);
}

ComboDatos::ComboDatos(QWidget* padre) : CajaDatos(padre) {
  connect(this, &QComboBox::activated, this, [this](int i) { Elige(itemText(i)); });
  SetEditable(true);
}

void ComboDatos::SetEditable(bool editable) {
  QComboBox::setEditable(editable);
  // UniqueConnection keeps repeated switches to editable from connecting Teclea twice to the same
  // line edit.
  if (editable) connect(lineEdit(), &QLineEdit::textEdited, this, &ComboDatos::Teclea, Qt::UniqueConnection);
  Muestra();
}

void ComboDatos::Muestra() {
  const db::Campo* c = enlace_.Campo();
  const QString texto = c ? c->AsString() : QString();
  if (isEditable()) {
    lineEdit()->setMaxLength(c && c->Tipo() == db::TipoDato::Texto && c->Ancho() > 0 ? c->Ancho() : 32767);
    setEditText(texto);
  } else {
    // findText gives -1 for a value that is not an item, so no item is selected.
    setCurrentIndex(findText(texto));
  }
}

void ComboDatos::focusOutEvent(QFocusEvent* evento) {
  QComboBox::focusOutEvent(evento);
  Confirma(currentText());
}

// --- ComboBusqueda.

ComboBusqueda::ComboBusqueda(QWidget* padre) : CajaDatos(padre) {
  connect(this, &QComboBox::activated, this, [this](int i) { Elige(itemData(i).toString()); });
}

void ComboBusqueda::SetFuenteLista(FuenteDatos* lista) {
  lista_.Vigila(lista, this, [this] { ListaCambiada(); });
  ListaCambiada();
}

void ComboBusqueda::SetCampoClave(const QString& nombre) {
  clave_ = nombre;
  ListaCambiada();
}

void ComboBusqueda::SetCampoLista(const QString& nombre) {
  texto_ = nombre;
  ListaCambiada();
}

void ComboBusqueda::ListaCambiada() {
  // Read lazily: a window walking the list table must not pay a reload per row.
  vigente_ = false;
  Muestra();
}

void ComboBusqueda::Recarga() {
  db::Dataset* d = lista_.Fuente() ? lista_.Fuente()->DataSet() : nullptr;
  // vigente_ stays false here, so the next Muestra or showPopup reads the list once the dataset is
  // browsing again.
  if (d && d->Active() && d->State() != db::Dataset::Estado::Navegando) return;  // read it once it browses again
  mostrando_ = true;
  clear();
  vigente_ = true;
  if (d && d->Active() && !clave_.isEmpty() && !texto_.isEmpty()) {
    Protege([&] {
      db::Campo& clave = d->FieldByName(clave_);
      db::Campo& texto = d->FieldByName(texto_);
      CursorQuieto cursor(*d);
      // The large negative step reaches the first row. The loop then adds one item per row until a
      // step of 1 no longer moves; each item carries the list field as text and the key field as
      // data.
      cursor.MoveBy(-std::numeric_limits<int>::max());
      if (!d->IsEmpty()) {
        do addItem(texto.AsString(), clave.AsString());
        while (cursor.MoveBy(1) == 1);
      }
    });
  }
  mostrando_ = false;
}

void ComboBusqueda::Muestra() {
  // Guards against re-entering while the items are rebuilt or the index is set.
  if (mostrando_) return;
  if (!vigente_) Recarga();
  const db::Campo* c = enlace_.Campo();
  mostrando_ = true;
  // A key the list lacks selects no item (-1).
  setCurrentIndex(c ? findData(c->AsString()) : -1);
  mostrando_ = false;
}

void ComboBusqueda::showPopup() {
  if (!vigente_) Muestra();
  QComboBox::showPopup();
}

}  // namespace ui
