// The product lookup on a 1,000,000-product INVENTAR.DBF with its three
// tags, through its window (grid, right-hand panel), as the document
// windows use it:
//   - a search held in the description, until its rows can be shown (the
//     rows found and ordered, the grid's first screen read), for a text
//     found in one product of twenty and for a rare one;
//   - a lookup's entry: the table refreshed, moved to the key nearest to a
//     typed text, the grid's rows around it read, for texts spread over the
//     table.
// Each reports its worst and median times, its median processor time
// (every thread of the process) and the size of its data, beside its peer
// measured in turn with it: the same products in a native SQLite table in
// memory, searched with GLOB (capitals told apart, as the lookup does, no
// index, the rows found ordered by description), and entered through an
// index on the key (the screen of rows from the nearest key).
//
// A search's first run is the first after the lookup opens (a new window
// for each case), printed on its own ("primera_ms") beside the median. It
// comes as in a document window that searches the descriptions: the window
// shows, has the lookup open its table ahead (AnticipaConsultaProductos),
// and the text is typed and Enter pressed a second later
// ($VORLAN_BENCH_TECLEO_MS sets another time; 0 searches as the window
// shows). In the fresh process of the first case the search reads in place
// the pages the lookup's mapping has brought in by then (in the background,
// at the lowest priority) and copies the rest; the next few runs map in the
// rest themselves, a third of the file each at most. A later window finds
// the mapping the process kept.
//
// Marks: search <= 100 ms median with the process on one core (taskset),
// with no more processor time than the SQLite peer (counter
// "veces_peer_cpu" at most 1), and its first run <= 100 ms
// ("marca_primera_ms"); entry <= 20 ms.
//
// The company (about 1 GB) goes when the program ends, unless it is kept
// (datos_bench.h).

#include "datos_bench.h"
#include "limpieza_bench.h"
#include "tamano_bench.h"

#include "foundation/rutinas.h"
#include "inventory/ConPro.h"
#include "inventory/ConsultaContiene.h"
#include "inventory/RegistroProducto.h"
#include "inventory/TablasInventario.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Sistema.h"
#include "platform/fs/Texto.h"
#include "platform/ui/RejillaDatos.h"
#include "shell/LineasConfiguracion.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include <time.h>

namespace {

const QString kCarpeta = QStringLiteral("C:\\BENCH");
const int kProductos = TamanoBench(1'000'000, 1'000);
constexpr int kFilasPantalla = 30;
const char* const kPalabras[] = {"TORNILLO", "CLAVO",  "TUERCA", "ARANDELA", "BROCA", "TAQUETE", "PIJA",
                                 "REMACHE",  "CABLE",  "FOCO",   "CINTA",    "PINTURA", "BROCHA", "LIJA",
                                 "MARTILLO", "PINZA",  "LLAVE",  "CANDADO",  "BISAGRA", "CHAPA"};

// Keys in an order unrelated to the record number.
QString Clave(int i) { return QString::number((static_cast<qint64>(i) * 7'368'787) % 1'000'003); }

QString Descripcion(int i) {
  return QStringLiteral("%1 %2 MEDIDA %3")
      .arg(QLatin1String(kPalabras[(i * 7) % 20]), QString::fromLatin1(kPalabras[(i / 20) % 20]).toLower())
      .arg(i % 977);
}

// The product table: rows first, then the tags built from them.
void CreaProductos() {
  const db::DefTabla def = EsquemaInventar();
  db::Tabla::Crea(kCarpeta, kTablaProductos, def.campos);
  {
    db::Tabla t;
    t.SetCarpeta(kCarpeta);
    t.SetNombreTabla(kTablaProductos);
    t.Open();
    db::Campo& clave = t.FieldByName("CLPRO_I");
    db::Campo& descripcion = t.FieldByName("DSCPR_I");
    db::Campo& almacen = t.FieldByName("ALMAC_I");
    db::Campo& existencia = t.FieldByName("EXIST_I");
    db::Campo& precio = t.FieldByName("PPUBL_I");
    for (int i = 1; i <= kProductos; ++i) {
      t.Append();
      clave.SetAsString(Clave(i));
      descripcion.SetAsString(Descripcion(i));
      almacen.SetAsString(QStringLiteral("1"));
      existencia.SetAsFloat(i % 1000);
      precio.SetAsFloat((i % 100'000) * 0.25);
      t.Post();
    }
  }
  db::Tabla t;
  t.SetCarpeta(kCarpeta);
  t.SetNombreTabla(kTablaProductos);
  t.SetExclusive(true);
  t.Open();
  for (const db::DefTag& tag : def.tags) t.AddIndex(tag);
}

// The company (configuration lines 8 and 46), its table made once
// (datos_bench.h); the lookup window as at start, a new one when asked.
TFormaConProduct& Ventana(bool nueva = false) {
  static RaizBench* raiz = nullptr;
  static TFormaConProduct* ventana = nullptr;
  if (ventana && nueva) {
    delete ventana;
    ventana = new TFormaConProduct;
    ventana->resize(1000, 600);
    ventana->show();
  }
  if (ventana) return *ventana;
  raiz = new RaizBench(QStringLiteral("conpro"));
  // The window goes while the application lives, then the company.
  AlTerminarBench([] {
    delete ventana;
    delete raiz;
  });
  ventana = [] {
    fs::CreaCarpeta(kCarpeta);
    fs::CreaCarpeta(QStringLiteral("C:\\VRL"));
    QStringList lineas = ValoresInicialesConfiguracion();
    lineas[ConfCarpetaDatos - 1] = kCarpeta;
    EscribeConfiguracionEmpresa(QStringLiteral("C:\\VRL\\Gener1.cnf"), lineas);
    fs::ReescribeLineas(kArchivoInicio, {QStringLiteral("C:\\VRL"), QStringLiteral("C:\\VRL\\Gener1.cnf"), QString()});
    if (!raiz->Hechos()) {
      CreaProductos();
      raiz->MarcaHechos();
    }
    auto* v = new TFormaConProduct;
    v->resize(1000, 600);
    v->show();
    return v;
  }();
  return *ventana;
}

// The peer: the same products in a native SQLite table in memory, its keys
// under an index (for the entry's peer).
sqlite3* Nativa() {
  static sqlite3* d = [] {
    sqlite3* n = nullptr;
    sqlite3_open(":memory:", &n);
    sqlite3_exec(n, "CREATE TABLE inv (clpro TEXT, dscpr TEXT, ppubl REAL)", nullptr, nullptr, nullptr);
    sqlite3_exec(n, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(n, "INSERT INTO inv VALUES (?, ?, ?)", -1, &st, nullptr);
    for (int i = 1; i <= kProductos; ++i) {
      const QByteArray clave = Clave(i).toUtf8();
      const QByteArray descripcion = Descripcion(i).toUtf8();
      sqlite3_bind_text(st, 1, clave.constData(), static_cast<int>(clave.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, descripcion.constData(), static_cast<int>(descripcion.size()), SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 3, (i % 100'000) * 0.25);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(n, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(n, "CREATE INDEX inv_clpro ON inv (clpro)", nullptr, nullptr, nullptr);
    AlTerminarBench([n] { sqlite3_close(n); });
    return n;
  }();
  return d;
}

// Runs a statement of the peer with one text bound; returns its rows.
qint64 ConsultaNativa(const char* sentencia, const QByteArray& valor) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(Nativa(), sentencia, -1, &st, nullptr);
  sqlite3_bind_text(st, 1, valor.constData(), static_cast<int>(valor.size()), SQLITE_TRANSIENT);
  qint64 filas = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < 3; ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    ++filas;
  }
  sqlite3_finalize(st);
  return filas;
}

// The peer's search: rows whose description holds the text, ordered by it.
qint64 BuscaNativa(const char* texto) {
  return ConsultaNativa("SELECT clpro, dscpr, ppubl FROM inv WHERE dscpr GLOB ? ORDER BY dscpr",
                        QByteArray("*") + texto + "*");
}

// The peer's entry: the screen of rows from the key nearest to the text.
qint64 EntradaNativa(const QString& texto) {
  return ConsultaNativa("SELECT clpro, dscpr, ppubl FROM inv WHERE clpro >= ? ORDER BY clpro LIMIT 30",
                        texto.toUtf8());
}

// What painting the grid's screen around the current row reads.
void LeePantalla(TFormaConProduct& f) {
  const QAbstractItemModel* m = f.Detalle->model();
  const int actual = std::max(0, f.Detalle->currentIndex().row());
  const int desde = std::max(0, actual - kFilasPantalla / 2);
  for (int fila = desde; fila < std::min(m->rowCount(), desde + kFilasPantalla); ++fila)
    for (int c = 0; c < m->columnCount(); ++c) benchmark::DoNotOptimize(m->index(fila, c).data());
}

// The wall and processor time (every thread of the process) of one run.
struct Medida {
  double ms = 0;
  double cpu_ms = 0;
};

double ProcesadorMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

template <class F>
Medida Mide(F&& f) {
  const double cpu0 = ProcesadorMs();
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(),
          ProcesadorMs() - cpu0};
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The median and worst times of the runs and of the peer's, measured in
// turn with them, and the size of the data.
void Cifras(benchmark::State& estado, const std::vector<Medida>& propias, const std::vector<Medida>& peer) {
  std::vector<double> ms, cpu, msPeer, cpuPeer;
  for (const Medida& m : propias) ms.push_back(m.ms), cpu.push_back(m.cpu_ms);
  for (const Medida& m : peer) msPeer.push_back(m.ms), cpuPeer.push_back(m.cpu_ms);
  estado.counters["peor_ms"] = *std::max_element(ms.begin(), ms.end());
  estado.counters["mediana_ms"] = Mediana(ms);
  estado.counters["cpu_mediana_ms"] = Mediana(cpu);
  estado.counters["peer_ms"] = Mediana(msPeer);
  estado.counters["peer_cpu_ms"] = Mediana(cpuPeer);
  estado.counters["veces_peer"] = Mediana(ms) / Mediana(msPeer);
  estado.counters["veces_peer_cpu"] = Mediana(cpu) / Mediana(cpuPeer);
  estado.counters["productos"] = kProductos;
  estado.counters["MB_tabla"] =
      static_cast<double>(QFileInfo(fs::Local(fs::Une(kCarpeta, kTablaProductos))).size()) / 1e6;
  estado.counters["nucleos"] = fs::NucleosDisponibles();
}

// The time between a document window showing and the first search typed in
// it (the text and Enter).
int TecleoMs() {
  bool dado = false;
  const int ms = qEnvironmentVariableIntValue("VORLAN_BENCH_TECLEO_MS", &dado);
  return dado ? ms : 1000;
}

void BM_BusquedaEnDescripcion(benchmark::State& estado, const char* texto) {
  Ventana();
  TFormaConProduct& f = Ventana(true);
  Nativa();
  // The document window the text is typed in, shown while it is searched.
  QWidget documento;
  documento.show();
  AnticipaConsultaProductos(&documento);
  {
    QEventLoop tecleo;
    QTimer::singleShot(TecleoMs(), &tecleo, &QEventLoop::quit);
    tecleo.exec();
  }
  f.PreparaEntrada(1, false);
  std::vector<Medida> propias, peer;
  qint64 filas = 0;
  qint64 filasPeer = 0;
  for (auto _ : estado) {
    propias.push_back(Mide([&] {
      f.BuscaContiene(QString::fromLatin1(texto));
      LeePantalla(f);
    }));
    estado.PauseTiming();
    filas = f.QueryProducto->RecordCount();
    // The peer, in turn with each search, on the same text.
    peer.push_back(Mide([&] { filasPeer = BuscaNativa(texto); }));
    estado.ResumeTiming();
  }
  f.MuestraTabla();
  Cifras(estado, propias, peer);
  estado.counters["primera_ms"] = propias.front().ms;
  estado.counters["tecleo_ms"] = TecleoMs();
  estado.counters["filas_halladas"] = static_cast<double>(filas);
  estado.counters["marca_ms"] = 100;
  estado.counters["marca_primera_ms"] = 100;
  if (filasPeer != filas) estado.SkipWithError("el peer halló otras filas");
}
BENCHMARK_CAPTURE(BM_BusquedaEnDescripcion, uno_de_veinte, "TORN")
    ->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BusquedaEnDescripcion, rara, "tuerca MEDIDA 976")
    ->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EntradaDeConsulta(benchmark::State& estado) {
  TFormaConProduct& f = Ventana();
  Nativa();
  std::mt19937 azar(1);
  std::vector<Medida> propias, peer;
  for (auto _ : estado) {
    const QString texto = Clave(std::uniform_int_distribution<int>(1, kProductos)(azar)).left(3);
    propias.push_back(Mide([&] {
      f.PreparaEntrada(1, true);
      f.SituaEnOrden(1, false, texto);
      LeePantalla(f);
    }));
    estado.PauseTiming();
    peer.push_back(Mide([&] { EntradaNativa(texto); }));
    estado.ResumeTiming();
  }
  Cifras(estado, propias, peer);
  estado.counters["marca_ms"] = 20;
}
BENCHMARK(BM_EntradaDeConsulta)->Iterations(TamanoBench(200, 5))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
