// The program started as it starts (the program body, the main window shown,
// the first activation with its login) and closed as a user closes it: what
// the program folder and the data folder hold afterwards, what the main
// window shows, which programs were started and asked to close.

#include "foundation/ArchivosPrograma.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "inventory/Inven.h"
#include "platform/db/Bloqueo.h"
#include "platform/fs/Montaje.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/RejillaDatos.h"
#include "programa_prueba.h"
#include "reports/ConsCata.h"
#include "reports/Formatos.h"
#include "shell/Campos.h"
#include "shell/Elipse.h"
#include "shell/Empresas.h"
#include "support/LanzadorGrabador.h"
#include "support/Proceso.h"
#include "suplente_prueba.h"

#include <QAction>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A table's layout as text: "NAME type width.decimals" per field and
// "NAME=expression" per tag.
struct DefinicionTabla {
  QStringList campos;
  QStringList tags;
  qint64 filas = 0;
};

DefinicionTabla Definicion(const QString& carpeta, const QString& archivo) {
  db::Tabla t;
  t.SetCarpeta(carpeta);
  t.SetNombreTabla(archivo);
  t.SetReadOnly(true);
  t.Open();
  DefinicionTabla d;
  for (const db::DefCampo& c : t.Definiciones())
    d.campos << QString("%1 %2 %3.%4").arg(c.nombre, QString(c.tipo)).arg(c.ancho).arg(c.decimales);
  for (const db::DefTag& tag : t.IndexDefs()) d.tags << tag.nombre + "=" + tag.expresion;
  d.filas = t.RecordCount();
  return d;
}

void AgregaFilas(const QString& carpeta, const QString& archivo, const QString& campo, const QList<int>& valores) {
  db::Tabla t;
  t.SetCarpeta(carpeta);
  t.SetNombreTabla(archivo);
  t.Open();
  for (int v : valores) {
    t.Append();
    t.FieldByName(campo).SetAsInteger(v);
    t.Post();
  }
}

QList<qint64> Columna(const QString& carpeta, const QString& archivo, const QString& campo) {
  db::Tabla t;
  t.SetCarpeta(carpeta);
  t.SetNombreTabla(archivo);
  t.SetReadOnly(true);
  t.Open();
  QList<qint64> valores;
  for (t.First(); !t.Eof(); t.Next()) valores << t.FieldByName(campo).AsInteger();
  return valores;
}

std::optional<QString> Marca() {
  const QString ruta = fs::Une(kPrograma, "inicio.vrl");
  if (!fs::ExisteArchivo(ruta)) return std::nullopt;
  return fs::LeeLineas(ruta).join("|");
}

class Principal : public ProgramaPrueba {
 protected:
  static void FijaLinea(int linea, const QString& valor) {
    const QString archivo = "C:\\VRL\\Gener1.cnf";
    QStringList lineas = fs::LeeLineas(archivo);
    lineas[linea - 1] = valor;
    EscribeLineas(archivo, lineas);
  }

  // "Salir", then the program's windows go.
  void Sale() {
    prueba::Pulsa(*FormaPrincipal(), "BotonSalir");
    programa_.reset();
  }

  static bool EnRojo(const QLabel* etiqueta) { return etiqueta->palette().color(QPalette::WindowText) == QColor(Qt::red); }
};

// Helper process: holds a table of the program folder open until told.
RUTINA_HIJA(SostieneTabla) {
  db::Tabla t;
  t.SetCarpeta(argumentos.value(0));
  t.SetNombreTabla(argumentos.value(1));
  t.Open();
  prueba::AvisaPadre(QStringLiteral("ABIERTA"));
  prueba::EsperaPadre();
  return 0;
}

// A station of data version argumentos[1] working with the company whose
// data folder is argumentos[0], as such a station holds it from its login
// on, until told.
RUTINA_HIJA(EstacionDeOtraVersionEnLaEmpresa) {
  const QByteArray ruta = QFile::encodeName(fs::Local(fs::Une(argumentos.value(0), "Estaciones.ver")));
  const int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0 ||
      !db::IntentaBloqueo(fd, db::kBloqueoVersiones + argumentos.value(1).toInt(), db::TipoBloqueo::Compartido))
    return 3;
  prueba::AvisaPadre(QStringLiteral("DENTRO"));
  prueba::EsperaPadre();
  return 0;
}

// Every file under a folder with its size and time, but the log of the
// messages shown (Bitacora.txt).
QStringList Foto(const QString& carpeta) {
  QStringList foto;
  QDirIterator i(fs::Local(carpeta), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (i.hasNext()) {
    const QFileInfo f = i.nextFileInfo();
    if (f.fileName() == u"Bitacora.txt") continue;
    foto << QStringLiteral("%1 %2 %3").arg(f.filePath()).arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch());
  }
  foto.sort();
  return foto;
}

}  // namespace

// While a station of the data version before this one's, or after it,
// works with the company, the login is refused with the one message that
// says every station must run the same version, before anything of the
// company is opened or written (the message goes to the log of messages
// shown, as every message does); once it has left, the login goes in.
TEST_F(Principal, UnaEstacionDeOtraVersionDeDatosRechazaElIngreso) {
  for (const int version : {db::kVersionCompartida - 1, db::kVersionCompartida + 1}) {
    SCOPED_TRACE(version);
    TFormaPrincipal& principal = Arranca();
    prueba::ProcesoHijo otra("EstacionDeOtraVersionEnLaEmpresa", {kDatos1, QString::number(version)});
    ASSERT_EQ(otra.EsperaLinea(), "DENTRO");
    const QStringList antes = Foto(kDatos1);
    ui::PuertaModal::LimpiaMensajes();
    Ingresa(principal, "adm");
    EXPECT_FALSE(principal.isEnabled());
    EXPECT_EQ(Mensajes(), QStringList{QStringLiteral("Una estación de otra versión del programa usa la carpeta de datos "
                                                     "C:\\VRL\\DATOS (versión de datos %1; esta estación: versión de "
                                                     "datos %2). Todas las estaciones que comparten la carpeta de datos "
                                                     "deben usar la misma versión del programa.")
                                          .arg(version)
                                          .arg(db::kVersionCompartida)});
    EXPECT_EQ(Foto(kDatos1), antes);
    otra.Envia("FIN");
    EXPECT_EQ(otra.Espera(), 0);
    ui::PuertaModal::LimpiaMensajes();
    TFormaPrincipal& otraVez = Arranca();
    Ingresa(otraVez, "adm");
    EXPECT_TRUE(otraVez.isEnabled());
    EXPECT_EQ(Mensajes(), QStringList());
    programa_.reset();
  }
}

TEST_F(Principal, ElProgramaCreaSusVentanasEnOrden) {
  TFormaPrincipal& principal = Arranca();
  QStringList clases;
  for (const auto& v : programa_->Ventanas()) clases << v->metaObject()->className();
  EXPECT_EQ(clases, (QStringList{"TFormaPrincipal", "TFormaEmpresas", "TFormaCompras", "TFormaInventario", "TFormaConProduct",
                                 "TFormaProveedo", "TFormaProgreso", "TFormaGlyp", "TFormaConsultaCuePagar",
                                 "TFormaClientes", "TFormaCxPDetalle", "TFormaEdicion",
                                 "TFormaMovimientos", "TFormaColector", "TFormaCaducidad", "TFormaRemCuCobra", "TFormaConceptos",
                                 "TFormaBuscaSQL", "TFormaListaSQL", "TFormaHotReporte"}));
  EXPECT_EQ(FormaElipse(), nullptr);  // the splash is gone
  EXPECT_FALSE(principal.isEnabled());
  EXPECT_EQ(principal.windowTitle(), QString(10, ' '));
  EXPECT_EQ(qApp->property("ArchivoAyuda").toString(), kArchivoAyuda);
  Ingresa(principal, "Bodega");
  EXPECT_TRUE(principal.isEnabled());
  EXPECT_EQ(prueba::Texto(principal, "Usuario"), "3");
  EXPECT_EQ(Mensajes(), QStringList());
}

TEST_F(Principal, ElProgramaUneLosModulosDelMenu) {
  TFormaPrincipal& principal = Arranca();
  Ingresa(principal, "adm");
  AgregaFilas(kDatos1, "FacturaE.dbf", "CLDOC_F", {5, 12});
  struct Caso {
    const char* item;
    const char* clase;
  };
  for (const Caso& c : {Caso{"Divisas1", "TFormaDivisa"}, Caso{"ValoresIniciales1", "TFormaInicial"},
                        Caso{"AltadeConceptosMovimientos1", "TFormacomovinv"}, Caso{"ReportesSQL1", "TFormaSQL"},
                        Caso{"Consolidar1", "TFormaConsolidar"}}) {
    SCOPED_TRACE(c.item);
    EXPECT_TRUE(principal.Item(c.item)->isEnabled());
    bool mostrada = false;
    ui::PuertaModal::Espera(c.clase, [&](QDialog& d) { mostrada = d.isVisible(); });
    principal.Item(c.item)->trigger();
    EXPECT_TRUE(mostrada);
  }
  EXPECT_EQ(Mensajes(), QStringList());
}

// After the administrator's login, every item of the main menu and every
// button of the toolbar as the program offers it: each usable (a module
// not joined leaves its item disabled), the hidden ones hidden.
TEST_F(Principal, TrasElIngresoDelAdministradorTodoElMenuYLaBarraSePuedenUsar) {
  TFormaPrincipal& principal = Arranca();
  Ingresa(principal, "adm");
  struct Opcion {
    const char* nombre;
    bool visible = true;
  };
  const Opcion menu[] = {
      {"Empresa1"}, {"Salir1"},
      {"Clientes1"}, {"Proveedores1"}, {"Vendedores1"}, {"Facturacin1"}, {"Compras2"}, {"CuentasPorPagar1", false},
      {"Inventario2"}, {"MovimientosalInventario1"}, {"CatlogoconImgenes1", false}, {"Movimientos1"},
      {"Clientes2"}, {"Proveedores2"}, {"Vendedores2"}, {"Factura1"}, {"CapturaRpida1"},
      {"Producto1"}, {"CapturaRapidadeClaves1"}, {"Compras1"}, {"MovalInventario1"},
      {"Consolidar1"}, {"DiseodeConsultas1"}, {"DiseodeFormatos1"}, {"ReportesSQL1"}, {"Divisas1"},
      {"Respaldos1"}, {"Reindexar1"}, {"Calculadora1"}, {"MI1"},
      {"General1"}, {"ValoresIniciales1"}, {"AltadeConceptosCobranza1", false}, {"AltadeConceptosMovimientos1"},
      {"IniciarenCapturaRpida1"}, {"IniciarenCapturaRpida2"}, {"IniciarenCotizacin1"}, {"ServidordeHorario1"},
      {"ActualizarFechayHora1"}, {"VerMantenimiento1"},
      {"VerTemas1"}, {"Sistema1"}, {"Acercade1"},
  };
  const Opcion barra[] = {{"BotonEmpresa"}, {"BotonClientes"}, {"BotonProveedo"}, {"BotonVendedor"},
                          {"BotonFactu"},   {"BotonInventa"},  {"BotonMovinv"},   {"BotonCompra"},
                          {"BotonSalir"},   {"SpeedButton1", false}};
  // A hidden item cannot be chosen whatever its state; only that it is
  // hidden counts.
  const auto estado = [](const QString& nombre, bool habilitado, bool visible) {
    return nombre + (!visible ? " oculto" : habilitado ? " habilitado" : " inhabilitado");
  };
  QStringList esperados, vistos;
  for (const Opcion& o : menu) esperados << estado(o.nombre, true, o.visible);
  for (const Opcion& o : barra) esperados << estado(o.nombre, true, o.visible);
  esperados << estado("Panel2", true, true);
  for (const QAction* m : principal.MainMenu1->actions())
    for (const QAction* a : m->menu()->actions()) vistos << estado(a->objectName(), a->isEnabled(), a->isVisible());
  for (const QToolButton* b : principal.Panel1->findChildren<QToolButton*>())
    vistos << estado(b->objectName(), b->isEnabled(), !b->isHidden());
  vistos << estado("Panel2", principal.Panel2->isEnabled(), !principal.Panel2->isHidden());
  EXPECT_EQ(vistos, esperados);

  // "Diseño de Formatos" opens the format picker, whose "Aceptar" leads to
  // the format editor.
  bool selector = false, editor = false;
  ui::PuertaModal::Espera("TFormaFormatos", [&](QDialog& d) {
    auto& formatos = static_cast<TFormaFormatos&>(d);
    selector = !formatos.Formatos->isHidden() && formatos.Rangos->isHidden();
    ui::PuertaModal::Espera("TFormaEdicion", [&](QDialog& e) {
      editor = e.isVisible();
      e.close();
    });
    prueba::Pulsa(d, "BotonEdicion");
  });
  principal.Item("DiseodeFormatos1")->trigger();
  EXPECT_TRUE(selector);
  EXPECT_TRUE(editor);
  EXPECT_EQ(Mensajes(), QStringList());
}

TEST_F(Principal, ElPrimerArranquePreparaLasTablasYElSegundoNoRehaceLasQueHay) {
  AgregaFilas(kDatos1, "FacturaE.dbf", "CLDOC_F", {5, 12, 7});
  AgregaFilas(kDatos1, "ComprasE.dbf", "CLDOC_O", {9, 3});

  TFormaPrincipal& principal = Arranca();
  EXPECT_FALSE(EnRojo(principal.Usuario));
  EXPECT_EQ(prueba::Texto(principal, "EditRuta"), kDatos1);
  // The capture template is a copy of Deta.db.
  const DefinicionTabla deta = Definicion(kPrograma, "Deta.db");
  EXPECT_EQ(Definicion(kPrograma, "DetaCR.db").campos, deta.campos);
  // Templates: empty, with the fields and tags of the data folder's tables.
  for (const char* t : {"Remision.dbf", "ComprasE.dbf", "OrdenCom.dbf", "DevolCom.DBF", "Cotizar.DBF"}) {
    SCOPED_TRACE(t);
    const DefinicionTabla fuente = Definicion(kDatos1, t);
    const DefinicionTabla plantilla = Definicion(kTempo, t);
    EXPECT_EQ(plantilla.campos, fuente.campos);
    EXPECT_EQ(plantilla.tags, fuente.tags);
    EXPECT_FALSE(plantilla.tags.isEmpty());
    EXPECT_EQ(plantilla.filas, 0);
  }
  // Counters seeded with the last number of their header table by number.
  EXPECT_EQ(Columna(kDatos1, "numerof.dbf", "NUMERO"), QList<qint64>{12});
  EXPECT_EQ(Columna(kDatos1, "numeroc.dbf", "NUMERO"), QList<qint64>{9});
  EXPECT_EQ(Definicion(kDatos1, "Kardex.dbf").tags, QStringList{"CLPRO_I=CLPRO_I"});
  EXPECT_EQ(Definicion(kDatos1, "CostosCompra.dbf").tags, (QStringList{"CLDOC_CC=CLDOC_CC", "CLPRO_CC=CLPRO_CC"}));
  EXPECT_EQ(Definicion(kDatos1, "EfectosMovimiento.dbf").tags, QStringList{"CLDOC_EM=CLDOC_EM"});
  EXPECT_TRUE(fs::ExisteCarpeta("C:\\VRL\\Control"));
  EXPECT_FALSE(fs::ExisteCarpeta(fs::Une(kDatos1, "Bitacora")));  // line 85 is "N"
  EXPECT_EQ(Mensajes(), QStringList());
  Ingresa(principal, "adm");
  Sale();

  // Meanwhile: a row in the capture template, one in a template, a new
  // invoice, and the change logs asked for.
  AgregaFilas(kPrograma, "DetaCR.db", "CANTIDAD", {4});
  AgregaFilas(kTempo, "Remision.dbf", "CLDOC_F", {77});
  AgregaFilas(kDatos1, "FacturaE.dbf", "CLDOC_F", {20});
  FijaLinea(ConfBitacora, "S");

  Arranca();
  EXPECT_EQ(Columna(kPrograma, "DetaCR.db", "CANTIDAD"), QList<qint64>{4});  // not copied again
  EXPECT_EQ(Definicion(kTempo, "Remision.dbf").filas, 0);                   // made again
  EXPECT_EQ(Columna(kDatos1, "numerof.dbf", "NUMERO"), QList<qint64>{12});  // left alone
  EXPECT_TRUE(fs::ExisteCarpeta(fs::Une(kDatos1, "Bitacora")));
  EXPECT_EQ(Mensajes(), QStringList());
}

TEST_F(Principal, LasTablasSeHacenEnLasCarpetasDeLaEmpresaUno) {
  struct Caso {
    const char* inicio;  // the company the start file names before the start
    const char* linea59;
    const char* kardex;  // where Kardex.dbf, EfectosMovimiento.dbf and HistorialCostos.dbf appear
  };
  for (const Caso& c : {Caso{"C:\\VRL\\Gener1.cnf", "", "C:\\VRL\\DATOS"},
                        Caso{"C:\\VRL\\Gener1.cnf", "D:\\INVENTA", "D:\\INVENTA"},
                        Caso{"C:\\VRL\\Gener2.cnf", "", "C:\\VRL\\DATOS"}}) {
    SCOPED_TRACE(std::string(c.inicio) + " / " + c.linea59);
    EscribeLineas(kArchivoInicio, {kPrograma, c.inicio, ""});
    FijaLinea(ConfCarpetaInventario, c.linea59);
    fs::CreaCarpeta("D:\\INVENTA");
    Arranca();
    for (const QString& carpeta : {kDatos1, kDatos2, QString("D:\\INVENTA")}) {
      EXPECT_EQ(db::Tabla::Existe(carpeta, "Kardex.dbf"), carpeta == c.kardex) << carpeta.toStdString();
      EXPECT_EQ(db::Tabla::Existe(carpeta, "EfectosMovimiento.dbf"), carpeta == c.kardex) << carpeta.toStdString();
      EXPECT_EQ(db::Tabla::Existe(carpeta, "HistorialCostos.dbf"), carpeta == c.kardex) << carpeta.toStdString();
      EXPECT_EQ(db::Tabla::Existe(carpeta, "numerof.dbf"), carpeta == kDatos1) << carpeta.toStdString();
      EXPECT_EQ(db::Tabla::Existe(carpeta, "CostosCompra.dbf"), carpeta == kDatos1) << carpeta.toStdString();
    }
    programa_.reset();
    db::Tabla::Borra(c.kardex, "Kardex.dbf");
    db::Tabla::Borra(c.kardex, "EfectosMovimiento.dbf");
    db::Tabla::Borra(c.kardex, "HistorialCostos.dbf");
  }
  EXPECT_EQ(Mensajes(), QStringList());
}

// A company whose cost record and movement record an earlier version made,
// without the fields of the costs each entry found and left: the start adds
// them to the table it can have to itself, every row kept in its place with
// the new fields blank; one another station has open, or one that work a
// station left half done may name, is left for a later start, and the
// start goes on without a word.
TEST_F(Principal, LasTablasDeUnaVersionAnteriorGananSusCamposNuevosCuandoNadieLasUsa) {
  struct Antigua {
    const char* archivo;
    QStringList nuevos;  // the fields added since
  };
  const Antigua tablas[] = {{"CostosCompra.dbf", {"ULTIM_CC", "ESTAD_CC"}},
                          {"EfectosMovimiento.dbf", {"PROAN_EM", "PROME_EM"}}};
  // Each table as the earlier version made it, with rows 1 to 3 (the
  // second deleted) keyed by document 10, 20, 30.
  const auto antigua = [&](const Antigua& t) {
    const db::DefTabla* def = CatalogoVorlan().Busca(t.archivo);
    ASSERT_NE(def, nullptr);
    QVector<db::DefCampo> campos;
    for (const db::DefCampo& c : def->campos)
      if (!t.nuevos.contains(c.nombre)) campos << c;
    db::Tabla::Crea(kDatos1, t.archivo, campos, def->tags);
    db::Tabla tabla;
    tabla.SetCarpeta(kDatos1);
    tabla.SetNombreTabla(t.archivo);
    tabla.Open();
    for (const int documento : {10, 20, 30}) {
      tabla.Append();
      tabla.Fields(0).SetAsInteger(documento);
      tabla.Fields(1).SetAsString(QStringLiteral("P%1").arg(documento));
      tabla.Fields(2).SetAsFloat(documento / 4.0);
      tabla.Post();
    }
    ASSERT_TRUE(tabla.VeARegistro(2));
    tabla.Delete();
  };
  // The layout's field names, and the rows: record, key, first amount,
  // whether every new field is blank.
  const auto estado = [](const Antigua& t) {
    db::Tabla tabla;
    tabla.SetCarpeta(kDatos1);
    tabla.SetNombreTabla(t.archivo);
    tabla.SetReadOnly(true);
    tabla.Open();
    QStringList r;
    for (const db::DefCampo& c : tabla.Definiciones()) r << c.nombre;
    tabla.SetIndexName(tabla.IndexNames().value(0));
    for (tabla.First(); !tabla.Eof(); tabla.Next()) {
      bool blancos = true;
      for (const QString& n : t.nuevos) blancos = blancos && (!tabla.FindField(n) || tabla.FieldByName(n).IsNull());
      r << QStringLiteral("%1|%2|%3|%4")
               .arg(tabla.RecNo())
               .arg(tabla.Fields(1).AsString(), tabla.Fields(2).AsString())
               .arg(blancos ? "blanco" : "lleno");
    }
    EXPECT_EQ(tabla.TagsDiscrepantes(), QStringList());
    return r;
  };
  const auto campos = [](const Antigua& t, bool conNuevos) {
    QStringList r;
    for (const db::DefCampo& c : CatalogoVorlan().Busca(t.archivo)->campos)
      if (conNuevos || !t.nuevos.contains(c.nombre)) r << c.nombre;
    return r;
  };
  const QStringList filas{"1|P10|2.5|blanco", "3|P30|7.5|blanco"};

  // What leaves a table for later: another station has it open, or a
  // save that died half done is pending in the company.
  const QString diario = fs::Une(trabajos::Carpeta(kDatos1), "otro.GuardadoCompras1.jnl");
  struct Caso {
    const char* que;
    std::function<void()> ocupa, suelta;
  };
  std::unique_ptr<prueba::ProcesoHijo> otra;
  const Caso casos[] = {
      {"abierta en otra estación",
       [&] {
         otra = std::make_unique<prueba::ProcesoHijo>("SostieneTabla", QStringList{kDatos1, "EfectosMovimiento.dbf"});
         ASSERT_EQ(otra->EsperaLinea(), "ABIERTA");
       },
       [&] {
         otra->Envia("FIN");
         EXPECT_EQ(otra->Espera(), 0);
       }},
      {"con un guardado a medias",
       [&] {
         fs::CreaCarpeta(trabajos::Carpeta(kDatos1));
         UnidadTrabajo u(trabajos::Carpeta(kDatos1), "otro.GuardadoCompras1.jnl");
         u.Inicia({{"tipo", "R"}});
       },
       [&] { fs::BorraArchivo(diario); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    for (const Antigua& t : tablas) antigua(t);
    c.ocupa();
    Arranca();
    EXPECT_EQ(Mensajes(), QStringList());
    // The cost record, free, gains its fields unless work is pending.
    const bool pendiente = fs::ExisteArchivo(diario);
    EXPECT_EQ(estado(tablas[0]), QStringList(campos(tablas[0], !pendiente)) + filas);
    EXPECT_EQ(estado(tablas[1]), QStringList(campos(tablas[1], false)) + filas);
    programa_.reset();

    c.suelta();
    Arranca();
    EXPECT_EQ(Mensajes(), QStringList());
    for (const Antigua& t : tablas) EXPECT_EQ(estado(t), QStringList(campos(t, true)) + filas) << t.archivo;
    programa_.reset();
    // A start with nothing to add leaves the files as they are.
    const QByteArray bytes = fs::LeeBytes(fs::Une(kDatos1, "CostosCompra.dbf"));
    Arranca();
    EXPECT_EQ(fs::LeeBytes(fs::Une(kDatos1, "CostosCompra.dbf")), bytes);
    programa_.reset();
    for (const Antigua& t : tablas) db::Tabla::Borra(kDatos1, t.archivo);
  }
}

// What stations killed in the middle of a write left in the program folder
// and in the company's folders (line 8, line 59) goes at the start: copies
// of tables never put in place, temporaries of files written whole (down to
// the months of Control; also of a file never put in place), and the
// capture copies of windows long gone. What a live station is writing, or
// wrote in the last ten minutes, stays, and so do a user's hidden files.
TEST_F(Principal, ElArranqueQuitaLoQueDejaronLasEscriturasCortadas) {
  FijaLinea(ConfCarpetaInventario, "D:\\INVENTA");
  const QDateTime antes = QDateTime::currentDateTime().addSecs(-3600);
  // A file of a folder, and beside it what a killed writer left (old when
  // `viejo`, held as a live writer holds it when `vivo`).
  std::vector<int> vivos;
  const auto deja = [&](const QString& carpeta, const QString& archivo, const QString& resto, bool viejo, bool vivo) {
    fs::CreaCarpeta(carpeta);
    if (!archivo.isEmpty()) fs::EscribeAtomico(fs::Une(carpeta, archivo), "bien");
    const QString ruta = fs::Local(fs::Une(carpeta, resto));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a medias");
    f.close();
    if (viejo) {
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_TRUE(f.setFileTime(antes, QFileDevice::FileModificationTime));
      f.close();
    }
    if (!vivo) return;
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CLOEXEC);
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = resto.contains(".tmp-") ? db::kBloqueoTemporal : 0;
    l.l_len = 1;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &l), 0);
    vivos.push_back(fd);
  };
  const QString pendientes = fs::Une(kDatos1, "Pendientes");
  struct Resto {
    QString carpeta, archivo, resto;
    bool viejo, vivo;
  };
  const QList<Resto> quitados = {
      {kPrograma, "total.dat", ".total.dat.esc-Ab12Cd", true, false},
      {kPrograma, "", "Remision1.dbf.tmp-a8Xk2Q", false, false},
      {"C:\\VRL\\Control\\03-2010", "CO-R1-5.con", ".CO-R1-5.con.esc-Qw3Er5", true, false},
      // a control file never put in place: another station finished that sale
      {"C:\\VRL\\Control\\03-2010", "", ".FA-R-12-7-40242.4.con.esc-Hj5Kl4", true, false},
      {kDatos1, "", "FacturaE.dbf.tmp-Zz9Yy8", false, false},
      {"C:\\VRL\\DATOS\\Control\\03-2010", "Conse.dat", ".Conse.dat.esc-x9Y8z7", true, false},
      {"D:\\INVENTA", "", "Kardex.dbf.tmp-Mn0Bv1", false, false},
      {pendientes, "", "0123456789.Guardado3.db", false, false},
  };
  const QList<Resto> quedan = {
      {kPrograma, "total.dat", ".total.dat.esc-Po9Iu8", false, false},   // just made
      {kPrograma, "total.dat", ".total.dat.esc-Lk7Jh6", true, true},     // its writer lives
      {kDatos1, "", "ComprasE.dbf.tmp-Gf5Ds4", false, true},
      {"C:\\VRL\\Control\\03-2010", "", ".FA-R-13-8-40242.5.con.esc-Rt6Yu7", false, false},
      {"C:\\VRL\\Control\\03-2010", "", ".FA-R-14-9-40242.6.con.esc-Nb2Mv3", true, true},
      // a journal's lock file, for its next claim
      {pendientes, "", "0123456789.Guardado3.lck", false, false},
      // a user's hidden files, old and unheld
      {kDatos1, "", ".notas.viejas", true, false},
      {kPrograma, "total.dat", ".total.dat.Ab12Cd", true, false},
  };
  for (const Resto& r : quitados + quedan) deja(r.carpeta, r.archivo, r.resto, r.viejo, r.vivo);
  Arranca();
  for (const Resto& r : quitados) EXPECT_FALSE(fs::Existe(fs::Une(r.carpeta, r.resto))) << r.resto.toStdString();
  for (const Resto& r : quedan) EXPECT_TRUE(fs::Existe(fs::Une(r.carpeta, r.resto))) << r.resto.toStdString();
  EXPECT_EQ(fs::LeeBytes(fs::Une(kPrograma, "total.dat")), "bien");
  EXPECT_EQ(Mensajes(), QStringList());
  for (const int fd : vivos) ::close(fd);
}

TEST_F(Principal, LaMarcaDeInicioYFin) {
  struct Caso {
    const char* linea36;
    const char* alCerrar;
  };
  for (const Caso& c : {Caso{"N", "XXXXXXX"}, Caso{"S", "Final Perfecto"}}) {
    SCOPED_TRACE(c.linea36);
    fs::BorraArchivo(fs::Une(kPrograma, "inicio.vrl"));
    FijaLinea(ConfFallosEnergia, c.linea36);
    Ingresa(Arranca(), "adm");
    EXPECT_EQ(Marca(), std::nullopt);  // the first closing makes it
    Sale();
    EXPECT_EQ(Marca(), QString(c.alCerrar));
    // The next start rewrites it only when line 36 is "S".
    Arranca();
    EXPECT_EQ(Marca(), QString(c.linea36 == QString("S") ? "Inicio Perfecto" : c.alCerrar));
    programa_.reset();
  }
}

TEST_F(Principal, UnaCarpetaEnUnMontajeDeRedConAjustesInsegurosSeAvisaAlIngresarYQuedaEnLaBitacora) {
  // What the system's mounts call for: nothing on a local disk; one warning
  // naming the settings when scripts/check-red.sh puts the company on a
  // network volume mounted without them. The script says what it expects
  // (VORLAN_RED_AVISO): "ninguno", or the settings, separated by ";", that
  // the one warning names.
  const QStringList avisos = fs::AvisosRed({fs::Local(kDatos1), fs::Local(kPrograma)});
  const QString lugar = fs::Local(kDatos1);
  if (avisos.isEmpty()) std::printf("[red] sin aviso al ingresar en %s\n", qPrintable(lugar));
  for (const QString& aviso : avisos) std::printf("[red] aviso al ingresar: %s\n", qPrintable(aviso));
  const QString esperado = qEnvironmentVariable("VORLAN_RED_AVISO");
  if (esperado == u"ninguno") {
    EXPECT_EQ(avisos, QStringList());
  } else if (!esperado.isEmpty()) {
    ASSERT_EQ(avisos.size(), 1);
    for (const QString& ajuste : esperado.split(u';')) EXPECT_TRUE(avisos[0].contains(ajuste)) << ajuste.toStdString();
    EXPECT_TRUE(avisos[0].contains(lugar)) << avisos[0].toStdString();
  }
  Ingresa(Arranca(), "adm");
  EXPECT_EQ(Mensajes(), avisos);
  const QString bitacora = fs::ExisteArchivo(fs::Une(kDatos1, "Bitacora.txt"))
                               ? fs::DeCp1252(fs::LeeBytes(fs::Une(kDatos1, "Bitacora.txt")))
                               : QString();
  for (const QString& aviso : avisos) EXPECT_TRUE(bitacora.contains(aviso)) << bitacora.toStdString();
}

TEST_F(Principal, OtraCopiaConLaTablaDeMovimientosAbiertaPoneElUsuarioEnRojo) {
  prueba::ProcesoHijo otra("SostieneTabla", {kPrograma, "Detaminv.db"});
  ASSERT_EQ(otra.EsperaLinea(), "ABIERTA");
  TFormaPrincipal& principal = Arranca();
  EXPECT_TRUE(EnRojo(principal.Usuario));
  // Start-up went on.
  EXPECT_TRUE(db::Tabla::Existe(kPrograma, "DetaCR.db"));
  EXPECT_TRUE(db::Tabla::Existe(kDatos1, "Kardex.dbf"));
  EXPECT_TRUE(db::Tabla::Existe(kDatos1, "numerof.dbf"));
  EXPECT_EQ(Mensajes(), QStringList());
  otra.Envia("FIN");
  EXPECT_EQ(otra.Espera(), 0);

  // Without the other copy the label keeps its colour.
  programa_.reset();
  EXPECT_FALSE(EnRojo(Arranca().Usuario));
}

TEST_F(Principal, LasOpcionesDeInicioAbrenLaVentaTrasElIngreso) {
  struct Caso {
    std::optional<QStringList> rapida;  // rapida.cnf, or none
    const char* linea71;
    bool conVenta;  // a stand-in for the sale screen; otherwise the program's own
    int abiertas;
    bool detallada, sencilla, reloj;
  };
  const Caso casos[] = {
      {std::nullopt, "S", true, 0, false, false, false},
      {QStringList{"S", "N", "N"}, "S", true, 1, true, false, true},
      {QStringList{"Sí", "S", "S"}, "N", true, 1, true, false, false},
      {QStringList{"T", "S", "N"}, "S", true, 0, false, true, true},
      {QStringList{"N", "N", "N"}, "N", true, 0, false, false, false},
      // The program's own sale screen.
      {QStringList{"S", "N", "N"}, "N", false, 1, true, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.rapida ? c.rapida->join(',').toStdString() : "sin rapida.cnf");
    fs::BorraArchivo(fs::Une(kPrograma, "rapida.cnf"));
    if (c.rapida) EscribeLineas(fs::Une(kPrograma, "rapida.cnf"), *c.rapida);
    FijaLinea(ConfChequeoPermanenteMI, c.linea71);
    TFormaPrincipal& principal = Arranca();
    int abiertas = 0;
    if (c.conVenta) {
      principal.Une("CapturaRpida1", [&] {
        ++abiertas;
        EXPECT_TRUE(principal.isEnabled());  // after the login
        return std::make_unique<VentanaSuplente>();
      });
      if (c.abiertas) ui::PuertaModal::Espera("VentanaSuplente", [](QDialog&) {});
    } else {
      InstalaArchivosPrograma();
      ui::PuertaModal::Espera("TFormaCapturaRapida", [&](QDialog&) { ++abiertas; });
    }
    Ingresa(principal, "caja");
    EXPECT_EQ(abiertas, c.abiertas);
    EXPECT_EQ(principal.IniciarenCapturaRpida1->isChecked(), c.detallada);
    EXPECT_EQ(principal.IniciarenCapturaRpida2->isChecked(), c.sencilla);
    EXPECT_EQ(principal.TimerHora->isActive(), c.reloj);
    EXPECT_EQ(Mensajes(), QStringList());
    programa_.reset();
  }
}

TEST_F(Principal, SoloElAdministradorGuardaLasOpcionesDeInicio) {
  const QString rapida = fs::Une(kPrograma, "rapida.cnf");
  TFormaPrincipal& principal = Arranca();
  struct Caso {
    const char* clave;
    bool detallada, sencilla, horario;
    std::optional<QStringList> archivo;
  };
  for (const Caso& c : {Caso{"caja", true, false, false, std::nullopt},
                        Caso{"adm", true, true, false, QStringList{"S", "N", "N"}},
                        Caso{"adm", false, true, true, QStringList{"T", "S", "N"}},
                        Caso{"adm", false, false, false, QStringList{"N", "N", "N"}}}) {
    SCOPED_TRACE(c.clave);
    fs::BorraArchivo(rapida);
    ui::PuertaModal::Espera("TFormaEmpresas", [&](QDialog& d) {
      prueba::Teclea(d, "Clave", c.clave);
      prueba::Tecla(d, "Clave", Qt::Key_Return);
    });
    FormaEmpresas()->ShowModal();
    principal.IniciarenCapturaRpida1->setChecked(c.detallada);
    principal.IniciarenCapturaRpida2->setChecked(c.sencilla);
    principal.ServidordeHorario1->setChecked(c.horario);
    principal.GuardaOpcionesInicio();
    if (c.archivo) EXPECT_EQ(fs::LeeLineas(rapida), *c.archivo);
    else EXPECT_FALSE(fs::Existe(rapida));
  }
}

TEST_F(Principal, AlSalirCierraCompanerosYCatalogosYArrancaElAjuste) {
  qputenv("VORLAN_PROGRAMAS", "Plenvik.exe=plenvik-ajuste;Tolvrin.exe=tolvrin;Monitor Vorlan.exe=monitor");
  prueba::LanzadorGrabador lanzador;
  ASSERT_TRUE(proc::Ejecuta("\"C:\\VRL\\Monitor Vorlan.exe\""));
  ASSERT_TRUE(proc::Ejecuta("C:\\VRL\\Tolvrin.exe"));
  for (const char* f : {"_qsq0001.db", "_QSQ77.px", "_qsqtmp", "qsq.db"}) EscribeBytes(fs::Une(kPrograma, f), "x");

  TFormaPrincipal& principal = Arranca();
  // The monitor of an earlier run is closed at start.
  ASSERT_EQ(lanzador.cerrados.size(), 1);
  EXPECT_EQ(lanzador.cerrados[0].programa, "monitor");

  VentanaSuplente abierta, oculta;
  abierta.AbreTabla(kDatos1, "Cliente.dbf");
  oculta.AbreTabla(kDatos1, "Cliente.dbf");
  abierta.Show();
  principal.Une("Clientes2", [&] { return &abierta; });
  principal.Une("Proveedores2", [&] { return &oculta; });
  principal.Une("Producto1", []() -> ui::Forma* { return nullptr; });  // not created
  principal.Une("Vendedores2", [] {
    auto vendedor = std::make_unique<VentanaSuplente>();
    vendedor->AbreTabla(kDatos1, "Vendedor.dbf");
    return vendedor;
  });
  Ingresa(principal, "adm");

  // A change of company closes the tables of every catalogue window, the
  // seller's while it is open.
  abierta.SetTag(5);
  ui::PuertaModal::Espera("VentanaSuplente", [&](QDialog& d) {
    auto& vendedor = static_cast<VentanaSuplente&>(d);
    vendedor.SetTag(7);
    CierraTablasCatalogos();
    for (VentanaSuplente* v : {&abierta, &oculta, &vendedor}) {
      EXPECT_FALSE(v->Tabla->Active());
      EXPECT_EQ(v->Tag(), 0);
    }
  });
  principal.Item("Vendedores2")->trigger();

  prueba::Pulsa(principal, "BotonSalir");
  EXPECT_EQ(ui::Tag(principal.BotonSalir), 1000);
  EXPECT_FALSE(principal.isVisible());
  // The visible catalogue windows went through their own closing.
  EXPECT_EQ(abierta.cierres, 1);
  EXPECT_FALSE(abierta.isVisible());
  EXPECT_EQ(oculta.cierres, 0);
  ASSERT_EQ(lanzador.cerrados.size(), 2);
  EXPECT_EQ(lanzador.cerrados[1].programa, "tolvrin");
  ASSERT_EQ(lanzador.iniciados.size(), 3);
  EXPECT_EQ(lanzador.iniciados[2], (proc::Orden{"plenvik-ajuste", {}, {}}));
  EXPECT_EQ(fs::ListaCarpeta(kPrograma, "*qsq*"), QStringList{"qsq.db"});
  EXPECT_EQ(Mensajes(), QStringList());
  programa_.reset();
}

TEST_F(Principal, SinElAjusteElCierreNoDiceNada) {
  prueba::LanzadorGrabador lanzador;
  Ingresa(Arranca(), "adm");
  Sale();
  EXPECT_TRUE(lanzador.iniciados.isEmpty());
  EXPECT_EQ(Marca(), QString("XXXXXXX"));
  EXPECT_EQ(Mensajes(), QStringList());
}

TEST_F(Principal, LosCatalogosAbrenElNavegadorDeTablas) {
  // User 1 without right 8 (products).
  QByteArray usuarios;
  for (int i = 0; i < 2; ++i) {
    TRegistroUsuario r;
    r.NumeroUsuario = i;
    r.NombreUsuario = QStringLiteral("Usuario %1").arg(i);
    r.ClaveUsuario = i == 0 ? "adm" : "caja";
    r.Derechos = QString(kNumeroDerechos, u's');
    if (i == 1) r.Derechos[DerechoInventarios - 1] = u'n';
    usuarios += r.ABytes();
  }
  EscribeBytes(fs::Une(kDatos1, "usuarios.def"), usuarios);
  InstalaArchivosPrograma();
  db::Tabla::Borra(kPrograma, kArchivoCampos);  // the empty one of the tables made for the test
  InstalaCampos(kPrograma);
  const auto agrega = [](const QString& archivo, const QString& campo, const QStringList& valores) {
    db::Tabla t;
    t.SetCarpeta(kDatos1);
    t.SetNombreTabla(archivo);
    t.Open();
    for (const QString& v : valores) {
      t.Append();
      t.FieldByName(campo).SetAsString(v);
      t.Post();
    }
  };
  agrega("inventar.dbf", "DSCPR_I", {"TORNILLO", "ARANDELA"});
  agrega("cuepagar.dbf", "NOMBR_CP", {"UNO", "DOS", "TRES"});
  TFormaPrincipal& principal = Arranca();
  Ingresa(principal, "caja");
  principal.Item("Inventario2")->trigger();  // refused: no window shown
  EXPECT_EQ(Mensajes(), QStringList{kSinAcceso});
  ui::PuertaModal::LimpiaMensajes();

  ui::PuertaModal::Espera("TFormaEmpresas", [](QDialog& d) {
    prueba::Teclea(d, "Clave", "adm");
    prueba::Tecla(d, "Clave", Qt::Key_Return);
  });
  FormaEmpresas()->ShowModal();
  QStringList vistos;
  ui::PuertaModal::Espera("TFormaCatalogo", [&](QDialog& d) {
    auto& c = static_cast<TFormaCatalogo&>(d);
    EXPECT_EQ(c.TablaConsulta->IndexName(), "DSCPR_I");
    EXPECT_EQ(c.DetalleCatalogo->Columna(1).titulo, "Descripción del Producto");
    EXPECT_EQ(c.Usuario->text(), "0");
    for (c.TablaConsulta->First(); !c.TablaConsulta->Eof(); c.TablaConsulta->Next())
      vistos << c.TablaConsulta->FieldByName("DSCPR_I").AsString();
  });
  principal.Item("Inventario2")->trigger();
  // The payables: every row.
  ui::PuertaModal::Espera("TFormaCatalogo", [&](QDialog& d) {
    vistos << QString::number(static_cast<TFormaCatalogo&>(d).TablaConsulta->RecordCount());
  });
  principal.Item("CuentasPorPagar1")->trigger();
  EXPECT_EQ(vistos, (QStringList{"ARANDELA", "TORNILLO", "3"}));
  EXPECT_EQ(FormaCatalogo(), nullptr);
  EXPECT_EQ(Mensajes(), QStringList());
}

// A drill-down of the catalogue browser into the product window while that
// window is entering a product leaves it as it is: the key typed, its user
// and its row; the user is told. Once the product is saved the drill-down
// opens the row asked for, with the browser's user.
TEST_F(Principal, ElNavegadorNoTocaLaVentanaDeProductosQueCaptura) {
  InstalaArchivosPrograma();
  db::Tabla::Borra(kPrograma, kArchivoCampos);  // the empty one of the tables made for the test
  InstalaCampos(kPrograma);
  {
    db::Tabla t;
    t.SetCarpeta(kDatos1);
    t.SetNombreTabla("inventar.dbf");
    t.Open();
    for (const char* clave : {"A1", "B2"}) {
      t.Append();
      t.FieldByName("CLPRO_I").SetAsString(clave);
      t.FieldByName("DSCPR_I").SetAsString(QStringLiteral("Producto %1").arg(clave));
      t.Post();
    }
  }
  TFormaPrincipal& principal = Arranca();
  Ingresa(principal, "caja");
  // The opener offers the administrator's password first; left without it.
  ui::PuertaModal::Espera("TFormaAdministrador", [](QDialog& d) { prueba::Pulsa(d, "BitBtn2"); });
  principal.Item("Producto1")->trigger();
  TFormaInventario& productos = *FormaInventario();
  productos.DisparaActivacion();
  ASSERT_EQ(productos.Usuario->text(), "1");
  prueba::Pulsa(productos, "BotonNuevo");
  ASSERT_TRUE(productos.Nuevo());
  prueba::Teclea(productos, "EditCLPRO_I", "C3");

  // The administrator opens the product catalogue and drills into B2.
  ui::PuertaModal::Espera("TFormaEmpresas", [](QDialog& d) {
    prueba::Teclea(d, "Clave", "adm");
    prueba::Tecla(d, "Clave", Qt::Key_Return);
  });
  FormaEmpresas()->ShowModal();
  const auto abreB2 = [&] {
    ui::PuertaModal::Espera("TFormaCatalogo", [](QDialog& d) {
      auto& c = static_cast<TFormaCatalogo&>(d);
      ASSERT_TRUE(c.TablaConsulta->Locate("CLPRO_I", {"B2"}));
      c.DetalleCatalogoDblClick();
    });
    principal.Item("Inventario2")->trigger();
  };
  abreB2();
  EXPECT_EQ(Mensajes(), QStringList{"En la ventana de Inventario se está capturando un producto; guárdelo o "
                                    "descártelo antes de abrir otro"});
  EXPECT_TRUE(productos.Nuevo());
  EXPECT_EQ(productos.EditCLPRO_I->text(), "C3");
  EXPECT_EQ(productos.Usuario->text(), "1");
  EXPECT_EQ(productos.TablaInventario->FieldByName("CLPRO_I").AsString(), "");

  ui::PuertaModal::LimpiaMensajes();
  prueba::Pulsa(productos, "BotonGuardar");
  EXPECT_FALSE(productos.Editando());
  abreB2();
  EXPECT_EQ(productos.EditCLPRO_I->text(), "B2");
  EXPECT_EQ(productos.Usuario->text(), "0");
  db::Tabla t;
  t.SetCarpeta(kDatos1);
  t.SetNombreTabla("inventar.dbf");
  t.SetIndexName("ICLPRO");
  t.Open();
  EXPECT_TRUE(t.FindKey({"C3"}));
  EXPECT_EQ(Mensajes(), QStringList());
}
