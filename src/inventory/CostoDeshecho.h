#pragma once
// The costs a product goes back to when an entry that set them is undone (a
// purchase receipt cancelled, deleted or replaced by its change, a movement
// document deleted), whatever entries and exits came after it: one rule for
// every window.
//   - The average, where the entry's save averaged it (its product's method,
//     TICOS_I, is the average), by the exact reversal of the moving average over what is on hand:
//     (average × stock − Σ quantity × its cost) ÷ (stock − Σ quantity). It is
//     kept as it is when what remains is zero units or less, or a value below
//     zero. When nothing moved the product since (it holds the stock and the
//     average the entry left), that figure is the average the entry found,
//     which comes back as recorded, free of the rounding of the stored one. On hand 10 at 5, 10 at 9 and a receipt of 10 at 7 (average 7):
//     undoing the receipt leaves 7; 50 at 6, an entry of 50 at 10, then one of
//     100 at 4 (average 6): undoing the first leaves 4.6667.
//   - Under another method (PEPS, UEPS) an entry sets the average to its own
//     cost: the one it found comes back when the product still holds the one
//     it left and no later entry stands, as the last cost does.
//   - The last cost goes back to the one the entry found only when the product
//     still holds the one it left and no later entry set it.
//
//   EntradaDeshecha e;
//   e.cantidad = 10;
//   e.valor = 70;
//   const CostosProducto c = CostoDeshecho({promedio, ultimo}, existencia, true, e);

#include "foundation/dinero.h"

#include <optional>

struct CostosProducto {
  Dinero promedio;  // CPROM_I
  Dinero ultimo;    // ULCOS_I
};

// What the entry brought and what its save recorded of the costs.
struct EntradaDeshecha {
  double cantidad = 0;  // Σ the units that entered at their own cost
  double valor = 0;     // Σ those units × their cost (unrounded: a cost may carry six decimals)
  // The costs it found and left; nullopt where it did not set them (or its
  // save kept no record of them).
  std::optional<Dinero> promedioEncontrado, promedioDejado;
  std::optional<Dinero> ultimoEncontrado, ultimoDejado;
  std::optional<double> existenciaDejada;  // the stock it left
  // A later entry of the product stands that set the average, the last cost.
  bool promedioPosterior = false, ultimoPosterior = false;
};

// The costs of a product holding `actual` and `existencia` units (before the
// entry's units leave it) once `entrada` is undone; `promedia`: its method is
// the average, as the entry's save reads TICOS_I.
CostosProducto CostoDeshecho(const CostosProducto& actual, double existencia, bool promedia,
                             const EntradaDeshecha& entrada);
