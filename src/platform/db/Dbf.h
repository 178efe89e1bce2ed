#pragma once
// The dBASE III/IV storage: a .dbf file (layout and locks in dbf_format.h)
// and its .dbt memo file. Always registered for the extension "dbf".

#include "platform/db/Almacen.h"
#include "platform/fs/Rutas.h"

#include <optional>

namespace db {

FabricaAlmacen& FabricaDbf();

// The path of a table's companion file with another extension ("dbt",
// "mdx"): an existing file of that name in any case, else the name with the
// extension in the case of the table's own. With `alDia`, looked for as
// fs::HallaEntradaAlDia does (before the companions of a table go).
QString RutaCompanero(const QString& rutaTabla, const QString& extension, bool alDia = false);
// The existing companion file of that name in any case, looked for by
// `halla` (fs::HallaEntrada or one of its kind); none when there is none.
using HallaEn = std::optional<QString> (*)(const QString& carpeta, const QString& nombre);
std::optional<QString> HallaCompanero(const QString& rutaTabla, const QString& extension,
                                      HallaEn halla = fs::HallaEntrada);

}  // namespace db
