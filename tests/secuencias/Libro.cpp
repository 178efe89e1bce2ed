#include "secuencias/Libro.h"

#include "secuencias/Empresa.h"

#include "foundation/rutinas.h"
#include "foundation/rutinas_numero.h"
#include "inventory/Costeo.h"
#include "inventory/RecalculoExistencia.h"
#include "inventory/RegistroMovimiento.h"
#include "platform/db/Tabla.h"
#include "pos/venta_prueba.h"
#include "shell/LugarTablas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace secuencias {

namespace {

// Stored amounts and quantities carry four decimals at most.
constexpr double kMargen = 0.005;
// A cost the program rounds to four decimals at each entry, as the book does.
constexpr double kMargenCosto = 0.0001 + 1e-9;

bool Igual(double a, double b, double margen = kMargen) { return std::fabs(a - b) <= margen; }

double Numero(const Fila& f, const char* campo) { return f.value(QString::fromLatin1(campo)).toDouble(); }

double Redondea4(double x) { return std::round(x * 10000) / 10000; }

// The amount of a sales line: its own, or its quantity at its price.
double ImporteLinea(const Fila& l) {
  const QString importe = l.value("IMPOR_FD");
  return importe.isEmpty() ? Numero(l, "CANTI_FD") * Numero(l, "PUNPR_FD") : importe.toDouble();
}

double SumaLineas(const Documento& d) {
  double suma = 0;
  for (const Fila& l : d.lineas)
    if (FilaViva(l)) suma += ImporteLinea(l);
  return suma;
}

using Cantidades = std::map<QString, double>;

bool Iguales(const Cantidades& a, const Cantidades& b) {
  QSet<QString> claves;
  for (const auto& [c, q] : a) claves.insert(c);
  for (const auto& [c, q] : b) claves.insert(c);
  for (const QString& c : claves) {
    const auto i = a.find(c), j = b.find(c);
    if (!Igual(i == a.end() ? 0 : i->second, j == b.end() ? 0 : j->second)) return false;
  }
  return true;
}

QString Texto(const Cantidades& c) {
  QStringList t;
  for (const auto& [clave, q] : c)
    if (q != 0) t << clave + u'x' + QString::number(q);
  return t.isEmpty() ? QStringLiteral("nada") : t.join(u' ');
}

// A sales document's live lines by product, a kit's component lines (those
// its save makes, PCOMI_FD -1, at no price) left out.
Cantidades PartidasVenta(const Documento& d) {
  Cantidades c;
  for (const Fila& l : d.lineas)
    if (FilaViva(l) && l.value("PCOMI_FD") != u"-1") c[l.value("CLPRO_FD")] += Numero(l, "CANTI_FD");
  return c;
}

// The lines a window shows of a remission: its live ones, or those of a
// cancelled one, which its cancel marked.
Cantidades PartidasMostradas(const Documento& d) {
  if (Vivo(d)) return PartidasVenta(d);
  Cantidades c;
  for (const Fila& l : d.lineas)
    if (l.value("PCOMI_FD") != u"-1") c[l.value("CLPRO_FD")] += Numero(l, "CANTI_FD");
  return c;
}

// The lines an invoice bills, by product: those with an amount (an invoice
// copies a kit's component lines at no price, some routes unmarked).
Cantidades Facturado(const Documento& d) {
  Cantidades c;
  for (const Fila& l : d.lineas)
    if (FilaViva(l) && ImporteLinea(l) != 0) c[l.value("CLPRO_FD")] += Numero(l, "CANTI_FD");
  return c;
}

Cantidades PartidasCompra(const Documento& d) {
  Cantidades c;
  for (const Fila& l : d.lineas)
    if (FilaViva(l)) c[l.value("CLPRO_OD")] += Numero(l, "CANTI_OD");
  return c;
}

Cantidades Pedidas(const Paso& p) {
  Cantidades c;
  for (const Linea& l : p.Lineas()) c[l.clave] += l.cantidad;
  return c;
}

// The lines of the store's transfer file an import step read: those it
// wrote, or those the file held before the turn.
QStringList LineasImportadas(const Paso& p, const Foto& antes) {
  if (p.Lineas().isEmpty()) return antes.transferencia;
  QStringList r;
  for (const Linea& l : p.Lineas()) r << LineaTransferencia(l);
  return r;
}

// The invoices a remission's marks name: "F<n>" in REMIS_F (an invoice of
// the sale screen or the legacy window), <n> in CLPED_F ("Agregar
// Documento").
QList<qint64> FacturasNombradas(const Documento& r) {
  QList<qint64> n;
  const QString remis = r.Campo("REMIS_F");
  if (remis.startsWith(u'F') && remis.mid(1).toLongLong() > 0) n << remis.mid(1).toLongLong();
  bool numero = false;
  const qint64 pedido = r.Campo("CLPED_F").toLongLong(&numero);
  if (numero && pedido > 0 && !n.contains(pedido)) n << pedido;
  return n;
}

QList<qint64> FacturasVivas(const Foto& foto, const Documento& r) {
  QList<qint64> vivas;
  for (const qint64 n : FacturasNombradas(r)) {
    const auto f = foto.facturas.find(n);
    if (f != foto.facturas.end() && Vivo(f->second)) vivas << n;
  }
  return vivas;
}

// The live remissions that name each live invoice.
std::map<qint64, QList<qint64>> Facturadas(const Foto& foto) {
  std::map<qint64, QList<qint64>> facturadas;
  for (const auto& [n, r] : foto.remisiones)
    if (Vivo(r))
      for (const qint64 f : FacturasVivas(foto, r)) facturadas[f] << n;
  return facturadas;
}

QString Lista(const QList<qint64>& numeros) {
  QStringList t;
  for (const qint64 n : numeros) t << QString::number(n);
  return t.join(u',');
}

// What each document adds to each product's stock ("R<n>", "O<n>", "M<n>").
std::map<QString, Cantidades> Aportes(const Foto& foto) {
  std::map<QString, Cantidades> a;
  for (const auto& [n, filas] : foto.movimientos)
    for (const Fila& m : filas)
      a[QStringLiteral("M%1").arg(n)][m.value("CLPRO_MI")] +=
          SignoConcepto(m.value("TIMOV_MI").toInt()) * Numero(m, "CANTI_MI");
  for (const auto& [n, c] : foto.compras) {
    if (!Vivo(c)) continue;
    for (const auto& [clave, q] : PartidasCompra(c)) a[QStringLiteral("O%1").arg(n)][clave] += q;
  }
  for (const auto& [n, r] : foto.remisiones) {
    if (!Vivo(r)) continue;
    // A kit's components are lines of their own (PCOMI_FD -1): stock
    // taken, nothing sold.
    for (const Fila& l : r.lineas)
      if (FilaViva(l) && l.value("PCOMI_FD") != u"0")
        a[QStringLiteral("R%1").arg(n)][l.value("CLPRO_FD")] -= Numero(l, "CANTI_FD");
  }
  return a;
}

void RevisaExistencias(const Foto& foto) {
  Cantidades esperada, vendida;
  for (const QString& clave : kProductos) esperada[clave] = vendida[clave] = 0;
  for (const auto& [documento, aporte] : Aportes(foto))
    for (const auto& [clave, q] : aporte) esperada[clave] += q;
  for (const auto& [n, r] : foto.remisiones)
    if (Vivo(r))
      for (const auto& [clave, q] : PartidasVenta(r)) vendida[clave] += q;
  // The sale rows of MOVINVEN.DBF net of their reversals.
  Cantidades enMovimientos;
  for (const Fila& m : foto.filasMovimiento) {
    const int concepto = m.value("TIMOV_MI").toInt();
    const double cantidad = Numero(m, "CANTI_MI");
    if (concepto == ConceptoVentaFactura || concepto == ConceptoVentaRemision)
      enMovimientos[m.value("CLPRO_MI")] += cantidad;
    else if (concepto == ConceptoCancelacionVenta)
      enMovimientos[m.value("CLPRO_MI")] -= cantidad;
  }
  for (const QString& clave : kProductos) {
    const double e = esperada[clave];
    const Fila p = foto.productos.count(clave) ? foto.productos.at(clave) : Fila();
    const Fila k = foto.kardex.count(clave) ? foto.kardex.at(clave) : Fila();
    const QString recuento =
        CalculaExistenciaKardex(ConsultaExistencia(CarpetasEmpresa(), clave));
    QString existencia;
    ElementoComa(recuento, 1, existencia);
    const double enInventario = Numero(p, "EXIST_I"), enKardex = Numero(k, "EXIST_I");
    const double entradasYSalidas = Numero(k, "ENTRA_I") + Numero(k, "SALID_I");
    if (!Igual(enInventario, e) || !Igual(enKardex, e) || !Igual(entradasYSalidas, e) ||
        !Igual(ValorReal(existencia), e))
      ADD_FAILURE() << "[existencias] " << clave.toStdString() << ": su historia da " << e << "; INVENTAR.DBF "
                    << enInventario << ", Kardex.dbf " << enKardex << " (entradas y salidas " << entradasYSalidas
                    << "), el recuento " << existencia.toStdString();
    if (!Igual(Numero(p, "VANCA_I"), vendida[clave]) || !Igual(enMovimientos[clave], vendida[clave]))
      ADD_FAILURE() << "[existencias] " << clave.toStdString() << ": las remisiones vivas vendieron " << vendida[clave]
                    << "; VANCA_I " << Numero(p, "VANCA_I") << ", los renglones de venta de MOVINVEN.DBF "
                    << enMovimientos[clave];
  }
}

void RevisaFacturas(const Foto& foto) {
  for (const auto& [n, r] : foto.remisiones) {
    const QList<qint64> vivas = FacturasVivas(foto, r);
    if (Vivo(r) && vivas.size() > 1)
      ADD_FAILURE() << "[facturas] la remisión " << n << " la facturan " << vivas.size()
                    << " facturas vivas: " << Lista(vivas).toStdString();
    if (!Vivo(r) && !vivas.isEmpty())
      ADD_FAILURE() << "[facturas] la remisión " << n << " está cancelada y la factura viva "
                    << Lista(vivas).toStdString() << " la factura";
    if (Vivo(r) && !Igual(r.Importe("IMTOD_F"), SumaLineas(r)))
      ADD_FAILURE() << "[facturas] la remisión " << n << " tiene un total de " << r.Importe("IMTOD_F")
                    << " y sus partidas vivas suman " << SumaLineas(r);
  }
  std::map<qint64, QList<qint64>> facturadas = Facturadas(foto);
  for (const auto& [n, f] : foto.facturas) {
    if (!Vivo(f)) continue;
    if (std::none_of(f.lineas.begin(), f.lineas.end(), FilaViva))
      ADD_FAILURE() << "[facturas] la factura " << n << " está viva y no tiene partidas";
    if (!Igual(f.Importe("IMTOD_F"), SumaLineas(f)))
      ADD_FAILURE() << "[facturas] la factura " << n << " tiene un total de " << f.Importe("IMTOD_F")
                    << " y sus partidas vivas suman " << SumaLineas(f);
    double remisiones = 0;
    Cantidades suyas;
    for (const qint64 r : facturadas[n]) {
      remisiones += foto.remisiones.at(r).Importe("IMTOD_F");
      for (const auto& [clave, q] : Facturado(foto.remisiones.at(r))) suyas[clave] += q;
    }
    if (!Igual(f.Importe("IMTOD_F"), remisiones))
      ADD_FAILURE() << "[facturas] la factura " << n << " (" << f.Importe("IMTOD_F")
                    << ") no es la de las remisiones vivas que la nombran (" << Lista(facturadas[n]).toStdString()
                    << ": " << remisiones << ")";
    // The closing invoice bills the day in one line of its own.
    const Cantidades facturado = Facturado(f);
    const bool deProductos =
        std::all_of(facturado.begin(), facturado.end(), [](const auto& l) { return kProductos.contains(l.first); });
    if (deProductos && !Iguales(facturado, suyas))
      ADD_FAILURE() << "[facturas] la factura " << n << " factura " << Texto(Facturado(f)).toStdString()
                    << " y las remisiones vivas que la nombran (" << Lista(facturadas[n]).toStdString()
                    << ") tienen " << Texto(suyas).toStdString();
  }
  for (const Fila& l : foto.partidasSueltas)
    ADD_FAILURE() << "[partidas] " << l.value("TABLA").toStdString() << " guarda una partida del documento "
                  << l.value("CLDOC_FD").toStdString() << " (control " << l.value("CONTROL").toStdString() << ", "
                  << l.value("CLPRO_FD").toStdString() << " x" << l.value("CANTI_FD").toStdString()
                  << ") que no es de su encabezado";
}

// A sales document's balance against its rows of CucobrarRemision.DBF (the
// account of a document is filed under its number and control).
// The account rows of a sales document: those filed under its number and
// control in CucobrarRemision.DBF and, for an invoice, those its cash
// receipt wrote in Cucobrar.dbf (a remission's rows stay its own when an
// invoice shares its number and control).
QList<Fila> Renglones(const Foto& foto, const Documento& d, bool factura) {
  const auto suyo = [&](const Fila& c) {
    return c.value("NUFAC_CC").toLongLong() == d.numero && c.value("CONTROL") == d.Campo("CONTROL");
  };
  QList<Fila> r;
  for (const Fila& c : foto.cuentasRemision) {
    if (!suyo(c)) continue;
    if (factura && foto.remisiones.count(d.numero) &&
        foto.remisiones.at(d.numero).Campo("CONTROL") == d.Campo("CONTROL"))
      continue;
    r << c;
  }
  if (factura)
    for (const Fila& c : foto.cuentasFactura)
      if (suyo(c)) r << c;
  return r;
}

// A sales document's balance against its account rows.
void RevisaCuenta(const Foto& foto, const char* tipo, const Documento& d, bool factura) {
  double pagado = 0;
  bool abonos = false;
  // A payment a closed cut counted stays when its document is cancelled.
  qint64 enCurso = 0;
  for (const Fila& c : foto.cortes) enCurso = std::max<qint64>(enCurso, c.value("CORTE").toLongLong());
  const auto cerrado = [enCurso](const Fila& c) {
    return !c.value("CORTE").isEmpty() && c.value("CORTE").toLongLong() < enCurso;
  };
  const QList<Fila> renglones = Renglones(foto, d, factura);
  for (const Fila& c : renglones) {
    abonos = abonos || (c.value("TIMOV_CC") == u"3" && !cerrado(c));
    pagado += (c.value("OPERA_CC") == u"C" ? -1 : 1) * Numero(c, "IMCUE_CC");
  }
  if (!Vivo(d)) {
    if (abonos) ADD_FAILURE() << "[saldos] la " << tipo << " cancelada " << d.numero << " guarda abonos en su cuenta";
    return;
  }
  if (renglones.isEmpty() && d.Campo("ABONO_F").isEmpty()) return;
  // An invoice keeps what its remissions were paid: paid and owed make its
  // total.
  if (factura) {
    if (!Igual(d.Importe("ABONO_F") + d.Importe("SALDO_F"), d.Importe("IMTOD_F")))
      ADD_FAILURE() << "[saldos] la factura " << d.numero << " guarda ABONO_F " << d.Campo("ABONO_F").toStdString()
                    << " y SALDO_F " << d.Campo("SALDO_F").toStdString() << " y su total es " << d.Importe("IMTOD_F");
    return;
  }
  if (!Igual(d.Importe("ABONO_F"), pagado) || !Igual(d.Importe("SALDO_F"), d.Importe("IMTOD_F") - pagado))
    ADD_FAILURE() << "[saldos] la " << tipo << " " << d.numero << " guarda ABONO_F " << d.Campo("ABONO_F").toStdString()
                  << " y SALDO_F " << d.Campo("SALDO_F").toStdString() << "; su total " << d.Importe("IMTOD_F")
                  << " y sus renglones (abonado " << pagado << ") dan " << d.Importe("IMTOD_F") - pagado;
  if (!renglones.isEmpty() && !renglones[0].value("SALDO_CC").isEmpty() &&
      !Igual(Numero(renglones[0], "SALDO_CC"), d.Importe("SALDO_F")))
    ADD_FAILURE() << "[saldos] el primer renglón de la cuenta de la " << tipo << " " << d.numero << " guarda SALDO_CC "
                  << renglones[0].value("SALDO_CC").toStdString() << " y el documento SALDO_F "
                  << d.Campo("SALDO_F").toStdString();
}

void RevisaSaldos(const Foto& foto) {
  for (const auto& [n, r] : foto.remisiones) RevisaCuenta(foto, "remisión", r, false);
  for (const auto& [n, f] : foto.facturas) RevisaCuenta(foto, "factura", f, true);
  // Every account row is of a document: its number and control.
  const auto de = [](const std::map<qint64, Documento>& documentos, const Fila& c) {
    const auto d = documentos.find(c.value("NUFAC_CC").toLongLong());
    return d != documentos.end() && d->second.Campo("CONTROL") == c.value("CONTROL");
  };
  // The cash given back by a cancel (its return row, concept 12) is filed
  // under the number only, and stays when the cancelled document is deleted
  // later: the cash went back in the cut of the cancel.
  const auto devolucion = [&](const Fila& c) {
    return c.value("TIMOV_CC") == u"12" && c.value("CONTROL").isEmpty();
  };
  // So do the rows a closed cut counted when their remission is deleted.
  qint64 enCurso = 0;
  for (const Fila& c : foto.cortes) enCurso = std::max<qint64>(enCurso, c.value("CORTE").toLongLong());
  const auto deCorteCerrado = [&](const Fila& c) {
    return !foto.remisiones.count(c.value("NUFAC_CC").toLongLong()) && !c.value("CORTE").isEmpty() &&
           c.value("CORTE").toLongLong() < enCurso;
  };
  for (const Fila& c : foto.cuentasRemision)
    if (!de(foto.remisiones, c) && !de(foto.facturas, c) && !devolucion(c) && !deCorteCerrado(c))
      ADD_FAILURE() << "[saldos] CucobrarRemision.DBF guarda un renglón del documento "
                    << c.value("NUFAC_CC").toStdString() << " con el control " << c.value("CONTROL").toStdString()
                    << ", que no es de ninguna remisión ni factura: concepto " << c.value("TIMOV_CC").toStdString()
                    << " por " << c.value("IMCUE_CC").toStdString();
  for (const Fila& c : foto.cuentasFactura)
    if (!de(foto.facturas, c))
      ADD_FAILURE() << "[saldos] Cucobrar.dbf guarda un renglón de la factura " << c.value("NUFAC_CC").toStdString()
                    << " con el control " << c.value("CONTROL").toStdString() << ", que no es de ninguna factura";
  std::map<QString, double> cargos, abonos;
  for (const auto& [n, c] : foto.compras) {
    if (!Vivo(c)) continue;
    cargos[c.Campo("CLPRV_O")] += c.Importe("IMDOC_O");
    abonos[c.Campo("CLPRV_O")] += c.Importe("ABONO_O");
    double cargada = 0, saldo = 0, abonada = 0;
    int cargos = 0;
    for (const Fila& p : foto.cuentasPagar) {
      if (p.value("NUCOM_CP").toLongLong() != n) continue;
      if (p.value("TIMOV_CP").toInt() != ConceptoCompra) {
        abonada += Numero(p, "IMCUE_CP");
        continue;
      }
      ++cargos;
      cargada += Numero(p, "IMCUE_CP");
      saldo = Numero(p, "SALDO_CP");
    }
    if (cargos != 1 || !Igual(cargada, c.Importe("IMDOC_O")) || !Igual(saldo, c.Importe("SALDO_O")))
      ADD_FAILURE() << "[saldos] la compra " << n << " (total " << c.Importe("IMDOC_O") << ", saldo "
                    << c.Importe("SALDO_O") << ") tiene " << cargos << " cargos en CUEPAGAR.DBF por " << cargada
                    << " con saldo " << saldo;
    if (!Igual(c.Importe("ABONO_O"), abonada) || !Igual(c.Importe("SALDO_O"), c.Importe("IMDOC_O") - abonada))
      ADD_FAILURE() << "[saldos] la compra " << n << " guarda ABONO_O " << c.Campo("ABONO_O").toStdString()
                    << " y SALDO_O " << c.Campo("SALDO_O").toStdString() << "; su total es " << c.Importe("IMDOC_O")
                    << " y sus pagos suman " << abonada;
  }
  // What its live receipts were charged, and paid (the credit notes of
  // its returns).
  for (const auto& [clave, s] : foto.proveedores) {
    const double cargo = cargos[clave], abono = abonos[clave];
    if (!Igual(Numero(s, "CARGO_P"), cargo) || !Igual(Numero(s, "ABONO_P"), abono) ||
        !Igual(Numero(s, "SALDO_P"), cargo - abono))
      ADD_FAILURE() << "[saldos] el proveedor " << clave.toStdString() << " guarda CARGO_P "
                    << s.value("CARGO_P").toStdString() << ", ABONO_P " << s.value("ABONO_P").toStdString()
                    << ", SALDO_P " << s.value("SALDO_P").toStdString() << "; sus compras vivas suman " << cargo
                    << " y sus abonos " << abono;
  }
}

// A return to the supplier (a movement document of concept 20) stands with
// the one credit note its save booked against the receipt its reference
// names: a CUEPAGAR.DBF row of that receipt linked to it ("M<n>" in
// REFER_CP), worth its lines at their costs; the note of a return gone
// goes with it. A return saved in a turn where another station held its
// receipt may stand without its note (its save says so): `sinNota` keeps
// those.
void RevisaNotas(const Foto& antes, const Foto& foto, bool intercalado, QSet<qint64>& sinNota) {
  std::map<qint64, QList<Fila>> notas;
  for (const Fila& c : foto.cuentasPagar)
    if (c.value("TIMOV_CP") == u"10" && c.value("REFER_CP").startsWith(u'M'))
      notas[c.value("REFER_CP").mid(1).toLongLong()] << c;
  for (const auto& [n, filas] : foto.movimientos) {
    if (filas[0].value("TIMOV_MI").toInt() != ConceptoNotaCreditoProveedor) continue;
    const qint64 compra = filas[0].value("REFMO_MI").trimmed().toLongLong();
    double valor = 0;
    for (const Fila& m : filas) valor += Numero(m, "CANTI_MI") * Numero(m, "COSUN_MI");
    const QList<Fila> suyas = notas.count(n) ? notas.at(n) : QList<Fila>();
    if (suyas.isEmpty() && (sinNota.contains(n) || (intercalado && !antes.movimientos.count(n)))) {
      sinNota.insert(n);
      continue;
    }
    const qsizetype esperadas = foto.compras.count(compra) ? 1 : 0;
    if (suyas.size() != esperadas ||
        (esperadas == 1 &&
         (suyas[0].value("NUCOM_CP").toLongLong() != compra || !Igual(Numero(suyas[0], "IMCUE_CP"), valor, 0.01))))
      ADD_FAILURE() << "[saldos] la devolución " << n << " a la compra " << compra << " (por " << valor << ") tiene "
                    << suyas.size() << " notas de crédito en CUEPAGAR.DBF"
                    << (suyas.isEmpty() ? std::string()
                                        : ", de la compra " + suyas[0].value("NUCOM_CP").toStdString() + " por " +
                                              suyas[0].value("IMCUE_CP").toStdString());
  }
  for (const auto& [n, suyas] : notas) {
    const auto m = foto.movimientos.find(n);
    if (m == foto.movimientos.end() || m->second[0].value("TIMOV_MI").toInt() != ConceptoNotaCreditoProveedor)
      ADD_FAILURE() << "[saldos] CUEPAGAR.DBF guarda la nota de crédito de la devolución " << n << " a la compra "
                    << suyas[0].value("NUCOM_CP").toStdString() << " por " << suyas[0].value("IMCUE_CP").toStdString()
                    << ", que ya no existe";
  }
}

void RevisaNumeros(const Foto& foto) {
  const auto unicos = [](const char* tabla, const QList<qint64>& numeros) {
    QSet<qint64> vistos;
    for (const qint64 n : numeros) {
      if (vistos.contains(n)) ADD_FAILURE() << "[numeros] " << tabla << " tiene dos documentos " << n;
      vistos.insert(n);
    }
  };
  unicos("Remision.dbf", foto.numerosRemision);
  unicos("FacturaE.dbf", foto.numerosFactura);
  unicos("ComprasE.dbf", foto.numerosCompra);
  // A physical count's document holds its entries and its exits (a line
  // of a negative quantity).
  const auto concepto = [](const Fila& m) {
    const int c = m.value("TIMOV_MI").toInt();
    return c == ConceptoCantidadNegativa ? ConceptoConteoFisico : c;
  };
  for (const auto& [n, filas] : foto.movimientos)
    for (const Fila& m : filas)
      if (concepto(m) != concepto(filas[0]) || m.value("NUDOC_MI") != filas[0].value("NUDOC_MI"))
        ADD_FAILURE() << "[numeros] el movimiento " << n << " junta renglones de dos documentos";
  // Cash vouchers number from 1 each day, cash-outs and cash-ins apart.
  QSet<QString> vales;
  for (const Fila& v : foto.vales) {
    const QString clave = QStringLiteral("%1 del %2 de %3")
                              .arg(v.value("CLDOC_F"), v.value("FEDOC_F"),
                                   Numero(v, "NUM_CONCEP") <= 1 ? QStringLiteral("salidas") : QStringLiteral("entradas"));
    if (vales.contains(clave)) ADD_FAILURE() << "[numeros] Retiros.dbf tiene dos vales " << clave.toStdString();
    vales.insert(clave);
  }
}

// A cut is closed once the next one is made: the account rows stamped with
// it never change after, whatever is cancelled,
// changed or deleted later (what an undo takes back counts in the cut in
// course). A cut adds one row, numbered after the last.
void RevisaCortes(const Foto& antes, const Foto& foto, const QList<Paso>& tanda) {
  qint64 ultimo = 0;
  for (const Fila& c : antes.cortes) ultimo = std::max<qint64>(ultimo, c.value("CORTE").toLongLong());
  const auto cerrados = [ultimo](const Foto& f) {
    QStringList r;
    for (const Fila& c : f.cuentasRemision) {
      if (c.value("CORTE").isEmpty() || c.value("CORTE").toLongLong() >= ultimo) continue;
      QStringList campos;
      for (const char* campo : {"CORTE", "NUFAC_CC", "TIMOV_CC", "IMCUE_CC", "CARGO_CC", "ABONO_CC"})
        campos << QString::fromLatin1(campo) + u'=' + c.value(QString::fromLatin1(campo));
      r << campos.join(u' ');
    }
    r.sort();
    return r;
  };
  const QStringList a = cerrados(antes), d = cerrados(foto);
  if (a != d) {
    // Each row once: two equal payments are two rows.
    QStringList idos = a, nuevos;
    for (const QString& f : d)
      if (!idos.removeOne(f)) nuevos << f;
    ADD_FAILURE() << "[cortes] lo que contaron los cortes cerrados (antes del " << ultimo
                  << ") cambió; se fue: " << idos.join(u'|').toStdString()
                  << "; llegó: " << nuevos.join(u'|').toStdString() << "; el turno: " << Textos(tanda).join(u' ').toStdString();
  }
  const qsizetype pedidos = std::count_if(tanda.begin(), tanda.end(), [](const Paso& p) { return p.obra == u"Corte"; });
  QList<qint64> numeros;
  for (const Fila& c : foto.cortes) numeros << c.value("CORTE").toLongLong();
  std::sort(numeros.begin(), numeros.end());
  for (qsizetype i = 1; i < numeros.size(); ++i)
    if (numeros[i] == numeros[i - 1]) ADD_FAILURE() << "[numeros] Cortes.DBF tiene dos cortes " << numeros[i];
  if (foto.cortes.size() > antes.cortes.size() + pedidos)
    ADD_FAILURE() << "[pedido] Cortes.DBF ganó " << foto.cortes.size() - antes.cortes.size()
                  << " cortes y el turno pidió " << pedidos << ": " << Textos(tanda).join(u' ').toStdString();
}

// --- What each step asked for.

// The remissions a step works on: named, or in its range (all for the
// closing invoice).
bool Alcanza(const Paso& p, qint64 remision) {
  if (p.obra == u"Cierre" || p.obra == u"LCierre") return true;
  if (const auto [desde, hasta] = p.Rango(); desde != 0) return remision >= desde && remision <= hasta;
  for (int i = 0; p.Documento(u'R', i) != 0; ++i)
    if (p.Documento(u'R', i) == remision) return true;
  return false;
}

bool Nombra(const QList<Paso>& tanda, const QStringList& obras, QChar tipo, qint64 numero) {
  return std::any_of(tanda.begin(), tanda.end(), [&](const Paso& p) {
    return obras.contains(p.obra) && (tipo == u'R' ? Alcanza(p, numero) : p.Documento(tipo) == numero);
  });
}

// Matches each new document to a distinct step that makes documents of its
// kind and whose request it holds; false when some cannot be.
bool Empareja(const QList<qint64>& nuevos, QList<const Paso*> pasos,
              const std::function<bool(qint64, const Paso&)>& es) {
  if (nuevos.isEmpty()) return true;
  for (qsizetype i = 0; i < pasos.size(); ++i) {
    if (!es(nuevos[0], *pasos[i])) continue;
    QList<const Paso*> resto = pasos;
    resto.removeAt(i);
    if (Empareja(nuevos.mid(1), resto, es)) return true;
  }
  return false;
}

QList<const Paso*> De(const QList<Paso>& tanda, const QStringList& obras) {
  QList<const Paso*> r;
  for (const Paso& p : tanda)
    if (obras.contains(p.obra)) r << &p;
  return r;
}

QString Textos(const QList<const Paso*>& pasos) {
  QStringList t;
  for (const Paso* p : pasos) t << p->Texto();
  return t.isEmpty() ? QStringLiteral("ninguno") : t.join(QStringLiteral("; "));
}

// The quantities a change leaves: the lines it found with each key typed
// at its quantity (a key it lacked added, one at 0 deleted). Each change of the turn over the version before it, or
// over another's.
QList<Cantidades> Cambiadas(const Cantidades& antes, const QList<const Paso*>& cambios) {
  QList<Cantidades> r{antes};
  const auto sobre = [](Cantidades base, const Paso& p) {
    for (const Linea& l : p.Lineas()) base[l.clave] = l.cantidad;
    return base;
  };
  for (const Paso* a : cambios) {
    r << sobre(antes, *a);
    for (const Paso* b : cambios)
      if (b != a) r << sobre(sobre(antes, *a), *b);
  }
  return r;
}

QList<double> Abonos(const Foto& foto, qint64 remision) {
  QList<double> r;
  for (const Fila& c : foto.cuentasRemision)
    if (c.value("NUFAC_CC").toLongLong() == remision && c.value("TIMOV_CC") == u"3") r << Numero(c, "IMCUE_CC");
  return r;
}

// The stocks of a product a physical count's sheet may have found: the one
// before the turn plus what any of the turn's other documents moved of it
// (each product's row is read apart, and a work held or killed midway may
// have moved some products and not yet others).
QList<double> HalladasPorElConteo(const Foto& antes, const std::map<QString, Cantidades>& aportesAntes,
                                  const std::map<QString, Cantidades>& aportesDespues, const QString& conteo,
                                  const QString& clave) {
  const auto de = [&](const std::map<QString, Cantidades>& aportes, const QString& documento) {
    const auto d = aportes.find(documento);
    if (d == aportes.end()) return 0.0;
    const auto q = d->second.find(clave);
    return q == d->second.end() ? 0.0 : q->second;
  };
  QSet<QString> documentos;
  for (const auto* aportes : {&aportesAntes, &aportesDespues})
    for (const auto& [documento, a] : *aportes) documentos.insert(documento);
  QList<double> halladas = {
      Numero(antes.productos.count(clave) ? antes.productos.at(clave) : Fila(), "EXIST_I")};
  for (const QString& documento : documentos) {
    if (documento == conteo) continue;
    const double movido = de(aportesDespues, documento) - de(aportesAntes, documento);
    if (Igual(movido, 0)) continue;
    for (qsizetype i = 0, hasta = halladas.size(); i < hasta; ++i) halladas << halladas[i] + movido;
  }
  return halladas;
}

// Split payments: no row goes or changes; a new one is of a remission a
// "MultiPago" step of the turn named, of its control before or after the
// turn (a change gives it a new one); each step adds the amounts typed and
// one balance row, and the rows of the version it paid add up to that
// version's total (unless they were over it before the turn, which the
// window cannot mend).
void RevisaMultiPagos(const Foto& antes, const Foto& foto, const QList<Paso>& tanda) {
  QList<Fila> nuevos = foto.multipagos, idos;
  for (const Fila& m : antes.multipagos)
    if (!nuevos.removeOne(m)) idos << m;
  if (!idos.isEmpty())
    ADD_FAILURE() << "[pedido] MultiPagos.dbf perdió el pago de " << idos[0].value("MONTO_F").toStdString()
                  << " de la remisión " << idos[0].value("CLDOC_F").toStdString();
  const auto pagado = [](const QList<Fila>& filas, qint64 n, const QString& control) {
    double suma = 0;
    for (const Fila& m : filas)
      if (m.value("CLDOC_F").toLongLong() == n && m.value("CONTROL") == control) suma += Numero(m, "MONTO_F");
    return suma;
  };
  // The versions of remission n the turn saw.
  const auto versiones = [&](qint64 n) {
    QList<const Documento*> v;
    for (const Foto* f : {&antes, &foto})
      if (const auto r = f->remisiones.find(n); r != f->remisiones.end()) v << &r->second;
    return v;
  };
  std::map<qint64, QList<const Paso*>> pasos;
  for (const Paso* p : De(tanda, {"MultiPago"})) pasos[p->Documento(u'R')] << p;
  for (const Fila& m : nuevos) {
    const qint64 n = m.value("CLDOC_F").toLongLong();
    const QList<const Documento*> v = versiones(n);
    if (!pasos.count(n) ||
        std::none_of(v.begin(), v.end(), [&](const Documento* d) { return d->Campo("CONTROL") == m.value("CONTROL"); }))
      ADD_FAILURE() << "[pedido] MultiPagos.dbf ganó un pago de " << m.value("MONTO_F").toStdString()
                    << " de la remisión " << n << " con el control " << m.value("CONTROL").toStdString()
                    << " que ningún paso del turno pidió así: " << Textos(De(tanda, {"MultiPago"})).toStdString();
  }
  for (const auto& [n, suyos] : pasos) {
    QList<double> sobrantes;
    for (const Fila& m : nuevos)
      if (m.value("CLDOC_F").toLongLong() == n) sobrantes << Numero(m, "MONTO_F");
    for (const Paso* p : suyos)
      for (const QString& a : p->argumentos.mid(1)) sobrantes.removeOne(a.toDouble());
    const QList<const Documento*> v = versiones(n);
    const bool cuadra = v.isEmpty() || std::any_of(v.begin(), v.end(), [&](const Documento* d) {
      const QString control = d->Campo("CONTROL");
      const double total = d->Importe("IMTOD_F");
      const bool suyos = std::all_of(nuevos.begin(), nuevos.end(), [&](const Fila& m) {
        return m.value("CLDOC_F").toLongLong() != n || m.value("CONTROL") == control;
      });
      return suyos && (Igual(pagado(foto.multipagos, n, control), total) ||
                       pagado(antes.multipagos, n, control) > total + kMargen);
    });
    if (sobrantes.size() > suyos.size() || !cuadra)
      ADD_FAILURE() << "[pedido] los pagos de MultiPagos.dbf de la remisión " << n << " (control "
                    << v.last()->Campo("CONTROL").toStdString() << ") suman "
                    << pagado(foto.multipagos, n, v.last()->Campo("CONTROL")) << " y su total es "
                    << v.last()->Importe("IMTOD_F") << "; el turno: " << Textos(suyos).toStdString();
  }
}

// The store's transfer file: an import that brought its lines took them
// out of it (so no later import brings them again); one that brought
// nothing left the file as the step wrote it (or found it); no other step
// touches it.
void RevisaTransferencia(const Foto& antes, const Foto& foto, const QList<Paso>& tanda,
                         const QList<qint64>& nuevosMovimientos) {
  int traidos = 0;
  for (const qint64 n : nuevosMovimientos)
    if (foto.movimientos.at(n).value(0).value("TIMOV_MI").toInt() == kConceptoTraspaso) ++traidos;
  const QList<const Paso*> importas = De(tanda, {"Importa"});
  if (importas.isEmpty()) {
    if (foto.transferencia != antes.transferencia || traidos > 0)
      ADD_FAILURE() << "[transferencia] el archivo de la tienda cambió o se importó y ningún paso del turno lo "
                       "importó";
    return;
  }
  const QStringList leidas = LineasImportadas(*importas[0], antes);
  if (traidos > 1)
    ADD_FAILURE() << "[transferencia] el archivo de la tienda se importó " << traidos << " veces: "
                  << importas[0]->Texto().toStdString();
  else if (traidos == 1 && !leidas.isEmpty() && foto.transferencia == leidas)
    ADD_FAILURE() << "[transferencia] el archivo de la tienda se importó y aún tiene sus líneas: "
                  << importas[0]->Texto().toStdString();
  else if (traidos == 0 && foto.transferencia != leidas)
    ADD_FAILURE() << "[transferencia] el archivo de la tienda perdió sus líneas sin importarse: "
                  << importas[0]->Texto().toStdString();
}

void RevisaPedido(const Foto& antes, const Foto& foto, const QList<Paso>& tanda) {
  static const QStringList cancelan = {"Cancela", "LCancela", "LElimina"};
  static const QStringList facturan = {"Factura", "Rango", "LRango", "Cierre", "Agrega", "LFactura", "LCierre"};
  // Remissions: new ones hold what a sale typed, at each product's price, or
  // what the copy's remission held, of its customer.
  QList<qint64> nuevas;
  for (const auto& [n, r] : foto.remisiones)
    if (!antes.remisiones.count(n)) nuevas << n;
  const QList<const Paso*> ventas = De(tanda, {"Venta", "LVenta", "LCopia"});
  if (!Empareja(nuevas, ventas, [&](qint64 n, const Paso& p) {
        const Documento& r = foto.remisiones.at(n);
        if (p.obra == u"LCopia") {
          // The copy is of the remission as it was or as the turn left it,
          // a cancelled one included: it copies the lines the window shows.
          for (const Foto* f : {&antes, &foto}) {
            const auto o = f->remisiones.find(p.Documento(u'R'));
            if (o != f->remisiones.end() && o->second.Campo("CLCLI_F") == r.Campo("CLCLI_F") &&
                Iguales(PartidasMostradas(o->second), PartidasVenta(r)))
              return true;
          }
          return !Vivo(r);
        }
        if (p.obra == u"Venta" && r.Campo("CLCLI_F") != p.argumentos.value(0).mid(1)) return false;
        if (!Vivo(r)) return true;
        for (const Fila& l : r.lineas)
          if (FilaViva(l) && l.value("PCOMI_FD") != u"-1" && kPrecios.count(l.value("CLPRO_FD")) &&
              !Igual(Numero(l, "PUNPR_FD"), kPrecios.at(l.value("CLPRO_FD"))))
            return false;
        return Iguales(PartidasVenta(r), Pedidas(p));
      })) {
    QStringList t;
    for (const qint64 n : nuevas)
      t << QStringLiteral("%1 (cliente %2: %3)")
               .arg(n)
               .arg(foto.remisiones.at(n).Campo("CLCLI_F"), Texto(PartidasVenta(foto.remisiones.at(n))));
    ADD_FAILURE() << "[pedido] las remisiones nuevas " << t.join(", ").toStdString() << " (o sus precios)"
                  << " no son las que pidieron las ventas del turno: " << Textos(ventas).toStdString();
  }
  const QList<const Paso*> cambios = De(tanda, {"Cambia"});
  for (const auto& [n, a] : antes.remisiones) {
    const auto i = foto.remisiones.find(n);
    const bool viva = i != foto.remisiones.end() && Vivo(i->second);
    if (Vivo(a) && !viva && !Nombra(tanda, cancelan, u'R', n))
      ADD_FAILURE() << "[pedido] la remisión " << n << " se canceló o eliminó y ningún paso del turno lo pidió";
    if (!Vivo(a) && viva) ADD_FAILURE() << "[pedido] la remisión cancelada " << n << " volvió a estar viva";
    if (!viva || !Vivo(a)) continue;
    const Cantidades ahora = PartidasVenta(i->second);
    QList<const Paso*> suyos;
    for (const Paso* c : cambios)
      if (c->Documento(u'R') == n) suyos << c;
    const QList<Cantidades> posibles = Cambiadas(PartidasVenta(a), suyos);
    if (std::none_of(posibles.begin(), posibles.end(), [&](const Cantidades& c) { return Iguales(c, ahora); }))
      ADD_FAILURE() << "[pedido] la remisión " << n << " tenía " << Texto(PartidasVenta(a)).toStdString()
                    << " y quedó con " << Texto(ahora).toStdString() << "; los cambios del turno: "
                    << Textos(suyos).toStdString();
    // Its marks change with a step that bills or cancels it, or with the
    // cancel of an invoice that billed it along with another.
    const QList<qint64> marcas = FacturasNombradas(a);
    const bool canceladaSuFactura = std::any_of(marcas.begin(), marcas.end(), [&](qint64 f) {
      const auto g = foto.facturas.find(f);
      return antes.facturas.count(f) && Vivo(antes.facturas.at(f)) && (g == foto.facturas.end() || !Vivo(g->second));
    });
    if (marcas != FacturasNombradas(i->second) && !canceladaSuFactura && !Nombra(tanda, facturan + cancelan, u'R', n))
      ADD_FAILURE() << "[pedido] las marcas de factura de la remisión " << n << " cambiaron de "
                    << Lista(FacturasNombradas(a)).toStdString() << " a "
                    << Lista(FacturasNombradas(i->second)).toStdString() << " y ningún paso del turno la factura";
    // Its payments: those before, with one of the amount paid by each
    // payment step that took, less one by each delete that took.
    QList<double> agregados = Abonos(foto, n), quitados = Abonos(antes, n);
    for (qsizetype k = agregados.size() - 1; k >= 0; --k)
      if (quitados.removeOne(agregados[k])) agregados.removeAt(k);
    QList<double> pagos;
    int borrados = 0;
    for (const Paso& p : tanda) {
      if (p.Documento(u'R') != n) continue;
      if (p.obra == u"Abono") pagos << p.argumentos.value(1).toDouble();
      if (p.obra == u"BorraAbono") ++borrados;
    }
    bool bien = quitados.size() <= borrados;
    for (const double importe : agregados) bien = bien && pagos.removeOne(importe);
    if (!bien) {
      QStringList t;
      for (const Paso& p : tanda) t << p.Texto();
      ADD_FAILURE() << "[pedido] la cuenta de la remisión " << n << " ganó "
                    << agregados.size() << " abonos y perdió " << quitados.size()
                    << " en el turno (" << t.join("; ").toStdString() << "): antes "
                    << Abonos(antes, n).size() << ", ahora " << Abonos(foto, n).size();
    }
  }
  // Invoices: a new one bills the remissions a step of the turn meant.
  const QList<const Paso*> facturas = De(tanda, facturan);
  const std::map<qint64, QList<qint64>> facturadas = Facturadas(foto);
  QList<qint64> nuevasFacturas;
  for (const auto& [n, f] : foto.facturas)
    if (!antes.facturas.count(n) && Vivo(f)) nuevasFacturas << n;
  if (!Empareja(nuevasFacturas, facturas, [&](qint64 n, const Paso& p) {
        const auto i = facturadas.find(n);
        const QList<qint64> suyas = i == facturadas.end() ? QList<qint64>() : i->second;
        if ((p.obra == u"Factura" || p.obra == u"LFactura") && suyas != QList<qint64>{p.Documento(u'R')})
          return false;
        return std::all_of(suyas.begin(), suyas.end(), [&](qint64 r) { return Alcanza(p, r); });
      })) {
    QStringList t;
    for (const qint64 n : nuevasFacturas) {
      const auto i = facturadas.find(n);
      t << QStringLiteral("%1 (remisiones %2)").arg(n).arg(Lista(i == facturadas.end() ? QList<qint64>() : i->second));
    }
    ADD_FAILURE() << "[pedido] las facturas nuevas " << t.join(", ").toStdString()
                  << " no son las que pidieron los pasos del turno: " << Textos(facturas).toStdString();
  }
  for (const auto& [n, f] : antes.facturas) {
    const auto i = foto.facturas.find(n);
    if (!Vivo(f) || (i != foto.facturas.end() && Vivo(i->second))) continue;
    bool pedida = false;
    for (const auto& [r, d] : antes.remisiones)
      if (FacturasNombradas(d).contains(n) && Nombra(tanda, cancelan, u'R', r)) pedida = true;
    if (!pedida) ADD_FAILURE() << "[pedido] la factura " << n << " se canceló y ningún paso del turno lo pidió";
  }
  // Receipts.
  QList<qint64> nuevasCompras;
  for (const auto& [n, c] : foto.compras)
    if (!antes.compras.count(n)) nuevasCompras << n;
  const auto costos = [](const Documento& c) {
    Cantidades r;
    for (const Fila& l : c.lineas)
      if (FilaViva(l)) r[l.value("CLPRO_OD")] = Numero(l, "CUNIT_OD");
    return r;
  };
  if (!Empareja(nuevasCompras, De(tanda, {"Compra"}), [&](qint64 n, const Paso& p) {
        const Documento& c = foto.compras.at(n);
        if (c.Campo("CLPRV_O") != Proveedor(p)) return false;
        Cantidades pedidos;
        for (const Linea& l : p.Lineas()) pedidos[l.clave] = l.costo.value_or(kCostoInicial);
        return !Vivo(c) || (Iguales(PartidasCompra(c), Pedidas(p)) && Iguales(costos(c), pedidos));
      }))
    ADD_FAILURE() << "[pedido] las compras nuevas no son las que pidieron las compras del turno: "
                  << Textos(De(tanda, {"Compra"})).toStdString();
  for (const auto& [n, a] : antes.compras) {
    const auto i = foto.compras.find(n);
    if (i == foto.compras.end()) {
      ADD_FAILURE() << "[pedido] la compra " << n << " desapareció";
      continue;
    }
    const bool viva = Vivo(i->second);
    if (Vivo(a) && !viva && !Nombra(tanda, {"CancelaCompra"}, u'O', n))
      ADD_FAILURE() << "[pedido] la compra " << n << " se canceló y ningún paso del turno lo pidió";
    if (!Vivo(a) || !viva) continue;
    QList<const Paso*> suyos;
    for (const Paso* c : De(tanda, {"CambiaCompra"}))
      if (c->Documento(u'O') == n) suyos << c;
    const QList<Cantidades> posibles = Cambiadas(PartidasCompra(a), suyos);
    const Cantidades ahora = PartidasCompra(i->second);
    if (std::none_of(posibles.begin(), posibles.end(), [&](const Cantidades& c) { return Iguales(c, ahora); }) ||
        !Iguales(costos(a), costos(i->second)))
      ADD_FAILURE() << "[pedido] la compra " << n << " tenía " << Texto(PartidasCompra(a)).toStdString()
                    << " y quedó con " << Texto(ahora).toStdString() << "; los cambios del turno: "
                    << Textos(suyos).toStdString();
  }
  // Cash vouchers: a new one is of a voucher step of the turn, its kind and
  // amount; none goes.
  QList<Fila> nuevosVales = foto.vales, idos;
  for (const Fila& v : antes.vales)
    if (!nuevosVales.removeOne(v)) idos << v;
  if (!idos.isEmpty())
    ADD_FAILURE() << "[pedido] Retiros.dbf perdió el vale " << idos[0].value("CLDOC_F").toStdString() << " de "
                  << idos[0].value("CANTIDAD").toStdString();
  QList<qint64> indices;
  for (qsizetype i = 0; i < nuevosVales.size(); ++i) indices << i;
  if (!Empareja(indices, De(tanda, {"Efectivo"}), [&](qint64 i, const Paso& p) {
        const Fila& v = nuevosVales[i];
        return (Numero(v, "NUM_CONCEP") <= 1) == (p.argumentos.value(0) == u"1") &&
               Igual(Numero(v, "CANTIDAD"), p.argumentos.value(1).toDouble());
      })) {
    QStringList t;
    for (const Fila& v : nuevosVales) t << v.value("NUM_CONCEP") + u':' + v.value("CANTIDAD");
    ADD_FAILURE() << "[pedido] los vales nuevos " << t.join(", ").toStdString()
                  << " no son los que pidieron los pasos del turno: " << Textos(De(tanda, {"Efectivo"})).toStdString();
  }
  // Movement documents: a new one holds the concept and lines typed; one
  // gone was deleted by a step. A number drawn again is a new document.
  QList<qint64> nuevosMovimientos;
  for (const auto& [n, filas] : foto.movimientos) {
    const auto a = antes.movimientos.find(n);
    if (a == antes.movimientos.end() || a->second != filas) nuevosMovimientos << n;
  }
  for (const auto& [n, filas] : antes.movimientos) {
    const auto i = foto.movimientos.find(n);
    if ((i == foto.movimientos.end() || i->second != filas) && !Nombra(tanda, {"BorraMovimiento"}, u'M', n))
      ADD_FAILURE() << "[pedido] el movimiento " << n << " se eliminó o cambió y ningún paso del turno lo pidió";
  }
  const std::map<QString, Cantidades> aportesAntes = Aportes(antes), aportesDespues = Aportes(foto);
  if (!Empareja(nuevosMovimientos, De(tanda, {"Entrada", "Salida", "Devuelve", "Conteo", "Importa"}), [&](qint64 n, const Paso& p) {
        const QList<Fila>& filas = foto.movimientos.at(n);
        if (p.obra == u"Importa") {
          // The lines of the file as the step read it, as the other
          // store's remission comes in.
          Cantidades tenidas, pedidas;
          for (const Fila& m : filas) {
            if (m.value("TIMOV_MI").toInt() != kConceptoTraspaso) return false;
            tenidas[m.value("CLPRO_MI")] += Numero(m, "CANTI_MI");
          }
          for (const QString& l : LineasImportadas(p, antes))
            pedidas[l.section(u',', 1, 1)] += l.section(u',', 2, 2).toDouble();
          return Iguales(tenidas, pedidas);
        }
        if (p.obra == u"Conteo") {
          // Each product's count less the stock the sheet found: entries
          // of concept 58, exits of 8; a product counted as it stood, no
          // line.
          Cantidades movido;
          for (const Fila& m : filas) {
            const int c = m.value("TIMOV_MI").toInt();
            if (c != ConceptoConteoFisico && c != ConceptoCantidadNegativa) return false;
            movido[m.value("CLPRO_MI")] += (c == ConceptoConteoFisico ? 1 : -1) * Numero(m, "CANTI_MI");
          }
          const QString propio = QStringLiteral("M%1").arg(n);
          for (const Linea& l : p.Lineas()) {
            const auto q = movido.find(l.clave);
            const double hecho = q == movido.end() ? 0 : q->second;
            const QList<double> halladas = HalladasPorElConteo(antes, aportesAntes, aportesDespues, propio, l.clave);
            if (std::none_of(halladas.begin(), halladas.end(),
                             [&](double hallada) { return Igual(l.cantidad - hallada, hecho); }))
              return false;
            if (q != movido.end()) movido.erase(q);
          }
          // No line of a product not typed.
          return std::all_of(movido.begin(), movido.end(), [](const auto& m) { return Igual(m.second, 0); });
        }
        const int concepto = p.obra == u"Salida"     ? ConceptoAjusteSalida
                             : p.obra == u"Devuelve" ? ConceptoNotaCreditoProveedor
                                                     : p.argumentos.value(0).toInt();
        Cantidades tenidas, pedidos, costosTenidos, costosPedidos;
        for (const Fila& m : filas) {
          if (m.value("TIMOV_MI").toInt() != concepto) return false;
          // A return names the receipt it was asked for.
          if (p.obra == u"Devuelve" && m.value("REFMO_MI").trimmed().toLongLong() != p.Documento(u'O')) return false;
          tenidas[m.value("CLPRO_MI")] += Numero(m, "CANTI_MI");
          costosTenidos[m.value("CLPRO_MI")] = Numero(m, "COSUN_MI");
        }
        for (const Linea& l : p.Lineas())
          if (l.costo) costosPedidos[l.clave] = *l.costo;
        for (auto& [clave, costo] : costosTenidos)
          if (!costosPedidos.count(clave)) costo = 0;
        return Iguales(tenidas, Pedidas(p)) && Iguales(costosTenidos, costosPedidos);
      }))
    ADD_FAILURE() << "[pedido] los movimientos nuevos " << Lista(nuevosMovimientos).toStdString()
                  << " no son los que pidieron los pasos del turno: "
                  << Textos(De(tanda, {"Entrada", "Salida", "Devuelve", "Conteo", "Importa"})).toStdString();
  RevisaTransferencia(antes, foto, tanda, nuevosMovimientos);
  RevisaMultiPagos(antes, foto, tanda);
}

// --- Costs.

// The average the entries that stand give, in the order they were made:
// each over the stock it found less the units of earlier entries undone
// since, rounded as stored; under "PEPS" each sets its own cost.
double Promedio(const QList<Libro::Entrada>& entradas, bool peps) {
  double promedio = kCostoInicial;
  for (qsizetype k = 0; k < entradas.size(); ++k) {
    const Libro::Entrada& e = entradas[k];
    if (e.deshecha >= 0) continue;
    double existencia = e.hallada;
    for (qsizetype j = 0; j < k; ++j)
      if (entradas[j].deshecha > e.hecha) existencia -= entradas[j].cantidad;
    promedio = existencia <= 0 || peps
                   ? e.costo
                   : Redondea4((promedio * existencia + e.cantidad * e.costo) / (existencia + e.cantidad));
  }
  return promedio;
}

// What a turn did to one product's costs, one document at a time: the
// entries of the document's version before undone, its stock given back,
// its new version's entries made over the stock they found.
struct Parte {
  QString documento;
  bool deshace = false;
  double existencia = 0;            // the stock it moves
  QList<Libro::Entrada> entradas;  // made (deshace false)
};

// The orders the parts may have run in: each document's parts in their
// own order; documents one after another or, when a held step let another
// run, their parts interleaved.
void Intercala(const QList<QList<Parte>>& documentos, QList<Parte>& hecho, QList<qsizetype>& siguiente,
               QList<QList<Parte>>& ordenes) {
  bool queda = false;
  for (qsizetype d = 0; d < documentos.size(); ++d) {
    if (siguiente[d] >= documentos[d].size()) continue;
    queda = true;
    hecho << documentos[d][siguiente[d]++];
    Intercala(documentos, hecho, siguiente, ordenes);
    --siguiente[d];
    hecho.removeLast();
  }
  if (!queda) ordenes << hecho;
}

QList<QList<Parte>> Ordenes(const QList<QList<Parte>>& documentos, bool intercalado) {
  QList<QList<Parte>> ordenes;
  if (intercalado) {
    QList<Parte> hecho;
    QList<qsizetype> siguiente(documentos.size(), 0);
    Intercala(documentos, hecho, siguiente, ordenes);
    return ordenes;
  }
  QList<qsizetype> indices;
  for (qsizetype d = 0; d < documentos.size(); ++d) indices << d;
  do {
    QList<Parte> o;
    for (const qsizetype d : indices) o += documentos[d];
    ordenes << o;
  } while (std::next_permutation(indices.begin(), indices.end()));
  return ordenes;
}

}  // namespace

Libro::Libro(const Foto& inicial) : antes_(inicial) {
  for (const QString& clave : kProductos)
    costos_[clave].ultimo = Numero(inicial.productos.count(clave) ? inicial.productos.at(clave) : Fila(), "ULCOS_I");
}

void Libro::RevisaCostos(const Foto& foto, bool intercalado) {
  const std::map<QString, Cantidades> aportesAntes = Aportes(antes_), aportes = Aportes(foto);
  // The entries each document's version holds, by product.
  const auto entradas = [](const Foto& f, const QString& documento) {
    std::map<QString, QList<Entrada>> r;
    const qint64 n = documento.mid(1).toLongLong();
    if (documento.startsWith(u'O')) {
      const auto c = f.compras.find(n);
      if (c == f.compras.end() || !Vivo(c->second)) return r;
      for (const Fila& l : c->second.lineas)
        if (FilaViva(l))
          r[l.value("CLPRO_OD")] << Entrada{documento, Numero(l, "CANTI_OD"), Numero(l, "CUNIT_OD"), 0, true};
    } else if (documento.startsWith(u'M')) {
      const auto m = f.movimientos.find(n);
      if (m == f.movimientos.end()) return r;
      for (const Fila& fila : m->second) {
        const int concepto = fila.value("TIMOV_MI").toInt();
        if ((concepto == ConceptoInventarioInicial || concepto == ConceptoCompra) && Numero(fila, "COSUN_MI") > 0)
          r[fila.value("CLPRO_MI")] << Entrada{documento, Numero(fila, "CANTI_MI"), Numero(fila, "COSUN_MI"), 0, false};
      }
    }
    return r;
  };
  // The documents the turn changed: a receipt's version is its control.
  QSet<QString> documentos;
  for (const auto& [d, a] : aportes)
    if (!aportesAntes.count(d) || !Iguales(aportesAntes.at(d), a)) documentos.insert(d);
  for (const auto& [d, a] : aportesAntes)
    if (!aportes.count(d)) documentos.insert(d);
  for (const auto& [n, c] : foto.compras) {
    const auto a = antes_.compras.find(n);
    if (a != antes_.compras.end() && Vivo(a->second) && Vivo(c) &&
        (a->second.lineas != c.lineas || a->second.Campo("CONTROL") != c.Campo("CONTROL")))
      documentos.insert(QStringLiteral("O%1").arg(n));
  }
  for (const auto& [n, filas] : foto.movimientos)
    if (antes_.movimientos.count(n) && antes_.movimientos.at(n) != filas)
      documentos.insert(QStringLiteral("M%1").arg(n));
  QStringList orden = documentos.values();
  orden.sort();
  for (const QString& clave : kProductos) {
    QList<QList<Parte>> partes;
    for (const QString& d : orden) {
      const auto antes = aportesAntes.find(d), ahora = aportes.find(d);
      const double q0 = antes == aportesAntes.end() ? 0 : antes->second.count(clave) ? antes->second.at(clave) : 0;
      const double q1 = ahora == aportes.end() ? 0 : ahora->second.count(clave) ? ahora->second.at(clave) : 0;
      const QList<Entrada> viejas = entradas(antes_, d)[clave], nuevas = entradas(foto, d)[clave];
      QList<Parte> suyas;
      if (q0 != 0 || !viejas.isEmpty()) suyas << Parte{d, true, -q0, {}};
      if (q1 != 0 || !nuevas.isEmpty()) suyas << Parte{d, false, q1, nuevas};
      if (!suyas.isEmpty()) partes << suyas;
    }
    if (partes.isEmpty()) continue;
    const QList<QList<Parte>> ordenes = Ordenes(partes, intercalado);
    const Fila producto = foto.productos.count(clave) ? foto.productos.at(clave) : Fila();
    const double promedioGuardado = Numero(producto, "CPROM_I"), ultimoGuardado = Numero(producto, "ULCOS_I");
    std::optional<Costos> primero;
    bool bien = false;
    for (const QList<Parte>& o : ordenes) {
      Costos c = costos_[clave];
      int evento = evento_;
      double existencia = Numero(antes_.productos[clave], "EXIST_I");
      QSet<QString> ultimoPosterior;
      for (const Parte& p : o) {
        if (p.deshace) {
          // The last cost, as a receipt's undo gives it back: to the one its
          // first line found, when the product holds the one its last line
          // left and no later receipt that stands set it; when another
          // receipt was undone after it, to the last standing receipt line's
          // cost, else the one the first receipt of all found.
          QList<qsizetype> propias;
          for (qsizetype i = 0; i < c.entradas.size(); ++i)
            if (c.entradas[i].documento == p.documento && c.entradas[i].deshecha < 0) propias << i;
          if (!propias.isEmpty() && c.entradas[propias.first()].recepcion) {
            const Entrada primera = c.entradas[propias.first()], ultima = c.entradas[propias.last()];
            bool posterior = false, sobrepasada = false;
            const Entrada* vigente = nullptr;
            const Entrada* inicial = nullptr;
            for (const qsizetype i : propias) sobrepasada = sobrepasada || c.entradas[i].sobrepasada;
            for (Entrada& f : c.entradas) {
              if (!f.recepcion) continue;
              if (!inicial) inicial = &f;
              if (f.deshecha >= 0 || f.documento == p.documento) continue;
              if (!vigente || f.hecha > vigente->hecha) vigente = &f;
              if (f.hecha > primera.hecha) {
                posterior = posterior || f.fija;
                f.sobrepasada = true;
              }
            }
            if (posterior) ultimoPosterior.insert(p.documento);
            std::optional<double> hallado;
            if (primera.fija) {
              if (!sobrepasada) hallado = primera.ultimoHallado;
              else if (vigente) hallado = vigente->costo;
              else if (inicial->fija) hallado = inicial->ultimoHallado;
            }
            if (hallado && ultima.fija && !posterior && Igual(c.ultimo, ultima.ultimoDejado, kMargenCosto))
              c.ultimo = *hallado;
          }
          for (const qsizetype i : propias) c.entradas[i].deshecha = ++evento;
          existencia += p.existencia;
          continue;
        }
        double hallada = existencia;
        for (Entrada e : p.entradas) {
          e.hallada = hallada;
          e.hecha = ++evento;
          e.ultimoHallado = c.ultimo;
          e.fija = e.recepcion && !ultimoPosterior.contains(p.documento);
          if (e.fija) c.ultimo = e.costo;
          e.ultimoDejado = c.ultimo;
          hallada += e.cantidad;
          c.entradas << e;
        }
        existencia += p.existencia;
      }
      if (!primero) primero = c;
      const double promedio = Promedio(c.entradas, kPeps.contains(clave));
      if (Igual(promedio, promedioGuardado, kMargenCosto) && Igual(c.ultimo, ultimoGuardado, kMargenCosto)) {
        costos_[clave] = c;
        bien = true;
        break;
      }
    }
    if (bien) continue;
    QStringList historia;
    for (const Entrada& e : primero->entradas)
      historia << QStringLiteral("%1 %2@%3 sobre %4%5")
                      .arg(e.documento)
                      .arg(e.cantidad)
                      .arg(e.costo)
                      .arg(e.hallada)
                      .arg(e.deshecha >= 0 ? " (deshecha)" : "");
    ADD_FAILURE() << "[costo] " << clave.toStdString() << ": CPROM_I " << promedioGuardado << " y ULCOS_I "
                  << ultimoGuardado << "; sus entradas que quedan dan "
                  << Promedio(primero->entradas, kPeps.contains(clave)) << " y "
                  << primero->ultimo << (ordenes.size() > 1 ? " (ni en otro orden de los pasos del turno)" : "")
                  << " (desde " << kCostoInicial << ": " << historia.join(", ").toStdString() << ")";
    costos_[clave] = *primero;
  }
  evento_ += 1000;
}

void Libro::RevisaClientes(const Foto& foto, const QList<Paso>& tanda) {
  static const QStringList facturan = {"Factura", "Rango", "LRango", "Cierre", "Agrega", "LFactura", "LCierre"};
  // Every invoice made from remissions raises its customer's balance and
  // purchases; the remissions themselves raise nothing.
  QStringList obras;
  for (const Paso& p : tanda)
    if (facturan.contains(p.obra)) obras << p.obra;
  QList<qint64> nuevas;
  for (const auto& [n, f] : foto.facturas)
    if (!antes_.facturas.count(n)) nuevas << n;
  // The work that made each new invoice is one of the turn's: the
  // customers' totals tell which.
  const auto esperado = [&](const std::map<qint64, QString>& origen) {
    std::map<QString, double> e;
    for (const auto& [n, f] : foto.facturas) {
      const auto o = origen.find(n);
      if (Vivo(f) && o != origen.end() && facturan.contains(o->second)) e[f.Campo("CLCLI_F")] += f.Importe("IMTOD_F");
    }
    return e;
  };
  const auto cuadra = [&](const std::map<QString, double>& e) {
    for (const auto& [clave, c] : foto.clientes) {
      const double x = e.count(clave) ? e.at(clave) : 0;
      if (!Igual(Numero(c, "SALDO_C"), x) || !Igual(Numero(c, "COMPR_C"), x)) return false;
    }
    return true;
  };
  std::optional<std::map<qint64, QString>> primero;
  const std::function<bool(qsizetype, std::map<qint64, QString>&)> prueba = [&](qsizetype i,
                                                                                 std::map<qint64, QString>& origen) {
    if (i == nuevas.size()) {
      if (!primero) primero = origen;
      if (!cuadra(esperado(origen))) return false;
      origen_ = origen;
      return true;
    }
    const QStringList posibles = obras.isEmpty() ? QStringList{"?"} : obras;
    for (const QString& o : posibles) {
      origen[nuevas[i]] = o;
      if (prueba(i + 1, origen)) return true;
    }
    origen.erase(nuevas[i]);
    return false;
  };
  std::map<qint64, QString> origen = origen_;
  if (prueba(0, origen)) return;
  origen_ = *primero;
  const std::map<QString, double> e = esperado(origen_);
  for (const auto& [clave, c] : foto.clientes) {
    const double x = e.count(clave) ? e.at(clave) : 0;
    if (!Igual(Numero(c, "SALDO_C"), x) || !Igual(Numero(c, "COMPR_C"), x))
      ADD_FAILURE() << "[saldos] el cliente " << clave.toStdString() << " guarda SALDO_C "
                    << c.value("SALDO_C").toStdString() << " y COMPR_C " << c.value("COMPR_C").toStdString()
                    << "; sus facturas vivas guardadas suman " << x
                    << (obras.size() > 1 ? " (con cualquiera de las obras del turno)" : "");
  }
}

void Libro::Despues(const Foto& foto, const QList<Paso>& tanda, bool intercalado) {
  for (const Paso& p : tanda)
    murio_ = murio_ || p.Mata();
  RevisaClientes(foto, tanda);
  RevisaExistencias(foto);
  RevisaFacturas(foto);
  RevisaSaldos(foto);
  RevisaNumeros(foto);
  RevisaPedido(antes_, foto, tanda);
  RevisaCortes(antes_, foto, tanda);
  RevisaNotas(antes_, foto, intercalado, devolucionesSinNota_);
  RevisaDiarios(foto);
  // A work refused over a table another station held wrote nothing. A
  // delete of a cancelled remission moves no stock (its cancel gave it
  // back): it does not need Kardex.dbf and goes on while it is held.
  const auto escribeLaTabla = [&](const Paso& p) {
    if (p.obra != u"LElimina" || p.punto != u"Kardex.dbf") return true;
    const auto r = antes_.remisiones.find(p.Documento(u'R'));
    return r == antes_.remisiones.end() || r->second.Campo("STATU_F") != u"C";
  };
  if (std::any_of(tanda.begin(), tanda.end(),
                  [&](const Paso& p) { return p.falla == Paso::Falla::Ocupada && escribeLaTabla(p); })) {
    const QStringList a = antes_.Texto().split(u'\n'), d = foto.Texto().split(u'\n');
    for (qsizetype i = 0; i < std::max(a.size(), d.size()); ++i)
      if (a.value(i) != d.value(i)) {
        ADD_FAILURE() << "[ocupada] con una tabla ocupada por otra estación la obra escribió: antes «"
                      << a.value(i).toStdString() << "», ahora «" << d.value(i).toStdString() << "»";
        break;
      }
  }
  if (!murio_ && !foto.faltantes.isEmpty())
    ADD_FAILURE() << "[faltantes] Existe.dbf anota " << foto.faltantes.size()
                  << " renglones y ninguna estación se detuvo a medias: "
                  << QStringList(foto.faltantes[0].values()).join(u' ').toStdString();
  // Numbers drawn from record numbers never come back.
  for (const qint64 n : antes_.numerosRemision)
    if (!foto.remisiones.count(n)) remisionesIdas_.insert(n);
  for (const qint64 n : antes_.numerosFactura)
    if (!foto.facturas.count(n)) facturasIdas_.insert(n);
  for (const auto& [n, r] : foto.remisiones)
    if (remisionesIdas_.contains(n))
      ADD_FAILURE() << "[numeros] el número de remisión " << n << " volvió a usarse después de eliminarse";
  for (const auto& [n, f] : foto.facturas)
    if (facturasIdas_.contains(n))
      ADD_FAILURE() << "[numeros] el número de factura " << n << " volvió a usarse después de eliminarse";
  RevisaCostos(foto, intercalado);
  antes_ = foto;
}

void Libro::RevisaFinal(const Foto& foto) {
  if (!foto.diarios.isEmpty())
    ADD_FAILURE() << "[diarios] terminadas todas las estaciones quedan diarios: "
                  << foto.diarios.join(u',').toStdString();
}

void Libro::RevisaDiarios(const Foto& foto) {
  if (!foto.diarios.isEmpty())
    ADD_FAILURE() << "[diarios] con todas las estaciones en espera (y lo que dejó una muerta terminado por otra) "
                     "quedan diarios: "
                  << foto.diarios.join(u',').toStdString();
}

}  // namespace secuencias
