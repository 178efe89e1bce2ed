#pragma once
// A station takes a document before an undo, change, delete, invoice or
// payment of it writes anything, in one step under the lock of the
// document's header row: the header read afresh, the claims of the other
// stations' unfinished work looked for (trabajos::Carpeta), the caller's
// checks made on the row as read, what the work's plan was made from
// compared with that row, and the claim written to the station's journal
// (UnidadTrabajo::Toma, in the file before the step ends). Every station
// of every PC makes the same step under the same lock, so of two at the
// same moment exactly one goes on: the other finds the first one's claim,
// or the row as the first one left it, and is told.
//
//   const trabajos::Documento remision{"Remision.dbf", "Remisión", "5"};
//   trabajos::TomaEncabezado(encabezado, &u, datos, remision, trabajos::Version::De(plan.encabezado),
//                            [](const db::Dataset& fila) {
//                              if (fila.FieldByName("STATU_F").AsString() == "C")
//                                throw trabajos::Rechazo("La Remisión 5 Ya Fue Cancelada");
//                            });
//   ...the first effect...
//
// A work is decided on what its claim reads. Its plan (what it gives back,
// the lines it copies, the control it writes under) was made from the
// header as its screen read it, before the claim: that reading goes to the
// step (Version), which refuses the work when the row under the lock holds
// another version (another station changed, cancelled or invoiced the
// document since), with a message that says so and names the document
// (MensajeCambiado), before anything of the work is written. A route that
// makes its plan again from the row as read under the lock says so
// instead (Version::DelBloqueo); one that decides some field there (a
// delete gives back a document's stock unless that row says it was
// cancelled) leaves that field out (Version::Sin). No route takes a
// document without one or the other.
//
// A work that already holds the document (its journal says so: a run
// again after an error or a kill) goes on without the checks: they were
// made when it took it, and its own writes since may fail them now.
//
// The claim needs the work begun (UnidadTrabajo::Inicia). A change taken
// into capture before its save begins takes the document without a
// journal (`unidad` null), its header row kept locked (Queda::Retenido)
// until the save, which takes it again with its journal under that same
// lock.

#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>

namespace db {
class Dataset;
class Tabla;
}  // namespace db
class UnidadTrabajo;

namespace trabajos {

namespace puntos {
// After the caller's checks, before the header's lock is asked for.
inline constexpr char kAntesDeTomar[] = "documento.antes-de-tomar";
// The claim is in the journal; nothing of the work is written yet.
inline constexpr char kTomado[] = "documento.tomado";
}  // namespace puntos

// A document as the step names it: its header table and number, its key
// in the journals (ClaveDocumento), and its kind as users call it
// ("Remisión", "Factura", "Recepción", "Movimiento") for the messages.
struct Documento {
  QString tabla;
  QString tipo;
  QString numero;

  QString Clave() const;
  // Its kind and number with the kind's article: "La Remisión 5", "El
  // Movimiento 3".
  QString Nombre() const;
};

// What a work's plan was made from: the fields of the document's header
// that tell one version of it from another (Campos: its control, its
// status, its invoice marks), as the screen or the plan read them.
class Version {
 public:
  // CONTROL, STATU_F, REMIS_F, CLPED_F (sales documents), STDOC_O
  // (purchases): those a table has are a version of its rows.
  static const QStringList& Campos();
  // The version `fila` holds (its current row or edit buffer); with
  // `tambien`, those fields of it as well (a screen that tells the version
  // it shows by its amounts paid too).
  static Version De(const db::Dataset& fila, const QStringList& tambien = {});
  // The version among a plan's header values (field, value).
  static Version De(const QList<std::pair<QString, QVariant>>& valores);
  // A route that makes its plan again from the row as read under the lock
  // (its checks read there what it needs): nothing is compared.
  static Version DelBloqueo();
  // This version but for `campo`, which the route decides on from the row
  // as read under the lock.
  Version Sin(const QString& campo) const;

  // As one text for a plan's journal, and back. A text that holds no
  // version (an empty one: a plan that never recorded it) reads as a
  // version that every row differs from, so such a work is refused.
  QString Texto() const;
  static Version DeTexto(const QString& texto);

  // The first of its fields that `fila` holds otherwise ("" when they
  // agree, or the version is DelBloqueo).
  QString Difiere(const db::Dataset& fila) const;

 private:
  enum class Tipo { Campos, DelBloqueo, Desconocida };
  explicit Version(Tipo tipo) : tipo_(tipo) {}
  Tipo tipo_;
  QList<std::pair<QString, QVariant>> valores_;
};

// What a station is told when `documento` changed at another station
// since its work read it.
QString MensajeCambiado(const Documento& documento);
// What a cancel of `documento`, cancelled already, is told: "La Remisión 5
// Ya Fue Cancelada".
QString MensajeYaCancelado(const Documento& documento);

// A document the step did not take: held by another station's work, or
// its checks failed under its lock. Nothing of the work was written; its
// message says why, in Spanish.
class Rechazo : public plat::Error {
 public:
  explicit Rechazo(const QString& mensaje, plat::Clase clase = plat::Clase::General) : plat::Error(clase, mensaje) {}
};

// The checks that allow the work, made on the header row read under its
// lock; they throw (a Rechazo, or any plat::Error) to refuse it. They may
// note facts of the work in its journal (UnidadTrabajo::Anota): those
// reach the file with the claim, before it.
using Revision = std::function<void(const db::Dataset& fila)>;

// How the header row is left once taken (one being edited when the step
// began stays as it was, whatever is asked; taken by a former run of the
// work, it is left as found but for Retenido).
enum class Queda {
  Suelto,    // not being edited, its lock let go
  Editando,  // being edited, locked until the caller posts or cancels it
  Retenido,  // being edited and kept locked past its post or cancel (Tabla::RetieneRegistro)
};

// Takes `documento`, whose header row `encabezado` stands on, for the work
// of `unidad`, in the company of `carpetaDatos`. The row is locked (waited
// for within the table layer's bound; a row already being edited through
// `encabezado` is taken as held, as the caller read it under its lock) and
// read afresh; then a claim of another work on the document (a live
// station's, or a dead one's not finished yet) refuses it, naming that
// station (MensajeTrabajoAjeno), else `revisa` runs, else a row whose
// version is not `leida` refuses it (MensajeCambiado), else the claim is
// written, and the row is left as `queda` says. A Rechazo when the row
// stays locked by another station past the wait. Errors of the tables or
// of the journal reach the caller; on any error the row is let go as
// found.
void TomaEncabezado(db::Tabla& encabezado, UnidadTrabajo* unidad, const QString& carpetaDatos,
                    const Documento& documento, const Version& leida, const Revision& revisa,
                    Queda queda = Queda::Suelto);

// TomaEncabezado for several documents of the header table `encabezado`
// for the work of `unidad`, each kept held (Queda::Retenido) until the
// caller lets the rows go: `ubica` stands the table on a document's row
// (or throws); every row is locked first, in the order given, then the
// other works' claims are read once for them all, then each row, as it
// stands under its lock, is checked and claimed as TomaEncabezado does. A
// document `unidad` holds already is kept without the checks. On any
// error every row the table keeps is let go.
struct Pedido {
  Documento documento;
  Version leida;
};
void TomaEncabezados(db::Tabla& encabezado, UnidadTrabajo& unidad, const QString& carpetaDatos,
                     const QList<Pedido>& pedidos, const std::function<void(const Documento&)>& ubica,
                     const Revision& revisa);

// The same step for a document whose lock the caller holds itself (the
// rows of a movement document, each locked): the claims of other works
// looked for, `revisa` run, `leida` compared with `fila` (the row that
// holds the document's version; none needed for DelBloqueo), the claim
// written.
void TomaBajoBloqueo(UnidadTrabajo* unidad, const QString& carpetaDatos, const Documento& documento,
                     const Version& leida, const db::Dataset* fila, const std::function<void()>& revisa);

// A window that keeps a document held past the step without a journal (a
// change in capture: Queda::Retenido, no unit) names itself to the
// stations its hold stops, who are told "La Remisión 5 está en uso en
// <quien>": a notice beside the window's journal `diario` (whose claim it
// keeps while it lives) from AnunciaRetenido until RetiraRetenido. Never
// throws: without the notice the others are told "en otra estación".
void AnunciaRetenido(const UnidadTrabajo& diario, const Documento& documento, const QString& quien);
void RetiraRetenido(const UnidadTrabajo& diario);

// What a station is told when another one holds the header row of
// `documento` locked: the work whose journal holds the document, or the
// window whose notice names it (AnunciaRetenido), else "La Remisión 5 está
// en uso en otra estación".
QString MensajeEnUso(const QString& carpetaDatos, const Documento& documento);

// What a station that reads `documento` without taking it (a load that
// copies its lines, to be taken by the save) is told while another work
// holds it, a live station's or a dead one's not finished: the message a
// claim would refuse with; empty when none holds it. Read after the
// document's version and before its lines, it keeps a load from copying
// lines that a save is writing: a work that takes the document later
// changes its version, which the save's claim compares.
QString TrabajoQueLoTiene(const QString& carpetaDatos, const Documento& documento);

// TrabajoQueLoTiene for several documents, the claims of the other works
// read once for them all: the message for the first one held; empty when
// none is.
QString TrabajoQueTieneAlguno(const QString& carpetaDatos, const QList<Documento>& documentos);

// Whether `unidad` already holds the document `clave` (Documento::Clave).
bool Tomado(const UnidadTrabajo& unidad, const QString& clave);

}  // namespace trabajos
