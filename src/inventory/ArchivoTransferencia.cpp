/*
 * Ties the removal of imported bytes from the transfer file to a save's unit of work. Datos
 * records the file, the length of what was read and a SHA-256 hex digest of it; Toma, before the
 * save, takes the folder's claim, finishes a dead station's import of the same key and checks that
 * the file still begins with those bytes; QuitaLeidos registers a named step that cuts them off.
 * Resto is the shared check: the file matches only while its first `largo` bytes hash to the
 * stored digest, so a step run twice finds no match and leaves the file alone.
 */
#include "inventory/ArchivoTransferencia.h"

#include "platform/Error.h"
#include "platform/fs/AntesDeEscribir.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"

#include <QCryptographicHash>

#include <optional>

namespace transferencia {

namespace {

const QString kDatoArchivo = QStringLiteral("importado");
const QString kDatoLargo = QStringLiteral("importadoLargo");
const QString kDatoFirma = QStringLiteral("importadoFirma");
// The name under which QuitaLeidos registers its step with UnidadTrabajo::Fija.
const QString kPaso = QStringLiteral("IMPORTADO");

QString Firma(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// What the file holds after the bytes a save read (`largo` of them, with
// `firma`), or nullopt when it does not begin with them (or is gone).
std::optional<QByteArray> Resto(const QString& archivo, qsizetype largo, const QString& firma) {
  if (!fs::ExisteArchivo(archivo)) return std::nullopt;
  const QByteArray bytes = fs::LeeBytes(archivo);
  // A file shorter than what was read, or whose first bytes hash differently, does not begin with
  // them.
  if (bytes.size() < largo || Firma(bytes.left(largo)) != firma) return std::nullopt;
  return bytes.mid(largo);
}

}  // namespace

UnidadTrabajo::Datos Datos(const QString& archivo, const QByteArray& leidos) {
  return {{kDatoArchivo, archivo}, {kDatoLargo, QString::number(leidos.size())}, {kDatoFirma, Firma(leidos)}};
}

QString Archivo(const UnidadTrabajo::Datos& datos) { return UnidadTrabajo::Dato(datos, kDatoArchivo); }

QString Clave(const QString& archivo) { return trabajos::ClaveDocumento(QString::fromLatin1(kArchivo), archivo); }

std::unique_ptr<trabajos::Reclamo> Toma(const UnidadTrabajo::Datos& datos, const QString& carpetaDatos,
                                        const std::function<void(const QString&)>& aviso) {
  const QString archivo = Archivo(datos);
  if (archivo.isEmpty()) return nullptr;
  auto reclamo = std::make_unique<trabajos::Reclamo>(fs::CarpetaDe(archivo), QString::fromLatin1(kArchivo), false);
  // A claim that could not be taken means another station is importing this file.
  if (!reclamo->Tiene())
    throw plat::Error(plat::Clase::EnUso,
                      QStringLiteral("Otra estación está importando %1; no se guardó el documento").arg(archivo));
  if (!carpetaDatos.isEmpty()) {
    const trabajos::Desenlace d = trabajos::TerminaMuertos(carpetaDatos, Clave(archivo), aviso);
    // A non-empty `ajeno` means a dead station's import of this file could not be finished here.
    if (!d.ajeno.isEmpty())
      throw plat::Error(plat::Clase::EnUso, d.ajeno + QStringLiteral("; no se guardó el documento"));
  }
  if (!Resto(archivo, UnidadTrabajo::Dato(datos, kDatoLargo).toLongLong(), UnidadTrabajo::Dato(datos, kDatoFirma)))
    throw plat::Error(plat::Clase::General,
                      QStringLiteral("Los movimientos leídos de %1 ya se importaron o el archivo cambió; no se guardó "
                                     "el documento")
                          .arg(archivo));
  return reclamo;
}

void QuitaLeidos(UnidadTrabajo& u) {
  const QString archivo = u.Dato(kDatoArchivo);
  if (archivo.isEmpty()) return;
  u.Fija(kPaso, [&] {
    const auto resto = Resto(archivo, u.Dato(kDatoLargo).toLongLong(), u.Dato(kDatoFirma));
    if (!resto) return;
    // Bytes added after the read are kept: the file is rewritten atomically with only them.
    if (!resto->isEmpty()) {
      fs::EscribeAtomico(archivo, *resto);
      return;
    }
    fs::AntesDeEscribir::Avisa();
    // A failed delete counts as done when the file is gone anyway.
    if (!fs::BorraArchivo(archivo) && fs::ExisteArchivo(archivo))
      throw plat::Error(plat::Clase::Io, QStringLiteral("No se pudo borrar %1").arg(archivo));
  });
}

}  // namespace transferencia
