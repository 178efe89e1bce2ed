/*
 * Gives a test process a small disk of its own and fills it. MontaDiscoPequeno runs first, in the
 * process that will use the folder: it moves that process into private namespaces and mounts a
 * size-limited tmpfs over the folder. Rellena then writes a filler file into the mounted folder
 * until only the requested room is left.
 */
#include "support/DiscoPequeno.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace prueba {
namespace {

// Writes `texto` to a file of /proc in one write.
bool EscribeProc(const char* ruta, const QByteArray& texto) {
  const int fd = ::open(ruta, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool hecho = ::write(fd, texto.constData(), static_cast<size_t>(texto.size())) == texto.size();
  ::close(fd);
  return hecho;
}

}  // namespace

QString MontaDiscoPequeno(const QString& carpeta, int kb) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  // Without root, a new user namespace is also created, because a mount namespace needs privileges
  // there. The effective ids are read before this call because inside the new namespace they stay
  // unmapped until the maps are written.
  if (::unshare(CLONE_NEWNS | (uid != 0 ? CLONE_NEWUSER : 0)) != 0)
    return QStringLiteral("unshare: ") + QString::fromLocal8Bit(std::strerror(errno));
  // An unprivileged process must deny setgroups before it may write gid_map. Each map sends id 0
  // inside to the caller's single id outside, so the process acts as root in its namespace.
  if (uid != 0 && !(EscribeProc("/proc/self/setgroups", "deny") &&
                    EscribeProc("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") &&
                    EscribeProc("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1")))
    return QStringLiteral("no se pudo ser root en el espacio de usuarios propio");
  // Making every mount under / private keeps the tmpfs from propagating back to the parent's
  // namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return QStringLiteral("mount /: ") + QString::fromLocal8Bit(std::strerror(errno));
  // For example, a kb of 64 gives "size=64k".
  const QByteArray opciones = "size=" + QByteArray::number(kb) + "k";
  if (::mount("vorlan-prueba", QFile::encodeName(carpeta).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
              opciones.constData()) != 0)
    return QStringLiteral("mount tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
  return {};
}

bool Rellena(const QString& ruta, qint64 dejar) {
  struct statvfs s {};
  if (::statvfs(QFile::encodeName(QFileInfo(ruta).path()).constData(), &s) != 0) return false;
  // f_bavail counts the blocks free to unprivileged users, in units of f_frsize.
  const qint64 libres = static_cast<qint64>(s.f_bavail) * static_cast<qint64>(s.f_frsize);
  QFile f(ruta);
  if (!f.open(QIODevice::WriteOnly)) return false;
  const QByteArray bloque(4096, 'r');
  // Only whole 4096-byte blocks are written, while another one fits under libres - dejar. With
  // libres 10000 and dejar 1000, two blocks (8192 bytes) are written and 1808 bytes remain. When
  // dejar is at least libres, the file stays empty.
  for (qint64 escrito = 0; escrito + bloque.size() <= libres - dejar; escrito += bloque.size())
    if (f.write(bloque) != bloque.size()) return false;
  return f.flush();
}

}  // namespace prueba
