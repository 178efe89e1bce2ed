// Index tags through the table layer on a 1,000,000-row product table with
// three tags (a character code, an upper-cased description and a numeric
// price): exact key search on the code (median of single searches, warm),
// appending rows with the three tags kept, and regenerating the three tags.
//
// Beside appending and regenerating, their peer measured in the same run:
// the same rows in a SQLite file with the same three indexes, appended one
// transaction a row, and its indexes rebuilt (REINDEX).
//
// Appending is timed over five runs, each on a fresh copy of the table,
// and prints the median and the worst beside the mean.
//
// Marks: FindKey <= 3 us median; appending >= 60,000 rows/s and
// regenerating the three tags of 1,000,000 rows <= 1.5 s, with the process
// on one core (taskset). Their CPU column counts the whole process's time,
// threads included.

#include "datos_bench.h"
#include "tamano_bench.h"

#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"

#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace {

const QString kCarpeta = QStringLiteral("C:\\BENCH");
const QString kInventario = QStringLiteral("INVENTAR.DBF");
const int kFilas = TamanoBench(1'000'000, 1'000);

const QVector<db::DefCampo> kCampos = {{"CODIG_I", 'C', 13, 0}, {"DESCR_I", 'C', 50, 0}, {"PRECI_I", 'N', 12, 2},
                                       {"EXIST_I", 'N', 10, 0}, {"LINEA_I", 'C', 10, 0}};
const QVector<db::DefTag> kTags = {
    {"CODIG_I", "CODIG_I"}, {"DSCPR_I", "UPPER(DESCR_I)"}, {"PRECI_I", "PRECI_I"}};

// Codes in an order unrelated to the record number, as a catalogue has them.
QString Codigo(int i) {
  const qint64 c = (static_cast<qint64>(i) * 7'368'787) % 10'000'019;
  return QStringLiteral("P%1").arg(c, 12, 10, QChar(u'0'));
}

void AgregaFila(db::Tabla& t, int i) {
  t.Append();
  t.Fields(0).SetAsString(Codigo(i));
  t.Fields(1).SetAsString(QStringLiteral("Producto de prueba número %1 marca %2").arg(i).arg(i % 977));
  t.Fields(2).SetAsFloat((i % 100'000) * 0.25);
  t.Fields(3).SetAsInteger(i % 1000);
  t.Fields(4).SetAsString(QStringLiteral("LINEA %1").arg(i % 50));
  t.Post();
}

std::unique_ptr<db::Tabla> Abre(const QString& nombre, bool exclusiva = false) {
  auto t = std::make_unique<db::Tabla>();
  t->SetCarpeta(kCarpeta);
  t->SetNombreTabla(nombre);
  t->SetExclusive(exclusiva);
  t->Open();
  return t;
}

QString Local(const QString& archivo) { return fs::Local(fs::Une(kCarpeta, archivo)); }

// The million-row table and its three tags, made once: rows first, then the
// tags built from them.
void Prepara() {
  static RaizBench raiz(QStringLiteral("indices"));
  static const bool hecha = [] {
    if (raiz.Hechos()) return true;
    fs::CreaCarpeta(kCarpeta);
    db::Tabla::Crea(kCarpeta, kInventario, kCampos);
    {
      auto t = Abre(kInventario);
      for (int i = 1; i <= kFilas; ++i) AgregaFila(*t, i);
    }
    auto t = Abre(kInventario, true);
    for (const db::DefTag& tag : kTags) t->AddIndex(tag);
    raiz.MarcaHechos();
    return true;
  }();
  (void)hecha;
}

void BM_FindKeyCaracter(benchmark::State& estado) {
  Prepara();
  auto t = Abre(kInventario);
  t->SetIndexName("CODIG_I");
  std::mt19937 azar(1);
  std::vector<QVariantList> claves;
  for (int i = 0; i < 4096; ++i) claves.push_back({Codigo(std::uniform_int_distribution<int>(1, kFilas)(azar))});
  for (const auto& k : claves) t->FindKey(k);  // warm
  std::vector<double> tiempos;
  size_t i = 0;
  for (auto _ : estado) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = t->FindKey(claves[i++ % claves.size()]);
    const auto t1 = std::chrono::steady_clock::now();
    if (!ok) estado.SkipWithError("clave no hallada");
    tiempos.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  std::nth_element(tiempos.begin(), tiempos.begin() + static_cast<long>(tiempos.size() / 2), tiempos.end());
  estado.counters["mediana_us"] = tiempos[tiempos.size() / 2];
  estado.counters["filas"] = kFilas;
  estado.counters["marca_us"] = 3;
}
BENCHMARK(BM_FindKeyCaracter)->Iterations(TamanoBench(200'000, 1'000))->Unit(benchmark::kMicrosecond);

// The peer: the same rows in a SQLite file of the same folder with the
// same three indexes, made once beside the table; each run works on a copy.
// Written as stations share it: write-ahead log, each row its own
// transaction (seen by other processes once it is in), no wait for the disk.
const QString kNativa = QStringLiteral("INVENTAR.SQLITE");

sqlite3* AbreNativa(const QString& archivo) {
  sqlite3* n = nullptr;
  sqlite3_open(QFile::encodeName(Local(archivo)).constData(), &n);
  sqlite3_exec(n, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  return n;
}

void AgregaNativa(sqlite3_stmt* st, int i) {
  const QByteArray codigo = Codigo(i).toUtf8();
  const QByteArray descripcion = QStringLiteral("Producto de prueba número %1 marca %2").arg(i).arg(i % 977).toUtf8();
  const QByteArray linea = QStringLiteral("LINEA %1").arg(i % 50).toUtf8();
  sqlite3_bind_text(st, 1, codigo.constData(), static_cast<int>(codigo.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, descripcion.constData(), static_cast<int>(descripcion.size()), SQLITE_TRANSIENT);
  sqlite3_bind_double(st, 3, (i % 100'000) * 0.25);
  sqlite3_bind_int(st, 4, i % 1000);
  sqlite3_bind_text(st, 5, linea.constData(), static_cast<int>(linea.size()), SQLITE_TRANSIENT);
  sqlite3_step(st);
  sqlite3_reset(st);
}

void PreparaNativa() {
  if (QFileInfo::exists(Local(kNativa))) return;
  const QString temporal = kNativa + QStringLiteral(".tmp");
  QFile::remove(Local(temporal));
  sqlite3* n = AbreNativa(temporal);
  sqlite3_exec(n, "CREATE TABLE inv (codig TEXT, descr TEXT, preci REAL, exist INTEGER, linea TEXT)", nullptr, nullptr,
               nullptr);
  sqlite3_exec(n, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(n, "INSERT INTO inv VALUES (?, ?, ?, ?, ?)", -1, &st, nullptr);
  for (int i = 1; i <= kFilas; ++i) AgregaNativa(st, i);
  sqlite3_finalize(st);
  sqlite3_exec(n, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_exec(n,
               "CREATE INDEX inv_codig ON inv (codig); CREATE INDEX inv_descr ON inv (upper(descr)); "
               "CREATE INDEX inv_preci ON inv (preci); PRAGMA wal_checkpoint(TRUNCATE)",
               nullptr, nullptr, nullptr);
  sqlite3_close(n);
  QFile::rename(Local(temporal), Local(kNativa));
}

// A copy of the peer's file, its log checkpointed into it.
sqlite3* CopiaNativa() {
  PreparaNativa();
  const QString copia = QStringLiteral("COPIA.SQLITE");
  for (const char* resto : {"", "-wal", "-shm"}) QFile::remove(Local(copia + resto));
  QFile::copy(Local(kNativa), Local(copia));
  return AbreNativa(copia);
}

double Milisegundos(std::chrono::steady_clock::time_point desde) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - desde).count();
}

void BM_AgregaConTresTags(benchmark::State& estado) {
  Prepara();
  const int kNuevas = TamanoBench(50'000, 100);
  double peer = 0;
  std::vector<double> muestras;  // rows per second of each run
  for (auto _ : estado) {
    estado.PauseTiming();
    const QString copia = QStringLiteral("COPIA");
    for (const char* ext : {".DBF", ".MDX"}) {
      QFile::remove(Local(copia + ext));
      QFile::copy(Local(QStringLiteral("INVENTAR") + ext), Local(copia + ext));
    }
    auto t = Abre(copia + ".DBF");
    estado.ResumeTiming();
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 1; i <= kNuevas; ++i) AgregaFila(*t, kFilas + i);
    muestras.push_back(kNuevas * 1000.0 / Milisegundos(inicio));
    // The peer, in turn with the run, on a copy of its file.
    estado.PauseTiming();
    sqlite3* n = CopiaNativa();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(n, "INSERT INTO inv VALUES (?, ?, ?, ?, ?)", -1, &st, nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 1; i <= kNuevas; ++i) AgregaNativa(st, kFilas + i);
    peer += Milisegundos(t0);
    sqlite3_finalize(st);
    sqlite3_close(n);
    estado.ResumeTiming();
  }
  std::sort(muestras.begin(), muestras.end());
  estado.counters["filas/s"] =
      benchmark::Counter(static_cast<double>(kNuevas), benchmark::Counter::kIsIterationInvariantRate);
  estado.counters["mediana_filas/s"] = muestras[muestras.size() / 2];
  estado.counters["peor_filas/s"] = muestras.front();
  estado.counters["muestras"] = static_cast<double>(muestras.size());
  estado.counters["peer_sqlite_filas/s"] = kNuevas * static_cast<double>(estado.iterations()) * 1000 / peer;
  estado.counters["filas_base"] = kFilas;
  estado.counters["marca_filas/s"] = 60e3;
}
BENCHMARK(BM_AgregaConTresTags)->Iterations(5)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_RegeneraTresTags(benchmark::State& estado) {
  Prepara();
  auto t = Abre(kInventario, true);
  std::vector<double> peer;
  for (auto _ : estado) {
    t->RegeneraIndices();
    // The peer rebuilds its three indexes, in turn with the run.
    estado.PauseTiming();
    sqlite3* n = CopiaNativa();
    const auto t0 = std::chrono::steady_clock::now();
    sqlite3_exec(n, "REINDEX inv", nullptr, nullptr, nullptr);
    peer.push_back(Milisegundos(t0));
    sqlite3_close(n);
    estado.ResumeTiming();
  }
  std::sort(peer.begin(), peer.end());
  estado.counters["filas"] = kFilas;
  estado.counters["MB_tabla"] = static_cast<double>(QFileInfo(Local(kInventario)).size()) / 1e6;
  estado.counters["peer_sqlite_reindex_ms"] = peer[peer.size() / 2];
  estado.counters["marca_ms"] = 1500;
}
BENCHMARK(BM_RegeneraTresTags)->Iterations(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
