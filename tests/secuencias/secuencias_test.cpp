// The seeded sequence checker: random works of every route (Pasos.h), on
// three stations of two PCs, some held at a moment of their work while
// another station acts and some killed at a write and finished by another,
// the invariants checked after every step (Libro.h). A failure prints the
// seed, the step, the sequence so far and the sequence shortened to the
// fewest steps that still break the same invariant, as a literal that
// Reproduce runs as a plain test.
//
// The suite runs a few fixed seeds with a short budget. For longer runs
// with new seeds: VORLAN_SECUENCIAS=<n> runs n sequences from the seed
// VORLAN_SEMILLA (the clock's when unset) in Secuencias.SemillasNuevas, and
// scripts/secuencias.sh runs them in parallel for a while and sums up what
// they found. VORLAN_PASOS="<step>;<step>..." replays steps in
// Secuencias.PasosDados (VORLAN_SECUENCIAS_VERBOSO=1 prints the company
// after each one).

#include "secuencias/SecuenciaPrueba.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace secuencias {
namespace {

using Secuencias = SecuenciaPrueba;

// The steps read back from the text they print: what a replay pastes.
TEST(PasosDeSecuencia, SeLeenComoSeEscriben) {
  const QStringList textos = {
      "d1 e2 Venta C20 Credito P1x3 KIT1x1",
      "d3 e1 Cancela R12 [alto documento.antes-de-tomar#1]",
      "d2 e3 Compra P1x50@10 P3x5@4.5 [muere tabla.antes-de-escribir#7]",
      "d1 e1 Rango R1-3",
      "d1 e2 Reindexa",
      "d2 e1 Abono R3 25 [alto documento.tomado#1 +2]",
      "d1 e3 LVenta P2x1 [abandona guardado.diario-a-medias#4]",
  };
  for (const QString& t : textos) {
    const std::optional<Paso> p = Paso::Lee(t);
    ASSERT_TRUE(p) << t.toStdString();
    EXPECT_EQ(p->Texto(), t);
  }
  const Paso compra = *Paso::Lee(textos[2]);
  ASSERT_EQ(compra.Lineas().size(), 2);
  EXPECT_EQ(compra.Lineas()[1].clave, "P3");
  EXPECT_EQ(compra.Lineas()[1].cantidad, 5);
  EXPECT_EQ(compra.Lineas()[1].costo, 4.5);
  EXPECT_EQ(compra.falla, Paso::Falla::Muere);
  EXPECT_EQ(compra.pasada, 7);
  EXPECT_EQ(Paso::Lee(textos[3])->Rango(), (std::pair<qint64, qint64>{1, 3}));
  EXPECT_EQ(Paso::Lee(textos[1])->Documento(u'R'), 12);
  EXPECT_EQ(Paso::Lee(textos[5])->acompanantes, 2);
  EXPECT_EQ(Paso::Lee(textos[6])->falla, Paso::Falla::Abandona);
  for (const char* malo : {"", "Venta C1", "d1 Venta", "d1 e1 Cancela R1 [alto punto]"})
    EXPECT_FALSE(Paso::Lee(QString::fromLatin1(malo))) << malo;
}

// The suite's seeds: each a sequence of its own (20 steps, holds and kills
// among them) that keeps every invariant on the program as it is. A seed
// that breaks one prints what and where, shortened.
class SemillaFija : public SecuenciaPrueba, public ::testing::WithParamInterface<quint32> {};

TEST_P(SemillaFija, GuardaLosInvariantes) { CorreSemilla(GetParam(), 20); }

INSTANTIATE_TEST_SUITE_P(Semillas, SemillaFija,
                         ::testing::Values(1031u, 1043u, 1045u, 1089u, 2005u, 2018u, 2020u, 2028u, 2086u, 2105u),
                         [](const ::testing::TestParamInfo<quint32>& i) { return std::to_string(i.param); });

// $VORLAN_SECUENCIAS sequences of $VORLAN_PASOS_SECUENCIA steps (30 unless
// told) from the seed $VORLAN_SEMILLA on (the clock's when unset), one after
// another; each failure is reported with its shortened sequence.
TEST_F(Secuencias, SemillasNuevas) {
  const int cuantas = qEnvironmentVariableIntValue("VORLAN_SECUENCIAS");
  if (cuantas <= 0) GTEST_SKIP() << "VORLAN_SECUENCIAS=<n> corre n secuencias de semillas nuevas";
  const int pasos =
      qEnvironmentVariableIsSet("VORLAN_PASOS_SECUENCIA") ? qEnvironmentVariableIntValue("VORLAN_PASOS_SECUENCIA") : 30;
  bool hay = false;
  quint32 semilla = qEnvironmentVariable("VORLAN_SEMILLA").toUInt(&hay);
  if (!hay) semilla = static_cast<quint32>(QDateTime::currentMSecsSinceEpoch());
  for (int i = 0; i < cuantas; ++i) CorreSemilla(semilla + static_cast<quint32>(i), pasos);
}

// The steps of $VORLAN_PASOS ("<step>;<step>..."), replayed.
TEST_F(Secuencias, PasosDados) {
  const QStringList pasos = qEnvironmentVariable("VORLAN_PASOS").split(u';', Qt::SkipEmptyParts);
  if (pasos.isEmpty()) GTEST_SKIP() << "VORLAN_PASOS=\"<paso>;<paso>...\" reproduce esos pasos";
  Reproduce(pasos);
}

}  // namespace
}  // namespace secuencias
