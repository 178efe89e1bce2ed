#include "foundation/RestosMuertos.h"

#include "foundation/TrabajosPendientes.h"
#include "platform/db/Temporales.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"

#include <QDir>

namespace {

// The folder and its subfolders this many levels down.
constexpr int kNiveles = 2;

int QuitaEn(const QString& local, int nivel) {
  // The program's folders hold no hidden files of others: a temporary whose
  // file was never put in place (another station finished that work) goes
  // too.
  int quitados = db::QuitaTemporalesHuerfanos(local) + fs::QuitaTemporalesMuertos(local, true);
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
