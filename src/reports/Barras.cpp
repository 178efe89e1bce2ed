/*
 * Builds the report viewer window and drives its life and its page turning over the state it
 * shares with the rest of the program through EstadoVisorReporte. The constructor makes the menu,
 * tool buttons, text page, chart view, status bar, dialogs and timer, then resets that state and
 * loads the currency names. FormShow takes the work files without waiting and lets a run still
 * writing final.tmp go on; FormActivate renders page 0 once, guarded by Panel2's Tag; FormClose
 * stops everything, deletes the viewer's work files and releases them. Buttons, menu items and the
 * timer change PaginaReporte or the view code in BotonGrafica's Tag, then render through the chart
 * or text path.
 */
#include "reports/Barras.h"

#include "foundation/HojaCalculo.h"
#include "foundation/describe.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_texto.h"
#include "platform/Error.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/DialogoArchivo.h"
#include "platform/ui/Eventos.h"
#include "platform/ui/PuertaModal.h"
#include "reports/ArchivosReporte.h"
#include "reports/DialogosImpresora.h"
#include "reports/GeneradorReporte.h"
#include "reports/PartesReporte.h"
#include "reports/PorcionesCorrida.h"
#include "reports/TamoColu.h"

#include <QChart>
#include <QChartView>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Help texts of the tool buttons (records of ayuda\describe.des).
constexpr int kAyudaGrafica = 59;
constexpr int kAyudaPie = 60;
constexpr int kAyudaLineas = 61;
constexpr int kAyudaReporte = 62;
constexpr int kAyudaExporta = 63;
constexpr int kAyudaAnterior = 64;
constexpr int kAyudaSiguiente = 65;
constexpr int kAyudaColor = 66;
constexpr int kAyudaSonido = 67;
constexpr int kAyudaAutomatico = 68;
constexpr int kAyudaImprime = 69;

// The files the viewer deletes from the work folder when it closes, in this
// order (comentar.tmp and format.tmp are the format language's).
const QString kArchivosVisor[] = {kArchivoAnchos,       QStringLiteral("comentar.tmp"), kArchivoEtiquetas,
                                  kArchivoExportacion, kArchivoFinal,      QStringLiteral("format.tmp"),
                                  kArchivoOrden};

}  // namespace

// A function-local static: one state for the whole program, built on the first call and shared by
// every viewer and by PreparaGraficaReporte.
TEstadoVisorReporte& EstadoVisorReporte() {
  static TEstadoVisorReporte estado;
  return estado;
}

TFormaBarras::TFormaBarras(QWidget* owner) : ui::Forma(owner) {
  // Registers this window as the instance FormaBarras() returns, so PreparaGraficaReporte can
  // reach it.
  ui::InstanciaDe<TFormaBarras>() = this;
  setObjectName(QStringLiteral("FormaBarras"));
  setWindowTitle(QStringLiteral("Reportes y Graficas"));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  resize(632, 402);

  auto* disposicion = new QVBoxLayout(this);
  disposicion->setContentsMargins(0, 0, 0, 0);
  disposicion->setSpacing(0);
  // ConstruyeMenu and ConstruyeBotones create MainMenu2 and Panel2, so each must run before the
  // layout takes them.
  ConstruyeMenu();
  disposicion->setMenuBar(MainMenu2);
  ConstruyeBotones();
  disposicion->addWidget(Panel2);

  Concentrado = new QTextEdit(this);
  Concentrado->setObjectName(QStringLiteral("Concentrado"));
  Concentrado->setFont(QFont(QStringLiteral("Courier New"), 8));
  Concentrado->setLineWrapMode(QTextEdit::NoWrap);
  Concentrado->setAcceptRichText(false);
  Concentrado->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Concentrado->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The filter lets eventFilter swallow Enter keys typed into the text page.
  Concentrado->installEventFilter(this);
  disposicion->addWidget(Concentrado, 1);

  // The text page and the chart share the stretch; the view buttons hide one and show the other.
  ModuloGrafica = CreaVistaGrafica(this);
  disposicion->addWidget(ModuloGrafica, 1);
  ConstruyeGrafica();

  BarradeEstado = CreaBarraDeEstado(this, PanelPaginas, QString());
  AvanceReporte = new QProgressBar(BarradeEstado);
  AvanceReporte->setObjectName(QStringLiteral("AvanceReporte"));
  AvanceReporte->setRange(0, 100);
  // The gauge stays hidden until MuestraAvanceReporte finds a run still in progress.
  AvanceReporte->setFormat(QStringLiteral("Ordenando Datos: %p%"));
  AvanceReporte->hide();
  BarradeEstado->addPermanentWidget(AvanceReporte);
  disposicion->addWidget(BarradeEstado);

  Guardar = new ui::DialogoArchivo(this, ui::DialogoArchivo::Tipo::Guardar, QStringLiteral("Guardar"));
  Guardar->Filter = kFiltroHojaCalculo;
  Impresora = new DialogoImpresion(this, QStringLiteral("Impresora"));
  // The print dialog offers pages 1 to 1000, with 1 to 100 chosen.
  Impresora->MinPage = 1;
  Impresora->MaxPage = 1000;
  Impresora->FromPage = 1;
  Impresora->ToPage = 100;

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // Each timeout of the automatic advance shows one page, so a page lasts a tenth of a second.
  Timer1->setInterval(100);
  ui::Conecta(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  // The run is given AvanzaReporteEnCurso and a callback to MuestraAvanceReporte, which refreshes
  // the page count and the gauge.
  corrida_ = new PorcionesCorrida(*this, AvanzaReporteEnCurso, [this] { MuestraAvanceReporte(); });

  // The canvas font starts as the window's; TipodeLetra1Click later changes its family and size
  // with the text page's.
  fuenteLienzo_ = font();

  // The state the window starts from.
  TEstadoVisorReporte& e = EstadoVisorReporte();
  e.SubtotalesGuardados = {};
  e.FinReporteAlcanzado = false;
  FijaFormatosRegionales();
  e.PaginaReporte = 0;
  e.LineasPorPaginaReporte = 50;
  // Cleared first, so names left from an earlier viewer don't survive beyond the currencies found
  // now.
  e.NombresMoneda = {};
  const QVector<TRegistroMoneda> monedas = MonedasReporte();
  // Entries 1 to 9 take the first nine records; with three currencies, entries 1 to 3 get names
  // and 0 and 4 to 9 stay empty.
  for (qsizetype k = 1; k <= std::min<qsizetype>(9, monedas.size()); ++k) e.NombresMoneda[k] = monedas[k - 1].Campos[MonedaDivisa];
  ReiniciaTotalesReporte();

  ui::CentraEnPantalla(*this);
}

// A viewer freed without closing still lets the work files go.
TFormaBarras::~TFormaBarras() {
  // The run is discarded only when this copy holds the files; releasing is called either way.
  if (TieneArchivosReporte()) DescartaReporteEnCurso();
  SueltaArchivosReporte();
}

void TFormaBarras::ConstruyeMenu() {
  MainMenu2 = new QMenuBar(this);
  MainMenu2->setObjectName(QStringLiteral("MainMenu2"));
  const auto menu = [this](const char* nombre, const QString& texto) {
    QMenu* m = MainMenu2->addMenu(texto);
    m->setObjectName(QString::fromLatin1(nombre));
    return m;
  };
  Archivo1 = menu("Archivo1", QStringLiteral("&Archivo"));
  Imprimir1 = ui::AccionNombrada(Archivo1, "Imprimir1", QStringLiteral("Imprimir"));
  Salir1 = ui::AccionNombrada(Archivo1, "Salir1", QStringLiteral("Salir"));
  Graficas1 = menu("Graficas1", QStringLiteral("&Gráficas"));
  Barras1 = ui::AccionNombrada(Graficas1, "Barras1", QStringLiteral("Barras"), QKeySequence(Qt::CTRL | Qt::Key_R));
  Pie1 = ui::AccionNombrada(Graficas1, "Pie1", QStringLiteral("Pie"), QKeySequence(Qt::CTRL | Qt::Key_P));
  Lineas1 = ui::AccionNombrada(Graficas1, "Lineas1", QStringLiteral("Lineas"), QKeySequence(Qt::CTRL | Qt::Key_L));
  Primeracolumna1 = ui::AccionNombrada(Graficas1, "Primeracolumna1", QStringLiteral("Primera Columna"));
  SegundaColumna1 = ui::AccionNombrada(Graficas1, "SegundaColumna1", QStringLiteral("Segunda Columna"));
  TerceraColumna1 = ui::AccionNombrada(Graficas1, "TerceraColumna1", QStringLiteral("Tercera Columna"));
  // The three column items only toggle their marks; the first starts checked.
  for (QAction* columna : {Primeracolumna1, SegundaColumna1, TerceraColumna1}) columna->setCheckable(true);
  Primeracolumna1->setChecked(true);
  Reporte1 = menu("Reporte1", QStringLiteral("&Reporte"));
  Exportar1 = ui::AccionNombrada(Reporte1, "Exportar1", QStringLiteral("Exportar"));
  Fuente1 = menu("Fuente1", QStringLiteral("&Fuente"));
  TipodeLetra1 = ui::AccionNombrada(Fuente1, "TipodeLetra1", QStringLiteral("Tipo de Fuente"));
  Ver1 = menu("Ver1", QStringLiteral("&Ver"));
  // "Anterior" has no handler of its own: opening the menu turns back a page.
  Anterior1 = ui::AccionNombrada(Ver1, "Anterior1", QStringLiteral("Anterior"), QKeySequence(Qt::CTRL | Qt::Key_A));
  Siguiente1 = ui::AccionNombrada(Ver1, "Siguiente1", QStringLiteral("Siguiente"), QKeySequence(Qt::CTRL | Qt::Key_S));
  CambiaColor1 = ui::AccionNombrada(Ver1, "CambiaColor1", QStringLiteral("Cambia Color"));
  Sonido1 = ui::AccionNombrada(Ver1, "Sonido1", QStringLiteral("Sonido"));
  AvanceAutomatico1 = ui::AccionNombrada(Ver1, "AvanceAutomatico1", QStringLiteral("Avance Automático"));
  TamaodeColumnas1 = ui::AccionNombrada(Ver1, "TamaodeColumnas1", QStringLiteral("Tamaño de Columnas"));

  ui::Conecta(Imprimir1, &QAction::triggered, this, [this] { BotonImprimeClick(); });
  ui::Conecta(Salir1, &QAction::triggered, this, [this] { Close(); });
  ui::Conecta(Barras1, &QAction::triggered, this, [this] { BotonGraficaClick(); });
  ui::Conecta(Pie1, &QAction::triggered, this, [this] { BotonPieClick(); });
  ui::Conecta(Lineas1, &QAction::triggered, this, [this] { BotonLineasClick(); });
  // The column items toggle their own marks; the charts do not read them.
  ui::Conecta(Exportar1, &QAction::triggered, this, [this] { BotonExportaClick(); });
  ui::Conecta(TipodeLetra1, &QAction::triggered, this, [this] { TipodeLetra1Click(); });
  ui::Conecta(Ver1, &QMenu::aboutToShow, this, [this] { BotonAnteriorClick(); });
  ui::Conecta(Siguiente1, &QAction::triggered, this, [this] { BotonSiguienteClick(); });
  ui::Conecta(CambiaColor1, &QAction::triggered, this, [this] { BotonColorClick(); });
  ui::Conecta(Sonido1, &QAction::triggered, this, [this] { BotonSonidoClick(); });
  ui::Conecta(AvanceAutomatico1, &QAction::triggered, this, [this] { BotonAutomaticoClick(); });
  ui::Conecta(TamaodeColumnas1, &QAction::triggered, this, [this] { TamaodeColumnas1Click(); });
}

void TFormaBarras::ConstruyeBotones() {
  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* fila = new QHBoxLayout(Panel2);
  fila->setContentsMargins(4, 2, 4, 2);
  // Each button shows its text as its tooltip, is tied to its help record and is placed in the row
  // in call order.
  const auto boton = [&](const char* nombre, const QString& texto, int ayuda) {
    auto* b = new QToolButton(Panel2);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setText(texto);
    b->setToolTip(texto);
    b->setAutoRaise(true);
    fila->addWidget(b);
    ConectaDescripcion(b, ayuda);
    return b;
  };
  BotonGrafica = boton("BotonGrafica", QStringLiteral("Barras"), kAyudaGrafica);
  BotonPie = boton("BotonPie", QStringLiteral("Pie"), kAyudaPie);
  BotonLineas = boton("BotonLineas", QStringLiteral("Lineas"), kAyudaLineas);
  BotonReporte = boton("BotonReporte", QStringLiteral("Ver Reporte"), kAyudaReporte);
  BotonExporta = boton("BotonExporta", QStringLiteral("Exportar"), kAyudaExporta);
  BotonAnterior = boton("BotonAnterior", QStringLiteral("Pagina Anterior"), kAyudaAnterior);
  BotonSiguiente = boton("BotonSiguiente", QStringLiteral("Pagina Siguiente"), kAyudaSiguiente);
  BotonColor = boton("BotonColor", QStringLiteral("Sonido"), kAyudaColor);
  BotonSonido = boton("BotonSonido", QStringLiteral("Sonido"), kAyudaSonido);
  BotonAutomatico = boton("BotonAutomatico", QStringLiteral("Avance Automático"), kAyudaAutomatico);
  SpeedButton3 = boton("SpeedButton3", QStringLiteral("Ajuste de Columnas"), kAyudaAutomatico);
  BotonImprime = boton("BotonImprime", QStringLiteral("Imprimir"), kAyudaImprime);
  Label1 = new QLabel(QStringLiteral("Tamaño"), Panel2);
  Label1->setObjectName(QStringLiteral("Label1"));
  fila->addWidget(Label1);
  TamanoFuente = new QSpinBox(Panel2);
  TamanoFuente->setObjectName(QStringLiteral("TamanoFuente"));
  TamanoFuente->setRange(1, 20);
  // The value is set before valueChanged is connected below, so construction renders no page.
  TamanoFuente->setValue(10);
  fila->addWidget(TamanoFuente);
  fila->addStretch();
  // The viewer starts in the text view.
  ui::SetTag(BotonGrafica, kVistaReporte);

  ui::Conecta(BotonGrafica, &QToolButton::clicked, this, [this] { BotonGraficaClick(); });
  ui::Conecta(BotonPie, &QToolButton::clicked, this, [this] { BotonPieClick(); });
  ui::Conecta(BotonLineas, &QToolButton::clicked, this, [this] { BotonLineasClick(); });
  ui::Conecta(BotonReporte, &QToolButton::clicked, this, [this] { BotonReporteClick(); });
  ui::Conecta(BotonAnterior, &QToolButton::clicked, this, [this] { BotonAnteriorClick(); });
  ui::Conecta(BotonSiguiente, &QToolButton::clicked, this, [this] { BotonSiguienteClick(); });
  ui::Conecta(BotonColor, &QToolButton::clicked, this, [this] { BotonColorClick(); });
  ui::Conecta(BotonSonido, &QToolButton::clicked, this, [this] { BotonSonidoClick(); });
  ui::Conecta(BotonExporta, &QToolButton::clicked, this, [this] { BotonExportaClick(); });
  ui::Conecta(BotonAutomatico, &QToolButton::clicked, this, [this] { BotonAutomaticoClick(); });
  ui::Conecta(BotonImprime, &QToolButton::clicked, this, [this] { BotonImprimeClick(); });
  ui::Conecta(SpeedButton3, &QToolButton::clicked, this, [this] { TamaodeColumnas1Click(); });
  ui::Conecta(TamanoFuente, &QSpinBox::valueChanged, this, [this] { TamanoFuenteChange(); });
}

int TFormaBarras::VistaGrafica() const { return ui::Tag(BotonGrafica); }

void TFormaBarras::MuestraPaginaVista() {
  // A view code other than the four draws nothing.
  switch (VistaGrafica()) {
    case kVistaBarras:
    case kVistaPie:
    case kVistaLineas: MuestraPaginaGrafica(); break;
    case kVistaReporte: MuestraPaginaReporte(EstadoVisorReporte().PaginaReporte); break;
  }
}

void TFormaBarras::FormShow() {
  // Cleared so the widths of anchos.tmp apply again, and a "DC" report starts with no previous
  // key.
  EstadoVisorReporte().AnchosAplicados = false;
  EstadoVisorReporte().LlaveAnterior.clear();
  // The work files of a run of this copy, or free ones; never another
  // copy's.
  try {
    // Not waiting: when another copy holds the files the result is false and ignored, and the
    // viewer simply has no report of its own.
    TomaArchivosReporte(false);
  } catch (const plat::Error&) {
    // Without the lock file the viewer shows no rows.
  }
  // A run still writing its rows goes on while the window shows.
  if (ReporteDelVisor() && ReporteEnCurso()) corrida_->Sigue();
}

void TFormaBarras::MuestraAvanceReporte() {
  TEstadoVisorReporte& e = EstadoVisorReporte();
  // final.tmp is reopened on every call to count its rows.
  const qint64 cuenta = LectorRenglones(kArchivoFinal).Cuenta();
  const qint64 porPagina = e.LineasPorPaginaReporte;
  // Ceiling division: 120 rows at 50 a page give (120 + 49) / 50 = 3 pages.
  e.TotalPaginasReporte = static_cast<qint32>((cuenta + porPagina - 1) / porPagina);
  // Pages are kept from 0, so the panel shows PaginaReporte + 1.
  PanelPaginas->setText(QStringLiteral("Página %1 de  %2").arg(e.PaginaReporte + 1).arg(e.TotalPaginasReporte));
  AvanceReporte->setValue(PorcientoReporteEnCurso());
  AvanceReporte->setVisible(ReporteEnCurso());
}

// With no run there is nothing to wait for; otherwise PorcionesCorrida decides, ending the run
// with TerminaReporteEnCurso.
bool TFormaBarras::ReporteCompleto() { return !ReporteEnCurso() || corrida_->Completa(TerminaReporteEnCurso); }

void TFormaBarras::FormActivate() {
  // The repaint happens on every activation; the rest only on the first one after Panel2's Tag was
  // set to 0.
  update();
  if (ui::Tag(Panel2) != 0) return;
  TEstadoVisorReporte& e = EstadoVisorReporte();
  e.PaginaReporte = 0;
  e.TotalesGenerales = {};
  const int vista = VistaGrafica();
  // Bars and pie draw a chart page; every other view code renders text page 0.
  if (vista == kVistaBarras || vista == kVistaPie) MuestraPaginaGrafica();
  else MuestraPaginaReporte(0);
  ui::SetTag(Panel2, 1);
}

void TFormaBarras::FormClose() {
  // Tag 0 makes the next activation render page 0 again.
  ui::SetTag(Panel2, 0);
  ModuloGrafica->hide();
  Timer1->stop();
  corrida_->Detiene();
  AvanceReporte->hide();
  // Only files this copy holds are discarded and deleted, and they are released only after
  // deletion, so no other copy can take them half-deleted.
  if (TieneArchivosReporte()) {
    DescartaReporteEnCurso();
    for (const QString& archivo : kArchivosVisor) BorraArchivoReporte(archivo);
    SueltaArchivosReporte();
  }
  // The cached sums belonged to the final.tmp just deleted.
  EstadoVisorReporte().Totales.reset();
}

bool TFormaBarras::eventFilter(QObject* objeto, QEvent* evento) {
  // The text page takes no Enter.
  if (objeto == Concentrado && evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    // Returning true consumes the key; every other event goes on to the base filter.
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) return true;
  }
  return ui::Forma::eventFilter(objeto, evento);
}

void TFormaBarras::BotonSiguienteClick() {
  // No upper bound is kept here; in the text view a page past the end draws nothing, since
  // MuestraPaginaReporte returns false.
  ++EstadoVisorReporte().PaginaReporte;
  if (ui::Tag(BotonSonido) == 1) EmiteSonido(100);
  MuestraPaginaVista();
}

void TFormaBarras::BotonAnteriorClick() {
  if (ui::Tag(BotonSonido) == 1) EmiteSonido(100);
  TEstadoVisorReporte& e = EstadoVisorReporte();
  // From page 1 the page becomes 0 and the totals reset; from page 0 it would go to -1, is set
  // back to 0 and resets them again.
  if (--e.PaginaReporte <= 0) {
    e.PaginaReporte = 0;
    ReiniciaTotalesGenerales();
  }
  MuestraPaginaVista();
}

void TFormaBarras::BotonAutomaticoClick() {
  if (Timer1->isActive()) Timer1->stop();
  else Timer1->start();
}

void TFormaBarras::Timer1Timer() {
  try {
    if (ui::Tag(BotonSonido) == 1) EmiteSonido(100);
    // The page is shown before the count advances, so each tick shows the page the previous tick
    // set.
    MuestraPaginaVista();
    ++EstadoVisorReporte().PaginaReporte;
  } catch (const std::exception&) {
    // A step that fails is passed over; the advance goes on.
  }
}

void TFormaBarras::CambiaVistaGrafica(int vista) {
  TEstadoVisorReporte& e = EstadoVisorReporte();
  Concentrado->hide();
  ModuloGrafica->show();
  // Leaving the text view restarts the charts at page 0 with the totals cleared.
  if (VistaGrafica() == kVistaReporte) {
    e.PaginaReporte = 0;
    ReiniciaTotalesGenerales();
  }
  // The line view is the only one that keeps TotalesGenerales on entry.
  if (vista != kVistaLineas) e.TotalesGenerales = {};
  // The tag is set first because MuestraPaginaGrafica draws by the current view code.
  ui::SetTag(BotonGrafica, vista);
  MuestraPaginaGrafica();
}

void TFormaBarras::BotonGraficaClick() { CambiaVistaGrafica(kVistaBarras); }
void TFormaBarras::BotonPieClick() { CambiaVistaGrafica(kVistaPie); }
void TFormaBarras::BotonLineasClick() { CambiaVistaGrafica(kVistaLineas); }

void TFormaBarras::BotonReporteClick() {
  TEstadoVisorReporte& e = EstadoVisorReporte();
  Concentrado->show();
  ModuloGrafica->hide();
  // Coming from a chart restarts at page 0; visibility, page and tag change here, and no page is
  // drawn.
  if (VistaGrafica() != kVistaReporte) {
    e.PaginaReporte = 0;
    ReiniciaTotalesGenerales();
  }
  e.TotalesGenerales = {};
  ui::SetTag(BotonGrafica, kVistaReporte);
}

void TFormaBarras::TipodeLetra1Click() {
  QFontDialog fuentes(Concentrado->font(), this);
  fuentes.setObjectName(QStringLiteral("Fuentes"));
  // A cancelled dialog changes nothing.
  if (ui::PuertaModal::EjecutaDialogo(fuentes, fuentes.objectName()) != QDialog::Accepted) return;
  const QFont elegida = fuentes.currentFont();
  // Only family and size are taken from the chosen font; other attributes of the text page's font
  // stay.
  QFont fuente = Concentrado->font();
  fuente.setFamily(elegida.family());
  fuente.setPointSize(elegida.pointSize());
  Concentrado->setFont(fuente);
  fuenteLienzo_.setFamily(elegida.family());
  fuenteLienzo_.setPointSize(elegida.pointSize());
  MuestraPaginaReporte(EstadoVisorReporte().PaginaReporte);
}

void TFormaBarras::TamanoFuenteChange() {
  QFont fuente = Concentrado->font();
  // Only the text page's font changes; fuenteLienzo_ keeps its size.
  fuente.setPointSize(TamanoFuente->value());
  Concentrado->setFont(fuente);
  MuestraPaginaReporte(EstadoVisorReporte().PaginaReporte);
}

void TFormaBarras::AplicaColores(const QColor& fondo, const QColor& texto) {
  QPalette paleta = Concentrado->palette();
  paleta.setColor(QPalette::Base, fondo);
  paleta.setColor(QPalette::Text, texto);
  Concentrado->setPalette(paleta);
  // The text colour is kept in colorTexto_ as well as in the palette.
  colorTexto_ = texto;
}

void TFormaBarras::BotonColorClick() {
  // A black background turns to black text on white; any other turns to white text on black, which
  // is what the first click gives unless the page is already black.
  if (Concentrado->palette().color(QPalette::Base) == QColor(Qt::black)) AplicaColores(Qt::white, Qt::black);
  else AplicaColores(Qt::black, Qt::white);
  MuestraPaginaReporte(EstadoVisorReporte().PaginaReporte);
}

// Any tag other than 1 turns sound on.
void TFormaBarras::BotonSonidoClick() { ui::SetTag(BotonSonido, ui::Tag(BotonSonido) == 1 ? 0 : 1); }

void TFormaBarras::TamaodeColumnas1Click() {
  TEstadoVisorReporte& e = EstadoVisorReporte();
  TFormaTamanoColumnas dialogo;
  // Tag 0 until the dialog sets 1, so closing it any other way keeps the old widths.
  dialogo.SetTag(0);
  for (int i = 0; i < 8; ++i) dialogo.Edit[i]->setText(QString::number(e.AnchosColumnas[i]));
  dialogo.ShowModal();
  if (dialogo.Tag() != 1) return;
  // The boxes in order; one without a width stops there, the ones before it
  // already taken.
  for (int i = 0; i < 8; ++i) {
    const QString texto = dialogo.Edit[i]->text();
    bool entero = false;
    const int ancho = texto.toInt(&entero);
    // A width must fit in 16 bits: "70000" or "-1" throws, and then neither AnchosAplicados is set
    // nor the page redrawn.
    if (!entero || ancho < 0 || ancho > 0xFFFF) {
      throw plat::Error(plat::Clase::Conversion,
                        QStringLiteral("'") + texto + QStringLiteral("' no es un valor entero válido"));
    }
    e.AnchosColumnas[i] = static_cast<quint16>(ancho);
  }
  e.AnchosAplicados = true;
  MuestraPaginaReporte(e.PaginaReporte);
}

void PreparaGraficaReporte(const QString& titulo, const QString& tituloEjeInferior, const QString& tituloEjeIzquierdo,
                           qint16 valoresPorRegistro) {
  TEstadoVisorReporte& e = EstadoVisorReporte();
  // Works with or without a viewer; the shared sums reset first, and Totales drops the sums of the
  // previous final.tmp so they are worked out anew.
  ReiniciaTotalesReporte();
  e.Totales.reset();
  if (TFormaBarras* visor = FormaBarras()) {
    visor->SetTag(0);
    // Tag 0 makes the viewer's first activation render page 0.
    ui::SetTag(visor->Panel2, 0);
    ui::SetTag(visor->BotonGrafica, kVistaBarras);
    visor->Concentrado->clear();
    visor->Grafica.titulo = titulo;
    visor->Grafica.ejeInferior.titulo = tituloEjeInferior;
    visor->Grafica.ejeIzquierdo.titulo = tituloEjeIzquierdo;
    visor->RedibujaGrafica();
  }
  e.PaginaReporte = 0;
  // Set last, after any viewer has been readied, for the chart pages to read.
  e.ValoresPorRegistro = valoresPorRegistro;
}
