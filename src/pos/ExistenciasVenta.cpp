/*
 * Computes a sale line's stock exit and its give-back, and applies them as steps of a
 * UnidadTrabajo, or at once when there is none. SalidaVenta computes the product row's new values.
 * CalculaSalida wraps it for a change of a shared row and keeps the EXIST_I it read.
 * DescuentaExistencia runs that change alone, and SalidaConTotales runs it together with the
 * Kardex totals. TomaExistenciaPartida drives both steps through PasoExistencia and hands unknown
 * outcomes to its caller. Other routines read back what a saved line took, gather product keys,
 * log shortages in Existe.dbf and sum reserved quantities in parallel lists.
 */
#include "pos/ExistenciasVenta.h"

#include "foundation/UnidadTrabajo.h"
#include "foundation/rutinas_numero.h"
#include "inventory/CamposRegistro.h"
#include "inventory/EdicionFila.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "pos/CaptuRap_comun.h"
#include "pos/DocumentosVenta.h"

#include <QHash>

ValoresFila SalidaVenta(const db::Dataset& producto, double cantidad, Dinero precio, const QDate& fecha,
                        bool rechazaSinExistencia, bool sinNegativos) {
  const auto campo = [&producto](const char* nombre) -> const db::Campo& {
    return producto.FieldByName(QString::fromLatin1(nombre));
  };
  // The stock read under the lock, before and after the line.
  const double inicial = registro::LeeReal(campo("EXIST_I")).value_or(0);
  // A refusal is the empty list, which SalidaDe reads as rechazada: stock 3 and quantity 5 give {}
  // here.
  if (rechazaSinExistencia && cantidad > inicial) return {};
  double final = inicial - cantidad;
  // Stock 3 and quantity 5 give final 0 and vendida 3 with sinNegativos; without it they give
  // final -2 and vendida 5. VANCA_I and VANMO_I grow by vendida.
  if (final < 0 && sinNegativos) final = 0;
  // What was sold is the stock actually removed.
  const double vendida = inicial - final;
  return {{QStringLiteral("EXIST_I"), final},
          {QStringLiteral("VANCA_I"), registro::LeeReal(campo("VANCA_I")).value_or(0) + vendida},
          {QStringLiteral("VANMO_I"), (registro::LeeImporte(campo("VANMO_I")).value_or(Dinero()) + precio * vendida).Texto()},
          {QStringLiteral("FEULV_I"), fecha},
          {QStringLiteral("HORAF_F"), NumeroFechaHora(fs::Ahora())}};
}

SalidaExistencia SalidaDe(const ValoresFila& encontrados, const ValoresFila& escritos, double cantidad) {
  const auto existencia = [](const ValoresFila& v) {
    for (const auto& [nombre, valor] : v)
      if (nombre == u"EXIST_I") return valor.toDouble();
    return 0.0;
  };
  SalidaExistencia s;
  s.inicial = existencia(encontrados);
  s.rechazada = escritos.isEmpty();
  // A refused line keeps its initial stock as final, while sinTope is still computed: inicial 3
  // and quantity 5 give -2.
  s.final = s.rechazada ? s.inicial : existencia(escritos);
  s.sinTope = s.inicial - cantidad;
  return s;
}

namespace {

// The exit's change of the product row, keeping the stock it read (`antes`:
// a refused exit journals nothing it found).
std::function<ValoresFila(const db::Dataset&)> CalculaSalida(ValoresFila& antes, double cantidad, Dinero precio,
                                                             const QDate& fecha, bool rechazaSinExistencia,
                                                             bool sinNegativos) {
  return [&antes, cantidad, precio, fecha, rechazaSinExistencia, sinNegativos](const db::Dataset& fila) {
    // Overwritten on every call and captured by reference, so the caller's `antes` must outlive
    // the change, and it holds what the last computation read.
    antes = LeeValores(fila, {{QStringLiteral("EXIST_I"), {}}});
    return SalidaVenta(fila, cantidad, precio, fecha, rechazaSinExistencia, sinNegativos);
  };
}

SalidaExistencia SalidaDeCambio(const UnidadTrabajo::Cambio& c, const ValoresFila& antes, double cantidad) {
  // When the change wrote nothing but the computation did read the row, the stock seen comes from
  // that read rather than from what the change reports as found.
  return SalidaDe(c.escritos.isEmpty() && !antes.isEmpty() ? antes : c.encontrados, c.escritos, cantidad);
}

// What a stock movement adds to the columns of Kardex.dbf.
struct MovidaKardex {
  double entradas = 0, salidas = 0, existencia = 0;
};
MovidaKardex Movida(int signo, double cantidad, ColumnaKardex columna) {
  const double movida = signo * cantidad;
  // Signo -1 and quantity 4 in Salidas give entradas 0, salidas -4, existencia -4.
  return {columna == ColumnaKardex::Entradas ? movida : 0, columna == ColumnaKardex::Entradas ? 0 : movida, movida};
}

// A sale line's exit (step `paso`) and its totals (`totales`) as one change
// of the two rows, when they can go together: the totals step untouched and
// the key's totals row there (a first row is made by the totals step on its
// own). nullopt otherwise, nothing done.
std::optional<SalidaExistencia> SalidaConTotales(UnidadTrabajo& u, const QString& paso, const QString& totales,
                                                 db::Tabla& productos, db::Tabla& kardex, const SalidaPartida& s) {
  // A totals step that is already done or doubtful must not be written again inside a joint
  // change, so the two steps go separately.
  if (u.Hecho(totales) || u.Dudoso(totales)) return std::nullopt;
  // The tag is set only when it differs, ignoring case.
  if (kardex.IndexName().compare(kTagKardex, Qt::CaseInsensitive) != 0) kardex.SetIndexName(kTagKardex);
  // A key without a totals row goes the separate way, where SumaKardex creates the row.
  if (!kardex.FindKey({s.clave})) return std::nullopt;
  ValoresFila antes;
  const MovidaKardex m = Movida(-1, s.cantidad, ColumnaKardex::Salidas);
  const auto par = CambiaFilasEnUnidad(
      u, paso + QStringLiteral(".c"), productos, ProductoOcupado(productos),
      CalculaSalida(antes, s.cantidad, s.precio, s.fecha, s.rechazaSinExistencia, s.sinNegativos),
      totales + QStringLiteral(".c"), kardex, [&](const db::Dataset& fila) {
        // The stock before the clamp at zero, from what the exit found, as
        // the text the step keeps, as the totals step on its own takes it.
        const double sinTope = ValorNumerico(TextoReal(SalidaDe(antes, {}, s.cantidad).sinTope));
        return SumaTotales(fila, m.entradas, m.salidas, m.existencia, sinTope);
      });
  // The caller then falls back to DescuentaExistencia.
  if (!par) return std::nullopt;
  // The step names "paso.c" and "totales.c" are the ones the separate path uses, so a rerun
  // recognizes either path's journal.
  return SalidaDeCambio(par->primero, antes, s.cantidad);
}

}  // namespace

SalidaExistencia DescuentaExistencia(UnidadTrabajo& unidad, const QString& paso, db::Tabla& productos,
                                     double cantidad, Dinero precio, const QDate& fecha, bool rechazaSinExistencia,
                                     bool sinNegativos, bool* dejado) {
  ValoresFila antes;
  const UnidadTrabajo::Cambio c =
      CambiaFilaEnUnidad(unidad, paso, productos, ProductoOcupado(productos),
                         CalculaSalida(antes, cantidad, precio, fecha, rechazaSinExistencia, sinNegativos));
  // Written only when the caller asked for it.
  if (dejado) *dejado = c.dejado;
  return SalidaDeCambio(c, antes, cantidad);
}

TomaPartida TomaExistenciaPartida(UnidadTrabajo& u, db::Tabla& productos, db::Tabla& kardex, const SalidaPartida& s,
                                  const std::function<void(const QString& paso)>& faltante) {
  TomaPartida t;
  const double leida = registro::LeeReal(productos.FieldByName(QStringLiteral("EXIST_I"))).value_or(0);
  t.inicial = t.final = leida;
  // A product without a description is left untouched: empty estado, and both stocks as the row
  // shows them.
  if (productos.FieldByName(QStringLiteral("DSCPR_I")).AsString().isEmpty()) return t;
  // Row "3" names its steps "S3" and "K3".
  const QString paso = QStringLiteral("S") + s.fila;
  const QString totales = QStringLiteral("K") + s.fila;
  const QStringList r = PasoExistencia(
      &u, paso,
      [&]() -> QStringList {
        bool dejado = false;
        // Its totals' change journaled with it when they can go together
        // (one write of the journal for both); otherwise each on its own.
        const std::optional<SalidaExistencia> junta = SalidaConTotales(u, paso, totales, productos, kardex, s);
        const SalidaExistencia x =
            junta ? *junta
                  : DescuentaExistencia(u, paso + QStringLiteral(".c"), productos, s.cantidad, s.precio, s.fecha,
                                        s.rechazaSinExistencia, s.sinNegativos, &dejado);
        // A row moved without notice gives a doubtful result, which is reported to `faltante`
        // below.
        if (dejado) return {kPasoDudoso};
        if (x.rechazada) return {kPasoRechazado, TextoReal(x.inicial)};
        // The journaled result is [state, inicial, final, sinTope]; a refusal keeps only [state,
        // inicial].
        return {kPasoAplicado, TextoReal(x.inicial), TextoReal(x.final), TextoReal(x.sinTope)};
      },
      true);
  // A refusal takes the stock the step saw for both ends and never touches the totals.
  if (r.value(0) == kPasoRechazado) {
    t.estado = kPasoRechazado;
    t.inicial = t.final = ValorNumerico(r.value(1));
    return t;
  }
  // Any other result, such as dudosa, is reported as missing, and the totals are not attempted, so
  // t.totales stays false.
  if (r.value(0) != kPasoAplicado) {
    t.estado = kPasoFaltante;
    faltante(paso);
    return t;
  }
  t.estado = kPasoAplicado;
  t.inicial = ValorNumerico(r.value(1));
  t.final = ValorNumerico(r.value(2));
  // Its totals' change made with the exit's (SalidaConTotales) needs no
  // step of its own to tell how it went: it was made.
  QStringList k{kPasoAplicado};
  // The separate totals step is skipped only when "totales.c" was recorded without "totales", the
  // trace the joint change leaves.
  if (u.Hecho(totales) || !u.Hecho(totales + QStringLiteral(".c")))
    k = PasoExistencia(
        &u, totales,
        [&] {
          // Uses the journaled sinTope, so a rerun adds the first run's number rather than a
          // recomputed one.
          ActualizaKardexProducto(kardex, -1, s.clave, s.cantidad, ValorNumerico(r.value(3)), ColumnaKardex::Salidas,
                                  &u, totales + QStringLiteral(".c"));
          return QStringList{kPasoAplicado};
        },
        true);
  // False when the totals step was faltante or dudosa.
  t.totales = !PasoSinEfecto(k);
  if (!t.totales) faltante(totales);
  return t;
}

std::optional<EfectoPartida> EfectoPartidaVenta(const db::Dataset& linea, QChar letra) {
  const auto campo = [&linea](const char* nombre) -> const db::Campo& {
    return linea.FieldByName(QString::fromLatin1(nombre));
  };
  // An invoice line carried from a document contributes nothing; a remission's line never stops
  // here.
  if (letra != u'R' && !campo("TDOCU_FD").AsString().isEmpty()) return std::nullopt;
  const double cantidad = campo("CANTI_FD").AsFloat();
  const QString marca = campo("PCOMI_FD").AsString().trimmed();
  const bool componente = campo("TIPOX_FD").AsString() == u"X";
  // The snapshot counts as present when either INICIAL or FINAL has a value.
  const bool instantanea = !(campo("INICIAL").IsNull() && campo("FINAL").IsNull());
  EfectoPartida e;
  // INICIAL 3 and FINAL 0 give 3 even for a line of quantity 5.
  if (instantanea) e.existencia = campo("INICIAL").AsFloat() - campo("FINAL").AsFloat();
  else if (!componente || marca == kComponenteBajado) e.existencia = cantidad;
  if (componente) {
    // A component's vendida stays 0, so the sold accumulators are never given back for it.
    if (marca == kComponenteBajado) e.totales = cantidad;
  } else {
    e.vendida = e.existencia;
    e.precio = registro::LeeImporte(campo("PUNPR_FD")).value_or(Dinero());
    // Kardex totals count for an ordinary line only with a snapshot and a mark other than
    // kSinTotales.
    if (instantanea && marca != kSinTotales) e.totales = cantidad;
  }
  // For example, an unmarked component without a snapshot took nothing.
  if (e.existencia == 0 && e.vendida == 0 && e.totales == 0) return std::nullopt;
  return e;
}

ValoresFila DevolucionPartida(const db::Dataset& producto, const EfectoPartida& efecto) {
  const auto campo = [&producto](const char* nombre) -> const db::Campo& {
    return producto.FieldByName(QString::fromLatin1(nombre));
  };
  // EXIST_I 2 with existencia 3 gives 5.
  ValoresFila v{{QStringLiteral("EXIST_I"), registro::LeeReal(campo("EXIST_I")).value_or(0) + efecto.existencia}};
  // Skipped for components, whose vendida is 0, so their VANCA_I and VANMO_I are never written.
  if (efecto.vendida != 0) {
    v.append({QStringLiteral("VANCA_I"), registro::LeeReal(campo("VANCA_I")).value_or(0) - efecto.vendida});
    v.append({QStringLiteral("VANMO_I"), (registro::LeeImporte(campo("VANMO_I")).value_or(Dinero()) -
                                          efecto.precio * efecto.vendida)
                                             .Texto()});
  }
  return v;
}

QStringList PasoExistencia(UnidadTrabajo* unidad, const QString& paso, const std::function<QStringList()>& cambio,
                           bool repetible) {
  // A write that fails (a held row, a full disk, a notice that could not be
  // left) stops the work: the step stays begun in its journal, for the run
  // that finishes it.
  if (!unidad) return cambio();
  if (repetible) return unidad->Repite(paso, cambio);
  // A begun non-repeatable step is answered with kPasoDudoso rather than being run again.
  return unidad->Aplica(paso, cambio, [] { return QStringList{kPasoDudoso}; });
}

bool PasoSinEfecto(const QStringList& resultado) {
  // An empty result has an empty first value and counts as having an effect.
  return resultado.value(0) == kPasoFaltante || resultado.value(0) == kPasoDudoso;
}

void ActualizaKardexProducto(db::Tabla& kardex, int signo, const QString& clave, double cantidad, double existencia,
                             ColumnaKardex columna, UnidadTrabajo* unidad, const QString& paso) {
  const MovidaKardex m = Movida(signo, cantidad, columna);
  // Only the unit's version receives the step name.
  if (unidad) SumaKardex(*unidad, paso, kardex, clave, m.entradas, m.salidas, m.existencia, existencia);
  else SumaKardex(kardex, clave, m.entradas, m.salidas, m.existencia, existencia);
}

QStringList ClavesCaptura(db::Tabla& captura, db::Tabla* kits, const std::function<bool(const db::Dataset& fila)>& toma) {
  QStringList claves;
  PostPendiente(captura);
  for (captura.First(); !captura.Eof(); captura.Next()) {
    const QString clave = captura.FieldByName(QStringLiteral("CLAVE")).AsString();
    // A skipped row's kit components are skipped with it.
    if (clave.isEmpty() || (toma && !toma(captura))) continue;
    claves << clave;
    if (!kits || captura.FieldByName(QStringLiteral("TIPO")).AsString() != u"K") continue;
    // The range limits KITS.DBF to the kit's components; keys repeated across rows are kept, and
    // the range is cancelled after each kit.
    kits->SetRange({clave}, {clave});
    for (kits->First(); !kits->Eof(); kits->Next()) claves << kits->FieldByName(QStringLiteral("CLPRO_K")).AsString();
    kits->CancelRange();
  }
  return claves;
}

QStringList ClavesPartidas(const QString& carpeta, const QString& archivo, const QString& numero, qint64 control) {
  QStringList claves;
  db::Tabla lineas;
  lineas.SetCarpeta(carpeta);
  lineas.SetNombreTabla(archivo);
  lineas.SetIndexName(QStringLiteral("CLDOC_FD"));
  lineas.SetReadOnly(true);
  lineas.Open();
  // The range selects the document number, and CONTROL then picks the version among its lines.
  lineas.SetRange({numero}, {numero});
  for (lineas.First(); !lineas.Eof(); lineas.Next())
    if (lineas.FieldByName(QStringLiteral("CONTROL")).AsInteger() == control)
      claves << lineas.FieldByName(QStringLiteral("CLPRO_FD")).AsString();
  return claves;
}

void RetieneProductosDeUnidad(UnidadTrabajo& u, db::Tabla& productos, db::Tabla* kardex, const QStringList& claves,
                              const QString& sinEscribir) {
  try {
    RetieneProductos(productos, kardex, claves);
  } catch (const plat::Error& e) {
    // Any other error, or a lock after the unit has written, passes through unchanged, since "no
    // se guardó" would then be false.
    if (e.clase() != plat::Clase::Bloqueado || u.HayEscrituras()) throw;
    throw plat::Error(e.clase(), e.mensaje() + sinEscribir);
  }
}

QString TextoSinHacer(const std::exception& e, const QString& sinHacer) {
  const QString texto = plat::TextoError(e);
  const auto* error = dynamic_cast<const plat::Error*>(&e);
  // Only an Io-class plat::Error gets the suffix, and never twice.
  if (!error || error->clase() != plat::Clase::Io || texto.contains(sinHacer)) return texto;
  return texto + sinHacer;
}

void TFaltanteExistencia::Escribe(db::Dataset& faltantes) const {
  faltantes.FieldByName(QStringLiteral("CLAVE")).SetAsString(CLAVE);
  faltantes.FieldByName(QStringLiteral("CANTI")).SetAsFloat(CANTI);
  faltantes.FieldByName(QStringLiteral("CONTROL")).SetAsString(CONTROL);
  faltantes.FieldByName(QStringLiteral("MODULO")).SetAsString(MODULO);
  faltantes.FieldByName(QStringLiteral("MOVIMIENTO")).SetAsInteger(MOVIMIENTO);
}

void AnotaFaltante(UnidadTrabajo* unidad, const QString& paso, const QString& carpeta,
                   const TFaltanteExistencia& faltante) {
  db::Tabla existe;
  existe.SetCarpeta(carpeta);
  existe.SetNombreTabla(kTablaFaltantes);
  existe.Open();
  if (unidad) {
    unidad->Agrega(existe, QStringLiteral("F") + paso, [&](db::Dataset& fila) { faltante.Escribe(fila); });
    // The fact names the product and quantity that AvisoFaltantes later reports.
    unidad->Anota(kNotaFaltante + paso, {faltante.CLAVE, TextoReal(faltante.CANTI)}, false);
    return;
  }
  existe.Append();
  try {
    faltante.Escribe(existe);
    existe.Post();
  } catch (...) {
    // A failed fill or post cancels the append, so no partial row is left before the error passes
    // on.
    existe.Cancel();
    throw;
  }
}

QString AvisoFaltantes(const UnidadTrabajo& unidad, const QString& documento) {
  QStringList productos;
  for (const QStringList& nota : unidad.HechosCon(kNotaFaltante))
    productos << nota.value(0) + QStringLiteral(" (") + nota.value(1) + u')';
  if (productos.isEmpty()) return {};
  return QStringLiteral("%1: una estación se detuvo a la mitad y no se pudo saber si se movió la existencia de %2; "
                        "quedó anotado en Existe.dbf para que el administrador lo revise")
      .arg(documento, productos.join(QStringLiteral(", ")));
}

namespace {

// AcumulaReserva with the key's place in the lists given (-1: none).
void AcumulaEn(QStringList& claves, QStringList& cantidades, qsizetype i, const QString& clave, double cantidad) {
  if (i < 0) {
    claves << clave;
    cantidades << TextoReal(cantidad);
    return;
  }
  while (cantidades.size() <= i) cantidades << QStringLiteral("0");
  // A stored "2" plus 1.5 becomes the text of 3.5.
  cantidades[i] = TextoReal(ValorNumerico(cantidades[i]) + cantidad);
}

}  // namespace

void AcumulaReserva(QStringList& claves, QStringList& cantidades, const QString& clave, double cantidad) {
  AcumulaEn(claves, cantidades, claves.indexOf(clave), clave, cantidad);
}

void AcumulaReservas(QStringList& claves, QStringList& cantidades, const QList<std::pair<QString, double>>& lineas) {
  // The first place of each key, as indexOf finds it.
  QHash<QString, qsizetype> donde;
  donde.reserve(claves.size() + lineas.size());
  // Walked backwards, so a key listed twice maps to its first place, as indexOf would.
  for (qsizetype i = claves.size() - 1; i >= 0; --i) donde[claves[i]] = i;
  for (const auto& [clave, cantidad] : lineas) {
    const auto i = donde.constFind(clave);
    // A new key is registered at the place AcumulaEn appends it, so a later line with the same key
    // is summed there and not appended again.
    if (i == donde.constEnd()) donde.insert(clave, claves.size());
    AcumulaEn(claves, cantidades, i == donde.constEnd() ? -1 : *i, clave, cantidad);
  }
}
