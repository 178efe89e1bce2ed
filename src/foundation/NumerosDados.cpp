#include "foundation/NumerosDados.h"

#include "platform/Error.h"
#include "platform/db/Campo.h"
#include "platform/db/ModoRecorrido.h"
#include "platform/db/Numeracion.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Beside the table's file and named as it is on disk, so that windows
// that name the table in other cases share one record.
QString RutaRegistro(const db::Tabla& tabla) {
  const QFileInfo archivo(tabla.Ruta());
  return archivo.absolutePath() + u'/' + archivo.completeBaseName() + QStringLiteral(".num");
}

// The highest `campo` of every record `tabla` holds, deleted ones too: what
// a table of an earlier version gave before any record was kept (until it
// was packed). 0 for a storage that cannot be walked so (its live rows
// then tell).
qint64 MasAltoDeRegistros(db::Tabla& tabla, const QString& campo) {
  const int i = tabla.FieldByName(campo).Indice();
  qint64 alto = 0;
  db::ModoRecorrido modo;
  modo.borrados = true;
  tabla.RecorreRegistros(
      [&](qint64, const char* registro) {
        QByteArrayView bytes;
        char letra = 0;
        if (!tabla.BytesCampo(registro, i, bytes, letra)) return;
        bool numero = false;
        const double valor = QByteArray(bytes.data(), bytes.size()).trimmed().toDouble(&numero);
        if (numero) alto = std::max(alto, static_cast<qint64>(valor));
      },
      modo);
  return alto;
}

// Writes `numero` as the record of `tabla`.
void EscribeRegistro(const db::Tabla& tabla, qint64 numero) {
  // One width, so a write in place never leaves a longer old tail.
  fs::EscribeEnSitio(RutaRegistro(tabla), QString::number(numero).rightJustified(20).toLatin1() + "\r\n");
}

}  // namespace

qint64 NumeroMasAltoDado(const db::Tabla& tabla) {
  const QString ruta = RutaRegistro(tabla);
  if (!fs::ExisteArchivo(ruta)) return 0;
  const QString texto = QString::fromLatin1(fs::LeeBytes(ruta)).trimmed();
  bool entero = false;
  const qint64 numero = texto.toLongLong(&entero);
  if (!entero || numero < 0)
    throw plat::Error(plat::Clase::Corrupto,
                      QStringLiteral("El archivo %1, que guarda el último número dado de la tabla %2, está dañado")
                          .arg(ruta, tabla.NombreTabla()));
  return numero;
}

void AnotaNumeroDado(const db::Tabla& tabla, qint64 numero) {
  if (numero > NumeroMasAltoDado(tabla)) EscribeRegistro(tabla, numero);
}

void DaNumero(db::Tabla& tabla, qint64 numero) {
  const db::Numeracion numeracion(tabla);
  AnotaNumeroDado(tabla, numero);
}

qint64 SiguienteDeSerie(db::Tabla& tabla, const QString& campo) {
  tabla.Last();
  const qint64 vivo = tabla.IsEmpty() ? 0 : tabla.FieldByName(campo).AsInteger();
  qint64 dado = 0;
  if (fs::ExisteArchivo(RutaRegistro(tabla))) {
    dado = NumeroMasAltoDado(tabla);
  } else {
    // A table of an earlier version: what its records hold, kept before
    // this draw's row is written, so a work undone after it gives nothing.
    dado = MasAltoDeRegistros(tabla, campo);
    EscribeRegistro(tabla, dado);
  }
  return std::max(vivo, dado) + 1;
}
