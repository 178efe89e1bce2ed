#pragma once
// What stations killed in the middle of a write left in a folder the program
// starts on: temporary copies of tables (db::QuitaTemporalesHuerfanos),
// copies of a table whose layout an SQL ALTER TABLE of an earlier version
// was changing ("_alt<pid>_" + its name, when the copy and its table can be
// held whole: gone, or put in the table's place when the table is gone)
// and temporary files of atomic writes (fs::QuitaTemporalesMuertos, those
// whose file was never put in place included) whose writers are gone,
// untouched for ten minutes, in the folder and in its subfolders down to the
// months of "Control" (Control\MM-yyyy), the folder of unfinished work and
// the like; and there the capture copies of windows that ended
// (trabajos::QuitaSobrantes). What live stations are writing stays, and so
// does every file the program does not name as its own.
//
//   QuitaRestosMuertos(CarpetaPrograma(QString()));
//   QuitaRestosMuertos(carpetas.datos);

#include <QString>

// `carpeta` in Windows form (or a local path). Returns how many files went;
// never throws (a folder that cannot be read is passed by).
int QuitaRestosMuertos(const QString& carpeta);
