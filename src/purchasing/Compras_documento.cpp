// The purchase window's document routines: the kind's tables, a new
// document in the provisional header, its final number, the header and
// lines shown, the capture table and the totals.

#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_tablas.h"
#include "foundation/rutinas_usuarios.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Colores.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/Forma.h"
#include "inventory/RegistroProducto.h"
#include "pos/CaptuRap_comun.h"
#include "pos/TablaCaptura.h"
#include "purchasing/Compras.h"
#include "purchasing/CuentaPagar.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include <vector>

namespace {

// The header column that holds the document number: NuevoDocumentoCompra reads the last one from
// it and writes the next one into the new row.
const QString kCampoNumeroCompra = QStringLiteral("CLDOC_O");

// Both helpers take the column name as Latin-1 text and read the current row, so they must be
// called while the dataset stands on the row wanted.
QString TextoCompra(const db::Dataset& d, const char* campo) { return d.FieldByName(QString::fromLatin1(campo)).AsString(); }
double RealCompra(const db::Dataset& d, const char* campo) { return d.FieldByName(QString::fromLatin1(campo)).AsFloat(); }

// A percentage typed in a header edit; a text that is no number is refused
// as the class library's conversion did.
double PorcentajeCompra(const QString& texto) {
  double valor = 0;
  // Empty edits never get here as empty, because CalculaTotalesCompra turns them into "0" first;
  // any other text LeeReal refuses throws, and the totals stop before anything is computed.
  if (!LeeReal(texto, valor))
    throw plat::Error(plat::Clase::Conversion, QStringLiteral("'%1' no es un valor numérico válido").arg(texto));
  return valor;
}

// A header edit left empty shows "0".
void CeroSiVacio(QLineEdit* edit) {
  // The text is trimmed before the test, so an edit holding only spaces also becomes "0".
  if (edit->text().trimmed().isEmpty()) edit->setText(QStringLiteral("0"));
}

// A saved line as the capture table holds it.
struct PartidaGuardada {
  // LeePartidaGuardada fills these members by brace initialisation in declaration order, nine
  // numbers and then four texts, so reordering them would silently put values into the wrong
  // fields.
  double cantidad, precio, d1, d2, d3, cajas, empaque, utilidad, impuesto;
  QString clave, producto, caducidad, precioCliente;
};

// The line a line table stands on (a table of an older layout may lack
// EMPAQ_OD: no packages).
PartidaGuardada LeePartidaGuardada(const db::Tabla& d) {
  // The header's tax-included flag column PIVAX_OD lands in utilidad and later in PCON_IVA, while
  // the tax rate POIVA_OD lands in impuesto.
  return {RealCompra(d, "CANTI_OD"), RealCompra(d, "CUNIT_OD"), RealCompra(d, "PODES_OD"), RealCompra(d, "PODE2_OD"),
          RealCompra(d, "PODE3_OD"), RealCompra(d, "CAJAS_OD"),
          d.FindField(QStringLiteral("EMPAQ_OD")) ? RealCompra(d, "EMPAQ_OD") : 0, RealCompra(d, "PIVAX_OD"),
          RealCompra(d, "POIVA_OD"), TextoCompra(d, "CLPRO_OD"), TextoCompra(d, "DESCR_OD"), TextoCompra(d, "CADUC_OD"),
          TextoCompra(d, "PRECL_OD")};
}

// The lines appended to the capture table, in their order, each with its
// amount at the net price; the capture left on its first row.
void CopiaPartidasACaptura(const std::vector<PartidaGuardada>& partidas, db::Tabla& c) {
  for (const PartidaGuardada& p : partidas) {
    // Each line is appended and posted on its own, so lines posted before a failure stay in the
    // capture.
    c.Append();
    try {
      const auto fija = [&c](const char* campo, double valor) {
        c.FieldByName(QString::fromLatin1(campo)).SetAsFloat(valor);
      };
      fija("CANTIDAD", p.cantidad);
      c.FieldByName(QStringLiteral("CLAVE")).SetAsString(p.clave);
      c.FieldByName(QStringLiteral("PRODUCTO")).SetAsString(p.producto);
      fija("PRECIO", p.precio);
      fija("DESCUENTO", p.d1);
      fija("DESCUENTO2", p.d2);
      fija("DESCUENTO3", p.d3);
      fija("CAJAS", p.cajas);
      c.FieldByName(QStringLiteral("CADUCIDAD")).SetAsString(p.caducidad);
      // The saved client price is held as text, so ValorNumerico converts it before it is stored
      // as a number.
      fija("PRECIOCLIENTE", ValorNumerico(p.precioCliente));
      fija("EMPAQUE", p.empaque);
      fija("PCON_IVA", p.utilidad);
      // The three discounts compound rather than add: a price of 100 with discounts of 10, 5 and 0
      // gives 100 × 0.90 × 0.95 × 1 = 85.5, and a quantity of 2 stores 171.00 as the amount.
      const double neto = p.precio * (1 - p.d1 / 100) * (1 - p.d2 / 100) * (1 - p.d3 / 100);
      fija("IMPORTE", Dinero::DeReal(neto * p.cantidad).Real());
      fija("IMPUESTO", p.impuesto);
      c.Post();
    } catch (...) {
      // Cancelling drops only the half-filled row, so the capture is not left in insert state, and
      // the error still reaches the caller.
      c.Cancel();
      throw;
    }
  }
  // The capture is left on its first row even when no lines were copied.
  c.First();
}

}  // namespace

// The button tags serve as mode flags: NuevoDocumentoCompra sets BotonNuevo to 1 and BotonCambios
// to 0, so EnAlta and EnCambio are never both true after it.
bool TFormaCompras::EnAlta() const { return ui::Tag(BotonNuevo) == 1; }
bool TFormaCompras::EnCambio() const { return ui::Tag(BotonCambios) == 1; }
// A user text that is not a number gives 0 through QString::toInt.
int TFormaCompras::NumeroUsuario() const { return Usuario->text().trimmed().toInt(); }

bool TFormaCompras::HayEncabezado() const { return TablaComprasE->Active() && HayFila(*TablaComprasE); }

// An unknown letter changes nothing, and both tables stay on the kind they had.
void TFormaCompras::CambiaTipoCompra(QChar letra) {
  const TipoCompra* tipo = TipoCompraDe(letra);
  if (!tipo) return;
  // Both tables are closed before they are pointed at the new kind's files and given their index,
  // and they are reopened only after that.
  TablaComprasE->Close();
  TablaComprasD->Close();
  ApuntaTabla(*TablaComprasE, tipo->encabezado);
  TablaComprasE->SetIndexName(kTagEncabezadoCompra);
  ApuntaTabla(*TablaComprasD, tipo->partidas);
  TablaComprasD->SetIndexName(kTagPartidaCompra);
  // The reception command is enabled only for kind 'O' in either case, unless its "pendiente"
  // property is set, in which case it is left as it was.
  if (!Recepcin1->property("pendiente").toBool()) Recepcin1->setEnabled(letra.toUpper() == u'O');
  AbreTabla(*TablaComprasE);
  AbreTabla(*TablaComprasD);
}

bool TFormaCompras::NuevoDocumentoCompra() {
  // Without the right, nothing is touched and the caller sees false.
  if (!TieneDerecho(NumeroUsuario(), DerechoAltaCompras)) return false;
  TablaComprasE->SetIndexName(kTagEncabezadoCompra);
  TotalAnteriorCompra = Dinero();
  ProveedorAnteriorCompra.clear();
  const TipoCompra* tipo = TipoCompraDe(TextoTipoCompra);
  // A kind the window does not know falls back to the receipt kind 'R'.
  if (!tipo) tipo = TipoCompraDe(u'R');

  // The last number of the shared table, as other stations left it.
  TablaComprasE->Refresh();
  TablaComprasE->Last();
  // An empty table gives 0, so the first document is numbered 1; a table whose last number is 57
  // gives 58.
  const qint64 ultimo = TablaComprasE->IsEmpty() ? 0 : TablaComprasE->FieldByName(kCampoNumeroCompra).AsInteger();

  // The number is read before this call, while the header table still points at the shared table.
  CreaEncabezadoLocalCompra(*TablaComprasE, CarpetaLocalCompras, tipo->encabezado);
  HabilitaEncabezadoCompra();
  LimpiaDatosProveedor();
  TablaComprasE->Append();
  TablaComprasE->FieldByName(kCampoNumeroCompra).SetAsInteger(ultimo + 1);
  TablaComprasE->FieldByName(QStringLiteral("proceso")).SetAsString(QStringLiteral("N"));
  TablaComprasE->FieldByName(QStringLiteral("FEDOC_O")).SetAsDate(fs::Hoy());
  TablaComprasE->FieldByName(QStringLiteral("FEREC_O")).SetAsDate(fs::Hoy());
  // Posting first makes the row exist; Edit then keeps it open for capture.
  TablaComprasE->Post();
  TablaComprasE->Edit();
  EditCLPRV_O->setFocus(Qt::OtherFocusReason);

  // A capture table that cannot be packed is only emptied: the document
  // goes on.
  try {
    VaciaCapturaCompra();
  } catch (const plat::Error&) {
  }
  HabilitaBotonesCompra(false, false, true, true, false, false, false);
  // From here on EnAlta is true and EnCambio is false, which the save checks.
  ui::SetTag(BotonNuevo, 1);
  ui::SetTag(BotonCambios, 0);
  Estado->setText(QStringLiteral("Nueva"));
  PintaEncabezado(true);
  return true;
}

qint64 TFormaCompras::AsignaNumeroFinalCompra() {
  const TipoCompra* tipo = TipoCompraDe(TextoTipoCompra);
  // When the kind is unknown, the header table's current file name is used instead.
  const QString archivo = tipo ? tipo->encabezado : TablaComprasE->NombreTabla();
  // The folder passed is the line table's folder, not the header's; NuevoDocumentoCompra may have
  // set the header up in the local folder.
  return ::AsignaNumeroFinalCompra(*TablaComprasE, TablaComprasD->Carpeta(), archivo);
}

void TFormaCompras::NumeraEncabezadoCompra() {
  // With no header row nothing is numbered; otherwise the number given is the folio base plus its
  // adjustment.
  if (!HayEncabezado()) return;
  ::NumeraEncabezadoCompra(*TablaComprasE, Folios.base + Folios.ajuste);
}

void TFormaCompras::LeeFoliosCompra() {
  // With no data folder configured, Folios keeps what it held.
  if (!RutaDatosCompras.isEmpty()) ::LeeFoliosCompra(RutaDatosCompras, Folios);
}

void TFormaCompras::LeeNumeroCompras() {
  db::Tabla numeros;
  ApuntaTabla(numeros, QStringLiteral("NUMEROC.DBF"));
  numeros.SetReadOnly(true);
  numeros.Open();
  numeros.First();
  const qint64 numero = numeros.IsEmpty() ? 0 : numeros.FieldByName(QStringLiteral("NUMERO")).AsInteger();
  // A stored 120 becomes 119; zero, a negative value or an empty table are kept as they are.
  NumeroCompras = numero > 0 ? numero - 1 : numero;
}

void TFormaCompras::PreparaTablasCompra() {
  RutaDatosCompras = LineaConf(ConfCarpetaDatos);
  // This window finishes the purchase documents dead stations of any PC
  // left unfinished.
  terminadorCompras_ = std::make_unique<trabajos::Terminador>(
      QStringLiteral("GuardadoCompras"), [this](const trabajos::Diario& d) { TerminaDiarioAjenoCompra(d); });
  Conf.PrecioEnCompra = LineaConf(ConfPrecioEnCompra);
  Conf.BasesAbiertas = LineaConf(ConfBasesAbiertas);
  CarpetaLocal(CarpetaLocalCompras);
  const db::Carpetas carpetas = CarpetasEmpresa();
  const auto tablas = findChildren<db::Tabla*>();
  // Each table is closed, pointed and opened on its own; a table that fails shows its name, and
  // the loop goes on with the next table.
  for (db::Tabla* t : tablas) {
    try {
      t->Close();
      // The header table opens on the shared table of the kind shown.
      if (t == TablaComprasE) {
        const TipoCompra* tipo = TipoCompraDe(TextoTipoCompra);
        t->SetNombreTabla(tipo ? tipo->encabezado : QStringLiteral("ComprasE.dbf"));
      }
      // The capture and total tables live in the station's local folder, and every other table
      // lives in the company folders.
      if (t == TablaDeta || t == TablaTotalCompra) t->SetCarpeta(CarpetaLocalCompras);
      else ApuntaTabla(*t, carpetas);
      AbreTabla(*t);
    } catch (const std::exception&) {
      MuestraMensaje(kErrorAbrirTablasCompra + t->NombreTabla());
    }
  }
  // Only the first character of the setting is kept, so a value such as "NO" is stored as "N".
  Conf.ExistenciasNegativas = LineaConf(ConfExistenciasNegativas).left(1);
}

void TFormaCompras::MuestraEncabezadoCompra() {
  if (!HayEncabezado()) {
    LimpiaDatosProveedor();
    NoDesglosado->setChecked(false);
    MuestraEstadoCompra();
    return;
  }
  // A header another station holds keeps showing its 0 until the next time.
  try {
    // An error here leaves the number shown as it was, and the rest of the header is still
    // displayed.
    NumeraEncabezadoCompra();
  } catch (const plat::Error&) {
  }
  Nombre->setText(TextoCompra(*TablaComprasE, "NOMBR_O"));
  Direccion->setText(TextoCompra(*TablaComprasE, "DIREC_O"));
  Poblacion->setText(TextoCompra(*TablaComprasE, "POBLA_O"));
  // The box is checked only for an exact "S"; any other value, an empty one included, unchecks it.
  NoDesglosado->setChecked(TextoCompra(*TablaComprasE, "TREGI_O") == QStringLiteral("S"));
  // The currency is shown only when the header table has that column.
  if (const db::Campo* moneda = TablaComprasE->FindField(QStringLiteral("MONED_O")))
    EditDIVIS_O->setEditText(moneda->AsString());
  MuestraEstadoCompra();
}

void TFormaCompras::CargaPartidasCompra(const QString& control, const QString& numero) {
  // The capture is emptied first, so it ends up empty even when the early return below is taken.
  VaciaCapturaCompra();
  if (!TablaComprasD->Active() || numero.isEmpty()) return;
  std::vector<PartidaGuardada> partidas;
  db::Tabla& d = *TablaComprasD;
  // The range limits the line table to the document's number, but only rows whose CONTROL text
  // matches are kept.
  d.SetRange({numero}, {numero});
  for (d.First(); !d.Eof(); d.Next())
    if (TextoCompra(d, "CONTROL") == control) partidas.push_back(LeePartidaGuardada(d));
  // The range is cancelled before anything is appended to the capture, so the line table is back
  // to its full extent even if the copy throws.
  d.CancelRange();
  CopiaPartidasACaptura(partidas, *TablaDeta);
}

void TFormaCompras::CargaPartidasOrden(const QString& numero) {
  db::Tabla orden;
  ApuntaTabla(orden, QStringLiteral("OrdenDet.dbf"));
  // The order table is opened with the same line index, so SetRange can select the order's number.
  orden.SetIndexName(kTagPartidaCompra);
  orden.SetReadOnly(true);
  orden.Open();
  // Every line of the order, whatever its control: read as the lines of a
  // document whose control they all carry.
  std::vector<PartidaGuardada> partidas;
  orden.SetRange({numero}, {numero});
  for (orden.First(); !orden.Eof(); orden.Next()) partidas.push_back(LeePartidaGuardada(orden));
  // Emptying comes after the read, so if opening the order fails, the capture keeps its lines.
  VaciaCapturaCompra();
  CopiaPartidasACaptura(partidas, *TablaDeta);
}

void TFormaCompras::VaciaCapturaCompra() {
  // The capture is left alone unless both local tables are open.
  if (!TablaDeta->Active() || !TablaTotalCompra->Active()) return;
  ::VaciaCaptura(*TablaDeta, *TablaTotalCompra);
}

void TFormaCompras::EmpacaTablaCaptura(const QString& carpeta, const QString& archivo) { CompactaTabla(carpeta, archivo); }

void TFormaCompras::LimpiaDatosProveedor() {
  for (QLabel* l : {Nombre, Direccion, Poblacion}) l->clear();
}

void TFormaCompras::FijaProcesoCompra(const QString& letra) {
  // A row being inserted keeps its insert state; any other row is put into edit.
  if (TablaComprasE->State() != db::Dataset::Estado::Insertando) EditaFila(*TablaComprasE);
  TablaComprasE->FieldByName(QStringLiteral("proceso")).SetAsString(letra);
}

void TFormaCompras::FijaCampoEncabezadoCompra(const QString& columna, qint64 valor) {
  EditaFila(*TablaComprasE);
  TablaComprasE->FieldByName(columna).SetAsInteger(valor);
}

double TFormaCompras::LeeImpuestoCompras() {
  const QString ruta = fs::Une(RutaDatosCompras, QStringLiteral("impuesto.cnf"));
  try {
    // A missing file means a rate of 0, and so does any read or conversion error; only the first
    // line is read.
    ImpuestoCompras = fs::ExisteArchivo(ruta) ? ValorReal(fs::LeeLineas(ruta).value(0)) : 0;
  } catch (const plat::Error&) {
    ImpuestoCompras = 0;
  }
  return ImpuestoCompras;
}

int TFormaCompras::CalculaTotalesCompra() {
  // With the local tables closed, no totals are computed and no lines are counted.
  if (!TablaDeta->Active() || !TablaTotalCompra->Active()) return 0;
  // Posting first makes the line being typed part of the totals.
  PostPendiente(*TablaDeta);
  CeroSiVacio(EditTIMPU_O);
  CeroSiVacio(EditDTOTA_O);
  CeroSiVacio(EditDFINT_O);
  ReglasTotalesCompra reglas;
  reglas.impuestosIncluidos = Conf.ImpuestosPorPartida;
  reglas.noDesglosado = NoDesglosado->isChecked();
  // The header's stored rate is passed beside the rate typed in the edit, and both take part in
  // the rules.
  reglas.tasaEncabezado = HayEncabezado() ? RealCompra(*TablaComprasE, "TIMPU_O") : 0;
  reglas.tasa = PorcentajeCompra(EditTIMPU_O->text());
  reglas.descuentoDocumento = PorcentajeCompra(EditDTOTA_O->text());
  reglas.descuentoFinanciero = PorcentajeCompra(EditDFINT_O->text());
  const double descuentoEncabezado = HayEncabezado() ? RealCompra(*TablaComprasE, "DTOTA_O") : 0;
  // The formula callback captures by reference, which is valid only because it runs inside the
  // call below; it is passed only when the cost formula is switched on.
  const std::function<void()> precioCliente = [&] {
    CalculaPrecioCliente(*TablaTotalCompra, descuentoEncabezado, reglas.tasaEncabezado);
  };
  Totales = ::CalculaTotalesCompra(*TablaTotalCompra, reglas, Conf.FormulaCosto ? precioCliente : nullptr);
  // The capture is refreshed only while it is browsing, so a row in edit keeps its pending values.
  if (TablaDeta->State() == db::Dataset::Estado::Navegando) TablaDeta->Refresh();
  const auto importe = [](Dinero valor) {
    return FormatoImporte(QStringLiteral("###,###,##0.00"), valor.Texto(), QStringLiteral("$"));
  };
  EtiImpuesto->setText(importe(Totales.ImpuestoCompra));
  EtiTotal->setText(importe(Totales.TotalCompra));
  EtiSubtotal->setText(importe(Totales.SubtotalCompra));
  return Totales.Partidas;
}

void TFormaCompras::EscribeTotalesCompra() {
  db::Tabla& e = *TablaComprasE;
  // The edit is opened only when the caller has not already opened one, and only that edit is
  // cancelled on failure.
  const bool propio = !Editando(e);
  try {
    if (propio) e.Edit();
    const auto escribe = [&e](const char* campo, Dinero valor) {
      e.FieldByName(QString::fromLatin1(campo)).SetAsFloat(valor.Real());
    };
    escribe("SUBTO_O", Totales.SubtotalCompra);
    escribe("IMPMO_O", Totales.ImpuestoCompra);
    escribe("IMDOC_O", Totales.TotalCompra);
    // The balance is the total minus what is already paid: a total of 1,000.00 with 400.00 paid
    // stores 600.00.
    escribe("SALDO_O", Totales.TotalCompra - Dinero::DeReal(RealCompra(e, "ABONO_O")));
    if (e.FindField(QStringLiteral("MONED_O"))) e.FieldByName(QStringLiteral("MONED_O")).SetAsString(EditDIVIS_O->currentText());
    e.Post();
  } catch (...) {
    if (propio && Editando(e)) e.Cancel();
    throw;
  }
  // The receipt owes otherwise: so does its supplier.
  const TipoCompra* tipo = TipoCompraDe(TextoTipoCompra);
  // Only receipts post to the supplier's balance, and this happens after the header has been
  // posted.
  if (tipo && tipo->letra == u'R')
    AsientaSaldoProveedor(RutaDatosCompras, e.FieldByName(QStringLiteral("CLPRV_O")).AsString());
}

void TFormaCompras::AplicaDescuentosProveedor() {
  // With the setting off, or with no supplier row or no capture row, the discounts on the line
  // stay as they are.
  if (!Conf.DescuentosCompras || !TablaProveedor->Active() || !HayFila(*TablaProveedor) || !HayFila(*TablaDeta))
    return;
  EditaFila(*TablaDeta);
  // Each capture discount takes the supplier's discount in the same position.
  const char* const campos[][2] = {{"DESCUENTO", "DESC1_P"}, {"DESCUENTO2", "DESC2_P"}, {"DESCUENTO3", "DESC3_P"}};
  for (const auto& [captura, proveedor] : campos)
    TablaDeta->FieldByName(QString::fromLatin1(captura)).SetAsFloat(RealCompra(*TablaProveedor, proveedor));
}

QString TFormaCompras::ClavePorCodigo(const QString& codigo) const {
  return ::ClavePorCodigo(TablaInventario->Carpeta(), codigo);
}

void TFormaCompras::GeneraOrdenPorMaximo(const QString& proveedor) {
  ::GeneraOrdenPorMaximo(*TablaInventario, *TablaDeta, proveedor);
}

void TFormaCompras::GeneraCompraSugerida() {
  const QString proveedor = EditCLPRV_O->text().trimmed();
  // A suggested order needs a supplier key and new-document mode; otherwise the user is told and
  // nothing is generated.
  if (proveedor.isEmpty() || !EnAlta()) {
    MuestraMensaje(QStringLiteral("No se Puede Generar el Pedido Sugerido..."));
    return;
  }
  ::GeneraCompraSugerida(*TablaInventario, *TablaDeta, proveedor);
}

double TFormaCompras::EvaluaFormulaCosto() {
  QStringList resultado;
  const double precio =
      ::EvaluaFormulaCosto(MemoFormula->toPlainText().split(u'\n'), resultado, *TablaDeta, *TablaComprasE,
                           *TablaInventario);
  MemoResultado->setPlainText(resultado.join(u'\n'));
  return precio;
}
