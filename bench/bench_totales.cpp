// The totals of a sale, run after every line captured: a capture table of
// 1,000 lines (the Paradox table of a station) over a 100,000-product
// INVENTAR.DBF. Two cases: a run that changes nothing (every amount already
// its own), and a run in which every line's quantity changed, so each line
// is repriced by the volume policy of its product. The product table is
// held open as the sale screen holds it, each line's product found through
// it when the line was captured. Each reports the median and the worst run.
//
// Mark: <= 5 ms for the worst run of either case (counter "marca_ms").

#include "inventory/RegistroProducto.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "pos/ImportesVenta.h"
#include "pos/TablasVenta.h"
#include "pos/TotalesVenta.h"
#include "tablas/TablasVorlan.h"
#include "tamano_bench.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

const QString kPrograma = QStringLiteral("C:\\VRL");
const QString kDatos = QStringLiteral("C:\\VRL\\DATOS");
const int kProductos = TamanoBench(100'000, 1'000);
const int kLineas = TamanoBench(1'000, 100);
const int kCorridas = TamanoBench(30, 3);

std::unique_ptr<db::Tabla> Abre(const QString& carpeta, const QString& archivo, const QString& tag = {}) {
  auto t = std::make_unique<db::Tabla>();
  t->SetCarpeta(carpeta);
  t->SetNombreTabla(archivo);
  if (!tag.isEmpty()) t->SetIndexName(tag);
  t->Open();
  return t;
}

int Producto(int i) { return static_cast<int>(static_cast<qint64>(i) * 7'919 % kProductos); }
QString Clave(int i) { return QStringLiteral("P%1").arg(Producto(i)); }

// The company's tables, the products and the capture, made once.
void Prepara() {
  static QTemporaryDir dir;
  static const bool hecha = [] {
    qputenv("VORLAN_ROOT", QFile::encodeName(dir.path()));
    CreaTablasEmpresa(db::Carpetas{kDatos, {}, {}, kPrograma});
    {
      auto t = Abre(kDatos, kTablaProductos);
      for (int i = 0; i < kProductos; ++i) {
        TRegistroProducto p;
        p.CLPRO_I = QStringLiteral("P%1").arg(i);
        p.DSCPR_I = QStringLiteral("Producto %1").arg(i);
        p.PPUBL_I = Dinero::DeDiezmilesimas(100'000 + i);
        p.PLIS2_I = Dinero::DeDiezmilesimas(90'000 + i);
        p.PLIS3_I = Dinero::DeDiezmilesimas(80'000 + i);
        p.POLI1_I = 10;
        p.POLI2_I = 50;
        p.UEMPA_I = 12;
        t->Append();
        p.Escribe(*t);
        t->Post();
      }
    }
    // As the sale screen holds it: the station's table, of this process alone.
    db::Tabla::DelProceso(kPrograma, QStringLiteral("Deta.db"), true);
    auto captura = Abre(kPrograma, QStringLiteral("Deta.db"));
    for (int i = 0; i < kLineas; ++i) {
      const Dinero precio = Dinero::DeDiezmilesimas(100'000 + i);
      captura->Append();
      // As the capture fills a line from its product: key and description.
      captura->FieldByName(QStringLiteral("CLAVE")).SetAsString(Clave(i));
      captura->FieldByName(QStringLiteral("PRODUCTO")).SetAsString(QStringLiteral("Producto %1").arg(Producto(i)));
      captura->FieldByName(QStringLiteral("CANTIDAD")).SetAsFloat(1);
      captura->FieldByName(QStringLiteral("PRECIO")).SetAsFloat(precio.Real());
      captura->FieldByName(QStringLiteral("IMPORTE")).SetAsFloat(ImporteLinea(1, precio, 0).Real());
      captura->FieldByName(QStringLiteral("IMPUESTO")).SetAsFloat(16);
      captura->FieldByName(QStringLiteral("COSTO")).SetAsFloat(7);
      captura->Post();
    }
    return true;
  }();
  (void)hecha;
}

// Times kCorridas runs; `antes` runs untimed before each (what changed on
// the capture since the last run).
void Corre(benchmark::State& estado, const std::function<void(db::Tabla&, int)>& antes) {
  Prepara();
  auto captura = Abre(kPrograma, QStringLiteral("Deta.db"));
  auto productos = Abre(kDatos, kTablaProductos, kTagClaveProducto);
  // As the screen captured the lines: each line's key found through the
  // product table it keeps open, which the totals then use.
  db::Campo& clave = captura->FieldByName(QStringLiteral("CLAVE"));
  for (captura->First(); !captura->Eof(); captura->Next())
    if (!LocalizaProducto(*productos, clave.AsString())) estado.SkipWithError("producto no hallado");
  std::vector<double> tiempos;
  ReglasTotales reglas;
  for (auto _ : estado) {
    for (int corrida = 0; corrida < kCorridas; ++corrida) {
      antes(*captura, corrida);
      const auto t0 = std::chrono::steady_clock::now();
      const TotalesVenta t = CalculaTotalesCaptura(*captura, productos.get(), reglas);
      const auto t1 = std::chrono::steady_clock::now();
      if (t.Partidas != kLineas) estado.SkipWithError("partidas de menos");
      tiempos.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
  }
  std::sort(tiempos.begin(), tiempos.end());
  estado.counters["peor_ms"] = tiempos.back();
  estado.counters["mediana_ms"] = tiempos[tiempos.size() / 2];
  estado.counters["corridas"] = static_cast<double>(tiempos.size());
  estado.counters["partidas"] = kLineas;
  estado.counters["productos"] = kProductos;
  estado.counters["marca_ms"] = 5;
}

void BM_TotalesSinCambios(benchmark::State& estado) {
  Corre(estado, [](db::Tabla&, int) {});
}
BENCHMARK(BM_TotalesSinCambios)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TotalesRepreciando(benchmark::State& estado) {
  // Every quantity changed: each line's amount no longer matches.
  Corre(estado, [](db::Tabla& captura, int corrida) {
    db::Campo& cantidad = captura.FieldByName(QStringLiteral("CANTIDAD"));
    for (captura.First(); !captura.Eof(); captura.Next()) {
      captura.Edit();
      cantidad.SetAsFloat(1 + (corrida % 2) * 11);
      captura.Post();
    }
  });
}
BENCHMARK(BM_TotalesRepreciando)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
