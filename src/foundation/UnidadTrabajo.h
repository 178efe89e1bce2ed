#pragma once
// One unit of work per save: every write of a document save (header, lines,
// stock, totals rows, logs) goes through one UnidadTrabajo, which journals
// the save in a file of the station's own, so a station that dies at any
// moment of a save loses nothing that was written and applies nothing twice
// when the save is run again.
//
//   UnidadTrabajo u("C:\\VRL", "Guardado3.jnl");   // reads what a dead run left
//   if (!u.Pendiente()) u.Inicia({{"tipo", "R"}, ...});
//   const qint64 fila = u.Agrega(lineas, "L1", llena);
//   u.Cambia("S1", productos, [&](const db::Dataset& fila) {
//     return ValoresFila{{"EXIST_I", fila.FieldByName("EXIST_I").AsFloat() - 2}};
//   });
//   u.Aplica("T", [&] { ...a log line...; return QStringList(); }, [] { return QStringList(); });
//   u.Termina();                                    // the journal goes
//
// The journal, a text file in the given folder, holds one entry a line;
// in a company's folder of unfinished work, what an entry names in the
// company's folders it names by their role (trabajos::Lugares), so a
// station that names them by other paths reads its own paths there. The
// entries are gathered in memory and appended in one write before the next
// write of the process (of a table's rows or of a file through platform/fs,
// which tell it through fs::AntesDeEscribir; a notice; an appended row going
// live) when one of them must precede it (any but H and R, a change's try
// whose notice tells it, the start of a step run again whole and a fact
// noted without hurry), so
// before each write the journal holds every entry made before it that the
// write depends on: a kill loses only entries no write depends on yet, as a
// kill before them would. A step done (H, R) goes with the next entry that must
// precede a write, or at the end (Termina, or this object going): lost to
// a kill, the step is as one killed just after its write, which a later run
// finishes by the rules below. So a step's writes, an Aplica's above all,
// go through the table layer or platform/fs. A notice of a change done goes
// once the journal holds that it is done: retired (pendientes::Retira), the
// next notice of its slot written over it, and those left cleared when the
// save ends or stops. A last line without its end is
// one a kill cut short and is dropped. Entries:
//   I  the data the save started with: everything it will write that does not
//      come from tables the save leaves alone until it ends (the caller's
//      capture table, say), fixed before the first write;
//   P  a step begun (written before a write whose outcome must be told);
//   X  a row reserved for an append (its table, record and digest), before
//      it shows;
//   H  a change done, R a row appended (its table and record), with results;
//   A  a fact of the save that is no write.
//
// Steps are named by the caller, each name once in a save, and run in the
// same order every time. A save run again over its journal (the station
// started again, or the cashier pressing F10 after an error) skips what is
// done and finds out what a begun step did:
//   Agrega  a row appended: found by the record the journal reserved for it
//           (Tabla::PostReservado), never by its contents: the row goes into
//           the table marked deleted, its record is journaled, then it is
//           made live. A reserved row still deleted is made live; one the
//           journal never heard of stays deleted, seen by nobody, and the
//           row is appended anew. No other save can hold that record;
//   Cambia  a change of a shared row (stock, a balance) that other stations
//           may move too: it records what it found in the row and what it
//           writes, and leaves a notice in the file of notices beside the
//           table (CambiosPendientes.h: a slot of it this process holds,
//           written in one call) while it is not done. Begun by a former
//           run: a row that holds what it wrote is done; one that holds what
//           it found gets the step; one another station moved since gets the
//           step applied to what it holds now when that station told
//           (through the notice) that the write was not there, and nothing
//           when it told that it was; a row moved by a writer that did not
//           tell is left as it is and logged for the administrator, naming
//           the document and the row. Never counted twice. The notice
//           names the save (its id, journaled at its start) and the try, so
//           a try need not reach the journal before its notice once the
//           journal names the notice file: a later run reads that file for
//           the save's notices and takes their tries as journaled. Up to
//           kIntentosSinDiario tries go so, their notices each in a slot
//           of its own, before the journal is written again; only then are
//           the slots of those done reused. Two such
//           changes of different tables may go together (CambiaJuntos):
//           their tries share one write of the journal (when it is written)
//           and of their notices, each judged on its own as above;
//   Fija    a change that sets values (writing it again gives the same row):
//           run again unless done;
//   Aplica  a change whose outcome no row tells (a log line, a file):
//           never run twice; one begun and not done is given to the
//           caller's `dudoso`, whose results stand for it;
//   Repite  a change whose own writes are steps of the unit (they count
//           once): one begun and not done is run again whole, so its start
//           need not reach the journal before its writes;
//   Anota   a fact: kept, nothing written.
//
// Crash tests stop a station through the fault seam (platform/fs/Falla.h):
// the point kEscrito is passed after every write of a step and before the
// journal says it is done, the moment whose outcome only the tables tell;
// kReservado before and after an append's record is journaled; kAviso
// between a change's journaled try and its notice (for each of two changes
// together); kDiarioAMedias with the
// entries of one write half written.
//
// Single thread; one object per journal file. Errors of the journal file are
// plat::Error (Io) and stop the save as a table error would.

#include "foundation/CambiosPendientes.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/ValoresFila.h"
#include "platform/db/Bloqueo.h"
#include "platform/fs/AntesDeEscribir.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace db {
class Dataset;
class Tabla;
}  // namespace db

namespace guardado::puntos {
// A write of a step is in the table; the journal does not say so yet.
inline constexpr char kEscrito[] = "guardado.escrito";
// An appended row is in the table marked deleted, its record not yet
// journaled (first pass) or journaled and the row not yet live (second).
inline constexpr char kReservado[] = "guardado.reservado";
// A change's try is journaled; its notice (CambiosPendientes.h) is not
// made yet, and the row not written.
inline constexpr char kAviso[] = "guardado.aviso";
// The journal's entries gathered for one write are half written.
inline constexpr char kDiarioAMedias[] = "guardado.diario-a-medias";
}  // namespace guardado::puntos

class UnidadTrabajo {
 public:
  using Datos = QList<std::pair<QString, QString>>;
  // Tries of changes whose notices may tell them before the journal does:
  // a slot of the notice file held each.
  static constexpr int kIntentosSinDiario = 8;
  using Llenado = std::function<void(db::Dataset&)>;

  // The journal `archivo` of `carpeta` (Windows form); a journal a former
  // run left unfinished is read (Pendiente).
  UnidadTrabajo(const QString& carpeta, const QString& archivo);
  // A save not ended keeps its journal and its notices for its next run;
  // the slots of those notices are let go.
  ~UnidadTrabajo();
  UnidadTrabajo(const UnidadTrabajo&) = delete;
  UnidadTrabajo& operator=(const UnidadTrabajo&) = delete;

  // The local path of the journal, and the journal as it was asked for
  // (its folder and name joined).
  QString Ruta() const { return ruta_; }
  QString Pedida() const { return pedida_; }
  // A save was started (Inicia) and has not ended (Termina).
  bool Pendiente() const { return pendiente_; }
  // The save may have written: a step other than a fact is done or begun.
  bool HayEscrituras() const { return escrituras_ > 0 || !iniciados_.isEmpty(); }
  // The data the save started with, in order; Dato gives one ("" when absent).
  const Datos& Inicio() const { return inicio_; }
  QString Dato(const QString& clave) const { return Dato(inicio_, clave); }
  // The value of `clave` in `datos` ("" when absent).
  static QString Dato(const Datos& datos, const QString& clave);

  // Starts a save with its data. Estado when one is pending. Until it ends
  // (Termina, or this object goes) the table layer keeps this station's
  // holds of tables on network folders between its writes
  // (db::TandaEscritura). `quien` names the station that began it for the
  // messages of other stations (trabajos::Quien), kept in the journal, and
  // `hechos` are facts (Anota, without values) the journal holds from its
  // start, in the same write as the data.
  void Inicia(const Datos& datos, const QString& quien = QString(), const QStringList& hechos = {});
  // The save pending was started by this object (Inicia), not read from
  // what a former run left.
  bool IniciadoAqui() const { return pendiente_ && tanda_.has_value(); }
  // Ends the save: the journal file goes and nothing is pending.
  void Termina();

  // The results of a step done; nullopt when it is not done.
  std::optional<QStringList> Resultado(const QString& paso) const;
  bool Hecho(const QString& paso) const { return hechos_.contains(paso); }
  // A step begun by a former run whose end the journal does not hold.
  bool Dudoso(const QString& paso) const { return iniciados_.contains(paso); }
  // An append step whose row a former run reserved (Agrega): that row, and
  // no other, is the one the step writes.
  bool Reservado(const QString& paso) const { return reservadas_.contains(paso); }

  // Appends a row to `tabla` (an open dBASE table, not read-only), `llena`
  // filling it, and returns its record number; the table then stands on it.
  // Done before: its record, nothing written. Reserved by a former run: that
  // row, made live when it is still deleted; appended anew only when the
  // journal holds no reservation or the reserved record no longer holds the
  // row (the table was packed). With `renueva` a reserved row still
  // deleted is given up too and the row appended anew, `llena` filling it
  // again: a row numbered "last + 1" under the table's numbering lock
  // (which the caller holds) takes a number another station may have drawn
  // since the reservation; such a row, unique by its number, made live and
  // then moved by a pack is found by its bytes (Tabla::RegistroConFirma)
  // and stands. On an error the row is given up, the step stays begun and
  // the error reaches the caller.
  qint64 Agrega(db::Tabla& tabla, const QString& paso, const Llenado& llena, bool renueva = false);
  // Appends a row for each step of `pasos` (`llenas` filling them in
  // order), as Agrega appends each, and returns their record numbers. The
  // rows of steps the journal knows nothing of go into the table together
  // (Tabla::PostReservados: reserved in one write, journaled in one, made
  // live in one); steps done, or reserved by a former run, go as Agrega
  // takes them. Errors as Agrega's: every step not done stays begun.
  QVector<qint64> AgregaVarias(db::Tabla& tabla, const QStringList& pasos, const QVector<Llenado>& llenas);
  // Undoes the append step `paso` as the step `deshace`: the row it
  // appended is deleted, and a reserved row it left deleted stays so. The
  // table then stands on no row in particular.
  void QuitaAgregada(const QString& paso, const QString& deshace, db::Tabla& tabla);
  // What a change step found in its row and wrote there (the fields its
  // values name). `dejado`: a former run began it, another station moved
  // the row since without telling whether the write was there, and the row
  // was left as it stood (the log says so to the administrator).
  struct Cambio {
    ValoresFila encontrados;
    ValoresFila escritos;
    bool dejado = false;
  };
  // Changes the row `tabla` stands on: puts it into edit (locked, read
  // afresh; a row already being edited stays so), decides the notices
  // other writers left on it (pendientes::Resuelve), gives it to `calcula`,
  // journals what the row holds of the fields it returns and the values
  // themselves, leaves the notice, writes and posts; the notice goes once
  // the journal says the step is done. Values that name no field write
  // nothing (the step is done). Done before: what it did. Begun by a former
  // run: as the notice says or, undecided, as the row compares (above);
  // when the step is to be applied again, `calcula` is given the row as it
  // now stands, so another station's change is kept and the step counts
  // once. Errors reach the caller, the row as it was.
  Cambio Cambia(const QString& paso, db::Tabla& tabla,
                const std::function<ValoresFila(const db::Dataset& fila)>& calcula);
  // Two changes of rows of different tables made together, the second a
  // consequence of the first (made only when the first writes), to spare
  // the journal a write: both rows put into edit (`tabla1`'s as Cambia puts
  // it; `tabla2`'s only when no other station holds it, never waited for
  // while the first is held), the notices left on both decided, both values
  // computed (`calcula2` after `calcula1`, so it may use what the first
  // found and writes), both tries journaled in one write, then both notices
  // (in one write where their slots allow, pendientes::AnunciaDos), then the
  // first's row, then the second's, each step done as Cambia ends it.
  // A later run judges each try on its own, as Cambia does. nullopt, nothing
  // journaled and no row held, when they cannot go together: either step
  // met before (done or begun), one table for both, or the second row held
  // by another station; the caller then makes them as two changes (Cambia).
  // An error up to the first's write reaches the caller, no row of the
  // second written; an error of the second's write leaves its step begun
  // (segundo empty) for the caller's Cambia, which tells from its notice
  // and row that it was not written and makes it again.
  struct Pareja {
    Cambio primero;
    std::optional<Cambio> segundo;  // empty when it was not made
  };
  std::optional<Pareja> CambiaJuntos(const QString& paso1, db::Tabla& tabla1,
                                     const std::function<ValoresFila(const db::Dataset& fila)>& calcula1,
                                     const QString& paso2, db::Tabla& tabla2,
                                     const std::function<ValoresFila(const db::Dataset& fila)>& calcula2);
  // Names the document the save writes (its kind and number), for the log
  // lines of its finish; journaled, so a later run names it too ("" until
  // set: the log then names the journal's file).
  void Documento(const QString& texto);
  QString Documento() const;
  // Runs a change that sets values unless the step is done.
  void Fija(const QString& paso, const std::function<void()>& cambio);
  // Runs a change that must not be applied twice and returns its results.
  // Done before: its results. Begun and not done: `dudoso`'s results, run
  // instead and journaled as the step's. An error of `cambio` leaves the
  // step begun (whether it wrote cannot be told) and reaches the caller.
  QStringList Aplica(const QString& paso, const std::function<QStringList()>& cambio,
                     const std::function<QStringList()>& dudoso);
  // Aplica for a change that is its own `dudoso`: its writes are steps of
  // this unit, so running it again counts each once.
  QStringList Repite(const QString& paso, const std::function<QStringList()>& cambio);
  // Keeps a fact of the save under a step name (no write). `urgente` false:
  // the fact may reach the journal after the writes that follow, for one a
  // later run that does not find it decides again the same way unless the
  // save changes what it decides from; the save then calls Asegura first.
  void Anota(const QString& paso, const QStringList& valores = {}, bool urgente = true);
  // What was gathered reaches the journal now.
  void Asegura() { Vuelca(); }
  // The save holds the document `clave` (trabajos::ClaveDocumento): kept in
  // the journal before the next write, so another station that would undo
  // that document finds the work unfinished on it.
  void Toma(const QString& clave);
  // The values of the facts (Anota) whose step names begin with `prefijo`,
  // in the order of their names.
  QList<QStringList> HechosCon(const QString& prefijo) const;
  // The documents the save holds, and the station that began it.
  QStringList Documentos() const;
  QString Quien() const;
  // The save's id, drawn at its start (Inicia) and kept in its journal;
  // empty when nothing is pending.
  QString Id() const { return id_; }

  // What a journal file holds, read without taking it (another station's,
  // perhaps being written): whether a save is pending in it, who began it,
  // the documents it holds and its id. A last line cut short is left out; a
  // file missing reads as nothing pending. plat::Error when it cannot be
  // read.
  struct Resumen {
    bool pendiente = false;
    QString quien;
    QStringList documentos;
    QString id;
  };
  static Resumen LeeResumen(const QString& ruta);

 private:
  struct Reservada {
    qint64 registro = 0;
    QByteArray firma;
  };

  void Lee();
  void Abre(bool nuevo);
  // An entry gathered; `urgente` (by default any but H and R): it must be in
  // the file before the next write.
  void Escribe(char tipo, const QString& paso, const QStringList& valores);
  void Escribe(char tipo, const QString& paso, const QStringList& valores, bool urgente);
  void Cierra();
  // Appends the entries gathered, then removes the notices of changes done.
  // `lote`: entries gathered since the last write (a kill may cut them
  // short, kDiarioAMedias), not the start alone. Before a write of the
  // process only when an entry gathered must precede it (urgente_).
  void Vuelca(bool lote = true);
  void AnotaAgregada(const QString& paso, const QString& tabla, qint64 registro);
  // A step begun: journaled once, before its first write unless a later run
  // that does not know it begun does what it would do knowing it.
  void EmpiezaPaso(const QString& paso, bool urgente = true);
  // The rows reserved for append steps `pasos` (records from `primero`, one
  // after another, with their digests) journaled in one write before any
  // of them shows.
  void AnotaReservadas(const QStringList& pasos, const QString& tabla, qint64 primero, const QVector<QByteArray>& firmas);
  void TerminaPaso(const QString& paso, const QStringList& valores);
  // The try `intento` of the change step `paso` of the row `fila` stands
  // on gathered for the journal (the step begun with it); returns its
  // notice's name.
  QString AnotaIntento(const QString& paso, int intento, const db::Dataset& fila, const ValoresFila& encontrados,
                       const ValoresFila& escritos);
  // A try journaled: its notice, then its values into the row, posted.
  void EscribeIntento(const QString& aviso, const QString& intento, db::Tabla& tabla,
                      const ValoresFila& encontrados, const ValoresFila& escritos);
  // Who makes the notice of the try `intento`.
  pendientes::Origen OrigenDe(const QString& intento) const;
  // The tries a former run made whose notices (in files the journal names)
  // the journal does not hold, taken as journaled: for a run that finishes
  // a save.
  void RecogeIntentos();
  // A change step's write is in the table: the step done, its notice
  // (if any) to go once the journal says so.
  void TerminaCambio(const QString& paso, const QString& aviso);
  // The notices of the tries of change steps done (`hechos`) or not.
  QStringList AvisosDeCambios(bool hechos) const;

  QString pedida_;
  QString ruta_;
  QList<trabajos::Lugar> lugares_;  // the places its entries name by their role
  int fd_ = -1;
  qint64 fin_ = 0;  // where the next entries go
  bool pendiente_ = false;
  int escrituras_ = 0;
  Datos inicio_;
  QHash<QString, QStringList> hechos_;
  QSet<QString> iniciados_;
  QHash<QString, Reservada> reservadas_;  // by step, appends not known live
  QByteArray porEscribir_;                // entries gathered, not yet in the file
  bool urgente_ = false;                  // one of them must be in it before the next write
  QString id_;                            // the save's, which its notices name
  int diferidos_ = 0;                     // tries gathered whose notices tell them
  bool aplicadaSinDiario_ = false;        // an Aplica's end gathered, not yet in the file
  QStringList avisosPorQuitar_;           // notices of changes done, once that is in the file
  fs::AntesDeEscribir antesDeEscribir_;
  std::optional<db::TandaEscritura> tanda_;  // while a save started here runs
};

// A journal that every copy of the program runs, held by one run at a time
// through its claim (trabajos::Reclamo, a kernel lock on "<journal>.lck"
// beside it), which another copy waits for (`espera`, within the table
// layer's bound) or leaves to the copy that holds it. The lock dies with its
// holder, so the next copy finishes what a killed one left.
class DiarioReclamado {
 public:
  DiarioReclamado(const QString& carpeta, const QString& archivo, bool espera);
  ~DiarioReclamado();
  DiarioReclamado(const DiarioReclamado&) = delete;
  DiarioReclamado& operator=(const DiarioReclamado&) = delete;

  // Null when another copy holds the journal.
  UnidadTrabajo* Unidad() { return unidad_ ? &*unidad_ : nullptr; }

 private:
  std::unique_ptr<trabajos::Reclamo> reclamo_;
  std::optional<UnidadTrabajo> unidad_;
};
