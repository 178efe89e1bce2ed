/*
 * Writes each component of a sold kit into a save's unit of work. For every component row in
 * KITS.DBF it may lower the product's stock, then its Kardex totals, and then always appends a
 * price-less document line. Each stage is a named step, so a rerun after a kill skips what was
 * already done. The line records the stock result, and it is marked lowered only when both the
 * stock and the totals writes took effect. Writes that had no effect are reported through the
 * caller's shortage callback.
 */
#include "pos/KitsVenta.h"

#include "foundation/UnidadTrabajo.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "inventory/CamposRegistro.h"
#include "inventory/EdicionFila.h"
#include "inventory/RegistroProducto.h"
#include "platform/db/Tabla.h"
#include "pos/ExistenciasVenta.h"
#include "shell/LugarTablas.h"

void AbreKits(db::Tabla& kits) {
  ApuntaTabla(kits, kTablaKits);
  kits.SetIndexName(QStringLiteral("CLPRO_I"));
  kits.SetReadOnly(true);
  kits.Open();
}

void EscribeComponentesKit(UnidadTrabajo& u, db::Tabla& productos, db::Tabla& kardex, db::Tabla& lineas,
                           const KitVendido& kit,
                           const std::function<void(const QString& paso, const QString& clave, double cantidad)>& faltante) {
  db::Tabla componentes;
  AbreKits(componentes);
  // Limits the table to the rows on this kit's key, which are its components.
  componentes.SetRange({kit.clave}, {kit.clave});
  int j = 0;
  for (; !componentes.Eof(); componentes.Next()) {
    const QString componente = componentes.FieldByName(QStringLiteral("CLPRO_K")).AsString();
    if (componente.isEmpty()) continue;
    // Rows with an empty key are skipped before j is counted, so step names depend only on the
    // non-empty components. For example, the second component of kit row "3" becomes "3.2".
    const QString paso = kit.fila + u'.' + QString::number(++j);
    // A finished line step means an earlier run already completed this whole component.
    if (u.Hecho(QStringLiteral("X") + paso)) continue;
    // Quantity per kit times kits sold. For example, 2 per kit and 3 kits give 6.
    const double canti = componentes.FieldByName(QStringLiteral("CANTI_K")).AsFloat() * kit.cantidad;
    const QString descripcion = componentes.FieldByName(QStringLiteral("DESCR_K")).AsString();
    // A write that changed nothing it can tell goes to the shortage log.
    const auto cambia = [&](const QString& nombre, const std::function<QStringList()>& cambio) {
      const QStringList r = PasoExistencia(&u, nombre, cambio, true);
      if (PasoSinEfecto(r)) faltante(nombre, componente, canti);
      return r;
    };
    QStringList r;
    bool totalesTomados = false;
    // FindKey also positions productos on the component, which the stock change below edits. A key
    // that is no product takes no stock.
    if (kit.conExistencias && productos.FindKey({componente})) {
      const QString existencia = QStringLiteral("S") + paso, totales = QStringLiteral("K") + paso;
      r = cambia(existencia, [&] {
        const UnidadTrabajo::Cambio c = CambiaFilaEnUnidad(
            u, existencia + QStringLiteral(".c"), productos, ProductoOcupado(productos), [&](const db::Dataset& fila) {
              // New stock is the old stock (0 if unreadable) minus the quantity, with no floor.
              return ValoresFila{{QStringLiteral("EXIST_I"),
                                  registro::LeeReal(fila.FieldByName(QStringLiteral("EXIST_I"))).value_or(0) - canti}};
            });
        // The row change was left unresolved, so the result is marked doubtful. Totals are then
        // skipped and the line keeps no stock values.
        if (c.dejado) return QStringList{kPasoDudoso};
        // The result carries the stock after the change at index 1 and the stock found before it
        // at index 2.
        return QStringList{kPasoAplicado, TextoReal(c.escritos.value(0).second.toDouble()),
                           TextoReal(c.encontrados.value(0).second.toDouble())};
      });
      // Totals are written only once the stock step applied, using the stock after the change.
      if (r.value(0) == kPasoAplicado)
        totalesTomados = cambia(totales, [&] {
                           ActualizaKardexProducto(kardex, -1, componente, canti, ValorNumerico(r.value(1)),
                                                   ColumnaKardex::Salidas, &u, totales + QStringLiteral(".c"));
                           return QStringList{kPasoAplicado};
                         }).value(0) == kPasoAplicado;
    }
    const bool bajada = r.value(0) == kPasoAplicado;
    u.Agrega(lineas, QStringLiteral("X") + paso, [&](db::Dataset& l) {
      const auto campo = [&l](const char* nombre) -> db::Campo& { return l.FieldByName(QString::fromLatin1(nombre)); };
      campo("CLDOC_FD").SetAsString(kit.numero);
      campo("CONTROL").SetAsInteger(kit.control);
      campo("CLPRO_FD").SetAsString(componente);
      campo("CANTI_FD").SetAsFloat(canti);
      campo("PENDI_FD").SetAsString(kit.tara);
      campo("DEPRO_FD").SetAsString(descripcion);
      campo("PUNPR_FD").SetAsFloat(0);
      campo("PREDE_FD").SetAsFloat(0);
      campo("IMPOR_FD").SetAsFloat(0);
      campo("FEDOC_FD").SetAsDate(kit.fecha);
      campo("FPGCX_FD").SetValue(kit.fpgc);
      campo("FECHA").SetAsInteger(SelloFecha(kit.fecha));
      campo("TIPOX_FD").SetAsString(QStringLiteral("X"));
      campo("HORAF_F").SetAsInteger(kit.usuario);
      // A component counts as lowered only when both the stock and the totals steps applied.
      // Anything else is marked as having taken no totals.
      campo("PCOMI_FD").SetAsString(bajada && totalesTomados ? kComponenteBajado : kSinTotales);
      // The before and after stock are written only when the stock step applied, because otherwise
      // r holds no values.
      if (bajada) {
        campo("INICIAL").SetAsFloat(ValorNumerico(r.value(2)));
        campo("FINAL").SetAsFloat(ValorNumerico(r.value(1)));
      }
    });
  }
}
