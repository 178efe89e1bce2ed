#include "platform/fs/MapaArchivo.h"

#include <QString>
#include <QtGlobal>

#include <sys/mman.h>
#include <sys/vfs.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace fs {

namespace {

// Mapped beyond the reach by this much at least, so that a file growing by
// its own writes is rarely mapped again.
constexpr std::size_t kHolgura = std::size_t{16} << 20;
constexpr std::size_t kPaginaMemoria = 4096;

}  // namespace

MapaArchivo::~MapaArchivo() { Cierra(); }

bool MapaArchivo::Coherente(long tipoSistema) {
  // One page cache for every process: disk filesystems and memory ones.
  switch (static_cast<std::uint32_t>(tipoSistema)) {
    case 0xEF53u:      // ext2, ext3, ext4
    case 0x58465342u:  // xfs
    case 0x9123683Eu:  // btrfs
    case 0x01021994u:  // tmpfs
    case 0x858458F6u:  // ramfs
    case 0x794C7630u:  // overlay (containers)
    case 0xF2F52010u:  // f2fs
    case 0x2FC12FC1u:  // zfs
    case 0x3153464Au:  // jfs
    case 0xCA451A4Eu:  // bcachefs
      return true;
    default:
      return false;  // network and user-space filesystems among them
  }
}

bool MapaArchivo::EnSuSitio(long tipoSistema) {
  // Copy-on-write filesystems (btrfs, zfs, bcachefs, f2fs), overlays (whose
  // upper filesystem is unknown here) and xfs (whose shared extents are
  // copied on write) take new blocks for an overwrite.
  switch (static_cast<std::uint32_t>(tipoSistema)) {
    case 0xEF53u:      // ext2, ext3, ext4
    case 0x01021994u:  // tmpfs
    case 0x858458F6u:  // ramfs
    case 0x3153464Au:  // jfs
      return true;
    default:
      return false;
  }
}

bool MapaArchivo::EsLocal(int fd) {
  // The PC whose disk other PCs reach over the network sees the file as
  // local, but their writes reach it in the order their clients send them.
  if (qEnvironmentVariable("VORLAN_SERVIDOR").compare(u"si", Qt::CaseInsensitive) == 0) return false;
  struct statfs s {};
  return fstatfs(fd, &s) == 0 && Coherente(static_cast<long>(s.f_type));
}

void MapaArchivo::Abre(int fd, bool escribible) {
  Cierra();
  const char* modo = std::getenv("VORLAN_MAPA");
  if ((modo && std::strcmp(modo, "no") == 0) || !EsLocal(fd)) return;
  struct statfs s {};
  fstatfs(fd, &s);
  const bool soloLectura = modo && std::strcmp(modo, "lectura") == 0;
  fd_ = fd;
  escribible_ = escribible && !soloLectura && EnSuSitio(static_cast<long>(s.f_type));
  usos_ = modo && (std::strcmp(modo, "ya") == 0 || soloLectura) ? kUsosAntesDeMapear : 0;
}

void MapaArchivo::Cierra() {
  Desmapea();
  alcance_ = 0;
  fd_ = -1;
}

void MapaArchivo::Desmapea() {
  if (base_) munmap(base_, mapeado_);
  base_ = nullptr;
  mapeado_ = 0;
}

void MapaArchivo::FijaAlcance(off_t largo) {
  if (fd_ < 0) return;
  alcance_ = std::max<off_t>(largo, 0);
  if (usos_ < kUsosAntesDeMapear) return;  // mapped when due, at this reach
  if (base_ && static_cast<std::size_t>(alcance_) <= mapeado_) return;
  Mapea();
}

bool MapaArchivo::Usa() {
  if (fd_ < 0 || ++usos_ < kUsosAntesDeMapear) return false;
  Mapea();
  return base_ != nullptr;
}

bool MapaArchivo::MapeaYa() {
  if (fd_ < 0) return false;
  if (!base_) {
    usos_ = kUsosAntesDeMapear;
    Mapea();
  }
  return base_ != nullptr;
}

void MapaArchivo::Mapea() {
  Desmapea();
  const std::size_t quiere = static_cast<std::size_t>(alcance_);
  std::size_t largoMapa = std::max(quiere * 2, quiere + kHolgura);
  largoMapa = (largoMapa + kPaginaMemoria - 1) / kPaginaMemoria * kPaginaMemoria;
  void* m = mmap(nullptr, largoMapa, PROT_READ | (escribible_ ? PROT_WRITE : 0), MAP_SHARED, fd_, 0);
  if (m == MAP_FAILED) {
    // Reads and writes go through the file again.
    fd_ = -1;
    alcance_ = 0;
    return;
  }
  base_ = static_cast<std::uint8_t*>(m);
  mapeado_ = largoMapa;
}

void MapaArchivo::Publica32(off_t pos, std::uint32_t valor) {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(base_ + pos)).store(valor, std::memory_order_seq_cst);
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

}  // namespace fs
