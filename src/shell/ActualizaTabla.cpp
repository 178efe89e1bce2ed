#include "shell/ActualizaTabla.h"

#include "foundation/CambiosPendientes.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"

namespace {

// A journal of `carpeta` holds a save begun (one that cannot be read counts
// as one).
bool HayGuardadoComenzado(const QString& carpeta) {
  if (carpeta.isEmpty()) return false;
  for (const QString& archivo : fs::ListaCarpeta(carpeta, QStringLiteral("*.jnl"))) {
    try {
      if (UnidadTrabajo::LeeResumen(fs::Local(fs::Une(carpeta, archivo))).pendiente) return true;
    } catch (const plat::Error&) {
      return true;
    }
  }
  return false;
}

}  // namespace

QStringList AgregaCamposFaltantes(const db::DefTabla& def, const QString& carpeta, const QString& carpetaDatos,
                                  const QString& programa, TablaRetenida* retenida) {
  const auto retiene = [&](TablaRetenida r) {
    if (retenida) *retenida = r;
    return QStringList();
  };
  retiene(TablaRetenida::No);
  db::Tabla tabla;
  tabla.SetCarpeta(carpeta);
  tabla.SetNombreTabla(def.archivo);
  // What it lacks, looked at as any station reads it: a table that lacks
  // nothing is never taken from the stations at work.
  const auto faltantes = [&] {
    QVector<db::DefCampo> faltan;
    for (const db::DefCampo& campo : def.campos)
      if (!tabla.FindField(campo.nombre)) faltan << campo;
    return faltan;
  };
  // Opened so, or false while another station's use refuses it.
  const auto abre = [&](bool exclusiva) {
    tabla.Close();
    tabla.SetReadOnly(!exclusiva);
    tabla.SetExclusive(exclusiva);
    try {
      tabla.Open();
    } catch (const plat::Error& e) {
      if (e.clase() == plat::Clase::EnUso) return false;
      throw;
    }
    return true;
  };
  if (!abre(false)) return retiene(TablaRetenida::EnUso);
  if (faltantes().isEmpty()) return {};
  if (!abre(true)) return retiene(TablaRetenida::EnUso);
  // Held here, no station can begin a write of it; what one began before
  // is looked for now. Another station may have added the fields meanwhile.
  const QVector<db::DefCampo> faltan = faltantes();
  if (faltan.isEmpty()) return {};
  if (HayGuardadoComenzado(trabajos::Carpeta(carpetaDatos)) || HayGuardadoComenzado(programa))
    return retiene(TablaRetenida::TrabajoPendiente);
  if (pendientes::TieneAvisos(carpeta, def.archivo)) return retiene(TablaRetenida::Avisos);
  tabla.AgregaCampos(faltan);
  QStringList nombres;
  for (const db::DefCampo& campo : faltan) nombres << campo.nombre;
  return nombres;
}
