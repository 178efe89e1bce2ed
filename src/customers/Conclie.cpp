/*
 * A lookup window over the customer file, whose grid shows either the table itself through
 * DataSource2 or a name filter query through DataSource1. F2 and F3, and the first two options,
 * move the table to the first customer beginning with a typed text by name or key index. F4 runs a
 * LIKE query on the name. Enter, Esc and a double click close the window, and Tag tells
 * BuscaCliente whether to return the grid's current key or the starting text. The Clientes button
 * opens a catalogue of its own and then brings the list back to the customer it showed.
 */
#include "customers/Conclie.h"

#include "customers/Clientes.h"
#include "customers/Consultas.h"
#include "foundation/buscar.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas_tablas.h"
#include "foundation/rutinas_usuarios.h"
#include "platform/Error.h"
#include "platform/db/Consulta.h"
#include "platform/db/Literales.h"
#include "platform/db/Tabla.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Eventos.h"
#include "platform/ui/FuenteDatos.h"
#include "platform/ui/RejillaDatos.h"
#include "shell/LugarTablas.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Index tags handed to SetIndexName: key order and name order.
const QString kPorClave = QStringLiteral("ICLACLI");
const QString kPorNombre = QStringLiteral("NOMBR_C");

// Key and name of the customers whose name contains the text as typed, by
// name.
QString ConsultaPorNombre(const QString& texto) {
  // The typed text goes through db::PatronLike and is wrapped in % on both sides, so it may match
  // anywhere in the name. For example "ROSA" becomes the pattern %ROSA%. The whole pattern is
  // quoted by LiteralApostrofos, and the escape clause follows it.
  return QStringLiteral("Select CLCLI_C,NOMBR_C  From ") + TablaSQL(QStringLiteral("CLIENTE.dbf")) +
         QStringLiteral(" WHERE NOMBR_C LIKE ") +
         db::LiteralApostrofos(u'%' + db::PatronLike(texto) + u'%') + QLatin1String(db::kEscapeLike) +
         QStringLiteral(" ORDER BY NOMBR_C");
}

}  // namespace

TFormaConClientes::TFormaConClientes(QWidget* owner) : ui::Forma(owner) {
  setObjectName(QStringLiteral("FormaConClientes"));
  setWindowTitle(QStringLiteral("Consulta de Clientes"));
  resize(720, 420);

  // The table opens in key order.
  TablaCliente = NuevaTablaConsulta(this, "TablaCliente", "Cliente.DBF", kPorClave);
  QueryFiltro = new db::Consulta(this);
  QueryFiltro->setObjectName(QStringLiteral("QueryFiltro"));
  DataSource1 = new ui::FuenteDatos(this);
  DataSource1->setObjectName(QStringLiteral("DataSource1"));
  // DataSource1 feeds the filter query and DataSource2 the table; the grid is switched between
  // them.
  DataSource1->SetDataSet(QueryFiltro);
  DataSource2 = new ui::FuenteDatos(this);
  DataSource2->setObjectName(QStringLiteral("DataSource2"));
  DataSource2->SetDataSet(TablaCliente);

  Detalle = RejillaConsulta(this, "Detalle", DataSource2,
                            {{"CLCLI_C", "Clave"},
                             {"NOMBR_C", "Nombre"},
                             {"DIREC_C", "Direccion"},
                             {"POBLA_C", "Poblacion"},
                             {"RFCXX_C", "R.F.C."},
                             {"CPXXX_C", "Código Postal"}});
  // Fixed pixel layout: the grid on top, the navigator, options and button on one row below it.
  Detalle->setGeometry(8, 8, 704, 340);
  DBNavigator = NavegadorConsulta(this, "DBNavigator", DataSource2);
  DBNavigator->setGeometry(8, 358, 160, 30);

  // Each option sits at y 362 with width 120; only x differs.
  const auto opcion = [this](const char* nombre, const QString& texto, int x) {
    auto* r = new QRadioButton(texto, this);
    r->setObjectName(QString::fromLatin1(nombre));
    r->setGeometry(x, 362, 120, 22);
    return r;
  };
  PorNombre = opcion("PorNombre", QStringLiteral("Por Nombre F2"), 180);
  PorClave = opcion("PorClave", QStringLiteral("Por Clave F3"), 300);
  Avanzada = opcion("Avanzada", QStringLiteral("Avanzada F4"), 420);
  Avanzada->setChecked(true);
  BotonClientes = new QPushButton(QStringLiteral("Clientes"), this);
  BotonClientes->setObjectName(QStringLiteral("BotonClientes"));
  BotonClientes->setGeometry(612, 358, 100, 30);
  Usuario = new QLabel(QStringLiteral("Usuario"), this);
  Usuario->setObjectName(QStringLiteral("Usuario"));
  Usuario->hide();

  // Key preview lets FormKeyDown see F2 to F4, Enter and Esc before the focused control does.
  SetKeyPreview(true);
  ui::Conecta(PorNombre, &QRadioButton::clicked, this, [this] { BusquedaRapida(kPorNombre); });
  ui::Conecta(PorClave, &QRadioButton::clicked, this, [this] { BusquedaRapida(kPorClave); });
  // Clicking Avanzada runs the quick key search; only F4 runs the name filter.
  ui::Conecta(Avanzada, &QRadioButton::clicked, this, [this] { BusquedaRapida(kPorClave); });
  ui::Conecta(BotonClientes, &QPushButton::clicked, this, [this] { BotonClientesClick(); });
  // A double click accepts: Tag stays as BuscaCliente set it.
  ui::Conecta(&ui::Eventos::De(Detalle), &ui::Eventos::DblClick, this, [this] { Close(); });
}

void TFormaConClientes::FormShow() {
  // Each showing starts on the table, not on an earlier filter.
  Detalle->SetFuente(DataSource2);
  Detalle->setFocus(Qt::OtherFocusReason);
}

bool TFormaConClientes::EnRejilla() const { return EnComponente(Detalle); }

// Keys handled here are cleared at the end. Unhandled keys, and Enter outside the grid, return
// early and keep their value.
void TFormaConClientes::FormKeyDown(int& tecla, Qt::KeyboardModifiers) {
  switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!EnRejilla()) return;
      // Enter in the grid accepts the current row.
      SetTag(1);
      Close();
      break;
    case Qt::Key_Escape:
      // Esc in the grid refuses; elsewhere it closes on the current row.
      if (EnRejilla()) SetTag(0);
      Close();
      break;
    case Qt::Key_F2:
      BusquedaRapida(kPorNombre);
      break;
    case Qt::Key_F3:
      BusquedaRapida(kPorClave);
      break;
    case Qt::Key_F4:
      // The option is checked so that it matches the search F4 runs.
      Avanzada->setChecked(true);
      BusquedaAvanzada();
      break;
    default:
      return;
  }
  // Zero marks the key as used.
  tecla = 0;
}

std::optional<QString> TFormaConClientes::PideTexto() {
  TFormaBusqueda busqueda;
  busqueda.Clave->hide();
  busqueda.Nombre->hide();
  busqueda.ShowModal();
  // Esc leaves no option chosen: the search was cancelled.
  if (!busqueda.Clave->isChecked() && !busqueda.Nombre->isChecked()) return std::nullopt;
  // The text may be empty.
  return busqueda.CajaBuscar->text();
}

void TFormaConClientes::BusquedaRapida(const QString& tag) {
  // A quick search always goes back to the table, leaving any filter shown before.
  Detalle->SetFuente(DataSource2);
  TablaCliente->SetIndexName(tag);
  const std::optional<QString> texto = PideTexto();
  // Focus returns to the grid even when the search is cancelled.
  Detalle->setFocus(Qt::OtherFocusReason);
  if (!texto || !TablaCliente->Active()) return;
  try {
    // The first customer beginning with the text, capitals or not; a text
    // none begins with is said and the list stays where it stood.
    if (!BuscaPorPrincipio(*TablaCliente, *texto)) MuestraMensaje(NoSeEncontro(QStringLiteral("cliente"), *texto));
  } catch (const plat::Error&) {
    // The search threw for this text; the list stays where it was.
    MuestraMensaje(QStringLiteral("Valor no Válido"));
  }
}

void TFormaConClientes::BusquedaAvanzada() {
  const std::optional<QString> texto = PideTexto();
  Detalle->setFocus(Qt::OtherFocusReason);
  if (!texto) return;
  // The grid moves to the query only once a text is given; a cancel keeps the source it had.
  Detalle->SetFuente(DataSource1);
  // The query is closed before its SQL is replaced.
  QueryFiltro->Close();
  QueryFiltro->SetSQL(ConsultaPorNombre(*texto));
  QueryFiltro->Open();
}

void TFormaConClientes::BotonClientesClick() {
  // A catalogue of its own: the one the main menu shows stays as it is.
  TFormaClientes catalogo;
  // The user is set before the rights check, which reads this window's own label.
  catalogo.Usuario->setText(Usuario->text());
  if (!TieneDerecho(NumeroDeUsuario(Usuario->text()), DerechoClientes)) return;
  catalogo.ShowModal();
  // Back on the customer the catalogue was showing, new ones included.
  const db::Tabla& mostrado = *catalogo.TablaCliente;
  // The catalogue's record number, or 0 when its table is closed or empty; 0 leaves the list where
  // Refresh puts it.
  const qint64 registro = mostrado.Active() && !mostrado.IsEmpty() ? mostrado.RecNo() : 0;
  if (!TablaCliente->Active()) return;
  // Refresh makes customers added in the catalogue visible here.
  TablaCliente->Refresh();
  if (registro) TablaCliente->VeARegistro(registro);
}

// True while the grid shows the name filter.
bool TFormaConClientes::MuestraConsulta() const { return Detalle->Fuente() == DataSource1; }

// The key of the grid's current row, from whichever source it shows.
QString TFormaConClientes::ClaveActual() const { return CampoActual(*Detalle, "CLCLI_C"); }

QString BuscaCliente(const QString& inicio, const QString& usuario) {
  TFormaConClientes forma;
  ApuntaADatos(forma);
  // Tag starts at 1, so any close other than Esc in the grid returns the current row.
  forma.SetTag(1);
  // Starts on the customer with the nearest key to inicio.
  EnClaveCercana(*forma.TablaCliente, inicio);
  forma.Usuario->setText(usuario);
  forma.BotonClientes->show();
  forma.ShowModal();
  // For example inicio "12" and Esc in the grid give back "12" unchanged.
  const QString clave = forma.Tag() == 1 ? forma.ClaveActual() : inicio;
  // The label is set back to the text the constructor gave it.
  forma.Usuario->setText(QStringLiteral("Usuario"));
  return clave;
}
