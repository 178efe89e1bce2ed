#include "pos/MovimientosPendientes.h"

#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "foundation/rutinas_bitacora.h"
#include "inventory/DocumentoMovimiento.h"
#include "inventory/RegistroMovimiento.h"
#include "platform/Error.h"
#include "platform/db/Bloqueo.h"
#include "platform/db/Dataset.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Rutas.h"

#include <QCryptographicHash>
#include <QStringList>

namespace {

const QString kTipo = QStringLiteral("MovimientosVenta");
const QString kCarpeta = QStringLiteral("carpeta");
const QString kTabla = QStringLiteral("tabla");
// The save that handed the rows over: its journal (as this station names
// it) and id, and the program folder that wrote them (a journal outside the
// company's folder of unfinished work is read by the stations of that
// program folder only).
const QString kDueno = QStringLiteral("dueno");
const QString kId = QStringLiteral("id");
const QString kPrograma = QStringLiteral("programa");
const QString kNumero = QStringLiteral("CLDOC_MI");
// Fact "V<k>": a sale's row kept, "E<k>": a row kept whole, each with the
// step of the save that kept it first; "R<k>" and "F<k>" the same without
// it, as earlier versions kept them. Step "W<k>": that row written.
QString DeVenta(int k) { return QStringLiteral("V") + QString::number(k); }
QString Entera(int k) { return QStringLiteral("E") + QString::number(k); }
QString Escrito(int k) { return QStringLiteral("W") + QString::number(k); }

struct Guardado {
  QString paso;  // of the save that kept it
  MovimientoPendiente renglon;
};

// The rows a journal keeps, in order.
QList<Guardado> Guardados(const UnidadTrabajo& u) {
  QList<Guardado> r;
  for (int k = 0;; ++k) {
    const auto de = [&](const QString& prefijo) { return u.Resultado(prefijo + QString::number(k)); };
    if (const auto v = de(QStringLiteral("V")))
      r << Guardado{v->value(0), MovimientoPendiente::DeVenta(RenglonMovimientoVenta::DeValores(DecodificaValores(v->mid(1))))};
    else if (const auto e = de(QStringLiteral("E")))
      r << Guardado{e->value(0), {std::nullopt, DecodificaValores(e->mid(1))}};
    else if (const auto a = de(QStringLiteral("R")))
      r << Guardado{{}, MovimientoPendiente::DeVenta(RenglonMovimientoVenta::DeValores(DecodificaValores(*a)))};
    else if (const auto f = de(QStringLiteral("F")))
      r << Guardado{{}, {std::nullopt, DecodificaValores(*f)}};
    else
      return r;
  }
}

QStringList Descripciones(const QList<MovimientoPendiente>& renglones) {
  QStringList d;
  for (const MovimientoPendiente& r : renglones) d << r.Descripcion();
  return d;
}

// The journal the save `u` hands its rows over in: the same for every run
// of that save, of any station. Its number (where other kinds name a
// station) is a digest of the save's journal and id.
QString ArchivoEntrega(const UnidadTrabajo& u) {
  const QString diario = fs::NombreArchivo(u.Pedida());
  const QByteArray firma = QCryptographicHash::hash((diario + u'\n' + u.Id()).toUtf8(), QCryptographicHash::Sha1);
  const quint64 numero = firma.left(6).toHex().toULongLong(nullptr, 16);
  return diario.section(u'.', 0, 0) + u'.' + kTipo + QString::number(numero) + QStringLiteral(".jnl");
}

// Appends the rows of the step `paso` to the save's journal of rows, under
// its claim (waited for: a station looking at it lets go at once). Those
// a former run of the step kept before a kill (the last cut short is
// dropped) are kept once: only the rest go.
void Entrega(UnidadTrabajo& u, const QString& paso, const QString& carpetaDatos, const QString& carpeta,
             const QString& tabla, const QList<MovimientoPendiente>& renglones) {
  DiarioReclamado diario(trabajos::Carpeta(carpetaDatos), ArchivoEntrega(u), true);
  UnidadTrabajo& k = *diario.Unidad();
  if (!k.Pendiente())
    k.Inicia({{kCarpeta, carpeta}, {kTabla, tabla}, {kDueno, u.Pedida()}, {kId, u.Id()}, {kPrograma, trabajos::Programa()}},
             u.Quien());
  const QList<Guardado> guardados = Guardados(k);
  int siguiente = static_cast<int>(guardados.size());
  qsizetype hechos = 0;
  for (const Guardado& g : guardados) hechos += g.paso == paso;
  for (qsizetype i = hechos; i < renglones.size(); ++i) {
    const MovimientoPendiente& r = renglones[i];
    if (r.venta) k.Anota(DeVenta(siguiente++), QStringList{paso} + CodificaValores(r.venta->Valores()));
    else k.Anota(Entera(siguiente++), QStringList{paso} + CodificaValores(r.fila));
  }
  k.Asegura();
}

// Whether the save that handed the rows of `k` over stands unfinished: a
// run again of it may add to them, and rows it began to keep are not all
// there.
bool EsperaSuGuardado(const UnidadTrabajo& k) {
  const QString dueno = k.Dato(kDueno);
  if (dueno.isEmpty()) return false;
  if (!trabajos::EsCarpetaDeTrabajos(fs::CarpetaDe(dueno)) && k.Dato(kPrograma) != trabajos::Programa())
    return true;
  const UnidadTrabajo::Resumen r = UnidadTrabajo::LeeResumen(fs::Local(dueno));
  return r.pendiente && r.id == k.Dato(kId);
}

// The rows a save handed over, of any PC, written by whichever station
// looks at the company's unfinished work.
// The rows of the journal `d` (its claim held) written, with or without
// waiting for the movement numbering, and logged.
void EscribeDiario(const trabajos::Diario& d, bool sinEsperar) {
  UnidadTrabajo u(d.carpeta, d.archivo);
  QList<MovimientoPendiente> escritos;
  try {
    escritos = EscribeMovimientosPendientes(u, sinEsperar);
  } catch (const plat::Error& e) {
    // The table still held: they wait, unsaid, for a later look. Another
    // failure (a full disk) leaves them waiting too, the rows written kept
    // as done; it goes to the log, not to the user of the work that looked.
    if (e.clase() == plat::Clase::EnUso || e.clase() == plat::Clase::Bloqueado) return;
    RegistraBitacora(QStringLiteral("No se pudieron escribir los movimientos de inventario que %1 dejó pendientes (%2): "
                                    "se escribirán en la siguiente revisión")
                         .arg(d.quien.isEmpty() ? QStringLiteral("otra estación") : d.quien, e.mensaje()));
    return;
  }
  if (escritos.isEmpty()) return;
  RegistraBitacora(QStringLiteral("Se escribieron los movimientos de inventario que %1 dejó pendientes: %2")
                       .arg(d.quien.isEmpty() ? QStringLiteral("otra estación") : d.quien,
                            Descripciones(escritos).join(QStringLiteral(", "))));
}

const trabajos::Terminador kTermina(kTipo, [](const trabajos::Diario& d) { EscribeDiario(d, false); });

}  // namespace

MovimientoPendiente MovimientoPendiente::DeVenta(const RenglonMovimientoVenta& renglon) {
  return {renglon, {}};
}

MovimientoPendiente MovimientoPendiente::DeFila(const db::Dataset& movimiento, const ValoresFila& cambios) {
  MovimientoPendiente p;
  for (const QString& campo : movimiento.NombresCampos()) {
    if (campo.compare(kNumero, Qt::CaseInsensitive) == 0) continue;
    QVariant valor = movimiento.FieldByName(campo).Value();
    for (const auto& [nombre, nuevo] : cambios)
      if (nombre.compare(campo, Qt::CaseInsensitive) == 0) valor = nuevo;
    p.fila.append({campo, valor});
  }
  return p;
}

QString MovimientoPendiente::Descripcion() const {
  if (venta) return venta->Descripcion();
  const auto valor = [this](const char* campo) {
    for (const auto& [nombre, v] : fila)
      if (nombre.compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) return v.toString();
    return QString();
  };
  return valor("NUDOC_MI") + u' ' + valor("CLPRO_MI") + u' ' + valor("CANTI_MI");
}

void MovimientoPendiente::Llena(db::Dataset& movimiento, qint64 numero) const {
  if (venta) {
    LlenaMovimientoVenta(movimiento, *venta, numero);
    return;
  }
  for (const auto& [campo, valor] : fila)
    if (db::Campo* c = movimiento.FindField(campo)) c->SetValue(valor);
  movimiento.FieldByName(kNumero).SetAsInteger(numero);
}

void GuardaMovimientosPendientes(UnidadTrabajo& u, const QString& paso, const QString& carpetaDatos,
                                 const QString& carpeta, const QString& tabla,
                                 const QList<MovimientoPendiente>& renglones) {
  if (renglones.isEmpty()) return;
  // Begun or not, the step adds its rows to the save's journal of rows: the
  // save stands unfinished from before they are there (other stations leave
  // them alone while it does), and a run again adds those a kill kept out.
  const auto entrega = [&] {
    u.Asegura();
    falla::Punto(movimientos_pendientes::puntos::kEntrega);
    Entrega(u, paso, carpetaDatos, carpeta, tabla, renglones);
    return QStringList();
  };
  u.Aplica(paso, entrega, entrega);
  // Named among the save's facts, for what its user is told.
  const QString nota = kNotaEntregados + paso;
  if (!u.Resultado(nota)) u.Anota(nota, Descripciones(renglones), false);
}

QStringList MovimientosEntregados(const UnidadTrabajo& u) {
  QStringList descripciones;
  for (const QStringList& nota : u.HechosCon(kNotaEntregados)) descripciones << nota;
  return descripciones;
}

bool EscribeOEntregaMovimiento(UnidadTrabajo& u, const QString& paso, bool entregando,
                               const std::function<bool()>& escribe, const QString& carpetaDatos,
                               const db::Tabla& movimientos, const RenglonMovimientoVenta& renglon,
                               const std::function<void()>& sinCarpeta) {
  const QString entrega = paso + u'G';
  if (u.Hecho(paso) || u.Hecho(entrega)) return false;
  const bool nuevo = !u.Dudoso(entrega);
  if (nuevo && !entregando && escribe()) return false;
  if (carpetaDatos.isEmpty()) sinCarpeta();
  GuardaMovimientosPendientes(u, entrega, carpetaDatos, movimientos.Carpeta(), movimientos.NombreTabla(),
                              {MovimientoPendiente::DeVenta(renglon)});
  return nuevo;
}

QString RegistraMovimientosEntregados(const QList<RenglonMovimientoVenta>& renglones, const QString& error,
                                      const QString& ventana) {
  QStringList descripciones, documentos;
  for (const RenglonMovimientoVenta& r : renglones) {
    descripciones << r.Descripcion();
    const QString documento = QString(r.venta.letra) + r.venta.numero;
    if (!documentos.contains(documento)) documentos << documento;
  }
  RegistraBitacora(QStringLiteral("No se pudieron escribir los movimientos de inventario %1 (%2) de %3: los escribirá "
                                  "la siguiente estación que guarde o abra una ventana")
                       .arg(descripciones.join(QStringLiteral(", ")), error, ventana));
  return kMovimientosPorEscribir.arg(documentos.join(QStringLiteral(", ")), error);
}

QList<MovimientoPendiente> EscribeMovimientosPendientes(UnidadTrabajo& u, bool sinEsperar) {
  if (!u.Pendiente() || EsperaSuGuardado(u)) return {};
  QList<MovimientoPendiente> renglones;
  for (const Guardado& g : Guardados(u)) renglones << g.renglon;
  db::Tabla movimientos;
  movimientos.SetCarpeta(u.Dato(kCarpeta));
  movimientos.SetNombreTabla(u.Dato(kTabla));
  // Without waiting: a numbering another station holds (its writes under
  // way, the table with them) is not waited for, not even by the open.
  if (sinEsperar && !db::NumeracionLibre(movimientos.Ruta())) return {};
  movimientos.Open();
  // Taken at once or not at all; the first row's numbering then keeps it.
  if (sinEsperar && !movimientos.IntentaNumeracion()) return {};
  for (int k = 0; k < renglones.size(); ++k) {
    if (u.Hecho(Escrito(k))) continue;
    AgregaMovimientoNumerado(u, movimientos, Escrito(k),
                             [&](db::Dataset& fila, qint64 numero) { renglones[k].Llena(fila, numero); });
  }
  u.Termina();
  return renglones;
}

void IntentaMovimientosPendientes(const QString& carpetaDatos) {
  if (carpetaDatos.isEmpty()) return;
  try {
    for (const trabajos::Diario& d : trabajos::SinTerminar(carpetaDatos)) {
      if (d.tipo != kTipo) continue;
      // A journal another station holds (its save running, or another
      // look at it) is theirs.
      trabajos::Reclamo reclamo(d.carpeta, d.archivo, false);
      if (!reclamo.Tiene()) continue;
      EscribeDiario(d, true);
    }
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
  }
}
