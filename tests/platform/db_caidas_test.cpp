// Stations killed in the middle of a write of an indexed table: at each
// point of the fault seam and at random moments (kill -9). Whatever the
// moment, the next operation of another station finishes the write: every
// tag holds exactly one key per live row (edited rows under their new keys)
// and a unique tag refuses a second row with the killed row's key.

#include "db_comun.h"
#include "platform/db/Dbf.h"
#include "platform/db/PuntosFalla.h"
#include "platform/db/mdx/MdxArchivo.h"
#include "platform/fs/Falla.h"
#include "support/Proceso.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <thread>

#include <signal.h>

using db::Tabla;
using plat::Clase;
using prueba::AvisaPadre;
using prueba::ProcesoHijo;

namespace {

const QString kCaidas = QStringLiteral("CAIDAS.DBF");
const QVector<db::DefCampo> kCampos = {
    {"CLAVE", 'C', 12, 0}, {"NUMERO", 'N', 8, 0}, {"NOMBRE", 'C', 20, 0}, {"NOTA", 'M', 10, 0}};
constexpr int kFilas = 30;

std::unique_ptr<Tabla> AbreCaidas(const QString& carpeta) {
  auto t = std::make_unique<Tabla>();
  t->SetCarpeta(carpeta);
  t->SetNombreTabla(kCaidas);
  t->Open();
  return t;
}

void PonFila(Tabla& t, const QString& clave, int numero, const QString& nombre) {
  t.FieldByName("CLAVE").SetAsString(clave);
  t.FieldByName("NUMERO").SetAsInteger(numero);
  t.FieldByName("NOMBRE").SetAsString(nombre);
  t.FieldByName("NOTA").SetAsString(QStringLiteral("nota de ") + clave);
}

// The i-th write of each kind, the same in the child that dies and in the
// test that checks.
void EscribeFila(Tabla& t, const QString& modo, int i, const QString& marca = QStringLiteral("")) {
  if (modo == u"alta") {
    t.Append();
    PonFila(t, QStringLiteral("A%1%2").arg(marca).arg(i), 500 + i, QStringLiteral("nuevo %1").arg(i));
    t.Post();
    return;
  }
  // From the last row back: the last rows' names are in the last leaf of
  // INOMBRE, the new names go to its first.
  if (!t.VeARegistro(kFilas + 1 - i)) throw plat::Error(QStringLiteral("falta el registro %1").arg(kFilas + 1 - i));
  if (modo == u"cambio") {
    t.Edit();
    PonFila(t, QStringLiteral("M%1%2").arg(marca).arg(i), 1000 + i, QStringLiteral("cambiado %1").arg(i));
    t.Post();
  } else {
    t.Delete();
  }
}

}  // namespace

// Arguments: folder, kind of write ("alta", "cambio" or "baja"), the point
// to die at and the pass. Writes rows 1, 2 ... until the seam stops it.
RUTINA_HIJA(EscribeHastaCaer) {
  falla::Arma(argumentos[2], argumentos[3].toInt());
  auto t = AbreCaidas(argumentos[0]);
  for (int i = 1; i <= kFilas; ++i) EscribeFila(*t, argumentos[1], i);
  return 0;  // the point was never reached
}

// Three rows appended together and made live together (PostReservados),
// keys R1 to R3, or with `claves` as given.
qint64 ReservaTres(Tabla& t, const QStringList& claves = {"R1", "R2", "R3"}) {
  QVector<std::function<void(db::Dataset&)>> llenas;
  for (int i = 0; i < claves.size(); ++i)
    llenas << [&, i](db::Dataset&) { PonFila(t, claves[i], 700 + i, QStringLiteral("reservada %1").arg(i)); };
  return t.PostReservados(llenas, [](qint64, const QVector<QByteArray>&) {});
}

// Arguments: folder, the point to die at and the pass. Appends three rows
// together; the seam stops it.
RUTINA_HIJA(ReservaTresHastaCaer) {
  falla::Arma(argumentos[1], argumentos[2].toInt());
  auto t = AbreCaidas(argumentos[0]);
  ReservaTres(*t);
  return 0;  // the point was never reached
}

namespace {

// Wide rows: row 2 lies within the file's first 4 KiB page, row 3 crosses
// into the second (a header of 289 bytes, rows of 1533: a text of 1500 in
// six fields).
const QString kAnchas = QStringLiteral("ANCHAS.DBF");
constexpr int kPartesTexto = 6;
const QVector<db::DefCampo> kCamposAnchos = {{"CLAVE", 'C', 12, 0}, {"NOMBRE", 'C', 20, 0}, {"TEXTO1", 'C', 250, 0},
                                             {"TEXTO2", 'C', 250, 0}, {"TEXTO3", 'C', 250, 0}, {"TEXTO4", 'C', 250, 0},
                                             {"TEXTO5", 'C', 250, 0}, {"TEXTO6", 'C', 250, 0}};
constexpr int kFilasAnchas = 6;

// Row i as written first, and as each kind of write leaves it: "igual"
// changes no key (the name's case, which INOMBRE upper-cases, and the text),
// "clave" changes its key, "alta" appends a row of its own.
struct FilaAncha {
  QString clave, nombre, texto;
  bool operator==(const FilaAncha&) const = default;
};
FilaAncha Ancha(const QString& modo, int i) {
  const QString texto = QStringLiteral("%1 de la fila %2 ").arg(modo).arg(i).repeated(60).trimmed();
  if (modo == u"igual") return {QStringLiteral("K%1").arg(i), QStringLiteral("fila %1").arg(i), texto};
  if (modo == u"clave") return {QStringLiteral("X%1").arg(i), QStringLiteral("FILA %1").arg(i), texto};
  if (modo == u"alta") return {QStringLiteral("A%1").arg(i), QStringLiteral("NUEVA %1").arg(i), texto};
  return {QStringLiteral("K%1").arg(i), QStringLiteral("FILA %1").arg(i), texto};
}

void PonAncha(db::Tabla& t, const FilaAncha& f) {
  t.FieldByName("CLAVE").SetAsString(f.clave);
  t.FieldByName("NOMBRE").SetAsString(f.nombre);
  for (int i = 0; i < kPartesTexto; ++i) t.FieldByName(QStringLiteral("TEXTO%1").arg(i + 1)).SetAsString(f.texto.mid(i * 250, 250));
}

FilaAncha LeeAncha(db::Tabla& t) {
  QString texto;
  for (int i = 0; i < kPartesTexto; ++i) texto += t.FieldByName(QStringLiteral("TEXTO%1").arg(i + 1)).AsString().leftJustified(250);
  return {t.FieldByName("CLAVE").AsString(), t.FieldByName("NOMBRE").AsString(), texto.trimmed()};
}

}  // namespace

// Arguments: folder, kind of write ("igual", "clave" or "alta"), row, the
// point to die at. One write of that kind, which the seam stops.
RUTINA_HIJA(EscribeAnchaHastaCaer) {
  falla::Arma(argumentos[3], 1);
  db::Tabla t;
  t.SetCarpeta(argumentos[0]);
  t.SetNombreTabla(kAnchas);
  t.Open();
  const int fila = argumentos[2].toInt();
  if (argumentos[1] == u"alta") {
    t.Append();
  } else {
    if (!t.VeARegistro(fila)) return 3;
    t.Edit();
  }
  PonAncha(t, Ancha(argumentos[1], fila));
  t.Post();
  return 0;  // the point was never reached
}

// Arguments: folder, row. Rewrites the row with no key change once the
// parent says so, stopping (SIGSTOP) with half of it written, its locks
// held, until it is sent SIGCONT.
RUTINA_HIJA(EscribeAnchaAMedias) {
  db::Tabla t;
  t.SetCarpeta(argumentos[0]);
  t.SetNombreTabla(kAnchas);
  t.Open();
  const int fila = argumentos[1].toInt();
  if (!t.VeARegistro(fila)) return 3;
  falla::ArmaPausa(db::puntos::kRegistroAMedias);
  AvisaPadre("LISTO");
  if (prueba::EsperaPadre() != "YA") return 2;
  t.Edit();
  PonAncha(t, Ancha(QStringLiteral("igual"), fila));
  t.Post();
  return 0;
}

// Arguments: folder, "alta" or "cambio". Writes without end, with keys of
// its own, until it is killed.
RUTINA_HIJA(EscribeSinFin) {
  auto t = AbreCaidas(argumentos[0]);
  const QString marca = QStringLiteral("%1-").arg(QCoreApplication::applicationPid() % 100000);
  QRandomGenerator azar(static_cast<quint32>(QCoreApplication::applicationPid()));
  for (int vuelta = 1;; ++vuelta) {
    const int i = argumentos[1] == u"alta" ? vuelta : static_cast<int>(azar.bounded(1, kFilas + 1));
    EscribeFila(*t, argumentos[1], i, marca + QString::number(vuelta) + u'-');
    if (vuelta == 20) AvisaPadre("EN MARCHA");
  }
}

// Arguments: folder, table. Adds a field to the table, killed once its new
// file is written whole and not yet in place.
RUTINA_HIJA(AgregaCamposHastaCaer) {
  falla::Arma(db::puntos::kCopiaSinInstalar);
  Tabla t;
  t.SetCarpeta(argumentos[0]);
  t.SetNombreTabla(argumentos[1]);
  t.SetExclusive(true);
  t.Open();
  t.AgregaCampos({{"EXTRA", 'N', 20, 6}});
  return 0;  // the point was never reached
}

class PruebaCaidas : public PruebaTabla {
 protected:
  void SetUp() override {
    PruebaTabla::SetUp();
    Tabla::Crea(kDatos, kCaidas, kCampos,
                {{"IUNICA", "CLAVE", true}, {"INUMERO", "NUMERO"}, {"INOMBRE", "UPPER(NOMBRE)+CLAVE"}});
    auto t = Abre(kCaidas);
    for (int i = 1; i <= kFilas; ++i) {
      t->Append();
      PonFila(*t, QStringLiteral("K%1").arg(i), i, QStringLiteral("fila %1").arg(i, 2, 10, QChar(u'0')));
      t->Post();
    }
    t->Close();
    // Rebuilt tags have full leaves: an edit's new name splits the first
    // leaf of INOMBRE in two, so a write cut short tears a split.
    Tabla cerrada;
    cerrada.SetCarpeta(kDatos);
    cerrada.SetNombreTabla(kCaidas);
    cerrada.RegeneraIndices();
  }

  // Every entry of every tag, read straight from the index file, against
  // the keys the live rows give: one entry per live row and tag.
  static void ExigeCoherencia() {
    auto t = Abre(kCaidas, false, true);
    db::MdxArchivo mdx(fs::Local(fs::Une(kDatos, "CAIDAS.MDX")), kCampos);
    for (const db::InfoTag& tag : mdx.Tags()) {
      SCOPED_TRACE(tag.def.nombre.toStdString());
      std::vector<std::pair<QByteArray, quint32>> esperadas, halladas;
      for (t->First(); !t->Eof(); t->Next()) {
        const QByteArray k = mdx.ClaveDeRegistro(tag.def.nombre, [&](int c) { return t->Fields(c).Value(); });
        esperadas.emplace_back(k, static_cast<quint32>(t->RecNo()));
      }
      db::CursorMdx c(mdx, tag.def.nombre);
      for (bool hay = c.Primero(); hay; hay = c.Siguiente()) halladas.emplace_back(c.Clave(), c.Registro());
      std::sort(esperadas.begin(), esperadas.end());
      std::sort(halladas.begin(), halladas.end());
      EXPECT_EQ(halladas, esperadas);
    }
  }

  // A second row with that key: the unique tag refuses it.
  static void ExigeClaveTomada(Tabla& t, const QString& clave) {
    t.Append();
    PonFila(t, clave, 1, QStringLiteral("repetida"));
    const auto [clase, mensaje] = ErrorDe([&] { t.Post(); });
    EXPECT_EQ(clase, Clase::General) << mensaje.toStdString();
    EXPECT_TRUE(mensaje.contains("IUNICA")) << mensaje.toStdString();
    t.Cancel();
  }
};

TEST_F(PruebaCaidas, UnaEstacionMuertaEnCadaPuntoDeUnaEscrituraLaDejaTerminada) {
  using namespace db::puntos;
  struct Caso {
    const char* modo;
    const char* punto;
  };
  const Caso casos[] = {
      {"alta", kRegistroAMedias}, {"alta", kAntesDeClaves},   {"alta", kIndiceAMedias}, {"alta", kAntesDeCuenta},
      {"cambio", kRegistroAMedias}, {"cambio", kAntesDeClaves}, {"cambio", kIndiceAMedias},
      {"baja", kAntesDeClaves},   {"baja", kIndiceAMedias},
  };
  const QByteArray dbf = Bytes(kCaidas), dbt = Bytes("CAIDAS.DBT"), mdx = Bytes("CAIDAS.MDX");
  // The other station's next operation, different from case to case.
  const std::function<void(Tabla&)> siguientes[] = {
      [](Tabla& t) { t.First(); },
      [](Tabla& t) {
        t.SetIndexName("INUMERO");
        t.FindKey({1});
      },
      [](Tabla& t) { t.Refresh(); },
  };
  int caso = 0;
  // The index file written through its shared mapping (a local disk),
  // through plain writes beside a mapping read without the lock (a
  // filesystem that does not write pages in place), and through plain
  // writes alone (as on a network share): the child inherits the choice.
  for (const char* mapa : {"ya", "lectura", "no"}) {
    qputenv("VORLAN_MAPA", mapa);
    for (const Caso& c : casos) {
      for (const int vez : {1, 3}) {
        SCOPED_TRACE(std::string("VORLAN_MAPA=") + mapa + " " + c.modo + " " + c.punto + " vez " + std::to_string(vez));
        Escribe(kCaidas, dbf);
        Escribe("CAIDAS.DBT", dbt);
        Escribe("CAIDAS.MDX", mdx);
        auto otra = Abre(kCaidas);  // a station that has the table open meanwhile
        auto tercera = Abre(kCaidas);  // one that has read the unique tag's pages before
        tercera->SetIndexName("IUNICA");
        for (tercera->First(); !tercera->Eof(); tercera->Next()) {
        }
        ProcesoHijo hijo("EscribeHastaCaer", {kDatos, c.modo, c.punto, QString::number(vez)});
        ASSERT_TRUE(hijo.EsperaQueMuera());
        siguientes[caso++ % 3](*otra);
        ExigeCoherencia();

        // The killed write is finished, with those before it, for every station.
        const QString modo = c.modo;
        const QString muerta = modo == u"alta"     ? QStringLiteral("A%1").arg(vez)
                               : modo == u"cambio" ? QStringLiteral("M%1").arg(vez)
                                                   : QStringLiteral("K%1").arg(kFilas + 1 - vez);
        EXPECT_EQ(tercera->FindKey({muerta}), modo != u"baja");
        tercera->Close();
        auto t = Abre(kCaidas);
        t->SetIndexName("IUNICA");
        if (modo == u"alta") {
          const QString clave = QStringLiteral("A%1").arg(vez);
          ASSERT_TRUE(t->FindKey({clave}));
          EXPECT_EQ(t->RecNo(), kFilas + vez);
          EXPECT_EQ(t->FieldByName("NUMERO").AsInteger(), 500 + vez);
          EXPECT_EQ(t->FieldByName("NOTA").AsString(), "nota de " + clave);
          EXPECT_EQ(t->RecordCount(), kFilas + vez);
          ExigeClaveTomada(*t, clave);
        } else if (modo == u"cambio") {
          const QString clave = QStringLiteral("M%1").arg(vez);
          ASSERT_TRUE(t->FindKey({clave}));
          EXPECT_EQ(t->RecNo(), kFilas + 1 - vez);
          EXPECT_EQ(t->FieldByName("NUMERO").AsInteger(), 1000 + vez);
          EXPECT_FALSE(t->FindKey({QStringLiteral("K%1").arg(kFilas + 1 - vez)}));
          ExigeClaveTomada(*t, clave);
        } else {
          const QString clave = QStringLiteral("K%1").arg(kFilas + 1 - vez);
          EXPECT_FALSE(t->FindKey({clave}));
          EXPECT_EQ(t->RecordCount(), kFilas - vez);
          t->Append();  // a deleted row's key is free again
          PonFila(*t, clave, 1, "otra vez");
          t->Post();
        }
        // The table goes on: rows written after the crash keep the tags whole.
        EscribeFila(*t, "alta", 99);
        t->Close();
        otra->Close();
        ExigeCoherencia();
      }
    }
  }
  qunsetenv("VORLAN_MAPA");
}

// Fields added to a table: a station killed while it adds them leaves the
// table as it was; added over an edit a dead station left with its keys
// half written, the edit is finished first, under the old layout, and
// every tag agrees with the rows of the new one.
TEST_F(PruebaCaidas, AgregarCamposMuertoOTrasUnaEscrituraAMediasDejaLaTablaEntera) {
  const QByteArray dbf = Bytes(kCaidas), mdx = Bytes("CAIDAS.MDX");
  ProcesoHijo agrega("AgregaCamposHastaCaer", {kDatos, kCaidas});
  ASSERT_TRUE(agrega.EsperaQueMuera());
  EXPECT_EQ(Bytes(kCaidas), dbf);
  EXPECT_EQ(Bytes("CAIDAS.MDX"), mdx);
  EXPECT_EQ(Abre(kCaidas)->Definiciones().size(), kCampos.size());

  ProcesoHijo cambio("EscribeHastaCaer", {kDatos, "cambio", db::puntos::kAntesDeClaves, "1"});
  ASSERT_TRUE(cambio.EsperaQueMuera());
  Abre(kCaidas, true)->AgregaCampos({{"EXTRA", 'N', 20, 6}});
  ExigeCoherencia();
  auto t = Abre(kCaidas);
  ASSERT_EQ(t->Definiciones().size(), kCampos.size() + 1);
  t->SetIndexName("IUNICA");
  ASSERT_TRUE(t->FindKey({"M1"}));
  EXPECT_EQ(t->RecNo(), kFilas);
  EXPECT_EQ(t->FieldByName("NOMBRE").AsString(), "cambiado 1");
  EXPECT_EQ(t->FieldByName("NOTA").AsString(), "nota de M1");
  EXPECT_TRUE(t->FieldByName("EXTRA").IsNull());
  EXPECT_FALSE(t->FindKey({QStringLiteral("K%1").arg(kFilas)}));
  ExigeClaveTomada(*t, "M1");
}

// Rows appended together go into the file deleted in one write and live in
// another, under one intent: killed in the first, none shows; in the
// second, the next station makes all of them live with their keys.
TEST_F(PruebaCaidas, UnaTandaDeAltasMuertaEnCadaPuntoQuedaEnteraOSinNinguna) {
  using namespace db::puntos;
  struct Caso {
    const char* punto;
    int vez;
    bool vivas;
  };
  const Caso casos[] = {
      {kRegistroAMedias, 1, false}, {kAntesDeClaves, 1, false}, {kAntesDeCuenta, 1, false},
      {kRegistroAMedias, 2, true},  {kAntesDeClaves, 2, true},  {kIndiceAMedias, 1, true},
  };
  const QByteArray dbf = Bytes(kCaidas), dbt = Bytes("CAIDAS.DBT"), mdx = Bytes("CAIDAS.MDX");
  for (const char* mapa : {"ya", "no"}) {
    qputenv("VORLAN_MAPA", mapa);
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string("VORLAN_MAPA=") + mapa + " " + c.punto + " vez " + std::to_string(c.vez));
      Escribe(kCaidas, dbf);
      Escribe("CAIDAS.DBT", dbt);
      Escribe("CAIDAS.MDX", mdx);
      ProcesoHijo hijo("ReservaTresHastaCaer", {kDatos, c.punto, QString::number(c.vez)});
      ASSERT_TRUE(hijo.EsperaQueMuera());
      auto t = Abre(kCaidas);
      t->SetIndexName("IUNICA");
      for (const char* clave : {"R1", "R2", "R3"}) EXPECT_EQ(t->FindKey({clave}), c.vivas) << clave;
      EXPECT_EQ(t->RecordCount(), c.vivas ? kFilas + 3 : kFilas);
      ExigeCoherencia();
      if (c.vivas) {
        ASSERT_TRUE(t->FindKey({"R3"}));
        EXPECT_EQ(t->RecNo(), kFilas + 3);
        EXPECT_EQ(t->FieldByName("NOTA").AsString(), "nota de R3");
        ExigeClaveTomada(*t, "R2");
      }
      // The table goes on.
      ReservaTres(*t, {"S1", "S2"});
      EXPECT_TRUE(t->FindKey({"S2"}));
      t->Close();
      ExigeCoherencia();
    }
  }
  qunsetenv("VORLAN_MAPA");
}

// A unique key held already, or twice among the rows, refuses the whole
// run: none shows, and the tags stay whole.
TEST_F(PruebaCaidas, UnaTandaDeAltasConUnaClaveUnicaRepetidaNoDejaNinguna) {
  auto t = Abre(kCaidas);
  t->SetIndexName("IUNICA");
  for (const QStringList& claves : {QStringList{"R1", "K7", "R3"}, QStringList{"R1", "R2", "R1"}}) {
    SCOPED_TRACE(claves.join(u',').toStdString());
    const auto [clase, mensaje] = ErrorDe([&] { ReservaTres(*t, claves); });
    EXPECT_EQ(clase, Clase::General) << mensaje.toStdString();
    EXPECT_TRUE(mensaje.contains("IUNICA")) << mensaje.toStdString();
    EXPECT_FALSE(t->FindKey({"R1"}));
    EXPECT_EQ(t->RecordCount(), kFilas);
    ExigeCoherencia();
  }
  ReservaTres(*t);
  EXPECT_EQ(t->RecordCount(), kFilas + 3);
  ExigeCoherencia();
}

// Stations that append ("alta") or change rows ("cambio").
class PruebaCaidasAlAzar : public PruebaCaidas, public ::testing::WithParamInterface<const char*> {};

TEST_P(PruebaCaidasAlAzar, EstacionesMatadasAlAzarNoDejanEtiquetasIncoherentes) {
  const char* modo = GetParam();
  for (int vuelta = 0; vuelta < 20; ++vuelta) {
    SCOPED_TRACE(std::string(modo) + " " + std::to_string(vuelta));
    auto otra = Abre(kCaidas);
    ProcesoHijo hijo("EscribeSinFin", {kDatos, modo});
    ASSERT_EQ(hijo.EsperaLinea(), "EN MARCHA");
    QThread::usleep(QRandomGenerator::global()->bounded(30000));
    hijo.Mata();
    otra->SetIndexName("IUNICA");
    otra->Last();
    ExigeCoherencia();
  }
}

INSTANTIATE_TEST_SUITE_P(Escrituras, PruebaCaidasAlAzar, ::testing::Values("alta", "cambio"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A write armed to fail through the seam fails cleanly, before anything is
// written: the row is still being written and can be posted again. Armed
// for one table, the others write on; after the armed passes writes go on.
TEST_F(PruebaTabla, UnaEscrituraArmadaParaFallarFallaSoloEnSuTabla) {
  CreaClientes();
  Tabla::Crea(kDatos, QStringLiteral("OTRA.DBF"), {{"NOMBRE", 'C', 20, 0}});
  auto clientes = Abre(QStringLiteral("CLIENTES.DBF"));
  auto otra = Abre(QStringLiteral("OTRA.DBF"));
  const QString punto = QString::fromLatin1(db::puntos::kAntesDeEscribir) + QStringLiteral(":clientes.dbf");
  falla::ArmaError(punto, 1, 2);
  otra->Append();
  otra->FieldByName("NOMBRE").SetAsString("OTRA");
  otra->Post();
  clientes->Append();
  clientes->FieldByName("NOMBRE").SetAsString("ANA");
  for (int i = 0; i < 2; ++i) {
    const auto [clase, mensaje] = ErrorDe([&] { clientes->Post(); });
    EXPECT_EQ(clase, Clase::Io);
    EXPECT_EQ(mensaje, "Falla provocada en " + punto);
    EXPECT_EQ(clientes->State(), db::Dataset::Estado::Insertando);
  }
  clientes->Post();
  clientes->Edit();
  clientes->FieldByName("NUMERO").SetAsInteger(7);
  clientes->Post();
  falla::Desarma();
  auto leida = Abre(QStringLiteral("CLIENTES.DBF"), false, true);
  ASSERT_EQ(leida->RecordCount(), 1);
  EXPECT_EQ(leida->FieldByName("NOMBRE").AsString(), "ANA");
  EXPECT_EQ(leida->FieldByName("NUMERO").AsString(), "7");
  EXPECT_EQ(Abre(QStringLiteral("OTRA.DBF"))->RecordCount(), 1);
}

// A table's write armed to stop there for a while (a test's station held
// at a moment of its work) stops at the pass armed, before anything of the
// row is written, another handle reading the table as it was, and goes on
// with the write once its routine returns; other passes do not stop.
TEST_F(PruebaTabla, UnaEscrituraArmadaParaDetenerseSigueCuandoSuRutinaVuelve) {
  CreaClientes();
  auto clientes = Abre(QStringLiteral("CLIENTES.DBF"));
  QList<qint64> vistas;
  falla::ArmaAlto(QString::fromLatin1(db::puntos::kAntesDeEscribir) + QStringLiteral(":clientes.dbf"), 2,
                  [&] { vistas << Abre(QStringLiteral("CLIENTES.DBF"), false, true)->RecordCount(); });
  for (const char* nombre : {"ANA", "LUIS", "EVA"}) {
    clientes->Append();
    clientes->FieldByName("NOMBRE").SetAsString(nombre);
    clientes->Post();
  }
  falla::Desarma();
  EXPECT_EQ(vistas, QList<qint64>{1});
  EXPECT_EQ(Abre(QStringLiteral("CLIENTES.DBF"), false, true)->RecordCount(), 3);
}

// A rewrite that changes no key and lies within one page of the file
// records no intent (no kill tears it: the seam stops it before its row);
// one that crosses a page, or changes a key, and an append do. Killed at
// every point of each, the next station finds every row whole, as before
// or as written, and every tag agreeing with the rows.
TEST_F(PruebaTabla, UnaEstacionMuertaEnCadaPuntoDeCadaClaseDeEscrituraDejaFilasEnterasYEtiquetasCoherentes) {
  using namespace db::puntos;
  Tabla::Crea(kDatos, kAnchas, kCamposAnchos, {{"IUNICA", "CLAVE", true}, {"INOMBRE", "UPPER(NOMBRE)+CLAVE"}});
  {
    auto t = Abre(kAnchas);
    for (int i = 1; i <= kFilasAnchas; ++i) {
      t->Append();
      PonAncha(*t, Ancha(QString(), i));
      t->Post();
    }
  }
  const QByteArray dbf = Bytes(kAnchas), mdx = Bytes("ANCHAS.MDX");
  struct Caso {
    const char* modo;
    int fila;
    const char* punto;
    bool escrita;  // the write is there after the kill (finished or whole)
  };
  const Caso casos[] = {
      {"igual", 2, kRegistroAMedias, false}, {"igual", 2, kAntesDeClaves, true},
      {"igual", 3, kRegistroAMedias, true},  {"igual", 3, kAntesDeClaves, true},
      {"clave", 2, kRegistroAMedias, true},  {"clave", 2, kAntesDeClaves, true},
      {"clave", 2, kIndiceAMedias, true},    {"clave", 3, kRegistroAMedias, true},
      {"alta", 7, kRegistroAMedias, true},   {"alta", 7, kAntesDeClaves, true},
      {"alta", 7, kIndiceAMedias, true},     {"alta", 7, kAntesDeCuenta, true},
  };
  for (const char* mapa : {"ya", "lectura", "no"}) {
    qputenv("VORLAN_MAPA", mapa);
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string("VORLAN_MAPA=") + mapa + " " + c.modo + " fila " + std::to_string(c.fila) + " " + c.punto);
      Escribe(kAnchas, dbf);
      Escribe("ANCHAS.MDX", mdx);
      auto otra = Abre(kAnchas);  // a station that has read the tags before
      otra->SetIndexName("INOMBRE");
      for (otra->First(); !otra->Eof(); otra->Next()) {
      }
      ProcesoHijo hijo("EscribeAnchaHastaCaer", {kDatos, c.modo, QString::number(c.fila), c.punto});
      ASSERT_TRUE(hijo.EsperaQueMuera());

      // The other station's next search sees the rows as the kill left
      // them, and so does a station that opens the table afterwards.
      const QString modo = c.modo;
      const FilaAncha escrita = Ancha(modo, c.fila);
      const FilaAncha previa = Ancha(QString(), c.fila);
      const FilaAncha queda = c.escrita ? escrita : previa;
      otra->SetIndexName("IUNICA");
      ASSERT_TRUE(otra->FindKey({queda.clave}));
      EXPECT_TRUE(LeeAncha(*otra) == queda);
      if (modo == u"clave") {
        EXPECT_NE(otra->FindKey({previa.clave}), c.escrita);
      }
      auto t = Abre(kAnchas);
      const int filas = modo == u"alta" && c.escrita ? kFilasAnchas + 1 : kFilasAnchas;
      EXPECT_EQ(t->RecordCount(), filas);
      for (int i = 1; i <= filas; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(t->VeARegistro(i));
        const FilaAncha esperada = i != c.fila ? Ancha(QString(), i) : queda;
        EXPECT_TRUE(LeeAncha(*t) == esperada) << LeeAncha(*t).clave.toStdString() << " " << LeeAncha(*t).nombre.toStdString();
      }
      EXPECT_EQ(t->TagsDiscrepantes(), QStringList());
      // The tags go on: the row left stands under its keys, and its unique
      // key refuses a second row.
      t->SetIndexName("INOMBRE");
      ASSERT_TRUE(t->FindKey({queda.nombre.toUpper(), queda.clave}));
      EXPECT_EQ(t->RecNo(), c.fila);
      t->Append();
      PonAncha(*t, queda);
      const auto [clase, mensaje] = ErrorDe([&] { t->Post(); });
      EXPECT_EQ(clase, Clase::General) << mensaje.toStdString();
      t->Cancel();
      t->Append();
      PonAncha(*t, Ancha(QStringLiteral("alta"), 99));
      t->Post();
      EXPECT_EQ(t->TagsDiscrepantes(), QStringList());
      t->Close();
      otra->Close();
    }
  }
  qunsetenv("VORLAN_MAPA");
}

TEST_F(PruebaTabla, UnaBusquedaMientrasOtraEstacionReescribeUnaFilaSinTocarClavesDaLaFilaEntera) {
  // The rewrite records no intent, but counts itself in the index file
  // before its row: a search that would read without the lock (the index
  // file mapped) waits for the writer instead, and gives the row whole.
  constexpr int kFila = 2;
  Tabla::Crea(kDatos, kAnchas, kCamposAnchos, {{"IUNICA", "CLAVE", true}});
  {
    auto t = Abre(kAnchas);
    for (int i = 1; i <= kFilasAnchas; ++i) {
      t->Append();
      PonAncha(*t, Ancha(QString(), i));
      t->Post();
    }
  }
  qputenv("VORLAN_MAPA", "ya");
  auto t = Abre(kAnchas);
  qunsetenv("VORLAN_MAPA");
  t->SetIndexName("IUNICA");
  ASSERT_TRUE(t->FindKey({QStringLiteral("K%1").arg(kFila)}));
  ASSERT_TRUE(LeeAncha(*t) == Ancha(QString(), kFila));

  ProcesoHijo hijo("EscribeAnchaAMedias", {kDatos, QString::number(kFila)});
  ASSERT_EQ(hijo.EsperaLinea(), "LISTO");
  hijo.Envia("YA");
  for (int i = 0; i < 20000 && !Detenido(hijo.Pid()); ++i) QThread::usleep(500);
  ASSERT_TRUE(Detenido(hijo.Pid()));
  bool espero = false;
  std::thread reanuda([&] {
    espero = EsperaQuienPideSuTurno(db::RutaCompanero(fs::Local(fs::Une(kDatos, kAnchas)), QStringLiteral("mdx")));
    ::kill(static_cast<pid_t>(hijo.Pid()), SIGCONT);
  });
  const bool hallada = t->FindKey({QStringLiteral("K%1").arg(kFila)});
  const FilaAncha leida = LeeAncha(*t);
  reanuda.join();
  EXPECT_EQ(hijo.Espera(), 0);
  EXPECT_TRUE(espero);
  ASSERT_TRUE(hallada);
  EXPECT_TRUE(leida == Ancha(QStringLiteral("igual"), kFila)) << leida.nombre.toStdString();
}
