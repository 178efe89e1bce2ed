#include "salesdocs/FacturaRemision.h"

#include "foundation/NumerosDados.h"
#include "foundation/TomaDocumento.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "foundation/ValoresFila.h"
#include "foundation/advierte.h"
#include "foundation/dialogos.h"
#include "foundation/dinero.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_usuarios.h"
#include "inventory/CamposRegistro.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "pos/DocumentosVenta.h"
#include "pos/CaptuRap.h"
#include "pos/CaptuRap_comun.h"
#include "pos/CuentasVenta.h"
#include "pos/ImportesVenta.h"
#include "pos/Corte.h"
#include "pos/NumeroFinal.h"
#include "pos/EscrituraGuardado.h"
#include "pos/ErroresTablas.h"
#include "pos/PartidasDocumento.h"
#include "pos/RemisionFacturada.h"
#include "salesdocs/BuferVenta.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QToolButton>

#include <QHash>

#include <functional>
#include <memory>
#include <optional>

namespace {

const QString kCancelado = QStringLiteral("No se Puede Generar Factura de un Documento CANCELADO...");
const QString kConfirma = QStringLiteral("Esta Seguro que Desea GENERAR LA FACTURA ?");
const QString kFormaPago = QStringLiteral("Pago en una sola Exhibición");
const QString kFacturaE = QStringLiteral("FacturaE.dbf");
const QString kFacturaD = QStringLiteral("FacturaD.dbf");

db::Campo& Campo(const db::Dataset& t, const char* nombre) { return t.FieldByName(QString::fromLatin1(nombre)); }

void AgregaEstado(TFormaCapturaRapida& p, const QString& texto) {
  p.Estado->setText(p.Estado->text() + texto);
  p.Estado->repaint();
}

bool ClienteExiste(TFormaCapturaRapida& p) {
  return p.TablaCliente->Active() && p.TablaCliente->FindKey({p.EditCLCLI_F->text()});
}

void AbreTabla(db::Tabla& t, const QString& carpeta, const QString& archivo, const QString& tag) {
  t.SetCarpeta(carpeta);
  t.SetNombreTabla(archivo);
  t.SetIndexName(tag);
  t.Open();
}

// The checks both commands make, in order; false when the command stops.
// `pregunta`: "Factura e Imprimir" asks before anything else is looked at.
bool ValidaFacturacion(TFormaCapturaRapida& p, bool pregunta) {
  db::Tabla& e = *p.TablaFacturae;
  if (!HayFila(e)) return false;
  if (Campo(e, "STATU_F").AsString() == QStringLiteral("C")) {
    MuestraMensaje(kCancelado);
    return false;
  }
  if (pregunta && !ConfirmaGenerarFactura(&p)) return false;
  if (!ClienteExiste(p)) p.AsignaClienteDocumento();
  if (!Campo(e, "REMIS_F").AsString().isEmpty()) {
    MuestraMensaje(kDocumentoYaFacturado);
    return false;
  }
  if (!pregunta) {
    AgregaEstado(p, QStringLiteral(" Leyendo Datos..."));
    QThread::msleep(800);
  }
  if (!ClienteExiste(p)) {
    MuestraMensaje(kClienteNoExisteFactura);
    return false;
  }
  if (!pregunta) {
    try {
      p.CompletaEstadoPais();
    } catch (const std::exception&) {
    }
  }
  p.FacturaDerivada = true;
  MuestraClienteFactura(p, *p.TablaCliente);
  p.DocumentoOrigen = CodigoOrigen(p.Base->currentText(), p.EditCLDOC_F->text());
  p.LineasDeRango = false;
  ui::SetTag(p.Base, 1);
  return true;
}

// The steps of the invoice's unit of work (UnidadTrabajo.h), journaled in
// FacturaRemision<n>.jnl of the company's folder of unfinished work
// (trabajos::AbreDiario), where a station of any PC finishes it, after its
// remissions are taken (facturacion::Facturacion::Toma, nothing written when
// one is refused):
//   E      the header, numbered the highest + 1 under the numbering lock;
//   L<k>   the invoice lines;
//   RF<n>  each remission's mark (from here on the invoice stands);
//   MN     the remission's currency, when it had none ("Factura");
//   CxCSaldo...  its customer's balance (the merged invoice);
//   N      the note of the invoice on the screen's document (the merged
//          invoice);
//   C      the receipt of a paid invoice (a failure only leaves it out);
//   BIT    the remission's log line.
// Before the marks a failure undoes what was written (DESHACE, then U...),
// so the remissions can be invoiced again; a kill in the middle of the undo
// goes on undoing when the unit runs again.
const QString kPasoDeshace = QStringLiteral("DESHACE");
const QString kEncabezadoFactura = QStringLiteral("E:");
const QString kCobro = QStringLiteral("C:");

QString ArchivoDiario(int estacion) { return QStringLiteral("FacturaRemision%1.jnl").arg(estacion); }

QString Si(bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); }

// The values of the unit's data under a prefix, in order.
ValoresFila ValoresCon(const UnidadTrabajo::Datos& datos, const QString& prefijo) {
  ValoresFila v;
  for (const auto& [clave, valor] : datos)
    if (clave.startsWith(prefijo)) v.append({clave.mid(prefijo.size()), DecodificaValor(valor)});
  return v;
}

// The remissions of the unit: its data's list, or the single remission an
// earlier version's journal names.
facturacion::RemisionesFacturadas RemisionesDe(const UnidadTrabajo& u) {
  if (!u.Dato(QStringLiteral("remisiones")).isEmpty())
    return facturacion::RemisionesFacturadas::DeDatos(u.Inicio(), QStringLiteral("remisiones"));
  return {u.Dato(QStringLiteral("remisionCarpeta")),
          {{u.Dato(QStringLiteral("remisionNumero")).toLongLong(), u.Dato(QStringLiteral("remisionVersion"))}}};
}

facturacion::Forma FormaDe(const UnidadTrabajo& u) {
  return u.Dato(QStringLiteral("forma")) == u"M" ? facturacion::Forma::Multiple : facturacion::Forma::Remision;
}

// Undoes what the unit wrote and ends it; false, the unit pending, when a
// removal failed.
bool QuitaFactura(UnidadTrabajo& u, db::Tabla& encabezados, db::Tabla& partidas, qsizetype lineas) {
  u.Anota(kPasoDeshace);
  bool todo = true;
  const auto paso = [&](const std::function<void()>& fn) {
    try {
      fn();
    } catch (const std::exception&) {
      todo = false;
    }
  };
  for (db::Tabla* t : {&partidas, &encabezados})
    paso([&] {
      if (Editando(*t)) t->Cancel();
    });
  // A remission marked already is freed of it.
  if (const std::optional<QStringList> e = u.Resultado(QStringLiteral("EN")))
    paso([&] { facturacion::Libera(u, QStringLiteral("UR"), e->value(0).toLongLong()); });
  for (qsizetype k = lineas; k >= 1; --k)
    paso([&] { u.QuitaAgregada(QStringLiteral("L%1").arg(k), QStringLiteral("UL%1").arg(k), partidas); });
  paso([&] { u.QuitaAgregada(QStringLiteral("E"), QStringLiteral("UE"), encabezados); });
  if (todo) u.Termina();
  return todo;
}

// The remission's currency, when it has none, is the national one.
void MonedaNacional(db::Tabla& e) {
  if (!Campo(e, "NOMDI_F").IsNull()) return;
  EditaFila(e);
  Campo(e, "NOMDI_F").SetAsString(QStringLiteral("M.N."));
  Campo(e, "DIVIS_F").SetAsFloat(1.0);
  e.Post();
}

// The steps after the marks and the remissions' currency: the invoice
// stands.
void TerminaFacturaHecha(UnidadTrabajo& u, const UnidadTrabajo::Datos& datos, qint64 numero) {
  if (u.Dato(QStringLiteral("saldo")) == u"S") {
    const ValoresFila encabezado = ValoresCon(datos, kEncabezadoFactura);
    cuentas::SaldoVenta venta;
    venta.factura = cuentas::SaldoDeFactura([&](const QString& campo) {
      if (campo == u"CLDOC_F") return QVariant(numero);
      for (const auto& [nombre, valor] : encabezado)
        if (nombre.compare(campo, Qt::CaseInsensitive) == 0) return valor;
      return QVariant();
    });
    venta.fecha = fs::Hoy();
    db::Tabla clientes;
    AbreTabla(clientes, CarpetaDeTabla(QStringLiteral("CLIENTE.DBF")), QStringLiteral("CLIENTE.DBF"),
              QStringLiteral("ICLACLI"));
    // Another station invoicing or selling to this customer holds its row
    // a moment: waited for, as the sale screen's customer table does.
    EsperaBloqueos({&clientes});
    EscrituraGuardado escritura(u, QStringLiteral("CxCSaldo"));
    cuentas::ActualizaSaldoCliente(escritura, clientes, venta);
  }
  // The note's folder, table and record (an earlier version's journal
  // holds the folder as the note's first line).
  QString nota = u.Dato(QStringLiteral("nota"));
  if (const QString carpeta = u.Dato(QStringLiteral("notaCarpeta")); !carpeta.isEmpty())
    nota = carpeta + u'\n' + nota;
  if (!nota.isEmpty()) {
    // "F <n>," noted once on the document the screen showed.
    u.Fija(QStringLiteral("N"), [&] {
      db::Tabla t;
      AbreTabla(t, nota.section(u'\n', 0, 0), nota.section(u'\n', 1, 1), {});
      if (!t.VeARegistro(nota.section(u'\n', 2, 2).toLongLong())) return;
      const QString marca = QStringLiteral("F ") + QString::number(numero) + u',';
      db::Campo& destino = Campo(t, "DESTI_F");
      if (destino.AsString().contains(marca)) return;
      t.Edit();
      try {
        destino.SetAsString(destino.AsString() + marca);
        t.Post();
      } catch (...) {
        if (Editando(t)) t.Cancel();
        throw;
      }
    });
  }
  const ValoresFila cobro = ValoresCon(datos, kCobro);
  if (!cobro.isEmpty()) {
    try {
      db::Tabla cuentas;
      AbreTabla(cuentas, u.Dato(QStringLiteral("carpetaCuentas")), QStringLiteral("Cucobrar.dbf"), {});
      RegistraCobroFactura(u, cuentas, cobro, numero);
    } catch (const std::exception&) {
      // The invoice stands without its receipt.
    }
  }
  if (u.Dato(QStringLiteral("bitacora")) == u"S") {
    // Never written twice: a line whose writing a kill cut short is lost.
    u.Aplica(
        QStringLiteral("BIT"),
        [&] {
          RegistraHistorial(true, u.Dato(QStringLiteral("carpetaCuentas")), u'R', u.Dato(QStringLiteral("remisionNumero")),
                            QStringLiteral("GENERAR FACTURA"), u.Dato(QStringLiteral("nombre")));
          return QStringList();
        },
        [] { return QStringList(); });
  }
}

// Runs the invoice's unit pending in `u` to its end (or its undo) and ends
// it. Returns the invoice number; throws, nothing left written, when a
// remission is refused or a step before the marks fails.
qint64 TerminaFactura(UnidadTrabajo& u) {
  const UnidadTrabajo::Datos& datos = u.Inicio();
  const QString carpeta = u.Dato(QStringLiteral("carpeta"));
  db::Tabla encabezados;
  AbreTabla(encabezados, carpeta, kFacturaE, QStringLiteral("INUMENC"));
  db::Tabla partidas;
  AbreTabla(partidas, carpeta, kFacturaD, QStringLiteral("CLDOC_FD"));
  QList<ValoresFila> lineas;
  for (const auto& [clave, valor] : datos)
    if (clave == u"linea") lineas << DecodificaValores(valor.split(u'\t'));
  if (u.Hecho(kPasoDeshace)) {
    const bool deshecha = QuitaFactura(u, encabezados, partidas, lineas.size());
    throw plat::Error(plat::Clase::General, deshecha ? QStringLiteral("La factura se había interrumpido y se deshizo")
                                                     : QStringLiteral("La factura interrumpida no se pudo deshacer"));
  }
  // The remissions taken for the invoice, each checked under its lock
  // (live, billed by no live invoice, the version its lines were read
  // from); one refused gives the invoice up, nothing written.
  std::optional<facturacion::Facturacion> remisiones(std::in_place, u, RemisionesDe(u), CarpetaDatosEmpresa());
  try {
    remisiones->Toma();
  } catch (const std::exception&) {
    if (!u.HayEscrituras()) u.Termina();
    throw;
  }
  qint64 numero = 0;
  try {
    // Its number is given once the invoice stands (below): an invoice
    // undone gives none.
    AgregaConSiguienteNumero(
        encabezados, QStringLiteral("CLDOC_F"),
        [&](qint64 siguiente) {
          return u.Agrega(
              encabezados, QStringLiteral("E"),
              [&](db::Dataset& e) {
                EscribeValores(e, ValoresCon(datos, kEncabezadoFactura));
                Campo(e, "CLDOC_F").SetAsInteger(siguiente);
              },
              true);
        },
        NumeroDado::AlTerminar);
    numero = Campo(encabezados, "CLDOC_F").AsInteger();
    // What the undo needs of it, should a later step fail.
    if (!u.Resultado(QStringLiteral("EN")).has_value()) u.Anota(QStringLiteral("EN"), {QString::number(numero)});
    const QString texto = QString::number(numero);
    for (qsizetype k = 0; k < lineas.size(); ++k)
      u.Agrega(partidas, QStringLiteral("L%1").arg(k + 1), [&](db::Dataset& l) {
        EscribeValores(l, lineas[k]);
        Campo(l, "CLDOC_FD").SetAsString(texto);
      });
    // The remissions' marks last: the invoice stands whole before a
    // remission says it is billed.
    remisiones->Marca(numero, FormaDe(u));
  } catch (const std::exception&) {
    // Nothing of the invoice is left; the remissions can be invoiced again.
    remisiones.reset();
    QuitaFactura(u, encabezados, partidas, lineas.size());
    throw;
  }
  // The remissions' currency under the same hold: let go of before, their
  // rows may be locked by another station's look at them when written.
  if (u.Dato(QStringLiteral("monedaNacional")) == u"S")
    u.Fija(QStringLiteral("MN"), [&] { remisiones->Cambia(MonedaNacional); });
  // Written, the remissions' rows are let go (the claims stay with the
  // unit).
  remisiones.reset();
  TerminaFacturaHecha(u, datos, numero);
  DaNumero(encabezados, numero);
  u.Termina();
  return numero;
}

}  // namespace

bool ConfirmaGenerarFactura(QWidget* padre) {
  TFormaAdvertencia confirma(padre);
  confirma.Label1->setText(kConfirma);
  confirma.ShowModal();
  return confirma.Tag() == 1;
}

UnidadTrabajo* DiarioFactura(TFormaCapturaRapida& p) {
  if (!p.Estacion().Tiene()) return nullptr;
  // One journal per screen, with its claim, opened when first asked for.
  struct Diario {
    std::unique_ptr<trabajos::Reclamo> reclamo;
    std::unique_ptr<UnidadTrabajo> unidad;
  };
  static QHash<TFormaCapturaRapida*, std::shared_ptr<Diario>> diarios;
  std::shared_ptr<Diario>& d = diarios[&p];
  if (!d) {
    d = std::make_shared<Diario>();
    QObject::connect(&p, &QObject::destroyed, [pantalla = &p] { diarios.remove(pantalla); });
  }
  return &trabajos::AbreDiario(p.Estacion().Carpeta(), ArchivoDiario(p.Estacion().Numero()), CarpetaDatosEmpresa(),
                               d->reclamo, d->unidad);
}

namespace {

// The invoice of the unit pending in `u`, which `ventana` left unfinished,
// finished and written to the event log.
void TerminaFacturaAjena(UnidadTrabajo& u, const QString& ventana) {
  const QString remision = u.Dato(QStringLiteral("remisionNumero"));
  const qint64 numero = TerminaFactura(u);
  RegistraBitacora(QStringLiteral("Se terminó la factura %1 de la remisión %2, que %3 dejó a medias al detenerse")
                       .arg(numero)
                       .arg(remision, ventana));
}

// A dead station's invoice of a remission, of any PC, finished by whichever
// station looks at the company's unfinished work.
const trabajos::Terminador kTerminaFacturas(QStringLiteral("FacturaRemision"), [](const trabajos::Diario& d) {
  UnidadTrabajo u(d.carpeta, d.archivo);
  if (!u.Pendiente()) return;
  const QString ventana = d.quien.isEmpty() ? QStringLiteral("otra estación") : d.quien;
  const QString remision = u.Dato(QStringLiteral("remisionNumero"));
  try {
    TerminaFacturaAjena(u, ventana);
  } catch (const trabajos::Rechazo& r) {
    // An invoice that never took its remission (cancelled, invoiced or
    // held by another station's work): given up, told in the log only.
    if (u.Pendiente()) throw;
    RegistraBitacora(QStringLiteral("No se terminó la factura de la remisión %1, que %2 dejó sin empezar: %3")
                         .arg(remision, ventana, r.mensaje()));
  }
});

}  // namespace

qint64 EscribeFacturaDeRemisiones(TFormaCapturaRapida& p, const FacturaDeRemisiones& f) {
  UnidadTrabajo* u = DiarioFactura(p);
  if (!u) throw plat::Error(plat::Clase::Estado, QStringLiteral("La ventana no tiene tabla de captura"));
  // An invoice the station left unfinished is finished first.
  if (u->Pendiente()) TerminaFactura(*u);
  // Everything the invoice writes, fixed before its first write.
  UnidadTrabajo::Datos datos = {
      {"carpeta", facturacion::CarpetaFacturas()},
      {"carpetaCuentas", CarpetaDeTabla(QStringLiteral("Cucobrar.dbf"))},
      {"forma", f.forma == facturacion::Forma::Multiple ? QStringLiteral("M") : QStringLiteral("R")},
      {"remisionNumero", f.remision},
      {"bitacora", Si(!f.remision.isEmpty() && p.BitacoraVenta)},
      {"nombre", f.nombre},
      // Every invoice made from remissions raises its customer's balance
      // (a journal of an earlier version's "Factura" says "N": it raised
      // nothing, and its finish keeps to that).
      {"saldo", Si(true)},
      {"monedaNacional", Si(f.monedaNacional)},
  };
  f.remisiones.AgregaDatos(datos, QStringLiteral("remisiones"));
  // The note's folder a datum of its own, which the journal names by its
  // role as it does the others.
  datos.append({QStringLiteral("notaCarpeta"), f.nota.section(u'\n', 0, 0)});
  datos.append({QStringLiteral("nota"), f.nota.section(u'\n', 1)});
  for (const auto& [campo, valor] : f.encabezado) datos.append({kEncabezadoFactura + campo, CodificaValor(valor)});
  for (const ValoresFila& linea : f.lineas) datos.append({QStringLiteral("linea"), CodificaValores(linea).join(u'\t')});
  for (const auto& [campo, valor] : f.cobro) datos.append({kCobro + campo, CodificaValor(valor)});
  u->Inicia(datos, trabajos::Quien(QStringLiteral("la ventana de venta ") + QString::number(p.Estacion().Numero())));
  return TerminaFactura(*u);
}

qint64 GeneraFacturaDeRemision(TFormaCapturaRapida& p, const QString& version,
                               const facturacion::RemisionesFacturadas* remisiones) {
  db::Tabla& remision = *p.TablaFacturae;
  // The invoice copies the remission as the screen shows it, header and
  // lines; its save takes the remission and finds it still that version
  // (its CONTROL), so what the invoice copies is what the remission holds.
  db::Tabla encabezados;
  AbreTabla(encabezados, facturacion::CarpetaFacturas(), kFacturaE, QStringLiteral("INUMENC"));

  // The amounts: the document's subtotal and tax less its discount, the
  // discount to cents (halves away from zero).
  const Dinero total = p.Totales.SubtotalVenta + p.Totales.IvaVenta;
  const Dinero descuento = PorcentajeACentavos(total, ValorNumerico(p.EditDESFI_F->text()));
  const Dinero neto = total - descuento;
  const QString tipoPago = p.TipoPago->currentText();
  // A control of its own, never its remission's: the invoice counts in its
  // customer's balance, as every invoice made from remissions does.
  // (Earlier versions' invoices of this route carry their remission's
  // control and raised nothing: cuentas::SaldoDeFactura knows them by it.)
  const qint64 control = cuentas::ControlDeFactura(NumeroControl(), QStringLiteral("R") + p.EditCLDOC_F->text());

  FacturaDeRemisiones f;
  // The version the screen showed, which its lines are copied from.
  f.remisiones = {remision.Carpeta(),
                  {{Campo(remision, "CLDOC_F").AsInteger(),
                    version.isEmpty() ? trabajos::Version::De(remision).Texto() : version}}};
  f.remision = p.EditCLDOC_F->text();
  f.monedaNacional = true;
  if (remisiones) {
    f.remisiones = *remisiones;
    f.monedaNacional = false;
  }
  if (p.BitacoraVenta) LeeNombreUsuario(p.usuario->text(), CarpetaPrograma(QString()), f.nombre);
  const auto fija = [&f](const QString& campo, const QVariant& valor) { FijaValor(f.encabezado, campo, valor); };
  for (const QString& nombre : remision.NombresCampos())
    if (encabezados.FindField(nombre)) fija(nombre, remision.FieldByName(nombre).Value());
  fija(QStringLiteral("CLPED_F"), QStringLiteral("R") + p.EditCLDOC_F->text());
  fija(QStringLiteral("CONTROL"), control);
  for (const char* fecha : {"FEDOC_F", "FEVEN_F", "FEENT_F"}) fija(QString::fromLatin1(fecha), fs::Hoy());
  if (cuentas::PagoACredito(tipoPago)) {
    fija(QStringLiteral("ABONO_F"), 0.0);
    fija(QStringLiteral("SALDO_F"), remision.FieldByName(QStringLiteral("IMTOD_F")).Value());
  } else {
    // Paid at the counter: paid whole, owing nothing.
    fija(QStringLiteral("ABONO_F"), neto.Texto());
    fija(QStringLiteral("SALDO_F"), 0.0);
  }
  fija(QStringLiteral("STATU_F"), QStringLiteral("G"));
  if (!tipoPago.isEmpty()) {
    fija(QStringLiteral("METOD_F"), tipoPago);
    fija(QStringLiteral("FORMA_F"), kFormaPago);
  }
  f.lineas = CopiaPartidasAFactura(p, control);
  if (!cuentas::PagoACredito(tipoPago)) f.cobro = CobroFactura(remision, control);

  const qint64 numero = EscribeFacturaDeRemisiones(p, f);
  // The screen shows the remission as the invoice left it.
  const qint64 registro = remision.RecNo();
  if (Editando(remision)) remision.Cancel();
  remision.Refresh();
  remision.VeARegistro(registro);
  AgregaEstado(p, QStringLiteral(" Genero ") + Campo(remision, "REMIS_F").AsString());
  return numero;
}

bool TerminaFacturaRemisionPendiente(TFormaCapturaRapida& p) {
  try {
    UnidadTrabajo* u = DiarioFactura(p);
    if (!u || !u->Pendiente()) return true;
    const QString remision = u->Dato(QStringLiteral("remisionNumero"));
    try {
      TerminaFactura(*u);
    } catch (const std::exception& e) {
      MuestraMensaje(QStringLiteral("No se pudo terminar la factura de la remisión %1 de esta ventana: %2")
                         .arg(remision, plat::TextoError(e)));
      return false;
    }
  } catch (const std::exception& e) {
    ui::MuestraExcepcion(e);
    return false;
  }
  return true;
}

QString DiarioFacturaRemision(int estacion) { return ArchivoDiario(estacion); }

bool TerminaFacturaRemisionPendiente(TFormaCapturaRapida& p, int estacion) {
  const bool propia = p.Estacion().Tiene() && estacion == p.Estacion().Numero();
  if (propia && !TerminaFacturaRemisionPendiente(p)) return false;
  // The journals of the program folder (an earlier version's, the station's
  // own among them, or one begun while the data folder could not be reached).
  const QString ventana = propia ? QStringLiteral("esta ventana") : QStringLiteral("la ventana ") + QString::number(estacion);
  try {
    UnidadTrabajo u(CarpetaPrograma(QString()), ArchivoDiario(estacion));
    if (!u.Pendiente()) return true;
    const QString remision = u.Dato(QStringLiteral("remisionNumero"));
    try {
      TerminaFacturaAjena(u, ventana);
    } catch (const std::exception& e) {
      MuestraMensaje(QStringLiteral("No se pudo terminar la factura de la remisión %1 de %2: %3")
                         .arg(remision, ventana, plat::TextoError(e)));
      return false;
    }
  } catch (const std::exception& e) {
    ui::MuestraExcepcion(e);
    return false;
  }
  return true;
}

QList<ValoresFila> CopiaPartidasAFactura(TFormaCapturaRapida& p, qint64 control) {
  db::Tabla& captura = *p.TablaDeta;
  PostPendiente(captura);
  const double descuentoDocumento = ValorNumerico(p.EditDESFI_F->text());
  QDate fecha;
  LeeFecha(p.EditFEDOC_F->text(), fecha);
  // The stamp of the line row the screen stands on (the remission's first).
  QDate fechaLinea;
  if (HayFila(*p.TablaFacturaD)) fechaLinea = Campo(*p.TablaFacturaD, "FEDOC_FD").AsDate();
  const QString usuarioLinea = p.OcultarVendedor1->isChecked() ? p.LabelVendedor->text() : p.usuario->text();
  QList<ValoresFila> lineas;
  for (captura.First(); !captura.Eof(); captura.Next()) {
    const auto de = [&](const char* n) -> db::Campo& { return Campo(captura, n); };
    if (de("CLAVE").AsString().isEmpty()) continue;
    const Dinero precio = registro::LeeImporte(de("PRECIO")).value_or(Dinero());
    ValoresFila l;
    const auto fija = [&](const char* n, const QVariant& v) { l.append({QString::fromLatin1(n), v}); };
    fija("CONTROL", control);
    fija("CLPRO_FD", de("CLAVE").Value());
    fija("CANTI_FD", de("CANTIDAD").Value());
    fija("PENDI_FD", de("TARA").Value());
    fija("DEPRO_FD", de("PRODUCTO").Value());
    fija("PUNPR_FD", de("PRECIO").Value());
    fija("PREDE_FD", PrecioNetoPartida(precio, de("DESCUENTO").AsFloat(), de("DESCUENTO2").AsFloat(),
                                       de("DESCUENTO3").AsFloat(), descuentoDocumento)
                         .Texto());
    fija("IMPOR_FD", (precio * de("CANTIDAD").AsFloat()).Texto());
    fija("COPRO_FD", de("COSTO").Value());
    fija("PDES1_FD", de("DESCUENTO").Value());
    fija("UNIDA_FD", de("UNIDAD").Value());
    if (fecha.isValid()) fija("FEDOC_FD", fecha);
    fija("PIVA1_FD", de("IMPUESTO").Value());
    fija("FPGCX_FD", de("FPGC").Value());
    fija("TICAM_FD", de("EMPAQUE").Value());
    fija("PIVA2_FD", de("FACTOR").Value());
    fija("FECHA", qint64{SelloFecha(fechaLinea)});
    fija("TIPOX_FD", de("TIPO").Value());
    fija("HORAF_F", p.usuario->text());
    fija("NOMDI_FD", de("PROVEEDOR").Value());
    fija("USUARIO", usuarioLinea);
    fija("INICIAL", de("INICIAL").Value());
    fija("FINAL", de("FINAL").Value());
    if (de("IEPS1").AsFloat() > 0) fija("IEPS1_FD", de("IEPS1").Value());
    fija("TDOCU_FD", QStringLiteral("F"));
    lineas << l;
  }
  return lineas;
}

ValoresFila CobroFactura(const db::Dataset& remision, qint64 control) {
  const QDate hoy = fs::Hoy();
  return {{QStringLiteral("CONCE_CC"), QStringLiteral("Factura Pagada ") + Campo(remision, "CLDOC_F").AsString()},
          {QStringLiteral("TIMOV_CC"), QStringLiteral("7")},
          {QStringLiteral("FEAPL_CC"), hoy},
          {QStringLiteral("FEVEN_CC"), hoy},
          {QStringLiteral("IMCUE_CC"), Campo(remision, "IMTOD_F").Value()},
          {QStringLiteral("ABONO_CC"), Campo(remision, "IMTOD_F").Value()},
          {QStringLiteral("CONTROL"), control},
          {QStringLiteral("OPERA_CC"), QStringLiteral("A")},
          {QStringLiteral("CLCLI_CC"), QStringLiteral("1")}};
}

void RegistraCobroFactura(UnidadTrabajo& u, db::Tabla& cuentas, const ValoresFila& cobro, qint64 numero) {
  u.Agrega(cuentas, QStringLiteral("C"), [&](db::Dataset& c) {
    Campo(c, "NUFAC_CC").SetAsString(QString::number(numero));
    EscribeValores(c, cobro);
  });
}

void Factura1Click(TFormaCapturaRapida& p, const facturacion::RemisionesFacturadas* remisiones) {
  // The remission as the screen shows it: the version whose lines the
  // invoice copies. Another version stored since is refused before the
  // checks read the row. (Listed remissions carry their own versions.)
  const QString version = p.VersionMostrada();
  if ((!remisiones && p.VistaCambiada()) || !ValidaFacturacion(p, false)) return;
  AgregaEstado(p, QStringLiteral(" GENERANDO FACTURA..."));
  QThread::msleep(600);
  try {
    GeneraFacturaDeRemision(p, version, remisiones);
  } catch (const std::exception& e) {
    // Nothing of the invoice is left; the remission can be invoiced again.
    p.FacturaDerivada = false;
    ui::MuestraExcepcion(e);
    return;
  }
  db::Tabla& e = *p.TablaFacturae;
  if (p.TablaFacturaD->Active()) p.TablaFacturaD->First();
  // The remission is a saved document: it stays shown as one, its header
  // not held in edit, where a key typed would change it without
  // "Modificar".
  p.DocumentoNuevo = true;
  const QString numero = Campo(e, "CLDOC_F").AsString();
  if (p.TablaFacturaD->Active()) {
    p.TablaFacturaD->SetRange({numero}, {numero});
    p.TablaFacturaD->First();
  }
  p.MuestraDocumento();
  p.Detalle->setFocus(Qt::OtherFocusReason);
}

void FacturaeImprimir1Click(TFormaCapturaRapida& p) {
  // The remission as the screen shows it: the version its lines come from.
  const QString version = p.VersionMostrada();
  if (p.VistaCambiada() || !ValidaFacturacion(p, true)) return;
  const qint64 remision = Campo(*p.TablaFacturae, "CLDOC_F").AsInteger();
  // Saved as an invoice made from the remission, which its save marks.
  p.FacturaDeRemisiones = true;
  p.RemisionesDeFactura =
      facturacion::RemisionesFacturadas{p.TablaFacturae->Carpeta(),
                                        {{remision, version}}}
          .Texto();
  GuardaVentaEnBufer(p, u'C');
  CargaVentaDeBufer(p, u'F');
  if (p.TablaFacturaD->Active()) p.TablaFacturaD->First();
  p.HabilitaCaptura();
  p.EditCLCLI_F->setFocus(Qt::OtherFocusReason);
  p.DocumentoNuevo = true;
  EditaFila(*p.TablaFacturae);
  p.BotonGuardarClick();
  // A save stopped midway is finished by F10 (the remission is marked only
  // once its invoice is saved); one refused before it wrote (the remission
  // changed, cancelled or invoiced at another station) leaves nothing of
  // the invoice, and the remission is shown again.
  if (p.FacturaDerivada || ui::Tag(p.BotonNuevo) == 1) {
    if (p.GuardadoPendiente()) return;
    DescartaDerivado(p);
    p.Base->setCurrentText(QStringLiteral("Remisión"));
    p.BaseChange();
    if (p.TablaFacturae->FindKey({remision})) p.MuestraDocumento();
    return;
  }

  MonedaNacional(*p.TablaFacturae);
  p.DocumentoOrigen = CodigoOrigen(QStringLiteral("F"), p.EditCLDOC_F->text());
  // Back on the remissions, in their folder (configuration line 63 when set).
  p.Base->setCurrentText(QStringLiteral("Remisión"));
  p.BaseChange();
  if (p.TablaFacturae->FindKey({remision})) p.MuestraDocumento();
}
