#include "foundation/CambiosPendientes.h"
#include "inventory/EdicionFila.h"

#include "platform/Error.h"
#include "platform/db/Bloqueo.h"
#include "platform/db/Dataset.h"
#include "platform/db/Tabla.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// What a station writing a table changes as this process sees it: its
// file's modification time and size (none for a dataset that is not a table).
QString Huella(const db::Dataset& tabla) {
  const db::Tabla* t = dynamic_cast<const db::Tabla*>(&tabla);
  if (!t) return {};
  struct statx stx {};
  if (::statx(AT_FDCWD, QFile::encodeName(t->Ruta()).constData(), 0, STATX_MTIME | STATX_SIZE, &stx) != 0) return {};
  return QStringLiteral("%1.%2/%3").arg(stx.stx_mtime.tv_sec).arg(stx.stx_mtime.tv_nsec).arg(stx.stx_size);
}

// How often a wait looks at whether the table changed.
constexpr qint64 kMiraTrabajoMs = 200;

// Runs `intento` again while another station holds the row of `tabla`, as
// the table layer waits for a busy file: for db::kEsperaMaximaMs while the
// table stands still, and on while it keeps changing (the station that
// holds the row writing its work row after row), up to
// db::kEsperaConTrabajoMs in all; then plat::Error (Bloqueado) `ocupado`.
void ReintentaMientrasOcupada(const db::Dataset& tabla, const std::function<void()>& intento, const QString& ocupado) {
  QElapsedTimer reloj;
  reloj.start();
  qint64 quieto = 0, mirado = 0;
  QString huella;
  for (bool primera = true;; primera = false) {
    try {
      intento();
      return;
    } catch (const plat::Error& e) {
      if (e.clase() != plat::Clase::Bloqueado) throw;
      const qint64 ahora = reloj.elapsed();
      if (primera || ahora - mirado >= kMiraTrabajoMs) {
        mirado = ahora;
        const QString nueva = Huella(tabla);
        if (!primera && nueva != huella) quieto = ahora;
        huella = nueva;
      }
      if (ahora - quieto >= db::kEsperaMaximaMs || ahora >= db::kEsperaConTrabajoMs)
        throw plat::Error(plat::Clase::Bloqueado, ocupado);
      QThread::msleep(2);
    }
  }
}

void EditaConEspera(db::Dataset& tabla, const QString& ocupado) {
  ReintentaMientrasOcupada(tabla, [&] { tabla.Edit(); }, ocupado);
  // A handler of the caller's (OnEditError) may have given the edit up.
  if (tabla.State() != db::Dataset::Estado::Editando) throw plat::Error(plat::Clase::Bloqueado, ocupado);
}

}  // namespace

void RetieneFila(db::Tabla& tabla, const QString& ocupado) {
  ReintentaMientrasOcupada(tabla, [&] { tabla.RetieneRegistro(); }, ocupado);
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

namespace {

// Runs `cambio` with the table's current row taken first (when `toma` and
// the table is browsing) within the bounded wait, and given back when
// `cambio` left it in edit or failed.
template <class F>
auto ConFilaTomada(db::Tabla& tabla, const QString& ocupado, bool toma, const F& cambio) -> decltype(cambio()) {
  const bool propia = tabla.State() == db::Dataset::Estado::Navegando;
  if (propia && toma) EditaConEspera(tabla, ocupado);
  try {
    auto r = cambio();
    if (propia && tabla.State() != db::Dataset::Estado::Navegando) tabla.Cancel();
    return r;
  } catch (...) {
    if (propia && tabla.State() != db::Dataset::Estado::Navegando) tabla.Cancel();
    throw;
  }
}

}  // namespace

UnidadTrabajo::Cambio CambiaFilaEnUnidad(UnidadTrabajo& unidad, const QString& paso, db::Tabla& tabla,
                                         const QString& ocupado,
                                         const std::function<ValoresFila(const db::Dataset&)>& calcula) {
  return ConFilaTomada(tabla, ocupado, !unidad.Hecho(paso), [&] { return unidad.Cambia(paso, tabla, calcula); });
}

std::optional<UnidadTrabajo::Pareja> CambiaFilasEnUnidad(
    UnidadTrabajo& unidad, const QString& paso1, db::Tabla& tabla1, const QString& ocupado,
    const std::function<ValoresFila(const db::Dataset&)>& calcula1, const QString& paso2, db::Tabla& tabla2,
    const std::function<ValoresFila(const db::Dataset&)>& calcula2) {
  for (const QString& paso : {paso1, paso2})
    if (unidad.Hecho(paso) || unidad.Dudoso(paso)) return std::nullopt;
  return ConFilaTomada(tabla1, ocupado, true,
                       [&] { return unidad.CambiaJuntos(paso1, tabla1, calcula1, paso2, tabla2, calcula2); });
}
