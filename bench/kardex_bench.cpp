// The stock of one product counted again from a company's documents, and
// the alternate stock card of a product with many lines. The company holds
// 200,000 remission lines, 50,000 invoice lines, 50,000 purchase lines and
// 200,000 movement rows over 10,000 products; the product "P0" has one
// remission line and one movement row in every hundred and one invoice line
// in every 25 (5,734 rows on its card once cancelled, converted and
// concept-54 lines are left out).
//
// Each recount case times 20 products spread over the catalogue and reports
// the worst and the median; the card case builds the whole card without
// showing it.

#include "empresa_bench.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_usuarios.h"
#include "inventory/Costeo.h"
#include "inventory/RecalculoExistencia.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "platform/db/Consulta.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "shell/LineasConfiguracion.h"
#include "tablas/TablasVorlan.h"
#include "tamano_bench.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QString kDatos = QStringLiteral("C:\\VRL\\DATOS");
const int kProductos = TamanoBench(10'000, 100);
const int kRemisiones = TamanoBench(200'000, 2'000);
const int kFacturas = TamanoBench(50'000, 500);
const int kCompras = TamanoBench(50'000, 500);
const int kMovimientos = TamanoBench(200'000, 2'000);
constexpr int kRecuentos = 20;

// Maps a row index to a product key: every index with i % 100 == 1 goes to "P0", the rest to P(i %
// kProductos). With 10,000 products, i = 101 gives "P0", i = 102 gives "P102", and i = 10,000 also
// gives "P0" through the modulo, so "P0" gets rows from both branches.
QString Clave(int i) { return i % 100 == 1 ? QStringLiteral("P0") : QStringLiteral("P%1").arg(i % kProductos); }

// Builds the company once per process: the static lambda runs on the first call only, and the
// static temporary folder lives until exit, so every case below reads the same tables.
void Prepara() {
  static QTemporaryDir dir;
  static const bool hecha = [] {
    PreparaEmpresaBench(dir, kDatos);
    QString programa;
    CarpetaLocal(programa);
    // Writes a users file holding a single ADMINISTRADOR user into the program folder that
    // CarpetaLocal filled in.
    TRegistroUsuario administrador;
    administrador.NombreUsuario = QStringLiteral("ADMINISTRADOR");
    fs::EscribeAtomico(fs::Une(programa, QStringLiteral("usuarios.def")), administrador.ABytes());
    for (const char* t : {"INVENTAR.DBF", "MOVINVEN.DBF", "Kardex.dbf"})
      CreaTablaBench(kDatos, db::CarpetaTabla::Inventario, t);
    CreaTablaBench(kDatos, db::CarpetaTabla::Remisiones, QStringLiteral("RemisioD.dbf"));
    CreaTablaBench(kDatos, db::CarpetaTabla::Datos, QStringLiteral("FacturaD.dbf"));
    CreaTablaBench(kDatos, db::CarpetaTabla::Datos, QStringLiteral("ComprasD.dbf"));
    CreaTablaBench(kDatos, db::CarpetaTabla::Datos, QStringLiteral("comovinv.dbf"));

    // Every dated row falls within the year from this day, since each adds i % 365 days.
    const QDate dia(2024, 1, 1);
    LlenaTablaBench(kDatos, kTablaProductos, kProductos, [](db::Tabla& t, int i) {
      t.FieldByName("CLPRO_I").SetAsString(QStringLiteral("P%1").arg(i));
      t.FieldByName("DSCPR_I").SetAsString(QStringLiteral("Producto %1").arg(i));
    });
    // Five remission lines per document (i / 5), quantities cycling 1, 2, 3, and every 50th row
    // carries TREGI_FD "C".
    LlenaTablaBench(kDatos, QStringLiteral("RemisioD.dbf"), kRemisiones, [&](db::Tabla& t, int i) {
      t.FieldByName("CLDOC_FD").SetAsString(QString::number(i / 5));
      t.FieldByName("CLPRO_FD").SetAsString(Clave(i));
      t.FieldByName("CANTI_FD").SetAsFloat(1 + i % 3);
      t.FieldByName("FEDOC_FD").SetAsDate(dia.addDays(i % 365));
      if (i % 50 == 0) t.FieldByName("TREGI_FD").SetAsString(QStringLiteral("C"));
    });
    // Invoice lines use key 4i + 1, which hits i % 100 == 1 whenever i is a multiple of 25, so
    // "P0" gets one invoice line in every 25; every 7th row has TDOCU_FD "R".
    LlenaTablaBench(kDatos, QStringLiteral("FacturaD.dbf"), kFacturas, [&](db::Tabla& t, int i) {
      t.FieldByName("CLDOC_FD").SetAsString(QString::number(i / 5));
      t.FieldByName("CLPRO_FD").SetAsString(Clave(i * 4 + 1));
      t.FieldByName("CANTI_FD").SetAsFloat(1);
      t.FieldByName("FEDOC_FD").SetAsDate(dia.addDays(i % 365));
      if (i % 7 == 0) t.FieldByName("TDOCU_FD").SetAsString(QStringLiteral("R"));
    });
    // Purchase keys use 4i + 2, which is even and so never 1 modulo 100, and with 10,000 products
    // never a multiple of 10,000; purchases then never carry "P0".
    LlenaTablaBench(kDatos, QStringLiteral("ComprasD.dbf"), kCompras, [&](db::Tabla& t, int i) {
      t.FieldByName("CLDOC_OD").SetAsString(QString::number(i / 10));
      t.FieldByName("CLPRO_OD").SetAsString(Clave(i * 4 + 2));
      t.FieldByName("CANTI_OD").SetAsFloat(12);
      t.FieldByName("FEDOC_OD").SetAsDate(dia.addDays(i % 365));
    });
    // Movement concepts cycle through these five by i % 5, four rows per document, each of
    // quantity 2.
    const int conceptos[] = {ConceptoVentaRemision, ConceptoCompra, ConceptoAjusteEntrada, ConceptoAjusteSalida,
                             ConceptoCancelacionVenta};
    LlenaTablaBench(kDatos, kTablaMovimientos, kMovimientos, [&](db::Tabla& t, int i) {
      t.FieldByName("CLDOC_MI").SetAsInteger(i / 4);
      t.FieldByName("CLPRO_MI").SetAsString(Clave(i));
      t.FieldByName("TIMOV_MI").SetAsInteger(conceptos[i % 5]);
      t.FieldByName("CANTI_MI").SetAsFloat(2);
      t.FieldByName("FEDOC_MI").SetAsDate(dia.addDays(i % 365));
    });
    std::printf("%d productos; %d líneas de remisión, %d de factura, %d de compra, %d movimientos\n", kProductos,
                kRemisiones, kFacturas, kCompras, kMovimientos);
    return true;
  }();
  (void)hecha;
}

// Sorts the times in place and needs at least one, since back() and the middle element are read;
// "lineas" is the total of the four detail tables, not the rows actually read.
void Informa(benchmark::State& estado, std::vector<double>& tiempos) {
  std::sort(tiempos.begin(), tiempos.end());
  estado.counters["peor_ms"] = tiempos.back();
  estado.counters["mediana_ms"] = tiempos[tiempos.size() / 2];
  estado.counters["lineas"] = kRemisiones + kFacturas + kCompras + kMovimientos;
}

void BM_RecuentoDeUnProducto(benchmark::State& estado) {
  Prepara();
  db::Tabla productos;
  productos.SetCarpeta(kDatos);
  productos.SetNombreTabla(kTablaProductos);
  productos.Open();
  productos.SetIndexName(kTagClaveProducto);
  std::vector<double> tiempos;
  for (auto _ : estado) {
    for (int i = 1; i <= kRecuentos; ++i) {
      // Spreads the keys evenly: with 10,000 products the step is 500, giving P499, P999 and so on
      // up to P9999, all of them filled in Prepara.
      const QString clave = QStringLiteral("P%1").arg(i * (kProductos / kRecuentos) - 1);
      // The lookup is not timed and leaves the products table on that key's row before the recount
      // is given the table.
      if (!productos.FindKey({clave})) estado.SkipWithError("producto no hallado");
      const auto t0 = std::chrono::steady_clock::now();
      RecalculaExistenciaProducto(clave, productos);
      tiempos.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  Informa(estado, tiempos);
}
BENCHMARK(BM_RecuentoDeUnProducto)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TarjetaAlternaDeUnProductoConMuchasFilas(benchmark::State& estado) {
  Prepara();
  // The query is built and its rows counted once, outside the loop, so "filas_tarjeta" reports the
  // card's size without adding to the timed runs.
  const QString consulta = ConsultaKardexAlterno(db::Carpetas{kDatos, {}, {}, {}}, QStringLiteral("P0"));
  db::Consulta filas;
  filas.SetSQL(consulta);
  filas.Open();
  estado.counters["filas_tarjeta"] = static_cast<double>(filas.RecordCount());
  std::vector<double> tiempos;
  for (auto _ : estado) {
    const auto t0 = std::chrono::steady_clock::now();
    MuestraKardexAlterno(consulta, QStringLiteral("P0"), QString(), false);
    tiempos.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  Informa(estado, tiempos);
}
// Three iterations, so the worst and median counters come from three builds of the card.
BENCHMARK(BM_TarjetaAlternaDeUnProductoConMuchasFilas)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
