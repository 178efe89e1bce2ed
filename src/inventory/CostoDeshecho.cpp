#include "inventory/CostoDeshecho.h"

#include <cmath>

namespace {

// What the entry found, when the product still holds what it left and no
// later entry stands; else the value it holds.
Dinero Encontrado(Dinero actual, const std::optional<Dinero>& encontrado, const std::optional<Dinero>& dejado,
                  bool posterior) {
  if (!encontrado || !dejado || posterior || actual != *dejado) return actual;
  return *encontrado;
}

}  // namespace

CostosProducto CostoDeshecho(const CostosProducto& actual, double existencia, bool promedia,
                             const EntradaDeshecha& e) {
  CostosProducto c = actual;
  c.ultimo = Encontrado(actual.ultimo, e.ultimoEncontrado, e.ultimoDejado, e.ultimoPosterior);
  if (!promedia) {
    c.promedio = Encontrado(actual.promedio, e.promedioEncontrado, e.promedioDejado, e.promedioPosterior);
    return c;
  }
  if (e.cantidad == 0) return c;
  // Quantities carry a few decimals: what remains below a millionth is none.
  const double queda = existencia - e.cantidad;
  if (queda < 1e-6) return c;
  const bool intacto = e.existenciaDejada && std::abs(existencia - *e.existenciaDejada) < 1e-6 &&
                       e.promedioDejado && actual.promedio == *e.promedioDejado && !e.promedioPosterior;
  if (intacto && e.promedioEncontrado) {
    c.promedio = *e.promedioEncontrado;
    return c;
  }
  const Dinero promedio = Dinero::DeReal((actual.promedio.Real() * existencia - e.valor) / queda);
  if (promedio >= Dinero()) c.promedio = promedio;
  return c;
}
