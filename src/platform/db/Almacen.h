#pragma once
// The storage of one table file, as the table layer sees it: field
// definitions, records by physical number, record locks, and the open mode
// between stations. The dBASE file (Dbf.cpp) is one storage; the Paradox
// table is another. Tabla drives a storage through this interface and an
// Orden (Orden.h) for the order of its rows.
//
// Records are handed out raw, in the storage's own layout, and decoded one
// field at a time (Valor), so a scan costs no allocation per row. Physical
// record numbers run from 1 to Cuenta(); a number stays the row's number for
// the life of the file, except where the storage says otherwise (Renumera:
// Paradox insertion and deletion shift the rows after them; Pack renumbers).
//
// Contracts common to every storage:
//   - Every error is a plat::Error naming the table (and field where it
//     applies): Corrupto for bytes that do not follow the format, NoCabe for
//     a value that does not fit, Bloqueado for a record locked by another
//     handle or station, EnUso for the open mode refused, Io otherwise.
//   - Two handles in one process behave as two stations (open-file-
//     description locks), and every lock dies with its process.
//   - A reader never sees a half-written record, and Cuenta() never counts a
//     record whose bytes are not all there.
//   - Nothing waits forever: a lock that stays busy for a few seconds gives
//     EnUso naming the table.

#include "platform/db/Esquema.h"
#include "platform/db/ModoRecorrido.h"
#include "platform/db/Revision.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace db {

// A record copied out for editing: the raw bytes in the storage's layout,
// and the memo texts set since it was read (written with the record).
struct Registro {
  QByteArray datos;
  QMap<int, QString> memos;
};

// The moments of one write (Almacen::Graba and the others). With
// `liberaRegistro`, a rewrite may let the caller's lock on the record go
// together with its own (Libera is then no more than a check).
struct PasosEscritura {
  // Returns whether it recorded what a station that finds the write cut
  // short finishes it from (an index intent); a rewrite whose `antes`
  // recorded nothing is one no kill can tear (EscrituraIndivisible).
  std::function<bool(qint64 n, const QByteArray& registro)> antes;
  std::function<void(qint64 n)> despues;
  bool liberaRegistro = false;
  // An append written marked deleted (Tabla::PostReservado), for storages
  // that mark rows deleted (not Renumera).
  bool borrado = false;
};

struct ModoAlmacen {
  bool exclusivo = false;   // nobody else may have the file open
  bool soloLectura = false; // no write of any kind
};

class Almacen {
 public:
  virtual ~Almacen() = default;

  // The file name as the table was named (for messages) and the definitions.
  virtual const QString& Nombre() const = 0;
  virtual const QVector<DefCampo>& Campos() const = 0;
  virtual ModoAlmacen Modo() const = 0;
  // Whether the storage keeps its rows in an order of their own: Inserta
  // puts a row before another and Borra removes the row, so the rows after
  // it change number (Paradox). Such a storage marks nothing deleted.
  virtual bool Renumera() const { return false; }
  // Whether the file is on a network folder (each call to it asks a server).
  virtual bool EnRed() const { return false; }

  // --- Reading.
  // Physical records as of the last open or Refresca (deleted ones included).
  virtual qint64 Cuenta() const = 0;
  // Re-reads the count and drops every cached byte, so other stations'
  // appends and changes become visible.
  virtual void Refresca() = 0;
  // The raw bytes of record n (1..Cuenta()); nullptr outside. The pointer is
  // valid until the next call on this storage. Bytes may come from a cache
  // filled by earlier reads (Refresca drops it).
  virtual const char* Lee(qint64 n) = 0;
  // Record n read from the file now, not from the cache (whose copy it
  // replaces), for a caller that holds the table's production index file
  // locked (MdxArchivo::Bloqueo) or reads it as one step between writes
  // (MdxArchivo::Lee): every writer of an indexed table holds that lock
  // exclusive while it writes records, and announces the write in the index
  // first, so the storage's own read lock is not taken (a key search then
  // costs two system calls less). A number past the known count makes the
  // storage count its records again (another station appended); nullptr
  // when there is no such record. `recorrido`, when not 0, is the number of
  // a walk's kept hold of the index file that the caller reads under
  // (MdxArchivo::VezRecorrido): what was read under it stands while it
  // lasts, so the records after n may be read along with it and serve the
  // walk's next steps.
  virtual const char* LeeConIndiceBloqueado(qint64 n, std::uint64_t recorrido = 0) {
    (void)recorrido;
    return Lee(n);
  }
  // Drops the records kept from earlier reads, so the next read of any
  // record goes to the file: what a reading that did not stand copied
  // (MdxArchivo::Lee runs it again) is never shown.
  virtual void DescartaLeidos() {}
  // Whether a raw record is marked deleted (dBASE "*"); storages that remove
  // rows return false.
  virtual bool Borrado(const char* registro) const = 0;
  // The first record from n on, moving by `paso` (+1 or -1) within
  // 1..Cuenta(), that Lee reads and is not deleted; 0 when none (a walk in
  // physical order).
  virtual qint64 Vivo(qint64 n, int paso) {
    for (const qint64 total = Cuenta(); n >= 1 && n <= total; n += paso) {
      const char* r = Lee(n);
      if (r && !Borrado(r)) return n;
    }
    return 0;
  }
  // Clears the deletion mark of a buffer, for storages that mark rows
  // deleted (Estado otherwise).
  virtual void Revive(Registro& r) const;
  // The typed value of a field of a raw record (TipoDatoDe): QString,
  // qint64, double, QDate or bool; invalid QVariant for null. Memo fields
  // read their text from the memo file. Unreadable bytes give Conversion
  // naming the table and field.
  virtual QVariant Valor(const char* registro, int campo) = 0;
  virtual bool Nulo(const char* registro, int campo) = 0;
  // The value Valor gives of a number field of record `registro` (as Lee
  // reads it, 1..Cuenta()), read into `n` without a QVariant
  // (Dataset::LeeNumero); false for other fields, a record outside, or a
  // storage that does not read them so (the caller then reads Valor).
  virtual bool LeeNumero(qint64 registro, int campo, NumeroCampo& n) {
    (void)registro, (void)campo, (void)n;
    return false;
  }
  // The stored bytes of a field of a raw record and the letter of their
  // layout ('C' text in code page 1252 padded with blanks, 'N' and 'F' a
  // number as text, 'D' a date as yyyymmdd, others), for a scan that reads
  // values without decoding the record; false for a storage that keeps no
  // such bytes (the caller then reads Valor).
  virtual bool BytesCampo(const char* registro, int campo, QByteArrayView& bytes, char& letra) const {
    (void)registro, (void)campo, (void)bytes, (void)letra;
    return false;
  }
  // Hands `visita` every live record of the file (with modo.borrados the
  // deleted ones too) as of the last open or refresh, in record order: its number and its stored bytes, a block at
  // a time under the readers' lock (the bytes last until `visita`
  // returns). They are copied a block at a time, or, with modo.enSitio
  // where LeeEnSitio, read in place through a mapping of the file that the
  // storage keeps until it closes (a handle that walks its file again and
  // again pays for the mapping once; one walked once is better served by
  // copies), as far as the process has mapped in the file's pages (the rest
  // copied: fs::MapaArchivo::ARecorrer). False for a storage that cannot:
  // the caller walks the rows instead. Throws Corrupto when the file is
  // shorter than its records.
  virtual bool RecorreRegistros(const std::function<void(qint64, const char*)>& visita, const ModoRecorrido& modo) {
    (void)visita, (void)modo;
    return false;
  }
  // Whether a walk with modo.enSitio reads the records in place: the file
  // is on a local disk and may be mapped (fs::MapaArchivo).
  virtual bool LeeEnSitio() { return false; }
  // A walk of the live records in place (as RecorreRegistros with
  // modo.enSitio) split into `partes` consecutive slices walked at once,
  // slice 0 on the calling thread and each other on a thread of its own,
  // `visita` told the slice (RecorridoParalelo.h), under the readers' lock
  // held through the walk. Only when every record is read in place now (the
  // process has mapped in the file's pages); false, with nothing visited,
  // otherwise.
  virtual bool RecorreEnSitioEnPartes(int partes, const std::function<void(int, qint64, const char*)>& visita,
                                      const QVector<int>& campos) {
    (void)partes, (void)visita, (void)campos;
    return false;
  }
  // A walk in place (LeeEnSitio) is coming: a large file is mapped now and
  // its pages brought into the mapping in the background
  // (fs::MapaArchivo::Anticipa); a small one, or one not read in place, is
  // left as it is.
  virtual void AnticipaRecorrido() {}

  // --- Editing buffers.
  // A new blank record (every field null, not deleted).
  virtual Registro Vacio() const = 0;
  // A fresh copy of record n read from the file (not the cache, whose copy
  // it replaces).
  virtual Registro Carga(qint64 n) = 0;
  // Carga for an edit (record n locked, a write to follow): a store may
  // read it under the hold that write takes.
  virtual Registro CargaParaEditar(qint64 n) { return Carga(n); }
  // Stores a typed value (of the field's TipoDato; invalid for null) into a
  // buffer. A text is cut to the field's width; NoCabe when another value
  // does not fit the field.
  virtual void Fija(Registro& r, int campo, const QVariant& valor) const = 0;
  // The value of a field of a buffer (pending memo texts included).
  virtual QVariant ValorDe(const Registro& r, int campo) = 0;

  // --- Writing. Each write is atomic for readers of this and other
  // stations, and runs its `pasos` while it holds the table exclusive
  // between stations: `antes` with the record's number and final bytes
  // (memo blocks included) just before they reach the file, `despues` once
  // the record is written whole (before an append's header count; the last
  // write of a rewrite or a delete). Index maintenance goes there; only
  // storages with a production index (dBASE) are given an `antes`.
  // Whether record n's rewrite is one write that no kill of the process
  // can leave half done (within one page of the file).
  virtual bool EscrituraIndivisible(qint64 n) const {
    (void)n;
    return false;
  }
  // Rewrites record n in place; the caller holds n's record lock.
  virtual void Graba(qint64 n, Registro& r, const PasosEscritura& pasos = {}) = 0;
  // Appends a record; returns its physical number. Two stations appending
  // at once get different numbers.
  virtual qint64 Agrega(Registro& r, const PasosEscritura& pasos = {}) = 0;
  // Appends the records of `rs` one after another in one write, as Agrega
  // appends each (`pasos.antes` runs with each record's number and final
  // bytes before the write, `despues` with each number after it, before the
  // header's count), and returns the first number. Storages that mark no
  // row deleted give Estado.
  virtual qint64 AgregaVarios(QVector<Registro>& rs, const PasosEscritura& pasos);
  // Rewrites records n .. n + rs.size() - 1, which follow one another, in
  // one write; `antes` runs just before it, `despues` once they are all
  // written. The caller holds their record locks (BloqueaTramo). Storages
  // that mark no row deleted give Estado.
  virtual void GrabaTramo(qint64 n, QVector<Registro>& rs, const std::function<void()>& antes,
                          const std::function<void()>& despues);
  // A run of appends and rewrites of this handle starts (si) or ends: a
  // storage may then write what they leave, and its header's count, once,
  // at the end (errors as a write's; `escribe` false when an error is already on
  // its way: they are then written with the next write or the close), where
  // a process killed meanwhile leaves the table whole (CargaDeFilas.h).
  // Storages that cannot ignore it.
  virtual void DifiereCuenta(bool si, bool escribe = true) { (void)si, (void)escribe; }
  // Inserts before record n where the storage keeps its own order; storages
  // without order (dBASE) append. Returns the new record's number.
  virtual qint64 Inserta(qint64 antes, Registro& r, const PasosEscritura& pasos = {}) = 0;
  // Deletes record n (dBASE: marks it; Paradox: removes it). The caller
  // holds n's record lock.
  virtual void Borra(qint64 n, const PasosEscritura& pasos = {}) = 0;
  // Finishes or undoes a write that was left halfway, for a caller that
  // holds the production index exclusive: record n comes to hold
  // `registro` (with `alFinal`, an append's record: the end mark and the
  // header count follow it), or, with `registro` empty, the file is cut
  // before record n, its last. Works on a handle opened read-only too.
  // Storages without a production index give Estado.
  virtual void Rehace(qint64 n, const QByteArray& registro, bool alFinal);

  // Repairs, under exclusive use, what a write cut short leaves at the end
  // of the file, where no index intent finishes it (a table without an
  // index, or whose index was replaced): a trailing piece shorter than a
  // record is completed with blanks into a live record (a field left
  // unreadable by the cut blanked too); the end mark is written after the
  // last record where it is missing; the header's count is set to the whole
  // records present. Bytes of whole records never change. Storages without
  // such a layout give Estado.
  virtual ReparacionFin ReparaFin();

  // --- Record locks (per handle). Bloquea fails with Bloqueado when
  // another handle or station holds the record: at once, or on a network
  // folder after asking a station that only keeps it (RegistrosBloqueados,
  // Bloqueo.h) for a few moments.
  virtual void Bloquea(qint64 n) = 0;
  virtual void Libera(qint64 n) = 0;
  virtual void LiberaBloqueos() = 0;
  // A writer about to take these records one after another (Bloquea, then
  // their reads): where each lock and each read is a call to a server (a
  // network folder during a run of writes), the records are read at once
  // (those near each other in one read) under the write hold this handle
  // keeps (their copies stand while it lasts), and every present record is
  // locked in one call, kept as a run's records are
  // (RegistrosBloqueados::GuardaTodos). Nothing otherwise; a read that
  // fails here is made again, and told, by the caller's own.
  virtual void AnticipaRetencion(const std::vector<qint64>& registros) { (void)registros; }
  // The locks of records n .. n + k - 1 taken, or let go, in one call where
  // the storage can (Bloqueado, nothing taken, when another handle or
  // station holds any of them).
  virtual void BloqueaTramo(qint64 n, qint64 k);
  virtual void LiberaTramo(qint64 n, qint64 k);

  // Takes the table's write lock as a write does (the wait and EnUso of a
  // write when another handle or station keeps it) and lets it go as a
  // write does, writing nothing: a work learns before its first write that
  // it can write the table. Estado for a handle open only to read.
  virtual void PruebaEscritura() = 0;

  // --- The numbering lock (Numeracion.h), per handle: Toma waits a few
  // seconds at most for another handle or station to let it go, then gives
  // EnUso naming the table. Storages without it give Estado.
  virtual void TomaNumeracion();
  virtual void SueltaNumeracion() {}
  // Takes it only when nobody holds it now (false otherwise), never waiting.
  virtual bool IntentaNumeracion();

  // --- Whole-table operations; need exclusive use (EnUso otherwise).
  virtual void Vacia() = 0;   // no records left
  virtual void Empaca() = 0;  // deleted records removed; order kept
  // The fields named in `quita` taken out and `agrega` added after the
  // others: every record, deleted ones too, keeps its number, the bytes of
  // the fields that stay and its memos, the new fields blank; the file is
  // replaced in one step while it stays held, so a process killed meanwhile
  // leaves the old file or the new one whole. The handle still knows the
  // old layout: it is closed after it. NoCabe for a field that is bad,
  // already there or a memo; NoExiste for one to take out that is not
  // there; storages that cannot give Estado.
  virtual void CambiaCampos(const QStringList& quita, const QVector<DefCampo>& agrega);

  // --- Production index flag of the file (dBASE header byte 28 and the
  // descriptors' index bytes); storages without it ignore the call.
  virtual bool TieneIndiceProduccion() const = 0;
  virtual void FijaIndiceProduccion(bool si, const QStringList& camposConTag) = 0;
  // The fields whose descriptor says they have a tag in it, as opened.
  virtual QStringList CamposConTag() const { return {}; }
};

// Opening and creating storages of one kind (by file extension).
class FabricaAlmacen {
 public:
  virtual ~FabricaAlmacen() = default;
  // `ruta` is the local path of the table file; `nombre` the name for
  // messages. NoExiste when missing.
  virtual std::unique_ptr<Almacen> Abre(const QString& ruta, const QString& nombre, ModoAlmacen modo) = 0;
  // Creates an empty table (and its companion files) over any old one, whose
  // companions go; EnUso while anyone has the old one open.
  virtual void Crea(const QString& ruta, const QString& nombre, const QVector<DefCampo>& campos) = 0;
  // The companion files of a table (memo file ...), local paths.
  virtual QStringList Companeros(const QString& ruta) const = 0;
  // Copies a table file with the companions it needs to open over `destino`
  // (whose old companions go), reading the source between two writes of
  // its stations. NoExiste when the source is missing; EnUso, leaving
  // destino as it was, while anyone has destino open. `nombre` and
  // `nombreDestino` name the tables in messages.
  virtual void Copia(const QString& origen, const QString& destino, const QString& nombre,
                     const QString& nombreDestino) = 0;
  // Marks the table at `ruta` as used by this process alone (a lock of the
  // caller's keeps every other process from it), or no longer so. A kind
  // whose handles can share what they know of such a table in memory does
  // (Paradox); the others keep working on the file as ever.
  virtual void DelProceso(const QString& /*ruta*/, bool /*propia*/) {}
};

// The storage kind for a file extension ("dbf", "db"), nullptr when none is
// known. dBASE and Paradox are always there; others register themselves.
FabricaAlmacen* FabricaPara(const QString& extension);
void RegistraFabrica(const QString& extension, FabricaAlmacen* fabrica);

}  // namespace db
