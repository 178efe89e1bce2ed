#include "platform/fs/CarpetaEjecucion.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

namespace {

constexpr mode_t kSoloUsuario = S_IRWXU;

// The folder at `ruta` serves when it is a folder (not a link to one) that
// this user owns; its permissions are then made 0700.
bool CarpetaPropia(const QByteArray& ruta) {
  struct stat datos {};
  if (lstat(ruta.constData(), &datos) != 0) return false;
  if (!S_ISDIR(datos.st_mode) || datos.st_uid != geteuid()) return false;
  if ((datos.st_mode & 07777) == kSoloUsuario) return true;
  return chmod(ruta.constData(), kSoloUsuario) == 0;
}

QByteArray CreaCarpeta(const QByteArray& base) {
  const QByteArray fija = base + "/vorlan-ejecucion-" + QByteArray::number(static_cast<qulonglong>(geteuid()));
  if (mkdir(fija.constData(), kSoloUsuario) == 0 || errno == EEXIST) {
    if (CarpetaPropia(fija)) return fija;
  }
  // The usual name is taken by someone else: a unique one, made 0700.
  QByteArray plantilla = fija + "-XXXXXX";
  if (mkdtemp(plantilla.data())) return plantilla;
  return {};
}

}  // namespace

QString AseguraCarpetaEjecucion() {
  const QByteArray actual = qgetenv("XDG_RUNTIME_DIR");
  if (!actual.isEmpty()) return QString::fromLocal8Bit(actual);
  const QByteArray carpeta = CreaCarpeta(QFile::encodeName(QDir::tempPath()));
  if (carpeta.isEmpty()) return {};
  qputenv("XDG_RUNTIME_DIR", carpeta);
  return QString::fromLocal8Bit(carpeta);
}

}  // namespace fs
