/*
 * Saves a purchase document (an order, a receipt or a return) as named steps of a UnidadTrabajo,
 * so that a run cut short can be finished by running it again. PlanCompra carries the save's
 * settings and writes its own fields into the journal data next to the base plan's, and De reads
 * them back. GuardadoCompra::Ejecuta drives the save. For a changed receipt it first builds a
 * DevolucionRecepcion. It then takes every shared row it will change, gives back the old version,
 * and writes the header, the payable account, the supplier, the lines with their product and cost
 * effects, the pending quantities, the mirror and the traces. Tables are opened on first use into
 * unique_ptr members that later steps share. Encabezado sets numero_, and every later step uses
 * it.
 */
#include "purchasing/GuardaCompra.h"

#include "inventory/HistorialCostos.h"

#include "customers/CuentasCobrar.h"
#include "foundation/rutinas_tablas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "inventory/DocumentoMovimiento.h"
#include "inventory/EdicionFila.h"
#include "inventory/HistorialCostos.h"
#include "inventory/PosteoMovimiento.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "inventory/TotalesProveedor.h"
#include "platform/Error.h"
#include "platform/db/Consulta.h"
#include "platform/db/Literales.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Real6.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "pos/CaptuRap_comun.h"
#include "pos/ControlVenta.h"
#include "pos/DocumentosVenta.h"
#include "pos/EscrituraGuardado.h"
#include "pos/ExistenciasVenta.h"
#include "pos/MovimientosVenta.h"
#include "pos/NumeroFinal.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "purchasing/CuentaPagar.h"
#include "purchasing/DocumentosCompra.h"
#include "purchasing/EfectosRecepcion.h"
#include "shell/LugarTablas.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

// Marks the plan's own keys in the journal data, keeping them apart from the base plan's keys;
// PlanCompra::De reads only keys that carry it and strips it off.
const QString kExtra = QStringLiteral("C:");
// Thrown when the month folder can't be created, then caught in Rastros and shown through
// avisos_.mensaje, so it never stops the save.
const QString kErrorControl = QStringLiteral("Ocurrio un error en el directorio de Control");
// A changed receipt with more line rows than this keeps its mirror as it is.
constexpr int kLimiteEspejo = 500;

QString Texto(const db::Dataset& d, const char* campo) { return d.FieldByName(QString::fromLatin1(campo)).AsString(); }
double Real(const db::Dataset& d, const char* campo) { return d.FieldByName(QString::fromLatin1(campo)).AsFloat(); }
// Amounts are read as floats and turned into Dinero, so comparisons and sums run on Dinero rather
// than on raw doubles.
Dinero ImporteDe(const db::Dataset& d, const char* campo) { return Dinero::DeReal(Real(d, campo)); }
// Amounts go into row values as Dinero's text form, not as a double.
QVariant Importe(Dinero d) { return d.Texto(); }
// Flags are journaled as "S"/"N"; PlanCompra::De treats only "S" as true, so a missing or other
// value reads back as false.
QString Si(bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); }

// A QDate value is taken as is; anything else is parsed as text by LeeFecha into a date that
// starts out null.
QDate FechaDe(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  QDate f;
  LeeFecha(v.toString(), f);
  return f;
}

// A date for a row's values: a blank one as no value, so a row written
// with it is recognised again.
QVariant ValorFecha(const QVariant& v) {
  // A date that doesn't parse becomes a null QVariant rather than an invalid QDate.
  const QDate f = FechaDe(v);
  return f.isValid() ? QVariant(f) : QVariant();
}

// The concept text of purchases (51) in concepto.dbf; "" without one.
QString TextoConceptoCompra(const QString& carpetaDatos) {
  // Any plat::Error (a missing table or tag, a table that won't open) is swallowed and gives "",
  // so the charge row is still written, only with an empty concept.
  try {
    db::Tabla conceptos;
    ApuntaTabla(conceptos, QStringLiteral("concepto.dbf"), db::Carpetas{carpetaDatos, {}, {}, {}});
    conceptos.SetIndexName(QStringLiteral("NUME"));
    conceptos.SetReadOnly(true);
    conceptos.Open();
    // The concept number is looked up as an integer key on the NUME tag.
    if (conceptos.FindKey({kConceptoCompra.toLongLong()})) return Texto(conceptos, "CONCE_MO");
  } catch (const plat::Error&) {
  }
  return {};
}

// Mirror statements are best effort: any std::exception from the SQL is swallowed, so a failing
// mirror never stops the save.
void EjecutaEspejo(const QString& sql) {
  try {
    db::Consulta q;
    q.SetSQL(sql);
    q.ExecSQL();
  } catch (const std::exception&) {
  }
}

// A control that parses as an integer is written bare, for example " 12 " gives CONTROL=12, while
// any other text is quoted; the document number is always quoted.
QString CondicionEspejo(const QString& numero, const QString& control) {
  bool entero = false;
  const qint64 c = control.trimmed().toLongLong(&entero);
  return QStringLiteral(" WHERE CLDOC_MI=") + db::LiteralComillas(numero) + QStringLiteral(" and CONTROL=") +
         (entero ? QString::number(c) : db::LiteralComillas(control)) + QStringLiteral(" and TIMOV_MI=") +
         kConceptoCompra;
}

// The movement mirror in the inventory folder the save resolved.
QString RutaEspejo(const QString& carpetaInventario) {
  // The inventory folder goes in the second slot of Carpetas, the one the movement tables use.
  return TablaSQL(QStringLiteral("Movimientos.dbf"), db::Carpetas{{}, carpetaInventario, {}, {}});
}

}  // namespace

// --- The plan.

UnidadTrabajo::Datos PlanCompra::Datos() const {
  // Appends the plan's own fields to the base plan's data, each under kExtra, so a rerun rebuilds
  // the same plan from the journal.
  UnidadTrabajo::Datos d = base.Datos();
  d.append({kExtra + QStringLiteral("programa"), carpetaPrograma});
  d.append({kExtra + QStringLiteral("inventario"), carpetaInventario});
  d.append({kExtra + QStringLiteral("nombre"), nombreUsuario});
  d.append({kExtra + QStringLiteral("inicio"), QString::number(controlInicio)});
  d.append({kExtra + QStringLiteral("precios"), Si(calculaPrecios)});
  d.append({kExtra + QStringLiteral("mayor"), Si(costoMayor)});
  d.append({kExtra + QStringLiteral("formula"), Si(formula)});
  d.append({kExtra + QStringLiteral("politica"), Si(politica)});
  d.append({kExtra + QStringLiteral("orden"), Si(desdeOrden)});
  d.append({kExtra + QStringLiteral("margen"), QString::number(margenProveedor, 'g', 17)});
  d.append({kExtra + QStringLiteral("proveedorAnterior"), proveedorAnterior});
  return d;
}

// Keys without kExtra belong to the base plan and are skipped; unknown extra keys are ignored and
// missing ones keep their defaults.
PlanCompra PlanCompra::De(const UnidadTrabajo::Datos& datos) {
  PlanCompra p;
  p.base = PlanGuardado::De(datos);
  for (const auto& [clave, valor] : datos) {
    if (!clave.startsWith(kExtra)) continue;
    const QString c = clave.mid(kExtra.size());
    if (c == u"programa") p.carpetaPrograma = valor;
    else if (c == u"inventario") p.carpetaInventario = valor;
    else if (c == u"nombre") p.nombreUsuario = valor;
    else if (c == u"inicio") p.controlInicio = valor.toLongLong();
    else if (c == u"precios") p.calculaPrecios = valor == u"S";
    else if (c == u"mayor") p.costoMayor = valor == u"S";
    else if (c == u"formula") p.formula = valor == u"S";
    else if (c == u"politica") p.politica = valor == u"S";
    else if (c == u"orden") p.desdeOrden = valor == u"S";
    else if (c == u"margen") p.margenProveedor = valor.toDouble();
    else if (c == u"proveedorAnterior") p.proveedorAnterior = valor;
  }
  return p;
}

QString PlanCompra::Numero() const { return base.Valor(QStringLiteral("CLDOC_O")).toString(); }
QString PlanCompra::Proveedor() const { return base.Valor(QStringLiteral("CLPRV_O")).toString(); }
// True only when a change of a receipt has a recorded previous supplier that differs from the
// header's; an empty previous supplier never counts as a move.
bool PlanCompra::MudaProveedor() const {
  return EsRecepcion() && base.modo == PlanGuardado::Modo::Cambio && !proveedorAnterior.isEmpty() &&
         proveedorAnterior != Proveedor();
}
// The document total comes from IMDOC_O as a double converted to Dinero.
Dinero PlanCompra::Total() const { return Dinero::DeReal(base.Valor(QStringLiteral("IMDOC_O")).toDouble()); }

// --- Standalone routines.

bool EsCostoPromedio(const QString& metodo) {
  // Case and surrounding blanks are ignored: " prom " and "PRO" both count, any other method
  // doesn't.
  const QString m = metodo.trimmed().toUpper();
  return m == u"PRO" || m == u"PROM";
}

// A blank method averages too. Stock that isn't positive, or a non-averaging method, gives the
// line's cost rounded by AjustaReal6. For example, 10 on hand at 5 plus 10 at 7 gives (50+70)/20 =
// 6. When stock plus quantity is near zero (10 on hand, −10 taken), the old average is returned
// unrounded instead of dividing by zero.
double CalculaCostoPromedio(const QString& metodo, double existencia, double cantidad, double promedio, double costo) {
  const bool promedia = metodo.trimmed().isEmpty() || EsCostoPromedio(metodo);
  if (!(existencia > 0) || !promedia) return fs::AjustaReal6(costo);
  const double piezas = existencia + cantidad;
  if (std::abs(piezas) < 1e-9) return promedio;
  return fs::AjustaReal6((existencia * promedio + cantidad * costo) / piezas);
}

Dinero RedondeaDosDecimales(Dinero importe) { return importe.Redondeada(2); }

// An empty text stays empty. Exactly six characters are split as "311224" → "31/12/24" with no
// check. Any other text is parsed as a date, and one that fails becomes today.
QString NormalizaCaducidad(const QString& texto) {
  if (texto.isEmpty()) return texto;
  if (texto.size() == 6) return texto.left(2) + u'/' + texto.mid(2, 2) + u'/' + texto.mid(4, 2);
  QDate fecha;
  if (!LeeFecha(texto.trimmed(), fecha) || !fecha.isValid()) fecha = fs::Hoy();
  return TextoFecha(fecha);
}

// Seven percentage/price column pairs. Each percentage above 1 sets its price to base × (1 +
// percent/100), rounded to cents; for example base 80 at 25 gives 100.00. A percentage of 1 or
// less leaves its price alone.
ValoresFila CalculaPreciosVenta(const db::Dataset& producto, double base, double utilidad) {
  static const char* const pares[][2] = {{"PORC1_I", "PPUBL_I"}, {"PORC2_I", "PLIS2_I"}, {"PORC3_I", "PLIS3_I"},
                                         {"PORC4_I", "PLIS4_I"}, {"PORC5_I", "PMINI_I"}, {"PORC6_I", "PLIS6_I"},
                                         {"PORC7_I", "PLIS7_I"}};
  ValoresFila v;
  for (int i = 0; i < 7; ++i) {
    double porcentaje = Real(producto, pares[i][0]);
    // The first percentage is replaced by the line's margin when they differ, and the new one is
    // written to PORC1_I as well.
    if (i == 0 && std::abs(utilidad - porcentaje) > 1e-9) {
      porcentaje = utilidad;
      v.append({QStringLiteral("PORC1_I"), utilidad});
    }
    if (!(porcentaje > 1)) continue;
    const Dinero precio = RedondeaDosDecimales(Dinero::DeReal(base * (porcentaje * 0.01 + 1)));
    v.append({QString::fromLatin1(pares[i][1]), Importe(precio)});
  }
  return v;
}

// Keeps two parallel lists. A key that matches one already there, ignoring case, adds to its text
// quantity and keeps the first spelling; a new key is appended with its quantity.
void AcumulaCantidadAnterior(QStringList& claves, QStringList& cantidades, const QString& clave, double cantidad) {
  for (qsizetype i = 0; i < claves.size(); ++i) {
    if (claves[i].compare(clave, Qt::CaseInsensitive) != 0) continue;
    cantidades[i] = TextoReal(ValorNumerico(cantidades.value(i)) + cantidad);
    return;
  }
  claves << clave;
  cantidades << TextoReal(cantidad);
}

// Open errors reach the caller; whether there are payments is left to LeeCuentaPagar.
bool TienePagosCompra(const QString& carpetaDatos, qint64 numero) {
  db::Tabla t;
  t.SetCarpeta(carpetaDatos);
  t.SetNombreTabla(kTablaCuentasPagar);
  t.SetReadOnly(true);
  t.Open();
  return LeeCuentaPagar(t, numero).ConPagos();
}

// Walks the account's rows on the NUCOM tag, counting those with status "C" whose balance still
// equals their amount; returns true only when there are none. A non-numeric number ranges on 0,
// since toLongLong fails to 0.
bool PagosSinCancelar(const QString& carpetaDatos, const QString& numero) {
  db::Tabla t;
  t.SetCarpeta(carpetaDatos);
  t.SetNombreTabla(kTablaCuentasPagar);
  t.SetIndexName(QStringLiteral("NUCOM"));
  t.SetReadOnly(true);
  t.Open();
  t.SetRange({numero.toLongLong()}, {numero.toLongLong()});
  int vivas = 0;
  for (t.First(); !t.Eof(); t.Next())
    if (Texto(t, "STATU_CP") == u"C" && ImporteDe(t, "SALDO_CP") == ImporteDe(t, "IMCUE_CP")) ++vivas;
  return vivas == 0;
}

// Writes one line "letter,number,control" into Control/MM-yyyy/Conse.dat under the data folder,
// for the current month. A missing month folder writes nothing, and file errors are swallowed.
void RegistraConsecutivoCompra(const QString& carpetaDatos, QChar letra, const QString& numero, qint64 control) {
  try {
    const QString carpeta = fs::Une(fs::Une(carpetaDatos, QStringLiteral("Control")),
                                    fs::Ahora().date().toString(QStringLiteral("MM-yyyy")));
    if (!fs::ExisteCarpeta(carpeta)) return;
    fs::ReescribeLineas(fs::Une(carpeta, QStringLiteral("Conse.dat")),
                        {QString(letra) + u',' + numero + u',' + QString::number(control)});
  } catch (const plat::Error&) {
  }
}

// Deletes every row whose NUDOC_MI is the document, after handing the first row's CLDOC_MI to
// `primero`. Each Delete leaves the cursor on the next row, so the loop runs until the range is
// empty or at its end.
void BorraMovimientosDocumentoCompra(db::Tabla& movimientos, const QString& documento,
                                     const std::function<void(qint64 numero)>& primero) {
  try {
    movimientos.SetIndexName(QStringLiteral("NUDOC_MI"));
    movimientos.SetRange({documento}, {documento});
    movimientos.First();
    if (!movimientos.Eof() && primero) primero(movimientos.FieldByName(QStringLiteral("CLDOC_MI")).AsInteger());
    while (!movimientos.IsEmpty() && !movimientos.Eof()) {
      // Each row is recorded before it is deleted.
      RegistraBorrado(movimientos);
      movimientos.Delete();
    }
  } catch (const plat::Error&) {
    // A table without the tag, or one that cannot be read: nothing more is
    // deleted from it.
  }
}

// The mirror rows of one number and control are marked "C", not removed; BorraEspejoCompra removes
// them instead.
void CancelaEspejoCompra(const QString& carpetaInventario, const QString& numero, const QString& control) {
  EjecutaEspejo(QStringLiteral("UPDATE ") + RutaEspejo(carpetaInventario) + QStringLiteral(" SET STATUS=\"C\"") +
                CondicionEspejo(numero, control));
}

void BorraEspejoCompra(const QString& carpetaInventario, const QString& numero, const QString& control) {
  EjecutaEspejo(QStringLiteral("DELETE FROM ") + RutaEspejo(carpetaInventario) + CondicionEspejo(numero, control));
}

// --- The save.

GuardadoCompra::GuardadoCompra(UnidadTrabajo& unidad, const PlanCompra& plan, db::Tabla& encabezado,
                               db::Tabla& partidas, db::Tabla& captura, AvisosCompra avisos)
    : u_(unidad), plan_(plan), encabezado_(encabezado), partidas_(partidas), captura_(captura),
      avisos_(std::move(avisos)) {}

QString GuardadoCompra::Dato(const char* campo) const {
  return plan_.base.Valor(QString::fromLatin1(campo)).toString();
}

// Opens on the first call only. Later calls return the same table whatever their arguments, so the
// first caller's tag and sinHacer message are the ones that hold.
db::Tabla& GuardadoCompra::Abre(std::unique_ptr<db::Tabla>& t, const QString& carpeta, const QString& archivo,
                                const QString& tag, const QString& sinHacer) {
  if (!t) t = AbreTablaCompra(carpeta, archivo, tag, sinHacer);
  return *t;
}

// The order matters: rows are taken before the first write, and the give-back runs before the
// header because new lines must find the stock and costs without the old version. Encabezado must
// also come before every step that reads numero_.
QString GuardadoCompra::Ejecuta() {
  const bool nuevo = plan_.base.modo == PlanGuardado::Modo::Nuevo;
  // A changed receipt first gives back what its version before took, as its
  // save recorded it; the new lines then take theirs.
  std::optional<DevolucionRecepcion> devolucion;
  // Only a changed receipt gives back. Its steps are prefixed "A" and it reads the lines under the
  // previous control, plan_.base.controlAnterior.
  if (!nuevo && plan_.EsRecepcion())
    devolucion.emplace(u_, QStringLiteral("A"),
                       RecepcionDevuelta{plan_.Numero().trimmed(), QString::number(plan_.base.controlAnterior),
                                         plan_.base.carpetaDatos, plan_.carpetaInventario, plan_.base.carpetaPartidas,
                                         plan_.base.tablaPartidas, plan_.base.carpetaEncabezado,
                                         plan_.base.tablaEncabezado});
  // Every shared row the save changes is taken before its first write, held
  // to the end of its changes: another station's work that holds one past
  // the wait refuses the save with nothing written.
  TomaFilas(devolucion ? devolucion->Claves() : QStringList());
  // Releases the held rows on any exit, a throw included; the guard still runs after the explicit
  // release at the end.
  struct Suelta {
    GuardadoCompra& g;
    ~Suelta() { g.SueltaFilas(); }
  } suelta{*this};
  // Returns the products whose last cost a later receipt set; EfectoPartida then leaves ULCOS_I
  // alone for those keys.
  if (devolucion) ultimosPosteriores_ = devolucion->Devuelve(*productos_, *kardex_);
  Encabezado();
  CuentaPorPagar();
  ProveedorCompra();
  // On a change, the old version's line rows and movement rows go before the new lines are
  // appended under the new control.
  if (!nuevo) {
    BorraPartidasCompra();
    BorraMovimientosCompra();
  }
  Partidas();
  if (!plan_.EsOrden()) {
    u_.Fija(QStringLiteral("TREFE"), [&] {
      EditaFila(encabezado_);
      encabezado_.FieldByName(QStringLiteral("TREFE_O")).SetAsInteger(1);
      encabezado_.Post();
    });
  }
  // A new order adds its quantities to the products' pending-receipt column, and a receipt made
  // from an order takes its own quantities off again.
  if (plan_.EsOrden() && nuevo) SumaPendiente(1);
  if (plan_.EsRecepcion() && plan_.desdeOrden) SumaPendiente(-1);
  // The mirror and the traces change no held row, so the rows are let go before them.
  SueltaFilas();
  Espejo();
  Rastros();
  return numero_;
}

// A lock refused before any write is rethrown with kNoSeGuardo added, telling the user nothing was
// saved; any other error, or a lock refused after writes, passes through unchanged.
void GuardadoCompra::TomaFilas(const QStringList& devueltas) {
  try {
    RetieneFilas(devueltas);
  } catch (const plat::Error& e) {
    // A save that has written nothing yet is not saved (a table still held
    // says so itself).
    if (e.clase() != plat::Clase::Bloqueado || u_.HayEscrituras()) throw;
    throw plat::Error(e.clase(), e.mensaje() + kNoSeGuardo);
  }
}

// The products held are the give-back's keys followed by every capture key. An order opens no
// Kardex table, and a changed order holds no product at all.
void GuardadoCompra::RetieneFilas(const QStringList& devueltas) {
  const bool nuevo = plan_.base.modo == PlanGuardado::Modo::Nuevo;
  // A changed order moves no product.
  if (!plan_.EsOrden() || nuevo) {
    QStringList claves = devueltas;
    PostPendiente(captura_);
    for (captura_.First(); !captura_.Eof(); captura_.Next()) claves << Texto(captura_, "CLAVE");
    // The "not saved" message is passed to opening only while nothing has been written, so a table
    // that won't open says so itself.
    const QString sinHacer = u_.HayEscrituras() ? QString() : kNoSeGuardo;
    db::Tabla& productos = Abre(productos_, plan_.carpetaInventario, kTablaProductos, kTagClaveProducto, sinHacer);
    db::Tabla* kardex = plan_.EsOrden() ? nullptr
                                        : &Abre(kardex_, plan_.carpetaInventario, kTablaKardex,
                                                QStringLiteral("CLPRO_I"), sinHacer);
    RetieneProductos(productos, kardex, claves);
  }
  if (!plan_.EsRecepcion()) return;
  // The cost layers a receipt adds for its first-in-first-out products
  // (AgregaCapaCosto): open before the first write too.
  Abre(capas_, plan_.base.carpetaDatos, kTablaCosteo, QStringLiteral("CLPRO_I"),
       u_.HayEscrituras() ? QString() : kNoSeGuardo);
  db::Tabla& t = Abre(proveedores_, plan_.base.carpetaDatos, kTablaProveedores, QStringLiteral("ICLAPRO"));
  QStringList proveedores{plan_.Proveedor()};
  if (plan_.MudaProveedor()) proveedores << plan_.proveedorAnterior;
  // The supplier rows are held in a sorted order, the same whichever supplier is the new one.
  std::sort(proveedores.begin(), proveedores.end());
  try {
    for (const QString& p : std::as_const(proveedores))
      if (VeAProveedor(t, p)) RetieneFila(t, QStringLiteral("El proveedor %1 está en uso en otra estación").arg(p));
  } catch (...) {
    SueltaFilas();
    throw;
  }
}

void GuardadoCompra::SueltaFilas() {
  // Only products, Kardex and suppliers hold rows. Each release error is swallowed so every table
  // still gets released.
  for (const std::unique_ptr<db::Tabla>* t : {&productos_, &kardex_, &proveedores_}) {
    try {
      if (*t && (*t)->Active()) (*t)->SueltaRetenidos();
    } catch (const std::exception&) {
    }
  }
}

// The header and line tables are reopened on the plan's folder and table when they point elsewhere
// or are closed, and a pending edit of the header is cancelled first.
void GuardadoCompra::Encabezado() {
  const PlanGuardado& p = plan_.base;
  db::Tabla& e = encabezado_;
  if (fs::Local(e.Carpeta()) != fs::Local(p.carpetaEncabezado) ||
      e.NombreTabla().compare(p.tablaEncabezado, Qt::CaseInsensitive) != 0 || !e.Active()) {
    if (Editando(e)) e.Cancel();
    e.Close();
    e.SetCarpeta(p.carpetaEncabezado);
    e.SetNombreTabla(p.tablaEncabezado);
    e.SetIndexName(kTagEncabezadoCompra);
    AbreTablasTrabajo({&e}, QString());
  }
  db::Tabla& l = partidas_;
  if (fs::Local(l.Carpeta()) != fs::Local(p.carpetaPartidas) ||
      l.NombreTabla().compare(p.tablaPartidas, Qt::CaseInsensitive) != 0 || !l.Active()) {
    l.Close();
    l.SetCarpeta(p.carpetaPartidas);
    l.SetNombreTabla(p.tablaPartidas);
    l.SetIndexName(kTagPartidaCompra);
    AbreTablasTrabajo({&l}, QString());
  }
  // Copies every plan header value onto the row by name, except CLDOC_O, which the numbering sets.
  // Columns the row lacks are skipped.
  const auto escribe = [&p](db::Dataset& fila) {
    for (const auto& [nombre, valor] : p.encabezado) {
      if (nombre.compare(QStringLiteral("CLDOC_O"), Qt::CaseInsensitive) == 0) continue;
      if (db::Campo* c = fila.FindField(nombre)) {
        try {
          c->SetValue(valor);
        } catch (const plat::Error&) {
          // A column of the station's copy that the shared table keeps
          // otherwise is left out, as the header copy always did.
        }
      }
    }
  };
  if (p.modo == PlanGuardado::Modo::Nuevo) {
    qint64 registro = 0;
    // A rerun finds the record number the first run journaled as step E's result and appends
    // nothing more.
    if (const auto hecho = u_.Resultado(QStringLiteral("E"))) {
      registro = hecho->value(0).toLongLong();
    } else {
      if (!Editando(e)) e.SetIndexName(kTagEncabezadoCompra);
      // Draws the next CLDOC_O and appends the row as step E. The third argument to Agrega is
      // passed as true here and for the first movement row.
      registro = AgregaConSiguienteNumero(e, QStringLiteral("CLDOC_O"), [&](qint64 siguiente) {
        return u_.Agrega(
            e, QStringLiteral("E"),
            [&](db::Dataset& fila) {
              // Claimed as it is appended: the claim reaches the journal
              // before the row is in the table.
              u_.Toma(trabajos::ClaveDocumento(p.tablaEncabezado, QString::number(siguiente)));
              escribe(fila);
              fila.FieldByName(QStringLiteral("CLDOC_O")).SetAsInteger(siguiente);
            },
            true);
      });
    }
    // Both branches finish positioned on the header record, or throw NoExiste when it is gone.
    if (!e.VeARegistro(registro))
      throw plat::Error(plat::Clase::NoExiste,
                        QStringLiteral("El registro %1 de la tabla %2 ya no existe").arg(registro).arg(e.NombreTabla()));
  } else {
    // Moves only when the cursor isn't already on the plan's record.
    if (!(HayFila(e) && e.RecNo() == p.registro) && !e.VeARegistro(p.registro))
      throw plat::Error(plat::Clase::NoExiste,
                        QStringLiteral("El registro %1 de la tabla %2 ya no existe").arg(p.registro).arg(e.NombreTabla()));
    u_.Fija(QStringLiteral("E"), [&] {
      // Only an edit this step began is cancelled on failure; one the caller had open is left to
      // the caller.
      const bool propia = !Editando(e);
      if (propia) e.Edit();
      try {
        // The status another station set since F10 (a cancel) stays.
        const QVariant estado = e.FieldByName(QStringLiteral("STDOC_O")).Value();
        escribe(e);
        e.FieldByName(QStringLiteral("STDOC_O")).SetValue(estado);
        e.Post();
      } catch (...) {
        if (propia && Editando(e)) e.Cancel();
        throw;
      }
    });
  }
  // Read back from the row, so a rerun gets the number the first run drew; the document is claimed
  // again under it.
  numero_ = Texto(e, "CLDOC_O");
  u_.Toma(trabajos::ClaveDocumento(p.tablaEncabezado, numero_));
}

// Only receipts touch the supplier. A supplier whose row isn't found is passed over without an
// error.
void GuardadoCompra::ProveedorCompra() {
  if (!plan_.EsRecepcion()) return;
  db::Tabla& t = Abre(proveedores_, plan_.base.carpetaDatos, kTablaProveedores, QStringLiteral("ICLAPRO"));
  // A change that moved the receipt to another supplier takes its total
  // out of the one it had; the header is already the new one's, so that
  // supplier's balances are summed without it.
  const bool mudada = plan_.MudaProveedor();
  if (mudada && VeAProveedor(t, plan_.proveedorAnterior)) {
    EscrituraGuardado anterior(u_, QStringLiteral("PRA"));
    anterior.Cambia(t, [&](const db::Dataset& fila) {
      ValoresFila v{{QStringLiteral("COMPR_P"), Importe(ImporteDe(fila, "COMPR_P") - plan_.base.totalAnterior)}};
      return v + TotalesProveedor(plan_.base.carpetaDatos, plan_.proveedorAnterior).Valores();
    });
  }
  if (!VeAProveedor(t, plan_.Proveedor())) return;
  // The total purchased grows by what a change moved (by the whole total
  // for the supplier it moved to); the balances are the receipts', this
  // one's account stored already.
  const Dinero diferencia = plan_.Total() - (mudada ? Dinero() : plan_.base.totalAnterior);
  const QDate fecha = FechaDe(plan_.base.Valor(QStringLiteral("FEDOC_O")));
  EscrituraGuardado escritura(u_, QStringLiteral("PRV"));
  escritura.Cambia(t, [&](const db::Dataset& fila) {
    // FULCO_P takes the document date, or no value when the date doesn't parse.
    ValoresFila v{{QStringLiteral("FULCO_P"), fecha.isValid() ? QVariant(fecha) : QVariant()},
                  {QStringLiteral("COMPR_P"), Importe(ImporteDe(fila, "COMPR_P") + diferencia)}};
    return v + TotalesProveedor(plan_.base.carpetaDatos, plan_.Proveedor()).Valores();
  });
}

// Runs before ProveedorCompra, so the supplier's totals are summed with this account already
// written.
void GuardadoCompra::CuentaPorPagar() {
  if (!plan_.EsRecepcion()) return;
  db::Tabla& t = Abre(cuentas_, plan_.base.carpetaDatos, kTablaCuentasPagar, QStringLiteral("NUCOM"));
  const qint64 numero = numero_.toLongLong();
  const Dinero total = plan_.Total();
  const Dinero saldo = Dinero::DeReal(plan_.base.Valor(QStringLiteral("SALDO_O")).toDouble());
  EscrituraGuardado escritura(u_, QStringLiteral("CXP"));
  const auto valor = [&](const char* campo) { return plan_.base.Valor(QString::fromLatin1(campo)); };
  // The balance comes from the header's SALDO_O; on a change it is used only when no charge row is
  // found and one is appended.
  const ValoresFila cargo{{QStringLiteral("NUCOM_CP"), numero},
                          {QStringLiteral("NUDOC_CP"), numero_},
                          {QStringLiteral("CLPRO_CP"), plan_.Proveedor()},
                          {QStringLiteral("NOMBR_CP"), valor("NOMBR_O").toString()},
                          {QStringLiteral("TIMOV_CP"), qint64{kConceptoCargoCompra}},
                          {QStringLiteral("CONCE_CP"), TextoConceptoCompra(plan_.base.carpetaDatos)},
                          {QStringLiteral("OPERA_CP"), QStringLiteral("C")},
                          {QStringLiteral("IMCUE_CP"), Importe(total)},
                          {QStringLiteral("CARGO_CP"), Importe(total)},
                          {QStringLiteral("SALDO_CP"), Importe(saldo)},
                          {QStringLiteral("FEAPL_CP"), ValorFecha(valor("FEREC_O"))},
                          {QStringLiteral("FEVEN_CP"), ValorFecha(valor("FEPAG_O"))},
                          {QStringLiteral("REFER_CP"), valor("REFER_O").toString()},
                          {QStringLiteral("DIVIO_CP"), valor("MONED_O").toString()}};
  if (plan_.base.modo == PlanGuardado::Modo::Nuevo) {
    escritura.Agrega(t, cargo);
    return;
  }
  // A change: the charge takes the new total and the account keeps the
  // payments made, its balance stored in the charge row and the header.
  // Moved to another supplier, every row of the account goes with it.
  const bool mudada = plan_.MudaProveedor();
  bool conCargo = false;
  t.SetRange({numero}, {numero});
  for (t.First(); !t.Eof(); t.Next()) {
    // Only the first charge row found is treated as the charge; any later one is changed only when
    // the receipt moved supplier.
    const bool cargoFila = !conCargo && t.FieldByName(QStringLiteral("TIMOV_CP")).AsInteger() == kConceptoCargoCompra;
    if (!cargoFila && !mudada) continue;
    escritura.Cambia(t, [&](const db::Dataset& fila) {
      ValoresFila v;
      if (cargoFila) v = {{QStringLiteral("IMCUE_CP"), Importe(total)}, {QStringLiteral("CARGO_CP"), Importe(total)}};
      if (mudada) {
        v.append({QStringLiteral("CLPRO_CP"), plan_.Proveedor()});
        // Payment rows with a blank name keep it blank; the charge always takes the new name.
        if (cargoFila || !Texto(fila, "NOMBR_CP").isEmpty())
          v.append({QStringLiteral("NOMBR_CP"), valor("NOMBR_O").toString()});
      }
      return v;
    });
    conCargo = conCargo || cargoFila;
    // Without a move, nothing past the charge is changed, so the loop stops there.
    if (conCargo && !mudada) break;
  }
  // The range is lifted before the charge is appended and the account's balance is settled.
  t.CancelRange();
  if (!conCargo) escritura.Agrega(t, cargo);
  AsientaCuentaPagar(escritura, t, &encabezado_, numero);
}

// Step B deletes the rows of this number whose CONTROL is the previous version's; a Delete moves
// to the next row, so Next runs only on a row that is kept.
void GuardadoCompra::BorraPartidasCompra() {
  const qint64 control = plan_.base.controlAnterior;
  u_.Fija(QStringLiteral("B"), [&] {
    db::Tabla& l = partidas_;
    l.SetRange({numero_}, {numero_});
    l.First();
    while (!l.Eof()) {
      if (Texto(l, "CLDOC_OD") == numero_ && l.FieldByName(QStringLiteral("CONTROL")).AsInteger() == control)
        l.Delete();
      else l.Next();
    }
  });
}

// For anything but an order, Abre returns the product and Kardex tables RetieneFilas opened, with
// their rows still held.
void GuardadoCompra::Partidas() {
  PostPendiente(captura_);
  db::Tabla* productos = nullptr;
  db::Tabla* kardex = nullptr;
  if (!plan_.EsOrden()) {
    productos = &Abre(productos_, plan_.carpetaInventario, kTablaProductos, kTagClaveProducto);
    kardex = &Abre(kardex_, plan_.carpetaInventario, kTablaKardex, QStringLiteral("CLPRO_I"));
  }
  // The costs each receipt line finds and leaves, for its cancel or change.
  if (plan_.EsRecepcion() && !costos_) costos_ = AbreCostosCompra(plan_.base.carpetaDatos);
  if (plan_.EsRecepcion() && !historial_) historial_ = AbreHistorialCostos(plan_.carpetaInventario);
  for (captura_.First(); !captura_.Eof(); captura_.Next()) {
    // The capture's record number names every step of the line, so a rerun over the same capture
    // matches each step to its line.
    const QString fila = QString::number(captura_.RecNo());
    if (productos) EfectoPartida(fila, *productos, *kardex);
    // Receipts never write movement rows; a return does with the switch on.
    if (plan_.EsDevolucion() && plan_.base.movimientos) MovimientoPartida(fila);
    EscribePartida(fila);
  }
}

// A line with no key, or one whose product isn't found, changes no product, no Kardex row and no
// cost. Its step names are built from "S" and the capture record number, and a return's quantity
// is signed −1.
void GuardadoCompra::EfectoPartida(const QString& fila, db::Tabla& productos, db::Tabla& kardex) {
  const QString clave = Texto(captura_, "CLAVE");
  if (clave.isEmpty() || !productos.FindKey({clave})) return;
  const QString paso = QStringLiteral("S") + fila;
  const bool recepcion = plan_.EsRecepcion();
  const int signo = plan_.EsDevolucion() ? -1 : 1;
  const bool hecho = u_.Hecho(paso + QStringLiteral(".1"));
  // Begun by a former run: its write may be in the row, which the step
  // then tells without running again.
  const bool empezado = hecho || u_.Dudoso(paso + QStringLiteral(".1"));
  const double descuentoDocumento = plan_.base.Valor(QStringLiteral("DTOTA_O")).toDouble();

  // A description that is not the product's: the product's data and its
  // last cost go into the line.
  if (!hecho && Texto(captura_, "PRODUCTO").left(40) != Texto(productos, "DSCPR_I").left(40)) {
    if (avisos_.mensaje)
      avisos_.mensaje(QStringLiteral("La Descripción no corresponde al producto ") + clave +
                      QStringLiteral(" se calculara el precio"));
    EditaFila(captura_);
    captura_.FieldByName(QStringLiteral("PRODUCTO")).SetAsString(Texto(productos, "DSCPR_I"));
    captura_.FieldByName(QStringLiteral("PRECIO")).SetAsFloat(Real(productos, "ULCOS_I"));
    captura_.FieldByName(QStringLiteral("PRECIOCLIENTE")).SetAsFloat(Real(productos, "PPUBL_I"));
    captura_.FieldByName(QStringLiteral("IMPUESTO")).SetAsFloat(Real(productos, "PIVA1_I"));
    captura_.FieldByName(QStringLiteral("PCON_IVA")).SetAsFloat(Real(productos, "PORC1_I"));
    captura_.Post();
  }

  const double cantidad = Real(captura_, "CANTIDAD");
  const double precio = Real(captura_, "PRECIO");
  // A receipt line takes its place in the product's cost history before its
  // change is written, the product row held between the two.
  std::optional<AsientoCosto> asiento;
  // The line's history entry is reserved with quantity × net cost before the product change and
  // confirmed with its found and written values after it. Blank or averaging methods count as
  // averaging.
  if (recepcion) {
    const QString metodo = Texto(productos, "TICOS_I");
    const double neto = fs::AjustaReal6(CostoNetoPartida(captura_, descuentoDocumento));
    asiento.emplace(u_, paso, historial_.get(), OrigenCosto{kOrigenRecepcion, numero_.toLongLong(), plan_.base.control},
                    clave, cantidad, cantidad * neto, metodo.trimmed().isEmpty() || EsCostoPromedio(metodo));
    asiento->Reserva(productos);
  }
  // Everything here is computed from the product row as the step finds it, so on a rerun the
  // values come from what that step journaled rather than from a new reading.
  const UnidadTrabajo::Cambio cambio = u_.Cambia(paso + QStringLiteral(".1"), productos, [&](const db::Dataset& p) {
    ValoresFila v;
    const double inicial = Real(p, "EXIST_I");
    const QString metodo = Texto(p, "TICOS_I");
    double ultimo = Real(p, "ULCOS_I");
    double promedio = Real(p, "CPROM_I");
    const double previo = ultimo;
    // A changed receipt leaves the last cost to a later receipt that set it.
    const bool fijaUltimo = !ultimosPosteriores_.contains(clave);
    if (recepcion) {
      const double neto = fs::AjustaReal6(CostoNetoPartida(captura_, descuentoDocumento));
      // For example, 10 on hand with average 5 and a line of 10 at net 7 writes CPROM_I 6.00, and
      // ULCOS_I 7.00 unless a later receipt set it.
      promedio = CalculaCostoPromedio(metodo, inicial, cantidad, promedio, neto);
      if (fijaUltimo) {
        ultimo = neto;
        v.append({QStringLiteral("ULCOS_I"), Importe(Dinero::DeReal(ultimo))});
      }
      v.append({QStringLiteral("CPROM_I"), Importe(Dinero::DeReal(promedio))});
    }
    double final = inicial + cantidad * signo;
    // The clamp applies only when the plan forbids negative stock; a return of 5 against 3 on hand
    // then writes 0.
    if (final < 0 && plan_.base.sinNegativos) final = 0;
    v.append({QStringLiteral("EXIST_I"), final});
    v.append({QStringLiteral("EXIFA_I"), Real(p, "EXIFA_I") + Real(captura_, "CAJAS") * signo});
    std::optional<Dinero> precioCliente;
    if (plan_.calculaPrecios) {
      double base = CostoNetoPartida(captura_, descuentoDocumento);
      if (plan_.formula && avisos_.formula) {
        try {
          // A formula's result replaces the price base, and the last cost becomes the gross PRECIO
          // instead of the net cost. The line's discounts are copied into the product's DESC
          // columns that exist. Any exception from the formula keeps the net cost as the base.
          base = avisos_.formula(productos);
          if (fijaUltimo) {
            ultimo = precio;
            v.append({QStringLiteral("ULCOS_I"), Importe(Dinero::DeReal(precio))});
          }
          const char* const descuentos[][2] = {
              {"DESC1_I", "DESCUENTO"}, {"DESC2_I", "DESCUENTO2"}, {"DESC3_I", "DESCUENTO3"}};
          for (const auto& [campo, linea] : descuentos)
            if (p.FindField(QString::fromLatin1(campo))) v.append({QString::fromLatin1(campo), Real(captura_, linea)});
        } catch (const std::exception&) {
        }
      }
      // Without the pricing policy the base is, in turn, the average for PRO methods, then PRECIO
      // when the base is zero, and finally the largest of price, last cost and average when
      // costoMayor is set.
      if (!plan_.politica) {
        if (EsCostoPromedio(metodo)) base = promedio;
        if (base == 0) base = precio;
        if (plan_.costoMayor) base = std::max({precio, ultimo, promedio});
        const ValoresFila precios = CalculaPreciosVenta(p, base, Real(captura_, "PCON_IVA"));
        v += precios;
        // The line's public price is the product's unless the computed prices changed PPUBL_I.
        precioCliente = ImporteDe(p, "PPUBL_I");
        for (const auto& [campo, valor] : precios)
          if (campo == u"PPUBL_I") precioCliente = Dinero::DeTexto(valor.toString());
      }
    }
    // The supplier's margin on the price before discounts, when it went up.
    if (plan_.margenProveedor > 0 && !plan_.formula && previo < precio)
      v.append({QStringLiteral("PPUBL_I"), Importe(Dinero::DeReal(precio * (1 + plan_.margenProveedor * 0.01)))});
    v.append({QStringLiteral("FEULC_I"), ValorFecha(plan_.base.Valor(QStringLiteral("FEDOC_O")))});
    v.append({QStringLiteral("HORAF_F"), NumeroFechaHora(fs::Ahora())});
    // The line keeps the stock before and after (the totals row reads the
    // one before when the save is run again).
    EditaFila(captura_);
    captura_.FieldByName(QStringLiteral("INICIAL")).SetAsFloat(inicial);
    captura_.FieldByName(QStringLiteral("FINAL")).SetAsFloat(final);
    if (precioCliente) captura_.FieldByName(QStringLiteral("PRECIOCLIENTE")).SetAsFloat(precioCliente->Real());
    captura_.Post();
    return v;
  });
  if (asiento) asiento->Confirma(cambio);
  // After a former run began the step, the capture may not hold its values, so stock before and
  // after, and the public price when prices were computed without the policy, are taken from the
  // step's found and written values.
  if (empezado) {
    // Run again, the line's stock before and after and the sale price the
    // step set come from what the step journaled, not from the capture (a
    // station of another PC finishes the save from the capture as it stood
    // when the save began).
    const auto valor = [](const ValoresFila& v, const QString& campo) {
      for (const auto& [nombre, dato] : v)
        if (nombre == campo) return dato;
      return QVariant();
    };
    const QVariant inicial = valor(cambio.encontrados, QStringLiteral("EXIST_I"));
    const QVariant final = valor(cambio.escritos, QStringLiteral("EXIST_I"));
    const QVariant precioCliente = valor(cambio.escritos, QStringLiteral("PPUBL_I"));
    if (inicial.isValid() && final.isValid()) {
      EditaFila(captura_);
      captura_.FieldByName(QStringLiteral("INICIAL")).SetAsFloat(inicial.toDouble());
      captura_.FieldByName(QStringLiteral("FINAL")).SetAsFloat(final.toDouble());
      if (precioCliente.isValid() && plan_.calculaPrecios && !plan_.politica)
        captura_.FieldByName(QStringLiteral("PRECIOCLIENTE")).SetAsFloat(Dinero::DeTexto(precioCliente.toString()).Real());
      captura_.Post();
    }
  }
  // The pricing policy is handed the product only on a first pass.
  if (!hecho && plan_.calculaPrecios && plan_.politica && avisos_.politica) avisos_.politica(clave);

  // The totals row keeps the stock before the clamp at zero.
  const double sinTope = Real(captura_, "INICIAL") + cantidad * signo;
  // The signed quantity goes into the Entradas column as step "K" plus the line's number.
  ActualizaKardexProducto(kardex, 1, clave, cantidad * signo, sinTope, ColumnaKardex::Entradas, &u_,
                          QStringLiteral("K") + fila);

  if (recepcion) {
    // The product is looked up again, since the cursor isn't known to still be on it after the
    // change.
    const bool producto = productos.FindKey({clave});
    const QString metodo = producto ? Texto(productos, "TICOS_I").trimmed().toUpper() : QString();
    if (costos_) RegistraCostoRecepcion(u_, QStringLiteral("CC") + fila, *costos_, numero_, clave, cambio);
    if (!producto) return;
    // Only first-in-first-out and last-in-first-out products get a cost layer.
    if (metodo == u"PEPS" || metodo == u"UEPS") AgregaCapaCosto(fila, clave, cantidad);
  }
}

// Skipped when its step is done; otherwise appends a layer of the document number, the product,
// the quantity as text and the document date as text.
void GuardadoCompra::AgregaCapaCosto(const QString& fila, const QString& clave, double cantidad) {
  // A layer that cannot be written (its table held past the wait, a full
  // disk) stops the save as any other step: the run that finishes it writes
  // it, once.
  const QString paso = QStringLiteral("CO") + fila;
  if (u_.Hecho(paso)) return;
  db::Tabla& capas = Abre(capas_, plan_.base.carpetaDatos, kTablaCosteo, QStringLiteral("CLPRO_I"));
  const QDate fecha = FechaDe(plan_.base.Valor(QStringLiteral("FEDOC_O")));
  const QString texto = TextoReal(cantidad);
  u_.Agrega(capas, paso, [&](db::Dataset& c) {
    c.FieldByName(QStringLiteral("CLDOC_I")).SetAsString(numero_);
    c.FieldByName(QStringLiteral("CLPRO_I")).SetAsString(clave);
    c.FieldByName(QStringLiteral("CANTI_I")).SetAsString(texto);
    c.FieldByName(QStringLiteral("FECHA_I")).SetAsString(TextoFecha(fecha));
  });
}

// Appends the line row as step "L" plus its number under the new control. FEDOC_OD takes the
// header's FEREC_O, not FEDOC_O.
void GuardadoCompra::EscribePartida(const QString& fila) {
  const qint64 control = plan_.base.control;
  const QString clave = Texto(captura_, "CLAVE");
  const double cantidad = Real(captura_, "CANTIDAD");
  const QDate fecha = FechaDe(plan_.base.Valor(QStringLiteral("FEREC_O")));
  u_.Agrega(
      partidas_, QStringLiteral("L") + fila,
      [&](db::Dataset& l) {
        const auto campo = [&l](const char* nombre) -> db::Campo& { return l.FieldByName(QString::fromLatin1(nombre)); };
        const auto real = [this](const char* nombre) { return Real(captura_, nombre); };
        campo("CLDOC_OD").SetAsString(numero_);
        campo("CLPRO_OD").SetAsString(clave);
        campo("DESCR_OD").SetAsString(Texto(captura_, "PRODUCTO"));
        campo("CANTI_OD").SetAsFloat(cantidad);
        campo("CUNIT_OD").SetAsFloat(real("PRECIO"));
        campo("PODES_OD").SetAsFloat(real("DESCUENTO"));
        campo("PODE2_OD").SetAsFloat(real("DESCUENTO2"));
        campo("PODE3_OD").SetAsFloat(real("DESCUENTO3"));
        campo("CAJAS_OD").SetAsFloat(real("CAJAS"));
        campo("PRECL_OD").SetAsString(TextoReal(real("PRECIOCLIENTE")));
        campo("CONTROL").SetAsInteger(control);
        campo("CADUC_OD").SetAsString(NormalizaCaducidad(Texto(captura_, "CADUCIDAD")));
        campo("REFER_OD").SetAsString(Dato("REFER_O"));
        campo("PROVE_OD").SetAsString(plan_.Proveedor());
        // EMPAQ_OD is written only where the table has that column.
        if (db::Campo* empaque = l.FindField(QStringLiteral("EMPAQ_OD"))) empaque->SetAsFloat(real("EMPAQUE"));
        campo("POIVA_OD").SetAsFloat(real("IMPUESTO"));
        campo("NALMA_OD").SetAsString(Dato("NALMA_O"));
        campo("FEDOC_OD").SetAsDate(fecha);
        // The stamp, margin, user and stock columns: a failure leaves them.
        try {
          campo("FECHA").SetAsInteger(SelloFecha(fecha));
          campo("PIVAX_OD").SetAsFloat(real("PCON_IVA"));
          campo("USUARIO").SetAsString(plan_.base.usuarioTexto);
          campo("INICIAL").SetAsFloat(real("INICIAL"));
          campo("FINAL").SetAsFloat(real("FINAL"));
        } catch (const plat::Error&) {
        }
      });
}

// Runs only with the movement switch on, and deletes the old version's document, named letter +
// number + "-" + previous control, from both tables as steps BM1 and BM2.
void GuardadoCompra::BorraMovimientosCompra() {
  if (!plan_.base.movimientos) return;
  const QString documento = QString(LetraMovimientoCompra(plan_.base.tipo)) + numero_ + u'-' +
                            QString::number(plan_.base.controlAnterior);
  int i = 0;
  for (const QString& archivo : {kTablaMovimientos, kTablaMovimientosAlterna}) {
    const QString paso = QStringLiteral("BM") + QString::number(++i);
    u_.Fija(paso, [&] {
      // The second table stands only where a save fell back to it; any
      // table there that does not open stops the save (its step left for
      // the run that finishes it), never leaving the old rows.
      if (archivo == kTablaMovimientosAlterna && !fs::ExisteArchivo(fs::Une(plan_.carpetaInventario, archivo))) return;
      std::unique_ptr<db::Tabla> t = AbreTablaCompra(plan_.carpetaInventario, archivo, {});
      // The changed document keeps the number of its rows.
      BorraMovimientosDocumentoCompra(*t, documento, [&](qint64 numero) {
        // The number of the first deleted row is journaled as MIN only once, so the new version's
        // movement rows reuse it.
        if (!u_.Resultado(QStringLiteral("MIN"))) u_.Anota(QStringLiteral("MIN"), {QString::number(numero)});
      });
    });
  }
}

// Either step, MI or its fallback MIb, marks the line's movement as written, and the line is then
// skipped.
void GuardadoCompra::MovimientoPartida(const QString& fila) {
  const QString paso = QStringLiteral("MI") + fila, reserva = paso + u'b';
  if (u_.Hecho(paso) || u_.Hecho(reserva)) return;
  const PlanGuardado& p = plan_.base;
  const QString clave = Texto(captura_, "CLAVE");
  const QString documento =
      QString(LetraMovimientoCompra(p.tipo)) + numero_ + u'-' + QString::number(p.control);
  const double neto = CostoNetoPartida(captura_, p.Valor(QStringLiteral("DTOTA_O")).toDouble());
  const auto escribe = [&](std::unique_ptr<db::Tabla>& tabla, const QString& archivo, const QString& nombre) {
    db::Tabla& t = Abre(tabla, plan_.carpetaInventario, archivo, {});
    const auto llena = [&](db::Dataset& m, qint64 numero) {
      EncabezadoMovimiento e;
      e.numero = numero;
      e.concepto = p.concepto;
      e.fecha = FechaDe(p.Valor(QStringLiteral("FEDOC_O")));
      e.contraparte = plan_.Proveedor();
      e.referencia = numero_;
      // The warehouse is read as a double and truncated to an int.
      e.almacen = static_cast<int>(p.Valor(QStringLiteral("NALMA_O")).toDouble());
      TPartidaCapturaMovimiento l;
      l.CANTIDAD = Real(captura_, "CANTIDAD");
      l.CLAVE = clave;
      l.DESCRIPCION = Texto(captura_, "PRODUCTO");
      l.COSTO = Dinero::DeReal(neto);
      l.PRECIO = Dinero::DeReal(Real(captura_, "PRECIO"));
      CamposRenglon(m, e, l, p.concepto, l.CANTIDAD.value_or(0));
      m.FieldByName(QStringLiteral("CLDOC_MI")).SetAsInteger(numero);
      m.FieldByName(QStringLiteral("NUDOC_MI")).SetAsString(documento);
      m.FieldByName(QStringLiteral("BANAF_MI")).SetAsString(QStringLiteral("C"));
      m.FieldByName(QStringLiteral("CLPRV_MI")).SetAsString(plan_.Proveedor());
      m.FieldByName(QStringLiteral("COSUN_MI")).SetAsFloat(neto);
      m.FieldByName(QStringLiteral("PUNIT_MI")).SetAsFloat(Real(captura_, "PRECIO"));
      // A table lacking CONTROL or HORAF_F gets the row without them; a failure on CONTROL skips
      // HORAF_F too.
      try {
        m.FieldByName(QStringLiteral("CONTROL")).SetAsInteger(p.control);
        m.FieldByName(QStringLiteral("HORAF_F")).SetAsInteger(p.usuario);
      } catch (const plat::Error&) {
      }
    };
    // One movement document for every line: the number of the first row.
    if (const auto r = u_.Resultado(QStringLiteral("MIN"))) {
      const qint64 numero = r->value(0).toLongLong();
      u_.Agrega(t, nombre, [&](db::Dataset& m) { llena(m, numero); });
      return;
    }
    // The first row draws the number and is written under the movement
    // table's numbering lock; a row a killed run reserved and never made
    // live draws it again. The number is the document's once its row is.
    t.CancelRange();
    t.SetFiltered(false);
    t.SetIndexName(kTagDocumentoMovimiento);
    const qint64 registro = AgregaConSiguienteNumero(t, QStringLiteral("CLDOC_MI"), [&](qint64 siguiente) {
      return u_.Agrega(t, nombre, [&](db::Dataset& m) { llena(m, siguiente); }, true);
    });
    if (!t.VeARegistro(registro))
      throw plat::Error(plat::Clase::NoExiste,
                        QStringLiteral("El registro %1 de la tabla %2 ya no existe").arg(registro).arg(t.NombreTabla()));
    // The number the row actually got is journaled as MIN for the lines that follow.
    u_.Anota(QStringLiteral("MIN"), {t.FieldByName(QStringLiteral("CLDOC_MI")).AsString()});
  };
  // The first table is tried with retries, and on failure the document is noted as lacking
  // movements; `escrita` false then sends the line to the second table.
  const bool escrita = EscribeConReintentos(
      [&] { escribe(movimientos_, QStringLiteral("Movinven.DBF"), paso); },
      [&] { AnotaSinMovimiento(plan_.carpetaPrograma, numero_); }, {});
  // Once more on the second movement table; a failure there stops the save.
  if (!escrita) escribe(movimientos2_, QStringLiteral("Movinven2.DBF"), reserva);
}

// Adds the signed quantity of each line to COMRE_I as its own step ("OP" or "RP" plus the capture
// record number). Lines without a known product are skipped.
void GuardadoCompra::SumaPendiente(int signo) {
  db::Tabla& productos = Abre(productos_, plan_.carpetaInventario, kTablaProductos, kTagClaveProducto);
  const QString prefijo = signo > 0 ? QStringLiteral("OP") : QStringLiteral("RP");
  for (captura_.First(); !captura_.Eof(); captura_.Next()) {
    const QString clave = Texto(captura_, "CLAVE");
    if (clave.isEmpty() || !productos.FindKey({clave})) continue;
    const double cantidad = Real(captura_, "CANTIDAD") * signo;
    EscrituraGuardado escritura(u_, prefijo + QString::number(captura_.RecNo()));
    escritura.Cambia(productos, [&](const db::Dataset& p) {
      return ValoresFila{{QStringLiteral("COMRE_I"), Real(p, "COMRE_I") + cantidad}};
    });
  }
}

// Every error of the mirror is swallowed, with any header edit cancelled, so it never stops the
// save.
void GuardadoCompra::Espejo() {
  // Only the receipts' tables keep a mirror.
  if (!plan_.base.tablaEncabezado.startsWith(u'c', Qt::CaseInsensitive)) return;
  const qint64 control = plan_.base.control;
  const QString usuario = plan_.base.usuarioTexto;
  // The unit price and the unit cost of the mirror both take the line's CUNIT_OD.
  const auto llena = [&usuario](db::Dataset& m, const db::Dataset& l) {
    m.FieldByName(QStringLiteral("CLDOC_MI")).SetAsString(Texto(l, "CLDOC_OD"));
    m.FieldByName(QStringLiteral("CLPRO_MI")).SetAsString(Texto(l, "CLPRO_OD"));
    m.FieldByName(QStringLiteral("TIMOV_MI")).SetAsInteger(kConceptoCompra.toLongLong());
    m.FieldByName(QStringLiteral("FEDOC_MI")).SetAsDate(l.FieldByName(QStringLiteral("FEDOC_OD")).AsDate());
    m.FieldByName(QStringLiteral("CANTI_MI")).SetAsFloat(Real(l, "CANTI_OD"));
    m.FieldByName(QStringLiteral("PUNIT_MI")).SetAsFloat(Real(l, "CUNIT_OD"));
    m.FieldByName(QStringLiteral("COSUN_MI")).SetAsFloat(Real(l, "CUNIT_OD"));
    m.FieldByName(QStringLiteral("CONTROL")).SetAsInteger(l.FieldByName(QStringLiteral("CONTROL")).AsInteger());
    m.FieldByName(QStringLiteral("USUARIO")).SetAsString(usuario);
  };
  try {
    if (plan_.base.modo == PlanGuardado::Modo::Nuevo) {
      // A new document mirrors only the rows carrying its control.
      EscribeEspejoLineas(
          partidas_, plan_.carpetaInventario, numero_, &u_,
          [control](const db::Dataset& l) { return l.FieldByName(QStringLiteral("CONTROL")).AsInteger() == control; },
          llena);
    } else {
      qint64 filas = 0;
      partidas_.SetRange({numero_}, {numero_});
      // Counting stops at kLimiteEspejo + 1, so a long document isn't read through only to be
      // skipped.
      for (partidas_.First(); !partidas_.Eof() && filas <= kLimiteEspejo; partidas_.Next()) ++filas;
      if (filas > kLimiteEspejo) return;
      // The rows of the version before, by the bare number and its control.
      u_.Fija(QStringLiteral("ESB"), [&] {
        BorraEspejoCompra(plan_.carpetaInventario, numero_, QString::number(plan_.base.controlAnterior));
      });
      EscribeEspejoLineas(
          partidas_, plan_.carpetaInventario, numero_, &u_, [](const db::Dataset&) { return true; }, llena);
    }
    // MI on the header marks the mirror written; it is skipped when the limit returns early or an
    // error is caught.
    u_.Fija(QStringLiteral("MI"), [&] {
      EditaFila(encabezado_);
      encabezado_.FieldByName(QStringLiteral("MI")).SetAsString(QStringLiteral("S"));
      encabezado_.Post();
    });
  } catch (const std::exception&) {
    if (Editando(encabezado_)) encabezado_.Cancel();
  }
}

void GuardadoCompra::Rastros() {
  const PlanGuardado& p = plan_.base;
  db::Tabla& e = encabezado_;
  const qint64 control = p.control;
  // The moment of the snapshot is kept, so a save finished again writes
  // the same file.
  QDateTime momento = fs::Ahora();
  // The first run journals the moment as CONM, and a rerun reuses it, so the month folder and the
  // file name stay the same.
  if (const auto hecho = u_.Resultado(QStringLiteral("CONM")))
    momento = QDateTime::fromString(hecho->value(0), Qt::ISODateWithMs);
  else u_.Anota(QStringLiteral("CONM"), {momento.toString(Qt::ISODateWithMs)});
  const QString mes = momento.date().toString(QStringLiteral("MM-yyyy"));
  // The letter is the type's first character, or the plan's letter when the type is empty.
  const QChar letra = p.tipo.isEmpty() ? p.letra : p.tipo[0];
  u_.Fija(QStringLiteral("CON"), [&] {
    try {
      const QString carpeta = fs::Une(fs::Une(plan_.carpetaPrograma, QStringLiteral("Control")), mes);
      // The Control/MM-yyyy folder under the program folder is created when missing; failing that,
      // the error is shown, not thrown.
      if (!fs::ExisteCarpeta(carpeta) && !fs::CreaCarpeta(carpeta)) throw plat::Error(plat::Clase::Io, kErrorControl);
      // The header's control line first, then one for each line row of the number.
      QStringList lineas{LineaControl(e)};
      partidas_.SetRange({numero_}, {numero_});
      for (partidas_.First(); !partidas_.Eof(); partidas_.Next()) lineas << LineaControl(partidas_);
      const QString archivo = QStringLiteral("CO-") + letra + numero_ + u'-' +
                              QString::number(NumeroFechaHora(momento), 'g', 15) + QStringLiteral(".con");
      fs::ReescribeLineas(fs::Une(carpeta, archivo), lineas);
    } catch (const plat::Error&) {
      if (avisos_.mensaje) avisos_.mensaje(kErrorControl);
    }
  });
  // The marker of the last purchase saved; a missing month folder is
  // passed over.
  u_.Fija(QStringLiteral("CONSE"),
          [&] { RegistraConsecutivoCompra(p.carpetaDatos, letra, numero_, plan_.controlInicio); });
  // Step G sets proceso to "G" on the header.
  u_.Fija(QStringLiteral("G"), [&] {
    EditaFila(e);
    e.FieldByName(QStringLiteral("proceso")).SetAsString(QStringLiteral("G"));
    e.Post();
  });
  if (p.bitacora) {
    // Never written twice: a line whose writing a kill cut short is lost.
    u_.Aplica(
        QStringLiteral("T"),
        [&] {
          RegistraHistorial(true, p.carpetaDatos, u'C', numero_, QStringLiteral("GUARDADA"), plan_.nombreUsuario);
          return QStringList();
        },
        [] { return QStringList(); });
  }
  // A document without movement rows is noted for the movement check.
  u_.Aplica(
      QStringLiteral("CD"),
      [&] {
        try {
          const QString documento =
              QString(LetraMovimientoCompra(p.tipo)) + numero_ + u'-' + QString::number(control);
          db::Tabla movimientos;
          ApuntaTabla(movimientos, QStringLiteral("Movinven.DBF"),
                      db::Carpetas{plan_.base.carpetaDatos, plan_.carpetaInventario, {}, {}});
          movimientos.SetIndexName(QStringLiteral("NUDOC_MI"));
          movimientos.SetReadOnly(true);
          movimientos.Open();
          movimientos.SetRange({documento}, {documento});
          movimientos.First();
          if (movimientos.Eof())
            fs::AgregaLinea(fs::Une(plan_.carpetaPrograma, kArchivoComprasSinMovimiento), documento);
        } catch (const plat::Error&) {
        }
        return QStringList();
      },
      [] { return QStringList(); });
}
