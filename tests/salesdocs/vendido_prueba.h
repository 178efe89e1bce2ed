#pragma once
// What the sale rows of the movement table say was sold of a product.

#include "inventory/RegistroMovimiento.h"
#include "pos/captura_prueba.h"

#include <QString>

// The rows of the sale concepts in MOVINVEN.DBF of the data folder, net of
// their reversals (54): what the documents that exist and are not
// cancelled sold.
inline double VendidoEnMovimientos(const QString& clave) {
  double neto = 0;
  auto m = AbreEn(kDatos, kTablaMovimientos);
  for (m->First(); !m->Eof(); m->Next()) {
    if (m->FieldByName("CLPRO_MI").AsString() != clave) continue;
    const int concepto = m->FieldByName("TIMOV_MI").AsInteger();
    const double cantidad = m->FieldByName("CANTI_MI").AsFloat();
    if (concepto == ConceptoVentaFactura || concepto == ConceptoVentaRemision) neto += cantidad;
    else if (concepto == ConceptoCancelacionVenta) neto -= cantidad;
  }
  return neto;
}
