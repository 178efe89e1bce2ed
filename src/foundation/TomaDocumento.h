#pragma once
// A station takes a document before an undo, change, delete, invoice or
// payment of it writes anything, in one step under the lock of the
// document's header row: the header read afresh, the claims of the other
// stations' unfinished work looked for (trabajos::Carpeta), the caller's
// checks made on the row as read, and the claim written to the station's
// journal (UnidadTrabajo::Toma, in the file before the step ends). Every
// station of every PC makes the same step under the same lock, so of two
// at the same moment exactly one goes on: the other finds the first one's
// claim, or the row as the first one left it, and is told.
//
//   trabajos::TomaEncabezado(encabezado, &u, datos, clave, [](const db::Dataset& fila) {
//     if (fila.FieldByName("STATU_F").AsString() == "C")
//       throw trabajos::Rechazo("La Factura Ya Fue Cancelada");
//   });
//   ...the first effect...
//
// A work that already holds the document (its journal says so: a run
// again after an error or a kill) goes on without the checks: they were
// made when it took it, and its own writes since may fail them now.
//
// The claim needs the work begun (UnidadTrabajo::Inicia). A change taken
// into capture before its save begins takes the document without a
// journal (`unidad` null), its header row kept locked (Queda::Retenido)
// until the save, which takes it again with its journal under that same
// lock; a payment, which writes no journal, takes it the same way while
// it holds the row.

#include "platform/Error.h"

#include <QString>

#include <functional>

namespace db {
class Dataset;
class Tabla;
}  // namespace db
class UnidadTrabajo;

namespace trabajos {

namespace puntos {
// After the caller's checks, before the header's lock is asked for.
inline constexpr char kAntesDeTomar[] = "documento.antes-de-tomar";
// The claim is in the journal; nothing of the work is written yet.
inline constexpr char kTomado[] = "documento.tomado";
}  // namespace puntos

// A document the step did not take: held by another station's work, or
// its checks failed under its lock. Nothing of the work was written; its
// message says why, in Spanish.
class Rechazo : public plat::Error {
 public:
  explicit Rechazo(const QString& mensaje, plat::Clase clase = plat::Clase::General) : plat::Error(clase, mensaje) {}
};

// The checks that allow the work, made on the header row read under its
// lock; they throw (a Rechazo, or any plat::Error) to refuse it. They may
// note facts of the work in its journal (UnidadTrabajo::Anota): those
// reach the file with the claim, before it.
using Revision = std::function<void(const db::Dataset& fila)>;

// How the header row is left once taken (one being edited when the step
// began stays as it was, whatever is asked; taken by a former run of the
// work, it is left as found but for Retenido).
enum class Queda {
  Suelto,    // not being edited, its lock let go
  Editando,  // being edited, locked until the caller posts or cancels it
  Retenido,  // being edited and kept locked past its post or cancel (Tabla::RetieneRegistro)
};

// Takes the document `clave` (trabajos::ClaveDocumento) whose header row
// `encabezado` stands on, for the work of `unidad`, in the company of
// `carpetaDatos`. The row is locked (waited for within the table layer's
// bound; a row already being edited through `encabezado` is taken as
// held) and read afresh; then a claim of another work on the document (a
// live station's, or a dead one's not finished yet) refuses it, naming
// that station (MensajeTrabajoAjeno), else `revisa` runs, else the claim
// is written, and the row is left as `queda` says. A Rechazo when the
// row stays locked by another station past the wait. Errors of the tables
// or of the journal reach the caller; on any error the row is let go as
// found.
void TomaEncabezado(db::Tabla& encabezado, UnidadTrabajo* unidad, const QString& carpetaDatos, const QString& clave,
                    const Revision& revisa, Queda queda = Queda::Suelto);

// The same step for a document whose lock the caller holds itself (the
// rows of a movement document, each locked): the claims of other works
// looked for, `revisa` run, the claim written.
void TomaBajoBloqueo(UnidadTrabajo* unidad, const QString& carpetaDatos, const QString& clave,
                     const std::function<void()>& revisa);

// Whether `unidad` already holds the document `clave`.
bool Tomado(const UnidadTrabajo& unidad, const QString& clave);

}  // namespace trabajos
