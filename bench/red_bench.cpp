// Saving a sale where the company is: a 20-line remission saved with F10 on
// the sale screen (the whole save: final number, header, lines, stock and
// per-product totals, journal; no printing), timed from the key to the saved
// phase, with the company's whole root (program folder and data folder) in
// a local temporary folder, and, when $VORLAN_BENCH_RED names a folder (of a
// network mount, as scripts/check-red.sh makes one), in a folder made there.
// Reports the median time of a save and the file calls it makes on the
// root's files by kind (opens and closes, reads, writes, locks, looks at a
// size or a name: on a network folder each goes to the server), with the
// company's size.
//
// Marks: <= 100 ms median through a GlusterFS mount of this machine (as
// scripts/check-red.sh makes one); on the local disk no slower than
// bench_guardado's save with no other station.
//
// The calls are counted by stand-ins for the C library's file calls, defined
// in this program: every call of the program and its libraries comes here
// first; those on files under the root (by path, or by a descriptor opened
// under it) are counted, then the C library's own call runs.

#include "empresa_bench.h"
#include "venta_bench.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_usuarios.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/PuertaModal.h"
#include "pos/CaptuRap.h"
#include "shell/LineasConfiguracion.h"
#include "tablas/TablasVorlan.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// ---------------------------------------------------------------------------
// The counting seam.

namespace {

// The root whose files are counted ("" counts nothing), and which open
// descriptors are files under it.
char gRaiz[4096] = "";
size_t gLargoRaiz = 0;
constexpr int kDescriptores = 65536;
std::atomic<bool> gDeLaRaiz[kDescriptores];
// Calls counted, by kind: opens and closes, reads, writes (and truncations,
// syncs, renames, removals), locks, and looks at a file's size or existence.
enum Clase { kApertura, kLectura, kEscritura, kBloqueo, kConsulta, kClases };
const char* const kNombresClase[kClases] = {"aperturas", "lecturas", "escrituras", "bloqueos", "consultas"};
std::atomic<long> gLlamadas[kClases];

bool RutaDeLaRaiz(const char* ruta) {
  return gLargoRaiz > 0 && ruta && std::strncmp(ruta, gRaiz, gLargoRaiz) == 0;
}
bool DescriptorDeLaRaiz(int fd) { return fd >= 0 && fd < kDescriptores && gDeLaRaiz[fd].load(std::memory_order_relaxed); }
void CuentaSi(bool deLaRaiz, Clase clase) {
  if (deLaRaiz) gLlamadas[clase].fetch_add(1, std::memory_order_relaxed);
}
void Anota(int fd, bool deLaRaiz) {
  if (fd >= 0 && fd < kDescriptores) gDeLaRaiz[fd].store(deLaRaiz, std::memory_order_relaxed);
}
// An open of `ruta` that gave `fd`, counted; returns it.
int Abierto(int fd, const char* ruta) {
  CuentaSi(RutaDeLaRaiz(ruta), kApertura);
  Anota(fd, RutaDeLaRaiz(ruta));
  return fd;
}

template <class F>
F Real(const char* nombre) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, nombre));
}

}  // namespace

extern "C" {

int openat(int dir, const char* ruta, int banderas, ...) {
  static const auto real = Real<int (*)(int, const char*, int, ...)>("openat");
  va_list a;
  va_start(a, banderas);
  const mode_t modo = (banderas & (O_CREAT | O_TMPFILE)) ? va_arg(a, mode_t) : 0;
  va_end(a);
  return Abierto(real(dir, ruta, banderas, modo), ruta);
}
int openat64(int dir, const char* ruta, int banderas, ...) __attribute__((alias("openat")));
int open(const char* ruta, int banderas, ...) {
  va_list a;
  va_start(a, banderas);
  const mode_t modo = (banderas & (O_CREAT | O_TMPFILE)) ? va_arg(a, mode_t) : 0;
  va_end(a);
  return openat(AT_FDCWD, ruta, banderas, modo);
}
int open64(const char* ruta, int banderas, ...) __attribute__((alias("open")));
int mkostemp(char* plantilla, int banderas) {
  static const auto real = Real<int (*)(char*, int)>("mkostemp");
  return Abierto(real(plantilla, banderas), plantilla);
}
int close(int fd) {
  static const auto real = Real<int (*)(int)>("close");
  CuentaSi(DescriptorDeLaRaiz(fd), kApertura);
  Anota(fd, false);
  return real(fd);
}
int fcntl(int fd, int orden, ...) {
  static const auto real = Real<int (*)(int, int, ...)>("fcntl");
  va_list a;
  va_start(a, orden);
  void* argumento = va_arg(a, void*);
  va_end(a);
  // Locks and their queries go to the server; descriptor flags do not.
  const bool bloqueo = orden == F_OFD_SETLK || orden == F_OFD_SETLKW || orden == F_OFD_GETLK || orden == F_SETLK ||
                       orden == F_SETLKW || orden == F_GETLK;
  CuentaSi(bloqueo && DescriptorDeLaRaiz(fd), kBloqueo);
  return real(fd, orden, argumento);
}

#define VORLAN_CUENTA_FD(clase, retorno, nombre, firma, argumentos)     \
  retorno nombre firma {                                                \
    static const auto real = Real<retorno(*) firma>(#nombre);           \
    CuentaSi(DescriptorDeLaRaiz(fd), clase);                            \
    return real argumentos;                                             \
  }
#define VORLAN_CUENTA_RUTA(clase, retorno, nombre, firma, argumentos)   \
  retorno nombre firma {                                                \
    static const auto real = Real<retorno(*) firma>(#nombre);           \
    CuentaSi(RutaDeLaRaiz(ruta), clase);                                \
    return real argumentos;                                             \
  }

VORLAN_CUENTA_FD(kLectura, ssize_t, read, (int fd, void* b, size_t n), (fd, b, n))
VORLAN_CUENTA_FD(kEscritura, ssize_t, write, (int fd, const void* b, size_t n), (fd, b, n))
VORLAN_CUENTA_FD(kLectura, ssize_t, pread, (int fd, void* b, size_t n, off_t p), (fd, b, n, p))
VORLAN_CUENTA_FD(kLectura, ssize_t, pread64, (int fd, void* b, size_t n, off_t p), (fd, b, n, p))
VORLAN_CUENTA_FD(kEscritura, ssize_t, pwrite, (int fd, const void* b, size_t n, off_t p), (fd, b, n, p))
VORLAN_CUENTA_FD(kEscritura, ssize_t, pwrite64, (int fd, const void* b, size_t n, off_t p), (fd, b, n, p))
VORLAN_CUENTA_FD(kEscritura, ssize_t, pwritev, (int fd, const struct iovec* v, int n, off_t p), (fd, v, n, p))
VORLAN_CUENTA_FD(kConsulta, off_t, lseek, (int fd, off_t p, int desde), (fd, p, desde))
VORLAN_CUENTA_FD(kConsulta, off_t, lseek64, (int fd, off_t p, int desde), (fd, p, desde))
VORLAN_CUENTA_FD(kConsulta, int, fstat, (int fd, struct stat* s), (fd, s))
VORLAN_CUENTA_FD(kConsulta, int, fstat64, (int fd, struct stat64* s), (fd, s))
VORLAN_CUENTA_FD(kEscritura, int, ftruncate, (int fd, off_t l), (fd, l))
VORLAN_CUENTA_FD(kEscritura, int, fsync, (int fd), (fd))
VORLAN_CUENTA_FD(kEscritura, int, fdatasync, (int fd), (fd))
VORLAN_CUENTA_FD(kEscritura, int, posix_fallocate, (int fd, off_t p, off_t l), (fd, p, l))
VORLAN_CUENTA_RUTA(kConsulta, int, stat, (const char* ruta, struct stat* s), (ruta, s))
VORLAN_CUENTA_RUTA(kConsulta, int, stat64, (const char* ruta, struct stat64* s), (ruta, s))
VORLAN_CUENTA_RUTA(kConsulta, int, lstat, (const char* ruta, struct stat* s), (ruta, s))
VORLAN_CUENTA_RUTA(kEscritura, int, unlink, (const char* ruta), (ruta))
VORLAN_CUENTA_RUTA(kEscritura, int, truncate, (const char* ruta, off_t l), (ruta, l))
VORLAN_CUENTA_RUTA(kConsulta, int, access, (const char* ruta, int m), (ruta, m))

int statx(int dir, const char* ruta, int banderas, unsigned mascara, struct statx* s) {
  static const auto real = Real<int (*)(int, const char*, int, unsigned, struct statx*)>("statx");
  CuentaSi(ruta[0] == '\0' ? DescriptorDeLaRaiz(dir) : RutaDeLaRaiz(ruta), kConsulta);
  return real(dir, ruta, banderas, mascara, s);
}
int rename(const char* ruta, const char* nueva) {
  static const auto real = Real<int (*)(const char*, const char*)>("rename");
  CuentaSi(RutaDeLaRaiz(ruta), kEscritura);
  return real(ruta, nueva);
}

}  // extern "C"

// ---------------------------------------------------------------------------

namespace {

const QString kPrograma = QStringLiteral("C:\\VRL");
const QString kDatos = QStringLiteral("C:\\VRL\\DATOS");
constexpr int kProductos = 500;
constexpr int kLineas = 20;
constexpr int kGuardados = 20;


// A company of kProductos products (with their totals rows) in a new root
// under `base` (a local temporary folder when empty), kept for the run.
QString Prepara(const QString& base) {
  auto dir = base.isEmpty() ? std::make_unique<QTemporaryDir>() : std::make_unique<QTemporaryDir>(base + QStringLiteral("/bench-XXXXXX"));
  const QString raiz = dir->path();
  qputenv("VORLAN_ROOT", QFile::encodeName(raiz));
  fs::CreaCarpeta(kDatos);
  QStringList conf = ValoresInicialesConfiguracion();
  conf[ConfCarpetaDatos - 1] = kDatos;
  EscribeConfiguracionEmpresa(QStringLiteral("C:\\VRL\\Gener1.cnf"), conf);
  fs::ReescribeLineas(kArchivoInicio, {kPrograma, QStringLiteral("C:\\VRL\\Gener1.cnf"), QString()});
  EscribeAdministradorBench({kDatos, kPrograma});
  EscribeOpcionesVentaBench(kPrograma, true);
  CreaTablasEmpresa(db::Carpetas{kDatos, {}, {}, kPrograma});
  LlenaTablaBench(kDatos, kTablaProductos, kProductos, [](db::Tabla& t, int i) {
    t.FieldByName(QStringLiteral("CLPRO_I")).SetAsString(ClaveBench(i + 1));
    t.FieldByName(QStringLiteral("DSCPR_I")).SetAsString(DescripcionBench(i + 1));
    t.FieldByName(QStringLiteral("UMEDI_I")).SetAsString(QStringLiteral("pza"));
    t.FieldByName(QStringLiteral("EXIST_I")).SetAsFloat(1'000'000);
    t.FieldByName(QStringLiteral("PPUBL_I")).SetAsFloat(PrecioBench(i + 1));
  });
  LlenaTablaBench(kDatos, kTablaKardex, kProductos, [](db::Tabla& t, int i) {
    t.FieldByName(QStringLiteral("CLPRO_I")).SetAsString(ClaveBench(i + 1));
    t.FieldByName(QStringLiteral("ENTRA_I")).SetAsFloat(1'000'000);
    t.FieldByName(QStringLiteral("SALID_I")).SetAsFloat(0);
    t.FieldByName(QStringLiteral("EXIST_I")).SetAsFloat(1'000'000);
    t.FieldByName(QStringLiteral("INVEN_I")).SetAsFloat(1'000'000);
  });
  static std::vector<std::unique_ptr<QTemporaryDir>> raices;
  raices.push_back(std::move(dir));
  return QFile::encodeName(raiz);
}

// Saves kGuardados sales in a company made under `base`.
void Guarda(benchmark::State& estado, const QString& base) {
  const QByteArray raiz = Prepara(base).toUtf8();
  auto p = PantallaBench();
  std::mt19937 azar(1);
  std::vector<double> tiempos;
  std::vector<long> llamadas;
  long porClase[kClases] = {};
  std::memcpy(gRaiz, raiz.constData(), static_cast<size_t>(raiz.size()));
  gRaiz[raiz.size()] = '\0';
  for (auto _ : estado) {
    for (int i = 0; i < kGuardados; ++i) {
      DocumentoBench(*p, kLineas, kProductos, azar);
      long antes[kClases];
      for (int c = 0; c < kClases; ++c) antes[c] = gLlamadas[c].load();
      gLargoRaiz = static_cast<size_t>(raiz.size());
      const auto t0 = std::chrono::steady_clock::now();
      p->BotonGuardarClick();
      const auto t1 = std::chrono::steady_clock::now();
      gLargoRaiz = 0;
      long total = 0;
      for (int c = 0; c < kClases; ++c) {
        porClase[c] += gLlamadas[c].load() - antes[c];
        total += gLlamadas[c].load() - antes[c];
      }
      llamadas.push_back(total);
      tiempos.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      if (p->EstadoCaptura->text() != QStringLiteral("Terminada") || !ui::PuertaModal::Mensajes().isEmpty())
        estado.SkipWithError(qPrintable(QStringLiteral("la venta no se guardó: ") + ui::PuertaModal::Mensajes().join(u';')));
    }
  }
  p.reset();
  std::sort(tiempos.begin(), tiempos.end());
  std::sort(llamadas.begin(), llamadas.end());
  estado.counters["mediana_ms"] = tiempos[tiempos.size() / 2];
  estado.counters["p95_ms"] = tiempos[(tiempos.size() * 95) / 100];
  estado.counters["llamadas_por_guardado"] = static_cast<double>(llamadas[llamadas.size() / 2]);
  for (int c = 0; c < kClases; ++c)
    estado.counters[kNombresClase[c]] = static_cast<double>(porClase[c]) / static_cast<double>(llamadas.size());
  estado.counters["guardados"] = static_cast<double>(tiempos.size());
  estado.counters["lineas"] = kLineas;
  estado.counters["productos"] = kProductos;
}

void BM_GuardarEnDiscoLocal(benchmark::State& estado) { Guarda(estado, QString()); }
BENCHMARK(BM_GuardarEnDiscoLocal)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GuardarEnRed(benchmark::State& estado) {
  const QString red = qEnvironmentVariable("VORLAN_BENCH_RED");
  if (red.isEmpty()) {
    estado.SkipWithError("sin VORLAN_BENCH_RED (una carpeta de un montaje de red)");
    return;
  }
  Guarda(estado, red);
}
BENCHMARK(BM_GuardarEnRed)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::Aplicacion app(argc, argv);
  ui::PuertaModal::ModoPrueba(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
