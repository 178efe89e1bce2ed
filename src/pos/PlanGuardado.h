#pragma once
// What a save of the sale screen writes, fixed before its first write and
// kept in the save's journal (UnidadTrabajo.h): the kind, the tables, the
// control number, the user, the options that decide each line, and the
// header row whole. The lines come from the station's capture table, which
// nothing changes but the save until the save ends; so a save run again
// from its journal (after an error, or when a killed station starts again)
// writes what the first run would have written.

#include "foundation/AvisosTrabajo.h"
#include "foundation/dinero.h"
#include "foundation/UnidadTrabajo.h"
#include "foundation/ValoresFila.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

namespace db {
class Dataset;
}

struct PlanGuardado {
  enum class Modo {
    Nuevo,     // a new document: its header appended and numbered
    Cambio,    // a saved document changed: reserves back, old lines out
    Derivado,  // a document read from other documents: its header appended and numbered as a new one's
               // (registro 0), or, as an earlier version's load left it, standing written at `registro`
    Cancelacion,  // a saved document cancelled: its effects reversed
  };

  QString tipo;       // the Base text
  QChar letra;        // the kind letter of the save switch
  Modo modo = Modo::Nuevo;
  qint64 control = 0;          // CONTROL of header and lines
  qint64 controlAnterior = 0;  // a change: CONTROL of the lines it replaces
  qint64 registro = 0;         // a change or derived document: the header's record
  qint64 ajuste = 0;           // folio offset of the numbering
  qint64 usuario = 0;          // HORAF_F of the lines
  QString usuarioTexto;        // USUARIO of the lines
  QString vendedor;            // the seller shown, for the document log
  double factor = 1.0;         // FactorPrecioPago
  QString carpetaDatos;        // configuration line 8
  QString carpetaEncabezado, tablaEncabezado, carpetaPartidas, tablaPartidas;
  bool rechazaSinExistencia = false;  // configuration line 21 "N"
  bool sinNegativos = false;          // line 41 "N"
  bool kits = false;                  // line 76 "S"
  bool basesCerradas = false;         // line 1 "NO"
  bool bitacora = false;              // line 85 "S"
  int concepto = 3;                   // ConceptoMovimiento
  bool movimientos = false;           // mi.cnf: a movement row per line
  bool espejo = false;                // the remission lines live in the folder of line 63
  double limiteAcumulado = 0;         // line 91, the day's cash ceiling
  QString caja;                       // the station's cash register
  Dinero totalAnterior;               // TotalAnterior: the total the document had when taken into change or cancel
  // A change of an invoice: the customer and the amount its earlier saves
  // put into that customer's balance (cuentas::SaldoDeFactura of the header
  // as it stood), which the change takes out as it puts the new one in.
  QString clienteAnterior;
  Dinero saldoAnterior;
  // A change: the amount received (CAMBI_F) the document had when taken
  // into change (none: blank).
  std::optional<Dinero> recibidoAnterior;
  QString carpetaRemisiones;          // the folder of the remission accounts
  // Lines 96 and 99 "S" (no return): the counter settles a counter sale,
  // at once when new, and what its cashier took when changed.
  bool abonaMostrador = false;
  QStringList clavesReservadas, cantidadesReservadas;
  qint64 autoriza = 0;                // a cancel: the user who authorised it (ORIGE_F)
  // An invoice made from remissions: those remissions, each with the
  // CONTROL its lines were read from (facturacion::RemisionesFacturadas),
  // taken before the save's first write and marked invoiced once the
  // invoice is written.
  QString remisionesFacturadas;
  // An invoice made from other documents ("Z") taken into change: the
  // capture rows (their records) carried from them, whose lines take no
  // stock; a row typed into it takes its own. A new one is all carried.
  QList<qint64> convertidas;
  // The product keys whose rows the save's lines take stock from (a kit's
  // components included; the carried lines of an invoice made from other
  // documents left out), each once, as the capture held them when the plan
  // was made; none in a plan journaled before they were kept.
  std::optional<QStringList> productos;
  QList<std::pair<QString, QVariant>> encabezado;  // every field of the header row
  // A change or cancel: the version of the document its plan was made
  // from (trabajos::Version::Texto), which its claim compares with the row
  // under the lock.
  QString version;

  // The plan as the journal's start data, and back.
  UnidadTrabajo::Datos Datos() const;
  static PlanGuardado De(const UnidadTrabajo::Datos& datos);

  // The save appends the header row (a new or derived document), rather
  // than writing one that stands.
  bool AgregaEncabezado() const { return modo == Modo::Nuevo || (modo == Modo::Derivado && registro <= 0); }

  // The work, and its document numbered `numero` with its article ("la
  // Remisión 12"), for what the user is told of it (AvisosTrabajo.h).
  trabajos::Obra Obra() const {
    return modo == Modo::Cancelacion ? trabajos::Obra::Cancelacion
           : modo == Modo::Cambio    ? trabajos::Obra::Cambio
                                     : trabajos::Obra::Guardado;
  }
  QString Documento(const QString& numero) const { return trabajos::ConArticulo(tipo, numero); }

  // A header field's value (invalid when absent or blank).
  QVariant Valor(const QString& campo) const;
  // Every header field but CLDOC_F into the row being written (fields the
  // table lacks are skipped).
  void EscribeEncabezado(db::Dataset& encabezado) const;
  // EscribeEncabezado for a change, into the row as it stands under its
  // lock: the fields other stations set on a saved document (its status
  // and who cancelled it, the invoice made from it, its payments) stay as
  // the row holds them, and its balance is its new total less those
  // payments.
  void EscribeCambioEncabezado(db::Dataset& encabezado) const;
  // The amount received (CAMBI_F) covers the total (IMTOD_F): the
  // document counts as paid at the counter.
  bool PagadoEnMostrador() const;
  // A change: the amount received typed during it (a CAMBI_F other than
  // recibidoAnterior), which is money the cashier took now; nullopt when
  // none was typed or for another save.
  std::optional<Dinero> RecibidoEnCambio() const;
  // The header fields read from the dataset's current row or edit buffer.
  void LeeEncabezado(const db::Dataset& encabezado);
  // A header field's value set (added when the row has no such field yet).
  void Fija(const QString& campo, const QVariant& valor);
};
