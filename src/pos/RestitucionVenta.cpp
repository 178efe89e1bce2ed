#include "pos/RestitucionVenta.h"

#include "foundation/UnidadTrabajo.h"
#include "foundation/rutinas_numero.h"
#include "inventory/DocumentoMovimiento.h"
#include "inventory/EdicionFila.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "platform/db/Tabla.h"
#include "pos/ExistenciasVenta.h"
#include "pos/MovimientosPendientes.h"
#include "pos/MovimientosVenta.h"
#include "pos/RemisionFacturada.h"
#include "shell/LugarTablas.h"

#include <QList>
#include <QStringList>

#include <cmath>

namespace {

const QString kPartida = QStringLiteral("P");
// A movement row by its record (a list of an earlier version), or by its
// record and the digest of its bytes.
const QString kMovimiento = QStringLiteral("M");
const QString kMovimientoFirmado = QStringLiteral("F");

struct PartidaRestituida {
  qint64 registro = 0;
  QString clave;
  EfectoPartida efecto;
};

// A movement row of the document: its record and the digest of its bytes
// (Tabla::FirmaActual), by which a finish finds it among the document's
// rows wherever a pack moved it.
struct MovimientoRestituido {
  qint64 registro = 0;
  QByteArray firma;  // empty: an earlier version's list, by record only
};

// What the undo gives back: the lines of the version undone with what
// each took, and its movement rows not yet reversed.
struct Restitucion {
  QList<PartidaRestituida> partidas;
  QList<MovimientoRestituido> movimientos;
};

QString Exacto(double valor) { return QString::number(valor, 'g', 17); }

QStringList Codifica(const Restitucion& r) {
  QStringList v;
  for (const PartidaRestituida& p : r.partidas)
    v << kPartida << QString::number(p.registro) << p.clave << Exacto(p.efecto.existencia) << Exacto(p.efecto.vendida)
      << p.efecto.precio.Texto() << Exacto(p.efecto.totales);
  for (const MovimientoRestituido& m : r.movimientos)
    v << kMovimientoFirmado << QString::number(m.registro) << QString::fromLatin1(m.firma.toHex());
  return v;
}

Restitucion Decodifica(const QStringList& v) {
  Restitucion r;
  for (qsizetype i = 0; i < v.size();) {
    if (v[i] == kPartida && i + 6 < v.size()) {
      PartidaRestituida p;
      p.registro = v[i + 1].toLongLong();
      p.clave = v[i + 2];
      p.efecto.existencia = v[i + 3].toDouble();
      p.efecto.vendida = v[i + 4].toDouble();
      p.efecto.precio = Dinero::DeTexto(v[i + 5]);
      p.efecto.totales = v[i + 6].toDouble();
      r.partidas.append(p);
      i += 7;
    } else if (v[i] == kMovimiento && i + 1 < v.size()) {
      r.movimientos.append(MovimientoRestituido{v[i + 1].toLongLong(), {}});
      i += 2;
    } else if (v[i] == kMovimientoFirmado && i + 2 < v.size()) {
      r.movimientos.append(MovimientoRestituido{v[i + 1].toLongLong(), QByteArray::fromHex(v[i + 2].toLatin1())});
      i += 3;
    } else {
      ++i;
    }
  }
  return r;
}

// An invoice an earlier version's "Agregar Documento" wrote, whose lines
// carry no mark (facturacion::ConjuntaSinMarcas): its header beside its
// lines.
bool ConjuntaSinMarcas(const db::Tabla& lineas, const VentaRestituida& venta) {
  if (venta.letra != u'F') return false;
  // The invoice headers stand in the data folder of their lines.
  db::Tabla facturas;
  ApuntaTabla(facturas, QStringLiteral("FacturaE.dbf"), db::Carpetas{lineas.Carpeta(), {}, {}, {}});
  if (!db::Tabla::Existe(lineas.Carpeta(), facturas.NombreTabla())) return false;
  facturas.SetIndexName(QStringLiteral("INUMENC"));
  facturas.SetReadOnly(true);
  facturas.Open();
  const qint64 numero = venta.numero.toLongLong();
  if (!facturas.FindKey({numero})) return false;
  return facturacion::ConjuntaSinMarcas(lineas.Carpeta(), numero, venta.control,
                                        facturas.FieldByName(QStringLiteral("CLPED_F")).AsString());
}

QList<PartidaRestituida> PartidasDeVersion(db::Tabla& lineas, const VentaRestituida& venta) {
  const QString& numero = venta.numero;
  QList<PartidaRestituida> partidas;
  // Its lines were copied from remissions that took their stock: none took any.
  if (ConjuntaSinMarcas(lineas, venta)) return partidas;
  lineas.SetRange({numero}, {numero});
  for (lineas.First(); !lineas.Eof(); lineas.Next()) {
    if (lineas.FieldByName(QStringLiteral("CONTROL")).AsInteger() != venta.control) continue;
    if (const std::optional<EfectoPartida> e = EfectoPartidaVenta(lineas, venta.letra))
      partidas.append({lineas.RecNo(), lineas.FieldByName(QStringLiteral("CLPRO_FD")).AsString(), *e});
  }
  return partidas;
}

// A read-only handle of its own on the movement table, on the tag of the
// references, over the rows of the document.
void AbreLectura(db::Tabla& lee, const db::Tabla& movimientos, const VentaRestituida& venta) {
  lee.SetCarpeta(movimientos.Carpeta());
  lee.SetNombreTabla(movimientos.NombreTabla());
  lee.SetIndexName(QStringLiteral("NUDOC_MI"));
  lee.SetReadOnly(true);
  lee.Open();
  MovimientoVenta referencia;
  referencia.letra = venta.letra;
  referencia.numero = venta.numero;
  referencia.control = venta.control;
  const QString nudoc = DocumentoMovimientoVenta(referencia);
  lee.SetRange({nudoc}, {nudoc});
}

// The document's movement rows that undo none and that no row of it undoes
// yet: each row that undoes answers one of the same key and quantity.
QList<MovimientoRestituido> MovimientosSinReversa(const db::Tabla& movimientos, const VentaRestituida& venta) {
  struct Fila {
    MovimientoRestituido movimiento;
    QString clave;
    double cantidad;
  };
  QList<Fila> propias, reversas;
  db::Tabla lee;
  AbreLectura(lee, movimientos, venta);
  for (lee.First(); !lee.Eof(); lee.Next()) {
    const int concepto = static_cast<int>(lee.FieldByName(QStringLiteral("TIMOV_MI")).AsInteger());
    const Fila fila{{lee.RecNo(), lee.FirmaActual()}, lee.FieldByName(QStringLiteral("CLPRO_MI")).AsString(),
                    lee.FieldByName(QStringLiteral("CANTI_MI")).AsFloat()};
    if (ConceptoQueDeshace(venta.letra, concepto)) propias.append(fila);
    else if (DeshaceOtroMovimiento(venta.letra, concepto)) reversas.append(fila);
  }
  for (const Fila& r : reversas) {
    for (qsizetype i = 0; i < propias.size(); ++i) {
      if (propias[i].clave != r.clave || std::abs(propias[i].cantidad - r.cantidad) >= 0.0005) continue;
      propias.removeAt(i);
      break;
    }
  }
  QList<MovimientoRestituido> sinReversa;
  for (const Fila& f : propias) sinReversa.append(f.movimiento);
  return sinReversa;
}

// The list of the undo: read now, before anything is given back, or kept
// by a former run of it.
Restitucion LeeRestitucion(UnidadTrabajo& u, const VentaRestituida& venta, const TablasRestitucion& tablas) {
  const QString lista = venta.prefijo + u'L';
  if (const auto hecha = u.Resultado(lista)) return Decodifica(*hecha);
  Restitucion r;
  if (venta.partidas && tablas.lineas && tablas.productos)
    r.partidas = PartidasDeVersion(*tablas.lineas, venta);
  if (tablas.movimientos) r.movimientos = MovimientosSinReversa(*tablas.movimientos, venta);
  u.Anota(lista, Codifica(r));
  return r;
}

void AnotaRestitucionFallida(UnidadTrabajo& u, const VentaRestituida& venta, const QString& carpeta,
                             const QString& paso, const QString& clave, double cantidad) {
  TFaltanteExistencia faltante;
  faltante.CLAVE = clave;
  faltante.CANTI = cantidad;
  faltante.CONTROL = QString::number(venta.control);
  faltante.MODULO = venta.tipo;
  faltante.MOVIMIENTO = venta.concepto;
  AnotaFaltante(&u, paso, carpeta, faltante);
}

void RestituyePartida(UnidadTrabajo& u, const VentaRestituida& venta, db::Tabla& productos, db::Tabla& kardex,
                      const PartidaRestituida& p) {
  if (!productos.FindKey({p.clave})) return;
  const QString fila = QString::number(p.registro);
  const QString existencia = venta.prefijo + u'E' + fila;
  const QStringList r = PasoExistencia(
      &u, existencia,
      [&] {
        const UnidadTrabajo::Cambio c = CambiaFilaEnUnidad(
            u, existencia + QStringLiteral(".c"), productos, ProductoOcupado(productos),
            [&](const db::Dataset& producto) { return DevolucionPartida(producto, p.efecto); });
        if (c.dejado) return QStringList{kPasoDudoso};
        return QStringList{kPasoAplicado, TextoReal(c.escritos.value(0).second.toDouble())};
      },
      true);
  if (PasoSinEfecto(r)) {
    AnotaRestitucionFallida(u, venta, productos.Carpeta(), existencia, p.clave, -p.efecto.existencia);
    return;
  }
  if (p.efecto.totales == 0) return;
  const QString totales = venta.prefijo + u'K' + fila;
  const QStringList k = PasoExistencia(
      &u, totales,
      [&] {
        ActualizaKardexProducto(kardex, 1, p.clave, p.efecto.totales, ValorNumerico(r.value(1)),
                                ColumnaKardex::Salidas, &u, totales + QStringLiteral(".c"));
        return QStringList{kPasoAplicado};
      },
      true);
  if (PasoSinEfecto(k))
    AnotaRestitucionFallida(u, venta, productos.Carpeta(), totales, p.clave, -p.efecto.totales);
}

void RevierteMovimiento(UnidadTrabajo& u, const VentaRestituida& venta, db::Tabla& movimientos, db::Tabla& lee,
                        const MovimientoRestituido& fila, const EscrituraConReintentos& reintentos) {
  const QString paso = venta.prefijo + u'M' + QString::number(fila.registro);
  const QString guardado = paso + u'G';
  if (u.Hecho(paso) || u.Hecho(guardado)) return;
  if (fila.firma.isEmpty() ? !lee.VeARegistro(fila.registro) : !lee.VeAFila(fila.registro, fila.firma)) return;
  TRegistroMovimientoInventario m;
  m.Lee(lee);
  const std::optional<int> deshace = ConceptoQueDeshace(venta.letra, static_cast<int>(m.TIMOV_MI.value_or(0)));
  if (!deshace) return;
  // The same row in every field but its concept, its own number and the user.
  m.TIMOV_MI = *deshace;
  m.HORAF_F = venta.usuario;
  // A keep a former run began is made again, never the row: its journal
  // may stand.
  const bool escrito = !u.Dudoso(guardado) && reintentos([&] {
    AgregaMovimientoNumerado(u, movimientos, paso, [&](db::Dataset& fila, qint64 numero) {
      m.CLDOC_MI = numero;
      m.Escribe(fila);
    });
  });
  if (escrito || venta.carpetaDatos.isEmpty() || u.Hecho(paso)) return;
  // Still held back: kept for the next station that looks at the company's
  // unfinished work, once.
  const MovimientoPendiente pendiente = MovimientoPendiente::DeFila(
      lee, {{QStringLiteral("TIMOV_MI"), qint64{*m.TIMOV_MI}}, {QStringLiteral("HORAF_F"), venta.usuario}});
  GuardaMovimientosPendientes(u, guardado, venta.carpetaDatos, movimientos.Carpeta(), movimientos.NombreTabla(),
                              {pendiente});
}

}  // namespace

void RestituyeVenta(UnidadTrabajo& unidad, const VentaRestituida& venta, const TablasRestitucion& tablas,
                    const EscrituraConReintentos& reintentos) {
  const Restitucion r = LeeRestitucion(unidad, venta, tablas);
  if (!r.partidas.isEmpty()) {
    db::Tabla& productos = *tablas.productos;
    if (productos.IndexName().compare(kTagClaveProducto, Qt::CaseInsensitive) != 0)
      productos.SetIndexName(kTagClaveProducto);
    db::Tabla propia;
    if (!tablas.kardex) {
      propia.SetCarpeta(productos.Carpeta());
      propia.SetNombreTabla(kTablaKardex);
      propia.SetIndexName(kTagKardex);
      propia.Open();
    }
    db::Tabla& kardex = tablas.kardex ? *tablas.kardex : propia;
    for (const PartidaRestituida& p : r.partidas) RestituyePartida(unidad, venta, productos, kardex, p);
  }
  if (!r.movimientos.isEmpty() && tablas.movimientos) {
    db::Tabla lee;
    AbreLectura(lee, *tablas.movimientos, venta);
    for (const MovimientoRestituido& m : r.movimientos)
      RevierteMovimiento(unidad, venta, *tablas.movimientos, lee, m, reintentos);
  }
}
