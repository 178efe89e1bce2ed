#pragma once
// Other stations in tests: a child process that runs a named routine of the
// same test program. The test binary is started again with
// "--rutina-hija <name> <args...>"; main() runs the routine instead of the
// tests and exits with its result. The child inherits the environment, so it
// works on the same root ($VORLAN_ROOT) as the test. Where the root is on a
// network folder mounted twice (RaizPrueba.h), the children a test starts
// reach it in turn through the other mount and through the test's own: the
// first child, the third ... are another PC's stations (their root and
// every argument that is a path under the test's mount go through the
// other), unless the test names the mount.
//
//   RUTINA_HIJA(AgregaFilas) {            // in a test file
//     ...                                 // argumentos: QStringList
//     prueba::AvisaPadre("LISTO");        // one line to the parent
//     return 0;
//   }
//   prueba::ProcesoHijo h("AgregaFilas", {"C:\\DATOS", "500"});
//   h.EsperaLinea();                      // "LISTO"
//   h.Mata();                             // kill -9, or h.Espera() for its exit code

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace prueba {

using RutinaHija = std::function<int(const QStringList& argumentos)>;

// Registers a routine under a name (done by RUTINA_HIJA at start-up).
bool RegistraRutinaHija(const char* nombre, RutinaHija rutina);

// When argv asks for a child routine, runs it and returns its exit code;
// otherwise returns -1 and the test program goes on.
int EjecutaRutinaHija(int argc, char** argv);

// Child side: writes one line to the parent (stdout, flushed).
void AvisaPadre(const QString& linea);
// Child side: waits for one line from the parent (stdin); "" at its end.
QString EsperaPadre();

// The mount a child reaches a root on a network folder through: the other
// one and the test's own in turn, or the one named.
enum class Montaje { Turno, Otro, Propio };

class ProcesoHijo {
 public:
  ProcesoHijo(const QString& rutina, const QStringList& argumentos = {}, Montaje montaje = Montaje::Turno);
  ~ProcesoHijo();  // kills the child (-9) if it still runs
  ProcesoHijo(const ProcesoHijo&) = delete;
  ProcesoHijo& operator=(const ProcesoHijo&) = delete;

  // The next line the child writes; "" (and a test failure) when none comes
  // within the time or the child ends first.
  QString EsperaLinea(int ms = 20000);
  // Sends one line to the child's stdin.
  void Envia(const QString& linea);
  // Waits for the child to end; its exit code, or -1 (and a test failure)
  // when it does not end within the time or crashes.
  int Espera(int ms = 60000);
  // Waits for the child to die from a signal, as the fault seam
  // (platform/fs/Falla.h) stops it; false, and a test failure, when it exits
  // normally or does not end within the time.
  bool EsperaQueMuera(int ms = 60000);
  // Waits for the child to end either way: its exit code, or nullopt when
  // a signal stopped it (the fault seam, a crash); a test failure only when
  // it does not end within the time.
  std::optional<int> EsperaFin(int ms = 60000);
  // Waits for the child to stop (SIGSTOP: the fault seam armed to pause,
  // falla::ArmaPausa); false, and a test failure, when it does not within
  // the time.
  bool EsperaQueSeDetenga(int ms = 20000);
  // SIGCONT: a stopped child goes on.
  void Reanuda();
  // Whether the child has ended (looked at without waiting): a loop that
  // waits for what a child does ends when the child gave up instead.
  bool Termino();
  // SIGKILL, then waits for the end.
  void Mata();
  qint64 Pid() const;

 private:
  std::unique_ptr<QProcess> p_;
  QString rutina_;
};

// A crash test over every write of an operation. The company folder `raiz`
// (a local path) is kept aside; each run puts it back and starts the child
// routine `rutina` with `argumentos`, the point (when not empty) and a pass
// appended: the child arms the fault seam there (falla::Arma), says
// "ARMADO" and runs the operation.
// A point without listed passes is first run whole (its pass never comes):
// that run counts the point's passes, up to `maxPasadas`, and tells what
// each follows (falla::Trazas); then kill runs stop the operation at the
// first pass of every kind of write that way (every set of tables written
// since the point's previous pass), at its last pass, and at about one in
// four of the others, drawn with a seed fixed by the routine and the point
// ($VORLAN_BARRIDO=completo: at every pass). A point's listed passes are
// each a kill run (the child must die at every one).
// `revisa(murio)` checks what the next station finds: after each kill run,
// and then, with murio false, on the company the whole run left (unless
// the point has more passes than `maxPasadas`). The company is put back at
// the end. Returns the number of passes found: the listed ones that
// killed, and of the others every pass the whole run counted (each a kill
// run unless sampled out).
//
// An operation of two stations is swept the same way: the child routine
// starts the other station itself (a ProcesoHijo of its own, on the same
// root), or `revisa` does after the kill. Only files are put back between
// runs, never what a process keeps: the runs go one after another, each
// child on the test's own root (the stations' journals name the files they
// hold by their paths).
struct PuntoDeFalla {
  QString punto;
  QList<int> pasadas;
};
int MuereEnCadaEscritura(const QString& raiz, const QString& rutina, const QStringList& argumentos,
                         const QList<PuntoDeFalla>& puntos, const std::function<void(bool murio)>& revisa,
                         int maxPasadas = 60);

// What a station started again after a kill may say: nothing, or once that
// it finished the work the kill left half done ("La Remisión 12 se terminó
// de guardar al reiniciar", "La cancelación de la Factura 3 se terminó al
// reiniciar").
bool SoloDiceTerminado(const QStringList& mensajes);

}  // namespace prueba

#define RUTINA_HIJA(nombre)                                                               \
  static int RutinaHija_##nombre(const QStringList& argumentos);                          \
  [[maybe_unused]] static const bool registro_##nombre =                                  \
      ::prueba::RegistraRutinaHija(#nombre, RutinaHija_##nombre);                         \
  static int RutinaHija_##nombre([[maybe_unused]] const QStringList& argumentos)
