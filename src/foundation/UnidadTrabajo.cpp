#include "foundation/UnidadTrabajo.h"

#include "foundation/CambiosPendientes.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/rutinas_bitacora.h"
#include "platform/Error.h"
#include "platform/db/Bloqueo.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One entry: its kind, the step and its values, separated by tabs. A tab, a
// line end or a backslash inside a value is written escaped, so an entry is
// always one line. A value that names a place in one of the company's
// folders (trabajos::Lugares) begins with the folder's role instead,
// "\{datos}" (no value written escaped begins so), and the station that
// reads it puts its own path of that folder there.
QString EscapaTexto(const QString& texto) {
  QString r;
  r.reserve(texto.size());
  for (const QChar c : texto) {
    switch (c.unicode()) {
      case '\\': r += QStringLiteral("\\\\"); break;
      case '\t': r += QStringLiteral("\\t"); break;
      case '\n': r += QStringLiteral("\\n"); break;
      case '\r': r += QStringLiteral("\\r"); break;
      default: r += c;
    }
  }
  return r;
}

QString DesescapaTexto(QStringView texto) {
  QString r;
  r.reserve(texto.size());
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const QChar c = texto[i];
    if (c != u'\\' || i + 1 == texto.size()) {
      r += c;
      continue;
    }
    const QChar s = texto[++i];
    r += s == u't' ? QChar(u'\t') : s == u'n' ? QChar(u'\n') : s == u'r' ? QChar(u'\r') : s;
  }
  return r;
}

bool EsSeparador(QChar c) { return c == u'\\' || c == u'/'; }

// Where `texto` lies in one of `lugares` (whole components; the longest
// folder that fits): that place, and in `resto` the path from it on without
// its first separator.
const trabajos::Lugar* LugarDe(const QString& texto, const QList<trabajos::Lugar>& lugares, QString& resto) {
  const trabajos::Lugar* mejor = nullptr;
  qsizetype largoMejor = 0;
  for (const trabajos::Lugar& l : lugares) {
    qsizetype largo = l.carpeta.size();
    while (largo > 0 && EsSeparador(l.carpeta[largo - 1])) --largo;
    if (largo == 0 || largo <= largoMejor || texto.size() < largo) continue;
    if (texto.size() > largo && !EsSeparador(texto[largo])) continue;
    bool igual = true;
    for (qsizetype i = 0; i < largo && igual; ++i) {
      const QChar a = texto[i], b = l.carpeta[i];
      igual = (EsSeparador(a) && EsSeparador(b)) || a.toLower() == b.toLower();
    }
    if (!igual) continue;
    mejor = &l;
    largoMejor = largo;
  }
  if (mejor) {
    qsizetype desde = largoMejor;
    while (desde < texto.size() && EsSeparador(texto[desde])) ++desde;
    resto = texto.mid(desde);
  }
  return mejor;
}

QString Escapa(const QString& texto, const QList<trabajos::Lugar>& lugares) {
  QString resto;
  if (const trabajos::Lugar* l = LugarDe(texto, lugares, resto))
    return QStringLiteral("\\{") + l->rol + u'}' + EscapaTexto(resto);
  return EscapaTexto(texto);
}

// A value as written (Escapa), its place put as `lugares` name it; without
// `lugares` the role is left as written. plat::Error when the value names
// a place none of `lugares` is.
QString Desescapa(const QString& texto, const QList<trabajos::Lugar>* lugares) {
  if (!lugares || !texto.startsWith(QStringLiteral("\\{"))) return DesescapaTexto(texto);
  const qsizetype cierre = texto.indexOf(u'}');
  const QString rol = texto.mid(2, cierre - 2);
  QString resto = DesescapaTexto(QStringView(texto).mid(cierre + 1));
  for (const trabajos::Lugar& l : *lugares) {
    if (cierre <= 0 || l.rol != rol) continue;
    if (resto.isEmpty()) return l.carpeta;
    // Its separators as this station's folder has them.
    if (l.carpeta.startsWith(u'/')) resto.replace(u'\\', u'/');
    else resto.replace(u'/', u'\\');
    return fs::Une(l.carpeta, resto);
  }
  throw plat::Error(plat::Clase::Estado,
                    QStringLiteral("Un trabajo sin terminar nombra la carpeta \"%1\" de la empresa, que este equipo no "
                                   "tiene configurada; se terminará en un equipo que la tenga")
                        .arg(rol));
}

// The facts naming who began the save and the documents it holds.
const QString kQuien = QStringLiteral("@quien");
const QString kToma = QStringLiteral("@toma:");
// The save's id, which its notices name, and each notice file it may leave
// notices in (named as its notices name it).
const QString kId = QStringLiteral("@id");
const QString kAvisos = QStringLiteral("@avisos:");

// A field as the journal writes it (Escapa) and reads it (Desescapa): the
// facts that name a notice file name it after their prefix, which is where
// its place begins.
QString EscapaCampo(const QString& texto, const QList<trabajos::Lugar>& lugares) {
  if (texto.startsWith(kAvisos)) return kAvisos + Escapa(texto.mid(kAvisos.size()), lugares);
  return Escapa(texto, lugares);
}

QString DesescapaCampo(const QString& texto, const QList<trabajos::Lugar>* lugares) {
  if (texto.startsWith(kAvisos)) return kAvisos + Desescapa(texto.mid(kAvisos.size()), lugares);
  return Desescapa(texto, lugares);
}

// The size a new journal is made with: a sale's of a few dozen lines.
constexpr off_t kTamanoInicial = 32 * 1024;

plat::Error ErrorDiario(const QString& ruta, int codigo) {
  return plat::ErrorDeSistema(QStringLiteral("No se pudo escribir el diario de guardado ") + ruta, codigo);
}

}  // namespace

UnidadTrabajo::UnidadTrabajo(const QString& carpeta, const QString& archivo)
    : pedida_(fs::Une(carpeta, archivo)),
      ruta_(fs::Local(pedida_)),
      lugares_(trabajos::Lugares(carpeta)),
      antesDeEscribir_([this] {
        if (urgente_) Vuelca();
      }) {
  pendientes::Renueva();
  Lee();
}

UnidadTrabajo::~UnidadTrabajo() {
  // A save stopped by an error: what it did is kept for its next run, which
  // removes the notices it left (this process or another, which then needs
  // their slots free of this process's hold).
  try {
    Vuelca();
  } catch (const plat::Error& e) {
    qWarning("%s", qUtf8Printable(e.mensaje()));
  }
  for (const bool hechos : {true, false})
    for (const QString& aviso : AvisosDeCambios(hechos)) pendientes::Suelta(aviso);
  // Those retired are done in the journal: the station may wait long now.
  pendientes::QuitaRetirados();
  Cierra();
}

QString UnidadTrabajo::Dato(const Datos& datos, const QString& clave) {
  for (const auto& [k, v] : datos)
    if (k == clave) return v;
  return {};
}

void UnidadTrabajo::Lee() {
  // As the server has it when the program folder is on a network folder
  // (the journal of a station of another PC).
  QByteArray bytes;
  try {
    bytes = fs::LeeBytes(ruta_);
  } catch (const plat::Error& e) {
    if (e.clase() == plat::Clase::NoExiste) return;
    throw;
  }
  // A last entry without its end was cut short by a kill: it never counted.
  const qsizetype fin = bytes.lastIndexOf('\n') + 1;
  const bool recortar = fin < bytes.size();
  bytes.truncate(fin);
  for (const QByteArray& linea : bytes.split('\n')) {
    if (linea.isEmpty()) continue;
    const QStringList partes = QString::fromUtf8(linea).split(u'\t');
    const QString tipo = partes.value(0);
    const QString paso = DesescapaCampo(partes.value(1), &lugares_);
    QStringList valores;
    for (qsizetype i = 2; i < partes.size(); ++i) valores << DesescapaCampo(partes[i], &lugares_);
    if (tipo == u"I") {
      pendiente_ = true;
      for (qsizetype i = 0; i + 1 < valores.size(); i += 2) inicio_.append({valores[i], valores[i + 1]});
    } else if (tipo == u"P") {
      iniciados_.insert(paso);
    } else if (tipo == u"H" || tipo == u"A") {
      iniciados_.remove(paso);
      hechos_[paso] = valores;
      if (tipo == u"H") ++escrituras_;
    } else if (tipo == u"X") {
      reservadas_[paso] = {valores.value(1).toLongLong(), QByteArray::fromHex(valores.value(2).toLatin1())};
    } else if (tipo == u"R") {
      iniciados_.remove(paso);
      reservadas_.remove(paso);
      hechos_[paso] = {valores.value(1)};
      ++escrituras_;
    }
  }
  if (!pendiente_) {
    // Entries without a start belong to no save.
    hechos_.clear();
    iniciados_.clear();
    reservadas_.clear();
    escrituras_ = 0;
    return;
  }
  // A journal an earlier version left in a company's folder of unfinished
  // work names that company's data folder by its writer's path: where that
  // path is another folder here (one of the same name, or none), nothing of
  // it is finished from this station.
  if (!lugares_.isEmpty()) {
    const QString datos = Dato(QStringLiteral("datos"));
    const QString propia = QFileInfo(fs::Local(lugares_.first().carpeta)).canonicalFilePath();
    if (!datos.isEmpty() && QFileInfo(fs::Local(datos)).canonicalFilePath() != propia)
      throw plat::Error(plat::Clase::Estado,
                        QStringLiteral("Un trabajo sin terminar nombra la carpeta de datos \"%1\", que en este equipo no "
                                       "es la de la empresa; se terminará en un equipo que la tenga")
                            .arg(datos));
  }
  if (recortar) {
    if (::truncate(QFile::encodeName(ruta_).constData(), static_cast<off_t>(fin)) != 0)
      throw ErrorDiario(ruta_, errno);
  }
  id_ = hechos_.value(kId).value(0);
  Abre(false);
  // Its end as read from the server.
  fin_ = fin;
  RecogeIntentos();
  // A change the journal holds done may still have its notice (the run
  // stopped before it went): it goes with the next write.
  avisosPorQuitar_ = AvisosDeCambios(true);
  // The tries taken from their notices are journaled before anything else:
  // from here on the journal holds every try of the save.
  if (!porEscribir_.isEmpty()) Vuelca(false);
}

void UnidadTrabajo::Abre(bool nuevo) {
  // Written at the offsets this object keeps, never appended: on a network
  // folder an append asks the server for the file's size before each write.
  // Only the holder of the journal writes it.
  const int banderas = O_WRONLY | O_CREAT | O_CLOEXEC | (nuevo ? O_TRUNC : 0);
  fd_ = ::open(QFile::encodeName(ruta_).constData(), banderas, 0666);
  if (fd_ < 0) throw ErrorDiario(ruta_, errno);
  // A new journal is given its usual size at once, in zeros: a write within
  // the file costs a network folder's server less than one that makes it
  // grow. Readers stop at the last whole entry, so the zeros count as a
  // last entry cut short.
  if (nuevo && ::ftruncate(fd_, kTamanoInicial) != 0) throw ErrorDiario(ruta_, errno);
  fin_ = 0;
}

void UnidadTrabajo::Cierra() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void UnidadTrabajo::Escribe(char tipo, const QString& paso, const QStringList& valores) {
  // A step done (H) or a row appended (R) may reach the file after the
  // writes that follow: a kill before it does leaves what a kill just
  // after the step's write leaves, which a later run finishes.
  Escribe(tipo, paso, valores, tipo != 'H' && tipo != 'R');
}

void UnidadTrabajo::Escribe(char tipo, const QString& paso, const QStringList& valores, bool urgente) {
  if (fd_ < 0) throw ErrorDiario(ruta_, EBADF);
  QString linea = QChar(QLatin1Char(tipo)) + u'\t' + EscapaCampo(paso, lugares_);
  for (const QString& v : valores) linea += u'\t' + EscapaCampo(v, lugares_);
  linea += u'\n';
  porEscribir_ += linea.toUtf8();
  if (urgente) urgente_ = true;
}

void UnidadTrabajo::Vuelca(bool lote) {
  if (!porEscribir_.isEmpty()) {
    if (lote)
      falla::Punto(guardado::puntos::kDiarioAMedias, [&] {
        (void)!::pwrite(fd_, porEscribir_.constData(), static_cast<size_t>(porEscribir_.size() / 2), static_cast<off_t>(fin_));
      });
    while (!porEscribir_.isEmpty()) {
      const ssize_t n = ::pwrite(fd_, porEscribir_.constData(), static_cast<size_t>(porEscribir_.size()), static_cast<off_t>(fin_));
      if (n < 0) {
        if (errno == EINTR) continue;
        throw ErrorDiario(ruta_, errno);
      }
      porEscribir_.remove(0, n);
      fin_ += n;
    }
  }
  urgente_ = false;
  diferidos_ = 0;
  aplicadaSinDiario_ = false;
  // Most go with the next notice written into their slot.
  for (const QString& aviso : std::as_const(avisosPorQuitar_)) pendientes::Retira(aviso);
  avisosPorQuitar_.clear();
}

void UnidadTrabajo::Inicia(const Datos& datos, const QString& quien, const QStringList& hechos) {
  if (pendiente_)
    throw plat::Error(plat::Clase::Estado, QStringLiteral("Hay un guardado sin terminar en ") + ruta_);
  pendientes::Renueva();
  Cierra();
  Abre(true);
  QStringList valores;
  for (const auto& [clave, valor] : datos) valores << clave << valor;
  Escribe('I', QString(), valores);
  if (!quien.isEmpty()) {
    Escribe('A', kQuien, {quien});
    hechos_[kQuien] = {quien};
  }
  id_ = QUuid::createUuid().toString(QUuid::Id128);
  Escribe('A', kId, {id_});
  hechos_[kId] = {id_};
  for (const QString& hecho : hechos) {
    Escribe('A', hecho, {});
    hechos_[hecho] = {};
  }
  // Begun once Inicia returns: the data the save started with are in the
  // file, in a write of their own, as a screen that starts again finds them.
  Vuelca(false);
  inicio_ = datos;
  pendiente_ = true;
  tanda_.emplace();
}

void UnidadTrabajo::Termina() {
  // The notices of changes done go only after the journal says so.
  if (!avisosPorQuitar_.isEmpty()) Vuelca();
  porEscribir_.clear();
  urgente_ = false;
  tanda_.reset();
  Cierra();
  // The notices of changes the save gave up (undone, or ended by an error)
  // go with it: nobody will finish them.
  for (const QString& aviso : AvisosDeCambios(false)) pendientes::Quita(aviso);
  // The notices of changes done no notice replaced, before the journal
  // that names them goes: no run would clear them after it.
  pendientes::QuitaRetirados();
  ::unlink(QFile::encodeName(ruta_).constData());
  pendiente_ = false;
  escrituras_ = 0;
  id_.clear();
  inicio_.clear();
  hechos_.clear();
  iniciados_.clear();
  reservadas_.clear();
}

QStringList UnidadTrabajo::AvisosDeCambios(bool hechos) const {
  QStringList r;
  for (auto i = hechos_.constBegin(); i != hechos_.constEnd(); ++i)
    if (i.key().contains(u'=') && hechos_.contains(i.key().section(u'=', 0, -2)) == hechos &&
        pendientes::EsAviso(i->value(0)))
      r << i->value(0);
  return r;
}

std::optional<QStringList> UnidadTrabajo::Resultado(const QString& paso) const {
  const auto i = hechos_.constFind(paso);
  if (i == hechos_.constEnd()) return std::nullopt;
  return *i;
}

void UnidadTrabajo::AnotaAgregada(const QString& paso, const QString& tabla, qint64 registro) {
  Escribe('R', paso, {tabla, QString::number(registro)});
  hechos_[paso] = {QString::number(registro)};
  iniciados_.remove(paso);
  reservadas_.remove(paso);
  ++escrituras_;
}

void UnidadTrabajo::EmpiezaPaso(const QString& paso, bool urgente) {
  if (iniciados_.contains(paso)) return;
  Escribe('P', paso, {}, urgente);
  iniciados_.insert(paso);
}

void UnidadTrabajo::AnotaReservadas(const QStringList& pasos, const QString& tabla, qint64 primero,
                                    const QVector<QByteArray>& firmas) {
  falla::Punto(guardado::puntos::kReservado);
  for (qsizetype j = 0; j < pasos.size(); ++j)
    Escribe('X', pasos[j], {tabla, QString::number(primero + j), QString::fromLatin1(firmas[j].toHex())});
  Vuelca();
  for (qsizetype j = 0; j < pasos.size(); ++j) reservadas_[pasos[j]] = {primero + j, firmas[j]};
  falla::Punto(guardado::puntos::kReservado);
}

qint64 UnidadTrabajo::Agrega(db::Tabla& tabla, const QString& paso, const Llenado& llena, bool renueva) {
  if (const auto hecho = Resultado(paso)) {
    const qint64 registro = hecho->value(0).toLongLong();
    tabla.VeARegistro(registro);
    return registro;
  }
  const QString nombre = tabla.NombreTabla();
  if (const auto r = reservadas_.constFind(paso); r != reservadas_.constEnd()) {
    qint64 registro = r->registro;
    auto estado = tabla.EstadoReserva(registro, r->firma);
    // A row numbered under the numbering lock is the only one with its
    // bytes: made live and then moved by a pack, it is found by them.
    if (estado == db::Tabla::Reserva::Ajena && renueva) {
      if (const qint64 movida = tabla.RegistroConFirma(r->firma, registro); movida > 0) {
        registro = movida;
        estado = db::Tabla::Reserva::Viva;
      }
    }
    switch (estado) {
      case db::Tabla::Reserva::Reservada:
        if (renueva) break;
        tabla.Restituye(registro);
        [[fallthrough]];
      case db::Tabla::Reserva::Viva:
        tabla.VeARegistro(registro);
        falla::Punto(guardado::puntos::kEscrito);
        AnotaAgregada(paso, nombre, registro);
        return registro;
      case db::Tabla::Reserva::Ajena:
        // The reserved row is gone (the table was packed while it was
        // deleted): the row is appended anew.
        break;
    }
  } else {
    EmpiezaPaso(paso);
  }
  tabla.Append();
  qint64 registro = 0;
  try {
    llena(tabla);
    registro = tabla.PostReservado(
        [&](qint64 n, const QByteArray& firma) { AnotaReservadas({paso}, nombre, n, {firma}); });
  } catch (...) {
    if (tabla.State() == db::Dataset::Estado::Insertando) tabla.Cancel();
    throw;
  }
  falla::Punto(guardado::puntos::kEscrito);
  AnotaAgregada(paso, nombre, registro);
  return registro;
}

QVector<qint64> UnidadTrabajo::AgregaVarias(db::Tabla& tabla, const QStringList& pasos, const QVector<Llenado>& llenas) {
  QVector<qint64> registros(pasos.size());
  QStringList nuevos;
  QVector<Llenado> nuevas;
  QVector<qsizetype> lugares;
  for (qsizetype i = 0; i < pasos.size(); ++i) {
    if (Hecho(pasos[i]) || reservadas_.contains(pasos[i])) {
      registros[i] = Agrega(tabla, pasos[i], llenas[i]);
      continue;
    }
    nuevos << pasos[i];
    nuevas << llenas[i];
    lugares << i;
  }
  if (nuevos.size() == 1) registros[lugares[0]] = Agrega(tabla, nuevos[0], nuevas[0]);
  if (nuevos.size() <= 1) return registros;
  const QString nombre = tabla.NombreTabla();
  for (const QString& paso : std::as_const(nuevos)) EmpiezaPaso(paso);
  const qint64 primero = tabla.PostReservados(
      nuevas, [&](qint64 n, const QVector<QByteArray>& firmas) { AnotaReservadas(nuevos, nombre, n, firmas); });
  falla::Punto(guardado::puntos::kEscrito);
  for (qsizetype j = 0; j < nuevos.size(); ++j) {
    AnotaAgregada(nuevos[j], nombre, primero + j);
    registros[lugares[j]] = primero + j;
  }
  return registros;
}

void UnidadTrabajo::QuitaAgregada(const QString& paso, const QString& deshace, db::Tabla& tabla) {
  Fija(deshace, [&] {
    qint64 registro = 0;
    if (const auto hecho = Resultado(paso)) {
      registro = hecho->value(0).toLongLong();
    } else if (const auto r = reservadas_.constFind(paso); r != reservadas_.constEnd()) {
      // Only a reserved row that went live is there to delete.
      if (tabla.EstadoReserva(r->registro, r->firma) == db::Tabla::Reserva::Viva) registro = r->registro;
    }
    if (registro > 0 && tabla.VeARegistro(registro)) tabla.Delete();
  });
}

namespace {

const QString kDocumento = QStringLiteral("@documento");
const QString kDejada = QStringLiteral("dejada");

// One try of a change step, journaled before it writes: its notice, then
// each field with what the row held and what the try writes.
QString NombreIntento(const QString& paso, int intento) { return paso + u'=' + QString::number(intento); }

struct Intento {
  QString aviso;
  ValoresFila encontrados, escritos;
};

QStringList CodificaIntento(const Intento& i) {
  QStringList r{i.aviso};
  for (qsizetype k = 0; k < i.escritos.size(); ++k)
    r << i.escritos[k].first << CodificaValor(i.encontrados.value(k).second) << CodificaValor(i.escritos[k].second);
  return r;
}

Intento DecodificaIntento(const QStringList& textos) {
  Intento i;
  i.aviso = textos.value(0);
  for (qsizetype k = 1; k + 2 < textos.size(); k += 3) {
    i.encontrados.append({textos[k], DecodificaValor(textos[k + 1])});
    i.escritos.append({textos[k], DecodificaValor(textos[k + 2])});
  }
  return i;
}

QString TextoValores(const ValoresFila& valores) {
  QStringList r;
  for (const auto& [nombre, valor] : valores) r << nombre + u'=' + (valor.isValid() ? valor.toString() : QString());
  return r.join(u' ');
}

enum class Desenlace { Escrito, NoEscrito, Incierto };

// Whether a former try's write is in the row: as its notice says, or as the
// row compares when nobody decided it.
Desenlace DesenlaceDe(const Intento& previo, const db::Dataset& fila) {
  switch (pendientes::EstadoDe(previo.aviso)) {
    case pendientes::Estado::Escrito: return Desenlace::Escrito;
    case pendientes::Estado::NoEscrito:
    // A try whose notice was never made whole never wrote.
    case pendientes::Estado::Ninguno: return Desenlace::NoEscrito;
    case pendientes::Estado::Pendiente: break;
  }
  if (Coinciden(fila, previo.escritos)) return Desenlace::Escrito;
  if (Coinciden(fila, previo.encontrados)) return Desenlace::NoEscrito;
  return Desenlace::Incierto;
}

}  // namespace

void UnidadTrabajo::Documento(const QString& texto) {
  if (Documento() == texto) return;
  Escribe('A', kDocumento, {texto});
  hechos_[kDocumento] = {texto};
}

QString UnidadTrabajo::Documento() const {
  const auto i = hechos_.constFind(kDocumento);
  return i != hechos_.constEnd() ? i->value(0) : QString();
}

void UnidadTrabajo::TerminaPaso(const QString& paso, const QStringList& valores) {
  Escribe('H', paso, valores);
  iniciados_.remove(paso);
  hechos_[paso] = valores;
  ++escrituras_;
}

UnidadTrabajo::Cambio UnidadTrabajo::Cambia(const QString& paso, db::Tabla& tabla,
                                            const std::function<ValoresFila(const db::Dataset& fila)>& calcula) {
  int intentos = 0;
  while (hechos_.contains(NombreIntento(paso, intentos + 1))) ++intentos;
  const auto ultimo = [&] {
    return intentos > 0 ? DecodificaIntento(hechos_.value(NombreIntento(paso, intentos))) : Intento();
  };
  if (const auto hecho = Resultado(paso)) {
    const Intento i = ultimo();
    return {i.encontrados, i.escritos, hecho->value(0) == kDejada};
  }
  const bool propia = tabla.State() == db::Dataset::Estado::Navegando;
  if (propia) tabla.Edit();
  Intento nuevo;
  try {
    pendientes::Resuelve(tabla);
    if (intentos > 0) {
      const Intento previo = ultimo();
      const Desenlace d = DesenlaceDe(previo, tabla);
      if (d != Desenlace::NoEscrito) {
        if (propia) tabla.Cancel();
        const bool dejado = d == Desenlace::Incierto;
        if (dejado)
          RegistraBitacora(QStringLiteral("AVISO AL ADMINISTRADOR: %1 quedó a medias y otra estación cambió después "
                                          "la fila %2 de %3 sin decir si el cambio de este documento estaba en ella; "
                                          "la fila quedó como estaba (%4), el documento quería pasarla de %5 a %6: "
                                          "revísela")
                               .arg(Documento().isEmpty() ? QFileInfo(ruta_).fileName() : Documento())
                               .arg(tabla.RecNo())
                               .arg(tabla.NombreTabla(), TextoValores(LeeValores(tabla, previo.escritos)),
                                    TextoValores(previo.encontrados), TextoValores(previo.escritos)));
        TerminaPaso(paso, dejado ? QStringList{kDejada} : QStringList());
        avisosPorQuitar_ << previo.aviso;
        return {previo.encontrados, previo.escritos, dejado};
      }
      // Not written: the step is applied to the row as it now stands.
      pendientes::Quita(previo.aviso);
    }
    nuevo.escritos = calcula(tabla);
    nuevo.encontrados = LeeValores(tabla, nuevo.escritos);
    if (!nuevo.escritos.isEmpty()) {
      nuevo.aviso = AnotaIntento(paso, intentos + 1, tabla, nuevo.encontrados, nuevo.escritos);
      if (urgente_) Vuelca();
      EscribeIntento(nuevo.aviso, NombreIntento(paso, intentos + 1), tabla, nuevo.encontrados, nuevo.escritos);
    } else if (propia) {
      tabla.Cancel();
    } else {
      tabla.Post();
    }
  } catch (...) {
    if (propia && tabla.State() != db::Dataset::Estado::Navegando) tabla.Cancel();
    throw;
  }
  TerminaCambio(paso, nuevo.aviso);
  return {nuevo.encontrados, nuevo.escritos, false};
}

QString UnidadTrabajo::AnotaIntento(const QString& paso, int intento, const db::Dataset& fila,
                                    const ValoresFila& encontrados, const ValoresFila& escritos) {
  // The slots of the notices of changes done are free again once the
  // journal holds them done.
  if (diferidos_ >= kIntentosSinDiario) Vuelca();
  Intento i;
  i.aviso = pendientes::NombreAviso(fila);
  i.encontrados = encontrados;
  i.escritos = escritos;
  // The try's notice tells it when the journal names the notice's file and
  // the notice can name the save.
  const QString archivo = kAvisos + pendientes::ArchivoDeAviso(i.aviso);
  const bool diferido = !id_.isEmpty() && hechos_.contains(archivo) && !aplicadaSinDiario_;
  if (!id_.isEmpty()) Anota(archivo);
  EmpiezaPaso(paso, !diferido);
  const QString nombre = NombreIntento(paso, intento);
  const QStringList valores = CodificaIntento(i);
  Escribe('A', nombre, valores, !diferido);
  hechos_[nombre] = valores;
  if (diferido) ++diferidos_;
  return i.aviso;
}

pendientes::Origen UnidadTrabajo::OrigenDe(const QString& intento) const {
  return {Documento(), id_, intento};
}

void UnidadTrabajo::RecogeIntentos() {
  if (id_.isEmpty()) return;
  QList<pendientes::AvisoDeDiario> avisos;
  for (auto i = hechos_.constBegin(); i != hechos_.constEnd(); ++i)
    if (i.key().startsWith(kAvisos)) avisos << pendientes::AvisosDelDiario(i.key().mid(kAvisos.size()), id_);
  // Each step's tries in their order, so a try's number follows the last.
  std::sort(avisos.begin(), avisos.end(), [](const auto& a, const auto& b) {
    const QString pa = a.intento.section(u'=', 0, -2), pb = b.intento.section(u'=', 0, -2);
    if (pa != pb) return pa < pb;
    return a.intento.section(u'=', -1).toInt() < b.intento.section(u'=', -1).toInt();
  });
  for (const pendientes::AvisoDeDiario& a : std::as_const(avisos)) {
    const QString paso = a.intento.section(u'=', 0, -2);
    if (paso.isEmpty() || hechos_.contains(a.intento)) continue;
    if (!hechos_.contains(paso)) EmpiezaPaso(paso);
    const QStringList valores = CodificaIntento({a.nombre, a.encontrados, a.escritos});
    Escribe('A', a.intento, valores);
    hechos_[a.intento] = valores;
  }
}

void UnidadTrabajo::EscribeIntento(const QString& aviso, const QString& intento, db::Tabla& tabla,
                                   const ValoresFila& encontrados, const ValoresFila& escritos) {
  falla::Punto(guardado::puntos::kAviso);
  pendientes::Anuncia(aviso, tabla, OrigenDe(intento), encontrados, escritos);
  EscribeValores(tabla, escritos);
  tabla.Post();
}

void UnidadTrabajo::TerminaCambio(const QString& paso, const QString& aviso) {
  falla::Punto(guardado::puntos::kEscrito);
  TerminaPaso(paso, {});
  if (!aviso.isEmpty()) avisosPorQuitar_ << aviso;
}

std::optional<UnidadTrabajo::Pareja> UnidadTrabajo::CambiaJuntos(
    const QString& paso1, db::Tabla& tabla1, const std::function<ValoresFila(const db::Dataset& fila)>& calcula1,
    const QString& paso2, db::Tabla& tabla2, const std::function<ValoresFila(const db::Dataset& fila)>& calcula2) {
  const auto visto = [this](const QString& paso) { return hechos_.contains(paso) || iniciados_.contains(paso); };
  if (visto(paso1) || visto(paso2) || paso1 == paso2 ||
      (tabla1.Carpeta().compare(tabla2.Carpeta(), Qt::CaseInsensitive) == 0 &&
       tabla1.NombreTabla().compare(tabla2.NombreTabla(), Qt::CaseInsensitive) == 0))
    return std::nullopt;
  using Estado = db::Dataset::Estado;
  const bool propia1 = tabla1.State() == Estado::Navegando;
  const bool propia2 = tabla2.State() == Estado::Navegando;
  // Each row as its writer had it when this began: let go of what was taken
  // here.
  const auto suelta = [&] {
    if (propia2 && tabla2.State() != Estado::Navegando) tabla2.Cancel();
    if (propia1 && tabla1.State() != Estado::Navegando) tabla1.Cancel();
  };
  if (propia1) tabla1.Edit();
  if (propia2) {
    // Taken at once or not at all: waiting for it while holding the first
    // could wait on a station that waits for the first.
    try {
      tabla2.Edit();
    } catch (const plat::Error& e) {
      suelta();
      if (e.clase() != plat::Clase::Bloqueado) throw;
      return std::nullopt;
    }
    if (tabla2.State() != Estado::Editando) {
      suelta();
      return std::nullopt;
    }
  }
  Intento a, b;
  try {
    pendientes::Resuelve(tabla1);
    pendientes::Resuelve(tabla2);
    a.escritos = calcula1(tabla1);
    a.encontrados = LeeValores(tabla1, a.escritos);
    if (a.escritos.isEmpty()) {
      // The first changes nothing: the second is not made.
      if (propia2) tabla2.Cancel();
      if (propia1) tabla1.Cancel();
      else tabla1.Post();
      TerminaCambio(paso1, {});
      return Pareja{{a.encontrados, a.escritos, false}, std::nullopt};
    }
    b.escritos = calcula2(tabla2);
    b.encontrados = LeeValores(tabla2, b.escritos);
    a.aviso = AnotaIntento(paso1, 1, tabla1, a.encontrados, a.escritos);
    if (!b.escritos.isEmpty()) b.aviso = AnotaIntento(paso2, 1, tabla2, b.encontrados, b.escritos);
    if (urgente_) Vuelca();
    if (b.escritos.isEmpty()) {
      EscribeIntento(a.aviso, NombreIntento(paso1, 1), tabla1, a.encontrados, a.escritos);
    } else {
      // Both notices before either row (each row after its own, as a change
      // makes them), in one write where their slots allow.
      falla::Punto(guardado::puntos::kAviso);
      falla::Punto(guardado::puntos::kAviso);
      pendientes::AnunciaDos(a.aviso, tabla1, OrigenDe(NombreIntento(paso1, 1)), a.encontrados, a.escritos, b.aviso,
                             tabla2, OrigenDe(NombreIntento(paso2, 1)), b.encontrados, b.escritos);
      EscribeValores(tabla1, a.escritos);
      tabla1.Post();
    }
  } catch (...) {
    suelta();
    throw;
  }
  TerminaCambio(paso1, a.aviso);
  Pareja r{{a.encontrados, a.escritos, false}, std::nullopt};
  try {
    if (!b.escritos.isEmpty()) {
      EscribeValores(tabla2, b.escritos);
      tabla2.Post();
    } else if (propia2) {
      tabla2.Cancel();
    } else {
      tabla2.Post();
    }
  } catch (const plat::Error& e) {
    if (tabla2.State() != Estado::Navegando) tabla2.Cancel();
    qWarning("%s", qUtf8Printable(e.mensaje()));
    return r;
  }
  TerminaCambio(paso2, b.aviso);
  r.segundo = Cambio{b.encontrados, b.escritos, false};
  return r;
}

void UnidadTrabajo::Fija(const QString& paso, const std::function<void()>& cambio) {
  if (hechos_.contains(paso)) return;
  cambio();
  falla::Punto(guardado::puntos::kEscrito);
  TerminaPaso(paso, {});
}

QStringList UnidadTrabajo::Aplica(const QString& paso, const std::function<QStringList()>& cambio,
                                  const std::function<QStringList()>& dudoso) {
  if (const auto hecho = Resultado(paso)) return *hecho;
  QStringList valores;
  if (iniciados_.contains(paso)) {
    valores = dudoso();
  } else {
    EmpiezaPaso(paso);
    valores = cambio();
    falla::Punto(guardado::puntos::kEscrito);
  }
  TerminaPaso(paso, valores);
  // Lost to a kill, its end would leave it to `dudoso`: it reaches the
  // journal before a notice tells a try the journal does not hold.
  aplicadaSinDiario_ = true;
  return valores;
}

QStringList UnidadTrabajo::Repite(const QString& paso, const std::function<QStringList()>& cambio) {
  if (const auto hecho = Resultado(paso)) return *hecho;
  EmpiezaPaso(paso, false);
  const QStringList valores = cambio();
  falla::Punto(guardado::puntos::kEscrito);
  TerminaPaso(paso, valores);
  return valores;
}

void UnidadTrabajo::Anota(const QString& paso, const QStringList& valores, bool urgente) {
  if (hechos_.contains(paso)) return;
  Escribe('A', paso, valores, urgente);
  hechos_[paso] = valores;
}

void UnidadTrabajo::Toma(const QString& clave) { Anota(kToma + clave); }

QStringList UnidadTrabajo::Documentos() const {
  QStringList r;
  for (auto i = hechos_.constBegin(); i != hechos_.constEnd(); ++i)
    if (i.key().startsWith(kToma)) r << i.key().mid(kToma.size());
  return r;
}

QList<QStringList> UnidadTrabajo::HechosCon(const QString& prefijo) const {
  QStringList pasos;
  for (auto i = hechos_.constBegin(); i != hechos_.constEnd(); ++i)
    if (i.key().startsWith(prefijo)) pasos << i.key();
  pasos.sort();
  QList<QStringList> r;
  for (const QString& paso : std::as_const(pasos)) r << hechos_.value(paso);
  return r;
}

QString UnidadTrabajo::Quien() const { return hechos_.value(kQuien).value(0); }

UnidadTrabajo::Resumen UnidadTrabajo::LeeResumen(const QString& ruta) {
  Resumen r;
  QByteArray bytes;
  try {
    bytes = fs::LeeBytes(ruta);
  } catch (const plat::Error& e) {
    if (e.clase() == plat::Clase::NoExiste) return r;
    throw;
  }
  bytes.truncate(bytes.lastIndexOf('\n') + 1);
  for (const QByteArray& linea : bytes.split('\n')) {
    if (linea.startsWith("I\t")) {
      r.pendiente = true;
      continue;
    }
    if (!linea.startsWith("A\t")) continue;
    const QStringList partes = QString::fromUtf8(linea).split(u'\t');
    const QString paso = Desescapa(partes.value(1), nullptr);
    if (paso == kQuien) r.quien = Desescapa(partes.value(2), nullptr);
    else if (paso == kId) r.id = Desescapa(partes.value(2), nullptr);
    else if (paso.startsWith(kToma)) r.documentos << paso.mid(kToma.size());
  }
  return r;
}

DiarioReclamado::DiarioReclamado(const QString& carpeta, const QString& archivo, bool espera)
    : reclamo_(std::make_unique<trabajos::Reclamo>(carpeta, archivo, espera)) {
  if (reclamo_->Tiene()) unidad_.emplace(carpeta, archivo);
}

DiarioReclamado::~DiarioReclamado() { unidad_.reset(); }
