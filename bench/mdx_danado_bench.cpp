// Damaged production indexes, many more than the table layer's tests try:
// seeded mutations of up to six bytes of an index's file header and tag
// table (support/MutacionesMdx.h), each table opened and used as a station
// uses it. Every open must give the whole table or refuse it as damaged;
// the run fails on any other outcome (a tag left out, a repeated unique key
// accepted, a walk short of rows).
//
// Figures: mutations tried per second; how many opened whole, with a tag
// renamed, or were refused as damaged. Mark: no failure.

#include "support/MutacionesMdx.h"
#include "tamano_bench.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <random>

namespace {

const int kMutaciones = TamanoBench(20'000, 200);

void BM_MdxDanado(benchmark::State& estado) {
  QTemporaryDir dir;
  const prueba::MuestraMdx muestra(dir.path());
  std::map<prueba::Desenlace, double> cuenta;
  QString primera;
  for (auto _ : estado) {
    std::mt19937 azar(20260144);
    cuenta.clear();
    for (int k = 0; k < kMutaciones; ++k) {
      QString detalle;
      const prueba::Desenlace d = muestra.Prueba(muestra.Muta(azar, 6), detalle);
      ++cuenta[d];
      if (d == prueba::Desenlace::Falla && primera.isEmpty()) primera = QStringLiteral("%1: %2").arg(k).arg(detalle);
    }
  }
  estado.SetItemsProcessed(estado.iterations() * kMutaciones);
  estado.counters["mutaciones"] = kMutaciones;
  estado.counters["enteras"] = cuenta[prueba::Desenlace::Entera];
  estado.counters["renombradas"] = cuenta[prueba::Desenlace::Renombrada];
  estado.counters["danadas"] = cuenta[prueba::Desenlace::Danada];
  estado.counters["fallas"] = cuenta[prueba::Desenlace::Falla];
  estado.counters["marca_fallas"] = 0;
  if (!primera.isEmpty()) estado.SkipWithError(primera.toStdString().c_str());
}
BENCHMARK(BM_MdxDanado)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
