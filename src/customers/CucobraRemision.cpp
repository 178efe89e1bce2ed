/*
 * A dialog that captures one movement (a charge or a payment) of a remission's receivable account,
 * on whatever dataset the caller attaches to FuenteTablaCucobrar, and closes with ok or cancel.
 * Edits bound to that source hold the row, and key handlers fill in the client (F2), the concept
 * (F2, through the concept catalogue), the dates (F3) and the amount (F4). Accepting checks the
 * concept and fills the derived columns in CompletaMovimiento. It then hands the row to Cuenta's
 * EscribeMovimiento or, with no Cuenta, posts it here. A close that was not an accept cancels the
 * row in FormClose, and printing runs the configured receipt format over the same table.
 */
#include "customers/CucobraRemision.h"

#include "customers/Conclie.h"
#include "customers/CuentasCobrar.h"
#include "customers/ImpresionCatalogo.h"
#include "customers/cxcdRemision.h"
#include "formats/ImporteLetra.h"
#include "formats/Interprete.h"
#include "foundation/describe.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_tablas.h"
#include "foundation/rutinas_texto.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/Eventos.h"
#include "platform/ui/FuenteDatos.h"
#include "platform/ui/RejillaDatos.h"
#include "shell/Concep.h"
#include "shell/LineasConfiguracion.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Each new instance sets this from the configuration as the consulta folder plus the file name
// kept under ConfFormatoCheque, and BitBtn1Click prints with it.
QString FormatoReciboCxC;
// Pressing F4 in the amount box copies this into IMCUE_CC.
Dinero SaldoCapturaCxC;
// Filled from ConfCarpetaDatos on the form's first activation.
QString RutaDatosCxC;

namespace {

// These values are compared with Cuenta's Tag; Borra makes the accept button write a deletion
// instead of the typed movement.
enum Comando { Nuevo = 1, Cambio = 2, Borra = 3 };

QString Campo(const db::Dataset& fila, const char* nombre) {
  return fila.FieldByName(QString::fromLatin1(nombre)).AsString();
}

}  // namespace

TFormaRemCuCobra::TFormaRemCuCobra(QWidget* owner) : ui::Forma(owner) {
  // The first form built registers itself as the instance InstanciaDe returns, and later ones
  // leave that registration alone.
  if (!ui::InstanciaDe<TFormaRemCuCobra>()) ui::InstanciaDe<TFormaRemCuCobra>() = this;
  setObjectName(QStringLiteral("FormaRemCuCobra"));
  setWindowTitle(QStringLiteral("Cuentas por Cobrar"));
  SetKeyPreview(true);
  SetMueveFocoConTeclas(true);
  CreaComponentes();
  ConectaCampos();
  // The receipt format is a bare file name of the consulta folder, as the
  // configuration window keeps it. At start-up there may be no company
  // yet: nothing is said then, and the next instance reads it.
  QString configuracion, formato;
  // With no start-up file or no configuration, formato stays empty and the format path names the
  // consulta folder itself.
  if (fs::ExisteArchivo(kArchivoInicio)) ArchivoConfiguracion(configuracion);
  if (!configuracion.isEmpty() && fs::ExisteArchivo(configuracion)) LeeLineaConfig(ConfFormatoCheque, formato);
  FormatoReciboCxC = CarpetaPrograma(QStringLiteral("\\consulta\\")) + formato;
}

void TFormaRemCuCobra::CreaComponentes() {
  resize(520, 330);
  // Used only to look up concepts by number (tag NUME); it is read-only, so BuscaConceptoCuenta
  // can move it without touching data.
  TablaConceptos = new db::Tabla(this);
  TablaConceptos->setObjectName(QStringLiteral("TablaConceptos"));
  TablaConceptos->SetNombreTabla(QStringLiteral("concepto.dbf"));
  TablaConceptos->SetIndexName(QStringLiteral("NUME"));
  TablaConceptos->SetReadOnly(true);
  // It has no dataset of its own: the caller attaches the account table, and Movimiento returns
  // null until that table is attached and active.
  FuenteTablaCucobrar = new ui::FuenteDatos(this);
  FuenteTablaCucobrar->setObjectName(QStringLiteral("FuenteTablaCucobrar"));

  Panel1 = new ui::Panel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Mensaje = new QLabel(Panel1);
  Mensaje->setObjectName(QStringLiteral("Mensaje"));
  QFont grande = Mensaje->font();
  grande.setBold(true);
  grande.setPointSize(grande.pointSize() + 3);
  Mensaje->setFont(grande);
  Label2 = new QLabel(Panel1);
  Label2->setObjectName(QStringLiteral("Label2"));
  // Hidden holder of the user number: the text "0" lets the application date be typed
  // (EditFEAPL_CCEnter), and the text is also passed to printing.
  Usuario = new QLabel(QStringLiteral("0"), Panel1);
  Usuario->setObjectName(QStringLiteral("Usuario"));
  Usuario->hide();
  BotonSi = new QPushButton(QStringLiteral("&Acepta Movimiento"), Panel1);
  BotonSi->setObjectName(QStringLiteral("BotonSi"));
  BotonSi->setToolTip(QStringLiteral("Acepta los Datos"));
  auto* cabeza = new QHBoxLayout(Panel1);
  cabeza->addWidget(Mensaje);
  cabeza->addWidget(Label2, 1);
  cabeza->addWidget(BotonSi);

  NombreCliente = new QLabel(this);
  NombreCliente->setObjectName(QStringLiteral("NombreCliente"));

  auto* campos = new QGridLayout;
  int fila = 0;
  // Each call adds one row, with the label in column 0 and the edit bound to the named column in
  // column 1, so rows appear in call order, from Cliente at row 0 down to Concepto at row 8.
  const auto edit = [&](const char* nombre, const char* campo, const char* titulo) {
    auto* e = new ui::EditDatos(this);
    e->setObjectName(QString::fromLatin1(nombre));
    e->SetFuente(FuenteTablaCucobrar);
    e->SetCampo(QString::fromLatin1(campo));
    auto* etiqueta = new QLabel(QString::fromUtf8(titulo), this);
    etiqueta->setBuddy(e);
    campos->addWidget(etiqueta, fila, 0);
    campos->addWidget(e, fila, 1);
    ++fila;
    return e;
  };
  EditCLCLI_CC = edit("EditCLCLI_CC", "CLCLI_CC", "Cliente");
  EditTIMOV_CC = edit("EditTIMOV_CC", "TIMOV_CC", "Tipo de Movimiento (F2)");
  EditNUFAC_CC = edit("EditNUFAC_CC", "NUFAC_CC", "Número de Factura");
  EditNUDOC_CC = edit("EditNUDOC_CC", "NUDOC_CC", "Número de Documento");
  EditNUREF_CC = edit("EditNUREF_CC", "NUREF_CC", "Número de Referencia");
  EditIMCUE_CC = edit("EditIMCUE_CC", "IMCUE_CC", "Importe de Cuenta (F4)");
  EditIMCUE_CC->setToolTip(QStringLiteral("Oprime F4 para Obtener el Saldo"));
  EditFEAPL_CC = edit("EditFEAPL_CC", "FEAPL_CC", "Fecha de Aplicación (F3)");
  EditFEVEN_CC = edit("EditFEVEN_CC", "FEVEN_CC", "Fecha de vencimiento (F3)");
  DBEdit1 = edit("DBEdit1", "COBRA_CC", "Concepto");

  BotonNo = new QPushButton(QStringLiteral("&Cancela Movimiento "), this);
  BotonNo->setObjectName(QStringLiteral("BotonNo"));
  BotonNo->setToolTip(QStringLiteral("Elimina los Datos"));
  BitBtn1 = new QPushButton(QStringLiteral("&Imprimir"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(BitBtn1);
  pie->addWidget(BotonNo);

  auto* capa = new QVBoxLayout(this);
  capa->addWidget(Panel1);
  capa->addWidget(NombreCliente);
  capa->addLayout(campos);
  capa->addLayout(pie);
}

void TFormaRemCuCobra::ConectaCampos() {
  ui::Conecta(BotonSi, &QPushButton::clicked, this, [this] { BotonSiClick(); });
  ui::Conecta(BotonNo, &QPushButton::clicked, this, [this] { BotonNoClick(); });
  ui::Conecta(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  // A mouse press on the button shows description record `registro` at the point just under the
  // button, which is the button's position offset by the form's own position.
  const auto describe = [this](QPushButton* boton, int registro) {
    ui::Conecta(&ui::Eventos::De(boton), &ui::Eventos::MouseDown, this,
                [this, boton, registro](Qt::MouseButton tecla, QPoint) {
                  MuestraDescripcion(tecla, x() + boton->x(), y() + boton->y() + boton->height(), registro);
                });
  };
  describe(BotonSi, 30);
  describe(BotonNo, 31);

  // Handlers get the key by reference; setting it to 0 consumes it, so the edit box does not also
  // act on it.
  const auto teclas = [this](QWidget* caja, std::function<void(int&)> maneja) {
    ui::Conecta(&ui::Eventos::De(caja), &ui::Eventos::KeyDown, this,
                [maneja](int& tecla, Qt::KeyboardModifiers) { maneja(tecla); });
  };
  teclas(EditCLCLI_CC, [this](int& tecla) {
    if (tecla != Qt::Key_F2) return;
    tecla = 0;
    EditCLCLI_CC->setText(BuscaCliente(EditCLCLI_CC->text(), QStringLiteral("0")));
  });
  // Both the movement type box and the concept box open the catalogue on F2, and leaving either
  // one always looks up the text of EditTIMOV_CC.
  for (ui::EditDatos* concepto : {EditTIMOV_CC, DBEdit1}) {
    teclas(concepto, [this](int& tecla) {
      if (tecla != Qt::Key_F2) return;
      tecla = 0;
      EligeConcepto();
    });
    // An unknown concept cannot be left: the focus comes back (after the
    // move that is leaving it).
    ui::Conecta(&ui::Eventos::De(concepto), &ui::Eventos::Exit, this, [this] {
      if (Movimiento() && !BuscaConcepto())
        QTimer::singleShot(0, EditTIMOV_CC, [this] { EditTIMOV_CC->setFocus(Qt::OtherFocusReason); });
    });
  }
  ui::Conecta(&ui::Eventos::De(EditFEAPL_CC), &ui::Eventos::Enter, this, [this] { EditFEAPL_CCEnter(); });
  // F3 always puts today's date, while leaving the box puts it only when the field is still empty.
  for (auto [caja, campo] : {std::pair{EditFEAPL_CC, "FEAPL_CC"}, std::pair{EditFEVEN_CC, "FEVEN_CC"}}) {
    const QString nombre = QString::fromLatin1(campo);
    teclas(caja, [this, nombre](int& tecla) {
      if (tecla != Qt::Key_F3) return;
      tecla = 0;
      FechaDeHoy(nombre, false);
    });
    ui::Conecta(&ui::Eventos::De(caja), &ui::Eventos::Exit, this, [this, nombre] { FechaDeHoy(nombre, true); });
  }
  // This acts only with an attached movement, and the row is put into edit first so the field can
  // be written.
  teclas(EditIMCUE_CC, [this](int& tecla) {
    if (tecla != Qt::Key_F4 || !Movimiento()) return;
    tecla = 0;
    EditaMovimiento();
    Movimiento()->FieldByName(QStringLiteral("IMCUE_CC")).SetAsString(SaldoCapturaCxC.Texto());
  });
}

// A null here makes the guarded handlers return without touching any field.
db::Dataset* TFormaRemCuCobra::Movimiento() const {
  db::Dataset* fila = FuenteTablaCucobrar->DataSet();
  return fila && fila->Active() ? fila : nullptr;
}

void TFormaRemCuCobra::EditaMovimiento() {
  // Only a row in the browsing state is put into edit; a row already being inserted or edited
  // keeps its state and pending values.
  if (Movimiento() && Movimiento()->State() == db::Dataset::Estado::Navegando) Movimiento()->Edit();
}

void TFormaRemCuCobra::FormActivate() {
  // Reset on every activation, so a close that comes without an accept cancels the row.
  aceptado_ = false;
  EditNUDOC_CC->setFocus(Qt::OtherFocusReason);
  // Tag 0 marks the first activation, and setting it to 1 makes the data folder and Cuenta's
  // detail tables load only once per form.
  if (Tag() == 0) {
    LeeLineaConfig(ConfCarpetaDatos, RutaDatosCxC);
    if (Cuenta) Cuenta->AbreTablasDetalleCxC();
    SetTag(1);
  }
}

// Through a cursor of its own, so the catalogue stays on the concept its
// user stands on (the one just picked, while the focus leaves the box).
bool TFormaRemCuCobra::BuscaConcepto() {
  QString descripcion;
  // A failed lookup leaves the row and Label2 untouched. A found one stores the concept's kind in
  // tipoConcepto_, which CompletaMovimiento later reads to choose between charge and payment.
  if (!BuscaConceptoCuenta(*TablaConceptos, EditTIMOV_CC->text(), descripcion, tipoConcepto_)) return false;
  EditaMovimiento();
  db::Dataset& fila = *Movimiento();
  fila.FieldByName(QStringLiteral("CONCE_CC")).SetAsString(descripcion);
  fila.FieldByName(QStringLiteral("OPERA_CC")).SetAsString(tipoConcepto_);
  Label2->setText(descripcion);
  return true;
}

void TFormaRemCuCobra::EligeConcepto() {
  // The catalogue window is created on first use and then reused; its header panel is hidden and
  // its grid tagged 1 only while it is shown modally here.
  if (!FormaConceptos()) new TFormaConceptos(this);
  TFormaConceptos& ventana = *FormaConceptos();
  ventana.Panel1->hide();
  ui::SetTag(ventana.RejillaConceptos, 1);
  ventana.ShowModal();
  // The catalogue is the main menu's too: it is left as a catalogue.
  ventana.Panel1->show();
  ui::SetTag(ventana.RejillaConceptos, 0);
  db::Tabla& conceptos = *ventana.TablaConcepto;
  // The catalogue's current row is the choice, and with no movement or with an empty or closed
  // catalogue nothing is copied.
  if (!Movimiento() || !conceptos.Active() || conceptos.IsEmpty()) return;
  EditaMovimiento();
  Movimiento()->FieldByName(QStringLiteral("TIMOV_CC")).SetAsString(Campo(conceptos, "NUMOV_MO"));
  Movimiento()->FieldByName(QStringLiteral("CONCE_CC")).SetAsString(Campo(conceptos, "CONCE_MO"));
  // Confirms the copied number and fills OPERA_CC and Label2 from it.
  BuscaConcepto();
}

void TFormaRemCuCobra::EditFEAPL_CCEnter() {
  // A user other than "0" cannot type the application date: entering the box makes it read-only
  // and sets it to today.
  const bool administrador = Usuario->text() == QStringLiteral("0");
  EditFEAPL_CC->setReadOnly(!administrador);
  if (administrador || !Movimiento()) return;
  EditaMovimiento();
  Movimiento()->FieldByName(QStringLiteral("FEAPL_CC")).SetAsDate(fs::Hoy());
}

void TFormaRemCuCobra::FechaDeHoy(const QString& campo, bool siVacia) {
  if (!Movimiento()) return;
  // With siVacia set, a date already present is kept; this is the case used on leaving the box.
  if (siVacia && !Movimiento()->FieldByName(campo).IsNull()) return;
  EditaMovimiento();
  Movimiento()->FieldByName(campo).SetAsDate(fs::Hoy());
}

void TFormaRemCuCobra::BotonSiClick() {
  db::Dataset* fila = Movimiento();
  // With no attached movement, the window closes as cancelled.
  if (!fila) {
    CierraCon(false);
    return;
  }
  if (Cuenta && Cuenta->Tag() == Borra) {
    // The row was put into edit only to hold it while the user decides.
    fila->Cancel();
    // The main charge (concept "1") is never deleted here; either way the window closes as
    // accepted, with the row already cancelled.
    if (Campo(*fila, "TIMOV_CC") == kConceptoCuentaPrincipal) MuestraMensaje(kCuentaPrincipalNoSeBorra);
    else Cuenta->EscribeMovimiento();
    CierraCon(true);
    return;
  }
  // Leaving the box being typed takes what it holds.
  EditNUDOC_CC->setFocus(Qt::OtherFocusReason);
  // Only a movement of a known concept is kept: it decides whether the
  // amount is a charge or a payment.
  if (!BuscaConcepto()) {
    EditTIMOV_CC->setFocus(Qt::OtherFocusReason);
    return;
  }
  CompletaMovimiento();
  // The account window writes it with the balance it leaves, under the
  // remission's claim; refused, what was typed is dropped and the user
  // told why.
  if (Cuenta) {
    Cuenta->EscribeMovimiento();
    CierraCon(true);
    return;
  }
  // With no account window, the row is posted directly.
  fila->Post();
  // The account again from the file, on the rows of its number.
  if (auto* tabla = qobject_cast<db::Tabla*>(fila)) {
    // The number is read before Close, because the closed table no longer has a current row to
    // read it from.
    const QVariant numero = tabla->FieldByName(QStringLiteral("NUFAC_CC")).Value();
    tabla->Close();
    tabla->Open();
    tabla->SetRange({numero}, {numero});
  }
  CierraCon(true);
}

// Steps whose failure leaves the field as it was: the row is posted with
// what could be filled.
void TFormaRemCuCobra::CompletaMovimiento() {
  db::Dataset& fila = *Movimiento();
  EditaMovimiento();
  const auto campo = [&fila](const char* nombre) -> db::Campo& {
    return fila.FieldByName(QString::fromLatin1(nombre));
  };
  const auto intenta = [](const std::function<void()>& paso) {
    try {
      paso();
    } catch (const plat::Error&) {
    }
  };
  // For the main charge, SALDO_CC starts equal to the typed amount; this step is outside intenta,
  // so its error stops the accept.
  if (EditTIMOV_CC->text().trimmed() == kConceptoCuentaPrincipal) campo("SALDO_CC").SetValue(campo("IMCUE_CC").Value());
  // The amount goes into the column of its kind only, so a change of
  // concept leaves no amount in the other.
  intenta([&] {
    // Any kind other than "C" counts as a payment: an amount of 150 with kind "A" puts 150 in
    // ABONO_CC and empties CARGO_CC.
    const bool cargo = tipoConcepto_ == kOperacionCargo;
    campo(cargo ? "CARGO_CC" : "ABONO_CC").SetValue(campo("IMCUE_CC").Value());
    campo(cargo ? "ABONO_CC" : "CARGO_CC").Clear();
  });
  intenta([&] {
    if (campo("FEAPL_CC").IsNull()) campo("FEAPL_CC").SetAsDate(fs::Hoy());
    if (campo("FEVEN_CC").IsNull()) campo("FEVEN_CC").SetAsDate(fs::Hoy());
    // HORAF_F takes the stamp of the present moment, which is the day count plus the elapsed
    // fraction of the day.
    if (campo("HORAF_F").IsNull()) campo("HORAF_F").SetAsFloat(SelloMomentoCuenta(fs::Ahora()));
  });
  // UltimoCorte throws when Cortes.DBF cannot be read, and then CORTE stays as it was.
  intenta([&] { campo("CORTE").SetAsInteger(UltimoCorte(CarpetaDatosEmpresa())); });
}

void TFormaRemCuCobra::BotonNoClick() { CierraCon(false); }

void TFormaRemCuCobra::CierraCon(bool aceptado) {
  // Set before Close so that FormClose, which runs during the close, knows whether to cancel.
  aceptado_ = aceptado;
  SetModalResult(aceptado ? ui::mrOk : ui::mrCancel);
  Close();
}

// However the window is closed, a movement not accepted is dropped.
void TFormaRemCuCobra::FormClose() {
  if (!aceptado_ && Movimiento()) Movimiento()->Cancel();
}

void TFormaRemCuCobra::BitBtn1Click() {
  if (!ImpresoraLista()) {
    MuestraMensaje(QStringLiteral("La Impresora No Se Encuentra Lista..."));
    return;
  }
  if (!fs::ExisteArchivo(FormatoReciboCxC)) {
    MuestraMensaje(AvisoFormatoNoExiste(FormatoReciboCxC));
    return;
  }
  // Printing needs a table, not just any dataset, so a source that is not a table prints nothing.
  auto* tabla = qobject_cast<db::Tabla*>(Movimiento());
  if (!tabla) return;
  QString textos[4];
  // Index i fills textos[3 - i] with kind 4 - i, so textos[k] ends up holding kind k + 1; for
  // example, i = 0 writes kind 4 into textos[3].
  for (int i = 0; i < 4; ++i) TextoMoneda(QStringLiteral("M.N."), 4 - i, textos[3 - i]);
  FijaTextosMoneda(textos[0], textos[1], textos[2], textos[3]);
  FijaUsuarioImpresion(Usuario->text());
  ConservaRegistro(*tabla, [tabla] { EjecutaFormato(tabla, tabla, FormatoReciboCxC, u'i'); });
}
