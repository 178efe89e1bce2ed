/*
 * Keeps customer balances and the receivable rows of CucobrarRemision.DBF in step with sale
 * documents. EscrituraDirecta writes straight to tables and cancels a half-written row on any
 * error. The cuentas functions take an EscrituraVenta so the caller decides how rows are written.
 * Each function opens its own local db::Tabla over the folder it is given. Invoice balances come
 * from SaldoEn, which gives no amount for an invoice already settled through a remission. Deleting
 * a document's rows keeps those that closed cuts counted.
 */
#include "pos/CuentasVenta.h"

#include "customers/CuentasCobrar.h"
#include "foundation/CambiosPendientes.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "pos/ImportesVenta.h"
#include "pos/RemisionFacturada.h"
#include "shell/LugarTablas.h"

#include <optional>

// Any exception cancels the appended row before it propagates, so no half-filled row is left.
void EscrituraDirecta::Agrega(db::Tabla& tabla, const ValoresFila& valores) {
  tabla.Append();
  try {
    EscribeValores(tabla, valores);
    tabla.Post();
  } catch (...) {
    tabla.Cancel();
    throw;
  }
}

void EscrituraDirecta::Cambia(db::Tabla& tabla,
                              const std::function<ValoresFila(const db::Dataset& fila)>& calcula) {
  // Only a table that was browsing is put in edit and cancelled here; an edit the caller already
  // started is joined and left to the caller on failure.
  const bool propia = tabla.State() == db::Dataset::Estado::Navegando;
  if (propia) tabla.Edit();
  try {
    // Runs on the row before its new values are computed and written.
    pendientes::Resuelve(tabla);
    EscribeValores(tabla, calcula(tabla));
    tabla.Post();
  } catch (...) {
    if (propia) tabla.Cancel();
    throw;
  }
}

// Deletes the table's current row.
void EscrituraDirecta::Borra(db::Tabla& tabla) { tabla.Delete(); }

namespace cuentas {

namespace {

// Amounts are written as Dinero's text.
QVariant Importe(Dinero d) { return d.Texto(); }

Dinero ImporteDe(const db::Dataset& fila, const char* campo) {
  return Dinero::DeReal(fila.FieldByName(QString::fromLatin1(campo)).AsFloat());
}

// The concept of the counter's cash rows of sale `numero`.
QString ConceptoContado(qint64 numero) { return QStringLiteral("Efectivo Contado ") + QString::number(numero); }

// CucobrarRemision.DBF of the folder, open.
void AbreCuentas(db::Tabla& tabla, const QString& carpeta, bool conIndice) {
  // EsperaBloqueos runs before the index is set and the table opened. Without conIndice no index
  // is set; the appending callers use this.
  tabla.SetCarpeta(carpeta);
  tabla.SetNombreTabla(kTablaCxCRemision);
  EsperaBloqueos(tabla);
  if (conIndice) tabla.SetIndexName(kTagCuentaCobrar);
  tabla.Open();
}

// The account of document `numero` filed under `control` in
// CucobrarRemision.DBF of the folder, open read-only on its range.
void LeeCuenta(db::Tabla& cuentas, const QString& carpeta, qint64 numero, const QString& control) {
  // The table is read-only, its range limited to document `numero`, and its rows filtered by the
  // control.
  cuentas.SetCarpeta(carpeta);
  cuentas.SetNombreTabla(kTablaCxCRemision);
  cuentas.SetIndexName(kTagCuentaCobrar);
  cuentas.SetReadOnly(true);
  cuentas.Open();
  cuentas.SetRange({numero}, {numero});
  cuentas.SetFilter(FiltroControlCuenta(control));
  cuentas.SetFiltered(true);
}

// The customer `cliente` found in `clientes` (on its key tag).
bool BuscaCliente(db::Tabla& clientes, const QString& cliente) {
  // The key index is set on every call, so the caller's index on clientes changes to ICLACLI.
  clientes.SetIndexName(QStringLiteral("ICLACLI"));
  clientes.First();
  return clientes.FindKey({cliente});
}

}  // namespace

bool PagoACredito(const QString& tipoPago) {
  // Only these three spellings count as credit; for example "crédito" in lower case does not.
  return tipoPago == QStringLiteral("Crédito") || tipoPago == QStringLiteral("Credito") ||
         tipoPago == QStringLiteral("CREDITO");
}

Dinero SubtotalConIva(Dinero subtotal, double tasaIva) {
  // The tax to the cent, as the document's totals take it.
  return subtotal + PorcentajeACentavos(subtotal, tasaIva);
}

namespace {

// The remission an invoice's origin "R<n>" names: its control and its mark
// REMIS_F; none for another origin or a remission not there.
struct Remision {
  qint64 control = 0;
  QString marca;
};
std::optional<Remision> RemisionDeOrigen(const QString& origen) {
  // Example: "R15" and "r15" give 15; "R", "RX" and "F15" give nullopt. An empty origin gives an
  // empty mid(1), so it fails too.
  bool deRemision = false;
  const qint64 numero = origen.mid(1).toLongLong(&deRemision);
  if (!origen.startsWith(u'R', Qt::CaseInsensitive) || !deRemision) return std::nullopt;
  db::Tabla remisiones;
  ApuntaTabla(remisiones, QStringLiteral("Remision.dbf"));
  remisiones.SetIndexName(QStringLiteral("INUMENC"));
  remisiones.SetReadOnly(true);
  remisiones.Open();
  if (!remisiones.FindKey({numero})) return std::nullopt;
  // REMIS_F is trimmed before it is compared with "F<n>".
  return Remision{remisiones.FieldByName(QStringLiteral("CONTROL")).AsInteger(),
                  remisiones.FieldByName(QStringLiteral("REMIS_F")).AsString().trimmed()};
}

// SaldoDeFactura of an invoice whose lines are in FacturaD.dbf of `carpeta`.
SaldoFactura SaldoEn(const std::function<QVariant(const QString& campo)>& campo, const QString& carpeta) {
  const auto texto = [&](const char* nombre) { return campo(QString::fromLatin1(nombre)).toString().trimmed(); };
  SaldoFactura saldo;
  saldo.cliente = texto("CLCLI_F");
  const QString origen = texto("CLPED_F");
  // Example: invoice 42 from "R15", whose CONTROL matches and whose REMIS_F is "F42", returns the
  // customer with importe left at its default, so it raises no balance.
  if (const std::optional<Remision> r = RemisionDeOrigen(origen);
      r && r->control == campo(QStringLiteral("CONTROL")).toLongLong() &&
      r->marca == u'F' + QString::number(campo(QStringLiteral("CLDOC_F")).toLongLong()))
    return saldo;
  // An earlier version's merged invoice raised nothing.
  if (facturacion::ConjuntaSinMarcas(carpeta, campo(QStringLiteral("CLDOC_F")).toLongLong(),
                                     campo(QStringLiteral("CONTROL")).toLongLong(), origen))
    return saldo;
  // Otherwise the balance is SUBTO_F plus its IVA at the rate in IMIM1_F.
  saldo.importe = SubtotalConIva(Dinero::DeReal(campo(QStringLiteral("SUBTO_F")).toDouble()),
                                 campo(QStringLiteral("IMIM1_F")).toDouble());
  return saldo;
}

}  // namespace

qint64 ControlDeFactura(qint64 control, const QString& origen) {
  const std::optional<Remision> r = RemisionDeOrigen(origen.trimmed());
  // Example: a remission sharing control 41 gives 42, and control 99999 wraps to 0; any other
  // origin keeps the control.
  return r && r->control == control ? (control + 1) % 100000 : control;
}

SaldoFactura SaldoDeFactura(const std::function<QVariant(const QString& campo)>& campo) {
  return SaldoEn(campo, facturacion::CarpetaFacturas());
}

SaldoFactura SaldoDeFactura(const db::Dataset& encabezado) {
  return SaldoEn(
      [&encabezado](const QString& nombre) {
        const db::Campo* c = encabezado.FindField(nombre);
        // A missing field and a null field both read as an empty QVariant, and the lines are
        // looked for in the header's own folder.
        return c && !c->IsNull() ? c->Value() : QVariant();
      },
      encabezado.Carpeta());
}

bool ActualizaSaldoCliente(EscrituraVenta& escritura, db::Tabla& clientes, const SaldoVenta& venta) {
  const SaldoFactura& factura = venta.factura;
  Dinero anterior = venta.anterior.importe;
  // Moved to another customer: the earlier one gives back what it got.
  if (!venta.anterior.cliente.isEmpty() && venta.anterior.cliente != factura.cliente) {
    // Example: an invoice worth 500 moved from customer A to B at 700 takes 500 off A and adds 700
    // to B. Kept on A and raised from 500 to 700, it adds 200.
    QuitaSaldoCliente(escritura, clientes, venta.anterior.cliente, anterior);
    anterior = Dinero();
  }
  // When the new customer is not found, the earlier one has already been lowered and false is
  // returned.
  if (!BuscaCliente(clientes, factura.cliente)) return false;
  const Dinero diferencia = factura.importe - anterior;
  escritura.Cambia(clientes, [&](const db::Dataset& fila) {
    return ValoresFila{{QStringLiteral("FULCO_C"), venta.fecha},
                       {QStringLiteral("SALDO_C"), Importe(ImporteDe(fila, "SALDO_C") + diferencia)},
                       {QStringLiteral("COMPR_C"), Importe(ImporteDe(fila, "COMPR_C") + diferencia)}};
  });
  return true;
}

bool QuitaSaldoCliente(EscrituraVenta& escritura, db::Tabla& clientes, const QString& cliente, Dinero importe) {
  // False, with nothing written, when the customer is not found.
  if (!BuscaCliente(clientes, cliente)) return false;
  escritura.Cambia(clientes, [&](const db::Dataset& fila) {
    return ValoresFila{{QStringLiteral("SALDO_C"), Importe(ImporteDe(fila, "SALDO_C") - importe)},
                       {QStringLiteral("COMPR_C"), Importe(ImporteDe(fila, "COMPR_C") - importe)}};
  });
  return true;
}

bool AbonaContadoMostrador(EscrituraVenta& escritura, const QString& carpetaRemisiones, db::Tabla& encabezado,
                           const VentaCuenta& venta, bool cxcRemisiones) {
  // Only the counter customer qualifies, and only when it pays on credit or receivables by
  // remission are on.
  if (venta.cliente != kClienteMostrador || !(PagoACredito(venta.tipoPago) || cxcRemisiones)) return false;
  // The whole total is paid in cash, so the header is then marked fully paid, with SALDO_F 0.
  AgregaPagoContado(escritura, carpetaRemisiones, venta, venta.total);
  escritura.Cambia(encabezado, [&venta](const db::Dataset&) {
    return ValoresFila{{QStringLiteral("ABONO_F"), Importe(venta.total)}, {QStringLiteral("SALDO_F"), Importe(Dinero())}};
  });
  return true;
}

Dinero CobroCambioMostrador(const QString& carpetaRemisiones, const db::Tabla& encabezado, bool mostrador) {
  db::Tabla cuentas;
  LeeCuenta(cuentas, carpetaRemisiones, encabezado.FieldByName(QStringLiteral("CLDOC_F")).AsInteger(),
            encabezado.FieldByName(QStringLiteral("CONTROL")).AsString());
  const SumaCuenta suma = SumaMovimientosCuenta(cuentas);
  // A document with no movements and not from the counter owes nothing here.
  if (suma.movimientos == 0 && !mostrador) return Dinero();
  return SaldoRemision(ImporteDe(encabezado, "IMTOD_F"), suma);
}

void AgregaPagoContado(EscrituraVenta& escritura, const QString& carpetaRemisiones, const VentaCuenta& venta,
                       Dinero importe, std::optional<qint64> corte) {
  ValoresFila fila{{QStringLiteral("NUFAC_CC"), venta.numero},
                   {QStringLiteral("CONCE_CC"), ConceptoContado(venta.numero)},
                   {QStringLiteral("TIMOV_CC"), kConceptoPagoEfectivo},
                   {QStringLiteral("FEAPL_CC"), fs::Hoy()},
                   {QStringLiteral("FEVEN_CC"), fs::Hoy()},
                   {QStringLiteral("IMCUE_CC"), Importe(importe)},
                   {QStringLiteral("ABONO_CC"), Importe(importe)},
                   {QStringLiteral("CONTROL"), venta.control},
                   {QStringLiteral("OPERA_CC"), kOperacionAbono},
                   {QStringLiteral("CLCLI_CC"), venta.cliente}};
  // CORTE is added only when a cut is given; otherwise the row is written without it.
  if (corte) fila.append({QStringLiteral("CORTE"), *corte});
  db::Tabla cuentas;
  AbreCuentas(cuentas, carpetaRemisiones, false);
  escritura.Agrega(cuentas, fila);
}

std::optional<qint64> CorteDelMostrador(const QString& carpetaDatos, bool conCortes) {
  if (!conCortes) return std::nullopt;
  try {
    // Any plat::Error from reading the cuts gives nullopt.
    return UltimoCorte(carpetaDatos);
  } catch (const plat::Error&) {
    // Without the cuts the row is written unstamped.
    return std::nullopt;
  }
}

Dinero CobrosDeCambios(const QString& carpetaRemisiones, qint64 numero, const QString& control) {
  db::Tabla cuentas;
  LeeCuenta(cuentas, carpetaRemisiones, numero, control);
  const QString concepto = ConceptoContado(numero);
  Dinero cobrado;
  for (cuentas.First(); !cuentas.Eof(); cuentas.Next()) {
    // Only rows stamped with a cut, of the cash type and with the exact concept "Efectivo Contado
    // <n>" count. The type is trimmed before the comparison, but the concept is not.
    if (cuentas.FieldByName(QStringLiteral("CORTE")).IsNull() ||
        cuentas.FieldByName(QStringLiteral("TIMOV_CC")).AsString().trimmed() != kConceptoPagoEfectivo ||
        cuentas.FieldByName(QStringLiteral("CONCE_CC")).AsString() != concepto)
      continue;
    cobrado += ImporteDe(cuentas, "IMCUE_CC");
  }
  return cobrado;
}

int MudaClienteCuenta(const QString& carpetaRemisiones, qint64 numero, const QString& control,
                      const QString& cliente, const QString& nombre) {
  // A header without a customer names none to move to.
  if (cliente.isEmpty()) return 0;
  // Only rows whose CLCLI_CC differs are changed; NOMBR_CC is rewritten only where it is not null.
  return CambiaFilasCuenta(
      carpetaRemisiones, numero, control,
      [&cliente](const db::Dataset& fila) { return fila.FieldByName(QStringLiteral("CLCLI_CC")).AsString() != cliente; },
      [&](db::Dataset& fila) {
        fila.FieldByName(QStringLiteral("CLCLI_CC")).SetAsString(cliente);
        db::Campo& nombreFila = fila.FieldByName(QStringLiteral("NOMBR_CC"));
        if (!nombreFila.IsNull()) nombreFila.SetAsString(nombre);
      });
}

bool DevolucionCuentaCobrar(EscrituraVenta& escritura, const QString& carpetaRemisiones,
                            const QString& carpetaDatos, const VentaCuenta& venta, bool conCortes) {
  // Only "Efectivo" and "Tarjeta" returns are booked; any other payment gives false and writes
  // nothing.
  if (venta.tipoPago != QStringLiteral("Efectivo") && venta.tipoPago != QStringLiteral("Tarjeta")) return false;
  const QString numero = QString::number(venta.numero);
  ValoresFila fila{{QStringLiteral("NUFAC_CC"), venta.numero},
                   {QStringLiteral("CONCE_CC"), QStringLiteral("Devolucion ") + numero},
                   {QStringLiteral("TIMOV_CC"), kConceptoDevolucion},
                   {QStringLiteral("FEAPL_CC"), fs::Hoy()},
                   {QStringLiteral("FEVEN_CC"), fs::Hoy()},
                   {QStringLiteral("IMCUE_CC"), Importe(-venta.total)},
                   {QStringLiteral("CARGO_CC"), Importe(-venta.total)}};
  if (const std::optional<qint64> corte = CorteDelMostrador(carpetaDatos, conCortes))
    fila.append({QStringLiteral("CORTE"), *corte});
  db::Tabla cuentas;
  AbreCuentas(cuentas, carpetaRemisiones, false);
  escritura.Agrega(cuentas, fila);
  return true;
}

SumaCuenta LlevaCuentaCobrar(const QString& carpetaRemisiones, db::Tabla& encabezado, const QString& anterior) {
  const qint64 numero = encabezado.FieldByName(QStringLiteral("CLDOC_F")).AsInteger();
  const QString control = encabezado.FieldByName(QStringLiteral("CONTROL")).AsString();
  // The rows filed under `anterior` are moved to this control before the account is summed.
  LlevaFilasCuenta(carpetaRemisiones, numero, anterior, control);
  db::Tabla cuentas;
  AbreCuentas(cuentas, carpetaRemisiones, true);
  cuentas.SetRange({numero}, {numero});
  cuentas.SetFilter(FiltroControlCuenta(control));
  cuentas.SetFiltered(true);
  const SumaCuenta suma = SumaMovimientosCuenta(cuentas);
  // With no movements, the header is left untouched.
  if (suma.movimientos == 0) return suma;
  const Dinero saldo = SaldoRemision(ImporteDe(encabezado, "IMTOD_F"), suma);
  // The header is cancelled on failure only when this function put it in edit. The first account
  // row is cancelled whenever it is no longer browsing.
  const bool propio = encabezado.State() == db::Dataset::Estado::Navegando;
  cuentas.First();
  try {
    cuentas.Edit();
    if (propio) encabezado.Edit();
    EscribeSaldoRemision(encabezado, &cuentas, saldo, suma);
    db::Campo& estado = encabezado.FieldByName(QStringLiteral("STATU_F"));
    const QString nuevo = EstadoPorSaldo(estado.AsString(), saldo > Dinero());
    // An empty status from EstadoPorSaldo clears STATU_F instead of writing an empty text.
    if (nuevo.isEmpty()) estado.Clear();
    else estado.SetAsString(nuevo);
    cuentas.Post();
    encabezado.Post();
  } catch (...) {
    if (cuentas.State() != db::Dataset::Estado::Navegando) cuentas.Cancel();
    if (propio && encabezado.State() != db::Dataset::Estado::Navegando) encabezado.Cancel();
    throw;
  }
  return suma;
}

int BorraCuentaCobrarDocumento(EscrituraVenta& escritura, const QString& carpetaRemisiones,
                               const QString& carpetaDatos, qint64 numero, const QString& control,
                               std::optional<qint64> corteVenta) {
  db::Tabla cuentas;
  AbreCuentas(cuentas, carpetaRemisiones, true);
  cuentas.SetRange({numero}, {numero});
  // An empty control matches every row of the document.
  if (!control.isEmpty()) {
    cuentas.SetFilter(FiltroControlCuenta(control));
    cuentas.SetFiltered(true);
  }
  // A row is stamped with the last cut made when it is written, so it
  // belongs to the cut made after that one: a row stamped below the last
  // cut made was counted by a closed cut and stays; so does a change's take
  // of a sale a closed cut counted (less that take); the rest goes.
  const db::Campo* corte = cuentas.FindField(QStringLiteral("CORTE"));
  const QString contado = ConceptoContado(numero);
  std::optional<qint64> ultimo;
  QList<qint64> filas;
  // Record numbers are gathered first and deleted in a second pass, so nothing is deleted during
  // the First/Next walk. CorteEnCurso is read once, at the first stamped row.
  for (cuentas.First(); !cuentas.Eof(); cuentas.Next()) {
    if (corte && !corte->IsNull()) {
      if (!ultimo) ultimo = CorteEnCurso(carpetaDatos);
      // Example: with ultimo 8, a row stamped 7 stays. A row stamped 8 goes, unless it is the
      // sale's cash take and corteVenta is 7. Unstamped rows always go.
      if (corte->AsInteger() < *ultimo) continue;
      const bool tomaDeCambio =
          cuentas.FieldByName(QStringLiteral("TIMOV_CC")).AsString().trimmed() == kConceptoPagoEfectivo &&
          cuentas.FieldByName(QStringLiteral("CONCE_CC")).AsString() == contado;
      if (tomaDeCambio && corteVenta && *corteVenta < *ultimo) continue;
    }
    filas << cuentas.RecNo();
  }
  int borradas = 0;
  for (const qint64 r : std::as_const(filas)) {
    // A record that can no longer be reached is skipped and not counted.
    if (!cuentas.VeARegistro(r)) continue;
    escritura.Borra(cuentas);
    ++borradas;
  }
  return borradas;
}

}  // namespace cuentas
