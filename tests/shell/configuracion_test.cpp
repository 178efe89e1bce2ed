// The general configuration window driven as the administrator drives it:
// companies' configuration files loaded and written, the users and rights
// of usuarios.def, the field dictionary Campos.DBF, the key conversion of
// the catalogues; what the files hold afterwards and what another station
// reads meanwhile.

#include "app/Vorlan.h"
#include "customers/TablasClientes.h"
#include "datos_prueba.h"
#include "foundation/ArchivosPrograma.h"
#include "foundation/adminis.h"
#include "foundation/describe.h"
#include "foundation/rutinas_usuarios.h"
#include "platform/Error.h"
#include "platform/db/Campo.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/DialogoArchivo.h"
#include "platform/ui/RejillaDatos.h"
#include "purchasing/TablasCompras.h"
#include "shell/Campos.h"
#include "shell/General.h"
#include "shell/Principa.h"
#include "shell/directorio.h"
#include "support/ErrorPrueba.h"
#include "support/Maneja.h"
#include "support/Proceso.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Program folder shared by the working user file, every Gener<n>.cnf and the field dictionary; the
// data folder holds the master user file that applying network changes updates.
const QString kProgramaConfig = QStringLiteral("C:\\VRL");
const QString kUsuariosConfig = QStringLiteral("C:\\VRL\\usuarios.def");
const QString kMaestro = QStringLiteral("C:\\DATOS\\usuarios.def");

// Company n's configuration path, e.g. Gener(4) gives C:\VRL\Gener4.cnf; no padding is added, so
// company 12 is Gener12.cnf.
QString Gener(int n) { return QStringLiteral("C:\\VRL\\Gener%1.cnf").arg(n); }

// The bytes the window writes for these lines.
QByteArray Archivo(const QStringList& lineas) { return fs::ACp1252(lineas.join("\r\n") + "\r\n"); }

// A user record as "number name password".
QStringList Registros(const QString& ruta) {
  // Walks the file in fixed steps of kTamano; the loop bound drops a trailing partial record, so a
  // file two and a half records long yields two strings.
  const QByteArray bytes = fs::LeeBytes(ruta);
  QStringList registros;
  for (qsizetype i = 0; i + TRegistroUsuario::kTamano <= bytes.size(); i += TRegistroUsuario::kTamano) {
    // The view slices the local copy held in bytes, which lives for the whole loop, so each record
    // is decoded from valid memory.
    const TRegistroUsuario r = TRegistroUsuario::DeBytes(QByteArrayView(bytes).sliced(i, TRegistroUsuario::kTamano));
    registros << QStringLiteral("%1 %2 %3").arg(r.NumeroUsuario).arg(r.NombreUsuario, r.ClaveUsuario);
  }
  return registros;
}

// Record n starts at byte n*kTamano; the file must hold at least n+1 records for the slice to be
// in range. The bytes are a temporary that lives only for this statement, so DeBytes has to run
// inside it.
TRegistroUsuario Leido(const QString& ruta, int n) {
  return TRegistroUsuario::DeBytes(
      QByteArrayView(fs::LeeBytes(ruta)).sliced(n * TRegistroUsuario::kTamano, TRegistroUsuario::kTamano));
}

// Fixture for every test below: the base data setup, then five users written to both user files,
// so each test starts from the same working copy and master.
class Configuracion : public DatosPrueba {
 protected:
  // Five users in the working copy and the master: user i is "Usuario i"
  // with password "clave<i>" (the administrator's "adm") and every right.
  void SetUp() override {
    DatosPrueba::SetUp();
    EscribeUsuarios({"adm", "clave1", "clave2", "clave3", "clave4"});
  }

  // Both files get identical bytes; the login and apply tests depend on the master matching the
  // working copy until BitBtn1 writes it. The default rights string is kNumeroDerechos lowercase
  // 's', every right granted.
  static void EscribeUsuarios(const QStringList& claves, const QString& derechos = QString(kNumeroDerechos, u's')) {
    const QByteArray bytes = BytesUsuarios(claves, derechos);
    EscribeBytes(kUsuariosConfig, bytes);
    EscribeBytes(kMaestro, bytes);
  }

  // Gener<n>.cnf: the initial values, the data folder, then the changes
  // (line number, value).
  static QStringList EscribeEmpresa(int n, const QVector<std::pair<int, QString>>& cambios) {
    // Configuration lines are numbered from 1, hence the index linea-1; the lines are returned so
    // a test can compare them with what the window later writes.
    QStringList v = ValoresInicialesConfiguracion();
    v[ConfCarpetaDatos - 1] = kDatos;
    for (const auto& [linea, valor] : cambios) v[linea - 1] = valor;
    EscribeLineas(Gener(n), v);
    return v;
  }

  // The window lives on the stack here, so it is destroyed once MuestraVentana has run the script
  // and returned.
  static void EnVentana(const std::function<void(TFormaConfiguracionGeneral&)>& guion) {
    TFormaConfiguracionGeneral ventana;
    MuestraVentana<TFormaConfiguracionGeneral>(ventana, guion);
  }

  // The cast gives null when the line's control is not a line edit, so Caja is only for text lines
  // and Casilla only for check-box lines.
  static QLineEdit* Caja(const TFormaConfiguracionGeneral& d, int linea) {
    return qobject_cast<QLineEdit*>(d.ControlDeLinea(linea));
  }
  static QCheckBox* Casilla(const TFormaConfiguracionGeneral& d, int linea) {
    return qobject_cast<QCheckBox*>(d.ControlDeLinea(linea));
  }
  // Types a company number over the one shown, key by key.
  static void Empresa(TFormaConfiguracionGeneral& d, const QString& numero) {
    // Focus and select-all make the first typed digit replace the shown number; typing key by key
    // loads each intermediate number, so "12" passes through company 1.
    d.Edit0->setFocus();
    d.Edit0->selectAll();
    prueba::Teclea(d, "Edit0", numero);
  }
};

}  // namespace

// --- Company files.

TEST_F(Configuracion, DesdeElMenuMuestraLaEmpresaUnoYCargaLaQueSeTeclea) {
  // Three companies with distinct names and opposite check-box values, so each load can be told
  // apart.
  EscribeEmpresa(1, {{ConfNombreEmpresa, "Empresa Uno"}});
  EscribeEmpresa(4, {{ConfNombreEmpresa, "Empresa Cuatro"}, {ConfFacturarSinExistencias, "S"}, {ConfIva, "16"}});
  EscribeEmpresa(5, {{ConfNombreEmpresa, "Empresa Cinco"}, {ConfFacturarSinExistencias, "N"}});
  ProgramaVorlan programa;
  programa.Inicia();
  // User 1 logged into company 4, as the login leaves them.
  EscribeLineas(kArchivoInicio, {"C:\\VRL", "C:\\VRL\\Gener4.cnf", ""});
  // User 1 is shown on the main form, the state the administrator prompt and the window start
  // from.
  FormaPrincipal()->Usuario->setText("1");
  // Startup messages are cleared so the final check sees only the window's.
  ui::PuertaModal::LimpiaMensajes();

  // Handlers are queued before the menu item fires and run in the order the dialogs open: first
  // the administrator prompt, answered with user 0's password "adm" from SetUp, then the window.
  ui::PuertaModal::Espera("TFormaAdministrador", [](QDialog& prompt) {
    prueba::Teclea(prompt, "Clave", "adm");
    prueba::Tecla(prompt, "Clave", Qt::Key_Return);
  });
  QStringList mostradas;
  ui::PuertaModal::Espera("TFormaConfiguracionGeneral", [&](QDialog& ventana) {
    auto& d = static_cast<TFormaConfiguracionGeneral&>(ventana);
    EXPECT_EQ(d.windowTitle(), "Configuracion General");
    // The window opens on company 1 even though the login left company 4.
    EXPECT_EQ(d.Edit0->text(), "1");
    EXPECT_EQ(Caja(d, ConfNombreEmpresa)->text(), "Empresa Uno");
    Empresa(d, "4");
    EXPECT_EQ(Caja(d, ConfNombreEmpresa)->text(), "Empresa Cuatro");
    EXPECT_EQ(Caja(d, ConfIva)->text(), "16");
    EXPECT_TRUE(Casilla(d, ConfFacturarSinExistencias)->isChecked());
    Empresa(d, "5");
    EXPECT_EQ(Caja(d, ConfNombreEmpresa)->text(), "Empresa Cinco");
    EXPECT_FALSE(Casilla(d, ConfFacturarSinExistencias)->isChecked());

    // "1" loads company 1 on the way; company 12 has no file.
    Empresa(d, "12");
    EXPECT_EQ(Caja(d, ConfNombreEmpresa)->text(), "Empresa Uno");
    // The controls still hold company 1 with a new name; saving writes them to Gener12.cnf, the
    // number shown, so the expected file is company 1's lines with that one line changed.
    Caja(d, ConfNombreEmpresa)->setText("Empresa Doce");
    prueba::Pulsa(d, "BotonGuardar");
    mostradas = fs::LeeLineas(Gener(1));
    mostradas[ConfNombreEmpresa - 1] = "Empresa Doce";

    // The negative entry leaves 0 in the number box, loads nothing, raises no message and creates
    // no Gener0.cnf, while the edited controls stay as they were.
    Empresa(d, "-3");
    EXPECT_EQ(d.Edit0->text(), "0");
    EXPECT_EQ(Caja(d, ConfNombreEmpresa)->text(), "Empresa Doce");
  });
  // Triggering the menu item runs the whole modal chain before returning.
  FormaPrincipal()->Item("General1")->trigger();
  // Both queued handlers must have been consumed, proving both dialogs opened.
  EXPECT_EQ(ui::PuertaModal::Pendientes(), 0);
  EXPECT_EQ(Mensajes(), QStringList({"No Existe La Empresa  12"}));
  EXPECT_EQ(fs::LeeBytes(Gener(12)), Archivo(mostradas));
  EXPECT_FALSE(fs::Existe(Gener(0)));
  // No window instance is left behind once it closes.
  EXPECT_EQ(FormaConfiguracionGeneral(), nullptr);
}

TEST_F(Configuracion, LoQueSeCargaSeGuardaConSusNoventaYNueveLineas) {
  // Every kind of control away from its initial value, and the reserved
  // lines with texts of their own.
  const QStringList completo = EscribeEmpresa(1, {{ConfBasesAbiertas, "NO"},
                                                  {ConfReservada4, "cuatro"},
                                                  {ConfReservada10, "diez"},
                                                  {ConfClaveAccesoEmpresa, "llave"},
                                                  {ConfFormatoFactura, "factura.fmt"},
                                                  {ConfFacturarSinExistencias, "S"},
                                                  {ConfReservada26, "r26"},
                                                  {ConfReservada27, "r27"},
                                                  {ConfDigitosCantidad, "4"},
                                                  {ConfDigitosTotal, "50"},
                                                  {ConfCarpetaInventario, "D:\\INV"},
                                                  {ConfVistaResaltada, "S"},
                                                  {ConfReservada66, "r66"},
                                                  {ConfReservada67, "r67"},
                                                  {ConfPagarCxCMostrador, "S"}});
  // Lines 51 to 99 missing: empty boxes, unchecked boxes, the classic view.
  QStringList corto = completo.mid(0, 50);
  QStringList cortoGuardado = corto;
  for (int n = 51; n <= kLineasConfiguracion; ++n) {
    const ControlLinea c = DefinicionLinea(n)->control;
    cortoGuardado << (c == ControlLinea::Casilla || c == ControlLinea::Radios ? "N" : "");
  }
  // A check-box line counts only as exactly "S".
  QStringList casiS = completo;
  // Neither lower-case "s" nor "S" with a trailing space checks the box, so both are saved back as
  // "N".
  casiS[ConfFacturarSinExistencias - 1] = "s";
  casiS[ConfPagarCxCMostrador - 1] = "S ";
  QStringList casiSGuardado = completo;
  casiSGuardado[ConfFacturarSinExistencias - 1] = "N";
  casiSGuardado[ConfPagarCxCMostrador - 1] = "N";

  struct Caso {
    const char* nombre;
    QStringList archivo;
    QStringList guardado;
  };
  const Caso casos[] = {
      {"escrito por la ventana", completo, completo},
      {"de 50 líneas", corto, cortoGuardado},
      {"casi S", casiS, casiSGuardado},
  };
  // Each case rewrites the file, opens a fresh window and saves at once; comparing bytes also
  // checks the CRLF endings and the cp1252 encoding produced by Archivo.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    EscribeLineas(Gener(1), c.archivo);
    EnVentana([](TFormaConfiguracionGeneral& d) { prueba::Pulsa(d, "BotonGuardar"); });
    EXPECT_EQ(fs::LeeBytes(Gener(1)), Archivo(c.guardado));
  }
  // None of the three cases may raise a message.
  EXPECT_TRUE(Mensajes().isEmpty());
}

TEST_F(Configuracion, LasCajasSeLlenanConDobleClicYBusqueda) {
  // A format file must exist in the consulta folder for the file dialog to pick.
  EscribeBytes("C:\\VRL\\consulta\\ticket.fmt", "x");
  EnVentana([](TFormaConfiguracionGeneral& d) {
    // "SI"/"NO" boxes swap; anything else becomes "SI".
    QLineEdit* abiertas = Caja(d, ConfBasesAbiertas);
    for (const char* despues : {"NO", "SI"}) {
      prueba::DobleClic(abiertas);
      EXPECT_EQ(abiertas->text(), despues);
    }
    abiertas->setText("x");
    prueba::DobleClic(abiertas);
    EXPECT_EQ(abiertas->text(), "SI");

    // A format chosen in the consulta folder: its bare name; cancelled: nothing.
    QLineEdit* factura = Caja(d, ConfFormatoFactura);
    // Both paths are canonicalized so the folder check ignores different spellings of the same
    // directory.
    ui::PuertaModal::Espera("ArchivoFormato", [](QDialog& dialogo) {
      EXPECT_EQ(QDir(static_cast<QFileDialog&>(dialogo).directory()).canonicalPath(),
                QDir(fs::Local("C:\\VRL\\consulta")).canonicalPath());
      prueba::EligeArchivo(dialogo, "C:\\VRL\\consulta\\ticket.fmt");
    });
    prueba::DobleClic(factura);
    EXPECT_EQ(factura->text(), "ticket.fmt");
    // A cancelled dialog writes nothing, leaving the remission format empty.
    ui::PuertaModal::Espera("ArchivoFormato", [](QDialog& dialogo) { dialogo.reject(); });
    prueba::DobleClic(Caja(d, ConfFormatoRemision));
    EXPECT_EQ(Caja(d, ConfFormatoRemision)->text(), "");

    // The spreadsheet program, looked up where it is installed.
    QLineEdit* hoja = Caja(d, ConfHojaCalculo);
    // With no spreadsheet installed, the button clears even a previously typed path.
    hoja->setText("C:\\otro\\hoja");
    prueba::Pulsa(d, "SpeedButton1");
    EXPECT_EQ(hoja->text(), "");
    // Once the executable exists under the install folder, the same button fills in its full path.
    EscribeBytes("C:\\Archivos de programa\\Microsoft Office\\Office\\excel.exe", "x");
    prueba::Pulsa(d, "SpeedButton1");
    EXPECT_EQ(hoja->text(), "C:\\Archivos de programa\\Microsoft Office\\Office\\excel.exe");
  });
  EXPECT_TRUE(Mensajes().isEmpty());
}

TEST_F(Configuracion, LasEdicionesSobrevivenAlSelectorDeCarpetasYAUnMensaje) {
  EscribeEmpresa(4, {{ConfNombreEmpresa, "Empresa Cuatro"}});
  fs::CreaCarpeta("D:\\EMPRESA4");
  EnVentana([](TFormaConfiguracionGeneral& d) {
    Empresa(d, "4");
    Caja(d, ConfNombreEmpresa)->setText("Cuatro Nueva");
    ui::PuertaModal::Espera("TFormaDirectorio", [](QDialog& picker) {
      // The picker is set and accepted, which fills the data folder line of company 4.
      static_cast<TFormaDirectorio&>(picker).SetDirectorio("D:\\EMPRESA4");
      prueba::Pulsa(picker, "Aceptar");
    });
    prueba::Pulsa(d, "SpeedButton3");
    // A cancelled picker leaves the box.
    ui::PuertaModal::Espera("TFormaDirectorio", [](QDialog& picker) { prueba::Pulsa(picker, "Cancelar"); });
    prueba::Pulsa(d, "SpeedButton3");
    prueba::Pulsa(d, "BotonElimina");  // user 0: a message
    // The window is the active one again.
    QWidget otra;
    otra.show();
    QApplication::setActiveWindow(&otra);
    QApplication::setActiveWindow(&d);
    QApplication::processEvents();
    EXPECT_EQ(d.Edit0->value(), 4);
    EXPECT_EQ(Caja(d, ConfNombreEmpresa)->text(), "Cuatro Nueva");
    EXPECT_EQ(Caja(d, ConfCarpetaDatos)->text(), "D:\\EMPRESA4");
    prueba::Pulsa(d, "BotonGuardar");
  });
  EXPECT_EQ(Mensajes(), QStringList({kUsuarioCeroNoSeBorra}));
  const QStringList cuatro = fs::LeeLineas(Gener(4));
  EXPECT_EQ(cuatro[ConfNombreEmpresa - 1], "Cuatro Nueva");
  EXPECT_EQ(cuatro[ConfCarpetaDatos - 1], "D:\\EMPRESA4");
  // Company 1's file keeps its own data folder; only Gener4.cnf took the new one.
  EXPECT_EQ(fs::LeeLineas(Gener(1))[ConfCarpetaDatos - 1], kDatos);
}

TEST_F(Configuracion, UnArchivoQueNoSePuedeEscribirLoDiceYLaVentanaGuardaLasEdiciones) {
  fs::CreaCarpeta(Gener(7));  // a folder where the file would go
  EnVentana([](TFormaConfiguracionGeneral& d) {
    Empresa(d, "7");
    Caja(d, ConfNombreEmpresa)->setText("Siete");
    // The first save fails on the directory in the file's place; the window must stay open with
    // its edits intact.
    prueba::Pulsa(d, "BotonGuardar");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Caja(d, ConfNombreEmpresa)->text(), "Siete");
    // With the directory gone, the second save writes the kept edit.
    QDir(fs::Local(Gener(7))).removeRecursively();
    prueba::Pulsa(d, "BotonGuardar");
  });
  ASSERT_EQ(Mensajes().size(), 2);
  // The first message comes from typing 7, a company with no file yet; the second names the file
  // that failed.
  EXPECT_EQ(Mensajes()[0], "No Existe La Empresa  7");
  EXPECT_TRUE(Mensajes()[1].contains("Gener7.cnf")) << Mensajes()[1].toStdString();
  EXPECT_EQ(fs::LeeLineas(Gener(7))[ConfNombreEmpresa - 1], "Siete");
}

TEST_F(Configuracion, EnterYAbajoPasanAlSiguienteControlYLaRejillaConservaSusTeclas) {
  // The dictionary is installed so the grid has several records to move between.
  InstalaCampos(kProgramaConfig);
  EnVentana([](TFormaConfiguracionGeneral& d) {
    QLineEdit* iva = Caja(d, ConfIva);
    iva->setFocus();
    // Return and Down each move focus from the VAT box to the next control, and Up moves it back.
    for (int tecla : {Qt::Key_Return, Qt::Key_Down}) {
      prueba::Tecla(d, "", tecla);
      EXPECT_EQ(QApplication::focusWidget(), Caja(d, ConfIntegraMovimientos));
      prueba::Tecla(d, "", Qt::Key_Up);
      EXPECT_EQ(QApplication::focusWidget(), iva);
    }
    // Inside the grid, Down moves to another record instead of leaving the control.
    d.Folder->setCurrentWidget(d.RejillaCampos->parentWidget());
    d.RejillaCampos->setFocus();
    const qint64 antes = d.TablaCampos->RecNo();
    prueba::Tecla(d, "", Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), d.RejillaCampos);
    EXPECT_NE(d.TablaCampos->RecNo(), antes);
  });
}

// --- Users.

TEST_F(Configuracion, LosDerechosSeMuestranYGuardanPorPosicion) {
  // Right 1 "S" (upper case), 14 and 54 "s", the others "n".
  QString derechos(kNumeroDerechos, u'n');
  // An upper-case 'S' does not count as granted: it shows unchecked and is written back as 'n'.
  derechos[0] = u'S';
  derechos[13] = u's';
  derechos[53] = u's';
  EscribeUsuarios({"adm", "clave1"}, derechos);
  EnVentana([](TFormaConfiguracionGeneral& d) {
    EXPECT_EQ(d.Nume->value(), 0);
    // With two users, the number box reaches only 1.
    EXPECT_EQ(d.Nume->maximum(), 1);
    EXPECT_EQ(d.Edit26->text(), "Usuario 0");
    EXPECT_EQ(d.Usuario->text(), "Usuario 0");
    EXPECT_EQ(d.Edit25->text(), "adm");
    // Guarda stays disabled until Cambios or Nuevo is pressed.
    EXPECT_FALSE(d.BotonGuarda->isEnabled());
    QStringList marcadas;
    for (int p = 1; p <= kNumeroDerechos; ++p)
      if (d.CasillaDerecho(p)->isChecked()) marcadas << d.CasillaDerecho(p)->objectName();
    EXPECT_EQ(marcadas, QStringList({"CheckBox14", "Reindexar"}));  // "Vendedores" "Altas"
    // The checkbox for right 14 is the same widget the form names CheckBox14.
    EXPECT_EQ(d.CasillaDerecho(14), prueba::Componente(d, "CheckBox14"));

    d.CasillaDerecho(50)->setChecked(true);  // "Configuración" "Reportes"
    // Cambios disables itself and Nuevo until Guarda is pressed; afterwards Nuevo returns and
    // Guarda stays enabled.
    prueba::Pulsa(d, "BotonCambios");
    EXPECT_FALSE(d.BotonCambios->isEnabled());
    EXPECT_FALSE(d.BotonNuevo->isEnabled());
    prueba::Pulsa(d, "BotonGuarda");
    EXPECT_TRUE(d.BotonNuevo->isEnabled());
    EXPECT_TRUE(d.BotonGuarda->isEnabled());
  });
  // Expected rights: position 1 goes from 'S' to 'n', and 14, 50 and 54 are 's'.
  QString guardados(kNumeroDerechos, u'n');
  guardados[13] = u's';
  guardados[49] = u's';
  guardados[53] = u's';
  EXPECT_EQ(Leido(kUsuariosConfig, 0).Derechos, guardados);
  EXPECT_TRUE(Mensajes().isEmpty());
}

TEST_F(Configuracion, AltasCambiosYBajasDeUsuarios) {
  struct Caso {
    const char* nombre;
    std::function<void(TFormaConfiguracionGeneral&)> guion;
    QStringList registros;
    QStringList mensajes;
  };
  const auto usuario = [](TFormaConfiguracionGeneral& d, int n) { d.Nume->setValue(n); };
  const Caso casos[] = {
      {"nuevo y otra vez guardar",
       [&](TFormaConfiguracionGeneral& d) {
         usuario(d, 3);
         prueba::Pulsa(d, "BotonNuevo");
         EXPECT_EQ(d.Edit26->text(), "");
         prueba::Teclea(d, "Edit26", "Nueva");
         prueba::Teclea(d, "Edit25", "n1");
         prueba::Pulsa(d, "BotonGuarda");
         // A new user is appended as number 5, after the last record, whatever user was shown.
         EXPECT_EQ(d.Nume->value(), 5);
         EXPECT_EQ(d.Usuario->text(), "Nueva");
         // The password box still holds "n1", so typing "2" gives "n12"; the second Guarda
         // rewrites record 5 instead of adding a sixth.
         prueba::Teclea(d, "Edit25", "2");
         prueba::Pulsa(d, "BotonGuarda");
       },
       {"0 Usuario 0 adm", "1 Usuario 1 clave1", "2 Usuario 2 clave2", "3 Usuario 3 clave3", "4 Usuario 4 clave4",
        "5 Nueva n12"},
       {}},
      {"textos largos",
       [&](TFormaConfiguracionGeneral& d) {
         usuario(d, 1);
         prueba::Pulsa(d, "BotonCambios");
         // Seventy name characters and a twelve-character password are stored cut to 60 and 10,
         // e.g. "123456789012" becomes "1234567890".
         d.Edit26->setText(QString(60, u'N') + "1234567890");
         d.Edit25->setText("123456789012");
         prueba::Pulsa(d, "BotonGuarda");
       },
       {"0 Usuario 0 adm", "1 " + QString(60, u'N') + " 1234567890", "2 Usuario 2 clave2", "3 Usuario 3 clave3",
        "4 Usuario 4 clave4"},
       {}},
      {"baja del 2",
       [&](TFormaConfiguracionGeneral& d) {
         // Deleting user 2 shifts users 3 and 4 down to numbers 2 and 3, while the form keeps
         // showing the deleted name; usuatemp.def ends with the same records.
         usuario(d, 2);
         prueba::Pulsa(d, "BotonElimina");
         EXPECT_EQ(d.Edit26->text(), "Usuario 2");
         EXPECT_EQ(Registros("C:\\VRL\\usuatemp.def"), Registros(kUsuariosConfig));
       },
       {"0 Usuario 0 adm", "1 Usuario 1 clave1", "2 Usuario 3 clave3", "3 Usuario 4 clave4"},
       {}},
      {"baja del 0",
       [&](TFormaConfiguracionGeneral& d) { prueba::Pulsa(d, "BotonElimina"); },
       {"0 Usuario 0 adm", "1 Usuario 1 clave1", "2 Usuario 2 clave2", "3 Usuario 3 clave3", "4 Usuario 4 clave4"},
       {"El Usuario 0 no puede ser dado de baja"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Each case restores both user files, removes the temporary file and clears messages, so no
    // case sees another's results.
    EscribeUsuarios({"adm", "clave1", "clave2", "clave3", "clave4"});
    fs::BorraArchivo("C:\\VRL\\usuatemp.def");
    ui::PuertaModal::LimpiaMensajes();
    EnVentana(c.guion);
    EXPECT_EQ(Registros(kUsuariosConfig), c.registros);
    EXPECT_EQ(Mensajes(), c.mensajes);
    // User 1's rights survive every case, including the record shift after a deletion.
    EXPECT_EQ(Leido(kUsuariosConfig, 1).Derechos, QString(kNumeroDerechos, u's'));
  }
}

TEST_F(Configuracion, UnCambioSinAplicarEnRedLoDeshaceElSiguienteIngreso) {
  // Renames user 1 and saves, optionally applies the change to the network with BitBtn1, then logs
  // in as user 1 and returns the name the working copy holds afterwards.
  const auto cambiaUsuario1 = [](const QString& nombre, bool aplica) {
    EnVentana([&](TFormaConfiguracionGeneral& d) {
      d.Nume->setValue(1);
      prueba::Pulsa(d, "BotonCambios");
      d.Edit26->setText(nombre);
      prueba::Pulsa(d, "BotonGuarda");
      if (aplica) prueba::Pulsa(d, "BitBtn1");
    });
    EXPECT_EQ(ValidaClaveUsuario("clave1"), 1);  // a login
    return Leido(kUsuariosConfig, 1).NombreUsuario;
  };
  // Without applying, the login restores the working copy from the master, so the old name comes
  // back.
  EXPECT_EQ(cambiaUsuario1("Sin Aplicar", false), "Usuario 1");
  EXPECT_EQ(cambiaUsuario1("Aplicado", true), "Aplicado");
  EXPECT_EQ(Leido(kMaestro, 1).NombreUsuario, "Aplicado");
  EXPECT_TRUE(Mensajes().isEmpty());

  // A data folder that cannot take the file: told, nothing else changes.
  Configura("C:\\NOHAY", QString());
  EnVentana([](TFormaConfiguracionGeneral& d) { prueba::Pulsa(d, "BitBtn1"); });
  ASSERT_EQ(Mensajes().size(), 1);
  EXPECT_TRUE(Mensajes()[0].startsWith("No se pudieron aplicar los cambios en red")) << Mensajes()[0].toStdString();
  EXPECT_FALSE(fs::Existe("C:\\NOHAY"));
}

TEST_F(Configuracion, ClicDerechoEnLosBotonesDeUsuariosMuestraSuAyuda) {
  // The help texts come from the installed program files.
  InstalaArchivosPrograma();
  EnVentana([](TFormaConfiguracionGeneral& d) {
    prueba::Pulsa(d, "BotonCambios");  // "&Guardar" answers once enabled
    d.Folder->setCurrentIndex(2);
    struct Caso {
      QPushButton* boton;
      const char* inicio;
    };
    const Caso casos[] = {{d.BotonElimina, "Eliminar:"},
                          {d.BotonCambios, "Cambios:"},
                          {d.BotonNuevo, "Nuevo:"},
                          {d.BotonGuarda, "Guardar:"}};
    for (const Caso& c : casos) {
      // Disabled buttons receive no mouse events, so Cambios and Nuevo are re-enabled before each
      // right click.
      d.BotonCambios->setEnabled(true);
      d.BotonNuevo->setEnabled(true);
      QString texto;
      // The help popup's text is captured as it opens and checked against the button's heading.
      ui::PuertaModal::Espera("TFormaDescribe", [&](QDialog& popup) {
        texto = static_cast<TFormaDescribe&>(popup).Comenta->toPlainText();
      });
      QTest::mousePress(c.boton, Qt::RightButton);
      QTest::mouseRelease(c.boton, Qt::RightButton);
      EXPECT_TRUE(texto.startsWith(c.inicio)) << texto.toStdString();
    }
  });
}

namespace {

// Another station: reads lines of Gener1.cnf and finds the administrator by
// password over and over until the file "C:\fin" appears, then tells how
// many rounds it made and how many met a missing or cut file (a message, a
// company name or a last line other than written) or missed the
// administrator.
RUTINA_HIJA(LeeConfiguracionYUsuarios) {
  // The child process needs its own application; test mode collects messages instead of showing
  // them, so they can be counted.
  int argc = 1;
  char nombre[] = "lector";
  char* argv[] = {nombre, nullptr};
  ui::Aplicacion app(argc, argv);
  ui::PuertaModal::ModoPrueba(true);
  // The parent waits for this line, so saving only starts once the reader is running.
  prueba::AvisaPadre("LISTO");
  int vueltas = 0, malas = 0;
  while (!fs::Existe("C:\\fin")) {
    ++vueltas;
    QString empresa, ultima;
    LeeLineaConfig(ConfNombreEmpresa, empresa);
    LeeLineaConfig(ConfPagarCxCMostrador, ultima);
    int administrador = -1;
    // A user file read mid-write may throw; the error is swallowed and the -1 left behind counts
    // the round as bad.
    try {
      administrador = ValidaClaveUsuario("adm");
    } catch (const plat::Error&) {
    }
    // A round is bad when the name is neither value written, the last line is not "S", the
    // administrator is not user 0, or any message was raised.
    if ((empresa != "Uno" && empresa != "Dos") || ultima != "S" || administrador != 0 ||
        !ui::PuertaModal::Mensajes().isEmpty())
      ++malas;
    // Messages are cleared each round so one bad round is not counted again.
    ui::PuertaModal::LimpiaMensajes();
  }
  prueba::AvisaPadre(QStringLiteral("%1 %2").arg(vueltas).arg(malas));
  return 0;
}

}  // namespace

TEST_F(Configuracion, OtraEstacionNuncaLeeUnArchivoAMedias) {
  // The last line is set to "S" so the reader can tell a cut file from a complete one.
  EscribeEmpresa(1, {{ConfNombreEmpresa, "Uno"}, {ConfPagarCxCMostrador, "S"}});
  EnVentana([](TFormaConfiguracionGeneral& d) {
    prueba::ProcesoHijo lector("LeeConfiguracionYUsuarios");
    ASSERT_EQ(lector.EsperaLinea(), "LISTO");
    // Two hundred alternating saves, each followed by an apply, while the reader keeps reading.
    for (int vez = 1; vez <= 200; ++vez) {
      Caja(d, ConfNombreEmpresa)->setText(vez % 2 ? "Dos" : "Uno");
      prueba::Pulsa(d, "BotonGuardar");
      prueba::Pulsa(d, "BitBtn1");
    }
    // The stop file ends the reader's loop; it then reports rounds and bad rounds, which must be
    // zero.
    EscribeLineas("C:\\fin", {});
    const QStringList cuenta = lector.EsperaLinea().split(' ');
    ASSERT_EQ(cuenta.size(), 2);
    EXPECT_GT(cuenta[0].toInt(), 0);
    EXPECT_EQ(cuenta[1], "0") << cuenta[0].toStdString() << " vueltas";
    // The reader must exit with code 0.
    EXPECT_EQ(lector.Espera(), 0);
  });
  EXPECT_TRUE(Mensajes().isEmpty());
}

// --- Field dictionary.

namespace {

// The rows of Campos.DBF of a table, in tag order, as "CAMPO|DESCRIBE|TIPO|TAMO".
QStringList FilasCampos(const QString& tabla) {
  // Opens the dictionary read-only and ranges the TABLA tag on the exact table name; the match is
  // case-sensitive, as the upper-case lookup below shows.
  db::Tabla t;
  t.SetCarpeta(kProgramaConfig);
  t.SetNombreTabla(kArchivoCampos);
  t.SetReadOnly(true);
  t.Open();
  t.SetIndexName("TABLA");
  t.SetRange({tabla}, {tabla});
  QStringList filas;
  for (t.First(); !t.Eof(); t.Next())
    filas << QStringList({t.FieldByName("CAMPO").AsString(), t.FieldByName("DESCRIBE").AsString(),
                          t.FieldByName("TIPO").AsString(), t.FieldByName("TAMO").AsString()})
                 .join(u'|');
  return filas;
}

}  // namespace

TEST_F(Configuracion, UnaCarpetaNuevaRecibeElDiccionarioDeCampos) {
  // True means the dictionary was created in this folder.
  EXPECT_TRUE(InstalaCampos(kProgramaConfig));
  const QStringList clientes = FilasCampos("cliente.dbf");
  QStringList campos;
  for (const QString& f : clientes) campos << f.section(u'|', 0, 0);
  QStringList registrados;
  // Dictionary rows for cliente.dbf follow the field order of the client schema.
  for (const db::DefCampo& c : EsquemaCliente().campos) registrados << c.nombre;
  EXPECT_EQ(campos, registrados);
  EXPECT_EQ(clientes.first(), "CLCLI_C|Clave del Cliente|ftString|0");
  EXPECT_TRUE(clientes.contains("FULCO_C|Fecha de Última Compra|ftDate|0"));
  EXPECT_TRUE(clientes.contains("SALDO_C|Saldo|ftFloat|0"));
  EXPECT_TRUE(FilasCampos("CLIENTE.DBF").isEmpty());  // readers give the name in lower case

  // A dictionary already there is the installation's: left as it is.
  {
    db::Tabla t;
    t.SetCarpeta(kProgramaConfig);
    t.SetNombreTabla(kArchivoCampos);
    t.SetExclusive(true);
    t.Open();
    // The dictionary is emptied under exclusive access, standing for a table an installation
    // already has.
    t.EmptyTable();
  }
  // An existing dictionary, even an empty one, is neither refilled nor replaced, and no working
  // file named after this process remains.
  EXPECT_FALSE(InstalaCampos(kProgramaConfig));
  EXPECT_TRUE(FilasCampos("cliente.dbf").isEmpty());
  EXPECT_FALSE(fs::Existe(QString("C:\\VRL\\_nueva%1").arg(QCoreApplication::applicationPid())));
}

TEST_F(Configuracion, LaRejillaDeCamposGuardaAltasCambiosYBajas) {
  // Three dictionary rows, each then assigned to cliente.dbf.
  LlenaTablaRegistrada(db::CarpetaTabla::Programa, kProgramaConfig, kArchivoCampos, "CAMPO", {"A1", "B1", "C1"});
  {
    db::Tabla t;
    t.SetCarpeta(kProgramaConfig);
    t.SetNombreTabla(kArchivoCampos);
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
      t.Edit();
      t.FieldByName("TABLA").SetAsString("cliente.dbf");
      t.Post();
    }
  }
  EnVentana([](TFormaConfiguracionGeneral& d) {
    d.Folder->setCurrentWidget(d.RejillaCampos->parentWidget());
    ui::RejillaDatos* r = d.RejillaCampos;
    r->setFocus();
    // The grid shows five columns and runs on the TABLA tag.
    EXPECT_EQ(r->Columnas(), 5);
    EXPECT_EQ(d.TablaCampos->IndexName(), "TABLA");
    // Change the first row's caption, move down (posting it), delete the
    // second row, then insert a row and leave it unposted.
    const auto teclea = [](const QString& texto) {
      for (const QChar c : texto) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    };
    // Column 2 holds the description, as the "A1|Dice" check below confirms.
    r->SetSelectedIndex(2);
    teclea("Dice");
    // Moving down posts the first row's edit.
    prueba::Tecla(d, "", Qt::Key_Down);
    // The delete confirmation is answered Yes before Ctrl+Delete removes the second row, B1.
    ui::PuertaModal::Espera("MessageDlg", [](QDialog& pregunta) { pregunta.done(QMessageBox::Yes); });
    prueba::Tecla(d, "", Qt::Key_Delete, Qt::ControlModifier);
    // The inserted row is left unposted, yet "NUEVO" appears in the table after the window closes.
    prueba::Tecla(d, "", Qt::Key_Insert);
    r->SetSelectedIndex(1);
    teclea("NUEVO");
  });
  QStringList filas;
  db::Tabla t;
  t.SetCarpeta(kProgramaConfig);
  t.SetNombreTabla(kArchivoCampos);
  t.Open();
  for (t.First(); !t.Eof(); t.Next())
    filas << t.FieldByName("CAMPO").AsString() + "|" + t.FieldByName("DESCRIBE").AsString();
  // Rows are sorted because the physical order of the table is not relied on.
  filas.sort();
  EXPECT_EQ(filas, QStringList({"A1|Dice", "C1|", "NUEVO|"}));
}

// --- Key conversion.

namespace {

const QString kCliente = QStringLiteral("cliente.dbf");

// cliente.dbf of the data folder with CLCLI_C of the type and width given
// and these keys, each row named after its key.
void Clientes(QChar tipo, int ancho, const QVariantList& claves) {
  // Recreates cliente.dbf with only CLCLI_C's type and width changed; every other field and tag
  // comes from the schema.
  db::DefTabla def = EsquemaCliente();
  def.campos[0].tipo = tipo;
  def.campos[0].ancho = ancho;
  db::Tabla::Crea(kDatos, kCliente, def.campos, def.tags);
  db::Tabla t;
  t.SetCarpeta(kDatos);
  t.SetNombreTabla(kCliente);
  t.Open();
  for (const QVariant& clave : claves) {
    t.Append();
    t.FieldByName("CLCLI_C").SetValue(clave);
    // The name carries the key's text, so " 5" gives "Cliente  5" with two spaces.
    t.FieldByName("NOMBR_C").SetAsString("Cliente " + clave.toString());
    t.Post();
  }
}

// The table as "type: key=name ..." in the order of the key tag.
QString ClientesPorClave() {
  db::Tabla t;
  t.SetCarpeta(kDatos);
  t.SetNombreTabla(kCliente);
  t.SetReadOnly(true);
  t.Open();
  t.SetIndexName("ICLACLI");
  // The text starts with the key field's type letter, so a conversion shows both its new type and
  // its order.
  QString texto = QString(t.FieldByName("CLCLI_C").Definicion().tipo) + ":";
  for (t.First(); !t.Eof(); t.Next())
    texto += " " + t.FieldByName("CLCLI_C").AsString() + "=" + t.FieldByName("NOMBR_C").AsString();
  return texto;
}

QByteArray BytesClientes() {
  // Both the table and its index file are read so a refused conversion can be shown to leave both
  // untouched.
  return fs::LeeBytes(fs::Une(kDatos, kCliente)) + fs::LeeBytes(fs::Une(kDatos, "cliente.mdx"));
}

}  // namespace

TEST_F(Configuracion, LaConversionDeClavesConservaCadaClave) {
  struct Caso {
    const char* nombre;
    QChar tipo;
    int ancho;
    QVariantList claves;
    bool numerica;
    QString despues;  // empty: refused, nothing changes
  };
  // For example " 5" and "12" turn numeric and sort 5 before 12; "7" and "007" would both become 7
  // and are refused; 11 digits are refused either way.
  const Caso casos[] = {
      {"números a texto", u'N', 10, {123, 7}, false, "C: 123=Cliente 123 7=Cliente 7"},
      {"texto a números", u'C', 10, {"12", " 5"}, true, "N: 5=Cliente  5 12=Cliente 12"},
      {"ya numéricas", u'N', 10, {3}, true, "N: 3=Cliente 3"},
      {"una clave con letras", u'C', 10, {"12", "A1"}, true, ""},
      {"dos claves que serían una", u'C', 10, {"7", "007"}, true, ""},
      {"más de diez cifras", u'C', 15, {"12345678901"}, true, ""},
      {"un texto de más de diez", u'C', 15, {"12345678901"}, false, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Clientes(c.tipo, c.ancho, c.claves);
    const QByteArray antes = BytesClientes();
    // An empty result means a Conversion error naming cliente.dbf and byte-identical files.
    if (c.despues.isEmpty()) {
      const auto [clase, mensaje] =
          ErrorDe([&] { ConvierteClavesCatalogo(kDatos, kCliente, "CLCLI_C", "ICLACLI", c.numerica); });
      EXPECT_EQ(clase, plat::Clase::Conversion);
      EXPECT_TRUE(mensaje.endsWith("en cliente.dbf: las claves no se convirtieron")) << mensaje.toStdString();
      EXPECT_EQ(BytesClientes(), antes);
    } else {
      ConvierteClavesCatalogo(kDatos, kCliente, "CLCLI_C", "ICLACLI", c.numerica);
      EXPECT_EQ(ClientesPorClave(), c.despues);
    }
  }
}

TEST_F(Configuracion, ConsecutivosPideLaClaveYConvierteCadaCatalogo) {
  // The client key "A1" is not a number, so the clients catalogue is never converted; the
  // providers' "10" and "20" can be.
  Clientes(u'C', 10, {"1", "A1"});
  {
    const db::DefTabla def = EsquemaProveedor();
    db::Tabla::Crea(kDatos, "proveedo.dbf", def.campos, def.tags);
  }
  LlenaTablaRegistrada(db::CarpetaTabla::Datos, kDatos, "PROVEEDO.DBF", "CLAVE_P", {"10", "20"});
  const QByteArray clientes = BytesClientes();
  for (const bool acepta : {false, true}) {
    SCOPED_TRACE(acepta);
    ui::PuertaModal::LimpiaMensajes();
    EnVentana([&](TFormaConfiguracionGeneral& d) {
      Casilla(d, ConfConsecutivoClientes)->setChecked(true);
      Casilla(d, ConfConsecutivoProveedores)->setChecked(true);
      // The button is hidden, yet click() still runs its action.
      EXPECT_FALSE(d.SpeedButton2->isVisibleTo(&d));
      ui::PuertaModal::Espera("TFormaAdministrador", [&](QDialog& prompt) {
        // Only the administrator password "adm" lets the conversion go ahead; any other password
        // refuses it.
        prueba::Teclea(prompt, "Clave", acepta ? "adm" : "otra");
        prueba::Pulsa(prompt, "BitBtn1");
      });
      d.SpeedButton2->click();
    });
    ASSERT_FALSE(Mensajes().isEmpty());
    // The consecutive-numbers notice comes first in both runs, and the client files stay
    // unchanged.
    EXPECT_EQ(Mensajes()[0], kAvisoConsecutivos);
    EXPECT_EQ(BytesClientes(), clientes);
    db::Tabla t;
    t.SetCarpeta(kDatos);
    t.SetNombreTabla("proveedo.dbf");
    t.SetReadOnly(true);
    t.Open();
    // The providers' key turns numeric only when the password was accepted.
    EXPECT_EQ(t.FieldByName("CLAVE_P").Definicion().tipo, acepta ? u'N' : u'C');
    if (acepta) {
      ASSERT_EQ(Mensajes().size(), 2);
      // The second message names the client key that blocked that catalogue.
      EXPECT_TRUE(Mensajes()[1].startsWith("La clave \"A1\" no es un número entero")) << Mensajes()[1].toStdString();
      t.SetIndexName("ICLAPRO");
      // The numeric key 20 is found through the provider key tag after the conversion.
      EXPECT_TRUE(t.FindKey({20}));
    }
  }
}
