// The company's unfinished work as other stations find it: a journal of the
// data folder's Pendientes whose window still runs holds its document (the
// message names that window), one whose window died is finished through the
// routine its kind registered, each dead one once, and a journal never
// begun is cleared. A PC that names the company's folders by other paths
// reads its own paths in another PC's journal; a window's lock file and
// capture copy go with it, never from under a station about to take them.

#include "empresa_prueba.h"

#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "platform/Error.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "support/Proceso.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>

namespace {

const QString kDocumento = QStringLiteral("REMISION.DBF 7");

QStringList Diarios() {
  return QDir(fs::Local(trabajos::Carpeta(kDatosEmpresa))).entryList({"*.jnl"}, QDir::Files);
}

// A window of this program folder (argumentos: the journal's name, and
// "vive" to stay open until the parent says) begins a change of remission 7
// and leaves it unfinished.
RUTINA_HIJA(DejaCambio) {
  const QString carpeta = trabajos::Carpeta(kDatosEmpresa);
  const QString archivo = trabajos::Archivo(argumentos.value(0));
  trabajos::Reclamo reclamo(carpeta, archivo, true);
  {
    UnidadTrabajo u(carpeta, archivo);
    u.Inicia({{"modo", "cambio"}}, trabajos::Quien("la ventana de venta 2"));
    u.Toma(kDocumento);
  }
  prueba::AvisaPadre("DEJADO");
  if (argumentos.value(1) == "vive") prueba::EsperaPadre();
  return 0;
}

class TrabajosPendientes : public EmpresaPrueba {};

TEST_F(TrabajosPendientes, UnaVentanaVivaDetieneASuDocumentoYUnaMuertaSeTerminaUnaVez) {
  QList<trabajos::Diario> terminados;
  trabajos::Terminador venta("Guardado", [&](const trabajos::Diario& d) {
    terminados << d;
    UnidadTrabajo(d.carpeta, d.archivo).Termina();
  });
  {
    // Alive: its document is refused with its window named; another
    // document, and a look for none, pass it by.
    prueba::ProcesoHijo viva("DejaCambio", {"Guardado2.jnl", "vive"});
    ASSERT_EQ(viva.EsperaLinea(), "DEJADO");
    const trabajos::Desenlace d = trabajos::TerminaMuertos(kDatosEmpresa, kDocumento);
    EXPECT_EQ(d.ajeno, trabajos::MensajeTrabajoAjeno(trabajos::Quien("la ventana de venta 2"), true));
    EXPECT_TRUE(d.ajeno.contains("la ventana de venta 2 del equipo ")) << d.ajeno.toStdString();
    EXPECT_EQ(trabajos::TerminaMuertos(kDatosEmpresa, "REMISION.DBF 8").ajeno, QString());
    EXPECT_EQ(trabajos::TerminaMuertos(kDatosEmpresa).terminados, 0);
    EXPECT_TRUE(terminados.isEmpty());
    viva.Envia("YA");
    EXPECT_EQ(viva.Espera(), 0);
  }
  // Dead: finished once by the routine of its kind, then gone.
  const trabajos::Desenlace d = trabajos::TerminaMuertos(kDatosEmpresa, kDocumento);
  EXPECT_EQ(d.ajeno, QString());
  EXPECT_EQ(d.terminados, 1);
  ASSERT_EQ(terminados.size(), 1);
  EXPECT_EQ(terminados[0].tipo, "Guardado");
  EXPECT_EQ(terminados[0].estacion, 2);
  EXPECT_EQ(terminados[0].documentos, QStringList{kDocumento});
  EXPECT_EQ(Diarios(), QStringList());
  EXPECT_EQ(trabajos::TerminaMuertos(kDatosEmpresa, kDocumento).terminados, 0);
  EXPECT_EQ(terminados.size(), 1);
}

TEST_F(TrabajosPendientes, UnDiarioMuertoDeUnaClaseSinRutinaAquiDetieneSoloASuDocumento) {
  prueba::ProcesoHijo muerta("DejaCambio", {"Factura3.jnl"});
  ASSERT_EQ(muerta.EsperaLinea(), "DEJADO");
  EXPECT_EQ(muerta.Espera(), 0);
  const QString quien = trabajos::Quien("la ventana de venta 2");
  EXPECT_EQ(trabajos::TerminaMuertos(kDatosEmpresa, kDocumento).ajeno, trabajos::MensajeTrabajoAjeno(quien, false));
  EXPECT_EQ(trabajos::TerminaMuertos(kDatosEmpresa, "REMISION.DBF 8").ajeno, QString());
  EXPECT_EQ(Diarios().size(), 1);
}

TEST_F(TrabajosPendientes, UnDiarioNuncaEmpezadoSeBorraYElPropioNoSeMira) {
  const QString carpeta = trabajos::Carpeta(kDatosEmpresa);
  // Made and never begun (its station stopped right there).
  fs::CreaCarpeta(carpeta);
  QFile vacio(fs::Local(fs::Une(carpeta, trabajos::Archivo("Guardado4.jnl"))));
  ASSERT_TRUE(vacio.open(QIODevice::WriteOnly));
  vacio.close();
  // This process's own, begun and held.
  trabajos::Reclamo reclamo(carpeta, trabajos::Archivo("Guardado1.jnl"), true);
  UnidadTrabajo propio(carpeta, trabajos::Archivo("Guardado1.jnl"));
  propio.Inicia({{"modo", "cambio"}}, trabajos::Quien("la ventana de venta 1"));
  propio.Toma(kDocumento);
  bool llamada = false;
  trabajos::Terminador venta("Guardado", [&](const trabajos::Diario&) { llamada = true; });
  const trabajos::Desenlace d = trabajos::TerminaMuertos(kDatosEmpresa, kDocumento);
  EXPECT_EQ(d.ajeno, QString());
  EXPECT_FALSE(llamada);
  EXPECT_EQ(Diarios(), QStringList{trabajos::Archivo("Guardado1.jnl")});
  propio.Termina();
}

// --- Places named by their role.

// The folders of the company as the shell would answer them, for the test's
// life.
struct CarpetasFijas {
  explicit CarpetasFijas(const db::Carpetas& c) { trabajos::FijaCarpetasEmpresa([c] { return c; }); }
  ~CarpetasFijas() { trabajos::FijaCarpetasEmpresa({}); }
};

TEST_F(TrabajosPendientes, OtroEquipoLeeElDiarioConSusPropiasRutasDeLasCarpetasDeLaEmpresa) {
  // PC A names the data folder C:\VRL\DATOS, the inventory folder
  // C:\VRL\INV and the remissions a folder inside the data folder; PC B
  // maps them as drives: Z: the data folder, Y: the inventory folder.
  fs::CreaCarpeta("C:\\VRL\\INV");
  fs::CreaCarpeta("C:\\VRL\\DATOS\\REM");
  fs::CreaCarpeta(trabajos::Carpeta(kDatosEmpresa));
  ASSERT_TRUE(QFile::link(fs::Local(kDatosEmpresa), raiz() + "/z"));
  ASSERT_TRUE(QFile::link(fs::Local("C:\\VRL\\INV"), raiz() + "/y"));
  const QString archivo = trabajos::Archivo("Guardado1.jnl");
  // What PC A's journal holds, and what PC B reads there.
  const QList<std::tuple<QString, QString, QString>> casos = {
      {"datos", "C:\\VRL\\DATOS", "Z:\\"},
      {"tabla", "c:/vrl/datos/Remision.dbf", "Z:\\Remision.dbf"},
      {"aviso", "C:\\VRL\\DATOS\\Pendientes\\Avisos.pnd#3#00ff", "Z:\\Pendientes\\Avisos.pnd#3#00ff"},
      {"inventario", "C:\\VRL\\INV\\Kardex.dbf", "Y:\\Kardex.dbf"},
      {"remisiones", "C:\\VRL\\DATOS\\REM\\Remision.dbf", "Z:\\REM\\Remision.dbf"},
      // Not in a folder of the company, or not a path at all: as written.
      {"parecida", "C:\\VRL\\DATOS2\\Remision.dbf", "C:\\VRL\\DATOS2\\Remision.dbf"},
      {"programa", "C:\\VRL", "C:\\VRL"},
      {"texto", "sC:\\VRL\\DATOS", "sC:\\VRL\\DATOS"},
      {"barra", "\\{datos}", "\\{datos}"},
  };
  {
    CarpetasFijas a({kDatosEmpresa, "C:\\VRL\\INV", "C:\\VRL\\DATOS\\REM", "C:\\VRL"});
    UnidadTrabajo u(trabajos::Carpeta(kDatosEmpresa), archivo);
    UnidadTrabajo::Datos datos;
    for (const auto& [clave, escrito, leido] : casos) datos.append({clave, escrito});
    u.Inicia(datos, trabajos::Quien("la ventana de venta 1"));
    u.Anota("hecho", {"C:\\VRL\\INV\\Pendientes\\Avisos.pnd#1#00aa"});
  }
  const QByteArray bytes = fs::LeeBytes(fs::Une(trabajos::Carpeta(kDatosEmpresa), archivo));
  EXPECT_FALSE(bytes.contains("VRL\\\\DATOS\\\\")) << bytes.constData();
  EXPECT_FALSE(bytes.contains("VRL\\\\INV")) << bytes.constData();
  {
    CarpetasFijas b({"Z:\\", "Y:\\", "Z:\\REM", "C:\\VRL2"});
    UnidadTrabajo u(trabajos::Carpeta("Z:\\"), archivo);
    ASSERT_TRUE(u.Pendiente());
    for (const auto& [clave, escrito, leido] : casos) EXPECT_EQ(u.Dato(clave), leido) << clave.toStdString();
    EXPECT_EQ(u.Resultado("hecho"), QStringList{"Y:\\Pendientes\\Avisos.pnd#1#00aa"});
  }
  // A PC whose configuration has no inventory folder of its own cannot
  // tell where those tables are: it leaves the work, saying why.
  CarpetasFijas sinInventario({"Z:\\", {}, "Z:\\REM", "C:\\VRL2"});
  try {
    UnidadTrabajo u(trabajos::Carpeta("Z:\\"), archivo);
    ADD_FAILURE() << "se leyó sin la carpeta de inventario";
  } catch (const plat::Error& e) {
    EXPECT_TRUE(e.mensaje().contains("\"inventario\"")) << e.mensaje().toStdString();
  }
  // A journal an earlier version wrote names its paths as they are.
  const QString viejo = fs::Une(trabajos::Carpeta(kDatosEmpresa), trabajos::Archivo("Guardado2.jnl"));
  fs::EscribeAtomico(viejo, "I\t\tdatos\tC:\\\\VRL\\\\DATOS\n");
  EXPECT_EQ(UnidadTrabajo(trabajos::Carpeta("Z:\\"), trabajos::Archivo("Guardado2.jnl")).Dato("datos"), kDatosEmpresa);
  // One whose path leads here to another folder, or to none, is never
  // finished there.
  fs::CreaCarpeta("D:\\VRL\\DATOS");
  for (const char* otra : {"D:\\\\VRL\\\\DATOS", "E:\\\\VRL\\\\DATOS"}) {
    fs::EscribeAtomico(viejo, QByteArray("I\t\tdatos\t") + otra + "\n");
    try {
      UnidadTrabajo u(trabajos::Carpeta("Z:\\"), trabajos::Archivo("Guardado2.jnl"));
      ADD_FAILURE() << "se leyó con la carpeta " << otra;
    } catch (const plat::Error& e) {
      EXPECT_TRUE(e.mensaje().contains("no es la de la empresa")) << e.mensaje().toStdString();
    }
  }
}

// --- A window's files in the folder of unfinished work.

QStringList Archivos() {
  return QDir(fs::Local(trabajos::Carpeta(kDatosEmpresa))).entryList(QDir::Files, QDir::Name);
}

TEST_F(TrabajosPendientes, LaVentanaQueTerminaSeLlevaSuCopiaSalvoLaDeUnGuardadoPendienteYDejaSuCandado) {
  const QString carpeta = trabajos::Carpeta(kDatosEmpresa);
  const QString diario = trabajos::Archivo("Guardado1.jnl");
  const QString copia = trabajos::ArchivoCaptura(diario);
  const QString candado = diario.chopped(4) + ".lck";
  // A window that saved and ended: only its lock file stays, for the
  // journal's next claim.
  {
    trabajos::Reclamo reclamo(carpeta, diario, true);
    fs::EscribeEnSitio(fs::Une(carpeta, copia), "captura");
    UnidadTrabajo u(carpeta, diario);
    u.Inicia({{"modo", "nuevo"}});
    u.Termina();
    EXPECT_EQ(Archivos(), (QStringList{copia, candado}));
  }
  EXPECT_EQ(Archivos(), QStringList{candado});
  // One that ended with its save pending keeps the journal and its copy.
  {
    trabajos::Reclamo reclamo(carpeta, diario, true);
    fs::EscribeEnSitio(fs::Une(carpeta, copia), "captura");
    UnidadTrabajo(carpeta, diario).Inicia({{"modo", "nuevo"}});
  }
  EXPECT_EQ(Archivos(), (QStringList{copia, diario, candado}));
  // The copy of a window long gone goes at the next look; the files of a
  // window that still runs (this process's) stay.
  const QString otra = trabajos::Archivo("Factura3.jnl");
  fs::EscribeEnSitio(fs::Une(carpeta, otra.chopped(4) + ".lck"), "");
  fs::EscribeEnSitio(fs::Une(carpeta, trabajos::ArchivoCaptura(otra)), "captura");
  const QString viva = trabajos::Archivo("Guardado2.jnl");
  trabajos::Reclamo reclamo(carpeta, viva, true);
  fs::EscribeEnSitio(fs::Une(carpeta, trabajos::ArchivoCaptura(viva)), "captura");
  EXPECT_EQ(trabajos::QuitaSobrantes(fs::Local(carpeta)), 1);
  QStringList quedan{copia, diario, candado, otra.chopped(4) + ".lck", trabajos::ArchivoCaptura(viva),
                     viva.chopped(4) + ".lck"};
  quedan.sort();
  EXPECT_EQ(Archivos(), quedan);
}

// Whether the process is stopped (SIGSTOP).
bool Detenido(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray stat = f.readAll();
  const qsizetype fin = stat.lastIndexOf(')');
  return fin > 0 && stat.mid(fin + 2, 1) == "T";
}

// A window's claim on Guardado2.jnl (argumentos: "pausa" to stop between
// the lock file's open and its lock until SIGCONT): it says "TIENE" once
// held, and holds it until the parent says.
RUTINA_HIJA(ReclamaGuardadoDos) {
  if (argumentos.value(0) == "pausa") falla::ArmaPausa(trabajos::puntos::kReclamoAbierto);
  trabajos::Reclamo reclamo(trabajos::Carpeta(kDatosEmpresa), trabajos::Archivo("Guardado2.jnl"), true);
  prueba::AvisaPadre(reclamo.Tiene() ? "TIENE" : "NO");
  prueba::EsperaPadre();
  return 0;
}

// The claim is the lock on the one lock file, which no station removes:
// whatever a network client says of the name's attributes (the file an
// earlier claim removed), one that opened it before its holder ended and
// one that opens it after never hold the claim together.
TEST_F(TrabajosPendientes, QuienAbrioElCandadoAntesDeQueSeSoltaraNoLoTomaJuntoConOtro) {
  const QString carpeta = trabajos::Carpeta(kDatosEmpresa);
  prueba::ProcesoHijo primera("ReclamaGuardadoDos");
  ASSERT_EQ(primera.EsperaLinea(), "TIENE");
  // The second has the lock file open and waits before its lock...
  prueba::ProcesoHijo segunda("ReclamaGuardadoDos", {"pausa"});
  for (int i = 0; i < 20000 && !Detenido(segunda.Pid()); ++i) QThread::usleep(500);
  ASSERT_TRUE(Detenido(segunda.Pid()));
  // ...while the first window ends.
  primera.Envia("YA");
  ASSERT_EQ(primera.Espera(), 0);
  ::kill(static_cast<pid_t>(segunda.Pid()), SIGCONT);
  ASSERT_EQ(segunda.EsperaLinea(), "TIENE");
  // It holds the claim on the file the name leads to: nobody else gets it.
  EXPECT_FALSE(trabajos::Reclamo(carpeta, trabajos::Archivo("Guardado2.jnl"), false).Tiene());
  segunda.Envia("YA");
  EXPECT_EQ(segunda.Espera(), 0);
  EXPECT_TRUE(trabajos::Reclamo(carpeta, trabajos::Archivo("Guardado2.jnl"), false).Tiene());
}

}  // namespace
