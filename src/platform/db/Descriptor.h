#pragma once
// A table file's open descriptor as the table layer reads it: closed with
// the object, and on a network folder (fs::EnRed) read as fs/Red.h says.

#include <QString>

#include <utility>

namespace db {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) { Cambia(fd); }
  ~Descriptor() { Cierra(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd() const { return fd_; }
  bool red() const { return red_; }
  int Suelta() { return std::exchange(fd_, -1); }
  void Cambia(int fd);
  void Cierra();
  // What this station wrote goes to the server (before the lock over it
  // goes); the errno of a failure, 0 when it went or the file is local.
  int Entrega() const;

 private:
  int fd_ = -1;
  bool red_ = false;
};

// Reads exactly n bytes at pos unless the file ends first; returns the bytes
// read. On a network folder the bytes come from the server, and so does
// where the file ends. A failure is "No se pudo leer la tabla <tabla>".
qint64 LeeEn(const Descriptor& d, char* destino, qint64 n, qint64 pos, const QString& tabla);

// Writes all n bytes at pos. A failure is "No se pudo escribir la tabla
// <tabla>".
void EscribeEn(int fd, const char* origen, qint64 n, qint64 pos, const QString& tabla);

// The file's size; on a network folder as the server has it.
qint64 Tamano(const Descriptor& d, const QString& tabla);

}  // namespace db
