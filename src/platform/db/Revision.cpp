/*
 * Checks and repairs dBASE tables while this process holds them exclusively. ArchivoExclusivo
 * opens the file read-write and takes the open lock exclusively, so QuitaIndiceProduccion and
 * ApartaEscrituraCortadaSinSuma change nothing while any other handle has the table open.
 * QuitaIndiceProduccion deletes the .mdx, then patches the header's flag bytes in place, writing
 * only the bytes that changed. TagsDelIndice reads tag definitions straight from the index file
 * through the factories. RevisaTabla opens through Tabla: it repairs the file's end and deletes a
 * completed trailing record, then rebuilds the tags that disagree.
 */
#include "platform/db/Revision.h"

#include "platform/Error.h"
#include "platform/db/Bloqueo.h"
#include "platform/db/Dbf.h"
#include "platform/db/Orden.h"
#include "platform/db/Tabla.h"
#include "platform/db/dbf_format.h"
#include "platform/fs/Red.h"
#include "platform/fs/Rutas.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace db {
namespace {

using plat::Clase;
using plat::Error;

// The level-7 layout of a table header (told by the version byte's low
// three bits).
constexpr int kNivel7 = 4;
constexpr int kCabeceraNivel7 = 68;
constexpr int kDescriptorNivel7 = 48;
constexpr int kTagNivel7 = 37;

}  // namespace

ArchivoExclusivo::ArchivoExclusivo(const QString& ruta, const QString& nombre) : nombre_(nombre) {
  fd_ = fs::AbrePorNombre(QFile::encodeName(ruta).constData(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) throw plat::ErrorDeSistema(QStringLiteral("No se pudo abrir la tabla ") + nombre, errno);
  // A constructor that throws runs no destructor, so the descriptor is closed here before the
  // error goes on.
  try {
    if (!IntentaBloqueo(fd_, kBloqueoApertura, TipoBloqueo::Exclusivo))
      throw Error(Clase::EnUso,
                  QStringLiteral("La tabla %1 está abierta por otro usuario; no se puede usar en exclusiva").arg(nombre));
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

ArchivoExclusivo::~ArchivoExclusivo() { ::close(fd_); }

qint64 ArchivoExclusivo::Tamano() const {
  // Moves the file offset, which Lee and Escribe never use: they pass their position to pread and
  // pwrite.
  const off_t fin = ::lseek(fd_, 0, SEEK_END);
  if (fin < 0) throw plat::ErrorDeSistema(QStringLiteral("No se pudo leer la tabla ") + nombre_, errno);
  return fin;
}

QByteArray ArchivoExclusivo::Lee(qint64 pos, qint64 n) const {
  QByteArray b(std::max<qint64>(0, n), Qt::Uninitialized);
  qint64 hecho = 0;
  // Short reads loop on, and a zero read (end of file) stops; asking 100 bytes at 90 of a 150-byte
  // file returns 60 after the resize.
  while (hecho < b.size()) {
    const ssize_t r = ::pread(fd_, b.data() + hecho, static_cast<size_t>(b.size() - hecho), static_cast<off_t>(pos + hecho));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) throw plat::ErrorDeSistema(QStringLiteral("No se pudo leer la tabla ") + nombre_, errno);
    if (r == 0) break;
    hecho += r;
  }
  b.resize(hecho);
  return b;
}

void ArchivoExclusivo::Escribe(qint64 pos, const QByteArray& bytes) {
  qint64 hecho = 0;
  while (hecho < bytes.size()) {
    const ssize_t r =
        ::pwrite(fd_, bytes.constData() + hecho, static_cast<size_t>(bytes.size() - hecho), static_cast<off_t>(pos + hecho));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) throw plat::ErrorDeSistema(QStringLiteral("No se pudo escribir la tabla ") + nombre_, errno);
    hecho += r;
  }
}

bool QuitaIndiceProduccion(const QString& carpeta, const QString& archivo) {
  const QString ruta = fs::Local(fs::Une(carpeta, archivo));
  if (!QFileInfo(ruta).isFile()) return false;
  // The hold is taken before the .mdx goes, so an EnUso refusal leaves the index file in place.
  ArchivoExclusivo f(ruta, archivo);
  QFile::remove(RutaCompanero(ruta, QStringLiteral("mdx")));

  QByteArray cab = f.Lee(0, dbf::kLongCabecera);
  // A file shorter than a header still counts as done: its index file is already gone.
  if (cab.size() < dbf::kLongCabecera) return true;
  const auto* u = reinterpret_cast<const unsigned char*>(cab.constData());
  // Clamped to the file's size, so a header claiming 1000 bytes in a 600-byte file reads 600.
  const qint64 longCabecera = std::min<qint64>(u[dbf::kPosLongCabecera] | (u[dbf::kPosLongCabecera + 1] << 8), f.Tamano());
  const bool nivel7 = (u[dbf::kPosVersion] & 0x07) == kNivel7;
  cab = f.Lee(0, longCabecera);
  const QByteArray antes = cab;
  const int inicio = nivel7 ? kCabeceraNivel7 : dbf::kLongCabecera;
  const int bloque = nivel7 ? kDescriptorNivel7 : dbf::kLongDescriptor;
  const int bandera = nivel7 ? kTagNivel7 : dbf::kDescTag;
  auto limpia = [&cab](qint64 pos) {
    // Bounds-checked against the bytes read, so no flag past the header length is touched; only
    // the value 1 is cleared.
    if (pos < cab.size() && cab[pos] == 1) cab[pos] = 0;
  };
  limpia(dbf::kPosIndiceProduccion);
  // Classic layout: descriptors at 32, 64, …, each flag at offset 31 (63, 95, …) until the
  // terminator or the header's end.
  for (qint64 pos = inicio; pos < cab.size() && cab[pos] != dbf::kFinDescriptores; pos += bloque) limpia(pos + bandera);
  // Each changed byte is written alone; an unchanged header writes nothing.
  for (qint64 pos = 0; pos < cab.size(); ++pos)
    if (cab[pos] != antes[pos]) f.Escribe(pos, cab.mid(pos, 1));
  return true;
}

QVector<DefTag> TagsDelIndice(const QString& carpeta, const QString& archivo) {
  const QString ruta = fs::Local(fs::Une(carpeta, archivo));
  const std::optional<QString> mdx = HallaCompanero(ruta, QStringLiteral("mdx"), fs::HallaEntradaAlDia);
  if (!mdx) return {};
  // Opened shared and read-only through the factory, not Tabla, so the header's index flag is
  // never consulted.
  const std::unique_ptr<Almacen> tabla = FabricaDbf().Abre(ruta, archivo, {false, true});
  FabricaIndices* indices = FabricaDeIndices();
  if (!indices) return {};
  return indices->Abre(*mdx, *tabla, false)->Tags();
}

std::optional<QList<qint64>> ApartaEscrituraCortadaSinSuma(const QString& carpeta, const QString& archivo) {
  const QString ruta = fs::Local(fs::Une(carpeta, archivo));
  if (!QFileInfo(ruta).isFile()) return std::nullopt;
  // The hold lives until the return value is built, so it spans the whole of
  // ApartaEscrituraSinSuma.
  const ArchivoExclusivo tabla(ruta, archivo);
  return ApartaEscrituraSinSuma(RutaCompanero(ruta, QStringLiteral("mdx")));
}

RevisionTabla RevisaTabla(const QString& carpeta, const QString& archivo,
                          const std::function<void(Tabla&)>& antesDeBorrar) {
  Tabla t;
  t.SetCarpeta(carpeta);
  t.SetNombreTabla(archivo);
  t.SetExclusive(true);
  t.Open();
  RevisionTabla r;
  r.fin = t.ReparaFin();
  // When VeARegistro cannot reach the completed record, it is left undeleted.
  if (r.fin.completado && t.VeARegistro(r.fin.completado)) {
    if (antesDeBorrar) antesDeBorrar(t);
    t.Delete();
  }
  try {
    // Only conversion and general errors are kept as a message; others (EnUso, Io) reach the
    // caller after the end repair already stands.
    r.tagsRegenerados = t.TagsDiscrepantes();
    if (!r.tagsRegenerados.isEmpty()) t.RegeneraIndices();
  } catch (const Error& e) {
    if (e.clase() != Clase::Conversion && e.clase() != Clase::General) throw;
    r.errorTags = e.mensaje();
  }
  return r;
}

}  // namespace db
