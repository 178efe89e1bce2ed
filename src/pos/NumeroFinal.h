#pragma once
// The final number of a new document header, one rule for the sale screen
// and the legacy document window, which write the same header tables: the
// header is appended whole to the kind's shared table while holding its
// numbering lock (platform/db/Numeracion.h), numbered the highest number
// plus one until its record number is known, and its final number is its
// physical record number plus the folio offset of its kind (Folios.dbs:
// the first number and adjustment of the remissions or of the invoices;
// none for other kinds, FoliosVenta::De), or
// the highest number + 1 where the table's numbers run ahead of its
// records. The numbered header tables are never packed, so a deleted header
// keeps its record and the number drawn from it never comes back; the
// highest number given is kept too (foundation/NumerosDados.h), so neither
// does one of a deleted header whose number ran ahead of its record; a
// station killed mid-save is finished with the record its journal
// reserved, so the number it took is the one it keeps.

#include "foundation/NumerosDados.h"

#include <QString>

#include <functional>

namespace db {
class Dataset;
class Tabla;
}  // namespace db
class UnidadTrabajo;

// Takes the numbering lock of `tabla` (open, not read-only; EnUso after a
// few seconds when another station keeps it) and runs `agrega` with the
// series' next number (SiguienteDeSerie: above its live rows and every
// number it gave before); `agrega` appends the row and leaves the table on
// it. With NumeroDado::AlAgregar the number that row holds is kept as given
// once `agrega` returns (a refused append gives none). The lock is released when `agrega` returns
// or throws. Returns what `agrega` returns.
qint64 AgregaConSiguienteNumero(db::Tabla& tabla, const QString& campo,
                                const std::function<qint64(qint64 siguiente)>& agrega,
                                NumeroDado dado = NumeroDado::AlAgregar);

// A new document's header appended to `encabezado` (open on the shared
// header table named `tabla`, tag INUMENC) as the step "E" of the unit of
// work `u`, under the numbering lock: `escribe` fills every field but
// CLDOC_F, the row carries the highest number + 1, and the document is
// claimed (UnidadTrabajo::Toma) before the row reaches the table, so a
// station that sees it finds it taken. Then, as the step "N", its final
// number is claimed and written: the record number plus `ajuste`, unless
// the table's numbers run ahead of its records (numbers typed by hand, an
// offset lowered) so that the number it was appended with is higher; then
// that one, never one the table holds. A run again after a kill finds the
// row the first run appended and numbers it once. The final number is kept
// as given as the row is appended, and again by a run after a kill (a sale
// is never undone once its header is written). Nothing is written when the
// numbering lock is refused. Returns the final number (the result of "N");
// the table stands on the row.
qint64 AgregaEncabezadoNumerado(UnidadTrabajo& u, db::Tabla& encabezado, const QString& tabla, qint64 ajuste,
                                const std::function<void(db::Dataset& fila)>& escribe);

// The numbering offsets of the sales documents, read from Folios.dbs of the
// data folder (written by the initial-numbers window): line 1 the first
// remission number, line 2 the remissions' adjustment, line 4 the first
// invoice number, line 5 the invoices' adjustment.
struct FoliosVenta {
  qint64 baseRemision = 0, ajusteRemision = 0;  // line 1 - 1, line 2
  qint64 baseFactura = 0, ajusteFactura = 0;    // line 4 - 1, line 5
  // What a remission's record number is offset by.
  qint64 Remision() const { return baseRemision + ajusteRemision; }
  // What the record number of a header of the shared table `tabla` is
  // offset by: Remision.dbf the remissions', FacturaE.dbf the invoices',
  // every other kind none. Both windows number by it.
  qint64 De(const QString& tabla) const;
};
// What a station says when Folios.dbs cannot be read (its offsets are then
// none).
inline const QString kErrorFoliosVenta = QStringLiteral("Hay un error en la base de datos Folios");
// The offsets of the file `ruta` into `folios`, line by line; a missing
// file gives none. plat::Error Conversion naming the file at a line that is
// not a number, what was read before it kept.
void LeeFoliosVenta(const QString& ruta, FoliosVenta& folios);
