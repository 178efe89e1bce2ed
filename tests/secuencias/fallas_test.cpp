// Sequences the checker found breaking an invariant, each shortened by it
// (from the seed named) and kept as a plain test. Those whose fault stands
// are disabled; each is enabled with the fix that mends it, and then
// guards it. A held or killed step names the pass of a write of the
// program as it was when the sequence was found: a change of the program's
// writes may move that moment, and the replay then shows another one. A replay's numbers are
// those its own steps make: R1 is the first remission it saves, O1 its
// first receipt, M5 the first movement document after the initial ones.

#include "secuencias/SecuenciaPrueba.h"

namespace secuencias {
namespace {

class FallasConocidas : public SecuenciaPrueba {};

// --- Two stations on one document.

// A cancel held after its checks while another station changes the
// remission (raises a line and saves): the cancel then gives back the lines
// from before the change, so the changed units stay taken (stock and
// Kardex.dbf low, VANCA_I high). Seed 70101.
TEST_F(FallasConocidas, UnaCancelacionDevuelveLasPartidasDeAntesDelCambioDeOtraEstacion) {
  Reproduce({
      "d1 e2 Venta C1 Efectivo P3x2",
      "d1 e3 LVenta KIT1x1",
      "d2 e3 Venta C20 Efectivo P3x2",
      "d2 e3 Cancela R3 [alto documento.antes-de-tomar#1]",
      "d2 e1 Cambia R3 P3x6",
  });
}

// The same with the legacy window's "Cancelar" held. Seed 70420.
TEST_F(FallasConocidas, UnaCancelacionDelLegadoDevuelveLasPartidasDeAntesDelCambio) {
  Reproduce({
      "d1 e2 Venta C20 Credito P3x3",
      "d3 e2 LCancela R1 [alto documento.antes-de-tomar#1]",
      "d3 e3 Cambia R1 P3x1",
  });
}

// A cancel held after its checks while another station invoices the
// remission (Generar > "Factura"): the remission ends cancelled, its
// invoice live. Seed 70072.
TEST_F(FallasConocidas, UnaFacturaHechaMientrasSeCancelaQuedaViva) {
  Reproduce({
      "d1 e1 Venta C1 Credito P3x5",
      "d1 e3 Cancela R1 [alto documento.antes-de-tomar#1]",
      "d1 e2 Factura R1",
  });
}

// Generar > "Factura" held after its checks while another station makes a
// range invoice of the same remission: two invoices, the remission naming
// one. Seed 70295.
TEST_F(FallasConocidas, UnaFacturaYUnRangoAlMismoTiempoFacturanDosVeces) {
  Reproduce({
      "d1 e2 Venta C20 Credito KIT1x4",
      "d1 e1 Factura R1 [alto documento.antes-de-tomar#1]",
      "d1 e2 Rango R1-3",
  });
}

// A change held after writing its first step while another station makes
// a range invoice of the remission: the invoice billed lines the remission
// no longer holds, and no remission named it; refused under the claim, it
// left the header its load numbered, live with no lines. Seed 70006.
TEST_F(FallasConocidas, UnRangoFacturaUnaRemisionAMedioCambiar) {
  Reproduce({
      "d1 e2 Venta C1 Credito P3x1",
      "d1 e1 Venta C20 Credito P1x4",
      "d1 e2 Cambia R2 P1x2 [alto guardado.escrito#1]",
      "d1 e3 Rango R2-3",
  });
}

// A new sale held in the middle of its save while another station makes a
// range invoice over it: an invoice with no lines (the header the range's
// load numbered, its save refused). Seed 70495.
TEST_F(FallasConocidas, UnRangoDeUnaRemisionAMedioGuardarDaUnaFacturaVacia) {
  Reproduce({
      "d1 e2 Venta C20 Credito KIT1x1 [alto guardado.escrito#14]",
      "d1 e3 Rango R1-3",
  });
}

// A range of the legacy window refused because one of its remissions
// changed at another station meanwhile, and given up when the window
// closes: the invoice header its load numbered stays, live, with no lines
// (and outside its customer's balance). Seed 1129 (on the program whose
// invoices take their remissions under their claims).
TEST_F(FallasConocidas, UnRangoDelLegadoRechazadoDejaSuEncabezado) {
  Reproduce({
      "d1 e2 Venta C30 Efectivo P3x1",
      "d2 e2 Venta C1 Credito KIT1x2 [muere guardado.reservado#1]",
      "d3 e1 Venta C1 Credito P2x4",
      "d3 e2 Venta C30 Credito P1x3",
      "d4 e2 LVenta KIT1x2",
      "d4 e2 Venta C20 Efectivo P2x2",
      "d4 e1 LRango R5-7 [alto documento.antes-de-tomar#1]",
      "d4 e2 Cambia R7 P2x4",
  });
}

// The legacy window's range killed at a write before its save began: the
// invoice header its load posted in the shared table (with its total)
// stayed live, no lines, outside its customer's balance; no journal named
// it. Seed 1797271957.
TEST_F(FallasConocidas, UnRangoDelLegadoMuertoAlCargarDejaSuEncabezado) {
  Reproduce({
      "d1 e1 Venta C20 Efectivo P2x3",
      "d1 e2 Venta C20 Credito P1x4",
      "d2 e3 Venta C1 Credito P3x5",
      "d2 e2 Venta C1 Credito P3x3",
      "d2 e2 Venta C20 Efectivo KIT1x3 P1x5",
      "d2 e1 LRango R5-6 [muere tabla.antes-de-escribir#4]",
  });
}

// --- Payments.

// A payment typed into the account of a cancelled remission is written, and
// the cancelled remission stores it. Seed 70003.
TEST_F(FallasConocidas, UnAbonoAUnaRemisionCanceladaSeGuarda) {
  Reproduce({
      "d1 e1 Venta C20 Efectivo KIT1x5",
      "d1 e3 Cancela R1",
      "d1 e2 Abono R1 30",
  });
}

// A payment typed while another station's Generar > "Factura" holds the
// remission: its row is written, then the header's lock is refused ("El
// registro 2 de la tabla REMISION.DBF está bloqueado por otro usuario") and
// the header's balance stays without it. Seed 70289.
TEST_F(FallasConocidas, UnAbonoMientrasOtraEstacionFacturaNoQuedaEnElSaldo) {
  Reproduce({
      "d1 e2 Venta C1 Credito P3x4",
      "d1 e1 Venta C1 Credito P2x5",
      "d1 e3 Factura R2 [alto documento.antes-de-tomar#1]",
      "d1 e1 Abono R2 5",
  });
}

// Two payments typed into one remission's account at once: the header's
// balance keeps only one of them. Seed 90096 (on the program with the
// claim's check of the plan).
TEST_F(FallasConocidas, DosAbonosALaVezDejanElSaldoConUnoSolo) {
  Reproduce({
      "d1 e3 Venta C20 Credito KIT1x2",
      "d2 e2 Abono R1 25 [alto tabla.antes-de-escribir#2]",
      "d2 e1 Abono R1 20",
  });
}

// The legacy window's "Cancelar" of a remission with payments leaves them
// in its account (the sale screen's cancel takes them out). Seed 70186.
TEST_F(FallasConocidas, LaCancelacionDelLegadoDejaLosAbonos) {
  Reproduce({
      "d1 e2 Venta C1 Efectivo P1x2",
      "d1 e1 LVenta P1x1",
      "d1 e1 Abono R2 35",
      "d1 e3 LCancela R2",
  });
}

// --- One live invoice per remission.

// The closing invoice of a day on which one remission is invoiced already
// is refused, and leaves an invoice header with no lines. Seed 70087.
TEST_F(FallasConocidas, LaFacturaDeCierreConUnaRemisionFacturadaDejaUnaFacturaVacia) {
  Reproduce({
      "d1 e2 Venta C20 Efectivo KIT1x4",
      "d1 e2 Venta C30 Credito P2x2",
      "d1 e3 Rango R2-2",
      "d1 e1 Cierre",
  });
}

// The legacy window's "Rango de Documentos" and then "Agregar Documento"
// bill one remission twice. Seed 70122.
TEST_F(FallasConocidas, AgregarDocumentoFacturaOtraVezUnaRemisionDelRangoDelLegado) {
  Reproduce({
      "d1 e3 Venta C1 Credito P1x4",
      "d1 e2 Venta C20 Credito P3x5",
      "d1 e2 LVenta P3x1",
      "d1 e2 LRango R2-3",
      "d1 e2 Agrega R2 R3",
  });
}

// The legacy window's range re-bills a remission the sale screen
// invoiced, and takes its mark. Seed 70016.
TEST_F(FallasConocidas, ElRangoDelLegadoFacturaOtraVezUnaRemisionFacturada) {
  Reproduce({
      "d2 e1 Venta C1 Credito KIT1x5",
      "d2 e3 Factura R1",
      "d2 e2 LRango R1-2",
  });
}

// The same over a remission the closing invoice billed. Seed 70054.
TEST_F(FallasConocidas, ElRangoDelLegadoFacturaOtraVezUnaRemisionDelCierre) {
  Reproduce({
      "d1 e1 Venta C1 Efectivo P3x2 P1x1",
      "d1 e1 Cierre",
      "d1 e1 LRango R1-1",
  });
}

// The closing invoice bills a remission the legacy window cancelled. Seed
// 90044.
TEST_F(FallasConocidas, LaFacturaDeCierreFacturaUnaRemisionCanceladaEnElLegado) {
  Reproduce({
      "d1 e1 Venta C20 Credito P2x4",
      "d1 e3 LCancela R1",
      "d1 e3 Venta C20 Credito P3x3",
      "d1 e3 Cierre",
  });
}

// "Agregar Documento" takes a cancelled remission. Seed 70492.
TEST_F(FallasConocidas, AgregarDocumentoFacturaUnaRemisionCancelada) {
  Reproduce({
      "d1 e2 Venta C1 Efectivo KIT1x1",
      "d1 e3 LCancela R1",
      "d1 e1 Agrega R1",
  });
}

// A remission of the legacy window's range cancelled on the sale screen
// gives back no stock (its lines carry the invoice mark). Seed 70013.
TEST_F(FallasConocidas, CancelarUnaRemisionDelRangoDelLegadoNoDevuelveExistencias) {
  Reproduce({
      "d1 e2 Venta C1 Efectivo KIT1x3",
      "d1 e1 LRango R1-3",
      "d1 e1 Cancela R1",
  });
}

// The legacy window's "Eliminar" of a remission of its range: no stock
// back, the invoice left billing a remission that is gone. Seed 70336.
TEST_F(FallasConocidas, EliminarEnElLegadoUnaRemisionDeSuRangoNoDevuelveExistencias) {
  Reproduce({
      "d1 e3 Venta C1 Efectivo KIT1x2",
      "d1 e1 LVenta P1x2",
      "d1 e1 LRango R1-2",
      "d1 e3 LElimina R2",
  });
}

// The legacy window's "Cancelar" of a remission a range invoice bills
// leaves that invoice live. Seed 70011.
TEST_F(FallasConocidas, CancelarEnElLegadoUnaRemisionFacturadaDejaSuFacturaViva) {
  Reproduce({
      "d1 e2 Venta C30 Credito P1x5",
      "d1 e3 Venta C20 Efectivo P2x5",
      "d1 e1 Rango R2-2",
      "d1 e1 LCancela R2",
  });
}

// The legacy window's invoice of a remission held before it takes the
// remission while the sale screen's range invoices it: refused, it left
// the range's invoice with a total of 0 while its customer's balance and
// purchases hold the invoice. Seed 1797309249 (and 1797309440,
// 1797309269 beside "Agregar Documento" and a change).
TEST_F(FallasConocidas, UnaFacturaDelLegadoRechazadaDejaEnCeroLaFacturaDelRango) {
  Reproduce({
      "d2 e3 Venta C1 Efectivo P2x1",
      "d2 e3 LFactura R1 [alto documento.antes-de-tomar#1]",
      "d2 e1 Rango R1-3",
  });
}

// --- Costs.

// A receipt cancelled after a movement entry with a cost: the average
// redoes the entry over the stock without the receipt only when both are
// of one kind. Seed 70384.
TEST_F(FallasConocidas, CancelarUnaCompraNoRehaceLaEntradaDeMovimientoPosterior) {
  Reproduce({
      "d1 e2 Compra KIT1x30@5",
      "d1 e1 Entrada 51 KIT1x20@5",
      "d1 e3 Venta C1 Efectivo KIT1x2",
      "d1 e1 CancelaCompra O1",
  });
}

// A receipt and a later movement entry both undone: the product keeps an
// average neither left. Seed 70417.
TEST_F(FallasConocidas, DeshacerUnaCompraYUnaEntradaNoDejaElPromedioInicial) {
  Reproduce({
      "d1 e3 Compra P1x5@7",
      "d1 e1 Entrada 51 P1x10@12",
      "d2 e3 CancelaCompra O1",
      "d4 e2 BorraMovimiento M5",
  });
}

// --- Found by the checker, beyond those.

// "Agregar Documento" copies the remission's lines into its invoice without
// the mark of lines carried from another document: the recount counts them
// as sold a second time (it would write that stock over the right one).
// Seed 70060.
TEST_F(FallasConocidas, ElRecuentoCuentaDosVecesLaFacturaDeAgregarDocumento) {
  Reproduce({
      "d1 e3 Venta C1 Credito P2x3",
      "d1 e1 Agrega R1",
  });
}

// "Agregar Documento" killed at its second write: an invoice header with no
// lines stands, and no station finishes or undoes it.
TEST_F(FallasConocidas, AgregarDocumentoMuertoDejaUnaFacturaSinPartidas) {
  Reproduce({
      "d1 e2 Venta C1 Credito KIT1x5",
      "d1 e1 Agrega R1 [muere tabla.antes-de-escribir#2]",
  });
}

// Generar > "Factura" killed in its save on one PC: the station of the PC
// that names the data folder Z:\ cannot finish it ("La tabla Remision.dbf
// no existe") and its journal stays. Seed 1015 (on the program whose
// invoice and marks are one unit of work).
TEST_F(FallasConocidas, UnaFacturaMuertaNoLaTerminaElOtroEquipo) {
  Reproduce({
      "d1 e1 Venta C1 Credito KIT1x5",
      "d1 e2 Factura R1 [muere guardado.reservado#2]",
  });
}

// The closing invoice killed at one of its writes and finished by another
// station: an invoice header with no lines. Seed 70471.
TEST_F(FallasConocidas, LaFacturaDeCierreMuertaQuedaSinPartidas) {
  Reproduce({
      "d1 e2 Venta C20 Efectivo P2x3",
      "d1 e2 Cierre [muere tabla.antes-de-escribir#6]",
  });
}

// The legacy window's save killed at its second write and finished by
// another station: a remission header with its total and no lines.
// Seed 70258.
TEST_F(FallasConocidas, UnaVentaDelLegadoMuertaQuedaSinPartidas) {
  Reproduce({
      "d2 e1 LVenta P2x5 [muere tabla.antes-de-escribir#2]",
  });
}

// The legacy window's save refused while another station holds the
// remissions' numbering ("La numeración de la tabla Remision.dbf está
// ocupada por otra estación") leaves a remission header with its total and
// no lines. Seed 90057.
TEST_F(FallasConocidas, UnaVentaDelLegadoRechazadaDejaUnaRemisionSinPartidas) {
  Reproduce({
      "d1 e2 Venta C20 Credito P3x2 [alto tabla.antes-de-escribir#1]",
      "d1 e1 LVenta P2x1",
  });
}

// The legacy window's new remission takes the number of one it deleted.
// Seed 70050 (a sale on credit here: a counter sale's deleted remission
// leaves its cash row, the replay below).
TEST_F(FallasConocidas, ElLegadoUsaOtraVezElNumeroDeUnaRemisionEliminada) {
  Reproduce({
      "d1 e1 Venta C20 Credito P2x3",
      "d1 e2 LElimina R1",
      "d1 e2 LVenta P1x3",
  });
}

// The legacy window's "Eliminar" of a counter sale leaves the sale's cash
// row in the remissions' accounts, of no document. Seed 2020.
TEST_F(FallasConocidas, EliminarEnElLegadoUnaVentaDeMostradorDejaSuRenglonDeEfectivo) {
  Reproduce({
      "d1 e1 Venta C1 Efectivo P2x3",
      "d1 e2 LElimina R1",
  });
}

// Generar > "Factura" of a counter sale stores the invoice as paid and owing
// its whole total at once (ABONO_F and SALDO_F both the total), and its
// cash row in Cucobrar.dbf keeps the remission's control, not the
// invoice's own. Seed 1045.
TEST_F(FallasConocidas, LaFacturaDeUnaVentaDeMostradorQuedaPagadaYDebiendoSuTotal) {
  Reproduce({
      "d1 e1 Venta C1 Efectivo P2x2",
      "d1 e1 Factura R1",
  });
}

// A receipt saved while another station's sale holds a product's row in
// the middle of its save: the save is refused naming a table and a record,
// and leaves its journal, unfinished until a purchase window opens again.
// Seed 70098.
TEST_F(FallasConocidas, UnaCompraConUnProductoRetenidoDejaSuDiario) {
  Reproduce({
      "d1 e2 Venta C20 Credito P1x2 [alto tabla.antes-de-escribir#2]",
      "d1 e3 Compra P1x25@4",
  });
}

// A receipt's cancel while another station's movement document holds the
// product: the receipt is marked cancelled, its stock stays, the supplier
// keeps its total. Seed 70351.
TEST_F(FallasConocidas, CancelarUnaCompraConUnProductoRetenidoLaDejaAMedias) {
  Reproduce({
      "d1 e1 Compra P1x35@5",
      "d1 e2 Compra P1x20@9",
      "d2 e2 Salida P1x2 [alto guardado.escrito#1]",
      "d2 e1 CancelaCompra O2",
  });
}

// A legacy window's cancel while another station's receipt holds the
// product's row: the remission ended cancelled and its stock stayed taken
// (noted in Existe.dbf). Seed 1797272302.
TEST_F(FallasConocidas, UnaCancelacionDelLegadoConUnProductoRetenidoNoDevuelveSuExistencia) {
  Reproduce({
      "d1 e2 Venta C1 Credito KIT1x4",
      "d1 e1 Compra KIT1x55@12 [alto guardado.escrito#1]",
      "d1 e2 LCancela R1",
  });
}

// A new sale refused because another station (of another PC) holds the
// remissions' numbering in the middle of its save: the screen, left on the
// shared header table, wrote the emptied capture's zero totals into the
// remission saved before when it closed. Seed 500028.
TEST_F(FallasConocidas, UnaVentaConLaNumeracionRetenidaEscribeCerosEnOtraRemision) {
  Reproduce({
      "d1 e1 Venta C1 Efectivo P1x5",
      "d1 e3 Venta C1 Efectivo P1x3 [alto guardado.escrito#1]",
      "d1 e1 Venta C1 Credito P1x5",
  });
}

// A sale saved while another station holds the movement table's numbering:
// its movement rows are left to the next save, and lost when the screen
// closes first ("deben capturarse a mano"). Seed 70243 (the second sale of
// another product now: the held sale holds its products' rows).
TEST_F(FallasConocidas, UnaVentaConLaNumeracionDeMovimientosRetenidaPierdeSusRenglones) {
  Reproduce({
      "d1 e3 Venta C20 Efectivo P1x5 P3x1 [alto tabla.antes-de-escribir#9]",
      "d1 e2 Venta C1 Credito P2x1",
  });
}

// A sale while another station's receipt holds the product's row: the
// line takes no stock (Existe.dbf notes it) but its movement row is written,
// so VANCA_I, the movement rows and the recount disagree. Seed 2074.
TEST_F(FallasConocidas, UnaVentaConUnProductoRetenidoEscribeSuRenglonSinExistencia) {
  Reproduce({
      "d2 e1 Compra KIT1x35@5 [alto tabla.antes-de-escribir#9]",
      "d2 e3 Venta C1 Efectivo KIT1x5",
  });
}

// A legacy window's sale while another station holds the product's row:
// the line took no stock but its movement row was written, so the recount
// and the stock disagreed; then, refused before any stock, it left the
// header its capture had posted, with its total and no lines. Seed 70279.
TEST_F(FallasConocidas, UnaVentaDelLegadoConUnProductoRetenidoEscribeSuRenglonSinExistencia) {
  Reproduce({
      "d1 e1 Venta C1 Efectivo P2x5 [alto tabla.antes-de-escribir#2]",
      "d1 e3 LVenta P2x1",
  });
}

// A legacy window's sale while another station's sale holds the movement
// table's numbering: the legacy save stopped at its first movement row with
// the header written, the line's stock taken and no lines, its journal left
// until F10 there; the row now waits with the company's unfinished work and
// the save ends whole. Seed 1797274463.
TEST_F(FallasConocidas, UnaVentaDelLegadoConLaNumeracionDeMovimientosRetenidaQuedaAMedias) {
  Reproduce({
      "d2 e2 Venta C20 Credito P2x4 [alto guardado.escrito#6]",
      "d2 e3 LVenta KIT1x2",
  });
}

// --- The movement window beside works that hold its products.

// An entry saved while another station's sale (of the sale screen, of the
// legacy window) holds the product's row, or while a product's totals row
// is held: its stock was written and its totals were not, so the stock,
// Kardex.dbf and the history disagreed. Seeds 900265 and 900000.
TEST_F(FallasConocidas, UnaEntradaConUnProductoRetenidoEscribeSuExistenciaSinTotales) {
  Reproduce({
      "d2 e1 Venta C20 Efectivo P1x2 [alto tabla.antes-de-escribir#3]",
      "d2 e3 Entrada 57 P1x50@12",
  });
}

TEST_F(FallasConocidas, UnaEntradaConUnKitQueRetieneElLegadoEscribeSuExistenciaSinTotales) {
  Reproduce({
      "d3 e3 LVenta KIT1x4 [alto guardado.escrito#3]",
      "d3 e1 Entrada 57 KIT1x20@7",
  });
}

// The same with an exit. Seed 900031.
TEST_F(FallasConocidas, UnaSalidaConUnProductoRetenidoEscribeSuExistenciaSinTotales) {
  Reproduce({
      "d3 e1 Venta C30 Efectivo P1x2 P2x5 [alto tabla.antes-de-escribir#7]",
      "d3 e3 Salida P2x2",
  });
}

// A receipt's cancel while another station's sale of a kit holds a
// component's row: the receipt's stock was taken back without its totals.
// Seed 900165.
TEST_F(FallasConocidas, CancelarUnaCompraConUnComponenteRetenidoDejaLosTotales) {
  Reproduce({
      "d3 e3 Compra P2x20@4",
      "d3 e2 Venta C1 Efectivo KIT1x4 [alto tabla.antes-de-escribir#8]",
      "d3 e1 CancelaCompra O1",
  });
}

// A movement document's delete held while it gives back its products: a
// sale's change of one of them wrote its stock without its totals (seed
// 900020), and a receipt cut by it left its journal once every station had
// ended (seed 900097). The other way round, a delete while another
// station's sale holds one of its products is refused whole.
TEST_F(FallasConocidas, UnCambioMientrasSeEliminaUnMovimientoEscribeSuExistenciaSinTotales) {
  Reproduce({
      "d2 e3 Venta C1 Efectivo P1x2 KIT1x4",
      "d2 e1 Entrada 57 P1x5@5 P3x55@9",
      "d3 e1 Venta C1 Credito P3x5",
      "d3 e2 Venta C20 Credito P3x2",
      "d3 e3 BorraMovimiento M7 [alto tabla.antes-de-escribir#8]",
      "d3 e2 Cambia R3 P3x2",
  });
}

TEST_F(FallasConocidas, UnaCompraMientrasSeEliminaUnMovimientoDejaSuDiario) {
  Reproduce({
      "d1 e2 Venta C30 Credito KIT1x4",
      "d1 e2 Venta C1 Credito P3x1 KIT1x2",
      "d1 e2 Entrada 57 P3x60@6 KIT1x40@6",
      "d1 e1 BorraMovimiento M8 [alto tabla.antes-de-escribir#8]",
      "d1 e2 Compra KIT1x5@9",
  });
}

TEST_F(FallasConocidas, EliminarUnMovimientoConUnProductoRetenidoDevuelveSoloParte) {
  Reproduce({
      "d1 e1 Entrada 57 P1x10@5 P2x4@3",
      "d1 e2 Venta C1 Efectivo P2x2 [alto tabla.antes-de-escribir#3]",
      "d1 e3 BorraMovimiento M5",
  });
}

// Two entries of one product, the first held at a write of its stock: the
// second wrote its stock without its totals row. Seed 920190.
TEST_F(FallasConocidas, DosEntradasDeUnProductoALaVez) {
  Reproduce({
      "d1 e3 Entrada 57 P1x15@6 [alto tabla.antes-de-escribir#6]",
      "d1 e1 Entrada 57 P1x40@4",
  });
}

// The legacy window's invoice of one remission held before taking it while
// another station cancels the remission: the save is refused and the
// capture given up, and the totals of the emptied capture were written on
// the shared invoice table's current row, the closing invoice made before
// (its total 0). Seed 6006.
TEST_F(FallasConocidas, UnaFacturaDelLegadoRehusadaBorraElTotalDeOtraFactura) {
  Reproduce({
      "d1 e1 Venta C20 Efectivo P3x4",
      "d1 e2 Venta C20 Credito KIT1x4",
      "d1 e2 LCierre",
      "d1 e2 Venta C1 Efectivo P1x3",
      "d1 e1 Venta C1 Efectivo P3x4",
      "d1 e1 LFactura R4 [alto documento.antes-de-tomar#1]",
      "d1 e3 Cancela R4",
  });
}

// A physical count held at its save while another station sells a counted
// product: the count then wrote the counted stock over the sale's, so
// INVENTAR.DBF kept 3 units the history, Kardex.dbf and the recount had
// sold.
TEST_F(FallasConocidas, UnConteoMientrasOtraEstacionVendeBorraLaVenta) {
  Reproduce({
      "d1 e1 Venta C20 Credito P1x2 P3x1",
      "d1 e2 Conteo P1x45 P2x40 P3x40 KIT1x18 [alto tabla.antes-de-escribir#2]",
      "d1 e3 Venta C1 Efectivo P1x3",
  });
}

// A movement document deleted while another station saves an entry: the
// entry draws the deleted document's number again. Seed 932254.
TEST_F(FallasConocidas, UnaEntradaTomaElNumeroDeUnMovimientoQueSeElimina) {
  Reproduce({
      "d1 e1 Venta C30 Credito P1x5",
      "d2 e2 Venta C20 Credito P1x5 P3x1",
      "d2 e3 Venta C1 Credito P2x4",
      "d2 e1 Entrada 57 P2x5@9 KIT1x60@6",
      "d2 e1 BorraMovimiento M9 [alto tabla.antes-de-escribir#9]",
      "d2 e3 Entrada 57 P1x5@5",
  });
}

// The legacy window's save with RemisioD.dbf held by another station wrote
// the remission's header, was then refused over the lines and left the
// header without lines and its journal unfinished.
TEST_F(FallasConocidas, UnaVentaDelLegadoConSusPartidasOcupadasDejaElEncabezadoSolo) {
  Reproduce({"d1 e2 LVenta P2x1 [ocupada RemisioD.dbf#1]"});
}

}  // namespace
}  // namespace secuencias
