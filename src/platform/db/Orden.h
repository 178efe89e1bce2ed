#pragma once
// The order in which a table's rows are walked, and key search and ranges.
// Physical order (record numbers, deleted rows skipped) is one Orden; each
// index tag of a production index is another.
//
// An Orden stands on one row at a time. It remembers that row's position
// (for a tag: its key and record number), so Siguiente and Anterior work even
// after the row it stands on was deleted or its key changed: they give the
// neighbour of the remembered position. Every move returns the record number
// it now stands on; when there is no such row it returns 0 and keeps its
// position. Deleted rows are never given. A range restricts every move,
// search and count to the keys between its bounds (inclusive).

#include "platform/Error.h"
#include "platform/db/Esquema.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class Almacen;

class Orden {
 public:
  virtual ~Orden() = default;

  // The tag name; "" for physical order.
  virtual QString Nombre() const = 0;

  virtual qint64 Primero() = 0;
  virtual qint64 Ultimo() = 0;
  virtual qint64 Siguiente() = 0;
  virtual qint64 Anterior() = 0;
  // Stands on record n (by its current key); 0 when n is deleted, unknown or
  // outside the range (the position is then kept).
  virtual qint64 VeA(qint64 n) = 0;
  // The record stood on, 0 before any move.
  virtual qint64 Actual() const = 0;

  // Key search: the first row whose key equals the given values (exacta) or
  // is >= them (not exacta). For a tag on one field or an expression the key
  // is one value; a compound search on a field list gives one value per
  // field. Returns 0 when there is none (position kept). Physical order has
  // no key: NoExiste.
  virtual qint64 Busca(const QVariantList& clave, bool exacta) = 0;
  // The record the first entry of each exact key points at, from the index
  // alone (no record read, so a deleted one may be named), 0 for a key not
  // there; the position is kept. Orders without keys give none.
  virtual std::vector<qint64> Registros(const QList<QVariantList>& claves) {
    (void)claves;
    return {};
  }
  // Range over the key, both bounds included; texts compare whole keys ("12"
  // does not match "120"). Physical order: NoExiste.
  virtual void FijaRango(const QVariantList& desde, const QVariantList& hasta) = 0;
  virtual void QuitaRango() = 0;
  virtual bool ConRango() const = 0;

  // Rows in the order (and range), deleted ones not counted.
  virtual qint64 Cuenta() = 0;
  // The storage was refreshed or written by another station: drop caches.
  virtual void Refresca() = 0;
};

// Physical order over a storage: rows 1..Cuenta(), deleted ones skipped.
std::unique_ptr<Orden> OrdenFisico(Almacen& almacen);

// The production index of a table (dBASE .mdx): its tags, each an Orden,
// kept up to date on every write of the table. Deleted rows have no keys:
// deleting a row takes its keys out, so a unique tag takes that key again
// later, and regenerating leaves deleted rows out (keys of deleted rows in
// an index written by another program are skipped by the Orden).
class Indices {
 public:
  virtual ~Indices() = default;

  // The tags (no other handle changes them while this one is open).
  virtual QVector<DefTag> Tags() = 0;
  // An Orden over one tag (case-insensitive name); NoExiste
  // "La tabla X no tiene el índice Y" when missing.
  virtual std::unique_ptr<Orden> AbreOrden(const QString& tag) = 0;

  // Keeping the tags up to date. Every write of the table runs inside
  // Escribe, which holds the index file exclusive between stations, so keys
  // and records change together and no other station writes in between.
  // Inside it, before the storage's write, ExigeUnicos refuses (General,
  // nothing written) a record whose key in a unique tag another record holds
  // (`antes` nullptr for a new record; only changed keys are checked); then
  // the storage's write (Almacen::Graba/Agrega/Borra) calls Anuncia from its
  // `antes` step and Agregado, Cambiado or Borrado from its `despues` step.
  // `antes` is the record as it is on file before the write. The index file
  // is always taken before the table's own locks (a tag's Orden reads the
  // rows it points at while it holds the index file), so a reader and a
  // writer never wait on each other in a circle.
  //
  // A write is one step as other stations see it: Anuncia records its
  // intent in the index file (the record's bytes before and after) until
  // Escribe ends, and returns true. A station killed inside Escribe leaves
  // the intent; the next operation of any station on the index (or its
  // Open) finishes the write from it: the record made as intended and every
  // tag made to match. A write that throws inside Escribe before its keys
  // changed is undone (record as before) and the error goes on; one that
  // throws after is left for the next operation to finish.
  // A rewrite of a live record that changes no key of any tag, and that the
  // storage writes in one piece no kill can tear
  // (Almacen::EscrituraIndivisible), leaves nothing to finish: Anuncia only
  // counts it in the index file, for readings under way, and returns false;
  // one that throws inside Escribe is undone, as far as it can be.
  // `ultima` tells Agregado, Cambiado and Borrado that the keys are the
  // write's last: the intent is then cleared with them.
  enum class Cambio : char { Alta = 'A', Modificacion = 'M', Baja = 'B' };
  virtual void Escribe(const std::function<void()>& escritura) = 0;
  virtual void ExigeUnicos(qint64 n, const char* antes, const char* despues) = 0;
  virtual bool Anuncia(Cambio cambio, qint64 n, const char* antes, const QByteArray& despues) = 0;
  virtual void Agregado(qint64 n, const char* registro, bool ultima) = 0;
  virtual void Cambiado(qint64 n, const char* antes, const char* despues, bool ultima) = 0;
  virtual void Borrado(qint64 n, const char* registro, bool ultima) = 0;
  // Records n .. n + antes.size() - 1 rewritten in one write
  // (Almacen::GrabaTramo), some of them made live: AnunciaTramo records one
  // intent for all of them (each as Anuncia records a Modificacion), and
  // Agregados puts the keys of those made live in at once (their unique
  // keys checked first, among themselves too: General, and the write is
  // undone) and clears the intent with them.
  virtual void AnunciaTramo(qint64 n, const QVector<QByteArray>& antes, const QVector<QByteArray>& despues) = 0;
  virtual void Agregados(const QVector<std::pair<qint64, QByteArray>>& registros) = 0;
  // Finishes a write a dead station left, if any (every other operation
  // does that first too).
  virtual void Revisa() = 0;

  // Tag maintenance (exclusive use of the table). A tag is built from the
  // records; every tag is rebuilt from them by Regenera. A unique tag over
  // records that repeat a key is refused (General naming them, nothing
  // changed), unless `repetidas` is given: it then keeps the first record
  // of each key, as unique tags keep it, and the keys go there.
  virtual void AgregaTag(const DefTag& tag, QVector<ClaveRepetida>* repetidas = nullptr) = 0;
  virtual void QuitaTag(const QString& tag) = 0;
  virtual void Regenera(QVector<ClaveRepetida>* repetidas = nullptr) = 0;
  // The tags whose entries are not what a regeneration keeping the first
  // record of each unique key would give (keys missing, stale or pointing
  // at deleted rows, damaged pages), in the file's order. A field of a live
  // row that cannot be read gives Conversion.
  virtual QStringList Discrepantes() = 0;
  // Another station may have written: drop caches.
  virtual void Refresca() = 0;
  // A walk of the table (Recorrido.h) starts or ends: while one is under
  // way, the index file's reading hold is kept from one move to the next.
  virtual void EmpiezaRecorrido() {}
  virtual void TerminaRecorrido() {}
};

// Opening and creating production indexes; the .mdx module registers one.
class FabricaIndices {
 public:
  virtual ~FabricaIndices() = default;
  // `ruta` local path of the index file. NoExiste when missing, Corrupto
  // when foreign.
  virtual std::unique_ptr<Indices> Abre(const QString& ruta, Almacen& almacen, bool exclusivo) = 0;
  // Creates the index file with these tags, built from the storage's records.
  virtual std::unique_ptr<Indices> Crea(const QString& ruta, Almacen& almacen, const QVector<DefTag>& tags) = 0;
};

// The error of an index file found damaged beside its table (Corrupto, with
// the message every damaged index file gives).
plat::Error IndiceDanado(const QString& ruta, const QString& detalle);

// The production index in use: the .mdx module unless another was
// registered.
FabricaIndices* FabricaDeIndices();
void RegistraFabricaIndices(FabricaIndices* fabrica);
// The dBASE IV production index (.mdx files).
FabricaIndices& FabricaMdx();
// Sets aside, unused, a pending write that the index file at `rutaIndice`
// holds without its check, as a build before the version byte left it
// (MdxArchivo::ApartaPendienteSinSuma), for a caller that holds the table
// for its exclusive use: the records its intent names, as far as they can
// be read; nullopt when there was none.
std::optional<QList<qint64>> ApartaEscrituraSinSuma(const QString& rutaIndice);

}  // namespace db
