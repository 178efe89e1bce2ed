#pragma once
// Which live invoice bills a remission: the one rule, and the one place
// where every route asks and sets it.
//
// An invoice names each remission it bills by a mark on the remission's
// header: REMIS_F "F<n>" (the sale screen's "Factura", "Factura e
// Imprimir", "Rango" and closing invoice, the legacy window's invoice,
// closing invoice and range), or CLPED_F "<n>", the number alone (the
// merged invoice of "Agregar Documento"). A remission is billed when a mark
// names an invoice that stands: found in FacturaE.dbf (of the folder
// rutaf.dat names, or of the data folder) and not cancelled. A mark of an
// invoice cancelled, deleted or never written bills nothing; a REMIS_F that
// names no invoice number is taken as billing (a mark this program cannot
// read is never written over). A remission's lines carry no mark of its
// invoice: they took their stock, and a give-back returns it whatever marks
// earlier versions left on them.
//
// A route that bills remissions takes each one's claim in its unit of work
// and checks it there (TomaParaFacturar), writes the invoice, then marks
// each remission as a step of the same unit (Marca). A route that undoes a
// remission asks, under the remission's claim, which invoice bills it and
// takes that invoice too (TomaFacturaDeRemision), and undoes it as steps of
// its own unit (DeshaceFactura): what the invoice's lines took, the
// customer's balance, the invoice cancelled and its other remissions freed
// (Libera).
//
//   u.Inicia(...);
//   facturacion::TomaParaFacturar(u, remisiones, {{3, version}}, datos);  // refused: nothing written
//   ...the invoice written...
//   facturacion::Marca(u, "M3", remisiones, 3, factura, facturacion::Forma::Remision);

#include "foundation/UnidadTrabajo.h"
#include "pos/RestitucionVenta.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace db {
class Dataset;
class Tabla;
}  // namespace db

namespace facturacion {

// How an invoice marks the remissions it bills.
enum class Forma {
  Remision,  // REMIS_F "F<n>"
  Multiple,  // CLPED_F "<n>" (the merged invoice)
};

// The invoice that bills a remission.
struct Cobro {
  qint64 factura = 0;  // its number; 0 for a mark that names none
  QString marca;       // the remission's mark that names it
  QString carpeta;     // the folder of the invoice tables it was found in
};

// The folder of the invoice tables (FacturaE.dbf, FacturaD.dbf) where an
// invoice made from remissions is written: the first line of rutaf.dat of
// the program folder when it names one (a file that cannot be read is as
// none), else where the company keeps them.
QString CarpetaFacturas();

// The live invoice that bills the remission whose header row `remision`
// holds, by the rule above; nullopt when none does. Table errors reach the
// caller.
std::optional<Cobro> FacturaQueCobra(const db::Dataset& remision);

// An invoice an earlier version's "Agregar Documento" wrote: its origin
// CLPED_F the bare number of a remission, and none of its lines (those of
// `control` in FacturaD.dbf of `carpeta`) marked carried (TDOCU_FD). Its
// lines were copied whole from the remissions, which took their stock, so
// they took none; and it put nothing into its customer's balance. Versions
// since mark every carried line "F" and count the invoice in the balance.
// Table errors reach the caller.
bool ConjuntaSinMarcas(const QString& carpeta, qint64 numero, qint64 control, const QString& origen);

// The invoice has payments (ABONO_F above 0).
bool ConAbonos(const Cobro& cobro);

// The text of the refusals the checks below give.
QString MensajeCancelada(const QString& remision);
QString MensajeFacturada(const QString& remision, const Cobro& cobro);

// The checks of a remission to be billed, on its header row read under its
// claim: it is not cancelled and no live invoice bills it. Throws
// trabajos::Rechazo naming the remission.
void RevisaParaFacturar(const db::Dataset& remision);

// The version (trabajos::Version::Texto) of the remission whose header row
// `remision` of the table file `tabla` holds, for a load that copies its
// lines or totals into an invoice its save takes it for: read first, then
// the remission found held by no work of another station (a save, change
// or cancel writing its lines); its lines are read after. A work that
// takes it later changes that version, which the save's claim compares.
// Throws trabajos::Rechazo naming the remission and that station.
QString VersionParaCargar(const db::Dataset& remision, const QString& tabla);
// The second half of VersionParaCargar for several remissions (numbers) of
// `tabla` whose versions were read already, the other works' claims read
// once for them all: throws trabajos::Rechazo naming the first one held.
void LibresParaCargar(const QString& tabla, const QStringList& numeros);

// Takes the remissions `cuales` (each number with the version its lines
// were read from, trabajos::Version::Texto) of the open remission table
// `remisiones` (tag INUMENC) for the invoice of `u` (begun), in one step
// under their headers' locks (trabajos::TomaEncabezados): the rows kept
// locked (Tabla::RetieneRegistro) until the caller lets them go, the
// claims of other works read once for them all, each row read afresh,
// RevisaParaFacturar made there, the row found to be its version, then its
// claim written. A remission the work holds already (a run again) is taken
// back without the checks. Throws trabajos::Rechazo naming the first
// remission held by another work or past the wait, gone, failing a check or
// changed; nothing of the work is written and no row stays held.
void TomaParaFacturar(UnidadTrabajo& u, db::Tabla& remisiones, const QList<std::pair<qint64, QString>>& cuales,
                      const QString& carpetaDatos);

// Remission `numero` of `remisiones` marked billed by invoice `factura`, as
// the step `paso` of `u` (run again unless done): its row read again under
// its lock; a mark that names another live invoice stops it (plat::Error
// naming both), its own mark is left as it is.
void Marca(UnidadTrabajo& u, const QString& paso, db::Tabla& remisiones, qint64 numero, qint64 factura, Forma forma);

// The remissions invoice `factura` billed, but `salvo`, freed of it in the
// company's remission table as the step `paso` of `u`: the mark that names
// it cleared, read again under each row's lock (one another invoice took
// since stays), and the marks earlier versions left on their lines
// (TREGI_FD "F", TDOCU_FD) with it. Returns their numbers.
QList<qint64> Libera(UnidadTrabajo& u, const QString& paso, qint64 factura, qint64 salvo = 0);

// The remissions an invoice made from them bills, as its capture read them:
// each number with the version of its header its lines were read from
// (trabajos::Version::Texto). A save carries them in its data as text: the
// folder of their table, then a line for each, its number, a blank and its
// version (an earlier version's list, the numbers separated by commas on
// one line, reads as versions decided on the row under the lock).
struct RemisionesFacturadas {
  QString carpeta;
  QList<std::pair<qint64, QString>> remisiones;  // number, version

  bool Vacia() const { return remisiones.isEmpty(); }
  QString Texto() const;
  static RemisionesFacturadas De(const QString& texto);

  // As data of a journal's start under `clave`: the list, and the folder a
  // datum of its own ("<clave>Carpeta"), which a journal of the company's
  // unfinished work names by the folder's role (trabajos::Lugares), so the
  // station of a PC that names the folder by another path (a drive mapped
  // to the share) finishes the work. Nothing for none. DeDatos reads them
  // back, and the earlier form too (the folder the list's first line).
  void AgregaDatos(UnidadTrabajo::Datos& datos, const QString& clave) const;
  static RemisionesFacturadas DeDatos(const UnidadTrabajo::Datos& datos, const QString& clave);
};

// The remissions of an invoice made from them, held by the invoice's unit
// of work from before its first write until it ends: each taken and
// checked (TomaParaFacturar) by Toma, which refuses the whole invoice when
// one fails (the invoice is refused, never made without one of the
// remissions its lines came from), then marked by Marca once the invoice is
// written. The hold's rows stay locked while this object lives.
class Facturacion {
 public:
  Facturacion(UnidadTrabajo& u, const RemisionesFacturadas& remisiones, const QString& carpetaDatos);
  ~Facturacion();
  Facturacion(const Facturacion&) = delete;
  Facturacion& operator=(const Facturacion&) = delete;

  void Toma();
  // Toma for an invoice captured in a window from remissions: the
  // remissions were fixed when they were read, so deleting a refused one's
  // lines does not let it go; a refusal other than another station's hold
  // says how to leave (Registro > "Cancela Movimiento") and read them again.
  void TomaDeCaptura();
  // Each remission marked billed by `factura`, the steps "RF<number>".
  void Marca(qint64 factura, Forma forma);
  // `cambio` on the row of each remission, the table standing on it, under
  // the hold (taken first when it is not): a write of the invoice to its
  // remissions after their marks, which no other station's look at them
  // (a moment's lock) can stop.
  void Cambia(const std::function<void(db::Tabla& remisiones)>& cambio);

 private:
  UnidadTrabajo& u_;
  RemisionesFacturadas remisiones_;
  QString carpetaDatos_;
  std::unique_ptr<db::Tabla> tabla_;
};

// For an undo of a remission, once the remission is taken (its header row
// `remision` read under its claim): the live invoice that bills it, taken
// too in `u` (a work of another station on the invoice refuses the undo,
// nothing written), and the answer journaled, so a run again after a kill
// undoes the same invoice. nullopt when no live invoice bills it.
std::optional<Cobro> TomaFacturaDeRemision(UnidadTrabajo& u, const db::Dataset& remision, const QString& carpetaDatos);

// What an undo needs to undo an invoice.
struct DeshaceCobro {
  db::Tabla* productos = nullptr;    // INVENTAR.DBF, open; null: no stock comes back
  db::Tabla* kardex = nullptr;       // Kardex.dbf, open; null: opened beside the products
  QString carpetaDatos;              // the company's: where reversal rows left unwritten are kept
  db::Tabla* movimientos = nullptr;  // MOVINVEN.DBF, open; null: no reversal rows
  db::Tabla* clientes = nullptr;     // CLIENTE.DBF, open
  EscrituraConReintentos reintentos;
  qint64 usuario = 0;
};

// Undoes the invoice `cobro` that billed remission `remision`, as steps of
// `u`: what its own lines took comes back (a line carried from remissions
// took nothing), its amount leaves its customer's balance, it is cancelled
// with its lines, and the other remissions it billed are freed.
void DeshaceFactura(UnidadTrabajo& u, const Cobro& cobro, qint64 remision, const DeshaceCobro& d);

}  // namespace facturacion
