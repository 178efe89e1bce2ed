#pragma once
// The movement rows of sales that a save could not write (another station
// held the movement table past every retry): the rows of a sale's lines,
// the reversal rows of a sale's cancel, change or delete. The save hands
// them over to the company's folder of unfinished work, as steps of its
// own, in a journal of their kind, "<program>.MovimientosVenta<n>.jnl", one
// for the save, its number fixed by the save's journal and the save. The
// next station of any PC and any window that looks at that work
// (trabajos::TerminaMuertos: at its start and after its saves) writes
// them, each row once with a number of its own drawn under the movement
// table's numbering lock.
//
// Exactly once across a kill: no station writes the rows of such a journal
// while the save that handed them over stands unfinished (its journal
// pending with that save's id), and each row goes in once, named by the
// step that gives it: a run again of the save (its station started again,
// or another finishing it) adds to it only the rows a kill kept out.
//
//   GuardaMovimientosPendientes(u, "MI3G", datos, movimientos.Carpeta(), movimientos.NombreTabla(), {...});

#include "foundation/ValoresFila.h"
#include "pos/MovimientosVenta.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace db {
class Dataset;
class Tabla;
}
class UnidadTrabajo;

namespace movimientos_pendientes::puntos {
// A hand-over's step begun is in the save's journal; the rows' journal is
// not written yet.
inline constexpr char kEntrega[] = "movimientos.entrega";
}  // namespace movimientos_pendientes::puntos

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

// Hands `renglones` (rows of the movement table `tabla` of `carpeta`, the
// same for every step of the save) over to the company whose data folder
// is `carpetaDatos`, as the step `paso` of the save `u`, once; `u`'s
// station (UnidadTrabajo::Quien) is named as the one that gave them up.
// plat::Error when their journal cannot be written: the step stays begun,
// and the save's run again makes it.
void GuardaMovimientosPendientes(UnidadTrabajo& u, const QString& paso, const QString& carpetaDatos,
                                 const QString& carpeta, const QString& tabla,
                                 const QList<MovimientoPendiente>& renglones);

// The facts of a save that name the rows it handed over
// (GuardaMovimientosPendientes), and their descriptions
// (MovimientoPendiente::Descripcion), for what its user is told.
inline const QString kNotaEntregados = QStringLiteral("Entregados:");
QStringList MovimientosEntregados(const UnidadTrabajo& u);

// One sale row of the save `u`, as its step `paso`: written by `escribe`
// (the window's retries; false when they all failed) or, when they failed
// or `entregando` (an earlier row of the save was handed over: the table is
// held elsewhere), handed to the company's unfinished work as the step
// `paso` + "G" (above). A hand-over a former run began is made again, never
// the row. Without `carpetaDatos` there is nowhere to keep it: `sinCarpeta`
// throws (the save stops). Returns whether this run handed the row over
// (for the cashier's message).
bool EscribeOEntregaMovimiento(UnidadTrabajo& u, const QString& paso, bool entregando,
                               const std::function<bool()>& escribe, const QString& carpetaDatos,
                               const db::Tabla& movimientos, const RenglonMovimientoVenta& renglon,
                               const std::function<void()>& sinCarpeta);

// What the cashier is told when a save's movement rows (of the documents
// %1, the error %2) were left for later.
inline const QString kMovimientosPorEscribir = QStringLiteral(
    "No se pudieron escribir los movimientos de inventario de %1 (%2). Se escribirán al guardar la siguiente venta");

// The sale rows `renglones` a save of `ventana` ("la ventana de venta 1")
// handed over, with the error that held them back: logged in the data
// folder's Bitacora.txt; returns the cashier's message
// (kMovimientosPorEscribir).
QString RegistraMovimientosEntregados(const QList<RenglonMovimientoVenta>& renglones, const QString& error,
                                      const QString& ventana);

// Writes the rows such a journal holds (its claim held by the caller), each
// as a step, and ends it; returns them for the log. Nothing, the journal
// left as it is, while the save that handed them over stands unfinished.
// Errors (the movement table still held) reach the
// caller, the rows written kept as done.
// With `sinEsperar`, nothing either, the journal left, while another
// station holds the movement table's numbering now.
QList<MovimientoPendiente> EscribeMovimientosPendientes(UnidadTrabajo& unidad, bool sinEsperar = false);

// At a quiet moment of a window (after a save, at its close): the rows such
// journals of the company whose data folder is `carpetaDatos` hold are
// written where nothing stands in the way now (the journal's claim and the
// movement numbering free at once), each logged as TerminaMuertos logs
// them; the others wait for a later look. Never waits and never throws (an
// error is logged as a warning).
void IntentaMovimientosPendientes(const QString& carpetaDatos);
