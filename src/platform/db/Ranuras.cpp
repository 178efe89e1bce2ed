#include "platform/db/Ranuras.h"

#include "platform/Error.h"
#include "platform/db/Bloqueo.h"
#include "platform/db/Descriptor.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Red.h"
#include "platform/fs/Rutas.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <libdeflate.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db::ranuras {

namespace {

constexpr char kMarca[8] = {'V', 'R', 'L', 'R', 'A', 'N', 'U', 'R'};
constexpr qint64 kCabecera = 64;
// Within a slot: the verdict, the record's header, its data.
constexpr qint64 kVeredicto = 0;
constexpr qint64 kLargoVeredicto = 32;
constexpr qint64 kRegistro = 32;
constexpr qint64 kDatos = 64;
constexpr qsizetype kLargoId = 16;
// More slots than any count of stations and saves could take.
constexpr quint32 kRanurasMaximas = 1 << 16;

constexpr qint64 kBloqueoCabecera = kBloqueoBase;
constexpr qint64 kBloqueoRanuras = kBloqueoBase + 16;
// The turns of the groups, past the locks of every slot the file can count.
constexpr qint64 kBloqueoTurnos = kBloqueoBase + (qint64{1} << 20);
constexpr quint32 kTurnos = 1 << 12;
qint64 BloqueoRanura(int n) { return kBloqueoRanuras + 2 * qint64{n}; }
qint64 BloqueoVeredicto(int n) { return BloqueoRanura(n) + 1; }
qint64 PosicionRanura(int n) { return kCabecera + n * kLargoRanura; }

quint32 U32(const char* p) { return qFromLittleEndian<quint32>(p); }
void PonU32(char* p, quint32 v) { qToLittleEndian(v, p); }
quint32 Crc(const char* p, size_t largo, quint32 previo = 0) {
  return static_cast<quint32>(libdeflate_crc32(previo, p, largo));
}
bool EsCero(const char* p, qsizetype largo) { return std::all_of(p, p + largo, [](char c) { return c == 0; }); }

// A slot this process holds: the record it was reserved for (empty: free),
// whether that record was written, and the id of a record of this process
// left there done (Deja) for the slot's next record to write over.
struct Tenida {
  QByteArray id;
  bool escrita = false;
  QByteArray dejado;
};

struct Archivo {
  Descriptor fd;  // read and written as the table layer does, on a network folder too
  int ranuras = -1;  // the count of the header last read; -1 before the header is made
  std::map<int, Tenida> tenidas;
  // The turns of this process, by their lock (let go before the file closes).
  std::map<qint64, std::unique_ptr<RetencionEscritura>> turnos;
  // The whole file as a reading under a turn found it, kept up with this
  // process's own writes since, and the turns it stands for: each held
  // since before that reading without a break (its VezTenida then).
  QByteArray vista;
  std::map<qint64, std::uint64_t> vistaVale;
};

std::mutex gMutex;
// Never destroyed: files used while the process exits.
std::map<QString, Archivo>& Archivos() {
  static auto* archivos = new std::map<QString, Archivo>();
  return *archivos;
}

// A write of this process, which the file's view (Turno::Lee) takes in
// too; one it cannot take in, or that failed, leaves it standing for no
// turn.
void EscribeEn(const QString& ruta, Archivo& a, const char* bytes, qint64 largo, qint64 pos) {
  try {
    db::EscribeEn(a.fd.fd(), bytes, largo, pos, ruta);
  } catch (...) {
    a.vistaVale.clear();
    throw;
  }
  if (a.vistaVale.empty()) return;
  if (pos + largo > a.vista.size()) a.vistaVale.clear();
  else std::memcpy(a.vista.data() + pos, bytes, static_cast<size_t>(largo));
}

// What was written reaches the server before what it tells is written.
void Entrega(const QString& ruta, const Archivo& a) {
  if (const int e = a.fd.Entrega())
    throw plat::ErrorDeSistema(QStringLiteral("No se pudo escribir la tabla ") + ruta, e);
}

// The slot count of a header; -1 when it is no header (a file being made).
int CuentaDe(const QString& ruta, const char* cabecera) {
  if (std::memcmp(cabecera, kMarca, sizeof kMarca) != 0) return -1;
  if (U32(cabecera + 12) > kRanurasMaximas)
    throw plat::Error(plat::Clase::Corrupto, QStringLiteral("%1 está dañado (cuenta %2 ranuras)").arg(ruta).arg(U32(cabecera + 12)));
  if (U32(cabecera + 8) != kLargoRanura)
    throw plat::Error(plat::Clase::Corrupto,
                      QStringLiteral("%1 tiene ranuras de %2 bytes; este programa las usa de %3")
                          .arg(ruta)
                          .arg(U32(cabecera + 8))
                          .arg(kLargoRanura));
  return static_cast<int>(U32(cabecera + 12));
}

int LeeCuenta(const QString& ruta, const Archivo& a) {
  char cabecera[kCabecera] = {};
  LeeEn(a.fd, cabecera, kCabecera, 0, ruta);
  return CuentaDe(ruta, cabecera);
}

// Holds the lock `posicion` while `f` runs, waiting for it as the table
// layer waits.
template <class F>
auto ConBloqueo(const QString& ruta, const Archivo& a, qint64 posicion, F&& f) {
  EsperaBloqueo(a.fd.fd(),
                Cerrojo{posicion, 1, kEsperaMaximaMs, QStringLiteral("El archivo %1 está ocupado por otra estación").arg(ruta)},
                TipoBloqueo::Exclusivo);
  try {
    auto r = f();
    QuitaBloqueo(a.fd.fd(), posicion);
    return r;
  } catch (...) {
    QuitaBloqueo(a.fd.fd(), posicion);
    throw;
  }
}

// Under the header's lock: the file made (`cuenta` -1) or grown from
// `cuenta` slots, unless another station did it meanwhile. The file is
// lengthened first and the header written last, so a kill in between
// leaves the count as it was.
void Amplia(const QString& ruta, Archivo& a, int cuenta) {
  a.vistaVale.clear();
  ConBloqueo(ruta, a, kBloqueoCabecera, [&] {
    if (LeeCuenta(ruta, a) == cuenta) {
      const qint64 tam = Tamano(a.fd, ruta);
      // A file left without its header (its maker killed) keeps the slots
      // it already has.
      int nueva = cuenta < 0 ? static_cast<int>(std::max<qint64>(0, tam - kCabecera) / kLargoRanura) : cuenta;
      nueva = std::max(nueva + (cuenta < 0 ? 0 : kBloqueRanuras), kRanurasIniciales);
      const qint64 largo = PosicionRanura(nueva);
      if (tam < largo && ::ftruncate(a.fd.fd(), static_cast<off_t>(largo)) != 0)
        throw plat::ErrorDeSistema(QStringLiteral("No se pudo escribir la tabla ") + ruta, errno);
      char cabecera[kCabecera] = {};
      std::memcpy(cabecera, kMarca, sizeof kMarca);
      PonU32(cabecera + 8, static_cast<quint32>(kLargoRanura));
      PonU32(cabecera + 12, static_cast<quint32>(nueva));
      EscribeEn(ruta, a, cabecera, kCabecera, 0);
      Entrega(ruta, a);
    }
    return true;
  });
}

// Reads the header's count again, the client's idea of the file's size
// refreshed first on a network folder, so reads reach every slot counted.
void CuentaAlDia(const QString& ruta, Archivo& a) {
  Tamano(a.fd, ruta);
  a.ranuras = LeeCuenta(ruta, a);
}

// The file open in this process (made, with its header, when `crea`);
// nullptr when it is missing and not to be made.
Archivo* Abre(const QString& ruta, bool crea) {
  auto& archivos = Archivos();
  auto i = archivos.find(ruta);
  if (i == archivos.end()) {
    const QByteArray nombre = QFile::encodeName(ruta);
    const int banderas = O_RDWR | O_CLOEXEC | (crea ? O_CREAT : 0);
    int fd = ::open(nombre.constData(), banderas, 0666);
    if (fd < 0 && errno == ENOENT && crea && fs::CreaCarpeta(QFileInfo(ruta).path()))
      fd = ::open(nombre.constData(), banderas, 0666);
    if (fd < 0) {
      if (errno == ENOENT && !crea) return nullptr;
      throw plat::ErrorDeSistema(QStringLiteral("No se pudo abrir ") + ruta, errno);
    }
    i = archivos.try_emplace(ruta).first;
    i->second.fd.Cambia(fd);
    try {
      CuentaAlDia(ruta, i->second);
    } catch (...) {
      archivos.erase(i);
      throw;
    }
  }
  Archivo& a = i->second;
  if (a.ranuras < 0 && crea) {
    Amplia(ruta, a, -1);
    a.ranuras = LeeCuenta(ruta, a);
  }
  return &a;
}

// The whole file as the server has it: the header and every slot it counts
// (read on when it counts more than the last read did).
QByteArray LeeTodo(const QString& ruta, Archivo& a) {
  QByteArray bytes(PosicionRanura(std::max(a.ranuras, 0)), '\0');
  LeeEn(a.fd, bytes.data(), bytes.size(), 0, ruta);
  const int cuenta = CuentaDe(ruta, bytes.constData());
  if (cuenta > std::max(a.ranuras, 0)) {
    // Grown since: the client's idea of the file's size refreshed first.
    Tamano(a.fd, ruta);
    const qint64 desde = bytes.size();
    bytes.resize(PosicionRanura(cuenta), '\0');
    LeeEn(a.fd, bytes.data() + desde, bytes.size() - desde, desde, ruta);
  }
  a.ranuras = cuenta;
  return bytes;
}

// The record of a slot's bytes.
std::optional<Registro> RegistroDe(int n, const char* ranura) {
  const char* r = ranura + kRegistro;
  if (EsCero(r, kLargoId)) return std::nullopt;
  const quint32 largo = U32(r + kLargoId);
  if (largo > kDatosMaximos) return std::nullopt;
  if (Crc(ranura + kDatos, largo, Crc(r, kLargoId + 4)) != U32(r + kLargoId + 4)) return std::nullopt;
  Registro reg{n, QByteArray(r, kLargoId), QByteArray(ranura + kDatos, largo), 0};
  const char* v = ranura + kVeredicto;
  if (std::memcmp(v, r, kLargoId) == 0 && Crc(v, kLargoVeredicto - 4) == U32(v + kLargoVeredicto - 4))
    reg.veredicto = v[kLargoId];
  return reg;
}

std::optional<Registro> LeeUna(const QString& ruta, Archivo& a, int n) {
  if (n < 0) return std::nullopt;
  // A slot past the count last read: the file grew since.
  if (n >= a.ranuras) CuentaAlDia(ruta, a);
  if (n >= a.ranuras) return std::nullopt;
  char ranura[kLargoRanura] = {};
  if (LeeEn(a.fd, ranura, kLargoRanura, PosicionRanura(n), ruta) < kDatos) return std::nullopt;
  return RegistroDe(n, ranura);
}

// The records of the file's bytes `todo` (LeeTodo), those this process
// left done marked so.
QList<Registro> Registros(const Archivo& a, const QByteArray& todo) {
  QList<Registro> r;
  for (int n = 0; PosicionRanura(n + 1) <= todo.size(); ++n) {
    auto reg = RegistroDe(n, todo.constData() + PosicionRanura(n));
    if (!reg) continue;
    if (const auto t = a.tenidas.find(n); t != a.tenidas.end()) reg->dejado = t->second.dejado == reg->id;
    r << std::move(*reg);
  }
  return r;
}

// Clears the records' ids of slots n to `ultima` (side by side, this
// process's) in one write: what is left is no record. Zeros go from the
// first's id to the last's: what lies between is theirs (the rest of a
// record, a verdict, which counts for none of their records from now on,
// as EscribeDos leaves it).
void Borra(const QString& ruta, Archivo& a, int n, int ultima) {
  const QByteArray ceros((ultima - n) * kLargoRanura + kLargoId, '\0');
  EscribeEn(ruta, a, ceros.constData(), ceros.size(), PosicionRanura(n) + kRegistro);
}
void Borra(const QString& ruta, Archivo& a, int n) { Borra(ruta, a, n, n); }

}  // namespace

int Reserva(const QString& ruta, const QByteArray& id) {
  const std::lock_guard cerrado(gMutex);
  Archivo& a = *Abre(ruta, true);
  // A slot holding a record left done first: the new record's one write
  // clears it.
  for (const bool conDejado : {true, false})
    for (auto& [n, t] : a.tenidas)
      if (t.id.isEmpty() && t.dejado.isEmpty() != conDejado) {
        t.id = id;
        t.escrita = false;
        return n;
      }
  for (;;) {
    const QByteArray todo = LeeTodo(ruta, a);
    for (int n = 0; n < a.ranuras; ++n) {
      if (a.tenidas.count(n) || RegistroDe(n, todo.constData() + PosicionRanura(n))) continue;
      if (!IntentaBloqueo(a.fd.fd(), BloqueoRanura(n), TipoBloqueo::Exclusivo)) continue;
      // Held now: read again, a writer may have left its record there and
      // died since the file was read.
      if (LeeUna(ruta, a, n)) {
        QuitaBloqueo(a.fd.fd(), BloqueoRanura(n));
        continue;
      }
      a.tenidas[n] = {id, false, {}};
      return n;
    }
    Amplia(ruta, a, a.ranuras);
  }
}

namespace {

// The bytes of a record from its header on (Escribe), for a slot this
// process holds for it; the slot is then taken as written (or holding
// what is left of a record left there done, cleared when it goes).
QByteArray BytesRegistro(const QString& ruta, Archivo& a, int ranura, const QByteArray& id, const QByteArray& datos) {
  const auto t = a.tenidas.find(ranura);
  if (t == a.tenidas.end() || t->second.id != id)
    throw plat::Error(plat::Clase::Estado,
                      QStringLiteral("La ranura %1 de %2 no es de este proceso").arg(ranura).arg(ruta));
  if (datos.size() > kDatosMaximos)
    throw plat::Error(plat::Clase::NoCabe, QStringLiteral("Un registro de %1 bytes no cabe en las ranuras de %2")
                                               .arg(datos.size())
                                               .arg(ruta));
  QByteArray bytes(kDatos - kRegistro + datos.size(), '\0');
  char* r = bytes.data();
  std::memcpy(r, id.constData(), kLargoId);
  PonU32(r + kLargoId, static_cast<quint32>(datos.size()));
  std::memcpy(r + kDatos - kRegistro, datos.constData(), static_cast<size_t>(datos.size()));
  PonU32(r + kLargoId + 4, Crc(datos.constData(), static_cast<size_t>(datos.size()), Crc(r, kLargoId + 4)));
  t->second.escrita = true;
  t->second.dejado.clear();
  return bytes;
}

// Writes `bytes` at `pos` in one call; the fault seam's point `aMedias`
// stops the process with half of them written.
void EscribeEntero(const QString& ruta, Archivo& a, const QByteArray& bytes, qint64 pos, const char* aMedias) {
  falla::Punto(aMedias, [&] { (void)!::pwrite(a.fd.fd(), bytes.constData(), static_cast<size_t>(bytes.size() / 2), pos); });
  EscribeEn(ruta, a, bytes.constData(), bytes.size(), pos);
  Entrega(ruta, a);
}

}  // namespace

void Escribe(const QString& ruta, int ranura, const QByteArray& id, const QByteArray& datos, const char* aMedias) {
  const std::lock_guard cerrado(gMutex);
  Archivo& a = *Abre(ruta, true);
  const QByteArray bytes = BytesRegistro(ruta, a, ranura, id, datos);
  EscribeEntero(ruta, a, bytes, PosicionRanura(ranura) + kRegistro, aMedias);
}

void EscribeDos(const QString& ruta, int ranura1, const QByteArray& id1, const QByteArray& datos1, int ranura2,
                const QByteArray& id2, const QByteArray& datos2, const char* aMedias) {
  if (ranura2 != ranura1 + 1 && ranura1 != ranura2 + 1) {
    Escribe(ruta, ranura1, id1, datos1, aMedias);
    Escribe(ruta, ranura2, id2, datos2, aMedias);
    return;
  }
  const std::lock_guard cerrado(gMutex);
  Archivo& a = *Abre(ruta, true);
  const QByteArray bytes1 = BytesRegistro(ruta, a, ranura1, id1, datos1);
  const QByteArray bytes2 = BytesRegistro(ruta, a, ranura2, id2, datos2);
  const bool enOrden = ranura1 < ranura2;
  const QByteArray& antes = enOrden ? bytes1 : bytes2;
  const QByteArray& despues = enOrden ? bytes2 : bytes1;
  // The rest of the first slot and the second's verdict, which counts for
  // none of its records from now on, go as zeros between the two records.
  QByteArray bytes(kLargoRanura + kRegistro + despues.size(), '\0');
  std::memcpy(bytes.data(), antes.constData(), static_cast<size_t>(antes.size()));
  std::memcpy(bytes.data() + kLargoRanura, despues.constData(), static_cast<size_t>(despues.size()));
  EscribeEntero(ruta, a, bytes, PosicionRanura(std::min(ranura1, ranura2)) + kRegistro, aMedias);
}

QList<Registro> Lee(const QString& ruta) {
  const std::lock_guard cerrado(gMutex);
  Archivo* a = Abre(ruta, false);
  return a ? Registros(*a, LeeTodo(ruta, *a)) : QList<Registro>();
}

std::optional<Registro> LeeRanura(const QString& ruta, int ranura) {
  const std::lock_guard cerrado(gMutex);
  Archivo* a = Abre(ruta, false);
  return a ? LeeUna(ruta, *a, ranura) : std::nullopt;
}

bool Decide(const QString& ruta, int ranura, const QByteArray& id, char veredicto) {
  const std::lock_guard cerrado(gMutex);
  Archivo* a = Abre(ruta, false);
  if (!a || ranura < 0) return false;
  // Deciders take turns: each writes the id it read under the lock, so a
  // verdict of a record gone never lands over a later one's.
  return ConBloqueo(ruta, *a, BloqueoVeredicto(ranura), [&] {
    const std::optional<Registro> r = LeeUna(ruta, *a, ranura);
    if (!r || r->id != id || r->veredicto != 0) return false;
    char v[kLargoVeredicto] = {};
    std::memcpy(v, id.constData(), kLargoId);
    v[kLargoId] = veredicto;
    PonU32(v + kLargoVeredicto - 4, Crc(v, kLargoVeredicto - 4));
    EscribeEn(ruta, *a, v, kLargoVeredicto, PosicionRanura(ranura) + kVeredicto);
    Entrega(ruta, *a);
    return true;
  });
}

namespace {

// Vacia, or Deja when `deja`.
void Quita(const QString& ruta, int ranura, const QByteArray& id, bool deja) {
  const std::lock_guard cerrado(gMutex);
  Archivo* a = Abre(ruta, false);
  if (!a || ranura < 0) return;
  if (const auto i = a->tenidas.find(ranura); i != a->tenidas.end()) {
    // A slot of this process holds no record but its own.
    Tenida& t = i->second;
    if (t.id != id) return;
    if (deja) {
      if (t.escrita) t.dejado = id;
      t.id.clear();
      t.escrita = false;
      return;
    }
    if (t.escrita || !t.dejado.isEmpty()) Borra(ruta, *a, ranura);
    t = {};
    return;
  }
  ConBloqueo(ruta, *a, BloqueoRanura(ranura), [&] {
    const std::optional<Registro> r = LeeUna(ruta, *a, ranura);
    if (r && r->id == id) Borra(ruta, *a, ranura);
    return true;
  });
}

}  // namespace

void Vacia(const QString& ruta, int ranura, const QByteArray& id) { Quita(ruta, ranura, id, false); }

void Deja(const QString& ruta, int ranura, const QByteArray& id) { Quita(ruta, ranura, id, true); }

void VaciaDejados() {
  const std::lock_guard cerrado(gMutex);
  for (auto& [ruta, a] : Archivos()) {
    // Slots side by side are cleared in one write.
    for (auto i = a.tenidas.begin(); i != a.tenidas.end();) {
      if (i->second.dejado.isEmpty()) {
        ++i;
        continue;
      }
      auto fin = std::next(i);
      int ultima = i->first;
      while (fin != a.tenidas.end() && fin->first == ultima + 1 && !fin->second.dejado.isEmpty()) {
        ultima = fin->first;
        ++fin;
      }
      Borra(ruta, a, i->first, ultima);
      for (; i != fin; ++i) i->second.dejado.clear();
    }
  }
}

void Suelta(const QString& ruta, int ranura, const QByteArray& id) {
  const std::lock_guard cerrado(gMutex);
  auto& archivos = Archivos();
  const auto i = archivos.find(ruta);
  if (i == archivos.end()) return;
  Archivo& a = i->second;
  const auto t = a.tenidas.find(ranura);
  if (t == a.tenidas.end() || t->second.id != id) return;
  if (!t->second.escrita) {
    t->second.id.clear();
    return;
  }
  QuitaBloqueo(a.fd.fd(), BloqueoRanura(ranura));
  a.tenidas.erase(t);
}

namespace {

qint64 PosicionTurno(const QString& grupo) {
  const QByteArray nombre = grupo.toUtf8();
  return kBloqueoTurnos + Crc(nombre.constData(), static_cast<size_t>(nombre.size())) % kTurnos;
}

}  // namespace

Turnos::Turnos(const QString& ruta, const QString& grupo1, const QString& grupo2) {
  const qint64 p1 = PosicionTurno(grupo1), p2 = PosicionTurno(grupo2);
  primero_.emplace(ruta, p1 <= p2 ? grupo1 : grupo2);
  if (p1 != p2) segundo_.emplace(ruta, p1 <= p2 ? grupo2 : grupo1);
}

Turnos::~Turnos() {
  segundo_.reset();
  primero_.reset();
}

Turno::Turno(const QString& ruta, const QString& grupo) : ruta_(ruta), posicion_(PosicionTurno(grupo)) {
  int fd = -1;
  bool local = true;
  {
    const std::lock_guard cerrado(gMutex);
    Archivo* a = Abre(ruta, false);
    if (!a) return;
    std::unique_ptr<RetencionEscritura>& t = a->turnos[posicion_];
    if (!t)
      t = std::make_unique<RetencionEscritura>(
          Cerrojo{posicion_, 1, kEsperaMaximaMs, QStringLiteral("El archivo %1 está ocupado por otra estación").arg(ruta)});
    retencion_ = t.get();
    fd = a->fd.fd();
    local = !a->fd.red();
  }
  // Waited for outside the mutex: the process's other users of slot files
  // go on meanwhile.
  retencion_->Toma(fd, local);
}

Turno::~Turno() {
  if (retencion_) retencion_->Deja();
}

QList<Registro> Turno::Lee() {
  if (!retencion_) return {};
  const std::lock_guard cerrado(gMutex);
  Archivo* archivo = Abre(ruta_, false);
  if (!archivo) return {};
  Archivo& a = *archivo;
  const auto vale = a.vistaVale.find(posicion_);
  if (vale == a.vistaVale.end() || vale->second != retencion_->VezTenida()) {
    // What is read now stands for every turn held from before it on.
    a.vistaVale.clear();
    std::map<qint64, std::uint64_t> tenidos;
    for (const auto& [posicion, t] : a.turnos)
      if (const std::uint64_t vez = t->VezTenida()) tenidos[posicion] = vez;
    a.vista = LeeTodo(ruta_, a);
    a.vistaVale = std::move(tenidos);
  }
  return Registros(a, a.vista);
}

void OlvidaQuitados() {
  const std::lock_guard cerrado(gMutex);
  auto& archivos = Archivos();
  for (auto i = archivos.begin(); i != archivos.end();) {
    struct stat st {};
    if (::fstat(i->second.fd.fd(), &st) == 0 && st.st_nlink > 0) {
      ++i;
      continue;
    }
    i = archivos.erase(i);
  }
}

}  // namespace db::ranuras
