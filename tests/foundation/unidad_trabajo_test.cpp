// A save's change of a shared row finished after a kill while another
// station moved the row: each change counts once, whatever the moment of
// the kill; a row moved by a writer that did not tell is left as it stands
// and named in the log for the administrator.

#include "empresa_prueba.h"

#include "foundation/CambiosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "platform/db/PuntosFalla.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Texto.h"
#include "support/Proceso.h"

#include <QDir>

namespace {

const QString kArticulos = QStringLiteral("ARTICULO.DBF");
const QString kPrograma = QStringLiteral("C:\\VRL");

std::unique_ptr<db::Tabla> Articulos() {
  auto t = std::make_unique<db::Tabla>();
  t->SetCarpeta(kDatosEmpresa);
  t->SetNombreTabla(kArticulos);
  t->SetIndexName("CLAVE");
  t->Open();
  return t;
}

// Adds to CANTIDAD of each key as one unit of work of journal `diario`.
void Suma(const QString& diario, const QString& documento, const QList<std::pair<QString, int>>& cambios) {
  UnidadTrabajo u(kPrograma, diario);
  if (!u.Pendiente()) u.Inicia({{"documento", documento}});
  u.Documento(documento);
  auto t = Articulos();
  for (const auto& [clave, cantidad] : cambios) {
    if (!t->FindKey({clave})) throw std::runtime_error("no key");
    u.Cambia("S" + clave, *t, [&, cantidad](const db::Dataset& fila) {
      return ValoresFila{{"CANTIDAD", fila.FieldByName("CANTIDAD").AsInteger() + cantidad}};
    });
  }
  u.Termina();
}

const QList<std::pair<QString, int>> kEntrada = {{"K1", 10}, {"K2", 5}};

// The station whose save is killed: the entry, armed at argumentos[0],
// pass argumentos[1].
RUTINA_HIJA(EntradaArmada) {
  falla::Arma(argumentos.value(0), argumentos.value(1).toInt());
  prueba::AvisaPadre("ARMADO");
  Suma("Entrada.jnl", "Entrada 7", kEntrada);
  return 0;
}

QString Cantidad(const QString& clave) {
  auto t = Articulos();
  return t->FindKey({clave}) ? t->FieldByName("CANTIDAD").AsString() : "(no está)";
}

QStringList Avisos() { return QDir(fs::Local(kDatosEmpresa + "\\Pendientes")).entryList(QDir::Files); }

class UnidadTrabajoTest : public EmpresaPrueba {
 protected:
  void SetUp() override {
    EmpresaPrueba::SetUp();
    CarpetaBitacora = kDatosEmpresa;
    db::Tabla::Crea(kDatosEmpresa, kArticulos, {{"CLAVE", 'C', 6, 0}, {"CANTIDAD", 'N', 6, 0}},
                    {{"CLAVE", "CLAVE", true, false}});
    auto t = Articulos();
    for (const auto& [clave, cantidad] : {std::pair{"K1", 10}, std::pair{"K2", 20}}) {
      t->Append();
      t->FieldByName("CLAVE").SetAsString(clave);
      t->FieldByName("CANTIDAD").SetAsInteger(cantidad);
      t->Post();
    }
  }
  static QString Bitacora() {
    const QString ruta = kDatosEmpresa + "\\Bitacora.txt";
    return fs::ExisteArchivo(ruta) ? fs::LeeLineas(ruta).join(u'\n') : QString();
  }
};

}  // namespace

TEST_F(UnidadTrabajoTest, UnaEstacionMuertaYOtraQueMueveLaFilaCuentanCadaCambioUnaVez) {
  const auto revisa = [&](bool murio) {
    // Another station adds 100 to both rows before the killed one comes
    // back (after it, when the entry ended alive), then the entry is run
    // again from its journal.
    Suma("Otra.jnl", "Salida 3", {{"K1", 100}, {"K2", 100}});
    if (murio) Suma("Entrada.jnl", "Entrada 7", kEntrada);
    EXPECT_EQ(Cantidad("K1"), "120");
    EXPECT_EQ(Cantidad("K2"), "125");
    EXPECT_FALSE(fs::ExisteArchivo(kPrograma + "\\Entrada.jnl"));
    EXPECT_EQ(Avisos(), QStringList());
    EXPECT_EQ(Bitacora(), QString());
  };
  const int muertes = prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "EntradaArmada", {},
                                                   {{guardado::puntos::kAviso, {}},
                                                    {pendientes::puntos::kAvisoAMedias, {}},
                                                    {guardado::puntos::kDiarioAMedias, {}},
                                                    {db::puntos::kAntesDeEscribir, {}},
                                                    {db::puntos::kAntesDeClaves, {}},
                                                    {guardado::puntos::kEscrito, {}}},
                                                   revisa);
  EXPECT_EQ(muertes, 13);
}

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
