/*
 * Decides which standing invoice bills a remission by reading the REMIS_F and CLPED_F marks on its
 * header and looking the number up in FacturaE.dbf of one or two folders. It also takes remissions
 * for an invoice and marks them, and undoes an invoice that billed one, each as named steps of a
 * UnidadTrabajo. Facturacion keeps its own writable remission table in tabla_ from Toma until it
 * is destroyed, and Marca and Cambia take it first when Toma has not run. TomaFacturaDeRemision
 * journals its answer under "FR", so a run again hands DeshaceFactura the same Cobro.
 * DeshaceFactura then gives back stock, removes the balance, cancels the invoice and frees its
 * other remissions, in that order.
 */
#include "pos/RemisionFacturada.h"

#include "customers/CuentasCobrar.h"
#include "foundation/TomaDocumento.h"
#include "foundation/UnidadTrabajo.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "pos/CaptuRap_comun.h"
#include "pos/CuentasVenta.h"
#include "pos/DocumentosVenta.h"
#include "pos/EscrituraGuardado.h"
#include "pos/PartidasDocumento.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

namespace facturacion {

namespace {

// File names only; each call opens them in a folder it is given, through Abre or ApuntaTabla.
const QString kFacturas = QStringLiteral("FacturaE.dbf");
const QString kPartidasFactura = QStringLiteral("FacturaD.dbf");
const QString kRemisiones = QStringLiteral("Remision.dbf");
const QString kPartidasRemision = QStringLiteral("RemisioD.dbf");
const QString kRutaFacturas = QStringLiteral("rutaf.dat");
// The step that journals the invoice an undo undoes.
const QString kPasoCobro = QStringLiteral("FR");

// Trimmed, so a field's padding never enters the comparisons below.
QString Texto(const db::Dataset& t, const char* campo) {
  return t.FieldByName(QString::fromLatin1(campo)).AsString().trimmed();
}

// A text of digits alone, as a number; 0 for any other.
qint64 Numero(const QString& texto) {
  // Examples: "0042" gives 42, while "", "-5" and "12a" give 0; a digit run too long for qint64
  // also gives 0, because toLongLong fails.
  if (texto.isEmpty()) return 0;
  for (const QChar c : texto)
    if (!c.isDigit()) return 0;
  return texto.toLongLong();
}

// Only a writable handle goes through EsperaBloqueos; a read-only one is used as soon as it opens.
void Abre(db::Tabla& t, const QString& carpeta, const QString& archivo, const QString& tag, bool soloLectura) {
  t.SetCarpeta(carpeta);
  t.SetNombreTabla(archivo);
  t.SetIndexName(tag);
  t.SetReadOnly(soloLectura);
  t.Open();
  if (!soloLectura) EsperaBloqueos(t);
}

// The folders an invoice of a mark may be in: where invoices made from
// remissions are written, then the data folder.
QStringList CarpetasDeFacturas() {
  QStringList carpetas{CarpetaFacturas()};
  const QString datos = CarpetaDeTabla(kFacturas);
  // Compared without case, so "C:\Datos" and "c:\datos" are searched once, not twice.
  if (carpetas.first().compare(datos, Qt::CaseInsensitive) != 0) carpetas << datos;
  return carpetas;
}

// The invoice `numero` found standing (not cancelled): the folder it is in.
std::optional<QString> FacturaViva(qint64 numero) {
  // The first folder whose table has the number decides: found cancelled there, the answer is
  // nullopt and the data folder is never searched.
  for (const QString& carpeta : CarpetasDeFacturas()) {
    db::Tabla facturas;
    Abre(facturas, carpeta, kFacturas, QStringLiteral("INUMENC"), true);
    if (!facturas.FindKey({numero})) continue;
    if (Texto(facturas, "STATU_F") == QString(kEstadoCancelada)) return std::nullopt;
    return carpeta;
  }
  return std::nullopt;
}

QString MarcaDe(qint64 factura, Forma forma) {
  // For invoice 57, Forma::Remision gives "F57" and Forma::Multiple gives "57".
  return forma == Forma::Remision ? QStringLiteral("F") + QString::number(factura) : QString::number(factura);
}

const char* CampoDe(Forma forma) { return forma == Forma::Remision ? "REMIS_F" : "CLPED_F"; }

QStringList Codifica(const std::optional<Cobro>& c) {
  // An empty list journals no invoice; Decodifica reads any list shorter than three back as
  // nullopt.
  if (!c) return {};
  return {QString::number(c->factura), c->marca, c->carpeta};
}

std::optional<Cobro> Decodifica(const QStringList& v) {
  if (v.size() < 3) return std::nullopt;
  return Cobro{v[0].toLongLong(), v[1], v[2]};
}

// The marks earlier versions left on the lines of remission `numero` when
// it was billed: the legacy window's TREGI_FD "F", the origin marks of a
// range in TDOCU_FD. Cleared, the remission's lines are billable again.
void LiberaPartidas(db::Tabla& lineas, const QString& numero) {
  // Each line is edited only when it holds one of the two marks; an edit that fails is cancelled,
  // so the row is not left in edit.
  lineas.SetRange({numero}, {numero});
  for (lineas.First(); !lineas.Eof(); lineas.Next()) {
    const bool registro = Texto(lineas, "TREGI_FD") == u"F";
    const bool documento = !Texto(lineas, "TDOCU_FD").isEmpty();
    if (!registro && !documento) continue;
    lineas.Edit();
    try {
      if (registro) lineas.FieldByName(QStringLiteral("TREGI_FD")).Clear();
      if (documento) lineas.FieldByName(QStringLiteral("TDOCU_FD")).Clear();
      lineas.Post();
    } catch (...) {
      if (Editando(lineas)) lineas.Cancel();
      throw;
    }
  }
  lineas.CancelRange();
}

// Walks every row of the remission table, not a range, because a mark may name the invoice in
// either field; `salvo` keeps its marks.
QList<qint64> LiberaRemisiones(qint64 factura, qint64 salvo) {
  QList<qint64> libres;
  db::Tabla remisiones;
  ApuntaTabla(remisiones, kRemisiones);
  EsperaBloqueos(remisiones);
  remisiones.Open();
  db::Tabla lineas;
  ApuntaTabla(lineas, kPartidasRemision);
  // One line handle for every remission: LiberaPartidas moves its range to each remission's number
  // in turn.
  lineas.SetIndexName(QStringLiteral("CLDOC_FD"));
  EsperaBloqueos(lineas);
  lineas.Open();
  const QString porRemision = MarcaDe(factura, Forma::Remision);
  const QString porMultiple = MarcaDe(factura, Forma::Multiple);
  const auto nombra = [&](const db::Dataset& fila) {
    return Texto(fila, "REMIS_F") == porRemision || Texto(fila, "CLPED_F") == porMultiple;
  };
  for (remisiones.First(); !remisiones.Eof(); remisiones.Next()) {
    const qint64 numero = remisiones.FieldByName(QStringLiteral("CLDOC_F")).AsInteger();
    if (numero == salvo || !nombra(remisiones)) continue;
    // Read again under the row's lock: another invoice may have taken it
    // since.
    remisiones.Edit();
    try {
      // Checked again after Edit, because a mark may have changed between the scan and the lock; a
      // row no longer naming the invoice is left unchanged.
      if (!nombra(remisiones)) {
        remisiones.Cancel();
        continue;
      }
      // A row carrying both marks for this invoice, "F57" and "57", gets both cleared.
      if (Texto(remisiones, "REMIS_F") == porRemision) remisiones.FieldByName(QStringLiteral("REMIS_F")).Clear();
      if (Texto(remisiones, "CLPED_F") == porMultiple) remisiones.FieldByName(QStringLiteral("CLPED_F")).Clear();
      remisiones.Post();
    } catch (...) {
      if (Editando(remisiones)) remisiones.Cancel();
      throw;
    }
    // Lines are freed only after the header Post succeeds; a header skipped above keeps its lines'
    // marks.
    LiberaPartidas(lineas, QString::number(numero));
    libres << numero;
  }
  return libres;
}

}  // namespace

bool ConjuntaSinMarcas(const QString& carpeta, qint64 numero, qint64 control, const QString& origen) {
  // A zero, blank or non-numeric origin, or no FacturaD.dbf in the folder, rules it out before any
  // table is opened.
  if (numero <= 0 || Numero(origen.trimmed()) == 0 || !db::Tabla::Existe(carpeta, kPartidasFactura)) return false;
  db::Tabla lineas;
  Abre(lineas, carpeta, kPartidasFactura, QStringLiteral("CLDOC_FD"), true);
  const QString n = QString::number(numero);
  lineas.SetRange({n}, {n});
  bool alguna = false;
  for (lineas.First(); !lineas.Eof(); lineas.Next()) {
    // Lines with another CONTROL under the same number are skipped; only those of `control` count,
    // and no such line at all gives false.
    if (lineas.FieldByName(QStringLiteral("CONTROL")).AsInteger() != control) continue;
    if (!Texto(lineas, "TDOCU_FD").isEmpty()) return false;
    alguna = true;
  }
  return alguna;
}

QString CarpetaFacturas() {
  try {
    // A blank first line, no line, or a plat::Error while reading all fall back to the data folder
    // of FacturaE.dbf.
    const std::optional<QString> linea = PrimeraLinea(kRutaFacturas);
    if (linea && !linea->trimmed().isEmpty()) return linea->trimmed();
  } catch (const plat::Error&) {
  }
  return CarpetaDeTabla(kFacturas);
}

std::optional<Cobro> FacturaQueCobra(const db::Dataset& remision) {
  // REMIS_F is asked first; when it names an invoice that is not standing, CLPED_F is still asked.
  const QString remisionF = Texto(remision, "REMIS_F");
  if (!remisionF.isEmpty()) {
    // The 'F' is matched without case. "F57" gives 57, while "F" or "X12" give 0 and count as
    // billing without a lookup.
    const qint64 n = remisionF.startsWith(u'F', Qt::CaseInsensitive) ? Numero(remisionF.mid(1)) : 0;
    // A mark that names no invoice this program can look for bills it.
    if (n == 0) return Cobro{0, remisionF, QString()};
    if (const std::optional<QString> carpeta = FacturaViva(n)) return Cobro{n, remisionF, *carpeta};
  }
  const QString origen = Texto(remision, "CLPED_F");
  // Unlike REMIS_F, a CLPED_F that is not all digits bills nothing.
  if (const qint64 n = Numero(origen); n > 0) {
    if (const std::optional<QString> carpeta = FacturaViva(n)) return Cobro{n, origen, *carpeta};
  }
  return std::nullopt;
}

bool ConAbonos(const Cobro& cobro) {
  // A Cobro whose mark names no number has no folder to look in, so it has no payments.
  if (cobro.factura <= 0) return false;
  db::Tabla facturas;
  Abre(facturas, cobro.carpeta, kFacturas, QStringLiteral("INUMENC"), true);
  return facturas.FindKey({cobro.factura}) && facturas.FieldByName(QStringLiteral("ABONO_F")).AsFloat() > 0;
}

QString MensajeCancelada(const QString& remision) {
  return QStringLiteral("La Remisión %1 está CANCELADA: no se puede facturar").arg(remision);
}

QString MensajeFacturada(const QString& remision, const Cobro& cobro) {
  // With no number to name, the refusal quotes the mark itself.
  if (cobro.factura == 0) return QStringLiteral("La Remisión %1 ya se FACTURO (%2)").arg(remision, cobro.marca);
  return QStringLiteral("La Remisión %1 ya se FACTURO en la Factura %2").arg(remision).arg(cobro.factura);
}

void RevisaParaFacturar(const db::Dataset& remision) {
  const QString numero = Texto(remision, "CLDOC_F");
  // The cancelled check comes first, so a cancelled remission that is also marked is refused as
  // cancelled.
  if (Texto(remision, "STATU_F") == QString(kEstadoCancelada)) throw trabajos::Rechazo(MensajeCancelada(numero));
  if (const std::optional<Cobro> c = FacturaQueCobra(remision)) throw trabajos::Rechazo(MensajeFacturada(numero, *c));
}

QString VersionParaCargar(const db::Dataset& remision, const QString& tabla) {
  // The version is read before the hold check below, so a work that takes the remission in between
  // changes the version the save later compares.
  const QString version = trabajos::Version::De(remision).Texto();
  LibresParaCargar(tabla, {Texto(remision, "CLDOC_F")});
  return version;
}

void LibresParaCargar(const QString& tabla, const QStringList& numeros) {
  if (numeros.isEmpty()) return;
  QList<trabajos::Documento> documentos;
  for (const QString& numero : numeros) documentos.append({tabla, QStringLiteral("Remisión"), numero});
  // A non-empty answer is the text naming the holding work; it is thrown with the Bloqueado class,
  // which TomaDeCaptura passes on unchanged.
  const QString ajeno = trabajos::TrabajoQueTieneAlguno(CarpetaDatosEmpresa(), documentos);
  if (!ajeno.isEmpty()) throw trabajos::Rechazo(ajeno, plat::Clase::Bloqueado);
}

void TomaParaFacturar(UnidadTrabajo& u, db::Tabla& remisiones, const QList<std::pair<qint64, QString>>& cuales,
                      const QString& carpetaDatos) {
  QList<trabajos::Pedido> pedidos;
  for (const auto& [numero, version] : cuales)
    pedidos.append({{remisiones.NombreTabla(), QStringLiteral("Remisión"), QString::number(numero)},
                    trabajos::Version::DeTexto(version)});
  const auto sinFila = [&](const trabajos::Documento& remision) {
    return trabajos::Rechazo(
        QStringLiteral("La Remisión %1 ya no existe en %2").arg(remision.numero, remisiones.NombreTabla()));
  };
  const auto ubica = [&](const trabajos::Documento& remision) {
    if (!remisiones.FindKey({remision.numero.toLongLong()})) throw sinFila(remision);
  };
  if (Editando(remisiones)) remisiones.Cancel();
  // Tracks the remission being located, so a NoExiste error raised later in the take can name it;
  // while it is still null, the error is rethrown as it came.
  const trabajos::Documento* actual = nullptr;
  try {
    trabajos::TomaEncabezados(remisiones, u, carpetaDatos, pedidos, [&](const trabajos::Documento& remision) {
      actual = &remision;
      ubica(remision);
    }, [](const db::Dataset& fila) { RevisaParaFacturar(fila); });
  } catch (const trabajos::Rechazo&) {
    // Caught first, so a refusal passes on as it is and is never rewritten by the handler below.
    throw;
  } catch (const plat::Error& e) {
    // Deleted by another station since it was found.
    if (e.clase() == plat::Clase::NoExiste && actual) throw sinFila(*actual);
    throw;
  }
}

void Marca(UnidadTrabajo& u, const QString& paso, db::Tabla& remisiones, qint64 numero, qint64 factura, Forma forma) {
  // The whole body is the step, so a run again reads the row afresh.
  u.Fija(paso, [&] {
    const QString texto = QString::number(numero);
    if (Editando(remisiones)) remisiones.Cancel();
    if (!remisiones.FindKey({numero}))
      throw plat::Error(plat::Clase::NoExiste,
                        QStringLiteral("La Remisión %1 ya no existe en %2").arg(texto, remisiones.NombreTabla()));
    remisiones.Edit();
    try {
      db::Campo& campo = remisiones.FieldByName(QString::fromLatin1(CampoDe(forma)));
      const QString propia = MarcaDe(factura, forma);
      // Example, invoice 57 by Forma::Remision: REMIS_F already "F57" is cancelled and left
      // unwritten. "F40" with invoice 40 standing stops the step, while "F40" with invoice 40
      // cancelled is overwritten.
      if (campo.AsString().trimmed() == propia) {
        remisiones.Cancel();
        return;
      }
      // FacturaQueCobra reads both fields, so a live invoice named in the other field stops it
      // too; an unreadable mark (factura 0) stops any invoice but 0.
      if (const std::optional<Cobro> c = FacturaQueCobra(remisiones); c && c->factura != factura)
        throw plat::Error(plat::Clase::General, MensajeFacturada(texto, *c));
      campo.SetAsString(propia);
      remisiones.Post();
    } catch (...) {
      if (Editando(remisiones)) remisiones.Cancel();
      throw;
    }
  });
}

QList<qint64> Libera(UnidadTrabajo& u, const QString& paso, qint64 factura, qint64 salvo) {
  QList<qint64> libres;
  // A zero or negative number records no step and frees nothing.
  if (factura <= 0) return libres;
  // The list is filled only by the lambda; when u.Fija does not run it, the result is empty.
  u.Fija(paso, [&] { libres = LiberaRemisiones(factura, salvo); });
  return libres;
}

QString RemisionesFacturadas::Texto() const {
  // Example: folder "D:/emp" with {3,"a"} and {5,"b"} gives "D:/emp\n3 a\n5 b"; no remissions give
  // an empty text without the folder.
  if (remisiones.isEmpty()) return QString();
  QStringList lineas{carpeta};
  for (const auto& [numero, version] : remisiones) lineas << QString::number(numero) + u' ' + version;
  return lineas.join(u'\n');
}

RemisionesFacturadas RemisionesFacturadas::De(const QString& texto) {
  RemisionesFacturadas r;
  if (texto.isEmpty()) return r;
  const QStringList lineas = texto.split(u'\n');
  r.carpeta = lineas.value(0);
  for (const QString& linea : lineas.mid(1)) {
    // A line with no blank is the comma form: "3,5" gives remissions 3 and 5, each with
    // DelBloqueo's version. An empty line adds nothing.
    if (!linea.contains(u' ')) {
      for (const QString& n : linea.split(u',', Qt::SkipEmptyParts))
        r.remisiones.append({n.toLongLong(), trabajos::Version::DelBloqueo().Texto()});
      continue;
    }
    // Everything after the first blank is the version, so "3 a b" keeps "a b".
    r.remisiones.append({linea.section(u' ', 0, 0).toLongLong(), linea.section(u' ', 1)});
  }
  return r;
}

void RemisionesFacturadas::AgregaDatos(UnidadTrabajo::Datos& datos, const QString& clave) const {
  if (Vacia()) {
    // An empty value under `clave`, which DeDatos reads back as no remissions.
    datos.append({clave, QString()});
    return;
  }
  datos.append({clave + QStringLiteral("Carpeta"), carpeta});
  // section(u'\n', 1) drops the folder line and keeps the rest, since the folder has a datum of
  // its own.
  datos.append({clave, Texto().section(u'\n', 1)});
}

RemisionesFacturadas RemisionesFacturadas::DeDatos(const UnidadTrabajo::Datos& datos, const QString& clave) {
  std::optional<QString> lista, enCarpeta;
  for (const auto& [nombre, valor] : datos) {
    // When a name repeats, its last value wins.
    if (nombre == clave) lista = valor;
    else if (nombre == clave + QStringLiteral("Carpeta")) enCarpeta = valor;
  }
  if (!lista || lista->isEmpty()) return {};
  // Without a "<clave>Carpeta" datum, the list is read in the earlier form, its first line being
  // the folder.
  return De(enCarpeta ? *enCarpeta + u'\n' + *lista : *lista);
}

Facturacion::Facturacion(UnidadTrabajo& u, const RemisionesFacturadas& remisiones, const QString& carpetaDatos)
    : u_(u), remisiones_(remisiones), carpetaDatos_(carpetaDatos) {}

Facturacion::~Facturacion() {
  // Nothing was taken, so nothing is held. A std::exception from the release is swallowed, so the
  // destructor does not throw.
  if (!tabla_) return;
  try {
    if (Editando(*tabla_)) tabla_->Cancel();
    tabla_->SueltaRetenidos();
  } catch (const std::exception&) {
  }
}

void Facturacion::Toma() {
  if (remisiones_.Vacia()) return;
  // tabla_ is set before the take, so even a refused take leaves the table for the destructor to
  // release.
  tabla_ = std::make_unique<db::Tabla>();
  Abre(*tabla_, remisiones_.carpeta, kRemisiones, QStringLiteral("INUMENC"), false);
  TomaParaFacturar(u_, *tabla_, remisiones_.remisiones, carpetaDatos_);
}

void Facturacion::TomaDeCaptura() {
  try {
    Toma();
  } catch (const trabajos::Rechazo& r) {
    // Another station's hold is rethrown as it is; any other refusal keeps its class and gets the
    // way out appended.
    if (r.clase() == plat::Clase::Bloqueado) throw;
    throw trabajos::Rechazo(
        r.mensaje() + QStringLiteral(". Borrar sus partidas no la quita de esta factura: deje la captura con "
                                     "Registro > \"Cancela Movimiento\" y vuelva a leer las remisiones sin ella"),
        r.clase());
  }
}

void Facturacion::Marca(qint64 factura, Forma forma) {
  if (remisiones_.Vacia()) return;
  if (!tabla_) Toma();
  for (const auto& [numero, version] : remisiones_.remisiones)
    facturacion::Marca(u_, QStringLiteral("RF") + QString::number(numero), *tabla_, numero, factura, forma);
}

void Facturacion::Cambia(const std::function<void(db::Tabla& remisiones)>& cambio) {
  if (remisiones_.Vacia()) return;
  if (!tabla_) Toma();
  for (const auto& [numero, version] : remisiones_.remisiones) {
    if (Editando(*tabla_)) tabla_->Cancel();
    // A remission whose row is gone is passed over without calling `cambio`.
    if (tabla_->FindKey({numero})) cambio(*tabla_);
  }
}

std::optional<Cobro> TomaFacturaDeRemision(UnidadTrabajo& u, const db::Dataset& remision, const QString& carpetaDatos) {
  // A journaled answer wins over the marks as they read now, even when it was none (an empty
  // list).
  if (const auto anotado = u.Resultado(kPasoCobro)) return Decodifica(*anotado);
  std::optional<Cobro> cobro = FacturaQueCobra(remision);
  // A mark naming no number is returned and journaled without a lookup; DeshaceFactura then does
  // nothing with it.
  if (cobro && cobro->factura > 0) {
    db::Tabla facturas;
    Abre(facturas, cobro->carpeta, kFacturas, QStringLiteral("INUMENC"), false);
    if (!facturas.FindKey({cobro->factura})) {
      cobro.reset();
    } else {
      // Taken as the remission is: another station's work on the invoice
      // refuses this undo before its first write. Cancelled meanwhile, it
      // bills nothing.
      bool vigente = true;
      trabajos::TomaEncabezado(facturas, &u, carpetaDatos,
                               trabajos::Documento{kFacturas, QStringLiteral("Factura"), QString::number(cobro->factura)},
                               trabajos::Version::DelBloqueo(), [&](const db::Dataset& fila) {
                                 vigente = Texto(fila, "STATU_F") != QString(kEstadoCancelada);
                               });
      if (!vigente) cobro.reset();
    }
  }
  // Journaled even when none bills it, so a run again takes the same branch.
  u.Anota(kPasoCobro, Codifica(cobro));
  return cobro;
}

void DeshaceFactura(UnidadTrabajo& u, const Cobro& cobro, qint64 remision, const DeshaceCobro& d) {
  // A mark that named no invoice has nothing to undo.
  if (cobro.factura <= 0) return;
  const QString numero = QString::number(cobro.factura);
  db::Tabla facturas;
  Abre(facturas, cobro.carpeta, kFacturas, QStringLiteral("INUMENC"), false);
  db::Tabla lineas;
  Abre(lineas, cobro.carpeta, kPartidasFactura, QStringLiteral("CLDOC_FD"), false);
  // The row is sought afresh on each call because the steps run one after another: once "CF" has
  // cancelled it, this returns false.
  const auto vigente = [&] {
    return facturas.FindKey({cobro.factura}) && Texto(facturas, "STATU_F") != QString(kEstadoCancelada);
  };
  // What its own lines took comes back (a line carried from remissions took
  // nothing), read while it stands.
  if (vigente()) {
    VentaRestituida venta;
    venta.letra = u'F';
    venta.tipo = QStringLiteral("Factura");
    venta.numero = numero;
    venta.control = facturas.FieldByName(QStringLiteral("CONTROL")).AsInteger();
    venta.usuario = d.usuario;
    // The restitution's own steps take this prefix, such as "VFL" for its journaled list.
    venta.prefijo = QStringLiteral("VF");
    venta.carpetaDatos = d.carpetaDatos;
    TablasRestitucion tablas;
    tablas.lineas = &lineas;
    tablas.productos = d.productos;
    tablas.kardex = d.kardex;
    tablas.movimientos = d.movimientos;
    RestituyeVenta(u, venta, tablas, d.reintentos);
  }
  // Its amount leaves its customer's balance, decided while it stands: run
  // again, it is cancelled.
  if (d.clientes) {
    QuitaSaldoGuardado(u, QStringLiteral("CxCFactura"), *d.clientes, [&] {
      if (!vigente()) return cuentas::SaldoFactura();
      return cuentas::SaldoDeFactura(facturas);
    });
  }
  u.Fija(QStringLiteral("CF"), [&] {
    // Status is written only when the invoice still stands. The lines are marked cancelled
    // whenever the step body runs.
    if (facturas.FindKey({cobro.factura}) && Texto(facturas, "STATU_F") != QString(kEstadoCancelada)) {
      facturas.Edit();
      try {
        facturas.FieldByName(QStringLiteral("STATU_F")).SetAsString(QString(kEstadoCancelada));
        facturas.Post();
      } catch (...) {
        if (Editando(facturas)) facturas.Cancel();
        throw;
      }
    }
    ::MarcaPartidasCanceladas(lineas, numero);
  });
  // Its other remissions, no longer billed, can be invoiced again.
  Libera(u, QStringLiteral("RL"), cobro.factura, remision);
}

}  // namespace facturacion
