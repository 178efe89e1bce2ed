#pragma once
// A change of a shared row that a save has begun and not yet ended, told to
// every station that writes the row after it. It is what lets a save that
// was killed between its write and its journal's word that the write was
// done tell, at its finish, whether the write is in the row, even when
// other stations moved the row since.
//
//   const QString aviso = pendientes::NombreAviso(productos);   // journaled
//   pendientes::Anuncia(aviso, productos, {"Remisión 12"}, antes, despues);
//   productos.Post();                          // the row still locked
//   ... the journal says done ...
//   pendientes::Retira(aviso);                 // or Quita
//   ... the save's last write ...
//   pendientes::QuitaRetirados();
//
// The notices of a folder's tables are records of one file beside them,
// "Pendientes/Avisos.pnd", a slot each (platform/db/Ranuras.h): the
// process keeps the file open and the slots it claimed, so a notice costs a
// write, its removal mostly none (the next notice of its slot is written
// over it, Retira), and a look at a row's notices one read, or none: the
// writers of a table's notices and of their verdicts take the table's
// turn in that file (db::ranuras::Turno), so while a process keeps it
// (through a save, unless another station asks) what it read there of
// that table still stands. A
// notice (table, record, what the change found in the row and what it
// writes) is written whole in one call before the row is written (one cut
// short by a kill never counted: the row was not written) and removed once
// the save's journal says the change is done. Every writer of such rows
// calls Resuelve on the row it holds locked before it changes it: a notice
// left there (its writer died, or its write failed) is decided on the spot,
// while the row still holds either what the change found or what it wrote,
// and the verdict "written" or "not written" is put beside it. The change's
// own finish later reads that answer, so another station's change in
// between never makes it guess. A notice's name, which the journal keeps,
// is "<folder>\Pendientes\Avisos.pnd#<slot>#<id>", the folder named as the
// station named its tables (each PC maps it to its own mount).
//
// Earlier copies of the program made a file per notice in that folder
// ("<TABLE>.<record>.<id>.pnd", renamed ".si" or ".no" when decided): a
// journal that names one is finished by the same routines, and Resuelve
// decides the ones it finds there (the folder looked at once per process).
//
// Notices name rows by record number: a table that has notices is not to be
// packed (TieneAvisos).

#include "foundation/ValoresFila.h"

#include <QList>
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

// A new name for a notice of the row `fila` stands on: a slot of the notice
// file beside its table, claimed by this process (the file made when
// missing); nothing is written yet, so a writer can journal the name
// before the notice exists. plat::Error when no slot can be had.
QString NombreAviso(const db::Dataset& fila);
// Who makes a notice: the document its save writes (for the log), and the
// save's journal by its id and the change's try in it (so the journal's
// run that finishes it finds the try even when the journal never held it,
// AvisosDelDiario); neither is written without the journal's id.
struct Origen {
  QString documento;
  QString diario;
  QString intento;
};
// Makes the notice `aviso` of a change of the row `fila` stands on (in edit,
// locked); on a network folder it has reached the server on return.
// plat::Error when it cannot be written: the row must then not be written.
void Anuncia(const QString& aviso, const db::Dataset& fila, const Origen& origen, const ValoresFila& encontrados,
             const ValoresFila& escritos);
// Makes the notices of two changes of rows of two tables at once, as
// Anuncia makes each: in one write when they go into one notice file
// and their slots lie side by side. Each may be there or not after an error
// (each is whole or none).
void AnunciaDos(const QString& aviso1, const db::Dataset& fila1, const Origen& origen1,
                const ValoresFila& encontrados1, const ValoresFila& escritos1, const QString& aviso2,
                const db::Dataset& fila2, const Origen& origen2, const ValoresFila& encontrados2,
                const ValoresFila& escritos2);
// The notice file a notice's name gives, named as in the notice's name.
QString ArchivoDeAviso(const QString& aviso);
// The notices of the notice file `archivo` (ArchivoDeAviso) that the
// journal `diario` made: each by name, with its try and what the change
// found and writes. plat::Error when the file cannot be read.
struct AvisoDeDiario {
  QString nombre;
  QString intento;
  ValoresFila encontrados, escritos;
};
QList<AvisoDeDiario> AvisosDelDiario(const QString& archivo, const QString& diario);
// plat::Error when the notice file cannot be read: what became of the
// change is not known then.
Estado EstadoDe(const QString& aviso);
// Removes the notice whatever it says (nothing when it is gone). Never
// throws: a notice that cannot be removed is logged and left.
void Quita(const QString& aviso);
// Quita for the notice of a change the save's journal holds done. One in a
// slot this process holds stays there, through with, until the slot's
// next notice is written over it in its one write (a write cut short
// leaves neither: the change done needs no notice, the next one was not
// made) or QuitaRetirados clears it. Resuelve in this process passes it
// by; another station's decides it as any other (the row holds what it
// wrote), a verdict that never counts for the notice that replaces it.
// Avisos lists it while it is there.
void Retira(const QString& aviso);
// Clears the notices retired (Retira) that no notice replaced, a write
// each: at the end of a save, before its journal goes, and when a save
// stops. Never throws (logged).
void QuitaRetirados();
// This process lets go of the slot of a notice that stays for its save's
// next run (in this process or another), which removes it.
void Suelta(const QString& aviso);
// Whether a text is the name of a notice (NombreAviso).
bool EsAviso(const QString& texto);
// The notice files this process keeps open are looked at once: one removed
// since (its folder replaced by a copy) is opened anew at its next use. For
// the start of each save.
void Renueva();

// Decides every undecided notice of the row `fila` stands on (to be called
// with the row locked, before it is changed): "written" when the row holds
// every value the change writes, "not written" when it holds every value it
// found; left undecided otherwise (a writer that does not tell moved it).
// On a network folder a verdict has reached the server on return. Never
// throws: a notice that cannot be read or decided is left (and logged).
void Resuelve(const db::Dataset& fila);

// A notice of a folder: its name, the table (its file name in capitals) and
// record it names, and what it says.
struct AvisoVivo {
  QString nombre;
  QString tabla;
  qint64 registro = 0;
  Estado estado = Estado::Pendiente;
};
// The notices beside the tables of `carpeta` (Windows form), decided or
// not, of this copy of the program and of earlier ones. plat::Error when
// they cannot be read.
QList<AvisoVivo> Avisos(const QString& carpeta);
// Whether the table `archivo` of `carpeta` (Windows form) has notices (true
// too when they cannot be read).
bool TieneAvisos(const QString& carpeta, const QString& archivo);

}  // namespace pendientes
