// The files a backup reads and the zip archive of the compressed backup.

#include "maintenance/respaldo.h"

#include "foundation/rutinas.h"
#include "platform/Error.h"
#include "platform/fs/Rutas.h"
#include "shell/LugarTablas.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <zip.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct CierraZip {
  void operator()(zip_t* zip) const { zip_discard(zip); }
};
using Zip = std::unique_ptr<zip_t, CierraZip>;

plat::Error ErrorZip(const QString& archivo, const char* detalle) {
  return plat::Error(plat::Clase::Io,
                     QStringLiteral("No se pudo escribir %1: %2").arg(archivo, QString::fromLocal8Bit(detalle)));
}

void AvisaAvance(zip_t*, double hecho, void* avance) {
  (*static_cast<const std::function<void(double)>*>(avance))(hecho);
}

// The sources of an archive, let go of together.
struct Fuentes {
  std::vector<zip_source_t*> lista;
  ~Fuentes() {
    for (zip_source_t* f : lista) zip_source_free(f);
  }
};

// Whether a file opens and its first bytes read (a name that leads to
// nothing, or to something that cannot be read, does not).
bool Legible(const QString& ruta) {
  QFile f(fs::Local(ruta));
  if (!f.open(QIODevice::ReadOnly)) return false;
  char bytes[4096];
  return f.read(bytes, sizeof bytes) >= 0;
}

// Whether a file should be listed: a regular file, or a name that leads to
// nothing (a broken link), so that a file that cannot be read is reported
// rather than passed over. FIFOs, sockets and devices are left out: reading
// them could wait forever.
bool Respaldable(const QFileInfo& archivo) {
  return archivo.isFile() || (archivo.isSymLink() && !archivo.exists());
}

}  // namespace

QStringList ArchivosDeCarpeta(const QString& carpeta, const QString& patron) {
  QDir dir(fs::Local(carpeta));
  dir.setNameFilters({patron});
  // System brings in broken links (and FIFOs, sockets and devices, left out
  // below: reading them could wait forever).
  dir.setFilter(QDir::Files | QDir::System);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  QStringList nombres;
  for (const QFileInfo& archivo : dir.entryInfoList())
    if (Respaldable(archivo)) nombres << archivo.fileName();
  return nombres;
}

namespace {

// The absolute local path of a folder (Windows form), for comparing folders.
QString Absoluta(const QString& carpeta) { return QDir(fs::Local(carpeta)).absolutePath(); }

bool Dentro(const QString& ruta, const QString& carpeta) {
  return !carpeta.isEmpty() && (ruta == carpeta || ruta.startsWith(carpeta + u'/'));
}

// The files of `carpeta` and its subfolders (links to folders not followed,
// so a loop of links cannot trap the walk), relative to it with "\" between
// folders, those inside `fuera` (absolute) left out; unsorted.
QStringList ArchivosBajo(const QString& carpeta, const QString& fuera) {
  const QString raiz = Absoluta(carpeta);
  QStringList nombres;
  QDirIterator it(raiz, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    const QFileInfo archivo = it.fileInfo();
    if (!Respaldable(archivo) || Dentro(archivo.absoluteFilePath(), fuera)) continue;
    nombres << QDir(raiz).relativeFilePath(archivo.absoluteFilePath()).replace(u'/', u'\\');
  }
  return nombres;
}

// A folder's own files first, then each subfolder's, without regard to case.
void OrdenaPorCarpetas(QStringList& nombres) {
  std::sort(nombres.begin(), nombres.end(), [](const QString& a, const QString& b) {
    const bool suyoA = !a.contains(u'\\'), suyoB = !b.contains(u'\\');
    if (suyoA != suyoB) return suyoA;
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
}

// The tables and indexes of `carpeta` (not its subfolders) that `suyo`
// takes, each table followed by its memo.
void TablasDeCarpeta(const QString& carpeta, const QString& subcarpeta, const std::function<bool(const QString&)>& suyo,
                     ArchivosRespaldo& r) {
  const auto agrega = [&](QVector<ArchivoRespaldo>& lista, const QString& nombre) {
    lista.append({fs::Une(carpeta, nombre), subcarpeta.isEmpty() ? nombre : subcarpeta + u'\\' + nombre});
  };
  const QStringList memos = ArchivosDeCarpeta(carpeta, QStringLiteral("*.dbt"));
  for (const QString& tabla : ArchivosDeCarpeta(carpeta, QStringLiteral("*.dbf"))) {
    if (!suyo(tabla)) continue;
    agrega(r.tablas, tabla);
    const QString base = tabla.left(tabla.size() - 4);
    for (const QString& memo : memos)
      if (memo.left(memo.size() - 4).compare(base, Qt::CaseInsensitive) == 0) agrega(r.tablas, memo);
  }
  for (const QString& indice : ArchivosDeCarpeta(carpeta, QStringLiteral("*.mdx")))
    if (suyo(indice)) agrega(r.indices, indice);
}

// `nombre`, or `nombre` and a number when the data folder has a subfolder
// of that name or another subfolder of the backup took it.
QString SubcarpetaLibre(const QString& datos, const QString& nombre, const ArchivosRespaldo& r) {
  const auto tomada = [&](const QString& candidato) {
    if (QFileInfo::exists(fs::Local(fs::Une(datos, candidato)))) return true;
    for (const auto& [sub, origen] : r.carpetas)
      if (sub.compare(candidato, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  QString candidato = nombre;
  for (int n = 2; tomada(candidato); ++n) candidato = nombre + QString::number(n);
  return candidato;
}

// What the company keeps outside its data folder: the tables of the folders
// of lines 59 and 63 and its files of the program folder.
void FueraDeLosDatos(const QString& datos, const QString& fuera, ArchivosRespaldo& r) {
  db::Carpetas carpetas;
  try {
    carpetas = CarpetasEmpresa();
  } catch (const plat::Error&) {
    return;
  }
  const QString raiz = Absoluta(datos);
  if (carpetas.datos.trimmed().isEmpty() || Absoluta(carpetas.datos) != raiz) return;
  const QString excluida = fuera.isEmpty() ? QString() : Absoluta(fuera);
  const std::pair<QString, const char*> propias[] = {{carpetas.inventario, "Inventario"},
                                                     {carpetas.remisiones, "Remisiones"}};
  QStringList hechas;
  for (const auto& [carpeta, nombre] : propias) {
    if (carpeta.trimmed().isEmpty() || !fs::ExisteCarpeta(carpeta)) continue;
    const QString absoluta = Absoluta(carpeta);
    // Inside the data folder it is in the backup already.
    if (Dentro(absoluta, raiz) || hechas.contains(absoluta)) continue;
    hechas << absoluta;
    const QString sub = SubcarpetaLibre(datos, QString::fromLatin1(nombre), r);
    const auto suyo = [&](const QString& archivo) {
      try {
        return Absoluta(CarpetaDeTabla(archivo, carpetas)) == absoluta;
      } catch (const plat::Error&) {
        return false;
      }
    };
    const qsizetype antes = r.tablas.size() + r.indices.size();
    TablasDeCarpeta(carpeta, sub, suyo, r);
    if (r.tablas.size() + r.indices.size() > antes) r.carpetas.append({sub, carpeta});
  }
  // The configuration file and the print formats, as the program folder
  // holds them.
  const QString programa = SubcarpetaLibre(datos, QStringLiteral("Programa"), r);
  QVector<ArchivoRespaldo> delPrograma;
  QString configuracion;
  ArchivoConfiguracion(configuracion);
  if (!configuracion.isEmpty() && fs::ExisteArchivo(configuracion))
    delPrograma.append({configuracion, programa + u'\\' + fs::NombreArchivo(configuracion)});
  const QString formatos = CarpetaPrograma(QStringLiteral("\\consulta"));
  if (fs::ExisteCarpeta(formatos)) {
    QStringList nombres = ArchivosBajo(formatos, excluida);
    OrdenaPorCarpetas(nombres);
    for (const QString& nombre : nombres)
      delPrograma.append({fs::Une(formatos, nombre), programa + QStringLiteral("\\consulta\\") + nombre});
  }
  if (delPrograma.isEmpty()) return;
  r.otros += delPrograma;
  r.carpetas.append({programa, CarpetaPrograma(QString())});
}

}  // namespace

ArchivosRespaldo ArchivosDelRespaldo(const QString& carpeta, const QString& fuera) {
  const QString excluida = fuera.isEmpty() ? QString() : Absoluta(fuera);
  ArchivosRespaldo r;
  // The folder's own tables and indexes first.
  TablasDeCarpeta(carpeta, QString(), [](const QString&) { return true; }, r);
  QSet<QString> tomados;
  for (const ArchivoRespaldo& a : r.tablas + r.indices) tomados.insert(a.nombre);
  // Everything else, in this folder and below.
  QStringList otros;
  for (const QString& nombre : ArchivosBajo(carpeta, excluida))
    if (!tomados.contains(nombre)) otros << nombre;
  OrdenaPorCarpetas(otros);
  for (const QString& nombre : otros) r.otros.append({fs::Une(carpeta, nombre), nombre});
  FueraDeLosDatos(carpeta, fuera, r);
  return r;
}

QStringList EscribeZip(const QString& archivo, const QVector<ArchivoRespaldo>& archivos,
                       const std::function<void(double)>& avance) {
  const QByteArray local = QFile::encodeName(fs::Local(archivo));
  QStringList fuera;
  // A file that cannot be read at all is left out before the archive is
  // made; one that fails later fails the archive's writing, is found by its
  // source's error and left out of the next try.
  QVector<ArchivoRespaldo> pendientes;
  for (const ArchivoRespaldo& a : archivos) {
    if (Legible(a.origen)) pendientes.append(a);
    else fuera << a.nombre;
  }
  for (;;) {
    // An archive of nothing is no backup (libzip would not even write it).
    if (pendientes.isEmpty()) throw ErrorZip(archivo, "no hay archivos que respaldar");
    int codigo = 0;
    // libzip writes the whole archive at zip_close under a temporary name in
    // the archive's folder and renames it over the old file only when whole;
    // zip_discard (and a failed close) leave the old file as it was.
    Zip zip(zip_open(local.constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo));
    if (!zip) {
      zip_error_t error;
      zip_error_init_with_code(&error, codigo);
      const plat::Error e = ErrorZip(archivo, zip_error_strerror(&error));
      zip_error_fini(&error);
      throw e;
    }
    // The sources are kept past the archive's close, to ask each one
    // whether it failed.
    Fuentes fuentes;
    for (const ArchivoRespaldo& a : pendientes) {
      zip_source_t* fuente = zip_source_file(zip.get(), QFile::encodeName(fs::Local(a.origen)).constData(), 0, 0);
      if (!fuente) throw ErrorZip(archivo, zip_strerror(zip.get()));
      const QByteArray nombre = QString(a.nombre).replace(u'\\', u'/').toUtf8();
      if (zip_file_add(zip.get(), nombre.constData(), fuente, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(fuente);
        throw ErrorZip(archivo, zip_strerror(zip.get()));
      }
      zip_source_keep(fuente);
      fuentes.lista.push_back(fuente);
    }
    if (avance) zip_register_progress_callback_with_state(zip.get(), 0.01, AvisaAvance, nullptr,
                                                          const_cast<std::function<void(double)>*>(&avance));
    if (zip_close(zip.get()) == 0) {
      zip.release();  // closed: nothing left to discard
      return fuera;
    }
    QVector<ArchivoRespaldo> legibles;
    for (qsizetype i = 0; i < pendientes.size(); ++i) {
      if (zip_error_code_zip(zip_source_error(fuentes.lista[static_cast<size_t>(i)])) == ZIP_ER_OK)
        legibles.append(pendientes[i]);
      else
        fuera << pendientes[i].nombre;
    }
    // Not a file's fault: the archive itself cannot be written.
    if (legibles.size() == pendientes.size()) throw ErrorZip(archivo, zip_strerror(zip.get()));
    pendientes = legibles;
  }
}
