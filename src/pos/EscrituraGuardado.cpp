/*
 * Makes the customer-side writes of a sale as named steps of a UnidadTrabajo, so that a rerun of
 * the same writes in the same order finds each one's journal entry. Each EscrituraGuardado numbers
 * its appends and changes under its prefix. Its deletions are named by record number instead.
 * QuitaSaldoGuardado and CancelaCuentaRemision each build writers under fixed step names and pass
 * them to the account routines of the cuentas namespace.
 */
#include "pos/EscrituraGuardado.h"

#include "foundation/UnidadTrabajo.h"
#include "platform/db/Tabla.h"

#include <optional>

EscrituraGuardado::EscrituraGuardado(UnidadTrabajo& unidad, const QString& prefijo)
    : unidad_(unidad), prefijo_(prefijo) {}

// Pre-incremented, so prefix "CxCSaldo" gives "CxCSaldo.1" and then "CxCSaldo.2"; a name depends
// only on the order of calls, so a rerun that skipped or reordered a write would match another
// write's journal.
QString EscrituraGuardado::Paso() { return prefijo_ + u'.' + QString::number(++escrituras_); }

void EscrituraGuardado::Agrega(db::Tabla& tabla, const ValoresFila& valores) {
  const QString paso = Paso();
  // The values are journaled first: run again (another day, say), the save
  // looks for and writes the row it began with.
  const QString nombre = paso + QStringLiteral("=1");
  ValoresFila fila = valores;
  // Journaled values win over the caller's, so a rerun appends what the first run meant; nothing
  // is journaled once the step is done.
  if (const auto anotados = unidad_.Resultado(nombre)) fila = DecodificaValores(*anotados);
  else if (!unidad_.Hecho(paso)) unidad_.Anota(nombre, CodificaValores(valores));
  unidad_.Agrega(tabla, paso, [&](db::Dataset& f) { EscribeValores(f, fila); });
}

void EscrituraGuardado::Cambia(db::Tabla& tabla, const std::function<ValoresFila(const db::Dataset& fila)>& calcula) {
  unidad_.Cambia(Paso(), tabla, calcula);
}

void EscrituraGuardado::Borra(db::Tabla& tabla) {
  // Named by record rather than by the counter, so prefix "CxCBorra" on record 17 gives
  // "CxCBorra.B17" and leaves the numbering of the other writes unchanged.
  unidad_.Fija(prefijo_ + QStringLiteral(".B") + QString::number(tabla.RecNo()), [&] { tabla.Delete(); });
}

void QuitaSaldoGuardado(UnidadTrabajo& unidad, const QString& paso, db::Tabla& clientes,
                        const std::function<cuentas::SaldoFactura()>& decide) {
  std::optional<QStringList> quita = unidad.Resultado(paso);
  if (!quita) {
    quita.emplace();
    const cuentas::SaldoFactura saldo = decide();
    // A zero amount journals an empty list, so a rerun also skips the write without asking
    // `decide` again.
    if (saldo.importe != Dinero()) *quita = {saldo.cliente, saldo.importe.Texto()};
    unidad.Anota(paso, *quita);
  }
  if (quita->size() < 2) return;
  // Its writes are named after the decision step, e.g. "Q" gives "QSaldo.1".
  EscrituraGuardado escritura(unidad, paso + QStringLiteral("Saldo"));
  cuentas::QuitaSaldoCliente(escritura, clientes, quita->value(0), Dinero::DeTexto(quita->value(1)));
}

void BorraCuentaRemision(UnidadTrabajo& unidad, const QString& carpetaRemisiones, const QString& carpetaDatos,
                         const cuentas::VentaCuenta& venta) {
  EscrituraGuardado escritura(unidad, QStringLiteral("CxCBorra"));
  cuentas::BorraCuentaCobrarDocumento(escritura, carpetaRemisiones, carpetaDatos, venta.numero, venta.control,
                                      venta.corte);
}

void CancelaCuentaRemision(UnidadTrabajo& unidad, const QString& carpetaRemisiones, const QString& carpetaDatos,
                           const cuentas::VentaCuenta& venta, bool conCortes) {
  // Each writer has its own prefix, so each counter starts at 1.
  BorraCuentaRemision(unidad, carpetaRemisiones, carpetaDatos, venta);
  EscrituraGuardado escritura(unidad, QStringLiteral("CxCDevolucion"));
  cuentas::DevolucionCuentaCobrar(escritura, carpetaRemisiones, carpetaDatos, venta, conCortes);
}
