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
//                 remissions that name it (its total is theirs), and every
//                 live document's header total is the sum of its live lines.
//  [saldos]       each remission's stored balance is its total less what its
//                 account rows paid, a cancelled remission keeps no payment;
//                 each customer's balance and total sales are those of its
//                 live invoices that raise them (those saved from remissions:
//                 "Rango", the closing invoice, the legacy range, "Agregar
//                 Documento"; not those Generar > "Factura" writes, as the
//                 guide says); the supplier's totals are
//                 those of its live receipts, each receipt's balance its
//                 total.
//  [costo]        each product's average cost is the one its cost entries
//                 that stand give in the order they were made: the starting
//                 average, then each receipt line and movement entry with a
//                 cost averaged over the stock it found less the units of
//                 earlier entries undone since (set to its own cost over a
//                 stock of 0 or less); a change of a receipt is its undo and
//                 a new entry.
//  [numeros]      no two documents of a kind share a number, and a remission
//                 or invoice number never comes back once gone.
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

 private:
  // A cost entry of a product: a receipt's line or a movement document's.
  struct Entrada {
    QString documento;  // "O<n>" or "M<n>"
    double cantidad, costo, hallada;
    int hecha;          // the turn it was made
    int deshecha = -1;  // the turn it was undone
  };

  void AnotaCostos(const Foto& foto, bool intercalado);
  void AnotaFacturas(const Foto& foto, const QList<Paso>& tanda);
  void RevisaClientes(const Foto& foto) const;
  void Hecha(const QString& documento, const QString& clave, double cantidad, double costo, double hallada);
  void Deshecha(const QString& documento);
  double PromedioEsperado(const QString& clave) const;

  Foto antes_;
  int turno_ = 0;
  std::map<QString, QList<Entrada>> costos_;
  // Products whose entries another station's work interleaved: the stock
  // each found is not known.
  QSet<QString> sinCosto_;
  QSet<qint64> remisionesIdas_, facturasIdas_;
  // The work that made each invoice ("?" when two works of one turn made
  // invoices), and the customers whose totals are not known then.
  std::map<qint64, QString> origen_;
  QSet<QString> sinSaldo_;
};

}  // namespace secuencias
