#pragma once
// The customer-side writes of a sale (CuentasVenta.h) made as steps of the
// save's unit of work (UnidadTrabajo.h), so a save run again from its
// journal, after an error or when a killed station starts again, makes each
// of them once.
//
//   EscrituraGuardado escritura(unidad, "CxCSaldo");
//   cuentas::ActualizaSaldoCliente(escritura, clientes, venta);
//
// Each write is a step named by the writer's prefix and its place among the
// writer's writes (a deletion by the record it deletes), so the caller runs
// the same writes in the same order every time:
//   Agrega  the values are journaled before the row is appended; run again,
//           the row a killed run appended is found by the record its
//           journal reserved (UnidadTrabajo::Agrega), and the journaled
//           values are appended only when there is none (a date of today
//           stays the day the save began);
//   Cambia  a change of a shared row (UnidadTrabajo::Cambia): the values
//           are computed from the row as it stands locked, and what the row
//           held and the values are journaled before they are written. Run
//           again after a kill, the step counts once whatever another
//           station did to the row meanwhile: done when its write is there,
//           computed again from the row as it now stands when it is not;
//           a row moved by a writer that did not tell is left and logged.
//   Borra   a deleted record is never asked for again.

#include "pos/CuentasVenta.h"

#include <functional>

class UnidadTrabajo;

class EscrituraGuardado final : public EscrituraVenta {
 public:
  EscrituraGuardado(UnidadTrabajo& unidad, const QString& prefijo);

  void Agrega(db::Tabla& tabla, const ValoresFila& valores) override;
  void Cambia(db::Tabla& tabla, const std::function<ValoresFila(const db::Dataset& fila)>& calcula) override;
  void Borra(db::Tabla& tabla) override;

 private:
  QString Paso();

  UnidadTrabajo& unidad_;
  QString prefijo_;
  int escrituras_ = 0;
};

// An invoice taken out of its customer's balance as the steps `paso` (the
// decision) and paso + "Saldo" (the write) of the unit of work: `decide`
// (SaldoDeFactura of the invoice while it stands; nothing for one already
// out) is asked once and its answer journaled, so a run after a kill takes
// out what the first run decided, once, whatever became of the invoice
// meanwhile (QuitaSaldoCliente).
void QuitaSaldoGuardado(UnidadTrabajo& unidad, const QString& paso, db::Tabla& clientes,
                        const std::function<cuentas::SaldoFactura()>& decide);

// What a remission's cancel does to its account, on the sale screen and in
// the legacy window alike, as the steps "CxCBorra" and "CxCDevolucion" of
// the unit of work: the rows of its account go, its payments with them,
// except those a closed cash cut counted (BorraCuentaCobrarDocumento),
// then one paid "Efectivo" or "Tarjeta" gets its return row of its whole
// total (DevolucionCuentaCobrar, stamped with the cut in course when
// `conCortes`): what the cancel gives back counts in the cut in course. A
// write that fails stops the unit; its next run makes the rest, once.
void CancelaCuentaRemision(UnidadTrabajo& unidad, const QString& carpetaRemisiones, const QString& carpetaDatos,
                           const cuentas::VentaCuenta& venta, bool conCortes);
// The first of those steps alone ("CxCBorra": the rows of its account go,
// its payments with them, but those a closed cut counted), what a
// remission's delete does to its account: it gives no cash back on record.
void BorraCuentaRemision(UnidadTrabajo& unidad, const QString& carpetaRemisiones, const QString& carpetaDatos,
                         const cuentas::VentaCuenta& venta);
