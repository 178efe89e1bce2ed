#include "platform/fs/Rutas.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs {
namespace {

bool ExisteLocal(const QString& local) {
  struct stat st;
  return ::lstat(QFile::encodeName(local).constData(), &st) == 0;
}

using Reloj = std::chrono::steady_clock;

// How long a folder's listing answers without a look at the folder, and
// how far apart two readings under one stamp of the folder must be for the
// second to be trusted for as long as the stamp stays (see Listado).
constexpr auto kVigencia = std::chrono::seconds(1);
constexpr auto kAsiento = std::chrono::seconds(3);
// How long a listing brought up to date with this process's own changes
// is trusted after it was read (CambiosPropios): a change another station
// made while this process was changing the folder is missed that long.
constexpr auto kLecturaPropia = std::chrono::seconds(30);
// Folders whose listings are kept at most; past it they are all forgotten.
constexpr qsizetype kMaxListados = 1024;
// Names given out kept at most for one folder (Listado::dados).
constexpr qsizetype kMaxDados = 4096;

// What tells a folder changed: any entry made, removed or renamed in it
// changes its modification and change times.
struct Sello {
  std::int64_t mSeg = 0, mNs = 0, cSeg = 0, cNs = 0;
  std::uint64_t inodo = 0;
  std::uint32_t dispMayor = 0, dispMenor = 0;
  bool operator==(const Sello&) const = default;
};

bool SelloDe(const QString& carpeta, Sello& sello) {
  struct statx stx {};
  if (::statx(AT_FDCWD, QFile::encodeName(carpeta).constData(), 0, STATX_MTIME | STATX_CTIME | STATX_INO, &stx) != 0 ||
      !S_ISDIR(stx.stx_mode))
    return false;
  sello = {stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec, stx.stx_ctime.tv_sec, stx.stx_ctime.tv_nsec,
           stx.stx_ino,          stx.stx_dev_major,     stx.stx_dev_minor};
  return true;
}

// A folder's entries as read once, by their names without regard to case.
// It answers a name looked for under another case than asked:
//   - for kVigencia after it was read or its folder last looked at, as it
//     is (a name another station made under another case meanwhile is
//     missed that long, about what a network client's own cache of the
//     folder keeps it);
//   - then, while the folder's stamp is the one it was read under, once
//     a reading under that stamp came kAsiento after the first (a change
//     made in the same tick of the folder's clock as the stamp leaves it
//     as it was; one made kAsiento after the stamp was seen cannot);
//   - else it is read again.
struct Listado {
  QHash<QString, QString> nombres;  // case-folded name -> name on disk
  // Names not found in it that this process was given in the last
  // kVigencia, under the case asked (case-folded name -> that name and
  // when): what this process makes is found under another case before the
  // listing has it (after kVigencia it is read again if its folder changed).
  struct Dado {
    QString nombre;
    Reloj::time_point cuando;
  };
  QHash<QString, Dado> dados;
  Sello sello;
  Reloj::time_point mirado;   // read, or the folder's stamp found the same
  Reloj::time_point leido;    // read
  Reloj::time_point primera;  // first read under this stamp
  bool asentado = false;
  // The stamp is the one this process's own changes left (CambiosPropios),
  // not one it was read under: trusted, as if settled, for kLecturaPropia
  // after the reading.
  bool propio = false;
};

// The folders this process found, by the path asked ("<parent>/<name>" as
// given) and as found: a folder that exists stays, so it is not looked up
// again (on a network folder each look-up goes to the server). Files, and
// names not found, are looked up each time under the name asked: another
// station may make, remove or rename them; a file found under another case
// than asked is remembered as a guess, which one look at it confirms; the
// listings of folders serve to find names under another case (Listado).
struct CarpetasHalladas {
  std::mutex mutex;
  QHash<QString, QString> rutas;
  QHash<QString, QString> archivos;
  QHash<QString, Listado> listados;
  // Folders this process is changing now (CambiosPropios): their stamp as
  // the outermost change began, and how many are under way.
  struct EnCambio {
    Sello antes;
    int abiertos = 0;
  };
  QHash<QString, EnCambio> enCambio;
};

CarpetasHalladas& Halladas() {
  static CarpetasHalladas h;
  return h;
}

// What one of the tables of Halladas keeps for `pedida`.
std::optional<QString> Hallada(const QHash<QString, QString> CarpetasHalladas::*tabla, const QString& pedida) {
  CarpetasHalladas& h = Halladas();
  const std::lock_guard cerrado(h.mutex);
  const auto i = (h.*tabla).constFind(pedida);
  if (i == (h.*tabla).constEnd()) return std::nullopt;
  return *i;
}

// Whether the entry `local` is there (a link itself, not what it points
// to), and its type. Only the type is asked, which the client's cache of a
// network folder answers while it knows the entry: a file's type never
// changes, and its size and times, which a write of this station makes the
// client ask the server for again, are not wanted.
bool TipoEntrada(const QString& local, mode_t& modo) {
  struct statx stx {};
  if (::statx(AT_FDCWD, QFile::encodeName(local).constData(), AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_TYPE,
              &stx) != 0)
    return false;
  modo = stx.stx_mode;
  return true;
}

// Returns `local`, kept as found for `pedida`: for good when it names a
// folder, as a guess to confirm when it is a file found under another case.
QString AnotaSiCarpeta(const QString& pedida, const QString& local, mode_t modo) {
  const bool carpeta = S_ISDIR(modo);
  if (carpeta || pedida != local) {
    CarpetasHalladas& h = Halladas();
    const std::lock_guard cerrado(h.mutex);
    (carpeta ? h.rutas : h.archivos).insert(pedida, local);
  }
  return local;
}

// The entries of a folder by their case-folded names (of two names that
// differ only by case, the first in byte order); false when it cannot be
// read.
bool LeeCarpeta(const QString& carpeta, QHash<QString, QString>& nombres) {
  DIR* d = ::opendir(QFile::encodeName(carpeta).constData());
  if (!d) return false;
  while (const struct dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    const QString nombre = QFile::decodeName(e->d_name);
    QString& antes = nombres[nombre.toCaseFolded()];
    if (antes.isEmpty() || nombre < antes) antes = nombre;
  }
  ::closedir(d);
  return true;
}

// How a name is looked for: under the name given first, then in the
// folder's listing as Listado says (Reciente) or as it is now (AlDia); or
// in the listing alone, under no name first (Listada).
enum class Busqueda { Reciente, AlDia, Listada };

// Keeps `nombre` as given out in the listing `l` (under the mutex).
void Da(Listado& l, const QString& clave, const QString& nombre, Reloj::time_point ahora) {
  if (l.dados.size() >= kMaxDados) l.dados.clear();
  l.dados.insert(clave, {nombre, ahora});
}

// A path taken as it is (a local one) is given out too: a name not in the
// listing of its folder, when this process keeps one, is kept as given.
void DaRutaLocal(const QString& ruta) {
  const qsizetype barra = ruta.lastIndexOf(u'/');
  if (barra <= 0 || barra + 1 == ruta.size()) return;
  CarpetasHalladas& h = Halladas();
  const QString carpeta = ruta.left(barra);
  const std::lock_guard cerrado(h.mutex);
  const auto l = h.listados.find(carpeta);
  if (l == h.listados.end()) return;
  const QString nombre = ruta.mid(barra + 1);
  const QString clave = nombre.toCaseFolded();
  if (!l->nombres.contains(clave)) Da(*l, clave, nombre, Reloj::now());
}

// What a folder's listing answers for a name: the entry of that name
// without regard to case as it was read, and else a name of another case
// this process was given for it since (Listado::dados).
struct Respuesta {
  std::optional<QString> leido;
  std::optional<QString> dado;
};

// Runs `usa` (under the mutex) on the listing of `carpeta` (Listado),
// read now when `alDia`, else as Listado says. False when the folder is
// not there or cannot be read.
bool ConListado(const QString& carpeta, bool alDia, const std::function<void(Listado&, Reloj::time_point)>& usa) {
  CarpetasHalladas& h = Halladas();
  const Reloj::time_point ahora = Reloj::now();
  if (!alDia) {
    const std::lock_guard cerrado(h.mutex);
    const auto l = h.listados.find(carpeta);
    if (l != h.listados.end() && ahora - l->mirado < kVigencia) {
      usa(*l, ahora);
      return true;
    }
  }
  if (!alDia) {
    // While this process changes the folder, a listing of it as it was
    // when the changes began answers: they are noted in it.
    const std::lock_guard cerrado(h.mutex);
    const auto l = h.listados.find(carpeta);
    const auto c = h.enCambio.constFind(carpeta);
    if (l != h.listados.end() && c != h.enCambio.constEnd() && l->sello == c->antes &&
        (!l->propio || ahora - l->leido < kLecturaPropia)) {
      usa(*l, ahora);
      return true;
    }
  }
  Sello sello;
  if (!SelloDe(carpeta, sello)) {
    const std::lock_guard cerrado(h.mutex);
    h.listados.remove(carpeta);
    return false;
  }
  if (!alDia) {
    const std::lock_guard cerrado(h.mutex);
    const auto l = h.listados.find(carpeta);
    if (l != h.listados.end() && l->asentado && l->sello == sello &&
        (!l->propio || ahora - l->leido < kLecturaPropia)) {
      l->mirado = ahora;
      usa(*l, ahora);
      return true;
    }
  }
  Listado nuevo;
  if (!LeeCarpeta(carpeta, nuevo.nombres)) return false;
  const std::lock_guard cerrado(h.mutex);
  const auto anterior = h.listados.constFind(carpeta);
  const bool mismo = anterior != h.listados.constEnd() && anterior->sello == sello;
  nuevo.sello = sello;
  nuevo.mirado = ahora;
  nuevo.leido = ahora;
  nuevo.primera = mismo ? anterior->primera : ahora;
  nuevo.asentado = mismo && ahora - nuevo.primera >= kAsiento;
  // A name given before this reading may be made after it.
  if (anterior != h.listados.constEnd()) nuevo.dados = anterior->dados;
  if (h.listados.size() >= kMaxListados && !h.listados.contains(carpeta)) h.listados.clear();
  usa(*h.listados.insert(carpeta, std::move(nuevo)), ahora);
  return true;
}

// The answer of the listing of `carpeta` (Listado), read now when `alDia`
// (then what its last reading gave); a name not there is kept as given out
// when `dado`. False when the folder is not there.
bool BuscaEnListado(const QString& carpeta, const QString& nombre, bool alDia, bool dado, Respuesta& respuesta) {
  const QString clave = nombre.toCaseFolded();
  return ConListado(carpeta, alDia, [&](Listado& l, Reloj::time_point ahora) {
    const auto i = l.nombres.constFind(clave);
    respuesta.leido = i == l.nombres.constEnd() ? std::nullopt : std::optional<QString>(*i);
    if (respuesta.leido) return;
    auto d = l.dados.find(clave);
    if (d != l.dados.end() && ahora - d->cuando >= kVigencia) {
      l.dados.erase(d);
      d = l.dados.end();
    }
    if (d != l.dados.end()) {
      respuesta.dado = d->nombre;
    } else if (dado) {
      Da(l, clave, nombre, ahora);
    }
  });
}

std::optional<QString> Halla(const QString& carpeta, const QString& nombre, Busqueda busqueda) {
  const QString exacto = busqueda == Busqueda::Listada ? QString() : carpeta + u'/' + nombre;
  mode_t modo = 0;
  bool leer = busqueda == Busqueda::AlDia;
  if (busqueda != Busqueda::Listada) {
    if (const std::optional<QString> hallada = Hallada(&CarpetasHalladas::rutas, exacto)) return *hallada;
    if (TipoEntrada(exacto, modo)) return AnotaSiCarpeta(exacto, exacto, modo);
    // The file found under another case the last time, when it is still
    // there; gone, it was renamed or removed: the listing is read again.
    if (const std::optional<QString> antes = Hallada(&CarpetasHalladas::archivos, exacto)) {
      if (TipoEntrada(*antes, modo)) return AnotaSiCarpeta(exacto, *antes, modo);
      CarpetasHalladas& h = Halladas();
      const std::lock_guard cerrado(h.mutex);
      h.archivos.remove(exacto);
      leer = true;
    }
  }
  // Under another case, as the folder's listing says; a name it gives that
  // is gone was renamed or removed since it was read: read again.
  for (bool leida = leer;; leida = true) {
    Respuesta r;
    if (!BuscaEnListado(carpeta, nombre, leida, busqueda == Busqueda::Reciente, r)) return std::nullopt;
    if (r.leido) {
      const QString local = carpeta + u'/' + *r.leido;
      if (TipoEntrada(local, modo)) return exacto.isEmpty() ? local : AnotaSiCarpeta(exacto, local, modo);
      if (leida) return std::nullopt;
      continue;
    }
    // A name given since, which this process may have made (under the name
    // given it was looked for already).
    if (r.dado && (*r.dado != nombre || busqueda == Busqueda::Listada)) {
      const QString local = carpeta + u'/' + *r.dado;
      if (TipoEntrada(local, modo)) return exacto.isEmpty() ? local : AnotaSiCarpeta(exacto, local, modo);
    }
    return std::nullopt;
  }
}

// The entry of `carpeta` named `nombre` without regard to case, or `nombre`
// itself when there is none.
QString EntradaSinCaso(const QString& carpeta, const QString& nombre, bool alDia) {
  return Halla(carpeta, nombre, alDia ? Busqueda::AlDia : Busqueda::Reciente).value_or(carpeta + u'/' + nombre);
}

}  // namespace

std::optional<QString> HallaEntrada(const QString& carpeta, const QString& nombre) {
  return Halla(carpeta, nombre, Busqueda::Reciente);
}

std::optional<QString> HallaEntradaAlDia(const QString& carpeta, const QString& nombre) {
  return Halla(carpeta, nombre, Busqueda::AlDia);
}

std::optional<QString> HallaEntradaListada(const QString& carpeta, const QString& nombre) {
  return Halla(carpeta, nombre, Busqueda::Listada);
}

QStringList EntradasListadas(const QString& carpeta, const std::function<bool(const QString&)>& toma) {
  QStringList nombres;
  ConListado(carpeta, false, [&](Listado& l, Reloj::time_point) {
    for (const QString& nombre : std::as_const(l.nombres))
      if (toma(nombre)) nombres << nombre;
  });
  // A name gone since the listing was read was removed or renamed.
  mode_t modo = 0;
  nombres.removeIf([&](const QString& n) { return !TipoEntrada(carpeta + u'/' + n, modo); });
  nombres.sort();
  return nombres;
}

void AnotaEntrada(const QString& local, bool existe) {
  const qsizetype barra = local.lastIndexOf(u'/');
  if (barra <= 0 || barra + 1 == local.size()) return;
  const QString nombre = local.mid(barra + 1);
  const QString clave = nombre.toCaseFolded();
  CarpetasHalladas& h = Halladas();
  const std::lock_guard cerrado(h.mutex);
  const auto l = h.listados.find(local.left(barra));
  if (l == h.listados.end()) return;
  if (existe) {
    QString& antes = l->nombres[clave];
    if (antes.isEmpty() || nombre < antes) antes = nombre;
    l->dados.remove(clave);
  } else if (l->nombres.value(clave) == nombre) {
    l->nombres.remove(clave);
  }
}

CambiosPropios::CambiosPropios(const QString& carpeta) : carpeta_(carpeta) {
  Sello antes;
  if (!SelloDe(carpeta_, antes)) return;
  CarpetasHalladas& h = Halladas();
  const std::lock_guard cerrado(h.mutex);
  CarpetasHalladas::EnCambio& c = h.enCambio[carpeta_];
  if (c.abiertos++ == 0) c.antes = antes;
  abierto_ = true;
}

CambiosPropios::~CambiosPropios() {
  if (!abierto_) return;
  Sello despues;
  const bool conSello = SelloDe(carpeta_, despues);
  CarpetasHalladas& h = Halladas();
  const std::lock_guard cerrado(h.mutex);
  const auto c = h.enCambio.find(carpeta_);
  if (c == h.enCambio.end() || --c->abiertos > 0) return;
  const Sello antes = c->antes;
  h.enCambio.erase(c);
  const auto l = h.listados.find(carpeta_);
  // Only a listing of the folder as it was when the changes began (no
  // other change came after it was read) is brought up to date.
  if (!conSello || l == h.listados.end() || l->sello != antes || despues == antes) return;
  l->sello = despues;
  l->mirado = Reloj::now();
  l->asentado = true;
  l->propio = true;
}

QString Raiz() {
  const QByteArray env = qgetenv("VORLAN_ROOT");
  if (!env.isEmpty()) return QDir::cleanPath(QFile::decodeName(env));
  return QDir::homePath() + QStringLiteral("/.vorlan");
}

QString CarpetaEscritorio() {
  const QByteArray env = qgetenv("VORLAN_ESCRITORIO");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString CarpetaDelPrograma() {
  const QByteArray env = qgetenv("VORLAN_PROGRAM_FOLDER");
  QString carpeta = env.isEmpty() ? QStringLiteral("C:\\VRL") : QString::fromLocal8Bit(env);
  while (carpeta.size() > 3 && (carpeta.endsWith(u'\\') || carpeta.endsWith(u'/'))) carpeta.chop(1);
  return carpeta;
}

namespace {

// Local, the folders on the way looked for in their listings as they are
// now (a second folder made beside one another station made under another
// case would split what they hold); the last component too when `alDia`.
QString Resuelve(const QString& ruta, bool alDia) {
  if (ruta.startsWith(u'/')) {
    DaRutaLocal(ruta);
    return ruta;
  }

  QString base;
  QString resto = ruta;
  if (ruta.size() >= 2 && ruta[1] == u':' && ruta[0].isLetter()) {
    base = EntradaSinCaso(Raiz(), ruta[0].toLower(), true);
    resto = ruta.mid(2);
  } else if (ruta.startsWith(QStringLiteral("\\\\"))) {
    base = Raiz() + QStringLiteral("/unc");
  } else {
    base = QDir::currentPath();
  }

  // The components between "\\" and "/" separators, empty ones skipped.
  QStringList partes;
  for (qsizetype i = 0, inicio = 0; i <= resto.size(); ++i) {
    if (i < resto.size() && resto[i] != u'\\' && resto[i] != u'/') continue;
    if (i > inicio) partes << resto.mid(inicio, i - inicio);
    inicio = i + 1;
  }
  QString actual = base;
  for (qsizetype i = 0; i < partes.size(); ++i) {
    const QString& parte = partes[i];
    if (parte == u'.') continue;
    if (parte == QStringLiteral("..")) {
      const int corte = actual.lastIndexOf(u'/');
      if (corte > 0 && actual.size() > base.size()) actual.truncate(corte);
      continue;
    }
    actual = EntradaSinCaso(actual, parte, alDia || i + 1 < partes.size());
  }
  return actual;
}

}  // namespace

QString Local(const QString& ruta) { return Resuelve(ruta, false); }

QString LocalAlDia(const QString& ruta) { return Resuelve(ruta, true); }


QString FormaWindows(const QString& local) {
  const QString raiz = Raiz();
  const QString limpio = QDir::cleanPath(local);
  if (limpio.startsWith(raiz + u'/')) {
    const QString resto = limpio.mid(raiz.size() + 1);
    const int corte = resto.indexOf(u'/');
    const QString unidad = corte < 0 ? resto : resto.left(corte);
    if (unidad.size() == 1 && unidad[0].isLetter()) {
      QString camino = corte < 0 ? QString() : resto.mid(corte + 1);
      camino.replace(u'/', u'\\');
      return unidad.toUpper() + QStringLiteral(":\\") + camino;
    }
  }
  return limpio;
}

QString Une(const QString& carpeta, const QString& nombre) {
  if (carpeta.isEmpty()) return nombre;
  if (carpeta.endsWith(u'\\') || carpeta.endsWith(u'/')) return carpeta + nombre;
  // A POSIX folder is taken as it is by Local, so it joins with "/".
  return carpeta + (carpeta.startsWith(u'/') ? u'/' : u'\\') + nombre;
}

bool Existe(const QString& ruta) { return ExisteLocal(Local(ruta)); }

bool ExisteArchivo(const QString& ruta) { return QFileInfo(Local(ruta)).isFile(); }

bool ExisteCarpeta(const QString& ruta) { return QFileInfo(Local(ruta)).isDir(); }

bool CreaCarpeta(const QString& ruta) { return QDir().mkpath(LocalAlDia(ruta)); }

bool BorraArchivo(const QString& ruta) { return QFile::remove(Local(ruta)); }

bool CopiaArchivo(const QString& origen, const QString& destino) {
  QFile entrada(Local(origen));
  if (!entrada.open(QIODevice::ReadOnly)) return false;
  QSaveFile salida(Local(destino));
  if (!salida.open(QIODevice::WriteOnly)) return false;
  char bloque[65536];
  for (;;) {
    const qint64 n = entrada.read(bloque, sizeof bloque);
    if (n < 0) return false;
    if (n == 0) break;
    if (salida.write(bloque, n) != n) return false;
  }
  return salida.commit();
}

QStringList ListaCarpeta(const QString& carpeta, const QString& patron) {
  QDir dir(Local(carpeta));
  dir.setNameFilters({patron});
  dir.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  return dir.entryList();
}

QStringList Unidades() {
  QStringList unidades;
  const QStringList entradas = QDir(Raiz()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& e : entradas) {
    if (e.size() == 1 && e[0].isLetter()) unidades << e.toUpper() + u':';
  }
  return unidades;
}

QString NombreArchivo(const QString& ruta) {
  int corte = -1;
  for (int i = ruta.size() - 1; i >= 0; --i) {
    const QChar c = ruta[i];
    if (c == u'\\' || c == u'/' || c == u':') { corte = i; break; }
  }
  return ruta.mid(corte + 1);
}

QString CarpetaDe(const QString& ruta) {
  const QString nombre = NombreArchivo(ruta);
  QString carpeta = ruta.left(ruta.size() - nombre.size());
  if (carpeta.size() > 3 && (carpeta.endsWith(u'\\') || carpeta.endsWith(u'/'))) carpeta.chop(1);
  return carpeta;
}

}  // namespace fs
