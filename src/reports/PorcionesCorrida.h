#pragma once
// A report run that goes on while its window shows: one slice at a time
// from the window's event loop, so the user reads and turns the first pages
// meanwhile. A run that fails once the window has shown says "Error al
// ejecutar el reporte..." and closes the window.

#include <QObject>

#include <functional>

class QTimer;

namespace ui {
class Forma;
}

class PorcionesCorrida : public QObject {
 public:
  // The length of a slice, in milliseconds.
  static constexpr int kMilisegundos = 40;

  // `porcion(ms)` runs the run for about ms milliseconds and returns true
  // once it has ended; it throws when the run fails. `avance` shows how far
  // the run has gone, after each slice.
  PorcionesCorrida(ui::Forma& ventana, std::function<bool(int)> porcion, std::function<void()> avance);

  // Slices follow one another until the run ends.
  void Sigue();
  void Detiene();
  // Runs `resto`, the rest of the run, at once (what needs the whole
  // report); false when the run failed.
  bool Completa(const std::function<void()>& resto);
  // Tells the user that a report run failed.
  static void AvisaFalla();

 private:
  void Porcion();
  // The failure told, the window closing.
  void Falla();

  ui::Forma& ventana_;
  std::function<bool(int)> porcion_;
  std::function<void()> avance_;
  QTimer* siguiente_;
};
