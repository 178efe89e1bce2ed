#pragma once
// The root folder ($VORLAN_ROOT) of a benchmark's data: a temporary folder
// removed when the program ends, or, when $VORLAN_BENCH_DATOS names a
// folder, the folder <that>/<name> kept from one run to the next, so a
// large table is made once and measured in many runs (by two builds side by
// side too). Kept data counts as made only once the benchmark marks it so: a
// run stopped while making it leaves no mark, and the next run makes it
// anew. A run at the smallest size (tamano_bench.h) keeps nothing.
//
//   static RaizBench raiz(QStringLiteral("conpro"));
//   if (!raiz.Hechos()) {
//     ...make the tables...
//     raiz.MarcaHechos();
//   }

#include "tamano_bench.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class RaizBench {
 public:
  // Points $VORLAN_ROOT at the folder.
  explicit RaizBench(const QString& nombre) {
    const QString guardados = qEnvironmentVariable("VORLAN_BENCH_DATOS");
    if (guardados.isEmpty() || MinimoBench()) {
      temporal_ = std::make_unique<QTemporaryDir>();
      ruta_ = temporal_->path();
    } else {
      ruta_ = QDir(guardados).filePath(nombre);
      if (!Hechos()) QDir(ruta_).removeRecursively();
      QDir().mkpath(ruta_);
    }
    qputenv("VORLAN_ROOT", QFile::encodeName(ruta_));
  }

  const QString& Ruta() const { return ruta_; }
  // Whether a run before this one made the data whole.
  bool Hechos() const { return !temporal_ && QFile::exists(Marca()); }
  void MarcaHechos() const {
    if (temporal_) return;
    QFile marca(Marca());
    marca.open(QIODevice::WriteOnly);
  }

 private:
  QString Marca() const { return QDir(ruta_).filePath(QStringLiteral("datos_hechos")); }

  std::unique_ptr<QTemporaryDir> temporal_;
  QString ruta_;
};
