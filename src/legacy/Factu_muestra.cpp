// The legacy document window's display and table routines: a saved
// document shown and positioned, the tables pointed at their folders and
// the capture table claimed, the button and capture states, the header
// fields' colours and focus, printing through a format, and the small
// option and hand-over files.

#include "legacy/Factu.h"

#include "foundation/aritmetica.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_tablas.h"
#include "inventory/CamposRegistro.h"
#include "platform/Error.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Componentes.h"
#include "pos/CaptuRap_comun.h"
#include "pos/DocumentosVenta.h"
#include "pos/Efectivo.h"
#include "pos/EstadoComandos.h"
#include "pos/ImpresionVenta.h"
#include "pos/NumeroFinal.h"
#include "pos/OpcionesEncabezado.h"
#include "reports/ConsCata.h"
#include "reports/Formatos.h"
#include "salesdocs/ReportesVenta.h"
#include "shell/Inicial.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"
#include "shell/Moneda.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// The trailing space separates the remission number that MuestraDocumentoFactura appends; with no
// remission that space is chopped off instead.
const QString kPistaFactura = QStringLiteral("F9 NUEVO    F10 GUARDAR   F11 IMPRIMIR    Ctrl+B   BUSCAR ");
const QString kSiMuestra = QStringLiteral("S");
const QString kN = QStringLiteral("N");

// A checked option is stored as kSiMuestra and an unchecked one as kN; GuardaOpcionesFactura uses
// this for its three check-box options.
QString Marca(const QAction* a) { return a->isChecked() ? kSiMuestra : kN; }

}  // namespace

// The data folder comes from the configuration line on every call; the small-file routines and the
// currency and price helpers below all build their paths from it.
QString TFormaFactura::CarpetaDatos() const { return LineaConf(ConfCarpetaDatos); }

// --- A document shown.

void TFormaFactura::MuestraDocumentoFactura() {
  db::Tabla& e = *TablaFacturae;
  // With no current header row the screen is left exactly as it was. This return comes before the
  // guard below is built, so nothing is noted in vista_ either.
  if (!HayFila(e)) return;
  // The version shown is the header as this display leaves it, whatever
  // step of it fails.
  struct Anota {
    // The guard's destructor runs on every exit after this point, including an exception thrown by
    // a later step, so vista_.Anota always receives the header table in the state this display
    // leaves it.
    TFormaFactura& f;
    ~Anota() { f.vista_.Anota(*f.TablaFacturae); }
  } anota{*this};
  const auto campo = [&e](const char* nombre) -> db::Campo& { return e.FieldByName(QString::fromLatin1(nombre)); };
  // Each customer caption is paired with the header field it shows, so the loop fills all six
  // labels from the current row.
  const std::pair<const char*, QLabel*> cliente[] = {{"NOMBR_F", Nombre},   {"DIREC_F", Direccion},
                                                     {"DIRE2_F", Direc2},   {"POBLA_F", Poblacion},
                                                     {"RFCXX_F", RFC},      {"CPXXX_F", CodigoPostal}};
  for (const auto& [nombre, etiqueta] : cliente) etiqueta->setText(campo(nombre).AsString());
  TipoPago->setCurrentText(campo("PAGOX_F").AsString());
  EditFEDOC_F->setText(campo("FEDOC_F").AsString());
  // Any plat::Error from reading or converting the time is swallowed, so the rest of the document
  // still displays; Hora then keeps its previous text. A null time clears it.
  try {
    const db::Campo& hora = campo("HORAX_F");
    Hora->setText(hora.IsNull() ? QString() : TextoHora(HoraDeNumero(hora.AsFloat())));
  } catch (const plat::Error&) {
  }
  SuCambio->setText(TextoCambioDocumento(e));
  // The state, then the lines, then the totals: the totals are computed from the lines loaded just
  // before them.
  MuestraEstadoFactura();
  CargaPartidasFactura();
  CalculaTotalesFactura();
  const QString remision = campo("REMIS_F").AsString();
  // With REMIS_F "123" the hint ends "BUSCAR 123"; with an empty field the hint ends at "BUSCAR".
  Label18->setText(remision.isEmpty() ? kPistaFactura.chopped(1) : kPistaFactura + remision);
}

void TFormaFactura::MuestraEstadoFactura() {
  if (!HayFila(*TablaFacturae)) return;
  Estado->setText(
      TextoEstadoDocumento(TablaFacturae->FieldByName(QStringLiteral("STATU_F")).AsString()).value_or(QString()));
  // The document counts as printed only when TREGI_F equals kMarcaImpresa, the same mark that
  // MarcaPagadaFactura writes. The caption and the printed bitmap follow that one test.
  const bool impresa = TablaFacturae->FieldByName(QStringLiteral("TREGI_F")).AsString() == kMarcaImpresa;
  Impresa->setText(impresa ? QStringLiteral("Impresa") : QStringLiteral("No Impresa"));
  ImpresoBitmap->setVisible(impresa);
  PermiteComando(Cancelar1, true);
}

void TFormaFactura::PreparaVentanaFactura() {
  // Tag works as a once-only guard: 0 means the window is not prepared yet. It is set to 1 only
  // after every step below, so later calls return at once, and a step that throws leaves it at 0.
  if (Tag() != 0) return;
  PreparaTablasFactura();
  CierraCapturaFactura();
  PermiteComando(Pedido1, false);
  PermiteComando(Remisin1, false);
  PermiteComando(BotonGuardar, false);
  PermiteComando(Guardar1, false);
  PermiteComando(BotonCambios, true);
  PermiteComando(BotonNuevo, true);
  // Header field 1 is EditCLDOC_F in CampoDePosicion, so focus starts on the document number.
  EstadoFactura.CampoEncabezado = 1;
  EstadoFactura.Modo = 2;
  SetTag(1);
}

void TFormaFactura::PosicionaFactura(qint64 numero) {
  // Preparing first means a window opened straight onto a document still has its tables pointed
  // and opened. When the key is not found, the screen keeps whatever it showed before.
  PreparaVentanaFactura();
  if (!TablaFacturae->Active()) return;
  if (TablaFacturae->FindKey({numero})) MuestraDocumentoFactura();
}

// --- Tables and the capture claim.

void TFormaFactura::PreparaTablasFactura() {
  const db::Carpetas carpetas = CarpetasEmpresa();
  // Every child table is pointed at the company's folders before any of them is opened further
  // down.
  for (db::Tabla* t : findChildren<db::Tabla*>()) ApuntaTabla(*t, carpetas);
  // The sale screen's stations: deta.db, or the first free numbered one,
  // made from deta.db when missing (from the sale screen's template while
  // no deta.db exists yet).
  setWindowTitle(titulo_);
  const QString deta = QStringLiteral("deta.db");
  // The station claim is made from deta.db when the program folder has one, and from
  // kPlantillaCaptura otherwise.
  ReclamaCapturaVentana(estacion_, *TablaDeta, *TablaTotal, *this, Panel8,
                        db::Tabla::Existe(CarpetaPrograma(QString()), deta) ? deta : kPlantillaCaptura);
  for (db::Tabla* t : findChildren<db::Tabla*>())
    if (t != TablaAuxiliar && (estacion_.Tiene() || (t != TablaDeta && t != TablaTotal))) AbreTabla(*t);
  // Record locks still held in the claimed capture table are released before any new capture
  // starts.
  if (TablaDeta->Active()) LiberaBloqueos(*TablaDeta);
  EstadoFactura.ExistenciasNegativas = LineaConf(ConfExistenciasNegativas);
  // Remissions and invoices are numbered with the sale screen's offsets.
  try {
    // When the folio file cannot be read, a message is shown and preparation continues with
    // folios_ as it was.
    LeeFoliosVenta(fs::Une(CarpetaDatos(), kArchivoFolios), folios_);
  } catch (const plat::Error&) {
    MuestraMensaje(kErrorFoliosVenta);
  }
  const QString tipo = Base->currentText();
  // Only the remission, return and petty-cash kinds survive here; any other Base text, for example
  // "Pedido", is reset to the remission kind. Only the remission kind then gets its table pair
  // opened and its format line set.
  if (tipo != kBaseRemision && tipo != kBaseDevolucion && tipo != kBaseCajaChica) Base->setCurrentText(kBaseRemision);
  if (Base->currentText() == kBaseRemision) {
    AbreParFactura(CarpetaDeTabla(QStringLiteral("Remision.dbf")), QStringLiteral("Remision.dbf"),
                   QStringLiteral("RemisioD.dbf"));
    EstadoFactura.LineaFormato = ConfFormatoRemision;
    FijaGenerarFactura(false, false, true, true, false);
  }
  // Without a station, the return comes before the terminator is created, so no unfinished
  // journals are handled by this window.
  if (!estacion_.Tiene()) {
    MuestraMensaje(kSinTablaCaptura);
    return;
  }
  // This window finishes the documents dead stations of any PC left
  // unfinished in it.
  terminador_ = std::make_unique<trabajos::Terminador>(
      QStringLiteral("Factura"), [this](const trabajos::Diario& d) { TerminaDiarioAjenoFactura(d); });
  // A save this station left unfinished is finished first, then those of
  // stations that died.
  TerminaGuardadoFactura();
  AvisaTerminadosPorOtrasFactura();
  TerminaGuardadosAjenosFactura();
}

// --- Button and capture states.

void TFormaFactura::HabilitaBotonesFactura(bool Cambios, bool Nuevo, bool Guardar, bool Buscar, bool,
                                           bool Navegacion, bool) {
  for (QObject* c : {static_cast<QObject*>(BotonCambios), static_cast<QObject*>(Modificar1)})
    PermiteComando(c, Cambios);
  for (QObject* c : {static_cast<QObject*>(BotonNuevo), static_cast<QObject*>(Nuevo1),
                     static_cast<QObject*>(Eliminar1), static_cast<QObject*>(Cancelar1)})
    PermiteComando(c, Nuevo);
  for (QObject* c : {static_cast<QObject*>(BotonGuardar), static_cast<QObject*>(Guardar1),
                     static_cast<QObject*>(CancelaMovimiento1)})
    PermiteComando(c, Guardar);
  PermiteComando(BotonBuscar, Buscar);
  Navegador->setEnabled(Navegacion);
  PermiteComando(BotonTerminaVenta, ComandoPermitido(BotonGuardar));
  PermiteComando(BotonNuevaVenta, ComandoPermitido(BotonNuevo));
  const bool captura = ComandoPermitido(BotonTerminaVenta);
  for (QWidget* w : {static_cast<QWidget*>(EditClave), static_cast<QWidget*>(EditCantidad),
                     static_cast<QWidget*>(EditEmpaque), static_cast<QWidget*>(EditTARA)})
    w->setEnabled(captura);
  MuestraEstadoCapturaFactura(captura);
  PermiteComando(BotonAgregarPartida, ComandoPermitido(BotonCambios));
  // The reports menu is touched only while reports are enabled; otherwise it keeps its current
  // state.
  if (EstadoFactura.ReportesHabilitados) PermiteComando(Reportes1->menuAction(), !Guardar);
  PermiteComando(Generar1->menuAction(), !Guardar);
  PermiteComando(Buscar1, !Guardar);
  for (QObject* c : {static_cast<QObject*>(BotonImprimir), static_cast<QObject*>(ImprimirDocumento1),
                     static_cast<QObject*>(ImprimirRangodeDocumentos1)})
    PermiteComando(c, ComandoPermitido(BotonNuevaVenta));
}

void TFormaFactura::MuestraEstadoCapturaFactura(bool capturando) {
  EstadoCaptura->setText(capturando ? QStringLiteral("Capturando...") : QStringLiteral("Terminada"));
  // The panel turns red while a capture is open, and takes the configured panel colour once it is
  // finished.
  PintaFondo(Panel2, capturando ? ui::clRed : EstadoFactura.ColorPanel);
}

void TFormaFactura::AbreCapturaFactura() {
  // Detalle's enabled state also gates DetalleColEnter and is saved and restored around printing.
  Detalle->setEnabled(true);
  EditCantidad->setReadOnly(false);
  EditClave->setReadOnly(false);
}

void TFormaFactura::CierraCapturaFactura() {
  Detalle->setEnabled(false);
  EditCantidad->setReadOnly(true);
  EditClave->setReadOnly(true);
}

// --- The header fields.

QWidget* TFormaFactura::CampoDePosicion(int indice) const {
  // Indexes 1 to 8 map to the header editors in screen order. Any other index gives null, and
  // every caller then does nothing.
  switch (indice) {
    case 1: return EditCLDOC_F;
    case 2: return EditCLVEN_F;
    case 3: return EditCLCLI_F;
    case 4: return EditBCLIM_F;
    case 5: return EditFEDOC_F;
    case 6: return EditCTOVE_F;
    case 7: return EditIMIM1_F;
    case 8: return EditDESFI_F;
    default: return nullptr;
  }
}

void TFormaFactura::ResaltaCampoFactura(int indice, ui::TColor color) {
  // PintaCampo's return value is kept as the colour to restore later. There is a single slot, so a
  // second highlight before a restore overwrites the first saved colour.
  if (QWidget* campo = CampoDePosicion(indice)) colorCampo_ = PintaCampo(campo, color);
}

void TFormaFactura::RestauraCampoFactura(int indice) {
  if (QWidget* campo = CampoDePosicion(indice)) RestauraColorCampo(campo, colorCampo_);
}

void TFormaFactura::EnfocaCampoFactura() {
  // An index outside 1 to 17 is reset to 1. Indexes 9 to 17 are kept but have no widget here, so
  // focus does not move for them.
  if (EstadoFactura.CampoEncabezado > 17 || EstadoFactura.CampoEncabezado < 1) EstadoFactura.CampoEncabezado = 1;
  if (QWidget* campo = CampoDePosicion(EstadoFactura.CampoEncabezado)) campo->setFocus(Qt::OtherFocusReason);
}

// --- Printing.

void TFormaFactura::ImprimeDocumentoFactura() {
  if (!HayFila(*TablaFacturae)) return;
  // Nothing starts another document while the printer works.
  const bool detalle = Detalle->isEnabled();
  const bool nueva = ComandoPermitido(BotonNuevaVenta);
  const bool nuevo = ComandoPermitido(Nuevo1);
  Detalle->setEnabled(false);
  PermiteComando(BotonNuevaVenta, false);
  PermiteComando(Nuevo1, false);
  // The printed caption and bitmap change only when the print-and-mark call reports success.
  if (ImprimeYMarcaDocumento(EstadoFactura.RutaFormato, *TablaFacturae, TablaDeta, usuario->text())) {
    Impresa->setText(QStringLiteral("Impresa"));
    ImpresoBitmap->setVisible(true);
  }
  Detalle->setEnabled(detalle);
  PermiteComando(BotonNuevaVenta, nueva);
  PermiteComando(Nuevo1, nuevo);
}

void TFormaFactura::ImprimeConFormatoFactura(const QString& formato) {
  // Unlike ImprimeDocumentoFactura, this neither disables the capture nor updates the printed
  // caption.
  ImprimeConFormato(formato, TablaFacturae, TablaDeta, usuario->text());
}

bool TFormaFactura::EligeFormatoFactura(QString& formato) { return EligeFormato(formato); }

// --- Small files.

void TFormaFactura::AnotaPagoFactura() {
  // Both lines in one write, so another station's pair never falls between.
  fs::AgregaLinea(ArchivoPagosDelDia(CarpetaDatos(), fs::Hoy()),
                  EditCLDOC_F->text() + QStringLiteral("\r\n") + EstadoFactura.Caja);
}

void TFormaFactura::MarcaPagadaFactura() {
  // "Pagada en " is 10 characters long, so left(20) keeps at most the first 10 characters of the
  // cash register's name.
  const QString pago = (QStringLiteral("Pagada en ") + EstadoFactura.Caja).left(20);
  EditaFila(*TablaFacturae);
  // On any failure the pending edit is cancelled and the exception is rethrown, so TipoPago
  // changes only after Post succeeds.
  try {
    TablaFacturae->FieldByName(QStringLiteral("PAGOX_F")).SetAsString(pago);
    // A paid document is also given the printed mark.
    TablaFacturae->FieldByName(QStringLiteral("TREGI_F")).SetAsString(kMarcaImpresa);
    TablaFacturae->FieldByName(QStringLiteral("BCLIM_F")).SetAsString(EstadoFactura.Caja);
    TablaFacturae->Post();
  } catch (...) {
    if (Editando(*TablaFacturae)) TablaFacturae->Cancel();
    throw;
  }
  TipoPago->setCurrentText(pago);
}

void TFormaFactura::AplicaPagosFactura() { AplicaPagosDelDia(CarpetaDatos(), *TablaFacturae, TipoPago); }

void TFormaFactura::PreparaConsultaFactura() { PreparaConsultaVentas(this, CarpetaDatos()); }

void TFormaFactura::LeeMultiFactura() {
  const QString ruta = CarpetaPrograma(QStringLiteral("\\Multi.dat"));
  // The first line of Multi.dat becomes the user number. A missing file gives "0", and an empty
  // file gives an empty text.
  usuario->setText(fs::ExisteArchivo(ruta) ? fs::LeeLineas(ruta).value(0) : QStringLiteral("0"));
}

QStringList TFormaFactura::CargaMonedasFactura() const {
  QStringList nombres;
  for (const TRegistroMoneda& m : RegistrosMoneda(fs::LeeBytes(fs::Une(CarpetaDatos(), QStringLiteral("moneda.vrl")))))
    nombres << m.Campos[0];
  return nombres;
}

QString TFormaFactura::TextoMonedaFactura(const QString& nombre, int n) const {
  return TextoMonedaVenta(CarpetaDatos(), nombre, n);
}

void TFormaFactura::EvaluaCampoFactura(QLineEdit* campo) {
  // Parentheses are resolved before the arithmetic is evaluated, and the result replaces the typed
  // text.
  campo->setText(EvaluaAritmetica(ResuelveParentesis(campo->text())));
}

QString TFormaFactura::TextoCantidadFactura(const db::Campo& campo, const QVariant& valor,
                                            const QString& texto) const {
  return TextoCeldaCaptura(campo, valor, texto, EstadoFactura.DigitosCantidad, EstadoFactura.MascaraCantidad);
}

void TFormaFactura::GuardaOpcionesFactura() {
  // The order is two check marks, the six Ctrl texts, then one check mark;
  // EscribeOpcionesEncabezado receives them in exactly this order.
  EscribeOpcionesEncabezado({Marca(SaltarEncabezado1), Marca(IniciaenClave1), CtrlF11->text(), CtrlF21->text(),
                             CtrlF31->text(), CtrlF41->text(), CtrlF51->text(), CtrlF61->text(),
                             Marca(VerTotalesenformatoDigital1)});
}

// --- The catalogue browser's drill-down.

void AbreDocumentoFactura(const QString& tabla, const QString& numero, const QString& usuario) {
  // Each kind's entry gives the table name matched against, its header and line files, the Base
  // text to show, and its format's configuration line.
  struct Par {
    const char *tabla, *encabezado, *partidas, *base;
    int lineaFormato;
  };
  static const Par kPares[] = {
      {"facturae.dbf", "Facturae.dbf", "Facturad.dbf", "Factura", ConfFormatoFactura},
      {"remision.dbf", "remision.dbf", "remisiod.dbf", "Remisión", ConfFormatoRemision},
      {"pedido.dbf", "pedido.dbf", "pedidod.dbf", "Pedido", ConfFormatoPedido},
      {"cotizaci.dbf", "cotizaci.dbf", "cotizacd.dbf", "Cotización", ConfFormatoCotizacion},
  };
  const Par* par = nullptr;
  // The match ignores case; a table that is not in the list returns without opening anything.
  for (const Par& p : kPares)
    if (tabla.compare(QLatin1String(p.tabla), Qt::CaseInsensitive) == 0) par = &p;
  if (!par) return;
  // An open window is reused; otherwise a new one is created, and only a new one is later deleted.
  TFormaFactura* ventana = FormaFactura();
  const bool nueva = !ventana;
  if (nueva) ventana = new TFormaFactura;
  // The user is written only before the window is first prepared, so an already-prepared window
  // keeps its user.
  if (ventana->Tag() == 0) ventana->usuario->setText(usuario);
  // Prepared before the switch, so its first use does not take the window
  // back to the remissions.
  ventana->PreparaVentanaFactura();
  const QString encabezado = QString::fromUtf8(par->encabezado);
  // The pair is reopened from the data folder only when the header table differs from the kind's,
  // compared without regard to case.
  if (ventana->TablaFacturae->NombreTabla().compare(encabezado, Qt::CaseInsensitive) != 0) {
    ventana->AbreParFactura(ventana->CarpetaDatos(), encabezado, QString::fromUtf8(par->partidas));
  }
  ventana->Base->setCurrentText(QString::fromUtf8(par->base));
  // Printed with its own kind's format, not the remissions'.
  ventana->EstadoFactura.LineaFormato = par->lineaFormato;
  // The format path is the program folder's consulta subfolder followed by the kind's
  // configuration line.
  ventana->EstadoFactura.RutaFormato = CarpetaPrograma(QStringLiteral("\\consulta\\")) + LineaConf(par->lineaFormato);
  ventana->PosicionaFactura(numero.trimmed().toLongLong());
  // Invoices are shown modally, and a window created for one is deleted when it closes. The other
  // kinds are shown modelessly and stay open.
  if (QLatin1String(par->tabla) == QLatin1String("facturae.dbf")) {
    ventana->ShowModal();
    if (nueva) delete ventana;
  } else {
    ventana->Show();
  }
}

void UneDocumentosFactura() {
  for (const char* documentos : {"facturae.dbf", "remision.dbf", "pedido.dbf", "cotizaci.dbf"}) {
    const QString tabla = QString::fromLatin1(documentos);
    // The table name is captured by value, so each of the four registrations keeps its own kind.
    UneAperturaCatalogo(tabla, [tabla](const RegistroCatalogo& r) { AbreDocumentoFactura(tabla, r.clave, r.usuario); });
  }
}
