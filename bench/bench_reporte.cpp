// A report over many document lines: GeneraReporte in mode "DC" keyed by a
// date over a 1,000,000-row sales table (three columns, one of them
// arithmetic, cancelled documents left out), timed to the viewer's first
// page (the run goes on writing the rest after it), and to its end; then
// the viewer's text pages of a run's result, in the viewer that shows it:
// the last one with its subtotals and totals, and pages spread over the
// report. Beside the run, its peer measured in the same run: the same rows
// in a native SQLite table in memory, the same query (cancelled rows left
// out, the arithmetic column, ordered by the date) up to its first page of
// rows.
//
// Marks: the first page <= 2 s from the start of the run; the last page
// <= 2 s; any other page <= 50 ms.

#include "foundation/rutinas.h"
#include "limpieza_bench.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "reports/ArchivosReporte.h"
#include "reports/Barras.h"
#include "reports/GeneradorReporte.h"
#include "tamano_bench.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

const QString kDatos = QStringLiteral("C:\\BENCH");
const QString kTabla = QStringLiteral("ventas.dbf");
const int kVentas = TamanoBench(1'000'000, 2'000);

double Milisegundos(std::chrono::steady_clock::time_point desde) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - desde).count();
}

// The company and its table, made once; closed and removed when the
// benchmarks end, while the application still lives.
db::Tabla& Ventas() {
  static auto* dir = new QTemporaryDir;
  static std::unique_ptr<db::Tabla> tabla = [] {
    AlTerminarBench([] {
      tabla.reset();
      delete dir;
    });
    qputenv("VORLAN_ROOT", QFile::encodeName(dir->path()));
    QStringList config(90);
    config[7] = kDatos;
    fs::CreaCarpeta(QStringLiteral("C:\\VRL\\tempo"));
    fs::CreaCarpeta(kDatos);
    fs::ReescribeLineas(kArchivoInicio, {QStringLiteral("C:\\VRL"), QStringLiteral("C:\\VRL\\Gener1.cnf"), QString()});
    fs::ReescribeLineas(QStringLiteral("C:\\VRL\\Gener1.cnf"), config);
    db::Tabla::Crea(kDatos, kTabla,
                    {{"CLDOC_F", 'N', 10, 0},
                     {"FEDOC_F", 'D', 8, 0},
                     {"NOMBR_F", 'C', 40, 0},
                     {"IMTOD_F", 'N', 16, 4},
                     {"CTOVE_F", 'N', 8, 3},
                     {"STATU_F", 'C', 1, 0}});
    auto t = std::make_unique<db::Tabla>();
    t->SetCarpeta(kDatos);
    t->SetNombreTabla(kTabla);
    t->Open();
    const QDate inicio(2022, 1, 1);
    for (int i = 1; i <= kVentas; ++i) {
      t->Append();
      t->Fields(0).SetAsInteger(i);
      t->Fields(1).SetAsDate(inicio.addDays(i % 1096));
      t->Fields(2).SetAsString(QStringLiteral("Cliente %1").arg(i % 5000));
      t->Fields(3).SetAsFloat((i % 10000) * 0.25);
      t->Fields(4).SetAsFloat(i % 20);
      t->Fields(5).SetAsString(i % 100 == 0 ? QStringLiteral("C") : QString());
      t->Post();
    }
    return t;
  }();
  return *tabla;
}

// The peer: the same rows in a native SQLite table in memory.
sqlite3* Nativa() {
  static sqlite3* d = [] {
    sqlite3* n = nullptr;
    sqlite3_open(":memory:", &n);
    sqlite3_exec(n, "CREATE TABLE ventas (cldoc INTEGER, fedoc TEXT, nombr TEXT, imtod REAL, ctove REAL, statu TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(n, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(n, "INSERT INTO ventas VALUES (?, ?, ?, ?, ?, ?)", -1, &st, nullptr);
    const QDate inicio(2022, 1, 1);
    for (int i = 1; i <= kVentas; ++i) {
      const QByteArray fecha = inicio.addDays(i % 1096).toString(Qt::ISODate).toLatin1();
      const QByteArray nombre = QStringLiteral("Cliente %1").arg(i % 5000).toLatin1();
      sqlite3_bind_int(st, 1, i);
      sqlite3_bind_text(st, 2, fecha.constData(), static_cast<int>(fecha.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, nombre.constData(), static_cast<int>(nombre.size()), SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 4, (i % 10000) * 0.25);
      sqlite3_bind_double(st, 5, i % 20);
      if (i % 100 == 0) sqlite3_bind_text(st, 6, "C", 1, SQLITE_STATIC);
      else sqlite3_bind_null(st, 6);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(n, "COMMIT", nullptr, nullptr, nullptr);
    AlTerminarBench([n] { sqlite3_close(n); });
    return n;
  }();
  return d;
}

// The peer's first page: the report's query up to its first 50 rows.
void PrimeraPaginaNativa() {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(Nativa(),
                     "SELECT fedoc, nombr, imtod, ctove, imtod * ctove * 0.01 FROM ventas "
                     "WHERE statu IS NULL OR statu <> 'C' ORDER BY fedoc",
                     -1, &st, nullptr);
  for (int fila = 0; fila < 50 && sqlite3_step(st) == SQLITE_ROW; ++fila)
    for (int c = 0; c < 5; ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
  sqlite3_finalize(st);
}

// The first page of the viewer as a report command shows it.
void PrimeraPagina(TFormaBarras& visor) {
  EscribeTitulosReporte("Fecha", "Cliente", {"Importe", "-Comision", "%Comision"});
  EscribeAnchosReporte({10, 20, 16, 8, 16});
  visor.setWindowTitle(QStringLiteral("Reporte de Ventas por Día"));
  PreparaGraficaReporte(QStringLiteral("Gráfica de Ventas por Día"), QStringLiteral("Día"), QStringLiteral("Total"), 1);
  visor.MuestraPaginaReporte(0);
}

void BM_GeneraReporteDC(benchmark::State& estado) {
  db::Tabla& ventas = Ventas();
  Nativa();
  std::vector<double> corridas;
  std::vector<double> primeras;
  std::vector<double> peer;
  for (auto _ : estado) {
    const auto t0 = std::chrono::steady_clock::now();
    GeneraReporte(ventas, "", "", "f", "f", "f", "FEDOC_F", "NOMBR_F",
                  {"IMTOD_F", "CTOVE_F", "&IMTOD_F&*&CTOVE_F&*&0.01&"}, "STATU_F", "!", "C", "DC");
    TFormaBarras visor;
    PrimeraPagina(visor);
    primeras.push_back(Milisegundos(t0) / 1000);
    // The rest of the rows, as the viewer writes them while it shows.
    TerminaReporteEnCurso();
    corridas.push_back(Milisegundos(t0) / 1000);
    estado.PauseTiming();
    const auto p0 = std::chrono::steady_clock::now();
    PrimeraPaginaNativa();
    peer.push_back(Milisegundos(p0) / 1000);
    estado.ResumeTiming();
  }
  std::sort(corridas.begin(), corridas.end());
  std::sort(primeras.begin(), primeras.end());
  std::sort(peer.begin(), peer.end());
  estado.counters["peer_sqlite_s_primera_pagina"] = peer[peer.size() / 2];
  estado.counters["s_corrida"] = corridas[corridas.size() / 2];
  estado.counters["s_primera_pagina"] = primeras[primeras.size() / 2];
  estado.counters["marca_s"] = 2;
  estado.counters["ventas"] = kVentas;
  estado.counters["MB_tabla"] = static_cast<double>(QFileInfo(fs::Local(fs::Une(kDatos, kTabla))).size()) / 1e6;
  estado.counters["renglones_final"] =
      static_cast<double>(QFileInfo(fs::Local(ArchivoTrabajoReporte(kArchivoFinal))).size() / TRenglonReporte::kTamano);
}
BENCHMARK(BM_GeneraReporteDC)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pages of a run's result in the viewer that shows it: the run made
// (not timed), the viewer's first page rendered and the rest of the rows
// written, then the last page (its totals are worked out then) and 200
// pages spread over the report. The page count must be the report's (its
// rows in pages of 50) and the last page must show its rows and totals,
// else the case fails: it never times a viewer without the report.
void BM_PaginasDelReporte(benchmark::State& estado) {
  db::Tabla& ventas = Ventas();
  GeneraReporte(ventas, "", "", "f", "f", "f", "FEDOC_F", "NOMBR_F",
                {"IMTOD_F", "CTOVE_F", "&IMTOD_F&*&CTOVE_F&*&0.01&"}, "STATU_F", "!", "C", "DC");
  TFormaBarras visor;
  PrimeraPagina(visor);
  TerminaReporteEnCurso();
  const qint64 renglones = LectorRenglones(kArchivoFinal).Cuenta();
  const qint32 porPagina = EstadoVisorReporte().LineasPorPaginaReporte;
  const qint64 paginasReporte = (renglones + porPagina - 1) / porPagina;
  double ultima = 0;
  int lineasUltima = 0;
  std::vector<double> otras;
  for (auto _ : estado) {
    auto t0 = std::chrono::steady_clock::now();
    visor.MuestraPaginaReporte(static_cast<qint32>(paginasReporte - 1));
    ultima = Milisegundos(t0);
    lineasUltima = visor.Concentrado->document()->blockCount();
    for (int i = 0; i < 200; ++i) {
      t0 = std::chrono::steady_clock::now();
      visor.MuestraPaginaReporte(static_cast<qint32>((paginasReporte - 1) * i / 200));
      otras.push_back(Milisegundos(t0));
    }
  }
  const qint32 paginas = EstadoVisorReporte().TotalPaginasReporte;
  std::sort(otras.begin(), otras.end());
  estado.counters["renglones"] = static_cast<double>(renglones);
  estado.counters["paginas"] = paginas;
  estado.counters["paginas_reporte"] = static_cast<double>(paginasReporte);
  estado.counters["ultima_ms"] = ultima;
  estado.counters["otra_peor_ms"] = otras.back();
  estado.counters["otra_mediana_ms"] = otras[otras.size() / 2];
  estado.counters["lineas_ultima"] = lineasUltima;
  estado.counters["marca_ultima_ms"] = 2000;
  estado.counters["marca_otra_ms"] = 50;
  if (paginas != paginasReporte || paginasReporte < 2 || lineasUltima < 3)
    estado.SkipWithError("el visor no muestra las páginas del reporte");
}
BENCHMARK(BM_PaginasDelReporte)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
