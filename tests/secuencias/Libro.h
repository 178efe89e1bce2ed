#pragma once
// The invariants a sequence keeps, checked after every step from what the
// tables hold, computed apart from the program's routines:
//
//  [existencias]  each product's stock, its totals row of Kardex.dbf and the
//                 program's recount equal its history: the initial stock,
//                 the movement documents, the live receipts' lines, less the
//                 live remissions' lines (a kit's components with it); its
//                 sold accumulator VANCA_I and the sale rows of MOVINVEN.DBF
//                 net of their reversals count each unit the live
//                 remissions sold once.
//  [facturas]     each remission is billed (REMIS_F "F<n>", CLPED_F <n>) by
//                 at most one live invoice when live, by none when
//                 cancelled; each live invoice bills exactly the live
//                 remissions that name it: its lines, product by product,
//                 are theirs, and so its total; every live document's header
//                 total is the sum of its live lines.
//  [partidas]     no line of a remission or invoice belongs to no header
//                 (a number no header holds, another control than its
//                 header's).
//  [saldos]       each remission's stored balance is its total less what its
//                 account rows paid, the first row's SALDO_CC with it; every
//                 account row of a remission is of its control, and a
//                 cancelled remission keeps no payment but those a closed
//                 cut counted (which stay too when it is deleted, as its
//                 cancel's return row does); each customer's
//                 balance and total sales are those of its live invoices
//                 (each made of remissions: Generar > "Factura", "Rango",
//                 the closing invoice, "Agregar Documento", and the legacy
//                 window's invoice of one remission, range and closing
//                 invoice);
//                 the supplier's totals are those of its live receipts, each
//                 receipt's paid amount what its payment rows paid and its
//                 balance the rest; each return to the supplier (concept
//                 20) has the one credit note of its value against the
//                 receipt it names, linked to it, and a deleted one none.
//  [costo]        each product's average cost and last cost are those its
//                 cost entries that stand give in the order they were made:
//                 the starting average, then each receipt line and movement
//                 entry with a cost averaged over the stock it found less the
//                 units of earlier entries undone since (set to its own cost
//                 over a stock of 0 or less, or by a product costed by
//                 "PEPS"), rounded to four decimals as
//                 stored; the last cost set by each receipt line and given
//                 back, when its receipt is undone, to the one it found if
//                 no later receipt set it. A change of a receipt is its undo
//                 and a new entry. In a turn where a held step let another
//                 work run, the order of the two is not known: the stored
//                 costs are those of one of the orders, which the book keeps.
//  [numeros]      no two documents of a kind share a number, nor two cash
//                 vouchers of a kind and day, and a remission or invoice
//                 number never comes back once gone.
//  [pedido]       each step did what it asked for or nothing: a new document
//                 holds the lines typed (its customer, its costs, its
//                 concept, each product's price), a copy the lines and
//                 customer of its remission, a change leaves the quantities
//                 typed (lines added and deleted with it), a change given up
//                 leaves nothing, a payment books the amount paid once, a
//                 cash voucher its kind and amount once, an invoice bills the
//                 remissions it meant, a split payment ("MultiPago") the
//                 amounts typed and the balance, its rows adding up to the
//                 remission's total, a physical count moves each product
//                 from the stock it found (the one before the turn, or
//                 with what another work of the turn, held or killed at any
//                 moment, moved of that product) to the count; and no
//                 document changed that no step of the turn named.
//  [ocupada]      a work whose table another station held whole wrote
//                 nothing.
//  [transferencia] an import of the store's transfer file brings the lines
//                 the file held as it read them (as one document of the
//                 concept of another store's remission) and takes them out
//                 of the file, or brings nothing and leaves the file; no
//                 other step touches it: no line is imported twice.
//  [faltantes]    Existe.dbf notes nothing until a station was killed.
//  [cortes]       the account rows stamped with a closed cut (one the
//                 next cut closed) never change, whatever is cancelled,
//                 changed or deleted after; a cut adds one row of its own
//                 number.
//  [diarios]      no journal of unfinished work is left while every station
//                 waits for its next step (a dead station's work finished by
//                 the station that opened a window of its kind), nor once
//                 every station has ended.
// A failure is an ADD_FAILURE whose text starts with its invariant.

#include "secuencias/Foto.h"
#include "secuencias/Pasos.h"

#include <QSet>

#include <map>

namespace secuencias {

class Libro {
 public:
  explicit Libro(const Foto& inicial);

  // Before a turn: the company it starts from.
  void Antes(const Foto& foto) { antes_ = foto; }
  // After a turn (one step, or a held step and the one run meanwhile).
  void Despues(const Foto& foto, const QList<Paso>& tanda, bool intercalado);
  static void RevisaFinal(const Foto& foto);
  static void RevisaDiarios(const Foto& foto);

  // A cost entry of a product: a receipt's line or a movement document's.
  struct Entrada {
    QString documento;  // "O<n>" or "M<n>"
    double cantidad = 0, costo = 0, hallada = 0;
    bool recepcion = false;              // a receipt's: it sets the last cost
    // It set the last cost (a changed receipt leaves it to a later receipt
    // that set it), from ultimoHallado to ultimoDejado.
    bool fija = false;
    double ultimoHallado = 0, ultimoDejado = 0;
    // Another receipt was undone after it was made: the last cost it found
    // no longer stands.
    bool sobrepasada = false;
    int hecha = 0;      // the order it was made in
    int deshecha = -1;  // the order it was undone in
  };
  // What a product's costs are: its entries and the last cost.
  struct Costos {
    QList<Entrada> entradas;
    double ultimo = 0;
  };

 private:
  void RevisaCostos(const Foto& foto, bool intercalado);
  void RevisaClientes(const Foto& foto, const QList<Paso>& tanda);

  Foto antes_;
  int evento_ = 0;
  std::map<QString, Costos> costos_;
  QSet<qint64> remisionesIdas_, facturasIdas_;
  // The returns saved without their credit note while their receipt was
  // held.
  QSet<qint64> devolucionesSinNota_;
  // The work that made each invoice.
  std::map<qint64, QString> origen_;
  bool murio_ = false;
};

}  // namespace secuencias
