#include "platform/db/Temporales.h"

#include "platform/Error.h"
#include "platform/db/Bloqueo.h"
#include "platform/fs/Red.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

namespace db {
namespace {

const QString kMarca = QStringLiteral(".tmp-");
constexpr int kAzar = 6;  // the characters after the mark

// Whether `nombre` is a temporary copy's name (of the file `de`, when given).
bool EsTemporal(const QString& nombre, const QString& de) {
  const qsizetype marca = nombre.size() - kAzar - kMarca.size();
  if (marca < 1 || QStringView(nombre).mid(marca, kMarca.size()) != kMarca) return false;
  return de.isEmpty() || QStringView(nombre).left(marca) == de;
}

// Whether the descriptor is the file the path names now. Asked of the
// server on a network folder: its client may still lead the name to a file
// another station has just removed, so the open file must also still have
// a name (its links counted by the server).
bool EsElMismo(int fd, const QByteArray& ruta) {
  struct stat abierto {};
  struct statx nombrado {};
  return fs::Enlaces(fd) > 0 && ::fstat(fd, &abierto) == 0 &&
         ::statx(AT_FDCWD, ruta.constData(), AT_STATX_FORCE_SYNC, STATX_INO, &nombrado) == 0 &&
         major(abierto.st_dev) == nombrado.stx_dev_major && minor(abierto.st_dev) == nombrado.stx_dev_minor &&
         abierto.st_ino == nombrado.stx_ino;
}

// Slots a file's copies take at most at once (writers of one file at the
// same moment, and copies dead writers left).
constexpr int kRanuras = 100;

enum class Huerfana { Ninguna, Viva, Quitada };

// The copy at `ruta`, removed when its writer is gone: Ninguna when there
// is none, Viva when it could not be taken (its writer holds it) or removed.
Huerfana QuitaSiHuerfana(const QByteArray& ruta) {
  const int fd = ::open(ruta.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Huerfana::Ninguna : Huerfana::Viva;
  // Removed while held, and only while the name still leads to it: its
  // writer can no longer take it, nor has it renamed it meanwhile.
  bool quitada = false;
  try {
    quitada = IntentaBloqueo(fd, kBloqueoTemporal, TipoBloqueo::Exclusivo) && EsElMismo(fd, ruta) &&
              ::unlink(ruta.constData()) == 0;
  } catch (const plat::Error&) {
    // A lock that cannot be asked about: the copy is left as a live one's.
  }
  ::close(fd);
  return quitada ? Huerfana::Quitada : Huerfana::Viva;
}

}  // namespace

int CreaTemporal(const QString& destino, const QString& tabla, QByteArray& ruta) {
  const QByteArray base = QFile::encodeName(destino + kMarca);
  const auto ranura = [&](int i) { return base + QByteArray::number(i).rightJustified(kAzar, '0'); };
  const auto error = [&](int e) { return plat::ErrorDeSistema(QStringLiteral("No se pudo crear la tabla ") + tabla, e); };
  // Each slot is taken, found held by a live writer (the next one is
  // tried), or freed of a dead writer's copy (tried again): a slot is
  // tried again at most as often as copies are removed from it.
  int intentos = 0;
  for (int i = 0; i < kRanuras;) {
    ruta = ranura(i);
    const int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno != EEXIST) throw error(errno);
      if (QuitaSiHuerfana(ruta) != Huerfana::Quitada || ++intentos > kRanuras) ++i;
      continue;
    }
    // A remover that found the copy before its lock was taken has it, or
    // has removed it: the next slot is tried.
    bool propia = false;
    try {
      propia = IntentaBloqueo(fd, kBloqueoTemporal, TipoBloqueo::Exclusivo) && EsElMismo(fd, ruta);
    } catch (...) {
      ::close(fd);
      ::unlink(ruta.constData());
      throw;
    }
    if (propia) {
      // Copies dead writers left in the slots after this one, up to the
      // first free slot.
      for (int j = i + 1; j < kRanuras && QuitaSiHuerfana(ranura(j)) != Huerfana::Ninguna; ++j) {
      }
      return fd;
    }
    ::close(fd);
    ++i;
  }
  throw error(EBUSY);
}

void SueltaTemporal(int fd) { QuitaBloqueo(fd, kBloqueoTemporal); }

int QuitaTemporalesHuerfanos(const QString& carpeta, const QString& de) {
  int quitadas = 0;
  const QStringList nombres = QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& nombre : nombres) {
    if (EsTemporal(nombre, de) && QuitaSiHuerfana(QFile::encodeName(QDir(carpeta).filePath(nombre))) == Huerfana::Quitada)
      ++quitadas;
  }
  return quitadas;
}

}  // namespace db
