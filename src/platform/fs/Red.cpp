#include "platform/fs/Red.h"

#include "platform/fs/MapaArchivo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace fs {

namespace {

constexpr qint64 kPagina = 4096;
// Opens of a name whose file keeps being replaced, and the pause between
// them (a station's replacement is one rename).
constexpr int kAperturasPorNombre = 20;
constexpr auto kPausaEntreAperturas = std::chrono::milliseconds(2);

}  // namespace

int AbrePorNombre(const char* ruta, int banderas, mode_t modo) {
  for (int intento = 1;; ++intento) {
    const int fd = ::open(ruta, banderas, modo);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    if (errno != ESTALE || intento >= kAperturasPorNombre) return -1;
    std::this_thread::sleep_for(kPausaEntreAperturas);
  }
}

int Enlaces(int fd) {
  struct statx s {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_NLINK, &s) != 0) return -1;
  return static_cast<int>(s.stx_nlink);
}

bool EnRed(int fd) { return !MapaArchivo::EsLocal(fd); }

void SinLecturaAdelantada(int fd) { ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM); }

void OlvidaPaginas(int fd, qint64 pos, qint64 largo) {
  // The kernel drops only whole pages of the range: it is widened to them.
  const qint64 desde = pos / kPagina * kPagina;
  const qint64 hasta = largo == 0 ? 0 : (pos + largo + kPagina - 1) / kPagina * kPagina - desde;
  ::posix_fadvise(fd, static_cast<off_t>(desde), static_cast<off_t>(hasta), POSIX_FADV_DONTNEED);
}

qint64 TamanoEnServidor(int fd) {
  struct statx sx {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &sx) == 0) return static_cast<qint64>(sx.stx_size);
  if (errno != ENOSYS) return -1;
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? static_cast<qint64>(st.st_size) : -1;
}

int EntregaEscrito(int fd) {
  int r;
  do {
    r = ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
  } while (r < 0 && errno == EINTR);
  return r == 0 ? 0 : errno;
}

}  // namespace fs
