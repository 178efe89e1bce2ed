#pragma once
// A supplier's stored totals as its purchase receipts make them. A receipt
// owes what its payable account adds up to, and every writer of the account
// keeps the receipt's SALDO_O equal to it (purchasing/CuentaPagar.h); the
// supplier's record in PROVEEDO.DBF holds the sums over its receipts of
// COMPRASE.DBF (both in the data folder) that are not cancelled (STDOC_O
// "C"), whatever their currency:
//   CARGO_P  the receipts' totals (IMDOC_O)
//   ABONO_P  what was paid of them (IMDOC_O - SALDO_O)
//   SALDO_P  their balances (SALDO_O)
//
// Every writer of a receipt's balance stores them afterwards: the receipt's
// save, change and cancel, the movements of its account, bulk payments, and
// the supplier credit notes of inventory movements (which is why this unit
// lives here, below purchasing). The supplier's record is put into edit
// (locked) before the receipts are summed, so the last writer's sums take
// in every receipt written before it.
//
//   unidad.Cambia("PRV", proveedores, [&](const db::Dataset&) { return TotalesProveedor(datos, clave).Valores(); });

#include "foundation/ValoresFila.h"
#include "foundation/dinero.h"

#include <QString>

namespace db {
class Tabla;
}

struct TotalesProveedor {
  Dinero cargos;  // CARGO_P
  Dinero abonos;  // ABONO_P
  Dinero saldo;   // SALDO_P

  // The sums over the live receipts of `clave` in the data folder
  // `carpetaDatos`, read through a cursor of their own on tag CLPRV_O.
  // Table errors reach the caller.
  TotalesProveedor(const QString& carpetaDatos, const QString& clave);
  TotalesProveedor() = default;

  // CARGO_P, ABONO_P and SALDO_P as the supplier's record stores them.
  ValoresFila Valores() const;
  bool operator==(const TotalesProveedor&) const = default;
};

// The supplier `clave` in `proveedores` (PROVEEDO.DBF, open): the table
// stands on it, on tag ICLAPRO. False when there is none.
bool VeAProveedor(db::Tabla& proveedores, const QString& clave);
