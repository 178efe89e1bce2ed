// Saving a sale on the sale screen (F10): the checks, everything the save
// will write fixed and journaled as one unit of work of the station, the
// final number of a new document and the folios, the writes, the saved
// phase; a save finished from its journal when F10 is pressed again or the
// station starts again; the question when the window closes.
//
// The unit of work (UnidadTrabajo.h) keeps the save of the station in
// Guardado<n>.jnl of the program folder. Its data are the plan
// (PlanGuardado.h): the header row whole, the control number, the user, the
// options that decide each line; its lines come from the station's capture
// table, which nothing but the save changes until the save ends. Run again,
// the save skips what is written and finds the rows a killed run appended, so
// the same document comes out, under the same number, once.

#include "customers/CuentasCobrar.h"
#include "pos/CuentasVenta.h"
#include "foundation/BotonEsquinado.h"
#include "foundation/cerrar.h"
#include "foundation/dialogos.h"
#include "foundation/TomaDocumento.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "pos/TablaCaptura.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_tablas.h"
#include "inventory/ConPro.h"
#include "platform/Error.h"
#include "platform/db/Recorrido.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/process/Procesos.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Forma.h"
#include "platform/ui/PuertaModal.h"
#include "pos/CaptuRap.h"
#include "pos/CaptuRap_comun.h"
#include "pos/DocumentosVenta.h"
#include "pos/MovimientosPendientes.h"
#include "pos/NumeroFinal.h"
#include "pos/PartidasDocumento.h"
#include "pos/EscrituraGuardado.h"
#include "pos/ExistenciasVenta.h"
#include "pos/PlanGuardado.h"
#include "pos/RemisionFacturada.h"
#include "pos/RestitucionVenta.h"
#include "pos/TablasVenta.h"
#include "foundation/UnidadTrabajo.h"
#include "shell/Inicial.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kNoGuardados = QStringLiteral("No Pueden Guardarse los Datos ha Ocurrido un Error");
const QString kFaltaNumero = QStringLiteral("Falta el Número de Documento");
const QString kFaltaCambio = QStringLiteral("Falta Calcular Cambio...");
const QString kSinConexion = QStringLiteral("No es Posible Guardar los Datos...error de conexión...") + QChar(u'\r') +
                             QStringLiteral(" Se Recomienda revisar su red y REINICIAR EL PROGRAMA");
const QString kPendiente = QStringLiteral("No se pudo terminar de guardar la venta %1 de %2: %3");

QString ArchivoDiario(int estacion) { return QStringLiteral("Guardado%1.jnl").arg(estacion); }

// What the cashier is told of a work stopped after its first write: it
// stands half done, and F10 or the screen's next start finishes it.
QString TextoDetenido(const PlanGuardado& plan, const QString& numero, const QString& error) {
  const bool cancelacion = plan.modo == PlanGuardado::Modo::Cancelacion;
  return trabajos::TextoDetenido(
      plan.Obra(), plan.Documento(numero), error,
      QStringLiteral("pulse F10 para terminar%1 (si se cierra la ventana, se terminará al volver a abrirla)")
          .arg(cancelacion ? QStringLiteral(" la cancelación") : QString()));
}

using plat::TextoError;

// Whether the save writes the remissions' account table: a remission's
// cancel and change, a counter sale settled as it is saved.
bool EscribeCuentas(const PlanGuardado& p) {
  if (p.letra == u'R' && (p.modo == PlanGuardado::Modo::Cancelacion || p.modo == PlanGuardado::Modo::Cambio))
    return true;
  return p.abonaMostrador && p.modo != PlanGuardado::Modo::Cambio &&
         p.Valor(QStringLiteral("CLCLI_F")).toString() == cuentas::kClienteMostrador;
}

}  // namespace

void TFormaCapturaRapida::ConectaGuardado() {
  for (QObject* item : {static_cast<QObject*>(Guardar1), static_cast<QObject*>(BotonTerminaVenta),
                        static_cast<QObject*>(BotonRedondo2)})
    AsignaComando(item, [this] { BotonGuardarClick(); });
  ui::Conecta(BotonGuardar, &QToolButton::clicked, this, [this] { BotonGuardarClick(); });
}

UnidadTrabajo* TFormaCapturaRapida::Diario(bool revisa) {
  if (!estacion_.Tiene()) return nullptr;
  return &trabajos::AbreDiario(estacion_.Carpeta(), ArchivoDiario(estacion_.Numero()), RutaDatosVenta, reclamo_,
                               guardado_, revisa);
}

void TFormaCapturaRapida::IniciaDiario(UnidadTrabajo& diario, const PlanGuardado& plan) {
  IniciaDiarioDeEstacion(diario, true, *TablaDeta, plan.Datos(),
                         QStringLiteral("la ventana de venta ") + QString::number(estacion_.Numero()));
}

bool TFormaCapturaRapida::GuardadoPendiente() {
  try {
    const UnidadTrabajo* diario = Diario();
    return diario && diario->Pendiente();
  } catch (const plat::Error&) {
    return false;
  }
}

bool TFormaCapturaRapida::SinConexionDatos(const QString& carpeta) const { return !fs::ExisteCarpeta(carpeta); }

void TFormaCapturaRapida::BotonGuardarClick() {
  if (plan_) return;
  UnidadTrabajo* diario = nullptr;
  try {
    diario = Diario();
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
    return;
  }
  // A save stopped by an error is finished first, under its own number;
  // one begun before this screen opened, as the screen's start finishes it.
  if (diario && diario->Pendiente()) {
    if (diario->IniciadoAqui()) ContinuaGuardado();
    else TerminaGuardadoPendiente();
    return;
  }
  const bool nuevo = ui::Tag(BotonNuevo) == 1;
  const bool cambio = ui::Tag(BotonCambios) == 1;
  if (OpcionHerrajesF5 && HayFila(*TablaFacturae) && ValorNumerico(CAMBIO_F->text()) < TotalDocumento().Real()) {
    ui::MensajeSimple(kFaltaCambio);
    return;
  }
  Hora->setText(TextoHora(fs::Ahora().time()));
  // A refused save writes nothing and leaves the document in capture.
  if ((!nuevo && !cambio) || !ValidaClienteDocumento()) {
    try {
      PostPendiente(*TablaFacturae);
    } catch (const plat::Error&) {
    }
    MuestraMensaje(kNoGuardados);
    return;
  }
  if (EditCLDOC_F->text().trimmed().isEmpty()) {
    MuestraMensaje(kFaltaNumero);
    EditCLDOC_F->setFocus(Qt::OtherFocusReason);
    return;
  }
  // F10 with a payment type still being typed: stored as configured.
  if (!TomaTipoPago()) return;
  if (!diario) {
    TieneTablaCaptura();
    return;
  }
  // Without the product table the lines cannot be priced nor their stock
  // taken: nothing is saved, the capture stays to be saved once it opens.
  if (!ProductosAbiertos(true)) {
    MuestraMensaje(kSinProductos);
    return;
  }
  QChar letra = LetraDocumento(Base->currentText());
  if (FacturaDeRemisiones && letra == u'F') letra = u'Z';
  // A change of a kind the save cannot write would only delete its lines.
  if (cambio && !CambioGuardable(letra)) {
    MuestraMensaje(kNoGuardados);
    return;
  }
  // The package field is left (only a shown one can hold the focus).
  if (EmpaqueVisible()) EditEmpaqueExit();
  try {
    const PlanGuardado plan = PlanDePantalla(letra, nuevo, cambio);
    // Looked for again: a data folder gone meanwhile leaves the journal in
    // the program folder, for the next start.
    diario = Diario(true);
    IniciaDiario(*diario, plan);
  } catch (const std::exception& e) {
    MuestraMensaje(TextoError(e));
    return;
  }
  ContinuaGuardado();
}

PlanGuardado TFormaCapturaRapida::PlanDePantalla(QChar letra, bool nuevo, bool cambio) {
  // The configuration the plan takes is read once.
  ConfiguracionDeUnaVez configuracion;
  db::Tabla& e = *TablaFacturae;
  // Every save of the screen is planned here: none without lines.
  ExigePartidas(*TablaDeta);
  PlanGuardado p;
  p.tipo = Base->currentText();
  p.letra = letra;
  p.modo = cambio ? PlanGuardado::Modo::Cambio
                  : (nuevo && !FacturaDerivada ? PlanGuardado::Modo::Nuevo : PlanGuardado::Modo::Derivado);
  const bool numerado = p.modo == PlanGuardado::Modo::Nuevo;
  // The totals, which draw a new control number when they changed; one
  // that cannot be written refuses the save, nothing written.
  ExigeTotales();
  if (ControlDocumento == 0) ControlDocumento = static_cast<int>(e.FieldByName(QStringLiteral("CONTROL")).AsInteger());
  // A new invoice never takes its remission's control: that marks an
  // earlier version's "Factura", which raised nothing.
  if ((letra == u'F' || letra == u'Z') && !cambio)
    ControlDocumento = static_cast<int>(
        cuentas::ControlDeFactura(ControlDocumento, e.FieldByName(QStringLiteral("CLPED_F")).AsString()));
  p.control = ControlDocumento;
  p.controlAnterior = e.FieldByName(QStringLiteral("CONTROL")).AsInteger();
  // A derived document's header stands in the station's provisional table:
  // the save appends it.
  p.registro = p.modo == PlanGuardado::Modo::Derivado ? 0 : e.RecNo();
  // The header row as the screen holds it, with what the save writes.
  p.LeeEncabezado(e);
  EscribeEncabezadoDocumento(p);
  if (numerado) {
    if (!p.Valor(QStringLiteral("NOMDI_F")).isValid()) {
      p.Fija(QStringLiteral("NOMDI_F"), QStringLiteral("M.N."));
      p.Fija(QStringLiteral("DIVIS_F"), 1.0);
    }
    if (Conf.ConCortes) {
      try {
        p.Fija(QStringLiteral("CORTE"), UltimoCorte(RutaDatosVenta));
      } catch (const plat::Error&) {
      }
    }
    // The station's provisional row keeps the document as it was captured.
    PostPendiente(e);
  }
  // A new or derived document goes to the shared table of its kind's pair.
  p.carpetaEncabezado = e.Carpeta();
  p.tablaEncabezado = e.NombreTabla();
  if (p.AgregaEncabezado()) {
    p.carpetaEncabezado = TablaFacturaD->Carpeta();
    for (const ParDocumento& par : ParesDocumentoVenta())
      if (par.partidas.compare(TablaFacturaD->NombreTabla(), Qt::CaseInsensitive) == 0) p.tablaEncabezado = par.encabezado;
  }
  p.carpetaPartidas = TablaFacturaD->Carpeta();
  p.tablaPartidas = TablaFacturaD->NombreTabla();
  // Remissions and invoices take their offsets; every other kind none.
  p.ajuste = FoliosVenta{FolioBaseRemision, FolioAjusteRemision, FolioBaseFactura, FolioAjusteFactura}.De(p.tablaEncabezado);
  p.usuario = NumeroUsuario();
  p.usuarioTexto = OcultarVendedor1->isChecked() ? LabelVendedor->text() : usuario->text();
  p.vendedor = LabelVendedor->text();
  p.factor = FactorPrecioPago;
  p.carpetaDatos = RutaDatosVenta;
  p.rechazaSinExistencia = Conf.FacturarSinExistencias == QStringLiteral("N");
  p.sinNegativos = Conf.ExistenciasNegativas == QStringLiteral("N");
  p.kits = Conf.Kits;
  p.basesCerradas = LineaConf(ConfBasesAbiertas) == QStringLiteral("NO");
  p.bitacora = BitacoraVenta;
  p.concepto = ConceptoMovimiento;
  p.movimientos = OpcionMI;
  p.espejo = EspejoRemisiones == kEspejoRemisiones;
  p.limiteAcumulado = Conf.TotalAcumulado;
  p.caja = CajaActual;
  p.totalAnterior = TotalAnterior;
  p.carpetaRemisiones = CarpetaDeTabla(kTablaCxCRemision);
  // A return is no counter sale to settle.
  p.abonaMostrador = (nuevo || cambio) && Conf.CxCRemisiones && Conf.PagarCxCMostrador && letra != u'D';
  if (letra == u'Z') p.remisionesFacturadas = RemisionesDeFactura;
  if (letra == u'Z' && cambio) p.convertidas = FilasConvertidas();
  // Read on the capture's handle of the totals, which no grid shows.
  if (TomaExistencias(p)) p.productos = ProductosCapturados(p, *TablaTotal);
  if (cambio) {
    p.clavesReservadas = ClavesReservadas;
    p.cantidadesReservadas = CantidadesReservadas;
    p.clienteAnterior = ClienteAnterior;
    p.saldoAnterior = SaldoAnterior;
    p.recibidoAnterior = RecibidoAnterior;
    p.version = VersionCambio;
  }
  return p;
}

QList<qint64> TFormaCapturaRapida::FilasConvertidas() {
  // The products of the invoice's own carried lines, each taken by the
  // first capture row of its key; a row typed since takes stock.
  QList<qint64> filas;
  db::Tabla& captura = *TablaDeta;
  QStringList llevadas;
  db::Tabla& lineas = *TablaFacturaD;
  const QString numero = TablaFacturae->FieldByName(QStringLiteral("CLDOC_F")).AsString();
  const qint64 control = TablaFacturae->FieldByName(QStringLiteral("CONTROL")).AsInteger();
  lineas.SetRange({numero}, {numero});
  for (lineas.First(); !lineas.Eof(); lineas.Next())
    if (lineas.FieldByName(QStringLiteral("CONTROL")).AsInteger() == control &&
        !lineas.FieldByName(QStringLiteral("TDOCU_FD")).AsString().isEmpty() &&
        lineas.FieldByName(QStringLiteral("TIPOX_FD")).AsString() != u"X")
      llevadas << lineas.FieldByName(QStringLiteral("CLPRO_FD")).AsString();
  for (captura.First(); !captura.Eof(); captura.Next())
    if (llevadas.removeOne(captura.FieldByName(QStringLiteral("CLAVE")).AsString())) filas << captura.RecNo();
  return filas;
}

void TFormaCapturaRapida::ContinuaGuardado() {
  UnidadTrabajo& diario = *guardado_;
  const PlanGuardado plan = PlanGuardado::De(diario.Inicio());
  if (SinConexionDatos(plan.carpetaDatos)) {
    // Nothing is written: the journal and the capture keep the sale for the
    // next start of the station.
    MuestraMensaje(kSinConexion);
    CierraConsultaProductos();
    for (db::Tabla* t : {TablaInventario, TablaFacturae, TablaFacturaD}) t->Close();
    CierreTrasGuardar = true;
    if (!preguntaCierre_) Close();
    return;
  }
  // Where the screen's header stands: the captured document's row (a new
  // one's in the station's provisional table).
  const PlanGuardado antes = TablasDePantalla();
  const qint64 registro = HayFila(*TablaFacturae) ? TablaFacturae->RecNo() : 0;
  // A save that stopped leaves the screen on the document's own header: the
  // row its save appended, or while it has none the captured one; never on
  // a row its numbering or lookups left it on, so that what the screen
  // writes next (its totals, a header field) goes to no other document.
  const auto enSuEncabezado = [&] {
    try {
      const auto agregado =
          plan.modo == PlanGuardado::Modo::Nuevo ? diario.Resultado(QStringLiteral("E")) : std::nullopt;
      if (agregado) PosicionaEncabezado(plan, agregado->value(0).toLongLong());
      else PosicionaEncabezado(antes, registro);
    } catch (const plat::Error& error) {
      qWarning("%s", qUtf8Printable(error.mensaje()));
    }
  };
  tandaGuardado_.emplace();
  struct FinTanda {
    std::optional<db::TandaEscritura>& tanda;
    ~FinTanda() { tanda.reset(); }
  } finTanda{tandaGuardado_};
  try {
    EjecutaGuardado(plan);
  } catch (const std::exception& e) {
    enSuEncabezado();
    if (!diario.HayEscrituras()) {
      // Nothing reached the tables: the document is still only captured.
      diario.Termina();
    } else {
      // Part of it is written: F10 finishes this same save, so its lines
      // stay as they are. The cashier is told it is half done, not undone.
      HabilitaBotonesCaptura(false, false, true, false, false, false, true);
      BloqueaCaptura();
      MuestraMensaje(TextoDetenido(plan, numeroGuardado_, TextoError(e)));
      return;
    }
    // A cancel refused whole says so: the remission stands as it was.
    if (plan.modo == PlanGuardado::Modo::Cancelacion) {
      MuestraMensaje(TextoSinHacer(e, kNoSeCancelo));
      return;
    }
    ui::MuestraExcepcion(e);
    return;
  }
  const QString faltantes = AvisoFaltantes(diario, plan.tipo + u' ' + numeroGuardado_);
  // A cancel's reversal rows handed over (their table held or failing past
  // the retries): the cancel is done, and the cashier told they wait.
  const bool reversaEntregada =
      plan.modo == PlanGuardado::Modo::Cancelacion && !MovimientosEntregados(diario).isEmpty();
  diario.Termina();
  if (plan.modo == PlanGuardado::Modo::Cancelacion) FinCancelacion();
  else FinGuardado(plan);
  if (!faltantes.isEmpty()) MuestraMensaje(faltantes);
  if (reversaEntregada)
    MuestraMensaje(kMovimientosPorEscribir.arg(QStringLiteral("la cancelación de ") + plan.letra + numeroGuardado_,
                                               errorMovimientos_));
  AvisaTerminadosPorOtras();
  // Then what stations that died left half saved; not while the movement
  // table that just kept this save's rows out is held (the rows handed
  // over are written if it is free by now, without waiting for it).
  if (!AvisaMovimientosPendientes()) TerminaGuardadosAjenos();
  else IntentaMovimientosPendientes(plan.carpetaDatos);
}

void TFormaCapturaRapida::EjecutaGuardado(const PlanGuardado& plan) {
  plan_ = std::make_unique<PlanGuardado>(plan);
  numeroGuardado_.clear();
  const bool documentoNuevo = DocumentoNuevo;
  struct Fin {
    TFormaCapturaRapida& p;
    bool documentoNuevo;
    ~Fin() {
      p.plan_.reset();
      p.facturacion_.reset();
      p.DocumentoNuevo = documentoNuevo;
    }
  } fin{*this, documentoNuevo};
  movimientosNoEscritos_.clear();
  errorMovimientos_.clear();
  // The header table waits for another station's lock only while a new
  // document is written.
  DocumentoNuevo = DocumentoNuevo || plan.modo == PlanGuardado::Modo::Nuevo;
  ControlDocumento = static_cast<int>(plan.control);
  FactorPrecioPago = plan.factor;
  // Every table it writes is open before its first write, or it is refused
  // (a run that finishes it stops there, to go on once the table is free).
  const QString sinHacer = guardado_->HayEscrituras()                       ? QString()
                           : plan.modo == PlanGuardado::Modo::Cancelacion ? kNoSeCancelo
                                                                          : kNoSeGuardo;
  PosicionaEncabezado(plan, 0, sinHacer);
  AbreTablasTrabajo({TablaFacturae, TablaFacturaD, TablaInventario, TablaKardex}, sinHacer);
  AbreTablasTrabajo({TablamovimientosInventario}, sinHacer, false);
  if (EscribeCuentas(plan)) {
    db::Tabla cuentas;
    cuentas.SetCarpeta(plan.carpetaRemisiones);
    cuentas.SetNombreTabla(kTablaCxCRemision);
    AbreTablasTrabajo({&cuentas}, sinHacer);
  }
  // Every product row it changes is taken once its document is, before its
  // first write (TomaProductosGuardado), and held to its end.
  struct Suelta {
    TFormaCapturaRapida& p;
    ~Suelta() { p.SueltaProductosGuardado(); }
  } suelta{*this};
  if (plan.modo == PlanGuardado::Modo::Cancelacion) {
    EscribeCancelacion(plan);
    return;
  }
  if (!plan.remisionesFacturadas.isEmpty()) TomaRemisionesFacturadas();
  if (plan.modo != PlanGuardado::Modo::Cambio) TomaProductosGuardado(plan);
  bool enFila = true;
  if (plan.AgregaEncabezado()) AsignaNumeroFinal();
  else enFila = PosicionaEncabezado(plan, plan.registro);
  // A header another station removed is made again after the lines, with
  // the number the save began with.
  const QString numero = enFila ? TablaFacturae->FieldByName(QStringLiteral("CLDOC_F")).AsString()
                                : plan.Valor(QStringLiteral("CLDOC_F")).toString();
  numeroGuardado_ = numero;
  guardado_->Documento(plan.tipo + u' ' + numero);
  if (plan.modo == PlanGuardado::Modo::Cambio && enFila) {
    // Taken with the save's journal under the header's lock, the one kept
    // since "Modificar" (or taken anew by a run after a kill), where the
    // change's capture was read.
    TomaDocumentoCambiado(guardado_.get(), numero, trabajos::Version::DeTexto(plan.version), false);
  } else {
    guardado_->Toma(trabajos::ClaveDocumento(plan.tablaEncabezado, numero));
  }
  if (plan.modo == PlanGuardado::Modo::Cambio) TomaProductosGuardado(plan);
  if (plan.modo == PlanGuardado::Modo::Cambio && enFila) {
    DevuelveVentaCambiada(numero);
    BorraPartidasAnteriores();
  }
  GuardaPorTipo(plan.letra);
  if (plan.modo == PlanGuardado::Modo::Cambio && plan.letra == u'R') LlevaCuentaCambiada(numero);
  if (!plan.remisionesFacturadas.isEmpty()) MarcaRemisionesFacturadas(numero);
  if (plan.basesCerradas) {
    guardado_->Fija(QStringLiteral("G"), [&] {
      if (!EnEncabezadoGuardado(numero)) return;
      FijaProceso(kFaseGuardada);
      TablaFacturae->Post();
    });
  }
  DepuraPartidasHuerfanas(QString::number(plan.control), numero);
  // The control snapshot, the day's accumulator and the movement mirror.
  RastrosGuardado(numero);
  EscribeBitacoraGuardado(numero);
  if (plan.abonaMostrador && plan.modo != PlanGuardado::Modo::Cambio) AbonaMostradorGuardado(numero);
}

void TFormaCapturaRapida::DevuelveVentaCambiada(const QString& numero) {
  const PlanGuardado& plan = *plan_;
  // What the document as saved did goes back before its new lines apply
  // theirs, so a change counts each unit once: its lines' stock, sold
  // accumulators and totals, its movement rows, its total in the day's
  // accumulator.
  if (plan.letra == u'F' || plan.letra == u'R' || plan.letra == u'Z')
    RestituyeVentaGuardada(VentaGuardada(numero, plan.controlAnterior, true), *TablaFacturaD);
  guardado_->Aplica(
      QStringLiteral("VACU"),
      [&] {
        AcumulaTotalDia(-1, plan.limiteAcumulado, plan.totalAnterior);
        return QStringList();
      },
      [] { return QStringList(); });
}

void TFormaCapturaRapida::TomaRemisionesFacturadas() {
  facturacion_ = std::make_unique<facturacion::Facturacion>(
      *guardado_, facturacion::RemisionesFacturadas::De(plan_->remisionesFacturadas), RutaDatosVenta);
  facturacion_->TomaDeCaptura();
}

void TFormaCapturaRapida::MarcaRemisionesFacturadas(const QString& numero) {
  facturacion_->Marca(numero.toLongLong(), facturacion::Forma::Remision);
}

void TFormaCapturaRapida::OlvidaFacturaDeRemisiones() {
  FacturaDeRemisiones = false;
  RemisionesDeFactura.clear();
}

void TFormaCapturaRapida::SaldoClienteGuardado() {
  EscrituraGuardado escritura(*guardado_, QStringLiteral("CxCSaldo"));
  ActualizaSaldoCliente(escritura);
}

void TFormaCapturaRapida::AbonaMostradorGuardado(const QString& numero) {
  // A step of the save like any other: a write that fails stops it, and F10
  // or the next start settles the sale once (its payment row and its
  // header's paid amount together).
  if (!EnEncabezadoGuardado(numero)) return;
  EscrituraGuardado escritura(*guardado_, QStringLiteral("CxCMostrador"));
  AbonaContadoMostrador(escritura);
}

void TFormaCapturaRapida::FinGuardado(const PlanGuardado&) {
  UltimoVendedor = EditCLVEN_F->text();
  Navegador->setEnabled(!UsuarioRestringido);
  Navegador->setVisible(!UsuarioRestringido);
  HabilitaBotonesCaptura(true, true, false, true, true, true, false);
  // The range flag of the derived documents and "Guardar e Imprimir con
  // F10" (printing) act here.
  FacturaDerivada = false;
  LineasDeRango = false;
  OlvidaFacturaDeRemisiones();
  try {
    PostPendiente(*TablaFacturae);
  } catch (const plat::Error&) {
    PostPendiente(*TablaFacturae);
  }
  CAMBIO_F->setFocus(Qt::OtherFocusReason);
  // The saved document shown: its header's totals follow the lines the save
  // wrote (its line checks may have emptied or priced some again).
  totalesGuardado_ = true;
  try {
    PostPendiente(*TablaDeta);
    MuestraDocumento();
  } catch (const plat::Error&) {
    // The document is saved; showing it again is not worth an error.
  }
  totalesGuardado_ = false;
  // A saved change lets its header row go.
  TablaFacturae->SueltaRetenidos();
  RetiraCambioAnunciado();
  // Shown: the save's holds go before the ticket, which may wait on the
  // printer or the cashier, and while the screen gets ready for the next
  // document.
  if (tandaGuardado_) tandaGuardado_->SueltaAparte();
  tandaGuardado_.reset();
  // "Guardar e Imprimir con F10": the ticket of the remission just saved.
  if (GuardareImprimirconF101->isChecked() && Base->currentText() == QStringLiteral("Remisión")) BotonImprimirClick();
  FactorPrecioPago = 1.0;
  DocumentoNuevo = false;
}

PlanGuardado TFormaCapturaRapida::TablasDePantalla() const {
  PlanGuardado tablas;
  tablas.carpetaEncabezado = TablaFacturae->Carpeta();
  tablas.tablaEncabezado = TablaFacturae->NombreTabla();
  tablas.carpetaPartidas = TablaFacturaD->Carpeta();
  tablas.tablaPartidas = TablaFacturaD->NombreTabla();
  return tablas;
}

bool TFormaCapturaRapida::PosicionaEncabezado(const PlanGuardado& plan, qint64 registro, const QString& sinHacer) {
  db::Tabla& e = *TablaFacturae;
  if (fs::Local(e.Carpeta()) != fs::Local(plan.carpetaEncabezado) ||
      e.NombreTabla().compare(plan.tablaEncabezado, Qt::CaseInsensitive) != 0 || !e.Active()) {
    e.Close();
    e.SetCarpeta(plan.carpetaEncabezado);
    e.SetNombreTabla(plan.tablaEncabezado);
    e.SetIndexName(QStringLiteral("INUMENC"));
    AbreTablasTrabajo({&e}, sinHacer);
  }
  db::Tabla& l = *TablaFacturaD;
  if (fs::Local(l.Carpeta()) != fs::Local(plan.carpetaPartidas) ||
      l.NombreTabla().compare(plan.tablaPartidas, Qt::CaseInsensitive) != 0 || !l.Active()) {
    l.Close();
    l.SetCarpeta(plan.carpetaPartidas);
    l.SetNombreTabla(plan.tablaPartidas);
    l.SetIndexName(QStringLiteral("CLDOC_FD"));
    AbreTablasTrabajo({&l}, sinHacer);
  }
  if (registro <= 0) return true;
  // A row being written stays as it is; another one is found by its record.
  if (HayFila(e) && e.RecNo() == registro) return true;
  return e.VeARegistro(registro);
}

void TFormaCapturaRapida::AsignaNumeroFinal() {
  const PlanGuardado& plan = *plan_;
  PosicionaEncabezado(plan, 0);
  AgregaEncabezadoNumerado(*guardado_, *TablaFacturae, plan.tablaEncabezado, plan.ajuste,
                           [&](db::Dataset& fila) { plan.EscribeEncabezado(fila); });
}

void TFormaCapturaRapida::LeeFolios() {
  const QString ruta = fs::Une(RutaDatosVenta, kArchivoFolios);
  FoliosVenta folios{FolioBaseRemision, FolioAjusteRemision, FolioBaseFactura, FolioAjusteFactura};
  try {
    if (!fs::ExisteArchivo(ruta))
      fs::ReescribeLineas(ruta, {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                                 QStringLiteral("0"), QStringLiteral("0")});
    LeeFoliosVenta(ruta, folios);
  } catch (const plat::Error&) {
    MuestraMensaje(kErrorFoliosVenta);
  }
  // What was read before a bad line stays.
  FolioBaseRemision = folios.baseRemision;
  FolioAjusteRemision = folios.ajusteRemision;
  FolioBaseFactura = folios.baseFactura;
  FolioAjusteFactura = folios.ajusteFactura;
}

void TFormaCapturaRapida::FijaProceso(const QString& letra) {
  EditaFila(*TablaFacturae);
  TablaFacturae->FieldByName(QStringLiteral("proceso")).SetAsString(letra);
}

void TFormaCapturaRapida::DepuraPartidasHuerfanas(const QString& control, const QString& numero) {
  if (!HayFila(*TablaFacturae) || TablaFacturae->FieldByName(QStringLiteral("CLDOC_F")).AsString() != numero) return;
  db::Tabla& lineas = *TablaFacturaD;
  const auto controlDe = [](const db::Dataset& t) { return t.FieldByName(QStringLiteral("CONTROL")).AsString(); };
  // The controls of the number's lines that are not the saved one's.
  QStringList ajenos;
  {
    db::Recorrido recorrido(lineas);
    lineas.SetRange({numero}, {numero});
    int vistas = 0;
    for (lineas.First(); !lineas.Eof() && vistas < 200 && ajenos.size() < 10; lineas.Next(), ++vistas) {
      const QString c = controlDe(lineas);
      if (c != control && !ajenos.contains(c)) ajenos << c;
    }
  }
  if (ajenos.isEmpty()) return;
  // A control that a header of the number has is another document's.
  {
    db::Tabla encabezados;
    encabezados.SetCarpeta(TablaFacturae->Carpeta());
    encabezados.SetNombreTabla(TablaFacturae->NombreTabla());
    encabezados.SetIndexName(QStringLiteral("INUMENC"));
    encabezados.SetReadOnly(true);
    encabezados.Open();
    encabezados.SetRange({numero.toLongLong()}, {numero.toLongLong()});
    for (encabezados.First(); !encabezados.Eof(); encabezados.Next()) ajenos.removeAll(controlDe(encabezados));
  }
  for (const QString& huerfano : ajenos) {
    const auto vacia = [&] {
      lineas.SetRange({numero}, {numero});
      for (lineas.First(); !lineas.Eof(); lineas.Next()) {
        if (controlDe(lineas) != huerfano) continue;
        lineas.Edit();
        lineas.FieldByName(QStringLiteral("CANTI_FD")).SetAsFloat(0);
        lineas.Post();
      }
    };
    if (plan_) guardado_->Fija(QStringLiteral("D") + huerfano, vacia);
    else vacia();
  }
}

void TFormaCapturaRapida::EscribeBitacoraGuardado(const QString& numero) {
  if (!plan_->bitacora) return;
  // Never written twice: a line whose writing a kill cut short is lost.
  guardado_->Aplica(
      QStringLiteral("T"),
      [&] {
        RegistraHistorial(true, plan_->carpetaDatos, u'R', numero, QStringLiteral("GUARDADA"), plan_->vendedor);
        return QStringList();
      },
      [] { return QStringList(); });
}

bool TFormaCapturaRapida::TerminaGuardadoPendiente() {
  UnidadTrabajo* diario = nullptr;
  try {
    diario = Diario();
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
    return false;
  }
  if (!diario) return true;
  // Its lines come from the copy of the capture its journal keeps: the
  // station's table may hold another window's since.
  if (diario->Pendiente() && !TerminaDiarioDeEstacion(guardado_, QStringLiteral("esta ventana"), QString(), true))
    return false;
  // A save this station began in the program folder (an earlier version's,
  // or one the data folder could not be reached for), with its own capture.
  const QString nombre = ArchivoDiario(estacion_.Numero());
  if (diario->Ruta() == fs::Local(fs::Une(estacion_.Carpeta(), nombre))) return true;
  std::unique_ptr<UnidadTrabajo> local;
  try {
    local = std::make_unique<UnidadTrabajo>(estacion_.Carpeta(), nombre);
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
    return false;
  }
  if (!local->Pendiente()) return true;
  return TerminaDiarioDeEstacion(local, QStringLiteral("esta ventana"), QString(), true);
}

void TFormaCapturaRapida::AvisaTerminadosPorOtras() {
  if (!estacion_.Tiene()) return;
  // Beside the journal of the company's folder of unfinished work, and
  // beside the one of the program folder.
  QStringList diarios{fs::Une(estacion_.Carpeta(), ArchivoDiario(estacion_.Numero()))};
  try {
    if (const UnidadTrabajo* diario = Diario()) diarios.prepend(diario->Ruta());
  } catch (const plat::Error& e) {
    qWarning("%s", qUtf8Printable(e.mensaje()));
  }
  for (const QString& diario : diarios)
    for (const QString& aviso : trabajos::TomaAvisos(diario)) MuestraMensaje(aviso);
}

bool TFormaCapturaRapida::TerminaGuardado(const QString& ventana) {
  UnidadTrabajo* diario = guardado_.get();
  const PlanGuardado plan = PlanGuardado::De(diario->Inicio());
  const QString documento = plan.Valor(QStringLiteral("CLDOC_F")).toString();
  if (SinConexionDatos(plan.carpetaDatos)) {
    MuestraMensaje(kPendiente.arg(documento, ventana, kSinConexion));
    return false;
  }
  // The screen as the save left it: its kind, its tables, its capture; then
  // back to the kind it shows.
  const QString tipo = Base->currentText();
  const PlanGuardado antes = TablasDePantalla();
  Base->setCurrentText(plan.tipo);
  ui::SetTag(BotonNuevo, plan.modo == PlanGuardado::Modo::Cambio ? 0 : 1);
  ui::SetTag(BotonCambios, plan.modo == PlanGuardado::Modo::Cambio ? 1 : 0);
  bool hecho = true;
  guardadoDescartado_ = false;
  avisoFaltantes_.clear();
  try {
    PosicionaEncabezado(plan, 0);
    EjecutaGuardado(plan);
    avisoFaltantes_ = AvisoFaltantes(*diario, plan.tipo + u' ' + numeroGuardado_);
    diario->Termina();
    AvisaMovimientosPendientes();
  } catch (const trabajos::Rechazo& r) {
    if (diario->HayEscrituras()) {
      MuestraMensaje(kPendiente.arg(documento, ventana, r.mensaje()));
      hecho = false;
    } else {
      // It never took its document (another station's work holds it, or
      // undid it first): nothing of it was written, and it is given up.
      diario->Termina();
      guardadoDescartado_ = true;
      RegistraBitacora(QStringLiteral("No se terminó %1 %2, que %3 dejó sin empezar: %4")
                           .arg(plan.tipo, documento, ventana, r.mensaje()));
    }
  } catch (const std::exception& e) {
    MuestraMensaje(kPendiente.arg(documento, ventana, TextoError(e)));
    hecho = false;
  }
  ui::SetTag(BotonNuevo, 0);
  ui::SetTag(BotonCambios, 0);
  BloqueaCaptura();
  Base->setCurrentText(tipo);
  try {
    PosicionaEncabezado(antes, 0);
  } catch (const plat::Error& e) {
    // The former save is finished or kept; the screen's own headers are
    // opened again by its next search.
    qWarning("%s", qUtf8Printable(e.mensaje()));
  }
  return hecho;
}

void TFormaCapturaRapida::TerminaGuardadosAjenos() {
  if (!estacion_.Tiene() || plan_) return;
  trabajos::TerminaMuertos(RutaDatosVenta, QString(), [this](const QString& error) { MuestraMensaje(error); });
  const QString programa = estacion_.Carpeta();
  const auto diarios = [this](int n) {
    return QStringList{ArchivoDiario(n), DiarioDerivados ? DiarioDerivados(n) : QString()};
  };
  TerminaEstacionesMuertas(programa, estacion_.Numero(), diarios, [&](int n, const EstacionCaptura& ajena) {
    const QString ventana = QStringLiteral("la ventana ") + QString::number(n);
    std::unique_ptr<UnidadTrabajo> diario;
    try {
      diario = std::make_unique<UnidadTrabajo>(programa, ArchivoDiario(n));
    } catch (const plat::Error& e) {
      MuestraMensaje(e.mensaje());
      return;
    }
    if (diario->Pendiente()) TerminaDiarioDeEstacion(diario, ventana, ajena.NombreTabla());
    if (TerminaDerivadosPendientes) TerminaDerivadosPendientes(n);
  });
}

void TFormaCapturaRapida::TerminaDiarioAjeno(const trabajos::Diario& d) {
  if (plan_ || !estacion_.Tiene())
    throw plat::Error(plat::Clase::Estado, QStringLiteral("La ventana de venta está guardando otro documento"));
  QString captura, ventana;
  std::unique_ptr<UnidadTrabajo> diario = trabajos::AbreAjeno(d, captura, ventana);
  if (diario && !TerminaDiarioCon(diario, ventana, d.carpeta, captura))
    throw plat::Error(plat::Clase::General, trabajos::NoTerminado(ventana));
}

bool TFormaCapturaRapida::TerminaDiarioDeEstacion(std::unique_ptr<UnidadTrabajo>& diario, const QString& ventana,
                                                 const QString& tabla, bool propio) {
  std::pair<QString, QString> captura;
  try {
    captura = CapturaDelDiario(*diario, estacion_.Carpeta(), tabla.isEmpty() ? estacion_.NombreTabla() : tabla);
  } catch (const plat::Error& e) {
    const PlanGuardado plan = PlanGuardado::De(diario->Inicio());
    MuestraMensaje(kPendiente.arg(plan.tipo + u' ' + plan.Valor(QStringLiteral("CLDOC_F")).toString(), ventana,
                                  e.mensaje()));
    return false;
  }
  return TerminaDiarioCon(diario, ventana, captura.first, captura.second, propio);
}

bool TFormaCapturaRapida::TerminaDiarioCon(std::unique_ptr<UnidadTrabajo>& diario, const QString& ventana,
                                          const QString& carpeta, const QString& captura, bool propio) {
  const PlanGuardado plan = PlanGuardado::De(diario->Inicio());
  // Its journal and its capture table stand in for this screen's own
  // while its save runs.
  std::swap(guardado_, diario);
  const qint64 registro = HayFila(*TablaFacturae) ? TablaFacturae->RecNo() : 0;
  bool hecho = false;
  try {
    ConCapturaDe(*TablaDeta, *TablaTotal, carpeta, captura, [&] { hecho = TerminaGuardado(ventana); });
  } catch (const plat::Error& e) {
    MuestraMensaje(kPendiente.arg(plan.tipo + u' ' + plan.Valor(QStringLiteral("CLDOC_F")).toString(), ventana,
                                  e.mensaje()));
  }
  std::swap(guardado_, diario);
  try {
    if (registro > 0 && TablaFacturae->Active()) TablaFacturae->VeARegistro(registro);
  } catch (const plat::Error& e) {
    // The other work is finished; the screen's place in its headers is
    // found again by its next search.
    qWarning("%s", qUtf8Printable(e.mensaje()));
  }
  if (hecho) QuitaCapturaDelDiario(*diario);
  if (hecho && !guardadoDescartado_) {
    RegistraBitacora(QStringLiteral("Se terminó de guardar %1 %2, que %3 dejó a medias al detenerse")
                         .arg(plan.tipo, numeroGuardado_, ventana));
    // Told to the cashier of the station that began it: here, or at that
    // station's next start or save.
    const QString terminado = trabajos::TextoTerminado(plan.Obra(), plan.Documento(numeroGuardado_));
    if (propio) MuestraMensaje(terminado);
    else trabajos::DejaAviso(diario->Ruta(), terminado);
  }
  if (hecho && !avisoFaltantes_.isEmpty()) MuestraMensaje(avisoFaltantes_);
  return hecho;
}

bool TFormaCapturaRapida::TerminaTrabajosDocumento() {
  if (!HayFila(*TablaFacturae)) return true;
  const trabajos::Documento documento =
      DocumentoMostrado(TablaFacturae->FieldByName(QStringLiteral("CLDOC_F")).AsString());
  const qint64 registro = TablaFacturae->RecNo();
  return trabajos::DespejaDocumento(
      RutaDatosVenta, documento.Clave(), [this](const QString& m) { MuestraMensaje(m); },
      [&] {
        TablaFacturae->Refresh();
        if (TablaFacturae->VeARegistro(registro)) MuestraDocumento();
      },
      documento.Nombre());
}

// --- Closing.

void TFormaCapturaRapida::FormCloseQuery(bool& puedeCerrar) {
  if (CierreTrasGuardar) return;
  const bool capturando = ui::Tag(BotonNuevo) == 1 || ui::Tag(BotonCambios) == 1;
  const bool pendiente = GuardadoPendiente() && guardado_->HayEscrituras();
  if (!capturando && !pendiente) return;
  TFormaCerrar pregunta(this);
  pregunta.SetTag(3);
  pregunta.ShowModal();
  switch (pregunta.Tag()) {
    case 1:
      // Saved as F10 saves; a save refused or stopped keeps the window open.
      preguntaCierre_ = true;
      BotonGuardarClick();
      preguntaCierre_ = false;
      if (CierreTrasGuardar) return;
      if (ui::Tag(BotonNuevo) == 1 || ui::Tag(BotonCambios) == 1 || GuardadoPendiente()) puedeCerrar = false;
      break;
    case 2:
      // A sale partly written is not given up: the next start finishes it.
      if (pendiente) break;
      if (ui::Tag(BotonNuevo) == 1) {
        VaciaCaptura();
        CalculaTotales();
      }
      try {
        if (ui::Tag(BotonCambios) == 1) SueltaEncabezado();
        else PostPendiente(*TablaFacturae);
        if (Editando(*TablaDeta)) TablaDeta->Cancel();
      } catch (const plat::Error&) {
      }
      HabilitaBotonesCaptura(true, true, false, true, true, true, false);
      BloqueaCaptura();
      ui::SetTag(BotonNuevo, 0);
      ui::SetTag(BotonCambios, 0);
      break;
    default:
      puedeCerrar = false;
  }
}
