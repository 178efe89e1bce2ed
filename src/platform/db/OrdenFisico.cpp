// Physical order: records by number, deleted ones skipped.

#include "platform/Error.h"
#include "platform/db/Almacen.h"
#include "platform/db/Orden.h"

namespace db {
namespace {

// Walks the table's records by record number, asking the store for the next live one on each step,
// with no index behind it: seeks by key and ranges throw, and the live count is kept
// incrementally.
class OrdenPorNumero final : public Orden {
 public:
  explicit OrdenPorNumero(Almacen& a) : a_(a) {}

  QString Nombre() const override { return {}; }

  qint64 Primero() override { return Desde(1, +1); }
  qint64 Ultimo() override { return Desde(a_.Cuenta(), -1); }
  qint64 Siguiente() override { return Desde(actual_ + 1, +1); }
  // At position 0 (nothing visited yet) there is no previous record, so 0 comes back without
  // touching the store.
  qint64 Anterior() override { return actual_ > 0 ? Desde(actual_ - 1, -1) : 0; }

  qint64 VeA(qint64 n) override {
    const char* r = a_.Lee(n);
    // A missing or deleted record gives 0 and leaves the current position where it was.
    if (!r || a_.Borrado(r)) return 0;
    return actual_ = n;
  }

  qint64 Actual() const override { return actual_; }

  qint64 Busca(const QVariantList&, bool) override { throw SinIndice(); }
  void FijaRango(const QVariantList&, const QVariantList&) override { throw SinIndice(); }
  void QuitaRango() override {}
  bool ConRango() const override { return false; }

  qint64 Cuenta() override {
    if (a_.Renumera()) return a_.Cuenta();  // nothing marked deleted
    const qint64 total = a_.Cuenta();
    // The table shrank since the last count (packed or emptied), so counting restarts from row 1.
    if (total < contadosHasta_) Refresca();
    // Only rows appended since the last count are checked: with 10 counted, 8 live, and 12 now,
    // rows 11 and 12 are read.
    for (qint64 n = contadosHasta_ + 1; n <= total; ++n)
      if (!a_.Borrado(a_.Lee(n))) ++vivos_;
    contadosHasta_ = total;
    return vivos_;
  }

  void Refresca() override {
    contadosHasta_ = 0;
    vivos_ = 0;
  }

 private:
  // A row gone since the count (another station) is skipped.
  qint64 Desde(qint64 n, int paso) {
    const qint64 vivo = a_.Vivo(n, paso);
    // A step that finds no live row returns 0 and keeps the old position.
    if (vivo) actual_ = vivo;
    return vivo;
  }

  plat::Error SinIndice() const {
    return plat::Error(plat::Clase::Estado, QStringLiteral("La tabla %1 no tiene un índice activo").arg(a_.Nombre()));
  }

  Almacen& a_;
  qint64 actual_ = 0;
  qint64 contadosHasta_ = 0;
  qint64 vivos_ = 0;
};

}  // namespace

std::unique_ptr<Orden> OrdenFisico(Almacen& almacen) { return std::make_unique<OrdenPorNumero>(almacen); }

}  // namespace db
