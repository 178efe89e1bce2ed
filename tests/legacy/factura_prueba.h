#pragma once
// The company of the sale screen's tests (pos/venta_prueba.h) for the
// legacy document window: remissions with their lines, products, and the
// window opened through the modal gate as a user would see it.

#include "abre_factura.h"
#include "inventory/RegistroProducto.h"
#include "legacy/Factu.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/ui/PuertaModal.h"
#include "pos/venta_prueba.h"
#include "support/Maneja.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A product appended to the data folder's product table.
inline void AgregaProductoFactura(const TRegistroProducto& p) {
  db::Tabla t;
  t.SetCarpeta(kDatos);
  t.SetNombreTabla("INVENTAR.DBF");
  t.Open();
  t.Append();
  p.Escribe(t);
  t.Post();
}

// A line typed into the window's grid: quantity and key into the row the
// capture offers, then the description column entered (the line is
// resolved).
inline void LineaFactura(TFormaFactura& f, const QString& cantidad, const QString& clave) {
  db::Tabla& d = *f.TablaDeta;
  if (d.State() != db::Dataset::Estado::Insertando) d.Append();
  d.FieldByName("CANTIDAD").SetAsString(cantidad);
  d.FieldByName("CLAVE").SetAsString(clave);
  d.Post();
  f.Detalle->SetSelectedIndex(1);
  f.Detalle->SetSelectedIndex(2);
}

// The named fields of the rows of a data-folder table that pass the
// filter, joined by "|".
inline QStringList FilasFactura(const QString& archivo, const QStringList& campos,
                                const std::function<bool(const db::Dataset&)>& filtro = {}) {
  db::Tabla t;
  t.SetCarpeta(kDatos);
  t.SetNombreTabla(archivo);
  t.Open();
  QStringList filas;
  for (t.First(); !t.Eof(); t.Next()) {
    if (filtro && !filtro(t)) continue;
    QStringList fila;
    for (const QString& c : campos) fila << t.FieldByName(c).AsString();
    filas << fila.join(u'|');
  }
  return filas;
}

class FacturaPrueba : public VentaPrueba {
 protected:
  // A line of a document's line table (RemisioD.dbf unless told).
  static void AgregaPartida(int numero, int control, const QString& clave, const QString& cantidad,
                            const QString& precio, QMap<QString, QString> otros = {},
                            const QString& tabla = "RemisioD.dbf") {
    otros["CLDOC_FD"] = QString::number(numero);
    otros["CONTROL"] = QString::number(control);
    otros["CLPRO_FD"] = clave;
    otros["DEPRO_FD"] = "ARTICULO " + clave;
    otros["CANTI_FD"] = cantidad;
    otros["PUNPR_FD"] = precio;
    AgregaFila(tabla, otros);
  }

  static void AbreFactura(const QString& usuario, const std::function<void(TFormaFactura&)>& mira) {
    AbreVentanaFactura(usuario, mira);
  }

  // The bytes of a table's file.
  static QByteArray Bytes(const QString& carpeta, const QString& archivo) {
    return fs::LeeBytes(fs::Une(carpeta, archivo));
  }
};
