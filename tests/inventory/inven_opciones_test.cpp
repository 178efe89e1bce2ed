// The product window's searches, orders and moves, its printing through the
// print format, and the small commands of its Archivo, Opciones and Ayuda
// menus.

#include "inventory/ConPro.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/print/Impresora.h"
#include "platform/print/Impresoras.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/RejillaDatos.h"
#include "reports/ProtocoloReporte.h"
#include "support/LanzadorGrabador.h"
#include "ventana_inventario.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <functional>

namespace {

using prueba::Pulsa;
using prueba::Tecla;
using prueba::Teclea;

// Fixture with three products in warehouse 1 whose key, code and description orders all differ: by
// key A1, B2, D4; by code B2 (120), D4 (333), A1 (750); by description Clavo, Martillo, Serrucho.
class OpcionesInventario : public VentanaInventario {
 protected:
  void SetUp() override {
    VentanaInventario::SetUp();
    Producto({{"CLPRO_I", "A1"}, {"CODIG_I", "750"}, {"DSCPR_I", "Martillo"}, {"ALMAC_I", "1"}});
    Producto({{"CLPRO_I", "B2"}, {"CODIG_I", "120"}, {"DSCPR_I", "Clavo"}, {"ALMAC_I", "1"}});
    Producto({{"CLPRO_I", "D4"}, {"CODIG_I", "333"}, {"DSCPR_I", "Serrucho"}, {"ALMAC_I", "1"}});
  }
  void TearDown() override {
    // The global printer and the printer list are reset before the base teardown, so the PDF
    // printer the print test installs does not carry into the next test.
    print::Impresora::Global().Restablece();
    print::RefrescaImpresoras();
    VentanaInventario::TearDown();
  }

  // "Buscar" answered with the text, by key (F1) or by description (F2).
  static void Busca(TFormaInventario& f, const QString& texto, bool porClave) {
    // The answer is registered before the button is pressed, because the press opens the search
    // dialog modally and that dialog runs this handler.
    ui::PuertaModal::Espera("TFormaBusqueda", [texto, porClave](QDialog& d) {
      // F1 or F2 in the search box chooses key or description search before the text is typed.
      Tecla(d, "CajaBuscar", porClave ? Qt::Key_F1 : Qt::Key_F2);
      Teclea(d, "CajaBuscar", texto);
      Pulsa(d, "BotonAceptar");
    });
    Pulsa(f, "BotonBuscar");
  }

  // Runs pdftotext with -layout and writes to standard output ("-"), waiting up to 20 seconds; if
  // the tool is missing or does not finish, the result is whatever output was read, possibly
  // empty.
  static QString Pdf(const QString& ruta) {
    QProcess texto;
    texto.start("pdftotext", {"-layout", ruta, "-"});
    texto.waitForFinished(20000);
    return QString::fromUtf8(texto.readAllStandardOutput());
  }
};

TEST_F(OpcionesInventario, BuscarPorClaveCaeAlCodigoYALaClaveMasCercana) {
  // Capitals or not; a text no key or description begins with is said and
  // the product shown stays.
  struct Caso {
    const char* texto;
    bool porClave;
    const char* encontrado;
    QString titulo;
    QStringList mensajes;
  };
  // The cases run in order and each starts where the previous one left the window, so "C" and "zz"
  // expect D4, the product the case before them found. "333" by key finds D4 through its code, and
  // "b" finds B2 despite the case.
  const Caso casos[] = {
      {"B2", true, "B2", kOrdenClave, {}},
      {"333", true, "D4", kOrdenClave, {}},
      {"C", true, "D4", kOrdenClave, {"No se encontró ningún producto que empiece con \"C\""}},
      {"b", true, "B2", kOrdenClave, {}},
      {"Ma", false, "A1", kOrdenDescripcion, {}},
      {"serr", false, "D4", kOrdenDescripcion, {}},
      {"zz", false, "D4", kOrdenDescripcion, {"No se encontró ningún producto que empiece con \"zz\""}},
  };
  TFormaInventario& f = Ventana();
  for (const Caso& c : casos) {
    // Cleared for each case so that only that case's messages are compared.
    ui::PuertaModal::LimpiaMensajes();
    Busca(f, c.texto, c.porClave);
    EXPECT_EQ(ui::PuertaModal::Mensajes(), c.mensajes) << c.texto;
    EXPECT_EQ(f.EditCLPRO_I->text(), c.encontrado) << c.texto;
    EXPECT_EQ(f.EditDSCPR_I->text(), Campo(c.encontrado, "DSCPR_I")) << c.texto;
    EXPECT_EQ(f.windowTitle(), c.titulo) << c.texto;
    // A key search leaves the table on tag ICLPRO and a description search on DSCPR_I.
    EXPECT_EQ(f.TablaInventario->IndexName(), c.porClave ? "ICLPRO" : "DSCPR_I") << c.texto;
  }
  // The order menu.
  const std::tuple<QAction*, QString, QString> ordenes[] = {
      {f.Cdigo21, kOrdenCodigo, "CODIG_I"}, {f.Dscripcin1, kOrdenDescripcion, "DSCPR_I"}, {f.Clave1, kOrdenClave, "ICLPRO"}};
  // Each order item sets both the window title and the table's index tag.
  for (const auto& [item, titulo, tag] : ordenes) {
    item->trigger();
    EXPECT_EQ(f.windowTitle(), titulo);
    EXPECT_EQ(f.TablaInventario->IndexName(), tag);
  }
}

TEST_F(OpcionesInventario, LasTeclasYElNavegadorMuevenDeProducto) {
  TFormaInventario& f = Ventana();
  // Ctrl+A moves back and Ctrl+S moves forward. From A1: S gives B2, S gives D4, and the next S
  // stays on D4 because it is the last of three; then A gives B2.
  const auto tecla = [&](int k) { Tecla(f, "", k, Qt::ControlModifier); };
  tecla(Qt::Key_A);
  EXPECT_EQ(f.EditCLPRO_I->text(), "A1");  // the first stays
  tecla(Qt::Key_S);
  EXPECT_EQ(f.EditCLPRO_I->text(), "B2");
  tecla(Qt::Key_S);
  tecla(Qt::Key_S);
  EXPECT_EQ(f.EditCLPRO_I->text(), "D4");
  tecla(Qt::Key_A);
  EXPECT_EQ(f.EditCLPRO_I->text(), "B2");
  // The navigator's Primero button returns to A1 from any position.
  f.DBNavigator1->Pulsa(ui::Navegador::Primero);
  EXPECT_EQ(f.EditCLPRO_I->text(), "A1");
  EXPECT_EQ(f.EditDSCPR_I->text(), "Martillo");

  // F12: the product lookup, from the current key.
  TFormaConProduct consulta;
  // The lookup is answered by typing D and Return, which lands the window on D4.
  ui::PuertaModal::Espera("TFormaConProduct", [](QDialog& d) {
    Tecla(d, "", Qt::Key_D);
    Tecla(d, "", Qt::Key_Return);
  });
  Tecla(f, "", Qt::Key_F12);
  EXPECT_EQ(f.EditCLPRO_I->text(), "D4");

  // While a product is entered they do nothing.
  Pulsa(f, "BotonNuevo");
  // With a new product being entered, neither Ctrl+A nor F12 may move the table; the new row stays
  // in edit with an empty key.
  tecla(Qt::Key_A);
  Tecla(f, "", Qt::Key_F12);
  EXPECT_TRUE(f.Nuevo());
  EXPECT_EQ(f.TablaInventario->State(), db::Dataset::Estado::Editando);
  EXPECT_EQ(f.TablaInventario->FieldByName("CLPRO_I").AsString(), "");
}

// The lookup answers a key: the window finds it whatever order the user
// chose, and keeps that order.
TEST_F(OpcionesInventario, F12EncuentraLaClaveEnCualquierOrden) {
  TFormaInventario& f = Ventana();
  TFormaConProduct consulta;
  const std::tuple<QAction*, QString, QString> ordenes[] = {
      {f.Dscripcin1, kOrdenDescripcion, "DSCPR_I"}, {f.Cdigo21, kOrdenCodigo, "CODIG_I"}, {f.Clave1, kOrdenClave, "ICLPRO"}};
  for (const auto& [item, titulo, tag] : ordenes) {
    SCOPED_TRACE(tag.toStdString());
    // Each round starts on A1 so that the move to D4 shows, and the order is chosen after
    // positioning.
    f.PosicionaProducto("A1");
    item->trigger();
    ui::PuertaModal::Espera("TFormaConProduct", [](QDialog& d) {
      Tecla(d, "", Qt::Key_D);
      Tecla(d, "", Qt::Key_Return);
    });
    Tecla(f, "", Qt::Key_F12);
    EXPECT_EQ(f.EditCLPRO_I->text(), "D4");
    EXPECT_EQ(f.EditDSCPR_I->text(), "Serrucho");
    EXPECT_EQ(f.TablaInventario->FieldByName("CLPRO_I").AsString(), "D4");
    EXPECT_EQ(f.TablaInventario->IndexName(), tag);
    EXPECT_EQ(f.windowTitle(), titulo);
  }
  // No message is raised in any of the three orders.
  EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
}

TEST_F(OpcionesInventario, ImprimeElFormatoYVuelveAlProductoMostrado) {
  const QString pdf = raiz() + "/productos.pdf";
  // A single PDF printer that writes to the test file is installed and chosen as printer 0.
  print::FijaImpresorasPrueba({{"PDF", "", print::TipoImpresora::Pdf, pdf, 0}}, 0);
  print::Impresora::Global().Restablece();
  Lineas({{ConfFormatoInventarios, "inventa.fmt"}});
  TFormaInventario& f = Ventana();

  // Without the format the preview says so and shows an empty page.
  ui::PuertaModal::Espera("TFormaEdicion", [](QDialog& d) { d.reject(); });
  f.PresentacionPreliminar1->trigger();
  EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList{"El Formato C:\\VRL\\consulta\\inventa.fmt No Existe"});

  // The format gives a heading and then one line per row with clpro_i and dscpr_i, so the PDF text
  // should hold descriptions from more than the product shown.
  EscribeLineas("C:\\VRL\\consulta\\inventa.fmt", {"Productos", "lineas(55)", "paginas(imprime)", "$", "texto(1,1,Productos)",
                                                    "saltar(2)", "$", "&", "@1,0,clpro_i", "@14,0,dscpr_i", "saltar(1)",
                                                    "&"});
  // The window moves off the first product first, so the later check proves it returns to B2
  // rather than to wherever the print left the table.
  Tecla(f, "", Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(f.EditCLPRO_I->text(), "B2");
  Pulsa(f, "BotonImprimir");
  const QString texto = Pdf(pdf);
  EXPECT_TRUE(texto.contains("Martillo")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("Serrucho")) << texto.toStdString();
  // The print walked the table; the window shows the same product again.
  EXPECT_EQ(f.EditCLPRO_I->text(), "B2");
  EXPECT_EQ(f.EditDSCPR_I->text(), "Clavo");

  // "Imprime Plantilla": the window's picture on one page.
  f.ImprimePlantilla1->trigger();
  QProcess imagenes;
  imagenes.start("pdfimages", {"-list", pdf});
  ASSERT_TRUE(imagenes.waitForFinished(20000));
  // pdfimages -list prints two heading lines and then one line per image; empty lines are dropped
  // before counting.
  const QStringList lista = QString::fromUtf8(imagenes.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lista.size(), 3);  // two heading lines and the one picture
  EXPECT_TRUE(lista[2].simplified().startsWith("1 0 image"));
  // Messages were never cleared, so only the earlier missing-format message remains; printing the
  // format and the picture added none.
  EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList{"El Formato C:\\VRL\\consulta\\inventa.fmt No Existe"});
}

TEST_F(OpcionesInventario, ElImpuestoDeReportesSeLeeAlMostrarConLaOpcion) {
  struct Caso {
    const char* opcion;
    const char* archivo;  // impuesto.cnf; nullptr: none
    double tasa;
  };
  // With option S, impuesto.cnf sets the rate: 0.11 gives 0.11, and a missing file or the
  // unreadable "once" gives 0. With option N the file is not read and the preset 0.5 stays.
  const Caso casos[] = {{"S", "0.11", 0.11}, {"S", nullptr, 0}, {"S", "once", 0}, {"N", "0.11", 0.5}};
  for (const Caso& c : casos) {
    EscribeLineas("C:\\VRL\\opc_inv.cnf", {c.opcion});
    if (c.archivo) EscribeLineas(kDatos + "\\impuesto.cnf", {c.archivo});
    else fs::BorraArchivo(kDatos + "\\impuesto.cnf");
    // Preset so that a rate the window never touches shows as 0.5.
    TasaImpuestoReporte = 0.5;
    TFormaInventario& f = Ventana();
    EXPECT_EQ(f.LeerImpuestoenAltadeProducto1->isChecked(), c.opcion == QString("S"));
    EXPECT_DOUBLE_EQ(TasaImpuestoReporte, c.tasa) << c.opcion << " " << (c.archivo ? c.archivo : "-");
  }
  // forma_ is the last window opened, with option N; triggering the item turns it on and writes S
  // back to opc_inv.cnf.
  forma_->LeerImpuestoenAltadeProducto1->trigger();
  EXPECT_EQ(fs::LeeLineas("C:\\VRL\\opc_inv.cnf"), QStringList{"S"});
}

TEST_F(OpcionesInventario, LaBitacoraDelProductoSoloParaElAdministrador) {
  EscribeLineas(kDatos + "\\Bitacora\\I-A1.bit", {"05/03/2024 10:15:00 GUARDADA Por Usuario 0"});
  // No handler is registered here, so user "1" must get no dialog; only user "0" is shown the log.
  Ventana("1").Bitacora1->trigger();  // nothing for another user
  bool mostrada = false;
  ui::PuertaModal::Espera("TFormaObservaciones", [&](QDialog& d) {
    mostrada = true;
    EXPECT_EQ(d.windowTitle(), "Bitacora");
    // The hidden BitBtn1 and the read-only memo make the log view-only.
    EXPECT_TRUE(prueba::Componente(d, "BitBtn1")->isHidden());
    auto* memo = static_cast<QPlainTextEdit*>(prueba::Componente(d, "Observacion"));
    EXPECT_EQ(memo->toPlainText(), "05/03/2024 10:15:00 GUARDADA Por Usuario 0");
    EXPECT_TRUE(memo->isReadOnly());
  });
  Ventana("0").Bitacora1->trigger();
  EXPECT_TRUE(mostrada);
}

TEST_F(OpcionesInventario, AyudaCalculadoraYListaDeComponentes) {
  TFormaInventario& f = Ventana();
  ui::PuertaModal::Espera("TFormaAyudaLinea", [](QDialog& d) {
    EXPECT_TRUE(static_cast<QTextEdit*>(prueba::Componente(d, "Texto"))->toPlainText().contains("Catálogo de productos"));
  });
  f.Temas1->trigger();

  // Writes the help index, whose first line is the form name and which lists the window's
  // commands.
  f.Informacion1->trigger();
  const QStringList indice = fs::LeeLineas("C:\\VRL\\ayuda\\ayudavrl.vrl");
  ASSERT_FALSE(indice.isEmpty());
  EXPECT_EQ(indice[0], "FormaInventario");
  EXPECT_TRUE(indice.contains("Checar Stocks"));

  prueba::LanzadorGrabador lanzador;
  // The variable maps calc.exe to "calculadora". The recorder catches the launch instead of
  // running a program, and the variable is unset at once so later tests do not see it.
  qputenv("VORLAN_PROGRAMAS", "calc.exe=calculadora");
  f.Calculadora1->trigger();
  qunsetenv("VORLAN_PROGRAMAS");
  ASSERT_EQ(lanzador.iniciados.size(), 1);
  EXPECT_EQ(lanzador.iniciados[0].programa, "calculadora");

  // The components list is written into c:\formas, which must exist first.
  fs::CreaCarpeta("c:\\formas");
  f.Componentes1->trigger();
  const QStringList lista = fs::LeeLineas("c:\\formas\\FormaInventario.for");
  EXPECT_EQ(lista.mid(0, 8), (QStringList{"FormaInventario", "FormaInventario", "FormaInventario", "******", "******",
                                          "******", "******", "******"}));
  // Must be above 0 because the line before the component name holds its "True" flag.
  const qsizetype clave = lista.indexOf("EditCLPRO_I");
  ASSERT_GT(clave, 0);
  EXPECT_EQ(lista[clave - 1], "True");
  EXPECT_EQ(lista[clave + 5], "A1");  // its text, twice: as caption and as edit text
  EXPECT_EQ(lista[clave + 6], "A1");
  EXPECT_EQ(lista[clave + 8], "******");
  EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
}

TEST_F(OpcionesInventario, ElNavegadorDeCatalogosAbreLaVentanaEnUnProducto) {
  // Built directly rather than through Ventana(). PosicionaProducto sets Tag to 1 and shows the
  // product, and a second call moves it again.
  TFormaInventario f;
  f.Usuario->setText("0");
  f.PosicionaProducto("D4");
  EXPECT_EQ(f.Tag(), 1);
  EXPECT_EQ(f.EditCLPRO_I->text(), "D4");
  EXPECT_EQ(f.EditDSCPR_I->text(), "Serrucho");
  f.PosicionaProducto("A1");
  EXPECT_EQ(f.EditCLPRO_I->text(), "A1");
}

}  // namespace
