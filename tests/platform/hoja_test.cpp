/*
 * Exercises the spreadsheet export: how a typed file name becomes the export name, how cell texts
 * and types come back after an .xlsx book is written and read again, the byte layout of the
 * tab-separated text export, and that an export dropped before Cierra leaves the earlier file
 * alone. Each test builds a hoja::Hoja on a path under the fixture root, adds rows with Agrega,
 * closes it with Cierra and reads the result back with LeeLibro or fs::LeeBytes.
 */
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/hoja/Hoja.h"
#include "support/ErrorPrueba.h"
#include "support/LibroPrueba.h"
#include "support/RaizPrueba.h"

#include <QDir>

using HojaTest = RaizPrueba;
using hoja::Tipo;

TEST_F(HojaTest, NombreDeLaExportacion) {
  struct Caso {
    const char* tecleado;
    bool agrega;
    const char* nombre;
  };
  for (const Caso& c : {
           Caso{"C:\\VRL\\ventas", true, "C:\\VRL\\ventas.xlsx"},
           Caso{"C:\\VRL\\ventas.xls", false, "C:\\VRL\\ventas.xlsx"},
           Caso{"C:\\VRL\\VENTAS.XLS", false, "C:\\VRL\\VENTAS.XLSX"},
           Caso{"C:\\VRL\\ventas.xlsx", true, "C:\\VRL\\ventas.xlsx"},
           Caso{"C:\\VRL\\Ventas.XlsX", true, "C:\\VRL\\Ventas.XlsX"},
           Caso{"C:\\VRL\\ventas.dat", false, "C:\\VRL\\ventas.dat"},
           Caso{"C:\\VRL\\ab", false, "C:\\VRL\\ab"},
       }) {
    const QString nombre = hoja::NombreHoja(c.tecleado, c.agrega);
    EXPECT_EQ(nombre, c.nombre) << c.tecleado;
    // EsLibro must agree with a case-insensitive xlsx ending on every produced name, so ventas.dat
    // and ab are not books.
    EXPECT_EQ(hoja::EsLibro(nombre), nombre.endsWith("xlsx", Qt::CaseInsensitive)) << c.tecleado;
  }
}

TEST_F(HojaTest, LibroConTextosYNumerosComoSeMostraban) {
  struct Caso {
    const char* texto;
    Tipo tipo;
    const char* leido;
  };
  // Each case gives the text written, its type and the cell as LeeLibro reports it; numbers come
  // back as a value after '=' with the number format in brackets. Text cells drop trailing spaces
  // but keep leading ones. Numbers lose padding and thousands separators, and a leading $ moves
  // into the format. Texts that do not parse as numbers (comma decimals, two points, an exponent,
  // a bare $) stay as text.
  const Caso casos[] = {
      {"0012", Tipo::Texto, "0012"},
      {"JOSÉ PÉREZ ÑANDÚ    ", Tipo::Texto, "JOSÉ PÉREZ ÑANDÚ"},
      {"  sangría", Tipo::Texto, "  sangría"},
      {"1234.5", Tipo::Texto, "1234.5"},
      {"$      1,234.50", Tipo::Numero, "=1234.5 [$#,##0.00;$-#,##0.00]"},
      {"$        -5.00", Tipo::Numero, "=-5 [$0.00;$-0.00]"},
      {"1234.5   ", Tipo::Numero, "=1234.5 [0.0]"},
      {"-20", Tipo::Numero, "=-20 [0]"},
      {"   1,234,567", Tipo::Numero, "=1234567 [#,##0]"},
      {".25", Tipo::Numero, "=0.25 [0.00]"},
      {"0012", Tipo::Numero, "=12 [0]"},
      {"abc", Tipo::Numero, "abc"},
      {"1,23", Tipo::Numero, "1,23"},
      {"12.3.4", Tipo::Numero, "12.3.4"},
      {"1e5", Tipo::Numero, "1e5"},
      {"$", Tipo::Numero, "$"},
      // Amounts: two decimals, as the screens show them, whatever the text had.
      {"91.8", Tipo::Importe, "=91.8 [#,##0.00]"},
      {"122", Tipo::Importe, "=122 [#,##0.00]"},
      {"-1234.5678", Tipo::Importe, "=-1234.5678 [#,##0.00]"},
      {"$      1,234.5", Tipo::Importe, "=1234.5 [$#,##0.00;$-#,##0.00]"},
      {"nota", Tipo::Importe, "nota"},
  };
  const QString nombre = QStringLiteral("C:\\VRL\\libro.xlsx");
  hoja::Hoja salida(nombre);
  ASSERT_TRUE(salida.EsLibro());
  // A row of every case; then an empty cell between two, an empty row and a
  // last row.
  for (const Caso& c : casos) salida.Agrega({{"caso"}, {c.texto, c.tipo}}, true);
  // A blank text and an empty number both come back as empty cells, so the row keeps its four
  // columns.
  salida.Agrega({{"a"}, {"   "}, {"", Tipo::Numero}, {"b"}});
  salida.Agrega({});
  salida.Agrega({{"fin"}});
  salida.Cierra();

  const LibroLeido libro = LeeLibro(nombre);
  ASSERT_TRUE(libro.error.isEmpty()) << libro.error.toStdString();
  EXPECT_EQ(libro.hoja, "Hoja1");
  // Every case row plus the three extra rows; the empty Agrega still counts as a row.
  ASSERT_EQ(libro.filas.size(), std::size(casos) + 3);
  for (size_t i = 0; i < std::size(casos); ++i)
    EXPECT_EQ(libro.filas[i], (QStringList{"caso", QString::fromUtf8(casos[i].leido)})) << casos[i].texto;
  EXPECT_EQ(libro.filas[std::size(casos)], (QStringList{"a", "", "", "b"}));
  EXPECT_EQ(libro.filas[std::size(casos) + 1], QStringList());
  EXPECT_EQ(libro.filas[std::size(casos) + 2], QStringList{"fin"});
}

TEST_F(HojaTest, TextoSeparadoPorTabuladores) {
  const QString nombre = QStringLiteral("C:\\VRL\\ventas.dat");
  hoja::Hoja salida(nombre);
  EXPECT_FALSE(salida.EsLibro());
  salida.Agrega({{"Clave "}, {"Año"}}, true);
  salida.Agrega({{"0012"}, {"$  1,234.50", Tipo::Numero}, {""}});
  salida.Cierra();
  // The expected bytes hold Año with ñ as the single byte 0xF1, keep the header's trailing space
  // and the number's text exactly as typed, and end each row with a tab and CR LF.
  EXPECT_EQ(fs::LeeBytes(nombre), QByteArray("Clave \tA\xF1o\t\r\n0012\t$  1,234.50\t\r\n"));
}

TEST_F(HojaTest, UnaExportacionQueNoTerminaDejaElArchivoAnterior) {
  for (const QString& nombre : {QStringLiteral("C:\\VRL\\viejo.xlsx"), QStringLiteral("C:\\VRL\\viejo.txt")}) {
    EscribeBytes(nombre, "anterior");
    {
      // The Hoja goes out of scope without Cierra, so the added row must never reach the file.
      hoja::Hoja salida(nombre);
      salida.Agrega({{"nuevo"}});
    }
    EXPECT_EQ(fs::LeeBytes(nombre), QByteArray("anterior")) << nombre.toStdString();
    // Nor a temporary file beside it.
    EXPECT_EQ(QDir(fs::Local("C:\\VRL")).entryList({".*"}, QDir::Files | QDir::Hidden), QStringList());
  }
  for (const QString& nombre : {QStringLiteral("C:\\NOHAY\\libro.xlsx"), QStringLiteral("C:\\NOHAY\\libro.txt")}) {
    // The folder does not exist, so constructing the Hoja already throws; ErrorDe catches it and
    // the message must name the full path.
    const auto [clase, mensaje] = ErrorDe([&] { hoja::Hoja salida(nombre); });
    EXPECT_TRUE(mensaje.contains(nombre)) << mensaje.toStdString();
  }
}
