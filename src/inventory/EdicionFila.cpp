#include "foundation/CambiosPendientes.h"
#include "inventory/EdicionFila.h"

#include "platform/Error.h"
#include "platform/db/Bloqueo.h"
#include "platform/db/Dataset.h"
#include "platform/db/Tabla.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// Runs `intento` again while another station holds the row, for the table
// layer's bounded wait; then plat::Error (Bloqueado) `ocupado`.
void ReintentaMientrasOcupada(const std::function<void()>& intento, const QString& ocupado) {
  QElapsedTimer reloj;
  reloj.start();
  for (;;) {
    try {
      intento();
      return;
    } catch (const plat::Error& e) {
      if (e.clase() != plat::Clase::Bloqueado) throw;
      if (reloj.elapsed() >= db::kEsperaMaximaMs) throw plat::Error(plat::Clase::Bloqueado, ocupado);
      QThread::msleep(2);
    }
  }
}

void EditaConEspera(db::Dataset& tabla, const QString& ocupado) {
  ReintentaMientrasOcupada([&] { tabla.Edit(); }, ocupado);
  // A handler of the caller's (OnEditError) may have given the edit up.
  if (tabla.State() != db::Dataset::Estado::Editando) throw plat::Error(plat::Clase::Bloqueado, ocupado);
}

}  // namespace

void RetieneFila(db::Tabla& tabla, const QString& ocupado) {
  ReintentaMientrasOcupada([&] { tabla.RetieneRegistro(); }, ocupado);
}

void CambiaFila(db::Dataset& tabla, const QString& ocupado, const std::function<void()>& cambio) {
  CambiaFilaSi(tabla, ocupado, [&] {
    cambio();
    return true;
  });
}

bool CambiaFilaSi(db::Dataset& tabla, const QString& ocupado, const std::function<bool()>& cambio) {
  EditaConEspera(tabla, ocupado);
  try {
    // A save killed in the middle of its change of this row is told now
    // whether its write is in it.
    pendientes::Resuelve(tabla);
    if (!cambio()) {
      tabla.Cancel();
      return false;
    }
    tabla.Post();
    // Likewise a handler of the caller's (OnPostError) may have given it up.
    if (tabla.State() != db::Dataset::Estado::Navegando)
      throw plat::Error(plat::Clase::General, QStringLiteral("No se guardó el registro de la tabla %1").arg(tabla.NombreTabla()));
  } catch (...) {
    tabla.Cancel();
    throw;
  }
  return true;
}

UnidadTrabajo::Cambio CambiaFilaEnUnidad(UnidadTrabajo& unidad, const QString& paso, db::Tabla& tabla,
                                         const QString& ocupado,
                                         const std::function<ValoresFila(const db::Dataset&)>& calcula) {
  const bool propia = tabla.State() == db::Dataset::Estado::Navegando;
  if (propia && !unidad.Hecho(paso)) EditaConEspera(tabla, ocupado);
  try {
    const UnidadTrabajo::Cambio c = unidad.Cambia(paso, tabla, calcula);
    if (propia && tabla.State() != db::Dataset::Estado::Navegando) tabla.Cancel();
    return c;
  } catch (...) {
    if (propia && tabla.State() != db::Dataset::Estado::Navegando) tabla.Cancel();
    throw;
  }
}

