// A sale screen that meets a failure. A table its saves write that another
// station held when the screen opened, and still holds at F10, refuses the
// save and says which and to try again, nothing written; once free, the
// same capture saves with its stock, totals and movement rows. A write that
// fails in the middle of a save or a cancel (a full disk at each of its
// writes in turn) stops it: the cashier is told it is half done, and the
// screen's next start finishes it once and says so; stock, Kardex.dbf and
// movement rows are then those of the work done once, nothing noted in
// Existe.dbf.

#include "platform/db/PuntosFalla.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Falla.h"
#include "platform/ui/Aplicacion.h"
#include "foundation/UnidadTrabajo.h"
#include "platform/ui/PuertaModal.h"
#include "pos/ExistenciasVenta.h"
#include "support/Proceso.h"
#include "captura_prueba.h"
#include "estacion_prueba.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>

#include <map>

// Named: the suite's files are compiled together.
namespace fallas_venta {

using Pantalla = TFormaCapturaRapida;

// The named fields of every live row of a data-folder table, joined by "|".
QStringList Filas(const QString& archivo, const QStringList& campos) {
  auto t = AbreEn(kDatos, archivo);
  QStringList filas;
  for (t->First(); !t->Eof(); t->Next()) {
    QStringList fila;
    for (const QString& c : campos) fila << t->FieldByName(c).AsString();
    filas << fila.join(u'|');
  }
  return filas;
}

QString Campo(const QString& archivo, const QString& tag, const QString& clave, const QString& campo) {
  auto t = AbreEn(kDatos, archivo, tag);
  return t->FindKey({clave}) ? t->FieldByName(campo).AsString() : QStringLiteral("(no está)");
}

bool Capturando(Pantalla& p) { return p.EstadoCaptura->text() == "Capturando..."; }

// The sale screen shown as the fixture's Abre shows it.
void VentaPruebaAbre(const std::function<void(Pantalla&)>& mira);

class FallasVenta : public VentaPrueba {
 public:
  static void Muestra(const std::function<void(Pantalla&)>& mira) { Abre("2", mira); }

 protected:
  void SetUp() override {
    VentaPrueba::SetUp();
    FijaLinea(ConfIva, "0");
    EscribeOpciones({{1, "S"}});  // New goes straight to the quantity
    EscribeLineas(fs::Une(kPrograma, "mi.cnf"), {"con movimientos"});
    for (const char* clave : {"P1", "P2"}) {
      AgregaProducto(clave, QStringLiteral("PRODUCTO ") + clave, 10, 50);
      AgregaFila(kTablaKardex, {{"CLPRO_I", clave}, {"ENTRA_I", "50"}, {"SALID_I", "0"}, {"EXIST_I", "50"},
                                {"INVEN_I", "50"}});
    }
  }

 public:
  // What `ventas` remissions of 2 P1 and 3 P2 leave, `canceladas` of them
  // cancelled: stock, totals and movement rows, each header with its two
  // lines, nothing noted.
  static void Quedan(int ventas, int canceladas) {
    const int vivas = ventas - canceladas;
    EXPECT_EQ(Campo(kTablaProductos, kTagClaveProducto, "P1", "EXIST_I"), QString::number(50 - 2 * vivas));
    EXPECT_EQ(Campo(kTablaProductos, kTagClaveProducto, "P2", "EXIST_I"), QString::number(50 - 3 * vivas));
    EXPECT_EQ(Campo(kTablaKardex, kTagKardex, "P1", "SALID_I"), QString::number(-2 * vivas));
    EXPECT_EQ(Campo(kTablaKardex, kTagKardex, "P2", "EXIST_I"), QString::number(50 - 3 * vivas));
    const QStringList movimientos = Filas(kTablaMovimientos, {"CLPRO_MI", "TIMOV_MI"});
    EXPECT_EQ(movimientos.count("P1|3"), ventas);
    EXPECT_EQ(movimientos.count("P2|3"), ventas);
    EXPECT_EQ(movimientos.count("P1|54") + movimientos.count("P2|54"), 2 * canceladas);
    EXPECT_EQ(Filas("Remision.dbf", {"CLDOC_F"}).size(), ventas);
    EXPECT_EQ(Filas("RemisioD.dbf", {"CLDOC_FD"}).size(), 2 * ventas);
    EXPECT_EQ(Filas("Remision.dbf", {"STATU_F"}).count("C"), canceladas);
    EXPECT_EQ(Filas(kTablaFaltantes, {"CLAVE"}), QStringList());
  }

 protected:
};

void VentaPruebaAbre(const std::function<void(Pantalla&)>& mira) { FallasVenta::Muestra(mira); }

// --- A table held by another station.

class TablaOcupada : public FallasVenta, public testing::WithParamInterface<const char*> {};

TEST_P(TablaOcupada, RechazaElGuardadoSinEscribirYVendeAlLiberarse) {
  const QString tabla = QString::fromLatin1(GetParam());
  auto otra = std::make_unique<prueba::ProcesoHijo>("OcupaTabla", QStringList{kDatos, tabla});
  ASSERT_EQ(otra->EsperaLinea(), "LISTO");
  Abre("2", [&](Pantalla& p) {
    // Said at the start.
    EXPECT_TRUE(Mensajes().join(u'|').contains(tabla, Qt::CaseInsensitive)) << Mensajes().join(u'|').toStdString();
    ui::PuertaModal::LimpiaMensajes();
    estacion::Captura({{"2", "P1"}, {"3", "P2"}});
    estacion::Pulsa(Qt::Key_F10);
    ASSERT_EQ(Mensajes().size(), 1) << Mensajes().join(u'|').toStdString();
    EXPECT_EQ(Mensajes()[0], QStringLiteral("La tabla %1 está ocupada por otra estación; no se guardó el documento. "
                                            "Vuelva a intentarlo en un momento")
                                 .arg(tabla));
    EXPECT_TRUE(Capturando(p));
    otra->Envia("fin");
    EXPECT_EQ(otra->Espera(), 0);
    otra.reset();
    Quedan(0, 0);
    ui::PuertaModal::LimpiaMensajes();
    estacion::Pulsa(Qt::Key_F10);
    EXPECT_EQ(Mensajes(), QStringList());
    EXPECT_EQ(p.EstadoCaptura->text(), "Terminada");
  });
  Quedan(1, 0);
  EXPECT_EQ(Filas("RemisioD.dbf", {"CLPRO_FD", "CANTI_FD", "INICIAL", "FINAL", "PCOMI_FD"}),
            (QStringList{"P1|2|50|48|1", "P2|3|50|47|1"}));
}

INSTANTIATE_TEST_SUITE_P(Venta, TablaOcupada,
                         testing::Values("Kardex.dbf", "Movinven.DBF", "RemisioD.dbf"));

// With the remissions' receivables (lines 96 and 99 "S") their account
// table is one a remission's save and cancel write: held by another
// station, both are refused with nothing written, and go through once it is
// free, the payment and the return row with them.
TEST_F(FallasVenta, LaCuentaDeRemisionesOcupadaRechazaLaVentaYLaCancelacion) {
  FijaLinea(ConfCxCRemisiones, "S");
  FijaLinea(ConfPagarCxCMostrador, "S");
  const QString tabla = QStringLiteral("CucobrarRemision.DBF");
  Abre("2", [&](Pantalla& p) {
    Vende(p, {{"2", "P1"}, {"3", "P2"}});
    ASSERT_EQ(p.EstadoCaptura->text(), "Terminada");
    auto otra = std::make_unique<prueba::ProcesoHijo>("OcupaTabla", QStringList{kDatos, tabla});
    ASSERT_EQ(otra->EsperaLinea(), "LISTO");
    ui::PuertaModal::LimpiaMensajes();
    RespondeCancelacion();
    p.Cancelar1->trigger();
    EXPECT_EQ(Mensajes(), QStringList{QStringLiteral("La tabla %1 está ocupada por otra estación; no se canceló el "
                                                     "documento. Vuelva a intentarlo en un momento")
                                          .arg(tabla)});
    EXPECT_NE(p.Estado->text(), "Cancelada");
    ui::PuertaModal::LimpiaMensajes();
    estacion::Captura({{"2", "P1"}, {"3", "P2"}});
    estacion::Pulsa(Qt::Key_F10);
    EXPECT_EQ(Mensajes(), QStringList{QStringLiteral("La tabla %1 está ocupada por otra estación; no se guardó el "
                                                     "documento. Vuelva a intentarlo en un momento")
                                          .arg(tabla)});
    EXPECT_TRUE(Capturando(p));
    Quedan(1, 0);
    otra->Envia("fin");
    EXPECT_EQ(otra->Espera(), 0);
    otra.reset();
    ui::PuertaModal::LimpiaMensajes();
    estacion::Pulsa(Qt::Key_F10);
    EXPECT_EQ(p.EstadoCaptura->text(), "Terminada");
    RespondeCancelacion();
    p.Cancelar1->trigger();
    EXPECT_EQ(p.Estado->text(), "Cancelada");
    EXPECT_EQ(Mensajes(), QStringList());
  });
  Quedan(2, 1);
  EXPECT_EQ(Filas(tabla, {"NUFAC_CC", "TIMOV_CC", "IMCUE_CC"}), (QStringList{"1|7|50", "2|12|-50"}));
}

// --- A work another station finished.

// A station's sale screen opened and closed; it tells the parent what it
// was told ("DICE:" and the messages joined by "|").
RUTINA_HIJA(AbreVentaYDice) {
  int argc = 1;
  char nombre[] = "estacion";
  char* argv[] = {nombre, nullptr};
  ui::Aplicacion app(argc, argv);
  ui::PuertaModal::ModoPrueba(true);
  auto pantalla = std::make_unique<Pantalla>();
  pantalla->usuario->setText("2");
  ui::PuertaModal::Espera("TFormaCapturaRapida", [](QDialog&) {});
  pantalla->ShowModal();
  prueba::AvisaPadre("DICE:" + ui::PuertaModal::Mensajes().join(u'|'));
  return 0;
}

// A station killed halfway through a save, whose work another station
// finishes after its own next sale: the cashier of the killed station is
// told at its next start that the sale was saved, once.
TEST_F(FallasVenta, UnGuardadoQueTerminaOtraEstacionSeLeDiceAQuienLoEmpezo) {
  Abre("2", [&](Pantalla& p) {
    {
      prueba::ProcesoHijo muerta("GuardaYMuere", {"6"});
      ASSERT_TRUE(muerta.EsperaQueMuera());
    }
    ui::PuertaModal::LimpiaMensajes();
    Vende(p, {{"1", "P1"}});
    ASSERT_EQ(p.EstadoCaptura->text(), "Terminada");
    // Finished here, said only in the log.
    EXPECT_EQ(Mensajes(), QStringList());
    const auto dice = [] {
      prueba::ProcesoHijo otra("AbreVentaYDice");
      const QString linea = otra.EsperaLinea();
      EXPECT_EQ(otra.Espera(), 0);
      return linea;
    };
    const QString primera = dice();
    EXPECT_TRUE(QRegularExpression("^DICE:La Remisión \\d+ se terminó de guardar al reiniciar$").match(primera).hasMatch())
        << primera.toStdString();
    EXPECT_EQ(dice(), "DICE:");
  });
}

// --- A full disk at each write in turn.

// How a work run with the disk full ended, from what the screen said.
struct Desenlace {
  bool hecho = false;  // the screen shows it done
  QString detenido;    // "No se terminó de …": half done, for the next start
  QStringList otros;   // anything else said
};

// Runs `trabajo` on the screen with every table write failing from the
// n-th on, for n = 1, 2, ... until three runs in a row meet no failure;
// after each the screen starts again and `revisa` looks at the company.
// The cashier is told a work stopped half done, and the next start says it
// finished it; a work refused whole says only why.
void CadaEscrituraFalla(const std::function<void(Pantalla&)>& trabajo, const std::function<bool(Pantalla&)>& hecho,
                        const QString& detenido, const QString& terminado,
                        const std::function<void(const Desenlace&)>& revisa) {
  const QString punto = QString::fromLatin1(db::puntos::kAntesDeEscribir);
  int limpias = 0;
  for (int n = 1; limpias < 3; ++n) {
    SCOPED_TRACE(n);
    ASSERT_LT(n, 80);
    Desenlace d;
    VentaPruebaAbre([&](Pantalla& p) {
      trabajo(p);
      falla::ArmaError(punto, n, 1000);
      d.hecho = hecho(p);
      falla::Desarma();
      for (const QString& m : ui::PuertaModal::Mensajes()) {
        if (m.startsWith(detenido)) d.detenido = m;
        else d.otros << m;
      }
      // Closed half done: it is left for the next start (the fixture
      // answers the question for a document still in capture).
      if (!d.detenido.isEmpty() && ui::Tag(p.BotonNuevo) != 1 && ui::Tag(p.BotonCambios) != 1)
        prueba::RespondeCierre(2);
    });
    EXPECT_FALSE(d.hecho && !d.detenido.isEmpty());
    limpias = d.hecho && d.otros.isEmpty() ? limpias + 1 : 0;
    // Refused whole: the write's error alone.
    if (!d.hecho && d.detenido.isEmpty()) {
      EXPECT_EQ(d.otros.size(), 1);
      EXPECT_TRUE(d.otros.value(0).contains("Falla provocada")) << d.otros.join(u'|').toStdString();
    }
    ui::PuertaModal::LimpiaMensajes();
    VentaPruebaAbre([](Pantalla&) {});
    if (!d.detenido.isEmpty()) {
      ASSERT_EQ(ui::PuertaModal::Mensajes().size(), 1) << ui::PuertaModal::Mensajes().join(u'|').toStdString();
      EXPECT_TRUE(ui::PuertaModal::Mensajes()[0].endsWith(terminado))
          << ui::PuertaModal::Mensajes()[0].toStdString();
    } else {
      EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
    }
    ui::PuertaModal::LimpiaMensajes();
    revisa(d);
  }
}

// A two-line sale saved by F10 with each of its writes failing in turn:
// every outcome leaves one whole sale or none, `revisa` checking more.
void CadaEscrituraDeUnaVentaFalla(const std::function<void()>& revisa) {
  int ventas = 0;
  CadaEscrituraFalla(
      [](Pantalla&) {
        estacion::Captura({{"2", "P1"}, {"3", "P2"}});
        ui::PuertaModal::LimpiaMensajes();
      },
      [](Pantalla& p) {
        estacion::Pulsa(Qt::Key_F10);
        return p.EstadoCaptura->text() == "Terminada";
      },
      "No se terminó de guardar la Remisión", " se terminó de guardar al reiniciar",
      [&](const Desenlace& d) {
        if (d.hecho || !d.detenido.isEmpty()) ++ventas;
        FallasVenta::Quedan(ventas, 0);
        revisa();
      });
}

TEST_F(FallasVenta, UnDiscoLlenoEnCadaEscrituraDelGuardadoLoDejaTerminadoUnaVezAlReiniciar) {
  CadaEscrituraDeUnaVentaFalla([] {});
}

// Without and with the remissions' receivables (lines 96 and 99 "S"),
// where a cancel of a counter sale deletes its payment row and writes its
// return row: both steps of the cancel.
class CancelacionConDiscoLleno : public FallasVenta, public testing::WithParamInterface<bool> {};

TEST_P(CancelacionConDiscoLleno, CadaEscrituraLaDejaTerminadaUnaVezAlReiniciar) {
  const bool cuentas = GetParam();
  if (cuentas) {
    FijaLinea(ConfCxCRemisiones, "S");
    FijaLinea(ConfPagarCxCMostrador, "S");
  }
  int ventas = 0, canceladas = 0;
  CadaEscrituraFalla(
      [&](Pantalla& p) {
        Vende(p, {{"2", "P1"}, {"3", "P2"}});
        ASSERT_EQ(p.EstadoCaptura->text(), "Terminada");
        ++ventas;
        ui::PuertaModal::LimpiaMensajes();
        RespondeCancelacion();
      },
      [](Pantalla& p) {
        p.Cancelar1->trigger();
        return p.Estado->text() == "Cancelada";
      },
      "No se terminó de cancelar la Remisión", " se terminó al reiniciar",
      [&](const Desenlace& d) {
        // Refused whole: said not cancelled, not the write's error alone.
        if (!d.hecho && d.detenido.isEmpty()) {
          EXPECT_TRUE(d.otros.value(0).endsWith("; no se canceló el documento")) << d.otros.join(u'|').toStdString();
        }
        if (d.hecho || !d.detenido.isEmpty()) ++canceladas;
        Quedan(ventas, canceladas);
        if (!cuentas) return;
        // A live remission keeps its payment; a cancelled one has only its
        // return row, once.
        QStringList esperadas;
        for (const QString& r : Filas("Remision.dbf", {"CLDOC_F", "STATU_F", "IMTOD_F"})) {
          const QStringList c = r.split(u'|');
          esperadas << c[0] + (c[1] == "C" ? "|12|-" : "|7|") + c[2];
        }
        QStringList filas = Filas("CucobrarRemision.DBF", {"NUFAC_CC", "TIMOV_CC", "IMCUE_CC"});
        filas.sort();
        esperadas.sort();
        EXPECT_EQ(filas, esperadas);
      });
}

INSTANTIATE_TEST_SUITE_P(Venta, CancelacionConDiscoLleno, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "ConCuentas" : "SinCuentas"; });

TEST_F(FallasVenta, UnDiscoLlenoEnCadaEscrituraDeUnCambioLoDejaTerminadoUnaVezAlReiniciar) {
  EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
  int ventas = 0, cambiadas = 0;
  CadaEscrituraFalla(
      [&](Pantalla& p) {
        Vende(p, {{"1", "P1"}, {"1", "P2"}});
        ASSERT_EQ(p.EstadoCaptura->text(), "Terminada");
        ++ventas;
        p.Modificar1->trigger();
        ASSERT_EQ(ui::Tag(p.BotonCambios), 1);
        // P1 from 1 to 2.
        p.TablaDeta->First();
        p.TablaDeta->Edit();
        p.TablaDeta->FieldByName("CANTIDAD").SetAsFloat(2);
        p.TablaDeta->Post();
        ui::PuertaModal::LimpiaMensajes();
      },
      [](Pantalla& p) {
        estacion::Pulsa(Qt::Key_F10);
        return ui::Tag(p.BotonCambios) == 0 && p.EstadoCaptura->text() == "Terminada";
      },
      "No se terminó de guardar la Remisión", " se terminaron de guardar al reiniciar",
      [&](const Desenlace& d) {
        if (d.hecho || !d.detenido.isEmpty()) ++cambiadas;
        const int p1 = ventas + cambiadas, p2 = ventas;
        EXPECT_EQ(Campo(kTablaProductos, kTagClaveProducto, "P1", "EXIST_I"), QString::number(50 - p1));
        EXPECT_EQ(Campo(kTablaProductos, kTagClaveProducto, "P2", "EXIST_I"), QString::number(50 - p2));
        EXPECT_EQ(Campo(kTablaKardex, kTagKardex, "P1", "SALID_I"), QString::number(-p1));
        EXPECT_EQ(Campo(kTablaKardex, kTagKardex, "P2", "EXIST_I"), QString::number(50 - p2));
        // Each change reverses the remission's two rows and writes its new ones.
        const QStringList movimientos = Filas(kTablaMovimientos, {"CLPRO_MI", "TIMOV_MI", "CANTI_MI"});
        EXPECT_EQ(movimientos.count("P1|3|1"), ventas);
        EXPECT_EQ(movimientos.count("P1|3|2"), cambiadas);
        EXPECT_EQ(movimientos.count("P2|3|1"), ventas + cambiadas);
        EXPECT_EQ(movimientos.count("P1|54|1") + movimientos.count("P2|54|1"), 2 * cambiadas);
        EXPECT_EQ(Filas("Remision.dbf", {"CLDOC_F"}).size(), ventas);
        EXPECT_EQ(Filas(kTablaFaltantes, {"CLAVE"}), QStringList());
        // Each header's total is its lines', a change's as typed.
        auto lineas = AbreEn(kDatos, "RemisioD.dbf");
        std::map<QString, double> totales;
        for (lineas->First(); !lineas->Eof(); lineas->Next())
          totales[lineas->FieldByName("CLDOC_FD").AsString()] += lineas->FieldByName("IMPOR_FD").AsFloat();
        for (const QString& r : Filas("Remision.dbf", {"CLDOC_F", "IMTOD_F"}))
          EXPECT_EQ(r.section(u'|', 1).toDouble(), totales[r.section(u'|', 0, 0)]) << r.toStdString();
      });
}

// With the remissions' receivables (lines 96 and 99 "S") a counter sale is
// settled as it is saved: its payment row and its header's paid amount are
// steps of the save like its lines, so a full disk at either stops the save
// and the restart settles it once.
TEST_F(FallasVenta, UnDiscoLlenoEnCadaEscrituraDeUnaVentaDeMostradorLaDejaPagadaUnaVez) {
  FijaLinea(ConfCxCRemisiones, "S");
  FijaLinea(ConfPagarCxCMostrador, "S");
  CadaEscrituraDeUnaVentaFalla([] {
    // Each remission paid in full by one row of its account.
    QStringList pagadas, pagos;
    for (const QString& r : Filas("Remision.dbf", {"CLDOC_F", "IMTOD_F", "ABONO_F", "SALDO_F"})) {
      const QStringList c = r.split(u'|');
      EXPECT_EQ(c[2], c[1]) << r.toStdString();
      EXPECT_EQ(c[3], "0") << r.toStdString();
      pagadas << c[0] + u'|' + c[1];
    }
    EXPECT_EQ(Filas("CucobrarRemision.DBF", {"NUFAC_CC", "ABONO_CC"}), pagadas);
  });
}

}  // namespace fallas_venta
