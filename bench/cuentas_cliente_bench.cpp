// The customer catalogue's "Saldo...": finding the customer's latest invoice
// account among 100,000 receivable rows of 1,000 customers (100 rows each,
// numbered in the order they were written). The customer "C1" wrote its rows
// first, so a walk from the end of the table crosses almost all of them
// before it finds one; "C1000" wrote last.
//
// Target: <= 5 ms a lookup for either customer.

#include "customers/CxCDocumento.h"
#include "empresa_bench.h"
#include "platform/db/Tabla.h"
#include "tamano_bench.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const QString kDatos = QStringLiteral("C:\\VRL\\DATOS");
const int kClientes = TamanoBench(1'000, 10);
const int kCuentasPorCliente = TamanoBench(100, 10);

void Prepara() {
  static QTemporaryDir dir;
  static const bool hecha = [] {
    PreparaEmpresaBench(dir, kDatos);
    CreaTablaBench(kDatos, db::CarpetaTabla::Datos, QStringLiteral("Cucobrar.dbf"));
    // Customer by customer, as their invoices were written.
    LlenaTablaBench(kDatos, QStringLiteral("Cucobrar.dbf"), kClientes * kCuentasPorCliente, [](db::Tabla& t, int i) {
      t.FieldByName("NUFAC_CC").SetAsInteger(i + 1);
      t.FieldByName("CLCLI_CC").SetAsString(QStringLiteral("C%1").arg(1 + i / kCuentasPorCliente));
      t.FieldByName("TIMOV_CC").SetAsString(QStringLiteral("1"));
      t.FieldByName("OPERA_CC").SetAsString(QStringLiteral("C"));
      t.FieldByName("IMCUE_CC").SetAsFloat(100);
    });
    std::printf("%d cuentas de %d clientes\n", kClientes * kCuentasPorCliente, kClientes);
    return true;
  }();
  (void)hecha;
}

void BM_UltimaCuentaCliente(benchmark::State& estado) {
  Prepara();
  const QString cliente = QStringLiteral("C%1").arg(estado.range(0));
  const QString esperada = QString::number(estado.range(0) * kCuentasPorCliente);
  for (auto _ : estado) {
    const QString cuenta = UltimaCuentaCliente(cliente);
    if (cuenta != esperada) estado.SkipWithError("cuenta equivocada");
    benchmark::DoNotOptimize(cuenta);
  }
  estado.counters["filas"] = kClientes * kCuentasPorCliente;
  estado.counters["marca_ms"] = 5;
}
BENCHMARK(BM_UltimaCuentaCliente)->Arg(1)->Arg(kClientes)->Unit(benchmark::kMillisecond);

}  // namespace
