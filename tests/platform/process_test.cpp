/*
 * Checks how Windows-style command lines become programs to run on this system. proc::Traduce
 * turns a line into a proc::Orden (program, arguments, folder), using a program map set in
 * VORLAN_PROGRAMAS plus a programas.map file. Ejecuta, EjecutaYEspera, CierraVentana and
 * AbreDocumento all translate the line first, so a failed translation never reaches the launcher.
 * While a prueba::LanzadorGrabador exists, the calls go to it: it records each start in iniciados
 * and each close in cerrados, and its duracionMs, codigoSalida and faltantes fields decide the
 * outcome. The last test runs real programs through the system's launcher.
 */
#include "platform/Error.h"
#include "platform/fs/Rutas.h"
#include "platform/process/Procesos.h"
#include "support/LanzadorGrabador.h"
#include "support/RaizPrueba.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

class ProcesosTest : public RaizPrueba {
 protected:
  // The variable is unset before the base teardown, so a map set by one test is never seen by the
  // next.
  void TearDown() override {
    qunsetenv("VORLAN_PROGRAMAS");
    RaizPrueba::TearDown();
  }
  // Each call replaces the whole map. Entries are "windows-name=command with arguments" joined by
  // ';'.
  static void Mapa(const QByteArray& entradas) { qputenv("VORLAN_PROGRAMAS", entradas); }
  // Converts a Windows path with fs::Local, so the expected arguments match the converted paths
  // that Traduce produces.
  QString Local(const QString& ruta) const { return fs::Local(ruta); }
};

}  // namespace

TEST_F(ProcesosTest, LineasDeOrdenWindows) {
  // Entries come from both sources: calc, notepad and EXCEL from the variable, and pkzip and
  // Plenvik only from programas.map, whose first line starts with ';'.
  Mapa("calc.exe=gnome-calculator;notepad.exe=mousepad --new-window;EXCEL.EXE=libreoffice --calc");
  EscribeLineas("C:\\VRL\\programas.map", {"; programas de esta caja", "pkzip.exe=zip -r", "Plenvik.exe=\"C:\\VRL\\Plenvik\\plenvik\""});
  // sh is in neither map, so the expected program is whatever PATH lookup finds for it.
  const QString sh = QStandardPaths::findExecutable("sh");
  struct Caso {
    QString linea;
    proc::Orden orden;
  };
  // Names match without regard to case (CALC.EXE), and a full path is reduced to its file name
  // (the EXCEL.EXE case). A name written without ".exe" still matches (pkzip). A quoted argument
  // with blanks stays one argument and is converted as a path. The mapped arguments go before
  // those of the line, e.g. "--new-window" before the converted ajustar.txt path.
  for (const Caso& c : {
           Caso{"calc.exe", {"gnome-calculator", {}, {}}},
           Caso{"CALC.EXE", {"gnome-calculator", {}, {}}},
           Caso{"notepad.exe c:\\VRL\\tempo\\ajustar.txt", {"mousepad", {"--new-window", Local("c:\\VRL\\tempo\\ajustar.txt")}, {}}},
           Caso{"C:\\Archivos de programa\\Microsoft Office\\Office\\EXCEL.EXE \"C:\\VRL\\tempo\\mi libro.xls\"",
                {"libreoffice", {"--calc", Local("C:\\VRL\\tempo\\mi libro.xls")}, {}}},
           Caso{"pkzip D:\\RESPALDO\\prue.zip C:\\VRL\\DATOS\\*.*",
                {"zip", {"-r", Local("D:\\RESPALDO\\prue.zip"), Local("C:\\VRL\\DATOS\\*.*")}, {}}},
           Caso{"\"C:\\VRL\\Plenvik\\Plenvik.exe\"", {Local("C:\\VRL\\Plenvik\\plenvik"), {}, {}}},
           Caso{"sh -c \"exit 3\"", {sh, {"-c", "exit 3"}, {}}},
       }) {
    EXPECT_EQ(proc::Traduce(c.linea), c.orden) << c.linea.toStdString();
  }
  // The second argument of Traduce becomes the Orden's carpeta, converted like any path.
  EXPECT_EQ(proc::Traduce("calc.exe", "C:\\VRL").carpeta, Local("C:\\VRL"));
}

// A text added to a command line as one argument comes back whole, blanks,
// quotes and backslashes as they were.
TEST_F(ProcesosTest, UnArgumentoEntreComillasLlegaEntero) {
  Mapa("notepad.exe=mousepad");
  struct Caso {
    QString texto;
    QString llega;
  };
  for (const Caso& c : {Caso{"C:\\Mis Datos\\Salidas.cnf", Local("C:\\Mis Datos\\Salidas.cnf")},
                        Caso{"C:\\VRL\\DATOS\\", Local("C:\\VRL\\DATOS\\")},
                        Caso{"dijo \"hola\" y \\\"adiós\\", "dijo \"hola\" y \\\"adiós\\"},
                        Caso{"", ""}}) {
    // proc::Argumento quotes a text so that Traduce splits it back into exactly one argument. A
    // path comes back converted by Local, a text with quotes and backslashes comes back unchanged,
    // and the empty text still gives one empty argument.
    const proc::Orden orden = proc::Traduce("notepad.exe " + proc::Argumento(c.texto));
    EXPECT_EQ(orden.argumentos, QStringList{c.llega}) << c.texto.toStdString();
  }
}

TEST_F(ProcesosTest, ProgramaWindowsSinEquivalenteFaltaComoUnoQueNoExiste) {
  prueba::LanzadorGrabador lanzador;
  // None of these lines has an entry: calc.exe and GUNDEL.exe because no map is set yet, notepad
  // without ".exe", and a name found neither in a map nor on PATH.
  for (const QString& linea : {QString("calc.exe"), QString("c:\\VRL\\GUNDEL.exe"), QString("notepad c:\\VRL\\x.txt"),
                               QString("programa-que-no-existe-en-linux")}) {
    // Ejecuta reports the failure through a false Resultado with an error text, while Traduce
    // throws plat::Error of class NoExiste.
    const proc::Resultado r = proc::Ejecuta(linea);
    EXPECT_FALSE(r) << linea.toStdString();
    EXPECT_TRUE(r.error.startsWith("No se encontró el programa ")) << r.error.toStdString();
    try {
      proc::Traduce(linea);
      ADD_FAILURE() << linea.toStdString();
    } catch (const plat::Error& e) {
      EXPECT_EQ(e.clase(), plat::Clase::NoExiste);
    }
  }
  EXPECT_EQ(proc::Ejecuta("calc.exe").error, "No se encontró el programa calc.exe");
  // Every line failed in translation, so the launcher recorded no start.
  EXPECT_TRUE(lanzador.iniciados.isEmpty());

  // The same line that failed above starts once the map gives it a program.
  Mapa("calc.exe=gnome-calculator");
  EXPECT_TRUE(proc::Ejecuta("calc.exe"));
  ASSERT_EQ(lanzador.iniciados.size(), 1);
  EXPECT_EQ(lanzador.iniciados[0].programa, "gnome-calculator");
}

TEST_F(ProcesosTest, EsperaAtendiendoMensajes) {
  Mapa("Transfer.exe=transferir --todo");
  prueba::LanzadorGrabador lanzador;
  lanzador.duracionMs = 40;
  lanzador.codigoSalida = 4;
  bool atendido = false;
  // A zero-delay timer fires only if the event loop runs, so atendido shows that the wait kept
  // handling events.
  QTimer::singleShot(0, [&] { atendido = true; });
  QElapsedTimer reloj;
  reloj.start();
  const proc::Resultado r = proc::EjecutaYEspera("C:\\Archivos de programa\\Colector\\Transfer.exe", "C:\\VRL");
  EXPECT_TRUE(r);
  EXPECT_EQ(r.codigoSalida, 4);
  EXPECT_TRUE(atendido) << "los mensajes de las ventanas no se atendieron durante la espera";
  // The launcher ends the program after 40 ms, so a wait close to 900 ms would mean its end went
  // unnoticed.
  EXPECT_LT(reloj.elapsed(), 900) << "el fin del programa debe terminar la espera";
  ASSERT_EQ(lanzador.iniciados.size(), 1);
  EXPECT_EQ(lanzador.iniciados[0], (proc::Orden{"transferir", {"--todo"}, Local("C:\\VRL")}));

  // A program that cannot start ends the wait at once.
  lanzador.faltantes << "transferir";
  // With transferir listed in faltantes, the start fails, and the error names the mapped program
  // rather than the Windows name.
  const proc::Resultado falta = proc::EjecutaYEspera("Transfer.exe");
  EXPECT_FALSE(falta);
  EXPECT_EQ(falta.error, "No se encontró el programa transferir");
}

TEST_F(ProcesosTest, CierraLaVentanaDeUnProgramaIniciado) {
  Mapa("GUNDEL.exe=etiquetas;Tolvrin.exe=vorlan-espera");
  prueba::LanzadorGrabador lanzador;
  ASSERT_TRUE(proc::Ejecuta("C:\\VRL\\GUNDEL.exe"));
  ASSERT_TRUE(proc::Ejecuta("C:\\VRL\\Tolvrin.exe"));
  // A window is matched by the name of a started program without regard to case. "Monitor Vorlan"
  // matches nothing that was started. Once closed, the same name gives false.
  EXPECT_FALSE(proc::CierraVentana("Monitor Vorlan"));
  EXPECT_TRUE(proc::CierraVentana("gundel"));
  ASSERT_EQ(lanzador.cerrados.size(), 1);
  EXPECT_EQ(lanzador.cerrados[0].programa, "etiquetas");
  EXPECT_FALSE(proc::CierraVentana("GUNDEL")) << "ya se cerró";
  EXPECT_TRUE(proc::CierraVentana("Tolvrin"));
  EXPECT_EQ(lanzador.cerrados.size(), 2);
}

TEST_F(ProcesosTest, AbreDocumentosConElProgramaDelEscritorio) {
  prueba::LanzadorGrabador lanzador;
  // With no entry, documents and URLs open through xdg-open, and a Windows path is converted
  // first. A later entry for xdg-open replaces it like any other program ("gio open").
  EXPECT_TRUE(proc::AbreDocumento("C:\\VRL\\ayuda\\principal.mht"));
  EXPECT_TRUE(proc::AbreDocumento("https://example.com/manual"));
  Mapa("xdg-open=gio open");
  EXPECT_TRUE(proc::AbreDocumento("mailto:soporte@example.com"));
  ASSERT_EQ(lanzador.iniciados.size(), 3);
  EXPECT_EQ(lanzador.iniciados[0], (proc::Orden{"xdg-open", {Local("C:\\VRL\\ayuda\\principal.mht")}, {}}));
  EXPECT_EQ(lanzador.iniciados[1], (proc::Orden{"xdg-open", {"https://example.com/manual"}, {}}));
  EXPECT_EQ(lanzador.iniciados[2], (proc::Orden{"gio", {"open", "mailto:soporte@example.com"}, {}}));
}

// An opener that starts and then ends without opening the document is
// told with its reason, once it has ended; one that opens it says nothing.
TEST_F(ProcesosTest, UnAbridorQueTerminaConErrorDiceElMotivo) {
  struct Caso {
    int codigo;
    const char* motivo;  // "" when nothing is said
  };
  const Caso casos[] = {
      {0, ""},
      {2, "el archivo no existe"},
      {3, "no hay un programa para abrir este tipo de archivo"},
      {4, "el programa que lo abre terminó con un error (código 4)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    // The opener sleeps 0.1 s and then exits with the case's code, so any reason can only come
    // after AbreDocumento has returned.
    Mapa(QStringLiteral("xdg-open=sh -c \"sleep 0.1 && exit %1\"").arg(c.codigo).toUtf8());
    QStringList motivos;
    // AbreDocumento succeeds as soon as the opener starts. The callback is called only after the
    // opener ends with a non-zero code: 2, 3 and any other code each give their own text, with the
    // code itself shown for 4.
    const proc::Resultado r =
        proc::AbreDocumento("C:\\VRL\\tempo\\lista.txt", [&motivos](const QString& m) { motivos << m; });
    ASSERT_TRUE(r) << r.error.toStdString();
    EXPECT_TRUE(motivos.isEmpty()) << "dicho antes de que el abridor termine";
    if (c.codigo == 0) {
      // 400 ms is well past the opener's 0.1 s, so an exit code of 0 is shown to stay silent.
      QTest::qWait(400);
      EXPECT_TRUE(motivos.isEmpty());
    } else {
      EXPECT_TRUE(QTest::qWaitFor([&motivos] { return !motivos.isEmpty(); }, 3000));
      EXPECT_EQ(motivos, QStringList{QString::fromUtf8(c.motivo)});
    }
  }
}

// The system's launcher, with real programs.
TEST_F(ProcesosTest, ProgramasDeVerdad) {
  // sh exits with 7, which EjecutaYEspera must return. sleep 30 stays running, so CierraVentana
  // has a live program to close.
  Mapa("calc.exe=sh -c \"exit 7\";GUNDEL.exe=sleep 30");
  const proc::Resultado r = proc::EjecutaYEspera("calc.exe");
  EXPECT_TRUE(r) << r.error.toStdString();
  EXPECT_EQ(r.codigoSalida, 7);

  ASSERT_TRUE(proc::Ejecuta("c:\\VRL\\GUNDEL.exe"));
  EXPECT_TRUE(proc::CierraVentana("GUNDEL"));
  // CierraVentana gives false once the program has ended, so the poll waits until the close has
  // taken effect.
  EXPECT_TRUE(QTest::qWaitFor([] { return !proc::CierraVentana("GUNDEL"); }, 3000)) << "el programa no terminó";

  const proc::Resultado falta = proc::Ejecuta("/no/existe/programa");
  EXPECT_FALSE(falta);
  // A working folder that does not exist makes the run fail even though the program itself is
  // found.
  EXPECT_FALSE(proc::EjecutaYEspera("calc.exe", "C:\\carpeta-que-no-existe"));
}
