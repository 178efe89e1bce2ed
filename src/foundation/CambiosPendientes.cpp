#include "foundation/CambiosPendientes.h"

#include "platform/Error.h"
#include "platform/db/Dataset.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Rutas.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace pendientes {

namespace {

const QString kCarpeta = QStringLiteral("Pendientes");
// The endings of a notice: undecided, written, not written; earlier copies
// of the program made a notice as a temporary file first.
const QString kPendiente = QStringLiteral(".pnd");
const QString kEscrito = QStringLiteral(".si");
const QString kNoEscrito = QStringLiteral(".no");
const QString kTemporal = QStringLiteral(".tmp");

QString CarpetaDe(const QString& carpetaTabla) { return fs::Local(fs::Une(carpetaTabla, kCarpeta)); }

// The start of the names of a row's notices: "<TABLE>.<record>.".
QString PrefijoFila(const QString& archivo, qint64 registro) {
  return archivo.toUpper() + u'.' + QString::number(registro) + u'.';
}

bool Renombra(const QString& de, const QString& a) {
  return std::rename(QFile::encodeName(de).constData(), QFile::encodeName(a).constData()) == 0;
}

struct Aviso {
  ValoresFila encontrados, escritos;
};

std::optional<Aviso> LeeAviso(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
  if (!doc.isObject()) return std::nullopt;
  Aviso a;
  for (const QJsonValue& v : doc.object().value(QStringLiteral("campos")).toArray()) {
    const QJsonArray c = v.toArray();
    const QString nombre = c.at(0).toString();
    a.encontrados.append({nombre, DecodificaValor(c.at(1).toString())});
    a.escritos.append({nombre, DecodificaValor(c.at(2).toString())});
  }
  if (a.escritos.isEmpty()) return std::nullopt;
  return a;
}

// The undecided notices of `carpeta` whose names start with `prefijo`,
// read from the folder in one pass (none when there is no folder).
QStringList Nombres(const QString& carpeta, const QString& prefijo) {
  QStringList r;
  DIR* dir = ::opendir(QFile::encodeName(carpeta).constData());
  if (!dir) return r;
  const QByteArray inicio = QFile::encodeName(prefijo);
  const QByteArray fin = QFile::encodeName(kPendiente);
  while (const dirent* e = ::readdir(dir)) {
    const QByteArrayView nombre(e->d_name);
    if (nombre.size() > inicio.size() + fin.size() && nombre.startsWith(inicio) && nombre.endsWith(fin))
      r << QFile::decodeName(e->d_name);
  }
  ::closedir(dir);
  return r;
}

}  // namespace

QString NombreAviso(const db::Dataset& fila) {
  return fs::Une(CarpetaDe(fila.Carpeta()),
                 PrefijoFila(fila.NombreTabla(), fila.RecNo()) + QUuid::createUuid().toString(QUuid::Id128));
}

void Anuncia(const QString& aviso, const db::Dataset& fila, const QString& documento,
             const ValoresFila& encontrados, const ValoresFila& escritos) {
  QJsonArray campos;
  for (qsizetype i = 0; i < escritos.size(); ++i)
    campos.append(QJsonArray{escritos[i].first, CodificaValor(encontrados.value(i).second),
                             CodificaValor(escritos[i].second)});
  const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("documento"), documento},
                                                     {QStringLiteral("tabla"), fila.NombreTabla()},
                                                     {QStringLiteral("registro"), fila.RecNo()},
                                                     {QStringLiteral("campos"), campos}})
                               .toJson(QJsonDocument::Compact);
  // Written whole in one call under its final name: a notice cut short by
  // a kill is no JSON, and a notice that does not read whole was never made
  // (LeeAviso). The folder is made the first time it is missing.
  const QByteArray ruta = QFile::encodeName(aviso + kPendiente);
  int fd = ::open(ruta.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 && errno == ENOENT && fs::CreaCarpeta(fs::CarpetaDe(aviso)))
    fd = ::open(ruta.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw plat::ErrorDeSistema(QStringLiteral("No se pudo escribir el aviso de cambio ") + aviso, errno);
  qsizetype hechos = 0;
  int error = 0;
  falla::Punto(puntos::kAvisoAMedias, [&] {
    (void)!::write(fd, bytes.constData(), static_cast<size_t>(bytes.size() / 2));
  });
  while (hechos < bytes.size() && error == 0) {
    const ssize_t n = ::write(fd, bytes.constData() + hechos, static_cast<size_t>(bytes.size() - hechos));
    if (n > 0) hechos += n;
    else if (n < 0 && errno != EINTR) error = errno;
    else if (n == 0) error = EIO;
  }
  // A network folder tells a write the server refused at the close.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(ruta.constData());
    throw plat::ErrorDeSistema(QStringLiteral("No se pudo escribir el aviso de cambio ") + aviso, error);
  }
}

Estado EstadoDe(const QString& aviso) {
  if (QFile::exists(aviso + kEscrito)) return Estado::Escrito;
  if (QFile::exists(aviso + kNoEscrito)) return Estado::NoEscrito;
  // A notice a kill cut short was never made whole: the row was not written.
  if (LeeAviso(aviso + kPendiente)) return Estado::Pendiente;
  return Estado::Ninguno;
}

void Quita(const QString& aviso) {
  // A notice has one name at a time: undecided, or as a writer decided it
  // (renamed); a temporary one only as earlier copies of the program made
  // them. The first removed is the notice.
  for (const QString& fin : {kPendiente, kEscrito, kNoEscrito, kTemporal})
    if (::unlink(QFile::encodeName(aviso + fin).constData()) == 0 || errno != ENOENT) return;
}

bool EsAviso(const QString& texto) {
  return texto.contains(u'/' + kCarpeta + u'/') && !QFileInfo(texto).fileName().isEmpty();
}

void Resuelve(const db::Dataset& fila) {
  // One look at the folder: none there (ENOENT) is no notice.
  const QString carpeta = CarpetaDe(fila.Carpeta());
  const QString prefijo = PrefijoFila(fila.NombreTabla(), fila.RecNo());
  for (const QString& nombre : Nombres(carpeta, prefijo)) {
    const QString ruta = carpeta + u'/' + nombre;
    const std::optional<Aviso> a = LeeAviso(ruta);
    if (!a) continue;
    const QString base = ruta.chopped(kPendiente.size());
    if (Coinciden(fila, a->escritos)) Renombra(ruta, base + kEscrito);
    else if (Coinciden(fila, a->encontrados)) Renombra(ruta, base + kNoEscrito);
  }
}

bool TieneAvisos(const QString& carpeta, const QString& archivo) {
  return !Nombres(CarpetaDe(carpeta), archivo.toUpper() + u'.').isEmpty();
}

}  // namespace pendientes
