/*
 * Turns a document's marks into what the sale screen shows and stores: kind texts to letters,
 * STATU_F letters to status texts, and the printed label. It also converts moments to and from the
 * day-number form of the header's date-time fields. NumeroControl and NumeroFechaHora both start
 * from the milliseconds elapsed in the day.
 */
#include "pos/DocumentosVenta.h"

#include "foundation/rutinas_fecha.h"
#include "platform/fs/Reloj.h"
#include "pos/CuentasVenta.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kMilisegundosDia = 86400000.0;

}  // namespace

QChar LetraDocumento(const QString& tipo) {
  static const std::pair<QString, QChar> kLetras[] = {
      {QStringLiteral("Factura"), u'F'},    {QStringLiteral("Remisión"), u'R'},
      {QStringLiteral("Pedido"), u'P'},     {QStringLiteral("Cotización"), u'C'},
      {QStringLiteral("Caja Chica"), u'C'}, {QStringLiteral("Devolución"), u'D'},
      {QStringLiteral("Nota de Crédito"), u'N'},
  };
  // Exact match, first found wins; "Cotización" and "Caja Chica" both give C.
  for (const auto& [texto, letra] : kLetras)
    if (texto == tipo) return letra;
  return {};
}

bool CambioGuardable(QChar letra) {
  return letra == u'C' || letra == u'P' || letra == u'R' || letra == u'F' || letra == u'Z';
}

std::optional<QString> TextoEstadoDocumento(const QString& estado) {
  if (estado.isEmpty()) return QStringLiteral("Activa");
  if (estado.size() != 1) return std::nullopt;
  switch (estado[0].unicode()) {
    case kEstadoCancelada.unicode(): return QStringLiteral("Cancelada");
    case kEstadoDevolucionTotal.unicode(): return QStringLiteral("Dev. Total");
    case kEstadoDevolucionParcial.unicode(): return QStringLiteral("Dev. Parcial");
    case kEstadoPagada.unicode(): return QStringLiteral("Pagada");
    case kEstadoEnEspera.unicode(): return QStringLiteral("En Espera...");
    default: return std::nullopt;
  }
}

QString TextoImpresa(const QString& tipoPago, const QString& estado) {
  // E.g. "Efectivo" is paid whatever the status; "Credito" only with "G"; an empty type never.
  const bool pagada = !tipoPago.isEmpty() && (!cuentas::PagoACredito(tipoPago) || estado == QString(kEstadoPagada));
  return pagada ? QStringLiteral("Impresa PAGADA") : QStringLiteral("Impresa");
}

// 12:00 is 43200000 ms / 864 = 50000; the last millisecond gives 99999.
int NumeroControl() {
  // 100000 parts of a day of 86400000 ms: one part every 864 ms.
  return fs::Ahora().time().msecsSinceStartOfDay() / 864;
}

double NumeroFechaHora(const QDateTime& momento) {
  return NumeroDeFecha(momento.date()) + momento.time().msecsSinceStartOfDay() / kMilisegundosDia;
}

QTime HoraDeNumero(double numero) {
  const double fraccion = numero - std::floor(numero);
  // A fraction of 0.5 gives 43200 s, 12:00:00; one rounding up to 86400 wraps to 00:00:00.
  const qint64 segundos = std::llround(fraccion * 86400.0) % 86400;
  return QTime(0, 0).addSecs(static_cast<int>(segundos));
}

QString QuitaCerosBusqueda(const QString& texto, bool& deTicket) {
  // "000123" becomes "123"; "00001" is only 5 long and stays. "000000" comes back empty.
  if (texto.size() <= 5 || !texto.startsWith(QStringLiteral("0000"))) return texto;
  qsizetype ceros = 0;
  while (ceros < texto.size() && texto[ceros] == u'0') ++ceros;
  deTicket = true;
  return texto.mid(ceros);
}
