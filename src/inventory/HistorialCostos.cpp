/*
 * Keeps, per product, a history of the entries that set the average cost, and uses it to undo one
 * entry. On a save, AsientoCosto::Reserva appends a row with the stock and average found and a
 * blank PROME_HC before the product changes. Confirma then writes the new average into that row if
 * the change found exactly what was reserved; otherwise it marks the row "X" and appends a new row
 * with what the change did find. On an undo, LeeHistoriaSinEntrada gathers the entry's own rows
 * and the later ones, taking them from the history or from the records of earlier versions chained
 * by average, and has RepiteSinEntrada redo them without the entry; the result travels as JSON.
 * AsientaDeshecha marks the own rows "D" and rewrites the later rows only when the product change
 * took the redone average; otherwise it writes one log line. Every write is a named step of the
 * UnidadTrabajo.
 */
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

// ESTAD_HC states: "D" for an entry undone and "X" for a reservation whose product change did not
// find what it reserved. A blank status is a standing row (Vigente).
const QString kDeshecha = QStringLiteral("D");
const QString kSinEfecto = QStringLiteral("X");

db::Campo& Campo(const db::Dataset& d, const char* nombre) { return d.FieldByName(QString::fromLatin1(nombre)); }
QString Texto(const db::Dataset& d, const char* nombre) { return Campo(d, nombre).AsString(); }
// An amount as a journaled change holds it (blank is 0).
Dinero ImporteDe(const QVariant& v) { return Dinero::Lee(v.toString()).value_or(Dinero()); }

// The text handed to CambiaFila for a history row, naming its record number and table.
QString Ocupada(const db::Dataset& d) {
  return QStringLiteral("La fila %1 de %2 está en uso en otra estación").arg(d.RecNo()).arg(kTablaHistorialCostos);
}

// The row the table stands on is of the entry `origen` (of product `clave`).
bool EsDe(const db::Dataset& fila, const OrigenCosto& o, const QString& clave) {
  // A control of 0 matches any CONTR_HC of the document. A nonzero control must equal the row's
  // own.
  if (Texto(fila, "CLPRO_HC") != clave || Texto(fila, "TIPO_HC") != QString(QChar::fromLatin1(o.tipo)) ||
      Campo(fila, "CLDOC_HC").AsInteger() != o.documento)
    return false;
  return o.control == 0 || Campo(fila, "CONTR_HC").AsInteger() == o.control;
}

bool Vigente(const db::Dataset& fila) { return Campo(fila, "ESTAD_HC").IsNull(); }

// A blank PROAN_HC reads as 0 with promedioAnteriorEnBlanco set, and EscribeEntrada writes it back
// as blank, so a read followed by a write keeps the blank.
EntradaRegistrada LeeEntrada(const db::Dataset& f) {
  EntradaRegistrada e;
  e.existenciaAnterior = registro::LeeReal(Campo(f, "EXIAN_HC"));
  e.cantidad = registro::Cantidad(f, "CANTI_HC");
  e.valor = Campo(f, "VALOR_HC").AsFloat();
  e.modo = ModoDeTexto(Texto(f, "MODO_HC"));
  e.promedioAnterior = registro::LeeImporte(Campo(f, "PROAN_HC"));
  // Blank: the product had no average (earlier versions wrote such a
  // blank as 0, and their rows are undone to 0).
  if (!e.promedioAnterior) {
    e.promedioAnterior = Dinero();
    e.promedioAnteriorEnBlanco = true;
  }
  e.promedio = registro::LeeImporte(Campo(f, "PROME_HC"));
  return e;
}

// MODO_HC is written as one character, or left blank when there is no mode.
void EscribeEntrada(db::Dataset& f, const EntradaRegistrada& e) {
  registro::Escribe(Campo(f, "EXIAN_HC"), e.existenciaAnterior);
  Campo(f, "CANTI_HC").SetAsFloat(e.cantidad);
  Campo(f, "VALOR_HC").SetAsFloat(e.valor);
  Campo(f, "MODO_HC").SetAsString(e.modo ? QString(QChar::fromLatin1(e.modo)) : QString());
  registro::Escribe(Campo(f, "PROAN_HC"), e.promedioAnteriorEnBlanco ? std::nullopt : e.promedioAnterior);
  registro::Escribe(Campo(f, "PROME_HC"), e.promedio);
}

// What a product change found and wrote of the stock and the average: the
// first value found of each field, the last written.
struct CambioCosto {
  std::optional<double> existencia;
  std::optional<Dinero> promedioAnterior, promedio;
  bool promedioAnteriorEnBlanco = false;  // CPROM_I was blank
};
// escritos and encontrados are walked by the same index, and each field name is matched without
// regard to case. A found value past the end of encontrados comes back empty and reads as 0 or
// blank. If the change wrote CPROM_I twice, the average found is taken from the first write and
// the average written from the second.
CambioCosto LeeCambio(const UnidadTrabajo::Cambio& c) {
  CambioCosto r;
  for (qsizetype k = 0; k < c.escritos.size(); ++k) {
    const QString& campo = c.escritos[k].first;
    const QVariant encontrado = c.encontrados.value(k).second;
    if (campo.compare(QStringLiteral("EXIST_I"), Qt::CaseInsensitive) == 0) {
      if (!r.existencia) r.existencia = encontrado.toDouble();
    } else if (campo.compare(QStringLiteral("CPROM_I"), Qt::CaseInsensitive) == 0) {
      if (!r.promedioAnterior) {
        r.promedioAnterior = ImporteDe(encontrado);
        // The blank flag is set when the found text does not read as an amount, even though the
        // amount itself becomes 0.
        r.promedioAnteriorEnBlanco = !Dinero::Lee(encontrado.toString());
      }
      r.promedio = ImporteDe(c.escritos[k].second);
    }
  }
  return r;
}

// The keys are short. "ea" is null when no earlier stock is known, and "pb" carries the blank flag
// because "pa" holds 0 for a blank.
QJsonValue EntradaAJson(const EntradaRegistrada& e) {
  return QJsonObject{{"ea", e.existenciaAnterior ? QJsonValue(*e.existenciaAnterior) : QJsonValue()},
                     {"c", e.cantidad},
                     {"v", e.valor},
                     {"m", e.modo ? QString(QChar::fromLatin1(e.modo)) : QString()},
                     {"pa", registro::ImporteAJson(e.promedioAnterior)},
                     {"pb", e.promedioAnteriorEnBlanco},
                     {"p", registro::ImporteAJson(e.promedio)}};
}

// "ea" is set only when it holds a number. Missing keys give 0, false or no mode.
EntradaRegistrada EntradaDeJson(const QJsonValue& v) {
  const QJsonObject o = v.toObject();
  EntradaRegistrada e;
  if (o.value("ea").isDouble()) e.existenciaAnterior = o.value("ea").toDouble();
  e.cantidad = o.value("c").toDouble();
  e.valor = o.value("v").toDouble();
  e.modo = ModoDeTexto(o.value("m").toString());
  e.promedioAnterior = registro::ImporteDeJson(o.value("pa"));
  e.promedioAnteriorEnBlanco = o.value("pb").toBool();
  e.promedio = registro::ImporteDeJson(o.value("p"));
  return e;
}

// The records of versions before the history (CostosAnteriores).
const QString kCostosCompraAnteriores = QStringLiteral("CostosCompra.dbf");
// The records of versions before the history, opened by CostosAnteriores only when they exist and
// carry a MODO field.
const QString kEfectosMovimientoAnteriores = QStringLiteral("EfectosMovimiento.dbf");

db::Campo* CampoAnterior(const db::Dataset& f, char tipo, const char* nombre) {
  // The suffix follows the kind: "MODO" becomes MODO_CC for a receipt and MODO_EM for a movement.
  // A field that is absent gives nullptr.
  return f.FindField(QString::fromLatin1(nombre) + QLatin1String(tipo == kOrigenRecepcion ? "_CC" : "_EM"));
}

// A row of an earlier record: the entry it belongs to and what its save did.
struct FilaAnterior {
  // The record number, which sets the order of the rows and is used to find the row again when it
  // is rewritten.
  qint64 registro = 0;
  qint64 documento = 0;
  EntradaRegistrada entrada;
};

// What the row the table stands on tells of its entry; nothing for a row
// without the facts.
std::optional<EntradaRegistrada> HechosAnteriores(const db::Dataset& f, char tipo) {
  const db::Campo* modo = CampoAnterior(f, tipo, "MODO");
  const db::Campo* existencia = CampoAnterior(f, tipo, "EXIAN");
  const db::Campo* cantidad = CampoAnterior(f, tipo, "CANTI");
  const db::Campo* valor = CampoAnterior(f, tipo, "VALOR");
  // A row counts only with a non-blank mode and previous stock and with quantity and value fields
  // present. PROAN and PROME are read only if their fields exist.
  if (!modo || modo->IsNull() || !existencia || existencia->IsNull() || !cantidad || !valor) return std::nullopt;
  EntradaRegistrada e;
  e.existenciaAnterior = existencia->AsFloat();
  e.cantidad = cantidad->AsFloat();
  e.valor = valor->AsFloat();
  e.modo = ModoDeTexto(modo->AsString());
  if (const db::Campo* c = CampoAnterior(f, tipo, "PROAN")) e.promedioAnterior = registro::LeeImporte(*c);
  if (const db::Campo* c = CampoAnterior(f, tipo, "PROME")) e.promedio = registro::LeeImporte(*c);
  return e;
}

// The rows of product `clave` in the earlier record `t` of entries of the
// kind `tipo` that stand and hold their facts, in record order.
QList<FilaAnterior> FilasAnteriores(db::Tabla* t, char tipo, const QString& clave) {
  // No table, or a table without a product or document field, gives an empty list. The scan walks
  // the whole table and skips other products and rows marked undone. The sort then puts the rows
  // in record order, whatever order the scan took.
  QList<FilaAnterior> filas;
  if (!t) return filas;
  const db::Campo* producto = CampoAnterior(*t, tipo, "CLPRO");
  const db::Campo* documento = CampoAnterior(*t, tipo, "CLDOC");
  const db::Campo* estado = CampoAnterior(*t, tipo, "ESTAD");
  if (!producto || !documento) return filas;
  for (t->First(); !t->Eof(); t->Next()) {
    if (producto->AsString() != clave || (estado && estado->AsString() == kDeshecha)) continue;
    if (const std::optional<EntradaRegistrada> e = HechosAnteriores(*t, tipo))
      filas << FilaAnterior{t->RecNo(), documento->AsInteger(), *e};
  }
  std::sort(filas.begin(), filas.end(), [](const FilaAnterior& a, const FilaAnterior& b) { return a.registro < b.registro; });
  return filas;
}

// A later row of an earlier record rewritten as it stands without the
// entry undone.
void EscribeAnterior(db::Tabla& t, char tipo, const EntradaRegistrada& e) {
  // Only the facts an earlier entry changes are rewritten; quantity and value stay. A blank
  // previous stock is written as 0.
  CampoAnterior(t, tipo, "EXIAN")->SetAsFloat(e.existenciaAnterior.value_or(0));
  CampoAnterior(t, tipo, "MODO")->SetAsString(e.modo ? QString(QChar::fromLatin1(e.modo)) : QString());
  registro::Escribe(*CampoAnterior(t, tipo, "PROAN"), e.promedioAnterior);
  registro::Escribe(*CampoAnterior(t, tipo, "PROME"), e.promedio);
}

}  // namespace

CostosAnteriores::CostosAnteriores(const QString& carpetaDatos, const QString& carpetaInventario) {
  // An empty folder, a missing file or a table without the MODO field gives nullptr, so Tabla()
  // returns nothing for that kind and FilasAnteriores finds no rows.
  const auto abre = [](const QString& carpeta, const QString& archivo, char tipo) -> std::unique_ptr<db::Tabla> {
    if (carpeta.isEmpty() || !db::Tabla::Existe(carpeta, archivo)) return nullptr;
    auto t = std::make_unique<db::Tabla>();
    t->SetCarpeta(carpeta);
    t->SetNombreTabla(archivo);
    t->Open();
    if (!CampoAnterior(*t, tipo, "MODO")) return nullptr;
    return t;
  };
  compras_ = abre(carpetaDatos, kCostosCompraAnteriores, kOrigenRecepcion);
  movimientos_ = abre(carpetaInventario, kEfectosMovimientoAnteriores, kOrigenMovimiento);
}

CostosAnteriores::~CostosAnteriores() = default;

db::Tabla* CostosAnteriores::Tabla(char tipo) const {
  // Any kind other than the two origins gives nullptr.
  return tipo == kOrigenRecepcion ? compras_.get() : tipo == kOrigenMovimiento ? movimientos_.get() : nullptr;
}

QString OrigenCosto::Texto() const {
  return (tipo == kOrigenRecepcion ? QStringLiteral("la compra %1") : QStringLiteral("el movimiento %1")).arg(documento);
}

// Returns nullptr when the table is not in the folder. It opens on kTagHistorialCostos, the index
// the SetRange on a product key in LeeHistoriaSinEntrada reads.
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

// The constructor clears historial_ for a quantity of 0 or less, so such entries and saves without
// a history write nothing here. The row appended keeps the product's stock (blank reads as 0) and
// average and leaves PROME_HC blank. Confirma reads that blank as still pending. registro_ keeps
// the record number of the appended row.
void AsientoCosto::Reserva(const db::Dataset& producto) {
  if (!historial_) return;
  registro_ = u_.Agrega(*historial_, PasoReserva(), [&](db::Dataset& f) {
    Llena(f, registro::LeeReal(Campo(producto, "EXIST_I")).value_or(0),
          registro::LeeImporte(Campo(producto, "CPROM_I")), std::nullopt);
  });
}

void AsientoCosto::Llena(db::Dataset& f, double existencia, const std::optional<Dinero>& promedioAnterior,
                         const std::optional<Dinero>& promedio) const {
  Campo(f, "TIPO_HC").SetAsString(QString(QChar::fromLatin1(origen_.tipo)));
  Campo(f, "CLDOC_HC").SetAsInteger(origen_.documento);
  // CONTR_HC is written only for a nonzero control, which EsDe then requires to match.
  if (origen_.control != 0) Campo(f, "CONTR_HC").SetAsInteger(origen_.control);
  Campo(f, "CLPRO_HC").SetAsString(clave_);
  EntradaRegistrada e;
  e.existenciaAnterior = existencia;
  e.cantidad = cantidad_;
  e.valor = valor_;
  e.modo = ModoEntrada(promedia_, existencia);
  e.promedioAnterior = promedioAnterior.value_or(Dinero());
  e.promedioAnteriorEnBlanco = !promedioAnterior;
  e.promedio = promedio;
  EscribeEntrada(f, e);
}

// Nothing happens without a history or a reservation. "escrito" requires a change that was not
// dejado, that found a stock and that wrote an average.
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
    // For example, a row reserved with stock 10 and average 5.00, whose change found 10 and 5.00,
    // gets the new average. If the change found stock 12 because another station moved it in
    // between, the row is marked "X" instead. Stocks count as equal within 1e-6.
    const bool igual = escrito && reservada.existenciaAnterior &&
                       std::abs(*reservada.existenciaAnterior - *c.existencia) < 1e-6 &&
                       reservada.promedioAnterior == c.promedioAnterior &&
                       reservada.promedioAnteriorEnBlanco == c.promedioAnteriorEnBlanco;
    // The journal first says the row was appended: a later run that finds
    // it changed then takes it as the step's, not as a reservation lost.
    u_.Asegura();
    // Ocupada supplies the message for a row another station holds.
    CambiaFila(h, Ocupada(h), [&] {
      if (igual) registro::Escribe(Campo(h, "PROME_HC"), c.promedio);
      else Campo(h, "ESTAD_HC").SetAsString(kSinEfecto);
    });
  });
  // Runs after the step, so a run again reads the mark the step left. Only a reservation marked
  // "X" whose change did write gets a fresh row, and that row carries what the change actually
  // found.
  if (!escrito || !suya() || Texto(h, "ESTAD_HC") != kSinEfecto) return;
  // The entry went in after another one: its row anew, as it was done.
  u_.Agrega(h, PasoNueva(),
            [&](db::Dataset& f) {
              Llena(f, *c.existencia,
                    c.promedioAnteriorEnBlanco ? std::nullopt : std::optional(c.promedioAnterior.value_or(Dinero())),
                    c.promedio);
            });
}

// --- The undo of an entry.

QJsonValue HistoriaSinEntrada::AJson() const {
  // Own rows travel as record numbers. Each later row travels as its entry plus its record number,
  // with "tabla" only for a row of an earlier record. "sin" and "final" are null without a
  // repetition.
  QJsonArray suyas, despues;
  for (const qint64 r : propias) suyas << r;
  for (const Posterior& p : posteriores) {
    QJsonObject o = EntradaAJson(p.entrada).toObject();
    o.insert("registro", p.registro);
    if (p.tabla) o.insert("tabla", QString(QChar::fromLatin1(p.tabla)));
    despues << o;
  }
  return QJsonObject{{"clave", clave},
                     {"registrada", registrada},
                     {"sin", registro::ImporteAJson(repeticion ? std::optional(repeticion->promedio) : std::nullopt)},
                     {"final", registro::ImporteAJson(repeticion ? std::optional(repeticion->final) : std::nullopt)},
                     {"sinEnBlanco", repeticion && repeticion->enBlanco},
                     {"propias", suyas},
                     {"posteriores", despues}};
}

// A repetition comes back only when both "sin" and "final" read as amounts.
HistoriaSinEntrada HistoriaSinEntrada::DeJson(const QJsonValue& valor) {
  const QJsonObject o = valor.toObject();
  HistoriaSinEntrada h;
  h.clave = o.value("clave").toString();
  h.registrada = o.value("registrada").toBool();
  const auto sin = registro::ImporteDeJson(o.value("sin"));
  const auto final = registro::ImporteDeJson(o.value("final"));
  if (sin && final) h.repeticion = Repeticion{*sin, *final, o.value("sinEnBlanco").toBool()};
  for (const QJsonValue& r : o.value("propias").toArray()) h.propias << r.toInteger();
  for (const QJsonValue& p : o.value("posteriores").toArray())
    h.posteriores << Posterior{p.toObject().value("registro").toInteger(), EntradaDeJson(p),
                               ModoDeTexto(p.toObject().value("tabla").toString())};
  return h;
}

HistoriaSinEntrada LeeHistoriaSinEntrada(db::Tabla* historial, const OrigenCosto& origen, const QString& clave,
                                         const CostosAnteriores* anteriores) {
  HistoriaSinEntrada h;
  h.clave = clave;
  struct Fila {
    qint64 registro;
    bool propia;
    EntradaRegistrada entrada;
  };
  QList<Fila> filas;
  if (historial) {
    db::Tabla& t = *historial;
    // The index changes only when another one is active. CancelRange leaves the table unranged for
    // its next reader.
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
  }
  QList<FilaHistoria> desde;
  // Rows before the entry's first own row are left out; from that row on, own rows are flagged and
  // the others become later rows.
  const auto primera = std::find_if(filas.cbegin(), filas.cend(), [](const Fila& f) { return f.propia; });
  if (primera != filas.cend()) {
    h.registrada = true;
    for (auto f = primera; f != filas.cend(); ++f) {
      desde << FilaHistoria{f->propia, f->entrada};
      if (f->propia) h.propias << f->registro;
      else h.posteriores << HistoriaSinEntrada::Posterior{f->registro, f->entrada};
    }
  } else if (anteriores) {
    // Saved before the history: its rows in its own record, then the later
    // entries of both records, each the one that found the average the one
    // before it left, then every entry of the history.
    const char propio = origen.tipo;
    const char otro = propio == kOrigenRecepcion ? kOrigenMovimiento : kOrigenRecepcion;
    const QList<FilaAnterior> mias = FilasAnteriores(anteriores->Tabla(propio), propio, clave);
    const QList<FilaAnterior> otras = FilasAnteriores(anteriores->Tabla(otro), otro, clave);
    // i is the entry's first row in its own record. When the document has no row there, the entry
    // is not registered and gets no repetition.
    qsizetype i = std::find_if(mias.cbegin(), mias.cend(),
                               [&](const FilaAnterior& f) { return f.documento == origen.documento; }) -
                  mias.cbegin();
    if (i == mias.size()) return h;
    h.registrada = true;
    qsizetype j = 0;
    std::optional<Dinero> dejado;
    bool ordenadas = true;
    // Each step takes the row that found the average the previous one left. For example, if the
    // entry's row left 5.20 and its record's next row found 4.80, the first later row of the other
    // record that found 5.20 comes next; if that row left 4.80, the own row follows it. The chain
    // stops when nothing matches, or after the first row if that row left no average.
    while (true) {
      const FilaAnterior* f = nullptr;
      char de = propio;
      if (desde.isEmpty()) {
        f = &mias[i++];
      } else if (dejado && i < mias.size() && mias[i].entrada.promedioAnterior == dejado) {
        f = &mias[i++];
      } else if (dejado) {
        for (qsizetype k = j; k < otras.size(); ++k)
          if (otras[k].entrada.promedioAnterior == dejado) {
            f = &otras[k];
            j = k + 1;
            de = otro;
            break;
          }
      }
      if (!f) {
        // A row of its own record that no chain reaches cannot be put in
        // order (something unrecorded moved the average between).
        ordenadas = i == mias.size();
        break;
      }
      // Rows of the same record but of other documents count as later rows, not as the entry's
      // own.
      const bool propia = de == propio && f->documento == origen.documento;
      desde << FilaHistoria{propia, f->entrada};
      if (!propia) h.posteriores << HistoriaSinEntrada::Posterior{f->registro, f->entrada, de};
      dejado = f->entrada.promedio;
    }
    // Here the history holds no row of the entry, so each of its standing rows follows the chain
    // as a later row.
    for (const Fila& f : filas) {
      desde << FilaHistoria{false, f.entrada};
      h.posteriores << HistoriaSinEntrada::Posterior{f.registro, f.entrada};
    }
    if (!ordenadas) return h;
  } else {
    return h;
  }
  // After RepiteSinEntrada, the later entries are taken from desde as they stand. Without a
  // repetition, posteriores keeps the entries as read.
  h.repeticion = RepiteSinEntrada(desde);
  if (!h.repeticion) return h;
  qsizetype k = 0;
  // desde and posteriores list the later rows in the same order. For example, desde [own, A, own,
  // B] gives posteriores[0]=A and posteriores[1]=B.
  for (const FilaHistoria& f : desde)
    if (!f.propia) h.posteriores[k++].entrada = f.entrada;
  return h;
}

void AsientaDeshecha(UnidadTrabajo& u, const QString& paso, db::Tabla* historial, const OrigenCosto& origen,
                     const HistoriaSinEntrada& h, const UnidadTrabajo::Cambio& cambio,
                     const CostosAnteriores* anteriores) {
  // "repetida" is true, for example, when the repetition's final average is 5.40 and its average
  // without the entry is 5.10, and the change found 5.40 and wrote 5.10. A change that found 5.60
  // leaves the later rows as they are and logs instead.
  const CambioCosto c = LeeCambio(cambio);
  // The change took the average without the entry.
  const bool repetida = h.repeticion && !cambio.dejado && c.promedioAnterior == h.repeticion->final &&
                        c.promedio == h.repeticion->promedio;
  if (historial && h.registrada)
    u.Fija(paso + QStringLiteral("D"), [&] {
      db::Tabla& t = *historial;
      // Each row is checked again before it is marked, so a row already marked "D" or taken by
      // another entry is left.
      for (const qint64 r : h.propias)
        if (t.VeARegistro(r) && EsDe(t, origen, h.clave) && Vigente(t))
          CambiaFila(t, Ocupada(t), [&] { Campo(t, "ESTAD_HC").SetAsString(kDeshecha); });
    });
  if (repetida) {
    u.Fija(paso + QStringLiteral("P"), [&] {
      for (const HistoriaSinEntrada::Posterior& p : h.posteriores) {
        // A later row's "tabla" picks the earlier record it came from; without one, the row is in
        // the history. A missing record, or a row that is no longer there, is skipped.
        db::Tabla* t = p.tabla ? (anteriores ? anteriores->Tabla(p.tabla) : nullptr) : historial;
        if (!t || !t->VeARegistro(p.registro)) continue;
        if (!p.tabla) {
          if (Texto(*t, "CLPRO_HC") == h.clave && Vigente(*t)) CambiaFila(*t, Ocupada(*t), [&] { EscribeEntrada(*t, p.entrada); });
        } else if (CampoAnterior(*t, p.tabla, "CLPRO")->AsString() == h.clave) {
          CambiaFila(*t, QStringLiteral("La fila %1 de %2 está en uso en otra estación").arg(p.registro).arg(t->NombreTabla()),
                     [&] { EscribeAnterior(*t, p.tabla, p.entrada); });
        }
      }
    });
    return;
  }
  // Logged once: a kill that cut the line short loses it.
  u.Aplica(
      paso + QStringLiteral("B"),
      [&] {
        // The reason depends on whether the entry was found in a history or record at all.
        const QString por = h.registrada ? QStringLiteral("su historia de costos no está completa o el promedio cambió sin registro")
                                         : QStringLiteral("su guardado no registró lo que hizo al promedio");
        // States what the product change left in the average.
        const QString queda = c.promedio ? QStringLiteral("quedó en %1 por la reversión sobre la existencia").arg(c.promedio->Texto())
                                         : QStringLiteral("quedó como estaba");
        RegistraBitacora(QStringLiteral("Costo promedio de %1: al deshacer %2 no se pudieron rehacer las entradas "
                                        "que le siguieron (%3); %4 y las entradas posteriores conservan lo que "
                                        "registraron")
                             .arg(h.clave, origen.Texto(), por, queda));
        // Both callables give an empty list, so nothing reaches the user's messages.
        return QStringList();
      },
      [] { return QStringList(); });
}
