#include "pos/MovimientosPendientes.h"

#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "foundation/ValoresFila.h"
#include "foundation/rutinas_bitacora.h"
#include "inventory/DocumentoMovimiento.h"
#include "inventory/RegistroMovimiento.h"
#include "platform/db/Numeracion.h"
#include "platform/db/Tabla.h"

#include <QStringList>

#include <memory>

namespace {

const QString kTipo = QStringLiteral("MovimientosVenta");
const QString kCarpeta = QStringLiteral("carpeta");
const QString kTabla = QStringLiteral("tabla");
// Fact "R<k>": a row kept; step "W<k>": that row written.
QString Renglon(int k) { return QStringLiteral("R") + QString::number(k); }
QString Escrito(int k) { return QStringLiteral("W") + QString::number(k); }

// The rows a journal keeps, in order.
QList<RenglonMovimientoVenta> Renglones(const UnidadTrabajo& u) {
  QList<RenglonMovimientoVenta> r;
  for (int k = 0;; ++k) {
    const std::optional<QStringList> valores = u.Resultado(Renglon(k));
    if (!valores) return r;
    r << RenglonMovimientoVenta::DeValores(DecodificaValores(*valores));
  }
}

QStringList Descripciones(const QList<RenglonMovimientoVenta>& renglones) {
  QStringList d;
  for (const RenglonMovimientoVenta& r : renglones) d << r.Descripcion();
  return d;
}

// A dead window's rows, of any PC, written by whichever station looks at
// the company's unfinished work.
const trabajos::Terminador kTermina(kTipo, [](const trabajos::Diario& d) {
  UnidadTrabajo u(d.carpeta, d.archivo);
  const QList<RenglonMovimientoVenta> escritos = EscribeMovimientosPendientes(u);
  if (escritos.isEmpty()) return;
  RegistraBitacora(QStringLiteral("Se escribieron los movimientos de inventario que %1 dejó pendientes: %2")
                       .arg(d.quien.isEmpty() ? QStringLiteral("otra estación") : d.quien,
                            Descripciones(escritos).join(QStringLiteral(", "))));
});

}  // namespace

void GuardaMovimientosPendientes(const QString& carpetaDatos, const QString& carpeta, const QString& tabla,
                                 const QList<RenglonMovimientoVenta>& renglones, const QString& quien) {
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
  for (const RenglonMovimientoVenta& r : renglones) u.Anota(Renglon(k++), CodificaValores(r.Valores()));
  u.Asegura();
}

QList<RenglonMovimientoVenta> EscribeMovimientosPendientes(UnidadTrabajo& u) {
  if (!u.Pendiente()) return {};
  const QList<RenglonMovimientoVenta> renglones = Renglones(u);
  db::Tabla movimientos;
  movimientos.SetCarpeta(u.Dato(kCarpeta));
  movimientos.SetNombreTabla(u.Dato(kTabla));
  movimientos.Open();
  for (int k = 0; k < renglones.size(); ++k) {
    if (u.Hecho(Escrito(k))) continue;
    db::Numeracion numeracion(movimientos);
    const qint64 numero = SiguienteNumeroMovimiento(movimientos);
    u.Agrega(
        movimientos, Escrito(k), [&](db::Dataset& fila) { LlenaMovimientoVenta(fila, renglones[k], numero); }, true);
  }
  u.Termina();
  return renglones;
}
