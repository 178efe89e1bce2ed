#pragma once
// The payable account of one purchase receipt, "Consulta de Movimientos por
// Documento (CxP)": the rows of Cuepagar.DBF (data folder, tag NUCOM) whose
// NUCOM_CP is the number in Factura, their balance (OPERA_CP "A" subtracts
// IMCUE_CP, any other value adds it; nothing for a cancelled receipt),
// whether it is owed ("Deudor") or settled ("Saldada"), the supplier and
// dates of the first row and how late
// the account is. A number without rows leaves the grid empty and the
// labels as they were.
//
// Before an account is shown, and before a command shows one of its rows,
// the unfinished work dead stations of any PC left on its receipt (a "Pago
// Masivo" among it) is finished, so what it shows is what is owed.
//
// Rows are typed into the grid and saved as it posts them: entering
// "Movimiento" ties the row to the receipt (number, supplier, dates);
// entering "Concepto" looks the concept number up in concepto.dbf and
// proposes the account's balance as the amount ("El Movimiento No Se
// Encuentra" and back to "Movimiento" when there is none); F2 in
// "Movimiento" fills the row from the concept catalogue. A row keeps its
// amount in IMCUE_CP and in the charge or payment column of its kind:
// what is typed in that column is the amount.
//
// "&Nuevo", "&Eliminar" and "&Guardar" open the movement editor
// (MovimientoCxP.h) on a new row, the current row to delete and the current
// row to change. Whenever a row is saved or deleted, here or in the editor,
// the account's balance is stored in its charge row and in its receipt
// (CuentaPagar.h); loading an account writes nothing. "&Imprimir" prints the
// account on the line printer.
//
// Created at start-up; borderless, dragged by its title. The payables query
// opens it (and the purchase window's payments button may) through
// MuestraCxPDocumento and shows it modally.

#include "foundation/dinero.h"
#include "platform/ui/Forma.h"

#include <QString>
#include <QVariantHash>

#include <memory>

class DiarioReclamado;
class QLabel;
class QLineEdit;
class QPushButton;
namespace db {
class Dataset;
class Tabla;
}  // namespace db
namespace ui {
class FuenteDatos;
class Panel;
class RejillaDatos;
}  // namespace ui

inline const QString kMovimientoNoEncontrado = QStringLiteral("El Movimiento No Se Encuentra");
// The receipt's charge row (concept 51) is its total: its amount and its
// concept change only with the receipt.
inline const QString kCargoCompraNoSeCambia = QStringLiteral(
    "El cargo de la compra %1 es su total: su importe y su concepto no se cambian aquí, solo al modificar la compra");

// Concept 51 is the receipt's charge, written by its save: no other row of
// its account takes it.
inline const QString kConceptoCargoSoloCompra = QStringLiteral(
    "El concepto 51 es el cargo que guarda la compra %1: no se usa para otro movimiento de su cuenta");

class TFormaCxPDetalle : public ui::Forma {
  Q_OBJECT
 public:
  // The first one made becomes the global instance (FormaCxPDetalle).
  explicit TFormaCxPDetalle(QWidget* owner = nullptr);

  ui::Panel* Panel3;  // title: drags the window
  QLabel* Label5;
  ui::Panel* Panel4;  // closes the window
  QLineEdit* Factura;  // "Compra"
  QLabel *ClaveCliente, *FechaAplicacion, *FechaVencimiento, *tiempo, *Estado, *SaldoE, *Saldo;
  QPushButton *BotonNuevo, *BotonElimina, *BotonCambios, *BotonImprime, *BotonSalir;
  ui::RejillaDatos* Detalle;

  db::Tabla* TablaCxP;        // Cuepagar.DBF, NUCOM
  db::Tabla* TablaConceptos;  // concepto.dbf, for the concept lookups
  ui::FuenteDatos* FuenteCxP;

  // The balance of the account on screen.
  Dinero SaldoCuenta;

  // Loads the account of the receipt `numero` (the tables prepared first).
  void MuestraCxPDocumento(const QString& numero);
  // Loads the account of `numero` and prints its statement on the line
  // printer document the caller began and ends.
  void ImprimeCuentaPagarDocumento(const QString& numero);
  // "Ha Ocurrido un Error al Abrir una de las Bases de Datos." when the
  // table does not open.
  void AbreTablasCxPDetalle();
  // The account of the number typed shown. A look the user asks for
  // (`terminaDetenido`) first finishes a payment this window stopped; the
  // refresh after the movement editor does not, so a payment it just
  // stopped is told once.
  void CargaCuentaPagar(bool terminaDetenido = true);
  // The balance of the account's rows in the file (none for a cancelled
  // receipt), shown with its state.
  void CalculaSaldoCxP();
  void MuestraEncabezadoCxP();
  void MuestraVencimientoCxP();
  // The statement: heading, column titles, rows, balance and a rule.
  void ImprimeEstadoCuentaPagar();

  // Commands.
  void BotonNuevoClick();
  void BotonEliminaClick();
  void BotonCambiosClick();
  void BotonImprimeClick();

 protected:
  void FormActivate() override;
  void FormCloseQuery(bool& puedeCerrar) override;
  // Closed, the window keeps no table open; its next use prepares it again.
  void FormClose() override;

 private:
  void CreaComponentes();
  void ConectaEventos();
  void DetalleColEnter();
  void DetalleKeyDown(int& tecla);
  // The receipt's number, supplier and dates into the current row.
  void CompletaMovimientoCxP();
  // The balance of the account shown stored in its charge row and its
  // receipt (a failure told), ending the unit of work the row began; the
  // receipt held is let go.
  void GuardaSaldoCxP();
  // The receipt of the account shown taken (trabajos::TomaEncabezado, its
  // row locked within the table layer's bounded wait) before a row of its
  // account is posted or deleted, in a unit of work journaled in the
  // company's folder of unfinished work, until its balance is stored: the
  // row and the balance it leaves are one unit, which a station of any PC
  // finishes after a kill, and a payment here and a cancel or a change of
  // the receipt on another station never overlap. trabajos::Rechazo, the
  // row not written, when another station holds it or when it is
  // cancelled (a cancelled receipt takes no movement). An account without
  // its receipt holds nothing.
  void TomaRecepcionCxP();
  // The receipt let go; a unit whose balance failed after its row was
  // written stays with the window (TerminaPagoDetenido).
  void SueltaRecepcionCxP();
  // A payment of this window whose balance could not be stored (a full
  // disk) finished: the balance its rows leave stored, and the user told.
  // Errors reach the caller, the unit still kept.
  void TerminaPagoDetenido();
  // The same, a failure told as the payment still stopped.
  void TerminaPagoDetenidoDiciendo();
  // The receipt number of the payment this window stopped, if any.
  QString PagoDetenido() const;
  // The receipt `numero` as the journals of unfinished work name it.
  static QString ClaveRecepcion(qint64 numero);
  // Before a command shows a row of the account: what dead stations left
  // half done finished. False when the command must not go on: a live
  // station's work holds the receipt (told), or something was finished
  // (the account is shown again, as that work left it).
  bool DespejaCuentaCxP();
  // The concept, amount and kind of the current row as the file holds it
  // (a row being appended: as typed).
  QVariantHash FilaGuardada(const db::Dataset& fila) const;
  // The record of the account's charge row (LeeCuentaPagar), 0 without one.
  qint64 RegistroCargo() const;
  // The row stands on the account's charge row as the file holds it.
  bool EsFilaCargo(const db::Dataset& fila) const;
  // plat::Error when the row being posted is the receipt's charge and its
  // concept, amount or kind differ from the file's (kCargoCompraNoSeCambia),
  // or when any other row carries concept 51 (kConceptoCargoSoloCompra).
  void RechazaCambioDeCargo(const db::Dataset& fila) const;
  bool HayCuenta() const;
  qint64 NumeroCompra(bool* valido = nullptr) const;

  QString ultimoImporte_;  // IMCUE_CP, CARGO_CP or ABONO_CP: the last written in the row being edited
  std::unique_ptr<db::Tabla> recepcion_;  // the receipt held (TomaRecepcionCxP), else null
  std::unique_ptr<DiarioReclamado> diarioPago_;  // the unit of the row being written, with its claim
  bool filaEscrita_ = false;                     // the unit's row was posted or deleted
};

inline TFormaCxPDetalle* FormaCxPDetalle() { return ui::InstanciaDe<TFormaCxPDetalle>().data(); }
