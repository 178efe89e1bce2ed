// Documents the legacy window derives from the one on screen, driven as a
// user drives them: an invoice from a remission (printed or not), with the
// invoice table busy at another station and with the remissions in a
// folder of their own; the closing invoice of a period; a document from a
// range; a copy and a replay of a note; the held sale on the second
// station; and two stations invoicing two remissions at once.

#include "factura_prueba.h"

#include "foundation/advierte.h"
#include "platform/db/Numeracion.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Texto.h"
#include "platform/print/Impresora.h"
#include "platform/print/Impresoras.h"
#include "platform/print/Registro.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "pos/TablaCaptura.h"
#include "salesdocs/RangoDocumentos.h"
#include "support/ImpresionPrueba.h"
#include "support/LanzadorGrabador.h"
#include "support/Proceso.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

using FilasDerivados = QList<QStringList>;

// The named fields of every row of a table (in the tag's order when one is
// named).
FilasDerivados Lee(const QString& archivo, const QStringList& campos, const QString& tag = {},
          const QString& carpeta = kDatos) {
  db::Tabla t;
  t.SetCarpeta(carpeta);
  t.SetNombreTabla(archivo);
  if (!tag.isEmpty()) t.SetIndexName(tag);
  t.SetReadOnly(true);
  t.Open();
  FilasDerivados filas;
  for (t.First(); !t.Eof(); t.Next()) {
    QStringList fila;
    for (const QString& c : campos) fila << t.FieldByName(c).AsString();
    filas << fila;
  }
  return filas;
}

// The next question of the yes/no dialog answered "Si" (or "No"); its text
// kept in `texto` when given.
void Responde(bool si, QString* texto = nullptr) {
  ui::PuertaModal::Espera("TFormaAdvertencia", [si, texto](QDialog& d) {
    if (texto) *texto = static_cast<TFormaAdvertencia&>(d).Label1->text();
    prueba::Pulsa(d, si ? "BitBtn1" : "BitBtn2");
  });
}

// Another station holding the numbering of the invoice headers until told.
RUTINA_HIJA(SostieneNumeracionFacturas) {
  db::Tabla t;
  t.SetCarpeta(kDatos);
  t.SetNombreTabla("FacturaE.dbf");
  t.Open();
  db::Numeracion numeracion(t);
  prueba::AvisaPadre("LISTO");
  prueba::EsperaPadre();
  return 0;
}

// A sale screen's claim of the first station, held until told.
RUTINA_HIJA(OcupaPrimeraEstacion) {
  EstacionCaptura estacion;
  const int numero = estacion.Reclama(kPrograma);
  prueba::AvisaPadre(QString::number(numero));
  prueba::EsperaPadre();
  return 0;
}

// A station of its own: the window on remission argumentos[0], invoiced
// when the parent says; the messages it showed told back.
RUTINA_HIJA(FacturaRemisionLegado) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char nombre[] = "estacion";
  char* argv[] = {nombre, nullptr};
  ui::Aplicacion app(argc, argv);
  ui::PuertaModal::ModoPrueba(true);
  const qint64 numero = argumentos.value(0).toLongLong();
  auto ventana = std::make_unique<TFormaFactura>();
  ventana->usuario->setText("1");
  ui::PuertaModal::Espera("TFormaFactura", [numero](QDialog& d) {
    auto& f = static_cast<TFormaFactura&>(d);
    f.PosicionaFactura(numero);
    prueba::AvisaPadre(f.EditCLDOC_F->text());
    prueba::EsperaPadre();
    Responde(true);
    f.Factura1->trigger();
    prueba::AvisaPadre("FIN" + ui::PuertaModal::Mensajes().join("|"));
    if (f.isVisible()) f.Close();
  });
  ventana->ShowModal();
  return 0;
}

class Derivados : public FacturaPrueba {
 protected:
  void SetUp() override {
    FacturaPrueba::SetUp();
    FijaLinea(ConfIntegraMovimientos, "SI");
    FijaLinea(ConfFacturarSinExistencias, "S");
    FijaLinea(ConfIva, "0");
    FijaLinea(ConfFormatoRemision, "remi.fmt");
    FijaLinea(ConfFormatoFactura, "fact.fmt");
    EscribeLineas("C:\\VRL\\consulta\\remi.fmt", {"impresora,laser", "@2,2,nombr_f", "@2,3,cldoc_f"});
    EscribeLineas("C:\\VRL\\consulta\\fact.fmt", {"impresora,laser", "@2,2,clped_f", "@2,3,cldoc_f"});
    EscribeLineas("C:\\VRL\\consulta\\FacturaCierre.fmt", {"impresora,laser", "@2,2,clcli_f", "@2,3,clped_f"});
    print::FijaImpresorasPrueba({{"laser", "", print::TipoImpresora::Registro, QString(), 600}}, 0);
    print::Impresora::Global().Restablece();
    print::BorraOperacionesGrabadas();
    AgregaFila("CLIENTE.DBF", {{"CLCLI_C", "5"}, {"NOMBR_C", "ANA LOPEZ"}, {"DIREC_C", "JUAREZ 10"},
                               {"POBLA_C", "PUEBLA"}, {"RFCXX_C", "LOAA800101"}, {"SALDO_C", "100"}});
    AgregaFila("CLIENTE.DBF", {{"CLCLI_C", "100"}, {"NOMBR_C", "VENTAS DEL DIA"}, {"SALDO_C", "0"}});
    for (const char* clave : {"P1", "P2", "P3"})
      AgregaFila("INVENTAR.DBF", {{"CLPRO_I", clave}, {"DSCPR_I", QString("ARTICULO ") + clave}, {"EXIST_I", "50"}});
    Remision(12, "5", "04/03/2010");
  }
  void TearDown() override {
    print::Impresora::Global().Restablece();
    print::RefrescaImpresoras();
    FacturaPrueba::TearDown();
  }

  // Remission n of a customer, dated, with three lines: P1 2 x 10, P2 1 x
  // 30, P3 4 x 5 (in the data folder unless told).
  static void Remision(int n, const QString& cliente, const QString& fecha, const QString& carpeta = kDatos) {
    const QString control = QString::number(n * 10);
    AgregaFila("Remision.dbf", {{"CLDOC_F", QString::number(n)}, {"CONTROL", control}, {"CLCLI_F", cliente},
                                {"FEDOC_F", fecha}, {"IMIM1_F", "0"}},
               carpeta);
    for (const auto& [clave, cantidad, precio] : {std::tuple{"P1", "2", "10"}, {"P2", "1", "30"}, {"P3", "4", "5"}})
      AgregaFila("RemisioD.dbf", {{"CLDOC_FD", QString::number(n)}, {"CONTROL", control}, {"CLPRO_FD", clave},
                                  {"DEPRO_FD", QString("ARTICULO ") + clave}, {"CANTI_FD", cantidad},
                                  {"PUNPR_FD", precio}, {"FEDOC_FD", fecha}},
                 carpeta);
  }

  // The lines' marks of a remission.
  static QStringList MarcasPartidas(int n, const QString& carpeta = kDatos) {
    QStringList marcas;
    for (const QStringList& f : Lee("RemisioD.dbf", {"CLDOC_FD", "TREGI_FD"}, {}, carpeta))
      if (f[0] == QString::number(n)) marcas << f[1];
    return marcas;
  }

  static QString Dato(const QString& archivo, const QString& llave, const QString& valor, const QString& campo,
                      const QString& carpeta = kDatos) {
    for (const QStringList& f : Lee(archivo, {llave, campo}, {}, carpeta))
      if (f[0] == valor) return f[1];
    return "<ninguna>";
  }
};

}  // namespace

// --- Invoice from a remission.

TEST_F(Derivados, FacturaDeUnaRemisionMarcaLaRemisionSoloYaGuardada) {
  Remision(13, "77", "04/03/2010");
  AbreFactura("1", [](TFormaFactura& f) {
    f.PosicionaFactura(12);
    EXPECT_TRUE(f.Factura1->isEnabled());
    // "No": nothing happens.
    Responde(false);
    f.Factura1->trigger();
    EXPECT_EQ(f.Base->currentText(), "Remisión");
    EXPECT_EQ(Lee("FacturaE.dbf", {"CLDOC_F"}), FilasDerivados());

    QString pregunta;
    Responde(true, &pregunta);
    f.Factura1->trigger();
    EXPECT_EQ(pregunta, "Esta Seguro que Desea GENERAR LA FACTURA ?");
    EXPECT_EQ(Mensajes(), QStringList());
    // Back on the remission, marked, in browse state.
    EXPECT_EQ(f.Base->currentText(), "Remisión");
    EXPECT_EQ(f.TablaFacturae->NombreTabla(), "Remision.dbf");
    EXPECT_EQ(f.EditCLDOC_F->text(), "12");
    EXPECT_EQ(f.TablaFacturae->FieldByName("REMIS_F").AsString(), "F1");
    EXPECT_EQ(ui::Tag(f.BotonNuevo), 0);
    EXPECT_EQ(ui::Tag(f.Base), 0);
    EXPECT_EQ(f.EstadoFactura.RutaFormato, "C:\\VRL\\consulta\\remi.fmt");

    Responde(true);
    f.Factura1->trigger();
    EXPECT_EQ(Mensajes(), QStringList{"El Documento ya se FACTURO..."});

    // A customer key the customer table lacks.
    ui::PuertaModal::LimpiaMensajes();
    f.PosicionaFactura(13);
    Responde(true);
    f.Factura1->trigger();
    EXPECT_EQ(Mensajes(),
              QStringList{"La Clave del Cliente no EXISTE es necesario darla de alta para Facturar"});
  });
  // The invoice: the remission's lines, its origin, saved as made from a
  // remission (customer balance; no stock, no movements).
  EXPECT_EQ(Lee("FacturaE.dbf", {"CLDOC_F", "CLPED_F", "CLCLI_F", "NOMBR_F", "IMTOD_F"}),
            (FilasDerivados{{"1", "R12", "5", "ANA LOPEZ", "70"}}));
  EXPECT_EQ(Lee("FacturaD.dbf", {"CLDOC_FD", "CLPRO_FD", "CANTI_FD"}),
            (FilasDerivados{{"1", "P1", "2"}, {"1", "P2", "1"}, {"1", "P3", "4"}}));
  EXPECT_EQ(Dato("CLIENTE.DBF", "CLCLI_C", "5", "SALDO_C"), "170");
  EXPECT_EQ(Lee("INVENTAR.DBF", {"EXIST_I"}), (FilasDerivados{{"50"}, {"50"}, {"50"}}));
  EXPECT_EQ(Lee("Movinven.DBF", {"CLDOC_MI"}), FilasDerivados());
  // The remission marked (its lines, which took the stock, carry no mark);
  // the other remission untouched.
  EXPECT_EQ(Lee("Remision.dbf", {"CLDOC_F", "REMIS_F"}), (FilasDerivados{{"12", "F1"}, {"13", ""}}));
  EXPECT_EQ(MarcasPartidas(12), QStringList(3, ""));
  EXPECT_EQ(MarcasPartidas(13), QStringList(3, ""));
}

TEST_F(Derivados, ConLaTablaDeFacturasOcupadaNadaSeMarcaYLaRemisionSigueEnPantalla) {
  prueba::ProcesoHijo otra("SostieneNumeracionFacturas");
  ASSERT_EQ(otra.EsperaLinea(), "LISTO");
  AbreFactura("1", [](TFormaFactura& f) {
    f.PosicionaFactura(12);
    Responde(true);
    f.Factura1->trigger();
    ASSERT_EQ(Mensajes().size(), 1);
    EXPECT_TRUE(Mensajes()[0].contains("ocupada")) << Mensajes()[0].toStdString();
    EXPECT_EQ(f.Base->currentText(), "Remisión");
    EXPECT_EQ(f.EditCLDOC_F->text(), "12");
    EXPECT_EQ(ui::Tag(f.BotonNuevo), 0);
    EXPECT_EQ(ui::Tag(f.Base), 0);
    EXPECT_FALSE(f.Detalle->isEnabled());
  });
  otra.Envia("");
  EXPECT_EQ(otra.Espera(), 0);
  EXPECT_EQ(Lee("FacturaE.dbf", {"CLDOC_F"}), FilasDerivados());
  EXPECT_EQ(Lee("Remision.dbf", {"REMIS_F"}), FilasDerivados{{""}});
  EXPECT_EQ(MarcasPartidas(12), QStringList(3, ""));
}

// The invoice's save fails before anything of it is written: its
// provisional header goes, nothing is marked, and the remission can be
// invoiced again.
TEST_F(Derivados, UnaFacturaQueNoSeGuardaNoMarcaNadaYSePuedeRepetir) {
  AbreFactura("1", [](TFormaFactura& f) {
    f.PosicionaFactura(12);
    // The load posts the provisional header (in the station's own table)
    // and its totals; the save's first write of it fails.
    falla::ArmaError("tabla.antes-de-escribir:FacturaE1.dbf", 3, 1);
    Responde(true);
    f.Factura1->trigger();
    falla::Desarma();
    ASSERT_EQ(Mensajes().size(), 1);
    EXPECT_TRUE(Mensajes()[0].contains("Falla provocada")) << Mensajes()[0].toStdString();
    EXPECT_EQ(f.Base->currentText(), "Remisión");
    EXPECT_EQ(f.EditCLDOC_F->text(), "12");
    EXPECT_EQ(ui::Tag(f.BotonNuevo), 0);
    EXPECT_EQ(f.TablaDeta->RecordCount(), 3);
    EXPECT_EQ(Lee("FacturaE.dbf", {"CLDOC_F"}), FilasDerivados());
    EXPECT_EQ(Lee("Remision.dbf", {"REMIS_F"}), FilasDerivados{{""}});
    EXPECT_EQ(MarcasPartidas(12), QStringList(3, ""));

    ui::PuertaModal::LimpiaMensajes();
    Responde(true);
    f.Factura1->trigger();
    EXPECT_EQ(Mensajes(), QStringList());
  });
  EXPECT_EQ(Lee("FacturaE.dbf", {"CLDOC_F", "CLPED_F"}), (FilasDerivados{{"1", "R12"}}));
  EXPECT_EQ(Lee("Remision.dbf", {"REMIS_F"}), FilasDerivados{{"F1"}});
  EXPECT_EQ(Dato("CLIENTE.DBF", "CLCLI_C", "5", "SALDO_C"), "170");
}

// The invoice's save stops at the write of its header: the remission is
// marked when F10 finishes it, not before.
TEST_F(Derivados, UnaFacturaCortadaMarcaLaRemisionAlTerminarse) {
  AbreFactura("1", [](TFormaFactura& f) {
    f.PosicionaFactura(12);
    falla::ArmaError("tabla.antes-de-escribir:FacturaE.dbf", 1, 1);
    Responde(true);
    f.Factura1->trigger();
    falla::Desarma();
    ASSERT_EQ(Mensajes().size(), 1);
    EXPECT_TRUE(Mensajes()[0].contains("Falla provocada")) << Mensajes()[0].toStdString();
    EXPECT_EQ(Lee("Remision.dbf", {"REMIS_F"}), FilasDerivados{{""}});
    EXPECT_EQ(MarcasPartidas(12), QStringList(3, ""));

    ui::PuertaModal::LimpiaMensajes();
    f.BotonGuardar->click();
    EXPECT_EQ(Mensajes(), QStringList());
  });
  EXPECT_EQ(Lee("FacturaE.dbf", {"CLDOC_F", "CLPED_F"}), (FilasDerivados{{"1", "R12"}}));
  EXPECT_EQ(Lee("FacturaD.dbf", {"CLDOC_FD"}).size(), 3);
  EXPECT_EQ(Lee("Remision.dbf", {"REMIS_F"}), FilasDerivados{{"F1"}});
  EXPECT_EQ(MarcasPartidas(12), QStringList(3, ""));
  EXPECT_EQ(Dato("CLIENTE.DBF", "CLCLI_C", "5", "SALDO_C"), "170");
}

// The hidden conversions: the document on screen into a new order or
// return, left in capture and saved by the user; the source is not marked.
TEST_F(Derivados, LasConversionesOcultasDejanUnDocumentoNuevoQueSeGuardaConSuOrigen) {
  AbreFactura("1", [](TFormaFactura& f) {
    for (QAction* oculto : {f.Remisin1, f.Pedido1, f.Devolucin1}) EXPECT_FALSE(oculto->isVisible());
    f.PosicionaFactura(12);
    // Disabled on remissions and shown by nothing: reached only by code.
    EXPECT_FALSE(f.Pedido1->isEnabled());
    f.Pedido1Click();
    EXPECT_EQ(f.Base->currentText(), "Pedido");
    EXPECT_EQ(f.TablaFacturaD->NombreTabla(), "PedidoD.dbf");
    EXPECT_EQ(ui::Tag(f.BotonNuevo), 1);
    EXPECT_TRUE(f.EstadoFactura.DocumentoNuevo);
    EXPECT_EQ(f.TablaDeta->RecordCount(), 3);
    f.BotonGuardar->click();
    EXPECT_EQ(ui::Tag(f.BotonNuevo), 0);

    f.Devolucin1->trigger();
    EXPECT_EQ(f.Base->currentText(), "Devolución");
    f.BotonGuardar->click();
    EXPECT_EQ(ui::Tag(f.BotonNuevo), 0);
  });
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(Lee("Pedido.dbf", {"CLDOC_F", "CLPED_F", "CLCLI_F"}), (FilasDerivados{{"1", "R12", "5"}}));
  EXPECT_EQ(Lee("PedidoD.dbf", {"CLDOC_FD"}).size(), 3);
  EXPECT_EQ(Lee("Devoluc.dbf", {"CLDOC_F", "CLPED_F"}), (FilasDerivados{{"1", "P1"}}));
  EXPECT_EQ(Lee("Remision.dbf", {"REMIS_F"}), FilasDerivados{{""}});
  // The order takes no stock; the return gives its lines back.
  EXPECT_EQ(Lee("INVENTAR.DBF", {"EXIST_I"}), (FilasDerivados{{"52"}, {"51"}, {"54"}}));
}

TEST_F(Derivados, ConLaCarpetaDeRemisionesLaRemisionSeMarcaEnElla) {
  const QString remisiones = "C:\\VRL\\REMIS";
  CreaTablasEmpresa(db::Carpetas{remisiones, {}, remisiones, kPrograma});
  Remision(40, "5", "04/03/2010", remisiones);
  FijaLinea(ConfCarpetaRemisiones, remisiones);
  AbreFactura("1", [](TFormaFactura& f) {
    f.PosicionaFactura(40);
    ASSERT_EQ(f.EditCLDOC_F->text(), "40");
    Responde(true);
    f.Factura1->trigger();
    EXPECT_EQ(f.TablaFacturae->FieldByName("REMIS_F").AsString(), "F1");
  });
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(Lee("FacturaE.dbf", {"CLDOC_F", "CLPED_F"}), (FilasDerivados{{"1", "R40"}}));
  EXPECT_EQ(Lee("Remision.dbf", {"CLDOC_F", "REMIS_F"}, {}, remisiones), (FilasDerivados{{"40", "F1"}}));
  EXPECT_EQ(MarcasPartidas(40, remisiones), QStringList(3, ""));
  EXPECT_EQ(Lee("Remision.dbf", {"CLDOC_F", "REMIS_F"}), (FilasDerivados{{"12", ""}}));
}

TEST_F(Derivados, FacturaEImprimirImprimeConElFormatoDeLaFacturaYDejaElDeLaVentana) {
  AbreFactura("1", [](TFormaFactura& f) {
    f.PosicionaFactura(12);
    const QString formato = f.EstadoFactura.RutaFormato;
    Responde(true);
    f.FacturaeImprimir1->trigger();
    EXPECT_EQ(f.EstadoFactura.RutaFormato, formato);
    EXPECT_EQ(f.TablaFacturae->FieldByName("REMIS_F").AsString(), "F1");
  });
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(TrabajosImpresos(), (FilasDerivados{{"R12", "1"}}));
  EXPECT_EQ(Lee("FacturaE.dbf", {"CLDOC_F", "TREGI_F"}), (FilasDerivados{{"1", "I"}}));
  EXPECT_EQ(MarcasPartidas(12), QStringList(3, ""));
}

// Two stations invoice two remissions at once: each invoice its own
// number, each remission marked with its own.
TEST_F(Derivados, DosEstacionesFacturanDosRemisionesALaVez) {
  Remision(13, "5", "04/03/2010");
  AgregaFila("FacturaE.dbf", {{"CLDOC_F", "10"}});
  prueba::ProcesoHijo una("FacturaRemisionLegado", {"12"});
  prueba::ProcesoHijo otra("FacturaRemisionLegado", {"13"});
  ASSERT_EQ(una.EsperaLinea(), "12");
  ASSERT_EQ(otra.EsperaLinea(), "13");
  una.Envia("");
  otra.Envia("");
  EXPECT_EQ(una.EsperaLinea(), "FIN");
  EXPECT_EQ(otra.EsperaLinea(), "FIN");
  ASSERT_EQ(una.Espera(), 0);
  ASSERT_EQ(otra.Espera(), 0);
  const FilasDerivados facturas = Lee("FacturaE.dbf", {"CLDOC_F", "CLPED_F"}, "INUMENC");
  ASSERT_EQ(facturas.size(), 3);
  EXPECT_EQ(facturas[1][0], "11");
  EXPECT_EQ(facturas[2][0], "12");
  for (const QStringList& factura : facturas.mid(1)) {
    const QString remision = factura[1].mid(1);
    EXPECT_EQ(Dato("Remision.dbf", "CLDOC_F", remision, "REMIS_F"), "F" + factura[0]);
    EXPECT_EQ(MarcasPartidas(remision.toInt()), QStringList(3, ""));
    int lineas = 0;
    for (const QStringList& l : Lee("FacturaD.dbf", {"CLDOC_FD"}))
      if (l[0] == factura[0]) ++lineas;
    EXPECT_EQ(lineas, 3);
  }
}

// --- Closing invoice.

class Cierre : public Derivados {
 protected:
  void SetUp() override {
    Derivados::SetUp();
    // Remission 12 is of the day before; 20 to 24 of the period.
    for (int n = 20; n <= 24; ++n) Remision(n, "5", "05/03/2010");
    // 22 is billed by invoice 9; a line of 23 cancelled.
    AgregaFila("FacturaE.dbf", {{"CLDOC_F", "9"}, {"CLCLI_F", "5"}});
    db::Tabla r;
    r.SetCarpeta(kDatos);
    r.SetNombreTabla("Remision.dbf");
    r.SetIndexName("INUMENC");
    r.Open();
    ASSERT_TRUE(r.FindKey({22}));
    r.Edit();
    r.FieldByName("REMIS_F").SetAsString("F9");
    r.Post();
    AgregaPartida(23, 230, "P9", "7", "1", {{"TREGI_FD", "C"}});
  }

  // The closing invoice asked for from the period's start (the dialog shows
  // today; `inicio` typed over it when given).
  static void Cierra(TFormaFactura& f, const QString& inicio = {}) {
    ui::PuertaModal::Espera("TDialogoImprimir", [inicio](QDialog& d) {
      if (!inicio.isEmpty()) prueba::Reescribe(d.findChild<QLineEdit*>("PrimeraPagina"), inicio);
      prueba::Pulsa(d, "BitBtn1");
    });
    f.FacturadeCierre1->trigger();
  }
};

TEST_F(Cierre, UnaFacturaDeLasRemisionesDelPeriodoLasMarcaYSeImprime) {
  AbreFactura("1", [](TFormaFactura& f) {
    ASSERT_EQ(f.EditCLDOC_F->text(), "24");
    QString pregunta;
    Responde(true, &pregunta);
    Cierra(f);
    EXPECT_EQ(pregunta, "Desea Imprimir la Factura?");
    EXPECT_EQ(Mensajes(),
              QStringList{"Genero la Factura 10 Puede Revisarla en el Módulo de Facturación de VRL"});
    EXPECT_EQ(f.Base->currentText(), "Remisión");
    EXPECT_EQ(f.EditCLDOC_F->text(), "24");
    EXPECT_EQ(ui::Tag(f.BotonNuevo), 0);
    EXPECT_EQ(f.EstadoFactura.RutaFormato, "C:\\VRL\\consulta\\remi.fmt");

    // Run again: every remission of the period is invoiced.
    ui::PuertaModal::LimpiaMensajes();
    Cierra(f);
    EXPECT_EQ(Mensajes(), QStringList{"No hay Partidas para estas Fechas, puede ser que ya se Genero la Factura de Cierre"});
  });
  // One invoice for customer 100 with the live lines of 20, 21, 23 and 24,
  // dated the period's start.
  EXPECT_EQ(Lee("FacturaE.dbf", {"CLDOC_F", "CLCLI_F", "CLPED_F", "FEDOC_F", "TREGI_F"}, "INUMENC"),
            (FilasDerivados{{"9", "5", "", "", ""}, {"10", "100", "CI(20-24)", "05/03/2010", "I"}}));
  FilasDerivados claves;
  for (const QStringList& l : Lee("FacturaD.dbf", {"CLDOC_FD", "CLPRO_FD"})) claves << l;
  EXPECT_EQ(claves.size(), 12);
  EXPECT_EQ(claves.count(QStringList{"10", "P9"}), 0);
  EXPECT_EQ(Dato("CLIENTE.DBF", "CLCLI_C", "100", "SALDO_C"), "280");
  EXPECT_EQ(Lee("INVENTAR.DBF", {"EXIST_I"}), (FilasDerivados{{"50"}, {"50"}, {"50"}}));
  EXPECT_EQ(Lee("Remision.dbf", {"CLDOC_F", "REMIS_F"}, "INUMENC"),
            (FilasDerivados{{"12", ""}, {"20", "F10"}, {"21", "F10"}, {"22", "F9"}, {"23", "F10"}, {"24", "F10"}}));
  EXPECT_EQ(TrabajosImpresos(), (FilasDerivados{{"100", "CI(20-24)"}}));
}

TEST_F(Cierre, UnPeriodoSinRemisionesOUnaCargaQueFallaNoCambianNada) {
  const auto sinCambios = [] {
    EXPECT_EQ(Lee("FacturaE.dbf", {"CLDOC_F"}), FilasDerivados{{"9"}});
    EXPECT_EQ(Lee("Remision.dbf", {"REMIS_F"}, "INUMENC"), (FilasDerivados{{""}, {""}, {""}, {"F9"}, {""}, {""}}));
  };
  AbreFactura("1", [](TFormaFactura& f) {
    Cierra(f, "06/03/2010");
    EXPECT_EQ(Mensajes(), QStringList{"No hay Partidas para estas Fechas, puede ser que ya se Genero la Factura de Cierre"});
    EXPECT_EQ(f.EditCLDOC_F->text(), "24");
  });
  sinCambios();

  // The invoice cannot be numbered: held by another station.
  prueba::ProcesoHijo otra("SostieneNumeracionFacturas");
  ASSERT_EQ(otra.EsperaLinea(), "LISTO");
  ui::PuertaModal::LimpiaMensajes();
  AbreFactura("1", [](TFormaFactura& f) {
    Cierra(f);
    ASSERT_EQ(Mensajes().size(), 1);
    EXPECT_TRUE(Mensajes()[0].contains("ocupada")) << Mensajes()[0].toStdString();
    EXPECT_EQ(f.Base->currentText(), "Remisión");
    EXPECT_EQ(f.EditCLDOC_F->text(), "24");
    EXPECT_EQ(ui::Tag(f.BotonNuevo), 0);
    // The remission shown keeps its own lines.
    EXPECT_EQ(f.TablaDeta->RecordCount(), 3);
  });
  otra.Envia("");
  EXPECT_EQ(otra.Espera(), 0);
  sinCambios();
  EXPECT_EQ(Dato("CLIENTE.DBF", "CLCLI_C", "100", "SALDO_C"), "0");
}

// --- Range, copy, replay, held sale.

TEST_F(Derivados, UnRangoSinDocumentosNoEmpiezaNadaYUnoDeRemisionesLasMarcaAlGuardar) {
  for (int n : {3, 4, 5}) Remision(n, "5", "04/03/2010");
  const auto rango = [](TFormaFactura& f, const QString& texto) {
    ui::PuertaModal::Espera("TFormaRango", [texto](QDialog& d) {
      auto& r = static_cast<TFormaRango&>(d);
      // On remissions only an invoice can be made.
      EXPECT_TRUE(r.Factura->isEnabled());
      EXPECT_FALSE(r.Remision->isEnabled());
      EXPECT_FALSE(r.Pedido->isEnabled());
      prueba::Reescribe(r.Edit1, texto);
      r.Factura->setChecked(true);
      prueba::Pulsa(d, "BitBtn1");
    });
    f.RangodeDocumentos1->trigger();
  };
  AbreFactura("1", [&](TFormaFactura& f) {
    f.PosicionaFactura(12);
    rango(f, "30-31");
    EXPECT_EQ(Mensajes(), QStringList{"No se puede generar una factura no hay documentos en este rango..."});
    EXPECT_EQ(ui::Tag(f.BotonNuevo), 0);
    EXPECT_EQ(f.Base->currentText(), "Remisión");
    EXPECT_EQ(f.EditCLDOC_F->text(), "12");

    ui::PuertaModal::LimpiaMensajes();
    rango(f, "3-5");
    EXPECT_EQ(f.Base->currentText(), "Factura");
    EXPECT_EQ(ui::Tag(f.BotonNuevo), 1);
    EXPECT_EQ(f.TablaDeta->RecordCount(), 9);
    f.BotonGuardar->click();
    EXPECT_EQ(ui::Tag(f.BotonNuevo), 0);
  });
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(Lee("FacturaE.dbf", {"CLDOC_F", "CLPED_F", "CLCLI_F"}), (FilasDerivados{{"1", "F12", "5"}}));
  EXPECT_EQ(Lee("FacturaD.dbf", {"CLDOC_FD"}).size(), 9);
  EXPECT_EQ(Lee("Remision.dbf", {"CLDOC_F", "REMIS_F"}, "INUMENC"),
            (FilasDerivados{{"3", "F1"}, {"4", "F1"}, {"5", "F1"}, {"12", ""}}));
  // Invoiced from remissions: the stock stays.
  EXPECT_EQ(Lee("INVENTAR.DBF", {"EXIST_I"}), (FilasDerivados{{"50"}, {"50"}, {"50"}}));
}

TEST_F(Derivados, CopiaYReproducirHacenRemisionesNuevasDeLasPartidasMostradas) {
  AbreFactura("1", [](TFormaFactura& f) {
    EXPECT_FALSE(f.CopiadeDocumento1->isVisible());
    f.PosicionaFactura(12);
    QString pregunta;
    Responde(true, &pregunta);
    f.CopiadeDocumento1->trigger();
    EXPECT_EQ(pregunta, "Esta Seguro que Desea UNA COPIA EXACTA DEL DOCUMENTO 12 ?");
    EXPECT_EQ(f.EditCLDOC_F->text(), "13");
    EXPECT_EQ(f.EditFEDOC_F->text(), "04/03/2010");
    EXPECT_EQ(f.TablaDeta->RecordCount(), 3);
    f.BotonGuardar->click();
    ASSERT_EQ(ui::Tag(f.BotonNuevo), 0);

    // The copy replayed: a note of today, ready for more lines.
    f.Reproducir1->trigger();
    EXPECT_EQ(f.Base->currentText(), "Remisión");
    EXPECT_EQ(f.EditCLDOC_F->text(), "14");
    EXPECT_EQ(f.EditFEDOC_F->text(), "05/03/2010");
    EXPECT_EQ(f.EditCLCLI_F->text(), "5");
    EXPECT_EQ(f.Impresa->text(), "No Impresa");
    EXPECT_TRUE(f.Detalle->isEnabled());
    EXPECT_EQ(ui::Tag(f.BotonNuevo), 1);
    f.BotonGuardar->click();
    EXPECT_EQ(ui::Tag(f.BotonNuevo), 0);
  });
  EXPECT_EQ(Mensajes(), QStringList());
  EXPECT_EQ(Lee("Remision.dbf", {"CLDOC_F", "CLPED_F", "CLCLI_F", "FEDOC_F"}, "INUMENC"),
            (FilasDerivados{{"12", "", "5", "04/03/2010"}, {"13", "R12", "5", "04/03/2010"}, {"14", "R13", "5", "05/03/2010"}}));
  int lineas = 0;
  for (const QStringList& l : Lee("RemisioD.dbf", {"CLDOC_FD"})) lineas += l[0] == "14";
  EXPECT_EQ(lineas, 3);
  // Two remissions more: the stock went out twice.
  EXPECT_EQ(Lee("INVENTAR.DBF", {"EXIST_I"}), (FilasDerivados{{"46"}, {"48"}, {"42"}}));
}

TEST_F(Derivados, VentaEnEsperaEnLaSegundaEstacion) {
  if (db::Tabla::Existe(kPrograma, "deta2.db")) db::Tabla::Borra(kPrograma, "deta2.db");
  qputenv("VORLAN_PROGRAMAS", "Tolvrin.exe=vorlan-espera");
  prueba::LanzadorGrabador lanzador;
  prueba::ProcesoHijo venta("OcupaPrimeraEstacion");
  ASSERT_EQ(venta.EsperaLinea(), "1");
  AbreFactura("1", [&](TFormaFactura& f) {
    ASSERT_EQ(f.TablaDeta->NombreTabla(), "deta2.db");
    EXPECT_FALSE(f.Registro1->actions().contains(f.VentaenEspera1));
    EXPECT_EQ(f.VentaenEspera1->shortcut(), QKeySequence("Ctrl+X"));
    f.PosicionaFactura(12);
    QTest::keyClick(&f, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(fs::LeeBytes("C:\\VRL\\Multi.dat"), QByteArray("1\r\ndeta2\r\n"));
    ASSERT_EQ(lanzador.iniciados.size(), 1);
    EXPECT_EQ(lanzador.iniciados[0].programa, "vorlan-espera");
    // The document on screen stays as it was.
    EXPECT_EQ(f.EditCLDOC_F->text(), "12");
    EXPECT_EQ(ui::Tag(f.BotonNuevo), 0);
  });
  qunsetenv("VORLAN_PROGRAMAS");
  venta.Envia("");
  EXPECT_EQ(venta.Espera(), 0);
  EXPECT_EQ(Mensajes(), QStringList());
}

