#include "secuencias/Libro.h"

#include "secuencias/Empresa.h"

#include "foundation/rutinas.h"
#include "foundation/rutinas_numero.h"
#include "inventory/Costeo.h"
#include "inventory/RecalculoExistencia.h"
#include "inventory/RegistroMovimiento.h"
#include "platform/db/Tabla.h"
#include "pos/venta_prueba.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace secuencias {

namespace {

// Stored amounts and quantities carry four decimals at most.
constexpr double kMargen = 0.005;
// A computed average against the stored one, rounded at each entry.
constexpr double kMargenCosto = 0.01;

bool Igual(double a, double b, double margen = kMargen) { return std::fabs(a - b) <= margen; }

double Numero(const Fila& f, const char* campo) { return f.value(QString::fromLatin1(campo)).toDouble(); }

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

QString Lista(const QList<qint64>& numeros) {
  QStringList t;
  for (const qint64 n : numeros) t << QString::number(n);
  return t.join(u',');
}

void RevisaExistencias(const Foto& foto) {
  std::map<QString, double> esperada, vendida;
  for (const QString& clave : kProductos) esperada[clave] = vendida[clave] = 0;
  // The movement documents (the initial inventories among them).
  for (const auto& [n, filas] : foto.movimientos)
    for (const Fila& m : filas)
      esperada[m.value("CLPRO_MI")] += SignoConcepto(m.value("TIMOV_MI").toInt()) * Numero(m, "CANTI_MI");
  for (const auto& [n, c] : foto.compras) {
    if (!Vivo(c)) continue;
    for (const Fila& l : c.lineas)
      if (FilaViva(l)) esperada[l.value("CLPRO_OD")] += Numero(l, "CANTI_OD");
  }
  for (const auto& [n, r] : foto.remisiones) {
    if (!Vivo(r)) continue;
    for (const Fila& l : r.lineas) {
      if (!FilaViva(l)) continue;
      // A kit's components are lines of their own (PCOMI_FD -1): stock
      // taken, nothing sold. A line whose stock write failed (a product
      // another station held) carries 0 there: it took nothing (the guide's
      // rule; Existe.dbf notes it).
      const QString clave = l.value("CLPRO_FD");
      const double cantidad = Numero(l, "CANTI_FD");
      if (l.value("PCOMI_FD") == u"0") continue;
      esperada[clave] -= cantidad;
      if (l.value("PCOMI_FD") != u"-1") vendida[clave] += cantidad;
    }
  }
  // The sale rows of MOVINVEN.DBF net of their reversals.
  std::map<QString, double> enMovimientos;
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
        CalculaExistenciaKardex(ConsultaExistencia(db::Carpetas{kDatos, {}, {}, kPrograma}, clave));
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
  // Which live remissions name each live invoice.
  std::map<qint64, QList<qint64>> facturadas;
  for (const auto& [n, r] : foto.remisiones) {
    const QList<qint64> vivas = FacturasVivas(foto, r);
    if (Vivo(r) && vivas.size() > 1)
      ADD_FAILURE() << "[facturas] la remisión " << n << " la facturan " << vivas.size()
                    << " facturas vivas: " << Lista(vivas).toStdString();
    if (!Vivo(r) && !vivas.isEmpty())
      ADD_FAILURE() << "[facturas] la remisión " << n << " está cancelada y la factura viva "
                    << Lista(vivas).toStdString() << " la factura";
    if (Vivo(r))
      for (const qint64 f : vivas) facturadas[f] << n;
    if (Vivo(r) && !Igual(r.Importe("IMTOD_F"), SumaLineas(r)))
      ADD_FAILURE() << "[facturas] la remisión " << n << " tiene un total de " << r.Importe("IMTOD_F")
                    << " y sus partidas vivas suman " << SumaLineas(r);
  }
  for (const auto& [n, f] : foto.facturas) {
    if (!Vivo(f)) continue;
    if (std::none_of(f.lineas.begin(), f.lineas.end(), FilaViva))
      ADD_FAILURE() << "[facturas] la factura " << n << " está viva y no tiene partidas";
    if (!Igual(f.Importe("IMTOD_F"), SumaLineas(f)))
      ADD_FAILURE() << "[facturas] la factura " << n << " tiene un total de " << f.Importe("IMTOD_F")
                    << " y sus partidas vivas suman " << SumaLineas(f);
    double remisiones = 0;
    for (const qint64 r : facturadas[n]) remisiones += foto.remisiones.at(r).Importe("IMTOD_F");
    if (!Igual(f.Importe("IMTOD_F"), remisiones))
      ADD_FAILURE() << "[facturas] la factura " << n << " (" << f.Importe("IMTOD_F")
                    << ") no es la de las remisiones vivas que la nombran (" << Lista(facturadas[n]).toStdString()
                    << ": " << remisiones << ")";
  }
}

void RevisaSaldos(const Foto& foto) {
  for (const auto& [n, r] : foto.remisiones) {
    double pagado = 0;
    bool filas = false, abonos = false;
    for (const Fila& c : foto.cuentasRemision) {
      if (c.value("NUFAC_CC").toLongLong() != n) continue;
      abonos = abonos || c.value("TIMOV_CC") == u"3";
      if (c.value("CONTROL") != r.Campo("CONTROL")) continue;
      filas = true;
      pagado += (c.value("OPERA_CC") == u"C" ? -1 : 1) * Numero(c, "IMCUE_CC");
    }
    if (!Vivo(r)) {
      if (abonos) ADD_FAILURE() << "[saldos] la remisión cancelada " << n << " guarda abonos en su cuenta";
      continue;
    }
    if (!filas && r.Campo("ABONO_F").isEmpty()) continue;
    if (!Igual(r.Importe("ABONO_F"), pagado) || !Igual(r.Importe("SALDO_F"), r.Importe("IMTOD_F") - pagado))
      ADD_FAILURE() << "[saldos] la remisión " << n << " guarda ABONO_F " << r.Campo("ABONO_F").toStdString()
                    << " y SALDO_F " << r.Campo("SALDO_F").toStdString() << "; su total " << r.Importe("IMTOD_F")
                    << " y sus renglones (abonado " << pagado << ") dan " << r.Importe("IMTOD_F") - pagado;
  }
  double cargo = 0;
  for (const auto& [n, c] : foto.compras) {
    if (!Vivo(c)) continue;
    cargo += c.Importe("IMDOC_O");
    double cargada = 0, saldo = 0;
    int cargos = 0;
    for (const Fila& p : foto.cuentasPagar) {
      if (p.value("NUCOM_CP").toLongLong() != n || p.value("TIMOV_CP").toInt() != ConceptoCompra) continue;
      ++cargos;
      cargada += Numero(p, "IMCUE_CP");
      saldo = Numero(p, "SALDO_CP");
    }
    if (cargos != 1 || !Igual(cargada, c.Importe("IMDOC_O")) || !Igual(saldo, c.Importe("SALDO_O")))
      ADD_FAILURE() << "[saldos] la compra " << n << " (total " << c.Importe("IMDOC_O") << ", saldo "
                    << c.Importe("SALDO_O") << ") tiene " << cargos << " cargos en CUEPAGAR.DBF por " << cargada
                    << " con saldo " << saldo;
    if (!Igual(c.Importe("SALDO_O"), c.Importe("IMDOC_O")))
      ADD_FAILURE() << "[saldos] la compra " << n << " guarda SALDO_O " << c.Campo("SALDO_O").toStdString()
                    << " y su total es " << c.Importe("IMDOC_O");
  }
  const Fila s = foto.proveedores.count("S") ? foto.proveedores.at("S") : Fila();
  if (!Igual(Numero(s, "CARGO_P"), cargo) || !Igual(Numero(s, "ABONO_P"), 0) || !Igual(Numero(s, "SALDO_P"), cargo))
    ADD_FAILURE() << "[saldos] el proveedor S guarda CARGO_P " << s.value("CARGO_P").toStdString() << ", ABONO_P "
                  << s.value("ABONO_P").toStdString() << ", SALDO_P " << s.value("SALDO_P").toStdString()
                  << "; sus compras vivas suman " << cargo;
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
  for (const auto& [n, filas] : foto.movimientos)
    for (const Fila& m : filas)
      if (m.value("TIMOV_MI") != filas[0].value("TIMOV_MI") || m.value("NUDOC_MI") != filas[0].value("NUDOC_MI"))
        ADD_FAILURE() << "[numeros] el movimiento " << n << " junta renglones de dos documentos";
}

}  // namespace

Libro::Libro(const Foto& inicial) : antes_(inicial) {}

void Libro::Hecha(const QString& documento, const QString& clave, double cantidad, double costo, double hallada) {
  costos_[clave] << Entrada{documento, cantidad, costo, hallada, turno_};
}

void Libro::Deshecha(const QString& documento) {
  for (auto& [clave, entradas] : costos_)
    for (Entrada& e : entradas)
      if (e.documento == documento && e.deshecha < 0) e.deshecha = turno_;
}

double Libro::PromedioEsperado(const QString& clave) const {
  double promedio = kCostoInicial;
  const auto i = costos_.find(clave);
  if (i == costos_.end()) return promedio;
  const QList<Entrada>& entradas = i->second;
  for (qsizetype k = 0; k < entradas.size(); ++k) {
    const Entrada& e = entradas[k];
    if (e.deshecha >= 0) continue;
    // The stock it found, less the units of earlier entries that stood
    // then and were undone since.
    double existencia = e.hallada;
    for (qsizetype j = 0; j < k; ++j)
      if (entradas[j].deshecha > e.hecha) existencia -= entradas[j].cantidad;
    promedio = existencia <= 0 ? e.costo : (promedio * existencia + e.cantidad * e.costo) / (existencia + e.cantidad);
  }
  return promedio;
}

void Libro::AnotaCostos(const Foto& foto, bool intercalado) {
  QSet<QString> tocados;
  const auto hallada = [this](const QString& clave) { return Numero(antes_.productos[clave], "EXIST_I"); };
  // Receipts: made, cancelled, changed (its control drawn anew).
  for (const auto& [n, c] : foto.compras) {
    const QString documento = QStringLiteral("O%1").arg(n);
    const auto a = antes_.compras.find(n);
    const bool antes = a != antes_.compras.end() && Vivo(a->second);
    const bool ahora = Vivo(c);
    const bool cambiada =
        antes && ahora && (a->second.lineas != c.lineas || a->second.Campo("CONTROL") != c.Campo("CONTROL"));
    std::map<QString, double> deshechas;
    if (antes && (!ahora || cambiada)) {
      for (const Fila& l : a->second.lineas)
        if (FilaViva(l)) {
          deshechas[l.value("CLPRO_OD")] += Numero(l, "CANTI_OD");
          tocados.insert(l.value("CLPRO_OD"));
        }
      Deshecha(documento);
    }
    if (ahora && (!antes || cambiada))
      for (const Fila& l : c.lineas) {
        if (!FilaViva(l)) continue;
        const QString clave = l.value("CLPRO_OD");
        tocados.insert(clave);
        Hecha(documento, clave, Numero(l, "CANTI_OD"), Numero(l, "CUNIT_OD"), hallada(clave) - deshechas[clave]);
      }
  }
  // Movement documents with a cost: saved, deleted. A number drawn again
  // (the highest document deleted while another was saved) names a new
  // document: one of its rows was not there before. The old one is undone
  // first, so the new one's entries stand.
  for (const auto& [n, filas] : foto.movimientos) {
    const auto a = antes_.movimientos.find(n);
    if (a != antes_.movimientos.end()) {
      const bool otro = std::any_of(filas.begin(), filas.end(), [&](const Fila& m) { return !a->second.contains(m); });
      if (!otro) continue;
      for (const Fila& m : a->second) tocados.insert(m.value("CLPRO_MI"));
      Deshecha(QStringLiteral("M%1").arg(n));
    }
    for (const Fila& m : filas) {
      const int concepto = m.value("TIMOV_MI").toInt();
      if (concepto != ConceptoInventarioInicial && concepto != ConceptoCompra) continue;
      const QString clave = m.value("CLPRO_MI");
      tocados.insert(clave);
      Hecha(QStringLiteral("M%1").arg(n), clave, Numero(m, "CANTI_MI"), Numero(m, "COSUN_MI"), hallada(clave));
    }
  }
  for (const auto& [n, filas] : antes_.movimientos) {
    if (foto.movimientos.count(n)) continue;
    for (const Fila& m : filas) tocados.insert(m.value("CLPRO_MI"));
    Deshecha(QStringLiteral("M%1").arg(n));
  }
  if (intercalado) sinCosto_ += tocados;
}

void Libro::AnotaFacturas(const Foto& foto, const QList<Paso>& tanda) {
  static const QStringList facturan = {"Factura", "Rango", "LRango", "Cierre", "Agrega"};
  QStringList obras;
  for (const Paso& p : tanda)
    if (facturan.contains(p.obra)) obras << p.obra;
  for (const auto& [n, f] : foto.facturas) {
    if (antes_.facturas.count(n)) continue;
    origen_[n] = obras.size() == 1 ? obras[0] : QStringLiteral("?");
    if (origen_[n] == u"?") sinSaldo_.insert(f.Campo("CLCLI_F"));
  }
}

void Libro::RevisaClientes(const Foto& foto) const {
  static const QStringList suben = {"Rango", "LRango", "Cierre", "Agrega"};
  std::map<QString, double> esperado;
  for (const auto& [n, f] : foto.facturas) {
    const auto o = origen_.find(n);
    if (Vivo(f) && o != origen_.end() && suben.contains(o->second))
      esperado[f.Campo("CLCLI_F")] += f.Importe("IMTOD_F");
  }
  for (const auto& [clave, c] : foto.clientes) {
    if (sinSaldo_.contains(clave)) continue;
    const double e = esperado[clave];
    if (!Igual(Numero(c, "SALDO_C"), e) || !Igual(Numero(c, "COMPR_C"), e))
      ADD_FAILURE() << "[saldos] el cliente " << clave.toStdString() << " guarda SALDO_C "
                    << c.value("SALDO_C").toStdString() << " y COMPR_C " << c.value("COMPR_C").toStdString()
                    << "; sus facturas vivas guardadas suman " << e;
  }
}

void Libro::Despues(const Foto& foto, const QList<Paso>& tanda, bool intercalado) {
  ++turno_;
  AnotaFacturas(foto, tanda);
  RevisaClientes(foto);
  RevisaExistencias(foto);
  RevisaFacturas(foto);
  RevisaSaldos(foto);
  RevisaNumeros(foto);
  RevisaDiarios(foto);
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
  AnotaCostos(foto, intercalado);
  for (const QString& clave : kProductos) {
    if (sinCosto_.contains(clave)) continue;
    const double esperado = PromedioEsperado(clave);
    const double guardado = Numero(foto.productos.count(clave) ? foto.productos.at(clave) : Fila(), "CPROM_I");
    if (!Igual(guardado, esperado, kMargenCosto)) {
      QStringList historia;
      for (const Entrada& e : costos_[clave])
        historia << QStringLiteral("%1 %2@%3 sobre %4%5")
                        .arg(e.documento)
                        .arg(e.cantidad)
                        .arg(e.costo)
                        .arg(e.hallada)
                        .arg(e.deshecha >= 0 ? " (deshecha)" : "");
      ADD_FAILURE() << "[costo] " << clave.toStdString() << ": CPROM_I " << guardado << ", sus entradas que quedan dan "
                    << esperado << " (desde " << kCostoInicial << ": " << historia.join(", ").toStdString() << ")";
    }
  }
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
