/*
 * Notes which header row of which table a window showed, with that row's version text, so a later
 * check can compare the row against what the user saw: Anota records it, Version returns it while
 * the table stays on that row, and Cambiada tests the current row against it.
 */
#include "pos/VistaDocumento.h"

#include "foundation/TomaDocumento.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "pos/CaptuRap_comun.h"

#include <QStringList>

namespace {

// Besides the fields of every version, a shown document's version holds
// what a payment on its account moves.
const QStringList kCamposPagados = {QStringLiteral("ABONO_F"), QStringLiteral("SALDO_F")};

// The table's identity is its local path lower-cased, so paths differing only in case compare
// equal.
QString TablaDe(const db::Tabla& t) { return fs::Local(fs::Une(t.Carpeta(), t.NombreTabla())).toLower(); }

QString VersionDe(const db::Tabla& t) { return trabajos::Version::De(t, kCamposPagados).Texto(); }

}  // namespace

void VistaDocumento::Anota(const db::Tabla& encabezado) {
  const bool hay = HayFila(encabezado);
  tabla_ = TablaDe(encabezado);
  registro_ = hay ? encabezado.RecNo() : 0;
  version_ = hay ? VersionDe(encabezado) : QString();
}

QString VistaDocumento::Version(const db::Tabla& encabezado) const {
  if (!HayFila(encabezado)) return QString();
  // Both the record number and the table must match; any other row reports its own current
  // version.
  if (encabezado.RecNo() == registro_ && TablaDe(encabezado) == tabla_) return version_;
  return VersionDe(encabezado);
}

bool VistaDocumento::Cambiada(const db::Tabla& encabezado) const {
  // Any listed difference between the row and the version shown counts as changed.
  return !trabajos::Version::DeTexto(Version(encabezado)).Difiere(encabezado).isEmpty();
}
