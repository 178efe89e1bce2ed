#pragma once
// The transfer file Movimientos.mov (another store's sale screen writes it)
// as "Importar Archivo" takes it: the save of the document made from it
// carries what was read, and removing those bytes from the file is a step
// of that save's unit of work, so a file is imported once whatever stops
// the station (a kill after the save finds the step undone and its finish
// removes them; a second import finds them gone).
//
//   const QByteArray leidos = fs::LeeBytes(archivo);
//   datos += transferencia::Datos(archivo, leidos);      // the save's data
//   auto reclamo = transferencia::Toma(datos, carpetaDatos, muestra);   // before it starts
//   u.Inicia(datos); u.Toma(transferencia::Clave(archivo));
//   ...the document's steps...
//   transferencia::QuitaLeidos(u);                        // its last step

#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace transferencia {

// The file's name in its folder.
inline constexpr char kArchivo[] = "Movimientos.mov";

// The data a save carries for the bytes `leidos` read of `archivo` (a
// Windows path): the file, their length and their digest.
UnidadTrabajo::Datos Datos(const QString& archivo, const QByteArray& leidos);
// The file a save's data names ("" when it imports none).
QString Archivo(const UnidadTrabajo::Datos& datos);
// The file's key among the documents the journals hold.
QString Clave(const QString& archivo);

// Before a save that imports (its data names a file) starts: the file's
// claim taken (a lock on Movimientos.lck beside it, held while the result
// lives), the import of it a dead station left finished, and the file
// still beginning with what was read. plat::Error, nothing taken, when
// another station imports it, a dead one's import of it cannot be finished
// here, or its bytes were imported already or changed. Null for a save
// that imports nothing.
std::unique_ptr<trabajos::Reclamo> Toma(const UnidadTrabajo::Datos& datos, const QString& carpetaDatos,
                                        const std::function<void(const QString&)>& aviso);

// The last step of a save that imports (nothing for one that does not):
// the bytes read are taken out of the file, which goes when it holds
// nothing else, or keeps what was added after them. A file that no longer
// begins with them (the step ran before) is left as it is. plat::Error
// (the step stays undone) when the file cannot be written.
void QuitaLeidos(UnidadTrabajo& u);

}  // namespace transferencia
