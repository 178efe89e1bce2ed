#pragma once
// Changing one row that other stations change too: the row is put into edit
// (the table layer locks it and reads it afresh from the file), changed and
// posted, or left as it was.

#include "foundation/UnidadTrabajo.h"

#include <QString>

#include <functional>
#include <optional>

namespace db {
class Dataset;
class Tabla;
}  // namespace db

// A row another station holds is tried again as the table layer waits for
// a busy file: db::kEsperaMaximaMs while the table stands still, and on
// while it keeps changing (the holder writing its work row after row), up to
// db::kEsperaConTrabajoMs in all. That is "the bounded wait" below.
//
// Takes the table's current row and keeps it locked (Tabla::RetieneRegistro)
// until the writer lets it go, trying again for the bounded wait while
// another station holds it; then plat::Error (Bloqueado) whose message is
// `ocupado`. A writer takes every row it will change this way,
// in key order, before it changes any.
void RetieneFila(db::Tabla& tabla, const QString& ocupado);
// Edits the dataset's current row, runs `cambio` on the edit buffer and
// posts. A row held by another station is tried again for the bounded
// wait; then plat::Error (Bloqueado) whose
// message is `ocupado`. Any error cancels the edit and reaches the caller.
void CambiaFila(db::Dataset& tabla, const QString& ocupado, const std::function<void()>& cambio);
// The same when the change depends on the row as read under the lock:
// `cambio` returns false to leave it as it was (the edit is cancelled,
// nothing written). True when the row was posted.
bool CambiaFilaSi(db::Dataset& tabla, const QString& ocupado, const std::function<bool()>& cambio);
// The step `paso` of a save's unit of work changing the table's current row
// (UnidadTrabajo::Cambia), the row taken first within the same bounded
// wait (`ocupado` past it) and given back when the step writes nothing. A
// step done before takes nothing.
UnidadTrabajo::Cambio CambiaFilaEnUnidad(UnidadTrabajo& unidad, const QString& paso, db::Tabla& tabla,
                                         const QString& ocupado,
                                         const std::function<ValoresFila(const db::Dataset&)>& calcula);
// The steps `paso1` and `paso2` changing the current rows of two tables
// together (UnidadTrabajo::CambiaJuntos: one journal write for both), the
// first row taken within the same bounded wait (`ocupado` past it), the
// second only when no other station holds it. nullopt, nothing held or
// written, when they cannot go together: the caller makes them in turn.
std::optional<UnidadTrabajo::Pareja> CambiaFilasEnUnidad(
    UnidadTrabajo& unidad, const QString& paso1, db::Tabla& tabla1, const QString& ocupado,
    const std::function<ValoresFila(const db::Dataset&)>& calcula1, const QString& paso2, db::Tabla& tabla2,
    const std::function<ValoresFila(const db::Dataset&)>& calcula2);
