#pragma once
// The receivable account of one remission, "Cuentas X Cobrar": the
// remission header, its movements from CucobrarRemision.DBF, the balance,
// whether it is owed ("Deudor") or settled ("Saldada") and how late it is.
// The sale screen's "CxC" makes the window, loads a remission with
// MuestraCxCRemision, shows it modally and frees it.
//
// Tables: the movements (TablaCxC, CucobrarRemision.DBF on tag ICUECOB) and
// the document headers (TablaFactura, Remision.dbf or the table named by
// configuration line 68, on tag INUMENC) in the remission folder (line 63,
// else the data folder); a header table named by line 68 in the data
// folder, as is the customer table (TablaClientes, the header table of the
// printed account). The account of a header is the rows whose NUFAC_CC is
// its number and, when the header has a control number, whose CONTROL is
// that control.
//
// Balance: the remission total IMTOD_F plus the charges less the payments,
// to cents. Loading and browsing accounts only show it: they write nothing
// of their own, but first finish the unfinished work dead stations of any
// PC left (trabajos::TerminaMuertos), so the account shown is whole.
// Every change of the movements (Nuevo, Cambio, Borrar) stores it back into
// the first movement (SALDO_CC) and the header (SALDO_F, ABONO_F = total
// less balance, FEPAG_F = due date of the last movement) and marks the
// header paid ("G") when it owes nothing and no other status stands, or
// takes the paid mark off when it owes again; its last movement deleted,
// the header owes its total again (SALDO_F = IMTOD_F, ABONO_F 0) and loses
// the paid mark. The movement and the balance are one unit of work under
// the remission's claim (PagoRemision.h): a remission cancelled, or held
// by another station (in change, being cancelled or invoiced), takes no
// movement, and the user is told which. Loading a remission without
// movements stores nothing.
// Movements are added, changed and deleted through the entry
// window (CucobraRemision.h): Nuevo (F9), Cambio, Borrar (right 27; the
// deletion logged in Bitacora\R-<number>.bit of the data folder when line
// 85 is "S"). The grid only shows; nothing is typed into it.

#include "customers/CuentasCobrar.h"
#include "foundation/dinero.h"
#include "platform/ui/Forma.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TFormaRemCuCobra;
namespace db {
class Tabla;
}
namespace ui {
class EtiquetaDatos;
class FuenteDatos;
class Panel;
class RejillaDatos;
}  // namespace ui

// The window's globals.
extern QString FormatoCxCDetallada;    // <program folder>\consulta\<line 39>
extern QString ControlCuentaRemision;  // control number of the account shown

class TFormaRemCxCDetalle : public ui::Forma {
  Q_OBJECT
 public:
  // The first one made becomes the global instance (FormaRemCxCDetalle).
  explicit TFormaRemCxCDetalle(QWidget* owner = nullptr);

  ui::Panel* Panel1;
  QLineEdit* Factura;  // the remission number (read-only)
  QLabel *ClaveCliente, *NombreCliente, *FechaAplicacion, *FechaVencimiento, *FechaV, *tiempo, *Estado, *SaldoE;
  ui::EtiquetaDatos *DBText3, *DBText4, *DBEdit1, *DBEdit2;  // CLDOC_F, FEVEN_F, IMTOD_F, SALDO_F
  QPushButton *BotonCxC, *BotonElimina, *BotonCambios, *BotonImprime, *BotonSalir;
  QToolButton *SpeedButton1, *SpeedButton2;  // previous and next remission
  QLabel* Usuario;                           // hidden: the user number
  ui::Panel* Panel2;
  ui::RejillaDatos* Detalle;
  ui::Panel* Panel3;
  QLabel* Saldo;

  db::Tabla* TablaCxC;
  db::Tabla* TablaFactura;
  db::Tabla* TablaClientes;
  ui::FuenteDatos* FuenteCxC;
  ui::FuenteDatos* FuenteFactura;

  // Configuration line 85 is "S" (read at creation).
  bool BitacoraCxC = false;
  // The balance of the last computation.
  Dinero SaldoCuenta;

  // Loads the account of the remission `numero` whose header has the
  // control `control` (the next header of the number when the first found
  // has another).
  void MuestraCxCRemision(const QString& numero, const QString& control);
  // Points the tables that are closed at their folders and opens them
  // (line 68 names the header table); a table that does not open shows
  // "Ha Ocurrido un Error al Abrir una de las Bases de Datos.".
  void AbreTablasDetalleCxC();
  // The account of the number in Factura and ControlCuentaRemision: the
  // header, the movement rows, the balance, the labels and the due state.
  void CargaCuentaRemision();
  // The balance of the account shown, with its state and due labels.
  void SaldoCuentaRemision();
  void EncabezadoCuentaRemision();
  void VencimientoCuentaRemision();
  // The movement the entry window accepted, as it holds it in TablaCxC
  // (being inserted or edited; for a delete, the row to delete), written
  // by the window's command (Tag: 1 new, 2 change, 3 delete) as one unit of
  // work under the remission's claim with the balance it leaves
  // (PagoRemision.h); the edit of the row is given up either way. False,
  // the user told why and nothing written, when the remission is
  // cancelled, held by another station or gone.
  bool EscribeMovimiento();

  // Commands.
  void BotonCxCClick();
  void BotonCambiosClick();
  void BotonEliminaClick();
  void BotonImprimeClick();
  void SpeedButton1Click();
  void SpeedButton2Click();
  // Ctrl+B: a header found by number.
  void BuscaDocumento();

 protected:
  void FormActivate() override;
  void FormCloseQuery(bool& puedeCerrar) override;
  void FormKeyDown(int& tecla, Qt::KeyboardModifiers shift) override;

 private:
  void CreaComponentes();
  void ConectaEventos();
  // The entry window bound to the movement row, with its title and the
  // account's customer; shown modally.
  void MuestraEntrada(TFormaRemCuCobra& entrada, const QString& titulo);
  // The header table stood on a header: its number into Factura, its
  // control kept, the account loaded.
  void CargaDeEncabezado();
  void MueveEncabezado(bool adelante);
  // PgUp and PgDn in Factura.
  void SumaNumero(int paso);
  bool HayEncabezado() const;
  bool HayCuenta() const;
  // Before a movement of the account is added, changed or deleted: what
  // dead stations left unfinished on the remission is finished first;
  // false, the user told which station, when a live station's unfinished
  // work holds it or a dead one's cannot be finished here.
  bool TerminaTrabajosCuenta();
  // The remission shown is cancelled ("C"): it owes nothing and its
  // account takes no movement.
  bool RemisionCancelada() const;
  // Before a movement is typed: false, the user told at once, when the
  // remission is cancelled.
  bool AdmiteMovimientos();
  // The movement the user stands on put into edit for its entry window:
  // false when another station deleted or holds it, the user told in
  // words of the remission and the account shown again.
  bool EditaMovimiento();
  // The account's movements added up; SaldoCuenta set (0 for a cancelled
  // remission).
  SumaCuenta SumaCuentaRemision();
  // SaldoCuenta in the balance labels, its state and the due labels.
  void MuestraSaldoRemision();
  // After a command: the account loaded again from the file under the
  // control its header holds now.
  void RecargaCuenta();
  // The movement this window stopped, finished since (here or by another
  // station), told once.
  void DiceMovimientoTerminado();
  // Before every command: the header read afresh; when a change of the
  // remission saved meanwhile (here or at another station) filed it under
  // a new control, the account of that control loaded (its balance shown),
  // on the movement the user stood on. False, and the command does not
  // run, for a command on a movement (`deUnMovimiento`) when the window
  // stood on none of the account's: the account is shown, and the user
  // told to choose the movement again.
  bool SigueDocumento(bool deUnMovimiento = false);

  bool hayEncabezado_ = false;  // the header table stands on the account's header
  // A movement of the command in course stopped after its first write: the
  // refresh that ends the command leaves it (already told) to the next look.
  bool movimientoDetenido_ = false;
  // The movement this window stopped, until it is told finished: its
  // journal's name and its remission's number.
  QString diarioDetenido_, remisionDetenida_;
  QString controlCuenta_;       // the control the account's rows are filtered by
};

inline TFormaRemCxCDetalle* FormaRemCxCDetalle() { return ui::InstanciaDe<TFormaRemCxCDetalle>().data(); }
