#pragma once
// Undoing a saved document as the stations of a shop do, for the tests of
// two stations on one document: a company with two products whose stock
// stands on its history (an initial inventory row and its totals row),
// the windows driven as a user drives them (a sale's change or cancel on
// the sale screen, a cancel or delete in the legacy document window, a
// movement document's "Eliminar", a receipt's change or cancel, the
// invoices made from remissions of every route, a payment added or deleted
// in the remission's account window), the document each case undoes saved
// as a user saves it, and what the company's ledger must hold afterwards.

#include "customers/CucobraRemision.h"
#include "customers/CuentasCobrar.h"
#include "customers/cxcdRemision.h"
#include "foundation/ArchivosPrograma.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_numero.h"
#include "inventory/Costeo.h"
#include "inventory/RecalculoExistencia.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/movinv.h"
#include "legacy/abre_factura.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/PuertaModal.h"
#include "pos/CaptuRap_comun.h"
#include "pos/CuentasVenta.h"
#include "pos/ExistenciasVenta.h"
#include "pos/captura_prueba.h"
#include "pos/estacion_prueba.h"
#include "purchasing/Compras.h"
#include "salesdocs/ComandosDocumentos.h"
#include "salesdocs/FacturaCierre.h"
#include "salesdocs/HotReporte.h"
#include "salesdocs/RangoDocumentos.h"
#include "support/Maneja.h"
#include "support/Proceso.h"
#include "support/RaizPrueba.h"
#include "vendido_prueba.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>

namespace deshacer {

using Pantalla = TFormaCapturaRapida;
using ui::PuertaModal::Mensajes;

inline const QString kOtroPrograma = QStringLiteral("C:\\VRL2");
inline const std::map<QString, double> kIniciales = {{"P1", 50}, {"P2", 40}};
inline const QString kYaCancelada = QStringLiteral("La Remisión 1 Ya Fue Cancelada");
inline const QString kCambiada =
    QStringLiteral("La Remisión 1 cambió en otra estación: vuelva a mostrar el documento y repita la operación");

inline double Numero(const QString& archivo, const QString& tag, const QString& clave, const char* campo) {
  auto t = AbreEn(kDatos, archivo, tag);
  if (!t->FindKey({clave})) return NAN;
  const double n = t->FieldByName(QString::fromLatin1(campo)).AsFloat();
  return std::isnan(n) ? 0 : n;
}

inline QStringList Columna(const QString& archivo, const char* campo) {
  auto t = AbreEn(kDatos, archivo);
  QStringList r;
  for (t->First(); !t->Eof(); t->Next()) r << t->FieldByName(QString::fromLatin1(campo)).AsString();
  return r;
}

// --- The windows, as a station drives them. `antes` runs right before the
// key that starts the operation (a killed station arms its point there, the
// second station waits there for its turn).

inline void FijaCantidades(db::Tabla& c, const std::map<QString, double>& cantidades) {
  if (c.State() != db::Dataset::Estado::Navegando) c.Post();
  for (c.First(); !c.Eof(); c.Next()) {
    const auto i = cantidades.find(c.FieldByName("CLAVE").AsString());
    if (i == cantidades.end()) continue;
    c.Edit();
    c.FieldByName("CANTIDAD").SetAsFloat(i->second);
    c.Post();
  }
}

// The sale screen's helpers of the company's tests, for the stations.
struct Venta : VentaPrueba {
  using VentaPrueba::Abre;
  using VentaPrueba::RespondeCancelacion;
  using VentaPrueba::Vende;
};

// The sale screen of user 0, on the last remission.
inline void EnVenta(const std::function<void(Pantalla&)>& haz) { Venta::Abre("0", haz); }

inline void CambiaVenta(const std::function<void()>& antes) {
  EnVenta([&](Pantalla& p) {
    p.Modificar1->trigger();
    ASSERT_EQ(ui::Tag(p.BotonCambios), 1) << Mensajes().join('|').toStdString();
    FijaCantidades(*p.TablaDeta, {{"P1", 1}, {"P2", 1}});
    antes();
    estacion::Pulsa(Qt::Key_F10);
  });
}

inline void CancelaVenta(const std::function<void()>& antes) {
  EnVenta([&](Pantalla& p) {
    antes();
    Venta::RespondeCancelacion();
    p.Cancelar1->trigger();
  });
}

inline void CancelaEnDocumentos(const std::function<void()>& antes) {
  AbreVentanaFactura("0", [&](TFormaFactura& f) {
    antes();
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    f.Cancelar1->trigger();
  });
}

// "Modificar", the lines to 1 unit each, F10; a change refused at
// "Modificar" writes nothing more.
inline void CambiaVentaSiPuede(const std::function<void()>& antes) {
  EnVenta([&](Pantalla& p) {
    antes();
    p.Modificar1->trigger();
    if (ui::Tag(p.BotonCambios) != 1) return;
    FijaCantidades(*p.TablaDeta, {{"P1", 1}, {"P2", 1}});
    estacion::Pulsa(Qt::Key_F10);
  });
}

// "Eliminar" of the document the legacy window shows, confirmed.
inline void EliminaEnDocumentos(const std::function<void()>& antes) {
  AbreVentanaFactura("0", [&](TFormaFactura& f) {
    antes();
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    f.Eliminar1->trigger();
  });
}

// --- The invoices made from remissions 1 and 2 (the last), each route as
// a user takes it; `antes` runs right before the key that writes. An
// invoice refused leaves no document in capture: it is given up as a user
// gives it up.

// Answers prepared for windows that never showed (a question an invoice
// refused did not ask) are dropped; the messages stay.
inline void SueltaRespuestas() {
  const QStringList mensajes = Mensajes();
  ui::PuertaModal::Reinicia();
  for (const QString& m : mensajes) ui::PuertaModal::RegistraMensaje(m);
}

// The range dialog answered: the range and "Factura".
inline void RespondeRango(const QString& rango) {
  ui::PuertaModal::Espera("TFormaRango", [rango](QDialog& d) {
    auto& r = static_cast<TFormaRango&>(d);
    prueba::Reescribe(r.Edit1, rango);
    r.Factura->setChecked(true);
    prueba::Pulsa(d, "BitBtn1");
  });
}

// Generar > "Factura" of the last remission.
inline void FacturaVenta(const std::function<void()>& antes) {
  EnVenta([&](Pantalla& p) {
    antes();
    p.Factura1->trigger();
  });
}

// Generar > "Rango de Documentos" 1-2 as an invoice, saved with F10;
// refused, given up ("Cancela Movimiento").
inline void RangoVenta(const std::function<void()>& antes) {
  EnVenta([&](Pantalla& p) {
    RespondeRango("1-2");
    p.MainMenu1->findChild<QAction*>("RangodeDocumentos1")->trigger();
    if (ui::Tag(p.BotonNuevo) != 1) return;
    antes();
    estacion::Pulsa(Qt::Key_F10);
    if (ui::Tag(p.BotonNuevo) == 1 && !p.GuardadoPendiente()) p.CancelaMovimiento1->trigger();
  });
}

// Generar > "Factura de Cierre" of today's remissions, not printed.
inline void CierreVenta(const std::function<void()>& antes) {
  EnVenta([&](Pantalla& p) {
    ui::PuertaModal::Espera("TDialogoImprimir", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn2"); });
    antes();
    // Run as its menu item runs it (hidden, it is not reached by the menu):
    // an error is shown, never left to escape.
    ui::Protege([&] { FacturadeCierre1Click(p); });
    SueltaRespuestas();
  });
}

// Generar > "Agregar Documento" of remissions 1 and 2, then "Generar
// Documento" (shown again on remission 1 when 2 is refused).
inline void MultipleVenta(const std::function<void()>& antes) {
  EnVenta([&](Pantalla& p) {
    TFormaHotReporte ventana;
    bool generada = false;
    const auto agrega = [&](qint64 n, bool genera) {
      if (!p.TablaFacturae->FindKey({n})) return;
      p.MuestraDocumento();
      ui::PuertaModal::Espera("TFormaHotReporte", [&, genera](QDialog& d) {
        auto& h = static_cast<TFormaHotReporte&>(d);
        if (!genera) {
          prueba::Pulsa(h, "BitBtn4");
          return;
        }
        generada = true;
        antes();
        ui::PuertaModal::Espera("MessageDlg", [](QDialog& m) { m.done(QMessageBox::Yes); });
        prueba::Pulsa(h, "BitBtn1");
      });
      p.MainMenu1->findChild<QAction*>("AgregarDocumento1")->trigger();
      SueltaRespuestas();
    };
    agrega(1, false);
    agrega(2, true);
    if (!generada && !ventana.Coleccion.Vacia()) agrega(1, true);
  });
}

// The legacy window's "Rango de Documentos" 1-2 as an invoice, saved with
// F10; refused, given up ("Cancela Movimiento").
inline void RangoEnDocumentos(const std::function<void()>& antes) {
  AbreVentanaFactura("0", [&](TFormaFactura& f) {
    RespondeRango("1-2");
    f.RangodeDocumentos1->trigger();
    if (ui::Tag(f.BotonNuevo) != 1) return;
    antes();
    f.BotonGuardar->click();
    if (ui::Tag(f.BotonNuevo) == 1) f.CancelaMovimiento1->trigger();
  });
}

// The invoices (number/total/status/origin) and the remissions
// (number/REMIS_F/CLPED_F), for a failure's message.
inline std::string Cobros() {
  QStringList t;
  auto e = AbreEn(kDatos, "FacturaE.dbf");
  for (e->First(); !e->Eof(); e->Next()) {
    QStringList f;
    for (const char* campo : {"CLDOC_F", "IMTOD_F", "STATU_F", "CLPED_F"}) f << e->FieldByName(campo).AsString();
    t << u'F' + f.join(u'/');
  }
  auto r = AbreEn(kDatos, "Remision.dbf");
  for (r->First(); !r->Eof(); r->Next()) {
    QStringList f;
    for (const char* campo : {"CLDOC_F", "STATU_F", "REMIS_F", "CLPED_F"}) f << r->FieldByName(campo).AsString();
    t << u'R' + f.join(u'/');
  }
  return t.join(u' ').toStdString();
}

// What bills the remissions: every live remission is billed by at most one
// live invoice and every cancelled one by none, by the marks that name
// them (REMIS_F "F<n>", CLPED_F "<n>"); each live invoice is named by a
// live remission and its total is theirs, so no live invoice bills a
// remission its marks do not name, or lines a remission no longer holds;
// and each customer's SALDO_C and COMPR_C are what its live invoices put
// in (cuentas::SaldoDeFactura). `mensaje` names the case.
inline void RevisaCobros(const std::string& mensaje = {}) {
  SCOPED_TRACE(mensaje);
  struct Factura {
    bool viva = false;
    double total = 0;
  };
  std::map<qint64, Factura> facturas;
  std::map<QString, Dinero> saldos;
  auto e = AbreEn(kDatos, "FacturaE.dbf", "INUMENC");
  for (e->First(); !e->Eof(); e->Next()) {
    Factura& f = facturas[e->FieldByName("CLDOC_F").AsInteger()];
    f.viva = e->FieldByName("STATU_F").AsString() != "C";
    f.total = e->FieldByName("IMTOD_F").AsFloat();
    if (!f.viva) continue;
    const cuentas::SaldoFactura saldo = cuentas::SaldoDeFactura(*e);
    saldos[saldo.cliente] += saldo.importe;
  }
  std::map<qint64, double> cobrado;
  auto r = AbreEn(kDatos, "Remision.dbf", "INUMENC");
  for (r->First(); !r->Eof(); r->Next()) {
    const QString numero = r->FieldByName("CLDOC_F").AsString();
    QList<qint64> vivas;
    const QString remision = r->FieldByName("REMIS_F").AsString();
    if (remision.startsWith(u'F')) vivas << remision.mid(1).toLongLong();
    bool solo = false;
    const qint64 multiple = r->FieldByName("CLPED_F").AsString().toLongLong(&solo);
    if (solo) vivas << multiple;
    vivas.removeIf([&](qint64 n) { return !facturas[n].viva; });
    EXPECT_LE(vivas.size(), 1) << "la remisión " << numero.toStdString() << " la cobran dos facturas";
    if (vivas.isEmpty()) continue;
    EXPECT_NE(r->FieldByName("STATU_F").AsString(), "C")
        << "la remisión cancelada " << numero.toStdString() << " la cobra la factura " << vivas[0];
    cobrado[vivas[0]] += r->FieldByName("IMTOD_F").AsFloat();
  }
  for (const auto& [n, f] : facturas) {
    if (!f.viva) continue;
    EXPECT_TRUE(cobrado.count(n)) << "la factura " << n << " no la nombra ninguna remisión viva";
    EXPECT_NEAR(f.total, cobrado[n], 0.005) << "la factura " << n << "; facturas y remisiones: " << Cobros();
  }
  auto c = AbreEn(kDatos, "CLIENTE.DBF");
  for (c->First(); !c->Eof(); c->Next()) {
    const QString cliente = c->FieldByName("CLCLI_C").AsString();
    const double esperado = saldos.count(cliente) ? saldos[cliente].Real() : 0;
    EXPECT_NEAR(c->FieldByName("SALDO_C").AsFloat(), esperado, 0.005) << "SALDO_C del cliente " << cliente.toStdString();
    EXPECT_NEAR(c->FieldByName("COMPR_C").AsFloat(), esperado, 0.005) << "COMPR_C del cliente " << cliente.toStdString();
  }
}

// The account window of remission 1 (Alt+C of the sale screen), of the
// control its header holds, as the administrator.
inline void EnCuenta(const std::function<void(TFormaRemCxCDetalle&)>& haz) {
  TFormaRemCxCDetalle cuenta;
  cuenta.Usuario->setText("0");
  // Through the window's own tables: another PC names the folders its way.
  cuenta.AbreTablasDetalleCxC();
  ASSERT_TRUE(cuenta.TablaFactura->FindKey({1}));
  cuenta.MuestraCxCRemision("1", cuenta.TablaFactura->FieldByName("CONTROL").AsString());
  haz(cuenta);
}

// "Nuevo" in that window: a payment (concept 3) of `importe`, accepted.
inline void Paga(const QString& importe, const std::function<void()>& antes) {
  EnCuenta([&](TFormaRemCxCDetalle& cuenta) {
    ui::PuertaModal::Espera("TFormaRemCuCobra", [importe](QDialog& e) {
      auto& entrada = static_cast<TFormaRemCuCobra&>(e);
      prueba::Reescribe(entrada.EditTIMOV_CC, "3");
      prueba::Tecla(e, "EditTIMOV_CC", Qt::Key_Return);
      prueba::Reescribe(entrada.EditIMCUE_CC, importe);
      prueba::Pulsa(e, "BotonSi");
    });
    antes();
    prueba::Pulsa(cuenta, "BotonCxC");
  });
}
inline void PagaVeinte(const std::function<void()>& antes) { Paga("20", antes); }

// "Borrar" in that window of its last movement, confirmed.
inline void BorraPago(const std::function<void()>& antes) {
  EnCuenta([&](TFormaRemCxCDetalle& cuenta) {
    cuenta.TablaCxC->Last();
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    ui::PuertaModal::Espera("TFormaRemCuCobra", [](QDialog& e) { prueba::Pulsa(e, "BotonSi"); });
    antes();
    prueba::Pulsa(cuenta, "BotonElimina");
  });
}

inline std::unique_ptr<TFormaMovimientosInventario> Movimientos() {
  auto v = std::make_unique<TFormaMovimientosInventario>();
  v->Usuario->setText("0");
  v->Show();
  QApplication::setActiveWindow(v.get());
  v->DisparaActivacion();
  return v;
}

// "Eliminar" on movement document 3 (the one after the initial inventory
// rows), the administrator's password given.
inline void EliminaMovimiento(const std::function<void()>& antes) {
  auto v = Movimientos();
  ui::PuertaModal::Espera("TFormaBusqueda", [](QDialog& d) {
    prueba::Teclea(d, "CajaBuscar", "3");
    prueba::Pulsa(d, "BotonAceptar");
  });
  prueba::Pulsa(*v, "BotonBuscar");
  ASSERT_EQ(v->EditCLDOC_MI->text(), "3");
  antes();
  prueba::RespondeClave("adm");
  v->Eliminar1->trigger();
}

inline std::unique_ptr<TFormaCompras> Compras() {
  auto v = std::make_unique<TFormaCompras>();
  v->Usuario->setText("0");
  v->Show();
  QApplication::setActiveWindow(v.get());
  v->DisparaActivacion();
  return v;
}

// A line of a purchase receipt: quantity, key and the price paid.
struct LineaCompra {
  double cantidad;
  QString clave;
  double precio;
};

// "Nuevo" in the purchase window: the supplier typed, each line added to
// the capture, the totals computed. Ctrl+G saves it.
inline void CapturaCompra(TFormaCompras& v, const QString& proveedor, const QList<LineaCompra>& lineas) {
  v.Nuevo1->trigger();
  v.EditCLPRV_O->setFocus();
  prueba::Reescribe(v.EditCLPRV_O, proveedor);
  v.EditFEDOC_O->setFocus();
  db::Tabla& c = *v.TablaDeta;
  for (const LineaCompra& l : lineas) {
    c.Append();
    c.FieldByName("CANTIDAD").SetAsFloat(l.cantidad);
    c.FieldByName("CLAVE").SetAsString(l.clave);
    c.FieldByName("PRODUCTO").SetAsString("PRODUCTO " + l.clave);
    c.FieldByName("PRECIO").SetAsFloat(l.precio);
    c.Post();
  }
  v.CalculaTotalesCompra();
}

// A line typed in the movement window: quantity, key and, when given, the
// cost typed over the product's.
struct LineaMovimiento {
  QString cantidad;
  QString clave;
  QString costo = {};
};

// "Nuevo" in the movement window: the supplier and reference when given
// (a return with a credit note names its purchase there), the concept
// typed, then each line as a user types it in the grid. "Guardar" saves it.
inline void TecleaMovimiento(TFormaMovimientosInventario& v, int concepto, const QList<LineaMovimiento>& lineas,
                             const QString& contraparte = {}, const QString& referencia = {}) {
  prueba::Pulsa(v, "BotonNuevo");
  if (!contraparte.isEmpty()) {
    v.EditCLPRO_MI->setFocus();
    prueba::EscribeEnFoco(contraparte);
  }
  if (!referencia.isEmpty()) {
    v.EditREFMO_MI->setFocus();
    prueba::EscribeEnFoco(referencia);
  }
  v.EditTIMOV_MI->setFocus();
  prueba::EscribeEnFoco(QString::number(concepto));
  v.Detalle->setFocus();
  v.Detalle->SetSelectedIndex(0);
  for (const LineaMovimiento& l : lineas) {
    prueba::EscribeEnFoco(l.cantidad);
    estacion::Pulsa(Qt::Key_Return);
    estacion::Pulsa(Qt::Key_Return);
    prueba::EscribeEnFoco(l.clave);
    estacion::Pulsa(Qt::Key_Return);
    estacion::Pulsa(Qt::Key_Return);
    prueba::EscribeEnFoco(l.costo);
    for (int i = 0; i < 3; ++i) estacion::Pulsa(Qt::Key_Return);
  }
}

inline void CambiaRecepcion(const std::function<void()>& antes) {
  auto v = Compras();
  v->Modificar1->trigger();
  ASSERT_EQ(ui::Tag(v->BotonCambios), 1) << Mensajes().join('|').toStdString();
  FijaCantidades(*v->TablaDeta, {{"P1", 4}, {"P2", 2}});
  v->CalculaTotalesCompra();
  antes();
  prueba::Tecla(*v, "", Qt::Key_G, Qt::ControlModifier);
}

inline void CancelaRecepcion(const std::function<void()>& antes) {
  auto v = Compras();
  antes();
  prueba::RespondeClave("adm");
  ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
  v->Cancelar1->trigger();
}

// Runs `paso` with the program folder of another PC.
inline void EnOtroPrograma(bool otro, const std::function<void()>& paso) {
  if (otro) qputenv("VORLAN_PROGRAM_FOLDER", kOtroPrograma.toLocal8Bit());
  paso();
  qunsetenv("VORLAN_PROGRAM_FOLDER");
}

// --- One station held at a moment of its work while another works on the
// same document (the fault seam's falla::ArmaAlto: it waits there, alive,
// its locks held).

// A point of the fault seam and about how many passes a work has of it.
struct Momento {
  const char* punto;
  int pasadas;
};

// The moments to hold at: every pass of a point with at most two (the step
// that takes a document), a sample of the others (the writes: the first and
// `muestras` drawn with a seed of `nombre`; every one with
// $VORLAN_BARRIDO=completo).
inline QList<std::pair<QString, int>> MomentosDe(const QString& nombre, const QList<Momento>& momentos,
                                                 int muestras = 3) {
  const bool completo = qEnvironmentVariable("VORLAN_BARRIDO") == QStringLiteral("completo");
  unsigned semilla = 0;
  for (const QChar c : nombre) semilla = semilla * 31 + c.unicode();
  std::mt19937 azar(semilla);
  QList<std::pair<QString, int>> elegidos;
  for (const auto& [punto, pasadas] : momentos) {
    const bool escritura = pasadas > 2;
    QList<int> elegidas;
    if (!escritura || completo) {
      for (int p = 1; p <= pasadas; ++p) elegidas << p;
    } else {
      elegidas << 1;
      for (int i = 0; i < muestras; ++i) elegidas << 2 + static_cast<int>(azar() % (pasadas - 1));
    }
    std::sort(elegidas.begin(), elegidas.end());
    elegidas.erase(std::unique(elegidas.begin(), elegidas.end()), elegidas.end());
    for (const int p : elegidas) elegidos.append({QString::fromLatin1(punto), p});
  }
  return elegidos;
}

// The station held arms its moment with this as `antes` of its work: it
// says "DETENIDA" there and waits for the parent's word.
inline void DetieneEn(const QString& punto, int pasada) {
  falla::ArmaAlto(punto, pasada, [] {
    prueba::AvisaPadre("DETENIDA");
    prueba::EsperaPadre();
  });
}

// The other station's `antes`: it says "LISTO" and waits for the parent's
// word.
inline void EsperaTurno() {
  prueba::AvisaPadre("LISTO");
  prueba::EsperaPadre();
}

// What a round said: each station's messages ("|" between them), and
// whether the other station was of another PC.
struct Ronda {
  QString otra, retenida;
  bool otroPC = false;
};

// For each moment, from the company as it stands now (kept aside and put
// back before each round and at the end): the other station (the child
// routine `otra`, of another PC every second round, or every round when
// `dosVentanas` is false) opens and waits (EsperaTurno); the held one
// (`retenida`, its arguments and the moment's point and pass appended)
// runs to its moment (DetieneEn); then the other does its work to its end,
// then the held one goes on. Both tell "DIJO:" and their messages. A work
// that never reaches the moment is a round not held. `revisa` checks each
// held round's company and sayings. Returns the rounds held. The other PC
// is another program folder on this root or, with `comoOtroPC` (a PC of
// otro_equipo_prueba.h: Equipo::Como), that PC, which names the data
// folder its own way.
inline int RecorreMomentos(const QString& retenida, const QString& otra, const QStringList& argumentos,
                           const QList<std::pair<QString, int>>& momentos, bool dosVentanas,
                           const std::function<void(const Ronda&)>& revisa,
                           const std::function<void(const std::function<void()>&)>& comoOtroPC = {}) {
  // The other program folder as the caller made it (a PC's own settings
  // kept), else a copy of this one.
  if (!QFileInfo::exists(fs::Local(kOtroPrograma))) RaizPrueba::CopiaArbol(fs::Local(kPrograma), fs::Local(kOtroPrograma));
  QTemporaryDir aparte;
  const QString raiz = fs::Local("C:\\");
  const QString copia = QDir(aparte.path()).absoluteFilePath("inicial");
  RaizPrueba::CopiaArbol(raiz, copia);
  int detenidas = 0;
  for (qsizetype i = 0; i < momentos.size(); ++i) {
    const auto& [punto, pasada] = momentos[i];
    const bool otroPC = !dosVentanas || i % 2 == 1;
    SCOPED_TRACE((punto + u' ' + QString::number(pasada) + (otroPC ? " otro PC" : " mismo PC")).toStdString());
    RaizPrueba::CopiaArbol(copia, raiz);
    ui::PuertaModal::LimpiaMensajes();
    std::unique_ptr<prueba::ProcesoHijo> segunda;
    const auto arranca = [&] {
      segunda = std::make_unique<prueba::ProcesoHijo>(
          otra, argumentos, otroPC && !comoOtroPC ? prueba::Montaje::Otro : prueba::Montaje::Propio);
    };
    if (otroPC && comoOtroPC) comoOtroPC(arranca);
    else EnOtroPrograma(otroPC, arranca);
    if (segunda->EsperaLinea() != "LISTO") {
      ADD_FAILURE() << "la otra estación no llegó a su turno";
      continue;
    }
    prueba::ProcesoHijo primera(retenida, argumentos + QStringList{punto, QString::number(pasada)},
                                prueba::Montaje::Propio);
    const QString linea = primera.EsperaLinea();
    if (linea != "DETENIDA") {
      // The work never came to this moment: nothing to hold it at.
      EXPECT_TRUE(linea.startsWith("DIJO:")) << linea.toStdString();
      EXPECT_EQ(primera.Espera(), 0);
      continue;
    }
    ++detenidas;
    segunda->Envia("YA");
    Ronda r;
    r.otroPC = otroPC;
    r.otra = segunda->EsperaLinea().section(u':', 1);
    EXPECT_EQ(segunda->Espera(), 0);
    primera.Envia("SIGUE");
    r.retenida = primera.EsperaLinea().section(u':', 1);
    EXPECT_EQ(primera.Espera(), 0);
    revisa(r);
  }
  RaizPrueba::CopiaArbol(copia, raiz);
  return detenidas;
}


class Deshacer : public VentaPrueba {
 protected:
  void SetUp() override {
    VentaPrueba::SetUp();
    InstalaArchivosPrograma();
    FijaLinea(ConfIva, "0");
    FijaLinea(ConfFacturarSinExistencias, "S");
    FijaLinea(ConfExistenciasNegativas, "S");
    FijaLinea(ConfTotalAcumulado, "100000");
    FijaCarpetaBitacora();
    EscribeOpciones({{1, "S"}});
    EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
    EscribeLineas(fs::Une(kPrograma, "mi.cnf"), {"con movimientos"});
    EscribeLineas(fs::Une(kDatos, "impuesto.cnf"), {"0"});
    UneDocumentosVenta();
    AgregaFila("CLIENTE.DBF", {{"CLCLI_C", "1"}, {"NOMBR_C", "PUBLICO"}});
    AgregaFila("PROVEEDO.DBF", {{"CLAVE_P", "S"}, {"NOMBR_P", "ACEROS"}});
    AgregaFila("concepto.dbf", {{"NUMOV_MO", "51"}, {"CONCE_MO", "COMPRA"}});
    AgregaFila("concepto.dbf", {{"NUMOV_MO", "3"}, {"CONCE_MO", "ABONO"}, {"TIPOO_MO", "A"}});
    for (const auto& [numero, nombre] : {std::pair{"51", "Compra"}, std::pair{"57", "Inventario Inicial"}})
      AgregaFila("comovinv.dbf", {{"NUCON_CM", numero}, {"DECON_CM", nombre}});
    // Each product's stock stands on its history: an initial inventory row
    // and the totals row it left.
    int documento = 0;
    for (const auto& [clave, inicial] : kIniciales) {
      TRegistroProducto p;
      p.CLPRO_I = clave;
      p.DSCPR_I = "PRODUCTO " + clave;
      p.PPUBL_I = Dinero::DeReal(10);
      p.ULCOS_I = Dinero::DeReal(6);
      p.CPROM_I = Dinero::DeReal(6);
      p.TICOS_I = "PROM";
      p.UMEDI_I = "pz";
      AgregaProductoConInicial(p, inicial, ++documento);
    }
    ui::PuertaModal::LimpiaMensajes();
  }

  // The document the case undoes, saved as a user saves it; the
  // remission of the cases of its account with a payment of 10.
  void GuardaDocumento(const QString& caso) {
    if (caso.contains("Venta") || caso.contains("Documentos") || caso.contains("Remision")) {
      EnVenta([](Pantalla& p) { Vende(p, {{"3", "P1"}, {"2", "P2"}}); });
      if (caso.contains("Remision")) Paga("10", [] {});
    } else if (caso.contains("Movimiento")) {
      // An entry of 10 P1 and 5 P2 (concept 51): document 3.
      TFormaMovimientosInventario& v = *(movimientos_ = Movimientos());
      v.BotonNuevo->click();
      v.FijaConcepto("51", {});
      for (const auto& [clave, cantidad] : {std::pair{"P1", 10.0}, std::pair{"P2", 5.0}}) {
        v.TablaDeta->Append();
        v.TablaDeta->FieldByName("CANTIDAD").SetAsFloat(cantidad);
        v.TablaDeta->FieldByName("CLAVE").SetAsString(clave);
        v.TablaDeta->Post();
      }
      v.BotonGuardar->click();
      movimientos_.reset();
    } else {
      // A receipt of 10 P1 and 5 P2 at 8 from supplier S: receipt 1.
      compras_ = Compras();
      TFormaCompras& v = *compras_;
      CapturaCompra(v, "S", {{10, "P1", 8}, {5, "P2", 8}});
      prueba::Tecla(v, "", Qt::Key_G, Qt::ControlModifier);
      compras_.reset();
    }
    ASSERT_EQ(Mensajes(), QStringList());
    ASSERT_NE(Numero(kTablaProductos, kTagClaveProducto, "P1", "EXIST_I"), kIniciales.at("P1"));
  }

  // The company's ledger as a station finds it: each product's stored
  // stock, its history recounted and its totals row agree and are
  // `existencias`; the sold totals agree with the sale rows; nothing is
  // noted missing, nothing told to the administrator, no work left
  // unfinished.
  static void RevisaLibro(const std::map<QString, double>& existencias) {
    for (const auto& [clave, existencia] : existencias) {
      SCOPED_TRACE(clave.toStdString());
      const QString totales = CalculaExistenciaKardex(ConsultaExistencia(db::Carpetas{kDatos, {}, {}, kPrograma}, clave));
      QString historia;
      ElementoComa(totales, 1, historia);
      EXPECT_EQ(ValorReal(historia), existencia) << totales.toStdString();
      EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, clave, "EXIST_I"), existencia);
      EXPECT_EQ(Numero(kTablaKardex, kTagKardex, clave, "EXIST_I"), existencia);
      EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, clave, "VANCA_I"), VendidoEnMovimientos(clave));
    }
    EXPECT_EQ(Columna(kTablaFaltantes, "CLAVE"), QStringList());
    const QString bitacora = fs::Une(kDatos, "Bitacora.txt");
    if (fs::ExisteArchivo(bitacora)) {
      EXPECT_FALSE(fs::LeeLineas(bitacora).join(u'\n').contains("AVISO AL ADMINISTRADOR"));
    }
    EXPECT_EQ(QDir(fs::Local(trabajos::Carpeta(kDatos))).entryList({"*.jnl"}, QDir::Files), QStringList());
  }

  // Every remission agrees with itself and with what it moved: cancelled,
  // its lines are all marked and its stock is back, no invoice of it
  // stands and no account row of its control is left; standing, its
  // lines' stock is out, the invoice its REMIS_F names stands with its
  // total and its lines' units, and its header's balance is its total plus
  // the charges less the payments of its control's rows, as the account's
  // first row stores it. No invoice stands that no standing remission
  // names; no account row is filed under a control its remission no
  // longer has.
  static void RevisaRemisiones() {
    const auto campo = [](const db::Dataset& t, const char* nombre) {
      return t.FieldByName(QString::fromLatin1(nombre)).AsString();
    };
    std::map<QString, double> existencias(kIniciales.begin(), kIniciales.end());
    QStringList nombradas;
    auto e = AbreEn(kDatos, "Remision.dbf");
    for (e->First(); !e->Eof(); e->Next()) {
      const QString numero = campo(*e, "CLDOC_F");
      SCOPED_TRACE("remisión " + numero.toStdString());
      const bool cancelada = campo(*e, "STATU_F") == "C";
      const QString control = campo(*e, "CONTROL");
      const QString marca = campo(*e, "REMIS_F");
      const double total = e->FieldByName("IMTOD_F").AsFloat();
      std::map<QString, double> vendido;
      auto lineas = AbreEn(kDatos, "RemisioD.dbf");
      for (lineas->First(); !lineas->Eof(); lineas->Next()) {
        if (campo(*lineas, "CLDOC_FD") != numero || campo(*lineas, "CONTROL") != control) continue;
        EXPECT_EQ(campo(*lineas, "TREGI_FD") == "C", cancelada) << campo(*lineas, "CLPRO_FD").toStdString();
        vendido[campo(*lineas, "CLPRO_FD")] += lineas->FieldByName("CANTI_FD").AsFloat();
      }
      if (!cancelada)
        for (const auto& [clave, cantidad] : vendido) existencias[clave] -= cantidad;
      // Its invoice.
      if (!cancelada && !marca.isEmpty()) {
        nombradas << marca.mid(1);
        auto f = AbreEn(kDatos, "FacturaE.dbf", "INUMENC");
        if (!f->FindKey({marca.mid(1).toLongLong()})) {
          ADD_FAILURE() << "no está la factura " << marca.toStdString();
        } else {
          EXPECT_NE(campo(*f, "STATU_F"), "C") << marca.toStdString();
          EXPECT_EQ(f->FieldByName("IMTOD_F").AsFloat(), total) << marca.toStdString();
          std::map<QString, double> facturado;
          auto partidas = AbreEn(kDatos, "FacturaD.dbf");
          for (partidas->First(); !partidas->Eof(); partidas->Next())
            if (campo(*partidas, "CLDOC_FD") == marca.mid(1) && campo(*partidas, "TREGI_FD") != "C")
              facturado[campo(*partidas, "CLPRO_FD")] += partidas->FieldByName("CANTI_FD").AsFloat();
          EXPECT_TRUE(facturado == vendido) << "las partidas de la factura " << marca.toStdString();
        }
      }
      // Its account, and its balance.
      auto cuentas = AbreEn(kDatos, kTablaCxCRemision);
      double suma = 0;
      int filas = 0;
      double primera = 0;
      for (cuentas->First(); !cuentas->Eof(); cuentas->Next()) {
        if (campo(*cuentas, "NUFAC_CC") != numero) continue;
        const QString suyo = campo(*cuentas, "CONTROL");
        if (suyo.isEmpty()) continue;  // a cancel's return row
        EXPECT_EQ(suyo, control) << "una fila de su cuenta en otro control";
        if (suyo != control) continue;
        if (filas++ == 0) primera = cuentas->FieldByName("SALDO_CC").AsFloat();
        const double importe = cuentas->FieldByName("IMCUE_CC").AsFloat();
        suma += campo(*cuentas, "OPERA_CC") == "A" ? -importe : importe;
      }
      if (cancelada) {
        EXPECT_EQ(filas, 0) << "filas de su cuenta tras cancelarla";
      } else if (filas > 0) {
        const double saldo = std::round((total + suma) * 100) / 100;
        EXPECT_EQ(e->FieldByName("SALDO_F").AsFloat(), saldo);
        EXPECT_EQ(e->FieldByName("ABONO_F").AsFloat(), std::round((total - saldo) * 100) / 100);
        EXPECT_EQ(primera, saldo);
      }
    }
    for (const auto& [clave, existencia] : existencias)
      EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, clave, "EXIST_I"), existencia) << clave.toStdString();
    // Only the invoices standing remissions name stand.
    auto facturas = AbreEn(kDatos, "FacturaE.dbf");
    for (facturas->First(); !facturas->Eof(); facturas->Next()) {
      const QString n = campo(*facturas, "CLDOC_F");
      EXPECT_EQ(campo(*facturas, "STATU_F") != "C", nombradas.contains(n)) << "la factura " << n.toStdString();
    }
  }

  std::unique_ptr<TFormaMovimientosInventario> movimientos_;
  std::unique_ptr<TFormaCompras> compras_;
};

}  // namespace deshacer
