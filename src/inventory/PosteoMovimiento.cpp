#include "inventory/PosteoMovimiento.h"

#include "foundation/UnidadTrabajo.h"
#include "foundation/ValoresFila.h"
#include "foundation/rutinas_fecha.h"
#include "inventory/CamposRegistro.h"
#include "inventory/CostoDeshecho.h"
#include "inventory/EdicionFila.h"
#include "inventory/EfectosMovimiento.h"
#include "inventory/HistorialCostos.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "inventory/TotalesProveedor.h"
#include "platform/Error.h"
#include "platform/db/Numeracion.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "shell/LugarTablas.h"

#include <QVariant>
#include <QVector>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

using Estado = db::Dataset::Estado;

const QString kNoGuardado = QStringLiteral("; no se guardó el documento");
const QString kNoGuardados = QStringLiteral("; no se guardó ningún movimiento");
const QString kNoDeshecho = QStringLiteral("; parte de él quedó guardada y no se pudo deshacer");
// The counterpart and the reference are cut to this in CLPRV_MI and REFMO_MI.
constexpr int kCorte = 20;
// The concept of a purchase's own charge row in the payables.
constexpr int kConceptoCargoCompraNota = 51;
// The facts of the unit: the documents stand (nothing is undone after it),
// and an undo began.
const QString kPasoFirme = QStringLiteral("FIRME");
const QString kPasoDeshace = QStringLiteral("DESHACE");

bool Escribiendo(const db::Dataset& d) { return d.State() == Estado::Editando || d.State() == Estado::Insertando; }

QString EnUso(const QString& clave) { return QStringLiteral("El producto %1 está en uso en otra estación").arg(clave); }

// The values that take back a change a step journaled, on the row as it
// stands now: the stock by the difference the change made (whatever others
// moved since stays), every other field back to what the change found when
// the row still holds what it wrote, and as it stands otherwise (a later
// writer's value).
ValoresFila Revierte(const db::Dataset& fila, const UnidadTrabajo::Cambio& cambio) {
  ValoresFila v;
  for (qsizetype k = 0; k < cambio.escritos.size(); ++k) {
    const auto& [campo, escrito] = cambio.escritos[k];
    const QVariant encontrado = cambio.encontrados.value(k).second;
    if (campo.compare(QStringLiteral("EXIST_I"), Qt::CaseInsensitive) == 0) {
      const double ahora = registro::LeeReal(fila.FieldByName(campo)).value_or(0);
      v.append({campo, ahora - (escrito.toDouble() - encontrado.toDouble())});
    } else if (Coinciden(fila, {{campo, escrito}})) {
      v.append({campo, encontrado});
    }
  }
  return v;
}

// The journal's texts of a capture line and back.
QString CodificaPartida(const PartidaDocumentoMovimiento& l) {
  const TPartidaCapturaMovimiento& p = l.partida;
  const auto real = [](const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); };
  const auto importe = [](const std::optional<Dinero>& v) { return v ? QVariant(v->Texto()) : QVariant(); };
  return CodificaValores({{"CANTIDAD", real(p.CANTIDAD)},
                          {"EMPAQUE", real(p.EMPAQUE)},
                          {"CLAVE", p.CLAVE},
                          {"DESCRIPCION", p.DESCRIPCION},
                          {"COSTO", importe(p.COSTO)},
                          {"PRECIO", importe(p.PRECIO)},
                          {"CADUCIDAD", p.CADUCIDAD},
                          {"INICIAL", real(p.INICIAL)},
                          {"FINAL", real(p.FINAL)},
                          {"concepto", qint64{l.concepto}},
                          {"documento", qint64{l.documento}}})
      .join(u'\t');
}

PartidaDocumentoMovimiento DecodificaPartida(const QString& texto) {
  PartidaDocumentoMovimiento l;
  TPartidaCapturaMovimiento& p = l.partida;
  for (const auto& [campo, valor] : DecodificaValores(texto.split(u'\t'))) {
    const auto real = [&]() -> std::optional<double> {
      if (!valor.isValid()) return std::nullopt;
      return valor.toDouble();
    };
    const auto importe = [&]() -> std::optional<Dinero> {
      if (!valor.isValid()) return std::nullopt;
      return Dinero::DeTexto(valor.toString());
    };
    if (campo == u"CANTIDAD") p.CANTIDAD = real();
    else if (campo == u"EMPAQUE") p.EMPAQUE = real();
    else if (campo == u"CLAVE") p.CLAVE = valor.toString();
    else if (campo == u"DESCRIPCION") p.DESCRIPCION = valor.toString();
    else if (campo == u"COSTO") p.COSTO = importe();
    else if (campo == u"PRECIO") p.PRECIO = importe();
    else if (campo == u"CADUCIDAD") p.CADUCIDAD = valor.toString();
    else if (campo == u"INICIAL") p.INICIAL = real();
    else if (campo == u"FINAL") p.FINAL = real();
    else if (campo == u"concepto") l.concepto = static_cast<int>(valor.toLongLong());
    else if (campo == u"documento") l.documento = static_cast<int>(valor.toLongLong());
  }
  return l;
}

QString Si(bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); }

// One line to post: the capture line, the concept of its row, the document
// it belongs to (an index into Posteo::numeros_) and the name of its steps
// (its place among the lines, from 1).
struct Linea {
  const TPartidaCapturaMovimiento* p;
  int concepto;
  std::size_t documento;
  QString k;
};

// The posting of the lines as steps of the unit of work `u_` (UnidadTrabajo.h):
//   M<k>      the row of line k (the provisional row, or one appended);
//   E<k>      the product's stock before line k (the totals keep it);
//   S<k>      the product's stock, average cost and date after line k;
//   S<k>H, S<k>HC, S<k>HN  the row of line k in the product's cost history
//             (HistorialCostos.h: AsientoCosto), for a line that sets the
//             average;
//   R<k>      the record of what line k moved (EfectosMovimiento.h);
//   DP:<key>, DS<k>, DM<k>  the same at a transfer's destination (DP: a
//             product made there);
//   PV        the provisional row posted as it is (no line moves anything);
//   FIRME     the documents stand; K<k>/KA<k> then the totals of line k.
// An undo (DESHACE, then U... steps) runs the other way over what the
// journal says was written, so a kill in the middle of it goes on undoing:
// each product change is taken back as its step journaled it (US<k>,
// UDS<k>), never by writing back what the row held before, so what other
// stations moved since stays.
class Posteo {
 public:
  Posteo(UnidadTrabajo& u, const GuardadoMovimiento& g, db::Tabla& movimientos, db::Tabla& productos,
         db::Tabla& kardex)
      : u_(u), e_(g.encabezado), g_(g), movimientos_(movimientos), productos_(productos), kardex_(kardex),
        noGuardado_(g.nuevos ? kNoGuardados : kNoGuardado) {
    int k = 0;
    for (const PartidaDocumentoMovimiento& p : g.partidas) {
      const std::size_t documento = g.nuevos && p.documento > 0 ? static_cast<std::size_t>(p.documento) : 0;
      lineas_.push_back({&p.partida, g.nuevos ? p.concepto : e_.concepto, documento, QString::number(++k)});
      if (numeros_.size() <= documento) numeros_.resize(documento + 1, 0);
    }
    if (numeros_.empty()) numeros_.push_back(0);
    if (!g.nuevos) numeros_[0] = e_.numero;
  }

  ~Posteo() { Suelta(); }

  // The document numbers, in document order (0 for one nothing was written of).
  const std::vector<qint64>& Numeros() const { return numeros_; }

  void Aplica() {
    if (u_.Hecho(kPasoDeshace)) {
      FallaYDeshace(plat::Error(plat::Clase::General, QStringLiteral("El guardado se había interrumpido")));
    }
    if (!u_.Hecho(kPasoFirme)) {
      try {
        Prepara();
      } catch (const plat::Error& error) {
        Suelta();
        // Nothing was written by this run; what a former one wrote waits.
        if (!u_.HayEscrituras()) u_.Termina();
        throw plat::Error(error.clase(), error.mensaje() + noGuardado_);
      }
      try {
        AplicaMovimientos();
        if (e_.traspaso) AplicaTraspaso();
        if (provisional_) {
          u_.Fija(QStringLiteral("PV"), [&] {
            if (movimientos_.State() == Estado::Editando) movimientos_.Post();
          });
        }
        // The documents stand: their numbers are given (an undo gives
        // none); again by a run after a kill, which draws none.
        for (const qint64 numero : numeros_)
          if (numero > 0) DaNumero(movimientos_, numero);
        if (numeroDestino_ > 0) DaNumero(*movimientosDestino_, numeroDestino_);
      } catch (const plat::Error& error) {
        // A write that failed (a full disk) stops the save where it is: a
        // later run goes on from there, as after a kill (with nothing
        // written, it is refused). Any other error would stop it again:
        // what was written is undone.
        if (error.clase() == plat::Clase::Io) {
          Suelta();
          if (u_.HayEscrituras()) throw;
          u_.Termina();
          throw plat::Error(error.clase(), error.mensaje() + noGuardado_);
        }
        FallaYDeshace(error);
      } catch (const std::exception& error) {
        FallaYDeshace(error);
      }
      u_.Anota(kPasoFirme);
    } else {
      // A former run stood the documents: their totals are still to add.
      try {
        TomaProductos();
      } catch (...) {
        Suelta();
        throw;
      }
    }
    // The totals go while the rows are still held: no other station's work
    // comes between a line's stock and its totals. One that fails (a full
    // disk) stops the save, the documents standing: the next run adds what
    // is left, each line's once.
    try {
      for (const Linea& l : lineas_) Totales(l);
    } catch (...) {
      Suelta();
      throw;
    }
    Suelta();
    // The tables stand on the last row written.
    if (ultimo_ > 0) movimientos_.VeARegistro(ultimo_);
  }

 private:
  static double Cantidad(const TPartidaCapturaMovimiento& p) { return p.CANTIDAD.value_or(0); }

  // Undoes what was written and throws `error` with what became of the
  // document; the unit is ended when everything was undone.
  [[noreturn]] void FallaYDeshace(const std::exception& error) {
    const plat::Error* propio = dynamic_cast<const plat::Error*>(&error);
    const QString texto = plat::TextoError(error);
    const plat::Clase clase = propio ? propio->clase() : plat::Clase::General;
    bool deshecho = false;
    try {
      deshecho = Deshace();
    } catch (const std::exception&) {
    }
    Suelta();
    if (deshecho) u_.Termina();
    throw plat::Error(clase, texto + (deshecho ? noGuardado_ : kNoDeshecho));
  }

  // The keys of the lines that move something, in key order: the order in
  // which every station takes product rows, so two never wait on each other.
  std::set<QString> Claves() const {
    std::set<QString> claves;
    for (const Linea& l : lineas_)
      if (Cantidad(*l.p) != 0 && !l.p->CLAVE.isEmpty()) claves.insert(l.p->CLAVE);
    return claves;
  }

  // The product rows of the lines that move something and their totals
  // rows, held to the end of the save (RetieneProductos).
  void TomaProductos() {
    const std::set<QString> claves = Claves();
    RetieneProductos(productos_, kardex_.Active() ? &kardex_ : nullptr, QStringList(claves.begin(), claves.end()));
  }

  void Prepara() {
    if (productos_.IndexName().compare(kTagClaveProducto, Qt::CaseInsensitive) != 0)
      productos_.SetIndexName(kTagClaveProducto);
    if (movimientos_.State() == Estado::Insertando || (g_.nuevos && movimientos_.State() == Estado::Editando))
      movimientos_.Cancel();
    provisional_ = g_.provisional;
    if (provisional_) {
      // The provisional row stays held (its edit, or taken again when the
      // save is finished by a later run).
      capturando_ = movimientos_.State() == Estado::Editando && movimientos_.RecNo() == provisional_;
      if (!capturando_) {
        if (movimientos_.State() == Estado::Editando) movimientos_.Cancel();
        if (!movimientos_.VeARegistro(provisional_))
          throw plat::Error(plat::Clase::NoExiste,
                            QStringLiteral("El documento %1 ya no tiene su renglón en la tabla %2")
                                .arg(e_.numero)
                                .arg(movimientos_.NombreTabla()));
      }
      movimientos_.RetieneRegistro();
    }
    TomaProductos();
    for (const QString& clave : Claves())
      if (productos_.FindKey({clave})) tomados_.insert(clave);
    efectos_ = AbreEfectosMovimiento(movimientos_.Carpeta());
    historial_ = AbreHistorialCostos(productos_.Carpeta());
    if (e_.traspaso) PreparaDestino();
  }

  void PreparaDestino() {
    const QString carpeta = e_.carpetaDestino.trimmed();
    const QString noAbre = QStringLiteral("No se puede abrir el almacén destino \"%1\"").arg(carpeta);
    if (carpeta.isEmpty() || !fs::ExisteCarpeta(carpeta)) throw plat::Error(plat::Clase::NoExiste, noAbre);
    if (fs::Local(carpeta) == fs::Local(productos_.Carpeta()))
      throw plat::Error(plat::Clase::General,
                        QStringLiteral("El almacén destino \"%1\" es el almacén del documento").arg(carpeta));
    const auto abre = [&](const QString& archivo, const QString& tag) {
      auto t = std::make_unique<db::Tabla>();
      t->SetCarpeta(carpeta);
      t->SetNombreTabla(archivo);
      try {
        t->Open();
        t->SetIndexName(tag);
      } catch (const plat::Error& error) {
        throw plat::Error(error.clase(), noAbre + QStringLiteral(": ") + error.mensaje());
      }
      return t;
    };
    movimientosDestino_ = abre(movimientos_.NombreTabla(), kTagDocumentoMovimiento);
    productosDestino_ = abre(productos_.NombreTabla(), kTagClaveProducto);
    for (const QString& clave : Claves()) {
      if (!productosDestino_->FindKey({clave})) continue;
      RetieneFila(*productosDestino_, EnUso(clave) + QStringLiteral(" del almacén destino"));
    }
    numeracionDestino_ = std::make_unique<db::Numeracion>(*movimientosDestino_);
  }

  // The movement row of one line, then its stock. A document without a
  // number yet draws it with its first row.
  void AplicaMovimientos() {
    bool primera = provisional_ > 0;
    for (const Linea& l : lineas_) {
      const TPartidaCapturaMovimiento& p = *l.p;
      if (Cantidad(p) == 0) continue;
      qint64& numero = numeros_[l.documento];
      db::Tabla& t = movimientos_;
      const QString paso = QStringLiteral("M") + l.k;
      if (primera) {
        primera = false;
        u_.Fija(paso, [&] {
          if (t.State() != Estado::Editando) {
            if (!t.VeARegistro(provisional_)) throw plat::Error(plat::Clase::NoExiste, t.NombreTabla());
            t.Edit();
          }
          LlenaRenglon(t, p, l.concepto, numero);
          t.Post();
        });
        ultimo_ = provisional_;
      } else if (numero == 0) {
        // Drawn under the numbering lock; a row a former run wrote holds it.
        {
          t.CancelRange();
          t.SetFiltered(false);
          t.SetIndexName(kTagDocumentoMovimiento);
          db::Numeracion numeracion(t);
          const qint64 siguiente = SiguienteNumeroMovimiento(t);
          ultimo_ = u_.Agrega(t, paso, [&](db::Dataset&) { LlenaRenglon(t, p, l.concepto, siguiente); }, true);
        }
        numero = t.FieldByName(QStringLiteral("CLDOC_MI")).AsInteger();
      } else {
        ultimo_ = u_.Agrega(t, paso, [&](db::Dataset&) { LlenaRenglon(t, p, l.concepto, numero); });
      }
      Registra(l, numero, AplicaExistencia(l, numero));
    }
  }

  // The fields of a line's row, in the row being edited or appended.
  void LlenaRenglon(db::Tabla& t, const TPartidaCapturaMovimiento& p, int concepto, qint64 numero) const {
    CamposRenglon(t, e_, p, concepto, Cantidad(p));
    t.FieldByName(QStringLiteral("CLDOC_MI")).SetAsInteger(numero);
    CamposComplementarios(t, p, numero);
  }

  // Columns an older movement table may lack: from the first one missing,
  // the rest of the group is left out; INICIAL and FINAL each on its own.
  void CamposComplementarios(db::Tabla& t, const TPartidaCapturaMovimiento& p, qint64 numero) const {
    bool conUsuario = false;
    const qint64 usuario = e_.usuario.toLongLong(&conUsuario);
    const std::pair<const char*, std::function<void(db::Campo&)>> grupo[] = {
        {"HORAF_F", [&](db::Campo& c) { conUsuario ? c.SetAsInteger(usuario) : c.Clear(); }},
        {"FECHA", [&](db::Campo& c) { c.SetAsInteger(SelloFecha(e_.fecha)); }},
        {"NUDOC_MI", [&](db::Campo& c) { c.SetAsString(QStringLiteral("M%1").arg(numero)); }},
        {"CADUC_MI", [&](db::Campo& c) { c.SetAsString(p.CADUCIDAD); }},
        {"EMPAQUE", [&](db::Campo& c) { registro::Escribe(c, p.EMPAQUE); }},
        {"USUARIO", [&](db::Campo& c) { c.SetAsString(e_.usuario); }},
    };
    for (const auto& [nombre, fija] : grupo) {
      db::Campo* c = t.FindField(QString::fromLatin1(nombre));
      if (!c) break;
      fija(*c);
    }
    if (db::Campo* c = t.FindField(QStringLiteral("INICIAL"))) registro::Escribe(*c, p.INICIAL);
    if (db::Campo* c = t.FindField(QStringLiteral("FINAL"))) registro::Escribe(*c, p.FINAL);
  }

  // The direction, the average cost and the totals follow the concept of
  // the line's document (a negative line's concept-8 row moves the stock
  // the document's way back). What the change did; nothing when the line
  // moves no product.
  std::optional<UnidadTrabajo::Cambio> AplicaExistencia(const Linea& l, qint64 numero) {
    const TPartidaCapturaMovimiento& p = *l.p;
    if (!tomados_.contains(p.CLAVE) || !productos_.FindKey({p.CLAVE})) return std::nullopt;
    // The stock before this line, which the totals keep (the row is held:
    // nobody else moves it).
    u_.Anota(QStringLiteral("E") + l.k,
             {CodificaValor(registro::LeeReal(productos_.FieldByName(QStringLiteral("EXIST_I"))).value_or(0))});
    // A line that sets the average takes its place in the product's cost
    // history before its change is written.
    std::optional<AsientoCosto> asiento;
    const double cantidad = Cantidad(p);
    if (LineaConCosto(l.concepto, p.COSTO) && cantidad > 0) {
      asiento.emplace(u_, QStringLiteral("S") + l.k, historial_.get(), OrigenCosto{kOrigenMovimiento, numero, 0},
                      p.CLAVE, cantidad, cantidad * p.COSTO->Real(),
                      MetodoPromedio(productos_.FieldByName(QStringLiteral("TICOS_I")).AsString()));
      asiento->Reserva(productos_);
    }
    const UnidadTrabajo::Cambio cambio =
        u_.Cambia(QStringLiteral("S") + l.k, productos_, [&](const db::Dataset& fila) { return Existencia(l, fila); });
    if (asiento) asiento->Confirma(cambio);
    return cambio;
  }

  // The record of what line l of document `numero` moved: the stock and
  // the average cost as its change wrote them, the totals it is to add.
  void Registra(const Linea& l, qint64 numero, const std::optional<UnidadTrabajo::Cambio>& cambio) {
    if (!efectos_) return;
    EfectoMovimiento e;
    e.clave = l.p->CLAVE;
    if (cambio && !cambio->dejado) {
      for (qsizetype k = 0; k < cambio->escritos.size(); ++k) {
        const auto& [campo, escrito] = cambio->escritos[k];
        const QVariant encontrado = cambio->encontrados.value(k).second;
        if (campo.compare(QStringLiteral("EXIST_I"), Qt::CaseInsensitive) == 0) {
          e.existencia = escrito.toDouble() - encontrado.toDouble();
        } else if (campo.compare(QStringLiteral("CPROM_I"), Qt::CaseInsensitive) == 0) {
          // Blank where the product had no average: its undo leaves it so.
          e.promedioAnterior = Dinero::Lee(encontrado.toString());
          e.promedio = Dinero::Lee(escrito.toString()).value_or(Dinero());
        }
      }
    }
    if (cambio && kardex_.Active()) {
      const EfectoMovimiento totales = EfectoSegunConcepto(e.clave, l.concepto, Cantidad(*l.p));
      e.entradas = totales.entradas;
      e.salidas = totales.salidas;
    }
    u_.Agrega(*efectos_, QStringLiteral("R") + l.k, [&](db::Dataset& fila) { e.Escribe(fila, numero); });
  }

  // What line l writes into its product's row as the row stands.
  ValoresFila Existencia(const Linea& l, const db::Dataset& fila) const {
    const TPartidaCapturaMovimiento& p = *l.p;
    const double cantidad = Cantidad(p);
    const auto campo = [&fila](const char* nombre) -> db::Campo& { return fila.FieldByName(QString::fromLatin1(nombre)); };
    const double antes = registro::LeeReal(campo("EXIST_I")).value_or(0);
    const double existencia = antes + SignoConcepto(l.concepto) * cantidad;
    ValoresFila v = {{QStringLiteral("EXIST_I"), existencia < 0 && e_.sinNegativos ? 0.0 : existencia}};
    if (LineaConCosto(l.concepto, p.COSTO))
      v.append({QStringLiteral("CPROM_I"),
                CostoPromedio(campo("TICOS_I").AsString(), antes, cantidad,
                              registro::LeeImporte(campo("CPROM_I")).value_or(Dinero()), *p.COSTO)
                    .Texto()});
    if (fila.FindField(QStringLiteral("FPGCI_I"))) v.append({QStringLiteral("FPGCI_I"), qint64{NumeroDeFecha(fs::Hoy())}});
    return v;
  }

  // The totals of one line, once the documents stand: added to the key's
  // row, or a row made for the key (a step of the unit, counted once).
  // Errors reach the caller.
  void Totales(const Linea& l) {
    const TPartidaCapturaMovimiento& p = *l.p;
    const auto antes = u_.Resultado(QStringLiteral("E") + l.k);
    if (!antes || !u_.Hecho(QStringLiteral("S") + l.k) || !kardex_.Active()) return;
    const EfectoMovimiento e = EfectoSegunConcepto(p.CLAVE, l.concepto, Cantidad(p));
    const double existencia = DecodificaValor(antes->value(0)).toDouble() + e.existencia;
    SumaKardex(u_, QStringLiteral("K") + l.k, kardex_, p.CLAVE, e.entradas, e.salidas, e.existencia, existencia);
  }

  // The lines carried into the destination folder's tables.
  void AplicaTraspaso() {
    db::Tabla& productos = *productosDestino_;
    db::Tabla& movimientos = *movimientosDestino_;
    for (const Linea& l : lineas_) {
      const TPartidaCapturaMovimiento& p = *l.p;
      const double cantidad = Cantidad(p);
      if (cantidad == 0) continue;
      double factor = 1;
      if (LocalizaDestino(p.CLAVE)) {
        factor = FactorDestino(productos);
        u_.Cambia(QStringLiteral("DS") + l.k, productos,
                  [&](const db::Dataset& fila) { return ExistenciaDestino(l, fila); });
      }
      const auto llena = [&](db::Tabla& t, qint64 numero) {
        t.FieldByName(QStringLiteral("CLDOC_MI")).SetAsInteger(numero);
        CamposRenglon(t, e_, p, ConceptoEntradaTraspaso, cantidad * factor);
        if (db::Campo* c = t.FindField(QStringLiteral("CADUC_MI"))) c->SetAsString(p.CADUCIDAD);
      };
      const QString paso = QStringLiteral("DM") + l.k;
      if (numeroDestino_ == 0) {
        // The destination's number, under its numbering lock (held since
        // the save began; let go here); a row a former run wrote holds it.
        const qint64 siguiente = SiguienteNumeroMovimiento(movimientos);
        u_.Agrega(movimientos, paso, [&](db::Dataset&) { llena(movimientos, siguiente); }, true);
        numeroDestino_ = movimientos.FieldByName(QStringLiteral("CLDOC_MI")).AsInteger();
        numeracionDestino_.reset();
      } else {
        u_.Agrega(movimientos, paso, [&](db::Dataset&) { llena(movimientos, numeroDestino_); });
      }
    }
  }

  // The units of the destination's product each unit of the line makes
  // there: its package factor when transfers count packages (line 57).
  double FactorDestino(const db::Dataset& producto) const {
    const std::optional<double> empaque = registro::LeeReal(producto.FieldByName(QStringLiteral("UEMPA_I")));
    return e_.traspasoPorEmpaque && empaque.value_or(0) > 0 ? *empaque : 1;
  }

  // What line l writes into the destination's product row as it stands.
  ValoresFila ExistenciaDestino(const Linea& l, const db::Dataset& fila) const {
    const double existencia = registro::LeeReal(fila.FieldByName(QStringLiteral("EXIST_I"))).value_or(0) +
                              Cantidad(*l.p) * FactorDestino(fila);
    return ValoresFila{{QStringLiteral("EXIST_I"), existencia < 0 && e_.sinNegativos ? 0.0 : existencia}};
  }

  // Stands the destination's product table on the key's row, first making
  // it there from this folder's product (every field but EXIST_I, copied as
  // text) when it is missing. False when neither folder has the product.
  bool LocalizaDestino(const QString& clave) {
    db::Tabla& destino = *productosDestino_;
    if (clave.isEmpty()) return false;
    const QString hecho = QStringLiteral("DP:") + clave;
    // A product this save began to make there is its own, whatever the
    // destination shows of it.
    const bool empezado = u_.Hecho(hecho) || u_.Dudoso(hecho);
    if (!empezado && destino.FindKey({clave})) return true;
    const bool enOrigen = productos_.FindKey({clave});
    if (!empezado && !enOrigen) return false;
    u_.Agrega(destino, hecho, [&](db::Dataset& nuevo) {
      if (!enOrigen) throw plat::Error(plat::Clase::NoExiste, QStringLiteral("El producto %1 ya no existe").arg(clave));
      for (int i = 0; i < productos_.FieldCount(); ++i) {
        const db::Campo& origen = productos_.Fields(i);
        if (origen.Nombre().compare(QStringLiteral("EXIST_I"), Qt::CaseInsensitive) == 0) continue;
        db::Campo* campo = nuevo.FindField(origen.Nombre());
        if (!campo) continue;
        try {
          campo->SetAsString(origen.AsString());
        } catch (const plat::Error&) {
          // A value the destination's column cannot take stays blank there.
        }
      }
    });
    RetieneFila(destino, EnUso(clave) + QStringLiteral(" del almacén destino"));
    return destino.FindKey({clave});
  }

  // Puts back what the journal says was written, each undo a step of its
  // own; true when everything could be.
  bool Deshace() {
    u_.Anota(kPasoDeshace);
    bool todo = true;
    const auto paso = [&](const std::function<void()>& fn) {
      try {
        fn();
      } catch (const std::exception&) {
        todo = false;
      }
    };
    const auto cancela = [&](db::Tabla& t) {
      paso([&] {
        if (Escribiendo(t)) t.Cancel();
      });
    };
    // The change step `cambio` of the key's row taken back as the step `U`
    // + `cambio`. A change a former run began and left undecided is decided
    // first (the step as its row tells, or applied now), so exactly what
    // stands written is taken back. A row no longer there has nothing left
    // to take back.
    const auto revierte = [&](db::Tabla& t, const QString& clave, const QString& cambio,
                              const std::function<ValoresFila(const db::Dataset&)>& calcula) {
      const QString deshace = QStringLiteral("U") + cambio;
      if ((!u_.Hecho(cambio) && !u_.Dudoso(cambio)) || u_.Hecho(deshace)) return;
      paso([&] {
        if (!t.FindKey({clave})) return;
        const UnidadTrabajo::Cambio hecho = u_.Cambia(cambio, t, calcula);
        if (hecho.dejado) return;
        u_.Cambia(deshace, t, [&](const db::Dataset& fila) { return Revierte(fila, hecho); });
      });
    };
    std::set<QString> claves;
    for (const Linea& l : lineas_)
      if (!l.p->CLAVE.isEmpty()) claves.insert(l.p->CLAVE);

    if (e_.traspaso) {
      const QString carpeta = e_.carpetaDestino.trimmed();
      const auto abre = [&](std::unique_ptr<db::Tabla>& t, const QString& archivo, const QString& tag) {
        if (t) return;
        t = std::make_unique<db::Tabla>();
        t->SetCarpeta(carpeta);
        t->SetNombreTabla(archivo);
        t->Open();
        t->SetIndexName(tag);
      };
      paso([&] {
        abre(movimientosDestino_, movimientos_.NombreTabla(), kTagDocumentoMovimiento);
        cancela(*movimientosDestino_);
        for (auto l = lineas_.rbegin(); l != lineas_.rend(); ++l)
          paso([&] { u_.QuitaAgregada(QStringLiteral("DM") + l->k, QStringLiteral("UDM") + l->k, *movimientosDestino_); });
      });
      paso([&] {
        abre(productosDestino_, productos_.NombreTabla(), kTagClaveProducto);
        db::Tabla& destino = *productosDestino_;
        cancela(destino);
        for (auto l = lineas_.rbegin(); l != lineas_.rend(); ++l) {
          // A product this save made there goes whole.
          const QString hecho = QStringLiteral("DP:") + l->p->CLAVE;
          if (u_.Hecho(hecho) || u_.Dudoso(hecho)) continue;
          revierte(destino, l->p->CLAVE, QStringLiteral("DS") + l->k,
                   [&](const db::Dataset& fila) { return ExistenciaDestino(*l, fila); });
        }
        for (const QString& clave : claves)
          paso([&] { u_.QuitaAgregada(QStringLiteral("DP:") + clave, QStringLiteral("UDP:") + clave, destino); });
      });
    }
    cancela(productos_);
    if (productos_.IndexName().compare(kTagClaveProducto, Qt::CaseInsensitive) != 0)
      paso([&] { productos_.SetIndexName(kTagClaveProducto); });
    for (auto l = lineas_.rbegin(); l != lineas_.rend(); ++l)
      revierte(productos_, l->p->CLAVE, QStringLiteral("S") + l->k,
               [&](const db::Dataset& fila) { return Existencia(*l, fila); });
    paso([&] {
      if (!efectos_) efectos_ = AbreEfectosMovimiento(movimientos_.Carpeta());
      if (!efectos_) return;
      for (auto l = lineas_.rbegin(); l != lineas_.rend(); ++l)
        paso([&] { u_.QuitaAgregada(QStringLiteral("R") + l->k, QStringLiteral("UR") + l->k, *efectos_); });
    });
    // The lines' rows of the cost history go with their changes.
    paso([&] {
      if (!historial_) historial_ = AbreHistorialCostos(productos_.Carpeta());
      if (!historial_) return;
      for (auto l = lineas_.rbegin(); l != lineas_.rend(); ++l)
        for (const QString& h : {QStringLiteral("HN"), QStringLiteral("H")}) {
          const QString agrega = QStringLiteral("S") + l->k + h;
          paso([&] { u_.QuitaAgregada(agrega, QStringLiteral("U") + agrega, *historial_); });
        }
    });
    cancela(movimientos_);
    for (auto l = lineas_.rbegin(); l != lineas_.rend(); ++l) {
      const QString agrega = QStringLiteral("M") + l->k;
      if (u_.Hecho(agrega) && u_.Resultado(agrega)->isEmpty()) continue;  // the provisional row's
      paso([&] { u_.QuitaAgregada(agrega, QStringLiteral("UM") + l->k, movimientos_); });
    }
    if (g_.provisional > 0)
      paso([&] {
        // The provisional row with the header as it was; a station still
        // capturing the document has it in edit again.
        u_.Fija(QStringLiteral("UPV"), [&] {
          if (!movimientos_.VeARegistro(g_.provisional))
            throw plat::Error(plat::Clase::NoExiste, movimientos_.NombreTabla());
          movimientos_.Edit();
          EscribeValores(movimientos_, g_.fotoProvisional);
          movimientos_.Post();
        });
        if (capturando_ && movimientos_.VeARegistro(g_.provisional)) movimientos_.Edit();
      });
    return todo;
  }

  // Lets go of every row and lock taken; the provisional row, when it is
  // still in edit, stays locked by its edit.
  void Suelta() {
    const auto suelta = [](db::Tabla& t) {
      try {
        if (t.Active()) t.SueltaRetenidos();
      } catch (const std::exception&) {
      }
    };
    suelta(movimientos_);
    suelta(productos_);
    suelta(kardex_);
    numeracionDestino_.reset();
    if (productosDestino_) suelta(*productosDestino_);
    movimientosDestino_.reset();
    productosDestino_.reset();
  }

  UnidadTrabajo& u_;
  const EncabezadoMovimiento& e_;
  const GuardadoMovimiento& g_;
  std::vector<Linea> lineas_;
  std::vector<qint64> numeros_;
  db::Tabla& movimientos_;
  db::Tabla& productos_;
  db::Tabla& kardex_;
  const QString& noGuardado_;

  qint64 provisional_ = 0;  // the provisional row's record, 0 without one
  bool capturando_ = false;  // the window had it in edit: its document is still captured
  qint64 ultimo_ = 0;       // the last row written
  std::set<QString> tomados_;  // keys whose product row is held

  std::unique_ptr<db::Tabla> efectos_;  // the record of what the lines moved; null without one
  std::unique_ptr<db::Tabla> historial_;  // the products' cost history; null without one
  std::unique_ptr<db::Tabla> movimientosDestino_, productosDestino_;
  std::unique_ptr<db::Numeracion> numeracionDestino_;
  qint64 numeroDestino_ = 0;
};

}  // namespace

void CamposRenglon(db::Dataset& t, const EncabezadoMovimiento& documento, const TPartidaCapturaMovimiento& p,
                   int concepto, double cantidad) {
  const auto campo = [&](const char* nombre) -> db::Campo& { return t.FieldByName(QString::fromLatin1(nombre)); };
  campo("TIMOV_MI").SetAsInteger(cantidad < 0 ? ConceptoCantidadNegativa : concepto);
  campo("CANTI_MI").SetAsFloat(cantidad < 0 ? -cantidad : cantidad);
  campo("CLPRO_MI").SetAsString(p.CLAVE);
  campo("CLPRV_MI").SetAsString(documento.contraparte.left(kCorte));
  campo("DESCR_MI").SetAsString(p.DESCRIPCION);
  campo("FEDOC_MI").SetAsDate(documento.fecha);
  campo("REFMO_MI").SetAsString(documento.referencia.left(kCorte));
  campo("CLCOP_MI").SetAsString(documento.contraparte);
  registro::Escribe(campo("COSUN_MI"), p.COSTO);
  campo("NALMA_MI").SetAsInteger(documento.almacen);
  registro::Escribe(campo("PUNIT_MI"), p.PRECIO);
}

Dinero CostoDocumento(const std::vector<TPartidaCapturaMovimiento>& partidas) {
  Dinero total;
  for (const TPartidaCapturaMovimiento& p : partidas) total += p.COSTO.value_or(Dinero()) * p.CANTIDAD.value_or(0);
  return total;
}

UnidadTrabajo::Datos GuardadoMovimiento::Datos() const {
  const EncabezadoMovimiento& e = encabezado;
  UnidadTrabajo::Datos d = {
      {"numero", QString::number(e.numero)},
      {"concepto", QString::number(e.concepto)},
      {"fecha", e.fecha.toString(QStringLiteral("yyyyMMdd"))},
      {"contraparte", e.contraparte},
      {"referencia", e.referencia},
      {"almacen", QString::number(e.almacen)},
      {"usuario", e.usuario},
      {"sinNegativos", Si(e.sinNegativos)},
      {"traspaso", Si(e.traspaso)},
      {"carpetaDestino", e.carpetaDestino},
      {"porEmpaque", Si(e.traspasoPorEmpaque)},
      {"nuevos", Si(nuevos)},
      {"provisional", QString::number(provisional)},
      {"foto", CodificaValores(fotoProvisional).join(u'\t')},
  };
  for (const PartidaDocumentoMovimiento& p : partidas) d.append({QStringLiteral("linea"), CodificaPartida(p)});
  return d;
}

GuardadoMovimiento GuardadoMovimiento::De(const UnidadTrabajo::Datos& datos) {
  GuardadoMovimiento g;
  EncabezadoMovimiento& e = g.encabezado;
  for (const auto& [clave, valor] : datos) {
    const bool si = valor == u"S";
    if (clave == u"numero") e.numero = valor.toLongLong();
    else if (clave == u"concepto") e.concepto = valor.toInt();
    else if (clave == u"fecha") e.fecha = QDate::fromString(valor, QStringLiteral("yyyyMMdd"));
    else if (clave == u"contraparte") e.contraparte = valor;
    else if (clave == u"referencia") e.referencia = valor;
    else if (clave == u"almacen") e.almacen = valor.toInt();
    else if (clave == u"usuario") e.usuario = valor;
    else if (clave == u"sinNegativos") e.sinNegativos = si;
    else if (clave == u"traspaso") e.traspaso = si;
    else if (clave == u"carpetaDestino") e.carpetaDestino = valor;
    else if (clave == u"porEmpaque") e.traspasoPorEmpaque = si;
    else if (clave == u"nuevos") g.nuevos = si;
    else if (clave == u"provisional") g.provisional = valor.toLongLong();
    else if (clave == u"foto") g.fotoProvisional = valor.isEmpty() ? ValoresFila() : DecodificaValores(valor.split(u'\t'));
    else if (clave == u"linea") g.partidas.push_back(DecodificaPartida(valor));
  }
  return g;
}

GuardadoMovimiento GuardadoMovimiento::Documento(const EncabezadoMovimiento& documento,
                                                 const std::vector<TPartidaCapturaMovimiento>& partidas,
                                                 const db::Dataset& movimientos) {
  GuardadoMovimiento g;
  g.encabezado = documento;
  for (const TPartidaCapturaMovimiento& p : partidas) g.partidas.push_back({p, documento.concepto, 0});
  if (movimientos.State() == Estado::Editando) {
    g.provisional = movimientos.RecNo();
    for (int i = 0; i < movimientos.FieldCount(); ++i)
      g.fotoProvisional.append({movimientos.Fields(i).Nombre(), movimientos.Fields(i).Value()});
  }
  return g;
}

GuardadoMovimiento GuardadoMovimiento::Documentos(const EncabezadoMovimiento& comun,
                                                  const std::vector<PartidaDocumentoMovimiento>& partidas) {
  GuardadoMovimiento g;
  g.encabezado = comun;
  g.encabezado.traspaso = false;
  g.nuevos = true;
  g.partidas = partidas;
  return g;
}

std::vector<qint64> PostaMovimientos(UnidadTrabajo& unidad, const GuardadoMovimiento& guardado,
                                     db::Tabla& movimientos, db::Tabla& productos, db::Tabla& kardex) {
  Posteo posteo(unidad, guardado, movimientos, productos, kardex);
  posteo.Aplica();
  return posteo.Numeros();
}

bool GuardadoPorTerminar(const UnidadTrabajo& unidad) { return unidad.Pendiente() && !unidad.Hecho(kPasoDeshace); }

bool MetodoPromedio(const QString& metodo) {
  const QString m = metodo.trimmed().toUpper();
  return m.isEmpty() || m == u"PROM";
}

bool LineaConCosto(int concepto, const std::optional<Dinero>& costo) {
  return (concepto == ConceptoCompra || concepto == ConceptoInventarioInicial) && costo.value_or(Dinero()) > Dinero();
}

Dinero CostoPromedio(const QString& metodo, double existencia, double cantidad, Dinero promedio, Dinero costo) {
  if (existencia <= 0 || !MetodoPromedio(metodo)) return costo;
  const double unidades = existencia + cantidad;
  if (unidades <= 0) return promedio;
  const Dinero valor = promedio * existencia + costo * cantidad;
  return Dinero::DeReal(valor.Real() / unidades);
}

namespace {

// A table of the data folder, open on the tag given (none: natural order).
std::unique_ptr<db::Tabla> AbreDatos(const QString& carpetaDatos, const QString& archivo, const QString& tag) {
  auto t = std::make_unique<db::Tabla>();
  t->SetCarpeta(carpetaDatos);
  t->SetNombreTabla(archivo);
  t->Open();
  if (!tag.isEmpty()) t->SetIndexName(tag);
  return t;
}

}  // namespace

std::unique_ptr<CompraNotaTomada> TomaCompraNotaCredito(const QString& carpetaDatos, const QString& referencia) {
  bool numero = false;
  const qint64 compra = referencia.trimmed().toLongLong(&numero);
  if (!numero) return nullptr;
  auto tomada = std::make_unique<CompraNotaTomada>();
  tomada->compras = AbreDatos(carpetaDatos, QStringLiteral("ComprasE.dbf"), QStringLiteral("ICOMENC"));
  if (!tomada->compras->FindKey({compra})) return nullptr;
  RetieneFila(*tomada->compras, QStringLiteral("La compra %1 está en uso en otra estación").arg(compra));
  // Its supplier's row too: another station's purchase work holds it while
  // it saves, and a note that found it held would stop midway.
  tomada->proveedor = tomada->compras->FieldByName(QStringLiteral("CLPRV_O")).AsString();
  auto proveedores = AbreDatos(carpetaDatos, QStringLiteral("PROVEEDO.DBF"), {});
  if (VeAProveedor(*proveedores, tomada->proveedor)) {
    RetieneFila(*proveedores,
                QStringLiteral("El proveedor %1 está en uso en otra estación").arg(tomada->proveedor.trimmed()));
    tomada->proveedores = std::move(proveedores);
  }
  return tomada;
}

bool NotaCreditoProveedor(UnidadTrabajo& unidad, const QString& carpetaDatos, const DocumentoNotaCredito& documento,
                          Dinero importe, std::unique_ptr<CompraNotaTomada> tomada) {
  bool numero = false;
  const qint64 compra = documento.referencia.trimmed().toLongLong(&numero);
  if (!numero) return false;
  const QString agrega = QStringLiteral("NC"), cambia = QStringLiteral("NCC");
  // A note an earlier version's run gave up stays given up.
  if (unidad.Hecho(QStringLiteral("UNC"))) return false;
  // The purchase and its supplier are held first. A write that fails stops
  // the unit where it stands: its next run books the rest of the note, each
  // step once.
  if (!tomada) tomada = TomaCompraNotaCredito(carpetaDatos, documento.referencia);
  if (!tomada) return false;
  db::Tabla& compras = *tomada->compras;
  const auto suelta = [&] {
    compras.SueltaRetenidos();
    if (tomada->proveedores) tomada->proveedores->SueltaRetenidos();
  };
  const auto abre = [&](const QString& archivo, const QString& tag) { return AbreDatos(carpetaDatos, archivo, tag); };
  auto cuentas = abre(QStringLiteral("CUEPAGAR.DBF"), {});
  try {
    unidad.Agrega(*cuentas, agrega, [&](db::Dataset& c) {
      c.FieldByName(QStringLiteral("NUCOM_CP")).SetAsInteger(compra);
      c.FieldByName(QStringLiteral("CLPRO_CP")).SetAsString(documento.contraparte.left(kCorte));
      registro::Escribe(c.FieldByName(QStringLiteral("IMCUE_CP")), std::optional<Dinero>(importe));
      registro::Escribe(c.FieldByName(QStringLiteral("ABONO_CP")), std::optional<Dinero>(importe));
      c.FieldByName(QStringLiteral("TIMOV_CP")).SetAsString(QStringLiteral("10"));
      c.FieldByName(QStringLiteral("FEAPL_CP")).SetAsDate(fs::Hoy());
      c.FieldByName(QStringLiteral("FEVEN_CP")).SetAsDate(fs::Hoy());
      c.FieldByName(QStringLiteral("OPERA_CP")).SetAsString(QStringLiteral("A"));
      c.FieldByName(QStringLiteral("CONCE_CP")).SetAsString(QStringLiteral("Nota de Crédito"));
      // The document it was booked for, as the user sees it, and its link,
      // by which its delete finds it.
      c.FieldByName(QStringLiteral("NUDOC_CP")).SetAsString(QString::number(documento.numero));
      c.FieldByName(QStringLiteral("REFER_CP")).SetAsString(EnlaceNotaCredito(documento.numero));
    });
    compras.FindKey({compra});
    unidad.Cambia(cambia, compras, [&](const db::Dataset& fila) {
      const auto mas = [&](const char* campo, Dinero cuanto) {
        return (registro::LeeImporte(fila.FieldByName(QString::fromLatin1(campo))).value_or(Dinero()) + cuanto).Texto();
      };
      return ValoresFila{{QStringLiteral("ABONO_O"), mas("ABONO_O", importe)},
                         {QStringLiteral("SALDO_O"), mas("SALDO_O", -importe)}};
    });
    // The purchase's charge row (concept 51), when it has one, owes as much
    // less as the purchase does.
    cuentas->SetIndexName(QStringLiteral("NUCOM"));
    cuentas->SetRange({compra}, {compra});
    qint64 cargo = 0;
    for (cuentas->First(); !cuentas->Eof() && cargo == 0; cuentas->Next())
      if (cuentas->FieldByName(QStringLiteral("TIMOV_CP")).AsInteger() == kConceptoCargoCompraNota) cargo = cuentas->RecNo();
    cuentas->CancelRange();
    if (cargo > 0 && cuentas->VeARegistro(cargo)) {
      unidad.Cambia(QStringLiteral("NCS"), *cuentas, [&](const db::Dataset& fila) {
        const Dinero saldo = registro::LeeImporte(fila.FieldByName(QStringLiteral("SALDO_CP"))).value_or(Dinero());
        return ValoresFila{{QStringLiteral("SALDO_CP"), (saldo - importe).Texto()}};
      });
    }
    // So does its supplier.
    if (tomada->proveedores)
      unidad.Cambia(QStringLiteral("NCP"), *tomada->proveedores, [&](const db::Dataset&) {
        return TotalesProveedor(carpetaDatos, tomada->proveedor).Valores();
      });
  } catch (...) {
    suelta();
    throw;
  }
  suelta();
  return true;
}

namespace {

const QString kConceptoNotaCredito = QStringLiteral("10");

// The row the cursor stands on is the note booked for `documento`: its
// link, on a row that is not a purchase's charge.
bool EsNotaDe(const db::Dataset& c, qint64 documento) {
  return c.FieldByName(QStringLiteral("REFER_CP")).AsString() == EnlaceNotaCredito(documento) &&
         c.FieldByName(QStringLiteral("TIMOV_CP")).AsInteger() != kConceptoCargoCompraNota;
}

// The row is a note an earlier version booked for a document of that
// number: no link, the credit concept, the number as its "Documento".
bool EsNotaSinEnlace(const db::Dataset& c, qint64 documento) {
  return c.FieldByName(QStringLiteral("REFER_CP")).IsNull() &&
         c.FieldByName(QStringLiteral("TIMOV_CP")).AsString() == kConceptoNotaCredito &&
         c.FieldByName(QStringLiteral("OPERA_CP")).AsString() == QStringLiteral("A") &&
         c.FieldByName(QStringLiteral("NUDOC_CP")).AsString() == QString::number(documento);
}

}  // namespace

QString EnlaceNotaCredito(qint64 documento) { return QStringLiteral("M%1").arg(documento); }

QString NotaSinRastro(qint64 compra) {
  return QStringLiteral("la nota de crédito de la compra %1 no se pudo deshacer: revise su cuenta").arg(compra);
}

QList<NotaCreditoLibrada> NotasCreditoDocumento(const QString& carpetaDatos, qint64 documento,
                                                const QString& referencia, std::optional<qint64>* sinRastro) {
  QList<NotaCreditoLibrada> notas;
  bool numero = false;
  const qint64 compra = referencia.trimmed().toLongLong(&numero);
  const QString tabla = QStringLiteral("CUEPAGAR.DBF");
  if (!numero || !db::Tabla::Existe(CarpetaDeTabla(tabla, db::Carpetas{carpetaDatos, {}, {}, {}}), tabla)) return notas;
  auto cuentas = AbreDatos(carpetaDatos, QStringLiteral("CUEPAGAR.DBF"), QStringLiteral("NUCOM"));
  cuentas->SetRange({compra}, {compra});
  bool anterior = false;
  for (cuentas->First(); !cuentas->Eof(); cuentas->Next()) {
    if (EsNotaDe(*cuentas, documento))
      notas << NotaCreditoLibrada{cuentas->RecNo(), compra,
                                  registro::LeeImporte(cuentas->FieldByName(QStringLiteral("IMCUE_CP"))).value_or(Dinero())};
    else if (EsNotaSinEnlace(*cuentas, documento))
      anterior = true;
  }
  if (sinRastro && notas.isEmpty() && anterior) *sinRastro = compra;
  return notas;
}

void DeshaceNotaCreditoProveedor(UnidadTrabajo& u, const QString& prefijo, const QString& carpetaDatos,
                                 qint64 documento, const NotaCreditoLibrada& nota, db::Tabla& compras) {
  auto cuentas = AbreDatos(carpetaDatos, QStringLiteral("CUEPAGAR.DBF"), {});
  u.Fija(prefijo + QStringLiteral("B"), [&] {
    if (cuentas->VeARegistro(nota.registro) && EsNotaDe(*cuentas, documento) &&
        cuentas->FieldByName(QStringLiteral("NUCOM_CP")).AsInteger() == nota.compra)
      cuentas->Delete();
  });
  if (!compras.FindKey({nota.compra})) return;
  u.Cambia(prefijo + QStringLiteral("C"), compras, [&](const db::Dataset& fila) {
    const auto mas = [&](const char* campo, Dinero cuanto) {
      return (registro::LeeImporte(fila.FieldByName(QString::fromLatin1(campo))).value_or(Dinero()) + cuanto).Texto();
    };
    return ValoresFila{{QStringLiteral("ABONO_O"), mas("ABONO_O", -nota.importe)},
                       {QStringLiteral("SALDO_O"), mas("SALDO_O", nota.importe)}};
  });
  // The purchase's charge row owes again what the note had taken off.
  cuentas->SetIndexName(QStringLiteral("NUCOM"));
  cuentas->SetRange({nota.compra}, {nota.compra});
  qint64 cargo = 0;
  for (cuentas->First(); !cuentas->Eof() && cargo == 0; cuentas->Next())
    if (cuentas->FieldByName(QStringLiteral("TIMOV_CP")).AsInteger() == kConceptoCargoCompraNota) cargo = cuentas->RecNo();
  cuentas->CancelRange();
  if (cargo > 0 && cuentas->VeARegistro(cargo)) {
    u.Cambia(prefijo + QStringLiteral("S"), *cuentas, [&](const db::Dataset& fila) {
      const Dinero saldo = registro::LeeImporte(fila.FieldByName(QStringLiteral("SALDO_CP"))).value_or(Dinero());
      return ValoresFila{{QStringLiteral("SALDO_CP"), (saldo + nota.importe).Texto()}};
    });
  }
  const QString proveedor = compras.FieldByName(QStringLiteral("CLPRV_O")).AsString();
  auto proveedores = AbreDatos(carpetaDatos, QStringLiteral("PROVEEDO.DBF"), {});
  if (VeAProveedor(*proveedores, proveedor))
    u.Cambia(prefijo + QStringLiteral("P"), *proveedores,
             [&](const db::Dataset&) { return TotalesProveedor(carpetaDatos, proveedor).Valores(); });
}
