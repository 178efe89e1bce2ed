#pragma once
// Writers that keep in memory what must be on disk before any other write
// (a journal that gathers its entries) are told, on their thread, before
// every write of a table's rows and of a file through this layer, and write
// it out then.
//
//   fs::AntesDeEscribir aviso([this] { Vuelca(); });   // while it lives
//   ...
//   fs::AntesDeEscribir::Avisa();                      // in a writer, first

#include <functional>

namespace fs {

class AntesDeEscribir {
 public:
  explicit AntesDeEscribir(std::function<void()> escribe);
  ~AntesDeEscribir();
  AntesDeEscribir(const AntesDeEscribir&) = delete;
  AntesDeEscribir& operator=(const AntesDeEscribir&) = delete;

  // Runs every one of this thread's, oldest first (not again from inside
  // one of them). Their errors reach the writer, which then does not write.
  static void Avisa();

 private:
  std::function<void()> escribe_;
};

}  // namespace fs
