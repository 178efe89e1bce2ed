// The movement window's save: the header checked, the capture posted as one
// unit of work of the station (PosteoMovimiento.h, journal
// GuardadoMovimientos.jnl of the program folder) together with the supplier
// credit note of concept 20 and the document's log line, the window back to
// browsing on the saved document. A document's delete (EliminaMovimiento.h)
// is a unit of the same journal; a save or delete the station left
// unfinished is finished when the window is first activated, before
// anything is shown, or before the next one.

#include "foundation/AvisosTrabajo.h"
#include "foundation/TomaDocumento.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_tablas.h"
#include "foundation/rutinas_usuarios.h"
#include "inventory/ArchivoTransferencia.h"
#include "inventory/EliminaMovimiento.h"
#include "inventory/PosteoMovimiento.h"
#include "inventory/movinv.h"
#include "platform/Error.h"
#include "platform/db/Bloqueo.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/FuenteDatos.h"
#include "platform/ui/RejillaDatos.h"
#include "shell/LineasConfiguracion.h"

#include <QFile>
#include <QLabel>
#include <QSpinBox>

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

const QString kDiario = QStringLiteral("GuardadoMovimientos.jnl");
const QString kPendiente = QStringLiteral("No se pudo terminar de guardar el movimiento %1 de esta estación: %2");
const QString kPendienteEliminacion =
    QStringLiteral("No se pudo terminar de eliminar el movimiento %1 de esta estación: %2");

QString SiNo(bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); }

// What the station is told of a unit it left unfinished.
QString TextoPendiente(const UnidadTrabajo& u, const QString& error) {
  return (EliminacionMovimiento::De(u.Inicio()) ? kPendienteEliminacion : kPendiente)
      .arg(u.Dato(QStringLiteral("numero")), error);
}

// The work of a unit and its document, for what the user is told of it.
trabajos::Obra ObraDeUnidad(const UnidadTrabajo& u) {
  return EliminacionMovimiento::De(u.Inicio()) ? trabajos::Obra::Eliminacion : trabajos::Obra::Guardado;
}
QString NombreDeUnidad(const UnidadTrabajo& u) {
  return trabajos::ConArticulo(QStringLiteral("movimiento"), u.Dato(QStringLiteral("numero")));
}

// A work stopped after its first write: a delete is finished by the next
// save or start of the window, a save by Guardar on the capture still shown
// (or the next start).
QString TextoDetenidoMovimiento(const UnidadTrabajo& u, const QString& error) {
  return trabajos::TextoDetenido(
      ObraDeUnidad(u), NombreDeUnidad(u), error,
      EliminacionMovimiento::De(u.Inicio())
          ? QStringLiteral("se terminará al guardar otro documento o al volver a abrir la ventana")
          : QStringLiteral("pulse Guardar para terminar (si se cierra la ventana, se terminará al volver a abrirla)"));
}

}  // namespace

void TFormaMovimientosInventario::BotonGuardarClick() { GuardaMovimiento(); }

bool TFormaMovimientosInventario::GuardaMovimiento() {
  if (!Capturando()) return false;
  if (EditTIMOV_MI->text().trimmed().isEmpty()) {
    MuestraMensaje(kFaltaTipoMovimiento);
    EditTIMOV_MI->setFocus(Qt::OtherFocusReason);
    return false;
  }
  return Guarda(true);
}

bool TFormaMovimientosInventario::GuardaDocumentoMovimiento() { return Guarda(false); }

bool TFormaMovimientosInventario::Guarda(bool conNota) {
  if (!Capturando()) return false;
  // The line being typed is part of the document.
  if (!Detalle->CierraEditor()) return false;
  if (TablaDeta->State() != db::Dataset::Estado::Navegando) {
    if (TablaDeta->Modified()) TablaDeta->Post();
    else TablaDeta->Cancel();
  }

  EncabezadoMovimiento d;
  bool numero = false, concepto = false;
  d.numero = EditCLDOC_MI->text().trimmed().toLongLong(&numero);
  d.concepto = EditTIMOV_MI->text().trimmed().toInt(&concepto);
  if (guardadoDetenido_) {
    // This capture's save stopped after its first write: it is finished,
    // never saved a second time.
    if (!TerminaMovimientoPendiente()) return false;
    guardadoDetenido_ = false;
  } else {
    if (!LeeFecha(EditFEDOC_MI->text(), d.fecha) || !numero || !concepto) {
      MuestraMensaje(kFaltanDatosMovimiento);
      return false;
    }
    if (!GuardaCaptura(d, conNota)) return false;
  }

  // Back to browsing, on the document just saved: a capture table that
  // cannot be emptied (a full disk) is told, never taken for a save that
  // failed.
  try {
    VaciaCaptura(false);
  } catch (const std::exception& e) {
    MuestraMensaje(QStringLiteral("El movimiento %1 se guardó, pero no se pudo vaciar su captura: %2")
                       .arg(d.numero)
                       .arg(plat::TextoError(e)));
  }
  FijaCaptura(false);
  TIPMOV->clear();
  if (LineaDeConfiguracion(ConfBasesAbiertas) == u"NO") RefrescaTabla(*Tablamovinve);
  TablaCompleta();
  Tablamovinve->FindNearest({d.numero});
  MuestraDocumento(Llegada::Guardado);
  return true;
}

bool TFormaMovimientosInventario::GuardaCaptura(EncabezadoMovimiento d, bool conNota) {
  d.contraparte = EditCLPRO_MI->text();
  d.referencia = EditREFMO_MI->text();
  d.almacen = EditAlmacen->value();
  d.usuario = Usuario->text();
  d.sinNegativos = existenciasNegativas_ == u'N';
  d.traspaso = tipoConcepto_ == u'T';
  d.carpetaDestino = carpetaDestino_;
  d.traspasoPorEmpaque = LineaDeConfiguracion(ConfTraspasosEmpaque) == u"S";
  std::vector<TPartidaCapturaMovimiento> partidas;
  {
    // The grid follows once the walk is over, not at each line it reads.
    ui::ControlesQuietos quietos(*TablaDeta);
    for (TablaDeta->First(); !TablaDeta->Eof(); TablaDeta->Next()) {
      TPartidaCapturaMovimiento p;
      p.Lee(*TablaDeta);
      partidas.push_back(p);
    }
  }
  const GuardadoMovimiento guardado = GuardadoMovimiento::Documento(d, partidas, *Tablamovinve);
  return EjecutaGuardado(guardado, conNota && EditTIMOV_MI->text().trimmed() == u"20", conNota && bitacora_);
}

bool TFormaMovimientosInventario::EjecutaGuardado(const GuardadoMovimiento& guardado, bool nota, bool bitacora,
                                                  std::vector<qint64>* numeros) {
  UnidadTrabajo::Datos datos = guardado.Datos();
  datos.append(importacion_);
  datos.append({QStringLiteral("nota"), SiNo(nota)});
  datos.append({QStringLiteral("bitacora"), SiNo(bitacora)});
  if (bitacora) {
    QString nombre;
    LeeNombreUsuario(Usuario->text(), carpetaPrograma_, nombre);
    datos.append({QStringLiteral("nombre"), nombre});
  }
  return EjecutaUnidad(datos, numeros);
}

QString TFormaMovimientosInventario::CarpetaDiario() const {
  return carpetaDatos_.isEmpty() ? carpetaPrograma_ : trabajos::Carpeta(carpetaDatos_);
}

bool TFormaMovimientosInventario::EjecutaUnidad(const UnidadTrabajo::Datos& datos, std::vector<qint64>* numeros) {
  try {
    DiarioReclamado diario(CarpetaDiario(), carpetaDatos_.isEmpty() ? kDiario : trabajos::Archivo(kDiario), true);
    UnidadTrabajo& u = *diario.Unidad();
    // What other stations finished of this window's works, then a unit a
    // former run left, finished first (and told); a save that ends undone
    // leaves nothing, and this one goes on.
    for (const QString& aviso : trabajos::TomaAvisos(u.Ruta())) MuestraMensaje(aviso);
    if (u.Pendiente()) {
      const QString terminado = trabajos::TextoTerminado(ObraDeUnidad(u), NombreDeUnidad(u));
      try {
        TerminaUnidad(u);
        MuestraMensaje(terminado);
      } catch (const std::exception&) {
        if (u.Pendiente()) throw;
      }
    }
    // A save of an imported file holds the file until it ends.
    const auto archivoTomado =
        transferencia::Toma(datos, carpetaDatos_, [this](const QString& error) { MuestraMensaje(error); });
    u.Inicia(datos, trabajos::Quien(QStringLiteral("la ventana de movimientos")));
    if (const QString archivo = transferencia::Archivo(datos); !archivo.isEmpty())
      u.Toma(transferencia::Clave(archivo));
    try {
      const std::vector<qint64> r = TerminaUnidad(u);
      if (numeros) *numeros = r;
    } catch (const std::exception& e) {
      // A work undone says why; one stopped midway is finished later (a
      // save of the capture still shown by its next Guardar).
      const bool eliminacion = EliminacionMovimiento::De(datos).has_value();
      if (!u.Pendiente() || (!eliminacion && !GuardadoPorTerminar(u))) throw;
      MuestraMensaje(TextoDetenidoMovimiento(u, plat::TextoError(e)));
      if (!eliminacion && Capturando()) {
        // Its lines are written: they stay as they are until it ends.
        guardadoDetenido_ = true;
        Detalle->SetSoloLectura(true);
      }
      return false;
    }
  } catch (const std::exception& e) {
    ui::MuestraExcepcion(e);
    return false;
  }
  // Then what dead stations of any PC left.
  trabajos::TerminaMuertos(carpetaDatos_, QString(), [this](const QString& error) { MuestraMensaje(error); });
  return true;
}

std::vector<qint64> TFormaMovimientosInventario::TerminaUnidad(UnidadTrabajo& u) {
  // The window's tables the unit writes are open before its first write,
  // each tried again with the table layer's wait, or it is refused, nothing
  // written and nothing left to finish.
  try {
    AbreTablasTrabajo({Tablamovinve, TablaInventario, TablaKardex},
                      u.HayEscrituras()                              ? QString()
                      : EliminacionMovimiento::De(u.Inicio()) ? QStringLiteral("; no se eliminó el documento")
                                                                     : QStringLiteral("; no se guardó el documento"));
  } catch (const plat::Error&) {
    if (!u.HayEscrituras()) u.Termina();
    throw;
  }
  // The window's grids and boxes follow once the unit has run, not at each
  // row it writes (a grid that follows every row costs a long document as
  // many walks of the table as it has lines).
  ui::ControlesQuietos movimientos(*Tablamovinve), productos(*TablaInventario), totales(*TablaKardex);
  if (const auto eliminacion = EliminacionMovimiento::De(u.Inicio())) {
    const QStringList avisos =
        EliminaMovimiento(u, *eliminacion, *Tablamovinve, *TablaInventario, *TablaKardex, carpetaDatos_);
    u.Termina();
    for (const QString& aviso : avisos) MuestraMensaje(aviso);
    return {};
  }
  const GuardadoMovimiento g = GuardadoMovimiento::De(u.Inicio());
  const EncabezadoMovimiento& d = g.encabezado;
  // The purchase a credit note is booked for and its supplier are taken
  // before the first write: either held by another station, the save is
  // refused whole.
  std::unique_ptr<CompraNotaTomada> compraNota;
  if (u.Dato(QStringLiteral("nota")) == u"S" && !u.HayEscrituras()) {
    try {
      compraNota = TomaCompraNotaCredito(carpetaDatos_, d.referencia);
    } catch (const plat::Error& e) {
      u.Termina();
      throw plat::Error(e.clase(), e.mensaje() + QStringLiteral("; no se guardó el documento"));
    }
  }
  const std::vector<qint64> numeros = PostaMovimientos(u, g, *Tablamovinve, *TablaInventario, *TablaKardex);
  if (u.Dato(QStringLiteral("nota")) == u"S") {
    // Booked for the document just saved, whatever other stations saved
    // since, as steps of its save: one that fails stops the save with its
    // document standing, and the save's next run books the note once.
    std::vector<TPartidaCapturaMovimiento> lineas;
    for (const PartidaDocumentoMovimiento& p : g.partidas) lineas.push_back(p.partida);
    ::NotaCreditoProveedor(u, carpetaDatos_, {d.numero, d.referencia, d.contraparte}, CostoDocumento(lineas),
                           std::move(compraNota));
  }
  if (u.Dato(QStringLiteral("bitacora")) == u"S") {
    // Never written twice: a line whose writing a kill cut short is lost.
    u.Aplica(
        QStringLiteral("BIT"),
        [&] {
          RegistraHistorial(true, carpetaDatos_, u'M', QString::number(d.numero), QStringLiteral("GUARDADA"),
                            u.Dato(QStringLiteral("nombre")));
          return QStringList();
        },
        [] { return QStringList(); });
  }
  transferencia::QuitaLeidos(u);
  u.Termina();
  return numeros;
}

bool TFormaMovimientosInventario::TerminaMovimientoPendiente() {
  // The journal of the company's folder of unfinished work, then the one an
  // earlier version left in the program folder; another copy of the program
  // that holds one is saving with it.
  const std::pair<QString, QString> diarios[] = {
      {CarpetaDiario(), carpetaDatos_.isEmpty() ? kDiario : trabajos::Archivo(kDiario)},
      {carpetaPrograma_, kDiario}};
  for (const auto& [carpeta, archivo] : diarios) {
    try {
      DiarioReclamado diario(carpeta, archivo, false);
      UnidadTrabajo* u = diario.Unidad();
      if (!u) continue;
      for (const QString& aviso : trabajos::TomaAvisos(u->Ruta())) MuestraMensaje(aviso);
      if (!u->Pendiente()) continue;
      const QString terminado = trabajos::TextoTerminado(ObraDeUnidad(*u), NombreDeUnidad(*u));
      try {
        TerminaUnidad(*u);
      } catch (const std::exception& e) {
        MuestraMensaje(TextoPendiente(*u, plat::TextoError(e)));
        return false;
      }
      MuestraMensaje(terminado);
    } catch (const std::exception& e) {
      ui::MuestraExcepcion(e);
      return false;
    }
  }
  // And what dead stations of any PC left.
  trabajos::TerminaMuertos(carpetaDatos_, QString(), [this](const QString& error) { MuestraMensaje(error); });
  return true;
}

void TFormaMovimientosInventario::TerminaDiarioAjeno(const trabajos::Diario& d) {
  UnidadTrabajo u(d.carpeta, d.archivo);
  if (!u.Pendiente()) return;
  const auto eliminacion = EliminacionMovimiento::De(u.Inicio());
  const QString terminado = trabajos::TextoTerminado(ObraDeUnidad(u), NombreDeUnidad(u));
  try {
    TerminaUnidad(u);
  } catch (const trabajos::Rechazo& r) {
    // A delete that never took its document (another station's work holds
    // it, or deleted it first): given up, told in the log only.
    if (u.Pendiente() || !eliminacion) throw;
    RegistraBitacora(QStringLiteral("No se terminó de eliminar el movimiento %1, que %2 dejó sin empezar: %3")
                         .arg(QString::number(eliminacion->numero),
                              d.quien.isEmpty() ? QStringLiteral("otra estación") : d.quien, r.mensaje()));
    return;
  }
  RegistraBitacora(QStringLiteral("Se terminó %1, que %2 dejó a medias al detenerse")
                       .arg(u.Documento().isEmpty() ? QStringLiteral("un movimiento") : u.Documento(),
                            d.quien.isEmpty() ? QStringLiteral("otra estación") : d.quien));
  // Told to the station that began it at its next start or save.
  trabajos::DejaAviso(u.Ruta(), terminado);
}

bool TFormaMovimientosInventario::TerminaTrabajosDocumento() {
  return trabajos::DespejaDocumento(
      carpetaDatos_, trabajos::ClaveDocumento(Tablamovinve->NombreTabla(), QString::number(numeroDocumento_)),
      [this](const QString& m) { MuestraMensaje(m); });
}
