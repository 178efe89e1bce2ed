#include "salesdocs/RangoDocumentos.h"

#include "foundation/dialogos.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/ui/Componentes.h"
#include "pos/CaptuRap.h"
#include "pos/CaptuRap_comun.h"
#include "salesdocs/BuferVenta.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TFormaRango::TFormaRango(QWidget* owner) : ui::Forma(owner) {
  setObjectName(QStringLiteral("FormaRango"));
  setWindowTitle(QStringLiteral("Rango de Documentos "));
  auto* capa = new QVBoxLayout(this);

  auto* filaRango = new QHBoxLayout;
  filaRango->addWidget(new QLabel(QStringLiteral("De"), this));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setToolTip(QStringLiteral("ej. 3-8 ó 5,7,8,9"));
  filaRango->addWidget(Edit1);
  capa->addLayout(filaRango);

  // The two dates of the period are part of the window but play no part.
  for (const QString& etiqueta : {QStringLiteral("Inicio"), QStringLiteral("Final")}) {
    auto* fila = new QWidget(this);
    auto* capaFila = new QHBoxLayout(fila);
    capaFila->addWidget(new QLabel(etiqueta, fila));
    capaFila->addWidget(new QDateEdit(fila));
    fila->hide();
    capa->addWidget(fila);
  }

  auto* grupo = new QGroupBox(QStringLiteral("Documento A Generar"), this);
  auto* capaGrupo = new QVBoxLayout(grupo);
  const auto opcion = [&](const char* nombre, const QString& titulo) {
    auto* r = new QRadioButton(titulo, grupo);
    r->setObjectName(QString::fromLatin1(nombre));
    capaGrupo->addWidget(r);
    return r;
  };
  Factura = opcion("Factura", QStringLiteral("Factura"));
  Remision = opcion("Remision", QStringLiteral("Remisión"));
  Pedido = opcion("Pedido", QStringLiteral("Pedido"));
  capa->addWidget(grupo);

  auto* botones = new QHBoxLayout;
  BitBtn1 = new QPushButton(QStringLiteral("Generar"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
  BitBtn2->setProperty("Cancel", true);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  botones->addWidget(BitBtn1);
  botones->addWidget(BitBtn2);
  capa->addLayout(botones);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

void TFormaRango::HabilitaPorBase(const QString& base) {
  const bool cotizacion = base == QStringLiteral("Cotización");
  Factura->setEnabled(cotizacion || base == QStringLiteral("Pedido") || base == QStringLiteral("Remisión"));
  Remision->setEnabled(cotizacion || base == QStringLiteral("Pedido"));
  Pedido->setEnabled(cotizacion);
}

QChar TFormaRango::LetraElegida() const {
  for (const QRadioButton* r : {Factura, Remision, Pedido})
    if (r->isChecked() && r->isEnabled()) return r->text().at(0);
  return QChar();
}

void TFormaRango::BitBtn1Click() {
  if (LetraElegida().isNull()) {
    MuestraMensaje(QStringLiteral("Elija el documento a generar"));
    return;
  }
  SetTag(1);
  Close();
}

void TFormaRango::BitBtn2Click() {
  SetTag(0);
  Close();
}

std::optional<EleccionRango> PideRangoDocumentos(QWidget* padre, const QString& base) {
  TFormaRango forma(padre);
  forma.HabilitaPorBase(base);
  forma.SetTag(0);
  forma.ShowModal();
  if (forma.Tag() != 1) return std::nullopt;
  return EleccionRango{forma.LetraElegida(), forma.Edit1->text()};
}

namespace {

// The customers and payment types of the range's documents in the header
// table `archivo` of `carpeta` that are not the new document's: "cliente 20
// (Crédito)", each once.
QStringList OtrosClientesDeRango(const QString& carpeta, const QString& archivo, const QString& rango,
                                 const QString& cliente, const QString& pago) {
  db::Tabla encabezados;
  encabezados.SetCarpeta(carpeta);
  encabezados.SetNombreTabla(archivo);
  encabezados.SetIndexName(QStringLiteral("INUMENC"));
  encabezados.SetReadOnly(true);
  encabezados.Open();
  QStringList otros;
  for (const ParteRango& parte : ExpandeListaDocumentos(rango)) {
    for (const qint64 numero : ExpandeIntervalo(encabezados, parte)) {
      if (!encabezados.FindKey({numero})) continue;
      const QString suCliente = encabezados.FieldByName(QStringLiteral("CLCLI_F")).AsString().trimmed();
      const QString suPago = encabezados.FieldByName(QStringLiteral("PAGOX_F")).AsString().trimmed();
      if (suCliente == cliente.trimmed() && suPago == pago.trimmed()) continue;
      const QString otro = QStringLiteral("cliente %1 (%2)").arg(suCliente, suPago.isEmpty() ? QStringLiteral("sin tipo de pago") : suPago);
      if (!otros.contains(otro)) otros << otro;
    }
  }
  return otros;
}

}  // namespace

void RangodeDocumentos1Click(TFormaCapturaRapida& p) {
  const std::optional<EleccionRango> eleccion = PideRangoDocumentos(&p, p.Base->currentText());
  if (!eleccion) return;
  const QChar letra = eleccion->letra;
  const QString& rango = eleccion->rango;
  // An invoice of remissions is one made from them: their stock left with
  // them, and one already invoiced is not invoiced again.
  const bool deRemisiones = letra == u'F' && p.Base->currentText() == QStringLiteral("Remisión");

  // The range is expanded and its live lines counted in the line table on
  // screen before anything is written: a refused range leaves no header.
  int vivas = 0;
  try {
    vivas = CuentaPartidasDeRango(p.TablaFacturaD->Carpeta(), p.TablaFacturaD->NombreTabla(), rango, deRemisiones);
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
    return;
  }
  if (vivas == 0) {
    MuestraMensaje(kSinDocumentosRango);
    return;
  }
  p.FacturaDeRemisiones = deRemisiones;

  p.DocumentoOrigen = CodigoOrigen(QString(letra), p.EditCLDOC_F->text());
  p.LineasDeRango = true;
  ui::SetTag(p.Base, 1);
  const QString base = p.Base->currentText();
  const QString carpetaOrigen = p.TablaFacturae->Carpeta();
  const QString encabezadosOrigen = p.TablaFacturae->NombreTabla();
  try {
    GuardaVentaEnBufer(p, letra);
    CargaVentaDeBufer(p, letra, rango);
  } catch (const plat::Error& e) {
    // Refused while it loaded (a remission another station's work took
    // since it was counted): nothing was written; the screen goes back.
    MuestraMensaje(e.mensaje());
    DescartaDerivado(p);
    p.Base->setCurrentText(base);
    p.BaseChange();
    return;
  }
  p.HabilitaCaptura();
  p.EditCLDOC_F->setFocus(Qt::OtherFocusReason);
  p.DocumentoNuevo = true;
  EditaFila(*p.TablaFacturae);
  p.HabilitaBotonesCaptura(false, false, true, true, false, false, false);
  // The new document carries the customer and payment type of the one that
  // was on screen: said when the range's documents have others, so the
  // cashier sets them before saving.
  try {
    const QString cliente = p.EditCLCLI_F->text();
    const QString pago = p.TipoPago->currentText();
    const QStringList otros = OtrosClientesDeRango(carpetaOrigen, encabezadosOrigen, rango, cliente, pago);
    if (!otros.isEmpty())
      MuestraMensaje(QStringLiteral("El documento nuevo lleva el cliente %1 (%2) del documento que estaba en pantalla, "
                                    "pero el rango tiene documentos del %3: escriba el cliente y el tipo de pago "
                                    "que correspondan antes de guardar")
                         .arg(cliente.trimmed(), pago.trimmed().isEmpty() ? QStringLiteral("sin tipo de pago") : pago.trimmed(),
                              otros.join(QStringLiteral(", del "))));
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
  }
}
