// Saving a sale on the sale screen: a 20-line remission saved with F10 (the
// whole save: final number, header, lines, stock and per-product totals,
// journal; no printing), timed from the key to the saved phase, while two
// other stations (processes of this program on the same root) save
// remissions without pause, into a company of 100,000 products (with their
// totals rows) and 100,000 remissions of two lines each. Reports the
// median, the 95th percentile, the other stations' saves and the sizes of
// the tables; and, for comparison, the same with no other station.
//
// Mark: <= 50 ms median with two other stations saving.
//
// Long sales, alone: a remission of 30, 300 and 1,000 lines saved with F10,
// then its lines loaded back into the capture as the screen shows a saved
// document. Both grow linearly with the lines.
// Mark: a 1,000-line save <= 1 s; the time per line of the save and of the
// load no worse at 1,000 lines than at 30 (counters ms_por_linea).
//
// Beside a month's control files: saves alternate between a month whose
// control folder (Control\MM-yyyy of the program folder, one file a save)
// already holds 3,000 files, as a busy shop's does by the month's end, and
// a month whose folder is empty, the clock set to each in turn; the median
// of each and their ratio; back to back, and spaced 1.2 s apart as a shop's
// saves are (longer than a folder's listing is kept without a look). And
// saves with 3,000 more files in the company's data folder, against the same
// saves without them; and, spaced so, with 3,000 more in the program folder.
// Mark: each ratio <= 1.1.
//
// Run as "bench_guardado --rastros" every save also leaves the traces a shop
// usually keeps: a movement row per line (mi.cnf "con movimientos"), the
// remission lines mirrored (line 63 set) and the control snapshot.
//
// Run as "bench_guardado --estacion" it is one of the other stations: it
// saves five-line remissions until its input closes.

#include "estaciones_bench.h"
#include "tamano_bench.h"
#include "venta_bench.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_usuarios.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "platform/db/Tabla.h"
#include "platform/fs/CarpetaEjecucion.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/PuertaModal.h"
#include "pos/CaptuRap.h"
#include "pos/ControlVenta.h"
#include "shell/LineasConfiguracion.h"
#include "tablas/TablasVorlan.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

const QString kPrograma = QStringLiteral("C:\\VRL");
const QString kDatos = QStringLiteral("C:\\VRL\\DATOS");
const int kProductos = TamanoBench(100'000, 1'000);
const int kRemisiones = TamanoBench(100'000, 1'000);
constexpr int kLineasRemision = 20;
const int kGuardados = TamanoBench(100, 3);
// Saves spaced as a shop's: how many of each kind, and the pause before each.
const int kEspaciados = TamanoBench(15, 2);
const int kPausaMs = TamanoBench(1'200, 10);
bool rastros = false;  // --rastros


// Fills a table of the company made by the registry: its tags dropped, the
// rows appended, the tags built again from them.
void Llena(const QString& archivo, int n, const std::function<void(db::Tabla&, int)>& fila) {
  db::Tabla t;
  t.SetCarpeta(kDatos);
  t.SetNombreTabla(archivo);
  t.SetExclusive(true);
  t.Open();
  const QVector<db::DefTag> tags = t.IndexDefs();
  for (const db::DefTag& tag : tags) t.DeleteIndex(tag.nombre);
  for (int i = 1; i <= n; ++i) {
    t.Append();
    fila(t, i);
    t.Post();
  }
  for (const db::DefTag& tag : tags) t.AddIndex(tag);
}

void Prepara() {
  static QTemporaryDir dir;
  static const bool hecha = [] {
    qputenv("VORLAN_ROOT", QFile::encodeName(dir.path()));
    fs::CreaCarpeta(kDatos);
    QStringList conf = ValoresInicialesConfiguracion();
    conf[ConfCarpetaDatos - 1] = kDatos;
    conf[ConfMaximoPartidas - 1] = QStringLiteral("1000");
    if (rastros) {
      conf[ConfCarpetaRemisiones - 1] = kDatos;
      fs::ReescribeLineas(fs::Une(kPrograma, QStringLiteral("mi.cnf")), {QStringLiteral("con movimientos")});
    }
    EscribeConfiguracionEmpresa(QStringLiteral("C:\\VRL\\Gener1.cnf"), conf);
    fs::ReescribeLineas(kArchivoInicio, {kPrograma, QStringLiteral("C:\\VRL\\Gener1.cnf"), QString()});
    EscribeAdministradorBench({kDatos, kPrograma});
    EscribeOpcionesVentaBench(kPrograma, true);
    CreaTablasEmpresa(db::Carpetas{kDatos, {}, {}, kPrograma});

    Llena(kTablaProductos, kProductos, [](db::Tabla& t, int i) {
      t.FieldByName(QStringLiteral("CLPRO_I")).SetAsString(ClaveBench(i));
      t.FieldByName(QStringLiteral("DSCPR_I")).SetAsString(DescripcionBench(i));
      t.FieldByName(QStringLiteral("UMEDI_I")).SetAsString(QStringLiteral("pza"));
      t.FieldByName(QStringLiteral("EXIST_I")).SetAsFloat(1'000'000);
      t.FieldByName(QStringLiteral("PPUBL_I")).SetAsFloat(PrecioBench(i));
    });
    Llena(kTablaKardex, kProductos, [](db::Tabla& t, int i) {
      t.FieldByName(QStringLiteral("CLPRO_I")).SetAsString(ClaveBench(i));
      t.FieldByName(QStringLiteral("ENTRA_I")).SetAsFloat(1'000'000);
      t.FieldByName(QStringLiteral("SALID_I")).SetAsFloat(0);
      t.FieldByName(QStringLiteral("EXIST_I")).SetAsFloat(1'000'000);
      t.FieldByName(QStringLiteral("INVEN_I")).SetAsFloat(1'000'000);
    });
    Llena(QStringLiteral("Remision.dbf"), kRemisiones, [](db::Tabla& t, int i) {
      t.FieldByName(QStringLiteral("CLDOC_F")).SetAsInteger(i);
      t.FieldByName(QStringLiteral("CONTROL")).SetAsInteger(i);
      t.FieldByName(QStringLiteral("CLCLI_F")).SetAsString(QStringLiteral("1"));
      t.FieldByName(QStringLiteral("NOMBR_F")).SetAsString(QStringLiteral("PUBLICO EN GENERAL"));
      t.FieldByName(QStringLiteral("IMTOD_F")).SetAsFloat(PrecioBench(i) + PrecioBench(i + 1));
      t.FieldByName(QStringLiteral("PAGOX_F")).SetAsString(QStringLiteral("Efectivo"));
    });
    Llena(QStringLiteral("RemisioD.dbf"), 2 * kRemisiones, [](db::Tabla& t, int i) {
      const int remision = (i + 1) / 2;
      const int producto = 1 + (i * 7'919) % kProductos;
      t.FieldByName(QStringLiteral("CLDOC_FD")).SetAsString(QString::number(remision));
      t.FieldByName(QStringLiteral("CONTROL")).SetAsInteger(remision);
      t.FieldByName(QStringLiteral("CLPRO_FD")).SetAsString(ClaveBench(producto));
      t.FieldByName(QStringLiteral("DEPRO_FD")).SetAsString(DescripcionBench(producto));
      t.FieldByName(QStringLiteral("CANTI_FD")).SetAsFloat(1);
      t.FieldByName(QStringLiteral("PUNPR_FD")).SetAsFloat(PrecioBench(producto));
      t.FieldByName(QStringLiteral("IMPOR_FD")).SetAsFloat(PrecioBench(producto));
    });
    return true;
  }();
  (void)hecha;
}


qint64 Remisiones() {
  db::Tabla t;
  t.SetCarpeta(kDatos);
  t.SetNombreTabla(QStringLiteral("Remision.dbf"));
  t.SetReadOnly(true);
  t.Open();
  return t.CuentaEstimada();
}

double Megas(const QString& archivo) { return MegasTablaBench(kDatos, archivo); }

void BM_GuardarRemision(benchmark::State& estado) {
  Prepara();
  // The other stations, saving from the moment they are ready.
  auto otras = LanzaEstacionesBench(estado, static_cast<int>(estado.range(0)), [](int) {
    QStringList argumentos{QStringLiteral("--estacion")};
    if (rastros) argumentos << QStringLiteral("--rastros");
    return argumentos;
  });
  const std::unique_ptr<TFormaCapturaRapida> pantalla = PantallaBench();
  TFormaCapturaRapida& p = *pantalla;
  std::mt19937 azar(1);
  std::vector<double> tiempos;
  const qint64 antes = Remisiones();
  for (auto _ : estado) {
    for (int i = 0; i < kGuardados; ++i) {
      DocumentoBench(p, kLineasRemision, kProductos, azar);
      const auto t0 = std::chrono::steady_clock::now();
      p.BotonGuardarClick();
      const auto t1 = std::chrono::steady_clock::now();
      tiempos.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      if (p.EstadoCaptura->text() != QStringLiteral("Terminada") || !ui::PuertaModal::Mensajes().isEmpty())
        estado.SkipWithError(qPrintable(QStringLiteral("la venta no se guardó: ") +
                                        ui::PuertaModal::Mensajes().join(u';')));
    }
  }
  const qint64 despues = Remisiones();
  TerminaEstacionesBench(otras);
  AnotaTiemposBench(estado, tiempos);
  estado.counters["guardados_otras"] = static_cast<double>(despues - antes - static_cast<qint64>(tiempos.size()));
  estado.counters["rastros"] = rastros ? 1 : 0;
  if (estado.range(0) == 2) estado.counters["marca_mediana_ms"] = 50;
  estado.counters["productos"] = kProductos;
  estado.counters["remisiones"] = kRemisiones;
  estado.counters["MB_productos"] = Megas(kTablaProductos);
  estado.counters["MB_kardex"] = Megas(kTablaKardex);
  estado.counters["MB_remisiones"] = Megas(QStringLiteral("Remision.dbf"));
  estado.counters["MB_lineas"] = Megas(QStringLiteral("RemisioD.dbf"));
}
BENCHMARK(BM_GuardarRemision)->Arg(2)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// `n` empty files named by `nombre` in a folder (made when missing).
void LlenaCarpeta(const QString& carpeta, int n, const std::function<QString(int)>& nombre) {
  fs::CreaCarpeta(carpeta);
  for (int i = 0; i < n; ++i) {
    QFile f(fs::Local(fs::Une(carpeta, nombre(i))));
    if (!f.open(QIODevice::WriteOnly)) std::fprintf(stderr, "no se pudo crear %s\n", qPrintable(f.fileName()));
  }
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Saves alternating between two moments of the clock (each save's control
// file goes to its month's folder); the medians of the saves at each.
// With `pausaMs`, that long passes before each save is captured, as
// between a shop's sales.
std::pair<double, double> GuardaAlternando(benchmark::State& estado, TFormaCapturaRapida& p, const QDateTime& a,
                                           const QDateTime& b, int guardados, int pausaMs = 0) {
  std::mt19937 azar(3);
  std::vector<double> tiempos[2];
  for (int i = 0; i < 2 * guardados; ++i) {
    if (pausaMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pausaMs));
    fs::FijaAhora(i % 2 == 0 ? a : b);
    DocumentoBench(p, kLineasRemision, kProductos, azar);
    const auto t0 = std::chrono::steady_clock::now();
    p.BotonGuardarClick();
    const auto t1 = std::chrono::steady_clock::now();
    tiempos[i % 2].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (p.EstadoCaptura->text() != QStringLiteral("Terminada") || !ui::PuertaModal::Mensajes().isEmpty())
      estado.SkipWithError(qPrintable(QStringLiteral("la venta no se guardó: ") + ui::PuertaModal::Mensajes().join(u';')));
  }
  fs::LiberaReloj();
  return {Mediana(tiempos[0]), Mediana(tiempos[1])};
}

// Saves back to back (range 0), or spaced as a shop's are (range 1: 1.2 s
// apart, longer than a folder's listing is kept without a look at it).
void BM_GuardarJuntoAControles(benchmark::State& estado) {
  Prepara();
  const int controles = TamanoBench(3'000, 30);
  const bool espaciados = estado.range(0) == 1;
  const std::unique_ptr<TFormaCapturaRapida> pantalla = PantallaBench();
  // Two months of another year, so no earlier case wrote there (each case
  // its own year).
  const int anio = espaciados ? 2032 : 2031;
  const QDateTime lleno(QDate(anio, 3, 28), QTime(12, 0));
  const QDateTime vacio(QDate(anio, 4, 28), QTime(12, 0));
  LlenaCarpeta(CarpetaControl(kPrograma, lleno), controles, [](int i) {
    return QStringLiteral("FA-R-%1-%1-47938.%2.con").arg(1'000'000 + i).arg(i, 9, 10, QChar(u'0'));
  });
  std::pair<double, double> medianas;
  for (auto _ : estado)
    medianas = espaciados ? GuardaAlternando(estado, *pantalla, lleno, vacio, kEspaciados, kPausaMs)
                          : GuardaAlternando(estado, *pantalla, lleno, vacio, kGuardados);
  estado.counters["controles"] = controles;
  estado.counters["pausa_ms"] = espaciados ? kPausaMs : 0;
  estado.counters["mediana_con_controles_ms"] = medianas.first;
  estado.counters["mediana_sin_controles_ms"] = medianas.second;
  estado.counters["razon"] = medianas.first / medianas.second;
  estado.counters["marca_razon"] = 1.1;
}
BENCHMARK(BM_GuardarJuntoAControles)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Saves spaced as a shop's are, without and then with 3,000 more files in
// the program folder (files a shop leaves there), which go afterwards.
void BM_GuardarConLaCarpetaDelProgramaLlena(benchmark::State& estado) {
  Prepara();
  const int archivos = TamanoBench(3'000, 30);
  const std::unique_ptr<TFormaCapturaRapida> pantalla = PantallaBench();
  TFormaCapturaRapida& p = *pantalla;
  std::mt19937 azar(5);
  const auto nombre = [](int i) { return QStringLiteral("VIEJO%1.TXT").arg(i); };
  std::vector<double> tiempos[2];
  const auto mide = [&](std::vector<double>& v) {
    for (int i = 0; i < kEspaciados; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kPausaMs));
      DocumentoBench(p, kLineasRemision, kProductos, azar);
      const auto t0 = std::chrono::steady_clock::now();
      p.BotonGuardarClick();
      v.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      if (p.EstadoCaptura->text() != QStringLiteral("Terminada") || !ui::PuertaModal::Mensajes().isEmpty())
        estado.SkipWithError("la venta no se guardó");
    }
  };
  for (auto _ : estado) {
    mide(tiempos[0]);
    LlenaCarpeta(kPrograma, archivos, nombre);
    mide(tiempos[1]);
    for (int j = 0; j < archivos; ++j) fs::BorraArchivo(fs::Une(kPrograma, nombre(j)));
  }
  const double sin = Mediana(tiempos[0]), con = Mediana(tiempos[1]);
  estado.counters["archivos"] = archivos;
  estado.counters["pausa_ms"] = kPausaMs;
  estado.counters["mediana_sin_archivos_ms"] = sin;
  estado.counters["mediana_con_archivos_ms"] = con;
  estado.counters["razon"] = con / sin;
  estado.counters["marca_razon"] = 1.1;
}
BENCHMARK(BM_GuardarConLaCarpetaDelProgramaLlena)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Saves with no other station, without and then with 3,000 more files in
// the data folder (files a shop leaves there), which go afterwards.
void BM_GuardarConLaCarpetaDeDatosLlena(benchmark::State& estado) {
  Prepara();
  const int archivos = TamanoBench(3'000, 30);
  const std::unique_ptr<TFormaCapturaRapida> pantalla = PantallaBench();
  TFormaCapturaRapida& p = *pantalla;
  std::mt19937 azar(4);
  const auto mide = [&] {
    std::vector<double> tiempos;
    for (int i = 0; i < kGuardados; ++i) {
      DocumentoBench(p, kLineasRemision, kProductos, azar);
      const auto t0 = std::chrono::steady_clock::now();
      p.BotonGuardarClick();
      tiempos.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      if (p.EstadoCaptura->text() != QStringLiteral("Terminada") || !ui::PuertaModal::Mensajes().isEmpty())
        estado.SkipWithError("la venta no se guardó");
    }
    return Mediana(tiempos);
  };
  const auto nombre = [](int i) { return QStringLiteral("VIEJO%1.TXT").arg(i); };
  double sin = 0, con = 0;
  for (auto _ : estado) {
    sin = mide();
    LlenaCarpeta(kDatos, archivos, nombre);
    con = mide();
    for (int i = 0; i < archivos; ++i) fs::BorraArchivo(fs::Une(kDatos, nombre(i)));
  }
  estado.counters["archivos"] = archivos;
  estado.counters["mediana_sin_archivos_ms"] = sin;
  estado.counters["mediana_con_archivos_ms"] = con;
  estado.counters["razon"] = con / sin;
  estado.counters["marca_razon"] = 1.1;
}
BENCHMARK(BM_GuardarConLaCarpetaDeDatosLlena)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A long remission saved (median of a few), then its lines loaded into the
// capture as a shown document loads them (median).
void BM_GuardarYCargarLarga(benchmark::State& estado) {
  Prepara();
  const int lineas = static_cast<int>(estado.range(0));
  const std::unique_ptr<TFormaCapturaRapida> pantalla = PantallaBench();
  TFormaCapturaRapida& p = *pantalla;
  std::mt19937 azar(2);
  std::vector<double> guardados;
  std::vector<double> cargas;
  for (auto _ : estado) {
    DocumentoBench(p, lineas, kProductos, azar);
    const auto t0 = std::chrono::steady_clock::now();
    p.BotonGuardarClick();
    const auto t1 = std::chrono::steady_clock::now();
    guardados.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (p.EstadoCaptura->text() != QStringLiteral("Terminada") || !ui::PuertaModal::Mensajes().isEmpty())
      estado.SkipWithError(qPrintable(QStringLiteral("la venta no se guardó: ") +
                                      ui::PuertaModal::Mensajes().join(u';')));
    for (int i = 0; i < 3; ++i) {
      p.PartidasCargadas = 0;
      const auto c0 = std::chrono::steady_clock::now();
      p.CargaPartidasDocumento();
      const auto c1 = std::chrono::steady_clock::now();
      cargas.push_back(std::chrono::duration<double, std::milli>(c1 - c0).count());
    }
    if (p.TablaDeta->RecordCount() != lineas) estado.SkipWithError("no se cargaron todas las líneas");
  }
  std::sort(guardados.begin(), guardados.end());
  std::sort(cargas.begin(), cargas.end());
  const double guardado = guardados[guardados.size() / 2];
  const double carga = cargas[cargas.size() / 2];
  estado.counters["lineas"] = lineas;
  estado.counters["guardado_ms"] = guardado;
  estado.counters["guardado_ms_por_linea"] = guardado / lineas;
  estado.counters["carga_ms"] = carga;
  estado.counters["carga_ms_por_linea"] = carga / lineas;
  estado.counters["marca_guardado_1000_ms"] = 1000;
}
BENCHMARK(BM_GuardarYCargarLarga)->Arg(30)->Iterations(TamanoBench(9, 1))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GuardarYCargarLarga)->Arg(TamanoBench(300, 30))->Iterations(TamanoBench(5, 1))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GuardarYCargarLarga)->Arg(TamanoBench(1000, 30))->Iterations(TamanoBench(3, 1))->Unit(benchmark::kMillisecond)->UseRealTime();

// Another station: saves five-line remissions until its input closes.
int Estacion() {
  ui::PuertaModal::ModoPrueba(true);
  const std::unique_ptr<TFormaCapturaRapida> pantalla = PantallaBench();
  TFormaCapturaRapida& p = *pantalla;
  bool sigue = true;
  QSocketNotifier entrada(0, QSocketNotifier::Read);
  QObject::connect(&entrada, &QSocketNotifier::activated, [&] {
    char c;
    if (::fread(&c, 1, 1, stdin) != 1) sigue = false;
  });
  std::mt19937 azar(static_cast<unsigned>(QCoreApplication::applicationPid()));
  std::fputs("LISTO\n", stdout);
  std::fflush(stdout);
  while (sigue) {
    DocumentoBench(p, 5, kProductos, azar);
    p.BotonGuardarClick();
    ui::PuertaModal::LimpiaMensajes();
    QCoreApplication::processEvents();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  fs::AseguraCarpetaEjecucion();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::Aplicacion app(argc, argv);
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]) == "--rastros") {
      rastros = true;
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  if (argc > 1 && QByteArray(argv[1]) == "--estacion") return Estacion();
  ui::PuertaModal::ModoPrueba(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
