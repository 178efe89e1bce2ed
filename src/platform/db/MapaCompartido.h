#pragma once
// The first bytes of an open file mapped shared, so a process reads and
// writes them with no system call, seeing other processes' reads and writes
// of the same bytes (pread/pwrite) at once. That holds only where every
// process works on one page cache: local filesystems. On any other
// (network filesystems, whose clients each keep their own copy) nothing is
// mapped, and the caller keeps to pread/pwrite.
//
// $VORLAN_SIN_MAPA (any value, read once) maps nothing anywhere: a test
// runs a station as it would run over a network filesystem.

#include <cstddef>

namespace db {

class MapaCompartido {
 public:
  // Maps the first `largo` bytes of `fd` (writable when `escritura`) when
  // its filesystem allows; Datos() is null otherwise, or when the mapping
  // fails.
  MapaCompartido(int fd, std::size_t largo, bool escritura);
  MapaCompartido() = default;
  ~MapaCompartido();
  MapaCompartido(MapaCompartido&& otro) noexcept;
  MapaCompartido& operator=(MapaCompartido&& otro) noexcept;
  MapaCompartido(const MapaCompartido&) = delete;
  MapaCompartido& operator=(const MapaCompartido&) = delete;

  char* Datos() const { return datos_; }
  explicit operator bool() const { return datos_ != nullptr; }

  // Whether a filesystem of that type (statfs f_type) keeps a shared
  // mapping coherent with every process's reads and writes.
  static bool Coherente(long tipoSistema);

 private:
  void Quita() noexcept;

  char* datos_ = nullptr;
  std::size_t largo_ = 0;
};

}  // namespace db
