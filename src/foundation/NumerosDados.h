#pragma once
// The highest number a document series has ever given, so that a number is
// given once whatever was deleted since. A series is the numbers of one
// field of one shared table (remissions, invoices, purchases, movement
// documents); what it has given is the highest number its live rows hold,
// or, once a row with a higher number was deleted (or packed away), the one
// kept in a small text file beside the table ("<table>.num", one number,
// named after the table's file as it is on disk).
// The file is read and written only by a station holding the table's
// numbering lock (db::Numeracion), so it is written in place. A table
// without it (data of an earlier version) starts from every number its
// records hold, deleted ones too (what a pack removed is not known).

#include <QString>

namespace db {
class Tabla;
}  // namespace db

// The next number of the series `campo` of `tabla`, whose numbering lock
// the caller holds: the highest of its live rows (`campo` of the last row
// in the table's current tag, which orders by it) and of the kept record
// (without one, of every record, deleted ones too), plus one. The caller
// keeps it as given (AnotaNumeroDado) once its row is written, the lock
// still held. plat::Error when the record cannot be read.
qint64 SiguienteDeSerie(db::Tabla& tabla, const QString& campo);
// Keeps `numero` as given by the series of `tabla` when it is higher than
// what the record holds. Under the numbering lock, as above. plat::Error
// when the record cannot be read or written.
void AnotaNumeroDado(const db::Tabla& tabla, qint64 numero);
// The number the record holds (0 without one).
qint64 NumeroMasAltoDado(const db::Tabla& tabla);
