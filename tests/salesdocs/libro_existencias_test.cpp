// Stock equals its history. Sequences of what a shop does, each run through
// the windows that do it (the sale screen and its derived invoices, the
// purchase window, the movement window and its count sheet), with the sale
// screen's movement rows (mi.cnf) on and off and negative stock (line 41)
// allowed or not; after each, for every product: the recount from the
// documents that exist and are not cancelled is the expected history, the
// totals row of Kardex.dbf holds that stock and those exits, the stored
// stock is the history (but for the units a sale over the stock could not
// take while negative stock is refused), the sold accumulator counts each
// unit sold once; and saving each product in the product window changes no
// stock.

#include "foundation/ArchivosPrograma.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_numero.h"
#include "inventory/Ajustar.h"
#include "inventory/ConPro.h"
#include "inventory/Costeo.h"
#include "inventory/Inven.h"
#include "inventory/RecalculoExistencia.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/movinv.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/PuertaModal.h"
#include "pos/ExistenciasVenta.h"
#include "pos/captura_prueba.h"
#include "purchasing/Compras.h"
#include "salesdocs/ComandosDocumentos.h"
#include "salesdocs/FacturaCierre.h"
#include "support/Maneja.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace {

using Pantalla = TFormaCapturaRapida;
using ui::PuertaModal::Mensajes;

const QStringList kProductos = {"P1", "P2", "KIT1"};
const std::map<QString, double> kIniciales = {{"P1", 50}, {"P2", 40}, {"KIT1", 30}};

void Pulsa(int tecla) {
  QWidget* w = prueba::Foco() ? prueba::Foco() : QApplication::activeWindow();
  QTest::keyClick(w, static_cast<Qt::Key>(tecla));
}

double Numero(const QString& archivo, const QString& tag, const QString& clave, const char* campo) {
  auto t = AbreEn(kDatos, archivo, tag);
  return t->FindKey({clave}) ? t->FieldByName(QString::fromLatin1(campo)).AsFloat() : NAN;
}
double Existencia(const QString& clave) { return Numero(kTablaProductos, kTagClaveProducto, clave, "EXIST_I"); }

// What a sequence leaves in one product: its history (the recount, the
// totals row), its stored stock when negative stock is refused (when it
// differs), and what was sold of it (ditto).
struct Producto {
  Producto(double h = 0, double v = 0) : historia(h), vendida(v) {}
  Producto(double h, double v, double sn, double vsn)
      : historia(h), vendida(v), sinNegativas(sn), vendidaSinNegativas(vsn) {}
  double historia;
  double vendida;
  std::optional<double> sinNegativas, vendidaSinNegativas;
};

struct Opciones {
  const char* nombre;
  bool movimientos;  // mi.cnf "con movimientos"
  bool negativas;    // line 41 "S"
};

// A line typed in the movement window: quantity, key and, when given, the
// cost typed over the product's.
struct LineaMovimiento {
  QString cantidad;
  QString clave;
  QString costo = {};
};

// A product's average and last cost (CPROM_I, ULCOS_I).
struct Costo {
  double promedio;
  double ultimo;
};

class LibroExistencias;
struct Secuencia {
  Secuencia(const char* n, std::function<void(LibroExistencias&)> c, std::map<QString, Producto> p, bool cuenta = false)
      : nombre(n), corre(std::move(c)), productos(std::move(p)), conteo(cuenta) {}
  Secuencia(const char* n, std::function<void(LibroExistencias&)> c, std::map<QString, Producto> p,
            std::map<QString, Costo> k)
      : nombre(n), corre(std::move(c)), productos(std::move(p)), conteo(false), costos(std::move(k)) {}
  const char* nombre;
  std::function<void(LibroExistencias&)> corre;
  std::map<QString, Producto> productos;  // the others as they started
  // A count posts its negative lines into the entries of the totals row
  // (the movement window's rule): only the sum of entries and exits agrees.
  bool conteo;
  // The costs the sequence leaves in these products (the others not looked at).
  std::map<QString, Costo> costos;
};

class LibroExistencias : public VentaPrueba,
                         public ::testing::WithParamInterface<std::tuple<Opciones, Secuencia>> {
 protected:
  void SetUp() override {
    VentaPrueba::SetUp();
    InstalaArchivosPrograma();
    const Opciones& o = std::get<0>(GetParam());
    FijaLinea(ConfIva, "0");
    FijaLinea(ConfFacturarSinExistencias, "S");
    FijaLinea(ConfExistenciasNegativas, o.negativas ? "S" : "N");
    FijaLinea(ConfKits, "S");
    FijaLinea(ConfSoloCodigoBidimensional, "S");
    FijaLinea(ConfTotalAcumulado, "100000");
    // New goes straight to the quantity, past the header.
    EscribeOpciones({{1, "S"}});
    EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
    if (o.movimientos) EscribeLineas(fs::Une(kPrograma, "mi.cnf"), {"con movimientos"});
    EscribeLineas(fs::Une(kDatos, "impuesto.cnf"), {"0"});
    UneDocumentosVenta();
    for (const char* cliente : {"1", "100"}) AgregaFila("CLIENTE.DBF", {{"CLCLI_C", cliente}, {"NOMBR_C", "PUBLICO"}});
    AgregaFila("PROVEEDO.DBF", {{"CLAVE_P", "S"}, {"NOMBR_P", "ACEROS"}});
    AgregaFila("concepto.dbf", {{"NUMOV_MO", "51"}, {"CONCE_MO", "COMPRA"}});
    for (const auto& [numero, nombre] : {std::pair{"6", "Ajuste de Salida"}, std::pair{"8", "Salida por Conteo"},
                                         std::pair{"56", "Ajuste de Entrada"}, std::pair{"57", "Inventario Inicial"},
                                         std::pair{"58", "Conteo Fisico"}})
      AgregaFila("comovinv.dbf", {{"NUCON_CM", numero}, {"DECON_CM", nombre}});
    // Each product's stock stands on its history: an initial inventory row
    // and the totals row it left.
    int documento = 0;
    for (const QString& clave : kProductos) {
      const double inicial = kIniciales.at(clave);
      TRegistroProducto p;
      p.CLPRO_I = clave;
      p.DSCPR_I = "PRODUCTO " + clave;
      p.PPUBL_I = Dinero::DeReal(10);
      p.ULCOS_I = Dinero::DeReal(6);
      p.CPROM_I = Dinero::DeReal(6);
      p.UMEDI_I = "pz";
      p.EXIST_I = inicial;
      p.ALMAC_I = "1";
      if (clave == u"KIT1") p.KITXX_I = "S";
      AgregaProducto(p);
      const QString texto = QString::number(inicial);
      AgregaFila(kTablaMovimientos, {{"CLDOC_MI", QString::number(++documento)},
                                     {"TIMOV_MI", "57"},
                                     {"NUDOC_MI", "M" + QString::number(documento)},
                                     {"CLPRO_MI", clave},
                                     {"CANTI_MI", texto},
                                     {"FEDOC_MI", "01/03/2010"}});
      AgregaFila(kTablaKardex, {{"CLPRO_I", clave}, {"ENTRA_I", texto}, {"SALID_I", "0"}, {"EXIST_I", texto},
                                {"INVEN_I", texto}});
    }
    AgregaFila(kTablaKits, {{"CLPRO_I", "KIT1"}, {"CLPRO_K", "P2"}, {"CANTI_K", "2"}, {"DESCR_K", "P2 DEL JUEGO"}});
    consulta_ = std::make_unique<TFormaConProduct>();
  }

  void TearDown() override {
    compras_.reset();
    movimientos_.reset();
    inventario_.reset();
    consulta_.reset();
    VentaPrueba::TearDown();
  }

 public:
  // --- The sale screen.

  // F9, each line (quantity, Enter, key, Enter), F10.
  static void Vende(Pantalla& p, const QList<std::pair<QString, QString>>& lineas, const QString& tipo = "Remisión") {
    VentaPrueba::Vende(p, lineas, tipo);
    EXPECT_EQ(ui::Tag(p.BotonNuevo), 0) << "la venta no se guardó: " << Mensajes().join('|').toStdString();
  }

  static void Muestra(Pantalla& p, qint64 numero) {
    ASSERT_TRUE(p.TablaFacturae->FindKey({numero})) << numero;
    p.MuestraDocumento();
  }

  // Registro > "Cancelar", the administrator's password given.
  static void Cancela(Pantalla& p) {
    ui::PuertaModal::Espera("TFormaAdministrador", [](QDialog& d) {
      prueba::Teclea(d, "Clave", "adm");
      prueba::Pulsa(d, "BitBtn1");
    });
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    p.Cancelar1->trigger();
    EXPECT_EQ(p.Estado->text(), "Cancelada");
  }

  // Sets each key's quantity in a capture table; 0 removes its line.
  static void FijaCantidades(db::Tabla& c, const std::map<QString, double>& cantidades) {
    c.First();
    while (!c.Eof()) {
      const auto i = cantidades.find(c.FieldByName("CLAVE").AsString());
      if (i != cantidades.end() && i->second == 0) {
        c.Delete();
        continue;
      }
      if (i != cantidades.end()) {
        c.Edit();
        c.FieldByName("CANTIDAD").SetAsFloat(i->second);
        c.Post();
      }
      c.Next();
    }
  }

  // "Modificar": each key's quantity set (0 removes its line), F10.
  static void Cambia(Pantalla& p, const std::map<QString, double>& cantidades) {
    p.Modificar1->trigger();
    ASSERT_EQ(ui::Tag(p.BotonCambios), 1);
    FijaCantidades(*p.TablaDeta, cantidades);
    Pulsa(Qt::Key_F10);
    EXPECT_EQ(ui::Tag(p.BotonCambios), 0) << Mensajes().join('|').toStdString();
  }

  void EnVenta(const std::function<void(Pantalla&)>& haz) { Abre("0", haz); }

  // --- The other windows.

  // The purchase window, standing on the last receipt.
  TFormaCompras& Compras() {
    compras_ = std::make_unique<TFormaCompras>();
    TFormaCompras& v = *compras_;
    v.Usuario->setText("0");
    v.Show();
    QApplication::setActiveWindow(&v);
    v.DisparaActivacion();
    return v;
  }

  // A purchase receipt of supplier S, every line at `precio`.
  void Compra(const QList<std::pair<double, QString>>& lineas, double precio = 6) {
    TFormaCompras& v = Compras();
    v.Nuevo1->trigger();
    v.EditCLPRV_O->setFocus();
    prueba::Reescribe(v.EditCLPRV_O, "S");
    v.EditFEDOC_O->setFocus();
    for (const auto& [cantidad, clave] : lineas) {
      db::Tabla& c = *v.TablaDeta;
      c.Append();
      c.FieldByName("CANTIDAD").SetAsFloat(cantidad);
      c.FieldByName("CLAVE").SetAsString(clave);
      c.FieldByName("PRODUCTO").SetAsString("PRODUCTO " + clave);
      c.FieldByName("PRECIO").SetAsFloat(precio);
      c.Post();
    }
    v.CalculaTotalesCompra();
    prueba::Tecla(v, "", Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(ui::Tag(v.BotonNuevo), 0) << Mensajes().join('|').toStdString();
    compras_.reset();
  }

  // The last receipt (or receipt `numero`) taken into "Modificar": each
  // key's quantity set (0 removes its line), Ctrl+G.
  void CambiaCompra(const std::map<QString, double>& cantidades, const QString& numero = {}) {
    TFormaCompras& v = Compras();
    if (!numero.isEmpty()) v.PosicionaCompra(numero);
    v.Modificar1->trigger();
    ASSERT_EQ(ui::Tag(v.BotonCambios), 1) << Mensajes().join('|').toStdString();
    FijaCantidades(*v.TablaDeta, cantidades);
    v.CalculaTotalesCompra();
    prueba::Tecla(v, "", Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(ui::Tag(v.BotonCambios), 0) << Mensajes().join('|').toStdString();
    compras_.reset();
  }

  // The hidden "Eliminar" on the last receipt (or receipt `numero`), its
  // question answered yes.
  void BorraCompra(const QString& numero = {}) {
    TFormaCompras& v = Compras();
    if (!numero.isEmpty()) v.PosicionaCompra(numero);
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) {
      EXPECT_EQ(prueba::Texto(d, "Label1"), "Esta Seguro de Eliminar este Registro ?");
      prueba::Pulsa(d, "BitBtn1");
    });
    const QString mostrada = v.EditCLDOC_O->text().trimmed();
    v.Eliminar1->trigger();
    auto lineas = AbreEn(kDatos, "ComprasD.dbf", "ICOMDET");
    lineas->SetRange({mostrada}, {mostrada});
    lineas->First();
    EXPECT_TRUE(lineas->Eof()) << Mensajes().join('|').toStdString();
    compras_.reset();
  }

  // Registro > "Cancelar Documento" on the last receipt (or receipt
  // `numero`), the administrator's password given.
  void CancelaCompra(const QString& numero = {}) {
    TFormaCompras& v = Compras();
    if (!numero.isEmpty()) v.PosicionaCompra(numero);
    ui::PuertaModal::Espera("TFormaAdministrador", [](QDialog& d) {
      prueba::Teclea(d, "Clave", "adm");
      prueba::Pulsa(d, "BitBtn1");
    });
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    v.Cancelar1->trigger();
    EXPECT_EQ(v.Estado->text(), "Cancelada") << Mensajes().join('|').toStdString();
    compras_.reset();
  }

  TFormaMovimientosInventario& Movimientos() {
    movimientos_ = std::make_unique<TFormaMovimientosInventario>();
    movimientos_->Usuario->setText("0");
    movimientos_->Show();
    QApplication::setActiveWindow(movimientos_.get());
    movimientos_->DisparaActivacion();
    return *movimientos_;
  }

  // A movement document of the concept, typed in the movement window; one
  // that cannot be saved (`seGuarda` false) is then discarded.
  void Movimiento(int concepto, const QList<LineaMovimiento>& lineas, bool seGuarda = true) {
    TFormaMovimientosInventario& v = Movimientos();
    prueba::Pulsa(v, "BotonNuevo");
    v.EditTIMOV_MI->setFocus();
    prueba::EscribeEnFoco(QString::number(concepto));
    v.Detalle->setFocus();
    v.Detalle->SetSelectedIndex(0);
    for (const LineaMovimiento& l : lineas) {
      prueba::EscribeEnFoco(l.cantidad);
      Pulsa(Qt::Key_Return);
      Pulsa(Qt::Key_Return);
      prueba::EscribeEnFoco(l.clave);
      Pulsa(Qt::Key_Return);
      Pulsa(Qt::Key_Return);
      prueba::EscribeEnFoco(l.costo);
      for (int i = 0; i < 3; ++i) Pulsa(Qt::Key_Return);
    }
    prueba::Pulsa(v, "BotonGuardar");
    EXPECT_NE(v.Capturando(), seGuarda) << Mensajes().join('|').toStdString();
    if (v.Capturando()) {
      ui::PuertaModal::Espera("TFormaCerrar", [](QDialog& d) { prueba::Pulsa(d, "BitBtn3"); });
      v.Close();
    }
    movimientos_.reset();
  }

  // "Eliminar" on movement document `numero`, found with "Buscar", the
  // administrator's password given.
  void BorraMovimiento(qint64 numero) {
    TFormaMovimientosInventario& v = Movimientos();
    ui::PuertaModal::Espera("TFormaBusqueda", [numero](QDialog& d) {
      prueba::Teclea(d, "CajaBuscar", QString::number(numero));
      prueba::Pulsa(d, "BotonAceptar");
    });
    prueba::Pulsa(v, "BotonBuscar");
    ASSERT_EQ(v.EditCLDOC_MI->text(), QString::number(numero));
    ui::PuertaModal::Espera("TFormaAdministrador", [](QDialog& d) {
      prueba::Teclea(d, "Clave", "adm");
      prueba::Pulsa(d, "BitBtn1");
    });
    v.Eliminar1->trigger();
    EXPECT_TRUE(v.Tablamovinve->IsEmpty()) << Mensajes().join('|').toStdString();
    movimientos_.reset();
  }

  // "Ajuste de Inventario": the count typed on the sheet, only the counted
  // rows shown, "Utilizar Campo Ajuste" and "Ajustar..." (the variances not
  // computed first).
  void Conteo(const std::map<QString, double>& contados) {
    TFormaMovimientosInventario& v = Movimientos();
    ui::PuertaModal::Espera("TFormaAdministrador", [](QDialog& d) {
      prueba::Teclea(d, "Clave", "adm");
      prueba::Pulsa(d, "BitBtn1");
    });
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    ui::PuertaModal::Espera("TFormaAjustar", [contados](QDialog& d) {
      auto& h = static_cast<TFormaAjustar&>(d);
      for (const auto& [clave, reales] : contados) {
        ASSERT_TRUE(h.TablaAjuste->FindKey({clave}));
        h.TablaAjuste->Edit();
        h.TablaAjuste->FieldByName("REALES").SetAsFloat(reales);
        h.TablaAjuste->Post();
      }
      h.SoloConAjuste->click();
      h.CampoAjuste->click();
      prueba::Pulsa(d, "BitBtn4");
    });
    v.AjustedeInventario1->trigger();
    movimientos_.reset();
  }

  // Each product taken into "Modificar" and saved as it is.
  void GuardaProductos() {
    inventario_ = std::make_unique<TFormaInventario>();
    TFormaInventario& f = *inventario_;
    f.Usuario->setText("0");
    f.Show();
    QApplication::setActiveWindow(&f);
    f.DisparaActivacion();
    for (const QString& clave : kProductos) {
      f.PosicionaProducto(clave);
      prueba::Pulsa(f, "BotonCambios");
      prueba::Pulsa(f, "BotonGuardar");
      EXPECT_FALSE(f.Editando()) << clave.toStdString();
    }
    inventario_.reset();
  }

  // --- The ledger.

  void RevisaLibro(const Secuencia& s, const Opciones& o, const char* cuando) {
    for (const QString& clave : kProductos) {
      SCOPED_TRACE(clave.toStdString() + " " + cuando);
      Producto esperado(kIniciales.at(clave));
      if (const auto i = s.productos.find(clave); i != s.productos.end()) esperado = i->second;
      const QString totales = CalculaExistenciaKardex(ConsultaExistencia(db::Carpetas{kDatos, {}, {}, kPrograma}, clave));
      QString existencia, salidas;
      ElementoComa(totales, 1, existencia);
      ElementoComa(totales, 3, salidas);
      EXPECT_EQ(ValorReal(existencia), esperado.historia) << totales.toStdString();
      EXPECT_EQ(Numero(kTablaKardex, kTagKardex, clave, "EXIST_I"), esperado.historia);
      const double salidasKardex = Numero(kTablaKardex, kTagKardex, clave, "SALID_I");
      EXPECT_EQ(Numero(kTablaKardex, kTagKardex, clave, "ENTRA_I") + salidasKardex, esperado.historia);
      if (!s.conteo) {
        EXPECT_EQ(salidasKardex, -ValorReal(salidas));
      }
      EXPECT_EQ(Existencia(clave), o.negativas ? esperado.historia : esperado.sinNegativas.value_or(esperado.historia));
      const double vendida =
          o.negativas ? esperado.vendida : esperado.vendidaSinNegativas.value_or(esperado.vendida);
      EXPECT_EQ(std::isnan(Numero(kTablaProductos, kTagClaveProducto, clave, "VANCA_I"))
                    ? 0
                    : Numero(kTablaProductos, kTagClaveProducto, clave, "VANCA_I"),
                vendida);
      if (const auto c = s.costos.find(clave); c != s.costos.end()) {
        EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, clave, "CPROM_I"), c->second.promedio);
        EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, clave, "ULCOS_I"), c->second.ultimo);
      }
    }
  }

 private:
  std::unique_ptr<TFormaCompras> compras_;
  std::unique_ptr<TFormaMovimientosInventario> movimientos_;
  std::unique_ptr<TFormaInventario> inventario_;
  std::unique_ptr<TFormaConProduct> consulta_;
};

// A range of remission numbers turned into an invoice and saved.
void FacturaDeRango(Pantalla& p, const QString& rango) {
  ui::PuertaModal::Espera("TFormaRango", [rango](QDialog& d) {
    prueba::Teclea(d, "Edit1", rango);
    prueba::Pulsa(d, "Factura");
    prueba::Pulsa(d, "BitBtn1");
  });
  p.MainMenu1->findChild<QAction*>("RangodeDocumentos1")->trigger();
}

const Secuencia kSecuencias[] = {
    {"Venta", [](LibroExistencias& t) { t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"3", "P1"}}); }); },
     {{"P1", {47, 3}}}},
    {"VentaSobreLaExistencia",
     [](LibroExistencias& t) { t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"60", "P1"}}); }); },
     {{"P1", {-10, 60, 0, 50}}}},
    {"VentaDeKit", [](LibroExistencias& t) { t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"2", "KIT1"}}); }); },
     {{"KIT1", {28, 2}}, {"P2", {36, 0}}}},
    {"VentaEnFactura",
     [](LibroExistencias& t) { t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"4", "P1"}}, "Factura"); }); },
     {{"P1", {46, 4}}}},
    {"Cancelacion",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"3", "P1"}, {"2", "KIT1"}});
         LibroExistencias::Cancela(p);
       });
     },
     {}},
    {"CancelacionSobreLaExistencia",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"60", "P1"}});
         LibroExistencias::Cancela(p);
       });
     },
     {}},
    // A return moves no stock, its kit's components included, and neither
    // does its cancel.
    {"Devolucion",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"3", "P1"}});
         LibroExistencias::Vende(p, {{"2", "P1"}, {"1", "KIT1"}}, "Devolución");
       });
     },
     {{"P1", {47, 3}}}},
    {"DevolucionCancelada",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"3", "P1"}});
         LibroExistencias::Vende(p, {{"2", "P1"}, {"1", "KIT1"}}, "Devolución");
         LibroExistencias::Cancela(p);
       });
     },
     {{"P1", {47, 3}}}},
    {"CambioDe3A1",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"3", "P1"}});
         LibroExistencias::Cambia(p, {{"P1", 1}});
       });
     },
     {{"P1", {49, 1}}}},
    {"CambioDe3A5",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"3", "P1"}});
         LibroExistencias::Cambia(p, {{"P1", 5}});
       });
     },
     {{"P1", {45, 5}}}},
    {"CambioQueQuitaUnaLinea",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"3", "P1"}, {"2", "P2"}});
         LibroExistencias::Cambia(p, {{"P2", 0}});
       });
     },
     {{"P1", {47, 3}}}},
    {"CambioDeUnKit",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"3", "KIT1"}});
         LibroExistencias::Cambia(p, {{"KIT1", 1}});
       });
     },
     {{"KIT1", {29, 1}}, {"P2", {38, 0}}}},
    {"CambioDeUnaVentaSobreLaExistencia",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"60", "P1"}});
         LibroExistencias::Cambia(p, {{"P1", 10}});
       });
     },
     {{"P1", {40, 10}}}},
    {"FacturaDeUnaRemision",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"3", "P1"}});
         p.Factura1->trigger();
       });
     },
     {{"P1", {47, 3}}}},
    {"FacturaEImprimir",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"3", "P1"}});
         ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
         p.FacturaeImprimir1->trigger();
         EXPECT_EQ(p.TablaFacturae->FieldByName("REMIS_F").AsString(), "F1");
       });
     },
     {{"P1", {47, 3}}}},
    {"FacturaDeUnRango",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"3", "P1"}});
         LibroExistencias::Vende(p, {{"2", "P1"}, {"1", "KIT1"}});
         FacturaDeRango(p, "1-2");
         p.BotonGuardarClick();
         ASSERT_EQ(ui::Tag(p.BotonNuevo), 0) << Mensajes().join('|').toStdString();
       });
     },
     {{"P1", {45, 5}}, {"KIT1", {29, 1}}, {"P2", {38, 0}}}},
    {"FacturaDeCierre",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"3", "P1"}});
         LibroExistencias::Vende(p, {{"1", "KIT1"}});
         ui::PuertaModal::Espera("TDialogoImprimir", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
         ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn2"); });
         FacturadeCierre1Click(p);
       });
     },
     {{"P1", {47, 3}}, {"KIT1", {29, 1}}, {"P2", {38, 0}}}},
    {"CompraYVenta",
     [](LibroExistencias& t) {
       t.Compra({{10, "P1"}, {5, "P2"}});
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"4", "P1"}}); });
     },
     {{"P1", {56, 4}}, {"P2", {45, 0}}}},
    {"CompraCambiadaDe3A1",
     [](LibroExistencias& t) {
       t.Compra({{3, "P1"}});
       t.CambiaCompra({{"P1", 1}});
     },
     {{"P1", {51, 0}}}},
    {"CompraCambiadaDe3A5",
     [](LibroExistencias& t) {
       t.Compra({{3, "P1"}});
       t.CambiaCompra({{"P1", 5}});
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"2", "P1"}}); });
     },
     {{"P1", {53, 2}}}},
    {"CompraCambiadaSinUnaLinea",
     [](LibroExistencias& t) {
       t.Compra({{3, "P1"}, {4, "P2"}});
       t.CambiaCompra({{"P2", 0}});
     },
     {{"P1", {53, 0}}}},
    {"CompraCancelada",
     [](LibroExistencias& t) {
       t.Compra({{3, "P1"}, {4, "P2"}});
       t.CancelaCompra();
     },
     {}},
    {"CompraCambiadaYCancelada",
     [](LibroExistencias& t) {
       t.Compra({{3, "P1"}, {4, "P2"}});
       t.CambiaCompra({{"P1", 6}, {"P2", 0}});
       t.CancelaCompra();
     },
     {}},
    {"EntradaYSalida",
     [](LibroExistencias& t) {
       t.Movimiento(ConceptoAjusteEntrada, {{"5", "P1"}});
       t.Movimiento(ConceptoAjusteSalida, {{"2", "P2"}});
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"1", "P2"}}); });
     },
     {{"P1", {55, 0}}, {"P2", {37, 1}}}},
    {"Conteo",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"3", "P1"}}); });
       t.Conteo({{"P1", 45}, {"P2", 42}});
     },
     {{"P1", {45, 3}}, {"P2", {42, 0}}},
     true},
    // A receipt cancelled gives back its costs with its stock: the next
    // receipt averages with the cost the products had before it.
    {"CompraCanceladaDevuelveSuCosto",
     [](LibroExistencias& t) {
       t.Compra({{50, "P1"}, {40, "P2"}}, 10);
       t.CancelaCompra();
       t.Compra({{50, "P1"}}, 6);
     },
     {{"P1", {100, 0}}},
     {{"P1", {6, 6}}, {"P2", {6, 6}}}},
    // Receipt 1 cancelled when receipt 2 of the product came after it: the
    // average of the purchases that stand (receipt 2's), the last cost
    // receipt 2 left.
    {"CompraCanceladaTrasOtra",
     [](LibroExistencias& t) {
       t.Compra({{50, "P1"}}, 10);
       t.Compra({{100, "P1"}}, 4);
       t.CancelaCompra("1");
     },
     {{"P1", {150, 0}}},
     {{"P1", {4, 4}}}},
    // Both cancelled, in either order: the costs before receipt 1.
    {"DosComprasCanceladasLaPrimeraAntes",
     [](LibroExistencias& t) {
       t.Compra({{50, "P1"}}, 10);
       t.Compra({{100, "P1"}}, 4);
       t.CancelaCompra("1");
       t.CancelaCompra("2");
     },
     {},
     {{"P1", {6, 6}}}},
    {"DosComprasCanceladasLaUltimaAntes",
     [](LibroExistencias& t) {
       t.Compra({{50, "P1"}}, 10);
       t.Compra({{100, "P1"}}, 4);
       t.CancelaCompra("2");
       t.CancelaCompra("1");
     },
     {},
     {{"P1", {6, 6}}}},
    // A change takes back the version before, costs included, and applies
    // its own: 25 at 10 over 50 at 6.
    {"CompraCambiadaDevuelveSuCosto",
     [](LibroExistencias& t) {
       t.Compra({{50, "P1"}}, 10);
       t.CambiaCompra({{"P1", 25}});
     },
     {{"P1", {75, 0}}},
     {{"P1", {7.3333, 10}}}},
    // Receipt 1 changed after receipt 2: its version before goes back to the
    // average of the purchases that stand (4), then 25 at 10 over 150.
    {"CompraCambiadaTrasOtra",
     [](LibroExistencias& t) {
       t.Compra({{50, "P1"}}, 10);
       t.Compra({{100, "P1"}}, 4);
       t.CambiaCompra({{"P1", 25}}, "1");
     },
     {{"P1", {175, 0}}},
     {{"P1", {4.8571, 10}}}},
    // A movement document deleted gives back what its save moved, whatever
    // moved the product since: the entries and exits of the initial
    // inventories are documents 1 to 3, the movement window's come after.
    {"EntradaEliminada",
     [](LibroExistencias& t) {
       t.Movimiento(ConceptoAjusteEntrada, {{"5", "P1"}});
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"3", "P1"}}); });
       t.BorraMovimiento(4);
     },
     {{"P1", {47, 3}}}},
    {"SalidaEliminada",
     [](LibroExistencias& t) {
       t.Movimiento(ConceptoAjusteSalida, {{"2", "P2"}, {"-1", "P1"}});
       t.Movimiento(ConceptoAjusteEntrada, {{"4", "P2"}});
       t.BorraMovimiento(4);
     },
     {{"P2", {44, 0}}}},
    // An exit over the stock took only the 50 there when negative stock is
    // refused: its delete gives back those 50, not its 60.
    {"SalidaSobreLaExistenciaEliminada",
     [](LibroExistencias& t) {
       t.Movimiento(ConceptoAjusteSalida, {{"60", "P1"}});
       t.BorraMovimiento(4);
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"3", "P1"}}); });
     },
     {{"P1", {47, 3}}}},
    // An initial inventory at a cost of its own moved the average: its
    // delete puts back the average it found.
    {"EntradaConCostoEliminada",
     [](LibroExistencias& t) {
       t.Movimiento(ConceptoInventarioInicial, {{"50", "P1", "10"}});
       t.BorraMovimiento(4);
     },
     {},
     {{"P1", {6, 6}}}},
    // A receipt deleted with the hidden command gives back its stock and its
    // costs as its cancel does; the header stays, its lines go.
    {"CompraEliminada",
     [](LibroExistencias& t) {
       t.Compra({{3, "P1"}, {4, "P2"}}, 10);
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"2", "P2"}}); });
       t.BorraCompra();
     },
     {{"P2", {38, 2}}},
     {{"P1", {6, 6}}, {"P2", {6, 6}}}},
    {"CompraCambiadaYEliminada",
     [](LibroExistencias& t) {
       t.Compra({{3, "P1"}, {4, "P2"}}, 10);
       t.CambiaCompra({{"P1", 6}, {"P2", 0}});
       t.BorraCompra();
     },
     {},
     {{"P1", {6, 6}}, {"P2", {6, 6}}}},
    // A movement document whose last line does not fit the movement table:
    // what its first line wrote is taken back, nothing of it stays.
    {"MovimientoQueNoSeGuarda",
     [](LibroExistencias& t) { t.Movimiento(ConceptoAjusteEntrada, {{"5", "P1"}, {"12345678901", "P2"}}, false); },
     {}},
};

}  // namespace

TEST_P(LibroExistencias, LaExistenciaEsSuHistoria) {
  const auto& [opciones, secuencia] = GetParam();
  secuencia.corre(*this);
  RevisaLibro(secuencia, opciones, "tras la secuencia");
  // A sale over the stock while negative stock is refused leaves the
  // stored stock above its history until the sale is cancelled or changed:
  // the recount of a product saved would write that history.
  bool conTope = false;
  for (const auto& [clave, p] : secuencia.productos) conTope = conTope || (!opciones.negativas && p.sinNegativas);
  if (conTope) return;
  GuardaProductos();
  RevisaLibro(secuencia, opciones, "tras guardar los productos");
}

INSTANTIATE_TEST_SUITE_P(
    Secuencias, LibroExistencias,
    ::testing::Combine(::testing::Values(Opciones{"ConMovimientosConNegativas", true, true},
                                         Opciones{"ConMovimientosSinNegativas", true, false},
                                         Opciones{"SinMovimientosConNegativas", false, true},
                                         Opciones{"SinMovimientosSinNegativas", false, false}),
                       ::testing::ValuesIn(kSecuencias)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).nombre) + "_" + std::get<1>(info.param).nombre;
    });
