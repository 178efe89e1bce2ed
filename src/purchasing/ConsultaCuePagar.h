#pragma once
// "Consulta de Cuentas por Pagar": one supplier at a time with the charges,
// payments and balance of its purchase receipts and the list of those
// receipts (only those that still owe more than 0.01 while "Solo con Saldo"
// is marked), in one currency. A receipt is live while STDOC_O is not "C"
// (blank is live).
//
// The currency box offers "M.N." first, then the other currencies of
// moneda.vrl by name, then any other currency the receipts store; choosing
// one keeps it whatever the box's list becomes. A receipt is of a currency
// when its MONED_O is the currency's name or abbreviation: "M.N." stands
// for the national currency (the record of moneda.vrl named or abbreviated
// "M.N.", else its first record), a blank MONED_O included, so receipts
// stored as "M.N." or under the national currency's name show alike.
//
// The labels total the receipts of the list. The supplier's record keeps
// the totals of all its live receipts, whatever the list shows
// (inventory/TotalesProveedor.h): showing a supplier whose record holds
// others (written by an older program) stores them; otherwise looking
// writes nothing. Closed, the window closes its tables.
//
// Enter or a double click on a receipt (or "&Pagos y Movimientos") opens
// its payable account (CxPDetalle.h). Ver > "Pago Masivo" shows the list of
// receipts to pay at once: "Agregar" adds the receipt under the cursor once,
// "Aplicar" pays in cash, after asking, every listed receipt of the view:
// one CUEPAGAR.DBF row of concept 7 "Efectivo" for its balance at that
// moment and the receipt marked paid, as one unit of work (PagoMasivo.h):
// each receipt is locked before its balance is read, so two stations paying
// it at once pay it once. Before a supplier's receipts are shown (and its
// totals stored), the unfinished work dead stations of any PC left (a
// killed station's run among it) is finished (TerminaTrabajosCuentasPagar).
//
// Created at start-up; the supplier catalogue's "Saldo..." (right 7) shows
// it modeless and positions it on the supplier shown.

#include "foundation/dinero.h"
#include "purchasing/TablasCompras.h"
#include "shell/Moneda.h"
#include "platform/ui/Forma.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenuBar;
class QPushButton;
namespace db {
class Tabla;
}
namespace ui {
class EtiquetaDatos;
class FuenteDatos;
class Navegador;
class Panel;
class RejillaDatos;
}  // namespace ui

// The concept of a cash payment.
inline constexpr int kConceptoPagoEfectivoCxP = 7;

inline const QString kMonedaNacional = QStringLiteral("M.N.");
inline const QString kConfirmaPagoMasivo = QStringLiteral("Esta Seguro de Aplicar los PAGOS ?");

// The record filter of a supplier's receipts as the list shows them: live
// ones (with a balance above 0.01 when `soloConSaldo`) whose MONED_O is one
// of `formas` ("" for a blank currency). Each is spliced as a quoted
// constant, its quotes doubled.
QString FiltroComprasProveedor(bool soloConSaldo, const QStringList& formas);
// The record filter of the payables table: the receipts' charge rows
// (concept 51), only those with a balance when `soloConSaldo`.
QString FiltroCuentasPagar(bool soloConSaldo);

class TFormaConsultaCuePagar : public ui::Forma {
  Q_OBJECT
 public:
  // The first one made becomes the global instance (FormaConsultaCuePagar).
  explicit TFormaConsultaCuePagar(QWidget* owner = nullptr);

  QMenuBar* MainMenu1;
  QAction *Buscar1, *SoloconSaldo1, *PagoMasivo1, *Agregar1, *Aplicar1, *Informacion1, *Salir1;
  ui::Panel* Panel1;
  ui::EtiquetaDatos* ClaveProveedor;  // CLAVE_P
  QLabel *Nombre, *Cargos, *Abonos, *Saldo;
  ui::Navegador* DBNavigator1;
  QComboBox* editDIVIO_CP;
  QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BotonBuscar, *BotonPreliminar, *BotonSalir;
  ui::RejillaDatos* Detalle2;
  QLabel* BarraEstado;
  QListWidget* ListBoxPagos;
  QLabel* LabelTotal;

  db::Tabla* TablaProveedo;  // PROVEEDO.DBF, ICLAPRO
  db::Tabla* TablaCompras;   // COMPRASE.DBF, CLPRV_O
  db::Tabla* TablaDeta;      // Cuepagar.DBF, CLPRO_CP
  ui::FuenteDatos* FuenteProveedo;
  ui::FuenteDatos* FuenteCompras;

  // The bulk-payment total and the payables print format
  // (<program folder>\consulta\<line 20>).
  Dinero TotalPagos;
  QString FormatoCxP;
  // The supplier's totals as last computed.
  Dinero CargosProveedor, AbonosProveedor, SaldoProveedor;

  // Prepares the window when it was not, stands on the supplier nearest to
  // `clave` and shows its receipts and totals. The caller shows the window.
  void PosicionaCuentaProveedor(const QString& clave);
  // The receipts of the supplier shown, by "Solo con Saldo" and currency.
  void FiltraDocumentosProveedor();
  // The totals of the receipts of the view, shown and written into the
  // supplier's record (a failed write is let go).
  void RecalculaSaldoProveedor();
  // Every table pointed at the data folder and opened (each failure logged).
  void AbreTablasCxP();
  // The payables table's record filter, by "Solo con Saldo", switched on.
  void FiltraCuentasPagar();

  // Commands.
  void AbreCuentaCompra();
  void BotonBuscarClick();
  void SoloconSaldo1Click();
  void PagoMasivo1Click();
  void Agregar1Click();
  void Aplicar1Click();
  void BotonPreliminarClick();
  void MueveProveedor();
  void editDIVIO_CPEnter();

 protected:
  void FormShow() override;
  void FormActivate() override;
  void FormClose() override;
  void FormKeyDown(int& tecla, Qt::KeyboardModifiers shift) override;

 private:
  void CreaComponentes();
  void CreaMenu();
  void ConectaEventos();
  void Prepara();
  void AjustaAncho();
  QString MonedaElegida() const;
  // The currencies of the box, the current choice kept.
  void CargaMonedas();
  // What MONED_O of a receipt of the chosen currency may hold.
  QStringList FormasMoneda() const;

  bool cargandoMonedas_ = false;
  QVector<TRegistroMoneda> monedas_;  // moneda.vrl, as last read
};

inline TFormaConsultaCuePagar* FormaConsultaCuePagar() { return ui::InstanciaDe<TFormaConsultaCuePagar>().data(); }
