// The customer side of a sale on the sale screen: the customer's balance
// after an invoice, the counter sale settled in the remission accounts, the
// rows a cancelled remission leaves there, and the "CxC" item that shows
// the account of the document on screen.

#include "customers/cxcdRemision.h"
#include "foundation/UnidadTrabajo.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "platform/db/Tabla.h"
#include "pos/CaptuRap.h"
#include "pos/CuentasVenta.h"
#include "pos/EscrituraGuardado.h"
#include "pos/PlanGuardado.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>

namespace {

// The document the header table stands on, with the screen's customer and
// payment type.
cuentas::VentaCuenta Venta(const db::Tabla& encabezado, const QString& cliente, const QString& tipoPago) {
  cuentas::VentaCuenta v;
  v.numero = encabezado.FieldByName(QStringLiteral("CLDOC_F")).AsInteger();
  v.control = encabezado.FieldByName(QStringLiteral("CONTROL")).AsString();
  v.total = Dinero::DeReal(encabezado.FieldByName(QStringLiteral("IMTOD_F")).AsFloat());
  v.cliente = cliente;
  v.tipoPago = tipoPago;
  if (const db::Campo* corte = encabezado.FindField(QStringLiteral("CORTE")); corte && !corte->IsNull())
    v.corte = corte->AsInteger();
  return v;
}

}  // namespace

void TFormaCapturaRapida::ConectaCuentas() {
  AsignaComando(MainMenu1->findChild<QAction*>(QStringLiteral("CxC1")), [this] { CxC1Click(); });
}

void TFormaCapturaRapida::ActualizaSaldoCliente(EscrituraVenta& escritura) {
  cuentas::SaldoVenta venta;
  Dinero subtotal;
  double tasa = 0;
  if (plan_) {
    // A save takes the document it began with (the screen may show another
    // one when a station finishes its save at start).
    const PlanGuardado& plan = *plan_;
    venta.factura = cuentas::SaldoDeFactura([&plan](const QString& campo) { return plan.Valor(campo); });
    subtotal = Dinero::DeReal(plan.Valor(QStringLiteral("SUBTO_F")).toDouble());
    tasa = plan.Valor(QStringLiteral("IMIM1_F")).toDouble();
    venta.fecha = plan.Valor(QStringLiteral("FEDOC_F")).toDate();
    venta.anterior = {plan.clienteAnterior, plan.saldoAnterior};
  } else {
    subtotal = Totales.SubtotalVenta;
    tasa = ValorNumerico(EditIMIM1_F->text());
    // The screen's customer and totals over the header row.
    venta.factura = cuentas::SaldoDeFactura([&](const QString& campo) -> QVariant {
      if (campo == u"CLCLI_F") return EditCLCLI_F->text();
      if (campo == u"SUBTO_F") return subtotal.Real();
      if (campo == u"IMIM1_F") return tasa;
      const db::Campo* c = TablaFacturae->FindField(campo);
      return c && !c->IsNull() ? c->Value() : QVariant();
    });
    LeeFecha(EditFEDOC_F->text(), venta.fecha);
    if (ui::Tag(BotonCambios) == 1) venta.anterior = {ClienteAnterior, SaldoAnterior};
  }
  if (cuentas::ActualizaSaldoCliente(escritura, *TablaCliente, venta))
    Totales.SubtotalVenta = cuentas::SubtotalConIva(subtotal, tasa);
}

void TFormaCapturaRapida::AbonaContadoMostrador(EscrituraVenta& escritura) {
  if (plan_ ? !plan_->abonaMostrador : !Conf.CxCRemisiones || !Conf.PagarCxCMostrador) return;
  if (!TablaFacturae->Active() || TablaFacturae->IsEmpty()) return;
  const cuentas::VentaCuenta venta =
      plan_ ? Venta(*TablaFacturae, plan_->Valor(QStringLiteral("CLCLI_F")).toString(),
                    plan_->Valor(QStringLiteral("PAGOX_F")).toString())
            : Venta(*TablaFacturae, EditCLCLI_F->text(), TipoPago->currentText());
  // Line 96 is "S" whenever the counter sale is settled.
  if (!cuentas::AbonaContadoMostrador(escritura, plan_ ? plan_->carpetaRemisiones : CarpetaDeTabla(kTablaCxCRemision),
                                      *TablaFacturae, venta, true))
    return;
  TablaFacturae->Refresh();
  MuestraEstadoDocumento();
}

void TFormaCapturaRapida::LlevaCuentaCambiada(const QString& numero) {
  const PlanGuardado& plan = *plan_;
  UnidadTrabajo& u = *guardado_;
  const QString anterior = plan.controlAnterior ? QString::number(plan.controlAnterior) : QString();
  // The rows go to the new control first: the counter's take counts them.
  u.Fija(QStringLiteral("CxCLleva"), [&] {
    if (!EnEncabezadoGuardado(numero)) return;
    LlevaFilasCuenta(plan.carpetaRemisiones, numero.toLongLong(), anterior,
                     TablaFacturae->FieldByName(QStringLiteral("CONTROL")).AsString());
  });
  // Moved to another customer, the account's rows go with the remission.
  u.Fija(QStringLiteral("CxCCliente"), [&] {
    if (!EnEncabezadoGuardado(numero)) return;
    cuentas::MudaClienteCuenta(plan.carpetaRemisiones, numero.toLongLong(),
                               TablaFacturae->FieldByName(QStringLiteral("CONTROL")).AsString(),
                               plan.Valor(QStringLiteral("CLCLI_F")).toString(),
                               plan.Valor(QStringLiteral("NOMBR_F")).toString());
  });
  if (plan.PagadoEnMostrador() || plan.RecibidoEnCambio()) CobraCambioMostrador(numero);
  u.Fija(QStringLiteral("CxCCambio"), [&] {
    if (!EnEncabezadoGuardado(numero)) return;
    cuentas::LlevaCuentaCobrar(plan.carpetaRemisiones, *TablaFacturae, anterior);
  });
}

void TFormaCapturaRapida::CobraCambioMostrador(const QString& numero) {
  const PlanGuardado& plan = *plan_;
  UnidadTrabajo& u = *guardado_;
  // Decided once, from the account as the save found it: run again, the
  // rows it appended would make it another amount. The cut in course when
  // the cashier took it is decided with it, as the cancel's return row
  // takes it: its cut counts the take, whatever cut a finish after a kill
  // runs in.
  const QString paso = QStringLiteral("CxCCobroCambio");
  std::optional<QStringList> cobro = u.Resultado(paso);
  const QString cliente = plan.Valor(QStringLiteral("CLCLI_F")).toString();
  if (!cobro) {
    cobro.emplace();
    if (EnEncabezadoGuardado(numero)) {
      const bool mostrador = plan.abonaMostrador && cliente == cuentas::kClienteMostrador;
      Dinero importe = cuentas::CobroCambioMostrador(plan.carpetaRemisiones, *TablaFacturae, mostrador);
      // Typed during the change and short of what is owed: what it took.
      if (!plan.PagadoEnMostrador()) importe = std::min(importe, plan.RecibidoEnCambio().value_or(Dinero()));
      if (importe != Dinero()) {
        *cobro = {importe.Texto()};
        if (const std::optional<qint64> corte = cuentas::CorteDelMostrador(plan.carpetaDatos, Conf.ConCortes))
          *cobro << QString::number(*corte);
      }
    }
    u.Anota(paso, *cobro);
  }
  if (cobro->isEmpty()) return;
  cuentas::VentaCuenta venta;
  venta.numero = numero.toLongLong();
  venta.control = QString::number(plan.control);
  venta.cliente = cliente;
  std::optional<qint64> corte;
  if (cobro->size() > 1) corte = cobro->value(1).toLongLong();
  EscrituraGuardado escritura(u, QStringLiteral("CxCMostradorCambio"));
  cuentas::AgregaPagoContado(escritura, plan.carpetaRemisiones, venta, Dinero::DeTexto(cobro->value(0)), corte);
}

void TFormaCapturaRapida::DevolucionCuentaCobrar(EscrituraVenta& escritura) {
  if (!TablaFacturae->Active() || TablaFacturae->IsEmpty()) return;
  cuentas::DevolucionCuentaCobrar(escritura, CarpetaDeTabla(kTablaCxCRemision), RutaDatosVenta,
                                  Venta(*TablaFacturae, EditCLCLI_F->text(), TipoPago->currentText()),
                                  Conf.ConCortes);
}

void TFormaCapturaRapida::BorraCuentaCobrarDocumento(EscrituraVenta& escritura) {
  if (!TablaFacturae->Active() || TablaFacturae->IsEmpty()) return;
  const cuentas::VentaCuenta venta = Venta(*TablaFacturae, EditCLCLI_F->text(), TipoPago->currentText());
  cuentas::BorraCuentaCobrarDocumento(escritura, CarpetaDeTabla(kTablaCxCRemision), RutaDatosVenta, venta.numero,
                                      venta.control, venta.corte);
}

void TFormaCapturaRapida::CxC1Click() {
  // The account of a saved document only: a capture's header is provisional.
  if (Capturando()) return;
  if (!cuentas::PagoACredito(TipoPago->currentText()) && !Conf.CxCRemisiones) return;
  if (!TablaFacturae->Active() || TablaFacturae->IsEmpty()) return;
  TFormaRemCxCDetalle cuenta(this);
  cuenta.MuestraCxCRemision(TablaFacturae->FieldByName(QStringLiteral("CLDOC_F")).AsString(),
                            TablaFacturae->FieldByName(QStringLiteral("CONTROL")).AsString());
  cuenta.Usuario->setText(usuario->text());
  cuenta.ShowModal();
  // The remission as its account left it is the one shown now.
  TablaFacturae->Refresh();
  MuestraDocumento();
}
