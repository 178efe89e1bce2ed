/*
 * Builds and runs the window that shows the receivable movements of one invoice number.
 * Construction lays out the header labels and the movements grid through shared helpers, then
 * wires Exit and Factura's keys. A load goes MuestraCxCDocumento, CargaCxCDocumento, then the
 * balance, header and due-date routines, all reading the one ranged TablaCxC. Tag 0 means the
 * table has not been opened yet; the opening routine sets it to 1. The free functions open a modal
 * copy of the window, optionally on a customer's highest invoice number.
 */
#include "customers/CxCDocumento.h"

#include "customers/CuentasCobrar.h"
#include "customers/MovimientosCuenta.h"
#include "customers/EdicionCatalogo.h"
#include "foundation/TrabajosPendientes.h"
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
#include "platform/ui/Eventos.h"
#include "platform/ui/FuenteDatos.h"
#include "platform/ui/RejillaDatos.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto = {}) {
  auto* l = new QLabel(texto, padre);
  if (nombre) l->setObjectName(QString::fromLatin1(nombre));
  return l;
}

}  // namespace

TFormaCxCDocumento::TFormaCxCDocumento(QWidget* owner) : ui::Forma(owner) {
  // Only the first window made registers as the global instance; the modal copies made later by
  // MuestraCuentasDocumento leave it as it is.
  if (!ui::InstanciaDe<TFormaCxCDocumento>()) ui::InstanciaDe<TFormaCxCDocumento>() = this;
  setObjectName(QStringLiteral("FormaCxCDocumento"));
  setWindowTitle(QStringLiteral("Cuentas por Cobrar Facturas"));
  CreaComponentes();
}

void TFormaCxCDocumento::CreaComponentes() {
  resize(720, 460);
  TablaCxC = new db::Tabla(this);
  TablaCxC->setObjectName(QStringLiteral("TablaCxC"));
  EsperaBloqueos(*TablaCxC);
  FuenteCxC = new ui::FuenteDatos(this);
  FuenteCxC->setObjectName(QStringLiteral("FuenteCxC"));
  FuenteCxC->SetAutoEdit(false);

  Panel1 = new ui::Panel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  QFont negrita = font();
  negrita.setBold(true);
  // The helper returns the header widgets it placed; they are kept in fields so that the load
  // routines can write into them.
  const CabeceraCuenta cabecera = ArmaCabeceraCuenta(*Panel1, QStringLiteral("Factura"), QStringLiteral("Cliente"), negrita);
  Factura = cabecera.factura;
  ClaveCliente = cabecera.clave;
  FechaAplicacion = cabecera.aplicacion;
  FechaVencimiento = cabecera.vencimiento;
  tiempo = cabecera.tiempo;
  Estado = cabecera.estado;
  SaldoE = cabecera.saldoE;
  BotonSalir = new QPushButton(QStringLiteral("&Salir"), Panel1);
  BotonSalir->setObjectName(QStringLiteral("BotonSalir"));
  Usuario = Etiqueta(Panel1, "Usuario", QStringLiteral("0"));
  Usuario->hide();
  cabecera.rejilla->addWidget(BotonSalir, 0, 3, Qt::AlignRight | Qt::AlignTop);

  const MovimientosCuenta movimientos = ArmaMovimientosCuenta(*this, *Panel1, FuenteCxC, negrita);
  Panel2 = movimientos.panelRejilla;
  Detalle = movimientos.detalle;
  Panel3 = movimientos.panelPie;
  Saldo = movimientos.saldo;

  ui::Conecta(BotonSalir, &QPushButton::clicked, this, [this] { Close(); });
  // Setting tecla to 0 consumes the key, so Factura does not act on it again after the handler.
  ui::Conecta(&ui::Eventos::De(Factura), &ui::Eventos::KeyDown, this, [this](int& tecla, Qt::KeyboardModifiers) {
    switch (tecla) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        tecla = 0;
        MuestraCxCDocumento(Factura->text().trimmed());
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
}

void TFormaCxCDocumento::AbreTablasCxCDocumento() {
  try {
    // The table is closed before it is repointed; a plat::Error is swallowed here because the
    // Active check below reports the failure.
    TablaCxC->Close();
    ApuntaTabla(*TablaCxC, kTablaCxCFactura);
    TablaCxC->SetIndexName(kTagCuentaCobrar);
    AbreTabla(*TablaCxC);
  } catch (const plat::Error&) {
  }
  if (!TablaCxC->Active()) MuestraMensaje(kErrorAbrirTablas);
  // Tag becomes 1 even when the open failed, so later loads do not retry; CargaCxCDocumento then
  // returns at its Active check.
  SetTag(1);
}

void TFormaCxCDocumento::MuestraCxCDocumento(const QString& numero) {
  if (Tag() == 0) AbreTablasCxCDocumento();
  else SetTag(1);
  // The grid is detached before loading and reattached only when the number is found, so a number
  // without movements leaves the grid empty and the labels unchanged.
  FuenteCxC->SetDataSet(nullptr);
  Factura->setText(numero);
  CargaCxCDocumento();
}

void TFormaCxCDocumento::CargaCxCDocumento() {
  if (!TablaCxC->Active()) return;
  // Pending edits are posted and the previous range is dropped, so that FindKey searches the whole
  // table and not the last invoice.
  TablaCxC->Post();
  TablaCxC->CancelRange();
  bool esNumero = false;
  const qint64 numero = Factura->text().trimmed().toLongLong(&esNumero);
  // Text that is not a number, such as "12a", returns here with the grid still detached.
  if (!esNumero) return;
  // What dead stations of any PC left half done (an invoice's save or
  // cancel among it) is finished before the account is shown and its
  // balance stored.
  trabajos::TerminaMuertos(CarpetaDatosEmpresa(), QString(), [this](const QString& m) { MuestraMensaje(m); });
  if (!TablaCxC->FindKey({numero})) return;
  FuenteCxC->SetDataSet(TablaCxC);
  // Limiting the range to this number makes the sums and the First/Last moves below stay within
  // this invoice's movements.
  TablaCxC->SetRange({numero}, {numero});
  SaldoCxCDocumento();
  EncabezadoCxCDocumento();
  VencimientoCxCDocumento();
}

void TFormaCxCDocumento::SaldoCxCDocumento() {
  // This first sum is what gets displayed if the locked update below fails.
  const SumaCuenta suma = SumaMovimientosCuenta(*TablaCxC);
  SaldoCuenta = suma.saldo;
  CargosCuenta = suma.cargos;
  AbonosCuenta = suma.abonos;
  try {
    TablaCxC->First();
    // Edit holds the first movement row, which is the row where SALDO_CC is stored.
    TablaCxC->Edit();
    // Summed again with the row held: another station storing the balance
    // at once never leaves a stale one.
    const SumaCuenta fresca = SumaCuentaDelArchivo(*TablaCxC, TablaCxC->FieldByName(QStringLiteral("NUFAC_CC")).AsInteger());
    SaldoCuenta = fresca.saldo;
    CargosCuenta = fresca.cargos;
    AbonosCuenta = fresca.abonos;
    TablaCxC->FieldByName(QStringLiteral("SALDO_CC")).SetAsString(SaldoCuenta.Texto());
    TablaCxC->Post();
  } catch (const plat::Error& e) {
    // On failure the edit is cancelled and the error is shown, but the balance from the first sum
    // is still displayed below.
    TablaCxC->Cancel();
    MuestraMensaje(e.mensaje());
  }
  MuestraSaldoCuenta(*Saldo, *SaldoE, *Estado, SaldoCuenta);
}

void TFormaCxCDocumento::EncabezadoCxCDocumento() {
  // The customer and the dates are read from the first movement; moving to Last afterwards leaves
  // the cursor on the latest movement.
  TablaCxC->First();
  ClaveCliente->setText(TablaCxC->FieldByName(QStringLiteral("CLCLI_CC")).AsString());
  FechaVencimiento->setText(TablaCxC->FieldByName(QStringLiteral("FEVEN_CC")).AsString());
  FechaAplicacion->setText(TablaCxC->FieldByName(QStringLiteral("FEAPL_CC")).AsString());
  TablaCxC->Last();
}

void TFormaCxCDocumento::VencimientoCxCDocumento() { MuestraVencimientoCuenta(*FechaVencimiento, *tiempo); }

void TFormaCxCDocumento::SumaNumero(int paso) {
  bool esNumero = false;
  const qint64 numero = Factura->text().trimmed().toLongLong(&esNumero);
  // For example, "41" with paso -1 loads "40"; a non-numeric text does nothing.
  if (esNumero) MuestraCxCDocumento(QString::number(numero + paso));
}

void TFormaCxCDocumento::FormActivate() {
  if (Tag() == 0) AbreTablasCxCDocumento();
  Factura->setFocus(Qt::OtherFocusReason);
}

void MuestraCuentasDocumento(const QString& usuario, const QString& numero) {
  // The window is a local object, so it is freed when ShowModal returns and the function ends.
  TFormaCxCDocumento ventana;
  ventana.Usuario->setText(usuario);
  if (!numero.trimmed().isEmpty()) ventana.MuestraCxCDocumento(numero.trimmed());
  ventana.ShowModal();
}

QString UltimaCuentaCliente(const QString& clave) {
  const QString buscada = clave.trimmed();
  if (buscada.isEmpty()) return {};
  db::Tabla t;
  ApuntaTabla(t, kTablaCxCFactura);
  t.SetReadOnly(true);
  t.Open();
  // The customer's rows through their own tag, the highest number kept.
  t.SetIndexName(QStringLiteral("CLCLI_CC"));
  t.SetRange({buscada}, {buscada});
  const db::Campo& numero = t.FieldByName(QStringLiteral("NUFAC_CC"));
  bool hay = false;
  qint64 ultima = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    // Rows with a null number are skipped. hay tells "no rows" apart from a real number 0; for
    // numbers 5, 12 and 9 the result is "12".
    if (numero.IsNull()) continue;
    if (!hay || numero.AsInteger() > ultima) ultima = numero.AsInteger();
    hay = true;
  }
  return hay ? QString::number(ultima) : QString();
}

void MuestraCuentasCliente(const QString& usuario, const QString& clave) {
  if (clave.trimmed().isEmpty()) {
    MuestraCuentasDocumento(usuario);
    return;
  }
  QString numero;
  try {
    // A table that cannot be read is shown as its exception, and the window is not opened.
    numero = UltimaCuentaCliente(clave);
  } catch (const plat::Error& e) {
    ui::MuestraExcepcion(e);
    return;
  }
  if (numero.isEmpty()) {
    MuestraMensaje(QStringLiteral("El cliente ") + clave.trimmed() +
                   QStringLiteral(" no tiene cuentas por cobrar de facturas"));
    return;
  }
  MuestraCuentasDocumento(usuario, numero);
}
