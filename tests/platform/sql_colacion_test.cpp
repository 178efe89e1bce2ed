// Key order of texts in the local SQL: code page 1252 byte order, trailing
// blanks not counting, as SQLite hands the texts (UTF-8 bytes).

#include "platform/db/sql/Colacion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int Signo(int v) { return (v > 0) - (v < 0); }

TEST(ColacionCp1252, OrdenaComoLaPaginaDeCodigosSinContarLosBlancosFinales) {
  struct Caso {
    std::string a, b;
    int signo;
  };
  const Caso casos[] = {
      {"P000123", "P000124", -1},
      {"P000123", "P000123", 0},
      {"ABC", "ABC   ", 0},
      {"ABC", "ABCD", -1},
      {"ABC", "ABC\t", 1},            // a control character sorts before a blank
      {"ABC", "ABC  \t", 1},
      {"", "", 0},
      {"", "  ", 0},
      {"a", "B", 1},                   // capitals first, as bytes
      {"\xE2\x82\xAC", "\xC3\xA9", -1},  // euro (0x80) before e-acute (0xE9), unlike UTF-8
      {"x\xE2\x82\xAC", "x\xC3\xA9", -1},
      {"\xC3\xA9" "A", "\xC3\xA9" "B", -1},
      {"\xC3\xA9", "\xC3\xA9 ", 0},
      {"\xC3\xA9", "\xC3\xA9" "a", -1},
      {"Z", "\xC3\x81", -1},            // A-acute (0xC1) after every ASCII letter
      {"\xC3", "\xC3\xA9", -1},         // a lone lead byte counts as itself (0xC3 < 0xE9)
      {"\xC3 ", "\xC3", 0},
      {"\xE4\xB8\x80", "\xC3\xBF", 1},  // outside the code page: after all of it
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.a + " | " + c.b);
    EXPECT_EQ(Signo(db::sql::ComparaCp1252(c.a.data(), int(c.a.size()), c.b.data(), int(c.b.size()))), c.signo);
    EXPECT_EQ(Signo(db::sql::ComparaCp1252(c.b.data(), int(c.b.size()), c.a.data(), int(c.a.size()))), -c.signo);
  }
}

}  // namespace
