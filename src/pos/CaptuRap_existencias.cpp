// The stock of a sale on the sale screen: each saved line's exit from its
// product, kits exploded into their components, the shortage log of stock
// changes a stopped station left unknown, the reserved quantities of a
// document under change (the rules are ExistenciasVenta.h's), and what a
// saved document gives back when it is cancelled or changed
// (RestitucionVenta.h).
//
// During a save each change of a product row or of its totals row is a step
// of the save's unit of work: it is applied once, a run again over the
// journal takes its result from there, and one whose outcome a killed run
// left unknown is never applied again but noted in Existe.dbf.

#include "foundation/UnidadTrabajo.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "inventory/CamposRegistro.h"
#include "inventory/EdicionFila.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/ui/FuenteDatos.h"
#include "pos/CaptuRap.h"
#include "pos/CaptuRap_comun.h"
#include "pos/ExistenciasVenta.h"
#include "pos/KitsVenta.h"
#include "pos/PartidasDocumento.h"
#include "pos/PlanGuardado.h"
#include "pos/RestitucionVenta.h"
#include "pos/XPrecio.h"
#include "shell/LugarTablas.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

void TFormaCapturaRapida::AnotaFaltante(const QString& paso, const QString& clave, double cantidad) {
  TFaltanteExistencia faltante;
  faltante.CLAVE = clave;
  faltante.CANTI = cantidad;
  faltante.CONTROL = QString::number(ControlDocumento);
  faltante.MODULO = plan_ ? plan_->tipo : Base->currentText();
  faltante.MOVIMIENTO = plan_ ? plan_->concepto : ConceptoMovimiento;
  db::Tabla existe;
  ApuntaTabla(existe, kTablaFaltantes);
  ::AnotaFaltante(plan_ ? guardado_.get() : nullptr, paso, existe.Carpeta(), faltante);
}

void TFormaCapturaRapida::RegistraFaltanteExistencia(const QString& clave, const QString& carpeta,
                                                     const QString& control, double cantidad) {
  db::Tabla existe;
  existe.SetCarpeta(carpeta);
  existe.SetNombreTabla(kTablaFaltantes);
  existe.Open();
  TFaltanteExistencia faltante;
  faltante.CLAVE = clave;
  faltante.CANTI = cantidad;
  faltante.CONTROL = control;
  faltante.MODULO = Base->currentText();
  faltante.MOVIMIENTO = ConceptoMovimiento;
  existe.Append();
  faltante.Escribe(existe);
  existe.Post();
}

void TFormaCapturaRapida::ActualizaKardexProducto(int signo, const QString& clave, double cantidad,
                                                  double existencia, const QString& paso) {
  UnidadTrabajo* unidad = plan_ && !paso.isEmpty() ? guardado_.get() : nullptr;
  ::ActualizaKardexProducto(*TablaKardex, signo, clave, cantidad, existencia, ColumnaKardex::Salidas, unidad, paso);
}

double TFormaCapturaRapida::DescuentaExistenciaPartida() {
  totalesPartida_ = true;
  sinSalidaPartida_ = false;
  const QString clave = Partida("CLAVE").AsString();
  // The save opened the product table before its first write (a table
  // closed since is an error that stops it, never a line without stock).
  if (clave.isEmpty() || clave == kClaveComentario || !TablaInventario->FindKey({clave})) return 0;
  SalidaPartida s;
  s.fila = QString::number(TablaDeta->RecNo());
  s.clave = clave;
  s.cantidad = Partida("CANTIDAD").AsFloat();
  s.precio = registro::LeeImporte(Partida("PRECIO")).value_or(Dinero());
  s.fecha = plan_->Valor(QStringLiteral("FEDOC_F")).toDate();
  s.rechazaSinExistencia = plan_->rechazaSinExistencia;
  s.sinNegativos = plan_->sinNegativos;
  const bool decidida = guardado_->Hecho(QStringLiteral("S") + s.fila);
  const TomaPartida t = TomaExistenciaPartida(*guardado_, *TablaInventario, *TablaKardex, s,
                                              [&](const QString& paso) { AnotaFaltante(paso, clave, s.cantidad); });
  if (t.estado == kPasoRechazado) {
    guardado_->Asegura();
    EditaFila(*TablaDeta);
    if (!decidida)
      MuestraMensaje(QStringLiteral("No hay Existencias Suficientes Para Surtir ") + Partida("PRODUCTO").AsString() +
                     QStringLiteral("  Existencias ") + TextoReal(t.inicial));
    Partida("CANTIDAD").SetAsFloat(0);
    Partida("PREC_TARA").SetAsFloat(0);
    TablaDeta->Post();
    return -1;
  }
  // The stock before and after the line, as its cancel or change reads
  // them: a product without a description, a write that failed or that a
  // kill left unknown took nothing.
  if (t.estado == kPasoAplicado) AnotaInstantanea(t.inicial, t.final, s.cantidad);
  else AnotaInstantanea(t.inicial, t.final);
  totalesPartida_ = t.totales;
  sinSalidaPartida_ = t.estado == kPasoFaltante;
  return t.estado.isEmpty() ? 0 : t.final;
}

void TFormaCapturaRapida::AnotaInstantanea(double inicial, double final, std::optional<double> tomada) {
  EditaFila(*TablaDeta);
  Partida("INICIAL").SetAsFloat(inicial);
  Partida("FINAL").SetAsFloat(final);
  if (tomada) Partida("PREC_TARA").SetAsFloat(*tomada);
  TablaDeta->Post();
}

void TFormaCapturaRapida::ExplotaKit(const QString& cantidad, const QString& clave, bool conExistencias) {
  // Part of a save: its steps are the save's.
  const PlanGuardado& plan = *plan_;
  KitVendido kit;
  kit.fila = QString::number(TablaDeta->RecNo());
  kit.clave = clave;
  kit.cantidad = ValorNumerico(cantidad);
  kit.numero = numeroGuardado_;
  kit.control = plan.control;
  kit.fecha = plan.Valor(QStringLiteral("FEDOC_F")).toDate();
  kit.usuario = plan.usuario;
  kit.tara = Partida("TARA").AsString();
  kit.fpgc = Partida("FPGC").Value();
  kit.conExistencias = conExistencias;
  EscribeComponentesKit(*guardado_, *TablaInventario, *TablaKardex, *TablaFacturaD, kit,
                        [&](const QString& paso, const QString& componente, double canti) {
                          AnotaFaltante(paso, componente, canti);
                        });
}

bool TFormaCapturaRapida::TomaExistencias(const PlanGuardado& plan) const {
  const bool cancelacion = plan.modo == PlanGuardado::Modo::Cancelacion;
  // Invoices and remissions take stock; a cancel gives back a remission's.
  return cancelacion ? plan.letra == u'R' : plan.letra == u'F' || plan.letra == u'R' || plan.letra == u'Z';
}

QStringList TFormaCapturaRapida::ProductosCapturados(const PlanGuardado& plan, db::Tabla& captura) {
  std::optional<db::Tabla> kits;
  if (plan.kits) AbreKits(kits.emplace());
  // The lines an invoice carries from remissions take nothing.
  QStringList claves = ClavesCaptura(captura, kits ? &*kits : nullptr, [&](const db::Dataset& fila) {
    return !(plan.letra == u'Z' && (plan.modo != PlanGuardado::Modo::Cambio || plan.convertidas.contains(fila.RecNo())));
  });
  claves.removeDuplicates();
  std::sort(claves.begin(), claves.end());
  return claves;
}

void TFormaCapturaRapida::TomaProductosGuardado(const PlanGuardado& plan) {
  if (!TomaExistencias(plan)) return;
  const bool cancelacion = plan.modo == PlanGuardado::Modo::Cancelacion;
  QStringList claves;
  if (!cancelacion) {
    if (plan.productos) {
      claves = *plan.productos;
    } else {
      // A plan journaled before it kept its products: the capture, its
      // grid held still.
      ui::ControlesQuietos quietos(*TablaDeta);
      claves = ProductosCapturados(plan, *TablaDeta);
    }
  }
  // What a change or a cancel gives back.
  if (cancelacion || plan.modo == PlanGuardado::Modo::Cambio)
    claves += ClavesPartidas(plan.carpetaPartidas, plan.tablaPartidas, plan.Valor(QStringLiteral("CLDOC_F")).toString(),
                             cancelacion ? plan.control : plan.controlAnterior);
  RetieneProductosDeUnidad(*guardado_, *TablaInventario, TablaKardex, claves,
                           cancelacion ? kNoSeCancelo : kNoSeGuardo);
}

void TFormaCapturaRapida::SueltaProductosGuardado() {
  for (db::Tabla* t : {TablaInventario, TablaKardex}) {
    try {
      if (t->Active()) t->SueltaRetenidos();
    } catch (const std::exception&) {
    }
  }
}

void TFormaCapturaRapida::AcumulaReservaProducto(const QString& clave, double cantidad) {
  AcumulaReserva(ClavesReservadas, CantidadesReservadas, clave, cantidad);
}

VentaRestituida TFormaCapturaRapida::VentaGuardada(const QString& numero, qint64 control, bool partidas) const {
  VentaRestituida venta;
  venta.letra = plan_->tipo.isEmpty() ? QChar() : plan_->tipo[0];
  venta.tipo = plan_->tipo;
  venta.numero = numero;
  venta.control = control;
  venta.usuario = plan_->usuario;
  venta.concepto = plan_->concepto;
  venta.partidas = partidas;
  venta.carpetaDatos = plan_->carpetaDatos;
  return venta;
}

void TFormaCapturaRapida::RestituyeVentaGuardada(const VentaRestituida& venta, db::Tabla& lineas) {
  TablasRestitucion tablas;
  tablas.lineas = &lineas;
  // Open since the work's start (EjecutaGuardado): nothing is left out.
  tablas.productos = TablaInventario;
  tablas.kardex = TablaKardex;
  tablas.movimientos = TablamovimientosInventario;
  RestituyeVenta(*guardado_, venta, tablas,
                 [this](const std::function<void()>& escribe) { return EscribeMovimientoConReintentos(escribe); });
}

bool TFormaCapturaRapida::PartidasConvertidas() {
  db::Tabla& lineas = *TablaFacturaD;
  if (!lineas.Active() || !HayFila(*TablaFacturae)) return false;
  const QString numero = TablaFacturae->FieldByName(QStringLiteral("CLDOC_F")).AsString();
  const qint64 control = TablaFacturae->FieldByName(QStringLiteral("CONTROL")).AsInteger();
  lineas.SetRange({numero}, {numero});
  for (lineas.First(); !lineas.Eof(); lineas.Next())
    if (lineas.FieldByName(QStringLiteral("CONTROL")).AsInteger() == control &&
        !lineas.FieldByName(QStringLiteral("TDOCU_FD")).AsString().isEmpty())
      return true;
  return false;
}

void TFormaCapturaRapida::BorraPartidasAnteriores() {
  guardado_->Fija(QStringLiteral("B"), [this] { BorraLineasDocumento(); });
}
