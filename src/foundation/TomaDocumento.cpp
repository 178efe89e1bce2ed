#include "foundation/TomaDocumento.h"

#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "platform/db/Bloqueo.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Rutas.h"

#include <QElapsedTimer>
#include <QThread>

namespace trabajos {

namespace {

// The work of another journal that holds the document: who began it and
// whether its station lives.
struct Tenedor {
  bool hay = false;
  bool vivo = false;
  QString quien;
};

// Looks through the journals of the company's unfinished work, the one of
// `propia` (a local path) left out, for a pending one that holds `clave`.
// A journal whose claim cannot be taken now is a live station's (another
// window of this process included).
Tenedor BuscaTenedor(const QString& carpetaDatos, const QString& clave, const QString& propia) {
  if (carpetaDatos.isEmpty()) return {};
  const QString carpeta = Carpeta(carpetaDatos);
  if (!fs::ExisteCarpeta(carpeta)) return {};
  for (const QString& archivo : fs::ListaCarpeta(carpeta, QStringLiteral("*.jnl"))) {
    const QString ruta = fs::Local(fs::Une(carpeta, archivo));
    if (ruta == propia) continue;
    // Tried before the journal is read: a station that claims it after
    // this look began its work after this step took the header's lock,
    // and so finds this step's claim.
    const Reclamo reclamo(carpeta, archivo, false);
    const UnidadTrabajo::Resumen r = UnidadTrabajo::LeeResumen(ruta);
    if (r.pendiente && r.documentos.contains(clave)) return {true, !reclamo.Tiene(), r.quien};
  }
  return {};
}

bool EnEdicion(const db::Dataset& t) { return t.State() == db::Dataset::Estado::Editando; }

// Puts the row `t` stands on into edit (locked, read afresh), waiting
// within the table layer's bound while another station or handle holds it.
void EditaEsperando(db::Tabla& t, const QString& carpetaDatos, const QString& clave) {
  QElapsedTimer reloj;
  reloj.start();
  for (;;) {
    try {
      t.Edit();
      return;
    } catch (const plat::Error& e) {
      if (e.clase() != plat::Clase::Bloqueado) throw;
      if (reloj.elapsed() >= db::kEsperaMaximaMs) break;
    }
    QThread::msleep(20);
  }
  // Held past the wait: the work that holds it is named when its journal
  // tells.
  const Tenedor t2 = BuscaTenedor(carpetaDatos, clave, QString());
  if (t2.hay) throw Rechazo(MensajeTrabajoAjeno(t2.quien, t2.vivo), plat::Clase::Bloqueado);
  throw Rechazo(QStringLiteral("El documento %1 está en uso en otra estación").arg(clave.section(u' ', -1)),
                plat::Clase::Bloqueado);
}

}  // namespace

bool Tomado(const UnidadTrabajo& unidad, const QString& clave) { return unidad.Documentos().contains(clave); }

namespace {

// The step under the lock the caller holds: false when `unidad` held the
// document already.
bool Reclama(UnidadTrabajo* unidad, const QString& carpetaDatos, const QString& clave,
             const std::function<void()>& revisa) {
  if (unidad && Tomado(*unidad, clave)) return false;
  const Tenedor t = BuscaTenedor(carpetaDatos, clave, unidad ? unidad->Ruta() : QString());
  if (t.hay) throw Rechazo(MensajeTrabajoAjeno(t.quien, t.vivo), plat::Clase::Bloqueado);
  if (revisa) revisa();
  if (!unidad) return true;
  unidad->Toma(clave);
  unidad->Asegura();
  return true;
}

}  // namespace

void TomaBajoBloqueo(UnidadTrabajo* unidad, const QString& carpetaDatos, const QString& clave,
                     const std::function<void()>& revisa) {
  if (Reclama(unidad, carpetaDatos, clave, revisa)) falla::Punto(puntos::kTomado);
}

void TomaEncabezado(db::Tabla& encabezado, UnidadTrabajo* unidad, const QString& carpetaDatos, const QString& clave,
                    const Revision& revisa, Queda queda) {
  const bool propia = !EnEdicion(encabezado);
  if (unidad && Tomado(*unidad, clave)) {
    // Taken by a former run: the row is left as found, but for a hold to
    // keep (a first write done already puts nothing into edit).
    if (propia && queda == Queda::Retenido) {
      EditaEsperando(encabezado, carpetaDatos, clave);
      encabezado.RetieneRegistro();
    }
    return;
  }
  falla::Punto(puntos::kAntesDeTomar);
  if (propia) EditaEsperando(encabezado, carpetaDatos, clave);
  try {
    if (propia && queda == Queda::Retenido) encabezado.RetieneRegistro();
    Reclama(unidad, carpetaDatos, clave, [&] {
      if (revisa) revisa(encabezado);
    });
  } catch (...) {
    if (propia) {
      if (EnEdicion(encabezado)) encabezado.Cancel();
      if (queda == Queda::Retenido) encabezado.SueltaRetenidos();
    }
    throw;
  }
  if (propia && queda == Queda::Suelto) encabezado.Cancel();
  // Passed with the header as the caller asked: another station that comes
  // now finds the claim.
  if (unidad) falla::Punto(puntos::kTomado);
}

}  // namespace trabajos
