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
#include <optional>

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

thread_local SerieRetenida* tRetenida = nullptr;

}  // namespace

// The record of the series retained now on this thread whose file is
// `ruta`, when one is: what it holds (-1 not known), and what it holds now.
struct RegistroSerie {
  static bool Retenida(const QString& ruta) { return tRetenida && tRetenida->ruta_ == ruta; }
  static qint64 Conocido(const QString& ruta) { return Retenida(ruta) ? tRetenida->numero_ : -1; }
  static void Fija(const QString& ruta, qint64 numero) {
    if (Retenida(ruta)) tRetenida->numero_ = numero;
  }
};

SerieRetenida::SerieRetenida(const db::Tabla& tabla) : ruta_(RutaRegistro(tabla)), anterior_(tRetenida) {
  tRetenida = this;
}

SerieRetenida::~SerieRetenida() { tRetenida = anterior_; }

namespace {

// Writes `numero` as the record of `tabla`.
void EscribeRegistro(const db::Tabla& tabla, qint64 numero) {
  const QString ruta = RutaRegistro(tabla);
  // A write that failed leaves the record unknown.
  RegistroSerie::Fija(ruta, -1);
  // One width, so a write in place never leaves a longer old tail.
  fs::EscribeEnSitio(ruta, QString::number(numero).rightJustified(20).toLatin1() + "\r\n");
  RegistroSerie::Fija(ruta, numero);
}

}  // namespace

namespace {

// The number the record `ruta` of `tabla` holds, read once (kept for the
// series retained now); none when there is no record.
std::optional<qint64> LeeRegistro(const db::Tabla& tabla, const QString& ruta) {
  if (const qint64 conocido = RegistroSerie::Conocido(ruta); conocido >= 0) return conocido;
  QByteArray bytes;
  try {
    bytes = fs::LeeBytes(ruta);
  } catch (const plat::Error& e) {
    if (e.clase() == plat::Clase::NoExiste) return std::nullopt;
    throw;
  }
  bool entero = false;
  const qint64 numero = QString::fromLatin1(bytes).trimmed().toLongLong(&entero);
  if (!entero || numero < 0)
    throw plat::Error(plat::Clase::Corrupto,
                      QStringLiteral("El archivo %1, que guarda el último número dado de la tabla %2, está dañado")
                          .arg(ruta, tabla.NombreTabla()));
  RegistroSerie::Fija(ruta, numero);
  return numero;
}

}  // namespace

qint64 NumeroMasAltoDado(const db::Tabla& tabla) { return LeeRegistro(tabla, RutaRegistro(tabla)).value_or(0); }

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
  const QString ruta = RutaRegistro(tabla);
  std::optional<qint64> dado = LeeRegistro(tabla, ruta);
  if (!dado) {
    // A table of an earlier version: what its records hold, kept before
    // this draw's row is written, so a work undone after it gives nothing.
    dado = MasAltoDeRegistros(tabla, campo);
    EscribeRegistro(tabla, *dado);
  }
  return std::max(vivo, *dado) + 1;
}
