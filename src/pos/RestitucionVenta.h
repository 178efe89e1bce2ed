#pragma once
// What an invoice or remission gives back when it is cancelled, changed or
// deleted, on the sale screen and in the legacy document window alike:
// exactly what its save took, read from the rows that save wrote.
//   - The lines of the version undone: the number's lines of the header's
//     CONTROL, each with what it took (EfectoPartidaVenta: its stock, the
//     sold accumulators, the totals row of Kardex.dbf, a kit's components);
//     none of an earlier version's merged invoice, whose unmarked lines
//     were copied from remissions (facturacion::ConjuntaSinMarcas).
//   - Its movement rows (its reference NUDOC_MI) that no reversal answers
//     yet: a row of the sale is answered by a row of the concept that undoes
//     it (ConceptoQueDeshace) with the same key and quantity, so a document
//     changed under its own CONTROL reverses its old rows once.
// The list is read once, before the undo gives anything back, and kept in
// the undo's journal as a fact of its unit of work: a run again after a
// kill, when a change has deleted the old lines and written new ones under
// the same CONTROL, takes it from there and never reads the new ones. It
// names each movement row by its record and the digest of its bytes, and a
// run again finds the row among the document's rows (NUDOC_MI) by those
// bytes, wherever a pack of the movement table moved it.
//
// Each give-back is a step of that unit of work, counted once whatever a
// kill did: the product row and the totals row as changes of a shared row,
// each reversal row an append under the movement table's numbering lock. A
// write of a product or totals row that fails stops the undo (the callers
// take those rows before their first write), its step left for the run
// that finishes it; a row a stopped station moved without telling is left
// and noted in Existe.dbf; a reversal row that cannot be written after the caller's retries
// is kept with the company's unfinished work (MovimientosPendientes.h), for
// the next station that looks at it, and the undo goes on.
//
// Steps, after the document's prefix ("V" unless told): "L" the list; "E" +
// line record the stock, "K" + line record the totals (their Existe.dbf rows
// take an "F" before); "M" + movement record each reversal row.

#include <QChar>
#include <QString>

#include <functional>

namespace db {
class Tabla;
}
class UnidadTrabajo;

// The document whose saved version is undone.
struct VentaRestituida {
  QChar letra;           // the first character of the kind text: its movement rows' reference
  QString tipo;          // the kind text (MODULO of Existe.dbf)
  QString numero;        // the document number
  qint64 control = 0;    // CONTROL of the version undone
  qint64 usuario = 0;    // HORAF_F of the reversal rows
  int concepto = 3;      // MOVIMIENTO of Existe.dbf
  bool partidas = true;  // its lines took stock: an invoice or remission, not a return
  QString prefijo = QStringLiteral("V");  // of its steps: one per document a unit of work gives back
  QString carpetaDatos;  // the company's: where reversal rows left unwritten are kept (none: left out)
};

// The tables of the give-back, open: those whose rows the caller holds
// (RetieneProductos) are the ones it writes. Kardex.dbf and Existe.dbf are
// those of the product table's folder.
struct TablasRestitucion {
  db::Tabla* lineas = nullptr;       // the document's line table (tag CLDOC_FD); left on the number
  db::Tabla* productos = nullptr;    // INVENTAR.DBF; null: no stock is given back
  db::Tabla* kardex = nullptr;       // Kardex.dbf (tag CLPRO_I); null: opened beside the products
  db::Tabla* movimientos = nullptr;  // MOVINVEN.DBF; null: the rows are not reversed (a delete removes them)
};

// Writes one movement row with the caller's retries (the caption, the note
// of the document in mi_tmp.dat); true once written, false when the row is
// left out.
using EscrituraConReintentos = std::function<bool(const std::function<void()>& escribe)>;

// Gives back what the saved version of the document took, as steps of the
// unit of work (above). Errors of the tables other than a row held past the
// wait (a table that does not open, the journal) reach the caller, the
// steps done kept for a run again.
void RestituyeVenta(UnidadTrabajo& unidad, const VentaRestituida& venta, const TablasRestitucion& tablas,
                    const EscrituraConReintentos& reintentos);
