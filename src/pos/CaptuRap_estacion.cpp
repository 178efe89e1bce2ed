// The sale screen's first activation: its tables pointed and opened, the
// capture table claimed, the document kind chosen; the capture table's
// routines; the release of the claim when the screen closes.

#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_tablas.h"
#include "foundation/rutinas_usuarios.h"
#include "platform/Error.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/process/Procesos.h"
#include "platform/ui/Componentes.h"
#include "pos/CaptuRap.h"
#include "pos/MovimientosPendientes.h"
#include "pos/CaptuRap_comun.h"
#include "pos/Corte.h"
#include "pos/TablasVenta.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"
#include "shell/Principa.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace {

const QString kRemision = QStringLiteral("Remisión");

// The document kinds of the Base selector, each on its own table pair, with
// their format line and the Generar items they allow (Pedido, Remisión,
// Factura, Devolución, Nota de Crédito). A return lives with the returns
// (Devoluc.dbf, DevolucD.dbf), where the recounts, the closing invoice and
// the sales reports, which read the remissions and invoices, never take it
// for a sale, and the cuts' returns sections find it.
struct TipoVenta {
  QString texto;
  qint16 lineaFormato;
  bool generar[5];
};
const TipoVenta kTipos[] = {
    {QStringLiteral("Remisión"), ConfFormatoRemision, {false, false, true, true, false}},
    {QStringLiteral("Caja Chica"), ConfFormatoCotizacion, {false, false, false, false, false}},
    {QStringLiteral("Devolución"), ConfFormatoDevolucion, {false, false, false, false, false}},
};

const TipoVenta* TipoDe(const QString& texto) {
  for (const TipoVenta& t : kTipos)
    if (t.texto == texto) return &t;
  return nullptr;
}

}  // namespace

void TFormaCapturaRapida::FormActivate() {
  // Only the first activation; marked at once, so a message shown on the way
  // (which takes the activation away and gives it back) does not start it
  // again.
  if (Tag() != 0) return;
  SetTag(1);
  PreparaTablasVenta();
  // This screen finishes the sales dead stations of any PC left unfinished.
  if (estacion_.Tiene())
    terminador_ = std::make_unique<trabajos::Terminador>(
        QStringLiteral("Guardado"), [this](const trabajos::Diario& d) { TerminaDiarioAjeno(d); });
  // A save the station left unfinished is finished before anything is shown.
  TerminaGuardadoPendiente();
  AvisaTerminadosPorOtras();
  if (TerminaDerivadosPendientes && estacion_.Tiene()) TerminaDerivadosPendientes(estacion_.Numero());
  // And what other stations that died left unfinished.
  TerminaGuardadosAjenos();
  if (usuario->text() == QStringLiteral("usuario")) LeeUsuarioMulti();
  AplicaVistaClasica(*this);
  BloqueaCaptura();
  Permite(Pedido1, false);
  Permite(Remisin1, false);
  BotonCambios->setEnabled(true);
  BotonNuevo->setEnabled(true);
  BotonGuardar->setEnabled(false);
  Permite(Guardar1, false);
  MuestraUltimoDocumento();
  DerechoTexto(NumeroUsuario(), DerechoReportesFacturacion, Conf.DerechoReportes);
  if (!estacion_.Tiene()) MuestraMensaje(kSinTablaCaptura);
  if (!TablaInventario->Active()) {
    IntentoProductos.start();
    MuestraMensaje(kSinProductos);
  }
  // Each save or cancel opens them again before its first write.
  for (db::Tabla* t : {TablaFacturae, TablaFacturaD, TablaKardex, TablamovimientosInventario})
    if (!t->Active()) MuestraMensaje(MensajeSinTabla(*t));
}

QString TFormaCapturaRapida::MensajeSinTabla(const db::Tabla& t) const {
  if (&t == TablaFacturae && Base->currentText() == kRemision) return kSinRemisiones;
  return kSinTablaVenta.arg(t.NombreTabla());
}

bool TFormaCapturaRapida::EncabezadosAbiertos() {
  if (TablaFacturae->Active()) return true;
  AbreTabla(*TablaFacturae);
  if (TablaFacturae->Active()) return true;
  MuestraMensaje(MensajeSinTabla(*TablaFacturae));
  return false;
}

void TFormaCapturaRapida::PreparaTablasVenta() {
  const QString datos = LineaConf(ConfCarpetaDatos);
  RutaDatosCorte = datos;
  if (RutaDatosVenta.isEmpty()) RutaDatosVenta = datos;
  const auto tablas = findChildren<db::Tabla*>();
  const db::Carpetas carpetas = CarpetasEmpresa();
  for (db::Tabla* t : tablas) ApuntaTabla(*t, carpetas);
  // The remission lines copied into the movement mirror when the company
  // keeps its remissions apart.
  EspejoRemisiones = carpetas.remisiones.isEmpty() ? 0 : kEspejoRemisiones;
  ReclamaCaptura();
  for (db::Tabla* t : tablas)
    if (t != TablaAuxiliar) AbreTabla(*t);
  Conf.ExistenciasNegativas = LineaConf(ConfExistenciasNegativas).left(1);
  AbreTipoElegido();
}

void TFormaCapturaRapida::ReclamaCaptura() {
  ReclamaCapturaVentana(estacion_, *TablaDeta, *TablaTotal, *this, Panel8);
}

void TFormaCapturaRapida::LeeUsuarioMulti() {
  const QString ruta = CarpetaPrograma(QStringLiteral("\\Multi.dat"));
  usuario->setText(fs::ExisteArchivo(ruta) ? fs::LeeLineas(ruta).value(0) : QStringLiteral("0"));
}

void TFormaCapturaRapida::MuestraUltimoDocumento() {
  if (!TablaFacturae->Active()) return;
  PosicionaDocumentoActual();
  TablaFacturae->Last();
  MuestraDocumento();
  UltimoNumeroDocumento = TablaFacturae->FieldByName(QStringLiteral("CLDOC_F")).AsInteger();
}

void TFormaCapturaRapida::BaseChange() {
  // A document in capture or in change keeps the tables it stands on: the
  // header it holds (and its lock) are never let go halfway.
  if (ui::Tag(BotonNuevo) == 1 || ui::Tag(BotonCambios) == 1) {
    for (const ParDocumento& par : ParesDocumentoVenta())
      if (!par.tipo.isEmpty() && par.partidas.compare(TablaFacturaD->NombreTabla(), Qt::CaseInsensitive) == 0)
        Base->setCurrentText(par.tipo);
    return;
  }
  AbreTipoElegido();
  if (Base->currentText() == kRemision) EditCLDOC_F->setReadOnly(usuario->text() == QStringLiteral("0"));
  FormatoTicket = CarpetaPrograma(QStringLiteral("\\consulta\\")) + LineaConf(LineaFormatoDocumento);
  MuestraDocumento();
}

void TFormaCapturaRapida::AbreTipoElegido() {
  const TipoVenta* t = TipoDe(Base->currentText());
  if (!t) {
    Base->setCurrentText(kRemision);
    t = TipoDe(kRemision);
  }
  AbreTablasTipo(t->texto);
  LineaFormatoDocumento = t->lineaFormato;
  FijaGenerarTipo(t->texto);
}

QString TFormaCapturaRapida::CarpetaEncabezadoCompartido() const {
  const ParDocumento* par = ParDeTipo(Base->currentText());
  return par ? CarpetaDeTabla(par->encabezado) : RutaDatosVenta;
}

void TFormaCapturaRapida::AbreTablasTipo(const QString& tipo) {
  const ParDocumento* par = ParDeTipo(tipo);
  TablaFacturae->Close();
  TablaFacturaD->Close();
  const db::Carpetas carpetas = CarpetasEmpresa();
  TablaFacturae->SetNombreTabla(par->encabezado);
  ApuntaTabla(*TablaFacturae, carpetas);
  TablaFacturaD->SetNombreTabla(par->partidas);
  ApuntaTabla(*TablaFacturaD, carpetas);
  AbreTabla(*TablaFacturae);
  AbreTabla(*TablaFacturaD);
  ConservaEncabezado();
}

void TFormaCapturaRapida::FijaGenerarTipo(const QString& tipo) {
  const TipoVenta* t = TipoDe(tipo);
  QAction* const items[] = {Pedido1, Remisin1, Factura1, Devolucin1, NotadeCrdito1};
  for (int i = 0; i < 5; ++i) Permite(items[i], t->generar[i]);
}

bool TFormaCapturaRapida::ProductosAbiertos(bool espera) {
  db::Tabla& productos = *TablaInventario;
  if (productos.Active()) return true;
  if (espera) {
    AbreTabla(productos);
  } else {
    if (IntentoProductos.isValid() && IntentoProductos.elapsed() < db::kEsperaMaximaMs) return false;
    try {
      productos.Open();
    } catch (const plat::Error&) {
    }
  }
  if (!productos.Active()) IntentoProductos.start();
  return productos.Active();
}

bool TFormaCapturaRapida::TieneTablaCaptura() {
  if (estacion_.Tiene()) return true;
  MuestraMensaje(kSinTablaCaptura);
  return false;
}

void TFormaCapturaRapida::VaciaCaptura() { ::VaciaCaptura(*TablaDeta, *TablaTotal); }

void TFormaCapturaRapida::BorraPartidaYCompacta(int partida) {
  ::BorraPartidaYCompacta(*TablaDeta, *TablaTotal, partida);
}

void TFormaCapturaRapida::ReiniciaCaptura() {
  if (TieneTablaCaptura()) ::ReiniciaCaptura(estacion_, *TablaDeta, *TablaTotal);
}

void TFormaCapturaRapida::FormClose() {
  proc::CierraVentana(QStringLiteral("Scale"));
  Navegador->setEnabled(!UsuarioRestringido);
  Navegador->setVisible(!UsuarioRestringido);
  ui::SetTag(BotonSalir, 1000);
  // The grid's column widths, for the next show (PersonalizarDetalle1).
  const QString anchos = CarpetaPrograma(QStringLiteral("\\detalle.dat"));
  if (fs::ExisteArchivo(anchos)) {
    QStringList lineas;
    for (int i = 0; i < Detalle->Columnas(); ++i)
      lineas << QString::number(Detalle->Columna(i).visible ? Detalle->columnWidth(i) : -1);
    try {
      fs::ReescribeLineas(anchos, lineas);
    } catch (const plat::Error&) {
    }
  }
  ClavesReservadas.clear();
  CantidadesReservadas.clear();
  ClavesCapturadas.clear();
  CantidadesCapturadas.clear();
  ComPort1->ClosePort();
  // Movement rows a save handed over while their table was held are written
  // now if it is free, without waiting for it.
  if (!RutaDatosVenta.isEmpty()) IntentaMovimientosPendientes(RutaDatosVenta);
  SueltaCaptura();
}

void TFormaCapturaRapida::SueltaCaptura() {
  // The claim ends with the screen: its tables close, then the station goes.
  const auto tablas = findChildren<db::Tabla*>();
  for (db::Tabla* t : tablas) t->Close();
  estacion_.Libera();
}
