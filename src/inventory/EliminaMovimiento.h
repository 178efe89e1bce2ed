#pragma once
// Deleting a movement document (the movement window's "Eliminar"): its rows
// go, each logged in borrados.dat first, and what its save took goes back,
// as one unit of work of the station's movement journal (UnidadTrabajo.h),
// so a station killed at any write finishes the delete, each write once,
// when it next saves a document or opens the window.
//
//   const EliminacionMovimiento e{numero};
//   u.Inicia(e.Datos());
//   EliminaMovimiento(u, e, movimientos, productos, kardex, carpetaDatos);
//   u.Termina();
//
// The rows deleted are the document's rows with a quantity that the movement
// window wrote (those without a CONTROL). Rows another document wrote (a
// sale's, a purchase's, with its CONTROL) stay with it, whose own undo
// takes them: a number that holds only such rows is refused before any
// write ("Los movimientos del documento N son de una venta o de una compra
// y se deshacen desde ella; no se eliminó el documento"). A return with a credit note (concept 20) takes back the
// note its save booked, found by its link (PosteoMovimiento.h:
// NotasCreditoDocumento, DeshaceNotaCreditoProveedor): the purchase and its
// supplier owe again what the note had taken off; a note of an earlier
// version, which carries no link, stays and the user is told. What goes
// back, product by product in key order:
//   - of a document its save recorded (EfectosMovimiento.h), what each line
//     moved: the stock it actually moved (an exit that met the clamp at
//     zero gives back what it took, not its quantity), the totals of
//     Kardex.dbf it added, and the average cost it set, undone by the rule
//     of CostoDeshecho.h: the product's cost history (HistorialCostos.h)
//     done again without it, read with the product rows held, else over the
//     stock on hand: its entries that averaged (purchases and initial
//     inventories with a cost) leave at the cost their rows carry
//     (COSUN_MI);
//   - of a document saved before that record existed, each row as the
//     recount counts it: its quantity, entry or exit by its concept.
// The stock and the totals are changed by difference (UnidadTrabajo::
// Cambia), so what other stations moved meanwhile stays; the document's
// record rows go after its rows.
//
// Before the first write the document's rows are taken (Tabla::
// RetieneRegistro, each within the table layer's bounded wait) and read
// again, the document is taken under their locks (trabajos::TomaBajoBloqueo:
// refused while another station's work holds it), and what goes back is
// read and journaled once: a second station deleting the same document
// waits and then finds nothing to delete, or finds it taken and is told,
// and a run again after a kill gives back the same. Then the products' rows and
// their totals rows are taken in key order (RetieneProductos of
// RegistroProducto.h), held to the end. A row another station holds past the wait stops the
// delete before any write, the unit ended, with plat::Error (Bloqueado)
// "... ; no se eliminó el documento"; a later error leaves the unit pending
// for the next run.

#include "foundation/UnidadTrabajo.h"

#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace db {
class Tabla;
}

struct EliminacionMovimiento {
  qint64 numero = 0;  // CLDOC_MI

  UnidadTrabajo::Datos Datos() const;
  // The delete a journal was started with; nullopt for a save's.
  static std::optional<EliminacionMovimiento> De(const UnidadTrabajo::Datos& datos);
};

// Runs the delete as `unidad` (begun with e.Datos(), or left by a former
// run). `movimientos` is the window's movement table (its folder and name
// are used; the delete reads and deletes through its own handles),
// `productos` and `kardex` the open product and totals tables of the
// inventory folder (a totals table that is not open only skips the totals),
// `carpetaDatos` the data folder of the purchases and payables (empty: no
// credit note is looked for; the document's claims are looked for there
// too). The caller ends the unit. A document another station's work holds
// gives a trabajos::Rechazo, the unit ended. Returns what the user is to be
// told: the credit note that could not be traced (NotaSinRastro).
QStringList EliminaMovimiento(UnidadTrabajo& unidad, const EliminacionMovimiento& e, const db::Tabla& movimientos,
                       db::Tabla& productos, db::Tabla& kardex, const QString& carpetaDatos);
