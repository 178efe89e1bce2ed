/*
 * Maps the product record's members to table columns through one shared list of name and member
 * pairs, built once and reused by the full read, the write and the price-only read. Lists 1 to 7
 * are fixed members reached through four parallel arrays indexed by list minus one. Higher lists
 * live in a map filled from whichever PLIS<n>_I columns the dataset has. The free routines find a
 * product by key, by code or by the key in other capitals. They also retain a set of product and
 * kardex rows before a multi-row write, and change one row's stock or fields inside CambiaFila or
 * CambiaFilaSi with the message ProductoOcupado builds.
 */
#include "inventory/RegistroProducto.h"

#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_tablas.h"
#include "foundation/rutinas_texto.h"
#include "inventory/CamposRegistro.h"
#include "inventory/EdicionFila.h"
#include "inventory/RegistroMovimiento.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using R = TRegistroProducto;
using CampoProducto = registro::Campo<R>;

// The four arrays must keep the same list order: index i is list i+1, so index 4 pairs "PMINI_I"
// with &R::PMINI_I as list 5, and POLI5_I and PORC5_I belong to that same list.
constexpr int kListasFijas = 7;
constexpr std::array<const char*, kListasFijas> kColumnasPrecio = {"PPUBL_I", "PLIS2_I", "PLIS3_I", "PLIS4_I",
                                                                    "PMINI_I", "PLIS6_I", "PLIS7_I"};
constexpr std::array<std::optional<Dinero> R::*, kListasFijas> kPrecios = {
    &R::PPUBL_I, &R::PLIS2_I, &R::PLIS3_I, &R::PLIS4_I, &R::PMINI_I, &R::PLIS6_I, &R::PLIS7_I};
constexpr std::array<std::optional<double> R::*, kListasFijas> kPoliticas = {
    &R::POLI1_I, &R::POLI2_I, &R::POLI3_I, &R::POLI4_I, &R::POLI5_I, &R::POLI6_I, &R::POLI7_I};
constexpr std::array<std::optional<double> R::*, kListasFijas> kPorcentajes = {
    &R::PORC1_I, &R::PORC2_I, &R::PORC3_I, &R::PORC4_I, &R::PORC5_I, &R::PORC6_I, &R::PORC7_I};

// Built on the first call as a function-local static and shared afterwards. The trailing true on
// DESC1_I to DESC3_I flags the columns a table may lack, which Lee reads blank and Escribe skips.
const std::vector<CampoProducto>& Campos() {
  static const std::vector<CampoProducto> campos = [] {
    std::vector<CampoProducto> c = {
        {"CLPRO_I", &R::CLPRO_I}, {"DSCPR_I", &R::DSCPR_I}, {"CODIG_I", &R::CODIG_I}, {"UMEDI_I", &R::UMEDI_I},
        {"LIPRO_I", &R::LIPRO_I}, {"UEMPA_I", &R::UEMPA_I}, {"EXIFA_I", &R::EXIFA_I}, {"CLPR1_I", &R::CLPR1_I},
        {"CLPR2_I", &R::CLPR2_I}, {"FEALT_I", &R::FEALT_I}, {"FEULC_I", &R::FEULC_I}, {"FEULV_I", &R::FEULV_I},
        {"HORAF_F", &R::HORAF_F}, {"PTICA_I", &R::PTICA_I}, {"TICOS_I", &R::TICOS_I}, {"PIVA1_I", &R::PIVA1_I},
        {"PIVA2_I", &R::PIVA2_I}, {"STMIN_I", &R::STMIN_I}, {"STMAX_I", &R::STMAX_I}, {"EXIST_I", &R::EXIST_I},
        {"COMRE_I", &R::COMRE_I}, {"PESUR_I", &R::PESUR_I}, {"ULCOS_I", &R::ULCOS_I}, {"CPROM_I", &R::CPROM_I},
        {"VANMO_I", &R::VANMO_I}, {"VANCA_I", &R::VANCA_I}, {"DESCU_I", &R::DESCU_I}, {"UBICA_I", &R::UBICA_I},
        {"ALMAC_I", &R::ALMAC_I}, {"IMAGE_I", &R::IMAGE_I}, {"SERIE_I", &R::SERIE_I}, {"KITXX_I", &R::KITXX_I},
        {"FPGCC_I", &R::FPGCC_I}, {"FPGCI_I", &R::FPGCI_I}, {"FACTO_I", &R::FACTO_I}, {"CADUC_I", &R::CADUC_I},
        {"MENSA_I", &R::MENSA_I}, {"DESC1_I", &R::DESC1_I, true}, {"DESC2_I", &R::DESC2_I, true},
        {"DESC3_I", &R::DESC3_I, true}};
    static const std::array<const char*, kListasFijas> politicas = {"POLI1_I", "POLI2_I", "POLI3_I", "POLI4_I",
                                                                     "POLI5_I", "POLI6_I", "POLI7_I"};
    static const std::array<const char*, kListasFijas> porcentajes = {"PORC1_I", "PORC2_I", "PORC3_I", "PORC4_I",
                                                                       "PORC5_I", "PORC6_I", "PORC7_I"};
    // The fixed fields come first, then each list's price, quantity limit and percentage in turn,
    // so list 1's three columns precede list 2's.
    for (int i = 0; i < kListasFijas; ++i) {
      c.push_back({kColumnasPrecio[i], kPrecios[i]});
      c.push_back({politicas[i], kPoliticas[i]});
      c.push_back({porcentajes[i], kPorcentajes[i]});
    }
    return c;
  }();
  return campos;
}

// The list number of an extra price column ("PLIS150_I" gives 150); 0 for
// any other column.
int ListaExtra(const QString& columna) {
  // Both ends are matched case-insensitively, so "plis150_i" also yields 150.
  if (!columna.startsWith(QLatin1String("PLIS"), Qt::CaseInsensitive) ||
      !columna.endsWith(QLatin1String("_I"), Qt::CaseInsensitive))
    return 0;
  bool numero = false;
  // Takes the text between the four-character prefix and the two-character suffix: "PLIS150_I" has
  // size 9, so mid(4, 3) gives "150". "PLIS_I" leaves an empty text whose conversion fails, giving
  // 0.
  const int n = columna.mid(4, columna.size() - 6).toInt(&numero);
  // "PLIS3_I" parses as 3 but returns 0, because lists 1 to 7 are read through the fixed members
  // and must not also land in PreciosExtra.
  return numero && n > kListasFijas ? n : 0;
}

// Guards every index into the four arrays: only 1 to 7 make lista - 1 a valid index.
bool ListaFija(int lista) { return lista >= 1 && lista <= kListasFijas; }

// Changes the product table's current row under its lock (CambiaFila).
void CambiaExistencia(db::Tabla& productos, const std::function<void()>& cambio) {
  CambiaFila(productos, ProductoOcupado(productos), cambio);
}

}  // namespace

// Inverse of ListaExtra for lists above 7: 150 gives "PLIS150_I", which ListaExtra maps back to
// 150. A value from 1 to 7 returns the fixed column's name.
QString CampoPrecioLista(int lista) {
  if (lista < 1) return {};
  if (ListaFija(lista)) return QString::fromLatin1(kColumnasPrecio[lista - 1]);
  return QStringLiteral("PLIS%1_I").arg(lista);
}

// The fixed fields are read first, then the extra lists. LeePreciosExtra clears the map first, so
// a list read from an earlier row does not survive into this one.
void TRegistroProducto::Lee(const db::Dataset& productos) {
  registro::Lee(*this, productos, Campos());
  LeePreciosExtra(productos);
}

void TRegistroProducto::LeePrecios(const db::Dataset& productos) {
  // Built once by filtering Campos: it keeps UEMPA_I, every name starting with "POLI" and the
  // seven price columns. The PORC percentages and all other fields are left out.
  static const std::vector<CampoProducto> precios = [] {
    std::vector<CampoProducto> c;
    for (const CampoProducto& campo : Campos()) {
      const QLatin1StringView nombre(campo.nombre);
      if (nombre == "UEMPA_I" || nombre.startsWith(QLatin1StringView("POLI")) ||
          std::find_if(kColumnasPrecio.begin(), kColumnasPrecio.end(), [&](const char* columna) {
            return nombre == QLatin1StringView(columna);
          }) != kColumnasPrecio.end())
        c.push_back(campo);
    }
    return c;
  }();
  registro::Lee(*this, productos, precios);
}

void TRegistroProducto::LeePreciosExtra(const db::Dataset& productos) {
  PreciosExtra.clear();
  // The columns of price lists past the fixed ones, by list, found once per
  // layout of the table.
  static const char kExtras = 0;
  // The lambda pairs each field index with its list number; a field at index 57 named PLIS150_I
  // gives (57, 150). Fields that are not extra lists are not stored.
  const auto extras = registro::DeLaDisposicion<std::vector<std::pair<int, int>>>(productos, &kExtras, [&] {
    std::vector<std::pair<int, int>> r;
    for (int i = 0; i < productos.FieldCount(); ++i)
      if (const int n = ListaExtra(productos.Fields(i).Nombre())) r.emplace_back(i, n);
    return r;
  });
  // Every extra column found gets an entry even when blank, so TieneLista is true for it while
  // Precio returns nullopt.
  for (const auto& [indice, lista] : extras) PreciosExtra[lista] = registro::LeeImporte(productos.Fields(indice));
}

// Extra lists are looked up by column name on the target dataset, so a list whose column that
// dataset lacks is skipped rather than failing.
void TRegistroProducto::Escribe(db::Dataset& productos) const {
  registro::Escribe(*this, productos, Campos());
  for (const auto& [lista, precio] : PreciosExtra)
    if (db::Campo* campo = productos.FindField(CampoPrecioLista(lista))) registro::Escribe(*campo, precio);
}

// A list above 7 counts only if the last Lee found its column.
bool TRegistroProducto::TieneLista(int lista) const { return ListaFija(lista) || PreciosExtra.contains(lista); }

std::optional<Dinero> TRegistroProducto::Precio(int lista) const {
  // List 5 reads index 4, PMINI_I.
  if (ListaFija(lista)) return this->*kPrecios[lista - 1];
  const auto i = PreciosExtra.find(lista);
  return i == PreciosExtra.end() ? std::nullopt : i->second;
}

std::optional<double> TRegistroProducto::Politica(int lista) const {
  return ListaFija(lista) ? this->*kPoliticas[lista - 1] : std::nullopt;
}

std::optional<double> TRegistroProducto::Porcentaje(int lista) const {
  return ListaFija(lista) ? this->*kPorcentajes[lista - 1] : std::nullopt;
}

std::optional<Dinero> TRegistroProducto::PrecioDesdeCosto(int lista) const {
  // Without a last cost there is nothing to compute from, even when a percentage is set.
  if (!ListaFija(lista) || !ULCOS_I) return std::nullopt;
  // A cost of 80 with percentage 25 gives 80 × 1.25 = 100. A blank percentage counts as 0, so the
  // price equals the cost.
  return *ULCOS_I * (1 + Porcentaje(lista).value_or(0) / 100);
}

// Can be negative: a stock of 10 with 12 promised gives −2.
double TRegistroProducto::Disponible() const { return EXIST_I.value_or(0) - PESUR_I.value_or(0); }

std::optional<double> TRegistroProducto::ExistenciaEnEmpaques() const {
  // A factor of 0 or below would divide by zero or give a meaningless count. A stock of 30 with 12
  // units per package gives 2.5.
  if (!UEMPA_I || *UEMPA_I <= 0) return std::nullopt;
  return EXIST_I.value_or(0) / *UEMPA_I;
}

// The empty text is rejected before any index is switched, so the table's tag is never touched for
// it.
bool LocalizaProducto(db::Tabla& productos, const QString& texto) {
  if (texto.isEmpty()) return false;
  const QString tag = productos.IndexName();
  // Switches the tag only when it differs, ignoring case, then seeks the value on that index.
  const auto buscaEn = [&](const QString& enTag, const QString& valor) {
    if (productos.IndexName().compare(enTag, Qt::CaseInsensitive) != 0) productos.SetIndexName(enTag);
    return productos.FindKey({valor});
  };
  // The code index is tried only when the exact key misses.
  bool hallado = buscaEn(kTagClaveProducto, texto) || buscaEn(kTagCodigoProducto, texto.toUpper());
  // A key typed in other capitals than it was stored with: "agu001" for
  // AGU001. Only the index is read, so a scanned code costs no walk.
  if (!hallado) {
    const QStringList formas = FormasDeCapitales(texto);
    for (qsizetype i = 1; !hallado && i < formas.size(); ++i) hallado = buscaEn(kTagClaveProducto, formas[i]);
  }
  // The caller's tag is restored whether or not the product was found, so the caller's later
  // FindKey calls use its own index.
  if (productos.IndexName().compare(tag, Qt::CaseInsensitive) != 0) productos.SetIndexName(tag);
  return hallado;
}

// A separate handle opened read-only leaves the caller's own tables and cursors untouched.
QString ClavePorCodigo(const QString& carpeta, const QString& texto) {
  if (texto.isEmpty()) return {};
  try {
    db::Tabla codigos;
    codigos.SetCarpeta(carpeta);
    codigos.SetNombreTabla(kTablaProductos);
    codigos.SetIndexName(kTagClaveProducto);
    codigos.SetReadOnly(true);
    codigos.Open();
    if (!LocalizaProducto(codigos, texto)) return {};
    return codigos.FieldByName(QStringLiteral("CLPRO_I")).AsString();
  } catch (const plat::Error&) {
    return {};
  }
}

QString SiguienteClaveProducto(const db::Tabla& productos) {
  return SiguienteClaveNumerica(productos, QStringLiteral("CLPRO_I"));
}

// The field is looked up before the edit, and its value is read inside the change, under the lock.
// A stock of 5 with cantidad −3 is written as 2, before `ajuste` may alter it further.
double SumaExistencia(db::Tabla& productos, double cantidad, const AjusteExistencia& ajuste) {
  db::Campo& existencia = productos.FieldByName(QStringLiteral("EXIST_I"));
  CambiaExistencia(productos, [&] {
    existencia.SetAsFloat(registro::LeeReal(existencia).value_or(0) + cantidad);
    if (ajuste) ajuste(productos);
  });
  // Read after the change returns, so it reflects whatever `ajuste` wrote as well.
  return existencia.AsFloat();
}

QString ProductoOcupado(const db::Tabla& productos) {
  return QStringLiteral("El producto %1 está en uso en otra estación")
      .arg(productos.FieldByName(QStringLiteral("CLPRO_I")).AsString());
}

// `claves` is taken by value, so the cleanup below leaves the caller's list as it was.
void RetieneProductos(db::Tabla& productos, db::Tabla* kardex, QStringList claves) {
  // Empty keys are dropped and duplicates removed, so each row is taken once; sorting makes the
  // rows be taken in key order.
  claves.removeAll(QString());
  claves.removeDuplicates();
  std::sort(claves.begin(), claves.end());
  const auto tag = [](db::Tabla& t, const QString& nombre) {
    if (t.IndexName().compare(nombre, Qt::CaseInsensitive) != 0) t.SetIndexName(nombre);
  };
  try {
    tag(productos, kTagClaveProducto);
    if (kardex) tag(*kardex, kTagKardex);
    // On a network folder their rows are read and locked together, not one
    // call to the server after another.
    QList<QVariantList> buscadas;
    for (const QString& clave : std::as_const(claves)) buscadas.push_back({clave});
    productos.AnticipaRetencion(buscadas);
    if (kardex) kardex->AnticipaRetencion(buscadas);
    for (const QString& clave : claves) {
      // A key the table does not have is skipped, not treated as an error.
      if (!productos.FindKey({clave})) continue;
      const QString ocupado = ProductoOcupado(productos);
      RetieneFila(productos, ocupado);
      // The kardex row is reported with the product's message, because its key is the same.
      if (kardex && kardex->FindKey({clave})) RetieneFila(*kardex, ocupado);
    }
  } catch (...) {
    productos.SueltaRetenidos();
    if (kardex) kardex->SueltaRetenidos();
    throw;
  }
}

std::pair<ValoresFila, ValoresFila> CambiaProducto(db::Tabla& productos,
                                                   const std::function<ValoresFila(const db::Dataset&)>& calcula) {
  std::pair<ValoresFila, ValoresFila> r;
  // Order matters. `calcula` decides the fields, then their old values are captured before
  // EscribeValores overwrites them. Returning false for an empty result is the case that leaves
  // the row as it is.
  CambiaFilaSi(productos, ProductoOcupado(productos), [&] {
    r.second = calcula(productos);
    r.first = LeeValores(productos, r.second);
    EscribeValores(productos, r.second);
    return !r.second.isEmpty();
  });
  return r;
}

bool AnulaExistenciaNegativa(db::Tabla& productos) {
  db::Campo& existencia = productos.FieldByName(QStringLiteral("EXIST_I"));
  return CambiaFilaSi(productos, ProductoOcupado(productos), [&] {
    // A stock that is already zero or above is left alone, and the call returns false.
    if (existencia.AsFloat() >= 0) return false;
    existencia.SetAsFloat(0);
    return true;
  });
}

bool FijaExistenciaContada(db::Tabla& productos, const QString& contada) {
  db::Campo& existencia = productos.FieldByName(QStringLiteral("EXIST_I"));
  return CambiaFilaSi(productos, ProductoOcupado(productos), [&] {
    // The count is written only if the locked stock equals it within 1e-9: a count of "12" against
    // a stock of 12.0 is written, but against 11.5 it returns false.
    if (std::fabs(registro::LeeReal(existencia).value_or(0) - ValorReal(contada)) > 1e-9) return false;
    existencia.SetAsString(contada);
    return true;
  });
}

// Unlike FijaExistenciaContada, the text is written unconditionally, with no comparison against
// the current stock.
void FijaExistencia(db::Tabla& productos, const QString& existencia, const AjusteExistencia& ajuste) {
  db::Campo& campo = productos.FieldByName(QStringLiteral("EXIST_I"));
  CambiaExistencia(productos, [&] {
    campo.SetAsString(existencia);
    if (ajuste) ajuste(productos);
  });
}
