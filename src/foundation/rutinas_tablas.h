#pragma once
// What the windows do over and over with their tables: open one without
// letting a failure stop the window, make one re-read its records, pack one,
// release its record locks, number a new key.

#include <QString>

#include <initializer_list>

namespace db {
class Dataset;
class Tabla;
}  // namespace db
namespace ui {
class RejillaDatos;
}

// Opens the dataset. An open refused because another station holds the
// table (exclusive use, a lock it keeps while it writes) is tried again
// until the table layer's bound has passed. A failure then (or any other:
// missing file or index) is written to the open-error log as
//   "Error Apertura <table> <time> <date>"
// and swallowed: nothing is shown and the dataset stays closed. Callers that
// need to know test Active(), and never work on a table that is not.
void AbreTabla(db::Dataset& tabla);

// Before a work's first write (a save, a cancel, a change, a delete): each
// of `tablas` not open is opened again as AbreTabla opens it, with the
// table layer's wait, and the write lock of each is taken and let go
// (Tabla::PruebaEscritura), so a table another station keeps whole (opened
// before it took it or not) is found before anything is written. One still
// closed or kept refuses the work: plat::Error naming the table and what
// the work did not do (`sinHacer`, "; no se guardó el documento"), and
// saying to try again; of class EnUso when another station holds it. Null
// entries are left out. Without `pruebaEscritura` the tables are only
// opened: a sale's movement table, whose rows are handed over while another
// station keeps it (pos/MovimientosPendientes).
void AbreTablasTrabajo(std::initializer_list<db::Tabla*> tablas, const QString& sinHacer,
                       bool pruebaEscritura = true);

// Makes the table re-read its records: the current record is edited and
// posted unchanged, the table refreshed, closed and opened again. It then
// stands on its first record; callers find the record they want by key.
// Errors (a record locked elsewhere) reach the caller.
void RefrescaTabla(db::Tabla& tabla);

// Opens <carpeta>\<archivo> exclusively, removes its deleted records and
// rebuilds its index tags. Errors (missing file, table open elsewhere)
// reach the caller as plat::Error.
void EmpacaTabla(const QString& carpeta, const QString& archivo);
// Opens it the same way and leaves it with no records (and no blocks), its
// rows gone in one write. Errors reach the caller as plat::Error.
void VaciaTabla(const QString& carpeta, const QString& archivo);

// Whether a reindex may pack the table (remove its deleted rows): never the
// sale documents' header tables, whose numbers are their rows' record
// numbers (a remission's is its record number plus the folio offset), so a
// pack would give the next document a number already used; nor a table
// with a save's change of one of its rows pending (CambiosPendientes.h:
// notices name rows by record number).
bool SePuedeEmpacar(const QString& carpeta, const QString& archivo);

// The catalogues' searches by the text typed: stands on the first row, in
// the order of the table's tag, whose value of the tag's field begins with
// `texto` without regard to case, and answers true. The key nearest to the
// text as typed, in capitals, in lower case and with only its first letter
// in capitals is tried; when none begins with it and `recorre` is set, the
// rows are read in the tag's order. False, the table standing where it
// stood, when no row begins with it. A text the tag cannot take (a letter
// for a number key) gives the table layer's error.
bool BuscaPorPrincipio(db::Tabla& tabla, const QString& texto, bool recorre = true);
// What a search says when BuscaPorPrincipio found nothing: "No se encontró
// ningún <que> que empiece con "<texto>"".
QString NoSeEncontro(const QString& que, const QString& texto);

// Releases every record lock the table holds. Errors reach the caller.
void LiberaBloqueos(db::Tabla& tabla);

// The key a new row takes in a catalogue with consecutive keys: the largest
// value of field `campo` that reads as a whole number (blanks around it
// allowed), plus one, in digits. In character order "99" sorts after "100",
// so every row is read. "" when no value is a whole number. Reads the
// table's file through a handle of its own; the caller's cursor does not
// move. Errors opening the file reach the caller.
QString SiguienteClaveNumerica(const db::Tabla& tabla, const QString& campo);

// Before a window with a data grid closes: the cell being typed is taken
// into its field, a row being edited is posted and a new row nobody typed
// into is dropped, so no typed row is lost and no row stays locked while
// the window is hidden. False when that fails (a value the field refuses, a
// post refused): the error is shown and the row stays as typed; the window
// should stay open.
bool GuardaFilaRejilla(ui::RejillaDatos& rejilla);
