#include "purchasing/EfectosRecepcion.h"

#include "inventory/CamposRegistro.h"
#include "inventory/ComprasVigentes.h"
#include "inventory/CostoDeshecho.h"
#include "inventory/EdicionFila.h"
#include "inventory/HistorialCostos.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Real6.h"
#include "pos/ExistenciasVenta.h"
#include "purchasing/DocumentosCompra.h"
#include "purchasing/GuardaCompra.h"
#include "purchasing/TablasCompras.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QString kDevuelta = QStringLiteral("D");
const QString kSobrepasada = QStringLiteral("V");
const QString kCancelada = QStringLiteral("C");

QString Texto(const db::Dataset& d, const char* campo) { return d.FieldByName(QString::fromLatin1(campo)).AsString(); }
double Real(const db::Dataset& d, const char* campo) { return d.FieldByName(QString::fromLatin1(campo)).AsFloat(); }
Dinero Importe(const db::Dataset& d, const char* campo) {
  return registro::LeeImporte(d.FieldByName(QString::fromLatin1(campo))).value_or(Dinero());
}
// An amount, nullopt when blank.
std::optional<Dinero> ImporteOpcional(const db::Dataset& d, const char* campo) {
  return registro::LeeImporte(d.FieldByName(QString::fromLatin1(campo)));
}
// An amount as a journaled change holds it (a text or a number; blank is 0).
Dinero ImporteDe(const QVariant& v) { return Dinero::Lee(v.toString()).value_or(Dinero()); }

// One cost row of the receipt given back; a row of a line that did not set
// the last cost has none.
struct CostoPropio {
  qint64 registro = 0;
  bool sobrepasado = false;  // "V"
  std::optional<Dinero> promedioAnterior, ultimoAnterior, promedio, ultimo;
};

// What the receipt's version took of one product, and what the give-back of
// its costs needs to know.
struct ProductoDevuelto {
  double entrada = 0;   // Σ FINAL − INICIAL
  double cantidad = 0;  // Σ CANTI_OD (the entries of Kardex.dbf)
  double cajas = 0;     // Σ CAJAS_OD
  // Σ CANTI_OD and Σ CANTI_OD × net cost, the units its lines averaged in.
  double cantidadConCosto = 0, valor = 0;
  std::optional<double> existenciaDejada;  // FINAL of its last line
  QList<CostoPropio> propios;  // in record order
  QList<qint64> posteriores;   // standing cost rows of later receipts, in record order
  bool ultimoPosterior = false;  // one of them set the last cost
  // The product's cost history without the receipt (inventory/
  // HistorialCostos.h): the average without it, the later entries of any
  // kind done again.
  HistoriaSinEntrada historia;
  // The last cost before its first recorded receipt, and the net cost of the
  // last receipt line that stands without this receipt.
  std::optional<Dinero> ultimoInicial, ultimoVigente;

  // Its entry as CostoDeshecho takes it: the costs the first row found and
  // the last one left. When another receipt was given back after it, what it
  // found no longer stands: the last cost goes back to the last standing
  // receipt line's (else the first recorded one's), the average to none.
  EntradaDeshecha Entrada() const {
    EntradaDeshecha e;
    e.cantidad = cantidadConCosto;
    e.valor = valor;
    e.existenciaDejada = existenciaDejada;
    e.promedioPosterior = !posteriores.isEmpty() || !historia.posteriores.isEmpty();
    e.ultimoPosterior = ultimoPosterior;
    if (historia.repeticion) {
      e.promedioSin = historia.repeticion->promedio;
      e.promedioFinal = historia.repeticion->final;
      e.promedioSinEnBlanco = historia.repeticion->enBlanco;
    }
    if (propios.isEmpty()) return e;
    // A row that left an average and found none found it blank.
    e.promedioEnBlanco = !propios.first().promedioAnterior && propios.first().promedio;
    e.promedioDejado = propios.last().promedio;
    e.ultimoDejado = propios.last().ultimo;
    bool sobrepasado = false;
    for (const CostoPropio& c : propios) sobrepasado = sobrepasado || c.sobrepasado;
    if (!sobrepasado) {
      e.promedioEncontrado = propios.first().promedioAnterior;
      if (e.promedioEnBlanco) e.promedioEncontrado = Dinero();
      e.ultimoEncontrado = propios.first().ultimoAnterior;
    } else if (propios.first().ultimoAnterior) {
      e.ultimoEncontrado = ultimoVigente ? ultimoVigente : ultimoInicial;
    }
    return e;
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

// The stock a receipt line left (FINAL), nullopt for a line saved without it.
std::optional<double> ExistenciaFinal(const db::Dataset& linea) {
  const db::Campo* final = linea.FindField(QStringLiteral("FINAL"));
  if (!final || final->IsNull()) return std::nullopt;
  return final->AsFloat();
}

CostoPropio LeeCosto(const db::Dataset& c) {
  CostoPropio r;
  r.registro = c.RecNo();
  r.sobrepasado = Texto(c, "ESTAD_CC") == kSobrepasada;
  r.promedioAnterior = ImporteOpcional(c, "PROAN_CC");
  r.ultimoAnterior = ImporteOpcional(c, "ULTAN_CC");
  r.promedio = ImporteOpcional(c, "PROME_CC");
  r.ultimo = ImporteOpcional(c, "ULTIM_CC");
  return r;
}

// The document discount of the receipt's header of that version (the first
// of its number when none carries its CONTROL).
double DescuentoRecepcion(const RecepcionDevuelta& r) {
  if (r.tablaEncabezado.isEmpty() || !db::Tabla::Existe(r.carpetaEncabezado, r.tablaEncabezado)) return 0;
  const auto e = AbreTablaCompra(r.carpetaEncabezado, r.tablaEncabezado, kTagEncabezadoCompra);
  const qint64 numero = r.numero.toLongLong();
  e->SetRange({numero}, {numero});
  std::optional<double> descuento;
  for (e->First(); !e->Eof(); e->Next()) {
    if (Texto(*e, "CONTROL") == r.control) return Real(*e, "DTOTA_O");
    if (!descuento) descuento = Real(*e, "DTOTA_O");
  }
  return descuento.value_or(0);
}

Devolucion Lee(const RecepcionDevuelta& r) {
  Devolucion d;
  const double descuento = DescuentoRecepcion(r);
  {
    const auto lineas = AbreTablaCompra(r.carpetaPartidas, r.tablaPartidas, kTagPartidaCompra);
    lineas->SetRange({r.numero}, {r.numero});
    for (lineas->First(); !lineas->Eof(); lineas->Next()) {
      if (Texto(*lineas, "CONTROL") != r.control || Texto(*lineas, "TREGI_OD") == kCancelada) continue;
      const QString clave = Texto(*lineas, "CLPRO_OD");
      if (clave.isEmpty()) continue;
      ProductoDevuelto& p = d[clave];
      const double cantidad = Real(*lineas, "CANTI_OD");
      p.entrada += EntradaPartida(*lineas);
      p.existenciaDejada = ExistenciaFinal(*lineas);
      p.cantidad += cantidad;
      p.cajas += Real(*lineas, "CAJAS_OD");
      // The net cost its save averaged in.
      p.cantidadConCosto += cantidad;
      p.valor += cantidad * fs::AjustaReal6(CostoNetoCompra(Real(*lineas, "CUNIT_OD"), Real(*lineas, "PODES_OD"),
                                                            Real(*lineas, "PODE2_OD"), Real(*lineas, "PODE3_OD"),
                                                            descuento));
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
          p.ultimoInicial = ImporteOpcional(*costos, "ULTAN_CC");
        }
        if (registro > propios.first() && !propios.contains(registro) && Texto(*costos, "ESTAD_CC") != kDevuelta) {
          p.posteriores << registro;
          if (ImporteOpcional(*costos, "ULTIM_CC")) p.ultimoPosterior = true;
        }
      }
      std::sort(p.posteriores.begin(), p.posteriores.end());
    }
  }
  const db::Carpetas empresa{r.carpetaDatos, r.carpetaInventario, {}, {}};
  const QStringList claves = d.keys();
  const auto vigentes = LeeComprasVigentes(empresa, QSet<QString>(claves.begin(), claves.end()), r.numero);
  for (auto i = d.begin(); i != d.end(); ++i)
    if (const auto ultimo = vigentes.value(i.key()).ultimoCosto) i->ultimoVigente = Dinero::DeReal(*ultimo);
  return d;
}

// --- The journal's text of what is given back, and back.

QString Codifica(const Devolucion& d) {
  QJsonArray productos;
  for (auto i = d.cbegin(); i != d.cend(); ++i) {
    const ProductoDevuelto& p = *i;
    QJsonArray propios, posteriores;
    for (const CostoPropio& c : p.propios)
      propios << QJsonObject{{"registro", c.registro},
                             {"sobrepasado", c.sobrepasado},
                             {"pa", registro::ImporteAJson(c.promedioAnterior)},
                             {"ua", registro::ImporteAJson(c.ultimoAnterior)},
                             {"p", registro::ImporteAJson(c.promedio)},
                             {"u", registro::ImporteAJson(c.ultimo)}};
    for (const qint64 r : p.posteriores) posteriores << r;
    productos << QJsonObject{{"clave", i.key()},
                             {"entrada", p.entrada},
                             {"cantidad", p.cantidad},
                             {"cajas", p.cajas},
                             {"cantidadConCosto", p.cantidadConCosto},
                             {"valor", p.valor},
                             {"existenciaDejada", p.existenciaDejada ? QJsonValue(*p.existenciaDejada) : QJsonValue()},
                             {"propios", propios},
                             {"posteriores", posteriores},
                             {"ultimoPosterior", p.ultimoPosterior},
                             {"ultimoInicial", registro::ImporteAJson(p.ultimoInicial)},
                             {"ultimoVigente", registro::ImporteAJson(p.ultimoVigente)},
                             {"historia", p.historia.AJson()}};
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
    p.cantidadConCosto = o.value("cantidadConCosto").toDouble();
    p.valor = o.value("valor").toDouble();
    if (const QJsonValue dejada = o.value("existenciaDejada"); dejada.isDouble()) p.existenciaDejada = dejada.toDouble();
    for (const QJsonValue& c : o.value("propios").toArray()) {
      const QJsonObject k = c.toObject();
      p.propios << CostoPropio{k.value("registro").toInteger(), k.value("sobrepasado").toBool(),
                               registro::ImporteDeJson(k.value("pa")), registro::ImporteDeJson(k.value("ua")),
                               registro::ImporteDeJson(k.value("p")), registro::ImporteDeJson(k.value("u"))};
    }
    for (const QJsonValue& r : o.value("posteriores").toArray()) p.posteriores << r.toInteger();
    p.historia = HistoriaSinEntrada::DeJson(o.value("historia"));
    p.ultimoPosterior = o.value("ultimoPosterior").toBool();
    p.ultimoInicial = registro::ImporteDeJson(o.value("ultimoInicial"));
    p.ultimoVigente = registro::ImporteDeJson(o.value("ultimoVigente"));
  }
  return d;
}

// Sets ESTAD_CC of a cost row (the table standing nowhere in particular).
void MarcaCosto(db::Tabla& costos, qint64 registro, const QString& estado) {
  if (!costos.VeARegistro(registro) || Texto(costos, "ESTAD_CC") == estado) return;
  CambiaFila(costos, QStringLiteral("La fila %1 de %2 está en uso en otra estación").arg(registro).arg(kTablaCostosCompra),
             [&] { costos.FieldByName(QStringLiteral("ESTAD_CC")).SetAsString(estado); });
}

}  // namespace

struct DevolucionRecepcion::Lectura {
  Devolucion devolucion;
  bool anotada = false;  // a former run journaled it
};

DevolucionRecepcion::DevolucionRecepcion(UnidadTrabajo& unidad, QString prefijo, RecepcionDevuelta recepcion)
    : u_(unidad), prefijo_(std::move(prefijo)), r_(std::move(recepcion)) {}

DevolucionRecepcion::~DevolucionRecepcion() = default;

QStringList DevolucionRecepcion::Claves() {
  if (!lectura_) {
    auto l = std::make_unique<Lectura>();
    const auto hecho = u_.Resultado(prefijo_ + QStringLiteral("V"));
    l->anotada = hecho.has_value();
    l->devolucion = hecho ? Decodifica(hecho->value(0)) : Lee(r_);
    lectura_ = std::move(l);
  }
  return lectura_->devolucion.keys();
}

QSet<QString> DevolucionRecepcion::Devuelve(db::Tabla& productos, db::Tabla& kardex) {
  Claves();
  UnidadTrabajo& u = u_;
  const QString& prefijo = prefijo_;
  const RecepcionDevuelta& r = r_;
  Devolucion& devolucion = lectura_->devolucion;
  const OrigenCosto origen{kOrigenRecepcion, r.numero.toLongLong(), r.control.toLongLong()};
  std::unique_ptr<db::Tabla> historial;
  // A receipt saved before the history is read from the records of then.
  std::unique_ptr<CostosAnteriores> anteriores;
  if (!devolucion.isEmpty()) {
    historial = AbreHistorialCostos(r.carpetaInventario);
    anteriores = std::make_unique<CostosAnteriores>(r.carpetaDatos, r.carpetaInventario);
  }
  if (productos.IndexName().compare(kTagClaveProducto, Qt::CaseInsensitive) != 0) productos.SetIndexName(kTagClaveProducto);
  // What the cost histories say is read with the products held (by the
  // caller, to the end): no entry goes in between. Read by a former run
  // that stopped, the products were let go meanwhile: a product's history
  // is read again as its change is made (below).
  const bool releida = lectura_->anotada;
  if (!lectura_->anotada) {
    for (auto p = devolucion.begin(); p != devolucion.end(); ++p)
      p->historia = LeeHistoriaSinEntrada(historial.get(), origen, p.key(), anteriores.get());
    u.Anota(prefijo + QStringLiteral("V"), {Codifica(devolucion)});
    lectura_->anotada = true;
  }
  QSet<QString> ultimosPosteriores;
  for (auto p = devolucion.cbegin(); p != devolucion.cend(); ++p)
    if (p->ultimoPosterior) ultimosPosteriores.insert(p.key());
  std::unique_ptr<db::Tabla> costos;
  int i = 0;
  for (auto p = devolucion.cbegin(); p != devolucion.cend(); ++p) {
    const QString n = QString::number(++i);
    const QString& clave = p.key();
    ProductoDevuelto d = *p;
    // The history read again by a run after a stop, journaled before the
    // change that goes by it, so that the rest of the undo goes by it too.
    const QString pasoHistoria = prefijo + QStringLiteral("VH") + n;
    if (const auto releido = u.Resultado(pasoHistoria))
      d.historia = HistoriaSinEntrada::DeJson(QJsonDocument::fromJson(releido->value(0).toUtf8()).object().value("h"));
    if (productos.FindKey({clave})) {
      const UnidadTrabajo::Cambio cambio = u.Cambia(prefijo + QStringLiteral("E") + n, productos, [&](const db::Dataset& fila) {
        // Another entry may stand since the former run read the history.
        if (releida && !u.Hecho(pasoHistoria)) {
          d.historia = LeeHistoriaSinEntrada(historial.get(), origen, clave, anteriores.get());
          u.Anota(pasoHistoria, {QString::fromUtf8(
                                    QJsonDocument(QJsonObject{{"h", d.historia.AJson()}}).toJson(QJsonDocument::Compact))});
        }
        const double existencia = Real(fila, "EXIST_I");
        ValoresFila v{{QStringLiteral("EXIST_I"), existencia - d.entrada}};
        if (d.cajas != 0) v.append({QStringLiteral("EXIFA_I"), Real(fila, "EXIFA_I") - d.cajas});
        // Its costs undone over what is on hand (inventory/CostoDeshecho.h);
        // the average always written when its history tells, so that its
        // marks know which way it went.
        const CostosProducto actual = CostosDeProducto(fila);
        const QString metodo = Texto(fila, "TICOS_I");
        const CostosProducto c =
            CostoDeshecho(actual, existencia, metodo.trimmed().isEmpty() || EsCostoPromedio(metodo), d.Entrada());
        if (const auto escrito = c.PromedioAEscribir(actual, d.historia.registrada))
          v.append({QStringLiteral("CPROM_I"), *escrito});
        if (c.ultimo != actual.ultimo) v.append({QStringLiteral("ULCOS_I"), c.ultimo.Texto()});
        return v;
      });
      AsientaDeshecha(u, prefijo + QStringLiteral("H") + n, historial.get(), origen, d.historia, cambio,
                      anteriores.get());
      if (d.cantidad != 0)
        ActualizaKardexProducto(kardex, -1, clave, d.cantidad, Real(productos, "EXIST_I"), ColumnaKardex::Entradas,
                                &u, prefijo + QStringLiteral("K") + n);
    }
    if (d.propios.isEmpty()) continue;
    u.Fija(prefijo + QStringLiteral("M") + n, [&] {
      if (!costos) costos = AbreTablaCompra(r.carpetaDatos, kTablaCostosCompra, {});
      for (const CostoPropio& c : d.propios) MarcaCosto(*costos, c.registro, kDevuelta);
      for (const qint64 c : d.posteriores) MarcaCosto(*costos, c, kSobrepasada);
    });
  }
  return ultimosPosteriores;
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
      // Blank where the product had no average: its undo leaves it so.
      if (!promedio) promedioAnterior = Dinero::Lee(encontrado.toString());
      promedio = ImporteDe(cambio.escritos[k].second);
    } else if (campo.compare(QStringLiteral("ULCOS_I"), Qt::CaseInsensitive) == 0) {
      if (!ultimoAnterior) ultimoAnterior = ImporteDe(encontrado);
      ultimo = ImporteDe(cambio.escritos[k].second);
    }
  }
  if (!promedio) return;
  u.Agrega(costos, paso, [&](db::Dataset& c) {
    c.FieldByName(QStringLiteral("CLDOC_CC")).SetAsInteger(numero.toLongLong());
    c.FieldByName(QStringLiteral("CLPRO_CC")).SetAsString(clave);
    registro::Escribe(c.FieldByName(QStringLiteral("PROAN_CC")), promedioAnterior);
    registro::Escribe(c.FieldByName(QStringLiteral("ULTAN_CC")), ultimoAnterior);
    registro::Escribe(c.FieldByName(QStringLiteral("PROME_CC")), promedio);
    registro::Escribe(c.FieldByName(QStringLiteral("ULTIM_CC")), ultimo);
  });
}
