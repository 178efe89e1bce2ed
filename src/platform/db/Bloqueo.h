#pragma once
// Byte-range locks between stations: open-file-description locks
// (F_OFD_SETLK). They belong to the open file, not the process, so two
// handles of one process exclude each other, and the kernel drops them when
// the file is closed or the process dies. Never lock files.
//
// Every table file (dBASE and Paradox) uses the same bytes, far beyond any
// data, so they never cover bytes of the file (an index file locks its bytes
// below kBloqueoBase and asks for them at kBloqueoPeticion):
//   kBloqueoApertura        shared by every open, exclusive by an exclusive
//                           open: an exclusive open fails while anyone has
//                           the file open, a shared one while someone holds
//                           it exclusively.
//   kBloqueoEscritura       exclusive while a station writes (on a dBASE
//                           table kept a moment after, RetencionEscritura),
//                           shared while it reads (a short hold), so
//                           readers never see a half-written record or a
//                           count ahead of its records, and writers are
//                           serialised.
//   kBloqueoNumeracion      exclusive while a station reads the table's
//                           highest number and appends the next one
//                           (Numeracion.h).
//   kBloqueoPeticion        shared by a station waiting for kBloqueoEscritura
//                           of a dBASE table, so one that keeps its hold
//                           between writes (RetencionEscritura) lets go.
//   kBloqueoTemporal        exclusive on a temporary copy of a table file
//                           for as long as its writer lives (Temporales.h).
//   kBloqueoRegistros + n   exclusive while record n is edited or deleted.
//   kBloqueoVersiones + v   shared for as long as a station whose way of
//                           sharing files is version v (kVersionCompartida)
//                           has a dBASE table or index file open
//                           (TomaVersion): a station of another version
//                           refuses the file. (Paradox tables, the program
//                           folder's capture and buffer tables, take none:
//                           their row locks reach every byte past
//                           kBloqueoRegistros.)

#include <QString>

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

namespace db {

enum class TipoBloqueo { Compartido, Exclusivo };

inline constexpr qint64 kBloqueoBase = qint64{1} << 62;
inline constexpr qint64 kBloqueoApertura = kBloqueoBase;
inline constexpr qint64 kBloqueoEscritura = kBloqueoBase + 1;
inline constexpr qint64 kBloqueoNumeracion = kBloqueoBase + 2;
inline constexpr qint64 kBloqueoPeticion = kBloqueoBase + 3;
inline constexpr qint64 kBloqueoTemporal = kBloqueoBase + 4;
inline constexpr qint64 kBloqueoRegistros = kBloqueoBase + 16;
// Past every record's byte (record numbers are 32-bit).
inline constexpr qint64 kBloqueoVersiones = kBloqueoBase + (qint64{1} << 40);
inline constexpr qint64 kVersionesPosibles = qint64{1} << 16;

// The version of the way this program's stations share a table file: the
// locks they take, the header bytes they count and the journals they leave.
// Every build that changes any of that counts it up, so stations of two such
// builds never have one file open at once. Builds before version 2 took no
// version byte; those that locked an index file whole are told apart by
// that lock. Version 3 keeps a folder's change notices in one file of
// slots (Ranuras.h), which stations of version 2 would not look at;
// version 4 writes and decides a table's notices under the table's turn in
// that file (ranuras::Turno), which stations of version 3 would not take;
// version 5 leaves the intent of a write whose error was told marked to be
// undone (mdx_format.h), which stations of version 4 would refuse, and
// holds its temporary copies of tables (kBloqueoTemporal), which stations
// of version 4 would not; version 6 keeps the journals of the work stations have begun and not
// ended beside those notices, where stations of version 5 would not look
// for them before they undo a document; version 7 keeps the records a
// save let go of locked until it ends unless another station asks for
// them (RegistrosBloqueados), which stations of version 6 would not;
// version 8 leaves tries of a save's changes told by their notices alone
// until its journal is next written, which stations of version 7 would not
// look for when they finish that save; version 9 names the company's
// folders in its journals by their role, which stations of version 8 would
// read as paths; version 10 keeps marks and a cost history that stations
// of version 9 would neither read nor keep, and holds its version on the
// company's data folder from the login on (Estaciones.ver).
inline constexpr int kVersionCompartida = 10;

// A lock range of a file, how long a wait for it retries and the message of
// the EnUso error when that time is up. With `trabajoMs`, the wait goes on
// past `esperaMs` while the file keeps changing (its modification time or
// size: the station that holds the lock, or another that takes it in turn,
// is writing it, as a cashier's station does during a save), and the error
// comes once it has not changed for `esperaMs` (its holder stopped, hung or
// keeps the lock without working), or after `trabajoMs` in all.
struct Cerrojo {
  qint64 posicion = 0;
  qint64 largo = 1;  // 0: to the end of every possible position
  int esperaMs = 0;
  QString ocupado;
  int trabajoMs = 0;
};

// Takes the lock at once; false when another open file holds a conflicting
// one. Other failures throw plat::Error (Io).
bool IntentaBloqueo(int fd, qint64 posicion, TipoBloqueo tipo, qint64 largo = 1);
// Whether nobody holds the numbering lock (kBloqueoNumeracion) of the table
// file at the local path `ruta` now: a look that takes nothing. False when
// the file cannot be opened.
bool NumeracionLibre(const QString& ruta);
// Takes the lock, retrying while it is busy for at most a few seconds
// (kEsperaMaximaMs, whatever the file does); then EnUso "La tabla <tabla>
// está ocupada por otra estación". Before it waits,
// every hold this process keeps between its uses goes (RetencionEscritura):
// what it waits for may be one of them.
void EsperaBloqueo(int fd, qint64 posicion, TipoBloqueo tipo, const QString& tabla);
// The same over any range: retries for `c.esperaMs` (longer while the file
// keeps changing, Cerrojo::trabajoMs), then EnUso `c.ocupado`.
void EsperaBloqueo(int fd, const Cerrojo& c, TipoBloqueo tipo);
// largo 0 reaches to the end of every possible position.
void QuitaBloqueo(int fd, qint64 posicion, qint64 largo = 1);
// Closes `fd`. On a network folder (`red`) every lock it holds goes first,
// in one call: the filesystem's client may let the server know of a closed
// file's locks only after close returns, and a station that opens the file
// for its exclusive use just after would find it still held.
void CierraConBloqueos(int fd, bool red);
// The first position from `posicion` (over `largo` bytes, 0: to the end)
// that another open file holds (shared or exclusive); -1 when none does.
qint64 BloqueoAjeno(int fd, qint64 posicion, qint64 largo);

// Takes this station's version byte of an open file (shared, released
// with the file) once no station of another version has the file open;
// General naming `archivo` and both versions when one has (a build that took
// no version byte is named as one before this one when its lock shows it).
void TomaVersion(int fd, const QString& archivo);

// How long EsperaBloqueo retries, in milliseconds (also the bound of the
// dataset's retries after a lock error).
inline constexpr int kEsperaMaximaMs = 5000;
// How long a wait for a table's or an index file's write lock goes on in
// all while the file keeps changing (Cerrojo::trabajoMs).
inline constexpr int kEsperaConTrabajoMs = 60000;

// A table's write byte (kBloqueoEscritura) and the wait EsperaBloqueo makes:
// kEsperaMaximaMs without the table changing, kEsperaConTrabajoMs in all.
Cerrojo CerrojoEscritura(const QString& tabla);

// The exclusive hold of a write lock (a table's write byte, an index file's
// range) kept a moment after a write, so a station writing row after row
// takes and frees it once a moment instead of once a row. The hold is kept
// at most kRetencion from when it was taken, and a thread of the process
// frees it when that time is up whatever the holder does. At the end of each
// moment it goes on only when no other station asks for the lock
// (kBloqueoPeticion); when one does, it is freed and not kept again for
// kCesion (a second on a network file), so the one asking gets it as it would from a station that frees
// it after every write. Any wait of this process for a lock (EsperaBloqueo,
// EsperaTurno) first frees every hold the process keeps: two handles of one
// process never wait on each other. Holds are freed in the reverse of the
// order they were taken (a table's write byte before its index file's
// lock), so what a write left under the inner lock is published before the
// outer one goes. On a file that is not on a local disk
// (fs::MapaArchivo::EsLocal) the moment is longer (kRetencionRed: each
// lock there is a call to the server, and a save writes its rows a few
// milliseconds apart); each write's data goes to the server at the end of
// the write, before the hold may go.
//
// While a run of writes is under way in the process (TandaEscritura), a
// hold of such a file is kept past its moment too, moment after moment,
// while no other station asks for it.
//
// While one hold lasts (Vez the same), no other station can have written
// the file: what the holder read under it still stands, and it need not
// ask the server again.
//
// A hold may be shared instead (the reading of a walk, Recorrido.h): it is
// kept between the walk's steps the same way, so no writer of another
// station gets in between them for longer than a moment; one that asks
// gets it at the end of the moment, and the walk takes the lock again only
// once that station no longer asks (or its yielding time is over).
class RetencionEscritura {
 public:
  static constexpr std::chrono::microseconds kRetencion{1000};
  static constexpr std::chrono::microseconds kRetencionRed{50000};
  static constexpr std::chrono::microseconds kCesion{5000};

  explicit RetencionEscritura(const QString& tabla) : cerrojo_(CerrojoEscritura(tabla)) {}
  explicit RetencionEscritura(Cerrojo cerrojo, TipoBloqueo tipo = TipoBloqueo::Exclusivo)
      : cerrojo_(std::move(cerrojo)), tipo_(tipo) {}
  ~RetencionEscritura() { Suelta(); }
  RetencionEscritura(const RetencionEscritura&) = delete;
  RetencionEscritura& operator=(const RetencionEscritura&) = delete;

  // Holds the lock of `fd` (exclusive for a write, or shared): the hold
  // kept from the last use, or a new one (waiting as EsperaTurno); true for
  // a new one (other stations may have written since this one last held
  // it).
  bool Toma(int fd);
  // The same for a descriptor the caller knows to be on a local disk or
  // not (asking the filesystem is a call to a network folder's server).
  bool Toma(int fd, bool local);
  // Takes the kept hold back for a read when there is one (true); the
  // caller then gives it back with Deja.
  bool TomaSiRetenida();
  // Makes the shared hold `compartida` has of the same lock (in use or
  // kept) this one's, exclusive, in one call, when no other holder shares
  // the lock: the lock never goes meanwhile, so nobody wrote under it
  // (Vez as that hold's), and it keeps its place among the process's holds
  // (freeing it first would free every hold taken after it). False, and
  // nothing changed, when it cannot.
  bool Convierte(RetencionEscritura& compartida);
  // The write is over: the hold is kept for the rest of its moment, or
  // freed.
  void Deja();
  // Frees the hold now (before the descriptor closes or changes).
  void Suelta();
  // Which hold is in use now: a number no other hold of the process has
  // had, given every time the lock is taken anew; 0 when the lock is not in
  // use through this object (kept holds count once taken back with Toma or
  // TomaSiRetenida).
  std::uint64_t Vez() const;
  // The same while the lock is held through this object at all (in use or
  // kept between writes); 0 once it is freed.
  std::uint64_t VezTenida() const;

 private:
  friend struct RegistroRetenciones;
  friend class TandaEscritura;
  enum class Estado { Libre, EnUso, Retenida };
  // How long a hold is kept from when it was taken or renewed.
  std::chrono::microseconds Momento() const { return local_ ? kRetencion : kRetencionRed; }
  void CedeTurno() const;
  Cerrojo cerrojo_;
  TipoBloqueo tipo_ = TipoBloqueo::Exclusivo;
  int fd_ = -1;
  bool local_ = true;  // fd_ is on a local disk: the hold may be kept
  Estado estado_ = Estado::Libre;
  std::uint64_t vez_ = 0;  // the number of the hold taken last
  std::chrono::steady_clock::time_point inicio_{};   // when the hold was taken or renewed
  std::chrono::steady_clock::time_point tomada_{};   // when it was taken anew
  std::chrono::steady_clock::time_point cedeHasta_{};  // no hold is kept before
};

// A run of writes of this process (a save): while one lives, the holds of
// files that are not on a local disk are not let go at the end of their
// moment while no other station asks for them (the thread that frees holds
// looks then, once a moment), for at most kTanda from when each was taken;
// a station that asks gets the lock within a moment. An index file's
// readings keep their shared hold between them meanwhile, as a walk's do
// (MdxArchivo). When the last one ends, the holds of such files still kept
// go, and every shared hold kept.
class TandaEscritura {
 public:
  static constexpr std::chrono::milliseconds kTanda{2000};
  TandaEscritura();
  ~TandaEscritura();
  // Whether one lives in the process.
  static bool EnCurso();
  // At its end, when it is the last, the holds still kept go from the
  // thread that frees holds, at once, instead of from the caller, which
  // goes on meanwhile: for a run whose caller has work of its own left
  // before it needs those files again (a sale screen after its save).
  void SueltaAparte() { aparte_ = true; }
  TandaEscritura(const TandaEscritura&) = delete;
  TandaEscritura& operator=(const TandaEscritura&) = delete;

 private:
  bool aparte_ = false;
};

// The record locks (kBloqueoRegistros + n) one open file holds. On a file
// that is not on a local disk, one let go of while a run of writes of the
// process is under way (TandaEscritura) stays taken, as if still in use,
// until the run ends, this process is about to wait for a lock
// (EsperaBloqueo, EsperaTurno) or fails to take a record's, another
// station asks for it (kBloqueoPeticion: the thread that frees holds looks
// once a moment), or kTanda has passed: each unlock is a call to the
// server, and those kept go together, in one call for each stretch between
// the records still in use. A record kept and taken again costs no call.
// So a station that finds a record of such a file held asks for it and
// tries again for a few moments before it takes it as held.
// Single owner thread, except that the thread that frees holds may free
// the kept ones; a descriptor (Usa) is let go of by this object before it
// is closed.
class RegistrosBloqueados {
 public:
  RegistrosBloqueados() = default;
  ~RegistrosBloqueados() { Usa(-1, false); }
  RegistrosBloqueados(const RegistrosBloqueados&) = delete;
  RegistrosBloqueados& operator=(const RegistrosBloqueados&) = delete;

  // The descriptor whose records these are, from now on (every lock of the
  // former one let go first; `red`: not on a local disk).
  void Usa(int fd, bool red);
  // Takes records n to n + k - 1; false, none taken, when another open file
  // holds one (the kept ones of the process go first, since a station may
  // wait for them while this one waits for it). Those already in use or
  // kept cost no call. With `hasta`, on a file not on a local disk during a
  // run, once this handle keeps a record it let go of: records 1 to `hasta`
  // in the same call, the others kept, so a run that changes one row after
  // another pays one call for all of them; once a run, and only when no
  // other open file holds one of them (else those asked for alone). Other
  // failures: plat::Error.
  bool Toma(qint64 n, qint64 k = 1, qint64 hasta = 0);
  // Toma; on a file not on a local disk, while another open file holds one
  // of them, asking for them (kBloqueoPeticion) and trying again for up to
  // kPideMs, time enough for a station that keeps them to let them go.
  bool TomaPidiendo(qint64 n, qint64 k = 1, qint64 hasta = 0);
  static constexpr int kPideMs = 200;
  // For a caller about to take several records one after another: on a
  // file not on a local disk during a run, records 1 to `hasta` locked in
  // one call and kept as those let go of are (none in use), so that taking
  // each of them then costs no call; once a run, only while this handle
  // holds and keeps none, and only when no other open file holds one of
  // them. False, nothing taken, otherwise. Other failures: plat::Error.
  bool GuardaTodos(qint64 hasta);
  // Lets go of record n (kept as said above).
  void Deja(qint64 n);
  // Lets go of records n to n + k - 1 now.
  void DejaTramo(qint64 n, qint64 k);
  // Lets go of every record now.
  void DejaTodos();
  bool Tomado(qint64 n) const;

 private:
  friend struct RegistroRetenciones;
  // Under the registry's mutex: the kept ones go, in as few calls as the
  // records in use allow.
  void SueltaDejados();
  // Whether it keeps any record let go of.
  bool Guarda() const { return todosHasta_ > 0 || !dejados_.empty(); }
  int fd_ = -1;
  bool red_ = false;
  std::vector<qint64> tomados_;  // in use, sorted
  std::vector<qint64> dejados_;  // let go of, still locked, sorted (past todosHasta_)
  qint64 todosHasta_ = 0;        // records 1 to this locked in one: those not in use kept
  std::uint64_t tandaTodos_ = 0;  // the run they were asked for in (RegistroRetenciones::tanda)
  std::chrono::steady_clock::time_point desde_{};  // the first kept
  std::chrono::steady_clock::time_point mira_{};   // when to look for a request next
};

// Waits for a write lock as EsperaBloqueo does, first freeing the holds this
// process keeps, and asking for it (kBloqueoPeticion) while it waits.
void EsperaTurno(int fd, const Cerrojo& c, TipoBloqueo tipo);
// The same for a table's write byte.
void EsperaEscritura(int fd, TipoBloqueo tipo, const QString& tabla);

}  // namespace db
