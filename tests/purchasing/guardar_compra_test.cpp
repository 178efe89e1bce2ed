// Saving purchases as a buyer saves them: a receipt with its stock, costs,
// supplier balance, charge row, mirror, control files and log; a change;
// the key and description checks; the sale prices from the new cost; two
// stations receiving the same products at once; a station killed in the
// middle of a save, and of a receipt's cancel or change; the empty number;
// the buffer files.

#include "compras_prueba.h"
#include "foundation/cerrar.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_numero.h"
#include "inventory/Costeo.h"
#include "inventory/RecalculoExistencia.h"
#include "inventory/RegistroProducto.h"
#include "inventory/TotalesProveedor.h"
#include "platform/db/PuntosFalla.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Reloj.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/PuertaModal.h"
#include "foundation/UnidadTrabajo.h"
#include "purchasing/BuferCompra.h"
#include "purchasing/CancelaCompra.h"
#include "purchasing/Compras.h"
#include "purchasing/ConsultaCuePagar.h"
#include "purchasing/CxPDetalle.h"
#include "purchasing/GuardaCompra.h"
#include "purchasing/PoliticaCompras.h"
#include "support/Maneja.h"
#include "support/OcupaTabla.h"
#include "support/Proceso.h"
#include "foundation/rutinas_tablas.h"
#include "support/SeriesPrueba.h"
#include "support/SostieneRegistro.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>


namespace {

const QString kControlDatos = QStringLiteral("C:\\VRL\\DATOS\\Control\\03-2027");
const QString kControlPrograma = QStringLiteral("C:\\VRL\\Control\\03-2027");
// NumeroControlCompra at 10:00.
const QString kControl = QStringLiteral("41666");

class GuardaCompras : public ComprasPrueba {
 protected:
  void SetUp() override {
    ComprasPrueba::SetUp();
    fs::FijaAhora(QDateTime(QDate(2027, 3, 10), QTime(10, 0)));
    FijaLinea(ConfBitacora, "S");
    EscribeLineas(fs::Une(kDatos, "impuesto.cnf"), {"16"});
    QDir().mkpath(fs::Local(kControlDatos));
    QDir().mkpath(fs::Local(fs::Une(kDatos, "Bitacora")));
    AgregaProveedor("S", "ACEROS DEL NORTE", 500);
    Producto("P", "TORNILLO", 10, 5);
    auto conceptos = Abre("concepto.dbf");
    conceptos->Append();
    conceptos->FieldByName("NUMOV_MO").SetAsInteger(51);
    conceptos->FieldByName("CONCE_MO").SetAsString("COMPRA");
    conceptos->Post();
    // An earlier receipt, owing the supplier's balance: the new one is
    // number 5.
    auto e = Abre("ComprasE.dbf");
    e->Append();
    e->FieldByName("CLDOC_O").SetAsInteger(4);
    e->FieldByName("CLPRV_O").SetAsString("S");
    e->FieldByName("IMDOC_O").SetAsFloat(500);
    e->FieldByName("SALDO_O").SetAsFloat(500);
    e->FieldByName("proceso").SetAsString("G");
    e->Post();
    ui::PuertaModal::LimpiaMensajes();
  }

  void TearDown() override {
    compras_.reset();
    ComprasPrueba::TearDown();
  }

  static void Producto(const QString& clave, const QString& nombre, double existencia, double costo,
                       const QString& metodo = "PROM") {
    auto t = Abre("INVENTAR.DBF");
    TRegistroProducto p;
    p.CLPRO_I = clave;
    p.DSCPR_I = nombre;
    p.EXIST_I = existencia;
    p.ULCOS_I = Dinero::DeReal(costo);
    p.CPROM_I = Dinero::DeReal(costo);
    p.PPUBL_I = Dinero::DeReal(costo * 2);
    p.PIVA1_I = 16;
    p.PORC1_I = 100;
    p.TICOS_I = metodo;
    t->Append();
    p.Escribe(*t);
    t->Post();
  }

  // Product columns set after the product is made.
  static void FijaProducto(const QString& clave, const QList<std::pair<QString, QVariant>>& valores) {
    auto t = Abre("INVENTAR.DBF", "ICLPRO");
    ASSERT_TRUE(t->FindKey({clave}));
    t->Edit();
    for (const auto& [campo, valor] : valores) t->FieldByName(campo).SetValue(valor);
    t->Post();
  }

  static QString Valor(const QString& archivo, const QString& tag, const QVariant& clave, const char* campo) {
    auto t = Abre(archivo, tag);
    if (!t->FindKey({clave})) return "(no hay)";
    return t->FieldByName(campo).AsString();
  }
  static QString DeProducto(const QString& clave, const char* campo) { return Valor("INVENTAR.DBF", "ICLPRO", clave, campo); }
  static QString DeKardex(const QString& clave, const char* campo) { return Valor("Kardex.dbf", "CLPRO_I", clave, campo); }
  static QString DeProveedor(const char* campo) { return Valor("PROVEEDO.DBF", "ICLAPRO", "S", campo); }

  static QStringList Filas(const QString& archivo, const QStringList& campos) {
    auto t = Abre(archivo);
    QStringList filas;
    for (t->First(); !t->Eof(); t->Next()) {
      QStringList valores;
      for (const QString& c : campos) valores << t->FieldByName(c).AsString();
      filas << valores.join(u'|');
    }
    return filas;
  }

  TFormaCompras& Ventana(const QString& usuario = "0") {
    if (!compras_) compras_ = std::make_unique<TFormaCompras>();
    compras_->Usuario->setText(usuario);
    compras_->Show();
    QApplication::setActiveWindow(compras_.get());
    compras_->DisparaActivacion();
    return *compras_;
  }

  // A capture line as the grid leaves it once the product is completed.
  static void Linea(TFormaCompras& v, double cantidad, const QString& clave, double precio,
                    const QString& descripcion = {}) {
    db::Tabla& c = *v.TablaDeta;
    c.Append();
    c.FieldByName("CANTIDAD").SetAsFloat(cantidad);
    c.FieldByName("CLAVE").SetAsString(clave);
    auto p = Abre("INVENTAR.DBF", "ICLPRO");
    const bool producto = p->FindKey({clave});
    c.FieldByName("PRODUCTO").SetAsString(!descripcion.isEmpty() ? descripcion
                                          : producto            ? p->FieldByName("DSCPR_I").AsString()
                                                                : clave);
    c.FieldByName("PRECIO").SetAsFloat(precio);
    c.FieldByName("IMPUESTO").SetAsFloat(16);
    c.FieldByName("PCON_IVA").SetAsFloat(producto ? p->FieldByName("PORC1_I").AsFloat() : 0);
    c.Post();
  }

  // New, the supplier typed and left, the lines.
  TFormaCompras& NuevaRecepcion(const QList<std::tuple<double, QString, double>>& lineas,
                                const QString& proveedor = "S") {
    TFormaCompras& v = Ventana();
    v.Nuevo1->trigger();
    v.EditCLPRV_O->setFocus();
    prueba::Reescribe(v.EditCLPRV_O, proveedor);
    v.EditFEDOC_O->setFocus();
    for (const auto& [cantidad, clave, precio] : lineas) Linea(v, cantidad, clave, precio);
    v.CalculaTotalesCompra();
    return v;
  }

  static bool Navegando(const TFormaCompras& v) {
    return !v.Caja->isEnabled() && !v.BotonGuardar->isEnabled() && v.BotonNuevo->isEnabled() &&
           v.BotonCambios->isEnabled() && ui::Tag(v.BotonNuevo) == 0 && ui::Tag(v.BotonCambios) == 0;
  }

  // Account concepts: number, name and kind.
  static void Conceptos(const QList<std::tuple<int, const char*, const char*>>& conceptos) {
    auto t = Abre("concepto.dbf");
    for (const auto& [numero, nombre, tipo] : conceptos) {
      t->Append();
      t->FieldByName("NUMOV_MO").SetAsInteger(numero);
      t->FieldByName("CONCE_MO").SetAsString(nombre);
      t->FieldByName("TIPOO_MO").SetAsString(tipo);
      t->Post();
    }
  }

  // A payment typed into the receipt's account ("&Nuevo" and the movement
  // editor); the balance the account window shows then.
  static QString PagaEnSuCuenta(const QString& numero, const QString& concepto, const QString& importe) {
    TFormaCxPDetalle detalle;
    detalle.MuestraCxPDocumento(numero);
    ui::PuertaModal::Espera("TFormaMovimientoCxP", [&](QDialog& d) {
      prueba::Teclea(d, "EditTIMOV_CP", concepto);
      prueba::Teclea(d, "EditIMCUE_CP", importe);
      prueba::Pulsa(d, "BotonSi");
    });
    prueba::Pulsa(detalle, "BotonNuevo");
    return detalle.Saldo->text().remove(u' ');
  }

  // The receipt taken into change, its first line given `cantidad` and
  // saved with Ctrl+G.
  TFormaCompras& CambiaCantidad(const QString& numero, double cantidad) {
    TFormaCompras& v = Ventana();
    v.PosicionaCompra(numero);
    v.Modificar1->trigger();
    v.TablaDeta->First();
    v.TablaDeta->Edit();
    v.TablaDeta->FieldByName("CANTIDAD").SetAsFloat(cantidad);
    v.TablaDeta->Post();
    prueba::Tecla(v, "", Qt::Key_G, Qt::ControlModifier);
    return v;
  }

  // The cancel with the administrator's password; the question, when it is
  // asked, answered "Si".
  void CancelaRecepcion(int numero, bool pregunta) {
    TFormaCompras& v = Ventana();
    v.PosicionaCompra(QString::number(numero));
    prueba::RespondeClave("adm");
    if (pregunta) ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    v.Cancelar1->trigger();
  }

  std::unique_ptr<TFormaCompras> compras_;
};

TEST_F(GuardaCompras, UnaRecepcionNuevaConTodosSusEfectos) {
  TFormaCompras& v = NuevaRecepcion({{10, "P", 7}});
  EXPECT_EQ(v.Nombre->text(), "ACEROS DEL NORTE");
  EXPECT_EQ(v.EtiTotal->text().trimmed(), "$         81.20");
  prueba::Tecla(v, "", Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_TRUE(Navegando(v));
  EXPECT_EQ(v.EditCLDOC_O->text(), "5");
  EXPECT_EQ(v.TablaDeta->RecordCount(), 1);

  EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O", "CLPRV_O", "NOMBR_O", "SUBTO_O", "IMPMO_O", "IMDOC_O", "SALDO_O",
                                   "CONTROL", "TREFE_O", "MI", "proceso", "HORAF_F", "USUARIO"})
                .value(1),
            "5|S|ACEROS DEL NORTE|70|11.2|81.2|81.2|" + kControl + "|1|S|G|0|0");
  EXPECT_EQ(Filas("ComprasD.dbf", {"CLDOC_OD", "CONTROL", "CLPRO_OD", "CANTI_OD", "CUNIT_OD", "INICIAL", "FINAL",
                                   "PROVE_OD", "FEDOC_OD"}),
            QStringList{"5|" + kControl + "|P|10|7|10|20|S|10/03/2027"});
  EXPECT_EQ(DeProducto("P", "EXIST_I"), "20");
  EXPECT_EQ(DeProducto("P", "ULCOS_I"), "7");
  EXPECT_EQ(DeProducto("P", "CPROM_I"), "6");
  EXPECT_EQ(DeProducto("P", "FEULC_I"), "10/03/2027");
  EXPECT_EQ(DeKardex("P", "ENTRA_I"), "10");
  EXPECT_EQ(DeKardex("P", "INVEN_I"), "20");
  EXPECT_EQ(Filas("MOVIMIENTOS.DBF", {"CLDOC_MI", "CLPRO_MI", "TIMOV_MI", "CANTI_MI", "CONTROL"}),
            QStringList{"5|P|51|10|" + kControl});
  EXPECT_EQ(DeProveedor("SALDO_P"), "581.2");
  EXPECT_EQ(DeProveedor("COMPR_P"), "81.2");
  EXPECT_EQ(DeProveedor("FULCO_P"), "10/03/2027");
  EXPECT_EQ(Filas("CUEPAGAR.DBF", {"NUCOM_CP", "NUDOC_CP", "CLPRO_CP", "NOMBR_CP", "TIMOV_CP", "CONCE_CP",
                                   "OPERA_CP", "IMCUE_CP", "CARGO_CP", "SALDO_CP", "FEAPL_CP"}),
            QStringList{"5|5|S|ACEROS DEL NORTE|51|COMPRA|C|81.2|81.2|81.2|10/03/2027"});

  // The control files: the marker, the snapshot, the movement check and
  // the document log.
  EXPECT_EQ(fs::LeeLineas(fs::Une(kControlDatos, "Conse.dat")), QStringList{"R,5," + kControl});
  const QStringList fotos = QDir(fs::Local(kControlPrograma)).entryList({"CO-R5-*.con"});
  ASSERT_EQ(fotos.size(), 1);
  const QStringList foto = fs::LeeLineas(fs::Une(kControlPrograma, fotos[0]));
  ASSERT_EQ(foto.size(), 2);
  EXPECT_TRUE(foto[0].startsWith("CLDOC_O,5,CLPRV_O,S,")) << foto[0].toStdString();
  EXPECT_TRUE(foto[1].contains("CLPRO_OD,P,")) << foto[1].toStdString();
  EXPECT_EQ(fs::LeeLineas(fs::Une(kPrograma, "compras.dat")), QStringList{"O5-" + kControl});
  EXPECT_EQ(fs::LeeLineas(ArchivoHistorial(kDatos, u'C', "5")),
            QStringList{LineaHistorial("GUARDADA", "Usuario 0")});
  EXPECT_FALSE(fs::ExisteArchivo(fs::Une(kPrograma, kDiarioCompras)));
}

// A receipt's number is given once: three receipts of a table whose
// numbers start at 1 or run from 1001, the last or the middle header
// deleted by another station, and the next receipt takes the number after
// the three.
TEST_F(GuardaCompras, UnaRecepcionBorradaNoDevuelveSuNumero) {
  for (const qint64 primero : {1, 1001}) {
    for (const bool ultima : {true, false}) {
      SCOPED_TRACE(testing::Message() << primero << (ultima ? " última" : " de en medio"));
      // A company without receipts: the window closed, the table emptied.
      compras_.reset();
      VaciaTabla(kDatos, "ComprasE.dbf");
      {
        auto t = Abre("ComprasE.dbf");
        if (primero > 1) {
          t->Append();
          t->FieldByName("CLDOC_O").SetAsInteger(primero - 1);
          t->Post();
        }
      }
      prueba::OlvidaNumerosDados(kDatos);
      const auto guarda = [&] {
        TFormaCompras& v = NuevaRecepcion({{1, "P", 7}});
        prueba::Tecla(v, "", Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(Navegando(v));
        return v.EditCLDOC_O->text().toLongLong();
      };
      QList<qint64> dadas;
      for (int i = 0; i < 3; ++i) dadas << guarda();
      EXPECT_EQ(dadas, (QList<qint64>{primero, primero + 1, primero + 2}));
      {
        auto t = Abre("ComprasE.dbf", "ICOMENC");
        ASSERT_TRUE(t->FindKey({ultima ? primero + 2 : primero + 1}));
        t->Delete();
      }
      EXPECT_EQ(guarda(), primero + 3);
      EXPECT_EQ(Mensajes(), QStringList());
      ui::PuertaModal::LimpiaMensajes();
    }
  }
}

// A cancel whose later entries cannot be done again (the average was
// changed by hand between them, which the cost history does not hold)
// says so in the data folder's log, takes the reversal over what is on
// hand, and leaves the later receipt's row as its save recorded it.
TEST_F(GuardaCompras, UnaCancelacionQueNoPuedeRehacerLoPosteriorLoDiceEnLaBitacora) {
  FijaCarpetaBitacora();
  NuevaRecepcion({{10, "P", 7}}).Guardar1->trigger();  // receipt 5: 10 at 7 over 10 at 5, 6
  compras_.reset();
  FijaProducto("P", {{"CPROM_I", 6.5}});
  NuevaRecepcion({{20, "P", 9}}).Guardar1->trigger();  // receipt 6: 20 at 9 over 20 at 6.5, 7.75
  compras_.reset();
  ASSERT_EQ(DeProducto("P", "CPROM_I"), "7.75");
  const QStringList historia{"TIPO_HC", "CLDOC_HC", "EXIAN_HC", "CANTI_HC", "PROAN_HC", "PROME_HC", "MODO_HC", "ESTAD_HC"};
  const QString posterior = "C|6|20|20|6.5|7.75|P|";
  ASSERT_EQ(Filas("HistorialCostos.dbf", historia), (QStringList{"C|5|10|10|5|6|P|", posterior}));

  CancelaRecepcion(5, true);
  compras_.reset();
  EXPECT_EQ(Mensajes(), QStringList());
  // (7.75 × 40 − 10 × 7) ÷ 30.
  EXPECT_EQ(DeProducto("P", "EXIST_I") + u'|' + DeProducto("P", "CPROM_I"), "30|8");
  EXPECT_EQ(Filas("HistorialCostos.dbf", historia), (QStringList{"C|5|10|10|5|6|P|D", posterior}));
  const QString log = fs::DeCp1252(fs::LeeBytes(fs::Une(kDatos, "Bitacora.txt")));
  EXPECT_TRUE(log.contains("Costo promedio de P: al deshacer la compra 5 no se pudieron rehacer las entradas que le "
                           "siguieron"))
      << log.toStdString();
  EXPECT_TRUE(log.contains("quedó en 8 por la reversión sobre la existencia")) << log.toStdString();
}

// Another station holding a receipt's header in edit until the parent
// answers.
RUTINA_HIJA(RetieneCompra) {
  db::Tabla t;
  t.SetCarpeta(kDatos);
  t.SetNombreTabla("ComprasE.dbf");
  t.SetIndexName("ICOMENC");
  t.Open();
  if (!t.FindKey({argumentos.value(0).toLongLong()})) return 1;
  t.Edit();
  prueba::AvisaPadre("LISTO");
  prueba::EsperaPadre();
  t.Cancel();
  return 0;
}

// Another station holding a row in edit until the parent answers.
RUTINA_HIJA(SostieneRegistroCompra) { return prueba::SostieneRegistro(argumentos); }

// A product another station holds past the wait refuses a receipt's save
// and its cancel before anything is written, naming the product: the
// receipt stays captured (saved once the row is free), the saved one stays
// live with its stock and its supplier's total, and no journal is left.
TEST_F(GuardaCompras, UnProductoRetenidoPorOtraEstacionRechazaLaRecepcionYSuCancelacionSinEscribirNada) {
  const auto retenido = [](const std::function<void()>& mientras) {
    prueba::ProcesoHijo otra("SostieneRegistroCompra", {kDatos, "INVENTAR.DBF", "ICLPRO", "P"});
    ASSERT_EQ(otra.EsperaLinea(), "LISTO");
    mientras();
    otra.Envia("YA");
    EXPECT_EQ(otra.Espera(), 0);
  };
  TFormaCompras& v = NuevaRecepcion({{10, "P", 7}});
  retenido([&] { prueba::Tecla(v, "", Qt::Key_G, Qt::ControlModifier); });
  EXPECT_EQ(Mensajes(), QStringList{"El producto P está en uso en otra estación; no se guardó el documento"});
  EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O"}), QStringList{"4"});
  EXPECT_EQ(Filas("CUEPAGAR.DBF", {"NUCOM_CP"}), QStringList());
  EXPECT_EQ(DeProveedor("COMPR_P"), "");
  EXPECT_EQ(DeProducto("P", "EXIST_I"), "10");
  EXPECT_FALSE(fs::ExisteArchivo(fs::Une(kPrograma, kDiarioCompras)));
  EXPECT_EQ(ui::Tag(v.BotonNuevo), 1);
  EXPECT_EQ(v.TablaDeta->RecordCount(), 1);
  ui::PuertaModal::LimpiaMensajes();
  prueba::Tecla(v, "", Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(v.EditCLDOC_O->text(), "5");
  EXPECT_EQ(DeProducto("P", "EXIST_I"), "20");

  retenido([&] { CancelaRecepcion(5, true); });
  EXPECT_EQ(Mensajes(),
            QStringList{"No se pudo cancelar la compra 5: El producto P está en uso en otra estación"});
  EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O", "STDOC_O"}), (QStringList{"4|", "5|"}));
  EXPECT_EQ(DeProducto("P", "EXIST_I"), "20");
  EXPECT_EQ(DeProveedor("COMPR_P"), "81.2");
  EXPECT_FALSE(fs::ExisteArchivo(fs::Une(kPrograma, kDiarioCompras)));
  ui::PuertaModal::LimpiaMensajes();
  CancelaRecepcion(5, true);
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O", "STDOC_O"}), (QStringList{"4|", "5|C"}));
  EXPECT_EQ(DeProducto("P", "EXIST_I"), "10");
  EXPECT_EQ(DeProveedor("COMPR_P"), "0");
}

RUTINA_HIJA(OcupaTabla) { return prueba::OcupaTabla(argumentos); }

// Kardex.dbf held by another station past the wait refuses the receipt
// before anything is written, naming the table; once free the same
// receipt saves with its totals.
// A table the receipt writes held by another station past the wait: the
// save is refused naming it, nothing written; once free, the same capture
// saves with its stock, totals and cost layer (a first-in-first-out
// product).
TEST_F(GuardaCompras, UnaTablaOcupadaRechazaLaRecepcionSinEscribirNada) {
  Producto("A", "ALAMBRE", 10, 5, "PEPS");
  int recibidas = 0;
  for (const char* tabla : {"Kardex.dbf", "Costeo.dbf"}) {
    SCOPED_TRACE(tabla);
    const auto quedan = [&] {
      EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O"}).size(), 1 + recibidas);
      EXPECT_EQ(DeProducto("A", "EXIST_I"), QString::number(10 + 10 * recibidas));
      EXPECT_EQ(DeKardex("A", "ENTRA_I"), recibidas ? QString::number(10 * recibidas) : "(no hay)");
      EXPECT_EQ(Filas("Costeo.dbf", {"CLPRO_I", "CANTI_I"}), QStringList(recibidas, "A|10"));
    };
    compras_.reset();
    TFormaCompras& v = NuevaRecepcion({{10, "A", 7}});
    {
      prueba::ProcesoHijo otra("OcupaTabla", {kDatos, tabla});
      ASSERT_EQ(otra.EsperaLinea(), "LISTO");
      ui::PuertaModal::LimpiaMensajes();
      prueba::Tecla(v, "", Qt::Key_G, Qt::ControlModifier);
      otra.Envia("");
      EXPECT_EQ(otra.Espera(), 0);
    }
    EXPECT_EQ(Mensajes(), QStringList{QStringLiteral("La tabla %1 está ocupada por otra estación; no se guardó el "
                                                     "documento. Vuelva a intentarlo en un momento")
                                          .arg(tabla)});
    quedan();
    EXPECT_EQ(ui::Tag(v.BotonNuevo), 1);
    ui::PuertaModal::LimpiaMensajes();
    prueba::Tecla(v, "", Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Mensajes(), QStringList());
    EXPECT_EQ(v.EditCLDOC_O->text(), QString::number(5 + recibidas));
    ++recibidas;
    quedan();
  }
}

// A full disk from each write of a receipt on (every table write failing
// from the n-th): the save is refused whole, or stops half done and the
// buyer is told so, and the window's next start finishes it once and says
// so. Stock, Kardex.dbf, the cost layers and the lines are then those of
// the receipts saved once.
TEST_F(GuardaCompras, UnDiscoLlenoEnCadaEscrituraDeLaRecepcionLaDejaTerminadaUnaVezAlReiniciar) {
  Producto("A", "ALAMBRE", 10, 5, "PEPS");
  const QString punto = QString::fromLatin1(db::puntos::kAntesDeEscribir);
  int recibidas = 0, limpias = 0;
  for (int n = 1; limpias < 2; ++n) {
    SCOPED_TRACE(n);
    ASSERT_LT(n, 80);
    compras_.reset();
    TFormaCompras& v = NuevaRecepcion({{10, "A", 7}});
    ui::PuertaModal::LimpiaMensajes();
    falla::ArmaError(punto, n, 1000);
    prueba::Tecla(v, "", Qt::Key_G, Qt::ControlModifier);
    falla::Desarma();
    const QStringList dichos = Mensajes();
    const bool hecho = dichos.isEmpty() && Navegando(v);
    const bool detenido = dichos.size() == 1 && dichos[0].startsWith("No se terminó de guardar la Recepción ") &&
                          dichos[0].contains(". Lo hecho se conserva: pulse Guardar para terminar");
    // Refused whole: the write's error alone (the header's in the window's
    // own words).
    if (!hecho && !detenido) {
      ASSERT_EQ(dichos.size(), 1);
    }
    compras_.reset();
    ui::PuertaModal::LimpiaMensajes();
    Ventana();
    if (detenido) {
      ASSERT_EQ(Mensajes().size(), 1) << Mensajes().join(u'|').toStdString();
      EXPECT_TRUE(Mensajes()[0].startsWith("La Recepción ") &&
                  Mensajes()[0].endsWith(" se terminó de guardar al reiniciar"))
          << Mensajes()[0].toStdString();
    } else {
      EXPECT_EQ(Mensajes(), QStringList());
    }
    if (hecho || detenido) ++recibidas;
    limpias = hecho ? limpias + 1 : 0;
    EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O"}).size(), 1 + recibidas);
    EXPECT_EQ(Filas("ComprasD.dbf", {"CLPRO_OD"}).size(), recibidas);
    EXPECT_EQ(DeProducto("A", "EXIST_I"), QString::number(10 + 10 * recibidas));
    EXPECT_EQ(DeKardex("A", "ENTRA_I"), recibidas ? QString::number(10 * recibidas) : "(no hay)");
    EXPECT_EQ(Filas("Costeo.dbf", {"CLPRO_I", "CANTI_I"}), QStringList(recibidas, "A|10"));
    EXPECT_EQ(Filas("CUEPAGAR.DBF", {"NUCOM_CP"}).size(), recibidas);
  }
}

TEST_F(GuardaCompras, UnCambioAplicaSoloLaDiferencia) {
  TFormaCompras& v = NuevaRecepcion({{10, "P", 7}});
  v.Guardar1->trigger();
  ASSERT_EQ(v.EditCLDOC_O->text(), "5");
  const QString guardada = LineaHistorial("GUARDADA", "Usuario 0");
  fs::FijaAhora(QDateTime(QDate(2027, 3, 10), QTime(11, 0)));

  v.Modificar1->trigger();
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(ui::Tag(v.BotonCambios), 1);
  EXPECT_TRUE(v.Caja->isEnabled());
  EXPECT_EQ(v.ClavesAnterioresCompra, QStringList{"P"});
  EXPECT_EQ(v.CantidadesAnterioresCompra, QStringList{"10"});
  // Proceso "N" while the change lasts.
  EXPECT_EQ(Valor("ComprasE.dbf", "ICOMENC", 5, "proceso"), "N");
  v.TablaDeta->First();
  v.TablaDeta->Edit();
  v.TablaDeta->FieldByName("CANTIDAD").SetAsFloat(12);
  v.TablaDeta->Post();
  v.Guardar1->trigger();
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_TRUE(Navegando(v));

  EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O", "IMDOC_O", "SALDO_O", "CONTROL", "proceso"}).value(1),
            "5|97.44|97.44|" + kControl + "|G");
  EXPECT_EQ(Filas("ComprasD.dbf", {"CLDOC_OD", "CANTI_OD", "INICIAL", "FINAL"}), QStringList{"5|12|10|22"});
  EXPECT_EQ(DeProducto("P", "EXIST_I"), "22");
  // The cost the version before left goes back (10 at 5) before the new
  // line averages in: (10 × 5 + 12 × 7) / 22.
  EXPECT_EQ(DeProducto("P", "CPROM_I"), "6.0909");
  EXPECT_EQ(DeProducto("P", "ULCOS_I"), "7");
  // The totals row counts each unit received once: the old lines' entries
  // go back before the new ones are added.
  EXPECT_EQ(DeKardex("P", "ENTRA_I"), "12");
  EXPECT_EQ(DeKardex("P", "EXIST_I"), "12");
  EXPECT_EQ(Filas("MOVIMIENTOS.DBF", {"CLDOC_MI", "CANTI_MI", "TIMOV_MI"}), QStringList{"5|12|51"});
  EXPECT_EQ(DeProveedor("SALDO_P"), "597.44");
  EXPECT_EQ(DeProveedor("COMPR_P"), "97.44");
  EXPECT_EQ(Filas("CUEPAGAR.DBF", {"NUCOM_CP", "IMCUE_CP", "CARGO_CP", "SALDO_CP"}), QStringList{"5|97.44|97.44|97.44"});
  EXPECT_EQ(fs::LeeLineas(ArchivoHistorial(kDatos, u'C', "5")),
            (QStringList{guardada, LineaHistorial("MODIFICADA", "Usuario 0"),
                         LineaHistorial("GUARDADA", "Usuario 0")}));
  // Two snapshots, one per save.
  EXPECT_EQ(QDir(fs::Local(kControlPrograma)).entryList({"CO-R5-*.con"}).size(), 2);

  // A receipt another station holds in edit is not changed here.
  prueba::ProcesoHijo otra("RetieneCompra", {"5"});
  ASSERT_EQ(otra.EsperaLinea(), "LISTO");
  v.Modificar1->trigger();
  EXPECT_EQ(Mensajes(), QStringList{"La Recepción 5 está en uso en otra estación"});
  EXPECT_TRUE(Navegando(v));
  otra.Envia("YA");
  EXPECT_EQ(otra.Espera(), 0);
}

TEST_F(GuardaCompras, ClavesInexistentesComentariosYDescripcionCambiada) {
  Producto("Q", "ARANDELA", 0, 3);
  TFormaCompras& v = NuevaRecepcion({{1, "ZZZ", 1}, {1, "COMENTARIO", 0}});
  Linea(v, 2, "Q", 9, "OTRA COSA");
  v.Guardar1->trigger();
  EXPECT_EQ(Mensajes(), (QStringList{"No se encontro esta CLAVE ZZZ",
                                     "La Descripción no corresponde al producto Q se calculara el precio"}));
  // The comment is kept as a line; the changed description takes the
  // product's and its last cost.
  EXPECT_EQ(Filas("ComprasD.dbf", {"CLPRO_OD", "DESCR_OD", "CUNIT_OD"}),
            (QStringList{"COMENTARIO|COMENTARIO|0", "Q|ARANDELA|3"}));
  EXPECT_EQ(DeProducto("Q", "EXIST_I"), "2");
  EXPECT_EQ(DeProducto("Q", "ULCOS_I"), "3");
  // Stock 0: the average is the new cost.
  EXPECT_EQ(DeProducto("Q", "CPROM_I"), "3");
}

TEST_F(GuardaCompras, LaCaducidadSeNormaliza) {
  fs::FijaAhora(QDateTime(QDate(2027, 3, 10), QTime(10, 0)));
  const std::pair<const char*, const char*> casos[] = {
      {"311224", "31/12/24"}, {"31/12/2024", "31/12/2024"}, {"31/99/24x", "10/03/2027"}, {"", ""}, {"ab12cd", "ab/12/cd"},
      {"1/2/2025", "01/02/2025"}};
  for (const auto& [texto, esperado] : casos) EXPECT_EQ(NormalizaCaducidad(texto), esperado) << texto;
}

TEST_F(GuardaCompras, LosPreciosDeVentaSeCalculanDelCostoNuevo) {
  FijaLinea(ConfCalculaPrecios, "S");
  Producto("A", "ALAMBRE", 10, 5, "PEPS");
  FijaProducto("A", {{"PORC4_I", 1.0}, {"PLIS4_I", 99.0}, {"PORC5_I", 1.01}});
  Producto("B", "BISAGRA", 10, 5, "PROM");
  Producto("C", "CANDADO", 10, 5, "PRO");
  Producto("D", "DADO", 10, 5, "UEPS");
  TFormaCompras& v = NuevaRecepcion({{10, "A", 7}, {10, "B", 7}, {10, "C", 7}, {10, "D", 7}});
  v.Guardar1->trigger();
  EXPECT_EQ(Mensajes(), QStringList());
  struct Caso {
    const char* clave;
    const char *promedio, *publico, *lista4, *minimo;
  };
  // Percentage 1.00 leaves its price, 1.01 computes it; the average methods
  // ("PROM", and "PRO" as the column may keep it) price from the new average.
  for (const Caso& c : {Caso{"A", "7", "14", "99", "7.07"}, Caso{"B", "6", "12", "", ""}, Caso{"C", "6", "12", "", ""},
                        Caso{"D", "7", "14", "", ""}}) {
    SCOPED_TRACE(c.clave);
    EXPECT_EQ(DeProducto(c.clave, "CPROM_I"), c.promedio);
    EXPECT_EQ(DeProducto(c.clave, "PPUBL_I"), c.publico);
    EXPECT_EQ(DeProducto(c.clave, "PLIS4_I"), c.lista4);
    EXPECT_EQ(DeProducto(c.clave, "PMINI_I"), c.minimo);
  }
  // The line's client price is the new public price.
  EXPECT_EQ(Filas("ComprasD.dbf", {"CLPRO_OD", "PRECL_OD"}), (QStringList{"A|14", "B|12", "C|12", "D|14"}));
  // Only the last-in-first-out and first-in-first-out products get a layer.
  EXPECT_EQ(Filas("Costeo.dbf", {"CLDOC_I", "CLPRO_I", "CANTI_I", "FECHA_I"}),
            (QStringList{"5|A|10|10/03/2027", "5|D|10|10/03/2027"}));

  // "Por Costo Mayor": price 10, last cost 9 (a 10 % discount), average 12.
  Producto("E", "ESCUADRA", 10, 15, "PEPS");
  FijaProducto("E", {{"CPROM_I", 15.0}});
  v.PorCostoPromedio1->setChecked(true);
  v.Nuevo1->trigger();
  v.EditCLPRV_O->setFocus();
  prueba::Reescribe(v.EditCLPRV_O, "S");
  v.EditFEDOC_O->setFocus();
  Linea(v, 10, "E", 10);
  v.TablaDeta->Edit();
  v.TablaDeta->FieldByName("DESCUENTO").SetAsFloat(10);
  v.TablaDeta->Post();
  FijaProducto("E", {{"TICOS_I", "PROM"}});
  v.Guardar1->trigger();
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(DeProducto("E", "ULCOS_I"), "9");
  EXPECT_EQ(DeProducto("E", "CPROM_I"), "12");
  EXPECT_EQ(DeProducto("E", "PPUBL_I"), "24");
}

TEST_F(GuardaCompras, ConPoliticaDePreciosCadaPartidaAbreSuVentana) {
  FijaLinea(ConfCalculaPrecios, "S");
  FijaLinea(ConfPrecioEnCompra, "S");
  Producto("B", "BISAGRA", 0, 5);
  QStringList vistas;
  const auto responde = [&vistas](QDialog& d) {
    auto& p = static_cast<TFormaPoliticaCompras&>(d);
    vistas << d.windowTitle() + "|" + p.LabelProducto->text() + "|" + p.LabelCosto->text();
    d.reject();
  };
  ui::PuertaModal::Espera("TFormaPoliticaCompras", responde);
  ui::PuertaModal::Espera("TFormaPoliticaCompras", responde);
  TFormaCompras& v = NuevaRecepcion({{1, "P", 7}, {2, "B", 8}});
  v.Guardar1->trigger();
  EXPECT_EQ(vistas, (QStringList{"Política de Precios|TORNILLO|Costo   7.00", "Política de Precios|BISAGRA|Costo   8.00"}));
  // No price is computed besides the window.
  EXPECT_EQ(DeProducto("P", "PPUBL_I"), "10");
  EXPECT_EQ(DeProducto("P", "EXIST_I"), "11");
}

TEST_F(GuardaCompras, SinNumeroNoSeEscribeNadaNiDesdeLaPreguntaDeCierre) {
  const QStringList encabezados = Filas("ComprasE.dbf", {"CLDOC_O"});
  TFormaCompras& v = NuevaRecepcion({{10, "P", 7}});
  v.EditCLDOC_O->setFocus();
  prueba::Reescribe(v.EditCLDOC_O, "");
  v.EditFEDOC_O->setFocus();
  v.Guardar1->trigger();
  EXPECT_EQ(Mensajes(), QStringList{"Falta el Número de Documento"});
  EXPECT_EQ(ui::Tag(v.BotonNuevo), 1);
  EXPECT_EQ(v.TablaDeta->RecordCount(), 1);
  // Through the close question the window stays with the document.
  ui::PuertaModal::LimpiaMensajes();
  prueba::RespondeCierre(1);
  v.Close();
  EXPECT_EQ(Mensajes(), QStringList{"Falta el Número de Documento"});
  EXPECT_TRUE(v.isVisible());
  EXPECT_EQ(ui::Tag(v.BotonNuevo), 1);
  EXPECT_EQ(v.TablaDeta->RecordCount(), 1);
  EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O"}), encabezados);
  EXPECT_EQ(DeProducto("P", "EXIST_I"), "10");
  EXPECT_EQ(DeProveedor("SALDO_P"), "500");
  EXPECT_FALSE(fs::ExisteArchivo(fs::Une(kPrograma, kDiarioCompras)));

  // With its number the close question saves it and the window closes.
  prueba::Reescribe(v.EditCLDOC_O, "5");
  v.EditFEDOC_O->setFocus();
  ui::PuertaModal::LimpiaMensajes();
  prueba::RespondeCierre(1);
  v.Close();
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_FALSE(v.isVisible());
  EXPECT_EQ(DeProducto("P", "EXIST_I"), "20");
  EXPECT_EQ(DeProveedor("SALDO_P"), "581.2");
}

TEST_F(GuardaCompras, LosArchivosIntermediosGuardanYLeenLasPartidas) {
  Producto("A", "ALAMBRE", 0, 1);
  Producto("B", "BISAGRA", 0, 2);
  TFormaCompras& v = NuevaRecepcion({{1, "A", 1.5}, {2, "B", 2.25}, {3, "P", 3}});
  v.Nombre->setText(QString(70, u'N'));
  v.GuardaPartidasEnBufer();
  v.GuardaEncabezadoEnBufer();
  const QByteArray partidas = fs::LeeBytes(fs::Une(kPrograma, kBuferPartidasCompra));
  ASSERT_EQ(partidas.size(), 390);
  QStringList guardadas;
  for (const PartidaBuferCompra& p : DecodificaPartidasBuferCompra(partidas))
    guardadas << p.clave + "=" + QString::number(p.cantidad) + "x" + QString::number(p.precio);
  EXPECT_EQ(guardadas, (QStringList{"P=3x3", "B=2x2.25", "A=1x1.5"}));
  const QByteArray encabezado = fs::LeeBytes(fs::Une(kPrograma, kBuferEncabezadoCompra));
  ASSERT_EQ(encabezado.size(), 328);
  EXPECT_EQ(static_cast<unsigned char>(encabezado[32]), 60);
  EXPECT_EQ(encabezado.mid(33, 60), QByteArray(60, 'N'));
  EXPECT_EQ(DecodificaEncabezadoBuferCompra(encabezado).proveedor, "S");

  // Read back into an empty capture: the order the lines had.
  v.VaciaCapturaCompra();
  v.CargaBuferCompra();
  QStringList leidas;
  for (v.TablaDeta->First(); !v.TablaDeta->Eof(); v.TablaDeta->Next())
    leidas << v.TablaDeta->FieldByName("CLAVE").AsString();
  EXPECT_EQ(leidas, (QStringList{"A", "B", "P"}));
  EXPECT_EQ(v.Nombre->text(), QString(60, u'N'));
  // An empty capture gives an empty file.
  v.VaciaCapturaCompra();
  v.GuardaPartidasEnBufer();
  EXPECT_EQ(fs::LeeBytes(fs::Une(kPrograma, kBuferPartidasCompra)).size(), 0);
}

TEST_F(GuardaCompras, UnaDevolucionBajaLaExistenciaYEscribeSusMovimientos) {
  // No command reaches the return kind; the window is switched by code.
  FijaLinea(ConfExistenciasNegativas, "N");
  FijaLinea(ConfIntegraMovimientos, "SI");
  Producto("Q", "ARANDELA", 2, 3);
  TFormaCompras& v = Ventana();
  v.TextoTipoCompra = kDevolucionCompra;
  v.CambiaTipoCompra(u'D');
  v.MovimientosCompra = u'S';
  v.Nuevo1->trigger();
  v.EditCLPRV_O->setFocus();
  prueba::Reescribe(v.EditCLPRV_O, "S");
  v.EditFEDOC_O->setFocus();
  Linea(v, 3, "Q", 3);
  Linea(v, 1, "P", 5);
  v.Guardar1->trigger();
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(Filas("DevolCom.DBF", {"CLDOC_O", "TREFE_O", "proceso"}), QStringList{"1|1|G"});
  // The stock clamped at zero; the totals keep the whole exit.
  EXPECT_EQ(DeProducto("Q", "EXIST_I"), "0");
  EXPECT_EQ(DeProducto("Q", "ULCOS_I"), "3");
  EXPECT_EQ(DeKardex("Q", "ENTRA_I"), "-3");
  EXPECT_EQ(DeKardex("Q", "INVEN_I"), "-1");
  EXPECT_EQ(DeProducto("P", "EXIST_I"), "9");
  const QString documento = "P1-" + kControl;
  EXPECT_EQ(Filas("Movinven.DBF", {"CLDOC_MI", "CLPRO_MI", "TIMOV_MI", "NUDOC_MI", "CANTI_MI", "BANAF_MI", "CLPRV_MI"}),
            (QStringList{"1|Q|2|" + documento + "|3|C|S", "1|P|2|" + documento + "|1|C|S"}));
  // Returns touch neither the supplier nor the payables, and keep no mirror.
  EXPECT_EQ(DeProveedor("SALDO_P"), "500");
  EXPECT_EQ(Filas("CUEPAGAR.DBF", {"NUCOM_CP"}), QStringList());
  EXPECT_EQ(Filas("MOVIMIENTOS.DBF", {"CLDOC_MI"}), QStringList());
  // Its rows are there: nothing for the movement check.
  EXPECT_FALSE(fs::ExisteArchivo(fs::Une(kPrograma, "compras.dat")) &&
               fs::LeeLineas(fs::Une(kPrograma, "compras.dat")).contains(documento));
}

TEST_F(GuardaCompras, SinLaCarpetaDeDatosNoSeGuardaYCerrarNoPregunta) {
  TFormaCompras& v = NuevaRecepcion({{10, "P", 7}});
  const QString datos = fs::Local(kDatos);
  ASSERT_TRUE(QDir().rename(datos, datos + "_fuera"));
  v.Guardar1->trigger();
  ASSERT_TRUE(QDir().rename(datos + "_fuera", datos));
  EXPECT_EQ(Mensajes(), QStringList{"No es Posible Guardar los Datos...error de conexión...\r Se Recomienda revisar su "
                                    "red y REINICIAR EL PROGRAMA"});
  EXPECT_TRUE(v.SinConexionCompras);
  EXPECT_FALSE(v.TablaComprasE->Active());
  // Closing asks nothing and touches no closed table.
  ui::PuertaModal::LimpiaMensajes();
  v.Close();
  EXPECT_FALSE(v.isVisible());
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(DeProducto("P", "EXIST_I"), "10");
  EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O"}), QStringList{"4"});
}

// The folder gone only at the save's second look (here while the message
// of a key that is no product is on screen): the tables close and so does
// the window; nothing is written, the journal keeps the document.
TEST_F(GuardaCompras, LaCarpetaQueFaltaAlSegundoVistazoCierraTablasYVentana) {
  TFormaCompras& v = NuevaRecepcion({{10, "P", 7}});
  Linea(v, 1, "NOHAY", 3);
  const QString datos = fs::Local(kDatos);
  bool fuera = false;
  ui::PuertaModal::Espera("TDialogo", [&](QDialog& d) {
    fuera = QDir().rename(datos, datos + "_fuera");
    static_cast<ui::Forma&>(d).Close();
  });
  v.Guardar1->trigger();
  ASSERT_TRUE(fuera);
  ASSERT_TRUE(QDir().rename(datos + "_fuera", datos));
  EXPECT_EQ(Mensajes(), (QStringList{"No se encontro esta CLAVE NOHAY",
                                     "No es Posible Guardar los Datos...error de conexión...\r Se Recomienda revisar "
                                     "su red y REINICIAR EL PROGRAMA"}));
  EXPECT_TRUE(v.SinConexionCompras);
  for (const db::Tabla* t : {v.TablaComprasE, v.TablaComprasD, v.TablaInventario})
    EXPECT_FALSE(t->Active()) << t->NombreTabla().toStdString();
  EXPECT_FALSE(v.isVisible());
  EXPECT_EQ(DeProducto("P", "EXIST_I"), "10");
  EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O"}), QStringList{"4"});
  EXPECT_TRUE(fs::ExisteArchivo(fs::Une(kPrograma, kDiarioCompras)));
}

// The close question's "No" drops the document and writes the marker file
// again, with the number shown once more.
TEST_F(GuardaCompras, DescartarAlCerrarReescribeElConsecutivo) {
  const QString conse = fs::Une(kControlDatos, "Conse.dat");
  TFormaCompras& v = NuevaRecepcion({{10, "P", 7}});
  EXPECT_EQ(fs::LeeLineas(conse), QStringList{"R,5," + kControl});
  fs::FijaAhora(QDateTime(QDate(2027, 3, 10), QTime(11, 0)));
  prueba::RespondeCierre(2);
  v.Close();
  EXPECT_FALSE(v.isVisible());
  EXPECT_TRUE(Navegando(v));
  EXPECT_EQ(v.EditCLDOC_O->text(), "4");
  EXPECT_EQ(fs::LeeLineas(conse), QStringList{"R,4," + kControl});
  EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O"}), QStringList{"4"});
  EXPECT_EQ(Mensajes(), QStringList());
}

// Configuration line 1 "NO" (tables worked closed): after a save the
// window's tables are read again and the document saved is shown; "SI"
// leaves them open as they were.
TEST_F(GuardaCompras, SinTablasAbiertasElGuardadoLeeDeNuevoLasTablas) {
  struct Caso {
    const char* linea;
    const char* numero;
    const char* existencia;
    QStringList leidas;
  };
  // Either way the save moves the header from the station's copy to the
  // shared table.
  const Caso casos[] = {
      {"NO", "5", "20",
       {"ComprasE.dbf", "ComprasE.dbf", "COMPRASD.DBF", "INVENTAR.DBF", "Cuepagar.DBF", "PROVEEDO.DBF"}},
      {"SI", "6", "30", {"ComprasE.dbf"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linea);
    compras_.reset();
    FijaLinea(ConfBasesAbiertas, c.linea);
    TFormaCompras& v = NuevaRecepcion({{10, "P", 7}});
    const std::vector<db::Tabla*> tablas = {v.TablaComprasE, v.TablaComprasD, v.TablaInventario, v.TablaCuPagar,
                                            v.TablaProveedor};
    QStringList leidas;
    for (db::Tabla* t : tablas)
      t->AfterOpen = [&leidas](db::Dataset& d) { leidas << static_cast<db::Tabla&>(d).NombreTabla(); };
    v.Guardar1->trigger();
    for (db::Tabla* t : tablas) t->AfterOpen = nullptr;
    EXPECT_EQ(Mensajes(), QStringList());
    EXPECT_EQ(leidas, c.leidas);
    EXPECT_TRUE(Navegando(v));
    EXPECT_EQ(v.EditCLDOC_O->text(), c.numero);
    EXPECT_EQ(v.TablaComprasE->FieldByName("CLDOC_O").AsString(), c.numero);
    EXPECT_EQ(v.TablaDeta->RecordCount(), 1);
    EXPECT_EQ(DeProducto("P", "EXIST_I"), c.existencia);
  }
}

TEST_F(GuardaCompras, LosPagosDeUnaCompraYLasPartidasCanceladas) {
  struct Fila {
    qint64 numero;
    int concepto;
    const char* operacion;
    const char* estado;
    double importe, saldo;
  };
  auto cuentas = Abre("CUEPAGAR.DBF");
  for (const Fila& f : {Fila{5, 51, "C", "", 100, 100}, Fila{6, 51, "C", "", 100, 40}, Fila{7, 51, "C", "C", 100, 100},
                        Fila{8, 51, "C", "C", 100, 0}, Fila{9, 51, "C", "", 100, 100}, Fila{9, 7, "A", "", 100, 0},
                        Fila{10, 51, "C", "", 100, 100}, Fila{10, 2, "C", "", 30, 0}}) {
    cuentas->Append();
    cuentas->FieldByName("NUCOM_CP").SetAsInteger(f.numero);
    cuentas->FieldByName("NUDOC_CP").SetAsString(QString::number(f.numero));
    cuentas->FieldByName("TIMOV_CP").SetAsInteger(f.concepto);
    cuentas->FieldByName("OPERA_CP").SetAsString(f.operacion);
    cuentas->FieldByName("STATU_CP").SetAsString(f.estado);
    cuentas->FieldByName("IMCUE_CP").SetAsFloat(f.importe);
    cuentas->FieldByName("SALDO_CP").SetAsFloat(f.saldo);
    cuentas->Post();
  }
  cuentas.reset();
  struct Caso {
    qint64 numero;
    bool tienePagos, sinCancelar;
  };
  // No rows: nothing paid; a charge owed whole: nothing paid; one partly
  // paid: paid; a cancelled one owed whole counts against the deletion; a
  // payment row whose charge still shows the whole amount (a bulk payment
  // of a former version): paid; a second charge is no payment.
  for (const Caso& c : {Caso{4, false, true}, Caso{5, false, true}, Caso{6, true, true}, Caso{7, false, false},
                        Caso{8, true, true}, Caso{9, true, true}, Caso{10, false, true}}) {
    SCOPED_TRACE(c.numero);
    EXPECT_EQ(TienePagosCompra(kDatos, c.numero), c.tienePagos);
    EXPECT_EQ(PagosSinCancelar(kDatos, QString::number(c.numero)), c.sinCancelar);
  }

  auto lineas = Abre("ComprasD.dbf", "ICOMDET");
  for (const auto& [numero, control] : {std::pair{"5", 1}, std::pair{"5", 2}, std::pair{"6", 1}, std::pair{"5", 1}}) {
    lineas->Append();
    lineas->FieldByName("CLDOC_OD").SetAsString(numero);
    lineas->FieldByName("CONTROL").SetAsInteger(control);
    lineas->Post();
  }
  EXPECT_EQ(MarcaPartidasCanceladas(*lineas, "5", "1"), 2);
  EXPECT_EQ(Filas("ComprasD.dbf", {"CLDOC_OD", "CONTROL", "TREGI_OD"}), (QStringList{"5|1|C", "5|2|", "6|1|", "5|1|C"}));
  // A run again finds them marked.
  EXPECT_EQ(MarcaPartidasCanceladas(*lineas, "5", "1"), 0);
}

// The payments of a receipt stay with it, whatever the purchase window
// does: paid in full by "Pago Masivo", its cancel ends without a word and
// the payment stays listed; partly paid through its account, a change keeps
// what was paid and its cancel ends without a word too; a receipt without
// payments cancels. The receipt's balance, its charge row and the account's
// rows agree all along.
TEST_F(GuardaCompras, LosPagosDeUnaRecepcionSeConservan) {
  Conceptos({{7, "Efectivo", "A"}, {3, "Abono", "A"}});
  // Receipts 5, 6 and 7, each 10 x 10 and its tax: 116.00.
  for (int i = 0; i < 3; ++i) {
    TFormaCompras& v = NuevaRecepcion({{10, "P", 10}});
    v.Guardar1->trigger();
  }
  ASSERT_EQ(Filas("ComprasE.dbf", {"CLDOC_O", "SALDO_O"}), (QStringList{"4|500", "5|116", "6|116", "7|116"}));
  const auto cuenta = [](int numero) {
    QStringList filas;
    auto t = Abre("CUEPAGAR.DBF");
    for (t->First(); !t->Eof(); t->Next())
      if (t->FieldByName("NUCOM_CP").AsInteger() == numero)
        filas << QStringList{t->FieldByName("TIMOV_CP").AsString(), t->FieldByName("IMCUE_CP").AsString(),
                             t->FieldByName("SALDO_CP").AsString()}
                     .join(u'|');
    return filas;
  };
  const auto compra = [](int numero) {
    return Valor("ComprasE.dbf", "ICOMENC", numero, "STDOC_O") + u'|' +
           Valor("ComprasE.dbf", "ICOMENC", numero, "IMDOC_O") + u'|' +
           Valor("ComprasE.dbf", "ICOMENC", numero, "ABONO_O") + u'|' +
           Valor("ComprasE.dbf", "ICOMENC", numero, "SALDO_O");
  };

  // Receipt 5 paid in full in bulk.
  {
    TFormaConsultaCuePagar consulta;
    consulta.Show();
    consulta.PosicionaCuentaProveedor("S");
    ASSERT_TRUE(consulta.TablaCompras->Locate("CLDOC_O", {5}));
    consulta.PagoMasivo1->trigger();
    consulta.Agregar1->trigger();
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    consulta.Aplicar1->trigger();
  }
  EXPECT_EQ(Mensajes(), QStringList{"Aplicara pagos a 5"});
  EXPECT_EQ(cuenta(5), (QStringList{"51|116|0", "7|116|"}));
  EXPECT_EQ(compra(5), "|116|116|0");
  ui::PuertaModal::LimpiaMensajes();
  CancelaRecepcion(5, false);
  EXPECT_EQ(ui::PuertaModal::Pendientes(), 0);
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(compra(5), "|116|116|0");
  EXPECT_EQ(cuenta(5), (QStringList{"51|116|0", "7|116|"}));
  {
    // Listed with its payment among all the supplier's receipts.
    TFormaConsultaCuePagar consulta;
    consulta.Show();
    consulta.PosicionaCuentaProveedor("S");
    consulta.SoloconSaldo1->trigger();
    EXPECT_TRUE(consulta.TablaCompras->Locate("CLDOC_O", {5}));
  }

  // Receipt 6: 40.00 paid through its account.
  EXPECT_EQ(PagaEnSuCuenta("6", "3", "40"), "$76.00");
  EXPECT_EQ(cuenta(6), (QStringList{"51|116|76", "3|40|"}));
  EXPECT_EQ(compra(6), "|116|40|76");
  // Changed to 12 units and saved: it owes its new total less what was paid.
  EXPECT_EQ(CambiaCantidad("6", 12).LabelSaldo->text(), "Saldo 99.20");
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(compra(6), "|139.2|40|99.2");
  EXPECT_EQ(cuenta(6), (QStringList{"51|139.2|99.2", "3|40|"}));
  CancelaRecepcion(6, false);
  EXPECT_EQ(ui::PuertaModal::Pendientes(), 0);
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(compra(6), "|139.2|40|99.2");

  // Receipt 7, never paid, cancels.
  CancelaRecepcion(7, true);
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(Valor("ComprasE.dbf", "ICOMENC", 7, "STDOC_O"), "C");
  EXPECT_EQ(cuenta(7), QStringList{"51|116|0"});
}

// The supplier's stored balance is what its live receipts owe, kept by
// every writer: the receipt's save, a payment through its account, a
// change, the payables query whatever it shows, a cancel and a bulk
// payment. The catalogue deletes the supplier only once it owes nothing.
TEST_F(GuardaCompras, ElSaldoDelProveedorEsLoQueDebenSusRecepciones) {
  Conceptos({{7, "Efectivo", "A"}});
  const auto saldo = [] { return DeProveedor("SALDO_P"); };

  // Receipt 5, 10 x 7 and its tax: 81.20.
  NuevaRecepcion({{10, "P", 7}}).Guardar1->trigger();
  EXPECT_EQ(saldo(), "581.2");
  EXPECT_EQ(PagaEnSuCuenta("5", "7", "58"), "$23.20");
  EXPECT_EQ(saldo(), "523.2");
  // Changed to 12 units (97.44), with its payment kept: it owes 39.44.
  CambiaCantidad("5", 12);
  EXPECT_EQ(saldo(), "539.44");
  EXPECT_EQ(DeProveedor("CARGO_P"), "597.44");
  EXPECT_EQ(DeProveedor("ABONO_P"), "58");

  // Looked at in another currency and with the paid receipts.
  TFormaProveedo& catalogo = ComprasPrueba::Ventana("0");
  ASSERT_TRUE(catalogo.TablaProveedor->Locate("CLAVE_P", {"S"}));
  prueba::Pulsa(catalogo, "Saldo");
  TFormaConsultaCuePagar& consulta = *FormaConsultaCuePagar();
  consulta.SoloconSaldo1->trigger();
  consulta.editDIVIO_CP->setEditText("DOLAR");
  EXPECT_EQ(consulta.Saldo->text(), "Saldo  :   $          0.00");
  EXPECT_EQ(saldo(), "539.44");
  consulta.editDIVIO_CP->setEditText("M.N.");
  consulta.SoloconSaldo1->trigger();
  consulta.Close();

  // Receipt 6 saved and cancelled owes nothing.
  NuevaRecepcion({{1, "P", 100}}).Guardar1->trigger();
  EXPECT_EQ(saldo(), "655.44");
  CancelaRecepcion(6, true);
  EXPECT_EQ(Valor("ComprasE.dbf", "ICOMENC", 6, "STDOC_O"), "C");
  EXPECT_EQ(saldo(), "539.44");

  const auto elimina = [&catalogo] {
    ASSERT_TRUE(catalogo.TablaProveedor->Locate("CLAVE_P", {"S"}));
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    catalogo.Eliminar1->trigger();
  };
  ui::PuertaModal::LimpiaMensajes();
  elimina();
  EXPECT_EQ(Mensajes(), QStringList{kProveedorConSaldo});

  // Both receipts paid in bulk: nothing owed, and the supplier goes.
  ui::PuertaModal::LimpiaMensajes();
  prueba::Pulsa(catalogo, "Saldo");
  consulta.PagoMasivo1->trigger();
  for (int numero : {4, 5}) {
    ASSERT_TRUE(consulta.TablaCompras->Locate("CLDOC_O", {numero}));
    consulta.Agregar1->trigger();
  }
  ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
  consulta.Aplicar1->trigger();
  EXPECT_EQ(saldo(), "0");
  consulta.Close();
  ui::PuertaModal::LimpiaMensajes();
  elimina();
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_FALSE(Proveedores().contains("S|ACEROS DEL NORTE"));
}

// A receipt changed to another supplier takes its totals and its account
// with it: the supplier it leaves owes and has bought what its other
// receipts make, the one it moves to gets the receipt's total, what was
// paid of it and its balance, and every row of its account names it.
TEST_F(GuardaCompras, UnaRecepcionCambiadaDeProveedorSeLlevaSusTotalesYSuCuenta) {
  Conceptos({{3, "Abono", "A"}});
  AgregaProveedor("T", "TORNILLOS DEL SUR");
  // Receipt 5, 10 x 10 and its tax: 116.00, 40 paid through its account.
  NuevaRecepcion({{10, "P", 10}}).Guardar1->trigger();
  ASSERT_EQ(PagaEnSuCuenta("5", "3", "40"), "$76.00");
  const auto proveedor = [](const QString& clave) {
    return Valor("PROVEEDO.DBF", "ICLAPRO", clave, "CARGO_P") + u'|' + Valor("PROVEEDO.DBF", "ICLAPRO", clave, "ABONO_P") +
           u'|' + Valor("PROVEEDO.DBF", "ICLAPRO", clave, "SALDO_P") + u'|' +
           Valor("PROVEEDO.DBF", "ICLAPRO", clave, "COMPR_P");
  };
  ASSERT_EQ(proveedor("S"), "616|40|576|116");

  TFormaCompras& v = Ventana();
  v.PosicionaCompra("5");
  v.Modificar1->trigger();
  v.EditCLPRV_O->setFocus();
  prueba::Reescribe(v.EditCLPRV_O, "T");
  v.EditFEDOC_O->setFocus();
  prueba::Tecla(v, "", Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_TRUE(Navegando(v));

  EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O", "CLPRV_O", "IMDOC_O", "SALDO_O"}),
            (QStringList{"4|S|500|500", "5|T|116|76"}));
  EXPECT_EQ(proveedor("S"), "500|0|500|0");
  EXPECT_EQ(proveedor("T"), "116|40|76|116");
  EXPECT_EQ(Filas("CUEPAGAR.DBF", {"NUCOM_CP", "CLPRO_CP", "NOMBR_CP", "TIMOV_CP", "IMCUE_CP", "SALDO_CP"}),
            (QStringList{"5|T|TORNILLOS DEL SUR|51|116|76", "5|T||3|40|"}));
  EXPECT_EQ(Filas("ComprasD.dbf", {"PROVE_OD"}), QStringList{"T"});

  // Changed again on the same supplier, only the difference moves.
  CambiaCantidad("5", 12);
  EXPECT_EQ(proveedor("S"), "500|0|500|0");
  EXPECT_EQ(proveedor("T"), "139.2|40|99.2|139.2");
}

TEST_F(GuardaCompras, ElCatalogoPosicionaLaVentanaEnUnaRecepcion) {
  TFormaCompras& v = NuevaRecepcion({{10, "P", 7}});
  v.Guardar1->trigger();
  ASSERT_EQ(v.EditCLDOC_O->text(), "5");
  compras_.reset();
  // A window never shown yet claims its capture table and shows the receipt
  // asked for, with its lines.
  compras_ = std::make_unique<TFormaCompras>();
  TFormaCompras& otra = *compras_;
  otra.Usuario->setText("0");
  otra.PosicionaCompra("4");
  EXPECT_EQ(otra.Tag(), 1);
  EXPECT_EQ(otra.EditCLDOC_O->text(), "4");
  EXPECT_EQ(otra.TablaDeta->RecordCount(), 0);
  otra.PosicionaCompra("5");
  EXPECT_EQ(otra.EditCLDOC_O->text(), "5");
  EXPECT_EQ(otra.TablaDeta->RecordCount(), 1);
  EXPECT_EQ(otra.Nombre->text(), "ACEROS DEL NORTE");
  EXPECT_EQ(Mensajes(), QStringList());
}

TEST_F(GuardaCompras, UnaOrdenSumaLoPedidoYSuRecepcionLoResta) {
  // The kind combo offers no orders yet; the window is switched by code.
  TFormaCompras& v = Ventana();
  v.TextoTipoCompra = kOrdenCompra;
  v.CambiaTipoCompra(u'O');
  v.Nuevo1->trigger();
  v.EditCLPRV_O->setFocus();
  prueba::Reescribe(v.EditCLPRV_O, "S");
  v.EditFEDOC_O->setFocus();
  Linea(v, 4, "P", 7);
  v.Guardar1->trigger();
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(Filas("OrdenCom.dbf", {"CLDOC_O", "IMDOC_O", "proceso", "TREFE_O"}), QStringList{"1|32.48|G|"});
  EXPECT_EQ(Filas("OrdenDet.dbf", {"CLDOC_OD", "CLPRO_OD", "CANTI_OD"}), QStringList{"1|P|4"});
  // On order only: no stock, cost, supplier, payable or mirror.
  EXPECT_EQ(DeProducto("P", "COMRE_I"), "4");
  EXPECT_EQ(DeProducto("P", "EXIST_I"), "10");
  EXPECT_EQ(DeProducto("P", "ULCOS_I"), "5");
  EXPECT_EQ(DeProveedor("SALDO_P"), "500");
  EXPECT_EQ(Filas("CUEPAGAR.DBF", {"NUCOM_CP"}), QStringList());
  EXPECT_EQ(Filas("MOVIMIENTOS.DBF", {"CLDOC_MI"}), QStringList());
  EXPECT_EQ(fs::LeeLineas(fs::Une(kControlDatos, "Conse.dat")), QStringList{"O,1," + kControl});

  // A receipt generated from the order takes it off again.
  v.TextoTipoCompra = kRecepcion;
  v.CambiaTipoCompra(u'R');
  v.Nuevo1->trigger();
  v.EditCLPRV_O->setFocus();
  prueba::Reescribe(v.EditCLPRV_O, "S");
  v.EditFEDOC_O->setFocus();
  Linea(v, 4, "P", 7);
  ui::SetTag(v.TipoDocumento, 1);
  v.Guardar1->trigger();
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(ui::Tag(v.TipoDocumento), 0);
  EXPECT_EQ(DeProducto("P", "COMRE_I"), "0");
  EXPECT_EQ(DeProducto("P", "EXIST_I"), "14");
}

// --- Other stations: each has a program folder of its own on the one data
// folder.

void CopiaPrograma(const QString& de, const QString& a) {
  QDir().mkpath(a);
  for (const QFileInfo& f : QDir(de).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
    if (f.isDir() && f.fileName().compare("DATOS", Qt::CaseInsensitive) == 0) continue;
    const QString destino = a + u'/' + f.fileName();
    if (f.isDir()) CopiaPrograma(f.filePath(), destino);
    else QFile::copy(f.filePath(), destino);
  }
}

// The purchase window of a station whose program folder is `programa`,
// shown and activated, in a child process.
std::unique_ptr<TFormaCompras> VentanaHija(const QString& programa, std::unique_ptr<ui::Aplicacion>& aplicacion) {
  qputenv("VORLAN_PROGRAM_FOLDER", programa.toLocal8Bit());
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char nombre[] = "estacion";
  static char* argv[] = {nombre, nullptr};
  aplicacion = std::make_unique<ui::Aplicacion>(argc, argv);
  ui::PuertaModal::ModoPrueba(true);
  auto v = std::make_unique<TFormaCompras>();
  v->Usuario->setText("0");
  v->Show();
  QApplication::setActiveWindow(v.get());
  v->DisparaActivacion();
  return v;
}

// A receipt of the three products: 1 P1 at 10, 2 P2 at 5, 3 P3 at 1, 16 %.
void CapturaTres(TFormaCompras& v) {
  v.Nuevo1->trigger();
  v.EditCLPRV_O->setFocus();
  prueba::Reescribe(v.EditCLPRV_O, "S");
  v.EditFEDOC_O->setFocus();
  const std::tuple<double, const char*, const char*, double> lineas[] = {
      {1, "P1", "UNO", 10}, {2, "P2", "DOS", 5}, {3, "P3", "TRES", 1}};
  for (const auto& [cantidad, clave, nombre, precio] : lineas) {
    db::Tabla& c = *v.TablaDeta;
    c.Append();
    c.FieldByName("CANTIDAD").SetAsFloat(cantidad);
    c.FieldByName("CLAVE").SetAsString(clave);
    c.FieldByName("PRODUCTO").SetAsString(nombre);
    c.FieldByName("PRECIO").SetAsFloat(precio);
    c.FieldByName("IMPUESTO").SetAsFloat(16);
    c.Post();
  }
  v.CalculaTotalesCompra();
}

// Saves argumentos[1] receipts once the parent says so; "BIEN" when each
// ended saved with nothing told.
RUTINA_HIJA(EstacionCompra) {
  std::unique_ptr<ui::Aplicacion> aplicacion;
  auto v = VentanaHija(argumentos.value(0), aplicacion);
  prueba::AvisaPadre(v->Tag() == 1 ? "LISTO" : ui::PuertaModal::Mensajes().join(u';'));
  prueba::EsperaPadre();
  QStringList fallas;
  for (int i = 0; i < argumentos.value(1).toInt(); ++i) {
    CapturaTres(*v);
    v->Guardar1->trigger();
    if (!ui::PuertaModal::Mensajes().isEmpty() || ui::Tag(v->BotonNuevo) != 0)
      fallas << QString::number(i) + u':' + ui::PuertaModal::Mensajes().join(u';');
    ui::PuertaModal::LimpiaMensajes();
  }
  prueba::AvisaPadre(fallas.isEmpty() ? QStringLiteral("BIEN") : fallas.join(u' '));
  return 0;
}

// Captures one receipt and saves it with the fault seam armed at
// argumentos[1], pass argumentos[2].
RUTINA_HIJA(EstacionMuereCompra) {
  std::unique_ptr<ui::Aplicacion> aplicacion;
  auto v = VentanaHija(argumentos.value(0), aplicacion);
  CapturaTres(*v);
  falla::Arma(argumentos.value(1), argumentos.value(2).toInt());
  prueba::AvisaPadre("ARMADO");
  v->Guardar1->trigger();
  falla::Desarma();
  return 0;
}

// A return to the supplier (the window switched to that kind by code, its
// movement switch on) of the three products, saved with the fault seam armed
// at argumentos[1], pass argumentos[2].
RUTINA_HIJA(DevolucionMuere) {
  std::unique_ptr<ui::Aplicacion> aplicacion;
  auto v = VentanaHija(argumentos.value(0), aplicacion);
  v->TextoTipoCompra = kDevolucionCompra;
  v->CambiaTipoCompra(u'D');
  v->MovimientosCompra = u'S';
  CapturaTres(*v);
  falla::Arma(argumentos.value(1), argumentos.value(2).toInt());
  prueba::AvisaPadre("ARMADO");
  v->Guardar1->trigger();
  falla::Desarma();
  return 0;
}

// Takes the receipt shown into change and goes one step at each word of
// the parent: its line to 12 units with the totals, "Imprimir" (Ctrl+I),
// the save. Each step answers what the window shows.
RUTINA_HIJA(CambiaCompraPorPasos) {
  std::unique_ptr<ui::Aplicacion> aplicacion;
  auto v = VentanaHija(argumentos.value(0), aplicacion);
  print::FijaImpresorasPrueba({{"laser", "", print::TipoImpresora::Registro, QString(), 600}}, 0);
  const auto dice = [&](const QString& paso) {
    const QStringList mensajes = ui::PuertaModal::Mensajes();
    prueba::AvisaPadre(mensajes.isEmpty() ? paso : paso + u' ' + mensajes.join(u';'));
    ui::PuertaModal::LimpiaMensajes();
    prueba::EsperaPadre();
  };
  v->Modificar1->trigger();
  dice(ui::Tag(v->BotonCambios) == 1 ? "MODIFICANDO" : "NO");
  v->TablaDeta->First();
  v->TablaDeta->Edit();
  v->TablaDeta->FieldByName("CANTIDAD").SetAsFloat(12);
  v->TablaDeta->Post();
  v->CalculaTotalesCompra();
  dice("LINEA " + v->EtiTotal->text().simplified());
  v->Imprimir1->trigger();
  dice(QStringLiteral("IMPRESO ") + (v->TablaComprasE->State() == db::Dataset::Estado::Editando ? "EDITANDO" : "NO"));
  v->Guardar1->trigger();
  dice(ui::Tag(v->BotonCambios) == 0 ? "GUARDADO" : "NO");
  return 0;
}

// The receipt shown cancelled (argumentos[1] "cancela"), deleted with the
// hidden command ("elimina") or changed (its P1 line to 4 units, its P2 line
// removed) by the station of program folder argumentos[0], with the fault
// seam armed at argumentos[2], pass argumentos[3].
RUTINA_HIJA(DevuelveRecepcionYMuere) {
  std::unique_ptr<ui::Aplicacion> aplicacion;
  auto v = VentanaHija(argumentos.value(0), aplicacion);
  const auto arma = [&] {
    falla::Arma(argumentos.value(2), argumentos.value(3).toInt());
    prueba::AvisaPadre("ARMADO");
  };
  if (argumentos.value(1) == u"cancela") {
    prueba::RespondeClave("adm");
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    arma();
    v->Cancelar1->trigger();
  } else if (argumentos.value(1) == u"elimina") {
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    arma();
    v->Eliminar1->trigger();
  } else {
    v->Modificar1->trigger();
    db::Tabla& c = *v->TablaDeta;
    for (c.First(); !c.Eof();) {
      if (c.FieldByName("CLAVE").AsString() == u"P2") {
        c.Delete();
        continue;
      }
      c.Edit();
      c.FieldByName("CANTIDAD").SetAsFloat(4);
      c.Post();
      c.Next();
    }
    v->CalculaTotalesCompra();
    arma();
    v->Guardar1->trigger();
  }
  falla::Desarma();
  return 0;
}

class EstacionesCompra : public GuardaCompras {
 protected:
  void SetUp() override {
    GuardaCompras::SetUp();
    for (const auto& [clave, nombre] : {std::pair{"P1", "UNO"}, std::pair{"P2", "DOS"}, std::pair{"P3", "TRES"}})
      Producto(clave, nombre, 100, 1);
    for (const char* programa : {"C:\\VRL2", "C:\\VRL3"}) CopiaPrograma(fs::Local(kPrograma), fs::Local(programa));
  }

  // The station of program folder `programa` started again: its purchase
  // window, shown, finishes what the station left, telling nothing.
  static void VuelveEstacion(const QString& programa) {
    qputenv("VORLAN_PROGRAM_FOLDER", programa.toLocal8Bit());
    {
      TFormaCompras v;
      v.Usuario->setText("0");
      v.Show();
      QApplication::setActiveWindow(&v);
      v.DisparaActivacion();
      v.Close();
    }
    qunsetenv("VORLAN_PROGRAM_FOLDER");
    EXPECT_TRUE(prueba::SoloDiceTerminado(Mensajes())) << Mensajes().join(u'|').toStdString();
    ui::PuertaModal::LimpiaMensajes();
    EXPECT_FALSE(fs::ExisteArchivo(fs::Une(programa, kDiarioCompras)));
  }
};

TEST_F(EstacionesCompra, DosEstacionesRecibenLosMismosProductosSinPerderNada) {
  constexpr int kPorEstacion = 20;
  prueba::ProcesoHijo una("EstacionCompra", {"C:\\VRL2", QString::number(kPorEstacion)});
  prueba::ProcesoHijo otra("EstacionCompra", {"C:\\VRL3", QString::number(kPorEstacion)});
  ASSERT_EQ(una.EsperaLinea(60000), "LISTO");
  ASSERT_EQ(otra.EsperaLinea(60000), "LISTO");
  una.Envia("YA");
  otra.Envia("YA");
  EXPECT_EQ(una.EsperaLinea(300000), "BIEN");
  EXPECT_EQ(otra.EsperaLinea(300000), "BIEN");
  EXPECT_EQ(una.Espera(), 0);
  EXPECT_EQ(otra.Espera(), 0);

  QStringList numeros = Filas("ComprasE.dbf", {"CLDOC_O"});
  numeros.removeAll("4");
  numeros.removeDuplicates();
  EXPECT_EQ(numeros.size(), 2 * kPorEstacion);
  EXPECT_EQ(Filas("ComprasD.dbf", {"CLDOC_OD"}).size(), 3 * 2 * kPorEstacion);
  const std::pair<const char*, int> recibidos[] = {{"P1", 1}, {"P2", 2}, {"P3", 3}};
  for (const auto& [clave, cantidad] : recibidos) {
    SCOPED_TRACE(clave);
    EXPECT_EQ(DeProducto(clave, "EXIST_I"), QString::number(100 + cantidad * 2 * kPorEstacion));
    EXPECT_EQ(DeKardex(clave, "ENTRA_I"), QString::number(cantidad * 2 * kPorEstacion));
  }
  EXPECT_EQ(Filas("Kardex.dbf", {"CLPRO_I"}).size(), 3);
  EXPECT_EQ(DeProveedor("SALDO_P"), Dinero::DeReal(500 + 2 * kPorEstacion * 26.68).Texto());
  EXPECT_EQ(Filas("CUEPAGAR.DBF", {"NUCOM_CP"}).size(), 2 * kPorEstacion);
  for (const char* t : {"ComprasE.dbf", "ComprasD.dbf", "INVENTAR.DBF", "Kardex.dbf", "PROVEEDO.DBF", "CUEPAGAR.DBF"}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(Abre(t)->TagsDiscrepantes(), QStringList());
  }
}

TEST_F(EstacionesCompra, UnaEstacionMuertaAlGuardarTerminaLaRecepcionAlVolver) {
  const auto revisa = [&](bool) {
    // The station opens purchases again: the receipt is there once.
    qputenv("VORLAN_PROGRAM_FOLDER", "C:\\VRL2");
    {
      TFormaCompras v;
      v.Usuario->setText("0");
      v.Show();
      QApplication::setActiveWindow(&v);
      v.DisparaActivacion();
      EXPECT_TRUE(prueba::SoloDiceTerminado(Mensajes())) << Mensajes().join(u'|').toStdString();
      // It shows the receipt it finished, in browse state.
      EXPECT_EQ(v.EditCLDOC_O->text(), "5");
      EXPECT_TRUE(Navegando(v));
      v.Close();
    }
    qunsetenv("VORLAN_PROGRAM_FOLDER");
    ui::PuertaModal::LimpiaMensajes();
    EXPECT_FALSE(fs::ExisteArchivo(fs::Une("C:\\VRL2", kDiarioCompras)));
    EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O", "IMDOC_O", "TREFE_O", "proceso"}),
              (QStringList{"4|500||G", "5|26.68|1|G"}));
    QStringList lineas = Filas("ComprasD.dbf", {"CLPRO_OD", "CANTI_OD", "FINAL"});
    lineas.sort();
    EXPECT_EQ(lineas, (QStringList{"P1|1|101", "P2|2|102", "P3|3|103"}));
    for (const auto& [clave, existencia] : {std::pair{"P1", "101"}, std::pair{"P2", "102"}, std::pair{"P3", "103"}}) {
      EXPECT_EQ(DeProducto(clave, "EXIST_I"), existencia) << clave;
      EXPECT_EQ(DeKardex(clave, "INVEN_I"), existencia) << clave;
    }
    EXPECT_EQ(DeProveedor("SALDO_P"), "526.68");
    EXPECT_EQ(Filas("CUEPAGAR.DBF", {"NUCOM_CP", "SALDO_CP"}), QStringList{"5|26.68"});
    EXPECT_EQ(Filas("MOVIMIENTOS.DBF", {"CLDOC_MI"}), (QStringList{"5", "5", "5"}));
    EXPECT_EQ(fs::LeeLineas(ArchivoHistorial(kDatos, u'C', "5")).size(), 1);
  };
  const int muertes = prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "EstacionMuereCompra", {"C:\\VRL2"},
                                                   {{guardado::puntos::kEscrito, {}}}, revisa, 80);
  EXPECT_GT(muertes, 10);
}

// A cancel, delete or change of receipt 5 ("cancela", "elimina", "cambia")
// and what it leaves.
struct DevolucionMuerta {
  const char* orden;
  QStringList productos;  // key|stock|boxes|average|last cost, Kardex.dbf's entries|stock
  QStringList lineas;     // key|quantity|mark of receipt 5's line rows
  int escrituras;         // the writes it makes, at the least: a kill at each
};

// A parameter is shown by its name (in the tests' names, too).
void PrintTo(const DevolucionMuerta& d, std::ostream* os) { *os << d.orden; }

class EstacionesCompraMuertas : public EstacionesCompra, public ::testing::WithParamInterface<DevolucionMuerta> {};

// A station killed at any write of a receipt's cancel, delete or change,
// started again, ends it as if it had not died: the stock, boxes, entries
// and costs the version before took are given back once, exactly as its
// save recorded them, and a change's new line takes its own.
TEST_P(EstacionesCompraMuertas, UnaEstacionMuertaAlCancelarEliminarOCambiarDevuelveExistenciaYCostoUnaVez) {
  const DevolucionMuerta& c = GetParam();
  TFormaCompras& v = NuevaRecepcion({{10, "P1", 7}, {5, "P2", 3}});
  v.TablaDeta->First();
  v.TablaDeta->Edit();
  v.TablaDeta->FieldByName("CAJAS").SetAsFloat(2);
  v.TablaDeta->Post();
  v.Guardar1->trigger();
  ASSERT_EQ(v.EditCLDOC_O->text(), "5");
  // Saved: 110 at (100 × 1 + 10 × 7) / 110, with 2 boxes.
  ASSERT_EQ(DeProducto("P1", "CPROM_I") + '|' + DeProducto("P1", "EXIFA_I"), "1.5455|2");
  compras_.reset();
  const auto revisa = [&](bool) {
    VuelveEstacion("C:\\VRL2");
    QStringList productos;
    for (const char* clave : {"P1", "P2"})
      productos << QStringList{clave,
                               DeProducto(clave, "EXIST_I"),
                               DeProducto(clave, "EXIFA_I"),
                               DeProducto(clave, "CPROM_I"),
                               DeProducto(clave, "ULCOS_I"),
                               DeKardex(clave, "ENTRA_I"),
                               DeKardex(clave, "EXIST_I")}
                       .join(u'|');
    EXPECT_EQ(productos, c.productos);
    EXPECT_EQ(Filas("ComprasD.dbf", {"CLPRO_OD", "CANTI_OD", "TREGI_OD"}), c.lineas);
  };
  const int muertes = prueba::MuereEnCadaEscritura(
      fs::Local("C:\\"), "DevuelveRecepcionYMuere", {"C:\\VRL2", c.orden},
      {{guardado::puntos::kEscrito, {}}}, revisa, 80);
  EXPECT_GE(muertes, c.escrituras);
}

INSTANTIATE_TEST_SUITE_P(
    Ordenes, EstacionesCompraMuertas,
    ::testing::Values(DevolucionMuerta{"cancela", {"P1|100|0|1|1|0|0", "P2|100|0|1|1|0|0"}, {"P1|10|C", "P2|5|C"}, 11},
                      // Each product, its totals and its cost rows, then the lines.
                      DevolucionMuerta{"elimina", {"P1|100|0|1|1|0|0", "P2|100|0|1|1|0|0"}, {}, 7},
                      DevolucionMuerta{"cambia", {"P1|104|2|1.2308|7|4|4", "P2|100|0|1|1|0|0"}, {"P1|4|"}, 11}),
    [](const ::testing::TestParamInfo<DevolucionMuerta>& info) { return std::string(info.param.orden); });

// One station per receipt: while another station has receipt 5 in change,
// whatever it does (a line and the totals, printing), "Modificar" here is
// refused; once it saves, this station gets in on the receipt as it left
// it, and stock, supplier balance, payable and lines count each save once.
// A station killed at any append of a return's save, another station saving
// a return meanwhile, the first started again: each return's movement rows
// are whole and carry one movement number, never the other's.
TEST_F(EstacionesCompra, UnaDevolucionMuertaNoCompartePorNumeroDeMovimiento) {
  FijaLinea(ConfIntegraMovimientos, "SI");
  CopiaPrograma(fs::Local(kPrograma), fs::Local("C:\\VRL2"));
  const auto devolucion = [] {
    TFormaCompras v;
    v.Usuario->setText("0");
    v.Show();
    QApplication::setActiveWindow(&v);
    v.DisparaActivacion();
    v.TextoTipoCompra = kDevolucionCompra;
    v.CambiaTipoCompra(u'D');
    v.MovimientosCompra = u'S';
    v.Nuevo1->trigger();
    v.EditCLPRV_O->setFocus();
    prueba::Reescribe(v.EditCLPRV_O, "S");
    v.EditFEDOC_O->setFocus();
    Linea(v, 1, "P1", 10);
    v.Guardar1->trigger();
    EXPECT_EQ(ui::Tag(v.BotonNuevo), 0) << Mensajes().join('|').toStdString();
    v.Close();
  };
  const auto revisa = [&](bool) {
    devolucion();
    // The killed station starts again and finishes its return.
    VuelveEstacion("C:\\VRL2");
    // By document: its rows and the movement numbers they carry.
    std::map<QString, std::pair<int, QSet<QString>>> documentos;
    for (const QString& fila : Filas("Movinven.DBF", {"NUDOC_MI", "CLDOC_MI"})) {
      auto& [filas, numeros] = documentos[fila.section(u'|', 0, 0)];
      ++filas;
      numeros.insert(fila.section(u'|', 1));
    }
    ASSERT_EQ(documentos.size(), 2u);
    QList<int> filas;
    QSet<QString> todos;
    for (const auto& [documento, datos] : documentos) {
      EXPECT_EQ(datos.second.size(), 1) << documento.toStdString();
      filas << datos.first;
      todos += datos.second;
    }
    std::sort(filas.begin(), filas.end());
    EXPECT_EQ(filas, (QList<int>{1, 3}));
    EXPECT_EQ(todos.size(), 2);
    EXPECT_EQ(Abre("Movinven.DBF")->TagsDiscrepantes(), QStringList());
  };
  const int muertes = prueba::MuereEnCadaEscritura(
      fs::Local("C:\\"), "DevolucionMuere", {"C:\\VRL2"},
      {{guardado::puntos::kReservado, {}}}, revisa, 40);
  EXPECT_GT(muertes, 5);
}

TEST_F(EstacionesCompra, UnaRecepcionEnCambioEsDeUnaSolaEstacion) {
  TFormaCompras& v = NuevaRecepcion({{10, "P1", 7}});
  v.Guardar1->trigger();
  ASSERT_EQ(v.EditCLDOC_O->text(), "5");
  ASSERT_EQ(DeProducto("P1", "EXIST_I"), "110");
  QStringList conf = fs::LeeLineas("C:\\VRL2\\Gener1.cnf");
  conf[ConfFormatoRecepcion - 1] = "recepcion.fmt";
  EscribeLineas("C:\\VRL2\\Gener1.cnf", conf);
  EscribeLineas("C:\\VRL2\\consulta\\recepcion.fmt", {"impresora,laser", "@2,2,cldoc_o"});

  prueba::ProcesoHijo otra("CambiaCompraPorPasos", {"C:\\VRL2"});
  ASSERT_EQ(otra.EsperaLinea(60000), "MODIFICANDO");
  // The refusal names the receipt and the window of the other station
  // that holds it.
  const auto nombraLaOtra = [](const QStringList& m) {
    return m.size() == 1 && m[0].startsWith("La Recepción 5 ") &&
           m[0].contains("la ventana de compras del equipo ") && m[0].contains("VRL2");
  };
  const auto rechazada = [&](const char* paso) {
    SCOPED_TRACE(paso);
    ui::PuertaModal::LimpiaMensajes();
    v.Modificar1->trigger();
    EXPECT_TRUE(nombraLaOtra(Mensajes())) << Mensajes().join(u'|').toStdString();
    EXPECT_TRUE(Navegando(v));
    // Its cancel is refused at once: no password, no question.
    ui::PuertaModal::LimpiaMensajes();
    const qsizetype sinRespuesta = ui::PuertaModal::SinRespuesta().size();
    v.Cancelar1->trigger();
    EXPECT_TRUE(nombraLaOtra(Mensajes())) << Mensajes().join(u'|').toStdString();
    EXPECT_EQ(ui::PuertaModal::SinRespuesta().size(), sinRespuesta);
    EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O", "STDOC_O"}).value(1), "5|");
  };
  rechazada("tomada");
  otra.Envia("SIGUE");
  ASSERT_EQ(otra.EsperaLinea(60000), "LINEA $ 97.44");
  rechazada("con la linea cambiada");
  otra.Envia("SIGUE");
  ASSERT_EQ(otra.EsperaLinea(60000), "IMPRESO EDITANDO");
  rechazada("impresa");
  otra.Envia("SIGUE");
  ASSERT_EQ(otra.EsperaLinea(60000), "GUARDADO");
  EXPECT_EQ(DeProducto("P1", "EXIST_I"), "112");

  // Saved (its window still open), the receipt is free: here now, on the
  // 12 units the other station saved, 15.
  ui::PuertaModal::LimpiaMensajes();
  v.Modificar1->trigger();
  EXPECT_EQ(Mensajes(), QStringList());
  ASSERT_EQ(ui::Tag(v.BotonCambios), 1);
  EXPECT_EQ(v.CantidadesAnterioresCompra, QStringList{"12"});
  v.TablaDeta->First();
  EXPECT_EQ(v.TablaDeta->FieldByName("CANTIDAD").AsString(), "12");
  v.TablaDeta->Edit();
  v.TablaDeta->FieldByName("CANTIDAD").SetAsFloat(15);
  v.TablaDeta->Post();
  v.Guardar1->trigger();
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_TRUE(Navegando(v));
  otra.Envia("CIERRA");
  EXPECT_EQ(otra.Espera(), 0);

  EXPECT_EQ(Filas("ComprasE.dbf", {"CLDOC_O", "IMDOC_O", "TDOCU_O", "proceso"}).value(1), "5|121.8|I|G");
  EXPECT_EQ(Filas("ComprasD.dbf", {"CLDOC_OD", "CLPRO_OD", "CANTI_OD"}), QStringList{"5|P1|15"});
  EXPECT_EQ(DeProducto("P1", "EXIST_I"), "115");
  EXPECT_EQ(DeProveedor("SALDO_P"), "621.8");
  EXPECT_EQ(Filas("CUEPAGAR.DBF", {"NUCOM_CP", "IMCUE_CP", "SALDO_CP"}), QStringList{"5|121.8|121.8"});
  EXPECT_EQ(Filas("MOVIMIENTOS.DBF", {"CLDOC_MI", "CANTI_MI"}), QStringList{"5|15"});
}

// A station that changes receipt 5 to supplier T ("muda") or cancels it
// ("cancela"), the fault seam armed at argumentos[2], pass argumentos[3].
RUTINA_HIJA(MudaOCancelaYMuere) {
  std::unique_ptr<ui::Aplicacion> aplicacion;
  auto v = VentanaHija(argumentos.value(0), aplicacion);
  v->PosicionaCompra("5");
  const auto arma = [&] {
    falla::Arma(argumentos.value(2), argumentos.value(3).toInt());
    prueba::AvisaPadre("ARMADO");
  };
  if (argumentos.value(1) == u"cancela") {
    prueba::RespondeClave("adm");
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    arma();
    v->Cancelar1->trigger();
  } else {
    v->Modificar1->trigger();
    v->EditCLPRV_O->setFocus();
    prueba::Reescribe(v->EditCLPRV_O, "T");
    v->EditFEDOC_O->setFocus();
    arma();
    prueba::Tecla(*v, "", Qt::Key_G, Qt::ControlModifier);
  }
  falla::Desarma();
  return 0;
}

// A company whose books agree: suppliers S (receipt 4 of 500, its charge
// row) and T; P1 to P3 with 100 units each from an initial inventory, in
// their history and in Kardex.dbf.
class MuerteEnCompra : public EstacionesCompra,
                       public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
 protected:
  void SetUp() override {
    EstacionesCompra::SetUp();
    Conceptos({{3, "Abono", "A"}});
    AgregaProveedor("T", "TORNILLOS DEL SUR");
    FijaProveedor("S", {{"CARGO_P", 500}, {"ABONO_P", 0}, {"COMPR_P", 500}});
    {
      auto c = Abre("CUEPAGAR.DBF");
      c->Append();
      for (const auto& [campo, valor] : {std::pair<const char*, QVariant>{"NUCOM_CP", 4}, {"CLPRO_CP", "S"},
                                         {"TIMOV_CP", 51}, {"OPERA_CP", "C"}, {"IMCUE_CP", 500},
                                         {"CARGO_CP", 500}, {"SALDO_CP", 500}})
        c->FieldByName(campo).SetValue(valor);
      c->Post();
    }
    auto conceptos = Abre("comovinv.dbf");
    conceptos->Append();
    conceptos->FieldByName("NUCON_CM").SetAsInteger(57);
    conceptos->FieldByName("DECON_CM").SetAsString("Inventario Inicial");
    conceptos->Post();
    auto movimientos = Abre("MOVINVEN.DBF");
    auto kardex = Abre("Kardex.dbf");
    int documento = 0;
    for (const char* clave : {"P1", "P2", "P3"}) {
      movimientos->Append();
      movimientos->FieldByName("CLDOC_MI").SetAsInteger(++documento);
      movimientos->FieldByName("TIMOV_MI").SetAsInteger(57);
      movimientos->FieldByName("NUDOC_MI").SetAsString("M" + QString::number(documento));
      movimientos->FieldByName("CLPRO_MI").SetAsString(clave);
      movimientos->FieldByName("CANTI_MI").SetAsFloat(100);
      movimientos->FieldByName("FEDOC_MI").SetAsDate(QDate(2027, 3, 1));
      movimientos->Post();
      kardex->Append();
      kardex->FieldByName("CLPRO_I").SetAsString(clave);
      for (const char* campo : {"ENTRA_I", "EXIST_I", "INVEN_I"}) kardex->FieldByName(campo).SetAsFloat(100);
      kardex->FieldByName("SALID_I").SetAsFloat(0);
      kardex->Post();
    }
  }

  static void FijaProveedor(const QString& clave, const QList<std::pair<const char*, QVariant>>& valores) {
    auto t = Abre("PROVEEDO.DBF", "ICLAPRO");
    ASSERT_TRUE(t->FindKey({clave}));
    t->Edit();
    for (const auto& [campo, valor] : valores) t->FieldByName(campo).SetValue(valor);
    t->Post();
  }

  // What the books hold, after checking that they agree: each supplier's
  // totals are those of its receipts that stand (COMPR_P their totals);
  // each standing receipt owes what its account's rows add up to, stored
  // in its charge row, every row naming its supplier; a cancelled one's
  // charge row owes nothing; each product's stock is its history and its
  // row of Kardex.dbf.
  static QStringList Libros() {
    QStringList libros;
    std::map<QString, Dinero> compras;  // by supplier, the totals of the receipts that stand
    auto e = Abre("ComprasE.dbf");
    auto c = Abre("CUEPAGAR.DBF", "NUCOM");
    for (e->First(); !e->Eof(); e->Next()) {
      const QString numero = e->FieldByName("CLDOC_O").AsString();
      const QString proveedor = e->FieldByName("CLPRV_O").AsString();
      const bool cancelada = e->FieldByName("STDOC_O").AsString() == u"C";
      SCOPED_TRACE(numero.toStdString());
      Dinero saldo, cargo;
      QStringList filas;
      c->SetRange({numero.toInt()}, {numero.toInt()});
      for (c->First(); !c->Eof(); c->Next()) {
        const Dinero importe = Dinero::DeReal(c->FieldByName("IMCUE_CP").AsFloat());
        saldo += c->FieldByName("OPERA_CP").AsString() == u"A" ? -importe : importe;
        EXPECT_EQ(c->FieldByName("CLPRO_CP").AsString(), proveedor);
        if (c->FieldByName("TIMOV_CP").AsInteger() == 51) cargo = Dinero::DeReal(c->FieldByName("SALDO_CP").AsFloat());
        filas << c->FieldByName("TIMOV_CP").AsString() + u':' + c->FieldByName("IMCUE_CP").AsString();
      }
      if (cancelada) {
        EXPECT_EQ(cargo.Texto(), "0");
      } else {
        EXPECT_EQ(Dinero::DeReal(e->FieldByName("SALDO_O").AsFloat()).Texto(), saldo.Texto());
        EXPECT_EQ(cargo.Texto(), saldo.Texto());
        EXPECT_EQ(Dinero::DeReal(e->FieldByName("ABONO_O").AsFloat()).Texto(),
                  (Dinero::DeReal(e->FieldByName("IMDOC_O").AsFloat()) - saldo).Texto());
        compras[proveedor] += Dinero::DeReal(e->FieldByName("IMDOC_O").AsFloat());
      }
      libros << QStringList{numero, proveedor, e->FieldByName("STDOC_O").AsString(), e->FieldByName("IMDOC_O").AsString(),
                            e->FieldByName("SALDO_O").AsString(), filas.join(u' ')}
                    .join(u'|');
    }
    auto p = Abre("PROVEEDO.DBF");
    for (p->First(); !p->Eof(); p->Next()) {
      const QString clave = p->FieldByName("CLAVE_P").AsString();
      SCOPED_TRACE(clave.toStdString());
      const TotalesProveedor totales(kDatos, clave);
      const auto importe = [&](const char* campo) { return Dinero::DeReal(p->FieldByName(campo).AsFloat()); };
      EXPECT_EQ(importe("CARGO_P").Texto(), totales.cargos.Texto());
      EXPECT_EQ(importe("ABONO_P").Texto(), totales.abonos.Texto());
      EXPECT_EQ(importe("SALDO_P").Texto(), totales.saldo.Texto());
      EXPECT_EQ(importe("COMPR_P").Texto(), compras[clave].Texto());
      libros << QStringList{clave, totales.cargos.Texto(), totales.abonos.Texto(), totales.saldo.Texto(),
                            importe("COMPR_P").Texto()}
                    .join(u'|');
    }
    for (const char* clave : {"P1", "P2", "P3"}) {
      SCOPED_TRACE(clave);
      QString historia;
      ElementoComa(CalculaExistenciaKardex(ConsultaExistencia(db::Carpetas{kDatos, {}, {}, kPrograma}, clave)), 1,
                   historia);
      const QString existencia = DeProducto(clave, "EXIST_I");
      EXPECT_EQ(ValorReal(historia), ValorReal(existencia));
      EXPECT_EQ(DeKardex(clave, "EXIST_I"), existencia);
      EXPECT_EQ(ValorReal(DeKardex(clave, "ENTRA_I")) + ValorReal(DeKardex(clave, "SALID_I")), ValorReal(existencia));
      libros << QStringList{clave, existencia, DeProducto(clave, "CPROM_I"), DeProducto(clave, "ULCOS_I")}.join(u'|');
    }
    for (const QString& fila : Filas(kTablaCostosCompra, {"CLDOC_CC", "CLPRO_CC", "PROAN_CC", "PROME_CC", "ESTAD_CC"}))
      libros << fila;
    // The products' cost history.
    for (const QString& fila : Filas("HistorialCostos.dbf", {"TIPO_HC", "CLDOC_HC", "CLPRO_HC", "EXIAN_HC", "PROAN_HC",
                                                             "PROME_HC", "MODO_HC", "ESTAD_HC"}))
      libros << fila;
    return libros;
  }
};

// A station killed at any write of a change that moves a receipt to
// another supplier, or of a cancel whose undo rewrites the cost record of
// a later receipt (after each write of a step, with the journal's entries
// half written, with a change's notice half written); started again, or
// the purchase window of another PC opened first: the work is whole (or
// was never begun), the books agree, and what each case ends with is what
// an uninterrupted run leaves.
TEST_P(MuerteEnCompra, UnaEstacionMuertaDejaLosLibrosEnterosYDeAcuerdo) {
  const QString caso = std::get<0>(GetParam());
  const QString punto = std::get<1>(GetParam());
  // Receipt 5: 10 P1 at 7 with its tax, 81.20: P1 110 at (100 + 70) / 110.
  NuevaRecepcion({{10, "P1", 7}}).Guardar1->trigger();
  ASSERT_EQ(DeProducto("P1", "CPROM_I"), "1.5455");
  QStringList entera;
  if (caso == u"muda") {
    // 40 paid through its account.
    ASSERT_EQ(PagaEnSuCuenta("5", "3", "40"), "$41.20");
    entera = {"4|S||500|500|51:500", "5|T||81.2|41.2|51:81.2 3:40", "S|500|0|500|500", "T|81.2|40|41.2|81.2",
              "P1|110|1.5455|7"};
  } else {
    // Receipt 6: 10 P1 at 9 over the 110, 2.1667. Without receipt 5 it
    // finds 100 at 1 and leaves (100 + 90) / 110.
    NuevaRecepcion({{10, "P1", 9}}).Guardar1->trigger();
    ASSERT_EQ(DeProducto("P1", "CPROM_I"), "2.1667");
    entera = {"4|S||500|500|51:500", "5|S|C|81.2|81.2|51:81.2", "6|S||104.4|104.4|51:104.4", "S|604.4|0|604.4|604.4",
              "T|0|0|0|0", "P1|110|1.7273|9"};
  }
  compras_.reset();
  ASSERT_EQ(Mensajes(), QStringList());
  const QStringList inicial = Libros();
  ui::PuertaModal::LimpiaMensajes();

  QList<QStringList> estados;
  const auto revisa = [&](bool) {
    // Every other time a station of another PC opens purchases first.
    if (estados.size() % 2 == 1) VuelveEstacion("C:\\VRL3");
    VuelveEstacion("C:\\VRL2");
    const QStringList libros = Libros();
    estados << libros;
    if (caso != u"cancela" || libros == inicial) return;
    // The later receipt's record was rewritten as its save would have
    // done without receipt 5: cancelled too, it gives back the cost P1
    // had before both.
    CancelaRecepcion(6, true);
    compras_.reset();
    EXPECT_EQ(Mensajes(), QStringList());
    ui::PuertaModal::LimpiaMensajes();
    EXPECT_EQ(DeProducto("P1", "EXIST_I") + u'|' + DeProducto("P1", "CPROM_I"), "100|1");
  };
  const int muertes = prueba::MuereEnCadaEscritura(fs::Local("C:\\"), "MudaOCancelaYMuere", {"C:\\VRL2", caso},
                                                   {{punto, {}}}, revisa, 80);
  std::printf("[compras] %s %s: %d pasadas, %lld estaciones revisadas\n", qPrintable(caso), qPrintable(punto),
              muertes, static_cast<long long>(estados.size()));
  EXPECT_GE(muertes, punto == QLatin1String(guardado::puntos::kEscrito) ? 8 : 2);
  // The last is the uninterrupted run's.
  ASSERT_FALSE(estados.isEmpty());
  EXPECT_EQ(estados.last().mid(0, entera.size()), entera);
  for (const QStringList& e : estados) EXPECT_TRUE(e == inicial || e == estados.last()) << e.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Compras, MuerteEnCompra,
                         ::testing::Combine(::testing::Values("muda", "cancela"),
                                            ::testing::Values(guardado::puntos::kEscrito,
                                                              guardado::puntos::kDiarioAMedias,
                                                              pendientes::puntos::kAvisoAMedias)));

}  // namespace
