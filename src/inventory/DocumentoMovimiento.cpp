/*
 * Reads and writes capture lines of the movement capture table, and draws, reserves and cleans up
 * movement document numbers. Every path that draws a number holds a db::Numeracion while the
 * number is unrecorded, so drawing the number, posting the row and recording the number happen
 * together. QuitaProvisionales takes the same lock before deleting rows that another station might
 * be about to lock.
 */
#include "inventory/DocumentoMovimiento.h"

#include "foundation/NumerosDados.h"
#include "foundation/UnidadTrabajo.h"
#include "foundation/rutinas_bitacora.h"
#include "inventory/CamposRegistro.h"
#include "platform/db/Numeracion.h"
#include "platform/db/Tabla.h"

#include <exception>
#include <vector>

namespace {

using P = TPartidaCapturaMovimiento;

// One static list serves both Lee and Escribe, so the fields read and the fields written match by
// field name.
const std::vector<registro::Campo<P>>& CamposPartida() {
  static const std::vector<registro::Campo<P>> campos = {
      {"CANTIDAD", &P::CANTIDAD}, {"EMPAQUE", &P::EMPAQUE},       {"CLAVE", &P::CLAVE},
      {"DESCRIPCION", &P::DESCRIPCION}, {"COSTO", &P::COSTO},     {"PRECIO", &P::PRECIO},
      {"IMPORTE", &P::IMPORTE},   {"REFERENCIA", &P::REFERENCIA}, {"CADUCIDAD", &P::CADUCIDAD},
      {"INICIAL", &P::INICIAL},   {"FINAL", &P::FINAL}};
  return campos;
}

const QString kCampoNumero = QStringLiteral("CLDOC_MI");
const QString kCampoCantidad = QStringLiteral("CANTI_MI");

}  // namespace

void TPartidaCapturaMovimiento::Lee(const db::Dataset& captura) { registro::Lee(*this, captura, CamposPartida()); }

void TPartidaCapturaMovimiento::Escribe(db::Dataset& captura) const {
  registro::Escribe(*this, captura, CamposPartida());
}

qint64 SiguienteNumeroMovimiento(db::Tabla& movimientos) {
  movimientos.CancelRange();
  movimientos.SetFiltered(false);
  movimientos.SetIndexName(kTagDocumentoMovimiento);
  return SiguienteDeSerie(movimientos, kCampoNumero);
}

void AnotaMovimientoDado(const db::Tabla& movimientos) {
  AnotaNumeroDado(movimientos, movimientos.FieldByName(kCampoNumero).AsInteger());
}

void AgregaMovimientoNumerado(UnidadTrabajo& u, db::Tabla& movimientos, const QString& paso,
                              const std::function<void(db::Dataset& fila, qint64 numero)>& llena) {
  // The lock lives to the end of the function and covers the draw, the append done by u.Agrega and
  // the record of the number.
  const db::Numeracion numeracion(movimientos);
  const qint64 numero = SiguienteNumeroMovimiento(movimientos);
  u.Agrega(movimientos, paso, [&](db::Dataset& fila) { llena(fila, numero); }, true);
  AnotaMovimientoDado(movimientos);
}

qint64 IniciaDocumentoMovimiento(db::Tabla& movimientos, const std::function<void(db::Tabla&)>& llena,
                                 bool retiene, NumeroDado dado) {
  movimientos.CancelRange();
  movimientos.SetFiltered(false);
  movimientos.SetIndexName(kTagDocumentoMovimiento);
  db::Numeracion numeracion(movimientos);
  const qint64 numero = SiguienteNumeroMovimiento(movimientos);
  movimientos.Append();
  try {
    movimientos.FieldByName(kCampoNumero).SetAsInteger(numero);
    if (llena) llena(movimientos);
    movimientos.Post();
  } catch (...) {
    movimientos.Cancel();
    throw;
  }
  if (dado == NumeroDado::AlAgregar) AnotaMovimientoDado(movimientos);
  if (retiene) movimientos.Edit();
  return numero;
}

void QuitaProvisionales(db::Tabla& movimientos, qint64 numero) {
  const bool filtrada = movimientos.Filtered();
  try {
    movimientos.SetFiltered(false);
    const auto provisional = [&] { return movimientos.FieldByName(kCampoCantidad).AsFloat() <= 0; };
    bool hay = false;
    // A cheap first pass over every row of the range, of any document, stops at the first
    // provisional row. With none found, the lock is never taken.
    for (movimientos.First(); !movimientos.Eof() && !hay; movimientos.Next()) hay = provisional();
    if (hay) {
      const db::Numeracion numeracion(movimientos);
      movimientos.First();
      // The loop moves on only for rows it keeps or fails to delete. After a delete it reads the
      // row the table now stands on, and IsEmpty stops it once every row is gone.
      while (!movimientos.Eof() && !movimientos.IsEmpty()) {
        if (movimientos.FieldByName(kCampoNumero).AsInteger() != numero || !provisional()) {
          movimientos.Next();
          continue;
        }
        try {
          // Locks the row: one held by a station capturing its document is
          // refused here and stays.
          movimientos.Edit();
          RegistraBorrado(movimientos);
          movimientos.Delete();
        } catch (const std::exception&) {
          // A refused Edit may leave the table browsing. A row left in edit or insert is cancelled
          // before moving on.
          if (movimientos.State() != db::Dataset::Estado::Navegando) movimientos.Cancel();
          movimientos.Next();
        }
      }
    }
  } catch (const std::exception&) {
  }
  // Runs whatever happened above, so the filtering is put back and the table repositioned wherever
  // possible.
  try {
    movimientos.SetFiltered(filtrada);
    movimientos.First();
  } catch (const std::exception&) {
  }
}
