/*
 * Tests for the catalogue browser window. Each test builds DBF tables through the fixture, opens
 * the window on a menu entry or table with Navega, and then checks the grid, indexes, sums,
 * templates, exports and detail windows. Modal dialogs are scripted ahead: a PuertaModal::Espera
 * handler is registered before the click or action that opens its dialog, and it then runs against
 * that dialog. User-facing messages are collected and checked at the end through Mensajes(), so a
 * test that expects silence asserts an empty list.
 */
#include "reports/OrdenPor.h"
#include "reports/Tipos.h"
#include "reports/catalogo_prueba.h"
#include "support/LanzadorGrabador.h"
#include "support/LibroPrueba.h"
#include "support/Proceso.h"

#include "platform/ui/Eventos.h"
#include "platform/ui/RejillaDatos.h"

#include "platform/fs/Texto.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

namespace {

// Empty subclass that only gives the TEST_F cases their own name over the CatalogoPrueba fixture.
class CatalogoTest : public CatalogoPrueba {};

// Table, leading fields and their titles. A "c<n>" field leaves that column's own field in place,
// and an "e<n>" title blanks its title, so positions 6 to 9 keep table order with empty titles.
const CatalogoMenu kMenuInventario{"inventar.dbf",
                                   {"CLPRO_I", "DSCPR_I", "UMEDI_I", "EXIST_I", "PPUBL_I", "c6", "c7", "c8", "c9"},
                                   {"Producto", "Descripción", "unid. Med.", "Existencias", "Precio Publ.", "e6",
                                    "e7", "e8", "e9"}};

// Rows are inserted out of order (P3, P1, P2), so any ordering the window applies shows up in the
// results. Sorting by description gives ARANDELA, MARTILLO, TORNILLO, which is P1, P2, P3.
void Productos() {
  CatalogoPrueba::CreaTabla("inventar.dbf", {{"CLPRO_I", "DSCPR_I", "EXIST_I", "PPUBL_I"},
                                             {{"P3", "TORNILLO", 40, 1.5},
                                              {"P1", "ARANDELA", 10, 0.25},
                                              {"P2", "MARTILLO", 3, 120}}});
}

}  // namespace

TEST_F(CatalogoTest, AbreLaTablaEnSuOrdenConLasColumnasYTitulosDeSusCatalogos) {
  Productos();
  Clientes();
  std::unique_ptr<ui::Forma> ventana = CreaNavegadorCatalogo(kMenuInventario);
  auto& c = static_cast<TFormaCatalogo&>(*ventana);
  EXPECT_EQ(c.windowTitle(), "Catalogos");
  // Ordered by description; the leading columns as the menu asks, titled
  // from confcamp.cmp until shown, the others in table order.
  EXPECT_EQ(c.TablaConsulta->IndexName(), "DSCPR_I");
  // Descriptions sort as ARANDELA < MARTILLO < TORNILLO, so the keys read P1, P2, P3 even though
  // the rows went in as P3, P1, P2.
  EXPECT_EQ(Columna(c, "CLPRO_I"), (QStringList{"P1", "P2", "P3"}));
  // Five titles come from the menu; the sixth is blank because its title is the "e6" placeholder.
  EXPECT_EQ(Titulos(c).mid(0, 6),
            (QStringList{"Producto", "Descripción", "unid. Med.", "Existencias", "Precio Publ.", ""}));
  const QStringList campos = c.TablaConsulta->NombresCampos();
  EXPECT_EQ(c.DetalleCatalogo->Columna(3).campo, "EXIST_I");
  // Column 5 comes from the "c6" placeholder, so it keeps the table's sixth field.
  EXPECT_EQ(c.DetalleCatalogo->Columna(5).campo, campos[5]);
  // Every table field gets a column, not only the nine the menu names.
  EXPECT_EQ(c.DetalleCatalogo->Columnas(), campos.size());
  EXPECT_EQ(c.Indices->count(), 3);
  // Closes this window before the second scenario opens another one.
  ventana.reset();

  // An "e<n>" title empties that title; a "c<n>" field keeps the column's.
  Navega(CatalogoMenu{"cliente.dbf", {}, {}}, [](TFormaCatalogo& c) {
    // With no fields or titles in the menu entry, the customer table opens on the ICLACLI index.
    EXPECT_EQ(c.TablaConsulta->IndexName(), "ICLACLI");
    // Shown: every title comes from Campos.DBF.
    EXPECT_EQ(Titulos(c).mid(0, 3), (QStringList{"Clave del Cliente", "Nombre del Cliente", "Teléfono"}));
    // Reconfigures the open window in place, with the same placeholder rules as the menu entry.
    c.ConfiguraColumnasCatalogo("cliente.dbf", {"NOMBR_C", "c2"}, {"Nombre", "e2"});
    EXPECT_EQ(Titulos(c).mid(0, 2), (QStringList{"Nombre", ""}));
    EXPECT_EQ(c.DetalleCatalogo->Columna(0).campo, "NOMBR_C");
    // The "c2" placeholder replaces nothing, so column 1 is expected to report NOMBR_C as well.
    EXPECT_EQ(c.DetalleCatalogo->Columna(1).campo, "NOMBR_C");
    // Reconfiguring the columns never unlocks the grid for editing.
    EXPECT_TRUE(c.DetalleCatalogo->SoloLectura());
  });
  // None of the steps above is expected to raise a message.
  EXPECT_EQ(Mensajes(), QStringList());
}

TEST_F(CatalogoTest, BuscaPorElIndiceElegido) {
  Clientes();
  // One search: the radio button to pick, the text to type, the index the table should switch to
  // and the customer key it should land on.
  struct Caso {
    const char* opcion;
    const char* texto;
    const char* indice;
    const char* cliente;
  };
  // Searching key "25" by clave is expected to land on customer 30, and "GAR" by name on customer
  // 10.
  for (const Caso& caso : {Caso{"Nombre", "GAR", "NOMBR_C", "10"}, Caso{"Clave", "25", "ICLACLI", "30"},
                           Caso{"Direccion", "J", "DIREC_C", "20"}}) {
    SCOPED_TRACE(caso.opcion);
    Navega("cliente.dbf", [&](TFormaCatalogo& c) {
      ui::PuertaModal::Espera("TFormaBusqueda", [&](QDialog& d) {
        // The customer table offers an address search, so that option must be visible.
        EXPECT_FALSE(prueba::Componente(d, "Direccion")->isHidden());
        prueba::Pulsa(d, caso.opcion);
        prueba::Teclea(d, "CajaBuscar", caso.texto);
        prueba::Pulsa(d, "BotonAceptar");
      });
      // The menu action opens TFormaBusqueda, which the handler above then fills in and accepts.
      c.Buscar1->trigger();
      EXPECT_EQ(c.TablaConsulta->IndexName(), caso.indice);
      EXPECT_EQ(c.TablaConsulta->FieldByName("CLCLI_C").AsString(), caso.cliente);
    });
  }
  // A table without indexes has nothing to search by.
  db::Tabla::Crea(kDatosReporte, "libre.dbf", {{"NOMBRE", 'C', 10, 0}});
  // A table created with no tags gives the search dialog nothing to offer. The button only reports
  // kSinIndice.
  Navega("libre.dbf", [](TFormaCatalogo& c) { prueba::Pulsa(c, "BotonBuscar"); });
  EXPECT_EQ(Mensajes(), QStringList{kSinIndice});
}

TEST_F(CatalogoTest, SumaFlotantesYEnterosCortosNoOtrosCampos) {
  Clientes();
  // 99999.99 + 0.01 sums to 100,000.00, which checks the thousands separator and the right-aligned
  // width of the message.
  CreaTabla("cuepagar.dbf", {{"NUCOM_CP", "SALDO_CP"}, {{1, 99999.99}, {2, 0.01}}});
  struct Caso {
    const char* tabla;
    const char* campo;
    QString mensaje;
  };
  // Floating and short numeric fields are summed; a wide whole number and a text field are refused
  // with kNoSumable.
  const Caso casos[] = {
      {"cliente.dbf", "SALDO_C", "La suma es =      1,170.75"},
      {"cliente.dbf", "DCRED_C", "La suma es =         52.00"},  // N(4,0), read as a small integer
      {"cuepagar.dbf", "SALDO_CP", "La suma es =    100,000.00"},
      {"cuepagar.dbf", "NUCOM_CP", kNoSumable},  // a wide whole number
      {"cliente.dbf", "NOMBR_C", kNoSumable},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.campo);
    // Cleared for each case so that each case leaves exactly one message.
    ui::PuertaModal::LimpiaMensajes();
    Navega(caso.tabla, [&](TFormaCatalogo& c) {
      c.DetalleCatalogo->SetSelectedIndex(ColumnaDe(c, caso.campo));
      c.Sumar1->trigger();
      // A sum walks the table to its end, so the cursor should sit at Eof. A refused sum is not
      // checked for this.
      if (caso.mensaje != kNoSumable) {
        EXPECT_TRUE(c.TablaConsulta->Eof());
      }
    });
    EXPECT_EQ(Mensajes(), QStringList{caso.mensaje});
  }
}

TEST_F(CatalogoTest, LaClaseDeColumnaDesdeSuTitulo) {
  Clientes();
  // Queues the answer for the TFormaTipos dialog that the next header click opens: picks a class
  // and optionally ticks AcumulaNumerico before accepting with BitBtn1.
  const auto elige = [](const char* clase, bool acumula) {
    ui::PuertaModal::Espera("TFormaTipos", [=](QDialog& d) {
      prueba::Pulsa(d, clase);
      if (acumula) static_cast<TFormaTipos&>(d).AcumulaNumerico->setChecked(true);
      prueba::Pulsa(d, "BitBtn1");
    });
  };
  Navega("cliente.dbf", [&](TFormaCatalogo& c) {
    const int saldo = ColumnaDe(c, "SALDO_C");
    const int nombre = ColumnaDe(c, "NOMBR_C");
    QHeaderView* titulos = c.DetalleCatalogo->horizontalHeader();
    elige("Moneda", false);
    // Currency on a text column is refused with kNoNumerica, and the header keeps no colour.
    emit titulos->sectionClicked(nombre);
    EXPECT_EQ(Mensajes(), QStringList{kNoNumerica});
    EXPECT_FALSE(c.DetalleCatalogo->Columna(nombre).colorTitulo.isValid());

    elige("Numero", true);
    emit titulos->sectionClicked(saldo);
    // The colour is checked both on the column and through the model's header data, so the view
    // really shows it.
    EXPECT_EQ(c.DetalleCatalogo->Columna(saldo).colorTitulo, kColorNumero);
    EXPECT_EQ(c.DetalleCatalogo->model()->headerData(saldo, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
              kColorNumero);
    // Ticking AcumulaNumerico prefixes the title with "+".
    EXPECT_EQ(c.DetalleCatalogo->Columna(saldo).titulo, "+Saldo");
    elige("Moneda", true);  // already marked: no second "+"
    emit titulos->sectionClicked(saldo);
    EXPECT_EQ(c.DetalleCatalogo->Columna(saldo).colorTitulo, kColorMoneda);
    EXPECT_EQ(c.DetalleCatalogo->Columna(saldo).titulo, "+Saldo");

    elige("Cadena", false);
    emit titulos->sectionClicked(nombre);
    EXPECT_EQ(c.DetalleCatalogo->Columna(nombre).colorTitulo, kColorCadena);
    elige("NoVisible", false);
    emit titulos->sectionClicked(nombre);
    // The NoVisible class hides the column rather than recolouring it.
    EXPECT_FALSE(CamposVisibles(c).contains("NOMBR_C"));
    // Cancelled: nothing changes.
    ui::PuertaModal::Espera("TFormaTipos", [](QDialog& d) { prueba::Pulsa(d, "BitBtn2"); });
    emit titulos->sectionClicked(saldo);
    // Every field comes back, titled again.
    prueba::Pulsa(c, "TodosCampos");
    EXPECT_TRUE(CamposVisibles(c).contains("NOMBR_C"));
    EXPECT_EQ(c.DetalleCatalogo->Columna(saldo).titulo, "Saldo");
  });
}

TEST_F(CatalogoTest, ModificarPideLaClaveDelAdministrador) {
  Clientes();
  Navega("cliente.dbf", [](TFormaCatalogo& c) {
    // The password "caja" is refused and the grid stays read only; "adm" unlocks it. Only the
    // refusal produces a message.
    for (const char* clave : {"caja", "adm"}) {
      ui::PuertaModal::Espera("TFormaAdministrador", [clave](QDialog& d) {
        prueba::Teclea(d, "Clave", clave);
        prueba::Pulsa(d, "BitBtn1");
      });
      prueba::Pulsa(c, "BotonCambios");
      EXPECT_EQ(c.DetalleCatalogo->SoloLectura(), QString(clave) == "caja");
    }
    // Closing makes it read only again.
    c.Close();
    EXPECT_TRUE(c.DetalleCatalogo->SoloLectura());
  });
  // The single message is the refusal of "caja".
  EXPECT_EQ(Mensajes(), QStringList{kPasswordInvalido});
}

TEST_F(CatalogoTest, ElOrdenSeEligeEntreOchoIndicesConSuDescripcion) {
  Productos();
  Navega(kMenuInventario, [](TFormaCatalogo& c) {
    // The close box accepts the choice checked.
    ui::PuertaModal::Espera("TFormaOrdenarPor", [](QDialog& d) {
      auto& o = static_cast<TFormaOrdenarPor&>(d);
      EXPECT_EQ(o.Opciones[0]->text(), "ICLPRO");
      EXPECT_EQ(o.Etiquetas[0]->text(), "Clave del Producto");
      EXPECT_EQ(o.Etiquetas[1]->text(), "Descripción del Producto");
      EXPECT_TRUE(o.Opciones[3]->isHidden());
      EXPECT_TRUE(o.Etiquetas[3]->isHidden());
      o.Opciones[2]->setChecked(true);
      o.close();
    });
    prueba::Pulsa(c, "BotonIndices");
    EXPECT_EQ(c.TablaConsulta->IndexName(), "CODIG_I");
    // BitBtn2 cancels, so checking option 0 first must not change the CODIG_I order.
    ui::PuertaModal::Espera("TFormaOrdenarPor", [](QDialog& d) {
      static_cast<TFormaOrdenarPor&>(d).Opciones[0]->setChecked(true);
      prueba::Pulsa(d, "BitBtn2");
    });
    c.AsignaOrden1->trigger();
    EXPECT_EQ(c.TablaConsulta->IndexName(), "CODIG_I");
    // "Ver Reporte" names it.
    prueba::Pulsa(c, "BotonReporte");
  });
  // The only message is the one "Ver Reporte" showed with the current index name.
  EXPECT_EQ(Mensajes(), QStringList{"CODIG_I"});

  // Nine indexes: the first eight are offered; one without a catalogue
  // entry under its own name.
  QVector<db::DefTag> tags;
  // Nine tags, T1 to T9, over fields C1 to C9. None has a catalogue description.
  for (int i = 1; i <= 9; ++i) tags.push_back({QStringLiteral("T%1").arg(i), QStringLiteral("C%1").arg(i)});
  QVector<db::DefCampo> campos;
  for (int i = 1; i <= 9; ++i) campos.push_back({QStringLiteral("C%1").arg(i), 'C', 5, 0});
  db::Tabla::Crea(kDatosReporte, "nueve.dbf", campos, tags);
  Navega("nueve.dbf", [](TFormaCatalogo& c) {
    ui::PuertaModal::Espera("TFormaOrdenarPor", [](QDialog& d) {
      auto& o = static_cast<TFormaOrdenarPor&>(d);
      QStringList nombres, descripciones;
      // kOpciones is the number of option slots; hidden ones are recorded as empty names.
      for (int k = 0; k < TFormaOrdenarPor::kOpciones; ++k) {
        nombres << (o.Opciones[k]->isHidden() ? QString() : o.Opciones[k]->text());
        descripciones << o.Etiquetas[k]->text();
      }
      // Only the first eight tags fit, and without catalogue entries each label repeats the tag
      // name.
      EXPECT_EQ(nombres, (QStringList{"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8"}));
      EXPECT_EQ(descripciones, nombres);
      o.Opciones[7]->setChecked(true);
      prueba::Pulsa(d, "BitBtn1");
    });
    prueba::Pulsa(c, "BotonIndices");
    EXPECT_EQ(c.TablaConsulta->IndexName(), "T8");
  });
}

// Shows columns 0 to 2 only, renames column 1 and saves the template.
TEST_F(CatalogoTest, LaPlantillaGuardaIndiceYColumnasYMuestraSoloSusCampos) {
  Productos();
  Navega(kMenuInventario, [](TFormaCatalogo& c) {
    c.TablaConsulta->SetIndexName("CODIG_I");
    for (int i = 0; i < c.DetalleCatalogo->Columnas(); ++i)
      if (i > 2) c.DetalleCatalogo->SetColumnaVisible(i, false);
    c.DetalleCatalogo->SetTituloColumna(1, "Artículo");
    c.GuardarPlantilla1->trigger();
  });
  // The .xla file holds the index name on a single line.
  EXPECT_EQ(fs::LeeLineas("C:\\VRL\\inventar.xla"), QStringList{"CODIG_I"});
  // The .pla file has one line per visible column, in the form field, tab, width, tab, title. The
  // renamed DSCPR_I line ends with its new title.
  const QStringList plantilla = fs::LeeLineas("C:\\VRL\\inventar.pla");
  ASSERT_EQ(plantilla.size(), 3);
  EXPECT_TRUE(plantilla[1].startsWith("DSCPR_I\t"));
  EXPECT_TRUE(plantilla[1].endsWith("\tArtículo"));

  // Reopened: the template's columns and titles, still ordered by
  // description; the other fields hidden until asked for.
  Navega(kMenuInventario, [](TFormaCatalogo& c) {
    // The saved CODIG_I is not applied on reopening; the description order stays.
    EXPECT_EQ(c.TablaConsulta->IndexName(), "DSCPR_I");
    EXPECT_EQ(CamposVisibles(c), (QStringList{"CLPRO_I", "DSCPR_I", "UMEDI_I"}));
    EXPECT_EQ(Titulos(c)[1], "Artículo");
    prueba::Pulsa(c, "TodosCampos");
    EXPECT_EQ(CamposVisibles(c).size(), c.TablaConsulta->FieldCount());
    // CheckPlantilla toggles between only the template's fields and all fields.
    c.CheckPlantilla->click();
    EXPECT_EQ(CamposVisibles(c), (QStringList{"CLPRO_I", "DSCPR_I", "UMEDI_I"}));
    c.CheckPlantilla->click();
    EXPECT_EQ(CamposVisibles(c).size(), c.TablaConsulta->FieldCount());
  });
  // A template naming a field the table lacks: the table's error, nothing
  // hidden; the window still opens.
  EscribeLineas("C:\\VRL\\inventar.pla", {"CLPRO_I\t80\tClave", "NOEXISTE\t80\tOtro"});
  Navega(kMenuInventario, [](TFormaCatalogo& c) {
    // Only the template's valid field stays visible, and the table's error becomes the one
    // message.
    EXPECT_EQ(CamposVisibles(c), QStringList{"CLPRO_I"});
    prueba::Pulsa(c, "TodosCampos");
    c.CheckPlantilla->click();
    EXPECT_EQ(CamposVisibles(c).size(), c.TablaConsulta->FieldCount());
  });
  EXPECT_EQ(Mensajes().size(), 1);
  // The message text is streamed on failure so that the table's wording can be seen.
  EXPECT_TRUE(Mensajes().value(0).contains("NOEXISTE")) << Mensajes().value(0).toStdString();
}

TEST_F(CatalogoTest, BordesExportaCadaCampoYAbreLaHojaDeCalculo) {
  // Sets up the spreadsheet program that exporting launches.
  ConHojaCalculo();
  CreaTabla("cuepagar.dbf", {{"NUCOM_CP", "NOMBR_CP", "SALDO_CP", "FEVEN_CP"},
                             {{7, "FERRETERA", 91.8, QDate(2024, 4, 30)}}});
  struct Caso {
    const char* tecleado;
    const char* archivo;
  };
  // A name typed without an extension is saved as .xlsx; a .txt name is written as tab-separated
  // text.
  for (const Caso& caso : {Caso{"C:\\EXPORTA\\pagos", "C:\\EXPORTA\\pagos.xlsx"},
                           Caso{"C:\\EXPORTA\\pagos.txt", "C:\\EXPORTA\\pagos.txt"}}) {
    SCOPED_TRACE(caso.tecleado);
    // Records process launches instead of running them. It is declared inside the loop so each
    // case starts with no launches.
    prueba::LanzadorGrabador lanzador;
    Navega("cuepagar.dbf", [&](TFormaCatalogo& c) {
      // Column 1 is hidden, yet the export still writes its (empty) field.
      c.DetalleCatalogo->SetColumnaVisible(1, false);  // hidden fields go too
      ui::PuertaModal::Espera("DialogoGuarda", [&](QDialog& d) { prueba::EligeArchivo(d, caso.tecleado); });
      prueba::Pulsa(c, "BotonBordes");
    });
    ASSERT_EQ(lanzador.iniciados.size(), 1);
    // The spreadsheet program is launched once, with "--abre" and the local form of the saved
    // path.
    EXPECT_EQ(lanzador.iniciados[0], (proc::Orden{"hojacalc", {"--abre", fs::Local(caso.archivo)}, {}}));
    if (QString(caso.archivo).endsWith("xlsx")) {
      const LibroLeido libro = LeeLibro(caso.archivo);
      ASSERT_EQ(libro.error, "");
      ASSERT_EQ(libro.filas.size(), 1u);
      const QStringList fila = libro.filas[0];
      // Numbers are written as formulas; 91.8 carries a two-decimal number format, and the date is
      // written as day/month/year.
      EXPECT_TRUE(fila.value(0).startsWith("=7 ")) << fila.value(0).toStdString();
      EXPECT_EQ(fila.value(2), "FERRETERA");
      // An amount shows two decimals, as the screens show amounts.
      EXPECT_TRUE(fila.contains("=91.8 [#,##0.00]")) << fila.join('|').toStdString();
      EXPECT_TRUE(fila.contains("30/04/2024"));
    } else {
      // The text export is read as Windows-1252, with fields separated by tabs and the hidden
      // empty field as an empty cell.
      const QString texto = fs::DeCp1252(fs::LeeBytes(caso.archivo));
      EXPECT_TRUE(texto.startsWith("7\t\tFERRETERA\t")) << texto.toStdString();
      EXPECT_TRUE(texto.contains("\t91.8\t"));
    }
  }
}

TEST_F(CatalogoTest, ElDetalleAbreLaVentanaRegistradaDeLaTabla) {
  Clientes();
  CreaTabla("cuepagar.dbf", {{"NUCOM_CP", "NOMBR_CP"}, {{7, "FERRETERA"}}});
  CreaTabla("cucobrar.dbf", {{"NUFAC_CC", "CLCLI_CC", "NOMBR_CC", "TIMOV_CC"}, {{55, "10", "GARCIA", "1"}}});
  std::vector<RegistroCatalogo> abiertos;
  const auto apertura = [&](const RegistroCatalogo& r) { abiertos.push_back(r); };
  // Registers a detail-window opener per table. The second name is given in capitals while the
  // window is opened in lowercase, so table names are matched regardless of case.
  UneAperturaCatalogo("cliente.dbf", apertura);
  UneAperturaCatalogo("CUCOBRAR.DBF", apertura);
  Navega(CatalogoMenu{"cliente.dbf", {"NOMBR_C", "CLCLI_C", "c3"}, {"Nombre", "Clave", "e3"}},
         [](TFormaCatalogo& c) {
           c.Usuario->setText("3");
           // Last then double-click on row 3 gives the first record; First then F2 gives the
           // second. Cuepagar has no opener, so its F2 adds nothing and raises no message.
           c.TablaConsulta->Last();
           prueba::DobleClic(c.DetalleCatalogo->viewport(),
                             c.DetalleCatalogo->visualRect(c.DetalleCatalogo->model()->index(3, 0)).center());
           c.TablaConsulta->First();
           prueba::Tecla(c, "DetalleCatalogo", Qt::Key_F2);
         });
  Navega("cucobrar.dbf", [](TFormaCatalogo& c) { prueba::Tecla(c, "DetalleCatalogo", Qt::Key_F2); });
  Navega("cuepagar.dbf", [](TFormaCatalogo& c) { prueba::Tecla(c, "DetalleCatalogo", Qt::Key_F2); });
  // Clears both registrations so later tests open no detail windows.
  UneAperturaCatalogo("cliente.dbf", {});
  UneAperturaCatalogo("cucobrar.dbf", {});
  ASSERT_EQ(abiertos.size(), 3u);
  // The key comes from the first visible column, which the menu set to NOMBR_C.
  EXPECT_EQ(abiertos[0].clave, "A*B");  // the first visible column, as configured
  EXPECT_EQ(abiertos[0].usuario, "3");
  EXPECT_EQ(abiertos[1].clave, "GARCIA LUIS");  // the first row by key
  EXPECT_EQ(abiertos[2].clave, "55");
  EXPECT_EQ(abiertos[2].cuartaColumna, "GARCIA");
  EXPECT_EQ(Mensajes(), QStringList());
}

namespace {

// A picture file of one colour, in Windows form.
void Imagen(const QString& ruta, QColor color, const char* formato) {
  fs::CreaCarpeta(fs::CarpetaDe(ruta));
  QImage imagen(8, 6, QImage::Format_RGB32);
  imagen.fill(color);
  ASSERT_TRUE(imagen.save(fs::Local(ruta), formato));
}

}  // namespace

TEST_F(CatalogoTest, LasImagenesDeCuatroProductos) {
  Imagen("C:\\FOTOS\\martillo.png", Qt::red, "PNG");
  Imagen("C:\\VRL\\blanco.bmp", Qt::white, "BMP");
  // P1 and P3 have no picture and P2 names a file that does not exist; all of them should fall
  // back to C:\VRL\blanco.bmp.
  CreaTabla("inventar.dbf", {{"CLPRO_I", "DSCPR_I", "EXIST_I", "IMAGE_I"},
                             {{"P1", "ARANDELA", 10, ""},
                              {"P2", "BROCA", 4, "C:\\FOTOS\\no.jpg"},
                              {"P3", "CLAVO", 500, ""},
                              {"P4", "MARTILLO", 3, "C:\\FOTOS\\martillo.png"},
                              {"P5", "PINZAS", 7, ""},
                              {"P6", "TORNILLO", 40, ""}}});
  CatalogoMenu menu = kMenuInventario;
  menu.imagenes = true;
  // Each of the four boxes is read as its text lines joined by spaces, followed by the file name
  // of its picture.
  const auto tira = [](const TFormaCatalogo& c) {
    QStringList filas;
    for (int k = 0; k < 4; ++k)
      filas << c.Cajas[k]->Lineas().join(u' ') + " " + fs::NombreArchivo(c.Imagenes[k]->property("archivo").toString());
    return filas;
  };
  Navega(menu, [&](TFormaCatalogo& c) {
    EXPECT_TRUE(c.DetalleCatalogo->isHidden());
    EXPECT_EQ(tira(c), (QStringList{"P1 ARANDELA 10 blanco.bmp", "P2 BROCA 4 blanco.bmp", "P3 CLAVO 500 blanco.bmp",
                                    "P4 MARTILLO 3 martillo.png"}));
    // Filling the four boxes advances the cursor past them, so it rests on P5.
    EXPECT_EQ(c.TablaConsulta->FieldByName("CLPRO_I").AsString(), "P5");
    EXPECT_FALSE(c.Imagenes[3]->pixmap().isNull());
    // The navigator moves and the strip follows; past the end the last
    // product repeats.
    c.DBNavigator1->Pulsa(ui::Navegador::Ultimo);
    // At the last record all four boxes repeat P6 instead of showing empty slots.
    EXPECT_EQ(tira(c), QStringList(4, "P6 TORNILLO 40 blanco.bmp"));
    // A click on the strip closes the window.
    QTest::mouseClick(c.Panel2, Qt::LeftButton);
    EXPECT_FALSE(c.isVisible());
  });
}

TEST_F(CatalogoTest, BusquedaAvanzadaYCuentaDeRegistros) {
  Productos();
  QStringList pedidos;
  // The product search is handed the current key. It answers P3 the first time and NADA
  // afterwards.
  UneBusquedaProductoCatalogo([&](const QString& inicial) {
    pedidos << inicial;
    return pedidos.size() == 1 ? QString("P3") : QString("NADA");
  });
  Navega(kMenuInventario, [](TFormaCatalogo& c) {
    // The first trigger starts from P1, switches to the ICLPRO index and moves to P3.
    c.TablaConsulta->Last();  // TORNILLO, P3
    c.TablaConsulta->First();  // ARANDELA, P1
    c.BusquedaAvanzada1->trigger();
    EXPECT_EQ(c.TablaConsulta->IndexName().toUpper(), "ICLPRO");
    EXPECT_EQ(c.TablaConsulta->FieldByName("CLPRO_I").AsString(), "P3");
    // NADA is not a key, so the cursor stays on P3.
    c.BusquedaAvanzada1->trigger();  // a key that is not there: it stays
    EXPECT_EQ(c.TablaConsulta->FieldByName("CLPRO_I").AsString(), "P3");
    // A double-click on the status bar writes the record count into the first panel.
    emit ui::Eventos::De(c.BarraDeEstado).DblClick();
    EXPECT_EQ(c.PanelesEstado[0]->text(), "Registros  3");
  });
  // Only the products have it.
  Clientes();
  // Not called for customers, so only two requests are recorded: P1 and P3.
  Navega("cliente.dbf", [](TFormaCatalogo& c) { c.BusquedaAvanzada1->trigger(); });
  UneBusquedaProductoCatalogo({});
  EXPECT_EQ(pedidos, (QStringList{"P1", "P3"}));
}

namespace {

// Another station edits customer 20's name until told, then saves it.
RUTINA_HIJA(EditaCliente) {
  // The data folder comes as the first argument. The routine returns 1 if customer 20 is missing.
  db::Tabla t;
  t.SetCarpeta(argumentos.value(0));
  t.SetNombreTabla("cliente.dbf");
  t.SetIndexName("ICLACLI");
  t.Open();
  if (!t.FindKey({"20"})) return 1;
  // Between Edit and Post this process keeps the record for customer 20 in edit while the parent
  // runs its checks.
  t.Edit();
  t.FieldByName("NOMBR_C").SetAsString("DE LA OTRA");
  prueba::AvisaPadre("EDITANDO");
  prueba::EsperaPadre();
  t.Post();
  return 0;
}

}  // namespace

TEST_F(CatalogoTest, UnRenglonQueOtraEstacionEditaNoSeModificaAqui) {
  Clientes();
  prueba::ProcesoHijo otra("EditaCliente", {kDatosReporte});
  // Waits until the other process holds the record before opening the window.
  ASSERT_EQ(otra.EsperaLinea(), "EDITANDO");
  Navega("cliente.dbf", [&](TFormaCatalogo& c) {
    // Answers the administrator prompt that BotonCambios raises.
    prueba::RespondeClave("adm");
    prueba::Pulsa(c, "BotonCambios");
    ASSERT_FALSE(c.DetalleCatalogo->SoloLectura());
    ASSERT_TRUE(c.TablaConsulta->FindKey({"20"}));
    c.DetalleCatalogo->SetSelectedIndex(ColumnaDe(c, "NOMBR_C"));
    c.DetalleCatalogo->setFocus();
    // Typing starts an edit on the row held by the other process. It must fail with a message that
    // the record is locked ("bloqueado") and leave the table browsing.
    QTest::keyClicks(c.DetalleCatalogo, "X");
    EXPECT_EQ(Mensajes().size(), 1);
    EXPECT_TRUE(Mensajes().value(0).contains("bloqueado")) << Mensajes().value(0).toStdString();
    EXPECT_EQ(c.TablaConsulta->State(), db::Dataset::Estado::Navegando);
    // Lets the other process post its change and checks that it exits with 0.
    otra.Envia("guarda");
    EXPECT_EQ(otra.Espera(), 0);
    // Refresh rereads the row, so the other station's name shows here.
    c.TablaConsulta->Refresh();
    EXPECT_EQ(c.TablaConsulta->FieldByName("NOMBR_C").AsString(), "DE LA OTRA");
  });
}
