/*
 * Runs a long job in timed slices from the window's event loop. A single-shot timer with a zero
 * interval calls Porcion, which runs one slice of about kMilisegundos, shows progress through
 * avance_, and starts the timer again until the slice returns true. Sigue starts the chain;
 * Detiene and Completa stop it. A std::exception from a slice or from the rest stops the timer,
 * tells the user and closes the window.
 */
#include "reports/PorcionesCorrida.h"

#include "platform/ui/Aplicacion.h"
#include "platform/ui/Forma.h"
#include "platform/ui/PuertaModal.h"

#include <QTimer>

#include <exception>

PorcionesCorrida::PorcionesCorrida(ui::Forma& ventana, std::function<bool(int)> porcion,
                                   std::function<void()> avance)
    : QObject(&ventana),
      ventana_(ventana),
      porcion_(std::move(porcion)),
      avance_(std::move(avance)),
      siguiente_(new QTimer(this)) {
  siguiente_->setSingleShot(true);
  siguiente_->setInterval(0);
  ui::Conecta(siguiente_, &QTimer::timeout, this, [this] { Porcion(); });
}

void PorcionesCorrida::Sigue() {
  avance_();
  siguiente_->start();
}

void PorcionesCorrida::Detiene() { siguiente_->stop(); }

void PorcionesCorrida::Porcion() {
  bool termino = false;
  try {
    termino = porcion_(kMilisegundos);
  } catch (const std::exception&) {
    Falla();
    return;
  }
  avance_();
  if (!termino) siguiente_->start();
}

bool PorcionesCorrida::Completa(const std::function<void()>& resto) {
  siguiente_->stop();
  try {
    resto();
  } catch (const std::exception&) {
    Falla();
    return false;
  }
  avance_();
  return true;
}

void PorcionesCorrida::Falla() {
  siguiente_->stop();
  AvisaFalla();
  ventana_.Close();
}

void PorcionesCorrida::AvisaFalla() { ui::MensajeSimple(QStringLiteral("Error al ejecutar el reporte...")); }
