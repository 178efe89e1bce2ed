#pragma once
// The station's capture table: the Paradox table of the program folder that
// holds the lines of the document on a sale screen until the document is
// saved (rows TPartidaCaptura, layout EsquemaPartidaCaptura). A screen reaches
// it through two cursors, the grid's and the totals', always on one file.
//
// Stations 1 to 10 own deta.db and deta2.db .. deta10.db, made from the
// template DetaCR.db when missing. A screen claims one station for its whole
// life (EstacionCaptura):
//  - a kernel lock on byte n of the permanent file Estaciones.lck of the
//    program folder holds station n; it is taken before anything touches the
//    station's table and released by Libera, by the destructor, or by the
//    death of the process; while it is held, the table is marked as used by
//    this process alone (db::Tabla::DelProceso), so the screen's cursors
//    share what they know of it instead of asking the file each time;
//  - the probe, an exclusive open and close of the table, then decides: a
//    table that another program holds open is passed by, and a damaged
//    deta.db is replaced by the template and probed once more.
// A table is copied or replaced only while its station is held, so no two
// screens ever work on one table, not even while a screen has closed its
// cursors to reset the table from the template.

#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "platform/ui/Colores.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class QWidget;
namespace db {
class Tabla;
}

namespace captura::puntos {
// A cursor of a station's capture table is about to be opened again, after
// the table was copied, emptied or packed with its cursors closed.
inline constexpr char kReabre[] = "captura.reabre";
}  // namespace captura::puntos

// The template of every capture table.
inline const QString kPlantillaCaptura = QStringLiteral("DetaCR.db");
// The station number that claims no table: every table is taken.
inline constexpr int kSinEstacion = 11;
// What a screen without a station tells the cashier.
inline const QString kSinTablaCaptura = QStringLiteral("No hay tabla de captura libre, cierre otra ventana de venta");
// What a sale screen whose product table could not be opened tells.
inline const QString kSinProductos =
    QStringLiteral("No se pudo abrir la tabla de productos: otra estación la tiene ocupada. No se puede guardar la "
                   "venta hasta que se libere; vuelva a intentarlo en un momento");

// What a sale screen whose remissions table could not be opened tells.
inline const QString kSinRemisiones =
    QStringLiteral("No se pudo abrir la tabla de remisiones: otra estación la tiene ocupada. No se puede guardar la "
                   "venta hasta que se libere; vuelva a intentarlo en un momento");

// What it tells of another table its saves and cancels write (%1) that
// could not be opened.
inline const QString kSinTablaVenta =
    QStringLiteral("No se pudo abrir la tabla %1: otra estación la tiene ocupada. No se puede guardar ni cancelar "
                   "hasta que se libere; vuelva a intentarlo en un momento");

// The table of station n: "deta.db" for 1, "deta<n>.db" otherwise (station
// 11 names no file).
QString TablaDeEstacion(int estacion);

// The colour of the capture panel of station n: 2 aqua, 3 fuchsia, 4 green,
// 5 olive, 6 purple, 7 white, 8 yellow, 9 teal, 10 silver, 11 grey; station
// 1 keeps the panel's own colour (button face).
ui::TColor ColorEstacion(int estacion);

class EstacionCaptura {
 public:
  EstacionCaptura() = default;
  ~EstacionCaptura();
  EstacionCaptura(const EstacionCaptura&) = delete;
  EstacionCaptura& operator=(const EstacionCaptura&) = delete;

  // Claims the first free station of the program folder: 1 when deta.db
  // passes the probe (or passes it after being replaced by the template),
  // else the first of 2 to 10 whose table (made from the template when
  // missing) passes it; kSinEstacion when none does. A station already held
  // is released first. Throws plat::Error when the lock file cannot be
  // opened. `plantilla` is the table a missing one is made from (the legacy
  // document window makes them from deta.db itself, which is then never
  // replaced).
  int Reclama(const QString& programa, const QString& plantilla = kPlantillaCaptura);
  // Claims station `n` (1 to 10) of the program folder only, its table as
  // it is (never made from the template nor replaced): to finish the work a
  // screen that died left on it. False, nothing held, when another screen
  // holds it or its table cannot be opened exclusively.
  bool ReclamaNumero(const QString& programa, int n);
  // Gives the station up; nothing when none is held.
  void Libera();

  // The number claimed (0 before any claim).
  int Numero() const { return numero_; }
  // After a claim that took no station: the error of the first table that
  // could not be opened for another reason than another screen holding it
  // (a damaged file, a refused read); empty when they were all held.
  const QString& Motivo() const { return motivo_; }
  // A station from 1 to 10 is held.
  bool Tiene() const { return fd_ >= 0; }
  QString Carpeta() const { return programa_; }
  QString NombreTabla() const { return TablaDeEstacion(numero_); }

  // Copies the template over the held station's table, whose cursors are
  // closed. A failed copy (the template missing, another program holding the
  // table) is not reported: the next open decides. Nothing without a
  // station, nor when the template is the station's table itself.
  void CopiaPlantilla() const;

 private:
  // Takes station n's lock and probes its table; the lock stays only when
  // the probe passes.
  bool Prueba(int estacion, bool reemplazaDanada);
  // Station n, whose lock is held, is this screen's.
  void Toma(int n);

  int fd_ = -1;
  int numero_ = 0;
  QString programa_;
  QString propia_;  // the table marked as this process's while held
  QString motivo_;
  QString plantilla_ = kPlantillaCaptura;
};

// The claim of a window that captures on a station (the sale screen, the
// legacy document window): the station claimed with `plantilla` (a failure
// to open the lock file told), both cursors named after its table in the
// program folder (not opened); a window without station 1 gets
// "           VENTANA <n>" after its caption and `panel` the station's
// colour; when no station was taken because a table could not be opened
// (EstacionCaptura::Motivo), that error is shown. Returns the station's
// number.
int ReclamaCapturaVentana(EstacionCaptura& estacion, db::Tabla& deta, db::Tabla& total, QWidget& ventana,
                          QWidget* panel, const QString& plantilla = kPlantillaCaptura);

// The claim of one table of the program folder by a window that works on it
// alone (a sale station, the purchase window): takes the kernel lock on byte
// `posicion` of the lock file open in `fd`, then probes the table with an
// exclusive open and close. A missing table is first copied from `plantilla`
// (none when empty); a table that fails the probe is, with
// `reemplazaDanada`, replaced by the template and probed once more. True
// when the table passed: the lock stays held (until QuitaBloqueo, the close
// of `fd`, or the death of the process); false, the lock released, when
// another holder has the lock or the table cannot be opened exclusively.
// `motivo`, when given, gets the error of a last open that failed for
// another reason than another program holding the table (empty otherwise).
bool ReclamaTablaPrograma(int fd, qint64 posicion, const QString& programa, const QString& tabla,
                          const QString& plantilla, bool reemplazaDanada, QString* motivo = nullptr);

// The provisional header table of station `estacion`: the header file's
// name with the station number before its extension ("Remision1.dbf",
// "ComprasE1.dbf"), so it never names a shared table, even when the program
// folder is the data folder.
QString NombreEncabezadoTemporal(const QString& archivo, int estacion);
// Copies the template tempo\<archivo> of `carpeta` (or tempo\<alterna> when
// the folder lacks it) with its index over the station's provisional header
// table in `carpeta`, and opens `encabezado` on it. On a failure (template
// missing, file in use) `encabezado` is opened again where it was and the
// error reaches the caller.
void CreaEncabezadoTemporal(db::Tabla& encabezado, const QString& carpeta, const QString& archivo, int estacion,
                            const QString& alterna);

// Packs a table of the program folder (removes deleted rows; exclusive use).
// Errors reach the caller as plat::Error.
void CompactaTabla(const QString& carpeta, const QString& archivo);

// Empties the capture table: closes both cursors, empties the table in one
// write (a kill leaves it whole or empty) and opens both cursors again, then
// tells `deta`'s AfterDelete once. When that fails (another handle has it
// open) both are open again, the rows are deleted through `deta` and the
// error reaches the caller.
void VaciaCaptura(db::Tabla& deta, db::Tabla& total);

// After the line at row `partida` (from 1) was deleted: closes both cursors,
// packs the table, opens both again and stands `deta` on row `partida`, the
// line that followed the deleted one, or on the last line when the deleted
// one was last.
void BorraPartidaYCompacta(db::Tabla& deta, db::Tabla& total, int partida);

// The reset of a new document: both cursors closed, the template copied over
// the station's table, both opened again, then VaciaCaptura. The station
// must be held.
void ReiniciaCaptura(const EstacionCaptura& estacion, db::Tabla& deta, db::Tabla& total);

// The stations of the program folder `programa` other than `propia` whose
// screen is gone (their lock free) and that left a journal named by
// `diarios(n)` (files of the program folder): each is held for the moment
// (ReclamaNumero, so a screen starting meanwhile takes another one) while
// `termina(n, estacion)` finishes its work. A station held by a live screen,
// or without such a journal, is passed by.
void TerminaEstacionesMuertas(const QString& programa, int propia, const std::function<QStringList(int n)>& diarios,
                              const std::function<void(int n, const EstacionCaptura& estacion)>& termina);

// Runs `paso` with both capture cursors `deta` and `total` on the capture
// table `tabla` of `carpeta` (the station of a screen that died, or the
// copy its journal keeps), then on the one they had again (also when it
// throws).
void ConCapturaDe(db::Tabla& deta, db::Tabla& total, const QString& carpeta, const QString& tabla,
                  const std::function<void()>& paso);
// Starts `datos` in a station's journal. With `copia` (the windows whose
// stations share their capture table) the capture table `deta` is copied
// beside the journal first (trabajos::ArchivoCaptura; in a folder of
// unfinished work it is kept there for the station's next save) and the
// journal says so from its start: every later run of the save, by this
// window, another window of the station or a station of another PC, reads
// its lines from that copy (CapturaDelDiario). The journal names `ventana`
// of this PC.
void IniciaDiarioDeEstacion(UnidadTrabajo& unidad, bool copia, db::Tabla& deta, const UnidadTrabajo::Datos& datos,
                            const QString& ventana);
// The capture table a later run of the save of `unidad` reads (folder and
// file): the copy beside its journal, which every journal of a folder of
// unfinished work has and every one IniciaDiarioDeEstacion copied for
// names; for a journal an earlier version left in a program folder without
// one, the table `tabla` of `carpeta` its station worked on. plat::Error
// NoExiste when the copy is missing: no other capture stands in for it.
std::pair<QString, QString> CapturaDelDiario(const UnidadTrabajo& unidad, const QString& carpeta, const QString& tabla);
// After the save of `unidad` ended: the copy beside its journal in a
// program folder goes (one of a folder of unfinished work goes with the
// journal's claim).
void QuitaCapturaDelDiario(const UnidadTrabajo& unidad);
