#pragma once
// The movement rows of sales that a window could not write (another station
// held the movement table past every retry) and can keep no longer: the
// rows a sale screen's saves gave up when the screen closes, the reversal
// rows of a sale's cancel, change or delete. They are kept in the company's
// folder of unfinished work as a journal of their own kind,
// "<program>.MovimientosVenta<n>.jnl", which the next station of any PC and
// any window that looks at that work (trabajos::TerminaMuertos: at its
// start and after its saves) finishes, each row written once with a number
// of its own drawn under the movement table's numbering lock.
//
//   GuardaMovimientosPendientes(datos, movimientos.Carpeta(), movimientos.NombreTabla(), {...}, quien);

#include "foundation/ValoresFila.h"
#include "pos/MovimientosVenta.h"

#include <QList>
#include <QString>

#include <optional>

namespace db {
class Dataset;
}
class UnidadTrabajo;

// A movement row kept until a station writes it, but for its number
// (CLDOC_MI), which that station draws.
struct MovimientoPendiente {
  std::optional<RenglonMovimientoVenta> venta;  // a sale's row: the sale's data and its line's
  ValoresFila fila;                             // or the row whole, field by field (a reversal)

  static MovimientoPendiente DeVenta(const RenglonMovimientoVenta& renglon);
  // The row the dataset stands on, but for its number, with `cambios` on top.
  static MovimientoPendiente DeFila(const db::Dataset& movimiento, const ValoresFila& cambios);
  // For people: the document, the key and the quantity ("R12-4001 P1 2").
  QString Descripcion() const;
  // Fills the row being appended, numbered `numero`.
  void Llena(db::Dataset& movimiento, qint64 numero) const;
};

// Keeps `renglones` (rows of the movement table `tabla` of `carpeta`) for
// the company whose data folder is `carpetaDatos`, `quien` (trabajos::Quien)
// naming the window that gave them up. Rows a former call of this program
// folder kept and no station has written yet stay with them. plat::Error
// when the journal cannot be written: nothing is kept then.
void GuardaMovimientosPendientes(const QString& carpetaDatos, const QString& carpeta, const QString& tabla,
                                 const QList<MovimientoPendiente>& renglones, const QString& quien);

// The same as the step `paso` of the save `u`, once: the step begun reaches
// `u`'s journal before the rows are kept, and a run again after a kill
// that finds it begun and not done takes them as kept.
void GuardaMovimientosPendientes(UnidadTrabajo& u, const QString& paso, const QString& carpetaDatos,
                                 const QString& carpeta, const QString& tabla,
                                 const QList<MovimientoPendiente>& renglones);

// What the cashier is told when a save's movement rows (of the documents
// %1, the error %2) were left for later.
inline const QString kMovimientosPorEscribir = QStringLiteral(
    "No se pudieron escribir los movimientos de inventario de %1 (%2). Se escribirán al guardar la siguiente venta");

// Writes the rows such a journal holds (its claim held by the caller), each
// as a step, and ends it; returns them for the log. Errors (the movement
// table still held) reach the caller, the rows written kept as done.
QList<MovimientoPendiente> EscribeMovimientosPendientes(UnidadTrabajo& unidad);
