// The seeded sequence checker: random works of every route (Pasos.h), on
// three stations of two PCs, some held at a moment of their work while
// another station acts and some killed at a write and finished by another,
// the invariants checked after every step (Libro.h). A failure prints the
// seed, the step, the sequence so far and the sequence shortened to the
// fewest steps that still break the same invariant, as a literal that
// Reproduce runs as a plain test.
//
// The suite runs a few fixed seeds with a short budget. For longer runs
// with new seeds: VORLAN_SECUENCIAS=<n> runs n sequences from the seed
// VORLAN_SEMILLA (the clock's when unset) in Secuencias.SemillasNuevas, and
// scripts/secuencias.sh runs them in parallel for a while and sums up what
// they found. VORLAN_PASOS="<step>;<step>..." replays steps in
// Secuencias.PasosDados (VORLAN_SECUENCIAS_VERBOSO=1 prints the company
// after each one).

#include "secuencias/SecuenciaPrueba.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace secuencias {
namespace {

using Secuencias = SecuenciaPrueba;

// The steps read back from the text they print: what a replay pastes.
TEST(PasosDeSecuencia, SeLeenComoSeEscriben) {
  const QStringList textos = {
      "d1 e2 Venta C20 Credito P1x3 KIT1x1",
      "d3 e1 Cancela R12 [alto documento.antes-de-tomar#1]",
      "d2 e3 Compra P1x50@10 P3x5@4.5 [muere tabla.antes-de-escribir#7]",
      "d1 e1 Rango R1-3",
      "d1 e2 Reindexa",
      "d2 e1 Abono R3 25 [alto documento.tomado#1 +2]",
      "d1 e3 LVenta P2x1 [abandona guardado.diario-a-medias#4]",
      "d1 e2 Cancela R1 [reinicia guardado.escrito#2]",
  };
  for (const QString& t : textos) {
    const std::optional<Paso> p = Paso::Lee(t);
    ASSERT_TRUE(p) << t.toStdString();
    EXPECT_EQ(p->Texto(), t);
  }
  const Paso compra = *Paso::Lee(textos[2]);
  ASSERT_EQ(compra.Lineas().size(), 2);
  EXPECT_EQ(compra.Lineas()[1].clave, "P3");
  EXPECT_EQ(compra.Lineas()[1].cantidad, 5);
  EXPECT_EQ(compra.Lineas()[1].costo, 4.5);
  EXPECT_EQ(compra.falla, Paso::Falla::Muere);
  EXPECT_EQ(compra.pasada, 7);
  EXPECT_EQ(Paso::Lee(textos[3])->Rango(), (std::pair<qint64, qint64>{1, 3}));
  EXPECT_EQ(Paso::Lee(textos[1])->Documento(u'R'), 12);
  EXPECT_EQ(Paso::Lee(textos[5])->acompanantes, 2);
  EXPECT_EQ(Paso::Lee(textos[6])->falla, Paso::Falla::Abandona);
  for (const char* malo : {"", "Venta C1", "d1 Venta", "d1 e1 Cancela R1 [alto punto]"})
    EXPECT_FALSE(Paso::Lee(QString::fromLatin1(malo))) << malo;
}

// The suite's seeds: each a sequence of its own (20 steps, holds and kills
// among them) that keeps every invariant on the program as it is. A seed
// that breaks one prints what and where, shortened.
class SemillaFija : public SecuenciaPrueba, public ::testing::WithParamInterface<quint32> {};

TEST_P(SemillaFija, GuardaLosInvariantes) { CorreSemilla(GetParam(), 20); }

INSTANTIATE_TEST_SUITE_P(Semillas, SemillaFija,
                         ::testing::Values(6002u, 6003u, 6005u, 6006u, 6007u, 6010u, 6011u, 6014u, 6017u, 6019u,
                                           6040u),
                         [](const ::testing::TestParamInfo<quint32>& i) { return std::to_string(i.param); });

// Seeds on a company whose inventory and remissions are in folders of their
// own.
class SemillaCarpetas : public SemillaFija {
 protected:
  Variante VarianteEmpresa() const override { return Variante::Carpetas; }
};

TEST_P(SemillaCarpetas, GuardaLosInvariantes) { CorreSemilla(GetParam(), 20); }

INSTANTIATE_TEST_SUITE_P(Semillas, SemillaCarpetas, ::testing::Values(7001u, 7002u),
                         [](const ::testing::TestParamInfo<quint32>& i) { return std::to_string(i.param); });

// Seeds whose stations see the data folder as a network folder (as a PC
// that serves it to others sees its own files: no mapping, every read after
// a lock asked of the file), where a save reads its products' rows ahead
// and keeps them under holds it keeps between writes.
class SemillaRed : public SemillaFija {
 protected:
  void SetUp() override {
    qputenv("VORLAN_SERVIDOR", "si");
    SemillaFija::SetUp();
  }
  void TearDown() override {
    SemillaFija::TearDown();
    qunsetenv("VORLAN_SERVIDOR");
  }
};

TEST_P(SemillaRed, GuardaLosInvariantes) { CorreSemilla(GetParam(), 20); }

INSTANTIATE_TEST_SUITE_P(Semillas, SemillaRed, ::testing::Values(8001u, 8002u),
                         [](const ::testing::TestParamInfo<quint32>& i) { return std::to_string(i.param); });

// Sequences for reach, beside the seeds: on one remission, each route that
// bills it held before and after it takes the remission while another
// route bills, changes, cancels or pays it; entries of both kinds undone
// over each other; the undoing works killed at their writes (halfway
// through a journal entry too) and finished at once or after another
// station's step. Each keeps every invariant on the program as it is.
struct Alcance {
  const char* nombre;
  QStringList pasos;
};

void PrintTo(const Alcance& a, std::ostream* os) { *os << a.nombre; }

class AlcanceFijo : public SecuenciaPrueba, public ::testing::WithParamInterface<Alcance> {};

TEST_P(AlcanceFijo, GuardaLosInvariantes) { Reproduce(GetParam().pasos); }

const QString kVenta = QStringLiteral("d1 e1 Venta C20 Credito P1x2 P3x1");
const QString kMostrador = QStringLiteral("d1 e1 Venta C1 Efectivo P1x2 KIT1x1");

// The remission of a sale, a route held on it at `punto`, another route on
// it meanwhile.
Alcance Pareja(const char* nombre, const QString& venta, const QString& detenida, const char* punto,
               const QString& otra) {
  return {nombre, {venta, QStringLiteral("d1 e2 %1 [alto %2#1]").arg(detenida, QString::fromLatin1(punto)),
                   QStringLiteral("d1 e3 ") + otra}};
}

INSTANTIATE_TEST_SUITE_P(
    Alcance, AlcanceFijo,
    ::testing::Values(
        Pareja("FacturaYCambio", kVenta, "Factura R1", "documento.antes-de-tomar", "Cambia R1 P1x5 P3x1"),
        Pareja("RangoYCambio", kVenta, "Rango R1-1", "documento.antes-de-tomar", "Cambia R1 P1x1 P3x4"),
        Pareja("RangoDelLegadoYCambio", kVenta, "LRango R1-1", "documento.antes-de-tomar", "Cambia R1 P1x3 P3x3"),
        Pareja("AgregaYCambio", kVenta, "Agrega R1", "documento.antes-de-tomar", "Cambia R1 P1x6 P3x1"),
        Pareja("FacturaYRango", kVenta, "Factura R1", "documento.antes-de-tomar", "Rango R1-1"),
        Pareja("RangoYFactura", kVenta, "Rango R1-1", "documento.tomado", "Factura R1"),
        Pareja("AgregaYFactura", kVenta, "Agrega R1", "documento.tomado", "Factura R1"),
        Pareja("RangoDelLegadoYAgrega", kVenta, "LRango R1-1", "documento.tomado", "Agrega R1"),
        Pareja("CambioYRango", kVenta, "Cambia R1 P1x4 P3x2", "guardado.escrito", "Rango R1-1"),
        Pareja("AbonoYCambio", kVenta, "Abono R1 15", "documento.antes-de-tomar", "Cambia R1 P1x1 P3x1"),
        Pareja("CancelacionYAbono", kVenta, "Cancela R1", "documento.tomado", "Abono R1 10"),
        Pareja("CancelacionDelLegadoYFactura", kVenta, "LCancela R1", "documento.antes-de-tomar", "Factura R1"),
        Alcance{"CompraDeshechaSobreEntrada",
                {"d1 e1 Compra P1x10@8", "d1 e2 Entrada 57 P1x10@12", "d1 e3 CancelaCompra O1"}},
        Alcance{"EntradaDeshechaSobreCompra",
                {"d1 e1 Entrada 51 P1x10@12", "d1 e2 Compra P1x20@9", "d1 e3 BorraMovimiento M5"}},
        Alcance{"CompraCambiadaSobreEntrada",
                {"d1 e1 Compra P3x10@8 P1x5@7", "d1 e2 Entrada 57 P1x10@12 P3x5@4",
                 "d1 e3 CambiaCompra O1 P3x20 P1x5"}},
        // A receipt undone after another receipt was: the last cost goes
        // back to the last standing receipt line's, else to the one before
        // the first receipt.
        Alcance{"CompraCanceladaTrasElCambioDeOtra",
                {"d1 e3 Compra T P2x20@4", "d1 e3 Compra P2x25@9", "d1 e3 CambiaCompra O1 P2x30",
                 "d1 e3 CancelaCompra O2"}},
        Alcance{"DosComprasPepsCanceladasEnOrden",
                {"d1 e1 Compra T P3x15@9", "d1 e3 Compra P3x55@7", "d1 e2 CancelaCompra O1",
                 "d1 e3 CancelaCompra O2"}},
        Alcance{"CancelacionMuertaAlEscribir", {kMostrador, "d1 e2 Cancela R1 [muere guardado.escrito#3]"}},
        Alcance{"CancelacionMuertaTerminadaDespuesDeUnAbono",
                {kVenta, "d1 e2 Cancela R1 [abandona guardado.escrito#5]", "d1 e3 Abono R1 10"}},
        Alcance{"CancelacionDelLegadoMuertaConSuDiarioAMedias",
                {kMostrador, "d1 e2 LCancela R1 [muere guardado.diario-a-medias#4]"}},
        Alcance{"CambioMuertoTerminadoDespuesDeUnRango",
                {kVenta, "d1 e2 Cambia R1 P1x4 P3x2 [abandona guardado.escrito#4]", "d1 e3 Rango R1-1"}},
        Alcance{"CompraCanceladaMuertaConUnRegistroAMedias",
                {"d1 e1 Compra P1x10@8", "d1 e2 CancelaCompra O1 [muere tabla.registro-a-medias#2]"}},
        Pareja("FacturaDelLegadoYCambio", kVenta, "LFactura R1", "documento.antes-de-tomar", "Cambia R1 P1x4 P3x1"),
        Pareja("CopiaDelLegadoYCancelacion", kVenta, "LCopia R1", "documento.antes-de-tomar", "Cancela R1"),
        Alcance{"CopiaDelLegadoDeUnaCancelada", {kVenta, "d1 e2 Cancela R1", "d1 e3 LCopia R1"}},
        Alcance{"CambiosQueAgreganQuitanYSeAbandonan",
                {kVenta, "d1 e2 Cambia R1 P1x0 P3x2 KIT1x1", "d1 e3 Abandona R1 P3x5 P2x1", "d1 e1 Abandona P1x1",
                 "d1 e2 LCierre"}},
        Alcance{"ValesDeEfectivoDeTresEstaciones",
                {"d1 e1 Efectivo 1 25", "d1 e2 Efectivo 2 40 [alto tabla.antes-de-escribir#1]", "d1 e3 Efectivo 2 15",
                 "d2 e3 Efectivo 2 5"}},
        Alcance{"VentaYCancelacionConElDiscoLleno",
                {"d1 e1 Venta C20 Credito P1x2 P3x1 [error tabla.antes-de-escribir#3]",
                 "d1 e2 Cancela R1 [error tabla.antes-de-escribir#2]"}},
        Alcance{"ObrasConUnaTablaOcupada",
                {"d1 e1 Compra P1x10@8 [ocupada Kardex.dbf#1]", "d1 e3 Venta C1 Efectivo P1x2 [ocupada Movinven.DBF#1]",
                 "d1 e2 LVenta P2x1", "d1 e1 Cancela R1 [ocupada Kardex.dbf#1]"}},
        Alcance{"BorradoDeUnaCanceladaConElKardexOcupado",
                {"d1 e1 Venta C20 Efectivo KIT1x3", "d2 e2 Venta C1 Efectivo KIT1x4", "d2 e1 LCancela R2",
                 "d2 e3 LElimina R2 [ocupada Kardex.dbf#1]"}},
        Alcance{"CancelacionMuertaTerminadaAlReiniciar", {kMostrador, "d1 e2 Cancela R1 [reinicia guardado.escrito#3]"}},
        Alcance{"VentaDelLegadoMuertaTerminadaAlReiniciar",
                {"d1 e3 LVenta P2x1 P1x2 [reinicia guardado.diario-a-medias#4]"}},
        Alcance{"CompraMuertaTerminadaAlReiniciar", {"d1 e1 Compra P1x10@8 P3x4@5 [reinicia tabla.antes-de-escribir#5]"}},
        Alcance{"CortesCerradosTrasCambiosCancelacionesYAbonos",
                {"d1 e1 Venta C1 Efectivo P1x2", "d1 e2 Venta C20 Credito P2x1", "d1 e3 Corte",
                 "d1 e1 Cambia R1 P1x4", "d1 e2 Abono R2 5", "d1 e2 Venta C1 Efectivo P1x1",
                 "d1 e3 Venta C20 Credito P1x1", "d1 e3 Corte", "d1 e1 Cancela R1", "d1 e3 LCancela R2",
                 "d1 e2 LElimina R3", "d1 e1 BorraAbono R2"}},
        Alcance{"CancelacionMuertaYSuTerminadoraMuerta",
                {kMostrador, "d1 e2 Cancela R1 [remata tabla.antes-de-escribir#2]"}},
        // The disk full at the new line typed into a change: the change is
        // given up and made again once room is back.
        Alcance{"CambioConElDiscoLlenoAlTeclearUnaPartida",
                {"d1 e2 Venta C20 Efectivo P2x4", "d2 e2 Cambia R1 P2x1 P1x2 [error tabla.antes-de-escribir#7]"}},
        // The disk full at the header's paid amount of a counter sale's
        // settlement: F10 finishes the save and settles it once.
        Alcance{"VentaDeMostradorConElDiscoLlenoAlPagarla",
                {"d1 e2 Venta C1 Credito KIT1x2 [error tabla.antes-de-escribir#11]"}},
        // A movement delete stopped by a full disk after its rows went: the
        // window opened again finishes it.
        Alcance{"MovimientoBorradoConElDiscoLleno",
                {"d1 e1 Entrada 57 P1x10@12 P3x4@5", "d1 e2 BorraMovimiento M5 [error tabla.antes-de-escribir#9]"}},
        // The disk full at F10 of a change, as its totals are written: the
        // change is refused whole, and F10 once room is back saves it with
        // the totals of its lines.
        Alcance{"CambioConElDiscoLlenoAlTotalizar",
                {"d1 e1 Venta C1 Credito KIT1x3", "d1 e3 Cambia R1 KIT1x1 [error tabla.antes-de-escribir#8]"}},
        // Returns to the supplier with their credit note, made while the
        // receipt changes, deleted (killed, finished after another return).
        Alcance{"DevolucionMientrasCambiaSuCompraYEliminada",
                {"d1 e1 Compra P1x10@8 P3x4@5", "d1 e2 Devuelve S O1 P1x3 P2x1 [alto tabla.antes-de-escribir#3]",
                 "d1 e3 CambiaCompra O1 P1x20 P3x4", "d1 e3 BorraMovimiento M5 [abandona guardado.escrito#3]",
                 "d1 e1 Devuelve S O1 P3x1", "d1 e2 CancelaCompra O1", "d1 e1 BorraMovimiento M6"}},
        // Physical counts: one killed and finished after another station
        // sells a counted product, one held while another sells.
        Alcance{"ConteoMuertoTerminadoDespuesDeUnaVenta",
                {kVenta, "d1 e2 Conteo P1x45 P2x40 P3x40 KIT1x18 [abandona guardado.escrito#3]",
                 "d1 e3 Venta C1 Efectivo P1x3 P3x2"}},
        Pareja("ConteoYVenta", kVenta, "Conteo P1x45 P2x38 P3x40 KIT1x18", "tabla.antes-de-escribir",
               "Venta C1 Efectivo P1x3 KIT1x1"),
        // A count made while a sale is held in its save, and one made while
        // an entry killed with its journal half written waits to be
        // finished: the sheet finds the stock those works already moved.
        Alcance{"ConteoMientrasUnaVentaGuarda",
                {"d1 e2 Venta C30 Credito P2x2 P1x5 [alto tabla.antes-de-escribir#11]",
                 "d1 e3 Conteo P1x52 P2x41 P3x31 KIT1x20"}},
        Alcance{"ConteoTrasUnaEntradaMuertaConSuDiarioAMedias",
                {"d1 e1 Entrada 57 KIT1x15@9 P3x25@9 [abandona guardado.diario-a-medias#10]",
                 "d1 e3 Conteo P1x83 P2x37 P3x27 KIT1x42"}},
        // Split payments of one remission before and after its change, one
        // held while the remission changes again.
        Pareja("MultiPagosDeDosEstacionesALaVez", kVenta, "MultiPago R1 10", "tabla.antes-de-escribir", "MultiPago R1"),
        Alcance{"MultiPagosAntesYDespuesDeUnCambio",
                {kVenta, "d1 e3 MultiPago R1 5 10", "d1 e1 Cambia R1 P1x4 P3x1", "d1 e3 MultiPago R1 100",
                 "d1 e2 MultiPago R1 [alto tabla.antes-de-escribir#1]", "d1 e3 Cambia R1 P1x1 P3x1"}},
        // A receipt's cancel stopped after it read the cost history, an
        // entry saved before it is finished: the finish reads the history
        // again and redoes that entry without the receipt.
        Alcance{"CompraCanceladaMuertaConUnaEntradaEnMedio",
                {"d1 e3 Compra T P1x40@4 KIT1x60@4", "d1 e1 Venta C20 Credito P1x2",
                 "d1 e2 CancelaCompra O1 [abandona guardado.escrito#3]", "d1 e3 Entrada 57 P1x35@9"}},
        // A return made while its receipt's change is held is refused whole
        // (its note could not be booked), and nothing is left to finish.
        Alcance{"DevolucionConSuCompraEnCambio",
                {"d1 e1 Compra P3x40@10", "d2 e1 CambiaCompra O1 P3x5 [alto tabla.antes-de-escribir#10]",
                 "d2 e2 Devuelve S O1 P1x5"}},
        // A return made while its receipt's cancel holds the supplier's
        // row is refused whole, and nothing is left to finish.
        Alcance{"DevolucionConSuProveedorOcupado",
                {"d1 e1 Compra T P1x20@12", "d2 e1 CancelaCompra O1 [alto guardado.escrito#4]",
                 "d2 e2 Devuelve T O1 KIT1x3 P3x3"}},
        // Imports of the store's transfer file killed at their writes and
        // finished after another station's work, by a station that dies
        // finishing, by a start; one killed before it saved, imported later
        // as the file stands: each line imported once.
        Alcance{"ImportacionesMuertasSeTerminanUnaVez",
                {"d1 e1 Importa P1x2 P3x1", "d1 e3 Importa P2x1 [abandona guardado.escrito#3]", "d1 e2 Salida P2x1",
                 "d1 e2 Importa P1x1 [remata guardado.escrito#2]",
                 "d1 e1 Importa P3x2 [reinicia guardado.diario-a-medias#2]",
                 "d1 e3 Importa P1x3 [muere tabla.antes-de-escribir#1]", "d1 e1 Importa"}},
        // "Reindexar" held in the middle of its packs while another station
        // sells (refused and told), killed there and run again after
        // another sale, and by a station that dies running it: no row
        // lost or doubled.
        Alcance{"ReindexadoDetenidoYMuertoEnSusEmpaques",
                {"d1 e1 Venta C20 Credito P1x2", "d1 e1 Reindexa [alto tabla.copia-sin-instalar#18]",
                 "d1 e2 Venta C1 Efectivo P1x1", "d1 e3 Reindexa [abandona tabla.copia-sin-instalar#22]",
                 "d1 e2 Venta C1 Efectivo P2x1", "d1 e2 Reindexa [remata indice.aparte#7]"}},
        // The same at the cancel's next moment, on another day: the return
        // is refused whole while the cancel keeps the supplier's row, and
        // its note is booked once it saves.
        Alcance{"DevolucionDetenidaPorLaCancelacionDeSuCompra",
                {"d2 e3 Compra P3x40@9", "d3 e3 CancelaCompra O1 [alto guardado.escrito#5]",
                 "d3 e1 Devuelve S O1 P1x1"}}),
    [](const ::testing::TestParamInfo<Alcance>& i) { return std::string(i.param.nombre); });

// $VORLAN_SECUENCIAS sequences of $VORLAN_PASOS_SECUENCIA steps (30 unless
// told) from the seed $VORLAN_SEMILLA on (the clock's when unset), one after
// another; each failure is reported with its shortened sequence.
TEST_F(Secuencias, SemillasNuevas) {
  const int cuantas = qEnvironmentVariableIntValue("VORLAN_SECUENCIAS");
  if (cuantas <= 0) GTEST_SKIP() << "VORLAN_SECUENCIAS=<n> corre n secuencias de semillas nuevas";
  const int pasos =
      qEnvironmentVariableIsSet("VORLAN_PASOS_SECUENCIA") ? qEnvironmentVariableIntValue("VORLAN_PASOS_SECUENCIA") : 30;
  bool hay = false;
  quint32 semilla = qEnvironmentVariable("VORLAN_SEMILLA").toUInt(&hay);
  if (!hay) semilla = static_cast<quint32>(QDateTime::currentMSecsSinceEpoch());
  for (int i = 0; i < cuantas; ++i) CorreSemilla(semilla + static_cast<quint32>(i), pasos);
}

// The steps of $VORLAN_PASOS ("<step>;<step>..."), replayed.
TEST_F(Secuencias, PasosDados) {
  const QStringList pasos = qEnvironmentVariable("VORLAN_PASOS").split(u';', Qt::SkipEmptyParts);
  if (pasos.isEmpty()) GTEST_SKIP() << "VORLAN_PASOS=\"<paso>;<paso>...\" reproduce esos pasos";
  Reproduce(pasos);
}

}  // namespace
}  // namespace secuencias
