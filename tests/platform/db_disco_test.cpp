// A station that fills the disk while it writes an indexed table: every
// write that finds no room fails with a message that says so, the station
// goes on (no signal ends it), and once room comes back the table and its
// tags agree again. The disk is a small memory filesystem mounted where
// the company's data folder is, in a child that has a mount namespace of
// its own (and a user namespace when the tests do not run as root).

#include "db_comun.h"
#include "support/Proceso.h"

#include <QDir>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>

using db::Tabla;
using prueba::AvisaPadre;
using prueba::ProcesoHijo;

namespace {

const QString kLlena = QStringLiteral("LLENA.DBF");

// Writes `texto` to a file of /proc in one write.
bool EscribeProc(const char* ruta, const QByteArray& texto) {
  const int fd = ::open(ruta, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool hecho = ::write(fd, texto.constData(), static_cast<size_t>(texto.size())) == texto.size();
  ::close(fd);
  return hecho;
}

// Mounts a memory filesystem of `kb` kilobytes over `carpeta`, seen by
// this process alone. "" when done, else why it could not.
QString MontaDiscoPequeno(const QString& carpeta, int kb) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWNS | (uid != 0 ? CLONE_NEWUSER : 0)) != 0)
    return QStringLiteral("unshare: ") + QString::fromLocal8Bit(std::strerror(errno));
  if (uid != 0 && !(EscribeProc("/proc/self/setgroups", "deny") &&
                    EscribeProc("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") &&
                    EscribeProc("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1")))
    return QStringLiteral("no se pudo ser root en el espacio de usuarios propio");
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return QStringLiteral("mount /: ") + QString::fromLocal8Bit(std::strerror(errno));
  const QByteArray opciones = "size=" + QByteArray::number(kb) + "k";
  if (::mount("vorlan-prueba", QFile::encodeName(carpeta).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
              opciones.constData()) != 0)
    return QStringLiteral("mount tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
  return {};
}

// A file that takes the filesystem's room but `dejar` bytes.
bool Rellena(const QString& ruta, qint64 dejar) {
  struct statvfs s {};
  if (::statvfs(QFile::encodeName(QFileInfo(ruta).path()).constData(), &s) != 0) return false;
  const qint64 libres = static_cast<qint64>(s.f_bavail) * static_cast<qint64>(s.f_frsize);
  QFile f(ruta);
  if (!f.open(QIODevice::WriteOnly)) return false;
  const QByteArray bloque(4096, 'r');
  for (qint64 escrito = 0; escrito + bloque.size() <= libres - dejar; escrito += bloque.size())
    if (f.write(bloque) != bloque.size()) return false;
  return f.flush();
}

std::unique_ptr<Tabla> AbreLlena() {
  auto t = std::make_unique<Tabla>();
  t->SetCarpeta(kDatos);
  t->SetNombreTabla(kLlena);
  t->Open();
  return t;
}

void PonFila(Tabla& t, const QString& clave, int i) {
  t.FieldByName("CLAVE").SetAsString(clave);
  t.FieldByName("DESCR").SetAsString(QStringLiteral("descripción %1 de %2").arg((i * 7919) % 1000).arg(clave));
  t.FieldByName("PRECIO").SetAsFloat((i * 37) % 1000 + 0.25);
}

}  // namespace

// Appends rows until the disk is full, then changes keys (the tags grow
// while it stays full), reporting the first failure of each; then room
// comes back and another station checks the table. Reports "SIN MONTAJE
// <why>" when it cannot have a disk of its own.
RUTINA_HIJA(LlenaElDisco) {
  const QString carpeta = fs::Local(kDatos);
  if (const QString no = MontaDiscoPequeno(carpeta, 640); !no.isEmpty()) {
    AvisaPadre(QStringLiteral("SIN MONTAJE ") + no);
    return 0;
  }
  qputenv("VORLAN_MAPA", "ya");  // files mapped from the first write
  Tabla::Crea(kDatos, kLlena, {{"CLAVE", 'C', 12, 0}, {"DESCR", 'C', 60, 0}, {"PRECIO", 'N', 12, 2}},
              {{"ICLAVE", "CLAVE"}, {"IDESCR", "UPPER(DESCR)"}, {"IPRECIO", "PRECIO"}});
  const QString relleno = QDir(carpeta).filePath(QStringLiteral("relleno"));
  if (!Rellena(relleno, 48 * 1024)) return 2;
  AvisaPadre("MONTADO");

  // Each row's key as its station last saved it; rows whose save failed
  // may hold either key (the next station finishes or undoes that write).
  std::map<qint64, QString> claves;
  std::map<qint64, QString> dudosas;
  auto t = AbreLlena();
  QString falla;
  for (int i = 1; i <= 20000 && falla.isEmpty(); ++i) {
    try {
      t->Append();
      PonFila(*t, QStringLiteral("A%1").arg(i, 6, 10, QChar(u'0')), i);
      t->Post();
      claves[t->RecNo()] = t->FieldByName("CLAVE").AsString();
    } catch (const plat::Error& e) {
      falla = e.mensaje();
      t->Cancel();
    }
  }
  AvisaPadre(QStringLiteral("ALTAS ") + falla);
  falla.clear();
  for (auto it = claves.begin(); it != claves.end() && falla.isEmpty(); ++it) {
    const QString nueva = QStringLiteral("M%1").arg(it->first, 6, 10, QChar(u'0'));
    try {
      if (!t->VeARegistro(it->first)) return 3;
      t->Edit();
      PonFila(*t, nueva, static_cast<int>(it->first) + 500);
      t->Post();
      it->second = nueva;
    } catch (const plat::Error& e) {
      falla = e.mensaje();
      dudosas[it->first] = nueva;
      t->Cancel();
    }
  }
  AvisaPadre(QStringLiteral("CAMBIOS ") + falla);

  // Room comes back; another station opens the table.
  t->Close();
  QFile::remove(relleno);
  auto otra = AbreLlena();
  QStringList problemas = otra->TagsDiscrepantes();
  otra->SetIndexName("ICLAVE");
  for (const auto& [registro, clave] : claves) {
    const bool hallada = otra->FindKey({clave}) && otra->RecNo() == registro;
    const bool otraClave = dudosas.count(registro) && otra->FindKey({dudosas[registro]}) && otra->RecNo() == registro;
    if (!hallada && !otraClave) problemas << QStringLiteral("registro %1 sin su clave %2").arg(registro).arg(clave);
  }
  if (otra->RecordCount() < static_cast<qint64>(claves.size()) ||
      otra->RecordCount() > static_cast<qint64>(claves.size()) + 1)
    problemas << QStringLiteral("%1 filas de %2 guardadas").arg(otra->RecordCount()).arg(claves.size());
  AvisaPadre(QStringLiteral("REVISION ") + (problemas.isEmpty() ? QStringLiteral("bien") : problemas.join(QStringLiteral("; "))));
  return 0;
}

TEST_F(PruebaTabla, UnDiscoLlenoEsUnErrorDeLaGrabacionNuncaUnaSenalYLasEtiquetasQuedanEnteras) {
  ProcesoHijo hijo("LlenaElDisco");
  const QString montado = hijo.EsperaLinea();
  if (montado.startsWith(QStringLiteral("SIN MONTAJE"))) {
    hijo.Espera();
    GTEST_SKIP() << "esta máquina no deja montar un disco pequeño para la prueba: " << montado.toStdString();
  }
  ASSERT_EQ(montado, "MONTADO");
  const QString altas = hijo.EsperaLinea();
  const QString cambios = hijo.EsperaLinea();
  const QString revision = hijo.EsperaLinea();
  const auto fin = hijo.EsperaFin();
  ASSERT_TRUE(fin.has_value()) << "la estación murió por una señal tras \"" << altas.toStdString() << "\"";
  EXPECT_EQ(*fin, 0);
  for (const auto& [linea, prefijo] : {std::pair{altas, "ALTAS No se pudo escribir "}, {cambios, "CAMBIOS No se pudo escribir "}}) {
    EXPECT_TRUE(linea.startsWith(QLatin1String(prefijo))) << linea.toStdString();
    EXPECT_TRUE(linea.endsWith(QStringLiteral(": no queda espacio en el disco"))) << linea.toStdString();
  }
  EXPECT_EQ(revision, "REVISION bien");
}
