// The legacy document window's commands on the document shown: cancel,
// delete, dropping the document in progress, a price change, printing (one
// document, the preview, a range, the window's picture) and paying and
// printing at the register.
//
// Cancel and delete write through the station's save journal (the one F10
// uses) as one unit of work, fixed before the first write: a station killed
// in the middle finishes them, each write once, when it next claims its
// capture table or presses F10. What the document's save took comes back as
// the sale screen gives it back (pos/RestitucionVenta.h), read from the
// lines and movement rows that save wrote; a return's stock, which this
// window's save put in, goes out again line by line of the capture table,
// which holds the document's saved lines while it is shown. A remission's
// cancel or delete undoes the invoice that bills it as the sale screen's
// cancel does (facturacion::DeshaceFactura), and an invoice's delete frees
// the remissions it billed.

#include "customers/CuentasCobrar.h"
#include "customers/ImpresionCatalogo.h"
#include "formats/Interprete.h"
#include "formats/edicion.h"
#include "foundation/ImprimeDocumento.h"
#include "foundation/TomaDocumento.h"
#include "foundation/adminis.h"
#include "foundation/advierte.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_tablas.h"
#include "foundation/rutinas_usuarios.h"
#include "inventory/CamposRegistro.h"
#include "legacy/Factu.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "pos/CaptuRap_comun.h"
#include "pos/ComponentesVenta.h"
#include "pos/CuentasVenta.h"
#include "pos/DocumentosVenta.h"
#include "pos/EscrituraGuardado.h"
#include "pos/EstadoComandos.h"
#include "pos/ExistenciasVenta.h"
#include "pos/ImpresionVenta.h"
#include "pos/MovimientosVenta.h"
#include "pos/PartidasDocumento.h"
#include "pos/PlanGuardado.h"
#include "pos/RemisionFacturada.h"
#include "pos/RestitucionVenta.h"
#include "foundation/UnidadTrabajo.h"
#include "pos/XPrecio.h"
#include "reports/DialogoImprimir.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QToolButton>

#include <memory>
#include <optional>

namespace {

const QString kSinAccesoCancelar = QStringLiteral("No se tiene acceso a esta opción");
const QString kPreguntaCancelar = QStringLiteral("Esta Seguro que Desea CANCELAR este Documento ?");
const QString kConMovimientos = QStringLiteral("El documento No Puede Eliminarse Posee Movimientos");
const QString kVolverAPagar = QStringLiteral("El documento ya se Pago desea volver a pagarlo?");
const QString kLineaServicioComandos = QStringLiteral("SERVI");
// The journal's word for what a cancel-mode unit of work does.
const QString kComando = QStringLiteral("comando");
const QString kBorrar = QStringLiteral("borrar");
// A delete gives back what the document's save took ("S") or not ("N": it
// gave it back when it was cancelled).
const QString kDevuelve = QStringLiteral("devuelve");
// Retries of the paid mark after its first failure, and the pause before
// each: ten within a few seconds.
constexpr int kReintentosPago = 10;
constexpr unsigned long kPausaPagoMs = 300;

db::Campo& Fila(db::Dataset& t, const char* campo) { return t.FieldByName(QString::fromLatin1(campo)); }

// A table of the command opened with the table layer's wait: one still
// held is an error naming it, which stops the command.
void AbreTablaComando(db::Tabla& t, const QString& carpeta, const QString& archivo, const QString& indice) {
  t.SetCarpeta(carpeta);
  t.SetNombreTabla(archivo);
  t.SetIndexName(indice);
  AbreTablasTrabajo({&t}, QString());
  EsperaBloqueos(t);
}

// The administrator's password prompt answered with the administrator's
// password.
bool AutorizaAdministrador(QWidget* owner) {
  auto clave = std::make_unique<TFormaAdministrador>(owner);
  clave->ShowModal();
  return clave->Tag() == 1;
}

// A yes/no question; true on "Si".
bool Confirma(QWidget* owner, const QString& pregunta = QString(), const QString& titulo = QString()) {
  TFormaAdvertencia advertencia(owner);
  if (!pregunta.isEmpty()) advertencia.Label1->setText(pregunta);
  if (!titulo.isEmpty()) advertencia.setWindowTitle(titulo);
  advertencia.ShowModal();
  return advertencia.Tag() == 1;
}

// The account of the remission a cancel or delete undoes.
cuentas::VentaCuenta CuentaRemision(const PlanGuardado& plan) {
  cuentas::VentaCuenta venta;
  venta.numero = plan.Valor(QStringLiteral("CLDOC_F")).toLongLong();
  venta.control = QString::number(plan.control);
  venta.total = plan.totalAnterior;
  venta.cliente = plan.Valor(QStringLiteral("CLCLI_F")).toString();
  venta.tipoPago = plan.Valor(QStringLiteral("PAGOX_F")).toString();
  if (const QVariant corte = plan.Valor(QStringLiteral("CORTE")); corte.isValid() && !corte.isNull())
    venta.corte = corte.toLongLong();
  return venta;
}

// Its folder (a command begun by an earlier version names none).
QString CarpetaCuentaRemision(const PlanGuardado& plan) {
  return plan.carpetaRemisiones.isEmpty() ? CarpetaDeTabla(kTablaCxCRemision) : plan.carpetaRemisiones;
}

}  // namespace

void TFormaFactura::ConectaComandosFactura() {
  BotonPreliminar = BotonRapido(Panel1, "BotonPreliminar", QStringLiteral("Presentación Preliminar"), 560);
  BotonTotales = BotonRapido(Panel1, "BotonTotales", QStringLiteral("Totales"), 622);
  AsignaComando(Cancelar1, this, [this] { Cancelar1Click(); });
  // Deleting is reached only through the item's command, not the menu.
  Eliminar1->setVisible(false);
  AsignaComando(Eliminar1, this, [this] { Eliminar1Click(); });
  AsignaComando(CancelaMovimiento1, this, [this] { CancelaMovimiento1Click(); });
  AsignaComando(CambioPrecio1, this, [this] { CambioPrecio1Click(); });
  for (QObject* c : {static_cast<QObject*>(BotonImprimir), static_cast<QObject*>(ImprimirDocumento1),
                     static_cast<QObject*>(Imprimir1)})
    AsignaComando(c, this, [this] { BotonImprimirClick(); });
  AsignaComando(BotonPreliminar, this, [this] { BotonPreliminarClick(); });
  AsignaComando(Preliminar1, this, [this] { Preliminar1Click(); });
  AsignaComando(ImprimirRangodeDocumentos1, this, [this] { ImprimirRangodeDocumentos1Click(); });
  AsignaComando(ImprimePlantilla1, this, [this] { ImprimePlantilla1Click(); });
  AsignaComando(ImprimiryAsignarCaja1, this, [this] { ImprimiryAsignarCaja1Click(); });
  ConectaOpcionesFactura();
}

// --- Cancel and delete.

PlanGuardado TFormaFactura::PlanCancelacionFactura() {
  db::Tabla& e = *TablaFacturae;
  PlanGuardado p;
  p.tipo = Base->currentText();
  p.letra = p.tipo.isEmpty() ? QChar() : p.tipo[0];
  p.modo = PlanGuardado::Modo::Cancelacion;
  p.control = Fila(e, "CONTROL").AsInteger();
  p.controlAnterior = p.control;
  p.registro = e.RecNo();
  p.LeeEncabezado(e);
  // What the command undoes is the version of the document the user saw
  // and confirmed: its claim compares it with the row under the lock.
  p.version = vista_.Version(e);
  p.Fija(QStringLiteral("CLCLI_F"), EditCLCLI_F->text());
  FijaTablasPlanFactura(p);
  p.concepto = p.letra == u'R' ? 54 : 3;
  p.totalAnterior = Dinero::DeReal(Fila(e, "IMTOD_F").AsFloat());
  p.caja = EstadoFactura.Caja;
  p.carpetaRemisiones = CarpetaDeTabla(kTablaCxCRemision);
  return p;
}

trabajos::Documento TFormaFactura::DocumentoMostradoFactura() const {
  return {TablaFacturae->NombreTabla(), Base->currentText(), Fila(*TablaFacturae, "CLDOC_F").AsString()};
}

bool TFormaFactura::VistaCambiadaFactura() {
  db::Tabla& e = *TablaFacturae;
  if (Editando(e) || !HayFila(e)) return false;
  try {
    e.Refresh();
  } catch (const plat::Error& error) {
    // Compared with the row as last read; the claim compares the version
    // shown with the row under its lock anyway.
    RegistraBitacora(error.mensaje());
  }
  if (!vista_.Cambiada(e)) return false;
  MuestraMensaje(trabajos::MensajeCambiado(DocumentoMostradoFactura()));
  return true;
}

void TFormaFactura::Cancelar1Click() {
  if (!HayFila(*TablaFacturae)) return;
  // A save or cancel the station left unfinished goes first.
  if (guardado_ && guardado_->Pendiente()) {
    TerminaGuardadoFactura();
    if (guardado_->Pendiente()) return;
  }
  if (!TerminaTrabajosFactura()) return;
  // A document another station changed since it was shown, or is changing,
  // is said at once.
  if (VistaCambiadaFactura() || DocumentoEnCambioAjeno(*TablaFacturae, CarpetaDatos(), DocumentoMostradoFactura()))
    return;
  if (usuario->text() != QStringLiteral("0") && !TieneDerecho(usuario->text().toInt(), DerechoCancelarVenta) &&
      !AutorizaAdministrador(this)) {
    MuestraMensaje(kSinAccesoCancelar);
    return;
  }
  if (!Confirma(this, kPreguntaCancelar)) return;
  EstadoFactura.CampoEncabezado = 1;
  // What was confirmed is the document shown: another version of it is
  // not cancelled.
  if (VistaCambiadaFactura()) return;
  if (Fila(*TablaFacturae, "STATU_F").AsString() == QString(kEstadoCancelada)) {
    MuestraMensaje(trabajos::MensajeYaCancelado(DocumentoMostradoFactura()));
    return;
  }
  const QChar letra = Base->currentText().isEmpty() ? QChar() : Base->currentText()[0];
  // Petty cash, invoices and orders: nothing.
  if (letra != u'R' && letra != u'D') return;
  UnidadTrabajo* diario = nullptr;
  try {
    diario = DiarioFactura();
    if (!diario) {
      MuestraMensaje(kSinTablaCaptura);
      return;
    }
    CargaPartidasFactura(true);
    PostPendiente(*TablaDeta);
    // The buffer keeps the document as it was; its stock goes back as a
    // step of the cancel.
    try {
      GuardaDocumentoEnBufer(u'C');
    } catch (const plat::Error&) {
    }
    const PlanGuardado plan = PlanCancelacionFactura();
    UnidadTrabajo::Datos datos = plan.Datos();
    datos.append({kComando, QStringLiteral("cancelar")});
    IniciaDiarioFactura(*diario, datos);
  } catch (const std::exception& e) {
    ui::MuestraExcepcion(e);
    return;
  }
  TerminaGuardadoFactura();
}

void TFormaFactura::Eliminar1Click() {
  if (!HayFila(*TablaFacturae)) return;
  if (guardado_ && guardado_->Pendiente()) {
    TerminaGuardadoFactura();
    if (guardado_->Pendiente()) return;
  }
  if (!TerminaTrabajosFactura()) return;
  if (!TieneDerecho(usuario->text().toInt(), DerechoCambioFacturacion)) return;
  if (!Confirma(this)) return;
  const QString tipo = Base->currentText();
  const bool remision = tipo == kBaseRemision || tipo == QStringLiteral("Remision");
  if (!remision && tipo != QStringLiteral("Factura")) {
    MuestraDocumentoFactura();
    return;
  }
  try {
    if (!remision) {
      // An invoice whose stock moved on record stays.
      db::Tabla& m = *TablamovimientosInventario;
      m.SetIndexName(QStringLiteral("NUDOC_MI"));
      const QString referencia = ReferenciaMovimientoFactura();
      m.SetRange({referencia}, {referencia});
      const bool conMovimientos = !m.IsEmpty();
      m.CancelRange();
      m.SetIndexName(QStringLiteral("CLDOC_MI"));
      if (conMovimientos) {
        MuestraMensaje(kConMovimientos);
        MuestraDocumentoFactura();
        return;
      }
    }
    UnidadTrabajo* diario = DiarioFactura();
    if (!diario) {
      MuestraMensaje(kSinTablaCaptura);
      return;
    }
    CargaPartidasFactura(true);
    PostPendiente(*TablaDeta);
    try {
      GuardaDocumentoEnBufer(u'C');
    } catch (const plat::Error&) {
    }
    PlanGuardado plan = PlanCancelacionFactura();
    plan.letra = remision ? u'R' : u'F';
    UnidadTrabajo::Datos datos = plan.Datos();
    datos.append({kComando, kBorrar});
    const bool cancelado = Fila(*TablaFacturae, "STATU_F").AsString() == QString(kEstadoCancelada);
    datos.append({kDevuelve, cancelado ? QStringLiteral("N") : QStringLiteral("S")});
    IniciaDiarioFactura(*diario, datos);
  } catch (const std::exception& e) {
    ui::MuestraExcepcion(e);
    return;
  }
  TerminaGuardadoFactura();
}

trabajos::Obra TFormaFactura::ObraFactura(const UnidadTrabajo& u, const PlanGuardado& plan) {
  if (plan.modo == PlanGuardado::Modo::Cancelacion && u.Dato(kComando) == kBorrar) return trabajos::Obra::Eliminacion;
  return plan.Obra();
}

QString TFormaFactura::TextoDetenidoFactura(const UnidadTrabajo& u, const PlanGuardado& plan, const QString& numero,
                                            const QString& error) {
  const trabajos::Obra obra = ObraFactura(u, plan);
  return trabajos::TextoDetenido(
      obra, plan.Documento(numero), error,
      QStringLiteral("pulse F10 para terminar%1 (si se cierra la ventana, se terminará al volver a abrirla)")
          .arg(obra == trabajos::Obra::Cancelacion   ? QStringLiteral(" la cancelación")
               : obra == trabajos::Obra::Eliminacion ? QStringLiteral(" la eliminación")
                                                     : QString()));
}

void TFormaFactura::TerminaCancelacionFactura(const PlanGuardado& plan) {
  UnidadTrabajo& u = *guardado_;
  const bool borrado = u.Dato(kComando) == kBorrar;
  planComando_ = &plan;
  try {
    // The window's tables the command writes are open before its first
    // write, or it is refused.
    const QString sinHacer = u.HayEscrituras() ? QString() : borrado ? kNoSeElimino : kNoSeCancelo;
    AbreTablasTrabajo({TablaInventario, TablaCliente}, sinHacer);
    AbreTablasTrabajo({TablamovimientosInventario}, sinHacer, false);
    // A remission's account rows go or are given back: its table too.
    if (plan.letra == u'R') {
      db::Tabla cuentas;
      cuentas.SetCarpeta(CarpetaCuentaRemision(plan));
      cuentas.SetNombreTabla(kTablaCxCRemision);
      AbreTablasTrabajo({&cuentas}, sinHacer);
    }
    if (borrado) EscribeBorradoFactura(plan);
    else EscribeCancelacionFactura(plan);
  } catch (const std::exception& e) {
    planComando_ = nullptr;
    // Nothing written: the command is given up whole.
    if (!u.HayEscrituras()) u.Termina();
    // A dead station's command that never took its document (another
    // station's work holds it, or undid it first) is told in the log only.
    if (diarioAjeno_ && !u.Pendiente() && dynamic_cast<const trabajos::Rechazo*>(&e)) {
      comandoDescartado_ = true;
      RegistraBitacora(QStringLiteral("No se terminó %1 de %2 %3, que se dejó sin empezar: %4")
                           .arg(borrado ? QStringLiteral("la eliminación") : QStringLiteral("la cancelación"), plan.tipo,
                                plan.Valor(QStringLiteral("CLDOC_F")).toString(), plat::TextoError(e)));
      return;
    }
    // Stopped after its first write: what is written stays, for F10.
    if (u.HayEscrituras() && !diarioAjeno_) {
      MuestraMensaje(
          TextoDetenidoFactura(u, plan, plan.Valor(QStringLiteral("CLDOC_F")).toString(), plat::TextoError(e)));
      return;
    }
    // Refused whole: said undone, the document as it was.
    if (!u.HayEscrituras() && !diarioAjeno_) {
      MuestraMensaje(TextoSinHacer(e, borrado ? kNoSeElimino : kNoSeCancelo));
      return;
    }
    ui::MuestraExcepcion(e);
    return;
  }
  planComando_ = nullptr;
  u.Termina();
  for (db::Tabla* t : {TablaFacturae, TablaFacturaD, TablaInventario, TablaCliente, TablamovimientosInventario}) {
    try {
      if (t->Active()) {
        if (Editando(*t)) t->Cancel();
        t->Refresh();
      }
    } catch (const plat::Error&) {
    }
  }
  EstadoFactura.DocumentoNuevo = false;
  EstadoFactura.CampoEncabezado = 1;
  try {
    if (borrado) {
      if (TablaFacturae->Active() && HayFila(*TablaFacturae)) MuestraDocumentoFactura();
      return;
    }
    if (TablaFacturae->Active() && TablaFacturae->FindKey({plan.Valor(QStringLiteral("CLDOC_F")).toLongLong()}))
      MuestraDocumentoFactura();
  } catch (const plat::Error&) {
  }
  if (plan.letra == u'R') EstadoFactura.ConceptoMovimiento = 3;
  Estado->setText(QStringLiteral("Cancelada"));
}

void TFormaFactura::EscribeCancelacionFactura(const PlanGuardado& plan) {
  UnidadTrabajo& u = *guardado_;
  db::Tabla e;
  AbreTablaComando(e, plan.carpetaEncabezado, plan.tablaEncabezado, QStringLiteral("INUMENC"));
  const QString numero = plan.Valor(QStringLiteral("CLDOC_F")).toString();
  if (!e.VeARegistro(plan.registro) || Fila(e, "CLDOC_F").AsString() != numero)
    throw plat::Error(plat::Clase::NoExiste,
                      QStringLiteral("El documento %1 ya no existe en %2").arg(numero, plan.tablaEncabezado));
  // Taken under the header's lock, whether it was cancelled meanwhile read
  // again there: of two stations cancelling it at once, one goes on.
  const trabajos::Documento documento{plan.tablaEncabezado, plan.tipo, numero};
  trabajos::TomaEncabezado(
      e, &u, CarpetaDatos(), documento, trabajos::Version::DeTexto(plan.version),
      [&](const db::Dataset& fila) {
        if (fila.FieldByName(QStringLiteral("STATU_F")).AsString() == QString(kEstadoCancelada))
          throw trabajos::Rechazo(trabajos::MensajeYaCancelado(documento));
      },
      trabajos::Queda::Editando);
  // The invoice that bills a remission, asked under its claim and taken
  // with it: the cancel undoes it as the sale screen's cancel does.
  std::optional<facturacion::Cobro> cobro;
  // The products it gives back, taken before its first write, held to its
  // end.
  struct Suelta {
    TFormaFactura& f;
    ~Suelta() { f.SueltaProductosFactura(); }
  } suelta{*this};
  try {
    if (plan.letra == u'R') cobro = facturacion::TomaFacturaDeRemision(u, e, CarpetaDatos());
    QStringList claves;
    if (plan.letra == u'R') claves = ClavesPartidas(plan.carpetaPartidas, plan.tablaPartidas, numero, plan.control);
    if (plan.letra == u'D' && plan.movimientos) claves = ClavesCaptura(*TablaDeta, nullptr);
    TomaProductosFactura(claves, kNoSeCancelo);
  } catch (...) {
    if (Editando(e)) e.Cancel();
    throw;
  }
  // The mark first, under the lock the step took.
  u.Fija(QStringLiteral("CH"), [&] {
    e.Edit();
    try {
      Fila(e, "STATU_F").SetAsString(QString(kEstadoCancelada));
      e.Post();
    } catch (...) {
      if (Editando(e)) e.Cancel();
      throw;
    }
  });
  u.Fija(QStringLiteral("CL"), [&] {
    db::Tabla lineas;
    AbreTablaComando(lineas, plan.carpetaPartidas, plan.tablaPartidas, QStringLiteral("CLDOC_FD"));
    MarcaPartidasCanceladas(lineas, numero);
  });
  // The customer's balance and total sales stay: only an invoice's save
  // raises them, never a remission's or a return's; the invoice that bills
  // a remission leaves them as the sale screen's cancel takes it out.
  // What the save took comes back as the sale screen gives it back: a
  // remission's stock, sold accumulators, totals and kit components, and
  // the movement rows it wrote that are not yet reversed.
  RestituyeVentaFactura(plan, plan.letra == u'R', true);
  // A remission's account as the sale screen's cancel leaves it: its rows
  // and payments go but those a cash cut counted, a cash sale's return row
  // is written.
  if (plan.letra == u'R')
    CancelaCuentaRemision(u, CarpetaCuentaRemision(plan), plan.carpetaDatos, CuentaRemision(plan),
                          LineaConf(ConfConCortes) == QStringLiteral("S"));
  if (cobro) facturacion::DeshaceFactura(u, *cobro, numero.toLongLong(), DeshaceCobroFactura(plan));
  // A return's lines came in only when the movements are on: they go out
  // again.
  if (plan.letra != u'D' || !plan.movimientos) return;
  db::Tabla& captura = *TablaDeta;
  db::Tabla& productos = *TablaInventario;
  productos.SetIndexName(QStringLiteral("ICLPRO"));
  for (captura.First(); !captura.Eof(); captura.Next()) {
    const QString clave = Fila(captura, "CLAVE").AsString();
    if (clave.isEmpty() || !productos.FindKey({clave}) || Fila(productos, "DSCPR_I").AsString().isEmpty()) continue;
    const double cantidad = Fila(captura, "CANTIDAD").AsFloat();
    const Dinero precio = registro::LeeImporte(Fila(captura, "PRECIO")).value_or(Dinero());
    SalidaEnPasoFactura(plan, QStringLiteral("CS") + QString::number(captura.RecNo()), cantidad, precio);
  }
}

void TFormaFactura::RestituyeVentaFactura(const PlanGuardado& plan, bool partidas, bool movimientos) {
  VentaRestituida venta;
  venta.letra = plan.tipo.isEmpty() ? QChar(u' ') : plan.tipo[0];
  venta.tipo = plan.tipo;
  venta.numero = plan.Valor(QStringLiteral("CLDOC_F")).toString();
  venta.control = plan.control;
  venta.usuario = plan.usuario;
  venta.concepto = plan.concepto;
  venta.partidas = partidas;
  venta.carpetaDatos = plan.carpetaDatos;
  db::Tabla lineas;
  AbreTablaComando(lineas, plan.carpetaPartidas, plan.tablaPartidas, QStringLiteral("CLDOC_FD"));
  TablasRestitucion tablas;
  tablas.lineas = &lineas;
  // Open since the command's start (TerminaCancelacionFactura).
  tablas.productos = TablaInventario;
  tablas.kardex = kardexFactura_.get();
  if (movimientos) tablas.movimientos = TablamovimientosInventario;
  RestituyeVenta(*guardado_, venta, tablas,
                 [this](const std::function<void()>& escribe) { return ReintentaMovimientoFactura(escribe); });
}

facturacion::DeshaceCobro TFormaFactura::DeshaceCobroFactura(const PlanGuardado& plan) {
  facturacion::DeshaceCobro d;
  d.productos = TablaInventario;
  d.kardex = kardexFactura_.get();
  d.carpetaDatos = plan.carpetaDatos;
  d.movimientos = TablamovimientosInventario;
  d.clientes = TablaCliente;
  d.reintentos = [this](const std::function<void()>& escribe) { return ReintentaMovimientoFactura(escribe); };
  d.usuario = plan.usuario;
  return d;
}

void TFormaFactura::EscribeBorradoFactura(const PlanGuardado& plan) {
  UnidadTrabajo& u = *guardado_;
  const QString numero = plan.Valor(QStringLiteral("CLDOC_F")).toString();
  db::Tabla e;
  AbreTablaComando(e, plan.carpetaEncabezado, plan.tablaEncabezado, QStringLiteral("INUMENC"));
  const auto posiciona = [&] { return e.VeARegistro(plan.registro) && Fila(e, "CLDOC_F").AsString() == numero; };
  std::optional<facturacion::Cobro> cobro;
  if (!u.Hecho(QStringLiteral("BE"))) {
    const trabajos::Documento documento{plan.tablaEncabezado, plan.tipo, numero};
    const QString clave = documento.Clave();
    // A run again after a kill holds the document already, and may have
    // deleted its header before its journal said so.
    if (!trabajos::Tomado(u, clave) && !posiciona())
      throw plat::Error(plat::Clase::NoExiste,
                        QStringLiteral("El documento %1 ya no existe en %2").arg(numero, plan.tablaEncabezado));
    // Taken under the header's lock, where whether a cancel gave its stock
    // back already is read again (another station's may have, since the
    // question was asked) and kept for a run again: its status is decided
    // there, the rest of its version is the plan's.
    trabajos::TomaEncabezado(e, &u, CarpetaDatos(), documento,
                             trabajos::Version::DeTexto(plan.version).Sin(QStringLiteral("STATU_F")),
                             [&](const db::Dataset& fila) {
                               const bool cancelado =
                                   fila.FieldByName(QStringLiteral("STATU_F")).AsString() == QString(kEstadoCancelada);
                               u.Anota(kDevuelve, {cancelado ? QStringLiteral("N") : QStringLiteral("S")});
                             });
    // The invoice that bills a remission (a live one may bill even one
    // cancelled by an earlier version), taken with it and undone with it.
    if (plan.letra == u'R') cobro = facturacion::TomaFacturaDeRemision(u, e, CarpetaDatos());
  }
  // What its save took comes back, unless a cancel gave it back, its
  // products taken before its first write; its movement rows go with it.
  const QString devuelve = u.Resultado(kDevuelve).value_or(QStringList{u.Dato(kDevuelve)}).value(0);
  struct Suelta {
    TFormaFactura& f;
    ~Suelta() { f.SueltaProductosFactura(); }
  } suelta{*this};
  if (devuelve != u"N") {
    TomaProductosFactura(ClavesPartidas(plan.carpetaPartidas, plan.tablaPartidas, numero, plan.control), kNoSeElimino);
    RestituyeVentaFactura(plan, true, false);
  }
  u.Fija(QStringLiteral("BM"), [&] { BorraMovimientosFactura(); });
  u.Fija(QStringLiteral("BP"), [&] { BorraPartidasFactura(numero, plan.control); });
  // A remission's account rows and payments go with it (a cancelled one's
  // went with its cancel).
  if (plan.letra == u'R') BorraCuentaRemision(u, CarpetaCuentaRemision(plan), plan.carpetaDatos, CuentaRemision(plan));
  // A deleted invoice leaves its customer's balance and total sales as
  // they were before its save (a cancelled one is out already), and bills
  // no remission: those made into it can be invoiced again.
  if (plan.letra == u'F') {
    QuitaSaldoGuardado(u, QStringLiteral("BS"), *TablaCliente, [&] {
      if (!posiciona() || Fila(e, "STATU_F").AsString() == QString(kEstadoCancelada)) return cuentas::SaldoFactura();
      return cuentas::SaldoDeFactura(e);
    });
    facturacion::Libera(u, QStringLiteral("RL"), numero.toLongLong());
  }
  if (cobro) facturacion::DeshaceFactura(u, *cobro, numero.toLongLong(), DeshaceCobroFactura(plan));
  u.Aplica(
      QStringLiteral("BR"),
      [&] {
        if (posiciona()) RegistraBorrado(e);
        return QStringList();
      },
      [] { return QStringList(); });
  u.Fija(QStringLiteral("BE"), [&] {
    if (posiciona()) e.Delete();
  });
}

QString TFormaFactura::ReferenciaMovimientoFactura() const {
  MovimientoVenta venta;
  if (planComando_) {
    venta.letra = planComando_->letra;
    venta.numero = planComando_->Valor(QStringLiteral("CLDOC_F")).toString();
    venta.control = planComando_->control;
  } else {
    const QString tipo = Base->currentText();
    venta.letra = tipo.isEmpty() ? QChar(u' ') : tipo[0];
    venta.numero = TablaFacturae->FieldByName(QStringLiteral("CLDOC_F")).AsString();
    venta.control = TablaFacturae->FieldByName(QStringLiteral("CONTROL")).AsInteger();
  }
  return DocumentoMovimientoVenta(venta);
}

void TFormaFactura::BorraMovimientosFactura() {
  if (EstadoFactura.IntegraMovimientos != QStringLiteral("S") && !(planComando_ && planComando_->movimientos))
    return;
  EstadoFactura.MovimientoReutilizado = static_cast<int>(BorraMovimientosReferencia(ReferenciaMovimientoFactura()));
}

qint64 TFormaFactura::BorraMovimientosReferencia(const QString& referencia) {
  db::Tabla& m = *TablamovimientosInventario;
  if (!m.Active()) return 0;
  qint64 primero = 0;
  m.SetIndexName(QStringLiteral("NUDOC_MI"));
  try {
    m.SetRange({referencia}, {referencia});
    m.First();
    if (!m.Eof()) primero = Fila(m, "CLDOC_MI").AsInteger();
    while (!m.IsEmpty()) {
      m.First();
      m.Delete();
    }
  } catch (...) {
    m.CancelRange();
    m.SetIndexName(QStringLiteral("CLDOC_MI"));
    throw;
  }
  m.CancelRange();
  m.SetIndexName(QStringLiteral("CLDOC_MI"));
  return primero;
}

void TFormaFactura::BorraPartidasFactura(const QString& numero, qint64 control) {
  const bool propia = planComando_ != nullptr;
  db::Tabla propias;
  if (propia)
    AbreTablaComando(propias, planComando_->carpetaPartidas, planComando_->tablaPartidas, QStringLiteral("CLDOC_FD"));
  db::Tabla& l = propia ? propias : *TablaFacturaD;
  // Only the document's own lines: another document of the number keeps
  // its.
  try {
    BorraPartidasDeControl(l, numero, control);
  } catch (...) {
    l.CancelRange();
    throw;
  }
  l.CancelRange();
}

// --- The document in progress dropped.

void TFormaFactura::CancelaMovimiento1Click() {
  if (!TieneDerecho(usuario->text().toInt(), DerechoCambioFacturacion)) return;
  try {
    if (Editando(*TablaDeta)) TablaDeta->Cancel();
    if (ui::Tag(BotonCambios) == 1) {
      RestauraPartidasDeBufer();
      if (Editando(*TablaFacturae)) TablaFacturae->Cancel();
      CierraCapturaFactura();
    } else {
      VaciaCapturaFactura();
      // Its pending change goes. A new document's provisional header (F9's,
      // or one read from other documents, a range) goes with the station's
      // own table: the last saved document is shown again.
      if (Editando(*TablaFacturae)) TablaFacturae->Cancel();
      if (EnEncabezadoProvisional()) {
        VuelveEncabezadoCompartidoFactura();
        TablaFacturae->Last();
        MuestraDocumentoFactura();
      }
      // No longer one made from others: the next invoice is a plain one.
      ui::SetTag(Base, 0);
      EditCantidad->setFocus(Qt::OtherFocusReason);
    }
  } catch (const std::exception& e) {
    ui::MuestraExcepcion(e);
  }
  HabilitaBotonesFactura(true, true, false, true, true, true, false);
  ui::SetTag(BotonNuevo, 0);
  ui::SetTag(BotonCambios, 0);
  EstadoFactura.ConversionPorLista = false;
  remisionesFacturadas_ = {};
  EstadoFactura.DocumentoNuevo = false;
}

// --- Price change.

void TFormaFactura::CambioPrecio1Click() {
  if (usuario->text() != QStringLiteral("0") && !TieneDerecho(usuario->text().toInt(), DerechoCambiarPrecios))
    return;
  EstadoFactura.PrecioAutorizado = true;
  if (ui::Tag(BotonNuevo) != 1 && ui::Tag(BotonCambios) != 1) {
    EstadoFactura.PrecioAutorizado = false;
    return;
  }
  // The price cell opens for typing at once.
  int columna = 0;
  while (columna < Detalle->Columnas() &&
         Detalle->Columna(columna).campo.compare(QStringLiteral("PRECIO"), Qt::CaseInsensitive) != 0)
    ++columna;
  Detalle->setFocus(Qt::OtherFocusReason);
  Detalle->SetSelectedIndex(columna);
  // Entering the price column spends the unlock; it stands for this line
  // until Enter has walked on past its amount.
  EstadoFactura.PrecioAutorizado = true;
  Detalle->edit(Detalle->currentIndex());
}

// --- Printing.

void TFormaFactura::BotonImprimirClick() {
  if (!HayFila(*TablaFacturae)) return;
  // Another station may have printed or cancelled it since it was shown.
  try {
    if (!Editando(*TablaFacturae)) TablaFacturae->Refresh();
  } catch (const plat::Error&) {
  }
  const bool impresa = Fila(*TablaFacturae, "TREGI_F").AsString() == kMarcaImpresa ||
                       Fila(*TablaFacturae, "STATU_F").AsString() == QString(kEstadoCancelada);
  if (impresa && usuario->text() != QStringLiteral("0") && !AutorizaAdministrador(this)) return;
  ImprimeDocumentoFactura();
}

void TFormaFactura::BotonPreliminarClick() {
  const QString& formato = EstadoFactura.RutaFormato;
  if (!fs::ExisteArchivo(formato)) {
    MuestraMensaje(AvisoFormatoNoExiste(formato));
    return;
  }
  try {
    PreparaImpresionDocumento(usuario->text(), CarpetaDatos());
    OpcionesVistaPrevia opciones;
    opciones.ofreceImpresion = false;
    opciones.ventanaSinFormato = false;
    VistaPreviaFormato(TablaFacturae, TablaDeta, formato, opciones);
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
  }
}

void TFormaFactura::ImprimirRangodeDocumentos1Click() {
  if (!TablaFacturae->Active()) return;
  qint64 primera = 0, ultima = 0;
  if (!PideRangoNumeros(this, HayFila(*TablaFacturae) ? Fila(*TablaFacturae, "CLDOC_F").AsString() : QString(),
                        primera, ultima))
    return;
  const qint64 actual = HayFila(*TablaFacturae) ? Fila(*TablaFacturae, "CLDOC_F").AsInteger() : 0;
  try {
    TablaFacturae->First();
    for (qint64 numero = primera; numero <= ultima; ++numero) {
      if (!TablaFacturae->FindKey({numero})) continue;
      MuestraDocumentoFactura();
      if (!fs::ExisteArchivo(EstadoFactura.RutaFormato)) {
        MuestraMensaje(AvisoFormatoNoExiste(EstadoFactura.RutaFormato));
        continue;
      }
      FijaUsuarioImpresion(usuario->text());
      EjecutaFormato(TablaFacturae, TablaDeta, EstadoFactura.RutaFormato, u'i');
    }
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
  }
  if (TablaFacturae->FindKey({actual})) MuestraDocumentoFactura();
}

void TFormaFactura::ImprimePlantilla1Click() {
  try {
    ImprimeVentana(grab().toImage(), size(), logicalDpiX(), windowTitle());
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
  }
}

// --- Pay and print.

void TFormaFactura::ImprimiryAsignarCaja1Click() {
  if (!HayFila(*TablaFacturae)) return;
  const bool pagada = !Fila(*TablaFacturae, "PAGOX_F").AsString().isEmpty();
  // Paying again needs the administrator's password; giving the prompt up
  // is no consent.
  if (pagada && !AutorizaAdministrador(this)) return;
  if (!BotonNuevo->isEnabled() || EstadoFactura.PagosCaja.trimmed() != QStringLiteral("S")) return;
  const QString numero = Fila(*TablaFacturae, "CLDOC_F").AsString();
  if (!Confirma(this,
                QStringLiteral("Pagar e Imprimir el Documento   ") + numero + QStringLiteral("   Cliente   ") +
                    Fila(*TablaFacturae, "CLCLI_F").AsString(),
                QStringLiteral("Pagar e Imprimir")))
    return;
  if (pagada && !Confirma(this, kVolverAPagar + u' ', kVolverAPagar)) return;
  try {
    MarcaPagadaFactura();
    RefrescaTabla(*TablaFacturae);
    if (TablaFacturae->FindKey({numero.left(12).toLongLong()})) MuestraDocumentoFactura();
  } catch (const std::exception&) {
    // The header is held elsewhere: the day's file keeps the payment for
    // whoever applies it, and the mark is tried a few more times.
    try {
      AnotaPagoFactura();
    } catch (const plat::Error&) {
    }
    bool marcada = false;
    for (int intento = 0; intento < kReintentosPago && !marcada; ++intento) {
      QThread::msleep(kPausaPagoMs);
      try {
        MarcaPagadaFactura();
        marcada = true;
      } catch (const std::exception&) {
      }
    }
    if (!marcada) {
      try {
        AnotaPagoFactura();
      } catch (const plat::Error&) {
      }
    }
  }
  ImprimeDocumentoFactura();
}
