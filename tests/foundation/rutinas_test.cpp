/*
 * Tests the routines that read the program's configuration. A start file in the program folder
 * gives the program folder on its first line and the company's configuration file on its second.
 * LeeLineaConfig reads one numbered line of that configuration file. When a file is missing, the
 * output is left unchanged and a message is recorded. ConfiguracionDeUnaVez keeps the lines it has
 * read until its outermost scope ends. Before each test the fixture writes a start file that names
 * C:\VRL and Gener1.cnf.
 */
#include "foundation/rutinas.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "support/Proceso.h"
#include "support/RaizPrueba.h"

namespace {

class ConfiguracionTest : public RaizPrueba {
 protected:
  void SetUp() override {
    RaizPrueba::SetUp();
    // Tests that need a different start file rewrite it over this one, or delete it.
    EscribeLineas(kArchivoInicio, {"C:\\VRL", "C:\\VRL\\Gener1.cnf", ""});
  }
};

const QString kInicioFaltante = QStringLiteral("El Archivo de Inicio No Existe Revise su configuración");

// Another station that rewrites the company's configuration file with the
// lines it is given.
RUTINA_HIJA(CambiaConfiguracion) {
  fs::ReescribeLineas("C:\\VRL\\Gener1.cnf", argumentos);
  return 0;
}

}  // namespace

TEST_F(ConfiguracionTest, LineasDeUnArchivoDeCinco) {
  EscribeLineas("C:\\VRL\\Gener1.cnf", {"SI", "NO", "x", "y", "linea cinco"});
  struct Caso { int n; QString esperado; };
  for (const Caso& c : {Caso{5, "linea cinco"}, Caso{7, ""}, Caso{0, ""}, Caso{1, "SI"}}) {
    QString salida = "sin tocar";
    LeeLineaConfig(c.n, salida);
    EXPECT_EQ(salida, c.esperado) << c.n;
  }
  EXPECT_TRUE(Mensajes().isEmpty());
}

TEST_F(ConfiguracionTest, ElArchivoSeTomaSiempreDeLaCarpetaDelPrograma) {
  // Only the file name on the second line counts: D:\OTRA is replaced by the program folder from
  // the first line, so the "otro" file is never read.
  EscribeLineas(kArchivoInicio, {"C:\\VRL", "D:\\OTRA\\Gener2.cnf", ""});
  EscribeLineas("C:\\VRL\\Gener2.cnf", {"uno", "dos"});
  EscribeLineas("D:\\OTRA\\Gener2.cnf", {"otro", "otro"});
  QString salida;
  LeeLineaConfig(2, salida);
  EXPECT_EQ(salida, "dos");
  QString ruta;
  ArchivoConfiguracion(ruta);
  EXPECT_EQ(ruta, "C:\\VRL\\Gener2.cnf");
  EXPECT_EQ(CarpetaProgramaRutinas, "C:\\VRL");
}

TEST_F(ConfiguracionTest, ArchivoDeInicioDeUnaLinea) {
  // With no second line the configuration name is empty, so the path tried is the program folder
  // with a trailing backslash. That path is a folder, not a file, and is reported as missing.
  EscribeLineas(kArchivoInicio, {"C:\\VRL"});
  QString salida = "sin tocar";
  LeeLineaConfig(1, salida);
  EXPECT_EQ(salida, "sin tocar");
  EXPECT_EQ(Mensajes(), QStringList{"El Archivo C:\\VRL\\ No Existe"});
}

TEST_F(ConfiguracionTest, SinArchivoDeInicio) {
  fs::BorraArchivo(kArchivoInicio);
  QString salida = "sin tocar";
  LeeLineaConfig(3, salida);
  EXPECT_EQ(salida, "sin tocar");
  // The missing start file is reported twice, and the empty configuration path that follows is
  // reported too, with two spaces where the name would be.
  EXPECT_EQ(Mensajes(), (QStringList{kInicioFaltante, kInicioFaltante, "El Archivo  No Existe"}));
}

TEST_F(ConfiguracionTest, ArchivoDeConfiguracionFaltante) {
  QString salida = "sin tocar";
  LeeLineaConfig(8, salida);
  EXPECT_EQ(salida, "sin tocar");
  EXPECT_EQ(Mensajes(), QStringList{"El Archivo C:\\VRL\\Gener1.cnf No Existe"});
}

TEST_F(ConfiguracionTest, ArchivoConNombreEnLaCarpetaDelPrograma) {
  QString carpeta;
  CarpetaLocal(carpeta);
  EscribeLineas("C:\\VRL\\Rapida.cnf", {"S"});
  QString salida;
  // The name is looked up in the program folder without regard to case, so "rapida.cnf" finds
  // Rapida.cnf.
  LeeLineaArchivo(1, "rapida.cnf", salida);
  EXPECT_EQ(salida, "S");
  salida = "sin tocar";
  LeeLineaArchivo(1, "falta.cnf", salida);
  EXPECT_EQ(salida, "sin tocar");
  EXPECT_EQ(Mensajes(), QStringList{"El Archivo falta.cnf No Existe"});
}

TEST_F(ConfiguracionTest, AgregaLineaArchivo) {
  // When the first argument is false nothing is written, so the file is not even created.
  AgregaLineaArchivo(false, "C:\\VRL\\Bitacora\\I-1.bit", "nada");
  EXPECT_FALSE(fs::Existe("C:\\VRL\\Bitacora\\I-1.bit"));
  AgregaLineaArchivo(true, "C:\\VRL\\hist.bit", "uno");
  AgregaLineaArchivo(true, "C:\\VRL\\hist.bit", "dos");
  // Each line is appended to the end of the file followed by CR LF.
  EXPECT_EQ(fs::LeeBytes("C:\\VRL\\hist.bit"), QByteArray("uno\r\ndos\r\n"));
  AgregaLineaArchivo(true, "C:\\VRL\\NoHay\\x.bit", "sin carpeta");  // swallowed
  EXPECT_TRUE(Mensajes().isEmpty());
}

TEST(ElementosTest, ListaSeparada) {
  struct Caso { QString texto; int n; QChar sep; QString esperado; };
  // An empty field gives an empty output. An index of 0, or one past the number of fields, leaves
  // the output as it was. Element 1 of empty text is empty.
  const Caso casos[] = {
      {"a,b,,d", 3, u',', ""},
      {"a,b,,d", 4, u',', "d"},
      {"a,b,,d", 5, u',', "previo"},
      {"a,b,,d", 0, u',', "previo"},
      {"a,b,,d", 1, u',', "a"},
      {"x#y", 2, u'#', "y"},
      {"", 1, u',', ""},
  };
  for (const Caso& c : casos) {
    QString salida = "previo";
    ElementoSeparado(c.texto, c.n, c.sep, salida);
    EXPECT_EQ(salida, c.esperado) << c.texto.toStdString() << " " << c.n;
  }
  QString s = "previo";
  ElementoComa("1.5,2.5", 2, s);
  EXPECT_EQ(s, "2.5");
}

TEST(ElementosTest, CarpetaProgramaYNombreDeLaComputadora) {
  // The argument is appended to the program folder exactly as given, including its leading
  // backslash.
  EXPECT_EQ(CarpetaPrograma("\\x"), "C:\\VRL\\x");
  QString nombre;
  NombreComputadora(nombre);
  EXPECT_FALSE(nombre.isEmpty());
  EXPECT_LE(nombre.size(), 15);
}

// While one piece of work reads the configuration once, another station's
// change is not seen; the next piece of work, and every read after it, see
// it. A missing file is read once too, and seen once made.
TEST_F(ConfiguracionTest, UnaLecturaUnicaVeLoQueOtraEstacionCambioAlTerminar) {
  EscribeLineas("C:\\VRL\\Gener1.cnf", {"uno", "dos"});
  {
    ConfiguracionDeUnaVez guardado;
    EXPECT_EQ(LineaDeConfiguracion(2), "dos");
    // The child process rewrites Gener1.cnf while this scope is still open.
    prueba::ProcesoHijo otra("CambiaConfiguracion", {"UNO", "DOS"});
    ASSERT_EQ(otra.Espera(), 0);
    // The read made at the start of this scope still answers, so the child's upper-case lines are
    // not seen.
    EXPECT_EQ(LineaDeConfiguracion(1), "uno");
    {
      // A nested scope reuses the outer scope's read instead of reading the file again.
      ConfiguracionDeUnaVez anidada;
      EXPECT_EQ(LineaDeConfiguracion(2), "dos");
    }
    EXPECT_EQ(LineasConfiguracion("C:\\VRL\\Gener1.cnf"), QStringList({"uno", "dos"}));
  }
  // Once the outer scope has closed, the next read goes to the file.
  EXPECT_EQ(LineaDeConfiguracion(1), "UNO");
  {
    ConfiguracionDeUnaVez guardado;
    EXPECT_EQ(LineaDeConfiguracion(2), "DOS");
    fs::BorraArchivo("C:\\VRL\\Gener1.cnf");
    // Inside the scope, deleting the file does not change the answer.
    EXPECT_EQ(LineaDeConfiguracion(2), "DOS");
  }
  QString salida = "sin tocar";
  // Outside any scope the deleted file is read and reported as missing.
  LeeLineaConfig(2, salida);
  EXPECT_EQ(salida, "sin tocar");
  EXPECT_EQ(Mensajes(), QStringList{"El Archivo C:\\VRL\\Gener1.cnf No Existe"});
  {
    ConfiguracionDeUnaVez guardado;
    EXPECT_EQ(LineasConfiguracion("C:\\VRL\\Gener1.cnf"), std::nullopt);
    EscribeLineas("C:\\VRL\\Gener1.cnf", {"nuevo"});
    // Within the same scope, a file found missing stays missing even after it is created.
    EXPECT_EQ(LineasConfiguracion("C:\\VRL\\Gener1.cnf"), std::nullopt);
  }
  EXPECT_EQ(LineaDeConfiguracion(1), "nuevo");
}
