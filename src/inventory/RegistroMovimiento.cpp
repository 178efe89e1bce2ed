/*
 * Maps the inventory movement and Kardex records to their table columns and keeps the per-product
 * totals rows of Kardex.dbf. One column-to-member table per record serves both Lee and Escribe.
 * CambiaRenglonKardex finds or appends a key's row on the CLPRO_I tag and runs a change on it.
 * SumaTotales computes the added values that both SumaKardex overloads write: the plain one
 * through CambiaRenglonKardex, the journaled one through a UnidadTrabajo step.
 * ActualizaKardexMovimiento routes one movement line's quantity by concept and ignores any
 * failure.
 */
#include "inventory/RegistroMovimiento.h"

#include "foundation/UnidadTrabajo.h"
#include "inventory/CamposRegistro.h"
#include "inventory/EdicionFila.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"

#include <exception>
#include <vector>

namespace {

using M = TRegistroMovimientoInventario;
using K = TRegistroKardex;

// Built once; its column names must match the table, since Lee reports a missing column.
const std::vector<registro::Campo<M>>& CamposMovimiento() {
  static const std::vector<registro::Campo<M>> campos = {
      {"CLDOC_MI", &M::CLDOC_MI}, {"TIMOV_MI", &M::TIMOV_MI}, {"FEDOC_MI", &M::FEDOC_MI},
      {"REFMO_MI", &M::REFMO_MI}, {"NUDOC_MI", &M::NUDOC_MI}, {"CLPRO_MI", &M::CLPRO_MI},
      {"DESCR_MI", &M::DESCR_MI}, {"CLPRV_MI", &M::CLPRV_MI}, {"CLCOP_MI", &M::CLCOP_MI},
      {"CLVEN_MI", &M::CLVEN_MI}, {"CANTI_MI", &M::CANTI_MI}, {"PUNIT_MI", &M::PUNIT_MI},
      {"COSUN_MI", &M::COSUN_MI}, {"NALMA_MI", &M::NALMA_MI}, {"BANAF_MI", &M::BANAF_MI},
      {"EXIST_MI", &M::EXIST_MI}, {"CADUC_MI", &M::CADUC_MI}, {"EMPAQUE", &M::EMPAQUE},
      {"INICIAL", &M::INICIAL},   {"FINAL", &M::FINAL},       {"USUARIO", &M::USUARIO},
      {"HORAF_F", &M::HORAF_F},   {"FECHA", &M::FECHA},       {"CONTROL", &M::CONTROL},
      {"PRECL_OD", &M::PRECL_OD}};
  return campos;
}

const std::vector<registro::Campo<K>>& CamposKardex() {
  static const std::vector<registro::Campo<K>> campos = {{"CLPRO_I", &K::CLPRO_I}, {"ENTRA_I", &K::ENTRA_I},
                                                         {"SALID_I", &K::SALID_I}, {"EXIST_I", &K::EXIST_I},
                                                         {"INVEN_I", &K::INVEN_I}, {"OK", &K::OK}};
  return campos;
}

}  // namespace

// Exits use kUltimoConceptoSalida + 1 so that both conditions split integer concepts at the same
// boundary as EsEntrada.
QString CondicionEntradas(const QString& columna) { return columna + QStringLiteral(">%1").arg(kUltimoConceptoSalida); }

QString CondicionSalidas(const QString& columna) {
  return columna + QStringLiteral("<%1").arg(kUltimoConceptoSalida + 1);
}

void TRegistroMovimientoInventario::Lee(const db::Dataset& movimientos) {
  registro::Lee(*this, movimientos, CamposMovimiento());
}

void TRegistroMovimientoInventario::Escribe(db::Dataset& movimientos) const {
  registro::Escribe(*this, movimientos, CamposMovimiento());
}

void TRegistroKardex::Lee(const db::Dataset& kardex) { registro::Lee(*this, kardex, CamposKardex()); }

void TRegistroKardex::Escribe(db::Dataset& kardex) const { registro::Escribe(*this, kardex, CamposKardex()); }

void CambiaRenglonKardex(db::Tabla& kardex, const QString& clave, const std::function<void()>& cambio) {
  // FindKey searches the active index, so the CLPRO_I tag is set first, and only when a different
  // tag is active.
  if (kardex.IndexName().compare(kTagKardex, Qt::CaseInsensitive) != 0) kardex.SetIndexName(kTagKardex);
  const auto cambiaRenglon = [&] {
    CambiaFila(kardex, QStringLiteral("El producto %1 está en uso en los totales").arg(clave), cambio);
  };
  if (kardex.FindKey({clave})) {
    cambiaRenglon();
    return;
  }
  // When the append is refused, `cambio` runs a second time on the found row, and its first writes
  // are discarded with Cancel. It must therefore tolerate repeating and read values from the row
  // it is given.
  kardex.Append();
  try {
    kardex.FieldByName(QStringLiteral("CLPRO_I")).SetAsString(clave);
    cambio();
    kardex.Post();
  } catch (const std::exception&) {
    // Cancel drops the refused append before the search, so the table leaves append mode.
    kardex.Cancel();
    // Another station made the key's row since the search: the unique tag
    // refused this one, so the change goes into that row.
    if (!kardex.FindKey({clave})) throw;
    cambiaRenglon();
  }
}

// Blank fields read as 0. Example: ENTRA_I 10 with entradas 3 gives 13, and SALID_I -4 with
// salidas -2 gives -6; INVEN_I is replaced, not added.
ValoresFila SumaTotales(const db::Dataset& fila, double entradas, double salidas, double existencia,
                        double inventario) {
  const auto suma = [&](const QString& campo, double cantidad) {
    return std::pair<QString, QVariant>{campo, registro::LeeReal(fila.FieldByName(campo)).value_or(0) + cantidad};
  };
  return {suma(QStringLiteral("ENTRA_I"), entradas), suma(QStringLiteral("SALID_I"), salidas),
          suma(QStringLiteral("EXIST_I"), existencia), {QStringLiteral("INVEN_I"), inventario}};
}

void SumaKardex(db::Tabla& kardex, const QString& clave, double entradas, double salidas, double existencia,
                double inventario) {
  // SumaTotales reads the row inside the edit, so sums start from the values as read under the
  // lock, not from an earlier copy.
  CambiaRenglonKardex(kardex, clave,
                      [&] { EscribeValores(kardex, SumaTotales(kardex, entradas, salidas, existencia, inventario)); });
}

void SumaKardex(UnidadTrabajo& u, const QString& paso, db::Tabla& kardex, const QString& clave, double entradas,
                double salidas, double existencia, double inventario) {
  if (kardex.IndexName().compare(kTagKardex, Qt::CaseInsensitive) != 0) kardex.SetIndexName(kTagKardex);
  // Once the step is done, no row is made, and only the unit's change call runs.
  if (!u.Hecho(paso) && !kardex.FindKey({clave})) {
    // The key's row made empty first, outside the journal: it carries no
    // quantity, and the unique tag keeps it one (a station that made it
    // meanwhile, or a run killed after making it, leaves the one there).
    kardex.Append();
    try {
      kardex.FieldByName(QStringLiteral("CLPRO_I")).SetAsString(clave);
      kardex.Post();
    } catch (const plat::Error&) {
      kardex.Cancel();
    }
    if (!kardex.FindKey({clave}))
      throw plat::Error(plat::Clase::NoExiste, QStringLiteral("No se pudo hacer el renglón de totales de %1").arg(clave));
  }
  CambiaFilaEnUnidad(u, paso, kardex, QStringLiteral("El producto %1 está en uso en los totales").arg(clave),
                     [&](const db::Dataset& fila) { return SumaTotales(fila, entradas, salidas, existencia, inventario); });
}

// An entry adds cantidad to ENTRA_I unsigned, so a negative quantity lowers entries. An exit with
// signo -1 and cantidad 5 adds -5 to SALID_I and to EXIST_I.
void ActualizaKardexMovimiento(db::Tabla& kardex, int signo, const QString& clave, int concepto, double cantidad,
                               double existencia) {
  try {
    if (EsEntrada(concepto))
      SumaKardex(kardex, clave, cantidad, 0, signo * cantidad, existencia);
    else
      SumaKardex(kardex, clave, 0, signo * cantidad, signo * cantidad, existencia);
  } catch (const std::exception&) {
    // The totals are a summary beside the stock: a failure leaves the row as
    // it was and the posting goes on.
  }
}
