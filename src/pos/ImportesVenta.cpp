/*
 * Works out sale line amounts, discounts, percentages and included tax, carrying money as Dinero
 * in ten-thousandths and doing the arithmetic in NumeroDecimal. A NaN, infinite or out-of-range
 * value throws a plat::Error of class Conversion.
 */
#include "pos/ImportesVenta.h"

#include "foundation/decimal.h"
#include "platform/Error.h"

#include <cmath>

namespace {

Dinero ADinero(const NumeroDecimal& n) {
  // Rounds half away from zero to ten-thousandths. An empty result means the value does not fit,
  // so it throws instead of returning.
  const auto d = DiezmilesimasDeDecimal(n, Mitades::LejosDelCero);
  if (!d) throw plat::Error(plat::Clase::Conversion, QStringLiteral("Importe fuera de rango"));
  return Dinero::DeDiezmilesimas(*d);
}

NumeroDecimal Real(double valor) {
  if (!std::isfinite(valor)) throw plat::Error(plat::Clase::Conversion, QStringLiteral("Importe fuera de rango"));
  return DecimalDeReal(valor);
}

NumeroDecimal Decimal(Dinero d) { return DecimalDeDiezmilesimas(d.Diezmilesimas()); }

NumeroDecimal Bruto(double cantidad, Dinero precio) { return Producto(Decimal(precio), Real(cantidad)); }

}  // namespace

Dinero ImporteLinea(double cantidad, Dinero precio, double descuento) {
  // Most lines carry no discount: the amount is the bare product.
  if (descuento == 0) return precio * cantidad;
  return ADinero(Producto(Bruto(cantidad, precio), Real((100.0 - descuento) / 100.0)));
}

Dinero DescuentoDeLinea(double cantidad, Dinero precio, double descuento) {
  // A zero discount returns zero only for a finite quantity. A NaN or infinite quantity reaches
  // Real and throws.
  if (descuento == 0 && std::isfinite(cantidad)) return Dinero();
  return ADinero(Producto(Bruto(cantidad, precio), Real(descuento / 100.0)));
}

Dinero PorcentajeACentavos(Dinero base, double porcentaje) {
  // Rounded to two decimals before the conversion, so the result is whole cents.
  return ADinero(Redondeado(Producto(Decimal(base), Real(porcentaje / 100.0)), 2, Mitades::LejosDelCero));
}

Dinero ACentavos(double valor) { return ADinero(Redondeado(Real(valor), 2, Mitades::LejosDelCero)); }

// Takes out the tax already inside the amount. For example, 116 at 16% gives 116 - 116/1.16 = 16.
double ImpuestoIncluido(double monto, double tasa) { return monto - monto / (1 + tasa / 100); }
