/*
 * Tests the query dialog, TFormaConsulta. Each test writes a view file with EscribeVista, opens
 * the dialog with AbreConsulta, fills conditions in its grid and presses Ejecutar. A reader
 * registered with EsperaReporte runs while the report window is up and records the generated SQL,
 * the fetched rows, the window title and the report lines. Messages the program shows are gathered
 * and checked through Mensajes(). The fixture seeds four customers and three invoices before every
 * test.
 */
#include "reports/Vistas.h"
#include "reports/consultas_prueba.h"
#include "support/LanzadorGrabador.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// A view of customers and their invoices, joined by the customer's key.
QStringList VistaFacturas(const QString& orden = QStringLiteral("NOMBR_C,"), const QString& union_ = "CLCLI_C=CLCLI_F ") {
  // The ten lines are read by position: the select list, the tables, a caption line, a type line,
  // a line of zeros, the order, two lines of N flags, the join text that goes into the Where
  // clause, and the report title. As the expected statements show, each table entry gets the data
  // folder put before its backslash, so the quoted name becomes a full path.
  return {"A.CLCLI_C,A.NOMBR_C,D.CLDOC_F,D.IMTOD_F",
          "\\cliente.dbf\" as A,\\facturae.dbf\" as D ",
          "Cliente,Nombre,Documento,Importe ",
          "C,C,C,C ",
          "0,0,0,0,",
          orden,
          "N,N,N,N,",
          "N,N,N,N,",
          union_,
          "Ventas por Cliente"};
}

class ConsultasTest : public ConsultaPrueba {
 protected:
  void SetUp() override {
    ConsultaPrueba::SetUp();
    // Customer rows hold key, name, balance, visits and a sign-up date. One name holds a double
    // quote and another an ampersand, so typed values in later tests can match them exactly.
    EscribeClientesConsulta({{"15", "ZOILA", "10", "1", "05/03/2024"},
                             {"16", "ANA", "20", "2", "06/03/2024"},
                             {"17", "O\"NEIL", "30", "3", "07/03/2024"},
                             {"18", "AT&T", "40", "4", "08/03/2024"}});
    // Invoice rows hold number, customer key, amount and two dates. Customer 15 has invoices 1 and
    // 3 and customer 16 has invoice 2, so the join yields three rows and a filter on 15 yields
    // two.
    EscribeFacturas({{"1", "15", "100.5", "05/03/2024", "05/03/2024"},
                     {"2", "16", "200", "05/03/2024", "09/03/2024"},
                     {"3", "15", "300", "10/03/2024", "10/03/2024"}});
  }

  // The statement and the rows of a run, read while its report is shown.
  struct Corrida {
    QString sql;
    // One string list per fetched row, in the order the query returned them.
    std::vector<QStringList> filas;
    QString titulo;
    QStringList lineas;
  };
  // Only call this inside an EsperaReporte callback, because it reads the shared
  // FormaGraficas()->TablaConsultaSQL query and the report form while the report is shown.
  static void Lee(Corrida& c, TFormaNuevoReporte& r) {
    c.sql = FormaGraficas()->TablaConsultaSQL->SQL();
    c.filas = FilasDe(*FormaGraficas()->TablaConsultaSQL);
    c.titulo = r.windowTitle();
    c.lineas = LineasReporte(r);
  }
};

}  // namespace

TEST_F(ConsultasTest, VistaDeDosTablasConCondicionElegidaEnLaLista) {
  const QString vista = EscribeVista("facturas.vis", VistaFacturas());
  Corrida c;
  AbreConsulta(vista, [&](TFormaConsulta& consulta) {
    // The list offers the available fields only.
    ClicCelda(consulta, 1, 1);
    QStringList ofrecidos;
    // Five captions come back, all from the customer table; none of the invoice table's fields are
    // among them.
    for (int i = 0; i < consulta.ListaOpcion->count(); ++i) ofrecidos << consulta.ListaOpcion->item(i)->text();
    EXPECT_EQ(ofrecidos, (QStringList{"Cliente", "Nombre", "Saldo", "Visitas", "Alta"}));
    // Column 2 is the operator column, and its list holds six entries.
    ClicCelda(consulta, 2, 1);
    EXPECT_EQ(consulta.ListaOpcion->count(), 6);

    // Row 1 becomes Cliente = 15. It is the only condition, so the Where clause holds it plus the
    // view's join text.
    Condicion(consulta, 1, "Cliente", "=", "15");
    // The reader is registered before the button is pressed, so it runs while the report window is
    // open, before control returns here.
    EsperaReporte([&](TFormaNuevoReporte& r) { Lee(c, r); });
    prueba::Pulsa(consulta, "Ejecutar");
    // The conditions are emptied after the run.
    EXPECT_EQ(consulta.Condiciones->Cells(1, 1), "");
    // Both the field cell and the value cell of row 1 are emptied.
    EXPECT_EQ(consulta.Condiciones->Cells(3, 1), "");
    EXPECT_TRUE(consulta.ListaCondiciones[1].Campo.isEmpty());
    EXPECT_EQ(consulta.TipoVista, vista);
  });
  // The typed value is wrapped in double quotes and placed before the view's join text. The order
  // line loses its trailing comma.
  EXPECT_EQ(c.sql,
            "Select A.CLCLI_C,A.NOMBR_C,D.CLDOC_F,D.IMTOD_F From  \"C:\\DATOS\\cliente.dbf\" as A,"
            "\"C:\\DATOS\\facturae.dbf\" as D   Where CLCLI_C = \"15\" and CLCLI_C=CLCLI_F  Order by NOMBR_C  ");
  EXPECT_EQ(c.filas, (std::vector<QStringList>{{"15", "ZOILA", "1", "100.5"}, {"15", "ZOILA", "3", "300"}}));
  EXPECT_EQ(c.titulo, "Ventas por Cliente");
  // The report's first line is the title followed by one blank.
  EXPECT_EQ(c.lineas.value(0), "Ventas por Cliente ");
  EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();

  // Without line 6 the order is the first item of line 1.
  EscribeVista("facturas.vis", VistaFacturas(QString()));
  // CorreVista runs the same view without opening the dialog, so no conditions apply.
  CorreVista(vista, [&](TFormaNuevoReporte& r) { Lee(c, r); });
  // With an empty order line, the first select item, A.CLCLI_C, becomes the order. All three
  // joined rows come back, with customer 15 first.
  EXPECT_TRUE(c.sql.endsWith(" Order by A.CLCLI_C")) << c.sql.toStdString();
  EXPECT_EQ(c.filas.size(), 3u);
  EXPECT_EQ(c.filas.front().value(0), "15");
}

TEST_F(ConsultasTest, ValoresTecleadosYFechasDeLaVista) {
  struct Caso {
    const char* campo;
    const char* valor;
    const char* enSentencia;
    QStringList claves;
  };
  // Dates typed day first, with or without leading zeros, reach the statement month first with no
  // zeros. A double quote inside the value is doubled. A text that is not a real calendar date is
  // kept exactly as typed.
  const Caso casos[] = {
      {"Alta", "5/3/2024", "ALTA_C = \"3/5/2024\"", {"15"}},
      {"Alta", "05/03/2024", "ALTA_C = \"3/5/2024\"", {"15"}},
      {"Nombre", "O\"NEIL", "NOMBR_C = \"O\"\"NEIL\"", {"17"}},
      // A "&" or "$" typed is the user's text, never a date.
      {"Nombre", "AT&T", "NOMBR_C = \"AT&T\"", {"18"}},
      {"Nombre", "A$B", "NOMBR_C = \"A$B\"", {}},
      // Not a calendar date: compared as typed.
      {"Nombre", "1/2/abcd", "NOMBR_C = \"1/2/abcd\"", {}},
  };
  // One table, one column, ordered by the key, with an empty join line, so the Where clause
  // carries only the typed condition.
  const QString vista = EscribeVista("clientes.vis", {"A.CLCLI_C", "\\cliente.dbf\" as A ", "Cliente ", "C ", "0,",
                                                      "CLCLI_C,", "N,", "N,", "", "Clientes"});
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.valor);
    Corrida c;
    // Each case opens a new dialog and runs it once. The run empties the conditions, so nothing
    // carries over between cases.
    AbreConsulta(vista, [&](TFormaConsulta& consulta) {
      Condicion(consulta, 1, caso.campo, "=", caso.valor);
      EsperaReporte([&](TFormaNuevoReporte& r) { Lee(c, r); });
      prueba::Pulsa(consulta, "Ejecutar");
    });
    // Only the fragment is checked, because the rest of the statement is the same for every case.
    EXPECT_TRUE(c.sql.contains(QString::fromUtf8(caso.enSentencia))) << c.sql.toStdString();
    QStringList claves;
    for (const QStringList& f : c.filas) claves << f.value(0);
    // An empty list means no customer matched, as for the two texts that equal no stored name.
    EXPECT_EQ(claves, caso.claves);
  }
  EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();

  // "&" and "$" in the view's own lines are the start and end dates.
  EscribeVista("clientes.vis", {"A.CLCLI_C", "\\cliente.dbf\" as A ", "Cliente ", "C ", "0,", "CLCLI_C,", "N,", "N,",
                                "ALTA_C>=& and ALTA_C<=$", "Clientes"});
  Corrida c;
  AbreConsulta(vista, [&](TFormaConsulta& consulta) {
    // The two date boxes supply the values that replace the ampersand and the dollar sign, written
    // month first in single quotes.
    consulta.Inicial->setDate(QDate(2024, 3, 6));
    consulta.Final->setDate(QDate(2024, 3, 7));
    EsperaReporte([&](TFormaNuevoReporte& r) { Lee(c, r); });
    prueba::Pulsa(consulta, "Ejecutar");
  });
  EXPECT_TRUE(c.sql.contains("Where ALTA_C>= '3/6/2024'  and ALTA_C<= '3/7/2024' ")) << c.sql.toStdString();
  // Only the two customers whose dates fall inside the inclusive range come back.
  EXPECT_EQ(c.filas, (std::vector<QStringList>{{"16"}, {"17"}}));
}

TEST_F(ConsultasTest, RangoDeFechasDeUnaCorridaDirecta) {
  // A command runs a view at once on a runner it never shows.
  const QString vista = EscribeVista("ventas.vis", {"D.CLDOC_F", "\\facturae.dbf\" as D ", "Documento ", "C ", "0,",
                                                    "CLDOC_F,", "N,", "N,", "", "Ventas"});
  // The dialog is built directly, not through AbreConsulta, and is run by calling its click
  // handler.
  TFormaConsulta consulta;
  // Given the table and two date fields, the date choice is shown unchecked, with the first field
  // selected.
  PreparaConsulta(QStringLiteral("facturae.dbf"), QStringLiteral("FEDOC_F,FEVEN_F"));
  EXPECT_FALSE(consulta.FechaReporte->isHidden());
  EXPECT_FALSE(consulta.UsarFecha->isChecked());
  EXPECT_EQ(consulta.FechaReporte->currentText(), "FEDOC_F");
  consulta.Archivo->setEditText(vista);
  // With the box checked, the start date is compared with the first field (>=) and the end date
  // with the second field (<=), as the expected Where clause shows.
  consulta.UsarFecha->setChecked(true);
  consulta.Inicial->setDate(QDate(2024, 3, 5));
  consulta.Final->setDate(QDate(2024, 3, 9));
  Corrida c;
  EsperaReporte([&](TFormaNuevoReporte& r) { Lee(c, r); });
  consulta.EjecutarClick();
  EXPECT_EQ(c.sql, "Select D.CLDOC_F From  \"C:\\DATOS\\facturae.dbf\" as D   Where FEDOC_F>='3/5/2024' and "
                   "FEVEN_F<='3/9/2024' Order by CLDOC_F  ");
  // Invoice 3 is dropped because its second date is past the end date. Invoice 2's second date
  // equals the end date, so it is kept.
  EXPECT_EQ(c.filas, (std::vector<QStringList>{{"1"}, {"2"}}));
  EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'|').toStdString();
}

TEST_F(ConsultasTest, UnCampoComoValorComparaLosDosCampos) {
  // Customers 15 and 17 have names equal to their keys, so comparing key to name keeps them both;
  // only 17 has four visits.
  EscribeClientesConsulta({{"15", "15", "1", "1", ""}, {"16", "X", "2", "2", ""}, {"17", "17", "3", "4", ""}});
  const QString vista = EscribeVista("clientes.vis", {"A.CLCLI_C", "\\cliente.dbf\" as A ", "Cliente ", "C ", "0,",
                                                      "CLCLI_C,", "N,", "N,", "", "Clientes"});
  Corrida c;
  AbreConsulta(vista, [&](TFormaConsulta& consulta) {
    EligeEnCondicion(consulta, 1, 1, "Cliente");
    EligeEnCondicion(consulta, 2, 1, "=");
    // Choosing a field caption in the value column makes the condition compare two columns, and it
    // is written unquoted in the statement.
    EligeEnCondicion(consulta, 3, 1, "Nombre");
    EXPECT_EQ(consulta.Condiciones->Cells(3, 1), "Nombre");
    // A date is no match for a number: the cell keeps what it had.
    EligeEnCondicion(consulta, 1, 2, "Saldo");
    EligeEnCondicion(consulta, 2, 2, "=");
    EligeEnCondicion(consulta, 3, 2, "Alta");
    // The rejected pick shows the type message once, which is the only message the test expects.
    EXPECT_EQ(consulta.Condiciones->Cells(3, 2), "");
    // Comparing Saldo with itself holds on every row, so this condition filters nothing.
    EligeEnCondicion(consulta, 3, 2, "Saldo");
    EligeEnCondicion(consulta, 1, 3, "Visitas");
    EligeEnCondicion(consulta, 2, 3, "<>");
    // TecleaValor's second argument is the row. The typed value is quoted in the statement even
    // though the field is numeric.
    TecleaValor(consulta, 3, "4");
    EsperaReporte([&](TFormaNuevoReporte& r) { Lee(c, r); });
    prueba::Pulsa(consulta, "Ejecutar");
  });
  EXPECT_EQ(Mensajes(), QStringList{"No son compatibles los tipos"});
  EXPECT_TRUE(c.sql.contains("Where CLCLI_C = NOMBR_C and SALDO_C = SALDO_C and VISIT_C <> \"4\" ")) << c.sql.toStdString();
  // Customer 16 fails the name check and customer 17 fails the visits check, leaving 15.
  EXPECT_EQ(c.filas, (std::vector<QStringList>{{"15"}}));
}

TEST_F(ConsultasTest, ValoresQueNoConvienenASuCampo) {
  struct Caso {
    const char* campo;
    const char* valor;
    bool erroneo;
  };
  // A text that could still become a valid value passes, because each key is checked against what
  // has been typed so far. A letter after a number or after a full date fails, and so does a
  // decimal in the integer field.
  const Caso casos[] = {
      {"Saldo", "12.5", false}, {"Saldo", "12a", true},        {"Visitas", "12", false},
      {"Visitas", "1.5", true}, {"Alta", "05/03/", false},     {"Alta", "05/03/2024x", true},
      {"Nombre", "x1/", false}, {"Saldo", "*cualquiera", false},
  };
  const QString vista = EscribeVista("clientes.vis", {"A.CLCLI_C", "\\cliente.dbf\" as A ", "Cliente ", "C ", "0,",
                                                      "", "N,", "N,", "", "Clientes"});
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.valor);
    // Messages are cleared per case because the check reads only the last one. With no message at
    // all, value(-1) yields an empty string, which counts as not erroneous.
    ui::PuertaModal::LimpiaMensajes();
    AbreConsulta(vista, [&](TFormaConsulta& consulta) {
      EligeEnCondicion(consulta, 1, 1, caso.campo);
      TecleaValor(consulta, 1, caso.valor);
      // The value stays in the cell.
      consulta.Condiciones->CierraEditor();
      // The cell keeps the typed value even when a key was rejected.
      EXPECT_EQ(consulta.Condiciones->Cells(3, 1), caso.valor);
    });
    // The last key decides; each key checks what is typed so far.
    EXPECT_EQ(Mensajes().value(Mensajes().size() - 1) == "Valor Erroneo", caso.erroneo) << Mensajes().join(u'|').toStdString();
  }
}

TEST_F(ConsultasTest, VistasQueFaltanOQueFallan) {
  // This view file does not exist, so the run stops with two messages and leaves the description
  // as the user typed it.
  AbreConsulta(QStringLiteral("C:\\VRL\\report\\nohay.vis"), [](TFormaConsulta& consulta) {
    consulta.Descripcion->setPlainText("Descripción");
    prueba::Pulsa(consulta, "Ejecutar");
    EXPECT_EQ(consulta.Descripcion->toPlainText(), "Descripción");
  });
  EXPECT_EQ(Mensajes(), (QStringList{"El Archivo No Existe", "El Archivo De consulta No Existe..."}));

  ui::PuertaModal::LimpiaMensajes();
  // The view's only column names a field the table lacks, so the query fails when it runs.
  const QString vista = EscribeVista("mala.vis", {"A.NOHAY_C", "\\cliente.dbf\" as A ", "X ", "C ", "0,", "", "N,",
                                                  "N,", "", "Mala"});
  AbreConsulta(vista, [](TFormaConsulta& consulta) {
    consulta.Descripcion->setPlainText("Descripción");
    Condicion(consulta, 1, "Cliente", "=", "15");
    prueba::Pulsa(consulta, "Ejecutar");
    // On that failure the dialog clears the description, the condition grid and its stored
    // conditions.
    EXPECT_TRUE(consulta.Descripcion->toPlainText().isEmpty());
    EXPECT_EQ(consulta.Condiciones->Cells(1, 1), "");
    EXPECT_TRUE(consulta.ListaCondiciones[1].Campo.isEmpty());
  });
  // The failed run shows exactly one message.
  EXPECT_EQ(Mensajes(), QStringList{"Ocurrio un error revise sus condiciones y su archivo de consulta"});
}

TEST_F(ConsultasTest, F12BorraSoloVistas) {
  // A one-line view is enough, because the file is only deleted and never run.
  const QString vista = EscribeVista("borrame.vis", {"A.CLCLI_C"});
  const QString otro = kPrograma + QStringLiteral("\\Gener1.cnf");
  AbreConsulta(otro, [&](TFormaConsulta& consulta) {
    // The first F12 targets a .cnf file. It is refused with a message and the file is kept.
    prueba::Tecla(consulta, "Archivo", Qt::Key_F12);
    consulta.Archivo->setEditText(vista);
    // The second F12 targets the .vis file, which is deleted without any further message.
    prueba::Tecla(consulta, "Archivo", Qt::Key_F12);
  });
  EXPECT_TRUE(fs::ExisteArchivo(otro));
  EXPECT_FALSE(fs::ExisteArchivo(vista));
  EXPECT_EQ(Mensajes(), QStringList{"Sólo se pueden borrar archivos de consulta (.vis)"});
}

TEST_F(ConsultasTest, EditarConsultaAbreLaVistaEnElEditor) {
  // A blank in its name: the view still reaches the editor as one file.
  const QString vista = EscribeVista("editar ventas.vis", {"A.CLCLI_C"});
  // The recorder collects launch requests instead of starting programs, so the test can read each
  // program name and its arguments.
  prueba::LanzadorGrabador lanzador;
  // The map file maps the editor's executable to the name the recorder reports.
  EscribeLineas(kPrograma + QStringLiteral("\\programas.map"), {"notepad.exe=editor-de-texto"});
  AbreConsulta(vista, [](TFormaConsulta& consulta) { prueba::Pulsa(consulta, "BitBtn1"); });
  ASSERT_EQ(lanzador.iniciados.size(), 1);
  EXPECT_EQ(lanzador.iniciados[0].programa, "editor-de-texto");
  // The view's full local path is passed as a single argument, blank included.
  EXPECT_EQ(lanzador.iniciados[0].argumentos, QStringList{fs::Local(vista)});

  // Without the editor the user is told.
  lanzador.faltantes << "editor-de-texto";
  // With the mapped program marked as missing, the launch fails and a single message is shown.
  AbreConsulta(vista, [](TFormaConsulta& consulta) { prueba::Pulsa(consulta, "BitBtn1"); });
  ASSERT_EQ(Mensajes().size(), 1);
  EXPECT_TRUE(Mensajes()[0].startsWith("No se pudo abrir el editor de consultas")) << Mensajes()[0].toStdString();
}
