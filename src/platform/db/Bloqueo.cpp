#include "platform/db/Bloqueo.h"

#include "platform/Error.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <thread>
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

}  // namespace

bool IntentaBloqueo(int fd, qint64 posicion, TipoBloqueo tipo, qint64 largo) {
  const short t = tipo == TipoBloqueo::Exclusivo ? F_WRLCK : F_RDLCK;
  if (Fcntl(fd, t, posicion, largo) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) return false;
  throw plat::ErrorDeSistema(QStringLiteral("No se pudo bloquear"), errno);
}

Cerrojo CerrojoEscritura(const QString& tabla) {
  return {kBloqueoEscritura, 1, kEsperaMaximaMs, QStringLiteral("La tabla %1 está ocupada por otra estación").arg(tabla)};
}

void EsperaBloqueo(int fd, const Cerrojo& c, TipoBloqueo tipo) {
  if (IntentaBloqueo(fd, c.posicion, tipo, c.largo)) return;
  QElapsedTimer reloj;
  reloj.start();
  unsigned long pausa = 50;  // microseconds, doubled up to 5 ms
  while (reloj.elapsed() < c.esperaMs) {
    QThread::usleep(pausa);
    if (pausa < 5000) pausa *= 2;
    if (IntentaBloqueo(fd, c.posicion, tipo, c.largo)) return;
  }
  throw plat::Error(plat::Clase::EnUso, c.ocupado);
}

void EsperaBloqueo(int fd, qint64 posicion, TipoBloqueo tipo, const QString& tabla) {
  Cerrojo c = CerrojoEscritura(tabla);
  c.posicion = posicion;
  EsperaBloqueo(fd, c, tipo);
}

void QuitaBloqueo(int fd, qint64 posicion, qint64 largo) { Fcntl(fd, F_UNLCK, posicion, largo); }

qint64 BloqueoAjeno(int fd, qint64 posicion, qint64 largo) {
  struct flock f {};
  f.l_type = F_WRLCK;
  f.l_whence = SEEK_SET;
  f.l_start = static_cast<off_t>(posicion);
  f.l_len = static_cast<off_t>(largo);
  if (::fcntl(fd, F_OFD_GETLK, &f) < 0) throw plat::ErrorDeSistema(QStringLiteral("No se pudo consultar un bloqueo"), errno);
  if (f.l_type == F_UNLCK) return -1;
  return std::max<qint64>(posicion, f.l_start);
}

// The holds this process keeps between writes, and the thread that frees
// each when its time is up. Made once and never destroyed: handles closed
// during the process's exit may still use it.
struct RegistroRetenciones {
  using Reloj = std::chrono::steady_clock;

  std::mutex m;
  std::condition_variable cambio;
  std::vector<RetencionEscritura*> retenidas;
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
    for (RetencionEscritura* r : Uno().retenidas) r->estado_ = RetencionEscritura::Estado::Libre;
    Actual() = new RegistroRetenciones;  // the copy stays locked, unused
  }

  // Under m.
  void Agrega(RetencionEscritura* r) {
    r->estado_ = RetencionEscritura::Estado::Retenida;
    retenidas.push_back(r);
    if (!vigilando) {
      vigilando = true;
      std::thread([this] { Vigila(); }).detach();
    }
    // The thread is woken only when this hold ends before it wakes anyway.
    if (r->inicio_ + RetencionEscritura::kRetencion < despierta) cambio.notify_one();
  }
  void Quita(RetencionEscritura* r) { std::erase(retenidas, r); }
  void Libera(RetencionEscritura* r) {
    QuitaBloqueo(r->fd_, r->cerrojo_.posicion, r->cerrojo_.largo);
    r->estado_ = RetencionEscritura::Estado::Libre;
  }
  // Whether another station waits for the write lock of `fd`.
  static bool Pedida(int fd) noexcept {
    try {
      return BloqueoAjeno(fd, kBloqueoPeticion, 1) >= 0;
    } catch (const plat::Error&) {
      return true;
    }
  }

  void LiberaTodas() {
    for (RetencionEscritura* r : retenidas) Libera(r);
    retenidas.clear();
  }

  void Vigila() {
    std::unique_lock l(m);
    for (;;) {
      if (retenidas.empty()) {
        despierta = Reloj::time_point::max();
        cambio.wait(l);
        continue;
      }
      const auto ahora = Reloj::now();
      auto proximo = Reloj::time_point::max();
      for (auto it = retenidas.begin(); it != retenidas.end();) {
        const auto vence = (*it)->inicio_ + RetencionEscritura::kRetencion;
        if (vence <= ahora) {
          // A holder still at work that another station asks for lets it
          // have its turn.
          if (Pedida((*it)->fd_)) (*it)->cedeHasta_ = ahora + RetencionEscritura::kCesion;
          Libera(*it);
          it = retenidas.erase(it);
        } else {
          proximo = std::min(proximo, vence);
          ++it;
        }
      }
      despierta = proximo;
      if (proximo != Reloj::time_point::max()) cambio.wait_until(l, proximo);
    }
  }
};

void RetencionEscritura::Toma(int fd) {
  auto& r = RegistroRetenciones::Uno();
  {
    std::lock_guard l(r.m);
    if (estado_ == Estado::Retenida && fd_ == fd) {
      r.Quita(this);
      estado_ = Estado::EnUso;
      return;
    }
  }
  Suelta();
  EsperaTurno(fd, cerrojo_, TipoBloqueo::Exclusivo);
  std::lock_guard l(r.m);
  fd_ = fd;
  estado_ = Estado::EnUso;
  inicio_ = std::chrono::steady_clock::now();
}

bool RetencionEscritura::TomaSiRetenida() {
  auto& r = RegistroRetenciones::Uno();
  std::lock_guard l(r.m);
  if (estado_ != Estado::Retenida) return false;
  r.Quita(this);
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
  if (ahora >= inicio_ + kRetencion) {
    // The moment is over: another one only when no station asks.
    if (RegistroRetenciones::Pedida(fd_)) {
      cedeHasta_ = ahora + kCesion;
      r.Libera(this);
      return;
    }
    inicio_ = ahora;
  }
  r.Agrega(this);
}

void RetencionEscritura::Suelta() {
  auto& r = RegistroRetenciones::Uno();
  std::lock_guard l(r.m);
  if (estado_ == Estado::Libre) return;
  if (estado_ == Estado::Retenida) r.Quita(this);
  r.Libera(this);
}

void EsperaTurno(int fd, const Cerrojo& c, TipoBloqueo tipo) {
  if (IntentaBloqueo(fd, c.posicion, tipo, c.largo)) return;
  {
    auto& r = RegistroRetenciones::Uno();
    std::lock_guard l(r.m);
    r.LiberaTodas();
  }
  if (IntentaBloqueo(fd, c.posicion, tipo, c.largo)) return;
  const bool pide = IntentaBloqueo(fd, kBloqueoPeticion, TipoBloqueo::Compartido);
  struct Peticion {
    int fd;
    bool puesta;
    ~Peticion() {
      if (puesta) QuitaBloqueo(fd, kBloqueoPeticion);
    }
  } peticion{fd, pide};
  EsperaBloqueo(fd, c, tipo);
}

void EsperaEscritura(int fd, TipoBloqueo tipo, const QString& tabla) { EsperaTurno(fd, CerrojoEscritura(tabla), tipo); }

}  // namespace db
