// A save's change of a shared row finished after a kill while another
// station moved the row: each change counts once, whatever the moment of
// the kill; a row moved by a writer that did not tell is left as it stands
// and named in the log for the administrator; two changes journaled
// together count once each too, and go in turn when they cannot go
// together. The notices' file: a dead
// station's notice keeps its slot until its save clears it, a verdict
// counts only for the notice it was given, notices are found after the
// file grew, and a notice file of an earlier copy is decided and cleared.

#include "empresa_prueba.h"

#include "foundation/CambiosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "foundation/rutinas_tablas.h"
#include "platform/Error.h"
#include "platform/db/Ranuras.h"
#include "platform/db/PuntosFalla.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Texto.h"
#include "support/Proceso.h"

#include <QFile>
#include <QUuid>

#include <functional>

namespace {

const QString kArticulos = QStringLiteral("ARTICULO.DBF");
const QString kPrograma = QStringLiteral("C:\\VRL");

// A table of the company, in CLAVE order.
std::unique_ptr<db::Tabla> Abre(const QString& nombre) {
  auto t = std::make_unique<db::Tabla>();
  t->SetCarpeta(kDatosEmpresa);
  t->SetNombreTabla(nombre);
  t->SetIndexName("CLAVE");
  t->Open();
  return t;
}

std::unique_ptr<db::Tabla> Articulos() { return Abre(kArticulos); }

// Adds to CANTIDAD of each key as one unit of work of journal `diario`;
// `antes` runs before each change with its index.
void Suma(const QString& diario, const QString& documento, const QList<std::pair<QString, int>>& cambios,
          const std::function<void(int)>& antes = {}) {
  UnidadTrabajo u(kPrograma, diario);
  if (!u.Pendiente()) u.Inicia({{"documento", documento}});
  u.Documento(documento);
  auto t = Articulos();
  for (int i = 0; i < cambios.size(); ++i) {
    const auto& [clave, cantidad] = cambios[i];
    if (antes) antes(i);
    if (!t->FindKey({clave})) throw std::runtime_error("no key");
    u.Cambia("S" + clave, *t, [&, cantidad](const db::Dataset& fila) {
      return ValoresFila{{"CANTIDAD", fila.FieldByName("CANTIDAD").AsInteger() + cantidad}};
    });
  }
  u.Termina();
}

const QList<std::pair<QString, int>> kEntrada = {{"K1", 10}, {"K2", 5}};
// The rows K1 to K10, K4 onwards for the long entry only.
constexpr int kFilas = 10;
const int kIniciales[kFilas] = {10, 20, 30};
// Its tries after the first go with their notices alone, the journal
// written again only before its last, whose notice then takes the slot of
// the first, done by then: written over it.
const QList<std::pair<QString, int>> kEntradaLarga = [] {
  static_assert(UnidadTrabajo::kIntentosSinDiario + 2 <= kFilas);
  QList<std::pair<QString, int>> r = {{"K1", 10}, {"K2", 5}, {"K3", 1}};
  for (int i = 4; i <= UnidadTrabajo::kIntentosSinDiario + 2; ++i) r.append({"K" + QString::number(i), 1});
  return r;
}();
const QList<std::pair<QString, int>> kSalida = {{"K1", 100}, {"K2", 100}, {"K3", 100}};

// The station whose save is killed: the entry (the long one when the first
// argument is "larga"), armed at the point and pass the last two arguments
// give.
RUTINA_HIJA(EntradaArmada) {
  falla::Arma(argumentos.value(argumentos.size() - 2), argumentos.value(argumentos.size() - 1).toInt());
  prueba::AvisaPadre("ARMADO");
  Suma("Entrada.jnl", "Entrada 7", argumentos.value(0) == "larga" ? kEntradaLarga : kEntrada);
  return 0;
}

QString Cantidad(const QString& clave) {
  auto t = Articulos();
  return t->FindKey({clave}) ? t->FieldByName("CANTIDAD").AsString() : "(no está)";
}

// The notices beside the company's tables, as "<table> <record> <state>".
QStringList Avisos() {
  QStringList r;
  for (const pendientes::AvisoVivo& a : pendientes::Avisos(kDatosEmpresa)) {
    const char* estado = a.estado == pendientes::Estado::Escrito     ? "escrito"
                         : a.estado == pendientes::Estado::NoEscrito ? "no escrito"
                                                                     : "pendiente";
    r << a.tabla + u' ' + QString::number(a.registro) + u' ' + QString::fromLatin1(estado);
  }
  return r;
}

// Avisos() of notices of records `desde` to `hasta` of the table, in that
// order, all in the state `estado`.
QStringList AvisosDeFilas(int desde, int hasta, const char* estado) {
  QStringList r;
  for (int i = desde; i <= hasta; ++i) r << kArticulos + u' ' + QString::number(i) + u' ' + QString::fromLatin1(estado);
  return r;
}

// The slot of the notice file a notice's name gives.
int Ranura(const QString& aviso) { return aviso.section(u'#', -2, -2).toInt(); }

class UnidadTrabajoTest : public EmpresaPrueba {
 protected:
  void SetUp() override {
    EmpresaPrueba::SetUp();
    CarpetaBitacora = kDatosEmpresa;
    db::Tabla::Crea(kDatosEmpresa, kArticulos, {{"CLAVE", 'C', 6, 0}, {"CANTIDAD", 'N', 6, 0}},
                    {{"CLAVE", "CLAVE", true, false}});
    auto t = Articulos();
    for (int i = 0; i < kFilas; ++i) {
      t->Append();
      t->FieldByName("CLAVE").SetAsString("K" + QString::number(i + 1));
      t->FieldByName("CANTIDAD").SetAsInteger(kIniciales[i]);
      t->Post();
    }
  }
  // Each row holds what it started with, the entry's change of it and the
  // other station's sale, once each; no notice is left, nothing for the
  // administrator.
  static void RevisaCadaCambioUnaVez(const QList<std::pair<QString, int>>& entrada) {
    for (int i = 0; i < kFilas; ++i) {
      const QString clave = "K" + QString::number(i + 1);
      int esperada = kIniciales[i];
      for (const auto& lista : {entrada, kSalida})
        for (const auto& [k, cantidad] : lista)
          if (k == clave) esperada += cantidad;
      EXPECT_EQ(Cantidad(clave), QString::number(esperada)) << clave.toStdString();
    }
    EXPECT_EQ(Avisos(), QStringList());
    EXPECT_EQ(Bitacora(), QString());
  }
  // The long entry run again after the other station's sale.
  static void TerminaEntradaLarga() {
    Suma("Entrada.jnl", "Entrada 7", kEntradaLarga);
    RevisaCadaCambioUnaVez(kEntradaLarga);
  }
  static QString Bitacora() {
    const QString ruta = kDatosEmpresa + "\\Bitacora.txt";
    return fs::ExisteArchivo(ruta) ? fs::LeeLineas(ruta).join(u'\n') : QString();
  }
};

}  // namespace

// On the local disk, and over a network folder (as the PC that serves it
// sees its files: a save keeps its turns and what it read of the notices).
class EstacionMuerta : public UnidadTrabajoTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) qputenv("VORLAN_SERVIDOR", "si");
    UnidadTrabajoTest::SetUp();
  }
  void TearDown() override {
    UnidadTrabajoTest::TearDown();
    qunsetenv("VORLAN_SERVIDOR");
  }

  // The entry (EntradaArmada with `argumentos`, its changes `entrada`)
  // killed at each of its writes while another station moves its rows: the
  // passes it must find.
  struct Caso {
    QStringList argumentos;
    QList<std::pair<QString, int>> entrada;
    int muertes;
  };
  static void MuereMientrasOtraMueveLaFila(const Caso& caso) {
    const auto revisa = [&](bool murio) {
      // Another station adds 100 to every row before the killed one comes
      // back (after it, when the entry ended alive), then the entry is run
      // again from its journal.
      Suma("Otra.jnl", "Salida 3", kSalida);
      if (murio) Suma("Entrada.jnl", "Entrada 7", caso.entrada);
      RevisaCadaCambioUnaVez(caso.entrada);
      EXPECT_FALSE(fs::ExisteArchivo(kPrograma + "\\Entrada.jnl"));
    };
    const int muertes = prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "EntradaArmada", caso.argumentos,
                                                     {{guardado::puntos::kAviso, {}},
                                                      {pendientes::puntos::kAvisoAMedias, {}},
                                                      {guardado::puntos::kDiarioAMedias, {}},
                                                      {db::puntos::kAntesDeEscribir, {}},
                                                      {db::puntos::kAntesDeClaves, {}},
                                                      {guardado::puntos::kEscrito, {}}},
                                                     revisa);
    EXPECT_EQ(muertes, caso.muertes);
  }
};

TEST_P(EstacionMuerta, YOtraQueMueveLaFilaCuentanCadaCambioUnaVez) {
  // The entry of two changes.
  MuereMientrasOtraMueveLaFila({{}, kEntrada, 12});
}

TEST_P(EstacionMuerta, YOtraQueMueveLaFilaCuentanCadaCambioDeUnaEntradaLargaUnaVez) {
  // The long entry (its tries told by their notices until the journal is
  // written before its last, whose notice is written over the first;
  // killed halfway too).
  MuereMientrasOtraMueveLaFila({{"larga"}, kEntradaLarga, 53});
}

INSTANTIATE_TEST_SUITE_P(Red, EstacionMuerta, ::testing::Bool());

TEST_F(UnidadTrabajoTest, UnaFilaMovidaSinAvisarQuedaComoEstaYElAdministradorLaVeEnLaBitacora) {
  {
    prueba::ProcesoHijo estacion("EntradaArmada", {guardado::puntos::kEscrito, "1"});
    ASSERT_EQ(estacion.EsperaLinea(), "ARMADO");
    ASSERT_TRUE(estacion.EsperaQueMuera());
  }
  // A writer that does not look at the notices moves K1.
  {
    auto t = Articulos();
    ASSERT_TRUE(t->FindKey({"K1"}));
    t->Edit();
    t->FieldByName("CANTIDAD").SetAsInteger(t->FieldByName("CANTIDAD").AsInteger() + 100);
    t->Post();
  }
  Suma("Entrada.jnl", "Entrada 7", kEntrada);
  // Whether the killed write is in 120 cannot be told: it stays, and the
  // second row, untouched by anyone else, gets its change.
  EXPECT_EQ(Cantidad("K1"), "120");
  EXPECT_EQ(Cantidad("K2"), "25");
  const QString bitacora = Bitacora();
  EXPECT_TRUE(bitacora.contains("AVISO AL ADMINISTRADOR: Entrada 7")) << bitacora.toStdString();
  EXPECT_TRUE(bitacora.contains("la fila 1 de ARTICULO.DBF")) << bitacora.toStdString();
  EXPECT_TRUE(bitacora.contains("(CANTIDAD=120)")) << bitacora.toStdString();
  EXPECT_EQ(Avisos(), QStringList());
  EXPECT_FALSE(fs::ExisteArchivo(kPrograma + "\\Entrada.jnl"));
}

// --- The file of notices.

namespace {

// The entry killed once K1 is written, its notice left.
void MataEntrada() {
  prueba::ProcesoHijo estacion("EntradaArmada", {guardado::puntos::kEscrito, "1"});
  ASSERT_EQ(estacion.EsperaLinea(), "ARMADO");
  ASSERT_TRUE(estacion.EsperaQueMuera());
}

// Leaves argumentos[0] notices of a change of K2 from 20 to 25, not
// written, and keeps them until the parent says.
RUTINA_HIJA(DejaAvisos) {
  auto t = Articulos();
  if (!t->FindKey({"K2"})) return 2;
  t->Edit();
  for (int i = 0; i < argumentos.value(0).toInt(); ++i)
    pendientes::Anuncia(pendientes::NombreAviso(*t), *t, {"Entrada 7", {}, {}}, {{"CANTIDAD", 20}}, {{"CANTIDAD", 25}});
  t->Cancel();
  prueba::AvisaPadre("LISTOS");
  prueba::EsperaPadre();
  return 0;
}

// The entry run again by another station.
RUTINA_HIJA(TerminaEntrada) {
  Suma("Entrada.jnl", "Entrada 7", kEntrada);
  return 0;
}

// The long entry, stopped before its last change (every notice before it
// in a slot of its own) until the parent says; then killed before its last
// row is written.
RUTINA_HIJA(EntradaDetenida) {
  Suma("Entrada.jnl", "Entrada 7", kEntradaLarga, [](int i) {
    if (i != kEntradaLarga.size() - 1) return;
    prueba::AvisaPadre("DETENIDA");
    prueba::EsperaPadre();
    falla::Arma(QString(db::puntos::kAntesDeEscribir) + u':' + kArticulos);
  });
  return 0;
}

// The notice the entry's journal names for the first try of a step.
QString AvisoDelDiario(const QString& paso) {
  for (const QString& linea : fs::LeeLineas(kPrograma + "\\Entrada.jnl"))
    if (linea.startsWith("A\t" + paso + "=1\t")) return linea.section(u'\t', 2, 2);
  return {};
}

// The row of `clave` looked at by its next writer: its notices decided.
void ResuelveFila(const QString& clave) {
  auto t = Articulos();
  ASSERT_TRUE(t->FindKey({clave}));
  t->Edit();
  pendientes::Resuelve(*t);
  t->Cancel();
}

}  // namespace

TEST_F(UnidadTrabajoTest, LaRanuraDeUnAvisoDeUnaEstacionMuertaNoSeUsaHastaQueSuGuardadoLoQuita) {
  MataEntrada();
  const QList<pendientes::AvisoVivo> dejados = pendientes::Avisos(kDatosEmpresa);
  ASSERT_EQ(dejados.size(), 1);
  EXPECT_EQ(Avisos(), QStringList{"ARTICULO.DBF 1 pendiente"});
  EXPECT_FALSE(SePuedeEmpacar(kDatosEmpresa, kArticulos));
  // Another station's save takes a slot for its notice: not that one.
  Suma("Otra.jnl", "Salida 3", {{"K2", 100}});
  ASSERT_EQ(pendientes::Avisos(kDatosEmpresa).size(), 1);
  EXPECT_EQ(pendientes::Avisos(kDatosEmpresa)[0].nombre, dejados[0].nombre);
  // The entry run again ends and clears it.
  Suma("Entrada.jnl", "Entrada 7", kEntrada);
  EXPECT_EQ(Cantidad("K1"), "20");
  EXPECT_EQ(Cantidad("K2"), "125");
  EXPECT_EQ(Avisos(), QStringList());
  EXPECT_TRUE(SePuedeEmpacar(kDatosEmpresa, kArticulos));
  // The slot is free: the next station's notice takes it.
  MataEntrada();
  ASSERT_EQ(pendientes::Avisos(kDatosEmpresa).size(), 1);
  EXPECT_EQ(Ranura(pendientes::Avisos(kDatosEmpresa)[0].nombre), Ranura(dejados[0].nombre));
}

TEST_F(UnidadTrabajoTest, LosAvisosDejadosSeQuitanSinTocarElAvisoVivoDeLaRanuraVecina) {
  // Five slots side by side: the first two and the fourth left done, the
  // third and the fifth still pending, the third decided by another writer.
  const QString archivo = fs::Local(kDatosEmpresa + "\\Pendientes\\Avisos.pnd");
  QList<std::pair<int, QByteArray>> ranuras;
  for (char c = 'a'; c <= 'e'; ++c) {
    const QByteArray id(16, c);
    ranuras.append({db::ranuras::Reserva(archivo, id), id});
    db::ranuras::Escribe(archivo, ranuras.last().first, id, QByteArray("datos ") + c, "");
  }
  for (int i = 1; i < 5; ++i) ASSERT_EQ(ranuras[i].first, ranuras[0].first + i);
  for (const int i : {0, 1, 3}) db::ranuras::Deja(archivo, ranuras[i].first, ranuras[i].second);
  ASSERT_TRUE(db::ranuras::Decide(archivo, ranuras[2].first, ranuras[2].second, 'S'));
  db::ranuras::VaciaDejados();
  QStringList quedan;
  for (const db::ranuras::Registro& r : db::ranuras::Lee(archivo))
    quedan << QString::fromLatin1(r.datos + ' ' + (r.veredicto ? r.veredicto : '-'));
  EXPECT_EQ(quedan, QStringList({"datos c S", "datos e -"}));
  for (const int i : {2, 4}) db::ranuras::Vacia(archivo, ranuras[i].first, ranuras[i].second);
}

TEST_F(UnidadTrabajoTest, ElAvisoDeUnGuardadoQueFallaLoQuitaOtraEstacionQueLoTermina) {
  // The entry fails at its write of K1, its notice made; this program goes
  // on, the save left for whoever finishes it.
  falla::ArmaError(QString(db::puntos::kAntesDeEscribir) + ":" + kArticulos);
  EXPECT_THROW(Suma("Entrada.jnl", "Entrada 7", kEntrada), plat::Error);
  falla::Desarma();
  EXPECT_EQ(Avisos(), QStringList{"ARTICULO.DBF 1 pendiente"});
  prueba::ProcesoHijo otra("TerminaEntrada");
  EXPECT_EQ(otra.Espera(), 0);
  EXPECT_EQ(Cantidad("K1"), "20");
  EXPECT_EQ(Cantidad("K2"), "25");
  EXPECT_EQ(Avisos(), QStringList());
  EXPECT_FALSE(fs::ExisteArchivo(kPrograma + "\\Entrada.jnl"));
}

TEST_F(UnidadTrabajoTest, UnAvisoCortadoSobreElDeUnCambioHechoNoDejaNingunoDeLosDos) {
  // The long entry killed halfway through its last notice, written over the
  // first one's, done (as the journal written just before says), in its
  // slot.
  const int n = kEntradaLarga.size();
  {
    prueba::ProcesoHijo estacion("EntradaArmada", {"larga", pendientes::puntos::kAvisoAMedias, QString::number(n)});
    ASSERT_EQ(estacion.EsperaLinea(), "ARMADO");
    ASSERT_TRUE(estacion.EsperaQueMuera());
  }
  // Neither is a notice now; the others, done, stay where the dead station
  // left them.
  EXPECT_EQ(Avisos(), AvisosDeFilas(2, n - 1, "pendiente"));
  Suma("Otra.jnl", "Salida 3", kSalida);
  TerminaEntradaLarga();
}

TEST_F(UnidadTrabajoTest, ElAvisoHechoQueUnaEstacionVivaNoQuitoAunLoDecideOtraYSuVeredictoNoValeParaElSiguiente) {
  const int n = kEntradaLarga.size();
  prueba::ProcesoHijo entrada("EntradaDetenida");
  ASSERT_EQ(entrada.EsperaLinea(), "DETENIDA");
  // Every notice of the live station is in the file, each in a slot of its
  // own; its journal holds the first try only, the others told by their
  // notices.
  EXPECT_EQ(Avisos(), AvisosDeFilas(1, n - 1, "pendiente"));
  EXPECT_NE(AvisoDelDiario("SK1"), QString());
  EXPECT_EQ(AvisoDelDiario("SK2"), QString());
  // This station changes K1 to K3 meanwhile: it waits for nobody, finds
  // those changes written and counts its own once.
  Suma("Otra.jnl", "Salida 3", kSalida);
  EXPECT_EQ(Avisos(), AvisosDeFilas(1, 3, "escrito") + AvisosDeFilas(4, n - 1, "pendiente"));
  EXPECT_EQ(Cantidad("K1"), "120");
  EXPECT_EQ(Cantidad("K2"), "125");
  EXPECT_EQ(Cantidad("K3"), "131");
  // The entry goes on: its journal written (every try so far, done), its
  // last notice written over the first, and it dies before its row is. The
  // verdict the first one got is not the last's, whose change is applied
  // once when the entry is run again.
  entrada.Envia("SIGUE");
  ASSERT_TRUE(entrada.EsperaQueMuera());
  EXPECT_NE(AvisoDelDiario("SK2"), QString());
  EXPECT_EQ(Avisos(), AvisosDeFilas(n, n, "pendiente") + AvisosDeFilas(2, 3, "escrito") +
                          AvisosDeFilas(4, n - 1, "pendiente"));
  EXPECT_EQ(Ranura(pendientes::Avisos(kDatosEmpresa).value(0).nombre), Ranura(AvisoDelDiario("SK1")));
  TerminaEntradaLarga();
  EXPECT_FALSE(fs::ExisteArchivo(kPrograma + "\\Entrada.jnl"));
}

TEST_F(UnidadTrabajoTest, UnVeredictoValeSoloParaElAvisoAlQueSeDio) {
  auto t = Articulos();
  // A notice of K1 whose change is written, decided "written" by the row's
  // next writer, then removed.
  ASSERT_TRUE(t->FindKey({"K1"}));
  t->Edit();
  const QString primero = pendientes::NombreAviso(*t);
  pendientes::Anuncia(primero, *t, {"Entrada 7", {}, {}}, {{"CANTIDAD", 10}}, {{"CANTIDAD", 20}});
  t->FieldByName("CANTIDAD").SetAsInteger(20);
  t->Post();
  ResuelveFila("K1");
  EXPECT_EQ(pendientes::EstadoDe(primero), pendientes::Estado::Escrito);
  pendientes::Quita(primero);
  EXPECT_EQ(pendientes::EstadoDe(primero), pendientes::Estado::Ninguno);
  // The slot's next notice, of a change of K2 not written: the verdict the
  // slot still holds is not its own.
  ASSERT_TRUE(t->FindKey({"K2"}));
  t->Edit();
  const QString segundo = pendientes::NombreAviso(*t);
  EXPECT_EQ(Ranura(segundo), Ranura(primero));
  pendientes::Anuncia(segundo, *t, {"Entrada 8", {}, {}}, {{"CANTIDAD", 20}}, {{"CANTIDAD", 25}});
  t->Cancel();
  EXPECT_EQ(pendientes::EstadoDe(segundo), pendientes::Estado::Pendiente);
  EXPECT_EQ(Avisos(), QStringList{"ARTICULO.DBF 2 pendiente"});
  ResuelveFila("K2");
  EXPECT_EQ(pendientes::EstadoDe(segundo), pendientes::Estado::NoEscrito);
  pendientes::Quita(segundo);
  EXPECT_EQ(Avisos(), QStringList());
}

TEST_F(UnidadTrabajoTest, LosAvisosSeHallanDespuesDeQueSuArchivoCrece) {
  // This station has the file of notices open as it was made (a save).
  Suma("Otra.jnl", "Salida 3", {{"K1", 100}});
  // Another one leaves more notices than the file had slots.
  prueba::ProcesoHijo otra("DejaAvisos", {"20"});
  ASSERT_EQ(otra.EsperaLinea(), "LISTOS");
  // This station's next writer of K2 decides every one.
  ResuelveFila("K2");
  const QList<pendientes::AvisoVivo> avisos = pendientes::Avisos(kDatosEmpresa);
  int ultima = 0;
  for (const pendientes::AvisoVivo& a : avisos) ultima = std::max(ultima, Ranura(a.nombre));
  EXPECT_GE(ultima, db::ranuras::kRanurasIniciales);
  EXPECT_EQ(Avisos(), QStringList(20, "ARTICULO.DBF 2 no escrito"));
  otra.Envia("FIN");
  EXPECT_EQ(otra.Espera(), 0);
}

namespace {

// Holds K2 in edit until the parent says, then leaves a notice of a change
// of it from 20 to 25, not written, and keeps it until the parent says.
// Only the file of notices sees it: the table's files are left alone.
RUTINA_HIJA(AvisaAlSeguir) {
  auto t = Articulos();
  if (!t->FindKey({"K2"})) return 2;
  t->Edit();
  prueba::AvisaPadre("EDITANDO");
  prueba::EsperaPadre();
  pendientes::Anuncia(pendientes::NombreAviso(*t), *t, {"Entrada 7", {}, {}}, {{"CANTIDAD", 20}}, {{"CANTIDAD", 25}});
  t->Cancel();
  prueba::AvisaPadre("LISTO");
  prueba::EsperaPadre();
  return 0;
}

}  // namespace

TEST_F(UnidadTrabajoTest, UnGuardadoEnRedVeElAvisoQueOtraEstacionDejoMientrasGuardaba) {
  // Over a network folder a save keeps what it read of the notices of a
  // table while it keeps that table's turn, from one change to the next.
  // Another station that leaves a notice between its second and third
  // change takes the turn from it first, so the save reads the file again
  // and decides that notice before it writes the row.
  qputenv("VORLAN_SERVIDOR", "si");
  prueba::ProcesoHijo otra("AvisaAlSeguir");
  ASSERT_EQ(otra.EsperaLinea(), "EDITANDO");
  Suma("Salida.jnl", "Salida 3", {{"K1", 100}, {"K3", 100}, {"K2", 5}}, [&](int i) {
    if (i != 2) return;
    otra.Envia("SIGUE");
    ASSERT_EQ(otra.EsperaLinea(), "LISTO");
  });
  EXPECT_EQ(Avisos(), QStringList{"ARTICULO.DBF 2 no escrito"});
  EXPECT_EQ(Cantidad("K1"), "110");
  EXPECT_EQ(Cantidad("K2"), "25");
  EXPECT_EQ(Cantidad("K3"), "130");
  otra.Envia("FIN");
  EXPECT_EQ(otra.Espera(), 0);
  qunsetenv("VORLAN_SERVIDOR");
}

// An entry of 10 to K1 by an earlier copy of the program, killed after its
// notice (a file of its own) was made, and after K1 was written (true) or
// before.
class AvisoDeCopiaAnterior : public UnidadTrabajoTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AvisoDeCopiaAnterior, LoDecideOtraEstacionYElGuardadoQueLoDejoLoQuita) {
  const bool escrito = GetParam();
  const QString aviso = fs::Local(kDatosEmpresa + "\\Pendientes") + "/ARTICULO.DBF.1." + QUuid::createUuid().toString(QUuid::Id128);
  ASSERT_TRUE(fs::CreaCarpeta(kDatosEmpresa + "\\Pendientes"));
  const auto escribe = [](const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  escribe(aviso + ".pnd",
          R"({"documento":"Entrada 7","tabla":"ARTICULO.DBF","registro":1,"campos":[["CANTIDAD","i10","i20"]]})");
  escribe(fs::Local(kPrograma + "\\Entrada.jnl"),
          "I\t\tdocumento\tEntrada 7\nA\t@documento\tEntrada 7\nP\tSK1\nA\tSK1=1\t" + aviso.toUtf8() +
              "\tCANTIDAD\ti10\ti20\n");
  if (escrito) {
    auto t = Articulos();
    ASSERT_TRUE(t->FindKey({"K1"}));
    t->Edit();
    t->FieldByName("CANTIDAD").SetAsInteger(20);
    t->Post();
  }
  EXPECT_EQ(Avisos(), QStringList{"ARTICULO.DBF 1 pendiente"});
  EXPECT_FALSE(SePuedeEmpacar(kDatosEmpresa, kArticulos));
  // This copy's station adds 100 to K1, then the entry is run again.
  Suma("Otra.jnl", "Salida 3", {{"K1", 100}});
  EXPECT_EQ(Avisos(), QStringList{escrito ? "ARTICULO.DBF 1 escrito" : "ARTICULO.DBF 1 no escrito"});
  Suma("Entrada.jnl", "Entrada 7", kEntrada);
  EXPECT_EQ(Cantidad("K1"), "120");
  EXPECT_EQ(Cantidad("K2"), "25");
  EXPECT_EQ(Avisos(), QStringList());
  EXPECT_EQ(Bitacora(), QString());
  EXPECT_TRUE(SePuedeEmpacar(kDatosEmpresa, kArticulos));
}

INSTANTIATE_TEST_SUITE_P(Escrito, AvisoDeCopiaAnterior, ::testing::Bool());

// --- Two changes journaled together (CambiaJuntos): an entry's change of a
// product's CANTIDAD and of its row of TOTALES.DBF (SUMA grows by the same
// quantity, ULTIMA := the CANTIDAD the first wrote).

namespace {

const QString kTotales = QStringLiteral("TOTALES.DBF");

std::unique_ptr<db::Tabla> Totales() { return Abre(kTotales); }

void CreaTotales() {
  db::Tabla::Crea(kDatosEmpresa, kTotales, {{"CLAVE", 'C', 6, 0}, {"SUMA", 'N', 6, 0}, {"ULTIMA", 'N', 6, 0}},
                  {{"CLAVE", "CLAVE", true, false}});
  auto t = Totales();
  for (const char* clave : {"K1", "K2"}) {
    t->Append();
    t->FieldByName("CLAVE").SetAsString(clave);
    t->Post();
  }
}

// Each key's two changes as the entry makes them: together when they can
// go so, otherwise in turn (a run after a kill), the second from what the
// first wrote. `otra`: another station's, adding to SUMA without touching
// ULTIMA. Returns whether every key went together.
bool SumaPares(const QString& diario, const QString& documento, const QList<std::pair<QString, int>>& cambios,
               bool otra = false) {
  UnidadTrabajo u(kPrograma, diario);
  if (!u.Pendiente()) u.Inicia({{"documento", documento}});
  u.Documento(documento);
  auto articulos = Articulos();
  auto totales = Totales();
  bool juntos = true;
  for (const auto& [clave, cantidad] : cambios) {
    if (!articulos->FindKey({clave}) || !totales->FindKey({clave})) throw std::runtime_error("no key");
    int escrita = 0;
    const auto primero = [&, cantidad](const db::Dataset& fila) {
      escrita = fila.FieldByName("CANTIDAD").AsInteger() + cantidad;
      return ValoresFila{{"CANTIDAD", escrita}};
    };
    const auto segundo = [&, cantidad](const db::Dataset& fila) {
      ValoresFila v{{"SUMA", fila.FieldByName("SUMA").AsInteger() + cantidad}};
      if (!otra) v.append({"ULTIMA", escrita});
      return v;
    };
    const auto par = u.CambiaJuntos("S" + clave, *articulos, primero, "T" + clave, *totales, segundo);
    if (par && par->segundo) continue;
    juntos = false;
    const UnidadTrabajo::Cambio c = u.Cambia("S" + clave, *articulos, primero);
    escrita = c.escritos.value(0).second.toInt();
    u.Cambia("T" + clave, *totales, segundo);
  }
  u.Termina();
  return juntos;
}

const QList<std::pair<QString, int>> kPares = {{"K1", 10}, {"K2", 5}};

RUTINA_HIJA(ParesArmada) {
  falla::Arma(argumentos.value(argumentos.size() - 2), argumentos.value(argumentos.size() - 1).toInt());
  prueba::AvisaPadre("ARMADO");
  SumaPares("Entrada.jnl", "Entrada 7", kPares);
  return 0;
}

QString Total(const QString& clave, const char* campo) {
  auto t = Totales();
  return t->FindKey({clave}) ? t->FieldByName(campo).AsString() : "(no está)";
}

}  // namespace

TEST_P(EstacionMuerta, ConDosCambiosJuntosCuentaCadaUnoUnaVez) {
  CreaTotales();
  const auto revisa = [&](bool murio) {
    // Another station adds 100 to both rows of each key before the killed
    // one comes back.
    SumaPares("Otra.jnl", "Salida 3", {{"K1", 100}, {"K2", 100}}, true);
    if (murio) SumaPares("Entrada.jnl", "Entrada 7", kPares);
    EXPECT_EQ(Cantidad("K1"), "120");
    EXPECT_EQ(Cantidad("K2"), "125");
    EXPECT_EQ(Total("K1", "SUMA"), "110");
    EXPECT_EQ(Total("K2", "SUMA"), "105");
    // What the first change wrote, before or after the other station's.
    EXPECT_TRUE(QStringList({"20", "120"}).contains(Total("K1", "ULTIMA"))) << Total("K1", "ULTIMA").toStdString();
    EXPECT_TRUE(QStringList({"25", "125"}).contains(Total("K2", "ULTIMA"))) << Total("K2", "ULTIMA").toStdString();
    EXPECT_FALSE(fs::ExisteArchivo(kPrograma + "\\Entrada.jnl"));
    EXPECT_EQ(Avisos(), QStringList());
    EXPECT_EQ(Bitacora(), QString());
  };
  const int muertes = prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "ParesArmada", {},
                                                   {{guardado::puntos::kAviso, {}},
                                                    {pendientes::puntos::kAvisoAMedias, {}},
                                                    {guardado::puntos::kDiarioAMedias, {}},
                                                    {db::puntos::kAntesDeEscribir, {}},
                                                    {guardado::puntos::kEscrito, {}}},
                                                   revisa);
  // Each key's two notices go in one write.
  EXPECT_EQ(muertes, 16);
}

TEST_F(UnidadTrabajoTest, LosAvisosDeDosCambiosJuntosVanEnUnaEscrituraYCadaUnoSeDecideSolo) {
  CreaTotales();
  // Two keys' pairs of changes: each pair's two notices in one write.
  falla::Arma(pendientes::puntos::kAvisoAMedias, 1000);
  EXPECT_TRUE(SumaPares("Entrada.jnl", "Entrada 7", kPares));
  EXPECT_EQ(falla::Trazas().size(), 2);
  falla::Desarma();
  // Written together, side by side; one row written, the other not.
  auto articulos = Articulos();
  auto totales = Totales();
  ASSERT_TRUE(articulos->FindKey({"K1"}) && totales->FindKey({"K1"}));
  articulos->Edit();
  totales->Edit();
  const QString primero = pendientes::NombreAviso(*articulos);
  const QString segundo = pendientes::NombreAviso(*totales);
  EXPECT_EQ(std::abs(Ranura(primero) - Ranura(segundo)), 1);
  pendientes::AnunciaDos(primero, *articulos, {"Entrada 9", {}, {}}, {{"CANTIDAD", 20}}, {{"CANTIDAD", 21}}, segundo, *totales,
                         {"Entrada 9", {}, {}}, {{"SUMA", 10}}, {{"SUMA", 11}});
  EXPECT_EQ(pendientes::EstadoDe(primero), pendientes::Estado::Pendiente);
  EXPECT_EQ(pendientes::EstadoDe(segundo), pendientes::Estado::Pendiente);
  articulos->FieldByName("CANTIDAD").SetAsInteger(21);
  articulos->Post();
  totales->Cancel();
  ResuelveFila("K1");
  totales->Edit();
  pendientes::Resuelve(*totales);
  totales->Cancel();
  EXPECT_EQ(pendientes::EstadoDe(primero), pendientes::Estado::Escrito);
  EXPECT_EQ(pendientes::EstadoDe(segundo), pendientes::Estado::NoEscrito);
  pendientes::Quita(primero);
  pendientes::Quita(segundo);
  EXPECT_EQ(Avisos(), QStringList());
}

TEST_F(UnidadTrabajoTest, ElDiarioSeEscribeAlPrimerCambioCadaTantosIntentosYAlFinal) {
  CreaTotales();
  // The journal's writes after its start: at the first change (which names
  // the notice file), again once the tries since its last write fill their
  // share of slots, and at the end (the changes done).
  const auto escrituras = [](int cambios) {
    falla::Arma(guardado::puntos::kDiarioAMedias, 1000);
    {
      UnidadTrabajo u(kPrograma, "Turno.jnl");
      u.Inicia({{"documento", "Entrada 8"}});
      auto articulos = Articulos();
      for (int i = 0; i < cambios; ++i) {
        if (!articulos->FindKey({"K" + QString::number(i % kFilas + 1)})) throw std::runtime_error("no key");
        u.Cambia("S" + QString::number(i), *articulos, [](const db::Dataset& fila) {
          return ValoresFila{{"CANTIDAD", fila.FieldByName("CANTIDAD").AsInteger() + 1}};
        });
      }
      u.Termina();
    }
    const qsizetype r = falla::Trazas().size();
    falla::Desarma();
    return r;
  };
  const int k = UnidadTrabajo::kIntentosSinDiario;
  EXPECT_EQ(escrituras(1), 2);
  EXPECT_EQ(escrituras(k + 1), 2);
  EXPECT_EQ(escrituras(k + 2), 3);
  EXPECT_EQ(escrituras(2 * k + 1), 3);
  EXPECT_EQ(escrituras(2 * k + 2), 4);
  EXPECT_EQ(Cantidad("K1"), QString::number(10 + 1 + 1 + 1 + 2 + 2));
  EXPECT_EQ(Avisos(), QStringList());
  // Two keys' pairs of changes alike: their first pair, and the end.
  falla::Arma(guardado::puntos::kDiarioAMedias, 1000);
  EXPECT_TRUE(SumaPares("Entrada.jnl", "Entrada 7", kPares));
  EXPECT_EQ(falla::Trazas().size(), 2);
  falla::Desarma();
  EXPECT_EQ(Total("K1", "ULTIMA"), Cantidad("K1"));
  EXPECT_EQ(Total("K2", "ULTIMA"), Cantidad("K2"));
}

TEST_F(UnidadTrabajoTest, DosCambiosQueNoPuedenIrJuntosNoTomanNadaNiAnotanNada) {
  CreaTotales();
  UnidadTrabajo u(kPrograma, "Entrada.jnl");
  u.Inicia({{"documento", "Entrada 7"}});
  auto articulos = Articulos();
  auto totales = Totales();
  ASSERT_TRUE(articulos->FindKey({"K1"}) && totales->FindKey({"K1"}));
  const auto uno = [](const db::Dataset&) { return ValoresFila{{"CANTIDAD", 1}}; };
  // The second row held by another writer: not waited for.
  auto otra = Totales();
  ASSERT_TRUE(otra->FindKey({"K1"}));
  otra->Edit();
  EXPECT_FALSE(u.CambiaJuntos("S", *articulos, uno, "T", *totales, uno));
  otra->Cancel();
  // One table for both.
  auto articulos2 = Articulos();
  ASSERT_TRUE(articulos2->FindKey({"K2"}));
  EXPECT_FALSE(u.CambiaJuntos("S", *articulos, uno, "T", *articulos2, uno));
  // Nothing journaled, no row left held: the first row is free to others.
  EXPECT_FALSE(u.Dudoso("S") || u.Dudoso("T") || u.Hecho("S") || u.Hecho("T"));
  EXPECT_EQ(articulos->State(), db::Dataset::Estado::Navegando);
  EXPECT_EQ(totales->State(), db::Dataset::Estado::Navegando);
  auto otraArticulos = Articulos();
  ASSERT_TRUE(otraArticulos->FindKey({"K1"}));
  EXPECT_NO_THROW(otraArticulos->Edit());
  otraArticulos->Cancel();
  // A step met before goes on its own.
  u.Cambia("S", *articulos, uno);
  EXPECT_FALSE(u.CambiaJuntos("S", *articulos, uno, "T", *totales, uno));
  u.Termina();
}

TEST_F(UnidadTrabajoTest, ElSegundoDeDosCambiosJuntosQueFallaSeHaceDespuesUnaVez) {
  CreaTotales();
  // The write of K1's totals row fails once: its try stays begun, and the
  // change made on its own finds it not written and makes it.
  falla::ArmaError(QString(db::puntos::kAntesDeEscribir) + u':' + kTotales);
  EXPECT_FALSE(SumaPares("Entrada.jnl", "Entrada 7", kPares));
  falla::Desarma();
  EXPECT_EQ(Cantidad("K1"), "20");
  EXPECT_EQ(Total("K1", "SUMA"), "10");
  EXPECT_EQ(Total("K1", "ULTIMA"), "20");
  EXPECT_EQ(Total("K2", "SUMA"), "5");
  EXPECT_EQ(Avisos(), QStringList());
  EXPECT_EQ(Bitacora(), QString());
}
