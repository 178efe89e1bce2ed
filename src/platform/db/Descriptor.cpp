#include "platform/db/Descriptor.h"

#include "platform/Error.h"
#include "platform/db/Bloqueo.h"
#include "platform/fs/Red.h"

#include <cerrno>
#include <unistd.h>

namespace db {

void Descriptor::Cambia(int fd) {
  Cierra();
  fd_ = fd;
  red_ = fd >= 0 && fs::EnRed(fd);
  if (red_) fs::SinLecturaAdelantada(fd);
}

void Descriptor::Cierra() {
  CierraConBloqueos(fd_, red_);
  fd_ = -1;
}

int Descriptor::Entrega() const { return red_ ? fs::EntregaEscrito(fd_) : 0; }

qint64 LeeEn(const Descriptor& d, char* destino, qint64 n, qint64 pos, const QString& tabla) {
  const int fd = d.fd();
  if (d.red()) fs::OlvidaPaginas(fd, pos, n);
  qint64 hecho = 0;
  bool preguntado = false;
  while (hecho < n) {
    const ssize_t r = ::pread(fd, destino + hecho, static_cast<size_t>(n - hecho), static_cast<off_t>(pos + hecho));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw plat::ErrorDeSistema(QStringLiteral("No se pudo leer la tabla ") + tabla, errno);
    }
    if (r == 0) {
      // A network folder's client ends a read at the file's size as it
      // last learnt it, which another station's append may have passed
      // since: the size is asked of the server (which the client then
      // keeps), and the read goes on when the file is longer.
      if (d.red() && !preguntado) {
        preguntado = true;
        if (fs::TamanoEnServidor(fd) > pos + hecho) continue;
      }
      break;
    }
    hecho += r;
  }
  return hecho;
}

void EscribeEn(int fd, const char* origen, qint64 n, qint64 pos, const QString& tabla) {
  qint64 hecho = 0;
  while (hecho < n) {
    const ssize_t r = ::pwrite(fd, origen + hecho, static_cast<size_t>(n - hecho), static_cast<off_t>(pos + hecho));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw plat::ErrorDeSistema(QStringLiteral("No se pudo escribir la tabla ") + tabla, errno);
    }
    hecho += r;
  }
}

qint64 Tamano(const Descriptor& d, const QString& tabla) {
  const qint64 fin = d.red() ? fs::TamanoEnServidor(d.fd()) : ::lseek(d.fd(), 0, SEEK_END);
  if (fin < 0) throw plat::ErrorDeSistema(QStringLiteral("No se pudo leer la tabla ") + tabla, errno);
  return fin;
}

}  // namespace db
