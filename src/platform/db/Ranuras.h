#pragma once
// A file of fixed-size slots through which the stations sharing a folder
// leave each other small records (a change begun and not yet ended, say)
// without a file per record: a record costs a write and a read of a file
// the process keeps open, never a name made, listed or removed.
//
//   const QByteArray id = QUuid::createUuid().toRfc4122();
//   const int n = ranuras::Reserva(ruta, id);           // a slot of this process
//   ranuras::Escribe(ruta, n, id, datos, "x.a-medias");  // whole, before what it tells
//   ...
//   for (const ranuras::Registro& r : ranuras::Lee(ruta))   // any station
//     if (...) ranuras::Decide(ruta, r.ranura, r.id, 'S');
//   ...
//   ranuras::Vacia(ruta, n, id);                         // the slot free again
//   // or, its work over: ranuras::Deja(ruta, n, id), the slot's next record
//   // writing over it, and ranuras::VaciaDejados() once no record follows
//
// Each process keeps the file open (one descriptor per file, opened at its
// first use, and again after OlvidaQuitados finds it removed) and claims
// the slots it needs with an exclusive byte-range lock (Bloqueo.h),
// which it keeps while it lives: a slot another open file holds is another
// process's, one that holds a record and nobody holds belongs to a writer
// that died and waits for whoever finishes its work to clear it (Vacia); a
// claimer leaves both alone. A record is written whole by its slot's holder
// in one call; any station may put its verdict on a record, in bytes of
// its own at the start of the slot, and a verdict counts only for the
// record whose id it names, so one written late never applies to the
// slot's next record, and holder and deciders never write the same bytes.
//
// Bytes (integers little-endian):
//   0       header: "VRLRANUR", the slot size (u32), the slot count (u32),
//           zeros to 64; the slots follow it.
//   64 + n * kLargoRanura, slot n:
//     0     verdict: the record's id (16), the verdict (1), zeros (11),
//           CRC-32 of the 28 bytes before it (4)
//     32    record: id (16), length of the data (u32), CRC-32 of the id,
//           the length and the data (u32), zeros (8)
//     64    the data
// A record whose id is zero, or whose CRC does not match (a write cut short
// by a kill), is no record. The file is made with kRanurasIniciales slots
// and grows by kBloqueRanuras when every slot is taken (the header's count
// written last, so a reader that finds it larger reads on).
//
// Locks (far beyond the data): kBloqueoBase while the header is made or
// grown; kBloqueoBase + 16 + 2n slot n held; the byte after it while a
// verdict is written there; kBloqueoBase + 2^20 + (CRC-32 of the group's
// name mod 4096) a group's turn (Turno).
//
// A record whose work is over may be left in its slot (Deja) rather than
// cleared by a write of its own: the slot's next record of this process
// replaces it in its one write (a write cut short leaves neither, which
// both the record done and the one not yet acted on allow), and
// VaciaDejados clears those no record followed. Until then other stations
// see it as any record of a live process (a verdict they put on it names
// its id, so it never counts for the record written over it); this
// process reads it marked so (Registro::dejado).
//
// On a file that is not on a local disk (fs::EnRed) every read asks the
// server, and a record or verdict reaches the server before the call
// returns (what it tells is written after it). Clearing a record waits for
// nothing.
//
// The local path of the file names it in every call. Errors are plat::Error.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace db {
class RetencionEscritura;
}

namespace db::ranuras {

inline constexpr qint64 kLargoRanura = 2048;
inline constexpr qint64 kDatosMaximos = kLargoRanura - 64;
inline constexpr int kRanurasIniciales = 16;
inline constexpr int kBloqueRanuras = 16;

struct Registro {
  int ranura = 0;
  QByteArray id;    // 16 bytes, not all zero
  QByteArray datos;
  char veredicto = 0;  // 0 when none counts for this record
  bool dejado = false;  // this process left it there, its work over (Deja)
};

// A free slot held by this process for the record `id` (16 bytes, not all
// zero): one it holds already, or one claimed (the file and its folder made
// when missing, grown when every slot is taken).
int Reserva(const QString& ruta, const QByteArray& id);
// Writes the record of a slot this process reserved for `id`, in one call;
// kDatosMaximos bytes at most. The fault seam's point `aMedias` (Falla.h)
// stops the process with half of it written. On an error the slot may hold
// a record cut short (none) or the whole one. A record of a group whose
// writers take turns is written under the group's turn (Turno).
void Escribe(const QString& ruta, int ranura, const QByteArray& id, const QByteArray& datos, const char* aMedias);
// Escribe for the records of two slots this process reserved, in one call
// when the slots lie side by side (the rest of the first slot and the
// second's verdict, which counts for no record of it once its new record
// is there, written as zeros between them); else one after the other. Cut
// short (`aMedias`), either record may be there whole or not at all.
void EscribeDos(const QString& ruta, int ranura1, const QByteArray& id1, const QByteArray& datos1, int ranura2,
                const QByteArray& id2, const QByteArray& datos2, const char* aMedias);
// Every record of the file (none when it is missing).
QList<Registro> Lee(const QString& ruta);
// The record of one slot; nullopt when it holds none (or the file is missing).
std::optional<Registro> LeeRanura(const QString& ruta, int ranura);
// Puts the verdict (not 0) on the record `id` of the slot when it still
// holds it and nobody decided it; true when it did. Under the record's
// group's turn when its writers take turns (Turno).
bool Decide(const QString& ruta, int ranura, const QByteArray& id, char veredicto);
// Clears the record `id` of the slot when it still holds it. A slot this
// process holds stays its own, free; one it does not hold (its writer gone)
// is held while it is cleared, waiting for it within the table layer's
// bound (EnUso after it).
void Vacia(const QString& ruta, int ranura, const QByteArray& id);
// Vacia for a record whose work is over (the caller's own record of it says
// so), without a write when this process holds its slot: the record stays
// there, the slot free for this process's next record (Reserva gives such
// a slot first), whose write replaces it.
void Deja(const QString& ruta, int ranura, const QByteArray& id);
// Clears every record this process left (Deja) that no record replaced
// since, one write for each run of such slots side by side (what lies
// between their records, a verdict among it, written as zeros): for the
// end of a piece of work, before the process waits or ends.
void VaciaDejados();
// This process lets go of the slot it reserved for `id`: a record written
// there stays, for whoever clears it (Vacia); one never written leaves the
// slot free for this process's next record.
void Suelta(const QString& ruta, int ranura, const QByteArray& id);

// A group's turn (a table's notices, say): the writers of the group's
// records and of their verdicts take it first, so while a process keeps it
// without a break no other station writes a record of the group or a
// verdict on one. Taken for the object's life, waiting as for a table's
// write lock (EnUso past the table layer's bound); then kept a moment as
// that lock is (RetencionEscritura: through a run of writes while no other
// station asks for it). Nothing is taken when the file is missing. One
// turn of the process at a time per file: they do not nest, but for two
// taken together through Turnos.
class Turno {
 public:
  Turno(const QString& ruta, const QString& grupo);
  ~Turno();
  Turno(const Turno&) = delete;
  Turno& operator=(const Turno&) = delete;

  // Every record of the file, as Lee gives them; those of the group as the
  // file has them now. Read from the file only when this process let go of
  // the turn since its last reading under it (or made writes it could not
  // follow); otherwise that reading with this process's writes since, with
  // no call to the file.
  QList<Registro> Lee();

 private:
  QString ruta_;
  qint64 posicion_ = 0;
  RetencionEscritura* retencion_ = nullptr;
};

// The turns of two groups of one file held together (for a write of records
// of both, EscribeDos): taken in the order of their locks, so two stations
// that take the same two never wait on each other; one turn when both
// groups share it.
class Turnos {
 public:
  Turnos(const QString& ruta, const QString& grupo1, const QString& grupo2);
  ~Turnos();
  Turnos(const Turnos&) = delete;
  Turnos& operator=(const Turnos&) = delete;

 private:
  std::optional<Turno> primero_;
  std::optional<Turno> segundo_;
};

// Forgets the files this process keeps open that were removed since (a copy
// of their folder put in its place): each is opened again at its next use,
// and the slots held in the old one went with it. A look at each file (on
// a network folder a call to the server): for the start of a piece of work,
// not for every use.
void OlvidaQuitados();

}  // namespace db::ranuras
