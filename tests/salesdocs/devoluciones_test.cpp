// A return typed on the sale screen ("Devolución" in the kind box) is no
// sale: it is kept with the returns, so the product's save, "Ajustar
// Inventario Según Kardex", the closing invoice, the day's cash and the
// counter receivables see the sales alone, and the cut lists it among the
// returns.

#include "foundation/rutinas.h"
#include "foundation/rutinas_numero.h"
#include "inventory/ConPro.h"
#include "inventory/Costeo.h"
#include "inventory/Inven.h"
#include "inventory/RecalculoExistencia.h"
#include "inventory/RegistroMovimiento.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Componentes.h"
#include "pos/captura_prueba.h"
#include "reportes_prueba.h"
#include "salesdocs/ComandosDocumentos.h"
#include "salesdocs/FacturaCierre.h"

#include <QApplication>
#include <QComboBox>
#include <QToolButton>

namespace {

using Pantalla = TFormaCapturaRapida;
using ui::PuertaModal::Mensajes;

// The company: P1 with 50 in stock standing on its initial inventory, the
// movement rows of the sale screen on, a day's cash ceiling, counter sales
// settled in the remission accounts; the report commands joined. None of
// the reports' fixture day.
class Devoluciones : public ReportesPrueba {
 protected:
  void SetUp() override {
    VentaPrueba::SetUp();
    UneReportesVenta();
    UneDocumentosVenta();
    FijaLinea(ConfIva, "0");
    FijaLinea(ConfTotalAcumulado, "100000");
    FijaLinea(ConfCxCRemisiones, "S");
    FijaLinea(ConfPagarCxCMostrador, "S");
    EscribeOpciones({{1, "S"}});
    EscribeLineas(fs::Une(kPrograma, "mi.cnf"), {"con movimientos"});
    for (const char* cliente : {"1", "100"}) AgregaFila("CLIENTE.DBF", {{"CLCLI_C", cliente}, {"NOMBR_C", "PUBLICO"}});
    TRegistroProducto p;
    p.CLPRO_I = "P1";
    p.DSCPR_I = "TORNILLO";
    p.PPUBL_I = Dinero::DeReal(10);
    p.CPROM_I = Dinero::DeReal(6);
    p.UMEDI_I = "pz";
    p.EXIST_I = 50;
    AgregaProducto(p);
    AgregaFila(kTablaMovimientos, {{"CLDOC_MI", "1"}, {"TIMOV_MI", "57"}, {"NUDOC_MI", "M1"}, {"CLPRO_MI", "P1"},
                                   {"CANTI_MI", "50"}, {"FEDOC_MI", "01/03/2010"}});
    AgregaFila(kTablaKardex, {{"CLPRO_I", "P1"}, {"ENTRA_I", "50"}, {"SALID_I", "0"}, {"EXIST_I", "50"},
                              {"INVEN_I", "50"}});
  }

  static QStringList Filas(const QString& archivo, const QStringList& campos) {
    auto t = AbreEn(kDatos, archivo);
    QStringList filas;
    for (t->First(); !t->Eof(); t->Next()) {
      QStringList fila;
      for (const QString& c : campos) fila << t->FieldByName(c).AsString();
      filas << fila.join(u'|');
    }
    return filas;
  }

  static QString Existencia(const QString& clave) {
    auto t = AbreEn(kDatos, kTablaProductos, kTagClaveProducto);
    return t->FindKey({clave}) ? t->FieldByName("EXIST_I").AsString() : QString();
  }

  static QString Recuento(const QString& clave) {
    QString existencia;
    ElementoComa(CalculaExistenciaKardex(ConsultaExistencia(db::Carpetas{kDatos, {}, {}, kPrograma}, clave)), 1,
                 existencia);
    return existencia;
  }

  // The product window: P1 taken into "Modificar" and saved as it is, then
  // "Ajustar Inventario Según Kardex".
  static void GuardaYAjusta() {
    TFormaConProduct consulta;
    TFormaInventario f;
    f.Usuario->setText("0");
    f.Show();
    QApplication::setActiveWindow(&f);
    f.DisparaActivacion();
    f.PosicionaProducto("P1");
    prueba::Pulsa(f, "BotonCambios");
    prueba::Pulsa(f, "BotonGuardar");
    EXPECT_FALSE(f.Editando());
    EXPECT_EQ(Existencia("P1"), "45") << "tras guardar el producto";
    f.PosicionaProducto("P1");
    auto* ajusta = f.Componente<QAction>("AjustarInventarioSegunKardex1");
    ASSERT_TRUE(ajusta && ajusta->isEnabled());
    ajusta->trigger();
  }
};

}  // namespace

TEST_F(Devoluciones, UnaDevolucionDeLaPantallaDeVentaNoCuentaComoVenta) {
  Abre("0", [&](Pantalla& p) {
    Vende(p, {{"5", "P1"}});
    ASSERT_EQ(ui::Tag(p.BotonNuevo), 0) << Mensajes().join('|').toStdString();
    Vende(p, {{"3", "P1"}}, "Devolución");
    ASSERT_EQ(ui::Tag(p.BotonNuevo), 0) << Mensajes().join('|').toStdString();
    // Saved and shown among the returns, with its own number.
    EXPECT_EQ(p.TablaFacturae->NombreTabla(), "Devoluc.dbf");
    EXPECT_EQ(p.EditCLDOC_F->text(), "1");
    EXPECT_EQ(p.FormatoTicket, "C:\\VRL\\consulta\\" + LineaDeConfiguracion(ConfFormatoDevolucion));
  });
  EXPECT_EQ(Filas("Remision.dbf", {"CLDOC_F", "IMTOD_F"}), QStringList{"1|50"});
  EXPECT_EQ(Filas("RemisioD.dbf", {"CLPRO_FD", "CANTI_FD"}), QStringList{"P1|5"});
  EXPECT_EQ(Filas("Devoluc.dbf", {"CLDOC_F", "IMTOD_F"}), QStringList{"1|30"});
  EXPECT_EQ(Filas("DevolucD.dbf", {"CLPRO_FD", "CANTI_FD"}), QStringList{"P1|3"});
  // Its stock stays as the sale left it, and it wrote no movement row.
  EXPECT_EQ(Existencia("P1"), "45");
  EXPECT_EQ(Filas(kTablaMovimientos, {"TIMOV_MI", "CANTI_MI"}), (QStringList{"57|50", "3|5"}));
  // The day's cash and the counter receivables count the sale alone.
  EXPECT_EQ(fs::LeeLineas(fs::Une(kPrograma, "Acumular\\2010-3-5.acu")), QStringList{"50"});
  EXPECT_EQ(Filas("CucobrarRemision.DBF", {"NUFAC_CC", "CONCE_CC"}), QStringList{"1|Efectivo Contado 1"});

  // The product saved unchanged, then the recount of every product.
  ui::PuertaModal::LimpiaMensajes();
  GuardaYAjusta();
  EXPECT_EQ(Mensajes(), QStringList{"Total de Ajustados 0"});
  EXPECT_EQ(Existencia("P1"), "45");
  EXPECT_EQ(Recuento("P1"), "45");

  Abre("0", [&](Pantalla& p) {
    // The day's cut lists the return among the returns, the sale among
    // the open remissions.
    const CorridaReporte corte = Ejecuta(p, "CorteZ1");
    ASSERT_TRUE(corte.mostrada);
    EXPECT_EQ(Documentos(corte, 1), QStringList{"1"});
    EXPECT_EQ(Documentos(corte, 5), QStringList{"1"});

    // The closing invoice of the day bills the sale alone.
    ui::PuertaModal::Espera("TDialogoImprimir", [](QDialog& d) { prueba::Pulsa(d, "BitBtn1"); });
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { prueba::Pulsa(d, "BitBtn2"); });
    FacturadeCierre1Click(p);
  });
  EXPECT_EQ(Filas("FacturaE.dbf", {"CLDOC_F", "IMTOD_F", "CLPED_F"}), QStringList{"1|50|CI(1-1)"});
  EXPECT_EQ(Filas("Remision.dbf", {"REMIS_F"}), QStringList{"F1"});
  EXPECT_EQ(Filas("Devoluc.dbf", {"REMIS_F", "STATU_F"}), QStringList{"|"});
  EXPECT_EQ(Existencia("P1"), "45");
  EXPECT_EQ(Recuento("P1"), "45");
}
