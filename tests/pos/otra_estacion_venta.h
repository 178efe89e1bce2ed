#pragma once
// Another sale station, in a process of its own, for the tests that meet
// its work: its sale screen opened as a user, a line of a document in
// change, a change saved with F10, and a station that works on the
// company's remissions at each word of the parent (OtraEstacionDeVenta).

#include "customers/CucobraRemision.h"
#include "customers/cxcdRemision.h"
#include "platform/fs/Reloj.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/PuertaModal.h"
#include "pos/CaptuRap.h"
#include "salesdocs/ComandosDocumentos.h"
#include "support/Maneja.h"
#include "support/Proceso.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QTest>
#include <QTime>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace estacion_venta {

using Pantalla = TFormaCapturaRapida;

inline void Pulsa(int tecla) {
  QWidget* w = prueba::Foco() ? prueba::Foco() : QApplication::activeWindow();
  QTest::keyClick(w, static_cast<Qt::Key>(tecla));
}

// Another station, in a process of its own: the sale screen of the user
// shown and `corre` run on it.
inline int EstacionHija(const QString& usuario, const std::function<void(Pantalla&)>& corre) {
  int argc = 1;
  char nombre[] = "estacion";
  char* argv[] = {nombre, nullptr};
  ui::Aplicacion app(argc, argv);
  ui::PuertaModal::ModoPrueba(true);
  auto pantalla = std::make_unique<Pantalla>();
  pantalla->usuario->setText(usuario);
  ui::PuertaModal::Espera("TFormaCapturaRapida", [&](QDialog& d) { corre(static_cast<Pantalla&>(d)); });
  pantalla->ShowModal();
  return 0;
}

// The first line of the document in change set to the quantity.
inline void CambiaPrimeraLinea(Pantalla& p, double cantidad) {
  if (p.TablaDeta->State() != db::Dataset::Estado::Navegando) p.TablaDeta->Post();
  p.TablaDeta->First();
  p.TablaDeta->Edit();
  p.TablaDeta->FieldByName("CANTIDAD").SetAsFloat(cantidad);
  p.TablaDeta->Post();
}

// The document shown taken into "Modificar", its first line set to the
// quantity, saved with F10.
inline void ModificaPrimeraLinea(Pantalla& p, double cantidad) {
  p.Modificar1->trigger();
  ASSERT_EQ(ui::Tag(p.BotonCambios), 1);
  CambiaPrimeraLinea(p, cantidad);
  Pulsa(Qt::Key_F10);
  ASSERT_EQ(ui::Tag(p.BotonCambios), 0);
}

// Another station, user 2, on the company's remissions at each word of the
// parent, its clock a minute on each time. Its answer: "HECHO" and the
// messages it was shown.
//   muestra          the last remission shown (End), an amount typed with
//                    F5 and Enter on it, the focus then on the grid
//   modifica         "Modificar" of the remission shown, then "Cancela
//                    Movimiento"
//   cancela [n]      remission n (or the one shown) cancelled, as adm
//   cambia n         remission n changed: its line to 5 units, F10
//   factura n        Generar > "Factura" of remission n
//   paga n           20.00 paid in its account window (concept 3)
inline int OtraEstacionDeVenta() {
  QTime hora(11, 0);
  UneDocumentosVenta();
  return EstacionHija("2", [&](Pantalla& p) {
    prueba::AvisaPadre("LISTA");
    for (QString orden = prueba::EsperaPadre(); !orden.isEmpty() && orden != "FIN"; orden = prueba::EsperaPadre()) {
      hora = hora.addSecs(60);
      fs::FijaAhora(QDateTime(QDate(2010, 3, 5), hora));
      ui::PuertaModal::LimpiaMensajes();
      QStringList dicho;
      const QString accion = orden.section(u' ', 0, 0);
      const QString numero = orden.section(u' ', 1, 1);
      if (!numero.isEmpty() && p.TablaFacturae->FindKey({numero.toLongLong()})) p.MuestraDocumento();
      if (accion == "muestra") {
        Pulsa(Qt::Key_End);
        Pulsa(Qt::Key_F5);
        prueba::EscribeEnFoco("200");
        Pulsa(Qt::Key_Return);
        p.Detalle->setFocus(Qt::MouseFocusReason);
      } else if (accion == "modifica") {
        p.Modificar1->trigger();
        if (ui::Tag(p.BotonCambios) != 1) dicho << "no se tomó";
        p.CancelaMovimiento1->trigger();
      } else if (accion == "cancela") {
        prueba::RespondeClave("adm");
        ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
        p.Cancelar1->trigger();
      } else if (accion == "cambia") {
        ModificaPrimeraLinea(p, 5);
      } else if (accion == "factura") {
        p.Factura1->trigger();
      } else if (accion == "paga") {
        TFormaRemCxCDetalle cuenta;
        cuenta.Usuario->setText("0");
        cuenta.AbreTablasDetalleCxC();
        if (cuenta.TablaFactura->FindKey({numero.toLongLong()}))
          cuenta.MuestraCxCRemision(numero, cuenta.TablaFactura->FieldByName("CONTROL").AsString());
        ui::PuertaModal::Espera("TFormaRemCuCobra", [](QDialog& e) {
          auto& entrada = static_cast<TFormaRemCuCobra&>(e);
          prueba::Reescribe(entrada.EditTIMOV_CC, "3");
          prueba::Tecla(e, "EditTIMOV_CC", Qt::Key_Return);
          prueba::Reescribe(entrada.EditIMCUE_CC, "20");
          prueba::Pulsa(e, "BotonSi");
        });
        prueba::Pulsa(cuenta, "BotonCxC");
      }
      dicho = ui::PuertaModal::Mensajes() + dicho;
      prueba::AvisaPadre(("HECHO " + dicho.join(u'|')).trimmed());
    }
  });
}

}  // namespace estacion_venta
