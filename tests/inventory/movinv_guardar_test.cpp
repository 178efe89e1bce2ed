// Saving movement documents as a user saves them in the movement window:
// the stock, rows, totals, average cost and date each line leaves, negative
// stock, the supplier credit note of concept 20, transfers into another
// folder, the checks of the header, a save that cannot be done whole (and
// its undo after a kill), and two stations saving documents of one product
// at once.

#include "foundation/TrabajosPendientes.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_numero.h"
#include "inventory/Costeo.h"
#include "inventory/EfectosMovimiento.h"
#include "inventory/PosteoMovimiento.h"
#include "inventory/RecalculoExistencia.h"
#include "inventory/TotalesProveedor.h"
#include "maintenance/IndiTodo.h"
#include "foundation/rutinas_tablas.h"
#include "movimientos_prueba.h"
#include "platform/db/Tabla.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/RejillaDatos.h"
#include "foundation/UnidadTrabajo.h"
#include "platform/db/PuntosFalla.h"
#include "platform/fs/Falla.h"
#include "support/Maneja.h"
#include "support/OcupaTabla.h"
#include "support/Proceso.h"
#include "support/SeriesPrueba.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QThread>
#include <QToolButton>

#include <cstdio>
#include <functional>

namespace {

using namespace movimientos;
// Named here too: another unit of the same batch may bring the test support's keys.
using movimientos::Tecla;

const QString kDestino = QStringLiteral("C:\\VRL\\ALMACEN2");
// 05/03/2024 as a day number, the stamp of the last movement.
const QString kHoy = QStringLiteral("45356");

// One line typed in the capture grid: quantity, key (the product fills
// cost and price), the cost typed over when given; the cursor ends on the
// next line's quantity.
void TecleaLinea(const QString& cantidad, const QString& clave, const QString& costo = {}) {
  Escribe(cantidad);
  Tecla(Qt::Key_Return);
  Tecla(Qt::Key_Return);
  Escribe(clave);
  Tecla(Qt::Key_Return);
  Tecla(Qt::Key_Return);
  Escribe(costo);
  for (int i = 0; i < 3; ++i) Tecla(Qt::Key_Return);
}

class GuardaMovimientos : public MovimientosPrueba {
 protected:
  void SetUp() override {
    MovimientosPrueba::SetUp();
    Agrega("comovinv.dbf", {"NUCON_CM", "DECON_CM", "TIPOX_CM", "ALMAC_CM"},
           {{3, "Salida por Venta", "", ""},
            {20, "Devolución con Nota", "", ""},
            {9, "Traspaso", "T", kDestino},
            {10, "Traspaso sin almacén", "T", "C:\\VRL\\NOEXISTE"}});
  }

  // A new document with its header typed.
  TFormaMovimientosInventario& Nuevo(int concepto, const QString& contraparte = {}, const QString& referencia = {}) {
    TFormaMovimientosInventario& v = Ventana();
    prueba::Pulsa(v, "BotonNuevo");
    Escribe(contraparte);
    v.EditREFMO_MI->setFocus();
    Escribe(referencia);
    v.EditTIMOV_MI->setFocus();
    Escribe(QString::number(concepto));
    v.Detalle->setFocus();
    v.Detalle->SetSelectedIndex(0);
    return v;
  }

  static void Linea(const QString& cantidad, const QString& clave, const QString& costo = {}) {
    TecleaLinea(cantidad, clave, costo);
  }

  static void Guarda(TFormaMovimientosInventario& v) {
    ui::PuertaModal::LimpiaMensajes();
    prueba::Pulsa(v, "BotonGuardar");
  }

  static QString Producto(const QString& clave, const QString& carpeta = kDatos) {
    auto t = Abre("INVENTAR.DBF", "ICLPRO", carpeta);
    if (!t->FindKey({clave})) return "no existe";
    return QStringList{t->FieldByName("EXIST_I").AsString(), t->FieldByName("CPROM_I").AsString(),
                       t->FieldByName("FPGCI_I").AsString()}
        .join(u'|');
  }
  static void FijaProducto(const QString& clave, const QString& campo, const QVariant& valor,
                           const QString& carpeta = kDatos) {
    auto t = Abre("INVENTAR.DBF", "ICLPRO", carpeta);
    ASSERT_TRUE(t->FindKey({clave}));
    t->Edit();
    t->FieldByName(campo).SetValue(valor);
    t->Post();
  }
  static QStringList Renglones(const QString& carpeta = kDatos) {
    return Filas("MOVINVEN.DBF", {"CLDOC_MI", "TIMOV_MI", "CLPRO_MI", "CANTI_MI"}, carpeta);
  }
  static QStringList Kardex() {
    return Filas("Kardex.dbf", {"CLPRO_I", "ENTRA_I", "SALID_I", "EXIST_I", "INVEN_I"});
  }
  static QStringList Bitacora(int documento) {
    const QString ruta = fs::Une(kDatos, QStringLiteral("Bitacora\\M-%1.bit").arg(documento));
    return fs::ExisteArchivo(ruta) ? fs::LeeLineas(ruta) : QStringList();
  }
  // The program folder of another station on the same data.
  static QString OtroPrograma() {
    const QString programa = "C:\\VRL2";
    fs::CreaCarpeta(programa);
    for (const char* archivo : {"Gener1.cnf", "usuarios.def"})
      fs::CopiaArchivo(fs::Une(kPrograma, archivo), fs::Une(programa, archivo));
    CreaTablasEmpresa(db::Carpetas{kDatos, {}, {}, programa});
    return programa;
  }
  // The destination folder of transfers, its tables as this folder's.
  static void CreaDestino() {
    fs::CreaCarpeta(kDestino);
    for (const char* archivo : {"MOVINVEN.DBF", "INVENTAR.DBF"}) {
      auto modelo = Abre(archivo);
      db::Tabla::CreaComo(kDestino, archivo, *modelo);
    }
  }
};

TEST_F(GuardaMovimientos, UnaSalidaMueveLaExistenciaEscribeSusRenglonesYQuedaALaVista) {
  TFormaMovimientosInventario& v = Nuevo(3, "CL1", "REM 44");
  Linea("5", "P1");
  Linea("-2", "P1");
  Linea("0", "P1");
  Guarda(v);
  EXPECT_EQ(Mensajes(), QStringList());

  // 40 − 5 + 2; no row for the 0 line, the negative one as concept 8.
  EXPECT_EQ(Producto("P1"), "37||" + kHoy);
  EXPECT_EQ(Renglones(), (QStringList{"1|3|P1|5", "1|8|P1|2"}));
  EXPECT_EQ(Filas("MOVINVEN.DBF", {"NUDOC_MI", "CLPRV_MI", "CLCOP_MI", "REFMO_MI", "FEDOC_MI", "COSUN_MI", "PUNIT_MI",
                                   "NALMA_MI", "USUARIO", "HORAF_F", "DESCR_MI"}),
            QStringList(2, "M1|CL1|CL1|REM 44|05/03/2024|18.5|24.9|1|0|0|Arroz 1 kg"));
  EXPECT_EQ(Kardex(), QStringList{"P1|0|-3|-3|37"});

  // Browsing the saved document, the capture emptied.
  EXPECT_FALSE(v.Capturando());
  EXPECT_FALSE(v.BotonGuardar->isEnabled());
  EXPECT_TRUE(v.BotonNuevo->isEnabled() && v.Botonultimo->isEnabled());
  EXPECT_TRUE(v.DetalleConsulta->isVisible());
  EXPECT_EQ(v.EditCLDOC_MI->text(), "1");
  EXPECT_EQ(v.TIPMOV->text(), "Salida por Venta");
  EXPECT_EQ(v.DetalleConsulta->model()->rowCount(), 2);
  EXPECT_EQ(Captura(), QStringList());
  EXPECT_EQ(Bitacora(1), (QStringList{"05/03/2024 10:30:00 NUEVO Por Usuario 0",
                                      "05/03/2024 10:30:00 GUARDADA Por Usuario 0"}));

  // The menu item saves too; without line 85 no log line is written. A
  // key the product table lacks is written without stock or totals.
  FijaLinea(ConfBitacora, "N");
  TFormaMovimientosInventario& w = Nuevo(3);
  Linea("1", "P3");
  w.TablaDeta->Append();
  w.TablaDeta->FieldByName("CANTIDAD").SetAsFloat(2);
  w.TablaDeta->FieldByName("CLAVE").SetAsString("ZZ");
  w.TablaDeta->Post();
  w.Guardar1->trigger();
  EXPECT_FALSE(w.Capturando());
  EXPECT_EQ(Producto("P3"), "6||" + kHoy);
  EXPECT_EQ(Renglones().mid(2), (QStringList{"2|3|P3|1", "2|3|ZZ|2"}));
  EXPECT_EQ(Kardex(), (QStringList{"P1|0|-3|-3|37", "P3|0|-1|-1|6"}));
  EXPECT_EQ(Bitacora(2), QStringList());

  // A document without lines leaves its provisional row, no longer held:
  // the next visit to the last document removes it.
  TFormaMovimientosInventario& x = Nuevo(3);
  Guarda(x);
  EXPECT_FALSE(x.Capturando());
  EXPECT_EQ(Renglones().mid(4), QStringList{"3|3||"});
  x.Botonultimo->click();
  EXPECT_EQ(Renglones().size(), 4);
  EXPECT_EQ(Mensajes(), QStringList());
}

// A movement document's number is given once: three documents of a table
// whose numbers start at 1 or run from 1001, the last or the middle one
// deleted ("Eliminar"), and the next document takes the number after the
// three.
TEST_F(GuardaMovimientos, UnDocumentoEliminadoNoDevuelveSuNumero) {
  for (const qint64 primero : {1, 1001}) {
    for (const bool ultimo : {true, false}) {
      SCOPED_TRACE(testing::Message() << primero << (ultimo ? " último" : " de en medio"));
      // A company without documents: the tables emptied, the window closed.
      ventana_.reset();
      for (const char* archivo : {"MOVINVEN.DBF", "EfectosMovimiento.dbf", "HistorialCostos.dbf"}) {
        if (db::Tabla::Existe(kDatos, archivo)) VaciaTabla(kDatos, archivo);
      }
      prueba::OlvidaNumerosDados(kDatos);
      if (primero > 1) AgregaMovimientos({{primero - 1, 57, "P2", 1}});
      const auto guarda = [&] {
        TFormaMovimientosInventario& v = Nuevo(57);
        Linea("1", "P3");
        Guarda(v);
        EXPECT_FALSE(v.Capturando());
        return v.EditCLDOC_MI->text().toLongLong();
      };
      QList<qint64> dados;
      for (int i = 0; i < 3; ++i) dados << guarda();
      EXPECT_EQ(dados, (QList<qint64>{primero, primero + 1, primero + 2}));
      TFormaMovimientosInventario& v = Ventana();
      v.Botonultimo->click();
      if (!ultimo) v.Botonsiguiente1->click();
      ASSERT_EQ(v.EditCLDOC_MI->text().toLongLong(), ultimo ? primero + 2 : primero + 1);
      prueba::RespondeClave("adm");
      v.Eliminar1->trigger();
      EXPECT_EQ(guarda(), primero + 3);
      EXPECT_EQ(Mensajes(), QStringList());
      ui::PuertaModal::LimpiaMensajes();
    }
  }
}

// An entry that found the average blank leaves it blank when it is
// deleted, whatever the cost it set.
TEST_F(GuardaMovimientos, EliminarUnaEntradaSobreUnPromedioEnBlancoLoDejaEnBlanco) {
  ASSERT_EQ(Producto("P1").section(u'|', 0, 1), "40|");
  TFormaMovimientosInventario& v = Nuevo(57);
  Linea("10", "P1", "7");
  Guarda(v);
  ASSERT_EQ(Mensajes(), QStringList());
  ASSERT_EQ(Producto("P1").section(u'|', 0, 0), "50");
  ASSERT_NE(Producto("P1").section(u'|', 1, 1), "");
  prueba::RespondeClave("adm");
  v.Eliminar1->trigger();
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(Producto("P1").section(u'|', 0, 1), "40|");
  auto t = Abre("INVENTAR.DBF", "ICLPRO");
  ASSERT_TRUE(t->FindKey({"P1"}));
  EXPECT_TRUE(t->FieldByName("CPROM_I").IsNull());
}

TEST_F(GuardaMovimientos, ElCostoPromedio) {
  struct Caso {
    const char* metodo;
    double existencia, cantidad, promedio, costo, esperado;
  };
  const Caso casos[] = {
      {"PROM", 5, 10, 9, 12, 11},  // (5 × 9 + 10 × 12) / 15
      {"", 5, 10, 9, 12, 11},      // an empty method is "PROM"
      {"PEPS", 5, 10, 9, 12, 12},
      {"UEPS", 5, 10, 9, 12, 12},
      {"PROM", 0, 10, 9, 12, 12},
      {"PROM", -3, 10, 9, 12, 12},
      {"PROM", 3, 1, 10, 11, 10.25},
      {"PROM", 3, 0.5, 1, 2, 1.1429},  // rounded to four decimals
      {"PROM", 5, -5, 9, 12, 9},       // nothing left to weigh: kept
      {"PROM", 5, -7, 9, 12, 9},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.metodo << " " << c.existencia << " + " << c.cantidad);
    EXPECT_EQ(CostoPromedio(c.metodo, c.existencia, c.cantidad, Dinero::DeReal(c.promedio), Dinero::DeReal(c.costo)),
              Dinero::DeReal(c.esperado));
  }
}

TEST_F(GuardaMovimientos, LasEntradasDeCompraEInventarioInicialLlevanElPromedioLinePorLinea) {
  FijaProducto("P2", "CPROM_I", 9);
  FijaProducto("P2", "TICOS_I", "PROM");
  // Each line weighs the stock the line before it left: 10 at 9 with 10 at
  // 12 gives 10.5; that with 20 at 15 gives 12.75. A line without cost
  // leaves it.
  TFormaMovimientosInventario& v = Nuevo(51);
  Linea("10", "P2", "12");
  Linea("20", "P2", "15");
  Linea("5", "P2", "0");
  Guarda(v);
  EXPECT_EQ(Producto("P2"), "45|12.75|" + kHoy);

  // An exit or another entry concept never touches it; an initial inventory does.
  for (const auto& [concepto, esperado] : {std::pair{3, "44|12.75"}, std::pair{56, "45|12.75"},
                                          std::pair{57, "46|12.6685"}}) {
    TFormaMovimientosInventario& w = Nuevo(concepto);
    Linea("1", "P2", "9");
    Guarda(w);
    EXPECT_EQ(Producto("P2"), QString(esperado) + "|" + kHoy) << concepto;
  }
  EXPECT_EQ(Mensajes(), QStringList());
}

TEST_F(GuardaMovimientos, SinExistenciasNegativasSeGuardaCeroYLosTotalesLlevanLaCuenta) {
  for (const QString linea41 : {"N", "S"}) {
    SCOPED_TRACE(linea41.toStdString());
    FijaLinea(ConfExistenciasNegativas, linea41);
    FijaProducto("P3", "EXIST_I", 7);
    TFormaMovimientosInventario& v = Nuevo(3);
    Linea("11", "P3");
    Guarda(v);
    EXPECT_EQ(Producto("P3"), (linea41 == "N" ? "0||" : "-4||") + kHoy);
    // INVEN_I is the stock before the clamp either way.
    ASSERT_EQ(Kardex().size(), 1);
    EXPECT_TRUE(Kardex()[0].endsWith("|-4")) << Kardex()[0].toStdString();
  }
}

RUTINA_HIJA(CapturaDocumento) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char nombre[] = "estacion";
  static char* argv[] = {nombre, nullptr};
  ui::Aplicacion aplicacion(argc, argv);
  ui::PuertaModal::ModoPrueba(true);
  TFormaMovimientosInventario v;
  v.Show();
  v.DisparaActivacion();
  v.BotonNuevo->click();
  prueba::AvisaPadre(v.EditCLDOC_MI->text());
  prueba::EsperaPadre();
  return 0;
}

// Another copy of the program, from the same program folder: a document of
// concept 3 with `argumentos[0]` units of `argumentos[1]` captured (its
// number told), saved when the parent says so (the messages told).
RUTINA_HIJA(OtraCopiaCapturaYGuarda) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char nombre[] = "estacion";
  static char* argv[] = {nombre, nullptr};
  ui::Aplicacion aplicacion(argc, argv);
  ui::PuertaModal::ModoPrueba(true);
  TFormaMovimientosInventario v;
  v.Show();
  QApplication::setActiveWindow(&v);
  v.DisparaActivacion();
  prueba::Pulsa(v, "BotonNuevo");
  v.EditTIMOV_MI->setFocus();
  Escribe("3");
  v.Detalle->setFocus();
  v.Detalle->SetSelectedIndex(0);
  TecleaLinea(argumentos.value(0), argumentos.value(1));
  prueba::AvisaPadre(v.EditCLDOC_MI->text());
  prueba::EsperaPadre();
  prueba::Pulsa(v, "BotonGuardar");
  prueba::AvisaPadre("GUARDADO:" + ui::PuertaModal::Mensajes().join(u'|'));
  return 0;
}

// Two copies of the program started from one program folder capture a
// movement document each at once: each works on a capture table of its own,
// so neither empties nor saves the other's lines.
TEST_F(GuardaMovimientos, DosCopiasDeUnaCarpetaDelProgramaCapturanCadaUnaSuDocumento) {
  prueba::ProcesoHijo otra("OtraCopiaCapturaYGuarda", {"5", "P1"});
  ASSERT_EQ(otra.EsperaLinea(), "1");
  TFormaMovimientosInventario& v = Nuevo(3);
  Linea("4", "P2");
  EXPECT_EQ(v.EditCLDOC_MI->text(), "2");
  EXPECT_EQ(v.TablaDeta->NombreTabla(), "Detaminv2.db");
  otra.Envia("");
  EXPECT_EQ(otra.EsperaLinea(), "GUARDADO:");
  EXPECT_EQ(otra.Espera(), 0);
  Guarda(v);
  EXPECT_EQ(Mensajes(), QStringList());
  QStringList renglones = Filas("MOVINVEN.DBF", {"CLDOC_MI", "CLPRO_MI", "CANTI_MI"});
  renglones.sort();
  EXPECT_EQ(renglones, (QStringList{"1|P1|5", "2|P2|4"}));
}

TEST_F(GuardaMovimientos, ElConcepto20AbonaLaCompraDeSuReferenciaAunqueOtraEstacionCaptureDespues) {
  Agrega("ComprasE.dbf", {"CLDOC_O", "CLPRV_O", "IMDOC_O", "ABONO_O", "SALDO_O"}, {{15, "PR1", 500, 100, 400}});
  TFormaMovimientosInventario& v = Nuevo(20, "PR1", "15");
  // Another station starts a later document meanwhile: its provisional row
  // is the last of the table when this one is saved.
  prueba::ProcesoHijo otra("CapturaDocumento");
  ASSERT_EQ(otra.EsperaLinea(), "2");
  Linea("2", "P1");        // 2 × 18.5
  Linea("3", "P2", "20");  // 3 × 20
  Guarda(v);
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(Filas("CUEPAGAR.DBF", {"NUCOM_CP", "CLPRO_CP", "IMCUE_CP", "ABONO_CP", "TIMOV_CP", "FEAPL_CP", "FEVEN_CP",
                                   "OPERA_CP", "CONCE_CP"}),
            QStringList{"15|PR1|97|97|10|05/03/2024|05/03/2024|A|Nota de Crédito"});
  EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O", "ABONO_O", "SALDO_O"}), QStringList{"15|197|303"});
  // So does the supplier.
  EXPECT_EQ(Filas("PROVEEDO.DBF", {"CLAVE_P", "CARGO_P", "ABONO_P", "SALDO_P"}), QStringList{"PR1|500|197|303"});
  EXPECT_EQ(Bitacora(1).value(1), "05/03/2024 10:30:00 GUARDADA Por Usuario 0");
  EXPECT_FALSE(Bitacora(2).join(u' ').contains("GUARDADA"));
  otra.Envia("");
  EXPECT_EQ(otra.Espera(), 0);

  // A reference that names no purchase, or a concept other than 20: nothing.
  for (const auto& [concepto, referencia] : {std::pair{20, "16"}, std::pair{20, "ABC"}, std::pair{6, "15"}}) {
    TFormaMovimientosInventario& w = Nuevo(concepto, "PR1", referencia);
    Linea("1", "P1");
    Guarda(w);
    EXPECT_FALSE(w.Capturando());
  }
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(Filas("CUEPAGAR.DBF", {"NUCOM_CP"}).size(), 1);
  EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O", "ABONO_O", "SALDO_O"}), QStringList{"15|197|303"});
}

// "Eliminar" of a return with a credit note takes back, with its stock, the
// note its save booked: the purchase, its charge row and its supplier owe
// again what they did before it.
TEST_F(GuardaMovimientos, EliminarUnaDevolucionConNotaDeshaceLaNota) {
  Agrega("ComprasE.dbf", {"CLDOC_O", "CLPRV_O", "IMDOC_O", "ABONO_O", "SALDO_O"}, {{15, "PR1", 500, 100, 400}});
  Agrega("CUEPAGAR.DBF", {"NUCOM_CP", "CLPRO_CP", "TIMOV_CP", "OPERA_CP", "IMCUE_CP", "CARGO_CP", "SALDO_CP"},
         {{15, "PR1", 51, "C", 500, 500, 400}});
  // Stock and average; the save stamps the day it moved them.
  const auto productos = [] { return QStringList{Producto("P1").section(u'|', 0, 1), Producto("P2").section(u'|', 0, 1)}; };
  const QStringList antes = productos();
  TFormaMovimientosInventario& v = Nuevo(20, "PR1", "15");
  Linea("2", "P1");        // 2 × 18.5
  Linea("3", "P2", "20");  // 3 × 20
  Guarda(v);
  ASSERT_EQ(Mensajes(), QStringList());
  const QStringList cuenta{"NUCOM_CP", "TIMOV_CP", "OPERA_CP", "IMCUE_CP", "SALDO_CP"};
  ASSERT_EQ(Filas("CUEPAGAR.DBF", cuenta), (QStringList{"15|51|C|500|303", "15|10|A|97|"}));
  ASSERT_EQ(Filas("ComprasE.dbf", {"CLDOC_O", "ABONO_O", "SALDO_O"}), QStringList{"15|197|303"});
  ASSERT_EQ(Filas("PROVEEDO.DBF", {"CLAVE_P", "CARGO_P", "ABONO_P", "SALDO_P"}), QStringList{"PR1|500|197|303"});

  ventana_.reset();
  TFormaMovimientosInventario& w = Ventana();
  ASSERT_EQ(w.EditCLDOC_MI->text(), "1");
  prueba::RespondeClave("adm");
  w.Eliminar1->trigger();
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(Renglones(), QStringList());
  EXPECT_EQ(productos(), antes);
  EXPECT_EQ(Filas("CUEPAGAR.DBF", cuenta), QStringList{"15|51|C|500|400"});
  EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O", "ABONO_O", "SALDO_O"}), QStringList{"15|100|400"});
  EXPECT_EQ(Filas("PROVEEDO.DBF", {"CLAVE_P", "CARGO_P", "ABONO_P", "SALDO_P"}), QStringList{"PR1|500|100|400"});
}

// A return whose purchase another station holds is refused before its
// first write, naming the purchase: no stock, movement row or note, and the
// same capture saves whole once the purchase is free.
TEST_F(GuardaMovimientos, UnaDevolucionConSuCompraOcupadaNoEscribeNadaYSeGuardaDespues) {
  Agrega("ComprasE.dbf", {"CLDOC_O", "CLPRV_O", "IMDOC_O", "ABONO_O", "SALDO_O"}, {{15, "PR1", 500, 100, 400}});
  Agrega("CUEPAGAR.DBF", {"NUCOM_CP", "CLPRO_CP", "TIMOV_CP", "OPERA_CP", "IMCUE_CP", "CARGO_CP", "SALDO_CP"},
         {{15, "PR1", 51, "C", 500, 500, 400}});
  const QString p1 = Producto("P1");
  TFormaMovimientosInventario& v = Nuevo(20, "PR1", "15");
  Linea("2", "P1");        // 2 × 18.5
  Linea("3", "P2", "20");  // 3 × 20
  {
    prueba::ProcesoHijo otra("SostieneProducto", {kDatos, "15", "ComprasE.dbf", "ICOMENC"});
    ASSERT_EQ(otra.EsperaLinea(), "LISTO");
    Guarda(v);
    EXPECT_EQ(Mensajes(), QStringList{"La compra 15 está en uso en otra estación; no se guardó el documento"});
    otra.Envia("");
    EXPECT_EQ(otra.Espera(), 0);
  }
  EXPECT_TRUE(v.Capturando());
  EXPECT_EQ(Producto("P1"), p1);
  EXPECT_EQ(Filas("MOVINVEN.DBF", {"TIMOV_MI"}).filter("20"), QStringList());
  EXPECT_EQ(Filas("CUEPAGAR.DBF", {"NUCOM_CP"}).size(), 1);
  ui::PuertaModal::LimpiaMensajes();
  Guarda(v);
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(Filas("CUEPAGAR.DBF", {"TIMOV_CP", "OPERA_CP", "IMCUE_CP", "SALDO_CP"}),
            (QStringList{"51|C|500|303", "10|A|97|"}));
  EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O", "ABONO_O", "SALDO_O"}), QStringList{"15|197|303"});
}

// A return whose supplier's row another station's work holds (a return of
// another purchase of the supplier, stopped as it books its note) is
// refused before its first write, naming the supplier, with nothing to
// finish; once the other ends, the same capture saves whole.
TEST_F(GuardaMovimientos, UnaDevolucionConSuProveedorOcupadoNoEscribeNadaYSeGuardaDespues) {
  Agrega("ComprasE.dbf", {"CLDOC_O", "CLPRV_O", "IMDOC_O", "ABONO_O", "SALDO_O"},
         {{15, "PR1", 500, 100, 400}, {16, "PR1", 300, 0, 300}});
  prueba::ProcesoHijo otra("DevuelveYSeDetieneEnSuProveedor", {OtroPrograma(), "16"});
  ASSERT_EQ(otra.EsperaLinea(), "DETENIDA");
  const QString p1 = Producto("P1");
  TFormaMovimientosInventario& v = Nuevo(20, "PR1", "15");
  Linea("2", "P1");  // 2 × 18.5
  const QStringList renglones = Renglones();
  Guarda(v);
  EXPECT_EQ(Mensajes(), QStringList{"El proveedor PR1 está en uso en otra estación; no se guardó el documento"});
  EXPECT_TRUE(v.Capturando());
  EXPECT_EQ(Renglones(), renglones);
  EXPECT_EQ(Producto("P1"), p1);
  EXPECT_EQ(Filas("CUEPAGAR.DBF", {"NUCOM_CP"}), QStringList{"16"});
  EXPECT_EQ(QDir(fs::Local(trabajos::Carpeta(kDatos))).entryList({"*.jnl"}, QDir::Files).size(), 1);
  otra.Envia("SIGUE");
  EXPECT_EQ(otra.EsperaLinea(), "FIN");
  EXPECT_EQ(otra.Espera(), 0);
  Guarda(v);
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_FALSE(v.Capturando());
  EXPECT_EQ(Filas("CUEPAGAR.DBF", {"NUCOM_CP", "TIMOV_CP", "IMCUE_CP"}), (QStringList{"16|10|18.5", "15|10|37"}));
  EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O", "ABONO_O", "SALDO_O"}), (QStringList{"15|137|363", "16|18.5|281.5"}));
  EXPECT_EQ(Filas("PROVEEDO.DBF", {"CLAVE_P", "CARGO_P", "ABONO_P", "SALDO_P"}), QStringList{"PR1|800|155.5|644.5"});
  EXPECT_EQ(QDir(fs::Local(trabajos::Carpeta(kDatos))).entryList({"*.jnl"}, QDir::Files), QStringList());
}

// The note of a return is found by the link its save wrote, never by the
// "Documento" the account window lets the user type: a user's note of the
// purchase with the same number is never touched, and the return's own
// note whose "Documento" the user changed is still undone. A note an
// earlier version booked carries no link: it stays, and the user is told.
TEST_F(GuardaMovimientos, LaNotaDeUnaDevolucionSeEncuentraPorSuEnlaceYNoPorSuDocumento) {
  Agrega("ComprasE.dbf", {"CLDOC_O", "CLPRV_O", "IMDOC_O", "ABONO_O", "SALDO_O"}, {{15, "PR1", 500, 50, 450}});
  Agrega("CUEPAGAR.DBF", {"NUCOM_CP", "CLPRO_CP", "TIMOV_CP", "OPERA_CP", "IMCUE_CP", "CARGO_CP", "SALDO_CP", "NUDOC_CP"},
         {{15, "PR1", 51, "C", 500, 500, 450, "15"}, {15, "PR1", 10, "A", 50, QVariant(), QVariant(), "1"}});
  const QStringList cuenta{"TIMOV_CP", "OPERA_CP", "IMCUE_CP", "SALDO_CP", "NUDOC_CP"};
  const QStringList compra{"CLDOC_O", "ABONO_O", "SALDO_O"};
  const QStringList proveedor{"CLAVE_P", "CARGO_P", "ABONO_P", "SALDO_P"};
  const auto devolucion = [&] {
    TFormaMovimientosInventario& v = Nuevo(20, "PR1", "15");
    Linea("2", "P1");        // 2 × 18.5
    Linea("3", "P2", "20");  // 3 × 20
    Guarda(v);
    EXPECT_EQ(Mensajes(), QStringList());
    const QString numero = v.EditCLDOC_MI->text();
    ventana_.reset();
    return numero;
  };
  const auto elimina = [&](const QString& numero) {
    TFormaMovimientosInventario& w = Ventana();
    ui::PuertaModal::LimpiaMensajes();
    EXPECT_EQ(w.EditCLDOC_MI->text(), numero);
    prueba::RespondeClave("adm");
    w.Eliminar1->trigger();
    EXPECT_EQ(Renglones(), QStringList());
    ventana_.reset();
  };
  const auto productos = [] { return QStringList{Producto("P1").section(u'|', 0, 1), Producto("P2").section(u'|', 0, 1)}; };
  const QStringList antes = productos();

  ASSERT_EQ(devolucion(), "1");
  ASSERT_EQ(Filas("CUEPAGAR.DBF", cuenta), (QStringList{"51|C|500|353|15", "10|A|50||1", "10|A|97||1"}));
  ASSERT_EQ(Filas("ComprasE.dbf", compra), QStringList{"15|147|353"});
  // The user retypes the return note's "Documento".
  {
    auto c = Abre("CUEPAGAR.DBF");
    ASSERT_TRUE(c->VeARegistro(3));
    c->Edit();
    c->FieldByName("NUDOC_CP").SetAsString("NC-4411");
    c->Post();
  }
  elimina("1");
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(productos(), antes);
  EXPECT_EQ(Filas("CUEPAGAR.DBF", cuenta), (QStringList{"51|C|500|450|15", "10|A|50||1"}));
  EXPECT_EQ(Filas("ComprasE.dbf", compra), QStringList{"15|50|450"});
  EXPECT_EQ(Filas("PROVEEDO.DBF", proveedor), QStringList{"PR1|500|50|450"});

  // A return whose note an earlier version booked: no link. The deleted
  // return's number is not given again.
  ASSERT_EQ(devolucion(), "2");
  {
    auto c = Abre("CUEPAGAR.DBF");
    c->Last();
    ASSERT_EQ(c->FieldByName("IMCUE_CP").AsString(), "97");
    c->Edit();
    c->FieldByName("REFER_CP").Clear();
    c->Post();
  }
  elimina("2");
  EXPECT_EQ(Mensajes(), QStringList{"la nota de crédito de la compra 15 no se pudo deshacer: revise su cuenta"});
  EXPECT_EQ(productos(), antes);
  EXPECT_EQ(Filas("CUEPAGAR.DBF", cuenta), (QStringList{"51|C|500|353|15", "10|A|50||1", "10|A|97||2"}));
  EXPECT_EQ(Filas("ComprasE.dbf", compra), QStringList{"15|147|353"});
}

TEST_F(GuardaMovimientos, UnTraspasoLlevaLaMercanciaAlAlmacenDestino) {
  CreaDestino();
  {
    auto t = Abre("INVENTAR.DBF", {}, kDestino);
    t->Append();
    t->FieldByName("CLPRO_I").SetAsString("P1");
    t->FieldByName("DSCPR_I").SetAsString("Arroz 1 kg");
    t->FieldByName("UEMPA_I").SetAsFloat(12);
    t->FieldByName("EXIST_I").SetAsFloat(4);
    t->Post();
  }
  struct Caso {
    QString linea57;
    QStringList destino;  // rows at the destination after the save
    QString p1;           // P1's stock there
  };
  const Caso casos[] = {
      {"S", {"1|60|P1|36", "1|60|P2|2"}, "40"},
      {"N", {"1|60|P1|36", "1|60|P2|2", "2|60|P1|3", "2|60|P2|2"}, "43"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linea57.toStdString());
    FijaLinea(ConfTraspasosEmpaque, c.linea57);
    TFormaMovimientosInventario& v = Nuevo(9, "CL1", "T-1");
    Linea("3", "P1");  // 3 packages of 12 at the destination
    Linea("2", "P2");  // missing there: made first
    Guarda(v);
    EXPECT_EQ(Mensajes(), QStringList());
    EXPECT_EQ(Renglones(kDestino), c.destino);
    EXPECT_EQ(Producto("P1", kDestino).section(u'|', 0, 0), c.p1);
  }
  // Here the transfer is an exit of each line, twice.
  EXPECT_EQ(Producto("P1"), "34||" + kHoy);
  EXPECT_EQ(Producto("P2"), "6||" + kHoy);
  // The product made there is this folder's but for its stock.
  EXPECT_EQ(Filas("INVENTAR.DBF", {"CLPRO_I", "DSCPR_I", "ULCOS_I", "PPUBL_I", "EXIST_I"}, kDestino),
            (QStringList{"P1|Arroz 1 kg|||43", "P2|Frijol 1 kg|20|30|4"}));
  // The destination rows carry the header, not this folder's numbering.
  EXPECT_EQ(Filas("MOVINVEN.DBF", {"CLPRV_MI", "REFMO_MI", "FEDOC_MI", "COSUN_MI", "NALMA_MI", "NUDOC_MI", "USUARIO"},
                  kDestino)
                .value(1),
            "CL1|T-1|05/03/2024|20|1||");
}

// Holds the row of key argumentos[1] in the product table of folder
// argumentos[0] (or the table argumentos[2] on its tag argumentos[3]) until
// the parent says.
RUTINA_HIJA(SostieneProducto) {
  db::Tabla t;
  t.SetCarpeta(argumentos.value(0));
  t.SetNombreTabla(argumentos.value(2, "INVENTAR.DBF"));
  t.Open();
  t.SetIndexName(argumentos.value(3, "ICLPRO"));
  if (!t.FindKey({argumentos.value(1)})) return 2;
  t.Edit();
  prueba::AvisaPadre("LISTO");
  prueba::EsperaPadre();
  t.Cancel();
  return 0;
}

RUTINA_HIJA(OcupaTabla) { return prueba::OcupaTabla(argumentos); }

// A table the save writes held by another station past the wait, from
// before the window opened or from after it opened it: the save is refused
// naming it, nothing written, the document still in capture; once the
// table is free the same document saves with its totals.
struct TablaOcupadaMovimiento {
  const char* tabla;
  bool antes;  // held before the window opened, or after
};

void PrintTo(const TablaOcupadaMovimiento& t, std::ostream* os) { *os << t.tabla << (t.antes ? " antes" : " despues"); }

class GuardaMovimientosOcupada : public GuardaMovimientos,
                                 public ::testing::WithParamInterface<TablaOcupadaMovimiento> {};

TEST_P(GuardaMovimientosOcupada, RechazaElGuardadoHastaQueSeLibera) {
  const QString tabla = QString::fromLatin1(GetParam().tabla);
  std::unique_ptr<prueba::ProcesoHijo> otra;
  const auto ocupa = [&] {
    otra = std::make_unique<prueba::ProcesoHijo>("OcupaTabla", QStringList{kDatos, tabla});
    ASSERT_EQ(otra->EsperaLinea(), "LISTO");
  };
  if (GetParam().antes) ocupa();
  TFormaMovimientosInventario& v = Nuevo(3);
  Linea("4", "P1");
  Linea("2", "P2");
  if (!GetParam().antes) ocupa();
  Guarda(v);
  EXPECT_EQ(Mensajes(), QStringList{QStringLiteral("La tabla %1 está ocupada por otra estación; no se guardó el "
                                                   "documento. Vuelva a intentarlo en un momento")
                                        .arg(tabla)});
  EXPECT_TRUE(v.Capturando());
  // Only the new document's provisional row, without lines.
  EXPECT_EQ(Renglones(), QStringList{"1|||"});
  otra->Envia("");
  EXPECT_EQ(otra->Espera(), 0);
  otra.reset();
  Guarda(v);
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_FALSE(v.Capturando());
  EXPECT_EQ(Kardex(), (QStringList{"P1|0|-4|-4|36", "P2|0|-2|-2|8"}));
  EXPECT_EQ(Renglones().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Tablas, GuardaMovimientosOcupada,
                         ::testing::Values(TablaOcupadaMovimiento{"Kardex.dbf", true},
                                           TablaOcupadaMovimiento{"Kardex.dbf", false},
                                           TablaOcupadaMovimiento{"INVENTAR.DBF", false}));

TEST_F(GuardaMovimientos, FaltandoDatosNoSeGuardaYSeSigueCapturando) {
  TFormaMovimientosInventario& v = Nuevo(3);
  Linea("1", "P1");
  // No concept: said, and the focus goes to it.
  v.EditTIMOV_MI->setFocus();
  v.EditTIMOV_MI->selectAll();
  Tecla(Qt::Key_Delete);
  Guarda(v);
  EXPECT_EQ(Mensajes(), QStringList{kFaltaTipoMovimiento});
  EXPECT_EQ(QApplication::focusWidget(), v.EditTIMOV_MI);
  // No date.
  Escribe("3");
  v.Tablamovinve->FieldByName("FEDOC_MI").Clear();
  Guarda(v);
  EXPECT_EQ(Mensajes(), QStringList{kFaltanDatosMovimiento});
  EXPECT_TRUE(v.Capturando());
  EXPECT_EQ(Renglones(), QStringList{"1|||"});
  EXPECT_EQ(Producto("P1"), "40||");
  EXPECT_EQ(Captura().size(), 1);
  Descarta(v);
}

TEST_F(GuardaMovimientos, UnDocumentoQueNoSePuedeGuardarEnteroNoDejaNadaYSeGuardaDespues) {
  TFormaMovimientosInventario& v = Nuevo(3);
  Linea("4", "P1");
  Linea("2", "P2");

  // P2 held by another station: after the bounded wait, nothing posted.
  {
    prueba::ProcesoHijo otra("SostieneProducto", {kDatos, "P2"});
    ASSERT_EQ(otra.EsperaLinea(), "LISTO");
    Guarda(v);
    EXPECT_EQ(Mensajes(), QStringList{"El producto P2 está en uso en otra estación; no se guardó el documento"});
    otra.Envia("");
    EXPECT_EQ(otra.Espera(), 0);
  }
  EXPECT_TRUE(v.Capturando());
  EXPECT_EQ(Renglones(), QStringList{"1|||"});
  EXPECT_EQ(Producto("P1"), "40||");
  EXPECT_EQ(Kardex(), QStringList());

  // A line whose quantity does not fit the movement table, after two that
  // were written: they are undone. The provisional row keeps the header.
  Tecla(Qt::Key_Down);
  Linea("12345678901", "P3");
  Guarda(v);
  ASSERT_EQ(Mensajes().size(), 1);
  EXPECT_TRUE(Mensajes()[0].contains("CANTI_MI") && Mensajes()[0].endsWith("; no se guardó el documento"))
      << Mensajes()[0].toStdString();
  EXPECT_TRUE(v.Capturando());
  EXPECT_EQ(Renglones(), QStringList{"1|3||"});
  EXPECT_EQ((QStringList{Producto("P1"), Producto("P2"), Producto("P3")}), (QStringList{"40||", "10||", "7||"}));
  EXPECT_EQ(Kardex(), QStringList());
  // Nor the record of what they moved, which a later delete would read.
  EXPECT_EQ(Filas(kTablaEfectosMovimiento, {"CLDOC_EM", "CLPRO_EM"}), QStringList());

  // The provisional row is still this station's: another cannot take it.
  {
    auto t = Abre("MOVINVEN.DBF");
    EXPECT_THROW(t->Edit(), plat::Error);
  }

  // Without the bad line the same capture saves, each line once.
  v.TablaDeta->Last();
  v.TablaDeta->Delete();
  Guarda(v);
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_FALSE(v.Capturando());
  EXPECT_EQ(Renglones(), (QStringList{"1|3|P1|4", "1|3|P2|2"}));
  EXPECT_EQ((QStringList{Producto("P1"), Producto("P2")}), (QStringList{"36||" + kHoy, "8||" + kHoy}));
  EXPECT_EQ(Filas(kTablaEfectosMovimiento, {"CLDOC_EM", "CLPRO_EM", "EXIST_EM"}), (QStringList{"1|P1|-4", "1|P2|-2"}));

  // A transfer whose destination cannot be opened names it.
  TFormaMovimientosInventario& w = Nuevo(10);
  Linea("1", "P1");
  Guarda(w);
  EXPECT_EQ(Mensajes(),
            QStringList{"No se puede abrir el almacén destino \"C:\\VRL\\NOEXISTE\"; no se guardó el documento"});
  EXPECT_TRUE(w.Capturando());
  EXPECT_EQ(Producto("P1"), "36||" + kHoy);
  Descarta(w);
}

// A product's totals row (Kardex.dbf) another station holds past the wait
// refuses a delete and a save that move the product before anything is
// written, naming it: the stock, rows and totals stay as they were, the
// new document stays in capture, and both go through once it is free.
TEST_F(GuardaMovimientos, UnRenglonDeTotalesRetenidoRechazaEliminarYGuardarSinEscribirNada) {
  TFormaMovimientosInventario& v = Nuevo(3);
  Linea("4", "P1");
  Linea("2", "P2");
  Guarda(v);
  ASSERT_EQ(Mensajes(), QStringList());
  const auto existencias = [] { return QStringList{Producto("P1").section(u'|', 0, 0), Producto("P2").section(u'|', 0, 0)}; };
  const auto libros = [&] { return existencias() + Renglones() + Kardex(); };
  const QStringList guardado = libros();
  ASSERT_EQ(Kardex(), (QStringList{"P1|0|-4|-4|36", "P2|0|-2|-2|8"}));
  const auto retenido = [](const std::function<void()>& mientras) {
    prueba::ProcesoHijo otra("SostieneProducto", {kDatos, "P2", "Kardex.dbf", "CLPRO_I"});
    ASSERT_EQ(otra.EsperaLinea(), "LISTO");
    mientras();
    otra.Envia("");
    EXPECT_EQ(otra.Espera(), 0);
  };

  ventana_.reset();
  TFormaMovimientosInventario& w = Ventana();
  ASSERT_EQ(w.EditCLDOC_MI->text(), "1");
  retenido([&] {
    ui::PuertaModal::LimpiaMensajes();
    prueba::RespondeClave("adm");
    w.Eliminar1->trigger();
  });
  EXPECT_EQ(Mensajes(), QStringList{"El producto P2 está en uso en otra estación; no se eliminó el documento"});
  EXPECT_EQ(libros(), guardado);
  EXPECT_EQ(Borrados(), QStringList());

  TFormaMovimientosInventario& x = Nuevo(57);
  Linea("5", "P1", "30");
  Linea("1", "P2", "30");
  retenido([&] { Guarda(x); });
  EXPECT_EQ(Mensajes(), QStringList{"El producto P2 está en uso en otra estación; no se guardó el documento"});
  EXPECT_TRUE(x.Capturando());
  EXPECT_EQ(existencias() + Kardex(), guardado.mid(0, 2) + guardado.mid(guardado.size() - 2));
  EXPECT_EQ(Filas(kTablaEfectosMovimiento, {"CLDOC_EM", "CLPRO_EM"}), (QStringList{"1|P1", "1|P2"}));

  Guarda(x);
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(Kardex(), (QStringList{"P1|5|-4|1|41", "P2|1|-2|-1|9"}));
  prueba::RespondeClave("adm");
  x.Eliminar1->trigger();
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(libros(), guardado);
}

TEST_F(GuardaMovimientos, LaPreguntaAlCerrarGuardaSinNotaDeCreditoNiBitacora) {
  Agrega("ComprasE.dbf", {"CLDOC_O", "ABONO_O", "SALDO_O"}, {{15, 0, 400}});
  TFormaMovimientosInventario& v = Nuevo(20, "PR1", "15");
  Linea("2", "P1");
  // Without a concept the window stays open.
  v.EditTIMOV_MI->setFocus();
  v.EditTIMOV_MI->selectAll();
  Tecla(Qt::Key_Delete);
  ui::PuertaModal::LimpiaMensajes();
  Responde(1);
  v.Close();
  EXPECT_TRUE(v.isVisible());
  EXPECT_EQ(Mensajes(), QStringList{kFaltaTipoMovimiento});

  Escribe("20");
  Responde(1);
  v.Close();
  EXPECT_FALSE(v.isVisible());
  EXPECT_EQ(Renglones(), QStringList{"1|20|P1|2"});
  EXPECT_EQ(Producto("P1"), "38||" + kHoy);
  EXPECT_EQ(Filas("CUEPAGAR.DBF", {"NUCOM_CP"}), QStringList());
  EXPECT_EQ(Bitacora(1), QStringList{"05/03/2024 10:30:00 NUEVO Por Usuario 0"});
}

// --- Two stations saving at once.

// Saves documents of one product from its own program folder (argumentos:
// the folder, the number of documents): entries of 5 (concept 51) and exits
// of 3 (concept 3) in turn.
RUTINA_HIJA(GuardaDocumentos) {
  qputenv("VORLAN_PROGRAM_FOLDER", argumentos.value(0).toLocal8Bit());
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char nombre[] = "estacion";
  static char* argv[] = {nombre, nullptr};
  ui::Aplicacion aplicacion(argc, argv);
  ui::PuertaModal::ModoPrueba(true);
  TFormaMovimientosInventario v;
  v.Show();
  v.DisparaActivacion();
  prueba::AvisaPadre("LISTO");
  prueba::EsperaPadre();
  for (int i = 0; i < argumentos.value(1).toInt(); ++i) {
    v.BotonNuevo->click();
    if (!v.Capturando()) return 2;
    const bool entrada = i % 2 == 0;
    v.FijaConcepto(entrada ? "51" : "3", {});
    v.TablaDeta->Append();
    v.TablaDeta->FieldByName("CANTIDAD").SetAsFloat(entrada ? 5 : 3);
    v.TablaDeta->FieldByName("CLAVE").SetAsString("P1");
    v.TablaDeta->Post();
    v.BotonGuardar->click();
    if (v.Capturando()) {
      for (const QString& m : ui::PuertaModal::Mensajes()) prueba::AvisaPadre(m);
      return 3;
    }
  }
  return 0;
}

// Posts one document of argumentos[1] lines (P1, P2, P3 in turn, one unit
// in each) from the movement window of program folder argumentos[0], as a
// slow station does: each write of a product row comes 400 ms after the one
// before. Says "TOMADO" to the parent at its first, its rows all held.
RUTINA_HIJA(PostaLento) {
  qputenv("VORLAN_PROGRAM_FOLDER", argumentos.value(0).toLocal8Bit());
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char nombre[] = "estacion";
  static char* argv[] = {nombre, nullptr};
  ui::Aplicacion aplicacion(argc, argv);
  ui::PuertaModal::ModoPrueba(true);
  TFormaMovimientosInventario v;
  v.Show();
  v.DisparaActivacion();
  v.BotonNuevo->click();
  if (!v.Capturando()) return 2;
  v.FijaConcepto("51", {});
  const QStringList claves = {"P1", "P2", "P3"};
  for (int i = 0; i < argumentos.value(1).toInt(); ++i) {
    v.TablaDeta->Append();
    v.TablaDeta->FieldByName("CANTIDAD").SetAsFloat(1);
    v.TablaDeta->FieldByName("CLAVE").SetAsString(claves[i % 3]);
    v.TablaDeta->Post();
  }
  const QString punto = QStringLiteral("%1:INVENTAR.DBF").arg(db::puntos::kAntesDeEscribir);
  bool primera = true;
  std::function<void()> lento = [&] {
    if (primera) prueba::AvisaPadre("TOMADO");
    primera = false;
    QThread::msleep(400);
    falla::ArmaAlto(punto, 1, lento);
  };
  falla::ArmaAlto(punto, 1, lento);
  v.BotonGuardar->click();
  falla::Desarma();
  for (const QString& m : ui::PuertaModal::Mensajes()) prueba::AvisaPadre(m);
  return v.Capturando() ? 3 : 0;
}

// A station that captures a document of concept argumentos[0] with
// counterpart "PR1", reference "15" and the lines argumentos[1] ("5 P1 20,-2
// P1,..."; quantity, key, cost), then saves it with the fault seam armed at
// argumentos[2], pass argumentos[3].
RUTINA_HIJA(GuardaYMuere) {
  EstacionHija estacion;
  TFormaMovimientosInventario& v = estacion.Ventana();
  v.BotonNuevo->click();
  if (!v.Capturando()) return 2;
  v.EditCLPRO_MI->setText("PR1");
  v.EditREFMO_MI->setText("15");
  v.FijaConcepto(argumentos.value(0), {});
  for (const QString& linea : argumentos.value(1).split(u',')) {
    const QStringList partes = linea.split(u' ');
    v.TablaDeta->Append();
    v.TablaDeta->FieldByName("CANTIDAD").SetAsString(partes.value(0));
    v.TablaDeta->FieldByName("CLAVE").SetAsString(partes.value(1));
    if (partes.size() > 2) v.TablaDeta->FieldByName("COSTO").SetAsString(partes.value(2));
    v.TablaDeta->Post();
  }
  falla::Arma(argumentos.value(2), argumentos.value(3).toInt());
  prueba::AvisaPadre("ARMADO");
  v.BotonGuardar->click();
  falla::Desarma();
  return v.Capturando() ? 3 : 0;
}

// A station of program folder argumentos[0] that saves a return of one P1
// at 18.5 with a credit note against purchase argumentos[1] of supplier
// "PR1", stopped as it writes the supplier's row (the row taken): it says
// "DETENIDA" and waits for the parent's word, then ends its save and says
// "FIN" (its messages first).
RUTINA_HIJA(DevuelveYSeDetieneEnSuProveedor) {
  qputenv("VORLAN_PROGRAM_FOLDER", argumentos.value(0).toLocal8Bit());
  EstacionHija estacion;
  TFormaMovimientosInventario& v = estacion.Ventana();
  v.BotonNuevo->click();
  if (!v.Capturando()) return 2;
  v.EditCLPRO_MI->setText("PR1");
  v.EditREFMO_MI->setText(argumentos.value(1));
  v.FijaConcepto("20", {});
  v.TablaDeta->Append();
  v.TablaDeta->FieldByName("CANTIDAD").SetAsFloat(1);
  v.TablaDeta->FieldByName("CLAVE").SetAsString("P1");
  v.TablaDeta->FieldByName("COSTO").SetAsString("18.5");
  v.TablaDeta->Post();
  falla::ArmaAlto(QStringLiteral("%1:PROVEEDO.DBF").arg(db::puntos::kAntesDeEscribir), 1, [] {
    prueba::AvisaPadre("DETENIDA");
    prueba::EsperaPadre();
  });
  v.BotonGuardar->click();
  falla::Desarma();
  for (const QString& m : ui::PuertaModal::Mensajes()) prueba::AvisaPadre(m);
  prueba::AvisaPadre("FIN");
  return v.Capturando() ? 3 : 0;
}

// A save of the concept with the lines ("quantity key cost,..."), the rows
// an uninterrupted save leaves and the points of its writes.
struct GuardadoMuerto {
  const char* nombre;
  const char* concepto;
  const char* lineas;
  QStringList rastros;
  QList<prueba::PuntoDeFalla> puntos;
};

// A parameter is shown by its name (in the tests' names, too).
void PrintTo(const GuardadoMuerto& g, std::ostream* os) { *os << g.nombre; }

class GuardaMovimientosMuertos : public GuardaMovimientos, public ::testing::WithParamInterface<GuardadoMuerto> {};

// Killed at every write of a save (an entry with its average cost, a
// transfer that makes a product at the destination, a return with the
// supplier's credit note), the station started again finishes the save
// before anything is shown: the tables end as an uninterrupted save leaves
// them, every row, stock, total and note once, every tag agreeing.
TEST_P(GuardaMovimientosMuertos, UnaEstacionMuertaEnCadaEscrituraDelGuardadoLoTerminaAlVolver) {
  CreaDestino();
  FijaLinea(ConfTraspasosEmpaque, "S");
  Agrega("ComprasE.dbf", {"CLDOC_O", "CLPRV_O", "IMDOC_O", "ABONO_O", "SALDO_O"}, {{15, "PR1", 500, 100, 400}});
  // The stations read the clock the test set.
  struct Reloj {
    Reloj() { qputenv("VORLAN_AHORA", "2024-03-05T10:30:00.000"); }
    ~Reloj() { qunsetenv("VORLAN_AHORA"); }
  } reloj;
  const QString kDiario = fs::Une(trabajos::Carpeta(kDatos), trabajos::Archivo("GuardadoMovimientos.jnl"));
  const auto estado = [] {
    QStringList e;
    e << Filas("MOVINVEN.DBF", {"CLDOC_MI", "TIMOV_MI", "CLPRO_MI", "CANTI_MI", "NUDOC_MI", "COSUN_MI"});
    e << Filas("INVENTAR.DBF", {"CLPRO_I", "EXIST_I", "CPROM_I", "FPGCI_I"});
    e << Filas("Kardex.dbf", {"CLPRO_I", "ENTRA_I", "SALID_I", "EXIST_I", "INVEN_I"});
    e << Filas("MOVINVEN.DBF", {"CLDOC_MI", "TIMOV_MI", "CLPRO_MI", "CANTI_MI"}, kDestino);
    e << Filas("INVENTAR.DBF", {"CLPRO_I", "DSCPR_I", "EXIST_I"}, kDestino);
    e << Filas("CUEPAGAR.DBF", {"NUCOM_CP", "CLPRO_CP", "IMCUE_CP", "TIMOV_CP"});
    e << Filas("ComprasE.dbf", {"CLDOC_O", "ABONO_O", "SALDO_O"});
    e << QString::number(Bitacora(1).filter("GUARDADA").size());
    return e;
  };
  const GuardadoMuerto& c = GetParam();
  QList<QStringList> estados;
  const auto revisa = [&](bool) {
    // The station starts again: it tells at most the work it finished, nothing
    // is left pending.
    ui::PuertaModal::LimpiaMensajes();
    TFormaMovimientosInventario& v = Ventana();
    EXPECT_TRUE(prueba::SoloDiceTerminado(Mensajes())) << Mensajes().join(u'|').toStdString();
    EXPECT_FALSE(v.Capturando());
    EXPECT_FALSE(fs::ExisteArchivo(kDiario));
    ventana_.reset();
    for (const auto& [archivo, carpeta] : {std::pair{"MOVINVEN.DBF", kDatos}, std::pair{"INVENTAR.DBF", kDatos},
                                           std::pair{"Kardex.dbf", kDatos}, std::pair{"MOVINVEN.DBF", kDestino},
                                           std::pair{"INVENTAR.DBF", kDestino}}) {
      SCOPED_TRACE(archivo);
      EXPECT_EQ(Abre(archivo, {}, carpeta)->TagsDiscrepantes(), QStringList());
    }
    estados << estado();
    for (const QString& r : c.rastros) EXPECT_TRUE(estados.last().contains(r)) << r.toStdString();
  };
  const int muertes = prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "GuardaYMuere", {c.concepto, c.lineas}, c.puntos,
                                                   revisa);
  EXPECT_GE(muertes, 10);
  // Every station that died ends as the one that saved without dying.
  ASSERT_FALSE(estados.isEmpty());
  for (const QStringList& e : estados) EXPECT_EQ(e, estados.last());
}

INSTANTIATE_TEST_SUITE_P(
    Conceptos, GuardaMovimientosMuertos,
    ::testing::Values(
        GuardadoMuerto{"Entrada", "51", "10 P1 20,-2 P1 20,4 P3 6",
                       {"1|51|P1|10|M1|20", "1|8|P1|2|M1|20", "1|51|P3|4|M1|6"},
                       {{guardado::puntos::kEscrito, {}},
                        {guardado::puntos::kReservado, {}},
                        {db::puntos::kRegistroAMedias, {1, 2, 4, 7}},
                        {db::puntos::kAntesDeClaves, {3, 5}}}},
        GuardadoMuerto{"Traspaso", "9", "3 P1,2 P2",
                       {"1|60|P1|36", "1|60|P2|2", "P1|Arroz 1 kg|36", "P2|Frijol 1 kg|2", "P1|37||45356"},
                       {{guardado::puntos::kEscrito, {}}, {guardado::puntos::kReservado, {}}}},
        GuardadoMuerto{"Devolucion", "20", "2 P1 18.5,3 P2 20", {"15|PR1|97|10", "15|197|303", "1"},
                       {{guardado::puntos::kEscrito, {}}, {guardado::puntos::kReservado, {}}}}),
    [](const ::testing::TestParamInfo<GuardadoMuerto>& info) { return std::string(info.param.nombre); });

// A save that cannot be posted whole (its last line does not fit the
// movement table), killed at any write of its posting or of its undo, while
// another station enters 5 of P1 before it starts again: started again, the
// station takes back exactly what its save wrote, and the other station's
// entry stays.
TEST_F(GuardaMovimientos, UnaEstacionMuertaDeshaceSoloLoQueEscribio) {
  const QString otra = QStringLiteral("C:\\VRL2");
  fs::CreaCarpeta(otra);
  for (const char* archivo : {"Gener1.cnf", "usuarios.def"})
    fs::CopiaArchivo(fs::Une(kPrograma, archivo), fs::Une(otra, archivo));
  CreaTablasEmpresa(db::Carpetas{kDatos, {}, {}, otra});
  const auto revisa = [&](bool) {
    prueba::ProcesoHijo estacion("GuardaDocumentos", {otra, "1"});
    ASSERT_EQ(estacion.EsperaLinea(), "LISTO");
    estacion.Envia("");
    EXPECT_EQ(estacion.Espera(), 0);
    Ventana();
    ventana_.reset();
    EXPECT_FALSE(fs::ExisteArchivo(fs::Une(trabajos::Carpeta(kDatos), trabajos::Archivo("GuardadoMovimientos.jnl"))));
    QStringList existencias;
    for (const char* clave : {"P1", "P2", "P3"}) existencias << Producto(clave).section(u'|', 0, 0);
    EXPECT_EQ(existencias, (QStringList{"45", "10", "7"}));
    // Only the other station's document is recorded.
    EXPECT_EQ(Filas(kTablaEfectosMovimiento, {"CLPRO_EM", "EXIST_EM"}), QStringList{"P1|5"});
  };
  const int muertes = prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "GuardaYMuere", {"3", "4 P1,2 P2,12345678901 P3"},
                                                   {{guardado::puntos::kEscrito, {}}}, revisa);
  EXPECT_GE(muertes, 5);
}

// --- Deleting a saved document.

// A station that finds movement document argumentos[0] with "Buscar" and
// deletes it ("Eliminar", the administrator's password given), with the
// fault seam armed at argumentos[1] (none when empty), pass argumentos[2].
RUTINA_HIJA(EliminaYMuere) {
  EstacionHija estacion;
  TFormaMovimientosInventario& v = estacion.Ventana();
  const QString numero = argumentos.value(0);
  ui::PuertaModal::Espera("TFormaBusqueda", [numero](QDialog& d) {
    prueba::Teclea(d, "CajaBuscar", numero);
    prueba::Pulsa(d, "BotonAceptar");
  });
  v.BotonBuscar->click();
  if (v.EditCLDOC_MI->text() != numero) return 2;
  prueba::RespondeClave("adm");
  if (!argumentos.value(1).isEmpty()) falla::Arma(argumentos.value(1), argumentos.value(2).toInt());
  prueba::AvisaPadre("ARMADO");
  v.Eliminar1->trigger();
  falla::Desarma();
  return v.Tablamovinve->IsEmpty() && ui::PuertaModal::Mensajes().isEmpty() ? 0 : 3;
}

// Killed at every write of a document's delete, the station started again
// finishes it once, as if it had not died: the document's rows go, each
// logged once; the stock and totals it moved come back as its save
// recorded them (its exit over the stock, refused below zero, took 40 and
// gives back 40), whatever the document saved after it moved; its record
// goes; every tag agrees.
TEST_F(GuardaMovimientos, UnaEstacionMuertaEnCadaEscrituraDelBorradoLoTerminaUnaVezAlVolver) {
  FijaLinea(ConfExistenciasNegativas, "N");
  TFormaMovimientosInventario& v = Nuevo(3);
  Linea("50", "P1");
  Linea("3", "P2");
  Guarda(v);
  TFormaMovimientosInventario& w = Nuevo(57);
  Linea("5", "P2", "30");
  Guarda(w);
  ASSERT_EQ(Mensajes(), QStringList());
  ventana_.reset();
  ASSERT_EQ(Producto("P1").section(u'|', 0, 0), "0");
  ASSERT_EQ(Producto("P2").section(u'|', 0, 0), "12");
  ASSERT_EQ(Filas(kTablaEfectosMovimiento, {"CLDOC_EM", "CLPRO_EM", "EXIST_EM", "ENTRA_EM", "SALID_EM", "PROAN_EM",
                                            "PROME_EM"}),
            (QStringList{"1|P1|-40|0|-50||", "1|P2|-3|0|-3||", "2|P2|5|5|0||12.5"}));  // P2 had no average
  const QString kDiario = fs::Une(trabajos::Carpeta(kDatos), trabajos::Archivo("GuardadoMovimientos.jnl"));
  const auto estado = [] {
    QStringList e;
    e << Renglones();
    e << Filas("INVENTAR.DBF", {"CLPRO_I", "EXIST_I", "CPROM_I"});
    e << Kardex();
    e << Filas(kTablaEfectosMovimiento, {"CLDOC_EM", "CLPRO_EM", "EXIST_EM"});
    e << QString::number(Borrados().size());
    return e;
  };
  QList<QStringList> estados;
  const auto revisa = [&](bool) {
    // The station starts again: it tells at most the work it finished, nothing
    // is left pending.
    ui::PuertaModal::LimpiaMensajes();
    Ventana();
    EXPECT_TRUE(prueba::SoloDiceTerminado(Mensajes())) << Mensajes().join(u'|').toStdString();
    EXPECT_FALSE(fs::ExisteArchivo(kDiario));
    ventana_.reset();
    for (const QString archivo : {"MOVINVEN.DBF", "INVENTAR.DBF", "Kardex.dbf", "EfectosMovimiento.dbf"}) {
      SCOPED_TRACE(archivo.toStdString());
      EXPECT_EQ(Abre(archivo)->TagsDiscrepantes(), QStringList());
    }
    estados << estado();
    EXPECT_EQ(estados.last(), (QList<QString>{"2|57|P2|5", "P1|40|", "P2|15|12.5", "P3|7|", "P1|0|0|0|40",
                                              "P2|5|0|5|15", "2|P2|5", "2"}));
  };
  const int muertes = prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "EliminaYMuere", {"1"},
                                                   {{guardado::puntos::kEscrito, {}}}, revisa);
  EXPECT_GE(muertes, 8);
}

// A full disk from each write of a save on (every table write failing from
// the n-th): the save is undone whole and told, or stops once its document
// stands and says so; Guardar on the capture still shown, or the window's
// next start once it is closed, finishes it once and says so. The stock,
// Kardex.dbf and the movement rows are then those of the saves done once.
TEST_F(GuardaMovimientos, UnDiscoLlenoEnCadaEscrituraDelGuardadoLoTerminaUnaVez) {
  FijaLinea(ConfExistenciasNegativas, "S");
  const QString punto = QString::fromLatin1(db::puntos::kAntesDeEscribir);
  const QString kDiario = fs::Une(trabajos::Carpeta(kDatos), trabajos::Archivo("GuardadoMovimientos.jnl"));
  int guardados = 0;
  for (const bool reinicia : {false, true}) {
    SCOPED_TRACE(reinicia ? "al volver a abrir" : "con Guardar");
    int limpias = 0, detenidos = 0;
    for (int n = 1; limpias < 2; ++n) {
      SCOPED_TRACE(n);
      ASSERT_LT(n, 80);
      TFormaMovimientosInventario& v = Nuevo(3);
      Linea("1", "P1");
      Linea("2", "P2");
      const QString numero = v.EditCLDOC_MI->text().trimmed();
      falla::ArmaError(punto, n, 1000);
      Guarda(v);
      falla::Desarma();
      const QStringList dichos = Mensajes();
      // Saved, its capture emptied or told it could not be.
      const bool hecho = !v.Capturando();
      if (hecho && !dichos.isEmpty())
        EXPECT_EQ(dichos, QStringList{"El movimiento " + numero + " se guardó, pero no se pudo vaciar su captura: "
                                      "Falla provocada en " + punto});
      const bool detenido = dichos.size() == 1 &&
                            dichos[0].startsWith("No se terminó de guardar el movimiento " + numero + ": ") &&
                            dichos[0].contains(". Lo hecho se conserva: pulse Guardar para terminar");
      if (!hecho && !detenido) {
        // Refused whole: the write's error alone.
        ASSERT_EQ(dichos.size(), 1);
        EXPECT_TRUE(dichos[0].endsWith("; no se guardó el documento")) << dichos[0].toStdString();
        Descarta(v);
      }
      const QString terminado = "El movimiento " + numero + " se terminó de guardar al reiniciar";
      if (detenido && reinicia) {
        Descarta(v);
        ui::PuertaModal::LimpiaMensajes();
        Ventana();
        EXPECT_EQ(Mensajes(), QStringList{terminado});
      } else if (detenido) {
        Guarda(v);
        EXPECT_EQ(Mensajes(), QStringList{terminado});
        EXPECT_FALSE(v.Capturando());
      }
      ventana_.reset();
      if (hecho || detenido) ++guardados;
      if (detenido) ++detenidos;
      limpias = hecho && dichos.isEmpty() ? limpias + 1 : 0;
      EXPECT_FALSE(fs::ExisteArchivo(kDiario));
      EXPECT_EQ(Producto("P1").section(u'|', 0, 0), QString::number(40 - guardados));
      EXPECT_EQ(Producto("P2").section(u'|', 0, 0), QString::number(10 - 2 * guardados));
      if (guardados > 0)
        EXPECT_EQ(Kardex(), (QStringList{QStringLiteral("P1|0|%1|%1|%2").arg(-guardados).arg(40 - guardados),
                                         QStringLiteral("P2|0|%1|%1|%2").arg(-2 * guardados).arg(10 - 2 * guardados)}));
      QStringList renglones;
      for (const QString& r : Renglones())
        if (!r.endsWith("||")) renglones << r;
      EXPECT_EQ(renglones.size(), 2 * guardados);
    }
    EXPECT_GE(detenidos, 1);
  }
}

// A return with a supplier credit note on a full disk from each write of
// its save on: the note is a step of the save like its lines, so the save
// is refused whole or stops half done and says so, and Guardar finishes it
// once, its note booked with it. The purchase, its charge row and its
// supplier then owe what the saves done once leave, one note each.
TEST_F(GuardaMovimientos, UnDiscoLlenoEnCadaEscrituraDeUnaDevolucionConNotaLaTerminaConSuNotaUnaVez) {
  Agrega("ComprasE.dbf", {"CLDOC_O", "CLPRV_O", "IMDOC_O", "ABONO_O", "SALDO_O"}, {{15, "PR1", 5000, 100, 4900}});
  Agrega("CUEPAGAR.DBF", {"NUCOM_CP", "CLPRO_CP", "TIMOV_CP", "OPERA_CP", "IMCUE_CP", "CARGO_CP", "SALDO_CP"},
         {{15, "PR1", 51, "C", 5000, 5000, 4900}});
  const QString punto = QString::fromLatin1(db::puntos::kAntesDeEscribir);
  int guardados = 0, detenidos = 0, limpias = 0;
  for (int n = 1; limpias < 2; ++n) {
    SCOPED_TRACE(n);
    ASSERT_LT(n, 80);
    TFormaMovimientosInventario& v = Nuevo(20, "PR1", "15");
    Linea("1", "P1");  // 18.5
    const QString numero = v.EditCLDOC_MI->text().trimmed();
    falla::ArmaError(punto, n, 1000);
    Guarda(v);
    falla::Desarma();
    const QStringList dichos = Mensajes();
    const bool hecho = !v.Capturando();
    const bool detenido = dichos.size() == 1 &&
                          dichos[0].startsWith("No se terminó de guardar el movimiento " + numero + ": ");
    if (hecho) {
      // Told only when its capture could not be emptied.
      for (const QString& d : dichos) EXPECT_TRUE(d.contains("se guardó, pero")) << d.toStdString();
    } else if (detenido) {
      Guarda(v);
      EXPECT_EQ(Mensajes(), QStringList{"El movimiento " + numero + " se terminó de guardar al reiniciar"});
      EXPECT_FALSE(v.Capturando());
    } else {
      ASSERT_EQ(dichos.size(), 1);
      EXPECT_TRUE(dichos[0].endsWith("; no se guardó el documento")) << dichos[0].toStdString();
      Descarta(v);
    }
    ventana_.reset();
    if (hecho || detenido) ++guardados;
    if (detenido) ++detenidos;
    limpias = hecho && dichos.isEmpty() ? limpias + 1 : 0;
    const Dinero nota = Dinero::DeReal(18.5 * guardados);
    QStringList cuenta{QStringLiteral("15|51|C|5000|%1").arg((Dinero(4900) - nota).Texto())};
    for (int i = 0; i < guardados; ++i) cuenta << "15|10|A|18.5|";
    EXPECT_EQ(Filas("CUEPAGAR.DBF", {"NUCOM_CP", "TIMOV_CP", "OPERA_CP", "IMCUE_CP", "SALDO_CP"}), cuenta);
    EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O", "ABONO_O", "SALDO_O"}),
              QStringList{QStringLiteral("15|%1|%2").arg((Dinero(100) + nota).Texto(), (Dinero(4900) - nota).Texto())});
    if (guardados > 0)
      EXPECT_EQ(Filas("PROVEEDO.DBF", {"CLAVE_P", "CARGO_P", "ABONO_P", "SALDO_P"}),
                QStringList{QStringLiteral("PR1|5000|%1|%2").arg((Dinero(100) + nota).Texto(), (Dinero(4900) - nota).Texto())});
  }
  EXPECT_GE(detenidos, 1);
}

// A full disk from each write of a document's delete on (every table write
// failing from the n-th): the delete is refused whole, or stops half done
// and the user is told so, and the window's next start finishes it once and
// says so. The stock, Kardex.dbf, the movement rows and the record of what
// each document moved are then those of the deletes done once.
TEST_F(GuardaMovimientos, UnDiscoLlenoEnCadaEscrituraDelBorradoLoDejaTerminadoUnaVezAlReiniciar) {
  const QString punto = QString::fromLatin1(db::puntos::kAntesDeEscribir);
  int documentos = 0, eliminados = 0, limpias = 0;
  for (int n = 1; limpias < 3; ++n) {
    SCOPED_TRACE(n);
    ASSERT_LT(n, 80);
    TFormaMovimientosInventario& v = Nuevo(3);
    Linea("1", "P1");
    Linea("2", "P2");
    Guarda(v);
    ASSERT_EQ(Mensajes(), QStringList());
    ++documentos;
    const QString numero = v.EditCLDOC_MI->text();
    prueba::RespondeClave("adm");
    falla::ArmaError(punto, n, 1000);
    v.Eliminar1->trigger();
    falla::Desarma();
    const QStringList dichos = Mensajes();
    const bool hecho = dichos.isEmpty();
    const bool detenido = dichos.size() == 1 && dichos[0].startsWith("No se terminó de eliminar el movimiento " + numero +
                                                                     ": ") &&
                          dichos[0].contains(". Lo hecho se conserva");
    if (!hecho && !detenido) {
      // Refused whole: the write's error alone.
      ASSERT_EQ(dichos.size(), 1);
      EXPECT_TRUE(dichos[0].contains("Falla provocada")) << dichos[0].toStdString();
    }
    ventana_.reset();
    ui::PuertaModal::LimpiaMensajes();
    Ventana();
    if (detenido) {
      EXPECT_EQ(Mensajes(), QStringList{"La eliminación del movimiento " + numero + " se terminó al reiniciar"});
    } else {
      EXPECT_EQ(Mensajes(), QStringList());
    }
    ventana_.reset();
    if (hecho || detenido) ++eliminados;
    limpias = hecho ? limpias + 1 : 0;
    const int vivos = documentos - eliminados;
    EXPECT_EQ(Producto("P1").section(u'|', 0, 0), QString::number(40 - vivos));
    EXPECT_EQ(Producto("P2").section(u'|', 0, 0), QString::number(10 - 2 * vivos));
    EXPECT_EQ(Kardex(), (QStringList{QStringLiteral("P1|0|%1|%1|%2").arg(-vivos).arg(40 - vivos),
                                     QStringLiteral("P2|0|%1|%1|%2").arg(-2 * vivos).arg(10 - 2 * vivos)}));
    QStringList renglones;
    for (const QString& r : Renglones())
      if (!r.endsWith("||")) renglones << r;
    EXPECT_EQ(renglones.size(), 2 * vivos);
    EXPECT_EQ(Filas(kTablaEfectosMovimiento, {"CLDOC_EM"}).size(), 2 * vivos);
    EXPECT_EQ(Borrados().size(), 2 * eliminados);
    // A document still standing is deleted for the next run.
    if (vivos > 0) {
      TFormaMovimientosInventario& w = Ventana();
      ASSERT_EQ(w.EditCLDOC_MI->text(), numero);
      prueba::RespondeClave("adm");
      w.Eliminar1->trigger();
      ASSERT_EQ(Mensajes(), QStringList());
      ventana_.reset();
      ++eliminados;
    }
  }
}

// Killed at every write of the delete of a return with a credit note
// (concept 20), the station started again, or the movement window of
// another PC opened first: the return is gone whole with its note, or
// stands whole; the receipt owes what its account's rows add up to, its
// charge row says so, the supplier's totals are its receipts', and each
// product's stock is its history and its row of Kardex.dbf.
TEST_F(GuardaMovimientos, UnaEstacionMuertaAlEliminarUnaDevolucionConNotaDejaLosLibrosDeAcuerdo) {
  const QString otra = QStringLiteral("C:\\VRL2");
  fs::CreaCarpeta(otra);
  for (const char* archivo : {"Gener1.cnf", "usuarios.def"})
    fs::CopiaArchivo(fs::Une(kPrograma, archivo), fs::Une(otra, archivo));
  CreaTablasEmpresa(db::Carpetas{kDatos, {}, {}, otra});
  // Receipt 15 of PR1: 500, 100 paid; each product's initial inventory.
  Agrega("concepto.dbf", {"NUMOV_MO", "CONCE_MO", "TIPOO_MO"}, {{7, "Pago", "A"}});
  Agrega("ComprasE.dbf", {"CLDOC_O", "CLPRV_O", "IMDOC_O", "ABONO_O", "SALDO_O"}, {{15, "PR1", 500, 100, 400}});
  Agrega("CUEPAGAR.DBF", {"NUCOM_CP", "CLPRO_CP", "TIMOV_CP", "OPERA_CP", "IMCUE_CP", "CARGO_CP", "ABONO_CP", "SALDO_CP"},
         {{15, "PR1", 51, "C", 500, 500, 0, 400}, {15, "PR1", 7, "A", 100, 0, 100, 0}});
  {
    auto p = Abre("PROVEEDO.DBF");
    p->First();
    p->Edit();
    for (const auto& [campo, valor] : {std::pair{"CARGO_P", 500}, {"ABONO_P", 100}, {"SALDO_P", 400}, {"COMPR_P", 500}})
      p->FieldByName(campo).SetAsFloat(valor);
    p->Post();
  }
  QList<Fila> iniciales;
  QList<QVariantList> kardex;
  for (const auto& [clave, existencia] : {std::pair{"P1", 40}, {"P2", 10}, {"P3", 7}}) {
    iniciales << Fila{static_cast<qint64>(iniciales.size() + 1), 57, clave, static_cast<double>(existencia)};
    kardex << QVariantList{clave, existencia, 0, existencia, existencia};
  }
  AgregaMovimientos(iniciales);
  Agrega("Kardex.dbf", {"CLPRO_I", "ENTRA_I", "SALID_I", "EXIST_I", "INVEN_I"}, kardex);
  // The return, document 4: 2 P1 at 18.5 and 3 P2 at 20, a note of 97.
  TFormaMovimientosInventario& v = Nuevo(20, "PR1", "15");
  Linea("2", "P1");
  Linea("3", "P2", "20");
  Guarda(v);
  ASSERT_EQ(Mensajes(), QStringList());
  ventana_.reset();
  ASSERT_EQ(Filas("ComprasE.dbf", {"CLDOC_O", "ABONO_O", "SALDO_O"}), QStringList{"15|197|303"});
  const QString documento = Filas("MOVINVEN.DBF", {"CLDOC_MI", "TIMOV_MI"}).filter("|20").value(0).section(u'|', 0, 0);
  ASSERT_FALSE(documento.isEmpty());

  // The books, checked to agree.
  const auto libros = [] {
    auto e = Abre("ComprasE.dbf");
    e->First();
    Dinero saldo;
    for (const QString& fila : Filas("CUEPAGAR.DBF", {"OPERA_CP", "IMCUE_CP"})) {
      const Dinero importe = Dinero::Lee(fila.section(u'|', 1)).value_or(Dinero());
      saldo += fila.startsWith(u'A') ? -importe : importe;
    }
    EXPECT_EQ(Dinero::DeReal(e->FieldByName("SALDO_O").AsFloat()), saldo);
    EXPECT_EQ(Dinero::DeReal(e->FieldByName("ABONO_O").AsFloat()), Dinero::DeReal(500) - saldo);
    EXPECT_EQ(Filas("CUEPAGAR.DBF", {"TIMOV_CP", "SALDO_CP"}).value(0), "51|" + saldo.Texto());
    const TotalesProveedor totales(kDatos, "PR1");
    const QString proveedor = Filas("PROVEEDO.DBF", {"CARGO_P", "ABONO_P", "SALDO_P", "COMPR_P"}).value(0);
    EXPECT_EQ(proveedor, QStringList({totales.cargos.Texto(), totales.abonos.Texto(), totales.saldo.Texto(), "500"})
                             .join(u'|'));
    QStringList r{saldo.Texto(), proveedor};
    for (const char* clave : {"P1", "P2", "P3"}) {
      QString historia;
      ElementoComa(CalculaExistenciaKardex(ConsultaExistencia(db::Carpetas{kDatos, {}, {}, kPrograma}, clave)), 1,
                   historia);
      const QString existencia = Producto(clave).section(u'|', 0, 0);
      EXPECT_EQ(ValorReal(historia), ValorReal(existencia)) << clave;
      r << existencia;
    }
    for (const QString& fila : Filas("Kardex.dbf", {"CLPRO_I", "ENTRA_I", "SALID_I", "EXIST_I"})) {
      EXPECT_EQ(ValorReal(fila.section(u'|', 1, 1)) + ValorReal(fila.section(u'|', 2, 2)),
                ValorReal(fila.section(u'|', 3, 3)));
      EXPECT_EQ(fila.section(u'|', 3, 3), Producto(fila.section(u'|', 0, 0)).section(u'|', 0, 0));
    }
    r << Renglones();
    return r;
  };
  const QStringList inicial = libros();
  ASSERT_EQ(inicial.mid(0, 5), (QStringList{"303", "500|197|303|500", "38", "7", "7"}));
  const QStringList eliminada{"400", "500|100|400|500", "40", "10", "7", "1|57|P1|40", "2|57|P2|10", "3|57|P3|7"};
  const QString kDiario = fs::Une(trabajos::Carpeta(kDatos), trabajos::Archivo("GuardadoMovimientos.jnl"));
  int vuelta = 0, eliminadas = 0;
  const auto revisa = [&](bool) {
    // Every other time a station of another PC opens the window first.
    ui::PuertaModal::LimpiaMensajes();
    if (++vuelta % 2 == 0) {
      qputenv("VORLAN_PROGRAM_FOLDER", otra.toLocal8Bit());
      Ventana();
      ventana_.reset();
      qunsetenv("VORLAN_PROGRAM_FOLDER");
    }
    Ventana();
    ventana_.reset();
    EXPECT_TRUE(prueba::SoloDiceTerminado(Mensajes())) << Mensajes().join(u'|').toStdString();
    EXPECT_FALSE(fs::ExisteArchivo(kDiario));
    EXPECT_TRUE(QDir(fs::Local(trabajos::Carpeta(kDatos))).entryList({"*.jnl"}, QDir::Files).isEmpty());
    const QStringList r = libros();
    EXPECT_TRUE(r == inicial || r == eliminada) << r.join(u'\n').toStdString();
    if (r == eliminada) ++eliminadas;
  };
  // After each write of a step, and with the journal's entries or a
  // change's notice half written.
  const int muertes = prueba::MuereEnCadaEscritura(
      fs::Local("C:\\"), "EliminaYMuere", {documento},
      {{guardado::puntos::kEscrito, {}}, {guardado::puntos::kDiarioAMedias, {}}, {pendientes::puntos::kAvisoAMedias, {}}},
      revisa);
  std::printf("[movimientos] %d pasadas, %d estaciones revisadas, %d con la devolucion eliminada\n", muertes, vuelta,
              eliminadas);
  EXPECT_GE(muertes, 8);
  // The uninterrupted delete, and every kill after its first write, end it.
  EXPECT_GE(eliminadas, muertes / 2);
}

// A document's delete killed at every write, and before the station comes
// back the administrator runs "Reindexar" (its tables packed, or left as
// they are while the dead station's work stands), or the movement tables
// are packed by another route: the station finishes the delete once, its
// rows found by the document wherever the pack moved them. No row of the
// document is left, the stock is its history and Kardex.dbf follows it.
// A first document, deleted before, leaves deleted rows ahead of those of
// the document deleted (numbered 2: the first one's number is not given
// again).
TEST_F(GuardaMovimientos, UnBorradoMuertoSeTerminaUnaVezAunqueSeReindexeOEmpaqueAntesDeVolver) {
  FijaLinea(ConfExistenciasNegativas, "N");
  TFormaMovimientosInventario& a = Nuevo(56);
  Linea("4", "P3");
  Guarda(a);
  ventana_.reset();
  {
    TFormaMovimientosInventario& w = Ventana();
    ASSERT_EQ(w.EditCLDOC_MI->text(), "1");
    prueba::RespondeClave("adm");
    w.Eliminar1->trigger();
  }
  TFormaMovimientosInventario& v = Nuevo(3);
  Linea("50", "P1");
  Linea("3", "P2");
  Guarda(v);
  TFormaMovimientosInventario& w = Nuevo(57);
  Linea("5", "P2", "30");
  Guarda(w);
  ASSERT_EQ(Mensajes(), QStringList());
  ventana_.reset();
  // The first document's number is not drawn again.
  ASSERT_EQ(Renglones(), (QStringList{"2|3|P1|50", "2|3|P2|3", "3|57|P2|5"}));
  EscribeLineas(fs::Une(kDatos, "Indices.cnf"), CatalogoDeCarpeta(kDatos));
  const QString kDiario = fs::Une(trabajos::Carpeta(kDatos), trabajos::Archivo("GuardadoMovimientos.jnl"));
  for (const bool reindexa : {true, false}) {
    SCOPED_TRACE(reindexa ? "Reindexar" : "empacadas");
    const auto revisa = [&](bool) {
      ui::PuertaModal::LimpiaMensajes();
      if (reindexa) {
        TFormaReindexaTodo r;
        prueba::Pulsa(r, "BitBtn2");
        ASSERT_EQ(Mensajes().size(), 1) << Mensajes().join(u'|').toStdString();
        EXPECT_TRUE(Mensajes()[0].startsWith("Proceso de Regeneración de Indices Terminado"));
      } else {
        EmpacaTabla(kDatos, "MOVINVEN.DBF");
        EmpacaTabla(kDatos, kTablaEfectosMovimiento);
      }
      // The station starts again: it tells at most the work it finished,
      // nothing is left pending.
      ui::PuertaModal::LimpiaMensajes();
      Ventana();
      EXPECT_TRUE(prueba::SoloDiceTerminado(Mensajes())) << Mensajes().join(u'|').toStdString();
      EXPECT_FALSE(fs::ExisteArchivo(kDiario));
      ventana_.reset();
      for (const QString archivo : {"MOVINVEN.DBF", "INVENTAR.DBF", "Kardex.dbf", "EfectosMovimiento.dbf"}) {
        SCOPED_TRACE(archivo.toStdString());
        EXPECT_EQ(Abre(archivo)->TagsDiscrepantes(), QStringList());
      }
      EXPECT_EQ(Renglones(), QStringList{"3|57|P2|5"});
      EXPECT_EQ(Filas("INVENTAR.DBF", {"CLPRO_I", "EXIST_I", "CPROM_I"}), (QStringList{"P1|40|", "P2|15|12.5", "P3|7|"}));
      EXPECT_EQ(Kardex(), (QStringList{"P3|0|0|0|7", "P1|0|0|0|40", "P2|5|0|5|15"}));
      EXPECT_EQ(Filas(kTablaEfectosMovimiento, {"CLDOC_EM", "CLPRO_EM", "EXIST_EM"}), QStringList{"3|P2|5"});
      EXPECT_EQ(Borrados().size(), 3);
    };
    const int muertes = prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "EliminaYMuere", {"2"},
                                                     {{guardado::puntos::kEscrito, {}}}, revisa);
    EXPECT_GE(muertes, 8);
  }
}

// Two stations delete the same document: the second, whose question was on
// screen while the first deleted it, finds nothing left to give back.
TEST_F(GuardaMovimientos, DosEstacionesEliminandoElMismoDocumentoLoDevuelvenUnaVez) {
  TFormaMovimientosInventario& v = Nuevo(56);
  Linea("5", "P1");
  Guarda(v);
  ventana_.reset();
  TFormaMovimientosInventario& w = Ventana();
  ASSERT_EQ(w.EditCLDOC_MI->text(), "1");
  ui::PuertaModal::Espera("TFormaAdministrador", [](QDialog& d) {
    prueba::ProcesoHijo otra("EliminaYMuere", {"1"});
    EXPECT_EQ(otra.EsperaLinea(), "ARMADO");
    EXPECT_EQ(otra.Espera(), 0);
    prueba::Teclea(d, "Clave", "adm");
    prueba::Pulsa(d, "BitBtn1");
  });
  w.Eliminar1->trigger();
  EXPECT_EQ(Producto("P1").section(u'|', 0, 0), "40");
  EXPECT_EQ(Renglones(), QStringList());
  EXPECT_EQ(Kardex(), QStringList{"P1|0|0|0|40"});
  EXPECT_EQ(Borrados().size(), 1);
  EXPECT_EQ(Mensajes(), QStringList());
}

TEST_F(GuardaMovimientos, DosEstacionesGuardandoElMismoProductoNoPierdenNada) {
  constexpr int kPorEstacion = 100;
  const QStringList programas = {"C:\\VRL2", "C:\\VRL3"};
  for (const QString& programa : programas) {
    fs::CreaCarpeta(programa);
    for (const char* archivo : {"Gener1.cnf", "usuarios.def"})
      fs::CopiaArchivo(fs::Une(kPrograma, archivo), fs::Une(programa, archivo));
    CreaTablasEmpresa(db::Carpetas{kDatos, {}, {}, programa});
  }
  prueba::ProcesoHijo una("GuardaDocumentos", {programas[0], QString::number(kPorEstacion)});
  prueba::ProcesoHijo otra("GuardaDocumentos", {programas[1], QString::number(kPorEstacion)});
  ASSERT_EQ(una.EsperaLinea(), "LISTO");
  ASSERT_EQ(otra.EsperaLinea(), "LISTO");
  una.Envia("");
  otra.Envia("");
  EXPECT_EQ(una.Espera(120000), 0);
  EXPECT_EQ(otra.Espera(120000), 0);

  // 40 + 2 × 50 × (5 − 3).
  EXPECT_EQ(Producto("P1").section(u'|', 0, 0), "240");
  EXPECT_EQ(Kardex(), QStringList{"P1|500|-300|200|240"});
  const QStringList filas = Filas("MOVINVEN.DBF", {"CLDOC_MI", "TIMOV_MI", "CANTI_MI"});
  ASSERT_EQ(filas.size(), 2 * kPorEstacion);
  QSet<int> numeros;
  for (const QString& f : filas) {
    numeros.insert(f.section(u'|', 0, 0).toInt());
    EXPECT_TRUE(f.endsWith("|51|5") || f.endsWith("|3|3")) << f.toStdString();
  }
  EXPECT_EQ(numeros.size(), 2 * kPorEstacion);
}

// A product another station's long posting holds: a save of it waits while
// that posting goes on writing (longer than the wait for a station that
// stands still) and goes through once the posting lets it go.
TEST_F(GuardaMovimientos, UnProductoQueTieneUnPosteoQueAvanzaSeEsperaYSeGuarda) {
  const QString programa = OtroPrograma();
  // 18 product writes 400 ms apart: over 7 s of posting.
  prueba::ProcesoHijo otra("PostaLento", {programa, "18"});
  ASSERT_EQ(otra.EsperaLinea(), "TOMADO");
  TFormaMovimientosInventario& v = Nuevo(3);
  Linea("2", "P1");
  Guarda(v);
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_FALSE(v.Capturando());
  EXPECT_EQ(otra.Espera(), 0);
  // 40 + 6 − 2.
  EXPECT_EQ(Producto("P1").section(u'|', 0, 0), "44");
  EXPECT_EQ(Filas("MOVINVEN.DBF", {"TIMOV_MI", "CLPRO_MI"}).size(), 19);
}

}  // namespace
