#pragma once
// "Pago Masivo" of the payables query: every listed receipt paid what it
// owes, at once, as one unit of work of the program folder (UnidadTrabajo.h,
// journal PagoMasivo.jnl of the company's folder of unfinished work, held by
// one run at a time), so a station killed at any write leaves the rest to
// the next start, or to a station of any PC that looks at the company's
// unfinished work, which pays each receipt once. A receipt that another
// station's unfinished work holds is finished first, or stops the run while
// that station lives.
//
//   PlanPagoMasivo plan = ...;                       // fixed before any write
//   const QList<PagoAplicado> pagos = AplicaPagoMasivo(programa, plan, aviso);
//
// Each receipt in turn is held (its row locked: the document's lock, which
// its cancel, its change and every other payment take too), and what it
// owes is read under the hold (its account's balance, CuentaPagar.h, else
// its SALDO_O): a receipt cancelled, gone, or owing nothing by then is
// passed by. Otherwise one CUEPAGAR.DBF row of concept 7 "Efectivo" for
// that amount is appended (recognised after a kill by the record its
// journal reserved) and the receipt and its charge row store the account's
// balance (the receipt paid in full when it has no charge row). Last, the
// supplier's record stores the totals of its receipts
// (AsientaSaldoProveedor).

#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "foundation/dinero.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

struct PlanPagoMasivo {
  QString carpetaCompras, tablaCompras;  // the receipts' header table
  QString carpetaCuentas, tablaCuentas;  // CUEPAGAR.DBF
  QString proveedor, nombre;             // CLPRO_CP and NOMBR_CP of the payments
  QList<std::pair<QString, qint64>> recepciones;  // number and record, in the order paid

  UnidadTrabajo::Datos Datos() const;
  static PlanPagoMasivo De(const UnidadTrabajo::Datos& datos);
};

// The journal of a program folder's runs (trabajos::Archivo names it in
// the company's folder).
inline const QString kDiarioPagoMasivo = QStringLiteral("PagoMasivo.jnl");

// A receipt paid and the amount of its payment row.
struct PagoAplicado {
  QString numero;
  Dinero importe;
};

// Runs the plan as the unit of work of `programa`'s journal, once a run a
// former station left is finished; `aviso` is told each receipt paid, once
// its payment is written and the receipt let go (a receipt passed by is
// never told). Returns the receipts paid. Errors reach the caller: a run
// that wrote stays in the journal for the next start.
QList<PagoAplicado> AplicaPagoMasivo(const QString& programa, const PlanPagoMasivo& plan,
                                     const std::function<void(const PagoAplicado& pago)>& aviso);

// Finishes the run a former station left unfinished (killed at any write),
// paying what it had not yet paid: true when none was pending or it ended;
// false when another copy of the program holds the journal. Errors reach
// the caller, the run still pending.
bool TerminaPagoMasivoPendiente(const QString& programa);

// Before a window shows or pays payables (the payables query, a receipt's
// account): the run this program folder's former station left in the
// program folder, then the unfinished work every dead station of any PC
// left in the company (a "Pago Masivo" among it), finished, so the
// receipts, their accounts and the supplier's totals show what that work
// leaves. With `documento` (a receipt's trabajos::ClaveDocumento) the
// result tells the work held on it, as trabajos::TerminaMuertos does.
// Errors of a finish go to `aviso`; that work stays for a later look.
trabajos::Desenlace TerminaTrabajosCuentasPagar(const QString& documento,
                                                const std::function<void(const QString&)>& aviso);
