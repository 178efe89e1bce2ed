#include "platform/Error.h"
#include "platform/fs/MapaArchivo.h"
#include "platform/fs/Red.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "support/RaizPrueba.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstring>
#include <vector>

using RutasTest = RaizPrueba;

TEST_F(RutasTest, ResuelveSinImportarMayusculas) {
  EscribeBytes(QStringLiteral("C:\\VRL\\VORLAN.INI"), "x");
  EscribeBytes(QStringLiteral("C:\\VRL\\Datos\\Gener1.cnf"), "y");
  const QString ini = raiz() + QStringLiteral("/c/VRL/VORLAN.INI");
  const QString cnf = raiz() + QStringLiteral("/c/VRL/Datos/Gener1.cnf");

  struct Caso { const char* ruta; QString esperado; };
  const Caso casos[] = {
      {"c:\\VRL\\Vorlan.ini", ini},
      {"C:/vrl/vorlan.INI", ini},
      {"c:\\vrl/Vorlan.ini", ini},
      {"C:\\VRL\\datos\\..\\Vorlan.ini", ini},
      {"C:\\VRL\\DATOS\\.\\GENER1.CNF", cnf},
      {"c:\\\\VRL\\\\datos\\gener1.cnf", cnf},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(fs::Local(QString::fromUtf8(c.ruta)), c.esperado) << c.ruta;
  }
}

TEST_F(RutasTest, NombresNuevosConservanSuCasoYOtrasUnidades) {
  EXPECT_EQ(fs::Local(QStringLiteral("c:\\VRL\\Nuevo\\Archivo.TXT")), raiz() + QStringLiteral("/c/VRL/Nuevo/Archivo.TXT"));
  EXPECT_EQ(fs::Local(QStringLiteral("D:\\Respaldo\\x.dbf")), raiz() + QStringLiteral("/d/Respaldo/x.dbf"));
  EXPECT_EQ(fs::Local(QStringLiteral("/tmp/Algo\\raro")), QStringLiteral("/tmp/Algo\\raro"));
  EXPECT_EQ(fs::FormaWindows(raiz() + QStringLiteral("/d/Respaldo/x.dbf")), QStringLiteral("D:\\Respaldo\\x.dbf"));
}

TEST_F(RutasTest, CarpetaDelProgramaPorOmisionYPorVariable) {
  EXPECT_EQ(fs::CarpetaDelPrograma(), QStringLiteral("C:\\VRL"));
  qputenv("VORLAN_PROGRAM_FOLDER", "D:\\Vorlan\\");
  EXPECT_EQ(fs::CarpetaDelPrograma(), QStringLiteral("D:\\Vorlan"));
  qunsetenv("VORLAN_PROGRAM_FOLDER");
}

TEST_F(RutasTest, NombreYCarpetaDeUnaRuta) {
  EXPECT_EQ(fs::NombreArchivo(QStringLiteral("C:\\otra\\Gener2.cnf")), QStringLiteral("Gener2.cnf"));
  EXPECT_EQ(fs::NombreArchivo(QStringLiteral("C:Gener2.cnf")), QStringLiteral("Gener2.cnf"));
  EXPECT_EQ(fs::NombreArchivo(QStringLiteral("C:\\otra\\")), QString());
  EXPECT_EQ(fs::CarpetaDe(QStringLiteral("C:\\otra\\Gener2.cnf")), QStringLiteral("C:\\otra"));
}

using TextoTest = RaizPrueba;

TEST_F(TextoTest, Windows1252EnDisco) {
  const QString ruta = QStringLiteral("c:\\VRL\\prueba.txt");
  fs::ReescribeLineas(ruta, {QStringLiteral("Configuración"), QStringLiteral("€ año")});
  const QByteArray bytes = fs::LeeBytes(ruta);
  EXPECT_EQ(bytes, QByteArray("Configuraci\xF3n\r\n\x80 a\xF1o\r\n"));
  EXPECT_EQ(static_cast<unsigned char>(bytes[11]), 0xF3);
  EXPECT_EQ(fs::LeeLineas(ruta), (QStringList{QStringLiteral("Configuración"), QStringLiteral("€ año")}));
}

TEST_F(TextoTest, LineasConCrLfOLfSolo) {
  EXPECT_EQ(fs::DivideLineas("a\r\nb\nc"), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(fs::DivideLineas("a\r\n\r\n"), (QStringList{"a", ""}));
  EXPECT_TRUE(fs::DivideLineas("").isEmpty());
  EXPECT_EQ(fs::DeCp1252OUtf8("a\xC3\xB1o"), QStringLiteral("año"));
  EXPECT_EQ(fs::DeCp1252OUtf8("a\xF1o"), QStringLiteral("año"));
}

TEST_F(TextoTest, ArchivoFaltanteEsNoExiste) {
  try {
    fs::LeeLineas(QStringLiteral("c:\\VRL\\no.txt"));
    FAIL();
  } catch (const plat::Error& e) {
    EXPECT_EQ(e.clase(), plat::Clase::NoExiste);
  }
}

TEST_F(TextoTest, ReescrituraAtomicaNoDejaTemporales) {
  const QString ruta = QStringLiteral("c:\\VRL\\compartido.cnf");
  fs::ReescribeLineas(ruta, {"1"});
  fs::ReescribeLineas(ruta, {"2", "3"});
  EXPECT_EQ(fs::LeeLineas(ruta), (QStringList{"2", "3"}));
  EXPECT_EQ(QDir(raiz() + "/c/VRL").entryList(QDir::Files | QDir::Hidden), QStringList{"compartido.cnf"});
}

TEST_F(TextoTest, AnexosDeVariosProcesosNoSeMezclan) {
  const QString ruta = QStringLiteral("c:\\VRL\\bitacora.txt");
  const QString local = fs::Local(ruta);
  // Two shells append long lines at once; every line must come out whole.
  const QString linea(3000, u'x');
  QList<QProcess*> hijos;
  for (int p = 0; p < 2; ++p) {
    auto* h = new QProcess;
    const QString guion = QStringLiteral("for i in $(seq 200); do printf '%s%d\\r\\n' \"$L\" $i >> \"$F\"; done");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("L", linea);
    env.insert("F", local);
    h->setProcessEnvironment(env);
    h->start("sh", {"-c", guion});
    hijos << h;
  }
  for (int i = 0; i < 200; ++i) fs::AgregaLinea(ruta, linea + QString::number(i));
  for (QProcess* h : hijos) {
    ASSERT_TRUE(h->waitForFinished(60000));
    delete h;
  }
  const QStringList lineas = fs::LeeLineas(ruta);
  ASSERT_EQ(lineas.size(), 600);
  for (const QString& l : lineas) ASSERT_TRUE(l.startsWith(linea) && l.size() <= 3003) << l.size();
}

TEST(RelojTest, SePuedeFijar) {
  const QDateTime momento(QDate(2024, 3, 5), QTime(10, 30, 15));
  fs::FijaAhora(momento);
  EXPECT_EQ(fs::Ahora(), momento);
  EXPECT_EQ(fs::Hoy(), QDate(2024, 3, 5));
  fs::LiberaReloj();
  EXPECT_NE(fs::Ahora(), momento);
}

// A file is mapped once its handle has been used a while (a query's short
// open costs no mapping), at once with VORLAN_MAPA=ya (or "lectura", for
// reading only), never with "no"; it is written only where the filesystem
// writes pages in place; and what goes through the mapping is what every
// read of the file sees.
TEST(MapaArchivoTest, SeMapeaTrasUnRatoDeUsoYLoEscritoLoLeeElArchivo) {
  QTemporaryDir dir;
  const QByteArray ruta = QFile::encodeName(dir.filePath(QStringLiteral("mapa.bin")));
  const int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 8192), 0);
  if (!fs::MapaArchivo::EsLocal(fd)) GTEST_SKIP() << "el archivo no está en un disco local";
  struct statfs sistema {};
  ASSERT_EQ(::fstatfs(fd, &sistema), 0);
  const bool enSuSitio = fs::MapaArchivo::EnSuSitio(static_cast<long>(sistema.f_type));
  const struct {
    const char* modo;  // VORLAN_MAPA, or null
    int primerUso;     // the first use that finds it mapped; 0: never
    bool escribe;      // written through the mapping (where pages are written in place)
  } casos[] = {
      {nullptr, fs::MapaArchivo::kUsosAntesDeMapear, true},
      {"ya", 1, true},
      {"lectura", 1, false},
      {"no", 0, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.modo ? c.modo : "sin variable");
    if (c.modo) qputenv("VORLAN_MAPA", c.modo);
    else qunsetenv("VORLAN_MAPA");
    fs::MapaArchivo mapa;
    mapa.Abre(fd, true);
    mapa.FijaAlcance(8192);
    int primero = 0;
    for (int uso = 1; uso <= 3 * fs::MapaArchivo::kUsosAntesDeMapear && !primero; ++uso)
      if (mapa.Cubre(4096, 8)) primero = uso;
    EXPECT_EQ(primero, c.primerUso);
    if (!primero) continue;
    EXPECT_FALSE(mapa.Cubre(8190, 8));  // past the reach
    EXPECT_EQ(mapa.CubreEscritura(4096, 8), c.escribe && enSuSitio);
    if (!mapa.CubreEscritura(4096, 8)) continue;
    std::memcpy(mapa.En(4096), c.modo ? "mapa ya " : "diferido", 8);
    mapa.Publica32(4104, 0x01020304u);
    char leido[12] = {};
    ASSERT_EQ(::pread(fd, leido, sizeof leido, 4096), static_cast<ssize_t>(sizeof leido));
    EXPECT_EQ(std::memcmp(leido, c.modo ? "mapa ya \x04\x03\x02\x01" : "diferido\x04\x03\x02\x01", 12), 0);
  }
  qunsetenv("VORLAN_MAPA");
  ::close(fd);
}

// --- Reading a file another machine writes.

TEST(RedTest, LasPaginasQueTocanLosBytesPedidosSeOlvidanEnterasYLasDemasQuedan) {
  QTemporaryDir dir;
  const QByteArray ruta = QFile::encodeName(dir.filePath(QStringLiteral("red.bin")));
  const int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const QByteArray bytes(4 * 4096, 'r');
  ASSERT_EQ(::pwrite(fd, bytes.constData(), bytes.size(), 0), bytes.size());
  ASSERT_EQ(::fsync(fd), 0);
  // Which of the file's pages this machine keeps.
  void* mapa = ::mmap(nullptr, bytes.size(), PROT_READ, MAP_SHARED, fd, 0);
  ASSERT_NE(mapa, MAP_FAILED);
  const auto guardadas = [&] {
    std::vector<unsigned char> v(4);
    ::mincore(mapa, bytes.size(), v.data());
    QString r;
    for (unsigned char p : v) r += p & 1 ? u'G' : u'-';
    return r;
  };
  const auto leeTodo = [&] {
    QByteArray b(bytes.size(), '\0');
    ASSERT_EQ(::pread(fd, b.data(), b.size(), 0), b.size());
  };
  leeTodo();
  fs::OlvidaPaginas(fd, 0, 0);
  if (guardadas() != "----") GTEST_SKIP() << "este sistema de archivos no suelta sus páginas";
  const struct {
    qint64 pos, largo;
    const char* quedan;
  } casos[] = {
      {4096 + 100, 10, "G-GG"},  // inside one page: that page whole
      {4000, 200, "--GG"},       // across two
      {8192, 4096, "GG-G"},      // exactly one
      {12000, 0, "GG--"},        // to the end
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.pos);
    leeTodo();
    ASSERT_EQ(guardadas(), "GGGG");
    fs::OlvidaPaginas(fd, c.pos, c.largo);
    EXPECT_EQ(guardadas(), c.quedan);
  }
  EXPECT_EQ(fs::TamanoEnServidor(fd), bytes.size());
  EXPECT_EQ(fs::EntregaEscrito(fd), 0);
  ::munmap(mapa, bytes.size());
  ::close(fd);
}
