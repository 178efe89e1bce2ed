/*
 * Reads the company's tables into one in-memory snapshot and renders that snapshot as text. Lee
 * opens a table read-only and copies every row as a map from field name to text. Toma then groups
 * sales lines under their headers by number and control, groups purchase lines by number only, and
 * indexes products, kardex rows, clients and suppliers by key. It also lists the journal files and
 * the transfer file's lines. Texto only reads the fields that Toma filled, so Toma must run first.
 */
#include "secuencias/Foto.h"

#include "foundation/TrabajosPendientes.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "secuencias/Empresa.h"
#include "pos/ExistenciasVenta.h"
#include "pos/venta_prueba.h"
#include "shell/LugarTablas.h"

#include <QDir>

namespace secuencias {

namespace {

// Every row of a company table, from its folder, in physical order, each
// field as text.
QList<Fila> Lee(const QString& archivo) {
  db::Tabla t;
  ApuntaTabla(t, archivo);
  t.SetReadOnly(true);
  t.Open();
  QStringList campos;
  // Field names are taken once, before the rows are read, so every row gets the same set of keys.
  for (int i = 0; i < t.FieldCount(); ++i) campos << t.Fields(i).Nombre();
  QList<Fila> filas;
  for (t.First(); !t.Eof(); t.Next()) {
    Fila f;
    for (const QString& c : campos) f.insert(c, t.FieldByName(c).AsString());
    filas << f;
  }
  return filas;
}

// Headers and lines of a sales family: a line belongs to the header of its
// number and control.
std::map<qint64, Documento> Ventas(const QString& encabezados, const QString& partidas, QList<qint64>& numeros,
                                   QList<Fila>& sueltas) {
  std::map<qint64, Documento> r;
  for (const Fila& e : Lee(encabezados)) {
    // With repeated header numbers, numeros keeps each one, but r[n] is overwritten, so the last
    // header in physical order wins. For example, two headers numbered 7 give numeros {7,7} and a
    // single document 7.
    const qint64 n = e.value("CLDOC_F").toLongLong();
    numeros << n;
    r[n] = Documento{n, e, {}};
  }
  for (const Fila& l : Lee(partidas)) {
    const auto i = r.find(l.value("CLDOC_FD").toLongLong());
    // A line joins its header only when both the number and CONTROL match. A line of document 7
    // with CONTROL 2, under a header with CONTROL 1, becomes loose.
    if (i != r.end() && l.value("CONTROL") == i->second.Campo("CONTROL")) {
      i->second.lineas << l;
      continue;
    }
    Fila suelta = l;
    // Both sales families feed the same loose list, so the source table name is stored in the row
    // to tell them apart.
    suelta.insert("TABLA", partidas);
    sueltas << suelta;
  }
  return r;
}

// A later row with the same key replaces an earlier one, and rows with a blank key collect under
// "".
std::map<QString, Fila> PorClave(const QList<Fila>& filas, const QString& campo) {
  std::map<QString, Fila> r;
  for (const Fila& f : filas) r[f.value(campo)] = f;
  return r;
}

QString TextoFila(const Fila& f, const QStringList& campos) {
  QStringList partes;
  // A field the row lacks prints as "name=", because QMap::value returns an empty string.
  for (const QString& c : campos) partes << c + u'=' + f.value(c);
  return partes.join(u' ');
}

}  // namespace

// A missing field reads as "", so a header lacking a status counts as live. Sales headers are
// checked by STATU_F and purchase headers by STDOC_O.
bool Vivo(const Documento& d) { return d.Campo("STATU_F") != u"C" && d.encabezado.value("STDOC_O") != u"C"; }

bool FilaViva(const Fila& linea) { return linea.value("TREGI_FD") != u"C" && linea.value("TREGI_OD") != u"C"; }

Foto Foto::Toma() {
  Foto f;
  f.productos = PorClave(Lee(kTablaProductos), "CLPRO_I");
  f.kardex = PorClave(Lee(kTablaKardex), "CLPRO_I");
  // Remissions are read before invoices, so their loose lines come first in partidasSueltas.
  f.remisiones = Ventas("Remision.dbf", "RemisioD.dbf", f.numerosRemision, f.partidasSueltas);
  f.facturas = Ventas("FacturaE.dbf", "FacturaD.dbf", f.numerosFactura, f.partidasSueltas);
  for (const Fila& e : Lee("ComprasE.dbf")) {
    const qint64 n = e.value("CLDOC_O").toLongLong();
    f.numerosCompra << n;
    f.compras[n] = Documento{n, e, {}};
  }
  for (const Fila& l : Lee("ComprasD.dbf")) {
    // Purchase lines match by number only. Lines whose number has no header are dropped rather
    // than listed as loose.
    const auto i = f.compras.find(l.value("CLDOC_OD").toLongLong());
    if (i != f.compras.end()) i->second.lineas << l;
  }
  f.filasMovimiento = Lee(kTablaMovimientos);
  for (const Fila& m : f.filasMovimiento)
    if (m.value("NUDOC_MI").startsWith(u'M')) f.movimientos[m.value("CLDOC_MI").toLongLong()] << m;
  f.cuentasRemision = Lee("CucobrarRemision.DBF");
  f.cuentasFactura = Lee("Cucobrar.dbf");
  f.cuentasPagar = Lee("CUEPAGAR.DBF");
  f.clientes = PorClave(Lee("CLIENTE.DBF"), "CLCLI_C");
  f.proveedores = PorClave(Lee("PROVEEDO.DBF"), "CLAVE_P");
  f.faltantes = Lee(kTablaFaltantes);
  f.vales = Lee("Retiros.dbf");
  f.cortes = Lee("Cortes.DBF");
  f.multipagos = Lee("MultiPagos.dbf");
  // Each folder's journals, the company's folders split or not.
  QStringList vistas;
  for (const QString& carpeta : {kDatos, CarpetaDeTabla(kTablaProductos), CarpetaDeTabla("Remision.dbf")}) {
    const QString diarios = fs::Local(trabajos::Carpeta(carpeta));
    // Several of these folders can resolve to the same journal folder, which is listed only once.
    if (vistas.contains(diarios)) continue;
    vistas << diarios;
    // entryList returns bare file names, not paths.
    f.diarios += QDir(diarios).entryList({"*.jnl"}, QDir::Files);
  }
  const QString transferencia = fs::Une(fs::Une(kDatos, kTiendaTransferencia), QStringLiteral("Movimientos.mov"));
  // With no file, transferencia stays empty; blank lines are skipped.
  if (fs::ExisteArchivo(transferencia))
    for (const QString& linea : fs::LeeLineas(transferencia))
      if (!linea.trimmed().isEmpty()) f.transferencia << linea;
  return f;
}

QString Foto::Texto() const {
  QStringList t;
  for (const auto& [clave, p] : productos)
    t << "producto " + TextoFila(p, {"CLPRO_I", "EXIST_I", "VANCA_I", "CPROM_I", "ULCOS_I", "TICOS_I"}) + " | kardex " +
             TextoFila(kardex.count(clave) ? kardex.at(clave) : Fila(), {"ENTRA_I", "SALID_I", "EXIST_I"});
  const auto ventas = [&t](const char* nombre, const std::map<qint64, Documento>& docs) {
    for (const auto& [n, d] : docs) {
      t << QString::fromLatin1(nombre) + u' ' +
               TextoFila(d.encabezado, {"CLDOC_F", "CONTROL", "STATU_F", "CLCLI_F", "PAGOX_F", "REMIS_F", "CLPED_F",
                                        "IMTOD_F", "ABONO_F", "SALDO_F", "FEDOC_F"});
      for (const Fila& l : d.lineas)
        t << "    " +
                 TextoFila(l, {"CLPRO_FD", "CANTI_FD", "PUNPR_FD", "IMPOR_FD", "TREGI_FD", "TDOCU_FD", "PCOMI_FD"});
    }
  };
  ventas("remision", remisiones);
  ventas("factura", facturas);
  for (const auto& [n, d] : compras) {
    t << "compra " + TextoFila(d.encabezado, {"CLDOC_O", "CONTROL", "STDOC_O", "IMDOC_O", "ABONO_O", "SALDO_O"});
    for (const Fila& l : d.lineas) t << "    " + TextoFila(l, {"CLPRO_OD", "CANTI_OD", "CUNIT_OD", "TREGI_OD"});
  }
  for (const Fila& m : filasMovimiento)
    t << "movinven " +
             TextoFila(m, {"CLDOC_MI", "TIMOV_MI", "NUDOC_MI", "CLPRO_MI", "CANTI_MI", "COSUN_MI", "PUNIT_MI", "REFMO_MI"});
  for (const Fila& c : cuentasRemision)
    t << "cxc " + TextoFila(c, {"NUFAC_CC", "CONTROL", "TIMOV_CC", "OPERA_CC", "IMCUE_CC", "SALDO_CC", "CORTE"});
  for (const Fila& c : cortes) t << "corte " + TextoFila(c, {"CORTE", "INICIO", "FIN"});
  for (const Fila& c : cuentasFactura)
    t << "cxc-factura " +
             TextoFila(c, {"NUFAC_CC", "CONTROL", "CLCLI_CC", "TIMOV_CC", "OPERA_CC", "IMCUE_CC", "SALDO_CC"});
  for (const Fila& l : partidasSueltas)
    t << "partida suelta " + TextoFila(l, {"TABLA", "CLDOC_FD", "CONTROL", "CLPRO_FD", "CANTI_FD", "TREGI_FD"});
  for (const Fila& c : cuentasPagar)
    t << "cxp " + TextoFila(c, {"NUCOM_CP", "TIMOV_CP", "OPERA_CP", "IMCUE_CP", "SALDO_CP", "REFER_CP"});
  for (const Fila& m : multipagos) t << "multipago " + TextoFila(m, {"CLDOC_F", "CONTROL", "MONTO_F", "PAGOX_F"});
  for (const auto& [clave, c] : clientes) t << "cliente " + TextoFila(c, {"CLCLI_C", "SALDO_C", "COMPR_C"});
  for (const auto& [clave, p] : proveedores)
    t << "proveedor " + TextoFila(p, {"CLAVE_P", "COMPR_P", "CARGO_P", "ABONO_P", "SALDO_P"});
  // Missing-stock rows print every field they have, in QMap's sorted key order.
  for (const Fila& f : faltantes) t << "faltante " + TextoFila(f, f.keys());
  for (const Fila& v : vales) t << "vale " + TextoFila(v, {"CLDOC_F", "FEDOC_F", "NUM_CONCEP", "CANTIDAD"});
  // The journals line appears only when at least one journal was found.
  if (!diarios.isEmpty()) t << "diarios " + diarios.join(u',');
  for (const QString& l : transferencia) t << "transferencia " + l;
  return t.join(u'\n');
}

}  // namespace secuencias
