// The product window's "Reportes" menu (listings through the report script
// runner, the expiry analysis of every product, the concentrated stock card
// file), its "Consultas" submenu (quick grids and the query runner with the
// saved views) and the expiry of the product shown ("Caducidad" of
// "Opciones").

#include "inventory/Inven.h"

#include "foundation/HojaCalculo.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_tablas.h"
#include "inventory/Caducidad.h"
#include "inventory/ConsultaRap.h"
#include "inventory/Costeo.h"
#include "inventory/EdicionFila.h"
#include "inventory/GuionesInventario.h"
#include "inventory/RecalculoExistencia.h"
#include "inventory/RecorridoProductos.h"
#include "inventory/RegistroProducto.h"
#include "platform/db/Consulta.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/ControlesDatos.h"
#include "reports/Consulta.h"
#include "reports/Progreso.h"
#include "reports/RepoSQL.h"
#include "reports/Vistas.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

namespace {

// Edit mask for the stock column of the concentrated stock card; FormatoMascara applies it to
// EXIST_I on each product's line.
const QString kMascaraExistenciaReporte = QStringLiteral("###,##0.00");
const QString kMascaraListados = QStringLiteral("NN  ");
const QString kListaVistas = QStringLiteral("inventar.for");
const QString kCopiaListaVistas = QStringLiteral("Cliente2.for");
// The stock card loop repaints the progress window on every 25th row, counting from the first row
// (i = 0).
constexpr int kRepintaCada = 25;

}  // namespace

// --- Listings through the report script runner.

void TFormaInventario::CorreGuion(const QString& titulo, const QString& campoClave, const GuionReporte& guion) {
  // The starting key handed to the runner: the shown product's CLPRO_I, or empty when the table is
  // closed or has no rows.
  const QString clave = TablaInventario->Active() && !TablaInventario->IsEmpty()
                            ? TablaInventario->FieldByName(QStringLiteral("CLPRO_I")).AsString()
                            : QString();
  try {
    ConservaProducto([&] {
      // The runner proposes the first and last keys of the table's order as
      // the range: in key order, so a window ordered by description still
      // lists every product unless the user narrows the range.
      const QString orden = TablaInventario->IndexName();
      // Restituye puts the window's order back when the lambda ends, including when
      // EjecutaReporteSQL throws. Its destructor swallows errors so that unwinding never meets a
      // second exception.
      struct Restituye {
        db::Tabla& t;
        QString orden;
        ~Restituye() {
          try {
            if (t.Active()) t.SetIndexName(orden);
          } catch (const std::exception&) {
          }
        }
      } restituye{*TablaInventario, orden};
      if (TablaInventario->Active()) TablaInventario->SetIndexName(kTagClaveProducto);
      // Runs the script over TablaInventario itself, so the report reads the table the window
      // shows, on the key tag set just above.
      EjecutaReporteSQL(titulo, campoClave, QString(), QString(), clave, *TablaInventario, guion, 0,
                        kMascaraListados, true, u' ');
    });
  } catch (const std::exception& e) {
    // Any failure, including one inside ConservaProducto, ends up here as a message, and nothing
    // is rethrown.
    ui::MuestraExcepcion(e);
  }
}

// Looks up a listing by the object name of its menu action. It does nothing when either the
// listing entry or the QAction is missing. The action's visible text becomes the report's title.
void TFormaInventario::Listado(const QString& item) {
  const ListadoInventario* listado = BuscaListadoInventario(item);
  const auto* accion = findChild<QAction*>(item);
  if (!listado || !accion) return;
  const QString titulo = accion->text();
  CorreGuion(titulo, QStringLiteral("CLPRO_I"),
             GuionListadoInventario(*listado, titulo, FactorStockGuion(LineaDeConfiguracion(ConfFactorStock))));
}

// Each of these handlers passes its own object name, which must match both the QAction's name and
// the listing's entry.
void TFormaInventario::Stocks1Click() { Listado(QStringLiteral("Stocks1")); }
void TFormaInventario::VtasyCprasAnuales1Click() { Listado(QStringLiteral("VtasyCprasAnuales1")); }
void TFormaInventario::Existencias2Click() { Listado(QStringLiteral("Existencias2")); }
void TFormaInventario::CostoyCostoPromedio1Click() { Listado(QStringLiteral("CostoyCostoPromedio1")); }
void TFormaInventario::ListadePrecios1Click() { Listado(QStringLiteral("ListadePrecios1")); }
void TFormaInventario::CostodelInventario1Click() { Listado(QStringLiteral("CostodelInventario1")); }
void TFormaInventario::ValordeInventario1Click() { Listado(QStringLiteral("ValordeInventario1")); }
void TFormaInventario::CatlogodeProductos1Click() { Listado(QStringLiteral("CatlogodeProductos1")); }
void TFormaInventario::CostoyValor1Click() { Listado(QStringLiteral("CostoyValor1")); }
void TFormaInventario::ListadePolticas1Click() { Listado(QStringLiteral("ListadePolticas1")); }
void TFormaInventario::ExistenciasyStockMnimo1Click() { Listado(QStringLiteral("ExistenciasyStockMnimo1")); }
void TFormaInventario::ReportedeFaltantes1Click() { Listado(QStringLiteral("ReportedeFaltantes1")); }
void TFormaInventario::MsVendido1Click() { Listado(QStringLiteral("MsVendido1")); }
void TFormaInventario::ExistenciasporFactor1Click() { Listado(QStringLiteral("ExistenciasporFactor1")); }

// Before the packages listing runs, this stores each product's loose units in EXIFA_I so the
// report can read them from the table.
void TFormaInventario::EmpaquesyCajas1Click() {
  try {
    auto t = ProductosDeVentana(false, false);
    db::Campo& existencia = t->FieldByName(QStringLiteral("EXIST_I"));
    db::Campo& empaque = t->FieldByName(QStringLiteral("UEMPA_I"));
    db::Campo& piezas = t->FieldByName(QStringLiteral("EXIFA_I"));
    for (t->First(); !t->Eof(); t->Next()) {
      const double porEmpaque = empaque.AsFloat();
      // Products whose package size is zero, negative or unset are skipped, so fmod is never
      // called with a zero divisor.
      if (porEmpaque <= 0) continue;
      // The loose units over the whole packages, with the stock's sign.
      const double sueltas = std::fmod(existencia.AsFloat(), porEmpaque);
      // For example, with a stock of 27 and 12 per package, fmod gives 3; with a stock of -27 it
      // gives -3. A row that already holds that value is not written again.
      if (!piezas.IsNull() && piezas.AsFloat() == sueltas) continue;
      // The write goes through CambiaFila with the in-use message, so a row that another station
      // holds surfaces as an error instead of being overwritten.
      CambiaFila(*t, kRegistroEnUso, [&] { piezas.SetAsFloat(sueltas); });
    }
  } catch (const std::exception& e) {
    ui::MuestraExcepcion(e);
    // If any row fails, the listing does not run at all.
    return;
  }
  Listado(QStringLiteral("EmpaquesyCajas1"));
}

void TFormaInventario::Caducidad1Click() {
  const QString titulo = Componente<QAction>(QStringLiteral("Caducidad1"))->text();
  const QString clave = TablaInventario->Active() && !TablaInventario->IsEmpty()
                            ? TablaInventario->FieldByName(QStringLiteral("CLPRO_I")).AsString()
                            : QString();
  CorreGuion(titulo, QStringLiteral("CLPRO_I"),
             GuionCaducidadProducto(titulo, clave));
}

void TFormaInventario::HistoriaComprasyVentas1Click() {
  const QString titulo = Componente<QAction>(QStringLiteral("HistoriaComprasyVentas1"))->text();
  // Uses the key typed in the edit box rather than the table's field, and passes an empty key
  // field to the runner.
  CorreGuion(titulo, QString(), GuionHistoriaProducto(titulo, EditCLPRO_I->text()));
}

// --- The expiry batches of every product.

void TFormaInventario::Caducidad3Click() {
  const QString titulo = Componente<QAction>(QStringLiteral("Caducidad3"))->text();
  // The expiry table in the program folder is created before the loop adds each product's batches
  // to it.
  CreaTablaCaducidad(CarpetaPrograma, true);
  try {
    auto productos = ProductosDeVentana(true, false);
    // n is only divided by inside the loop, and the loop never runs when n is zero.
    const qint64 n = productos->RecordCount();
    const db::Campo& clave = productos->FieldByName(QStringLiteral("CLPRO_I"));
    const db::Campo& existencia = productos->FieldByName(QStringLiteral("EXIST_I"));
    AvanceInventario avance;
    qint64 i = 0;
    for (productos->First(); !productos->Eof(); productos->Next()) {
      const QString k = clave.AsString();
      AgregaCaducidadProducto(CarpetaPrograma, ConsultaLotesProducto(k, true), existencia.AsFloat());
      avance.Ventana().Mensaje2->setText(k);
      ++i;
      // The bar's position is a percentage of rows done; for example, i = 3 of n = 12 gives
      // lround(25.0) = 25.
      avance.Ventana().FijaAvance(static_cast<int>(std::lround(100.0 * double(i) / double(n))));
      avance.Pasa();
    }
  } catch (const std::exception& e) {
    ui::MuestraExcepcion(e);
    // If the analysis fails, no report runs, but the expiry table already holds whatever rows were
    // added before the failure.
    return;
  }

  db::Tabla lotes;
  lotes.SetCarpeta(CarpetaPrograma);
  lotes.SetNombreTabla(QStringLiteral("CADUCIDAD.DBF"));
  try {
    lotes.Open();
    // The runner starts at the first row's product key, or at an empty key when no batches were
    // found.
    const QString primera = lotes.IsEmpty() ? QString() : lotes.FieldByName(QStringLiteral("CLPRO")).AsString();
    const QString fecha = QStringLiteral("CADUCIDAD");
    // The CADUCIDAD field is passed as both date arguments, and the rows are keyed by CLPRO
    // instead of CLPRO_I.
    EjecutaReporteSQL(titulo, QStringLiteral("CLPRO"), fecha, fecha, primera, lotes,
                      GuionCaducidadTodos(titulo, CarpetaPrograma), 0, QString(), true, u' ');
  } catch (const std::exception& e) {
    ui::MuestraExcepcion(e);
  }
  // Close runs whether or not the report ran.
  lotes.Close();
}

// --- The concentrated stock card.

void TFormaInventario::KardexConcentrado1Click() {
  // Only an administrator may build this file.
  if (!Administrador()) {
    MuestraMensaje(kSoloAdministrador);
    return;
  }
  // The name holds today's day number, so every run on the same day writes to the same file. The
  // content is tab-separated text, even though the extension is XLS.
  const QString archivo =
      CarpetaPrograma + QStringLiteral("\\TEMPO\\Kardex") + QString::number(NumeroDeFecha(fs::Hoy())) + ".XLS";
  const db::Carpetas empresa = CarpetasEmpresa();
  QStringList lineas = {QStringLiteral("CLAVE\tENTRADAS\tSALIDAS\tEXISTENCIAS")};
  try {
    auto productos = ProductosDeVentana(true, true);
    const qint64 n = productos->RecordCount();
    // From the product shown to the end of the table, in the window's order.
    if (TablaInventario->Active() && !TablaInventario->IsEmpty()) productos->VeARegistro(TablaInventario->RecNo());
    else productos->First();
    const db::Campo& clave = productos->FieldByName(QStringLiteral("CLPRO_I"));
    const db::Campo& vendido = productos->FieldByName(QStringLiteral("VANCA_I"));
    const db::Campo& existencia = productos->FieldByName(QStringLiteral("EXIST_I"));
    AvanceInventario avance;
    qint64 i = 0;
    for (; !productos->Eof(); productos->Next()) {
      // Only products with VANCA_I above zero are summed into a line. Every other row still moves
      // the progress bar.
      if (vendido.AsFloat() > 0) {
        try {
          const QString k = clave.AsString();
          avance.Ventana().setWindowTitle(k);
          const QString totales = SumaMovimientosKardex(ConsultaExistencia(empresa, k));
          // When SumaMovimientosKardex returns empty totals, the product gets no line.
          if (!totales.isEmpty())
            lineas << k + u'\t' + totales + u'\t' + FormatoMascara(kMascaraExistenciaReporte, existencia.AsFloat());
        } catch (const std::exception&) {
          // A product whose count fails gets no line.
        }
        avance.Pasa();
      }
      // With one product left to count the bar is full at once.
      avance.Ventana().FijaAvance(n > 1 ? static_cast<int>(std::lround(100.0 * double(i) / double(n - 1))) : 100);
      if (i % kRepintaCada == 0) avance.Ventana().repaint();
      ++i;
    }
  } catch (const std::exception& e) {
    ui::MuestraExcepcion(e);
    return;
  }
  try {
    // The TEMPO folder is created first so that writing the lines cannot fail because the folder
    // is missing.
    fs::CreaCarpeta(fs::CarpetaDe(archivo));
    fs::ReescribeLineas(archivo, lineas);
  } catch (const std::exception& e) {
    ui::MuestraExcepcion(e);
    return;
  }
  // The spreadsheet opens only after the file was written without error.
  AbreHojaCalculo(archivo);
}

// --- Quick queries and the query runner.

void TFormaInventario::ConsultaRapida(const QString& consulta) {
  TFormaConsultaRapida forma(this);
  // The grid's heading shows the key and description from the window's edit boxes, not from the
  // table.
  forma.LabelEncabezado->setText(EditCLPRO_I->text() + QStringLiteral("  ") + EditDSCPR_I->text());
  forma.QueryRap->SetSQL(consulta);
  try {
    // If the query fails to open, the error is shown and the form never appears.
    forma.QueryRap->Open();
  } catch (const std::exception& e) {
    ui::MuestraExcepcion(e);
    return;
  }
  forma.ShowModal();
}

void TFormaInventario::Compras1Click() {
  // Each quick query builds its SQL from the key currently shown in the edit box.
  ConsultaRapida(ConsultaComprasProducto(EditCLPRO_I->text()));
}

void TFormaInventario::Ventas1Click() {
  ConsultaRapida(ConsultaVentasProducto(EditCLPRO_I->text()));
}

void TFormaInventario::Movimientos1Click() {
  ConsultaRapida(ConsultaMovimientosProducto(EditCLPRO_I->text()));
}

void TFormaInventario::Personalizar1Click() {
  TFormaConsulta consulta;
  db::Tabla& tabla = *consulta.TablaConsulta;
  // Points the query form's table at the products script file before opening it.
  ApuntaTabla(tabla, kArchivoProductosGuion);
  AbreTabla(tabla);
  if (tabla.Active()) {
    tabla.First();
    tabla.Last();
    // Moves to the first row, then the last, then back, which leaves the table on its first row.
    tabla.First();
  }
  // numcampo starts at "0".
  consulta.numcampo->setText(QStringLiteral("0"));
  CargaVistasInventario();
  PreparaConsulta(QStringLiteral("inventar.dbf"), QString());
  consulta.ShowModal();
}

void TFormaInventario::CargaVistasInventario() {
  TFormaConsulta* consulta = FormaConsulta();
  // Without a query form there is nothing to load the view lists into.
  if (!consulta) return;
  const QString carpeta = CarpetaListasVistas();
  // The list file and its copy are both looked for in the same folder, joined with a backslash.
  consulta->CargaListaVistas(carpeta + u'\\' + kListaVistas, carpeta + u'\\' + kCopiaListaVistas);
}

// --- The expiry batches of the product shown.

void TFormaInventario::Caducidad2Click() {
  // The shown product's stock, or 0 when the table is closed or empty; the batches are analysed
  // against this figure.
  const double existencia = TablaInventario->Active() && !TablaInventario->IsEmpty()
                                ? TablaInventario->FieldByName(QStringLiteral("EXIST_I")).AsFloat()
                                : 0;
  TFormaCaducidad caducidad(this);
  try {
    // Takes the key from the edit box and passes false to ConsultaLotesProducto, whereas the
    // all-products analysis passes true.
    caducidad.AnalizaCaducidad(CarpetaPrograma, ConsultaLotesProducto(EditCLPRO_I->text(), false),
                               existencia);
  } catch (const std::exception& e) {
    ui::MuestraExcepcion(e);
  }
}
