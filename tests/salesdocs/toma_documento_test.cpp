// One document, one station. A station is held at a moment between the
// checks of its work on a document and the last write of it (a sale's
// cancel or change on the sale screen, a delete in the legacy document
// window, a receipt's cancel, a movement document's "Eliminar", a new
// sale's save), while a station of the same PC or of another PC (its own
// program folder) undoes the same document; then the held one goes on.
// Whatever the moment, the document is given back at most once, the
// company's ledger holds, nothing is left unfinished, and a station that
// does not go on is told why. And two sale screens released together to
// cancel one remission, round after round, on one PC and on two: the
// remission given back exactly once every round, the other screen told.
//
// The held station stops at the moment through the fault seam
// (falla::ArmaAlto): it waits there for the parent's word, alive, its locks
// held. The moments are the step that takes the document (before its lock
// is asked for, once its claim is written), and a sample of the writes of
// the work (before a table's row is written, after a step's write) drawn
// with a fixed seed ($VORLAN_BARRIDO=completo: every one).

#include "deshacer_prueba.h"
#include "foundation/TomaDocumento.h"
#include "foundation/UnidadTrabajo.h"
#include "platform/db/PuntosFalla.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Reloj.h"
#include "support/Proceso.h"
#include "support/RaizPrueba.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>

namespace toma_documento {

// The helpers named one by one: other units of the batch have their own
// of some of these names.
using deshacer::CambiaRecepcion;
using deshacer::CambiaVenta;
using deshacer::CambiaVentaSiPuede;
using deshacer::CancelaEnDocumentos;
using deshacer::CancelaRecepcion;
using deshacer::CancelaVenta;
using deshacer::Columna;
using deshacer::Compras;
using deshacer::Deshacer;
using deshacer::DetieneEn;
using deshacer::EliminaEnDocumentos;
using deshacer::EliminaMovimiento;
using deshacer::EnOtroPrograma;
using deshacer::EnVenta;
using deshacer::EsperaTurno;
using deshacer::FijaCantidades;
using deshacer::kIniciales;
using deshacer::kOtroPrograma;
using deshacer::kYaCancelada;
using deshacer::Mensajes;
using deshacer::Momento;
using deshacer::MomentosDe;
using deshacer::Movimientos;
using deshacer::Numero;
using deshacer::Pantalla;
using deshacer::RecorreMomentos;
using deshacer::Ronda;
using deshacer::Venta;

// --- The works, as a station drives them. `antes` runs right before the
// key that starts the work (the held station arms its moment there, the
// other one waits there for its turn).

// A new remission of 3 P1 and 2 P2 saved with F10.
void VendeNueva(const std::function<void()>& antes) {
  EnVenta([&](Pantalla&) {
    estacion::Captura({{"3", "P1"}, {"2", "P2"}});
    antes();
    estacion::Pulsa(Qt::Key_F10);
  });
}

// The cancel of the last remission, as the cashier reaches it (End).
void CancelaUltimaVenta(const std::function<void()>& antes) {
  EnVenta([&](Pantalla& p) {
    antes();
    estacion::Pulsa(Qt::Key_End);
    if (!HayFila(*p.TablaFacturae)) return;
    Venta::RespondeCancelacion();
    p.Cancelar1->trigger();
  });
}

// The stock of P1 and P2 and the state of the case's document: the
// statuses of the remissions ("-" a blank one), of the receipts, or the
// rows of movement document 3.
QString Desenlace(const QString& caso) {
  QString r = QStringLiteral("P1=%1 P2=%2 ")
                  .arg(Numero(kTablaProductos, kTagClaveProducto, "P1", "EXIST_I"))
                  .arg(Numero(kTablaProductos, kTagClaveProducto, "P2", "EXIST_I"));
  const auto estados = [](const QString& tabla, const char* campo) {
    QStringList e = Columna(tabla, campo);
    for (QString& s : e)
      if (s.isEmpty()) s = u'-';
    return u'[' + e.join(u',') + u']';
  };
  if (caso.contains("Recepcion")) return r + "Compras=" + estados("ComprasE.dbf", "STDOC_O");
  if (caso.contains("Movimiento")) {
    int filas = 0;
    auto m = AbreEn(kDatos, kTablaMovimientos);
    for (m->First(); !m->Eof(); m->Next()) filas += m->FieldByName("CLDOC_MI").AsInteger() == 3;
    return r + "Movimiento3=" + QString::number(filas);
  }
  return r + "Remisiones=" + estados("Remision.dbf", "STATU_F");
}

// A row of the table: the held station's work, the other station's undo
// of the same document, whether the window can be open twice on one
// program folder (the purchase window cannot), the moments the held one
// stops at (each point with about how many passes it has in the work),
// the ends the company may come to, and whether the two works exclude
// each other (exactly one goes on) or may both go on one after the other
// (a delete of a document another station cancelled first; a new sale
// the other station could not see yet, or cancels once its save has
// ended, held in what the screen writes after it).
struct Caso {
  std::function<void(const std::function<void()>&)> retenida, otra;
  bool dosVentanas;
  QList<Momento> momentos;
  QStringList desenlaces;
  bool exclusivas;
};

const std::map<QString, Caso>& Casos() {
  using namespace trabajos::puntos;
  using guardado::puntos::kEscrito;
  using guardado::puntos::kReservado;
  const char* const escribir = db::puntos::kAntesDeEscribir;
  static const std::map<QString, Caso> casos = {
      {"CancelacionVenta",
       {CancelaVenta, CancelaVenta, true, {{kAntesDeTomar, 1}, {kTomado, 1}, {escribir, 14}, {kEscrito, 14}},
        {"P1=50 P2=40 Remisiones=[C]"}, true}},
      {"CambioVenta",
       {CambiaVentaSiPuede, CancelaVenta, true,
        {{kAntesDeTomar, 2}, {kTomado, 2}, {escribir, 24}, {kEscrito, 24}},
        {"P1=50 P2=40 Remisiones=[C]", "P1=49 P2=39 Remisiones=[-]"}, true}},
      {"EliminacionDocumentos",
       {EliminaEnDocumentos, CancelaEnDocumentos, true,
        {{kAntesDeTomar, 1}, {kTomado, 1}, {escribir, 14}, {kEscrito, 14}}, {"P1=50 P2=40 Remisiones=[]"}, false}},
      {"CancelacionRecepcion",
       {CancelaRecepcion, CancelaRecepcion, false, {{kAntesDeTomar, 1}, {kTomado, 1}, {escribir, 12}, {kEscrito, 12}},
        {"P1=50 P2=40 Compras=[C]"}, true}},
      {"EliminacionMovimiento",
       {EliminaMovimiento, EliminaMovimiento, true, {{kTomado, 1}, {escribir, 8}, {kEscrito, 8}},
        {"P1=50 P2=40 Movimiento3=0"}, true}},
      {"VentaNueva",
       {VendeNueva, CancelaUltimaVenta, true, {{kReservado, 2}, {escribir, 16}, {kEscrito, 16}},
        {"P1=47 P2=38 Remisiones=[-]", "P1=50 P2=40 Remisiones=[C]"}, false}},
  };
  return casos;
}

// What a station may be told when it does not go on: the document was
// undone first, another station's work holds it, it is in change, or gone.
bool EsAviso(const QString& m) {
  static const QStringList avisos = {kYaCancelada,
                                     "El documento tiene un trabajo sin terminar de ",
                                     "Este documento esta siendo Modificado por otro usuario...",
                                     "No se Puede MODIFICAR un Documento CANCELADO...",
                                     "No se pudo cancelar la compra 1: El Documento ya estaba Cancelado",
                                     "No se pudo cancelar la compra 1: El documento tiene un trabajo sin terminar de ",
                                     "El documento 1 ya no existe en "};
  return std::any_of(avisos.begin(), avisos.end(), [&](const QString& a) { return m.startsWith(a); });
}

// The station held: argumentos are the case, the point and its pass. It
// says "DETENIDA" and waits for the parent's word at the moment, then
// tells what it was told.
RUTINA_HIJA(TrabajaYSeDetiene) {
  const auto aplicacion = estacion::AplicacionHija();
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(11, 0, 0)));
  Casos().at(argumentos.value(0)).retenida([&] { DetieneEn(argumentos.value(1), argumentos.value(2).toInt()); });
  falla::Desarma();
  prueba::AvisaPadre("DIJO:" + Mensajes().join(u'|'));
  return 0;
}

// The other station: open, it says "LISTO" and waits for the parent's
// word; then it undoes the document and tells what it was told.
RUTINA_HIJA(DeshaceAlAviso) {
  const auto aplicacion = estacion::AplicacionHija();
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(12, 0, 0)));
  Casos().at(argumentos.value(0)).otra(EsperaTurno);
  prueba::AvisaPadre("DIJO:" + Mensajes().join(u'|'));
  return 0;
}

class UnaEstacion : public Deshacer, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnaEstacion, ElDocumentoSeDevuelveUnaVezYLaOtraEstacionSeEntera) {
  const QString nombre = GetParam();
  const Caso& caso = Casos().at(nombre);
  if (nombre != "VentaNueva") GuardaDocumento(nombre);
  int avisadas = 0, enOtroPC = 0;
  QElapsedTimer reloj;
  reloj.start();
  // The purchase window opens once per program folder: its other station
  // is always of another PC.
  const QList<std::pair<QString, int>> momentos = MomentosDe(nombre, caso.momentos);
  const int detenidas =
      RecorreMomentos("TrabajaYSeDetiene", "DeshaceAlAviso", {nombre}, momentos, caso.dosVentanas, [&](const Ronda& r) {
        if (r.otroPC) ++enOtroPC;
        // Each one went on or was told why it did not; of two works that
        // exclude each other exactly one went on.
        for (const QString& m : (r.otra + u'|' + r.retenida).split(u'|', Qt::SkipEmptyParts))
          EXPECT_TRUE(EsAviso(m)) << m.toStdString();
        if (!r.otra.isEmpty()) ++avisadas;
        if (caso.exclusivas) {
          EXPECT_NE(r.otra.isEmpty(), r.retenida.isEmpty()) << r.otra.toStdString();
        }
        const QString desenlace = Desenlace(nombre);
        EXPECT_TRUE(caso.desenlaces.contains(desenlace)) << desenlace.toStdString();
        RevisaLibro({{"P1", Numero(kTablaProductos, kTagClaveProducto, "P1", "EXIST_I")},
                     {"P2", Numero(kTablaProductos, kTagClaveProducto, "P2", "EXIST_I")}});
      });
  std::printf("[una estación] %s: %d detenidas de %lld momentos (%d con la otra en otro PC), la otra avisada %d veces, "
              "%.1f s\n",
              qPrintable(nombre), detenidas, static_cast<long long>(momentos.size()), enOtroPC, avisadas,
              reloj.elapsed() / 1000.0);
  EXPECT_GT(detenidas, 3);
  EXPECT_GT(avisadas, 0);
}

INSTANTIATE_TEST_SUITE_P(Trabajos, UnaEstacion,
                         ::testing::Values("CancelacionVenta", "CambioVenta", "EliminacionDocumentos",
                                           "CancelacionRecepcion", "EliminacionMovimiento", "VentaNueva"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// --- Two screens released together.

// A sale screen that, at each word of the parent, goes to the last
// remission (End), cancels it and tells what it was told, or "APAGADO"
// when the screen offers no cancel (it shows the remission cancelled
// already); "FIN" ends it.
RUTINA_HIJA(CancelaEnCadaRonda) {
  const auto aplicacion = estacion::AplicacionHija();
  EnVenta([](Pantalla& p) {
    prueba::AvisaPadre("LISTO");
    while (prueba::EsperaPadre() == "YA") {
      ui::PuertaModal::Reinicia();
      estacion::Pulsa(Qt::Key_End);
      if (!p.Cancelar1->isEnabled()) {
        prueba::AvisaPadre("APAGADO");
        continue;
      }
      Venta::RespondeCancelacion();
      p.Cancelar1->trigger();
      prueba::AvisaPadre("DIJO:" + Mensajes().join(u'|'));
    }
  });
  return 0;
}

class AlMismoTiempo : public Deshacer, public ::testing::WithParamInterface<bool> {};

TEST_P(AlMismoTiempo, DosPantallasCancelanUnaRemisionYSeDevuelveUnaVezCadaRonda) {
  const bool otroPC = GetParam();
  RaizPrueba::CopiaArbol(fs::Local(kPrograma), fs::Local(kOtroPrograma));
  // $VORLAN_RONDAS rounds, 50 unless told.
  const int rondas = qEnvironmentVariableIsSet("VORLAN_RONDAS") ? qEnvironmentVariableIntValue("VORLAN_RONDAS") : 50;
  prueba::ProcesoHijo una("CancelaEnCadaRonda", {}, prueba::Montaje::Propio);
  ASSERT_EQ(una.EsperaLinea(), "LISTO");
  std::unique_ptr<prueba::ProcesoHijo> otra;
  EnOtroPrograma(otroPC, [&] {
    otra = std::make_unique<prueba::ProcesoHijo>("CancelaEnCadaRonda", QStringList{},
                                                 otroPC ? prueba::Montaje::Otro : prueba::Montaje::Propio);
  });
  ASSERT_EQ(otra->EsperaLinea(), "LISTO");
  QElapsedTimer reloj;
  reloj.start();
  int ganaUna = 0;
  std::map<QString, int> avisos;
  EnVenta([&](Pantalla& p) {
    for (int ronda = 1; ronda <= rondas; ++ronda) {
      SCOPED_TRACE("ronda " + std::to_string(ronda));
      Vende(p, {{"3", "P1"}, {"2", "P2"}});
      ASSERT_EQ(Mensajes(), QStringList());
      ASSERT_EQ(Numero(kTablaProductos, kTagClaveProducto, "P1", "EXIST_I"), 47);
      una.Envia("YA");
      otra->Envia("YA");
      const QString dijoUna = una.EsperaLinea();
      const QString dijoOtra = otra->EsperaLinea();
      // Exactly one cancelled it; the other was told, or found it
      // cancelled already.
      const auto cancelo = [](const QString& dijo) { return dijo == "DIJO:"; };
      ASSERT_NE(cancelo(dijoUna), cancelo(dijoOtra)) << dijoUna.toStdString() << " / " << dijoOtra.toStdString();
      const QString aviso = cancelo(dijoUna) ? dijoOtra : dijoUna;
      if (aviso != "APAGADO") {
        EXPECT_TRUE(EsAviso(aviso.mid(5))) << aviso.toStdString();
      }
      ++avisos[aviso == "APAGADO" ? QStringLiteral("(su Cancelar apagado)") : aviso.mid(5, 30) + "..."];
      ganaUna += cancelo(dijoUna);
      EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, "P1", "EXIST_I"), 50);
      EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, "P2", "EXIST_I"), 40);
      EXPECT_EQ(Columna("Remision.dbf", "STATU_F").value(ronda - 1), "C");
    }
  });
  una.Envia("FIN");
  otra->Envia("FIN");
  EXPECT_EQ(una.Espera(), 0);
  EXPECT_EQ(otra->Espera(), 0);
  EXPECT_EQ(Columna("Remision.dbf", "STATU_F"), QStringList(rondas, "C"));
  RevisaLibro(kIniciales);
  QStringList dichos;
  for (const auto& [aviso, veces] : avisos) dichos << QStringLiteral("%1 \"%2\"").arg(veces).arg(aviso);
  std::printf("[al mismo tiempo] %s: %d rondas en %.1f s, la primera pantalla canceló %d; a la otra: %s\n",
              otroPC ? "dos PC" : "un PC", rondas, reloj.elapsed() / 1000.0, ganaUna, qPrintable(dichos.join(", ")));
}

INSTANTIATE_TEST_SUITE_P(Equipos, AlMismoTiempo, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "DosPC" : "UnPC"; });

}  // namespace toma_documento
