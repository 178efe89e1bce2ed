#pragma once
// A shared mapping of an open file, so that small reads and writes of pages
// the file already has cost no system call. Only on local filesystems, where
// every process sees the same pages through the mapping as through pread and
// pwrite (network filesystems' clients each keep their own copy); elsewhere
// it stays off and the caller reads and writes through the file.
//
//   MapaArchivo mapa;
//   mapa.Abre(fd, true);
//   mapa.FijaAlcance(st.st_size);        // how far the file reaches
//   if (mapa.Cubre(pos, n)) std::memcpy(mapa.En(pos), datos, n);
//   mapa.Publica32(72, 0);               // one 4-byte store, ordered after
//                                        // every store before it
//
// A file is mapped only once it has been used a while (kUsosAntesDeMapear
// calls of Cubre): a handle opened for a query or two costs no mapping and no
// page faults; until then, and where it stays off, Cubre is false and the
// caller goes through the file. $VORLAN_MAPA changes that: "no" maps no file
// (every read and write through the file, as on a network filesystem), "ya"
// maps at the first FijaAlcance, "lectura" too but only for reading (every
// write through the file, as on a filesystem that does not write pages in
// place).
//
// Bytes past the reach given are never touched: a page past the end of the
// file faults. The caller keeps the reach true (it grows with the caller's
// own writes, and is set again after the caller checks the file's size).
//
// A mapping for reading alone (not Escribible) of a file of kMinimoCompartido
// bytes or more is the process's one mapping of that file: every such handle
// on it reads through the same pages, and it stays once the last of them
// lets it go while the file keeps its name (the last few so kept), so a
// handle opened later (a new window, a query opened again) finds the pages
// already mapped: mapping a large file's pages is the costly part of its
// first walk (a page fault per few pages, on some machines dearer than
// copying the page with pread). Anticipa brings them in ahead, in the
// background, keeping count of how far from the start they are in, so a
// walk reads through the mapping what costs no fault and copies the rest
// (ARecorrer).
//
// Writes go through the mapping only where the filesystem writes a page
// over its own blocks (Escribible): there a page whose room the disk has
// given (written before, or reserved with posix_fallocate by the caller)
// takes no new room when written again, so a full disk never faults a
// write. Elsewhere (filesystems that write every change to new blocks) the
// mapping is for reading and the caller writes through the file.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace fs {

// Passed by Anticipa's background thread after each page it maps in (and
// counts as mapped in): a test holds the thread there (falla::ArmaAlto) to
// walk a file mapped in only so far.
inline constexpr char kPuntoPaginaAnticipada[] = "mapa.pagina-anticipada";

class MapaArchivo {
 public:
  MapaArchivo() = default;
  ~MapaArchivo();
  MapaArchivo(const MapaArchivo&) = delete;
  MapaArchivo& operator=(const MapaArchivo&) = delete;

  static constexpr int kUsosAntesDeMapear = 64;
  static constexpr off_t kMinimoCompartido = off_t{32} << 20;
  // The size from which mappings for reading are shared
  // (kMinimoCompartido; tests set it lower, to share small files).
  static off_t MinimoCompartido();
  static void FijaMinimoCompartido(off_t bytes);

  // Takes the file `fd` (not owned): the mapping is used only when its
  // filesystem is a local one and $VORLAN_MAPA is not "no"; it is written
  // only when `escribible` and the filesystem writes pages in place.
  // Whatever was mapped before goes.
  void Abre(int fd, bool escribible);
  void Cierra();
  bool Activo() const { return fd_ >= 0; }
  bool Escribible() const { return fd_ >= 0 && escribible_; }

  // The file reaches `largo` bytes. Maps again (larger) when the reach goes
  // past what is mapped (once mapping is due); when that fails, the mapping
  // goes off.
  void FijaAlcance(off_t largo);
  // The reach grows to `largo` when shorter (a write of the caller's own).
  void Extiende(off_t largo) {
    if (largo > alcance_) FijaAlcance(largo);
  }

  // Whether bytes [pos, pos + largo) can be read and written through the
  // mapping; each call counts as a use until the file is mapped.
  bool Cubre(off_t pos, std::size_t largo) {
    if (!base_ && !Usa()) return false;
    return pos >= 0 && static_cast<off_t>(largo) <= alcance_ - pos;
  }
  // The same for a write through the mapping (Escribible).
  bool CubreEscritura(off_t pos, std::size_t largo) { return escribible_ && Cubre(pos, largo); }
  // Maps now, whatever the uses so far, for a caller about to read the
  // whole reach (a walk of every record is worth the mapping at once);
  // whether the file is mapped.
  bool MapeaYa();
  std::uint8_t* En(off_t pos) const { return base_ + pos; }
  // The whole reach is about to be walked: maps it now and, for a shared
  // mapping (above), maps in the pages of the reach in the background, once,
  // while a handle uses the mapping, at the lowest priority for the
  // processor and the disk (pages the page cache no longer holds are read
  // from the disk there).
  void Anticipa();

  // How far from the start a walk of the reach reads through the mapping
  // now: as far as its pages are mapped in the process already (reading
  // them through the mapping faults no page in: for a shared mapping, as
  // far as Anticipa mapped them in, in order, and walks read them,
  // Recorrido; a mapping of the handle's own, a small file or one written
  // through it, counts as mapped in whole, since nobody maps it ahead of its
  // walks; a page the system takes back is mapped in again when read,
  // unseen here), and at least a third of the reach further than the last
  // walk left them: what Anticipa's thread has not mapped in of
  // that since (it gets little time on a busy machine or a process on one
  // processor, or it ended short of the reach) the walk maps in itself, so
  // that within a few walks every walk reads the whole reach in place. The
  // first walk of a mapping maps in nothing itself (the user waits for it).
  // The rest is better copied.
  std::size_t ARecorrer() const;
  // A walk of the reach ended, having read through the mapping every page
  // before `hasta` (0: none): they count as mapped in, and ARecorrer counts
  // the next walk's third from there.
  void Recorrido(off_t hasta);

  // Stores a 4-byte value at an aligned position covered, after every store
  // before it and before every store after it: a process killed around it
  // leaves the bytes before it written and those after it not.
  void Publica32(off_t pos, std::uint32_t valor);

  // Whether a filesystem of that type (statfs f_type) keeps a shared
  // mapping coherent with every process's reads and writes.
  static bool Coherente(long tipoSistema);
  // Whether a filesystem of that type writes a page again over the blocks
  // it already has (no new room for an overwrite).
  static bool EnSuSitio(long tipoSistema);
  // Whether walks of the file at `ruta` would read it through the process's
  // shared mapping (a file of MinimoCompartido bytes or more, on a local
  // disk, mapping not turned off): asked without a handle, by a caller that
  // would open the file only to have Anticipa bring its pages in.
  static bool Compartible(const char* ruta);
  // Whether the file `fd` is shared only by processes of this machine: its
  // filesystem is a coherent one and this machine does not serve its data
  // folder to others ($VORLAN_SERVIDOR is not "si"). Where it is not, every
  // station reads and writes as one over the network does: no mapping, no
  // lock kept between writes, no reading without the lock.
  static bool EsLocal(int fd);

 private:
  // Counts a use while unmapped; maps when they are enough. Whether mapped.
  bool Usa();
  void Mapea();
  void Desmapea();

 public:
  struct Compartido;  // a shared mapping (MapaArchivo.cpp)

 private:
  // Takes (or makes) the process's mapping for reading of the file, at
  // least `largoMapa` long when made; false when it cannot be made.
  bool MapeaCompartido(std::size_t largoMapa);

  int fd_ = -1;
  Compartido* compartido_ = nullptr;
  int usos_ = 0;
  bool escribible_ = false;
  std::uint8_t* base_ = nullptr;
  std::size_t mapeado_ = 0;
  off_t alcance_ = 0;
};

}  // namespace fs
