/*
 * Lets a user browse suppliers one at a time and see each supplier's live purchase receipts,
 * narrowed to the chosen currency and, if wanted, to receipts with a balance. The header shows
 * charges, payments and balance summed over those receipts, and stored supplier totals are
 * corrected when they differ. Tag works as a "prepared" flag: Prepara opens the three tables,
 * loads the currency box, filters the account entries and sets 1, while FormClose closes
 * everything and sets 0. Every move to another supplier (navigator, Ctrl+A/Ctrl+S, search, the
 * catalogue's "Saldo...") runs FiltraDocumentosProveedor and then RecalculaSaldoProveedor. For
 * bulk payment, receipts are collected in a side list and paid together through a PlanPagoMasivo.
 */
#include "purchasing/ConsultaCuePagar.h"

#include "customers/CuentasCobrar.h"
#include "inventory/TotalesProveedor.h"
#include "customers/ImpresionCatalogo.h"
#include "customers/PiezasCatalogo.h"
#include "formats/ImporteLetra.h"
#include "formats/Interprete.h"
#include "formats/edicion.h"
#include "foundation/advierte.h"
#include "foundation/ayudaMod.h"
#include "foundation/buscar.h"
#include "foundation/describe.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_tablas.h"
#include "foundation/rutinas_texto.h"
#include "foundation/rutinas_usuarios.h"
#include "platform/Error.h"
#include "platform/db/Literales.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/Eventos.h"
#include "platform/ui/FuenteDatos.h"
#include "platform/ui/RejillaDatos.h"
#include "pos/CaptuRap_comun.h"
#include "pos/CuentasVenta.h"
#include "purchasing/CuentaPagar.h"
#include "purchasing/CxPDetalle.h"
#include "purchasing/PagoMasivo.h"
#include "purchasing/Proveedo.h"
#include "purchasing/RegistroProveedor.h"
#include "purchasing/ReportesCuePagar.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"
#include "shell/Moneda.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kTablaCompras = QStringLiteral("COMPRASE.DBF");
// Index tag on the supplier key of the receipts; both the grid's table and the private cursors use
// it, so SetRange({clave}, {clave}) keeps one supplier's receipts.
const QString kTagProveedorCompra = QStringLiteral("CLPRV_O");

// A null nombre leaves the object name unset; the unnamed captions of the layout use this.
QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto = {}) {
  auto* l = new QLabel(texto, padre);
  if (nombre) l->setObjectName(QString::fromLatin1(nombre));
  return l;
}

// Reads the field as a real and turns it into Dinero, so the sums below are kept in Dinero rather
// than float.
Dinero Importe(const db::Dataset& fila, const char* campo) {
  return Dinero::DeReal(fila.FieldByName(QString::fromLatin1(campo)).AsFloat());
}

// Trimmed so that padded stored values compare equal to the trimmed text of the box.
QString Divisa(const TRegistroMoneda& m) { return m.Campos[MonedaDivisa].trimmed(); }
QString Abreviatura(const TRegistroMoneda& m) { return m.Campos[MonedaAbreviatura].trimmed(); }

// The national currency among the records: the one named or abbreviated
// "M.N.", else the first with a name; -1 without one.
qsizetype MonedaNacional(const QVector<TRegistroMoneda>& monedas) {
  for (qsizetype i = 0; i < monedas.size(); ++i)
    if (Divisa(monedas[i]) == kMonedaNacional || Abreviatura(monedas[i]) == kMonedaNacional) return i;
  // Fallback pass: with records ("", "X") and ("Euro", "EUR") and neither spelled "M.N.", the
  // result is 1, the first with a name; with ("Dólar", "USD") and ("Peso", "M.N.") the first pass
  // already gives 1.
  for (qsizetype i = 0; i < monedas.size(); ++i)
    if (!Divisa(monedas[i]).isEmpty()) return i;
  return -1;
}

// The record a choice of the box names, by name or abbreviation ("M.N."
// the national one); -1 for none.
qsizetype MonedaDe(const QVector<TRegistroMoneda>& monedas, const QString& eleccion) {
  const QString texto = eleccion.trimmed();
  // "M.N." resolves through MonedaNacional, so it finds the national record even when no record is
  // spelled that way.
  if (texto == kMonedaNacional) return MonedaNacional(monedas);
  for (qsizetype i = 0; i < monedas.size(); ++i)
    if (!texto.isEmpty() && (Divisa(monedas[i]) == texto || Abreviatura(monedas[i]) == texto)) return i;
  return -1;
}

// moneda.vrl of the data folder; none when it is missing or unreadable.
QVector<TRegistroMoneda> LeeMonedas() {
  try {
    // A missing file gives an empty list, as does a read that raises plat::Error; callers then
    // work with no records and only "M.N." plus receipt currencies.
    const QString archivo = fs::Une(CarpetaDatosEmpresa(), kArchivoMonedas);
    if (fs::ExisteArchivo(archivo)) return RegistrosMoneda(fs::LeeBytes(archivo));
  } catch (const plat::Error&) {
  }
  return {};
}

// Every currency the receipts of `compras` store, blank left out, in the
// order first met.
QStringList MonedasUsadas(const db::Tabla& compras) {
  QStringList usadas;
  // With TablaCompras closed, nothing is read; Prepara opens the tables before CargaMonedas for
  // this reason.
  if (!compras.Active()) return usadas;
  // A separate read-only table on the same folder and file walks every receipt of every supplier,
  // ignoring the grid's range and filter and leaving its cursor where it is.
  db::Tabla todas;
  try {
    todas.SetCarpeta(compras.Carpeta());
    todas.SetNombreTabla(compras.NombreTabla());
    todas.SetReadOnly(true);
    todas.Open();
    const db::Campo* moneda = todas.FindField(QStringLiteral("MONED_O"));
    // Without a MONED_O field the list stays empty; an error partway through returns what was
    // gathered so far.
    if (!moneda) return usadas;
    for (todas.First(); !todas.Eof(); todas.Next()) {
      const QString texto = moneda->AsString().trimmed();
      if (!texto.isEmpty() && !usadas.contains(texto)) usadas << texto;
    }
  } catch (const plat::Error&) {
  }
  return usadas;
}

}  // namespace

// Builds the receipt filter: cancelled receipts (STDOC_O 'C') are left out, "only with balance"
// keeps balances above one cent, and MONED_O must equal one of formas joined with OR. With
// soloConSaldo and formas {"Dólar", "USD"}: "(STDOC_O <>'C' and SALDO_O>0.01) and (MONED_O=<Dólar
// literal> OR MONED_O=<USD literal>)". FormasMoneda always returns at least one form.
QString FiltroComprasProveedor(bool soloConSaldo, const QStringList& formas) {
  const QString base =
      soloConSaldo ? QStringLiteral("STDOC_O <>'C' and SALDO_O>0.01") : QStringLiteral("STDOC_O <>'C'");
  QStringList iguales;
  for (const QString& forma : formas) iguales << QStringLiteral("MONED_O=") + db::LiteralApostrofos(forma);
  return u'(' + base + QStringLiteral(") and (") + iguales.join(QStringLiteral(" OR ")) + u')';
}

// Keeps only purchase-charge entries; with "only with balance" any nonzero SALDO_CP stays,
// negative ones included.
QString FiltroCuentasPagar(bool soloConSaldo) {
  const QString cargos = QStringLiteral("TIMOV_CP=") + QString::number(kConceptoCargoCompra);
  return soloConSaldo ? cargos + QStringLiteral(" AND SALDO_CP<>0") : cargos;
}

TFormaConsultaCuePagar::TFormaConsultaCuePagar(QWidget* owner) : ui::Forma(owner) {
  // The first window built becomes the one ui::InstanciaDe holds; later ones leave it in place.
  if (!ui::InstanciaDe<TFormaConsultaCuePagar>()) ui::InstanciaDe<TFormaConsultaCuePagar>() = this;
  setObjectName(QStringLiteral("FormaConsultaCuePagar"));
  setWindowTitle(QStringLiteral("Consulta de Cuentas por Pagar"));
  SetKeyPreview(true);
  // Components come before ConectaEventos, which connects to the pointers CreaComponentes fills.
  CreaComponentes();
  ConectaEventos();
  InstalaReportesCuentasPagar(*this);
}

void TFormaConsultaCuePagar::CreaMenu() {
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  QMenu* archivo = MenuCatalogo(MainMenu1, "Archivo1", QStringLiteral("&Archivo"));
  Salir1 = ItemCatalogo(archivo, "Salir1", QStringLiteral("Salir"));
  QMenu* registro = MenuCatalogo(MainMenu1, "Registro1", QStringLiteral("&Registro"));
  Buscar1 = ItemCatalogo(registro, "Buscar1", QStringLiteral("Buscar"), "Ctrl+B");
  QMenu* ver = MenuCatalogo(MainMenu1, "Ver1", QStringLiteral("&Ver"));
  SoloconSaldo1 = ItemCatalogo(ver, "SoloconSaldo1", QStringLiteral("Solo con Saldo"));
  SoloconSaldo1->setCheckable(true);
  // Checked at start, so the first view shows only receipts and entries with a balance.
  SoloconSaldo1->setChecked(true);
  PagoMasivo1 = ItemCatalogo(ver, "PagoMasivo1", QStringLiteral("Pago Masivo"));
  PagoMasivo1->setCheckable(true);
  Agregar1 = ItemCatalogo(ver, "Agregar1", QStringLiteral("Agregar"));
  Aplicar1 = ItemCatalogo(ver, "Aplicar1", QStringLiteral("Aplicar"));
  QMenu* ayuda = MenuCatalogo(MainMenu1, "Ayuda1", QStringLiteral("A&yuda"));
  Informacion1 = ItemCatalogo(ayuda, "Informacion1", QStringLiteral("Informacion"));
}

void TFormaConsultaCuePagar::CreaComponentes() {
  resize(860, 520);
  // Tables get a file and index tag here but no folder; AbreTablasCxP points them at the company's
  // folders and opens them.
  const auto tabla = [this](const char* nombre, const QString& archivo, const QString& tag) {
    auto* t = new db::Tabla(this);
    t->setObjectName(QString::fromLatin1(nombre));
    t->SetNombreTabla(archivo);
    t->SetIndexName(tag);
    return t;
  };
  TablaProveedo = tabla("TablaProveedo", kTablaProveedores, kTagClaveProveedor);
  TablaCompras = tabla("TablaCompras", kTablaCompras, kTagProveedorCompra);
  TablaDeta = tabla("TablaDeta", kTablaCuentasPagar, QStringLiteral("CLPRO_CP"));
  EsperaBloqueos(*TablaCompras);
  EsperaBloqueos(*TablaDeta);
  FuenteProveedo = new ui::FuenteDatos(this);
  FuenteProveedo->setObjectName(QStringLiteral("FuenteProveedo"));
  FuenteProveedo->SetDataSet(TablaProveedo);
  FuenteProveedo->SetAutoEdit(false);
  FuenteCompras = new ui::FuenteDatos(this);
  FuenteCompras->setObjectName(QStringLiteral("FuenteCompras"));
  FuenteCompras->SetDataSet(TablaCompras);
  FuenteCompras->SetAutoEdit(false);

  CreaMenu();
  Panel1 = new ui::Panel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  ClaveProveedor = new ui::EtiquetaDatos(Panel1);
  ClaveProveedor->setObjectName(QStringLiteral("ClaveProveedor"));
  ClaveProveedor->SetFuente(FuenteProveedo);
  ClaveProveedor->SetCampo(QStringLiteral("CLAVE_P"));
  Nombre = Etiqueta(Panel1, "Nombre");
  Cargos = Etiqueta(Panel1, "Cargos");
  Abonos = Etiqueta(Panel1, "Abonos");
  Saldo = Etiqueta(Panel1, "Saldo");
  QFont fija(QStringLiteral("Courier"));
  fija.setBold(true);
  for (QLabel* l : {Cargos, Abonos, Saldo}) l->setFont(fija);
  DBNavigator1 = new ui::Navegador(Panel1);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1->SetFuente(FuenteProveedo);
  editDIVIO_CP = new QComboBox(Panel1);
  editDIVIO_CP->setObjectName(QStringLiteral("editDIVIO_CP"));
  editDIVIO_CP->setEditable(true);
  // Starts on the national currency; typing into the box refilters through editTextChanged, once
  // the window is connected.
  editDIVIO_CP->setEditText(kMonedaNacional);
  const auto boton = [this](const char* nombre, const QString& texto) {
    auto* b = new QPushButton(texto, Panel1);
    b->setObjectName(QString::fromLatin1(nombre));
    return b;
  };
  BitBtn1 = boton("BitBtn1", QStringLiteral("&Pagos y Movimientos"));
  BitBtn2 = boton("BitBtn2", QStringLiteral("Agregar"));
  BitBtn3 = boton("BitBtn3", QStringLiteral("Aplicar"));
  BotonBuscar = boton("BotonBuscar", QStringLiteral("Buscar"));
  BotonPreliminar = boton("BotonPreliminar", QStringLiteral("Presentación Preliminar"));
  BotonSalir = boton("BotonSalir", QStringLiteral("Salir"));

  auto* cabeza = new QGridLayout(Panel1);
  cabeza->addWidget(Etiqueta(Panel1, nullptr, QStringLiteral("Proveedor")), 0, 0);
  cabeza->addWidget(ClaveProveedor, 0, 1);
  cabeza->addWidget(DBNavigator1, 0, 2);
  cabeza->addWidget(Nombre, 1, 0, 1, 3);
  cabeza->addWidget(Etiqueta(Panel1, nullptr, QStringLiteral("Moneda")), 2, 0);
  cabeza->addWidget(editDIVIO_CP, 2, 1);
  auto* totales = new QVBoxLayout;
  for (QLabel* l : {Cargos, Abonos, Saldo}) totales->addWidget(l);
  cabeza->addLayout(totales, 0, 3, 3, 1);
  auto* botones = new QHBoxLayout;
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BotonBuscar, BotonPreliminar}) botones->addWidget(b);
  botones->addStretch();
  botones->addWidget(BotonSalir);
  cabeza->addLayout(botones, 3, 0, 1, 4);
  cabeza->setContentsMargins(6, 6, 4, 6);
  cabeza->setColumnStretch(3, 1);

  Detalle2 = new ui::RejillaDatos(this);
  Detalle2->setObjectName(QStringLiteral("Detalle2"));
  Detalle2->SetFuente(FuenteCompras);
  Detalle2->SetSoloLectura(true);
  Detalle2->setSelectionBehavior(QAbstractItemView::SelectRows);
  for (const auto& [campo, titulo] :
       {std::pair{"CLDOC_O", "Número de Compra"}, std::pair{"FEDOC_O", "Fecha Doc."}, std::pair{"FEPAG_O", "Fecha Pago"},
        std::pair{"IMDOC_O", "Importe"}, std::pair{"SALDO_O", "Saldo"}, std::pair{"ABONO_O", "Abonos"},
        std::pair{"REFER_O", "Referencia"}, std::pair{"CONTR_O", "Contrarrecibo"}, std::pair{"MONED_O", "MONED_O"}})
    Detalle2->AgregaColumna(QString::fromLatin1(campo), QString::fromUtf8(titulo));
  // Every column but the number: whole numbers "###,###", reals
  // "###,##0.00", the rest as stored; an empty value stays empty.
  Detalle2->TextoCelda = [](const db::Campo& campo, const QVariant& valor, const QString& texto) {
    if (!valor.isValid() || campo.Nombre().compare(QStringLiteral("CLDOC_O"), Qt::CaseInsensitive) == 0) return texto;
    if (campo.Tipo() == db::TipoDato::Entero) return FormatoMascara(QStringLiteral("###,###"), valor.toDouble());
    if (campo.Tipo() == db::TipoDato::Flotante || campo.Tipo() == db::TipoDato::Moneda)
      return FormatoMascara(QStringLiteral("###,##0.00"), valor.toDouble());
    return texto;
  };
  BarraEstado = Etiqueta(this, "BarraEstado", QStringLiteral("Oprime Enter ó Doble Click  para Ver  Detalle y Movimientos"));

  ListBoxPagos = new QListWidget(this);
  ListBoxPagos->setObjectName(QStringLiteral("ListBoxPagos"));
  // This width is also what AjustaAncho adds to the window while the list is visible.
  ListBoxPagos->setMaximumWidth(140);
  ListBoxPagos->hide();
  LabelTotal = Etiqueta(this, "LabelTotal");
  LabelTotal->hide();

  auto* lista = new QVBoxLayout;
  lista->addWidget(Detalle2, 1);
  lista->addWidget(BarraEstado);
  auto* pagos = new QVBoxLayout;
  pagos->addWidget(ListBoxPagos, 1);
  pagos->addWidget(LabelTotal);
  auto* cuerpo = new QHBoxLayout;
  cuerpo->addLayout(lista, 1);
  cuerpo->addLayout(pagos);
  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->setSpacing(0);
  capa->setMenuBar(MainMenu1);
  capa->addWidget(Panel1);
  capa->addLayout(cuerpo, 1);
}

void TFormaConsultaCuePagar::ConectaEventos() {
  ui::Conecta(BitBtn1, &QPushButton::clicked, this, [this] { AbreCuentaCompra(); });
  ui::Conecta(BitBtn2, &QPushButton::clicked, this, [this] { Agregar1Click(); });
  ui::Conecta(BitBtn3, &QPushButton::clicked, this, [this] { Aplicar1Click(); });
  ui::Conecta(BotonBuscar, &QPushButton::clicked, this, [this] { BotonBuscarClick(); });
  ui::Conecta(BotonPreliminar, &QPushButton::clicked, this, [this] { BotonPreliminarClick(); });
  ui::Conecta(BotonSalir, &QPushButton::clicked, this, [this] { Close(); });
  ui::Conecta(Salir1, &QAction::triggered, this, [this] { Close(); });
  ui::Conecta(Buscar1, &QAction::triggered, this, [this] { BotonBuscarClick(); });
  ui::Conecta(SoloconSaldo1, &QAction::triggered, this, [this] { SoloconSaldo1Click(); });
  ui::Conecta(PagoMasivo1, &QAction::triggered, this, [this] { PagoMasivo1Click(); });
  ui::Conecta(Agregar1, &QAction::triggered, this, [this] { Agregar1Click(); });
  ui::Conecta(Aplicar1, &QAction::triggered, this, [this] { Aplicar1Click(); });
  ui::Conecta(Informacion1, &QAction::triggered, this, [this] {
    try {
      EscribeIndiceAyuda(*MainMenu1, objectName());
    } catch (const plat::Error& e) {
      MuestraMensaje(e.mensaje());
    }
  });
  // Every navigator button goes through MueveProveedor, which also empties the bulk-payment list,
  // since that list belongs to one supplier.
  ui::Conecta(DBNavigator1, &ui::Navegador::Click, this, [this](ui::Navegador::Boton) { MueveProveedor(); });
  ui::Conecta(&ui::Eventos::De(BotonBuscar), &ui::Eventos::MouseDown, this, [this](Qt::MouseButton tecla, QPoint) {
    // The description is placed at the window's position plus the button's offset, just under the
    // button.
    MuestraDescripcion(tecla, x() + BotonBuscar->x(), y() + BotonBuscar->y() + BotonBuscar->height(), 47);
  });
  ui::Eventos& lista = ui::Eventos::De(Detalle2);
  ui::Conecta(&lista, &ui::Eventos::DblClick, this, [this] { AbreCuentaCompra(); });
  ui::Conecta(&lista, &ui::Eventos::KeyDown, this, [this](int& tecla, Qt::KeyboardModifiers) {
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return;
    // Zeroing the key consumes Enter, so the grid does not also act on it.
    tecla = 0;
    AbreCuentaCompra();
  });
  ui::Conecta(&ui::Eventos::De(editDIVIO_CP), &ui::Eventos::Enter, this, [this] { editDIVIO_CPEnter(); });
  ui::Conecta(editDIVIO_CP, &QComboBox::editTextChanged, this, [this](const QString& texto) {
    // CargaMonedas sets cargandoMonedas_ while it clears and refills the box, so those changes do
    // not refilter; an empty text is also ignored, so clearing the box while typing does not
    // filter on a blank currency.
    if (cargandoMonedas_ || texto.isEmpty()) return;
    FiltraDocumentosProveedor();
    RecalculaSaldoProveedor();
  });
}

// --- Preparation.

void TFormaConsultaCuePagar::AbreTablasCxP() {
  const db::Carpetas carpetas = CarpetasEmpresa();
  // With no data folder nothing is opened, and the tables stay closed; callers check Active()
  // afterwards.
  if (carpetas.datos.isEmpty()) return;
  for (db::Tabla* t : {TablaProveedo, TablaCompras, TablaDeta}) {
    // Each table is closed first so ApuntaTabla repoints it before it opens again.
    t->Close();
    ApuntaTabla(*t, carpetas);
    AbreTabla(*t);
  }
}

void TFormaConsultaCuePagar::FiltraCuentasPagar() {
  if (!TablaDeta->Active()) return;
  try {
    // The entry filter follows "Solo con Saldo", the same switch the receipt filter uses.
    TablaDeta->SetFilter(FiltroCuentasPagar(SoloconSaldo1->isChecked()));
    TablaDeta->SetFiltered(true);
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
  }
}

void TFormaConsultaCuePagar::Prepara() {
  // Order matters: CargaMonedas reads receipt currencies from TablaCompras and FiltraCuentasPagar
  // needs TablaDeta open, so the tables open first.
  AbreTablasCxP();
  CargaMonedas();
  FiltraCuentasPagar();
  QString formato;
  LeeLineaConfig(ConfFormatoCxP, formato);
  // The print format is the configured file name under the program's consulta folder; with an
  // empty setting this is only the folder, which BotonPreliminarClick's existence check passes
  // over.
  FormatoCxP = CarpetaPrograma(QStringLiteral("\\consulta\\")) + formato;
  // Marks the window prepared, so FiltraDocumentosProveedor and PosicionaCuentaProveedor do not
  // prepare it again.
  SetTag(1);
}

void TFormaConsultaCuePagar::AjustaAncho() {
  // The list of payments widens the window while it is shown.
  const int lista = ListBoxPagos->maximumWidth();
  // Example: list visible at width 900 gives 860 + 140 = 1000; list hidden at width 1000 gives
  // 860.
  if (ListBoxPagos->isVisible() && width() < 860 + lista) resize(860 + lista, height());
  else if (!ListBoxPagos->isVisible() && width() > 860) resize(860, height());
}

void TFormaConsultaCuePagar::FormShow() {
  // On each showing the width is adjusted to the list's visibility, then the filters are set
  // before the totals are summed from them.
  AjustaAncho();
  FiltraCuentasPagar();
  FiltraDocumentosProveedor();
  RecalculaSaldoProveedor();
}

void TFormaConsultaCuePagar::FormActivate() {
  // Tag is 0 only before the first activation after construction or after FormClose, so
  // preparation runs once per opening.
  if (Tag() == 0) {
    Prepara();
    RecalculaSaldoProveedor();
  }
  SetTag(1);
  // Refreshed on every activation so entries changed in other windows are shown.
  if (TablaDeta->Active()) TablaDeta->Refresh();
}

void TFormaConsultaCuePagar::FormClose() {
  if (TablaDeta->Active()) TablaDeta->SetFiltered(false);
  // Nothing kept open once closed (a reindex needs the tables to itself):
  // the next showing prepares the window again.
  for (db::Tabla* t : {TablaProveedo, TablaCompras, TablaDeta}) t->Close();
  // With Tag back at 0, the next activation prepares and reopens the tables.
  SetTag(0);
}

void TFormaConsultaCuePagar::PosicionaCuentaProveedor(const QString& clave) {
  // Can be called from the catalogue before this window was ever activated, so it prepares on
  // demand.
  if (Tag() == 0 || !TablaProveedo->Active()) Prepara();
  if (!TablaProveedo->Active()) return;
  // Puts the key order back, since a name search may have switched it.
  TablaProveedo->SetIndexName(kTagClaveProveedor);
  try {
    TablaProveedo->FindNearest({clave});
  } catch (const plat::Error&) {
    // A key that cannot be searched leaves the view on the first supplier.
    TablaProveedo->First();
  }
  FiltraDocumentosProveedor();
  RecalculaSaldoProveedor();
}

// On an editable box, currentText is the edit text, so a typed currency counts even if it is not
// in the list.
QString TFormaConsultaCuePagar::MonedaElegida() const { return editDIVIO_CP->currentText(); }

// Lists the spellings a receipt may store for the chosen currency. With a national record
// ("Pesos", "P"), choosing "M.N." gives {"M.N.", "Pesos", "P", ""}; the trailing blank makes
// receipts with no currency count as national. Choosing "Dólar" with record ("Dólar", "USD") gives
// {"Dólar", "USD"}; an unlisted "EUR" gives {"EUR"}.
QStringList TFormaConsultaCuePagar::FormasMoneda() const {
  const QString eleccion = MonedaElegida().trimmed();
  QStringList formas;
  const qsizetype i = MonedaDe(monedas_, eleccion);
  if (eleccion == kMonedaNacional) formas << kMonedaNacional;
  if (i >= 0) {
    for (const QString& forma : {Divisa(monedas_[i]), Abreviatura(monedas_[i])})
      if (!forma.isEmpty() && !formas.contains(forma)) formas << forma;
  } else if (eleccion != kMonedaNacional) {
    formas << eleccion;
  }
  if (eleccion == kMonedaNacional) formas << QString();
  return formas;
}

void TFormaConsultaCuePagar::CargaMonedas() {
  monedas_ = LeeMonedas();
  // The list order is "M.N.", then the other named records, then receipt currencies that match no
  // record; the national record is left out because "M.N." stands for it.
  QStringList nombres{kMonedaNacional};
  const qsizetype nacional = MonedaNacional(monedas_);
  for (qsizetype i = 0; i < monedas_.size(); ++i)
    if (i != nacional && !Divisa(monedas_[i]).isEmpty() && !nombres.contains(Divisa(monedas_[i])))
      nombres << Divisa(monedas_[i]);
  // A currency the receipts store under a name or abbreviation of a listed
  // one is that one.
  for (const QString& usada : MonedasUsadas(*TablaCompras)) {
    const qsizetype i = MonedaDe(monedas_, usada);
    if (usada != kMonedaNacional && i < 0 && !nombres.contains(usada)) nombres << usada;
  }
  // The current choice is kept across the reload. findText gives -1 when the choice is not among
  // the names, so no item is selected, and setEditText then restores the text, with "M.N." when it
  // was empty.
  const QString eleccion = MonedaElegida();
  cargandoMonedas_ = true;
  editDIVIO_CP->clear();
  editDIVIO_CP->addItems(nombres);
  editDIVIO_CP->setCurrentIndex(editDIVIO_CP->findText(eleccion));
  editDIVIO_CP->setEditText(eleccion.isEmpty() ? kMonedaNacional : eleccion);
  cargandoMonedas_ = false;
}

void TFormaConsultaCuePagar::FiltraDocumentosProveedor() {
  // Prepares on demand; without open tables there is nothing to filter.
  if (Tag() == 0 || !TablaCompras->Active()) Prepara();
  if (!TablaCompras->Active() || !TablaProveedo->Active()) return;
  // What dead stations of any PC left half done ("Pago Masivo" runs among
  // it) is finished before the receipts are shown and the supplier's
  // totals stored from them.
  TerminaTrabajosCuentasPagar(QString(), [this](const QString& m) { MuestraMensaje(m); });
  // With an empty supplier table this key is blank, and the range below then selects receipts with
  // a blank key.
  const QString clave = TablaProveedo->FieldByName(QStringLiteral("CLAVE_P")).AsString();
  try {
    TablaCompras->SetIndexName(kTagProveedorCompra);
    // The range limits the view to this supplier on the key index; the filter then drops cancelled
    // receipts, other currencies and, optionally, settled ones. Errors are shown and the method
    // goes on.
    TablaCompras->SetRange({clave}, {clave});
    TablaCompras->SetFilter(FiltroComprasProveedor(SoloconSaldo1->isChecked(), FormasMoneda()));
    TablaCompras->SetFiltered(true);
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
  }
}

// Sums the charges and payments of the receipts the current filter keeps, then updates the labels
// and the stored totals. Example: receipts with IMDOC_O 1000/SALDO_O 400 and IMDOC_O 500/SALDO_O
// 500 give charges 1500, payments 600 + 0 = 600 and balance 900. Payments are derived as amount
// minus balance, so the balance equals the sum of SALDO_O.
void TFormaConsultaCuePagar::RecalculaSaldoProveedor() {
  // A cursor of its own, so the list keeps its place.
  db::Tabla compras;
  try {
    ApuntaTabla(compras, QStringLiteral("ComprasE.dbf"));
    compras.SetIndexName(kTagProveedorCompra);
    compras.SetReadOnly(true);
    compras.Open();
  } catch (const plat::Error&) {
    // If the cursor cannot open, the window's tables are reopened and the labels keep their
    // previous text.
    AbreTablasCxP();
    return;
  }
  if (!TablaProveedo->Active()) return;
  // Totals start at zero on every call, so an empty supplier table or a failed walk shows zero or
  // the partial sums reached before the error.
  CargosProveedor = AbonosProveedor = SaldoProveedor = Dinero();
  const bool hayProveedor = !TablaProveedo->IsEmpty();
  const QString clave = TablaProveedo->FieldByName(QStringLiteral("CLAVE_P")).AsString();
  try {
    compras.SetRange({clave}, {clave});
    compras.SetFilter(FiltroComprasProveedor(SoloconSaldo1->isChecked(), FormasMoneda()));
    compras.SetFiltered(true);
    if (hayProveedor) {
      for (compras.First(); !compras.Eof(); compras.Next()) {
        const Dinero importe = Importe(compras, "IMDOC_O");
        CargosProveedor += importe;
        AbonosProveedor += importe - Importe(compras, "SALDO_O");
      }
    }
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
  }
  SaldoProveedor = CargosProveedor - AbonosProveedor;
  Nombre->setText(QStringLiteral("Nombre:  ") + TablaProveedo->FieldByName(QStringLiteral("NOMBR_P")).AsString());
  Cargos->setText(QStringLiteral("Cargos :   ") + TextoSaldoCuenta(CargosProveedor));
  Abonos->setText(QStringLiteral("Abonos : - ") + TextoSaldoCuenta(AbonosProveedor));
  Saldo->setText(QStringLiteral("Saldo  :   ") + TextoSaldoCuenta(SaldoProveedor));
  if (hayProveedor) {
    // The record keeps the totals of every live receipt, whatever the list
    // shows; totals written by an older program are put right, totals
    // already right are not written again. A write that fails (the record
    // held elsewhere) is let go: the holder stores them.
    try {
      // These totals come from TotalesProveedor over the supplier's receipts, independent of the
      // currency and balance filter the labels use, and are compared with CARGO_P, ABONO_P and
      // SALDO_P on the record.
      const TotalesProveedor recepciones(compras.Carpeta(), clave);
      const TotalesProveedor guardado = [this] {
        TotalesProveedor g;
        g.cargos = Importe(*TablaProveedo, "CARGO_P");
        g.abonos = Importe(*TablaProveedo, "ABONO_P");
        g.saldo = Importe(*TablaProveedo, "SALDO_P");
        return g;
      }();
      if (!(guardado == recepciones)) {
        // On the record shown, in the order the window keeps.
        EscrituraDirecta escritura;
        // The values are recomputed inside the write rather than reusing recepciones, so they
        // reflect the receipts at the moment of writing.
        escritura.Cambia(*TablaProveedo,
                         [&](const db::Dataset&) { return TotalesProveedor(compras.Carpeta(), clave).Valores(); });
      }
    } catch (const plat::Error&) {
      // An edit left open by the failed write is cancelled, so the supplier record is not left in
      // edit state.
      if (Editando(*TablaProveedo)) TablaProveedo->Cancel();
    }
  }
  // The grid's table is refreshed last, after any supplier write.
  if (TablaCompras->Active()) TablaCompras->Refresh();
}

// --- Moving between suppliers.

void TFormaConsultaCuePagar::MueveProveedor() {
  FiltraDocumentosProveedor();
  RecalculaSaldoProveedor();
  ListBoxPagos->clear();
  // The picked receipts and their total belong to the previous supplier, so both are reset on a
  // move.
  TotalPagos = Dinero();
}

void TFormaConsultaCuePagar::FormKeyDown(int& tecla, Qt::KeyboardModifiers shift) {
  // Only Ctrl alone counts: Ctrl+A moves to the previous supplier and Ctrl+S to the next; the key
  // is zeroed to consume it.
  if (shift != Qt::ControlModifier || !TablaProveedo->Active()) return;
  if (tecla == Qt::Key_A) {
    tecla = 0;
    TablaProveedo->Prior();
    MueveProveedor();
  } else if (tecla == Qt::Key_S) {
    tecla = 0;
    TablaProveedo->Next();
    MueveProveedor();
  }
}

void TFormaConsultaCuePagar::BotonBuscarClick() {
  if (!TablaProveedo->Active()) return;
  TFormaBusqueda busqueda;
  busqueda.ShowModal();
  // Esc leaves no option chosen: the search was cancelled.
  if (!busqueda.Clave->isChecked() && !busqueda.Nombre->isChecked()) return;
  const QString texto = busqueda.CajaBuscar->text();
  try {
    if (busqueda.Clave->isChecked()) {
      TablaProveedo->SetIndexName(kTagClaveProveedor);
      setWindowTitle(QStringLiteral("Consulta de Cuentas por Pagar Ordenado por Clave"));
      // The key text is fitted to the width of the CLAVE_P field before the nearest match is
      // sought; the chosen index also sets the navigator's order from then on.
      TablaProveedo->FindNearest({AjustaClave(texto, TablaProveedo->FieldByName(QStringLiteral("CLAVE_P")).Ancho())});
    } else {
      TablaProveedo->SetIndexName(kTagNombreProveedor);
      setWindowTitle(QStringLiteral("Consulta de Cuentas por Pagar Ordenado por Nombre"));
      TablaProveedo->FindNearest({texto});
    }
  } catch (const plat::Error&) {
    // An invalid value is reported, and the view is still refreshed for whichever supplier is
    // current.
    MuestraMensaje(QStringLiteral("Valor no Válido"));
  }
  FiltraDocumentosProveedor();
  RecalculaSaldoProveedor();
}

// --- Currency and view.

// Entering the box brings its list up to date; the choice stays, and so
// does the list of receipts.
void TFormaConsultaCuePagar::editDIVIO_CPEnter() { CargaMonedas(); }

void TFormaConsultaCuePagar::SoloconSaldo1Click() {
  // The switch drives both the entry filter and the receipt filter, so both are rebuilt before the
  // totals.
  FiltraCuentasPagar();
  FiltraDocumentosProveedor();
  RecalculaSaldoProveedor();
}

// --- A receipt's account.

void TFormaConsultaCuePagar::AbreCuentaCompra() {
  // With no receipt under the cursor there is nothing to open.
  if (!TablaCompras->Active() || TablaCompras->IsEmpty()) return;
  // The detail window is created once and reused on later openings.
  if (!FormaCxPDetalle()) new TFormaCxPDetalle(this);
  TFormaCxPDetalle& cuenta = *FormaCxPDetalle();
  cuenta.MuestraCxPDocumento(TablaCompras->FieldByName(QStringLiteral("CLDOC_O")).AsString());
  cuenta.ShowModal();
  // Payments made in the detail window change balances, so the list is refreshed, ignoring errors,
  // and the totals are summed again.
  try {
    TablaCompras->Refresh();
  } catch (const plat::Error&) {
  }
  RecalculaSaldoProveedor();
}

// --- Bulk payment.

void TFormaConsultaCuePagar::PagoMasivo1Click() {
  // The list and its total are shown or hidden together; the running total starts over on each
  // toggle.
  const bool visible = PagoMasivo1->isChecked();
  ListBoxPagos->setVisible(visible);
  LabelTotal->setVisible(visible);
  TotalPagos = Dinero();
  AjustaAncho();
}

void TFormaConsultaCuePagar::Agregar1Click() {
  if (!TablaCompras->Active() || TablaCompras->IsEmpty()) return;
  const QString numero = TablaCompras->FieldByName(QStringLiteral("CLDOC_O")).AsString();
  // A receipt already listed is ignored, so its balance is added once. Example: balances 400 and
  // 500 give a total of 900.
  if (!ListBoxPagos->findItems(numero, Qt::MatchExactly).isEmpty()) return;
  ListBoxPagos->addItem(numero);
  TotalPagos += Importe(*TablaCompras, "SALDO_O");
  LabelTotal->setText(FormatoMascara(QStringLiteral("###,##0.00"), TotalPagos));
}

void TFormaConsultaCuePagar::Aplicar1Click() {
  {
    // The question lives in its own block so the dialog is gone before any payment runs; only Tag
    // 1, the confirmation, goes on.
    TFormaAdvertencia pregunta;
    pregunta.Label1->setText(kConfirmaPagoMasivo);
    pregunta.ShowModal();
    if (pregunta.Tag() != 1) return;
  }
  if (!TablaCompras->Active() || !TablaDeta->Active() || ListBoxPagos->count() == 0) return;
  // The receipts of the view that are listed, in the order of the list
  // shown; each is paid through a cursor of its own, so a receipt leaving
  // the view once paid does not move the walk.
  QList<std::pair<QString, qint64>> porPagar;
  // The record number is remembered so the cursor can return there after the refreshes.
  const qint64 actual = TablaCompras->RecNo();
  // Listed numbers no longer in the filtered view are skipped; when a number appears twice in the
  // view, the first record found is kept.
  for (TablaCompras->First(); !TablaCompras->Eof(); TablaCompras->Next()) {
    const QString numero = TablaCompras->FieldByName(QStringLiteral("CLDOC_O")).AsString();
    if (!ListBoxPagos->findItems(numero, Qt::MatchExactly).isEmpty() &&
        std::none_of(porPagar.begin(), porPagar.end(), [&numero](const auto& p) { return p.first == numero; }))
      porPagar.append({numero, TablaCompras->RecNo()});
  }
  // One unit of work: a station killed in the middle leaves the rest to
  // the next start, which pays each receipt once.
  PlanPagoMasivo plan;
  plan.carpetaCompras = TablaCompras->Carpeta();
  plan.tablaCompras = TablaCompras->NombreTabla();
  plan.carpetaCuentas = TablaDeta->Carpeta();
  plan.tablaCuentas = TablaDeta->NombreTabla();
  plan.proveedor = TablaProveedo->FieldByName(QStringLiteral("CLAVE_P")).AsString();
  plan.nombre = TablaProveedo->FieldByName(QStringLiteral("NOMBR_P")).AsString();
  plan.recepciones = porPagar;
  // The total shown becomes what was paid: a receipt another station paid
  // or cancelled meanwhile is passed by, and one that owes less by now is
  // paid what it owes.
  TotalPagos = Dinero();
  try {
    // Each applied payment adds its amount to the total and reports the receipt's number.
    AplicaPagoMasivo(CarpetaPrograma(QString()), plan, [this](const PagoAplicado& pago) {
      TotalPagos += pago.importe;
      MuestraMensaje(QStringLiteral("Aplicara pagos a ") + pago.numero);
    });
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
  }
  LabelTotal->setText(FormatoMascara(QStringLiteral("###,##0.00"), TotalPagos));
  TablaDeta->Refresh();
  TablaCompras->Refresh();
  // A positive record number brings the grid back to the receipt it was on.
  if (actual > 0) TablaCompras->VeARegistro(actual);
}

// --- Preview and print.

void TFormaConsultaCuePagar::BotonPreliminarClick() {
  // Both the supplier and its receipts are needed to fill the format.
  if (!TablaProveedo->Active() || !TablaCompras->Active()) return;
  // Currency texts are set only when the format file exists; TextoMoneda is asked for texts 1 to 4
  // of the currency's name.
  if (fs::ExisteArchivo(FormatoCxP)) {
    FijaUsuarioImpresion(QStringLiteral("0"));
    QString textos[4];
    // The texts of the currency's record, whichever of its spellings the
    // box shows.
    const qsizetype moneda = MonedaDe(monedas_, MonedaElegida());
    const QString nombre = moneda >= 0 ? Divisa(monedas_[moneda]) : MonedaElegida();
    for (int i = 0; i < 4; ++i) TextoMoneda(nombre, i + 1, textos[i]);
    FijaTextosMoneda(textos[0], textos[1], textos[2], textos[3]);
  }
  try {
    // The preview gets the supplier and receipt tables and the format path; errors are shown
    // rather than passed on.
    ConservaRegistro(*TablaCompras, [this] { VistaPreviaFormato(TablaProveedo, TablaCompras, FormatoCxP); });
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
  }
}

// --- The supplier catalogue's way in.

// "Saldo...": with right 7, this window shown modeless on the supplier the
// catalogue shows.
void TFormaProveedo::SaldoClick() {
  // Without the right nothing happens; the window is created once and then reused.
  if (!TieneDerecho(NumeroUsuario(), DerechoCuentasPorPagar)) return;
  if (!FormaConsultaCuePagar()) new TFormaConsultaCuePagar(this);
  TFormaConsultaCuePagar& consulta = *FormaConsultaCuePagar();
  consulta.Show();
  // The catalogue's key is trimmed before the search; positioning prepares the window if it is not
  // yet prepared.
  consulta.PosicionaCuentaProveedor(EditCLAVE_P->text().trimmed());
}
