/*
 * Builds the inventory movement rows and mirror rows a sale leaves, plus the retry and repair-note
 * helpers used while writing them. A sale's shared data and one capture row become a
 * RenglonMovimientoVenta. That row can be turned into named values and back, so a row that could
 * not be written can be kept and written later. LlenaMovimientoVenta fills an appended movement
 * row through CamposRenglon and then sets the sale's own fields on top. EscribeEspejoLineas walks
 * one document's lines into the mirror table, either directly or as unit-of-work steps.
 * EscribeConReintentos wraps a single write with a first-failure hook and paced retries.
 */
#include "pos/MovimientosVenta.h"

#include "customers/CuentasCobrar.h"
#include "inventory/CamposRegistro.h"
#include "inventory/PosteoMovimiento.h"
#include "inventory/RegistroMovimiento.h"
#include "platform/Error.h"
#include "platform/db/Dataset.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "foundation/UnidadTrabajo.h"
#include "foundation/ValoresFila.h"

#include <QElapsedTimer>
#include <QHash>
#include <QThread>

namespace {

// Retries after a first attempt that failed, and the pause before each: all
// of them within a few seconds, so a busy moment of the network passes.

QString Texto(const db::Dataset& d, const char* campo) { return d.FieldByName(QString::fromLatin1(campo)).AsString(); }

}  // namespace

QString DocumentoMovimientoVenta(const MovimientoVenta& venta) {
  // Kind letter, number, a dash, then control: letra 'R', numero "57", control 1234 give
  // "R57-1234".
  return QString(venta.letra) + venta.numero + u'-' + QString::number(venta.control);
}

std::optional<int> ConceptoQueDeshace(QChar letra, int concepto) {
  // For a return ('D'), only ConceptoDevolucionCliente has an undoing concept. For any other
  // letter, both sale concepts are undone by ConceptoCancelacionVenta. Every other pair gives
  // nullopt.
  if (letra == u'D') {
    if (concepto == ConceptoDevolucionCliente) return ConceptoVentaRemision;
  } else if (concepto == ConceptoVentaRemision || concepto == ConceptoVentaFactura) {
    return ConceptoCancelacionVenta;
  }
  return std::nullopt;
}

bool DeshaceOtroMovimiento(QChar letra, int concepto) {
  // Checks the concept against the undoing concept for that letter: ConceptoVentaRemision under a
  // return, ConceptoCancelacionVenta under any other letter.
  return concepto == (letra == u'D' ? ConceptoVentaRemision : ConceptoCancelacionVenta);
}

RenglonMovimientoVenta RenglonMovimientoVenta::De(const MovimientoVenta& venta, const db::Dataset& captura) {
  RenglonMovimientoVenta r;
  r.venta = venta;
  // Quantity, cost and price are read as optionals, so a blank capture field stays empty rather
  // than becoming 0.
  r.partida.CANTIDAD = registro::LeeReal(captura.FieldByName(QStringLiteral("CANTIDAD")));
  r.partida.CLAVE = Texto(captura, "CLAVE");
  r.partida.DESCRIPCION = Texto(captura, "PRODUCTO");
  r.partida.COSTO = registro::LeeImporte(captura.FieldByName(QStringLiteral("COSTO")));
  r.partida.PRECIO = registro::LeeImporte(captura.FieldByName(QStringLiteral("PRECIO")));
  return r;
}

ValoresFila RenglonMovimientoVenta::Valores() const {
  // An absent amount becomes an invalid QVariant and a present one becomes its text. This lets
  // DeValores tell a blank from zero and rebuild the amount with Dinero::DeTexto.
  const auto importe = [](const std::optional<Dinero>& d) { return d ? QVariant(d->Texto()) : QVariant(); };
  // A null letter is stored as an invalid value, which DeValores turns back into a null QChar.
  return {
      {QStringLiteral("letra"), venta.letra.isNull() ? QVariant() : QVariant(QString(venta.letra))},
      {QStringLiteral("numero"), venta.numero},
      {QStringLiteral("control"), venta.control},
      {QStringLiteral("concepto"), qint64{venta.concepto}},
      {QStringLiteral("fecha"), venta.fecha},
      {QStringLiteral("cliente"), venta.cliente},
      {QStringLiteral("vendedor"), venta.vendedor},
      {QStringLiteral("usuario"), venta.usuario},
      {QStringLiteral("cantidad"), partida.CANTIDAD ? QVariant(*partida.CANTIDAD) : QVariant()},
      {QStringLiteral("clave"), partida.CLAVE},
      {QStringLiteral("descripcion"), partida.DESCRIPCION},
      {QStringLiteral("costo"), importe(partida.COSTO)},
      {QStringLiteral("precio"), importe(partida.PRECIO)},
  };
}

RenglonMovimientoVenta RenglonMovimientoVenta::DeValores(const ValoresFila& valores) {
  QHash<QString, QVariant> v;
  // If a name appears twice, the later value replaces the earlier one. A name that is missing
  // reads as an invalid QVariant, which gives empty text, 0 or an invalid date below.
  for (const auto& [nombre, valor] : valores) v.insert(nombre, valor);
  const auto importe = [&](const char* nombre) -> std::optional<Dinero> {
    const QVariant x = v.value(QString::fromLatin1(nombre));
    return x.isValid() ? std::optional<Dinero>(Dinero::DeTexto(x.toString())) : std::nullopt;
  };
  RenglonMovimientoVenta r;
  const QString letra = v.value(QStringLiteral("letra")).toString();
  // Only the first character is kept; empty text gives a null QChar.
  r.venta.letra = letra.isEmpty() ? QChar() : letra[0];
  r.venta.numero = v.value(QStringLiteral("numero")).toString();
  r.venta.control = v.value(QStringLiteral("control")).toLongLong();
  r.venta.concepto = v.value(QStringLiteral("concepto")).toInt();
  r.venta.fecha = v.value(QStringLiteral("fecha")).toDate();
  r.venta.cliente = v.value(QStringLiteral("cliente")).toString();
  r.venta.vendedor = v.value(QStringLiteral("vendedor")).toString();
  r.venta.usuario = v.value(QStringLiteral("usuario")).toLongLong();
  const QVariant cantidad = v.value(QStringLiteral("cantidad"));
  // Quantity stays nullopt when absent, unlike control and usuario, which fall back to 0.
  if (cantidad.isValid()) r.partida.CANTIDAD = cantidad.toDouble();
  r.partida.CLAVE = v.value(QStringLiteral("clave")).toString();
  r.partida.DESCRIPCION = v.value(QStringLiteral("descripcion")).toString();
  r.partida.COSTO = importe("costo");
  r.partida.PRECIO = importe("precio");
  return r;
}

QString RenglonMovimientoVenta::Descripcion() const {
  // A blank quantity shows as 0; quantity 2 prints as "2", giving for example "R12-4001 P1 2".
  return DocumentoMovimientoVenta(venta) + u' ' + partida.CLAVE + u' ' + QString::number(partida.CANTIDAD.value_or(0));
}

void LlenaMovimientoVenta(db::Dataset& movimiento, const MovimientoVenta& venta, const db::Dataset& captura,
                          qint64 numero) {
  // Builds the row first, so both overloads fill the movement row the same way.
  LlenaMovimientoVenta(movimiento, RenglonMovimientoVenta::De(venta, captura), numero);
}

void LlenaMovimientoVenta(db::Dataset& movimiento, const RenglonMovimientoVenta& renglon, qint64 numero) {
  const MovimientoVenta& venta = renglon.venta;
  const TPartidaCapturaMovimiento& partida = renglon.partida;
  EncabezadoMovimiento documento;
  documento.numero = numero;
  documento.concepto = venta.concepto;
  documento.fecha = venta.fecha;
  documento.contraparte = venta.cliente;
  documento.referencia = venta.numero;
  // The warehouse is always 1. CamposRenglon receives a blank quantity as 0.
  documento.almacen = 1;
  CamposRenglon(movimiento, documento, partida, venta.concepto, partida.CANTIDAD.value_or(0));
  const auto campo = [&](const char* nombre) -> db::Campo& {
    return movimiento.FieldByName(QString::fromLatin1(nombre));
  };
  // These fields are set after CamposRenglon, so the values written here stand whatever
  // CamposRenglon put in the same fields.
  campo("CLDOC_MI").SetAsInteger(numero);
  campo("CONTROL").SetAsInteger(venta.control);
  campo("NUDOC_MI").SetAsString(DocumentoMovimientoVenta(venta));
  campo("CLVEN_MI").SetAsString(venta.vendedor);
  campo("BANAF_MI").SetAsString(QStringLiteral("F"));
  campo("EXIST_MI").SetAsFloat(0);
  campo("HORAF_F").SetAsInteger(venta.usuario);
}

void LlenaEspejo(db::Dataset& espejo, const db::Dataset& linea, const QString& usuario, const QString& caja) {
  const auto campo = [&](const char* nombre) -> db::Campo& { return espejo.FieldByName(QString::fromLatin1(nombre)); };
  const auto de = [&](const char* nombre) -> const db::Campo& {
    return linea.FieldByName(QString::fromLatin1(nombre));
  };
  // Concept is fixed at 3. Quantity, price and cost pass through the registro readers and writer
  // as optionals, not through AsFloat.
  campo("CLDOC_MI").SetAsString(de("CLDOC_FD").AsString());
  campo("CLPRO_MI").SetAsString(de("CLPRO_FD").AsString());
  campo("TIMOV_MI").SetAsInteger(3);
  campo("FEDOC_MI").SetAsDate(de("FEDOC_FD").AsDate());
  registro::Escribe(campo("CANTI_MI"), registro::LeeReal(de("CANTI_FD")));
  registro::Escribe(campo("PUNIT_MI"), registro::LeeImporte(de("PUNPR_FD")));
  registro::Escribe(campo("COSUN_MI"), registro::LeeImporte(de("COPRO_FD")));
  campo("CONTROL").SetAsInteger(de("CONTROL").AsInteger());
  campo("USUARIO").SetAsString(usuario);
  campo("PCXXX_MI").SetAsString(caja);
}

void EscribeEspejoLineas(db::Tabla& lineas, const QString& carpeta, const QString& numero, UnidadTrabajo* unidad,
                         const std::function<bool(const db::Dataset& linea)>& toma,
                         const std::function<void(db::Dataset& espejo, const db::Dataset& linea)>& llena) {
  db::Tabla espejo;
  espejo.SetCarpeta(carpeta);
  espejo.SetNombreTabla(kTablaEspejo);
  espejo.Open();
  // Waits on locks held elsewhere before the first append.
  EsperaBloqueos(espejo);
  // The range set here stays on `lineas` after the function returns.
  lineas.SetRange({numero}, {numero});
  for (lineas.First(); !lineas.Eof(); lineas.Next()) {
    if (!toma(lineas)) continue;
    if (unidad) {
      // The step is named after the line's record number: record 7 gives "ES7".
      unidad->Agrega(
          espejo, QStringLiteral("ES") + QString::number(lineas.RecNo()), [&](db::Dataset& fila) { llena(fila, lineas); });
      continue;
    }
    // Without a unit, each row is appended and posted at once. A fill or post that throws cancels
    // only that row; rows already posted stay.
    espejo.Append();
    try {
      llena(espejo, lineas);
      espejo.Post();
    } catch (...) {
      espejo.Cancel();
      throw;
    }
  }
}

bool EscribeConReintentos(const std::function<void()>& escribe, const std::function<void()>& primeraFalla,
                          const std::function<void(int intento)>& aviso, int reintentos, unsigned long pausaMs,
                          int plazoMs, QString* error) {
  // The time spent in the attempts themselves.
  qint64 gastado = 0;
  // Times only the failed attempts; a successful attempt is not added. Each failure overwrites
  // `error`, so the last failure's text remains. Only std::exception is caught; anything else
  // escapes.
  const auto intenta = [&] {
    QElapsedTimer reloj;
    reloj.start();
    try {
      escribe();
    } catch (const std::exception& e) {
      gastado += reloj.elapsed();
      if (error) *error = plat::TextoError(e);
      return false;
    }
    return true;
  };
  if (intenta()) return true;
  // Runs once, after the first failure and before any pause.
  if (primeraFalla) primeraFalla();
  for (int intento = 0; intento < reintentos; ++intento) {
    // Example: plazoMs 3000, each attempt failing after 2000 ms. After the first failure gastado
    // is 2000, so retry 0 runs, making it 4000; the loop then stops after two attempts. With
    // defaults: up to 11 attempts, 100 ms apart.
    if (plazoMs > 0 && gastado >= plazoMs) break;
    QThread::msleep(pausaMs);
    if (intenta()) return true;
    // aviso is called only for a retry that failed, numbered from 0.
    if (aviso) aviso(intento);
  }
  return false;
}

void AnotaSinMovimiento(const QString& programa, const QString& numero) {
  const QString ruta = fs::Une(programa, kArchivoSinMovimiento);
  try {
    if (fs::ExisteArchivo(ruta)) {
      const QStringList lineas = fs::LeeLineas(ruta);
      // Compares only with the last line, so a number noted again after another one is appended
      // again.
      if (!lineas.isEmpty() && lineas.last() == numero) return;
    }
    fs::AgregaLinea(ruta, numero);
  } catch (const plat::Error&) {
  }
}

