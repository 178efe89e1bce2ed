/*
 * Shows a product's stock card from a table created in a temporary folder, and lets the user
 * filter, recount, export or ask for an adjustment. CreaTarjeta makes a fresh folder under the
 * program's tempo folder, creates the auxiliary table there from EsquemaAuxiliar and opens it in
 * TablaNormal. FormShow takes titles, header labels, the date range and the field list from that
 * table. The filter button builds a condition from the dates and the chosen field and operator,
 * and after each toggle RecuentaKardex rewrites KARDEX as a running total of CANTIDAD. The adjust
 * button closes the window with Tag 100; the export button writes the rows to a spreadsheet and
 * opens it.
 */
#include "inventory/Costeo.h"

#include "foundation/HojaCalculo.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_tablas.h"
#include "inventory/TablasInventario.h"
#include "platform/Error.h"
#include "platform/db/Consulta.h"
#include "platform/db/Literales.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/hoja/Hoja.h"
#include "platform/ui/CajaFecha.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/DialogoArchivo.h"
#include "platform/ui/FuenteDatos.h"
#include "platform/ui/RejillaDatos.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace {

// The filter button's caption is also its state: BotonFiltrarClick compares it with kFiltrar to
// decide whether to apply the filter or remove it.
const QString kFiltrar = QStringLiteral("Filtrar");
const QString kQuitarFiltro = QStringLiteral("Quitar Filtro");
// Used only for KARDEX cells: two decimals, with thousands grouped.
const QString kMascaraKardex = QStringLiteral("###,##0.00");

// The first six are written into the filter text as they are; the last three are names that
// TextoFiltro turns into a pattern or a per-record test instead.
const QStringList kOperadores = {QStringLiteral("="),          QStringLiteral("<"),
                                 QStringLiteral(">"),          QStringLiteral("<>"),
                                 QStringLiteral("<="),         QStringLiteral(">="),
                                 QStringLiteral("Inicia_Con"), QStringLiteral("Termina_Con"),
                                 QStringLiteral("Incluye")};

// Column titles by position, then by field for the columns after "Origen".
const QStringList kTitulos = {QStringLiteral("Clave"),      QStringLiteral("Producto"),
                              QStringLiteral("Cantidad"),   QStringLiteral("Tipo Movimiento"),
                              QStringLiteral("Kardex"),     QStringLiteral("Num. Mov."),
                              QStringLiteral("Costo"),      QStringLiteral("Fecha"),
                              QStringLiteral("Movimiento"), QStringLiteral("Origen")};
// Fields past the ten positional titles look up their upper-cased name here, and any name missing
// from the map is shown as the field's own name.
const QHash<QString, QString> kTitulosFinales = {{QStringLiteral("EXISTENCIA"), QStringLiteral("Existencia")},
                                                 {QStringLiteral("REFERENCIA"), QStringLiteral("Referencia")},
                                                 {QStringLiteral("CLIPROV"), QStringLiteral("Cli/Prov")},
                                                 {QStringLiteral("USUARIO"), QStringLiteral("Usuario")},
                                                 {QStringLiteral("NOMBRE"), QStringLiteral("Nombre")}};
// Colored only when the table has at least five fields.
constexpr int kColumnaKardex = 4;

// Sets the object name and returns the same pointer, so creating and naming fit in one expression.
template <class T>
T* Nombrado(T* componente, const QString& nombre) {
  componente->setObjectName(nombre);
  return componente;
}

QDateEdit* Fecha(QWidget* padre, const QString& nombre) {
  auto* fecha = Nombrado(new ui::CajaFecha(padre), nombre);
  fecha->setCalendarPopup(true);
  return fecha;
}

}  // namespace

// The auxiliary table gets no folder here; it only becomes usable once CreaTarjeta has made one
// and opened it.
TFormaCosteo::TFormaCosteo(QWidget* owner) : ui::Forma(owner) {
  ui::InstanciaDe<TFormaCosteo>() = this;
  setObjectName(QStringLiteral("FormaCosteo"));
  setWindowTitle(QStringLiteral("Kardex"));
  setWindowState(Qt::WindowMaximized);
  FijaFormatosRegionales();

  TablaSQLCosteo = Nombrado(new db::Consulta(this), QStringLiteral("TablaSQLCosteo"));
  TablaNormal = Nombrado(new db::Tabla(this), QStringLiteral("TablaNormal"));
  TablaNormal->SetNombreTabla(QStringLiteral("auxiliar.dbf"));
  FuenteNormal = Nombrado(new ui::FuenteDatos(this), QStringLiteral("FuenteNormal"));
  FuenteNormal->SetDataSet(TablaNormal);
  DialogoGuarda = new ui::DialogoArchivo(this, ui::DialogoArchivo::Tipo::Guardar, QStringLiteral("DialogoGuarda"));
  DialogoGuarda->Filter = kFiltroHojaCalculo;

  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->setSpacing(0);
  ConstruyePanelSuperior();
  capa->addWidget(Panel1);

  Detalle = Nombrado(new ui::RejillaDatos(this), QStringLiteral("Detalle"));
  Detalle->SetSoloLectura(true);
  // Only valid KARDEX values, matched without regard to case, are reformatted through the mask;
  // every other cell keeps the grid's own text.
  Detalle->TextoCelda = [](const db::Campo& campo, const QVariant& valor, const QString& texto) {
    if (!valor.isValid() || campo.Nombre().compare(QLatin1String("KARDEX"), Qt::CaseInsensitive) != 0) return texto;
    return FormatoMascara(kMascaraKardex, valor.toDouble());
  };
  Detalle->hide();
  capa->addWidget(Detalle, 1);

  Panel2 = Nombrado(new ui::Panel(this), QStringLiteral("Panel2"));
  Panel2->setFixedHeight(32);
  Actuales = Nombrado(new QLabel(Panel2), QStringLiteral("Actuales"));
  Actuales->setGeometry(8, 8, 160, 18);
  capa->addWidget(Panel2);
}

// The body runs before the members are destroyed, so the tables are closed while carpeta_ still
// exists, and its QTemporaryDir removes the folder afterwards.
TFormaCosteo::~TFormaCosteo() {
  // The card's folder goes with the window, after its table is let go.
  TablaNormal->Close();
  TablaSQLCosteo->Close();
}

void TFormaCosteo::ConstruyePanelSuperior() {
  Panel1 = Nombrado(new ui::Panel(this), QStringLiteral("Panel1"));
  auto* fila = new QHBoxLayout(Panel1);
  fila->setContentsMargins(8, 6, 8, 6);
  fila->addWidget(new QLabel(QStringLiteral("De"), Panel1));
  Inicio = Fecha(Panel1, QStringLiteral("Inicio"));
  fila->addWidget(Inicio);
  fila->addWidget(new QLabel(QStringLiteral("Hasta"), Panel1));
  Final = Fecha(Panel1, QStringLiteral("Final"));
  fila->addWidget(Final);
  BotonFiltrar = Nombrado(new QPushButton(kFiltrar, Panel1), QStringLiteral("BotonFiltrar"));
  BotonFiltrar->setToolTip(QStringLiteral("Filtrar por Fecha"));
  fila->addWidget(BotonFiltrar);
  ComboCampos = Nombrado(new QComboBox(Panel1), QStringLiteral("ComboCampos"));
  ComboCampos->setMinimumWidth(110);
  fila->addWidget(ComboCampos);
  Operador1 = Nombrado(new QComboBox(Panel1), QStringLiteral("Operador1"));
  Operador1->addItems(kOperadores);
  fila->addWidget(Operador1);
  EditFiltro = Nombrado(new QLineEdit(Panel1), QStringLiteral("EditFiltro"));
  fila->addWidget(EditFiltro);
  BitBtn1 = Nombrado(new QPushButton(QStringLiteral("Ajustar Inv."), Panel1), QStringLiteral("BitBtn1"));
  BitBtn1->setToolTip(QStringLiteral("Ajustar el Inventario Según Kardex"));
  fila->addWidget(BitBtn1);
  BitBtn2 = Nombrado(new QPushButton(QStringLiteral("Exportar"), Panel1), QStringLiteral("BitBtn2"));
  fila->addWidget(BitBtn2);
  SpeedButton1 = Nombrado(new QToolButton(Panel1), QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("Imprimir"));
  SpeedButton1->setToolTip(QStringLiteral("Imprimir"));
  fila->addWidget(SpeedButton1);
  EtiquetaProducto = Nombrado(new QLabel(Panel1), QStringLiteral("EtiquetaProducto"));
  fila->addWidget(EtiquetaProducto);
  EtiquetaDescribe = Nombrado(new QLabel(Panel1), QStringLiteral("EtiquetaDescribe"));
  fila->addWidget(EtiquetaDescribe, 1);

  ui::Conecta(BotonFiltrar, &QPushButton::clicked, this, [this] { BotonFiltrarClick(); });
  ui::Conecta(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  ui::Conecta(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  ui::Conecta(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

// Each call replaces carpeta_, which removes the previous card's folder; the XXXXXX part becomes a
// unique name. If the folder cannot be made, this throws plat::Error before any table is created
// or opened.
void TFormaCosteo::CreaTarjeta(const QString& variante) {
  const QString tempo = fs::Local(CarpetaPrograma(QStringLiteral("\\tempo")));
  fs::CreaCarpeta(tempo);
  carpeta_ = std::make_unique<QTemporaryDir>(tempo + QStringLiteral("/KardexXXXXXX"));
  if (!carpeta_->isValid())
    throw plat::Error(plat::Clase::Io, QStringLiteral("No se pudo crear la carpeta del Kardex en %1: %2")
                                           .arg(tempo, carpeta_->errorString()));
  const db::DefTabla tabla = EsquemaAuxiliar(variante);
  db::Tabla::Crea(carpeta_->path(), tabla.archivo, tabla.campos, tabla.tags);
  TablaNormal->SetCarpeta(carpeta_->path());
  TablaNormal->Open();
}

// Empty until CreaTarjeta has run.
QString TFormaCosteo::CarpetaTarjeta() const { return carpeta_ ? carpeta_->path() : QString(); }

// Tag 0 marks the first activation, and only then is the table reopened, provided a card folder
// exists. Later activations, or a Tag already set to 100, return at once.
void TFormaCosteo::FormActivate() {
  if (Tag() != 0) return;
  if (!TablaNormal->Active() && carpeta_) AbreTabla(*TablaNormal);
  SetTag(1);
}

// Nothing is shown unless the table is open. The first two fields are hidden in the grid by
// TitulaColumnas and shown in the header labels instead.
void TFormaCosteo::FormShow() {
  if (!TablaNormal->Active()) return;
  TitulaColumnas();
  EtiquetaProducto->setText(TablaNormal->Fields(0).AsString());
  EtiquetaDescribe->setText(TablaNormal->Fields(1).AsString());
  try {
    // The current row is saved so that reading the first and last dates does not move the user; a
    // RecNo of 0 means there was no row to return to.
    const qint64 actual = TablaNormal->RecNo();
    TablaNormal->First();
    Inicio->setDate(TablaNormal->FieldByName(QStringLiteral("FECHA")).AsDate());
    TablaNormal->Last();
    Final->setDate(TablaNormal->FieldByName(QStringLiteral("FECHA")).AsDate());
    if (actual > 0) TablaNormal->VeARegistro(actual);
    ComboCampos->clear();
    ComboCampos->addItems(TablaNormal->NombresCampos());
    // With no field chosen, TextoFiltro adds only the date range until the user picks one.
    ComboCampos->setCurrentIndex(-1);
  } catch (const std::exception&) {
    // The pickers and the field list are a convenience: the card shows
    // without them.
  }
}

// Columns are cleared first, so showing the window again does not duplicate them. With 12 fields,
// positions 0 to 9 take kTitulos and fields 10 and 11 are looked up in kTitulosFinales.
void TFormaCosteo::TitulaColumnas() {
  Detalle->QuitaColumnas();
  const QStringList campos = TablaNormal->NombresCampos();
  for (int i = 0; i < campos.size(); ++i) {
    const QString titulo = i < kTitulos.size() ? kTitulos[i] : kTitulosFinales.value(campos[i].toUpper(), campos[i]);
    Detalle->AgregaColumna(campos[i], titulo);
  }
  Detalle->SetColumnaVisible(0, false);
  Detalle->SetColumnaVisible(1, false);
  if (campos.size() > kColumnaKardex) Detalle->SetColorColumna(kColumnaKardex, Qt::red, false);
}

// Each call clears OnFilterRecord first, so a test left by an earlier Termina_Con or Incluye does
// not outlive a change of operator. Inicia_Con adds the value with '*' appended; Termina_Con and
// Incluye add no text but install a case-sensitive test on each record.
QString TFormaCosteo::TextoFiltro() {
  QString filtro =
      QStringLiteral("Fecha>='%1' and Fecha<='%2'").arg(TextoFecha(Inicio->date()), TextoFecha(Final->date()));
  TablaNormal->OnFilterRecord = nullptr;
  const QString campo = ComboCampos->currentText();
  const QString valor = EditFiltro->text();
  // A field without a value, or a value without a field, filters by the date range alone.
  if (campo.isEmpty() || valor.isEmpty()) return filtro;
  const QString operador = Operador1->currentText();
  if (operador == u"Inicia_Con") {
    filtro += QStringLiteral(" and ") + campo + u'=' + db::LiteralApostrofos(valor + u'*');
  } else if (operador == u"Termina_Con" || operador == u"Incluye") {
    const bool alFinal = operador == u"Termina_Con";
    TablaNormal->OnFilterRecord = [campo, valor, alFinal](db::Dataset& tabla) {
      const QString texto = tabla.FieldByName(campo).AsString();
      return alFinal ? texto.endsWith(valor) : texto.contains(valor);
    };
  } else {
    filtro += QStringLiteral(" and ") + campo + operador + db::LiteralApostrofos(valor);
  }
  return filtro;
}

// If applying the filter throws, the test and the filter text are cleared and the error is
// rethrown, leaving the caption unchanged. Removing the filter only switches it off. Both paths
// then recount KARDEX.
void TFormaCosteo::BotonFiltrarClick() {
  if (BotonFiltrar->text() == kFiltrar) {
    try {
      TablaNormal->SetFilter(TextoFiltro());
      TablaNormal->SetFiltered(true);
    } catch (...) {
      // A condition the filter cannot read leaves the card as it was.
      TablaNormal->OnFilterRecord = nullptr;
      TablaNormal->SetFilter(QString());
      throw;
    }
    BotonFiltrar->setText(kQuitarFiltro);
  } else {
    TablaNormal->SetFiltered(false);
    BotonFiltrar->setText(kFiltrar);
  }
  RecuentaKardex();
}

// The total starts at 0 on every recount and runs only over the rows the filter lets through, so
// rows hidden at that moment keep their earlier KARDEX. With quantities 5, -2 and 1.5 the rows
// read 5, 3 and 4.5.
void TFormaCosteo::RecuentaKardex() {
  // The rows are taken first: a condition on KARDEX itself would otherwise
  // hide rows while they are being recounted.
  std::vector<qint64> filas;
  for (TablaNormal->First(); !TablaNormal->Eof(); TablaNormal->Next()) filas.push_back(TablaNormal->RecNo());
  const bool filtrada = TablaNormal->Filtered();
  // Filtering is switched off while editing, so the saved record numbers can all be reached; the
  // previous state is restored afterwards.
  TablaNormal->SetFiltered(false);
  db::Campo& kardex = TablaNormal->FieldByName(QStringLiteral("KARDEX"));
  const db::Campo& cantidad = TablaNormal->FieldByName(QStringLiteral("CANTIDAD"));
  double corrida = 0;
  for (qint64 fila : filas) {
    TablaNormal->VeARegistro(fila);
    TablaNormal->Edit();
    kardex.SetAsFloat(Redondea(2, corrida + cantidad.AsFloat()));
    TablaNormal->Post();
    // The total is read back from the field, so each row builds on the value as it was stored.
    corrida = kardex.AsFloat();
  }
  TablaNormal->SetFiltered(filtrada);
  TablaNormal->First();
}

// Tag is set before Close, so the value 100 can still be read once the window has closed.
void TFormaCosteo::BitBtn1Click() {
  SetTag(100);
  Close();
}

// Cancelling the dialog writes nothing. The title row comes from the grid's columns, one per table
// field as TitulaColumnas adds them, so titles and values line up, hidden columns included. The
// current row is restored before the file is closed and opened.
void TFormaCosteo::BitBtn2Click() {
  if (!DialogoGuarda->Execute()) return;
  hoja::Hoja salida(DialogoGuarda->FileName);
  hoja::Fila titulos;
  for (int i = 0; i < Detalle->Columnas(); ++i) titulos << hoja::Celda{Detalle->Columna(i).titulo};
  salida.Agrega(titulos, true);
  const qint64 actual = TablaNormal->RecNo();
  for (TablaNormal->First(); !TablaNormal->Eof(); TablaNormal->Next()) {
    hoja::Fila fila;
    for (int i = 0; i < TablaNormal->FieldCount(); ++i) {
      const db::Campo& campo = TablaNormal->Fields(i);
      fila << hoja::Celda{campo.AsString(), TipoCeldaCampo(campo)};
    }
    salida.Agrega(fila, true);
  }
  if (actual > 0) TablaNormal->VeARegistro(actual);
  salida.Cierra();
  AbreHojaCalculo(DialogoGuarda->FileName);
}
