#pragma once
// A production index file (.mdx, the dBASE IV layout of mdx_format.h) shared
// between stations: its tags, their B-trees, and cursors over them.
//
//   MdxArchivo::Crea(ruta, QStringLiteral("CLIENTE"));
//   MdxArchivo mdx(ruta, campos);
//   mdx.AgregaTag({QStringLiteral("ICLACLI"), QStringLiteral("CLCLI_C")}, recorre);
//   mdx.Agrega(7, lector);                   // record 7 was appended
//   CursorMdx c(mdx, QStringLiteral("ICLACLI"));
//   if (c.Busca(mdx.ClaveDeValor(QStringLiteral("ICLACLI"), QStringLiteral("A12")))) use(c.Registro());
//
// Contracts:
//   - Every operation holds the file's own lock for its duration (an
//     open-file-description lock: shared to read, exclusive to write), so a
//     reader never sees a half-made change of another station or handle.
//     A lock busy for more than a few seconds gives EnUso naming the file.
//     Lee runs a reading without it where that is safe.
//   - Pages are cached, but at the start of every operation the live bytes of
//     the header (with the change counter every writer counts up) are read
//     again; when they differ, everything cached is dropped.
//   - A missing file gives NoExiste, a file whose bytes do not follow the
//     layout gives Corrupto, both naming the file; never a crash.
//   - A page is written through the file's mapping only where the
//     filesystem writes it in place, and only once its room on the disk is
//     taken (posix_fallocate); elsewhere it is written through the file. A
//     full disk fails the operation with an error (Io), never a signal.
//   - A station opens the file only when no station of another version of
//     this program has it open (TomaVersion, Bloqueo.h).
//   - Equal keys are kept in record number order. A unique tag holds one
//     record per key: inserting a key another record holds throws General
//     (and nothing changes); building or rebuilding it over records that
//     repeat a key throws General naming the key and the records (and
//     nothing changes), unless the build is asked to name them instead:
//     the tag then keeps the first record of each key, as unique tags keep
//     it, and the others are left out (Discrepantes compares against such
//     a build).
//   - Tag names are compared without regard to case and stored upper case.
//   - A descending tag orders its keys from the greatest; "nearest" and
//     ranges follow the tag's order.

#include "platform/db/Esquema.h"
#include "platform/db/mdx/ClaveIndice.h"
#include "platform/db/mdx/ExpresionIndice.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace db {

// Walks every record of the table, calling `visita` with its number and a
// reader of its fields.
using VisitaRegistro = std::function<void(std::uint32_t registro, const LectorCampo& lector)>;
using RecorreRegistros = std::function<void(const VisitaRegistro& visita)>;

struct InfoTag {
  DefTag def;           // name as stored (upper case) and expression
  TipoClave tipo = TipoClave::Caracter;
  int largo = 0;        // bytes of a key
  bool unCampo = false; // the key is one field (no expression)
};

class MdxArchivo {
 public:
  // Creates an index file with no tags at a local path, over any file there.
  // `tabla` is the table name kept in the header.
  static void Crea(const QString& ruta, const QString& tabla);
  // A write cut short by a station of a build that kept no check of its
  // intent or page journal leaves them pending without one, and every open
  // refuses the file as damaged. With the caller holding the table for its
  // exclusive use, under the file's own lock, both are set aside unused:
  // nothing of them is written, the header no longer holds them, and the
  // intent's bytes are returned (empty when only a journal was pending),
  // for the records they name. Every tag must then be built again from the
  // records (its keys may be halfway). nullopt, nothing changed, when the
  // file holds no such pending write or is missing.
  static std::optional<QByteArray> ApartaPendienteSinSuma(const QString& ruta);
  // The message of a damaged index file (Corrupto errors give it): "El
  // archivo de índices <ruta> está dañado (<detalle>)".
  static QString MensajeDanado(const QString& ruta, const QString& detalle);

  // Opens an index file shared. `campos` are the table's fields, against
  // which the tags' expressions are compiled here: an expression that does
  // not compile, or whose key does not match the tag's, gives Corrupto.
  MdxArchivo(const QString& ruta, const QVector<DefCampo>& campos);
  ~MdxArchivo();
  MdxArchivo(const MdxArchivo&) = delete;
  MdxArchivo& operator=(const MdxArchivo&) = delete;

  const QString& Ruta() const;

  // --- Tags.
  QVector<InfoTag> Tags();
  bool TieneTag(const QString& nombre);
  // Adds a tag and fills it from the records. General when the name is taken
  // or not valid (1 to 10 letters, digits or "_", from a letter), the
  // expression does not compile, or the file has 47 tags. With `repetidas`,
  // a unique tag over records that repeat a key keeps the first of each and
  // the keys are added there.
  void AgregaTag(const DefTag& tag, const RecorreRegistros& registros, QVector<ClaveRepetida>* repetidas = nullptr);
  // NoExiste when there is no such tag.
  void BorraTag(const QString& nombre);
  // Rebuilds every tag from the records (the file is rewritten in place);
  // `repetidas` as for AgregaTag.
  void Regenera(const RecorreRegistros& registros, QVector<ClaveRepetida>* repetidas = nullptr);
  // The names of the tags whose entries (key and record, in order) differ
  // from those Regenera would build from the records; a tag whose pages
  // cannot be walked differs too. Nothing is written.
  QStringList Discrepantes(const RecorreRegistros& registros);

  // --- Keeping the tags current, record by record. All tags at once, under
  // one lock.
  // The first unique tag whose key for these values another record already
  // holds; "" when none.
  QString UnicoOcupado(std::uint32_t registro, const LectorCampo& valores);
  void Agrega(std::uint32_t registro, const LectorCampo& valores);
  // The keys of several records put in under one change of pages. Their
  // unique keys are checked first (against the tags and among themselves:
  // General, nothing changed); `alTocar` runs then, before any key goes in.
  void AgregaVarios(const std::vector<std::pair<std::uint32_t, LectorCampo>>& registros,
                    const std::function<void()>& alTocar = {});
  void Cambia(std::uint32_t registro, const LectorCampo& antes, const LectorCampo& despues);
  void Quita(std::uint32_t registro, const LectorCampo& valores);

  // --- A table write's intent, so that a write whose station dies halfway
  // is finished by the next station (the tags and the row agree again).
  // Under an exclusive Bloqueo, before the table's record is written and
  // before any key changes, Anuncia records the intent (bytes this class
  // does not read); Cumplida clears it once the record, its keys and the
  // table's header are written. Whenever a station takes the file (any
  // operation, shared or exclusive) and finds an intent recorded, its
  // writer is dead: the finisher given to FijaRemate runs first, with the
  // intent's bytes, under an exclusive hold, and ends with Cumplida. An
  // index file with no finisher set (opened without its table) leaves the
  // intent for the next station that has one.
  //
  // Every change of pages is also kept whole: its pages go to a journal in
  // the file before they are written in place, and a station that finds a
  // journal left by a dead writer writes it in place again before anything
  // else (bulk rebuilds of tags, under exclusive use, are not journaled).
  // An intent and a journal are kept with a check of their bytes: one whose
  // check fails (or that has none) is refused as Corrupto and nothing of it
  // is written, in the index or the table.
  //
  // A write whose error reaches its caller must not be finished later:
  // Deshace, under the exclusive Bloqueo of the write that failed, marks its
  // intent to be undone (one write of the intent's length) and then runs
  // the finisher at once with `deshace` true. Should that fail too (the
  // disk still full), the next station that takes the file finds the intent
  // so marked and undoes the write. A write cut short by a kill, which
  // nobody was told of, is finished.
  void Anuncia(const QByteArray& intencion);
  void Cumplida();
  void Deshace();
  void FijaRemate(std::function<void(const QByteArray& intencion, bool deshace)> remate);
  // The recorded intent is cleared by the header's write of the next change
  // of keys, in the same write, when nothing of the table's write comes
  // after those keys (a kill before that write leaves the intent, one after
  // leaves the write done). Cumplida then writes nothing; when no key
  // changes, it clears the intent as usual.
  void CumplidaConLasClaves();
  // Whether these values give every tag the key those give: a write
  // between them takes no key out and puts none in.
  bool MismasClaves(const LectorCampo& antes, const LectorCampo& despues);
  // A table's write that records no intent (one that changes no key and
  // whose record no kill can tear) is counted in the header before its
  // record is written, as Anuncia counts it: a reading without the lock
  // (Lee) under way meanwhile tells it by the counter and runs again, and
  // one that would start finds cached header bytes that no longer match.
  // Nothing on a network folder, where no reading goes without the lock.
  void CuentaCambio();

  // --- Keys of one tag.
  QByteArray ClaveDeRegistro(const QString& tag, const LectorCampo& valores);
  // The search key for a value (text, number or date as the tag's type).
  // A text longer than the key keeps its extra characters (it then sorts
  // after the keys it starts with); a shorter one is blank padded.
  QByteArray ClaveDeValor(const QString& tag, const QVariant& valor);
  void InsertaClave(const QString& tag, const QByteArray& clave, std::uint32_t registro);
  // False when that key of that record is not in the tag.
  bool BorraClave(const QString& tag, const QByteArray& clave, std::uint32_t registro);

  // Runs `lectura`, which only reads (this file, and the table's records
  // its entries point at), as one step between the writes of every station,
  // as under a shared Bloqueo. Where the file is mapped, its cached pages
  // are current and no write is pending, it first runs without the lock: a
  // table's write changes the live header bytes (its intent and the change
  // counter) before it writes its record or keys, and leaves the counter
  // changed; any other change of pages publishes its journal, or counts the
  // change, first. So when those bytes read the same after `lectura` as
  // before, no write touched what it read. When they differ (whether `lectura`
  // returned or threw), `lectura` runs again under the shared lock: it must
  // start from the same state each time. An error it throws while they stay
  // the same goes on. Elsewhere it runs once, under the shared lock.
  void Lee(const std::function<void()>& lectura);

  // A walk of this handle (Recorrido.h) starts or ends. While one is under
  // way, or a run of writes of the process (TandaEscritura, Bloqueo.h: a
  // save), each reading keeps its shared hold for the next
  // (RetencionEscritura: a moment at most while another station asks for
  // the file, and any wait of the process for a lock frees it first), which
  // then neither takes the lock nor reads the header again. A write of this
  // handle lets it go first. Walks nest; the hold goes when the last ends
  // (outside a run of writes) or when the run ends.
  void EmpiezaRecorrido();
  void TerminaRecorrido();
  // Inside an operation of a walk that holds the file through its kept
  // hold, that hold's number (RetencionEscritura::Vez: the same for every
  // operation under it, never another hold's); 0 otherwise. What the
  // table's rows said under one such hold stands while it lasts: every
  // writer of the table holds the file exclusive.
  std::uint64_t VezRecorrido() const;

  // Holds the file's lock across several calls (nested calls reuse it), e.g.
  // while a table writes a record and its keys. An exclusive hold may not be
  // taken inside a shared one (Estado).
  // On a network folder what an exclusive hold wrote goes to the server
  // before the file goes; its end throws when that fails (and no other
  // error is on its way).
  class Bloqueo {
   public:
    Bloqueo(MdxArchivo& archivo, bool exclusivo);
    ~Bloqueo() noexcept(false);
    Bloqueo(const Bloqueo&) = delete;
    Bloqueo& operator=(const Bloqueo&) = delete;

   private:
    MdxArchivo& archivo_;
    int excepciones_ = std::uncaught_exceptions();
  };

  struct Impl;

 private:
  friend class CursorMdx;
  std::unique_ptr<Impl> d_;
};

// A position in one tag: stands on one entry (key and record number) at a
// time. It remembers that entry, so moves work even after other stations
// changed the tag: Siguiente and Anterior then give the neighbours of the
// remembered entry. A move that finds nothing returns false and keeps the
// position. A range restricts every move and count to the keys between its
// bounds, both included.
class CursorMdx {
 public:
  CursorMdx(MdxArchivo& archivo, const QString& tag);
  ~CursorMdx();

  bool Primero();
  bool Ultimo();
  bool Siguiente();
  bool Anterior();
  // The first entry whose key equals `clave` (exact) or is not before it in
  // the tag's order (nearest). False when none (within the range). An exact
  // search keeps the way down to each key it was asked for while the file's
  // pages stay as they were (a change by any station drops them), so a key
  // searched for again does not go down the tree again.
  bool Busca(const QByteArray& clave);
  bool BuscaCercano(const QByteArray& clave);
  // Stands on the entry of that record with that key; false when absent.
  bool Situa(const QByteArray& clave, std::uint32_t registro);
  // Takes (key, record) as the remembered entry without looking it up, so
  // the next move gives its neighbours whether it is in the tag or not (a
  // caller going back to where it stood). An empty key forgets the position.
  void Recuerda(const QByteArray& clave, std::uint32_t registro);

  void FijaRango(const QByteArray& desde, const QByteArray& hasta);
  void QuitaRango();
  bool ConRango() const;
  // Entries in the range (or the whole tag).
  qint64 Cuenta();

  bool Valido() const;
  std::uint32_t Registro() const;
  const QByteArray& Clave() const;

  struct Estado;

 private:
  MdxArchivo& archivo_;
  std::unique_ptr<Estado> e_;
};

}  // namespace db
