#include "foundation/RestosMuertos.h"

#include "foundation/TrabajosPendientes.h"
#include "platform/db/Bloqueo.h"
#include "platform/db/Tabla.h"
#include "platform/db/Temporales.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The folder and its subfolders this many levels down.
constexpr int kNiveles = 2;

// An earlier version changed a table's layout by SQL (ALTER TABLE) in a
// copy filled beside it as "_alt<pid>_<table>", held open for its exclusive
// use while filled, then deleted the table and renamed the copy over it.
// A copy is looked at only while it is held here (its open lock): one whose
// table stands and can be had whole is one a killed change left, and goes;
// one whose table is gone was whole when its writer died between the
// delete and the rename, and takes the table's place (the tags then wait
// for "Reindexar"). Only the copy's table files are touched. Returns the
// files removed or put in place.
int QuitaAlteracionesMuertas(const QString& local) {
  static const QRegularExpression copia(QStringLiteral("^_alt\\d+_(.+)\\.(dbf|db)$"),
                                        QRegularExpression::CaseInsensitiveOption);
  static const QStringList kCompaneros = {QStringLiteral("mdx"), QStringLiteral("dbt"), QStringLiteral("px")};
  const QDir dir(local);
  int quitados = 0;
  for (const QString& archivo : dir.entryList({QStringLiteral("_alt*")}, QDir::Files)) {
    const QRegularExpressionMatch m = copia.match(archivo);
    if (!m.hasMatch()) continue;
    const QString tabla = archivo.mid(m.capturedStart(1));
    const qsizetype prefijo = m.capturedStart(1);
    const QString base = archivo.left(archivo.lastIndexOf(u'.'));
    QStringList suyos;
    for (const QString& f : dir.entryList({base + QStringLiteral(".*")}, QDir::Files)) {
      const QString ext = QFileInfo(f).suffix();
      if (f == archivo || kCompaneros.contains(ext, Qt::CaseInsensitive)) suyos << f;
    }
    const QByteArray ruta = QFile::encodeName(dir.filePath(archivo));
    const int fd = ::open(ruta.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct Cierra {
      int fd;
      ~Cierra() { ::close(fd); }
    } cierra{fd};
    try {
      if (!db::IntentaBloqueo(fd, db::kBloqueoApertura, db::TipoBloqueo::Exclusivo)) continue;
    } catch (const std::exception&) {
      continue;
    }
    if (!QFileInfo::exists(dir.filePath(tabla))) {
      // The copy's own file last: until then it is still found as a copy.
      suyos.removeOne(archivo);
      suyos << archivo;
      for (const QString& f : suyos)
        if (QFile::rename(dir.filePath(f), dir.filePath(f.mid(prefijo)))) ++quitados;
      continue;
    }
    // Held whole here, no change of its layout is under way.
    db::Tabla t;
    t.SetCarpeta(local);
    t.SetNombreTabla(tabla);
    t.SetReadOnly(true);
    t.SetExclusive(true);
    try {
      t.Open();
    } catch (const std::exception&) {
      continue;
    }
    for (const QString& f : suyos)
      if (QFile::remove(dir.filePath(f))) ++quitados;
  }
  return quitados;
}

int QuitaEn(const QString& local, int nivel) {
  // The program's folders hold no hidden files of others: a temporary whose
  // file was never put in place (another station finished that work) goes
  // too.
  int quitados = db::QuitaTemporalesHuerfanos(local) + fs::QuitaTemporalesMuertos(local, true) +
                 QuitaAlteracionesMuertas(local);
  if (trabajos::EsCarpetaDeTrabajos(local)) quitados += trabajos::QuitaSobrantes(local);
  if (nivel == kNiveles) return quitados;
  const QDir dir(local);
  for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
    quitados += QuitaEn(dir.filePath(sub), nivel + 1);
  return quitados;
}

}  // namespace

int QuitaRestosMuertos(const QString& carpeta) {
  if (carpeta.trimmed().isEmpty()) return 0;
  const QString local = fs::Local(carpeta);
  return QDir(local).exists() ? QuitaEn(local, 0) : 0;
}
