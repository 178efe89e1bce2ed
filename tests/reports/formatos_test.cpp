/*
 * Tests the report parameters dialog, TFormaFormatos. It covers how PreparaParametrosReporte and
 * FijaRangoReporte set the dialog's caption, enabled boxes, dates and key range, and how its field
 * lists are filled from the catalog that EscribeCampos writes. It also checks what a run leaves in
 * Tag and in the shared conditions and order read back by CondicionesReporteSQL and
 * OrdenReporteSQL. Modal runs follow one order: a callback for the dialog's class name is
 * registered with ui::PuertaModal::Espera, then ShowModal runs it and returns. The dialog is
 * further exercised in its format-picking role through EligeFormato, and for help keys, date
 * typing and the value picker.
 */
#include "formats/edicion.h"
#include "foundation/describe.h"
#include "platform/fs/CadenaCorta.h"
#include "foundation/Lineas.h"
#include "platform/db/Consulta.h"
#include "platform/ui/DialogoArchivo.h"
#include "platform/ui/ListaCarpetas.h"
#include "platform/ui/PuertaModal.h"
#include "reports/CamposReporte.h"
#include "reports/Formatos.h"
#include "reports/ProtocoloReporte.h"
#include "reports/reportes_prueba.h"
#include "support/Maneja.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

namespace {

// Returns the combo box's captions in list order.
QStringList Elementos(const QComboBox* caja) {
  QStringList r;
  for (int i = 0; i < caja->count(); ++i) r << caja->itemText(i);
  return r;
}

// The user picks a caption from the drop-down list of a field box.
void Elige(QComboBox* caja, const QString& texto) {
  // Matches the caption exactly. The ASSERT returns only from this helper, so on failure the
  // calling test carries on with the box unchanged.
  const int i = caja->findText(texto);
  ASSERT_GE(i, 0) << texto.toStdString();
  // setCurrentIndex emits currentIndexChanged but not activated, so the picks below take effect
  // only through the former signal.
  caja->setCurrentIndex(i);
}

// The user clears a box's text with the keyboard.
void Borra(QDialog& d, const QString& caja) {
  // The keys go through the box so the dialog sees the same edits a user makes: Ctrl+A selects
  // all, then Backspace deletes it.
  prueba::Tecla(d, caja, Qt::Key_A, Qt::ControlModifier);
  prueba::Tecla(d, caja, Qt::Key_Backspace);
}

// The window comes back to the front after another one of the program.
void Reactiva(QWidget& ventana) {
  QEvent fuera(QEvent::WindowDeactivate);
  // sendEvent delivers synchronously, so the activation handling has already run when Reactiva
  // returns.
  QApplication::sendEvent(&ventana, &fuera);
  QEvent dentro(QEvent::WindowActivate);
  QApplication::sendEvent(&ventana, &dentro);
}

class FormatosTest : public ReportePrueba {
 protected:
  void SetUp() override {
    ReportePrueba::SetUp();
    // Rows are table, field, caption and type. The same caption can name fields of different
    // tables, as Clave and Nombre do.
    EscribeCampos({
        {"facturad.dbf", "CLPRO_FD", "Clave", "ftString"},
        {"facturad.dbf", "DEPRO_FD", "Descripción", "ftString"},
        {"facturad.dbf", "CANTI_FD", "Cantidad", "ftFloat"},
        {"facturae.dbf", "FEDOC_F", "Fecha", "ftDate"},
        {"facturae.dbf", "NOMBR_F", "Nombre", "ftString"},
        {"cliente.dbf", "CLCLI_C", "Clave", "ftString"},
        {"cliente.dbf", "NOMBR_C", "Nombre", "ftString"},
        {"cliente.dbf", "SALDO_C", "Saldo", "ftFloat"},
        // Readers look tables up in small letters only.
        {"CLIENTE.DBF", "TELEF_C", "Teléfono", "ftString"},
    });
  }

  // Prepares the dialog as a report command does.
  static void Prepara(const QString& tabla) {
    // The tests below type into the condition lists, the date boxes and the range boxes after this
    // call, so this flag set leaves those boxes usable.
    PreparaParametrosReporte(true, true, false, true, false, true, true, true, true, tabla);
    FijaRangoReporte(0, 0, "A", "Z");
  }
};

}  // namespace

TEST_F(FormatosTest, LasListasOfrecenLosCamposDeLaTablaCatalogada) {
  struct Caso {
    const char* tabla;
    QStringList descripciones;
  };
  // RemisioD and cotizacd get facturad's fields and Devoluc gets facturae's, matched without
  // regard to case. proveedo has no catalog rows, so its lists are empty.
  const Caso casos[] = {
      {"RemisioD.dbf", {"Clave", "Descripción", "Cantidad"}},
      {"cotizacd.dbf", {"Clave", "Descripción", "Cantidad"}},
      {"Devoluc.dbf", {"Fecha", "Nombre"}},
      {"cliente.dbf", {"Clave", "Nombre", "Saldo"}},
      {"proveedo.dbf", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tabla);
    // A new dialog per case, so no list keeps items from the previous table.
    TFormaFormatos forma;
    Prepara(c.tabla);
    // The three condition lists and the order list hold the same captions, and none is
    // preselected.
    for (QComboBox* lista : {forma.Condicion[0], forma.Condicion[1], forma.Condicion[2], forma.Orden}) {
      EXPECT_EQ(Elementos(lista), c.descripciones) << lista->objectName().toStdString();
      EXPECT_TRUE(lista->currentText().isEmpty());
    }
    for (QLabel* etiqueta : {forma.C[0], forma.T[0], forma.O1, forma.TO1}) EXPECT_TRUE(etiqueta->text().isEmpty());
    // TablaReporte keeps the table name as it was passed, mixed case included.
    EXPECT_EQ(forma.TablaReporte(), c.tabla);
  }
}

TEST_F(FormatosTest, PreparacionCaptionBanderasFechasYRango) {
  TFormaFormatos forma;
  // Before preparation the dialog keeps its editing caption.
  EXPECT_EQ(forma.windowTitle(), "Edición de Formatos");
  // Cleared first, so the check below shows that preparation sets it to the program folder.
  CarpetaProgramaReportes.clear();
  PreparaParametrosReporte(false, true, true, false, true, false, false, false, false, "cliente.dbf");
  FijaRangoReporte(0, 0, "C-001", "C-950");
  EXPECT_EQ(forma.windowTitle(), "Datos del Reporte");
  EXPECT_FALSE(forma.Inicial->isEnabled());
  EXPECT_FALSE(forma.Final->isEnabled());
  EXPECT_TRUE(forma.De->isEnabled());
  EXPECT_TRUE(forma.Incluir1->isEnabled());
  EXPECT_FALSE(forma.IncluirDevoluciones->isEnabled());
  EXPECT_TRUE(forma.Incluir3->isEnabled());
  // With this flag set, every condition list is disabled.
  for (QComboBox* condicion : forma.Condicion) EXPECT_FALSE(condicion->isEnabled());
  // Both dates start at the fixture's current day.
  EXPECT_EQ(forma.Inicial->date(), QDate(2024, 3, 15));
  EXPECT_EQ(forma.Final->date(), QDate(2024, 3, 15));
  EXPECT_EQ(forma.De->text(), "C-001");
  EXPECT_EQ(forma.Hasta->text(), "C-950");
  EXPECT_EQ(CarpetaProgramaReportes, kPrograma);
}

TEST_F(FormatosTest, SeOfrecenSesentaCampos) {
  std::vector<FilaCampo> filas;
  for (int i = 1; i <= 65; ++i)
    filas.push_back({"ancha.dbf", QStringLiteral("F%1").arg(i), QStringLiteral("Campo %1").arg(i), "ftString"});
  EscribeCampos(filas);
  TFormaFormatos forma;
  Prepara("ancha.dbf");
  // Only the first 60 of the 65 catalog fields are offered.
  EXPECT_EQ(forma.Orden->count(), 60);
  EXPECT_EQ(forma.Condicion[2]->itemText(59), "Campo 60");
  // NombresCampos runs parallel to the captions, so its last entry is the field behind the 60th
  // caption.
  EXPECT_EQ(forma.NombresCampos().size(), 60);
  EXPECT_EQ(forma.NombresCampos().last(), "F60");
}

TEST_F(FormatosTest, SinDiccionarioNoHayCamposYElReporteSigue) {
  // With the field catalog gone, the lists stay empty, yet accepting still works.
  db::Tabla::Borra(kPrograma, "Campos.DBF");
  TFormaFormatos forma;
  Prepara("cliente.dbf");
  EXPECT_EQ(forma.Condicion[0]->count(), 0);
  ui::PuertaModal::Espera("TFormaFormatos", [](QDialog& d) { prueba::Pulsa(d, "BitBtn4"); });
  forma.ShowModal();
  // BitBtn4 accepts, which sets Tag to 1.
  EXPECT_EQ(forma.Tag(), 1);
  // No condition was chosen, so the condition text is empty and no message is shown.
  EXPECT_EQ(CondicionesReporteSQL("", "").Abierto(), "");
  EXPECT_TRUE(Mensajes().isEmpty());
}

TEST_F(FormatosTest, LasColumnasDelGuionQueElDiccionarioConoceSeAgregan) {
  TFormaFormatos forma;
  QString campos;
  // " CLPRO_FD" keeps its blank and is not found; CLCLI_C is "Clave", which
  // is offered already; NOMBR_F is last and not looked up.
  CamposDelSelect("$Ventas\r&select CLPRO_FD,CLCLI_C,c.NOMBR_C,SUM(c.SALDO_C),NOMBR_F From x", campos);
  // The columns text is handed back and stored in CamposGuionReporte, which Prepara then reads.
  EXPECT_EQ(CamposGuionReporte, campos);
  Prepara("remisiod.dbf");
  // Script columns the catalog knows are appended after the table's own captions. Nombre and Saldo
  // come from the customer table once their alias and function wrapping are removed.
  EXPECT_EQ(Elementos(forma.Orden), (QStringList{"Clave", "Descripción", "Cantidad", "Nombre", "Saldo"}));
  EXPECT_EQ(forma.NombresCampos(), (QStringList{"CLPRO_FD", "DEPRO_FD", "CANTI_FD", "NOMBR_C", "SALDO_C"}));

  // A new dialog starts with no script columns.
  TFormaFormatos otra;
  // Constructing a dialog clears the shared script columns, so a script's columns reach only a
  // dialog prepared after them and before the next construction.
  EXPECT_TRUE(CamposGuionReporte.isEmpty());
}

TEST_F(FormatosTest, EjecutarConCondicionesYTitulo) {
  TFormaFormatos forma;
  Prepara("remisiod.dbf");
  ui::PuertaModal::Espera("TFormaFormatos", [&](QDialog& d) {
    // Incluye on Descripción with the value PAN becomes the first condition.
    Elige(forma.Condicion[0], "Descripción");
    Elige(forma.Operador[0], "Incluye");
    prueba::Teclea(d, "Valor1", "PAN");
    Elige(forma.Condicion[1], "Cantidad");
    EXPECT_EQ(forma.C[1]->text(), "CANTI_FD");
    EXPECT_EQ(forma.T[1]->text(), "ftFloat");
    Elige(forma.Operador[1], ">");
    prueba::Teclea(d, "Valor2", "3");
    // Clearing the caption drops the second condition, even though its operator and value were
    // set.
    Borra(d, "Condicion2");
    // A caption typed that names no field chooses none.
    prueba::Teclea(d, "Condicion3", "Precio");
    // The order list is picked by caption; OrdenReporteSQL later returns the field name.
    Elige(forma.Orden, "Clave");
    EXPECT_EQ(forma.Titulo->text(), "Título");
    Borra(d, "Titulo");
    prueba::Teclea(d, "Titulo", "Pan vendido");
    // Return in the title box accepts and closes the dialog.
    prueba::Tecla(d, "Titulo", Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
  });
  forma.ShowModal();
  EXPECT_EQ(forma.Tag(), 1);
  EXPECT_EQ(forma.Titulo->text(), "Pan vendido");
  EXPECT_EQ(forma.C[0]->text(), "DEPRO_FD");
  EXPECT_EQ(forma.T[0]->text(), "ftString");
  for (int n : {1, 2}) {
    EXPECT_TRUE(forma.C[n]->text().isEmpty()) << n;
    EXPECT_TRUE(forma.T[n]->text().isEmpty()) << n;
  }
  QString orden;
  // Only the first condition reaches the SQL. Incluye becomes LIKE with the value between percent
  // signs, prefixed by and.
  EXPECT_EQ(CondicionesReporteSQL("", "").Abierto(), "and DEPRO_FD LIKE '%PAN%'");
  OrdenReporteSQL("", orden);
  EXPECT_EQ(orden, "CLPRO_FD");
  EXPECT_EQ(forma.TO1->text(), "ftString");
}

TEST_F(FormatosTest, EnterEnCualquierControlEjecutaYCancelarNo) {
  struct Caso {
    const char* control;
    int tecla;
    const char* boton;
    int tag;
  };
  const Caso casos[] = {
      {"Titulo", Qt::Key_Return, nullptr, 1}, {"Condicion1", Qt::Key_Enter, nullptr, 1},
      {"De", Qt::Key_Return, nullptr, 1},     {"Operador2", Qt::Key_Return, nullptr, 1},
      {"Titulo", Qt::Key_Escape, nullptr, 0}, {nullptr, 0, "BitBtn5", 0},
      {nullptr, 0, "BitBtn4", 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.control ? c.control : c.boton);
    TFormaFormatos forma;
    Prepara("cliente.dbf");
    // A Tag of 7 proves that every way out overwrites it.
    forma.SetTag(7);
    ui::PuertaModal::Espera("TFormaFormatos", [&](QDialog& d) {
      // Enter or Return in any of these boxes accepts with Tag 1. Esc and BitBtn5 cancel with Tag
      // 0, and BitBtn4 accepts.
      if (c.control) prueba::Tecla(d, c.control, c.tecla);
      else prueba::Pulsa(d, c.boton);
      EXPECT_FALSE(d.isVisible());
    });
    forma.ShowModal();
    EXPECT_EQ(forma.Tag(), c.tag);
  }
}

TEST_F(FormatosTest, DobleClicEnValorEligeEntreLosValoresDelCampo) {
  // Two customers share a name, so the picker's distinct query gives three names from four rows.
  EscribeClientes({{"3", "JUAN PEREZ"}, {"1", "ANA LOPEZ"}, {"2", "JUAN PEREZ"}, {"4", "LUIS RUIZ"}});
  TFormaFormatos forma;
  Prepara("cliente.dbf");
  ui::PuertaModal::Espera("TFormaFormatos", [&](QDialog& d) {
    Elige(forma.Condicion[0], "Nombre");
    EXPECT_EQ(forma.C[0]->text(), "NOMBR_C");
    EXPECT_EQ(forma.T[0]->text(), "ftString");
    Elige(forma.Operador[0], "Incluye");
    // Registered before the double click, which opens the picker modally.
    ui::PuertaModal::Espera("TFormaLineas", [](QDialog& l) {
      auto& picker = static_cast<TFormaLineas&>(l);
      // The query selects the distinct values of the chosen field from the table's full path,
      // sorted by that field.
      EXPECT_EQ(picker.Query1->SQL(),
                "SELECT DISTINCT NOMBR_C FROM \"C:\\DATOS\\cliente.dbf\" order by NOMBR_C");
      EXPECT_EQ(picker.Query1->RecordCount(), 3);
      // Row 1 of the sorted list is the second name; BitBtn1 accepts it into the value box.
      picker.DBGrid1->setCurrentIndex(picker.DBGrid1->model()->index(1, 0));
      prueba::Pulsa(l, "BitBtn1");
    });
    prueba::DobleClic(forma.Valor[0]->lineEdit());
    EXPECT_EQ(forma.Valor[0]->currentText(), "JUAN PEREZ");

    // Coming back to the window keeps the operator the user chose.
    Reactiva(d);
    // Showing the dialog resets the operators, as LosOperadoresVuelvenAIgualAlMostrarse checks,
    // but reactivating it does not.
    EXPECT_EQ(forma.Operador[0]->currentText(), "Incluye");

    // The picker closed with Esc still gives the row it stood on.
    ui::PuertaModal::Espera("TFormaLineas", [](QDialog& l) { prueba::Tecla(l, "DBGrid1", Qt::Key_Escape); });
    // A fresh picker stands on its first row, so Esc still returns the first sorted name.
    prueba::DobleClic(forma.Valor[0]->lineEdit());
    EXPECT_EQ(forma.Valor[0]->currentText(), "ANA LOPEZ");

    // With no field chosen there is nothing to pick from.
    prueba::DobleClic(forma.Valor[1]->lineEdit());
    // Row 2 has no field, so no picker opens and none is awaited. BitBtn4 then accepts.
    prueba::Pulsa(d, "BitBtn4");
  });
  forma.ShowModal();
  EXPECT_EQ(forma.Tag(), 1);
}

TEST_F(FormatosTest, TeclasDeAyudaYFechaDeHoy) {
  // Help records 100 to 109, each reading "Ayuda <n>".
  QByteArray describe;
  // Each record is kTamanoDescripcion zero bytes with its text written as a short string. Record n
  // reads Ayuda n, so the help text shows which record a key opened.
  for (int n = 0; n < 110; ++n) {
    QByteArray registro(kTamanoDescripcion, '\0');
    fs::EscribeCadenaCorta(registro, 11, 125, QStringLiteral("Ayuda %1").arg(n));
    describe += registro;
  }
  EscribeBytes("C:\\VRL\\ayuda\\describe.des", describe);
  struct Caso {
    const char* control;
    int tecla;
    int ayuda;  // 0: none
  };
  // F1 on the condition, operator, value and range boxes, and F2 on the date boxes, open the
  // record tied to that box. F3 on a date box opens no help.
  const Caso casos[] = {
      {"Condicion2", Qt::Key_F1, 102}, {"Operador3", Qt::Key_F1, 103}, {"Valor1", Qt::Key_F1, 104},
      {"Inicial", Qt::Key_F2, 105},    {"Final", Qt::Key_F2, 106},     {"De", Qt::Key_F1, 107},
      {"Hasta", Qt::Key_F1, 108},      {"Inicial", Qt::Key_F3, 0},     {"Final", Qt::Key_F3, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.control << " " << c.tecla);
    TFormaFormatos forma;
    Prepara("cliente.dbf");
    // Both dates are moved off the current day so that F3's change is visible.
    forma.Inicial->setDate(QDate(2020, 1, 1));
    forma.Final->setDate(QDate(2020, 1, 2));
    QString ayuda;
    // The describe dialog is awaited only when help is expected; it is read and then closed at
    // once.
    if (c.ayuda) {
      ui::PuertaModal::Espera("TFormaDescribe", [&](QDialog& d) {
        ayuda = static_cast<TFormaDescribe&>(d).Comenta->toPlainText();
        static_cast<TFormaDescribe&>(d).Close();
      });
    }
    ui::PuertaModal::Espera("TFormaFormatos", [&](QDialog& d) {
      prueba::Tecla(d, c.control, c.tecla);
      // After the key, BitBtn5 closes the dialog.
      prueba::Pulsa(d, "BitBtn5");
    });
    forma.ShowModal();
    EXPECT_EQ(ayuda, c.ayuda ? QStringLiteral("Ayuda %1").arg(c.ayuda) : QString());
    if (!c.ayuda) {
      // F3 sets the box to the fixture's current day.
      EXPECT_EQ(forma.findChild<QDateEdit*>(c.control)->date(), QDate(2024, 3, 15));
    }
  }
}

// A report's dates typed as a clerk writes them, with or without
// separators, then Enter (which runs the report), Tab or a click on
// "Aceptar": the report runs with the date typed. A text the box cannot
// read is refused in Spanish, the box keeps its date and the focus, and the
// report does not run.
TEST_F(FormatosTest, LasFechasSeEscribenConOSinSeparadores) {
  // Enter runs the report, Aceptar clicks BitBtn4, and Tab only leaves the box, so the dialog
  // stays open.
  enum class Sale { Enter, Tab, Aceptar };
  struct Caso {
    const char* tecleado;
    QDate fecha;  // invalid: refused
    Sale sale;
  };
  const Caso casos[] = {
      {"01112026", QDate(2026, 11, 1), Sale::Enter},
      {"01/11/2026", QDate(2026, 11, 1), Sale::Enter},
      {"1-11-26", QDate(2026, 11, 1), Sale::Aceptar},
      {"011126", QDate(2026, 11, 1), Sale::Tab},
      {"5.3.2024", QDate(2024, 3, 5), Sale::Tab},
      {"31022026", {}, Sale::Enter},
      {"13/13/2026", {}, Sale::Aceptar},
      {"0111", {}, Sale::Tab},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tecleado);
    ui::PuertaModal::LimpiaMensajes();
    TFormaFormatos forma;
    Prepara("cliente.dbf");
    // A starting date unlike every case, so a refused text shows that the box kept its old date.
    const QDate antes(2020, 1, 2);
    QDate fecha;
    bool abierta = false;
    QWidget* foco = nullptr;
    ui::PuertaModal::Espera("TFormaFormatos", [&](QDialog& d) {
      forma.Inicial->setDate(antes);
      forma.Inicial->setFocus(Qt::TabFocusReason);
      // keyClicks types one character at a time into the date box.
      QTest::keyClicks(forma.Inicial, QString::fromLatin1(c.tecleado));
      if (c.sale == Sale::Aceptar) QTest::mouseClick(prueba::Componente(d, "BitBtn4"), Qt::LeftButton);
      else QTest::keyClick(forma.Inicial, c.sale == Sale::Enter ? Qt::Key_Return : Qt::Key_Tab);
      // Pending events are processed so the box has read the text and any refusal has been shown.
      QApplication::processEvents();
      fecha = forma.Inicial->date();
      abierta = d.isVisible();
      foco = QApplication::focusWidget();
      // A dialog still open, after Tab or after a refusal, is cancelled so ShowModal can return.
      // That is why Tab cases end with Tag 0.
      if (abierta) prueba::Pulsa(d, "BitBtn5");
    });
    forma.ShowModal();
    EXPECT_EQ(fecha, c.fecha.isValid() ? c.fecha : antes);
    if (c.fecha.isValid()) {
      EXPECT_EQ(abierta, c.sale == Sale::Tab);
      EXPECT_EQ(forma.Tag(), c.sale == Sale::Tab ? 0 : 1);
      EXPECT_EQ(Mensajes(), QStringList());
    } else {
      EXPECT_TRUE(abierta);
      EXPECT_EQ(forma.Tag(), 0);
      // After a refusal, focus stays in the start date box.
      EXPECT_EQ(foco, forma.Inicial);
      EXPECT_EQ(Mensajes(), QStringList{QStringLiteral("La fecha \"%1\" no es válida: escríbala como dd/mm/aaaa")
                                            .arg(QString::fromLatin1(c.tecleado))});
    }
  }
}

TEST_F(FormatosTest, LosOperadoresVuelvenAIgualAlMostrarse) {
  TFormaFormatos forma;
  Prepara("cliente.dbf");
  // All operators are set away from = before the dialog is shown.
  for (QComboBox* operador : forma.Operador) Elige(operador, "<>");
  ui::PuertaModal::Espera("TFormaFormatos", [&](QDialog& d) {
    // Showing the dialog returns every operator to =.
    for (QComboBox* operador : forma.Operador) EXPECT_EQ(operador->currentText(), "=");
    prueba::Pulsa(d, "BitBtn5");
  });
  forma.ShowModal();
  EXPECT_EQ(forma.Tag(), 0);
}

TEST_F(FormatosTest, ElegirFormato) {
  // Two format files sit in two folders, and the dialog opens in the consulta folder.
  EscribeLineas("C:\\VRL\\consulta\\ticket.fmt", {"@1,1,x"});
  EscribeLineas("C:\\VRL\\otros\\carta.fmt", {"@1,1,x"});
  struct Caso {
    const char* nombre;
    std::function<void(TFormaFormatos&)> eleccion;
    bool elegido;
    const char* formato;
    QStringList mensajes;
  };
  const Caso casos[] = {
      {"doble clic en el archivo",
       [](TFormaFormatos& f) {
         // Activating the single list entry puts its full path in Rutas, and BotonEdicion then
         // accepts it.
         ASSERT_EQ(f.ArchivoLista->count(), 1);
         emit f.ArchivoLista->itemActivated(f.ArchivoLista->item(0));
         EXPECT_EQ(f.Rutas->text(), "C:\\VRL\\consulta\\ticket.fmt");
         prueba::Pulsa(f, "BotonEdicion");
       },
       true, "C:\\VRL\\consulta\\ticket.fmt", {}},
      {"otra carpeta tecleada",
       [](TFormaFormatos& f) {
         f.Rutas->clear();
         prueba::Teclea(f, "Rutas", "c:\\vrl\\otros");
         // Enter on a typed folder lists its files and keeps the dialog open. Both boxes then show
         // the folder in the form checked below.
         prueba::Tecla(f, "Rutas", Qt::Key_Return);
         ASSERT_TRUE(f.isVisible());
         EXPECT_EQ(f.rutformato->text(), "C:\\VRL\\otros");
         EXPECT_EQ(f.Rutas->text(), "C:\\VRL\\otros");
         EXPECT_EQ(f.ArchivoLista->item(0)->text(), "carta.fmt");
         // Appending a file name to the shown folder and pressing BotonEdicion picks that file.
         prueba::Teclea(f, "Rutas", "\\carta.fmt");
         prueba::Pulsa(f, "BotonEdicion");
       },
       true, "C:\\VRL\\otros\\carta.fmt", {}},
      {"un archivo que no existe",
       [](TFormaFormatos& f) {
         // The typed name is appended to the shown folder, so the message names the full path that
         // was not found.
         prueba::Teclea(f, "Rutas", "\\nada.fmt");
         prueba::Pulsa(f, "BotonEdicion");
       },
       false, "previo.fmt", {"El Formato C:\\VRL\\consulta\\nada.fmt No Existe"}},
      {"cancelado", [](TFormaFormatos& f) { prueba::Pulsa(f, "BitBtn3"); }, false, "previo.fmt", {}},
      {"Esc", [](TFormaFormatos& f) { prueba::Tecla(f, "Rutas", Qt::Key_Escape); }, false, "previo.fmt", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ui::PuertaModal::LimpiaMensajes();
    ui::PuertaModal::Espera("TFormaFormatos", [&](QDialog& d) {
      auto& f = static_cast<TFormaFormatos&>(d);
      // In format-picking mode the range boxes are hidden and both folder boxes start at the
      // consulta folder.
      EXPECT_TRUE(f.Rangos->isHidden());
      EXPECT_EQ(f.rutformato->text(), "C:\\VRL\\consulta");
      EXPECT_EQ(f.Rutas->text(), "C:\\VRL\\consulta");
      c.eleccion(f);
    });
    // The format is preset so that failed or cancelled picks can be seen to leave it untouched.
    QString formato = "previo.fmt";
    // EligeFormato returns true only when a file was picked.
    EXPECT_EQ(EligeFormato(formato), c.elegido);
    EXPECT_EQ(formato, c.formato);
    EXPECT_EQ(Mensajes(), c.mensajes);
  }
}

TEST_F(FormatosTest, DisenarFormatoAbreElEditorEnConsulta) {
  TFormaFormatos forma;
  ui::PuertaModal::Espera("TFormaEdicion", [](QDialog& d) {
    auto& editor = static_cast<TFormaEdicion&>(d);
    // Outside format picking, BotonEdicion opens the format editor in Editor mode, starting in the
    // consulta folder.
    EXPECT_EQ(editor.Modo(), ModoEdicion::Editor);
    EXPECT_EQ(editor.AbreFormato->InitialDir, "C:\\VRL\\consulta");
    editor.Close();
  });
  forma.BotonEdicionClick();
  EXPECT_EQ(forma.Tag(), 1);
  // Once the editor has closed, FormaEdicion() no longer points at it.
  EXPECT_EQ(FormaEdicion(), nullptr);
}
