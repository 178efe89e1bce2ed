/*
 * Converts the steps of a sequence between their one-line text and the Paso structure, and reads
 * the parts a run needs out of a step's arguments. Texto writes a step and Lee reads it back
 * through one regular expression, so a printed failure can be replayed as it stands. Documento,
 * Rango and Lineas each scan the free-form argument list and keep the tokens of one shape. Ventana
 * groups the works by the window whose opening finishes a killed station's work.
 */
#include "secuencias/Pasos.h"

#include <QRegularExpression>

namespace secuencias {

namespace {

// Ten significant digits, trailing zeros dropped: 3 prints "3" and 2.5 prints "2.5", which the
// line pattern of Lineas reads back.
QString TextoNumero(double n) { return QString::number(n, 'g', 10); }

const char* NombreFalla(Paso::Falla f) {
  switch (f) {
    case Paso::Falla::Alto: return "alto";
    case Paso::Falla::Muere: return "muere";
    case Paso::Falla::Abandona: return "abandona";
    case Paso::Falla::Remata: return "remata";
    case Paso::Falla::Reinicia: return "reinicia";
    case Paso::Falla::Error: return "error";
    case Paso::Falla::Ocupada: return "ocupada";
    case Paso::Falla::Ninguna: break;
  }
  // Reached only for Ninguna, which Texto never prints.
  return "";
}

}  // namespace

QString TextoLinea(const Linea& l) {
  QString t = l.clave + u'x' + TextoNumero(l.cantidad);
  // A cost is written only when present, e.g. "P1x50@10" against "P1x3".
  if (l.costo) t += u'@' + TextoNumero(*l.costo);
  return t;
}

QString Proveedor(const Paso& p) {
  const QString primero = p.argumentos.value(0);
  // A first argument holding 'x' is a line, so "T P1x5@9" gives "T" and "P1x5@9" gives "S".
  return primero.isEmpty() || primero.contains(u'x') ? QStringLiteral("S") : primero;
}

QString Paso::Texto() const {
  QStringList partes{QStringLiteral("d%1").arg(dia), QStringLiteral("e%1").arg(estacion), obra};
  partes += argumentos;
  // The "+n" is written only above 1, the default Lee leaves when it is absent.
  if (falla != Falla::Ninguna)
    partes << QStringLiteral("[%1 %2#%3%4]")
                  .arg(NombreFalla(falla), punto)
                  .arg(pasada)
                  .arg(acompanantes > 1 ? QStringLiteral(" +%1").arg(acompanantes) : QString());
  return partes.join(u' ');
}

std::optional<Paso> Paso::Lee(const QString& texto) {
  // Argument tokens cannot contain '[', so the fault bracket is never taken as an argument. The
  // companion count is a single digit.
  static const QRegularExpression forma(
      QStringLiteral(R"(^\s*d(\d+)\s+e(\d+)\s+(\w+)((?:\s+[^\s\[]+)*)\s*(?:\[(alto|muere|abandona|remata|reinicia|error|ocupada)\s+([^\s#]+)#(\d+)(?:\s+\+(\d))?\])?\s*$)"));
  const QRegularExpressionMatch m = forma.match(texto);
  if (!m.hasMatch()) return std::nullopt;
  Paso p;
  p.dia = m.captured(1).toInt();
  p.estacion = m.captured(2).toInt();
  p.obra = m.captured(3);
  p.argumentos = m.captured(4).split(u' ', Qt::SkipEmptyParts);
  if (m.capturedLength(5) > 0) {
    const QString falla = m.captured(5);
    // The pattern admits only the seven names, so the last branch is "abandona".
    p.falla = falla == u"alto"    ? Falla::Alto
              : falla == u"muere" ? Falla::Muere
              : falla == u"error" ? Falla::Error
              : falla == u"ocupada" ? Falla::Ocupada
              : falla == u"remata"  ? Falla::Remata
              : falla == u"reinicia" ? Falla::Reinicia
                                  : Falla::Abandona;
    p.punto = m.captured(6);
    p.pasada = m.captured(7).toInt();
    if (m.capturedLength(8) > 0) p.acompanantes = m.captured(8).toInt();
  }
  return p;
}

bool Paso::Mata() const {
  return falla == Falla::Muere || falla == Falla::Abandona || falla == Falla::Remata || falla == Falla::Reinicia;
}

qint64 Paso::Documento(QChar tipo, int cual) const {
  for (const QString& a : argumentos) {
    // Ranges such as "R1-3" and words such as "Credito" are skipped. With "Agrega R2 R3",
    // Documento('R', 1) counts down past R2 and returns 3.
    if (a.size() < 2 || a[0] != tipo || a.contains(u'-') || !a[1].isDigit()) continue;
    if (cual-- == 0) return a.mid(1).toLongLong();
  }
  return 0;
}

std::pair<qint64, qint64> Paso::Rango() const {
  for (const QString& a : argumentos) {
    if (!a.startsWith(u'R') || !a.contains(u'-')) continue;
    // Only the first range counts: "R5-7" gives {5, 7}.
    return {a.mid(1).section(u'-', 0, 0).toLongLong(), a.section(u'-', 1, 1).toLongLong()};
  }
  return {0, 0};
}

QList<Linea> Paso::Lineas() const {
  // The key is capitals then digits, so "C20" and "R2" never match. "P1x50@10" gives P1, 50 and
  // cost 10.
  static const QRegularExpression forma(QStringLiteral(R"(^([A-Z]+\d*)x([\d.]+)(?:@([\d.]+))?$)"));
  QList<Linea> lineas;
  for (const QString& a : argumentos) {
    const QRegularExpressionMatch m = forma.match(a);
    if (!m.hasMatch()) continue;
    Linea l{m.captured(1), m.captured(2).toDouble(), std::nullopt};
    if (m.capturedLength(3) > 0) l.costo = m.captured(3).toDouble();
    lineas << l;
  }
  return lineas;
}

QString Paso::Ventana() const {
  // Works absent from every list, such as Abono, Efectivo, Corte or MultiPago, fall through to the
  // empty result.
  static const QStringList venta = {"Venta", "Cambia", "Abandona", "Cancela", "Factura", "Rango", "Cierre", "Agrega"};
  static const QStringList legado = {"LVenta", "LCancela", "LElimina", "LRango", "LFactura", "LCierre", "LCopia"};
  static const QStringList compras = {"Compra", "CambiaCompra", "CancelaCompra"};
  static const QStringList movimientos = {"Entrada", "Salida", "Devuelve", "Conteo", "BorraMovimiento", "Importa"};
  if (venta.contains(obra)) return QStringLiteral("venta");
  if (legado.contains(obra)) return QStringLiteral("legado");
  if (compras.contains(obra)) return QStringLiteral("compras");
  if (movimientos.contains(obra)) return QStringLiteral("movimientos");
  if (obra == u"Reindexa") return QStringLiteral("reindexa");
  return {};
}

QString LineaTransferencia(const Linea& l) {
  // For P1x3 this gives "1,P1,3,3".
  return QStringLiteral("1,%1,%2,3").arg(l.clave, QString::number(l.cantidad));
}

QList<Paso> LeePasos(const QStringList& textos) {
  QList<Paso> pasos;
  for (const QString& t : textos)
    if (const std::optional<Paso> p = Paso::Lee(t)) pasos << *p;
  return pasos;
}

QStringList Textos(const QList<Paso>& pasos) {
  QStringList t;
  for (const Paso& p : pasos) t << p.Texto();
  return t;
}

}  // namespace secuencias
