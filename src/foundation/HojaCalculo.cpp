#include "foundation/HojaCalculo.h"

#include "foundation/dinero.h"
#include "foundation/rutinas.h"
#include "platform/db/Campo.h"
#include "platform/db/Esquema.h"
#include "platform/process/Procesos.h"

namespace {

constexpr int kLineaHojaCalculo = 31;  // the spreadsheet program

}  // namespace

void AbreHojaCalculo(const QString& nombre) {
  QString programa;
  LeeLineaConfig(kLineaHojaCalculo, programa);
  // A start that fails leaves the file for the user to open.
  proc::Ejecuta(programa + u' ' + proc::Argumento(nombre));
}

hoja::Tipo TipoCeldaNumero(int decimales) {
  return decimales == Dinero::kDecimales ? hoja::Tipo::Importe : hoja::Tipo::Numero;
}

hoja::Tipo TipoCeldaCampo(const db::Campo& campo) {
  if (!db::EsNumerico(campo.Tipo())) return hoja::Tipo::Texto;
  if (campo.Tipo() == db::TipoDato::Moneda) return hoja::Tipo::Importe;
  return TipoCeldaNumero(campo.Decimales());
}
