#pragma once
// The highest number a document series has ever given, so that a number is
// given once whatever was deleted since. A series is the numbers of one
// field of one shared table (remissions, invoices, purchases, movement
// documents); what it has given is the highest number its live rows hold,
// or, once a row with a higher number was deleted (or packed away), the one
// kept in a small text file beside the table ("<table>.num", one number,
// named after the table's file as it is on disk).
//
// A number is given once the work that wrote its document has ended with
// the document standing (a work finished after a kill too): that work keeps
// it in the file. A work undone, leaving no document, keeps nothing, so the
// next number drawn may be that one again, unless a higher one was given
// since. While a work runs its row is live and the draws of other stations
// go above it. A delete of a standing document never gives its number back.
//
// The file is read and written only by a station holding the table's
// numbering lock (db::Numeracion), so it is written in place. A table
// without it (data of an earlier version) is numbered from every number its
// records hold, deleted ones too (what a pack removed is not known), and
// the first draw keeps that number in the file.

#include <QString>

namespace db {
class Tabla;
}  // namespace db

// When a writer keeps the number it drew as given: as its row is written,
// for a row that is its whole document or whose work always ends with the
// document standing (finished, after a kill too); or by the work itself
// once it ends so (DaNumero), for a work that may be undone and then gives
// nothing.
enum class NumeroDado { AlAgregar, AlTerminar };

// The next number of the series `campo` of `tabla`, whose numbering lock
// the caller holds: the highest of its live rows (`campo` of the last row
// in the table's current tag, which orders by it) and of the kept record,
// plus one. The caller keeps its number as given (AnotaNumeroDado,
// DaNumero) once its document stands. plat::Error when the record cannot
// be read or written.
qint64 SiguienteDeSerie(db::Tabla& tabla, const QString& campo);
// Keeps `numero` as given by the series of `tabla` when it is higher than
// what the record holds. Under the numbering lock, as above. plat::Error
// when the record cannot be read or written.
void AnotaNumeroDado(const db::Tabla& tabla, qint64 numero);
// AnotaNumeroDado under the numbering lock of `tabla` (open, not
// read-only, not being edited), taken here: for a work that keeps its
// number once it ends. plat::Error (EnUso when another station keeps the
// lock) as db::Numeracion.
void DaNumero(db::Tabla& tabla, qint64 numero);
// The number the record holds (0 without one).
qint64 NumeroMasAltoDado(const db::Tabla& tabla);

// While one lives (on the thread that made it, which holds the numbering
// lock of `tabla` for the whole of its life), the record of that series is
// read at most once and what is written to it is remembered: nobody else
// writes it meanwhile, so the reads and writes of one numbering cost one
// look at the file (on a network folder, a call to the server each).
class SerieRetenida {
 public:
  explicit SerieRetenida(const db::Tabla& tabla);
  ~SerieRetenida();
  SerieRetenida(const SerieRetenida&) = delete;
  SerieRetenida& operator=(const SerieRetenida&) = delete;

 private:
  friend struct RegistroSerie;
  QString ruta_;
  qint64 numero_ = -1;  // -1: not known
  SerieRetenida* anterior_;
};
