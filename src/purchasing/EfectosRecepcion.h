#pragma once
// What a purchase receipt's save took, read back from the rows that save
// wrote, and its give-back by the receipt's cancel or by the change that
// replaces its lines: one routine for both, run as steps of the caller's
// unit of work (foundation/UnidadTrabajo.h).
//
//   RecepcionDevuelta r{numero, control, ...};
//   DevuelveRecepcion(unidad, QStringLiteral("CD"), r);
//
// The save's own record:
//   - each line row keeps the product's stock before and after its entry
//     (INICIAL, FINAL), its quantity (CANTI_OD) and boxes (CAJAS_OD), and
//     the price and discounts of its net cost;
//   - each line the save applies to a product appends one row to
//     CostosCompra.dbf of the data folder (RegistraCostoRecepcion): the
//     receipt's number, the product, the average and last cost the product
//     had before the line (PROAN_CC, ULTAN_CC) and those the line left
//     (PROME_CC, ULTIM_CC; the last cost blank where the line did not set
//     it, PROAN_CC blank where the product had no average), ESTAD_CC: blank while it stands, "D" once given back, "V"
//     when an earlier receipt of the product was given back after it (the
//     costs it found no longer stand);
//   - and one row to the product's cost history (inventory/
//     HistorialCostos.h), with the entries of movement documents: what it
//     did to the average, in the order the product took it.
//
// The give-back, product by product in key order, of the lines of the
// receipt's number that carry the version's CONTROL and are not cancelled:
//   - EXIST_I less what the lines took in (FINAL − INICIAL; the quantity for
//     a line without them), EXIFA_I less their boxes, the entries and stock
//     of Kardex.dbf less their quantity;
//   - the costs by the one rule of inventory/CostoDeshecho.h: the average
//     the product would hold without the receipt, the later entries of its
//     cost history (receipts and movement entries alike) done again as their
//     saves did them (a receipt saved before that history: from the
//     records of then, HistorialCostos.h: CostosAnteriores; one those
//     records do not tell, the average less the lines' quantity at their
//     net cost over the stock on hand, told in Bitacora.txt);
//     the last cost back to the one the receipt found only when the product
//     still holds the one it left and no later receipt set it (what it found
//     having been overtaken, "V": the net cost of the last receipt line that
//     stands, else the last cost before the first recorded receipt). The
//     rows of later receipts are then marked "V";
//   - the receipt's cost rows are marked "D".
//
// What is given back (the lines, the cost rows, the cost histories, the
// purchases that stand) is read once, before the first write, and
// journaled, so a run again after a kill gives back the same, whatever other
// saves wrote meanwhile; the products' rows are held by the caller, in key
// order, from before the reading of their histories to the end. A product's
// cost history is the exception: a run again reads it anew as it changes
// that product (the products were let go while no run held them, and an
// entry saved meanwhile is redone without the receipt), and journals it
// before that change. Each product row is changed
// as a step that counts once (its stock by difference), each mark as a step
// that sets values.

#include "foundation/UnidadTrabajo.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class Tabla;
}

// The version of a receipt to give back.
struct RecepcionDevuelta {
  QString numero;             // CLDOC_O
  QString control;            // the CONTROL its lines carry
  QString carpetaDatos;       // the data folder: receipts, cost rows
  QString carpetaInventario;  // products, Kardex.dbf and movement rows
  QString carpetaPartidas;    // its line table
  QString tablaPartidas;
  QString carpetaEncabezado;  // its header table (the document discount)
  QString tablaEncabezado;
};

// The give-back of a version, in two moves around the caller's taking of
// the rows it changes (inventory/RegistroProducto.h), so that the caller
// has them all before its first write or writes nothing:
//
//   DevolucionRecepcion d(unidad, QStringLiteral("CD"), r);
//   RetieneProductos(productos, &kardex, d.Claves());
//   d.Devuelve(productos, kardex);
class DevolucionRecepcion {
 public:
  // Its steps' names start with `prefijo`.
  DevolucionRecepcion(UnidadTrabajo& unidad, QString prefijo, RecepcionDevuelta recepcion);
  ~DevolucionRecepcion();
  DevolucionRecepcion(const DevolucionRecepcion&) = delete;
  DevolucionRecepcion& operator=(const DevolucionRecepcion&) = delete;

  // The products the version took in: read from its rows at the first call,
  // or from the journal when a former run read them.
  QStringList Claves();
  // Gives back what the version took, as steps of the unit, on the caller's
  // open product and totals tables of the inventory folder, which hold the
  // rows of Claves() (RetieneProductos). Returns the products whose last
  // cost a later receipt set (a change's new version leaves it to that
  // receipt). Errors of the tables reach the caller (the journal keeps what
  // was done).
  QSet<QString> Devuelve(db::Tabla& productos, db::Tabla& kardex);

 private:
  struct Lectura;
  UnidadTrabajo& u_;
  QString prefijo_;
  RecepcionDevuelta r_;
  std::unique_ptr<Lectura> lectura_;
};

// The cost rows of the data folder, open for appending; nullptr when the
// folder lacks the table (one an older version made, until the main window
// makes the table when the program starts there): its receipts are then
// given back by the rule for receipts overtaken.
std::unique_ptr<db::Tabla> AbreCostosCompra(const QString& carpetaDatos);

// Appends to `costos` the cost row of one receipt line as the save's step
// `paso` of `unidad`: the costs the product change `cambio` (its CPROM_I and
// ULCOS_I) found and wrote. A change that wrote no cost, or one left
// unwritten, gets none.
void RegistraCostoRecepcion(UnidadTrabajo& unidad, const QString& paso, db::Tabla& costos, const QString& numero,
                            const QString& clave, const UnidadTrabajo::Cambio& cambio);
