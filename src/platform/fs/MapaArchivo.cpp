#include "platform/fs/MapaArchivo.h"

#include "platform/fs/Falla.h"
#include "platform/fs/Red.h"

#include <QString>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fs {

namespace {

// Mapped beyond the reach by this much at least, so that a file growing by
// its own writes is rarely mapped again.
constexpr std::size_t kHolgura = std::size_t{16} << 20;
constexpr std::size_t kPaginaMemoria = 4096;
// Shared mappings no handle uses that stay for the next one.
constexpr std::size_t kGuardados = 2;
// The background mapping of pages (Anticipa) asks the page cache, and
// whether it must stop, this many pages at a time.
constexpr std::size_t kPaginasPorPaso = 256;
// ioprio_set(2): the calling thread put last among the ordinary work of the
// disk (not in the idle class, which the disk may never serve while others
// read: a handle closing waits for the page being read).
constexpr int kIoprioDelHilo = 1;           // IOPRIO_WHO_PROCESS, with 0: this thread
constexpr int kIoprioUltimo = 2 << 13 | 7;  // IOPRIO_PRIO_VALUE(IOPRIO_CLASS_BE, 7)

std::atomic<off_t> minimoCompartido{MapaArchivo::kMinimoCompartido};

}  // namespace

// One mapping for reading of a file, shared by the process's handles on it.
struct MapaArchivo::Compartido {
  dev_t dispositivo = 0;
  ino_t nodo = 0;
  std::uint8_t* base = nullptr;
  std::size_t largo = 0;
  int archivo = -1;  // its own open file, which takes no lock
  int usuarios = 0;
  std::uint64_t ultimoUso = 0;
  std::atomic<bool> para{false};
  std::atomic<bool> anticipado{false};
  std::thread anticipo;
  // How far from the start its pages are mapped in (MapaArchivo::ARecorrer),
  // and as far as the last walk left them (kSinRecorrido before the first).
  static constexpr std::size_t kSinRecorrido = SIZE_MAX;
  std::atomic<std::size_t> mapeados{0};
  std::atomic<std::size_t> trasRecorrido{kSinRecorrido};

  ~Compartido() {
    para = true;
    if (anticipo.joinable()) anticipo.join();
    munmap(base, largo);
    ::close(archivo);
  }
  // Bytes [desde, hasta) are mapped in: `mapeados` reaches `hasta` when they
  // follow those mapped in already.
  void Avanza(std::size_t desde, std::size_t hasta) {
    std::size_t antes = mapeados.load(std::memory_order_relaxed);
    while (desde <= antes && antes < hasta && !mapeados.compare_exchange_weak(antes, hasta, std::memory_order_relaxed)) {
    }
  }
  // Whether the file still has a name in some folder (a table replaced or
  // removed does not: its mapping would keep its room on the disk).
  bool Nombrado() const { return Enlaces(archivo) > 0; }
};

namespace {

// The process's shared mappings. Never destroyed: handles closed while the
// program ends may still let theirs go.
struct Compartidos {
  std::mutex m;
  std::vector<std::unique_ptr<MapaArchivo::Compartido>> mapas;
  std::uint64_t reloj = 0;

  static Compartidos& De() {
    static auto* c = new Compartidos;
    return *c;
  }

  // Under m: the mappings no handle uses go when their file has lost its
  // name or a larger mapping of it stands, and beyond the last kGuardados.
  void Poda() {
    std::vector<MapaArchivo::Compartido*> libres;
    for (const auto& c : mapas) {
      if (c->usuarios > 0) continue;
      const bool superado = std::any_of(mapas.begin(), mapas.end(), [&](const auto& otro) {
        return otro->dispositivo == c->dispositivo && otro->nodo == c->nodo && otro->largo > c->largo;
      });
      if (superado || !c->Nombrado()) libres.push_back(c.get());
    }
    std::vector<MapaArchivo::Compartido*> guardados;
    for (const auto& c : mapas)
      if (c->usuarios == 0 && std::find(libres.begin(), libres.end(), c.get()) == libres.end())
        guardados.push_back(c.get());
    std::sort(guardados.begin(), guardados.end(), [](auto* a, auto* b) { return a->ultimoUso > b->ultimoUso; });
    for (std::size_t i = kGuardados; i < guardados.size(); ++i) libres.push_back(guardados[i]);
    std::erase_if(mapas, [&](const auto& c) { return std::find(libres.begin(), libres.end(), c.get()) != libres.end(); });
  }
};

}  // namespace

off_t MapaArchivo::MinimoCompartido() { return minimoCompartido; }
void MapaArchivo::FijaMinimoCompartido(off_t bytes) { minimoCompartido = bytes; }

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

namespace {

// Whether a file on a filesystem of that type (statfs f_type) is shared only
// by processes of this machine (MapaArchivo::EsLocal).
bool LocalDeTipo(long tipoSistema) {
  // The PC whose disk other PCs reach over the network sees the file as
  // local, but their writes reach it in the order their clients send them.
  if (qEnvironmentVariable("VORLAN_SERVIDOR").compare(u"si", Qt::CaseInsensitive) == 0) return false;
  return MapaArchivo::Coherente(tipoSistema);
}

}  // namespace

bool MapaArchivo::Compartible(const char* ruta) {
  const char* modo = std::getenv("VORLAN_MAPA");
  if (modo && std::strcmp(modo, "no") == 0) return false;
  struct stat st {};
  struct statfs s {};
  return ::stat(ruta, &st) == 0 && st.st_size >= minimoCompartido && ::statfs(ruta, &s) == 0 &&
         LocalDeTipo(static_cast<long>(s.f_type));
}

bool MapaArchivo::EsLocal(int fd) {
  struct statfs s {};
  return fstatfs(fd, &s) == 0 && LocalDeTipo(static_cast<long>(s.f_type));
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
  {
    // Shared mappings left by tables since replaced go now.
    Compartidos& c = Compartidos::De();
    const std::lock_guard l(c.m);
    c.Poda();
  }
  usos_ = modo && (std::strcmp(modo, "ya") == 0 || soloLectura) ? kUsosAntesDeMapear : 0;
}

void MapaArchivo::Cierra() {
  Desmapea();
  alcance_ = 0;
  fd_ = -1;
}

void MapaArchivo::Desmapea() {
  if (compartido_) {
    Compartidos& c = Compartidos::De();
    const std::lock_guard l(c.m);
    if (--compartido_->usuarios == 0) {
      // Nothing touches the pages of a file no handle of the process keeps
      // open (another station may cut it).
      compartido_->para = true;
      if (compartido_->anticipo.joinable()) compartido_->anticipo.join();
      compartido_->para = false;
    }
    c.Poda();
    compartido_ = nullptr;
  } else if (base_) {
    munmap(base_, mapeado_);
  }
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
  if (!escribible_ && alcance_ >= minimoCompartido && MapeaCompartido(largoMapa)) return;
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

bool MapaArchivo::MapeaCompartido(std::size_t largoMapa) {
  struct stat st {};
  if (fstat(fd_, &st) != 0) return false;
  Compartidos& c = Compartidos::De();
  const std::lock_guard l(c.m);
  Compartido* hallado = nullptr;
  for (const auto& m : c.mapas)
    if (m->dispositivo == st.st_dev && m->nodo == st.st_ino && m->largo >= static_cast<std::size_t>(alcance_) &&
        (!hallado || m->largo > hallado->largo))
      hallado = m.get();
  if (!hallado) {
    // Mapped through an open file of its own: a mapping keeps its open file
    // alive, and the handle's would keep the handle's locks once it closes.
    const int propio = ::open(("/proc/self/fd/" + std::to_string(fd_)).c_str(), O_RDONLY | O_CLOEXEC);
    if (propio < 0) return false;
    void* m = mmap(nullptr, largoMapa, PROT_READ, MAP_SHARED, propio, 0);
    if (m == MAP_FAILED) {
      ::close(propio);
      return false;
    }
    auto nuevo = std::make_unique<Compartido>();
    nuevo->dispositivo = st.st_dev;
    nuevo->nodo = st.st_ino;
    nuevo->base = static_cast<std::uint8_t*>(m);
    nuevo->largo = largoMapa;
    nuevo->archivo = propio;
    hallado = nuevo.get();
    c.mapas.push_back(std::move(nuevo));
  }
  ++hallado->usuarios;
  hallado->ultimoUso = ++c.reloj;
  compartido_ = hallado;
  base_ = hallado->base;
  mapeado_ = hallado->largo;
  c.Poda();
  return true;
}

void MapaArchivo::Anticipa() {
  if (!MapeaYa() || !compartido_) return;
  Compartidos& c = Compartidos::De();
  const std::lock_guard l(c.m);
  Compartido* m = compartido_;
  if (m->anticipado || m->anticipo.joinable()) return;
  const auto largo = static_cast<std::size_t>(alcance_);
  m->anticipo = std::thread([m, largo] {
    // At the lowest priority, for the processor and the disk: the work of
    // the threads the user waits for comes first.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    syscall(SYS_ioprio_set, kIoprioDelHilo, 0, kIoprioUltimo);
    // One byte of each page read once, in order: the page is then mapped
    // for every thread of the process, and `mapeados` follows. Pages the
    // page cache no longer holds (the system takes back pages not used for
    // a while) are asked of the disk a step at a time and read in here:
    // left out, they would stop `mapeados` there and leave the rest of the
    // file to the walk.
    unsigned char enCache[kPaginasPorPaso];
    for (std::size_t pos = 0; pos < largo && !m->para; pos += kPaginasPorPaso * kPaginaMemoria) {
      const std::size_t n = std::min(kPaginasPorPaso * kPaginaMemoria, largo - pos);
      if (mincore(m->base + pos, n, enCache) != 0) return;
      const std::size_t paginas = (n + kPaginaMemoria - 1) / kPaginaMemoria;
      if (!std::all_of(enCache, enCache + paginas, [](unsigned char e) { return e & 1; }))
        madvise(m->base + pos, n, MADV_WILLNEED);
      for (std::size_t p = 0; p < paginas && !m->para; ++p) {
        const std::size_t pagina = pos + p * kPaginaMemoria;
        (void)*static_cast<volatile const std::uint8_t*>(m->base + pagina);
        m->Avanza(pagina, std::min(pagina + kPaginaMemoria, largo));
        falla::Punto(kPuntoPaginaAnticipada);
      }
    }
    if (!m->para) m->anticipado = true;
  });
}

std::size_t MapaArchivo::ARecorrer() const {
  const std::size_t alcance = base_ ? static_cast<std::size_t>(alcance_) : 0;
  if (!compartido_) return alcance;
  const std::size_t mapeados = compartido_->mapeados.load(std::memory_order_relaxed);
  const std::size_t tras = compartido_->trasRecorrido.load(std::memory_order_relaxed);
  if (tras == Compartido::kSinRecorrido) return mapeados;
  return std::max(mapeados, std::min(alcance, tras + (alcance + 2) / 3));
}

void MapaArchivo::Recorrido(off_t hasta) {
  if (!compartido_) return;
  if (hasta > 0) compartido_->Avanza(0, static_cast<std::size_t>(hasta));
  compartido_->trasRecorrido.store(compartido_->mapeados.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void MapaArchivo::Publica32(off_t pos, std::uint32_t valor) {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(base_ + pos)).store(valor, std::memory_order_seq_cst);
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

}  // namespace fs
