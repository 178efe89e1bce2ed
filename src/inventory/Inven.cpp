// The product window: its layout, creation, show, first activation and keys.

#include "inventory/Inven.h"

#include "foundation/Glyps.h"
#include "foundation/PapelTap.h"
#include "foundation/describe.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_tablas.h"
#include "inventory/FormulaCosto.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "platform/db/Consulta.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/AyudaCampos.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/FuenteDatos.h"
#include "platform/ui/RejillaDatos.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"
#include "shell/Principa.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns the same pointer it was given, so a widget can be created, named and stored in one
// expression. The name comes from Latin-1 text.
template <class T>
T* NombradoInven(T* w, const char* nombre) {
  w->setObjectName(QString::fromLatin1(nombre));
  return w;
}

// A line of a settings file of the program folder; "" when it cannot be read.
QString LineaOpcion(const QString& programa, const QString& archivo, int n) {
  // LeeLinea's empty optional and any thrown exception both give "". Callers compare the result
  // with "S", so a missing or unreadable file reads as the option being off.
  try {
    return fs::LeeLinea(fs::Une(programa, archivo), n).value_or(QString());
  } catch (const std::exception&) {
    return {};
  }
}

// The data boxes in the order of the window: component, field, caption.
struct DefCaja {
  // A pointer to a field of the window: CreaDatos stores each box it creates through it
  // (this->*caja).
  ui::EditDatos* TFormaInventario::*caja;
  const char* nombre;
  const char* campo;
  const char* etiqueta;
};

// The order of the rows is the order of the grid cells. The unbound key box takes cell 0, so
// DBEdit1 goes in cell 1 and DBEdit2, the 32nd row, goes in cell 32. Each campo must name a column
// of the product table. Each etiqueta is UTF-8 text.
const DefCaja kCajas[] = {
    {&TFormaInventario::DBEdit1, "DBEdit1", "CODIG_I", "Código"},
    {&TFormaInventario::EditDSCPR_I, "EditDSCPR_I", "DSCPR_I", "Descripción"},
    {&TFormaInventario::EditUMEDI_I, "EditUMEDI_I", "UMEDI_I", "Unidad:"},
    {&TFormaInventario::EditUEMPA_I, "EditUEMPA_I", "UEMPA_I", "Núm/Emp:"},
    {&TFormaInventario::EditLIPRO_I, "EditLIPRO_I", "LIPRO_I", "Línea/Color:"},
    {&TFormaInventario::EditCLPR_I, "EditCLPR_I", "CLPR1_I", "Proveedor 1:"},
    {&TFormaInventario::EditCLPR_I2, "EditCLPR_I2", "CLPR2_I", "Proveedor 2:"},
    {&TFormaInventario::EditFEULC_I, "EditFEULC_I", "FEULC_I", "Últ. Comp.:"},
    {&TFormaInventario::EditFEULV_I, "EditFEULV_I", "FEULV_I", "Últ. Vent.:"},
    {&TFormaInventario::EditPTICA_I, "EditPTICA_I", "PTICA_I", "Tipo cambio:"},
    {&TFormaInventario::EditTICOS_I, "EditTICOS_I", "TICOS_I", "Costeo:"},
    {&TFormaInventario::EditPIVA_I, "EditPIVA_I", "PIVA1_I", "Impuesto 1:"},
    {&TFormaInventario::EditPIVA_I2, "EditPIVA_I2", "PIVA2_I", "Impuesto 2:"},
    {&TFormaInventario::EditSTMIN_I, "EditSTMIN_I", "STMIN_I", "Stock Mín:"},
    {&TFormaInventario::EditSTMAX_I, "EditSTMAX_I", "STMAX_I", "Stock Máx:"},
    {&TFormaInventario::EditEXIST_I, "EditEXIST_I", "EXIST_I", "Existencias:"},
    {&TFormaInventario::EditCOMRE_I, "EditCOMRE_I", "COMRE_I", "Por recibir"},
    {&TFormaInventario::EditPESUR_I, "EditPESUR_I", "PESUR_I", "Por surtir"},
    {&TFormaInventario::EditULCOS_I, "EditULCOS_I", "ULCOS_I", "Últ. Cost."},
    {&TFormaInventario::EditCPROM_I, "EditCPROM_I", "CPROM_I", "Cost. Prom."},
    {&TFormaInventario::EditPPUBL_I, "EditPPUBL_I", "PPUBL_I", "Prec.Públ."},
    {&TFormaInventario::EditPLIS_I, "EditPLIS_I", "PLIS2_I", "Prec. 2:"},
    {&TFormaInventario::EditPLIS_I2, "EditPLIS_I2", "PLIS3_I", "Prec. 3:"},
    {&TFormaInventario::EditPLIS_I3, "EditPLIS_I3", "PLIS4_I", "Prec 4 :"},
    {&TFormaInventario::EditPMINI_I, "EditPMINI_I", "PMINI_I", "Prec. 5"},
    {&TFormaInventario::EditPREC6_I, "EditPREC6_I", "PLIS6_I", "Prec. 6"},
    {&TFormaInventario::EditPREC7_I, "EditPREC7_I", "PLIS7_I", "Prec. 7"},
    {&TFormaInventario::EditVANMO_I, "EditVANMO_I", "VANMO_I", "Monto:"},
    {&TFormaInventario::EditVANCA_I, "EditVANCA_I", "VANCA_I", "Cantidad"},
    {&TFormaInventario::EditPORC1_I, "EditPORC1_I", "PORC1_I", "% de Utilidad"},
    {&TFormaInventario::EditDESCU_I, "EditDESCU_I", "DESCU_I", "Descuento"},
    {&TFormaInventario::DBEdit2, "DBEdit2", "UBICA_I", "Ubicación"},
};

// Each pair uses two grid columns, so the boxes fill columns 0 to 5. For example, cell 4 goes to
// row 1, label in column 2 and box in column 3.
constexpr int kColumnasCajas = 3;  // label and box pairs per row

}  // namespace

// Order matters: the tables and DataSource1 exist before CreaBarra and CreaDatos bind the
// navigator and the boxes to that source. MemoFormula and NoAlmacen exist before LeeOpciones fills
// and enables them.
TFormaInventario::TFormaInventario(QWidget* owner) : ui::Forma(owner) {
  // Makes this window the one FormaInventario() returns.
  ui::InstanciaDe<TFormaInventario>() = this;
  setObjectName(QStringLiteral("FormaInventario"));
  setWindowTitle(QStringLiteral("Inventario"));
  resize(900, 640);
  // FormKeyDown turns Enter and the arrows into focus moves, so the window needs to see the keys
  // typed in its boxes.
  SetKeyPreview(true);

  TablaInventario = NombradoInven(new db::Tabla(this), "TablaInventario");
  TablaInventario->SetNombreTabla(kTablaProductos);
  TablaInventario->SetIndexName(kTagClaveProducto);
  // A second handle on the same file and tag, read-only. Key counts can walk it without moving the
  // row the boxes show.
  TablaInventario2 = NombradoInven(new db::Tabla(this), "TablaInventario2");
  TablaInventario2->SetNombreTabla(kTablaProductos);
  TablaInventario2->SetIndexName(kTagClaveProducto);
  TablaInventario2->SetReadOnly(true);
  // No folder is set here; PreparaTablas points this table at the program folder.
  TablaAuxiliar = NombradoInven(new db::Tabla(this), "TablaAuxiliar");
  TablaAuxiliar->SetNombreTabla(QStringLiteral("InveAux.dbf"));
  TablaKardex = NombradoInven(new db::Tabla(this), "TablaKardex");
  TablaKardex->SetNombreTabla(kTablaKardex);
  TablaKardex->SetIndexName(kTagKardex);
  Query1 = NombradoInven(new db::Consulta(this), "Query1");
  DataSource1 = NombradoInven(new ui::FuenteDatos(this), "DataSource1");
  // The boxes and the navigator follow whatever dataset DataSource1 holds. At creation that is the
  // product table.
  DataSource1->SetDataSet(TablaInventario);

  CreaMenu();
  CreaBarra();
  CreaDatos();

  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->setSpacing(0);
  capa->setMenuBar(MainMenu1);
  capa->addWidget(Panel1);
  // Stretch 1: the data panel takes any extra height, while the toolbar and the help lines keep
  // their size.
  capa->addWidget(Panel2, 1);

  // The help lines under the data, white on a wallpaper.
  auto* pie = NombradoInven(new QWidget(this), "PanelAyuda");
  auto* capaPie = new QGridLayout(pie);
  capaPie->setContentsMargins(0, 0, 0, 0);
  auto* tapiz = NombradoInven(new TPapelTapiz(pie), "PapelTapiz1");
  tapiz->SetColor(ui::clNavy);
  tapiz->SetColorVariante(QStringLiteral("b"));
  // The wallpaper spans both rows of column 0. Uno and Dos are created after it in the same cells,
  // so they sit over it.
  capaPie->addWidget(tapiz, 0, 0, 2, 1);
  Uno = NombradoInven(new QLabel(pie), "Uno");
  Dos = NombradoInven(new QLabel(pie), "Dos");
  for (QLabel* l : {Uno, Dos}) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    l->setContentsMargins(6, 1, 6, 1);
  }
  capaPie->addWidget(Uno, 0, 0);
  capaPie->addWidget(Dos, 1, 0);
  capa->addWidget(pie);

  // These widgets are never shown. They only carry state: the user number, and the cost formula
  // text with its last results.
  Usuario = NombradoInven(new QLabel(this), "Usuario");
  Usuario->hide();
  MemoFormula = NombradoInven(new QPlainTextEdit(this), "MemoFormula");
  MemoFormula->hide();
  MemoResultado = NombradoInven(new QPlainTextEdit(this), "MemoResultado");
  MemoResultado->hide();

  // Runs once every box exists, since it wires the box rules and table events. The window then
  // starts in browsing: data area disabled, no edit state.
  ConectaCampos();
  EventosTabla();
  HabilitaDatos(false);
  EstadoEdicion(false);
  LeeOpciones();
}

TFormaInventario::~TFormaInventario() = default;

void TFormaInventario::CreaBarra() {
  Panel1 = NombradoInven(new ui::Panel(this), "Panel1");
  auto* barra = new QHBoxLayout(Panel1);
  barra->setContentsMargins(3, 2, 3, 2);
  // NoFocus leaves keyboard focus in the data box being edited when a toolbar button is clicked.
  const auto boton = [this, barra](const char* nombre, const QString& texto) {
    auto* b = NombradoInven(new QToolButton(Panel1), nombre);
    b->setText(texto);
    b->setToolTip(texto);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    barra->addWidget(b);
    return b;
  };
  BotonCambios = boton("BotonCambios", QStringLiteral("Modificar"));
  BotonNuevo = boton("BotonNuevo", QStringLiteral("Nuevo"));
  BotonGuardar = boton("BotonGuardar", QStringLiteral("Guardar"));
  BotonBuscar = boton("BotonBuscar", QStringLiteral("Buscar"));
  BotonImprimir = boton("BotonImprimir", QStringLiteral("Imprimir"));
  BotonObservacion = boton("BotonObservacion", QStringLiteral("Observaciones"));
  // Replaces the tooltip the lambda set from the button text.
  BotonObservacion->setToolTip(QStringLiteral("Observaciones del Documento"));
  barra->addSpacing(12);
  DBNavigator1 = NombradoInven(new ui::Navegador(Panel1), "DBNavigator1");
  DBNavigator1->SetFuente(DataSource1);
  barra->addWidget(DBNavigator1);
  barra->addSpacing(12);
  auto* almacen = NombradoInven(new QLabel(QStringLiteral("Almacén"), Panel1), "LabelAlmacen");
  barra->addWidget(almacen);
  NoAlmacen = NombradoInven(new QSpinBox(Panel1), "NoAlmacen");
  // Warehouses 0 to 99, starting at 1. LeeOpciones and FormShow enable the box only when several
  // warehouses are in use.
  NoAlmacen->setRange(0, 99);
  NoAlmacen->setValue(1);
  almacen->setBuddy(NoAlmacen);
  barra->addWidget(NoAlmacen);
  // The stretch pushes Salir to the right end of the toolbar.
  barra->addStretch();
  BotonSalir = boton("BotonSalir", QStringLiteral("Salir"));

  ui::Conecta(BotonCambios, &QToolButton::clicked, this, [this] { BotonCambiosClick(); });
  ui::Conecta(BotonNuevo, &QToolButton::clicked, this, [this] { BotonNuevoClick(); });
  ui::Conecta(BotonGuardar, &QToolButton::clicked, this, [this] { BotonGuardarClick(); });
  ui::Conecta(BotonBuscar, &QToolButton::clicked, this, [this] { BotonBuscarClick(); });
  ui::Conecta(BotonImprimir, &QToolButton::clicked, this, [this] { BotonImprimirClick(); });
  ui::Conecta(BotonSalir, &QToolButton::clicked, this, [this] { Close(); });
  ui::Conecta(BotonObservacion, &QToolButton::clicked, this, [this] { BotonObservacionClick(); });
  // The key box, checks and picture are not bound to the data source, so each navigator move has
  // to redraw them through MuestraProducto.
  ui::Conecta(DBNavigator1, &ui::Navegador::Click, this, [this] { MuestraProducto(); });
  // A press of another button than the left one shows the button's short help.
  ConectaDescripcion(BotonCambios, 32);
  ConectaDescripcion(BotonNuevo, 33);
  ConectaDescripcion(BotonGuardar, 34);
  ConectaDescripcion(BotonBuscar, 35);
  ConectaDescripcion(BotonImprimir, 36);
}

void TFormaInventario::CreaDatos() {
  Panel2 = NombradoInven(new ui::Panel(this), "Panel2");
  Panel2->setAutoFillBackground(true);
  auto* capa = new QHBoxLayout(Panel2);

  Caja = NombradoInven(new QScrollArea(Panel2), "Caja");
  Caja->setWidgetResizable(true);
  auto* hoja = NombradoInven(new QWidget(Caja), "HojaCaja");
  auto* rejilla = new QGridLayout(hoja);
  rejilla->setHorizontalSpacing(6);
  rejilla->setVerticalSpacing(3);
  int celda = 0;
  const auto coloca = [&](QWidget* etiqueta, QWidget* caja) {
    // Example: the key box is cell 0 (row 0, columns 0 and 1); cell 5 gives row 1, columns 4 and
    // 5.
    const int fila = celda / kColumnasCajas, columna = (celda % kColumnasCajas) * 2;
    rejilla->addWidget(etiqueta, fila, columna, Qt::AlignRight);
    // The line box shares its cell with its "..." picker. SpeedButton2 only exists once the loop
    // below has placed EditLIPRO_I, so its click is connected after the loop.
    if (caja->objectName() == u"EditLIPRO_I") {
      // The line box with its picker button.
      auto* linea = new QHBoxLayout();
      linea->setSpacing(2);
      linea->addWidget(caja, 1);
      SpeedButton2 = NombradoInven(new QToolButton(hoja), "SpeedButton2");
      SpeedButton2->setText(QStringLiteral("..."));
      linea->addWidget(SpeedButton2);
      rejilla->addLayout(linea, fila, columna + 1);
    } else {
      rejilla->addWidget(caja, fila, columna + 1);
    }
    ++celda;
  };

  // A plain line edit, not bound to any field; it is placed first, in cell 0.
  EditCLPRO_I = NombradoInven(new QLineEdit(hoja), "EditCLPRO_I");
  auto* etiquetaClave = NombradoInven(new QLabel(QStringLiteral("Clave"), hoja), "LabelCLPRO_I");
  etiquetaClave->setBuddy(EditCLPRO_I);
  coloca(etiquetaClave, EditCLPRO_I);
  for (const DefCaja& d : kCajas) {
    // Every box is bound to DataSource1, so when the source switches datasets all boxes follow
    // together.
    auto* caja = NombradoInven(new ui::EditDatos(hoja), d.nombre);
    caja->SetFuente(DataSource1);
    caja->SetCampo(QString::fromLatin1(d.campo));
    this->*d.caja = caja;
    auto* etiqueta = new QLabel(QString::fromUtf8(d.etiqueta), hoja);
    etiqueta->setObjectName(QStringLiteral("Label") + QString::fromLatin1(d.campo));
    etiqueta->setBuddy(caja);
    coloca(etiqueta, caja);
  }
  // Stock is shown but never typed. ClickFocus drops it from the tab order, while a click can
  // still select its text.
  EditEXIST_I->setReadOnly(true);
  EditEXIST_I->setFocusPolicy(Qt::ClickFocus);

  Series = NombradoInven(new QCheckBox(QStringLiteral("# de Serie"), hoja), "Series");
  Kit = NombradoInven(new QCheckBox(QStringLiteral("Producto Kit"), hoja), "Kit");
  // Rounds the cell count up to whole rows. With 33 cells (key box plus 32 rows of kCajas) this is
  // (33+2)/3 = 11, the first empty row. A 34th cell would give 12, so the checks never share a
  // partly filled last row.
  const int filaChecks = (celda + kColumnasCajas - 1) / kColumnasCajas;
  rejilla->addWidget(Series, filaChecks, 1);
  SpeedButton1 = NombradoInven(new QToolButton(hoja), "SpeedButton1");
  SpeedButton1->setText(QStringLiteral("..."));
  auto* kit = new QHBoxLayout();
  kit->addWidget(Kit);
  kit->addWidget(SpeedButton1);
  kit->addStretch();
  // Series, the kit group and BitBtn1 take columns 1, 3 and 5: the box columns of the three pairs.
  rejilla->addLayout(kit, filaChecks, 3);
  ui::Conecta(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  BitBtn1 = NombradoInven(new QPushButton(QStringLiteral("Datos Adicionales"), hoja), "BitBtn1");
  rejilla->addWidget(BitBtn1, filaChecks, 5);

  // The discount boxes, bound when the product table has their columns.
  PanelDescuentos = NombradoInven(new ui::Panel(hoja, ui::Panel::Bisel::Hundido), "PanelDescuentos");
  auto* descuentos = new QGridLayout(PanelDescuentos);
  // Addresses of the three fields, so the loop can store each box it creates into its own field.
  ui::EditDatos** cajasDescuento[] = {&EditDESC1_I, &EditDESC2_I, &EditDESC3_I};
  for (int i = 0; i < 3; ++i) {
    auto* etiqueta = new QLabel(QStringLiteral("Desc %1").arg(i + 1), PanelDescuentos);
    etiqueta->setObjectName(QStringLiteral("LabelDesc%1").arg(i + 1));
    auto* caja = new ui::EditDatos(PanelDescuentos);
    caja->setObjectName(QStringLiteral("EditDESC%1_I").arg(i + 1));
    caja->SetFuente(DataSource1);
    *cajasDescuento[i] = caja;
    descuentos->addWidget(etiqueta, 0, i);
    descuentos->addWidget(caja, 1, i);
  }
  LabelCostoF = NombradoInven(new QLabel(kCostoConDescuentos, PanelDescuentos), "LabelCostoF");
  descuentos->addWidget(LabelCostoF, 0, 3, 1, 2);
  LabelPrecio = NombradoInven(new QLabel(QStringLiteral("0.00"), PanelDescuentos), "LabelPrecio");
  descuentos->addWidget(LabelPrecio, 1, 3);
  BitBtn2 = NombradoInven(new QPushButton(QStringLiteral("Aplicar Fórmula"), PanelDescuentos), "BitBtn2");
  descuentos->addWidget(BitBtn2, 0, 5);
  BitBtn3 = NombradoInven(new QPushButton(QStringLiteral("Cambiar Precio"), PanelDescuentos), "BitBtn3");
  descuentos->addWidget(BitBtn3, 1, 5);
  PanelDescuentos->hide();
  ui::Conecta(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  ui::Conecta(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  ui::Conecta(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  ui::Conecta(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  // The panel spans all six columns under the checks. The stretch on the next row takes any spare
  // height, so the rows stay packed at the top.
  rejilla->addWidget(PanelDescuentos, filaChecks + 1, 0, 1, kColumnasCajas * 2);
  rejilla->setRowStretch(filaChecks + 2, 1);
  // Set after the grid is filled. With widgetResizable the sheet follows the width of the scroll
  // area.
  Caja->setWidget(hoja);
  capa->addWidget(Caja, 1);

  // The picture and the labels the display refreshes.
  auto* derecha = new QVBoxLayout();
  PanelImagen = NombradoInven(new ui::Panel(Panel2, ui::Panel::Bisel::Hundido), "PanelImagen");
  PanelImagen->SetCaption(kSinImagenPanel);
  // Fixed at 220×200. The picture label below sits 2 pixels inside it on each side (216×196) and
  // stretches the picture to that size. It starts hidden.
  PanelImagen->setFixedSize(220, 200);
  Imagen = NombradoInven(new QLabel(PanelImagen), "Imagen");
  Imagen->setGeometry(2, 2, 216, 196);
  Imagen->setScaledContents(true);
  Imagen->hide();
  derecha->addWidget(PanelImagen);
  EtiquetaEmpaque = NombradoInven(new QLabel(Panel2), "EtiquetaEmpaque");
  LabelUsado = NombradoInven(new QLabel(Panel2), "LabelUsado");
  CxEmpaque = NombradoInven(new QLabel(Panel2), "CxEmpaque");
  for (QLabel* l : {EtiquetaEmpaque, LabelUsado, CxEmpaque}) {
    l->setFont(QFont(QStringLiteral("Courier New"), 10));
    derecha->addWidget(l);
  }
  derecha->addStretch(1);
  capa->addLayout(derecha);
}

void TFormaInventario::LeeOpciones() {
  CarpetaLocal(CarpetaPrograma);
  // The path uses backslash separators and is built from configuration text, whether or not the
  // file exists.
  ArchivoFormato = CarpetaPrograma + QStringLiteral("\\consulta\\") + LineaDeConfiguracion(ConfFormatoInventarios);
  FijaFormatosRegionales();
  VariosAlmacenes = LineaDeConfiguracion(ConfMultialmacen) == u"S";
  NoAlmacen->setEnabled(VariosAlmacenes);
  // The first line of inventar.cnf in the program folder. A missing file leaves the check off.
  ChecarStocks1->setChecked(LineaOpcion(CarpetaPrograma, QStringLiteral("inventar.cnf"), 1) == u"S");
  ConsecutivoenClavedeProducto1->setChecked(LineaDeConfiguracion(ConfConsecutivoProductos) == u"S");
  try {
    // When the formula file gives nothing or throws, MemoFormula stays empty and ConBitacora stays
    // false.
    if (const auto formula = LeeFormulaCosto(CarpetaPrograma)) {
      MemoFormula->setPlainText(formula->join(u'\n'));
      ConBitacora = LeeConfBitacora();
    }
  } catch (const std::exception&) {
  }
}

void TFormaInventario::FormShow() {
  CarpetaDatos = LineaDeConfiguracion(ConfCarpetaDatos);
  ArchivoFormato = CarpetaPrograma + QStringLiteral("\\consulta\\") + LineaDeConfiguracion(ConfFormatoInventarios);
  // Settings are read afresh: the company may have changed since creation.
  VariosAlmacenes = LineaDeConfiguracion(ConfMultialmacen) == u"S";
  // Kept off while a product is entered or changed, even with several warehouses.
  NoAlmacen->setEnabled(VariosAlmacenes && !Editando());
  ConsecutivoenClavedeProducto1->setChecked(LineaDeConfiguracion(ConfConsecutivoProductos) == u"S");
  // Lets a missing help file be reported again once in this showing.
  ayudaAvisada_ = false;
  // Only repainted for browsing. While editing, Panel2 keeps its editing colour across a hide and
  // show.
  if (!Editando()) PintaDatos(false);
  AplicaVistaClasica(*this);
  const bool leeImpuesto = LineaOpcion(CarpetaPrograma, QStringLiteral("opc_inv.cnf"), 1) == u"S";
  LeerImpuestoenAltadeProducto1->setChecked(leeImpuesto);
  // The tax rate file is only read when the option is on.
  if (leeImpuesto) LeeTasaImpuesto();
}

void TFormaInventario::PreparaTablas() {
  const db::Carpetas carpetas = CarpetasEmpresa();
  // Each table is closed before ApuntaTabla repoints it at the company folders, then reopened.
  // This way a change of company between activations takes effect.
  for (db::Tabla* tabla : {TablaInventario, TablaInventario2, TablaKardex}) {
    tabla->Close();
    ApuntaTabla(*tabla, carpetas);
    AbreTabla(*tabla);
  }
  TablaAuxiliar->Close();
  // The edit copy is pointed at the program folder but not opened here.
  TablaAuxiliar->SetCarpeta(CarpetaPrograma);
  // Limits the unbound key box to the width of CLPRO_I. With the table closed or the column
  // missing, the box keeps whatever limit it had.
  if (db::Campo* clave = TablaInventario->Active() ? TablaInventario->FindField(QStringLiteral("CLPRO_I")) : nullptr)
    EditCLPRO_I->setMaxLength(clave->Ancho());
}

// FormaInventario.dat: pairs of lines, a label's caption and the caption it
// takes instead.
void TFormaInventario::AplicaEtiquetas() {
  QStringList lineas;
  try {
    // A file that cannot be read leaves every caption as built.
    lineas = fs::LeeLineas(fs::Une(CarpetaPrograma, QStringLiteral("FormaInventario.dat")));
  } catch (const std::exception&) {
    return;
  }
  const auto etiquetas = findChildren<QLabel*>();
  // Pairs are read from the top; an odd last line is ignored (with 5 lines, pairs 0–1 and 2–3
  // apply). Pairs run in order over the current texts, so a pair A→B followed by B→C turns a label
  // reading A into C.
  for (int i = 0; i + 1 < lineas.size(); i += 2)
    for (QLabel* etiqueta : etiquetas)
      if (etiqueta->text() == lineas[i]) etiqueta->setText(lineas[i + 1]);
}

void TFormaInventario::EnlazaDescuentos() {
  // DESC3_I alone is taken as proof that the table has all three discount columns. With the table
  // closed nothing is bound and the panel stays hidden.
  if (!TablaInventario->Active() || !TablaInventario->FindField(QStringLiteral("DESC3_I"))) return;
  EditDESC1_I->SetCampo(QStringLiteral("DESC1_I"));
  EditDESC2_I->SetCampo(QStringLiteral("DESC2_I"));
  EditDESC3_I->SetCampo(QStringLiteral("DESC3_I"));
  PanelDescuentos->show();
  MuestraCostoConDescuentos();
}

void TFormaInventario::FormActivate() {
  // Tag 0 means the window was never prepared. This block then runs once: tables, captions,
  // glyphs, browsing state and the first product.
  if (Tag() == 0) {
    // Marked at once: a message shown meanwhile gives the activation back.
    SetTag(1);
    PreparaTablas();
    AplicaEtiquetas();
    CopiaGlyps(*this);
    HabilitaDatos(false);
    EditCLPRO_I->clear();
    BotonGuardar->setEnabled(false);
    ui::SetTag(BotonCambios, 0);
    MuestraProducto();
  }
  // Each later activation while browsing rereads the current row to show changes made elsewhere.
  // It is skipped during an edit, so the row under edit is not reloaded.
  if (!Editando() && TablaInventario->Active()) {
    TablaInventario->Refresh();
    EnlazaDescuentos();
  }
  SetTag(1);
}

void TFormaInventario::FormKeyDown(int& tecla, Qt::KeyboardModifiers shift) {
  const bool control = shift.testFlag(Qt::ControlModifier);
  // Ctrl+S moves forward and Ctrl+A moves back; both are ignored while editing. Setting tecla to 0
  // consumes the key so no box receives it.
  if (control && (tecla == Qt::Key_A || tecla == Qt::Key_S)) {
    if (Editando()) return;
    Mueve(tecla == Qt::Key_S);
    tecla = 0;
  } else if (tecla == Qt::Key_F12) {
    // F12 is consumed even while editing, though the search only opens when browsing.
    if (!Editando()) ConsultaProducto();
    tecla = 0;
  } else if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Down) {
    tecla = 0;
    focusNextPrevChild(true);
  } else if (tecla == Qt::Key_Up) {
    focusNextPrevChild(false);
  }
}
