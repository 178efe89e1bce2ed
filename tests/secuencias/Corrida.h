#pragma once
// Running a sequence: the company put back as it was made, its stations
// started (e1 and e2 on the test's PC, e3 on the PC that names the data
// folder Z:\), each step sent to its station, a held step's companions run
// while it is held, a killed station started again and its work finished by
// another (at once, or after the next step ran on a third); after each turn
// the invariants are checked (Libro.h), and the run stops at the first turn
// that breaks one.
//
// A sequence is replayed as given, or drawn from a seed step by step
// (Generador.h). A failing sequence is shortened to the fewest steps that
// still break the same invariant (delta debugging: drop steps while it keeps
// failing).

#include "secuencias/Pasos.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace secuencias {

// The first invariant a run broke.
struct Rotura {
  int paso = 0;        // the index of the step after which it was found
  int turno = 0;       // the index of the first step of that turn
  QString invariante;  // "[existencias]", "[facturas]" ...: what shortening keeps
  QStringList fallas;  // the failures, as the checks said them
};

struct Resultado {
  QList<Paso> pasos;   // the steps run (those drawn included)
  QStringList dichos;  // what the station of each step was told
  std::optional<Rotura> rotura;
  QString foto;  // the company where the run stopped (Foto::Texto)
  double segundos = 0;
};

// Where a run starts from: the company made, kept aside, and the other
// PC's drives.
class Escenario {
 public:
  // Made in a test's root (RaizPrueba), after the company (CreaEmpresa).
  Escenario();
  ~Escenario();
  Escenario(const Escenario&) = delete;
  Escenario& operator=(const Escenario&) = delete;

  // Replays the steps.
  Resultado Corre(const QList<Paso>& pasos);
  // Draws `cuantos` steps from the seed.
  Resultado CorreSemilla(quint32 semilla, int cuantos);
  // The fewest steps of `pasos` that still break `invariante`, found
  // within about `segundos`.
  QList<Paso> Acorta(QList<Paso> pasos, const QString& invariante, double segundos = 600);

 private:
  struct Datos;
  Datos* d_;
  Resultado Corre(const QList<Paso>& pasos, std::optional<quint32> semilla, int cuantos);
};

// The report of a failure: the seed, the step, the sequence so far and its
// shortened form, as a replay literal.
QString Informe(const std::optional<quint32>& semilla, const Resultado& r, const QList<Paso>& corta);
// What tells one fault from another among many runs: the invariant, the
// works of the turn that broke it (with the fault seam's, when any) and the
// first failure's words without its numbers.
QString Firma(const Resultado& r);
// The steps as a C++ literal that Reproduce (secuencias_test.cpp) runs.
QString Literal(const QList<Paso>& pasos);

}  // namespace secuencias
