/*
 * Modal editor for one accounts-payable movement row of a table the caller supplies. Muestra binds
 * the row to the edit boxes, puts it into edit mode unless the command is Nuevo, runs the modal
 * loop, and returns whether the user accepted. The movement-type box resolves its concept name and
 * operation through BuscaConcepto, which runs on leaving the box, after the F2 picker and before
 * saving. BotonSiClick posts the row, or deletes it for Elimina. FormClose cancels any row that
 * was not accepted.
 */
#include "purchasing/MovimientoCxP.h"

#include "customers/CuentasCobrar.h"
#include "foundation/dialogos.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/Eventos.h"
#include "platform/ui/FuenteDatos.h"
#include "platform/ui/RejillaDatos.h"
#include "purchasing/CxPDetalle.h"
#include "shell/Concep.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the form in code: a header panel with the command text and the accept button, a grid of
// edit boxes bound to FuenteMovimiento, and a cancel button. The concepts table is only read.
TFormaMovimientoCxP::TFormaMovimientoCxP(QWidget* owner) : ui::Forma(owner) {
  setObjectName(QStringLiteral("FormaMovimientoCxP"));
  setWindowTitle(QStringLiteral("Cuentas por Pagar"));
  SetKeyPreview(true);
  SetMueveFocoConTeclas(true);
  resize(480, 320);
  TablaConceptos = new db::Tabla(this);
  TablaConceptos->setObjectName(QStringLiteral("TablaConceptos"));
  TablaConceptos->SetReadOnly(true);
  FuenteMovimiento = new ui::FuenteDatos(this);
  FuenteMovimiento->setObjectName(QStringLiteral("FuenteMovimiento"));

  Panel1 = new ui::Panel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Mensaje = new QLabel(Panel1);
  Mensaje->setObjectName(QStringLiteral("Mensaje"));
  QFont grande = Mensaje->font();
  grande.setBold(true);
  grande.setPointSize(grande.pointSize() + 3);
  Mensaje->setFont(grande);
  BotonSi = new QPushButton(QStringLiteral("&Acepta Movimiento"), Panel1);
  BotonSi->setObjectName(QStringLiteral("BotonSi"));
  auto* cabeza = new QHBoxLayout(Panel1);
  cabeza->addWidget(Mensaje, 1);
  cabeza->addWidget(BotonSi);

  auto* campos = new QGridLayout;
  int fila = 0;
  // Each call adds one label and edit pair to the next grid row and advances fila, so the boxes
  // appear in call order.
  const auto edit = [&](const char* nombre, const char* campo, const char* titulo) {
    auto* e = new ui::EditDatos(this);
    e->setObjectName(QString::fromLatin1(nombre));
    e->SetFuente(FuenteMovimiento);
    e->SetCampo(QString::fromLatin1(campo));
    auto* etiqueta = new QLabel(QString::fromUtf8(titulo), this);
    etiqueta->setBuddy(e);
    campos->addWidget(etiqueta, fila, 0);
    campos->addWidget(e, fila, 1);
    ++fila;
    return e;
  };
  EditCLPRO_CP = edit("EditCLPRO_CP", "CLPRO_CP", "Clave proveedor:");
  EditTIMOV_CP = edit("EditTIMOV_CP", "TIMOV_CP", "Tipo de movimiento:");
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  // Placed at fila - 1 so that the concept name shows beside the movement-type box just added.
  campos->addWidget(Label2, fila - 1, 2);
  EditNUCOM_CP = edit("EditNUCOM_CP", "NUCOM_CP", "Número de compra:");
  EditNUDOC_CP = edit("EditNUDOC_CP", "NUDOC_CP", "Número de documento:");
  EditNUREF_CP = edit("EditNUREF_CP", "NUREF_CP", "Número de referencia:");
  EditIMCUE_CP = edit("EditIMCUE_CP", "IMCUE_CP", "Importe de la cuenta:");
  EditFEAPL_CP = edit("EditFEAPL_CP", "FEAPL_CP", "Fecha de aplicación:");
  EditFEVEN_CP = edit("EditFEVEN_CP", "FEVEN_CP", "Fecha de vencimiento:");
  campos->setColumnStretch(1, 1);

  BotonNo = new QPushButton(QStringLiteral("&Cancela Movimiento "), this);
  BotonNo->setObjectName(QStringLiteral("BotonNo"));
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(BotonNo);
  auto* capa = new QVBoxLayout(this);
  capa->addWidget(Panel1);
  capa->addLayout(campos);
  capa->addLayout(pie);

  ui::Conecta(BotonSi, &QPushButton::clicked, this, [this] { BotonSiClick(); });
  ui::Conecta(BotonNo, &QPushButton::clicked, this, [this] { BotonNoClick(); });
  ui::Eventos& concepto = ui::Eventos::De(EditTIMOV_CP);
  // F2 in the type box opens the concept picker; setting tecla to 0 consumes the key.
  ui::Conecta(&concepto, &ui::Eventos::KeyDown, this, [this](int& tecla, Qt::KeyboardModifiers) {
    if (tecla != Qt::Key_F2) return;
    tecla = 0;
    EligeConcepto();
  });
  // Leaving the type box looks the concept up silently, filling the name label and, while editing,
  // the row's concept fields.
  ui::Conecta(&concepto, &ui::Eventos::Exit, this, [this] { BuscaConcepto(false); });
}

// Returns null when no dataset is bound or it is closed. The handlers check this, so they do
// nothing after Muestra unbinds the source.
db::Dataset* TFormaMovimientoCxP::Movimiento() const {
  db::Dataset* fila = FuenteMovimiento->DataSet();
  return fila && fila->Active() ? fila : nullptr;
}

bool TFormaMovimientoCxP::Muestra(db::Tabla* cuenta, Comando comando) {
  comando_ = comando;
  aceptado_ = false;
  // comando indexes titulos directly, so it must be 0 to 3.
  static const char* const titulos[] = {"", "Nueva cuenta", "Cambia datos", "Elimina cuenta"};
  Mensaje->setText(QString::fromLatin1(titulos[comando]));
  try {
    // A row to change or delete is held (locked) while the editor shows it.
    if (comando != Nuevo) cuenta->Edit();
  } catch (const plat::Error& e) {
    // A row that cannot be put into edit mode is reported, and the window is never shown.
    MuestraMensaje(e.mensaje());
    return false;
  }
  FuenteMovimiento->SetDataSet(cuenta);
  // The supplier and purchase numbers are never editable here. For Elimina the other boxes are
  // read-only, so the row is shown but cannot be changed.
  EditCLPRO_CP->setEnabled(false);
  EditNUCOM_CP->setEnabled(false);
  for (ui::EditDatos* e : {EditTIMOV_CP, EditNUDOC_CP, EditNUREF_CP, EditIMCUE_CP, EditFEAPL_CP, EditFEVEN_CP})
    e->setReadOnly(comando == Elimina);
  BuscaConcepto(false);
  ShowModal();
  // Unbinding after the modal loop detaches the edits from the caller's table.
  FuenteMovimiento->SetDataSet(nullptr);
  return aceptado_;
}

bool TFormaMovimientoCxP::BuscaConcepto(bool conAviso) {
  db::Dataset* fila = Movimiento();
  if (!fila) return false;
  QString nombre, tipo;
  if (!BuscaConceptoCuenta(*TablaConceptos, EditTIMOV_CP->text(), nombre, tipo)) {
    Label2->clear();
    if (conAviso) MuestraMensaje(kMovimientoNoEncontrado);
    return false;
  }
  Label2->setText(nombre);
  // While browsing, only the label is updated. CONCE_CP and OPERA_CP are written only when the row
  // is being edited or inserted.
  if (fila->State() == db::Dataset::Estado::Navegando) return true;
  fila->FieldByName(QStringLiteral("CONCE_CP")).SetAsString(nombre);
  fila->FieldByName(QStringLiteral("OPERA_CP")).SetAsString(tipo);
  return true;
}

void TFormaMovimientoCxP::EligeConcepto() {
  db::Dataset* fila = Movimiento();
  // Does nothing for Elimina, so a row being deleted cannot get a new concept.
  if (!fila || comando_ == Elimina) return;
  // The concepts window is created on first use and then reused. While it serves as a picker
  // writing into this row through TablaCxP, its panel is hidden and its grid is tagged 2; both are
  // restored afterward.
  if (!FormaConceptos()) new TFormaConceptos(this);
  TFormaConceptos& ventana = *FormaConceptos();
  ventana.TablaCxP = fila;
  ventana.Panel1->hide();
  ui::SetTag(ventana.RejillaConceptos, 2);
  ventana.ShowModal();
  ventana.Panel1->show();
  ui::SetTag(ventana.RejillaConceptos, 0);
  ventana.TablaCxP = nullptr;
  BuscaConcepto(false);
}

void TFormaMovimientoCxP::BotonSiClick() {
  db::Dataset* fila = Movimiento();
  if (!fila) {
    CierraCon(false);
    return;
  }
  try {
    if (comando_ == Elimina) {
      // The edit started in Muestra is cancelled before Delete, discarding any unsaved changes to
      // the row.
      fila->Cancel();
      // A row that may not go (the receipt's charge) is told and kept.
      try {
        fila->Delete();
      } catch (const plat::Error& e) {
        MuestraMensaje(e.mensaje());
        CierraCon(false);
        return;
      }
      CierraCon(true);
      return;
    }
    // Leaving the box being typed takes what it holds.
    BotonSi->setFocus(Qt::OtherFocusReason);
    // An unknown type keeps the window open with focus back on the type box.
    if (!BuscaConcepto(true)) {
      EditTIMOV_CP->setFocus(Qt::OtherFocusReason);
      return;
    }
    // Empty application or due dates default to today before posting.
    for (const char* campo : {"FEAPL_CP", "FEVEN_CP"}) {
      db::Campo& fecha = fila->FieldByName(QString::fromLatin1(campo));
      if (fecha.IsNull()) fecha.SetAsDate(fs::Hoy());
    }
    fila->Post();
  } catch (const plat::Error& e) {
    // The row stays as typed, to be corrected or cancelled.
    MuestraMensaje(e.mensaje());
    return;
  }
  CierraCon(true);
}

void TFormaMovimientoCxP::BotonNoClick() { CierraCon(false); }

void TFormaMovimientoCxP::CierraCon(bool aceptado) {
  // Stored before Close so that FormClose sees it and does not cancel a row that was accepted.
  aceptado_ = aceptado;
  SetModalResult(aceptado ? ui::mrOk : ui::mrCancel);
  Close();
}

// However the window is closed, a row not accepted is dropped.
void TFormaMovimientoCxP::FormClose() {
  if (!aceptado_ && Movimiento()) Movimiento()->Cancel();
}
