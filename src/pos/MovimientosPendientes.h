#pragma once
// The movement rows of sales that a window could not write before it
// closed (another station held the movement table past every retry): kept
// in the company's folder of unfinished work as a journal of their own kind,
// "<program>.MovimientosVenta<n>.jnl", which the next station of any PC and
// any window that looks at that work (trabajos::TerminaMuertos: at its start
// and after its saves) finishes, each row written once with a number of its
// own drawn under the movement table's numbering lock.
//
//   GuardaMovimientosPendientes(datos, movimientos.Carpeta(), movimientos.NombreTabla(), renglones, quien);

#include "pos/MovimientosVenta.h"

#include <QList>
#include <QString>

class UnidadTrabajo;

// Keeps `renglones` (rows of the movement table `tabla` of `carpeta`) for
// the company whose data folder is `carpetaDatos`, `quien` (trabajos::Quien)
// naming the window that gave them up. Rows a former close of this program
// folder kept and no station has written yet stay with them. plat::Error
// when the journal cannot be written: nothing is kept then.
void GuardaMovimientosPendientes(const QString& carpetaDatos, const QString& carpeta, const QString& tabla,
                                 const QList<RenglonMovimientoVenta>& renglones, const QString& quien);

// Writes the rows such a journal holds (its claim held by the caller), each
// as a step, and ends it; returns them for the log. Errors (the movement
// table still held) reach the caller, the rows written kept as done.
QList<RenglonMovimientoVenta> EscribeMovimientosPendientes(UnidadTrabajo& unidad);
