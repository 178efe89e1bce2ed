#pragma once
// The program as a user starts it on the demonstration company of the root
// in effect: the program body started, the main window shown and the
// company dialog answered with a password. Header only: a test program that
// includes it links vorlan_app and vorlan_demo.
//
//   std::unique_ptr<ProgramaVorlan> programa;
//   TFormaPrincipal& principal = EntraDemo(programa, kClaveDemoAdministrador);

#include "app/Vorlan.h"
#include "demo/Demo.h"
#include "platform/ui/PuertaModal.h"
#include "shell/Principa.h"
#include "support/Maneja.h"

#include <QDialog>
#include <QString>

#include <memory>

inline TFormaPrincipal& EntraDemo(std::unique_ptr<ProgramaVorlan>& programa, const QString& clave) {
  programa = std::make_unique<ProgramaVorlan>();
  programa->Inicia();
  TFormaPrincipal& principal = *FormaPrincipal();
  principal.Show();
  ui::PuertaModal::Espera("TFormaEmpresas", [clave](QDialog& d) {
    prueba::Teclea(d, "Clave", clave);
    prueba::Tecla(d, "Clave", Qt::Key_Return);
  });
  principal.DisparaActivacion();
  return principal;
}
