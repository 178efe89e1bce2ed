// Production index on a 1,000,000-row product table: exact key search on a
// character tag (median of single searches, warm), appending rows with three
// tags kept, and rebuilding three tags from every row.
//
// Targets: search <= 5 us median; append >= 30,000 rows/s; rebuild <= 3 s.

#include "platform/db/mdx/MdxArchivo.h"
#include "tamano_bench.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>

namespace {

// Row count shared by the in-memory table, the index file and every benchmark below; search keys
// come from rows 0..kFilas-1 and appended rows are numbered from kFilas+1.
const int kFilas = TamanoBench(1'000'000, 1'000);

const QVector<db::DefCampo>& Campos() {
  // Built once; every MdxArchivo here is opened with this list, and the column indices 0, 1, 2
  // that Fila fills and the accessors read follow this order.
  static const QVector<db::DefCampo> c = {{QStringLiteral("CODIG_I"), u'C', 13, 0},
                                          {QStringLiteral("DESCR_I"), u'C', 40, 0},
                                          {QStringLiteral("PRECI_I"), u'N', 12, 2}};
  return c;
}

QVariantList Fila(int i) {
  // Codes in an order unrelated to the record number, as a catalogue has them.
  const qint64 codigo = (static_cast<qint64>(i) * 7'368'787) % 10'000'019;
  // Zero-padded to 12 digits after "P", so e.g. i=1 gives "P000007368787", 13 characters, the
  // width of CODIG_I; the price is (i % 100,000) × 0.25, e.g. i=123,456 gives 5,864.
  return {QStringLiteral("P%1").arg(codigo, 12, 10, QChar(u'0')),
          QStringLiteral("Producto de prueba número %1 marca %2").arg(i).arg(i % 977),
          (i % 100'000) * 0.25};
}

// All rows held in memory; Recorre hands out a walker that captures this, so the table must
// outlive it, which the static in LaTabla guarantees.
struct Tabla {
  std::vector<QVariantList> filas;
  Tabla() {
    filas.reserve(kFilas);
    for (int i = 0; i < kFilas; ++i) filas.push_back(Fila(i));
  }
  db::RecorreRegistros Recorre() const {
    return [this](const db::VisitaRegistro& v) {
      for (size_t i = 0; i < filas.size(); ++i) {
        const QVariantList& f = filas[i];
        // Record numbers are 1-based (row 0 is record 1); the accessor returns the row's value for
        // a column index.
        v(static_cast<std::uint32_t>(i + 1), [&f](int c) { return f[c]; });
      }
    };
  }
};

const Tabla& LaTabla() {
  // Built on first use and shared by the index build, the key sampling, the appends and the
  // rebuild, so its cost falls outside the timed loops.
  static const Tabla t;
  return t;
}

// A file with the three tags over the million rows, made once.
struct Archivo {
  QTemporaryDir dir;
  // Initialised after dir because members are constructed in declaration order, so dir.path() is
  // ready here.
  QString ruta = dir.path() + QStringLiteral("/inventar.mdx");
  Archivo() {
    // The file must exist before it is opened; each AgregaTag then walks every row to fill its
    // tag, the second over UPPER(DESCR_I).
    db::MdxArchivo::Crea(ruta, QStringLiteral("INVENTAR"));
    db::MdxArchivo mdx(ruta, Campos());
    mdx.AgregaTag({QStringLiteral("CODIG_I"), QStringLiteral("CODIG_I")}, LaTabla().Recorre());
    mdx.AgregaTag({QStringLiteral("DSCPR_I"), QStringLiteral("UPPER(DESCR_I)")}, LaTabla().Recorre());
    mdx.AgregaTag({QStringLiteral("PRECI_I"), QStringLiteral("PRECI_I")}, LaTabla().Recorre());
  }
};

Archivo& ElArchivo() {
  static Archivo a;
  return a;
}

void BM_FindKeyCaracter(benchmark::State& estado) {
  db::MdxArchivo mdx(ElArchivo().ruta, Campos());
  db::CursorMdx c(mdx, QStringLiteral("CODIG_I"));
  std::mt19937 azar(1);
  std::vector<QByteArray> claves;
  for (int i = 0; i < 4096; ++i) {
    // Seed 1 makes the 4,096 sampled rows the same on every run.
    const int fila = std::uniform_int_distribution<int>(0, kFilas - 1)(azar);
    // Keys go through ClaveDeValor, so the search gets the tag's own key form rather than the raw
    // field text.
    claves.push_back(mdx.ClaveDeValor(QStringLiteral("CODIG_I"), LaTabla().filas[static_cast<size_t>(fila)][0]));
  }
  for (const auto& k : claves) c.Busca(k);  // warm
  std::vector<double> tiempos;
  size_t i = 0;
  for (auto _ : estado) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = c.Busca(claves[i++ % claves.size()]);
    const auto t1 = std::chrono::steady_clock::now();
    // A missing key marks the run as failed but the loop still finishes so the counters are
    // filled.
    if (!ok) estado.SkipWithError("clave no hallada");
    tiempos.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  // Partial sort puts the median at size/2; with 200,000 samples that is element 100,000.
  std::nth_element(tiempos.begin(), tiempos.begin() + static_cast<long>(tiempos.size() / 2), tiempos.end());
  estado.counters["mediana_us"] = tiempos[tiempos.size() / 2];
  estado.counters["claves"] = kFilas;
  estado.counters["marca_mediana_us"] = 5;
}
BENCHMARK(BM_FindKeyCaracter)->Iterations(TamanoBench(200'000, 1'000))->Unit(benchmark::kMicrosecond);

void BM_AgregaConTresTags(benchmark::State& estado) {
  const int kNuevas = TamanoBench(50'000, 100);
  std::vector<QVariantList> nuevas;
  for (int i = 0; i < kNuevas; ++i) nuevas.push_back(Fila(kFilas + i));
  for (auto _ : estado) {
    // The copy happens with timing paused, so each iteration appends to an unchanged base of
    // kFilas rows and the shared file stays untouched.
    estado.PauseTiming();
    QTemporaryDir dir;
    const QString ruta = dir.path() + QStringLiteral("/copia.mdx");
    QFile::copy(ElArchivo().ruta, ruta);
    db::MdxArchivo mdx(ruta, Campos());
    estado.ResumeTiming();
    for (int i = 0; i < kNuevas; ++i) {
      const QVariantList& f = nuevas[static_cast<size_t>(i)];
      mdx.Agrega(static_cast<std::uint32_t>(kFilas + 1 + i), [&f](int c) { return f[c]; });
    }
  }
  // Items over elapsed time gives rows per second, compared with the 30,000 mark.
  estado.SetItemsProcessed(estado.iterations() * kNuevas);
  estado.counters["filas_base"] = kFilas;
  estado.counters["marca_items/s"] = 30'000;
}
BENCHMARK(BM_AgregaConTresTags)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RegeneraTresTags(benchmark::State& estado) {
  db::MdxArchivo mdx(ElArchivo().ruta, Campos());
  // Rebuilds the shared file in place from the same rows the tags were built from.
  for (auto _ : estado) mdx.Regenera(LaTabla().Recorre());
  estado.counters["filas"] = kFilas;
  estado.counters["marca_ms"] = 3000;
}
BENCHMARK(BM_RegeneraTresTags)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
