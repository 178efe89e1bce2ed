/*
 * Sums a supplier's receipts of COMPRASE.DBF into charges, payments and balance, and turns the
 * sums into the values its record stores. The constructor walks the receipts in the key range of
 * the supplier on tag CLPRV_O, and Valores renders the three sums as text.
 */
#include "inventory/TotalesProveedor.h"

#include "platform/db/Tabla.h"
#include "shell/LugarTablas.h"

namespace {

// Reads a numeric field as a float and turns it into money, so every receipt amount goes through
// the same conversion.
Dinero Importe(const db::Dataset& fila, const char* campo) {
  return Dinero::DeReal(fila.FieldByName(QString::fromLatin1(campo)).AsFloat());
}

}  // namespace

TotalesProveedor::TotalesProveedor(const QString& carpetaDatos, const QString& clave) {
  // A blank or all-space key leaves the three totals default-constructed, and no table is opened.
  if (clave.trimmed().isEmpty()) return;
  db::Tabla compras;
  ApuntaTabla(compras, QStringLiteral("COMPRASE.DBF"), db::Carpetas{carpetaDatos, {}, {}, {}});
  compras.SetReadOnly(true);
  compras.Open();
  compras.SetIndexName(QStringLiteral("CLPRV_O"));
  compras.SetRange({clave}, {clave});
  const db::Campo& estado = compras.FieldByName(QStringLiteral("STDOC_O"));
  for (compras.First(); !compras.Eof(); compras.Next()) {
    // Cancelled receipts add nothing to any of the three sums.
    if (estado.AsString() == QStringLiteral("C")) continue;
    const Dinero importe = Importe(compras, "IMDOC_O");
    const Dinero debe = Importe(compras, "SALDO_O");
    cargos += importe;
    // What was paid is the total less what is still owed: a receipt of 100 with 30 owing adds 100
    // to cargos, 70 to abonos and 30 to saldo.
    abonos += importe - debe;
    saldo += debe;
  }
}

ValoresFila TotalesProveedor::Valores() const {
  return {{QStringLiteral("CARGO_P"), cargos.Texto()},
          {QStringLiteral("ABONO_P"), abonos.Texto()},
          {QStringLiteral("SALDO_P"), saldo.Texto()}};
}

bool VeAProveedor(db::Tabla& proveedores, const QString& clave) {
  proveedores.SetIndexName(QStringLiteral("ICLAPRO"));
  return !clave.trimmed().isEmpty() && proveedores.FindKey({clave});
}
