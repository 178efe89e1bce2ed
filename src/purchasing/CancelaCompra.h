#pragma once
// Cancelling or deleting a purchase document as one unit of work of the
// purchase save's journal (GuardaCompra.h), so a station killed in the
// middle of a cancel or delete finishes it, once, when its purchase window
// next claims the capture table: never a receipt marked "C" with its lines,
// mirror rows or charge row half marked, never lines deleted with what they
// took kept.
//
//   PlanCancelacionCompra plan = ...;        // fixed before any write
//   UnidadTrabajo u(programa, kDiarioCompras);
//   u.Inicia(plan.Datos());
//   plan.elimina ? EliminaCompra(u, plan) : CancelaCompra(u, plan);
//   u.Termina();
//
// A receipt: the header STDOC_O "C" (proceso "C" while the cancel runs),
// what its lines of the header's CONTROL took given back as their save
// recorded it (EfectosRecepcion.h: stock, boxes, the entries and stock of
// Kardex.dbf, the average and last cost), those lines TREGI_OD "C", its
// movement mirror rows
// STATUS "C", its charge row of the payables STATU_CP "C" with SALDO_CP 0
// (so it no longer shows as owed), its supplier's totals as the receipts
// that stand make them and its purchase total (COMPR_P) less the
// receipt's, the document's log line " CANCELADA Por <name>", then proceso
// "G". An order: its header STDOC_O "C" alone. The payment rows stay as
// they are.
//
// The header is the first write: the document is taken under its lock
// (trabajos::TomaEncabezado: a header another station holds is waited for
// within the table layer's bound, then the cancel stops before anything
// is written) and read again: another station's work that took it first,
// a receipt that has payments by then (kTienePagosCompra) or that another
// station cancelled stops the cancel there too (trabajos::Rechazo).
//
// The delete (the window's hidden "Eliminar") holds the header to its end
// and, under it, takes the document and looks at the payments again before
// any write: another station's work on it, a document with payments
// (kCompraConPagos), or a receipt with a cancelled charge still owed
// (kCompraConPagosSinCancelar), stops it (trabajos::Rechazo). Then a
// receipt's lines of the header's CONTROL give back what they took, as
// their save recorded it (EfectosRecepcion.h, as its cancel does), the
// version's movement rows go (both movement tables, with the movement
// switch "S") and its lines go; the header row stays, and so do the
// supplier's balance, the payables and the mirror.

#include "foundation/UnidadTrabajo.h"

#include <QChar>
#include <QString>

#include <optional>

namespace db {
class Tabla;
}

// What a cancel or a delete of a receipt with payments is told.
inline const QString kTienePagosCompra = QStringLiteral("El Documento No Puede Borrarse Tiene Pagos...");
inline const QString kCompraConPagos = QStringLiteral("La Compra no puede Eliminarse porque Tiene Movimientos");
inline const QString kCompraConPagosSinCancelar = QStringLiteral("El Documento No Puede Borrarse Tiene Pagos..,");

struct PlanCancelacionCompra {
  bool elimina = false;      // the delete, else the cancel
  QChar letra;               // "R" receipt, "O" order, "D" return (deleted only)
  QString numero;            // CLDOC_O
  QString control;           // the header's CONTROL
  QString carpetaDatos;
  QString carpetaInventario; // of the movement mirror
  QString tablaEncabezado;   // the kind's header and line tables
  QString tablaPartidas;
  bool bitacora = false;     // configuration line 85 "S"
  QString nombreUsuario;     // for the log line
  bool movimientos = false;  // the kind's movement switch "S" (the delete)
  QString version;           // the header as the window read it (trabajos::Version::Texto)

  UnidadTrabajo::Datos Datos() const;
  // The plan of a journal started by a cancel or delete; nullopt for
  // another save's.
  static std::optional<PlanCancelacionCompra> De(const UnidadTrabajo::Datos& datos);
};

// Runs the cancel, skipping what the journal says is done. Errors of the
// tables reach the caller; the mirror and the log never stop it.
void CancelaCompra(UnidadTrabajo& unidad, const PlanCancelacionCompra& plan);
// Runs the delete likewise.
void EliminaCompra(UnidadTrabajo& unidad, const PlanCancelacionCompra& plan);

// Marks TREGI_OD "C" on the rows of the line table `lineas` (open on its
// number tag) of document `numero` whose CONTROL is `control`, from the last
// to the first; rows marked already are left. Returns how many it marked.
// The range is cancelled afterwards; errors reach the caller.
int MarcaPartidasCanceladas(db::Tabla& lineas, const QString& numero, const QString& control);
