#include "pos/MovimientosPendientes.h"

#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "foundation/rutinas_bitacora.h"
#include "inventory/DocumentoMovimiento.h"
#include "inventory/RegistroMovimiento.h"
#include "platform/Error.h"
#include "platform/db/Dataset.h"
#include "platform/db/Numeracion.h"
#include "platform/db/Tabla.h"

#include <QStringList>

#include <memory>

namespace {

const QString kTipo = QStringLiteral("MovimientosVenta");
const QString kCarpeta = QStringLiteral("carpeta");
const QString kTabla = QStringLiteral("tabla");
const QString kNumero = QStringLiteral("CLDOC_MI");
// Fact "R<k>": a sale's row kept, "F<k>": a row kept whole; step "W<k>":
// that row written.
QString DeVenta(int k) { return QStringLiteral("R") + QString::number(k); }
QString Entera(int k) { return QStringLiteral("F") + QString::number(k); }
QString Escrito(int k) { return QStringLiteral("W") + QString::number(k); }

// The rows a journal keeps, in order.
QList<MovimientoPendiente> Renglones(const UnidadTrabajo& u) {
  QList<MovimientoPendiente> r;
  for (int k = 0;; ++k) {
    if (const std::optional<QStringList> v = u.Resultado(DeVenta(k)))
      r << MovimientoPendiente::DeVenta(RenglonMovimientoVenta::DeValores(DecodificaValores(*v)));
    else if (const std::optional<QStringList> f = u.Resultado(Entera(k)))
      r << MovimientoPendiente{std::nullopt, DecodificaValores(*f)};
    else
      return r;
  }
}

QStringList Descripciones(const QList<MovimientoPendiente>& renglones) {
  QStringList d;
  for (const MovimientoPendiente& r : renglones) d << r.Descripcion();
  return d;
}

// A dead window's rows, of any PC, written by whichever station looks at
// the company's unfinished work.
const trabajos::Terminador kTermina(kTipo, [](const trabajos::Diario& d) {
  UnidadTrabajo u(d.carpeta, d.archivo);
  QList<MovimientoPendiente> escritos;
  try {
    escritos = EscribeMovimientosPendientes(u);
  } catch (const plat::Error& e) {
    // The table still held: they wait, unsaid, for a later look.
    if (e.clase() == plat::Clase::EnUso || e.clase() == plat::Clase::Bloqueado) return;
    throw;
  }
  if (escritos.isEmpty()) return;
  RegistraBitacora(QStringLiteral("Se escribieron los movimientos de inventario que %1 dejó pendientes: %2")
                       .arg(d.quien.isEmpty() ? QStringLiteral("otra estación") : d.quien,
                            Descripciones(escritos).join(QStringLiteral(", "))));
});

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

void GuardaMovimientosPendientes(const QString& carpetaDatos, const QString& carpeta, const QString& tabla,
                                 const QList<MovimientoPendiente>& renglones, const QString& quien) {
  if (renglones.isEmpty()) return;
  // The first journal of the kind this program folder's other windows do
  // not hold; let go at the end, so any station may finish it.
  std::unique_ptr<DiarioReclamado> diario;
  for (int n = 1; !diario || !diario->Unidad(); ++n)
    diario = std::make_unique<DiarioReclamado>(trabajos::Carpeta(carpetaDatos),
                                               trabajos::Archivo(kTipo + QString::number(n) + QStringLiteral(".jnl")),
                                               false);
  UnidadTrabajo& u = *diario->Unidad();
  if (!u.Pendiente()) u.Inicia({{kCarpeta, carpeta}, {kTabla, tabla}}, quien);
  // After the rows it kept already, which no station has written yet.
  int k = static_cast<int>(Renglones(u).size());
  for (const MovimientoPendiente& r : renglones) {
    if (r.venta) u.Anota(DeVenta(k++), CodificaValores(r.venta->Valores()));
    else u.Anota(Entera(k++), CodificaValores(r.fila));
  }
  u.Asegura();
}

void GuardaMovimientosPendientes(UnidadTrabajo& u, const QString& paso, const QString& carpetaDatos,
                                 const QString& carpeta, const QString& tabla,
                                 const QList<MovimientoPendiente>& renglones) {
  u.Aplica(
      paso,
      [&] {
        u.Asegura();
        GuardaMovimientosPendientes(carpetaDatos, carpeta, tabla, renglones, u.Quien());
        return QStringList();
      },
      [] { return QStringList(); });
}

QList<MovimientoPendiente> EscribeMovimientosPendientes(UnidadTrabajo& u) {
  if (!u.Pendiente()) return {};
  const QList<MovimientoPendiente> renglones = Renglones(u);
  db::Tabla movimientos;
  movimientos.SetCarpeta(u.Dato(kCarpeta));
  movimientos.SetNombreTabla(u.Dato(kTabla));
  movimientos.Open();
  for (int k = 0; k < renglones.size(); ++k) {
    if (u.Hecho(Escrito(k))) continue;
    db::Numeracion numeracion(movimientos);
    const qint64 numero = SiguienteNumeroMovimiento(movimientos);
    u.Agrega(movimientos, Escrito(k), [&](db::Dataset& fila) { renglones[k].Llena(fila, numero); }, true);
  }
  u.Termina();
  return renglones;
}
