/*
 * Carries out line capture for a sale window over its capture table, the grid bound to it and the
 * quantity, key and package edits. Most methods put the current row in edit with EditaFila, write
 * CANTIDAD or IMPORTE, and move the focus to the next edit. The two callbacks the window gives are
 * the only behaviour it adds: iniciaEnClave_ picks where capture starts, and colEnter_ runs when
 * VeAColumna is asked for the column the grid already shows. Every pointer of Componentes is used
 * without a null check, so all of them must be set before any method runs.
 */
#include "pos/CapturaLineas.h"

#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_texto.h"
#include "inventory/CamposRegistro.h"
#include "inventory/ConPro.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Eventos.h"
#include "platform/ui/Forma.h"
#include "platform/ui/RejillaDatos.h"
#include "pos/CaptuRap_comun.h"
#include "pos/ImportesVenta.h"
#include "pos/PartidasVenta.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// The column after the amount: Enter there goes on to the next row.
constexpr int kColumnaImpuesto = 5;

// The number a text holds when it is one above 0.
std::optional<double> Positivo(const QString& texto) {
  // A text LeeReal cannot read, or one of 0 or below, gives nullopt: "0", "-2" and "abc" give
  // nothing, while "2.5" gives 2.5.
  double valor = 0;
  if (!LeeReal(texto, valor) || valor <= 0) return std::nullopt;
  return valor;
}

// Looks the field up by its Latin-1 name on the dataset's current row.
db::Campo& Partida(db::Dataset& captura, const char* campo) {
  return captura.FieldByName(QString::fromLatin1(campo));
}

}  // namespace

// A PRECIO that LeeImporte cannot read counts as a zero Dinero, so the amount is still written.
void EscribeImporteLinea(db::Dataset& captura) {
  registro::Escribe(Partida(captura, "IMPORTE"),
                    std::optional(ImporteLinea(Partida(captura, "CANTIDAD").AsFloat(),
                                               registro::LeeImporte(Partida(captura, "PRECIO")).value_or(Dinero()),
                                               Partida(captura, "DESCUENTO").AsFloat())));
}

CapturaLineas::CapturaLineas(const Componentes& c, std::function<bool()> iniciaEnClave,
                             std::function<void()> colEnter)
    : c_(c), iniciaEnClave_(std::move(iniciaEnClave)), colEnter_(std::move(colEnter)) {}

// The KeyUp handler captures this, so this object must outlive the connection held on contexto.
// Only Up and Down refresh the factor label, so it follows the row the arrows move to.
void CapturaLineas::ConectaRejilla(QObject* contexto) const {
  ui::Eventos& rejilla = ui::Eventos::De(c_.Detalle);
  ui::Conecta(&rejilla, &ui::Eventos::KeyPress, contexto, [](QChar& c) { c = Mayuscula(c); });
  ui::Conecta(&rejilla, &ui::Eventos::KeyUp, contexto, [this](int& tecla, Qt::KeyboardModifiers) {
    if (tecla == Qt::Key_Up || tecla == Qt::Key_Down) MuestraFactor();
  });
}

bool CapturaLineas::EmpaqueVisible() const { return c_.EditEmpaque->isVisibleTo(c_.ventana); }

void CapturaLineas::EnfocaCaptura() const {
  // With no iniciaEnClave_ callback, capture always starts in the quantity edit.
  if (iniciaEnClave_ && iniciaEnClave_()) {
    c_.EditClave->setFocus(Qt::OtherFocusReason);
    return;
  }
  c_.EditCantidad->setFocus(Qt::OtherFocusReason);
  c_.EditCantidad->selectAll();
}

// This holds for any column, not only 2: asking for the column already selected runs colEnter_
// instead of moving, and does nothing when colEnter_ is empty.
void CapturaLineas::VeAColumna(int columna) const {
  // The line is filled on entering column 2: a key typed again while the
  // grid already stands there is filled too.
  if (c_.Detalle->SelectedIndex() == columna) {
    if (colEnter_) colEnter_();
  } else {
    c_.Detalle->SetSelectedIndex(columna);
  }
}

// Without a row, or with the same text already in CANTIDAD, nothing is written and only the focus
// moves to the key edit.
void CapturaLineas::AceptaCantidad() const {
  db::Tabla& captura = *c_.TablaDeta;
  const QString numero = FiltraNumero(c_.EditCantidad->text());
  if (HayFila(captura) && numero != Partida(captura, "CANTIDAD").AsString()) {
    try {
      EditaFila(captura);
      Partida(captura, "CANTIDAD").SetAsString(numero);
    } catch (const plat::Error&) {
      c_.EditCantidad->setFocus(Qt::OtherFocusReason);
      // The rethrow skips the focus move to the key edit, so the user stays on the quantity to
      // correct it.
      throw;
    }
  }
  c_.EditClave->setFocus(Qt::OtherFocusReason);
}

void CapturaLineas::PosicionaClave() const {
  // The pending row is posted before moving to column 2, so the line is filled from saved data.
  PostPendiente(*c_.TablaDeta);
  VeAColumna(2);
  if (EmpaqueVisible() && ui::Tag(c_.EditClave) == 0) c_.EditEmpaque->setFocus(Qt::OtherFocusReason);
  else EnfocaCaptura();
}

// Tag 3 is set and the row put in edit before the lookup runs. On false, the row stays in edit
// with its CLAVE untouched.
bool CapturaLineas::BuscaEnCatalogo(int orden, bool parcial) const {
  ui::SetTag(c_.Detalle, 3);
  PostPendiente(*c_.TablaDeta);
  EditaFila(*c_.TablaDeta);
  QString clave;
  if (!BuscaProductoPorOrden(c_.EditClave->text(), 1, orden, parcial, clave)) return false;
  Partida(*c_.TablaDeta, "CLAVE").SetAsString(clave);
  return true;
}

std::optional<bool> CapturaLineas::TaraDeClave(const QString& campo, const QString& valor) const {
  const QString clave = c_.EditClave->text();
  db::Tabla& productos = *c_.TablaInventario;
  // An inactive inventory table also gives nullopt. A product that lacks the field `campo` gives
  // false, not nullopt.
  if (clave.isEmpty() || !productos.Active() || !productos.FindKey({clave})) return std::nullopt;
  const db::Campo* tara = productos.FindField(campo);
  return tara && tara->AsString() == valor;
}

// Example: factor "12" and packages "3" write CANTIDAD 36. Packages "0" or "" write nothing. A
// plat::Error from editing or writing is swallowed and gives false.
bool CapturaLineas::EmpaqueACantidad() const {
  const std::optional<double> factor = Positivo(c_.LabelFactor->text());
  const std::optional<double> paquetes = Positivo(c_.EditEmpaque->text());
  if (!factor || !paquetes || !HayFila(*c_.TablaDeta)) return false;
  try {
    EditaFila(*c_.TablaDeta);
    Partida(*c_.TablaDeta, "CANTIDAD").SetAsFloat(*factor * *paquetes);
  } catch (const plat::Error&) {
    return false;
  }
  return true;
}

// Unlike EmpaqueACantidad, the factor is read with ValorNumerico and not checked to be above 0,
// and errors are not caught here.
void CapturaLineas::CierraEmpaque(const std::function<void()>& nuevaPartida) const {
  db::Tabla& captura = *c_.TablaDeta;
  // An empty factor label fills the line first, which is meant to show the row's factor before it
  // is used.
  if (c_.LabelFactor->text().isEmpty()) VeAColumna(2);
  if (const std::optional<double> paquetes = Positivo(c_.EditEmpaque->text()); paquetes && HayFila(captura)) {
    EditaFila(captura);
    Partida(captura, "CANTIDAD").SetAsFloat(ValorNumerico(c_.LabelFactor->text()) * *paquetes);
  }
  c_.LabelFactor->setText(QStringLiteral("1"));
  // When the first call already left the grid on column 2, this second call runs colEnter_, so the
  // line is filled again.
  VeAColumna(2);
  captura.Last();
  c_.EditClave->setFocus(Qt::OtherFocusReason);
  if (nuevaPartida) nuevaPartida();
}

void CapturaLineas::RepitePartida() const {
  VeAColumna(2);
  if (EmpaqueVisible() && c_.EditEmpaque->text().isEmpty()) c_.EditEmpaque->setFocus(Qt::OtherFocusReason);
  else EnfocaCaptura();
}

void CapturaLineas::EnfocaEmpaque() const {
  MuestraFactor();
  c_.EditEmpaque->setFocus(Qt::OtherFocusReason);
}

// Without a row, the label keeps whatever text it had.
void CapturaLineas::MuestraFactor() const {
  if (HayFila(*c_.TablaDeta)) c_.LabelFactor->setText(Partida(*c_.TablaDeta, "FACTOR").AsString());
}

bool CapturaLineas::TeclaRejilla(int& tecla) const {
  ui::RejillaDatos& rejilla = *c_.Detalle;
  switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // The key is cleared before the editor is closed, so Enter is consumed even when the editor
      // refuses to close and the cell stays.
      tecla = 0;
      if (!rejilla.CierraEditor()) return true;
      const int siguiente = rejilla.SelectedIndex() + 1;
      // Example: from column 4, siguiente is 5, so the grid moves to the next row at column 0.
      // From column 2 it moves to column 3. Past the last column it also wraps to the next row.
      if (siguiente == kColumnaImpuesto || siguiente >= rejilla.Columnas()) {
        c_.TablaDeta->Next();
        rejilla.SetSelectedIndex(0);
      } else {
        rejilla.SetSelectedIndex(siguiente);
      }
      return true;
    }
    case Qt::Key_F3:
      // When the package edit is hidden, F3 is left untouched and not taken.
      if (!EmpaqueVisible()) return false;
      tecla = 0;
      EnfocaEmpaque();
      return true;
    case Qt::Key_F5:
      tecla = 0;
      c_.CAMBIO_F->setFocus(Qt::OtherFocusReason);
      return true;
    case Qt::Key_F12:
      tecla = 0;
      rejilla.SetSelectedIndex(0);
      rejilla.setFocus(Qt::OtherFocusReason);
      return true;
    default:
      return false;
  }
}

// Returns false when the capture already has rows, or when it is not browsing. Column 1 is set
// directly, so colEnter_ does not run.
bool CapturaLineas::PrimeraPartida() const {
  db::Tabla& captura = *c_.TablaDeta;
  if (!captura.IsEmpty() || captura.State() != db::Dataset::Estado::Navegando) return false;
  captura.Append();
  Partida(captura, "CANTIDAD").SetAsFloat(1);
  c_.Detalle->SetSelectedIndex(1);
  EnfocaCaptura();
  return true;
}

// The new row is appended but not posted, and its CANTIDAD starts at 1.
bool CapturaLineas::AgregaPartida() const {
  db::Tabla& captura = *c_.TablaDeta;
  if (!HayFila(captura) || Partida(captura, "CLAVE").AsString().isEmpty() ||
      Partida(captura, "PRODUCTO").AsString().isEmpty())
    return false;
  captura.Append();
  Partida(captura, "CANTIDAD").SetAsFloat(1);
  return true;
}

// Puts the row in edit, writes its amount, then posts it.
void CapturaLineas::ImporteDePartida() const {
  EditaFila(*c_.TablaDeta);
  EscribeImporteLinea(*c_.TablaDeta);
  c_.TablaDeta->Post();
}
