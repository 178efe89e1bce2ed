#pragma once
// A walk over every live record of a large dBASE table, split over a few
// threads, each walking its own consecutive slice of the file under one
// lock held by the walk, so no record is half written and writers of other
// stations wait until it ends. Where the table reads its file in place
// (Tabla::LeeEnSitio: a local disk) it is the table's own walk: the slices
// read in place under the readers' lock once the process has mapped the
// file's pages in (Tabla::RecorreEnSitioEnPartes), until then one part on
// the calling thread (in place as far as the pages are mapped in, copied
// beyond). Elsewhere each slice reads the file in large blocks, under one
// shared write-byte lock (Bloqueo.h).
//
//   std::vector<std::vector<qint64>> halladas(PartesDeRecorrido(tabla.CuentaEstimada()));
//   RecorreRegistrosEnParalelo(tabla, halladas.size(),
//                              [&](int parte, qint64 n, const char* registro) {
//                                if (...) halladas[parte].push_back(n);
//                              });
//
// The records are those of the file as of the table's last open or refresh
// (as Tabla::RecorreRegistros hands them); the table does not move. Slice
// `parte` holds records before those of slice `parte + 1`, and each slice's
// records come in record order, so joining the slices' results in order
// gives record order. `visita` runs on several threads at once, never twice
// at once for one part. Field bytes are read with Tabla::BytesCampo.

#include <QVector>
#include <QtGlobal>

#include <functional>

namespace db {

class Tabla;

// The parts worth splitting a walk over so many records into here: 1 for a
// small table or a process on one processor, never more than the
// processors it may run on nor 3.
int PartesDeRecorrido(qint64 registros);

// The table has no range (its CuentaEstimada is then the file's count).
// False, with nothing visited, when the table is closed or being edited or is
// no dBASE file: the caller then walks it otherwise. A record
// missing from the file throws plat::Error (Corrupto); the first error of any
// part reaches the caller once every part has stopped.
// The walk is split into `partes` parts (fewer when there are fewer
// records); one part, or a file read in place and not yet mapped in whole,
// is the table's own walk (Tabla::RecorreRegistros with enSitio), all of it
// part 0.
// `campos`: the fields `visita` reads (ModoRecorrido).
bool RecorreRegistrosEnParalelo(Tabla& t, int partes,
                                const std::function<void(int parte, qint64 n, const char* registro)>& visita,
                                const QVector<int>& campos = {});

// Records 1 .. cuenta split into `partes` consecutive slices walked at once:
// `recorre(parte, desde, hasta)` (both records included) for each, slice 0
// on the calling thread and each other on a thread of its own. Once every
// slice has ended, the first error (by slice) reaches the caller.
void RecorreEnTajadas(qint64 cuenta, int partes, const std::function<void(int parte, qint64 desde, qint64 hasta)>& recorre);

}  // namespace db
