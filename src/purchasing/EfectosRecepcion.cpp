#include "purchasing/EfectosRecepcion.h"

#include "inventory/CamposRegistro.h"
#include "inventory/ComprasVigentes.h"
#include "inventory/EdicionFila.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "pos/ExistenciasVenta.h"
#include "purchasing/DocumentosCompra.h"
#include "purchasing/TablasCompras.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <algorithm>
#include <optional>

namespace {

const QString kDevuelta = QStringLiteral("D");
const QString kSobrepasada = QStringLiteral("V");
const QString kCancelada = QStringLiteral("C");

QString Texto(const db::Dataset& d, const char* campo) { return d.FieldByName(QString::fromLatin1(campo)).AsString(); }
double Real(const db::Dataset& d, const char* campo) { return d.FieldByName(QString::fromLatin1(campo)).AsFloat(); }
Dinero Importe(const db::Dataset& d, const char* campo) {
  return registro::LeeImporte(d.FieldByName(QString::fromLatin1(campo))).value_or(Dinero());
}
// An amount as a journaled change holds it (a text or a number; blank is 0).
Dinero ImporteDe(const QVariant& v) { return Dinero::Lee(v.toString()).value_or(Dinero()); }

// One cost row of the receipt given back.
struct CostoPropio {
  qint64 registro = 0;
  bool sobrepasado = false;  // "V"
  Dinero promedioAnterior, ultimoAnterior, promedio, ultimo;
};

// What the receipt's version took of one product, and what the give-back of
// its cost needs to know.
struct ProductoDevuelto {
  double entrada = 0;   // Σ FINAL − INICIAL
  double cantidad = 0;  // Σ CANTI_OD (the entries of Kardex.dbf)
  double cajas = 0;     // Σ CAJAS_OD
  QList<CostoPropio> propios;  // in record order
  QList<qint64> posteriores;   // standing cost rows of later receipts
  // The costs the product had before its first recorded receipt.
  std::optional<Dinero> promedioInicial, ultimoInicial;
  // The purchases that stand without this receipt.
  std::optional<Dinero> promedioVigente, ultimoVigente;

  bool Exacto(Dinero promedio, Dinero ultimo) const {
    if (propios.isEmpty() || !posteriores.isEmpty()) return false;
    for (const CostoPropio& c : propios)
      if (c.sobrepasado) return false;
    return promedio == propios.last().promedio && ultimo == propios.last().ultimo;
  }
};

using Devolucion = QMap<QString, ProductoDevuelto>;

// What a receipt line took into stock: FINAL − INICIAL as its save wrote
// them (a receipt into a stock below 0 refused stopped at 0), else its
// quantity.
double EntradaPartida(const db::Dataset& linea) {
  const db::Campo* inicial = linea.FindField(QStringLiteral("INICIAL"));
  const db::Campo* final = linea.FindField(QStringLiteral("FINAL"));
  if (inicial && final && !(inicial->IsNull() && final->IsNull())) return final->AsFloat() - inicial->AsFloat();
  return Real(linea, "CANTI_OD");
}

CostoPropio LeeCosto(const db::Dataset& c) {
  CostoPropio r;
  r.registro = c.RecNo();
  r.sobrepasado = Texto(c, "ESTAD_CC") == kSobrepasada;
  r.promedioAnterior = Importe(c, "PROAN_CC");
  r.ultimoAnterior = Importe(c, "ULTAN_CC");
  r.promedio = Importe(c, "PROME_CC");
  r.ultimo = Importe(c, "ULTIM_CC");
  return r;
}

Devolucion Lee(const RecepcionDevuelta& r) {
  Devolucion d;
  {
    const auto lineas = AbreTablaCompra(r.carpetaPartidas, r.tablaPartidas, kTagPartidaCompra);
    lineas->SetRange({r.numero}, {r.numero});
    for (lineas->First(); !lineas->Eof(); lineas->Next()) {
      if (Texto(*lineas, "CONTROL") != r.control || Texto(*lineas, "TREGI_OD") == kCancelada) continue;
      const QString clave = Texto(*lineas, "CLPRO_OD");
      if (clave.isEmpty()) continue;
      ProductoDevuelto& p = d[clave];
      p.entrada += EntradaPartida(*lineas);
      p.cantidad += Real(*lineas, "CANTI_OD");
      p.cajas += Real(*lineas, "CAJAS_OD");
    }
  }
  if (db::Tabla::Existe(r.carpetaDatos, kTablaCostosCompra)) {
    const auto costos = AbreTablaCompra(r.carpetaDatos, kTablaCostosCompra, QStringLiteral("CLDOC_CC"));
    costos->SetRange({r.numero.toLongLong()}, {r.numero.toLongLong()});
    for (costos->First(); !costos->Eof(); costos->Next())
      if (Texto(*costos, "ESTAD_CC") != kDevuelta) d[Texto(*costos, "CLPRO_CC")].propios << LeeCosto(*costos);
    costos->CancelRange();
    costos->SetIndexName(QStringLiteral("CLPRO_CC"));
    for (auto i = d.begin(); i != d.end(); ++i) {
      ProductoDevuelto& p = *i;
      // A receipt saved without cost rows knows nothing of the costs before it.
      if (p.propios.isEmpty()) continue;
      std::sort(p.propios.begin(), p.propios.end(),
                [](const CostoPropio& a, const CostoPropio& b) { return a.registro < b.registro; });
      QList<qint64> propios;
      for (const CostoPropio& c : p.propios) propios << c.registro;
      qint64 primero = 0;
      costos->SetRange({i.key()}, {i.key()});
      for (costos->First(); !costos->Eof(); costos->Next()) {
        const qint64 registro = costos->RecNo();
        if (primero == 0 || registro < primero) {
          primero = registro;
          p.promedioInicial = Importe(*costos, "PROAN_CC");
          p.ultimoInicial = Importe(*costos, "ULTAN_CC");
        }
        if (registro > propios.first() && !propios.contains(registro) && Texto(*costos, "ESTAD_CC") != kDevuelta)
          p.posteriores << registro;
      }
    }
  }
  const db::Carpetas empresa{r.carpetaDatos, r.carpetaInventario, {}, {}};
  const QStringList claves = d.keys();
  const auto vigentes = LeeComprasVigentes(empresa, QSet<QString>(claves.begin(), claves.end()), r.numero);
  for (auto i = d.begin(); i != d.end(); ++i) {
    const ComprasVigentes c = vigentes.value(i.key());
    if (const auto promedio = c.Promedio()) i->promedioVigente = Dinero::DeReal(*promedio);
    if (c.ultimoCosto) i->ultimoVigente = Dinero::DeReal(*c.ultimoCosto);
  }
  return d;
}

// --- The journal's text of what is given back, and back.

QString Codifica(const Devolucion& d) {
  QJsonArray productos;
  for (auto i = d.cbegin(); i != d.cend(); ++i) {
    const ProductoDevuelto& p = *i;
    QJsonArray propios, posteriores;
    for (const CostoPropio& c : p.propios)
      propios << QJsonObject{{"registro", c.registro},       {"sobrepasado", c.sobrepasado},
                             {"pa", c.promedioAnterior.Texto()}, {"ua", c.ultimoAnterior.Texto()},
                             {"p", c.promedio.Texto()},      {"u", c.ultimo.Texto()}};
    for (const qint64 r : p.posteriores) posteriores << r;
    productos << QJsonObject{{"clave", i.key()},
                             {"entrada", p.entrada},
                             {"cantidad", p.cantidad},
                             {"cajas", p.cajas},
                             {"propios", propios},
                             {"posteriores", posteriores},
                             {"promedioInicial", registro::ImporteAJson(p.promedioInicial)},
                             {"ultimoInicial", registro::ImporteAJson(p.ultimoInicial)},
                             {"promedioVigente", registro::ImporteAJson(p.promedioVigente)},
                             {"ultimoVigente", registro::ImporteAJson(p.ultimoVigente)}};
  }
  return QString::fromUtf8(QJsonDocument(productos).toJson(QJsonDocument::Compact));
}

Devolucion Decodifica(const QString& texto) {
  Devolucion d;
  for (const QJsonValue& v : QJsonDocument::fromJson(texto.toUtf8()).array()) {
    const QJsonObject o = v.toObject();
    ProductoDevuelto& p = d[o.value("clave").toString()];
    p.entrada = o.value("entrada").toDouble();
    p.cantidad = o.value("cantidad").toDouble();
    p.cajas = o.value("cajas").toDouble();
    for (const QJsonValue& c : o.value("propios").toArray()) {
      const QJsonObject k = c.toObject();
      p.propios << CostoPropio{k.value("registro").toInteger(), k.value("sobrepasado").toBool(),
                               registro::ImporteDeJson(k.value("pa")).value_or(Dinero()), registro::ImporteDeJson(k.value("ua")).value_or(Dinero()),
                               registro::ImporteDeJson(k.value("p")).value_or(Dinero()), registro::ImporteDeJson(k.value("u")).value_or(Dinero())};
    }
    for (const QJsonValue& r : o.value("posteriores").toArray()) p.posteriores << r.toInteger();
    p.promedioInicial = registro::ImporteDeJson(o.value("promedioInicial"));
    p.ultimoInicial = registro::ImporteDeJson(o.value("ultimoInicial"));
    p.promedioVigente = registro::ImporteDeJson(o.value("promedioVigente"));
    p.ultimoVigente = registro::ImporteDeJson(o.value("ultimoVigente"));
  }
  return d;
}

// The costs a product goes back to, from the costs it holds now.
std::pair<Dinero, Dinero> CostoDevuelto(const ProductoDevuelto& p, Dinero promedio, Dinero ultimo) {
  if (p.Exacto(promedio, ultimo)) return {p.propios.first().promedioAnterior, p.propios.first().ultimoAnterior};
  const Dinero nuevoPromedio = p.promedioVigente.value_or(p.promedioInicial.value_or(promedio));
  Dinero nuevoUltimo = ultimo;
  if (!p.propios.isEmpty() && p.posteriores.isEmpty() && ultimo == p.propios.last().ultimo)
    nuevoUltimo = p.ultimoVigente.value_or(p.ultimoInicial.value_or(ultimo));
  return {nuevoPromedio, nuevoUltimo};
}

// Sets ESTAD_CC of a cost row (the table standing nowhere in particular).
void MarcaCosto(db::Tabla& costos, qint64 registro, const QString& estado) {
  if (!costos.VeARegistro(registro) || Texto(costos, "ESTAD_CC") == estado) return;
  CambiaFila(costos, QStringLiteral("La fila %1 de %2 está en uso en otra estación").arg(registro).arg(kTablaCostosCompra),
             [&] { costos.FieldByName(QStringLiteral("ESTAD_CC")).SetAsString(estado); });
}

}  // namespace

void DevuelveRecepcion(UnidadTrabajo& u, const QString& prefijo, const RecepcionDevuelta& r) {
  const QString anotado = prefijo + QStringLiteral("V");
  Devolucion devolucion;
  if (const auto hecho = u.Resultado(anotado)) {
    devolucion = Decodifica(hecho->value(0));
  } else {
    devolucion = Lee(r);
    u.Anota(anotado, {Codifica(devolucion)});
  }
  if (devolucion.isEmpty()) return;
  const auto productos = AbreTablaCompra(r.carpetaInventario, kTablaProductos, kTagClaveProducto);
  const auto kardex = AbreTablaCompra(r.carpetaInventario, kTablaKardex, kTagKardex);
  std::unique_ptr<db::Tabla> costos;
  int i = 0;
  for (auto p = devolucion.cbegin(); p != devolucion.cend(); ++p) {
    const QString n = QString::number(++i);
    const QString& clave = p.key();
    const ProductoDevuelto& d = *p;
    if (productos->FindKey({clave})) {
      u.Cambia(prefijo + QStringLiteral("E") + n, *productos, [&](const db::Dataset& fila) {
        ValoresFila v{{QStringLiteral("EXIST_I"), Real(fila, "EXIST_I") - d.entrada}};
        if (d.cajas != 0) v.append({QStringLiteral("EXIFA_I"), Real(fila, "EXIFA_I") - d.cajas});
        const Dinero promedio = Importe(fila, "CPROM_I"), ultimo = Importe(fila, "ULCOS_I");
        const auto [nuevoPromedio, nuevoUltimo] = CostoDevuelto(d, promedio, ultimo);
        if (nuevoPromedio != promedio) v.append({QStringLiteral("CPROM_I"), nuevoPromedio.Texto()});
        if (nuevoUltimo != ultimo) v.append({QStringLiteral("ULCOS_I"), nuevoUltimo.Texto()});
        return v;
      });
      if (d.cantidad != 0)
        ActualizaKardexProducto(*kardex, -1, clave, d.cantidad, Real(*productos, "EXIST_I"), ColumnaKardex::Entradas,
                                &u, prefijo + QStringLiteral("K") + n);
    }
    if (d.propios.isEmpty()) continue;
    u.Fija(prefijo + QStringLiteral("M") + n, [&] {
      if (!costos) costos = AbreTablaCompra(r.carpetaDatos, kTablaCostosCompra, {});
      for (const CostoPropio& c : d.propios) MarcaCosto(*costos, c.registro, kDevuelta);
      for (const qint64 registro : d.posteriores) MarcaCosto(*costos, registro, kSobrepasada);
    });
  }
}

std::unique_ptr<db::Tabla> AbreCostosCompra(const QString& carpetaDatos) {
  if (!db::Tabla::Existe(carpetaDatos, kTablaCostosCompra)) return nullptr;
  return AbreTablaCompra(carpetaDatos, kTablaCostosCompra, {});
}

void RegistraCostoRecepcion(UnidadTrabajo& u, const QString& paso, db::Tabla& costos, const QString& numero,
                            const QString& clave, const UnidadTrabajo::Cambio& cambio) {
  if (cambio.dejado) return;
  std::optional<Dinero> promedioAnterior, ultimoAnterior, promedio, ultimo;
  for (qsizetype k = 0; k < cambio.escritos.size(); ++k) {
    const QString& campo = cambio.escritos[k].first;
    const QVariant encontrado = cambio.encontrados.value(k).second;
    if (campo.compare(QStringLiteral("CPROM_I"), Qt::CaseInsensitive) == 0) {
      if (!promedioAnterior) promedioAnterior = ImporteDe(encontrado);
      promedio = ImporteDe(cambio.escritos[k].second);
    } else if (campo.compare(QStringLiteral("ULCOS_I"), Qt::CaseInsensitive) == 0) {
      if (!ultimoAnterior) ultimoAnterior = ImporteDe(encontrado);
      ultimo = ImporteDe(cambio.escritos[k].second);
    }
  }
  if (!promedio || !ultimo) return;
  u.Agrega(costos, paso, [&](db::Dataset& c) {
    c.FieldByName(QStringLiteral("CLDOC_CC")).SetAsInteger(numero.toLongLong());
    c.FieldByName(QStringLiteral("CLPRO_CC")).SetAsString(clave);
    c.FieldByName(QStringLiteral("PROAN_CC")).SetAsString(promedioAnterior->Texto());
    c.FieldByName(QStringLiteral("ULTAN_CC")).SetAsString(ultimoAnterior->Texto());
    c.FieldByName(QStringLiteral("PROME_CC")).SetAsString(promedio->Texto());
    c.FieldByName(QStringLiteral("ULTIM_CC")).SetAsString(ultimo->Texto());
  });
}
