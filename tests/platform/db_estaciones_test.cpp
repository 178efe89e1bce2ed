// Stations are processes: appends of two processes at once, record locks,
// exclusive use, locks freed by kill -9, and a writer killed mid-append.

#include "db_comun.h"
#include "platform/db/Bloqueo.h"
#include "platform/db/Dbf.h"
#include "platform/fs/MapaArchivo.h"
#include "platform/db/Numeracion.h"
#include "platform/db/PuntosFalla.h"
#include "platform/db/Recorrido.h"
#include "platform/db/Temporales.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Texto.h"
#include "support/Proceso.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <random>
#include <thread>

using db::Tabla;
using plat::Clase;
using prueba::AvisaPadre;
using prueba::EsperaPadre;
using prueba::ProcesoHijo;

namespace {

const QString kFilas = QStringLiteral("FILAS.DBF");

// A row that shows whether it was written whole: its text repeats a pattern
// made from the station and the sequence, and CHEQUEO sums them.
QString Patron(int estacion, int sec) {
  const QString base = QStringLiteral("%1-%2|").arg(estacion).arg(sec);
  return base.repeated(200 / base.size() + 1).left(200);
}

void CreaFilas() {
  Tabla::Crea(kDatos, kFilas,
              {{"ESTACION", 'N', 2, 0}, {"SEC", 'N', 7, 0}, {"TEXTO", 'C', 200, 0}, {"CHEQUEO", 'N', 10, 0},
               {"RELLENO", 'C', 80, 0}});
}

std::unique_ptr<Tabla> AbreEn(const QString& carpeta, const QString& nombre, bool exclusiva = false) {
  auto t = std::make_unique<Tabla>();
  t->SetCarpeta(carpeta);
  t->SetNombreTabla(nombre);
  t->SetExclusive(exclusiva);
  t->Open();
  return t;
}

void AgregaFila(Tabla& t, int estacion, int sec) {
  t.Append();
  t.FieldByName("ESTACION").SetAsInteger(estacion);
  t.FieldByName("SEC").SetAsInteger(sec);
  t.FieldByName("TEXTO").SetAsString(Patron(estacion, sec));
  t.FieldByName("CHEQUEO").SetAsInteger(estacion * 1000000 + sec);
  t.FieldByName("RELLENO").SetAsString(QString(80, QChar(u'a' + sec % 26)));
  t.Post();
}

// Checks every row; returns the sequences seen per station, in file order.
QMap<int, QList<int>> RevisaFilas(Tabla& t) {
  QMap<int, QList<int>> vistas;
  for (t.First(); !t.Eof(); t.Next()) {
    const int e = static_cast<int>(t.FieldByName("ESTACION").AsInteger());
    const int s = static_cast<int>(t.FieldByName("SEC").AsInteger());
    EXPECT_EQ(t.FieldByName("TEXTO").AsString(), Patron(e, s)) << "fila " << t.RecNo();
    EXPECT_EQ(t.FieldByName("CHEQUEO").AsInteger(), e * 1000000 + s) << "fila " << t.RecNo();
    EXPECT_EQ(t.FieldByName("RELLENO").AsString(), QString(80, QChar(u'a' + s % 26))) << "fila " << t.RecNo();
    vistas[e] << s;
  }
  return vistas;
}

quint32 CuentaCabecera(const QByteArray& b) {
  return static_cast<quint8>(b[4]) | (static_cast<quint8>(b[5]) << 8) | (static_cast<quint8>(b[6]) << 16) |
         (static_cast<quint32>(static_cast<quint8>(b[7])) << 24);
}

}  // namespace

// Children: arguments are the folder, the table and then their own.

RUTINA_HIJA(AgregaFilas) {
  auto t = AbreEn(argumentos[0], argumentos[1]);
  const int estacion = argumentos[2].toInt(), cuantas = argumentos[3].toInt();
  AvisaPadre("LISTO");
  if (EsperaPadre() != "YA") return 2;
  qint64 anterior = 0;
  for (int i = 1; i <= cuantas; ++i) {
    AgregaFila(*t, estacion, i);
    if (t->RecNo() <= anterior) return 3;  // numbers only grow
    anterior = t->RecNo();
  }
  return 0;
}

// With a third argument "tanda", all of it in one run of writes
// (db::TandaEscritura), as a save is.
RUTINA_HIJA(AgregaSinFin) {
  std::optional<db::TandaEscritura> tanda;
  if (argumentos.value(2) == "tanda") tanda.emplace();
  auto t = AbreEn(argumentos[0], argumentos[1]);
  for (int i = 1;; ++i) {
    AgregaFila(*t, 7, i);
    if (i == 200) AvisaPadre("EN MARCHA");
  }
}

RUTINA_HIJA(EditaYEspera) {
  auto t = AbreEn(argumentos[0], argumentos[1]);
  t->Edit();
  t->FieldByName("TEXTO").SetAsString("del hijo");
  AvisaPadre("EDITANDO");
  if (EsperaPadre() != "POST") return 2;
  t->Post();
  AvisaPadre("HECHO");
  EsperaPadre();
  return 0;
}

RUTINA_HIJA(AbreYEspera) {
  auto t = AbreEn(argumentos[0], argumentos[1], argumentos[2] == "exclusiva");
  AvisaPadre("ABIERTA");
  EsperaPadre();
  return 0;
}

class PruebaEstaciones : public PruebaTabla {
 protected:
  void SetUp() override {
    PruebaTabla::SetUp();
    CreaFilas();
  }
};

TEST_F(PruebaEstaciones, DosProcesosAgreganALaVez) {
  auto observador = Abre(kFilas);
  ProcesoHijo a("AgregaFilas", {kDatos, kFilas, "1", "1000"});
  ProcesoHijo b("AgregaFilas", {kDatos, kFilas, "2", "1000"});
  ASSERT_EQ(a.EsperaLinea(), "LISTO");
  ASSERT_EQ(b.EsperaLinea(), "LISTO");
  a.Envia("YA");
  b.Envia("YA");
  // A reader meanwhile sees only whole rows.
  auto lector = Abre(kFilas);
  for (int i = 0; i < 20; ++i) {
    lector->Refresh();
    RevisaFilas(*lector);
  }
  EXPECT_EQ(a.Espera(), 0);
  EXPECT_EQ(b.Espera(), 0);

  EXPECT_EQ(observador->RecordCount(), 0);  // not until it refreshes
  observador->Refresh();
  EXPECT_EQ(observador->RecordCount(), 2000);
  const auto vistas = RevisaFilas(*observador);
  QList<int> esperadas;
  for (int i = 1; i <= 1000; ++i) esperadas << i;
  EXPECT_EQ(vistas.value(1), esperadas);  // each station's rows whole and in its order
  EXPECT_EQ(vistas.value(2), esperadas);
  observador->Last();
  EXPECT_EQ(observador->RecNo(), 2000);
  observador->Close();
  const QByteArray bytes = Bytes(kFilas);
  EXPECT_EQ(CuentaCabecera(bytes), 2000u);
  EXPECT_EQ(bytes.size(), 32 + 5 * 32 + 1 + 2000 * 300 + 1);
  EXPECT_EQ(bytes.back(), '\x1A');
}

TEST_F(PruebaEstaciones, ElBloqueoDeRegistroValeEntreProcesos) {
  {
    auto t = Abre(kFilas);
    AgregaFila(*t, 1, 1);
    AgregaFila(*t, 1, 2);
  }
  auto t = Abre(kFilas);
  ProcesoHijo hijo("EditaYEspera", {kDatos, kFilas});
  ASSERT_EQ(hijo.EsperaLinea(), "EDITANDO");
  EXPECT_EQ(ErrorDe([&] { t->Edit(); }),
            std::make_pair(Clase::Bloqueado, QString("El registro 1 de la tabla FILAS.DBF está bloqueado por otro usuario")));
  t->Next();
  t->Edit();  // record 2 is free
  t->Cancel();
  t->First();
  hijo.Envia("POST");
  ASSERT_EQ(hijo.EsperaLinea(), "HECHO");
  t->Edit();
  EXPECT_EQ(t->FieldByName("TEXTO").AsString(), "del hijo");
  t->Post();
  hijo.Envia("FIN");
  EXPECT_EQ(hijo.Espera(), 0);
}

TEST_F(PruebaEstaciones, MatarAlQueBloqueaLiberaSusBloqueos) {
  {
    auto t = Abre(kFilas);
    AgregaFila(*t, 1, 1);
  }
  {
    ProcesoHijo hijo("EditaYEspera", {kDatos, kFilas});
    ASSERT_EQ(hijo.EsperaLinea(), "EDITANDO");
    auto t = Abre(kFilas);
    EXPECT_EQ(ErrorDe([&] { t->Edit(); }).first, Clase::Bloqueado);
    hijo.Mata();
    t->Edit();
    EXPECT_EQ(t->FieldByName("TEXTO").AsString(), Patron(1, 1));  // the child's edit never reached the file
    t->Cancel();
  }
  ProcesoHijo hijo("AbreYEspera", {kDatos, kFilas, "exclusiva"});
  ASSERT_EQ(hijo.EsperaLinea(), "ABIERTA");
  EXPECT_EQ(ErrorDe([&] { Abre(kFilas); }).first, Clase::EnUso);
  hijo.Mata();
  auto t = Abre(kFilas, true);
  EXPECT_EQ(t->RecordCount(), 1);
}

TEST_F(PruebaEstaciones, UsoExclusivoFallaMientrasOtroProcesoLaTieneAbierta) {
  ProcesoHijo hijo("AbreYEspera", {kDatos, kFilas, "compartida"});
  ASSERT_EQ(hijo.EsperaLinea(), "ABIERTA");
  EXPECT_EQ(ErrorDe([&] { Abre(kFilas, true); }).first, Clase::EnUso);
  EXPECT_EQ(ErrorDe([&] { Tabla::Borra(kDatos, kFilas); }).first, Clase::EnUso);
  auto compartida = Abre(kFilas);  // sharing is fine
  compartida->Close();
  hijo.Envia("FIN");
  EXPECT_EQ(hijo.Espera(), 0);
  auto t = Abre(kFilas, true);
  EXPECT_TRUE(t->Active());
}

// Arguments: a local file, "escribe" or "quieto". Holds the file's write
// byte until the parent says so, writing the file all the while or not.
RUTINA_HIJA(TieneElCerrojo) {
  const int fd = ::open(QFile::encodeName(argumentos[0]).constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0 || !db::IntentaBloqueo(fd, db::kBloqueoEscritura, db::TipoBloqueo::Exclusivo)) return 1;
  std::atomic<bool> sigue = true;
  std::thread trabajo([&] {
    for (char n = 0; sigue; ++n) {
      if (argumentos[1] == "escribe" && ::pwrite(fd, &n, 1, 0) != 1) return;
      QThread::msleep(20);
    }
  });
  AvisaPadre("TOMADO");
  EsperaPadre();
  sigue = false;
  trabajo.join();
  ::close(fd);
  return 0;
}

// A station that waits for a write lock another station holds waits while
// that station works on the file (past the wait's bound without it), and
// is told the file is busy once the holder keeps it without working.
TEST_F(PruebaEstaciones, QuienEsperaUnCerrojoEsperaMientrasSuDuenioTrabajaYNoSiSeDetiene) {
  const QString archivo = fs::Local(fs::Une(kDatos, "cerrojo.bin"));
  fs::EscribeAtomico(archivo, QByteArray(16, 'x'));
  const db::Cerrojo cerrojo{db::kBloqueoEscritura, 1, 1500, "ocupado", 60000};
  for (const char* modo : {"escribe", "quieto"}) {
    SCOPED_TRACE(modo);
    ProcesoHijo hijo("TieneElCerrojo", {archivo, modo});
    ASSERT_EQ(hijo.EsperaLinea(), "TOMADO");
    const int fd = ::open(QFile::encodeName(archivo).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::atomic<int> fin = 0;  // 1 taken, 2 busy
    QElapsedTimer reloj;
    reloj.start();
    std::thread espera([&] {
      try {
        db::EsperaBloqueo(fd, cerrojo, db::TipoBloqueo::Exclusivo);
        fin = 1;
      } catch (const plat::Error& e) {
        fin = e.clase() == Clase::EnUso && e.mensaje() == "ocupado" ? 2 : 3;
      }
    });
    if (QByteArray(modo) == "escribe") {
      // Twice the bound without work, and still waiting.
      while (reloj.elapsed() < 3000 && fin == 0) QThread::msleep(20);
      EXPECT_EQ(fin, 0);
      hijo.Envia("SUELTA");
      espera.join();
      EXPECT_EQ(fin, 1);
    } else {
      espera.join();
      EXPECT_EQ(fin, 2);
      EXPECT_GE(reloj.elapsed(), 1500);
      EXPECT_LT(reloj.elapsed(), 30000);
      hijo.Envia("SUELTA");
    }
    EXPECT_EQ(hijo.Espera(), 0);
    ::close(fd);
  }
}

// Arguments: folder, table. Makes the table with a unique tag.
RUTINA_HIJA(CreaTabla) {
  Tabla::Crea(argumentos[0], argumentos[1], {{"CLAVE", 'C', 8, 0}}, {{"ICLAVE", "CLAVE", true, false}});
  return 0;
}

// A table this station looked for and did not find, made by another
// station under another case a moment later: it opens, with its index.
TEST_F(PruebaEstaciones, UnaTablaQueOtraEstacionAcabaDeHacerEnOtroCasoSeAbre) {
  EXPECT_EQ(ErrorDe([&] { Abre("nueva.dbf"); }).first, Clase::NoExiste);
  ProcesoHijo hijo("CreaTabla", {kDatos, "NUEVA.DBF"});
  ASSERT_EQ(hijo.Espera(), 0);
  EXPECT_EQ(Abre("nueva.dbf")->IndexNames(), QStringList{"ICLAVE"});
}

TEST_F(PruebaEstaciones, UnProcesoMatadoMientrasAgregaDejaUnArchivoLegible) {
  for (int vuelta = 0; vuelta < 2; ++vuelta) {
    SCOPED_TRACE(vuelta);
    ProcesoHijo hijo("AgregaSinFin", {kDatos, kFilas});
    ASSERT_EQ(hijo.EsperaLinea(), "EN MARCHA");
    QThread::msleep(20 + 37 * vuelta);
    hijo.Mata();

    auto t = Abre(kFilas);
    const auto vistas = RevisaFilas(*t);
    const QList<int> sec = vistas.value(7);
    ASSERT_GE(sec.size(), 200);
    for (int i = 0; i < sec.size(); ++i) ASSERT_EQ(sec[i], i + 1);
    const qint64 filas = t->RecordCount();
    // A writer killed between its record and its header left the count one
    // short; the open for writing set it right.
    EXPECT_EQ(CuentaCabecera(Bytes(kFilas)), filas);
    // The table goes on: appends land after the last whole row.
    AgregaFila(*t, 8, 1);
    EXPECT_EQ(t->RecNo(), filas + 1);
    t->Delete();
    t->Close();
    EXPECT_EQ(CuentaCabecera(Bytes(kFilas)), filas + 1);
    auto e = Abre(kFilas, true);
    e->EmptyTable();
  }
}

// --- Where stations meet: the numbering lock and fresh lookups.

namespace {

const QString kNumeros = QStringLiteral("NUMEROS.DBF");
const QString kPrecios = QStringLiteral("PRECIOS.DBF");

void CreaNumeros() {
  Tabla::Crea(kDatos, kNumeros, {{"NUMERO", 'N', 8, 0}, {"ESTACION", 'N', 2, 0}}, {{"INUMERO", "NUMERO"}});
}

// "last + 1" as the routines do it: the highest number by its tag, plus one.
qint64 TomaSiguiente(Tabla& t, int estacion) {
  db::Numeracion n(t);
  t.Last();
  const qint64 siguiente = t.IsEmpty() ? 1 : t.FieldByName("NUMERO").AsInteger() + 1;
  t.Append();
  t.FieldByName("NUMERO").SetAsInteger(siguiente);
  t.FieldByName("ESTACION").SetAsInteger(estacion);
  t.Post();
  return siguiente;
}

}  // namespace

RUTINA_HIJA(TomaNumeros) {
  auto t = AbreEn(argumentos[0], kNumeros);
  t->SetIndexName("INUMERO");
  const int estacion = argumentos[1].toInt(), cuantos = argumentos[2].toInt();
  AvisaPadre("LISTO");
  if (EsperaPadre() != "YA") return 2;
  for (int i = 0; i < cuantos; ++i) TomaSiguiente(*t, estacion);
  return 0;
}

RUTINA_HIJA(NumeraYEspera) {
  auto t = AbreEn(argumentos[0], kNumeros);
  db::Numeracion n(*t);
  AvisaPadre("NUMERANDO");
  EsperaPadre();
  return 0;
}

// Takes orders from the parent: "<key> <price>" posts a new price for the
// row of that key.
RUTINA_HIJA(CambiaPrecios) {
  auto t = AbreEn(argumentos[0], kPrecios);
  t->SetIndexName("ICLAVE");
  for (QString orden = EsperaPadre(); !orden.isEmpty(); orden = EsperaPadre()) {
    const QStringList partes = orden.split(u' ');
    if (!t->FindKey({partes[0]})) return 2;
    t->Edit();
    t->FieldByName("PRECIO").SetAsString(partes[1]);
    t->Post();
    AvisaPadre("HECHO");
  }
  return 0;
}

TEST_F(PruebaEstaciones, DosProcesosNumeranSinRepetirNiSaltarse) {
  CreaNumeros();
  ProcesoHijo a("TomaNumeros", {kDatos, "1", "500"});
  ProcesoHijo b("TomaNumeros", {kDatos, "2", "500"});
  ASSERT_EQ(a.EsperaLinea(), "LISTO");
  ASSERT_EQ(b.EsperaLinea(), "LISTO");
  a.Envia("YA");
  b.Envia("YA");
  EXPECT_EQ(a.Espera(), 0);
  EXPECT_EQ(b.Espera(), 0);
  auto t = Abre(kNumeros);
  t->SetIndexName("INUMERO");
  QMap<int, int> porEstacion;
  qint64 esperado = 1;
  for (t->First(); !t->Eof(); t->Next(), ++esperado) {
    ASSERT_EQ(t->FieldByName("NUMERO").AsInteger(), esperado);
    ++porEstacion[static_cast<int>(t->FieldByName("ESTACION").AsInteger())];
  }
  EXPECT_EQ(esperado - 1, 1000);
  EXPECT_EQ(porEstacion.value(1), 500);
  EXPECT_EQ(porEstacion.value(2), 500);
}

TEST_F(PruebaEstaciones, LaNumeracionEsperaPocoYSeLiberaAlCerrarOMorir) {
  CreaNumeros();
  auto t = Abre(kNumeros);
  {
    ProcesoHijo hijo("NumeraYEspera", {kDatos});
    ASSERT_EQ(hijo.EsperaLinea(), "NUMERANDO");
    // Bounded: after a few seconds a clear error naming the table.
    EXPECT_EQ(ErrorDe([&] { db::Numeracion n(*t); }),
              std::make_pair(Clase::EnUso, QString("La numeración de la tabla NUMEROS.DBF está ocupada por otra estación")));
    hijo.Mata();
    EXPECT_EQ(TomaSiguiente(*t, 1), 1);  // the dead holder's lock is gone
  }
  // Released at Close: another handle of this process takes it at once.
  auto otra = Abre(kNumeros);
  t->TomaNumeracion();
  t->Close();
  EXPECT_EQ(TomaSiguiente(*otra, 2), 2);
  // A station that has not refreshed still numbers after the others' rows.
  t->Open();
  t->SetIndexName("INUMERO");
  TomaSiguiente(*otra, 2);
  EXPECT_EQ(TomaSiguiente(*t, 1), 4);
}

TEST_F(PruebaEstaciones, UnPrecioQuePostaOtraEstacionSeVeEnLaSiguienteBusqueda) {
  Tabla::Crea(kDatos, kPrecios, {{"CLAVE", 'C', 10, 0}, {"PRECIO", 'N', 10, 2}}, {{"ICLAVE", "CLAVE"}});
  auto t = Abre(kPrecios);
  for (const char* clave : {"A1", "B2", "C3"}) {
    t->Append();
    t->FieldByName("CLAVE").SetAsString(clave);
    t->FieldByName("PRECIO").SetAsFloat(10);
    t->Post();
  }
  t->SetIndexName("ICLAVE");
  ProcesoHijo hijo("CambiaPrecios", {kDatos});
  // Each lookup stands on B2 after the other station posted a new price;
  // this station has read the old one and never refreshes.
  struct Caso {
    const char* como;
    std::function<void()> busca;
  };
  const Caso casos[] = {
      {"FindKey", [&] { ASSERT_TRUE(t->FindKey({"B2"})); }},
      {"FindNearest", [&] { t->FindNearest({"B"}); }},
      {"SetRange", [&] { t->SetRange({"B2"}, {"B2"}); }},
      {"Locate por el índice", [&] { ASSERT_TRUE(t->Locate("CLAVE", {"B2"})); }},
      {"Edit", [&] {
         ASSERT_TRUE(t->FindKey({"B2"}));
         hijo.Envia("B2 99.5");  // after this station stands on the row
         ASSERT_EQ(hijo.EsperaLinea(), "HECHO");
         t->Edit();
       }},
  };
  int vuelta = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    const QString precio = QString::number(11 + vuelta++);
    t->CancelRange();
    ASSERT_TRUE(t->FindKey({"B2"}));
    EXPECT_NE(t->FieldByName("PRECIO").AsString(), precio);  // the old price, read here first
    hijo.Envia("B2 " + precio);
    ASSERT_EQ(hijo.EsperaLinea(), "HECHO");
    t->First();
    c.busca();
    EXPECT_EQ(t->FieldByName("CLAVE").AsString(), "B2");
    EXPECT_EQ(t->FieldByName("PRECIO").AsString(), QString(c.como) == QString("Edit") ? "99.5" : precio);
    t->Cancel();
  }
  hijo.Envia("");
}

// A key searched for again goes to the row that has it now: the way down
// the index a station found for it before no longer holds once another
// station, or this one, split its pages or moved its keys.
TEST_F(PruebaEstaciones, UnaClaveBuscadaOtraVezLlevaALaFilaQueLaTieneTrasLosCambiosDeOtraEstacionYLosPropios) {
  Tabla::Crea(kDatos, kPrecios, {{"CLAVE", 'C', 10, 0}, {"PRECIO", 'N', 10, 2}}, {{"ICLAVE", "CLAVE"}});
  auto t = Abre(kPrecios);
  auto otra = Abre(kPrecios);
  const auto agrega = [](Tabla& en, const QString& clave, int precio) {
    en.Append();
    en.FieldByName("CLAVE").SetAsString(clave);
    en.FieldByName("PRECIO").SetAsFloat(precio);
    en.Post();
  };
  const auto clave = [](char letra, int i) { return QStringLiteral("%1%2").arg(QChar(letra)).arg(i, 4, 10, QChar(u'0')); };
  for (int i = 0; i < 600; ++i) agrega(*t, clave('M', i), i);
  t->SetIndexName("ICLAVE");
  otra->SetIndexName("ICLAVE");
  // The price of the row a search stands on; -1 when none has the key.
  const auto precio = [&](const QString& k) {
    return t->FindKey({k}) ? static_cast<int>(t->FieldByName("PRECIO").AsFloat()) : -1;
  };
  for (int i : {100, 300, 599}) ASSERT_EQ(precio(clave('M', i)), i);

  // The other station puts a key after each of them (every page of the tag
  // splits, every key moves), moves one key away and gives another a new
  // row.
  for (int i = 0; i < 600; ++i) agrega(*otra, clave('M', i) + u'A', 1000 + i);
  ASSERT_TRUE(otra->FindKey({clave('M', 300)}));
  otra->Edit();
  otra->FieldByName("CLAVE").SetAsString(clave('Z', 300));
  otra->Post();
  ASSERT_TRUE(otra->FindKey({clave('M', 100)}));
  otra->Delete();
  agrega(*otra, clave('M', 100), 5100);
  EXPECT_EQ(precio(clave('M', 300)), -1);
  EXPECT_EQ(precio(clave('Z', 300)), 300);
  EXPECT_EQ(precio(clave('M', 100)), 5100);
  EXPECT_EQ(precio(clave('M', 599)), 599);
  EXPECT_EQ(precio(clave('M', 7) + u'A'), 1007);

  // This station's own change of a key it searched for.
  ASSERT_TRUE(t->FindKey({clave('M', 599)}));
  t->Edit();
  t->FieldByName("CLAVE").SetAsString(clave('Y', 599));
  t->Post();
  EXPECT_EQ(precio(clave('M', 599)), -1);
  agrega(*t, clave('M', 599), 7599);
  EXPECT_EQ(precio(clave('M', 599)), 7599);
  EXPECT_EQ(precio(clave('Y', 599)), 599);
}

// --- Appends recognised by their record: a row reserved before it shows.

namespace {

// Reserves a row of NUMERO argumentos[1], tells the parent its record and
// digest, and dies before the row goes live.
RUTINA_HIJA(ReservaYMuere) {
  auto t = AbreEn(argumentos[0], kNumeros);
  t->Append();
  t->FieldByName("NUMERO").SetAsInteger(argumentos[1].toLongLong());
  t->PostReservado([](qint64 n, const QByteArray& firma) {
    AvisaPadre(QString::number(n) + u' ' + QString::fromLatin1(firma.toHex()));
    falla::Arma(QStringLiteral("prueba.reservada"));
    falla::Punto("prueba.reservada");
  });
  return 0;
}

}  // namespace

TEST_F(PruebaEstaciones, UnaFilaReservadaNoSeVeHastaQueSeHaceViva) {
  CreaNumeros();
  auto t = Abre(kNumeros);
  auto otra = Abre(kNumeros);
  otra->SetIndexName("INUMERO");
  // A reservation its writer could not note stays deleted; the row is still
  // being appended.
  t->Append();
  t->FieldByName("NUMERO").SetAsInteger(6);
  EXPECT_THROW(t->PostReservado([](qint64, const QByteArray&) { throw plat::Error(QStringLiteral("sin diario")); }),
               plat::Error);
  EXPECT_EQ(t->State(), db::Dataset::Estado::Insertando);
  t->Cancel();

  t->Append();
  t->FieldByName("NUMERO").SetAsInteger(7);
  qint64 reservado = 0;
  QByteArray firma;
  const qint64 n = t->PostReservado([&](qint64 r, const QByteArray& f) {
    reservado = r;
    firma = f;
    otra->Refresh();
    EXPECT_FALSE(otra->FindKey({7}));
    EXPECT_EQ(otra->RecordCount(), 0);
    EXPECT_EQ(otra->EstadoReserva(r, f), Tabla::Reserva::Reservada);
  });
  EXPECT_EQ(n, 2);
  EXPECT_EQ(n, reservado);
  EXPECT_EQ(t->RecNo(), n);
  EXPECT_EQ(t->FieldByName("NUMERO").AsInteger(), 7);
  ASSERT_TRUE(otra->FindKey({7}));
  EXPECT_EQ(otra->RecNo(), n);
  otra->Refresh();
  EXPECT_EQ(otra->RecordCount(), 1);
  EXPECT_EQ(otra->EstadoReserva(n, firma), Tabla::Reserva::Viva);
  EXPECT_EQ(otra->EstadoReserva(n, QByteArray("otra")), Tabla::Reserva::Ajena);
  EXPECT_EQ(otra->EstadoReserva(n + 1, firma), Tabla::Reserva::Ajena);
  EXPECT_EQ(otra->TagsDiscrepantes(), QStringList());
}

TEST_F(PruebaEstaciones, UnaReservaDeUnaEstacionMuertaEsSuyaYSeTerminaSinOtraFila) {
  CreaNumeros();
  ProcesoHijo hijo("ReservaYMuere", {kDatos, "7"});
  const QStringList reserva = hijo.EsperaLinea().split(u' ');
  ASSERT_TRUE(hijo.EsperaQueMuera());
  ASSERT_EQ(reserva.size(), 2);
  const qint64 n = reserva[0].toLongLong();
  const QByteArray firma = QByteArray::fromHex(reserva[1].toLatin1());

  // Another station sees nothing of it and appends past it.
  auto otra = Abre(kNumeros);
  otra->SetIndexName("INUMERO");
  EXPECT_FALSE(otra->FindKey({7}));
  otra->Append();
  otra->FieldByName("NUMERO").SetAsInteger(8);
  otra->Post();
  EXPECT_EQ(otra->RecNo(), n + 1);

  // The dead station, started again, finds its row by the record it noted.
  auto t = Abre(kNumeros);
  ASSERT_EQ(t->EstadoReserva(n, firma), Tabla::Reserva::Reservada);
  EXPECT_EQ(t->EstadoReserva(n + 1, firma), Tabla::Reserva::Ajena);
  t->Restituye(n);
  EXPECT_EQ(t->RecNo(), n);
  EXPECT_EQ(t->FieldByName("NUMERO").AsInteger(), 7);
  EXPECT_EQ(t->EstadoReserva(n, firma), Tabla::Reserva::Viva);
  t->Restituye(n);  // a live row stays as it is
  otra->Refresh();
  EXPECT_EQ(Columna(*otra, "NUMERO"), (QStringList{"7", "8"}));
  EXPECT_EQ(otra->RecordCount(), 2);
  EXPECT_EQ(otra->TagsDiscrepantes(), QStringList());
}

// --- The header's change mark: writers trust the header's count while no
// writer stopped halfway, whether their header is mapped or not.

namespace {

// A child whose table headers and indexes are mapped from the start
// ("mapa"), or never, as over a network filesystem ("sin-mapa").
void ModoDeMapa(const QString& modo) {
  qputenv("VORLAN_MAPA", modo == u"sin-mapa" ? "no" : "ya");
}

quint32 MarcaCabecera(const QByteArray& b) {
  return static_cast<quint8>(b[16]) | (static_cast<quint8>(b[17]) << 8) | (static_cast<quint8>(b[18]) << 16) |
         (static_cast<quint32>(static_cast<quint8>(b[19])) << 24);
}

constexpr int kLongCabeceraFilas = 32 + 5 * 32 + 1;
constexpr int kLongFila = 1 + 2 + 7 + 200 + 10 + 80;

// The file of FILAS.DBF holds exactly `filas` whole rows, counted in its
// header, and no writer is marked halfway.
void ExigeArchivoExacto(const QByteArray& b, qint64 filas) {
  EXPECT_EQ(CuentaCabecera(b), filas);
  EXPECT_EQ(MarcaCabecera(b) % 2, 0u);
  EXPECT_EQ(b.size(), kLongCabeceraFilas + filas * kLongFila + 1);
  EXPECT_EQ(b.back(), '\x1A');
}

// Station e's rows as they were appended, and those it changed since
// (station e + 10): together every sequence, once.
QList<int> SecuenciasDe(const QMap<int, QList<int>>& vistas, int estacion) {
  QList<int> s = vistas.value(estacion) + vistas.value(estacion + 10);
  std::sort(s.begin(), s.end());
  return s;
}

}  // namespace

// Arguments: folder, table, station, "mapa" or "sin-mapa", rows. Appends
// the rows; after every third it rewrites the row before it as station + 10.
RUTINA_HIJA(AgregaYCambia) {
  ModoDeMapa(argumentos[3]);
  auto t = AbreEn(argumentos[0], argumentos[1]);
  const int estacion = argumentos[2].toInt(), cuantas = argumentos[4].toInt();
  AvisaPadre("LISTO");
  if (EsperaPadre() != "YA") return 2;
  qint64 anterior = 0;
  for (int i = 1; i <= cuantas; ++i) {
    AgregaFila(*t, estacion, i);
    if (i % 3 == 0) {
      if (!t->VeARegistro(anterior)) return 3;
      t->Edit();
      t->FieldByName("ESTACION").SetAsInteger(estacion + 10);
      t->FieldByName("TEXTO").SetAsString(Patron(estacion + 10, i - 1));
      t->FieldByName("CHEQUEO").SetAsInteger((estacion + 10) * 1000000 + i - 1);
      t->Post();
    }
    anterior = t->RecNo();
  }
  return 0;
}

// Arguments: folder, table, station, "mapa" or "sin-mapa", the point to die
// at and its pass. Appends rows 1, 2 ... until the seam stops it.
RUTINA_HIJA(AgregaHastaCaer) {
  ModoDeMapa(argumentos[3]);
  falla::Arma(argumentos[4], argumentos[5].toInt());
  auto t = AbreEn(argumentos[0], argumentos[1]);
  for (int i = 1; i <= 10; ++i) AgregaFila(*t, argumentos[2].toInt(), i);
  return 0;
}

TEST_F(PruebaEstaciones, EstacionesConYSinMapaAgreganYCambianMientrasOtraLeeFilasEnteras) {
  auto quieta = Abre(kFilas);
  AgregaFila(*quieta, 5, 1);
  ProcesoHijo a("AgregaYCambia", {kDatos, kFilas, "1", "mapa", "600"});
  ProcesoHijo b("AgregaYCambia", {kDatos, kFilas, "2", "sin-mapa", "600"});
  ASSERT_EQ(a.EsperaLinea(), "LISTO");
  ASSERT_EQ(b.EsperaLinea(), "LISTO");
  a.Envia("YA");
  b.Envia("YA");
  // A reader meanwhile: whole rows only, and never fewer than before.
  auto lector = Abre(kFilas);
  qint64 vistas = 0;
  for (int i = 0; i < 30; ++i) {
    lector->Refresh();
    RevisaFilas(*lector);
    EXPECT_GE(lector->RecordCount(), vistas);
    vistas = lector->RecordCount();
  }
  EXPECT_EQ(a.Espera(), 0);
  EXPECT_EQ(b.Espera(), 0);

  // The station that stood still appends after every row of the others.
  AgregaFila(*quieta, 5, 2);
  EXPECT_EQ(quieta->RecNo(), 1202);
  lector->Refresh();
  EXPECT_EQ(lector->RecordCount(), 1202);
  const auto filas = RevisaFilas(*lector);
  QList<int> todas;
  for (int i = 1; i <= 600; ++i) todas << i;
  EXPECT_EQ(SecuenciasDe(filas, 1), todas);
  EXPECT_EQ(SecuenciasDe(filas, 2), todas);
  EXPECT_EQ(filas.value(5), (QList<int>{1, 2}));
  lector->Close();
  quieta->Close();
  ExigeArchivoExacto(Bytes(kFilas), 1202);
}

TEST_F(PruebaEstaciones, QuienTeniaLaTablaAbiertaAgregaTrasLaAltaQueOtraDejoAMedias) {
  using namespace db::puntos;
  for (const char* punto : {kRegistroAMedias, kAntesDeClaves, kAntesDeCuenta}) {
    for (const QString& modo : {QStringLiteral("mapa"), QStringLiteral("sin-mapa")}) {
      SCOPED_TRACE(std::string(punto) + " " + modo.toStdString());
      CreaFilas();
      auto abierta = Abre(kFilas);
      AgregaFila(*abierta, 9, 1);
      ProcesoHijo hijo("AgregaHastaCaer", {kDatos, kFilas, "1", modo, punto, "3"});
      ASSERT_TRUE(hijo.EsperaQueMuera());
      // The dead writer's mark is left: its count is not to be trusted.
      EXPECT_EQ(MarcaCabecera(Bytes(kFilas)) % 2, 1u);

      // The row it wrote whole is kept; a half row is no record.
      const QList<int> suyas = punto == std::string(kRegistroAMedias) ? QList<int>{1, 2} : QList<int>{1, 2, 3};
      AgregaFila(*abierta, 9, 2);
      EXPECT_EQ(abierta->RecNo(), 1 + suyas.size() + 1);
      abierta->Refresh();
      const auto filas = RevisaFilas(*abierta);
      EXPECT_EQ(filas.value(1), suyas);
      EXPECT_EQ(filas.value(9), (QList<int>{1, 2}));
      abierta->Close();
      ExigeArchivoExacto(Bytes(kFilas), 1 + suyas.size() + 1);
    }
  }
}

TEST(MapaArchivo, SoloSeMapeaDondeTodosLosProcesosCompartenLasPaginas) {
  const struct {
    long tipo;
    bool coherente;
  } casos[] = {
      {0xEF53, true},       // ext4
      {0x58465342, true},   // xfs
      {0x01021994, true},   // tmpfs
      {0x6969, false},      // nfs
      {0xFF534D42, false},  // cifs
      {0xFE534D42, false},  // smb2
      {0x65735546, false},  // fuse (sshfs and the like)
  };
  for (const auto& c : casos) EXPECT_EQ(fs::MapaArchivo::Coherente(c.tipo), c.coherente) << std::hex << c.tipo;
}

TEST_F(PruebaEstaciones, QuienAgregaSinPararNoDejaSinTurnoAQuienLeeOEscribe) {
  ProcesoHijo hijo("AgregaSinFin", {kDatos, kFilas});
  ASSERT_EQ(hijo.EsperaLinea(), "EN MARCHA");
  // Every read and write of this station gets its turn while the other
  // station appends without a pause (none gives up as "ocupada").
  auto t = Abre(kFilas);
  qint64 vistas = 0;
  for (int i = 1; i <= 100; ++i) {
    t->Refresh();
    EXPECT_GE(t->RecordCount(), vistas);
    vistas = t->RecordCount();
    AgregaFila(*t, 8, i);
  }
  hijo.Mata();
  t->Refresh();
  const auto filas = RevisaFilas(*t);
  QList<int> nuestras;
  for (int i = 1; i <= 100; ++i) nuestras << i;
  EXPECT_EQ(filas.value(8), nuestras);
  const QList<int> suyas = filas.value(7);
  for (int i = 0; i < suyas.size(); ++i) ASSERT_EQ(suyas[i], i + 1);
}

TEST_F(PruebaEstaciones, QuienAgregaConIndicesSinPararNoDejaSinTurnoAQuienLeeElIndiceBajoSuBloqueo) {
  // A station that writes row after row keeps the index file's lock between
  // its rows; one that reads the index under that lock (no mapping: every
  // search takes it) asks for its turn and gets it, as it gets the table.
  const QString filas = QStringLiteral("FILASI.DBF");
  Tabla::Crea(kDatos, filas,
              {{"ESTACION", 'N', 2, 0}, {"SEC", 'N', 7, 0}, {"TEXTO", 'C', 200, 0}, {"CHEQUEO", 'N', 10, 0},
               {"RELLENO", 'C', 80, 0}},
              {{"CHEQUEO", "CHEQUEO"}});
  ProcesoHijo hijo("AgregaSinFin", {kDatos, filas});
  ASSERT_EQ(hijo.EsperaLinea(), "EN MARCHA");
  qputenv("VORLAN_MAPA", "no");
  auto t = Abre(filas);
  t->SetIndexName("CHEQUEO");
  for (int i = 1; i <= 100; ++i) {
    ASSERT_TRUE(t->FindKey({7 * 1000000 + i})) << i;
    EXPECT_EQ(t->FieldByName("SEC").AsInteger(), i);
    AgregaFila(*t, 8, i);
    ASSERT_TRUE(t->FindKey({8 * 1000000 + i})) << i;
  }
  hijo.Mata();
  qunsetenv("VORLAN_MAPA");
  t->Refresh();
  const auto vistas = RevisaFilas(*t);
  EXPECT_EQ(vistas.value(8).size(), 100);
  // Every row is in the tag once.
  qint64 enIndice = 0;
  for (t->First(); !t->Eof(); t->Next()) ++enIndice;
  EXPECT_EQ(enIndice, t->RecordCount());
}

// --- Key searches while other stations change the tag and its rows.

namespace {

const QString kClaves = QStringLiteral("CLAVES.DBF");
constexpr int kFilasClaves = 8;  // few, so that searches meet the rows being written

// A row that shows whether it is whole and belongs to its key: TEXTO and
// CHEQUEO follow from CLAVE and SEC.
QString PatronDeClave(const QString& clave, int sec) {
  const QString base = QStringLiteral("%1:%2|").arg(clave).arg(sec);
  return base.repeated(200 / base.size() + 1).left(200);
}
qint64 ChequeoDeClave(const QString& clave, int sec) {
  qint64 suma = 0;
  for (const QChar c : clave) suma = suma * 31 % 100000 + c.unicode();
  return suma * 10000 + sec;
}

void PonFilaDeClave(Tabla& t, const QString& clave, int sec) {
  t.FieldByName("CLAVE").SetAsString(clave);
  t.FieldByName("SEC").SetAsInteger(sec);
  t.FieldByName("TEXTO").SetAsString(PatronDeClave(clave, sec));
  t.FieldByName("CHEQUEO").SetAsInteger(ChequeoDeClave(clave, sec));
}

// Row r (1..kFilasClaves) is keyed "K<r>" or, while moved, "X<r>".
QString ClaveFija(char letra, int r) { return QStringLiteral("%1%2").arg(QChar(letra)).arg(r, 4, 10, QChar(u'0')); }

// CLAVES.DBF with its rows "K<r>", sequence 0.
void CreaClaves() {
  Tabla::Crea(kDatos, kClaves, {{"CLAVE", 'C', 10, 0}, {"SEC", 'N', 7, 0}, {"TEXTO", 'C', 200, 0}, {"CHEQUEO", 'N', 10, 0}},
              {{"ICLAVE", "CLAVE"}});
  auto t = AbreEn(kDatos, kClaves);
  for (int r = 1; r <= kFilasClaves; ++r) {
    t->Append();
    PonFilaDeClave(*t, ClaveFija('K', r), 0);
    t->Post();
  }
}

}  // namespace

// Arguments: folder, station (1 or 2), "mapa" or "sin-mapa", writes. Over
// its own rows (those of its parity) it moves a key to the other letter,
// rewrites a row keeping its key, or appends a row of a new key, in turn;
// then appends "FIN<station>".
RUTINA_HIJA(MueveClaves) {
  ModoDeMapa(argumentos[2]);
  auto t = AbreEn(argumentos[0], kClaves);
  t->SetIndexName("ICLAVE");
  const int estacion = argumentos[1].toInt(), cuantas = argumentos[3].toInt();
  AvisaPadre("LISTO");
  if (EsperaPadre() != "YA") return 2;
  for (int i = 1; i <= cuantas; ++i) {
    const int r = (i * 2 + estacion) % kFilasClaves + 1;
    if (i % 3 == 2) {
      t->Append();
      PonFilaDeClave(*t, QStringLiteral("N%1-%2").arg(estacion).arg(i), i);
    } else {
      if (!t->VeARegistro(r)) return 3;
      t->Edit();
      const QString clave = t->FieldByName("CLAVE").AsString();
      PonFilaDeClave(*t, i % 3 == 1 ? clave : ClaveFija(clave.startsWith(u'K') ? 'X' : 'K', r), i);
    }
    t->Post();
    // Lookups between writes, as a station at the counter does: the other
    // station's searches meet writes starting while they run.
    for (int k = 1; k <= 30; ++k) t->FindKey({ClaveFija('K', k % kFilasClaves + 1)});
  }
  t->Append();
  PonFilaDeClave(*t, QStringLiteral("FIN%1").arg(estacion), 0);
  t->Post();
  return 0;
}

TEST_F(PruebaEstaciones, UnaBusquedaMientrasOtrasEstacionesCambianClavesDaSiempreUnaFilaEnteraDeSuClave) {
  CreaClaves();
  auto t = Abre(kClaves);
  t->SetIndexName("ICLAVE");
  constexpr int kEscrituras = 1500;
  ProcesoHijo a("MueveClaves", {kDatos, "1", "mapa", QString::number(kEscrituras)});
  ProcesoHijo b("MueveClaves", {kDatos, "2", "sin-mapa", QString::number(kEscrituras)});
  ASSERT_EQ(a.EsperaLinea(), "LISTO");
  ASSERT_EQ(b.EsperaLinea(), "LISTO");
  a.Envia("YA");
  b.Envia("YA");
  // Searches until both stations are done: every row found is whole and of
  // the key searched for. A station that ended without its last row gave
  // up: nothing more to wait for.
  std::mt19937 azar(7);
  int halladas = 0, malas = 0;
  QString primeraMala;
  bool terminaron = false;
  for (int i = 0; i < 2'000'000 && !terminaron; ++i) {
    if (i % 256 == 0) {
      const bool acabo1 = a.Termino(), acabo2 = b.Termino();
      const bool fin1 = t->FindKey({"FIN1"}), fin2 = t->FindKey({"FIN2"});
      terminaron = fin1 && fin2;
      if ((acabo1 && !fin1) || (acabo2 && !fin2)) break;
    }
    const int n = std::uniform_int_distribution<int>(1, kEscrituras)(azar);
    const QString clave = n % 8 == 0 ? QStringLiteral("N%1-%2").arg(1 + n % 2).arg(n)
                                     : ClaveFija(n % 2 ? 'K' : 'X', n % kFilasClaves + 1);
    if (!t->FindKey({clave})) continue;
    ++halladas;
    const QString hallada = t->FieldByName("CLAVE").AsString();
    const int sec = static_cast<int>(t->FieldByName("SEC").AsInteger());
    if (hallada != clave || t->FieldByName("TEXTO").AsString() != PatronDeClave(hallada, sec) ||
        t->FieldByName("CHEQUEO").AsInteger() != ChequeoDeClave(hallada, sec)) {
      if (malas++ == 0) primeraMala = clave + " -> " + hallada + " " + t->FieldByName("TEXTO").AsString().left(30);
    }
  }
  EXPECT_TRUE(terminaron);
  EXPECT_EQ(a.Espera(), 0);
  EXPECT_EQ(b.Espera(), 0);
  EXPECT_EQ(malas, 0) << primeraMala.toStdString();
  EXPECT_GT(halladas, 0);
}

// --- A search that another station's write falls into.

namespace {

// A key to search for whose making runs `escritura` once (the text it
// converts to is the key): the search makes its key after it started
// reading without the lock, so another station's write lands inside the
// search at the same point every run.
struct ClaveConEscritura {
  QString texto;
};
std::function<void()> gEscrituraEnLaBusqueda;

QVariant ClaveQueEscribe(const QString& texto, std::function<void()> escritura) {
  static const bool registrada = QMetaType::registerConverter<ClaveConEscritura, QString>([](const ClaveConEscritura& c) {
    if (auto escribe = std::exchange(gEscrituraEnLaBusqueda, {})) escribe();
    return c.texto;
  });
  (void)registrada;
  gEscrituraEnLaBusqueda = std::move(escritura);
  return QVariant::fromValue(ClaveConEscritura{texto});
}

}  // namespace

// Arguments: folder, row. Moves the row's key from "K" to "X" once the
// parent says so, stopping (SIGSTOP) with half of the new row written,
// its locks held, until it is sent SIGCONT.
RUTINA_HIJA(MueveClaveAMedias) {
  auto t = AbreEn(argumentos[0], kClaves);
  const int r = argumentos[1].toInt();
  if (!t->VeARegistro(r)) return 3;
  falla::ArmaPausa(db::puntos::kRegistroAMedias);
  AvisaPadre("LISTO");
  if (EsperaPadre() != "YA") return 2;
  t->Edit();
  PonFilaDeClave(*t, ClaveFija('X', r), 77);
  t->Post();
  return 0;
}

TEST_F(PruebaEstaciones, TrasUnaBusquedaFallidaPorOtraEstacionLaFilaActualEstaEnteraYEsLaDelArchivo) {
  // A search starts without the lock, finds the key and copies its row
  // while another station is writing that row (moving its key away): the
  // reading does not stand, the search runs again under the lock once the
  // writer is done, finds nothing and keeps its position. The row it stands
  // on is then the one on file, whole, never the half-written copy.
  constexpr int kFila = 3;
  const QString indice = db::RutaCompanero(fs::Local(fs::Une(kDatos, kClaves)), QStringLiteral("mdx"));
  for (const bool soloLectura : {false, true}) {
    SCOPED_TRACE(soloLectura ? "sólo lectura" : "lectura y escritura");
    CreaClaves();
    qputenv("VORLAN_MAPA", "ya");
    auto t = Abre(kClaves, false, soloLectura);
    qunsetenv("VORLAN_MAPA");
    t->SetIndexName("ICLAVE");
    ASSERT_TRUE(t->FindKey({ClaveFija('K', kFila)}));
    ASSERT_EQ(t->FieldByName("SEC").AsInteger(), 0);

    ProcesoHijo hijo("MueveClaveAMedias", {kDatos, QString::number(kFila)});
    ASSERT_EQ(hijo.EsperaLinea(), "LISTO");
    std::thread reanuda;
    const QVariant clave = ClaveQueEscribe(ClaveFija('K', kFila), [&] {
      hijo.Envia("YA");
      for (int i = 0; i < 20000 && !Detenido(hijo.Pid()); ++i) QThread::usleep(500);
      // The writer goes on once this station waits for the index file.
      reanuda = std::thread([&] {
        EsperaQuienPideSuTurno(indice);
        ::kill(static_cast<pid_t>(hijo.Pid()), SIGCONT);
      });
    });
    EXPECT_FALSE(t->FindKey({clave}));
    reanuda.join();
    EXPECT_FALSE(gEscrituraEnLaBusqueda) << "la búsqueda no hizo su clave";
    EXPECT_EQ(hijo.Espera(), 0);

    // The row holds its new key, whole, and this station stands on it.
    EXPECT_EQ(t->RecNo(), kFila);
    const QString hallada = t->FieldByName("CLAVE").AsString();
    const int sec = static_cast<int>(t->FieldByName("SEC").AsInteger());
    EXPECT_EQ(hallada, ClaveFija('X', kFila));
    EXPECT_EQ(sec, 77);
    EXPECT_EQ(t->FieldByName("TEXTO").AsString(), PatronDeClave(hallada, sec));
    EXPECT_EQ(t->FieldByName("CHEQUEO").AsInteger(), ChequeoDeClave(hallada, sec));
    ASSERT_TRUE(t->FindKey({ClaveFija('X', kFila)}));
    EXPECT_EQ(t->RecNo(), kFila);
    t->Close();
  }
}

// --- Stations of other versions of the program.

// Arguments: folder, table, then what the other station is: a version
// number (a later build: it holds that version's byte on the table and its
// index, as its open does), or "entera" (a build from before the version
// bytes, which locked its index file whole to write: it tries that lock
// once and says whether it got it, holding it until the parent answers).
RUTINA_HIJA(EstacionDeOtraVersion) {
  const QString dbf = fs::Local(fs::Une(argumentos[0], argumentos[1]));
  const int fdDbf = ::open(QFile::encodeName(dbf).constData(), O_RDWR | O_CLOEXEC);
  const int fdMdx = ::open(QFile::encodeName(db::RutaCompanero(dbf, QStringLiteral("mdx"))).constData(), O_RDWR | O_CLOEXEC);
  if (fdDbf < 0 || fdMdx < 0) return 2;
  if (argumentos[2] == u"entera") {
    AvisaPadre(db::IntentaBloqueo(fdMdx, 0, db::TipoBloqueo::Exclusivo, 0) ? "BLOQUEADO" : "OCUPADO");
  } else {
    const qint64 version = db::kBloqueoVersiones + argumentos[2].toInt();
    if (!db::IntentaBloqueo(fdDbf, db::kBloqueoApertura, db::TipoBloqueo::Compartido) ||
        !db::IntentaBloqueo(fdDbf, version, db::TipoBloqueo::Compartido) ||
        !db::IntentaBloqueo(fdMdx, version, db::TipoBloqueo::Compartido))
      return 3;
    AvisaPadre("ABIERTA");
  }
  EsperaPadre();
  return 0;
}

TEST_F(PruebaEstaciones, UnaEstacionDeOtraVersionNoComparteLasTablasConEsta) {
  Tabla::Crea(kDatos, kClaves, {{"CLAVE", 'C', 10, 0}}, {{"ICLAVE", "CLAVE"}});
  const QString indice = db::RutaCompanero(fs::Local(fs::Une(kDatos, kClaves)), QStringLiteral("mdx"));
  for (const int version : {db::kVersionCompartida - 1, db::kVersionCompartida + 1}) {
    // An earlier or a later build has the table open: this one does not
    // open it, and says which versions meet.
    ProcesoHijo otra("EstacionDeOtraVersion", {kDatos, kClaves, QString::number(version)});
    ASSERT_EQ(otra.EsperaLinea(), "ABIERTA");
    EXPECT_EQ(ErrorDe([&] { Abre(kClaves); }),
              std::make_pair(Clase::General,
                             QStringLiteral("Una estación de otra versión del programa usa la tabla CLAVES.DBF (versión de "
                                            "datos %1; esta estación: versión de datos %2). Todas las estaciones que "
                                            "comparten la carpeta de datos deben usar la misma versión del programa.")
                                 .arg(version)
                                 .arg(db::kVersionCompartida)));
    otra.Envia("FIN");
    EXPECT_EQ(otra.Espera(), 0);
  }
  {
    // A build from before the version bytes, caught writing (its index
    // file locked whole): refused too, named as an earlier one.
    ProcesoHijo anterior("EstacionDeOtraVersion", {kDatos, kClaves, "entera"});
    ASSERT_EQ(anterior.EsperaLinea(), "BLOQUEADO");
    const auto [clase, mensaje] = ErrorDe([&] { Abre(kClaves); });
    EXPECT_EQ(clase, Clase::General);
    EXPECT_TRUE(mensaje.startsWith(QStringLiteral("Una estación de otra versión del programa usa el archivo de índices %1 "
                                                  "(versión de datos anterior a la 2; esta estación: versión de datos %2)")
                                       .arg(indice)
                                       .arg(db::kVersionCompartida)))
        << mensaje.toStdString();
    anterior.Envia("FIN");
    EXPECT_EQ(anterior.Espera(), 0);
  }
  // While this station has the table open, such a build never gets its
  // index file to write (it tells its user the file is busy); once this
  // one closes it, it does.
  auto t = Abre(kClaves);
  for (const bool abierta : {true, false}) {
    if (!abierta) t->Close();
    ProcesoHijo anterior("EstacionDeOtraVersion", {kDatos, kClaves, "entera"});
    EXPECT_EQ(anterior.EsperaLinea(), abierta ? "OCUPADO" : "BLOQUEADO");
    anterior.Envia("FIN");
    EXPECT_EQ(anterior.Espera(), 0);
  }
  // Stations of one version share it as ever.
  t = Abre(kClaves);
  auto otra = Abre(kClaves);
  t->Append();
  t->FieldByName("CLAVE").SetAsString("A1");
  t->Post();
  otra->SetIndexName("ICLAVE");
  EXPECT_TRUE(otra->FindKey({"A1"}));
}

// --- Write holds kept between writes.

namespace {

// A new open file description of `nombre` in `dir` (made when missing).
int AbreArchivo(const QTemporaryDir& dir, const char* nombre) {
  return ::open(QFile::encodeName(dir.filePath(QString::fromLatin1(nombre))).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                0644);
}

}  // namespace

TEST(RetencionEscritura, SeSueltanAlReversoDeComoSeTomaronYSeGuardanUnMomentoTambienEnRed) {
  QTemporaryDir dir;
  const auto abre = [&](const char* nombre) { return AbreArchivo(dir, nombre); };
  const int fdIndice = abre("T.MDX"), fdTabla = abre("T.DBF");
  const int otroIndice = abre("T.MDX"), otraTabla = abre("T.DBF");  // another station's view
  ASSERT_GE(std::min({fdIndice, fdTabla, otroIndice, otraTabla}), 0);
  if (!fs::MapaArchivo::EsLocal(fdTabla)) GTEST_SKIP() << "la carpeta temporal no está en un disco local";
  const db::Cerrojo cerrojoIndice{0, db::kBloqueoBase, 1000, QStringLiteral("ocupado")};
  const auto tomados = [&] {
    return std::make_pair(db::BloqueoAjeno(otroIndice, 0, db::kBloqueoBase) >= 0,
                          db::BloqueoAjeno(otraTabla, db::kBloqueoEscritura, 1) >= 0);
  };
  for (const bool servidor : {false, true}) {
    SCOPED_TRACE(servidor ? "PC que sirve su carpeta" : "disco local");
    if (servidor) qputenv("VORLAN_SERVIDOR", "si");
    // A write of an indexed table: the index file's lock, then the table's
    // write byte inside it.
    bool guardados = false;
    for (int intento = 0; intento < 20 && !guardados; ++intento) {
      db::RetencionEscritura indice(cerrojoIndice), tabla(QStringLiteral("T.DBF"));
      indice.Toma(fdIndice);
      tabla.Toma(fdTabla);
      const std::uint64_t vez = tabla.Vez();
      EXPECT_NE(vez, 0u);
      tabla.Deja();
      indice.Deja();
      // Kept a moment (tried again when the machine stalled past it).
      if (tomados() != std::make_pair(true, true)) continue;
      // Taken back within it, it is the same hold; none while kept.
      EXPECT_EQ(tabla.Vez(), 0u);
      if (!tabla.TomaSiRetenida()) continue;
      EXPECT_EQ(tabla.Vez(), vez);
      tabla.Deja();
      guardados = true;
      indice.Suelta();
      EXPECT_EQ(tomados(), std::make_pair(false, false));
      // Taken anew, it is another one.
      EXPECT_TRUE(tabla.Toma(fdTabla));
      EXPECT_NE(tabla.Vez(), vez);
    }
    EXPECT_TRUE(guardados);
    qunsetenv("VORLAN_SERVIDOR");
  }
  for (int fd : {fdIndice, fdTabla, otroIndice, otraTabla}) ::close(fd);
}

TEST(RetencionEscritura, EnRedUnaTandaGuardaLaTenenciaHastaQueTermina) {
  QTemporaryDir dir;
  const int fd = AbreArchivo(dir, "T.DBF"), otro = AbreArchivo(dir, "T.DBF");  // this station's and another's
  ASSERT_GE(std::min(fd, otro), 0);
  qputenv("VORLAN_SERVIDOR", "si");
  {
    db::RetencionEscritura tabla(QStringLiteral("T.DBF"));
    std::optional<db::TandaEscritura> tanda(std::in_place);
    tabla.Toma(fd);
    tabla.Deja();
    // Kept however long this station takes: no one asks for it.
    EXPECT_GE(db::BloqueoAjeno(otro, db::kBloqueoEscritura, 1), 0);
    // The run ends: it goes.
    tanda.reset();
    EXPECT_LT(db::BloqueoAjeno(otro, db::kBloqueoEscritura, 1), 0);
    // Another station that waits for it gets it while a run keeps it.
    tanda.emplace();
    tabla.Toma(fd);
    tabla.Deja();
    db::EsperaEscritura(otro, db::TipoBloqueo::Exclusivo, QStringLiteral("T.DBF"));
    db::QuitaBloqueo(otro, db::kBloqueoEscritura);
    EXPECT_FALSE(tabla.TomaSiRetenida());
  }
  qunsetenv("VORLAN_SERVIDOR");
  for (int f : {fd, otro}) ::close(f);
}

TEST(RetencionEscritura, UnaTenenciaCompartidaSeHaceExclusivaSinSoltarLasTomadasDespues) {
  QTemporaryDir dir;
  // This station's index and a file it takes after it; another station's view of the index.
  const int indice = AbreArchivo(dir, "T.MDX"), despues = AbreArchivo(dir, "A.PND"), otro = AbreArchivo(dir, "T.MDX");
  ASSERT_GE(std::min({indice, despues, otro}), 0);
  qputenv("VORLAN_SERVIDOR", "si");
  {
    const db::Cerrojo cerrojo{0, db::kBloqueoBase, 1000, QStringLiteral("ocupado")};
    db::RetencionEscritura lectura(cerrojo, db::TipoBloqueo::Compartido), escritura(cerrojo),
        luego(QStringLiteral("A.PND"));
    const db::TandaEscritura tanda;
    lectura.Toma(indice);
    const std::uint64_t vez = lectura.Vez();
    lectura.Deja();
    luego.Toma(despues);
    luego.Deja();
    // Another station reads the index too: not made exclusive, nothing let go.
    ASSERT_TRUE(db::IntentaBloqueo(otro, 0, db::TipoBloqueo::Compartido, db::kBloqueoBase));
    EXPECT_FALSE(escritura.Convierte(lectura));
    EXPECT_EQ(lectura.VezTenida(), vez);
    db::QuitaBloqueo(otro, 0, db::kBloqueoBase);
    // Alone: the same hold, exclusive, and the one taken after it still kept.
    ASSERT_TRUE(escritura.Convierte(lectura));
    EXPECT_EQ(escritura.Vez(), vez);
    EXPECT_EQ(lectura.VezTenida(), 0u);
    EXPECT_FALSE(db::IntentaBloqueo(otro, 0, db::TipoBloqueo::Compartido, db::kBloqueoBase));
    EXPECT_NE(luego.VezTenida(), 0u);
    escritura.Deja();
  }
  // The run over, every hold goes.
  EXPECT_TRUE(db::IntentaBloqueo(otro, 0, db::TipoBloqueo::Exclusivo, db::kBloqueoBase));
  qunsetenv("VORLAN_SERVIDOR");
  for (int f : {indice, despues, otro}) ::close(f);
}

// --- Record locks let go of during a run of writes on a network folder.

TEST(RegistrosBloqueados, EnRedUnaTandaQueSueltaAparteDejaIrLoQueGuardabaDesdeElHiloDeLasTenencias) {
  // A run that ends leaving its holds to the thread that frees holds: the
  // records and the write hold it kept go within a moment, not at the end
  // of a run's longest hold (two seconds).
  QTemporaryDir dir;
  const int fd = AbreArchivo(dir, "T.DBF"), otro = AbreArchivo(dir, "T.DBF");  // this station's and another's
  ASSERT_GE(std::min(fd, otro), 0);
  qputenv("VORLAN_SERVIDOR", "si");
  const auto libre = [&](qint64 posicion) { return db::BloqueoAjeno(otro, posicion, 1) < 0; };
  {
    db::RegistrosBloqueados r;
    r.Usa(fd, true);
    db::RetencionEscritura tabla(QStringLiteral("T.DBF"));
    std::optional<db::TandaEscritura> tanda(std::in_place);
    tabla.Toma(fd);
    tabla.Deja();
    ASSERT_TRUE(r.Toma(3));
    r.Deja(3);
    tanda->SueltaAparte();
    tanda.reset();
    QElapsedTimer reloj;
    reloj.start();
    while (!(libre(db::kBloqueoRegistros + 3) && libre(db::kBloqueoEscritura)) && reloj.elapsed() < 1000)
      QThread::msleep(1);
    EXPECT_TRUE(libre(db::kBloqueoRegistros + 3));
    EXPECT_TRUE(libre(db::kBloqueoEscritura));
    EXPECT_FALSE(tabla.TomaSiRetenida());
  }
  qunsetenv("VORLAN_SERVIDOR");
  for (int f : {fd, otro}) ::close(f);
}

// One file's record locks as this station (`fd`) and another (`otro`) see them.
struct DosEstaciones {
  QTemporaryDir dir;
  const int fd = AbreArchivo(dir, "T.DBF"), otro = AbreArchivo(dir, "T.DBF");
  ~DosEstaciones() {
    for (int f : {fd, otro})
      if (f >= 0) ::close(f);
  }
  // Record n held by no open file but otro's.
  bool Libre(qint64 n) const { return db::BloqueoAjeno(otro, db::kBloqueoRegistros + n, 1) < 0; }
  bool TomaAjeno(qint64 posicion) const { return db::IntentaBloqueo(otro, posicion, db::TipoBloqueo::Exclusivo); }
  // otro asks for the records this station keeps and takes record n once
  // they are given up, within half a run's longest hold.
  bool PideYToma(qint64 n) const {
    if (!db::IntentaBloqueo(otro, db::kBloqueoPeticion, db::TipoBloqueo::Compartido)) return false;
    QElapsedTimer reloj;
    reloj.start();
    bool cedida = false;
    while (!(cedida = TomaAjeno(db::kBloqueoRegistros + n)) && reloj.elapsed() < db::TandaEscritura::kTanda.count() / 2)
      QThread::msleep(2);
    db::QuitaBloqueo(otro, db::kBloqueoPeticion);
    return cedida;
  }
};

TEST(RegistrosBloqueados, EnRedUnaTandaLosGuardaHastaQueTerminaEsperaOTomaUnoAjenoYSoloPorUnTiempo) {
  DosEstaciones d;
  ASSERT_GE(std::min(d.fd, d.otro), 0);
  db::RegistrosBloqueados r;
  r.Usa(d.fd, true);
  {
    std::optional<db::TandaEscritura> tanda(std::in_place);
    for (qint64 n : {3, 5, 6, 7}) ASSERT_TRUE(r.Toma(n));
    for (qint64 n : {3, 5, 7}) r.Deja(n);
    // Let go of, and still held for every other station; taken again, in use.
    for (qint64 n : {3, 5, 6, 7}) EXPECT_FALSE(d.Libre(n)) << n;
    EXPECT_FALSE(r.Tomado(5));
    ASSERT_TRUE(r.Toma(5));
    EXPECT_TRUE(r.Tomado(5));
    r.Deja(5);
    tanda.reset();
    // The run ends: those let go of go, around the one in use.
    for (qint64 n : {3, 4, 5, 7}) EXPECT_TRUE(d.Libre(n)) << n;
    EXPECT_FALSE(d.Libre(6));
  }
  {
    db::TandaEscritura tanda;
    // Another station holds a record this one wants: it may be waiting for
    // one this one keeps, which goes.
    ASSERT_TRUE(r.Toma(9));
    r.Deja(9);
    ASSERT_TRUE(d.TomaAjeno(db::kBloqueoRegistros + 11));
    EXPECT_FALSE(r.Toma(11));
    EXPECT_FALSE(r.Tomado(11));
    EXPECT_TRUE(d.Libre(9));
    db::QuitaBloqueo(d.otro, db::kBloqueoRegistros + 11);
    // So do they before this station waits for any lock.
    ASSERT_TRUE(r.Toma(9));
    r.Deja(9);
    ASSERT_TRUE(d.TomaAjeno(db::kBloqueoNumeracion));
    EXPECT_THROW(db::EsperaBloqueo(d.fd, db::Cerrojo{db::kBloqueoNumeracion, 1, 50, QStringLiteral("ocupada")},
                                   db::TipoBloqueo::Exclusivo),
                 plat::Error);
    EXPECT_TRUE(d.Libre(9));
    db::QuitaBloqueo(d.otro, db::kBloqueoNumeracion);
    // And, whatever the run does, once a run's longest hold has passed.
    ASSERT_TRUE(r.Toma(9));
    r.Deja(9);
    EXPECT_FALSE(d.Libre(9));
    QElapsedTimer reloj;
    reloj.start();
    while (!d.Libre(9) && reloj.elapsed() < db::TandaEscritura::kTanda.count() + 5000) QThread::msleep(20);
    EXPECT_TRUE(d.Libre(9));
    EXPECT_GE(reloj.elapsed(), db::TandaEscritura::kTanda.count() / 2);
  }
  // With no run under way, or on a local disk, one let go of goes at once.
  ASSERT_TRUE(r.Toma(12));
  r.Deja(12);
  EXPECT_TRUE(d.Libre(12));
  r.Usa(d.fd, false);
  EXPECT_TRUE(d.Libre(6));
  {
    db::TandaEscritura tanda;
    ASSERT_TRUE(r.Toma(13));
    r.Deja(13);
    EXPECT_TRUE(d.Libre(13));
    // Every one goes with the descriptor.
    ASSERT_TRUE(r.Toma(14, 3));
    r.Usa(-1, false);
    EXPECT_TRUE(d.Libre(15));
  }
}

TEST(RegistrosBloqueados, EnRedUnaTandaQueCambiaFilaTrasFilaLasTomaTodasALaSegundaYLasCedeAQuienPideUna) {
  DosEstaciones d;
  ASSERT_GE(std::min(d.fd, d.otro), 0);
  db::RegistrosBloqueados r;
  r.Usa(d.fd, true);
  {
    db::TandaEscritura tanda;
    // The run's first row alone; at its second, every present record.
    ASSERT_TRUE(r.Toma(3, 1, 10));
    EXPECT_TRUE(d.Libre(2));
    r.Deja(3);
    ASSERT_TRUE(r.Toma(7, 1, 10));
    for (qint64 n : {1, 3, 5, 7, 10}) EXPECT_FALSE(d.Libre(n)) << n;
    EXPECT_TRUE(d.Libre(11));  // rows others append stay theirs to take
    r.Deja(7);
    ASSERT_TRUE(r.Toma(5, 1, 10));
    EXPECT_TRUE(r.Tomado(5));
    EXPECT_FALSE(r.Tomado(7));
    // A station that asks for one gets it within a moment, not at the end
    // of the run's longest hold; the row in use stays this one's.
    EXPECT_TRUE(d.PideYToma(8));
    EXPECT_TRUE(d.Libre(3));
    EXPECT_FALSE(d.Libre(5));
    db::QuitaBloqueo(d.otro, db::kBloqueoRegistros + 8);
    // Once a run: the rows after that are taken one by one again.
    r.Deja(5);
    ASSERT_TRUE(r.Toma(9, 1, 10));
    EXPECT_TRUE(d.Libre(2));
    for (qint64 n : {5, 9}) EXPECT_FALSE(d.Libre(n)) << n;
    r.Deja(9);
  }
  for (qint64 n = 1; n <= 10; ++n) EXPECT_TRUE(d.Libre(n)) << n;
  {
    // Another station holds one: only the row asked for.
    db::TandaEscritura tanda;
    ASSERT_TRUE(d.TomaAjeno(db::kBloqueoRegistros + 4));
    ASSERT_TRUE(r.Toma(3, 1, 10));
    r.Deja(3);
    ASSERT_TRUE(r.Toma(6, 1, 10));
    EXPECT_TRUE(d.Libre(7));
    for (qint64 n : {3, 6}) EXPECT_FALSE(d.Libre(n)) << n;
    r.Deja(6);
    db::QuitaBloqueo(d.otro, db::kBloqueoRegistros + 4);
  }
  {
    // The run ends with a row in use: every other record goes around it.
    db::TandaEscritura tanda;
    ASSERT_TRUE(r.Toma(2, 1, 10));
    r.Deja(2);
    ASSERT_TRUE(r.Toma(4, 1, 10));
  }
  for (qint64 n : {1, 2, 3, 5, 10}) EXPECT_TRUE(d.Libre(n)) << n;
  EXPECT_FALSE(d.Libre(4));
  // Let go of with no run under way, it goes at once.
  r.Deja(4);
  EXPECT_TRUE(d.Libre(4));
  {
    // A stretch of rows let go of at once during a run takes the whole
    // stretch kept with it: nothing counts as kept that is not locked.
    db::TandaEscritura tanda;
    ASSERT_TRUE(r.Toma(2, 1, 10));
    r.Deja(2);
    ASSERT_TRUE(r.Toma(4, 1, 10));
    ASSERT_TRUE(r.Toma(5, 2));
    r.DejaTramo(5, 2);
    for (qint64 n : {2, 5, 6, 8}) EXPECT_TRUE(d.Libre(n)) << n;
    EXPECT_FALSE(d.Libre(4));
    ASSERT_TRUE(d.TomaAjeno(db::kBloqueoRegistros + 8));
    EXPECT_FALSE(r.Toma(8));
    db::QuitaBloqueo(d.otro, db::kBloqueoRegistros + 8);
    r.Deja(4);
  }
  {
    // Another handle of this process on the same file (another table
    // object) takes a row under the stretch at once: what this process
    // keeps goes first.
    const int segundo = AbreArchivo(d.dir, "T.DBF");
    ASSERT_GE(segundo, 0);
    db::RegistrosBloqueados s;
    s.Usa(segundo, true);
    db::TandaEscritura tanda;
    ASSERT_TRUE(r.Toma(2, 1, 10));
    r.Deja(2);
    ASSERT_TRUE(r.Toma(4, 1, 10));
    EXPECT_TRUE(s.TomaPidiendo(7, 1, 10));
    EXPECT_TRUE(d.Libre(2));
    for (qint64 n : {4, 7}) EXPECT_FALSE(d.Libre(n)) << n;
    s.Usa(-1, false);
    r.Deja(4);
    ::close(segundo);
  }
}

TEST(RegistrosBloqueados, EnRedQuienVaATomarVariasFilasLasGuardaTodasDeUnaVezYCedeLasQueOtraPide) {
  DosEstaciones d;
  ASSERT_GE(std::min(d.fd, d.otro), 0);
  db::RegistrosBloqueados r;
  r.Usa(d.fd, true);
  {
    db::TandaEscritura tanda;
    ASSERT_TRUE(r.GuardaTodos(10));
    for (qint64 n : {1, 4, 10}) EXPECT_FALSE(d.Libre(n)) << n;
    EXPECT_TRUE(d.Libre(11));
    // Kept, not in use: taking them is the caller's.
    EXPECT_FALSE(r.Tomado(3));
    ASSERT_TRUE(r.Toma(3));
    ASSERT_TRUE(r.Toma(7));
    EXPECT_TRUE(r.Tomado(7));
    // Once a run.
    EXPECT_FALSE(r.GuardaTodos(10));
    // A station that asks for another row has it within a moment; the rows
    // in use stay this one's.
    EXPECT_TRUE(d.PideYToma(8));
    for (qint64 n : {3, 7}) EXPECT_FALSE(d.Libre(n)) << n;
    db::QuitaBloqueo(d.otro, db::kBloqueoRegistros + 8);
    r.Deja(3);
  }
  // The run ends: only the row still in use stays.
  for (qint64 n : {1, 3, 5, 10}) EXPECT_TRUE(d.Libre(n)) << n;
  EXPECT_FALSE(d.Libre(7));
  r.Deja(7);
  EXPECT_TRUE(d.Libre(7));
  {
    // Another station holds one of them: none is taken.
    db::TandaEscritura tanda;
    ASSERT_TRUE(d.TomaAjeno(db::kBloqueoRegistros + 4));
    EXPECT_FALSE(r.GuardaTodos(10));
    EXPECT_TRUE(d.Libre(2));
    db::QuitaBloqueo(d.otro, db::kBloqueoRegistros + 4);
    // Nor while this handle already holds a row of its own.
    ASSERT_TRUE(r.Toma(5));
    EXPECT_FALSE(r.GuardaTodos(10));
    EXPECT_TRUE(d.Libre(2));
    r.Deja(5);
  }
  // With no run under way, or on a local disk: nothing.
  EXPECT_FALSE(r.GuardaTodos(10));
  r.Usa(d.fd, false);
  {
    db::TandaEscritura tanda;
    EXPECT_FALSE(r.GuardaTodos(10));
  }
  for (qint64 n = 1; n <= 10; ++n) EXPECT_TRUE(d.Libre(n)) << n;
}

// --- Holds kept between writes on a network folder (as a PC that serves
// its data folder to others sees its own files: no mapping, every read
// after a lock asked of the file).

namespace {

void CreaFilasIndexadas(const QString& nombre) {
  Tabla::Crea(kDatos, nombre,
              {{"ESTACION", 'N', 2, 0}, {"SEC", 'N', 7, 0}, {"TEXTO", 'C', 200, 0}, {"CHEQUEO", 'N', 10, 0},
               {"RELLENO", 'C', 80, 0}},
              {{"CHEQUEO", "CHEQUEO"}});
}

}  // namespace

// Arguments: folder, table. Appends a row of station 8 at each "AGREGA" of
// the parent and answers with its record number, after finding by key every
// row the parent appended before.
RUTINA_HIJA(AgregaATurnos) {
  auto t = AbreEn(argumentos[0], argumentos[1]);
  t->SetIndexName("CHEQUEO");
  AvisaPadre("LISTO");
  for (int k = 1; EsperaPadre() == "AGREGA"; ++k) {
    AgregaFila(*t, 8, k);
    const qint64 n = t->RecNo();
    for (int j = 1; j <= k; ++j)
      if (!t->FindKey({9 * 1000000 + j})) return 3;
    AvisaPadre(QString::number(n));
  }
  return 0;
}

TEST_F(PruebaEstaciones, LoQueOtraEstacionEscribeEntreDosTenenciasSeVeEnLaSiguiente) {
  // This station keeps its hold of the table and of its index file after
  // each append (in a run of writes, as a save); the other one appends
  // between two of them, asking for the hold, which is given up to it.
  // This station's next append reads the count, the size and the index
  // pages again: its row goes after the other's, and every key of both is
  // in the index.
  for (const bool servidor : {false, true}) {
    SCOPED_TRACE(servidor ? "PC que sirve su carpeta" : "disco local");
    if (servidor) qputenv("VORLAN_SERVIDOR", "si");
    std::optional<db::TandaEscritura> tanda(std::in_place);
    const QString nombre = servidor ? QStringLiteral("TURNOS2.DBF") : QStringLiteral("TURNOS1.DBF");
    CreaFilasIndexadas(nombre);
    ProcesoHijo hijo("AgregaATurnos", {kDatos, nombre});
    ASSERT_EQ(hijo.EsperaLinea(), "LISTO");
    auto t = Abre(nombre);
    t->SetIndexName("CHEQUEO");
    qint64 esperado = 0;
    for (int k = 1; k <= 4; ++k) {
      AgregaFila(*t, 9, k);
      EXPECT_EQ(t->RecNo(), ++esperado);
      hijo.Envia("AGREGA");
      EXPECT_EQ(hijo.EsperaLinea(), QString::number(++esperado));
    }
    AgregaFila(*t, 9, 5);
    EXPECT_EQ(t->RecNo(), ++esperado);
    tanda.reset();
    hijo.Envia("FIN");
    EXPECT_EQ(hijo.Espera(), 0);
    for (int k = 1; k <= 5; ++k) {
      EXPECT_TRUE(t->FindKey({9 * 1000000 + k})) << k;
      if (k < 5) {
        EXPECT_TRUE(t->FindKey({8 * 1000000 + k})) << k;
      }
    }
    qint64 enIndice = 0;
    for (t->First(); !t->Eof(); t->Next()) ++enIndice;
    EXPECT_EQ(enIndice, esperado);
    t->Refresh();
    const auto filas = RevisaFilas(*t);
    EXPECT_EQ(filas.value(9), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(filas.value(8), (QList<int>{1, 2, 3, 4}));
    t->Close();
    qunsetenv("VORLAN_SERVIDOR");
  }
}

// Arguments: folder, table. At each "EDITA" of the parent, adds "h" to the
// RELLENO of station 9's row 1 (found by key) and answers with it.
RUTINA_HIJA(EditaATurnos) {
  auto t = AbreEn(argumentos[0], argumentos[1]);
  t->SetIndexName("CHEQUEO");
  AvisaPadre("LISTO");
  while (EsperaPadre() == "EDITA") {
    if (!t->FindKey({9 * 1000000 + 1})) return 3;
    t->Edit();
    t->FieldByName("RELLENO").SetAsString(t->FieldByName("RELLENO").AsString() + u'h');
    t->Post();
    AvisaPadre(t->FieldByName("RELLENO").AsString());
  }
  return 0;
}

TEST_F(PruebaEstaciones, UnaFilaQueOtraEstacionEditaEntreDosTenenciasSeLeeDeNuevo) {
  // This station edits a row (no key changes) within a run of writes,
  // keeping its hold between edits, and reads it back from what it wrote
  // while the hold lasts; the other one edits the same row between two of
  // its holds. Each edit here starts from the other's: none is lost.
  for (const bool servidor : {false, true}) {
    SCOPED_TRACE(servidor ? "PC que sirve su carpeta" : "disco local");
    if (servidor) qputenv("VORLAN_SERVIDOR", "si");
    const QString nombre = servidor ? QStringLiteral("EDITA2.DBF") : QStringLiteral("EDITA1.DBF");
    CreaFilasIndexadas(nombre);
    auto t = Abre(nombre);
    t->SetIndexName("CHEQUEO");
    AgregaFila(*t, 9, 1);
    t->Edit();
    t->FieldByName("RELLENO").SetAsString(QStringLiteral("x"));
    t->Post();
    ProcesoHijo hijo("EditaATurnos", {kDatos, nombre});
    ASSERT_EQ(hijo.EsperaLinea(), "LISTO");
    AgregaFila(*t, 9, 2);
    // Rows of another station between, so the rows read ahead lie in two
    // stretches of the file, far apart.
    for (int sec = 1; sec <= 200; ++sec) AgregaFila(*t, 7, sec);
    AgregaFila(*t, 9, 3);
    QString esperado = QStringLiteral("x");
    {
      db::TandaEscritura tanda;
      for (int k = 1; k <= 4; ++k) {
        // Read ahead with other rows under the hold taken anew, as a save
        // about to keep its rows does (on a network folder): what the
        // other station wrote since is what is found.
        if (k > 1) {
          t->PruebaEscritura();
          t->AnticipaRetencion({{9 * 1000000 + 1}, {9 * 1000000 + 2}, {9 * 1000000 + 3}});
          for (const int sec : {3, 2}) {
            ASSERT_TRUE(t->FindKey({9 * 1000000 + sec}));
            EXPECT_EQ(t->FieldByName("TEXTO").AsString(), Patron(9, sec)) << k;
          }
        }
        ASSERT_TRUE(t->FindKey({9 * 1000000 + 1}));
        EXPECT_EQ(t->FieldByName("RELLENO").AsString(), esperado) << k;
        t->Edit();
        t->FieldByName("RELLENO").SetAsString(t->FieldByName("RELLENO").AsString() + u'p');
        t->Post();
        esperado += u'p';
        ASSERT_TRUE(t->FindKey({9 * 1000000 + 1}));
        EXPECT_EQ(t->FieldByName("RELLENO").AsString(), esperado) << k;
        hijo.Envia("EDITA");
        esperado += u'h';
        EXPECT_EQ(hijo.EsperaLinea(), esperado) << k;
      }
      ASSERT_TRUE(t->FindKey({9 * 1000000 + 1}));
      EXPECT_EQ(t->FieldByName("RELLENO").AsString(), esperado);
    }
    hijo.Envia("FIN");
    EXPECT_EQ(hijo.Espera(), 0);
    t->Close();
    qunsetenv("VORLAN_SERVIDOR");
  }
}

TEST_F(PruebaEstaciones, EnRedUnaFilaEnEdicionDentroDeUnaTandaTieneLaTablaYLaDaAQuienLaPide) {
  // On a network folder, a row put into edit within a run of writes is read
  // under the table's write hold, kept for its write; another station that
  // appends meanwhile asks for it and has it, and the edit's write follows.
  qputenv("VORLAN_SERVIDOR", "si");
  const QString nombre = QStringLiteral("EDITA3.DBF");
  CreaFilasIndexadas(nombre);
  auto t = Abre(nombre);
  t->SetIndexName("CHEQUEO");
  AgregaFila(*t, 9, 1);
  const int otro = ::open(QFile::encodeName(fs::Local(kDatos + "\\" + nombre)).constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(otro, 0);
  ProcesoHijo hijo("AgregaATurnos", {kDatos, nombre});
  ASSERT_EQ(hijo.EsperaLinea(), "LISTO");
  {
    db::TandaEscritura tanda;
    ASSERT_TRUE(t->FindKey({9 * 1000000 + 1}));
    EXPECT_LT(db::BloqueoAjeno(otro, db::kBloqueoEscritura, 1), 0);
    t->Edit();
    EXPECT_GE(db::BloqueoAjeno(otro, db::kBloqueoEscritura, 1), 0);
    t->FieldByName("RELLENO").SetAsString(QStringLiteral("editada"));
    hijo.Envia("AGREGA");
    EXPECT_EQ(hijo.EsperaLinea(), "2");
    t->Post();
  }
  EXPECT_LT(db::BloqueoAjeno(otro, db::kBloqueoEscritura, 1), 0);
  hijo.Envia("FIN");
  EXPECT_EQ(hijo.Espera(), 0);
  ASSERT_TRUE(t->FindKey({9 * 1000000 + 1}));
  EXPECT_EQ(t->FieldByName("RELLENO").AsString(), "editada");
  EXPECT_TRUE(t->FindKey({8 * 1000000 + 1}));
  ::close(otro);
  t->Close();
  qunsetenv("VORLAN_SERVIDOR");
}

TEST_F(PruebaEstaciones, UnaTablaConservadaEnRedSigueAbiertaAlCerrarseYAlReabrirseVeLoQueOtraEstacionAgrego) {
  // On a network folder a table closed while a ConservaAbierta asks for it
  // stays open for other stations; the next open takes the same file back
  // and sees what another station appended meanwhile, by count and by key,
  // and writes through it. An exclusive open of this process gets the file
  // (the kept one closes first), as does a delete of its files, and the
  // file closes when the last ConservaAbierta goes. On a local disk nothing
  // is kept.
  for (const bool red : {true, false}) {
    SCOPED_TRACE(red ? "red" : "disco local");
    if (red) qputenv("VORLAN_SERVIDOR", "si");
    const QString nombre = red ? QStringLiteral("CONSERVA2.DBF") : QStringLiteral("CONSERVA1.DBF");
    CreaFilasIndexadas(nombre);
    const QString ruta = fs::Local(kDatos + "\\" + nombre);
    const int otro = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(otro, 0);
    const auto abierta = [&] { return db::BloqueoAjeno(otro, db::kBloqueoApertura, 1) >= 0; };
    ProcesoHijo hijo("AgregaATurnos", {kDatos, nombre});
    ASSERT_EQ(hijo.EsperaLinea(), "LISTO");
    {
      db::ConservaAbierta conserva(ruta);
      auto t = Abre(nombre);
      t->SetIndexName("CHEQUEO");
      AgregaFila(*t, 9, 1);
      t->Close();
      hijo.Envia("AGREGA");
      EXPECT_EQ(hijo.EsperaLinea(), "2");
      hijo.Envia("FIN");
      EXPECT_EQ(hijo.Espera(), 0);
      EXPECT_EQ(abierta(), red);
      t->Open();
      EXPECT_EQ(t->RecordCount(), 2);
      EXPECT_TRUE(t->FindKey({8 * 1000000 + 1}));
      AgregaFila(*t, 9, 2);
      t->Close();
      {
        auto exclusiva = Abre(nombre, true);
        EXPECT_EQ(exclusiva->RecordCount(), 3);
      }
      EXPECT_FALSE(abierta());
      t->Open();
      EXPECT_TRUE(t->FindKey({9 * 1000000 + 2}));
      t->Close();
      EXPECT_EQ(abierta(), red);
      t->Open();
      t->Close();
    }
    EXPECT_FALSE(abierta());
    {
      // Its files deleted by this process: the kept file goes first.
      db::ConservaAbierta conserva(ruta);
      Abre(nombre)->Close();
      EXPECT_EQ(abierta(), red);
      Tabla::Borra(kDatos, nombre);
      EXPECT_FALSE(abierta());
    }
    ::close(otro);
    qunsetenv("VORLAN_SERVIDOR");
  }
}

TEST_F(PruebaEstaciones, EnRedQuienAgregaConIndicesSinPararNoDejaSinTurnoAQuienLeeOEscribe) {
  // On a network folder the writer keeps its holds between rows for as
  // long as its run of writes lasts; a station that searches by key and
  // appends asks for its turn and gets it within the usual wait (none
  // gives up as "ocupada").
  qputenv("VORLAN_SERVIDOR", "si");
  const QString nombre = QStringLiteral("FILASR.DBF");
  CreaFilasIndexadas(nombre);
  ProcesoHijo hijo("AgregaSinFin", {kDatos, nombre, "tanda"});
  ASSERT_EQ(hijo.EsperaLinea(), "EN MARCHA");
  auto t = Abre(nombre);
  t->SetIndexName("CHEQUEO");
  for (int i = 1; i <= 10; ++i) {
    ASSERT_TRUE(t->FindKey({7 * 1000000 + i})) << i;
    EXPECT_EQ(t->FieldByName("SEC").AsInteger(), i);
    AgregaFila(*t, 8, i);
    ASSERT_TRUE(t->FindKey({8 * 1000000 + i})) << i;
  }
  hijo.Mata();
  qunsetenv("VORLAN_SERVIDOR");
  t->Refresh();
  const auto vistas = RevisaFilas(*t);
  QList<int> nuestras;
  for (int i = 1; i <= 10; ++i) nuestras << i;
  EXPECT_EQ(vistas.value(8), nuestras);
  qint64 enIndice = 0;
  for (t->First(); !t->Eof(); t->Next()) ++enIndice;
  EXPECT_EQ(enIndice, t->RecordCount());
}

// --- Walks of a range under one hold of the index file (Recorrido.h).

namespace {

// Rows of station 9, sequences 1..n, in an indexed table made anew; the
// writing handle is closed, so no hold of its writes is kept.
void CreaRango(const QString& nombre, int n) {
  CreaFilasIndexadas(nombre);
  auto t = AbreEn(kDatos, nombre);
  for (int k = 1; k <= n; ++k) AgregaFila(*t, 9, k);
}

// The row stood on is whole (its texts follow from station and sequence);
// its sequence.
int SecuenciaEntera(Tabla& t) {
  const int e = static_cast<int>(t.FieldByName("ESTACION").AsInteger());
  const int s = static_cast<int>(t.FieldByName("SEC").AsInteger());
  EXPECT_EQ(t.FieldByName("TEXTO").AsString(), Patron(e, s)) << "fila " << t.RecNo();
  EXPECT_EQ(t.FieldByName("CHEQUEO").AsInteger(), e * 1000000 + s) << "fila " << t.RecNo();
  return s;
}

}  // namespace

// Arguments: folder, table. At "ESCRIBE", appends station 9's row 7 and
// puts "otra" in the RELLENO of its row 4, then answers "HECHO".
RUTINA_HIJA(EscribeEnElRango) {
  auto t = AbreEn(argumentos[0], argumentos[1]);
  t->SetIndexName("CHEQUEO");
  AvisaPadre("LISTO");
  if (EsperaPadre() != "ESCRIBE") return 2;
  AgregaFila(*t, 9, 7);
  if (!t->FindKey({9 * 1000000 + 4})) return 3;
  t->Edit();
  t->FieldByName("RELLENO").SetAsString("otra");
  t->Post();
  AvisaPadre("HECHO");
  EsperaPadre();
  return 0;
}

TEST_F(PruebaEstaciones, UnRecorridoGuardaSuTenenciaEntrePasosYDaElTurnoAQuienLoPide) {
  // On a network folder, within a run of writes (as a save), a walk keeps
  // the index file's reading hold between its moves while no one asks for
  // it. Another station that writes in the range asks and gets its turn in
  // the middle of the walk; the walk's next moves read what it wrote. The
  // hold goes when the walk ends.
  qputenv("VORLAN_SERVIDOR", "si");
  const QString nombre = QStringLiteral("RECORRE.DBF");
  CreaRango(nombre, 6);
  auto t = Abre(nombre);
  t->SetIndexName("CHEQUEO");
  ProcesoHijo hijo("EscribeEnElRango", {kDatos, nombre});
  ASSERT_EQ(hijo.EsperaLinea(), "LISTO");
  const int otro = ::open(QFile::encodeName(fs::Local(fs::Une(kDatos, "RECORRE.MDX"))).constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(otro, 0);
  const auto tenida = [&] { return db::BloqueoAjeno(otro, 0, db::kBloqueoBase) >= 0; };
  QList<int> vistas;
  QString relleno4;
  {
    db::TandaEscritura tanda;
    db::Recorrido recorrido(*t);
    t->SetRange({9 * 1000000 + 1}, {9 * 1000000 + 99});
    for (t->First(); !t->Eof() && vistas.size() < 2; t->Next()) {
      vistas << SecuenciaEntera(*t);
      EXPECT_TRUE(tenida()) << "paso " << vistas.size();
    }
    hijo.Envia("ESCRIBE");
    EXPECT_EQ(hijo.EsperaLinea(), "HECHO");
    for (; !t->Eof(); t->Next()) {
      vistas << SecuenciaEntera(*t);
      if (vistas.back() == 4) relleno4 = t->FieldByName("RELLENO").AsString();
    }
  }
  hijo.Envia("FIN");
  EXPECT_EQ(hijo.Espera(), 0);
  EXPECT_FALSE(tenida());
  EXPECT_EQ(vistas, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(relleno4, QStringLiteral("otra"));
  ::close(otro);
  qunsetenv("VORLAN_SERVIDOR");
}

TEST_F(PruebaEstaciones, QuienRecorreSinPararNoDejaSinTurnoAQuienEscribeYLeeFilasEnteras) {
  // One walk after another over the first rows of another station, all
  // under one Recorrido, while that station appends without a pause: it
  // gets its turn (its last row moves on while the walks go on, past their
  // first moment), and every walk gives each row of the range once, whole,
  // in order.
  for (const bool servidor : {false, true}) {
    SCOPED_TRACE(servidor ? "PC que sirve su carpeta" : "disco local");
    if (servidor) qputenv("VORLAN_SERVIDOR", "si");
    const QString nombre = servidor ? QStringLiteral("SINPARAR2.DBF") : QStringLiteral("SINPARAR1.DBF");
    CreaFilasIndexadas(nombre);
    ProcesoHijo hijo("AgregaSinFin", {kDatos, nombre});
    ASSERT_EQ(hijo.EsperaLinea(), "EN MARCHA");
    auto t = Abre(nombre);
    t->SetIndexName("CHEQUEO");
    const auto ultima = [&] {
      t->SetRange({7 * 1000000 + 1}, {7 * 1000000 + 999999});
      t->Last();
      return SecuenciaEntera(*t);
    };
    {
      db::Recorrido recorrido(*t);
      const int antes = ultima();
      ASSERT_GE(antes, 200);
      // As many walks as it takes (a few moments), up to a bound.
      bool entro = false;
      for (int pasada = 0; pasada < 20000 && !entro; ++pasada) {
        t->SetRange({7 * 1000000 + 1}, {7 * 1000000 + 100});
        int esperada = 1;
        for (t->First(); !t->Eof(); t->Next()) ASSERT_EQ(SecuenciaEntera(*t), esperada++) << "pasada " << pasada;
        ASSERT_EQ(esperada, 101) << "pasada " << pasada;
        entro = ultima() > antes;
      }
      EXPECT_TRUE(entro);
    }
    hijo.Mata();
    qunsetenv("VORLAN_SERVIDOR");
  }
}

TEST_F(PruebaEstaciones, DentroDeUnRecorridoEscribenLaMismaTablaYOtroManejadorDeEsteProceso) {
  // A walk that edits and deletes the rows it stands on (as a document's
  // lines are marked or taken away), while another handle of this process
  // appends in the range and edits a row ahead: nothing waits on itself,
  // the walk gives every row once (the other handle's too) and ends with
  // every change written and every tag as the rows say.
  for (const bool servidor : {false, true}) {
    SCOPED_TRACE(servidor ? "PC que sirve su carpeta" : "disco local");
    if (servidor) qputenv("VORLAN_SERVIDOR", "si");
    const QString nombre = servidor ? QStringLiteral("PROPIAS2.DBF") : QStringLiteral("PROPIAS1.DBF");
    CreaRango(nombre, 8);
    auto t = Abre(nombre);
    t->SetIndexName("CHEQUEO");
    auto otro = Abre(nombre);
    otro->SetIndexName("CHEQUEO");
    QList<int> vistas;
    {
      std::optional<db::TandaEscritura> tanda;
      if (servidor) tanda.emplace();
      db::Recorrido recorrido(*t);
      t->SetRange({9 * 1000000 + 1}, {9 * 1000000 + 99});
      for (t->First(); !t->Eof();) {
        const int sec = SecuenciaEntera(*t);
        vistas << sec;
        if (sec == 2) {
          AgregaFila(*otro, 9, 9);
          ASSERT_TRUE(otro->FindKey({9 * 1000000 + 6}));
          otro->Edit();
          otro->FieldByName("RELLENO").SetAsString("del otro");
          otro->Post();
        }
        if (sec == 4) {
          t->Delete();
          continue;
        }
        t->Edit();
        t->FieldByName("RELLENO").SetAsString(t->FieldByName("RELLENO").AsString().left(10) + QStringLiteral("|r"));
        t->Post();
        t->Next();
      }
    }
    EXPECT_EQ(vistas, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    otro->Close();
    t->Close();
    auto despues = Abre(nombre);
    despues->SetIndexName("CHEQUEO");
    QStringList rellenos;
    for (despues->First(); !despues->Eof(); despues->Next())
      rellenos << QStringLiteral("%1:%2").arg(SecuenciaEntera(*despues)).arg(despues->FieldByName("RELLENO").AsString().trimmed());
    QStringList esperados;
    for (const int sec : {1, 2, 3, 5, 7, 8, 9})
      esperados << QStringLiteral("%1:%2|r").arg(sec).arg(QString(10, QChar(u'a' + sec % 26)));
    esperados.insert(4, QStringLiteral("6:del otro|r"));
    EXPECT_EQ(rellenos, esperados);
    EXPECT_TRUE(despues->TagsDiscrepantes().isEmpty());
    qunsetenv("VORLAN_SERVIDOR");
  }
}

// --- Key searches of a save under one hold of the index file.

TEST_F(PruebaEstaciones, DentroDeUnGuardadoLasBusquedasGuardanLaTenenciaDelIndiceYDanElTurnoAQuienLoPide) {
  // On a network folder, within a run of writes (a save), a table's key
  // searches keep the index file's reading hold between them while no one
  // asks for it. Another station that writes asks and gets its turn; the
  // next search sees what it wrote. A write of the same handle and one of
  // another handle of this process go through it without waiting on
  // themselves, and every search sees them. The hold goes when the run ends.
  qputenv("VORLAN_SERVIDOR", "si");
  const QString nombre = QStringLiteral("BUSCA.DBF");
  CreaRango(nombre, 6);
  auto t = Abre(nombre);
  t->SetIndexName("CHEQUEO");
  auto otro = Abre(nombre);
  otro->SetIndexName("CHEQUEO");
  ProcesoHijo hijo("EscribeEnElRango", {kDatos, nombre});
  ASSERT_EQ(hijo.EsperaLinea(), "LISTO");
  const int fd = ::open(QFile::encodeName(fs::Local(fs::Une(kDatos, "BUSCA.MDX"))).constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const auto tenida = [&] { return db::BloqueoAjeno(fd, 0, db::kBloqueoBase) >= 0; };
  const auto busca = [&](Tabla& tabla, int sec) {
    EXPECT_TRUE(tabla.FindKey({9 * 1000000 + sec})) << sec;
    return SecuenciaEntera(tabla) == sec ? tabla.FieldByName("RELLENO").AsString().trimmed() : QString();
  };
  const auto cambia = [&](Tabla& tabla, int sec, const QString& relleno) {
    busca(tabla, sec);
    tabla.Edit();
    tabla.FieldByName("RELLENO").SetAsString(relleno);
    tabla.Post();
  };
  {
    db::TandaEscritura tanda;
    busca(*t, 1);
    EXPECT_TRUE(tenida());
    busca(*t, 3);
    EXPECT_TRUE(tenida());
    hijo.Envia("ESCRIBE");
    EXPECT_EQ(hijo.EsperaLinea(), "HECHO");
    busca(*t, 7);
    EXPECT_EQ(busca(*t, 4), QStringLiteral("otra"));
    cambia(*t, 5, QStringLiteral("propia"));
    EXPECT_EQ(busca(*t, 2), QString(80, QChar(u'c')));
    cambia(*otro, 6, QStringLiteral("del otro"));
    EXPECT_EQ(busca(*t, 6), QStringLiteral("del otro"));
    EXPECT_EQ(busca(*t, 5), QStringLiteral("propia"));
  }
  EXPECT_FALSE(tenida());
  hijo.Envia("FIN");
  EXPECT_EQ(hijo.Espera(), 0);
  otro->Close();
  t->Close();
  EXPECT_TRUE(Abre(nombre)->TagsDiscrepantes().isEmpty());
  ::close(fd);
  qunsetenv("VORLAN_SERVIDOR");
}

// Arguments: folder, table, copy, "muere" or "pausa". Copies the table over
// the copy (Tabla::CopiaArchivos) and dies, or stops, when the first file
// of the copy is written whole in its temporary copy, not yet renamed.
RUTINA_HIJA(CopiaYSeDetiene) {
  if (argumentos[3] == u"pausa") falla::ArmaPausa(db::puntos::kCopiaSinInstalar);
  else falla::Arma(db::puntos::kCopiaSinInstalar);
  AvisaPadre("ARMADO");
  Tabla::CopiaArchivos(argumentos[0], argumentos[1], argumentos[2]);
  return 0;
}

// Stations killed while they copy a table leave its temporary copies: the
// next station that copies over the same table removes them, and a program
// starting removes those of its folder; a live station's copy stays and is
// renamed in when that station goes on.
TEST_F(PruebaEstaciones, LasCopiasTemporalesDeUnaEstacionMuertaSeQuitanYLasDeUnaVivaQuedan) {
  Tabla::Crea(kDatos, QStringLiteral("PLANT.DBF"), {{"CLAVE", 'C', 10, 0}}, {{"ICLAVE", "CLAVE"}});
  const auto temporales = [] {
    QStringList r;
    for (const QString& n : QDir(fs::Local(kDatos)).entryList(QDir::Files | QDir::Hidden, QDir::Name))
      if (n.contains(QStringLiteral(".tmp-"))) r << n.left(n.indexOf(u'.'));
    return r;
  };
  for (const char* copia : {"REM1.DBF", "REM2.DBF"}) {
    ProcesoHijo muerta("CopiaYSeDetiene", {kDatos, "PLANT.DBF", copia, "muere"});
    ASSERT_EQ(muerta.EsperaLinea(), "ARMADO");
    EXPECT_TRUE(muerta.EsperaQueMuera());
  }
  ProcesoHijo viva("CopiaYSeDetiene", {kDatos, "PLANT.DBF", "REM3.DBF", "pausa"});
  ASSERT_EQ(viva.EsperaLinea(), "ARMADO");
  for (int i = 0; i < 2000 && !Detenido(viva.Pid()); ++i) QThread::msleep(5);
  ASSERT_TRUE(Detenido(viva.Pid()));
  ASSERT_EQ(temporales(), (QStringList{"REM1", "REM2", "REM3"}));

  Tabla::CopiaArchivos(kDatos, QStringLiteral("PLANT.DBF"), QStringLiteral("REM1.DBF"));
  EXPECT_EQ(temporales(), (QStringList{"REM2", "REM3"}));
  EXPECT_EQ(db::QuitaTemporalesHuerfanos(fs::Local(kDatos)), 1);
  EXPECT_EQ(temporales(), QStringList{"REM3"});

  ::kill(static_cast<pid_t>(viva.Pid()), SIGCONT);
  EXPECT_EQ(viva.Espera(), 0);
  EXPECT_EQ(temporales(), QStringList());
  EXPECT_EQ(Abre(QStringLiteral("REM3.DBF"))->IndexDefs().size(), 1);
}
