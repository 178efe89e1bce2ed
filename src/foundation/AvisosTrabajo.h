#pragma once
// What the user is told of a work (a save, a change, a cancel, a delete)
// that did not end as it began: stopped half done after its first write,
// or finished later by the station's next start or save, or by another
// station. Every window that saves or undoes words it alike.
//
//   MuestraMensaje(trabajos::TextoDetenido(trabajos::Obra::Guardado, trabajos::ConArticulo("Remisión", "12"),
//                                          error, QStringLiteral("pulse F10 para terminar")));
//   // "No se terminó de guardar la Remisión 12: <error>. Lo hecho se conserva: pulse F10 para terminar"
//
// A work another station finished is told to the station that began it:
// the finisher leaves the notice beside the work's journal (DejaAviso),
// holding the journal's claim, and that station, which holds the claim
// while it lives, reads and clears the notices at its next start or save
// (TomaAvisos): each is told once.

#include <QString>
#include <QStringList>

namespace trabajos {

// The kind of work, for its words.
enum class Obra { Guardado, Cambio, Cancelacion, Eliminacion };

// A document named with its article: "la Remisión 12", "el Pedido 3",
// "el movimiento 4" (no number: the kind alone).
QString ConArticulo(const QString& tipo, const QString& numero);

// A work stopped after its first write: what was written stays, and how it
// is finished (`comoTerminar`, "pulse F10 para terminar").
QString TextoDetenido(Obra obra, const QString& documento, const QString& error, const QString& comoTerminar);
// A work of the station finished by a later run (its next start or save,
// or another station): "La Remisión 12 se terminó de guardar al reiniciar".
QString TextoTerminado(Obra obra, const QString& documento);

// Leaves `texto` for the station that began the work of the journal
// `diario` (its path: another station's work, finished here). A notice
// that cannot be written is logged as a warning: the event log has the
// finish.
void DejaAviso(const QString& diario, const QString& texto);
// The notices left beside the journal `diario` (this station's own),
// removed as they are read.
QStringList TomaAvisos(const QString& diario);

}  // namespace trabajos
