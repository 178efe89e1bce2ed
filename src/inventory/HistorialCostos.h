#pragma once
// One cost history per product: every entry line that sets or averages a
// product's average cost (a purchase receipt's line, a movement document's
// purchase or initial inventory line with a cost) leaves one row in
// HistorialCostos.dbf of the inventory folder, beside the products, in the
// order the product's row took the entries; the undo of an entry (a
// receipt cancelled, deleted or replaced by its change, a movement document
// deleted) reads that one history to leave the average the product would
// hold had the entry never been, every later entry of any kind done again
// as its save did it (CostoDeshecho.h).
//
// Why one table beside the products: the order of a product's entries is
// the order in which its row took them, and only a table appended while
// that row is held keeps it. Two tables would need a common order key
// (record numbers of two files cannot be compared, and clocks of several
// PCs disagree), and companies whose data folders share one inventory
// folder average the same products.
//
// A row: TIPO_HC the kind of entry ("C" receipt, "M" movement document),
// CLDOC_HC its number, CONTR_HC a receipt version's CONTROL, CLPRO_HC the
// product (tag CLPRO_HC); EXIAN_HC the stock it found, CANTI_HC and
// VALOR_HC its units at their own cost and their exact value, MODO_HC what
// it did (CostoDeshecho.h: ModoEntrada), PROAN_HC and PROME_HC the average
// it found and left (PROAN_HC blank where the product had none; earlier
// versions wrote 0 there, which an undo takes as it reads); ESTAD_HC blank while it stands, "D" once undone, "X"
// for a row that does not count (its entry went in after another's).
//
// The save of an entry line, within its unit of work and while its product
// row is held (so nothing else moves the product meanwhile):
//   AsientoCosto a(u, "S3", historial.get(), {kOrigenRecepcion, 12, control}, "P1", 10, 70, true);
//   a.Reserva(productos);                 // the row appended, before the change
//   a.Confirma(u.Cambia("S3", productos, ...));
// Reserva appends the row with what the product holds (stock and average
// found), so its place is taken before the change is written; Confirma
// writes the average the change left. A change that found another stock or
// average than the row (a station killed between the two, whose finish
// came after another entry) marks the row "X" and appends the entry anew,
// after that other entry, as it was really done.

#include "foundation/UnidadTrabajo.h"
#include "inventory/CostoDeshecho.h"

#include <QChar>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace db {
class Dataset;
class Tabla;
}  // namespace db

inline const QString kTablaHistorialCostos = QStringLiteral("HistorialCostos.dbf");
inline const QString kTagHistorialCostos = QStringLiteral("CLPRO_HC");

inline constexpr char kOrigenRecepcion = 'C', kOrigenMovimiento = 'M';

// The entry a row belongs to.
struct OrigenCosto {
  char tipo = 0;          // kOrigenRecepcion, kOrigenMovimiento
  qint64 documento = 0;   // CLDOC_O, CLDOC_MI
  qint64 control = 0;     // a receipt: the CONTROL of its version
  // "la compra 12", "el movimiento 4".
  QString Texto() const;
};

// The history of the inventory folder `carpeta`, open on its tag; nullptr
// when the folder lacks it (made by the program's start): the entries are
// then saved without it and undone by the rule for older records.
std::unique_ptr<db::Tabla> AbreHistorialCostos(const QString& carpeta);

// One entry line's row, around its product change (above). Steps of the
// unit: `paso` + "H" (the row), "HC" (its average left, or its mark "X"),
// "HN" (the row appended anew). Without a history table nothing is done.
class AsientoCosto {
 public:
  // `cantidad` units at their own cost worth `valor`; `promedia`: the
  // product's method averages (else the entry sets its own cost).
  AsientoCosto(UnidadTrabajo& unidad, const QString& paso, db::Tabla* historial, const OrigenCosto& origen,
               const QString& clave, double cantidad, double valor, bool promedia);
  // Before the change: the row, with what the product row `producto` holds.
  void Reserva(const db::Dataset& producto);
  // After it: what the change `cambio` found and wrote (its EXIST_I and
  // CPROM_I); a change that wrote no average leaves the row marked "X".
  void Confirma(const UnidadTrabajo::Cambio& cambio);
  // The steps' names, for an undo of the save (UnidadTrabajo::QuitaAgregada).
  QString PasoReserva() const { return paso_ + QStringLiteral("H"); }
  QString PasoNueva() const { return paso_ + QStringLiteral("HN"); }

 private:
  // The row being appended: the entry, the stock and average it found, the
  // average it left (none yet while reserved).
  // The average found nullopt: blank.
  void Llena(db::Dataset& fila, double existencia, const std::optional<Dinero>& promedioAnterior,
             const std::optional<Dinero>& promedio) const;

  UnidadTrabajo& u_;
  QString paso_;
  db::Tabla* historial_;
  OrigenCosto origen_;
  QString clave_;
  double cantidad_, valor_;
  bool promedia_;
  qint64 registro_ = 0;
};

// What versions before the cost history recorded of each entry, read for
// the undo of an entry the history lacks: CostosCompra.dbf of the data
// folder (a receipt line: CLDOC_CC, CLPRO_CC, EXIAN_CC the stock it found,
// CANTI_CC and VALOR_CC, MODO_CC, PROAN_CC and PROME_CC; ESTAD_CC "D" once
// given back) and EfectosMovimiento.dbf of the inventory folder (a movement
// document's line, the same facts in _EM fields; its rows go with the
// document). Rows saved since the history, and rows of versions before
// those facts, hold no MODO and tell nothing. The two records were kept
// apart, so their rows are put in one order by what each found: the next
// entry is the one that found the average the one before it left.
class CostosAnteriores {
 public:
  // The records of the folders that keep them with their facts.
  CostosAnteriores(const QString& carpetaDatos, const QString& carpetaInventario);
  ~CostosAnteriores();
  CostosAnteriores(const CostosAnteriores&) = delete;
  CostosAnteriores& operator=(const CostosAnteriores&) = delete;

  // The record of entries of the kind `tipo` (kOrigenRecepcion,
  // kOrigenMovimiento); null when it is missing or keeps no facts.
  db::Tabla* Tabla(char tipo) const;

 private:
  std::unique_ptr<db::Tabla> compras_, movimientos_;
};

// A product's history without one entry, read before the undo's first write
// and journaled with it (AJson, DeJson).
struct HistoriaSinEntrada {
  QString clave;
  // The entry has rows that stand, in the history or in the records of an
  // earlier version (CostosAnteriores): its save was recorded.
  bool registrada = false;
  // The average without it and the one the last row left (nullopt when a
  // row lacks its facts or the rows do not follow one another).
  std::optional<Repeticion> repeticion;
  QList<qint64> propias;  // its rows, in order
  // The later rows that stand, as they stand without it.
  struct Posterior {
    qint64 registro = 0;
    EntradaRegistrada entrada;
    char tabla = 0;  // 0: the history; else the kind of the earlier record it is a row of
  };
  QList<Posterior> posteriores;

  QJsonValue AJson() const;
  static HistoriaSinEntrada DeJson(const QJsonValue& valor);
};

// Reads the history of product `clave` without the entry `origen`
// (`historial` null: none). An entry the history lacks, saved by an earlier
// version, is read from `anteriores`: its rows there, then the later
// entries of both records that stand, in the order their facts tell, then
// every row of the history.
HistoriaSinEntrada LeeHistoriaSinEntrada(db::Tabla* historial, const OrigenCosto& origen, const QString& clave,
                                         const CostosAnteriores* anteriores = nullptr);

// The history once the undo's product change `cambio` is written, as steps
// `paso` + "D" (its rows of the history marked "D"; its rows of an earlier
// record are its caller's), "P" (the later rows, of the history and of
// `anteriores`, rewritten as they stand without it, when the change took
// the average without it) and "B" (a line in the data folder's
// Bitacora.txt when its undo could not replay the later entries, or its
// save recorded nothing of what it did: the average is then what the
// reversal over the stock left, and the later rows keep what their saves
// recorded).
void AsientaDeshecha(UnidadTrabajo& unidad, const QString& paso, db::Tabla* historial, const OrigenCosto& origen,
                     const HistoriaSinEntrada& historia, const UnidadTrabajo::Cambio& cambio,
                     const CostosAnteriores* anteriores = nullptr);
