/*
 * Works out a product's costs once an entry is undone. CostoDeshecho runs PromedioDeshecho, which
 * chooses among three routes for the average: the replayed average when the product still holds
 * the average the replay's last row left, the found average when the method does not average, and
 * otherwise the reversed moving average. CostoDeshecho then decides whether a zero result is a
 * blank. RepiteSinEntrada produces that replay and rewrites the later rows it is given in place.
 */
#include "inventory/CostoDeshecho.h"

#include "inventory/CamposRegistro.h"

#include <cmath>

namespace {

// What the entry found, when the product still holds what it left and no
// later entry stands; else the value it holds.
Dinero Encontrado(Dinero actual, const std::optional<Dinero>& encontrado, const std::optional<Dinero>& dejado,
                  bool posterior) {
  // Found 5, left 7: a product still at 7 with no later entry goes back to 5, while one now at 7.5
  // keeps 7.5.
  if (!encontrado || !dejado || posterior || actual != *dejado) return actual;
  return *encontrado;
}

// The costs of CostoDeshecho, the blank left aside.
CostosProducto PromedioDeshecho(const CostosProducto& actual, double existencia, bool promedia,
                                const EntradaDeshecha& e) {
  CostosProducto c = actual;
  c.ultimo = Encontrado(actual.ultimo, e.ultimoEncontrado, e.ultimoDejado, e.ultimoPosterior);
  // The replay wins over every other route, whatever the method, but only while the product holds
  // the average the replay's last row left.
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
  // Stock 20 at 8 and an entry of 10 units worth 100 give (160 − 100) ÷ 10 = 6. A negative result
  // keeps the current average.
  const Dinero promedio = Dinero::DeReal((actual.promedio.Real() * existencia - e.valor) / queda);
  if (promedio >= Dinero()) c.promedio = promedio;
  return c;
}

}  // namespace

// A stock of −5 under the average gives 'R'. Any stock under another method gives 'C'.
char ModoEntrada(bool promedia, double existenciaAnterior) {
  if (!promedia) return kModoCosto;
  return existenciaAnterior > 0 ? kModoPromedio : kModoReinicio;
}

char ModoDeTexto(const QString& texto) { return texto.isEmpty() ? 0 : texto.at(0).toLatin1(); }

bool EntradaRegistrada::Completa() const {
  return existenciaAnterior && cantidad > 0 && promedioAnterior && promedio &&
         (modo == kModoPromedio || modo == kModoReinicio || modo == kModoCosto);
}

std::optional<Repeticion> RepiteSinEntrada(QList<FilaHistoria>& filas) {
  if (filas.isEmpty() || !filas.first().propia) return std::nullopt;
  for (qsizetype i = 0; i < filas.size(); ++i) {
    const EntradaRegistrada& e = filas[i].entrada;
    if (!e.Completa()) return std::nullopt;
    if (i > 0 && *e.promedioAnterior != *filas[i - 1].entrada.promedio) return std::nullopt;
  }
  Repeticion r;
  r.final = *filas.last().entrada.promedio;
  Dinero promedio = *filas.first().entrada.promedioAnterior;
  bool enBlanco = filas.first().entrada.promedioAnteriorEnBlanco;
  double quitadas = 0;  // the entry's units among the stock the later rows found
  for (FilaHistoria& f : filas) {
    EntradaRegistrada& p = f.entrada;
    // The entry's own rows are not redone. The running average passes them unchanged, and their
    // units come off the stock of every later row.
    if (f.propia) {
      quitadas += p.cantidad;
      continue;
    }
    const double existencia = *p.existenciaAnterior - quitadas;
    // Own row found 10 at 5 and brought 10. A later row recorded a stock of 20 and 10 units worth
    // 80. It now finds 10, stays 'P', and leaves (50 + 80) ÷ 20 = 6.5.
    const char modo = p.modo == kModoCosto ? kModoCosto : ModoEntrada(true, existencia);
    p.existenciaAnterior = existencia;
    p.promedioAnterior = promedio;
    p.promedioAnteriorEnBlanco = enBlanco;
    p.modo = modo;
    // As the save stores it: four decimals.
    if (modo == kModoPromedio)
      promedio = Dinero::DeReal((promedio.Real() * existencia + p.valor) / (existencia + p.cantidad));
    else promedio = Dinero::DeReal(p.valor / p.cantidad);
    p.promedio = promedio;
    // The result stays blank only when no later row is redone and the first row found a blank.
    enBlanco = false;
  }
  r.promedio = promedio;
  r.enBlanco = enBlanco;
  return r;
}

std::optional<QVariant> CostosProducto::PromedioAEscribir(const CostosProducto& antes, bool siempre) const {
  if (promedioEnBlanco) {
    if (antes.promedioEnBlanco && !siempre) return std::nullopt;
    return QVariant();
  }
  // Going from a blank to an average of 0 still writes the text, because the field held no value.
  if (promedio == antes.promedio && !antes.promedioEnBlanco && !siempre) return std::nullopt;
  return promedio.Texto();
}

CostosProducto CostosDeProducto(const db::Dataset& producto) {
  const std::optional<Dinero> promedio = registro::LeeImporte(producto.FieldByName(QStringLiteral("CPROM_I")));
  return {promedio.value_or(Dinero()),
          registro::LeeImporte(producto.FieldByName(QStringLiteral("ULCOS_I"))).value_or(Dinero()), !promedio};
}

CostosProducto CostoDeshecho(const CostosProducto& actual, double existencia, bool promedia,
                             const EntradaDeshecha& e) {
  CostosProducto c = PromedioDeshecho(actual, existencia, promedia, e);
  // This is the same test PromedioDeshecho used to take the replay, so the replay's blank counts
  // only when its average was the one taken.
  const bool sin = e.promedioSin && e.promedioFinal && actual.promedio == *e.promedioFinal;
  // None found and none come back: blank again. A blank kept as it was
  // stays blank.
  c.promedioEnBlanco = c.promedio == Dinero() && (e.promedioEnBlanco || (sin && e.promedioSinEnBlanco) ||
                                                  (actual.promedioEnBlanco && actual.promedio == Dinero()));
  return c;
}
