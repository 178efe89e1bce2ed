#pragma once
// The customer side of a sale: the customer's running balance in
// CLIENTE.DBF (SALDO_C, COMPR_C, FULCO_C), raised when an invoice is saved
// (only then: a remission, credit or not, is followed in its own account,
// and its cancel leaves the balance as its save did), and the rows a sale
// writes into the remission accounts
// (CucobrarRemision.DBF of the remission folder, customers/CuentasCobrar.h):
// the cash payment that settles a counter sale at once, and, when a
// remission is cancelled, the removal of its rows that no cash cut counted
// and the return row, which the cut in course counts.
//
// Every table write of these routines goes through an EscrituraVenta, so
// the save's unit of work can journal each one before it is made (a
// station killed in the middle is rolled forward, nothing applied twice).
// What it receives is whole: the values of a row to append, and for a
// change the values computed from the row as it stands locked (the
// customer's balance is read under the record lock, so two stations
// raising one balance never lose an amount); a value is absolute, never an
// increment, so applying a journaled change again gives the same row.
// EscrituraDirecta makes the writes at once (a cancel, the tests). The
// account carried through a change (LlevaCuentaCobrar) only sets values,
// and is run whole as one step that is run again until done.
//
// The tables handed in (the customers, the header) are expected to wait for
// a row or table another station holds, as the sale screen's shared tables
// do (EsperaBloqueos); the tables these routines open themselves do. A
// failed write stops the routine with the table layer's error (naming the
// table); what it wrote before stays.

#include "customers/CuentasCobrar.h"
#include "foundation/ValoresFila.h"
#include "foundation/dinero.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>
#include <utility>

namespace db {
class Dataset;
class Tabla;
}  // namespace db

class EscrituraVenta {
 public:
  virtual ~EscrituraVenta() = default;
  // Appends to the open table one row holding the values and posts it; the
  // table then stands on it.
  virtual void Agrega(db::Tabla& tabla, const ValoresFila& valores) = 0;
  // Puts the row the table stands on into edit (locked, read afresh from
  // the file; a row already being edited stays so), gives it to `calcula`,
  // writes the values it returns into the row and posts it.
  virtual void Cambia(db::Tabla& tabla, const std::function<ValoresFila(const db::Dataset& fila)>& calcula) = 0;
  // Deletes the row the table stands on.
  virtual void Borra(db::Tabla& tabla) = 0;
};

// The writes made at once; a write that fails is given up (an appended or
// edited row cancelled) before its error reaches the caller.
class EscrituraDirecta final : public EscrituraVenta {
 public:
  void Agrega(db::Tabla& tabla, const ValoresFila& valores) override;
  void Cambia(db::Tabla& tabla, const std::function<ValoresFila(const db::Dataset& fila)>& calcula) override;
  void Borra(db::Tabla& tabla) override;
};

namespace cuentas {

// The counter customer.
inline const QString kClienteMostrador = QStringLiteral("1");

// The payment type texts of a credit sale: "Crédito", "Credito", "CREDITO".
bool PagoACredito(const QString& tipoPago);

// A saved document as these routines need it.
struct VentaCuenta {
  qint64 numero = 0;  // CLDOC_F
  QString control;    // CONTROL of the header, as text
  Dinero total;       // IMTOD_F
  QString cliente;    // the sale's customer key
  QString tipoPago;   // the payment type text
  std::optional<qint64> corte;  // CORTE of the header: the cut it was sold in (none when unstamped)
};

// What an invoice's saves put into its customer's SALDO_C and COMPR_C,
// the amount its cancel, its delete or its change takes out again.
struct SaldoFactura {
  QString cliente;  // CLCLI_F
  Dinero importe;
};

// What an invoice's save adds to its customer's balance: its subtotal with
// the tax of its header's rate, to the cent.
Dinero SubtotalConIva(Dinero subtotal, double tasaIva);

// The one rule every save, cancel, delete and change of an invoice follows,
// on the sale screen and in the legacy window alike, whatever route made
// it: an invoice counts in its customer's balance with its subtotal with
// tax (SubtotalConIva of SUBTO_F, before the document discount, at the rate
// IMIM1_F). Two kinds that earlier versions wrote raised nothing, and count
// for nothing:
//   - one the sale screen's "Factura" copied from a remission with the
//     remission's control: its origin (CLPED_F) is "R<n>" and remission n
//     of Remision.dbf holds its CONTROL and names it (REMIS_F "F<number>");
//     this version gives that invoice a control of its own;
//   - a merged invoice of "Agregar Documento" whose lines carry no mark
//     (facturacion::ConjuntaSinMarcas).
// `campo` answers the header's fields (CLDOC_F, CONTROL, CLPED_F, CLCLI_F,
// SUBTO_F, IMIM1_F; an invalid value for a blank one); its lines are in
// the invoices' folder (facturacion::CarpetaFacturas), or in the dataset's
// own folder. Table errors reach the caller.
SaldoFactura SaldoDeFactura(const std::function<QVariant(const QString& campo)>& campo);
// The same, of the header row the dataset stands on (or edits).
SaldoFactura SaldoDeFactura(const db::Dataset& encabezado);

// The control number `control` for a new invoice whose origin (CLPED_F) is
// `origen`: never the control of the remission "R<n>" names, which marks
// an earlier version's "Factura" that raised nothing (SaldoDeFactura); the
// next one then (after 99999, 0). Table errors reach the caller.
qint64 ControlDeFactura(qint64 control, const QString& origen);

// The customer balance after an invoice is written.
struct SaldoVenta {
  SaldoFactura factura;   // the invoice as this save writes it (SaldoDeFactura)
  QDate fecha;            // the document date
  SaldoFactura anterior;  // a change: the invoice as its earlier saves left it; empty for a new one
};

// An invoice's save in CLIENTE.DBF (`clientes`, open): a change that moved
// the invoice to another customer first takes the earlier amount out of the
// earlier customer (QuitaSaldoCliente); then SALDO_C and COMPR_C of
// `venta.factura.cliente` rise by its amount less what the earlier saves
// put into that customer, and FULCO_C := the document date. True when that
// key is a customer; a key that is no customer changes nothing.
bool ActualizaSaldoCliente(EscrituraVenta& escritura, db::Tabla& clientes, const SaldoVenta& venta);

// A cancelled invoice's amount (what its save added) taken out of the
// customer `cliente`'s SALDO_C and COMPR_C in `clientes` (CLIENTE.DBF,
// open). A key that is no customer changes nothing (false).
bool QuitaSaldoCliente(EscrituraVenta& escritura, db::Tabla& clientes, const QString& cliente, Dinero importe);

// A sale of the counter customer paid on credit, or any with the
// remissions' receivables (configuration line 96): its account settled at
// once by one row "Efectivo Contado <n>" (concept "7", a payment of the
// total) in CucobrarRemision.DBF of `carpetaRemisiones`, and the header
// `encabezado` (standing on the saved document) paid in full (ABONO_F :=
// total, SALDO_F := 0). False, and nothing written, for other sales.
bool AbonaContadoMostrador(EscrituraVenta& escritura, const QString& carpetaRemisiones, db::Tabla& encabezado,
                           const VentaCuenta& venta, bool cxcRemisiones);

// A remission changed and paid at the counter (its amount received covers
// its new total): what the cashier took during the change, the balance its
// account's rows leave over the new total (below 0 when the total fell and
// the change was given back), so the counter settles it as it settles a new
// one. The account is the rows of the header `encabezado` (standing on the
// saved remission) filed under its control, read from the file. 0 (nothing
// to take) when it owes nothing, or when it has no rows and is no sale the
// counter settles (`mostrador`: a counter sale with lines 96 and 99 "S").
Dinero CobroCambioMostrador(const QString& carpetaRemisiones, const db::Tabla& encabezado, bool mostrador);
// The counter's cash row of a sale, what the cashier took: "Efectivo
// Contado <n>" (concept "7", a payment of `importe`, dated today) appended
// to CucobrarRemision.DBF of `carpetaRemisiones` under the sale's control
// and customer, stamped with the cash cut `corte` when given (a change's
// take; a new sale's row carries none, its document counts in its cut).
void AgregaPagoContado(EscrituraVenta& escritura, const QString& carpetaRemisiones, const VentaCuenta& venta,
                       Dinero importe, std::optional<qint64> corte = std::nullopt);

// The cash cut a row the counter writes now is stamped with: the cut in
// course (UltimoCorte of `carpetaDatos`) when `conCortes` (configuration
// line 95); none without it or when Cortes.DBF cannot be read.
std::optional<qint64> CorteDelMostrador(const QString& carpetaDatos, bool conCortes);

// What the counter took at the changes of remission `numero` filed under
// `control`: the sum of its account's counter rows ("Efectivo Contado
// <n>", concept "7") that carry a cash cut. A new sale's own row carries
// none (its document is counted in the cut it was sold in); each change's
// carries the cut that took it. A cut's report counts the remission at its
// total less these, and each of them in its own cut.
Dinero CobrosDeCambios(const QString& carpetaRemisiones, qint64 numero, const QString& control);

// A remission moved to another customer by a change: every row of its
// account (number `numero`, filed under `control`) whose CLCLI_CC is not
// `cliente` is filed under it, its name (NOMBR_CC, when it had one) made
// `nombre`, so the account's payments follow the remission; an empty
// `cliente` moves nothing. Sets values: run again, it gives the same rows.
// Returns the rows moved.
int MudaClienteCuenta(const QString& carpetaRemisiones, qint64 numero, const QString& control,
                      const QString& cliente, const QString& nombre);

// The return row "Devolucion <n>" (concept "12", a charge of minus the
// total) of a cancelled remission paid "Efectivo" or "Tarjeta", stamped
// with the cash cut in course when `conCortes` (configuration line 95; an
// unreadable Cortes.DBF of `carpetaDatos` leaves it blank). False, and
// nothing written, for other payment types.
bool DevolucionCuentaCobrar(EscrituraVenta& escritura, const QString& carpetaRemisiones,
                            const QString& carpetaDatos, const VentaCuenta& venta, bool conCortes);

// A remission changed on the sale screen is written under a new control
// number: the rows of its account filed under the control it had
// (`anterior`) are carried to the header's (`encabezado`, standing on the
// saved remission), so the account window and the cancel find them; the
// rows of other documents with the same number stay. The account's balance
// (the header's new total plus its rows) is then stored as the account
// window stores it: in its first row and in the header, whose paid mark
// follows it. A remission without rows is left as its save wrote it. Sets
// values: run again (a save finished after a kill), it gives the same
// rows. Returns the account summed.
SumaCuenta LlevaCuentaCobrar(const QString& carpetaRemisiones, db::Tabla& encabezado, const QString& anterior);

// Deletes the account rows of the document: those of its number whose
// CONTROL is the document's (every row of the number when the document has
// none), as the account window shows them; the accounts of other documents
// with the same number stay, and so do the rows a closed cash cut counts,
// for a cut's report never changes once the cut is made: a row stamped in
// CORTE below the last cut made (of Cortes.DBF in `carpetaDatos`), and,
// for a sale made before the last cut (`corteVenta`, its header's CORTE,
// below it), what the counter took at its changes (the rows
// CobrosDeCambios reads), which that sale's cut subtracts from its total.
// Returns the rows deleted.
int BorraCuentaCobrarDocumento(EscrituraVenta& escritura, const QString& carpetaRemisiones,
                               const QString& carpetaDatos, qint64 numero, const QString& control,
                               std::optional<qint64> corteVenta);

}  // namespace cuentas
