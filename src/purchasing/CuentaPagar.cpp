/*
 * Reads and stores the balance of a receipt's payable account. LeeCuentaPagar restricts
 * CUEPAGAR.DBF to the receipt's number and finds its charge row and first row. AsientaCuentaPagar
 * writes the balance into one of those rows and, when a charge row exists, into the receipt too.
 * AsientaSaldoProveedor then stores the supplier's totals. The overloads that take a data folder
 * open their own tables and write at once.
 */
#include "purchasing/CuentaPagar.h"

#include "customers/CuentasCobrar.h"
#include "inventory/TotalesProveedor.h"
#include "platform/db/Tabla.h"
#include "pos/CaptuRap_comun.h"
#include "pos/CuentasVenta.h"
#include "purchasing/DocumentosCompra.h"

namespace {

const QString kTagCuenta = QStringLiteral("NUCOM");

Dinero ImporteDe(const db::Dataset& fila, const char* campo) {
  return Dinero::DeReal(fila.FieldByName(QString::fromLatin1(campo)).AsFloat());
}

// A table of the data folder that waits for rows other stations hold.
void AbreConEspera(db::Tabla& t, const QString& carpetaDatos, const QString& archivo, const QString& tag) {
  t.SetCarpeta(carpetaDatos);
  t.SetNombreTabla(archivo);
  t.SetIndexName(tag);
  EsperaBloqueos(t);
  t.Open();
}

}  // namespace

CuentaCompra LeeCuentaPagar(db::Tabla& cuentas, qint64 numero) {
  cuentas.SetIndexName(kTagCuenta);
  cuentas.SetRange({numero}, {numero});
  CuentaCompra c;
  try {
    // The balance and the payments come from the sum over the whole range; the loop below only
    // locates rows.
    const SumaCuenta suma = SumaMovimientosCuenta(cuentas, QStringLiteral("CP"));
    c.saldo = suma.saldo;
    c.abonos = suma.abonos;
    for (cuentas.First(); !cuentas.Eof(); cuentas.Next()) {
      if (c.primera == 0) c.primera = cuentas.RecNo();
      // Only the first concept-51 row is taken as the charge; once it is found, every later row is
      // skipped.
      if (c.cargo != 0 || cuentas.FieldByName(QStringLiteral("TIMOV_CP")).AsInteger() != kConceptoCargoCompra) continue;
      c.cargo = cuentas.RecNo();
      // For example, IMCUE_CP 1000 and SALDO_CP 400 mark the charge as paid down, so ConPagos
      // holds even with no payment rows.
      c.cargoPagado = ImporteDe(cuentas, "SALDO_CP") < ImporteDe(cuentas, "IMCUE_CP");
    }
  } catch (...) {
    // The range is dropped on failure too, so the table is never left filtered to one receipt.
    cuentas.CancelRange();
    throw;
  }
  cuentas.CancelRange();
  return c;
}

Dinero AsientaCuentaPagar(EscrituraVenta& escritura, db::Tabla& cuentas, db::Tabla* compra, qint64 numero) {
  const CuentaCompra c = LeeCuentaPagar(cuentas, numero);
  // The charge row holds the balance; without one the first row takes it, and an account with no
  // rows writes nothing.
  const qint64 fila = c.cargo != 0 ? c.cargo : c.primera;
  if (fila == 0) return c.saldo;
  if (!cuentas.VeARegistro(fila)) return c.saldo;
  const QString saldo = c.saldo.Texto();
  escritura.Cambia(cuentas, [&saldo](const db::Dataset&) { return ValoresFila{{QStringLiteral("SALDO_CP"), saldo}}; });
  // For example, IMDOC_O 1000 and a balance of 300 give SALDO_O 300 and ABONO_O 700.
  if (c.cargo == 0 || !compra || !HayFila(*compra) || compra->FieldByName(QStringLiteral("CLDOC_O")).AsInteger() != numero) return c.saldo;
  escritura.Cambia(*compra, [&c](const db::Dataset& recepcion) {
    return ValoresFila{{QStringLiteral("SALDO_O"), c.saldo.Texto()},
                       {QStringLiteral("ABONO_O"), (ImporteDe(recepcion, "IMDOC_O") - c.saldo).Texto()}};
  });
  return c.saldo;
}

Dinero AsientaCuentaPagar(const QString& carpetaDatos, qint64 numero) {
  db::Tabla cuentas, compras;
  AbreConEspera(cuentas, carpetaDatos, kTablaCuentasPagar, kTagCuenta);
  AbreConEspera(compras, carpetaDatos, TipoCompraDe(u'R')->encabezado, kTagEncabezadoCompra);
  // Without the receipt its supplier is unknown, so only the account row is written.
  const bool hayCompra = compras.FindKey({numero});
  EscrituraDirecta escritura;
  const Dinero saldo = AsientaCuentaPagar(escritura, cuentas, hayCompra ? &compras : nullptr, numero);
  if (hayCompra) AsientaSaldoProveedor(carpetaDatos, compras.FieldByName(QStringLiteral("CLPRV_O")).AsString());
  return saldo;
}

void AsientaSaldoProveedor(EscrituraVenta& escritura, db::Tabla& proveedores, const QString& carpetaDatos,
                           const QString& clave) {
  if (!VeAProveedor(proveedores, clave)) return;
  // The totals are summed inside the write, after the record is taken.
  escritura.Cambia(proveedores,
                   [&](const db::Dataset&) { return TotalesProveedor(carpetaDatos, clave).Valores(); });
}

void AsientaSaldoProveedor(const QString& carpetaDatos, const QString& clave) {
  db::Tabla proveedores;
  AbreConEspera(proveedores, carpetaDatos, kTablaProveedores, QStringLiteral("ICLAPRO"));
  EscrituraDirecta escritura;
  AsientaSaldoProveedor(escritura, proveedores, carpetaDatos, clave);
}
