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

char ModoEntrada(bool promedia, double existenciaAnterior) {
  if (!promedia) return kModoCosto;
  return existenciaAnterior > 0 ? kModoPromedio : kModoReinicio;
}

char ModoDeTexto(const QString& texto) { return texto.isEmpty() ? 0 : texto.at(0).toLatin1(); }

bool EntradaRegistrada::Completa() const {
  return existenciaAnterior && cantidad > 0 && promedioAnterior && promedio &&
         (modo == kModoPromedio || modo == kModoReinicio || modo == kModoCosto);
}

std::optional<Repeticion> RepiteSinEntrada(const QList<EntradaRegistrada>& propias,
                                           QList<EntradaRegistrada>& posteriores, double entrada) {
  if (propias.isEmpty()) return std::nullopt;
  for (qsizetype i = 0; i < propias.size(); ++i) {
    if (!propias[i].Completa()) return std::nullopt;
    if (i > 0 && *propias[i].promedioAnterior != *propias[i - 1].promedio) return std::nullopt;
  }
  Dinero dejado = *propias.last().promedio;
  for (const EntradaRegistrada& p : posteriores) {
    if (!p.Completa() || *p.promedioAnterior != dejado) return std::nullopt;
    dejado = *p.promedio;
  }
  Repeticion r;
  r.final = dejado;
  Dinero promedio = *propias.first().promedioAnterior;
  for (EntradaRegistrada& p : posteriores) {
    const double existencia = *p.existenciaAnterior - entrada;
    const char modo = p.modo == kModoCosto ? kModoCosto : ModoEntrada(true, existencia);
    p.existenciaAnterior = existencia;
    p.promedioAnterior = promedio;
    p.modo = modo;
    // As the save stores it: four decimals.
    if (modo == kModoPromedio)
      promedio = Dinero::DeReal((promedio.Real() * existencia + p.valor) / (existencia + p.cantidad));
    else promedio = Dinero::DeReal(p.valor / p.cantidad);
    p.promedio = promedio;
  }
  r.promedio = promedio;
  return r;
}

CostosProducto CostoDeshecho(const CostosProducto& actual, double existencia, bool promedia,
                             const EntradaDeshecha& e) {
  CostosProducto c = actual;
  c.ultimo = Encontrado(actual.ultimo, e.ultimoEncontrado, e.ultimoDejado, e.ultimoPosterior);
  if (e.promedioSin && e.promedioFinal && actual.promedio == *e.promedioFinal) {
    c.promedio = *e.promedioSin;
    return c;
  }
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
