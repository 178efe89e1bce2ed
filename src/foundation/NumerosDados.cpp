#include "foundation/NumerosDados.h"

#include "platform/Error.h"
#include "platform/db/Campo.h"
#include "platform/db/ModoRecorrido.h"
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
  if (numero <= NumeroMasAltoDado(tabla)) return;
  // One width, so a write in place never leaves a longer old tail.
  fs::EscribeEnSitio(RutaRegistro(tabla), QString::number(numero).rightJustified(20).toLatin1() + "\r\n");
}

qint64 SiguienteDeSerie(db::Tabla& tabla, const QString& campo) {
  tabla.Last();
  const qint64 vivo = tabla.IsEmpty() ? 0 : tabla.FieldByName(campo).AsInteger();
  // Without the record yet, the table's own rows, deleted ones too.
  const qint64 dado = fs::ExisteArchivo(RutaRegistro(tabla)) ? NumeroMasAltoDado(tabla) : MasAltoDeRegistros(tabla, campo);
  return std::max(vivo, dado) + 1;
}
