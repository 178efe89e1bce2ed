/*
 * Implements Dinero, an amount held as a 64-bit count of ten-thousandths. Sums, differences,
 * negation and whole-number factors stay on integers with checked arithmetic. Reals, texts,
 * rounding and other products go through the decimal type and come back through DeDecimal with a
 * chosen rule for halves. A value that cannot be held, or a non-finite real, throws plat::Error of
 * class Conversion; Lee returns nullopt instead.
 */
#include "foundation/dinero.h"

#include "foundation/decimal.h"
#include "platform/Error.h"

#include <cmath>
#include <limits>

namespace {

[[noreturn]] void FueraDeRango() {
  throw plat::Error(plat::Clase::Conversion, QStringLiteral("Importe fuera de rango"));
}

// Any decimal for which DiezmilesimasDeDecimal gives no value throws here rather than yielding an
// amount.
Dinero DeDecimal(const NumeroDecimal& n, Mitades mitades) {
  const auto d = DiezmilesimasDeDecimal(n, mitades);
  if (!d) FueraDeRango();
  return Dinero::DeDiezmilesimas(*d);
}

}  // namespace

Dinero Dinero::DeReal(double valor, Mitades mitades) {
  if (!std::isfinite(valor)) FueraDeRango();
  // A real that is an amount of four decimals (what a field holds) is its
  // ten-thousandths, without the trip through its decimal digits: below
  // 1e11 no two amounts of four decimals round to the same real, so its
  // shortest decimal form is that amount.
  if (std::fabs(valor) < 1e11) {
    // Example: 12.3456 gives 123456, and 123456 divided back gives exactly 12.3456, so the fast
    // path applies. A real with more decimals, such as 0.00005, does not come back equal and takes
    // the decimal path with the caller's rule for halves.
    const double diezmilesimas = std::round(valor * kEscala);
    if (diezmilesimas / kEscala == valor) return DeDiezmilesimas(static_cast<std::int64_t>(diezmilesimas));
  }
  return DeDecimal(DecimalDeReal(valor), mitades);
}

std::optional<Dinero> Dinero::Lee(const QString& texto, Mitades mitades) {
  const auto n = LeeDecimal(texto);
  if (!n) return std::nullopt;
  const auto d = DiezmilesimasDeDecimal(*n, mitades);
  if (!d) return std::nullopt;
  return DeDiezmilesimas(*d);
}

Dinero Dinero::DeTexto(const QString& texto) {
  const auto d = Lee(texto);
  if (!d) {
    throw plat::Error(plat::Clase::Conversion,
                      QStringLiteral("'") + texto + QStringLiteral("' no es un valor numérico válido"));
  }
  return *d;
}

QString Dinero::Texto() const { return TextoGeneral(DecimalDeDiezmilesimas(diezmilesimas_)); }

Dinero Dinero::Redondeada(int decimales, Mitades mitades) const {
  // kDecimales or more decimals leave the amount unchanged; a negative count rounds to whole
  // units.
  if (decimales >= kDecimales) return *this;
  if (decimales < 0) decimales = 0;
  return DeDecimal(Redondeado(DecimalDeDiezmilesimas(diezmilesimas_), decimales, mitades), mitades);
}

Dinero Dinero::operator-() const {
  // The lowest int64 has no positive counterpart, so negating it throws instead of wrapping.
  if (diezmilesimas_ == std::numeric_limits<std::int64_t>::min()) FueraDeRango();
  return DeDiezmilesimas(-diezmilesimas_);
}

Dinero& Dinero::operator+=(Dinero otro) {
  std::int64_t suma;
  if (__builtin_add_overflow(diezmilesimas_, otro.diezmilesimas_, &suma)) FueraDeRango();
  diezmilesimas_ = suma;
  return *this;
}

Dinero& Dinero::operator-=(Dinero otro) {
  std::int64_t resta;
  if (__builtin_sub_overflow(diezmilesimas_, otro.diezmilesimas_, &resta)) FueraDeRango();
  diezmilesimas_ = resta;
  return *this;
}

Dinero operator*(Dinero a, Dinero b) {
  return DeDecimal(Producto(DecimalDeDiezmilesimas(a.diezmilesimas_), DecimalDeDiezmilesimas(b.diezmilesimas_)),
                   Mitades::LejosDelCero);
}

Dinero operator*(Dinero a, double factor) {
  if (!std::isfinite(factor)) FueraDeRango();
  // A whole factor (a quantity of pieces) gives an exact product.
  std::int64_t producto;
  // The 1e15 bound keeps the cast to int64 defined. Example: 2.5 units times 3 is 25000 × 3 =
  // 75000 ten-thousandths exactly. A fractional factor such as 1.5, or a product that overflows,
  // takes the decimal product rounded with halves away from zero.
  if (std::fabs(factor) < 1e15 && factor == std::trunc(factor) &&
      !__builtin_mul_overflow(a.diezmilesimas_, static_cast<std::int64_t>(factor), &producto))
    return Dinero::DeDiezmilesimas(producto);
  return DeDecimal(Producto(DecimalDeDiezmilesimas(a.diezmilesimas_), DecimalDeReal(factor)), Mitades::LejosDelCero);
}
