#include "inventory/HistorialCostos.h"

#include "foundation/rutinas_bitacora.h"
#include "inventory/CamposRegistro.h"
#include "inventory/EdicionFila.h"
#include "platform/db/Tabla.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

const QString kDeshecha = QStringLiteral("D");
const QString kSinEfecto = QStringLiteral("X");

db::Campo& Campo(const db::Dataset& d, const char* nombre) { return d.FieldByName(QString::fromLatin1(nombre)); }
QString Texto(const db::Dataset& d, const char* nombre) { return Campo(d, nombre).AsString(); }
// An amount as a journaled change holds it (blank is 0).
Dinero ImporteDe(const QVariant& v) { return Dinero::Lee(v.toString()).value_or(Dinero()); }

QString Ocupada(const db::Dataset& d) {
  return QStringLiteral("La fila %1 de %2 está en uso en otra estación").arg(d.RecNo()).arg(kTablaHistorialCostos);
}

// The row the table stands on is of the entry `origen` (of product `clave`).
bool EsDe(const db::Dataset& fila, const OrigenCosto& o, const QString& clave) {
  if (Texto(fila, "CLPRO_HC") != clave || Texto(fila, "TIPO_HC") != QString(QChar::fromLatin1(o.tipo)) ||
      Campo(fila, "CLDOC_HC").AsInteger() != o.documento)
    return false;
  return o.control == 0 || Campo(fila, "CONTR_HC").AsInteger() == o.control;
}

bool Vigente(const db::Dataset& fila) { return Campo(fila, "ESTAD_HC").IsNull(); }

EntradaRegistrada LeeEntrada(const db::Dataset& f) {
  EntradaRegistrada e;
  e.existenciaAnterior = registro::LeeReal(Campo(f, "EXIAN_HC"));
  e.cantidad = registro::Cantidad(f, "CANTI_HC");
  e.valor = Campo(f, "VALOR_HC").AsFloat();
  e.modo = ModoDeTexto(Texto(f, "MODO_HC"));
  e.promedioAnterior = registro::LeeImporte(Campo(f, "PROAN_HC"));
  e.promedio = registro::LeeImporte(Campo(f, "PROME_HC"));
  return e;
}

void EscribeEntrada(db::Dataset& f, const EntradaRegistrada& e) {
  registro::Escribe(Campo(f, "EXIAN_HC"), e.existenciaAnterior);
  Campo(f, "CANTI_HC").SetAsFloat(e.cantidad);
  Campo(f, "VALOR_HC").SetAsFloat(e.valor);
  Campo(f, "MODO_HC").SetAsString(e.modo ? QString(QChar::fromLatin1(e.modo)) : QString());
  registro::Escribe(Campo(f, "PROAN_HC"), e.promedioAnterior);
  registro::Escribe(Campo(f, "PROME_HC"), e.promedio);
}

// What a product change found and wrote of the stock and the average: the
// first value found of each field, the last written.
struct CambioCosto {
  std::optional<double> existencia;
  std::optional<Dinero> promedioAnterior, promedio;
};
CambioCosto LeeCambio(const UnidadTrabajo::Cambio& c) {
  CambioCosto r;
  for (qsizetype k = 0; k < c.escritos.size(); ++k) {
    const QString& campo = c.escritos[k].first;
    const QVariant encontrado = c.encontrados.value(k).second;
    if (campo.compare(QStringLiteral("EXIST_I"), Qt::CaseInsensitive) == 0) {
      if (!r.existencia) r.existencia = encontrado.toDouble();
    } else if (campo.compare(QStringLiteral("CPROM_I"), Qt::CaseInsensitive) == 0) {
      if (!r.promedioAnterior) r.promedioAnterior = ImporteDe(encontrado);
      r.promedio = ImporteDe(c.escritos[k].second);
    }
  }
  return r;
}

QJsonValue EntradaAJson(const EntradaRegistrada& e) {
  return QJsonObject{{"ea", e.existenciaAnterior ? QJsonValue(*e.existenciaAnterior) : QJsonValue()},
                     {"c", e.cantidad},
                     {"v", e.valor},
                     {"m", e.modo ? QString(QChar::fromLatin1(e.modo)) : QString()},
                     {"pa", registro::ImporteAJson(e.promedioAnterior)},
                     {"p", registro::ImporteAJson(e.promedio)}};
}

EntradaRegistrada EntradaDeJson(const QJsonValue& v) {
  const QJsonObject o = v.toObject();
  EntradaRegistrada e;
  if (o.value("ea").isDouble()) e.existenciaAnterior = o.value("ea").toDouble();
  e.cantidad = o.value("c").toDouble();
  e.valor = o.value("v").toDouble();
  e.modo = ModoDeTexto(o.value("m").toString());
  e.promedioAnterior = registro::ImporteDeJson(o.value("pa"));
  e.promedio = registro::ImporteDeJson(o.value("p"));
  return e;
}

}  // namespace

QString OrigenCosto::Texto() const {
  return (tipo == kOrigenRecepcion ? QStringLiteral("la compra %1") : QStringLiteral("el movimiento %1")).arg(documento);
}

std::unique_ptr<db::Tabla> AbreHistorialCostos(const QString& carpeta) {
  if (!db::Tabla::Existe(carpeta, kTablaHistorialCostos)) return nullptr;
  auto t = std::make_unique<db::Tabla>();
  t->SetCarpeta(carpeta);
  t->SetNombreTabla(kTablaHistorialCostos);
  t->SetIndexName(kTagHistorialCostos);
  t->Open();
  return t;
}

// --- The save of an entry.

AsientoCosto::AsientoCosto(UnidadTrabajo& unidad, const QString& paso, db::Tabla* historial,
                           const OrigenCosto& origen, const QString& clave, double cantidad, double valor,
                           bool promedia)
    : u_(unidad), paso_(paso), historial_(cantidad > 0 ? historial : nullptr), origen_(origen), clave_(clave),
      cantidad_(cantidad), valor_(valor), promedia_(promedia) {}

void AsientoCosto::Reserva(const db::Dataset& producto) {
  if (!historial_) return;
  registro_ = u_.Agrega(*historial_, PasoReserva(), [&](db::Dataset& f) {
    Llena(f, registro::LeeReal(Campo(producto, "EXIST_I")).value_or(0),
          registro::LeeImporte(Campo(producto, "CPROM_I")).value_or(Dinero()), std::nullopt);
  });
}

void AsientoCosto::Llena(db::Dataset& f, double existencia, Dinero promedioAnterior,
                         const std::optional<Dinero>& promedio) const {
  Campo(f, "TIPO_HC").SetAsString(QString(QChar::fromLatin1(origen_.tipo)));
  Campo(f, "CLDOC_HC").SetAsInteger(origen_.documento);
  if (origen_.control != 0) Campo(f, "CONTR_HC").SetAsInteger(origen_.control);
  Campo(f, "CLPRO_HC").SetAsString(clave_);
  EntradaRegistrada e;
  e.existenciaAnterior = existencia;
  e.cantidad = cantidad_;
  e.valor = valor_;
  e.modo = ModoEntrada(promedia_, existencia);
  e.promedioAnterior = promedioAnterior;
  e.promedio = promedio;
  EscribeEntrada(f, e);
}

void AsientoCosto::Confirma(const UnidadTrabajo::Cambio& cambio) {
  if (!historial_ || registro_ == 0) return;
  const CambioCosto c = LeeCambio(cambio);
  const bool escrito = !cambio.dejado && c.existencia && c.promedio;
  db::Tabla& h = *historial_;
  const auto suya = [&] { return h.VeARegistro(registro_) && EsDe(h, origen_, clave_); };
  u_.Fija(paso_ + QStringLiteral("HC"), [&] {
    // Decided before: its average written, or marked.
    if (!suya() || !Vigente(h) || !Campo(h, "PROME_HC").IsNull()) return;
    const EntradaRegistrada reservada = LeeEntrada(h);
    const bool igual = escrito && reservada.existenciaAnterior &&
                       std::abs(*reservada.existenciaAnterior - *c.existencia) < 1e-6 &&
                       reservada.promedioAnterior == c.promedioAnterior;
    // The journal first says the row was appended: a later run that finds
    // it changed then takes it as the step's, not as a reservation lost.
    u_.Asegura();
    CambiaFila(h, Ocupada(h), [&] {
      if (igual) registro::Escribe(Campo(h, "PROME_HC"), c.promedio);
      else Campo(h, "ESTAD_HC").SetAsString(kSinEfecto);
    });
  });
  if (!escrito || !suya() || Texto(h, "ESTAD_HC") != kSinEfecto) return;
  // The entry went in after another one: its row anew, as it was done.
  u_.Agrega(h, PasoNueva(),
            [&](db::Dataset& f) { Llena(f, *c.existencia, c.promedioAnterior.value_or(Dinero()), c.promedio); });
}

// --- The undo of an entry.

QJsonValue HistoriaSinEntrada::AJson() const {
  QJsonArray suyas, despues;
  for (const qint64 r : propias) suyas << r;
  for (const Posterior& p : posteriores) {
    QJsonObject o = EntradaAJson(p.entrada).toObject();
    o.insert("registro", p.registro);
    despues << o;
  }
  return QJsonObject{{"clave", clave},
                     {"registrada", registrada},
                     {"sin", registro::ImporteAJson(repeticion ? std::optional(repeticion->promedio) : std::nullopt)},
                     {"final", registro::ImporteAJson(repeticion ? std::optional(repeticion->final) : std::nullopt)},
                     {"propias", suyas},
                     {"posteriores", despues}};
}

HistoriaSinEntrada HistoriaSinEntrada::DeJson(const QJsonValue& valor) {
  const QJsonObject o = valor.toObject();
  HistoriaSinEntrada h;
  h.clave = o.value("clave").toString();
  h.registrada = o.value("registrada").toBool();
  const auto sin = registro::ImporteDeJson(o.value("sin"));
  const auto final = registro::ImporteDeJson(o.value("final"));
  if (sin && final) h.repeticion = Repeticion{*sin, *final};
  for (const QJsonValue& r : o.value("propias").toArray()) h.propias << r.toInteger();
  for (const QJsonValue& p : o.value("posteriores").toArray())
    h.posteriores << Posterior{p.toObject().value("registro").toInteger(), EntradaDeJson(p)};
  return h;
}

HistoriaSinEntrada LeeHistoriaSinEntrada(db::Tabla* historial, const OrigenCosto& origen, const QString& clave) {
  HistoriaSinEntrada h;
  h.clave = clave;
  if (!historial) return h;
  struct Fila {
    qint64 registro;
    bool propia;
    EntradaRegistrada entrada;
  };
  QList<Fila> filas;
  db::Tabla& t = *historial;
  if (t.IndexName().compare(kTagHistorialCostos, Qt::CaseInsensitive) != 0) t.SetIndexName(kTagHistorialCostos);
  t.SetRange({clave}, {clave});
  for (t.First(); !t.Eof(); t.Next()) {
    if (!Vigente(t)) continue;
    const bool propia = EsDe(t, origen, clave);
    // A row whose save has not written its average yet is not an entry done.
    if (!propia && Campo(t, "PROME_HC").IsNull()) continue;
    filas << Fila{t.RecNo(), propia, LeeEntrada(t)};
  }
  t.CancelRange();
  std::sort(filas.begin(), filas.end(), [](const Fila& a, const Fila& b) { return a.registro < b.registro; });
  const auto primera = std::find_if(filas.cbegin(), filas.cend(), [](const Fila& f) { return f.propia; });
  if (primera == filas.cend()) return h;
  h.registrada = true;
  QList<FilaHistoria> desde;
  for (auto f = primera; f != filas.cend(); ++f) {
    desde << FilaHistoria{f->propia, f->entrada};
    if (f->propia) h.propias << f->registro;
    else h.posteriores << HistoriaSinEntrada::Posterior{f->registro, f->entrada};
  }
  h.repeticion = RepiteSinEntrada(desde);
  if (!h.repeticion) return h;
  qsizetype k = 0;
  for (const FilaHistoria& f : desde)
    if (!f.propia) h.posteriores[k++].entrada = f.entrada;
  return h;
}

void AsientaDeshecha(UnidadTrabajo& u, const QString& paso, db::Tabla* historial, const OrigenCosto& origen,
                     const HistoriaSinEntrada& h, const UnidadTrabajo::Cambio& cambio) {
  if (!historial || !h.registrada) return;
  db::Tabla& t = *historial;
  const CambioCosto c = LeeCambio(cambio);
  // The change took the average without the entry.
  const bool repetida = h.repeticion && !cambio.dejado && c.promedioAnterior == h.repeticion->final &&
                        c.promedio == h.repeticion->promedio;
  u.Fija(paso + QStringLiteral("D"), [&] {
    for (const qint64 r : h.propias)
      if (t.VeARegistro(r) && EsDe(t, origen, h.clave) && Vigente(t))
        CambiaFila(t, Ocupada(t), [&] { Campo(t, "ESTAD_HC").SetAsString(kDeshecha); });
  });
  if (repetida) {
    u.Fija(paso + QStringLiteral("P"), [&] {
      for (const HistoriaSinEntrada::Posterior& p : h.posteriores)
        if (t.VeARegistro(p.registro) && Texto(t, "CLPRO_HC") == h.clave && Vigente(t))
          CambiaFila(t, Ocupada(t), [&] { EscribeEntrada(t, p.entrada); });
    });
    return;
  }
  // Logged once: a kill that cut the line short loses it.
  u.Aplica(
      paso + QStringLiteral("B"),
      [&] {
        const Dinero queda = c.promedio ? *c.promedio : c.promedioAnterior.value_or(Dinero());
        RegistraBitacora(QStringLiteral("Costo promedio de %1: al deshacer %2 no se pudieron rehacer las entradas "
                                        "que le siguieron (su historia de costos no está completa o el promedio "
                                        "cambió sin registro); quedó en %3 por la reversión sobre la existencia y "
                                        "las entradas posteriores conservan lo que registraron")
                             .arg(h.clave, origen.Texto(), queda.Texto()));
        return QStringList();
      },
      [] { return QStringList(); });
}
