#pragma once
// Temporary copies of table files. A file written whole (a table made,
// copied, packed or emptied) goes first to a temporary file beside it,
// named after it with ".tmp-" and six characters ("Remision1.dbf.tmp-a8Xk2Q"),
// which is then renamed over it. While its writer lives the copy holds a
// lock of its own (kBloqueoTemporal), so a copy whose lock is free was left
// by a station that died before the rename, and nobody will ever rename it:
// the next writer of the same file removes those of that file, and a
// program starting removes those of its folder (QuitaTemporalesHuerfanos).
// A copy is taken by its writer and by a remover in a way that never lets
// both have it: the writer holds it once its lock is taken and the name
// still leads to it.

#include <QByteArray>
#include <QString>

namespace db {

// Creates and holds the temporary copy of the file at `destino` (a local
// path), after removing the copies of that file whose writers are gone.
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
