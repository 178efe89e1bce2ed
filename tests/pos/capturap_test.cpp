// The sale screen as the main menu opens it: who may open it, how it looks
// when it opens, what the station's option files change, the phases of a
// document and the buttons and items each allows, the status of the
// document shown, the document kinds.

#include "app/Vorlan.h"
#include "foundation/ArchivosPrograma.h"
#include "foundation/BotonEsquinado.h"
#include "platform/ui/Componentes.h"
#include "pos/DocumentosVenta.h"
#include "pos/RegistroCaja.h"
#include "shell/Principa.h"
#include "support/LanzadorGrabador.h"
#include "support/Maneja.h"
#include "venta_prueba.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace {

using Pantalla = TFormaCapturaRapida;

// Reports whether the widget would be visible relative to its own top-level window, so a widget
// hidden by the screen's options reads false even when the window itself is not visible.
bool Visible(const QWidget* w) { return w->isVisibleTo(w->window()); }

// Collects the texts of the menu's visible, non-separator actions in menu order, so a case can
// compare exactly which report entries a user gets.
QStringList EntradasVisibles(const QMenu* menu) {
  QStringList textos;
  for (const QAction* a : menu->actions())
    if (a->isVisible() && !a->isSeparator()) textos << a->text();
  return textos;
}

// Files a case may leave behind.
const char* const kArchivosEstacion[] = {"mdf.cnf", "caja.cnf", "especial.cnf", "Serial.cnf", "empaque.cnf",
                                         "Pagos.cnf", "mi.cnf", "detalle.dat", "Bloq.dat", "Multi.dat"};

// Fixture for the sale screen. Limpia lets several table-driven cases run inside one test, each
// from the same starting files.
class CapturaRapida : public VentaPrueba {
 protected:
  // Back to the fixture's files before a case.
  void Limpia() {
    // Removes every station file a case may write in the program folder, so an option left by one
    // case cannot reach the next.
    for (const char* a : kArchivosEstacion) fs::BorraArchivo(fs::Une(kPrograma, a));
    // The company's inactive-menu list and payment kinds live in the data folder, not the program
    // folder.
    for (const char* a : {"Menu_inactivo.cnf", "pagos.cnf"}) fs::BorraArchivo(fs::Une(kDatos, a));
    // The Conf constants count configuration lines from one and the list counts from zero, hence
    // the minus one. The data folder must point at kDatos, or the company files above would not be
    // read.
    QStringList conf = ValoresInicialesConfiguracion();
    conf[ConfCarpetaDatos - 1] = kDatos;
    EscribeLineas("C:\\VRL\\Gener1.cnf", conf);
    // Rewrites the option file with no overrides, undoing any EscribeOpciones({{n, ...}}) from an
    // earlier case.
    EscribeOpciones();
    // Clears the recorded messages so Mensajes() after a case holds only that case's messages.
    ui::PuertaModal::LimpiaMensajes();
  }
};

}  // namespace

// Runs the real program start and main window, then opens the sale screen twice: refused for user
// 3 and allowed for user 1.
TEST_F(CapturaRapida, DesdeLaVentanaPrincipalSinElDerecho4NoHayPantallaYConElSeAbreTerminada) {
  // Maps the executable name to "gundel", the name the recording launcher reports for the program
  // it closes.
  qputenv("VORLAN_PROGRAMAS", "GUNDEL.exe=gundel");
  prueba::LanzadorGrabador lanzador;
  ProgramaVorlan programa;
  programa.Inicia();
  TFormaPrincipal& principal = *FormaPrincipal();
  principal.Show();
  // Answers the company dialog with the key "bodega" and Return. The login that activation
  // triggers depends on this.
  ui::PuertaModal::Espera("TFormaEmpresas", [](QDialog& d) {
    prueba::Teclea(d, "Clave", "bodega");
    prueba::Tecla(d, "Clave", Qt::Key_Return);
  });
  // Activation performs the login. The assertion after it fixes the user the first attempt runs
  // as.
  principal.DisparaActivacion();
  ASSERT_EQ(principal.Usuario->text(), "3");
  // Drops any messages from the login, so the refusal below is the only one expected.
  ui::PuertaModal::LimpiaMensajes();

  // The logo's "Captura Rápida" without right 4: the refusal, no screen.
  ASSERT_TRUE(proc::Ejecuta("C:\\VRL\\GUNDEL.exe"));
  principal.Panel2Click();
  EXPECT_EQ(Mensajes(), QStringList{kSinAcceso});
  EXPECT_EQ(FormaCapturaRapida(), nullptr);
  // The program is closed even though the screen was refused, and that is recorded once under its
  // mapped name.
  ASSERT_EQ(lanzador.cerrados.size(), 1);
  EXPECT_EQ(lanzador.cerrados[0].programa, "gundel");

  // The cashier (user 1, as the login leaves it), through Ventas > "Captura
  // Rápida".
  ui::PuertaModal::LimpiaMensajes();
  // Switches to user 1 directly in the user box rather than through a second login.
  principal.Usuario->setText("1");
  // Relaunches the program so the second close below can be counted.
  ASSERT_TRUE(proc::Ejecuta("C:\\VRL\\GUNDEL.exe"));
  bool vista = false;
  QAction* item = principal.Item("CapturaRpida1");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->text(), "Captura Rápida");
  EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+R"));
  // The checks run inside the modal callback because the screen is destroyed once it closes. The
  // FormaCapturaRapida() check after trigger confirms that.
  ui::PuertaModal::Espera("TFormaCapturaRapida", [&](QDialog& d) {
    auto& p = static_cast<Pantalla&>(d);
    vista = true;
    EXPECT_TRUE(p.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(p.windowTitle(), "Punto de Venta CAPTURA RAPIDA    USUARIO 1           05/03/2010");
    EXPECT_EQ(p.usuario->text(), "1");
    EXPECT_EQ(p.EstadoCaptura->text(), "Terminada");
    EXPECT_TRUE(p.BotonNuevo->isEnabled());
    EXPECT_TRUE(p.BotonCambios->isEnabled());
    EXPECT_FALSE(p.BotonGuardar->isEnabled());
    EXPECT_FALSE(Pantalla::Permitido(p.Guardar1));
    EXPECT_FALSE(p.Guardar1->isEnabled());
    EXPECT_TRUE(p.Detalle->SoloLectura());
    EXPECT_TRUE(p.EditCantidad->isReadOnly());
    EXPECT_TRUE(p.EditClave->isReadOnly());
    EXPECT_FALSE(p.Caja->isEnabled());
    EXPECT_FALSE(p.BotonTerminaVenta->isEnabled());
    EXPECT_TRUE(p.TablaFacturae->Active());
    EXPECT_EQ(p.TablaFacturae->NombreTabla(), "Remision.dbf");
  });
  // Triggering the menu item opens the screen modally. The callback above runs while it is shown,
  // and `vista` proves it ran.
  item->trigger();
  EXPECT_TRUE(vista);
  EXPECT_EQ(FormaCapturaRapida(), nullptr);
  // The second opening closed the program again, for two recorded closes in total.
  EXPECT_EQ(lanzador.cerrados.size(), 2);
  EXPECT_EQ(Mensajes(), QStringList());
  qunsetenv("VORLAN_PROGRAMAS");
}

// Remisiones 7, 12 and 9 are added. The screen shows 12, the highest number, with its client 25.
TEST_F(CapturaRapida, LaPantallaMuestraLaUltimaRemisionYSuClienteAlActivarse) {
  AgregaRemision(7, {{"CLCLI_F", "1"}});
  AgregaRemision(12, {{"CLCLI_F", "25"}});
  AgregaRemision(9, {{"CLCLI_F", "3"}});
  // actual.dat names 9, yet the shown document is still 12, so this file does not pick the
  // document shown on opening.
  EscribeLineas(fs::Une(kPrograma, "actual.dat"), {"9"});
  Abre("1", [](Pantalla& p) {
    EXPECT_EQ(p.UltimoNumeroDocumento, 12);
    EXPECT_EQ(p.EditCLDOC_F->text(), "12");
    EXPECT_EQ(p.EditCLCLI_F->text(), "25");
    EXPECT_EQ(p.Conf.DerechoReportes, "s");
  });
}

TEST_F(CapturaRapida, LasOpcionesDeLaEstacionSeAplicanAlCrearYAlMostrar) {
  // Writes a station file into the program folder. Cases use it for files other than the option
  // and configuration lines.
  const auto escribe = [](const char* archivo, const QStringList& lineas) {
    EscribeLineas(fs::Une(kPrograma, archivo), lineas);
  };
  // One option case: how to prepare the files, which user opens the screen, what to check, and the
  // exact messages expected (none by default).
  struct Caso {
    const char* nombre;
    std::function<void()> prepara;
    QString usuario;
    std::function<void(Pantalla&)> mira;
    QStringList mensajes = {};
  };
  const Caso casos[] = {
      {"solo el total", [] { EscribeOpciones({{18, "S"}}); }, "1",
       [](Pantalla& p) {
         // Option 18 set to "S" keeps only the total and its caption and hides the subtotal, tax
         // and their labels.
         EXPECT_TRUE(Visible(p.TotalFact));
         EXPECT_TRUE(Visible(p.Label24));
         for (QLabel* l : {p.SumarTotal, p.ImpuestoValor, p.Label12, p.Label22}) EXPECT_FALSE(Visible(l));
         EXPECT_TRUE(p.VerSoloTotal1->isChecked());
       }},
      {"los turnos guardados no se conservan", [] { EscribeOpciones({{15, "01"}, {16, "02"}}); }, "1",
       [](Pantalla& p) {
         // Turns saved in options 15 and 16 are not restored: the screen always opens with "no
         // turn" checked and neither turn ticked.
         EXPECT_TRUE(p.SinTurno1->isChecked());
         EXPECT_FALSE(p.N011->isChecked());
         EXPECT_FALSE(p.N021->isChecked());
       }},
      {"descuento global libre", [] { FijaLinea(ConfDescuentoGlobal, "S"); }, "1",
       [](Pantalla& p) {
         // With the global discount line at "S" the discount box is typed into directly, so the
         // discount button is hidden.
         EXPECT_FALSE(p.EditDESFI_F->isReadOnly());
         EXPECT_FALSE(Visible(p.BoronDescuento));
       }},
      {"descuento global con botón", [] { FijaLinea(ConfDescuentoGlobal, "N"); }, "1",
       [](Pantalla& p) {
         EXPECT_TRUE(p.EditDESFI_F->isReadOnly());
         EXPECT_TRUE(Visible(p.BoronDescuento));
       }},
      {"mdf.cnf con la clave", [&] { escribe("mdf.cnf", {kClaveModificacion}); }, "1",
       [](Pantalla& p) {
         // Only this key in mdf.cnf shows the Modificar item. The next case writes a different key
         // and the item stays hidden.
         EXPECT_TRUE(p.Modificar1->isVisible());
         EXPECT_TRUE(p.ModificacionDesbloqueada);
       }},
      {"mdf.cnf con otra clave", [&] { escribe("mdf.cnf", {"pqzwvmtnxbc7k52hsd"}); }, "1",
       [](Pantalla& p) { EXPECT_FALSE(p.Modificar1->isVisible()); }},
      {"sin encabeza.cnf", [] {
         // Without encabeza.cnf the screen reports the missing file and keeps its defaults. The
         // maximum of items still comes from the general configuration line.
         fs::BorraArchivo(fs::Une(kPrograma, "encabeza.cnf"));
         FijaLinea(ConfMaximoPartidas, "45");
       },
       "1",
       [](Pantalla& p) {
         EXPECT_EQ(p.Conf.MaximoPartidas, 45);
         EXPECT_FALSE(p.SaltarEncabezado1->isChecked());
         EXPECT_EQ(p.CtrlF11->text(), "Ctrl+F1");
         EXPECT_TRUE(p.SinTurno1->isChecked());
         EXPECT_EQ(p.PanelSuma->font().family(), "Courier New");
       },
       {"El Archivo C:\\VRL\\encabeza.cnf No Existe"}},
      {"encabeza.cnf corto", [&] { escribe("encabeza.cnf", {"S", "S", "Ctrl+F1 (C:\\VRL\\consulta\\t.fmt)"}); }, "1",
       [](Pantalla& p) {
         // A three-line encabeza.cnf still applies those lines in order: skip header, start in the
         // key box, and the Ctrl+F1 caption. Later options keep their defaults, and a message
         // reports the short count.
         EXPECT_TRUE(p.OpcionSaltarEncabezado);
         EXPECT_TRUE(p.OpcionIniciaEnClave);
         EXPECT_TRUE(p.IniciaenClave1->isChecked());
         EXPECT_EQ(p.CtrlF11->text(), "Ctrl+F1 (C:\\VRL\\consulta\\t.fmt)");
         EXPECT_EQ(p.CtrlF21->text(), "Ctrl+F2");
         EXPECT_FALSE(p.VerSoloTotal1->isChecked());
       },
       {"El Archivo C:\\VRL\\encabeza.cnf tiene 3 de las 18 líneas de opciones"}},
      {"caja.cnf sin registro", [&] {
         // Twenty zero bytes give a caja.cnf with no first cashbox. The message is shown,
         // CajaActual stays empty, and the opening continues, as the mdf.cnf check proves.
         EscribeBytes(fs::Une(kPrograma, "caja.cnf"), QByteArray(20, '\0'));
         escribe("mdf.cnf", {kClaveModificacion});
       },
       "1",
       [](Pantalla& p) {
         EXPECT_EQ(p.CajaActual, "");
         // The show went on after the message.
         EXPECT_TRUE(p.Modificar1->isVisible());
       },
       {"El Archivo C:\\VRL\\caja.cnf no tiene la primera caja"}},
      {"caja.cnf con su caja", [] {
         FijaLinea(ConfFormatoRemision, "remision.fmt");
         // The cashbox register names cashbox "3" and its own ticket format. That format wins over
         // the remisión line, and it is joined to the consulta folder.
         EscribeBytes(fs::Une(kPrograma, "caja.cnf"), TRegistroCaja{"3", "V9", "ticket.fmt"}.ABytes());
       },
       "2",
       [](Pantalla& p) {
         EXPECT_EQ(p.CajaActual, "3");
         // The register holds "V9", but the cashbox seller is taken from the user opening the
         // screen, "2".
         EXPECT_EQ(p.VendedorCaja, "2");
         EXPECT_EQ(p.FormatoTicket, "C:\\VRL\\consulta\\ticket.fmt");
       }},
      {"formato de la remisión", [] { FijaLinea(ConfFormatoRemision, "remision.fmt"); }, "1",
       [](Pantalla& p) {
         // With no caja.cnf, the ticket format comes from the remisión configuration line, and
         // that line number is remembered for later document changes.
         EXPECT_EQ(p.FormatoTicket, "C:\\VRL\\consulta\\remision.fmt");
         EXPECT_EQ(p.LineaFormatoDocumento, ConfFormatoRemision);
       }},
      {"totales digitales", [] { EscribeOpciones({{9, "S"}}); }, "1",
       [](Pantalla& p) {
         // Option 9 switches both the running sum and the invoice total to the digital font
         // instead of Courier New.
         EXPECT_EQ(p.PanelSuma->font().family(), "Digiface");
         EXPECT_EQ(p.TotalFact->font().family(), "Digiface");
       }},
      {"báscula", [] { EscribeOpciones({{14, "S"}}); }, "1",
       [](Pantalla& p) {
         // Option 14 shows each scale control; the streamed object name identifies any that
         // failed.
         for (QWidget* w : {static_cast<QWidget*>(p.BotonBascula), static_cast<QWidget*>(p.BotonReset),
                            static_cast<QWidget*>(p.EditPeso), p.shPortOpen, static_cast<QWidget*>(p.StaticText6)})
           EXPECT_TRUE(Visible(w)) << w->objectName().toStdString();
       }},
      {"vendedor oculto", [] { EscribeOpciones({{17, "S"}}); }, "1",
       [](Pantalla& p) { EXPECT_EQ(p.EditCLVEN_F->echoMode(), QLineEdit::Password); }},
      {"tipos de pago de la empresa", [] { EscribeLineas(fs::Une(kDatos, "pagos.cnf"), {"Efectivo", "Vales"}); }, "1",
       [](Pantalla& p) {
         // The company's pagos.cnf replaces the payment kinds, one per line, in file order.
         EXPECT_EQ(p.TipoPago->count(), 2);
         EXPECT_EQ(p.TipoPago->itemText(1), "Vales");
       }},
      {"lector serial y tara", [&] {
         escribe("Serial.cnf", {"S"});
         escribe("especial.cnf", {"S", "LINEA_I", "CARNES", "HERRAJES_F5", "SIN_FECHA"});
       },
       "1",
       [](Pantalla& p) {
         EXPECT_EQ(p.windowTitle(), kTituloCapturaRapida + "    Conectado a Puerto Serial...");
         EXPECT_TRUE(p.ConfigurarLectorSerial1->isChecked());
         EXPECT_TRUE(p.OpcionTara);
         EXPECT_TRUE(p.VerCampoTara1->isChecked());
         // The key box shrinks to make room for the tara box: 184 minus the tara box width minus a
         // 5-pixel gap.
         EXPECT_EQ(p.EditClave->width(), 184 - p.EditTARA->width() - 5);
         EXPECT_EQ(p.CampoTaraProducto, "LINEA_I");
         EXPECT_EQ(p.ValorTaraProducto, "CARNES");
         EXPECT_TRUE(p.OpcionHerrajesF5);
         EXPECT_TRUE(p.OpcionSinFecha);
       }},
      {"empaque, pago y movimientos", [&] {
         // empaque.cnf shows the package fields. Pagos.cnf "N" turns off payment, so change is
         // read-only and print-and-assign-cashbox is not allowed. Any text in mi.cnf turns
         // OpcionMI on.
         escribe("empaque.cnf", {"S"});
         escribe("Pagos.cnf", {"N"});
         escribe("mi.cnf", {"con movimientos"});
       },
       "1",
       [](Pantalla& p) {
         EXPECT_TRUE(Visible(p.LabelEmpaque));
         EXPECT_TRUE(Visible(p.EditEmpaque));
         EXPECT_TRUE(p.CapturaporEmpaque1->isChecked());
         EXPECT_TRUE(p.CAMBIO_F->isReadOnly());
         EXPECT_FALSE(p.HabilitarPago1->isChecked());
         EXPECT_FALSE(Pantalla::Permitido(p.ImprimiryAsignarCaja1));
         EXPECT_TRUE(p.OpcionMI);
       }},
      {"anchos del detalle", [&] {
         // With option 12, detalle.dat gives column widths line by line. The "x" line leaves that
         // column at 110, and a 0 hides its column.
         EscribeOpciones({{12, "S"}});
         escribe("detalle.dat", {"60", "x", "200", "0"});
       },
       "1",
       [](Pantalla& p) {
         EXPECT_EQ(p.Detalle->Columna(0).ancho, 60);
         EXPECT_EQ(p.Detalle->Columna(1).ancho, 110);
         EXPECT_EQ(p.Detalle->Columna(2).ancho, 200);
         EXPECT_FALSE(p.Detalle->Columna(3).visible);
       }},
      {"factura electrónica, facturas con código y vendedor fijo", [] {
         // Electronic invoicing hides the cashbox box and shows the electronic print item. The
         // locked-seller line makes the seller box read-only.
         FijaLinea(ConfCarpetaFacturaElectronica, "S");
         FijaLinea(ConfSoloCodigoBidimensional, "S");
         FijaLinea(ConfBloqueaCambioVendedor, "S");
       },
       "1",
       [](Pantalla& p) {
         EXPECT_FALSE(Visible(p.Caja));
         EXPECT_TRUE(p.FacturaeImprimir1->isVisible());
         EXPECT_TRUE(p.EditCLVEN_F->isReadOnly());
       }},
      {"vista resaltada", [] { FijaLinea(ConfVistaResaltada, "S"); }, "1",
       [](Pantalla& p) { EXPECT_EQ(p.LabelIEPSL->palette().color(QPalette::WindowText), QColor(Qt::white)); }},
      {"vista clásica", [] { FijaLinea(ConfVistaResaltada, "N"); }, "1",
       [](Pantalla& p) {
         // The classic view uses black captions and, unlike the highlighted view, hides the
         // electronic print item.
         EXPECT_EQ(p.LabelIEPSL->palette().color(QPalette::WindowText), QColor(Qt::black));
         EXPECT_FALSE(p.FacturaeImprimir1->isVisible());
       }},
      {"menús inactivos", [] { EscribeLineas(fs::Une(kDatos, "Menu_inactivo.cnf"), {"Cancelar", "Ventas por Día"}); },
       "1",
       [](Pantalla& p) {
         // Looked up by object name, as the fixture has no member for this item.
         auto* porDia = p.findChild<QAction*>("VentasporDa1");
         // Both items get commands first, because an item the phase allows stays disabled until it
         // has one.
         for (QAction* a : {p.Cancelar1, porDia}) p.AsignaComando(a, [] {});
         // The "shown document" pattern of flags, the same one used for shown documents in the
         // phase test.
         p.HabilitaBotonesCaptura(true, true, false, true, true, true, false);
         // Cancelar1 is still allowed by the phase but disabled by the inactive-menu list. The
         // Ventas por Día item stays enabled.
         EXPECT_TRUE(Pantalla::Permitido(p.Cancelar1));
         EXPECT_FALSE(p.Cancelar1->isEnabled());
         EXPECT_TRUE(porDia->isEnabled());
       }},
      {"menús inactivos del administrador",
       [] { EscribeLineas(fs::Une(kDatos, "Menu_inactivo.cnf"), {"Cancelar"}); }, "0",
       [](Pantalla& p) {
         // User "0" ignores Menu_inactivo.cnf: the listed Cancelar item is enabled once it has a
         // command.
         p.AsignaComando(p.Cancelar1, [] {});
         EXPECT_TRUE(p.Cancelar1->isEnabled());
       }},
      {"reportes bloqueados a un usuario restringido", [&] { escribe("Bloq.dat", {"x"}); }, "1",
       [](Pantalla& p) {
         // With Bloq.dat, user 1 is restricted: the navigator is hidden and a single report entry
         // is left.
         EXPECT_TRUE(p.UsuarioRestringido);
         EXPECT_FALSE(Visible(p.Navegador));
         EXPECT_EQ(EntradasVisibles(p.Reportes1), QStringList{"Número de Ventas por Vendedor"});
       }},
      {"reportes de un usuario libre", [&] { escribe("Bloq.dat", {"x"}); }, "2",
       [](Pantalla& p) {
         // The same Bloq.dat does not restrict user 2, who keeps the navigator and the full report
         // menu.
         EXPECT_FALSE(p.UsuarioRestringido);
         EXPECT_TRUE(Visible(p.Navegador));
         EXPECT_GT(EntradasVisibles(p.Reportes1).size(), 30);
         EXPECT_TRUE(p.ReportesPermitidos);
       }},
      {"turnos con usuario", [] { FijaLinea(ConfTurnos, "S"); }, "2",
       [](Pantalla& p) { EXPECT_TRUE(p.SinTurno1->isChecked()); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Resets the files before each case so cases can run in any order without seeing each other's
    // options.
    Limpia();
    c.prepara();
    bool vista = false;
    Abre(c.usuario, [&](Pantalla& p) {
      vista = true;
      c.mira(p);
    });
    // Fails the case if the screen never opened, since the checks in `mira` would otherwise be
    // skipped silently.
    EXPECT_TRUE(vista);
    // Messages are compared exactly, so an unexpected warning fails the case as surely as a
    // missing one.
    EXPECT_EQ(Mensajes(), c.mensajes);
  }
}

TEST_F(CapturaRapida, ElTipoDeDocumentoCambiaTablasFormatoYGenerar) {
  // Formats for remisión and cotización. Devolución's format is set below, before the cases run.
  FijaLinea(ConfFormatoRemision, "remision.fmt");
  FijaLinea(ConfFormatoCotizacion, "caja.fmt");
  struct Caso {
    QString usuario;
    QString tipo;
    QString queda;
    QString encabezado, partidas;
    int linea;
    // Whether each Generar item is allowed for the kind, in this order.
    QList<bool> generar;  // Pedido, Remisión, Factura, Devolución, Nota de Crédito
    bool numeroFijo;
  };
  FijaLinea(ConfFormatoDevolucion, "devol.fmt");
  // A remisión can generate only a factura or a devolución.
  const QList<bool> remision{false, false, true, true, false};
  const QList<bool> ninguno{false, false, false, false, false};
  // User 0 typing an unknown kind falls back to Remisión with a fixed number. User 1 can edit a
  // remisión's number but not caja chica's or devolución's. Each kind has its own tables and
  // format line: 15, 17 or 22.
  for (const Caso& c : {Caso{"0", "XYZ", "Remisión", "Remision.dbf", "RemisioD.dbf", 15, remision, true},
                        Caso{"1", "Remisión", "Remisión", "Remision.dbf", "RemisioD.dbf", 15, remision, false},
                        Caso{"1", "Caja Chica", "Caja Chica", "CajaChic.dbf", "CajaChiD.dbf", 17, ninguno, true},
                        Caso{"1", "Devolución", "Devolución", "Devoluc.dbf", "DevolucD.dbf", 22, ninguno, true}}) {
    SCOPED_TRACE((c.usuario + " " + c.tipo).toStdString());
    Abre(c.usuario, [&](Pantalla& p) {
      // Setting the text does not switch tables by itself; BaseChange applies the box's kind.
      p.Base->setCurrentText(c.tipo);
      p.BaseChange();
      EXPECT_EQ(p.Base->currentText(), c.queda);
      EXPECT_EQ(p.TablaFacturae->NombreTabla(), c.encabezado);
      EXPECT_EQ(p.TablaFacturaD->NombreTabla(), c.partidas);
      EXPECT_TRUE(p.TablaFacturae->Active());
      EXPECT_TRUE(p.TablaFacturaD->Active());
      EXPECT_EQ(p.LineaFormatoDocumento, c.linea);
      // The ticket format is the consulta folder plus the file named on the kind's configuration
      // line.
      EXPECT_EQ(p.FormatoTicket, "C:\\VRL\\consulta\\" + LineaDeConfiguracion(c.linea));
      QList<bool> generar;
      for (const QAction* a : {p.Pedido1, p.Remisin1, p.Factura1, p.Devolucin1, p.NotadeCrdito1})
        generar << Pantalla::Permitido(a);
      EXPECT_EQ(generar, c.generar);
      EXPECT_EQ(p.EditCLDOC_F->isReadOnly(), c.numeroFijo);
      // A document in capture keeps its kind and tables, whatever the box
      // is told.
      p.BotonNuevoClick();
      ASSERT_EQ(ui::Tag(p.BotonNuevo), 1);
      // New capture may point the header table at a provisional file, so its current name is kept
      // rather than the kind's usual table.
      const QString provisional = p.TablaFacturae->NombreTabla();
      // Asks for a different kind than the current one so the refusal is visible.
      p.Base->setCurrentText(c.tipo == u"Caja Chica" ? "Remisión" : "Caja Chica");
      p.BaseChange();
      // The box goes back to the captured kind, and the tables and format line stay as they were.
      EXPECT_EQ(p.Base->currentText(), c.queda);
      EXPECT_EQ(p.TablaFacturae->NombreTabla(), provisional);
      EXPECT_EQ(p.TablaFacturaD->NombreTabla(), c.partidas);
      EXPECT_EQ(p.LineaFormatoDocumento, c.linea);
    });
  }
  EXPECT_EQ(Mensajes(), QStringList());
}

TEST_F(CapturaRapida, CadaFaseHabilitaLoSuyoYLosComandosSoloSiExisten) {
  Abre("2", [](Pantalla& p) {
    // A document being captured.
    p.HabilitaBotonesCaptura(false, false, true, false, false, false, true);
    EXPECT_EQ(p.EstadoCaptura->text(), "Capturando...");
    EXPECT_EQ(p.Panel2->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_FALSE(p.BotonNuevo->isEnabled());
    EXPECT_FALSE(p.BotonCambios->isEnabled());
    EXPECT_TRUE(p.BotonGuardar->isEnabled());
    EXPECT_FALSE(p.BotonBuscar->isEnabled());
    EXPECT_FALSE(p.Navegador->isEnabled());
    EXPECT_TRUE(p.EditClave->isEnabled());
    EXPECT_FALSE(p.BotonImprimir->isEnabled());
    // Permitido reports what the phase allows, apart from isEnabled. The streamed names point at
    // the failing control.
    for (const QObject* b : {static_cast<QObject*>(p.BotonTerminaVenta), static_cast<QObject*>(p.BotonRedondo2),
                             static_cast<QObject*>(p.BotonAgregarPartida)})
      EXPECT_TRUE(Pantalla::Permitido(b)) << b->objectName().toStdString();
    for (const QObject* b : {static_cast<QObject*>(p.BotonNuevaVenta), static_cast<QObject*>(p.BotonRedondo1)})
      EXPECT_FALSE(Pantalla::Permitido(b)) << b->objectName().toStdString();
    for (const QAction* a : {p.Guardar1, p.CancelaMovimiento1}) EXPECT_TRUE(Pantalla::Permitido(a));
    for (const QAction* a : {p.Nuevo1, p.Cancelar1, p.Eliminar1, p.Buscar1, p.ImprimirDocumento1, p.Imprimir1,
                             p.Modificar1, p.Reportes1->menuAction(), p.Generar1->menuAction()})
      EXPECT_FALSE(Pantalla::Permitido(a)) << a->objectName().toStdString();
    // Nothing that would reopen the document's tables: the kind box, the
    // commands that start another document.
    EXPECT_FALSE(p.Base->isEnabled());
    // Finds these items by name under MainMenu1 on each call, so both phases check the same
    // objects.
    const auto otroDocumento = [&p] {
      QList<QAction*> items;
      for (const char* nombre : {"Reproducir1", "ImportarCotizacin1", "VerListaTelefnica1"})
        items << p.MainMenu1->findChild<QAction*>(nombre);
      return items;
    };
    for (const QAction* a : otroDocumento()) EXPECT_FALSE(Pantalla::Permitido(a)) << a->objectName().toStdString();

    // A document shown.
    p.HabilitaBotonesCaptura(true, true, false, true, true, true, false);
    EXPECT_EQ(p.EstadoCaptura->text(), "Terminada");
    // A shown document paints the status panel teal instead of the capture red.
    EXPECT_EQ(p.Panel2->palette().color(QPalette::Window), QColor(0, 128, 128));
    EXPECT_TRUE(p.BotonNuevo->isEnabled());
    EXPECT_FALSE(Pantalla::Permitido(p.BotonTerminaVenta));
    EXPECT_TRUE(Pantalla::Permitido(p.BotonNuevaVenta));
    EXPECT_FALSE(p.EditClave->isEnabled());
    EXPECT_FALSE(Pantalla::Permitido(p.BotonAgregarPartida));
    EXPECT_TRUE(p.Navegador->isEnabled());
    EXPECT_TRUE(p.Reportes1->menuAction()->isEnabled());
    for (const QAction* a : {p.Nuevo1, p.Cancelar1, p.Buscar1, p.ImprimirDocumento1, p.Imprimir1})
      EXPECT_TRUE(Pantalla::Permitido(a)) << a->objectName().toStdString();
    EXPECT_TRUE(p.Base->isEnabled());
    for (const QAction* a : otroDocumento()) EXPECT_TRUE(Pantalla::Permitido(a)) << a->objectName().toStdString();

    // An item the phase allows is usable only once it has a command.
    QAction sinComando(QStringLiteral("Sin comando"), &p);
    // Allowing an item is not enough: without a command it stays disabled until AsignaComando
    // gives it one.
    p.Permite(&sinComando, true);
    EXPECT_FALSE(sinComando.isEnabled());
    int veces = 0;
    p.AsignaComando(&sinComando, [&] { ++veces; });
    EXPECT_TRUE(sinComando.isEnabled());
    sinComando.trigger();
    EXPECT_EQ(veces, 1);
    // Read through the "enabled" property so one loop can check both an action and a button.
    for (const QObject* nuevo : {static_cast<QObject*>(p.Nuevo1), static_cast<QObject*>(p.BotonNuevaVenta)})
      EXPECT_TRUE(nuevo->property("enabled").toBool()) << nuevo->objectName().toStdString();
    // Back to capture: the new-document and search commands turn off again, while Salir1 stays
    // enabled.
    p.HabilitaBotonesCaptura(false, false, true, false, false, false, true);
    EXPECT_FALSE(p.Cancelar1->isEnabled());
    EXPECT_FALSE(p.Buscar1->isEnabled());
    EXPECT_FALSE(p.Nuevo1->isEnabled());
    EXPECT_FALSE(p.BotonNuevaVenta->isEnabled());
    EXPECT_TRUE(p.Salir1->isEnabled());

    // The capture unlocked: Enter moves from box to box.
    p.HabilitaCaptura();
    EXPECT_TRUE(p.Caja->isEnabled());
    EXPECT_FALSE(p.Detalle->SoloLectura());
    EXPECT_FALSE(p.EditCantidad->isReadOnly());
    p.EditCLCLI_F->setFocus();
    // Return in the client box must move focus to another box, or capture would stall on that box.
    prueba::Tecla(p, "EditCLCLI_F", Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), p.EditCLCLI_F);
  });
}

// A screen built without a user reads it from the first line of Multi.dat, and it falls back to
// "0" when the file is gone.
TEST_F(CapturaRapida, UnaPantallaSinUsuarioTomaElDeMultiDat) {
  EscribeLineas(fs::Une(kPrograma, "Multi.dat"), {"2", "", "Deta"});
  auto p = std::make_unique<Pantalla>();
  ui::PuertaModal::Espera("TFormaCapturaRapida", [](QDialog& d) {
    EXPECT_EQ(static_cast<Pantalla&>(d).usuario->text(), "2");
  });
  p->ShowModal();
  // Removed before the second screen so it has to use the fallback user.
  fs::BorraArchivo(fs::Une(kPrograma, "Multi.dat"));
  auto q = std::make_unique<Pantalla>();
  ui::PuertaModal::Espera("TFormaCapturaRapida", [](QDialog&) {});
  q->ShowModal();
  EXPECT_EQ(q->usuario->text(), "0");
}

TEST_F(CapturaRapida, ElEstadoDelDocumentoSeLeeDeSusMarcas) {
  struct Caso {
    QMap<QString, QString> campos;
    QString estado;
    QString impresa;
    bool conImagen;
    bool cancelable;
  };
  // In order: each case starts from what the one before left on screen.
  const QList<Caso> casos = {
      {{{"REMIS_F", "F77"}}, "Activa Genero F77", "No Impresa", false, true},
      {{{"STATU_F", "G"}, {"TREGI_F", "I"}, {"PAGOX_F", "Efectivo"}}, "Pagada", "Impresa PAGADA", true, true},
      {{{"STATU_F", "X"}, {"TREGI_F", "I"}, {"REMIS_F", "F9"}}, "Pagada", "Impresa", true, true},
      {{{"STATU_F", "C"}, {"REMIS_F", "F77"}}, "Cancelada", "Impresa", true, false},
      {{{"STATU_F", "D"}}, "Dev. Total", "No Impresa", false, true},
      {{{"STATU_F", "P"}, {"REMIS_F", "P3"}}, "Dev. Parcial Genero P3", "No Impresa", false, true},
      {{{"STATU_F", "E"}, {"TREGI_F", "I"}}, "En Espera...", "Impresa", true, true},
  };
  // Each case's fields go on remisión i + 1, so case i is found by key i + 1 below.
  for (int i = 0; i < casos.size(); ++i) AgregaRemision(i + 1, casos[i].campos);
  Abre("1", [&](Pantalla& p) {
    for (int i = 0; i < casos.size(); ++i) {
      SCOPED_TRACE(i + 1);
      // Positions the header table on the case's document. MuestraEstadoDocumento reads the
      // current record.
      ASSERT_TRUE(p.TablaFacturae->FindKey({i + 1}));
      // A REMIS_F number adds "Genero" and that number to the status. TREGI_F "I" marks the
      // document printed and shows the image. Paid cases with a PAGOX_F payment add "PAGADA", and
      // only the cancelled document cannot be cancelled again.
      p.MuestraEstadoDocumento();
      EXPECT_EQ(p.Estado->text(), casos[i].estado);
      EXPECT_EQ(p.Impresa->text(), casos[i].impresa);
      EXPECT_EQ(Visible(p.ImpresoBitmap), casos[i].conImagen);
      EXPECT_EQ(Pantalla::Permitido(p.Cancelar1), casos[i].cancelable);
    }
  });
}

TEST_F(CapturaRapida, LetrasYEstadosDeLosDocumentos) {
  const std::pair<QString, QChar> letras[] = {{"Factura", 'F'},    {"Remisión", 'R'},   {"Pedido", 'P'},
                                              {"Cotización", 'C'}, {"Caja Chica", 'C'}, {"Devolución", 'D'},
                                              {"Nota de Crédito", 'N'}, {"Remision", QChar()}};
  // Cotización and Caja Chica share 'C'. The unaccented "Remision" is not a known kind and gets a
  // null QChar.
  for (const auto& [tipo, letra] : letras) EXPECT_EQ(LetraDocumento(tipo), letra) << tipo.toStdString();
  EXPECT_EQ(TextoEstadoDocumento(""), "Activa");
  EXPECT_EQ(TextoEstadoDocumento("C"), "Cancelada");
  // Only the empty status and known single letters have a text. "GG" and an unknown letter give no
  // value.
  EXPECT_EQ(TextoEstadoDocumento("GG"), std::nullopt);
  EXPECT_EQ(TextoEstadoDocumento("Z"), std::nullopt);
}

TEST_F(CapturaRapida, ConLasOpcionesQueTraeElProgramaSeAbreSinAvisos) {
  // encabeza.cnf is removed first so the one checked comes from the program's installed files.
  fs::BorraArchivo(fs::Une(kPrograma, "encabeza.cnf"));
  // With the installed files the screen opens with no warnings. Every shortcut keeps its plain
  // Ctrl+F caption, the listed options stay unchecked, and "no turn" is checked.
  InstalaArchivosPrograma();
  Abre("1", [](Pantalla& p) {
    const QAction* atajos[] = {p.CtrlF11, p.CtrlF21, p.CtrlF31, p.CtrlF41, p.CtrlF51, p.CtrlF61};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(atajos[i]->text(), QString("Ctrl+F%1").arg(i + 1));
    for (const QAction* a : {p.SaltarEncabezado1, p.IniciaenClave1, p.VerSoloTotal1, p.HabilitarBascula1})
      EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(p.SinTurno1->isChecked());
  });
  EXPECT_EQ(Mensajes(), QStringList());
}
