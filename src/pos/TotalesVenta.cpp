/*
 * Works out a sale's totals from the station's capture table and keeps a header's fields and a
 * total file in step with them. CalculaTotalesCaptura walks every capture row. It recomputes the
 * row's amount, reprices it by volume from the product table when that amount moved, and writes
 * back only the rows that changed, all in one batch. It also sums the subtotal, the tax and IEPS
 * splits, the cost and the line counts. TotalesDifieren compares those totals with a header,
 * EscribeTotales writes them into it, and EscribeTotalArchivo leaves the shown total, without
 * separators, in total.dat.
 */
#include "pos/TotalesVenta.h"

#include "foundation/rutinas.h"
#include "foundation/rutinas_numero.h"
#include "inventory/CamposRegistro.h"
#include "inventory/RegistroProducto.h"
#include "platform/Error.h"
#include "platform/db/CargaDeFilas.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Texto.h"
#include "pos/ImportesVenta.h"
#include "pos/PartidasDocumento.h"
#include "pos/PreciosVenta.h"

#include <cmath>

namespace {

// Totals are compared as text with three decimals, so values that print alike under this mask
// count as equal.
const QString kMascaraComparacion = QStringLiteral("#######0.000");

// The fields of a capture row the walk uses, found once.
struct CamposCaptura {
  explicit CamposCaptura(db::Dataset& c)
      : cantidad(c.FieldByName(QStringLiteral("CANTIDAD"))),
        clave(c.FieldByName(QStringLiteral("CLAVE"))),
        precio(c.FieldByName(QStringLiteral("PRECIO"))),
        descuento(c.FieldByName(QStringLiteral("DESCUENTO"))),
        importe(c.FieldByName(QStringLiteral("IMPORTE"))),
        costo(c.FieldByName(QStringLiteral("COSTO"))),
        impuesto(c.FieldByName(QStringLiteral("IMPUESTO"))),
        factor(c.FieldByName(QStringLiteral("FACTOR"))),
        empaque(c.FieldByName(QStringLiteral("EMPAQUE"))),
        fpgc(c.FieldByName(QStringLiteral("FPGC"))),
        ieps(c.FieldByName(QStringLiteral("IEPS1"))),
        producto(c.FieldByName(QStringLiteral("PRODUCTO"))) {}
  // References into captura's fields: a CamposCaptura must not outlive the dataset it was built
  // on.
  db::Campo &cantidad, &clave, &precio, &descuento, &importe, &costo, &impuesto, &factor, &empaque, &fpgc, &ieps,
      &producto;
};

// What a capture row holds of what the walk may change.
struct Fila {
  // An empty optional stands for a null field; the defaulted equality compares all four, so any
  // change among them makes the row be written.
  std::optional<Dinero> precio, importe;
  std::optional<double> factor, empaque;
  bool operator==(const Fila&) const = default;
};

// The row's price by the volume policy of its product, with its amount and
// its packages. A product not found, or any error on the way, leaves the row
// as it was.
void Reprecia(Fila& fila, const QString& clave, double cantidad, double descuento, db::Tabla& productos,
              const ReglasTotales& reglas) {
  try {
    if (!LocalizaProducto(productos, clave)) return;
    TRegistroProducto producto;
    producto.LeePrecios(productos);
    // The work is done on a copy and assigned only at the end, so a throw midway leaves the row
    // exactly as it was read.
    Fila nueva = fila;
    nueva.precio = PrecioPorVolumen(producto, cantidad, reglas.factorPrecio);
    nueva.importe = ImporteLinea(cantidad, *nueva.precio, descuento);
    // A product without units per package clears the row's package count but keeps its factor.
    if (!producto.UEMPA_I) {
      nueva.empaque.reset();
    } else {
      const double unidades = *producto.UEMPA_I;
      nueva.factor = unidades;
      // Whole or half packages only.
      const double paquetes = unidades == 0 ? 0 : cantidad / unidades;
      const double fraccion = paquetes - std::floor(paquetes);
      // A count equal to the one the row already holds is left untouched.
      if (unidades != 0 && paquetes != nueva.empaque.value_or(0))
        nueva.empaque = paquetes >= 0.5 && (fraccion == 0 || fraccion == 0.5) ? paquetes : 0;
    }
    fila = nueva;
  } catch (const plat::Error&) {
  }
}

}  // namespace

// Rounds the cents up to the next multiple of 10 × digitos. With digitos 1, 12.34 becomes 12.40;
// with 5, it becomes 12.50. A negative amount is rounded as its mirror, so -12.34 becomes -12.40.
Dinero RedondeaTotal(int digitos, Dinero importe) {
  if (digitos <= 0) return importe;
  if (importe < Dinero()) return -RedondeaTotal(digitos, -importe);
  const std::int64_t paso = 10 * static_cast<std::int64_t>(digitos);
  const std::int64_t pesos = importe.Diezmilesimas() / Dinero::kEscala;
  // Only whole cents are kept: a fraction below a cent is dropped when the cents are rounded, but
  // an amount with zero cents returns as it is.
  const std::int64_t centavos = importe.Diezmilesimas() % Dinero::kEscala / 100;
  if (centavos == 0) return importe;
  const std::int64_t q = centavos / paso;
  const std::int64_t r = centavos % paso;
  const std::int64_t redondeados = r > 0 ? q * paso + paso : q * paso;
  return Dinero::DeDiezmilesimas((pesos * 100 + redondeados) * 100);
}

TotalesVenta CalculaTotalesCaptura(db::Tabla& captura, db::Tabla* productos, const ReglasTotales& reglas) {
  TotalesVenta t;
  double ivaAcumulado = 0;
  CamposCaptura f(captura);
  // The rows that changed reach the station's capture file together, after
  // the walk.
  db::CargaDeFilas escritura(captura);
  for (captura.First(); !captura.Eof(); captura.Next()) {
    const QString clave = f.clave.AsString();
    const double cantidad = f.cantidad.AsFloat();
    const double descuento = f.descuento.AsFloat();
    const Fila guardada{registro::LeeImporte(f.precio), registro::LeeImporte(f.importe), registro::LeeReal(f.factor),
                        registro::LeeReal(f.empaque)};
    Fila fila = guardada;
    // A row without a key holds no priced line, so its price and amount count as zero.
    if (clave.isEmpty()) fila.precio = fila.importe = Dinero();
    const std::optional<Dinero> anterior = fila.importe;
    fila.importe = ImporteLinea(cantidad, fila.precio.value_or(Dinero()), descuento);
    // Repricing happens only when the amount moved, prices are not unlocked and a product table
    // was given.
    if (fila.importe != anterior && !reglas.precioDesbloqueado && productos)
      Reprecia(fila, clave, cantidad, descuento, *productos, reglas);
    // Only a row that changed is written.
    if (fila != guardada) {
      captura.Edit();
      try {
        registro::Escribe(f.precio, fila.precio);
        registro::Escribe(f.importe, fila.importe);
        registro::Escribe(f.factor, fila.factor);
        registro::Escribe(f.empaque, fila.empaque);
        captura.Post();
      } catch (...) {
        // The failed edit is undone before the error goes on, so the cursor is not left in edit
        // mode.
        captura.Cancel();
        throw;
      }
    }

    const Dinero precio = fila.precio.value_or(Dinero());
    const Dinero importe = fila.importe.value_or(Dinero());
    const double tasa = f.impuesto.AsFloat();
    t.SubtotalVenta += importe;
    t.DescuentoLineas += DescuentoDeLinea(cantidad, precio, descuento);
    if (reglas.impuestosIncluidos) {
      const double monto = importe.Real();
      const double iva = ImpuestoIncluido(monto, tasa);
      ivaAcumulado += iva;
      // A row marked so in FPGC only adds its IVA.
      if (f.fpgc.AsFloat() >= -1000) {
        const Dinero costo = registro::LeeImporte(f.costo).value_or(Dinero());
        // With included taxes, the stored cost is taken net of the row's IVA rate.
        t.CostoVenta += Dinero::DeReal(cantidad * costo.Real() / (1 + tasa / 100));
        const double tasaIeps = f.ieps.AsFloat();
        const double neto = monto - iva;
        // Extracts the IEPS contained in the net: a net of 110 at 10% IEPS gives 110 − 100 = 10.
        const double ieps = neto - neto / (1 + tasaIeps / 100);
        t.IepsVenta += ieps;
        if (tasa == 0 && tasaIeps == 0) {
          t.ExentoVenta += importe;
        } else if (tasa == 0 && tasaIeps > 0) {
          t.IepsSinIva += ieps;
        } else if (tasa > 0 && tasaIeps == 0) {
          t.IvaSinIeps += iva;
        } else if (tasa > 0 && tasaIeps > 0) {
          t.IepsConIva += ieps;
          t.IvaConIeps += iva;
        }
      }
    } else {
      // Without included taxes, the IVA is added on top: 100 at 16% adds 16.
      ivaAcumulado += importe.Real() * tasa / 100;
      t.CostoVenta += registro::LeeImporte(f.costo).value_or(Dinero()) * cantidad;
    }
    // Only what the save writes is a line: not the row waiting for the next
    // key, nor a key that found no product.
    if (PartidaSeEscribe(cantidad, clave, f.producto.AsString())) {
      ++t.Partidas;
      t.Articulos += cantidad;
    }
  }
  escritura.Termina();

  // With included taxes, the summed amounts still carry the IVA, so the accumulated IVA is taken
  // off to get the subtotal.
  t.SubtotalVenta = reglas.impuestosIncluidos ? ACentavos(t.SubtotalVenta.Real() - ivaAcumulado)
                                              : t.SubtotalVenta.Redondeada(2);
  // A document rate other than zero replaces the sum of the lines' IVA with that rate applied to
  // the subtotal.
  t.IvaVenta = reglas.tasaDocumento == 0 ? ACentavos(ivaAcumulado)
                                         : PorcentajeACentavos(t.SubtotalVenta, reglas.tasaDocumento);
  const Dinero bruto = t.SubtotalVenta + t.IvaVenta;
  // The document discount applies to subtotal plus IVA, and the total after it is rounded by
  // RedondeaTotal.
  t.DescuentoDocumento = PorcentajeACentavos(bruto, reglas.descuentoDocumento);
  t.TotalVenta = RedondeaTotal(reglas.digitosTotal, bruto - t.DescuentoDocumento);
  return t;
}

bool DifiereCampo(const db::Dataset& encabezado, const QString& campo, double valor) {
  return FormatoMascara(kMascaraComparacion, encabezado.FieldByName(campo).AsFloat()) !=
         FormatoMascara(kMascaraComparacion, valor);
}

// Only the total, the subtotal, the exempt amount and the IEPS and IVA splits are compared; the
// document's IVA, cost and balance are not.
bool TotalesDifieren(const db::Dataset& e, const TotalesVenta& t) {
  return DifiereCampo(e, QStringLiteral("IMTOD_F"), t.TotalVenta.Real()) ||
         DifiereCampo(e, QStringLiteral("SUBTO_F"), t.SubtotalVenta.Real()) ||
         DifiereCampo(e, QStringLiteral("IEPS1_F"), t.IepsVenta) ||
         DifiereCampo(e, QStringLiteral("EXENT_F"), t.ExentoVenta.Real()) ||
         DifiereCampo(e, QStringLiteral("IVAX1_F"), t.IvaSinIeps) ||
         DifiereCampo(e, QStringLiteral("IVAX2_F"), t.IvaConIeps) ||
         DifiereCampo(e, QStringLiteral("IEPS2_F"), t.IepsSinIva) ||
         DifiereCampo(e, QStringLiteral("IEPS3_F"), t.IepsConIva);
}

// The balance is the total less what the header has already been paid, `abono`.
QList<std::pair<QString, Dinero>> CamposTotales(const TotalesVenta& t, Dinero abono) {
  const auto real = [](double valor) { return Dinero::DeReal(valor); };
  return {{QStringLiteral("SUBTO_F"), t.SubtotalVenta}, {QStringLiteral("IMIM2_F"), t.IvaVenta},
          {QStringLiteral("IMTOD_F"), t.TotalVenta},    {QStringLiteral("COSTO_F"), t.CostoVenta},
          {QStringLiteral("SALDO_F"), t.TotalVenta - abono},
          {QStringLiteral("IEPS1_F"), real(t.IepsVenta)},  {QStringLiteral("EXENT_F"), t.ExentoVenta},
          {QStringLiteral("IEPS2_F"), real(t.IepsSinIva)}, {QStringLiteral("IVAX1_F"), real(t.IvaSinIeps)},
          {QStringLiteral("IEPS3_F"), real(t.IepsConIva)}, {QStringLiteral("IVAX2_F"), real(t.IvaConIeps)}};
}

void EscribeTotales(db::Dataset& e, const TotalesVenta& t) {
  // The header's payment is read first, so the balance written reflects it.
  const Dinero abono = Dinero::DeReal(e.FieldByName(QStringLiteral("ABONO_F")).AsFloat());
  for (const auto& [campo, valor] : CamposTotales(t, abono))
    registro::Escribe(e.FieldByName(campo), std::optional(valor));
}

// "1,234.50" becomes "123450": commas, dots and spaces are removed.
QString TextoTotalArchivo(const QString& totalMostrado) {
  QString texto = totalMostrado;
  texto.remove(u',').remove(u'.').remove(u' ');
  return texto;
}

void EscribeTotalArchivo(const QString& totalMostrado) {
  // The file lives in the program folder.
  const QString ruta = CarpetaPrograma(QStringLiteral("\\total.dat"));
  const QStringList lineas{TextoTotalArchivo(totalMostrado)};
  try {
    // The totals are worked out again several times in a save: a file that
    // holds this total already is left as it is (a rewrite syncs the disk).
    if (fs::LeeLineas(ruta) == lineas) return;
  } catch (const plat::Error&) {
    // Missing or unreadable: written anew below.
  }
  try {
    fs::ReescribeLineas(ruta, lineas);
  } catch (const plat::Error& e) {
    // The sale goes on: the file only shows its total to another program.
    qWarning("%s", qUtf8Printable(e.mensaje()));
  }
}
