// Undoing a document another station left half undone. A station is killed
// in the middle of a change or cancel of a sale on the sale screen, a cancel
// in the legacy document window, a movement document's "Eliminar", or a
// change or cancel of a purchase receipt; a second station, of the same PC
// (already open there) or of another PC (its own program folder), then
// cancels or deletes the same document; then the killed station starts
// again. After the second station, and again after the return, the
// document is undone once: its stock, history, Kardex.dbf, sold totals, the
// sale rows of MOVINVEN.DBF and the costs as they were before it, nothing
// noted in Existe.dbf, and the second station said nothing but that the
// document was already cancelled. A station whose unfinished work is still
// alive is named to the other one, which undoes nothing.
//
// The kills are sampled with a fixed seed over the writes of each
// operation (before a table write, after a step's write, a notice and the
// journal's entries half written), the second station of the same PC and
// of the other PC in turn. Run again for the sale screen with the other PC
// naming the data folder by a drive of its own (neither PC can reach the
// other's path), killed on either PC in turn.

#include "deshacer_prueba.h"
#include "foundation/ArchivosPrograma.h"
#include "foundation/CambiosPendientes.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_numero.h"
#include "inventory/Costeo.h"
#include "inventory/RecalculoExistencia.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/movinv.h"
#include "legacy/abre_factura.h"
#include "platform/db/PuntosFalla.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/PuertaModal.h"
#include "pos/ExistenciasVenta.h"
#include "pos/captura_prueba.h"
#include "pos/estacion_prueba.h"
#include "pos/otro_equipo_prueba.h"
#include "purchasing/Compras.h"
#include "salesdocs/ComandosDocumentos.h"
#include "support/Maneja.h"
#include "support/Proceso.h"
#include "support/RaizPrueba.h"
#include "vendido_prueba.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <cstdio>
#include <random>
#include <tuple>

namespace trabajo_ajeno {

// The helpers named one by one: other units of the batch have their own
// of some of these names.
using deshacer::CambiaRecepcion;
using deshacer::CambiaVenta;
using deshacer::CancelaEnDocumentos;
using deshacer::CancelaRecepcion;
using deshacer::CancelaVenta;
using deshacer::Columna;
using deshacer::Compras;
using deshacer::Deshacer;
using deshacer::EliminaMovimiento;
using deshacer::EnOtroPrograma;
using deshacer::EnVenta;
using deshacer::FijaCantidades;
using deshacer::kIniciales;
using deshacer::kOtroPrograma;
using deshacer::kCambiada;
using deshacer::kYaCancelada;
using deshacer::Mensajes;
using deshacer::Movimientos;
using deshacer::Numero;
using deshacer::Pantalla;
using deshacer::Venta;

// The sale screen's cancel as the second station's cashier makes it once
// the first station is gone: the remission shown again as it is stored
// now, then cancelled (over the view it had before, the cancel would be
// refused as made on another version).
void CancelaVentaMostrada(const std::function<void()>& antes) {
  EnVenta([&](Pantalla& p) {
    antes();
    p.TablaFacturae->Refresh();
    p.MuestraDocumento();
    Venta::RespondeCancelacion();
    p.Cancelar1->trigger();
  });
}

// One row of the table: what the killed station does, what the second one
// does, how the killed one starts again, and whether the window can be
// open twice on one program folder (the purchase window cannot: the second
// station of the same PC opens once the first is gone).
struct Caso {
  const char* nombre;
  std::function<void(const std::function<void()>&)> muere, deshace;
  std::function<void()> vuelve;
  bool dosVentanas;
  // About how many table writes the operation makes, the range the kills
  // are drawn from.
  int escrituras;
  // What the second station may be told: that the document was cancelled
  // already (its own cancel found it so).
  QStringList avisos;
};

const std::map<QString, Caso>& Casos() {
  static const std::map<QString, Caso> casos = {
      {"CambioVenta",
       {"CambioVenta", CambiaVenta, CancelaVentaMostrada, [] { EnVenta([](Pantalla&) {}); }, true, 30, {}}},
      // The second cashier cancels over the view the screen had before the
      // first station died: the dead cancel is finished first, and when it
      // had reached the tables the cashier is told the remission changed.
      {"CancelacionVenta",
       {"CancelacionVenta", CancelaVenta, CancelaVenta, [] { EnVenta([](Pantalla&) {}); }, true, 20,
        {kYaCancelada, kCambiada}}},
      // The same in the legacy window, whose cancel is decided on the
      // version it showed too.
      {"CancelacionDocumentos",
       {"CancelacionDocumentos", CancelaEnDocumentos, CancelaEnDocumentos,
        [] { AbreVentanaFactura("0", [](TFormaFactura&) {}); }, true, 20, {kYaCancelada, kCambiada}}},
      {"EliminacionMovimiento",
       {"EliminacionMovimiento", EliminaMovimiento, EliminaMovimiento, [] { Movimientos(); }, true, 8, {}}},
      {"CambioRecepcion", {"CambioRecepcion", CambiaRecepcion, CancelaRecepcion, [] { Compras(); }, false, 30, {}}},
      {"CancelacionRecepcion",
       {"CancelacionRecepcion", CancelaRecepcion, CancelaRecepcion, [] { Compras(); }, false, 15, {}}},
  };
  return casos;
}

// The killed station: argumentos are the case, the point and its pass.
RUTINA_HIJA(MuereDeshaciendo) {
  const auto aplicacion = estacion::AplicacionHija();
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(11, 0, 0)));
  Casos().at(argumentos.value(0)).muere([&] {
    falla::Arma(argumentos.value(1), argumentos.value(2).toInt());
    prueba::AvisaPadre("ARMADO");
  });
  return 0;
}

// The second station: open, it says "LISTO" and waits for the parent's
// word; then it undoes the document and tells what it was told.
RUTINA_HIJA(DeshaceDespues) {
  const auto aplicacion = estacion::AplicacionHija();
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(12, 0, 0)));
  Casos().at(argumentos.value(0)).deshace([] {
    prueba::AvisaPadre("LISTO");
    prueba::EsperaPadre();
  });
  prueba::AvisaPadre("DIJO:" + Mensajes().join(u'|'));
  return 0;
}

class TrabajoAjeno : public deshacer::Deshacer {
 protected:
  // The document undone once, nothing left unfinished or unknown.
  void RevisaDeshecho(const QString& caso, const char* cuando) {
    SCOPED_TRACE(cuando);
    for (const auto& [clave, inicial] : kIniciales) {
      SCOPED_TRACE(clave.toStdString());
      const QString totales = CalculaExistenciaKardex(ConsultaExistencia(db::Carpetas{kDatos, {}, {}, kPrograma}, clave));
      QString historia;
      ElementoComa(totales, 1, historia);
      EXPECT_EQ(ValorReal(historia), inicial) << totales.toStdString();
      EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, clave, "EXIST_I"), inicial);
      EXPECT_EQ(Numero(kTablaKardex, kTagKardex, clave, "EXIST_I"), inicial);
      EXPECT_EQ(Numero(kTablaKardex, kTagKardex, clave, "ENTRA_I") + Numero(kTablaKardex, kTagKardex, clave, "SALID_I"),
                inicial);
      EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, clave, "VANCA_I"), 0);
      EXPECT_EQ(VendidoEnMovimientos(clave), 0);
      EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, clave, "CPROM_I"), 6);
    }
    EXPECT_EQ(Columna(kTablaFaltantes, "CLAVE"), QStringList());
    const QString bitacora = fs::Une(kDatos, "Bitacora.txt");
    if (fs::ExisteArchivo(bitacora)) {
      EXPECT_FALSE(fs::LeeLineas(bitacora).join(u'\n').contains("AVISO AL ADMINISTRADOR"));
    }
    if (caso.contains("Venta") || caso.contains("Documentos")) {
      EXPECT_EQ(Columna("Remision.dbf", "STATU_F"), QStringList{"C"});
    } else if (caso.contains("Recepcion")) {
      EXPECT_EQ(Columna("ComprasE.dbf", "STDOC_O"), QStringList{"C"});
    }
    EXPECT_FALSE(QDir(fs::Local(trabajos::Carpeta(kDatos))).entryList({"*.jnl"}, QDir::Files).size() > 0);
  }

  std::unique_ptr<TFormaMovimientosInventario> movimientos_;
  std::unique_ptr<TFormaCompras> compras_;
};

class MuerteAlDeshacer : public TrabajoAjeno, public ::testing::WithParamInterface<const char*> {};

TEST_P(MuerteAlDeshacer, UnaEstacionMuertaAMitadDeDeshacerNoSeDeshaceDosVecesNiSeQuedaSinDeshacer) {
  // "<case> por Z:": the other PC names the data folder Z:.
  const QString nombre = QString(GetParam()).section(u' ', 0, 0);
  const bool otraRuta = QString(GetParam()).endsWith("por Z:");
  const Caso& caso = Casos().at(nombre);
  GuardaDocumento(nombre);
  RaizPrueba::CopiaArbol(fs::Local(kPrograma), fs::Local(kOtroPrograma));
  std::optional<otro_equipo::Equipo> b;
  if (otraRuta) b.emplace(kOtroPrograma, kDatos);
  QTemporaryDir aparte;
  const QString raiz = fs::Local("C:\\");
  const QString copia = QDir(aparte.path()).absoluteFilePath("inicial");
  RaizPrueba::CopiaArbol(raiz, copia);
  // The kills: a sample of the writes of the operation, the same every run
  // ($VORLAN_BARRIDO=completo: every pass of every point).
  const bool completo = qEnvironmentVariable("VORLAN_BARRIDO") == QStringLiteral("completo");
  unsigned semilla = 0;
  for (const QChar c : QString(GetParam())) semilla = semilla * 31 + c.unicode();
  std::mt19937 azar(semilla);
  QList<std::pair<QString, int>> muertes;
  // Every kind of write: before a table's, after a step's, a change's
  // notice half made, the journal's entries half written.
  // A notice and a journal write come with about every other table write.
  const std::tuple<const char*, int, int> puntos[] = {{db::puntos::kAntesDeEscribir, 4, caso.escrituras},
                                                      {guardado::puntos::kEscrito, 4, caso.escrituras},
                                                      {pendientes::puntos::kAvisoAMedias, 1, caso.escrituras / 2},
                                                      {guardado::puntos::kDiarioAMedias, 1, caso.escrituras / 2}};
  for (const auto& [punto, veces, hasta] : puntos) {
    QList<int> pasadas;
    for (int i = 0; i < veces; ++i) pasadas << 1 + static_cast<int>(azar() % hasta);
    if (completo)
      for (int p = 1; p <= hasta; ++p) pasadas << p;
    std::sort(pasadas.begin(), pasadas.end());
    pasadas.erase(std::unique(pasadas.begin(), pasadas.end()), pasadas.end());
    for (const int p : pasadas) muertes.append({QString::fromLatin1(punto), p});
  }
  int murieron = 0, enOtroPC = 0;
  for (qsizetype i = 0; i < muertes.size(); ++i) {
    const auto& [punto, pasada] = muertes[i];
    const bool otroPC = i % 2 == 1;
    // With the other PC naming the data folder Z:, the station killed is on
    // it every other time, the second one on the test's PC then.
    const bool muereEnB = otraRuta && i % 4 == 3;
    SCOPED_TRACE((punto + u' ' + QString::number(pasada) +
                  (muereEnB ? " muere en el otro PC" : otroPC ? " otro PC" : " mismo PC"))
                     .toStdString());
    RaizPrueba::CopiaArbol(copia, raiz);
    ui::PuertaModal::LimpiaMensajes();
    // The second station, open before the first one dies when it can be.
    std::unique_ptr<prueba::ProcesoHijo> segunda;
    const auto abreSegunda = [&] {
      const auto abre = [&] {
        segunda = std::make_unique<prueba::ProcesoHijo>("DeshaceDespues", QStringList{nombre},
                                                        otroPC ? prueba::Montaje::Otro : prueba::Montaje::Propio);
      };
      if (otraRuta && otroPC && !muereEnB) b->Como(abre);
      else EnOtroPrograma(otroPC && !otraRuta, abre);
      ASSERT_EQ(segunda->EsperaLinea(), "LISTO");
    };
    if (caso.dosVentanas || otroPC) abreSegunda();
    bool murio = false;
    {
      // Killed on another PC, the first station reaches the company through
      // that PC's own mount of it, gone with the PC: what it left must be
      // found from here by the folders it named, not by its mount's paths.
      const QByteArray raizPropia = qgetenv("VORLAN_ROOT");
      const QString montajeA = QDir(aparte.path()).absoluteFilePath("pcA");
      const bool montada = otroPC && !muereEnB;
      if (montada) {
        ASSERT_TRUE(QFile::link(fs::Raiz(), montajeA));
        qputenv("VORLAN_ROOT", QFile::encodeName(montajeA));
      }
      std::unique_ptr<prueba::ProcesoHijo> primera;
      const auto arranca = [&] {
        primera = std::make_unique<prueba::ProcesoHijo>(
            "MuereDeshaciendo", QStringList{nombre, punto, QString::number(pasada)}, prueba::Montaje::Propio);
      };
      if (muereEnB) b->Como(arranca);
      else arranca();
      qputenv("VORLAN_ROOT", raizPropia);
      ASSERT_EQ(primera->EsperaLinea(), "ARMADO");
      murio = !primera->EsperaFin().has_value();
      if (montada) {
        ASSERT_TRUE(QFile::remove(montajeA));
      }
    }
    if (murio) {
      ++murieron;
      if (otroPC) ++enOtroPC;
    }
    if (!segunda) abreSegunda();
    segunda->Envia("YA");
    const QString dijo = segunda->EsperaLinea().section(u':', 1);
    EXPECT_EQ(segunda->Espera(), 0);
    // Besides the case's notices, a station of the same PC that took the
    // dead one's place says it finished its work.
    for (const QString& m : dijo.split(u'|', Qt::SkipEmptyParts))
      EXPECT_TRUE(caso.avisos.contains(m) || prueba::SoloDiceTerminado({m})) << m.toStdString();
    RevisaDeshecho(nombre, "la segunda estación deshizo");
    // The killed station starts again: nothing is given back twice; it is
    // told at most that its work was finished.
    caso.vuelve();
    EXPECT_TRUE(prueba::SoloDiceTerminado(Mensajes())) << Mensajes().join(u'|').toStdString();
    RevisaDeshecho(nombre, "la estación muerta volvió");
  }
  RaizPrueba::CopiaArbol(copia, raiz);
  std::printf("[deshacer] %s: %d muertes en %lld escrituras probadas, %d con la segunda estación en otro PC\n",
              qPrintable(nombre), murieron, static_cast<long long>(muertes.size()), enOtroPC);
  EXPECT_GT(murieron, 3);
}

// A change whose save stopped on an error (the header table refusing its
// writes), its station still open: the station waits for F10.
RUTINA_HIJA(CambioDetenido) {
  const auto aplicacion = estacion::AplicacionHija();
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(11, 0, 0)));
  EnVenta([](Pantalla& p) {
    p.Modificar1->trigger();
    FijaCantidades(*p.TablaDeta, {{"P1", 1}, {"P2", 1}});
    falla::ArmaError(QString::fromLatin1(db::puntos::kAntesDeEscribir) + ":Remision.dbf", 1, 1000);
    estacion::Pulsa(Qt::Key_F10);
    prueba::AvisaPadre("DETENIDO");
    prueba::EsperaPadre();
  });
  return 0;
}

TEST_F(TrabajoAjeno, LaObraSinTerminarDeUnaEstacionVivaDetieneLaCancelacionYLaNombra) {
  GuardaDocumento("CambioVenta");
  RaizPrueba::CopiaArbol(fs::Local(kPrograma), fs::Local(kOtroPrograma));
  prueba::ProcesoHijo primera("CambioDetenido", {}, prueba::Montaje::Propio);
  ASSERT_EQ(primera.EsperaLinea(), "DETENIDO");
  // A station of another PC is refused before any question, told which
  // station holds it.
  EnOtroPrograma(true, [] { EnVenta([](Pantalla& p) { p.Cancelar1->trigger(); }); });
  ASSERT_EQ(Mensajes().size(), 1) << Mensajes().join('|').toStdString();
  EXPECT_TRUE(Mensajes()[0].startsWith("La Remisión 1 tiene un trabajo sin terminar de la ventana de venta 1 del equipo "))
      << Mensajes()[0].toStdString();
  EXPECT_TRUE(Mensajes()[0].contains("(C:\\VRL)")) << Mensajes()[0].toStdString();
  EXPECT_EQ(Columna("Remision.dbf", "STATU_F"), QStringList{""});
  // Once that station is gone, the cancel finishes its change first.
  primera.Envia("YA");
  EXPECT_EQ(primera.Espera(), 0);
  ui::PuertaModal::LimpiaMensajes();
  EnOtroPrograma(true, [] { CancelaVenta([] {}); });
  EXPECT_EQ(Mensajes(), QStringList());
  RevisaDeshecho("CambioVenta", "cancelada");
}

INSTANTIATE_TEST_SUITE_P(Documentos, MuerteAlDeshacer,
                         ::testing::Values("CambioVenta", "CancelacionVenta", "CancelacionDocumentos",
                                           "EliminacionMovimiento", "CambioRecepcion", "CancelacionRecepcion"));
INSTANTIATE_TEST_SUITE_P(OtraRuta, MuerteAlDeshacer, ::testing::Values("CambioVenta por Z:", "CancelacionVenta por Z:"));

}  // namespace trabajo_ajeno
