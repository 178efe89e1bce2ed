/*
 * Tests Dinero, a fixed-point amount held as an integer count of ten-thousandths. Lee parses text
 * into an optional value, DeTexto throws a conversion error instead, and DeReal turns a double
 * into an amount by its shortest decimal form under a chosen rule for halves. Arithmetic stays
 * exact and throws on overflow rather than wrapping. Text in both directions follows the process's
 * regional decimal separator, which TearDown restores.
 */
#include "foundation/dinero.h"
#include "foundation/rutinas_fecha.h"
#include "platform/Error.h"
#include "platform/fs/Regional.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

class DineroTest : public ::testing::Test {
 protected:
  // Restoring the formats undoes the separator change made by the last case, so other cases keep
  // the default.
  void TearDown() override { FijaFormatosRegionales(); }
};

Dinero D(const char* texto) { return Dinero::DeTexto(QString::fromUtf8(texto)); }

}  // namespace

TEST_F(DineroTest, LecturaDeTextos) {
  struct Caso { const char* texto; std::optional<std::int64_t> diezmilesimas; };
  // Surrounding spaces, a sign, an exponent and a bare leading or trailing point are accepted. A
  // fifth decimal rounds half away from zero: 0.00005 gives 1, and 0.00004999 gives 0. Grouping
  // commas, a second point, an out-of-range value, a lone or dangling exponent and a space after
  // the sign are refused.
  const Caso casos[] = {
      {"1234.5", 12345000},     {" -0.25 ", -2500},  {"+7", 70000},        {"1E3", 10000000},
      {"2.5e-3", 25},           {".5", 5000},        {"5.", 50000},        {"0.00005", 1},
      {"-0.00005", -1},         {"0.00004999", 0},   {"922337203685477.5807", std::numeric_limits<std::int64_t>::max()},
      {"abc", std::nullopt},    {"", std::nullopt},  {"1,234.5", std::nullopt}, {"1.2.3", std::nullopt},
      {"1e30", std::nullopt},   {"e5", std::nullopt}, {"5e", std::nullopt}, {"- 5", std::nullopt},
  };
  for (const Caso& c : casos) {
    const auto leido = Dinero::Lee(QString::fromUtf8(c.texto));
    ASSERT_EQ(leido.has_value(), c.diezmilesimas.has_value()) << c.texto;
    if (leido) {
      EXPECT_EQ(leido->Diezmilesimas(), *c.diezmilesimas) << c.texto;
    }
  }
  try {
    Dinero::DeTexto("abc");
    FAIL() << "abc se leyó como importe";
  } catch (const plat::Error& e) {
    EXPECT_EQ(e.clase(), plat::Clase::Conversion);
    EXPECT_EQ(e.mensaje(), "'abc' no es un valor numérico válido");
  }
}

TEST_F(DineroTest, DesdeRealesRedondeaLaCuartaCifraComoSeEscribe) {
  struct Caso { double real; Mitades mitades; std::int64_t diezmilesimas; };
  const Caso casos[] = {
      {0.1 + 0.2, Mitades::LejosDelCero, 3000},  // 0.30000000000000004
      {2.675, Mitades::LejosDelCero, 26750},
      {1.00005, Mitades::LejosDelCero, 10001},   // binary 1.0000499999..., written 1.00005
      {1.00005, Mitades::AlPar, 10000},
      {1.00015, Mitades::AlPar, 10002},
      {-1.00005, Mitades::LejosDelCero, -10001},
      {-1.00005, Mitades::AlPar, -10000},
      {1e-9, Mitades::LejosDelCero, 0},
      {123456789.98765, Mitades::LejosDelCero, 1234567899877},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(Dinero::DeReal(c.real, c.mitades).Diezmilesimas(), c.diezmilesimas) << c.real;
  }
  // NaN and a value too large for the integer both throw.
  EXPECT_THROW(Dinero::DeReal(std::numeric_limits<double>::quiet_NaN()), plat::Error);
  EXPECT_THROW(Dinero::DeReal(1e300), plat::Error);
}

// A real is read as its shortest decimal form, whether it holds an amount of
// four decimals or not, up to where reals no longer tell such amounts apart;
// a whole factor multiplies exactly.
TEST_F(DineroTest, RealesYFactoresEnterosComoSuFormaDecimal) {
  std::vector<double> reales;
  // The bases sit around the first amount and around the step from 14 to 15 integer digits. The
  // last one is 2^53+1, past which doubles no longer hold every integer.
  for (const std::int64_t base : {std::int64_t{1}, std::int64_t{99'999'999'999'999}, std::int64_t{100'000'000'000'000},
                                  std::int64_t{123'456'789'012'345}, std::int64_t{9'007'199'254'740'993}}) {
    for (std::int64_t d = base - 3; d <= base + 3; ++d) {
      reales.push_back(static_cast<double>(d) / Dinero::kEscala);
      reales.push_back(-static_cast<double>(d) / Dinero::kEscala);
      // The next double toward zero checks values that are not exact four-decimal amounts.
      reales.push_back(std::nextafter(static_cast<double>(d) / Dinero::kEscala, 0.0));
    }
  }
  for (const double r : {0.30000000000000004, 1.00005, 2.675, 0.00015, 1e-9, -0.0, 12.5})
    reales.push_back(r);
  for (const double r : reales) {
    char texto[64];
    // to_chars with no precision writes the shortest form that reads back to the same double.
    const auto fin = std::to_chars(texto, texto + sizeof texto, r);
    const auto leido = Dinero::Lee(QString::fromLatin1(texto, fin.ptr - texto));
    ASSERT_TRUE(leido) << texto;
    EXPECT_EQ(Dinero::DeReal(r), *leido) << texto;
  }
  // A whole factor must give the same result as multiplying by that factor as an amount.
  for (const double factor : {0.0, 1.0, 12.0, -3.0, 1e6})
    EXPECT_EQ(D("123.4567") * factor, D("123.4567") * Dinero::DeReal(factor)) << factor;
  EXPECT_EQ(D("0.1") * 0.5, D("0.05"));
  EXPECT_THROW(Dinero::DeDiezmilesimas(std::numeric_limits<std::int64_t>::max() / 2) * 3.0, plat::Error);
}

TEST_F(DineroTest, SumasLargasSonExactas) {
  Dinero suma;
  double real = 0;
  // Adding 0.1 100000 times gives exactly 10000 units, which is 1e8 ten-thousandths.
  for (int i = 0; i < 100000; ++i) {
    suma += D("0.1");
    real += 0.1;
  }
  EXPECT_EQ(suma, Dinero(10000));
  EXPECT_NE(real, 10000.0);  // what the same sum in reals would drift to
  suma -= D("9999.9999");
  EXPECT_EQ(suma.Texto(), "0.0001");
}

TEST_F(DineroTest, Textos) {
  struct Caso { const char* valor; const char* texto; };
  // Trailing zeros and a bare point are dropped, and the most negative value written in full is
  // kept.
  for (const Caso& c : {Caso{"1234.5", "1234.5"}, Caso{"0", "0"}, Caso{"-0.0001", "-0.0001"}, Caso{"100", "100"},
                        Caso{"-922337203685477.5807", "-922337203685477.5807"}}) {
    EXPECT_EQ(D(c.valor).Texto(), c.texto);
  }
  EXPECT_DOUBLE_EQ(D("-12.34").Real(), -12.34);
}

TEST_F(DineroTest, RedondeoACentavosYUnidades) {
  struct Caso { const char* valor; int decimales; Mitades mitades; const char* esperado; };
  // For example, 0.125 to two places gives 0.13 away from zero and 0.12 to even. 9.995 carries to
  // "10", and a negative place count acts as zero places (1.2345 gives "1").
  const Caso casos[] = {
      {"0.125", 2, Mitades::LejosDelCero, "0.13"}, {"-0.125", 2, Mitades::LejosDelCero, "-0.13"},
      {"0.125", 2, Mitades::AlPar, "0.12"},        {"0.135", 2, Mitades::AlPar, "0.14"},
      {"0.1251", 2, Mitades::AlPar, "0.13"},       {"2.5", 0, Mitades::AlPar, "2"},
      {"3.5", 0, Mitades::AlPar, "4"},             {"2.5", 0, Mitades::LejosDelCero, "3"},
      {"9.995", 2, Mitades::LejosDelCero, "10"},   {"0.0049", 2, Mitades::LejosDelCero, "0"},
      {"1.2345", 4, Mitades::LejosDelCero, "1.2345"}, {"1.2345", -1, Mitades::LejosDelCero, "1"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(D(c.valor).Redondeada(c.decimales, c.mitades).Texto(), c.esperado) << c.valor << " " << c.decimales;
  }
}

TEST_F(DineroTest, Aritmetica) {
  EXPECT_EQ(D("19.99") * 3.0, D("59.97"));
  // The double factor is read as its decimal text and the product rounded to four places: 19.99 *
  // 0.1 = 1.999.
  EXPECT_EQ(D("19.99") * 0.1, D("1.999"));  // 0.1 as written, not its binary neighbour
  EXPECT_EQ(D("12.345") * 0.5, D("6.1725"));
  EXPECT_EQ(D("0.0005") * 0.5, D("0.0003"));  // 0.00025: half away from zero
  EXPECT_EQ(D("-0.0005") * 0.5, D("-0.0003"));
  EXPECT_EQ(D("0.15") * D("0.5"), D("0.075"));
  // 1e10 ten-thousandths squared is 1e20, beyond int64. Getting 1e16 back therefore needs a wider
  // intermediate before the scale is removed.
  EXPECT_EQ(D("1000000") * D("1000000"), D("1000000000000"));
  EXPECT_EQ(D("10") - D("10.0001"), D("-0.0001"));
  EXPECT_EQ(-D("5"), D("-5"));
  EXPECT_LT(D("-0.0001"), Dinero());
  EXPECT_GT(D("1.5"), 1);

  const Dinero maximo = Dinero::DeDiezmilesimas(std::numeric_limits<std::int64_t>::max());
  EXPECT_THROW(maximo + D("0.0001"), plat::Error);
  // -max - 0.0001 is the lowest int64, so subtracting 0.0002 is the first step that overflows.
  EXPECT_THROW(-maximo - D("0.0002"), plat::Error);
  EXPECT_THROW(maximo * 2.0, plat::Error);
  EXPECT_THROW(D("1") * std::numeric_limits<double>::infinity(), plat::Error);
  Dinero intacto = maximo;
  // A failed += leaves its left operand unchanged.
  EXPECT_THROW(intacto += D("1"), plat::Error);
  EXPECT_EQ(intacto, maximo);
}

TEST_F(DineroTest, UsaElSeparadorDecimalDelProceso) {
  // With a comma separator, text is read and written with a comma, and a point is refused.
  fs::Regional().separadorDecimal = u',';
  EXPECT_EQ(D("1234,5").Texto(), "1234,5");
  EXPECT_FALSE(Dinero::Lee("1234.5"));
}
