#pragma once
// A step of a sequence as text, the form a failure prints and a replay
// reads back:
//
//   "d1 e2 Venta C20 Credito P1x3 KIT1x1"
//   "d1 e1 Cancela R2 [alto documento.antes-de-tomar#1]"
//   "d2 e3 Compra P1x50@10 [muere tabla.antes-de-escribir#7]"
//
// d<n> is the day of the shop's clock (the sequence's first day is 1), e<n>
// the station that works (e1 and e2 on the test's PC, e3 on a PC that names
// the data folder Z:\), then the work and its arguments: documents by kind
// and number (R remission, O purchase receipt, M movement document), a range
// "R1-3", a customer "C20", lines "<key>x<quantity>[@<cost>]". A step may end
// in brackets with what the fault seam does to its station: "alto" holds it
// at the n-th pass of the point while the next step runs on another station
// ("+2": the next two, three works at once), then lets it go on; "muere"
// kills it there, and another station finishes its work at once;
// "abandona" kills it there, the next step runs on another station, and
// then a third station finishes the dead one's work; "remata" kills it
// there, and the station that finishes its work dies too, at the n-th pass
// of the same point of its finish, and a third one finishes; "reinicia"
// kills it there and the same station, started again, opens the window of
// its kind, whose start finishes it; "error" makes the
// n-th pass of a table's write fail as a full disk does (the write is
// refused and told), and the station, once room is back, tries the work
// again where it stands (F10 again on a capture kept on screen, or the
// command again; a change whose lines were cut short while typed is given
// up and made again whole); "ocupada" names a table another station holds whole
// from before the step's window opens until its work ended ("#1"): the
// work is refused and tells it, nothing written.
//
// The works, as a station does them through its windows:
//   Venta C<cliente> <Efectivo|Credito> <lines>  the sale screen, a new remission
//   Cambia R<n> <lines>             "Modificar", the quantities of its lines
//                                   (a key it lacks typed as a new line, a
//                                   quantity 0 its line deleted with F6), F10
//   Abandona [R<n>] <lines>         "Modificar" (or F9 for a new sale), the
//                                   lines, then "Cancela Movimiento"
//   Cancela R<n>                    the sale screen's "Cancelar"
//   LVenta <lines>                  the legacy document window, a new remission
//   LCancela R<n>, LElimina R<n>    its "Cancelar" and "Eliminar"
//   LRango R<a>-<b>                 its "Rango de Documentos" (an invoice), saved
//   LFactura R<n>                   its Generar > "Factura" of one remission
//   LCierre                         its closing invoice of the day
//   LCopia R<n>                     its "Copia de Documento", saved
//   Factura R<n>                    the sale screen's Generar > "Factura"
//   Rango R<a>-<b>                  Generar > "Rango de Documentos", saved
//   Cierre                          the closing invoice of the day
//   Agrega R<n> [R<m> ...]          Generar > "Agregar Documento", generated
//   Abono R<n> <amount>             a payment in the remission's account ("CxC")
//   BorraAbono R<n>                 its first payment deleted there
//   Compra [T] <lines with cost>    a purchase receipt of supplier S (or T)
//   CambiaCompra O<n> <lines>       the receipt's "Modificar", its quantities
//   CancelaCompra O<n>              its "Cancelar Documento"
//   Entrada <concept> <lines>       a movement document that enters stock
//                                   (57 and 51 with a cost)
//   Salida <lines>                  one that takes it out (concept 6)
//   Devuelve <S|T> O<n> <lines>     a movement document of concept 20, a
//                                   return to the supplier with a credit
//                                   note against receipt O<n> (its
//                                   reference)
//   Conteo <lines>                  its Opciones > "Ajuste de Inventario":
//                                   the quantities counted of the products
//                                   typed in the sheet, "Calcular
//                                   Variación", "Utilizar Campo Ajuste",
//                                   "Ajustar..."
//   BorraMovimiento M<n>            its "Eliminar"
//   Efectivo <1|2> <amount>         the sale screen's "Salidas de Efectivo"
//                                   (1) or "Entradas de Efectivo" (2): a
//                                   voucher of the amount
//   Corte                           the sale screen's "Generar Corte": the
//                                   cut the window proposes, added
//   MultiPago R<n> <amount>...      the sale screen's "Multi Pagos" of the
//                                   remission: each amount "Agregar"-ed
//                                   while the balance covers it, then
//                                   "El_Saldo" and "Agregar", closed
//   Reindexa                        Utilerías > "Reindexar", "Reindexa"
//   Importa [<lines>]               the store's transfer file written anew
//                                   with the lines (as one remission of
//                                   that store), then the movement window's
//                                   Opciones > "Importar Archivo" on its
//                                   folder; without lines, the file
//                                   imported as it stands

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace secuencias {

struct Linea {
  QString clave;
  double cantidad = 0;
  std::optional<double> costo;
};

struct Paso {
  enum class Falla { Ninguna, Alto, Muere, Abandona, Remata, Reinicia, Error, Ocupada };

  // Whether the fault kills the station at its point.
  bool Mata() const;

  int dia = 1;
  int estacion = 1;
  QString obra;
  QStringList argumentos;
  Falla falla = Falla::Ninguna;
  QString punto;
  int pasada = 1;
  // The steps after a held one that run while it is held.
  int acompanantes = 1;

  // The text of the step, as above.
  QString Texto() const;
  // A step read from its text; nullopt when it is not one.
  static std::optional<Paso> Lee(const QString& texto);

  // The argument that names a document of the kind (R, O, M): its number,
  // or 0.
  qint64 Documento(QChar tipo, int cual = 0) const;
  // The range "R<a>-<b>" of the arguments.
  std::pair<qint64, qint64> Rango() const;
  // The lines of the arguments.
  QList<Linea> Lineas() const;
  // The window kind a killed station's work waits for: "venta", "legado",
  // "compras", "movimientos", "reindexa" (the replay run again) or ""
  // (none).
  QString Ventana() const;
};

QString TextoLinea(const Linea& l);
// The supplier of a receipt step: its first argument when not a line, "S"
// when none.
QString Proveedor(const Paso& p);
QList<Paso> LeePasos(const QStringList& textos);
// A line of the store's transfer file as an import step writes it: its
// remission 1, the key, the quantity, concept 3.
QString LineaTransferencia(const Linea& l);
QStringList Textos(const QList<Paso>& pasos);

}  // namespace secuencias
