// The customer catalogue's reports and printing: the four summary reports
// of the report generator, the two listings run as report scripts, the
// saved-query runner with the views of report\Clientes.for, and printing
// through the customer format (the customer shown, its preview, a range of
// customers, the format picker and editor).

#include "customers/Clientes.h"
#include "customers/ImpresionCatalogo.h"
#include "formats/Interprete.h"
#include "formats/edicion.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_tablas.h"
#include "foundation/rutinas_texto.h"
#include "platform/db/Tabla.h"
#include "platform/Error.h"
#include "platform/fs/Rutas.h"
#include "platform/ui/Aplicacion.h"
#include "reports/Consulta.h"
#include "reports/Formatos.h"
#include "reports/RepoSQL.h"
#include "reports/ReporteCatalogo.h"
#include "reports/Vistas.h"
#include "shell/LugarTablas.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

#include <array>

namespace {

// What sets the four summary reports apart.
struct ResumenClientes {
  // A pointer to a member: ReporteCatalogoClientes reads this->*item on the window and compares it
  // with the action clicked to find the row.
  QAction* TFormaClientes::*item;
  const char* llave;
  const char* tituloLlave;
  const char* tituloTexto;
  // Three column fields per report; an empty string fills a slot that is not used.
  std::array<const char*, 3> columnas;
  std::array<const char*, 3> titulos;
  const char* ejeIzquierdo;
  // Copied to ReporteCatalogo::Divisor. It is 3 only in the charges-and-payments row, the one row
  // with all three columns filled, and 1 elsewhere.
  qint16 divisor;
};

// The four rows are matched by their action, so their order here does not matter.
const ResumenClientes kResumenes[] = {
    {&TFormaClientes::VentasPorCliente1, "CLCLI_C", "Cliente", "Nombre", {"SALDO_C", "COMPR_C", ""},
     {"Saldos", "Compras Totales", ""}, "Total de Venta", 1},
    {&TFormaClientes::CargosyAbonos1, "CLCLI_C", "Cliente", "-Nombre", {"CARGO_C", "ABONO_C", "SALDO_C"},
     {"Cargos", "Abonos", "Saldos"}, "Saldos", 3},
    {&TFormaClientes::Saldos1, "CLCLI_C", "Cliente", "Nombre", {"SALDO_C", "", ""}, {"Saldos", "Compras Totales", ""},
     "Total de Venta", 1},
    {&TFormaClientes::SaldosPorZona1, "ZONAX_C", "Zona", "Nombre", {"SALDO_C", "", ""}, {"Saldo", "", ""}, "Saldos",
     1},
};

}  // namespace

// Builds the listing script line by line, each ending in \r. The title and table path pass through
// ValorGuion::Leyenda and ValorGuion::Tabla instead of being pasted as they are.
GuionReporte GuionListadoClientes(const QString& titulo, const QString& tabla) {
  return "$" + ValorGuion::Leyenda(titulo) + "\r"
         "& Select CLCLI_C,NOMBR_C,TELEF_C,RFCXX_C,POBLA_C,CLCLI_C\u00AB from " + ValorGuion::Tabla(tabla) + "\r"
         "?(CLCLI_C=CLCLI_C)\u00BF\r"
         "!CLCLI_C\r"
         "%c          c                  c               c                c\r"
         "#CLIENTE    NOMBRE             TELEFONO        R.F.C.           POBLACION          \r"
         "@\r";
}

// The same script shape as the listing, with only key, name and telephone; the header widths are
// the listing's first three.
GuionReporte GuionClienteTelefono(const QString& titulo, const QString& tabla) {
  return "$" + ValorGuion::Leyenda(titulo) + "\r"
         "& Select CLCLI_C,NOMBR_C,TELEF_C from " + ValorGuion::Tabla(tabla) + "\r"
         "?(CLCLI_C=CLCLI_C)\u00BF\r"
         "!CLCLI_C\r"
         "%c          c                  c\r"
         "#CLIENTE    NOMBRE             TELEFONO       \r"
         "@\r";
}

// --- The summary reports of the report generator.

void TFormaClientes::ReporteCatalogoClientes(const QAction* item) {
  // An inactive table gives no report.
  if (!TablaCliente->Active()) return;
  // A linear search over the four rows; an action that matches none returns without a report.
  for (const ResumenClientes& d : kResumenes) {
    if (this->*d.item != item) continue;
    ReporteCatalogo r;
    r.Tabla = QStringLiteral("cliente.dbf");
    r.CampoRango = QStringLiteral("CLCLI_C");
    // The report takes its name from the menu item's own text.
    r.Nombre = item->text();
    r.TituloLlave = QString::fromUtf8(d.tituloLlave);
    r.TituloTexto = QString::fromUtf8(d.tituloTexto);
    r.Llave = QString::fromLatin1(d.llave);
    r.Texto = QStringLiteral("NOMBR_C");
    // All three slots are copied, empty ones included.
    for (int c = 0; c < 3; ++c) {
      r.Columnas[c] = QString::fromLatin1(d.columnas[c]);
      r.Titulos[c] = QString::fromUtf8(d.titulos[c]);
    }
    r.EjeInferior = QStringLiteral("Clave del Cliente");
    r.EjeIzquierdo = QString::fromUtf8(d.ejeIzquierdo);
    r.Divisor = d.divisor;
    // Only the first matching row runs.
    EjecutaReporteCatalogo(*TablaCliente, r);
    return;
  }
}

// --- The listings, run as report scripts.

void TFormaClientes::ListadodeClientes1Click() {
  const QString titulo = ListadodeClientes1->text();
  // The script reads the table file under the customers' data folder.
  const GuionReporte guion = GuionListadoClientes(titulo, fs::Une(RutaDatosClientes, TablaCliente->NombreTabla()));
  EjecutaReporteSQL(titulo, QStringLiteral("CLCLI_C"), QString(), QString(), QString(), *TablaCliente, guion, 0,
                    QString(), true, u' ');
}

// Reads the first and last key and discards both; afterwards the table stands on its last
// customer.
void TFormaClientes::ClienteyTelefono1Click() {
  // The first and last keys are read, though the runner proposes its own.
  if (TablaCliente->Active() && !TablaCliente->IsEmpty()) {
    TablaCliente->First();
    TablaCliente->FieldByName(QStringLiteral("CLCLI_C")).AsString();
    TablaCliente->Last();
    TablaCliente->FieldByName(QStringLiteral("CLCLI_C")).AsString();
  }
  const QString titulo = ClienteyTelefono1->text();
  const GuionReporte guion = GuionClienteTelefono(titulo, fs::Une(RutaDatosClientes, TablaCliente->NombreTabla()));
  EjecutaReporteSQL(titulo, QStringLiteral("CLCLI_C"), QString(), QString(), QString(), *TablaCliente, guion, 0,
                    QString(), true, u' ');
}

// --- Saved queries.

void TFormaClientes::ListaVistasClientes(TFormaConsulta& consulta) {
  // Both the view list and Cliente2.for are read from the report folder of the customers' data.
  consulta.CargaListaVistas(fs::Une(RutaDatosClientes, QStringLiteral("report\\") + kListaVistasClientes),
                            fs::Une(RutaDatosClientes, QStringLiteral("report\\Cliente2.for")));
}

void TFormaClientes::Consultas1Click() {
  // The view list is loaded through the callback, on the query window it is given.
  MuestraConsultaTabla(this, RutaDatosClientes, QStringLiteral("cliente.dbf"), QStringLiteral("cliente.dbf"),
                       [this](TFormaConsulta& consulta) { ListaVistasClientes(consulta); });
}

// --- Printing with the customer format.

void TFormaClientes::BotonImprimirClick() {
  // The printer is checked first, even before the table.
  if (!ImpresoraLista()) {
    MuestraMensaje(QStringLiteral("La Impresora No Se Encuentra Lista..."));
    return;
  }
  if (!TablaCliente->Active()) return;
  // A missing format file is named in the message and nothing prints.
  if (!fs::ExisteArchivo(FormatoClientes)) {
    MuestraMensaje(AvisoFormatoNoExiste(FormatoClientes));
    return;
  }
  // Prints the customer the table stands on, for the user on the label.
  ImprimeRegistroCatalogo(*TablaCliente, FormatoClientes, Usuario->text());
}

void TFormaClientes::BotonPreliminarClick() {
  if (!TablaCliente->Active()) return;
  // The user is set before the preview, which does not take it as a parameter.
  FijaUsuarioImpresion(Usuario->text());
  ConservaRegistro(*TablaCliente, [&] { VistaPreviaFormato(TablaCliente, TablaCliente, FormatoClientes); });
}

void TFormaClientes::ImprimeRango1Click() {
  if (!TablaCliente->Active()) return;
  // A missing format prints nothing.
  ImprimeRangoCatalogo(*TablaCliente, FormatoClientes, Usuario->text());
  // Redrawn for whatever customer the table stands on after the range.
  MuestraResumenCliente();
}

void TFormaClientes::EligeFormato1Click() {
  // The choice is made on a copy; FormatoClientes changes only when EligeFormato returns true, so
  // a cancelled choice keeps the current format.
  QString formato = FormatoClientes;
  if (EligeFormato(formato, AvisoFormato::Actual)) FormatoClientes = formato;
}

void TFormaClientes::DiseaFormato1Click() {
  TFormaFormatos dialogo;
  // Hides the ranges, shows the formats and opens the editor at once.
  dialogo.Rangos->hide();
  dialogo.Formatos->show();
  dialogo.BotonEdicionClick();
}
