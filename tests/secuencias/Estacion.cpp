// A station of the sequences: a child process that does, through the
// windows, each work its parent sends (Pasos.h), and tells what it was
// told. Each work opens its window, does what a user does there and closes
// it. The fault seam is armed, when the step says so, right before the key
// that starts the work: held ("alto"), the station says "DETENIDA" and
// waits for the parent's word; killed ("muere"), it dies there.
//
// The protocol, one line each way:
//   parent:  "<clock, ISO> <step>"    the station sets its clock and works
//            "TERMINA <window>"        opens a window of that kind and closes
//                                      it (it finishes a dead station's work)
//            "TERMINA <window> <point> <n>"  the same, the station armed to
//                                      die at the n-th pass of the point
//            "FIN"                     the station ends
//   station: "LISTA" once started, "DETENIDA" when held, "DIJO:<messages>"
//            when the work ended (messages joined by "|"). A station
//            armed to die that did not ends after its "DIJO".

#include "secuencias/Pasos.h"

#include "secuencias/Empresa.h"

#include "customers/CucobraRemision.h"
#include "customers/cxcdRemision.h"
#include "foundation/rutinas_bitacora.h"
#include "inventory/Ajustar.h"
#include "inventory/ConsultasExternas.h"
#include "legacy/abre_factura.h"
#include "maintenance/IndiTodo.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Forma.h"
#include "platform/ui/PuertaModal.h"
#include "pos/MultiPagos.h"
#include "pos/estacion_prueba.h"
#include "pos/otro_equipo_prueba.h"
#include "salesdocs/ComandosBusqueda.h"
#include "salesdocs/ComandosDocumentos.h"
#include "salesdocs/FacturaCierre.h"
#include "salesdocs/HotReporte.h"
#include "salesdocs/RangoDocumentos.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"
#include "salesdocs/deshacer_prueba.h"
#include "support/Maneja.h"
#include "support/OcupaTabla.h"
#include "support/Proceso.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>

#include <functional>

namespace secuencias {
namespace {

using Pantalla = TFormaCapturaRapida;
using Antes = std::function<void()>;

void Dice(const QString& mensaje) { ui::PuertaModal::RegistraMensaje(mensaje); }

// Whether the step's write was made to fail (a full disk): once the failure
// was told, room comes back (the seam disarmed) and the user tries again
// where the work stands. True once.
bool errorArmado = false;
bool Reintenta() {
  if (!errorArmado || ui::PuertaModal::Mensajes().isEmpty()) return false;
  errorArmado = false;
  falla::Desarma();
  return true;
}

// --- The sale screen.

void EnVenta(const std::function<void(Pantalla&)>& haz) { deshacer::Venta::Abre("0", haz); }

// Remission `numero` on the screen; false (and said) when there is none.
bool Muestra(Pantalla& p, qint64 numero) {
  if (p.Base->currentText() != QStringLiteral("Remisión")) {
    p.Base->setCurrentText(QStringLiteral("Remisión"));
    p.BaseChange();
  }
  if (!p.TablaFacturae->FindKey({numero})) {
    Dice(QStringLiteral("[prueba] no existe la remisión %1").arg(numero));
    return false;
  }
  p.MuestraDocumento();
  return true;
}

QList<std::pair<QString, QString>> Tecleadas(const QList<Linea>& lineas) {
  QList<std::pair<QString, QString>> r;
  for (const Linea& l : lineas) r.append({QString::number(l.cantidad), l.clave});
  return r;
}

void Venta(const Paso& paso, const Antes& antes) {
  const QString cliente = paso.argumentos.value(0).mid(1);
  const QString pago = paso.argumentos.value(1);
  EnVenta([&](Pantalla& p) {
    if (p.Base->currentText() != QStringLiteral("Remisión")) {
      p.Base->setCurrentText(QStringLiteral("Remisión"));
      p.BaseChange();
    }
    estacion::CapturaPara(p, cliente, Tecleadas(paso.Lineas()));
    if (p.TablaDeta->State() == db::Dataset::Estado::Insertando) p.TablaDeta->Cancel();
    p.TipoPago->setCurrentText(pago);
    antes();
    estacion::Pulsa(Qt::Key_F10);
    if (Reintenta()) estacion::Pulsa(Qt::Key_F10);
  });
}

// The lines of a change typed over the document taken into it: the
// quantity of each key it holds set, a quantity 0 its line deleted (F6 on
// it, "Si"), a key it lacks typed as a new line.
void TecleaCambio(Pantalla& p, const QList<Linea>& lineas) {
  db::Tabla& c = *p.TablaDeta;
  std::map<QString, double> cantidades;
  QStringList quitadas;
  QList<std::pair<QString, QString>> nuevas;
  if (c.State() != db::Dataset::Estado::Navegando) c.Post();
  for (const Linea& l : lineas) {
    if (!c.Locate("CLAVE", {l.clave}))
      nuevas.append({QString::number(l.cantidad), l.clave});
    else if (l.cantidad == 0)
      quitadas << l.clave;
    else
      cantidades[l.clave] = l.cantidad;
  }
  deshacer::FijaCantidades(c, cantidades);
  for (const QString& clave : quitadas) {
    if (!c.Locate("CLAVE", {clave})) continue;
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    p.EliminaPartida();
  }
  if (nuevas.isEmpty()) return;
  c.Last();
  p.EditCantidad->setFocus(Qt::OtherFocusReason);
  estacion::TecleaLineas(nuevas);
  if (c.State() == db::Dataset::Estado::Insertando) c.Cancel();
}

void Cambia(const Paso& paso, const Antes& antes) {
  bool deNuevo = false;
  EnVenta([&](Pantalla& p) {
    if (!Muestra(p, paso.Documento(u'R'))) return;
    antes();
    p.Modificar1->trigger();
    if (ui::Tag(p.BotonCambios) != 1) return;
    TecleaCambio(p, paso.Lineas());
    // A failure told while the lines were typed leaves the line it cut
    // short without its product (a row F10 leaves out): once room is back
    // the cashier gives the change up and makes it again whole.
    if (Reintenta()) {
      p.CancelaMovimiento1->trigger();
      deNuevo = true;
      return;
    }
    estacion::Pulsa(Qt::Key_F10);
    if (Reintenta()) estacion::Pulsa(Qt::Key_F10);
  });
  if (deNuevo) Cambia(paso, [] {});
}

// "Cancela Movimiento" on a change (or a new sale) typed and given up.
void Abandona(const Paso& paso, const Antes& antes) {
  EnVenta([&](Pantalla& p) {
    if (const qint64 n = paso.Documento(u'R'); n != 0) {
      if (!Muestra(p, n)) return;
      p.Modificar1->trigger();
      if (ui::Tag(p.BotonCambios) != 1) return;
      TecleaCambio(p, paso.Lineas());
    } else {
      estacion::CapturaPara(p, "1", Tecleadas(paso.Lineas()));
      if (p.TablaDeta->State() == db::Dataset::Estado::Insertando) p.TablaDeta->Cancel();
    }
    antes();
    p.CancelaMovimiento1->trigger();
  });
}

void Cancela(const Paso& paso, const Antes& antes) {
  EnVenta([&](Pantalla& p) {
    if (!Muestra(p, paso.Documento(u'R'))) return;
    antes();
    deshacer::Venta::RespondeCancelacion();
    p.Cancelar1->trigger();
  });
}

void Factura(const Paso& paso, const Antes& antes) {
  EnVenta([&](Pantalla& p) {
    if (!Muestra(p, paso.Documento(u'R'))) return;
    antes();
    p.Factura1->trigger();
  });
}

// The range dialog answered: the range typed, an invoice chosen, "Generar".
void RespondeRango(qint64 desde, qint64 hasta) {
  ui::PuertaModal::Espera("TFormaRango", [desde, hasta](QDialog& d) {
    auto& r = static_cast<TFormaRango&>(d);
    prueba::Reescribe(r.Edit1, QStringLiteral("%1-%2").arg(desde).arg(hasta));
    r.Factura->setChecked(true);
    prueba::Pulsa(d, "BitBtn1");
  });
}

void Rango(const Paso& paso, const Antes& antes) {
  const auto [desde, hasta] = paso.Rango();
  EnVenta([&](Pantalla& p) {
    if (!Muestra(p, desde)) return;
    RespondeRango(desde, hasta);
    p.MainMenu1->findChild<QAction*>("RangodeDocumentos1")->trigger();
    if (ui::Tag(p.BotonNuevo) != 1) return;
    antes();
    p.BotonGuardarClick();
    if (Reintenta()) p.BotonGuardarClick();
  });
}

void Cierre(const Paso&, const Antes& antes) {
  EnVenta([&](Pantalla& p) {
    ui::PuertaModal::Espera("TDialogoImprimir", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn2"); });
    antes();
    FacturadeCierre1Click(p);
  });
}

// Generar > "Agregar Documento" on each remission named, the window's
// "Agregar Otro Documento" after each but the last, "Generar Documento"
// after the last.
void Agrega(const Paso& paso, const Antes& antes) {
  EnVenta([&](Pantalla& p) {
    QList<qint64> numeros;
    for (int i = 0; paso.Documento(u'R', i) != 0; ++i) numeros << paso.Documento(u'R', i);
    for (qsizetype i = 0; i < numeros.size(); ++i) {
      if (!Muestra(p, numeros[i])) break;
      const bool ultimo = i + 1 == numeros.size();
      bool mostrada = false;
      ui::PuertaModal::Espera("TFormaHotReporte", [&](QDialog& d) {
        mostrada = true;
        if (!ultimo) {
          prueba::Pulsa(d, "BitBtn4");
          return;
        }
        ui::PuertaModal::Espera("MessageDlg", [](QDialog& m) { m.done(QMessageBox::Yes); });
        antes();
        prueba::Pulsa(d, "BitBtn1");
      });
      p.MainMenu1->findChild<QAction*>("AgregarDocumento1")->trigger();
      if (!mostrada) break;
    }
    // What was collected and not generated goes, as "Cancelar Captura" does.
    if (TFormaHotReporte* h = FormaHotReporte()) h->LimpiaColeccion();
  });
}

// The remission's account ("CxC") shown, `haz` run in it.
void EnCuenta(qint64 numero, const std::function<void(TFormaRemCxCDetalle&)>& haz) {
  EnVenta([&](Pantalla& p) {
    if (!Muestra(p, numero)) return;
    bool mostrada = false;
    ui::PuertaModal::Espera("TFormaRemCxCDetalle", [&](QDialog& d) {
      mostrada = true;
      haz(static_cast<TFormaRemCxCDetalle&>(d));
    });
    p.MainMenu1->findChild<QAction*>("CxC1")->trigger();
    if (!mostrada) Dice(QStringLiteral("[prueba] la cuenta no se abrió"));
  });
}

void Abono(const Paso& paso, const Antes& antes) {
  const QString importe = paso.argumentos.value(1);
  EnCuenta(paso.Documento(u'R'), [&](TFormaRemCxCDetalle& c) {
    ui::PuertaModal::Espera("TFormaRemCuCobra", [importe](QDialog& e) {
      auto& entrada = static_cast<TFormaRemCuCobra&>(e);
      prueba::Reescribe(entrada.EditTIMOV_CC, "3");
      prueba::Tecla(e, "EditTIMOV_CC", Qt::Key_Return);
      prueba::Reescribe(entrada.EditIMCUE_CC, importe);
      prueba::Pulsa(e, "BotonSi");
    });
    antes();
    prueba::Tecla(c, "Factura", Qt::Key_F9);
  });
}

// A cash voucher of the sale screen's Generar menu: "&Nuevo", the amount,
// "&Guardar".
void Efectivo(const Paso& paso, const Antes& antes) {
  const QString tipo = paso.argumentos.value(0), importe = paso.argumentos.value(1);
  EnVenta([&](Pantalla& p) {
    bool mostrada = false;
    ui::PuertaModal::Espera("TFormaSalidasEfectivo", [&](QDialog& d) {
      mostrada = true;
      prueba::Pulsa(d, "BitBtn3");
      prueba::Reescribe(d.findChild<QLineEdit*>("EditCantidad"), importe);
      antes();
      prueba::Pulsa(d, "Guardar");
      if (Reintenta()) prueba::Pulsa(d, "Guardar");
    });
    p.findChild<QAction*>(tipo == u"1" ? "SalidasdeEfectivo1" : "EntradasdeEfectivo1")->trigger();
    if (!mostrada) Dice(QStringLiteral("[prueba] la ventana de efectivo no se abrió"));
  });
}

// "Generar Corte" of the sale screen: the cut it proposes, "Corte".
void Corte(const Paso&, const Antes& antes) {
  EnVenta([&](Pantalla& p) {
    bool mostrada = false;
    ui::PuertaModal::Espera("TFormaCorte", [&](QDialog& d) {
      mostrada = true;
      antes();
      prueba::Pulsa(d, "BotonCorte");
      static_cast<ui::Forma&>(d).Close();
    });
    p.findChild<QAction*>("GenerarCorte1")->trigger();
    if (!mostrada) Dice(QStringLiteral("[prueba] la ventana de cortes no se abrió"));
  });
}

// "Multi Pagos" of the remission shown: each amount typed and "Agregar"-ed
// while the balance the window shows covers it (by the payment types in
// turn), then "El_Saldo" and "Agregar" for the rest, and the window
// closed. Refused as paid over its total (another station paid it
// meanwhile), the user deletes the payments he added, last first, until
// it is not, and pays the balance again.
void MultiPago(const Paso& paso, const Antes& antes) {
  EnVenta([&](Pantalla& p) {
    if (!Muestra(p, paso.Documento(u'R'))) return;
    bool mostrada = false;
    ui::PuertaModal::Espera("TFormaMultiPagos", [&](QDialog& d) {
      mostrada = true;
      auto& v = static_cast<TFormaMultiPagos&>(d);
      QList<qint64> propios;
      const auto agrega = [&] {
        const qint64 antes = v.Table1->RecordCount();
        prueba::Pulsa(d, "BitBtn1");
        if (v.Table1->RecordCount() > antes) propios << v.Table1->RecNo();
      };
      antes();
      for (qsizetype i = 1; i < paso.argumentos.size(); ++i) {
        if (paso.argumentos[i].toDouble() > v.Saldo().Real() + 1e-9) continue;
        v.TipoPago->setCurrentIndex(static_cast<int>(i - 1) % std::max(v.TipoPago->count(), 1));
        prueba::Reescribe(v.EditMonto, paso.argumentos[i]);
        agrega();
      }
      prueba::Pulsa(d, "BitBtn2");
      agrega();
      v.Close();
      if (!v.isVisible()) return;
      while (v.Saldo() < Dinero() && !propios.isEmpty())
        if (v.Table1->VeARegistro(propios.takeLast())) {
          v.Table1->Delete();
          v.Recalcula();
        }
      prueba::Pulsa(d, "BitBtn2");
      agrega();
      v.Close();
    });
    p.MultiPagos1->trigger();
    if (!mostrada) Dice(QStringLiteral("[prueba] la ventana de pagos no se abrió"));
  });
}

void BorraAbono(const Paso& paso, const Antes& antes) {
  EnCuenta(paso.Documento(u'R'), [&](TFormaRemCxCDetalle& c) {
    if (!c.TablaCxC->Locate("TIMOV_CC", {QStringLiteral("3")})) {
      Dice(QStringLiteral("[prueba] la cuenta no tiene abonos"));
      return;
    }
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    ui::PuertaModal::Espera("TFormaRemCuCobra", [](QDialog& d) { prueba::Pulsa(d, "BotonSi"); });
    antes();
    prueba::Pulsa(c, "BotonElimina");
  });
}

// --- The legacy document window.

void EnLegado(qint64 numero, const std::function<void(TFormaFactura&)>& haz) {
  AbreVentanaFactura("0", [&](TFormaFactura& f) {
    if (numero != 0) {
      f.PosicionaFactura(numero);
      if (f.EditCLDOC_F->text().trimmed() != QString::number(numero)) {
        Dice(QStringLiteral("[prueba] no existe la remisión %1").arg(numero));
        return;
      }
    }
    haz(f);
    // A document left in capture (a save refused) is given up when the
    // window closes, as the sale screen's is.
    if (f.isVisible() && ui::Tag(f.BotonNuevo) == 1) prueba::RespondeCierre(2);
  });
}

void LVenta(const Paso& paso, const Antes& antes) {
  EnLegado(0, [&](TFormaFactura& f) {
    const auto foco = [] { return QApplication::focusWidget(); };
    QTest::keyClick(foco(), Qt::Key_F9);
    f.EditCantidad->setFocus();
    for (const Linea& l : paso.Lineas()) {
      QTest::keyClick(foco(), Qt::Key_A, Qt::ControlModifier);
      for (const QString& texto : {QString::number(l.cantidad), l.clave}) {
        for (const QChar c : texto) QTest::keyClicks(foco(), QString(c));
        QTest::keyClick(foco(), Qt::Key_Return);
      }
    }
    antes();
    QTest::keyClick(foco(), Qt::Key_F10);
    if (Reintenta()) QTest::keyClick(foco(), Qt::Key_F10);
  });
}

void LCancela(const Paso& paso, const Antes& antes) {
  EnLegado(paso.Documento(u'R'), [&](TFormaFactura& f) {
    antes();
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    f.Cancelar1->trigger();
  });
}

void LElimina(const Paso& paso, const Antes& antes) {
  EnLegado(paso.Documento(u'R'), [&](TFormaFactura& f) {
    antes();
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    f.Eliminar1->trigger();
  });
}

void LRango(const Paso& paso, const Antes& antes) {
  const auto [desde, hasta] = paso.Rango();
  EnLegado(desde, [&](TFormaFactura& f) {
    RespondeRango(desde, hasta);
    f.RangodeDocumentos1->trigger();
    if (ui::Tag(f.BotonNuevo) != 1) return;
    antes();
    f.BotonGuardar->click();
    if (Reintenta()) f.BotonGuardar->click();
  });
}

// Generar > "Factura" of the remission shown, "Si".
void LFactura(const Paso& paso, const Antes& antes) {
  EnLegado(paso.Documento(u'R'), [&](TFormaFactura& f) {
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    antes();
    f.Factura1->trigger();
  });
}

// The closing invoice of the day, not printed.
void LCierre(const Paso&, const Antes& antes) {
  EnLegado(0, [&](TFormaFactura& f) {
    ui::PuertaModal::Espera("TDialogoImprimir", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn2"); });
    antes();
    f.FacturadeCierre1->trigger();
  });
}

// "Copia de Documento" of the remission shown, "Si", saved.
void LCopia(const Paso& paso, const Antes& antes) {
  EnLegado(paso.Documento(u'R'), [&](TFormaFactura& f) {
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    f.CopiadeDocumento1->trigger();
    if (ui::Tag(f.BotonNuevo) != 1) return;
    antes();
    f.BotonGuardar->click();
    if (Reintenta()) f.BotonGuardar->click();
  });
}

// --- The purchase window.

void Compra(const Paso& paso, const Antes& antes) {
  auto v = deshacer::Compras();
  QList<deshacer::LineaCompra> lineas;
  for (const Linea& l : paso.Lineas()) lineas.append({l.cantidad, l.clave, l.costo.value_or(kCostoInicial)});
  deshacer::CapturaCompra(*v, Proveedor(paso), lineas);
  antes();
  prueba::Tecla(*v, "", Qt::Key_G, Qt::ControlModifier);
  if (Reintenta()) prueba::Tecla(*v, "", Qt::Key_G, Qt::ControlModifier);
  if (ui::Tag(v->BotonNuevo) == 1) {
    ui::PuertaModal::Espera("TFormaCerrar", [](QDialog& d) { prueba::Pulsa(d, "BitBtn3"); });
    v->Close();
  }
}

// The purchase window on receipt `numero`; nullptr (and said) when there is
// none.
std::unique_ptr<TFormaCompras> EnCompra(qint64 numero) {
  auto v = deshacer::Compras();
  v->PosicionaCompra(QString::number(numero));
  if (v->EditCLDOC_O->text().trimmed() != QString::number(numero)) {
    Dice(QStringLiteral("[prueba] no existe la compra %1").arg(numero));
    return nullptr;
  }
  return v;
}

void CambiaCompra(const Paso& paso, const Antes& antes) {
  auto v = EnCompra(paso.Documento(u'O'));
  if (!v) return;
  antes();
  v->Modificar1->trigger();
  if (ui::Tag(v->BotonCambios) != 1) return;
  std::map<QString, double> cantidades;
  for (const Linea& l : paso.Lineas()) cantidades[l.clave] = l.cantidad;
  deshacer::FijaCantidades(*v->TablaDeta, cantidades);
  v->CalculaTotalesCompra();
  prueba::Tecla(*v, "", Qt::Key_G, Qt::ControlModifier);
  if (Reintenta()) prueba::Tecla(*v, "", Qt::Key_G, Qt::ControlModifier);
  if (ui::Tag(v->BotonCambios) == 1) {
    ui::PuertaModal::Espera("TFormaCerrar", [](QDialog& d) { prueba::Pulsa(d, "BitBtn3"); });
    v->Close();
  }
}

void CancelaCompra(const Paso& paso, const Antes& antes) {
  auto v = EnCompra(paso.Documento(u'O'));
  if (!v) return;
  antes();
  prueba::RespondeClave("adm");
  ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
  v->Cancelar1->trigger();
}

// --- The movement window.

// A movement document of the concept typed in the window: each line's
// quantity, key and, when given, the cost typed over the product's.
void Movimiento(int concepto, const QList<Linea>& lineas, const Antes& antes, const QString& contraparte = {},
                const QString& referencia = {}) {
  auto v = deshacer::Movimientos();
  QList<deshacer::LineaMovimiento> tecleadas;
  for (const Linea& l : lineas)
    tecleadas.append({QString::number(l.cantidad), l.clave, l.costo ? QString::number(*l.costo) : QString()});
  deshacer::TecleaMovimiento(*v, concepto, tecleadas, contraparte, referencia);
  antes();
  prueba::Pulsa(*v, "BotonGuardar");
  if (Reintenta()) prueba::Pulsa(*v, "BotonGuardar");
  if (v->Capturando()) {
    ui::PuertaModal::Espera("TFormaCerrar", [](QDialog& d) { prueba::Pulsa(d, "BitBtn3"); });
    v->Close();
  }
}

void Entrada(const Paso& paso, const Antes& antes) {
  Movimiento(paso.argumentos.value(0).toInt(), paso.Lineas(), antes);
}

void Salida(const Paso& paso, const Antes& antes) { Movimiento(ConceptoAjusteSalida, paso.Lineas(), antes); }

// A return to the supplier: concept 20, the supplier and the receipt it
// names typed in the header.
void Devuelve(const Paso& paso, const Antes& antes) {
  Movimiento(ConceptoNotaCreditoProveedor, paso.Lineas(), antes, Proveedor(paso),
             QString::number(paso.Documento(u'O')));
}

// A physical count: Opciones > "Ajuste de Inventario" (the administrator's
// password, the warning answered "Si"), each product's count typed in the
// sheet, "Calcular Variación", "Utilizar Campo Ajuste", "Ajustar...".
void Conteo(const Paso& paso, const Antes& antes) {
  auto v = deshacer::Movimientos();
  bool mostrada = false;
  prueba::RespondeClave("adm");
  ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
  ui::PuertaModal::Espera("TFormaAjustar", [&](QDialog& d) {
    mostrada = true;
    auto& h = static_cast<TFormaAjustar&>(d);
    for (const Linea& l : paso.Lineas()) {
      if (!h.TablaAjuste->FindKey({l.clave})) continue;
      h.TablaAjuste->Edit();
      h.TablaAjuste->FieldByName("REALES").SetAsFloat(l.cantidad);
      h.TablaAjuste->Post();
    }
    prueba::Pulsa(h, "BitBtn1");
    h.CampoAjuste->click();
    antes();
    prueba::Pulsa(h, "BitBtn4");
  });
  v->AjustedeInventario1->trigger();
  if (!mostrada) Dice(QStringLiteral("[prueba] la hoja de conteo no se abrió"));
}

// Whether document `numero` of the movement table is one the movement window
// wrote ("M<n>"): the window also finds by number the rows a sale wrote,
// which its "Eliminar" deletes leaving their stock with the sale, as the
// guide says; a sequence deletes only the window's own documents.
bool EsDocumentoDeMovimientos(qint64 numero) {
  db::Tabla t;
  ApuntaTabla(t, kTablaMovimientos);
  t.SetReadOnly(true);
  t.Open();
  bool hay = false;
  for (t.First(); !t.Eof(); t.Next()) {
    if (t.FieldByName("CLDOC_MI").AsInteger() != numero) continue;
    if (!t.FieldByName("NUDOC_MI").AsString().startsWith(u'M')) return false;
    hay = true;
  }
  return hay;
}

void BorraMovimiento(const Paso& paso, const Antes& antes) {
  const qint64 numero = paso.Documento(u'M');
  // Opened first: tried again after a delete a full disk stopped, its start
  // finishes that delete (the document already gone from the table).
  auto v = deshacer::Movimientos();
  if (!EsDocumentoDeMovimientos(numero)) {
    Dice(QStringLiteral("[prueba] no existe el movimiento %1 de la ventana de movimientos").arg(numero));
    return;
  }
  ui::PuertaModal::Espera("TFormaBusqueda", [numero](QDialog& d) {
    prueba::Teclea(d, "CajaBuscar", QString::number(numero));
    prueba::Pulsa(d, "BotonAceptar");
  });
  prueba::Pulsa(*v, "BotonBuscar");
  if (v->EditCLDOC_MI->text().trimmed() != QString::number(numero)) {
    Dice(QStringLiteral("[prueba] no existe el movimiento %1").arg(numero));
    return;
  }
  antes();
  prueba::RespondeClave("adm");
  v->Eliminar1->trigger();
}

// The store's transfer file written anew with the step's lines (one
// remission of that store, concept 3), unless it has none; then the movement
// window's Opciones > "Importar Archivo" on its folder. A capture its save
// left on screen is tried again after a failure, then given up.
void Importa(const Paso& paso, const Antes& antes) {
  const QString carpeta = fs::Une(CarpetaDatosEmpresa(), kTiendaTransferencia);
  if (!paso.Lineas().isEmpty()) {
    QByteArray lineas;
    for (const Linea& l : paso.Lineas()) lineas += LineaTransferencia(l).toLatin1() + "\r\n";
    fs::CreaCarpeta(carpeta);
    fs::EscribeAtomico(fs::Une(carpeta, QStringLiteral("Movimientos.mov")), lineas);
  }
  UnePreguntaCarpeta([carpeta](QString& c) {
    c = carpeta;
    return true;
  });
  auto v = deshacer::Movimientos();
  antes();
  v->ImportarArchivo1->trigger();
  if (Reintenta()) {
    if (v->Capturando()) prueba::Pulsa(*v, "BotonGuardar");
    else v->ImportarArchivo1->trigger();
  }
  if (v->Capturando()) {
    ui::PuertaModal::Espera("TFormaCerrar", [](QDialog& d) { prueba::Pulsa(d, "BitBtn3"); });
    v->Close();
  }
}

// --- Maintenance.

void Reindexa(const Paso&, const Antes& antes) {
  TFormaReindexaTodo v;
  antes();
  prueba::Pulsa(v, "BitBtn2");
}

using Obra = void (*)(const Paso&, const Antes&);
const std::map<QString, Obra>& Obras() {
  static const std::map<QString, Obra> obras = {
      {"Venta", Venta},
      {"Cambia", Cambia},
      {"Abandona", Abandona},
      {"Efectivo", Efectivo},
      {"Corte", Corte},
      {"MultiPago", MultiPago},
      {"Devuelve", Devuelve},
      {"Conteo", Conteo},
      {"LFactura", LFactura},
      {"LCierre", LCierre},
      {"LCopia", LCopia},
      {"Cancela", Cancela},
      {"Factura", Factura},
      {"Rango", Rango},
      {"Cierre", Cierre},
      {"Agrega", Agrega},
      {"Abono", Abono},
      {"BorraAbono", BorraAbono},
      {"LVenta", LVenta},
      {"LCancela", LCancela},
      {"LElimina", LElimina},
      {"LRango", LRango},
      {"Compra", Compra},
      {"CambiaCompra", CambiaCompra},
      {"CancelaCompra", CancelaCompra},
      {"Entrada", Entrada},
      {"Salida", Salida},
      {"BorraMovimiento", BorraMovimiento},
      {"Reindexa", Reindexa},
      {"Importa", Importa},
  };
  return obras;
}

// A window of the kind opened and closed: its start finishes what a dead
// station of its kind left ("Reindexar" is run again whole).
void AbreVentana(const QString& tipo) {
  if (tipo == u"venta")
    EnVenta([](Pantalla&) {});
  else if (tipo == u"legado")
    AbreVentanaFactura("0", [](TFormaFactura&) {});
  else if (tipo == u"compras")
    deshacer::Compras();
  else if (tipo == u"movimientos")
    deshacer::Movimientos();
  else if (tipo == u"reindexa")
    Reindexa(Paso{}, [] {});
}

// What the station was told: the messages, the windows nobody answered,
// one line.
QString Dicho() {
  QStringList dicho = ui::PuertaModal::Mensajes();
  for (const QString& clase : ui::PuertaModal::SinRespuesta()) dicho << "[prueba] sin respuesta: " + clase;
  return dicho.join(u'|').replace(u'\n', QStringLiteral(" / "));
}

}  // namespace

// Another station holding a table whole (a step's "ocupada").
RUTINA_HIJA(OcupaTabla) { return prueba::OcupaTabla(argumentos); }

// argumentos: what makes the station PC B (otro_equipo::Equipo::Argumentos),
// or nothing.
RUTINA_HIJA(EstacionSecuencia) {
  otro_equipo::Equipo::Entra(argumentos.value(0), argumentos.value(1));
  const auto aplicacion = estacion::AplicacionHija();
  // What the program joins to the sale screen at its start.
  UneDocumentosVenta();
  UneBusquedaDocumentos();
  FijaCarpetaBitacora();
  prueba::AvisaPadre("LISTA");
  for (;;) {
    const QString orden = prueba::EsperaPadre();
    if (orden.isEmpty() || orden == u"FIN") return 0;
    ui::PuertaModal::Reinicia();
    if (orden.startsWith(u"TERMINA ")) {
      const QString punto = orden.section(u' ', 2, 2);
      if (!punto.isEmpty()) falla::Arma(punto, orden.section(u' ', 3, 3).toInt());
      try {
        AbreVentana(orden.section(u' ', 1, 1));
      } catch (const std::exception& e) {
        Dice(QStringLiteral("[prueba] excepción: ") + QString::fromUtf8(e.what()));
      }
      falla::Desarma();
      prueba::AvisaPadre("DIJO:" + Dicho());
      if (!punto.isEmpty()) return 0;
      continue;
    }
    fs::FijaAhora(QDateTime::fromString(orden.section(u' ', 0, 0), Qt::ISODate));
    const std::optional<Paso> paso = Paso::Lee(orden.section(u' ', 1));
    const auto obra = paso ? Obras().find(paso->obra) : Obras().end();
    if (obra == Obras().end()) {
      prueba::AvisaPadre("DIJO:[prueba] no es un paso: " + orden);
      continue;
    }
    const Antes antes = [&paso] {
      if (paso->falla == Paso::Falla::Alto)
        falla::ArmaAlto(paso->punto, paso->pasada, [] {
          prueba::AvisaPadre("DETENIDA");
          prueba::EsperaPadre();
        });
      else if (paso->Mata())
        falla::Arma(paso->punto, paso->pasada);
      else if (paso->falla == Paso::Falla::Error) {
        // The disk stays full until the work ends.
        falla::ArmaError(paso->punto, paso->pasada, 1000);
        errorArmado = true;
      }
    };
    try {
      obra->second(*paso, antes);
      // A work of one command is tried again whole.
      if (Reintenta()) obra->second(*paso, [] {});
    } catch (const std::exception& e) {
      Dice(QStringLiteral("[prueba] excepción: ") + QString::fromUtf8(e.what()));
    }
    errorArmado = false;
    falla::Desarma();
    prueba::AvisaPadre("DIJO:" + Dicho());
    if (paso->Mata()) return 0;
  }
}

}  // namespace secuencias
