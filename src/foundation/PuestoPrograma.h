#pragma once
// A numbered place of a window in the program folder, for the copies of the
// program that run from it at once: place n is held by a kernel lock on
// byte n of the permanent file "<archivo>" of the program folder, taken
// when the window claims it and gone with the window or the process. Each
// copy's window so works on a table of its own place, never on one a live
// copy works on.
//
//   PuestoPrograma puesto;
//   const int n = puesto.Reclama(programa, "Movimientos.lck", 10);  // 0: all taken

#include <QString>

class PuestoPrograma {
 public:
  PuestoPrograma() = default;
  ~PuestoPrograma();
  PuestoPrograma(const PuestoPrograma&) = delete;
  PuestoPrograma& operator=(const PuestoPrograma&) = delete;

  // Claims the first free place from 1 to `maximo` of the lock file
  // `archivo` of the program folder `programa` (Windows form); the place
  // held already when one is. 0 when every place is held. plat::Error when
  // the lock file cannot be opened.
  int Reclama(const QString& programa, const QString& archivo, int maximo);
  int Numero() const { return numero_; }

 private:
  int fd_ = -1;
  int numero_ = 0;
};

// The name of place n's file: `archivo` itself for place 1, else the number
// before its extension ("Detaminv.db", "Detaminv2.db").
QString ArchivoDePuesto(const QString& archivo, int n);
