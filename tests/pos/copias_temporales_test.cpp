// A sale station killed while it copies one of its tables whole (the
// capture emptied, the header table made from its template as a sale
// starts) leaves the copy it was writing; the station started again, which
// takes its tables back, removes it: the program folder keeps no temporary
// copy.

#include "platform/db/PuntosFalla.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Rutas.h"
#include "platform/ui/Forma.h"
#include "platform/ui/PuertaModal.h"
#include "support/Maneja.h"
#include "support/Proceso.h"
#include "captura_prueba.h"
#include "estacion_prueba.h"

#include <QDir>

namespace {

using Pantalla = TFormaCapturaRapida;

// The sale screen of user 2, shown through the modal gate, with `mira` run
// on it; a sale left in capture is given up as the screen closes.
void EnPantalla(const std::function<void(Pantalla&)>& mira) {
  auto pantalla = std::make_unique<Pantalla>();
  pantalla->usuario->setText("2");
  ui::PuertaModal::Espera("TFormaCapturaRapida", [&](QDialog& d) {
    auto& p = static_cast<Pantalla&>(d);
    mira(p);
    if (p.isVisible() && (ui::Tag(p.BotonNuevo) == 1 || ui::Tag(p.BotonCambios) == 1)) prueba::RespondeCierre(2);
  });
  pantalla->ShowModal();
}

// A station that opens the sale screen and starts a sale, the fault seam
// armed at the copies of whole tables (argumentos: the point, the pass).
RUTINA_HIJA(EmpiezaVentaYMuere) {
  const auto aplicacion = estacion::AplicacionHija();
  falla::Arma(argumentos.value(0), argumentos.value(1).toInt());
  prueba::AvisaPadre("ARMADO");
  EnPantalla([](Pantalla&) { estacion::Captura({{"1", "P1"}}); });
  return 0;
}

class CopiasTemporales : public VentaPrueba {
 protected:
  void SetUp() override {
    VentaPrueba::SetUp();
    EscribeOpciones({{1, "S"}});  // New goes straight to the quantity
    AgregaProducto("P1", "TORNILLO", 5, 100);
    ui::PuertaModal::LimpiaMensajes();
  }
};

}  // namespace

TEST_F(CopiasTemporales, LasQueDejaUnaEstacionMuertaLasQuitaLaEstacionAlVolver) {
  const auto temporales = [] {
    return QDir(fs::Local(kPrograma)).entryList({QStringLiteral("*.tmp-*")}, QDir::Files | QDir::Hidden);
  };
  QStringList dejadas;
  const auto revisa = [&](bool murio) {
    if (murio) dejadas << temporales();
    // The station starts again and starts a sale of its own.
    EnPantalla([](Pantalla&) { estacion::Captura({{"2", "P1"}}); });
    EXPECT_EQ(temporales(), QStringList());
    ui::PuertaModal::LimpiaMensajes();
  };
  const int copias = prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "EmpiezaVentaYMuere", {},
                                                  {{db::puntos::kCopiaSinInstalar, {}}}, revisa);
  EXPECT_GE(copias, 2);
  // Each kill left the copy it was writing.
  EXPECT_FALSE(dejadas.isEmpty());
}
