#pragma once
// The size a benchmark measures at: its own, or, with $VORLAN_BENCH_MINIMO
// set, the smallest that still takes every path of the benchmark. The
// suite runs every program so (cmake/HumoBench.cmake), to see that it ends
// and prints its counters; figures of such a run mean nothing.
//
//   const int kProductos = TamanoBench(1'000'000, 1'000);

#include <QtGlobal>

#include <cstdint>
#include <vector>

inline bool MinimoBench() {
  static const bool minimo = qEnvironmentVariableIsSet("VORLAN_BENCH_MINIMO");
  return minimo;
}

inline int TamanoBench(int medida, int minima) { return MinimoBench() ? minima : medida; }

// The sizes a case is measured at, or only the first (the smallest) with
// $VORLAN_BENCH_MINIMO set: ->ArgsProduct({TamanosBench({30, 300})}).
inline std::vector<int64_t> TamanosBench(std::vector<int64_t> medidas) {
  if (MinimoBench()) medidas.resize(1);
  return medidas;
}
