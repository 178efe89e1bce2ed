/*
 * Holds one numbered place by keeping an exclusive lock on one byte of a shared lock file, its
 * descriptor open for the object's life, and names each place's file.
 */
#include "foundation/PuestoPrograma.h"

#include "platform/Error.h"
#include "platform/db/Bloqueo.h"
#include "platform/fs/Rutas.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

PuestoPrograma::~PuestoPrograma() {
  if (fd_ >= 0) ::close(fd_);
}

int PuestoPrograma::Reclama(const QString& programa, const QString& archivo, int maximo) {
  // Once a place is held, later calls return it without touching the file.
  if (numero_ > 0) return numero_;
  if (fd_ < 0) {
    const QString ruta = fs::Local(fs::Une(programa, archivo));
    fd_ = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) throw plat::ErrorDeSistema(QStringLiteral("No se pudo abrir ") + ruta, errno);
  }
  // Tried in order, so with places 1 and 2 held elsewhere, 3 is taken.
  for (int n = 1; n <= maximo; ++n) {
    if (db::IntentaBloqueo(fd_, n, db::TipoBloqueo::Exclusivo)) {
      numero_ = n;
      return n;
    }
  }
  return 0;
}

QString ArchivoDePuesto(const QString& archivo, int n) {
  if (n <= 1) return archivo;
  const qsizetype punto = archivo.lastIndexOf(u'.');
  // Without a dot the number goes at the end: "Lista" with 3 gives "Lista3".
  return punto < 0 ? archivo + QString::number(n) : archivo.left(punto) + QString::number(n) + archivo.mid(punto);
}
