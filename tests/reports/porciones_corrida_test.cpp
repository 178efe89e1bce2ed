#include "platform/Error.h"
#include "platform/ui/Forma.h"
#include "platform/ui/PuertaModal.h"
#include "reports/PorcionesCorrida.h"
#include "support/RaizPrueba.h"

#include <QCoreApplication>
#include <QDialog>

namespace {

using PorcionesCorridaTest = RaizPrueba;

}  // namespace

// A run going on while its window shows: its slices follow one another
// until it ends, the progress shown after each; a failure, in a slice or in
// the rest run at once, says so and closes the window, and no slice runs
// after it.
TEST_F(PorcionesCorridaTest, SigueHastaTerminarOFallar) {
  struct Caso {
    const char* nombre;
    int fallaEn;       // the slice that fails (from 1); 0: none
    bool completa;     // the rest is asked for at once after the first slice
    bool restoFalla;
    int porciones;     // slices run
    bool completada;   // what Completa answered
    bool abierta;      // the window at the end
  };
  const Caso casos[] = {
      {"termina en su tercera porción", 0, false, false, 3, false, true},
      {"falla en la segunda porción", 2, false, false, 2, false, false},
      {"el resto de una vez", 0, true, false, 1, true, true},
      {"el resto falla", 0, true, true, 1, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ui::PuertaModal::LimpiaMensajes();
    ui::Forma ventana;
    int porciones = 0;
    int avances = 0;
    bool termino = false;
    PorcionesCorrida corrida(
        ventana,
        [&](int milisegundos) {
          EXPECT_EQ(milisegundos, PorcionesCorrida::kMilisegundos);
          if (++porciones == c.fallaEn) throw plat::Error(plat::Clase::Io, "disco lleno");
          termino = porciones == 3;
          return termino;
        },
        [&] { ++avances; });
    bool completada = false;
    bool abierta = false;
    ui::PuertaModal::Espera("ui::Forma", [&](QDialog& d) {
      corrida.Sigue();
      EXPECT_EQ(avances, 1) << "shown before the first slice";
      if (c.completa) {
        QCoreApplication::processEvents();
        completada = corrida.Completa([&] {
          if (c.restoFalla) throw plat::Error(plat::Clase::Io, "disco lleno");
        });
      }
      for (int i = 0; i < 1000 && d.isVisible() && !termino && !completada; ++i) QCoreApplication::processEvents();
      for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
      abierta = d.isVisible();
    });
    ventana.ShowModal();
    EXPECT_EQ(porciones, c.porciones);
    EXPECT_EQ(completada, c.completada);
    EXPECT_EQ(abierta, c.abierta);
    const bool fallo = c.fallaEn != 0 || c.restoFalla;
    EXPECT_EQ(Mensajes(), fallo ? QStringList{"Error al ejecutar el reporte..."} : QStringList{});
    if (!fallo) {
      EXPECT_EQ(avances, 1 + porciones + (c.completa ? 1 : 0)) << "after each slice, and after the rest";
    }
  }
}
