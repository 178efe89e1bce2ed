// The product window's discount panel and cost formula, and its price
// commands: the policy window, the extra price columns, the price grid and
// the extra data folders.

#include "foundation/CambiosPendientes.h"
#include "foundation/RestosMuertos.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "foundation/rutinas_usuarios.h"
#include "inventory/ConPro.h"
#include "inventory/Politica.h"
#include "inventory/PreciosPref.h"
#include "inventory/RutaKardex.h"
#include "platform/db/Consulta.h"
#include "platform/db/PuntosFalla.h"
#include "platform/fs/Falla.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/FuenteDatos.h"
#include "platform/ui/RejillaDatos.h"
#include "shell/ActualizaTabla.h"
#include "support/Proceso.h"
#include "support/RaizPrueba.h"
#include "ventana_inventario.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

using prueba::Pulsa;
using prueba::Tecla;
using prueba::Teclea;
using ui::PuertaModal::Mensajes;

const QString kFormula = QStringLiteral("C:\\VRL\\Formula_CostosI.dat");

// Types into the grid DBGrid1: the first key opens the cell's editor, the
// rest goes to it.
void EscribeEnRejilla(const QDialog& d, const QString& texto) {
  Teclea(d, "DBGrid1", texto.left(1));
  QTest::keyClicks(QApplication::focusWidget(), texto.mid(1));
}

class PreciosInventario : public VentanaInventario {
 protected:
  // INVENTAR.DBF of the folder made anew: the registered layout without the
  // columns `sin`, plus the price columns PLIS<desde>_I to PLIS<hasta>_I.
  static void CreaInventario(const QString& carpeta, const QStringList& sin, int desde = 0, int hasta = -1) {
    if (db::Tabla::Existe(carpeta, "INVENTAR.DBF")) db::Tabla::Borra(carpeta, "INVENTAR.DBF");
    fs::CreaCarpeta(carpeta);
    const db::DefTabla& d = Esquema("INVENTAR.DBF");
    QVector<db::DefCampo> campos;
    for (const db::DefCampo& c : d.campos)
      if (!sin.contains(c.nombre)) campos << c;
    for (int n = desde; n <= hasta; ++n) campos << db::DefCampo{QStringLiteral("PLIS%1_I").arg(n), u'N', 8, 2};
    db::Tabla::Crea(carpeta, d.archivo, campos, d.tags);
  }

  static QStringList Campos(const QString& carpeta) {
    return AbreTabla(carpeta, "INVENTAR.DBF")->NombresCampos();
  }
};

TEST_F(PreciosInventario, ElCostoConDescuentosAplicaLosTresDescuentosYElImpuesto1) {
  struct Caso {
    const char* costo;
    const char* d1;
    const char* d2;
    const char* d3;
    const char* iva;
    const char* etiqueta;
  };
  const Caso casos[] = {
      {"100", "10", "5", "0", "16", "Costo Con Descuentos 99.18"},
      {"100", "", "", "", "16", "Costo Con Descuentos 116.00"},  // empty discounts count 0
      {"2500", "50", "", "20", "", "Costo Con Descuentos 1,000.00"},
  };
  int n = 0;
  for (const Caso& c : casos)
    Producto({{"CLPRO_I", QString::number(++n)}, {"ULCOS_I", c.costo}, {"DESC1_I", c.d1}, {"DESC2_I", c.d2},
              {"DESC3_I", c.d3}, {"PIVA1_I", c.iva}, {"ALMAC_I", "1"}});
  TFormaInventario& f = Ventana();
  EXPECT_FALSE(f.PanelDescuentos->isHidden());
  for (const Caso& c : casos) {
    EXPECT_EQ(f.LabelCostoF->text(), c.etiqueta) << f.EditCLPRO_I->text().toStdString();
    Tecla(f, "", Qt::Key_S, Qt::ControlModifier);
  }

  // Without DESC3_I the panel stays hidden and the label is never touched.
  forma_.reset();
  CreaInventario(kDatos, {"DESC1_I", "DESC2_I", "DESC3_I"});
  Producto({{"CLPRO_I", "1"}, {"ULCOS_I", "100"}, {"ALMAC_I", "1"}});
  Producto({{"CLPRO_I", "2"}, {"ULCOS_I", "200"}, {"ALMAC_I", "1"}});
  TFormaInventario& sin = Ventana();
  Tecla(sin, "", Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(sin.EditCLPRO_I->text(), "2");
  EXPECT_TRUE(sin.PanelDescuentos->isHidden());
  EXPECT_EQ(sin.LabelCostoF->text(), "Costo Con Descuentos");
  EXPECT_EQ(Mensajes(), QStringList());
}

// A new product shows none of the figures of the product shown before:
// the discounted cost, the cost of a package and the last use.
TEST_F(PreciosInventario, UnProductoNuevoEmpiezaSinLasCifrasDelAnterior) {
  Producto({{"CLPRO_I", "1"}, {"ULCOS_I", "100"}, {"DESC1_I", "10"}, {"PIVA1_I", "16"}, {"UEMPA_I", "12"},
            {"HORAF_F", "45000.5"}, {"ALMAC_I", "1"}});
  TFormaInventario& f = Ventana();
  ASSERT_EQ(f.LabelCostoF->text(), "Costo Con Descuentos 104.40");
  ASSERT_EQ(f.CxEmpaque->text(), "Cost x Emp 1,200.00");
  ASSERT_FALSE(f.LabelUsado->text().isEmpty());
  Pulsa(f, "BotonNuevo");
  ASSERT_EQ(ui::Tag(f.BotonNuevo), 1);
  EXPECT_EQ(f.LabelCostoF->text(), "Costo Con Descuentos");
  EXPECT_EQ(f.CxEmpaque->text(), "");
  EXPECT_EQ(f.LabelUsado->text(), "");
  EXPECT_EQ(Mensajes(), QStringList());
}

TEST_F(PreciosInventario, LaFormulaSugierePrecioYCambiarPrecioLoGuarda) {
  EscribeLineas(kFormula, {"variable1=i.ulcos_i*(1+i.desc1_i/100)"});
  Proveedor("P1", {"20", "5", ""});
  Producto({{"CLPRO_I", "A1"}, {"ULCOS_I", "100"}, {"DESC1_I", "10"}, {"CLPR1_I", "P9"}, {"ALMAC_I", "1"}});
  Producto({{"CLPRO_I", "B2"}, {"ULCOS_I", "100"}, {"DESC1_I", "10"}, {"CLPR1_I", "P1"}, {"ALMAC_I", "1"}});
  TFormaInventario& f = Ventana();
  ASSERT_EQ(f.EditCLPRO_I->text(), "A1");

  // Before any formula run the price stored is 0.00.
  Pulsa(f, "BotonCambios");
  EXPECT_EQ(f.LabelPrecio->text(), "0.00");
  Pulsa(f, "BitBtn3");
  Pulsa(f, "BotonGuardar");
  EXPECT_EQ(Campo("A1", "PPUBL_I"), "0");

  // The supplier is not found: the discounts as typed.
  Pulsa(f, "BotonCambios");
  Pulsa(f, "BitBtn2");
  EXPECT_EQ(f.LabelPrecio->text(), "110.00");
  EXPECT_EQ(f.MemoResultado->toPlainText(), "variable1=100*(1+10/100)");
  Pulsa(f, "BitBtn3");
  EXPECT_EQ(Campo("A1", "PPUBL_I"), "0");  // a change reaches the product at "Guardar"
  Pulsa(f, "BotonGuardar");
  EXPECT_EQ(Campo("A1", "PPUBL_I"), "110");

  // The supplier found: its discounts overwrite the product's.
  Tecla(f, "", Qt::Key_S, Qt::ControlModifier);
  Pulsa(f, "BotonCambios");
  Pulsa(f, "BitBtn2");
  EXPECT_EQ(f.EditDESC1_I->text(), "20");
  EXPECT_EQ(f.LabelPrecio->text(), "120.00");
  // A formula that fails leaves the price shown as it was.
  f.MemoFormula->setPlainText("variable1=i.nohay_i");
  Pulsa(f, "BitBtn2");
  EXPECT_EQ(f.LabelPrecio->text(), "120.00");
  Pulsa(f, "BotonGuardar");
  EXPECT_EQ(Campo("B2", "DESC1_I"), "20");
  EXPECT_EQ(Campo("B2", "DESC2_I"), "5");
  EXPECT_EQ(Campo("B2", "PPUBL_I"), "");

  // A new product: the formula posts the row being entered at once.
  f.MemoFormula->setPlainText("variable1=i.ulcos_i*2");
  Pulsa(f, "BotonNuevo");
  Teclea(f, "EditCLPRO_I", "C3");
  Teclea(f, "EditULCOS_I", "7");
  Pulsa(f, "BitBtn2");
  EXPECT_EQ(f.LabelPrecio->text(), "14.00");
  EXPECT_EQ(AbreTabla(kDatos, "INVENTAR.DBF")->RecordCount(), 3);
  Pulsa(f, "BitBtn3");
  Pulsa(f, "BotonGuardar");
  EXPECT_EQ(Campo("C3", "ULCOS_I"), "7");
  EXPECT_EQ(Campo("C3", "PPUBL_I"), "14");
  EXPECT_EQ(Mensajes(), QStringList());
}

TEST_F(PreciosInventario, LaPoliticaPideElDerecho34YEditaLoQueSeMuestra) {
  Producto({{"CLPRO_I", "A1"}, {"ULCOS_I", "10"}, {"ALMAC_I", "1"}});
  Lineas({{ConfDigitosCosto, "5"}});
  Ventana("1").Componente<QAction>("PolticadePrecios1")->trigger();
  EXPECT_EQ(Mensajes(), QStringList{kSinAcceso});
  EXPECT_EQ(ui::PuertaModal::SinRespuesta(), QStringList());

  struct Caso {
    bool cambio;
    const char* digitos;
    int tag;
  };
  for (const Caso c : {Caso{false, "5", 5}, Caso{true, "x", 0}}) {
    Lineas({{ConfDigitosCosto, c.digitos}});
    TFormaInventario& f = Ventana("0");
    if (c.cambio) Pulsa(f, "BotonCambios");
    bool mostrada = false;
    ui::PuertaModal::Espera("TFormaPolitica", [&](QDialog& d) {
      mostrada = true;
      auto& politica = static_cast<TFormaPolitica&>(d);
      EXPECT_EQ(politica.Tag(), c.tag);
      EXPECT_EQ(politica.DataSource1->DataSet(),
                c.cambio ? static_cast<db::Dataset*>(f.TablaAuxiliar) : f.TablaInventario);
      Teclea(d, "DBEdit8", c.cambio ? "4" : "3");  // the limit of price 1, left in edit
    });
    f.Componente<QAction>("PolticadePrecios1")->trigger();
    EXPECT_TRUE(mostrada);
    if (c.cambio) Pulsa(f, "BotonGuardar");
    EXPECT_EQ(Campo("A1", "POLI1_I"), c.cambio ? "4" : "3");
    EXPECT_EQ(f.TablaInventario->State(), db::Dataset::Estado::Navegando);
  }
  EXPECT_EQ(Mensajes(), QStringList());
}

TEST_F(PreciosInventario, AgregaPreciosAgregaLasColumnasQueFaltanYLaRejillaLasMuestra) {
  // The product table lives in the inventory folder of line 59; the data
  // folder's INVENTAR.DBF is none of the window's business.
  const QString inventario = QStringLiteral("C:\\VRL\\INVEN");
  Lineas({{ConfCarpetaInventario, inventario}});
  CreaInventario(inventario, {}, 101, 150);
  for (const char* clave : {"A1", "B2"}) {
    auto t = AbreTabla(inventario, "INVENTAR.DBF");
    t->Append();
    t->FieldByName("CLPRO_I").SetAsString(clave);
    t->FieldByName("PLIS120_I").SetAsString("7.5");
    t->FieldByName("ALMAC_I").SetAsString("1");
    t->Post();
  }
  TFormaInventario& f = Ventana();
  Tecla(f, "", Qt::Key_S, Qt::ControlModifier);
  QAction* agrega = f.Componente<QAction>("AgregaPrecios1");

  // Another station has the table open: nothing is added, and the user is
  // told once.
  auto otraEstacion = AbreTabla(inventario, "INVENTAR.DBF");
  agrega->trigger();
  EXPECT_EQ(Mensajes(), QStringList{"La tabla INVENTAR.DBF está abierta en otra estación o ventana; ciérrela para "
                                    "agregar los precios"});
  EXPECT_FALSE(Campos(inventario).contains("PLIS151_I"));
  otraEstacion.reset();
  ui::PuertaModal::LimpiaMensajes();

  // The product lookup used on the way (F12) keeps the table open between
  // lookups; adding the prices lets it go first.
  TFormaConProduct consulta;
  ui::PuertaModal::Espera("TFormaConProduct", [](QDialog& d) { Tecla(d, "", Qt::Key_Return); });
  Tecla(f, "", Qt::Key_F12);
  ASSERT_EQ(f.EditCLPRO_I->text(), "B2");
  agrega->trigger();
  QStringList agregadas;
  for (int n = 151; n <= 200; ++n) agregadas << QStringLiteral("PLIS%1_I").arg(n);
  EXPECT_EQ(Mensajes(), agregadas);
  const QStringList campos = Campos(inventario);
  EXPECT_EQ(campos.mid(campos.indexOf("PLIS101_I")).size(), 100);
  EXPECT_EQ(campos.last(), "PLIS200_I");
  // The window stays on its product, with the table whole.
  EXPECT_EQ(f.EditCLPRO_I->text(), "B2");
  EXPECT_EQ(f.TablaInventario->FieldByName("PLIS120_I").AsString(), "7.5");
  EXPECT_TRUE(f.TablaInventario2->Active());
  ui::PuertaModal::LimpiaMensajes();
  agrega->trigger();
  EXPECT_EQ(Mensajes(), QStringList());

  // The price grid: key, description and the prices; a price typed is kept.
  ui::PuertaModal::Espera("TFormaPrecios", [&](QDialog& d) {
    auto& precios = static_cast<TFormaPrecios&>(d);
    EXPECT_EQ(precios.LabelRuta->text(), inventario);
    QStringList visibles;
    for (int i = 0; i < precios.DBGrid1->Columnas(); ++i)
      if (precios.DBGrid1->Columna(i).visible) visibles << precios.DBGrid1->Columna(i).campo;
    EXPECT_EQ(visibles, QStringList({"CLPRO_I", "DSCPR_I", "PPUBL_I", "PLIS2_I", "PLIS3_I", "PLIS4_I", "PMINI_I",
                                     "PLIS6_I", "PLIS7_I"}) +
                            campos.mid(campos.indexOf("PLIS101_I")));
    ASSERT_TRUE(precios.Table1->FindKey({"B2"}));
    precios.DBGrid1->SetSelectedIndex(precios.Table1->FieldByName("PLIS200_I").Indice());
    EscribeEnRejilla(d, "9.25");
  });
  f.Componente<QAction>("PreciosPreferencial1")->trigger();
  auto t = AbreTabla(inventario, "INVENTAR.DBF", "ICLPRO");
  ASSERT_TRUE(t->FindKey({"B2"}));
  EXPECT_EQ(t->FieldByName("PLIS200_I").AsString(), "9.25");

  // While a product is entered the table is not to be reopened.
  Pulsa(f, "BotonNuevo");
  EXPECT_FALSE(agrega->isEnabled());
  EXPECT_EQ(Mensajes(), QStringList());
}

// The SQL statement that adds the price columns PLIS151_I to PLIS200_I to
// the product table of `carpeta`, or takes them out.
QString AlteraPrecios(const QString& carpeta, const char* accion) {
  QStringList columnas;
  for (int n = 151; n <= 200; ++n)
    columnas << QStringLiteral("%1 PLIS%2_I%3").arg(accion).arg(n).arg(accion == QString("ADD") ? " NUMERIC(8,2)" : "");
  return QStringLiteral("ALTER TABLE \"%1\" %2").arg(fs::Une(carpeta, "INVENTAR.DBF"), columnas.join(", "));
}

void EjecutaSql(const QString& sql) {
  db::Consulta q;
  q.SetSQL(sql);
  q.Open();
}

// A station whose product window runs "Agrega Precios" (argumentos[0]
// "ventana") or that runs the SQL ALTER TABLE that adds the same columns
// ("sql"), the fault seam armed at argumentos[1], pass argumentos[2].
RUTINA_HIJA(AgregaPreciosYMuere) {
  if (argumentos.value(0) == u"sql") {
    falla::Arma(argumentos.value(1), argumentos.value(2).toInt());
    prueba::AvisaPadre("ARMADO");
    EjecutaSql(AlteraPrecios(kDatos, "ADD"));
    falla::Desarma();
    return 0;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char nombre[] = "estacion";
  static char* argv[] = {nombre, nullptr};
  ui::Aplicacion aplicacion(argc, argv);
  ui::PuertaModal::ModoPrueba(true);
  TFormaInventario f;
  f.Usuario->setText("0");
  f.Show();
  QApplication::setActiveWindow(&f);
  f.DisparaActivacion();
  falla::Arma(argumentos.value(1), argumentos.value(2).toInt());
  prueba::AvisaPadre("ARMADO");
  f.Componente<QAction>("AgregaPrecios1")->trigger();
  falla::Desarma();
  return 0;
}

// "Agrega Precios" changes the product table's layout only through the
// guarded step: under a change notice on a product row, or a save begun in
// the company, the table is left byte for byte and the user is told why;
// done, or cut by a kill at any of its writes, every row keeps its number
// (a deleted one too), the table is whole and indexed, and the next start
// leaves nothing of it behind.
TEST_F(PreciosInventario, AgregaPreciosSoloCambiaLaTablaPorElPasoGuardado) {
  Lineas({});
  CreaInventario(kDatos, {}, 101, 150);
  for (const char* clave : {"A1", "B2", "C3", "D4"})
    Producto({{"CLPRO_I", clave}, {"PLIS120_I", "7.5"}, {"ALMAC_I", "1"}});
  {
    auto t = Abre("INVENTAR.DBF", "ICLPRO");
    ASSERT_TRUE(t->FindKey({"B2"}));
    t->Delete();
  }
  const QString tabla = fs::Une(kDatos, "INVENTAR.DBF");
  // Each key at its record, its price 120, and the tags as the rows make them.
  const auto filas = [] {
    auto t = Abre("INVENTAR.DBF", "ICLPRO");
    QStringList r;
    for (const char* clave : {"A1", "B2", "C3", "D4"})
      r << (t->FindKey({clave}) ? QStringLiteral("%1@%2:%3").arg(clave).arg(t->RecNo()).arg(t->FieldByName("PLIS120_I").AsString())
                                : QStringLiteral("%1 borrado").arg(clave));
    EXPECT_EQ(t->TagsDiscrepantes(), QStringList());
    return r;
  };
  const QStringList enSuLugar{"A1@1:7.5", "B2 borrado", "C3@3:7.5", "D4@4:7.5"};
  ASSERT_EQ(filas(), enSuLugar);
  const auto agregadas = [] { return Campos(kDatos).contains("PLIS151_I"); };
  QAction* agrega = Ventana().Componente<QAction>("AgregaPrecios1");

  // A change notice on D4, as a station killed while changing it leaves one.
  QString aviso;
  {
    auto t = Abre("INVENTAR.DBF", "ICLPRO");
    ASSERT_TRUE(t->FindKey({"D4"}));
    t->Edit();
    aviso = pendientes::NombreAviso(*t);
    pendientes::Anuncia(aviso, *t, {}, {{"EXIST_I", 0}}, {{"EXIST_I", 5}});
    t->Cancel();
    pendientes::Suelta(aviso);
  }
  const QByteArray antes = fs::LeeBytes(tabla);
  agrega->trigger();
  EXPECT_EQ(Mensajes(), QStringList{"No se agregaron los precios: la tabla INVENTAR.DBF tiene cambios sin terminar de "
                                    "otra estación; vuelva a intentarlo cuando se terminen"});
  EXPECT_EQ(fs::LeeBytes(tabla), antes);
  pendientes::Quita(aviso);
  // A save a station began and did not end.
  ui::PuertaModal::LimpiaMensajes();
  const QString diario = fs::Une(trabajos::Carpeta(kDatos), "otro.Guardado1.jnl");
  fs::CreaCarpeta(trabajos::Carpeta(kDatos));
  UnidadTrabajo(trabajos::Carpeta(kDatos), "otro.Guardado1.jnl").Inicia({{"tipo", "R"}});
  agrega->trigger();
  EXPECT_EQ(Mensajes(), QStringList{"No se agregaron los precios: hay un guardado sin terminar en la empresa o en esta "
                                    "estación que puede nombrar productos; termínelo y vuelva a intentarlo"});
  EXPECT_EQ(fs::LeeBytes(tabla), antes);
  fs::BorraArchivo(diario);
  forma_.reset();

  // Killed at every write, or run whole: the old table or the new one.
  const auto sinRestos = [] {
    QuitaRestosMuertos(kDatos);
    const QStringList restos = QDir(fs::Local(kDatos)).entryList({"*.tmp-*", "_alt*", ".INVENTAR*"}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(restos, QStringList());
  };
  QTemporaryDir inicial;
  RaizPrueba::CopiaArbol(fs::Local("C:\\"), inicial.path());
  int terminadas = 0;
  const auto revisa = [&](bool murio) {
    EXPECT_EQ(filas(), enSuLugar);
    const bool nueva = agregadas();
    if (!murio) {
      EXPECT_TRUE(nueva);
    }
    if (nueva) ++terminadas;
    EXPECT_EQ(Campos(kDatos).last(), nueva ? "PLIS200_I" : "PLIS150_I");
    sinRestos();
  };
  // The window's command, and the SQL statement that does the same.
  for (const char* modo : {"ventana", "sql"}) {
    SCOPED_TRACE(modo);
    RaizPrueba::CopiaArbol(inicial.path(), fs::Local("C:\\"));
    terminadas = 0;
    const int pasadas = prueba::MuereEnCadaEscritura(
        fs::Local("C:\\"), "AgregaPreciosYMuere", {modo},
        {{db::puntos::kCopiaSinInstalar, {}}, {db::puntos::kAntesDeEscribir, {}}}, revisa);
    std::printf("[agrega precios, %s] %d pasadas, %d con la tabla nueva\n", modo, pasadas, terminadas);
    EXPECT_GE(pasadas, 2);
    EXPECT_GE(terminadas, 1);
  }
}

// A station that adds the price columns PLIS151_I to PLIS200_I to the product
// table and takes them out again, argumentos[0] changes in all, by "Agrega
// Precios"' step and by SQL, each tried again while another station has
// the table open; says "FIN" and how many changes it made.
RUTINA_HIJA(CambiaPreciosEnCiclo) {
  db::DefTabla precios;
  precios.archivo = "INVENTAR.DBF";
  for (int n = 151; n <= 200; ++n) precios.campos << db::DefCampo{QStringLiteral("PLIS%1_I").arg(n), u'N', 8, 2};
  int hechos = 0;
  for (int i = 0, intentos = 0; i < argumentos.value(0).toInt() && intentos < 100000; ++intentos) {
    try {
      if (i % 4 == 0) {
        TablaRetenida retenida = TablaRetenida::No;
        if (AgregaCamposFaltantes(precios, kDatos, kDatos, "C:\\VRL", &retenida).isEmpty()) {
          if (retenida != TablaRetenida::EnUso) return 2;
          continue;
        }
      } else {
        EjecutaSql(AlteraPrecios(kDatos, i % 2 == 0 ? "ADD" : "DROP"));
      }
      ++hechos;
      ++i;
    } catch (const plat::Error& e) {
      // The table open at the other station: tried again.
      if (e.clase() != plat::Clase::EnUso) {
        prueba::AvisaPadre(e.mensaje());
        return 1;
      }
    }
  }
  prueba::AvisaPadre(QStringLiteral("FIN %1").arg(hechos));
  return 0;
}

// A layout change (SQL or "Agrega Precios") is one step on a table held
// throughout: stations that start meanwhile and sweep the folder, and look
// at the table, always find it whole, every row under its number and every
// tag there, with the new columns or without them.
TEST_F(PreciosInventario, UnCambioDeEstructuraSigueMientrasOtrasEstacionesArrancan) {
  CreaInventario(kDatos, {}, 101, 150);
  for (const char* clave : {"A1", "B2", "C3"}) Producto({{"CLPRO_I", clave}, {"ALMAC_I", "1"}});
  {
    auto t = Abre("INVENTAR.DBF", "ICLPRO");
    ASSERT_TRUE(t->FindKey({"B2"}));
    t->Delete();
  }
  const QStringList tags = AbreTabla(kDatos, "INVENTAR.DBF")->IndexNames();
  ASSERT_FALSE(tags.isEmpty());
  prueba::ProcesoHijo cambia("CambiaPreciosEnCiclo", {"40"});
  int vistas = 0;
  while (!cambia.Termino()) {
    QuitaRestosMuertos(kDatos);
    ASSERT_TRUE(db::Tabla::Existe(kDatos, "INVENTAR.DBF"));
    std::unique_ptr<db::Tabla> t;
    try {
      t = Abre("INVENTAR.DBF", "ICLPRO");
    } catch (const plat::Error& e) {
      ASSERT_EQ(e.clase(), plat::Clase::EnUso) << e.mensaje().toStdString();
      continue;
    }
    QStringList filas;
    for (const char* clave : {"A1", "B2", "C3"}) filas << (t->FindKey({clave}) ? QString::number(t->RecNo()) : "borrado");
    EXPECT_EQ(filas, QStringList({"1", "borrado", "3"}));
    EXPECT_EQ(t->IndexNames(), tags);
    EXPECT_EQ(t->TagsDiscrepantes(), QStringList());
    const QStringList campos = t->NombresCampos();
    EXPECT_TRUE(campos.last() == "PLIS150_I" || campos.last() == "PLIS200_I") << campos.last().toStdString();
    ++vistas;
  }
  const QString fin = cambia.EsperaLinea();
  EXPECT_EQ(cambia.Espera(), 0);
  std::printf("[cambios de estructura] %s, %d vistas de la tabla\n", qPrintable(fin), vistas);
  EXPECT_EQ(fin, "FIN 40");
  EXPECT_GE(vistas, 1);
  EXPECT_EQ(QDir(fs::Local(kDatos)).entryList({"*.tmp-*", "_alt*"}, QDir::Files | QDir::Hidden), QStringList());
}

// What an SQL ALTER TABLE of an earlier version killed halfway left beside a
// table: a copy whose table stands goes at the start; one whose table was
// already deleted takes its place, every row with it. A copy its writer
// still holds stays, whatever its name says.
TEST_F(PreciosInventario, LaCopiaDeUnAlterTableCortadoSeQuitaOTomaElLugarDeSuTabla) {
  CreaInventario(kDatos, {}, 101, 101);
  Producto({{"CLPRO_I", "A1"}, {"ALMAC_I", "1"}});
  const QString local = fs::Local(kDatos);
  // The copy as the change fills it: the new layout, without tags.
  const auto copia = [&](const QString& nombre) {
    db::Tabla::Crea(kDatos, nombre, AbreTabla(kDatos, "INVENTAR.DBF")->Definiciones());
    auto t = AbreTabla(kDatos, nombre);
    t->Append();
    t->FieldByName("CLPRO_I").SetAsString("A1");
    t->Post();
  };
  copia("_alt4242_INVENTAR.DBF");
  // Its table held by another station: a change of it may be under way.
  {
    auto otra = Abre("INVENTAR.DBF");
    EXPECT_EQ(QuitaRestosMuertos(kDatos), 0);
  }
  // The copy held as its writer holds it while it fills it.
  {
    auto llenandose = AbreTabla(kDatos, "_alt4242_INVENTAR.DBF");
    llenandose->Close();
    llenandose->SetExclusive(true);
    llenandose->Open();
    EXPECT_EQ(QuitaRestosMuertos(kDatos), 0);
  }
  EXPECT_TRUE(QFile::exists(QDir(local).filePath("_alt4242_INVENTAR.DBF")));
  EXPECT_GE(QuitaRestosMuertos(kDatos), 1);
  EXPECT_FALSE(QFile::exists(QDir(local).filePath("_alt4242_INVENTAR.DBF")));
  EXPECT_EQ(Claves(), QStringList{"A1"});

  // Killed between the table's delete and the copy's rename.
  copia("_alt77_INVENTAR.DBF");
  db::Tabla::Borra(kDatos, "INVENTAR.DBF");
  EXPECT_GE(QuitaRestosMuertos(kDatos), 1);
  EXPECT_FALSE(QFile::exists(QDir(local).filePath("_alt77_INVENTAR.DBF")));
  EXPECT_EQ(Claves(), QStringList{"A1"});
}

TEST_F(PreciosInventario, LasRutasDelKardexSeEditanEnSuTabla) {
  const db::DefTabla& d = CatalogoVorlan().Tabla(db::CarpetaTabla::Datos, "RutasMI.dbf");
  db::Tabla::Crea(kDatos, d.archivo, d.campos, d.tags);
  {
    auto t = Abre("RutasMI.dbf");
    for (const char* ruta : {"C:\\SUC1", "C:\\NOHAY"}) {
      t->Append();
      t->FieldByName("ruta").SetAsString(ruta);
      t->Post();
    }
  }
  TFormaInventario& f = Ventana();
  ui::PuertaModal::Espera("TFormaRutaKardex", [](QDialog& d) {
    auto& rutas = static_cast<TFormaRutaKardex&>(d);
    EXPECT_EQ(rutas.windowTitle(), "Rutas del Kardex");
    ASSERT_EQ(rutas.DBGrid1->model()->rowCount(), 2);
    rutas.Table1->First();
    ui::PuertaModal::Espera("MessageDlg", [](QDialog& m) { m.done(QMessageBox::Yes); });
    Tecla(d, "DBGrid1", Qt::Key_Delete, Qt::ControlModifier);
    Tecla(d, "DBGrid1", Qt::Key_Insert);
    EscribeEnRejilla(d, "C:\\SUC2");
  });
  f.Componente<QAction>("RutasKardex1")->trigger();
  QStringList rutas;
  auto t = Abre("RutasMI.dbf");
  for (t->First(); !t->Eof(); t->Next()) rutas << t->FieldByName("ruta").AsString();
  rutas.sort();
  EXPECT_EQ(rutas, QStringList({"C:\\NOHAY", "C:\\SUC2"}));

  // The table comes with the installation: without it, the error and no window.
  t.reset();
  db::Tabla::Borra(kDatos, "RutasMI.dbf");
  ui::PuertaModal::LimpiaMensajes();
  f.Componente<QAction>("RutasKardex1")->trigger();
  ASSERT_EQ(Mensajes().size(), 1);
  EXPECT_TRUE(Mensajes()[0].contains("RutasMI", Qt::CaseInsensitive)) << Mensajes()[0].toStdString();
  EXPECT_EQ(ui::PuertaModal::SinRespuesta(), QStringList());
}

}  // namespace
