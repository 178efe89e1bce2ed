#include "platform/db/Bloqueo.h"

#include "platform/Error.h"
#include "platform/fs/MapaArchivo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <condition_variable>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace db {
namespace {

int Fcntl(int fd, short tipo, qint64 posicion, qint64 largo) {
  struct flock f {};
  f.l_type = tipo;
  f.l_whence = SEEK_SET;
  f.l_start = static_cast<off_t>(posicion);
  f.l_len = static_cast<off_t>(largo);
  f.l_pid = 0;
  int r;
  do {
    r = ::fcntl(fd, F_OFD_SETLK, &f);
  } while (r < 0 && errno == EINTR);
  return r;
}

// Frees every hold this process keeps between its uses (RetencionEscritura).
void LiberaRetenidas();

// A request for the write lock of `fd` (kBloqueoPeticion, shared) while
// this station waits for one of the file's locks, so a station that keeps
// what it waits for lets it go; withdrawn when the wait ends.
class Peticion {
 public:
  explicit Peticion(int fd);
  ~Peticion();
  Peticion(const Peticion&) = delete;
  Peticion& operator=(const Peticion&) = delete;

 private:
  int fd_;
  bool puesta_;
};

}  // namespace

bool IntentaBloqueo(int fd, qint64 posicion, TipoBloqueo tipo, qint64 largo) {
  const short t = tipo == TipoBloqueo::Exclusivo ? F_WRLCK : F_RDLCK;
  if (Fcntl(fd, t, posicion, largo) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) return false;
  throw plat::ErrorDeSistema(QStringLiteral("No se pudo bloquear"), errno);
}

bool NumeracionLibre(const QString& ruta) {
  const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock f {};
  f.l_type = F_WRLCK;
  f.l_whence = SEEK_SET;
  f.l_start = kBloqueoNumeracion;
  f.l_len = 1;
  const bool libre = ::fcntl(fd, F_OFD_GETLK, &f) == 0 && f.l_type == F_UNLCK;
  ::close(fd);
  return libre;
}

Cerrojo CerrojoEscritura(const QString& tabla) {
  return {kBloqueoEscritura, 1, kEsperaMaximaMs, QStringLiteral("La tabla %1 está ocupada por otra estación").arg(tabla),
          kEsperaConTrabajoMs};
}

namespace {

// What a station writing a file changes: its modification time and size
// (on a network folder as its client last learnt them from the server).
struct Huella {
  std::int64_t segundos = 0, nanos = 0, tamano = 0;
  bool operator==(const Huella&) const = default;
};

Huella HuellaDe(int fd) {
  struct statx stx {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_MTIME | STATX_SIZE, &stx) != 0) return {};
  return {stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec, static_cast<std::int64_t>(stx.stx_size)};
}

// How often a wait looks at whether the file changed.
constexpr qint64 kMiraTrabajoMs = 200;

}  // namespace

void EsperaBloqueo(int fd, const Cerrojo& c, TipoBloqueo tipo) {
  if (IntentaBloqueo(fd, c.posicion, tipo, c.largo)) return;
  // What this process keeps may be what it waits for: it goes first.
  LiberaRetenidas();
  QElapsedTimer reloj;
  reloj.start();
  // Since when the file has not changed.
  qint64 quieto = 0;
  qint64 mirado = 0;
  Huella huella = c.trabajoMs > 0 ? HuellaDe(fd) : Huella{};
  unsigned long pausa = 50;  // microseconds, doubled up to 5 ms
  for (;;) {
    const qint64 ahora = reloj.elapsed();
    if (c.trabajoMs > 0 && ahora - mirado >= kMiraTrabajoMs) {
      mirado = ahora;
      const Huella nueva = HuellaDe(fd);
      if (!(nueva == huella)) {
        huella = nueva;
        quieto = ahora;
      }
    }
    if (ahora - quieto >= c.esperaMs || ahora >= std::max(c.esperaMs, c.trabajoMs)) break;
    QThread::usleep(pausa);
    if (pausa < 5000) pausa *= 2;
    if (IntentaBloqueo(fd, c.posicion, tipo, c.largo)) return;
  }
  throw plat::Error(plat::Clase::EnUso, c.ocupado);
}

void EsperaBloqueo(int fd, qint64 posicion, TipoBloqueo tipo, const QString& tabla) {
  Cerrojo c = CerrojoEscritura(tabla);
  c.posicion = posicion;
  c.trabajoMs = 0;
  EsperaBloqueo(fd, c, tipo);
}

void QuitaBloqueo(int fd, qint64 posicion, qint64 largo) { Fcntl(fd, F_UNLCK, posicion, largo); }

void CierraConBloqueos(int fd, bool red) {
  if (fd < 0) return;
  if (red) {
    struct flock f {};
    f.l_type = F_UNLCK;
    f.l_whence = SEEK_SET;
    // A failure leaves them to the close, as on a local disk.
    (void)::fcntl(fd, F_OFD_SETLK, &f);
  }
  ::close(fd);
}

namespace {

// The first lock another open file holds over the range (l_type F_UNLCK
// when none).
struct flock Ajeno(int fd, qint64 posicion, qint64 largo) {
  struct flock f {};
  f.l_type = F_WRLCK;
  f.l_whence = SEEK_SET;
  f.l_start = static_cast<off_t>(posicion);
  f.l_len = static_cast<off_t>(largo);
  if (::fcntl(fd, F_OFD_GETLK, &f) < 0) throw plat::ErrorDeSistema(QStringLiteral("No se pudo consultar un bloqueo"), errno);
  return f;
}

}  // namespace

qint64 BloqueoAjeno(int fd, qint64 posicion, qint64 largo) {
  const struct flock f = Ajeno(fd, posicion, largo);
  if (f.l_type == F_UNLCK) return -1;
  return std::max<qint64>(posicion, f.l_start);
}

void TomaVersion(int fd, const QString& archivo) {
  const qint64 propia = kBloqueoVersiones + kVersionCompartida;
  struct flock otra {};
  for (int intento = 0;; ++intento) {
    if (IntentaBloqueo(fd, propia, TipoBloqueo::Compartido)) {
      otra = Ajeno(fd, kBloqueoVersiones, kVersionCompartida);
      if (otra.l_type == F_UNLCK) otra = Ajeno(fd, propia + 1, kVersionesPosibles - kVersionCompartida - 1);
      if (otra.l_type == F_UNLCK) return;
      QuitaBloqueo(fd, propia);
      break;
    }
    // Held exclusive: a lock over the whole file (looked at again when it
    // went meanwhile).
    otra = Ajeno(fd, propia, 1);
    if (otra.l_type != F_UNLCK) break;
    if (intento == 3) {
      otra.l_start = 0;
      break;
    }
  }
  // A lock that starts below the version bytes covers the whole file: a
  // build from before them.
  const QString version = otra.l_start >= kBloqueoVersiones
                              ? QStringLiteral("versión de datos %1").arg(static_cast<qint64>(otra.l_start) - kBloqueoVersiones)
                              : QStringLiteral("versión de datos anterior a la 2");
  // Not EnUso: no wait or retry makes the file usable, and the message is
  // what the user must read.
  throw plat::Error(plat::Clase::General,
                    QStringLiteral("Una estación de otra versión del programa usa %1 (%2; esta estación: versión de datos "
                                   "%3). Todas las estaciones que comparten la carpeta de datos deben usar la misma "
                                   "versión del programa.")
                        .arg(archivo, version)
                        .arg(kVersionCompartida));
}

// The holds this process has taken or keeps between writes, and the thread
// that frees each kept one when its time is up. A hold in use stays listed,
// so the thread knows when it is due without being woken at every write.
// Made once and never destroyed: handles closed during the process's exit
// may still use it.
struct RegistroRetenciones {
  using Reloj = std::chrono::steady_clock;
  using Estado = RetencionEscritura::Estado;

  std::mutex m;
  std::condition_variable cambio;
  std::vector<RetencionEscritura*> tomadas;  // every hold not Libre
  std::vector<RegistrosBloqueados*> conDejados;  // handles keeping records let go of
  int tandas = 0;                            // TandaEscritura alive
  std::uint64_t tanda = 0;                   // runs begun (a run: while one lives)
  bool liberaTanda = false;                  // the last one ended: the thread frees what it kept
  std::uint64_t veces = 0;                   // holds taken anew (their Vez)
  bool vigilando = false;
  Reloj::time_point despierta = Reloj::time_point::max();  // when the thread wakes next

  static RegistroRetenciones& Uno() { return *Actual(); }
  static RegistroRetenciones*& Actual() {
    static RegistroRetenciones* r = [] {
      pthread_atfork(&AntesDeFork, &TrasForkPadre, &TrasForkHijo);
      return new RegistroRetenciones;
    }();
    return r;
  }
  // A forked child gets copies of the holds but not the thread that frees
  // them, and its descriptors share their locks with the parent: it starts
  // with a registry of its own, and the holds it copied are left to the
  // parent. The fork waits until the registry is between changes.
  static void AntesDeFork() { Uno().m.lock(); }
  static void TrasForkPadre() { Uno().m.unlock(); }
  static void TrasForkHijo() {
    for (RetencionEscritura* r : Uno().tomadas) r->estado_ = Estado::Libre;
    for (RegistrosBloqueados* r : Uno().conDejados) {
      r->dejados_.clear();
      r->todosHasta_ = 0;
    }
    auto* propio = new RegistroRetenciones;
    propio->veces = Uno().veces;  // no hold number comes twice
    Actual() = propio;  // the copy stays locked, unused
  }

  static Reloj::time_point Vence(const RetencionEscritura* r) { return r->inicio_ + r->Momento(); }

  // How long no hold is kept after another station asked for one. On a
  // network file the holder looks only once a moment whether one asks, and
  // one that asked during a save will ask again at its next write: holds of
  // that file wait for a longer while, so two stations saving at once take
  // turns write by write instead of waiting a moment for each.
  static std::chrono::microseconds Cesion(const RetencionEscritura* r) {
    return r->local_ ? RetencionEscritura::kCesion : std::chrono::microseconds{1'000'000};
  }

  // Under m, from here on. The thread that frees holds, started at the
  // first need.
  void Vigilando() {
    if (vigilando) return;
    vigilando = true;
    std::thread([this] { Vigila(); }).detach();
  }
  // A hold just taken joins the list.
  void Anota(RetencionEscritura* r) {
    r->estado_ = Estado::EnUso;
    tomadas.push_back(r);
    Vigilando();
    Avisa(r);
  }
  // The thread is woken only when this hold ends before it wakes anyway.
  void Avisa(const RetencionEscritura* r) {
    if (Vence(r) < despierta) {
      despierta = Vence(r);
      cambio.notify_one();
    }
  }
  // The lock goes; the caller takes the hold off the list.
  static void Quita(RetencionEscritura* r) {
    QuitaBloqueo(r->fd_, r->cerrojo_.posicion, r->cerrojo_.largo);
    r->estado_ = Estado::Libre;
  }
  // The hold goes, after every kept hold taken after it (last taken, first
  // freed: a table's write byte before the index file's lock around it).
  void Libera(RetencionEscritura* r) {
    const auto i = static_cast<size_t>(std::find(tomadas.begin(), tomadas.end(), r) - tomadas.begin());
    for (size_t k = tomadas.size(); k-- > i + 1;) {
      if (tomadas[k]->estado_ != Estado::Retenida) continue;
      Quita(tomadas[k]);
      tomadas.erase(tomadas.begin() + static_cast<std::ptrdiff_t>(k));
    }
    Quita(r);
    if (i < tomadas.size()) tomadas.erase(tomadas.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Whether another station waits for the write lock of `fd`.
  static bool Pedida(int fd) noexcept {
    try {
      return BloqueoAjeno(fd, kBloqueoPeticion, 1) >= 0;
    } catch (const plat::Error&) {
      return true;
    }
  }

  // The records let go of and kept go (RegistrosBloqueados).
  void SueltaDejados() {
    for (RegistrosBloqueados* r : conDejados) r->SueltaDejados();
    conDejados.clear();
  }
  // A handle keeps records from now: the thread frees them kTanda after.
  void AnotaDejados(RegistrosBloqueados* r) {
    conDejados.push_back(r);
    Vigilando();
    r->mira_ = r->desde_ + RetencionEscritura::kRetencionRed;
    if (r->mira_ < despierta) {
      despierta = r->mira_;
      cambio.notify_one();
    }
  }
  void OlvidaDejados(RegistrosBloqueados* r) {
    conDejados.erase(std::remove(conDejados.begin(), conDejados.end(), r), conDejados.end());
  }

  // Frees every kept hold (those in use stay), the last taken first, and
  // the records kept; with `finTanda`, only the holds a run of writes keeps
  // (of files not on a local disk, and shared ones).
  void LiberaRetenidas(bool finTanda = false) {
    SueltaDejados();
    for (size_t k = tomadas.size(); k-- > 0;) {
      const RetencionEscritura* r = tomadas[k];
      if (r->estado_ != Estado::Retenida || (finTanda && r->local_ && r->tipo_ != TipoBloqueo::Compartido)) continue;
      Quita(tomadas[k]);
      tomadas.erase(tomadas.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }

  // The end of the last run of writes, for the thread to free what it kept
  // (TandaEscritura::SueltaAparte).
  void LiberaAparte() {
    liberaTanda = true;
    Vigilando();
    despierta = Reloj::now();
    cambio.notify_one();
  }

  // Whether another station asks for the files of the kept holds past
  // their moment and of the kept records due a look at `ahora`: each file
  // asked once, with m let go meanwhile (on a network file each question
  // is a call to the server, and the holder's own writes need m). What
  // changed meanwhile is looked at again under m by the caller: a file
  // not in the answer is not decided on.
  std::vector<std::pair<int, bool>> Pedidas(std::unique_lock<std::mutex>& l, Reloj::time_point ahora) {
    std::vector<std::pair<int, bool>> pedidas;
    for (const RetencionEscritura* r : tomadas)
      if (r->estado_ == Estado::Retenida && Vence(r) <= ahora) pedidas.emplace_back(r->fd_, false);
    for (const RegistrosBloqueados* r : conDejados)
      if (ahora >= r->mira_) pedidas.emplace_back(r->fd_, false);
    if (pedidas.empty()) return pedidas;
    std::sort(pedidas.begin(), pedidas.end());
    pedidas.erase(std::unique(pedidas.begin(), pedidas.end()), pedidas.end());
    l.unlock();
    for (auto& [fd, pedida] : pedidas) pedida = Pedida(fd);
    l.lock();
    return pedidas;
  }
  static const bool* Respuesta(const std::vector<std::pair<int, bool>>& pedidas, int fd) {
    const auto i = std::lower_bound(pedidas.begin(), pedidas.end(), std::pair<int, bool>(fd, false));
    return i != pedidas.end() && i->first == fd ? &i->second : nullptr;
  }

  void Vigila() {
    std::unique_lock l(m);
    for (;;) {
      // A run that ended with its holds left to this thread, unless another
      // run began since and keeps them.
      if (liberaTanda) {
        liberaTanda = false;
        if (tandas == 0) LiberaRetenidas(true);
      }
      const auto ahora = Reloj::now();
      const auto pedidas = Pedidas(l, ahora);
      auto proximo = Reloj::time_point::max();
      for (size_t i = 0; i < tomadas.size();) {
        RetencionEscritura* r = tomadas[i];
        const auto vence = Vence(r);
        // A hold in use past its time: its holder decides at its Deja.
        if (vence > ahora || r->estado_ != Estado::Retenida) {
          if (vence > ahora) proximo = std::min(proximo, vence);
          ++i;
          continue;
        }
        // Let go of by its holder while this thread asked: looked at on
        // the next pass.
        const bool* respuesta = Respuesta(pedidas, r->fd_);
        if (!respuesta) {
          proximo = ahora;
          ++i;
          continue;
        }
        // A holder still at work that another station asks for lets it
        // have its turn; during a run of writes, a hold of a network file
        // no one asks for goes on for another moment.
        const bool pedida = *respuesta;
        if (!pedida && tandas > 0 && !r->local_ && ahora < r->tomada_ + TandaEscritura::kTanda) {
          r->inicio_ = ahora;
          proximo = std::min(proximo, Vence(r));
          ++i;
          continue;
        }
        if (pedida) r->cedeHasta_ = ahora + Cesion(r);
        Libera(r);  // the next hold comes to place i
      }
      // Kept records go when another station asks for them (looked at
      // once a moment), and past a run's longest hold whatever the run does.
      for (size_t i = 0; i < conDejados.size();) {
        RegistrosBloqueados* r = conDejados[i];
        const auto vence = r->desde_ + TandaEscritura::kTanda;
        const bool* respuesta = ahora >= r->mira_ ? Respuesta(pedidas, r->fd_) : nullptr;
        if (respuesta) r->mira_ = ahora + RetencionEscritura::kRetencionRed;
        else if (ahora >= r->mira_) proximo = ahora;  // kept from while this thread asked
        if (vence > ahora && !(respuesta && *respuesta)) {
          proximo = std::min({proximo, vence, r->mira_});
          ++i;
          continue;
        }
        r->SueltaDejados();
        conDejados.erase(conDejados.begin() + static_cast<std::ptrdiff_t>(i));
      }
      despierta = proximo;
      if (proximo == Reloj::time_point::max()) {
        cambio.wait(l);
      } else {
        cambio.wait_until(l, proximo);
      }
    }
  }
};

bool RetencionEscritura::Toma(int fd) { return Toma(fd, fd == fd_ ? local_ : fs::MapaArchivo::EsLocal(fd)); }

bool RetencionEscritura::Toma(int fd, bool local) {
  auto& r = RegistroRetenciones::Uno();
  {
    std::lock_guard l(r.m);
    if (estado_ == Estado::Retenida && fd_ == fd) {
      estado_ = Estado::EnUso;
      return false;
    }
  }
  Suelta();
  if (tipo_ == TipoBloqueo::Compartido && fd == fd_) CedeTurno();
  EsperaTurno(fd, cerrojo_, tipo_);
  std::lock_guard l(r.m);
  fd_ = fd;
  local_ = local;
  vez_ = ++r.veces;
  inicio_ = tomada_ = std::chrono::steady_clock::now();
  r.Anota(this);
  return true;
}

// A reading that let its hold go to a station that asked for it does not
// take the lock again before that station has had it (a reader that takes
// the lock again at once could leave a waiting writer no moment to get
// in): while that station still asks, for the rest of the yielding time.
void RetencionEscritura::CedeTurno() const {
  unsigned long pausa = 50;  // microseconds, doubled up to 1 ms
  while (std::chrono::steady_clock::now() < cedeHasta_ && RegistroRetenciones::Pedida(fd_)) {
    QThread::usleep(pausa);
    if (pausa < 1000) pausa *= 2;
  }
}

bool RetencionEscritura::TomaSiRetenida() {
  auto& r = RegistroRetenciones::Uno();
  std::lock_guard l(r.m);
  if (estado_ != Estado::Retenida) return false;
  estado_ = Estado::EnUso;
  return true;
}

void RetencionEscritura::Deja() {
  auto& r = RegistroRetenciones::Uno();
  std::lock_guard l(r.m);
  if (estado_ != Estado::EnUso) return;
  const auto ahora = std::chrono::steady_clock::now();
  if (ahora < cedeHasta_) {
    r.Libera(this);
    return;
  }
  if (ahora >= inicio_ + Momento()) {
    // The moment is over: another one only when no station asks.
    if (RegistroRetenciones::Pedida(fd_)) {
      cedeHasta_ = ahora + RegistroRetenciones::Cesion(this);
      r.Libera(this);
      return;
    }
    inicio_ = ahora;
    r.Avisa(this);
  }
  estado_ = Estado::Retenida;
}

std::uint64_t RetencionEscritura::Vez() const {
  auto& r = RegistroRetenciones::Uno();
  std::lock_guard l(r.m);
  return estado_ == Estado::EnUso ? vez_ : 0;
}

std::uint64_t RetencionEscritura::VezTenida() const {
  auto& r = RegistroRetenciones::Uno();
  std::lock_guard l(r.m);
  return estado_ != Estado::Libre ? vez_ : 0;
}

bool RetencionEscritura::Convierte(RetencionEscritura& compartida) {
  auto& r = RegistroRetenciones::Uno();
  std::lock_guard l(r.m);
  if (estado_ != Estado::Libre || tipo_ != TipoBloqueo::Exclusivo || compartida.estado_ == Estado::Libre ||
      compartida.tipo_ != TipoBloqueo::Compartido || compartida.cerrojo_.posicion != cerrojo_.posicion ||
      compartida.cerrojo_.largo != cerrojo_.largo)
    return false;
  const auto lugar = std::find(r.tomadas.begin(), r.tomadas.end(), &compartida);
  if (lugar == r.tomadas.end() || !IntentaBloqueo(compartida.fd_, cerrojo_.posicion, tipo_, cerrojo_.largo)) return false;
  *lugar = this;
  fd_ = compartida.fd_;
  local_ = compartida.local_;
  vez_ = compartida.vez_;
  tomada_ = compartida.tomada_;
  inicio_ = std::chrono::steady_clock::now();
  estado_ = Estado::EnUso;
  compartida.estado_ = Estado::Libre;
  r.Avisa(this);
  return true;
}

void RetencionEscritura::Suelta() {
  auto& r = RegistroRetenciones::Uno();
  std::lock_guard l(r.m);
  if (estado_ != Estado::Libre) r.Libera(this);
}

TandaEscritura::TandaEscritura() {
  auto& r = RegistroRetenciones::Uno();
  std::lock_guard l(r.m);
  if (r.tandas++ == 0) ++r.tanda;
}

TandaEscritura::~TandaEscritura() {
  auto& r = RegistroRetenciones::Uno();
  std::lock_guard l(r.m);
  if (--r.tandas > 0) return;
  if (aparte_) r.LiberaAparte();
  else r.LiberaRetenidas(true);
}

bool TandaEscritura::EnCurso() {
  auto& r = RegistroRetenciones::Uno();
  std::lock_guard l(r.m);
  return r.tandas > 0;
}

void RegistrosBloqueados::Usa(int fd, bool red) {
  auto& r = RegistroRetenciones::Uno();
  std::lock_guard l(r.m);
  if (fd_ >= 0 && (!tomados_.empty() || Guarda()))
    (void)Fcntl(fd_, F_UNLCK, kBloqueoRegistros, kBloqueoVersiones - kBloqueoRegistros);
  if (Guarda()) r.OlvidaDejados(this);
  tomados_.clear();
  dejados_.clear();
  todosHasta_ = 0;
  fd_ = fd;
  red_ = red;
}

bool RegistrosBloqueados::Toma(qint64 n, qint64 k, qint64 hasta) {
  auto& r = RegistroRetenciones::Uno();
  std::unique_lock l(r.m);
  const qint64 ultimo = n + k - 1;
  const bool cubiertos = ultimo <= todosHasta_;
  // Those kept are in use again, still locked; so are those in use.
  const auto desde = std::lower_bound(dejados_.begin(), dejados_.end(), n);
  const auto fin = std::lower_bound(desde, dejados_.end(), n + k);
  const std::vector<qint64> guardados(desde, fin);
  dejados_.erase(desde, fin);
  if (!Guarda()) r.OlvidaDejados(this);
  // In use from here, before the lock is asked for: the stretches the
  // thread that frees kept records lets go of never reach these.
  std::vector<qint64> nuevos;
  bool falta = false;
  for (qint64 j = n; j < n + k; ++j) {
    const auto en = std::lower_bound(tomados_.begin(), tomados_.end(), j);
    if (en != tomados_.end() && *en == j) continue;
    tomados_.insert(en, j);
    nuevos.push_back(j);
    falta = falta || (!cubiertos && !std::binary_search(guardados.begin(), guardados.end(), j));
  }
  if (!falta) return true;
  // Records 1 to `hasta` at once when this handle already keeps one it let
  // go of in this run. Those it keeps are the caller's meanwhile, out of
  // the thread's reach: they stay locked whatever the answer.
  const bool todos = hasta >= ultimo && red_ && r.tandas > 0 && !dejados_.empty() && todosHasta_ == 0 &&
                     tandaTodos_ != r.tanda;
  std::vector<qint64> previos;
  if (todos) {
    tandaTodos_ = r.tanda;
    previos.swap(dejados_);
    r.OlvidaDejados(this);
  }
  l.unlock();
  bool tomado = false, enteros = false;
  std::exception_ptr error;
  try {
    if (todos) enteros = tomado = IntentaBloqueo(fd_, kBloqueoRegistros + 1, TipoBloqueo::Exclusivo, hasta);
    if (!tomado) tomado = IntentaBloqueo(fd_, kBloqueoRegistros + n, TipoBloqueo::Exclusivo, k);
  } catch (...) {
    error = std::current_exception();
  }
  l.lock();
  const bool guardaba = Guarda();
  if (enteros) todosHasta_ = hasta;
  // Kept before the call and not under the stretch: kept still.
  for (qint64 j : previos)
    if (j > todosHasta_) dejados_.insert(std::lower_bound(dejados_.begin(), dejados_.end(), j), j);
  if (tomado) {
    if (!guardaba && Guarda()) r.AnotaDejados(this);
    return true;
  }
  // Not taken: none of them is in use; those that were kept go with every
  // other record the process keeps, since a station may wait for them
  // while this one waits for it.
  for (qint64 j : nuevos) tomados_.erase(std::lower_bound(tomados_.begin(), tomados_.end(), j));
  for (qint64 j : guardados) {
    if (std::binary_search(tomados_.begin(), tomados_.end(), j)) continue;
    dejados_.insert(std::lower_bound(dejados_.begin(), dejados_.end(), j), j);
  }
  if (!guardaba && Guarda()) r.conDejados.push_back(this);
  r.SueltaDejados();
  if (error) std::rethrow_exception(error);
  return false;
}

void RegistrosBloqueados::Deja(qint64 n) {
  auto& r = RegistroRetenciones::Uno();
  std::lock_guard l(r.m);
  const auto en = std::lower_bound(tomados_.begin(), tomados_.end(), n);
  if (en == tomados_.end() || *en != n) return;
  tomados_.erase(en);
  if (!red_ || r.tandas == 0) {
    if (todosHasta_ > 0) {
      // The stretch goes whole (n with it): it is kept only during a run.
      SueltaDejados();
      r.OlvidaDejados(this);
    }
    (void)Fcntl(fd_, F_UNLCK, kBloqueoRegistros + n, 1);
    return;
  }
  if (n <= todosHasta_) return;
  if (!Guarda()) {
    desde_ = std::chrono::steady_clock::now();
    r.AnotaDejados(this);
  }
  dejados_.insert(std::lower_bound(dejados_.begin(), dejados_.end(), n), n);
}

void RegistrosBloqueados::DejaTramo(qint64 n, qint64 k) {
  auto& r = RegistroRetenciones::Uno();
  std::lock_guard l(r.m);
  for (std::vector<qint64>* v : {&tomados_, &dejados_})
    v->erase(std::lower_bound(v->begin(), v->end(), n), std::lower_bound(v->begin(), v->end(), n + k));
  // A stretch kept whole goes with them, so none of it is left unlocked
  // while it counts as kept.
  if (todosHasta_ > 0) SueltaDejados();
  if (!Guarda()) r.OlvidaDejados(this);
  (void)Fcntl(fd_, F_UNLCK, kBloqueoRegistros + n, k);
}

void RegistrosBloqueados::DejaTodos() {
  auto& r = RegistroRetenciones::Uno();
  std::lock_guard l(r.m);
  if (tomados_.empty() && !Guarda()) return;
  (void)Fcntl(fd_, F_UNLCK, kBloqueoRegistros, kBloqueoVersiones - kBloqueoRegistros);
  if (Guarda()) r.OlvidaDejados(this);
  tomados_.clear();
  dejados_.clear();
  todosHasta_ = 0;
}

bool RegistrosBloqueados::GuardaTodos(qint64 hasta) {
  auto& r = RegistroRetenciones::Uno();
  std::unique_lock l(r.m);
  if (!red_ || hasta < 1 || r.tandas == 0 || tandaTodos_ == r.tanda || !tomados_.empty() || Guarda()) return false;
  tandaTodos_ = r.tanda;
  // Nothing of this handle's is locked meanwhile: the thread that frees
  // kept records has none of it to look at.
  l.unlock();
  const bool tomado = IntentaBloqueo(fd_, kBloqueoRegistros + 1, TipoBloqueo::Exclusivo, hasta);
  l.lock();
  if (!tomado) return false;
  todosHasta_ = hasta;
  desde_ = std::chrono::steady_clock::now();
  r.AnotaDejados(this);
  return true;
}

bool RegistrosBloqueados::TomaPidiendo(qint64 n, qint64 k, qint64 hasta) {
  if (Toma(n, k, hasta)) return true;
  if (!red_) return false;
  // A station that keeps them lets them go when it sees the request, once
  // a moment.
  const Peticion peticion(fd_);
  QElapsedTimer reloj;
  reloj.start();
  unsigned long pausa = 200;  // microseconds, doubled up to 10 ms
  while (reloj.elapsed() < kPideMs) {
    QThread::usleep(pausa);
    if (pausa < 10000) pausa *= 2;
    if (Toma(n, k)) return true;
  }
  return false;
}

bool RegistrosBloqueados::Tomado(qint64 n) const {
  auto& r = RegistroRetenciones::Uno();
  std::lock_guard l(r.m);
  return std::binary_search(tomados_.begin(), tomados_.end(), n);
}

void RegistrosBloqueados::SueltaDejados() {
  // One call for each stretch of kept records with none in use inside it.
  if (todosHasta_ > 0) {
    qint64 desde = 1;
    for (qint64 t : tomados_) {
      if (t > todosHasta_) break;
      if (t > desde) (void)Fcntl(fd_, F_UNLCK, kBloqueoRegistros + desde, t - desde);
      desde = t + 1;
    }
    if (desde <= todosHasta_) (void)Fcntl(fd_, F_UNLCK, kBloqueoRegistros + desde, todosHasta_ - desde + 1);
    todosHasta_ = 0;
  }
  for (size_t i = 0; i < dejados_.size();) {
    const auto uso = std::upper_bound(tomados_.begin(), tomados_.end(), dejados_[i]);
    size_t j = i;
    while (j + 1 < dejados_.size() && (uso == tomados_.end() || dejados_[j + 1] < *uso)) ++j;
    (void)Fcntl(fd_, F_UNLCK, kBloqueoRegistros + dejados_[i], dejados_[j] - dejados_[i] + 1);
    i = j + 1;
  }
  dejados_.clear();
}

namespace {

void LiberaRetenidas() {
  auto& r = RegistroRetenciones::Uno();
  std::lock_guard l(r.m);
  r.LiberaRetenidas();
}

Peticion::Peticion(int fd) : fd_(fd), puesta_(IntentaBloqueo(fd, kBloqueoPeticion, TipoBloqueo::Compartido)) {}

Peticion::~Peticion() {
  if (puesta_) QuitaBloqueo(fd_, kBloqueoPeticion);
}

}  // namespace

void EsperaTurno(int fd, const Cerrojo& c, TipoBloqueo tipo) {
  if (IntentaBloqueo(fd, c.posicion, tipo, c.largo)) return;
  LiberaRetenidas();
  if (IntentaBloqueo(fd, c.posicion, tipo, c.largo)) return;
  const Peticion peticion(fd);
  EsperaBloqueo(fd, c, tipo);
}

void EsperaEscritura(int fd, TipoBloqueo tipo, const QString& tabla) { EsperaTurno(fd, CerrojoEscritura(tabla), tipo); }

}  // namespace db
