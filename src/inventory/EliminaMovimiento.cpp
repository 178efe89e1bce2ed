#include "inventory/EliminaMovimiento.h"

#include "foundation/rutinas_bitacora.h"
#include "inventory/CamposRegistro.h"
#include "inventory/CostoDeshecho.h"
#include "inventory/DocumentoMovimiento.h"
#include "inventory/EdicionFila.h"
#include "inventory/EfectosMovimiento.h"
#include "inventory/PosteoMovimiento.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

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

// What the delete does, read once before its first write.
struct PlanEliminacion {
  QList<qint64> filas;      // the document's movement rows
  QList<qint64> registros;  // its record rows
  QMap<QString, EfectoMovimiento> productos;  // what goes back, by key
  QMap<QString, EntradaConCosto> costos;      // of the products whose average it set

  void Acumula(const EfectoMovimiento& e) {
    const auto i = productos.find(e.clave);
    if (i == productos.end()) productos.insert(e.clave, e);
    else i->Suma(e);
  }
};

// --- The journal's text of the plan, and back.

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
  const QJsonObject o{{"filas", filas}, {"registros", registros}, {"productos", productos}};
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

PlanEliminacion DecodificaPlan(const QString& texto) {
  const QJsonObject o = QJsonDocument::fromJson(texto.toUtf8()).object();
  PlanEliminacion p;
  for (const QJsonValue& r : o.value("filas").toArray()) p.filas << r.toInteger();
  for (const QJsonValue& r : o.value("registros").toArray()) p.registros << r.toInteger();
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

// Takes the rows of document `numero` that have a quantity (`filas` on its
// number tag) and returns those still there once all are taken: a row
// another station deleted while this one waited for it is not.
QList<qint64> TomaFilas(db::Tabla& filas, qint64 numero) {
  const QString ocupado = QStringLiteral("El documento %1 está en uso en otra estación").arg(numero);
  const auto vistas = [&] {
    QList<qint64> r;
    filas.SetRange({numero}, {numero});
    for (filas.First(); !filas.Eof(); filas.Next())
      if (registro::Cantidad(filas, "CANTI_MI") > 0) r << filas.RecNo();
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
// record says, else the movement window's rows as the recount counts them.
PlanEliminacion LeePlan(db::Tabla& filas, const QList<qint64>& tomadas, qint64 numero) {
  PlanEliminacion p;
  p.filas = tomadas;
  if (tomadas.isEmpty()) return p;
  if (const auto efectos = AbreEfectosMovimiento(filas.Carpeta())) {
    efectos->SetRange({numero}, {numero});
    for (efectos->First(); !efectos->Eof(); efectos->Next()) {
      p.registros << efectos->RecNo();
      p.Acumula(EfectoMovimiento::Lee(*efectos));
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
    const db::Campo* control = filas.FindField(QStringLiteral("CONTROL"));
    if (control && !control->IsNull()) continue;
    p.Acumula(EfectoSegunConcepto(filas.FieldByName(QStringLiteral("CLPRO_MI")).AsString(),
                                  static_cast<int>(filas.FieldByName(QStringLiteral("TIMOV_MI")).AsInteger()),
                                  registro::Cantidad(filas, "CANTI_MI")));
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

void EliminaMovimiento(UnidadTrabajo& u, const EliminacionMovimiento& e, const db::Tabla& movimientos,
                       db::Tabla& productos, db::Tabla& kardex) {
  u.Documento(QStringLiteral("Movimiento %1").arg(e.numero));
  db::Tabla filas;
  filas.SetCarpeta(movimientos.Carpeta());
  filas.SetNombreTabla(movimientos.NombreTabla());
  filas.SetIndexName(kTagDocumentoMovimiento);
  const auto suelta = [&] {
    for (db::Tabla* t : {&filas, &productos}) {
      try {
        if (t->Active()) t->SueltaRetenidos();
      } catch (const std::exception&) {
      }
    }
  };

  PlanEliminacion plan;
  try {
    filas.Open();
    const QList<qint64> tomadas = TomaFilas(filas, e.numero);
    if (const auto hecho = u.Resultado(kPasoPlan)) {
      plan = DecodificaPlan(hecho->value(0));
    } else {
      plan = LeePlan(filas, tomadas, e.numero);
      u.Anota(kPasoPlan, {CodificaPlan(plan)});
    }
    if (productos.IndexName().compare(kTagClaveProducto, Qt::CaseInsensitive) != 0)
      productos.SetIndexName(kTagClaveProducto);
    for (const QString& clave : plan.productos.keys())
      if (productos.FindKey({clave}))
        RetieneFila(productos, QStringLiteral("El producto %1 está en uso en otra estación").arg(clave));
  } catch (const std::exception& error) {
    suelta();
    // Nothing was written: nothing is left to finish.
    if (u.HayEscrituras()) throw;
    u.Termina();
    const plat::Error* propio = dynamic_cast<const plat::Error*>(&error);
    throw plat::Error(propio ? propio->clase() : plat::Clase::General, plat::TextoError(error) + kNoEliminado);
  }

  try {
    int i = 0;
    for (const EfectoMovimiento& d : plan.productos) {
      const QString n = QString::number(++i);
      if (!productos.FindKey({d.clave})) continue;
      u.Cambia(QStringLiteral("E") + n, productos, [&](const db::Dataset& fila) {
        ValoresFila v;
        const double existencia = registro::Cantidad(fila, "EXIST_I");
        if (d.existencia != 0) v.append({QStringLiteral("EXIST_I"), existencia - d.existencia});
        // The average it set, undone over what is on hand (CostoDeshecho.h).
        if (d.promedio) {
          const std::optional<Dinero> promedio = registro::LeeImporte(fila.FieldByName(QStringLiteral("CPROM_I")));
          EntradaDeshecha entrada;
          entrada.cantidad = plan.costos.value(d.clave).cantidad;
          entrada.valor = plan.costos.value(d.clave).valor;
          entrada.promedioEncontrado = d.promedioAnterior;
          entrada.promedioDejado = d.promedio;
          const Dinero actual = promedio.value_or(Dinero());
          const CostosProducto c =
              CostoDeshecho({actual, Dinero()}, existencia,
                            MetodoPromedio(fila.FieldByName(QStringLiteral("TICOS_I")).AsString()), entrada);
          if (c.promedio != actual) v.append({QStringLiteral("CPROM_I"), c.promedio.Texto()});
        }
        return v;
      });
      if (kardex.Active() && (d.entradas != 0 || d.salidas != 0))
        SumaKardex(u, QStringLiteral("K") + n, kardex, d.clave, -d.entradas, -d.salidas, -(d.entradas + d.salidas),
                   registro::Cantidad(productos, "EXIST_I"));
    }
    // The rows go, each logged first; then the record of what they moved.
    filas.CancelRange();
    int j = 0;
    for (const qint64 r : plan.filas) {
      const QString n = QString::number(++j);
      const auto localiza = [&] {
        return filas.VeARegistro(r) && filas.FieldByName(QStringLiteral("CLDOC_MI")).AsInteger() == e.numero;
      };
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
      int k = 0;
      for (const qint64 r : plan.registros) {
        u.Fija(QStringLiteral("R") + QString::number(++k), [&] {
          if (efectos && efectos->VeARegistro(r) &&
              efectos->FieldByName(QStringLiteral("CLDOC_EM")).AsInteger() == e.numero)
            efectos->Delete();
        });
      }
    }
  } catch (...) {
    suelta();
    throw;
  }
  suelta();
}
