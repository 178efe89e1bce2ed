#pragma once
// For a test's scope, files from `bytes` up share the process's mapping for
// reading (fs::MapaArchivo::kMinimoCompartido otherwise), so a test's small
// tables are mapped as a large one is:
//   const prueba::MinimoCompartido minimo(0);

#include "platform/fs/MapaArchivo.h"

namespace prueba {

class MinimoCompartido {
 public:
  explicit MinimoCompartido(off_t bytes) { fs::MapaArchivo::FijaMinimoCompartido(bytes); }
  ~MinimoCompartido() { fs::MapaArchivo::FijaMinimoCompartido(fs::MapaArchivo::kMinimoCompartido); }
  MinimoCompartido(const MinimoCompartido&) = delete;
  MinimoCompartido& operator=(const MinimoCompartido&) = delete;
};

}  // namespace prueba
