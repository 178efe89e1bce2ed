#include "foundation/CambiosPendientes.h"

#include "platform/Error.h"
#include "platform/db/Dataset.h"
#include "platform/fs/Rutas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <optional>

namespace pendientes {

namespace {

const QString kCarpeta = QStringLiteral("Pendientes");
// The endings of a notice: undecided, written, not written; a notice being
// made is a temporary file first.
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

}  // namespace

QString NombreAviso(const db::Dataset& fila) {
  return fs::Une(CarpetaDe(fila.Carpeta()),
                 PrefijoFila(fila.NombreTabla(), fila.RecNo()) + QUuid::createUuid().toString(QUuid::Id128));
}

void Anuncia(const QString& aviso, const db::Dataset& fila, const QString& documento,
             const ValoresFila& encontrados, const ValoresFila& escritos) {
  const QString carpeta = CarpetaDe(fila.Carpeta());
  if (!fs::ExisteCarpeta(carpeta)) fs::CreaCarpeta(carpeta);
  QJsonArray campos;
  for (qsizetype i = 0; i < escritos.size(); ++i)
    campos.append(QJsonArray{escritos[i].first, CodificaValor(encontrados.value(i).second),
                             CodificaValor(escritos[i].second)});
  const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("documento"), documento},
                                                     {QStringLiteral("tabla"), fila.NombreTabla()},
                                                     {QStringLiteral("registro"), fila.RecNo()},
                                                     {QStringLiteral("campos"), campos}})
                               .toJson(QJsonDocument::Compact);
  // Written under a temporary name and renamed: a notice is whole or absent.
  QFile f(aviso + kTemporal);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
    throw plat::Error(plat::Clase::Io, QStringLiteral("No se pudo escribir el aviso de cambio ") + f.fileName());
  f.close();
  if (!Renombra(aviso + kTemporal, aviso + kPendiente))
    throw plat::ErrorDeSistema(QStringLiteral("No se pudo escribir el aviso de cambio ") + aviso, errno);
}

Estado EstadoDe(const QString& aviso) {
  if (QFile::exists(aviso + kEscrito)) return Estado::Escrito;
  if (QFile::exists(aviso + kNoEscrito)) return Estado::NoEscrito;
  if (QFile::exists(aviso + kPendiente)) return Estado::Pendiente;
  return Estado::Ninguno;
}

void Quita(const QString& aviso) {
  for (const QString& fin : {kPendiente, kEscrito, kNoEscrito, kTemporal}) QFile::remove(aviso + fin);
}

bool EsAviso(const QString& texto) {
  return texto.contains(u'/' + kCarpeta + u'/') && !QFileInfo(texto).fileName().isEmpty();
}

void Resuelve(const db::Dataset& fila) {
  const QString carpeta = CarpetaDe(fila.Carpeta());
  const QDir dir(carpeta);
  if (!dir.exists()) return;
  const QString prefijo = PrefijoFila(fila.NombreTabla(), fila.RecNo());
  for (const QString& nombre : dir.entryList({prefijo + u'*' + kPendiente}, QDir::Files)) {
    const QString ruta = dir.filePath(nombre);
    const std::optional<Aviso> a = LeeAviso(ruta);
    if (!a) continue;
    const QString base = ruta.chopped(kPendiente.size());
    if (Coinciden(fila, a->escritos)) Renombra(ruta, base + kEscrito);
    else if (Coinciden(fila, a->encontrados)) Renombra(ruta, base + kNoEscrito);
  }
}

bool TieneAvisos(const QString& carpeta, const QString& archivo) {
  const QDir dir(CarpetaDe(carpeta));
  return dir.exists() && !dir.entryList({archivo.toUpper() + QStringLiteral(".*") + kPendiente}, QDir::Files).isEmpty();
}

}  // namespace pendientes
