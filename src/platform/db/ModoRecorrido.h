#pragma once
// How a walk of every record of a table (Tabla::RecorreRegistros) reads
// them.

#include <QVector>

namespace db {

struct ModoRecorrido {
  // In place through a mapping of the file, where the storage can
  // (Tabla::LeeEnSitio), as far as the process has mapped in its pages
  // (fs::MapaArchivo::ARecorrer); copied a block at a time otherwise.
  bool enSitio = false;
  // The fields the walk's visitor reads: read in place, their bytes are
  // fetched from memory a few records ahead of the visitor, so the walk is
  // not held up at each record by the memory's delay.
  QVector<int> campos;
  // Deleted records too (read a block at a time, never in place): what a
  // table ever held until it is packed.
  bool borrados = false;
};

}  // namespace db
