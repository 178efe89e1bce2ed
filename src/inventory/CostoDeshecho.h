#pragma once
// The costs a product goes back to when an entry that set them is undone (a
// purchase receipt cancelled, deleted or replaced by its change, a movement
// document deleted), whatever entries and exits came after it: one rule for
// every window.
//   - The average, where the entry's save recorded what it did (averaged
//     over the stock before it, set to its own cost over a stock of 0 or
//     less, or set to its own cost under another method) in the product's
//     one cost history (HistorialCostos.h), and so did every later entry
//     of any kind that stands there, and the product still holds
//     the average the last of them left: the average the product would
//     hold had the entry never been, each later entry done again as its
//     save did it over the stock it found less the units the entry brought
//     (RepiteSinEntrada). It lies between the costs of the entries that
//     stand and the average before the entry. On hand -5 at 5, entries of
//     10 at 7 (set to 7) and 10 at 9 (8.3333): undoing the first leaves 9.
//     An entry saved before that history is read from the records of
//     then (HistorialCostos.h: CostosAnteriores) the same way.
//   - Otherwise (an entry whose save recorded nothing of it, or an average
//     another writer set since: its undo says so in Bitacora.txt), where the entry's save averaged it (its product's method,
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
//   - An entry that found the average blank (the product had none) and is
//     undone to an average of 0 leaves it blank again, whichever window
//     undoes it; so does one that stands over that blank once the entries
//     before it are undone (its history row rewritten to have found it).
//
//   EntradaDeshecha e;
//   e.cantidad = 10;
//   e.valor = 70;
//   const CostosProducto c = CostoDeshecho({promedio, ultimo}, existencia, true, e);

#include "foundation/dinero.h"
#include "platform/db/Dataset.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

struct CostosProducto {
  Dinero promedio;  // CPROM_I
  Dinero ultimo;    // ULCOS_I
  bool promedioEnBlanco = false;  // CPROM_I blank (promedio is then 0)

  // What an undo writes into CPROM_I of a product that held `antes`:
  // nullopt when the average stays as it is and `siempre` is false, a null
  // QVariant for a blank average, else the average's text.
  std::optional<QVariant> PromedioAEscribir(const CostosProducto& antes, bool siempre) const;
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
  bool promedioEnBlanco = false;           // the average it found was blank
  // A later entry of the product stands that set the average, the last cost.
  bool promedioPosterior = false, ultimoPosterior = false;
  // From RepiteSinEntrada: the average without the entry, taken when the
  // product still holds `promedioFinal`; `promedioSinEnBlanco`: that
  // average is a blank.
  std::optional<Dinero> promedioSin, promedioFinal;
  bool promedioSinEnBlanco = false;
};

// What an entry's save did to the average: averaged it over the stock it
// found (above 0), set it to its own cost over a stock of 0 or less, or set
// it to its own cost under another method (PEPS, UEPS).
inline constexpr char kModoPromedio = 'P', kModoReinicio = 'R', kModoCosto = 'C';
char ModoEntrada(bool promedia, double existenciaAnterior);
// The mode a record keeps as its one letter; 0 for none.
char ModoDeTexto(const QString& texto);

// One entry as its record keeps it, in the order the entries were saved.
struct EntradaRegistrada {
  std::optional<double> existenciaAnterior;  // the stock it found
  double cantidad = 0;                       // its units at their own cost
  double valor = 0;                          // their value
  char modo = 0;                             // ModoEntrada; 0 unknown
  std::optional<Dinero> promedioAnterior, promedio;  // the average it found and left
  bool promedioAnteriorEnBlanco = false;             // it found none (promedioAnterior is then 0)

  // It carries what its save did.
  bool Completa() const;
};

// One row of a product's history, from the undone entry's first row on:
// one of the entry's own (`propia`) or a later entry's that stands.
struct FilaHistoria {
  bool propia = false;
  EntradaRegistrada entrada;
};
// The average had the entry never been: the average its first row found,
// then each later row done again as its mode says over the stock it found
// less the units of the entry's rows before it. The later rows come back as
// they stand without it (the stock and average each found, the mode and
// the average each left). nullopt when a row lacks its facts or found
// another average than the row before it left (something unrecorded set
// it between).
struct Repeticion {
  Dinero promedio;  // the average without the entry
  Dinero final;     // the average the last row left as recorded
  bool enBlanco = false;  // without the entry there is none: blank
};
std::optional<Repeticion> RepiteSinEntrada(QList<FilaHistoria>& filas);

// The costs a product's row holds: CPROM_I (a blank average kept apart)
// and ULCOS_I, as an undo starts from them.
CostosProducto CostosDeProducto(const db::Dataset& producto);

// The costs of a product holding `actual` and `existencia` units (before the
// entry's units leave it) once `entrada` is undone; `promedia`: its method is
// the average, as the entry's save reads TICOS_I.
CostosProducto CostoDeshecho(const CostosProducto& actual, double existencia, bool promedia,
                             const EntradaDeshecha& entrada);
