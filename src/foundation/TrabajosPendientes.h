#pragma once
// The unfinished work of a company: the journals (UnidadTrabajo.h) of the
// saves, changes, cancels and deletes its stations have begun and not
// ended, kept in the folder "Pendientes" of the data folder, where every
// station of every PC sees them, beside the change notices.
//
//   trabajos::Reclamo reclamo(trabajos::Carpeta(datos), trabajos::Archivo("Guardado2.jnl"), true);
//   UnidadTrabajo u(trabajos::Carpeta(datos), trabajos::Archivo("Guardado2.jnl"));
//   u.Inicia(datos, trabajos::Quien("la ventana de venta 2"));
//   u.Toma(trabajos::ClaveDocumento("Remision.dbf", "12"));
//
//   trabajos::Terminador t("Guardado", [&](const trabajos::Diario& d) { ...finish d... });
//   if (const QString vivo = trabajos::TerminaMuertos(datos, clave); !vivo.isEmpty()) refuse...
//
// A journal's file is "<program>.<name>" (Archivo), so the stations of two
// PCs, each with its own program folder, never share one. A station holds
// its journal's claim (Reclamo: a kernel lock on "<journal>.lck" beside it)
// while it lives, so another station tells a live one from a dead one by
// trying that lock; a dead station's journal is finished by whichever
// station takes the claim, through the routine registered for the
// journal's kind (Terminador), each finish running under the claim.
//
// Two PCs may name the data folder by different paths (a drive mapped to
// the share on one, a local folder on the other): what a journal of this
// folder names in the company's folders it names by their role (Lugares),
// so the PC that finishes it finds it at its own path for that folder.

#include "platform/db/Catalogo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class UnidadTrabajo;

namespace trabajos {

namespace puntos {
// A claim's lock file is open, its lock not yet asked for (Reclamo).
inline constexpr char kReclamoAbierto[] = "trabajos.reclamo-abierto";
}  // namespace puntos

// The folder of the unfinished work of the company whose data folder is
// `carpetaDatos` (Windows form).
QString Carpeta(const QString& carpetaDatos);
// Whether `carpeta` is such a folder.
bool EsCarpetaDeTrabajos(const QString& carpeta);

// This program folder's name among the PCs (a digest of the machine's name
// and the program folder's path).
QString Programa();
// The file of this program folder's journal `diario` ("Guardado2.jnl") in
// the folder of unfinished work.
QString Archivo(const QString& diario);
// The file of the capture table a journal keeps beside it (".db" for its
// ".jnl").
QString ArchivoCaptura(const QString& archivo);
// The station that begins a work, for the messages of other stations:
// `ventana` ("la ventana de venta 2") with this PC and program folder.
QString Quien(const QString& ventana);
// A document's key in the journals: its header table's file and its number.
QString ClaveDocumento(const QString& tabla, const QString& numero);

// A company folder that the journals of a folder of unfinished work name
// their places by: its role ("datos", "inventario", "remisiones") and the
// folder as this station names it.
struct Lugar {
  QString rol;
  QString carpeta;
};
// The places of the journals of the folder `carpeta`: for a folder of
// unfinished work (Carpeta(datos)), the data folder `datos` and, when that
// is the data folder of the company in effect, its inventory and remission
// folders that lie elsewhere; none for another folder (a program folder's
// journals, which only its own PC reads, name their places as they are).
QList<Lugar> Lugares(const QString& carpeta);
// The routine that answers the company's folders in effect (lines 8, 59 and
// 63 of its configuration), which the shell sets; without it the journals
// name the data folder alone by its role.
void FijaCarpetasEmpresa(std::function<db::Carpetas()> carpetas);

class Reclamo;

// The journal `nombre` ("Guardado2.jnl") of a window of the program folder
// `programa` (`unidad`, with its claim `reclamo`): in the folder of
// unfinished work of the company whose data folder is `carpetaDatos`,
// claimed while the window keeps it, so a station of any PC tells it alive;
// in the program folder while the data folder cannot be reached, which is
// looked at when the journal is first opened and, with `revisa`, again (a
// save about to begin). A journal holding a save begun stays the one
// returned. plat::Error when the journal cannot be opened or its claim had.
UnidadTrabajo& AbreDiario(const QString& programa, const QString& nombre, const QString& carpetaDatos,
                          std::unique_ptr<Reclamo>& reclamo, std::unique_ptr<UnidadTrabajo>& unidad,
                          bool revisa = false);

// The claim on a journal of `carpeta` (a local or Windows path): a kernel
// lock on "<journal>.lck" beside it, which dies with its holder. A second
// claim of the same journal in this process is refused as another's is.
// The claim let go, the copy of a capture table kept beside the journal
// (ArchivoCaptura) goes when the journal is gone (its work ended). The
// lock file itself stays for the journal's next claim: a file removed
// and made anew could be held by one station through the old file and by
// another through the new one, and a station cannot tell them apart by the
// name's attributes (a network client may serve the removed file's).
class Reclamo {
 public:
  // With `espera`, waits within the table layer's bound (then plat::Error
  // EnUso); otherwise tries once. plat::Error when the lock file cannot be
  // made.
  Reclamo(const QString& carpeta, const QString& archivo, bool espera);
  ~Reclamo();
  Reclamo(const Reclamo&) = delete;
  Reclamo& operator=(const Reclamo&) = delete;

  // The claim is held.
  bool Tiene() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  QString ruta_;     // the lock file (local)
  QString diario_;   // the journal (local)
  QString captura_;  // the copy of a capture table beside it (local)
};

// A journal of the folder of unfinished work.
struct Diario {
  QString carpeta;   // the folder (Windows form)
  QString archivo;   // "<program>.<kind><station>.jnl"
  QString tipo;      // the kind: the name without the program, the station and ".jnl" ("Guardado")
  int estacion = 0;  // the station's number in the name (0: none)
  QString quien;
  QStringList documentos;
};

// The routine that finishes the journals of one kind in this process,
// registered while this object lives (the last one registered for a kind
// serves). It runs with the journal's claim held and throws plat::Error
// when the work cannot be finished (it stays for a later station).
class Terminador {
 public:
  using Rutina = std::function<void(const Diario&)>;
  Terminador(const QString& tipo, Rutina rutina);
  ~Terminador();
  Terminador(const Terminador&) = delete;
  Terminador& operator=(const Terminador&) = delete;

 private:
  QString tipo_;
  std::shared_ptr<Rutina> rutina_;
};

// The journal `diario` of a dead station opened to be finished here (null
// when nothing is pending in it), with the name of the copy of its capture
// table beside it (`captura`, in diario.carpeta) and who began it for the
// messages (`quien`). plat::Error NoExiste when the copy is missing: no
// other capture ever stands in for it.
std::unique_ptr<UnidadTrabajo> AbreAjeno(const Diario& diario, QString& captura, QString& quien);
// What a finish that did not end says.
QString NoTerminado(const QString& quien);

// Finishes the work every dead station left in the folder of unfinished
// work of `carpetaDatos` through the routines registered here, journals
// of kinds with none passed by. With `documento` (a ClaveDocumento), the
// work held on that document decides `ajeno`: a message naming the
// station when a live one holds it, or a dead one whose work could not be
// finished here; empty when nothing stands on it (`nombre`, the document's
// kind and number, "La Remisión 5", names it there). A journal this process
// claims is its own work, never looked at. Errors of a finish are given to
// `aviso` (when given) and the journal is left.
struct Desenlace {
  int terminados = 0;  // journals finished
  QString ajeno;
};
Desenlace TerminaMuertos(const QString& carpetaDatos, const QString& documento = QString(),
                         const std::function<void(const QString&)>& aviso = {}, const QString& nombre = QString());

// The journals of the folder of unfinished work of `carpetaDatos` that hold
// work begun and not ended, of any station (this process's too), with who
// began it and the documents it holds; a journal that cannot be read is
// listed too, its station unknown. For maintenance that moves records,
// which must not run under work that names rows by their numbers.
QList<Diario> SinTerminar(const QString& carpetaDatos);
// "<who> (<documents>)" of a journal SinTerminar lists, for the messages.
QString Describe(const Diario& diario);

// Before an undo, change or payment of the document `documento` (a
// ClaveDocumento): the work dead stations left on it finished, then
// `vuelveALeer` (when given and something was finished) shows the
// document as the finish left it; refused while a live station holds it.
// Every message goes to `muestra`, the document named by `nombre` (its kind
// and number) when given. False when the caller must not go on.
bool DespejaDocumento(const QString& carpetaDatos, const QString& documento,
                      const std::function<void(const QString&)>& muestra,
                      const std::function<void()>& vuelveALeer = {}, const QString& nombre = QString());

// The message of a document another station's work holds, naming the
// document (`documento`, its kind and number: "La Remisión 5") and the
// station (`quien`).
QString MensajeTrabajoAjeno(const QString& quien, bool vivo, const QString& documento = QString());

// Removes from the folder of unfinished work `carpeta` the capture copies
// of windows that ended without a journal pending, each under its
// journal's claim; those of live windows stay, and so do the lock files
// (Reclamo). Returns how many copies went. Never throws.
int QuitaSobrantes(const QString& carpeta);

}  // namespace trabajos
