// The viewer's printing: text pages under a framed heading, or the chart on
// a landscape sheet.

#include "reports/Barras.h"
#include "reports/DialogosImpresora.h"
#include "reports/TrabajoImpresion.h"

#include "foundation/dialogos.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_texto.h"
#include "platform/fs/Reloj.h"
#include "platform/print/Impresora.h"

#include <QSpinBox>
#include <QTextEdit>

namespace {

// With a page 5700 units high, a row is 100 units.
constexpr double kRenglonesHoja = 57;  // the row height is the page height over this
// After this many printed lines a new sheet is started.
constexpr int kLineasHoja = 53;
const QColor kColorEncabezado(235, 239, 192);
const QString kFuenteEncabezado = QStringLiteral("Arial");
constexpr int kTamanoEncabezado = 14;

}  // namespace

// The printer has to be ready and the report complete. The dialog offers pages 1 to the report's
// page count. The spin box's font size is set on the global canvas before anything prints.
void TFormaBarras::BotonImprimeClick() {
  if (!ImpresoraLista()) {
    MuestraMensaje(QStringLiteral("La Impresora No Se Encuentra Lista..."));
    return;
  }
  if (!ReporteCompleto()) return;
  TEstadoVisorReporte& e = EstadoVisorReporte();
  ReiniciaTotalesReporte();
  Impresora->MinPage = 1;
  Impresora->MaxPage = e.TotalPaginasReporte;
  Impresora->FromPage = 1;
  Impresora->ToPage = e.TotalPaginasReporte;
  if (!Impresora->Execute()) return;
  print::Impresora::Global().lienzo().fuente().tamano = TamanoFuente->value();
  // The text view prints the chosen page range; any other view prints the chart once.
  if (VistaGrafica() == kVistaReporte) {
    ReiniciaTotalesGenerales();
    ImprimePaginasReporte(Impresora->FromPage, Impresora->ToPage);
  } else {
    ImprimeGraficaReporte();
  }
}

// Draws a frame three rows high with the title centred at y = 30. The date and page number are
// right-aligned near the frame's bottom, and the conditions sit at the left on the same line. At
// the end the font family and a white brush are restored for the body lines.
void TFormaBarras::ImprimeEncabezado(print::Lienzo& lienzo, const QString& titulo, int pagina, int renglon) const {
  const print::Impresora& impresora = print::Impresora::Global();
  const int ancho = impresora.AnchoPagina();
  lienzo.fuente().nombre = kFuenteEncabezado;
  lienzo.fuente().tamano = kTamanoEncabezado;
  lienzo.brocha().color = kColorEncabezado;
  lienzo.Rectangulo(8, 10, ancho - 10, 3 * renglon + 10);
  lienzo.Texto(static_cast<int>((ancho - lienzo.AnchoTexto(titulo)) * 0.5), 30, titulo);
  lienzo.fuente().tamano = TamanoFuente->value();
  // pagina counts from 0, so the sheet shows it plus one.
  const QString fecha = TextoFecha(fs::Hoy()) + QStringLiteral("     Pag ") + QString::number(pagina + 1);
  const int y = 3 * renglon + 10 - lienzo.AltoTexto(QStringLiteral("Pag")) - 5;
  lienzo.Texto(ancho - lienzo.AnchoTexto(fecha) - 15, y, fecha);
  // The three conditions: field, operator and value of each.
  const auto& c = EstadoVisorReporte().CondicionesReporte;
  const QString condiciones = QStringList{c[0], c[4], c[7], c[2], c[5], c[8]}.join(u' ') + QStringLiteral("  ") +
                              QStringList{c[3], c[6], c[9]}.join(u' ');
  lienzo.Texto(20, y, condiciones);
  lienzo.fuente().nombre = Concentrado->font().family();
  lienzo.brocha().color = Qt::white;
}

// Each page is first rendered into Concentrado by MuestraPaginaReporte, and its text is then
// printed line by line. The first line, the window title, becomes the heading.
void TFormaBarras::ImprimePaginasReporte(int desde, int hasta) {
  TrabajoImpresion trabajo(windowTitle());
  print::Impresora& impresora = trabajo.Impresora();
  print::Lienzo& lienzo = impresora.lienzo();
  // Set before any page is rendered, so the page split here is 50 rows.
  EstadoVisorReporte().LineasPorPaginaReporte = 50;
  const int renglon = static_cast<int>(impresora.AltoPagina() * (1 / kRenglonesHoja));
  lienzo.fuente().nombre = Concentrado->font().family();
  lienzo.fuente().tamano = TamanoFuente->value();
  // A sheet is started only for a line to print, so no sheet stays blank.
  bool hojaNueva = false;
  const auto linea = [&] {
    trabajo.Comienza();
    if (hojaNueva) impresora.NuevaPagina();
    hojaNueva = false;
  };
  // desde and hasta count from 1, and p counts from 0. Pages MuestraPaginaReporte refuses are
  // skipped.
  for (int p = std::max(desde, 1) - 1; p <= hasta - 1; ++p) {
    if (!MuestraPaginaReporte(p)) continue;
    // Every page on a sheet of its own.
    hojaNueva = impresora.Imprimiendo();
    int r = 0;
    const QStringList lineas = Concentrado->toPlainText().split(u'\n');
    for (qsizetype i = 0; i < lineas.size(); ++i) {
      linea();
      if (i == 0) ImprimeEncabezado(lienzo, lineas[i], p, renglon);
      else lienzo.Texto(10, (r + 3) * renglon, lineas[i]);
      if (++r == kLineasHoja) {
        hojaNueva = true;
        r = 0;
      }
    }
  }
  trabajo.Termina();
}

void TFormaBarras::ImprimeGraficaReporte() {
  TrabajoImpresion trabajo(windowTitle());
  print::Impresora& impresora = trabajo.Impresora();
  // Landscape is set before the job begins, with a 50-unit margin on each side.
  impresora.FijaOrientacion(print::Orientacion::Horizontal);
  trabajo.Comienza();
  const QRect rectangulo(50, 50, impresora.AnchoPagina() - 100, impresora.AltoPagina() - 100);
  // Laid out as on a screen, at the printer's resolution.
  constexpr double kPuntosPantalla = 96;
  // The scale is the printer's dots per inch over 96, so a 600 dpi printer gives 6.25.
  impresora.lienzo().DibujaImagen(
      rectangulo, ImagenGrafica(Grafica, rectangulo.size(), impresora.Resolucion() / kPuntosPantalla));
  trabajo.Termina();
}
