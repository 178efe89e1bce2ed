#include "foundation/CambiosPendientes.h"

#include "platform/Error.h"
#include "platform/db/Dataset.h"
#include "platform/db/Ranuras.h"
#include "platform/fs/Rutas.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

#include <dirent.h>
#include <unistd.h>

namespace pendientes {

namespace {

const QString kCarpeta = QStringLiteral("Pendientes");
const QString kArchivo = QStringLiteral("Avisos.pnd");
// The verdicts of the notices of the slot file.
constexpr char kSi = 'S';
constexpr char kNo = 'N';
// Earlier copies of the program made a file per notice: "<TABLE>.<record>.
// <id>" with an ending for undecided, written and not written (and a
// temporary one before it was whole).
const QString kPendiente = QStringLiteral(".pnd");
const QString kEscrito = QStringLiteral(".si");
const QString kNoEscrito = QStringLiteral(".no");
const QString kTemporal = QStringLiteral(".tmp");

// The group of a table's notices in the notice file: their writers, and
// those who decide them, take its turn (db::ranuras::Turno).
QString Grupo(const db::Dataset& fila) { return fila.NombreTabla().toUpper(); }

QString CarpetaDe(const QString& carpetaTabla) { return fs::Local(fs::Une(carpetaTabla, kCarpeta)); }
QString ArchivoDe(const QString& carpetaTabla) { return CarpetaDe(carpetaTabla) + u'/' + kArchivo; }

// A row by its table and record: "<TABLE>#<record>"; a notice's data in the
// slot file starts with it and a line's end.
QString Fila(const QString& archivo, qint64 registro) { return archivo.toUpper() + u'#' + QString::number(registro); }
QByteArray ClaveFila(const QString& archivo, qint64 registro) { return (Fila(archivo, registro) + u'\n').toUtf8(); }

// What a notice's verdict says of it.
Estado EstadoDelVeredicto(char veredicto) {
  return veredicto == kSi ? Estado::Escrito : veredicto == kNo ? Estado::NoEscrito : Estado::Pendiente;
}

// A notice of the slot file by its name: "<file>#<slot>#<id in hex>".
struct Ubicacion {
  QString archivo;
  int ranura = -1;
  QByteArray id;
};

// The file's folder in a notice's name is the tables' folder as the station
// that made it named it (a Windows path, or a local one): each PC finds the
// file at its own mount of that folder.
std::optional<QString> LocalDe(const QString& archivo) {
  if (!archivo.endsWith(u'/' + kArchivo) && !archivo.endsWith(u'\\' + kArchivo)) return std::nullopt;
  return fs::Local(archivo.chopped(kArchivo.size() + 1)) + u'/' + kArchivo;
}

std::optional<Ubicacion> UbicacionDe(const QString& aviso) {
  const qsizetype b = aviso.lastIndexOf(u'#');
  const qsizetype a = b > 0 ? aviso.lastIndexOf(u'#', b - 1) : -1;
  if (a < 0) return std::nullopt;
  const std::optional<QString> local = LocalDe(aviso.left(a));
  if (!local) return std::nullopt;
  Ubicacion u{*local, 0, QByteArray::fromHex(aviso.mid(b + 1).toLatin1())};
  bool ok = false;
  u.ranura = aviso.mid(a + 1, b - a - 1).toInt(&ok);
  if (!ok || u.id.size() != 16) return std::nullopt;
  return u;
}

QString Nombre(const QString& archivo, int ranura, const QByteArray& id) {
  return archivo + u'#' + QString::number(ranura) + u'#' + QString::fromLatin1(id.toHex());
}

struct Aviso {
  ValoresFila encontrados, escritos;
};

// A notice's JSON; nullopt when it is not one whole.
std::optional<Aviso> AvisoDe(const QJsonObject& datos) {
  Aviso a;
  for (const QJsonValue& v : datos.value(QStringLiteral("campos")).toArray()) {
    const QJsonArray c = v.toArray();
    const QString nombre = c.at(0).toString();
    a.encontrados.append({nombre, DecodificaValor(c.at(1).toString())});
    a.escritos.append({nombre, DecodificaValor(c.at(2).toString())});
  }
  if (a.escritos.isEmpty()) return std::nullopt;
  return a;
}

std::optional<Aviso> AvisoDe(const QByteArray& json) {
  const QJsonDocument doc = QJsonDocument::fromJson(json);
  if (!doc.isObject()) return std::nullopt;
  return AvisoDe(doc.object());
}

// The verdict on a notice of the row `fila` stands on: what the row holds;
// 0 when it holds neither what the change found nor what it writes.
char Veredicto(const db::Dataset& fila, const Aviso& a) {
  if (Coinciden(fila, a.escritos)) return kSi;
  if (Coinciden(fila, a.encontrados)) return kNo;
  return 0;
}

// --- Notices of earlier copies, a file each.

std::optional<Aviso> LeeArchivo(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return AvisoDe(f.readAll());
}

bool Renombra(const QString& de, const QString& a) {
  return std::rename(QFile::encodeName(de).constData(), QFile::encodeName(a).constData()) == 0;
}

// The notice files of `carpeta` with one of the endings, read in one pass
// (none when there is no folder); the slot file is none of them.
QStringList Archivos(const QString& carpeta, const QStringList& finales) {
  QStringList r;
  DIR* dir = ::opendir(QFile::encodeName(carpeta).constData());
  if (!dir) return r;
  while (const dirent* e = ::readdir(dir)) {
    const QString nombre = QFile::decodeName(e->d_name);
    if (nombre == kArchivo) continue;
    for (const QString& fin : finales)
      if (nombre.endsWith(fin) && nombre.size() > fin.size()) r << nombre;
  }
  ::closedir(dir);
  return r;
}

// The row a notice file names ("<TABLE>.<record>.<id><ending>"): its table
// and record; nullopt for another name.
std::optional<std::pair<QString, qint64>> FilaDeArchivo(const QString& nombre) {
  const QStringList partes = nombre.split(u'.');
  if (partes.size() < 4) return std::nullopt;
  bool ok = false;
  const qint64 registro = partes[partes.size() - 3].toLongLong(&ok);
  if (!ok) return std::nullopt;
  return std::pair{partes.mid(0, partes.size() - 3).join(u'.'), registro};
}

// The undecided notice files of a folder by row ("<TABLE>#<record>"),
// listed once per process: no copy of the program that makes them shares
// the folder with this one, so none appear later.
std::mutex gMutexAntiguos;
std::map<QString, QHash<QString, QStringList>> gAntiguos;

void ResuelveAntiguos(const db::Dataset& fila, const QString& carpeta) {
  const std::lock_guard cerrado(gMutexAntiguos);
  auto i = gAntiguos.find(carpeta);
  if (i == gAntiguos.end()) {
    QHash<QString, QStringList> porFila;
    for (const QString& nombre : Archivos(carpeta, {kPendiente}))
      if (const auto f = FilaDeArchivo(nombre)) porFila[Fila(f->first, f->second)] << nombre;
    i = gAntiguos.emplace(carpeta, std::move(porFila)).first;
  }
  const auto nombres = i->second.find(Fila(fila.NombreTabla(), fila.RecNo()));
  if (nombres == i->second.end()) return;
  QStringList quedan;
  for (const QString& nombre : std::as_const(*nombres)) {
    const QString ruta = carpeta + u'/' + nombre;
    const std::optional<Aviso> a = LeeArchivo(ruta);
    // Gone (its save ended) or never whole: nothing to decide, ever.
    if (!a) continue;
    const QString base = ruta.chopped(kPendiente.size());
    const char v = Veredicto(fila, *a);
    if (v == 0 || !Renombra(ruta, base + (v == kSi ? kEscrito : kNoEscrito))) quedan << nombre;
  }
  if (quedan.isEmpty()) i->second.erase(nombres);
  else *nombres = quedan;
}

}  // namespace

QString NombreAviso(const db::Dataset& fila) {
  const QString archivo = ArchivoDe(fila.Carpeta());
  const QByteArray id = QUuid::createUuid().toRfc4122();
  const int ranura = db::ranuras::Reserva(archivo, id);
  return Nombre(fs::Une(fs::Une(fila.Carpeta(), kCarpeta), kArchivo), ranura, id);
}

namespace {

// A notice's data: its row's key, then what the change found and writes.
QByteArray DatosAviso(const db::Dataset& fila, const Origen& origen, const ValoresFila& encontrados,
                      const ValoresFila& escritos) {
  QJsonArray campos;
  for (qsizetype i = 0; i < escritos.size(); ++i)
    campos.append(QJsonArray{escritos[i].first, CodificaValor(encontrados.value(i).second),
                             CodificaValor(escritos[i].second)});
  QJsonObject datos{{QStringLiteral("documento"), origen.documento},
                    {QStringLiteral("tabla"), fila.NombreTabla()},
                    {QStringLiteral("registro"), fila.RecNo()},
                    {QStringLiteral("campos"), campos}};
  if (!origen.diario.isEmpty()) {
    datos.insert(QStringLiteral("diario"), origen.diario);
    datos.insert(QStringLiteral("intento"), origen.intento);
  }
  return ClaveFila(fila.NombreTabla(), fila.RecNo()) + QJsonDocument(datos).toJson(QJsonDocument::Compact);
}

Ubicacion UbicacionDeAviso(const QString& aviso) {
  const std::optional<Ubicacion> u = UbicacionDe(aviso);
  if (!u) throw plat::Error(plat::Clase::Estado, QStringLiteral("No es un aviso de cambio: ") + aviso);
  return *u;
}

}  // namespace

void Anuncia(const QString& aviso, const db::Dataset& fila, const Origen& origen, const ValoresFila& encontrados,
             const ValoresFila& escritos) {
  const Ubicacion u = UbicacionDeAviso(aviso);
  const QByteArray datos = DatosAviso(fila, origen, encontrados, escritos);
  try {
    const db::ranuras::Turno turno(u.archivo, Grupo(fila));
    db::ranuras::Escribe(u.archivo, u.ranura, u.id, datos, puntos::kAvisoAMedias);
  } catch (const plat::Error& e) {
    throw plat::Error(e.clase(), QStringLiteral("No se pudo escribir el aviso de cambio %1: %2").arg(aviso, e.mensaje()));
  }
}

void AnunciaDos(const QString& aviso1, const db::Dataset& fila1, const Origen& origen1,
                const ValoresFila& encontrados1, const ValoresFila& escritos1, const QString& aviso2,
                const db::Dataset& fila2, const Origen& origen2, const ValoresFila& encontrados2,
                const ValoresFila& escritos2) {
  const Ubicacion u1 = UbicacionDeAviso(aviso1);
  const Ubicacion u2 = UbicacionDeAviso(aviso2);
  if (u1.archivo != u2.archivo) {
    Anuncia(aviso1, fila1, origen1, encontrados1, escritos1);
    Anuncia(aviso2, fila2, origen2, encontrados2, escritos2);
    return;
  }
  const QByteArray datos1 = DatosAviso(fila1, origen1, encontrados1, escritos1);
  const QByteArray datos2 = DatosAviso(fila2, origen2, encontrados2, escritos2);
  try {
    const db::ranuras::Turnos turnos(u1.archivo, Grupo(fila1), Grupo(fila2));
    db::ranuras::EscribeDos(u1.archivo, u1.ranura, u1.id, datos1, u2.ranura, u2.id, datos2, puntos::kAvisoAMedias);
  } catch (const plat::Error& e) {
    throw plat::Error(e.clase(), QStringLiteral("No se pudieron escribir los avisos de cambio %1 y %2: %3")
                                     .arg(aviso1, aviso2, e.mensaje()));
  }
}

QString ArchivoDeAviso(const QString& aviso) { return aviso.section(u'#', 0, -3); }

QList<AvisoDeDiario> AvisosDelDiario(const QString& archivo, const QString& diario) {
  QList<AvisoDeDiario> r;
  const std::optional<QString> local = LocalDe(archivo);
  if (!local || diario.isEmpty()) return r;
  for (const db::ranuras::Registro& reg : db::ranuras::Lee(*local)) {
    const qsizetype fin = reg.datos.indexOf('\n');
    if (fin < 0) continue;
    const QJsonObject datos = QJsonDocument::fromJson(reg.datos.mid(fin + 1)).object();
    if (datos.value(QStringLiteral("diario")).toString() != diario) continue;
    const std::optional<Aviso> a = AvisoDe(datos);
    if (!a) continue;
    r << AvisoDeDiario{Nombre(archivo, reg.ranura, reg.id), datos.value(QStringLiteral("intento")).toString(),
                       a->encontrados, a->escritos};
  }
  return r;
}

Estado EstadoDe(const QString& aviso) {
  if (const std::optional<Ubicacion> u = UbicacionDe(aviso)) {
    // A notice a kill cut short, or one never made, is none: the row was
    // not written.
    const std::optional<db::ranuras::Registro> r = db::ranuras::LeeRanura(u->archivo, u->ranura);
    if (!r || r->id != u->id) return Estado::Ninguno;
    return EstadoDelVeredicto(r->veredicto);
  }
  if (QFile::exists(aviso + kEscrito)) return Estado::Escrito;
  if (QFile::exists(aviso + kNoEscrito)) return Estado::NoEscrito;
  if (LeeArchivo(aviso + kPendiente)) return Estado::Pendiente;
  return Estado::Ninguno;
}

namespace {

// Quita, or Retira when `retira`.
void QuitaAviso(const QString& aviso, bool retira) {
  if (const std::optional<Ubicacion> u = UbicacionDe(aviso)) {
    try {
      if (retira) db::ranuras::Deja(u->archivo, u->ranura, u->id);
      else db::ranuras::Vacia(u->archivo, u->ranura, u->id);
    } catch (const plat::Error& e) {
      qWarning("No se pudo quitar el aviso de cambio %s: %s", qUtf8Printable(aviso), qUtf8Printable(e.mensaje()));
    }
    return;
  }
  // A notice file has one name at a time: undecided, or as a writer decided
  // it (renamed); a temporary one only as the earliest copies made them.
  for (const QString& fin : {kPendiente, kEscrito, kNoEscrito, kTemporal})
    if (::unlink(QFile::encodeName(aviso + fin).constData()) == 0 || errno != ENOENT) return;
}

}  // namespace

void Quita(const QString& aviso) { QuitaAviso(aviso, false); }

void Retira(const QString& aviso) { QuitaAviso(aviso, true); }

void QuitaRetirados() {
  try {
    db::ranuras::VaciaDejados();
  } catch (const plat::Error& e) {
    qWarning("No se pudieron quitar los avisos de cambios hechos: %s", qUtf8Printable(e.mensaje()));
  }
}

void Suelta(const QString& aviso) {
  if (const std::optional<Ubicacion> u = UbicacionDe(aviso)) db::ranuras::Suelta(u->archivo, u->ranura, u->id);
}

void Renueva() { db::ranuras::OlvidaQuitados(); }

bool EsAviso(const QString& texto) {
  if (texto.contains(u'\\' + kCarpeta + u'\\' + kArchivo + u'#')) return true;
  return texto.contains(u'/' + kCarpeta + u'/') && !QFileInfo(texto).fileName().isEmpty();
}

void Resuelve(const db::Dataset& fila) {
  const QString carpeta = CarpetaDe(fila.Carpeta());
  const QString archivo = carpeta + u'/' + kArchivo;
  const QByteArray clave = ClaveFila(fila.NombreTabla(), fila.RecNo());
  try {
    db::ranuras::Turno turno(archivo, Grupo(fila));
    for (const db::ranuras::Registro& r : turno.Lee()) {
      // One this process retired was done: nothing to decide.
      if (r.veredicto != 0 || r.dejado || !r.datos.startsWith(clave)) continue;
      const std::optional<Aviso> a = AvisoDe(r.datos.mid(clave.size()));
      if (!a) continue;
      if (const char v = Veredicto(fila, *a)) db::ranuras::Decide(archivo, r.ranura, r.id, v);
    }
  } catch (const plat::Error& e) {
    // Left undecided: the finish of their save compares the row itself.
    qWarning("No se pudieron decidir los avisos de cambio de %s: %s", qUtf8Printable(archivo), qUtf8Printable(e.mensaje()));
  }
  ResuelveAntiguos(fila, carpeta);
}

QList<AvisoVivo> Avisos(const QString& carpetaTabla) {
  QList<AvisoVivo> r;
  const QString carpeta = CarpetaDe(carpetaTabla);
  const QString archivo = carpeta + u'/' + kArchivo;
  for (const db::ranuras::Registro& reg : db::ranuras::Lee(archivo)) {
    const qsizetype fin = reg.datos.indexOf('\n');
    const QString clave = QString::fromUtf8(reg.datos.left(fin));
    const qsizetype gato = clave.lastIndexOf(u'#');
    if (fin < 0 || gato < 0) continue;
    r << AvisoVivo{Nombre(archivo, reg.ranura, reg.id), clave.left(gato), clave.mid(gato + 1).toLongLong(),
                   EstadoDelVeredicto(reg.veredicto)};
  }
  for (const QString& nombre : Archivos(carpeta, {kPendiente, kEscrito, kNoEscrito})) {
    const auto f = FilaDeArchivo(nombre);
    if (!f) continue;
    const QString base = nombre.left(nombre.lastIndexOf(u'.'));
    const Estado e = nombre.endsWith(kEscrito) ? Estado::Escrito
                     : nombre.endsWith(kNoEscrito) ? Estado::NoEscrito
                                                   : Estado::Pendiente;
    r << AvisoVivo{carpeta + u'/' + base, f->first.toUpper(), f->second, e};
  }
  return r;
}

bool TieneAvisos(const QString& carpeta, const QString& archivo) {
  try {
    for (const AvisoVivo& a : Avisos(carpeta))
      if (a.tabla.compare(archivo, Qt::CaseInsensitive) == 0) return true;
    return false;
  } catch (const plat::Error& e) {
    // Unread notices may name its rows: it is taken to have some.
    qWarning("%s", qUtf8Printable(e.mensaje()));
    return true;
  }
}

}  // namespace pendientes
