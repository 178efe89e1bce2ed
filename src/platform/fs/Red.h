#pragma once
// Reading and writing a file that stations of other machines share through a
// network filesystem, whose client keeps copies of its own: pages of the
// file, its size (attributes cached for a while), pages written and not yet
// sent. A station holds a lock of the file (Bloqueo.h), and what it reads
// under that lock must be what the last holder wrote; what it writes must
// reach the server before it lets the lock go.
//
//   const bool red = fs::EnRed(fd);
//   if (red) fs::SinLecturaAdelantada(fd);          // once, after the open
//   ...                                              // the lock taken
//   if (red) fs::OlvidaPaginas(fd, pos, n);          // before each read
//   pread(fd, destino, n, pos);
//   const qint64 tam = red ? fs::TamanoEnServidor(fd) : lseek(fd, 0, SEEK_END);
//   ...                                              // writes
//   if (red && fs::EntregaEscrito(fd) != 0) ...      // before the lock goes
//
// On a local disk every process reads the one page cache: none of this is
// needed, and callers skip it (EnRed false).
//
// What only the mount's settings decide (a client that caches pages or
// attributes in its own process, delays writes in it, or keeps locks to
// itself) is checked by Montaje.h.

#include <QtGlobal>

#include <sys/types.h>

namespace fs {

// open(2) of a file by its name (the local path, encoded), again while the
// answer is that the file the name led to is gone (ESTALE): a network
// client that kept the name's old file is told so when another station has
// replaced the file (a table rebuilt, a text rewritten) after it looked the
// name up, and the system's own second look can meet the next replacement.
// The name then leads to the new file. -1 with errno set on failure.
int AbrePorNombre(const char* ruta, int banderas, mode_t modo = 0);

// How many names the open file has in its folders, as the server tells on
// a network folder (its client may still show a name another station has
// removed): 0 once every name is gone; -1 with errno set on failure.
int Enlaces(int fd);

// Whether the file is not shared through one page cache with every station
// (MapaArchivo::EsLocal false: a network filesystem, or this machine serves
// its data folder to others).
bool EnRed(int fd);

// No pages fetched ahead of a read for this open file: a page read ahead
// under one lock could arrive after the next holder's write.
void SinLecturaAdelantada(int fd);

// Drops this machine's copy of the pages that hold bytes [pos, pos + largo)
// (largo 0: to the end of the file), so the next read of them asks the
// server. Pages this machine wrote and has not sent are kept (EntregaEscrito
// sends them).
void OlvidaPaginas(int fd, qint64 pos, qint64 largo);

// The file's size as the server has it now (the client's cached attributes
// refreshed, so reads reach that far); -1 with errno set on failure.
qint64 TamanoEnServidor(int fd);

// Sends the pages of the file this machine wrote and still holds to the
// server and waits for them (not for the server's disk). 0, or the errno of
// the failure (a write that never reached the server).
int EntregaEscrito(int fd);

}  // namespace fs
