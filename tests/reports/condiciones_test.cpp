/*
 * Tests that turn report filter choices into SQL text, and that the text selects the right rows.
 * The fixture writes a field catalogue so that dialog captions such as "Nombre" resolve to a field
 * of the table the report is prepared for. Each dialog test first builds a TFormaFormatos, then
 * calls PreparaParametrosReporte, then fills controls, and only then calls CondicionesReporteSQL
 * or OrdenReporteSQL, whose results follow what was chosen in that form. The last tests cover
 * column extraction from a select script, the mapping of document tables to their catalogued
 * table, and the cutting of conditions passed to the engine.
 */
#include "platform/db/Consulta.h"
#include "reports/CamposReporte.h"
#include "reports/Formatos.h"
#include "reports/ProtocoloReporte.h"
#include "reports/reportes_prueba.h"

#include <QComboBox>
#include <QDateEdit>

namespace {

class CondicionesTest : public ReportePrueba {
 protected:
  void SetUp() override {
    ReportePrueba::SetUp();
    // Rows are table, field, caption and type. Both tables use the caption "Nombre", so the field
    // it yields depends on the prepared table: remision.dbf gives NOMBR_F and cliente.dbf gives
    // NOMBR_C.
    EscribeCampos({{"facturae.dbf", "FEDOC_F", "Fecha", "ftDate"},
                   {"facturae.dbf", "NOMBR_F", "Nombre", "ftString"},
                   {"cliente.dbf", "CLCLI_C", "Clave", "ftString"},
                   {"cliente.dbf", "NOMBR_C", "Nombre", "ftString"}});
  }

  // A condition chosen in the dialog: field caption, operator word, value.
  static void Condicion(TFormaFormatos& forma, int n, const QString& campo, const QString& operador,
                        const QString& valor) {
    // A caption or word that is not in the list makes findText return -1, and setCurrentIndex(-1)
    // leaves the combo with nothing selected.
    forma.Condicion[n]->setCurrentIndex(forma.Condicion[n]->findText(campo));
    forma.Operador[n]->setCurrentIndex(forma.Operador[n]->findText(operador));
    // The value is set as typed text, so values that are not in the list can be tested.
    forma.Valor[n]->setEditText(valor);
  }
};

}  // namespace

// A nullptr expectation means the word must give a null GuionReporte. An empty value is not
// treated alike everywhere: "=" becomes IS NULL and "<>" becomes LIKE NOT NULL, while "<" and "<="
// compare with "". Inside double quotes a quote is doubled. Inside LIKE patterns a single quote is
// doubled, and %, _ and backslash get a backslash, with ESCAPE added only when one was escaped.
TEST_F(CondicionesTest, ComparacionPorCadaOperador) {
  struct Caso {
    const char* palabra;
    const char* valor;
    const char* sql;
  };
  const Caso casos[] = {
      {"=", "JUAN", "= \"JUAN\""},
      {"=", "", " IS NULL"},
      {"<", "", "< \"\""},
      {">", "5", "> \"5\""},
      {"<>", "", " LIKE NOT NULL"},
      {"<>", "A", "<> \"A\""},
      {"<=", "", "<= \"\""},
      {">=", "B", ">= \"B\""},
      {"&", "x", "W"},
      {"Inicia_Con", "JU", " LIKE 'JU%'"},
      {"Inicia_Con", "", " LIKE '%'"},
      {"Termina_Con", "EZ", " LIKE '%EZ'"},
      {"Incluye", "", " LIKE '%%'"},
      {"Incluye", "D'AN", " LIKE '%D''AN%'"},
      // A wildcard the user types is matched as typed.
      {"Incluye", "50%", " LIKE '%50\\%%' ESCAPE '\\'"},
      {"Inicia_Con", "A_B\\", " LIKE 'A\\_B\\\\%' ESCAPE '\\'"},
      {"=", "O\"NEIL", "= \"O\"\"NEIL\""},
      {"Empieza", "x", nullptr},
      {"", "", nullptr},
  };
  for (const Caso& c : casos) {
    const GuionReporte sql = ComparacionSQL(QString::fromUtf8(c.palabra), QString::fromUtf8(c.valor));
    // Nullness is checked apart from the text, so an unknown word cannot pass by giving empty
    // text.
    EXPECT_EQ(sql.isNull(), c.sql == nullptr) << c.palabra << " " << c.valor;
    if (c.sql) { EXPECT_EQ(sql.Abierto(), QString::fromUtf8(c.sql)) << c.palabra << " " << c.valor; }
  }
}

// desde and hasta name the fields bounded by Inicial and Final. Dates come out as M/D/YYYY in
// single quotes, each piece starts with "and", and the spaces left by a missing bound or condition
// are part of the expected text.
TEST_F(CondicionesTest, FechasYCondicionesDelDialogo) {
  struct Caso {
    const char* desde;
    const char* hasta;
    bool conCondicion;
    const char* sql;
  };
  const Caso casos[] = {
      {"FEDOC_F", "FEDOC_F", true,
       "and FEDOC_F >= '3/1/2024' and FEDOC_F <= '3/31/2024'   and NOMBR_F LIKE '%JUAN%'"},
      {"FEDOC_F", "", true, "and FEDOC_F >= '3/1/2024'  and NOMBR_F LIKE '%JUAN%'"},
      {"", "FEAPL_CC", true, "and FEAPL_CC <= '3/31/2024'   and NOMBR_F LIKE '%JUAN%'"},
      {"", "", true, "and NOMBR_F LIKE '%JUAN%'"},
      {"FEDOC_F", "FEDOC_F", false, "and FEDOC_F >= '3/1/2024' and FEDOC_F <= '3/31/2024'  "},
      {"", "", false, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.desde << " " << c.hasta << " " << c.conCondicion);
    TFormaFormatos forma;
    // remision.dbf is catalogued as facturae.dbf, which is why "Nombre" gives NOMBR_F below.
    PreparaParametrosReporte(true, true, false, true, false, true, true, true, true, "remision.dbf");
    forma.Inicial->setDate(QDate(2024, 3, 1));
    forma.Final->setDate(QDate(2024, 3, 31));
    // A condition needs a field and an operator.
    Condicion(forma, 1, "", "=", "JUAN");
    // This is slot 2 while slot 1 is dropped, so a used slot need not follow another used one.
    if (c.conCondicion) Condicion(forma, 2, "Nombre", "Incluye", "JUAN");
    EXPECT_EQ(CondicionesReporteSQL(c.desde, c.hasta).Abierto(), c.sql);
  }
}

// The condition is run against a real table. A quote inside a value must stay part of the literal:
// values that carry quote and OR text match no row. "'ANGELO" matches row 3 only, because row 5
// ends in RUIZ.
TEST_F(CondicionesTest, ValoresConComillasEncuentranSoloSuRenglon) {
  EscribeClientes({{"1", "O\"NEIL"},
                   {"2", "ONEIL"},
                   {"3", "D'ANGELO"},
                   {"4", "DANGELO"},
                   {"5", "LUIS D'ANGELO RUIZ"},
                   {"6", "O\""}});
  struct Caso {
    const char* operador;
    const char* valor;
    QStringList claves;
  };
  const Caso casos[] = {
      {"=", "O\"NEIL", {"1"}},
      {"Incluye", "D'ANGELO", {"3", "5"}},
      {"Inicia_Con", "D'ANG", {"3"}},
      {"Termina_Con", "'ANGELO", {"3"}},
      {"=", "O\" OR NOMBR_C <> \"", {}},
      {"Incluye", "' OR CLCLI_C <> '", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    TFormaFormatos forma;
    PreparaParametrosReporte(true, true, false, false, false, true, true, true, true, "cliente.dbf");
    Condicion(forma, 0, "Nombre", c.operador, c.valor);
    // With both date fields empty, only the dialog condition is produced. Its leading "and" lets
    // it follow the WHERE clause below.
    const QString condiciones = CondicionesReporteSQL("", "").Abierto();
    db::Consulta q;
    // ORDER BY fixes the order of the keys that are compared.
    q.SetSQL("SELECT CLCLI_C FROM \"C:\\DATOS\\cliente.dbf\" WHERE CLCLI_C IS NOT NULL " + condiciones +
             " ORDER BY CLCLI_C");
    q.Open();
    QStringList claves;
    for (q.First(); !q.Eof(); q.Next()) claves << q.FieldByName("CLCLI_C").AsString();
    EXPECT_EQ(claves, c.claves);
  }
}

// OrdenReporteSQL always overwrites its out argument. Nothing chosen turns "previo" into empty,
// the caption "Nombre" gives NOMBR_C, and clearing just the edit text gives empty again.
TEST_F(CondicionesTest, OrdenElegido) {
  TFormaFormatos forma;
  PreparaParametrosReporte(true, true, false, false, false, true, true, true, true, "cliente.dbf");
  QString orden = "previo";
  OrdenReporteSQL("", orden);
  EXPECT_EQ(orden, "");
  forma.Orden->setCurrentIndex(forma.Orden->findText("Nombre"));
  OrdenReporteSQL("", orden);
  EXPECT_EQ(orden, "NOMBR_C");
  forma.Orden->setEditText("");
  OrdenReporteSQL("", orden);
  EXPECT_EQ(orden, "");
}

// The columns are the identifiers between the & select marker and FROM, matched in any case and
// joined with \r. A qualifier such as "c." is dropped, while numbers in expressions stay (1.16 and
// /2 give 16 and 2). A script without & also works, an empty script overwrites "previo" with
// empty, and every result is mirrored in CamposGuionReporte.
TEST(CamposReporte, ColumnasDelSelect) {
  struct Caso {
    const char* guion;
    const char* campos;
  };
  const Caso casos[] = {
      {"&select CLCLI_C,NOMBR_C,SALDO_C from x", " CLCLI_C\rNOMBR_C\rSALDO_C "},
      {"&Select c.CLCLI_C, SUM(c.SALDO_C*1.16)/2 FROM x", "CLCLI_C\rSALDO_C\r16\r2 "},
      {"&Select a-b+c FrOm", " a\rb\rc "},
      {"$T\r& CLDOC_F, FEDOC_F\r from x", " CLDOC_F\r FEDOC_F\r "},
      {"&select CLCLI_C", " CLCLI_C"},
      {"select X,Y from z", " X\rY "},
      {"", ""},
  };
  for (const Caso& c : casos) {
    QString campos = "previo";
    CamposDelSelect(c.guion, campos);
    EXPECT_EQ(campos, c.campos) << c.guion;
    EXPECT_EQ(CamposGuionReporte, campos);
  }
}

// Header tables map to facturae.dbf and their detail tables ending in d map to facturad.dbf. Other
// names come back as given, and the match is case-sensitive, so "Remision.dbf" is unchanged.
TEST(CamposReporte, TablasCatalogadas) {
  const std::pair<const char*, const char*> casos[] = {
      {"remision.dbf", "facturae.dbf"}, {"cotizaci.dbf", "facturae.dbf"}, {"pedido.dbf", "facturae.dbf"},
      {"devoluci.dbf", "facturae.dbf"}, {"devoluc.dbf", "facturae.dbf"},  {"remisiod.dbf", "facturad.dbf"},
      {"cotizacd.dbf", "facturad.dbf"}, {"pedidod.dbf", "facturad.dbf"},  {"devolucd.dbf", "facturad.dbf"},
      {"cliente.dbf", "cliente.dbf"},   {"Remision.dbf", "Remision.dbf"},
  };
  for (const auto& [tabla, catalogada] : casos) EXPECT_EQ(TablaCamposReporte(tabla), catalogada) << tabla;
}

TEST(ProtocoloReporte, CondicionesCortadasParaElMotor) {
  // Before any call, the first condition holds the code "X".
  EXPECT_EQ(CondicionesDialogoReporte().condiciones[0].codigo, "X");
  // Each of the three groups is field, code, value and type, followed by the connector.
  FijaCondicionesReporte("NOMBR_C", "U", "UN VALOR MUY LARGO DE MAS", "ftStringMuyLargo", "", "", "", "", "SALDO_C",
                         "Z", "100", "ftFloat", "YO");
  const CondicionesReporte& c = CondicionesDialogoReporte();
  EXPECT_EQ(c.condiciones[0].campo, "NOMBR_C");
  EXPECT_EQ(c.condiciones[0].codigo, "U");
  // The value is cut to 15 characters, and the type below is cut the same way.
  EXPECT_EQ(c.condiciones[0].valor, "UN VALOR MUY LA");
  EXPECT_EQ(c.condiciones[0].tipo, "ftStringMuyLarg");
  EXPECT_EQ(c.condiciones[1].campo, "");
  EXPECT_EQ(c.condiciones[2].valor, "100");
  // The connector "YO" keeps only its first character.
  EXPECT_EQ(c.conector, "Y");
  // The conditions are global, so they are reset for the tests that follow.
  CondicionesDialogoReporte() = {};
}
