/*
 * Decides which configured folder each table file lives in, and builds its path, its SQL literal
 * or a table's folder from that. A file name is cut to its lower-case base name and looked up in
 * kLugares. Names found there go to the inventory or remissions folder; every other name goes to
 * the data folder. The folders come from the company configuration through CarpetasEmpresa, which
 * the overloads without a db::Carpetas call anew on each use. A resolved folder that is empty
 * raises plat::Error instead of giving a path.
 */
#include "shell/LugarTablas.h"

#include "foundation/TrabajosPendientes.h"
#include "foundation/rutinas.h"
#include "platform/Error.h"
#include "platform/db/Literales.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "shell/LineasConfiguracion.h"

#include <QStringList>

namespace {

// The tables that live outside the data folder, by file name without
// extension, lower case.
struct Lugar {
  // Base name as NombreBase gives it, matched whole, so "movinven2" needs its own entry besides
  // "movinven".
  const char16_t* nombre;
  db::CarpetaTabla carpeta;
};
constexpr Lugar kLugares[] = {
    {u"inventar", db::CarpetaTabla::Inventario},
    {u"kardex", db::CarpetaTabla::Inventario},
    {u"efectosmovimiento", db::CarpetaTabla::Inventario},
    {u"historialcostos", db::CarpetaTabla::Inventario},
    {u"movinven", db::CarpetaTabla::Inventario},
    {u"movinven2", db::CarpetaTabla::Inventario},
    {u"movimientos", db::CarpetaTabla::Inventario},
    {u"kits", db::CarpetaTabla::Inventario},
    {u"existe", db::CarpetaTabla::Inventario},
    {u"ajuste", db::CarpetaTabla::Inventario},
    {u"remision", db::CarpetaTabla::Remisiones},
    {u"remisiod", db::CarpetaTabla::Remisiones},
    {u"cucobrarremision", db::CarpetaTabla::Remisiones},
    {u"retiros", db::CarpetaTabla::Remisiones},
};

// "C:\DATOS\Kardex.dbf", "KARDEX" and "Kardex.mdx" (the table's index) all
// give "kardex".
QString NombreBase(const QString& archivo) {
  QString nombre = archivo.trimmed();
  // Whichever separator comes last counts: D:/X\Remisiod.MDX gives Remisiod.MDX.
  const qsizetype barra = std::max(nombre.lastIndexOf(u'\\'), nombre.lastIndexOf(u'/'));
  if (barra >= 0) nombre = nombre.mid(barra + 1);
  // Only the last extension is cut: "a.b.dbf" gives "a.b".
  const qsizetype punto = nombre.lastIndexOf(u'.');
  if (punto >= 0) nombre.truncate(punto);
  return nombre.toLower();
}

// n counts from 1; a line past the end reads as empty.
QString Linea(const QStringList& lineas, int n) { return lineas.value(n - 1).trimmed(); }

}  // namespace

// "Remisiod.MDX" maps to Remisiones, while "Kardex2.dbf" is not listed and maps to Datos.
db::CarpetaTabla LugarDeTabla(const QString& archivo) {
  const QString nombre = NombreBase(archivo);
  for (const Lugar& l : kLugares)
    if (nombre == QStringView(l.nombre)) return l.carpeta;
  return db::CarpetaTabla::Datos;
}

// The journals of unfinished work name the company's folders by role, as
// this routine answers them.
[[maybe_unused]] const bool kLugaresDeTrabajos = (trabajos::FijaCarpetasEmpresa(&CarpetasEmpresa), true);

db::Carpetas CarpetasEmpresa() {
  db::Carpetas c;
  c.programa = CarpetaPrograma(QString());
  QString ruta;
  ArchivoConfiguracion(ruta);
  // An empty configuration path and an unreadable file both give no lines.
  const std::optional<QStringList> lineas = ruta.isEmpty() ? std::nullopt : LineasConfiguracion(ruta);
  if (!lineas) {
    // As every configuration read: the user learns the file is missing.
    LeeLineaConfig(ConfCarpetaDatos, c.datos);
    return c;
  }
  // Each folder is its own numbered line, trimmed; a short file leaves the later folders empty.
  c.datos = Linea(*lineas, ConfCarpetaDatos);
  c.inventario = Linea(*lineas, ConfCarpetaInventario);
  c.remisiones = Linea(*lineas, ConfCarpetaRemisiones);
  return c;
}

QString CarpetaDeTabla(const QString& archivo, const db::Carpetas& carpetas) {
  const QString carpeta = carpetas.De(LugarDeTabla(archivo));
  // No table is read or written in a folder nobody chose.
  if (carpeta.isEmpty())
    throw plat::Error(plat::Clase::NoExiste,
                      QStringLiteral("La configuración de la empresa no indica la carpeta de datos"));
  return carpeta;
}

// Rereads the configuration on every call; a loop over many tables can pass the db::Carpetas of a
// single CarpetasEmpresa call instead.
QString CarpetaDeTabla(const QString& archivo) { return CarpetaDeTabla(archivo, CarpetasEmpresa()); }

QString RutaDeTabla(const QString& archivo, const db::Carpetas& carpetas) {
  return fs::Une(CarpetaDeTabla(archivo, carpetas), archivo);
}

QString RutaDeTabla(const QString& archivo) { return RutaDeTabla(archivo, CarpetasEmpresa()); }

QString TablaSQL(const QString& archivo, const db::Carpetas& carpetas) {
  // The full path quoted as an SQL literal, to be placed where a table name goes in a query.
  return db::LiteralComillas(RutaDeTabla(archivo, carpetas));
}

QString TablaSQL(const QString& archivo) { return TablaSQL(archivo, CarpetasEmpresa()); }

void ApuntaTabla(db::Tabla& tabla, const db::Carpetas& carpetas) {
  // Uses the name already set on the table, so SetNombreTabla must come first, as the two
  // overloads below do.
  tabla.SetCarpeta(CarpetaDeTabla(tabla.NombreTabla(), carpetas));
}

void ApuntaTabla(db::Tabla& tabla) { ApuntaTabla(tabla, CarpetasEmpresa()); }

void ApuntaTabla(db::Tabla& tabla, const QString& archivo) {
  tabla.SetNombreTabla(archivo);
  ApuntaTabla(tabla);
}

void ApuntaTabla(db::Tabla& tabla, const QString& archivo, const db::Carpetas& carpetas) {
  tabla.SetNombreTabla(archivo);
  ApuntaTabla(tabla, carpetas);
}
