// Stations of several PCs on one data folder: appenders, editors and
// appenders killed at every moment of a write meet on a table with three
// tags (one unique) and a memo. On a local disk the stations are processes
// of this machine; under scripts/check-red.sh the folder is a network
// volume mounted twice and the stations go through both mounts
// (RaizPrueba.h, Proceso.h). Each test prints its figures on a line that
// starts with "[red]".

#include "db_comun.h"
#include "platform/db/PuntosFalla.h"
#include "platform/fs/Falla.h"
#include "support/Proceso.h"

#include <QRegularExpression>
#include <QSet>

#include <cstdio>
#include <random>

using db::Tabla;
using plat::Clase;
using prueba::AvisaPadre;
using prueba::EsperaPadre;
using prueba::Montaje;
using prueba::ProcesoHijo;

namespace {

const QString kRed = QStringLiteral("REDFILAS.DBF");

// How many, from the environment (the script asks for more than a test run
// on one machine needs).
int Cuantos(const char* variable, int porOmision) {
  const int n = qEnvironmentVariableIntValue(variable);
  return n > 0 ? n : porOmision;
}

// Row (station, sequence) as its edit number `vuelta` leaves it: the key,
// the text and the memo follow from the three, so a row torn between two
// writes, or whose memo is another row's, shows.
QString ClaveRed(int estacion, int sec) { return QStringLiteral("E%1-%2").arg(estacion, 3, 10, QChar(u'0')).arg(sec, 7, 10, QChar(u'0')); }
QString TextoRed(int estacion, int sec, int vuelta) {
  const QString base = QStringLiteral("%1/%2/%3|").arg(estacion).arg(sec).arg(vuelta);
  return base.repeated(120 / base.size() + 1).left(120);
}
QString NotaRed(int estacion, int sec, int vuelta) {
  const QString base = QStringLiteral("nota %1 %2 %3;").arg(estacion).arg(sec).arg(vuelta);
  return base.repeated((sec * 37 + vuelta * 11) % 40 + 3);
}
qint64 ChequeoRed(int estacion, int sec) { return qint64(estacion) * 10000000 + sec; }

void CreaRed() {
  Tabla::Crea(kDatos, kRed,
              {{"ESTACION", 'N', 3, 0}, {"SEC", 'N', 7, 0}, {"VUELTA", 'N', 5, 0}, {"CLAVE", 'C', 12, 0},
               {"TEXTO", 'C', 120, 0}, {"CHEQUEO", 'N', 12, 0}, {"NOTA", 'M', 10, 0}},
              {{"CLAVE", "CLAVE", true}, {"CHEQUEO", "CHEQUEO"}, {"ESTACION", "ESTACION"}});
}

std::unique_ptr<Tabla> AbreRed() {
  auto t = std::make_unique<Tabla>();
  t->SetCarpeta(kDatos);
  t->SetNombreTabla(kRed);
  t->Open();
  return t;
}

void PonFilaRed(Tabla& t, int estacion, int sec, int vuelta) {
  t.FieldByName("ESTACION").SetAsInteger(estacion);
  t.FieldByName("SEC").SetAsInteger(sec);
  t.FieldByName("VUELTA").SetAsInteger(vuelta);
  t.FieldByName("CLAVE").SetAsString(ClaveRed(estacion, sec));
  t.FieldByName("TEXTO").SetAsString(TextoRed(estacion, sec, vuelta));
  t.FieldByName("CHEQUEO").SetAsInteger(ChequeoRed(estacion, sec));
  t.FieldByName("NOTA").SetAsString(NotaRed(estacion, sec, vuelta));
}

void AgregaFilaRed(Tabla& t, int estacion, int sec) {
  t.Append();
  PonFilaRed(t, estacion, sec, 0);
  t.Post();
}

// What a station finds in the table: rows whole or torn, each station's
// sequences, and the tags that disagree with the rows.
struct Revision {
  qint64 filas = 0;
  int rotas = 0;
  QString primeraRota;
  QMap<int, QList<int>> secuencias;  // per station, in file order
  QStringList tagsMalos;
  QMap<QString, qint64> porTag;  // rows reached through each tag

  // Against what the stations were sure to write (`seguras`, per station
  // 1..n) and what they may have left (the row of a write a kill cut
  // short): rows missing, rows there twice, rows no station wrote.
  struct Cuenta {
    int faltan = 0, dobles = 0, ajenas = 0;
  };
  Cuenta Compara(const QMap<int, int>& seguras, const QMap<int, QSet<int>>& posibles = {}) const {
    Cuenta c;
    for (auto it = secuencias.begin(); it != secuencias.end(); ++it) {
      QSet<int> vistas;
      for (int s : it.value()) {
        if (vistas.contains(s)) ++c.dobles;
        else if (s < 1 || (s > seguras.value(it.key()) && !posibles.value(it.key()).contains(s))) ++c.ajenas;
        vistas.insert(s);
      }
    }
    for (auto it = seguras.begin(); it != seguras.end(); ++it)
      for (int s = 1; s <= it.value(); ++s)
        if (!secuencias.value(it.key()).contains(s)) ++c.faltan;
    return c;
  }
};

Revision Revisa(Tabla& t) {
  Revision r;
  t.SetIndexName(QString());
  t.Refresh();
  for (t.First(); !t.Eof(); t.Next()) {
    ++r.filas;
    const int e = static_cast<int>(t.FieldByName("ESTACION").AsInteger());
    const int s = static_cast<int>(t.FieldByName("SEC").AsInteger());
    const int v = static_cast<int>(t.FieldByName("VUELTA").AsInteger());
    if (t.FieldByName("CLAVE").AsString() != ClaveRed(e, s) || t.FieldByName("TEXTO").AsString() != TextoRed(e, s, v) ||
        t.FieldByName("CHEQUEO").AsInteger() != ChequeoRed(e, s) || t.FieldByName("NOTA").AsString() != NotaRed(e, s, v)) {
      if (r.rotas++ == 0) r.primeraRota = QStringLiteral("registro %1: %2").arg(t.RecNo()).arg(t.FieldByName("TEXTO").AsString().left(40));
    }
    r.secuencias[e] << s;
  }
  r.tagsMalos = t.TagsDiscrepantes();
  for (const QString& tag : {QStringLiteral("CLAVE"), QStringLiteral("CHEQUEO"), QStringLiteral("ESTACION")}) {
    t.SetIndexName(tag);
    qint64 n = 0;
    for (t.First(); !t.Eof(); t.Next()) ++n;
    r.porTag[tag] = n;
  }
  t.SetIndexName(QString());
  return r;
}

// The figures, for the script's report, and the checks.
void Informa(const char* prueba, const Revision& r, const Revision::Cuenta& c) {
  std::printf("[red] %s: %lld filas, %d perdidas, %d dobles, %d ajenas, %d rotas, tags %s\n", prueba,
              static_cast<long long>(r.filas), c.faltan, c.dobles, c.ajenas, r.rotas,
              r.tagsMalos.isEmpty() ? "enteros" : qPrintable(QStringLiteral("discrepantes: ") + r.tagsMalos.join(u',')));
  std::fflush(stdout);
  EXPECT_EQ(c.faltan, 0);
  EXPECT_EQ(c.dobles, 0);
  EXPECT_EQ(c.ajenas, 0);
  EXPECT_EQ(r.rotas, 0) << r.primeraRota.toStdString();
  EXPECT_EQ(r.tagsMalos, QStringList());
  for (auto it = r.porTag.begin(); it != r.porTag.end(); ++it) EXPECT_EQ(it.value(), r.filas) << it.key().toStdString();
}

}  // namespace

// Arguments: station, rows. Appends rows 1.. once the parent says so.
RUTINA_HIJA(AgregaRed) {
  auto t = AbreRed();
  const int estacion = argumentos[0].toInt(), cuantas = argumentos[1].toInt();
  AvisaPadre("LISTO");
  if (EsperaPadre() != "YA") return 2;
  for (int i = 1; i <= cuantas; ++i) AgregaFilaRed(*t, estacion, i);
  return 0;
}

// Arguments: seed, edits. Once the parent says so, rewrites rows it picks
// by their record number with the next edit number; a row another editor
// holds is passed by. Says how many it made.
RUTINA_HIJA(EditaRed) {
  auto t = AbreRed();
  std::mt19937 azar(argumentos[0].toUInt());
  const int cuantas = argumentos[1].toInt();
  AvisaPadre("LISTO");
  if (EsperaPadre() != "YA") return 2;
  int hechas = 0;
  for (int intento = 0; hechas < cuantas && intento < cuantas * 20; ++intento) {
    t->Refresh();
    if (t->RecordCount() == 0) continue;
    const qint64 n = std::uniform_int_distribution<qint64>(1, t->RecordCount())(azar);
    if (!t->VeARegistro(n)) continue;
    try {
      t->Edit();
    } catch (const plat::Error& e) {
      if (e.clase() == Clase::Bloqueado) continue;
      throw;
    }
    const int e = static_cast<int>(t->FieldByName("ESTACION").AsInteger());
    const int s = static_cast<int>(t->FieldByName("SEC").AsInteger());
    PonFilaRed(*t, e, s, static_cast<int>(t->FieldByName("VUELTA").AsInteger()) + 1);
    t->Post();
    ++hechas;
  }
  AvisaPadre(QString::number(hechas));
  return 0;
}

// Arguments: station, the point to die at and its pass. Appends rows 1..
// until the fault seam stops it.
RUTINA_HIJA(AgregaRedHastaCaer) {
  auto t = AbreRed();
  falla::Arma(argumentos[1], argumentos[2].toInt());
  AvisaPadre("ARMADO");
  for (int i = 1; i <= 1000; ++i) AgregaFilaRed(*t, argumentos[0].toInt(), i);
  return 0;
}

// Arguments: station, keys. For each key the parent names, appends a row
// of that key and says "BIEN <key>", or "DUPLICADA <key>" when the unique
// tag refuses it as another station's, with the message it gave.
RUTINA_HIJA(AgregaClaveUnica) {
  auto t = AbreRed();
  const int estacion = argumentos[0].toInt();
  AvisaPadre("LISTO");
  for (QString orden = EsperaPadre(); !orden.isEmpty(); orden = EsperaPadre()) {
    const int sec = orden.toInt();
    t->Append();
    PonFilaRed(*t, 0, sec, 0);
    t->FieldByName("ESTACION").SetAsInteger(estacion);
    try {
      t->Post();
      AvisaPadre(QStringLiteral("BIEN %1").arg(sec));
    } catch (const plat::Error& e) {
      t->Cancel();
      AvisaPadre(QStringLiteral("DUPLICADA %1 %2").arg(sec).arg(e.mensaje()));
    }
  }
  return 0;
}

class PruebaRed : public PruebaTabla {
 protected:
  void SetUp() override {
    PruebaTabla::SetUp();
    CreaRed();
  }
};

TEST_F(PruebaRed, AgregadoresYEditoresDeDosPcNoPierdenNiDuplicanNiRompenFilas) {
  const int agregadores = Cuantos("VORLAN_RED_AGREGADORES", 4);
  const int filas = Cuantos("VORLAN_RED_FILAS", 60);
  const int editores = Cuantos("VORLAN_RED_EDITORES", 2);
  std::vector<std::unique_ptr<ProcesoHijo>> estaciones;
  for (int e = 1; e <= agregadores; ++e)
    estaciones.push_back(std::make_unique<ProcesoHijo>("AgregaRed", QStringList{QString::number(e), QString::number(filas)}));
  for (int e = 1; e <= editores; ++e)
    estaciones.push_back(std::make_unique<ProcesoHijo>("EditaRed", QStringList{QString::number(e), QString::number(filas)}));
  for (auto& e : estaciones) ASSERT_EQ(e->EsperaLinea(60000), "LISTO");
  for (auto& e : estaciones) e->Envia("YA");
  int ediciones = 0;
  for (size_t i = agregadores; i < estaciones.size(); ++i) ediciones += estaciones[i]->EsperaLinea(1800000).toInt();
  for (auto& e : estaciones) EXPECT_EQ(e->Espera(1800000), 0);

  auto t = AbreRed();
  const Revision r = Revisa(*t);
  QMap<int, int> seguras;
  for (int e = 1; e <= agregadores; ++e) seguras[e] = filas;
  Informa("agregadores y editores", r, r.Compara(seguras));
  std::printf("[red] %d agregadores de %d filas, %d editores: %d ediciones\n", agregadores, filas, editores, ediciones);
  EXPECT_EQ(r.filas, qint64(agregadores) * filas);
  EXPECT_GT(ediciones, 0);
}

TEST_F(PruebaRed, UnAgregadorMatadoEnCadaMomentoMientrasOtroAgregaPorElOtroPc) {
  using namespace db::puntos;
  const int muertes = Cuantos("VORLAN_RED_MUERTES", 6);
  const int porMuerte = 8;
  ProcesoHijo continua("AgregaRed", {"1", QString::number(muertes * porMuerte)}, Montaje::Otro);
  ASSERT_EQ(continua.EsperaLinea(60000), "LISTO");
  continua.Envia("YA");
  const char* puntos[] = {kRegistroAMedias, kAntesDeClaves, kAntesDeCuenta, kIndiceAMedias};
  QMap<int, int> seguras;
  QMap<int, QSet<int>> posibles;
  auto t = AbreRed();
  for (int i = 0; i < muertes; ++i) {
    const int estacion = 10 + i;
    const QString punto = QString::fromLatin1(puntos[i % 4]);
    const int pasada = 1 + (i * 7) % 5;
    SCOPED_TRACE((punto + u' ' + QString::number(pasada)).toStdString());
    ProcesoHijo muere("AgregaRedHastaCaer", {QString::number(estacion), punto, QString::number(pasada)}, Montaje::Propio);
    ASSERT_EQ(muere.EsperaLinea(60000), "ARMADO");
    ASSERT_TRUE(muere.EsperaQueMuera(600000));
    // The rows before the one its death cut short are sure; that one may
    // be there (whole) or not. (The index pages' point passes several times
    // a row: every row up to the pass may be the one.)
    const bool porPaginas = punto == QLatin1String(kIndiceAMedias);
    seguras[estacion] = porPaginas ? 0 : pasada - 1;
    for (int s = seguras[estacion] + 1; s <= pasada; ++s) posibles[estacion].insert(s);
    // The next station finds whole rows and tags that agree with them.
    const Revision r = Revisa(*t);
    EXPECT_EQ(r.rotas, 0) << r.primeraRota.toStdString();
    EXPECT_EQ(r.tagsMalos, QStringList());
  }
  EXPECT_EQ(continua.Espera(1800000), 0);
  seguras[1] = muertes * porMuerte;
  const Revision r = Revisa(*t);
  Informa("agregadores matados", r, r.Compara(seguras, posibles));
  std::printf("[red] %d muertes mientras otra estación agregaba %d filas\n", muertes, muertes * porMuerte);
}

TEST_F(PruebaRed, LaEtiquetaUnicaRechazaLaClaveQueOtroPcAgregaALaVez) {
  const int claves = Cuantos("VORLAN_RED_CLAVES", 20);
  ProcesoHijo a("AgregaClaveUnica", {"1"}, Montaje::Otro);
  ProcesoHijo b("AgregaClaveUnica", {"2"}, Montaje::Propio);
  ASSERT_EQ(a.EsperaLinea(60000), "LISTO");
  ASSERT_EQ(b.EsperaLinea(60000), "LISTO");
  int dobles = 0, rechazos = 0;
  for (int k = 1; k <= claves; ++k) {
    a.Envia(QString::number(k));
    b.Envia(QString::number(k));
    const QStringList respuestas = {a.EsperaLinea(600000), b.EsperaLinea(600000)};
    const int bien = static_cast<int>(respuestas.filter(QRegularExpression("^BIEN ")).size());
    if (bien > 1) ++dobles;
    for (const QString& r : respuestas) {
      if (!r.startsWith(u"DUPLICADA")) continue;
      ++rechazos;
      EXPECT_EQ(r, QStringLiteral("DUPLICADA %1 La clave \"%2\" ya existe en el índice único CLAVE de la tabla %3")
                       .arg(k)
                       .arg(ClaveRed(0, k), kRed));
    }
    EXPECT_EQ(bien, 1) << k;
  }
  a.Envia("");
  b.Envia("");
  EXPECT_EQ(a.Espera(), 0);
  EXPECT_EQ(b.Espera(), 0);
  auto t = AbreRed();
  t->SetIndexName("CLAVE");
  int filas = 0;
  for (int k = 1; k <= claves; ++k) filas += t->FindKey({ClaveRed(0, k)}) ? 1 : 0;
  std::printf("[red] etiqueta única: %d claves, %d rechazadas, %d dobles\n", claves, rechazos, dobles);
  EXPECT_EQ(filas, claves);
  EXPECT_EQ(t->RecordCount(), claves);
  EXPECT_EQ(t->TagsDiscrepantes(), QStringList());
}
