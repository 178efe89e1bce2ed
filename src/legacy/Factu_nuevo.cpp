// A new document of the legacy window and its line capture: F9 posts a
// provisional header (the last number + 1) into the station's own header
// table, which the save appends to the kind's shared one, and opens the
// capture; the customer typed loads its captions and price list;
// entering a grid column resolves, prices and checks the line. Product
// lookup, prices, reservations and the stock check are the sale screen's
// routines (inventory/RegistroProducto.h, pos/PartidasVenta.h,
// pos/PreciosVenta.h).

#include "foundation/advierte.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_tablas.h"
#include "foundation/rutinas_usuarios.h"
#include "inventory/CamposRegistro.h"
#include "inventory/ClaveRapida.h"
#include "inventory/ConPro.h"
#include "inventory/RegistroProducto.h"
#include "legacy/Factu.h"
#include "legacy/FormaTara.h"
#include "platform/Error.h"
#include "platform/fs/Reloj.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "pos/CaptuRap_comun.h"
#include "pos/EstadoComandos.h"
#include "pos/PartidasVenta.h"
#include "pos/PreciosVenta.h"
#include "pos/XPrecio.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace {

const QString kNoGuardadosNuevo = QStringLiteral("No Pueden Guardarse los Datos ha Ocurrido un Error");
const QString kPistaNuevo = QStringLiteral("F9 NUEVO    F10 GUARDAR   F11 IMPRIMIR    Ctrl+B   BUSCAR");
// The mask used to format the subtotal and the three total captions.
const QString kMascaraTotal = QStringLiteral("##,##0.00");
// Every header table shares one layout: a kind whose template the program
// folder's tempo lacks takes the remissions'.
const QString kBaseRemisionArchivo = QStringLiteral("Remision.dbf");

// A shorthand for a field lookup by a Latin-1 name on any dataset.
db::Campo& FilaNuevo(db::Dataset& t, const char* campo) { return t.FieldByName(QString::fromLatin1(campo)); }

// The kinds whose lines are filled whatever the stock.
bool SinControlExistencia(const QString& tipo) {
  // ResuelvePartidaFactura never refuses a line for lack of stock in these kinds.
  return tipo == QStringLiteral("Pedido") || tipo == QStringLiteral("Cotización") ||
         tipo == QStringLiteral("Nota de Crédito") || tipo == kBaseDevolucion;
}

}  // namespace

void TFormaFactura::ConectaCapturaFactura() {
  // Each of the three controls of a group runs the same handler: new for the first group, save for
  // the second.
  for (QObject* c : {static_cast<QObject*>(BotonNuevo), static_cast<QObject*>(Nuevo1),
                     static_cast<QObject*>(BotonNuevaVenta)})
    AsignaComando(c, this, [this] { BotonNuevoClick(); });
  for (QObject* c : {static_cast<QObject*>(BotonGuardar), static_cast<QObject*>(Guardar1),
                     static_cast<QObject*>(BotonTerminaVenta)})
    AsignaComando(c, this, [this] { BotonGuardarClick(); });
  ui::Conecta(Detalle, &ui::RejillaDatos::ColEnter, this, [this] { DetalleColEnter(); });
  ui::Conecta(EditCLCLI_F, &QLineEdit::editingFinished, this, [this] { EditCLCLI_FExit(); });
}

void TFormaFactura::BotonNuevoClick() {
  EstadoFactura.PrecioAutorizado = false;
  // A user without the right only has the navigator disabled; nothing else changes.
  if (!TieneDerecho(usuario->text().toInt(), DerechoAltaFacturacion)) {
    Navegador->setEnabled(false);
    return;
  }
  // The message is shown only when the station is missing. An inactive header table alone just
  // disables the navigator.
  if (!TablaFacturae->Active() || !estacion_.Tiene()) {
    if (!estacion_.Tiene()) MuestraMensaje(kSinTablaCaptura);
    Navegador->setEnabled(false);
    return;
  }
  try {
    EstadoFactura.ConceptoMovimiento = 3;
    EstadoFactura.MovimientoReutilizado = 0;
    EstadoFactura.ListaPrecio = 0;
    Hora->setText(TextoHora(fs::Ahora().time()));
    Label18->setText(kPistaNuevo);
    db::Tabla& e = *TablaFacturae;
    // The shared table is restored first, so the last number is read from the kind's shared header
    // table and not from a provisional one. Refresh errors are ignored. Example: a last CLDOC_F of
    // 120 gives a provisional 121, and an empty table gives 1.
    VuelveEncabezadoCompartidoFactura();
    try {
      e.Refresh();
    } catch (const plat::Error&) {
    }
    e.Last();
    const qint64 ultimo = HayFila(e) ? FilaNuevo(e, "CLDOC_F").AsInteger() : 0;
    TipoPago->setCurrentIndex(-1);
    // The provisional number shown from the station's own header table.
    AbreEncabezadoProvisionalFactura();
    e.Append();
    FilaNuevo(e, "BCLIM_F").SetAsString(EstadoFactura.Caja);
    SuCambio->clear();
    LabelPartidas->setText(QStringLiteral("Partidas  0"));
    FilaNuevo(e, "CLDOC_F").SetAsInteger(ultimo + 1);
    // A fixed seller takes precedence over the last seller used.
    FilaNuevo(e, "CLVEN_F").SetAsString(EstadoFactura.VendedorFijo.isEmpty() ? EstadoFactura.UltimoVendedor
                                                                       : EstadoFactura.VendedorFijo);
    FilaNuevo(e, "FEDOC_F").SetAsDate(fs::Hoy());
    e.Post();

    EstadoFactura.ImporteAnterior = Dinero();
    for (QLabel* l : {Nombre, Direccion, Direc2, Poblacion, RFC, CodigoPostal}) l->clear();
    VaciaCapturaFactura();
    EstadoFactura.ReservaClaves.clear();
    EstadoFactura.ReservaCantidades.clear();
    // This puts the posted row back in edit, so the customer key 1 is written both into the row
    // and into the editor.
    AbreDocumentoNuevoFactura();
    FilaNuevo(e, "CLCLI_F").SetAsString(QStringLiteral("1"));
    EditCLCLI_F->setText(QStringLiteral("1"));
    IniciaCapturaFactura();
    SuCambio->setText(QStringLiteral("Cambio 0.00"));
  } catch (const std::exception&) {
    MuestraMensaje(kNoGuardadosNuevo);
  }
  Navegador->setEnabled(false);
}

void TFormaFactura::AbreEncabezadoProvisionalFactura() {
  db::Tabla& e = *TablaFacturae;
  // The shared folder and name are taken before CreaEncabezadoTemporal repoints the table, and
  // compartido_ is set only after that call returns.
  const std::pair<QString, QString> compartido{e.Carpeta(), e.NombreTabla()};
  CreaEncabezadoTemporal(e, CarpetaPrograma(QString()), compartido.second, estacion_.Numero(), kBaseRemisionArchivo);
  compartido_ = compartido;
}

void TFormaFactura::VuelveEncabezadoCompartidoFactura() {
  // Nothing happens unless the table is on its provisional header. Otherwise a pending edit is
  // cancelled, the table is closed, its folder and name are set back, compartido_ is cleared, and
  // the table is reopened.
  if (!EnEncabezadoProvisional()) return;
  db::Tabla& e = *TablaFacturae;
  if (Editando(e)) e.Cancel();
  e.Close();
  e.SetCarpeta(compartido_.first);
  e.SetNombreTabla(compartido_.second);
  compartido_ = {};
  AbreTabla(e);
}

void TFormaFactura::AbreDocumentoNuevoFactura() {
  // DetalleColEnter acts only while one of these two tags is 1, so this marks the grid as editable
  // for a new document.
  ui::SetTag(BotonNuevo, 1);
  ui::SetTag(BotonCambios, 0);
  EstadoFactura.DocumentoNuevo = true;
  Panel4->setEnabled(true);
  EditaFila(*TablaFacturae);
  EditCLCLI_F->show();
  AbreCapturaFactura();
  EditFEDOC_F->setText(fs::Hoy().toString(QStringLiteral("dd/MM/yyyy")));
  CargaImpuestoFactura();
  const QString cero = FormatoImporte(kMascaraTotal, QStringLiteral("0"));
  for (QLabel* total : {SumarTotal, ImpuestoValor, TotalFact}) total->setText(cero);
  // Only the save group is enabled, which turns on finish-sale and the capture editors and turns
  // off new and printing.
  HabilitaBotonesFactura(false, false, true, false, false, false, true);
}

void TFormaFactura::IniciaCapturaFactura() {
  // When the header is skipped, the customer is loaded at once, a line is put in edit with
  // quantity 1, and focus goes to the key or to the quantity. Otherwise focus stays on the header.
  if (EstadoFactura.SaltarEncabezado) {
    EditCLCLI_FExit();
    EditaFila(*TablaDeta);
    FilaNuevo(*TablaDeta, "CANTIDAD").SetAsFloat(1);
    if (EstadoFactura.IniciaEnClave) EditClave->setFocus(Qt::OtherFocusReason);
    else {
      EditCantidad->setFocus(Qt::OtherFocusReason);
      EditCantidad->selectAll();
    }
  }
  Detalle->SetSoloLectura(false);
  EditCantidad->setReadOnly(false);
  EditClave->setReadOnly(false);
  Impresa->setText(QStringLiteral("No Impresa"));
  ImpresoBitmap->hide();
}

void TFormaFactura::EditCLCLI_FExit() {
  // Field 3 is EditCLCLI_F, whose highlight colour is restored as soon as it is left.
  RestauraCampoFactura(3);
  try {
    if (!TablaCliente->Active()) return;
    TablaCliente->SetIndexName(QStringLiteral("ICLACLI"));
    // An unknown customer returns without touching the captions or the price list.
    if (!TablaCliente->FindKey({EditCLCLI_F->text()})) return;
    db::Tabla& c = *TablaCliente;
    Nombre->setText(FilaNuevo(c, "NOMBR_C").AsString());
    Direccion->setText(FilaNuevo(c, "DIREC_C").AsString());
    Direc2->setText(FilaNuevo(c, "DIRE2_C").AsString());
    Poblacion->setText(FilaNuevo(c, "POBLA_C").AsString());
    RFC->setText(FilaNuevo(c, "RFCXX_C").AsString());
    CodigoPostal->setText(FilaNuevo(c, "CPXXX_C").AsString());
    const int lista = static_cast<int>(FilaNuevo(c, "PREPR_C").AsInteger());
    // A price list below 1 becomes 0. For example, -2 or 0 gives 0, and 3 stays 3.
    EstadoFactura.ListaPrecio = lista < 1 ? 0 : lista;
    // An inactive customer is reported and focus is sent back to the key, but the captions and
    // price list are already loaded.
    if (FilaNuevo(c, "STATU_C").AsString() == QStringLiteral("I")) {
      MuestraMensaje(QStringLiteral("Cliente Inactivo, tiene que modificar esta clave..."));
      EditCLCLI_F->setFocus(Qt::OtherFocusReason);
    }
  } catch (const std::exception&) {
  }
}

void TFormaFactura::DetalleColEnter() {
  // Only an enabled grid on a new or changed document reacts to a column change.
  if (!Detalle->isEnabled() || (ui::Tag(BotonNuevo) != 1 && ui::Tag(BotonCambios) != 1)) return;
  if (!TablaDeta->Active()) return;
  db::Tabla& d = *TablaDeta;
  // The selected column chooses the step: 0 totals, 1 quantity, 2 key resolution, 3 customer
  // discount, 4 price choices, 5 amount.
  switch (Detalle->SelectedIndex()) {
    case 0:
      try {
        CalculaTotalesFactura();
        SumarTotal->setText(FormatoMascara(kMascaraTotal, EstadoFactura.Subtotal));
      } catch (const std::exception&) {
      }
      break;
    case 1:
      // A line with no quantity sends the cursor back to column 0.
      if (FilaNuevo(d, "CANTIDAD").AsString().isEmpty()) {
        Detalle->SetSelectedIndex(0);
        return;
      }
      EditaFila(d);
      break;
    case 2:
      ResuelvePartidaFactura();
      break;
    case 3:
      // The discount is looked up for the customer and the product's line only when that option is
      // on and the product is found.
      if (EstadoFactura.DescuentosClienteLinea && TablaInventario->Active() &&
          TablaInventario->FindKey({FilaNuevo(d, "CLAVE").AsString()})) {
        EditaFila(d);
        FilaNuevo(d, "DESCUENTO").SetAsFloat(DescuentoClienteLinea(CarpetaDatos(), EditCLCLI_F->text(),
                                                              FilaNuevo(*TablaInventario, "LIPRO_I").AsString()));
      }
      EstadoFactura.PrecioAutorizado = false;
      break;
    case 4: {
      if (!EstadoFactura.PrecioAutorizado) {
        Detalle->SetSelectedIndex(0);
        MuestraMensaje(QStringLiteral("No Tiene Acceso a Precios"));
      }
      QStringList precios;
      // The column's choices are list prices 2 to 4 plus the minimum price. A product that is not
      // found gives an empty list.
      if (TablaInventario->Active() && TablaInventario->FindKey({FilaNuevo(d, "CLAVE").AsString()}))
        for (const char* c : {"PLIS2_I", "PLIS3_I", "PLIS4_I", "PMINI_I"}) precios << FilaNuevo(*TablaInventario, c).AsString();
      Detalle->SetListaColumna(4, precios);
      break;
    }
    case 5: {
      EditaFila(d);
      const double cantidad = FilaNuevo(d, "CANTIDAD").AsFloat();
      const double precio = FilaNuevo(d, "PRECIO").AsFloat();
      // Example: quantity 2, price 50 and discount 10 give 100 − 10 = 90, which is then passed
      // through Redondea with 3.
      FilaNuevo(d, "IMPORTE").SetAsFloat(
          Redondea(3, cantidad * precio - FilaNuevo(d, "DESCUENTO").AsFloat() * cantidad * precio / 100));
      EstadoFactura.PrecioAutorizado = false;
      break;
    }
    default:
      break;
  }
}

Dinero TFormaFactura::PrecioPorListaFactura(int lista) {
  // Lists above 7 return a zero Dinero and leave PRECIO unchanged; a list below 1 is read as list
  // 1.
  if (lista > 7) return Dinero();
  const TRegistroProducto producto = ProductoActual(*TablaInventario);
  db::Campo& precio = FilaNuevo(*TablaDeta, "PRECIO");
  const PrecioDeLista p = PrecioLista(producto, lista < 1 ? 1 : lista, registro::LeeImporte(precio));
  registro::Escribe(precio, p.precio);
  return p.resultado;
}

void TFormaFactura::AcumulaReservasFactura() {
  // The pending line is posted first, then the quantities are summed per key from TablaTotal into
  // the two reserve lists.
  PostPendiente(*TablaDeta);
  SumaCantidadesPorClave(*TablaTotal, EstadoFactura.ReservaClaves, EstadoFactura.ReservaCantidades);
}

bool TFormaFactura::VerificaExistenciaFactura() {
  db::Tabla& p = *TablaInventario;
  // The quantity already reserved for the key is used; when none is reserved, the line's own
  // quantity is used instead. The inventory table must already be on the product.
  double r = CantidadDeClave(EstadoFactura.ReservaClaves, EstadoFactura.ReservaCantidades,
                             FilaNuevo(*TablaDeta, "CLAVE").AsString());
  if (r == 0) r = FilaNuevo(*TablaDeta, "CANTIDAD").AsFloat();
  const double existencia = FilaNuevo(p, "EXIST_I").AsFloat();
  const double faltante = Redondea(4, existencia - r);
  // The check passes when the stock covers the quantity, the product is a service, or the setting
  // is anything other than "N". Example: stock 5 against 7 requested gives −2 and fails.
  if (faltante >= 0 || FilaNuevo(p, "LIPRO_I").AsString().toUpper() == kLineaServicio ||
      EstadoFactura.FacturarSinExistencias != QStringLiteral("N"))
    return true;
  MuestraMensaje(QStringLiteral("Las Compras son Superiores a las Existencias ") + TextoReal(existencia) +
                 QStringLiteral(" Solicitado ") + TextoReal(r));
  const QString tipo = Base->currentText();
  if (tipo == QStringLiteral("Factura") || tipo == kBaseRemision) Detalle->SetSelectedIndex(0);
  return false;
}

void TFormaFactura::NuevaPartidaFactura() {
  db::Tabla& d = *TablaDeta;
  PostPendiente(d);
  d.Last();
  // A new line is appended only when the last one has both a key and a product, so an unresolved
  // line is never left behind it.
  if (FilaNuevo(d, "CLAVE").AsString().isEmpty() || FilaNuevo(d, "PRODUCTO").AsString().isEmpty()) return;
  d.Append();
  FilaNuevo(d, "CANTIDAD").SetAsFloat(1);
}

void TFormaFactura::ResuelvePartidaFactura() {
  db::Tabla& d = *TablaDeta;
  db::Tabla& inventario = *TablaInventario;
  // Without a quantity, the cursor is sent to column 1 before any lookup is made.
  if (FilaNuevo(d, "CANTIDAD").AsString().isEmpty()) {
    Detalle->SetSelectedIndex(1);
    return;
  }
  try {
    const QString tecleada = FilaNuevo(d, "CLAVE").AsString().trimmed();
    // The text as a key or a code; else as a description near enough to
    // open the lookup on it.
    QString clave;
    // The lookup is tried first as a key or code. Failing that, a description with a similarity
    // above 0.6 opens the search, and the score is shown in LabelPartidas.
    if (!tecleada.isEmpty() && tecleada != kClaveComentario && LocalizaProducto(inventario, tecleada))
      clave = FilaNuevo(inventario, "CLPRO_I").AsString();
    if (clave.isEmpty() && !tecleada.isEmpty() && tecleada != kClaveComentario) {
      const double parecido = SemejanzaDescripcion(inventario, tecleada);
      inventario.SetIndexName(QStringLiteral("ICLPRO"));
      if (parecido > 0.6) {
        LabelPartidas->setText(TextoReal(parecido));
        QString elegida;
        BuscaProductoPorOrden(tecleada, 1, 2, true, elegida);
        if (!elegida.isEmpty() && elegida != kClaveComentario && inventario.FindKey({elegida})) clave = elegida;
      }
    }
    if (clave.isEmpty()) {
      if (tecleada != kClaveComentario) {
        if (EstadoFactura.CapturaClaves) {
          TFormaAdvertencia pregunta(this);
          pregunta.Label1->setText(QStringLiteral("El Producto No Se encuentra...¿Desea darlo de Alta?"));
          // The answer that registers the product is this button's.
          pregunta.BotonCaptura->show();
          pregunta.ShowModal();
          // Tag 2 means the user chose to register the product. Even then the line is not resolved
          // in this pass; it is resolved when the key is entered again.
          if (pregunta.Tag() == 2) {
            AltaRapidaProducto(inventario.Carpeta(), tecleada);
            try {
              inventario.Refresh();
            } catch (const plat::Error&) {
            }
          }
        } else {
          MuestraMensaje(QStringLiteral("El Producto No Se encuentra"));
        }
        Detalle->SetSelectedIndex(1);
        // The key editor's Tag is 1 while its key is unresolved and goes back to 0 once the line
        // is accepted or refused.
        EditClave->setProperty("Tag", 1);
        EditClave->setFocus(Qt::OtherFocusReason);
      }
      return;
    }
    EditaFila(d);
    FilaNuevo(d, "CLAVE").SetAsString(clave);
    TRegistroProducto producto = ProductoActual(inventario);
    if (producto.FACTO_I.value_or(0) > 0) {
      // A product with a positive factor asks for the tare, and the net quantity replaces the
      // typed one.
      const double neta = PideTara(FilaNuevo(d, "CANTIDAD").AsFloat(), *producto.FACTO_I, producto.EXIFA_I.value_or(0));
      EditaFila(d);
      FilaNuevo(d, "CANTIDAD").SetAsFloat(neta);
    }
    AcumulaReservasFactura();
    // The inventory table is repositioned because VerificaExistenciaFactura reads EXIST_I and
    // LIPRO_I from its current row.
    inventario.FindKey({clave});
    const bool alcanza = VerificaExistenciaFactura();
    EditaFila(d);
    // The line is refused only when every condition holds. It then stays in edit with a key but no
    // product, so NuevaPartidaFactura adds no line after it.
    if (!alcanza && producto.LIPRO_I.toUpper() != kLineaServicio &&
        EstadoFactura.FacturarSinExistencias == QStringLiteral("N") && !SinControlExistencia(Base->currentText())) {
      EditClave->setProperty("Tag", 0);
      return;
    }
    FilaNuevo(d, "PRODUCTO").SetAsString(producto.DSCPR_I);
    const double factor = FactorDeProducto(producto);
    FilaNuevo(d, "FACTOR").SetAsFloat(factor);
    LabelFactor->setText(TextoReal(factor));
    const double cantidad = FilaNuevo(d, "CANTIDAD").AsFloat();
    // A customer price list, or the absence of price policies, uses the list price (list 0 counts
    // as 1); otherwise the volume price for the quantity is used.
    if (EstadoFactura.ListaPrecio > 0 || !EstadoFactura.PoliticasPrecios)
      PrecioPorListaFactura(EstadoFactura.ListaPrecio);
    else
      registro::Escribe(FilaNuevo(d, "PRECIO"), std::optional(PrecioPorVolumen(producto, cantidad, 1.0)));
    if (EstadoFactura.DescuentosClienteLinea) {
      const double descuento = DescuentoClienteLinea(CarpetaDatos(), EditCLCLI_F->text(), producto.LIPRO_I);
      const Dinero publico = producto.PPUBL_I.value_or(Dinero());
      // The customer's line discount overrides that price. Example: a public price of 200 with a
      // 15% discount gives 170.
      registro::Escribe(FilaNuevo(d, "PRECIO"), std::optional(publico - publico * (descuento / 100)));
    }
    FilaNuevo(d, "UNIDAD").SetAsString(producto.UMEDI_I);
    // A kit's line, as the sale screen marks it: its save writes the
    // components.
    if (db::Campo* tipo = d.FindField(QStringLiteral("TIPO")))
      tipo->SetAsString(producto.KITXX_I == u"S" ? QStringLiteral("K") : QString());
    const double precio = FilaNuevo(d, "PRECIO").AsFloat();
    FilaNuevo(d, "IMPORTE").SetAsFloat(cantidad * precio - FilaNuevo(d, "DESCUENTO").AsFloat() * cantidad * precio / 100);
    const double impuesto = producto.PIVA1_I.value_or(0);
    FilaNuevo(d, "IMPUESTO").SetAsFloat(impuesto);
    FilaNuevo(d, "DESCUENTO").SetAsFloat(producto.DESCU_I.value_or(0));
    if (const auto costo = CostoDeProducto(producto)) {
      // The cost is stored net of tax. Example: a cost of 116 with a 16% tax gives 116 / 1.16 =
      // 100.
      registro::Escribe(FilaNuevo(d, "COSTO"), std::optional(*costo * (1 / (1 + impuesto / 100))));
    }
    // After posting, totals are recalculated with their errors ignored, then the amount is rounded
    // with 4 and posted again.
    d.Post();
    try {
      CalculaTotalesFactura();
    } catch (const std::exception&) {
    }
    Detalle->SetSelectedIndex(1);
    EditaFila(d);
    FilaNuevo(d, "IMPORTE").SetAsFloat(Redondea(4, FilaNuevo(d, "IMPORTE").AsFloat()));
    d.Post();
    // While the packing editor is visible no new line is appended.
    if (!EditEmpaque->isVisible()) NuevaPartidaFactura();
    EditClave->setProperty("Tag", 0);
  } catch (const std::exception&) {
    MuestraMensaje(QStringLiteral("Error en la Clave"));
    EditClave->clear();
    try {
      PostPendiente(d);
    } catch (const std::exception&) {
    }
    Detalle->SetSelectedIndex(1);
  }
  // Focus goes to the quantity only after a resolved line or a caught error; the early returns
  // skip this step.
  EditCantidad->setFocus(Qt::OtherFocusReason);
}
