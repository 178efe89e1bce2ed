#pragma once
// Temporary copies of table files. A file written whole (a table made,
// copied, packed or emptied) goes first to a temporary file beside it,
// named after it with ".tmp-" and six characters, which is then renamed
// over it. The six characters are a slot number ("Remision1.dbf.tmp-000000"
// for the first writer of the file, "...-000001" for a second one writing
// it at the same time), so a writer finds the copies of its file by their
// names, without listing the folder (builds before this one drew six
// random characters: those go at the program's start). While its writer
// lives the copy holds a lock of its own (kBloqueoTemporal), so a copy
// whose lock is free was left by a station that died before the rename,
// and nobody will ever rename it: the next writer of the same file removes
// those of that file up to the first free slot, and a program starting
// removes those of its folder (QuitaTemporalesHuerfanos).
// A copy is taken by its writer and by a remover in a way that never lets
// both have it: the writer holds it once its lock is taken and the name
// still leads to it.

#include <QByteArray>
#include <QString>

namespace db {

// Creates and holds the temporary copy of the file at `destino` (a local
// path) in the first slot no live writer holds, removing the copies of
// that file whose writers are gone on the way and past it.
// Returns its descriptor (read-write) and puts its path in `ruta`.
// plat::Error naming `tabla` when it cannot be made.
int CreaTemporal(const QString& destino, const QString& tabla, QByteArray& ruta);
// After the copy was renamed over its file: its writer's lock goes (the
// descriptor stays open).
void SueltaTemporal(int fd);

// Removes the temporary copies in the folder `carpeta` (a local path) whose
// writers are gone: all of them, or those of the file named `de` only.
// Returns how many went. Copies that cannot be opened or removed are left.
int QuitaTemporalesHuerfanos(const QString& carpeta, const QString& de = {});

}  // namespace db
