/*
 * Totals, for each product key, the purchases still in force: quantity, amount at net cost and the
 * last net cost. SumaRecepciones reads receipt lines from ComprasD, keeping only lines whose
 * header in ComprasE exists, is not cancelled and carries the same CONTROL value; SumaMovimientos
 * adds purchase-concept movement rows whose NUDOC_MI does not begin with the receipt letter, so a
 * receipt's own movements are not counted twice. Both open read-only tables only when the file
 * exists, so a missing table adds nothing. An empty key set means every key.
 */
#include "inventory/ComprasVigentes.h"

#include "inventory/RegistroMovimiento.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Real6.h"
#include "shell/LugarTablas.h"

#include <memory>

namespace {

const QString kEncabezados = QStringLiteral("ComprasE.dbf");
const QString kPartidas = QStringLiteral("ComprasD.dbf");
const QString kCancelada = QStringLiteral("C");
// The first letter of NUDOC_MI of the movement rows a receipt writes.
constexpr QChar kLetraRecepcion = u'O';

QString Texto(const db::Dataset& d, const char* campo) { return d.FieldByName(QString::fromLatin1(campo)).AsString(); }
double Real(const db::Dataset& d, const char* campo) { return d.FieldByName(QString::fromLatin1(campo)).AsFloat(); }

// The table of the company's folders, read-only; nullptr when it is missing.
std::unique_ptr<db::Tabla> AbreSiExiste(const QString& archivo, const db::Carpetas& empresa, const QString& tag) {
  auto t = std::make_unique<db::Tabla>();
  ApuntaTabla(*t, archivo, empresa);
  // A missing file gives nullptr and its sum is skipped instead of the open failing.
  if (!db::Tabla::Existe(t->Carpeta(), t->NombreTabla())) return nullptr;
  t->SetReadOnly(true);
  t->Open();
  if (!tag.isEmpty()) t->SetIndexName(tag);
  return t;
}

// The receipt header of a number, as its lines need it.
struct Encabezado {
  bool vigente = false;  // exists and is not cancelled
  QString control;
  double descuento = 0;  // DTOTA_O
};

void SumaRecepciones(QHash<QString, ComprasVigentes>& r, const db::Carpetas& empresa, const QSet<QString>& claves,
                     const QString& sinRecepcion) {
  const auto partidas = AbreSiExiste(kPartidas, empresa, {});
  const auto encabezados = AbreSiExiste(kEncabezados, empresa, QStringLiteral("ICOMENC"));
  // Without both tables no receipt line can be checked, so none is added.
  if (!partidas || !encabezados) return;
  QHash<QString, Encabezado> vistos;
  // Each receipt number's header is looked up once and kept in `vistos`.
  const auto encabezado = [&](const QString& numero) -> const Encabezado& {
    if (const auto i = vistos.constFind(numero); i != vistos.cend()) return *i;
    Encabezado e;
    bool entero = false;
    // A number that is not an integer is not looked up: its header stays not in force and its
    // lines are skipped.
    const qint64 n = numero.toLongLong(&entero);
    if (entero && encabezados->FindKey({n})) {
      e.vigente = Texto(*encabezados, "STDOC_O") != kCancelada;
      e.control = Texto(*encabezados, "CONTROL");
      e.descuento = Real(*encabezados, "DTOTA_O");
    }
    return *vistos.insert(numero, e);
  };
  // In the order the lines were written: the last one read is the last cost.
  for (partidas->First(); !partidas->Eof(); partidas->Next()) {
    const QString clave = Texto(*partidas, "CLPRO_OD");
    if (clave.isEmpty() || (!claves.isEmpty() && !claves.contains(clave))) continue;
    if (Texto(*partidas, "TREGI_OD") == kCancelada) continue;
    const QString numero = Texto(*partidas, "CLDOC_OD").trimmed();
    // The lines of receipt `sinRecepcion` are left out, compared with both sides trimmed.
    if (!sinRecepcion.isEmpty() && numero == sinRecepcion.trimmed()) continue;
    const Encabezado& e = encabezado(numero);
    // The line's CONTROL must equal its header's, besides the header being in force.
    if (!e.vigente || Texto(*partidas, "CONTROL") != e.control) continue;
    const double costo = fs::AjustaReal6(CostoNetoCompra(Real(*partidas, "CUNIT_OD"), Real(*partidas, "PODES_OD"),
                                                         Real(*partidas, "PODE2_OD"), Real(*partidas, "PODE3_OD"),
                                                         e.descuento));
    const double cantidad = Real(*partidas, "CANTI_OD");
    ComprasVigentes& c = r[clave];
    c.cantidad += cantidad;
    c.importe += cantidad * costo;
    // Overwritten at each line, so it ends as the cost of the last line read.
    c.ultimoCosto = costo;
  }
}

void SumaMovimientos(QHash<QString, ComprasVigentes>& r, const db::Carpetas& empresa, const QSet<QString>& claves) {
  const auto movimientos = AbreSiExiste(kTablaMovimientos, empresa, QStringLiteral("CLPRO_MI"));
  if (!movimientos) return;
  const auto suma = [&] {
    // Only rows of the purchase concept are summed.
    if (movimientos->FieldByName(QStringLiteral("TIMOV_MI")).AsInteger() != ConceptoCompra) return;
    if (Texto(*movimientos, "NUDOC_MI").startsWith(kLetraRecepcion)) return;
    const double cantidad = Real(*movimientos, "CANTI_MI");
    ComprasVigentes& c = r[Texto(*movimientos, "CLPRO_MI")];
    c.cantidad += cantidad;
    c.importe += cantidad * Real(*movimientos, "COSUN_MI");
  };
  // With no keys every row with a product key is read; otherwise each key is read through a range
  // on the CLPRO_MI tag.
  if (claves.isEmpty()) {
    for (movimientos->First(); !movimientos->Eof(); movimientos->Next())
      if (!Texto(*movimientos, "CLPRO_MI").isEmpty()) suma();
    return;
  }
  for (const QString& clave : claves) {
    movimientos->SetRange({clave}, {clave});
    for (movimientos->First(); !movimientos->Eof(); movimientos->Next()) suma();
  }
  // The range is removed once every key has been read.
  movimientos->CancelRange();
}

}  // namespace

std::optional<double> ComprasVigentes::Promedio() const {
  // Needs both a positive quantity and a positive amount; otherwise there is no average.
  if (cantidad > 0 && importe > 0) return importe / cantidad;
  return std::nullopt;
}

QHash<QString, ComprasVigentes> LeeComprasVigentes(const db::Carpetas& empresa, const QSet<QString>& claves,
                                                   const QString& sinRecepcion) {
  QHash<QString, ComprasVigentes> r;
  SumaRecepciones(r, empresa, claves, sinRecepcion);
  SumaMovimientos(r, empresa, claves);
  return r;
}

double CostoNetoCompra(double precio, double d1, double d2, double d3, double documento) {
  // The discounts compound rather than add: price 100 with 10% on the line and 5% on the document
  // gives 100 × 0.9 × 0.95 = 85.5.
  return precio * (1 - d1 * 0.01) * (1 - d2 * 0.01) * (1 - d3 * 0.01) * (1 - documento / 100);
}
