/*
 * Turns one line's effect into a row of the record table and back, folds later lines of one
 * product into an earlier one, derives the effect a concept gives when nothing clamps it, and
 * opens the record table on its document tag.
 */
#include "inventory/EfectosMovimiento.h"

#include "inventory/CamposRegistro.h"
#include "inventory/RegistroMovimiento.h"
#include "platform/db/Tabla.h"

void EfectoMovimiento::Suma(const EfectoMovimiento& posterior) {
  existencia += posterior.existencia;
  entradas += posterior.entradas;
  salidas += posterior.salidas;
  // The average the first row that set it found (blank: none).
  if (!promedioAnterior && !promedio) promedioAnterior = posterior.promedioAnterior;
  // Each later line that left an average replaces it, so the sum keeps the last: lines leaving 10,
  // none, then 12 end at 12.
  if (posterior.promedio) promedio = posterior.promedio;
}

void EfectoMovimiento::Escribe(db::Dataset& fila, qint64 numero) const {
  const auto campo = [&fila](const char* nombre) -> db::Campo& { return fila.FieldByName(QString::fromLatin1(nombre)); };
  campo("CLDOC_EM").SetAsInteger(numero);
  campo("CLPRO_EM").SetAsString(clave);
  campo("EXIST_EM").SetAsFloat(existencia);
  campo("ENTRA_EM").SetAsFloat(entradas);
  campo("SALID_EM").SetAsFloat(salidas);
  registro::Escribe(campo("PROAN_EM"), promedioAnterior);
  registro::Escribe(campo("PROME_EM"), promedio);
}

// Reads every column Escribe writes except CLDOC_EM.
EfectoMovimiento EfectoMovimiento::Lee(const db::Dataset& fila) {
  EfectoMovimiento e;
  e.clave = fila.FieldByName(QStringLiteral("CLPRO_EM")).AsString();
  e.existencia = registro::Cantidad(fila, "EXIST_EM");
  e.entradas = registro::Cantidad(fila, "ENTRA_EM");
  e.salidas = registro::Cantidad(fila, "SALID_EM");
  e.promedioAnterior = registro::LeeImporte(fila.FieldByName(QStringLiteral("PROAN_EM")));
  e.promedio = registro::LeeImporte(fila.FieldByName(QStringLiteral("PROME_EM")));
  return e;
}

EfectoMovimiento EfectoSegunConcepto(const QString& clave, int concepto, double cantidad) {
  EfectoMovimiento e;
  e.clave = clave;
  e.existencia = SignoConcepto(concepto) * cantidad;
  if (EsEntrada(concepto)) e.entradas = cantidad;
  else e.salidas = -cantidad;
  return e;
}

std::unique_ptr<db::Tabla> AbreEfectosMovimiento(const QString& carpeta) {
  // Checked before opening, so a missing table gives nullptr rather than an open error.
  if (!db::Tabla::Existe(carpeta, kTablaEfectosMovimiento)) return nullptr;
  auto t = std::make_unique<db::Tabla>();
  t->SetCarpeta(carpeta);
  t->SetNombreTabla(kTablaEfectosMovimiento);
  t->SetIndexName(kTagEfectosMovimiento);
  t->Open();
  return t;
}
