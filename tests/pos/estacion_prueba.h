#pragma once
// A cashier at the sale screen, for the tests that drive it as a station
// does (in the test process or in a child one): keys where the focus is, a
// sale captured as typed, the screen on the invoice tables, and the
// application of a child station.

#include "platform/ui/Aplicacion.h"
#include "platform/ui/PuertaModal.h"
#include "pos/CaptuRap.h"
#include "support/Maneja.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <memory>
#include <utility>

namespace estacion {

// A key pressed where the focus is.
inline void Pulsa(int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* w = prueba::Foco() ? prueba::Foco() : QApplication::activeWindow();
  QTest::keyClick(w, static_cast<Qt::Key>(tecla), mods);
}

// Each line typed where the focus is: quantity, Enter, key, Enter.
inline void TecleaLineas(const QList<std::pair<QString, QString>>& lineas) {
  for (const auto& [cantidad, clave] : lineas) {
    prueba::EscribeEnFoco(cantidad);
    Pulsa(Qt::Key_Return);
    prueba::EscribeEnFoco(clave);
    Pulsa(Qt::Key_Return);
  }
}

// F9, then the lines.
inline void Captura(const QList<std::pair<QString, QString>>& lineas) {
  Pulsa(Qt::Key_F9);
  TecleaLineas(lineas);
}

// F9, the customer typed with Enter, then the lines.
inline void CapturaPara(TFormaCapturaRapida& p, const QString& cliente,
                        const QList<std::pair<QString, QString>>& lineas) {
  Pulsa(Qt::Key_F9);
  prueba::Teclea(p, "EditCLCLI_F", cliente);
  prueba::Tecla(p, "EditCLCLI_F", Qt::Key_Return);
  p.EditCantidad->setFocus(Qt::OtherFocusReason);
  TecleaLineas(lineas);
}

// The screen on the invoice tables, as the derived-document routines put it
// (the screen offers no invoices of its own).
inline void PonFactura(TFormaCapturaRapida& p) {
  p.Base->setCurrentText("Factura");
  for (const auto& [tabla, archivo] :
       {std::pair{p.TablaFacturae, "FacturaE.dbf"}, std::pair{p.TablaFacturaD, "FacturaD.dbf"}}) {
    tabla->Close();
    tabla->SetNombreTabla(archivo);
    tabla->Open();
  }
}

// The application of a child station, for the routine's life.
inline std::unique_ptr<ui::Aplicacion> AplicacionHija() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char nombre[] = "estacion";
  static char* argv[] = {nombre, nullptr};
  auto aplicacion = std::make_unique<ui::Aplicacion>(argc, argv);
  ui::PuertaModal::ModoPrueba(true);
  return aplicacion;
}

}  // namespace estacion
