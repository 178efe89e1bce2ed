#pragma once
// A change of a shared row that a save has begun and not yet ended, told to
// every station that writes the row after it. It is what lets a save that
// was killed between its write and its journal's word that the write was
// done tell, at its finish, whether the write is in the row, even when
// other stations moved the row since.
//
//   const QString aviso = pendientes::Anuncia(productos, "Remisión 12", antes, despues);
//   productos.Post();                          // the row still locked
//   ... the journal says done ...
//   pendientes::Quita(aviso);
//
// A notice is a small file in the folder "Pendientes" beside the table
// (one per begun change: table, record, what the change found in the row
// and what it writes), written in one call before the row is written (one
// that does not read whole was cut short by a kill and never counted) and
// removed once the save's journal says the change is done. Every writer of
// such rows calls Resuelve on the row it holds locked before it changes it:
// a notice left there (its writer died, or its write failed) is decided on
// the spot, while the row still holds either what the change found or what
// it wrote: the file is renamed to say "written" or "not written". The
// change's own finish later reads that answer, so another station's
// change in between never makes it guess.
//
// Notices name rows by record number: a table that has notices pending is
// not to be packed (TieneAvisos).

#include "foundation/ValoresFila.h"

#include <QString>

namespace db {
class Dataset;
}

namespace pendientes {

namespace puntos {
// A notice is half written (a kill while it is written).
inline constexpr char kAvisoAMedias[] = "pendientes.aviso-a-medias";
}  // namespace puntos

// What became of a change, as its notice says.
enum class Estado {
  Ninguno,    // no notice, or one cut short: it was never made whole, so the row was not written
  Pendiente,  // nobody decided it yet
  Escrito,    // a writer found the row holding what the change writes
  NoEscrito,  // a writer found the row holding what the change found
};

// A new name for a notice of the row `fila` stands on (the local path the
// other routines take); nothing is made yet, so a writer can journal the
// name before the notice exists.
QString NombreAviso(const db::Dataset& fila);
// Makes the notice `aviso` of a change of the row `fila` stands on (in edit,
// locked). plat::Error (Io) when it cannot be written: the row must then
// not be written.
void Anuncia(const QString& aviso, const db::Dataset& fila, const QString& documento,
             const ValoresFila& encontrados, const ValoresFila& escritos);
Estado EstadoDe(const QString& aviso);
// Removes the notice whatever it says (nothing when it is gone).
void Quita(const QString& aviso);
// Whether a text is the name of a notice (NombreAviso).
bool EsAviso(const QString& texto);

// Decides every undecided notice of the row `fila` stands on (to be called
// with the row locked, before it is changed): "written" when the row holds
// every value the change writes, "not written" when it holds every value it
// found; left undecided otherwise (a writer that does not tell moved it).
// Never throws: a notice that cannot be read or renamed is left.
void Resuelve(const db::Dataset& fila);

// Whether the table `archivo` of `carpeta` (Windows form) has notices.
bool TieneAvisos(const QString& carpeta, const QString& archivo);

}  // namespace pendientes
