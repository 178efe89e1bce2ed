#pragma once
// A load of rows appended to a table one after another (a document's lines
// loaded into an emptied capture table), or rewritten in it (a capture's
// lines repriced), whose blocks and record count are written once, when the
// load ends, instead of once a row.
//
//   db::CargaDeFilas carga(captura);
//   for (...) { captura.Append(); ...; captura.Post(); }
//   carga.Termina();                      // or at the end of the scope
//
// Contracts:
//   - Only a Paradox table of this process alone (Tabla::DelProceso) defers
//     them: its rewrites, and its appends that go to blocks past those its
//     header on disk counts (every block of an emptied table; no reader of
//     the file reaches those until the count is written). They take no
//     lock and wait in memory. Any other append or change, and every other
//     table, writes as ever (ParadoxArchivo::DifiereCuenta says when the
//     rest goes).
//   - Every handle of this process sees each row at once; a copy another
//     process makes of the file meanwhile has the rows the header on disk
//     counts, whole.
//   - A process killed during the load leaves the table as it was before
//     it, whole (killed while the load's end writes it, each rewritten row
//     whole, before or after); once Termina (or the end of the scope) has
//     written the count, with every row of the load.
//   - Termina, and the end of the scope when no error is on its way, report
//     rows or a count that cannot be written (as a write's error); when one
//     is on its way, they are left to the table's next write or its close.

#include "platform/db/Tabla.h"

#include <exception>
#include <utility>

namespace db {

class CargaDeFilas {
 public:
  explicit CargaDeFilas(Tabla& tabla) : tabla_(&tabla) { tabla.EmpiezaCarga(); }
  ~CargaDeFilas() noexcept(false) {
    if (!tabla_) return;
    Tabla& tabla = *std::exchange(tabla_, nullptr);
    tabla.TerminaCarga(std::uncaught_exceptions() == excepciones_);
  }
  CargaDeFilas(const CargaDeFilas&) = delete;
  CargaDeFilas& operator=(const CargaDeFilas&) = delete;

  void Termina() {
    if (tabla_) std::exchange(tabla_, nullptr)->TerminaCarga();
  }

 private:
  Tabla* tabla_;
  int excepciones_ = std::uncaught_exceptions();
};

}  // namespace db
