// The demonstration company keeping its products and remissions in folders
// of their own (configuration lines 59 and 63), backed up from the main
// menu both ways; then, on another machine (another root), the copy put back
// where the end message says each folder comes from and the company started
// again: the same stock, sales and balances.

#include "foundation/ArchivosPrograma.h"
#include "foundation/rutinas.h"
#include "inventory/Inven.h"
#include "maintenance/respaldo.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/PuertaModal.h"
#include "shell/LugarTablas.h"
#include "shell/Principa.h"
#include "support/Maneja.h"
#include "support/ProgramaDemo.h"
#include "support/RaizPrueba.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString kDatosDemo = QStringLiteral("C:\\Vorlan\\DATOS");
const QString kInventarioDemo = QStringLiteral("C:\\Vorlan\\INVENTARIO");
const QString kRemisionesDemo = QStringLiteral("C:\\Vorlan\\REMISIONES");
const QString kRespaldoNormal = QStringLiteral("C:\\RESPALDOS\\14-6-2024");
const QString kRespaldoComprimido = QStringLiteral("C:\\RESPALDOS\\ZIP");

// The rows of a company table where the company in effect keeps it, each
// as the values of the fields joined by "|".
QStringList FilasEmpresa(const QString& archivo, const QStringList& campos) {
  db::Tabla t;
  ApuntaTabla(t, archivo);
  t.SetReadOnly(true);
  t.Open();
  QStringList filas;
  for (t.First(); !t.Eof(); t.Next()) {
    QStringList v;
    for (const QString& c : campos) v << t.FieldByName(c).AsString();
    filas << v.join(u'|');
  }
  return filas;
}

// Copies a folder's files, subfolders and all, into another (local paths).
void CopiaCarpetaRespaldo(const QString& de, const QString& a) {
  QDirIterator it(de, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString origen = it.next();
    const QString destino = a + u'/' + QDir(de).relativeFilePath(origen);
    QDir().mkpath(QFileInfo(destino).path());
    QFile::remove(destino);
    ASSERT_TRUE(QFile::copy(origen, destino)) << origen.toStdString();
  }
}

class RespaldoEmpresa : public RaizPrueba {
 protected:
  void TearDown() override {
    programa_.reset();
    RaizPrueba::TearDown();
  }

  // The program started on the root in effect, the administrator logged in.
  TFormaPrincipal& Entra() {
    TFormaPrincipal& principal = EntraDemo(programa_, kClaveDemoAdministrador);
    EXPECT_EQ(principal.Usuario->text(), "0");
    return principal;
  }

  // What the company shows: the product window's stock of each product,
  // the sales and the balances, read where the company keeps its tables.
  static QStringList Empresa(TFormaPrincipal& principal) {
    QStringList vista;
    principal.Item("Producto1")->trigger();
    TFormaInventario& productos = *FormaInventario();
    QApplication::setActiveWindow(&productos);
    productos.DisparaActivacion();
    for (const QString& fila : FilasEmpresa("INVENTAR.DBF", {"CLPRO_I"})) {
      productos.PosicionaProducto(fila);
      vista << "Existencia " + fila + " " + productos.EditEXIST_I->text();
    }
    productos.Close();
    vista << FilasEmpresa("Kardex.dbf", {"CLPRO_I", "ENTRA_I", "SALID_I", "EXIST_I"});
    vista << FilasEmpresa("Remision.dbf", {"CLDOC_F", "IMTOD_F", "SALDO_F", "STATU_F"});
    vista << FilasEmpresa("RemisioD.dbf", {"CLDOC_FD", "CLPRO_FD", "CANTI_FD"});
    vista << FilasEmpresa("CucobrarRemision.DBF", {"NUFAC_CC", "IMCUE_CC", "SALDO_CC"});
    vista << FilasEmpresa("FacturaE.dbf", {"CLDOC_F", "IMTOD_F", "SALDO_F"});
    vista << FilasEmpresa("CLIENTE.DBF", {"CLCLI_C", "SALDO_C", "COMPR_C"});
    vista << FilasEmpresa("PROVEEDO.DBF", {"CLAVE_P", "SALDO_P"});
    vista << FilasEmpresa("ComprasE.dbf", {"CLDOC_O", "IMDOC_O", "SALDO_O"});
    return vista;
  }

  // Utilerías > "Respaldos y Control de Archivos", normal or compressed
  // into `destino`; the end message.
  static QString Respalda(TFormaPrincipal& principal, bool comprimido, const QString& destino) {
    ui::PuertaModal::LimpiaMensajes();
    ui::PuertaModal::Espera("TFormaAdministrador", [](QDialog& d) {
      prueba::Teclea(d, "Clave", kClaveDemoAdministrador);
      prueba::Tecla(d, "Clave", Qt::Key_Return);
    });
    ui::PuertaModal::Espera("TFormaRespaldo", [comprimido, destino](QDialog& d) {
      auto& r = static_cast<TFormaRespaldo&>(d);
      r.DirectorioDestino->setText(destino);
      (comprimido ? r.Comprimido : r.Normal)->setChecked(true);
      prueba::Pulsa(d, "Ejecutar");
      if (r.isVisible()) r.Close();
    });
    principal.Item("Respaldos1")->trigger();
    const QStringList mensajes = ui::PuertaModal::Mensajes();
    return mensajes.isEmpty() ? QString() : mensajes.last();
  }

  std::unique_ptr<ProgramaVorlan> programa_;
};

TEST_F(RespaldoEmpresa, UnaEmpresaDivididaVuelveAEmpezarDesdeSusRespaldos) {
  fs::FijaAhora(QDateTime(QDate(2024, 6, 14), QTime(12, 30)));
  ASSERT_TRUE(PreparaEmpresaDemo(kInventarioDemo, kRemisionesDemo));
  InstalaArchivosPrograma();
  ASSERT_FALSE(db::Tabla::Existe(kDatosDemo, "INVENTAR.DBF"));
  TFormaPrincipal& principal = Entra();
  const QStringList antes = Empresa(principal);
  ASSERT_GT(antes.size(), 30);

  fs::CreaCarpeta(kRespaldoComprimido);
  const QString normal = Respalda(principal, false, kRespaldoNormal);
  EXPECT_TRUE(normal.startsWith(kRespaldoTerminado)) << normal.toStdString();
  const QString comprimido = Respalda(principal, true, kRespaldoComprimido);
  EXPECT_TRUE(comprimido.startsWith(kRespaldoTerminado)) << comprimido.toStdString();
  // The message says where each folder of the copy comes from.
  QMap<QString, QString> origenes;
  const QRegularExpression origen(QStringLiteral("(\\w+) viene de (C:\\\\[^,]+?)(?=, |\\.$| y )"));
  for (auto m = origen.globalMatch(normal.section(u'\n', -1)); m.hasNext();) {
    const QRegularExpressionMatch o = m.next();
    origenes[o.captured(1)] = o.captured(2);
  }
  EXPECT_EQ(origenes, (QMap<QString, QString>{{"Inventario", kInventarioDemo},
                                              {"Programa", QStringLiteral("C:\\VRL")},
                                              {"Remisiones", kRemisionesDemo}}));
  EXPECT_EQ(comprimido.section(u'\n', -1), normal.section(u'\n', -1));
  programa_.reset();
  // This machine's files, as the other one sees them.
  const QString copiaNormal = fs::Local(kRespaldoNormal);
  const QString archivo = fs::Local(fs::Une(kRespaldoComprimido, kArchivoComprimido));
  const QString instalado = fs::Local(QStringLiteral("C:\\VRL"));

  // On another machine: the program installed, the copy put back, the
  // company started again.
  struct Caso {
    const char* copia;
    bool comprimido;
  };
  for (const Caso& c : {Caso{"normal", false}, Caso{"comprimido", true}}) {
    SCOPED_TRACE(c.copia);
    QString copia = copiaNormal;
    QTemporaryDir extraido;
    if (c.comprimido) {
      QProcess unzip;
      unzip.start("unzip", {"-q", archivo, "-d", extraido.path()});
      ASSERT_TRUE(unzip.waitForFinished(60000));
      ASSERT_EQ(unzip.exitCode(), 0);
      copia = extraido.path();
    }
    // The program installed as on the first machine: its program folder
    // without the company's configuration file and print formats.
    QTemporaryDir otra;
    qputenv("VORLAN_ROOT", QFile::encodeName(otra.path()));
    CopiaCarpetaRespaldo(instalado, fs::Local(QStringLiteral("C:\\VRL")));
    QFile::remove(fs::Local(QStringLiteral("C:\\VRL\\Gener1.cnf")));
    QDir(fs::Local(QStringLiteral("C:\\VRL\\consulta"))).removeRecursively();
    for (const QString& carpeta : QDir(copia).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      if (origenes.contains(carpeta)) CopiaCarpetaRespaldo(copia + u'/' + carpeta, fs::Local(origenes[carpeta]));
    }
    // The rest is the data folder's.
    QDirIterator it(copia, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString archivo = it.next();
      const QString relativo = QDir(copia).relativeFilePath(archivo);
      if (origenes.contains(relativo.section(u'/', 0, 0))) continue;
      const QString destino = fs::Local(kDatosDemo) + u'/' + relativo;
      QDir().mkpath(QFileInfo(destino).path());
      ASSERT_TRUE(QFile::copy(archivo, destino)) << relativo.toStdString();
    }
    ui::PuertaModal::LimpiaMensajes();
    TFormaPrincipal& otraPrincipal = Entra();
    EXPECT_EQ(Empresa(otraPrincipal), antes);
    EXPECT_EQ(ui::PuertaModal::Mensajes(), QStringList());
    programa_.reset();
  }
}

}  // namespace
