#pragma once
// The stock a sale takes from its products and gives back: the exit of one
// line under the product row's lock (refused for lack of stock, clamped at
// zero, the sold-quantity and sold-amount accumulators), the per-product
// totals of Kardex.dbf, the shortage log Existe.dbf of stock changes a
// stopped station left unknown, and the reserved quantities of a document under change.
//
// Every write goes through the inventory subsystem's routines: the stock
// through SumaExistencia, or within a save's unit of work as a change of a
// shared row (the row read afresh under its lock, the bounded wait of the
// table layer), the totals through SumaKardex (one find-or-insert for every
// writer, so two stations making a key's first totals row end with one
// row).

#include "foundation/ValoresFila.h"
#include "foundation/dinero.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

namespace db {
class Dataset;
class Tabla;
}  // namespace db
class UnidadTrabajo;

inline const QString kTablaFaltantes = QStringLiteral("Existe.dbf");
inline const QString kTablaKits = QStringLiteral("KITS.DBF");

// How a sale line left its product.
struct SalidaExistencia {
  bool rechazada = false;  // the stock did not cover the line and it was not taken
  double inicial = 0;      // EXIST_I before the line
  double sinTope = 0;      // EXIST_I less the line, before the clamp at zero
  double final = 0;        // EXIST_I as posted
};

// The exit of a sale line from the product on which `productos` stands,
// under its row lock: with `rechazaSinExistencia` (configuration line 21
// "N") a quantity above the stock leaves the row untouched and the result
// rechazada; otherwise EXIST_I goes down by the quantity, back to 0 when
// below it and `sinNegativos` (line 41 "N"); VANCA_I grows by the stock
// actually removed, VANMO_I by that times `precio`; FEULV_I := `fecha`;
// HORAF_F := now. A row held by another station past the bounded wait is
// plat::Error (Bloqueado) and nothing changes. It is the step `paso` of the
// save's unit of work (a change of a shared row: a run after a kill tells
// from the row and its notice whether the exit was written); `dejado` when
// the row was moved since by a writer that did not tell.
SalidaExistencia DescuentaExistencia(UnidadTrabajo& unidad, const QString& paso, db::Tabla& productos,
                                     double cantidad, Dinero precio, const QDate& fecha, bool rechazaSinExistencia,
                                     bool sinNegativos, bool* dejado = nullptr);
// The values that exit writes into the product row as it stands (EXIST_I,
// VANCA_I, VANMO_I, FEULV_I, HORAF_F); none when it is refused. A save's
// unit of work journals and writes them as a change of a shared row.
ValoresFila SalidaVenta(const db::Dataset& producto, double cantidad, Dinero precio, const QDate& fecha,
                        bool rechazaSinExistencia, bool sinNegativos);
// How a line left its product, from what its change found in the row and
// wrote there (a refused line wrote nothing).
SalidaExistencia SalidaDe(const ValoresFila& encontrados, const ValoresFila& escritos, double cantidad);

// A line of an invoice or remission that its save takes from stock.
struct SalidaPartida {
  QString fila;  // names its steps: "S" + fila the exit, "K" + fila the totals
  QString clave;
  double cantidad = 0;
  Dinero precio;
  QDate fecha;
  bool rechazaSinExistencia = false;  // line 21 "N"
  bool sinNegativos = false;          // line 41 "N"
};
// What it took, for its line to record (INICIAL, FINAL, PCOMI_FD).
struct TomaPartida {
  // kPasoAplicado; kPasoRechazado (the stock did not cover it, `inicial` the
  // stock seen); kPasoFaltante (a stopped station left it unknown:
  // noted); empty for a product without a description, left as it is.
  QString estado;
  double inicial = 0;     // EXIST_I before the line
  double final = 0;       // after it: the same when nothing was taken
  bool totales = false;   // its quantity went into the exits of Kardex.dbf
};
// The stock a sale line takes from the product on which `productos` stands,
// for the sale screen's save and the legacy window's alike: the exit
// (DescuentaExistencia) as the step "S" + fila of the unit of work, then,
// once it is written, the exits of the key's row of `kardex` (with the stock
// before the clamp at zero) as the step "K" + fila; when the key has its
// totals row and neither step was met before, the two changes go together
// (CambiaFilasEnUnidad: one write of the journal for both). A step that changed
// nothing it can tell (PasoExistencia) is handed to `faltante` by name, for
// the caller's row of Existe.dbf.
TomaPartida TomaExistenciaPartida(UnidadTrabajo& unidad, db::Tabla& productos, db::Tabla& kardex,
                                  const SalidaPartida& salida, const std::function<void(const QString& paso)>& faltante);

// What one saved line of an invoice or remission (TPartidaDocumento) took
// when it was saved, to be given back when the document is cancelled,
// changed or deleted (RestitucionVenta.h).
struct EfectoPartida {
  double existencia = 0;  // EXIST_I it removed
  double vendida = 0;     // what it added to VANCA_I ...
  Dinero precio;          // ... and, times this, to VANMO_I
  double totales = 0;     // what it took from SALID_I and EXIST_I of Kardex.dbf
};
// Read from the line of a document of the kind `letra` (the first letter
// of its kind: "R" a remission, "F" an invoice), as its save wrote it:
//   - an invoice's line carried from remissions (TDOCU_FD) took nothing
//     (nor did any line of an earlier version's merged invoice, which
//     carries no mark: RestituyeVenta leaves those out); a remission's line
//     took its stock whatever marks it carries (earlier versions marked the
//     lines of a remission billed by an invoice);
//   - the stock: INICIAL − FINAL, the product's stock just before and after
//     the line (a quantity above the stock stopped at 0 took what there
//     was; a stock write that failed wrote the same stock in both); a line
//     without them was saved by an older version (its whole quantity), or
//     is a kit component of an older save (its quantity when PCOMI_FD is
//     "-1", nothing otherwise);
//   - the sold accumulators: an ordinary line's stock taken, at PUNPR_FD; a
//     kit component none;
//   - Kardex.dbf: the whole quantity CANTI_FD when its totals row took it,
//     PCOMI_FD "1" on an ordinary line with the stock snapshot, "-1" on a
//     component; nothing when it is "0" (the totals write failed) or the
//     line has no snapshot (an older version's save kept no totals).
// nullopt: nothing at all.
std::optional<EfectoPartida> EfectoPartidaVenta(const db::Dataset& linea, QChar letra);
// The mark PCOMI_FD of a line whose totals row took nothing.
inline const QString kSinTotales = QStringLiteral("0");
// The mark PCOMI_FD of a kit component whose stock and totals its save
// lowered.
inline const QString kComponenteBajado = QStringLiteral("-1");

// The values a give-back writes into the product row as it stands: EXIST_I
// grows by the stock the line took, VANCA_I and VANMO_I fall by what it
// sold and that times its price (only when it sold something).
ValoresFila DevolucionPartida(const db::Dataset& producto, const EfectoPartida& efecto);

// The results of a stock step of a save's unit of work (PasoExistencia).
inline const QString kPasoAplicado = QStringLiteral("aplicada");
inline const QString kPasoRechazado = QStringLiteral("rechazada");
inline const QString kPasoFaltante = QStringLiteral("faltante");  // noted in Existe.dbf: nothing changed
inline const QString kPasoDudoso = QStringLiteral("dudosa");      // a killed run left it unknown
// A stock change made as the step `paso` of the unit of work (Aplica), or at
// once without one. A write that fails (a row another station keeps past
// the wait, a full disk) is an error that reaches the caller: the work
// stops, the step begun, and the run that finishes the work makes it. A
// step a killed run began is run again when `repetible` (`cambio` journals
// its own writes as steps of the unit, which count once), and is
// {kPasoDudoso} otherwise; `cambio` answers {kPasoDudoso} too for a row a
// stopped station moved without telling. The caller notes those in
// Existe.dbf.
QStringList PasoExistencia(UnidadTrabajo* unidad, const QString& paso, const std::function<QStringList()>& cambio,
                           bool repetible);
// Whether a stock step changed nothing it can tell (dudosa).
bool PasoSinEfecto(const QStringList& resultado);

// The per-product totals after a sale (signo -1) or stock coming back (+1):
// SALID_I (ENTRA_I for a purchase) and EXIST_I of the key's row of
// Kardex.dbf grow by signo × cantidad, INVEN_I := existencia; a key without
// a row gets one. Errors (the row held past the bounded wait) reach the
// caller, the row as it was.
enum class ColumnaKardex { Salidas, Entradas };
// With `unidad`, the change is the step `paso` of that save's unit of work
// (SumaKardex of inventory/RegistroMovimiento.h, counted once whatever a
// kill and another station did).
void ActualizaKardexProducto(db::Tabla& kardex, int signo, const QString& clave, double cantidad, double existencia,
                             ColumnaKardex columna = ColumnaKardex::Salidas, UnidadTrabajo* unidad = nullptr,
                             const QString& paso = {});

// --- The rows a save takes before its first write.
//
// A save or undo of an invoice or remission takes every product row it
// changes, and its totals row, before it writes anything, held to its end
// (RetieneProductos of inventory/RegistroProducto.h, on the tables its
// stock steps write through): a product another station holds past the wait
// refuses it whole, nothing written, instead of leaving a line without its
// stock. The shortage log Existe.dbf is then left for what a stopped
// station's run leaves unknown.

// The product keys the capture's rows take stock from: the CLAVE of each
// row `toma` accepts (every row without it) and, for a kit row (TIPO "K")
// with `kits` (KITS.DBF, tag CLPRO_I), its components. The capture's cursor
// moves.
QStringList ClavesCaptura(db::Tabla& captura, db::Tabla* kits,
                          const std::function<bool(const db::Dataset& fila)>& toma = {});
// The product keys of the saved lines of `numero` with CONTROL `control` in
// the line table `archivo` of `carpeta` (read on a handle of its own), which
// a change or cancel gives back.
QStringList ClavesPartidas(const QString& carpeta, const QString& archivo, const QString& numero, qint64 control);
// RetieneProductos for the unit of work `u`: when another station holds a
// row past the wait and nothing of the unit is written yet, its message
// ("El producto P1 está en uso en otra estación") is followed by
// `sinEscribir` ("; no se guardó el documento").
void RetieneProductosDeUnidad(UnidadTrabajo& u, db::Tabla& productos, db::Tabla* kardex, const QStringList& claves,
                              const QString& sinEscribir);
// What a save refused so is told after the product.
inline const QString kNoSeGuardo = QStringLiteral("; no se guardó el documento");
inline const QString kNoSeCancelo = QStringLiteral("; no se canceló el documento");
inline const QString kNoSeElimino = QStringLiteral("; no se eliminó el documento");
// The error `e` of a work refused before its first write, as its user is
// told: a write that failed (a full disk) is followed by `sinHacer`
// ("; no se canceló el documento"), unless it already says it.
QString TextoSinHacer(const std::exception& e, const QString& sinHacer);

// TFaltanteExistencia: a stock change a stopped station left unknown, one
// row of Existe.dbf.
struct TFaltanteExistencia {
  QString CLAVE;       // product key
  double CANTI = 0;    // quantity
  QString CONTROL;     // control number of the document, as text
  QString MODULO;      // the kind of document ("Remisión")
  int MOVIMIENTO = 0;  // the movement concept of the sale

  // Writes every field into the row being appended.
  void Escribe(db::Dataset& faltantes) const;
};
// The row of a stock change left unknown appended to Existe.dbf of
// `carpeta` as the step "F" + `paso` of the unit of work (once, whatever a
// kill did), or at once without one.
void AnotaFaltante(UnidadTrabajo* unidad, const QString& paso, const QString& carpeta,
                   const TFaltanteExistencia& faltante);
// The facts of a unit of work that name the rows it noted (AnotaFaltante):
// the product and the quantity.
inline const QString kNotaFaltante = QStringLiteral("NotaExiste:");
// What the user who made the work `documento` ("Remisión 12") is told of
// the rows it noted in Existe.dbf; "" when it noted none.
QString AvisoFaltantes(const UnidadTrabajo& unidad, const QString& documento);

// AcumulaReservaProducto: the key's quantity text in the two parallel
// lists becomes the old quantity plus the new one; a key not in them is
// appended with the quantity.
void AcumulaReserva(QStringList& claves, QStringList& cantidades, const QString& clave, double cantidad);
// The same for the lines of a whole document, in order: each key is found
// through a hash of the keys in the lists, so a long document costs what
// its lines do.
void AcumulaReservas(QStringList& claves, QStringList& cantidades, const QList<std::pair<QString, double>>& lineas);
