/*
 * A modal filter window over a header table and its detail table. The user picks one of the two
 * with the radio buttons, chooses fields from the catalog in campos.dbf (narrowed by the format
 * number), adds conditions, and runs a query whose rows fill the read-only grid. Each condition is
 * kept twice: as display text in MemoCondiciones, and as field, operator and coded value in
 * Condiciones, from which alone TextoConsulta builds the statement. Changing table or clearing
 * drops the conditions, while a format change only reloads the field list. Double-clicking a row
 * closes the window with that row's first column as the Tag, which MuestraBusquedaAvanzada
 * returns.
 */
#include "salesdocs/BuscarSQL.h"

#include "foundation/dialogos.h"
#include "foundation/rutinas_fecha.h"
#include "platform/Error.h"
#include "platform/db/Consulta.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/hoja/Hoja.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Eventos.h"
#include "platform/ui/FuenteDatos.h"
#include "platform/ui/RejillaDatos.h"
#include "reports/CamposReporte.h"
#include "reports/Formatos.h"
#include "reports/OperacionesRejilla.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The catalog's TIPO text for a date field; a condition on such a field has its value passed
// through FechaBusquedaSQL.
const QString kTipoFecha = QStringLiteral("ftDate");
// Field names and types are kept to this many characters.
constexpr int kLargoCampo = 15;

}  // namespace

// The TABLA key under which campos.dbf lists a table's fields: the name is lower-cased and then
// mapped through TablaCamposReporte, so names that differ only in case reach the same entry.
QString TablaCatalogoCampos(const QString& tabla) { return TablaCamposReporte(tabla.toLower()); }

QString CondicionSQLBusqueda(const QString& operador, const QString& valor) {
  // A statement outside scripts: the comparison as it writes its value.
  return ComparacionSQL(operador, valor).Abierto();
}

QString FechaBusquedaSQL(const QString& texto) { return FechaSQL(texto); }

// One line of the hidden code memo, with field, operator and coded value joined by commas: field
// CLCLI_F, operator = and value 5 give CLCLI_F,=,5.
QString LineaCodigoBusqueda(const CondicionBusqueda& c) {
  return c.campo + u',' + c.operador + u',' + c.valor;
}

TFormaBuscaSQL::TFormaBuscaSQL(QWidget* owner) : ui::Forma(owner) {
  // The first window made registers itself as the class's shared instance; a later window leaves
  // the one already registered in place.
  if (!ui::InstanciaDe<TFormaBuscaSQL>()) ui::InstanciaDe<TFormaBuscaSQL>() = this;
  setObjectName(QStringLiteral("FormaBuscaSQL"));
  setWindowTitle(QStringLiteral("Filtrado de Información"));
  resize(760, 520);
  // Key preview routes keys to FormKeyDown, where F12 shows or hides the code memo.
  SetKeyPreview(true);

  const auto nombra = [](QObject* o, const char* nombre) { o->setObjectName(QString::fromLatin1(nombre)); };

  auto* capas = new QVBoxLayout(this);
  auto* arriba = new QGridLayout;
  capas->addLayout(arriba);

  RadioButton1 = new QRadioButton(QStringLiteral("Encabezado"), this);
  nombra(RadioButton1, "RadioButton1");
  RadioButton2 = new QRadioButton(QStringLiteral("Detalle"), this);
  nombra(RadioButton2, "RadioButton2");
  Label1 = new QLabel(QStringLiteral("Formato"), this);
  nombra(Label1, "Label1");
  NumeroFormato = new QSpinBox(this);
  nombra(NumeroFormato, "NumeroFormato");
  // Formats 1 to 3 are the ones CargaCamposBusqueda filters on; the spin box cannot leave that
  // range.
  NumeroFormato->setRange(1, 3);
  NumeroFormato->setValue(1);
  arriba->addWidget(RadioButton1, 0, 0);
  arriba->addWidget(RadioButton2, 0, 1);
  arriba->addWidget(Label1, 0, 2);
  arriba->addWidget(NumeroFormato, 0, 3);

  Condicion1 = new QComboBox(this);
  nombra(Condicion1, "Condicion1");
  Operador1 = new QComboBox(this);
  nombra(Operador1, "Operador1");
  Operador1->addItems({QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<>"),
                       QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("Inicia_Con"),
                       QStringLiteral("Termina_Con"), QStringLiteral("Incluye")});
  Operador1->setCurrentIndex(0);
  Valor1 = new QComboBox(this);
  nombra(Valor1, "Valor1");
  Valor1->setEditable(true);
  // Typed values are used as they stand and never added to the list.
  Valor1->setInsertPolicy(QComboBox::NoInsert);
  arriba->addWidget(Condicion1, 1, 0, 1, 2);
  arriba->addWidget(Operador1, 1, 2);
  arriba->addWidget(Valor1, 1, 3, 1, 2);

  C1 = new QLabel(this);
  nombra(C1, "C1");
  T1 = new QLabel(this);
  nombra(T1, "T1");
  LabelEncabezado = new QLabel(this);
  nombra(LabelEncabezado, "LabelEncabezado");
  LabelDetalle = new QLabel(this);
  nombra(LabelDetalle, "LabelDetalle");
  // These hidden labels carry state rather than show it: C1 and T1 hold the chosen field's name
  // and type, and the other two hold the header and detail table names that the radio handlers
  // load.
  for (QLabel* oculta : {C1, T1, LabelEncabezado, LabelDetalle}) oculta->setVisible(false);

  BitBtn1 = new QPushButton(QStringLiteral("Agregar"), this);
  nombra(BitBtn1, "BitBtn1");
  BitBtn2 = new QPushButton(QStringLiteral("Ejecutar"), this);
  nombra(BitBtn2, "BitBtn2");
  Button1 = new QPushButton(QStringLiteral("Limpiar..."), this);
  nombra(Button1, "Button1");
  SpeedButton1 = new QToolButton(this);
  nombra(SpeedButton1, "SpeedButton1");
  SpeedButton1->setText(QStringLiteral("XLS"));
  SpeedButton1->setToolTip(QStringLiteral("Exportar a Hoja de Cálculo"));
  auto* botones = new QHBoxLayout;
  for (QWidget* b : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2),
                     static_cast<QWidget*>(Button1), static_cast<QWidget*>(SpeedButton1)})
    botones->addWidget(b);
  botones->addStretch(1);
  arriba->addLayout(botones, 2, 0, 1, 5);

  auto* memos = new QHBoxLayout;
  MemoCondiciones = new QPlainTextEdit(this);
  nombra(MemoCondiciones, "MemoCondiciones");
  MemoCodigo = new QPlainTextEdit(this);
  nombra(MemoCodigo, "MemoCodigo");
  // The coded conditions stay hidden and read-only until F12 is pressed.
  MemoCodigo->setReadOnly(true);
  MemoCodigo->setVisible(false);
  memos->addWidget(MemoCondiciones);
  memos->addWidget(MemoCodigo);
  MemoCondiciones->setMaximumHeight(110);
  MemoCodigo->setMaximumHeight(110);
  capas->addLayout(memos);

  Query1 = new db::Consulta(this);
  nombra(Query1, "Query1");
  DataSource1 = new ui::FuenteDatos(this);
  nombra(DataSource1, "DataSource1");
  DataSource1->SetDataSet(Query1);
  DetalleC = new ui::RejillaDatos(this);
  nombra(DetalleC, "DetalleC");
  DetalleC->SetSoloLectura(true);
  DetalleC->setSelectionBehavior(QAbstractItemView::SelectRows);
  DetalleC->SetFuente(DataSource1);
  capas->addWidget(DetalleC, 1);

  ui::Conecta(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  ui::Conecta(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  ui::Conecta(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  ui::Conecta(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  ui::Conecta(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
  ui::Conecta(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
  ui::Conecta(NumeroFormato, &QSpinBox::valueChanged, this, [this] { NumeroFormatoChange(); });
  ui::Conecta(Condicion1, &QComboBox::currentIndexChanged, this, [this] { Condicion1Change(); });
  ui::Conecta(&ui::Eventos::De(DetalleC), &ui::Eventos::DblClick, this, [this] { DetalleCDblClick(); });
}

TFormaBuscaSQL::~TFormaBuscaSQL() = default;

void TFormaBuscaSQL::FormShow() {
  // The Tag stays 0 unless a row is double-clicked, so closing the window any other way returns 0.
  SetTag(0);
  Condicion1->setFocus(Qt::OtherFocusReason);
}

void TFormaBuscaSQL::FormKeyDown(int& tecla, Qt::KeyboardModifiers) {
  if (tecla != Qt::Key_F12) return;
  MemoCodigo->setVisible(!MemoCodigo->isVisible());
  // Zeroing the key marks F12 as handled.
  tecla = 0;
}

// Only the rows of this table's catalog entry are read (a range on the TABLA index). For formats 1
// to 3 the filter keeps the rows marked Tamo 0, which are common to all formats, plus those of the
// chosen format: with format 2, the rows with Tamo 0 or 2.
void TFormaBuscaSQL::CargaCamposBusqueda(const QString& tabla, const QString& carpeta, int formato) {
  db::Tabla campos;
  campos.SetCarpeta(carpeta);
  campos.SetNombreTabla(QStringLiteral("campos.dbf"));
  campos.SetReadOnly(true);
  campos.Open();
  campos.SetIndexName(QStringLiteral("TABLA"));
  const QString catalogada = TablaCatalogoCampos(tabla);
  campos.SetRange({catalogada}, {catalogada});
  if (formato >= 1 && formato <= 3) {
    campos.SetFilter(QStringLiteral("(Tamo = 0 ) or (Tamo = %1)").arg(formato));
    campos.SetFiltered(true);
  }

  // With signals blocked, clearing and refilling the combo never calls Condicion1Change, so C1 and
  // T1 are cleared here by hand.
  const QSignalBlocker bloqueo(Condicion1);
  Condicion1->clear();
  Valor1->setEditText(QString());
  C1->clear();
  T1->clear();
  CamposBusqueda.clear();
  TiposCampoBusqueda.clear();
  DescripcionesBusqueda.clear();
  db::Campo& describe = campos.FieldByName(QStringLiteral("DESCRIBE"));
  db::Campo& campo = campos.FieldByName(QStringLiteral("CAMPO"));
  db::Campo& tipo = campos.FieldByName(QStringLiteral("TIPO"));
  for (campos.First(); !campos.Eof(); campos.Next()) {
    // Rows without a description are skipped, which keeps the three lists aligned by index with
    // the combo's items.
    if (describe.AsString().isEmpty()) continue;
    DescripcionesBusqueda << describe.AsString();
    CamposBusqueda << campo.AsString().left(kLargoCampo);
    TiposCampoBusqueda << tipo.AsString().left(kLargoCampo);
  }
  Condicion1->addItems(DescripcionesBusqueda);
  // No field is chosen after a load, so C1 stays empty and BitBtn1Click refuses to add a condition
  // until the user picks one.
  Condicion1->setCurrentIndex(-1);
}

void TFormaBuscaSQL::Condicion1Change() {
  const int i = Condicion1->currentIndex();
  // An index of -1, or one past the lists, leaves both the field name and the type empty.
  C1->setText(i >= 0 && i < CamposBusqueda.size() ? CamposBusqueda[i] : QString());
  T1->setText(i >= 0 && i < TiposCampoBusqueda.size() ? TiposCampoBusqueda[i] : QString());
}

void TFormaBuscaSQL::BitBtn1Click() {
  // A field must be chosen: a condition without one could only break the
  // query.
  if (C1->text().isEmpty()) {
    MuestraMensaje(QStringLiteral("Seleccione el campo de la condición..."));
    return;
  }
  const QString valor = Valor1->currentText();
  // The date is read first, so a value that is no date adds nothing.
  const QString codigo = T1->text() == kTipoFecha && !valor.isEmpty() ? FechaBusquedaSQL(valor) : valor;
  // Condiciones keeps the coded value, while the memo line below keeps the value as typed.
  Condiciones.append({C1->text(), Operador1->currentText(), codigo});
  MemoCondiciones->appendPlainText(Condicion1->currentText() + u' ' + Operador1->currentText() + u' ' + valor);
  MuestraCondiciones();
}

void TFormaBuscaSQL::MuestraCondiciones() {
  QStringList lineas;
  for (const CondicionBusqueda& c : std::as_const(Condiciones)) lineas << LineaCodigoBusqueda(c);
  MemoCodigo->setPlainText(lineas.join(u'\n'));
}

// Reads the chosen table's real field names from the data folder. Each condition's field is
// matched to one of them, trimmed and case-insensitively, and an unmatched field throws an Sql
// error before any query runs. With conditions on CLCLI_F and FEDOC_F, the text becomes the
// current select, then ,CLCLI_F,FEDOC_F From "folder\table" WHERE CLCLI_F ... and FEDOC_F ...
QString TFormaBuscaSQL::TextoConsulta() const {
  // A field name comes from Campos.DBF: it enters the statement only as one
  // of the table's own fields, spelt as the table has it.
  db::Tabla tabla;
  tabla.SetCarpeta(Datos.CarpetaDatos);
  tabla.SetNombreTabla(TablaActual);
  tabla.SetReadOnly(true);
  tabla.Open();
  const QStringList propios = tabla.NombresCampos();
  tabla.Close();
  QString condiciones;
  QString columnas;
  for (const CondicionBusqueda& c : Condiciones) {
    const auto propio = std::find_if(propios.begin(), propios.end(), [&c](const QString& nombre) {
      return nombre.compare(c.campo.trimmed(), Qt::CaseInsensitive) == 0;
    });
    if (propio == propios.end())
      throw plat::Error(plat::Clase::Sql, QStringLiteral("El campo \"%1\" del catálogo de campos no es de la tabla %2")
                                              .arg(c.campo, TablaActual));
    if (!condiciones.isEmpty()) condiciones += QStringLiteral(" and ");
    condiciones += *propio + u' ' + CondicionSQLBusqueda(c.operador, c.valor);
    // Each searched field is also added as a column, so a field that the select already names
    // comes back twice (the NOMBR_F_1 case handled in BitBtn2Click).
    columnas += u',' + *propio;
  }
  QString texto = SelectActual + columnas + QStringLiteral(" From \"") + fs::Une(Datos.CarpetaDatos, TablaActual) + u'"';
  if (!Condiciones.isEmpty()) texto += QStringLiteral(" WHERE ") + condiciones;
  if (!Datos.LlaveEncabezado.isEmpty()) texto += QStringLiteral(" order by ") + LlaveActual;
  return texto;
}

void TFormaBuscaSQL::BitBtn2Click() {
  // The old result and its columns are dropped first, so a query that fails leaves an empty grid.
  Query1->Close();
  DetalleC->QuitaColumnas();
  try {
    Query1->SetSQL(TextoConsulta());
    Query1->Open();
  } catch (const plat::Error& e) {
    // The conditions stay, to be mended.
    Query1->Close();
    MuestraMensaje(e.mensaje());
    return;
  }
  // A column of a field of the list is titled with its caption; a repeated
  // column (NOMBR_F_1) is the same field.
  static const QRegularExpression kRepetido(QStringLiteral("^(.*)_\\d+$"));
  // Each column is titled with its field's catalog caption. NOMBR_F_1 has no entry of its own, so
  // the pattern strips the _1 and uses NOMBR_F's caption; a column tied to no catalog field keeps
  // its own name.
  for (const QString& nombre : Query1->NombresCampos()) {
    int i = CamposBusqueda.indexOf(nombre);
    if (i < 0) {
      const QRegularExpressionMatch m = kRepetido.match(nombre);
      if (m.hasMatch()) i = CamposBusqueda.indexOf(m.captured(1));
    }
    DetalleC->AgregaColumna(nombre, i >= 0 ? DescripcionesBusqueda[i] : nombre);
  }
}

// Only the conditions are cleared; the field list and the chosen field stay.
void TFormaBuscaSQL::LimpiaCondiciones() {
  Condiciones.clear();
  MemoCondiciones->clear();
  MemoCodigo->clear();
}

void TFormaBuscaSQL::Button1Click() { LimpiaCondiciones(); }

void TFormaBuscaSQL::RadioButton1Click() {
  // The fields are loaded first; then the current table, key and select switch to the header, and
  // the conditions are cleared because they named fields of the table chosen before.
  CargaCamposBusqueda(LabelEncabezado->text(), Datos.CarpetaPrograma, NumeroFormato->value());
  TablaActual = LabelEncabezado->text();
  LlaveActual = Datos.LlaveEncabezado;
  SelectActual = Datos.SelectEncabezado;
  LimpiaCondiciones();
}

void TFormaBuscaSQL::RadioButton2Click() {
  CargaCamposBusqueda(LabelDetalle->text(), Datos.CarpetaPrograma, NumeroFormato->value());
  TablaActual = LabelDetalle->text();
  LlaveActual = Datos.LlaveDetalle;
  SelectActual = Datos.SelectDetalle;
  LimpiaCondiciones();
}

void TFormaBuscaSQL::NumeroFormatoChange() {
  // Until a table is chosen there is nothing to reload. The conditions are kept, since the format
  // only changes which fields are offered.
  if (!RadioButton1->isChecked() && !RadioButton2->isChecked()) return;
  const QString tabla = RadioButton2->isChecked() ? LabelDetalle->text() : LabelEncabezado->text();
  CargaCamposBusqueda(tabla, Datos.CarpetaPrograma, NumeroFormato->value());
}

void TFormaBuscaSQL::DetalleCDblClick() {
  // Nothing is returned while no result is open, the result has no rows, or it has no columns.
  if (!Query1->Active() || Query1->IsEmpty() || Query1->FieldCount() == 0) return;
  // The first column, read as an integer and narrowed to int, becomes the result; it is the first
  // column produced by the current select.
  SetTag(static_cast<int>(Query1->Fields(0).AsInteger()));
  Close();
}

void TFormaBuscaSQL::SpeedButton1Click() {
  // Export works only on a result that has been run.
  if (!Query1->Active()) return;
  const QString nombre = hoja::NombreHoja(fs::Une(Datos.CarpetaPrograma, QStringLiteral("tempo\\tempo.xls")), false);
  try {
    ExportaRejilla(*DetalleC, nombre);
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
  }
}

int MuestraBusquedaAvanzada(const BusquedaAvanzada& datos) {
  // When FormaBuscaSQL() gives no window, one is made here and destroyed on return.
  std::unique_ptr<TFormaBuscaSQL> propia;
  TFormaBuscaSQL* forma = FormaBuscaSQL();
  if (!forma) {
    propia = std::make_unique<TFormaBuscaSQL>();
    forma = propia.get();
  }
  forma->Datos = datos;
  forma->TablaActual = datos.TablaEncabezado;
  forma->LlaveActual = datos.LlaveEncabezado;
  forma->SelectActual = datos.SelectEncabezado;
  forma->LabelEncabezado->setText(datos.TablaEncabezado);
  forma->LabelDetalle->setText(datos.TablaDetalle);
  // At the first showing, neither table is chosen, so the header is selected and its fields are
  // loaded. If the detail table was left chosen, it is reloaded with the new data, which also
  // replaces the current table set just above. If the header was left chosen, nothing is reloaded
  // and the last showing's field list and conditions stay.
  if (!forma->RadioButton1->isChecked() && !forma->RadioButton2->isChecked()) {
    forma->RadioButton1->setChecked(true);
    forma->RadioButton1Click();
  } else if (forma->RadioButton2->isChecked()) {
    forma->RadioButton2Click();
  }
  forma->ShowModal();
  // The Tag is read after the modal loop ends, so it is 0 or the double-clicked row's value.
  return forma->Tag();
}
