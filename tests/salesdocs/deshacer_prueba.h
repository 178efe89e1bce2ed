#pragma once
// Undoing a saved document as the stations of a shop do, for the tests of
// two stations on one document: a company with two products whose stock
// stands on its history (an initial inventory row and its totals row),
// the windows driven as a user drives them (a sale's change or cancel on
// the sale screen, a cancel or delete in the legacy document window, a
// movement document's "Eliminar", a receipt's change or cancel), the
// document each case undoes saved as a user saves it, and what the
// company's ledger must hold afterwards.

#include "foundation/ArchivosPrograma.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_numero.h"
#include "inventory/Costeo.h"
#include "inventory/RecalculoExistencia.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/movinv.h"
#include "legacy/abre_factura.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/PuertaModal.h"
#include "pos/CaptuRap_comun.h"
#include "pos/ExistenciasVenta.h"
#include "pos/captura_prueba.h"
#include "pos/estacion_prueba.h"
#include "purchasing/Compras.h"
#include "salesdocs/ComandosDocumentos.h"
#include "support/Maneja.h"
#include "vendido_prueba.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace deshacer {

using Pantalla = TFormaCapturaRapida;
using ui::PuertaModal::Mensajes;

inline const QString kOtroPrograma = QStringLiteral("C:\\VRL2");
inline const std::map<QString, double> kIniciales = {{"P1", 50}, {"P2", 40}};
inline const QString kYaCancelada = QStringLiteral("La Factura Ya Fue Cancelada");

inline double Numero(const QString& archivo, const QString& tag, const QString& clave, const char* campo) {
  auto t = AbreEn(kDatos, archivo, tag);
  if (!t->FindKey({clave})) return NAN;
  const double n = t->FieldByName(QString::fromLatin1(campo)).AsFloat();
  return std::isnan(n) ? 0 : n;
}

inline QStringList Columna(const QString& archivo, const char* campo) {
  auto t = AbreEn(kDatos, archivo);
  QStringList r;
  for (t->First(); !t->Eof(); t->Next()) r << t->FieldByName(QString::fromLatin1(campo)).AsString();
  return r;
}

// --- The windows, as a station drives them. `antes` runs right before the
// key that starts the operation (a killed station arms its point there, the
// second station waits there for its turn).

inline void FijaCantidades(db::Tabla& c, const std::map<QString, double>& cantidades) {
  if (c.State() != db::Dataset::Estado::Navegando) c.Post();
  for (c.First(); !c.Eof(); c.Next()) {
    const auto i = cantidades.find(c.FieldByName("CLAVE").AsString());
    if (i == cantidades.end()) continue;
    c.Edit();
    c.FieldByName("CANTIDAD").SetAsFloat(i->second);
    c.Post();
  }
}

// The sale screen's helpers of the company's tests, for the stations.
struct Venta : VentaPrueba {
  using VentaPrueba::Abre;
  using VentaPrueba::RespondeCancelacion;
};

// The sale screen of user 0, on the last remission.
inline void EnVenta(const std::function<void(Pantalla&)>& haz) { Venta::Abre("0", haz); }

inline void CambiaVenta(const std::function<void()>& antes) {
  EnVenta([&](Pantalla& p) {
    p.Modificar1->trigger();
    ASSERT_EQ(ui::Tag(p.BotonCambios), 1) << Mensajes().join('|').toStdString();
    FijaCantidades(*p.TablaDeta, {{"P1", 1}, {"P2", 1}});
    antes();
    estacion::Pulsa(Qt::Key_F10);
  });
}

inline void CancelaVenta(const std::function<void()>& antes) {
  EnVenta([&](Pantalla& p) {
    antes();
    Venta::RespondeCancelacion();
    p.Cancelar1->trigger();
  });
}

inline void CancelaEnDocumentos(const std::function<void()>& antes) {
  AbreVentanaFactura("0", [&](TFormaFactura& f) {
    antes();
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    f.Cancelar1->trigger();
  });
}

inline std::unique_ptr<TFormaMovimientosInventario> Movimientos() {
  auto v = std::make_unique<TFormaMovimientosInventario>();
  v->Usuario->setText("0");
  v->Show();
  QApplication::setActiveWindow(v.get());
  v->DisparaActivacion();
  return v;
}

// "Eliminar" on movement document 3 (the one after the initial inventory
// rows), the administrator's password given.
inline void EliminaMovimiento(const std::function<void()>& antes) {
  auto v = Movimientos();
  ui::PuertaModal::Espera("TFormaBusqueda", [](QDialog& d) {
    prueba::Teclea(d, "CajaBuscar", "3");
    prueba::Pulsa(d, "BotonAceptar");
  });
  prueba::Pulsa(*v, "BotonBuscar");
  ASSERT_EQ(v->EditCLDOC_MI->text(), "3");
  antes();
  prueba::RespondeClave("adm");
  v->Eliminar1->trigger();
}

inline std::unique_ptr<TFormaCompras> Compras() {
  auto v = std::make_unique<TFormaCompras>();
  v->Usuario->setText("0");
  v->Show();
  QApplication::setActiveWindow(v.get());
  v->DisparaActivacion();
  return v;
}

// A line of a purchase receipt: quantity, key and the price paid.
struct LineaCompra {
  double cantidad;
  QString clave;
  double precio;
};

// "Nuevo" in the purchase window: the supplier typed, each line added to
// the capture, the totals computed. Ctrl+G saves it.
inline void CapturaCompra(TFormaCompras& v, const QString& proveedor, const QList<LineaCompra>& lineas) {
  v.Nuevo1->trigger();
  v.EditCLPRV_O->setFocus();
  prueba::Reescribe(v.EditCLPRV_O, proveedor);
  v.EditFEDOC_O->setFocus();
  db::Tabla& c = *v.TablaDeta;
  for (const LineaCompra& l : lineas) {
    c.Append();
    c.FieldByName("CANTIDAD").SetAsFloat(l.cantidad);
    c.FieldByName("CLAVE").SetAsString(l.clave);
    c.FieldByName("PRODUCTO").SetAsString("PRODUCTO " + l.clave);
    c.FieldByName("PRECIO").SetAsFloat(l.precio);
    c.Post();
  }
  v.CalculaTotalesCompra();
}

// A line typed in the movement window: quantity, key and, when given, the
// cost typed over the product's.
struct LineaMovimiento {
  QString cantidad;
  QString clave;
  QString costo = {};
};

// "Nuevo" in the movement window: the concept typed, then each line as a
// user types it in the grid. "Guardar" saves it.
inline void TecleaMovimiento(TFormaMovimientosInventario& v, int concepto, const QList<LineaMovimiento>& lineas) {
  prueba::Pulsa(v, "BotonNuevo");
  v.EditTIMOV_MI->setFocus();
  prueba::EscribeEnFoco(QString::number(concepto));
  v.Detalle->setFocus();
  v.Detalle->SetSelectedIndex(0);
  for (const LineaMovimiento& l : lineas) {
    prueba::EscribeEnFoco(l.cantidad);
    estacion::Pulsa(Qt::Key_Return);
    estacion::Pulsa(Qt::Key_Return);
    prueba::EscribeEnFoco(l.clave);
    estacion::Pulsa(Qt::Key_Return);
    estacion::Pulsa(Qt::Key_Return);
    prueba::EscribeEnFoco(l.costo);
    for (int i = 0; i < 3; ++i) estacion::Pulsa(Qt::Key_Return);
  }
}

inline void CambiaRecepcion(const std::function<void()>& antes) {
  auto v = Compras();
  v->Modificar1->trigger();
  ASSERT_EQ(ui::Tag(v->BotonCambios), 1) << Mensajes().join('|').toStdString();
  FijaCantidades(*v->TablaDeta, {{"P1", 4}, {"P2", 2}});
  v->CalculaTotalesCompra();
  antes();
  prueba::Tecla(*v, "", Qt::Key_G, Qt::ControlModifier);
}

inline void CancelaRecepcion(const std::function<void()>& antes) {
  auto v = Compras();
  antes();
  prueba::RespondeClave("adm");
  ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
  v->Cancelar1->trigger();
}

// Runs `paso` with the program folder of another PC.
inline void EnOtroPrograma(bool otro, const std::function<void()>& paso) {
  if (otro) qputenv("VORLAN_PROGRAM_FOLDER", kOtroPrograma.toLocal8Bit());
  paso();
  qunsetenv("VORLAN_PROGRAM_FOLDER");
}


class Deshacer : public VentaPrueba {
 protected:
  void SetUp() override {
    VentaPrueba::SetUp();
    InstalaArchivosPrograma();
    FijaLinea(ConfIva, "0");
    FijaLinea(ConfFacturarSinExistencias, "S");
    FijaLinea(ConfExistenciasNegativas, "S");
    FijaLinea(ConfTotalAcumulado, "100000");
    FijaCarpetaBitacora();
    EscribeOpciones({{1, "S"}});
    EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
    EscribeLineas(fs::Une(kPrograma, "mi.cnf"), {"con movimientos"});
    EscribeLineas(fs::Une(kDatos, "impuesto.cnf"), {"0"});
    UneDocumentosVenta();
    AgregaFila("CLIENTE.DBF", {{"CLCLI_C", "1"}, {"NOMBR_C", "PUBLICO"}});
    AgregaFila("PROVEEDO.DBF", {{"CLAVE_P", "S"}, {"NOMBR_P", "ACEROS"}});
    AgregaFila("concepto.dbf", {{"NUMOV_MO", "51"}, {"CONCE_MO", "COMPRA"}});
    for (const auto& [numero, nombre] : {std::pair{"51", "Compra"}, std::pair{"57", "Inventario Inicial"}})
      AgregaFila("comovinv.dbf", {{"NUCON_CM", numero}, {"DECON_CM", nombre}});
    // Each product's stock stands on its history: an initial inventory row
    // and the totals row it left.
    int documento = 0;
    for (const auto& [clave, inicial] : kIniciales) {
      TRegistroProducto p;
      p.CLPRO_I = clave;
      p.DSCPR_I = "PRODUCTO " + clave;
      p.PPUBL_I = Dinero::DeReal(10);
      p.ULCOS_I = Dinero::DeReal(6);
      p.CPROM_I = Dinero::DeReal(6);
      p.TICOS_I = "PROM";
      p.UMEDI_I = "pz";
      AgregaProductoConInicial(p, inicial, ++documento);
    }
    ui::PuertaModal::LimpiaMensajes();
  }

  // The document the case undoes, saved as a user saves it.
  void GuardaDocumento(const QString& caso) {
    if (caso.contains("Venta") || caso.contains("Documentos")) {
      EnVenta([](Pantalla& p) { Vende(p, {{"3", "P1"}, {"2", "P2"}}); });
    } else if (caso.contains("Movimiento")) {
      // An entry of 10 P1 and 5 P2 (concept 51): document 3.
      TFormaMovimientosInventario& v = *(movimientos_ = Movimientos());
      v.BotonNuevo->click();
      v.FijaConcepto("51", {});
      for (const auto& [clave, cantidad] : {std::pair{"P1", 10.0}, std::pair{"P2", 5.0}}) {
        v.TablaDeta->Append();
        v.TablaDeta->FieldByName("CANTIDAD").SetAsFloat(cantidad);
        v.TablaDeta->FieldByName("CLAVE").SetAsString(clave);
        v.TablaDeta->Post();
      }
      v.BotonGuardar->click();
      movimientos_.reset();
    } else {
      // A receipt of 10 P1 and 5 P2 at 8 from supplier S: receipt 1.
      compras_ = Compras();
      TFormaCompras& v = *compras_;
      CapturaCompra(v, "S", {{10, "P1", 8}, {5, "P2", 8}});
      prueba::Tecla(v, "", Qt::Key_G, Qt::ControlModifier);
      compras_.reset();
    }
    ASSERT_EQ(Mensajes(), QStringList());
    ASSERT_NE(Numero(kTablaProductos, kTagClaveProducto, "P1", "EXIST_I"), kIniciales.at("P1"));
  }

  // The company's ledger as a station finds it: each product's stored
  // stock, its history recounted and its totals row agree and are
  // `existencias`; the sold totals agree with the sale rows; nothing is
  // noted missing, nothing told to the administrator, no work left
  // unfinished.
  static void RevisaLibro(const std::map<QString, double>& existencias) {
    for (const auto& [clave, existencia] : existencias) {
      SCOPED_TRACE(clave.toStdString());
      const QString totales = CalculaExistenciaKardex(ConsultaExistencia(db::Carpetas{kDatos, {}, {}, kPrograma}, clave));
      QString historia;
      ElementoComa(totales, 1, historia);
      EXPECT_EQ(ValorReal(historia), existencia) << totales.toStdString();
      EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, clave, "EXIST_I"), existencia);
      EXPECT_EQ(Numero(kTablaKardex, kTagKardex, clave, "EXIST_I"), existencia);
      EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, clave, "VANCA_I"), VendidoEnMovimientos(clave));
    }
    EXPECT_EQ(Columna(kTablaFaltantes, "CLAVE"), QStringList());
    const QString bitacora = fs::Une(kDatos, "Bitacora.txt");
    if (fs::ExisteArchivo(bitacora)) {
      EXPECT_FALSE(fs::LeeLineas(bitacora).join(u'\n').contains("AVISO AL ADMINISTRADOR"));
    }
    EXPECT_EQ(QDir(fs::Local(trabajos::Carpeta(kDatos))).entryList({"*.jnl"}, QDir::Files), QStringList());
  }

  std::unique_ptr<TFormaMovimientosInventario> movimientos_;
  std::unique_ptr<TFormaCompras> compras_;
};

}  // namespace deshacer
