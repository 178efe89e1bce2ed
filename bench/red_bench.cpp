// Saving a sale where the company is: a 20-line remission saved with F10 on
// the sale screen (the whole save: final number, header, lines, stock and
// per-product totals, journal; no printing), timed from the key to the saved
// phase, with the company's whole root (program folder and data folder) in
// a local temporary folder, and, when $VORLAN_BENCH_RED names a folder (of a
// network mount, as scripts/check-red.sh makes one), in a folder made there:
// the data folder alone (the program folder on the local disk, as each PC of
// a shop keeps its own), and the whole root.
// Reports the median time of a save and the file calls it makes on the
// root's files by kind (opens and closes, reads, writes, locks, looks at a
// size or a name: on a network folder each goes to the server), with the
// company's size.
//
// Marks: <= 100 ms median with the data folder on a GlusterFS mount of this
// machine (as scripts/check-red.sh makes one); on the local disk no slower
// than bench_guardado's save with no other station.
//
// The calls are counted by stand-ins for the C library's file calls, defined
// in this program: every call of the program and its libraries comes here
// first; those on files under the root (by path, or by a descriptor opened
// under it, or a copy of one) are counted, then the C library's own call
// runs. With $VORLAN_BENCH_DETALLE set, it also prints the calls of a save
// and their time by file and kind.

#include "empresa_bench.h"
#include "tamano_bench.h"
#include "venta_bench.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_usuarios.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "platform/db/Tabla.h"
#include "platform/fs/CarpetaEjecucion.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/PuertaModal.h"
#include "pos/CaptuRap.h"
#include "shell/LineasConfiguracion.h"
#include "tablas/TablasVorlan.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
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
// Whether calls are counted now (during a save); descriptors are followed
// all the time, since tables opened before a save serve it.
std::atomic<bool> gContando = false;
constexpr int kDescriptores = 65536;
std::atomic<bool> gDeLaRaiz[kDescriptores];
// Calls counted, by kind: opens and closes, reads, writes (and truncations,
// syncs, renames, removals), locks, and looks at a file's size or existence.
enum Clase { kApertura, kLectura, kEscritura, kBloqueo, kConsulta, kClases };
const char* const kNombresClase[kClases] = {"aperturas", "lecturas", "escrituras", "bloqueos", "consultas"};
std::atomic<long> gLlamadas[kClases];
// With $VORLAN_BENCH_DETALLE, the calls by file (its name) and kind too,
// printed after the run: where a save's calls go.
bool gDetalle = false;
std::mutex gMutexDetalle;
struct PorArchivo {
  std::array<long, kClases> llamadas{};
  std::array<double, kClases> ms{};
};
std::map<std::string, PorArchivo> gPorArchivo;
// The count of the call under way on this thread, which its time joins.
thread_local PorArchivo* tEnCurso = nullptr;
thread_local int tClase = 0;
std::string gNombres[kDescriptores];

bool RutaDeLaRaiz(const char* ruta) {
  return gLargoRaiz > 0 && ruta && std::strncmp(ruta, gRaiz, gLargoRaiz) == 0;
}
bool DescriptorDeLaRaiz(int fd) { return fd >= 0 && fd < kDescriptores && gDeLaRaiz[fd].load(std::memory_order_relaxed); }
// A file's name with its numbers and random parts as "#": the files of one
// kind (a product's journal, a temporary copy) counted together.
std::string NombreDe(const char* ruta) {
  const char* barra = std::strrchr(ruta, '/');
  const std::string nombre = barra ? barra + 1 : ruta;
  std::string r;
  for (size_t i = 0; i < nombre.size();) {
    size_t j = i;
    while (j < nombre.size() && nombre[j] != '.' && nombre[j] != '-') ++j;
    const std::string parte = nombre.substr(i, j - i);
    const bool numero = !parte.empty() && parte.find_first_not_of("0123456789") == std::string::npos;
    const bool azar = parte.size() >= 6 && i > 0 && nombre[i - 1] == '.' && parte.find_first_of("0123456789") != std::string::npos;
    r += (numero || azar || (i > 0 && j == nombre.size() && parte.size() == 6 && nombre[0] == '.')) ? "#" : parte;
    if (j < nombre.size()) r += nombre[j];
    i = j + 1;
  }
  return r;
}
void CuentaSi(bool deLaRaiz, Clase clase, const std::string& nombre) {
  if (!deLaRaiz || !gContando.load(std::memory_order_relaxed)) return;
  gLlamadas[clase].fetch_add(1, std::memory_order_relaxed);
  if (gDetalle) {
    const std::lock_guard cerrado(gMutexDetalle);
    tEnCurso = &gPorArchivo[nombre];
    tEnCurso->llamadas[clase]++;
    tClase = clase;
  }
}
// Runs a C library call, its time added to the count just made (if any).
template <class F, class... A>
auto Mide(F real, A... argumentos) {
  if (!gDetalle) return real(argumentos...);
  PorArchivo* const cuenta = tEnCurso;
  const int clase = tClase;
  tEnCurso = nullptr;
  const auto t0 = std::chrono::steady_clock::now();
  auto r = real(argumentos...);
  if (cuenta) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const std::lock_guard cerrado(gMutexDetalle);
    cuenta->ms[clase] += ms;
  }
  return r;
}
void CuentaFd(int fd, Clase clase) {
  if (!DescriptorDeLaRaiz(fd) || !gContando.load(std::memory_order_relaxed)) return;
  if (!gDetalle) return CuentaSi(true, clase, {});
  std::string nombre;
  {
    const std::lock_guard cerrado(gMutexDetalle);
    nombre = gNombres[fd];
  }
  CuentaSi(true, clase, nombre);
}
void CuentaRuta(const char* ruta, Clase clase) {
  if (RutaDeLaRaiz(ruta)) CuentaSi(true, clase, NombreDe(ruta));
}
void Anota(int fd, bool deLaRaiz, const char* ruta = nullptr) {
  if (fd < 0 || fd >= kDescriptores) return;
  gDeLaRaiz[fd].store(deLaRaiz, std::memory_order_relaxed);
  if (gDetalle && deLaRaiz && ruta) {
    const std::lock_guard cerrado(gMutexDetalle);
    gNombres[fd] = NombreDe(ruta);
  }
}
// A copy `nuevo` of descriptor `fd` (dup, F_DUPFD) is of the same file.
int Copiado(int nuevo, int fd) {
  if (nuevo >= 0 && nuevo < kDescriptores && DescriptorDeLaRaiz(fd)) {
    gDeLaRaiz[nuevo].store(true, std::memory_order_relaxed);
    if (gDetalle) {
      const std::lock_guard cerrado(gMutexDetalle);
      gNombres[nuevo] = gNombres[fd];
    }
  }
  return nuevo;
}
// An open of `ruta` that gave `fd`, counted; returns it.
int Abierto(int fd, const char* ruta) {
  Anota(fd, RutaDeLaRaiz(ruta), ruta);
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
  CuentaRuta(ruta, kApertura);
  return Abierto(Mide(real, dir, ruta, banderas, modo), ruta);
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
// The checked forms the compiler calls for an open without a mode.
int __open_2(const char* ruta, int banderas) { return openat(AT_FDCWD, ruta, banderas); }
int __open64_2(const char* ruta, int banderas) __attribute__((alias("__open_2")));
int __openat_2(int dir, const char* ruta, int banderas) { return openat(dir, ruta, banderas); }
int __openat64_2(int dir, const char* ruta, int banderas) __attribute__((alias("__openat_2")));
int dup(int fd) {
  static const auto real = Real<int (*)(int)>("dup");
  return Copiado(real(fd), fd);
}
int dup2(int fd, int nuevo) {
  static const auto real = Real<int (*)(int, int)>("dup2");
  Anota(nuevo, false);
  return Copiado(real(fd, nuevo), fd);
}
int dup3(int fd, int nuevo, int banderas) {
  static const auto real = Real<int (*)(int, int, int)>("dup3");
  Anota(nuevo, false);
  return Copiado(real(fd, nuevo, banderas), fd);
}
int mkostemp(char* plantilla, int banderas) {
  static const auto real = Real<int (*)(char*, int)>("mkostemp");
  CuentaRuta(plantilla, kApertura);
  return Abierto(Mide(real, plantilla, banderas), plantilla);
}
int close(int fd) {
  static const auto real = Real<int (*)(int)>("close");
  CuentaFd(fd, kApertura);
  Anota(fd, false);
  return Mide(real, fd);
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
  if (bloqueo) CuentaFd(fd, kBloqueo);
  const int r = Mide(real, fd, orden, argumento);
  return orden == F_DUPFD || orden == F_DUPFD_CLOEXEC ? Copiado(r, fd) : r;
}
// The name programs built for 64-bit offsets call.
int fcntl64(int fd, int orden, ...) __attribute__((alias("fcntl")));

#define VORLAN_CUENTA_FD(clase, retorno, nombre, firma, argumentos)     \
  retorno nombre firma {                                                \
    static const auto real = Real<retorno(*) firma>(#nombre);           \
    CuentaFd(fd, clase);                                                \
    return Mide argumentos;                                             \
  }
#define VORLAN_CUENTA_RUTA(clase, retorno, nombre, firma, argumentos)   \
  retorno nombre firma {                                                \
    static const auto real = Real<retorno(*) firma>(#nombre);           \
    CuentaRuta(ruta, clase);                                            \
    return Mide argumentos;                                             \
  }

VORLAN_CUENTA_FD(kLectura, ssize_t, read, (int fd, void* b, size_t n), (real, fd, b, n))
VORLAN_CUENTA_FD(kEscritura, ssize_t, write, (int fd, const void* b, size_t n), (real, fd, b, n))
VORLAN_CUENTA_FD(kLectura, ssize_t, pread, (int fd, void* b, size_t n, off_t p), (real, fd, b, n, p))
VORLAN_CUENTA_FD(kLectura, ssize_t, pread64, (int fd, void* b, size_t n, off_t p), (real, fd, b, n, p))
VORLAN_CUENTA_FD(kEscritura, ssize_t, pwrite, (int fd, const void* b, size_t n, off_t p), (real, fd, b, n, p))
VORLAN_CUENTA_FD(kEscritura, ssize_t, pwrite64, (int fd, const void* b, size_t n, off_t p), (real, fd, b, n, p))
VORLAN_CUENTA_FD(kEscritura, ssize_t, pwritev, (int fd, const struct iovec* v, int n, off_t p), (real, fd, v, n, p))
VORLAN_CUENTA_FD(kConsulta, off_t, lseek, (int fd, off_t p, int desde), (real, fd, p, desde))
VORLAN_CUENTA_FD(kConsulta, off_t, lseek64, (int fd, off_t p, int desde), (real, fd, p, desde))
VORLAN_CUENTA_FD(kConsulta, int, fstat, (int fd, struct stat* s), (real, fd, s))
VORLAN_CUENTA_FD(kConsulta, int, fstat64, (int fd, struct stat64* s), (real, fd, s))
VORLAN_CUENTA_FD(kEscritura, int, ftruncate, (int fd, off_t l), (real, fd, l))
VORLAN_CUENTA_FD(kEscritura, int, fsync, (int fd), (real, fd))
VORLAN_CUENTA_FD(kEscritura, int, fdatasync, (int fd), (real, fd))
VORLAN_CUENTA_FD(kEscritura, int, sync_file_range, (int fd, off_t p, off_t l, unsigned b), (real, fd, p, l, b))
VORLAN_CUENTA_FD(kEscritura, int, posix_fallocate, (int fd, off_t p, off_t l), (real, fd, p, l))
VORLAN_CUENTA_RUTA(kConsulta, int, stat, (const char* ruta, struct stat* s), (real, ruta, s))
VORLAN_CUENTA_RUTA(kConsulta, int, stat64, (const char* ruta, struct stat64* s), (real, ruta, s))
VORLAN_CUENTA_RUTA(kConsulta, int, lstat, (const char* ruta, struct stat* s), (real, ruta, s))
VORLAN_CUENTA_RUTA(kEscritura, int, unlink, (const char* ruta), (real, ruta))
VORLAN_CUENTA_RUTA(kEscritura, int, truncate, (const char* ruta, off_t l), (real, ruta, l))
VORLAN_CUENTA_RUTA(kConsulta, int, access, (const char* ruta, int m), (real, ruta, m))

int statx(int dir, const char* ruta, int banderas, unsigned mascara, struct statx* s) {
  static const auto real = Real<int (*)(int, const char*, int, unsigned, struct statx*)>("statx");
  if (ruta[0] == '\0') CuentaFd(dir, kConsulta);
  else CuentaRuta(ruta, kConsulta);
  return Mide(real, dir, ruta, banderas, mascara, s);
}
// A folder's listing: its open is counted (on a network folder it and the
// reads of its entries go to the server), its reads add their time to it.
std::map<DIR*, std::string> gListados;
DIR* opendir(const char* ruta) {
  static const auto real = Real<DIR* (*)(const char*)>("opendir");
  CuentaRuta(ruta, kConsulta);
  DIR* const d = Mide(real, ruta);
  if (d && RutaDeLaRaiz(ruta) && gDetalle) {
    const std::lock_guard cerrado(gMutexDetalle);
    gListados[d] = NombreDe(ruta);
  }
  return d;
}
struct dirent* readdir(DIR* d) {
  static const auto real = Real<struct dirent* (*)(DIR*)>("readdir");
  if (gDetalle && gContando.load(std::memory_order_relaxed)) {
    std::lock_guard cerrado(gMutexDetalle);
    const auto i = gListados.find(d);
    if (i != gListados.end()) {
      tEnCurso = &gPorArchivo[i->second];
      tClase = kConsulta;
    }
  }
  return Mide(real, d);
}
int closedir(DIR* d) {
  static const auto real = Real<int (*)(DIR*)>("closedir");
  if (gDetalle) {
    const std::lock_guard cerrado(gMutexDetalle);
    gListados.erase(d);
  }
  return real(d);
}
int rename(const char* ruta, const char* nueva) {
  static const auto real = Real<int (*)(const char*, const char*)>("rename");
  CuentaRuta(ruta, kEscritura);
  return Mide(real, ruta, nueva);
}

}  // extern "C"

// ---------------------------------------------------------------------------

namespace {

const QString kPrograma = QStringLiteral("C:\\VRL");
const QString kDatos = QStringLiteral("C:\\VRL\\DATOS");
const int kProductos = TamanoBench(500, 100);
constexpr int kLineas = 20;
const int kGuardados = TamanoBench(20, 3);


// A company of kProductos products (with their totals rows) in a new root
// under `base` (a local temporary folder when empty), kept for the run. It
// is made on the local disk and copied there: the same files, made sooner.
// With `soloDatos`, only the data folder goes there: the root stays on the
// local disk and its data folder is a link to the copy.
QString Prepara(const QString& base, bool soloDatos) {
  auto local = std::make_unique<QTemporaryDir>();
  const QString raiz = local->path();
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
  if (!base.isEmpty() && soloDatos) {
    auto red = std::make_unique<QTemporaryDir>(base + QStringLiteral("/bench-XXXXXX"));
    const std::filesystem::path datos = QFile::encodeName(fs::Local(kDatos)).toStdString();
    const std::filesystem::path copia = QFile::encodeName(red->path()).toStdString() + "/DATOS";
    std::filesystem::copy(datos, copia, std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(datos);
    std::filesystem::create_directory_symlink(copia, datos);
    raices.push_back(std::move(red));
  } else if (!base.isEmpty()) {
    auto red = std::make_unique<QTemporaryDir>(base + QStringLiteral("/bench-XXXXXX"));
    std::filesystem::copy(QFile::encodeName(raiz).toStdString(), QFile::encodeName(red->path()).toStdString(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    raices.push_back(std::move(local));
    local = std::move(red);
    qputenv("VORLAN_ROOT", QFile::encodeName(local->path()));
  }
  const QString usada = local->path();
  raices.push_back(std::move(local));
  return usada;
}

// The calls of a save by file and kind, most first.
void ImprimeDetalle(long guardados) {
  std::vector<std::pair<long, std::string>> filas;
  for (const auto& [nombre, cuenta] : gPorArchivo) {
    long total = 0;
    double ms = 0;
    std::string texto;
    for (int c = 0; c < kClases; ++c) {
      total += cuenta.llamadas[c];
      ms += cuenta.ms[c];
      if (cuenta.llamadas[c])
        texto += " " + std::string(kNombresClase[c]) + "=" + std::to_string(cuenta.llamadas[c] / guardados) + "/" +
                 std::to_string(static_cast<int>(cuenta.ms[c] / guardados)) + "ms";
    }
    if (total >= guardados) filas.push_back({total, nombre + ":" + texto});
  }
  std::sort(filas.rbegin(), filas.rend());
  for (const auto& [total, texto] : filas) std::fprintf(stderr, "  %6ld %s\n", total / guardados, texto.c_str());
  gPorArchivo.clear();
}

// Saves kGuardados sales in a company made under `base`.
void Guarda(benchmark::State& estado, const QString& base, bool soloDatos = false) {
  const QByteArray raiz = QFile::encodeName(Prepara(base, soloDatos));
  std::memcpy(gRaiz, raiz.constData(), static_cast<size_t>(raiz.size()));
  gRaiz[raiz.size()] = '\0';
  gLargoRaiz = static_cast<size_t>(raiz.size());
  auto p = PantallaBench();
  std::mt19937 azar(1);
  std::vector<double> tiempos;
  std::vector<long> llamadas;
  long porClase[kClases] = {};

  for (auto _ : estado) {
    for (int i = 0; i < kGuardados; ++i) {
      DocumentoBench(*p, kLineas, kProductos, azar);
      long antes[kClases];
      for (int c = 0; c < kClases; ++c) antes[c] = gLlamadas[c].load();
      gContando = true;
      const auto t0 = std::chrono::steady_clock::now();
      p->BotonGuardarClick();
      const auto t1 = std::chrono::steady_clock::now();
      gContando = false;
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
  if (gDetalle) ImprimeDetalle(static_cast<long>(tiempos.size()));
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

// The data folder (or the whole root) in a folder of $VORLAN_BENCH_RED.
void GuardaEnRed(benchmark::State& estado, bool soloDatos) {
  const QString red = qEnvironmentVariable("VORLAN_BENCH_RED");
  if (red.isEmpty()) {
    estado.SkipWithError("sin VORLAN_BENCH_RED (una carpeta de un montaje de red)");
    return;
  }
  Guarda(estado, red, soloDatos);
  estado.counters["marca_mediana_ms"] = 100;
}
void BM_GuardarDatosEnRed(benchmark::State& estado) { GuardaEnRed(estado, true); }
BENCHMARK(BM_GuardarDatosEnRed)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_GuardarEnRed(benchmark::State& estado) { GuardaEnRed(estado, false); }
BENCHMARK(BM_GuardarEnRed)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  fs::AseguraCarpetaEjecucion();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::Aplicacion app(argc, argv);
  ui::PuertaModal::ModoPrueba(true);
  gDetalle = qEnvironmentVariableIsSet("VORLAN_BENCH_DETALLE");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
