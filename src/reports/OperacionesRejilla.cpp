/*
 * Works on the rows behind a data grid: it exports the visible columns to a spreadsheet and sums
 * the selected column. Both operations reach the dataset through DatosAbiertos. They do nothing
 * when the grid has no source or the source's dataset is not open. Both walk the dataset from
 * First to Eof, leaving its cursor at the end.
 */
#include "reports/OperacionesRejilla.h"

#include "foundation/HojaCalculo.h"
#include "foundation/dialogos.h"
#include "platform/Error.h"
#include "platform/db/Dataset.h"
#include "platform/hoja/Hoja.h"
#include "platform/ui/RejillaDatos.h"

#include <vector>

namespace {

db::Dataset* DatosAbiertos(const ui::RejillaDatos& rejilla) {
  db::Dataset* datos = rejilla.Fuente() ? rejilla.Fuente()->DataSet() : nullptr;
  return datos && datos->Active() ? datos : nullptr;
}

}  // namespace

QStringList TitulosVisibles(const ui::RejillaDatos& rejilla) {
  QStringList titulos;
  for (int i = 0; i < rejilla.Columnas(); ++i) {
    const ui::ColumnaDatos c = rejilla.Columna(i);
    // A column with no title is headed by its field name.
    if (c.visible) titulos << (c.titulo.isEmpty() ? c.campo : c.titulo);
  }
  return titulos;
}

void ExportaRejilla(const ui::RejillaDatos& rejilla, const QString& nombre) {
  db::Dataset* datos = DatosAbiertos(rejilla);
  if (!datos) return;
  std::vector<const db::Campo*> campos;
  for (int i = 0; i < rejilla.Columnas(); ++i) {
    const ui::ColumnaDatos c = rejilla.Columna(i);
    // Fields are resolved once, in the same order TitulosVisibles uses, so each cell lines up
    // under its heading.
    if (c.visible) campos.push_back(&datos->FieldByName(c.campo));
  }
  hoja::Hoja salida(nombre);
  hoja::Fila titulos;
  for (const QString& titulo : TitulosVisibles(rejilla)) titulos << hoja::Celda{titulo};
  salida.Agrega(titulos, true);
  for (datos->First(); !datos->Eof(); datos->Next()) {
    hoja::Fila fila;
    for (const db::Campo* campo : campos)
      fila << hoja::Celda{campo->AsString(), TipoCeldaCampo(*campo)};
    salida.Agrega(fila, true);
  }
  salida.Cierra();
  AbreHojaCalculo(nombre);
}

void SumaColumnaRejilla(const ui::RejillaDatos& rejilla) {
  db::Dataset* datos = DatosAbiertos(rejilla);
  const int columna = rejilla.SelectedIndex();
  // No selection (a negative index) or an index beyond the columns returns without any message.
  if (!datos || columna < 0 || columna >= rejilla.Columnas()) return;
  double suma = 0;
  try {
    const db::Campo& campo = datos->FieldByName(rejilla.Columna(columna).campo);
    // If the field name or AsFloat fails on any row, the partial sum is dropped and the message is
    // shown instead.
    for (datos->First(); !datos->Eof(); datos->Next()) suma += campo.AsFloat();
  } catch (const plat::Error&) {
    MuestraMensaje(QStringLiteral("No es Posible Relizar la operación en esta columna"));
    return;
  }
  // Shown with up to 15 significant digits, so 1234.5 appears as 1234.5 and 0.1+0.2 as 0.3.
  MuestraMensaje(QStringLiteral("La Suma es : ") + QString::number(suma, 'g', 15));
}
