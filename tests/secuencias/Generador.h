#pragma once
// The next step of a sequence drawn from a seed: the work, the document it
// works on (among those the company holds, mostly the live and recent
// ones), its quantities and costs, its station, and now and then a fault:
// the station held at a moment of its work while another station (or two)
// works on the same document (or on another), or killed at one of its
// writes and its work finished at once or after another station's step.

#include "secuencias/Foto.h"
#include "secuencias/Pasos.h"

#include <random>

namespace secuencias {

class Generador {
 public:
  explicit Generador(quint32 semilla) : azar_(semilla) {}
  // One step, or a held step and the one that runs while it is held.
  QList<Paso> Siguiente(const Foto& foto, int indice);

 private:
  // Siguiente's steps as drawn.
  QList<Paso> Tanda(const Foto& foto, int indice);
  // "Reindexar" (step `p`), now and then held or killed at its packs.
  QList<Paso> Mantenimiento(const Foto& foto, Paso p);
  int Entre(int desde, int hasta) { return std::uniform_int_distribution<int>(desde, hasta)(azar_); }
  bool Vez(double probabilidad) { return std::uniform_real_distribution<double>(0, 1)(azar_) < probabilidad; }
  template <class T>
  const T& Uno(const QList<T>& lista) {
    return lista[Entre(0, static_cast<int>(lista.size()) - 1)];
  }

  // A step of the work (or of one drawn when empty) on the document, when
  // the work takes one (`documento` 0: drawn too).
  Paso Obra(const Foto& foto, QString obra, qint64 documento = 0);
  QString Lineas(int cuantas, bool costo);
  qint64 Remision(const Foto& foto, bool viva);
  QList<qint64> Vivas(const std::map<qint64, Documento>& documentos) const;

  std::mt19937 azar_;
  int dia_ = 1;
};

}  // namespace secuencias
