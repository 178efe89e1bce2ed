#pragma once
// The saved sale document a window shows, as it showed it: the version of
// its header row (trabajos::Version, with what a payment on its account
// moves) noted when the window showed it. A cancel, a change or an invoice
// the user confirms is decided on that version: its claim refuses the work
// when the row under the lock holds another (changed, cancelled, invoiced
// or paid at another station since).

#include <QString>

namespace db {
class Tabla;
}

class VistaDocumento {
 public:
  // The row the header table stands on is the one shown now (none when
  // the table has no row).
  void Anota(const db::Tabla& encabezado);
  // The version shown (trabajos::Version::Texto) while the header table
  // stands on the row noted; a row it moved to without being shown gives
  // its own version.
  QString Version(const db::Tabla& encabezado) const;
  // Whether the header row, as the table holds it now (read again by the
  // caller), is no longer the version shown.
  bool Cambiada(const db::Tabla& encabezado) const;

 private:
  QString tabla_;
  qint64 registro_ = 0;
  QString version_;
};
