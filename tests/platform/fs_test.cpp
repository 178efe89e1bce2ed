#include "platform/Error.h"
#include "platform/fs/MapaArchivo.h"
#include "platform/fs/Montaje.h"
#include "platform/fs/Red.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "support/MinimoCompartido.h"
#include "support/Proceso.h"
#include "support/RaizPrueba.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QThread>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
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

// Another station renames a file to another case and makes a folder this
// process looked for before it was there.
RUTINA_HIJA(CambiaNombres) {
  const QString raiz = argumentos.value(0);
  if (!QFile::rename(raiz + QStringLiteral("/c/VRL/Datos/Gener1.cnf"), raiz + QStringLiteral("/c/VRL/Datos/GENER1.CNF")))
    return 1;
  return QDir().mkdir(raiz + QStringLiteral("/c/VRL/NUEVA")) ? 0 : 2;
}

// A folder found is not looked up again, so what can change is looked up
// each time: a file (another station may rename it) and a name not found.
TEST_F(RutasTest, LoQueOtraEstacionRenombraOCreaSeHallaDeNuevo) {
  EscribeBytes(QStringLiteral("C:\\VRL\\Datos\\Gener1.cnf"), "y");
  EXPECT_EQ(fs::Local(QStringLiteral("c:\\vrl\\DATOS\\gener1.cnf")), raiz() + QStringLiteral("/c/VRL/Datos/Gener1.cnf"));
  EXPECT_EQ(fs::Local(QStringLiteral("C:\\VRL\\Nueva\\x.txt")), raiz() + QStringLiteral("/c/VRL/Nueva/x.txt"));

  prueba::ProcesoHijo hijo(QStringLiteral("CambiaNombres"), {raiz()});
  ASSERT_EQ(hijo.Espera(), 0);

  EXPECT_EQ(fs::Local(QStringLiteral("c:\\vrl\\DATOS\\gener1.cnf")), raiz() + QStringLiteral("/c/VRL/Datos/GENER1.CNF"));
  EXPECT_EQ(fs::Local(QStringLiteral("C:\\VRL\\Nueva\\x.txt")), raiz() + QStringLiteral("/c/VRL/NUEVA/x.txt"));
  EXPECT_TRUE(fs::ExisteCarpeta(QStringLiteral("c:\\vrl\\nueva")));
  // The same through the look-up of one entry, which says when none is there.
  const QString datos = raiz() + QStringLiteral("/c/VRL/Datos");
  EXPECT_EQ(fs::HallaEntrada(datos, QStringLiteral("Gener1.cnf")), std::optional(datos + QStringLiteral("/GENER1.CNF")));
  EXPECT_EQ(fs::HallaEntrada(datos, QStringLiteral("Gener2.cnf")), std::nullopt);
}

RUTINA_HIJA(HaceArchivo) {
  QFile f(argumentos.value(0));
  return f.open(QIODevice::WriteOnly) ? 0 : 1;
}

// A name looked for and not there, then made by another station under
// another case: where a miss would refuse or duplicate something (a
// folder about to be made, a look as it is now) it is found at once; a
// name this process made under one case is found under another at once.
TEST_F(RutasTest, UnNombreQueOtraEstacionHaceEnOtroCasoSeHallaDondeImporta) {
  EscribeBytes(QStringLiteral("C:\\VRL\\Datos\\Gener1.cnf"), "y");
  const QString datos = raiz() + QStringLiteral("/c/VRL/Datos");
  EXPECT_EQ(fs::Local(QStringLiteral("C:\\VRL\\Datos\\nuevo.txt")), datos + QStringLiteral("/nuevo.txt"));
  EXPECT_EQ(fs::Local(QStringLiteral("C:\\VRL\\Datos\\Control\\x.con")), datos + QStringLiteral("/Control/x.con"));

  for (const QString& hecho : {datos + QStringLiteral("/NUEVO.TXT"), datos + QStringLiteral("/CONTROL")}) {
    if (hecho.endsWith(u"CONTROL")) {
      ASSERT_TRUE(QDir().mkdir(hecho));
      continue;
    }
    prueba::ProcesoHijo hijo(QStringLiteral("HaceArchivo"), {hecho});
    ASSERT_EQ(hijo.Espera(), 0);
  }
  EXPECT_EQ(fs::LocalAlDia(QStringLiteral("C:\\VRL\\Datos\\nuevo.txt")), datos + QStringLiteral("/NUEVO.TXT"));
  // A folder on the way, and one about to be made, are looked for as they are.
  EXPECT_EQ(fs::Local(QStringLiteral("C:\\VRL\\Datos\\Control\\x.con")), datos + QStringLiteral("/CONTROL/x.con"));
  ASSERT_TRUE(fs::CreaCarpeta(QStringLiteral("C:\\VRL\\DATOS\\control")));
  EXPECT_EQ(QDir(datos).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"CONTROL"});

  // Made by this process through a local path, looked for under another case.
  QFile propio(datos + QStringLiteral("/Propio.VAL"));
  ASSERT_TRUE(propio.open(QIODevice::WriteOnly));
  EXPECT_EQ(fs::Local(datos + QStringLiteral("/Propio.VAL")), datos + QStringLiteral("/Propio.VAL"));
  EXPECT_EQ(fs::Local(QStringLiteral("C:\\VRL\\Datos\\propio.val")), datos + QStringLiteral("/Propio.VAL"));
}

// The listing this process keeps of a folder follows the files it writes
// there itself, so they need no new reading of it; a name another station
// made before them, under another case than asked, is still found once the
// listing is a second old.
TEST_F(RutasTest, ElListadoSigueLoQueEscribeElProcesoSinEsconderLoAjeno) {
  const QString carpeta = raiz() + QStringLiteral("/c/VRL");
  ASSERT_TRUE(QDir().mkpath(carpeta));
  fs::EscribeAtomico(carpeta + QStringLiteral("/total.dat"), "1");
  EXPECT_EQ(fs::HallaEntrada(carpeta, QStringLiteral("TOTAL.DAT")), std::optional(carpeta + QStringLiteral("/total.dat")));
  prueba::ProcesoHijo hijo(QStringLiteral("HaceArchivo"), {carpeta + QStringLiteral("/AJENO.VAL")});
  ASSERT_EQ(hijo.Espera(), 0);
  fs::EscribeAtomico(carpeta + QStringLiteral("/actual.dat"), "2");
  EXPECT_EQ(fs::EntradasListadas(carpeta, [](const QString& n) { return n.endsWith(u".dat"); }),
            (QStringList{"actual.dat", "total.dat"}));
  QThread::msleep(1100);
  fs::EscribeAtomico(carpeta + QStringLiteral("/total.dat"), "3");
  EXPECT_EQ(fs::HallaEntrada(carpeta, QStringLiteral("ajeno.val")), std::optional(carpeta + QStringLiteral("/AJENO.VAL")));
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

// A file holding more than the size its folder tells (as a network client
// that kept an old size, or the system's own files, which tell none) is
// read whole.
TEST_F(TextoTest, UnArchivoMasLargoQueSuTamanoSeLeeEntero) {
  const QString ruta = QStringLiteral("/proc/self/cmdline");
  ASSERT_EQ(QFileInfo(ruta).size(), 0);
  QFile archivo(ruta);
  ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
  const QByteArray esperado = archivo.readAll();
  ASSERT_FALSE(esperado.isEmpty());
  EXPECT_EQ(fs::LeeBytes(ruta), esperado);
}

TEST_F(TextoTest, ReescrituraAtomicaNoDejaTemporales) {
  const QString ruta = QStringLiteral("c:\\VRL\\compartido.cnf");
  fs::ReescribeLineas(ruta, {"1"});
  fs::ReescribeLineas(ruta, {"2", "3"});
  EXPECT_EQ(fs::LeeLineas(ruta), (QStringList{"2", "3"}));
  EXPECT_EQ(QDir(raiz() + "/c/VRL").entryList(QDir::Files | QDir::Hidden), QStringList{"compartido.cnf"});
}

TEST_F(TextoTest, UnaEscrituraEnSitioDejaSoloLosBytesNuevos) {
  const QString ruta = QStringLiteral("c:\\VRL\\copia.db");
  // Made when missing, written over when longer or shorter: nothing of the
  // copy before is left past the new end.
  for (const QByteArray& bytes : {QByteArray("corto"), QByteArray(9000, 'x'), QByteArray("otro")}) {
    fs::EscribeEnSitio(ruta, bytes);
    EXPECT_EQ(fs::LeeBytes(ruta), bytes);
  }
}

// The temporaries of atomic writes a killed writer left: those beside their
// file, unheld and untouched for long, go; a writer's that still lives (its
// lock held), a young one and any other hidden file stay.
TEST_F(TextoTest, SeQuitanLosTemporalesDeEscriturasMuertasYQuedanLosVivos) {
  const QString carpeta = raiz() + "/c/VRL";
  QDir().mkpath(carpeta);
  for (const char* archivo : {"total.dat", "Conse.dat"}) fs::EscribeAtomico(carpeta + "/" + archivo, "1");
  const QDateTime viejo = QDateTime::currentDateTime().addSecs(-3600);
  struct Caso {
    const char* nombre;
    bool antiguo;
    bool sostenido;
    bool queda;
  };
  const Caso casos[] = {
      {".total.dat.esc-Ab12Cd", true, false, false},
      {".Conse.dat.esc-x9Y8z7", true, false, false},
      {".total.dat.esc-Qw3Er5", false, false, true},  // just made
      {".total.dat.esc-Zx4Cv6", true, true, true},    // its writer lives
      {".nada.dat.esc-Ab12Cd", true, false, true},    // beside no file
      {".total.dat.esc-Ab12", true, false, true},     // not such a name
      {".total.dat.esc-Ab-2Cd", true, false, true},
      {".total.dat.Ab12Cd", true, false, true},       // a user's hidden files
      {".notas.viejas", true, false, true},
      {"total.dat.esc-Ab12Cd", true, false, true},    // not hidden
  };
  std::vector<int> sostenidos;
  for (const Caso& c : casos) {
    const QString ruta = carpeta + "/" + c.nombre;
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a medias");
    f.close();
    if (c.antiguo) {
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_TRUE(f.setFileTime(viejo, QFileDevice::FileModificationTime));
      f.close();
    }
    if (c.sostenido) {
      const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CLOEXEC);
      struct flock l {};
      l.l_type = F_WRLCK;
      l.l_whence = SEEK_SET;
      l.l_len = 1;
      ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &l), 0);
      sostenidos.push_back(fd);
    }
  }
  EXPECT_EQ(fs::QuitaTemporalesMuertos(carpeta), 2);
  for (const Caso& c : casos) EXPECT_EQ(QFile::exists(carpeta + "/" + c.nombre), c.queda) << c.nombre;
  EXPECT_EQ(fs::LeeBytes(carpeta + "/total.dat"), "1");
  // Asked for them, also the one beside no file.
  EXPECT_EQ(fs::QuitaTemporalesMuertos(carpeta, true), 1);
  EXPECT_FALSE(QFile::exists(carpeta + "/.nada.dat.esc-Ab12Cd"));
  EXPECT_TRUE(QFile::exists(carpeta + "/.total.dat.esc-Zx4Cv6"));
  EXPECT_TRUE(QFile::exists(carpeta + "/.notas.viejas"));
  for (const int fd : sostenidos) ::close(fd);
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

// A large file mapped for reading has one mapping in the process: its
// handles read the same pages, what is written to the file shows there, and
// it stays for the next handle once the last lets it go, while the file keeps
// its name; it grows with the file. A file written through its mapping, a
// small one, or one that lost its name gets a mapping of its own.
TEST(MapaArchivoTest, UnArchivoGrandeParaLeerTieneUnMapaQueQuedaMientrasTieneNombre) {
  const prueba::MinimoCompartido minimo(8192);
  qunsetenv("VORLAN_MAPA");
  QTemporaryDir dir;
  const QByteArray ruta = QFile::encodeName(dir.filePath(QStringLiteral("grande.bin")));
  const auto crea = [&](const char* texto) {
    const int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_EQ(::ftruncate(fd, 16384), 0);
    EXPECT_EQ(::pwrite(fd, texto, 8, 12000), 8);
    return fd;
  };
  const auto lee = [](const fs::MapaArchivo& m) { return std::string(reinterpret_cast<const char*>(m.En(12000)), 8); };
  const int fd = crea("primero ");
  if (!fs::MapaArchivo::EsLocal(fd)) GTEST_SKIP() << "el archivo no está en un disco local";
  const int otro = ::open(ruta.constData(), O_RDONLY | O_CLOEXEC);
  const std::uint8_t* comun = nullptr;
  {
    fs::MapaArchivo a, b;
    a.Abre(fd, false);
    b.Abre(otro, false);
    a.FijaAlcance(16384);
    b.FijaAlcance(16384);
    ASSERT_TRUE(a.MapeaYa());
    ASSERT_TRUE(b.MapeaYa());
    EXPECT_EQ(a.En(0), b.En(0));
    comun = a.En(0);
    b.Anticipa();
    ASSERT_EQ(::pwrite(fd, "escrito ", 8, 12000), 8);
    EXPECT_EQ(lee(b), "escrito ");
    // Written through its mapping, or small: its own.
    fs::MapaArchivo escrito, chico;
    escrito.Abre(fd, true);
    escrito.FijaAlcance(16384);
    chico.Abre(fd, false);
    chico.FijaAlcance(4096);
    ASSERT_TRUE(escrito.MapeaYa() && chico.MapeaYa());
    EXPECT_EQ(escrito.En(0) == comun, !escrito.Escribible());
    EXPECT_NE(chico.En(0), comun);
  }
  {
    // Kept for the next handle, as the file is now; larger once the file
    // outgrows it.
    fs::MapaArchivo c;
    c.Abre(otro, false);
    c.FijaAlcance(16384);
    ASSERT_TRUE(c.MapeaYa());
    EXPECT_EQ(c.En(0), comun);
    EXPECT_EQ(lee(c), "escrito ");
    const off_t grande = off_t{48} << 20;
    ASSERT_EQ(::ftruncate(fd, grande), 0);
    ASSERT_EQ(::pwrite(fd, "al final", 8, grande - 8), 8);
    c.FijaAlcance(grande);
    ASSERT_TRUE(c.Cubre(grande - 8, 8));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.En(grande - 8)), 8), "al final");
    EXPECT_EQ(lee(c), "escrito ");
  }
  ::close(otro);
  ::close(fd);
  // Another file under the name: its own bytes, not the old mapping's.
  ASSERT_EQ(::unlink(ruta.constData()), 0);
  const int nuevo = crea("segundo ");
  fs::MapaArchivo d;
  d.Abre(nuevo, false);
  d.FijaAlcance(16384);
  ASSERT_TRUE(d.MapeaYa());
  EXPECT_EQ(lee(d), "segundo ");
  d.Cierra();
  ::close(nuevo);
}

// The background mapping of a large file maps in the pages the page cache
// has let go too (here thrown out with POSIX_FADV_DONTNEED), reading them
// from the disk: it gets to the end of the file, so a walk reads all of it
// in place, and what it reads there is the file's.
TEST(MapaArchivoTest, ElMapaAnticipadoLlegaAlFinalAunqueLaCacheHayaSoltadoPaginas) {
  const prueba::MinimoCompartido minimo(8192);
  qunsetenv("VORLAN_MAPA");
  QTemporaryDir dir;
  const QByteArray ruta = QFile::encodeName(dir.filePath(QStringLiteral("grande.bin")));
  constexpr off_t kLargo = off_t{4} << 20;
  constexpr off_t kHueco = off_t{1} << 20;  // the pages let go: [1 MB, 2 MB)
  const int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, kLargo), 0);
  ASSERT_EQ(::pwrite(fd, "en hueco", 8, kHueco + 5000), 8);
  ASSERT_EQ(::fsync(fd), 0);
  ASSERT_EQ(::posix_fadvise(fd, kHueco, kHueco, POSIX_FADV_DONTNEED), 0);
  {
    void* vista = ::mmap(nullptr, static_cast<size_t>(kLargo), PROT_READ, MAP_SHARED, fd, 0);
    ASSERT_NE(vista, MAP_FAILED);
    std::vector<unsigned char> enCache(static_cast<size_t>(kHueco / 4096));
    ASSERT_EQ(::mincore(static_cast<char*>(vista) + kHueco, static_cast<size_t>(kHueco), enCache.data()), 0);
    ::munmap(vista, static_cast<size_t>(kLargo));
    const bool soltadas = std::any_of(enCache.begin(), enCache.end(), [](unsigned char e) { return !(e & 1); });
    if (!fs::MapaArchivo::EsLocal(fd) || !soltadas) {
      ::close(fd);
      GTEST_SKIP() << "la carpeta temporal no suelta páginas de la caché o no está en un disco local";
    }
  }
  fs::MapaArchivo m;
  m.Abre(fd, false);
  m.FijaAlcance(kLargo);
  m.Anticipa();
  for (int i = 0; i < 6000 && m.ARecorrer() < static_cast<size_t>(kLargo); ++i) QThread::msleep(10);
  EXPECT_EQ(m.ARecorrer(), static_cast<size_t>(kLargo));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.En(kHueco + 5000)), 8), "en hueco");
  m.Cierra();
  ::close(fd);
}

// The program's runtime folder, asked the way Qt's own classes ask for it.
RUTINA_HIJA(CarpetaEjecucion) {
  std::fputs(QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).constData(), stdout);
  return 0;
}

// A program started without a desktop session ($XDG_RUNTIME_DIR unset or
// empty, as from a console or a service) makes itself a runtime folder only
// its user may enter, and Qt asks for it without a word on the error output;
// what stands in the way of the usual name is left alone for a folder of
// its own.
TEST(CarpetaEjecucionTest, SinSesionSeHaceUnaCarpetaPrivadaYQtNoAvisa) {
  const QByteArray usual = "vorlan-ejecucion-" + QByteArray::number(static_cast<qulonglong>(geteuid()));
  struct Caso {
    const char* nombre;
    std::optional<QByteArray> variable;  // nullopt: unset; "@": the folder below
    std::function<void(const QString& usual)> prepara;
    const char* esperada;  // "usual", "otra" (a unique name beside it) or "dada"
  };
  const Caso casos[] = {
      {"sin variable", std::nullopt, {}, "usual"},
      {"variable vacía", QByteArray(), {}, "usual"},
      {"carpeta propia abierta a todos",
       std::nullopt,
       [](const QString& ruta) {
         ASSERT_TRUE(QDir().mkdir(ruta));
         ASSERT_EQ(chmod(QFile::encodeName(ruta).constData(), 0755), 0);
       },
       "usual"},
      {"un archivo con ese nombre", std::nullopt, [](const QString& ruta) {
         QFile archivo(ruta);
         ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
       }, "otra"},
      {"un enlace con ese nombre",
       std::nullopt,
       [](const QString& ruta) { ASSERT_TRUE(QFile::link(QDir::rootPath(), ruta)); },
       "otra"},
      {"variable de la sesión", QByteArray("@"), {}, "dada"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    QTemporaryDir temporal;
    const QString ruta = temporal.filePath(QString::fromLatin1(usual));
    if (c.prepara) c.prepara(ruta);
    const QString dada = temporal.filePath(QStringLiteral("sesion"));
    QDir().mkdir(dada);
    QFile::setPermissions(dada, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TMPDIR"), temporal.path());
    entorno.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    if (c.variable)
      entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), *c.variable == "@" ? dada : QString::fromLatin1(*c.variable));
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--rutina-hija"), QStringLiteral("CarpetaEjecucion")});
    ASSERT_TRUE(hijo.waitForFinished(60000));
    const QString errores = QString::fromLocal8Bit(hijo.readAllStandardError());
    const QString carpeta = QString::fromLocal8Bit(hijo.readAllStandardOutput());
    EXPECT_EQ(hijo.exitCode(), 0);
    EXPECT_FALSE(errores.contains(QStringLiteral("XDG_RUNTIME_DIR")) || errores.contains(QStringLiteral("QStandardPaths")))
        << errores.toStdString();

    if (QByteArray(c.esperada) == "dada") {
      EXPECT_EQ(carpeta, dada);
      continue;
    }
    if (QByteArray(c.esperada) == "usual") EXPECT_EQ(carpeta, ruta);
    else EXPECT_TRUE(carpeta.startsWith(ruta + u'-')) << carpeta.toStdString();
    struct stat datos {};
    ASSERT_EQ(lstat(QFile::encodeName(carpeta).constData(), &datos), 0) << carpeta.toStdString();
    EXPECT_TRUE(S_ISDIR(datos.st_mode));
    EXPECT_EQ(datos.st_uid, geteuid());
    EXPECT_EQ(datos.st_mode & 07777, 0700u);
  }
}

// --- The mount of a network folder and its settings.

namespace {

// Mountinfo lines as the system writes them (a blank in a mount point is
// "\040").
const QByteArray kMontajes =
    "22 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
    "45 22 0:40 / /srv/tienda\\040uno rw,relatime - fuse.glusterfs vm:/tienda rw,user_id=0,group_id=0,"
    "default_permissions,allow_other,max_read=131072\n"
    "46 22 0:41 / /mnt/smb rw,relatime - cifs //srv/datos rw,vers=3.1.1,cache=strict,username=caja,nobrl,actimeo=1\n"
    "47 22 0:42 / /mnt/smb rw,relatime - cifs //srv/datos rw,vers=3.1.1,cache=none,username=caja,actimeo=1\n"
    "48 22 0:43 / /mnt/nfs rw,relatime - nfs4 srv:/datos rw,vers=4.2,hard,proto=tcp,local_lock=none,addr=10.0.0.2\n"
    "49 22 0:44 / /mnt/nfs3 rw,relatime - nfs srv:/datos rw,vers=3,nolock,local_lock=all,addr=10.0.0.2\n"
    "50 22 0:45 / /mnt/ssh rw,nosuid,nodev - fuse.sshfs caja@srv:/datos rw,user_id=0,group_id=0\n";

}  // namespace

TEST(MontajeTest, CadaCarpetaEstaEnElUltimoMontajeDeLaRutaMasLarga) {
  const QList<fs::Montaje> montajes = fs::LeeMontajes(kMontajes);
  ASSERT_EQ(montajes.size(), 7);
  const struct {
    const char* ruta;
    const char* tipo;
    const char* opcion;  // one of its options
  } casos[] = {
      {"/srv/tienda uno/DATOS", "fuse.glusterfs", "allow_other"},
      {"/srv/tienda uno", "fuse.glusterfs", "rw"},
      {"/srv/tienda", "ext4", "rw"},  // not under the point with the blank
      {"/mnt/smb/VRL", "cifs", "cache=none"},  // mounted over the first one
      {"/mnt/nfs3/x", "nfs", "nolock"},
      {"/home/caja", "ext4", "relatime"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ruta);
    const auto m = fs::MontajeDe(montajes, QString::fromUtf8(c.ruta));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->tipo, c.tipo);
    EXPECT_TRUE(m->opciones.contains(QString::fromLatin1(c.opcion))) << m->opciones.join(u',').toStdString();
  }
}

TEST(MontajeTest, LosAjustesQueNoSonSegurosParaVariasEstacionesSeNombran) {
  const QList<fs::Montaje> montajes = fs::LeeMontajes(kMontajes);
  const auto en = [&](const char* ruta, const QStringList& cliente = {}) {
    fs::Montaje m = *fs::MontajeDe(montajes, QString::fromUtf8(ruta));
    m.cliente = cliente;
    return fs::AjustesInseguros(m);
  };
  const QStringList gluster = {"--process-name", "fuse", "--volfile-server=vm", "--volfile-id=/tienda", "/srv/tienda uno"};
  EXPECT_EQ(en("/srv/tienda uno", gluster), QStringList());
  EXPECT_EQ(en("/srv/tienda uno", QStringList{"--direct-io-mode=enable", "--attribute-timeout=0", "--entry-timeout=0"} + gluster),
            QStringList());
  EXPECT_EQ(en("/srv/tienda uno", QStringList{"--kernel-writeback-cache=yes"} + gluster),
            QStringList{"sin kernel-writeback-cache"});
  EXPECT_EQ(en("/srv/tienda uno", QStringList{"--kernel-writeback-cache=no"} + gluster), QStringList());
  EXPECT_EQ(en("/srv/tienda uno"), QStringList());  // its client is not seen: not judged
  // The cifs mount of the last line (cache=none) is the one in use.
  EXPECT_EQ(en("/mnt/smb"), QStringList());
  fs::Montaje smb = fs::LeeMontajes(kMontajes)[2];
  EXPECT_EQ(fs::AjustesInseguros(smb), (QStringList{"cache=none", "sin nobrl"}));
  EXPECT_EQ(en("/mnt/nfs"), QStringList());
  EXPECT_EQ(en("/mnt/nfs3"), QStringList{"sin nolock ni local_lock (local_lock=none)"});
  EXPECT_EQ(en("/mnt/ssh").size(), 1);
  EXPECT_EQ(en("/home"), QStringList());

  smb.opciones.removeAll("cache=strict");
  EXPECT_EQ(fs::TextoAvisoRed({"/mnt/smb/DATOS"}, smb, fs::AjustesInseguros(smb)),
            "La carpeta /mnt/smb/DATOS está en //srv/datos (cifs, montado en /mnt/smb) con ajustes que no son seguros "
            "para varias estaciones: esta estación puede leer datos viejos o perder lo que escriben las demás. Se "
            "necesita: cache=none; sin nobrl. Vea \"Varias estaciones en red\" en el README.");
}

namespace {

// A GlusterFS client's graph as its mount shows it: one "volume" per
// translator, each naming its type.
QByteArray Grafo(const std::vector<const char*>& tipos) {
  QByteArray volfile;
  QByteArray debajo = "tienda-client-0";
  volfile += "volume tienda-client-0\n    type protocol/client\n    option remote-host vm\nend-volume\n\n";
  for (const char* tipo : tipos) {
    const QByteArray nombre = "tienda-" + QByteArray(tipo).split('/').last();
    volfile += "volume " + nombre + "\n    type " + tipo + "\n    option flush-behind on\n    subvolumes " + debajo +
               "\nend-volume\n\n";
    debajo = nombre;
  }
  return volfile + "volume meta-autoload\n    type meta\n    subvolumes " + debajo + "\nend-volume\n";
}

}  // namespace

TEST(MontajeTest, ElGrafoDelClienteGlusterNombraLasCachesQueElVolumenLeDeja) {
  const std::vector<const char*> comunes = {"cluster/distribute", "features/utime", "performance/io-threads",
                                            "debug/io-stats"};
  const auto con = [&](std::vector<const char*> propios) {
    propios.insert(propios.end(), comunes.begin(), comunes.end());
    return propios;
  };
  const struct {
    const char* nombre;
    std::optional<QByteArray> volfile;  // none: the mount shows no graph
    QStringList ajustes;
  } casos[] = {
      {"ajustes por omisión",
       Grafo(con({"performance/write-behind", "performance/open-behind", "performance/quick-read",
                  "performance/md-cache", "performance/nl-cache"})),
       {"en el volumen, performance.write-behind off, performance.open-behind off, performance.quick-read off, "
        "performance.stat-prefetch off"}},
      // group db-workload keeps open-behind on.
      {"solo group db-workload", Grafo(con({"performance/open-behind"})), {"en el volumen, performance.open-behind off"}},
      {"ajustes del README", Grafo(con({})), {}},
      {"sin grafo", std::nullopt, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    QTemporaryDir punto;
    if (c.volfile) {
      ASSERT_TRUE(QDir(punto.path()).mkpath(".meta/graphs/active"));
      QFile f(punto.filePath(".meta/graphs/active/volfile"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(*c.volfile);
    }
    fs::Montaje m{punto.path(), "fuse.glusterfs", "vm:/tienda", {"rw", "allow_other"}, {}, {}};
    m.traductores = fs::TraductoresGluster(m.punto);
    EXPECT_EQ(m.traductores.contains("protocol/client"), c.volfile.has_value());
    EXPECT_EQ(fs::AjustesInseguros(m), c.ajustes);
    // The client's own unsafe option is named beside them.
    m.cliente = {"--kernel-writeback-cache=yes", "--volfile-id=/tienda", m.punto};
    EXPECT_EQ(fs::AjustesInseguros(m), QStringList{"sin kernel-writeback-cache"} + c.ajustes);
  }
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
