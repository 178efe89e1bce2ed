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
// Then two different works on one remission (a change, a cancel, an
// invoice by Generar > "Factura", a payment and a payment's delete in its
// account window), one held at each moment while the other, of the same
// PC or of another PC that names the data folder by a drive of its own,
// runs to its end: whatever comes first, the remission, its invoice, the
// stock and its history, the sold totals, the account's rows and the
// header's balance agree afterwards, and a station that did not go on was
// told. And a change and a cancel, an invoice and a cancel, released
// together round after round.
//
// The held station stops at the moment through the fault seam
// (falla::ArmaAlto): it waits there for the parent's word, alive, its locks
// held. The moments are the step that takes the document (before its lock
// is asked for, once its claim is written), and a sample of the writes of
// the work (before a table's row is written, after a step's write) drawn
// with a fixed seed ($VORLAN_BARRIDO=completo: every one).

#include "deshacer_prueba.h"
#include "customers/PagoRemision.h"
#include "pos/otro_equipo_prueba.h"
#include "foundation/TomaDocumento.h"
#include "foundation/UnidadTrabajo.h"
#include "platform/db/PuntosFalla.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Reloj.h"
#include "support/Proceso.h"
#include "support/RaizPrueba.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <tuple>

namespace toma_documento {

// The helpers named one by one: other units of the batch have their own
// of some of these names.
using deshacer::BorraPago;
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
using deshacer::FacturaVenta;
using deshacer::FijaCantidades;
using deshacer::kIniciales;
using deshacer::kOtroPrograma;
using deshacer::kYaCancelada;
using deshacer::Mensajes;
using deshacer::Momento;
using deshacer::MomentosDe;
using deshacer::Movimientos;
using deshacer::Numero;
using deshacer::PagaVeinte;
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
using Trabajo = std::function<void(const std::function<void()>&)>;
struct Caso {
  Trabajo retenida, otra;
  bool dosVentanas;
  QList<Momento> momentos;
  QStringList desenlaces;
  bool exclusivas;
};

// The works of the table of two different works on remission 1, each with
// its moments.
struct Obra {
  Trabajo trabajo;
  QList<Momento> momentos;
};
const std::map<QString, Obra>& Obras() {
  using namespace trabajos::puntos;
  using guardado::puntos::kEscrito;
  const char* const escribir = db::puntos::kAntesDeEscribir;
  static const std::map<QString, Obra> obras = {
      {"Cambio", {CambiaVentaSiPuede, {{kAntesDeTomar, 2}, {kTomado, 1}, {escribir, 36}, {kEscrito, 26}}}},
      {"Cancelacion", {CancelaVenta, {{kAntesDeTomar, 1}, {kTomado, 1}, {escribir, 17}, {kEscrito, 15}}}},
      {"Factura", {FacturaVenta, {{kAntesDeTomar, 1}, {kTomado, 1}, {escribir, 9}, {kEscrito, 5}}}},
      {"Pago", {PagaVeinte, {{kAntesDeTomar, 1}, {kTomado, 1}, {escribir, 3}, {kEscrito, 3}}}},
      {"BorraPago", {BorraPago, {{kAntesDeTomar, 1}, {kTomado, 1}, {escribir, 2}, {kEscrito, 4}}}},
  };
  return obras;
}
// The table's rows: the held work and the other station's.
const QStringList kRetenidas = {"Cambio", "Cancelacion", "Factura", "Pago", "BorraPago"};
const QStringList kOtras = {"Cambio", "Cancelacion", "Factura", "Pago"};
QString NombreCruce(const QString& retenida, const QString& otra) { return "Remision" + retenida + "Con" + otra; }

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
  static const std::map<QString, Caso> todos = [] {
    std::map<QString, Caso> c = casos;
    for (const QString& r : kRetenidas)
      for (const QString& o : kOtras)
        c[NombreCruce(r, o)] = {Obras().at(r).trabajo, Obras().at(o).trabajo, true, Obras().at(r).momentos, {}, false};
    return c;
  }();
  return todos;
}

// What a station may be told when it does not go on: the document was
// undone first, another station's work holds it, it is in change, or gone.
bool EsAviso(const QString& m) {
  static const QStringList avisos = {kYaCancelada,
                                     trabajos::MensajeCambiado({"Remision.dbf", "Remisión", "1"}),
                                     RemisionCanceladaSinPagos("1"),
                                     "La Remisión 1 está en uso en otra estación",
                                     "La Remisión 1 se está facturando o modificando en otra estación",
                                     "No se Puede MODIFICAR una Remisión FACTURADA... Factura ",
                                     "No se Puede Generar Factura de un Documento CANCELADO...",
                                     "El Documento ya se FACTURO...",
                                     "La Remisión 1 ya se FACTURO en la Factura ",
                                     "La Remisión 1 está CANCELADA: no se puede facturar",
                                     "La remisión se modificó mientras su cuenta estaba abierta",
                                     "La Remisión 1 tiene un trabajo sin terminar de ",
                                     "El documento tiene un trabajo sin terminar de ",
                                     "La Remisión 1 está en uso en ",
                                     "La Recepción 1 tiene un trabajo sin terminar de ",
                                     "El Movimiento 3 tiene un trabajo sin terminar de ",
                                     "Este documento esta siendo Modificado por otro usuario...",
                                     "No se Puede MODIFICAR un Documento CANCELADO...",
                                     "No se pudo cancelar la compra 1: El Documento ya estaba Cancelado",
                                     "No se pudo cancelar la compra 1: La Recepción 1 tiene un trabajo sin terminar de ",
                                     "El documento 1 ya no existe en "};
  // A remission's own messages, of whichever number.
  const QString dicho = QString(m).replace(QRegularExpression(QStringLiteral("^La Remisión \\d+")),
                                           QStringLiteral("La Remisión 1"));
  return std::any_of(avisos.begin(), avisos.end(), [&](const QString& a) { return dicho.startsWith(a); });
}

// The station held: argumentos are the case, the point and its pass. It
// says "DETENIDA" and waits for the parent's word at the moment, then
// tells what it was told.
RUTINA_HIJA(TrabajaYSeDetiene) {
  const auto aplicacion = estacion::AplicacionHija();
  // The sale screen with the sales documents' commands, as the program joins them.
  UneDocumentosVenta();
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
  // The sale screen with the sales documents' commands, as the program joins them.
  UneDocumentosVenta();
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(12, 0, 0)));
  Casos().at(argumentos.value(0)).otra(EsperaTurno);
  prueba::AvisaPadre("DIJO:" + Mensajes().join(u'|'));
  return 0;
}

// A case's held work stopped at its moments while another station works.
class Retencion : public Deshacer {
 protected:
  // What a moment ended in: what each station was told.
  struct Fin {
    QString dijoOtra, dijoRetenida;
  };
  struct Cuenta {
    int momentos = 0, detenidas = 0, avisadas = 0, enOtroPC = 0;
  };

  // Case `nombre` with its document saved, its held work stopped at each of
  // its moments (every one of the step that takes the document, the first
  // write and `muestras` more of each point drawn with a fixed seed;
  // $VORLAN_BARRIDO=completo: every one) while the other
  // station, of this PC or (every other moment) of another one, runs its
  // work to its end; then the held one goes on, and `revisa` looks at the
  // end. The other PC is another program folder on this root or, with
  // `equipo`, PC B of otro_equipo_prueba.h, which names the data folder by
  // a drive of its own.
  void Retiene(const QString& nombre, bool equipo, int muestras, const std::function<void(const Fin&)>& revisa,
               Cuenta& cuenta) {
    const Caso& caso = Casos().at(nombre);
    if (nombre != "VentaNueva") GuardaDocumento(nombre);
    RaizPrueba::CopiaArbol(fs::Local(kPrograma), fs::Local(kOtroPrograma));
    std::optional<otro_equipo::Equipo> b;
    if (equipo) b.emplace(kOtroPrograma, kDatos);
    const QList<std::pair<QString, int>> momentos = MomentosDe(nombre, caso.momentos, muestras);
    cuenta.momentos = static_cast<int>(momentos.size());
    QElapsedTimer reloj;
    reloj.start();
    // The purchase window opens once per program folder: its other station
    // is always of another PC.
    cuenta.detenidas = RecorreMomentos(
        "TrabajaYSeDetiene", "DeshaceAlAviso", {nombre}, momentos, caso.dosVentanas,
        [&](const Ronda& r) {
          if (r.otroPC) ++cuenta.enOtroPC;
          if (!r.otra.isEmpty()) ++cuenta.avisadas;
          revisa({r.otra, r.retenida});
          RevisaLibro({{"P1", Numero(kTablaProductos, kTagClaveProducto, "P1", "EXIST_I")},
                       {"P2", Numero(kTablaProductos, kTagClaveProducto, "P2", "EXIST_I")}});
        },
        b ? std::function<void(const std::function<void()>&)>([&](const std::function<void()>& paso) { b->Como(paso); })
          : nullptr);
    std::printf("[una estación] %s: %d detenidas de %d momentos (%d con la otra en otro PC), la otra avisada %d "
                "veces, %.1f s\n",
                qPrintable(nombre), cuenta.detenidas, cuenta.momentos, cuenta.enOtroPC, cuenta.avisadas,
                reloj.elapsed() / 1000.0);
  }
};

class UnaEstacion : public Retencion, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnaEstacion, ElDocumentoSeDevuelveUnaVezYLaOtraEstacionSeEntera) {
  const QString nombre = GetParam();
  const Caso& caso = Casos().at(nombre);
  Cuenta cuenta;
  Retiene(nombre, false, 3, [&](const Fin& fin) {
    // Each one went on or was told why it did not; of two works that
    // exclude each other exactly one went on.
    for (const QString& m : (fin.dijoOtra + u'|' + fin.dijoRetenida).split(u'|', Qt::SkipEmptyParts))
      EXPECT_TRUE(EsAviso(m)) << m.toStdString();
    if (caso.exclusivas) {
      EXPECT_NE(fin.dijoOtra.isEmpty(), fin.dijoRetenida.isEmpty()) << fin.dijoOtra.toStdString();
    }
    const QString desenlace = Desenlace(nombre);
    EXPECT_TRUE(caso.desenlaces.contains(desenlace)) << desenlace.toStdString();
  }, cuenta);
  EXPECT_GT(cuenta.detenidas, 3);
  EXPECT_GT(cuenta.avisadas, 0);
}

INSTANTIATE_TEST_SUITE_P(Trabajos, UnaEstacion,
                         ::testing::Values("CancelacionVenta", "CambioVenta", "EliminacionDocumentos",
                                           "CancelacionRecepcion", "EliminacionMovimiento", "VentaNueva"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// --- Two different works on one remission.

// Whether the work `obra` shows in the tables (the held one's or the
// other's): the changed lines (1 P1) under the remission's control, its
// cancel mark, an invoice written, the payment of 20 among its rows (or
// its rows gone with a cancel), the payment of 10 gone.
bool Siguio(const QString& obra, qint64 numero = 1) {
  auto e = AbreEn(kDatos, "Remision.dbf", "INUMENC");
  if (!e->FindKey({numero})) return false;
  const QString control = e->FieldByName("CONTROL").AsString();
  const bool cancelada = e->FieldByName("STATU_F").AsString() == "C";
  if (obra == "Cancelacion") return cancelada;
  if (obra == "Factura") {
    auto f = AbreEn(kDatos, "FacturaE.dbf");
    for (f->First(); !f->Eof(); f->Next())
      if (f->FieldByName("CLPED_F").AsString() == "R" + QString::number(numero)) return true;
    return false;
  }
  if (obra == "Cambio") {
    auto l = AbreEn(kDatos, "RemisioD.dbf");
    for (l->First(); !l->Eof(); l->Next())
      if (l->FieldByName("CLDOC_FD").AsInteger() == numero && l->FieldByName("CONTROL").AsString() == control &&
          l->FieldByName("CLPRO_FD").AsString() == "P1")
        return l->FieldByName("CANTI_FD").AsFloat() == 1;
    return false;
  }
  const QStringList importes = Columna(kTablaCxCRemision, "IMCUE_CC");
  if (obra == "Pago") return cancelada || importes.contains("20");
  return !importes.contains("10");
}

// What a station is shown while it goes on: an invoice of the remission
// cancelled with it had payments.
bool EsInformativo(const QString& m) { return m.startsWith("El Documento Generó una Factura y Esta Tiene Aplicados"); }

class Cruce : public Retencion, public ::testing::WithParamInterface<std::string> {};

TEST_P(Cruce, LaRemisionSuFacturaSuCuentaYLasExistenciasConcuerdan) {
  const QString nombre = QString::fromStdString(GetParam());
  QString retenida, otra;
  for (const QString& r : kRetenidas)
    for (const QString& o : kOtras)
      if (NombreCruce(r, o) == nombre) std::tie(retenida, otra) = std::pair{r, o};
  Cuenta cuenta;
  std::map<QString, int> avisos;
  Retiene(nombre, true, 1, [&](const Fin& fin) {
    SCOPED_TRACE(("la retenida dijo \"" + fin.dijoRetenida + "\", la otra \"" + fin.dijoOtra + "\"").toStdString());
    RevisaRemisiones();
    // Each one went on, or was told why it did not: one that said nothing
    // but what a going cancel shows is seen in the tables.
    for (const auto& [obra, dijo] : {std::pair{retenida, fin.dijoRetenida}, std::pair{otra, fin.dijoOtra}}) {
      bool avisada = false;
      for (const QString& m : dijo.split(u'|', Qt::SkipEmptyParts)) {
        if (EsInformativo(m)) continue;
        EXPECT_TRUE(EsAviso(m)) << m.toStdString();
        ++avisos[m.left(60)];
        avisada = true;
      }
      if (!avisada) {
        EXPECT_TRUE(Siguio(obra)) << obra.toStdString() << " no dijo nada y no se ve";
      }
    }
  }, cuenta);
  EXPECT_GT(cuenta.detenidas, 2);
  QStringList dichos;
  for (const auto& [aviso, veces] : avisos) dichos << QStringLiteral("%1 \"%2\"").arg(veces).arg(aviso);
  std::printf("[cruce] %s: %s\n", qPrintable(nombre), qPrintable(dichos.join(", ")));
}

std::vector<std::string> NombresCruce() {
  std::vector<std::string> nombres;
  for (const QString& r : kRetenidas)
    for (const QString& o : kOtras) nombres.push_back(NombreCruce(r, o).toStdString());
  return nombres;
}

INSTANTIATE_TEST_SUITE_P(Remision, Cruce, ::testing::ValuesIn(NombresCruce()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

// A payment of 20 on remission 1, the fault seam armed as the sweep says.
RUTINA_HIJA(PagaYMuere) {
  const auto aplicacion = estacion::AplicacionHija();
  UneDocumentosVenta();
  PagaVeinte([&] {
    falla::Arma(argumentos.value(0), argumentos.value(1).toInt());
    prueba::AvisaPadre("ARMADO");
  });
  return 0;
}

class PagoMuerto : public Deshacer {};

// A payment killed at each of its writes: the next sale screen that starts
// finishes it, once; the remission's account rows and its balance agree
// (the payment is there whole or not at all), and its account shows it.
TEST_F(PagoMuerto, LaSiguienteEstacionLoTerminaYLaCuentaConcuerda) {
  GuardaDocumento("Remision");
  const auto revisa = [&](bool murio) {
    if (murio) EnVenta([](Pantalla&) {});
    EXPECT_EQ(Mensajes(), QStringList());
    RevisaRemisiones();
    RevisaLibro({{"P1", 47}, {"P2", 38}});
    const QStringList importes = Columna(kTablaCxCRemision, "IMCUE_CC");
    EXPECT_TRUE(importes == QStringList{"10"} || importes == (QStringList{"10", "20"})) << importes.join('|').toStdString();
    ui::PuertaModal::LimpiaMensajes();
  };
  const int muertes = prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "PagaYMuere", {},
                                                   {{db::puntos::kAntesDeEscribir, {}},
                                                    {guardado::puntos::kAviso, {}},
                                                    {guardado::puntos::kEscrito, {}}},
                                                   revisa);
  std::printf("[pago muerto] %d escrituras\n", muertes);
  EXPECT_GE(muertes, 4);
}

// --- Two screens released together.

// A sale screen that, at each word of the parent, goes to the last
// remission (End), does the work `argumentos[0]` on it ("Cancelacion",
// "Cambio": its lines to 1 unit each, "Factura": Generar > "Factura") and
// tells what it was told, or "APAGADO" when the screen offers no such
// command (it shows the remission cancelled already); "FIN" ends it.
RUTINA_HIJA(ObraEnCadaRonda) {
  const auto aplicacion = estacion::AplicacionHija();
  UneDocumentosVenta();
  const QString obra = argumentos.value(0);
  EnVenta([&](Pantalla& p) {
    prueba::AvisaPadre("LISTO");
    while (prueba::EsperaPadre() == "YA") {
      ui::PuertaModal::Reinicia();
      estacion::Pulsa(Qt::Key_End);
      QAction* const comando = obra == "Cancelacion" ? p.Cancelar1 : obra == "Cambio" ? p.Modificar1 : p.Factura1;
      if (!comando->isEnabled()) {
        prueba::AvisaPadre("APAGADO");
        continue;
      }
      if (obra == "Cancelacion") Venta::RespondeCancelacion();
      comando->trigger();
      if (obra == "Cambio" && ui::Tag(p.BotonCambios) == 1) {
        FijaCantidades(*p.TablaDeta, {{"P1", 1}, {"P2", 1}});
        estacion::Pulsa(Qt::Key_F10);
      }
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
  prueba::ProcesoHijo una("ObraEnCadaRonda", {"Cancelacion"}, prueba::Montaje::Propio);
  ASSERT_EQ(una.EsperaLinea(), "LISTO");
  std::unique_ptr<prueba::ProcesoHijo> otra;
  EnOtroPrograma(otroPC, [&] {
    otra = std::make_unique<prueba::ProcesoHijo>("ObraEnCadaRonda", QStringList{"Cancelacion"},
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

// A change or an invoice of the remission and its cancel released
// together, round after round (8 in the suite, $VORLAN_RONDAS or 50 with
// $VORLAN_BARRIDO=completo), the two screens of one PC or of two PCs (the
// cancel on PC B, which names the data folder by a drive of its own):
// every round the remissions, their invoices and accounts and the stock
// agree, and a screen whose work does not show was told why.
class ConCancelacion : public Deshacer, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(ConCancelacion, CadaRondaLaRemisionYLasExistenciasConcuerdan) {
  const QString obra = GetParam().first;
  const bool otroPC = GetParam().second;
  const int rondas = qEnvironmentVariableIsSet("VORLAN_RONDAS") ? qEnvironmentVariableIntValue("VORLAN_RONDAS")
                     : qEnvironmentVariable("VORLAN_BARRIDO") == QStringLiteral("completo") ? 50
                                                                                             : 8;
  RaizPrueba::CopiaArbol(fs::Local(kPrograma), fs::Local(kOtroPrograma));
  std::optional<otro_equipo::Equipo> b;
  if (otroPC) b.emplace(kOtroPrograma, kDatos);
  prueba::ProcesoHijo una("ObraEnCadaRonda", {obra}, prueba::Montaje::Propio);
  ASSERT_EQ(una.EsperaLinea(), "LISTO");
  std::unique_ptr<prueba::ProcesoHijo> cancela;
  const auto arranca = [&] {
    cancela = std::make_unique<prueba::ProcesoHijo>("ObraEnCadaRonda", QStringList{"Cancelacion"},
                                                    prueba::Montaje::Propio);
  };
  if (b) b->Como(arranca);
  else arranca();
  ASSERT_EQ(cancela->EsperaLinea(), "LISTO");
  QElapsedTimer reloj;
  reloj.start();
  std::map<QString, int> avisos;
  int ambas = 0;
  EnVenta([&](Pantalla& p) {
    for (int ronda = 1; ronda <= rondas; ++ronda) {
      SCOPED_TRACE("ronda " + std::to_string(ronda));
      Vende(p, {{"3", "P1"}, {"2", "P2"}});
      ASSERT_EQ(Mensajes(), QStringList());
      una.Envia("YA");
      cancela->Envia("YA");
      const QString dijoUna = una.EsperaLinea();
      const QString dijoCancela = cancela->EsperaLinea();
      RevisaRemisiones();
      int siguieron = 0;
      for (const auto& [trabajo, dijo] : {std::pair{obra, dijoUna}, std::pair{QStringLiteral("Cancelacion"), dijoCancela}}) {
        if (dijo == "APAGADO") {
          ++avisos["(su comando apagado)"];
          continue;
        }
        bool avisada = false;
        for (const QString& m : dijo.mid(5).split(u'|', Qt::SkipEmptyParts)) {
          if (EsInformativo(m)) continue;
          EXPECT_TRUE(EsAviso(m)) << trabajo.toStdString() << ": " << m.toStdString();
          ++avisos[QString(m).replace(QRegularExpression(QStringLiteral("^La Remisión \\d+")), "La Remisión N").left(60)];
          avisada = true;
        }
        if (!avisada) {
          ++siguieron;
          EXPECT_TRUE(Siguio(trabajo, ronda)) << trabajo.toStdString() << " no dijo nada y no se ve";
        }
      }
      ambas += siguieron == 2;
      // The round's remission ends cancelled or standing, never between.
      const QString estado = Columna("Remision.dbf", "STATU_F").value(ronda - 1);
      EXPECT_TRUE(estado == "C" || estado.isEmpty() || estado == "G") << estado.toStdString();
    }
  });
  una.Envia("FIN");
  cancela->Envia("FIN");
  EXPECT_EQ(una.Espera(), 0);
  EXPECT_EQ(cancela->Espera(), 0);
  RevisaLibro({{"P1", Numero(kTablaProductos, kTagClaveProducto, "P1", "EXIST_I")},
               {"P2", Numero(kTablaProductos, kTagClaveProducto, "P2", "EXIST_I")}});
  QStringList dichos;
  for (const auto& [aviso, veces] : avisos) dichos << QStringLiteral("%1 \"%2\"").arg(veces).arg(aviso);
  std::printf("[con cancelación] %s %s: %d rondas en %.1f s, ambas siguieron %d; avisos: %s\n", qPrintable(obra),
              otroPC ? "dos PC" : "un PC", rondas, reloj.elapsed() / 1000.0, ambas, qPrintable(dichos.join(", ")));
}

INSTANTIATE_TEST_SUITE_P(Remision, ConCancelacion,
                         ::testing::Values(std::pair{"Cambio", false}, std::pair{"Cambio", true},
                                           std::pair{"Factura", false}, std::pair{"Factura", true}),
                         [](const ::testing::TestParamInfo<std::pair<const char*, bool>>& i) {
                           return std::string(i.param.first) + (i.param.second ? "DosPC" : "UnPC");
                         });

}  // namespace toma_documento
