#include "platform/db/RecorridoParalelo.h"

#include "platform/Error.h"
#include "platform/db/Bloqueo.h"
#include "platform/db/Descriptor.h"
#include "platform/db/Tabla.h"
#include "platform/db/dbf_format.h"
#include "platform/fs/Red.h"
#include "platform/fs/Sistema.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace db {
namespace {

constexpr qint64 kBytesPorLectura = 512 * 1024;  // each part reads this much per system call
constexpr qint64 kRegistrosPorParte = 64 * 1024;   // fewer records per part are not worth a thread
// More threads than this gain nothing: the walk is bound by the memory the
// file's pages are copied from.
constexpr qint64 kPartesMaximas = 3;

quint16 Lee16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<quint16>(u[0] | (u[1] << 8));
}

plat::Error Falta(const QString& tabla, qint64 n) {
  return plat::Error(plat::Clase::Corrupto, QStringLiteral("La tabla %1 está dañada o no es una tabla dBASE (%2)")
                                                .arg(tabla, QStringLiteral("el registro %1 falta en el archivo").arg(n)));
}

}  // namespace

int PartesDeRecorrido(qint64 registros) {
  const qint64 hilos = std::clamp<qint64>(fs::NucleosDisponibles(), 1, kPartesMaximas);
  return static_cast<int>(std::clamp<qint64>(registros / kRegistrosPorParte, 1, hilos));
}

bool RecorreRegistrosEnParalelo(Tabla& t, int partes,
                                const std::function<void(int parte, qint64 n, const char* registro)>& visita,
                                const QVector<int>& campos) {
  if (t.State() != Dataset::Estado::Navegando) return false;
  // Where the table reads its file in place, the table's own walk: split
  // into parts once the process has mapped in the whole file (what the walk
  // costs is then `visita`'s), else in one part on the calling thread,
  // which reads in place what is mapped in and copies the rest; so is a
  // walk of one part.
  const auto enUna = [&] {
    return t.RecorreRegistros([&](qint64 n, const char* registro) { visita(0, n, registro); }, {true, campos});
  };
  if (partes <= 1) return enUna();
  if (t.LeeEnSitio()) return t.RecorreEnSitioEnPartes(partes, visita, campos) || enUna();
  const QString ruta = t.Ruta();
  if (QFileInfo(ruta).suffix().compare(QStringLiteral("dbf"), Qt::CaseInsensitive) != 0) return false;
  // The walk's own read-only handle on the file, closed when it ends (its
  // lock with it: the locks belong to the open file).
  const Descriptor archivo(fs::AbrePorNombre(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC));
  if (archivo.fd() < 0) throw plat::ErrorDeSistema(QStringLiteral("No se pudo abrir la tabla ") + ruta, errno);
  char cabecera[dbf::kLongCabecera];
  if (LeeEn(archivo, cabecera, dbf::kLongCabecera, 0, ruta) != dbf::kLongCabecera) return false;
  const qint64 longCabecera = Lee16(cabecera + dbf::kPosLongCabecera);
  const qint64 longRegistro = Lee16(cabecera + dbf::kPosLongRegistro);
  if (longRegistro < 1 || longCabecera < dbf::kLongCabecera) return false;
  // The table must read its fields where this walk reads them.
  {
    const std::vector<char> prueba(static_cast<size_t>(longRegistro));
    for (int i = 0; i < t.FieldCount(); ++i) {
      QByteArrayView bytes;
      char letra = 0;
      if (!t.BytesCampo(prueba.data(), i, bytes, letra)) return false;
      if (bytes.data() < prueba.data() + 1 || bytes.data() + bytes.size() > prueba.data() + longRegistro) return false;
    }
  }
  const qint64 cuenta = t.CuentaEstimada();
  const QString nombre = t.NombreTabla();
  EsperaEscritura(archivo.fd(), TipoBloqueo::Compartido, nombre);
  struct Suelta {
    int fd;
    ~Suelta() { QuitaBloqueo(fd, kBloqueoEscritura); }
  } suelta{archivo.fd()};

  const qint64 porLectura = std::max<qint64>(1, kBytesPorLectura / longRegistro);
  partes = static_cast<int>(std::clamp<qint64>(partes, 1, std::max<qint64>(1, cuenta)));
  RecorreEnTajadas(cuenta, partes, [&](int parte, qint64 desde, qint64 hasta) {
    const auto bloque = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(porLectura * longRegistro));
    for (qint64 ini = desde; ini <= hasta; ini += porLectura) {
      const qint64 num = std::min(porLectura, hasta - ini + 1);
      const qint64 leidos = LeeEn(archivo, bloque.get(), num * longRegistro, longCabecera + (ini - 1) * longRegistro, ruta);
      if (leidos < num * longRegistro) throw Falta(nombre, ini + leidos / longRegistro);
      for (qint64 i = 0; i < num; ++i) {
        const char* registro = bloque.get() + i * longRegistro;
        if (registro[0] != dbf::kBorrado) visita(parte, ini + i, registro);
      }
    }
  });
  return true;
}

void RecorreEnTajadas(qint64 cuenta, int partes, const std::function<void(int parte, qint64 desde, qint64 hasta)>& recorre) {
  std::vector<std::exception_ptr> errores(static_cast<size_t>(partes));
  const auto tajada = [&](int parte) {
    try {
      recorre(parte, 1 + cuenta * parte / partes, cuenta * (parte + 1) / partes);
    } catch (...) {
      errores[static_cast<size_t>(parte)] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> hilos;
    for (int parte = 1; parte < partes; ++parte) hilos.emplace_back(tajada, parte);
    tajada(0);
  }
  for (const std::exception_ptr& e : errores)
    if (e) std::rethrow_exception(e);
}

}  // namespace db
