/*
 * Builds the main window: its menu, toolbar, title panel and hidden maintenance panel in the
 * constructor, then does the once-per-run preparations in the show handler. Those preparations
 * sweep leftover files, copy header templates into tempo, pack the capture tables, create the
 * counter and newer tables, and make the Control and Bitacora folders. The first activation runs
 * the company dialog and then applies the start options. Closing writes the run marker, closes
 * companion programs and deletes temporary query files. The free routines serve these steps and
 * are also usable by other windows.
 */
#include "shell/Principa.h"

#include "foundation/RestosMuertos.h"

#include "foundation/PapelTap.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_tablas.h"
#include "platform/Error.h"
#include "platform/db/Catalogo.h"
#include "platform/db/Consulta.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Montaje.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/process/Procesos.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/FuenteDatos.h"
#include "platform/ui/PuertaModal.h"
#include "platform/ui/RejillaDatos.h"
#include "shell/ActualizaTabla.h"
#include "shell/Empresas.h"
#include "shell/Imagenes.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Header tables whose structure the sale screen and the purchase window copy
// for their per-station tables; their templates live in tempo.
const char* const kPlantillas[] = {"Remision.dbf", "ComprasE.dbf", "OrdenCom.dbf", "DevolCom.DBF", "Cotizar.DBF"};

// The tag a header table is opened on: documents by their number.
QString TagDeEncabezado(const QString& archivo) {
  // The name is lowered first, so "Remision.DBF" matches "remision.dbf" and gets INUMENC; any name
  // in neither list gets an empty tag and keeps the table's default order.
  const QString nombre = archivo.toLower();
  for (const char* venta : {"remision.dbf", "facturae.dbf", "pedido.dbf", "cotizaci.dbf", "cotizar.dbf"})
    if (nombre == QLatin1String(venta)) return QStringLiteral("INUMENC");
  for (const char* compra : {"comprase.dbf", "ordencom.dbf", "devolcom.dbf"})
    if (nombre == QLatin1String(compra)) return QStringLiteral("ICOMENC");
  return {};
}

// A table of the registry made empty in its folder, over any old file.
void CreaTablaRegistrada(const db::Catalogo* tablas, db::CarpetaTabla rol, const QString& carpeta,
                         const QString& archivo) {
  // A null registry is reported as NoExiste instead of being dereferenced.
  if (!tablas) throw plat::Error(plat::Clase::NoExiste, QStringLiteral("No hay registro de tablas para %1").arg(archivo));
  const db::DefTabla& def = tablas->Tabla(rol, archivo);
  // The file is created under the registry's own spelling def.archivo, not the name the caller
  // passed.
  db::Tabla::Crea(carpeta, def.archivo, def.campos, def.tags);
}

// Runs a step whose failure start-up ignores.
template <class Paso>
void Ignora(Paso&& paso) {
  // Only failures derived from std::exception are swallowed; anything else still propagates.
  try {
    paso();
  } catch (const std::exception&) {
  }
}

}  // namespace

// --- Routines of the unit.

void CopiaEstructuraTabla(const QString& carpeta, const QString& archivo) {
  db::Tabla origen;
  ApuntaTabla(origen, archivo);
  // The source is only read, so it is opened read-only.
  origen.SetReadOnly(true);
  origen.Open();
  const QString tag = TagDeEncabezado(archivo);
  // Header tables get their number tag set before the copy; other tables are copied as they open.
  if (!tag.isEmpty()) origen.SetIndexName(tag);
  // The destination folder is made first so CreaComo has somewhere to write.
  fs::CreaCarpeta(carpeta);
  db::Tabla::CreaComo(carpeta, archivo, origen);
}

void InicializaContador(const QString& contador, const QString& encabezado, const QString& tag,
                        const QString& campo) {
  // Stays 0 when the header table has no rows.
  qint64 numero = 0;
  {
    // The braces end the header table's life before the counter table is opened, so the two are
    // never open together.
    db::Tabla tabla;
    ApuntaTabla(tabla, encabezado);
    tabla.SetReadOnly(true);
    tabla.Open();
    tabla.SetIndexName(tag);
    // Last follows the tag's order, so the number taken is from the row that sorts last on that
    // tag, not the row appended last.
    tabla.Last();
    if (!tabla.IsEmpty()) numero = tabla.FieldByName(campo).AsInteger();
  }
  db::Tabla tabla;
  ApuntaTabla(tabla, contador);
  tabla.Open();
  // Each call adds a row; CreaContadores calls this only right after making an empty counter
  // table, so the table holds exactly one row.
  tabla.Append();
  tabla.FieldByName(QStringLiteral("NUMERO")).SetAsInteger(numero);
  tabla.Post();
}

void ActualizaMarcaEjecucion(const QString& carpeta, const QString& texto) {
  const QString ruta = fs::Une(carpeta, QStringLiteral("inicio.vrl"));
  // Unlike EscribeMarcaEjecucion, a missing inicio.vrl is not created.
  if (fs::ExisteArchivo(ruta)) fs::ReescribeLineas(ruta, {texto});
}

void EscribeMarcaEjecucion(const QString& carpeta, const QString& texto) {
  fs::ReescribeLineas(fs::Une(carpeta, QStringLiteral("inicio.vrl")), {texto});
}

void AplicaVistaClasica(QWidget& ventana) {
  // Any value other than exactly "N", including an empty line, keeps the highlighted view.
  if (LineaDeConfiguracion(ConfVistaResaltada) != QStringLiteral("N")) return;
  const auto tapices = ventana.findChildren<TPapelTapiz*>();
  for (TPapelTapiz* tapiz : tapices) {
    tapiz->SetColor(ui::clGray);
    tapiz->SetColorVariante(QStringLiteral("x"));
  }
  const auto etiquetas = ventana.findChildren<QLabel*>();
  for (QLabel* etiqueta : etiquetas) {
    QPalette paleta = etiqueta->palette();
    // Only labels that are white at this moment change; the black and yellow titles, and a Usuario
    // label already turned red, keep their colour.
    if (paleta.color(QPalette::WindowText) != QColor(Qt::white)) continue;
    paleta.setColor(QPalette::WindowText, Qt::black);
    etiqueta->setPalette(paleta);
  }
}

void CierraTablasVentana(ui::Forma* ventana) {
  if (!ventana) return;
  try {
    const auto tablas = ventana->findChildren<db::Dataset*>();
    // Datasets that are already closed are skipped.
    for (db::Dataset* tabla : tablas)
      if (tabla->Active()) tabla->Close();
    // The Tag is reset only when every close succeeded; a failing close skips it.
    ventana->SetTag(0);
  } catch (const std::exception&) {
  }
}

// --- The window.

TFormaPrincipal::TFormaPrincipal(QWidget* owner) : ui::Forma(owner) {
  // Registers this window so FormaPrincipal() returns it.
  ui::InstanciaDe<TFormaPrincipal>() = this;
  setObjectName(QStringLiteral("FormaPrincipal"));
  // The caption is ten spaces.
  setWindowTitle(QString(10, u' '));
  setWindowFlags(Qt::Window);
  setMinimumSize(640, 480);
  resize(800, 600);
  SetKeyPreview(true);
  // Leaving the program is asked for with Archivo > Salir, never by a stray Esc.
  SetCierraConEsc(false);

  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->setSpacing(0);

  CreaMenu();
  // The menu bar sits above every item the layout holds.
  capa->setMenuBar(MainMenu1);

  Panel1 = new ui::Panel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(48);
  PapelTapiz2 = new TPapelTapiz(Panel1);
  PapelTapiz2->setObjectName(QStringLiteral("PapelTapiz2"));
  PapelTapiz2->SetColor(ui::clBlue);
  PapelTapiz2->SetColorVariante(QStringLiteral("g"));
  // The buttons are made after the wallpaper, so as later siblings they are drawn above it.
  CreaBarra();
  capa->addWidget(Panel1);

  Panel3 = new ui::Panel(this, ui::Panel::Bisel::Plano);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  PapelTapiz1 = new TPapelTapiz(Panel3);
  PapelTapiz1->setObjectName(QStringLiteral("PapelTapiz1"));
  PapelTapiz1->SetColor(ui::clBlue);
  PapelTapiz1->SetColorVariante(QStringLiteral("g"));
  // Stretch 1 gives the client panel all the height the 48-pixel toolbar leaves.
  capa->addWidget(Panel3, 1);

  // The product title twice, black under yellow, as a shadow.
  const auto titulo = [this](const char* nombre, const QColor& color, int arriba) {
    auto* etiqueta = new QLabel(kTituloProducto, Panel3);
    etiqueta->setObjectName(QString::fromLatin1(nombre));
    QFont fuente(QStringLiteral("Arial"));
    fuente.setPixelSize(48);
    fuente.setBold(true);
    etiqueta->setFont(fuente);
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::WindowText, color);
    etiqueta->setPalette(paleta);
    etiqueta->adjustSize();
    // The x of 0 is temporary; AcomodaFondo centres each title and keeps this y.
    etiqueta->move(0, arriba);
    return etiqueta;
  };
  Label1 = titulo("Label1", Qt::black, 23);
  // Made after Label1, the yellow title lies on top of the black one, 3 pixels higher (20 against
  // 23), which leaves the black one showing as a shadow.
  Label2 = titulo("Label2", Qt::yellow, 20);

  Logo = new ui::Panel(Panel3);
  Logo->setObjectName(QStringLiteral("Logo"));
  Logo->resize(260, 200);
  Image8 = new QLabel(Logo);
  Image8->setObjectName(QStringLiteral("Image8"));
  Image8->setGeometry(5, 5, 250, 156);
  Image8->setPixmap(ImagenLogotipo(Image8->size()));
  Image8->setAlignment(Qt::AlignCenter);
  // The picture lets the mouse through: a click on it is the logo's click.
  Panel2 = new ui::Panel(Logo);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->SetCaption(QStringLiteral("Captura &Rápida  "));
  Panel2->setGeometry(30, 164, 200, 30);
  QFont negrita = Panel2->font();
  negrita.setBold(true);
  Panel2->setFont(negrita);
  Panel2->setCursor(Qt::PointingHandCursor);

  const auto blanca = [](QLabel* etiqueta) {
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::WindowText, Qt::white);
    etiqueta->setPalette(paleta);
  };
  Label3 = new QLabel(QStringLiteral("Punto de Venta, Inventarios y Control Administrativo"), Panel3);
  Label3->setObjectName(QStringLiteral("Label3"));
  QFont subtitulo(QStringLiteral("Arial"));
  subtitulo.setPixelSize(16);
  subtitulo.setBold(true);
  Label3->setFont(subtitulo);
  blanca(Label3);
  Label3->adjustSize();

  Usuario = new QLabel(QStringLiteral("Usuario"), Panel3);
  Usuario->setObjectName(QStringLiteral("Usuario"));
  Usuario->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  blanca(Usuario);
  // The width is fixed at 240, so centring depends only on that width, not on the text.
  Usuario->resize(240, Usuario->sizeHint().height());

  TimerHora = new QTimer(this);
  TimerHora->setObjectName(QStringLiteral("TimerHora"));
  // One minute.
  TimerHora->setInterval(60000);
  TimerMI = new QTimer(this);
  TimerMI->setObjectName(QStringLiteral("TimerMI"));
  // Fires every millisecond once started.
  TimerMI->setInterval(1);

  // Parented to the window, so the tables are freed with it.
  for (db::Tabla** tabla : {&TablaE, &TablaD, &TablaMI}) *tabla = new db::Tabla(this);
  TablaE->setObjectName(QStringLiteral("TablaE"));
  TablaD->setObjectName(QStringLiteral("TablaD"));
  TablaMI->setObjectName(QStringLiteral("TablaMI"));
  TablaSQLM_P = new db::Consulta(this);
  TablaSQLM_P->setObjectName(QStringLiteral("TablaSQLM_P"));

  CreaPanelMantenimiento();

  // The filter keeps each wallpaper the size of its panel (see eventFilter).
  Panel1->installEventFilter(this);
  Panel3->installEventFilter(this);
  ConectaComandos();
  // Runs after CreaMenu and CreaBarra, whose actions and buttons it disables and binds.
  PreparaAperturas();
  // The panel button and the logo both open the sale screen.
  ui::Conecta(Panel2, &ui::Panel::Click, this, [this] { Panel2Click(); });
  ui::Conecta(Logo, &ui::Panel::Click, this, [this] { Panel2Click(); });

  // FormCreate: the program folder of the general routines, and nothing is
  // reachable before a login.
  try {
    QString programa;
    CarpetaLocal(programa);
    // The window is disabled only when CarpetaLocal returns; when it throws, the first-run message
    // is shown and the window stays enabled.
    setEnabled(false);
  } catch (const std::exception&) {
    ui::MensajeSimple(QStringLiteral("Esta es la Primera vez que Ejecuta el Programa"));
  }
  // A monitor left running by an earlier run.
  proc::CierraVentana(QStringLiteral("Monitor Vorlan"));
}

void TFormaPrincipal::CreaPanelMantenimiento() {
  Panel4 = new ui::Panel(Panel3);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  // Hidden until asked for; FormResize keeps it 8 pixels from the bottom-left corner of the client
  // panel.
  Panel4->hide();
  Panel4->resize(660, 330);
  const auto nombra = [](QWidget* w, const char* nombre, int x, int y, int ancho, int alto) {
    w->setObjectName(QString::fromLatin1(nombre));
    w->setGeometry(x, y, ancho, alto);
  };
  EditRuta = new QLineEdit(Panel4);
  nombra(EditRuta, "EditRuta", 10, 10, 460, 24);
  Edit1 = new QLineEdit(Panel4);
  nombra(Edit1, "Edit1", 480, 10, 170, 24);
  Edit1->hide();
  Label4 = new QLabel(Panel4);
  nombra(Label4, "Label4", 10, 40, 640, 20);
  Progreso = new QProgressBar(Panel4);
  nombra(Progreso, "Progreso", 10, 62, 640, 16);
  // A gauge in percent, starting empty.
  Progreso->setRange(0, 100);
  Progreso->setValue(0);

  DataSource1 = new ui::FuenteDatos(this);
  DataSource1->setObjectName(QStringLiteral("DataSource1"));
  DBGrid1 = new ui::RejillaDatos(Panel4);
  nombra(DBGrid1, "DBGrid1", 10, 84, 400, 200);
  DBGrid1->SetFuente(DataSource1);
  DBGrid1->SetSoloLectura(true);
  MemoMov = new QPlainTextEdit(Panel4);
  nombra(MemoMov, "MemoMov", 420, 84, 230, 200);

  Label5 = new QLabel(Panel4);
  nombra(Label5, "Label5", 10, 294, 60, 20);
  Label6 = new QLabel(Panel4);
  nombra(Label6, "Label6", 75, 294, 60, 20);
  // The number of the header the tool stands on; shown, never typed into
  // (a typed text would change the document's number).
  DataSource2 = new ui::FuenteDatos(this);
  DataSource2->setObjectName(QStringLiteral("DataSource2"));
  // Through DataSource2, EditClave shows a field of whatever table TablaE is pointed at.
  DataSource2->SetDataSet(TablaE);
  EditClave = new ui::EditDatos(Panel4);
  nombra(EditClave, "EditClave", 140, 292, 110, 24);
  EditClave->SetFuente(DataSource2);
  EditClave->setReadOnly(true);
  const auto boton = [&](const char* nombre, const QString& texto, int x) {
    auto* b = new QPushButton(texto, Panel4);
    nombra(b, nombre, x, 291, 90, 26);
    return b;
  };
  BotonMI = boton("BotonMI", QStringLiteral("Iniciar"), 260);
  BotonMI->hide();
  Inicio2 = boton("Inicio2", QStringLiteral("Inicio2"), 360);
  BitBtn1 = boton("BitBtn1", QStringLiteral("Pruebas"), 460);
}

bool TFormaPrincipal::PreparaTablasCaptura(const QString& programa) {
  try {
    // DetaCR.db is made from Deta.db only when it is missing; failures of that copy and its
    // packing are ignored.
    if (!db::Tabla::Existe(programa, QStringLiteral("DetaCR.db"))) {
      Ignora([&] { db::Tabla::CopiaArchivos(programa, QStringLiteral("Deta.db"), QStringLiteral("DetaCR.db")); });
      Ignora([&] { EmpacaTabla(programa, QStringLiteral("DetaCR.db")); });
    }
    // Packing Deta.db may fail without effect, but a failure packing DetaComp.db or Detaminv.db
    // reaches the catch and gives false. For example, when another station holds DetaComp.db,
    // Detaminv.db is not packed either.
    Ignora([&] { EmpacaTabla(programa, QStringLiteral("Deta.db")); });
    EmpacaTabla(programa, QStringLiteral("DetaComp.db"));
    EmpacaTabla(programa, QStringLiteral("Detaminv.db"));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TFormaPrincipal::CreaContadores() {
  struct Contador {
    const char* tabla;
    const char* encabezado;
    const char* tag;
    const char* campo;
  };
  // Purchases count from comprase.dbf on icomenc, invoices from facturae.dbf on inumenc.
  for (const Contador& c : {Contador{"numeroc.dbf", "comprase.dbf", "icomenc", "cldoc_o"},
                            Contador{"numerof.dbf", "facturae.dbf", "inumenc", "cldoc_f"}}) {
    const QString tabla = QString::fromLatin1(c.tabla);
    const QString carpeta = CarpetaDeTabla(tabla);
    // An existing counter is never reset, so its number survives restarts.
    if (db::Tabla::Existe(carpeta, tabla)) continue;
    // With Tablas null this throws; the Ignora in FormShow then ends the loop, and a later counter
    // is left unmade.
    CreaTablaRegistrada(Tablas, LugarDeTabla(tabla), carpeta, tabla);
    InicializaContador(tabla, QString::fromLatin1(c.encabezado), QString::fromLatin1(c.tag),
                       QString::fromLatin1(c.campo));
  }
}

void TFormaPrincipal::FormShow() {
  // The preparations run once per run, before the first login.
  if (mostrada_) return;
  mostrada_ = true;

  QString programa;
  CarpetaLocal(programa);
  // Each line is read once. Without a data folder (no configuration yet)
  // nothing is made in it: an empty folder would name the drive's root.
  const QString datos = LineaDeConfiguracion(ConfCarpetaDatos);
  const QString tempo = fs::Une(programa, QStringLiteral("tempo"));

  // What stations killed in the middle of a write left in the program
  // folder and in the company's folders.
  QStringList barridas{fs::Local(programa)};
  QuitaRestosMuertos(programa);
  if (!datos.isEmpty()) {
    const db::Carpetas carpetas = CarpetasEmpresa();
    for (const QString& carpeta : {carpetas.datos, carpetas.inventario, carpetas.remisiones}) {
      if (carpeta.isEmpty() || barridas.contains(fs::Local(carpeta))) continue;
      barridas << fs::Local(carpeta);
      QuitaRestosMuertos(carpeta);
    }
  }

  if (!datos.isEmpty()) {
    // Each template is tried on its own, so one that cannot be copied does not stop the rest.
    for (const char* plantilla : kPlantillas)
      Ignora([&] { CopiaEstructuraTabla(tempo, QString::fromLatin1(plantilla)); });
  }
  EditRuta->setText(datos);
  Edit1->setText(datos);

  // This comes before AplicaVistaClasica, so a red Usuario is not turned black, because only white
  // labels change.
  if (!PreparaTablasCaptura(programa)) {
    QPalette paleta = Usuario->palette();
    paleta.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Usuario->setPalette(paleta);
  }

  for (QWidget* w : {static_cast<QWidget*>(Logo), static_cast<QWidget*>(Panel2), static_cast<QWidget*>(Panel1)})
    ui::RedondeaRegion(*w, 15, 15);
  AplicaVistaClasica(*this);

  // Counters are made only when a data folder is configured.
  if (!datos.isEmpty()) Ignora([&] { CreaContadores(); });
  AcomodaFondo();

  // Control is made always; Bitacora only with the log line at "S" and a data folder.
  fs::CreaCarpeta(fs::Une(programa, QStringLiteral("Control")));
  if (LineaDeConfiguracion(ConfBitacora) == QStringLiteral("S") && !datos.isEmpty())
    fs::CreaCarpeta(fs::Une(datos, QStringLiteral("Bitacora")));

  // Tables later versions added, made where the company lacks them: the
  // per-product totals, the cost record of the purchase receipts, the
  // record of what each movement document's lines moved and the products'
  // cost history. One an earlier version made gains the fields added since,
  // when it can be had.
  for (const char* archivo : {"Kardex.dbf", "CostosCompra.dbf", "EfectosMovimiento.dbf", "HistorialCostos.dbf"}) {
    // Each table is handled on its own, so one failure leaves the others to be made or extended.
    Ignora([&] {
      const QString tabla = QString::fromLatin1(archivo);
      const QString carpeta = CarpetaDeTabla(tabla);
      // An existing table is only extended, and only with a registry and a data folder; otherwise
      // it is left as it is.
      if (!db::Tabla::Existe(carpeta, tabla)) CreaTablaRegistrada(Tablas, LugarDeTabla(tabla), carpeta, tabla);
      else if (Tablas && !datos.isEmpty()) AgregaCamposFaltantes(Tablas->Tabla(LugarDeTabla(tabla), tabla), carpeta, datos, programa);
    });
  }

  // With power-failure control on, the start marker is written only where an inicio.vrl already
  // exists.
  if (LineaDeConfiguracion(ConfFallosEnergia) == QStringLiteral("S")) ActualizaMarcaEjecucion(programa, kMarcaInicio);
}

void TFormaPrincipal::FormActivate() {
  TFormaEmpresas* empresas = FormaEmpresas();
  // A nonzero Tag means the dialog has already run, so later activations do nothing here.
  if (!empresas || empresas->Tag() != 0) return;
  // The modal dialog runs to its end before the warnings and start options are handled.
  empresas->ShowModal();
  AvisaMontajesInseguros();
  LeeOpcionesInicio();
  // This line compares against "SI", not the "S" the other switches use.
  if (LineaDeConfiguracion(ConfIntegraMovimientos) == QStringLiteral("SI")) Edit1->setText(LineaDeConfiguracion(ConfCarpetaDatos));
}

void TFormaPrincipal::AvisaMontajesInseguros() {
  QString programa;
  CarpetaLocal(programa);
  QStringList carpetas = {fs::Local(programa)};
  const QString datos = LineaDeConfiguracion(ConfCarpetaDatos);
  // The data folder goes first in the list, ahead of the program folder.
  if (!datos.isEmpty()) carpetas.prepend(fs::Local(datos));
  for (const QString& aviso : fs::AvisosRed(carpetas)) {
    // Warnings already shown in this run are skipped, so a later activation repeats none of them.
    if (avisosRed_.contains(aviso)) continue;
    avisosRed_ << aviso;
    RegistraBitacora(aviso);
    MuestraMensaje(aviso);
  }
}

void TFormaPrincipal::LeeOpcionesInicio() {
  const QString ruta = CarpetaPrograma(QStringLiteral("\\rapida.cnf"));
  // Without rapida.cnf nothing follows, so the clock timer keeps its state.
  if (!fs::ExisteArchivo(ruta)) return;
  // Only the first letter of line 1 counts; lines 2 and 3 are not applied.
  const QString primera = fs::LeeLineas(ruta).value(0).left(1);
  bool abreVenta = false;
  if (primera == QStringLiteral("S")) {
    IniciarenCapturaRpida1->setChecked(true);
    abreVenta = true;
  } else if (primera == QStringLiteral("T")) {
    IniciarenCapturaRpida2->setChecked(true);
  }
  if (LineaDeConfiguracion(ConfChequeoPermanenteMI) == QStringLiteral("S")) TimerHora->start();
  else TimerHora->stop();
  // Runs after the timer is set, as the last step.
  if (abreVenta) Panel2Click();
}

void TFormaPrincipal::GuardaOpcionesInicio() {
  // Only the exact text "0" passes; any other user leaves the file untouched.
  if (Usuario->text() != QStringLiteral("0")) return;
  // When both are checked, the detailed option wins with "S".
  const QString inicio = IniciarenCapturaRpida1->isChecked()   ? QStringLiteral("S")
                         : IniciarenCapturaRpida2->isChecked() ? QStringLiteral("T")
                                                               : QStringLiteral("N");
  const auto marca = [](const QAction* a) { return a->isChecked() ? QStringLiteral("S") : QStringLiteral("N"); };
  // Three lines: the start letter, then the two switches. For example, detailed start with the
  // server off and the date update on writes "S", "N", "S".
  fs::ReescribeLineas(CarpetaPrograma(QStringLiteral("\\rapida.cnf")),
                      {inicio, marca(ServidordeHorario1), marca(ActualizarFechayHora1)});
}

void TFormaPrincipal::FormClose() {
  QString programa;
  CarpetaLocal(programa);
  Ignora([&] {
    // With power-failure control the stop marker is "Final Perfecto", otherwise "XXXXXXX". It is
    // written even when no file exists yet.
    EscribeMarcaEjecucion(programa,
                          LineaDeConfiguracion(ConfFallosEnergia) == QStringLiteral("S") ? kMarcaFinal : kMarcaSinControl);
  });
  // The held-sale copy of the sale screen.
  Ignora([] { proc::CierraVentana(QStringLiteral("Tolvrin")); });
  CierraVentanasCatalogos();
  ui::SetTag(BotonSalir, 1000);
  // The database engine's temporary query results: "_qsq*.*" as Windows
  // reads it, every name that begins with "_qsq". The program works in its
  // program folder.
  for (const QString& archivo : fs::ListaCarpeta(programa, QStringLiteral("_qsq*")))
    fs::BorraArchivo(fs::Une(programa, archivo));
  // The exit-time adjustment program; when it is missing nothing is said.
  proc::Ejecuta(fs::Une(programa, QStringLiteral("Plenvik\\Plenvik.exe")));
  // Emitted last, after every cleanup step.
  emit Cerrada();
}

void TFormaPrincipal::AcomodaFondo() {
  // Centred on the window's outer size, halves truncated.
  const int ancho = frameGeometry().width();
  const int alto = frameGeometry().height();
  // For example, an 800-wide window and the 260-wide logo give 400 - 130 = 270; at width 801 the
  // result 270.5 truncates to 270.
  const auto centro = [ancho](const QWidget* w) { return static_cast<int>(ancho * 0.5 - w->width() * 0.5); };
  Logo->move(centro(Logo), static_cast<int>(alto * 0.5 - Logo->height() * 0.5));
  // Caption, then user label, each 25 pixels below the bottom of the one above.
  Label3->move(centro(Label3), Logo->y() + Logo->height() + 25);
  Usuario->move(centro(Usuario), Label3->y() + Label3->height() + 25);
  // The titles move only sideways; their fixed heights keep the 3-pixel shadow offset.
  Label1->move(centro(Label1), Label1->y());
  Label2->move(centro(Label2), Label2->y());
}

void TFormaPrincipal::FormResize() {
  // The exit button keeps 4 pixels from the toolbar's right edge.
  BotonSalir->move(Panel1->width() - BotonSalir->width() - 4, BotonSalir->y());
  Panel4->move(8, Panel3->height() - Panel4->height() - 8);
  // The toolbar's rounded shape follows its width (the window is maximised
  // after it is first shown).
  if (mostrada_) ui::RedondeaRegion(*Panel1, 15, 15);
  AcomodaFondo();
}

void TFormaPrincipal::resizeEvent(QResizeEvent* evento) {
  ui::Forma::resizeEvent(evento);
  // FormResize runs inside ui::Protege, after the base class has handled the resize.
  ui::Protege([this] { FormResize(); });
}

bool TFormaPrincipal::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::Resize) {
    // Each wallpaper is set to its panel's full rect after every resize of that panel.
    if (objeto == Panel1) PapelTapiz2->setGeometry(Panel1->rect());
    else if (objeto == Panel3) PapelTapiz1->setGeometry(Panel3->rect());
  }
  // The event is passed on, not consumed, so the panels still get their own resize handling.
  return ui::Forma::eventFilter(objeto, evento);
}
