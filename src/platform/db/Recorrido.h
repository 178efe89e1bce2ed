#pragma once
// A walk of an indexed table's rows (First, Next ... over a range, key
// searches among them) read under one hold of its index file instead of one
// per move: the lines of a document loaded into the capture, say.
//
//   db::Recorrido recorrido(lineas);
//   lineas.SetRange({numero}, {numero});
//   for (lineas.First(); !lineas.Eof(); lineas.Next()) Usa(lineas);
//
// Contracts:
//   - While it lives, every move in a tag's order keeps the index file's
//     shared hold for the next (RetencionEscritura, Bloqueo.h): the next
//     move takes no lock and does not read the index header again, and the
//     rows the tag points at are read from the file under that hold (every
//     writer of the table holds the index file exclusive). A move that finds
//     the hold gone takes it anew and reads the header again.
//   - Other stations' writers of the table wait for the walk at most a
//     moment once they ask for their turn (RetencionEscritura::kRetencion,
//     kRetencionRed on a network folder): the hold then goes at the end of
//     its moment, and the walk's next move sees what they wrote.
//   - Nothing deadlocks: a write of this handle inside the walk (Edit and
//     Post, Delete) lets the hold go before it asks for the exclusive one;
//     any wait of this process for a lock (another handle's write of the
//     same table included) frees it first (EsperaBloqueo, Bloqueo.h).
//   - Walks nest; the hold goes when the last one ends, or when the table
//     closes. A table opened while one lives walks under it too.
//   - A table without a production index, or walked in physical order, is
//     read as ever.

#include "platform/db/Tabla.h"

namespace db {

class Recorrido {
 public:
  explicit Recorrido(Tabla& tabla) : tabla_(tabla) { tabla_.EmpiezaRecorrido(); }
  ~Recorrido() { tabla_.TerminaRecorrido(); }
  Recorrido(const Recorrido&) = delete;
  Recorrido& operator=(const Recorrido&) = delete;

 private:
  Tabla& tabla_;
};

}  // namespace db
