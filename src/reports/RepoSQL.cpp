// The report script window: its parts, its pages and the page commands.

#include "reports/RepoSQL.h"

#include "foundation/HojaCalculo.h"
#include "platform/Error.h"
#include "platform/db/Consulta.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/DialogoArchivo.h"
#include "platform/ui/DialogoFuente.h"
#include "platform/ui/PuertaModal.h"
#include "reports/DialogosImpresora.h"
#include "reports/PartesReporte.h"
#include "reports/PorcionesCorrida.h"

#include <QChart>
#include <QChartView>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kMascaraGrafica = QStringLiteral("#,###,###,##0.###");
constexpr int kAltoTitulo = 20;   // pixels of a title line
constexpr int kAumentoRenglon = 3;  // lines after a title: the font size plus this, in pixels

// Status-bar text: for page 3 of 7 it gives "Página 3 de  7", with the two blanks kept as written.
QString Pagina(int pagina, int total) {
  return QStringLiteral("Página %1 de  %2").arg(pagina).arg(total);
}

}  // namespace

TFormaReporteSQL::TFormaReporteSQL(QWidget* owner)
    : ui::Forma(owner), Query1(std::make_unique<db::Consulta>()), PaginasGuion(CarpetaTrabajo()) {
  // Registers this window as the instance FormaReporteSQL() returns.
  ui::InstanciaDe<TFormaReporteSQL>() = this;
  setObjectName(QStringLiteral("FormaReporteSQL"));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  resize(760, 520);

  auto* disposicion = new QVBoxLayout(this);
  disposicion->setContentsMargins(0, 0, 0, 0);
  disposicion->setSpacing(0);
  ConstruyeBotones();
  disposicion->addWidget(Panel2);

  Hoja = new QTextEdit(this);
  Hoja->setObjectName(QStringLiteral("Hoja"));
  QFont fuente(QStringLiteral("Courier New"));
  fuente.setBold(true);
  fuente.setPixelSize(12);
  Hoja->setFont(fuente);
  Hoja->setLineWrapMode(QTextEdit::NoWrap);
  Hoja->setAcceptRichText(false);
  QPalette blanca = Hoja->palette();
  blanca.setColor(QPalette::Base, Qt::white);
  blanca.setColor(QPalette::Text, Qt::black);
  Hoja->setPalette(blanca);
  // The filter sees key presses before QTextEdit handles them, which lets eventFilter take Ctrl+P
  // for printing.
  Hoja->installEventFilter(this);
  disposicion->addWidget(Hoja, 1);

  // The chart view and the text area both get stretch 1 in the same column; BotonReporteClick
  // hides the chart and shows the text.
  ModuloGrafica = CreaVistaGrafica(this);
  disposicion->addWidget(ModuloGrafica, 1);
  ConstruyeGrafica();

  BarradeEstado = CreaBarraDeEstado(this, PanelPaginas, QStringLiteral("Ctl+P para imprimir página actual..."));
  AvanceGuion = new QProgressBar(BarradeEstado);
  AvanceGuion->setObjectName(QStringLiteral("AvanceGuion"));
  AvanceGuion->setRange(0, 100);
  AvanceGuion->hide();
  // Stays hidden until MuestraAvance shows it for a run still going on.
  BarradeEstado->addPermanentWidget(AvanceGuion);
  disposicion->addWidget(BarradeEstado);

  Guardar = new ui::DialogoArchivo(this, ui::DialogoArchivo::Tipo::Guardar, QStringLiteral("Guardar"));
  Guardar->Filter = kFiltroHojaCalculo;
  Impresora = new DialogoImpresion(this, QStringLiteral("Impresora"));

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(100);
  ui::Conecta(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  // The runner's slice is SiguePorcionGuion and its progress step is MuestraAvance. Its parent is
  // this window, so a failed slice closes this form, and the runner lives only as long as the
  // form.
  porciones_ = new PorcionesCorrida(
      *this, [this](int milisegundos) { return SiguePorcionGuion(milisegundos); }, [this] { MuestraAvance(); });

  // Set last because FormatoTexto reads Hoja's font, which must exist and be set by now.
  atributos_ = FormatoTexto();
}

TFormaReporteSQL::~TFormaReporteSQL() = default;

void TFormaReporteSQL::ConstruyeBotones() {
  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* fila = new QHBoxLayout(Panel2);
  fila->setContentsMargins(4, 2, 4, 2);
  // Makes an auto-raise tool button whose tooltip repeats its text, adds it to the row, and calls
  // the given member function on each click.
  const auto boton = [&](const char* nombre, const QString& texto, void (TFormaReporteSQL::*accion)()) {
    auto* b = new QToolButton(Panel2);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setText(texto);
    b->setToolTip(texto);
    b->setAutoRaise(true);
    fila->addWidget(b);
    ui::Conecta(b, &QToolButton::clicked, this, [this, accion] { (this->*accion)(); });
    return b;
  };
  const auto numero = [&](const char* nombre, int minimo, int maximo, int valor) {
    auto* n = new QSpinBox(Panel2);
    n->setObjectName(QString::fromLatin1(nombre));
    n->setRange(minimo, maximo);
    n->setValue(valor);
    fila->addWidget(n);
    return n;
  };
  BotonGrafica = boton("BotonGrafica", QStringLiteral("Barras"), &TFormaReporteSQL::BotonGraficaClick);
  BotonPie = boton("BotonPie", QStringLiteral("Pie"), &TFormaReporteSQL::BotonPieClick);
  BotonLineas = boton("BotonLineas", QStringLiteral("Lineas"), &TFormaReporteSQL::BotonLineasClick);
  BotonReporte = boton("BotonReporte", QStringLiteral("Ver Reporte"), &TFormaReporteSQL::BotonReporteClick);
  BotonExporta = boton("BotonExporta", QStringLiteral("Exportar"), &TFormaReporteSQL::BotonExportaClick);
  BotonAnterior = boton("BotonAnterior", QStringLiteral("Pagina Anterior"), &TFormaReporteSQL::BotonAnteriorClick);
  BotonSiguiente =
      boton("BotonSiguiente", QStringLiteral("Pagina Siguiente"), &TFormaReporteSQL::BotonSiguienteClick);
  PaginaActual = numero("PaginaActual", 1, 100000, 1);
  BotonColor = boton("BotonColor", QStringLiteral("Color"), &TFormaReporteSQL::BotonColorClick);
  // Replaces the tooltip that boton set from the text.
  BotonColor->setToolTip(QStringLiteral("Sonido"));
  BotonAutomatico =
      boton("BotonAutomatico", QStringLiteral("Avance Automático"), &TFormaReporteSQL::BotonAutomaticoClick);
  SpeedButton1 = boton("SpeedButton1", QStringLiteral("Ajuste de Columnas"), &TFormaReporteSQL::SpeedButton1Click);
  auto* tamano = new QLabel(QStringLiteral("Tamaño"), Panel2);
  fila->addWidget(tamano);
  TamanoFuente = numero("TamanoFuente", 1, 100, 10);
  BotonImprime = boton("BotonImprime", QStringLiteral("Imprimir"), &TFormaReporteSQL::BotonImprimeClick);
  fila->addStretch();
  // The bar chart is the kind the tag starts with.
  ui::SetTag(BotonGrafica, kGraficaBarrasGuion);

  // Every change, whether typed, from the arrows or from setValue, goes through FijaPagina, which
  // blocks this signal when it writes the page back.
  ui::Conecta(PaginaActual, &QSpinBox::valueChanged, this, [this] { PaginaActualChange(); });
  ui::Conecta(TamanoFuente, &QSpinBox::valueChanged, this, [this] { TamanoFuenteChange(); });
}

void TFormaReporteSQL::ConstruyeGrafica() {
  Grafica.titulo = QStringLiteral("Gráficas");
  Grafica.ejeIzquierdo.titulo = QStringLiteral("Valor");
  Grafica.ejeIzquierdo.mascara = kMascaraGrafica;
  Grafica.ejeIzquierdo.automatico = false;
  Grafica.ejesVisibles = false;
  // Three default series in a fixed order (0 bars, 1 pie, 2 line), then adjusted by index below.
  Grafica.series.assign(3, SerieGrafica());
  SerieGrafica& barras = Grafica.series[0];
  barras.color = Qt::red;
  barras.colorPorPunto = true;
  barras.marcas = MarcaGrafica::Valor;
  barras.mascaraMarcas = kMascaraGrafica;
  SerieGrafica& pie = Grafica.series[1];
  pie.tipo = TipoSerieGrafica::Pie;
  pie.colorPorPunto = true;
  pie.marcas = MarcaGrafica::Etiqueta;
  SerieGrafica& linea = Grafica.series[2];
  linea.tipo = TipoSerieGrafica::Lineas;
  linea.color = Qt::yellow;
  RedibujaGrafica();
}

void TFormaReporteSQL::RedibujaGrafica() { DibujaGrafica(Grafica, *ModuloGrafica->chart()); }

// Block and column count from 1; anything outside the stored totals gives a default Dinero.
// Example: with totals for 5 blocks, TotalGuion(7, 3) returns {} and does not index out of range.
Dinero TFormaReporteSQL::TotalGuion(int bloque, int columna) const {
  if (bloque < 1 || bloque > static_cast<int>(TotalesGuion.size())) return {};
  const std::vector<Dinero>& totales = TotalesGuion[static_cast<size_t>(bloque - 1)];
  if (columna < 1 || columna > static_cast<int>(totales.size())) return {};
  return totales[static_cast<size_t>(columna - 1)];
}

QTextCharFormat TFormaReporteSQL::FormatoTexto() const {
  QTextCharFormat formato;
  formato.setFont(Hoja->font());
  formato.setForeground(colorFuente_);
  return formato;
}

void TFormaReporteSQL::AgregaLineaHoja(const QString& texto, const QTextCharFormat& formato) {
  QTextCursor cursor(Hoja->document());
  cursor.movePosition(QTextCursor::End);
  // The empty document has one empty line to write into.
  if (lineasHoja_ > 0) cursor.insertBlock(QTextBlockFormat(), formato);
  else cursor.setBlockCharFormat(formato);
  cursor.insertText(texto, formato);
  ++lineasHoja_;
}

void TFormaReporteSQL::LimpiaHoja() {
  Hoja->clear();
  lineasHoja_ = 0;
  // Also drops any format that SpeedButton1Click merged into atributos_, so that format lasts only
  // until the next page is drawn.
  atributos_ = FormatoTexto();
}

void TFormaReporteSQL::MuestraPaginaGuion() {
  // Kinds 1, 3 and 4 add their summary once and then become 0, so turning pages does not add it
  // again. Kind 2 stays 2 and rebuilds the summary on every call.
  switch (TipoReporteGuion) {
    case 2:
      // The summary in place of every page.
      ResumenCorteGlobal();
      PaginaGuion = TotalPaginasGuion = 1;
      Timer1->stop();
      return;
    case 1:
      ResumenCorteCaja();
      TipoReporteGuion = 0;
      break;
    case 3:
      ResumenCorteCobranza();
      TipoReporteGuion = 0;
      break;
    case 4: {
      // Only the titles, headings, subtotals and totals, and empty lines.
      QStringList resumen;
      // Keeps empty lines and lines that start with "/", stripping every "/". For example, "/Total
      // 10" becomes "Total 10" and a row "ABC 5" is dropped. The page list is then replaced with
      // these lines.
      for (qsizetype i = 0; i < PaginasGuion.Escritas(); ++i) {
        const QString linea = PaginasGuion.Linea(i);
        if (linea.isEmpty() || linea.startsWith(u'/')) resumen << QString(linea).remove(u'/');
      }
      PaginasGuion.clear();
      PaginasGuion << resumen;
      ResumenCorteCaja();
      TipoReporteGuion = 0;
      break;
    }
    default:
      break;
  }
  // What the run has written so far: a run going on shows its pages as they
  // come.
  const qsizetype lineas = PaginasGuion.Escritas();
  if (lineas == 0) throw plat::Error(plat::Clase::Estado, QStringLiteral("El reporte no tiene renglones"));

  LimpiaHoja();
  // Ceiling division: 120 lines at 50 per page gives 3 pages. The clamp turns page 0 (set by
  // BotonReporteClick) into 1, and a page past the end, as the timer or the spin box can ask for,
  // into 3.
  TotalPaginasGuion = static_cast<int>((lineas + RenglonesPorPaginaGuion - 1) / RenglonesPorPaginaGuion);
  PaginaGuion = std::clamp(PaginaGuion, 1, TotalPaginasGuion);
  const qsizetype desde = qsizetype(PaginaGuion - 1) * RenglonesPorPaginaGuion;
  const qsizetype hasta = std::min(desde + RenglonesPorPaginaGuion, lineas);
  for (qsizetype i = desde; i < hasta; ++i) {
    const QString linea = PaginasGuion.Linea(i);
    // A "*" line becomes a red title, and TituloPaginaGuion also resets atributos_ for the lines
    // after it.
    if (linea.startsWith(u'*')) TituloPaginaGuion(linea);
    else AgregaLineaHoja(linea, atributos_);
  }
  Hoja->moveCursor(QTextCursor::Start);
  PanelPaginas->setText(Pagina(PaginaGuion, TotalPaginasGuion));
  // The last page ends the automatic advance (that of a finished run).
  if (PaginaGuion == TotalPaginasGuion && CorridaTerminada()) Timer1->stop();
}

void TFormaReporteSQL::MuestraAvance() {
  // The pages written so far.
  const qsizetype lineas = PaginasGuion.Escritas();
  // The same ceiling division over the lines written so far, so the total grows while the run goes
  // on.
  TotalPaginasGuion = static_cast<int>((lineas + RenglonesPorPaginaGuion - 1) / RenglonesPorPaginaGuion);
  PanelPaginas->setText(Pagina(PaginaGuion, TotalPaginasGuion));
  if (CorridaTerminada()) return;
  // QProgressBar replaces %p with the percentage; for block 2 at 45 the bar reads "Bloque 2: 45%".
  AvanceGuion->setFormat(QStringLiteral("Bloque %1: %p%").arg(BloqueGuion));
  AvanceGuion->setValue(PorcientoBloque());
  AvanceGuion->show();
}

void TFormaReporteSQL::TituloPaginaGuion(const QString& linea) {
  // Removes every "*", not only the leading one; a line made only of "*" writes nothing.
  const QString texto = QString(linea).remove(u'*');
  if (texto.isEmpty()) return;
  QTextCharFormat rojo = FormatoTexto();
  rojo.setForeground(QColor(Qt::red));
  QFont fuente = rojo.font();
  fuente.setPixelSize(kAltoTitulo);
  rojo.setFont(fuente);
  AgregaLineaHoja(texto, rojo);
  atributos_ = FormatoTexto();
  fuente = atributos_.font();
  // The pixel size for the following lines is the font's point size plus kAumentoRenglon: 10 pt
  // gives 13 px. Because it is stored in atributos_, every later line of the page keeps it until
  // the next title or LimpiaHoja.
  fuente.setPixelSize(QFontInfo(Hoja->font()).pointSize() + kAumentoRenglon);
  atributos_.setFont(fuente);
  AgregaLineaHoja(QString(), atributos_);
}

void TFormaReporteSQL::FijaPagina(int pagina) {
  PaginaGuion = pagina;
  MuestraPaginaGuion();
  // Without the blocker, setValue would re-enter PaginaActualChange. The spin box then shows the
  // clamped page: asking for 9 of 3 shows 3.
  const QSignalBlocker quieto(PaginaActual);
  PaginaActual->setValue(std::max(PaginaGuion, 1));
}

void TFormaReporteSQL::PaginaActualChange() { FijaPagina(PaginaActual->value()); }

// Goes through the spin box so its range (up to 100000) and its signal apply; MuestraPaginaGuion
// clamps past the last page.
void TFormaReporteSQL::BotonSiguienteClick() { PaginaActual->setValue(PaginaGuion + 1); }

void TFormaReporteSQL::BotonAnteriorClick() { PaginaActual->setValue(std::max(PaginaGuion - 1, 1)); }

// Every 100 ms while started; past the last page the clamp keeps the last page, and
// MuestraPaginaGuion stops the timer there once the run has ended.
void TFormaReporteSQL::Timer1Timer() { FijaPagina(PaginaGuion + 1); }

void TFormaReporteSQL::BotonAutomaticoClick() {
  if (Timer1->isActive()) Timer1->stop();
  else Timer1->start();
}

void TFormaReporteSQL::TamanoFuenteChange() {
  QFont fuente = Hoja->font();
  fuente.setPointSize(TamanoFuente->value());
  Hoja->setFont(fuente);
  MuestraPaginaGuion();
}

void TFormaReporteSQL::BotonColorClick() {
  PaginaGuion = std::max(PaginaGuion, 1);
  // Toggles on the current background: white gives a black background with white text, and
  // anything else gives white with black. colorFuente_ follows, so later FormatoTexto lines match.
  const bool blanca = Hoja->palette().color(QPalette::Base) == QColor(Qt::white);
  QPalette paleta = Hoja->palette();
  paleta.setColor(QPalette::Base, blanca ? Qt::black : Qt::white);
  paleta.setColor(QPalette::Text, blanca ? Qt::white : Qt::black);
  Hoja->setPalette(paleta);
  colorFuente_ = blanca ? Qt::white : Qt::black;
  MuestraPaginaGuion();
}

void TFormaReporteSQL::SpeedButton1Click() {
  ui::DialogoFuente fuentes(Hoja->font(), atributos_.foreground().color(), this, QStringLiteral("Fuente"));
  // A cancelled dialog changes nothing.
  if (!fuentes.Execute()) return;
  // As a rich edit's selection attributes: the text chosen, and what is
  // typed or added next, take the font and its colour.
  const QFont elegida = fuentes.Fuente();
  QTextCharFormat formato;
  formato.setFontFamilies({elegida.family()});
  formato.setFontPointSize(elegida.pointSizeF());
  formato.setForeground(fuentes.Color());
  // Merged both into the widget's current format and into atributos_, so the selection and the
  // lines appended afterwards take the chosen font and colour.
  Hoja->mergeCurrentCharFormat(formato);
  atributos_.merge(formato);
}

void TFormaReporteSQL::BotonReporteClick() {
  // Page 0 becomes page 1 the next time pages are shown, through the clamp.
  PaginaGuion = 0;
  SetTag(0);
  Hoja->show();
  ModuloGrafica->hide();
}

void TFormaReporteSQL::FormShow() { setWindowState(windowState() | Qt::WindowMaximized); }

void TFormaReporteSQL::FormClose() {
  // Stops the automatic advance and the slices before the page list is cleared, so no timer
  // callback reads lines that are gone.
  Timer1->stop();
  porciones_->Detiene();
  PaginasGuion.clear();
  Query1->Close();
}

bool TFormaReporteSQL::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == Hoja && evento->type() == QEvent::KeyPress) {
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    // Only Ctrl alone with P; Ctrl+Shift+P fails the equality test and reaches the text area as
    // usual.
    if (tecla->key() == Qt::Key_P && tecla->modifiers() == Qt::ControlModifier) {
      ui::Protege([this] { ImprimeHoja(); });
      // Returning true keeps the key from QTextEdit; ui::Protege wraps the print call.
      return true;
    }
  }
  return ui::Forma::eventFilter(objeto, evento);
}
