// The remission account window: its components, tables and the account's
// loading, balance, status and due state. The commands are in
// cxcdRemision_comandos.cpp.

#include "customers/cxcdRemision.h"

#include "customers/CuentasCobrar.h"
#include "customers/MovimientosCuenta.h"
#include "customers/EdicionCatalogo.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/describe.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_tablas.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Colores.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/Eventos.h"
#include "platform/ui/FuenteDatos.h"
#include "platform/ui/RejillaDatos.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <utility>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Set on the first activation to the program's consulta folder joined with the name read from the
// configuration.
QString FormatoCxCDetallada;
// The control value of the header whose account is shown. MuestraCxCRemision and FormActivate
// write it, and CargaCuentaRemision reads it to pick among headers that share a number.
QString ControlCuentaRemision;

namespace {

// Header index, used both for FindKey by number and for the range of one number.
const QString kTagEncabezado = QStringLiteral("INUMENC");
// The header table opened when the configuration line for the table is blank.
const QString kTablaRemisiones = QStringLiteral("REMISION.DBF");

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto = {}) {
  auto* l = new QLabel(texto, padre);
  // A null name leaves the label unnamed; the fixed captions in the layout are built this way.
  if (nombre) l->setObjectName(QString::fromLatin1(nombre));
  return l;
}

}  // namespace

TFormaRemCxCDetalle::TFormaRemCxCDetalle(QWidget* owner) : ui::Forma(owner) {
  // Only the first window built becomes the registered instance; later ones leave it as it is.
  if (!ui::InstanciaDe<TFormaRemCxCDetalle>()) ui::InstanciaDe<TFormaRemCxCDetalle>() = this;
  setObjectName(QStringLiteral("FormaRemCxCDetalle"));
  setWindowTitle(QStringLiteral("Cuentas X Cobrar"));
  SetKeyPreview(true);
  CreaComponentes();
  ConectaEventos();
  QString bitacora;
  LeeLineaConfig(ConfBitacora, bitacora);
  // The log is on only when the configuration line is exactly "S".
  BitacoraCxC = bitacora == QStringLiteral("S");
}

void TFormaRemCxCDetalle::CreaComponentes() {
  resize(760, 500);
  const auto tabla = [this](const char* nombre) {
    auto* t = new db::Tabla(this);
    t->setObjectName(QString::fromLatin1(nombre));
    // Each table gets the same lock-wait setup right after creation, before any of them is opened.
    EsperaBloqueos(*t);
    return t;
  };
  TablaCxC = tabla("TablaCxC");
  TablaFactura = tabla("TablaFactura");
  TablaClientes = tabla("TablaClientes");
  FuenteCxC = new ui::FuenteDatos(this);
  FuenteCxC->setObjectName(QStringLiteral("FuenteCxC"));
  FuenteCxC->SetDataSet(TablaCxC);
  // With auto edit off, typing in bound controls does not put either table into edit.
  FuenteCxC->SetAutoEdit(false);
  FuenteFactura = new ui::FuenteDatos(this);
  FuenteFactura->setObjectName(QStringLiteral("FuenteFactura"));
  FuenteFactura->SetDataSet(TablaFactura);
  FuenteFactura->SetAutoEdit(false);

  Panel1 = new ui::Panel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* cabeza = new QGridLayout(Panel1);
  Factura = new QLineEdit(Panel1);
  Factura->setObjectName(QStringLiteral("Factura"));
  // The number box is read-only; the number changes through PageUp/PageDown, the arrow buttons or
  // MuestraCxCRemision.
  Factura->setReadOnly(true);
  Factura->setMaximumWidth(110);
  SpeedButton1 = new QToolButton(Panel1);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setArrowType(Qt::LeftArrow);
  SpeedButton2 = new QToolButton(Panel1);
  SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
  SpeedButton2->setArrowType(Qt::RightArrow);
  ClaveCliente = Etiqueta(Panel1, "ClaveCliente");
  NombreCliente = Etiqueta(Panel1, "NombreCliente");
  FechaAplicacion = Etiqueta(Panel1, "FechaAplicacion");
  FechaVencimiento = Etiqueta(Panel1, "FechaVencimiento");
  FechaV = Etiqueta(Panel1, "FechaV", QStringLiteral("Fecha de vencimiento"));
  tiempo = Etiqueta(Panel1, "tiempo");
  Estado = Etiqueta(Panel1, "Estado");
  QFont negrita = Estado->font();
  negrita.setBold(true);
  Estado->setFont(negrita);
  SaldoE = Etiqueta(Panel1, "SaldoE");
  const auto texto = [this](const char* nombre, const char* campo) {
    auto* d = new ui::EtiquetaDatos(Panel1);
    d->setObjectName(QString::fromLatin1(nombre));
    d->SetFuente(FuenteFactura);
    // Each data label shows one field of the current header through FuenteFactura.
    d->SetCampo(QString::fromLatin1(campo));
    return d;
  };
  DBText3 = texto("DBText3", "CLDOC_F");
  DBText4 = texto("DBText4", "FEVEN_F");
  DBEdit1 = texto("DBEdit1", "IMTOD_F");
  DBEdit2 = texto("DBEdit2", "SALDO_F");
  // The amounts with their two decimals, as the grid below shows them.
  for (ui::EtiquetaDatos* importe : {DBEdit1, DBEdit2})
    importe->TextoCampo = [](const db::Campo& campo, const QString&) {
      // Both amounts are formatted with the mask, so 1234.5 shows as "1,234.50".
      return FormatoMascara(QStringLiteral("###,##0.00"), campo.AsFloat());
    };
  const auto boton = [this](const char* nombre, const QString& caption) {
    auto* b = new QPushButton(caption, Panel1);
    b->setObjectName(QString::fromLatin1(nombre));
    return b;
  };
  BotonCxC = boton("BotonCxC", QStringLiteral("&Nuevo(F9)"));
  BotonElimina = boton("BotonElimina", QStringLiteral("&Borrar"));
  BotonCambios = boton("BotonCambios", QStringLiteral("&Cambio"));
  BotonImprime = boton("BotonImprime", QStringLiteral("&Imprime"));
  BotonSalir = boton("BotonSalir", QStringLiteral("&Salir"));
  Usuario = Etiqueta(Panel1, "Usuario", QStringLiteral("0"));
  // The hidden label holds the user number as text, starting at "0".
  Usuario->hide();

  auto* numero = new QHBoxLayout;
  numero->addWidget(SpeedButton1);
  numero->addWidget(Factura);
  numero->addWidget(SpeedButton2);
  numero->addStretch();
  // Column 0 holds the captions and column 1 the values; the document block and the status block
  // each span rows 0–3 in columns 2 and 3.
  cabeza->addWidget(Etiqueta(Panel1, nullptr, QStringLiteral("Remisión")), 0, 0);
  cabeza->addLayout(numero, 0, 1);
  cabeza->addWidget(Etiqueta(Panel1, nullptr, QStringLiteral("Cliente")), 1, 0);
  auto* cliente = new QHBoxLayout;
  cliente->addWidget(ClaveCliente);
  cliente->addWidget(NombreCliente, 1);
  cabeza->addLayout(cliente, 1, 1);
  cabeza->addWidget(Etiqueta(Panel1, nullptr, QStringLiteral("Fecha de aplicación")), 2, 0);
  cabeza->addWidget(FechaAplicacion, 2, 1);
  cabeza->addWidget(FechaV, 3, 0);
  auto* vence = new QHBoxLayout;
  vence->addWidget(FechaVencimiento);
  vence->addWidget(tiempo, 1);
  cabeza->addLayout(vence, 3, 1);
  auto* documento = new QGridLayout;
  documento->addWidget(Etiqueta(Panel1, nullptr, QStringLiteral("Documento")), 0, 0);
  documento->addWidget(DBText3, 0, 1);
  documento->addWidget(Etiqueta(Panel1, nullptr, QStringLiteral("Vence")), 1, 0);
  documento->addWidget(DBText4, 1, 1);
  documento->addWidget(Etiqueta(Panel1, nullptr, QStringLiteral("Importe")), 2, 0);
  documento->addWidget(DBEdit1, 2, 1);
  documento->addWidget(Etiqueta(Panel1, nullptr, QStringLiteral("Saldo")), 3, 0);
  documento->addWidget(DBEdit2, 3, 1);
  cabeza->addLayout(documento, 0, 2, 4, 1);
  auto* estado = new QVBoxLayout;
  estado->addWidget(Estado);
  estado->addWidget(SaldoE);
  estado->addStretch();
  cabeza->addLayout(estado, 0, 3, 4, 1);
  // The buttons along the bottom of the panel, Salir at its right edge.
  auto* botones = new QHBoxLayout;
  for (QPushButton* b : {BotonCxC, BotonCambios, BotonElimina, BotonImprime}) botones->addWidget(b);
  botones->addStretch();
  botones->addWidget(BotonSalir);
  // The button row takes row 4 across all four columns.
  cabeza->addLayout(botones, 4, 0, 1, 4);
  cabeza->setContentsMargins(6, 6, 4, 6);
  cabeza->setColumnStretch(1, 1);

  // Builds the movements grid, its footer and the balance label below Panel1, bound to FuenteCxC,
  // and keeps the pieces as members.
  const MovimientosCuenta movimientos = ArmaMovimientosCuenta(*this, *Panel1, FuenteCxC, negrita);
  Panel2 = movimientos.panelRejilla;
  Detalle = movimientos.detalle;
  Panel3 = movimientos.panelPie;
  Saldo = movimientos.saldo;
}

void TFormaRemCxCDetalle::ConectaEventos() {
  ui::Conecta(BotonCxC, &QPushButton::clicked, this, [this] { BotonCxCClick(); });
  ui::Conecta(BotonCambios, &QPushButton::clicked, this, [this] { BotonCambiosClick(); });
  ui::Conecta(BotonElimina, &QPushButton::clicked, this, [this] { BotonEliminaClick(); });
  ui::Conecta(BotonImprime, &QPushButton::clicked, this, [this] { BotonImprimeClick(); });
  ui::Conecta(BotonSalir, &QPushButton::clicked, this, [this] { Close(); });
  ui::Conecta(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  ui::Conecta(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  ui::Conecta(Panel1, &ui::Panel::Click, this, [this] {
    // Clicking the panel opens the tables only while Tag is 0.
    if (Tag() == 0) AbreTablasDetalleCxC();
  });
  // Help entries are numbered in list order: BotonCxC 26, BotonCambios 27, BotonElimina 28,
  // BotonImprime 29.
  int registro = 26;
  for (QPushButton* b : {BotonCxC, BotonCambios, BotonElimina, BotonImprime}) {
    ui::Conecta(&ui::Eventos::De(b), &ui::Eventos::MouseDown, this, [this, b, registro](Qt::MouseButton tecla, QPoint) {
      // The description opens just under the pressed button: window position plus panel offset
      // plus button offset, with the button's height added to y.
      MuestraDescripcion(tecla, x() + Panel1->x() + b->x(), y() + Panel1->y() + b->y() + b->height(), registro);
    });
    ++registro;
  }
  ui::Eventos& numero = ui::Eventos::De(Factura);
  ui::Conecta(&numero, &ui::Eventos::KeyDown, this, [this](int& tecla, Qt::KeyboardModifiers) {
    switch (tecla) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Zeroing the key swallows it. Return moves the focus to the movements grid, and
        // PageDown/PageUp step the number by one up or down.
        tecla = 0;
        Detalle->setFocus(Qt::OtherFocusReason);
        break;
      case Qt::Key_PageDown:
        tecla = 0;
        SumaNumero(1);
        break;
      case Qt::Key_PageUp:
        tecla = 0;
        SumaNumero(-1);
        break;
      default:
        break;
    }
  });
  ui::Conecta(&numero, &ui::Eventos::Enter, this, [this] {
    // A blank number is ignored; any other text reloads the account.
    if (!Factura->text().trimmed().isEmpty()) CargaCuentaRemision();
  });
}

// --- Tables.

void TFormaRemCxCDetalle::AbreTablasDetalleCxC() {
  QString tablaCxC;
  LeeLineaConfig(ConfTablaCxC, tablaCxC);
  // The configured table name is trimmed; an empty result falls back to REMISION.DBF.
  tablaCxC = tablaCxC.trimmed();
  const db::Carpetas carpetas = CarpetasEmpresa();
  // Without a data folder nothing is opened and the message is shown once.
  if (carpetas.datos.isEmpty()) {
    MuestraMensaje(kErrorAbrirTablas);
    return;
  }
  // Each table in its own folder: the header table line 68 names too.
  const auto abre = [&carpetas](db::Tabla& t, const QString& archivo, const QString& tag) {
    // An already open table is left as it is, so repeated calls reopen nothing.
    if (t.Active()) return;
    t.SetNombreTabla(archivo);
    ApuntaTabla(t, carpetas);
    t.SetIndexName(tag);
    AbreTabla(t);
  };
  abre(*TablaFactura, tablaCxC.isEmpty() ? kTablaRemisiones : tablaCxC, kTagEncabezado);
  abre(*TablaCxC, kTablaCxCRemision, kTagCuentaCobrar);
  abre(*TablaClientes, QStringLiteral("CLIENTE.DBF"), QStringLiteral("ICLACLI"));
  // One message covers any table that failed to open.
  if (!TablaFactura->Active() || !TablaCxC->Active() || !TablaClientes->Active()) MuestraMensaje(kErrorAbrirTablas);
}

// True only after a load found a header and while the header table is still open.
bool TFormaRemCxCDetalle::HayEncabezado() const { return hayEncabezado_ && TablaFactura->Active(); }

bool TFormaRemCxCDetalle::HayCuenta() const { return TablaCxC->Active() && !TablaCxC->IsEmpty(); }

// --- The account.

void TFormaRemCxCDetalle::MuestraCxCRemision(const QString& numero, const QString& control) {
  // The first call (Tag 0) opens the tables; later calls only set Tag to 1.
  if (Tag() != 0) SetTag(1);
  else AbreTablasDetalleCxC();
  Factura->setText(numero);
  bool esNumero = false;
  // When the number parses and its first header has another control, the table steps one record
  // forward. CargaCuentaRemision then searches the number's headers again by control.
  const qint64 n = numero.trimmed().toLongLong(&esNumero);
  if (esNumero && TablaFactura->Active() && TablaFactura->FindKey({n}) &&
      TablaFactura->FieldByName(QStringLiteral("CONTROL")).AsString() != control)
    TablaFactura->Next();
  // Must be set before the load, which matches headers against it.
  ControlCuentaRemision = control;
  CargaCuentaRemision();
}

void TFormaRemCxCDetalle::CargaCuentaRemision() {
  // Cleared first, so every early return leaves the window without a header.
  hayEncabezado_ = false;
  if (!TablaFactura->Active() || !TablaCxC->Active()) return;
  // A pending movement edit is posted before the range is lifted and replaced.
  TablaCxC->Post();
  TablaCxC->CancelRange();
  bool esNumero = false;
  const qint64 numero = Factura->text().trimmed().toLongLong(&esNumero);
  // Non-numeric text stops here, after the header flag is cleared but before any label is
  // refreshed.
  if (!esNumero) return;
  // What dead stations of any PC left half done (a sale's save or cancel
  // among it) is finished before the account is shown; a movement this
  // command just stopped, already told, waits for the next look.
  if (!std::exchange(movimientoDetenido_, false)) {
    // std::exchange reads the flag and clears it, so the cleanup is skipped for just one load
    // after a stopped movement.
    trabajos::TerminaMuertos(CarpetaDatosEmpresa(), QString(), [this](const QString& m) { MuestraMensaje(m); });
    DiceMovimientoTerminado();
  }

  // The header of the number whose control is the account's; else the last
  // header of the number.
  TablaFactura->SetIndexName(kTagEncabezado);
  // The loop is bounded by both the record count and Eof. With headers 120/A, 120/B and 120/C and
  // control B, it stops at i = 1.
  TablaFactura->SetRange({numero}, {numero});
  const qint64 encabezados = TablaFactura->RecordCount();
  for (qint64 i = 0; i < encabezados && !TablaFactura->Eof(); ++i) {
    if (TablaFactura->FieldByName(QStringLiteral("CONTROL")).AsString() == ControlCuentaRemision) break;
    TablaFactura->Next();
  }
  hayEncabezado_ = !TablaFactura->IsEmpty();
  // The record number is read inside the range, and the record is returned to after the range is
  // lifted.
  const qint64 registro = TablaFactura->RecNo();
  TablaFactura->CancelRange();
  if (hayEncabezado_) TablaFactura->VeARegistro(registro);

  TablaCxC->SetRange({numero}, {numero});
  const QString control =
      hayEncabezado_ ? TablaFactura->FieldByName(QStringLiteral("CONTROL")).AsString() : QString();
  controlCuenta_ = control;
  // Without a header the movements of the number are not filtered by control, so every movement of
  // that number shows.
  if (control.isEmpty()) {
    TablaCxC->SetFiltered(false);
  } else {
    TablaCxC->SetFilter(FiltroControlCuenta(control));
    TablaCxC->SetFiltered(true);
  }
  // The balance is computed first because the status shown depends on it, then the header labels,
  // then the due date.
  SaldoCuentaRemision();
  EncabezadoCuentaRemision();
  VencimientoCuentaRemision();
}

SumaCuenta TFormaRemCxCDetalle::SumaCuentaRemision() {
  const SumaCuenta suma = SumaMovimientosCuenta(*TablaCxC);
  const Dinero total =
      HayEncabezado() ? Dinero::DeReal(TablaFactura->FieldByName(QStringLiteral("IMTOD_F")).AsFloat()) : Dinero();
  SaldoCuenta = RemisionCancelada() ? Dinero() : SaldoRemision(total, suma);
  return suma;
}

void TFormaRemCxCDetalle::SaldoCuentaRemision() {
  if (!TablaCxC->Active()) return;
  SumaCuentaRemision();
  MuestraSaldoRemision();
}

void TFormaRemCxCDetalle::MuestraSaldoRemision() {
  // The due date labels show only while something is owed.
  const bool debe = SaldoCuenta > Dinero();
  for (QWidget* w : {static_cast<QWidget*>(FechaVencimiento), static_cast<QWidget*>(FechaV),
                     static_cast<QWidget*>(tiempo)})
    w->setVisible(debe);
  MuestraSaldoCuenta(*Saldo, *SaldoE, *Estado, SaldoCuenta);
  // Overwrites the status MuestraSaldoCuenta just wrote.
  if (RemisionCancelada()) Estado->setText(QStringLiteral("Cancelada"));
}

bool TFormaRemCxCDetalle::RemisionCancelada() const {
  // A remission counts as cancelled when its header's STATU_F is "C".
  return HayEncabezado() && TablaFactura->FieldByName(QStringLiteral("STATU_F")).AsString() == u"C";
}

void TFormaRemCxCDetalle::EncabezadoCuentaRemision() {
  const auto campo = [this](const char* nombre) {
    // Every header label reads blank when there is no header.
    return HayEncabezado() ? TablaFactura->FieldByName(QString::fromLatin1(nombre)).AsString() : QString();
  };
  ClaveCliente->setText(campo("CLCLI_F"));
  NombreCliente->setText(campo("NOMBR_F"));
  FechaVencimiento->setText(campo("FEVEN_F"));
  FechaAplicacion->setText(campo("FEENT_F"));
  // Leaves the movements on their last record.
  if (TablaCxC->Active()) TablaCxC->Last();
}

void TFormaRemCxCDetalle::VencimientoCuentaRemision() { MuestraVencimientoCuenta(*FechaVencimiento, *tiempo); }

// --- Life.

void TFormaRemCxCDetalle::FormActivate() {
  // On the first activation the tables open, the detailed format path is set, and an empty number
  // box takes the current header's number and control.
  if (Tag() == 0) {
    AbreTablasDetalleCxC();
    QString formato;
    LeeLineaConfig(ConfFormatoCxCDetallada, formato);
    FormatoCxCDetallada = CarpetaPrograma(QStringLiteral("\\consulta\\")) + formato;
    if (Factura->text().isEmpty() && TablaFactura->Active() && !TablaFactura->IsEmpty()) {
      Factura->setText(TablaFactura->FieldByName(QStringLiteral("CLDOC_F")).AsString());
      ControlCuentaRemision = TablaFactura->FieldByName(QStringLiteral("CONTROL")).AsString();
    }
  } else {
    SetTag(1);
  }
  Factura->setFocus(Qt::OtherFocusReason);
  // Every activation ends by reloading the account.
  CargaCuentaRemision();
}

void TFormaRemCxCDetalle::FormCloseQuery(bool& /*puedeCerrar*/) {
  // Posts a pending movement edit on close; a failure cancels it and shows the error. The close is
  // never refused here.
  if (!TablaCxC->Active()) return;
  try {
    TablaCxC->Post();
  } catch (const plat::Error& e) {
    TablaCxC->Cancel();
    MuestraMensaje(e.mensaje());
  }
}

void TFormaRemCxCDetalle::FormKeyDown(int& tecla, Qt::KeyboardModifiers shift) {
  // F9 with no modifier acts as Nuevo and Ctrl+B searches a document; both keys are swallowed.
  if (tecla == Qt::Key_F9 && shift == Qt::NoModifier) {
    tecla = 0;
    BotonCxCClick();
  } else if (tecla == Qt::Key_B && shift == Qt::ControlModifier) {
    tecla = 0;
    BuscaDocumento();
  }
}
