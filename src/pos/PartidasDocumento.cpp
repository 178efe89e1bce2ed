/*
 * Moves a sale's lines between the editable capture table and the document's line table. It checks
 * which capture rows count as lines and fills a line row from a capture row and back. It also
 * loads the lines of one number and control into the capture, and marks or deletes lines.
 * LlenaPartidaDocumento writes fields in groups, so a value that cannot be written blanks its
 * group instead of aborting the line. Loading, marking and deleting all set a range on the line
 * table to one document number and leave it set.
 */
#include "pos/PartidasDocumento.h"

#include "customers/CuentasCobrar.h"
#include "foundation/rutinas_fecha.h"
#include "inventory/CamposRegistro.h"
#include "platform/Error.h"
#include "platform/db/CargaDeFilas.h"
#include "platform/db/Dataset.h"
#include "platform/db/Recorrido.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Texto.h"
#include "platform/ui/FuenteDatos.h"
#include "pos/CaptuRap_comun.h"
#include "pos/DocumentosVenta.h"
#include "pos/ImportesVenta.h"
#include "shell/LugarTablas.h"

#include <initializer_list>

namespace {

// Descriptions are compared only up to this many characters.
constexpr int kLargoDescripcion = 40;

db::Campo& Campo(const db::Dataset& t, const char* nombre) { return t.FieldByName(QString::fromLatin1(nombre)); }

// The capture field copied into the line field as it is (a blank stays
// blank).
void Copia(db::Dataset& linea, const char* destino, const db::Dataset& captura, const char* origen) {
  Campo(linea, destino).SetValue(Campo(captura, origen).Value());
}

// A group of fields written together: when one of them cannot be written
// every field of the group is left blank.
template <class F>
void Grupo(db::Dataset& linea, std::initializer_list<const char*> campos, F&& escribe) {
  try {
    escribe();
  } catch (const plat::Error&) {
    // Clears every listed field, including any written before the failure. Exceptions other than
    // plat::Error propagate with the fields left as they are.
    for (const char* c : campos) Campo(linea, c).Clear();
  }
}

}  // namespace

Dinero PrecioNetoPartida(Dinero precio, double descuento1, double descuento2, double descuento3,
                         double descuentoDocumento) {
  double factor = 1;
  // Discounts compound rather than add: price 100 with 10, 5, 0 and 0 gives 100 × 0.90 × 0.95 =
  // 85.50, not 85.
  for (const double d : {descuento1, descuento2, descuento3, descuentoDocumento}) factor *= 1 - d / 100;
  return precio * factor;
}

bool PartidaSeEscribe(const db::Dataset& captura) {
  return PartidaSeEscribe(Campo(captura, "CANTIDAD").AsFloat(), Campo(captura, "CLAVE").AsString(),
                          Campo(captura, "PRODUCTO").AsString());
}

bool PartidaSeEscribe(double cantidad, const QString& clave, const QString& producto) {
  // All three are needed: a zero or negative quantity, an empty key or an empty product is
  // skipped.
  return cantidad > 0 && !clave.isEmpty() && !producto.isEmpty();
}

void ExigePartidas(db::Tabla& captura) {
  // Posts the row being typed so it counts too. The scan stops one row past the first writable
  // line. The cursor is restored only when it was not at Eof; otherwise it stays where the scan
  // stopped.
  PostPendiente(captura);
  const qint64 donde = captura.Eof() ? 0 : captura.RecNo();
  bool hay = false;
  for (captura.First(); !hay && !captura.Eof(); captura.Next()) hay = PartidaSeEscribe(captura);
  if (donde > 0) captura.VeARegistro(donde);
  if (!hay) throw plat::Error(plat::Clase::Estado, kSinPartidas);
}

void LlenaPartidaDocumento(db::Dataset& linea, const db::Dataset& captura, const DatosPartidaDocumento& datos) {
  // A blank price counts as zero.
  const Dinero precio = registro::LeeImporte(Campo(captura, "PRECIO")).value_or(Dinero());
  const double cantidad = Campo(captura, "CANTIDAD").AsFloat();
  Campo(linea, "CLDOC_FD").SetAsString(datos.numero);
  Campo(linea, "CONTROL").SetAsInteger(datos.control);
  Copia(linea, "CLPRO_FD", captura, "CLAVE");
  Copia(linea, "CANTI_FD", captura, "CANTIDAD");
  Copia(linea, "PENDI_FD", captura, "TARA");
  Copia(linea, "DEPRO_FD", captura, "PRODUCTO");
  Copia(linea, "PUNPR_FD", captura, "PRECIO");
  Grupo(linea, {"PREDE_FD"}, [&] {
    registro::Escribe(Campo(linea, "PREDE_FD"),
                      std::optional(PrecioNetoPartida(precio, Campo(captura, "DESCUENTO").AsFloat(),
                                                      Campo(captura, "DESCUENTO2").AsFloat(),
                                                      Campo(captura, "DESCUENTO3").AsFloat(),
                                                      datos.descuentoDocumento)));
  });
  // This is the gross amount, price times quantity with no discounts. Price 100 and quantity 3
  // give 300, while PREDE_FD holds the net unit price.
  registro::Escribe(Campo(linea, "IMPOR_FD"), std::optional(precio * cantidad));
  Copia(linea, "COPRO_FD", captura, "COSTO");
  Copia(linea, "PDES1_FD", captura, "DESCUENTO");
  Copia(linea, "UNIDA_FD", captura, "UNIDAD");
  Campo(linea, "FEDOC_FD").SetAsDate(datos.fecha);
  Copia(linea, "PIVA1_FD", captura, "IMPUESTO");
  Copia(linea, "FPGCX_FD", captura, "FPGC");
  Copia(linea, "IEPS1_FD", captura, "IEPS1");
  // With no conversion text, TDOCU_FD keeps whatever the appended row had.
  if (!datos.conversion.isEmpty()) Campo(linea, "TDOCU_FD").SetAsString(datos.conversion);
  Grupo(linea, {"TICAM_FD", "PIVA2_FD"}, [&] {
    Copia(linea, "TICAM_FD", captura, "EMPAQUE");
    Copia(linea, "PIVA2_FD", captura, "FACTOR");
  });
  Grupo(linea, {"FECHA", "TIPOX_FD", "HORAF_F", "NOMDI_FD", "USUARIO", "INICIAL", "FINAL", "PCOMI_FD"}, [&] {
    // An invalid date leaves FECHA unwritten, without blanking the group.
    if (datos.fecha.isValid()) Campo(linea, "FECHA").SetAsInteger(SelloFecha(datos.fecha));
    Copia(linea, "TIPOX_FD", captura, "TIPO");
    Campo(linea, "HORAF_F").SetAsInteger(datos.usuario);
    Copia(linea, "NOMDI_FD", captura, "PROVEEDOR");
    Campo(linea, "USUARIO").SetAsString(datos.usuarioTexto);
    Copia(linea, "INICIAL", captura, "INICIAL");
    Copia(linea, "FINAL", captura, "FINAL");
    Campo(linea, "PCOMI_FD").SetAsString(QStringLiteral("1"));
  });
}

void LlenaCapturaDePartida(db::Dataset& captura, const db::Dataset& linea) {
  Copia(captura, "CANTIDAD", linea, "CANTI_FD");
  Copia(captura, "TARA", linea, "PENDI_FD");
  Copia(captura, "CLAVE", linea, "CLPRO_FD");
  Copia(captura, "PRODUCTO", linea, "DEPRO_FD");
  Copia(captura, "UNIDAD", linea, "UNIDA_FD");
  Copia(captura, "PRECIO", linea, "PUNPR_FD");
  Copia(captura, "COSTO", linea, "COPRO_FD");
  Copia(captura, "DESCUENTO", linea, "PDES1_FD");
  // IMPORTE is recomputed from quantity, price and the first discount only.
  const Dinero precio = registro::LeeImporte(Campo(linea, "PUNPR_FD")).value_or(Dinero());
  registro::Escribe(Campo(captura, "IMPORTE"),
                    std::optional(ImporteLinea(Campo(linea, "CANTI_FD").AsFloat(), precio,
                                               Campo(linea, "PDES1_FD").AsFloat())));
  Copia(captura, "IMPUESTO", linea, "PIVA1_FD");
  Copia(captura, "FACTOR", linea, "PIVA2_FD");
  Copia(captura, "FPGC", linea, "FPGCX_FD");
  Copia(captura, "EMPAQUE", linea, "TICAM_FD");
  Copia(captura, "TIPO", linea, "TIPOX_FD");
  // IEPS1 is copied only when positive; otherwise the capture row's value stays.
  if (Campo(linea, "IEPS1_FD").AsFloat() > 0) Copia(captura, "IEPS1", linea, "IEPS1_FD");
}

int CargaPartidasDeControl(db::Tabla& lineas, db::Tabla& captura, qint64 numero, qint64 control,
                           bool componentes) {
  db::Recorrido recorrido(lineas);
  const QString clave = QString::number(numero);
  lineas.SetRange({clave}, {clave});
  // With no lines for the number, the capture is not touched.
  if (lineas.IsEmpty()) return 0;
  db::CargaDeFilas carga(captura);
  db::Campo& controlLinea = lineas.FieldByName(QStringLiteral("CONTROL"));
  db::Campo& tipo = lineas.FieldByName(QStringLiteral("TIPOX_FD"));
  int cargadas = 0;
  // The capture's grid and boxes follow once, at the end, not each line.
  ui::ControlesQuietos quietos(captura);
  for (lineas.First(); !lineas.Eof(); lineas.Next()) {
    // Skips lines of another control. Unless `componentes` is set, it also skips lines whose type
    // is "X".
    if (controlLinea.AsInteger() != control || (!componentes && tipo.AsString() == u"X")) continue;
    captura.Append();
    try {
      LlenaCapturaDePartida(captura, lineas);
      captura.Post();
    } catch (...) {
      // Only the failing row is cancelled; rows loaded before it stay in the capture.
      captura.Cancel();
      throw;
    }
    ++cargadas;
  }
  carga.Termina();
  // On the first line loaded, as a shown document opens.
  if (cargadas > 0) captura.First();
  return cargadas;
}

QString QuitaAcentos(const QString& texto) {
  // Each character is decomposed with NFD and only its base is kept, so "é" becomes "e".
  // Characters without a decomposition stay unchanged. The text is round-tripped through
  // Windows-1252 both before and after.
  const QString pagina = fs::DeCp1252(fs::ACp1252(texto));
  QString base;
  base.reserve(pagina.size());
  for (const QChar c : pagina) {
    const QString descompuesto = QString(c).normalized(QString::NormalizationForm_D);
    base += descompuesto.isEmpty() ? c : descompuesto.at(0);
  }
  return fs::DeCp1252(fs::ACp1252(base));
}

bool DescripcionCorresponde(const QString& capturada, const QString& delProducto) {
  // Accents are ignored but case is not: "Café molido" matches "Cafe molido".
  return QuitaAcentos(capturada).left(kLargoDescripcion) == QuitaAcentos(delProducto).left(kLargoDescripcion);
}

void MarcaPartidas(db::Tabla& lineas, const QString& numero, const QString& marca) {
  lineas.SetRange({numero}, {numero});
  for (lineas.First(); !lineas.Eof(); lineas.Next()) {
    // Lines already carrying the cancelled mark keep it and are never rewritten.
    if (lineas.FieldByName(QStringLiteral("TREGI_FD")).AsString() == kMarcaLineaCancelada) continue;
    lineas.Edit();
    try {
      lineas.FieldByName(QStringLiteral("TREGI_FD")).SetAsString(marca);
      lineas.Post();
    } catch (...) {
      // Cancels only if the row is still in edit.
      if (lineas.State() != db::Dataset::Estado::Navegando) lineas.Cancel();
      throw;
    }
  }
}

void MarcaPartidasCanceladas(db::Tabla& lineas, const QString& numero) {
  MarcaPartidas(lineas, numero, kMarcaLineaCancelada);
}

void BorraPartidasDeControl(db::Tabla& lineas, const QString& numero, qint64 control) {
  lineas.SetRange({numero}, {numero});
  db::Campo& controlLinea = lineas.FieldByName(QStringLiteral("CONTROL"));
  lineas.First();
  // Advances only when a row is kept, relying on Delete to leave the cursor on the next row. The
  // IsEmpty check ends the loop once the range's last row is deleted.
  while (!lineas.IsEmpty() && !lineas.Eof()) {
    if (controlLinea.AsInteger() == control) lineas.Delete();
    else lineas.Next();
  }
}
