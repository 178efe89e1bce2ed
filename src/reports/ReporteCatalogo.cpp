/*
 * Runs a catalogue window's summary report. It opens a cursor of its own on the window's table, in
 * the same index, and proposes the first and last range-field values as the key range. It then
 * shows the parameters dialog and passes the dialog's conditions, columns, range and dates to the
 * report engine before opening the viewer. The report module's calls run in this order: prepare
 * parameters, fix the range, show the dialog, set the conditions, generate, then titles, widths
 * and chart. RangoEnOrdenActual turns a typed range into a record filter whenever the cursor is
 * not ordered by the range field.
 */
#include "reports/ReporteCatalogo.h"

#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_texto.h"
#include "platform/Error.h"
#include "platform/db/Literales.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Aplicacion.h"
#include "reports/Barras.h"
#include "reports/Formatos.h"
#include "reports/GeneradorReporte.h"
#include "reports/ProtocoloReporte.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

namespace {

// The field of a tag whose expression is a plain field name of the table;
// empty otherwise.
QString CampoDelTag(const db::Tabla& tabla, const QString& tag) {
  // Only the first tag whose name matches, ignoring case, decides. An expression that is not
  // itself a field name, such as a compound key, gives empty.
  for (const db::DefTag& d : tabla.IndexDefs()) {
    if (d.nombre.compare(tag, Qt::CaseInsensitive) != 0) continue;
    const QString expresion = d.expresion.trimmed();
    return tabla.FindField(expresion) ? expresion : QString();
  }
  return QString();
}

// The text of the record the table stands on; empty for an empty table.
QString Valor(const db::Tabla& tabla, const QString& campo) {
  return tabla.IsEmpty() ? QString() : tabla.FieldByName(campo).AsString();
}

}  // namespace

void RangoEnOrdenActual(db::Tabla& tabla, const QString& campo, const QString& primera, const QString& ultima,
                        QString& desde, QString& hasta) {
  // No index, or an index on something other than a plain field, counts as an order other than by
  // campo.
  const QString actual = tabla.IndexName().isEmpty() ? QString() : CampoDelTag(tabla, tabla.IndexName());
  // Ordered by the range field, the engine's key range already selects desde to hasta, so both
  // stay as typed and no filter is set.
  if (!actual.isEmpty() && actual.compare(campo, Qt::CaseInsensitive) == 0) return;
  const db::Campo* valor = tabla.FindField(campo);
  // Copies are taken before clearing because desde and hasta are also outputs: from here on the
  // engine gets no key range, only the filter.
  const QString de = desde, a = hasta;
  desde.clear();
  hasta.clear();
  // As proposed, or not both given: every record.
  if (!valor || de.isEmpty() || a.isEmpty() || (de == primera && a == ultima)) return;
  // From above to below is no range, as the engine takes it.
  const bool numero = valor->Tipo() == db::TipoDato::Entero || valor->Tipo() == db::TipoDato::Flotante ||
                      valor->Tipo() == db::TipoDato::Moneda;
  // Numeric fields compare as numbers, others as Cp1252 bytes. For "10" to "9", a number field
  // gives 10 > 9 and no filter, while a text field sees '1' before '9' and filters.
  if (numero ? de.toDouble() > a.toDouble() : fs::ACp1252(de).compare(fs::ACp1252(a)) > 0) return;
  try {
    // Both ends are inclusive.
    tabla.SetFilter(valor->Nombre() + QStringLiteral(">=") + db::LiteralApostrofos(de) + QStringLiteral(" AND ") +
                    valor->Nombre() + QStringLiteral("<=") + db::LiteralApostrofos(a));
    tabla.SetFiltered(true);
  } catch (const plat::Error&) {
    // A value the field cannot hold: no range.
    tabla.SetFiltered(false);
  }
}

void EjecutaReporteCatalogo(const db::Tabla& ventana, const ReporteCatalogo& r) {
  // A closed window table gives neither dialog nor report.
  if (!ventana.Active()) return;
  // A cursor of the report's own on the window's table, in its order: the
  // window neither moves nor redraws while the engine walks the rows.
  db::Tabla tabla;
  try {
    tabla.SetCarpeta(ventana.Carpeta());
    tabla.SetNombreTabla(ventana.NombreTabla());
    tabla.Open();
    // The index is set after Open so this cursor walks in the window's order; any failure here
    // shows the error and ends.
    tabla.SetIndexName(ventana.IndexName());
  } catch (const plat::Error& e) {
    ui::MuestraExcepcion(e);
    return;
  }
  // Both windows go with the report, whichever way it ends.
  auto formatos = std::make_unique<TFormaFormatos>();
  auto barras = std::make_unique<TFormaBarras>();
  formatos->Rangos->show();
  formatos->Formatos->hide();
  PreparaParametrosReporte(r.Fechas, r.Rango, r.PorMoneda, r.Devoluciones, r.NoDisponible, r.Condiciones, true,
                           true, true, r.Tabla);
  // An empty table proposes two empty values.
  tabla.First();
  const QString primera = Valor(tabla, r.CampoRango);
  tabla.Last();
  const QString ultima = Valor(tabla, r.CampoRango);
  FijaRangoReporte(0, 0, primera, ultima);
  formatos->ShowModal();
  // Tag 1 means accepted; any other value is treated as a cancel, and the tag is reset to 0.
  if (formatos->Tag() != 1) {
    formatos->SetTag(0);
    return;
  }

  const auto codigo = [&](int n) { return CodigoOperador(formatos->Operador[n]->currentText()); };
  FijaCondicionesReporte(formatos->C[0]->text(), codigo(0), formatos->Valor[0]->currentText(), formatos->T[0]->text(),
                         formatos->C[1]->text(), codigo(1), formatos->Valor[1]->currentText(), formatos->T[1]->text(),
                         formatos->C[2]->text(), codigo(2), formatos->Valor[2]->currentText(), formatos->T[2]->text(),
                         formatos->Conector->currentText());
  // The report's seven columns fill slots 0 to 6, and slot 7 stays empty unless Incluir1 is
  // ticked.
  std::array<QString, 8> columnas;
  std::copy(r.Columnas.begin(), r.Columnas.end(), columnas.begin());
  columnas[7] = formatos->Incluir1->isChecked() ? r.ColumnaMoneda.left(10) : QString();
  QString desde = formatos->De->text();
  QString hasta = formatos->Hasta->text();
  // This must run before GeneraReporte, because it may filter tabla and empty desde and hasta.
  RangoEnOrdenActual(tabla, r.CampoRango, primera, ultima, desde, hasta);
  const auto fecha = [&](const QDateEdit* caja, const QString& fija) {
    // Dialog dates are passed as dd/MM/yyyy, e.g. 05/03/2024; otherwise the report's fixed dates,
    // "f" by default, go unchanged.
    return r.FechasDelDialogo ? caja->date().toString(QStringLiteral("dd/MM/yyyy")) : fija;
  };
  GeneraReporte(tabla, desde, hasta, r.CampoFecha, fecha(formatos->Inicial, r.FechaDesde),
                fecha(formatos->Final, r.FechaHasta), r.Llave, r.Texto, columnas, r.CampoCondicion, r.CodigoCondicion,
                r.ValorCondicion, r.Modo);
  // A run the engine rejected shows no viewer.
  if (EstadoGeneradorReporte().Rechazada) {
    formatos->SetTag(0);
    return;
  }
  EscribeTitulosReporte(r.TituloLlave, r.TituloTexto, r.Titulos);
  EscribeAnchosReporte(r.Anchos);
  PreparaGraficaReporte(r.Grafica.isEmpty() ? QStringLiteral("Gráfica ") + r.Nombre : r.Grafica, r.EjeInferior, r.EjeIzquierdo, r.Divisor);

  barras->SetTag(1);
  ui::SetTag(barras->Panel2, 0);
  ui::SetTag(barras->BotonGrafica, kVistaReporte);
  barras->Concentrado->clear();
  barras->setWindowTitle(TituloReporte(ConReporteDe(r.Nombre), formatos->Titulo->text()));
  barras->ShowModal();
  barras->SetTag(0);
  formatos->SetTag(0);
}
