// The movement window's documents: opening its tables, showing a document
// and moving between documents, the search, loading a document into the
// capture table, deleting one, its log, observations and printing.

#include "formats/Interprete.h"
#include "formats/edicion.h"
#include "foundation/adminis.h"
#include "foundation/buscar.h"
#include "foundation/dialogos.h"
#include "foundation/observa.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_tablas.h"
#include "inventory/DocumentoMovimiento.h"
#include "inventory/EliminaMovimiento.h"
#include "inventory/Inven.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "inventory/movinv.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/ControlesDatos.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Opens the movement window's tables and moves between stored documents: each navigation call
// first lifts ranges and filters with TablaCompleta and places the cursor, then MuestraDocumento
// narrows Tablamovinve to one document number and rebinds the header. The header table and the
// company tables are pointed at the company folders, while the capture table TablaDeta is a
// per-window table in the program folder, chosen by claiming one of ten slots. numeroDocumento_ is
// the state shared by navigation, search, loading into capture, deletion, the log and
// observations. Printing and preview run only outside capture.
const QString kCampoNumeroDocumentos = QStringLiteral("CLDOC_MI");
// Rows with a quantity of zero or less are hidden while a document is shown.
const QString kFiltroConCantidad = QStringLiteral("CANTI_MI > 0");

}  // namespace

void TFormaMovimientosInventario::AbreTablasMovimientos() {
  LeeLineaConfig(ConfCarpetaDatos, carpetaDatos_);
  const db::Carpetas carpetas = CarpetasEmpresa();
  // Each table is closed before being repointed, so reopening does not keep a previous folder.
  for (db::Tabla* tabla : {Tablamovinve, TablaInventario, TablaConcepto, TablaKardex, TablaDeta}) {
    tabla->Close();
    if (tabla == TablaDeta) {
      tabla->SetCarpeta(carpetaPrograma_);
      // The capture table lives in the program folder under the name claimed for this window's
      // slot.
      tabla->SetNombreTabla(TablaCapturaPropia());
    } else {
      ApuntaTabla(*tabla, carpetas);
    }
    AbreTabla(*tabla);
  }
  QString negativas;
  LeeLineaConfig(ConfExistenciasNegativas, negativas);
  // Only the first character of the setting is kept; an empty setting leaves a null QChar.
  existenciasNegativas_ = negativas.isEmpty() ? QChar() : negativas[0];
}

QString TFormaMovimientosInventario::TablaCapturaPropia() {
  constexpr int kPuestos = 10;
  // A result of 0 means no slot was free, and opening fails with EnUso.
  const int n = puesto_.Reclama(carpetaPrograma_, QStringLiteral("Movimientos.lck"), kPuestos);
  if (n == 0)
    throw plat::Error(plat::Clase::EnUso,
                      QStringLiteral("Hay %1 ventanas de Movimientos al Inventario abiertas en esta carpeta del "
                                     "programa; cierre una de ellas")
                          .arg(kPuestos));
  const QString nombre = ArchivoDePuesto(kTablaCapturaMovimientos, n);
  // Slots past the first get their table created on first use from the base capture table, opened
  // read-only as the model; slot 1 is never created here.
  if (n > 1 && !db::Tabla::Existe(carpetaPrograma_, nombre)) {
    db::Tabla modelo;
    modelo.SetCarpeta(carpetaPrograma_);
    modelo.SetNombreTabla(kTablaCapturaMovimientos);
    modelo.SetReadOnly(true);
    modelo.Open();
    db::Tabla::CreaComo(carpetaPrograma_, nombre, modelo);
  }
  return nombre;
}

void TFormaMovimientosInventario::TablaCompleta() {
  // Range, filter and index are reset so positioning sees every document's rows in document order.
  Tablamovinve->CancelRange();
  Tablamovinve->SetFiltered(false);
  Tablamovinve->SetIndexName(kTagDocumentoMovimiento);
}

void TFormaMovimientosInventario::MuestraDocumento(Llegada llegada) {
  db::Tabla& t = *Tablamovinve;
  // The document number comes from the row under the cursor; on an empty table the previous number
  // is kept.
  if (!t.IsEmpty()) numeroDocumento_ = t.FieldByName(kCampoNumeroDocumentos).AsInteger();
  t.SetRange({numeroDocumento_}, {numeroDocumento_});
  t.SetFilter(kFiltroConCantidad);
  t.SetFiltered(true);
  // Only plain navigation removes provisional rows; search and the previous-document button keep
  // them.
  if (llegada == Llegada::Navegacion) QuitaProvisionales(t, numeroDocumento_);
  EnlazaCabecera();
  // A search stops after binding, leaving the warehouse, the concept name and the totals
  // untouched.
  if (llegada == Llegada::Busqueda) return;
  const bool hay = !t.IsEmpty();
  // An initial inventory keeps the header of the document shown before it.
  if (llegada == Llegada::Apertura || !hay || InventarioInicial->isChecked() ||
      t.FieldByName(QStringLiteral("TIMOV_MI")).AsInteger() != ConceptoInventarioInicial) {
    if (hay) EditAlmacen->setValue(static_cast<int>(t.FieldByName(QStringLiteral("NALMA_MI")).AsInteger()));
    MuestraNombreConcepto();
  }
  // Totals are recalculated only when the checkbox is on and not at opening.
  if (llegada != Llegada::Apertura && CalculaCantidad1->isChecked()) TotalizaMovimientos();
}

void TFormaMovimientosInventario::EnlazaCabecera() {
  // A document with no line to show shows an empty header, not the row the
  // table's cursor happens to rest on.
  const bool vacia = !Capturando() && Tablamovinve->Active() && Tablamovinve->IsEmpty();
  db::Dataset* datos = vacia ? nullptr : Tablamovinve;
  // The data source is switched only when the target differs, so the header is not rebound
  // needlessly.
  if (DataSource1->DataSet() != datos) DataSource1->SetDataSet(datos);
}

void TFormaMovimientosInventario::MuestraNombreConcepto() {
  const QString texto = EditTIMOV_MI->text().trimmed();
  bool numero = false;
  const qint64 concepto = texto.toLongLong(&numero);
  const bool existe = numero && TablaConcepto->Active() && TablaConcepto->FindKey({concepto});
  TIPMOV->setText(existe ? TablaConcepto->FieldByName(QStringLiteral("DECON_CM")).AsString() : kConceptoNoDefinido);
}

void TFormaMovimientosInventario::BotonprimeroClick() {
  TablaCompleta();
  Tablamovinve->First();
  MuestraDocumento(Llegada::Navegacion);
}

void TFormaMovimientosInventario::BotonultimoClick() {
  TablaCompleta();
  Tablamovinve->Last();
  MuestraDocumento(Llegada::Navegacion);
}

void TFormaMovimientosInventario::BotonsiguienteClick() {
  // The first row past the document; after the last document, the last.
  TablaCompleta();
  // For example, from document 7 the search for 8 lands on the first row of 8, or on that of the
  // next higher number if 8 doesn't exist.
  Tablamovinve->FindNearest({numeroDocumento_ + 1});
  MuestraDocumento(Llegada::Navegacion);
}

void TFormaMovimientosInventario::BotonanteriorClick() {
  // The row before the document's first one.
  TablaCompleta();
  Tablamovinve->FindNearest({numeroDocumento_});
  // FindNearest lands on the document's first row, so Prior steps to the last row of the previous
  // document; at Eof no step is taken.
  if (!Tablamovinve->Eof()) Tablamovinve->Prior();
  MuestraDocumento(Llegada::Anterior);
}

void TFormaMovimientosInventario::NoAlmacenChange() {
  // While a document is captured its provisional row stays where it is.
  if (Capturando() || !Tablamovinve->Active()) return;
  try {
    TablaCompleta();
    Tablamovinve->FindNearest({numeroDocumento_});
    MuestraDocumento(Llegada::Navegacion);
  } catch (const std::exception&) {
    // Any failure while repositioning is reported as a missing warehouse.
    MuestraMensaje(kAlmacenNoExiste);
  }
}

void TFormaMovimientosInventario::BotonBuscarClick() {
  TFormaBusqueda busqueda;
  busqueda.Clave->setText(QStringLiteral("Por Documento (F1)"));
  busqueda.Nombre->hide();
  busqueda.ShowModal();
  // Esc leaves no option chosen.
  if (!busqueda.Clave->isChecked()) return;
  try {
    bool numero = false;
    const qint64 documento = busqueda.CajaBuscar->text().trimmed().toLongLong(&numero);
    // Non-numeric text fails like a failed search, with the same message.
    if (!numero) throw plat::Error(plat::Clase::Conversion, kErrorBusquedaMovimiento);
    TablaCompleta();
    // Lands on the number typed or on the nearest higher one.
    Tablamovinve->FindNearest({documento});
    MuestraDocumento(Llegada::Busqueda);
    // The found document is then copied into the capture table.
    CargaDocumentoCaptura();
  } catch (const std::exception&) {
    MuestraMensaje(kErrorBusquedaMovimiento);
  }
}

void TFormaMovimientosInventario::CargaDocumentoCaptura() {
  db::Tabla& t = *Tablamovinve;
  // Lines from earlier captures are removed, without packing the table.
  VaciaCaptura(false);
  QuitaProvisionales(t, numeroDocumento_);
  // From the document's last row back to its first.
  for (t.Last(); !t.IsEmpty();) {
    TRegistroMovimientoInventario m;
    m.Lee(t);
    TPartidaCapturaMovimiento p;
    p.CANTIDAD = m.CANTI_MI;
    p.CLAVE = m.CLPRO_MI;
    p.DESCRIPCION = m.DESCR_MI;
    p.COSTO = m.COSUN_MI;
    p.PRECIO = m.PUNIT_MI;
    p.EMPAQUE = m.EMPAQUE;
    p.CADUCIDAD = m.CADUC_MI;
    if (m.TIMOV_MI) {
      // The line amount uses the unit cost for input concepts and the unit price otherwise: a cost
      // of 10.00 and a quantity of 3 give 30.00; a row without a concept gets no amount.
      const std::optional<Dinero> unitario = EsEntrada(static_cast<int>(*m.TIMOV_MI)) ? m.COSUN_MI : m.PUNIT_MI;
      p.IMPORTE = unitario.value_or(Dinero()) * m.CANTI_MI.value_or(0);
    }
    TablaDeta->Append();
    p.Escribe(*TablaDeta);
    TablaDeta->Post();
    t.Prior();
    // Stepping back from the first row sets Bof, which ends the loop after each row was read once;
    // the IsEmpty test keeps an empty document from being read.
    if (t.Bof()) break;
  }
  // The header is left on the document's first row.
  t.First();
}

void TFormaMovimientosInventario::Eliminar1Click() {
  TFormaAdministrador clave;
  clave.ShowModal();
  // Tag 1 is the only value that lets the deletion go on; an empty view has nothing to delete.
  if (clave.Tag() != 1 || Tablamovinve->IsEmpty()) return;
  // Another station's unfinished work on the document goes first.
  if (!TerminaTrabajosDocumento()) return;
  // The rows in view, the shown document's lines, go; what its save took
  // goes back (EliminaMovimiento.h).
  EjecutaUnidad(EliminacionMovimiento{numeroDocumento_}.Datos());
  Tablamovinve->Refresh();
  // Rebinding after the refresh unbinds the header when the document no longer has rows shown.
  EnlazaCabecera();
}

void TFormaMovimientosInventario::Bitacora1Click() {
  // Only user 0 may see the log; a document without a log file shows nothing.
  if (Usuario->text() != u"0") return;
  const QString ruta = ArchivoHistorial(carpetaDatos_, u'M', QString::number(numeroDocumento_));
  if (!fs::ExisteArchivo(ruta)) return;
  MuestraArchivoBitacora(nullptr, ruta);
}

void TFormaMovimientosInventario::BotonObservacionClick() {
  EditaObservaciones(QString::number(numeroDocumento_), QStringLiteral("MI"), CarpetaDeTabla(kTablaObservaciones));
}

void TFormaMovimientosInventario::BotonImprimirClick() {
  if (Capturando()) {
    MuestraMensaje(kNecesarioGuardar);
    return;
  }
  QString archivo;
  LeeLineaConfig(ConfFormatoMovimientos, archivo);
  // The format is read from the consulta folder under the program folder, under the name the
  // configuration gives.
  const QString formato = carpetaPrograma_ + QStringLiteral("\\consulta\\") + archivo;
  if (!fs::ExisteArchivo(formato)) {
    MuestraMensaje(QStringLiteral("El Formato ") + formato + QStringLiteral(" No Existe"));
    return;
  }
  FijaUsuarioImpresion(Usuario->text());
  EjecutaFormato(Tablamovinve, Tablamovinve, formato, u'i');
  // The cursor goes back to the document's first row after the format runs.
  Tablamovinve->First();
}

void TFormaMovimientosInventario::BotonPreliminarClick() {
  if (Capturando()) {
    MuestraMensaje(kNecesarioGuardar);
    return;
  }
  FijaUsuarioImpresion(Usuario->text());
  // Preview uses formato_ rather than the configured file name.
  VistaPreviaFormato(Tablamovinve, Tablamovinve, formato_);
  Tablamovinve->First();
}
