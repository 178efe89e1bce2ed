/*
 * Collects every area's table definitions into one catalogue, built once on first use and
 * installed as the program's catalogue during static initialization. The company-level entry
 * points create or verify tables of both the Empresa and Programa origins against that catalogue.
 */
#include "tablas/TablasVorlan.h"

#include "customers/TablasClientes.h"
#include "foundation/TablasBase.h"
#include "inventory/TablasInventario.h"
#include "maintenance/TablasMantenimiento.h"
#include "pos/TablasVenta.h"
#include "purchasing/TablasCompras.h"
#include "salesdocs/TablasDocumentos.h"
#include "shell/TablasConfiguracion.h"

void RegistraTablasVorlan(db::Catalogo& catalogo) {
  RegistraTablasBase(catalogo);
  RegistraTablasConfiguracion(catalogo);
  RegistraTablasInventario(catalogo);
  RegistraTablasClientes(catalogo);
  RegistraTablasVenta(catalogo);
  RegistraTablasDocumentos(catalogo);
  RegistraTablasCompras(catalogo);
  RegistraTablasMantenimiento(catalogo);
}

const db::Catalogo& CatalogoVorlan() {
  // Function-local static: built on the first call only, and C++ makes that first initialization
  // thread-safe.
  static const db::Catalogo catalogo = [] {
    db::Catalogo c;
    RegistraTablasVorlan(c);
    return c;
  }();
  return catalogo;
}

namespace {

// The table layer holds every index file it opens to the tags the program
// registers for its table, in every program that has this registry.
[[maybe_unused]] const bool catalogoDelPrograma = [] {
  // Hands over the accessor rather than the catalogue, so the catalogue is built only when the
  // table layer first calls it.
  db::FijaCatalogoDelPrograma(&CatalogoVorlan);
  return true;
}();

}  // namespace

QStringList CreaTablasEmpresa(const db::Carpetas& carpetas) {
  QStringList hechas = db::CreaTablas(CatalogoVorlan(), carpetas, db::OrigenTabla::Empresa);
  // Empresa tables come first, then Programa ones; the result lists the tables both calls report
  // as made.
  hechas += db::CreaTablas(CatalogoVorlan(), carpetas, db::OrigenTabla::Programa);
  return hechas;
}

QVector<db::Diferencia> VerificaTablasEmpresa(const db::Carpetas& carpetas) {
  QVector<db::Diferencia> r = db::VerificaTablas(CatalogoVorlan(), carpetas, db::OrigenTabla::Empresa);
  r += db::VerificaTablas(CatalogoVorlan(), carpetas, db::OrigenTabla::Programa);
  return r;
}
