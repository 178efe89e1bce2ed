// A station that fills the disk while it writes an indexed table: every
// write that finds no room fails with a message that says so, the station
// goes on (no signal ends it), and once room comes back the table and its
// tags agree again and hold exactly what the station was told was written:
// a write whose error it was told is undone, never finished later. The
// disk is a small memory filesystem mounted where the company's data
// folder is, in a child (DiscoPequeno.h).

#include "db_comun.h"
#include "support/DiscoPequeno.h"
#include "support/Proceso.h"

#include <QDir>

#include <map>

using db::Tabla;
using prueba::AvisaPadre;
using prueba::MontaDiscoPequeno;
using prueba::ProcesoHijo;
using prueba::Rellena;

namespace {

const QString kLlena = QStringLiteral("LLENA.DBF");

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
  if (!Rellena(relleno, 320 * 1024)) return 2;
  AvisaPadre("MONTADO");

  // Each row's key as its station was last told it saved it.
  std::map<qint64, QString> claves;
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
  // The append undone gave its room back: the disk is filled again, then
  // the keys change round after round (each to another range) until the
  // tags need room there is not.
  const QString otroRelleno = QDir(carpeta).filePath(QStringLiteral("relleno2"));
  if (!Rellena(otroRelleno, 0)) return 4;
  std::pair<qint64, QString> fallida;
  for (int ronda = 0; ronda < 26 && falla.isEmpty(); ++ronda) {
    for (auto it = claves.begin(); it != claves.end() && falla.isEmpty(); ++it) {
      const QString nueva = QStringLiteral("%1%2").arg(QChar(u'Z' - ronda)).arg(it->first, 6, 10, QChar(u'0'));
      try {
        if (!t->VeARegistro(it->first)) return 3;
        t->Edit();
        PonFila(*t, nueva, static_cast<int>(it->first) + 500 + ronda);
        t->Post();
        it->second = nueva;
      } catch (const plat::Error& e) {
        falla = e.mensaje();
        fallida = {it->first, nueva};
        t->Cancel();
      }
    }
  }
  AvisaPadre(QStringLiteral("CAMBIOS ") + falla);

  // Room comes back; another station opens the table.
  t->Close();
  QFile::remove(relleno);
  QFile::remove(otroRelleno);
  auto otra = AbreLlena();
  QStringList problemas = otra->TagsDiscrepantes();
  otra->SetIndexName("ICLAVE");
  for (const auto& [registro, clave] : claves) {
    if (!otra->FindKey({clave}) || otra->RecNo() != registro)
      problemas << QStringLiteral("registro %1 sin su clave %2").arg(registro).arg(clave);
  }
  if (fallida.first != 0 && otra->FindKey({fallida.second}))
    problemas << QStringLiteral("registro %1 con el cambio que falló").arg(fallida.first);
  if (otra->RecordCount() != static_cast<qint64>(claves.size()))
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
