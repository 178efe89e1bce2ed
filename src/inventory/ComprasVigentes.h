#pragma once
// The purchases of the products that stand, for their average cost: the
// lines of the purchase receipts that are not cancelled, each at its net
// cost (the line's price less its three discounts and the receipt's), and
// the movement rows of concept 51 that no receipt wrote. "Ajustar Costo
// Promedio" sets each product's average from them; a receipt given back
// after the costs it found were overtaken takes from them the last cost
// (purchasing/EfectosRecepcion.h).
//
//   const auto compras = LeeComprasVigentes(CarpetasEmpresa());
//   if (const auto p = compras.value(QStringLiteral("P1")).Promedio()) ...
//
// A receipt line counts when its header exists and is not cancelled
// (STDOC_O), the line carries the header's CONTROL (the version shown) and
// is not marked cancelled (TREGI_OD). Movement rows whose NUDOC_MI starts
// with the receipts' movement letter "O" copy receipt lines and do not count
// again.

#include "platform/db/Catalogo.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

struct ComprasVigentes {
  double cantidad = 0;  // Σ quantity
  double importe = 0;   // Σ quantity × unit cost
  // The net cost of the product's receipt line written last (a changed
  // receipt's lines are written again, as its save sets the last cost
  // again); nullopt without receipt lines.
  std::optional<double> ultimoCosto;

  // importe ÷ cantidad when both are above 0; nullopt otherwise (no
  // purchases, or only purchases without cost).
  std::optional<double> Promedio() const;
};

// The purchases that stand, by product key, read from ComprasE.dbf and
// ComprasD.dbf of the data folder and MOVINVEN.DBF of the inventory folder
// of `empresa`. `claves`: only those products (every one when empty);
// `sinRecepcion`: the lines of that receipt number left out (one being given
// back). A table that is missing counts nothing; other errors reach the
// caller.
QHash<QString, ComprasVigentes> LeeComprasVigentes(const db::Carpetas& empresa, const QSet<QString>& claves = {},
                                                   const QString& sinRecepcion = {});

// The net cost of a purchase line: precio × (1 − d1/100) × (1 − d2/100) ×
// (1 − d3/100) × (1 − documento/100).
double CostoNetoCompra(double precio, double d1, double d2, double d3, double documento);
