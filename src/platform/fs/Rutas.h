#pragma once
// Windows-form paths mapped onto local files.
//
// The system keeps paths as the Windows program stored them (c:\VRL\Vorlan.ini,
// configuration line 8 "C:\VRL\DATOS"). They are resolved only when a file is
// touched:
//   - a drive letter "X:" is the folder "x" under the root ($VORLAN_ROOT,
//     default ~/.vorlan);
//   - "\" and "/" both separate components; "." is skipped, ".." goes up;
//   - each component matches an existing entry without regard to case; a
//     component that does not exist keeps the case given; a folder found
//     is kept by the process and not looked up again (a folder that exists
//     stays), a file is looked up each time: first under the name given
//     (one call, so a file any station made under the name the program
//     gives it is found the moment it is there), then under the name it
//     was found by before, then in the folder's listing, which the
//     process keeps and reads again only when it is more than a second old
//     and the folder changed since (so a look-up never lists a whole
//     folder to find one name; a name another station made under another
//     case than asked may be missed for that second). The folders on the
//     way are looked for in their listings as they are now (LocalAlDia
//     looks for the last component so too);
//   - an absolute POSIX path ("/tmp/x") is taken as it is;
//   - a relative path is taken from the current folder, with the same matching.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace fs {

// The root folder that holds the drive folders.
QString Raiz();

// The program folder in Windows form: "C:\VRL" unless $VORLAN_PROGRAM_FOLDER
// names another.
QString CarpetaDelPrograma();

// The user's desktop folder, where outside programs leave files for the
// user: $VORLAN_ESCRITORIO when set (Windows form or POSIX), else the
// desktop of the user's XDG folders (~/Desktop without them). It may not
// exist; empty when it cannot be told.
QString CarpetaEscritorio();

// The local path of a Windows-form (or POSIX) path.
QString Local(const QString& ruta);
// The same with the last component, when it is not there under the name
// given, looked for in its folder's listing as it is now: where a miss
// would refuse or duplicate something (a file about to be made, a table
// whose opening failed for want of its file).
QString LocalAlDia(const QString& ruta);
// The local path of the entry of the local folder `carpeta` named `nombre`
// without regard to case; none when there is no such entry (as Local
// looks for it, or as LocalAlDia does).
std::optional<QString> HallaEntrada(const QString& carpeta, const QString& nombre);
std::optional<QString> HallaEntradaAlDia(const QString& carpeta, const QString& nombre);
// The same looked for in the folder's listing alone, as Local keeps it
// (no look under the name given first): for a name that is seldom there,
// where one made in the last second may be missed.
std::optional<QString> HallaEntradaListada(const QString& carpeta, const QString& nombre);
// The names of the entries of the local folder `carpeta` that `toma` takes,
// sorted, from its listing as Local keeps it (one another station made in
// the last second may be missed).
QStringList EntradasListadas(const QString& carpeta, const std::function<bool(const QString&)>& toma);

// The listing Local keeps of a folder follows what this process makes and
// removes in it itself: AnotaEntrada notes an entry this process made
// (`existe`) or removed at the local path `local`. While a CambiosPropios
// of the folder lives, the process changes the folder (and notes what it
// changes): when its kept listing was read under the folder's stamp as it
// was at the start, that listing answers meanwhile and the stamp the
// changes leave is taken as the listing's (so the process's own changes do
// not make it read the folder again), for 30 s after the listing was read;
// a change another station made while the CambiosPropios lived, or in the
// same tick of the folder's clock as its end, is missed that long.
void AnotaEntrada(const QString& local, bool existe);
class CambiosPropios {
 public:
  explicit CambiosPropios(const QString& carpeta);  // a local path
  ~CambiosPropios();
  CambiosPropios(const CambiosPropios&) = delete;
  CambiosPropios& operator=(const CambiosPropios&) = delete;

 private:
  QString carpeta_;
  bool abierto_ = false;
};

// A local path in Windows form: under the root it becomes "X:\..."; other
// absolute paths are returned with "\" separators unchanged otherwise.
QString FormaWindows(const QString& local);

// Joins a folder and a name with one backslash (with "/" when the folder
// is an absolute POSIX path).
QString Une(const QString& carpeta, const QString& nombre);

bool Existe(const QString& ruta);          // a file or a folder
bool ExisteArchivo(const QString& ruta);   // a regular file
bool ExisteCarpeta(const QString& ruta);
// Creates the folder and its parents (each found under another case when
// there, as LocalAlDia finds it); false when it cannot.
bool CreaCarpeta(const QString& ruta);
// Deletes a file; false when it did not exist or could not be removed.
bool BorraArchivo(const QString& ruta);
// Copies a file over the target (atomically replaced); false on failure.
bool CopiaArchivo(const QString& origen, const QString& destino);
// Names of the entries of a folder matching a pattern such as "*.dbf"
// (matched without regard to case); sorted.
QStringList ListaCarpeta(const QString& carpeta, const QString& patron = QStringLiteral("*"));

// The drive letters the root maps (folders of one letter under the root).
QStringList Unidades();

// The file-name part of a Windows-form path: everything after the last "\",
// "/" or ":".
QString NombreArchivo(const QString& ruta);
// The folder part, without the trailing separator.
QString CarpetaDe(const QString& ruta);

}  // namespace fs
