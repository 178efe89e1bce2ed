// The cash cut as the cashier and the cut reports meet it: "Generar Corte"
// on the sale screen, the rows of Cortes.DBF and the list Cortes.dat, the
// refusals, the cut window as a picker, two stations closing at once; and
// the turns of the Turno menu.

#include "customers/CuentasCobrar.h"
#include "foundation/rutinas_usuarios.h"
#include "platform/db/Numeracion.h"
#include "platform/db/Tabla.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/PuertaModal.h"
#include "pos/Corte.h"
#include "support/Maneja.h"
#include "support/Proceso.h"
#include "captura_prueba.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

namespace {

using Pantalla = TFormaCapturaRapida;

// The text list of cuts that the cut window shows, one line per cut, read back with fs::LeeLineas;
// each test either deletes it first or writes it itself.
const QString kListaCortes = "C:\\VRL\\DATOS\\Cortes\\Cortes.dat";

// Finds the menu command by its object name among the children of MainMenu1.
void ComandoCorte(Pantalla& p, const char* nombre) {
  QAction* item = p.MainMenu1->findChild<QAction*>(QString::fromLatin1(nombre));
  // An ASSERT in a void helper returns only from this helper, so the test that called it goes on
  // after a missing or disabled command.
  ASSERT_TRUE(item && item->isEnabled()) << nombre;
  item->trigger();
}

// Every cut, in order: CORTE, INICIO, FIN, USUARIO.
QList<QStringList> Cortes() {
  auto t = AbreEn(kDatos, "Cortes.DBF", "CORTE");
  QList<QStringList> filas;
  for (t->First(); !t->Eof(); t->Next()) {
    QStringList fila;
    for (const char* campo : {"CORTE", "INICIO", "FIN", "USUARIO"}) fila << t->FieldByName(campo).AsString();
    filas << fila;
  }
  return filas;
}

// Every preset cut gets USUARIO "1". That is why preset rows in the expected tables end in "1",
// while a cut made through the window ends with the number of the user who opened the screen.
void AgregaCorte(int corte, int inicio, int fin) {
  auto t = AbreEn(kDatos, "Cortes.DBF");
  t->Append();
  t->FieldByName("CORTE").SetAsInteger(corte);
  t->FieldByName("INICIO").SetAsInteger(inicio);
  t->FieldByName("FIN").SetAsInteger(fin);
  t->FieldByName("USUARIO").SetAsString("1");
  t->Post();
}

// The line "Agregar Corte" adds at 5 March 2010, 10:15.
QString Linea(int n, const QString& documento) {
  return QStringLiteral("Corte de Caja %1 ,05/03/2010 10:15:00 ,40242.427083333336,%2").arg(n).arg(documento);
}

class Corte : public VentaPrueba {
 protected:
  // The customer and remissions 148 to 150 make 150 the last document, which is why "Hasta" starts
  // at "150" in the window.
  void SetUp() override {
    VentaPrueba::SetUp();
    AgregaFila("CLIENTE.DBF", {{"CLCLI_C", "1"}, {"NOMBR_C", "MOSTRADOR"}});
    for (int numero : {148, 149, 150}) AgregaRemision(numero, {{"CLCLI_F", "1"}});
  }

  // "Generar Corte" on the screen; `guion` runs on the cut window.
  static void GeneraCorte(Pantalla& p, std::function<void(TFormaCorte&)> guion) {
    // The script is registered with the modal gate before the command is triggered, so it is
    // already waiting when the cut window opens modally. The script is copied into the handler by
    // value.
    ui::PuertaModal::Espera("TFormaCorte", [guion](QDialog& d) { guion(static_cast<TFormaCorte&>(d)); });
    ComandoCorte(p, "GenerarCorte1");
  }
};

}  // namespace

// Traced: cuts ending at 100 and 120 give "De" 121 and a new cut 5 from 121 to 150. A last cut
// ending at 150 gives "De" 151; "Hasta" 160 then writes no row, yet the list still gains a line.
// An empty table gives cut 1 from 1 to 150.
TEST_F(Corte, AgregarCorteCierraLosDocumentosDesdeElUltimoCorte) {
  struct Caso {
    const char* nombre;
    QList<std::array<int, 3>> antes;  // CORTE, INICIO, FIN
    QStringList lista;                // Cortes.dat before
    const char* de;                   // "De" shown
    const char* hasta;                // "Hasta" typed, when not empty
    QList<QStringList> despues;       // Cortes.DBF after
  };
  const Caso casos[] = {
      {"documentos desde el último corte",
       {{3, 1, 100}, {4, 101, 120}},
       {Linea(1, "100"), Linea(2, "120")},
       "121",
       "",
       {{"3", "1", "100", "1"}, {"4", "101", "120", "1"}, {"5", "121", "150", "0"}}},
      {"ningún documento desde el último: la línea sin corte",
       {{7, 101, 150}},
       {},
       "151",
       "160",
       {{"7", "101", "150", "1"}}},
      {"el primer corte", {}, {}, "1", "", {{"1", "1", "150", "0"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Dropping the table and recreating it through CreaTablasEmpresa leaves it empty, so each case
    // starts only from its own `antes` rows.
    db::Tabla::Borra(kDatos, "Cortes.DBF");
    CreaTablasEmpresa(db::Carpetas{kDatos, {}, {}, kPrograma});
    for (const auto& [corte, inicio, fin] : c.antes) AgregaCorte(corte, inicio, fin);
    fs::BorraArchivo(kListaCortes);
    // An empty `lista` leaves the file deleted rather than written empty.
    if (!c.lista.isEmpty()) EscribeLineas(kListaCortes, c.lista);
    Abre("0", [&](Pantalla& p) {
      // The cut starts from the last document, shown.
      p.TablaFacturae->First();
      p.MuestraDocumento();
      GeneraCorte(p, [&](TFormaCorte& d) {
        // First() followed by MuestraDocumento shows 150, so the first row in the header table's
        // order is the highest document.
        EXPECT_EQ(p.EditCLDOC_F->text(), "150");
        EXPECT_EQ(d.windowTitle(), "FormaCorte");
        EXPECT_TRUE(d.BotonCorte->isVisible());
        EXPECT_TRUE(d.Clave->isVisible());
        EXPECT_FALSE(d.BotonAceptar->isVisible());
        EXPECT_FALSE(d.Panel2->isEnabled());
        EXPECT_EQ(d.Edit3->text(), "05/03/2010");
        EXPECT_EQ(d.ListaCortes->count(), c.lista.size());
        EXPECT_EQ(d.Edit1->text(), c.de);
        EXPECT_EQ(d.Edit2->text(), "150");
        // An empty `hasta` keeps the default "150".
        if (*c.hasta) prueba::Reescribe(d.Edit2, c.hasta);
        // The administrator's own password.
        prueba::Teclea(d, "Clave", "adm");
        prueba::Pulsa(d, "BotonCorte");
        // The count is asserted before item() is read, so a missing line fails the test instead of
        // dereferencing a null item.
        ASSERT_EQ(d.ListaCortes->count(), c.lista.size() + 1);
        // The new line always closes at 150 and is numbered one past the lines already listed,
        // including the case where "Hasta" was 160.
        EXPECT_EQ(d.ListaCortes->item(c.lista.size())->text(), Linea(c.lista.size() + 1, "150"));
        d.Close();
      });
    });
    // The table and the list are checked after the screen has closed.
    EXPECT_EQ(Cortes(), c.despues);
    EXPECT_EQ(fs::LeeLineas(kListaCortes), QStringList(c.lista) << Linea(c.lista.size() + 1, "150"));
    EXPECT_EQ(Mensajes(), QStringList());
  }
  // The row's moment, date and time.
  auto t = AbreEn(kDatos, "Cortes.DBF", "CORTE");
  t->Last();
  EXPECT_NEAR(t->FieldByName("CONTROL").AsFloat(), 40242.427083, 1e-6);
  EXPECT_EQ(t->FieldByName("FECHA").AsDate(), QDate(2010, 3, 5));
  EXPECT_EQ(t->FieldByName("HORA").AsString(), "10:15:00");
}

TEST_F(Corte, LoQueNoDejaCrearUnCorte) {
  // Every right starts as 's'. DerechoCrearCortes is a 1-based position, hence the -1 when it is
  // turned off for the second user.
  QString derechos(kNumeroDerechos, u's');
  QString sinCortes = derechos;
  sinCortes[DerechoCrearCortes - 1] = u'n';
  EscribeUsuarios({{"adm", derechos}, {"caja", sinCortes}});
  AgregaCorte(1, 1, 120);
  struct Caso {
    const char* nombre;
    const char* usuario;
    const char* de;  // typed over "De", when not empty
    const char* hasta;
    QStringList mensajes;
  };
  // The preset cut ends at 120, so "De" defaults to 121. "Hasta" 100 then falls below it, and
  // typing 150 over both fields makes them equal; both cases are refused.
  const Caso casos[] = {
      {"Hasta igual a De", "0", "150", "150", {"No puede crearse el Corte"}},
      {"Hasta bajo De", "0", "", "100", {"No puede crearse el Corte"}},
      {"sin el derecho 60", "1", "", "", {kSinAcceso, "No puede crear el corte..."}},
      {"De no es un número", "0", "05/03/2010 10:15:00 ", "", {"'05/03/2010 10:15:00 ' no es un valor entero válido"}},
      {"Hasta vacío", "0", "", " ", {"' ' no es un valor entero válido"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Abre(c.usuario, [&](Pantalla& p) {
      GeneraCorte(p, [&](TFormaCorte& d) {
        if (*c.de) prueba::Reescribe(d.Edit1, c.de);
        if (*c.hasta) prueba::Reescribe(d.Edit2, c.hasta);
        prueba::Pulsa(d, "BotonCorte");
        EXPECT_EQ(d.ListaCortes->count(), 0);
        d.Close();
      });
    });
    EXPECT_EQ(Mensajes(), c.mensajes);
    EXPECT_EQ(Cortes(), (QList<QStringList>{{"1", "1", "120", "1"}}));
    EXPECT_EQ(fs::LeeLineas(kListaCortes), QStringList());
    // Clearing messages lets each case's Mensajes() hold only its own.
    ui::PuertaModal::LimpiaMensajes();
  }

  // Without a user no window opens.
  Abre("", [&](Pantalla& p) { ComandoCorte(p, "GenerarCorte1"); });
  EXPECT_EQ(Mensajes(), QStringList{"No Esta Autorizado"});
  EXPECT_EQ(ui::PuertaModal::SinRespuesta(), QStringList());
}

// "Contraseña" names who authorises the cut: the cashier's own password
// when the cashier may make cuts, the administrator's when not; a password
// of nobody is told and nothing is written. The cut is the cashier's.
TEST_F(Corte, LaContrasenaDiceQuienAutorizaElCorte) {
  QString derechos(kNumeroDerechos, u's');
  QString sinCortes = derechos;
  sinCortes[DerechoCrearCortes - 1] = u'n';
  const QString ajena = "La contraseña no es la de ningún usuario: escriba la suya, o la de un usuario con derecho a "
                        "crear cortes, o deje la caja vacía";
  struct Caso {
    const char* nombre;
    QString cajero;  // the cashier's rights
    const char* clave;
    QStringList mensajes;  // none: the cut is made
  };
  // The screen is always opened by user "1", whose rights come from `cajero`. A typed password
  // decides whose rights authorise the cut, but the row is always written with USUARIO "1".
  const Caso casos[] = {
      {"el cajero que hace cortes, con la suya", derechos, "caja", {}},
      {"el cajero que no los hace, con la del administrador", sinCortes, "adm", {}},
      {"el cajero que no los hace, con la suya", sinCortes, "caja", {kSinAcceso, "No puede crear el corte..."}},
      {"una contraseña de nadie", derechos, "nadie", {ajena}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    db::Tabla::Borra(kDatos, "Cortes.DBF");
    CreaTablasEmpresa(db::Carpetas{kDatos, {}, {}, kPrograma});
    AgregaCorte(1, 1, 120);
    fs::BorraArchivo(kListaCortes);
    EscribeUsuarios({{"adm", derechos}, {"caja", c.cajero}});
    Abre("1", [&](Pantalla& p) {
      GeneraCorte(p, [&](TFormaCorte& d) {
        prueba::Teclea(d, "Clave", c.clave);
        prueba::Pulsa(d, "BotonCorte");
        EXPECT_EQ(d.ListaCortes->count(), c.mensajes.isEmpty() ? 1 : 0);
        d.Close();
      });
    });
    EXPECT_EQ(Mensajes(), c.mensajes);
    QList<QStringList> cortes{{"1", "1", "120", "1"}};
    // Only an accepted password adds cut 2, from 121 (one past the preset 120) to the last
    // document 150.
    if (c.mensajes.isEmpty()) cortes << QStringList{"2", "121", "150", "1"};
    EXPECT_EQ(Cortes(), cortes);
    ui::PuertaModal::LimpiaMensajes();
  }
}

TEST_F(Corte, DuranteUnaCapturaNoSeGeneraCorte) {
  Abre("0", [&](Pantalla& p) {
    EXPECT_TRUE(p.CortedeCaja2->menuAction()->isEnabled());
    // F9 starts a new document: BotonNuevo's tag becomes 1, the cut menu is disabled, and the new
    // number is 151.
    QTest::keyClick(&p, Qt::Key_F9);
    ASSERT_EQ(ui::Tag(p.BotonNuevo), 1);
    EXPECT_FALSE(p.CortedeCaja2->menuAction()->isEnabled());
    EXPECT_EQ(p.EditCLDOC_F->text(), "151");
  });
  EXPECT_EQ(ui::PuertaModal::SinRespuesta(), QStringList());
}

TEST_F(Corte, ComoSelectorUnaLineaDaElPeriodoYAceptarResponde2) {
  const QStringList lista = {"Corte de Caja 1 ,01/03/2010 21:00:00 ,40238.875,120",
                             "Corte de Caja 2 ,03/03/2010 21:30:00 ,40240.8958333333,135",
                             "Corte de Caja 3 ,05/03/2010 10:15:00 ,40242.4270833333,150"};
  EscribeLineas(kListaCortes, lista);
  AgregaCorte(1, 1, 120);
  // The window is prepared by hand with the data folder, the last document, the user, an enabled
  // Panel1 and a visible "Aceptar", so it behaves as a picker rather than a cut maker.
  TFormaCorte corte;
  corte.LabelRuta->setText(kDatos);
  corte.LabelDocumento->setText("150");
  corte.Usuario->setText("2");
  corte.Panel1->setEnabled(true);
  corte.BotonAceptar->show();
  ui::PuertaModal::Espera("TFormaCorte", [&](QDialog&) {
    // The preset cut ends at 120, so "De" opens at 121.
    EXPECT_EQ(corte.Edit1->text(), "121");
    QListWidget* l = corte.ListaCortes;
    ASSERT_EQ(l->count(), 3);
    // The first line has none before it: nothing changes.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(0)).center());
    EXPECT_EQ(corte.Edit1->text(), "121");
    EXPECT_EQ(corte.Edit2->text(), "150");
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(2)).center());
    EXPECT_EQ(corte.Edit1->text(), "03/03/2010 21:30:00 ");
    EXPECT_EQ(corte.Edit2->text(), "05/03/2010 10:15:00 ");
    // Moving with the keys chooses too.
    QTest::keyClick(l, Qt::Key_Up);
    EXPECT_EQ(corte.Edit1->text(), "01/03/2010 21:00:00 ");
    EXPECT_EQ(corte.Edit2->text(), "03/03/2010 21:30:00 ");
    prueba::Pulsa(corte, "BotonAceptar");
  });
  corte.ShowModal();
  // "Aceptar" closes the window with tag 2. It publishes the window's folder in RutaDatosCorte and
  // leaves the list file untouched.
  EXPECT_EQ(corte.Tag(), 2);
  EXPECT_EQ(RutaDatosCorte, kDatos);
  EXPECT_EQ(fs::LeeLineas(kListaCortes), lista);
  EXPECT_EQ(Mensajes(), QStringList());
}

// --- Two stations.

namespace {

// Another station: `argumentos[0]` cuts, each at the cut window, closing up
// to the documents 2k + `argumentos[1]`; then the last cut it sees.
RUTINA_HIJA(HaceCortes) {
  // QApplication keeps references to argc and argv, so they must outlive it; static storage
  // ensures that.
  static int argc = 1;
  static char nombre[] = "estacion";
  static char* argv[] = {nombre, nullptr};
  // The offscreen platform lets the child build windows without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::Aplicacion aplicacion(argc, argv);
  ui::PuertaModal::ModoPrueba(true);
  QString programa;
  CarpetaLocal(programa);
  // Handshake: the child reports it is ready, then blocks until the parent writes, so both
  // stations start cutting together.
  prueba::AvisaPadre("LISTO");
  prueba::EsperaPadre();
  for (int k = 1; k <= argumentos.value(0).toInt(); ++k) {
    TFormaCorte corte;
    corte.LabelRuta->setText(kDatos);
    // Station "0" closes documents 2, 4, … 200 and station "1" closes 3, 5, … 201. The second
    // argument also serves as the user.
    corte.LabelDocumento->setText(QString::number(2 * k + argumentos.value(1).toInt()));
    corte.Usuario->setText(argumentos.value(1));
    corte.Panel1->setEnabled(true);
    corte.Show();
    corte.Edit1->setText("0");
    corte.BotonCorteClick();
    corte.Close();
  }
  // Any message makes the exit code 2, so the parent's Espera() == 0 check fails.
  if (!ui::PuertaModal::Mensajes().isEmpty()) return 2;
  prueba::AvisaPadre(QString::number(UltimoCorte(kDatos)));
  return 0;
}

}  // namespace

// Keeps a Numeracion on Cortes.DBF alive until the parent writes, so the parent's cut meets the
// numbering already held.
RUTINA_HIJA(SostieneNumeracionCortes) {
  db::Tabla t;
  t.SetCarpeta(kDatos);
  t.SetNombreTabla("Cortes.DBF");
  t.Open();
  db::Numeracion numeracion(t);
  prueba::AvisaPadre("LISTO");
  prueba::EsperaPadre();
  return 0;
}

TEST_F(Corte, ConLaNumeracionOcupadaSeDiceYNadaSeEscribe) {
  AgregaCorte(1, 1, 120);
  // The child is started and confirmed ready before the screen opens, so the numbering is held
  // throughout the cut.
  prueba::ProcesoHijo otra("SostieneNumeracionCortes");
  ASSERT_EQ(otra.EsperaLinea(), "LISTO");
  Abre("0", [&](Pantalla& p) {
    GeneraCorte(p, [&](TFormaCorte& d) {
      prueba::Pulsa(d, "BotonCorte");
      EXPECT_EQ(d.ListaCortes->count(), 0);
      d.Close();
    });
  });
  // The single message names the busy table, and nothing reaches the table or the list.
  ASSERT_EQ(Mensajes().size(), 1);
  EXPECT_TRUE(Mensajes()[0].contains("Cortes.DBF")) << Mensajes()[0].toStdString();
  EXPECT_EQ(Cortes(), (QList<QStringList>{{"1", "1", "120", "1"}}));
  EXPECT_EQ(fs::LeeLineas(kListaCortes), QStringList());
  // Releases the child, which then destroys its Numeracion and exits.
  otra.Envia("");
  EXPECT_EQ(otra.Espera(), 0);
}

TEST_F(Corte, DosEstacionesNuncaCompartenUnNumeroNiUnDocumento) {
  constexpr int kPorEstacion = 100;
  prueba::ProcesoHijo una("HaceCortes", {QString::number(kPorEstacion), "0"});
  prueba::ProcesoHijo otra("HaceCortes", {QString::number(kPorEstacion), "1"});
  ASSERT_EQ(una.EsperaLinea(), "LISTO");
  ASSERT_EQ(otra.EsperaLinea(), "LISTO");
  una.Envia("");
  otra.Envia("");
  // Each station gets up to 60000 ms to report the last cut it saw.
  const QString vistaUna = una.EsperaLinea(60000), vistaOtra = otra.EsperaLinea(60000);
  EXPECT_EQ(una.Espera(), 0);
  EXPECT_EQ(otra.Espera(), 0);

  // Numbered 1, 2, 3 ... and each cut starting after the one before.
  const QList<QStringList> cortes = Cortes();
  ASSERT_FALSE(cortes.isEmpty());
  // The highest document of all closes the last cut.
  EXPECT_EQ(cortes.last()[2].toInt(), 2 * kPorEstacion + 1);
  // `fin` carries the previous cut's end, so each cut must start exactly one past it and end above
  // it. No document is skipped or shared.
  int fin = 0;
  for (int i = 0; i < cortes.size(); ++i) {
    EXPECT_EQ(cortes[i][0].toInt(), i + 1);
    EXPECT_EQ(cortes[i][1].toInt(), fin + 1) << i;
    EXPECT_GT(cortes[i][2].toInt(), fin);
    fin = cortes[i][2].toInt();
  }
  // The station that finished last sees the last cut: the one its next
  // sale belongs to.
  EXPECT_EQ(UltimoCorte(kDatos), cortes.size());
  // Only the station that finished last is sure to see the final cut number, so either report may
  // match.
  EXPECT_TRUE(vistaUna == QString::number(cortes.size()) || vistaOtra == QString::number(cortes.size()));
}

// --- Turns.

TEST_F(Corte, CadaTurnoEsDeSuUsuarioYElMarcadoEsElVendedorDeLaVentaNueva) {
  struct Paso {
    const char* item;
    QStringList mensajes;
    QString marcas;  // "01", "02", "SinTurno" marked: "x" or "-"
    QString linea15, linea16;
  };
  struct Caso {
    const char* usuario;
    QList<Paso> pasos;
    const char* vendedor;  // of the next new document
  };
  // User "2" may take only turn 02; user "1" only 01, and a second N011 clears it. Only the
  // administrator may choose "SinTurno". With no turn, the new sale takes VendedorCaja "2".
  const Caso casos[] = {
      {"2", {{"N011", {"no es el usuario 1"}, "--x", "N", "N"}, {"N021", {}, "-x-", "N", "02"}}, "02"},
      {"1",
       {{"N011", {}, "x--", "01", "N"},
        {"SinTurno1", {"no es el administrador"}, "x--", "01", "N"},
        {"N011", {}, "---", "N", "N"},
        {"N011", {}, "x--", "01", "N"}},
       "01"},
      {"0", {{"N021", {"no es el usuario 2"}, "--x", "N", "N"}, {"SinTurno1", {}, "---", "N", "N"}}, "2"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.usuario);
    EscribeOpciones();
    Abre(c.usuario, [&](Pantalla& p) {
      p.VendedorCaja = "2";
      for (const Paso& paso : c.pasos) {
        SCOPED_TRACE(paso.item);
        ui::PuertaModal::LimpiaMensajes();
        ComandoCorte(p, paso.item);
        EXPECT_EQ(Mensajes(), paso.mensajes);
        QString marcas;
        // The marks are read in the order N011, N021, SinTurno1 to build the "x"/"-" string.
        for (QAction* a : {p.N011, p.N021, p.SinTurno1}) marcas += a->isChecked() ? u'x' : u'-';
        EXPECT_EQ(marcas, paso.marcas);
        const QStringList opciones = fs::LeeLineas(fs::Une(kPrograma, "encabeza.cnf"));
        ASSERT_EQ(opciones.size(), kLineasOpcionesVenta);
        EXPECT_EQ(opciones[14], paso.linea15);
        EXPECT_EQ(opciones[15], paso.linea16);
      }
      // F9 opens a new document whose CLVEN_F shows the seller the marked turn chose.
      QTest::keyClick(&p, Qt::Key_F9);
      EXPECT_EQ(p.TablaFacturae->FieldByName("CLVEN_F").AsString(), c.vendedor);
    });
    // The next screen starts without a turn.
    Abre(c.usuario, [](Pantalla& p) {
      EXPECT_TRUE(p.SinTurno1->isChecked());
      EXPECT_FALSE(p.N011->isChecked() || p.N021->isChecked());
    });
  }
}
