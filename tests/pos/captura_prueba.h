#pragma once
// Lines of a capture table and products of INVENTAR.DBF for the tests of
// prices and totals.

#include "inventory/CamposRegistro.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "platform/db/Tabla.h"
#include "venta_prueba.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>

// A capture row: its fields by name (numbers as numbers, texts as texts).
using FilaCaptura = QMap<QString, QVariant>;

inline void AgregaFilas(db::Dataset& captura, const QList<FilaCaptura>& filas) {
  for (const FilaCaptura& fila : filas) {
    captura.Append();
    for (auto it = fila.begin(); it != fila.end(); ++it) captura.FieldByName(it.key()).SetValue(it.value());
    captura.Post();
  }
}

// A field of every row, as text.
inline QStringList ColumnaCaptura(db::Dataset& captura, const QString& campo) {
  QStringList valores;
  for (captura.First(); !captura.Eof(); captura.Next()) valores << captura.FieldByName(campo).AsString();
  return valores;
}

inline std::unique_ptr<db::Tabla> AbreEn(const QString& carpeta, const QString& archivo, const QString& tag = {}) {
  auto t = std::make_unique<db::Tabla>();
  t->SetCarpeta(carpeta);
  t->SetNombreTabla(archivo);
  if (!tag.isEmpty()) t->SetIndexName(tag);
  t->Open();
  return t;
}

// A product of the data folder's INVENTAR.DBF.
inline void AgregaProducto(const TRegistroProducto& producto) {
  auto t = AbreEn(kDatos, kTablaProductos);
  t->Append();
  producto.Escribe(*t);
  t->Post();
}

// A product whose stock `inicial` came in as a saved initial inventory
// leaves it: the product, its movement row of concept 57 (document
// `documento`, "M<documento>") and its row of Kardex.dbf, all in the data
// folder.
inline void AgregaProductoConInicial(TRegistroProducto producto, double inicial, int documento) {
  producto.EXIST_I = inicial;
  AgregaProducto(producto);
  const QString texto = QString::number(inicial);
  const auto agrega = [](const QString& archivo, const QMap<QString, QString>& campos) {
    auto t = AbreEn(kDatos, archivo);
    t->Append();
    for (auto it = campos.begin(); it != campos.end(); ++it) t->FieldByName(it.key()).SetAsString(it.value());
    t->Post();
  };
  agrega(kTablaMovimientos, {{"CLDOC_MI", QString::number(documento)},
                             {"TIMOV_MI", "57"},
                             {"NUDOC_MI", "M" + QString::number(documento)},
                             {"CLPRO_MI", producto.CLPRO_I},
                             {"CANTI_MI", texto},
                             {"FEDOC_MI", "01/03/2010"}});
  agrega(kTablaKardex,
         {{"CLPRO_I", producto.CLPRO_I}, {"ENTRA_I", texto}, {"SALID_I", "0"}, {"EXIST_I", texto}, {"INVEN_I", texto}});
}

// A product of the data folder's INVENTAR.DBF by its key, description,
// public price and stock.
inline void AgregaProducto(const QString& clave, const QString& descripcion, double precio, double existencia) {
  TRegistroProducto p;
  p.CLPRO_I = clave;
  p.DSCPR_I = descripcion;
  p.PPUBL_I = Dinero::DeReal(precio);
  p.EXIST_I = existencia;
  AgregaProducto(p);
}
