#pragma once
// A small disk for the tests of a full disk: in a child process (Proceso.h),
// a memory filesystem of a given size mounted over a folder, seen by that
// process alone (a mount namespace of its own, and a user namespace when the
// tests do not run as root), then filled but for a given room.

#include <QString>

namespace prueba {

// Mounts a memory filesystem of `kb` kilobytes over the local folder
// `carpeta`, which then looks empty. "" when done, else why it could not
// (the machine does not allow it): the test is then skipped.
QString MontaDiscoPequeno(const QString& carpeta, int kb);
// Writes the file `ruta` (a local path) until its filesystem has only `dejar`
// bytes left. False when it cannot.
bool Rellena(const QString& ruta, qint64 dejar);

}  // namespace prueba
