// Stock equals its history. Sequences of what a shop does, each run through
// the windows that do it (the sale screen and its derived invoices, the
// purchase window, the movement window and its count sheet, the legacy
// document window), with the sale screen's movement rows (mi.cnf) on and
// off and negative stock (line 41) allowed or not; after each, for every
// product: the recount from the documents that exist and are not cancelled
// is the expected history, the totals row of Kardex.dbf holds that stock
// and those exits, the stored stock is the history (but for the units a
// sale over the stock could not take while negative stock is refused), the
// sold accumulator counts each unit sold once, the sale rows of MOVINVEN.DBF
// net of their reversals count it once too; and saving each product in the
// product window changes no stock. The sequences that undo a sale run with
// the clock standing still (a change keeps its control) and moving (it
// draws another), and a change stopped dead at each of its writes is
// finished exactly by its station.

#include "foundation/ArchivosPrograma.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_numero.h"
#include "inventory/Ajustar.h"
#include "inventory/ConPro.h"
#include "inventory/Costeo.h"
#include "inventory/Inven.h"
#include "inventory/RecalculoExistencia.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/movinv.h"
#include "legacy/abre_factura.h"
#include "platform/db/Tabla.h"
#include "foundation/UnidadTrabajo.h"
#include "platform/db/PuntosFalla.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/PuertaModal.h"
#include "pos/ExistenciasVenta.h"
#include "pos/captura_prueba.h"
#include "pos/estacion_prueba.h"
#include "purchasing/Compras.h"
#include "salesdocs/ComandosDocumentos.h"
#include "salesdocs/FacturaCierre.h"
#include "support/Maneja.h"
#include "support/Proceso.h"
#include "deshacer_prueba.h"
#include "versiones_prueba.h"
#include "vendido_prueba.h"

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

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <functional>
#include <list>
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
bool SinPromedio(const QString& clave) {
  auto t = AbreEn(kDatos, kTablaProductos, kTagClaveProducto);
  return t->FindKey({clave}) && t->FieldByName("CPROM_I").IsNull();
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

using deshacer::LineaMovimiento;

// A product's average and last cost (CPROM_I, ULCOS_I), and its average
// when negative stock is refused (when it differs); kEnBlanco: CPROM_I
// blank.
constexpr double kEnBlanco = NAN;
struct Costo {
  Costo(double p, double u) : promedio(p), ultimo(u) {}
  Costo(double p, double u, double psn) : promedio(p), ultimo(u), promedioSinNegativas(psn) {}
  double promedio;
  double ultimo;
  std::optional<double> promedioSinNegativas;
};

// The clock of a sequence: standing still, a change keeps the control of
// the document it changes; moving a minute before each sale, change and
// cancel, it draws another.
enum class Reloj { Quieto, Avanza };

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
  Reloj reloj = Reloj::Quieto;
};
void PrintTo(const Opciones& o, std::ostream* os) { *os << o.nombre; }
void PrintTo(const Secuencia& s, std::ostream* os) { *os << s.nombre; }

class LibroExistencias : public VentaPrueba,
                         public ::testing::WithParamInterface<std::tuple<Opciones, Secuencia>> {
 protected:
  void SetUp() override {
    VentaPrueba::SetUp();
    InstalaArchivosPrograma();
    const Opciones& o = std::get<0>(GetParam());
    relojQueAvanza_ = std::get<1>(GetParam()).reloj == Reloj::Avanza;
    FijaLinea(ConfIva, "0");
    FijaLinea(ConfFacturarSinExistencias, "S");
    FijaLinea(ConfExistenciasNegativas, o.negativas ? "S" : "N");
    FijaLinea(ConfKits, "S");
    FijaLinea(ConfSoloCodigoBidimensional, "S");
    FijaLinea(ConfTotalAcumulado, "100000");
    // New goes straight to the quantity, past the header.
    EscribeOpciones({{1, "S"}});
    EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
    // Movement rows from the sale screen (mi.cnf) and the legacy window (line 6).
    if (o.movimientos) EscribeLineas(fs::Une(kPrograma, "mi.cnf"), {"con movimientos"});
    FijaLinea(ConfIntegraMovimientos, o.movimientos ? "SI" : "NO");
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
      p.ALMAC_I = "1";
      if (clave == u"KIT1") p.KITXX_I = "S";
      AgregaProductoConInicial(p, inicial, ++documento);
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
    Avanza();
    VentaPrueba::Vende(p, lineas, tipo);
    EXPECT_EQ(ui::Tag(p.BotonNuevo), 0) << "la venta no se guardó: " << Mensajes().join('|').toStdString();
  }

  static void Muestra(Pantalla& p, qint64 numero) {
    ASSERT_TRUE(p.TablaFacturae->FindKey({numero})) << numero;
    p.MuestraDocumento();
  }

  // Registro > "Cancelar", the administrator's password given.
  static void Cancela(Pantalla& p) {
    Avanza();
    RespondeCancelacion();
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
    Avanza();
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
    QList<deshacer::LineaCompra> partidas;
    for (const auto& [cantidad, clave] : lineas) partidas.append({cantidad, clave, precio});
    deshacer::CapturaCompra(v, "S", partidas);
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
    prueba::RespondeClave("adm");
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
    deshacer::TecleaMovimiento(v, concepto, lineas);
    prueba::Pulsa(v, "BotonGuardar");
    EXPECT_NE(v.Capturando(), seGuarda) << Mensajes().join('|').toStdString();
    if (v.Capturando()) {
      ui::PuertaModal::Espera("TFormaCerrar", [](QDialog& d) { prueba::Pulsa(d, "BitBtn3"); });
      v.Close();
    }
    movimientos_.reset();
  }

  // The number of the last document the movement window saved.
  static qint64 UltimoMovimiento() {
    auto m = AbreEn(kDatos, kTablaMovimientos);
    qint64 ultimo = 0;
    for (m->First(); !m->Eof(); m->Next())
      if (m->FieldByName("NUDOC_MI").AsString().startsWith(u'M'))
        ultimo = std::max(ultimo, m->FieldByName("CLDOC_MI").AsInteger());
    return ultimo;
  }

  // The cost method of a product (TICOS_I), as its window stores it.
  // The product has no average: CPROM_I blank.
  static void PromedioEnBlanco(const QString& clave) {
    auto t = AbreEn(kDatos, kTablaProductos, kTagClaveProducto);
    ASSERT_TRUE(t->FindKey({clave}));
    t->Edit();
    t->FieldByName("CPROM_I").Clear();
    t->Post();
  }

  // The blank averages found in the cost history and the receipts' cost
  // record written as 0, as versions before them did.
  static void PromedioEnBlancoComoCero() {
    for (const auto& [archivo, campo] :
         {std::pair{"HistorialCostos.dbf", "PROAN_HC"}, std::pair{"CostosCompra.dbf", "PROAN_CC"}}) {
      auto t = AbreEn(kDatos, archivo);
      for (t->First(); !t->Eof(); t->Next()) {
        if (!t->FieldByName(campo).IsNull()) continue;
        t->Edit();
        t->FieldByName(campo).SetAsFloat(0);
        t->Post();
      }
    }
  }

  static void FijaMetodo(const QString& clave, const QString& metodo) {
    auto t = AbreEn(kDatos, kTablaProductos, kTagClaveProducto);
    ASSERT_TRUE(t->FindKey({clave}));
    t->Edit();
    t->FieldByName("TICOS_I").SetAsString(metodo);
    t->Post();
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
    prueba::RespondeClave("adm");
    v.Eliminar1->trigger();
    EXPECT_TRUE(v.Tablamovinve->IsEmpty()) << Mensajes().join('|').toStdString();
    movimientos_.reset();
  }

  // "Ajuste de Inventario": the count typed on the sheet, only the counted
  // rows shown, "Utilizar Campo Ajuste" and "Ajustar..." (the variances not
  // computed first).
  void Conteo(const std::map<QString, double>& contados) {
    TFormaMovimientosInventario& v = Movimientos();
    prueba::RespondeClave("adm");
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

  // --- The clock of the sequence (Reloj), and undoing a sale elsewhere: the
  // legacy document window and a change that types lines.

  static inline bool relojQueAvanza_ = false;
  static void Avanza() {
    if (relojQueAvanza_) fs::FijaAhora(fs::Ahora().addSecs(60));
  }

  // The legacy document window on the last remission, its Registro >
  // "Cancelar" answered "Si".
  static void CancelaEnDocumentos() {
    Avanza();
    AbreVentanaFactura("0", [](TFormaFactura& f) {
      ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
      f.Cancelar1->trigger();
      EXPECT_EQ(f.Estado->text(), "Cancelada") << Mensajes().join('|').toStdString();
    });
  }

  // The legacy document window on the last remission, its "Eliminar"
  // answered "Si".
  static void EliminaEnDocumentos() {
    Avanza();
    AbreVentanaFactura("0", [](TFormaFactura& f) {
      const qint64 numero = f.EditCLDOC_F->text().toLongLong();
      ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
      f.Eliminar1->trigger();
      EXPECT_FALSE(AbreEn(kDatos, "Remision.dbf", "INUMENC")->FindKey({numero}))
          << Mensajes().join('|').toStdString();
    });
  }

  // The legacy document window, standing on remissions: F9, each line typed
  // (quantity, Enter, key, Enter), F10.
  static void VendeEnDocumentos(const QList<std::pair<QString, QString>>& lineas) {
    Avanza();
    AbreVentanaFactura("0", [&](TFormaFactura& f) {
      const auto foco = [] { return QApplication::focusWidget(); };
      ASSERT_EQ(f.Base->currentText(), "Remisión");
      QTest::keyClick(foco(), Qt::Key_F9);
      f.EditCantidad->setFocus();
      for (const auto& [cantidad, clave] : lineas) {
        QTest::keyClick(foco(), Qt::Key_A, Qt::ControlModifier);
        for (const QString& texto : {cantidad, clave}) {
          for (const QChar c : texto) QTest::keyClicks(foco(), QString(c));
          QTest::keyClick(foco(), Qt::Key_Return);
        }
      }
      QTest::keyClick(foco(), Qt::Key_F10);
      EXPECT_EQ(ui::Tag(f.BotonNuevo), 0) << "el documento no se guardó: " << Mensajes().join('|').toStdString();
    });
  }

  // The sale screen on the last remission.
  void EnUltimaRemision(const std::function<void(Pantalla&)>& haz) {
    auto remisiones = AbreEn(kDatos, "Remision.dbf", "INUMENC");
    remisiones->Last();
    const qint64 numero = remisiones->FieldByName("CLDOC_F").AsInteger();
    remisiones.reset();
    EnVenta([&](Pantalla& p) {
      Muestra(p, numero);
      haz(p);
    });
  }

  // "Modificar", the lines typed after the document's own (quantity, Enter,
  // key, Enter), F10.
  static void AgregaEnCambio(Pantalla& p, const QList<std::pair<QString, QString>>& lineas) {
    Avanza();
    p.Modificar1->trigger();
    ASSERT_EQ(ui::Tag(p.BotonCambios), 1);
    p.EditCantidad->setFocus(Qt::OtherFocusReason);
    estacion::TecleaLineas(lineas);
    if (p.TablaDeta->State() == db::Dataset::Estado::Insertando) p.TablaDeta->Cancel();
    Pulsa(Qt::Key_F10);
    EXPECT_EQ(ui::Tag(p.BotonCambios), 0) << Mensajes().join('|').toStdString();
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
        const double promedio =
            o.negativas ? c->second.promedio : c->second.promedioSinNegativas.value_or(c->second.promedio);
        if (std::isnan(promedio)) {
          EXPECT_TRUE(SinPromedio(clave)) << Numero(kTablaProductos, kTagClaveProducto, clave, "CPROM_I");
        } else {
          EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, clave, "CPROM_I"), promedio);
          EXPECT_FALSE(SinPromedio(clave));
        }
        EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, clave, "ULCOS_I"), c->second.ultimo);
      }
      // Each unit on a sale's lines has its row (a kit's components none).
      if (o.movimientos) {
        EXPECT_EQ(VendidoEnMovimientos(clave), esperado.vendida);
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
    // The legacy window's save takes the stock as the sale screen's does,
    // and writes the totals row.
    {"VentaEnDocumentos", [](LibroExistencias&) { LibroExistencias::VendeEnDocumentos({{"3", "P1"}, {"2", "P2"}}); },
     {{"P1", {47, 3}}, {"P2", {38, 2}}}},
    {"VentaEnDocumentosSobreLaExistencia",
     [](LibroExistencias&) { LibroExistencias::VendeEnDocumentos({{"60", "P1"}}); },
     {{"P1", {-10, 60, 0, 50}}}},
    {"VentaDeKit", [](LibroExistencias& t) { t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"2", "KIT1"}}); }); },
     {{"KIT1", {28, 2}}, {"P2", {36, 0}}}},
    // The kind box offers no invoice: the screen is put on the invoice
    // tables as the derived documents put it.
    {"VentaEnFactura",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         estacion::PonFactura(p);
         LibroExistencias::Vende(p, {{"4", "P1"}}, "Factura");
         EXPECT_EQ(AbreEn(kDatos, "FacturaE.dbf")->RecordCount(), 1);
         EXPECT_EQ(AbreEn(kDatos, "Remision.dbf")->RecordCount(), 0);
       });
     },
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
    // costs as its cancel does; the header stays, its lines go. P2's 4 at 10
    // (6.3636 over 44), 2 sold: without the receipt the 38 left cost 6.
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

// A receipt of 50 P1 at `precio`, `vendidas` of P1 sold, the receipt
// cancelled: what P1 is left with.
Secuencia CompraVendidaYCancelada(const char* nombre, double precio, int vendidas, Producto p1, Costo costo) {
  return {nombre,
          [precio, vendidas](LibroExistencias& t) {
            t.Compra({{50, "P1"}}, precio);
            t.EnVenta([vendidas](Pantalla& p) { LibroExistencias::Vende(p, {{QString::number(vendidas), "P1"}}); });
            t.CancelaCompra();
          },
          {{"P1", p1}},
          {{"P1", costo}}};
}

// The costs an undone entry gives back, after whatever came since: the
// average the product would hold had the entry never been, each later
// entry that stands done again as its save did it (averaged over the stock
// it found less the undone entry's units, or set to its own cost over a
// stock of 0 or less, or under another method); the last cost back only
// when no later receipt set it. Every figure lies between the costs of the
// entries that stand. P1 starts with 50 at 6, last cost 6.
const Secuencia kCostos[] = {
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
    // Receipt 1 (50 at 10 over 50 at 6: 8) cancelled when receipt 2 (100 at
    // 4: 6) came after it: (6 × 200 − 50 × 10) ÷ 150, the last cost receipt
    // 2 left.
    {"CompraCanceladaTrasOtra",
     [](LibroExistencias& t) {
       t.Compra({{50, "P1"}}, 10);
       t.Compra({{100, "P1"}}, 4);
       t.CancelaCompra("1");
     },
     {{"P1", {150, 0}}},
     {{"P1", {4.6667, 4}}}},
    // Both cancelled, in either order: the costs before receipt 1, exactly.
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
    // Receipt 1 changed after receipt 2: its version before goes back as its
    // cancel does (4.6667 over 150), then 25 at 10 over 150; the last cost
    // stays receipt 2's.
    {"CompraCambiadaTrasOtra",
     [](LibroExistencias& t) {
       t.Compra({{50, "P1"}}, 10);
       t.Compra({{100, "P1"}}, 4);
       t.CambiaCompra({{"P1", 25}}, "1");
     },
     {{"P1", {175, 0}}},
     {{"P1", {5.4286, 4}}}},
    // Then receipt 2 cancelled: receipt 1's new lines came after it, so the
    // last cost goes to theirs, not to the one receipt 2 found.
    {"CompraCambiadaTrasOtraYLaOtraCancelada",
     [](LibroExistencias& t) {
       t.Compra({{50, "P1"}}, 10);
       t.Compra({{100, "P1"}}, 4);
       t.CambiaCompra({{"P1", 25}}, "1");
       t.CancelaCompra("2");
     },
     {{"P1", {75, 0}}},
     {{"P1", {7.3333, 10}}}},
    // On hand 10 at 5 (an initial inventory over a stock sold out, an older
    // purchase of 100 at 3 among what was sold), a receipt of 10 at 7 and a
    // later one of 10 at 9 (average 7): the receipt at 7 cancelled leaves
    // (7 × 30 − 7 × 10) ÷ 20, the last cost the later receipt's.
    {"CompraCanceladaSobreLoQueHay",
     [](LibroExistencias& t) {
       t.Compra({{100, "P1"}}, 3);
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"150", "P1"}}); });
       t.Movimiento(ConceptoInventarioInicial, {{"10", "P1", "5"}});
       t.Compra({{10, "P1"}}, 7);
       t.Compra({{10, "P1"}}, 9);
       t.CancelaCompra("2");
     },
     {{"P1", {20, 150}}},
     {{"P1", {7, 9}}}},
    // Receipt A (10 at 9 over 10 at 5) corrected as it was after receipt B
    // (10 at 7): A undone ((7 × 30 − 9 × 10) ÷ 20 = 6) and saved again (10 at
    // 9 over 20 at 6) leaves 7, and the last cost stays B's.
    {"CompraCorregidaTrasOtra",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"50", "P1"}}); });
       t.Movimiento(ConceptoInventarioInicial, {{"10", "P1", "5"}});
       t.Compra({{10, "P1"}}, 9);
       t.Compra({{10, "P1"}}, 7);
       t.CambiaCompra({{"P1", 10}}, "1");
     },
     {{"P1", {30, 50}}},
     {{"P1", {7, 7}}}},
    // A sale between the receipt and its cancel: 50 at 10 over 50 at 6 (8),
    // 10 sold; without the receipt the 40 left cost what they did, 6.
    CompraVendidaYCancelada("VentaEntreCompraYCancelacion", 10, 10, {40, 10}, {6, 6}),
    // Nothing of the stock remains once the receipt is out, or what remains
    // is less than its units: the average before the receipt.
    CompraVendidaYCancelada("CompraCanceladaSinNadaQueQuede", 10, 50, {0, 50}, {6, 6}),
    CompraVendidaYCancelada("CompraCanceladaSinValorQueQuede", 20, 40, {10, 40}, {6, 6}),
    // Over a stock below 0 (55 of 50 sold) a receipt sets the average to its
    // cost: 10 at 7 (7), then 10 at 9 over the 5 it left (8.3333). The first
    // cancelled: the second had found -5 and set 9.
    {"CompraSobreExistenciaNegativaCancelada",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"55", "P1"}}); });
       t.Compra({{10, "P1"}}, 7);
       t.Compra({{10, "P1"}}, 9);
       t.CancelaCompra("1");
     },
     {{"P1", {5, 55, 10, 50}}},
     {{"P1", {9, 9}}}},
    // Then the second too: the average the product had at -5.
    {"DosComprasSobreExistenciaNegativaCanceladas",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"55", "P1"}}); });
       t.Compra({{10, "P1"}}, 7);
       t.Compra({{10, "P1"}}, 9);
       t.CancelaCompra("1");
       t.CancelaCompra("2");
     },
     {{"P1", {-5, 55, 0, 50}}},
     {{"P1", {6, 6}}}},
    // A receipt far larger than what was on hand (10 at 5 from an initial
    // inventory over a stock sold out; 100,000 at 7.3333), then 10 at 5:
    // every unit left cost 5, and so does the average once it is cancelled.
    {"CompraMuyGrandeCancelada",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"50", "P1"}}); });
       t.Movimiento(ConceptoInventarioInicial, {{"10", "P1", "5"}});
       t.Compra({{100000, "P1"}}, 7.3333);
       t.Compra({{10, "P1"}}, 5);
       t.CancelaCompra("1");
     },
     {{"P1", {20, 50}}},
     {{"P1", {5, 5}}}},
    // "PEPS" and "UEPS": each receipt sets the average to its cost, and the
    // average falls back as the last cost does: to the later receipt that
    // stands, else to the one before the first.
    {"PepsDosComprasCanceladas",
     [](LibroExistencias& t) {
       LibroExistencias::FijaMetodo("P1", "PEPS");
       t.Compra({{10, "P1"}}, 7);
       t.Compra({{10, "P1"}}, 9);
       t.CancelaCompra("1");
       t.CancelaCompra("2");
     },
     {},
     {{"P1", {6, 6}}}},
    {"UepsCompraCanceladaTrasOtra",
     [](LibroExistencias& t) {
       LibroExistencias::FijaMetodo("P1", "UEPS");
       t.Compra({{10, "P1"}}, 7);
       t.Compra({{10, "P1"}}, 9);
       t.CancelaCompra("1");
     },
     {{"P1", {60, 0}}},
     {{"P1", {9, 9}}}},
    {"PepsUltimaCompraCancelada",
     [](LibroExistencias& t) {
       LibroExistencias::FijaMetodo("P1", "PEPS");
       t.Compra({{10, "P1"}}, 7);
       t.Compra({{10, "P1"}}, 9);
       t.CancelaCompra("2");
     },
     {{"P1", {60, 0}}},
     {{"P1", {7, 7}}}},
    // An entry over a product without an average (CPROM_I blank) averages
    // it as 0; undone, by a receipt's cancel or a movement document's
    // delete, it leaves the average blank again.
    {"CompraSobrePromedioEnBlancoCancelada",
     [](LibroExistencias& t) {
       LibroExistencias::PromedioEnBlanco("P1");
       t.Compra({{10, "P1"}}, 7);
       t.CancelaCompra();
     },
     {},
     {{"P1", {kEnBlanco, 6}}}},
    {"EntradaSobrePromedioEnBlancoEliminada",
     [](LibroExistencias& t) {
       LibroExistencias::PromedioEnBlanco("P1");
       t.Movimiento(ConceptoInventarioInicial, {{"10", "P1", "7"}});
       t.BorraMovimiento(LibroExistencias::UltimoMovimiento());
     },
     {},
     {{"P1", {kEnBlanco, 6}}}},
    {"PepsCompraSobrePromedioEnBlancoCancelada",
     [](LibroExistencias& t) {
       LibroExistencias::PromedioEnBlanco("P1");
       LibroExistencias::FijaMetodo("P1", "PEPS");
       t.Compra({{10, "P1"}}, 7);
       t.CancelaCompra();
     },
     {},
     {{"P1", {kEnBlanco, 6}}}},
    // Two entries after it, undone in either order: once the first is
    // undone the second stands over the blank the first found, and its own
    // undo leaves it blank too.
    {"DosComprasSobrePromedioEnBlancoCanceladasLaPrimeraAntes",
     [](LibroExistencias& t) {
       LibroExistencias::PromedioEnBlanco("P1");
       t.Compra({{10, "P1"}}, 7);
       t.Compra({{10, "P1"}}, 9);
       t.CancelaCompra("1");
       t.CancelaCompra("2");
     },
     {},
     {{"P1", {kEnBlanco, 6}}}},
    {"DosComprasSobrePromedioEnBlancoCanceladasLaUltimaAntes",
     [](LibroExistencias& t) {
       LibroExistencias::PromedioEnBlanco("P1");
       t.Compra({{10, "P1"}}, 7);
       t.Compra({{10, "P1"}}, 9);
       t.CancelaCompra("2");
       t.CancelaCompra("1");
     },
     {},
     {{"P1", {kEnBlanco, 6}}}},
    // Rows saved before they recorded a blank found hold 0 there: undone,
    // they leave 0, as they did.
    {"DosComprasSobrePromedioEnBlancoDeVersionAnterior",
     [](LibroExistencias& t) {
       LibroExistencias::PromedioEnBlanco("P1");
       t.Compra({{10, "P1"}}, 7);
       t.Compra({{10, "P1"}}, 9);
       LibroExistencias::PromedioEnBlancoComoCero();
       t.CancelaCompra("1");
       t.CancelaCompra("2");
     },
     {},
     {{"P1", {0, 6}}}},
    {"CompraYEntradaSobrePromedioEnBlancoDeshechasLaCompraAntes",
     [](LibroExistencias& t) {
       LibroExistencias::PromedioEnBlanco("P1");
       t.Compra({{10, "P1"}}, 7);
       t.Movimiento(ConceptoInventarioInicial, {{"10", "P1", "9"}});
       t.CancelaCompra();
       t.BorraMovimiento(LibroExistencias::UltimoMovimiento());
     },
     {},
     {{"P1", {kEnBlanco, 6}}}},
    {"EntradaYCompraSobrePromedioEnBlancoDeshechasLaEntradaAntes",
     [](LibroExistencias& t) {
       LibroExistencias::PromedioEnBlanco("P1");
       t.Movimiento(ConceptoInventarioInicial, {{"10", "P1", "7"}});
       const qint64 entrada = LibroExistencias::UltimoMovimiento();
       t.Compra({{10, "P1"}}, 9);
       t.BorraMovimiento(entrada);
       t.CancelaCompra();
     },
     {},
     {{"P1", {kEnBlanco, 6}}}},
    // A movement entry deleted after a later one: 50 at 6, an entry of 50 at
    // 10 (8), one of 100 at 4 (6), the first deleted: (6 × 200 − 500) ÷ 150.
    {"EntradaConCostoEliminadaTrasOtra",
     [](LibroExistencias& t) {
       t.Movimiento(ConceptoInventarioInicial, {{"50", "P1", "10"}});
       t.Movimiento(ConceptoInventarioInicial, {{"100", "P1", "4"}});
       t.BorraMovimiento(4);
     },
     {{"P1", {150, 0}}},
     {{"P1", {4.6667, 6}}}},
    // Movement entries over a stock below 0 as receipts: 10 at 7 sets 7,
    // 10 at 9 averages 8.3333 over the 5 left; the first deleted leaves 9,
    // then the second the average at -5.
    {"EntradasSobreExistenciaNegativaEliminadas",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"55", "P1"}}); });
       t.Movimiento(ConceptoInventarioInicial, {{"10", "P1", "7"}});
       const qint64 primera = LibroExistencias::UltimoMovimiento();
       t.Movimiento(ConceptoInventarioInicial, {{"10", "P1", "9"}});
       t.BorraMovimiento(primera);
       EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, "P1", "CPROM_I"), 9);
       t.BorraMovimiento(LibroExistencias::UltimoMovimiento());
     },
     {{"P1", {-5, 55, 0, 50}}},
     {{"P1", {6, 6}}}},
    // Receipts and movement entries are one history: undoing either does
    // the later entries of both kinds again. A receipt of 50 at 10 (8), an
    // initial inventory of 100 at 8 (8), the receipt cancelled: 50 at 6
    // and 100 at 8 stand, (300 + 800) ÷ 150.
    {"CompraYEntradaConCostoCanceladaLaCompra",
     [](LibroExistencias& t) {
       t.Compra({{50, "P1"}}, 10);
       t.Movimiento(ConceptoInventarioInicial, {{"100", "P1", "8"}});
       t.CancelaCompra();
     },
     {{"P1", {150, 0}}},
     {{"P1", {7.3333, 6}}}},
    // The mirror: an entry of 50 at 10 (8), a receipt of 100 at 8 (8), the
    // movement document deleted.
    {"EntradaConCostoYCompraEliminadaLaEntrada",
     [](LibroExistencias& t) {
       t.Movimiento(ConceptoInventarioInicial, {{"50", "P1", "10"}});
       const qint64 entrada = LibroExistencias::UltimoMovimiento();
       t.Compra({{100, "P1"}}, 8);
       t.BorraMovimiento(entrada);
     },
     {{"P1", {150, 0}}},
     {{"P1", {7.3333, 8}}}},
    // As the first, the receipt then taken into "Modificar" and saved as it
    // was: undone (7.3333 over 150), then 50 at 10 over them again.
    {"CompraYEntradaConCostoCompraGuardadaSinCambios",
     [](LibroExistencias& t) {
       t.Compra({{50, "P1"}}, 10);
       t.Movimiento(ConceptoInventarioInicial, {{"100", "P1", "8"}});
       t.CambiaCompra({});
     },
     {{"P1", {200, 0}}},
     {{"P1", {8, 10}}}},
    // An ordinary day from a stock sold out: a receipt of 50 at 10 (10),
    // 100 entered by a movement at the cost the window offers (10), the
    // receipt cancelled as entered by mistake: the 100 entered cost 10.
    {"SinExistenciaCompraYEntradaAlCostoOfrecidoCanceladaLaCompra",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"50", "P1"}}); });
       t.Compra({{50, "P1"}}, 10);
       t.Movimiento(ConceptoInventarioInicial, {{"100", "P1"}});
       t.CancelaCompra();
     },
     {{"P1", {100, 50}}},
     {{"P1", {10, 6}}}},
    // The mirror from a stock sold out: an entry of 50 at 10 (10), a receipt
    // of 100 at 7 (8), the entry deleted: the receipt over nothing sets 7.
    {"SinExistenciaEntradaConCostoYCompraEliminadaLaEntrada",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"50", "P1"}}); });
       t.Movimiento(ConceptoInventarioInicial, {{"50", "P1", "10"}});
       const qint64 entrada = LibroExistencias::UltimoMovimiento();
       t.Compra({{100, "P1"}}, 7);
       t.BorraMovimiento(entrada);
     },
     {{"P1", {100, 50}}},
     {{"P1", {7, 7}}}},
    // From -5 (55 of 50 sold): a receipt of 10 at 7 (set to 7 over -5), an
    // entry of 10 at 9 (8.3333 over the 5 left), the receipt cancelled: the
    // entry found -5 and sets 9. With negative stock refused the sale took
    // 50: 7, then 8 over 10, and the same 9.
    {"DesdeNegativoCompraYEntradaConCostoCanceladaLaCompra",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"55", "P1"}}); });
       t.Compra({{10, "P1"}}, 7);
       t.Movimiento(ConceptoInventarioInicial, {{"10", "P1", "9"}});
       t.CancelaCompra();
     },
     {{"P1", {5, 55, 10, 50}}},
     {{"P1", {9, 6}}}},
    {"DesdeNegativoEntradaConCostoYCompraEliminadaLaEntrada",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"55", "P1"}}); });
       t.Movimiento(ConceptoInventarioInicial, {{"10", "P1", "7"}});
       const qint64 entrada = LibroExistencias::UltimoMovimiento();
       t.Compra({{10, "P1"}}, 9);
       t.BorraMovimiento(entrada);
     },
     {{"P1", {5, 55, 10, 50}}},
     {{"P1", {9, 9}}}},
    // From -5: receipt A 10 at 7 (7), an entry of 10 at 9 (8.3333), receipt
    // B 10 at 11 (9.4), A cancelled: the entry sets 9 over -5, B averages
    // 10.3333 over the 5 it leaves; the last cost stays B's. Negative stock
    // refused: 9 over nothing, then B over 10 leaves 10.
    {"DesdeNegativoCompraEntradaYCompraCanceladaLaPrimera",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"55", "P1"}}); });
       t.Compra({{10, "P1"}}, 7);
       t.Movimiento(ConceptoInventarioInicial, {{"10", "P1", "9"}});
       t.Compra({{10, "P1"}}, 11);
       t.CancelaCompra("1");
     },
     {{"P1", {15, 55, 20, 50}}},
     {{"P1", {10.3333, 11, 10}}}},
    // Under "PEPS" and "UEPS" each entry of either kind sets its own cost:
    // the one undone leaves the cost of the other, whichever came last.
    {"PepsCompraYEntradaConCostoCanceladaLaCompra",
     [](LibroExistencias& t) {
       LibroExistencias::FijaMetodo("P1", "PEPS");
       t.Compra({{10, "P1"}}, 7);
       t.Movimiento(ConceptoInventarioInicial, {{"10", "P1", "9"}});
       t.CancelaCompra();
     },
     {{"P1", {60, 0}}},
     {{"P1", {9, 6}}}},
    {"UepsEntradaConCostoYCompraCanceladaLaCompra",
     [](LibroExistencias& t) {
       LibroExistencias::FijaMetodo("P1", "UEPS");
       t.Movimiento(ConceptoInventarioInicial, {{"10", "P1", "7"}});
       t.Compra({{10, "P1"}}, 9);
       t.CancelaCompra();
     },
     {{"P1", {60, 0}}},
     {{"P1", {7, 6}}}},
    {"UepsEntradaConCostoYCompraEliminadaLaEntrada",
     [](LibroExistencias& t) {
       LibroExistencias::FijaMetodo("P1", "UEPS");
       t.Movimiento(ConceptoInventarioInicial, {{"10", "P1", "7"}});
       const qint64 entrada = LibroExistencias::UltimoMovimiento();
       t.Compra({{10, "P1"}}, 9);
       t.BorraMovimiento(entrada);
     },
     {{"P1", {60, 0}}},
     {{"P1", {9, 9}}}},
};

// Entries an earlier data version saved (versiones_prueba.h), undone by this
// one. Recorded by version 8 (its own records of receipts and movement
// entries) or 9 (the cost history), the later entries are done again as
// their saves did them; saved with no record (a shop's earlier system), the
// average is the reversal over the stock (a movement document's is left as
// it is), told in Bitacora.txt.
std::vector<Secuencia> SecuenciasAnteriores() {
  using versiones::Version;
  std::vector<Secuencia> r;
  for (const Version v : {Version::Partes, Version::Ocho, Version::Nueve}) {
    const bool partes = v == Version::Partes;
    const auto nombre = [v](const char* caso) {
      static std::list<std::string> nombres;
      return nombres.emplace_back(std::string(caso) + versiones::Nombre(v)).c_str();
    };
    // Told in the log: the cost of an entry saved with no record.
    const auto bitacora = [](bool dice) {
      const QString b = fs::Une(kDatos, "Bitacora.txt");
      const QString texto = fs::Existe(b) ? fs::DeCp1252(fs::LeeBytes(b)) : QString();
      EXPECT_EQ(texto.contains("Costo promedio de P1"), dice) << texto.toStdString();
    };
    // From -5 (55 of 50 sold): receipt A 10 at 7 (7 over -5), receipt B 10
    // at 9 (8.3333), A cancelled: B sets 9 over -5. With no record: (8.3333
    // × 15 − 70) ÷ 5. Negative stock refused: 7 over 0, 8, then 9 either way.
    r.push_back({nombre("DesdeNegativoDosComprasCanceladaLaPrimera"),
                 [v, bitacora, partes](LibroExistencias& t) {
                   FijaCarpetaBitacora();
                   t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"55", "P1"}}); });
                   t.Compra({{10, "P1"}}, 7);
                   t.Compra({{10, "P1"}}, 9);
                   versiones::EnvejeceCostos(v);
                   t.CancelaCompra("1");
                   bitacora(partes);
                 },
                 {{"P1", {5, 55, 10, 50}}},
                 {{"P1", {partes ? 10.9999 : 9, 9, 9}}}});
    // The same with an entry of 10 at 9 after A; the last cost goes back
    // to the one A found where its record tells it.
    r.push_back({nombre("DesdeNegativoCompraYEntradaCanceladaLaCompra"),
                 [v, bitacora, partes](LibroExistencias& t) {
                   FijaCarpetaBitacora();
                   t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"55", "P1"}}); });
                   t.Compra({{10, "P1"}}, 7);
                   t.Movimiento(ConceptoInventarioInicial, {{"10", "P1", "9"}});
                   versiones::EnvejeceCostos(v);
                   t.CancelaCompra();
                   bitacora(partes);
                 },
                 {{"P1", {5, 55, 10, 50}}},
                 {{"P1", {partes ? 10.9999 : 9, partes ? 7.0 : 6.0, 9}}}});
    // An entry of 10 at 7 then receipt B 10 at 9, the entry deleted (with
    // no record, the average stays).
    r.push_back({nombre("DesdeNegativoEntradaYCompraEliminadaLaEntrada"),
                 [v, bitacora, partes](LibroExistencias& t) {
                   FijaCarpetaBitacora();
                   t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"55", "P1"}}); });
                   t.Movimiento(ConceptoInventarioInicial, {{"10", "P1", "7"}});
                   const qint64 entrada = LibroExistencias::UltimoMovimiento();
                   t.Compra({{10, "P1"}}, 9);
                   versiones::EnvejeceCostos(v);
                   t.BorraMovimiento(entrada);
                   bitacora(partes);
                 },
                 {{"P1", {5, 55, 10, 50}}},
                 {{"P1", {partes ? 8.3333 : 9, 9, partes ? 8.0 : 9.0}}}});
    // An earlier version's receipt of 50 at 10 over 50 at 6 (8), then this
    // version's sale of 10 and entry of 100 at 4 (5.8947); the receipt
    // cancelled: the entry done again over 40 at 6, 4.5714. With no record:
    // (5.8947 × 190 − 500) ÷ 140.
    r.push_back({nombre("CompraAnteriorVentaYEntradaNuevasCanceladaLaCompra"),
                 [v, bitacora, partes](LibroExistencias& t) {
                   FijaCarpetaBitacora();
                   t.Compra({{50, "P1"}}, 10);
                   versiones::EnvejeceCostos(v);
                   t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"10", "P1"}}); });
                   t.Movimiento(ConceptoInventarioInicial, {{"100", "P1", "4"}});
                   t.CancelaCompra("1");
                   bitacora(partes);
                 },
                 {{"P1", {140, 10}}},
                 {{"P1", {partes ? 4.4285 : 4.5714, partes ? 10.0 : 6.0}}}});
    // Its change: the receipt taken out as above, its line of 20 at 10
    // averaged over what remains.
    r.push_back({nombre("CompraAnteriorVentaYEntradaNuevasCambiadaLaCompra"),
                 [v](LibroExistencias& t) {
                   t.Compra({{50, "P1"}}, 10);
                   versiones::EnvejeceCostos(v);
                   t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"10", "P1"}}); });
                   t.Movimiento(ConceptoInventarioInicial, {{"100", "P1", "4"}});
                   t.CambiaCompra({{"P1", 20}}, "1");
                 },
                 {{"P1", {160, 10}}},
                 {{"P1", {partes ? 5.1249 : 5.2500, 10}}}});
    // The legacy window's "Cancelar" of a sale over an earlier version's
    // receipt (50 at 10 over 50 at 6: 8), then the receipt cancelled: the
    // sale moved no cost, the receipt takes its own back ((8 × 100 − 500) ÷
    // 50 with no record; the last cost stays where none tells it).
    r.push_back({nombre("CompraAnteriorVentaCanceladaEnDocumentosYLaCompraCancelada"),
                 [v, bitacora, partes](LibroExistencias& t) {
                   FijaCarpetaBitacora();
                   t.Compra({{50, "P1"}}, 10);
                   versiones::EnvejeceCostos(v);
                   LibroExistencias::VendeEnDocumentos({{"10", "P1"}, {"2", "P2"}});
                   LibroExistencias::CancelaEnDocumentos();
                   t.CancelaCompra("1");
                   bitacora(partes);
                 },
                 {},
                 {{"P1", {6, partes ? 10.0 : 6.0}}, {"P2", {6, 6}}}});
    // Its "Eliminar" over an earlier version's movement entry of 50 at 10,
    // then the entry deleted: with no record its average stays.
    r.push_back({nombre("EntradaAnteriorVentaEliminadaEnDocumentosYLaEntradaEliminada"),
                 [v, bitacora, partes](LibroExistencias& t) {
                   FijaCarpetaBitacora();
                   t.Movimiento(ConceptoInventarioInicial, {{"50", "P1", "10"}});
                   const qint64 entrada = LibroExistencias::UltimoMovimiento();
                   versiones::EnvejeceCostos(v);
                   LibroExistencias::VendeEnDocumentos({{"10", "P1"}, {"2", "P2"}});
                   LibroExistencias::EliminaEnDocumentos();
                   t.BorraMovimiento(entrada);
                   bitacora(partes);
                 },
                 {},
                 {{"P1", {partes ? 8.0 : 6.0, 6}}, {"P2", {6, 6}}}});
  }
  return r;
}


// Sequences that undo a sale: cancels, changes and changes of changes, the
// legacy window's cancel and delete of what the sale screen saved, a line
// added to an invoice made from remissions. Each runs with the clock
// standing still (every change keeps its control) and moving.
const Secuencia kDeshechas[] = {
    {"CambioQueGuardaSuTotalYCancelacion",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"3", "P1"}, {"2", "P2"}});
         const QString total = p.TablaFacturae->FieldByName("IMTOD_F").AsString();
         LibroExistencias::Cambia(p, {{"P1", 2}, {"P2", 3}});
         EXPECT_EQ(p.TablaFacturae->FieldByName("IMTOD_F").AsString(), total);
         LibroExistencias::Cancela(p);
       });
     },
     {}},
    {"CambioYCancelacion",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"3", "P1"}, {"2", "KIT1"}});
         LibroExistencias::Cambia(p, {{"P1", 1}, {"KIT1", 1}});
         LibroExistencias::Cancela(p);
       });
     },
     {}},
    {"CambioYCambio",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"3", "P1"}, {"1", "KIT1"}});
         LibroExistencias::Cambia(p, {{"P1", 5}, {"KIT1", 3}});
         LibroExistencias::Cambia(p, {{"P1", 2}, {"KIT1", 0}});
       });
     },
     {{"P1", {48, 2}}}},
    {"CambioCambioYCancelacion",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"3", "P1"}});
         LibroExistencias::Cambia(p, {{"P1", 5}});
         LibroExistencias::Cambia(p, {{"P1", 2}});
         LibroExistencias::Cancela(p);
       });
     },
     {}},
    {"CancelacionEnDocumentos",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"60", "P1"}, {"2", "KIT1"}}); });
       LibroExistencias::CancelaEnDocumentos();
     },
     {}},
    {"CambioYCancelacionEnDocumentos",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"3", "P1"}, {"2", "KIT1"}});
         LibroExistencias::Cambia(p, {{"P1", 1}});
       });
       LibroExistencias::CancelaEnDocumentos();
     },
     {}},
    {"EliminacionEnDocumentos",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"60", "P1"}, {"2", "KIT1"}});
         LibroExistencias::Cambia(p, {{"P1", 55}});
       });
       LibroExistencias::EliminaEnDocumentos();
     },
     {}},
    // A legacy window's save over the stock undone in either window: what
    // it took comes back, by its record.
    {"VentaEnDocumentosCanceladaEnDocumentos",
     [](LibroExistencias&) {
       LibroExistencias::VendeEnDocumentos({{"60", "P1"}, {"2", "P2"}});
       LibroExistencias::CancelaEnDocumentos();
     },
     {}},
    {"VentaEnDocumentosEliminadaEnDocumentos",
     [](LibroExistencias&) {
       LibroExistencias::VendeEnDocumentos({{"60", "P1"}, {"2", "P2"}});
       LibroExistencias::EliminaEnDocumentos();
     },
     {}},
    {"VentaEnDocumentosCanceladaEnVenta",
     [](LibroExistencias& t) {
       LibroExistencias::VendeEnDocumentos({{"60", "P1"}, {"2", "P2"}});
       t.EnUltimaRemision([](Pantalla& p) { LibroExistencias::Cancela(p); });
     },
     {}},
    {"VentaEnDocumentosCambiadaEnVenta",
     [](LibroExistencias& t) {
       LibroExistencias::VendeEnDocumentos({{"60", "P1"}, {"2", "P2"}});
       t.EnUltimaRemision([](Pantalla& p) { LibroExistencias::Cambia(p, {{"P1", 10}}); });
     },
     {{"P1", {40, 10}}, {"P2", {38, 2}}}},
    {"LineaAgregadaAUnaFacturaDeRemisiones",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"3", "P1"}});
         FacturaDeRango(p, "1");
         p.BotonGuardarClick();
         ASSERT_EQ(ui::Tag(p.BotonNuevo), 0) << Mensajes().join('|').toStdString();
         ASSERT_EQ(p.Base->currentText(), "Factura");
         LibroExistencias::AgregaEnCambio(p, {{"2", "P2"}, {"1", "KIT1"}});
         LibroExistencias::Cambia(p, {{"P2", 1}});
       });
     },
     {{"P1", {47, 3}}, {"P2", {37, 1}}, {"KIT1", {29, 1}}}},
    // The remission cancelled cancels its invoice: the lines typed into it
    // give their stock back too.
    {"LineaAgregadaAUnaFacturaDeRemisionesYCancelacion",
     [](LibroExistencias& t) {
       t.EnVenta([](Pantalla& p) {
         LibroExistencias::Vende(p, {{"3", "P1"}});
         FacturaDeRango(p, "1");
         p.BotonGuardarClick();
         ASSERT_EQ(p.Base->currentText(), "Factura");
         LibroExistencias::AgregaEnCambio(p, {{"2", "P2"}, {"1", "KIT1"}});
         p.Base->setCurrentText("Remisión");
         p.BaseChange();
         LibroExistencias::Muestra(p, 1);
         LibroExistencias::Cancela(p);
         auto facturas = AbreEn(kDatos, "FacturaE.dbf", "INUMENC");
         ASSERT_TRUE(facturas->FindKey({1}));
         EXPECT_EQ(facturas->FieldByName("STATU_F").AsString(), "C");
       });
     },
     {}},
};

Secuencia ConReloj(Secuencia s, Reloj reloj) {
  s.reloj = reloj;
  return s;
}

// Each sequence of the list with the clock standing still and moving.
std::vector<Secuencia> ConAmbosRelojes(const Secuencia* primera, const Secuencia* fin) {
  std::vector<Secuencia> todas;
  for (const Reloj reloj : {Reloj::Quieto, Reloj::Avanza})
    for (const Secuencia* i = primera; i != fin; ++i) todas.push_back(ConReloj(*i, reloj));
  return todas;
}

// A station that takes remission 1 into change (P1 3 and KIT1 2 become 1
// and 1) and presses F10, its clock at argumentos[0] and the fault seam
// armed at argumentos[1], pass argumentos[2].
RUTINA_HIJA(LibroCambiaYMuere) {
  fs::FijaAhora(QDateTime::fromString(argumentos.value(0), Qt::ISODateWithMs));
  const auto aplicacion = estacion::AplicacionHija();
  auto pantalla = std::make_unique<Pantalla>();
  pantalla->usuario->setText("0");
  ui::PuertaModal::Espera("TFormaCapturaRapida", [&](QDialog& d) {
    auto& p = static_cast<Pantalla&>(d);
    LibroExistencias::Muestra(p, 1);
    p.Modificar1->trigger();
    LibroExistencias::FijaCantidades(*p.TablaDeta, {{"P1", 1}, {"KIT1", 1}});
    falla::Arma(argumentos.value(1), argumentos.value(2).toInt());
    prueba::AvisaPadre("ARMADO");
    Pulsa(Qt::Key_F10);
    falla::Desarma();
  });
  pantalla->ShowModal();
  return 0;
}

// The sale the change above takes, and what the change leaves; the change
// keeps the sale's control or draws another.
const Secuencia kCambioCortado{
    "Cambio",
    [](LibroExistencias& t) { t.EnVenta([](Pantalla& p) { LibroExistencias::Vende(p, {{"3", "P1"}, {"2", "KIT1"}}); }); },
    {{"P1", {49, 1}}, {"KIT1", {29, 1}}, {"P2", {38, 0}}}};

// Every sequence runs with the sale screen's and the legacy window's
// movement rows on and off, negative stock allowed or not.
const auto kOpciones = ::testing::Values(Opciones{"ConMovimientosConNegativas", true, true},
                                         Opciones{"ConMovimientosSinNegativas", true, false},
                                         Opciones{"SinMovimientosConNegativas", false, true},
                                         Opciones{"SinMovimientosSinNegativas", false, false});

std::string NombreConReloj(const Opciones& o, const Secuencia& s) {
  return std::string(o.nombre) + "_" + s.nombre + (s.reloj == Reloj::Avanza ? "_ControlNuevo" : "_MismoControl");
}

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

std::string NombreSecuencia(const ::testing::TestParamInfo<std::tuple<Opciones, Secuencia>>& info) {
  return std::string(std::get<0>(info.param).nombre) + "_" + std::get<1>(info.param).nombre;
}

INSTANTIATE_TEST_SUITE_P(Secuencias, LibroExistencias, ::testing::Combine(kOpciones, ::testing::ValuesIn(kSecuencias)),
                         NombreSecuencia);

INSTANTIATE_TEST_SUITE_P(Costos, LibroExistencias, ::testing::Combine(kOpciones, ::testing::ValuesIn(kCostos)),
                         NombreSecuencia);

INSTANTIATE_TEST_SUITE_P(CostosAnteriores, LibroExistencias,
                         ::testing::Combine(::testing::Values(Opciones{"ConMovimientosConNegativas", true, true},
                                                              Opciones{"SinMovimientosSinNegativas", false, false}),
                                            ::testing::ValuesIn(SecuenciasAnteriores())),
                         NombreSecuencia);

// A change stopped dead at each of its writes and finished when its station
// starts again: stock, totals, the sold accumulator and the movement rows
// as one change makes them, nothing left in doubt. The sale itself is made
// with the clock standing still; the station that changes it keeps that
// moment or comes an hour later.
class LibroCambioCortado : public LibroExistencias {
 protected:
  // The change cut at the passes of `puntos`, of which it finds `muertes`
  // at the least.
  void CortaElCambio(const QList<prueba::PuntoDeFalla>& puntos, int muertes) {
    const auto& [opciones, secuencia] = GetParam();
    relojQueAvanza_ = false;
    secuencia.corre(*this);
    const QDateTime reloj = secuencia.reloj == Reloj::Avanza ? fs::Ahora().addSecs(3600) : fs::Ahora();
    const auto revisa = [&](bool) {
      // The station starts again: the change is finished before anything.
      EnVenta([](Pantalla& p) { EXPECT_EQ(ui::Tag(p.BotonCambios), 0); });
      EXPECT_EQ(SinTerminadosAlReiniciar(Mensajes()), QStringList());
      ui::PuertaModal::LimpiaMensajes();
      RevisaLibro(secuencia, opciones, "tras volver");
      EXPECT_EQ(AbreEn(kDatos, kTablaFaltantes)->RecordCount(), 0);
    };
    EXPECT_GE(prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "LibroCambiaYMuere", {reloj.toString(Qt::ISODateWithMs)},
                                           puntos, revisa, 80),
              muertes);
  }
};

// At each of its steps; at its header's reservation and halfway through
// its rows: 40 passes between them at the least.
TEST_P(LibroCambioCortado, CadaEscrituraDeUnCambioCortadaSeTerminaExacta) {
  CortaElCambio({{guardado::puntos::kEscrito, {}}}, 28);
}

TEST_P(LibroCambioCortado, UnCambioCortadoAlReservarOAMitadDeUnaFilaSeTerminaExacto) {
  CortaElCambio({{guardado::puntos::kReservado, {}}, {db::puntos::kRegistroAMedias, {2, 5, 9}}}, 12);
}

INSTANTIATE_TEST_SUITE_P(Cortado, LibroCambioCortado,
                         ::testing::Combine(::testing::Values(Opciones{"ConMovimientosConNegativas", true, true}),
                                            ::testing::ValuesIn(ConAmbosRelojes(&kCambioCortado, &kCambioCortado + 1))),
                         [](const auto& info) {
                           return NombreConReloj(std::get<0>(info.param), std::get<1>(info.param));
                         });

// A station that saves a receipt of 50 P1 at 10 (number 1), the fault seam
// armed at argumentos[0], pass argumentos[1].
RUTINA_HIJA(LibroCompraYMuere) {
  const auto aplicacion = estacion::AplicacionHija();
  TFormaCompras v;
  v.Usuario->setText("0");
  v.Show();
  QApplication::setActiveWindow(&v);
  v.DisparaActivacion();
  v.Nuevo1->trigger();
  v.EditCLPRV_O->setFocus();
  prueba::Reescribe(v.EditCLPRV_O, "S");
  v.EditFEDOC_O->setFocus();
  db::Tabla& c = *v.TablaDeta;
  c.Append();
  c.FieldByName("CANTIDAD").SetAsFloat(50);
  c.FieldByName("CLAVE").SetAsString("P1");
  c.FieldByName("PRODUCTO").SetAsString("PRODUCTO P1");
  c.FieldByName("PRECIO").SetAsFloat(10);
  c.Post();
  v.CalculaTotalesCompra();
  falla::Arma(argumentos.value(0), argumentos.value(1).toInt());
  prueba::AvisaPadre("ARMADO");
  prueba::Tecla(v, "", Qt::Key_G, Qt::ControlModifier);
  falla::Desarma();
  return 0;
}

class LibroCompraCortada : public LibroExistencias {
 protected:
  // The cost history's rows that stand, in order: kind, document, the
  // average each left.
  static QStringList Historia() {
    auto h = AbreEn(kDatos, "HistorialCostos.dbf");
    QStringList r;
    for (h->First(); !h->Eof(); h->Next())
      if (h->FieldByName("ESTAD_HC").IsNull())
        r << QStringList{h->FieldByName("TIPO_HC").AsString(), h->FieldByName("CLDOC_HC").AsString(),
                         h->FieldByName("PROME_HC").AsString()}
                 .join(u'|');
    return r;
  }
};

// A receipt whose station died after its row of the cost history (or before
// it) and before its product's change, another entry saved meanwhile by a
// station that finishes no purchase, then the receipt finished by the next
// purchase window: the history holds the two entries in the order the
// product took them, so the receipt's cancel does the later entry again.
// 50 at 6, the entry of 100 at 8 (7.3333), the receipt of 50 at 10 (8);
// cancelled: 7.3333, with nothing in the log.
TEST_P(LibroCompraCortada, UnaCompraTerminadaTrasOtraEntradaQuedaDespuesEnLaHistoria) {
  FijaCarpetaBitacora();
  const QString bitacora = fs::Une(kDatos, "Bitacora.txt");
  int intercaladas = 0, conFila = 0;
  const auto revisa = [&](bool murio) {
    // Begun (its header there), its product not yet moved.
    if (!murio || !AbreEn(kDatos, "ComprasE.dbf", "ICOMENC")->FindKey({1}) || Existencia("P1") != 50) return;
    ++intercaladas;
    if (!Historia().isEmpty()) ++conFila;
    Movimiento(ConceptoInventarioInicial, {{"100", "P1", "8"}});
    EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, "P1", "CPROM_I"), 7.3333);
    Compras();  // finishes the receipt, and says so
    EXPECT_EQ(Mensajes(), QStringList{"La Recepción 1 se terminó de guardar al reiniciar"});
    ui::PuertaModal::LimpiaMensajes();
    EXPECT_EQ(Existencia("P1"), 200);
    EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, "P1", "CPROM_I"), 8);
    EXPECT_EQ(Historia(), (QStringList{"M|4|7.3333", "C|1|8"}));
    CancelaCompra("1");
    EXPECT_EQ(Existencia("P1"), 150);
    EXPECT_EQ(Numero(kTablaProductos, kTagClaveProducto, "P1", "CPROM_I"), 7.3333);
    EXPECT_FALSE(fs::Existe(bitacora) && fs::DeCp1252(fs::LeeBytes(bitacora)).contains("Costo promedio"));
  };
  prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "LibroCompraYMuere", {}, {{guardado::puntos::kEscrito, {}}},
                               revisa, 80);
  std::printf("[libro] compra cortada antes de su producto: %d veces, %d con su fila en la historia\n", intercaladas,
              conFila);
  EXPECT_GE(intercaladas, 1);
  EXPECT_GE(conFila, 1);
}

INSTANTIATE_TEST_SUITE_P(Cortada, LibroCompraCortada,
                         ::testing::Combine(::testing::Values(Opciones{"ConMovimientosConNegativas", true, true}),
                                            ::testing::Values(kCambioCortado)),
                         [](const auto& info) { return std::string(std::get<0>(info.param).nombre); });

INSTANTIATE_TEST_SUITE_P(
    Deshechas, LibroExistencias,
    ::testing::Combine(kOpciones,
                       ::testing::ValuesIn(ConAmbosRelojes(std::begin(kDeshechas), std::end(kDeshechas)))),
    [](const auto& info) { return NombreConReloj(std::get<0>(info.param), std::get<1>(info.param)); });
