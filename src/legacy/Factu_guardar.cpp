// Saving the document of the legacy window (F10): the checks, the kind
// letter, and the save switch run as one unit of work of the window's
// station (foundation/UnidadTrabajo.h, journal Factura<n>.jnl of the program
// folder): the final number, the header, the stock exit of each line with
// its totals in Kardex.dbf (the sale screen's routine) and its movement row,
// the lines with the stock each took, a lost header made again, the
// customer's balance.
// A save stopped by an error or a killed station is finished when F10 is
// pressed again or the window next claims its capture table, each write
// made once.
//
// The final number: the header of a new document (F9) stands in the
// station's own header table until its save appends it whole to the
// shared one, in its unit of work, numbered as the sale screen numbers
// (pos/NumeroFinal.h): a save refused by the numbering lock writes nothing.
// A derived document's header, which its load posted in the shared table,
// is renumbered in place while holding the table's numbering lock
// (platform/db/Numeracion.h), from the first read of the allocation until
// the header carrying the number is posted; a number another header
// already holds becomes the last number + 1.

#include "customers/CuentasCobrar.h"
#include "foundation/NumerosDados.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_tablas.h"
#include "inventory/CamposRegistro.h"
#include "inventory/DocumentoMovimiento.h"
#include "inventory/EdicionFila.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "legacy/Factu.h"
#include "platform/Error.h"
#include "platform/db/Numeracion.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/ui/Aplicacion.h"
#include "pos/CaptuRap_comun.h"
#include "pos/CuentasVenta.h"
#include "pos/DocumentosVenta.h"
#include "pos/EscrituraGuardado.h"
#include "pos/ExistenciasVenta.h"
#include "pos/MovimientosPendientes.h"
#include "pos/MovimientosVenta.h"
#include "pos/KitsVenta.h"
#include "pos/NumeroFinal.h"
#include "pos/PartidasDocumento.h"
#include "pos/PlanGuardado.h"
#include "pos/TablaCaptura.h"
#include "foundation/UnidadTrabajo.h"
#include "pos/XPrecio.h"
#include "salesdocs/BuferVenta.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

namespace {

QString ArchivoDiarioFactura(int estacion) { return QStringLiteral("Factura%1.jnl").arg(estacion); }

const QString kNoGuardados = QStringLiteral("No Pueden Guardarse los Datos ha Ocurrido un Error");
const QString kFaltaNumero = QStringLiteral("Falta el Numero de Documento");
// Retries of a movement row after its first attempt, and the pause before
// each: a thousand within a few seconds. An attempt that waits for a table
// another station holds takes seconds itself: no retry starts once the
// attempts have spent the bound.
constexpr int kReintentosMovimiento = 1000;
constexpr unsigned long kPausaReintentoMs = 2;
constexpr int kPlazoReintentosMs = 10000;
// The journal's record of the movement number a change takes back.
const QString kReutilizado = QStringLiteral("reutilizado");
// The journal's mark of a new document whose save appends its header.
const QString kAgrega = QStringLiteral("agrega");

QString TextoError(const std::exception& e) {
  const auto* propio = dynamic_cast<const plat::Error*>(&e);
  return propio ? propio->mensaje() : QString::fromUtf8(e.what());
}

db::Campo& FilaGuardar(db::Dataset& t, const char* campo) { return t.FieldByName(QString::fromLatin1(campo)); }

// A table of the save opened with the table layer's wait: one still held
// is an error naming it, which stops the save.
void AbreTablaGuardado(db::Tabla& t, const QString& carpeta, const QString& archivo, const QString& indice,
                       const QString& sinHacer = QString()) {
  t.SetCarpeta(carpeta);
  t.SetNombreTabla(archivo);
  t.SetIndexName(indice);
  AbreTablasTrabajo({&t}, sinHacer);
  EsperaBloqueos(t);
}

}  // namespace

QChar TFormaFactura::LetraFactura() const {
  const QString tipo = Base->currentText();
  // The buffer reader labels remissions without the accent.
  if (tipo == QStringLiteral("Remision")) return u'R';
  QChar letra = LetraDocumento(tipo);
  if (letra == u'F' && ui::Tag(Base) == 1) letra = u'Z';
  return letra;
}

bool TFormaFactura::ValidaClienteFactura() {
  if (!EditCLCLI_F->text().trimmed().isEmpty()) return true;
  MuestraMensaje(QStringLiteral("No se puede Guardar la Factura faltan datos del Cliente"));
  return false;
}

UnidadTrabajo* TFormaFactura::DiarioFactura() {
  if (diarioAjeno_) return guardado_.get();
  if (!estacion_.Tiene()) return nullptr;
  return &trabajos::AbreDiario(estacion_.Carpeta(), ArchivoDiarioFactura(estacion_.Numero()), CarpetaDatos(), reclamo_,
                               guardado_);
}

void TFormaFactura::BotonGuardarClick() {
  Hora->setText(TextoHora(fs::Ahora().time()));
  UnidadTrabajo* diario = nullptr;
  try {
    diario = DiarioFactura();
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
    return;
  }
  if (diario && diario->Pendiente()) {
    TerminaGuardadoFactura();
    return;
  }
  const bool nuevo = ui::Tag(BotonNuevo) == 1;
  const bool cambio = !nuevo && ui::Tag(BotonCambios) == 1;
  if ((!nuevo && !cambio) || !ValidaClienteFactura()) {
    MuestraMensaje(kNoGuardados);
    return;
  }
  if (EditCLDOC_F->text().trimmed().isEmpty()) {
    MuestraMensaje(kFaltaNumero);
    EditCLDOC_F->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!diario) {
    MuestraMensaje(kSinTablaCaptura);
    return;
  }
  const QChar letra = LetraFactura();
  // A kind the save does not know writes nothing; a change is written for
  // orders, quotations and petty cash, invoices and remissions only.
  if (letra.isNull() || (cambio && !QStringLiteral("CPFR").contains(letra))) {
    ui::SetTag(BotonNuevo, 0);
    ui::SetTag(BotonCambios, 0);
    CierraCapturaFactura();
    return;
  }
  try {
    // The header's rates as the edits show them (a refresh of the header
    // row redraws the edits from the row).
    const QString descuento = EditDESFI_F->text().trimmed();
    const QString tasa = EditIMIM1_F->text().trimmed();
    // No document is written without lines.
    ExigePartidas(*TablaDeta);
    // Totals that cannot be summed refuse the save, nothing written.
    SumaTotalesFactura();
    MuestraTotalesFactura();
    db::Tabla& e = *TablaFacturae;
    // A change keeps the document's control; a new document has the one
    // its totals drew.
    if (cambio || EstadoFactura.Control == 0) EstadoFactura.Control = static_cast<int>(FilaGuardar(e, "CONTROL").AsInteger());
    if (EstadoFactura.Control == 0) EstadoFactura.Control = NumeroControlFactura();
    // A new invoice never takes its remission's control: that marks an
    // earlier version's "Factura" of the sale screen, which raised nothing.
    if (!cambio && (letra == u'F' || letra == u'Z'))
      EstadoFactura.Control =
          static_cast<int>(cuentas::ControlDeFactura(EstadoFactura.Control, FilaGuardar(e, "CLPED_F").AsString()));
    PlanGuardado p;
    p.tipo = Base->currentText();
    p.letra = letra;
    p.modo = cambio ? PlanGuardado::Modo::Cambio : PlanGuardado::Modo::Nuevo;
    p.control = EstadoFactura.Control;
    p.controlAnterior = p.control;
    p.registro = e.RecNo();
    p.LeeEncabezado(e);
    QDate fecha;
    LeeFecha(EditFEDOC_F->text(), fecha);
    p.Fija(QStringLiteral("CONTROL"), static_cast<qint64>(p.control));
    const std::pair<const char*, QLabel*> cliente[] = {{"NOMBR_F", Nombre}, {"DIREC_F", Direccion},
                                                       {"DIRE2_F", Direc2}, {"POBLA_F", Poblacion},
                                                       {"RFCXX_F", RFC},     {"CPXXX_F", CodigoPostal}};
    for (const auto& [campo, etiqueta] : cliente) p.Fija(QString::fromLatin1(campo), etiqueta->text());
    for (const char* campo : {"FEDOC_F", "FEENT_F", "FEVEN_F"}) p.Fija(QString::fromLatin1(campo), fecha);
    p.Fija(QStringLiteral("SUBTO_F"), EstadoFactura.Subtotal.Real());
    p.Fija(QStringLiteral("DECOT_F"), EstadoFactura.Descuento);
    p.Fija(QStringLiteral("IMIM2_F"), EstadoFactura.Impuesto.Real());
    p.Fija(QStringLiteral("IMTOD_F"), EstadoFactura.Total.Real());
    p.Fija(QStringLiteral("COSTO_F"), EstadoFactura.Costo.Real());
    p.Fija(QStringLiteral("HORAX_F"), NumeroFechaHora(fs::Ahora()));
    if (!cambio) p.Fija(QStringLiteral("TREGI_F"), QVariant());
    p.Fija(QStringLiteral("DESFI_F"), ValorNumerico(descuento));
    if (!tasa.isEmpty()) p.Fija(QStringLiteral("IMIM1_F"), ValorNumerico(tasa));
    FijaTablasPlanFactura(p);
    // Remissions and invoices take their folio offset; every other kind none.
    p.ajuste = folios_.De(p.tablaEncabezado);
    p.rechazaSinExistencia = EstadoFactura.FacturarSinExistencias == QStringLiteral("N");
    p.basesCerradas = LineaConf(ConfBasesAbiertas) == QStringLiteral("NO");
    p.concepto = letra == u'F' ? 1 : letra == u'R' ? 3 : letra == u'D' ? 52 : EstadoFactura.ConceptoMovimiento;
    p.totalAnterior = EstadoFactura.ImporteAnterior;
    p.caja = EstadoFactura.Caja;
    // What the change replaces is read before the header's pending edit
    // (the capture's new totals) is posted.
    if (cambio) AntesDelCambioFactura(p);
    PostPendiente(e);
    qint64 reutilizado = 0;
    if (cambio) {
      reutilizado = PrimerMovimientoFactura(ReferenciaMovimiento(p, p.Valor(QStringLiteral("CLDOC_F")).toString(),
                                                                 p.controlAnterior));
    }
    UnidadTrabajo::Datos datos = p.Datos();
    datos.append({kReutilizado, QString::number(reutilizado)});
    datos.append({QStringLiteral("ultimoFolio"), QString::number(EstadoFactura.UltimoFolio)});
    datos.append({QStringLiteral("tecleado"), EditCLDOC_F->text().trimmed()});
    datos.append({QStringLiteral("descuento"), descuento});
    // A new document (F9's, or one read from other documents) is appended
    // by its save; one an earlier version's load posted in the shared table
    // is numbered in place.
    if (!cambio && EnEncabezadoProvisional()) datos.append({kAgrega, QStringLiteral("S")});
    // An invoice of remissions takes and marks them (remisionesFacturadas);
    // a document of a list of other documents marks them as its origins.
    const bool deRemisiones = letra == u'Z' && !remisionesFacturadas_.Vacia();
    datos.append({QStringLiteral("lista"), EstadoFactura.ConversionPorLista && !deRemisiones ? EstadoFactura.ListaOrigen
                                                                                               : QString()});
    datos.append({QStringLiteral("letraOrigen"), EstadoFactura.LetraOrigen});
    (deRemisiones ? remisionesFacturadas_ : facturacion::RemisionesFacturadas{})
        .AgregaDatos(datos, QStringLiteral("remisionesFacturadas"));
    IniciaDiarioFactura(*diario, datos);
  } catch (const std::exception& e) {
    MuestraMensaje(TextoError(e));
    return;
  }
  TerminaGuardadoFactura();
}

void TFormaFactura::TerminaGuardadoFactura() {
  UnidadTrabajo* diario = nullptr;
  try {
    diario = DiarioFactura();
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
    return;
  }
  if (!diario || !diario->Pendiente()) return;
  // A save begun before this window opened is finished from the copy of
  // the capture its journal keeps, as a dead station's: the station's table
  // may hold another window's lines since.
  if (!diarioAjeno_ && !diario->IniciadoAqui()) {
    TerminaDiarioDeEstacionFactura(guardado_, QStringLiteral("esta ventana"), estacion_.NombreTabla(), true);
    TerminaGuardadosAjenosFactura();
    return;
  }
  const PlanGuardado plan = PlanGuardado::De(diario->Inicio());
  // A cancel or delete of a saved document (Factu_comandos.cpp).
  if (plan.modo == PlanGuardado::Modo::Cancelacion) {
    TerminaCancelacionFactura(plan);
    // Ended, it looks at what other works left, as a save does: movement
    // rows a sale handed over while this one held the movement table are
    // written now it is free.
    if (!diario->Pendiente()) {
      AvisaTerminadosPorOtrasFactura();
      TerminaGuardadosAjenosFactura();
    }
    return;
  }
  QString numero;
  try {
    EjecutaGuardadoFactura(plan);
    numero = NumeroGuardadoFactura(*diario, plan);
  } catch (const std::exception& e) {
    // Nothing written: the document is still only captured (a save begun
    // before this window, its capture only in its journal's copy, stays for
    // a later finish). Otherwise the capture stays as the save began it,
    // locked, for F10 to finish.
    EstadoFactura.MovimientoReutilizado = 0;
    const bool detenido = diario->HayEscrituras() && diario->IniciadoAqui() && !diarioAjeno_;
    if (!diario->HayEscrituras() && diario->IniciadoAqui()) {
      diario->Termina();
      ui::SetTag(plan.modo == PlanGuardado::Modo::Cambio ? BotonCambios : BotonNuevo, 1);
    } else {
      CierraCapturaFactura();
    }
    AvisaMovimientosRetenidosFactura();
    // Stopped after its first write: what is written stays, for F10.
    MuestraMensaje(detenido ? TextoDetenidoFactura(*diario, plan, NumeroGuardadoFactura(*diario, plan), TextoError(e))
                            : TextoError(e));
    return;
  }
  diario->Termina();
  FinGuardadoFactura(numero);
  AvisaMovimientosRetenidosFactura();
  AvisaTerminadosPorOtrasFactura();
  // Then what stations that died left half saved.
  TerminaGuardadosAjenosFactura();
}

void TFormaFactura::TerminaGuardadosAjenosFactura() {
  if (!estacion_.Tiene() || diarioAjeno_) return;
  trabajos::TerminaMuertos(CarpetaDatos(), QString(), [this](const QString& error) { MuestraMensaje(error); });
  const QString programa = estacion_.Carpeta();
  // This station's own journal of the program folder (an earlier version's,
  // or one begun while the data folder could not be reached).
  const QString propio = ArchivoDiarioFactura(estacion_.Numero());
  if (!guardado_ || guardado_->Ruta() != fs::Local(fs::Une(programa, propio))) {
    try {
      auto diario = std::make_unique<UnidadTrabajo>(programa, propio);
      if (diario->Pendiente())
        TerminaDiarioDeEstacionFactura(diario, QStringLiteral("esta ventana"), estacion_.NombreTabla(), true);
    } catch (const plat::Error& e) {
      MuestraMensaje(e.mensaje());
    }
  }
  TerminaEstacionesMuertas(
      programa, estacion_.Numero(), [](int n) { return QStringList{ArchivoDiarioFactura(n)}; },
      [&](int n, const EstacionCaptura& ajena) {
        std::unique_ptr<UnidadTrabajo> diario;
        try {
          diario = std::make_unique<UnidadTrabajo>(programa, ArchivoDiarioFactura(n));
        } catch (const plat::Error& e) {
          MuestraMensaje(e.mensaje());
          return;
        }
        if (diario->Pendiente())
          TerminaDiarioDeEstacionFactura(diario, QStringLiteral("la ventana ") + QString::number(n), ajena.NombreTabla());
      });
}

bool TFormaFactura::TerminaDiarioDeEstacionFactura(std::unique_ptr<UnidadTrabajo>& diario, const QString& ventana,
                                                   const QString& tabla, bool propio) {
  std::pair<QString, QString> captura;
  try {
    captura = CapturaDelDiario(*diario, estacion_.Carpeta(), tabla);
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
    return false;
  }
  return TerminaDiarioConFactura(diario, ventana, captura.first, captura.second, propio);
}

bool TFormaFactura::TerminaDiarioConFactura(std::unique_ptr<UnidadTrabajo>& diario, const QString& ventana,
                                            const QString& carpeta, const QString& captura, bool propio) {
  const PlanGuardado plan = PlanGuardado::De(diario->Inicio());
  // Read while the journal stands (a finished one keeps nothing).
  const trabajos::Obra obra = ObraFactura(*diario, plan);
  const QString& tipo = plan.tipo;
  // Its journal and its capture table stand in for this window's own
  // while its save runs.
  std::swap(guardado_, diario);
  diarioAjeno_ = true;
  comandoDescartado_ = false;
  try {
    ConCapturaDe(*TablaDeta, *TablaTotal, carpeta, captura, [&] { TerminaGuardadoFactura(); });
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
  }
  const bool hecho = !guardado_->Pendiente();
  diarioAjeno_ = false;
  std::swap(guardado_, diario);
  if (hecho) QuitaCapturaDelDiario(*diario);
  if (hecho && !comandoDescartado_) {
    const QString numero = plan.modo == PlanGuardado::Modo::Cancelacion ? plan.Valor(QStringLiteral("CLDOC_F")).toString()
                                                                        : EditCLDOC_F->text().trimmed();
    RegistraBitacora(QStringLiteral("Se terminó de guardar %1 %2, que %3 dejó a medias al detenerse")
                         .arg(tipo, numero, ventana));
    // Told to the user of the station that began it: here, or at that
    // station's next start or save.
    const QString terminado = trabajos::TextoTerminado(obra, plan.Documento(numero));
    if (propio) MuestraMensaje(terminado);
    else trabajos::DejaAviso(diario->Ruta(), terminado);
  }
  return hecho;
}

void TFormaFactura::AvisaTerminadosPorOtrasFactura() {
  if (!estacion_.Tiene() || diarioAjeno_) return;
  // Beside the journal of the company's folder of unfinished work, and
  // beside the one of the program folder.
  QStringList diarios{fs::Une(estacion_.Carpeta(), ArchivoDiarioFactura(estacion_.Numero()))};
  if (guardado_) diarios.prepend(guardado_->Ruta());
  for (const QString& diario : diarios)
    for (const QString& aviso : trabajos::TomaAvisos(diario)) MuestraMensaje(aviso);
}

void TFormaFactura::TerminaDiarioAjenoFactura(const trabajos::Diario& d) {
  if (diarioAjeno_ || !estacion_.Tiene())
    throw plat::Error(plat::Clase::Estado, QStringLiteral("La ventana de documentos está guardando otro documento"));
  // A document in capture keeps the window: the dead station's work waits
  // for another window (its finish would end this capture).
  if (DocumentoEnCursoFactura())
    throw plat::Error(plat::Clase::Estado, QStringLiteral("La ventana de documentos tiene otro documento en captura"));
  QString captura, ventana;
  std::unique_ptr<UnidadTrabajo> diario = trabajos::AbreAjeno(d, captura, ventana);
  if (diario && !TerminaDiarioConFactura(diario, ventana, d.carpeta, captura))
    throw plat::Error(plat::Clase::General, trabajos::NoTerminado(ventana));
}

void TFormaFactura::IniciaDiarioFactura(UnidadTrabajo& diario, const UnidadTrabajo::Datos& datos) {
  IniciaDiarioDeEstacion(diario, true, *TablaDeta, datos,
                         QStringLiteral("la ventana de documentos ") + QString::number(estacion_.Numero()));
}

bool TFormaFactura::TerminaTrabajosFactura() {
  if (!HayFila(*TablaFacturae)) return true;
  const QString clave =
      trabajos::ClaveDocumento(TablaFacturae->NombreTabla(), TablaFacturae->FieldByName(QStringLiteral("CLDOC_F")).AsString());
  const qint64 registro = TablaFacturae->RecNo();
  return trabajos::DespejaDocumento(
      CarpetaDatos(), clave, [this](const QString& m) { MuestraMensaje(m); },
      [&] {
        TablaFacturae->Refresh();
        if (TablaFacturae->VeARegistro(registro)) MuestraDocumentoFactura();
      });
}

void TFormaFactura::FijaTablasPlanFactura(PlanGuardado& p) const {
  // A new document goes to the kind's shared table, never to the station's
  // provisional one.
  p.carpetaEncabezado = EnEncabezadoProvisional() ? compartido_.first : TablaFacturae->Carpeta();
  p.tablaEncabezado = EnEncabezadoProvisional() ? compartido_.second : TablaFacturae->NombreTabla();
  p.carpetaPartidas = TablaFacturaD->Carpeta();
  p.tablaPartidas = TablaFacturaD->NombreTabla();
  p.usuario = usuario->text().toLongLong();
  p.usuarioTexto = usuario->text();
  p.vendedor = EditCLVEN_F->text();
  p.carpetaDatos = CarpetaDatos();
  p.sinNegativos = EstadoFactura.ExistenciasNegativas.startsWith(u'N');
  p.movimientos = EstadoFactura.IntegraMovimientos == QStringLiteral("S");
  // A kit's components take their stock as on the sale screen.
  p.kits = LineaConf(ConfKits) == QStringLiteral("S");
}

QStringList TFormaFactura::ProductosGuardadoFactura(const PlanGuardado& plan) {
  const QChar letra = plan.letra;
  const bool cambio = plan.modo == PlanGuardado::Modo::Cambio;
  const bool mueve = letra == u'F' || letra == u'R' || (letra == u'D' && plan.movimientos && !cambio);
  if (!mueve) return {};
  std::optional<db::Tabla> kits;
  if (plan.kits) AbreKits(kits.emplace());
  QStringList claves = ClavesCaptura(*TablaDeta, kits ? &*kits : nullptr);
  if (cambio)
    claves += ClavesPartidas(plan.carpetaPartidas, plan.tablaPartidas, plan.Valor(QStringLiteral("CLDOC_F")).toString(),
                             plan.controlAnterior);
  return claves;
}

void TFormaFactura::TomaProductosFactura(const QStringList& claves, const QString& sinEscribir) {
  if (claves.isEmpty()) return;
  if (!kardexFactura_) {
    auto kardex = std::make_unique<db::Tabla>();
    AbreKardexFactura(*kardex, guardado_->HayEscrituras() ? QString() : sinEscribir);
    kardexFactura_ = std::move(kardex);
  }
  RetieneProductosDeUnidad(*guardado_, *TablaInventario, kardexFactura_.get(), claves, sinEscribir);
}

void TFormaFactura::SueltaProductosFactura() {
  try {
    if (TablaInventario->Active()) TablaInventario->SueltaRetenidos();
    kardexFactura_.reset();
  } catch (const std::exception&) {
  }
}

void TFormaFactura::EjecutaGuardadoFactura(const PlanGuardado& plan) {
  GuardaPorLetraFactura(plan.letra);
  // The tables the save writes are open, and free to write, before its
  // first write, or it is refused (a run that finishes it stops there):
  // the window's and its document's header and lines.
  const QString sinHacer = guardado_->HayEscrituras() ? QString() : kNoSeGuardo;
  AbreTablasTrabajo({TablaInventario, TablaCliente}, sinHacer);
  AbreTablasTrabajo({TablamovimientosInventario}, sinHacer, false);
  {
    db::Tabla encabezado, lineas;
    AbreTablaGuardado(encabezado, plan.carpetaEncabezado, plan.tablaEncabezado, QStringLiteral("INUMENC"), sinHacer);
    AbreTablaGuardado(lineas, plan.carpetaPartidas, plan.tablaPartidas, QStringLiteral("CLDOC_FD"), sinHacer);
  }
  // Every product row the save changes is taken once its documents are,
  // before its first write (TomaProductosFactura), and held to its end.
  struct Suelta {
    TFormaFactura& f;
    ~Suelta() { f.SueltaProductosFactura(); }
  } suelta{*this};
  if (plan.modo == PlanGuardado::Modo::Cambio) {
    EjecutaCambioFactura(plan);
    return;
  }
  EstadoFactura.MovimientoReutilizado = 0;
  UnidadTrabajo& u = *guardado_;
  const QChar letra = plan.letra;
  // The remissions an invoice made from them bills, taken before its first
  // write and checked there (live, billed by no live invoice, the version
  // its lines were read from): one refused refuses the save, nothing
  // written. An earlier version's journal names them under other keys.
  facturacion::RemisionesFacturadas remisiones =
      facturacion::RemisionesFacturadas::DeDatos(u.Inicio(), QStringLiteral("remisionesFacturadas"));
  for (const char* anterior : {"remisionFacturada", "remisionesCierre"})
    if (remisiones.Vacia()) remisiones = facturacion::RemisionesFacturadas::De(u.Dato(QString::fromLatin1(anterior)));
  std::optional<facturacion::Facturacion> facturadas;
  if (!remisiones.Vacia()) {
    facturadas.emplace(u, remisiones, CarpetaDatos());
    facturadas->TomaDeCaptura();
  }
  TomaProductosFactura(ProductosGuardadoFactura(plan), kNoSeGuardo);
  db::Tabla encabezado;
  AbreTablaGuardado(encabezado, plan.carpetaEncabezado, plan.tablaEncabezado, QStringLiteral("INUMENC"));
  if (u.Dato(kAgrega) == u"S") {
    // Appended whole and numbered by its record, as the sale screen's are:
    // refused by the numbering lock, nothing is written.
    AgregaEncabezadoNumerado(u, encabezado, plan.tablaEncabezado, plan.ajuste,
                             [&](db::Dataset& fila) { plan.EscribeEncabezado(fila); });
  } else {
    // The document's number, fixed once under the numbering lock.
    u.Aplica(
        QStringLiteral("E"), [&] { return QStringList{QString::number(AsignaFolioFactura(plan))}; },
        [&] {
          // A begun allocation: the provisional row carries the control
          // when it was posted.
          if (encabezado.VeARegistro(plan.registro) && FilaGuardar(encabezado, "CONTROL").AsInteger() == plan.control)
            return QStringList{FilaGuardar(encabezado, "CLDOC_F").AsString()};
          return QStringList{QString::number(AsignaFolioFactura(plan))};
        });
  }
  const QString numero = NumeroGuardadoFactura(u, plan);
  u.Toma(trabajos::ClaveDocumento(plan.tablaEncabezado, numero));
  if (letra == u'D' && plan.movimientos) RegresaExistenciasFactura(plan, numero);
  EscribeDocumentoFactura(plan);
  if (letra == u'F' || letra == u'Z') SaldoClienteFactura(plan);
  // The origins' marks, steps of the save once the document stands.
  if (facturadas) facturadas->Marca(numero.toLongLong(), facturacion::Forma::Remision);
  if (const QString lista = u.Dato(QStringLiteral("lista")); !lista.isEmpty()) {
    u.Fija(QStringLiteral("OR"), [&] {
      MarcaOrigenesFactura(lista, u.Dato(QStringLiteral("letraOrigen")), plan.tipo, numero.toLongLong());
    });
  }
}

void TFormaFactura::EjecutaCambioFactura(const PlanGuardado& plan) {
  UnidadTrabajo& u = *guardado_;
  const QString numero = plan.Valor(QStringLiteral("CLDOC_F")).toString();
  u.Toma(trabajos::ClaveDocumento(plan.tablaEncabezado, numero));
  TomaProductosFactura(ProductosGuardadoFactura(plan), kNoSeGuardo);
  const QChar letra = plan.letra;
  const bool conExistencias = letra == u'F' || letra == u'R';
  // The movement rows of the document as saved go; the new ones take their
  // number back.
  EstadoFactura.MovimientoReutilizado = static_cast<int>(u.Dato(kReutilizado).toLongLong());
  if (plan.movimientos && conExistencias) {
    u.Fija(QStringLiteral("BM"), [&] {
      BorraMovimientosReferencia(ReferenciaMovimiento(plan, numero, plan.controlAnterior));
    });
  }
  // What its saved lines took comes back before the new lines take theirs,
  // as a cancel gives it back (a line made from a remission took nothing).
  if (conExistencias) RestituyeVentaFactura(plan, true, false);
  db::Tabla lineas;
  AbreTablaGuardado(lineas, plan.carpetaPartidas, plan.tablaPartidas, QStringLiteral("CLDOC_FD"));
  // The saved lines go; the capture's are written in their place.
  u.Fija(QStringLiteral("BP"), [&] { BorraPartidasDeControl(lineas, numero, plan.controlAnterior); });
  // The header, under its own number.
  const auto escribeEncabezado = [&] {
    db::Tabla e;
    AbreTablaGuardado(e, plan.carpetaEncabezado, plan.tablaEncabezado, QStringLiteral("INUMENC"));
    if (!e.VeARegistro(plan.registro) || FilaGuardar(e, "CLDOC_F").AsString() != numero)
      throw plat::Error(plat::Clase::NoExiste,
                        QStringLiteral("El documento %1 ya no existe en %2").arg(numero, plan.tablaEncabezado));
    e.Edit();
    try {
      // What other stations set on the header since F10 stays.
      plan.EscribeCambioEncabezado(e);
      e.Post();
    } catch (...) {
      if (Editando(e)) e.Cancel();
      throw;
    }
    return QStringList{numero};
  };
  u.Repite(QStringLiteral("E"), escribeEncabezado);
  EscribeDocumentoFactura(plan);
  if (letra == u'F') SaldoClienteFactura(plan);
}

void TFormaFactura::AntesDelCambioFactura(PlanGuardado& p) {
  // The saved header's total, and for an invoice what its saves put into
  // its customer's balance, which the change takes out as it puts the new
  // amount in.
  db::Tabla e;
  AbreTablaGuardado(e, p.carpetaEncabezado, p.tablaEncabezado, QStringLiteral("INUMENC"));
  const QString numero = p.Valor(QStringLiteral("CLDOC_F")).toString();
  if (!e.VeARegistro(p.registro) || FilaGuardar(e, "CLDOC_F").AsString() != numero) return;
  p.totalAnterior = Dinero::DeReal(FilaGuardar(e, "IMTOD_F").AsFloat());
  if (p.letra != u'F') return;
  const cuentas::SaldoFactura saldo = cuentas::SaldoDeFactura(e);
  p.clienteAnterior = saldo.cliente;
  p.saldoAnterior = saldo.importe;
}

void TFormaFactura::GuardaPorLetraFactura(QChar letra) {
  // Every effect of a letter runs from EjecutaGuardadoFactura; here the
  // switch takes its customer and ends the new document.
  EstadoFactura.ClienteGuardado = guardado_ && guardado_->Pendiente()
                                      ? PlanGuardado::De(guardado_->Inicio()).Valor(QStringLiteral("CLCLI_F")).toString()
                                      : EditCLCLI_F->text();
  if (letra == u'F' || letra == u'R' || letra == u'D') EstadoFactura.ConceptoMovimiento = letra == u'F' ? 1 : letra == u'R' ? 3 : 52;
  ui::SetTag(BotonNuevo, 0);
  ui::SetTag(BotonCambios, 0);
}

qint64 TFormaFactura::AsignaFolioFactura(const PlanGuardado& plan) {
  UnidadTrabajo& u = *guardado_;
  db::Tabla e;
  AbreTablaGuardado(e, plan.carpetaEncabezado, plan.tablaEncabezado, QStringLiteral("INUMENC"));
  db::Numeracion numeracion(e);
  const qint64 ultimoFolio = u.Dato(QStringLiteral("ultimoFolio")).toLongLong();
  // The highest number the series gave, a deleted header's too.
  const auto ultimo = [&] {
    e.Last();
    return std::max(e.IsEmpty() ? 0 : FilaGuardar(e, "CLDOC_F").AsInteger(), NumeroMasAltoDado(e));
  };
  if (!e.VeARegistro(plan.registro))
    throw plat::Error(plat::Clase::NoExiste,
                      QStringLiteral("El encabezado provisional del documento ya no está en %1").arg(e.NombreTabla()));
  qint64 n = FilaGuardar(e, "CLDOC_F").AsInteger();
  if (n < ultimoFolio) {
    bool entero = false;
    n = u.Dato(QStringLiteral("tecleado")).toLongLong(&entero);
    if (!entero) n = ultimoFolio;
  }
  if (n == 1 && e.RecordCount() >= 2) n = ultimo() + 1;
  for (int intento = 0; intento < 10 && n < ultimoFolio; ++intento) n = ultimo() + 1;
  if (n >= ultimoFolio) {
    e.VeARegistro(plan.registro);
    e.Edit();
    FilaGuardar(e, "CLDOC_F").SetAsInteger(n);
    e.Post();
  }
  // The rows at or above the candidate, this one included, walking back.
  e.VeARegistro(plan.registro);
  const qint64 propio = FilaGuardar(e, "CLDOC_F").AsInteger();
  qint64 k = 0;
  while (k < 15 && !e.Bof() && FilaGuardar(e, "CLDOC_F").AsInteger() >= n) {
    ++k;
    e.Prior();
  }
  qint64 folio = n + k - 1;
  if (folio < ultimoFolio) folio = propio;
  // A number another header holds: the last one + 1.
  const auto ocupado = [&](qint64 numero) {
    e.SetRange({numero}, {numero});
    bool otro = false;
    for (e.First(); !e.Eof() && !otro; e.Next()) otro = e.RecNo() != plan.registro;
    e.CancelRange();
    return otro;
  };
  if (ocupado(folio)) {
    e.Last();
    if (e.RecNo() == plan.registro) e.Prior();
    folio = std::max(FilaGuardar(e, "CLDOC_F").AsInteger(), NumeroMasAltoDado(e)) + 1;
  }
  // The header with its number, posted while the lock is held.
  e.VeARegistro(plan.registro);
  e.Edit();
  try {
    plan.EscribeEncabezado(e);
    FilaGuardar(e, "CLDOC_F").SetAsInteger(folio);
    e.Post();
  } catch (...) {
    if (Editando(e)) e.Cancel();
    throw;
  }
  AnotaNumeroDado(e, folio);
  return folio;
}

QString TFormaFactura::NumeroGuardadoFactura(const UnidadTrabajo& u, const PlanGuardado& plan) {
  // A header the save appended has its number from the step that numbered
  // it (AgregaEncabezadoNumerado).
  const bool agregado = u.Dato(kAgrega) == u"S" && plan.modo == PlanGuardado::Modo::Nuevo;
  return u.Resultado(agregado ? QStringLiteral("N") : QStringLiteral("E")).value_or(QStringList()).value(0);
}

void TFormaFactura::EscribeDocumentoFactura(const PlanGuardado& plan) {
  UnidadTrabajo& u = *guardado_;
  const QString numero = NumeroGuardadoFactura(u, plan);
  db::Tabla lineas;
  AbreTablaGuardado(lineas, plan.carpetaPartidas, plan.tablaPartidas, QStringLiteral("CLDOC_FD"));
  DatosPartidaDocumento datos;
  datos.numero = numero;
  datos.control = plan.control;
  datos.fecha = plan.Valor(QStringLiteral("FEDOC_F")).toDate();
  // The document's discount is the header's percentage.
  datos.descuentoDocumento = ValorNumerico(u.Dato(QStringLiteral("descuento")));
  datos.usuario = plan.usuario;
  datos.usuarioTexto = plan.usuarioTexto;
  // An invoice made from remissions takes no stock: its lines say so.
  if (plan.letra == u'Z') datos.conversion = QStringLiteral("F");
  const bool conExistencias = plan.letra == u'F' || plan.letra == u'R';
  db::Tabla propia;
  if (conExistencias && !kardexFactura_) AbreKardexFactura(propia);
  db::Tabla& kardex = kardexFactura_ ? *kardexFactura_ : propia;
  db::Tabla& captura = *TablaDeta;
  PostPendiente(captura);
  for (captura.First(); !captura.Eof(); captura.Next()) {
    const QString fila = QString::number(captura.RecNo());
    if (!u.Hecho(QStringLiteral("L") + fila)) {
      if (!PartidaSeEscribe(captura) && !u.Hecho(QStringLiteral("Q") + fila)) continue;
      u.Anota(QStringLiteral("Q") + fila);
      // Its stock or totals write took nothing: its cancel gives no totals back.
      bool sinTotales = false;
      if (conExistencias) {
        double existencia = 0;
        DescargaPartidaFactura(plan, numero, kardex, existencia, sinTotales);
        if (existencia < 0 && plan.rechazaSinExistencia) continue;
      }
      u.Agrega(lineas, QStringLiteral("L") + fila, [&](db::Dataset& linea) {
        LlenaPartidaDocumento(linea, captura, datos);
        if (sinTotales) FilaGuardar(linea, "PCOMI_FD").SetAsString(kSinTotales);
        // The net price without the line's tax.
        try {
          const Dinero precio = registro::LeeImporte(FilaGuardar(captura, "PRECIO")).value_or(Dinero());
          const Dinero neto = PrecioNetoPartida(precio, FilaGuardar(captura, "DESCUENTO").AsFloat(),
                                                FilaGuardar(captura, "DESCUENTO2").AsFloat(),
                                                FilaGuardar(captura, "DESCUENTO3").AsFloat(), datos.descuentoDocumento);
          const double tasa = FilaGuardar(captura, "IMPUESTO").AsFloat();
          registro::Escribe(FilaGuardar(linea, "PREDE_FD"),
                            std::optional(Dinero::DeReal(neto.Real() / (1 + tasa / 100))));
        } catch (const plat::Error&) {
        }
      });
    }
    // A kit's components follow its line, as on the sale screen.
    if (plan.kits && FilaGuardar(captura, "TIPO").AsString() == u"K") {
      KitVendido kit;
      kit.fila = fila;
      kit.clave = FilaGuardar(captura, "CLAVE").AsString();
      kit.cantidad = FilaGuardar(captura, "CANTIDAD").AsFloat();
      kit.numero = numero;
      kit.control = plan.control;
      kit.fecha = datos.fecha;
      kit.usuario = plan.usuario;
      kit.tara = FilaGuardar(captura, "TARA").AsString();
      kit.fpgc = FilaGuardar(captura, "FPGC").Value();
      kit.conExistencias = conExistencias;
      TablaInventario->SetIndexName(QStringLiteral("ICLPRO"));
      EscribeComponentesKit(u, *TablaInventario, kardex, lineas, kit,
                            [&](const QString& paso, const QString& componente, double cantidad) {
                              AnotaFaltanteFactura(plan, paso, componente, cantidad);
                            });
    }
  }
  // A header another station removed meanwhile is made again.
  u.Fija(QStringLiteral("A"), [&] {
    db::Tabla e;
    AbreTablaGuardado(e, plan.carpetaEncabezado, plan.tablaEncabezado, QStringLiteral("INUMENC"));
    if (e.FindKey({numero.toLongLong()})) return;
    e.Append();
    try {
      plan.EscribeEncabezado(e);
      FilaGuardar(e, "CLDOC_F").SetAsInteger(numero.toLongLong());
      e.Post();
    } catch (...) {
      e.Cancel();
      throw;
    }
  });
}

void TFormaFactura::AbreKardexFactura(db::Tabla& kardex, const QString& sinHacer) const {
  AbreTablaGuardado(kardex, TablaInventario->Carpeta(), kTablaKardex, kTagKardex, sinHacer);
}

void TFormaFactura::AnotaFaltanteFactura(const PlanGuardado& plan, const QString& paso, const QString& clave,
                                         double cantidad) {
  TFaltanteExistencia faltante;
  faltante.CLAVE = clave;
  faltante.CANTI = cantidad;
  faltante.CONTROL = QString::number(plan.control);
  faltante.MODULO = plan.tipo;
  faltante.MOVIMIENTO = plan.concepto;
  AnotaFaltante(guardado_.get(), paso, TablaInventario->Carpeta(), faltante);
}

void TFormaFactura::DescargaPartidaFactura(const PlanGuardado& plan, const QString& numero, db::Tabla& kardex,
                                           double& existencia, bool& sinTotales) {
  UnidadTrabajo& u = *guardado_;
  db::Tabla& captura = *TablaDeta;
  db::Tabla& productos = *TablaInventario;
  existencia = 0;
  SalidaPartida s;
  s.fila = QString::number(captura.RecNo());
  s.clave = FilaGuardar(captura, "CLAVE").AsString();
  if (s.clave.isEmpty()) return;
  productos.SetIndexName(QStringLiteral("ICLPRO"));
  if (!productos.FindKey({s.clave})) return;
  s.cantidad = FilaGuardar(captura, "CANTIDAD").AsFloat();
  s.precio = registro::LeeImporte(FilaGuardar(captura, "PRECIO")).value_or(Dinero());
  s.fecha = plan.Valor(QStringLiteral("FEDOC_F")).toDate();
  s.rechazaSinExistencia = plan.rechazaSinExistencia;
  s.sinNegativos = plan.sinNegativos;
  const bool decidida = u.Hecho(QStringLiteral("S") + s.fila);
  // The sale screen's exit and totals, each a step that a run after a kill
  // tells from the row and its notice; a write that took nothing (the rows
  // are held since the save began: one a stopped station's run left
  // unknown) is noted in Existe.dbf.
  const TomaPartida t = TomaExistenciaPartida(
      u, productos, kardex, s, [&](const QString& paso) { AnotaFaltanteFactura(plan, paso, s.clave, s.cantidad); });
  sinTotales = !t.totales;
  // The line keeps the stock before and after it: what its cancel gives back.
  // A write of the capture that fails leaves its row as it was, for F10.
  EditaFila(captura);
  try {
    FilaGuardar(captura, "INICIAL").SetAsFloat(t.inicial);
    FilaGuardar(captura, "FINAL").SetAsFloat(t.final);
    captura.Post();
  } catch (...) {
    if (Editando(captura)) captura.Cancel();
    throw;
  }
  if (t.estado == kPasoRechazado) {
    if (!decidida)
      MuestraMensaje(QStringLiteral("No hay Existencias Suficientes Para Surtir ") + FilaGuardar(captura, "PRODUCTO").AsString() +
                     QStringLiteral("  Existencias ") + TextoReal(t.inicial));
    existencia = -1;
    return;
  }
  // A product without a description is left as it is, with no movement row;
  // so is a line whose stock write took nothing: the rows count what the
  // stock gave.
  if (t.estado.isEmpty()) return;
  existencia = t.final;
  if (t.estado != kPasoAplicado) return;
  // A product without a public price takes the line's.
  CambiaFilaEnUnidad(u, QStringLiteral("P") + s.fila, productos, ProductoOcupado(productos), [&](const db::Dataset& producto) {
    if (producto.FieldByName(QStringLiteral("PPUBL_I")).AsFloat() != 0) return ValoresFila();
    return ValoresFila{{QStringLiteral("PPUBL_I"), s.precio.Texto()}};
  });
  // A line refused for lack of stock gets no movement row.
  GrabaMovimientoFactura(plan, numero, QStringLiteral("MI") + s.fila);
}

void TFormaFactura::SalidaEnPasoFactura(const PlanGuardado& plan, const QString& paso, double cantidad, Dinero precio) {
  UnidadTrabajo& u = *guardado_;
  const auto sale = [&] {
    const SalidaExistencia s = DescuentaExistencia(u, paso + QStringLiteral(".c"), *TablaInventario, cantidad, precio,
                                                   plan.Valor(QStringLiteral("FEDOC_F")).toDate(), false,
                                                   plan.sinNegativos);
    return QStringList{TextoReal(s.sinTope)};
  };
  const QStringList r = u.Repite(paso, sale);
  // Its totals: what comes in (a return) among the entries, what goes out
  // again among the exits, with the stock before the clamp at zero.
  const bool entra = cantidad < 0;
  db::Tabla propia;
  if (!kardexFactura_) AbreKardexFactura(propia);
  db::Tabla& kardex = kardexFactura_ ? *kardexFactura_ : propia;
  ActualizaKardexProducto(kardex, entra ? 1 : -1, FilaGuardar(*TablaInventario, "CLPRO_I").AsString(),
                          std::abs(cantidad), ValorNumerico(r.value(0)),
                          entra ? ColumnaKardex::Entradas : ColumnaKardex::Salidas, &u, paso + QStringLiteral("K"));
}

void TFormaFactura::GrabaMovimientoFactura(const PlanGuardado& plan, const QString& numero, const QString& paso) {
  if (!plan.movimientos) return;
  std::exception_ptr error;
  const auto escribe = [&] {
    if (ReintentaMovimientoFactura([&] { AgregaMovimientoFactura(plan, numero, paso, plan.concepto); }, &error))
      return true;
    try {
      if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
      errorMovimientos_ = TextoError(e);
    }
    return false;
  };
  // Without the company's folder the save stops, F10 or the window's next
  // claim finishing it from here.
  const auto sinCarpeta = [&] {
    if (error) std::rethrow_exception(error);
  };
  const RenglonMovimientoVenta renglon =
      RenglonMovimientoVenta::De(MovimientoFactura(plan, numero, plan.control), *TablaDeta);
  if (EscribeOEntregaMovimiento(*guardado_, paso, !movimientosRetenidos_.isEmpty(), escribe, plan.carpetaDatos,
                                *TablamovimientosInventario, renglon, sinCarpeta))
    movimientosRetenidos_ << renglon;
}

void TFormaFactura::AvisaMovimientosRetenidosFactura() {
  const QList<RenglonMovimientoVenta> retenidos = std::exchange(movimientosRetenidos_, {});
  const QString error = std::exchange(errorMovimientos_, {});
  if (retenidos.isEmpty()) return;
  MuestraMensaje(RegistraMovimientosEntregados(
      retenidos, error, QStringLiteral("la ventana de documentos ") + QString::number(estacion_.Numero())));
}

bool TFormaFactura::ReintentaMovimientoFactura(const std::function<void()>& escribe, std::exception_ptr* error) {
  QString titulo;
  return EscribeConReintentos(
      [&] {
        try {
          escribe();
        } catch (const std::exception&) {
          if (error) *error = std::current_exception();
          throw;
        }
      },
      [&] {
        // The caption without the text of an earlier failure.
        titulo = windowTitle();
        if (const qsizetype i = titulo.indexOf(kTraficoMovimiento); i >= 0) titulo.truncate(i);
      },
      [&](int intento) {
        setWindowTitle(titulo + kTraficoMovimiento + QString::number(intento));
        repaint();
      },
      kReintentosMovimiento, kPausaReintentoMs, kPlazoReintentosMs);
}

MovimientoVenta TFormaFactura::MovimientoFactura(const PlanGuardado& plan, const QString& numero, qint64 control) {
  MovimientoVenta venta;
  venta.letra = plan.tipo.isEmpty() ? QChar(u' ') : plan.tipo[0];
  venta.numero = numero;
  venta.control = control;
  venta.concepto = plan.concepto;
  venta.fecha = plan.Valor(QStringLiteral("FEDOC_F")).toDate();
  venta.cliente = plan.Valor(QStringLiteral("CLCLI_F")).toString();
  venta.vendedor = plan.Valor(QStringLiteral("CLVEN_F")).toString();
  venta.usuario = plan.usuario;
  return venta;
}

QString TFormaFactura::ReferenciaMovimiento(const PlanGuardado& plan, const QString& numero, qint64 control) {
  return DocumentoMovimientoVenta(MovimientoFactura(plan, numero, control));
}

void TFormaFactura::AgregaMovimientoFactura(const PlanGuardado& plan, const QString& numero, const QString& paso,
                                            int concepto) {
  UnidadTrabajo& u = *guardado_;
  db::Tabla& captura = *TablaDeta;
  db::Tabla& movimientos = *TablamovimientosInventario;
  MovimientoVenta venta = MovimientoFactura(plan, numero, plan.control);
  venta.concepto = concepto;
  const auto llena = [&](qint64 documento) {
    return [&, documento](db::Dataset& fila) { LlenaMovimientoVenta(fila, venta, captura, documento); };
  };
  // A changed document's rows take back the number of the rows it replaced.
  if (EstadoFactura.MovimientoReutilizado != 0) {
    u.Agrega(movimientos, paso, llena(EstadoFactura.MovimientoReutilizado), true);
    return;
  }
  AgregaMovimientoNumerado(u, movimientos, paso, [&](db::Dataset& fila, qint64 documento) { llena(documento)(fila); });
}

qint64 TFormaFactura::PrimerMovimientoFactura(const QString& referencia) {
  if (EstadoFactura.IntegraMovimientos != QStringLiteral("S")) return 0;
  db::Tabla m;
  m.SetCarpeta(TablamovimientosInventario->Carpeta());
  m.SetNombreTabla(TablamovimientosInventario->NombreTabla());
  m.SetIndexName(QStringLiteral("NUDOC_MI"));
  m.SetReadOnly(true);
  m.Open();
  m.SetRange({referencia}, {referencia});
  m.First();
  return m.Eof() ? 0 : FilaGuardar(m, "CLDOC_MI").AsInteger();
}

void TFormaFactura::RegresaExistenciasFactura(const PlanGuardado& plan, const QString& numero) {
  db::Tabla& captura = *TablaDeta;
  db::Tabla& productos = *TablaInventario;
  PostPendiente(captura);
  productos.SetIndexName(QStringLiteral("ICLPRO"));
  for (captura.First(); !captura.Eof(); captura.Next()) {
    const QString clave = FilaGuardar(captura, "CLAVE").AsString();
    if (clave.isEmpty() || !productos.FindKey({clave})) continue;
    const QString fila = QString::number(captura.RecNo());
    const double cantidad = FilaGuardar(captura, "CANTIDAD").AsFloat();
    const Dinero precio = registro::LeeImporte(FilaGuardar(captura, "PRECIO")).value_or(Dinero());
    SalidaEnPasoFactura(plan, QStringLiteral("DS") + fila, -cantidad, precio);
    // Every restocked line has its movement row.
    GrabaMovimientoFactura(plan, numero, QStringLiteral("DMI") + fila);
  }
}

void TFormaFactura::SaldoClienteFactura(const PlanGuardado& plan) {
  UnidadTrabajo& u = *guardado_;
  if (!TablaCliente->Active()) return;
  // The header as the save writes it (an empty rate is no tax).
  cuentas::SaldoVenta venta;
  venta.factura = cuentas::SaldoDeFactura([&plan](const QString& campo) { return plan.Valor(campo); });
  venta.fecha = plan.Valor(QStringLiteral("FEDOC_F")).toDate();
  venta.anterior = {plan.clienteAnterior, plan.saldoAnterior};
  EscrituraGuardado escritura(u, QStringLiteral("CxCSaldo"));
  if (cuentas::ActualizaSaldoCliente(escritura, *TablaCliente, venta))
    EstadoFactura.Subtotal = cuentas::SubtotalConIva(Dinero::DeReal(plan.Valor(QStringLiteral("SUBTO_F")).toDouble()),
                                                     plan.Valor(QStringLiteral("IMIM1_F")).toDouble());
}

void TFormaFactura::FinGuardadoFactura(const QString& numero) {
  EstadoFactura.UltimoVendedor = EditCLVEN_F->text().left(10);
  try {
    VuelveEncabezadoCompartidoFactura();
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
  }
  for (db::Tabla* t : {TablaFacturae, TablaFacturaD, TablaInventario, TablaCliente, TablamovimientosInventario}) {
    try {
      if (t->Active()) {
        if (Editando(*t)) t->Cancel();
        t->Refresh();
      }
    } catch (const plat::Error&) {
    }
  }
  try {
    if (TablaFacturae->Active() && TablaFacturae->FindKey({numero.toLongLong()})) MuestraDocumentoFactura();
  } catch (const plat::Error&) {
  }
  Navegador->setEnabled(true);
  ui::SetTag(Base, 0);
  ui::SetTag(BotonNuevo, 0);
  ui::SetTag(BotonCambios, 0);
  EstadoFactura.DocumentoNuevo = false;
  EstadoFactura.MovimientoReutilizado = 0;
  EstadoFactura.ConversionPorLista = false;
  remisionesFacturadas_ = {};
  HabilitaBotonesFactura(true, true, false, true, true, true, false);
  CierraCapturaFactura();
}

void TFormaFactura::MarcaOrigenesFactura(const QString& lista, const QString& letraOrigen, const QString& destino,
                                         qint64 numero) {
  // Remissions are billed through the one rule (facturacion::Facturacion),
  // never marked here: their lines took their stock and carry no mark of
  // the invoice.
  static const QHash<QChar, std::pair<QString, QString>> pares = {
      {u'F', {QStringLiteral("FacturaE.dbf"), QStringLiteral("FacturaD.dbf")}},
      {u'P', {QStringLiteral("Pedido.dbf"), QStringLiteral("PedidoD.dbf")}},
      {u'C', {QStringLiteral("Cotizaci.dbf"), QStringLiteral("CotizacD.dbf")}}};
  const auto par = pares.find(letraOrigen.isEmpty() ? QChar() : letraOrigen[0].toUpper());
  if (par == pares.end()) return;
  const QString marca = (destino.isEmpty() ? QString() : destino.left(1)) + QString::number(numero);
  // The numbers of the origin documents, in their own header table.
  for (const qint64 origen : ExpandeListaFolios(lista, par->first)) {
    try {
      db::Tabla e;
      AbreTablaGuardado(e, CarpetaDeTabla(par->first), par->first, QStringLiteral("INUMENC"));
      if (e.FindKey({origen}) && FilaGuardar(e, "REMIS_F").AsString() != marca) {
        e.Edit();
        FilaGuardar(e, "REMIS_F").SetAsString(marca);
        e.Post();
      }
      db::Tabla l;
      AbreTablaGuardado(l, CarpetaDeTabla(par->second), par->second, QStringLiteral("CLDOC_FD"));
      const QString texto = QString::number(origen);
      l.SetRange({texto}, {texto});
      for (l.First(); !l.Eof(); l.Next()) {
        if (FilaGuardar(l, "TDOCU_FD").AsString() == marca) break;
        l.Edit();
        FilaGuardar(l, "TDOCU_FD").SetAsString(marca);
        l.Post();
      }
    } catch (const std::exception&) {
    }
  }
}
