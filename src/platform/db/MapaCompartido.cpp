/*
 * Maps the start of a file shared, but only when the file's filesystem type is one Coherente
 * accepts. A zero length, a failed fstatfs, an unknown type, a failed mmap or the environment
 * switch each leave the object empty, so callers test it and fall back to pread/pwrite. Moves hand
 * over the pointer and length and empty the source, so only one object unmaps a mapping.
 */
#include "platform/db/MapaCompartido.h"

#include <cstdlib>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <utility>

namespace db {

bool MapaCompartido::Coherente(long tipoSistema) {
  // One page cache for every process: disk filesystems and memory ones.
  switch (static_cast<unsigned long>(tipoSistema) & 0xFFFFFFFFul) {
    case 0xEF53ul:      // ext2, ext3, ext4
    case 0x58465342ul:  // xfs
    case 0x9123683Eul:  // btrfs
    case 0xF2F52010ul:  // f2fs
    case 0x01021994ul:  // tmpfs
    case 0x858458F6ul:  // ramfs
    case 0x2FC12FC1ul:  // zfs
    case 0x794C7630ul:  // overlayfs (containers)
      return true;
    default:
      return false;
  }
}

namespace {

bool SinMapas() {
  // Read on the first call only, so setting the variable later in the process changes nothing.
  static const bool sin = std::getenv("VORLAN_SIN_MAPA") != nullptr;
  return sin;
}

}  // namespace

MapaCompartido::MapaCompartido(int fd, std::size_t largo, bool escritura) {
  struct statfs fs {};
  if (SinMapas() || largo == 0 || ::fstatfs(fd, &fs) != 0 || !Coherente(static_cast<long>(fs.f_type))) return;
  void* m = ::mmap(nullptr, largo, PROT_READ | (escritura ? PROT_WRITE : 0), MAP_SHARED, fd, 0);
  if (m == MAP_FAILED) return;
  datos_ = static_cast<char*>(m);
  largo_ = largo;
}

MapaCompartido::~MapaCompartido() { Quita(); }

MapaCompartido::MapaCompartido(MapaCompartido&& otro) noexcept
    : datos_(std::exchange(otro.datos_, nullptr)), largo_(std::exchange(otro.largo_, 0)) {}

MapaCompartido& MapaCompartido::operator=(MapaCompartido&& otro) noexcept {
  if (this != &otro) {
    // The current mapping is released before taking the other's, or it would never be unmapped.
    Quita();
    datos_ = std::exchange(otro.datos_, nullptr);
    largo_ = std::exchange(otro.largo_, 0);
  }
  return *this;
}

void MapaCompartido::Quita() noexcept {
  if (datos_) ::munmap(datos_, largo_);
  datos_ = nullptr;
  largo_ = 0;
}

}  // namespace db
