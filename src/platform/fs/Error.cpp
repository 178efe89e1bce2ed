/*
 * Turns an errno code into a plat::Error whose class tells a missing path or a busy resource from
 * other I/O failures, with the code's description after the caller's context.
 */
#include "platform/Error.h"

#include <cerrno>
#include <cstring>

namespace plat {

namespace {

// What the user can act on, in Spanish whatever the system's language.
QString Descripcion(int codigo) {
  switch (codigo) {
    case ENOSPC: return QStringLiteral("no queda espacio en el disco");
    case EDQUOT: return QStringLiteral("se acabó el espacio en disco permitido a este usuario");
    default: return QString::fromLocal8Bit(std::strerror(codigo));
  }
}

}  // namespace

Error ErrorDeSistema(const QString& contexto, int codigo) {
  const QString texto = Descripcion(codigo);
  // Io is the fallback: ENOSPC, for example, is neither missing nor busy, so it stays Io.
  Clase clase = Clase::Io;
  if (codigo == ENOENT || codigo == ENOTDIR) clase = Clase::NoExiste;
  else if (codigo == EAGAIN || codigo == EACCES || codigo == EBUSY) clase = Clase::EnUso;
  return Error(clase, contexto + QStringLiteral(": ") + texto);
}

}  // namespace plat
