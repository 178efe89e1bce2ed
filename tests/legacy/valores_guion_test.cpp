// Every place of the program that puts text from outside it into a report
// script, fed what a user could paste, a file could hold or a folder's name
// could carry: a line break with a statement of its own, quotes, the
// runner's own characters and a NUL. Where a route searches for the value
// it lists exactly the rows holding it as typed; nothing of a value runs as
// script (the table the pasted statement names keeps its rows). The
// company's data folder is itself named with the runner's characters, so
// every table a script names goes in as a path that must stay whole.
//
// A script takes outside text only through a seal (reports/GuionSellado.h),
// and the build refuses a script made of a value's bytes
// (cmake/SelloGuion.cmake); these routes are the places that seal values.

#include "abre_factura.h"
#include "customers/Clientes.h"
#include "customers/Vendedor.h"
#include "foundation/ArchivosPrograma.h"
#include "foundation/DatoForm.h"
#include "inventory/Inven.h"
#include "inventory/movinv.h"
#include "pos/Corte.h"
#include "purchasing/Compras.h"
#include "reports/CamposReporte.h"
#include "salesdocs/reportes_prueba.h"
#include "shell/Campos.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// Named: the test units are compiled together.
namespace valores_guion {

// The company's data folder (configuration line 8).
const QString kRara = QStringLiteral("C:\\VRL\\DATOS\u00BF\u00C7\u00AB?&#@'");

struct Valor {
  const char* caso;
  QString texto;
};
const Valor kValores[] = {
    // Read as script, its second line would empty OTRA.DBF ("#" stands for
    // the data folder in a select line, "@" ends a block).
    {"un salto de línea y otra sentencia", "K\r& DELETE FROM \"#\\OTRA.DBF\"\r@\r"},
    {"comillas", "O'B\"R''"},
    {"las marcas del guion", QStringLiteral("\u00BFA\u00C7\u00ABB?&#@")},
    {"un NUL", QStringLiteral("N") + QChar(0) + QStringLiteral("UL")},
};

// The value without its unusual characters: what a value read as script
// would find in its place.
QString Llano(const QString& v) {
  static const QRegularExpression raros(QStringLiteral("[\r\n&?#@'\"\u00BF\u00C7\u00AB]|\\x{0}"));
  return QString(v).remove(raros);
}

// The tags "fila<letters><n>" and "otra<letters><n>" the report's pages show.
QSet<QString> Etiquetas(const QStringList& paginas) {
  static const QRegularExpression etiqueta(QStringLiteral("(fila|otra)[A-Z]\\d"));
  QSet<QString> vistas;
  for (const QString& p : paginas)
    for (auto it = etiqueta.globalMatch(p); it.hasNext();) vistas << it.next().captured();
  return vistas;
}

// A run of a route: the report's pages when its window showed.
struct Corrida {
  std::optional<QStringList> paginas;
};

// A condition of the parameters dialog on a field, by its name: the
// dictionary's caption of the field of the dialog's table.
void Condicion(TFormaFormatos& f, int n, const QString& tabla, const QString& campo, const QString& operador,
               const QString& valor) {
  QString caption;
  for (const FilaCamposReporte& c : CamposDeTabla(TablaCamposReporte(tabla.toLower())))
    if (c.campo.compare(campo, Qt::CaseInsensitive) == 0) caption = c.describe;
  ASSERT_FALSE(caption.isEmpty()) << campo.toStdString();
  const int i = f.Condicion[static_cast<size_t>(n)]->findText(caption);
  ASSERT_GE(i, 0) << caption.toStdString();
  f.Condicion[static_cast<size_t>(n)]->setCurrentIndex(i);
  f.Operador[static_cast<size_t>(n)]->setCurrentIndex(f.Operador[static_cast<size_t>(n)]->findText(operador));
  f.Valor[static_cast<size_t>(n)]->setEditText(valor);
}

class ValoresGuion : public ReportesPrueba {
 protected:
  void SetUp() override {
    ReportesPrueba::SetUp();
    InstalaArchivosPrograma();
    db::Tabla::Borra(kPrograma, "Campos.DBF");
    ASSERT_TRUE(InstalaCampos(kPrograma));
    // The company moves to the folder named with the runner's characters;
    // C:\VRL\DATOS stays beside it with the tables a path read wrongly would
    // reach.
    CreaTablasEmpresa(db::Carpetas{kRara, {}, {}, kPrograma});
    for (const char* archivo : {"usuarios.def"}) fs::CopiaArchivo(fs::Une(kDatos, archivo), fs::Une(kRara, archivo));
    FijaLinea(ConfCarpetaDatos, kRara);
    db::Tabla::Crea(kRara, "OTRA.DBF", {{"CLAVE", u'C', 10, 0}, {"NOMBRE", u'C', 30, 0}}, {});
    Agrega("OTRA.DBF", {{"CLAVE", "O1"}, {"NOMBRE", "Primera"}});
    Agrega("OTRA.DBF", {{"CLAVE", "O2"}, {"NOMBRE", "Segunda"}});
  }

  // A row of a table of the company, its fields given as values.
  static void Agrega(const QString& archivo, const QMap<QString, QVariant>& campos) {
    db::Tabla t;
    t.SetCarpeta(kRara);
    t.SetNombreTabla(archivo);
    t.Open();
    t.Append();
    for (auto it = campos.begin(); it != campos.end(); ++it) t.FieldByName(it.key()).SetValue(it.value());
    t.Post();
  }

  // The value cut to the width of a field, as the field holds it.
  static QString Cabe(const QString& archivo, const QString& campo, const QString& v) {
    db::Tabla t;
    t.SetCarpeta(kRara);
    t.SetNombreTabla(archivo);
    t.Open();
    return v.left(t.FieldByName(campo).Ancho());
  }

  static QStringList Filas(const QString& archivo) {
    db::Tabla t;
    t.SetCarpeta(kRara);
    t.SetNombreTabla(archivo);
    t.Open();
    QStringList filas;
    for (t.First(); !t.Eof(); t.Next()) filas << t.FieldByName("CLAVE").AsString() + u'|' + t.FieldByName("NOMBRE").AsString();
    return filas;
  }

  // The user 0 of the company, named so.
  static void NombraUsuario(const QString& nombre) {
    TRegistroUsuario u;
    u.NombreUsuario = nombre;
    u.ClaveUsuario = "adm";
    u.Derechos = QString(kNumeroDerechos, u's');
    for (const QString& carpeta : {kRara, kPrograma}) EscribeBytes(fs::Une(carpeta, "usuarios.def"), u.ABytes());
  }

  // Runs `orden` with the parameters dialog answered by `llena` and
  // "Ejecutar" (each time it shows, up to `dialogos` times): the report's
  // pages, or none when it did not show.
  static Corrida Corre(const std::function<void()>& orden, const std::function<void(TFormaFormatos&)>& llena = {},
                       int dialogos = 1) {
    for (int i = 0; i < dialogos; ++i) {
      ui::PuertaModal::Espera("TFormaFormatos", [llena](QDialog& d) {
        if (llena) llena(static_cast<TFormaFormatos&>(d));
        prueba::Pulsa(d, "BitBtn4");
      });
    }
    auto corrida = std::make_shared<Corrida>();
    ui::PuertaModal::Espera("TFormaReporteSQL",
                            [corrida](QDialog& d) { corrida->paginas = QStringList(static_cast<TFormaReporteSQL&>(d).PaginasGuion); });
    orden();
    // Answers left unused are forgotten, the messages kept.
    const QStringList mensajes = ui::PuertaModal::Mensajes();
    ui::PuertaModal::Reinicia();
    for (const QString& m : mensajes) ui::PuertaModal::RegistraMensaje(m);
    return *corrida;
  }

  // A window of a catalogue or module as the main menu leaves it, with
  // `mira` run on it while it shows.
  template <class Ventana>
  static void EnVentana(const std::function<void(Ventana&)>& mira) {
    auto v = std::make_unique<Ventana>();
    v->Usuario->setText("0");
    v->Show();
    QApplication::setActiveWindow(v.get());
    v->DisparaActivacion();
    mira(*v);
  }

  // The menu item of a window by name.
  static QAction* Item(const QWidget& ventana, const char* nombre) {
    QAction* a = ventana.findChild<QAction*>(QString::fromLatin1(nombre));
    EXPECT_TRUE(a) << nombre;
    return a;
  }
};

// One route: how a value reaches it, what it runs and what it must show.
struct Ruta {
  const char* nombre;
  // Puts the value (the n-th) where the route reads it: rows holding it,
  // tagged "fila<letters><n>", and rows holding its plain form, tagged
  // "otra<letters><n>".
  std::function<void(const QString& v, int n)> prepara;
  // Runs the route with the value.
  std::function<Corrida(const QString& v)> corre;
  // The letters of the rows the route must list (none: it searches for
  // nothing), or the value its title must show (in capitals), or the
  // message it must give instead of a report.
  const char* marcas = "";
  bool enTitulo = false;
  QString mensaje = {};
  // Run once: the route takes no value of its own (the folder's name is
  // its outside text).
  bool unaVez = false;
};

TEST_F(ValoresGuion, CadaRutaTomaElValorComoValorYNadaDeEl) {
  const QDate hoy(2010, 3, 5);
  const std::vector<Ruta> rutas = {
      {"la condición del diálogo en una fila de reportes de la pantalla de venta",
       [](const QString& v, int n) {
         const QString nombre = Cabe("Remision.dbf", "NOMBR_F", "A" + v);
         Agrega("Remision.dbf", {{"CLDOC_F", 100 + n}, {"STATU_F", "C"}, {"NOMBR_F", nombre}, {"FEDOC_F", QDate(2010, 3, 5)},
                                 {"CLCLI_F", QStringLiteral("filaA%1").arg(n)}});
         Agrega("Remision.dbf", {{"CLDOC_F", 200 + n}, {"STATU_F", "C"}, {"NOMBR_F", Llano(nombre)},
                                 {"FEDOC_F", QDate(2010, 3, 5)}, {"CLCLI_F", QStringLiteral("otraA%1").arg(n)}});
       },
       [](const QString& v) {
         Corrida c;
         Abre("0", [&](TFormaCapturaRapida& p) {
           c = Corre([&] { Item(p, "DocumentosCancelados1")->trigger(); },
                     [&](TFormaFormatos& f) {
                       Condicion(f, 0, "Remision.dbf", "NOMBR_F", "=", Cabe("Remision.dbf", "NOMBR_F", "A" + v));
                     });
         });
         return c;
       },
       "A"},
      {"el nombre del usuario en el título de un corte de la pantalla de venta",
       [](const QString& v, int) { NombraUsuario(v); },
       [](const QString&) {
         Corrida c;
         Abre("0", [&](TFormaCapturaRapida& p) { c = Corre([&] { Item(p, "CorteZRESUMEN1")->trigger(); }); });
         return c;
       },
       "", true},
      {"el nombre del usuario en el corte con cobranza",
       [](const QString& v, int) { NombraUsuario(v); },
       [](const QString&) {
         Corrida c;
         Abre("0", [&](TFormaCapturaRapida& p) { c = Corre([&] { Item(p, "CorteconCxC1")->trigger(); }); });
         return c;
       },
       "", true},
      {"la hora de un corte en Cortes.dat",
       [](const QString& v, int) {
         EscribeLineas(fs::Une(kRara, "Cortes\\Cortes.dat"),
                       {"Corte de Caja 1 ,05/03/2010 09:43:55 ,40242.4055,1",
                        "Corte de Caja 2 ,05/03/2010 10:26:24 ," + v + ",4"});
       },
       [](const QString&) {
         Corrida c;
         Abre("0", [&](TFormaCapturaRapida& p) {
           ui::PuertaModal::Espera("TFormaCorte", [](QDialog& d) {
             static_cast<TFormaCorte&>(d).ListaCortes->setCurrentRow(1);
             prueba::Pulsa(d, "BotonAceptar");
           });
           c = Corre([&] { Item(p, "CortesSeparados1")->trigger(); });
         });
         return c;
       },
       "", false, "La línea 2 de Cortes.dat no tiene la hora del corte como número; no se hace el reporte"},
      {"los cortes pagados, el comparativo y el requerido por factor sobre la carpeta de datos",
       {},
       [](const QString&) {
         Corrida todas;
         Abre("0", [&](TFormaCapturaRapida& p) {
           todas.paginas = QStringList();
           // The last asks for its period before the report's own dialog.
           for (const auto& [item, dialogos] : {std::pair{"CorteDetallado2", 1}, std::pair{"CorteComparativo1", 1},
                                                std::pair{"VentasPorFactor1", 2}}) {
             const Corrida c = Corre([&] { Item(p, item)->trigger(); }, {}, dialogos);
             if (!c.paginas) {
               todas.paginas.reset();
               return;
             }
             *todas.paginas << *c.paginas;
           }
         });
         return todas;
       },
       "", false, {}, true},
      {"un global de ventas sobre la tabla de trabajo",
       {},
       [](const QString&) {
         Corrida c;
         Abre("0", [&](TFormaCapturaRapida& p) { c = Corre([&] { Item(p, "GlobaldeUtilidad1")->trigger(); }); });
         return c;
       },
       "", false, {}, true},
      {"la caja tecleada en los documentos pagados de la ventana de documentos",
       [](const QString& v, int n) {
         const QString caja = ("D" + v).left(20);
         Agrega("Remision.dbf", {{"CLDOC_F", 300 + n}, {"PAGOX_F", "Pagada en " + caja}, {"FEDOC_F", QDate(2010, 3, 5)},
                                 {"NOMBR_F", QStringLiteral("filaD%1").arg(n)}});
         Agrega("Remision.dbf", {{"CLDOC_F", 400 + n}, {"PAGOX_F", "Pagada en " + Llano(caja)},
                                 {"FEDOC_F", QDate(2010, 3, 5)}, {"NOMBR_F", QStringLiteral("otraD%1").arg(n)}});
       },
       [](const QString& v) {
         Corrida c;
         AbreVentanaFactura("0", [&](TFormaFactura& f) {
           ui::PuertaModal::Espera("TFormaDato", [v](QDialog& d) {
             static_cast<TFormaDato&>(d).EditDato->setText(("D" + v).left(20));
           });
           c = Corre([&] { Item(f, "DocumentosPagados1")->trigger(); });
         });
         return c;
       },
       "D"},
      {"el nombre del usuario en el corte Z de la ventana de documentos",
       [](const QString& v, int) { NombraUsuario(v); },
       [](const QString&) {
         Corrida c;
         AbreVentanaFactura("0", [&](TFormaFactura& f) { c = Corre([&] { Item(f, "CorteZ1")->trigger(); }); });
         return c;
       },
       "", true},
      {"el rango y el orden del diálogo en el listado de clientes",
       [](const QString& v, int n) {
         const QString clave = Cabe("CLIENTE.DBF", "CLCLI_C", "E" + v);
         Agrega("CLIENTE.DBF", {{"CLCLI_C", clave}, {"NOMBR_C", QStringLiteral("filaE%1").arg(n)}});
         Agrega("CLIENTE.DBF", {{"CLCLI_C", Llano(clave)}, {"NOMBR_C", QStringLiteral("otraE%1").arg(n)}});
       },
       [](const QString& v) {
         Corrida c;
         EnVentana<TFormaClientes>([&](TFormaClientes& w) {
           const QString clave = Cabe("CLIENTE.DBF", "CLCLI_C", "E" + v);
           c = Corre([&] { Item(w, "ListadodeClientes1")->trigger(); },
                     [&](TFormaFormatos& f) {
                       f.De->setText(clave);
                       f.Hasta->setText(clave);
                       f.Orden->setCurrentIndex(1);
                     });
         });
         return c;
       },
       "E"},
      {"la condición del diálogo en el listado de clientes y teléfonos",
       [](const QString& v, int n) {
         const QString nombre = Cabe("CLIENTE.DBF", "NOMBR_C", "F" + v);
         Agrega("CLIENTE.DBF", {{"CLCLI_C", QStringLiteral("filaF%1").arg(n)}, {"NOMBR_C", nombre}});
         Agrega("CLIENTE.DBF", {{"CLCLI_C", QStringLiteral("otraF%1").arg(n)}, {"NOMBR_C", Llano(nombre)}});
       },
       [](const QString& v) {
         Corrida c;
         EnVentana<TFormaClientes>([&](TFormaClientes& w) {
           c = Corre([&] { Item(w, "ClienteyTelefono1")->trigger(); },
                     [&](TFormaFormatos& f) {
                       Condicion(f, 0, "cliente.dbf", "NOMBR_C", "=", Cabe("CLIENTE.DBF", "NOMBR_C", "F" + v));
                     });
         });
         return c;
       },
       "F"},
      {"la condición del diálogo en el listado de vendedores",
       [](const QString& v, int n) {
         const QString nombre = Cabe("Vendedor.dbf", "NOMBR_V", "G" + v);
         Agrega("Vendedor.dbf", {{"CLVEN_V", QStringLiteral("G%1").arg(n)}, {"NOMBR_V", nombre},
                                 {"TELEF_V", QStringLiteral("filaG%1").arg(n)}});
         Agrega("Vendedor.dbf", {{"CLVEN_V", QStringLiteral("g%1").arg(n)}, {"NOMBR_V", Llano(nombre)},
                                 {"TELEF_V", QStringLiteral("otraG%1").arg(n)}});
       },
       [](const QString& v) {
         Corrida c;
         EnVentana<TFormaVendedor>([&](TFormaVendedor& w) {
           c = Corre([&] { Item(w, "ListadodeVendedores1")->trigger(); },
                     [&](TFormaFormatos& f) {
                       Condicion(f, 0, "vendedor.dbf", "NOMBR_V", "=", Cabe("Vendedor.dbf", "NOMBR_V", "G" + v));
                     });
         });
         return c;
       },
       "G"},
      {"la condición del diálogo en las comisiones",
       [](const QString& v, int n) {
         const QString nombre = Cabe("FACTURAE.DBF", "NOMBR_F", "H" + v);
         Agrega("FACTURAE.DBF", {{"CLDOC_F", 500 + n}, {"NOMBR_F", nombre}, {"FEDOC_F", QDate(2010, 3, 5)},
                                 {"CLVEN_F", QStringLiteral("filaH%1").arg(n)}});
         Agrega("FACTURAE.DBF", {{"CLDOC_F", 600 + n}, {"NOMBR_F", Llano(nombre)}, {"FEDOC_F", QDate(2010, 3, 5)},
                                 {"CLVEN_F", QStringLiteral("otraH%1").arg(n)}});
       },
       [](const QString& v) {
         Corrida c;
         EnVentana<TFormaVendedor>([&](TFormaVendedor& w) {
           c = Corre([&] { Item(w, "ComisionesDetallado1")->trigger(); },
                     [&](TFormaFormatos& f) {
                       Condicion(f, 0, "FACTURAE.DBF", "NOMBR_F", "=", Cabe("FACTURAE.DBF", "NOMBR_F", "H" + v));
                     });
         });
         return c;
       },
       "H"},
      {"el rango del diálogo en un listado de productos, con el factor de existencias de la configuración",
       [](const QString& v, int n) {
         FijaLinea(ConfFactorStock, v);
         const QString clave = Cabe("INVENTAR.DBF", "CLPRO_I", "I" + v);
         // Short of its maximum: the listing's own condition takes it.
         Agrega("INVENTAR.DBF",
                {{"CLPRO_I", clave}, {"DSCPR_I", QStringLiteral("filaI%1").arg(n)}, {"EXIST_I", 0}, {"STMAX_I", 5}});
         Agrega("INVENTAR.DBF",
                {{"CLPRO_I", Llano(clave)}, {"DSCPR_I", QStringLiteral("otraI%1").arg(n)}, {"EXIST_I", 0}, {"STMAX_I", 5}});
       },
       [](const QString& v) {
         Corrida c;
         EnVentana<TFormaInventario>([&](TFormaInventario& w) {
           const QString clave = Cabe("INVENTAR.DBF", "CLPRO_I", "I" + v);
           c = Corre([&] { Item(w, "ExistenciasyStockMnimo1")->trigger(); },
                     [&](TFormaFormatos& f) {
                       f.De->setText(clave);
                       f.Hasta->setText(clave);
                     });
         });
         return c;
       },
       "I"},
      {"la clave del producto en su caducidad",
       [](const QString& v, int n) {
         const QString clave = ("J" + v).left(15);
         Agrega("INVENTAR.DBF", {{"CLPRO_I", clave}, {"DSCPR_I", "producto J"}});
         Agrega("ComprasD.dbf", {{"CLDOC_OD", 700 + n}, {"CLPRO_OD", clave}, {"DESCR_OD", QStringLiteral("filaJ%1").arg(n)},
                                 {"CANTI_OD", 1}, {"FEDOC_OD", QDate(2010, 3, 1)}});
         Agrega("ComprasD.dbf", {{"CLDOC_OD", 800 + n}, {"CLPRO_OD", Llano(clave)},
                                 {"DESCR_OD", QStringLiteral("otraJ%1").arg(n)}, {"CANTI_OD", 1},
                                 {"FEDOC_OD", QDate(2010, 3, 1)}});
       },
       [](const QString& v) {
         Corrida c;
         EnVentana<TFormaInventario>([&](TFormaInventario& w) {
           w.PosicionaProducto(("J" + v).left(15));
           c = Corre([&] { Item(w, "Caducidad1")->trigger(); });
         });
         return c;
       },
       "J"},
      {"la clave del producto en su historia de compras y ventas",
       [](const QString& v, int n) {
         const QString clave = ("K" + v).left(20);
         Agrega("INVENTAR.DBF", {{"CLPRO_I", clave}, {"DSCPR_I", "producto K"}});
         Agrega("ComprasD.dbf", {{"CLDOC_OD", 900 + n}, {"CLPRO_OD", clave}, {"DESCR_OD", QStringLiteral("filaK%1").arg(n)},
                                 {"CANTI_OD", 1}, {"FEDOC_OD", QDate(2010, 3, 1)}});
         Agrega("FacturaD.dbf", {{"CLDOC_FD", 900 + n}, {"CLPRO_FD", clave}, {"DEPRO_FD", QStringLiteral("filaL%1").arg(n)},
                                 {"CANTI_FD", 1}, {"FEDOC_FD", QDate(2010, 3, 1)}});
         Agrega("ComprasD.dbf", {{"CLDOC_OD", 950 + n}, {"CLPRO_OD", Llano(clave)},
                                 {"DESCR_OD", QStringLiteral("otraK%1").arg(n)}, {"CANTI_OD", 1},
                                 {"FEDOC_OD", QDate(2010, 3, 1)}});
       },
       [](const QString& v) {
         Corrida c;
         EnVentana<TFormaInventario>([&](TFormaInventario& w) {
           w.PosicionaProducto(("K" + v).left(20));
           c = Corre([&] { Item(w, "HistoriaComprasyVentas1")->trigger(); });
         });
         return c;
       },
       "KL"},
      {"el rango del diálogo en la caducidad de todos los productos",
       [](const QString& v, int n) {
         const QString clave = ("M" + v).left(15);
         Agrega("INVENTAR.DBF", {{"CLPRO_I", clave}, {"DSCPR_I", "producto M"}, {"EXIST_I", 1}});
         Agrega("ComprasD.dbf", {{"CLDOC_OD", 1000 + n}, {"CLPRO_OD", clave}, {"DESCR_OD", QStringLiteral("filaM%1").arg(n)},
                                 {"CANTI_OD", 1}, {"FEDOC_OD", QDate(2010, 3, 1)}, {"CADUC_OD", "01/06/2010"}});
       },
       [](const QString& v) {
         Corrida c;
         EnVentana<TFormaInventario>([&](TFormaInventario& w) {
           const QString clave = ("M" + v).left(15);
           c = Corre([&] { Item(w, "Caducidad3")->trigger(); },
                     [&](TFormaFormatos& f) {
                       f.Inicial->setDate(QDate(2000, 1, 1));
                       f.Final->setDate(QDate(2030, 1, 1));
                       f.De->setText(clave);
                       f.Hasta->setText(clave);
                     });
         });
         return c;
       },
       "M"},
      {"la condición del diálogo en las entradas de inventario",
       [](const QString& v, int n) {
         const QString descripcion = Cabe("MOVINVEN.DBF", "DESCR_MI", "N" + v);
         Agrega("MOVINVEN.DBF", {{"CLDOC_MI", 1100 + n}, {"TIMOV_MI", 57}, {"FEDOC_MI", QDate(2010, 3, 5)},
                                 {"CLPRO_MI", QStringLiteral("filaN%1").arg(n)}, {"DESCR_MI", descripcion}, {"CANTI_MI", 1}});
         Agrega("MOVINVEN.DBF", {{"CLDOC_MI", 1200 + n}, {"TIMOV_MI", 57}, {"FEDOC_MI", QDate(2010, 3, 5)},
                                 {"CLPRO_MI", QStringLiteral("otraN%1").arg(n)}, {"DESCR_MI", Llano(descripcion)},
                                 {"CANTI_MI", 1}});
       },
       [](const QString& v) {
         Corrida c;
         EnVentana<TFormaMovimientosInventario>([&](TFormaMovimientosInventario& w) {
           c = Corre([&] { w.Entradas1->trigger(); },
                     [&](TFormaFormatos& f) {
                       Condicion(f, 0, "MOVINVEN.DBF", "DESCR_MI", "=", Cabe("MOVINVEN.DBF", "DESCR_MI", "N" + v));
                     });
         });
         return c;
       },
       "N"},
      {"la condición del diálogo en el general de movimientos",
       [](const QString& v, int n) {
         const QString clave = ("P" + v).left(20);
         Agrega("MOVINVEN.DBF", {{"CLDOC_MI", 1300 + n}, {"TIMOV_MI", 57}, {"FEDOC_MI", QDate(2010, 3, 5)},
                                 {"CLPRO_MI", clave}, {"DESCR_MI", QStringLiteral("filaP%1").arg(n)}, {"CANTI_MI", 1}});
         Agrega("MOVINVEN.DBF", {{"CLDOC_MI", 1400 + n}, {"TIMOV_MI", 57}, {"FEDOC_MI", QDate(2010, 3, 5)},
                                 {"CLPRO_MI", Llano(clave)}, {"DESCR_MI", QStringLiteral("otraP%1").arg(n)},
                                 {"CANTI_MI", 1}});
       },
       [](const QString& v) {
         Corrida c;
         EnVentana<TFormaMovimientosInventario>([&](TFormaMovimientosInventario& w) {
           c = Corre([&] { w.GeneralMovimientos1->trigger(); },
                     [&](TFormaFormatos& f) {
                       Condicion(f, 0, "mi.dbf", "CLAVE", "Incluye", ("P" + v).left(20));
                     });
         });
         return c;
       },
       "P"},
      {"la condición del diálogo en las compras canceladas",
       [](const QString& v, int n) {
         const QString nombre = Cabe("COMPRASE.DBF", "NOMBR_O", "Q" + v);
         Agrega("COMPRASE.DBF", {{"CLDOC_O", 1500 + n}, {"STDOC_O", "C"}, {"NOMBR_O", nombre}, {"FEDOC_O", QDate(2010, 3, 5)},
                                 {"REFER_O", QStringLiteral("filaQ%1").arg(n)}});
         Agrega("COMPRASE.DBF", {{"CLDOC_O", 1600 + n}, {"STDOC_O", "C"}, {"NOMBR_O", Llano(nombre)},
                                 {"FEDOC_O", QDate(2010, 3, 5)}, {"REFER_O", QStringLiteral("otraQ%1").arg(n)}});
       },
       [](const QString& v) {
         Corrida c;
         EnVentana<TFormaCompras>([&](TFormaCompras& w) {
           c = Corre([&] { Item(w, "DocumentosCancelados1")->trigger(); },
                     [&](TFormaFormatos& f) {
                       Condicion(f, 0, "COMPRASE.DBF", "NOMBR_O", "=", Cabe("COMPRASE.DBF", "NOMBR_O", "Q" + v));
                     });
         });
         return c;
       },
       "Q"},
  };

  const QStringList otra = Filas("OTRA.DBF");
  ASSERT_EQ(otra.size(), 2);
  for (const Ruta& r : rutas) {
    for (int n = 0; n < static_cast<int>(std::size(kValores)); ++n) {
      if (r.unaVez && n > 0) break;
      const QString v = kValores[n].texto;
      SCOPED_TRACE(std::string(r.nombre) + ", " + kValores[n].caso);
      ui::PuertaModal::LimpiaMensajes();
      if (r.prepara) r.prepara(v, n);
      const Corrida c = r.corre(v);
      if (!r.mensaje.isEmpty()) {
        EXPECT_FALSE(c.paginas);
        EXPECT_EQ(Mensajes(), QStringList{r.mensaje});
      } else {
        EXPECT_EQ(Mensajes(), QStringList());
        if (!c.paginas) {
          ADD_FAILURE() << "el reporte no se mostró";
          continue;
        }
        QSet<QString> esperadas;
        for (const char* m = r.marcas; *m; ++m) esperadas << QStringLiteral("fila%1%2").arg(QLatin1Char(*m)).arg(n);
        QSet<QString> vistas;
        for (const QString& e : Etiquetas(*c.paginas))
          if (std::strchr(r.marcas, e.at(4).toLatin1()) && e.endsWith(QString::number(n))) vistas << e;
        EXPECT_EQ(vistas, esperadas) << c.paginas->join(u'\n').toStdString();
        if (r.enTitulo) { EXPECT_TRUE(c.paginas->value(0).contains(v.toUpper())) << c.paginas->value(0).toStdString(); }
      }
      EXPECT_EQ(Filas("OTRA.DBF"), otra);
    }
  }
}

}  // namespace valores_guion
