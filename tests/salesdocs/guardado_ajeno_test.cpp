// A save killed at a write and finished by another window or another PC.
//
// The sale screen and the legacy document window of one station share its
// capture table. A save of one of them is killed, the other window of the
// same PC is used (its own document left in the table), then the first is
// opened again: it finishes its save from the copy of the capture its
// journal keeps, never from what the other window left in the table.
//
// Two PCs name the data folder by different paths (PC A "C:\VRL\DATOS",
// PC B a drive Z: mapped to it, neither able to reach the other's path). A
// sale killed on either PC is finished by the other PC's next save or by
// its start, and no save says anything.
//
// Whatever the kill, each document is whole or absent, and every product's
// stock equals its history and Kardex.dbf.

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
#include "legacy/abre_factura.h"
#include "platform/db/PuntosFalla.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/ui/PuertaModal.h"
#include "pos/captura_prueba.h"
#include "pos/estacion_prueba.h"
#include "pos/otro_equipo_prueba.h"
#include "salesdocs/ComandosDocumentos.h"
#include "support/Maneja.h"
#include "support/Proceso.h"
#include "support/RaizPrueba.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace guardado_ajeno {

using Pantalla = TFormaCapturaRapida;
using ui::PuertaModal::Mensajes;

using Lineas = std::map<QString, double>;
const Lineas kIniciales = {{"P1", 50}, {"P2", 40}, {"P3", 30}};
// The document of the window killed, the remission a change starts from,
// and what the other window saves in between.
const Lineas kMuerta = {{"P1", 2}, {"P2", 3}};
const Lineas kAntes = {{"P1", 1}, {"P2", 1}};
const Lineas kOtra = {{"P3", 5}};

struct Venta : VentaPrueba {
  using VentaPrueba::Abre;
};

QList<std::pair<QString, QString>> Tecleadas(const Lineas& lineas) {
  QList<std::pair<QString, QString>> r;
  for (const auto& [clave, cantidad] : lineas) r.append({QString::number(cantidad), clave});
  return r;
}

// The lines typed into the legacy window's grid.
void TecleaFactura(TFormaFactura& f, const Lineas& lineas) {
  db::Tabla& d = *f.TablaDeta;
  for (const auto& [clave, cantidad] : lineas) {
    if (d.State() != db::Dataset::Estado::Insertando) d.Append();
    d.FieldByName("CANTIDAD").SetAsFloat(cantidad);
    d.FieldByName("CLAVE").SetAsString(clave);
    d.Post();
    f.Detalle->SetSelectedIndex(1);
    f.Detalle->SetSelectedIndex(2);
  }
}

// A remission saved in the legacy window, `antes` run right before F10.
void GuardaEnDocumentos(const Lineas& lineas, const std::function<void()>& antes = {}) {
  AbreVentanaFactura("0", [&](TFormaFactura& f) {
    f.BotonNuevo->click();
    TecleaFactura(f, lineas);
    if (antes) antes();
    f.BotonGuardar->click();
  });
}

// A remission saved on the sale screen, `antes` run right before F10.
void GuardaEnVenta(const Lineas& lineas, const std::function<void()>& antes = {}) {
  Venta::Abre("0", [&](Pantalla&) {
    estacion::Captura(Tecleadas(lineas));
    if (antes) antes();
    estacion::Pulsa(Qt::Key_F10);
  });
}

// The last remission changed on the sale screen to `lineas`.
void CambiaEnVenta(const Lineas& lineas, const std::function<void()>& antes) {
  Venta::Abre("0", [&](Pantalla& p) {
    p.Modificar1->trigger();
    ASSERT_EQ(ui::Tag(p.BotonCambios), 1) << Mensajes().join('|').toStdString();
    db::Tabla& c = *p.TablaDeta;
    if (c.State() != db::Dataset::Estado::Navegando) c.Post();
    for (c.First(); !c.Eof(); c.Next()) {
      const auto i = lineas.find(c.FieldByName("CLAVE").AsString());
      if (i == lineas.end()) continue;
      c.Edit();
      c.FieldByName("CANTIDAD").SetAsFloat(i->second);
      c.Post();
    }
    antes();
    estacion::Pulsa(Qt::Key_F10);
  });
}

// One row of the table: the save killed, the other window's use of the
// station, and the killed window opened again.
struct Caso {
  std::function<void(const std::function<void()>&)> muere;
  std::function<void()> otra, vuelve;
  bool cambio;
};

const std::map<QString, Caso>& Casos() {
  static const std::map<QString, Caso> casos = {
      {"documentos",
       {[](const auto& antes) { GuardaEnDocumentos(kMuerta, antes); }, [] { GuardaEnVenta(kOtra); },
        [] { AbreVentanaFactura("0", [](TFormaFactura&) {}); }, false}},
      {"venta",
       {[](const auto& antes) { GuardaEnVenta(kMuerta, antes); }, [] { GuardaEnDocumentos(kOtra); },
        [] { Venta::Abre("0", [](Pantalla&) {}); }, false}},
      {"cambio",
       {[](const auto& antes) { CambiaEnVenta(kMuerta, antes); }, [] { GuardaEnDocumentos(kOtra); },
        [] { Venta::Abre("0", [](Pantalla&) {}); }, true}},
  };
  return casos;
}

// The station killed: argumentos are the case, the point and its pass.
RUTINA_HIJA(GuardaYMuere) {
  const auto aplicacion = estacion::AplicacionHija();
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(11, 0, 0)));
  Casos().at(argumentos.value(0)).muere([&] {
    falla::Arma(argumentos.value(1), argumentos.value(2).toInt());
    prueba::AvisaPadre("ARMADO");
  });
  return 0;
}

double Numero(const QString& archivo, const QString& tag, const QString& clave, const char* campo) {
  auto t = AbreEn(kDatos, archivo, tag);
  if (!t->FindKey({clave})) return NAN;
  return t->FieldByName(QString::fromLatin1(campo)).AsFloat();
}

// The lines of each remission that is not cancelled, by number and control.
std::map<QString, Lineas> Remisiones() {
  QSet<QString> vivas;
  auto e = AbreEn(kDatos, "Remision.dbf");
  for (e->First(); !e->Eof(); e->Next())
    if (e->FieldByName("STATU_F").AsString() != "C")
      vivas.insert(e->FieldByName("CLDOC_F").AsString() + u'/' + e->FieldByName("CONTROL").AsString());
  std::map<QString, Lineas> r;
  auto l = AbreEn(kDatos, "RemisioD.dbf");
  for (l->First(); !l->Eof(); l->Next()) {
    const QString documento = l->FieldByName("CLDOC_FD").AsString() + u'/' + l->FieldByName("CONTROL").AsString();
    EXPECT_TRUE(vivas.contains(documento)) << "partidas sin encabezado: " << documento.toStdString();
    r[documento][l->FieldByName("CLPRO_FD").AsString()] += l->FieldByName("CANTI_FD").AsFloat();
  }
  return r;
}

std::string Texto(const Lineas& lineas) {
  QStringList r;
  for (const auto& [clave, cantidad] : lineas) r << clave + u'=' + QString::number(cantidad);
  return r.join(' ').toStdString();
}

class GuardadoAjeno : public VentaPrueba {
 protected:
  void SetUp() override {
    VentaPrueba::SetUp();
    InstalaArchivosPrograma();
    FijaLinea(ConfIva, "0");
    FijaLinea(ConfFacturarSinExistencias, "S");
    FijaLinea(ConfExistenciasNegativas, "S");
    FijaLinea(ConfIntegraMovimientos, "SI");
    FijaLinea(ConfTotalAcumulado, "100000");
    FijaCarpetaBitacora();
    EscribeOpciones({{1, "S"}});
    EscribeLineas(fs::Une(kPrograma, "mi.cnf"), {"con movimientos"});
    EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
    EscribeLineas(fs::Une(kDatos, "impuesto.cnf"), {"0"});
    UneDocumentosVenta();
    AgregaFila("CLIENTE.DBF", {{"CLCLI_C", "1"}, {"NOMBR_C", "PUBLICO"}});
    AgregaFila("comovinv.dbf", {{"NUCON_CM", "57"}, {"DECON_CM", "Inventario Inicial"}});
    // Each product's stock stands on its history: an initial inventory row
    // and the totals row it left.
    int documento = 0;
    for (const auto& [clave, inicial] : kIniciales) {
      TRegistroProducto p;
      p.CLPRO_I = clave;
      p.DSCPR_I = "PRODUCTO " + clave;
      p.PPUBL_I = Dinero::DeReal(10);
      p.CPROM_I = Dinero::DeReal(6);
      p.UMEDI_I = "pz";
      AgregaProductoConInicial(p, inicial, ++documento);
    }
    ui::PuertaModal::LimpiaMensajes();
  }

  // The company as the other window or PC left it: its remission whole
  // (`otras` of them), the killed one whole or absent (a change: the
  // remission before it or after it), each product's stock the initial one
  // less what the remissions hold, as its history and Kardex.dbf say, and
  // no work left unfinished.
  static void Revisa(int otrasEsperadas, bool cambio) {
    int otras = 0, muertas = 0, antes = 0;
    Lineas vendido;
    for (const auto& [documento, lineas] : Remisiones()) {
      SCOPED_TRACE(documento.toStdString() + ": " + Texto(lineas));
      if (lineas == kOtra) ++otras;
      else if (lineas == kMuerta) ++muertas;
      else if (cambio && lineas == kAntes) ++antes;
      else ADD_FAILURE() << "remisión a medias o ajena";
      for (const auto& [clave, cantidad] : lineas) vendido[clave] += cantidad;
    }
    EXPECT_EQ(otras, otrasEsperadas);
    if (cambio) EXPECT_EQ(muertas + antes, 1);
    else EXPECT_LE(muertas, 1);
    for (const auto& [clave, inicial] : kIniciales) {
      SCOPED_TRACE(clave.toStdString());
      const double existencia = inicial - vendido[clave];
      QString historia;
      ElementoComa(CalculaExistenciaKardex(ConsultaExistencia(db::Carpetas{kDatos, {}, {}, kPrograma}, clave)), 1,
                   historia);
      EXPECT_EQ(ValorReal(historia), existencia);
      EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, clave, "EXIST_I"), existencia);
      EXPECT_EQ(Numero(kTablaKardex, kTagKardex, clave, "EXIST_I"), existencia);
    }
    EXPECT_EQ(QDir(fs::Local(trabajos::Carpeta(kDatos))).entryList({"*.jnl"}, QDir::Files), QStringList());
  }
};

// --- The other window of the same station.

class EstacionCompartida : public GuardadoAjeno, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    GuardadoAjeno::SetUp();
    if (Casos().at(GetParam()).cambio) GuardaEnVenta(kAntes);
    ASSERT_EQ(Mensajes(), QStringList());
  }
};

TEST_P(EstacionCompartida, LaVentanaQueVuelveTerminaSuGuardadoConSuCopiaNoConLaCapturaDeLaOtra) {
  const Caso& caso = Casos().at(GetParam());
  int murieron = 0;
  const auto revisa = [&](bool murio) {
    murieron += murio;
    // The other window of the station saves its own document; then the
    // killed one is opened again.
    caso.otra();
    if (murio) caso.vuelve();
    EXPECT_EQ(SinTerminadosAlReiniciar(Mensajes()), QStringList());
    Revisa(1, caso.cambio);
    ui::PuertaModal::LimpiaMensajes();
  };
  const int muertes = prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "GuardaYMuere", {GetParam()},
                                                   {{db::puntos::kAntesDeEscribir, {}},
                                                    {guardado::puntos::kEscrito, {}},
                                                    {guardado::puntos::kDiarioAMedias, {}}},
                                                   revisa);
  std::printf("[estación compartida] %s: %d muertes de %d escrituras\n", GetParam(), murieron, muertes);
  EXPECT_GT(muertes, 5);
}

INSTANTIATE_TEST_SUITE_P(Ventanas, EstacionCompartida, ::testing::Values("documentos", "venta", "cambio"));

// --- Another PC that names the data folder by another path.

const QString kOtroPrograma = QStringLiteral("C:\\VRL2");

// A sale killed on a PC (argumentos: PC B's Argumentos, empty for the
// test's PC A; the point; its pass).
RUTINA_HIJA(VendeYMuereEn) {
  otro_equipo::Equipo::Entra(argumentos.value(0), argumentos.value(1));
  const auto aplicacion = estacion::AplicacionHija();
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(11, 0, 0)));
  GuardaEnVenta(kMuerta, [&] {
    falla::Arma(argumentos.value(2), argumentos.value(3).toInt());
    prueba::AvisaPadre("ARMADO");
  });
  return 0;
}

// The sale screen of the other PC (argumentos: "guarda" to save a sale,
// else it only starts): it tells what it was told.
RUTINA_HIJA(VentaDelOtroEquipo) {
  const auto aplicacion = estacion::AplicacionHija();
  fs::FijaAhora(QDateTime(QDate(2010, 3, 5), QTime(12, 0, 0)));
  if (argumentos.value(0) == "guarda") GuardaEnVenta(kOtra);
  else Venta::Abre("0", [](Pantalla&) {});
  prueba::AvisaPadre("DIJO:" + Mensajes().join(u'|'));
  return 0;
}

class OtraRuta : public GuardadoAjeno, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    GuardadoAjeno::SetUp();
    RaizPrueba::CopiaArbol(fs::Local(kPrograma), fs::Local(kOtroPrograma));
    b_ = std::make_unique<otro_equipo::Equipo>(kOtroPrograma, kDatos);
  }
  std::unique_ptr<otro_equipo::Equipo> b_;
};

TEST_P(OtraRuta, LaVentaQueUnEquipoDejaAMediasLaTerminaElOtroSinDecirNada) {
  const QString caso = GetParam();
  const bool muereB = caso.startsWith("B");
  const bool guarda = caso.endsWith("guarda");
  int murieron = 0;
  const auto revisa = [&](bool murio) {
    murieron += murio;
    // The other PC's next save, or its start.
    std::unique_ptr<prueba::ProcesoHijo> otra;
    const auto abre = [&] {
      otra = std::make_unique<prueba::ProcesoHijo>("VentaDelOtroEquipo", QStringList{guarda ? "guarda" : "arranca"},
                                                   prueba::Montaje::Propio);
    };
    if (muereB) abre();
    else b_->Como(abre);
    EXPECT_EQ(otra->EsperaLinea(), "DIJO:");
    EXPECT_EQ(otra->Espera(), 0);
    Revisa(guarda ? 1 : 0, false);
  };
  const int muertes = prueba::MuereEnCadaEscritura(
      fs::Local("C:\\"), "VendeYMuereEn", muereB ? b_->Argumentos() : QStringList{"", ""},
      {{db::puntos::kAntesDeEscribir, {}}, {guardado::puntos::kEscrito, {}}, {pendientes::puntos::kAvisoAMedias, {}}},
      revisa);
  std::printf("[otra ruta] %s: %d muertes de %d escrituras\n", GetParam(), murieron, muertes);
  EXPECT_GT(muertes, 5);
}

INSTANTIATE_TEST_SUITE_P(Equipos, OtraRuta,
                         ::testing::Values("A muere, B guarda", "B muere, A guarda", "A muere, B arranca",
                                           "B muere, A arranca"));

}  // namespace guardado_ajeno
