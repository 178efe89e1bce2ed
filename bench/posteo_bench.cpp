// Posting a long document: a movement document of 300, 1,000 and 3,000
// lines (a purchase entry, concept 51, each line a product of its own with a
// cost, so every line moves its stock, averages its cost, takes its place in
// the cost history and adds its totals) saved in the movement window; and a
// purchase receipt of as many lines saved with Ctrl+G in the purchase window. Into a company of
// 20,000 products with their totals rows. Reports each time and its time
// per line.
//
// Mark: linear in the lines (the time per line at 3,000 no worse than 1.5×
// the one at 300); 1,000 lines within 1 s.

#include "foundation/ArchivosPrograma.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_usuarios.h"
#include "inventory/movinv.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "platform/db/Tabla.h"
#include "platform/fs/CarpetaEjecucion.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/PuertaModal.h"
#include "purchasing/Compras.h"
#include "shell/LineasConfiguracion.h"
#include "tablas/TablasVorlan.h"
#include "compania_compras_bench.h"
#include "tamano_bench.h"
#include "venta_bench.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QString kPrograma = QStringLiteral("C:\\VRL");
const QString kDatos = QStringLiteral("C:\\VRL\\DATOS");
const int kProductos = TamanoBench(20'000, 100);

void Prepara() {
  static QTemporaryDir dir;
  static const bool hecha = [] {
    qputenv("VORLAN_ROOT", QFile::encodeName(dir.path()));
    CreaCompaniaComprasBench(kPrograma, kDatos, kProductos, QStringLiteral("5000"));
    return true;
  }();
  (void)hecha;
}

// The product of line `i` of the `corrida`-th document: each line its own.
int Producto(int corrida, int i) { return 1 + (corrida * 7'919 + i) % kProductos; }

void Anota(benchmark::State& estado, int lineas, const std::vector<double>& tiempos) {
  std::vector<double> v = tiempos;
  std::sort(v.begin(), v.end());
  const double mediana = v.empty() ? 0 : v[v.size() / 2];
  estado.counters["lineas"] = lineas;
  estado.counters["ms"] = mediana;
  estado.counters["ms_por_linea"] = mediana / lineas;
  estado.counters["productos"] = kProductos;
  estado.counters["marca_1000_lineas_ms"] = 1000;
}

// The movement window of user 0, shown and activated.
std::unique_ptr<TFormaMovimientosInventario> VentanaMovimientos() {
  auto v = std::make_unique<TFormaMovimientosInventario>();
  v->Usuario->setText(QStringLiteral("0"));
  v->Show();
  QApplication::setActiveWindow(v.get());
  v->DisparaActivacion();
  QApplication::processEvents();
  return v;
}

// The windows the runs share; closed before the application ends.
std::unique_ptr<TFormaMovimientosInventario> movimientos;
std::unique_ptr<TFormaCompras> compras;

void BM_PostarMovimiento(benchmark::State& estado) {
  Prepara();
  const int lineas = static_cast<int>(estado.range(0));
  if (!movimientos) movimientos = VentanaMovimientos();
  TFormaMovimientosInventario& v = *movimientos;
  std::vector<double> tiempos;
  static int corrida = 0;
  for (auto _ : estado) {
    ++corrida;
    v.BotonNuevo->click();
    if (!v.Capturando()) estado.SkipWithError("no se empezó el documento");
    v.FijaConcepto(QStringLiteral("51"), {});
    db::Tabla& c = *v.TablaDeta;
    for (int i = 0; i < lineas; ++i) {
      const int n = Producto(corrida, i);
      c.Append();
      c.FieldByName(QStringLiteral("CANTIDAD")).SetAsFloat(1 + i % 5);
      c.FieldByName(QStringLiteral("CLAVE")).SetAsString(ClaveBench(n));
      c.FieldByName(QStringLiteral("DESCRIPCION")).SetAsString(DescripcionBench(n));
      c.FieldByName(QStringLiteral("COSTO")).SetAsFloat(6);
      c.Post();
    }
    QApplication::processEvents();
    ui::PuertaModal::LimpiaMensajes();
    const auto t0 = std::chrono::steady_clock::now();
    v.BotonGuardar->click();
    tiempos.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (v.Capturando() || !ui::PuertaModal::Mensajes().isEmpty())
      estado.SkipWithError(qPrintable(QStringLiteral("el movimiento no se guardó: ") +
                                      ui::PuertaModal::Mensajes().join(u';')));
  }
  Anota(estado, lineas, tiempos);
}
BENCHMARK(BM_PostarMovimiento)
    ->ArgsProduct({TamanosBench({300, 1'000, 3'000})})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The purchase window of user 0, shown and activated (capture table claimed).
std::unique_ptr<TFormaCompras> Ventana() {
  auto v = std::make_unique<TFormaCompras>();
  v->Usuario->setText(QStringLiteral("0"));
  v->show();
  QApplication::setActiveWindow(v.get());
  v->DisparaActivacion();
  QApplication::processEvents();
  return v;
}

void BM_GuardarRecepcion(benchmark::State& estado) {
  Prepara();
  const int lineas = static_cast<int>(estado.range(0));
  if (!compras) compras = Ventana();
  TFormaCompras& v = *compras;
  std::vector<double> tiempos;
  static int corrida = 1'000;
  for (auto _ : estado) {
    ++corrida;
    v.Nuevo1->trigger();
    v.EditCLPRV_O->setText(QStringLiteral("S"));
    v.EditCLPRV_OExit();
    db::Tabla& c = *v.TablaDeta;
    for (int i = 0; i < lineas; ++i) {
      const int n = Producto(corrida, i);
      c.Append();
      c.FieldByName(QStringLiteral("CANTIDAD")).SetAsFloat(1 + i % 5);
      c.FieldByName(QStringLiteral("CLAVE")).SetAsString(ClaveBench(n));
      c.FieldByName(QStringLiteral("PRODUCTO")).SetAsString(DescripcionBench(n));
      c.FieldByName(QStringLiteral("PRECIO")).SetAsFloat(6);
      c.FieldByName(QStringLiteral("IMPUESTO")).SetAsFloat(16);
      c.Post();
    }
    v.CalculaTotalesCompra();
    QApplication::processEvents();
    ui::PuertaModal::LimpiaMensajes();
    const auto t0 = std::chrono::steady_clock::now();
    v.Guardar1->trigger();
    tiempos.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (v.EnAlta() || !ui::PuertaModal::Mensajes().isEmpty())
      estado.SkipWithError(qPrintable(QStringLiteral("la recepción no se guardó: ") +
                                      ui::PuertaModal::Mensajes().join(u';')));
  }
  Anota(estado, lineas, tiempos);
}
BENCHMARK(BM_GuardarRecepcion)
    ->ArgsProduct({TamanosBench({300, 1'000, 3'000})})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  fs::AseguraCarpetaEjecucion();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::Aplicacion app(argc, argv);
  ui::PuertaModal::ModoPrueba(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  movimientos.reset();
  compras.reset();
  return 0;
}
