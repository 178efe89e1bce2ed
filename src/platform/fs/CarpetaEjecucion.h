#pragma once
// The per-user folder for runtime files ($XDG_RUNTIME_DIR) that Qt's
// standard paths and the desktop's helpers (xdg-open) expect. A graphical
// login provides it; a program started from a console, a service or a
// container without a session has none, and Qt then warns on every start.
// Called at the top of main(), before the application object.

#include <QString>

namespace fs {

// When $XDG_RUNTIME_DIR is unset or empty: the folder
// <temporary folder>/vorlan-ejecucion-<uid> is made (mode 0700), or put
// right when this user already owns it with other permissions, and the
// variable names it. A path another user holds, or one that is no folder
// (a link, a file), is left alone and a new folder of a unique name is made
// instead. A variable already set is kept as it is. Returns the folder the
// variable names afterwards; "" when none could be made (the variable then
// stays unset).
QString AseguraCarpetaEjecucion();

}  // namespace fs
