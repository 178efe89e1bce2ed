/*
 * The sale save's plan carried through its journal and back. Datos flattens every field into
 * ordered key/value pairs: numbers become text, flags become "S"/"N", header fields go under the
 * "E:" prefix, product keys become repeated "P:" entries after a "productos" count, and reserved
 * quantities go under "R:" plus the key. De reads the pairs back in any order, except that "P:"
 * entries must follow "productos", and fields with no pair keep their defaults. The remaining
 * methods find header fields by case-insensitive name to copy them from or into a dataset row and
 * to answer questions about the amount received.
 */
#include "pos/PlanGuardado.h"

#include "platform/db/Dataset.h"
#include "pos/RemisionFacturada.h"

#include <QDate>

#include <algorithm>

namespace {

// Marks a header field in the journal data; De strips it to get the field's name back.
const QString kCampo = QStringLiteral("E:");

// Derivado falls to the default, and De turns any text it does not know back into Derivado, so the
// two agree.
QString TextoModo(PlanGuardado::Modo m) {
  switch (m) {
    case PlanGuardado::Modo::Nuevo: return QStringLiteral("nuevo");
    case PlanGuardado::Modo::Cambio: return QStringLiteral("cambio");
    case PlanGuardado::Modo::Cancelacion: return QStringLiteral("cancelacion");
    default: return QStringLiteral("derivado");
  }
}

// De reads only "S" as true, so any other text, or a missing key, gives false.
QString Si(bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); }

}  // namespace

UnidadTrabajo::Datos PlanGuardado::Datos() const {
  UnidadTrabajo::Datos d = {
      {"tipo", tipo},
      {"letra", QString(letra)},
      {"modo", TextoModo(modo)},
      {"control", QString::number(control)},
      {"controlAnterior", QString::number(controlAnterior)},
      {"registro", QString::number(registro)},
      {"ajuste", QString::number(ajuste)},
      {"usuario", QString::number(usuario)},
      {"usuarioTexto", usuarioTexto},
      {"vendedor", vendedor},
      {"factor", QString::number(factor, 'g', 17)},
      {"datos", carpetaDatos},
      {"carpetaEncabezado", carpetaEncabezado},
      {"tablaEncabezado", tablaEncabezado},
      {"carpetaPartidas", carpetaPartidas},
      {"tablaPartidas", tablaPartidas},
      {"rechazaSinExistencia", Si(rechazaSinExistencia)},
      {"sinNegativos", Si(sinNegativos)},
      {"kits", Si(kits)},
      {"basesCerradas", Si(basesCerradas)},
      {"bitacora", Si(bitacora)},
      {"concepto", QString::number(concepto)},
      {"movimientos", Si(movimientos)},
      {"espejo", Si(espejo)},
      {"limiteAcumulado", QString::number(limiteAcumulado, 'g', 17)},
      {"caja", caja},
      {"totalAnterior", totalAnterior.Texto()},
      {"clienteAnterior", clienteAnterior},
      {"saldoAnterior", saldoAnterior.Texto()},
      {"recibidoAnterior", recibidoAnterior ? recibidoAnterior->Texto() : QString()},
      {"remisiones", carpetaRemisiones},
      {"abonaMostrador", Si(abonaMostrador)},
      {"autoriza", QString::number(autoriza)},
      {"version", version},
  };
  // The invoiced remissions are written under the "facturadas" prefix by their own class, and De
  // reads them back under the same prefix.
  facturacion::RemisionesFacturadas::De(remisionesFacturadas).AgregaDatos(d, QStringLiteral("facturadas"));
  QStringList filas;
  // An empty list gives an empty text, which De's SkipEmptyParts turns back into no rows.
  for (const qint64 f : convertidas) filas << QString::number(f);
  d.append({QStringLiteral("convertidas"), filas.join(u',')});
  // "productos" is written whenever the list exists, even empty, and before its "P:" entries, so
  // De can tell an empty list from none.
  if (productos) {
    d.append({QStringLiteral("productos"), QString::number(productos->size())});
    for (const QString& clave : *productos) d.append({QStringLiteral("P:"), clave});
  }
  // Each key pairs by position with its quantity; value(i) gives an empty text when the quantities
  // run short.
  for (qsizetype i = 0; i < clavesReservadas.size(); ++i)
    d.append({QStringLiteral("R:") + clavesReservadas[i], cantidadesReservadas.value(i)});
  for (const auto& [campo, valor] : encabezado) d.append({kCampo + campo, CodificaValor(valor)});
  return d;
}

// Unknown keys are ignored, and a number that does not parse becomes 0.
PlanGuardado PlanGuardado::De(const UnidadTrabajo::Datos& datos) {
  PlanGuardado p;
  for (const auto& [clave, valor] : datos) {
    if (clave.startsWith(kCampo)) {
      p.encabezado.append({clave.mid(kCampo.size()), DecodificaValor(valor)});
    } else if (clave == u"P:") {
      // A "P:" entry seen before "productos" has created the list is dropped, so this relies on
      // the order Datos writes.
      if (p.productos) *p.productos << valor;
    } else if (clave == u"productos") {
      p.productos.emplace();
    } else if (clave.startsWith(u"R:")) {
      p.clavesReservadas << clave.mid(2);
      p.cantidadesReservadas << valor;
    } else if (clave == u"tipo") p.tipo = valor;
    else if (clave == u"letra") p.letra = valor.isEmpty() ? QChar() : valor[0];
    else if (clave == u"modo")
      p.modo = valor == u"nuevo"         ? Modo::Nuevo
               : valor == u"cambio"      ? Modo::Cambio
               : valor == u"cancelacion" ? Modo::Cancelacion
                                         : Modo::Derivado;
    else if (clave == u"control") p.control = valor.toLongLong();
    else if (clave == u"controlAnterior") p.controlAnterior = valor.toLongLong();
    else if (clave == u"registro") p.registro = valor.toLongLong();
    else if (clave == u"ajuste") p.ajuste = valor.toLongLong();
    else if (clave == u"usuario") p.usuario = valor.toLongLong();
    else if (clave == u"usuarioTexto") p.usuarioTexto = valor;
    else if (clave == u"vendedor") p.vendedor = valor;
    else if (clave == u"factor") p.factor = valor.toDouble();
    else if (clave == u"datos") p.carpetaDatos = valor;
    else if (clave == u"carpetaEncabezado") p.carpetaEncabezado = valor;
    else if (clave == u"tablaEncabezado") p.tablaEncabezado = valor;
    else if (clave == u"carpetaPartidas") p.carpetaPartidas = valor;
    else if (clave == u"tablaPartidas") p.tablaPartidas = valor;
    else if (clave == u"rechazaSinExistencia") p.rechazaSinExistencia = valor == u"S";
    else if (clave == u"sinNegativos") p.sinNegativos = valor == u"S";
    else if (clave == u"kits") p.kits = valor == u"S";
    else if (clave == u"basesCerradas") p.basesCerradas = valor == u"S";
    else if (clave == u"bitacora") p.bitacora = valor == u"S";
    else if (clave == u"concepto") p.concepto = valor.toInt();
    else if (clave == u"movimientos") p.movimientos = valor == u"S";
    else if (clave == u"espejo") p.espejo = valor == u"S";
    else if (clave == u"limiteAcumulado") p.limiteAcumulado = valor.toDouble();
    else if (clave == u"caja") p.caja = valor;
    else if (clave == u"totalAnterior") p.totalAnterior = Dinero::DeTexto(valor);
    else if (clave == u"clienteAnterior") p.clienteAnterior = valor;
    else if (clave == u"saldoAnterior") p.saldoAnterior = Dinero::DeTexto(valor);
    else if (clave == u"recibidoAnterior" && !valor.isEmpty()) p.recibidoAnterior = Dinero::DeTexto(valor);
    else if (clave == u"remisiones") p.carpetaRemisiones = valor;
    else if (clave == u"abonaMostrador") p.abonaMostrador = valor == u"S";
    else if (clave == u"autoriza") p.autoriza = valor.toLongLong();
    else if (clave == u"version") p.version = valor;
    else if (clave == u"convertidas")
      for (const QString& f : valor.split(u',', Qt::SkipEmptyParts)) p.convertidas << f.toLongLong();
  }
  // Read from the whole data at once, independently of the loop above.
  p.remisionesFacturadas = facturacion::RemisionesFacturadas::DeDatos(datos, QStringLiteral("facturadas")).Texto();
  // A change journaled before the earlier amount was kept took out its
  // earlier total from its customer.
  const bool conSaldoAnterior =
      std::any_of(datos.begin(), datos.end(), [](const auto& d) { return d.first == u"saldoAnterior"; });
  // Valor gives an invalid value when CLCLI_F is absent, so the earlier customer then comes out as
  // an empty text.
  if (p.modo == Modo::Cambio && !conSaldoAnterior) {
    p.clienteAnterior = p.Valor(QStringLiteral("CLCLI_F")).toString();
    p.saldoAnterior = p.totalAnterior;
  }
  return p;
}

// The first field whose name matches regardless of case wins; an absent field gives an invalid
// QVariant.
QVariant PlanGuardado::Valor(const QString& campo) const {
  for (const auto& [nombre, valor] : encabezado)
    if (nombre.compare(campo, Qt::CaseInsensitive) == 0) return valor;
  return {};
}

void PlanGuardado::EscribeEncabezado(db::Dataset& e) const {
  for (const auto& [nombre, valor] : encabezado) {
    if (nombre.compare(QStringLiteral("CLDOC_F"), Qt::CaseInsensitive) == 0) continue;
    // A field the dataset lacks is skipped because FindField returns null for it.
    if (db::Campo* c = e.FindField(nombre)) c->SetValue(valor);
  }
}

void PlanGuardado::EscribeCambioEncabezado(db::Dataset& e) const {
  // These fields are read before the plan's header is written and put back after it, so the row
  // keeps its own values for them. Restoring with FieldByName is sound because only fields that
  // were found are in the list.
  static const QStringList kAjenos = {QStringLiteral("STATU_F"), QStringLiteral("ORIGE_F"), QStringLiteral("REMIS_F"),
                                      QStringLiteral("ABONO_F"), QStringLiteral("FEPAG_F")};
  ValoresFila ajenos;
  for (const QString& campo : kAjenos)
    if (const db::Campo* c = e.FindField(campo)) ajenos.append({campo, c->Value()});
  EscribeEncabezado(e);
  for (const auto& [campo, valor] : ajenos) e.FieldByName(campo).SetValue(valor);
  db::Campo* saldo = e.FindField(QStringLiteral("SALDO_F"));
  const db::Campo* total = e.FindField(QStringLiteral("IMTOD_F"));
  const db::Campo* abono = e.FindField(QStringLiteral("ABONO_F"));
  // Rounded through Dinero: IMTOD_F 100.00 and ABONO_F 30.00 give SALDO_F 70.00. Nothing is
  // written when any of the three fields is missing.
  if (saldo && total && abono)
    saldo->SetAsFloat((Dinero::DeReal(total->AsFloat()) - Dinero::DeReal(abono->AsFloat())).Real());
}

bool PlanGuardado::PagadoEnMostrador() const {
  const QVariant recibido = Valor(QStringLiteral("CAMBI_F"));
  if (!recibido.isValid()) return false;
  // Equality counts as paid: a total of 150 with 150 received gives true. A missing IMTOD_F reads
  // as 0, so any amount received then counts as paid.
  return Dinero::DeReal(Valor(QStringLiteral("IMTOD_F")).toDouble()) <= Dinero::DeReal(recibido.toDouble());
}

std::optional<Dinero> PlanGuardado::RecibidoEnCambio() const {
  const QVariant recibido = Valor(QStringLiteral("CAMBI_F"));
  // A null CAMBI_F also means nothing was received.
  if (modo != Modo::Cambio || !recibido.isValid() || recibido.isNull()) return std::nullopt;
  const Dinero importe = Dinero::DeReal(recibido.toDouble());
  // A CAMBI_F equal to the one the change started with was not typed now: with an earlier 100, a
  // CAMBI_F of 100 gives nullopt and one of 120 gives 120.
  if (recibidoAnterior && *recibidoAnterior == importe) return std::nullopt;
  return importe;
}

void PlanGuardado::LeeEncabezado(const db::Dataset& e) {
  // Replaces the whole list with every field of the dataset, in field order.
  encabezado.clear();
  for (int i = 0; i < e.FieldCount(); ++i) encabezado.append({e.Fields(i).Nombre(), e.Fields(i).Value()});
}

void PlanGuardado::Fija(const QString& campo, const QVariant& valor) {
  // The first field matching regardless of case takes the value and keeps its stored spelling;
  // only an unmatched name is appended.
  for (auto& [nombre, v] : encabezado)
    if (nombre.compare(campo, Qt::CaseInsensitive) == 0) {
      v = valor;
      return;
    }
  encabezado.append({campo, valor});
}
