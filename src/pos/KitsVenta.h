#pragma once
// The components of a kit sold, one rule for the sale screen and the legacy
// document window: after the kit's own line (TIPO "K" in the capture, when
// configuration line 76 is "S"), each component of KITS.DBF becomes a line
// of the document (TIPOX_FD "X", no price) and, for the kinds whose lines
// take stock (invoices, remissions), lowers its product's stock, unchecked
// and unclamped, and its totals in Kardex.dbf. The line keeps the stock
// before and after it and is marked (PCOMI_FD) as its cancel reads it
// (EfectoPartidaVenta of ExistenciasVenta.h).

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

namespace db {
class Tabla;
}  // namespace db
class UnidadTrabajo;

struct KitVendido {
  QString fila;            // the kit line's capture row: names the steps
  QString clave;           // the kit's key
  double cantidad = 0;     // kits sold
  QString numero;          // the document's number (CLDOC_FD)
  qint64 control = 0;      // its CONTROL
  QDate fecha;             // its date
  qint64 usuario = 0;      // HORAF_F of its lines
  QString tara;            // PENDI_FD of the kit's line
  QVariant fpgc;           // FPGC of the kit's line
  bool conExistencias = false;  // the kind takes stock
};

// KITS.DBF (of its configured folder) opened in `kits` for reading, on its
// kit key tag CLPRO_I.
void AbreKits(db::Tabla& kits);

// Writes the components of `kit` as steps of the save's unit of work `u`,
// each once across kills: "X<fila>.<j>" the line appended to `lineas`,
// "S<fila>.<j>" the stock of its product in `productos` (open on its key
// tag; a component that is no product takes none) and "K<fila>.<j>" its
// totals in `kardex`. A stock or totals write that changed nothing it can
// tell is handed to `faltante` (step, key, quantity) for the shortage log,
// and its line is marked as having taken no totals.
void EscribeComponentesKit(UnidadTrabajo& u, db::Tabla& productos, db::Tabla& kardex, db::Tabla& lineas,
                           const KitVendido& kit,
                           const std::function<void(const QString& paso, const QString& clave, double cantidad)>& faltante);
