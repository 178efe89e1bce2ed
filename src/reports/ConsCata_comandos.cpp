// The browser's commands on its table: search, order, filter, column kinds,
// sum, export and the drill-down into the record windows.

#include "reports/ConsCata.h"

#include "foundation/HojaCalculo.h"
#include "foundation/buscar.h"
#include "foundation/dialogos.h"
#include "foundation/dinero.h"
#include "foundation/rutinas_catalogo.h"
#include "foundation/rutinas_numero.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/hoja/Hoja.h"
#include "platform/ui/DialogoArchivo.h"
#include "platform/ui/RejillaDatos.h"
#include "reports/Filtros.h"
#include "reports/OrdenPor.h"
#include "reports/Tipos.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// ConsCata.cpp
const AperturaCatalogo* AperturaRegistradaCatalogo(const QString& tabla);
const BusquedaProductoCatalogo& BusquedaProductoRegistrada();

namespace {

const QString kClientes = QStringLiteral("cliente.dbf");
const QString kReceptoras = QStringLiteral("cucobrar.dbf");
const QString kMascaraSuma = QStringLiteral("##,###,##0.00");
// The old engine read numbers of up to four digits without decimals as
// small integers, which it sums; wider whole numbers it does not.
constexpr int kAnchoEnteroCorto = 4;

bool EsSumable(const db::Campo& campo) {
  return campo.Tipo() == db::TipoDato::Flotante ||
         (campo.Tipo() == db::TipoDato::Entero && campo.Ancho() <= kAnchoEnteroCorto);
}

}  // namespace

// --- Search.

void TFormaCatalogo::BotonBuscarClick() {
  // Without an active index there is nothing to position on, so the search dialog is not shown at
  // all.
  if (TablaConsulta->IndexName().isEmpty()) {
    MuestraMensaje(kSinIndice);
    return;
  }
  TFormaBusqueda busqueda;
  // Only the client table is matched here, and the name is lower-cased first, so a stored name in
  // any case is recognised.
  const bool clientes = TablaConsulta->NombreTabla().toLower() == kClientes;
  if (clientes) busqueda.Direccion->show();
  busqueda.ShowModal();
  // For clients the radio chosen in the dialog picks the index the search runs on: Clave gives
  // ICLACLI, Nombre gives NOMBR_C, and anything else gives DIREC_C.
  if (clientes) {
    TablaConsulta->SetIndexName(busqueda.Clave->isChecked()    ? QStringLiteral("ICLACLI")
                                : busqueda.Nombre->isChecked() ? QStringLiteral("NOMBR_C")
                                                               : QStringLiteral("DIREC_C"));
  }
  // The index is set before this call, so the typed text is matched against the key the user
  // chose.
  TablaConsulta->FindNearest({busqueda.CajaBuscar->text()});
}

void TFormaCatalogo::BusquedaAvanzada1Click() {
  // The advanced search applies only to the inventory; the index is forced to iclpro so that
  // FindKey below looks the product up by its key.
  if (!EsInventario()) return;
  TablaConsulta->SetIndexName(QStringLiteral("iclpro"));
  const BusquedaProductoCatalogo& busqueda = BusquedaProductoRegistrada();
  // The registered search is tested as a boolean, so an empty one ends the command here.
  if (!busqueda) return;
  // The search opens on the current product's CLPRO_I, or on an empty text when the table has no
  // rows.
  const QString inicial = TablaConsulta->IsEmpty() ? QString() : TablaConsulta->FieldByName("CLPRO_I").AsString();
  const QString clave = busqueda(inicial);
  // An empty key, meaning nothing was chosen, leaves the table where it was.
  if (!clave.isEmpty()) TablaConsulta->FindKey({clave});
}

// --- Order.

void TFormaCatalogo::BotonIndicesClick() {
  const QVector<db::DefTag> tags = TablaConsulta->IndexDefs();
  // The description of each index's key field in the table's block of the
  // field catalogue; an index without one is offered under its own name.
  int bloque = -1;
  try {
    // When the table has no block, PosicionTablaCatalogo throws; bloque stays -1 and the inner
    // loop never runs.
    bloque = PosicionTablaCatalogo(TablaConsulta->NombreTabla());
  } catch (const plat::Error&) {
  }
  QString nombres, descripciones;
  for (const db::DefTag& tag : tags) {
    QString descripcion = tag.nombre;
    // Entry 0 of each block is skipped. Entry e is the record bloque * kRegistrosPorTabla + e,
    // where column 1 holds a field name and column 2 its description; the first name equal to the
    // trimmed key expression, ignoring case, wins.
    for (int e = 1; bloque >= 0 && e < kRegistrosPorTabla; ++e) {
      QString campo;
      DatoCatalogoCampos(bloque * kRegistrosPorTabla + e, 1, campo);
      if (!campo.isEmpty() && campo.compare(tag.expresion.trimmed(), Qt::CaseInsensitive) == 0) {
        DatoCatalogoCampos(bloque * kRegistrosPorTabla + e, 2, descripcion);
        break;
      }
    }
    // Both lists end every entry with a comma and share one order, so the n-th name goes with the
    // n-th description: tags A and B give "A,B," and, for example, "Clave,B,".
    nombres += tag.nombre + u',';
    descripciones += descripcion + u',';
  }
  TFormaOrdenarPor orden;
  QString indice;
  EligeOrdenTabla(nombres, descripciones, indice);
  if (orden.Tag() == 1 && !indice.isEmpty()) TablaConsulta->SetIndexName(indice);
}

// --- Filter.

void TFormaCatalogo::BotonOrdenClick() {
  TFormaFiltros filtros;
  DesglosaFiltrosCatalogo({});
  // The earlier filter's parts are cleared before the fields of the lower-cased table are loaded
  // into the dialog.
  CargaCamposFiltro(TablaConsulta->NombreTabla().toLower());
  // The tag is reset so that only acceptance of the dialog leaves it at 1.
  filtros.SetTag(0);
  filtros.ShowModal();
  // The filter in force goes; the new one, when accepted and sound, comes.
  TablaConsulta->SetFiltered(false);
  if (filtros.Tag() != 1) return;
  DesglosaFiltrosCatalogo(LeeFiltrosCatalogo());
  // This name is compared as it stands, not lower-cased; for that table an accepted filter is
  // applied without being checked.
  if (TablaConsulta->NombreTabla() != kReceptoras && !RevisaFiltrosCatalogo(*TablaConsulta)) {
    MuestraMensaje(kValorErroneo);
    return;
  }
  TablaConsulta->SetFiltered(true);
}

// --- Column kinds.

void TFormaCatalogo::TituloClick(int columna) {
  // An index outside the grid, such as -1, is ignored before any dialog is shown.
  if (columna < 0 || columna >= DetalleCatalogo->Columnas()) return;
  TFormaTipos tipos;
  tipos.ShowModal();
  if (tipos.Tag() != 1) return;
  // The column is copied before any change, so its field and original title are the ones used
  // below.
  const ui::ColumnaDatos c = DetalleCatalogo->Columna(columna);
  if (tipos.Cadena->isChecked()) {
    DetalleCatalogo->SetColorTitulo(columna, kColorCadena);
  } else if (tipos.NoVisible->isChecked()) {
    // The field is hidden, in every column that shows it.
    for (int i = 0; i < DetalleCatalogo->Columnas(); ++i)
      if (DetalleCatalogo->Columna(i).campo.compare(c.campo, Qt::CaseInsensitive) == 0)
        DetalleCatalogo->SetColumnaVisible(i, false);
  } else if (tipos.Moneda->isChecked() || tipos.Numero->isChecked()) {
    const db::Campo* campo = CampoColumna(columna);
    // A column with no field, a non-numeric field, or a field already of the money type keeps its
    // kind, and the user is told.
    if (!campo || !db::EsNumerico(campo->Tipo()) || campo->Tipo() == db::TipoDato::Moneda) {
      MuestraMensaje(kNoNumerica);
      return;
    }
    DetalleCatalogo->SetColorTitulo(columna, tipos.Moneda->isChecked() ? kColorMoneda : kColorNumero);
    // An empty title falls back to the field name, and the "+" is added only once: "Importe"
    // becomes "+Importe" and stays that way on a second pass.
    const QString titulo = c.titulo.isEmpty() ? c.campo : c.titulo;
    if (tipos.AcumulaNumerico->isChecked() && !titulo.startsWith(u'+'))
      DetalleCatalogo->SetTituloColumna(columna, u'+' + titulo);
  }
}

// --- Sum.

void TFormaCatalogo::Sumar1Click() {
  // The selected column's field is used; a column without one gives null and the sum is refused.
  const db::Campo* campo = CampoColumna(DetalleCatalogo->SelectedIndex());
  if (!campo || !EsSumable(*campo)) {
    MuestraMensaje(kNoSumable);
    return;
  }
  Dinero suma;
  // Every row is visited from First to Eof, so the table is left past its last row; each value is
  // turned into Dinero before it is added.
  for (TablaConsulta->First(); !TablaConsulta->Eof(); TablaConsulta->Next())
    suma += Dinero::DeReal(campo->AsFloat());
  MuestraMensaje(QStringLiteral("La suma es = ") + FormatoImporte(kMascaraSuma, suma.Texto(), QString()));
}

// --- Export.

void TFormaCatalogo::BotonBordesClick() {
  if (!TablaConsulta->Active()) return;
  if (!DialogoGuarda->Execute()) return;
  const QString tecleado = DialogoGuarda->FileName;
  // A name whose fourth character from the end is not a point gets the
  // spreadsheet's extension; the file replaces any of that name.
  const QString archivo = fs::NombreArchivo(tecleado);
  // For example, "ventas" gets the extension, "ventas.xls" keeps its name, and "a.b", with fewer
  // than four characters, gets the extension as well.
  const bool agrega = archivo.size() < 4 || archivo[archivo.size() - 4] != u'.';
  const QString nombre = hoja::NombreHoja(tecleado, agrega);
  hoja::Hoja salida(nombre);
  for (TablaConsulta->First(); !TablaConsulta->Eof(); TablaConsulta->Next()) {
    hoja::Fila fila;
    for (int i = 0; i < TablaConsulta->FieldCount(); ++i) {
      const db::Campo& campo = TablaConsulta->Fields(i);
      // Each field goes in as its text, paired with the cell kind TipoCeldaCampo derives from the
      // field.
      fila << hoja::Celda{campo.AsString(), TipoCeldaCampo(campo)};
    }
    salida.Agrega(fila, true);
  }
  // The sheet is closed before the spreadsheet program is asked to open it.
  salida.Cierra();
  AbreHojaCalculo(nombre);
}

// --- Drill-down.

void TFormaCatalogo::DetalleCatalogoDblClick() {
  if (!TablaConsulta->Active() || TablaConsulta->IsEmpty()) return;
  // The window to open is looked up by table name; a table without a registered one does nothing
  // on double-click.
  const AperturaCatalogo* apertura = AperturaRegistradaCatalogo(TablaConsulta->NombreTabla());
  if (!apertura) return;
  RegistroCatalogo registro;
  const QVector<int> visibles = ColumnasVisibles();
  // The key is taken from the first visible column, while the fourth column is read by its fixed
  // index 3 whether it is visible or not.
  if (!visibles.isEmpty()) registro.clave = TextoColumna(visibles.first());
  registro.cuartaColumna = TextoColumna(3);
  registro.usuario = Usuario->text();
  (*apertura)(registro);
}
