/*
 * Tests the report engine. GeneraReporte, and the fixture's Genera wrapper, read the sales table
 * written by EscribeVentas. They apply a key range, a date range, a fourth-field filter and the
 * conditions set by FijaCondicionesReporte, then write fixed-size rows to work files that
 * Renglones, Llaves and fs::LeeBytes read back. A run in D, DC or C mode starts with a row of
 * column type letters and adds closing rows keyed *; EscribeTitulosReporte and
 * EscribeAnchosReporte write titles and widths afterwards. The condition helpers, month and year
 * totals, currency conversion, the progress window and a long run streamed into the viewer are
 * also checked. Conditions, conversion and thresholds are shared report state, so the tests reset
 * them after use.
 */
#include "platform/Error.h"
#include "reports/GeneradorReporte.h"
#include "reports/Progreso.h"
#include "reports/ProtocoloReporte.h"
#include "reports/generador_prueba.h"
#include "support/ErrorPrueba.h"
#include "support/Maneja.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace {

// Three sales, each with number, date, name, amount, a second amount, status and currency. Two
// sales share a name, the second has status C and currency DLLS, and the third falls in a later
// month.
const std::vector<Venta> kVentas = {
    {1, QDate(2024, 3, 15), "JUAN", 200, 5, "", "M.N."},
    {2, QDate(2024, 3, 2), "ANA", 100.5, 10, "C", "DLLS"},
    {3, QDate(2024, 4, 1), "JUAN", 50.25, 0, "", "M.N."},
};

// A closing row: key *, then zeros in its other fields.
const QStringList kCierre = {"*", "", "0", "0", "0", "0", "0", "0", "0", "0"};

using GeneradorTest = GeneradorPrueba;

}  // namespace

TEST_F(GeneradorTest, RenglonesSegunElModo) {
  struct Caso {
    const char* nombre;
    std::array<QString, 8> columnas;
    QString modo;
    std::vector<QStringList> renglones;
  };
  // In D mode the first row gives one letter per column: e for the document number, d for the
  // date, c for the name, f for the amount and x for unused slots. Rows follow name order, and one
  // closing row ends them.
  const Caso casos[] = {
      {"detalle en el orden del índice",
       {"CLDOC_F", "FEDOC_F", "NOMBR_F", "IMTOD_F"},
       "D",
       {{"", "", "e", "d", "c", "f", "x", "x", "x", "x"},
        {"ANA", "ANA", "2", "02/03/2024", "ANA", "100.5", "0", "0", "0", "0"},
        {"JUAN", "JUAN", "1", "15/03/2024", "JUAN", "200", "0", "0", "0", "0"},
        {"JUAN", "JUAN", "3", "01/04/2024", "JUAN", "50.25", "0", "0", "0", "0"},
        kCierre}},
      {"detalle por llave",
       {"CLDOC_F"},
       "DC",
       {{"", "", "e", "x", "x", "x", "x", "x", "x", "x"},
        kCierre,
        {"ANA", "ANA", "2", "0", "0", "0", "0", "0", "0", "0"},
        {"JUAN", "JUAN", "1", "0", "0", "0", "0", "0", "0", "0"},
        {"JUAN", "JUAN", "3", "0", "0", "0", "0", "0", "0", "0"},
        kCierre, kCierre, kCierre}},
      // "f" and "e" columns are summed; the others keep the first row's
      // value as a number.
      {"concentrado por llave",
       {"IMTOD_F", "CLDOC_F", "FEDOC_F", "&IMTOD_F&*&2&", "NOMBR_F"},
       "C",
       {{"", "", "0", "0", "0", "0", "0", "0", "0", "0"},
        kCierre,
        {"ANA", "ANA", "100.5", "2", "0", "201", "0", "0", "0", "0"},
        {"JUAN", "JUAN", "250.25", "4", "0", "500.5", "0", "0", "0", "0"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The table is rewritten per case so each run starts from the same three sales.
    EscribeVentas(kVentas);
    // DC puts one closing row after the letters row and three after the detail. C writes one row
    // per key: for the key with two sales, amounts add to 200 + 50.25 = 250.25, document numbers
    // to 1 + 3 = 4 and the doubled column to 500.5, while the date column shows 0.
    Genera("NOMBR_F", "NOMBR_F", c.columnas, c.modo);
    std::vector<QStringList> renglones;
    for (const TRenglonReporte& r : Renglones()) renglones.push_back(Textos(r));
    EXPECT_EQ(renglones, c.renglones);
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
  }
}

TEST_F(GeneradorTest, RenglonDeCuatrocientosDiezBytes) {
  // One sale, so final.tmp holds three 410-byte rows: letters, detail and closing.
  EscribeVentas({{7, QDate(2024, 3, 15), "JUAN", 200, 5, "", "M.N."}});
  Genera("NOMBR_F", "CLDOC_F", {"&%IMTOD_F&*&%CTOVE_F&*&0.01&", "", "", "", "", "", "", "MONED_F"}, "D");
  const QByteArray bytes = fs::LeeBytes(ArchivoTrabajoReporte(kArchivoFinal));
  ASSERT_EQ(bytes.size(), 3 * 410);
  // The detail row. Each slot is a length byte followed by text: 4 and the four-letter name at
  // byte 0, 1 and the document number at 101, and 26-byte column slots from 202.
  const QByteArray renglon = bytes.mid(410, 410);
  EXPECT_EQ(renglon.mid(0, 5), QByteArray("\x04JUAN"));
  EXPECT_EQ(renglon.mid(101, 2), QByteArray("\x01" "7"));
  // The arithmetic column computes 200 × 5 × 0.01 = 10. The % before the operands still lets their
  // fields be read.
  EXPECT_EQ(renglon.mid(202, 16), QByteArray("\x0F        10.0000"));  // 15 wide, 4 decimals
  // Column slot 1 is empty in the request, so it holds 0.
  EXPECT_EQ(renglon.mid(228, 2), QByteArray("\x01" "0"));
  // Column slot 7 holds the currency field's text.
  EXPECT_EQ(renglon.mid(202 + 26 * 7, 5), QByteArray("\x04M.N."));
  // In the letters row, the arithmetic column is typed f.
  EXPECT_EQ(bytes.mid(202, 2), QByteArray("\x01" "f"));  // the arithmetic column's letter
  // Row 2 starts at byte 820 and is the closing row.
  EXPECT_EQ(bytes.mid(820, 2), QByteArray("\x01*"));
}

// Dates and arithmetic texts that come again in a run give each row its
// own value, the same as the first time they came.
TEST_F(GeneradorTest, ValoresRepetidosEnUnaCorrida) {
  // The products are 200 × 5 = 1000, 200 × 4 = 800 and 10 × 5 = 50, so a row given another row's
  // value would show up.
  EscribeVentas({{1, QDate(2024, 3, 15), "A", 200, 5, "", "M.N."},
                 {2, QDate(2024, 3, 2), "B", 200, 5, "", "M.N."},
                 {3, QDate(2024, 3, 15), "C", 200, 4, "", "M.N."},
                 {4, QDate(2024, 3, 2), "D", 10, 5, "", "M.N."},
                 {5, QDate(2024, 3, 15), "E", 200, 5, "", "M.N."}});
  Genera("FEDOC_F", "NOMBR_F", {"&IMTOD_F&*&CTOVE_F&", "FEDOC_F"}, "D");
  QStringList obtenidos;
  for (const TRenglonReporte& r : Renglones()) {
    // Marker rows are skipped. Each kept row is its key, its first column trimmed, and its second
    // column.
    if (!r.EsMarca()) obtenidos << r.Llave + u' ' + r.Columnas[0].trimmed() + u' ' + r.Columnas[1];
  }
  EXPECT_EQ(obtenidos, QStringList({"15/03/2024 1000.0000 15/03/2024", "02/03/2024 1000.0000 02/03/2024",
                                    "15/03/2024 800.0000 15/03/2024", "02/03/2024 50.0000 02/03/2024",
                                    "15/03/2024 1000.0000 15/03/2024"}));
}

TEST_F(GeneradorTest, FiltrosDeLaCorrida) {
  struct Caso {
    const char* nombre;
    QString llave = "NOMBR_F";
    QString desde{}, hasta{};
    // The string f stands for no date field and no date bound, and code X for no fourth-field
    // filter, as the cases left at these defaults show.
    QString campoFecha = "f", fechaDesde = "f", fechaHasta = "f";
    QString campo4{}, codigo4 = "X", valor4{};
    CondicionReporte condicion{};
    QString conector = "Y";
    QStringList llaves{};
  };
  // Each expected list starts with the letters row's empty key and ends with the closing row's *.
  // With no key, or a prefix on a missing field, every row is keyed N.A.; %2 keeps the first two
  // letters. A reversed or open-ended key range keeps all sales, while a bounded one keeps only
  // keys inside it.
  const Caso casos[] = {
      {.nombre = "sin llave", .llave = "", .llaves = {"", "N.A.", "N.A.", "N.A.", "*"}},
      {.nombre = "prefijo de la llave", .llave = "%2NOMBR_F", .llaves = {"", "AN", "JU", "JU", "*"}},
      {.nombre = "prefijo de un campo que no existe", .llave = "%2NOHAY", .llaves = {"", "N.A.", "N.A.", "N.A.", "*"}},
      {.nombre = "rango de llaves", .desde = "A", .hasta = "B", .llaves = {"", "ANA", "*"}},
      {.nombre = "rango al revés: todos", .desde = "B", .hasta = "A", .llaves = {"", "ANA", "JUAN", "JUAN", "*"}},
      {.nombre = "rango sin fin: todos", .desde = "A", .llaves = {"", "ANA", "JUAN", "JUAN", "*"}},
      {.nombre = "sin canceladas", .campo4 = "STATU_F", .codigo4 = "!", .valor4 = "C", .llaves = {"", "JUAN", "JUAN", "*"}},
      {.nombre = "fechas",
       .campoFecha = "FEDOC_F",
       .fechaDesde = "01/03/2024",
       .fechaHasta = "15/03/2024",
       .llaves = {"", "ANA", "JUAN", "*"}},
      {.nombre = "fechas sin campo", .fechaDesde = "01/03/2024", .fechaHasta = "02/03/2024", .llaves = {"", "ANA", "JUAN", "JUAN", "*"}},
      {.nombre = "condición del diálogo",
       .condicion = {"NOMBR_F", "I", "JU", "ftString"},
       .llaves = {"", "JUAN", "JUAN", "*"}},
      {.nombre = "condición numérica",
       .condicion = {"IMTOD_F", "Z", "100.5", "ftFloat"},
       .llaves = {"", "ANA", "JUAN", "*"}},
      {.nombre = "condición de fecha",
       .condicion = {"FEDOC_F", "<", "15/03/2024", "ftDate"},
       .llaves = {"", "ANA", "*"}},
      // A name that holds the letter X is still tested.
      {.nombre = "valor X", .condicion = {"STATU_F", "=", "C", "ftString"}, .llaves = {"", "ANA", "*"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    db::Tabla& ventas = EscribeVentas(kVentas);
    // Only the first of three dialog conditions is filled; the other two have no field and code X.
    FijaCondicionesReporte(c.condicion.campo, c.condicion.codigo, c.condicion.valor, c.condicion.tipo, "", "X", "",
                           "", "", "X", "", "", c.conector);
    // The progress window is awaited before each run.
    EsperaProgreso();
    // Only the amount column is requested, and D mode gives a letters row, the detail and one
    // closing row.
    GeneraReporte(ventas, c.desde, c.hasta, c.campoFecha, c.fechaDesde, c.fechaHasta, c.llave, "", {"IMTOD_F"},
                  c.campo4, c.codigo4, c.valor4, "D");
    EXPECT_EQ(Llaves(), c.llaves);
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
    // The range is gone and the conditions are the dialog's until titles
    // are written.
    EXPECT_EQ(ventas.RecordCount(), 3);
    // Writing titles clears the dialog conditions, so the next case starts without them.
    EscribeTitulosReporte("", "", {});
  }
}

TEST_F(GeneradorTest, LlavesIgualesSiguenElTextoDeSuNumero) {
  std::vector<Venta> ventas;
  // Odd numbers get the lower-case name and even ones the capitalized name, so all eleven share
  // one key without regard to case.
  for (int i = 1; i <= 11; ++i) ventas.push_back({i, QDate(2024, 3, 1), i % 2 ? "eva" : "Eva"});
  ventas.push_back({12, QDate(2024, 3, 1), "Ñandú"});
  ventas.push_back({13, QDate(2024, 3, 1), "Nube"});
  ventas.push_back({14, QDate(2024, 3, 1), "oso"});
  EscribeVentas(ventas).SetIndexName("");
  // Within that one key, rows come in the text order of their document numbers, so 10 and 11 sort
  // before 2. The other three names follow by key, and the empty texts are the marker rows.
  Genera("NOMBR_F", "CLDOC_F", {}, "DC");
  QStringList textos;
  for (const TRenglonReporte& r : Renglones()) textos << r.Texto;
  // Without regard to case; "Ñ" after "N".
  EXPECT_EQ(textos, (QStringList{"", "", "1", "10", "11", "2", "3", "4", "5", "6", "7", "8", "9", "13", "12", "14", "",
                                 "", ""}));
}

TEST_F(GeneradorTest, CondicionesDelDialogoPorTipo) {
  struct Caso {
    const char* valor;
    char codigo;
    const char* condicion;
    db::TipoDato tipo;
    bool cumple;
  };
  // These cases show that = on text is case-sensitive, that code X passes differing texts, and
  // that U with an empty pattern fails. An empty date value is less than the condition's date, an
  // empty integer condition counts as 0, and a float value that is not a number equals 0.
  const Caso casos[] = {
      {"AB", 'U', "?B", db::TipoDato::Texto, true},
      {"BA", 'U', "?B", db::TipoDato::Texto, false},
      {"XXAB", 'U', "??AB", db::TipoDato::Texto, true},
      {"JUAN PEREZ", 'U', "PER", db::TipoDato::Texto, true},
      {"JUAN", 'U', "", db::TipoDato::Texto, false},
      {"JUAN", 'I', "JU", db::TipoDato::Texto, true},
      {"JUAN", 'T', "AN", db::TipoDato::Texto, true},
      {"JUAN", 'T', "", db::TipoDato::Texto, false},
      {"juan", '=', "JUAN", db::TipoDato::Texto, false},
      {"ANA", '<', "JUAN", db::TipoDato::Texto, true},
      {"ANA", 'X', "JUAN", db::TipoDato::Texto, true},
      {"JUAN", 'Y', "JUAN", db::TipoDato::Texto, true},
      {"ANA", 'Z', "JUAN", db::TipoDato::Texto, false},
      {"X", '=', "JUAN", db::TipoDato::Texto, false},
      {"", '<', "02/01/1980", db::TipoDato::Fecha, true},
      {"15/03/2024", '>', "02/03/2024", db::TipoDato::Fecha, true},
      {"15/03/2024", 'I', "15/", db::TipoDato::Fecha, true},
      {"9", '<', "10", db::TipoDato::Flotante, true},
      {"0", '=', "", db::TipoDato::Entero, true},
      {"abc", '=', "0", db::TipoDato::Flotante, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.valor) + " " + c.codigo + " " + c.condicion);
    EXPECT_EQ(CumpleCondicionReporte(c.valor, QChar(c.codigo), c.condicion, c.tipo), c.cumple);
  }
  // A condition text that does not convert to the field's type raises a Conversion error instead
  // of returning false.
  EXPECT_EQ(ErrorDe([] { CumpleCondicionReporte("01/01/2024", '=', "ayer", db::TipoDato::Fecha); }).first,
            plat::Clase::Conversion);
  EXPECT_EQ(ErrorDe([] { CumpleCondicionReporte("5", '=', "cinco", db::TipoDato::Entero); }).first,
            plat::Clase::Conversion);

  // For the fourth filter, ! excludes an equal value, X passes a differing one, and the unknown
  // code ? fails.
  EXPECT_TRUE(CumpleCondicionLlave("A", "!", "C"));
  EXPECT_FALSE(CumpleCondicionLlave("C", "!", "C"));
  EXPECT_TRUE(CumpleCondicionLlave("C", "X", "A"));
  EXPECT_FALSE(CumpleCondicionLlave("C", "?", "C"));
  // The date range includes its end. An empty date, or a bound of f, is not in range.
  EXPECT_TRUE(FechaEnRango("15/03/2024", "01/03/2024", "15/03/2024"));
  EXPECT_FALSE(FechaEnRango("", "01/03/2024", "15/03/2024"));
  EXPECT_FALSE(FechaEnRango("15/03/2024", "f", "15/03/2024"));
}

TEST_F(GeneradorTest, TitulosYAnchos) {
  EscribeVentas(kVentas);
  // Two conditions are set, in the first and third of the three slots.
  FijaCondicionesReporte("NOMBR_F", "I", "JU", "ftString", "", "X", "", "", "IMTOD_F", "Z", "100", "ftFloat", "Y");
  Genera("NOMBR_F", "NOMBR_F", {"IMTOD_F", "&IMTOD_F&*&2&", "FEDOC_F"}, "DC");
  EscribeTitulosReporte("Cliente", "-Nombre", {"Importe", "%Doble", "Fecha", "", "", "", "", "Moneda larga de más de 25 letras"});
  EscribeAnchosReporte({10, 30, 14, 14, 10, 0, 0, 0, 0, 8});

  // The labels file holds three 260-byte records of ten 26-byte slots each, read as titles, types
  // and conditions.
  const QByteArray etiquetas = fs::LeeBytes(ArchivoTrabajoReporte(kArchivoEtiquetas));
  ASSERT_EQ(etiquetas.size(), 3 * 260);
  const auto ranura = [&](int registro, int i) { return fs::LeeCadenaCorta(etiquetas, 260 * registro + 26 * i, 26); };
  QStringList titulos, tipos, condiciones;
  for (int i = 0; i < 10; ++i) {
    titulos << ranura(0, i);
    tipos << ranura(1, i);
    condiciones << ranura(2, i);
  }
  EXPECT_EQ(titulos, (QStringList{"Cliente", "-Nombre", "Importe", "%Doble", "Fecha", "", "", "", "",
                                  "Moneda larga de más de 25"}));
  // Record 1 starts with the mode and the second title, then one letter per requested column (f,
  // f, d) and x for the rest.
  EXPECT_EQ(tipos, (QStringList{"DC", "-Nombre", "f", "f", "d", "x", "x", "x", "x", "x"}));
  EXPECT_EQ(condiciones, (QStringList{"NOMBR_F", "-Nombre", "", "IMTOD_F", "I", "", "Z", "JU", "", "100"}));
  // The length byte of the tenth title is 25, the length it was cut to.
  EXPECT_EQ(static_cast<unsigned char>(etiquetas[26 * 9]), 25);

  // Widths are written as ten 16-bit little-endian numbers, so 10 becomes 0A 00 and 30 becomes 1E
  // 00.
  EXPECT_EQ(fs::LeeBytes(ArchivoTrabajoReporte(kArchivoAnchos)),
            QByteArray("\x0A\x00\x1E\x00\x0E\x00\x0E\x00\x0A\x00\x00\x00\x00\x00\x00\x00\x00\x00\x08\x00", 20));
  // Writing the titles clears the dialog's conditions.
  for (const CondicionReporte& c : CondicionesDialogoReporte().condiciones) {
    // After titles are written, every dialog condition has no field and code X.
    EXPECT_TRUE(c.campo.isEmpty());
    EXPECT_EQ(c.codigo, "X");
  }
}

TEST_F(GeneradorTest, TotalesPorMesYPorAno) {
  // The two sales of one month add to 100.25 + 50 = 150.25; one sale has no date.
  EscribeVentas({
      {1, QDate(2024, 3, 15), "A", 100.25},
      {2, QDate(2024, 3, 2), "B", 50},
      {3, QDate(2023, 12, 24), "C", 7},
      {4, QDate(), "D", 3},
  });
  // Concentrated by date, the amount and document-number columns are summed per key.
  Genera("FEDOC_F", "", {"IMTOD_F", "CLDOC_F"}, "C");
  ConcentraPorMes();
  const std::vector<TRenglonReporte> meses = Renglones();
  // Months form twelve rows by index, January first, including months without sales.
  ASSERT_EQ(meses.size(), 12u);
  EXPECT_EQ(meses[2].Llave, "Marzo");
  EXPECT_EQ(meses[2].Columnas[0], "150.25");
  // Document numbers 1 + 2 = 3 for that month.
  EXPECT_EQ(meses[2].Columnas[1], "3");
  EXPECT_EQ(meses[11].Llave, "Diciembre");
  EXPECT_EQ(meses[11].Columnas[0], "7");
  EXPECT_EQ(meses[6].Llave, "julio");
  EXPECT_EQ(meses[0].Columnas[0], "0");

  Genera("FEDOC_F", "", {"IMTOD_F", "CLDOC_F"}, "C");
  ConcentraPorAno();
  QStringList anos;
  for (const TRenglonReporte& r : Renglones()) anos << Textos(r).mid(0, 4).join(u'|');
  // One row per year in ascending order after the letters row. The undated sale lands under N.A.,
  // with amount 3 and document number 4.
  EXPECT_EQ(anos, (QStringList{"||0|0", "2023||7|3", "2024||150.25|3", "N.A.||3|4"}));
}

TEST_F(GeneradorTest, UnErrorNoDejaResultado) {
  EscribeVentas(kVentas);
  // A good run first, so the three result files exist and each failure below must remove them.
  Genera("NOMBR_F", "", {"IMTOD_F"}, "D");
  EscribeTitulosReporte("", "", {});
  EscribeAnchosReporte({});
  ASSERT_TRUE(Existe(kArchivoFinal));

  struct Caso {
    const char* nombre;
    QString llave;
    std::array<QString, 8> columnas;
    QString fechaDesde;
    QString mensaje;
  };
  // A missing column field, a %-prefixed plain column, arithmetic on a text field and an
  // unreadable start date each stop the run with one message.
  const Caso casos[] = {
      {"columna de un campo que no existe", "NOMBR_F", {"IMTOD_F", "NOHAY_F"}, "01/01/2024",
       "Campo NOHAY_F no encontrado en ventas.dbf"},
      {"prefijo en una columna", "NOMBR_F", {"%2NOMBR_F"}, "01/01/2024", "Campo %2NOMBR_F no encontrado en ventas.dbf"},
      {"número que no convierte", "NOMBR_F", {"&NOMBR_F&*&2&"}, "01/01/2024", ""},
      {"fecha que no convierte", "NOMBR_F", {"IMTOD_F"}, "ayer", "'ayer' no es una fecha válida"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ui::PuertaModal::LimpiaMensajes();
    bool cerrada = false;
    // cerrada turns true when the progress window is closed.
    EsperaProgreso(&cerrada);
    GeneraReporte(*ventas_, "", "", "FEDOC_F", c.fechaDesde, "31/12/2024", c.llave, "", c.columnas, "", "X", "", "D");
    ASSERT_EQ(Mensajes().size(), 1);
    // For the arithmetic case only the count of messages is checked, not the text.
    if (!c.mensaje.isEmpty()) {
      EXPECT_EQ(Mensajes()[0], c.mensaje);
    }
    EXPECT_TRUE(cerrada);
    // No result file is left behind after a failed run.
    for (const QString& archivo : {kArchivoFinal, kArchivoEtiquetas, kArchivoAnchos}) EXPECT_FALSE(Existe(archivo));
  }

  // No work folder.
  fs::BorraArchivo(ArchivoTrabajoReporte(QStringLiteral("concen.tmp")));
  // Work files are released before the folder is removed.
  SueltaArchivosReporte();
  QDir(fs::Local(CarpetaTrabajoReporte())).removeRecursively();
  ui::PuertaModal::LimpiaMensajes();
  // With the work folder gone, the run stops with one message naming that folder.
  GeneraReporte(*ventas_, "", "", "f", "f", "f", "NOMBR_F", "", {}, "", "X", "", "D");
  EXPECT_EQ(Mensajes(), QStringList{"No existe la carpeta de trabajo C:\\VRL\\tempo"});
}

TEST_F(GeneradorTest, VentanaDeProgreso) {
  // Constructing the window makes it the one that FormaProgreso() returns.
  TFormaProgreso progreso;
  EXPECT_EQ(progreso.windowTitle(), "Generando Reporte...");
  EXPECT_EQ(FormaProgreso(), &progreso);

  // Another module's loop: shown modeless, stopped by "Terminar".
  progreso.Show();
  progreso.FijaAvance(40);
  EXPECT_EQ(progreso.BarraProgreso->value(), 40);
  // Terminar sets Tag to 2000, hides the window and resets the bar.
  prueba::Pulsa(progreso, "BitBtn1");
  EXPECT_EQ(progreso.Tag(), 2000);
  EXPECT_FALSE(progreso.isVisible());
  EXPECT_EQ(progreso.BarraProgreso->value(), 0);

  // "Terminar" before the report has begun: no result, not the last one.
  EscribeVentas(kVentas);
  // A finished result first, so its absence below shows that the stopped run deleted it.
  Genera("NOMBR_F", "", {"IMTOD_F"}, "D");
  ASSERT_TRUE(Existe(kArchivoFinal));
  // Terminar is pressed as soon as the window shows.
  ui::PuertaModal::Espera("TFormaProgreso", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
  GeneraReporte(*ventas_, "", "", "f", "f", "f", "NOMBR_F", "", {"IMTOD_F"}, "", "X", "", "D");
  EXPECT_FALSE(Existe(kArchivoFinal));
  // The stopped run also stops the window's timer.
  EXPECT_FALSE(progreso.Timer1->isActive());

  // While the engine runs, the gauge ends full and the window closes itself.
  progreso.SetTag(0);
  // Tag was cleared before this run because the previous one left it at 2000. In C mode the window
  // shows Concentrando Datos and closes itself at the end.
  Genera("NOMBR_F", "", {"IMTOD_F"}, "C");
  EXPECT_EQ(progreso.Mensaje->text(), "Concentrando Datos");
  EXPECT_FALSE(progreso.isVisible());
  // In C mode the closing row comes right after the letters row, before the per-key rows.
  EXPECT_EQ(Llaves(), (QStringList{"", "*", "ANA", "JUAN"}));
}

TEST_F(GeneradorTest, ConversionDeMoneda) {
  EscribeMonedas({{"M.N.", "1"}, {"DLLS", "17.5"}});
  EXPECT_EQ(TasaMoneda("DLLS"), Dinero::DeTexto("17.5"));
  // An unknown currency has a zero rate.
  EXPECT_EQ(TasaMoneda("EUR"), Dinero());
  EXPECT_EQ(ConvierteImporteMoneda("10", "*", "17.5"), Dinero::DeTexto("175"));
  // Division keeps four decimals: 10 / 3 = 3.3333.
  EXPECT_EQ(ConvierteImporteMoneda("10", "/", "3"), Dinero::DeTexto("3.3333"));
  // An empty amount counts as 0, so 0 + 2 = 2.
  EXPECT_EQ(ConvierteImporteMoneda("", "+", "2"), Dinero(2));
  EXPECT_EQ(ConvierteImporteMoneda("10", "?", "2"), Dinero(1));
  // Dividing by zero raises a Conversion error.
  EXPECT_EQ(ErrorDe([] { ConvierteImporteMoneda("10", "/", "0"); }).first, plat::Clase::Conversion);

  EscribeVentas(kVentas);
  // Column 0 is multiplied by the rate of each row's currency field; column 1 is left alone.
  FijaConversionMonedaReporte({{{"*", "MONED_F"}}});
  Genera("NOMBR_F", "", {"IMTOD_F", "CTOVE_F"}, "D");
  // Cleared at once so later runs are not converted.
  FijaConversionMonedaReporte({});
  QStringList importes;
  for (const TRenglonReporte& r : Renglones()) importes << r.Columnas[0] + u'|' + r.Columnas[1];
  // Rows in name order: 100.5 × 17.5 = 1758.75 for the DLLS sale, and rate 1 leaves the others
  // unchanged. The letters row reads f|f and the closing row 0|0.
  EXPECT_EQ(importes, (QStringList{"f|f", "1758.75|10", "200|5", "50.25|0", "0|0"}));
}

// A "DC" report of more rows than its first delivery shows its first page
// while final.tmp is still being written, the page count growing as the
// rest comes; a page beyond what is written waits for the end. Whichever
// way it goes, the viewer's pages and final.tmp are those of a run written
// whole before the viewer showed.
TEST_F(GeneradorTest, UnReporteLargoMuestraSuPrimeraPaginaMientrasSigue) {
  std::vector<Venta> ventas;
  // Keys cycle through 37 two-digit codes and amounts run from 1 to 1000, so the total is 1000 ×
  // 1001 / 2 = 500500.
  for (int i = 1; i <= 1000; ++i)
    ventas.push_back({i, QDate(2024, 3, 1), QStringLiteral("C%1").arg(i % 37, 2, 10, QChar(u'0')), double(i)});
  EscribeVentas(ventas);
  // The global threshold is saved here and restored after each run, so other tests see the
  // default.
  const qint64 umbral = UmbralRenglonesReporte;
  struct Vista {
    bool enCurso = false;
    bool avance = false;
    QString paginas;
    QStringList primera;
    QString paginasAlFinal;
    QStringList ultima;
    QByteArray final;
  };
  // `sigue`: the user waits for the run to end before turning the pages.
  const auto corre = [&](qint64 umbralRenglones, bool sigue) {
    // A threshold of 0 makes the viewer appear while the run is still writing.
    UmbralRenglonesReporte = umbralRenglones;
    Vista v;
    PedidoReporte p;
    p.modo = QStringLiteral("DC");
    EjecutaReporte(p, [&](QDialog& d) {
      auto& visor = static_cast<TFormaBarras&>(d);
      // Read as soon as the viewer shows.
      v.enCurso = ReporteEnCurso();
      v.avance = visor.AvanceReporte->isVisible();
      v.paginas = visor.PanelPaginas->text();
      v.primera = Lineas(visor);
      // When sigue is set, events are processed until the run ends, at most 100000 times.
      for (int i = 0; sigue && i < 100'000 && ReporteEnCurso(); ++i) QCoreApplication::processEvents();
      // Next is pressed until the viewer reports the end, at most 100 times.
      for (int i = 0; i < 100 && !EstadoVisorReporte().FinReporteAlcanzado; ++i) prueba::Pulsa(d, "BotonSiguiente");
      v.paginasAlFinal = visor.PanelPaginas->text();
      v.ultima = SinBlancosFinales(Lineas(visor));
      // Read after the last page, to compare with the whole run.
      v.final = fs::LeeBytes(ArchivoTrabajoReporte(kArchivoFinal));
    });
    UmbralRenglonesReporte = umbral;
    return v;
  };

  // With the default threshold the run finishes before the viewer shows, which gives the baseline.
  const Vista entera = corre(umbral, false);
  EXPECT_FALSE(entera.enCurso);
  EXPECT_FALSE(entera.avance);
  // 1000 sales, the type letters' row and four closing rows: 21 pages.
  EXPECT_EQ(entera.paginas, "Página 1 de  21");
  EXPECT_EQ(entera.paginasAlFinal, "Página 21 de  21");
  ASSERT_FALSE(entera.ultima.isEmpty());
  EXPECT_EQ(entera.ultima.last(), "TOTAL  $    500,500.00");
  // One fixed-size row each for the 1000 sales, the letters row and the four closing rows.
  EXPECT_EQ(entera.final.size(), 1005 * TRenglonReporte::kTamano);

  for (const bool sigue : {true, false}) {
    SCOPED_TRACE(sigue ? "espera el final" : "pasa las páginas enseguida");
    const Vista v = corre(0, sigue);
    EXPECT_TRUE(v.enCurso);
    EXPECT_TRUE(v.avance);
    // The first page count covers only what had been written.
    EXPECT_NE(v.paginas, entera.paginas) << "the pages written so far";
    // The first page, last page, final page count and file match the baseline whether or not the
    // user waited.
    EXPECT_EQ(v.primera, entera.primera);
    EXPECT_EQ(v.paginasAlFinal, entera.paginasAlFinal);
    EXPECT_EQ(v.ultima, entera.ultima);
    EXPECT_TRUE(v.final == entera.final);
    // The run is over once the viewer has closed.
    EXPECT_FALSE(ReporteEnCurso());
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
  }
}
