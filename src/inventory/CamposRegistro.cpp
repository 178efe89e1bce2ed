/*
 * Converters between table fields and optional C++ values for the record templates of the header:
 * a null field reads as nullopt and nullopt clears the field, amounts pass through Dinero, and a
 * journal keeps an amount as its text.
 */
#include "inventory/CamposRegistro.h"

#include "platform/Error.h"

namespace registro {

std::optional<double> LeeReal(const db::Campo& campo) { return campo.AsFloatONulo(); }

double Cantidad(const db::Dataset& fila, const char* campo) {
  return LeeReal(fila.FieldByName(QString::fromLatin1(campo))).value_or(0);
}

QJsonValue ImporteAJson(const std::optional<Dinero>& importe) {
  return importe ? QJsonValue(importe->Texto()) : QJsonValue();
}

std::optional<Dinero> ImporteDeJson(const QJsonValue& valor) {
  // A null or non-text journal value means no amount.
  if (!valor.isString()) return std::nullopt;
  return Dinero::Lee(valor.toString());
}

std::optional<Dinero> LeeImporte(const db::Campo& campo) {
  const std::optional<double> valor = campo.AsFloatONulo();
  if (!valor) return std::nullopt;
  // An amount is read as a real and turned into Dinero from it.
  return Dinero::DeReal(*valor);
}

std::optional<qint64> LeeEntero(const db::Campo& campo) {
  if (campo.IsNull()) return std::nullopt;
  return campo.AsInteger();
}

void Escribe(db::Campo& campo, const std::optional<double>& valor) {
  if (valor) campo.SetAsFloat(*valor);
  else campo.Clear();
}

// A real goes into its field by its shortest decimal form, which for an
// amount of four decimals is the amount's own digits.
void Escribe(db::Campo& campo, const std::optional<Dinero>& valor) {
  if (valor) campo.SetAsFloat(valor->Real());
  else campo.Clear();
}

void Escribe(db::Campo& campo, const std::optional<qint64>& valor) {
  if (valor) campo.SetAsInteger(*valor);
  else campo.Clear();
}

db::Campo* Busca(const db::Dataset& tabla, const char* nombre, bool opcional) {
  const QString n = QString::fromLatin1(nombre);
  // An optional column may be missing and gives nullptr; any other name goes through FieldByName,
  // which raises the error for a missing column.
  return opcional ? tabla.FindField(n) : &tabla.FieldByName(n);
}

}  // namespace registro
