// The station's capture table: which table a sale screen claims while other
// screens (in other processes) hold theirs, and the routines that empty and
// compact it.

#include "platform/db/Bloqueo.h"
#include "platform/db/PuntosFalla.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Rutas.h"
#include "platform/ui/Componentes.h"
#include "pos/PartidasDocumento.h"
#include "pos/TablaCaptura.h"
#include "support/Maneja.h"
#include "support/Proceso.h"
#include "estacion_prueba.h"
#include "venta_prueba.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QThread>

#include <array>
#include <memory>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::unique_ptr<db::Tabla> Cursor(const QString& archivo) {
  auto t = std::make_unique<db::Tabla>();
  t->SetCarpeta(kPrograma);
  t->SetNombreTabla(archivo);
  t->Open();
  return t;
}

QStringList Claves(db::Tabla& t) {
  QStringList claves;
  const qint64 donde = t.RecNo();
  for (t.First(); !t.Eof(); t.Next()) claves << t.FieldByName("CLAVE").AsString();
  if (donde > 0) t.VeARegistro(donde);
  return claves;
}

void Agrega(db::Tabla& t, const QStringList& claves) {
  for (const QString& clave : claves) {
    t.Append();
    t.FieldByName("CLAVE").SetAsString(clave);
    t.FieldByName("CANTIDAD").SetAsFloat(1);
    t.Post();
  }
}

QStringList Campos(const QString& archivo) {
  db::Tabla t;
  t.SetCarpeta(kPrograma);
  t.SetNombreTabla(archivo);
  t.SetReadOnly(true);
  t.Open();
  return t.NombresCampos();
}

// A screen's claim as the window-less routines make it, with its two
// cursors; a whole claimed life per iteration, each starting from New's
// reset, until the file "fin.txt" appears. Every iteration writes lines
// marked with its own tag and checks that the table holds nothing else.
// Reports "CONFLICTOS <n> <iterations>".
RUTINA_HIJA(CiclaCapturas) {
  const QString marca = argumentos.value(0);
  int conflictos = 0, vueltas = 0;
  bool avisado = false;
  while (!fs::Existe(fs::Une(kPrograma, "fin.txt"))) {
    EstacionCaptura estacion;
    if (estacion.Reclama(kPrograma) == kSinEstacion) continue;
    auto deta = Cursor(estacion.NombreTabla());
    auto total = Cursor(estacion.NombreTabla());
    ReiniciaCaptura(estacion, *deta, *total);
    Agrega(*deta, {marca, marca, marca});
    if (Claves(*total) != QStringList{marca, marca, marca}) ++conflictos;
    ++vueltas;
    if (!avisado) {
      prueba::AvisaPadre("LISTO");
      avisado = true;
    }
  }
  prueba::AvisaPadre(QStringLiteral("CONFLICTOS %1 %2").arg(conflictos).arg(vueltas));
  return 0;
}

// Holds the first free station, with its table open, until told.
RUTINA_HIJA(OcupaEstacion) {
  EstacionCaptura estacion;
  prueba::AvisaPadre(QString::number(estacion.Reclama(kPrograma)));
  auto deta = Cursor(estacion.NombreTabla());
  prueba::EsperaPadre();
  return 0;
}

// The writes of a screen on its capture table, through either cursor:
// appends that fill more than one block, edits and deletes, then the
// emptying of a saved document.
struct Paso {
  enum { Agrega, Cambia, Borra, Vacia } tipo;
  int fila;  // from 1 (Cambia, Borra)
  const char* clave;
};
const Paso kPasos[] = {{Paso::Agrega, 0, "A"}, {Paso::Agrega, 0, "B"}, {Paso::Agrega, 0, "C"}, {Paso::Agrega, 0, "D"},
                       {Paso::Agrega, 0, "E"}, {Paso::Agrega, 0, "F"}, {Paso::Agrega, 0, "G"}, {Paso::Agrega, 0, "H"},
                       {Paso::Agrega, 0, "I"}, {Paso::Cambia, 2, "B2"}, {Paso::Borra, 1, ""},  {Paso::Agrega, 0, "J"},
                       {Paso::Cambia, 8, "I2"}, {Paso::Borra, 4, ""},  {Paso::Agrega, 0, "K"},
                       {Paso::Vacia, 0, ""}};

// The capture lines after the first `hechos` steps.
QStringList TrasPasos(int hechos) {
  QStringList lineas;
  for (int i = 0; i < hechos; ++i) {
    const Paso& p = kPasos[i];
    if (p.tipo == Paso::Agrega) lineas << p.clave;
    if (p.tipo == Paso::Cambia) lineas[p.fila - 1] = p.clave;
    if (p.tipo == Paso::Borra) lineas.removeAt(p.fila - 1);
    if (p.tipo == Paso::Vacia) lineas.clear();
  }
  return lineas;
}

// A screen that claims its station, opens its two cursors, then says its
// station and, once the parent answers, writes kPasos through them in turns; armed
// to die (as kill -9) before the capture table's write argumentos[0].
RUTINA_HIJA(CapturaYMuere) {
  EstacionCaptura estacion;
  const int numero = estacion.Reclama(kPrograma);
  auto deta = Cursor(estacion.NombreTabla());
  auto total = Cursor(estacion.NombreTabla());
  prueba::AvisaPadre(QString::number(numero));
  prueba::EsperaPadre();
  falla::Arma(QString(db::puntos::kAntesDeEscribir) + u':' + estacion.NombreTabla(), argumentos.value(0).toInt());
  int turno = 0;
  for (const Paso& p : kPasos) {
    db::Tabla& t = ++turno % 2 ? *deta : *total;
    if (p.tipo == Paso::Agrega) {
      Agrega(t, {p.clave});
      continue;
    }
    if (p.tipo == Paso::Vacia) {
      VaciaCaptura(*deta, *total);
      continue;
    }
    t.First();
    t.MoveBy(p.fila - 1);
    if (p.tipo == Paso::Borra) {
      t.Delete();
    } else {
      t.Edit();
      t.FieldByName("CLAVE").SetAsString(p.clave);
      t.Post();
    }
  }
  return 0;
}

// A screen that shows a saved document: claims its station, empties its
// capture (which held a line) and, once the parent answers, loads the
// lines of remission 7, control 3, into it; armed to die (as kill -9) at
// the fault point argumentos[0] the argumentos[1]-th time it passes it
// (nothing armed when empty). Then says how many lines it loaded.
RUTINA_HIJA(CargaYMuere) {
  EstacionCaptura estacion;
  const int numero = estacion.Reclama(kPrograma);
  auto deta = Cursor(estacion.NombreTabla());
  auto total = Cursor(estacion.NombreTabla());
  Agrega(*deta, {"PREVIA"});
  VaciaCaptura(*deta, *total);
  db::Tabla lineas;
  lineas.SetCarpeta(kDatos);
  lineas.SetNombreTabla("RemisioD.dbf");
  lineas.SetIndexName("CLDOC_FD");
  lineas.Open();
  prueba::AvisaPadre(QString::number(numero));
  prueba::EsperaPadre();
  if (!argumentos.value(0).isEmpty()) falla::Arma(argumentos.value(0), argumentos.value(1).toInt());
  prueba::AvisaPadre(QString::number(CargaPartidasDeControl(lineas, *deta, 7, 3)));
  return 0;
}

using Captura = VentaPrueba;

}  // namespace

TEST_F(Captura, LaPrimeraPantallaHaceDetaDeLaPlantillaYLaSegundaEsLaVentana2) {
  for (const char* t : {"deta.db", "deta2.db"})
    if (db::Tabla::Existe(kPrograma, t)) db::Tabla::Borra(kPrograma, t);
  Abre("1", [](TFormaCapturaRapida& p) {
    EXPECT_EQ(p.Estacion().Numero(), 1);
    EXPECT_EQ(p.TablaDeta->NombreTabla(), "deta.db");
    EXPECT_TRUE(p.TablaDeta->Active());
    EXPECT_TRUE(p.TablaTotal->Active());
    EXPECT_FALSE(p.windowTitle().contains("VENTANA"));
  });
  EXPECT_EQ(Campos("deta.db"), Campos(kPlantillaCaptura));

  prueba::ProcesoHijo otra("OcupaEstacion");
  ASSERT_EQ(otra.EsperaLinea(), "1");
  Abre("1", [](TFormaCapturaRapida& p) {
    EXPECT_EQ(p.Estacion().Numero(), 2);
    EXPECT_EQ(p.TablaDeta->NombreTabla(), "deta2.db");
    EXPECT_EQ(p.TablaTotal->NombreTabla(), "deta2.db");
    EXPECT_EQ(p.windowTitle(), kTituloCapturaRapida + "           VENTANA 2");
    EXPECT_EQ(p.Panel8->palette().color(QPalette::Window), QColor(Qt::cyan));
  });
  EXPECT_EQ(Campos("deta2.db"), Campos(kPlantillaCaptura));

  // A station whose process died is free again.
  otra.Mata();
  Abre("1", [](TFormaCapturaRapida& p) {
    EXPECT_EQ(p.Estacion().Numero(), 1);
    EXPECT_FALSE(p.windowTitle().contains("VENTANA"));
  });
  EXPECT_EQ(Mensajes(), QStringList());
}

TEST_F(Captura, ConDiezPantallasAbiertasLaOnceavaNoCaptura) {
  std::array<EstacionCaptura, 10> abiertas;
  for (int i = 0; i < 10; ++i) ASSERT_EQ(abiertas[i].Reclama(kPrograma), i + 1);
  Abre("1", [](TFormaCapturaRapida& p) {
    EXPECT_EQ(p.Estacion().Numero(), kSinEstacion);
    EXPECT_FALSE(p.Estacion().Tiene());
    EXPECT_EQ(p.windowTitle(), kTituloCapturaRapida + "           VENTANA 11");
    EXPECT_FALSE(p.TablaDeta->Active());
    // New refuses with the same words.
    EXPECT_FALSE(p.TieneTablaCaptura());
  });
  EXPECT_EQ(Mensajes(), QStringList(2, kSinTablaCaptura));

  // One screen closes: the next one takes its station.
  abiertas[6].Libera();
  EstacionCaptura siguiente;
  EXPECT_EQ(siguiente.Reclama(kPrograma), 7);
}

TEST_F(Captura, UnaDetaDanadaQueNadieTieneSeReemplazaPorLaPlantilla) {
  EscribeBytes(fs::Une(kPrograma, "deta.db"), QByteArray(300, 'x'));
  EstacionCaptura estacion;
  EXPECT_EQ(estacion.Reclama(kPrograma), 1);
  EXPECT_EQ(Campos("deta.db"), Campos(kPlantillaCaptura));
}

TEST_F(Captura, SinTablaDeCapturaQueSePuedaAbrirLaPantallaDiceElPorque) {
  // The template damaged: deta.db, replaced by it, and every other table
  // made from it fail for the same reason, which the cashier reads first.
  for (const char* t : {"DetaCR.db", "deta.db"}) EscribeBytes(fs::Une(kPrograma, t), QByteArray(300, 'x'));
  Abre("1", [](TFormaCapturaRapida& p) {
    EXPECT_EQ(p.Estacion().Numero(), kSinEstacion);
    EXPECT_EQ(p.windowTitle(), kTituloCapturaRapida + "           VENTANA 11");
  });
  EXPECT_EQ(Mensajes(), (QStringList{"La tabla deta.db está dañada (no es una tabla Paradox)", kSinTablaCaptura}));
}

TEST_F(Captura, DosProcesosQueAbrenYCierranPantallasNuncaCompartenTabla) {
  prueba::ProcesoHijo otra("CiclaCapturas", {"HIJA"});
  ASSERT_EQ(otra.EsperaLinea(), "LISTO");
  int conflictos = 0;
  QSet<int> estaciones;
  for (int i = 0; i < 30; ++i) {
    Abre("1", [&](TFormaCapturaRapida& p) {
      ASSERT_TRUE(p.Estacion().Tiene());
      estaciones << p.Estacion().Numero();
      p.VaciaCaptura();
      Agrega(*p.TablaDeta, {"PADRE", "PADRE"});
      // The other process writes its lines meanwhile, if it shared the table.
      QCoreApplication::processEvents();
      if (Claves(*p.TablaTotal) != QStringList{"PADRE", "PADRE"}) ++conflictos;
    });
  }
  EscribeLineas(fs::Une(kPrograma, "fin.txt"), {"fin"});
  const QStringList informe = otra.EsperaLinea().split(' ');
  ASSERT_EQ(informe.size(), 3);
  EXPECT_EQ(informe[1], "0");
  EXPECT_GT(informe[2].toInt(), 0);
  EXPECT_EQ(otra.Espera(), 0);
  EXPECT_EQ(conflictos, 0);
  EXPECT_FALSE(estaciones.contains(kSinEstacion));
}

TEST_F(Captura, BorrarUnaPartidaCompactaYDejaElCursorEnLaQueSigue) {
  struct Caso {
    int borrada;
    QStringList quedan;
    QString actual;
  };
  for (const Caso& c : {Caso{3, {"A", "B", "D", "E"}, "D"}, Caso{5, {"A", "B", "C", "D"}, "D"},
                        Caso{1, {"B", "C", "D", "E"}, "B"}}) {
    SCOPED_TRACE(c.borrada);
    db::Tabla::CopiaArchivos(kPrograma, kPlantillaCaptura, "deta.db");
    auto deta = Cursor("deta.db");
    auto total = Cursor("deta.db");
    Agrega(*deta, {"A", "B", "C", "D", "E"});
    deta->First();
    deta->MoveBy(c.borrada - 1);
    deta->Delete();
    BorraPartidaYCompacta(*deta, *total, c.borrada);
    EXPECT_TRUE(total->Active());
    EXPECT_EQ(Claves(*total), c.quedan);
    EXPECT_EQ(deta->FieldByName("CLAVE").AsString(), c.actual);
  }
}

TEST_F(Captura, VaciarDejaLaTablaVaciaYCompactadaConSusDosCursores) {
  auto deta = Cursor("deta.db");
  auto total = Cursor("deta.db");
  QStringList muchas;
  for (int i = 0; i < 200; ++i) muchas << QString("P%1").arg(i);
  Agrega(*deta, muchas);
  VaciaCaptura(*deta, *total);
  EXPECT_TRUE(deta->Active());
  EXPECT_TRUE(total->Active());
  EXPECT_EQ(deta->RecordCount(), 0);
  EXPECT_EQ(total->RecordCount(), 0);
  EXPECT_EQ(QFileInfo(fs::Local(fs::Une(kPrograma, "deta.db"))).size(),
            QFileInfo(fs::Local(fs::Une(kPrograma, kPlantillaCaptura))).size());

  // A pack that cannot run (another program has the table open) still
  // leaves both cursors open, and says why.
  Agrega(*deta, {"X"});
  db::Tabla ajena;
  ajena.SetCarpeta(kPrograma);
  ajena.SetNombreTabla("deta.db");
  ajena.Open();
  EXPECT_THROW(VaciaCaptura(*deta, *total), plat::Error);
  EXPECT_TRUE(deta->Active());
  EXPECT_TRUE(total->Active());
  EXPECT_EQ(total->RecordCount(), 0);
}

// A screen holds its capture table alone: no other process opens it while
// the screen lives. Killed at any of its writes, it leaves the table whole,
// with every line written before the kill, for the next screen to claim.
TEST_F(Captura, LaTablaDeUnaPantallaNoLaAbreOtroProcesoYAlMorirQuedaEnteraParaLaSiguiente) {
  const int pasos = int(std::size(kPasos));
  for (const int muere : {1, 5, 9, 10, 11, 12, 14, pasos - 1, pasos}) {
    SCOPED_TRACE(muere);
    db::Tabla::CopiaArchivos(kPrograma, kPlantillaCaptura, "deta.db");
    prueba::ProcesoHijo pantalla("CapturaYMuere", {QString::number(muere)});
    ASSERT_EQ(pantalla.EsperaLinea(), "1");
    for (const bool exclusiva : {false, true}) {
      db::Tabla ajena;
      ajena.SetCarpeta(kPrograma);
      ajena.SetNombreTabla("deta.db");
      ajena.SetExclusive(exclusiva);
      try {
        ajena.Open();
        ADD_FAILURE() << "otro proceso abrió la tabla de captura";
      } catch (const plat::Error& e) {
        EXPECT_EQ(e.clase(), plat::Clase::EnUso) << e.what();
        EXPECT_TRUE(e.mensaje().contains("deta.db")) << e.what();
      }
    }
    pantalla.Envia("YA");
    ASSERT_TRUE(pantalla.EsperaQueMuera());

    EstacionCaptura siguiente;
    ASSERT_EQ(siguiente.Reclama(kPrograma), 1);
    auto deta = Cursor(siguiente.NombreTabla());
    auto total = Cursor(siguiente.NombreTabla());
    EXPECT_EQ(Claves(*deta), TrasPasos(muere - 1));
    // Whole: it takes more lines and packs.
    Agrega(*total, {"Z"});
    VaciaCaptura(*deta, *total);
    EXPECT_EQ(total->RecordCount(), 0);
  }
}

// A screen killed while it loads a saved document's lines into its capture
// (before any line, between two, before the count that takes them in)
// leaves the table whole and empty, as the load found it; one that ends
// leaves every line. The next screen claims it as it is and writes on.
TEST_F(Captura, UnaPantallaMuertaMientrasCargaUnDocumentoDejaSuCapturaEnteraParaLaSiguiente) {
  // Twelve lines of the document (two blocks of the capture), and one of
  // another control.
  QStringList lineas;
  for (int i = 1; i <= 12; ++i) {
    lineas << QStringLiteral("P%1").arg(i);
    AgregaFila("RemisioD.dbf", {{"CLDOC_FD", "7"}, {"CONTROL", "3"}, {"CLPRO_FD", lineas.back()}, {"CANTI_FD", "1"}});
  }
  AgregaFila("RemisioD.dbf", {{"CLDOC_FD", "7"}, {"CONTROL", "2"}, {"CLPRO_FD", "OTRA"}, {"CANTI_FD", "1"}});
  const QString antesDeEscribir = QString(db::puntos::kAntesDeEscribir) + ":deta.db";
  const struct {
    QString punto;
    int vez;
    QStringList quedan;
  } casos[] = {{antesDeEscribir, 1, {}},
               {antesDeEscribir, 6, {}},
               {antesDeEscribir, 12, {}},
               {db::puntos::kAntesDeCuenta, 1, {}},
               {QString(), 0, lineas}};
  for (const auto& c : casos) {
    SCOPED_TRACE((c.punto + u'@' + QString::number(c.vez)).toStdString());
    db::Tabla::CopiaArchivos(kPrograma, kPlantillaCaptura, "deta.db");
    prueba::ProcesoHijo pantalla("CargaYMuere", {c.punto, QString::number(c.vez)});
    ASSERT_EQ(pantalla.EsperaLinea(), "1");
    pantalla.Envia("YA");
    if (c.punto.isEmpty()) {
      EXPECT_EQ(pantalla.EsperaLinea(), "12");
      EXPECT_EQ(pantalla.Espera(), 0);
    } else {
      ASSERT_TRUE(pantalla.EsperaQueMuera());
    }
    // The table as the screen left it, opened before any claim could put
    // the template in its place.
    EXPECT_EQ(Claves(*Cursor("deta.db")), c.quedan);
    EstacionCaptura siguiente;
    ASSERT_EQ(siguiente.Reclama(kPrograma), 1);
    auto deta = Cursor(siguiente.NombreTabla());
    auto total = Cursor(siguiente.NombreTabla());
    EXPECT_EQ(Claves(*deta), c.quedan);
    Agrega(*total, {"Z"});
    EXPECT_EQ(Claves(*deta), c.quedan + QStringList{"Z"});
    VaciaCaptura(*deta, *total);
    EXPECT_EQ(total->RecordCount(), 0);
  }
}

namespace captura_red {

// Whether the process is stopped (SIGSTOP).
bool Detenido(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray stat = f.readAll();
  const qsizetype fin = stat.lastIndexOf(')');
  return fin > 0 && stat.mid(fin + 2, 1) == "T";
}

// A screen's claim with its two cursors holding a line, stopped (SIGSTOP)
// as it empties its capture, right before it opens its cursors again; what
// it is told goes to the parent, which answers before the screen goes on.
// Then it says how many lines its capture holds and takes one more.
RUTINA_HIJA(VaciaConLaRedLenta) {
  const auto aplicacion = estacion::AplicacionHija();
  EstacionCaptura estacion;
  if (estacion.Reclama(kPrograma) != 1) return 2;
  auto deta = Cursor(estacion.NombreTabla());
  auto total = Cursor(estacion.NombreTabla());
  Agrega(*deta, {"PREVIA"});
  ui::PuertaModal::Espera("TDialogo", [](QDialog& d) {
    prueba::AvisaPadre("DIJO:" + prueba::Texto(d, "Mens").trimmed());
    prueba::EsperaPadre();
    d.close();
  });
  falla::ArmaPausa(captura::puntos::kReabre);
  VaciaCaptura(*deta, *total);
  Agrega(*total, {"NUEVA"});
  prueba::AvisaPadre(QStringLiteral("LINEAS %1").arg(Claves(*deta).join(u',')));
  return 0;
}

// On a busy network folder the server lets go of a closed handle's lock on
// the station's own capture table late. The screen that opens the table
// again waits, and when the wait runs out it tells the cashier and tries
// again: the station goes on with its table, never taken for another's.
TEST_F(Captura, LaTablaPropiaQueLaRedTardaEnSoltarSeAvisaYSeVuelveAAbrir) {
  prueba::ProcesoHijo pantalla("VaciaConLaRedLenta");
  for (int i = 0; i < 40000 && !Detenido(pantalla.Pid()); ++i) QThread::usleep(500);
  ASSERT_TRUE(Detenido(pantalla.Pid()));
  // The lock a handle of the screen held, not yet let go.
  const int fd = ::open(QFile::encodeName(fs::Local(fs::Une(kPrograma, "deta.db"))).constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(db::IntentaBloqueo(fd, db::kBloqueoApertura, db::TipoBloqueo::Exclusivo));
  ::kill(static_cast<pid_t>(pantalla.Pid()), SIGCONT);
  const QString dijo = pantalla.EsperaLinea(30000);
  EXPECT_TRUE(dijo.startsWith("DIJO:La tabla de captura deta.db sigue ocupada")) << dijo.toStdString();
  ::close(fd);
  pantalla.Envia("YA");
  EXPECT_EQ(pantalla.EsperaLinea(), "LINEAS NUEVA");
  EXPECT_EQ(pantalla.Espera(), 0);
}

}  // namespace captura_red
