/*
 * Adds up six company-wide figures, one SQL Sum query each, then shows them both as padded lines
 * in a read-only memo and as bars in a chart. BotonEsquinado1Click walks kFigurasConsolidar in
 * table order. It picks each figure's kind from the radio buttons and hands it to SumaConsolidar,
 * which builds and runs the query, stores the parsed amount in ValoresConsolidar at the slot
 * ContadorConsolidar names, then advances the counter and the progress bar. BotonEsquinado2Click
 * reads those stored values back, together with the text before "$" on each memo line, to rebuild
 * the single bar series. ContadorConsolidar must be reset to 1 before each run so that the six
 * calls fill slots 1 to 6 in order.
 */
#include "reports/Consolidar.h"

#include "foundation/BotonEsquinado.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "platform/Error.h"
#include "platform/db/Consulta.h"
#include "platform/db/Literales.h"
#include "platform/fs/Reloj.h"
#include "platform/ui/CajaFecha.h"
#include "platform/ui/Colores.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "shell/LugarTablas.h"

#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// This mask is shared by the memo amounts and the bar value marks.
const QString kMascara = QStringLiteral("###,###,##0.00");

// The six figures, in the order of their lines.
struct Figura {
  // Every label is padded with blanks to 21 characters, so the amounts line up in the monospaced
  // memo.
  const char* etiqueta;
  // This is an SQL expression, not just a field: "IMDOC_O-SALDO_O" sums what was paid of each
  // purchase.
  const char* suma;
  const char* tabla;
  // The figure's position in this table is also its memo line, its slot in ValoresConsolidar and
  // its bar number.
  const char* campoFecha;  // kind 1 ("Por Periódo")
  bool porPeriodo;         // follows the period when one is chosen
  const char* condicion;   // kind 2
  const char* vigentes;    // the rows that count, whatever the kind
};

// One rule for cancelled documents: a cancelled remission keeps its total
// and a cancelled receipt its total and balance, yet neither sold, bought
// nor owes anything, so neither counts in any figure.
constexpr char kRemisionesVigentes[] = R"(STATU_F<>"C" OR STATU_F IS NULL)";
constexpr char kComprasVigentes[] = R"(STDOC_O<>"C" OR STDOC_O IS NULL)";

// The first four figures follow the period and drop cancelled documents. The two stock figures
// always take kind 2 with EXIST_I>0 and have no vigentes rule.
constexpr Figura kFigurasConsolidar[TFormaConsolidar::kFiguras] = {
    {"Total de Remisiones  ", "IMTOD_F", "remision.dbf", "FEDOC_F", true, "", kRemisionesVigentes},
    {"Total de Compras     ", "IMDOC_O", "comprasE.dbf", "FEDOC_O", true, "", kComprasVigentes},
    {"Abonos en Compras    ", "IMDOC_O-SALDO_O", "comprasE.dbf", "FEDOC_O", true, "", kComprasVigentes},
    {"Saldo en Compras     ", "SALDO_O", "comprasE.dbf", "FEDOC_O", true, "", kComprasVigentes},
    {"Costo del Inventario ", "CPROM_I*EXIST_I", "inventar.dbf", "", false, "EXIST_I>0", ""},
    {"Valor del Inventario ", "PPUBL_I*EXIST_I", "inventar.dbf", "", false, "EXIST_I>0", ""},
};

// These are the kinds SumaConsolidar understands; kCompleto adds no date or condition clause at
// all.
constexpr int kPorFechas = 1;
constexpr int kConCondicion = 2;
constexpr int kCompleto = 3;

// "<month>/<day>/<year>" of a picker's date.
QString FechaConsolidar(const QDateEdit& fecha) { return FechaSQL(TextoFecha(fecha.date())); }

// The button is built with the parent as its Qt owner and is never deleted by hand.
TBotonEsquinado* Boton(QWidget* padre, const char* nombre, const QString& texto) {
  auto* boton = new TBotonEsquinado(padre);
  boton->setObjectName(QString::fromLatin1(nombre));
  boton->setText(texto);
  boton->SetRedondes_x(20);
  boton->SetRedondes_y(15);
  boton->SetEl_color(ui::clBlue);
  QFont fuente = boton->font();
  fuente.setBold(true);
  boton->setFont(fuente);
  QPalette colores = boton->palette();
  colores.setColor(QPalette::ButtonText, Qt::yellow);
  boton->setPalette(colores);
  boton->setMinimumSize(110, 40);
  return boton;
}

// The date starts at today and stays disabled until "Por Periódo" is chosen, which
// RadioButtonClick handles.
QDateEdit* Fecha(QWidget* padre, const char* nombre) {
  auto* fecha = new ui::CajaFecha(padre);
  fecha->setObjectName(QString::fromLatin1(nombre));
  fecha->setCalendarPopup(true);
  fecha->setDate(fs::Hoy());
  fecha->setEnabled(false);
  return fecha;
}

QLabel* Etiqueta(QWidget* padre, const QString& texto) {
  auto* etiqueta = new QLabel(texto, padre);
  QPalette colores = etiqueta->palette();
  colores.setColor(QPalette::WindowText, Qt::white);
  etiqueta->setPalette(colores);
  return etiqueta;
}

}  // namespace

QString FormatoConsolidar(const QString& mascara, const QString& valor, const QString& prefijo) {
  // "c" returns the raw text before any formatting, so nothing is done to it.
  if (prefijo == u"c") return valor;
  try {
    return FormatoImporte(mascara, valor, prefijo);
  } catch (const plat::Error&) {
    // When FormatoImporte throws on text that is not a number, the figure is written again from an
    // empty value.
    return FormatoImporte(mascara, QString(), prefijo);
  }
}

QString EtiquetaConsolidar(const QString& linea) {
  // For example, "Total de Compras     $ 1,234.00" gives "Total de Compras     ", which becomes a
  // bar's label.
  const qsizetype pesos = linea.indexOf(u'$');
  return pesos < 0 ? linea : linea.left(pesos);
}

TFormaConsolidar::TFormaConsolidar(QWidget* owner) : ui::Forma(owner) {
  // The form registers itself as the instance that FormaConsolidar() returns.
  ui::InstanciaDe<TFormaConsolidar>() = this;
  setObjectName(QStringLiteral("FormaConsolidar"));
  setWindowTitle(QStringLiteral("Consolidar"));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setAutoFillBackground(true);
  QPalette colores = palette();
  colores.setColor(QPalette::Window, QColor(0, 0, 255));
  setPalette(colores);
  resize(860, 480);

  LabelRuta = new QLabel(this);
  LabelRuta->setObjectName(QStringLiteral("LabelRuta"));
  LabelRuta->hide();

  MemoConsolidar = new QPlainTextEdit(this);
  MemoConsolidar->setObjectName(QStringLiteral("MemoConsolidar"));
  MemoConsolidar->setReadOnly(true);
  MemoConsolidar->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A fixed-width font keeps the blank-padded labels and the masked amounts in columns.
  QFont letra(QStringLiteral("Courier New"));
  letra.setStyleHint(QFont::Monospace);
  letra.setBold(true);
  MemoConsolidar->setFont(letra);
  QPalette memo = MemoConsolidar->palette();
  memo.setColor(QPalette::Base, Qt::black);
  memo.setColor(QPalette::Text, Qt::white);
  MemoConsolidar->setPalette(memo);

  ModuloGrafica = new QChartView(this);
  ModuloGrafica->setObjectName(QStringLiteral("ModuloGrafica"));
  ModuloGrafica->setRenderHint(QPainter::Antialiasing);
  Grafica.titulo = QStringLiteral("Gráfica");
  Grafica.fondo = Qt::black;
  Grafica.vista3D = false;
  // The single series made here is the one BotonEsquinado2Click reaches as series[0], so it must
  // exist before the first chart.
  SerieGrafica barras;
  barras.color = Qt::red;
  barras.marcas = MarcaGrafica::Valor;
  barras.mascaraMarcas = kMascara;
  barras.largoFlecha = 10;
  Grafica.series.push_back(barras);

  BotonEsquinado1 = Boton(this, "BotonEsquinado1", QStringLiteral("Consolida"));
  BotonEsquinado2 = Boton(this, "BotonEsquinado2", QStringLiteral("Graficar"));
  RadioButton1 = new QRadioButton(QStringLiteral("Completo"), this);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  // "Completo" starts checked, matching the dates, which start disabled.
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton(QStringLiteral("Por Periódo"), this);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  for (QRadioButton* r : {RadioButton1, RadioButton2}) {
    QPalette p = r->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    r->setPalette(p);
  }
  FechaInicio = Fecha(this, "FechaInicio");
  FechaFinal = Fecha(this, "FechaFinal");
  Progreso = new QProgressBar(this);
  Progreso->setObjectName(QStringLiteral("Progreso"));
  Progreso->setRange(0, 100);
  Progreso->setValue(0);
  Progreso->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: lime; }"));

  auto* disposicion = new QVBoxLayout(this);
  auto* arriba = new QHBoxLayout;
  arriba->addWidget(MemoConsolidar, 1);
  arriba->addWidget(ModuloGrafica, 1);
  disposicion->addLayout(arriba, 1);
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(BotonEsquinado1);
  abajo->addWidget(BotonEsquinado2);
  auto* periodo = new QGridLayout;
  periodo->addWidget(RadioButton1, 0, 0);
  periodo->addWidget(RadioButton2, 1, 0);
  periodo->addWidget(Etiqueta(this, QStringLiteral("Inicio")), 0, 1);
  periodo->addWidget(FechaInicio, 0, 2);
  periodo->addWidget(Etiqueta(this, QStringLiteral("Final")), 1, 1);
  periodo->addWidget(FechaFinal, 1, 2);
  abajo->addLayout(periodo);
  abajo->addWidget(Progreso, 1);
  disposicion->addLayout(abajo);

  ui::Conecta(BotonEsquinado1, &QPushButton::clicked, this, [this] { BotonEsquinado1Click(); });
  ui::Conecta(BotonEsquinado2, &QPushButton::clicked, this, [this] { BotonEsquinado2Click(); });
  ui::Conecta(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButtonClick(); });
  ui::Conecta(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButtonClick(); });
  ui::CentraEnPantalla(*this);
}

void TFormaConsolidar::FormShow() {
  // Computing has to come before charting, because the chart reads the values the computation
  // stores.
  repaint();
  BotonEsquinado1Click();
  BotonEsquinado2Click();
}

void TFormaConsolidar::RadioButtonClick() {
  // The dates are editable only while "Completo" is not checked.
  const bool periodo = !RadioButton1->isChecked();
  FechaInicio->setEnabled(periodo);
  FechaFinal->setEnabled(periodo);
}

QString TFormaConsolidar::SumaConsolidar(const QString& expresion, const QString& tabla, const QString& campoFecha,
                                         int tipo, const QString& condicion, const QString& vigentes) {
  QString resultado;
  try {
    // A dated purchase figure, for example, becomes Select Sum(IMDOC_O) from <table> where
    // FEDOC_O>='…' and FEDOC_O<='…' and (STDOC_O<>"C" OR STDOC_O IS NULL).
    QString sql = QStringLiteral("Select Sum(") + expresion + QStringLiteral(") from ") +
                  TablaSQL(tabla) + u' ';
    QString donde;
    if (tipo == kPorFechas) {
      donde = campoFecha + QStringLiteral(">=") + db::LiteralComillas(FechaConsolidar(*FechaInicio)) +
              QStringLiteral(" and ") + campoFecha + QStringLiteral("<=") +
              db::LiteralComillas(FechaConsolidar(*FechaFinal));
    } else if (tipo == kConCondicion) {
      donde = condicion;
    }
    if (!vigentes.isEmpty())
      donde = (donde.isEmpty() ? QString() : donde + QStringLiteral(" and ")) + u'(' + vigentes + u')';
    if (!donde.isEmpty()) sql += QStringLiteral(" where ") + donde;
    db::Consulta consulta;
    consulta.SetSQL(sql);
    consulta.Open();
    // A query with no column or no row gives an empty text, which ends up as a zero amount.
    resultado = consulta.FieldCount() > 0 && !consulta.IsEmpty() ? consulta.Fields(0).AsString() : QString();
  } catch (const plat::Error&) {
    // A table that cannot be read counts as nothing, without a word.
    resultado = QStringLiteral("0");
  }
  // The clamp keeps the slot between 1 and 6, so a call past the sixth overwrites slot 6.
  const size_t n = static_cast<size_t>(std::clamp(ContadorConsolidar, 1, kFiguras));
  // Text that does not parse as money is stored as a default Dinero.
  ValoresConsolidar[n] = Dinero::Lee(resultado).value_or(Dinero());
  const QString salida = FormatoConsolidar(kMascara, resultado, QStringLiteral("f"));
  // With six figures, integer division moves the bar to 16, 33, 50, 66, 83 and then 100.
  Progreso->setValue(ContadorConsolidar * 100 / TotalConsolidar);
  ++ContadorConsolidar;
  return salida;
}

void TFormaConsolidar::BotonEsquinado1Click() {
  // If ConfirmaFechas refuses, the memo and the stored values from the last run are left
  // untouched.
  if (!ui::ConfirmaFechas(*this)) return;
  ContadorConsolidar = 1;
  MemoConsolidar->clear();
  const bool periodo = RadioButton2->isChecked();
  for (const Figura& f : kFigurasConsolidar) {
    // Period figures take the dates only while "Por Periódo" is checked; stock figures are always
    // kind 2.
    const int tipo = f.porPeriodo ? (periodo ? kPorFechas : kCompleto) : kConCondicion;
    MemoConsolidar->appendPlainText(QString::fromLatin1(f.etiqueta) +
                                    SumaConsolidar(QString::fromLatin1(f.suma), QString::fromLatin1(f.tabla),
                                                   QString::fromLatin1(f.campoFecha), tipo,
                                                   QString::fromLatin1(f.condicion), QString::fromLatin1(f.vigentes)));
  }
}

void TFormaConsolidar::BotonEsquinado2Click() {
  SerieGrafica& barras = Grafica.series[0];
  barras.puntos.clear();
  const QStringList lineas = MemoConsolidar->toPlainText().split(u'\n');
  // Bar i takes slot i and the label of memo line i; a memo with fewer lines gives an empty label.
  for (int i = 1; i <= TotalConsolidar; ++i)
    barras.Agrega(i, ValoresConsolidar[static_cast<size_t>(i)].Real(), EtiquetaConsolidar(lineas.value(i - 1)));
  DibujaGrafica(Grafica, *ModuloGrafica->chart());
}
