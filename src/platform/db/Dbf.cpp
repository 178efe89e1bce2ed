#include "platform/db/Dbf.h"

#include "platform/Error.h"
#include "platform/db/Bloqueo.h"
#include "platform/db/Descriptor.h"
#include "platform/db/Temporales.h"
#include "platform/fs/MapaArchivo.h"
#include "platform/db/PuntosFalla.h"
#include "platform/db/RecorridoParalelo.h"
#include "platform/db/Valores.h"
#include "platform/db/dbf_format.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Red.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace db {
namespace {

using namespace dbf;
using plat::Clase;
using plat::Error;

constexpr qint64 kBytesPorBloque = 256 * 1024;  // records read per system call
constexpr qint64 kBytesPorRecorrido = 1024 * 1024;  // the same, walking the whole file
constexpr qint64 kBytesPorTramo = 16 * 1024;  // the same, walking a tag under one hold
// A walk in place visits this much under each hold of the readers' lock,
// and fetches the bytes it will read this many records ahead, a memory line
// at a time.
constexpr qint64 kBytesPorRecorridoEnSitio = 4 * 1024 * 1024;
constexpr qint64 kAdelanto = 16;
constexpr int kLineaMemoria = 64;
// A walk in place reads through the mapping the records whose pages the
// process has mapped in already, and the rest through copies; all of them
// when those left are so few (at most this much, and a sixteenth of the
// walk) that mapping them in costs little more than copying them.
constexpr qint64 kFaltaEnSitio = 4 * 1024 * 1024;
// The smallest page the kernel copies a write in (larger ones hold it too).
constexpr qint64 kPaginaDisco = 4096;

quint16 Lee16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<quint16>(u[0] | (u[1] << 8));
}
quint32 Lee32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<quint32>(u[3]) << 24);
}
void Pon16(char* p, quint16 v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
}
void Pon32(char* p, quint32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

QByteArray Local8(const QString& ruta) { return QFile::encodeName(ruta); }

// Blanks around field values, skipped eight bytes at a time (numbers are
// right-aligned and texts left-aligned in wide fields).
constexpr quint64 kOchoBlancos = 0x2020202020202020ull;

quint64 Ocho(const char* p) {
  quint64 v;
  std::memcpy(&v, p, 8);
  return v;
}

// The length without trailing blanks or NULs.
int FinSinBlancos(const char* p, int n) {
  if (n > 0 && p[n - 1] != ' ' && p[n - 1] != '\0') return n;  // right-aligned, as numbers are
  while (n >= 8 && Ocho(p + n - 8) == kOchoBlancos) n -= 8;
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
  return n;
}

// The first position that is not a blank, up to n.
int InicioSinBlancos(const char* p, int n) {
  int i = 0;
  while (n - i >= 8 && Ocho(p + i) == kOchoBlancos) i += 8;
  while (i < n && p[i] == ' ') ++i;
  return i;
}

Error Corrupto(const QString& tabla, const QString& detalle) {
  return Error(Clase::Corrupto,
               QStringLiteral("La tabla %1 está dañada o no es una tabla dBASE (%2)").arg(tabla, detalle));
}

bool VersionConocida(unsigned char v) {
  switch (v) {
    case 0x03: case 0x83: case 0x8B: case 0x8E: case 0x43: case 0x63: case 0xCB: return true;
    default: return false;
  }
}

bool MemoIV(unsigned char version) { return version == kVersionMemoIV || version == 0x8E || version == 0xCB; }

void PonFecha(char* cabecera, const QDate& hoy) {
  cabecera[kPosFecha] = static_cast<char>(std::clamp(hoy.year() - 1900, 0, 255));
  cabecera[kPosFecha + 1] = static_cast<char>(hoy.month());
  cabecera[kPosFecha + 2] = static_cast<char>(hoy.day());
}

// A whole new file written to a temporary copy in the same folder
// (Temporales.h) and synced, waiting to be renamed over `destino`
// (Instala); dropped (the copy deleted) when it never is.
class ArchivoNuevo {
 public:
  ArchivoNuevo(const QString& destino, const QByteArray& bytes, mode_t modo, const QString& tabla)
      : ruta_(destino), destino_(Local8(destino)), tabla_(tabla), bytes_(bytes), modo_(modo) {
    Escribe();
  }
  ~ArchivoNuevo() {
    if (!instalado_ && !temporal_.isEmpty()) ::unlink(temporal_.constData());
  }
  ArchivoNuevo(const ArchivoNuevo&) = delete;
  ArchivoNuevo& operator=(const ArchivoNuevo&) = delete;

  // Renames the new file over the old one; before that `antes` runs on its
  // descriptor (to take its locks). Returns the descriptor (read-write).
  // A copy another station swept before the rename is written again: its
  // network client can still show, under the copy's name, an older copy
  // that became the table, and take the name for a dead writer's.
  int Instala(const std::function<void(int)>& antes = {}) {
    for (int vez = 1;; ++vez) {
      if (antes) antes(fd_.fd());
      falla::Punto(puntos::kCopiaSinInstalar);
      if (::rename(temporal_.constData(), destino_.constData()) == 0) break;
      const int error = errno;
      if (error != ENOENT || vez >= kEscriturasDeCopia || !Barrida())
        throw plat::ErrorDeSistema(QStringLiteral("No se pudo reemplazar la tabla ") + tabla_, error);
      // The swept copy's name may be another writer's by now: never removed
      // from here on.
      temporal_.clear();
      Escribe();
    }
    instalado_ = true;
    fs::AnotaEntrada(ruta_, true);
    SueltaTemporal(fd_.fd());
    return fd_.Suelta();
  }

 private:
  static constexpr int kEscriturasDeCopia = 3;

  // The copy made in a free slot (the one before, if any, closed) and its
  // bytes written through.
  void Escribe() {
    QByteArray ruta;
    fd_.Cambia(CreaTemporal(ruta_, tabla_, ruta));
    temporal_ = ruta;
    try {
      ::fchmod(fd_.fd(), modo_);
      EscribeEn(fd_.fd(), bytes_.constData(), bytes_.size(), 0, tabla_);
      if (::fsync(fd_.fd()) != 0) throw plat::ErrorDeSistema(QStringLiteral("No se pudo escribir la tabla ") + tabla_, errno);
    } catch (...) {
      ::unlink(temporal_.constData());
      temporal_.clear();
      throw;
    }
  }

  // Whether the copy has lost its name, as the server tells.
  bool Barrida() const { return fs::Enlaces(fd_.fd()) == 0; }

  QString ruta_;
  QByteArray temporal_;
  QByteArray destino_;
  QString tabla_;
  QByteArray bytes_;
  mode_t modo_;
  Descriptor fd_;
  bool instalado_ = false;
};

// Writes a whole file to a temporary in the same folder and renames it over
// `ruta`; the new file keeps `modo`. Before the rename `antes` runs on the
// new file's descriptor (to take its locks). Returns the open descriptor of
// the new file (read-write).
int ReemplazaArchivo(const QString& ruta, const QByteArray& bytes, mode_t modo, const QString& tabla,
                     const std::function<void(int)>& antes = {}) {
  return ArchivoNuevo(ruta, bytes, modo, tabla).Instala(antes);
}

mode_t ModoPorOmision() {
  const mode_t m = ::umask(0);
  ::umask(m);
  return 0666 & ~m;
}

// ---------------------------------------------------------------------------
// The memo file.

class Memos {
 public:
  Memos(const QString& ruta, const QString& tabla, bool iv, bool soloLectura) : ruta_(ruta), tabla_(tabla), iv_(iv) {
    fd_.Cambia(fs::AbrePorNombre(Local8(ruta).constData(), (soloLectura ? O_RDONLY : O_RDWR) | O_CLOEXEC));
    if (fd_.fd() < 0) {
      if (errno == ENOENT)
        throw Error(Clase::NoExiste, QStringLiteral("Falta el archivo de memos %1 de la tabla %2")
                                         .arg(QFileInfo(ruta).fileName(), tabla));
      throw plat::ErrorDeSistema(QStringLiteral("No se pudo abrir ") + ruta, errno);
    }
    char cab[24] = {};
    if (LeeEn(fd_, cab, sizeof cab, 0, tabla) < static_cast<qint64>(sizeof cab))
      throw Corrupto(tabla, QStringLiteral("archivo de memos incompleto"));
    bloque_ = kBloqueMemo;
    if (iv_) {
      const int b = Lee16(cab + kMemoPosBloqueIV);
      if (b >= 64 && b <= 32768) bloque_ = b;
    }
  }

  // The text of the memo starting at block `n`.
  QString Lee(quint32 n, const QString& campo) { return fs::DeCp1252(LeeBytes(n, campo)); }

  // The bytes of that memo's text as stored.
  QByteArray LeeBytes(quint32 n, const QString& campo) {
    const qint64 pos = static_cast<qint64>(n) * bloque_;
    char marca[8];
    const qint64 leidos = LeeEn(fd_, marca, sizeof marca, pos, tabla_);
    if (leidos < 1) throw NoLegible(campo, n);
    if (leidos == 8 && std::memcmp(marca, kMemoMarcaIV, 4) == 0) {
      const quint32 largo = Lee32(marca + 4);
      if (largo < kMemoCabeceraIV || pos + largo > Tamano(fd_, tabla_)) throw NoLegible(campo, n);
      QByteArray texto(static_cast<qsizetype>(largo - kMemoCabeceraIV), Qt::Uninitialized);
      if (LeeEn(fd_, texto.data(), texto.size(), pos + kMemoCabeceraIV, tabla_) != texto.size())
        throw NoLegible(campo, n);
      return texto;
    }
    // III layout: the text runs to the first 0x1A.
    QByteArray texto;
    char trozo[kBloqueMemo];
    for (qint64 p = pos;; p += kBloqueMemo) {
      const qint64 r = LeeEn(fd_, trozo, kBloqueMemo, p, tabla_);
      const char* fin = static_cast<const char*>(std::memchr(trozo, kFinArchivo, static_cast<size_t>(r)));
      if (fin) {
        texto.append(trozo, fin - trozo);
        break;
      }
      texto.append(trozo, r);
      if (r < kBloqueMemo) break;
    }
    return texto;
  }

  // A memo's text as the file stores it, padded to whole blocks.
  QByteArray Bloques(const QByteArray& texto) const {
    QByteArray datos;
    if (iv_) {
      datos.append(reinterpret_cast<const char*>(kMemoMarcaIV), 4);
      char largo[4];
      Pon32(largo, static_cast<quint32>(texto.size() + kMemoCabeceraIV));
      datos.append(largo, 4);
      datos.append(texto);
    } else {
      datos.append(texto);
      datos.append(kFinArchivo).append(kFinArchivo);
    }
    const qint64 bloques = (datos.size() + bloque_ - 1) / bloque_;
    datos.append(QByteArray(bloques * bloque_ - datos.size(), '\0'));
    return datos;
  }

  // The file's header block with no memo after it (block 1 next): the start
  // of a new memo file of the same layout.
  QByteArray SinMemos() {
    QByteArray c(bloque_, '\0');
    LeeEn(fd_, c.data(), c.size(), 0, tabla_);
    Pon32(c.data() + kMemoPosSiguiente, 1);
    return c;
  }

  int Bloque() const { return bloque_; }
  const QString& Ruta() const { return ruta_; }
  mode_t Modo() const {
    struct stat st {};
    ::fstat(fd_.fd(), &st);
    return st.st_mode & 07777;
  }
  // Works on a new file put in place of the old one.
  void Usa(int fd) { fd_.Cambia(fd); }
  // Sends what was written to the server (Descriptor::Entrega).
  int Entrega() const { return fd_.Entrega(); }

  // Appends a memo; returns its first block. The caller holds the table's
  // write lock.
  quint32 Escribe(const QString& texto) {
    char cab[4];
    if (LeeEn(fd_, cab, 4, 0, tabla_) < 4) throw Corrupto(tabla_, QStringLiteral("archivo de memos incompleto"));
    quint32 siguiente = Lee32(cab);
    const qint64 tam = Tamano(fd_, tabla_);
    const quint32 porTamano = static_cast<quint32>((tam + bloque_ - 1) / bloque_);
    if (siguiente < 1 || siguiente < porTamano) siguiente = std::max<quint32>(1, porTamano);
    const QByteArray datos = Bloques(fs::ACp1252(texto));
    const qint64 bloques = datos.size() / bloque_;
    EscribeEn(fd_.fd(), datos.constData(), datos.size(), static_cast<qint64>(siguiente) * bloque_, tabla_);
    Pon32(cab, static_cast<quint32>(siguiente + bloques));
    EscribeEn(fd_.fd(), cab, 4, 0, tabla_);
    return siguiente;
  }

  // The header block of a new, empty memo file (dBASE III layout).
  static QByteArray CabeceraNueva() {
    QByteArray c(kBloqueMemo, '\0');
    Pon32(c.data() + kMemoPosSiguiente, 1);
    c[kMemoPosVersionIII] = 0x03;
    return c;
  }

 private:
  Error NoLegible(const QString& campo, quint32 n) const {
    return Error(Clase::Conversion, QStringLiteral("El memo del campo %1 de la tabla %2 no se puede leer (bloque %3)")
                                        .arg(campo, tabla_).arg(n));
  }

  QString ruta_;
  QString tabla_;
  bool iv_;
  int bloque_ = kBloqueMemo;
  Descriptor fd_;
};

// ---------------------------------------------------------------------------
// Field layout.

struct InfoCampo {
  int desde = 0;  // offset in the record
  int ancho = 0;
  int decimales = 0;
  char letra = 'C';
  TipoDato tipo = TipoDato::Texto;
};

struct Estructura {
  QByteArray cabecera;  // the header bytes up to the header length
  QVector<DefCampo> campos;
  std::vector<InfoCampo> info;
  int longCabecera = 0;
  int longRegistro = 0;
  unsigned char version = 0;
  qint64 tamano = 0;  // the file's size as the header was read
};

// The bytes read at once at the start of the file when it opens.
inline constexpr qint64 kLecturaCabecera = 4096;

Estructura LeeEstructura(const Descriptor& fd, const QString& tabla) {
  Estructura e;
  const qint64 tam = Tamano(fd, tabla);
  e.tamano = tam;
  if (tam < kLongCabecera) throw Corrupto(tabla, QStringLiteral("archivo incompleto"));
  // The first bytes of the file in one read, which holds the whole header
  // of most tables; a longer one is read again whole.
  QByteArray leidos(static_cast<qsizetype>(std::min<qint64>(tam, kLecturaCabecera)), Qt::Uninitialized);
  leidos.truncate(LeeEn(fd, leidos.data(), leidos.size(), 0, tabla));
  if (leidos.size() < kLongCabecera) throw Corrupto(tabla, QStringLiteral("archivo incompleto"));
  const char* cab = leidos.constData();
  e.version = static_cast<unsigned char>(cab[kPosVersion]);
  if (!VersionConocida(e.version))
    throw Corrupto(tabla, QStringLiteral("versión 0x%1 desconocida").arg(e.version, 2, 16, QLatin1Char('0')));
  e.longCabecera = Lee16(cab + kPosLongCabecera);
  e.longRegistro = Lee16(cab + kPosLongRegistro);
  if (e.longCabecera < kLongCabecera + kLongDescriptor + 1 || e.longRegistro < 2)
    throw Corrupto(tabla, QStringLiteral("cabecera inválida"));
  if (tam < e.longCabecera) throw Corrupto(tabla, QStringLiteral("archivo incompleto"));
  if (leidos.size() >= e.longCabecera) {
    e.cabecera = leidos.left(e.longCabecera);
  } else {
    e.cabecera.resize(e.longCabecera);
    LeeEn(fd, e.cabecera.data(), e.longCabecera, 0, tabla);
  }
  int desde = 1;
  int pos = kLongCabecera;
  for (;; pos += kLongDescriptor) {
    if (pos >= e.longCabecera) throw Corrupto(tabla, QStringLiteral("falta el fin de los campos"));
    if (e.cabecera[pos] == kFinDescriptores) break;
    if (pos + kLongDescriptor > e.longCabecera) throw Corrupto(tabla, QStringLiteral("descriptor incompleto"));
    const char* d = e.cabecera.constData() + pos;
    const int largoNombre = static_cast<int>(strnlen(d + kDescNombre, kDescLongNombre));
    DefCampo def;
    def.nombre = QString::fromLatin1(d + kDescNombre, largoNombre).trimmed();
    def.tipo = QLatin1Char(d[kDescTipo]);
    def.ancho = static_cast<unsigned char>(d[kDescAncho]);
    def.decimales = static_cast<unsigned char>(d[kDescDecimales]);
    InfoCampo i;
    i.letra = static_cast<char>(std::toupper(static_cast<unsigned char>(d[kDescTipo])));
    def.tipo = QLatin1Char(i.letra);
    bool valido = !def.nombre.isEmpty() && def.ancho > 0;
    switch (i.letra) {
      case 'C': def.decimales = 0; break;
      case 'N': case 'F': valido = valido && def.decimales < def.ancho; break;
      case 'D': valido = valido && def.ancho == kAnchoFecha; def.decimales = 0; break;
      case 'L': valido = valido && def.ancho == kAnchoLogico; def.decimales = 0; break;
      case 'M': valido = valido && def.ancho <= kAnchoMemo; def.decimales = 0; break;
      default: valido = false;
    }
    if (!valido)
      throw Corrupto(tabla, QStringLiteral("campo %1 de tipo '%2' y ancho %3 inválido")
                                .arg(def.nombre, QString(QLatin1Char(d[kDescTipo]))).arg(def.ancho));
    i.desde = desde;
    i.ancho = def.ancho;
    i.decimales = def.decimales;
    i.tipo = TipoDatoDe(def);
    desde += def.ancho;
    e.campos.append(def);
    e.info.push_back(i);
  }
  if (e.campos.isEmpty()) throw Corrupto(tabla, QStringLiteral("sin campos"));
  if (desde != e.longRegistro) throw Corrupto(tabla, QStringLiteral("la longitud de registro no cuadra con los campos"));
  return e;
}

// A bad layout (NoCabe naming the table and the field).
void ValidaDefiniciones(const QVector<DefCampo>& campos, const QString& tabla);

// Writes the descriptor of field `c` at `d` (32 bytes, zeroed); returns the
// field's width in the record.
int PonDescriptor(char* d, const DefCampo& c) {
  const QByteArray n = c.nombre.toUpper().toLatin1();
  std::memcpy(d + kDescNombre, n.constData(), static_cast<size_t>(n.size()));
  const char t = static_cast<char>(c.tipo.toUpper().toLatin1());
  d[kDescTipo] = t;
  const int ancho = t == 'D' ? kAnchoFecha : t == 'L' ? kAnchoLogico : t == 'M' ? kAnchoMemo : c.ancho;
  d[kDescAncho] = static_cast<char>(ancho);
  d[kDescDecimales] = static_cast<char>(t == 'N' || t == 'F' ? c.decimales : 0);
  return ancho;
}

// ---------------------------------------------------------------------------
// The storage.

class AlmacenDbf final : public Almacen {
 public:
  AlmacenDbf(const QString& ruta, const QString& nombre, ModoAlmacen modo) : ruta_(ruta), nombre_(nombre), modo_(modo) {
    // A read-only handle opens the file for writing too when it may: it
    // then finishes a write another station left halfway (Rehace).
    fd_.Cambia(fs::AbrePorNombre(Local8(ruta).constData(), O_RDWR | O_CLOEXEC));
    if (fd_.fd() < 0 && modo.soloLectura && !modo.exclusivo && (errno == EACCES || errno == EROFS)) {
      escribible_ = false;
      fd_.Cambia(fs::AbrePorNombre(Local8(ruta).constData(), O_RDONLY | O_CLOEXEC));
    }
    if (fd_.fd() < 0) {
      if (errno == ENOENT || errno == ENOTDIR)
        throw Error(Clase::NoExiste, QStringLiteral("La tabla %1 no existe").arg(nombre));
      throw plat::ErrorDeSistema(QStringLiteral("No se pudo abrir la tabla ") + nombre, errno);
    }
    TomaApertura(fd_.fd());
    TomaVersion(fd_.fd(), QStringLiteral("la tabla %1").arg(nombre_));
    bloqueos_.Usa(fd_.fd(), fd_.red());
    {
      Lectura l(*this);
      e_ = LeeEstructura(fd_, nombre_);
      // The size read with the header, under the same hold.
      cuenta_ = PresentesEn(e_.tamano);
    }
    if (!modo_.soloLectura) MapeaCabecera();
    // A writer that died between a record and the header's count left the
    // count behind (and the change mark odd): a write open sets it right,
    // so readers and writers that trust it see every whole record.
    if (!modo_.soloLectura && (Lee32(e_.cabecera.constData() + kPosCuenta) != cuenta_ ||
                               Lee32(e_.cabecera.constData() + kPosMarca) % 2 != 0)) {
      Escritura e(*this);
      SanaCuenta();
    }
    indiceProduccion_ = e_.cabecera[kPosIndiceProduccion] != 0;
    for (const InfoCampo& i : e_.info) {
      if (i.letra == 'M') {
        memos_ = std::make_unique<Memos>(RutaCompanero(ruta_, QStringLiteral("dbt")), nombre_, MemoIV(e_.version),
                                         modo_.soloLectura);
        break;
      }
    }
    capacidad_ = std::max<qint64>(1, kBytesPorBloque / e_.longRegistro);
  }

  const QString& Nombre() const override { return nombre_; }
  const QVector<DefCampo>& Campos() const override { return e_.campos; }
  ModoAlmacen Modo() const override { return modo_; }
  qint64 Cuenta() const override { return cuenta_; }

  void Refresca() override {
    numCache_ = 0;
    // Under the numbering lock during a run of writes on a network folder
    // an append follows: the count is read under the write hold it will
    // use, kept for it.
    if (numerando_ && EnTandaDeRed()) {
      BajoRetencion([&] { cuenta_ = CuentaPresente(); });
      return;
    }
    Lectura l(*this);
    cuenta_ = CuentaPresente();
  }

  const char* Lee(qint64 n) override {
    if (n < 1 || n > cuenta_) return nullptr;
    if (n >= iniCache_ && n < iniCache_ + numCache_) return cache_.data() + (n - iniCache_) * e_.longRegistro;
    if (const char* r = EnCacheVigente(n)) return r;
    return LeeDelArchivo(n);
  }

  // Record n, not in the cache, read into it from the file (kept out of
  // line, so a read from the cache costs a few instructions).
  [[gnu::noinline]] const char* LeeDelArchivo(qint64 n) {
    // A read just after the cached records fills a block from n (forward
    // walks); one just before fills the block that ends at n (backward
    // walks); any other read takes the record alone, as an index order or a
    // key search jumps about the file.
    qint64 ini = n;
    qint64 num = 1;
    if (numCache_ > 0 && n == iniCache_ + numCache_) {
      num = std::min(capacidad_, cuenta_ - n + 1);
    } else if (numCache_ > 0 && n == iniCache_ - 1) {
      ini = std::max<qint64>(1, n - capacidad_ + 1);
      num = n - ini + 1;
    }
    cache_.resize(static_cast<size_t>(num * e_.longRegistro));
    qint64 leidos;
    std::uint64_t vez;
    {
      Lectura l(*this);
      vez = retencion_.VezTenida();
      leidos = LeeEn(fd_, cache_.data(), num * e_.longRegistro, Posicion(ini), nombre_);
    }
    Cachea(ini, leidos / e_.longRegistro, vez);
    if (n >= iniCache_ + numCache_) {
      numCache_ = 0;
      throw Corrupto(nombre_, QStringLiteral("el registro %1 falta en el archivo").arg(n));
    }
    if (num == 1) GuardaSuelto(n, cache_.data(), vez);
    return cache_.data() + (n - iniCache_) * e_.longRegistro;
  }

  const char* LeeConIndiceBloqueado(qint64 n, std::uint64_t recorrido) override {
    const bool enCache = n >= iniCache_ && n < iniCache_ + numCache_;
    if (enCache && recorrido != 0 && recorrido == recorridoCache_) return cache_.data() + (n - iniCache_) * e_.longRegistro;
    if (const char* r = EnCacheVigente(n)) return r;
    // Appended by another station since: from the mapped header while no
    // writer changes the count (no system call), else from the file's size.
    if (n > cuenta_) cuenta_ = Mapeada() ? PresentesSegun(LeeMarcas()) : CuentaPresente();
    if (n < 1 || n > cuenta_) return nullptr;
    if (recorrido != 0 && !Mapeada()) return LeeTramo(n, recorrido);
    char* destino;
    if (enCache) {
      destino = cache_.data() + (n - iniCache_) * e_.longRegistro;
    } else {
      cache_.resize(static_cast<size_t>(e_.longRegistro));
      Cachea(n, 0, retencion_.VezTenida());
      destino = cache_.data();
    }
    if (!CopiaMapeado(n, destino) && LeeEn(fd_, destino, e_.longRegistro, Posicion(n), nombre_) != e_.longRegistro) {
      numCache_ = 0;
      throw Corrupto(nombre_, QStringLiteral("el registro %1 falta en el archivo").arg(n));
    }
    if (numCache_ == 0) numCache_ = 1;
    GuardaSuelto(n, destino, retencion_.VezTenida());
    return destino;
  }

  // Under a walk's kept hold of the index file, record n and those after it
  // (as many as kBytesPorTramo holds, within the count) in one read: the
  // walk's next steps find theirs there while the hold lasts.
  const char* LeeTramo(qint64 n, std::uint64_t recorrido) {
    const qint64 num = std::min(std::max<qint64>(1, kBytesPorTramo / e_.longRegistro), cuenta_ - n + 1);
    cache_.resize(static_cast<size_t>(num * e_.longRegistro));
    const qint64 leidos = LeeEn(fd_, cache_.data(), num * e_.longRegistro, Posicion(n), nombre_);
    Cachea(n, leidos / e_.longRegistro, retencion_.VezTenida(), recorrido);
    if (numCache_ == 0) throw Corrupto(nombre_, QStringLiteral("el registro %1 falta en el archivo").arg(n));
    return cache_.data();
  }

  void DescartaLeidos() override { numCache_ = 0; }

  bool Borrado(const char* registro) const override { return registro[0] == kBorrado; }

  qint64 Vivo(qint64 n, int paso) override {
    for (; n >= 1 && n <= cuenta_; n += paso) {
      const char* r = Lee(n);
      if (r && !Borrado(r)) return n;
    }
    return 0;
  }

  bool BytesCampo(const char* registro, int campo, QByteArrayView& bytes, char& letra) const override {
    const InfoCampo& i = e_.info[static_cast<size_t>(campo)];
    bytes = QByteArrayView(registro + i.desde, i.ancho);
    letra = i.letra;
    return true;
  }
  bool RecorreRegistros(const std::function<void(qint64, const char*)>& visita, const ModoRecorrido& modo) override {
    const qint64 cuenta = cuenta_;
    const qint64 porBloque = std::max<qint64>(1, kBytesPorRecorrido / e_.longRegistro);
    const qint64 desde = modo.enSitio && !modo.borrados ? RecorreMapeados(visita, modo.campos, cuenta) : 1;
    if (desde > cuenta) return true;
    // Blocks read into a buffer of the walk's own, kept hot in the cache
    // while it is scanned; the record cache of Lee stays as it was.
    const auto bloque = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(porBloque * e_.longRegistro));
    for (qint64 ini = desde; ini <= cuenta; ini += porBloque) {
      const qint64 num = std::min(porBloque, cuenta - ini + 1);
      qint64 leidos;
      {
        Lectura l(*this);
        leidos = LeeEn(fd_, bloque.get(), num * e_.longRegistro, Posicion(ini), nombre_);
      }
      if (leidos < num * e_.longRegistro) {
        throw Corrupto(nombre_, QStringLiteral("el registro %1 falta en el archivo").arg(ini + leidos / e_.longRegistro));
      }
      for (qint64 i = 0; i < num; ++i) {
        const char* registro = bloque.get() + i * e_.longRegistro;
        if (modo.borrados || !Borrado(registro)) visita(ini + i, registro);
      }
    }
    return true;
  }

  bool LeeEnSitio() override {
    // A handle for reading alone has no mapping until it is walked so.
    if (modo_.soloLectura && !fd_.red() && !mapa_.Activo()) mapa_.Abre(fd_.fd(), false);
    return mapa_.Activo();
  }

  void AnticipaRecorrido() override {
    // The records present as of the last open or refresh: never cut from
    // the file while it is open shared.
    const qint64 fin = Posicion(cuenta_ + 1);
    if (fin < fs::MapaArchivo::MinimoCompartido() || !LeeEnSitio()) return;
    mapa_.Extiende(fin);
    mapa_.Anticipa();
  }

  void Revive(Registro& r) const override { r.datos[0] = kVivo; }

  bool Nulo(const char* registro, int campo) override {
    const InfoCampo& i = e_.info[static_cast<size_t>(campo)];
    const char* p = registro + i.desde;
    if (i.letra == 'L') return p[0] == ' ' || p[0] == '?';
    if (i.letra == 'M') return !Valor(registro, campo).isValid();
    for (int k = 0; k < i.ancho; ++k)
      if (p[k] != ' ' && p[k] != '\0') return i.letra == 'D' && std::memcmp(p, "00000000", 8) == 0;
    return true;
  }

  QVariant Valor(const char* registro, int campo) override {
    const InfoCampo& i = e_.info[static_cast<size_t>(campo)];
    const char* p = registro + i.desde;
    const int fin = FinSinBlancos(p, i.ancho);
    switch (i.letra) {
      case 'C':
        if (fin == 0) return {};
        return fs::DeCp1252(p, fin);
      case 'N':
      case 'F':
        switch (const NumeroCampo n = NumeroDe(i, campo, p, fin); n.clase) {
          case NumeroCampo::Clase::Nulo: return {};
          case NumeroCampo::Clase::Entero: return QVariant::fromValue<qint64>(n.entero);
          case NumeroCampo::Clase::Real: return n.real;
        }
        return {};
      case 'D': {
        if (fin == 0 || std::memcmp(p, "00000000", 8) == 0) return {};
        const QDate d = LeeFechaDbf(p, fin);
        if (!d.isValid()) throw Ilegible(i, campo, p);
        return d;
      }
      case 'L':
        switch (p[0]) {
          case 'T': case 't': case 'Y': case 'y': return true;
          case 'F': case 'f': case 'N': case 'n': return false;
          case ' ': case '?': case '\0': return {};
          default: throw Ilegible(i, campo, p);
        }
      case 'M': {
        const int ini = InicioSinBlancos(p, fin);
        if (ini == fin) return {};
        const auto bloque = LeeEnteroTexto(p + ini, fin - ini);
        if (!bloque || *bloque < 0 || *bloque > 0xFFFFFFFFll) throw Ilegible(i, campo, p);
        if (*bloque == 0) return {};
        const QString texto = memos_->Lee(static_cast<quint32>(*bloque), e_.campos[campo].nombre);
        if (texto.isEmpty()) return {};
        return texto;
      }
    }
    return {};
  }

  bool LeeNumero(qint64 registro, int campo, NumeroCampo& n) override {
    const InfoCampo& i = e_.info[static_cast<size_t>(campo)];
    if (i.letra != 'N' && i.letra != 'F') return false;
    const char* r = Lee(registro);
    if (!r) return false;
    const char* p = r + i.desde;
    n = NumeroDe(i, campo, p, FinSinBlancos(p, i.ancho));
    return true;
  }

  Registro Vacio() const override {
    Registro r;
    r.datos = QByteArray(e_.longRegistro, ' ');
    return r;
  }

  Registro Carga(qint64 n) override {
    Lectura l(*this);
    return LeeFresco(n, false);
  }

  Registro CargaParaEditar(qint64 n) override {
    // During a run of writes on a network folder the row is read under the
    // table's write hold, which the run keeps for the write that follows:
    // one lock instead of a shared one taken and let go now and again
    // before the write, and the write finds the row as read.
    if (!EnTandaDeRed()) return Carga(n);
    return BajoRetencion([&] { return LeeFresco(n, true); });
  }

  // Runs `lee` under the write hold (kept from this handle's last use, or
  // taken anew), which stays kept for the write that follows: the hold
  // alone, nothing is written here for the server to be sent.
  template <typename F>
  std::invoke_result_t<F&> BajoRetencion(F&& lee) {
    retencion_.Toma(fd_.fd(), false);
    struct Deja {
      RetencionEscritura& r;
      ~Deja() { r.Deja(); }
    } deja{retencion_};
    return lee();
  }

  // A writable handle of a network file, not within a write, while a run
  // of writes of the process is under way: reads that a write follows are
  // made under the write hold the run keeps.
  bool EnTandaDeRed() const {
    return fd_.red() && escribible_ && !modo_.soloLectura && !escribiendo_ && TandaEscritura::EnCurso();
  }

  // Record n as the file has it, under a hold the caller has (the cache's
  // copy when it is of that hold); with `bajoEscritura` (the write byte's
  // hold) it stays the cache's under it.
  Registro LeeFresco(qint64 n, bool bajoEscritura) {
    Registro r;
    r.datos.resize(e_.longRegistro);
    if (const char* c = EnCacheVigente(n)) {
      std::memcpy(r.datos.data(), c, static_cast<size_t>(e_.longRegistro));
      return r;
    }
    // Under the write hold the header's count bounds it, as for the write
    // that follows (read once for the hold); otherwise a short read tells
    // a record past the end from one cut short.
    const auto falta = [&] { return Error(Clase::NoExiste, QStringLiteral("La tabla %1 no tiene el registro %2").arg(nombre_).arg(n)); };
    if (n < 1 || (bajoEscritura && n > PresentesSegun(LeeMarcas()))) throw falta();
    if (LeeEn(fd_, r.datos.data(), e_.longRegistro, Posicion(n), nombre_) != e_.longRegistro) {
      if (n > CuentaPresente()) throw falta();
      throw Corrupto(nombre_, QStringLiteral("el registro %1 está incompleto").arg(n));
    }
    if (bajoEscritura) CacheaVigente(n, r.datos.constData());
    else ActualizaCache(n, r.datos.constData());
    return r;
  }

  void Fija(Registro& r, int campo, const QVariant& valor) const override {
    const InfoCampo& i = e_.info[static_cast<size_t>(campo)];
    const DefCampo& def = e_.campos[campo];
    char* p = r.datos.data() + i.desde;
    if (i.letra == 'M') {
      r.memos[campo] = valor.isValid() ? valor.toString() : QString();
      return;
    }
    if (!valor.isValid() || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty())) {
      std::memset(p, ' ', static_cast<size_t>(i.ancho));
      return;
    }
    switch (i.letra) {
      case 'C': {
        // A longer text is cut to the field's width, as the routines expect.
        const QByteArray b = fs::ACp1252(valor.toString()).left(i.ancho);
        std::memcpy(p, b.constData(), static_cast<size_t>(b.size()));
        std::memset(p + b.size(), ' ', static_cast<size_t>(i.ancho - b.size()));
        return;
      }
      case 'N':
      case 'F': {
        std::string texto;
        bool cabe;
        if (valor.typeId() == QMetaType::LongLong || valor.typeId() == QMetaType::Int)
          cabe = FormateaNumero(valor.toLongLong(), i.ancho, i.decimales, texto);
        else
          cabe = FormateaNumero(valor.toDouble(), i.ancho, i.decimales, texto);
        if (!cabe)
          throw Error(Clase::NoCabe, QStringLiteral("El valor %1 no cabe en el campo %2 (%3,%4) de la tabla %5")
                                         .arg(valor.toString(), def.nombre)
                                         .arg(i.ancho)
                                         .arg(i.decimales)
                                         .arg(nombre_));
        std::memset(p, ' ', static_cast<size_t>(i.ancho));
        std::memcpy(p + i.ancho - texto.size(), texto.data(), texto.size());
        return;
      }
      case 'D': {
        const QDate d = valor.toDate();
        if (!d.isValid() || d.year() < 1 || d.year() > 9999)
          throw Error(Clase::NoCabe, QStringLiteral("La fecha no cabe en el campo %1 de la tabla %2").arg(def.nombre, nombre_));
        const QByteArray b = d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        std::memcpy(p, b.constData(), 8);
        return;
      }
      case 'L':
        p[0] = valor.toBool() ? 'T' : 'F';
        return;
    }
  }

  QVariant ValorDe(const Registro& r, int campo) override {
    auto m = r.memos.constFind(campo);
    if (m != r.memos.constEnd()) return m->isEmpty() ? QVariant() : QVariant(*m);
    return Valor(r.datos.constData(), campo);
  }

  void Graba(qint64 n, Registro& r, const PasosEscritura& pasos) override {
    ExigeEscritura();
    Escritura e(*this);
    if (n < 1 || n > Presentes()) throw Error(Clase::NoExiste, QStringLiteral("La tabla %1 no tiene el registro %2").arg(nombre_).arg(n));
    EscribeMemos(r);
    // A rewrite whose `antes` recorded no intent is one no kill can tear:
    // the seam stops it before the record (a pause still shows it half
    // written to other stations).
    const bool anunciada = !pasos.antes || pasos.antes(n, r.datos);
    const auto aMedias = [&] { EscribeEn(fd_.fd(), r.datos.constData(), e_.longRegistro / 2, Posicion(n), nombre_); };
    if (anunciada) falla::Punto(puntos::kRegistroAMedias, aMedias);
    else falla::PuntoIndivisible(puntos::kRegistroAMedias, aMedias);
    EscribeEn(fd_.fd(), r.datos.constData(), e_.longRegistro, Posicion(n), nombre_);
    CacheaVigente(n, r.datos.constData());
    PonFechaHoy();
    falla::Punto(puntos::kAntesDeClaves);
    if (pasos.despues) pasos.despues(n);
  }

  qint64 Agrega(Registro& r, const PasosEscritura& pasos) override {
    QVector<Registro> rs{r};
    const qint64 n = AgregaVarios(rs, pasos);
    r = std::move(rs[0]);
    return n;
  }

  qint64 AgregaVarios(QVector<Registro>& rs, const PasosEscritura& pasos) override {
    ExigeEscritura();
    if (rs.isEmpty()) throw Error(Clase::Estado, QStringLiteral("No hay filas que agregar a la tabla %1").arg(nombre_));
    Escritura e(*this);
    const qint64 presentes = EmpiezaCambioDeCuenta(e.Nueva());
    const qint64 n = presentes + 1;
    const qint64 ultimo = presentes + rs.size();
    if (ultimo > 0xFFFFFFFFll) throw Error(Clase::NoCabe, QStringLiteral("La tabla %1 está llena").arg(nombre_));
    QByteArray bytes;
    bytes.reserve(rs.size() * e_.longRegistro);
    for (qsizetype i = 0; i < rs.size(); ++i) {
      Registro& r = rs[i];
      EscribeMemos(r);
      r.datos[0] = pasos.borrado ? kBorrado : kVivo;
      if (pasos.antes) pasos.antes(n + i, r.datos);
      bytes += r.datos;
    }
    falla::Punto(puntos::kRegistroAMedias, [&] { EscribeEn(fd_.fd(), bytes.constData(), e_.longRegistro / 2, Posicion(n), nombre_); });
    EscribeConFin(bytes, Posicion(n));
    for (qsizetype i = 0; i < rs.size(); ++i) CacheaAgregado(n + i, rs[i].datos.constData());
    falla::Punto(puntos::kAntesDeClaves);
    if (pasos.despues)
      for (qint64 m = n; m <= ultimo; ++m) pasos.despues(m);
    falla::Punto(puntos::kAntesDeCuenta);
    TerminaCambioDeCuenta(ultimo);
    cuenta_ = ultimo;
    return n;
  }

  void GrabaTramo(qint64 n, QVector<Registro>& rs, const std::function<void()>& antes,
                  const std::function<void()>& despues) override {
    ExigeEscritura();
    Escritura e(*this);
    const qint64 ultimo = n + rs.size() - 1;
    if (n < 1 || ultimo > Presentes())
      throw Error(Clase::NoExiste, QStringLiteral("La tabla %1 no tiene el registro %2").arg(nombre_).arg(ultimo));
    QByteArray bytes;
    bytes.reserve(rs.size() * e_.longRegistro);
    for (Registro& r : rs) {
      EscribeMemos(r);
      bytes += r.datos;
    }
    if (antes) antes();
    falla::Punto(puntos::kRegistroAMedias, [&] { EscribeEn(fd_.fd(), bytes.constData(), bytes.size() / 2, Posicion(n), nombre_); });
    EscribeEn(fd_.fd(), bytes.constData(), bytes.size(), Posicion(n), nombre_);
    for (qsizetype i = 0; i < rs.size(); ++i) ActualizaCache(n + i, rs[i].datos.constData());
    PonFechaHoy();
    falla::Punto(puntos::kAntesDeClaves);
    if (despues) despues();
  }

  qint64 Inserta(qint64, Registro& r, const PasosEscritura& pasos) override { return Agrega(r, pasos); }

  // Within one page of the file: the kernel copies a write page by page,
  // and a kill stops it only between pages.
  bool EscrituraIndivisible(qint64 n) const override {
    const qint64 desde = Posicion(n);
    return desde / kPaginaDisco == (desde + e_.longRegistro - 1) / kPaginaDisco;
  }

  void Borra(qint64 n, const PasosEscritura& pasos) override {
    ExigeEscritura();
    Escritura e(*this);
    if (n < 1 || n > Presentes()) throw Error(Clase::NoExiste, QStringLiteral("La tabla %1 no tiene el registro %2").arg(nombre_).arg(n));
    if (pasos.antes) {
      QByteArray final(e_.longRegistro, Qt::Uninitialized);
      if (LeeEn(fd_, final.data(), e_.longRegistro, Posicion(n), nombre_) != e_.longRegistro)
        throw Corrupto(nombre_, QStringLiteral("el registro %1 está incompleto").arg(n));
      final[0] = kBorrado;
      pasos.antes(n, final);
    }
    const char marca = kBorrado;
    EscribeEn(fd_.fd(), &marca, 1, Posicion(n), nombre_);
    if (n >= iniCache_ && n < iniCache_ + numCache_) cache_[static_cast<size_t>((n - iniCache_) * e_.longRegistro)] = kBorrado;
    if (const auto i = sueltos_.find(n); i != sueltos_.end()) i->second[0] = kBorrado;
    PonFechaHoy();
    falla::Punto(puntos::kAntesDeClaves);
    if (pasos.despues) pasos.despues(n);
  }

  void Rehace(qint64 n, const QByteArray& registro, bool alFinal) override {
    if (!escribible_)
      throw Error(Clase::Io, QStringLiteral("La tabla %1 no se puede escribir para terminar una escritura interrumpida").arg(nombre_));
    Escritura e(*this);
    if (registro.isEmpty()) {
      EmpiezaCambioDeCuenta();
      Olvida();
      if (::ftruncate(fd_.fd(), static_cast<off_t>(Posicion(n))) != 0)
        throw plat::ErrorDeSistema(QStringLiteral("No se pudo escribir la tabla ") + nombre_, errno);
      const char fin = kFinArchivo;
      EscribeEn(fd_.fd(), &fin, 1, Posicion(n), nombre_);
      TerminaCambioDeCuenta(n - 1);
    } else if (alFinal) {
      EmpiezaCambioDeCuenta();
      EscribeConFin(registro, Posicion(n));
      TerminaCambioDeCuenta(n);
    } else {
      EscribeEn(fd_.fd(), registro.constData(), e_.longRegistro, Posicion(n), nombre_);
      PonFechaHoy();
    }
    cuenta_ = CuentaPresente();
    numCache_ = 0;
    OlvidaSueltos();
  }

  ReparacionFin ReparaFin() override {
    ExigeExclusivo();
    Escritura e(*this);
    ReparacionFin r;
    const Marcas antes = LeeMarcas();
    r.cuentaCabecera = antes.cuenta;
    const qint64 datos = Tamano(fd_, nombre_) - e_.longCabecera;
    qint64 enteros = datos / e_.longRegistro;
    const qint64 resto = datos % e_.longRegistro;
    if (resto == 0) {
      const char fin = kFinArchivo;
      EscribeEn(fd_.fd(), &fin, 1, Posicion(enteros + 1), nombre_);
      r.finAgregado = true;
    } else {
      QByteArray pieza(resto, Qt::Uninitialized);
      LeeEn(fd_, pieza.data(), resto, Posicion(enteros + 1), nombre_);
      // A piece that starts with the end mark is no record.
      if (pieza[0] != kFinArchivo) {
        QByteArray registro = pieza + QByteArray(e_.longRegistro - resto, ' ');
        if (registro[0] != kBorrado) registro[0] = kVivo;
        for (size_t c = 0; c < e_.info.size(); ++c) {
          try {
            Valor(registro.constData(), static_cast<int>(c));
          } catch (const Error&) {
            std::memset(registro.data() + e_.info[c].desde, ' ', static_cast<size_t>(e_.info[c].ancho));
          }
        }
        ++enteros;
        EscribeConFin(registro, Posicion(enteros));
        r.completado = enteros;
        r.blancos = e_.longRegistro - resto;
      }
    }
    if (antes.cuenta != enteros || antes.marca % 2 != 0) {
      marca_ = antes.marca | 1;
      TerminaCambioDeCuenta(enteros);
    }
    r.registros = enteros;
    cuenta_ = enteros;
    numCache_ = 0;
    OlvidaSueltos();
    Olvida();
    return r;
  }

  void Bloquea(qint64 n) override {
    ExigeEscritura();
    // A run that changes one row after another on a network folder locks
    // every present record at its second (RegistrosBloqueados::Toma).
    if (!bloqueos_.TomaPidiendo(n, 1, cuenta_))
      throw Error(Clase::Bloqueado,
                  QStringLiteral("El registro %1 de la tabla %2 está bloqueado por otro usuario").arg(n).arg(nombre_));
  }

  void Libera(qint64 n) override { bloqueos_.Deja(n); }

  void AnticipaRetencion(const std::vector<qint64>& registros) override {
    if (!EnTandaDeRed()) return;
    PrecargaSueltos(registros);
    if (registros.size() > 1) (void)bloqueos_.GuardaTodos(cuenta_);
  }

  void BloqueaTramo(qint64 n, qint64 k) override {
    ExigeEscritura();
    if (!bloqueos_.TomaPidiendo(n, k))
      throw Error(Clase::Bloqueado, QStringLiteral("Los registros %1 a %2 de la tabla %3 están bloqueados por otro usuario")
                                        .arg(n)
                                        .arg(n + k - 1)
                                        .arg(nombre_));
  }

  void LiberaTramo(qint64 n, qint64 k) override { bloqueos_.DejaTramo(n, k); }

  void LiberaBloqueos() override { bloqueos_.DejaTodos(); }

  void PruebaEscritura() override {
    ExigeEscritura();
    // Taken and kept as a write's hold (its moment, its turn to other
    // stations); vezEscrita_ stays, so the next write still reads afresh
    // what others may have written before this hold.
    retencion_.Toma(fd_.fd(), !fd_.red());
    retencion_.Deja();
  }
  bool EnRed() const override { return fd_.red(); }

  void TomaNumeracion() override {
    ExigeEscritura();
    if (numerando_) return;
    try {
      EsperaBloqueo(fd_.fd(), kBloqueoNumeracion, TipoBloqueo::Exclusivo, nombre_);
    } catch (const Error& e) {
      if (e.clase() != Clase::EnUso) throw;
      throw Error(Clase::EnUso, QStringLiteral("La numeración de la tabla %1 está ocupada por otra estación").arg(nombre_));
    }
    numerando_ = true;
  }

  bool IntentaNumeracion() override {
    ExigeEscritura();
    if (!numerando_) numerando_ = IntentaBloqueo(fd_.fd(), kBloqueoNumeracion, TipoBloqueo::Exclusivo);
    return numerando_;
  }

  void SueltaNumeracion() override {
    if (!numerando_) return;
    QuitaBloqueo(fd_.fd(), kBloqueoNumeracion);
    numerando_ = false;
  }

  void Vacia() override {
    ExigeExclusivo();
    QByteArray bytes = e_.cabecera;
    Pon32(bytes.data() + kPosCuenta, 0);
    PonFecha(bytes.data(), fs::Hoy());
    bytes.append(kFinArchivo);
    Reemplaza(bytes, memos_ ? memos_->SinMemos() : QByteArray());
  }

  // The live records in order, and a memo file holding only their memos
  // (renumbered from block 1), both put in place of the old files.
  void Empaca() override {
    ExigeExclusivo();
    const qint64 total = CuentaPresente();
    QByteArray bytes = e_.cabecera;
    bytes.reserve(e_.longCabecera + total * e_.longRegistro + 1);
    QByteArray memos = memos_ ? memos_->SinMemos() : QByteArray();
    std::vector<char> bloque(static_cast<size_t>(capacidad_ * e_.longRegistro));
    qint64 vivos = 0;
    for (qint64 ini = 1; ini <= total; ini += capacidad_) {
      const qint64 num = std::min(capacidad_, total - ini + 1);
      LeeEn(fd_, bloque.data(), num * e_.longRegistro, Posicion(ini), nombre_);
      for (qint64 k = 0; k < num; ++k) {
        const char* reg = bloque.data() + k * e_.longRegistro;
        if (reg[0] == kBorrado) continue;
        bytes.append(reg, e_.longRegistro);
        if (memos_) MudaMemos(bytes.data() + bytes.size() - e_.longRegistro, memos);
        ++vivos;
      }
    }
    Pon32(bytes.data() + kPosCuenta, static_cast<quint32>(vivos));
    PonFecha(bytes.data(), fs::Hoy());
    bytes.append(kFinArchivo);
    if (memos_) Pon32(memos.data() + kMemoPosSiguiente, static_cast<quint32>(memos.size() / memos_->Bloque()));
    Reemplaza(bytes, memos);
  }

  // Every record, deleted ones too, with the bytes of the fields that stay
  // and blanks for the new ones after them, under a header that describes
  // them: the descriptors that stay (their tag marks kept), the new ones,
  // then the end mark and whatever padding followed it. The memo file stays
  // as it is.
  void CambiaCampos(const QStringList& quita, const QVector<DefCampo>& agrega) override {
    ExigeExclusivo();
    if (quita.isEmpty() && agrega.isEmpty()) return;
    for (const DefCampo& c : agrega)
      if (c.tipo.toUpper() == u'M')
        throw Error(Clase::NoCabe, QStringLiteral("No se puede agregar el campo memo %1 a la tabla %2").arg(c.nombre, nombre_));
    std::vector<int> quedan;
    QVector<DefCampo> campos;
    for (int k = 0; k < e_.campos.size(); ++k) {
      if (quita.contains(e_.campos[k].nombre, Qt::CaseInsensitive)) continue;
      quedan.push_back(k);
      campos << e_.campos[k];
    }
    if (quedan.size() + static_cast<size_t>(quita.size()) != static_cast<size_t>(e_.campos.size()))
      throw Error(Clase::NoExiste, QStringLiteral("Un campo que se quita no está en la tabla %1").arg(nombre_));
    ValidaDefiniciones(campos + agrega, nombre_);
    const int finDescriptores = kLongCabecera + kLongDescriptor * static_cast<int>(e_.campos.size());
    QByteArray bytes = e_.cabecera.left(kLongCabecera);
    int longRegistro = 1;
    for (const int k : quedan) {
      bytes.append(e_.cabecera.mid(kLongCabecera + k * kLongDescriptor, kLongDescriptor));
      longRegistro += e_.info[static_cast<size_t>(k)].ancho;
    }
    const int anchoViejo = longRegistro;
    for (const DefCampo& c : agrega) {
      QByteArray d(kLongDescriptor, '\0');
      longRegistro += PonDescriptor(d.data(), c);
      bytes.append(d);
    }
    bytes.append(e_.cabecera.mid(finDescriptores));
    const int longCabecera = static_cast<int>(bytes.size());
    if (longCabecera > 0xFFFF || longRegistro > 0xFFFF)
      throw Error(Clase::NoCabe, QStringLiteral("La cabecera de la tabla %1 no cabe").arg(nombre_));
    Pon16(bytes.data() + kPosLongCabecera, static_cast<quint16>(longCabecera));
    Pon16(bytes.data() + kPosLongRegistro, static_cast<quint16>(longRegistro));
    const qint64 total = CuentaPresente();
    bytes.reserve(longCabecera + total * longRegistro + 1);
    const QByteArray blancos(longRegistro - anchoViejo, ' ');
    std::vector<char> bloque(static_cast<size_t>(capacidad_ * e_.longRegistro));
    for (qint64 ini = 1; ini <= total; ini += capacidad_) {
      const qint64 num = std::min(capacidad_, total - ini + 1);
      if (LeeEn(fd_, bloque.data(), num * e_.longRegistro, Posicion(ini), nombre_) != num * e_.longRegistro)
        throw Corrupto(nombre_, QStringLiteral("el registro %1 falta en el archivo").arg(ini));
      for (qint64 k = 0; k < num; ++k) {
        const char* reg = bloque.data() + k * e_.longRegistro;
        bytes.append(reg[0]);
        for (const int c : quedan) {
          const InfoCampo& i = e_.info[static_cast<size_t>(c)];
          bytes.append(reg + i.desde, i.ancho);
        }
        bytes.append(blancos);
      }
    }
    Pon32(bytes.data() + kPosCuenta, static_cast<quint32>(total));
    PonFecha(bytes.data(), fs::Hoy());
    bytes.append(kFinArchivo);
    Reemplaza(bytes);
  }

  bool TieneIndiceProduccion() const override { return indiceProduccion_; }

  QStringList CamposConTag() const override {
    QStringList r;
    for (int k = 0; k < e_.campos.size(); ++k) {
      const qsizetype pos = kLongCabecera + qsizetype{k} * kLongDescriptor + kDescTag;
      if (pos < e_.cabecera.size() && e_.cabecera[pos] == 1) r << e_.campos[k].nombre;
    }
    return r;
  }

  void FijaIndiceProduccion(bool si, const QStringList& camposConTag) override {
    ExigeEscritura();
    Escritura e(*this);
    // The header as it stands now (the count of every append since the
    // open), with the flags changed.
    Presentes();
    LeeEn(fd_, e_.cabecera.data(), kLongCabecera, 0, nombre_);
    e_.cabecera[kPosIndiceProduccion] = si ? 1 : 0;
    for (int k = 0; k < e_.campos.size(); ++k) {
      const bool tag = si && camposConTag.contains(e_.campos[k].nombre, Qt::CaseInsensitive);
      e_.cabecera[kLongCabecera + k * kLongDescriptor + kDescTag] = tag ? 1 : 0;
    }
    EscribeEn(fd_.fd(), e_.cabecera.constData(), kLongCabecera + e_.campos.size() * kLongDescriptor, 0, nombre_);
    indiceProduccion_ = si;
  }

 private:
  // Shared hold of the write byte while reading records or the size, unless
  // this handle is writing (a shared request would turn its exclusive hold
  // into a shared one) or still keeps the hold of its last write (then
  // read under it).
  class Lectura {
   public:
    explicit Lectura(AlmacenDbf& a) : a_(a), propia_(!a.escribiendo_) {
      if (!propia_) return;
      retenida_ = a_.retencion_.TomaSiRetenida();
      if (!retenida_) EsperaEscritura(a_.fd_.fd(), TipoBloqueo::Compartido, a_.nombre_);
    }
    // Whether it reads under the hold this handle kept.
    bool Retenida() const { return propia_ && retenida_; }
    ~Lectura() {
      if (!propia_) return;
      if (retenida_) a_.retencion_.Deja();
      else QuitaBloqueo(a_.fd_.fd(), kBloqueoEscritura);
    }

   private:
    AlmacenDbf& a_;
    bool propia_;
    bool retenida_ = false;
  };

  class Escritura {
   public:
    explicit Escritura(AlmacenDbf& a) : a_(a) {
      nueva_ = a_.retencion_.Toma(a_.fd_.fd(), !a_.fd_.red()) || a_.retencion_.Vez() != a_.vezEscrita_;
      a_.vezEscrita_ = a_.retencion_.Vez();
      a_.escribiendo_ = true;
    }
    // On a network folder what the write left goes to the server before the
    // write byte does. When it cannot, the write's own error (when one is on
    // its way) goes on, else that failure.
    ~Escritura() noexcept(false) {
      a_.escribiendo_ = false;
      // A write cut short may have left the file unlike the cache.
      if (std::uncaught_exceptions() != excepciones_) {
        a_.vezCache_ = 0;
        a_.OlvidaSueltos();
      }
      int error = a_.fd_.Entrega();
      if (error == 0 && a_.memos_) error = a_.memos_->Entrega();
      a_.retencion_.Deja();
      if (error != 0 && std::uncaught_exceptions() == excepciones_)
        throw plat::ErrorDeSistema(QStringLiteral("No se pudo escribir la tabla ") + a_.nombre_, error);
    }
    // The write byte was taken anew since this station's last write (a hold
    // kept from a read for it counts as new).
    bool Nueva() const { return nueva_; }

   private:
    AlmacenDbf& a_;
    bool nueva_ = false;
    int excepciones_ = std::uncaught_exceptions();
  };

  void TomaApertura(int fd) {
    const bool excl = modo_.exclusivo;
    if (IntentaBloqueo(fd, kBloqueoApertura, excl ? TipoBloqueo::Exclusivo : TipoBloqueo::Compartido)) return;
    if (excl)
      throw Error(Clase::EnUso, QStringLiteral("La tabla %1 está abierta por otro usuario; no se puede usar en exclusiva").arg(nombre_));
    throw Error(Clase::EnUso, QStringLiteral("La tabla %1 está en uso exclusivo por otro usuario").arg(nombre_));
  }

  qint64 Posicion(qint64 n) const { return e_.longCabecera + (n - 1) * static_cast<qint64>(e_.longRegistro); }

  // Whole records present in the file (the caller holds the write byte).
  qint64 CuentaPresente() const {
    const bool vigente = Vigente();
    qint64 tam = vigente ? tamSabido_ : -1;
    if (tam < 0) tam = Tamano(fd_, nombre_);
    if (vigente) tamSabido_ = tam;
    return PresentesEn(tam);
  }
  // Whole records in a file of `tam` bytes.
  qint64 PresentesEn(qint64 tam) const { return std::max<qint64>(0, (tam - e_.longCabecera) / e_.longRegistro); }


  // Sets the header's record count to the whole records present when it
  // differs (a writer died before writing it), and the change mark even;
  // the caller holds the write byte exclusive. Returns the records present.
  qint64 SanaCuenta() {
    const qint64 presentes = CuentaPresente();
    if (!escribible_) return presentes;
    const Marcas m = LeeMarcas();
    if (m.cuenta != presentes || m.marca % 2 != 0) {
      marca_ = m.marca | 1;
      TerminaCambioDeCuenta(presentes);
    }
    return presentes;
  }

  // The file mapped, where the filesystem allows: its header at first, its
  // records as far as a published count reaches (CopiaMapeado).
  void MapeaCabecera() {
    // A network folder's file is never mapped (its descriptor knows where
    // it is: the filesystem is not asked again).
    if (fd_.red()) mapa_.Cierra();
    else mapa_.Abre(fd_.fd(), true);
    mapa_.FijaAlcance(kLongCabecera);
    publicados_ = 0;
  }
  bool Mapeada() const { return mapa_.Cubre(0, kLongCabecera); }
  // The header is written through the mapping too (where the filesystem
  // writes its page in place: the page, written when the file was made,
  // takes no new room on the disk).
  bool CabeceraEscribible() const { return mapa_.CubreEscritura(0, kLongCabecera); }
  char* Cabecera() const { return reinterpret_cast<char*>(mapa_.En(0)); }

  // Record n copied from the mapping when a count published with no change
  // under way (an even mark) takes it in: while the file is open shared,
  // such records are never cut from it. False when it must be read.
  bool CopiaMapeado(qint64 n, char* destino) {
    if (n > publicados_) {
      if (!Mapeada()) return false;
      const Marcas m = LeeMarcas();
      if (m.marca % 2 != 0 || m.cuenta < n) return false;
      publicados_ = m.cuenta;
      mapa_.Extiende(Posicion(publicados_ + 1));
    }
    if (!mapa_.Cubre(Posicion(n), static_cast<size_t>(e_.longRegistro))) return false;
    std::memcpy(destino, mapa_.En(Posicion(n)), static_cast<size_t>(e_.longRegistro));
    return true;
  }

  // The last record of a walk up to `cuenta` it reads in place through the
  // mapping (mapped now when it is not yet): as far as a count published
  // with no change under way and the file's size take in (such records are
  // never cut from the file while it is open shared, CopiaMapeado), and as
  // far as the process has mapped in their pages already (and those the
  // walk maps in itself: fs::MapaArchivo::ARecorrer), or all of them when
  // few are left (kFaltaEnSitio). 0 when none: the file cannot be mapped, a
  // change of its count is under way, or its first records are not mapped
  // in.
  qint64 HastaEnSitio(qint64 cuenta) {
    if (!LeeEnSitio()) return 0;
    const Marcas m = LeeMarcas();
    if (m.marca % 2 != 0) return 0;
    // A file damaged shorter than its count has its missing records told
    // by the reads from the file.
    const qint64 hasta = std::min({cuenta, static_cast<qint64>(m.cuenta), CuentaPresente()});
    const qint64 fin = Posicion(hasta + 1);
    mapa_.Extiende(fin);
    if (!mapa_.MapeaYa() || !mapa_.Cubre(0, static_cast<size_t>(fin))) return 0;
    const auto mapeados = static_cast<qint64>(mapa_.ARecorrer());
    if (fin - mapeados <= std::min(kFaltaEnSitio, (fin - Posicion(1)) / 16)) return hasta;
    return std::clamp<qint64>((mapeados - Posicion(1)) / e_.longRegistro, 0, hasta);
  }

  // The first records of a walk up to `cuenta` visited in place through
  // the mapping (HastaEnSitio), a few megabytes at a time under the
  // readers' lock, so none is seen half written. Returns the first record
  // left to read from the file.
  qint64 RecorreMapeados(const std::function<void(qint64, const char*)>& visita, const QVector<int>& campos,
                         qint64 cuenta) {
    const qint64 hasta = HastaEnSitio(cuenta);
    if (hasta < 1) {
      mapa_.Recorrido(0);
      return 1;
    }
    const std::vector<qint64> leidos = BytesLeidos(campos);
    const qint64 porBloque = std::max<qint64>(1, kBytesPorRecorridoEnSitio / e_.longRegistro);
    for (qint64 ini = 1; ini <= hasta; ini += porBloque) {
      Lectura l(*this);
      VisitaMapeados(ini, std::min(hasta, ini + porBloque - 1), hasta, leidos,
                     [&](qint64 n, const char* registro) { visita(n, registro); });
    }
    // The pages walked (and the header's, read for its count) are mapped in
    // for the next walks.
    mapa_.Recorrido(Posicion(hasta + 1));
    return hasta + 1;
  }

  // The bytes read of each record, a memory line apart, for the fields
  // `campos` (and the deleted mark).
  std::vector<qint64> BytesLeidos(const QVector<int>& campos) const {
    std::vector<qint64> leidos = {0};
    for (const int c : campos) {
      const InfoCampo& i = e_.info[static_cast<size_t>(c)];
      for (int b = 0; b < i.ancho; b += kLineaMemoria) leidos.push_back(i.desde + b);
      leidos.push_back(i.desde + i.ancho - 1);
    }
    return leidos;
  }

  // Records `desde` to `hasta` visited in place, their bytes `leidos`
  // fetched kAdelanto records ahead (up to record `limite`).
  template <typename F>
  void VisitaMapeados(qint64 desde, qint64 hasta, qint64 limite, const std::vector<qint64>& leidos, F&& visita) {
    const qint64 adelanto = kAdelanto * e_.longRegistro;
    const char* inicio = reinterpret_cast<const char*>(mapa_.En(Posicion(1)));
    for (qint64 n = desde; n <= hasta; ++n) {
      const char* registro = inicio + (n - 1) * e_.longRegistro;
      if (n + kAdelanto <= limite)
        for (const qint64 b : leidos) __builtin_prefetch(registro + adelanto + b);
      if (!Borrado(registro)) visita(n, registro);
    }
  }

 public:
  bool RecorreEnSitioEnPartes(int partes, const std::function<void(int, qint64, const char*)>& visita,
                              const QVector<int>& campos) override {
    const qint64 cuenta = cuenta_;
    if (cuenta < 1 || HastaEnSitio(cuenta) < cuenta) return false;
    partes = static_cast<int>(std::clamp<qint64>(partes, 1, cuenta));
    const std::vector<qint64> leidos = BytesLeidos(campos);
    // The readers' lock (the process's: taken and let go by this thread
    // for all) held through the walk, as a walk split over copies holds its
    // own: the slices read at once, each on a thread.
    Lectura l(*this);
    RecorreEnTajadas(cuenta, partes, [&](int parte, qint64 desde, qint64 hasta) {
      VisitaMapeados(desde, hasta, hasta, leidos, [&](qint64 n, const char* registro) { visita(parte, n, registro); });
    });
    mapa_.Recorrido(Posicion(cuenta + 1));
    return true;
  }

 private:
  // The header's record count and change mark as they are now.
  struct Marcas {
    quint32 cuenta = 0;
    quint32 marca = 0;
  };

  // Whether this handle holds the write byte exclusive now (a write, or a
  // read under the hold kept from one): then what it read of the header's
  // count and mark and of the file's size under the same hold stands (no
  // other station has written since) without asking the server, and what
  // it reads now is kept for the rest of the hold. What was known under an
  // earlier hold goes.
  bool Vigente() const {
    const std::uint64_t vez = retencion_.Vez();
    if (vez == 0) return false;
    if (vez != vezSabida_) {
      vezSabida_ = vez;
      Olvida();
    }
    return true;
  }
  // The count and mark as this station leaves them under its hold.
  void Sabe(const Marcas& m) const {
    if (Vigente()) marcasSabidas_ = m;
  }
  // The file reaches at least `fin` bytes after a write of this station.
  void Crece(qint64 fin) const {
    if (Vigente() && tamSabido_ >= 0) tamSabido_ = std::max(tamSabido_, fin);
  }
  // A write that cut or replaced the file: read everything again.
  void Olvida() const {
    marcasSabidas_.reset();
    tamSabido_ = -1;
  }
  // In the mapped header they are read as a writer leaves them: the mark,
  // the count, and the mark again; a mark that changed in between reads as
  // a change under way (odd).
  Marcas LeeMarcas() const {
    Marcas m;
    if (Mapeada()) {
      m.marca = Palabra(kPosMarca).load(std::memory_order_acquire);
      m.cuenta = Palabra(kPosCuenta).load(std::memory_order_relaxed);
      std::atomic_thread_fence(std::memory_order_acquire);
      if (Palabra(kPosMarca).load(std::memory_order_relaxed) != m.marca) m.marca |= 1;
      return m;
    }
    const bool vigente = Vigente();
    if (vigente && marcasSabidas_) return *marcasSabidas_;
    char b[kPosMarca + 4 - kPosCuenta];
    if (LeeEn(fd_, b, sizeof b, kPosCuenta, nombre_) != static_cast<qint64>(sizeof b))
      throw Corrupto(nombre_, QStringLiteral("archivo incompleto"));
    m.cuenta = Lee32(b);
    m.marca = Lee32(b + kPosMarca - kPosCuenta);
    if (vigente) marcasSabidas_ = m;
    return m;
  }

  // Whole records present by the header's count and mark as read: the count
  // while the mark is even, else counted from the file's size.
  qint64 PresentesSegun(const Marcas& m) const { return m.marca % 2 == 0 ? m.cuenta : CuentaPresente(); }

  // A 4-byte field of the mapped header (the count, the mark; aligned),
  // read and written whole (the file keeps it little-endian, as this
  // machine does).
  std::atomic_ref<quint32> Palabra(int posicion) const {
    static_assert(std::endian::native == std::endian::little);
    static_assert(kPosCuenta % 4 == 0 && kPosMarca % 4 == 0);
    return std::atomic_ref<quint32>(*reinterpret_cast<quint32*>(Cabecera() + posicion));
  }

  // Whole records present, the caller holding the write byte exclusive:
  // the header's count while the change mark is even (no system call when
  // the header is mapped), else counted from the file's size and set right.
  qint64 Presentes() {
    if (!escribible_) return CuentaPresente();
    const Marcas m = LeeMarcas();
    if (m.marca % 2 == 0) return m.cuenta;
    return SanaCuenta();
  }

  // Before a write that changes the record count (the caller holds the
  // write byte exclusive): the mark turned odd, so a writer that stops
  // before TerminaCambioDeCuenta leaves it so. Returns the records present;
  // with `miraArchivo` (an append whose hold of the write byte is new:
  // others may have written since this station's last write), whole
  // records the file holds past the count are counted too (another dBASE
  // program may append without moving it).
  qint64 EmpiezaCambioDeCuenta(bool miraArchivo = false) {
    const Marcas m = LeeMarcas();
    qint64 presentes = PresentesSegun(m);
    if (miraArchivo && m.marca % 2 == 0) presentes = std::max(presentes, CuentaPresente());
    marca_ = m.marca | 1;
    if (m.marca != marca_) {
      if (CabeceraEscribible()) {
        Palabra(kPosMarca).store(marca_, std::memory_order_release);
      } else {
        char b[4];
        Pon32(b, marca_);
        EscribeEn(fd_.fd(), b, 4, kPosMarca, nombre_);
      }
      Sabe({m.cuenta, marca_});
    }
    return presentes;
  }

  // The record count written (with today's date), then the mark even again:
  // in the mapped header (the count in one aligned store), or in one write
  // of the header's first bytes.
  void TerminaCambioDeCuenta(qint64 cuenta) {
    char cab[kPosMarca + 4];
    std::memcpy(cab, e_.cabecera.constData(), sizeof cab);
    PonFecha(cab, Hoy());
    Pon32(cab + kPosCuenta, static_cast<quint32>(cuenta));
    Pon32(cab + kPosMarca, marca_ + 1);
    if (CabeceraEscribible()) {
      std::memcpy(Cabecera() + kPosFecha, cab + kPosFecha, 3);
      Palabra(kPosCuenta).store(static_cast<quint32>(cuenta), std::memory_order_relaxed);
      Palabra(kPosMarca).store(marca_ + 1, std::memory_order_release);
    } else {
      EscribeEn(fd_.fd(), cab + kPosFecha, sizeof cab - kPosFecha, kPosFecha, nombre_);
    }
    Sabe({static_cast<quint32>(cuenta), marca_ + 1});
    std::memcpy(e_.cabecera.data() + kPosFecha, cab + kPosFecha, 3);
  }

  void ExigeEscritura() const {
    if (modo_.soloLectura)
      throw Error(Clase::Estado, QStringLiteral("La tabla %1 está abierta sólo para lectura").arg(nombre_));
  }

  void ExigeExclusivo() const {
    ExigeEscritura();
    if (!modo_.exclusivo)
      throw Error(Clase::EnUso, QStringLiteral("Se necesita el uso exclusivo de la tabla %1").arg(nombre_));
  }

  void EscribeMemos(Registro& r) {
    for (auto it = r.memos.cbegin(); it != r.memos.cend(); ++it) {
      const InfoCampo& i = e_.info[static_cast<size_t>(it.key())];
      char* p = r.datos.data() + i.desde;
      std::memset(p, ' ', static_cast<size_t>(i.ancho));
      if (it->isEmpty()) continue;
      const QByteArray n = QByteArray::number(memos_->Escribe(*it));
      std::memcpy(p + i.ancho - n.size(), n.constData(), static_cast<size_t>(n.size()));
    }
    r.memos.clear();
  }

  // The record and the end mark in one write.
  void EscribeConFin(const QByteArray& datos, qint64 pos) {
    static const char fin = kFinArchivo;
    struct iovec partes[2] = {{const_cast<char*>(datos.constData()), static_cast<size_t>(datos.size())},
                              {const_cast<char*>(&fin), 1}};
    const ssize_t total = datos.size() + 1;
    ssize_t r;
    do {
      r = ::pwritev(fd_.fd(), partes, 2, static_cast<off_t>(pos));
    } while (r < 0 && errno == EINTR);
    if (r < 0) throw plat::ErrorDeSistema(QStringLiteral("No se pudo escribir la tabla ") + nombre_, errno);
    if (r < total) {
      QByteArray resto = datos + QByteArray(1, kFinArchivo);
      EscribeEn(fd_.fd(), resto.constData() + r, total - r, pos + r, nombre_);
    }
    Crece(pos + total);
  }

  // Today's date from the clock, read again at most once a second (reading
  // the local time zone costs a file check each time).
  QDate Hoy() {
    if (!relojFecha_.isValid() || relojFecha_.elapsed() >= 1000) {
      fechaHoy_ = fs::Hoy();
      relojFecha_.start();
    }
    return fechaHoy_;
  }

  // Stamps today's date in the header when it is not there yet.
  void PonFechaHoy() {
    char cab[kPosFecha + 3];
    PonFecha(cab, Hoy());
    if (std::memcmp(cab + kPosFecha, e_.cabecera.constData() + kPosFecha, 3) == 0) return;
    if (CabeceraEscribible()) std::memcpy(Cabecera() + kPosFecha, cab + kPosFecha, 3);
    else EscribeEn(fd_.fd(), cab + kPosFecha, 3, kPosFecha, nombre_);
    std::memcpy(e_.cabecera.data() + kPosFecha, cab + kPosFecha, 3);
  }

  void ActualizaCache(qint64 n, const char* datos) {
    if (n >= iniCache_ && n < iniCache_ + numCache_)
      std::memcpy(cache_.data() + (n - iniCache_) * e_.longRegistro, datos, static_cast<size_t>(e_.longRegistro));
    if (const auto i = sueltos_.find(n); i != sueltos_.end())
      std::memcpy(i->second.data(), datos, static_cast<size_t>(e_.longRegistro));
  }

  // Keeps record n, read or written alone under the write byte's hold
  // `vez` (0: none), beside the cache's block while that hold lasts.
  void GuardaSuelto(qint64 n, const char* datos, std::uint64_t vez) {
    if (vez == 0) return;
    if (vez != vezSueltos_) {
      sueltos_.clear();
      vezSueltos_ = vez;
    }
    auto i = sueltos_.find(n);
    if (i == sueltos_.end()) {
      if (sueltos_.size() >= kSueltos) return;
      i = sueltos_.emplace(n, std::vector<char>()).first;
    }
    i->second.assign(datos, datos + e_.longRegistro);
  }
  // The records not yet kept alone read at once, and kept alone, while the
  // write byte's hold this handle keeps stays taken for them: no other
  // station writes meanwhile. Records near each other (kHuecoUnido apart at
  // most) are read in one stretch, since a call to the server costs far
  // more than the bytes between them; the stretches are read side by side.
  // Nothing without a kept hold. A read that fails keeps nothing; the
  // record's own read later tells the error.
  void PrecargaSueltos(const std::vector<qint64>& registros) {
    if (retencion_.VezTenida() == 0) return;
    Lectura l(*this);
    const std::uint64_t vez = retencion_.VezTenida();
    if (!l.Retenida() || vez == 0) return;
    std::vector<qint64> faltan;
    for (const qint64 n : registros)
      if (n >= 1 && n <= cuenta_ && !EnCacheVigente(n)) faltan.push_back(n);
    std::sort(faltan.begin(), faltan.end());
    faltan.erase(std::unique(faltan.begin(), faltan.end()), faltan.end());
    const size_t cupo = kSueltos - std::min(kSueltos, vezSueltos_ == vez ? sueltos_.size() : size_t{0});
    if (faltan.size() > cupo) faltan.resize(cupo);
    if (faltan.size() < 2) return;
    const qint64 largo = e_.longRegistro;
    // Each stretch: its first and last records (indexes into faltan).
    struct Tramo {
      size_t primero, ultimo;
      std::vector<char> datos;
      bool leido = false;
    };
    std::vector<Tramo> tramos;
    for (size_t i = 0; i < faltan.size(); ++i) {
      if (!tramos.empty()) {
        Tramo& t = tramos.back();
        const qint64 hueco = (faltan[i] - faltan[t.ultimo] - 1) * largo;
        const qint64 total = (faltan[i] - faltan[t.primero] + 1) * largo;
        if (hueco <= kHuecoUnido && total <= kTramoMaximo) {
          t.ultimo = i;
          continue;
        }
      }
      tramos.push_back({i, i, {}});
    }
    const auto lee = [&](Tramo& t) {
      const qint64 n = (faltan[t.ultimo] - faltan[t.primero] + 1) * largo;
      t.datos.resize(static_cast<size_t>(n));
      try {
        t.leido = LeeEn(fd_, t.datos.data(), n, Posicion(faltan[t.primero]), nombre_) == n;
      } catch (const std::exception&) {
        t.leido = false;
      }
    };
    if (tramos.size() == 1) {
      lee(tramos.front());
    } else {
      const size_t hilos = std::min(tramos.size(), kLecturasALaVez);
      std::vector<std::jthread> lectores;
      for (size_t h = 0; h < hilos; ++h)
        lectores.emplace_back([&, h] {
          for (size_t i = h; i < tramos.size(); i += hilos) lee(tramos[i]);
        });
    }
    for (const Tramo& t : tramos) {
      if (!t.leido) continue;
      for (size_t i = t.primero; i <= t.ultimo; ++i) {
        const char* datos = t.datos.data() + (faltan[i] - faltan[t.primero]) * largo;
        // The block of records read last may hold an older copy, which
        // the row stood on is read from.
        ActualizaCache(faltan[i], datos);
        GuardaSuelto(faltan[i], datos, vez);
      }
    }
  }

  void OlvidaSueltos() {
    sueltos_.clear();
    vezSueltos_ = 0;
  }

  // Keeps record n as read or written under the write byte's hold held
  // now: in the cache when the cache is of this hold, else as the cache.
  void CacheaVigente(qint64 n, const char* datos) {
    GuardaSuelto(n, datos, retencion_.VezTenida());
    if (EnCacheVigente(n) || (numCache_ > 0 && vezCache_ != 0 && vezCache_ == retencion_.VezTenida())) {
      ActualizaCache(n, datos);
      return;
    }
    cache_.assign(datos, datos + e_.longRegistro);
    Cachea(n, 1, retencion_.VezTenida());
  }

  // Keeps an appended record in the cache (the dataset stands on it next):
  // after the cached block when it ends just before and was cached under
  // the same hold, else as a block alone.
  void CacheaAgregado(qint64 n, const char* datos) {
    const size_t largo = static_cast<size_t>(e_.longRegistro);
    if (const auto i = sueltos_.find(n); i != sueltos_.end()) i->second.assign(datos, datos + largo);
    if (numCache_ > 0 && iniCache_ + numCache_ == n && numCache_ < capacidad_ && vezCache_ == retencion_.VezTenida()) {
      cache_.insert(cache_.begin() + static_cast<std::ptrdiff_t>(numCache_ * e_.longRegistro), datos, datos + largo);
      ++numCache_;
      return;
    }
    cache_.assign(datos, datos + largo);
    Cachea(n, 1, retencion_.VezTenida());
  }

  // The cache holds `num` records from `ini`, read or written under the
  // write byte's hold `vez` and the walk's hold `recorrido` (0: none).
  void Cachea(qint64 ini, qint64 num, std::uint64_t vez, std::uint64_t recorrido = 0) {
    iniCache_ = ini;
    numCache_ = num;
    vezCache_ = vez;
    recorridoCache_ = recorrido;
  }

  // Record n from the cache when it was read or written there under the
  // hold of the write byte this handle still keeps: no other station can
  // have written it since, so the server need not be asked. Null otherwise.
  const char* EnCacheVigente(qint64 n) const {
    const std::uint64_t vez = retencion_.VezTenida();
    if (vez == 0) return nullptr;
    if (n >= iniCache_ && n < iniCache_ + numCache_ && vezCache_ == vez) return cache_.data() + (n - iniCache_) * e_.longRegistro;
    if (vezSueltos_ != vez) return nullptr;
    const auto i = sueltos_.find(n);
    return i == sueltos_.end() ? nullptr : i->second.data();
  }

  // Replaces the whole file (exclusive use), keeping this handle's open and
  // numbering locks.
  // Copies the memos of a record into a new memo file being built, and
  // points the record's memo fields at their new blocks.
  void MudaMemos(char* registro, QByteArray& memos) {
    for (size_t c = 0; c < e_.info.size(); ++c) {
      const InfoCampo& i = e_.info[c];
      if (i.letra != 'M') continue;
      char* p = registro + i.desde;
      const int fin = FinSinBlancos(p, i.ancho);
      const int ini = InicioSinBlancos(p, fin);
      if (ini == fin) continue;
      const auto bloque = LeeEnteroTexto(p + ini, fin - ini);
      if (!bloque || *bloque < 0 || *bloque > 0xFFFFFFFFll) throw Ilegible(i, static_cast<int>(c), p);
      std::memset(p, ' ', static_cast<size_t>(i.ancho));
      if (*bloque == 0) continue;
      const QByteArray texto = memos_->LeeBytes(static_cast<quint32>(*bloque), e_.campos[static_cast<int>(c)].nombre);
      if (texto.isEmpty()) continue;
      const QByteArray n = QByteArray::number(memos.size() / memos_->Bloque());
      memos += memos_->Bloques(texto);
      std::memcpy(p + i.ancho - n.size(), n.constData(), static_cast<size_t>(n.size()));
    }
  }

  // Replaces the whole file (exclusive use), keeping this handle's open and
  // numbering locks, and with it the memo file when `memos` holds one. Both
  // new files are written whole before either is renamed in.
  void Reemplaza(QByteArray& bytes, const QByteArray& memos = {}) {
    Pon32(bytes.data() + kPosMarca, 0);
    struct stat st {};
    ::fstat(fd_.fd(), &st);
    std::unique_ptr<ArchivoNuevo> dbt;
    if (memos_ && !memos.isEmpty()) dbt = std::make_unique<ArchivoNuevo>(memos_->Ruta(), memos, memos_->Modo(), nombre_);
    ArchivoNuevo dbf(ruta_, bytes, st.st_mode & 07777, nombre_);
    LiberaBloqueos();
    retencion_.Suelta();
    Olvida();
    if (dbt) memos_->Usa(dbt->Instala());
    fd_.Cambia(dbf.Instala([this](int fd) {
      IntentaBloqueo(fd, kBloqueoApertura, TipoBloqueo::Exclusivo);
      IntentaBloqueo(fd, kBloqueoVersiones + kVersionCompartida, TipoBloqueo::Compartido);
      if (numerando_) IntentaBloqueo(fd, kBloqueoNumeracion, TipoBloqueo::Exclusivo);
    }));
    bloqueos_.Usa(fd_.fd(), fd_.red());
    e_.cabecera = bytes.left(e_.longCabecera);
    MapeaCabecera();
    cuenta_ = CuentaPresente();
    numCache_ = 0;
    OlvidaSueltos();
  }

  // The value of a number field whose bytes start at p and end, blanks
  // aside, at fin: an integer for a field the program sees as one (a
  // stored fraction rounded), a double otherwise; Conversion when they are
  // no number.
  NumeroCampo NumeroDe(const InfoCampo& i, int campo, const char* p, int fin) const {
    NumeroCampo n;
    const int ini = InicioSinBlancos(p, fin);
    if (ini == fin) return n;
    if (i.tipo == TipoDato::Entero) {
      if (auto v = LeeEnteroTexto(p + ini, fin - ini)) {
        n.clase = NumeroCampo::Clase::Entero;
        n.entero = *v;
        return n;
      }
    }
    const auto v = LeeRealTexto(p + ini, fin - ini);
    if (!v) throw Ilegible(i, campo, p);
    if (i.tipo == TipoDato::Entero) {
      n.clase = NumeroCampo::Clase::Entero;
      n.entero = RedondeaEntero(*v);
    } else {
      n.clase = NumeroCampo::Clase::Real;
      n.real = *v;
    }
    return n;
  }

  Error Ilegible(const InfoCampo& i, int campo, const char* p) const {
    return Error(Clase::Conversion, QStringLiteral("El campo %1 de la tabla %2 tiene un valor que no se puede leer: \"%3\"")
                                        .arg(e_.campos[campo].nombre, nombre_, fs::DeCp1252(p, i.ancho)));
  }

  QString ruta_;
  QString nombre_;
  ModoAlmacen modo_;
  Descriptor fd_;
  Estructura e_;
  bool indiceProduccion_ = false;
  qint64 cuenta_ = 0;
  std::unique_ptr<Memos> memos_;
  bool escribiendo_ = false;
  bool escribible_ = true;  // the descriptor was opened for writing
  // After fd_: its records let go of before it closes.
  RegistrosBloqueados bloqueos_;
  bool numerando_ = false;
  std::uint64_t vezEscrita_ = 0;  // the hold of this handle's last write (Escritura)
  std::vector<char> cache_;
  qint64 iniCache_ = 0;
  qint64 numCache_ = 0;
  qint64 capacidad_ = 1;
  // The hold of the write byte (RetencionEscritura::VezTenida) under which
  // the cached records were read or written, 0 when none was held: they
  // stand while it lasts (EnCacheVigente).
  std::uint64_t vezCache_ = 0;
  // Records read or written alone under the write byte's hold vezSueltos_
  // (a save's rows, found by key one after another, each read again when
  // it is changed): kept beside the cache's block while that hold lasts,
  // up to kSueltos of them, so those reads need no call to the server.
  static constexpr size_t kSueltos = 256;
  // Reads a precharge has on their way to the server at once; the most
  // bytes between two records it reads in one stretch, and a stretch's
  // most bytes.
  static constexpr size_t kLecturasALaVez = 8;
  static constexpr qint64 kHuecoUnido = 32 << 10;
  static constexpr qint64 kTramoMaximo = 256 << 10;
  std::unordered_map<qint64, std::vector<char>> sueltos_;
  std::uint64_t vezSueltos_ = 0;
  // The walk's kept hold of the index file (MdxArchivo::VezRecorrido) under
  // which the cached records were read, 0 when none: they stand while it
  // lasts (LeeConIndiceBloqueado).
  std::uint64_t recorridoCache_ = 0;
  QElapsedTimer relojFecha_;
  QDate fechaHoy_;
  // The file mapped where the filesystem allows (handles open for
  // writing): the header's count and change mark read and written with no
  // system call, and the records the count last seen published
  // (publicados_) read likewise.
  mutable fs::MapaArchivo mapa_;
  qint64 publicados_ = 0;
  quint32 marca_ = 1;  // the odd mark of the count change under way
  // The count and mark (when read or written) and the file's size (when
  // asked) as they stood under the write byte's hold numbered vezSabida_
  // (Vigente).
  mutable std::uint64_t vezSabida_ = 0;
  mutable std::optional<Marcas> marcasSabidas_;
  mutable qint64 tamSabido_ = -1;
  // The write byte's hold, kept a moment after each write; freed before
  // the descriptor closes (declared after it).
  RetencionEscritura retencion_{nombre_};
};

// ---------------------------------------------------------------------------

void ValidaDefiniciones(const QVector<DefCampo>& campos, const QString& tabla) {
  auto mal = [&](const QString& detalle) {
    return Error(Clase::NoCabe, QStringLiteral("No se puede crear la tabla %1: %2").arg(tabla, detalle));
  };
  if (campos.isEmpty()) throw mal(QStringLiteral("no tiene campos"));
  if (campos.size() > kMaxCampos) throw mal(QStringLiteral("tiene más de %1 campos").arg(kMaxCampos));
  QSet<QString> vistos;
  int largo = 1;
  for (const DefCampo& c : campos) {
    const QString n = c.nombre.toUpper();
    bool nombreValido = !n.isEmpty() && n.size() <= 10 && n[0].isLetter();
    for (QChar ch : n) nombreValido = nombreValido && ch.unicode() < 0x80 && (ch.isLetterOrNumber() || ch == u'_');
    if (!nombreValido) throw mal(QStringLiteral("nombre de campo inválido \"%1\"").arg(c.nombre));
    if (vistos.contains(n)) throw mal(QStringLiteral("el campo %1 está repetido").arg(n));
    vistos.insert(n);
    const char t = static_cast<char>(c.tipo.toUpper().toLatin1());
    bool valido;
    switch (t) {
      case 'C': valido = c.ancho >= 1 && c.ancho <= kMaxAnchoTexto; break;
      case 'N': case 'F':
        valido = c.ancho >= 1 && c.ancho <= kMaxAnchoNumero && c.decimales >= 0 &&
                 (c.decimales == 0 || c.decimales <= c.ancho - 2);
        break;
      case 'D': case 'L': case 'M': valido = true; break;
      default: valido = false;
    }
    if (!valido)
      throw mal(QStringLiteral("el campo %1 (tipo '%2', ancho %3, decimales %4) no es válido")
                    .arg(n, QString(c.tipo))
                    .arg(c.ancho)
                    .arg(c.decimales));
    largo += t == 'D' ? kAnchoFecha : t == 'L' ? kAnchoLogico : t == 'M' ? kAnchoMemo : c.ancho;
  }
  if (largo > kMaxLongRegistro) throw mal(QStringLiteral("el registro es demasiado largo"));
}

class FabricaDeDbf final : public FabricaAlmacen {
 public:
  std::unique_ptr<Almacen> Abre(const QString& ruta, const QString& nombre, ModoAlmacen modo) override {
    return std::make_unique<AlmacenDbf>(ruta, nombre, modo);
  }

  void Crea(const QString& ruta, const QString& nombre, const QVector<DefCampo>& campos) override {
    ValidaDefiniciones(campos, nombre);
    bool conMemo = false;
    for (const DefCampo& c : campos) conMemo = conMemo || c.tipo.toUpper() == u'M';
    const int longCab = kLongCabecera + kLongDescriptor * static_cast<int>(campos.size()) + 1;
    QByteArray bytes(longCab, '\0');
    char* cab = bytes.data();
    // Memo tables are made in the dBASE III layout, which every reader knows.
    cab[kPosVersion] = static_cast<char>(conMemo ? kVersionMemoIII : kVersionSinMemo);
    PonFecha(cab, fs::Hoy());
    Pon16(cab + kPosLongCabecera, static_cast<quint16>(longCab));
    cab[kPosIdioma] = static_cast<char>(kIdiomaAnsi);
    int largo = 1;
    for (int k = 0; k < campos.size(); ++k) largo += PonDescriptor(cab + kLongCabecera + k * kLongDescriptor, campos[k]);
    cab[longCab - 1] = kFinDescriptores;
    Pon16(cab + kPosLongRegistro, static_cast<quint16>(largo));
    bytes.append(kFinArchivo);

    // An old table of that name is replaced only when nobody has it open.
    Descriptor viejo(::open(Local8(ruta).constData(), O_RDWR | O_CLOEXEC));
    if (viejo.fd() >= 0 && !IntentaBloqueo(viejo.fd(), kBloqueoApertura, TipoBloqueo::Exclusivo))
      throw Error(Clase::EnUso, QStringLiteral("La tabla %1 está abierta por otro usuario; no se puede crear de nuevo").arg(nombre));
    // Companions of an old table of that name would not match the new one.
    for (const QString& c : Companeros(ruta)) QFile::remove(c);
    if (conMemo) {
      Descriptor m(ReemplazaArchivo(RutaCompanero(ruta, QStringLiteral("dbt")), Memos::CabeceraNueva(),
                                    ModoPorOmision(), nombre));
    }
    Descriptor nuevo(ReemplazaArchivo(ruta, bytes, ModoPorOmision(), nombre));
  }

  QStringList Companeros(const QString& ruta) const override {
    return {RutaCompanero(ruta, QStringLiteral("dbt"), true), RutaCompanero(ruta, QStringLiteral("mdx"), true)};
  }

  void Copia(const QString& origen, const QString& destino, const QString& nombre,
             const QString& nombreDestino) override {
    // The table, its memos and its index as of one moment: read while no
    // station writes (the write lock held shared).
    Descriptor fuente(fs::AbrePorNombre(Local8(origen).constData(), O_RDONLY | O_CLOEXEC));
    if (fuente.fd() < 0) {
      if (errno == ENOENT || errno == ENOTDIR) throw Error(Clase::NoExiste, QStringLiteral("La tabla %1 no existe").arg(nombre));
      throw plat::ErrorDeSistema(QStringLiteral("No se pudo abrir la tabla ") + nombre, errno);
    }
    QByteArray tabla;
    QList<std::pair<QString, QByteArray>> companeros;  // extension, bytes
    EsperaEscritura(fuente.fd(), TipoBloqueo::Compartido, nombre);
    try {
      tabla.resize(Tamano(fuente, nombre));
      tabla.resize(LeeEn(fuente, tabla.data(), tabla.size(), 0, nombre));
      for (const QString& ext : {QStringLiteral("dbt"), QStringLiteral("mdx")}) {
        const QString ruta = RutaCompanero(origen, ext);
        if (!QFileInfo::exists(ruta)) continue;
        const Descriptor f(fs::AbrePorNombre(Local8(ruta).constData(), O_RDONLY | O_CLOEXEC));
        if (f.fd() < 0)
          throw plat::ErrorDeSistema(QStringLiteral("No se pudo leer %1 de la tabla %2").arg(QFileInfo(ruta).fileName(), nombre), errno);
        QByteArray bytes(Tamano(f, nombre), Qt::Uninitialized);
        bytes.resize(LeeEn(f, bytes.data(), bytes.size(), 0, nombre));
        companeros.append({ext, bytes});
      }
    } catch (...) {
      QuitaBloqueo(fuente.fd(), kBloqueoEscritura);
      throw;
    }
    QuitaBloqueo(fuente.fd(), kBloqueoEscritura);

    // The old table of that name is replaced only when nobody has it open,
    // and held meanwhile.
    Descriptor viejo(::open(Local8(destino).constData(), O_RDWR | O_CLOEXEC));
    if (viejo.fd() >= 0 && !IntentaBloqueo(viejo.fd(), kBloqueoApertura, TipoBloqueo::Exclusivo))
      throw Error(Clase::EnUso,
                  QStringLiteral("La tabla %1 está abierta por otro usuario; no se puede reemplazar").arg(nombreDestino));
    // Its companions as the folder's kept listing has them: nobody makes
    // them while it is held.
    for (const QString& ext : {QStringLiteral("dbt"), QStringLiteral("mdx")}) {
      const QString c = RutaCompanero(destino, ext);
      if (QFile::remove(c)) fs::AnotaEntrada(c, false);
    }
    for (const auto& [ext, bytes] : companeros)
      ::close(ReemplazaArchivo(RutaCompanero(destino, ext), bytes, ModoPorOmision(), nombreDestino));
    ::close(ReemplazaArchivo(destino, tabla, ModoPorOmision(), nombreDestino));
  }
};

}  // namespace

namespace {

// A companion's folder and its name with the extension in the case of the
// table's own (as the layer makes it, so a look under it usually finds it).
std::pair<QString, QString> NombreCompanero(const QString& rutaTabla, const QString& extension) {
  const qsizetype barra = rutaTabla.lastIndexOf(u'/');
  const QStringView archivo = QStringView(rutaTabla).mid(barra + 1);
  const qsizetype punto = archivo.lastIndexOf(u'.');
  const QStringView ext = punto < 0 ? QStringView() : archivo.mid(punto + 1);
  bool mayusculas = !ext.isEmpty();
  for (const QChar c : ext) mayusculas = mayusculas && !c.isLower();
  QString nombre;
  nombre.reserve(archivo.size() + extension.size() + 1);
  nombre.append(punto < 0 ? archivo : archivo.left(punto)).append(u'.');
  nombre.append(mayusculas ? extension.toUpper() : extension.toLower());
  return {barra < 0 ? QStringLiteral(".") : rutaTabla.left(std::max<qsizetype>(barra, 1)), nombre};
}

}  // namespace

std::optional<QString> HallaCompanero(const QString& rutaTabla, const QString& extension, HallaEn halla) {
  const auto [carpeta, nombre] = NombreCompanero(rutaTabla, extension);
  return halla(carpeta, nombre);
}

QString RutaCompanero(const QString& rutaTabla, const QString& extension, bool alDia) {
  if (const std::optional<QString> hallado =
          HallaCompanero(rutaTabla, extension, alDia ? fs::HallaEntradaAlDia : fs::HallaEntrada))
    return *hallado;
  const auto [carpeta, nombre] = NombreCompanero(rutaTabla, extension);
  return carpeta == u'/' ? carpeta + nombre : carpeta + u'/' + nombre;
}

FabricaAlmacen& FabricaDbf() {
  static FabricaDeDbf fabrica;
  return fabrica;
}

}  // namespace db
