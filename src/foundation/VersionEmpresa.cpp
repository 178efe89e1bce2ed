#include "foundation/VersionEmpresa.h"

#include "platform/Error.h"
#include "platform/db/Bloqueo.h"
#include "platform/fs/Rutas.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct Tenida {
  QString carpeta;
  int fd = -1;
};

Tenida& Actual() {
  static Tenida t;
  return t;
}

}  // namespace

void TomaVersionEmpresa(const QString& carpetaDatos) {
  Tenida& actual = Actual();
  // Taken anew at every entry: the folder's file may have been made anew
  // since (a company restored from a backup).
  const QString local = fs::Local(carpetaDatos);
  const QString ruta = fs::Local(fs::Une(carpetaDatos, QStringLiteral("Estaciones.ver")));
  const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) throw plat::ErrorDeSistema(QStringLiteral("No se pudo abrir ") + ruta, errno);
  try {
    db::TomaVersion(fd, QStringLiteral("la carpeta de datos %1").arg(carpetaDatos));
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (actual.fd >= 0) ::close(actual.fd);
  actual = {local, fd};
}
