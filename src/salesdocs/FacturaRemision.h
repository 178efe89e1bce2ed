#pragma once
// An invoice made from the remission shown on the sale screen (Generar >
// "Factura" and "Factura e Imprimir").
//
// "Factura" writes the invoice straight into the invoice tables (FacturaE /
// FacturaD of the data folder, or of the folder rutaf.dat names), as one
// unit of work of the station (UnidadTrabajo.h): the remission taken and
// checked under its claim (live, billed by no live invoice, still the
// version the screen shows), the header copied from the remission's as the
// screen shows it (with a control of its own), numbered the highest invoice
// + 1 under the table's numbering lock, then one line per captured line with
// a key, then the remission marked REMIS_F "F" + the number, then the
// customer's balance raised, as every invoice made from remissions raises it. When a step before the mark
// fails, what was written is removed, the remission stays unmarked (it can
// be invoiced again) and the user is told why. A paid invoice then gets its
// receipt row in Cucobrar.dbf (a failure there is ignored: the invoice
// stands), and the remission its log line. A station killed at any write
// finishes the invoice, each row once, when the sale screen is next
// activated (or goes on undoing one it was undoing). The merged invoice of
// "Agregar Documento" (HotReporte.h) is written by the same unit.
//
// "Factura e Imprimir" (shown when configuration line 86 is "S") asks
// first, converts the document into a new invoice through the buffer files
// and saves it with the screen's ordinary save (the number kept) as an
// invoice made from remissions: no stock and no movement rows (the
// remission took them), its lines marked "F", the remission taken by the
// save before its first write and marked invoiced by it. It comes back to
// the remission and prints nothing; a save refused leaves no invoice.

#include "foundation/UnidadTrabajo.h"
#include "foundation/ValoresFila.h"
#include "platform/db/Tabla.h"
#include "pos/PartidasDocumento.h"
#include "pos/RemisionFacturada.h"

#include <QLabel>
#include <QString>

#include <functional>

class QWidget;
class TFormaCapturaRapida;

inline const QString kDocumentoYaFacturado = QStringLiteral("El Documento ya se FACTURO...");
inline const QString kClienteNoExisteFactura =
    QStringLiteral("La Clave del Cliente no EXISTE es necesario darla de alta para Facturar");

// `remisiones`, when given, are what the invoice bills in place of the
// document shown (the unbilled sales put their lines into a new document).
void Factura1Click(TFormaCapturaRapida& p, const facturacion::RemisionesFacturadas* remisiones = nullptr);
void FacturaeImprimir1Click(TFormaCapturaRapida& p);

// An invoice made from remissions, as its unit of work writes it.
struct FacturaDeRemisiones {
  ValoresFila encabezado;                        // its header's fields (CLDOC_F set when written)
  QList<ValoresFila> lineas;                     // each line's fields (CLDOC_FD set when written)
  facturacion::RemisionesFacturadas remisiones;  // those it bills, as their lines were read
  facturacion::Forma forma = facturacion::Forma::Remision;
  ValoresFila cobro;            // the receipt row of a paid "Factura"; empty for none
  bool monedaNacional = false;  // its remission takes the national currency when it has none
  QString nota;                 // the document that notes it (DESTI_F): folder, table, record, a line each
  QString remision;             // the remission whose log line tells it; empty for none
  QString nombre;               // the user of that line
};
// The invoice written as one unit of work of the screen's station
// (FacturaRemision<n>.jnl): its remissions taken first, each checked under
// its claim (facturacion::Facturacion), then the header numbered the
// highest + 1 under the numbering lock, the lines, the remissions marked,
// then what follows the marks. When a remission is refused or a step
// before the marks fails nothing of it stays and the error (its Spanish
// message naming the remission) reaches the caller. Returns its number.
qint64 EscribeFacturaDeRemisiones(TFormaCapturaRapida& p, const FacturaDeRemisiones& f);
// Generar > "Factura": the invoice of the remission shown, header and
// lines as the screen shows them, written as above; refused when the
// remission is no longer `version` (trabajos::Version::Texto of the row as
// the screen read it; its row now when empty). Its number. With
// `remisiones` it bills those instead.
qint64 GeneraFacturaDeRemision(TFormaCapturaRapida& p, const QString& version = {},
                               const facturacion::RemisionesFacturadas* remisiones = nullptr);
// The values of one invoice line per capture row with a key (all but its
// number, CLDOC_FD).
QList<ValoresFila> CopiaPartidasAFactura(TFormaCapturaRapida& p, qint64 control);
// The values of the receipt row of an invoice not sold on credit, from the
// remission row (all but the invoice number, NUFAC_CC), under the invoice's
// own `control`.
ValoresFila CobroFactura(const db::Dataset& remision, qint64 control);
// The receipt row appended to the open receivables table as the step "C"
// of the invoice's unit of work, NUFAC_CC the invoice number.
void RegistraCobroFactura(UnidadTrabajo& unidad, db::Tabla& cuentas, const ValoresFila& cobro, qint64 numero);
// The invoice's unit of work of the screen's station (FacturaRemision<n>.jnl
// of the company's folder of unfinished work, claimed while the screen
// lives); null without a station.
UnidadTrabajo* DiarioFactura(TFormaCapturaRapida& p);
// An invoice the screen's station left unfinished (killed at any of its
// writes) finished, or undone when it was being undone; false after a
// message when it could not be (it stays for the next try).
bool TerminaFacturaRemisionPendiente(TFormaCapturaRapida& p);
// The same for the journal station `estacion` left in the screen's program
// folder (the caller holds that station: its screen died, or it is this
// screen's, whose journal of the company's folder goes first); the invoice
// finished is written to the event log.
bool TerminaFacturaRemisionPendiente(TFormaCapturaRapida& p, int estacion);
// The journal file of station `estacion`'s invoices of a remission.
QString DiarioFacturaRemision(int estacion);

// "Esta Seguro que Desea GENERAR LA FACTURA ?": true when answered "Si".
bool ConfirmaGenerarFactura(QWidget* padre);
// The customer's name, addresses, RFC and postal code (the row `cliente`
// stands on) into a sale window's captions (the sale screen and the legacy
// document window name them alike).
template <class Ventana>
void MuestraClienteFactura(Ventana& p, const db::Dataset& cliente) {
  const std::pair<const char*, QLabel*> captions[] = {{"NOMBR_C", p.Nombre},    {"DIREC_C", p.Direccion},
                                                      {"DIRE2_C", p.Direc2},    {"POBLA_C", p.Poblacion},
                                                      {"RFCXX_C", p.RFC},       {"CPXXX_C", p.CodigoPostal}};
  for (const auto& [campo, etiqueta] : captions)
    etiqueta->setText(cliente.FieldByName(QString::fromLatin1(campo)).AsString());
}
