// The movement window's documents as a user browses them: opening on the
// last one, moving between documents and what the header shows, stale
// provisional rows, the search and its load into the capture table,
// deleting, printing, the document's log and observations, and the files
// that rename columns and labels and give the field help.

#include "formats/PaginaPrevia.h"
#include "foundation/PapelTap.h"
#include "foundation/observa.h"
#include "inventory/Costeo.h"
#include "platform/ui/Componentes.h"
#include "movimientos_prueba.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/RejillaDatos.h"
#include "support/ImpresionPrueba.h"
#include "support/Maneja.h"

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

using namespace movimientos;
// Named here too: another unit of the same batch may bring the test support's keys.
using movimientos::Tecla;

// Each test opens the movement window over four rows in three documents, added in SetUp; the tests
// below move through those documents, search them, delete them and print them.
class DocumentosMovimiento : public MovimientosPrueba {
 protected:
  void SetUp() override {
    MovimientosPrueba::SetUp();
    // Each row gives document, concept, key, quantity, warehouse, cost and price, as the expected
    // headers and amounts below bear out. Document 1 holds two entries in warehouse 2, document 2
    // is in warehouse 3 and document 3 is in warehouse 4.
    AgregaMovimientos({{1, 51, "P1", 2, 2, 18.5, 24.9},
                       {1, 51, "P2", 3, 2, 20, 30},
                       {2, 57, "P3", 1, 3, 5, 9.5},
                       {3, 6, "P1", 4, 4, 18.5, 24.9}});
  }

  // Number, header warehouse, concept name and the lines shown.
  static QString Cabecera(const TFormaMovimientosInventario& v) {
    // Builds the header text from what the window shows: the number box, the header warehouse, the
    // concept label and column 2 of the read-only grid. Column 2 holds each line's key, so
    // document 1 gives "1|2|Compra|P1,P2".
    QStringList lineas;
    const QAbstractItemModel* m = v.DetalleConsulta->model();
    for (int i = 0; i < m->rowCount(); ++i) lineas << m->index(i, 2).data().toString();
    return QStringLiteral("%1|%2|%3|%4")
        .arg(v.EditCLDOC_MI->text())
        .arg(v.EditAlmacen->value())
        .arg(v.TIPMOV->text(), lineas.join(u','));
  }

  // Registers the answer for the search dialog before a click opens it, because the dialog is
  // modal and would block a later setup. It checks that only the by-document search is offered,
  // types the text, and then accepts or escapes.
  static void Busca(const QString& texto, bool acepta = true) {
    ui::PuertaModal::Espera("TFormaBusqueda", [texto, acepta](QDialog& d) {
      EXPECT_EQ(prueba::Texto(d, "Clave"), "Por Documento (F1)");
      EXPECT_TRUE(d.findChild<QRadioButton*>("Nombre")->isHidden());
      prueba::Teclea(d, "CajaBuscar", texto);
      if (acepta) prueba::Pulsa(d, "BotonAceptar");
      else prueba::Tecla(d, "CajaBuscar", Qt::Key_Escape);
    });
  }

};

// The window must open on document 3, the highest number.
TEST_F(DocumentosMovimiento, SeAbreEnElUltimoYSeRecorrenLosDocumentos) {
  TFormaMovimientosInventario& v = Ventana();
  EXPECT_EQ(Cabecera(v), "3|4|Ajuste de Salida|P1");
  struct Paso {
    const char* nombre;
    std::function<void()> accion;
    QString esperada;
  };
  // The steps run in order and each one starts where the one before it left the window. The
  // expected headers show that Botonsiguiente1 and PageDown go back, and that Botonanterior and
  // PageUp go forward. At either end the window stays where it is.
  const Paso pasos[] = {
      // An initial inventory keeps the warehouse and name shown before it.
      {"anterior", [&] { v.Botonsiguiente1->click(); }, "2|4|Ajuste de Salida|P3"},
      {"anterior", [&] { v.Botonsiguiente1->click(); }, "1|2|Compra|P1,P2"},
      {"anterior en el primero", [&] { v.Botonsiguiente1->click(); }, "1|2|Compra|P1,P2"},
      {"siguiente", [&] { v.Botonanterior->click(); }, "2|2|Compra|P3"},
      {"Re Pág: el siguiente", [&] { QTest::keyClick(v.EditCLDOC_MI, Qt::Key_PageUp); }, "3|4|Ajuste de Salida|P1"},
      {"siguiente en el último", [&] { v.Botonanterior->click(); }, "3|4|Ajuste de Salida|P1"},
      {"Av Pág: el anterior", [&] { QTest::keyClick(v.EditCLDOC_MI, Qt::Key_PageDown); }, "2|4|Ajuste de Salida|P3"},
      {"primero", [&] { v.Botonprimero->click(); }, "1|2|Compra|P1,P2"},
      {"con Ver Inventario Inicial", [&] {
         // With this box checked, document 2 shows its own warehouse 3 and concept name, not those
         // of the document shown before it.
         v.InventarioInicial->setChecked(true);
         v.Botonanterior->click();
       },
       "2|3|Inventario Inicial|P3"},
      {"último", [&] { v.Botonultimo->click(); }, "3|4|Ajuste de Salida|P1"},
  };
  for (const Paso& p : pasos) {
    SCOPED_TRACE(p.nombre);
    p.accion();
    EXPECT_EQ(Cabecera(v), p.esperada);
  }
  // Browsing neither reports anything nor changes the table: all four rows remain.
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(FilasMovimientos().size(), 4);
}

// A provisional row nobody holds: the first, next and last commands and a
// change of the toolbar warehouse remove it; the previous one leaves it. One
// a station holds in edit stays.
TEST_F(DocumentosMovimiento, ElRenglonProvisionalAbandonadoSeQuitaAlLlegarASuDocumento) {
  // Multiwarehouse must be on, or the toolbar warehouse in the last case could not be changed.
  FijaLinea(ConfMultialmacen, "S");
  // Document 5 puts a gap at 4, so provisional rows 0, 4 and 6 sit before the first document,
  // between documents and after the last one.
  AgregaMovimientos({{5, 51, "P2", 1}});
  using V = TFormaMovimientosInventario;
  // Each case gives the number of the stale row, the moves that reach it, and whether an unheld
  // row is removed on arrival.
  struct Caso {
    const char* nombre;
    qint64 provisional;
    std::function<void(V&)> llega;
    bool quita;
  };
  const Caso casos[] = {
      {"último", 6, [](V& v) { v.Botonultimo->click(); }, true},
      {"primero", 0, [](V& v) { v.Botonprimero->click(); }, true},
      {"siguiente", 4, [](V& v) {
         v.Botonprimero->click();
         // Three forward clicks go 1→2, 2→3 and 3→4, so this case reaches row 4 moving forward.
         for (int i = 0; i < 3; ++i) v.Botonanterior->click();
       },
       true},
      {"anterior", 4, [](V& v) { v.Botonsiguiente1->click(); }, false},
      {"almacén de la barra", 4, [](V& v) {
         // This case first goes back onto row 4, which stays, and then changes the toolbar
         // warehouse to remove it.
         v.Botonsiguiente1->click();
         v.NoAlmacen->setValue(5);
       },
       true},
  };
  // The second pass keeps the row open for edit through another handle, and a held row must never
  // be removed.
  for (const bool retenido : {false, true}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.nombre) + (retenido ? ", retenido" : ""));
      fs::BorraArchivo(kBorrados);
      AgregaMovimientos({{c.provisional, 0, "", 0}});
      const QString fila = QString::number(c.provisional) + "||";
      auto otra = Abre("MOVINVEN.DBF", "CLDOC_MI");
      otra->FindKey({c.provisional});
      if (retenido) otra->Edit();
      V& v = Ventana();
      // When the stale row 6 is last, the window opens on it with an empty number box; otherwise
      // it opens on document 5.
      ASSERT_EQ(v.EditCLDOC_MI->text(), c.provisional == 6 ? "" : "5");
      c.llega(v);
      // Removed or not, the stale row never shows any lines.
      EXPECT_TRUE(v.Tablamovinve->IsEmpty());  // nothing of it is shown
      const bool quitado = !FilasMovimientos().contains(fila);
      EXPECT_EQ(quitado, c.quita && !retenido);
      EXPECT_EQ(Borrados().size(), quitado ? 1 : 0);
      // The window and the holding handle are released first, so that any row still left can be
      // deleted. Every case must then start from documents 1, 2, 3 and 5 only.
      ventana_.reset();
      otra.reset();
      if (!quitado) {
        auto t = Abre("MOVINVEN.DBF", "CLDOC_MI");
        t->FindKey({c.provisional});
        t->Delete();
      }
    }
  }
  EXPECT_EQ(Mensajes(), QStringList());
}

// Without multiwarehouse the toolbar warehouse is disabled and new rows take warehouse 1. With it,
// the new row takes whatever the toolbar holds, here 7.
TEST_F(DocumentosMovimiento, ElAlmacenDeLaBarraVaEnCadaRenglonConVariosAlmacenes) {
  for (const bool varios : {false, true}) {
    SCOPED_TRACE(varios ? "varios almacenes" : "un almacén");
    FijaLinea(ConfMultialmacen, varios ? "S" : "N");
    TFormaMovimientosInventario& v = Ventana();
    EXPECT_EQ(v.NoAlmacen->isEnabled(), varios);
    if (varios) v.NoAlmacen->setValue(7);
    prueba::Pulsa(v, "BotonNuevo");
    auto t = Abre("MOVINVEN.DBF", "CLDOC_MI");
    // The last row is the provisional one that BotonNuevo just appended.
    t->Last();
    EXPECT_EQ(t->FieldByName("NALMA_MI").AsInteger(), varios ? 7 : 1);
    // The new document is discarded so that the next pass starts without a capture.
    Descarta(v);
  }
}

// Text that is not a number reports an error, and Esc leaves the window on document 3. The search
// "0" lands on document 1, the nearest one.
TEST_F(DocumentosMovimiento, BuscarPorDocumentoLoMuestraYLoCargaEnLaCaptura) {
  struct Caso {
    const char* nombre;
    QString texto;
    bool acepta;
    QString numero;
    QStringList captura;
    QStringList mensajes;
  };
  const Caso casos[] = {
      // Lines from the last back to the first; an entry's amount at cost.
      {"compra", "1", true, "1", {"3||P2|Producto P2|20|30|60", "2||P1|Producto P1|18.5|24.9|37"}, {}},
      // An exit's amount at price.
      {"salida", "3", true, "3", {"4||P1|Producto P1|18.5|24.9|99.6"}, {}},
      {"el más cercano", "0", true, "1", {"3||P2|Producto P2|20|30|60", "2||P1|Producto P1|18.5|24.9|37"}, {}},
      {"no es un número", "abc", true, "3", {}, {kErrorBusquedaMovimiento}},
      {"Esc", "1", false, "3", {}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TFormaMovimientosInventario& v = Ventana();
    // Messages are cleared for each case, because every case is checked against its own list.
    ui::PuertaModal::LimpiaMensajes();
    Busca(c.texto, c.acepta);
    prueba::Pulsa(v, "BotonBuscar");
    EXPECT_EQ(v.EditCLDOC_MI->text(), c.numero);
    // The header's warehouse and name stay as they were.
    EXPECT_EQ(v.EditAlmacen->value(), 4);
    EXPECT_EQ(v.TIPMOV->text(), "Ajuste de Salida");
    // The worked amounts are an entry at cost, 3 × 20 = 60 and 2 × 18.5 = 37, and an exit at
    // price, 4 × 24.9 = 99.6.
    EXPECT_EQ(Captura(), c.captura);
    EXPECT_EQ(Mensajes(), c.mensajes);
  }
}

TEST_F(DocumentosMovimiento, EliminarConLaClaveDelAdministradorBorraElDocumentoMostrado) {
  TFormaMovimientosInventario& v = Ventana();
  v.Botonprimero->click();
  // Registers the answer for the administrator's password dialog that Eliminar1 opens.
  const auto clave = [](const QString& texto) {
    ui::PuertaModal::Espera("TFormaAdministrador", [texto](QDialog& d) {
      prueba::Teclea(d, "Clave", texto);
      prueba::Pulsa(d, "BitBtn1");
    });
  };
  // A wrong password deletes nothing and logs nothing.
  clave("bodega");
  v.Eliminar1->trigger();
  EXPECT_EQ(FilasMovimientos().size(), 4);
  EXPECT_EQ(Borrados(), QStringList());

  clave("adm");
  v.Eliminar1->trigger();
  // Deleting document 1 leaves only the rows of documents 2 and 3.
  EXPECT_EQ(FilasMovimientos(), (QStringList{"2|P3|1", "3|P1|4"}));
  EXPECT_TRUE(v.Tablamovinve->IsEmpty());
  const QStringList borrados = Borrados();
  ASSERT_EQ(borrados.size(), 2);
  EXPECT_TRUE(borrados[0].contains(",CLPRO_MI,P1,")) << borrados[0].toStdString();
  EXPECT_TRUE(borrados[1].contains(",CLPRO_MI,P2,")) << borrados[1].toStdString();
  // A document saved without a record of what it moved gives back its rows
  // as the recount counts them: its two entries, stock and totals.
  EXPECT_EQ(Filas("INVENTAR.DBF", {"CLPRO_I", "EXIST_I"}), (QStringList{"P1|38", "P2|7", "P3|7"}));
  EXPECT_EQ(Filas("Kardex.dbf", {"CLPRO_I", "ENTRA_I", "SALID_I", "EXIST_I"}), (QStringList{"P1|-2|0|-2", "P2|-3|0|-3"}));

  // Rows another document wrote (with its CONTROL, a sale's) stay, with
  // their stock: only that document undoes them.
  {
    // Rows of document 3 are marked with a nonzero CONTROL, which makes the delete below refuse
    // them.
    auto t = Abre("MOVINVEN.DBF");
    for (t->First(); !t->Eof(); t->Next()) {
      if (t->FieldByName("CLDOC_MI").AsInteger() != 3) continue;
      t->Edit();
      t->FieldByName("CONTROL").SetAsInteger(4321);
      t->Post();
    }
  }
  v.Botonultimo->click();
  ASSERT_EQ(v.EditCLDOC_MI->text(), "3");
  clave("adm");
  v.Eliminar1->trigger();
  // The refused delete leaves the rows, the deletion log and the stock as they were.
  EXPECT_EQ(FilasMovimientos(), (QStringList{"2|P3|1", "3|P1|4"}));
  EXPECT_EQ(Borrados().size(), 2);
  EXPECT_EQ(Filas("INVENTAR.DBF", {"CLPRO_I", "EXIST_I"}), (QStringList{"P1|38", "P2|7", "P3|7"}));
  EXPECT_EQ(Mensajes(), QStringList{"Los movimientos del documento 3 son de una venta o de una compra y se deshacen "
                                    "desde ella; no se eliminó el documento"});
}

TEST_F(DocumentosMovimiento, ImprimeYPresentaElDocumentoConElFormatoDeLaLinea18) {
  const QString formato = "C:\\VRL\\consulta\\movinv.fmt";
  TFormaMovimientosInventario& v = Ventana();
  v.Botonprimero->click();
  // Closes the preview dialog in case one opens; the format is still missing at this point.
  ui::PuertaModal::Espera("TFormaEdicion", [](QDialog& d) { d.close(); });
  prueba::Pulsa(v, "BotonPreliminar");
  prueba::Pulsa(v, "BotonImprimir");
  // Preview and print each report the missing format once, so two identical messages appear.
  EXPECT_EQ(Mensajes(), QStringList(2, "El Formato " + formato + " No Existe"));

  ui::PuertaModal::LimpiaMensajes();
  // This format prints the document number once and then each line's key, so the output for
  // document 1 is "1", "P1", "P2".
  EscribeLineas(formato, {"impresora,laser", "$", "@2,2,cldoc_mi", "$", "&", "@2,0,clpro_mi", "saltar(1)", "&"});
  ui::PuertaModal::Espera("TFormaEdicion", [](QDialog& d) {
    QStringList textos;
    for (const TElementoPagina& e : LeeElementosPagina()) textos << e.Texto;
    EXPECT_EQ(textos, (QStringList{"1", "P1", "P2"}));
    d.close();
  });
  v.PresentacionPreliminar1->trigger();
  v.Imprimir2->trigger();
  // Printing records one job with the same texts that the preview showed, and the window stays on
  // document 1.
  EXPECT_EQ(TrabajosImpresos(), QList<QStringList>{(QStringList{"1", "P1", "P2"})});
  EXPECT_EQ(v.EditCLDOC_MI->text(), "1");
  EXPECT_EQ(Mensajes(), QStringList());
}

TEST_F(DocumentosMovimiento, LaBitacoraEsDelAdministradorYLasObservacionesDelDocumento) {
  TFormaMovimientosInventario& v = Ventana();
  prueba::Pulsa(v, "BotonNuevo");
  Descarta(v);
  // The window opened with "1" disables the log entry, while the one opened with "0" enables it.
  EXPECT_FALSE(Ventana("1").Bitacora1->isEnabled());

  TFormaMovimientosInventario& w = Ventana("0");
  EXPECT_TRUE(w.Bitacora1->isEnabled());
  w.Botonultimo->click();  // the discarded 4 is gone: the last is 3
  w.Botonanterior->click();
  ASSERT_EQ(w.EditCLDOC_MI->text(), "3");
  // Document 3 has no log: nothing shown. Number 4 had one.
  w.Bitacora1->trigger();
  // Document 3 has no log file, so triggering the log shows no dialog.
  EXPECT_EQ(ui::PuertaModal::SinRespuesta(), QStringList());
  // A row numbered 4 makes the discarded number browsable again, and the log that its BotonNuevo
  // wrote then shows.
  AgregaMovimientos({{4, 51, "P1", 1}});
  w.Botonultimo->click();
  ui::PuertaModal::Espera("TFormaObservaciones", [](QDialog& d) {
    auto& o = static_cast<TFormaObservaciones&>(d);
    EXPECT_EQ(o.windowTitle(), "Bitacora");
    EXPECT_TRUE(o.BitBtn1->isHidden());
    EXPECT_TRUE(o.Observacion->isReadOnly());
    EXPECT_EQ(o.Observacion->toPlainText(), "05/03/2024 10:30:00 NUEVO Por Usuario 0");
  });
  w.Bitacora1->trigger();

  // The observations dialog saves its text against document 4 with document type "MI".
  ui::PuertaModal::Espera("TFormaObservaciones", [](QDialog& d) {
    auto& o = static_cast<TFormaObservaciones&>(d);
    o.Observacion->setPlainText("Llegó incompleto");
    prueba::Pulsa(d, "BitBtn1");
  });
  prueba::Pulsa(w, "BotonObservacion");
  EXPECT_EQ(Filas("factuobs.dbf", {"CLDOC_FO", "TIDOC_FO", "OBSER_FO"}), QStringList{"4|MI|Llegó incompleto"});
}

TEST_F(DocumentosMovimiento, UtilidadMuestraUnKardexVacioQueNoCambiaNada) {
  TFormaMovimientosInventario& v = Ventana();
  // The costing dialog is opened twice, and BitBtn1 and a plain close must both leave everything
  // unchanged.
  for (const char* boton : {"BitBtn1", "BitBtn2"}) {
    SCOPED_TRACE(boton);
    ui::PuertaModal::Espera("TFormaCosteo", [boton](QDialog& d) {
      auto& c = static_cast<TFormaCosteo&>(d);
      EXPECT_EQ(c.Detalle->model()->rowCount(), 0);
      EXPECT_EQ(c.Panel2->Caption().simplified(), "Entradas 0.00 Salidas 0.00 Existencias 0.00");
      EXPECT_EQ(c.EtiquetaProducto->text(), "");
      if (QString(boton) == "BitBtn1") prueba::Pulsa(d, boton);
      else d.close();
    });
    v.Utilidad1->trigger();
  }
  EXPECT_EQ(FilasMovimientos().size(), 4);
  // The stock stays at 40, 10 and 7, the values the fixture starts with.
  EXPECT_EQ(Filas("INVENTAR.DBF", {"CLPRO_I", "EXIST_I"}), (QStringList{"P1|40", "P2|10", "P3|7"}));
  EXPECT_EQ(Mensajes(), QStringList());
}

TEST_F(DocumentosMovimiento, LosArchivosDeEtiquetasCambianColumnasYTitulos) {
  // These files retitle column 2 as "PRODUCTO" at width 150 and hide column 4 in both grids. The
  // second line of etiqmi.dat becomes the reference label.
  EscribeLineas("C:\\VRL\\etiqmid.dat", {"2", "CLAVE", "PRODUCTO", "150", "4", "COSTO", "COSTO", "-1", "x", "", "", ""});
  EscribeLineas("C:\\VRL\\etiqmi.dat", {"Documento ", "Factura", "Sin etiqueta", "Nada"});
  FijaLinea(ConfIntegraMovimientos, "NO");
  FijaLinea(ConfVistaResaltada, "N");
  TFormaMovimientosInventario& v = Ventana();
  // With integration set to "NO", the window title says the window is not integrated.
  EXPECT_EQ(v.windowTitle(), "Movimientos al Inventario no Esta INTEGRADO ");
  EXPECT_EQ(v.Detalle->Columna(2).titulo, "PRODUCTO");
  EXPECT_EQ(v.Detalle->Columna(2).ancho, 150);
  EXPECT_FALSE(v.Detalle->Columna(4).visible);
  EXPECT_EQ(v.DetalleConsulta->Columna(2).titulo, "PRODUCTO");
  EXPECT_FALSE(v.DetalleConsulta->Columna(4).visible);
  EXPECT_EQ(v.findChild<QLabel*>("LabelEditREFMO_MI")->text(), "Factura");
  // The classic view: no wallpaper, no white labels.
  EXPECT_TRUE(v.findChild<TPapelTapiz*>()->isHidden());
  EXPECT_EQ(v.TIPMOV->palette().color(QPalette::WindowText), QColor(Qt::black));
  EXPECT_EQ(Mensajes(), QStringList());
}

TEST_F(DocumentosMovimiento, LaAyudaDeCadaCajaYElArchivoFaltanteSeDiceUnaVezPorMostrada) {
  TFormaMovimientosInventario& v = Ventana();
  prueba::Pulsa(v, "BotonNuevo");
  const QStringList lineas = fs::LeeLineas("C:\\VRL\\movin.des");
  // Each box is paired with a 1-based line of movin.des. Boxes "uno" and "dos" show that line and
  // the next; for EditAlmacen, 7 gives lines[6] and lines[7].
  const std::pair<QWidget*, int> cajas[] = {{v.EditFEDOC_MI, 1}, {v.EditAlmacen, 7}, {v.EditTIMOV_MI, 11}};
  for (const auto& [caja, linea] : cajas) {
    caja->setFocus();
    EXPECT_EQ(prueba::Texto(v, "uno"), lineas[linea - 1]);
    EXPECT_EQ(prueba::Texto(v, "dos"), lineas[linea]);
  }
  Descarta(v);

  fs::BorraArchivo("C:\\VRL\\movin.des");
  ui::PuertaModal::LimpiaMensajes();
  TFormaMovimientosInventario& w = Ventana();
  prueba::Pulsa(w, "BotonNuevo");
  // With the file gone, focusing and hovering over three boxes reports the missing file only once
  // per showing. Hiding and showing the window again lets it be reported once more.
  for (int vez = 0; vez < 2; ++vez) {
    for (QWidget* caja : {static_cast<QWidget*>(w.EditFEDOC_MI), static_cast<QWidget*>(w.EditREFMO_MI),
                          static_cast<QWidget*>(w.EditCLPRO_MI)}) {
      caja->setFocus();
      QTest::mouseMove(caja);
    }
    EXPECT_EQ(Mensajes(), QStringList{"El Archivo movin.des No Existe"});
    EXPECT_EQ(prueba::Texto(w, "uno"), "");
    ui::PuertaModal::LimpiaMensajes();
    w.hide();
    w.Show();
    QApplication::setActiveWindow(&w);
  }
  Descarta(w);
}

TEST_F(DocumentosMovimiento, PreparaMovimientosInventarioLaDejaEnElUltimoUnaSolaVez) {
  auto v = std::make_unique<TFormaMovimientosInventario>();
  // Preparing the window places it on the last document, number 3 in warehouse 4. Showing and
  // activating it afterwards must not move it back there from document 1.
  PreparaMovimientosInventario();
  EXPECT_EQ(v->Tag(), 1);
  EXPECT_EQ(v->EditCLDOC_MI->text(), "3");
  EXPECT_EQ(v->NoAlmacen->value(), 4);
  EXPECT_EQ(v->EditAlmacen->value(), 4);
  v->Botonprimero->click();
  v->Show();
  v->DisparaActivacion();
  EXPECT_EQ(v->EditCLDOC_MI->text(), "1");
}

}  // namespace
