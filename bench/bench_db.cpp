// The table layer's hot paths: a sequential scan of a large dBASE table
// reading two fields, and appends without index tags. Each prints the rows
// per second and the size of its data.
//
// Marks: the scan of 1,000,000 rows of about 300 bytes reading two numeric
// fields >= 8,000,000 rows/s, beside its peer (recorrido_peer.py: a Python
// script over the same file, through python3-dbfread), whose rows/s it
// prints as "peer_filas/s" and whose reader and interpreter its label
// names: the first of "python3" on the PATH and /usr/bin/python3 that has
// dbfread; when none has, the script's own reader, and the label says so;
// when the peer does not run, the label says that instead. Appending
// 100,000 rows without tags >= 150,000 rows/s.
//
// Opening a table without an index (open, first row, close), as the program
// opens its numbering tables and capture tables many times a sale, in a
// folder of 100 and of 1,000 files: microseconds an open. Held to the
// figure of the build before the rule that looks for an index file beside a
// table whose header says it has none (no more than 1.1 times it: run both
// builds).

#include "datos_bench.h"
#include "tamano_bench.h"

#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"

#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

const QString kCarpeta = QStringLiteral("C:\\BENCH");
const int kFilasScan = TamanoBench(1'000'000, 1'000);

// About 300 bytes a row: key, description, line, price, stock, date, flags.
const QVector<db::DefCampo> kCampos = {
    {"CLPRO_I", 'C', 20, 0}, {"DSCPR_I", 'C', 120, 0}, {"LIPRO_I", 'C', 30, 0}, {"PPUBL_I", 'N', 14, 4},
    {"EXIST_I", 'N', 12, 0}, {"COSTO_I", 'N', 14, 4},  {"FECHA_I", 'D', 8, 0},  {"ACTIV_I", 'L', 1, 0},
    {"NOTAS_I", 'C', 80, 0}};

// The data's root, kept between runs when asked (datos_bench.h).
RaizBench& Raiz() {
  static RaizBench raiz = [] {
    RaizBench r(QStringLiteral("db"));
    fs::CreaCarpeta(kCarpeta);
    return r;
  }();
  return raiz;
}

void AgregaFila(db::Tabla& t, int i) {
  t.Append();
  t.Fields(0).SetAsString(QStringLiteral("P%1").arg(i, 8, 10, QLatin1Char('0')));
  t.Fields(1).SetAsString(QStringLiteral("Producto de prueba número %1").arg(i));
  t.Fields(2).SetAsString(QStringLiteral("LINEA %1").arg(i % 50));
  t.Fields(3).SetAsFloat(i * 0.25);
  t.Fields(4).SetAsInteger(i % 1000);
  t.Fields(5).SetAsFloat(i * 0.125);
  t.Fields(6).SetAsDate(QDate(2024, 1, 1).addDays(i % 365));
  t.Fields(7).SetAsBoolean(i % 2 == 0);
  t.Post();
}

std::unique_ptr<db::Tabla> Abre(const QString& nombre) {
  auto t = std::make_unique<db::Tabla>();
  t->SetCarpeta(kCarpeta);
  t->SetNombreTabla(nombre);
  t->Open();
  return t;
}

// The 1,000,000-row table, built once.
void PreparaTablaGrande() {
  static const bool hecha = [] {
    if (Raiz().Hechos()) return true;
    db::Tabla::Crea(kCarpeta, QStringLiteral("GRANDE.DBF"), kCampos);
    auto t = Abre(QStringLiteral("GRANDE.DBF"));
    for (int i = 1; i <= kFilasScan; ++i) AgregaFila(*t, i);
    Raiz().MarcaHechos();
    return true;
  }();
  (void)hecha;
}

void Tamanos(benchmark::State& state, const QString& nombre, qint64 filas) {
  const qint64 bytes = QFileInfo(fs::Local(fs::Une(kCarpeta, nombre))).size();
  state.counters["filas/s"] = benchmark::Counter(static_cast<double>(filas), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["filas"] = static_cast<double>(filas);
  state.counters["MB_tabla"] = static_cast<double>(bytes) / 1e6;
  state.counters["bytes_fila"] = static_cast<double>(bytes) / static_cast<double>(std::max<qint64>(1, filas));
}

// The first of "python3" on the PATH and /usr/bin/python3 that imports
// dbfread; "" when none does.
QString InterpreteConDbfread() {
  for (const QString& interprete : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
    QProcess prueba;
    prueba.start(interprete, {QStringLiteral("-c"), QStringLiteral("import dbfread")});
    if (prueba.waitForFinished(60'000) && prueba.exitStatus() == QProcess::NormalExit && prueba.exitCode() == 0)
      return interprete;
  }
  return {};
}

void BM_RecorridoDosCamposNumericos(benchmark::State& state) {
  PreparaTablaGrande();
  auto t = Abre(QStringLiteral("GRANDE.DBF"));
  db::Campo& existencia = t->FieldByName("EXIST_I");
  db::Campo& precio = t->FieldByName("PPUBL_I");
  qint64 filas = 0;
  for (auto _ : state) {
    qint64 suma = 0;
    double total = 0;
    filas = 0;
    for (t->First(); !t->Eof(); t->Next()) {
      suma += existencia.AsInteger();
      total += precio.AsFloat();
      ++filas;
    }
    benchmark::DoNotOptimize(suma);
    benchmark::DoNotOptimize(total);
  }
  Tamanos(state, QStringLiteral("GRANDE.DBF"), filas);
  state.counters["marca_filas/s"] = 8e6;
  // The peer over the same file.
  const QString interprete = InterpreteConDbfread();
  QProcess peer;
  peer.start(interprete.isEmpty() ? QStringLiteral("python3") : interprete,
             {QStringLiteral(VORLAN_BENCH_DIR "/recorrido_peer.py"),
              fs::Local(fs::Une(kCarpeta, QStringLiteral("GRANDE.DBF"))), QStringLiteral("EXIST_I"),
              QStringLiteral("PPUBL_I")});
  if (peer.waitForFinished(600'000) && peer.exitStatus() == QProcess::NormalExit && peer.exitCode() == 0) {
    const QList<QByteArray> cifras = peer.readAllStandardOutput().trimmed().split(' ');
    state.counters["peer_filas/s"] = cifras.value(2).toDouble();
    std::string etiqueta = "peer " + cifras.value(0).toStdString() + " (" + cifras.value(3).toStdString() + ")";
    if (interprete.isEmpty()) etiqueta += ", sin dbfread en ningún python3: instale python3-dbfread";
    state.SetLabel(etiqueta);
  } else {
    state.SetLabel("peer no corrió: " + peer.errorString().toStdString() + " " +
                   peer.readAllStandardError().trimmed().toStdString());
  }
}
BENCHMARK(BM_RecorridoDosCamposNumericos)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecorridoClaveYNumero(benchmark::State& state) {
  PreparaTablaGrande();
  auto t = Abre(QStringLiteral("GRANDE.DBF"));
  db::Campo& clave = t->FieldByName("CLPRO_I");
  db::Campo& existencia = t->FieldByName("EXIST_I");
  qint64 filas = 0;
  for (auto _ : state) {
    qint64 largo = 0;
    filas = 0;
    for (t->First(); !t->Eof(); t->Next()) {
      largo += clave.AsString().size() + existencia.AsInteger();
      ++filas;
    }
    benchmark::DoNotOptimize(largo);
  }
  Tamanos(state, QStringLiteral("GRANDE.DBF"), filas);
}
BENCHMARK(BM_RecorridoClaveYNumero)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AgregaSinIndices(benchmark::State& state) {
  Raiz();
  const int filas = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    db::Tabla::Crea(kCarpeta, QStringLiteral("ALTAS.DBF"), kCampos);
    auto t = Abre(QStringLiteral("ALTAS.DBF"));
    state.ResumeTiming();
    for (int i = 1; i <= filas; ++i) AgregaFila(*t, i);
  }
  Tamanos(state, QStringLiteral("ALTAS.DBF"), filas);
  state.counters["marca_filas/s"] = 150e3;
}
BENCHMARK(BM_AgregaSinIndices)->Arg(TamanoBench(100'000, 1'000))->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A folder of `archivos` files: kTablasAbiertas small tables without an
// index (names in capitals, as copied from another system), the rest other
// files, as a company folder holds them.
constexpr int kTablasAbiertas = 10;
QString CarpetaDeArchivos(int archivos) {
  Raiz();
  const QString carpeta = kCarpeta + QStringLiteral("\\ABRIR%1").arg(archivos);
  if (fs::ExisteCarpeta(carpeta)) return carpeta;
  fs::CreaCarpeta(carpeta);
  for (int i = 0; i < kTablasAbiertas; ++i) {
    const QString nombre = QStringLiteral("NUM%1.DBF").arg(i);
    db::Tabla::Crea(carpeta, nombre, {{"CLAVE", 'C', 10, 0}, {"NUMERO", 'N', 10, 0}});
    db::Tabla t;
    t.SetCarpeta(carpeta);
    t.SetNombreTabla(nombre);
    t.Open();
    t.Append();
    t.Fields(0).SetAsString(QStringLiteral("C%1").arg(i));
    t.Fields(1).SetAsInteger(i);
    t.Post();
  }
  for (int i = kTablasAbiertas; i < archivos; ++i) {
    QFile f(fs::Local(fs::Une(carpeta, QStringLiteral("Archivo%1.txt").arg(i))));
    f.open(QIODevice::WriteOnly);
  }
  return carpeta;
}

void BM_AbreTablaSinIndice(benchmark::State& state) {
  const int archivos = static_cast<int>(state.range(0));
  const QString carpeta = CarpetaDeArchivos(archivos);
  QStringList nombres;
  for (int i = 0; i < kTablasAbiertas; ++i) nombres << QStringLiteral("NUM%1.DBF").arg(i);
  qint64 aperturas = 0;
  const auto inicio = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const QString& nombre : nombres) {
      db::Tabla t;
      t.SetCarpeta(carpeta);
      t.SetNombreTabla(nombre);
      t.Open();
      t.First();
      benchmark::DoNotOptimize(t.Fields(1).AsInteger());
      t.Close();
    }
    aperturas += nombres.size();
  }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - inicio).count();
  state.counters["us_apertura"] = us / static_cast<double>(std::max<qint64>(1, aperturas));
  state.counters["archivos"] = archivos;
}
BENCHMARK(BM_AbreTablaSinIndice)->ArgsProduct({TamanosBench({100, 1000})})->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
