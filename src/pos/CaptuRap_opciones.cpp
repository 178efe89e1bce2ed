// The sale screen's creation and show: the option files of the station and
// the configuration lines its handlers use.

#include "foundation/BotonEsquinado.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_usuarios.h"
#include "formats/Interprete.h"
#include "inventory/ConPro.h"
#include "platform/Error.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Componentes.h"
#include "pos/CaptuRap.h"
#include "pos/CaptuRap_comun.h"
#include "pos/RegistroCaja.h"
#include "shell/LineasConfiguracion.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace {

// The mark that turns an option on. Any other text, including an empty line or a missing file,
// reads as off.
const QString kS = QStringLiteral("S");

QString Consulta(const QString& archivo) { return CarpetaPrograma(QStringLiteral("\\consulta\\")) + archivo; }

// The value ValorNumerico gives is cut toward zero, so a text worth 2.9 becomes 2.
int Entero(const QString& texto) { return static_cast<int>(ValorNumerico(texto)); }

// Runs `accion` with the first line of an optional file of the program
// folder, when the file is there; a file that cannot be read is ignored.
template <class Accion>
void ConPrimeraLineaSinErrores(const QString& archivo, Accion&& accion) {
  // Only plat::Error is swallowed; other exceptions still propagate. When PrimeraLinea gives no
  // value, `accion` is not called, so the widgets keep the state they already have.
  try {
    if (const std::optional<QString> linea = PrimeraLinea(archivo)) accion(*linea);
  } catch (const plat::Error&) {
  }
}

}  // namespace

void TFormaCapturaRapida::FormCreate() {
  FactorPrecioPago = 1.0;
  // Read before the rest of creation and show, because later steps look in this folder: pagos.cnf,
  // and the payment types accepted.
  RutaDatosVenta = LineaConf(ConfCarpetaDatos);
  // PaintBox1 follows PanelSuma in FormResize; Panel2's colour is kept in
  // colorPanel2_ for MuestraEstadoCaptura.
  LeeOpcionesVenta();
  FormResize();

  // Only an exact "S" lets the document discount be typed. Otherwise the field is read-only and
  // the discount button is shown.
  const bool descuentoLibre = LineaConf(ConfDescuentoGlobal) == kS;
  EditDESFI_F->setReadOnly(!descuentoLibre);
  BoronDescuento->setVisible(!descuentoLibre);
  FijaFormatosRegionales();

  LineaFormatoDocumento = ConfFormatoRemision;
  // This is the default ticket format. LeeCaja, run in FormShow, replaces it when the first
  // register record names a format of its own.
  FormatoTicket = Consulta(LineaConf(LineaFormatoDocumento));
  UltimoVendedor.clear();
  DocumentoOrigen.clear();

  Conf.DigitosCantidad = Entero(LineaConf(ConfDigitosCantidad));
  Conf.DigitosTotal = Entero(LineaConf(ConfDigitosTotal));
  Conf.CapturaClaves = LineaConf(ConfCapturaClaves) == kS;
  Conf.PoliticasPrecios = LineaConf(ConfPoliticasPrecios) == kS;
  MascaraCantidad.clear();
  // With 3 digits the mask is "##,##0.000". The prefix has 7 characters, so left(20) keeps at most
  // 13 decimal zeros. A count of 0 or less leaves the mask empty.
  if (Conf.DigitosCantidad > 0)
    MascaraCantidad = (QStringLiteral("##,##0.") + QString(Conf.DigitosCantidad, u'0')).left(20);

  Funciones->setText(QStringLiteral("F2 -> Buscar Producto\rF3 -> Repite el último Movimiento\r"
                                    "F4 -> Salta a Cantidad\rF5 -> Ingresar Efectivo\r"));
  ClavesReservadas.clear();
  CantidadesReservadas.clear();

  LeeEspecial();
  // The comparison holds only when Serial.cnf exists and its first line is "S".
  if (PrimeraLinea(QStringLiteral("Serial.cnf")) == kS) {
    ConfigurarLectorSerial1->setChecked(true);
    setWindowTitle(windowTitle() + QStringLiteral("    Conectado a Puerto Serial..."));
  }

  Conf.DescuentosClienteLinea = LineaConf(ConfDescuentosClienteLinea) == kS;
  Conf.PagosCaja = LineaConf(ConfPagosCaja).left(2);
  Conf.BusquedaAvanzada = LineaConf(ConfBusquedaAvanzada) == kS;
  // A limit that is no whole number is 1000 lines.
  bool entero = false;
  // For example, " 250 " gives 250. A "0" or a negative number is a whole number, so it is kept as
  // it is.
  Conf.MaximoPartidas = LineaConf(ConfMaximoPartidas).trimmed().toInt(&entero);
  if (!entero) Conf.MaximoPartidas = 1000;
  ConceptoMovimiento = 3;

  // Every creation of the screen leaves ventas.dat empty.
  fs::EscribeAtomico(CarpetaPrograma(QStringLiteral("\\ventas.dat")), QByteArray());

  if (OcultarVendedor1->isChecked()) {
    EditCLVEN_F->setEchoMode(QLineEdit::Password);
    EditCLVEN_F->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  }
  BitacoraVenta = LineaConf(ConfBitacora) == kS;
}

void TFormaCapturaRapida::LeeOpcionesVenta() {
  // A missing or short file is reported; what it lacks reads as "N" (and
  // the shortcut captions keep their own).
  const QString ruta = CarpetaPrograma(QStringLiteral("\\") + kArchivoOpcionesEncabezado);
  QStringList lineas;
  try {
    // When reading fails, `lineas` stays empty and is reported. When the file is short, what was
    // read is kept. Either way the marks below are still applied.
    lineas = LeeOpcionesEncabezado();
    if (lineas.size() < kLineasOpcionesVenta)
      throw plat::Error(plat::Clase::Corrupto, QStringLiteral("El Archivo %1 tiene %2 de las %3 líneas de opciones")
                                                   .arg(ruta)
                                                   .arg(lineas.size())
                                                   .arg(kLineasOpcionesVenta));
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
  }
  // `linea` is 1-based. QStringList::value returns an empty string past the end, so a missing line
  // unchecks the item. The lambda returns the resulting mark.
  const auto marca = [&](QAction* item, int linea) {
    item->setChecked(lineas.value(linea - 1) == kS);
    return item->isChecked();
  };
  OpcionSaltarEncabezado = marca(SaltarEncabezado1, 1);
  OpcionIniciaEnClave = marca(IniciaenClave1, 2);
  QAction* const atajos[] = {CtrlF11, CtrlF21, CtrlF31, CtrlF41, CtrlF51, CtrlF61};
  for (int i = 0; i < 6; ++i)
    if (2 + i < lineas.size()) atajos[i]->setText(lineas[2 + i]);
  QFont totales = PanelSuma->font();
  totales.setFamily(marca(VerTotalesenformatoDigital1, 9) ? QStringLiteral("Digiface") : QStringLiteral("Courier New"));
  PanelSuma->setFont(totales);
  marca(GuardareImprimirconF101, 10);
  marca(IniciaenVendedor1, 11);
  marca(PersonalizarDetalle1, 12);
  marca(IntegrarIdentificadorTelefnico1, 13);
  if (marca(HabilitarBascula1, 14)) {
    for (QWidget* w : {static_cast<QWidget*>(BotonReset), static_cast<QWidget*>(EditPeso), shPortOpen,
                       static_cast<QWidget*>(StaticText6), static_cast<QWidget*>(BotonBascula)})
      w->show();
  }
  // Lines 15 and 16 hold the turns of the last session; a screen starts
  // without a turn.
  SinTurno1->setChecked(true);
  N011->setChecked(false);
  N021->setChecked(false);
  marca(OcultarVendedor1, 17);
  if (marca(VerSoloTotal1, 18)) {
    for (QLabel* l : {SumarTotal, ImpuestoValor, Label12, Label22}) l->hide();
  }
  Conf.ImpuestosPorPartida = LineaConf(ConfImpuestosPorPartida) == kS;
}

void TFormaCapturaRapida::LeeEspecial() {
  const QString archivo = QStringLiteral("especial.cnf");
  // Without especial.cnf, the tare and special options keep the values they already have.
  if (!fs::ExisteArchivo(CarpetaPrograma(QStringLiteral("\\") + archivo))) return;
  const QStringList lineas = fs::LeeLineas(CarpetaPrograma(QStringLiteral("\\") + archivo));
  OpcionTara = lineas.value(0) == kS;
  if (OpcionTara) {
    VerCampoTara1->setChecked(true);
    // The key field gives up the tare field's width plus 5 pixels, so the tare field fits beside
    // it.
    EditClave->resize(EditClave->width() - EditTARA->width() - 5, EditClave->height());
  }
  // The tare field name and value are each cut to 25 characters.
  CampoTaraProducto = lineas.value(1).left(25);
  ValorTaraProducto = lineas.value(2).left(25);
  OpcionHerrajesF5 = lineas.value(3) == QStringLiteral("HERRAJES_F5");
  OpcionSinFecha = lineas.value(4) == QStringLiteral("SIN_FECHA");
}

void TFormaCapturaRapida::FormShow() {
  LeeFolios();
  ui::RedondeaRegion(*Panel8, 15, 15);
  FijaUsuarioImpresion(QStringLiteral("-1"));
  setWindowState(windowState() | Qt::WindowMaximized);
  Conf.FacturarSinExistencias = LineaConf(ConfFacturarSinExistencias).left(1);
  // This runs after FormCreate set FormatoTicket, so a format named by the register takes
  // precedence.
  LeeCaja();
  Conf.IntegraInventario = QStringLiteral("N");

  const QString pagos = fs::Une(RutaDatosVenta, QStringLiteral("pagos.cnf"));
  // The payment list is replaced only when pagos.cnf exists. Otherwise the combo keeps the items
  // it has.
  if (fs::ExisteArchivo(pagos)) {
    TipoPago->clear();
    TipoPago->addItems(fs::LeeLineas(pagos));
  }

  // User "0" is the administrator and keeps every menu. Any other user loses the inactive ones.
  const bool esAdministrador = usuario->text() == QStringLiteral("0");
  Permite(Reportes1->menuAction(), Derecho(DerechoReportesFacturacion));
  if (!esAdministrador) DesactivaMenusInactivos();
  // This is read after Permite and DesactivaMenusInactivos, so it reflects both.
  ReportesPermitidos = Permitido(Reportes1->menuAction());

  HabilitaTerminaVenta(false);

  // When empaque.cnf is present, any first line other than "S" hides the package fields. When it
  // is absent, they stay as they are.
  ConPrimeraLineaSinErrores(QStringLiteral("empaque.cnf"), [this](const QString& linea) {
    const bool empaque = linea == kS;
    for (QWidget* w : {static_cast<QWidget*>(LabelEmpaque), static_cast<QWidget*>(EditEmpaque),
                       static_cast<QWidget*>(LabelFactor)})
      w->setVisible(empaque);
    CapturaporEmpaque1->setChecked(empaque);
  });
  // Pagos.cnf is rewritten by HabilitarPago1Click. Here "S" lets the amount received be typed and
  // allows paying at the register.
  ConPrimeraLineaSinErrores(QStringLiteral("Pagos.cnf"), [this](const QString& linea) {
    const bool pago = linea == kS;
    CAMBIO_F->setReadOnly(!pago);
    HabilitarPago1->setChecked(pago);
    Permite(ImprimiryAsignarCaja1, pago);
  });
  if (PersonalizarDetalle1->isChecked()) AplicaAnchosDetalle();

  UsuarioRestringido = Derecho(DerechoLimitarVendedor);
  Navegador->setVisible(!UsuarioRestringido);
  Navegador->setEnabled(!UsuarioRestringido);
  if (PrimeraLinea(QStringLiteral("mdf.cnf")) == kClaveModificacion) {
    ModificacionDesbloqueada = true;
    Modificar1->setVisible(true);
  }
  if (LineaConf(ConfCarpetaFacturaElectronica) == kS) Caja->hide();
  OpcionMI = PrimeraLinea(QStringLiteral("mi.cnf")) == QStringLiteral("con movimientos");
  Conf.NumerosSerie = LineaConf(ConfNumerosSerie) == kS;
  Conf.Kits = LineaConf(ConfKits) == kS;
  OcultaReportesBloqueados();
  // With turns configured and a user number above 0, the screen again starts with no turn
  // selected.
  if (LineaConf(ConfTurnos) == kS && NumeroUsuario() > 0) {
    SinTurno1->setChecked(true);
    N011->setChecked(false);
    N021->setChecked(false);
  }
  const QString acumulado = LineaConf(ConfTotalAcumulado);
  // An empty line is 0. Any other text goes through ValorNumerico.
  Conf.TotalAcumulado = acumulado.isEmpty() ? 0 : ValorNumerico(acumulado);
  FacturaeImprimir1->setVisible(LineaConf(ConfSoloCodigoBidimensional) == kS);
  Conf.ConCortes = LineaConf(ConfConCortes) == kS;
  Conf.CxCRemisiones = LineaConf(ConfCxCRemisiones) == kS;
  Conf.BloqueaPorAdeudos = LineaConf(ConfBloqueaPorAdeudos) == kS;
  Conf.PagarCxCMostrador = LineaConf(ConfPagarCxCMostrador) == kS;
  if (LineaConf(ConfBloqueaCambioVendedor) == kS) EditCLVEN_F->setReadOnly(true);
  // A text typed that is no key is looked for in the descriptions.
  if (Conf.BusquedaAvanzada) AnticipaConsultaProductos(this);
}

void TFormaCapturaRapida::LeeCaja() {
  CajaActual.clear();
  VendedorCaja.clear();
  // A file without a first record is reported and the show goes on.
  try {
    const std::optional<TRegistroCaja> caja = LeePrimeraCaja(CarpetaPrograma(QString()));
    // With no record, the register and its vendor stay empty, and FormatoTicket keeps the
    // remission format.
    if (!caja) return;
    CajaActual = caja->Caja.left(10);
    // The vendor of the register is the logged user's text, cut to 10 characters, like the
    // register name.
    VendedorCaja = usuario->text().left(10);
    if (!caja->Formato.isEmpty()) FormatoTicket = Consulta(caja->Formato);
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
  }
}

void TFormaCapturaRapida::AplicaAnchosDetalle() {
  const QString ruta = CarpetaPrograma(QStringLiteral("\\detalle.dat"));
  if (!fs::ExisteArchivo(ruta)) return;
  const QStringList lineas = fs::LeeLineas(ruta);
  // The loop stops at the shorter of the file and the grid's columns. A line that is not an
  // integer leaves its column's width unchanged.
  for (int i = 0; i < lineas.size() && i < Detalle->Columnas(); ++i) {
    bool numero = false;
    const int ancho = lineas[i].trimmed().toInt(&numero);
    // A width of 0 or less hides the column, as it did in the grid it came from.
    if (numero) Detalle->SetAnchoColumna(i, ancho > 0 ? ancho : -1);
  }
}

bool TFormaCapturaRapida::Derecho(int posicion) const {
  bool numero = false;
  // A user text that is not an integer has no right, and TieneDerechoSinAviso is not called.
  const int usuarioActual = usuario->text().toInt(&numero);
  return numero && TieneDerechoSinAviso(usuarioActual, posicion);
}
