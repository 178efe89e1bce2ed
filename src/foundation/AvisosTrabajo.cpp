/*
 * Builds the Spanish messages that tell how a work was stopped or later finished, and passes
 * finished-work notices between stations through a text file beside the work's journal.
 * ConArticulo names the document, and that text feeds TextoDetenido and TextoTerminado. DejaAviso
 * appends one line per notice, and TomaAvisos reads every line and then deletes the file. File
 * errors from either are logged with qWarning and never thrown.
 */
#include "foundation/AvisosTrabajo.h"

#include "platform/Error.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"

#include <QtGlobal>

namespace trabajos {

namespace {

// "de la Remisión 12", "del movimiento 4".
QString DeDocumento(const QString& documento) {
  // Merges the article into the preposition, so "el Pedido 3" becomes "del Pedido 3"; any other
  // text gets "de ", as in "de la Remisión 12".
  if (documento.startsWith(QStringLiteral("el "))) return QStringLiteral("del ") + documento.mid(3);
  return QStringLiteral("de ") + documento;
}

// The file of the notices beside a journal: "<journal>.avisos" for its
// ".jnl" (the sweeps of the folder of unfinished work take neither).
QString RutaAvisosDiario(const QString& diario) {
  QString ruta = diario;
  // The ending is matched without case, so "x/a.JNL" gives "x/a.avisos"; any other name keeps all
  // of it and gains ".avisos".
  if (ruta.endsWith(QStringLiteral(".jnl"), Qt::CaseInsensitive)) ruta.chop(4);
  return ruta + QStringLiteral(".avisos");
}

}  // namespace

QString ConArticulo(const QString& tipo, const QString& numero) {
  // Only kinds starting with "Pedido" or "movimiento", in any case, take "el"; every other kind
  // takes "la".
  const bool masculino = tipo.startsWith(QStringLiteral("Pedido"), Qt::CaseInsensitive) ||
                         tipo.startsWith(QStringLiteral("movimiento"), Qt::CaseInsensitive);
  QString documento = (masculino ? QStringLiteral("el ") : QStringLiteral("la ")) + tipo;
  if (!numero.isEmpty()) documento += u' ' + numero;
  return documento;
}

QString TextoDetenido(Obra obra, const QString& documento, const QString& error, const QString& comoTerminar) {
  // Guardado and Cambio both use "guardar".
  const QString verbo = obra == Obra::Cancelacion   ? QStringLiteral("cancelar")
                        : obra == Obra::Eliminacion ? QStringLiteral("eliminar")
                                                    : QStringLiteral("guardar");
  return QStringLiteral("No se terminó de %1 %2: %3. Lo hecho se conserva: %4")
      .arg(verbo, documento, error, comoTerminar);
}

QString TextoTerminado(Obra obra, const QString& documento) {
  switch (obra) {
    case Obra::Cancelacion:
      return QStringLiteral("La cancelación %1 se terminó al reiniciar").arg(DeDocumento(documento));
    case Obra::Eliminacion:
      return QStringLiteral("La eliminación %1 se terminó al reiniciar").arg(DeDocumento(documento));
    case Obra::Cambio:
      return QStringLiteral("Los cambios %1 se terminaron de guardar al reiniciar").arg(DeDocumento(documento));
    case Obra::Guardado:
      break;
  }
  // Guardado starts with the document itself, capitalized, so "la Remisión 12" gives "La Remisión
  // 12 se terminó de guardar al reiniciar".
  QString texto = documento;
  if (!texto.isEmpty()) texto[0] = texto[0].toUpper();
  return texto + QStringLiteral(" se terminó de guardar al reiniciar");
}

void DejaAviso(const QString& diario, const QString& texto) {
  try {
    fs::AgregaLinea(RutaAvisosDiario(diario), texto);
  } catch (const plat::Error& e) {
    qWarning("%s", qUtf8Printable(e.mensaje()));
  }
}

QStringList TomaAvisos(const QString& diario) {
  const QString ruta = RutaAvisosDiario(diario);
  if (!fs::ExisteArchivo(ruta)) return {};
  QStringList avisos;
  try {
    // A read error returns nothing and keeps the file, so its notices can still be read by a later
    // call.
    avisos = fs::LeeLineas(ruta);
  } catch (const plat::Error& e) {
    qWarning("%s", qUtf8Printable(e.mensaje()));
    return {};
  }
  // If the delete fails, the notices are still returned, and the next call reads them again.
  if (!fs::BorraArchivo(ruta)) qWarning("No se pudo quitar %s", qUtf8Printable(ruta));
  return avisos;
}

}  // namespace trabajos
