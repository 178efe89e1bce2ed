#pragma once
// Another PC of the shop that names the company's data folder by a drive of
// its own: PC B has its own drives (a root of its own), where its program
// folder is the test's C:\VRL2, its start file a copy of the test's, and
// drive Z: maps the company's data folder; its configuration names the data
// folder "Z:\". It cannot reach the test's drive C otherwise, so what a
// journal of PC A names by A's paths is nowhere on B, and the other way
// round (A has no drive Z:).
//
//   RaizPrueba::CopiaArbol(fs::Local(kPrograma), fs::Local(kOtroPrograma));
//   otro_equipo::Equipo b(kOtroPrograma, kDatos);
//   b.Como([&] { prueba::ProcesoHijo estacion("Vende"); ... });
//
// A child routine started as B gets B's environment; a routine that must
// become B itself (MuereEnCadaEscritura starts it on the test's) calls
// Equipo::Entra with the arguments Argumentos gives, before anything else.

#include "foundation/rutinas.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "support/RaizPrueba.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace otro_equipo {

// The data folder as PC B names it.
inline const QString kUnidad = QStringLiteral("Z:\\");

class Equipo {
 public:
  // `programa`: B's program folder in the test's root, a copy of the
  // test's own; `datos`: the company's data folder as the test names it.
  Equipo(const QString& programa, const QString& datos) : programa_(programa) {
    raiz_ = QDir(dir_.path()).absoluteFilePath("pcB");
    const QString unidadC = raiz_ + "/c";
    QDir().mkpath(unidadC + "/VRL");
    EXPECT_TRUE(QFile::copy(fs::Local(kArchivoInicio), unidadC + "/VRL/Vorlan.ini"));
    EXPECT_TRUE(QFile::link(fs::Local(programa), unidadC + "/" + fs::NombreArchivo(programa)));
    EXPECT_TRUE(QFile::link(fs::Local(datos), raiz_ + "/z"));
    // Its configuration names the data folder, and what lies in it, by Z:.
    const QString configuracion = fs::Une(programa, fs::NombreArchivo(LineasConfiguracion(kArchivoInicio)->value(1)));
    QStringList lineas = fs::LeeLineas(configuracion);
    for (QString& l : lineas)
      if (l.compare(datos, Qt::CaseInsensitive) == 0) l = kUnidad;
      else if (l.startsWith(datos + u'\\', Qt::CaseInsensitive)) l = kUnidad + l.mid(datos.size() + 1);
    fs::ReescribeLineas(configuracion, lineas);
  }

  // Runs `paso` with this process's environment as B's: the children it
  // starts are B's stations.
  void Como(const std::function<void()>& paso) const {
    const QByteArray raiz = qgetenv("VORLAN_ROOT");
    const QByteArray programa = qgetenv("VORLAN_PROGRAM_FOLDER");
    qputenv("VORLAN_ROOT", QFile::encodeName(raiz_));
    qputenv("VORLAN_PROGRAM_FOLDER", programa_.toLocal8Bit());
    paso();
    qputenv("VORLAN_ROOT", raiz);
    if (programa.isEmpty()) qunsetenv("VORLAN_PROGRAM_FOLDER");
    else qputenv("VORLAN_PROGRAM_FOLDER", programa);
  }
  // What a child routine is given to become B (Entra).
  QStringList Argumentos() const { return {raiz_, programa_}; }
  // A child routine becomes B with Argumentos (nothing with empty ones).
  static void Entra(const QString& raiz, const QString& programa) {
    if (raiz.isEmpty()) return;
    qputenv("VORLAN_ROOT", QFile::encodeName(raiz));
    qputenv("VORLAN_PROGRAM_FOLDER", programa.toLocal8Bit());
  }

 private:
  QTemporaryDir dir_;
  QString raiz_;
  QString programa_;
};

}  // namespace otro_equipo
