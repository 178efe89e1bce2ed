/*
 * Gathers the machine figures the system window shows. LeeEstadoMemoria hands the text of
 * /proc/meminfo to EstadoMemoriaDe, which turns its kB values into bytes and a load percentage.
 * EspacioLibre resolves the path with Local before asking the disk, and NucleosDisponibles counts
 * the processors the process may run on.
 */
#include "platform/fs/Sistema.h"

#include "platform/fs/Rutas.h"

#include <QFile>
#include <QHash>
#include <QList>

#include <sched.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <thread>

namespace fs {

EstadoMemoria EstadoMemoriaDe(const QByteArray& meminfo) {
  // Lines "MemTotal:       16314140 kB".
  QHash<QByteArray, qint64> kb;
  for (const QByteArray& linea : meminfo.split('\n')) {
    const int dos = linea.indexOf(':');
    // Skips lines with no colon and lines that begin with one.
    if (dos <= 0) continue;
    const QList<QByteArray> partes = linea.mid(dos + 1).simplified().split(' ');
    bool ok = false;
    const qint64 valor = partes.value(0).toLongLong(&ok);
    if (ok) kb.insert(linea.left(dos), valor);
  }
  EstadoMemoria m;
  const qint64 total = kb.value("MemTotal");
  // A missing or zero MemTotal leaves everything zero, so the division below never sees zero.
  if (total <= 0) return m;
  const qint64 disponible = kb.contains("MemAvailable")
                                ? kb.value("MemAvailable")
                                : kb.value("MemFree") + kb.value("Buffers") + kb.value("Cached");
  m.totalBytes = total * 1024;
  // The clamp keeps the load within 0..100. For example, with 16000000 kB total and 4000000
  // available, (16000000−4000000)·100/16000000 gives 75.
  m.disponibleBytes = qBound<qint64>(0, disponible, total) * 1024;
  m.cargaPorciento = static_cast<int>((m.totalBytes - m.disponibleBytes) * 100 / m.totalBytes);
  return m;
}

EstadoMemoria LeeEstadoMemoria() {
  QFile archivo(QStringLiteral("/proc/meminfo"));
  if (!archivo.open(QIODevice::ReadOnly)) return {};
  return EstadoMemoriaDe(archivo.readAll());
}

qint64 EspacioLibre(const QString& ruta) {
  struct statvfs datos {};
  if (::statvfs(QFile::encodeName(Local(ruta)).constData(), &datos) != 0) return -1;
  // f_bavail leaves out the blocks reserved for the superuser.
  return static_cast<qint64>(datos.f_bavail) * static_cast<qint64>(datos.f_frsize);
}

int NucleosDisponibles() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(1, CPU_COUNT(&cpus));
  // hardware_concurrency may return 0, and max raises that to 1.
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace fs
