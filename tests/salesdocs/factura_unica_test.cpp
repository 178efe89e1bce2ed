// One live invoice per remission, whatever route bills it and whatever
// undoes it. Remissions 1 (3 P1, 2 P2) and 2 (2 P1) are invoiced by one
// route (the sale screen's Generar > "Factura" of remission 2, its "Rango
// de Documentos" 1-2, its closing invoice of the day, "Agregar Documento"
// of both, the legacy window's "Rango de Documentos" 1-2); then remission 2
// is undone (a cancel on the sale screen, a change there, the legacy
// window's "Cancelar" and "Eliminar") or another route invoices again.
// On one station one after the other, and on two: the invoicing station
// held at each moment of its work (the step that takes each remission, a
// sample of its writes) while the other does its part, on one PC and on
// two. Whatever the order, every live remission is billed by at most one
// live invoice and every cancelled one by none, an invoice's total is that
// of the remissions it bills, stock is its history and Kardex.dbf, the sold
// quantities are the movement rows, and each customer's balance is what
// its live invoices put in. Also: the legacy range killed at each write of
// its save is whole or absent, marks included; "Factura" of a remission
// changed at another station since it was shown is refused; and a
// remission an earlier version's legacy range marked line by line gives
// back its stock whichever route undoes it.

#include "deshacer_prueba.h"
#include "versiones_prueba.h"
#include "foundation/TomaDocumento.h"
#include "salesdocs/ComandosBusqueda.h"
#include "foundation/UnidadTrabajo.h"
#include "platform/db/PuntosFalla.h"
#include "platform/fs/Reloj.h"
#include "pos/otro_equipo_prueba.h"

#include <QElapsedTimer>

#include <cstdio>

namespace factura_unica {

using deshacer::CambiaVentaSiPuede;
using deshacer::CancelaEnDocumentos;
using deshacer::CancelaVenta;
using deshacer::CierreVenta;
using deshacer::Columna;
using deshacer::Deshacer;
using deshacer::DetieneEn;
using deshacer::EliminaEnDocumentos;
using deshacer::EnVenta;
using deshacer::EsperaTurno;
using deshacer::FacturaVenta;
using deshacer::Mensajes;
using deshacer::Momento;
using deshacer::MomentosDe;
using deshacer::MultipleVenta;
using deshacer::Numero;
using deshacer::Pantalla;
using deshacer::RangoEnDocumentos;
using deshacer::RangoVenta;
using deshacer::RecorreMomentos;
using deshacer::RevisaCobros;
using deshacer::Ronda;

using Trabajo = std::function<void(const std::function<void()>&)>;

// A route that invoices remissions, and the moments of its work: each
// remission it takes (before its lock is asked for, once its claim is
// written) and its writes.
struct Ruta {
  Trabajo factura;
  QList<Momento> momentos;
  bool ambas;  // it bills remission 1 too
};

const std::map<QString, Ruta>& Rutas() {
  using namespace trabajos::puntos;
  using guardado::puntos::kEscrito;
  const char* const escribir = db::puntos::kAntesDeEscribir;
  static const std::map<QString, Ruta> rutas = {
      {"Factura", {FacturaVenta, {{kAntesDeTomar, 1}, {kTomado, 1}, {escribir, 10}, {kEscrito, 8}}, false}},
      {"Rango", {RangoVenta, {{kAntesDeTomar, 2}, {kTomado, 2}, {escribir, 14}, {kEscrito, 12}}, true}},
      {"Cierre", {CierreVenta, {{kAntesDeTomar, 2}, {kTomado, 2}, {escribir, 12}, {kEscrito, 10}}, true}},
      {"Multiple", {MultipleVenta, {{kAntesDeTomar, 2}, {kTomado, 2}, {escribir, 12}, {kEscrito, 10}}, true}},
      {"RangoDocumentos", {RangoEnDocumentos, {{kAntesDeTomar, 2}, {kTomado, 2}, {escribir, 16}, {kEscrito, 14}}, true}},
  };
  return rutas;
}

// What undoes remission 2 once invoiced, or invoices it again: another
// route, the one after the route in the table (the first after the last).
QString OtraRuta(const QString& ruta) {
  const auto i = Rutas().find(ruta);
  const auto siguiente = std::next(i);
  return siguiente == Rutas().end() ? Rutas().begin()->first : siguiente->first;
}

Trabajo Deshace(const QString& ruta, const QString& como) {
  if (como == u"Cancelacion") return CancelaVenta;
  if (como == u"Cambio") return CambiaVentaSiPuede;
  if (como == u"CancelacionEnDocumentos") return CancelaEnDocumentos;
  if (como == u"EliminacionEnDocumentos") return EliminaEnDocumentos;
  return Rutas().at(OtraRuta(ruta)).factura;
}

// The invoice that bills remission `n` by its marks and stands: its number,
// 0 for none.
qint64 FacturaDe(qint64 n) {
  auto r = AbreEn(kDatos, "Remision.dbf", "INUMENC");
  if (!r->FindKey({n})) return -1;
  QList<qint64> nombradas;
  if (const QString m = r->FieldByName("REMIS_F").AsString(); m.startsWith(u'F')) nombradas << m.mid(1).toLongLong();
  bool solo = false;
  if (const qint64 m = r->FieldByName("CLPED_F").AsString().toLongLong(&solo); solo) nombradas << m;
  auto f = AbreEn(kDatos, "FacturaE.dbf", "INUMENC");
  for (const qint64 factura : nombradas)
    if (f->FindKey({factura}) && f->FieldByName("STATU_F").AsString() != "C") return factura;
  return 0;
}

// What a station may be told when its part does not go on, or goes on
// with a word: the remission billed, cancelled, changed, taken or gone;
// the route's own questions and notices.
bool EsAviso(const QString& m) {
  static const QStringList avisos = {
      "La Remisión ",  // ya se FACTURO, está CANCELADA, cambió en otra estación, ya no existe
      "El documento tiene un trabajo sin terminar de ",
      "El documento 2 está en uso en otra estación",
      "El documento 1 está en uso en otra estación",
      "El documento 2 ya no existe en ",
      "Este documento esta siendo Modificado por otro usuario...",
      "No se Puede MODIFICAR una Remisión FACTURADA... Factura ",
      "No se Puede MODIFICAR un Documento CANCELADO...",
      "No se Puede Generar Factura de un Documento CANCELADO...",
      "El Documento ya se FACTURO...",
      "El Documento Generó una Factura y Esta Tiene Aplicados Abono",
      "Esta Remisión ya se Facturo en el documento ",
      "El Documento ya Existe...",
      "No se puede generar una factura no hay documentos en este rango...",
      "No hay Partidas para estas Fechas, puede ser que ya se Genero la Factura de Cierre",
      "Genero la Factura ",
      "La numeración de la tabla FacturaE.dbf está ocupada por otra estación",
      "Generar el Documento...",
      "Se Genero el Documento ",
      deshacer::kYaCancelada,
  };
  return std::any_of(avisos.begin(), avisos.end(), [&](const QString& a) { return m.startsWith(a); });
}

// The company of every case: customer 100 and two remissions saved on the
// sale screen (1: 3 P1 and 2 P2; 2: 2 P1).
class ConDosRemisiones : public Deshacer {
 protected:
  void SetUp() override {
    Deshacer::SetUp();
    UneBusquedaDocumentos();
    AgregaFila("CLIENTE.DBF", {{"CLCLI_C", "100"}, {"NOMBR_C", "PUBLICO EN GENERAL"}});
    EnVenta([](Pantalla& p) {
      Vende(p, {{"3", "P1"}, {"2", "P2"}});
      Vende(p, {{"2", "P1"}});
    });
    ASSERT_EQ(Mensajes(), QStringList());
  }
};

class FacturaUnica : public ConDosRemisiones, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
 protected:
  void SetUp() override {
    ConDosRemisiones::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Numero(kTablaProductos, kTagClaveProducto, "P1", "EXIST_I"), 45);
  }

  QString Ruta() const { return QString::fromLatin1(GetParam().first); }
  QString Como() const { return QString::fromLatin1(GetParam().second); }

  // The company's books after a case: the ledger of stock (each product's
  // stock its history and its Kardex.dbf row, the sold quantities its
  // movement rows, nothing noted missing, no work left) and of billing.
  static void RevisaCompania(const std::string& caso) {
    RevisaCobros(caso);
    RevisaLibro({{"P1", Numero(kTablaProductos, kTagClaveProducto, "P1", "EXIST_I")},
                 {"P2", Numero(kTablaProductos, kTagClaveProducto, "P2", "EXIST_I")}});
  }
};

// The station that invoices, held: argumentos are the route, the undo, the
// point and its pass.
RUTINA_HIJA(FacturaYSeDetiene) {
  const auto aplicacion = estacion::AplicacionHija();
  UneDocumentosVenta();
  UneBusquedaDocumentos();
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(11, 0, 0)));
  Rutas().at(argumentos.value(0)).factura([&] { DetieneEn(argumentos.value(2), argumentos.value(3).toInt()); });
  falla::Desarma();
  prueba::AvisaPadre("DIJO:" + Mensajes().join(u'|'));
  return 0;
}

// The other station: at its turn it undoes remission 2, or invoices it by
// another route.
RUTINA_HIJA(DeshaceSuTurno) {
  const auto aplicacion = estacion::AplicacionHija();
  UneDocumentosVenta();
  UneBusquedaDocumentos();
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(12, 0, 0)));
  Deshace(argumentos.value(0), argumentos.value(1))(EsperaTurno);
  prueba::AvisaPadre("DIJO:" + Mensajes().join(u'|'));
  return 0;
}

TEST_P(FacturaUnica, UnaEstacionTrasOtra) {
  const QString ruta = Ruta(), como = Como();
  Rutas().at(ruta).factura([] {});
  for (const QString& m : Mensajes()) EXPECT_TRUE(EsAviso(m)) << m.toStdString();
  ASSERT_GT(FacturaDe(2), 0) << Mensajes().join(u'|').toStdString();
  EXPECT_EQ(FacturaDe(1) > 0, Rutas().at(ruta).ambas);
  RevisaCompania("facturada");
  ui::PuertaModal::LimpiaMensajes();

  Deshace(ruta, como)([] {});
  for (const QString& m : Mensajes()) EXPECT_TRUE(EsAviso(m)) << m.toStdString();
  const double p1 = Numero(kTablaProductos, kTagClaveProducto, "P1", "EXIST_I");
  if (como.startsWith(u"Cancelacion") || como == u"EliminacionEnDocumentos") {
    // The remission's invoice goes with it, and remission 1 is billable
    // again.
    EXPECT_EQ(FacturaDe(2), como == u"EliminacionEnDocumentos" ? -1 : 0);
    EXPECT_EQ(FacturaDe(1), 0);
    EXPECT_EQ(p1, 47);
  } else if (como == u"Cambio") {
    // Refused: the invoice bills what the remission holds.
    EXPECT_EQ(Mensajes().value(0).left(40), QStringLiteral("No se Puede MODIFICAR una Remisión FACTURADA... Factura ").left(40));
    EXPECT_GT(FacturaDe(2), 0);
    EXPECT_EQ(p1, 45);
  } else {
    // Invoiced once: the other route bills only what no invoice bills.
    EXPECT_GT(FacturaDe(2), 0);
    EXPECT_GT(FacturaDe(1), 0);
    EXPECT_EQ(p1, 45);
  }
  RevisaCompania("deshecha");
}

TEST_P(FacturaUnica, DosEstacionesLaQueFacturaDetenida) {
  const QString ruta = Ruta(), como = Como();
  const QString nombre = ruta + u'/' + como;
  const QList<std::pair<QString, int>> momentos = MomentosDe(nombre, Rutas().at(ruta).momentos);
  QElapsedTimer reloj;
  reloj.start();
  int facturadas = 0;
  const int detenidas =
      RecorreMomentos("FacturaYSeDetiene", "DeshaceSuTurno", {ruta, como}, momentos, true, [&](const Ronda& r) {
        for (const QString& m : (r.otra + u'|' + r.retenida).split(u'|', Qt::SkipEmptyParts))
          EXPECT_TRUE(EsAviso(m)) << m.toStdString();
        facturadas += FacturaDe(2) > 0;
        RevisaCompania(nombre.toStdString());
      });
  std::printf("[dos estaciones] %s: %d detenidas de %lld momentos, la remisión 2 facturada al final en %d, %.1f s\n",
              qPrintable(nombre), detenidas, static_cast<long long>(momentos.size()), facturadas,
              reloj.elapsed() / 1000.0);
  EXPECT_GT(detenidas, 3);
}

std::vector<std::pair<const char*, const char*>> Casos() {
  std::vector<std::pair<const char*, const char*>> casos;
  for (const char* ruta : {"Factura", "Rango", "Cierre", "Multiple", "RangoDocumentos"})
    for (const char* como : {"Cancelacion", "Cambio", "CancelacionEnDocumentos", "EliminacionEnDocumentos", "OtraRuta"})
      casos.push_back({ruta, como});
  return casos;
}

INSTANTIATE_TEST_SUITE_P(Cobro, FacturaUnica, ::testing::ValuesIn(Casos()),
                         [](const ::testing::TestParamInfo<std::pair<const char*, const char*>>& i) {
                           return std::string(i.param.first) + "_" + i.param.second;
                         });

}  // namespace factura_unica

namespace factura_unica {

// --- The legacy window's range killed at its writes.

class RangoCortado : public Deshacer {
 protected:
  void SetUp() override {
    Deshacer::SetUp();
    EnVenta([](Pantalla& p) {
      Vende(p, {{"3", "P1"}, {"2", "P2"}});
      Vende(p, {{"2", "P1"}});
    });
    ASSERT_EQ(Mensajes(), QStringList());
  }

  static void RevisaCompania(const std::string& caso) {
    RevisaCobros(caso);
    RevisaLibro({{"P1", 45}, {"P2", 38}});
  }
};

// The legacy window's range 1-2 as an invoice, the fault seam armed at
// argumentos[0], pass argumentos[1], right before F10.
RUTINA_HIJA(RangoEnDocumentosMuere) {
  const auto aplicacion = estacion::AplicacionHija();
  UneDocumentosVenta();
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(11, 0, 0)));
  RangoEnDocumentos([&] {
    falla::Arma(argumentos.value(0), argumentos.value(1).toInt());
    prueba::AvisaPadre("ARMADO");
  });
  falla::Desarma();
  return 0;
}

// Killed at any write of its load or its save, the station started again
// finds the invoice whole, its lines, its customer's balance and both remissions'
// marks, or finds none and both remissions billable: never an invoice its
// remissions do not name, nor a remission named by an invoice that is not
// there.
TEST_F(RangoCortado, UnaFacturaDeRangoCortadaQuedaEnteraOAusenteConSusMarcas) {
  int enteras = 0;
  const auto revisa = [&](bool murio) {
    SCOPED_TRACE(murio ? "tras la muerte" : "sin morir");
    ui::PuertaModal::LimpiaMensajes();
    // The next station of the PC: its window finishes what the dead one left.
    AbreVentanaFactura("0", [](TFormaFactura&) {});
    EXPECT_TRUE(prueba::SoloDiceTerminado(Mensajes())) << Mensajes().join(u'|').toStdString();
    const qint64 factura = FacturaDe(2);
    EXPECT_EQ(FacturaDe(1), factura);
    if (factura > 0) {
      ++enteras;
      auto lineas = AbreEn(kDatos, "FacturaD.dbf", "CLDOC_FD");
      lineas->SetRange({QString::number(factura)}, {QString::number(factura)});
      QStringList claves;
      for (lineas->First(); !lineas->Eof(); lineas->Next()) claves << lineas->FieldByName("CLPRO_FD").AsString();
      claves.sort();
      EXPECT_EQ(claves, (QStringList{"P1", "P1", "P2"}));
    }
    RevisaCompania("tras el corte");
  };
  const int muertes = prueba::MuereEnCadaEscritura(
      fs::Local("C:\\"), "RangoEnDocumentosMuere", {},
      {{db::puntos::kAntesDeEscribir, {}}, {guardado::puntos::kEscrito, {}}, {guardado::puntos::kReservado, {}}},
      revisa, 80);
  std::printf("[rango cortado] %d pasadas, %d con la factura entera\n", muertes, enteras);
  EXPECT_GT(muertes, 8);
  EXPECT_GT(enteras, 0);
}

}  // namespace factura_unica

namespace factura_unica {

// --- An invoice copies the remission as its station read it.

class FacturaDeLoMostrado : public Deshacer {
 protected:
  void SetUp() override {
    Deshacer::SetUp();
    EnVenta([](Pantalla& p) { Vende(p, {{"3", "P1"}}); });
    ASSERT_EQ(Mensajes(), QStringList());
  }
};

// Another station: the last remission's P1 changed to 5 units.
RUTINA_HIJA(CambiaACinco) {
  const auto aplicacion = estacion::AplicacionHija();
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(12, 0, 0)));
  EnVenta([](Pantalla& p) {
    p.Modificar1->trigger();
    deshacer::FijaCantidades(*p.TablaDeta, {{"P1", 5}});
    estacion::Pulsa(Qt::Key_F10);
  });
  prueba::AvisaPadre("DIJO:" + Mensajes().join(u'|'));
  return 0;
}

// A remission changed at another station after this screen showed it:
// "Factura" is refused and writes nothing; shown again, it is invoiced
// from its new lines, header and lines agreeing.
TEST_F(FacturaDeLoMostrado, FacturaDeUnaRemisionCambiadaEnOtraEstacion) {
  EnVenta([](Pantalla& p) {
    ASSERT_EQ(ColumnaCaptura(*p.TablaDeta, "CANTIDAD"), QStringList{"3"});
    prueba::ProcesoHijo otra("CambiaACinco");
    ASSERT_EQ(otra.EsperaLinea(), "DIJO:");
    ASSERT_EQ(otra.Espera(), 0);
    p.Factura1->trigger();
    ASSERT_EQ(Mensajes().size(), 1);
    EXPECT_TRUE(Mensajes()[0].startsWith("La Remisión 1 cambió en otra estación")) << Mensajes()[0].toStdString();
    EXPECT_EQ(AbreEn(kDatos, "FacturaE.dbf")->RecordCount(), 0);
    EXPECT_EQ(AbreEn(kDatos, "FacturaD.dbf")->RecordCount(), 0);

    ui::PuertaModal::LimpiaMensajes();
    p.TablaFacturae->Refresh();
    ASSERT_TRUE(p.TablaFacturae->FindKey({1}));
    p.MuestraDocumento();
    p.Factura1->trigger();
  });
  EXPECT_EQ(Mensajes(), QStringList());
  auto e = AbreEn(kDatos, "FacturaE.dbf");
  ASSERT_EQ(e->RecordCount(), 1);
  e->First();
  EXPECT_EQ(e->FieldByName("IMTOD_F").AsFloat(), 50);
  auto l = AbreEn(kDatos, "FacturaD.dbf");
  QStringList lineas;
  for (l->First(); !l->Eof(); l->Next())
    lineas << l->FieldByName("CLPRO_FD").AsString() + " " + l->FieldByName("CANTI_FD").AsString();
  EXPECT_EQ(lineas, QStringList{"P1 5"});
  RevisaCobros();
  RevisaLibro({{"P1", 45}, {"P2", 40}});
}

}  // namespace factura_unica

namespace factura_unica {

// --- Remissions an earlier version's legacy range marked line by line.

// Remission 1 (3 P1) billed by invoice 7 as an earlier version's legacy
// range left it: REMIS_F "F7" and every line of the remission marked
// TDOCU_FD "F7"; invoice 7, made from it, raised its customer's balance by
// 30. `libre`: invoice 7 was cancelled and the remission freed, its lines'
// marks left.
class MarcasAnteriores : public Deshacer, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    Deshacer::SetUp();
    EnVenta([](Pantalla& p) { Vende(p, {{"3", "P1"}}); });
    ASSERT_EQ(Mensajes(), QStringList());
    const bool libre = QString::fromLatin1(GetParam()) == u"CambioLiberada";
    AgregaFila("FacturaE.dbf", {{"CLDOC_F", "7"}, {"CLCLI_F", "1"}, {"CLPED_F", "F1"}, {"SUBTO_F", "30"},
                                {"IMTOD_F", "30"}, {"IMIM1_F", "0"}, {"STATU_F", libre ? "C" : ""}});
    AgregaFila("FacturaD.dbf", {{"CLDOC_FD", "7"}, {"CLPRO_FD", "P1"}, {"CANTI_FD", "3"}, {"PUNPR_FD", "10"},
                                {"TDOCU_FD", "F"}});
    const auto marca = [](const QString& archivo, const char* campo, const QString& valor) {
      auto t = AbreEn(kDatos, archivo);
      for (t->First(); !t->Eof(); t->Next()) {
        t->Edit();
        t->FieldByName(campo).SetAsString(valor);
        t->Post();
      }
    };
    marca("RemisioD.dbf", "TDOCU_FD", "F7");
    marca("Remision.dbf", "REMIS_F", libre ? "" : "F7");
    if (!libre) {
      marca("CLIENTE.DBF", "SALDO_C", "30");
      marca("CLIENTE.DBF", "COMPR_C", "30");
    }
    ASSERT_EQ(Numero(kTablaProductos, kTagClaveProducto, "P1", "EXIST_I"), 47);
  }
};

// Undone by any route, the remission gives back the 3 units its lines took
// and its invoice goes out of the balance; freed and changed to 1 unit, it
// gives back its 3 before taking 1.
TEST_P(MarcasAnteriores, LaRemisionDevuelveLoQueTomaronSusPartidas) {
  const QString como = QString::fromLatin1(GetParam());
  if (como == u"Cancelacion") CancelaVenta([] {});
  if (como == u"CancelacionEnDocumentos") CancelaEnDocumentos([] {});
  if (como == u"EliminacionEnDocumentos") EliminaEnDocumentos([] {});
  if (como == u"CambioLiberada") {
    EnVenta([](Pantalla& p) {
      p.Modificar1->trigger();
      ASSERT_EQ(ui::Tag(p.BotonCambios), 1) << Mensajes().join('|').toStdString();
      deshacer::FijaCantidades(*p.TablaDeta, {{"P1", 1}});
      estacion::Pulsa(Qt::Key_F10);
    });
  }
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(FacturaDe(1), como == u"EliminacionEnDocumentos" ? -1 : 0);
  RevisaCobros(como.toStdString());
  RevisaLibro({{"P1", como == u"CambioLiberada" ? 49 : 50}, {"P2", 40}});
}

INSTANTIATE_TEST_SUITE_P(Rutas, MarcasAnteriores,
                         ::testing::Values("Cancelacion", "CancelacionEnDocumentos", "EliminacionEnDocumentos",
                                           "CambioLiberada"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace factura_unica

namespace factura_unica {

// --- An invoice killed on one PC, finished by a PC that names the data
// folder Z:\ (its journal names the company's folders by their role).

// The route of argumentos[0] run on the test's PC, the fault seam armed at
// argumentos[1], pass argumentos[2].
RUTINA_HIJA(FacturaYMuere) {
  const auto aplicacion = estacion::AplicacionHija();
  UneDocumentosVenta();
  UneBusquedaDocumentos();
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(11, 0, 0)));
  Rutas().at(argumentos.value(0)).factura([&] {
    falla::Arma(argumentos.value(1), argumentos.value(2).toInt());
    prueba::AvisaPadre("ARMADO");
  });
  falla::Desarma();
  return 0;
}

// A window of the other PC opened and closed ("legado": the legacy
// window, else the sale screen): its start finishes what a dead station
// left. It tells what it was told.
RUTINA_HIJA(AbreOtroEquipo) {
  const auto aplicacion = estacion::AplicacionHija();
  UneDocumentosVenta();
  UneBusquedaDocumentos();
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(12, 0, 0)));
  if (argumentos.value(0) == u"legado") AbreVentanaFactura("0", [](TFormaFactura&) {});
  else EnVenta([](Pantalla&) {});
  prueba::AvisaPadre("DIJO:" + Mensajes().join(u'|'));
  return 0;
}

class FacturaDelOtroEquipo : public ConDosRemisiones, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ConDosRemisiones::SetUp();
    if (HasFatalFailure()) return;
    RaizPrueba::CopiaArbol(fs::Local(kPrograma), fs::Local(deshacer::kOtroPrograma));
    b_ = std::make_unique<otro_equipo::Equipo>(deshacer::kOtroPrograma, kDatos);
  }
  std::unique_ptr<otro_equipo::Equipo> b_;
};

// Killed at each write of its unit of work, the invoice is finished (or
// undone, when killed before it took its remissions) by the first window
// of the other PC, without a word: its remissions marked, its lines whole,
// no work left.
TEST_P(FacturaDelOtroEquipo, LaTerminaSinDecirNada) {
  const QString ruta = GetParam();
  const bool ambas = Rutas().at(ruta).ambas;
  int enteras = 0;
  const auto revisa = [&](bool murio) {
    SCOPED_TRACE(murio ? "tras la muerte" : "sin morir");
    std::unique_ptr<prueba::ProcesoHijo> otra;
    b_->Como([&] {
      otra = std::make_unique<prueba::ProcesoHijo>(
          "AbreOtroEquipo", QStringList{ruta == u"RangoDocumentos" ? "legado" : "venta"}, prueba::Montaje::Propio);
    });
    EXPECT_EQ(otra->EsperaLinea(), "DIJO:");
    EXPECT_EQ(otra->Espera(), 0);
    EXPECT_EQ(trabajos::SinTerminar(kDatos).size(), 0);
    const qint64 factura = FacturaDe(2);
    EXPECT_EQ(FacturaDe(1), ambas ? factura : 0);
    enteras += factura > 0;
    RevisaCobros(ruta.toStdString());
    RevisaLibro({{"P1", 45}, {"P2", 38}});
  };
  const int muertes = prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "FacturaYMuere", {ruta},
                                                   {{guardado::puntos::kEscrito, {}}}, revisa, 60);
  std::printf("[otro equipo] %s: %d escrituras, %d con la factura entera\n", GetParam(), muertes, enteras);
  EXPECT_GT(muertes, 3);
  EXPECT_GT(enteras, 0);
}

INSTANTIATE_TEST_SUITE_P(Equipos, FacturaDelOtroEquipo,
                         ::testing::Values("Factura", "Rango", "Multiple", "RangoDocumentos"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace factura_unica

namespace factura_unica {

// --- A range does not read a remission another station is writing.

// Kit KIT1 (2 P2). Remission 1: 2 P1.
class RangoSobreUnGuardado : public Deshacer, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    Deshacer::SetUp();
    FijaLinea(ConfKits, "S");
    TRegistroProducto kit;
    kit.CLPRO_I = "KIT1";
    kit.DSCPR_I = "JUEGO";
    kit.PPUBL_I = Dinero::DeReal(10);
    kit.UMEDI_I = "pz";
    kit.KITXX_I = "S";
    AgregaProductoConInicial(kit, 20, 3);
    AgregaFila(kTablaKits, {{"CLPRO_I", "KIT1"}, {"CLPRO_K", "P2"}, {"CANTI_K", "2"}, {"DESCR_K", "P2 DEL JUEGO"}});
    EnVenta([](Pantalla& p) { Vende(p, {{"2", "P1"}}); });
    ASSERT_EQ(Mensajes(), QStringList());
  }

  // Each line of the document `numero` of a line table: key and quantity.
  static QStringList Lineas(const QString& archivo, qint64 numero) {
    auto t = AbreEn(kDatos, archivo, "CLDOC_FD");
    t->SetRange({QString::number(numero)}, {QString::number(numero)});
    QStringList lineas;
    for (t->First(); !t->Eof(); t->Next())
      lineas << t->FieldByName("CLPRO_FD").AsString() + " " + t->FieldByName("CANTI_FD").AsString();
    lineas.sort();
    return lineas;
  }
};

// Another station's sale of remission 2 (1 P1, 1 KIT1, 1 P1), held between
// the lines written with the kit's and the rest: before its component's
// stock.
RUTINA_HIJA(VentaConJuegoDetenida) {
  const auto aplicacion = estacion::AplicacionHija();
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(11, 0, 0)));
  EnVenta([](Pantalla& p) {
    DetieneEn(QString::fromLatin1(db::puntos::kAntesDeEscribir) + ":INVENTAR.DBF", 3);
    deshacer::Venta::Vende(p, {{"1", "P1"}, {"1", "KIT1"}, {"1", "P1"}});
  });
  falla::Desarma();
  prueba::AvisaPadre("DIJO:" + Mensajes().join(u'|'));
  return 0;
}

// A range over that remission while its sale is held is refused at once,
// naming the station, and nothing is written, even when the sale ends
// before the range would have been saved: a range never bills part of a
// remission. Once the sale is saved, the range bills it whole.
TEST_P(RangoSobreUnGuardado, SeRechazaYDespuesLaFacturaEntera) {
  const auto rango = Rutas().at(GetParam()).factura;
  prueba::ProcesoHijo otra("VentaConJuegoDetenida", {}, prueba::Montaje::Propio);
  ASSERT_EQ(otra.EsperaLinea(), "DETENIDA");
  ASSERT_EQ(Lineas("RemisioD.dbf", 2), (QStringList{"KIT1 1", "P1 1"}));
  bool suelta = false;
  rango([&] {
    otra.Envia("SIGUE");
    EXPECT_EQ(otra.EsperaLinea(), "DIJO:");
    suelta = true;
  });
  EXPECT_FALSE(suelta);
  ASSERT_EQ(Mensajes().size(), 1) << Mensajes().join(u'|').toStdString();
  EXPECT_TRUE(Mensajes()[0].startsWith("La Remisión 2 tiene un trabajo sin terminar de la ventana de venta "))
      << Mensajes()[0].toStdString();
  EXPECT_EQ(AbreEn(kDatos, "FacturaE.dbf")->RecordCount(), 0);
  if (!suelta) {
    otra.Envia("SIGUE");
    EXPECT_EQ(otra.EsperaLinea(), "DIJO:");
  }
  EXPECT_EQ(otra.Espera(), 0);

  ui::PuertaModal::LimpiaMensajes();
  rango([] {});
  EXPECT_EQ(Mensajes(), QStringList());
  ASSERT_EQ(FacturaDe(2), 1);
  EXPECT_EQ(FacturaDe(1), 1);
  QStringList remisiones = Lineas("RemisioD.dbf", 1) + Lineas("RemisioD.dbf", 2);
  remisiones.sort();
  EXPECT_EQ(Lineas("FacturaD.dbf", 1), remisiones);
  RevisaCobros();
}

INSTANTIATE_TEST_SUITE_P(Rangos, RangoSobreUnGuardado, ::testing::Values("Rango", "RangoDocumentos"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// --- What an invoice made from remissions does to its customer's figures.

// Every route raises its customer's "Saldo:" and "Ventas Totales:" by what
// it bills (remission 2, 20, or both, 70), and undoing it takes that out.
class SaldoPorRuta : public ConDosRemisiones, public ::testing::WithParamInterface<const char*> {};

TEST_P(SaldoPorRuta, LaFacturaSubeElSaldoDelClienteYSuCancelacionLoQuita) {
  const QString ruta = QString::fromLatin1(GetParam());
  double facturado = 70;
  if (ruta == u"FacturaEImprimir") {
    FijaLinea(ConfSoloCodigoBidimensional, "S");
    EnVenta([](Pantalla& p) {
      ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
      p.FacturaeImprimir1->trigger();
    });
    facturado = 20;
  } else {
    Rutas().at(ruta).factura([] {});
    if (!Rutas().at(ruta).ambas) facturado = 20;
  }
  ASSERT_GT(FacturaDe(2), 0) << Mensajes().join('|').toStdString();
  // The figures of every customer (the closing invoice's is 100).
  const auto cifras = [] {
    std::pair<double, double> suma;
    auto c = AbreEn(kDatos, "CLIENTE.DBF");
    for (c->First(); !c->Eof(); c->Next()) {
      suma.first += c->FieldByName("SALDO_C").AsFloat();
      suma.second += c->FieldByName("COMPR_C").AsFloat();
    }
    return suma;
  };
  EXPECT_EQ(cifras(), std::pair(facturado, facturado));
  RevisaCobros(ruta.toStdString());
  CancelaVenta([] {});
  EXPECT_EQ(cifras(), std::pair(0.0, 0.0));
  RevisaCobros(ruta.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Rutas, SaldoPorRuta,
                         ::testing::Values("Factura", "FacturaEImprimir", "Rango", "Cierre", "Multiple",
                                           "RangoDocumentos"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// --- Invoices earlier versions made from remissions.

// Remission 2 billed by "Factura" (or both by "Agregar Documento"), the
// invoice as an earlier version wrote it (versiones_prueba.h), then
// remission 2 undone by each route: each line's stock comes back once
// (remission 1 keeps its 3 P1 and 2 P2 out), the customer's figures lose
// only what the invoice put in, the recount writes what stands.
struct FacturaAnterior {
  versiones::Version version;
  const char* ruta;
  const char* como;
};

class FacturasAnteriores : public ConDosRemisiones, public ::testing::WithParamInterface<FacturaAnterior> {
 protected:
  // Billing and stock agree with the documents that stand; the recount of
  // each product writes what it holds.
  static void RevisaCompania(const std::string& caso) {
    RevisaCobros(caso);
    RevisaLibro({{"P1", Numero(kTablaProductos, kTagClaveProducto, "P1", "EXIST_I")},
                 {"P2", Numero(kTablaProductos, kTagClaveProducto, "P2", "EXIST_I")}});
  }
};

TEST_P(FacturasAnteriores, SeDeshacenComoSeEscribieron) {
  const FacturaAnterior& c = GetParam();
  const QString como = QString::fromLatin1(c.como);
  Rutas().at(c.ruta).factura([] {});
  ASSERT_GT(FacturaDe(2), 0) << Mensajes().join('|').toStdString();
  versiones::EnvejeceFacturas(c.version);
  ui::PuertaModal::LimpiaMensajes();
  RevisaCompania("antes");
  Deshace(c.ruta, como)([] {});
  const bool deshecha = como != u"Cambio";
  for (const QString& m : Mensajes()) EXPECT_TRUE(EsAviso(m)) << m.toStdString();
  if (deshecha) {
    EXPECT_EQ(FacturaDe(2), como == u"EliminacionEnDocumentos" ? -1 : 0);
  } else {
    EXPECT_GT(FacturaDe(2), 0);
  }
  RevisaCompania(c.como);
  EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, "P1", "EXIST_I"), deshecha ? 47 : 45);
  EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, "P2", "EXIST_I"), 38);
  if (deshecha) {
    EXPECT_EQ(Numero("CLIENTE.DBF", "ICLACLI", "1", "SALDO_C"), 0);
  }
}

std::vector<FacturaAnterior> CasosAnteriores() {
  std::vector<FacturaAnterior> casos;
  for (const versiones::Version v : {versiones::Version::Partes, versiones::Version::Nueve})
    for (const char* ruta : {"Factura", "Multiple"})
      for (const char* como : {"Cancelacion", "CancelacionEnDocumentos", "EliminacionEnDocumentos", "Cambio"})
        casos.push_back({v, ruta, como});
  return casos;
}

INSTANTIATE_TEST_SUITE_P(Versiones, FacturasAnteriores, ::testing::ValuesIn(CasosAnteriores()),
                         [](const ::testing::TestParamInfo<FacturaAnterior>& i) {
                           return std::string(versiones::Nombre(i.param.version)) + "_" + i.param.ruta + "_" +
                                  i.param.como;
                         });

}  // namespace factura_unica
