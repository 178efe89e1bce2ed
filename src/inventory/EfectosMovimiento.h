#pragma once
// What each line of a movement document did when its save posted it, kept
// beside the movement rows in EfectosMovimiento.dbf of the inventory folder
// so that the document's delete gives back exactly that
// (EliminaMovimiento.h). The save (PosteoMovimiento.h) appends one row for
// each movement row it posts, within the same all-or-nothing posting:
//   CLDOC_EM  the document number (tag CLDOC_EM), CLPRO_EM the product key;
//   EXIST_EM  what the line moved in the product's EXIST_I: its quantity,
//             entry or exit by the document's concept, but less for a line
//             that met the clamp at zero of line 41 "N", and 0 for a key the
//             product table lacks;
//   ENTRA_EM, SALID_EM  what the line adds to ENTRA_I and SALID_I of
//             Kardex.dbf (whose EXIST_I grows by their sum); 0 when the
//             totals are not kept;
//   PROAN_EM, PROME_EM  the average cost the line found in the product and
//             the one it left, blank when it left the average alone (what
//             it did to the average, for the delete to do the later entries
//             again, is in the product's cost history, HistorialCostos.h).

#include "foundation/dinero.h"

#include <QString>

#include <memory>
#include <optional>

namespace db {
class Dataset;
class Tabla;
}  // namespace db

inline const QString kTablaEfectosMovimiento = QStringLiteral("EfectosMovimiento.dbf");
inline const QString kTagEfectosMovimiento = QStringLiteral("CLDOC_EM");

// What one line did (or a sum of lines of one product).
struct EfectoMovimiento {
  QString clave;
  double existencia = 0;  // EXIST_I moved
  double entradas = 0;    // added to ENTRA_I
  double salidas = 0;     // added to SALID_I (an exit adds a negative amount)
  // The average found (nullopt beside a `promedio`: the product had none,
  // its CPROM_I blank) and the one left; both nullopt where the line set none.
  std::optional<Dinero> promedioAnterior, promedio;

  // Adds a later line of the same product: the quantities add up, the
  // average found is the first line's and the one left the last line's.
  void Suma(const EfectoMovimiento& posterior);
  // Into the row being appended, for document `numero`.
  void Escribe(db::Dataset& fila, qint64 numero) const;
  static EfectoMovimiento Lee(const db::Dataset& fila);
};

// What `cantidad` units of a row of concept `concepto` move when nothing
// clamps them: an entry (EsEntrada) adds them to the stock and to ENTRA_I,
// an exit takes them from the stock and adds −cantidad to SALID_I. The
// totals of every posted line, and the give-back of a document saved
// without a record.
EfectoMovimiento EfectoSegunConcepto(const QString& clave, int concepto, double cantidad);

// The record table of the inventory folder `carpeta`, open on its tag;
// nullptr when the folder lacks it (one an older version made, until the
// program's start makes it there): its documents are then saved without a
// record. Errors of an existing table reach the caller.
std::unique_ptr<db::Tabla> AbreEfectosMovimiento(const QString& carpeta);
