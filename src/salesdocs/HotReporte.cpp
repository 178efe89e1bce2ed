/*
 * Collects several remissions of the sale screen into one merged invoice. AgregarDocumento1Click
 * checks the shown remission, adds its header and the lines of its CONTROL to the Multiple
 * window's collection, and shows the window modally. The window keeps the raw text of the
 * collection and a view laid out by the first line of Multiple.dat. From it the user can delete a
 * document, cancel, keep collecting or generate. On generate, GeneraFacturaMultiple builds a
 * FacturaDeRemisiones from the first header, the summed amounts and each listed line, and hands it
 * to EscribeFacturaDeRemisiones. The collection is cleared only when that write succeeds.
 */
#include "salesdocs/HotReporte.h"

#include "foundation/TomaDocumento.h"
#include "foundation/ValoresFila.h"
#include "foundation/dialogos.h"
#include "foundation/dinero.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_numero.h"
#include "inventory/CamposRegistro.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/PuertaModal.h"
#include "pos/CaptuRap.h"
#include "pos/CaptuRap_comun.h"
#include "pos/Corte.h"
#include "pos/DocumentosVenta.h"
#include "pos/RemisionFacturada.h"
#include "salesdocs/FacturaRemision.h"
#include "shell/LugarTablas.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// A template file in the program folder; only its first line is read, as comma-ended items whose
// lengths are the view's column widths.
const QString kPlantilla = QStringLiteral("\\Multiple.dat");
// The window's Tag when "Generar Documento" closed it.
constexpr int kGenerar = 1000;
// The header amounts of the merged invoice: the sums of its documents'.
const char* const kImportes[] = {"SUBTO_F", "IMIM2_F", "IMTOD_F", "COSTO_F", "EXENT_F", "IVAX1_F",
                                 "IVAX2_F", "IEPS1_F", "IEPS2_F", "IEPS3_F", "ABONO_F", "SALDO_F"};

// A stored number's text (the table layer's "." form) as money; blank is 0.
Dinero ImporteDeTexto(const QString& texto) {
  // Goes through double: "  12.50 " gives 12.50, while blank or non-numeric text gives an empty
  // Dinero.
  bool ok = false;
  const double valor = texto.trimmed().toDouble(&ok);
  return ok ? Dinero::DeReal(valor) : Dinero();
}

QString Linea(const QStringList& piezas) {
  QString linea;
  // Each piece is followed by "|", so {"A","B"} gives "A|B|" and an empty list an empty line.
  for (const QString& p : piezas) linea += p + u'|';
  return linea;
}

// A row of a dataset: every field's name in field order and its text.
RenglonMultiple RenglonDe(const db::Dataset& datos) {
  RenglonMultiple r;
  for (int i = 0; i < datos.FieldCount(); ++i) {
    r.nombres << datos.Fields(i).Nombre();
    r.valores << datos.Fields(i).AsString();
  }
  return r;
}

// The template's items: each ended by a comma; text after the last one is
// not an item.
QStringList ItemsPlantilla(const QString& plantilla) {
  // E.g. "CLAVE_FD  ,$PRECI_FD   ,x" gives the two items with their padding and drops x; text
  // without a comma gives no items.
  QStringList items = plantilla.split(u',');
  items.removeLast();
  return items;
}

void FilaVista(const QStringList& items, const RenglonMultiple& r, QStringList& vista) {
  QString fila;
  for (const QString& item : items) {
    // Names are trimmed for the lookup, but the untrimmed item's length is the cell width;
    // unmatched items add nothing, and a row without cells is not added.
    const QString nombre = item.trimmed();
    const int p = ColumnaMultiple(nombre, r.nombres);
    if (p > 0) fila += CeldaMultiple(r.valores.value(p - 1), nombre, static_cast<int>(item.size()));
  }
  if (!fila.isEmpty()) vista << fila;
}

}  // namespace

QStringList ColeccionMultiple::Numeros() const {
  QStringList numeros;
  // Deleted documents are left out, so AgregaDocumentoMultiple lets a deleted number be collected
  // again.
  for (const DocumentoMultiple& d : documentos)
    if (!d.eliminado) numeros << d.numero;
  return numeros;
}

QStringList TextoColeccionMultiple(const ColeccionMultiple& coleccion) {
  QStringList lineas;
  // Two lines for the common header, then per document a "*number" line and two lines per line of
  // it; a deleted document keeps two "*" lines per line, so the line count is the same.
  if (coleccion.Vacia()) return lineas;
  lineas << Linea(coleccion.encabezado.nombres) << Linea(coleccion.encabezado.valores);
  for (const DocumentoMultiple& d : coleccion.documentos) {
    lineas << u'*' + d.numero;
    for (const RenglonMultiple& r : d.partidas) {
      if (d.eliminado) lineas << QStringLiteral("*") << QStringLiteral("*");
      else lineas << Linea(r.nombres) << Linea(r.valores);
    }
  }
  return lineas;
}

int ColumnaMultiple(const QString& item, const QStringList& nombres) {
  QString buscado = item;
  // Each "$" is removed and the item is compared with the names in capitals, so items must be
  // written in capitals; e.g. "$PRECI_FD" against {"CLAVE_FD","preci_fd"} gives 2, and no match
  // gives 0.
  buscado.remove(u'$');
  for (int i = 0; i < nombres.size(); ++i)
    if (nombres[i].toUpper() == buscado) return i + 1;
  return 0;
}

QString CeldaMultiple(const QString& valor, const QString& item, int ancho) {
  QString celda;
  // A value longer than the width is cut to it, even a money item, and stays unformatted.
  if (ancho < valor.size()) {
    celda = valor.left(ancho);
  } else if (item.startsWith(u'$')) {
    double numero = 0;
    // A value that is no number is shown as it stands.
    const QString formado = valor.isEmpty()                   ? FormatoMascara(QStringLiteral("###,##0.00"), 0.0)
                            : LeeReal(valor, numero)           ? FormatoMascara(QStringLiteral("###,##0.00"), numero)
                                                               : valor;
    // Money is right-aligned in width + 1 characters: 1234.5 at width 12 formats to "1,234.50"
    // with 12 - 8 + 1 = 5 spaces before it; a longer formatted text stands unpadded.
    celda = ancho >= formado.size() ? QString(ancho - formado.size() + 1, u' ') + formado : formado;
  } else {
    // Other values are left-aligned in width + 1 characters; every cell then ends in two spaces.
    celda = valor + QString(ancho - valor.size() + 1, u' ');
  }
  return celda + QStringLiteral("  ");
}

QStringList MuestraPartidasMultiple(const QString& plantilla, const ColeccionMultiple& coleccion) {
  QStringList vista;
  if (coleccion.Vacia()) return vista;
  const QStringList items = ItemsPlantilla(plantilla);
  // The first view row is the collection's header, then the lines of each document not deleted.
  FilaVista(items, coleccion.encabezado, vista);
  for (const DocumentoMultiple& d : coleccion.documentos) {
    if (d.eliminado) continue;
    for (const RenglonMultiple& r : d.partidas) FilaVista(items, r, vista);
  }
  return vista;
}

TFormaHotReporte::TFormaHotReporte(QWidget* owner) : ui::Forma(owner) {
  // Only the first window made registers as the form's instance; later ones do not replace it.
  if (!ui::InstanciaDe<TFormaHotReporte>()) ui::InstanciaDe<TFormaHotReporte>() = this;
  setObjectName(QStringLiteral("FormaHotReporte"));
  setWindowTitle(QStringLiteral("Multiple"));
  resize(820, 480);

  auto* capas = new QVBoxLayout(this);
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  Prueba1 = MainMenu1->addAction(QStringLiteral("1"));
  Prueba1->setObjectName(QStringLiteral("Prueba1"));
  capas->setMenuBar(MainMenu1);

  auto* centro = new QHBoxLayout;
  capas->addLayout(centro, 1);
  auto* vistas = new QGridLayout;
  centro->addLayout(vistas, 1);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo2 = new QPlainTextEdit(this);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  for (QPlainTextEdit* m : {Memo1, Memo2}) {
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setFont(QFont(QStringLiteral("Courier New"), 9));
  }
  // Memo1 lies under Memo2, which fills the panel.
  vistas->addWidget(Memo1, 0, 0);
  vistas->addWidget(Memo2, 0, 0);
  // Raised so the template view is the one seen; Memo1 holds the raw collection text behind it.
  Memo2->raise();
  ListaDocumentos = new QListWidget(this);
  ListaDocumentos->setObjectName(QStringLiteral("ListaDocumentos"));
  ListaDocumentos->setMaximumWidth(120);
  centro->addWidget(ListaDocumentos);

  auto* abajo = new QHBoxLayout;
  capas->addLayout(abajo);
  LabelDocu = new QLabel(QStringLiteral("Partidas  0"), this);
  LabelDocu->setObjectName(QStringLiteral("LabelDocu"));
  LabelFacturaFinal = new QLabel(this);
  LabelFacturaFinal->setObjectName(QStringLiteral("LabelFacturaFinal"));
  abajo->addWidget(LabelDocu);
  abajo->addWidget(LabelFacturaFinal);
  abajo->addStretch(1);
  const auto boton = [this, abajo](const char* nombre, const char* texto) {
    auto* b = new QPushButton(QString::fromUtf8(texto), this);
    b->setObjectName(QString::fromLatin1(nombre));
    abajo->addWidget(b);
    return b;
  };
  BitBtn1 = boton("BitBtn1", "Generar Documento");
  BitBtn2 = boton("BitBtn2", "Eliminar");
  BitBtn3 = boton("BitBtn3", "Cancelar Captura");
  BitBtn4 = boton("BitBtn4", "Agregar Otro Documento");

  ui::Conecta(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  ui::Conecta(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  ui::Conecta(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  ui::Conecta(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
}

TFormaHotReporte::~TFormaHotReporte() = default;

void TFormaHotReporte::FormShow() {
  // The close box counts as "Agregar Otro Documento".
  SetTag(0);
  MuestraColeccion();
}

void TFormaHotReporte::MuestraColeccion() {
  Memo1->setPlainText(TextoColeccionMultiple(Coleccion).join(u'\n'));
  // Reread at each display; a missing or empty file gives no items, so the view and its count are
  // empty.
  const QString plantilla = fs::LeeLineas(CarpetaPrograma(kPlantilla)).value(0);
  const QStringList vista = MuestraPartidasMultiple(plantilla, Coleccion);
  Memo2->setPlainText(vista.join(u'\n'));
  // Counts view rows, header row included: a header and three lines show "Partidas  4".
  LabelDocu->setText(QStringLiteral("Partidas  ") + QString::number(vista.size()));
}

void TFormaHotReporte::LimpiaColeccion() {
  // Empties documents, header and list; LabelDocu keeps its last count.
  Coleccion = ColeccionMultiple();
  Memo1->clear();
  Memo2->clear();
  ListaDocumentos->clear();
}

void TFormaHotReporte::AgregaDocumentoMultiple(TFormaCapturaRapida& p) {
  db::Tabla& e = *p.TablaFacturae;
  const QString numero = e.FieldByName(QStringLiteral("CLDOC_F")).AsString();
  const QStringList numeros = Coleccion.Numeros();
  bool rechazado = false;
  // Checked only against documents not deleted; both refusals can show before the return.
  if (numeros.contains(numero)) {
    MuestraMensaje(QStringLiteral("El Documento ya Existe..."));
    rechazado = true;
  }
  // A document with DESFI_F above 0 is refused unless nothing is collected yet, so a discounted
  // one can only come first.
  if (e.FieldByName(QStringLiteral("DESFI_F")).AsFloat() > 0 && !numeros.isEmpty()) {
    MuestraMensaje(QStringLiteral("No se puede agregar más de un documento con descuento..."));
    rechazado = true;
  }
  if (rechazado) return;

  DocumentoMultiple d;
  d.numero = numero;
  d.encabezado = RenglonDe(e);
  // The version the screen showed, read before its lines; a remission
  // another station's work is writing is not collected.
  d.version = facturacion::VersionParaCargar(e, e.NombreTabla());
  // The stored lines of the document, read through a handle of their own so
  // the screen's line table stays as it is.
  db::Tabla lineas;
  ApuntaTabla(lineas, p.TablaFacturaD->NombreTabla());
  lineas.SetReadOnly(true);
  lineas.Open();
  lineas.SetIndexName(QStringLiteral("CLDOC_FD"));
  // Only the lines of this number, and of those only the ones whose CONTROL equals the header's.
  lineas.SetRange({numero}, {numero});
  const QString control = e.FieldByName(QStringLiteral("CONTROL")).AsString();
  db::Campo& controlLinea = lineas.FieldByName(QStringLiteral("CONTROL"));
  for (lineas.First(); !lineas.Eof(); lineas.Next())
    if (controlLinea.AsString() == control) d.partidas << RenglonDe(lineas);

  // The first document added gives the collection's header, which stays even if that document is
  // later deleted.
  if (Coleccion.Vacia()) Coleccion.encabezado = d.encabezado;
  Coleccion.documentos << d;
  ListaDocumentos->addItem(numero);
}

void TFormaHotReporte::BitBtn1Click() {
  // Generation is left to the caller, which runs it after the modal window closes on kGenerar.
  if (!ui::PreguntaSimple(QStringLiteral("Generar el Documento..."))) return;
  SetTag(kGenerar);
  Close();
}

qint64 TFormaHotReporte::GeneraFacturaMultiple(TFormaCapturaRapida& p) {
  db::Tabla& pantalla = *p.TablaFacturae;
  // The fields the invoice tables hold.
  db::Tabla encabezados;
  // Opened only for their field lists: header values and line fields these tables lack are
  // dropped.
  ApuntaTabla(encabezados, QStringLiteral("FacturaE.dbf"));
  encabezados.SetReadOnly(true);
  encabezados.Open();
  db::Tabla partidas;
  ApuntaTabla(partidas, QStringLiteral("FacturaD.dbf"));
  partidas.SetReadOnly(true);
  partidas.Open();

  // The documents still listed, in the order added.
  QStringList listados;
  for (int i = 0; i < ListaDocumentos->count(); ++i) listados << ListaDocumentos->item(i)->text();
  QVector<const DocumentoMultiple*> documentos;
  for (const DocumentoMultiple& d : Coleccion.documentos)
    if (!d.eliminado && listados.contains(d.numero)) documentos << &d;

  QVector<Dinero> sumas(std::size(kImportes));
  for (const DocumentoMultiple* d : documentos)
    for (size_t i = 0; i < std::size(kImportes); ++i) {
      const qsizetype k = d->encabezado.nombres.indexOf(QString::fromLatin1(kImportes[i]));
      if (k >= 0) sumas[static_cast<qsizetype>(i)] += ImporteDeTexto(d->encabezado.valores.value(k));
    }

  const auto dePantalla = [&pantalla](const char* n) -> db::Campo& { return pantalla.FieldByName(QString::fromLatin1(n)); };
  const QString pago = dePantalla("PAGOX_F").AsString();
  // One control number stamps the header and every line.
  const qint64 control = NumeroControl();

  FacturaDeRemisiones f;
  f.forma = facturacion::Forma::Multiple;
  // Each document with the version its lines were collected from.
  f.remisiones.carpeta = CarpetaDeTabla(QStringLiteral("Remision.dbf"));
  // Remission numbers as integers, each with the version read when it was collected.
  for (const DocumentoMultiple* d : documentos) f.remisiones.remisiones.append({d->numero.toLongLong(), d->version});
  // The header: the first document's, its amounts the sums of those listed.
  const auto fija = [&f](const QString& campo, const QVariant& valor) { FijaValor(f.encabezado, campo, valor); };
  const RenglonMultiple& primero = Coleccion.encabezado;
  // Each header field FacturaE has comes from the first collected header; the amounts are then
  // overwritten with the sums.
  for (qsizetype i = 0; i < primero.nombres.size(); ++i)
    if (encabezados.FindField(primero.nombres[i])) fija(primero.nombres[i], primero.valores.value(i));
  for (size_t i = 0; i < std::size(kImportes); ++i)
    if (encabezados.FindField(QString::fromLatin1(kImportes[i])))
      fija(QString::fromLatin1(kImportes[i]), sumas[static_cast<qsizetype>(i)].Texto());
  // The invoice's own time, today's dates and the new control; register, status and invoice
  // reference are then cleared.
  fija(QStringLiteral("HORAF_F"), NumeroFechaHora(fs::Ahora()));
  for (const char* fecha : {"FEDOC_F", "FEVEN_F", "FEENT_F"}) fija(QString::fromLatin1(fecha), fs::Hoy());
  fija(QStringLiteral("CONTROL"), control);
  fija(QStringLiteral("TREGI_F"), QVariant());
  fija(QStringLiteral("STATU_F"), QVariant());
  // An invoice names no invoice of its own.
  fija(QStringLiteral("REMIS_F"), QVariant());
  // CLPED_F takes the number of the document on screen at generation.
  fija(QStringLiteral("CLPED_F"), dePantalla("CLDOC_F").AsString());
  fija(QStringLiteral("PAISX_F"), dePantalla("PAISX_F").Value());
  fija(QStringLiteral("ESTAD_F"), dePantalla("ESTAD_F").Value());
  // METOD_F only when the screen has a payment; otherwise the first header's stays.
  if (!pago.isEmpty()) fija(QStringLiteral("METOD_F"), pago);
  // Every line of the listed documents, whole, with the invoice's control;
  // carried from the remissions, which took their stock (TDOCU_FD "F").
  for (const DocumentoMultiple* d : documentos)
    for (const RenglonMultiple& r : d->partidas) {
      ValoresFila linea;
      for (qsizetype i = 0; i < r.nombres.size(); ++i) {
        const QString& nombre = r.nombres[i];
        // CLDOC_FD is left out of every line, and fields FacturaD lacks are dropped.
        if (!partidas.FindField(nombre) || nombre.compare(u"CLDOC_FD", Qt::CaseInsensitive) == 0) continue;
        QVariant valor = r.valores.value(i);
        if (nombre.compare(u"CONTROL", Qt::CaseInsensitive) == 0) valor = control;
        if (nombre.compare(u"TDOCU_FD", Qt::CaseInsensitive) == 0) valor = QStringLiteral("F");
        linea.append({nombre, valor});
      }
      f.lineas << linea;
    }
  // The screen's document notes the invoice once it stands; a document
  // still in capture does not.
  if (pantalla.State() != db::Dataset::Estado::Insertando && HayFila(pantalla))
    f.nota = pantalla.Carpeta() + u'\n' + pantalla.NombreTabla() + u'\n' + QString::number(pantalla.RecNo());

  // A failed write throws before any label changes; the caller then keeps the collection.
  const qint64 numero = EscribeFacturaDeRemisiones(p, f);
  const QString texto = QString::number(numero);
  MuestraMensaje(QStringLiteral("Se Genero el Documento ") + texto);
  LabelFacturaFinal->setText(texto);
  p.LabelFactura->setText(QStringLiteral("Factura ") + texto);
  return numero;
}

void TFormaHotReporte::BitBtn2Click() {
  QListWidgetItem* item = ListaDocumentos->currentItem();
  // Needs a current, selected item; otherwise nothing happens.
  if (!item || !item->isSelected()) return;
  const QString numero = item->text();
  if (!ui::PreguntaSimple(QStringLiteral("Eliminar las partidas del Documento ") + numero)) return;
  for (DocumentoMultiple& d : Coleccion.documentos)
    if (d.numero == numero && !d.eliminado) d.eliminado = true;
  ui::MensajeSimple(QStringLiteral("Se borraron las partidas del documento ") + numero);
  // takeItem hands the item back, so it is deleted here.
  delete ListaDocumentos->takeItem(ListaDocumentos->row(item));
  MuestraColeccion();
}

void TFormaHotReporte::BitBtn3Click() {
  if (!ui::PreguntaSimple(QStringLiteral("Esta Seguro de Cancelar la Captura..."))) return;
  // Empties the collection; tag 0 makes the caller generate nothing.
  LimpiaColeccion();
  SetTag(0);
  Close();
}

void TFormaHotReporte::BitBtn4Click() {
  // Keeps the collection, so the next remission clicked is added to it.
  SetTag(0);
  Close();
}

void AgregarDocumento1Click(TFormaCapturaRapida& p) {
  db::Tabla& e = *p.TablaFacturae;
  // Nothing to collect without an open header table with a row.
  if (!e.Active() || !HayFila(e)) return;
  // A remission cancelled, billed by a live invoice (of any route), or made
  // from another document (CLPED_F its origin) is not collected.
  if (e.FieldByName(QStringLiteral("STATU_F")).AsString() == QString(kEstadoCancelada)) {
    MuestraMensaje(QStringLiteral("No se Puede Generar Factura de un Documento CANCELADO..."));
    return;
  }
  const QString origen = e.FieldByName(QStringLiteral("CLPED_F")).AsString().trimmed();
  if (const std::optional<facturacion::Cobro> cobro = facturacion::FacturaQueCobra(e)) {
    MuestraMensaje(QStringLiteral("Esta Remisión ya se Facturo en el documento ") +
                   (cobro->factura > 0 ? QString::number(cobro->factura) : cobro->marca));
    return;
  }
  // A numeric CLPED_F passes; any other non-blank origin is refused.
  if (!origen.isEmpty() && !std::all_of(origen.begin(), origen.end(), [](QChar c) { return c.isDigit(); })) {
    MuestraMensaje(QStringLiteral("Esta Remisión ya se Facturo en el documento ") + origen);
    return;
  }
  // The registered window keeps its collection between clicks; without one, a window of this
  // call's own is made and dropped at return with its collection.
  std::unique_ptr<TFormaHotReporte> propia;
  TFormaHotReporte* forma = FormaHotReporte();
  if (!forma) {
    propia = std::make_unique<TFormaHotReporte>();
    forma = propia.get();
  }
  // Added before the template is checked, so the document is collected even when the template is
  // missing and this throws.
  forma->AgregaDocumentoMultiple(p);
  const QString plantilla = CarpetaPrograma(kPlantilla);
  if (!fs::ExisteArchivo(plantilla))
    throw plat::Error(plat::Clase::NoExiste, QStringLiteral("No se encontró el archivo ") + plantilla);
  // Prueba1 is hidden while the window serves this command.
  forma->Prueba1->setVisible(false);
  forma->ShowModal();
  // Closing any way but Generar keeps the collection and ends here.
  if (forma->Tag() != kGenerar) return;
  forma->SetTag(0);
  try {
    forma->GeneraFacturaMultiple(p);
  } catch (const std::exception& error) {
    // Nothing of the invoice is left: the collection stays, to try again.
    ui::MuestraExcepcion(error);
    return;
  }
  // The invoice stands, its documents marked with it: the collection goes.
  forma->LimpiaColeccion();
  // Refreshed so the screen's header shows what the invoice wrote.
  e.Refresh();
}
