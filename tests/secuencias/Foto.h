#pragma once
// What the checks and the choice of the next step read of the company:
// its documents and ledgers as their tables hold them, read fresh after
// each step (the stations are all idle then).

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <map>

namespace secuencias {

// One row: each field read, as text (blank as "").
using Fila = QMap<QString, QString>;

struct Documento {
  qint64 numero = 0;
  Fila encabezado;
  // Its lines that belong to it: of its number and, for sales, of its
  // control.
  QList<Fila> lineas;

  QString Campo(const char* campo) const { return encabezado.value(QString::fromLatin1(campo)); }
  double Importe(const char* campo) const { return Campo(campo).toDouble(); }
};

struct Foto {
  // Per product key: its row of INVENTAR.DBF and of Kardex.dbf.
  std::map<QString, Fila> productos, kardex;
  std::map<qint64, Documento> remisiones, facturas, compras;
  // Lines of a sales family that belong to no header: of a number no header
  // holds, or of another control than its header's.
  QList<Fila> partidasSueltas;
  // Movement documents of the movement window (their rows of MOVINVEN.DBF),
  // by number.
  std::map<qint64, QList<Fila>> movimientos;
  // Every row of MOVINVEN.DBF.
  QList<Fila> filasMovimiento;
  QList<Fila> cuentasRemision;  // CucobrarRemision.DBF
  QList<Fila> cuentasFactura;   // Cucobrar.dbf
  QList<Fila> cuentasPagar;     // CUEPAGAR.DBF
  std::map<QString, Fila> clientes, proveedores;
  QList<Fila> faltantes;  // Existe.dbf
  QList<Fila> vales;      // Retiros.dbf: the cash vouchers
  QList<Fila> cortes;     // Cortes.DBF: the cash cuts
  QList<Fila> multipagos;  // MultiPagos.dbf: the split payments
  // The header rows as stored, numbers repeated or not.
  QList<qint64> numerosRemision, numerosFactura, numerosCompra;
  // The journals of unfinished work in the data folder.
  QStringList diarios;
  // The lines of the store's transfer file (none when there is no file).
  QStringList transferencia;

  static Foto Toma();
  // The whole of it as text, for a failure's report.
  QString Texto() const;
};

// A document is live when it is not cancelled.
bool Vivo(const Documento& d);
bool FilaViva(const Fila& linea);

}  // namespace secuencias
