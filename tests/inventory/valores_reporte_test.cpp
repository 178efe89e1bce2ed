// What a user types into a report stays a value, whatever characters it
// holds: the runner's dialog (key range and conditions), the product key the
// product window's reports write into their scripts and the conditions of
// the movement window's "General Movimientos" each list exactly the rows of
// that value, and nothing of a value runs as a statement of its own.

#include "inventory/Inven.h"
#include "movimientos_prueba.h"
#include "reports/Formatos.h"
#include "reports/RepoSQL.h"
#include "shell/Campos.h"
#include "support/Maneja.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

// Named: the test units are compiled together.
namespace valores_reporte {

using namespace movimientos;

const QDate kDesde(2024, 3, 1);
const QDate kHasta(2024, 3, 5);
// Purchase and invoice lines fall before the range "General Movimientos"
// is run over: it lists only the movement rows.
const QDate kAntes(2024, 1, 10);
// "Caducidad" searches the first 15 characters of the product key.
constexpr int kLargoClave = 15;

// The tags of the rows a report shows: each row of the fixture carries one
// in its description, and the company's own products their names.
QSet<QString> Etiquetas(const QStringList& paginas) {
  static const QRegularExpression etiqueta(QStringLiteral("fila[A-Z]\\d|Arroz|Frijol|Sal 1 kg"));
  QSet<QString> vistas;
  for (const QString& p : paginas)
    for (auto it = etiqueta.globalMatch(p); it.hasNext();) vistas << it.next().captured();
  return vistas;
}

// Runs a report command, the parameters dialog answered by `llena` and
// "Ejecutar": the report window's pages, or none when it did not show.
std::optional<QStringList> Corre(const std::function<void()>& orden, const std::function<void(TFormaFormatos&)>& llena) {
  ui::PuertaModal::Espera("TFormaFormatos", [llena](QDialog& d) {
    llena(static_cast<TFormaFormatos&>(d));
    prueba::Pulsa(d, "BitBtn4");
  });
  auto paginas = std::make_shared<std::optional<QStringList>>();
  ui::PuertaModal::Espera("TFormaReporteSQL",
                          [paginas](QDialog& d) { *paginas = QStringList(static_cast<TFormaReporteSQL&>(d).PaginasGuion); });
  orden();
  // A window the run never showed leaves its answer unused: forgotten, the
  // messages kept.
  if (!*paginas) {
    const QStringList mensajes = ui::PuertaModal::Mensajes();
    ui::PuertaModal::Reinicia();
    for (const QString& m : mensajes) ui::PuertaModal::RegistraMensaje(m);
  }
  return *paginas;
}

void Elige(QComboBox* caja, const QString& texto) {
  const int i = caja->findText(texto);
  ASSERT_GE(i, 0) << texto.toStdString();
  caja->setCurrentIndex(i);
}

// The first condition row of the dialog.
void Condicion(TFormaFormatos& f, const QString& campo, const QString& operador, const QString& valor) {
  Elige(f.Condicion[0], campo);
  Elige(f.Operador[0], operador);
  f.Valor[0]->setEditText(valor);
}

class ValoresReporte : public MovimientosPrueba {
 protected:
  void SetUp() override {
    MovimientosPrueba::SetUp();
    // The field dictionary an installation ships, for the dialog's fields.
    db::Tabla::Borra(kPrograma, "Campos.DBF");
    ASSERT_TRUE(InstalaCampos(kPrograma));
    // A table no report names (its key named as the products', so that a
    // listing's order would fit a statement over it).
    db::Tabla::Crea(kDatos, "OTRA.DBF", {{"CLPRO_I", u'C', 10, 0}, {"NOMBRE", u'C', 30, 0}}, {});
    Agrega("OTRA.DBF", {"CLPRO_I", "NOMBRE"}, {{"O1", "Primera"}, {"O2", "Segunda"}});
  }

  void TearDown() override {
    productos_.reset();
    MovimientosPrueba::TearDown();
  }

  // The product window as the main menu leaves it.
  TFormaInventario& Productos() {
    productos_ = std::make_unique<TFormaInventario>();
    productos_->Usuario->setText("0");
    productos_->Show();
    QApplication::setActiveWindow(productos_.get());
    productos_->DisparaActivacion();
    return *productos_;
  }

  std::unique_ptr<TFormaInventario> productos_;
};

TEST_F(ValoresReporte, CadaValorListaSoloSusFilasYNingunaOtraSentenciaCorre) {
  struct Valor {
    const char* caso;
    QString texto;
  };
  const Valor valores[] = {
      // Read as script, its second line would copy OTRA.DBF into itself ("#"
      // stands for the data folder in a select line).
      {"un salto de línea y otra sentencia", "K\r& INSERT INTO \"#\\OTRA.DBF\" SELECT * FROM \"#\\OTRA.DBF\"\r"},
      {"las marcas del diálogo", QStringLiteral("¿AÇ¿B")},
      {"los caracteres de las líneas", QStringLiteral("A?B&C#D«E")},
      {"comillas", "O'B\"R''"},
  };
  // Per value: rows of it, and rows of the value without its unusual
  // characters, which a value read as script would find instead.
  static const QRegularExpression raros(QStringLiteral("[\r\n&?#'\"¿Ç«]"));
  const int cuantos = static_cast<int>(std::size(valores));
  for (int i = 0; i < cuantos; ++i) {
    const QString v = valores[i].texto;
    const QString clave = v.left(kLargoClave);
    const QString n = QString::number(i);
    const QString otra = QString(v).remove(raros);
    const QString otraClave = QString(clave).remove(raros);
    Agrega("INVENTAR.DBF", {"CLPRO_I", "DSCPR_I"},
           {{clave, "filaA" + n}, {"filaB" + n, v}, {otraClave, "filaX" + n}, {"filaY" + n, otra}});
    Agrega("ComprasD.dbf", {"CLDOC_OD", "CLPRO_OD", "DESCR_OD", "CANTI_OD", "FEDOC_OD"},
           {{100 + i, clave, "filaC" + n, 1, kAntes}, {200 + i, otraClave, "filaZ" + n, 1, kAntes}});
    Agrega("FacturaD.dbf", {"CLDOC_FD", "CLPRO_FD", "DEPRO_FD", "CANTI_FD", "FEDOC_FD"},
           {{"30" + n, clave, "filaF" + n, 1, kAntes}, {"40" + n, otraClave, "filaW" + n, 1, kAntes}});
    Agrega("MOVINVEN.DBF", {"CLDOC_MI", "TIMOV_MI", "FEDOC_MI", "CLPRO_MI", "DESCR_MI", "CANTI_MI"},
           {{900 + i, 57, kDesde, clave, "filaM" + n, 1}, {950 + i, 57, kDesde, otraClave, "filaV" + n, 1}});
  }

  TFormaInventario& productos = Productos();
  TFormaMovimientosInventario& movimientos = Ventana();
  const auto item = [&](const char* nombre) { return productos.Componente<QAction>(QString::fromLatin1(nombre)); };
  struct Ruta {
    const char* nombre;
    const char* etiquetas;  // the rows it must list, the value's number after each
    std::function<std::optional<QStringList>(const QString& valor, const QString& clave)> corre;
  };
  const Ruta rutas[] = {
      // From the key to the whole value: the range holds the one key.
      {"De y Hasta del diálogo", "A",
       [&](const QString& valor, const QString& clave) {
         return Corre([&] { item("Stocks1")->trigger(); },
                      [&](TFormaFormatos& f) {
                        f.De->setText(clave);
                        f.Hasta->setText(valor);
                      });
       }},
      {"valor de una condición del diálogo", "B",
       [&](const QString& valor, const QString&) {
         return Corre([&] { item("Stocks1")->trigger(); },
                      [&](TFormaFormatos& f) { Condicion(f, "Descripción del Producto", "=", valor); });
       }},
      {"Caducidad del producto", "C",
       [&](const QString&, const QString& clave) {
         productos.PosicionaProducto(clave);
         return Corre([&] { item("Caducidad1")->trigger(); }, [](TFormaFormatos&) {});
       }},
      {"Historia Compras y Ventas", "CF",
       [&](const QString&, const QString& clave) {
         productos.PosicionaProducto(clave);
         return Corre([&] { item("HistoriaComprasyVentas1")->trigger(); }, [](TFormaFormatos&) {});
       }},
      {"General Movimientos", "M",
       [&](const QString&, const QString& clave) {
         return Corre([&] { movimientos.GeneralMovimientos1->trigger(); },
                      [&](TFormaFormatos& f) {
                        f.Inicial->setDate(kDesde);
                        f.Final->setDate(kHasta);
                        Condicion(f, "Clave del Producto", "Incluye", clave);
                      });
       }},
  };

  for (int i = 0; i < cuantos; ++i) {
    const QString v = valores[i].texto;
    for (const Ruta& r : rutas) {
      SCOPED_TRACE(std::string(valores[i].caso) + ", " + r.nombre);
      ui::PuertaModal::LimpiaMensajes();
      const std::optional<QStringList> paginas = r.corre(v, v.left(kLargoClave));
      EXPECT_EQ(Mensajes(), QStringList());
      if (!paginas) {
        ADD_FAILURE() << "el reporte no se mostró";
        continue;
      }
      QSet<QString> esperadas;
      for (const char* e = r.etiquetas; *e; ++e) esperadas << QStringLiteral("fila%1%2").arg(QLatin1Char(*e)).arg(i);
      EXPECT_EQ(Etiquetas(*paginas), esperadas) << paginas->join(u'\n').toStdString();
    }
  }
  EXPECT_EQ(Filas("OTRA.DBF", {"CLPRO_I", "NOMBRE"}), (QStringList{"O1|Primera", "O2|Segunda"}));
}

}  // namespace valores_reporte
