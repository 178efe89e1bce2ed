/*
 * Keeps the journals of unfinished work for a company's stations in a shared "Pendientes" folder
 * and lets any station finish the ones whose stations died. A Reclamo takes an exclusive lock on a
 * ".lck" file beside a journal and records its path in a process-wide set, so this process skips
 * its own journals and refuses a second claim on one. A journal whose lock can be taken belongs to
 * no live station. Terminador objects register finishing routines by journal kind; TerminaMuertos
 * runs them under the claim and judges success by re-reading the journal's summary. AbreDiario
 * picks where a window's journal lives, and the name helpers derive every related file from one
 * journal name.
 */
#include "foundation/TrabajosPendientes.h"

#include "foundation/UnidadTrabajo.h"
#include "foundation/rutinas.h"
#include "platform/Error.h"
#include "platform/db/Bloqueo.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Red.h"
#include "platform/fs/Rutas.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace trabajos {

namespace {

const QString kDiario = QStringLiteral(".jnl");

// The claims this process holds, by the lock file's local path.
QSet<QString>& Propios() {
  // Filled only once a Reclamo actually holds its lock and emptied by its destructor, so
  // membership means "held by a live object of this process".
  static QSet<QString> propios;
  return propios;
}

// The routines registered, by kind; the last one serves.
QHash<QString, QList<std::shared_ptr<Terminador::Rutina>>>& Rutinas() {
  // A kind keeps a list rather than one routine so that a Terminador's destructor can remove
  // exactly its own entry, by pointer identity, and leave any others registered.
  static QHash<QString, QList<std::shared_ptr<Terminador::Rutina>>> rutinas;
  return rutinas;
}

QString Base(const QString& archivo) {
  // Strips ".jnl" in any case: "abc.Guardado2.JNL" gives "abc.Guardado2". Any other name comes
  // back unchanged, so a journal name and its base share one lock file.
  return archivo.endsWith(kDiario, Qt::CaseInsensitive) ? archivo.chopped(kDiario.size()) : archivo;
}

QString RutaReclamo(const QString& carpeta, const QString& archivo) {
  return fs::Local(fs::Une(carpeta, Base(archivo) + QStringLiteral(".lck")));
}

const QString kPendientes = QStringLiteral("Pendientes");

std::function<db::Carpetas()>& CarpetasEnEfecto() {
  static std::function<db::Carpetas()> carpetas;
  return carpetas;
}

// Two names of one folder as a station writes them: the same without regard
// to case or to the kind of separator, trailing ones left aside.
QString Normal(QString carpeta) {
  // Example: "C:/Datos/" and "c:\DATOS" both give "c:\datos".
  carpeta.replace(u'/', u'\\');
  while (carpeta.endsWith(u'\\')) carpeta.chop(1);
  return carpeta.toLower();
}

// The kind and station a journal's name tells.
Diario DeNombre(const QString& carpeta, const QString& archivo) {
  Diario d;
  d.carpeta = carpeta;
  d.archivo = archivo;
  // Everything after the first dot drops the program prefix: "abc.Guardado2.jnl" gives
  // "Guardado2". The trailing digits then give estacion 2 and tipo "Guardado". With no digits,
  // mid() is empty and toInt() gives 0.
  QString nombre = Base(archivo).section(u'.', 1);
  qsizetype fin = nombre.size();
  while (fin > 0 && nombre[fin - 1].isDigit()) --fin;
  d.estacion = nombre.mid(fin).toInt();
  d.tipo = nombre.left(fin);
  return d;
}

}  // namespace

QString Carpeta(const QString& carpetaDatos) { return fs::Une(carpetaDatos, kPendientes); }

bool EsCarpetaDeTrabajos(const QString& carpeta) {
  // The parent must still be non-empty once Normal drops its separators, so a parent made only of
  // separators does not count.
  return fs::NombreArchivo(carpeta).compare(kPendientes, Qt::CaseInsensitive) == 0 &&
         !Normal(fs::CarpetaDe(carpeta)).isEmpty();
}

QString Programa() {
  // SHA-1 of host name, newline and local program folder path, cut to 10 hex digits. It is the
  // same on every run from that folder on that PC and differs between PCs or folders.
  const QByteArray firma = (QSysInfo::machineHostName() + u'\n' + fs::Local(CarpetaPrograma(QString()))).toUtf8();
  return QString::fromLatin1(QCryptographicHash::hash(firma, QCryptographicHash::Sha1).toHex().left(10));
}

// Example: "<digest>.Guardado2.jnl".
QString Archivo(const QString& diario) { return Programa() + u'.' + diario; }

QString ArchivoCaptura(const QString& archivo) { return Base(archivo) + QStringLiteral(".db"); }

QString Quien(const QString& ventana) {
  return QStringLiteral("%1 del equipo %2 (%3)").arg(ventana, QSysInfo::machineHostName(), CarpetaPrograma(QString()));
}

QString ClaveDocumento(const QString& tabla, const QString& numero) {
  // Example: " remision.dbf" and " 12 " give "REMISION.DBF 12". Both parts must be keyed the same
  // way wherever a journal is searched for a document.
  return tabla.trimmed().toUpper() + u' ' + numero.trimmed();
}

QList<Lugar> Lugares(const QString& carpeta) {
  if (!EsCarpetaDeTrabajos(carpeta)) return {};
  const QString datos = fs::CarpetaDe(carpeta);
  // The data folder is always the first place. The others are added only when a provider is set
  // and its company uses this same data folder.
  QList<Lugar> lugares{{QStringLiteral("datos"), datos}};
  if (!CarpetasEnEfecto()) return lugares;
  const db::Carpetas empresa = CarpetasEnEfecto()();
  if (Normal(empresa.datos) != Normal(datos)) return lugares;
  for (const auto& [rol, otra] : {std::pair{QStringLiteral("inventario"), empresa.inventario},
                                  std::pair{QStringLiteral("remisiones"), empresa.remisiones}})
    if (!Normal(otra).isEmpty() && Normal(otra) != Normal(datos)) lugares.append({rol, otra});
  return lugares;
}

void FijaCarpetasEmpresa(std::function<db::Carpetas()> carpetas) { CarpetasEnEfecto() = std::move(carpetas); }

bool DespejaDocumento(const QString& carpetaDatos, const QString& documento,
                      const std::function<void(const QString&)>& muestra, const std::function<void()>& vuelveALeer,
                      const QString& nombre) {
  // A non-empty ajeno stops the caller before anything is re-read.
  const Desenlace d = TerminaMuertos(carpetaDatos, documento, muestra, nombre);
  if (!d.ajeno.isEmpty()) {
    muestra(d.ajeno);
    return false;
  }
  // Nothing finished means the shown document is still current, so no re-read is needed.
  if (d.terminados == 0 || !vuelveALeer) return true;
  try {
    vuelveALeer();
  } catch (const plat::Error& e) {
    muestra(e.mensaje());
    return false;
  }
  return true;
}

QString MensajeTrabajoAjeno(const QString& quien, bool vivo, const QString& documento) {
  const QString estacion = quien.isEmpty() ? QStringLiteral("otra estación") : quien;
  const QString cual = documento.isEmpty() ? QStringLiteral("El documento") : documento;
  return vivo ? QStringLiteral("%1 tiene un trabajo sin terminar de %2: termínelo en esa estación y vuelva a intentarlo")
                    .arg(cual, estacion)
              : QStringLiteral("%1 tiene un trabajo sin terminar de %2, que se detuvo y no se pudo terminar aquí: se "
                               "terminará al abrir esa ventana en cualquier equipo")
                    .arg(cual, estacion);
}

UnidadTrabajo& AbreDiario(const QString& programa, const QString& nombre, const QString& carpetaDatos,
                          std::unique_ptr<Reclamo>& reclamo, std::unique_ptr<UnidadTrabajo>& unidad, bool revisa) {
  // A journal with a save pending is never swapped, even if the data folder has come back. Without
  // revisa, the first choice of place stands.
  if (unidad && (unidad->Pendiente() || !revisa)) return *unidad;
  const bool enDatos = !carpetaDatos.isEmpty() && fs::ExisteCarpeta(carpetaDatos);
  const QString carpeta = enDatos ? Carpeta(carpetaDatos) : programa;
  const QString archivo = enDatos ? Archivo(nombre) : nombre;
  // Compared as asked: between saves the journal is missing, and finding a
  // missing name reads its folder's listing (on a network folder, from the
  // server).
  if (unidad && unidad->Pedida() == fs::Une(carpeta, archivo)) return *unidad;
  // The old unit goes before its claim, so the journal is never open here without the claim. The
  // new claim is taken before the new unit, so a throw leaves both empty.
  unidad.reset();
  reclamo.reset();
  if (enDatos) reclamo = std::make_unique<Reclamo>(carpeta, archivo, true);
  unidad = std::make_unique<UnidadTrabajo>(carpeta, archivo);
  return *unidad;
}

Reclamo::Reclamo(const QString& carpeta, const QString& archivo, bool espera) {
  const QString ruta = RutaReclamo(carpeta, archivo);
  // Checked before touching the file. Without espera, the object simply ends up without the claim
  // (Tiene false).
  if (Propios().contains(ruta)) {
    if (espera)
      throw plat::Error(plat::Clase::EnUso, QStringLiteral("El diario %1 ya está en uso en este programa").arg(archivo));
    return;
  }
  fs::CreaCarpeta(fs::CarpetaDe(ruta));
  // The lock file is never removed while stations work: every station that
  // opens it by its name has the one file, whatever a network client says
  // of the name meanwhile, so the lock alone decides.
  const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) throw plat::ErrorDeSistema(QStringLiteral("No se pudo abrir ") + ruta, errno);
  falla::Punto(puntos::kReclamoAbierto);
  // Whenever the lock is not obtained, by failure or by refusal, the descriptor is closed and fd_
  // stays -1, so the destructor does nothing.
  try {
    if (espera) {
      db::EsperaBloqueo(fd, 0, db::TipoBloqueo::Exclusivo, archivo);
    } else if (!db::IntentaBloqueo(fd, 0, db::TipoBloqueo::Exclusivo)) {
      ::close(fd);
      return;
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  fd_ = fd;
  ruta_ = ruta;
  // Only journals in a work folder record their journal and capture paths, so only those get their
  // capture copy removed on release.
  if (EsCarpetaDeTrabajos(carpeta)) {
    diario_ = fs::Local(fs::Une(carpeta, archivo));
    captura_ = fs::Local(fs::Une(carpeta, ArchivoCaptura(archivo)));
  }
  // Registered only after the lock is held.
  Propios().insert(ruta_);
}

Reclamo::~Reclamo() {
  // A claim that was never taken must not remove another holder's entry from Propios.
  if (fd_ < 0) return;
  Propios().remove(ruta_);
  // Held while it goes: nobody else can be finishing the journal.
  if (!captura_.isEmpty() && !QFileInfo::exists(diario_)) ::unlink(QFile::encodeName(captura_).constData());
  // Closing the descriptor drops the lock, so another station can claim the journal only after the
  // capture copy is gone.
  db::CierraConBloqueos(fd_, fs::EnRed(fd_));
}

Terminador::Terminador(const QString& tipo, Rutina rutina)
    : tipo_(tipo), rutina_(std::make_shared<Rutina>(std::move(rutina))) {
  // Appended last, so this routine serves its kind until it is destroyed or a later one registers.
  Rutinas()[tipo_].append(rutina_);
}

Terminador::~Terminador() {
  auto i = Rutinas().find(tipo_);
  if (i == Rutinas().end()) return;
  i->removeAll(rutina_);
  // An empty entry is erased so that Rutinas().value() reports no routine for the kind.
  if (i->isEmpty()) Rutinas().erase(i);
}

std::unique_ptr<UnidadTrabajo> AbreAjeno(const Diario& diario, QString& captura, QString& quien) {
  auto unidad = std::make_unique<UnidadTrabajo>(diario.carpeta, diario.archivo);
  // A journal with nothing pending is not an error: the caller gets null and has nothing to
  // finish.
  if (!unidad->Pendiente()) return nullptr;
  captura = ArchivoCaptura(diario.archivo);
  quien = diario.quien.isEmpty() ? QStringLiteral("otra estación") : diario.quien;
  // The capture name is returned relative to diario.carpeta. Its absence throws, since a pending
  // journal cannot be finished without it.
  if (!fs::ExisteArchivo(fs::Une(diario.carpeta, captura)))
    throw plat::Error(plat::Clase::NoExiste,
                      QStringLiteral("No se encontró la captura del guardado que %1 dejó a medias").arg(quien));
  return unidad;
}

int QuitaSobrantes(const QString& carpeta) {
  int quitados = 0;
  QSet<QString> bases;
  for (const QString& archivo : fs::ListaCarpeta(carpeta)) {
    if (!archivo.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive)) continue;
    // "abc.Guardado2.db" gives the base "abc.Guardado2", whose journal would be
    // "abc.Guardado2.jnl".
    bases.insert(archivo.left(archivo.lastIndexOf(u'.')));
  }
  for (const QString& base : std::as_const(bases)) {
    const QString diario = base + kDiario;
    // A copy whose journal still exists, or whose claim this process holds, belongs to work under
    // way.
    if (fs::ExisteArchivo(fs::Une(carpeta, diario)) || Propios().contains(RutaReclamo(carpeta, diario))) continue;
    try {
      // The claim let go removes the copy (the journal missing).
      if (Reclamo(carpeta, diario, false).Tiene()) ++quitados;
    } catch (const plat::Error& e) {
      // Failures are only logged, so one stuck copy does not stop the others.
      qWarning("%s", qUtf8Printable(e.mensaje()));
    }
  }
  return quitados;
}

QString NoTerminado(const QString& quien) {
  return QStringLiteral("No se pudo terminar el guardado que %1 dejó a medias").arg(quien);
}

Desenlace TerminaMuertos(const QString& carpetaDatos, const QString& documento,
                         const std::function<void(const QString&)>& aviso, const QString& nombre) {
  // A finish runs saves, which look here again at their end: the outer
  // look goes on with what is left.
  static bool enCurso = false;
  Desenlace desenlace;
  if (enCurso || carpetaDatos.isEmpty()) return desenlace;
  const QString carpeta = Carpeta(carpetaDatos);
  enCurso = true;
  struct Fin {
    ~Fin() { enCurso = false; }
  } fin;
  for (const QString& archivo : fs::ListaCarpeta(carpeta, QStringLiteral("*.jnl"))) {
    // This process's own journals are never finished here.
    if (Propios().contains(RutaReclamo(carpeta, archivo))) continue;
    const QString ruta = fs::Local(fs::Une(carpeta, archivo));
    Diario d = DeNombre(carpeta, archivo);
    try {
      // Tried once without waiting. The claim lives to the end of this iteration, so the routine
      // and the second summary read run under it.
      Reclamo reclamo(carpeta, archivo, false);
      UnidadTrabajo::Resumen r = UnidadTrabajo::LeeResumen(ruta);
      const bool suyo = !documento.isEmpty() && r.documentos.contains(documento);
      // Lock refused means a live station holds the journal. It matters only if it is pending on
      // the asked document.
      if (!reclamo.Tiene()) {
        if (r.pendiente && suyo) {
          desenlace.ajeno = MensajeTrabajoAjeno(r.quien, true, nombre);
          return desenlace;
        }
        continue;
      }
      // Claimed but never begun: the journal and its capture copy are simply deleted.
      if (!r.pendiente) {
        // Made and never started (its station stopped right there): nothing
        // to finish.
        fs::BorraArchivo(ruta);
        fs::BorraArchivo(fs::Une(carpeta, ArchivoCaptura(archivo)));
        continue;
      }
      d.quien = r.quien;
      d.documentos = r.documentos;
      // Copied with value(), so a routine that registers or unregisters while running does not
      // disturb the list in use.
      const auto rutinas = Rutinas().value(d.tipo);
      if (rutinas.isEmpty()) {
        if (suyo) {
          desenlace.ajeno = MensajeTrabajoAjeno(r.quien, false, nombre);
          return desenlace;
        }
        continue;
      }
      const std::shared_ptr<Terminador::Rutina> rutina = rutinas.last();
      try {
        (*rutina)(d);
      } catch (const std::exception& e) {
        // A throwing routine is only reported. The re-read summary below decides whether the work
        // ended.
        if (aviso) aviso(plat::TextoError(e));
      }
      // Example: a routine that throws after completing the work still counts as finished, because
      // only the journal's pending state is checked.
      if (!UnidadTrabajo::LeeResumen(ruta).pendiente) {
        ++desenlace.terminados;
      } else if (suyo) {
        desenlace.ajeno = MensajeTrabajoAjeno(r.quien, false, nombre);
        return desenlace;
      }
    } catch (const std::exception& e) {
      // A journal that cannot be looked at now is looked at by the next one.
      if (aviso) aviso(plat::TextoError(e));
    }
  }
  return desenlace;
}

QList<Diario> SinTerminar(const QString& carpetaDatos) {
  QList<Diario> r;
  if (carpetaDatos.isEmpty()) return r;
  const QString carpeta = Carpeta(carpetaDatos);
  // No claim is tried, so live journals and this process's own journals are listed too.
  for (const QString& archivo : fs::ListaCarpeta(carpeta, QStringLiteral("*.jnl"))) {
    Diario d = DeNombre(carpeta, archivo);
    try {
      const UnidadTrabajo::Resumen resumen = UnidadTrabajo::LeeResumen(fs::Local(fs::Une(carpeta, archivo)));
      if (!resumen.pendiente) continue;
      d.quien = resumen.quien;
      d.documentos = resumen.documentos;
    } catch (const plat::Error&) {
      // Unread, it may hold anything.
    }
    r << d;
  }
  return r;
}

QString Describe(const Diario& diario) {
  QString texto = diario.quien.isEmpty() ? QStringLiteral("otra estación") : diario.quien;
  // Example: "X (REMISION.DBF 5, REMISION.DBF 6)".
  if (!diario.documentos.isEmpty()) texto += QStringLiteral(" (%1)").arg(diario.documentos.join(QStringLiteral(", ")));
  return texto;
}

}  // namespace trabajos
