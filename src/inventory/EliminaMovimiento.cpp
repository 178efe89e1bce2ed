#include "inventory/EliminaMovimiento.h"

#include "foundation/TomaDocumento.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/rutinas_bitacora.h"
#include "inventory/CamposRegistro.h"
#include "inventory/CostoDeshecho.h"
#include "inventory/DocumentoMovimiento.h"
#include "inventory/EdicionFila.h"
#include "inventory/EfectosMovimiento.h"
#include "inventory/HistorialCostos.h"
#include "inventory/PosteoMovimiento.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "shell/LugarTablas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <algorithm>

namespace {

const QString kModoEliminacion = QStringLiteral("modo");
const QString kElimina = QStringLiteral("elimina");
const QString kNumeroEliminado = QStringLiteral("numero");
const QString kNoEliminado = QStringLiteral("; no se eliminó el documento");
// The step that journals what the delete gives back.
const QString kPasoPlan = QStringLiteral("EV");

// The entries of a product that set its average, at their own cost.
struct EntradaConCosto {
  double cantidad = 0;
  double valor = 0;  // Σ quantity × COSUN_MI
};

// What the delete does, read once before its first write. Its rows are
// named by record and by the digest of their bytes (Tabla::FirmaActual): a
// finish finds each among the document's rows by its bytes, wherever a pack
// moved it (a plan of an earlier version has no digests: by record only).
struct PlanEliminacion {
  QList<qint64> filas;      // the document's movement rows
  QList<qint64> registros;  // its record rows
  QList<QByteArray> firmasFilas, firmasRegistros;
  QMap<QString, EfectoMovimiento> productos;  // what goes back, by key
  QMap<QString, EntradaConCosto> costos;      // of the products whose average it set
  QList<NotaCreditoLibrada> notas;            // the supplier credit notes its save booked
  std::optional<qint64> notaSinRastro;        // the purchase of a note that cannot be traced
  // The cost histories without it of the products whose average it set
  // (HistorialCostos.h).
  QMap<QString, HistoriaSinEntrada> historias;

  void Acumula(const EfectoMovimiento& e) {
    const auto i = productos.find(e.clave);
    if (i == productos.end()) productos.insert(e.clave, e);
    else i->Suma(e);
  }
};

// --- The journal's text of the plan, and back.

QJsonArray Firmas(const QList<QByteArray>& firmas) {
  QJsonArray r;
  for (const QByteArray& f : firmas) r << QString::fromLatin1(f.toHex());
  return r;
}

QList<QByteArray> Firmas(const QJsonArray& a) {
  QList<QByteArray> r;
  for (const QJsonValue& f : a) r << QByteArray::fromHex(f.toString().toLatin1());
  return r;
}

QString CodificaPlan(const PlanEliminacion& p) {
  QJsonArray filas, registros, productos;
  for (const qint64 r : p.filas) filas << r;
  for (const qint64 r : p.registros) registros << r;
  for (const EfectoMovimiento& e : p.productos) {
    const EntradaConCosto c = p.costos.value(e.clave);
    productos << QJsonObject{{"clave", e.clave},
                             {"existencia", e.existencia},
                             {"entradas", e.entradas},
                             {"salidas", e.salidas},
                             {"promedioAnterior", registro::ImporteAJson(e.promedioAnterior)},
                             {"promedio", registro::ImporteAJson(e.promedio)},
                             {"cantidadConCosto", c.cantidad},
                             {"valorConCosto", c.valor}};
  }
  QJsonArray historias;
  for (const HistoriaSinEntrada& h : p.historias) historias << h.AJson();
  QJsonArray notas;
  for (const NotaCreditoLibrada& n : p.notas)
    notas << QJsonObject{{"registro", n.registro}, {"compra", n.compra}, {"importe", n.importe.Texto()}};
  const QJsonObject o{{"filas", filas},
                      {"registros", registros},
                      {"firmasFilas", Firmas(p.firmasFilas)},
                      {"firmasRegistros", Firmas(p.firmasRegistros)},
                      {"productos", productos},
                      {"notas", notas},
                      {"sinRastro", p.notaSinRastro ? QJsonValue(*p.notaSinRastro) : QJsonValue()},
                      {"historias", historias}};
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

PlanEliminacion DecodificaPlan(const QString& texto) {
  const QJsonObject o = QJsonDocument::fromJson(texto.toUtf8()).object();
  PlanEliminacion p;
  for (const QJsonValue& r : o.value("filas").toArray()) p.filas << r.toInteger();
  for (const QJsonValue& r : o.value("registros").toArray()) p.registros << r.toInteger();
  p.firmasFilas = Firmas(o.value("firmasFilas").toArray());
  p.firmasRegistros = Firmas(o.value("firmasRegistros").toArray());
  for (const QJsonValue& v : o.value("historias").toArray()) {
    HistoriaSinEntrada h = HistoriaSinEntrada::DeJson(v);
    p.historias.insert(h.clave, h);
  }
  if (o.value("sinRastro").isDouble()) p.notaSinRastro = o.value("sinRastro").toInteger();
  for (const QJsonValue& v : o.value("notas").toArray()) {
    const QJsonObject n = v.toObject();
    p.notas << NotaCreditoLibrada{n.value("registro").toInteger(), n.value("compra").toInteger(),
                                  Dinero::Lee(n.value("importe").toString()).value_or(Dinero())};
  }
  for (const QJsonValue& v : o.value("productos").toArray()) {
    const QJsonObject k = v.toObject();
    EfectoMovimiento e;
    e.clave = k.value("clave").toString();
    e.existencia = k.value("existencia").toDouble();
    e.entradas = k.value("entradas").toDouble();
    e.salidas = k.value("salidas").toDouble();
    e.promedioAnterior = registro::ImporteDeJson(k.value("promedioAnterior"));
    e.promedio = registro::ImporteDeJson(k.value("promedio"));
    p.productos.insert(e.clave, e);
    if (const double cantidad = k.value("cantidadConCosto").toDouble(); cantidad != 0)
      p.costos.insert(e.clave, {cantidad, k.value("valorConCosto").toDouble()});
  }
  return p;
}

// Whether the row `filas` stands on is another document's (a sale's, a
// purchase's: they carry its CONTROL), which only that document undoes.
bool FilaAjena(const db::Tabla& filas) {
  const db::Campo* control = filas.FindField(QStringLiteral("CONTROL"));
  return control && !control->IsNull();
}

// Takes the rows of document `numero` that the movement window wrote and
// that have a quantity (`filas` on its number tag) and returns those still
// there once all are taken: a row another station deleted while this one
// waited for it is not. `ajenas` tells whether the number has rows of
// another document.
QList<qint64> TomaFilas(db::Tabla& filas, qint64 numero, bool& ajenas) {
  const QString ocupado = QStringLiteral("El documento %1 está en uso en otra estación").arg(numero);
  ajenas = false;
  const auto vistas = [&] {
    QList<qint64> r;
    filas.SetRange({numero}, {numero});
    for (filas.First(); !filas.Eof(); filas.Next()) {
      if (registro::Cantidad(filas, "CANTI_MI") <= 0) continue;
      if (FilaAjena(filas)) ajenas = true;
      else r << filas.RecNo();
    }
    return r;
  };
  const QList<qint64> antes = vistas();
  for (const qint64 r : antes)
    if (filas.VeARegistro(r)) RetieneFila(filas, ocupado);
  QList<qint64> tomadas;
  for (const qint64 r : vistas())
    if (antes.contains(r)) tomadas << r;
  return tomadas;
}

// What the rows `tomadas` of document `numero` took: as the document's
// record says, else the movement window's rows as the recount counts them;
// and the credit note a return with a note booked.
PlanEliminacion LeePlan(db::Tabla& filas, const QList<qint64>& tomadas, qint64 numero, const QString& carpetaDatos) {
  PlanEliminacion p;
  for (const qint64 r : tomadas) {
    if (!filas.VeARegistro(r)) continue;
    p.filas << r;
    p.firmasFilas << filas.FirmaActual();
  }
  if (p.filas.isEmpty()) return p;
  for (const qint64 r : p.filas) {
    if (!filas.VeARegistro(r) ||
        filas.FieldByName(QStringLiteral("TIMOV_MI")).AsInteger() != ConceptoNotaCreditoProveedor)
      continue;
    if (!carpetaDatos.isEmpty())
      p.notas = NotasCreditoDocumento(carpetaDatos, numero, filas.FieldByName(QStringLiteral("REFMO_MI")).AsString(),
                                      &p.notaSinRastro);
    break;
  }
  if (const auto efectos = AbreEfectosMovimiento(filas.Carpeta())) {
    efectos->SetRange({numero}, {numero});
    QList<std::pair<qint64, QByteArray>> propios;
    for (efectos->First(); !efectos->Eof(); efectos->Next()) {
      propios.append({efectos->RecNo(), efectos->FirmaActual()});
      p.Acumula(EfectoMovimiento::Lee(*efectos));
    }
    std::sort(propios.begin(), propios.end());
    for (const auto& [registro, firma] : std::as_const(propios)) {
      p.registros << registro;
      p.firmasRegistros << firma;
    }
  }
  if (!p.registros.isEmpty()) {
    // The entries of its rows that set the average of a product whose
    // record says it moved, at the cost the save averaged in.
    for (const qint64 r : tomadas) {
      if (!filas.VeARegistro(r)) continue;
      const QString clave = filas.FieldByName(QStringLiteral("CLPRO_MI")).AsString();
      const std::optional<Dinero> costo = registro::LeeImporte(filas.FieldByName(QStringLiteral("COSUN_MI")));
      if (!p.productos.value(clave).promedio ||
          !LineaConCosto(static_cast<int>(filas.FieldByName(QStringLiteral("TIMOV_MI")).AsInteger()), costo))
        continue;
      const double cantidad = registro::Cantidad(filas, "CANTI_MI");
      EntradaConCosto& c = p.costos[clave];
      c.cantidad += cantidad;
      c.valor += cantidad * costo->Real();
    }
    return p;
  }
  for (const qint64 r : tomadas) {
    if (!filas.VeARegistro(r)) continue;
    const QString clave = filas.FieldByName(QStringLiteral("CLPRO_MI")).AsString();
    const int concepto = static_cast<int>(filas.FieldByName(QStringLiteral("TIMOV_MI")).AsInteger());
    const double cantidad = registro::Cantidad(filas, "CANTI_MI");
    p.Acumula(EfectoSegunConcepto(clave, concepto, cantidad));
    // An entry with a cost whose save recorded nothing of it: the average
    // stays, and its delete says so (an empty history).
    if (cantidad > 0 && LineaConCosto(concepto, registro::LeeImporte(filas.FieldByName(QStringLiteral("COSUN_MI"))))) {
      HistoriaSinEntrada historia;
      historia.clave = clave;
      p.historias.insert(clave, historia);
    }
  }
  return p;
}

}  // namespace

UnidadTrabajo::Datos EliminacionMovimiento::Datos() const { return {{kModoEliminacion, kElimina}, {kNumeroEliminado, QString::number(numero)}}; }

std::optional<EliminacionMovimiento> EliminacionMovimiento::De(const UnidadTrabajo::Datos& datos) {
  std::optional<EliminacionMovimiento> e;
  for (const auto& [clave, valor] : datos)
    if (clave == kModoEliminacion && valor == kElimina) e.emplace();
  if (!e) return e;
  for (const auto& [clave, valor] : datos)
    if (clave == kNumeroEliminado) e->numero = valor.toLongLong();
  return e;
}

QStringList EliminaMovimiento(UnidadTrabajo& u, const EliminacionMovimiento& e, const db::Tabla& movimientos,
                              db::Tabla& productos, db::Tabla& kardex, const QString& carpetaDatos) {
  u.Documento(QStringLiteral("Movimiento %1").arg(e.numero));
  db::Tabla filas;
  filas.SetCarpeta(movimientos.Carpeta());
  filas.SetNombreTabla(movimientos.NombreTabla());
  filas.SetIndexName(kTagDocumentoMovimiento);
  // The purchases whose credit notes go, held with the products.
  std::unique_ptr<db::Tabla> compras;
  const auto suelta = [&] {
    for (db::Tabla* t : {&filas, &productos, &kardex, compras.get()}) {
      if (!t) continue;
      try {
        if (t->Active()) t->SueltaRetenidos();
      } catch (const std::exception&) {
      }
    }
  };

  const OrigenCosto origen{kOrigenMovimiento, e.numero, 0};
  std::unique_ptr<db::Tabla> historial;
  // A document saved before the history is read from the records of then.
  std::unique_ptr<CostosAnteriores> anteriores;
  PlanEliminacion plan;
  try {
    filas.Open();
    bool ajenas = false;
    const QList<qint64> tomadas = TomaFilas(filas, e.numero, ajenas);
    // A number that holds only another document's rows is not this
    // window's to delete (a run after a kill goes on with its plan).
    if (tomadas.isEmpty() && ajenas && !u.Resultado(kPasoPlan))
      throw plat::Error(plat::Clase::General,
                        QStringLiteral("Los movimientos del documento %1 son de una venta o de una compra y se "
                                       "deshacen desde ella")
                            .arg(e.numero));
    // Its rows held, the document is taken: another station's work on it
    // (a delete that took it first) stops this one before any write. What
    // it gives back is read from those rows after the claim.
    trabajos::TomaBajoBloqueo(&u, carpetaDatos,
                              trabajos::Documento{movimientos.NombreTabla(), QStringLiteral("Movimiento"),
                                                  QString::number(e.numero)},
                              trabajos::Version::DelBloqueo(), nullptr, {});
    const auto hecho = u.Resultado(kPasoPlan);
    plan = hecho ? DecodificaPlan(hecho->value(0)) : LeePlan(filas, tomadas, e.numero, carpetaDatos);
    RetieneProductos(productos, kardex.Active() ? &kardex : nullptr, plan.productos.keys());
    historial = AbreHistorialCostos(productos.Carpeta());
    anteriores = std::make_unique<CostosAnteriores>(carpetaDatos, movimientos.Carpeta());
    if (!hecho) {
      // The cost histories read with the products held: no entry goes in
      // between.
      for (const EfectoMovimiento& d : std::as_const(plan.productos))
        if (d.promedio) plan.historias.insert(d.clave, LeeHistoriaSinEntrada(historial.get(), origen, d.clave, anteriores.get()));
      u.Anota(kPasoPlan, {CodificaPlan(plan)});
    }
    if (!plan.notas.isEmpty()) {
      compras = std::make_unique<db::Tabla>();
      ApuntaTabla(*compras, QStringLiteral("ComprasE.dbf"), db::Carpetas{carpetaDatos, {}, {}, {}});
      compras->SetIndexName(QStringLiteral("ICOMENC"));
      compras->Open();
      for (const NotaCreditoLibrada& n : plan.notas)
        if (compras->FindKey({n.compra}))
          RetieneFila(*compras, QStringLiteral("La compra %1 está en uso en otra estación").arg(n.compra));
    }
  } catch (const std::exception& error) {
    suelta();
    // Nothing was written: nothing is left to finish.
    if (u.HayEscrituras()) throw;
    u.Termina();
    const plat::Error* propio = dynamic_cast<const plat::Error*>(&error);
    if (dynamic_cast<const trabajos::Rechazo*>(&error))
      throw trabajos::Rechazo(plat::TextoError(error) + kNoEliminado, propio->clase());
    throw plat::Error(propio ? propio->clase() : plat::Clase::General, plat::TextoError(error) + kNoEliminado);
  }

  try {
    int i = 0;
    for (const EfectoMovimiento& d : plan.productos) {
      const QString n = QString::number(++i);
      if (!productos.FindKey({d.clave})) continue;
      const HistoriaSinEntrada historia = plan.historias.value(d.clave);
      const UnidadTrabajo::Cambio cambio = u.Cambia(QStringLiteral("E") + n, productos, [&](const db::Dataset& fila) {
        ValoresFila v;
        const double existencia = registro::Cantidad(fila, "EXIST_I");
        if (d.existencia != 0) v.append({QStringLiteral("EXIST_I"), existencia - d.existencia});
        // The average it set, undone over what is on hand (CostoDeshecho.h).
        if (d.promedio) {
          EntradaDeshecha entrada;
          entrada.cantidad = plan.costos.value(d.clave).cantidad;
          entrada.valor = plan.costos.value(d.clave).valor;
          // An entry that found the average blank found none.
          entrada.promedioEnBlanco = !d.promedioAnterior;
          entrada.promedioEncontrado = d.promedioAnterior.value_or(Dinero());
          entrada.promedioDejado = d.promedio;
          entrada.promedioPosterior = !historia.posteriores.isEmpty();
          if (const auto& r = historia.repeticion) {
            entrada.promedioSin = r->promedio;
            entrada.promedioFinal = r->final;
            entrada.promedioSinEnBlanco = r->enBlanco;
          }
          const CostosProducto actual = CostosDeProducto(fila);
          const CostosProducto c =
              CostoDeshecho(actual, existencia, MetodoPromedio(fila.FieldByName(QStringLiteral("TICOS_I")).AsString()),
                            entrada);
          // Always written when its history tells, so that its marks know
          // which way it went.
          if (const auto escrito = c.PromedioAEscribir(actual, historia.registrada))
            v.append({QStringLiteral("CPROM_I"), *escrito});
        }
        return v;
      });
      if (plan.historias.contains(d.clave))
        AsientaDeshecha(u, QStringLiteral("H") + n, historial.get(), origen, historia, cambio, anteriores.get());
      if (kardex.Active() && (d.entradas != 0 || d.salidas != 0))
        SumaKardex(u, QStringLiteral("K") + n, kardex, d.clave, -d.entradas, -d.salidas, -(d.entradas + d.salidas),
                   registro::Cantidad(productos, "EXIST_I"));
    }
    // The credit notes it booked go back with its stock.
    int n = 0;
    for (const NotaCreditoLibrada& nota : plan.notas)
      DeshaceNotaCreditoProveedor(u, QStringLiteral("N") + QString::number(++n), carpetaDatos, e.numero, nota, *compras);
    // The rows go, each logged first; then the record of what they moved.
    // Each is looked for among the document's rows.
    filas.SetRange({e.numero}, {e.numero});
    int j = 0;
    for (const qint64 r : plan.filas) {
      const QByteArray firma = plan.firmasFilas.value(j);
      const QString n = QString::number(++j);
      const auto localiza = [&] { return firma.isEmpty() ? filas.VeARegistro(r) : filas.VeAFila(r, firma); };
      u.Aplica(
          QStringLiteral("L") + n,
          [&] {
            if (localiza()) RegistraBorrado(filas);
            return QStringList();
          },
          [] { return QStringList(); });
      u.Fija(QStringLiteral("B") + n, [&] {
        if (localiza()) filas.Delete();
      });
    }
    if (!plan.registros.isEmpty()) {
      const auto efectos = AbreEfectosMovimiento(filas.Carpeta());
      if (efectos) efectos->SetRange({e.numero}, {e.numero});
      int k = 0;
      for (const qint64 r : plan.registros) {
        const QByteArray firma = plan.firmasRegistros.value(k);
        u.Fija(QStringLiteral("R") + QString::number(++k), [&] {
          if (efectos && (firma.isEmpty() ? efectos->VeARegistro(r) : efectos->VeAFila(r, firma))) efectos->Delete();
        });
      }
    }
  } catch (...) {
    suelta();
    throw;
  }
  suelta();
  if (plan.notaSinRastro) return {NotaSinRastro(*plan.notaSinRastro)};
  return {};
}
