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
// it found and left; ESTAD_HC blank while it stands, "D" once undone, "X"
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
  void Llena(db::Dataset& fila, double existencia, Dinero promedioAnterior, const std::optional<Dinero>& promedio) const;

  UnidadTrabajo& u_;
  QString paso_;
  db::Tabla* historial_;
  OrigenCosto origen_;
  QString clave_;
  double cantidad_, valor_;
  bool promedia_;
  qint64 registro_ = 0;
};

// A product's history without one entry, read before the undo's first write
// and journaled with it (AJson, DeJson).
struct HistoriaSinEntrada {
  QString clave;
  // The entry has rows that stand: its save was recorded.
  bool registrada = false;
  // The average without it and the one the last row left (nullopt when a
  // row lacks its facts or the rows do not follow one another).
  std::optional<Repeticion> repeticion;
  QList<qint64> propias;  // its rows, in order
  // The later rows that stand, as they stand without it.
  struct Posterior {
    qint64 registro = 0;
    EntradaRegistrada entrada;
  };
  QList<Posterior> posteriores;

  QJsonValue AJson() const;
  static HistoriaSinEntrada DeJson(const QJsonValue& valor);
};

// Reads the history of product `clave` without the entry `origen`
// (`historial` null: none, nothing recorded).
HistoriaSinEntrada LeeHistoriaSinEntrada(db::Tabla* historial, const OrigenCosto& origen, const QString& clave);

// The history once the undo's product change `cambio` is written, as steps
// `paso` + "D" (its rows marked "D"), "P" (the later rows rewritten as they
// stand without it, when the change took the average without it) and "B"
// (a line in the data folder's Bitacora.txt when the entry was recorded and
// its undo could not replay the later entries: the later rows then keep
// what their saves recorded).
void AsientaDeshecha(UnidadTrabajo& unidad, const QString& paso, db::Tabla* historial, const OrigenCosto& origen,
                     const HistoriaSinEntrada& historia, const UnidadTrabajo::Cambio& cambio);
