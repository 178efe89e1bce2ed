#pragma once
// The company of the sequences made in a test's root, kept aside, and the
// two ways a test runs sequences on it: a literal of steps replayed as a
// plain test (Reproduce), and the steps drawn from a seed, a failure
// shortened and reported (CorreSemilla).

#include "secuencias/Corrida.h"
#include "secuencias/Empresa.h"

#include "pos/venta_prueba.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace secuencias {

class SecuenciaPrueba : public VentaPrueba {
 protected:
  void SetUp() override {
    VentaPrueba::SetUp();
    CreaEmpresa(VarianteEmpresa());
    escenario_ = std::make_unique<Escenario>();
  }
  void TearDown() override {
    escenario_.reset();
    VentaPrueba::TearDown();
  }

  // The company's folders: split for a test that says so, or when
  // $VORLAN_VARIANTE is "carpetas".
  virtual Variante VarianteEmpresa() const {
    return qEnvironmentVariable("VORLAN_VARIANTE") == u"carpetas" ? Variante::Carpetas : Variante::Simple;
  }

  // Runs the steps as a plain test: a broken invariant fails it with the
  // report and the company as it was left.
  void Reproduce(const QStringList& textos) {
    const QList<Paso> pasos = LeePasos(textos);
    ASSERT_EQ(pasos.size(), textos.size()) << "un paso no se pudo leer";
    const Resultado r = escenario_->Corre(pasos);
    if (r.rotura) ADD_FAILURE() << Informe(std::nullopt, r, r.pasos).toStdString() << "\n" << r.foto.toStdString();
  }

  // Runs `cuantos` steps from the seed; a failure is shortened and reported.
  void CorreSemilla(quint32 semilla, int cuantos) {
    const Resultado r = escenario_->CorreSemilla(semilla, cuantos);
    std::printf("[secuencias] semilla %u: %lld pasos en %.1f s%s\n", semilla, static_cast<long long>(r.pasos.size()),
                r.segundos, r.rotura ? qPrintable(" rompe " + r.rotura->invariante) : "");
    std::fflush(stdout);
    if (!r.rotura) return;
    // A fault of a kind some run shortened already ($VORLAN_FIRMAS names the
    // file of those kinds, shared by parallel runs) is only named;
    // $VORLAN_SIN_ACORTAR reports every one unshortened.
    const QString firma = Firma(r);
    std::printf("[secuencias] firma: %s\n", qPrintable(firma));
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("VORLAN_SIN_ACORTAR")) {
      ADD_FAILURE() << Informe(semilla, r, r.pasos).toStdString();
      return;
    }
    if (const QString firmas = qEnvironmentVariable("VORLAN_FIRMAS"); !firmas.isEmpty()) {
      QFile archivo(firmas);
      if (archivo.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Text)) {
        archivo.seek(0);
        if (QString::fromUtf8(archivo.readAll()).split(u'\n').contains(firma)) {
          ADD_FAILURE() << "Semilla " << semilla << ": " << firma.toStdString() << " (ya vista, sin acortar)";
          return;
        }
        archivo.write((firma + u'\n').toUtf8());
      }
    }
    const QList<Paso> corta = escenario_->Acorta(r.pasos, r.rotura->invariante);
    const Resultado final = escenario_->Corre(corta);
    ADD_FAILURE() << Informe(semilla, r, corta).toStdString() << "\nLa acortada rompe:\n"
                  << (final.rotura ? final.rotura->fallas.join(u'\n').toStdString()
                                   : std::string("(nada: la falla no se repitió)"))
                  << "\n"
                  << final.foto.toStdString();
  }

  std::unique_ptr<Escenario> escenario_;
};

}  // namespace secuencias
