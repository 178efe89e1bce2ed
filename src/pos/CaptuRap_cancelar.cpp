// Cancelling, changing and abandoning a document on the sale screen.
//
// A cancel marks the remission or return shown cancelled and reverses what
// its save did: the movement rows (each row of a remission's sale reversed
// by one of concept 54, each entry of a return by an exit of 3), what every
// line of a remission took from stock, the sold accumulators and Kardex.dbf
// (kit components included), its receivable rows and the return row, the
// invoice made from it, the day's accumulator. Its writes go through the
// station's save journal as one unit of work (PlanGuardado's mode
// Cancelacion), fixed before the first write; a station killed in the
// middle finishes the cancel, once, when it starts again. Before its
// first write the cancel takes the document under its header's
// lock (TomaDocumento.h), where whether it was cancelled is read again: of
// two stations cancelling it at once, one goes on and the other is told.
//
// A change takes the saved document back into capture, taken the same way;
// its header row is kept locked (the table's retained row) from
// "Modificar" until the save of the change or its abandon, whatever posts
// the header meanwhile (totals, the customer), so a second station cannot
// change it at the same time.

#include "customers/CuentasCobrar.h"
#include "foundation/BotonEsquinado.h"
#include "foundation/TomaDocumento.h"
#include "foundation/adminis.h"
#include "foundation/advierte.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_usuarios.h"
#include "inventory/CamposRegistro.h"
#include "inventory/RegistroMovimiento.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "pos/CaptuRap.h"
#include "pos/CaptuRap_comun.h"
#include "pos/CuentasVenta.h"
#include "pos/DocumentosVenta.h"
#include "pos/EscrituraGuardado.h"
#include "pos/ExistenciasVenta.h"
#include "pos/PartidasDocumento.h"
#include "pos/PlanGuardado.h"
#include "pos/RemisionFacturada.h"
#include "pos/RestitucionVenta.h"
#include "pos/TablasVenta.h"
#include "foundation/UnidadTrabajo.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <memory>
#include <optional>

namespace {

const QString kConAbonos = QStringLiteral("El Documento Generó una Factura y Esta Tiene Aplicados Abono");
const QString kSinAccesoCancelar = QStringLiteral("No se tiene acceso a esta opción");
const QString kPreguntaCancelar = QStringLiteral("Esta Seguro que Desea CANCELAR este Documento ?");
const QString kNoModificarCancelado = QStringLiteral("No se Puede MODIFICAR un Documento CANCELADO...");
const QString kSinCambios = QStringLiteral("No se Pueden Realizar Cambios");
const QString kTipoSinCambios = QStringLiteral("No se Puede MODIFICAR un Documento de tipo %1...");
const QString kRemisionFacturada = QStringLiteral("No se Puede MODIFICAR una Remisión FACTURADA... Factura %1");

QString Campo(const db::Dataset& t, const char* nombre) {
  return t.FieldByName(QString::fromLatin1(nombre)).AsString().trimmed();
}

}  // namespace

void TFormaCapturaRapida::ConectaCancelacion() {
  AsignaComando(Cancelar1, [this] { Cancelar1Click(); });
  AsignaComando(Modificar1, [this] { BotonCambiosClick(); });
  AsignaComando(CancelaMovimiento1, [this] { CancelaMovimiento1Click(); });
  ui::Conecta(BotonCambios, &QToolButton::clicked, this, [this] { BotonCambiosClick(); });
}

bool TFormaCapturaRapida::FacturaConAbonos(qint64& factura) {
  try {
    const std::optional<facturacion::Cobro> cobro = facturacion::FacturaQueCobra(*TablaFacturae);
    if (!cobro || !facturacion::ConAbonos(*cobro)) return false;
    factura = cobro->factura;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TFormaCapturaRapida::MarcaPartidasCanceladas(const QString& numero) {
  ::MarcaPartidasCanceladas(*TablaFacturaD, numero);
}

void TFormaCapturaRapida::RecargaPartidasDocumento() {
  ++RecargasCancelacion;
  Label8->setText(QStringLiteral("det ") + QString::number(RecargasCancelacion));
  VaciaCaptura();
  if (!TablaFacturaD->Active() || !HayFila(*TablaFacturae)) return;
  CargaPartidasDeControl(*TablaFacturaD, *TablaDeta, TablaFacturae->FieldByName(QStringLiteral("CLDOC_F")).AsInteger(),
                         TablaFacturae->FieldByName(QStringLiteral("CONTROL")).AsInteger(), true);
}

// --- Cancel.

void TFormaCapturaRapida::Cancelar1Click() {
  if (Capturando() || !HayFila(*TablaFacturae)) return;
  // A save the station left unfinished goes first, then what other
  // stations left on the document.
  if (GuardadoPendiente() && !TerminaGuardadoPendiente()) return;
  if (!TerminaTrabajosDocumento()) return;
  // A document another station changed since it was shown, or is changing,
  // is said at once.
  if (VistaCambiada() ||
      DocumentoEnCambioAjeno(*TablaFacturae, RutaDatosVenta, DocumentoMostrado(Campo(*TablaFacturae, "CLDOC_F"))))
    return;
  if (qint64 factura = 0; FacturaConAbonos(factura)) MuestraMensaje(kConAbonos + u'F' + QString::number(factura));

  auto clave = std::make_unique<TFormaAdministrador>(this);
  clave->ShowModal();
  if (clave->Tag() == 2) return;
  int autoriza = -1;
  try {
    autoriza = ValidaClaveUsuario(clave->Clave->text());
  } catch (const plat::Error&) {
  }
  clave.reset();
  const bool administrador = usuario->text().trimmed() == u"0";
  if (!administrador && (autoriza < 0 || !TieneDerechoSinAviso(autoriza, DerechoCancelarVenta))) {
    MuestraMensaje(kSinAccesoCancelar);
    return;
  }
  // The logged administrator passes even with a wrong password.
  if (autoriza < 0) autoriza = 0;

  {
    TFormaAdvertencia pregunta(this);
    pregunta.Label1->setText(kPreguntaCancelar);
    pregunta.ShowModal();
    if (pregunta.Tag() != 1) return;
  }
  // What was confirmed is the document shown: another version of it is
  // not cancelled.
  if (VistaCambiada()) return;
  if (Campo(*TablaFacturae, "STATU_F") == QString(kEstadoCancelada)) {
    MuestraMensaje(trabajos::MensajeYaCancelado(DocumentoMostrado(Campo(*TablaFacturae, "CLDOC_F"))));
    return;
  }
  const QChar letra = Base->currentText().isEmpty() ? QChar() : Base->currentText()[0];
  const QString numero = TablaFacturae->FieldByName(QStringLiteral("CLDOC_F")).AsString();
  if (letra != u'R' && letra != u'D') {
    // Petty cash and the other kinds: only the log line.
    QString nombre;
    LeeNombreUsuario(usuario->text(), CarpetaPrograma(QString()), nombre);
    RegistraHistorial(BitacoraVenta, RutaDatosVenta, u'R', numero, QStringLiteral("CANCELADA"), nombre);
    return;
  }
  UnidadTrabajo* diario = nullptr;
  try {
    diario = Diario();
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
    return;
  }
  if (!diario) {
    TieneTablaCaptura();
    return;
  }
  try {
    RecargasCancelacion = 0;
    if (letra == u'R') RecargaPartidasDocumento();
    PostPendiente(*TablaDeta);
    // The buffer keeps the document as it was; it is no part of the cancel.
    if (EscribeBuferVenta) {
      try {
        EscribeBuferVenta(u'F');
      } catch (const plat::Error&) {
      }
    }
    TotalAnterior = Dinero::DeReal(TablaFacturae->FieldByName(QStringLiteral("IMTOD_F")).AsFloat());
    IniciaDiario(*diario, PlanCancelacion(autoriza));
  } catch (const std::exception& e) {
    MuestraMensaje(TextoSinHacer(e, kNoSeCancelo));
    return;
  }
  ContinuaGuardado();
}

PlanGuardado TFormaCapturaRapida::PlanCancelacion(int autoriza) {
  db::Tabla& e = *TablaFacturae;
  PlanGuardado p;
  p.tipo = Base->currentText();
  p.letra = p.tipo.isEmpty() ? QChar() : p.tipo[0];
  p.modo = PlanGuardado::Modo::Cancelacion;
  p.control = e.FieldByName(QStringLiteral("CONTROL")).AsInteger();
  p.controlAnterior = p.control;
  p.registro = e.RecNo();
  p.LeeEncabezado(e);
  // The cancel gives back what the version of the document the cashier
  // confirmed holds: its claim refuses it when the row under the lock is
  // another (changed, cancelled, invoiced or paid since it was shown).
  p.version = VersionMostrada();
  // The payment type and customer as the screen shows them.
  p.Fija(QStringLiteral("PAGOX_F"), TipoPago->currentText());
  p.Fija(QStringLiteral("CLCLI_F"), EditCLCLI_F->text());
  p.carpetaEncabezado = e.Carpeta();
  p.tablaEncabezado = e.NombreTabla();
  p.carpetaPartidas = TablaFacturaD->Carpeta();
  p.tablaPartidas = TablaFacturaD->NombreTabla();
  p.usuario = NumeroUsuario();
  p.usuarioTexto = usuario->text();
  LeeNombreUsuario(usuario->text(), CarpetaPrograma(QString()), p.vendedor);
  p.autoriza = autoriza;
  p.carpetaDatos = RutaDatosVenta;
  p.bitacora = BitacoraVenta;
  p.concepto = p.letra == u'R' ? static_cast<int>(ConceptoCancelacionVenta) : 3;
  p.movimientos = OpcionMI;
  p.limiteAcumulado = Conf.TotalAcumulado;
  p.caja = CajaActual;
  p.totalAnterior = TotalAnterior;
  p.carpetaRemisiones = CarpetaDeTabla(kTablaCxCRemision);
  return p;
}

void TFormaCapturaRapida::EscribeCancelacion(const PlanGuardado& plan) {
  UnidadTrabajo& u = *guardado_;
  if (!PosicionaEncabezado(plan, plan.registro))
    throw plat::Error(plat::Clase::NoExiste, QStringLiteral("El documento %1 ya no existe en %2")
                                                 .arg(plan.Valor(QStringLiteral("CLDOC_F")).toString(),
                                                      plan.tablaEncabezado));
  db::Tabla& e = *TablaFacturae;
  const QString numero = e.FieldByName(QStringLiteral("CLDOC_F")).AsString();
  numeroGuardado_ = numero;
  // Taken under the header's lock, whether it was cancelled meanwhile read
  // again there: of two stations cancelling it at once, one goes on; one
  // changed or invoiced since the plan read it is not cancelled from a
  // plan of another version.
  const trabajos::Documento documento{plan.tablaEncabezado, plan.tipo, numero};
  trabajos::TomaEncabezado(
      e, &u, RutaDatosVenta, documento, trabajos::Version::DeTexto(plan.version),
      [&](const db::Dataset& fila) {
        if (Campo(fila, "STATU_F") == QString(kEstadoCancelada))
          throw trabajos::Rechazo(trabajos::MensajeYaCancelado(documento));
      },
      trabajos::Queda::Editando);
  const bool remision = plan.letra == u'R';
  // The invoice that bills the remission, asked under its claim and taken
  // with it: the cancel undoes that one, whatever the screen read.
  std::optional<facturacion::Cobro> cobro;
  try {
    if (remision) cobro = facturacion::TomaFacturaDeRemision(u, e, RutaDatosVenta);
    // The products it gives back, before its first write.
    TomaProductosGuardado(plan);
  } catch (...) {
    if (Editando(e)) e.Cancel();
    throw;
  }
  // The mark first, under the lock the step took.
  try {
    GrabaFilaDocumento(e, QStringLiteral("CH"), false, [&](db::Dataset& fila) {
      fila.FieldByName(QStringLiteral("STATU_F")).SetAsString(QString(kEstadoCancelada));
      fila.FieldByName(QStringLiteral("ORIGE_F")).SetAsString(QString::number(plan.autoriza));
    });
  } catch (...) {
    if (Editando(e)) e.Cancel();
    throw;
  }
  u.Fija(QStringLiteral("CL"), [&] { MarcaPartidasCanceladas(numero); });
  const QString cliente = plan.Valor(QStringLiteral("CLCLI_F")).toString();
  // The customer's balance and total sales stay: only an invoice's save
  // raises them (ActualizaSaldoCliente), never a remission's or a return's,
  // so their cancel has nothing of them to give back.
  // What the save took comes back: a remission's stock, accumulators and
  // totals, and the movement rows it wrote that are not yet reversed (a
  // remission's sale rows by 54, a return's entries by exits; a return
  // saved here wrote none).
  RestituyeVentaGuardada(VentaGuardada(numero, plan.control, remision), *TablaFacturaD);
  ConceptoMovimiento = 3;
  PosicionaEncabezado(plan, plan.registro);
  if (remision) {
    cuentas::VentaCuenta venta;
    venta.numero = numero.toLongLong();
    venta.control = QString::number(plan.control);
    venta.total = plan.totalAnterior;
    venta.cliente = cliente;
    venta.tipoPago = plan.Valor(QStringLiteral("PAGOX_F")).toString();
    if (const QVariant corte = plan.Valor(QStringLiteral("CORTE")); corte.isValid() && !corte.isNull())
      venta.corte = corte.toLongLong();
    CancelaCuentaRemision(u, plan.carpetaRemisiones, plan.carpetaDatos, venta, Conf.ConCortes);
    // The invoice that billed it is undone with it, and its other
    // remissions can be invoiced again.
    if (cobro) {
      facturacion::DeshaceCobro d;
      d.productos = TablaInventario;
      d.kardex = TablaKardex;
      d.carpetaDatos = plan.carpetaDatos;
      d.movimientos = TablamovimientosInventario;
      d.clientes = TablaCliente;
      d.reintentos = [this](const std::function<void()>& escribe) { return EscribeMovimientoConReintentos(escribe); };
      d.usuario = plan.usuario;
      facturacion::DeshaceFactura(u, *cobro, venta.numero, d);
    }
    PosicionaEncabezado(plan, plan.registro);
    u.Aplica(
        QStringLiteral("AC"),
        [&] {
          AcumulaTotalDia(-1, plan.limiteAcumulado);
          return QStringList();
        },
        [] { return QStringList(); });
  }
  if (plan.bitacora) {
    u.Aplica(
        QStringLiteral("T"),
        [&] {
          RegistraHistorial(true, plan.carpetaDatos, u'R', numero, QStringLiteral("CANCELADA"), plan.vendedor);
          return QStringList();
        },
        [] { return QStringList(); });
  }
}

void TFormaCapturaRapida::FinCancelacion() {
  HabilitaBotonesCaptura(true, true, false, true, true, true, false);
  Totales = TotalesVenta();
  PartidasCargadas = 0;
  try {
    TablaFacturae->Refresh();
    MuestraDocumento();
  } catch (const plat::Error&) {
  }
  Estado->setText(QStringLiteral("Cancelada"));
}

// --- Change.

void TFormaCapturaRapida::ReservaComponentesKit() {
  db::Tabla& lineas = *TablaFacturaD;
  if (!lineas.Active() || !HayFila(*TablaFacturae)) return;
  const QString numero = TablaFacturae->FieldByName(QStringLiteral("CLDOC_F")).AsString();
  const qint64 control = TablaFacturae->FieldByName(QStringLiteral("CONTROL")).AsInteger();
  lineas.SetRange({numero}, {numero});
  for (lineas.First(); !lineas.Eof(); lineas.Next()) {
    if (lineas.FieldByName(QStringLiteral("CONTROL")).AsInteger() != control || Campo(lineas, "TIPOX_FD") != u"X")
      continue;
    if (const std::optional<EfectoPartida> e = EfectoPartidaVenta(lineas, LetraDocumento(Base->currentText()));
        e && e->existencia > 0)
      AcumulaReservaProducto(Campo(lineas, "CLPRO_FD"), e->existencia);
  }
}

void TFormaCapturaRapida::BotonCambiosClick() {
  if (Permitido(BotonRedondo2) || Capturando() || !HayFila(*TablaFacturae)) return;
  if (GuardadoPendiente() && !TerminaGuardadoPendiente()) return;
  if (!TerminaTrabajosDocumento()) return;
  // Only a kind whose change the save writes is taken: any other would
  // lose its lines at F10.
  if (!CambioGuardable(LetraDocumento(Base->currentText()))) {
    MuestraMensaje(kTipoSinCambios.arg(Base->currentText()));
    return;
  }
  db::Tabla& e = *TablaFacturae;
  // The version the cashier sees is the one taken into change.
  const QString vista = VersionMostrada();
  if (VistaCambiada()) return;
  const auto fin = [this] {
    Navegador->setEnabled(false);
    Navegador->setVisible(!UsuarioRestringido);
  };
  if (Campo(e, "STATU_F") == QString(kEstadoCancelada)) {
    MuestraMensaje(kNoModificarCancelado);
    return;
  }
  if (RemisionFacturada()) return;
  ControlVenta = NumeroControl();
  if (!TieneDerecho(NumeroUsuario(), DerechoCambioFacturacion)) {
    fin();
    return;
  }
  DocumentoNuevo = false;
  // A document another station is changing is said at once.
  if (DocumentoEnCambioAjeno(e, RutaDatosVenta, DocumentoMostrado(Campo(e, "CLDOC_F")))) return;
  // The document is taken here, its header put into edit and its record
  // lock kept until the change is saved or abandoned: another station's
  // edit of it fails at once, and one that undoes it finds it taken.
  // Whether it was cancelled, and whether it is still the version shown,
  // is read again under that lock; the change is made from the document as
  // read there (shown again below): its plan is that reading, which its
  // save's claim compares.
  try {
    TomaDocumentoCambiado(nullptr, e.FieldByName(QStringLiteral("CLDOC_F")).AsString(),
                          trabajos::Version::DeTexto(vista), true);
    VersionCambio = trabajos::Version::De(e).Texto();
  } catch (const plat::Error& error) {
    SueltaEncabezado();
    MuestraMensaje(error.mensaje());
    return;
  }
  // Held, the document is shown again as it is stored: what another station
  // saved since this screen showed it is what the change starts from.
  try {
    MuestraDocumento();
  } catch (const plat::Error& error) {
    SueltaEncabezado();
    MuestraMensaje(error.mensaje());
    fin();
    return;
  }
  // Invoiced by another station meanwhile: checked again under the lock.
  if (RemisionFacturada()) {
    SueltaEncabezado();
    return;
  }
  // What an invoice's saves put into its customer's balance, read while
  // the header holds what they wrote: the change takes it out again.
  ClienteAnterior.clear();
  SaldoAnterior = Dinero();
  if (LetraDocumento(Base->currentText()) == u'F') {
    try {
      const cuentas::SaldoFactura saldo = cuentas::SaldoDeFactura(e);
      ClienteAnterior = saldo.cliente;
      SaldoAnterior = saldo.importe;
    } catch (const plat::Error& error) {
      SueltaEncabezado();
      MuestraMensaje(error.mensaje());
      fin();
      return;
    }
  }
  try {
    EditaFila(e);
    FijaProceso(kFaseModificada);
    e.Post();
    e.Edit();
  } catch (const plat::Error&) {
    SueltaEncabezado();
    MuestraMensaje(kModificadoPorOtro);
    return;
  }
  if (!Editando(e)) {
    SueltaEncabezado();
    MuestraMensaje(kSinCambios);
    fin();
    return;
  }
  try {
    if (EscribeBuferVenta) {
      EscribeBuferVenta(u'F');
    } else {
      // Without the buffer writer the reserves are still the capture's.
      ClavesReservadas.clear();
      CantidadesReservadas.clear();
      PostPendiente(*TablaDeta);
      for (TablaDeta->First(); !TablaDeta->Eof(); TablaDeta->Next())
        AcumulaReservaProducto(Partida("CLAVE").AsString(), Partida("CANTIDAD").AsFloat());
    }
    ReservaComponentesKit();
  } catch (const plat::Error& error) {
    SueltaEncabezado();
    MuestraMensaje(error.mensaje());
    fin();
    return;
  }
  TotalAnterior = Dinero::DeReal(e.FieldByName(QStringLiteral("IMTOD_F")).AsFloat());
  RecibidoAnterior = registro::LeeImporte(e.FieldByName(QStringLiteral("CAMBI_F")));
  // The change is written under the control drawn as it was taken, never
  // under one left from another document; totals that change draw another.
  ControlDocumento = ControlVenta;
  // An invoice made from remissions stays one: its change moves no stock.
  FacturaDeRemisiones = LetraDocumento(Base->currentText()) == u'F' && PartidasConvertidas();
  EditCLCLI_F->show();
  HabilitaCaptura();
  // A line typed during the change is added after the document's own: the
  // capture stands on a new line, as in a new sale, never on a saved one.
  try {
    PostPendiente(*TablaDeta);
    TablaDeta->Last();
    Lineas.AgregaPartida();
  } catch (const plat::Error& error) {
    SueltaEncabezado();
    BloqueaCaptura();
    MuestraMensaje(error.mensaje());
    fin();
    return;
  }
  Totales = TotalesVenta();
  HabilitaBotonesCaptura(false, false, true, false, false, false, true);
  ui::SetTag(BotonCambios, 1);
  ui::SetTag(BotonNuevo, 0);
  EditCLCLI_F->setFocus(Qt::OtherFocusReason);
  ConceptoMovimiento = 3;
  QString nombre;
  LeeNombreUsuario(usuario->text(), CarpetaPrograma(QString()), nombre);
  RegistraHistorial(BitacoraVenta, RutaDatosVenta, u'R', e.FieldByName(QStringLiteral("CLDOC_F")).AsString(),
                    QStringLiteral("MODIFICADO"), nombre);
  fin();
}

bool TFormaCapturaRapida::RemisionFacturada() {
  if (LetraDocumento(Base->currentText()) != u'R') return false;
  std::optional<facturacion::Cobro> cobro;
  try {
    cobro = facturacion::FacturaQueCobra(*TablaFacturae);
  } catch (const plat::Error& error) {
    MuestraMensaje(error.mensaje());
    return true;
  }
  if (!cobro) return false;
  MuestraMensaje(kRemisionFacturada.arg(cobro->factura > 0 ? QString::number(cobro->factura) : cobro->marca));
  return true;
}

trabajos::Documento TFormaCapturaRapida::DocumentoMostrado(const QString& numero) const {
  return {TablaFacturae->NombreTabla(), Base->currentText(), numero};
}

void TFormaCapturaRapida::TomaDocumentoCambiado(UnidadTrabajo* diario, const QString& numero,
                                                const trabajos::Version& leida, bool retiene) {
  db::Tabla& e = *TablaFacturae;
  trabajos::TomaEncabezado(
      e, diario, RutaDatosVenta, DocumentoMostrado(numero), leida,
      [](const db::Dataset& fila) {
        if (Campo(fila, "STATU_F") == QString(kEstadoCancelada)) throw trabajos::Rechazo(kNoModificarCancelado);
      },
      retiene ? trabajos::Queda::Retenido : trabajos::Queda::Suelto);
  // Held without a journal until the change's save: the stations it stops
  // are told which window holds it.
  if (retiene && !diario) {
    try {
      if (const UnidadTrabajo* propio = Diario())
        trabajos::AnunciaRetenido(*propio, DocumentoMostrado(numero),
                                  trabajos::Quien(QStringLiteral("la ventana de venta ") +
                                                  QString::number(estacion_.Numero())));
    } catch (const plat::Error&) {
    }
  }
}

void TFormaCapturaRapida::RetiraCambioAnunciado() {
  if (guardado_) trabajos::RetiraRetenido(*guardado_);
}

void TFormaCapturaRapida::SueltaEncabezado() {
  db::Tabla& e = *TablaFacturae;
  if (Editando(e)) e.Cancel();
  e.SueltaRetenidos();
  RetiraCambioAnunciado();
}

// --- Abandon.

void TFormaCapturaRapida::CancelaMovimiento1Click() {
  if (!TieneDerecho(NumeroUsuario(), DerechoCambioFacturacion)) return;
  // A save of this screen stopped after its first write is not given up:
  // what it wrote stands. It is finished as F10 finishes it (the saved
  // document then shown), or it stays in capture; emptying the capture
  // would write the empty capture's totals into its numbered header and
  // leave its lines to the next start.
  if (GuardadoPendiente()) {
    BotonGuardarClick();
    return;
  }
  db::Tabla& e = *TablaFacturae;
  const qint64 numero = EditCLDOC_F->text().trimmed().toLongLong();
  try {
    if (ui::Tag(BotonCambios) == 1) {
      // The change is given up: the header's edit, and its lock, go.
      SueltaEncabezado();
      if (Editando(*TablaDeta)) TablaDeta->Cancel();
      BloqueaCaptura();
    } else {
      if (Editando(*TablaDeta)) TablaDeta->Cancel();
      VaciaCaptura();
      EditCantidad->setFocus(Qt::OtherFocusReason);
      if (Editando(e)) e.Cancel();
      BloqueaCaptura();
      // The new document stood in the station's provisional header table
      // only (one read from the buffers too): nothing of it is left. The
      // screen stops writing totals into the header it stands on, a saved
      // document's from here on.
      ui::SetTag(BotonNuevo, 0);
    }
    // The shared header table of the kind, never the station's provisional
    // one, stands on the saved document nearest the number kept.
    VuelveEncabezadoCompartido();
    e.Refresh();
    e.FindNearest({numero});
    if (e.Eof() && !e.IsEmpty()) e.Last();
    PartidasCargadas = 0;
    MuestraDocumento();
  } catch (const plat::Error& error) {
    MuestraMensaje(error.mensaje());
  }
  HabilitaBotonesCaptura(true, true, false, true, true, true, false);
  ui::SetTag(BotonNuevo, 0);
  ui::SetTag(BotonCambios, 0);
  LineasDeRango = false;
  FacturaDerivada = false;
  OlvidaFacturaDeRemisiones();
  DocumentoNuevo = false;
}
