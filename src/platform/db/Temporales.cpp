#include "platform/db/Temporales.h"

#include "platform/Error.h"
#include "platform/db/Bloqueo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace db {
namespace {

const QString kMarca = QStringLiteral(".tmp-");
constexpr int kAzar = 6;  // the characters mkostemp fills in

// Whether `nombre` is a temporary copy's name (of the file `de`, when given).
bool EsTemporal(const QString& nombre, const QString& de) {
  const qsizetype marca = nombre.size() - kAzar - kMarca.size();
  if (marca < 1 || QStringView(nombre).mid(marca, kMarca.size()) != kMarca) return false;
  return de.isEmpty() || QStringView(nombre).left(marca) == de;
}

// Whether the descriptor is the file the path names now.
bool EsElMismo(int fd, const QByteArray& ruta) {
  struct stat abierto {}, nombrado {};
  return ::fstat(fd, &abierto) == 0 && ::stat(ruta.constData(), &nombrado) == 0 && abierto.st_dev == nombrado.st_dev &&
         abierto.st_ino == nombrado.st_ino;
}

}  // namespace

int CreaTemporal(const QString& destino, const QString& tabla, QByteArray& ruta) {
  const QFileInfo info(destino);
  QuitaTemporalesHuerfanos(info.absolutePath(), info.fileName());
  for (;;) {
    ruta = QFile::encodeName(destino + kMarca) + QByteArray(kAzar, 'X');
    const int fd = ::mkostemp(ruta.data(), O_CLOEXEC);
    if (fd < 0) throw plat::ErrorDeSistema(QStringLiteral("No se pudo crear la tabla ") + tabla, errno);
    // A remover that found the copy before its lock was taken has it, or
    // has removed it: another one is made.
    bool propia = false;
    try {
      propia = IntentaBloqueo(fd, kBloqueoTemporal, TipoBloqueo::Exclusivo) && EsElMismo(fd, ruta);
    } catch (...) {
      ::close(fd);
      ::unlink(ruta.constData());
      throw;
    }
    if (propia) return fd;
    ::close(fd);
  }
}

void SueltaTemporal(int fd) { QuitaBloqueo(fd, kBloqueoTemporal); }

int QuitaTemporalesHuerfanos(const QString& carpeta, const QString& de) {
  int quitadas = 0;
  const QStringList nombres = QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& nombre : nombres) {
    if (!EsTemporal(nombre, de)) continue;
    const QByteArray ruta = QFile::encodeName(QDir(carpeta).filePath(nombre));
    const int fd = ::open(ruta.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // Removed while held, and only while the name still leads to it: its
    // writer can no longer take it, nor has it renamed it meanwhile.
    try {
      if (IntentaBloqueo(fd, kBloqueoTemporal, TipoBloqueo::Exclusivo) && EsElMismo(fd, ruta) &&
          ::unlink(ruta.constData()) == 0)
        ++quitadas;
    } catch (const plat::Error&) {
    }
    ::close(fd);
  }
  return quitadas;
}

}  // namespace db
