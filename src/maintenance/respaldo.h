#pragma once
// The backup window "Respaldo de Archivos del Sistema".
//
// Respaldar: the normal backup copies what the company needs to start again
// from the copy (ArchivosDelRespaldo below) into the target folder (by
// default C:\RESPALDOS\<d>-<m>-<yyyy> of today): the source folder's tables,
// every .dbf (each with its memo file .dbt) and then every .mdx, and after
// them everything else of it (users, folios, currencies, settings, the
// event log and the folders report, Bitacora, Cortes, Control ...),
// subfolders and all; when the source is the company's data folder, also
// the tables the company keeps in folders of their own and its files of the
// program folder, each under a subfolder of the target. It shows the end
// message with what was copied, where each subfolder comes from and what
// could not be copied, and closes the window. The compressed backup writes
// the same files, under the same names, into <target>\prue.zip, ends with
// the same message (a file it cannot read left out and named; the archive
// of the rest written all the same) and leaves the window open. A target
// inside a source folder is never copied into itself.
// Restaurar: drawn only, its "Aceptar" does nothing: the files are put back
// where the end message says they came from. Crear Bases de Datos: the
// normal backup into the folder typed in Directorio2.
//
// Each file is copied under a temporary name in the target folder and renamed
// over the old one when whole, so a backup stopped midway never leaves a cut
// file under a table's name; files that cannot be copied do not stop the
// others and are named in the end message. Tables are read as they lie on
// disk: nothing is locked.

#include "platform/ui/Forma.h"

#include <QString>
#include <QList>
#include <QStringList>
#include <QVector>

#include <functional>
#include <utility>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

// The end message of a backup that copied every file.
inline const QString kRespaldoTerminado = QStringLiteral("Proceso de Respaldo Archivos Terminado ");
// The message of a compressed backup that could not be written.
inline const QString kErrorCompresion = QStringLiteral("Ocurrio un error durante la compresión...");
// The archive of the compressed backup, in the target folder.
inline const QString kArchivoComprimido = QStringLiteral("prue.zip");

// One file of a backup: where it lies (Windows form) and its name in the
// backup, relative to the target folder or the archive ("\" between
// folders).
struct ArchivoRespaldo {
  QString origen;
  QString nombre;
  bool operator==(const ArchivoRespaldo&) const = default;
};

class TFormaRespaldo : public ui::Forma {
  Q_OBJECT
 public:
  explicit TFormaRespaldo(QWidget* owner = nullptr);

  QTabWidget* TabbedNotebook1;
  // Respaldar.
  QRadioButton* Normal;
  QRadioButton* Comprimido;
  QLineEdit* DirectorioFuente;
  QLineEdit* DirectorioDestino;
  QProgressBar* Avance2;
  QToolButton* Ejecutar;
  QPushButton* BitBtn1;
  // Restaurar.
  QLineEdit* DirectorioFue;
  QLineEdit* DirectorioDes;
  QProgressBar* Avance;
  QToolButton* Aceptar;
  QPushButton* BitBtn2;
  // Crear Bases de Datos.
  QLineEdit* Directorio2;
  QProgressBar* Avance4;
  QPushButton* BitBtn5;
  QPushButton* BitBtn6;
  // Hidden: the names being copied, the current source and target paths and
  // the last file copied.
  QListWidget* ListaArchivo2;
  QLabel* uno;
  QLabel* dos;
  QLabel* ArchivoBases;

  // "&Aceptar" of Respaldar: the normal or the compressed backup, by the
  // radio button checked.
  void EjecutarClick();
  // "&Iniciar": the normal backup into Directorio2, when it is not empty.
  void BitBtn5Click();
  // Bound to no component: the end message of a reindexing, then closes.
  void BitBtn3Click();
  // Copies the tables and index files of DirectorioFuente into
  // DirectorioDestino, shows the end message and closes the window.
  void CopiaArchivosRespaldo();

 private:
  void RespaldoNormal();
  void RespaldoComprimido();
  // Copies the files into DirectorioDestino under their names, advancing
  // Avance2; adds the names that could not be copied to `noCopiados`.
  void CopiaLista(const QVector<ArchivoRespaldo>& archivos, QStringList& noCopiados);
};

inline TFormaRespaldo* FormaRespaldo() { return ui::InstanciaDe<TFormaRespaldo>().data(); }

// The default target of today's backup: "C:\RESPALDOS\8-12-2026".
QString CarpetaRespaldoDelDia();
// The day text of the compressed backup: "8122026".
QString TextoDiaRespaldo();

// Names of the files of a folder (Windows form) matching a pattern such as
// "*.dbf" without regard to case, sorted without regard to case. Folders are
// left out; a name that leads to no file (a broken link) is kept, so that a
// table that cannot be read is reported rather than passed over.
QStringList ArchivosDeCarpeta(const QString& carpeta, const QString& patron);

// What a backup of the folder `carpeta` holds:
//   - its own tables under their names: every .dbf, each followed by its
//     memo .dbt; every .mdx; then every other file of the folder and of its
//     subfolders, each group sorted without regard to case;
//   - when `carpeta` is the company's data folder (configuration line 8):
//     the company tables (.dbf, .dbt, .mdx) that live in a folder of their
//     own, as shell/LugarTablas.h answers each table's folder (line 59 the
//     inventory folder, line 63 the remission folder), under the subfolder
//     "Inventario" or "Remisiones" (a folder inside the data folder is in
//     the backup already); and the company's files of the program folder,
//     its configuration file and the print formats of its consulta folder,
//     under "Programa". A name the data folder's own subfolders use takes a
//     number after it.
// The folder `fuera` (a backup target inside a company folder) and what it
// holds are left out.
struct ArchivosRespaldo {
  QVector<ArchivoRespaldo> tablas;   // .dbf and .dbt
  QVector<ArchivoRespaldo> indices;  // .mdx
  QVector<ArchivoRespaldo> otros;
  // Each subfolder of the backup that holds another folder, with that
  // folder (Windows form).
  QList<std::pair<QString, QString>> carpetas;
  QVector<ArchivoRespaldo> Todos() const { return tablas + indices + otros; }
};
ArchivosRespaldo ArchivosDelRespaldo(const QString& carpeta, const QString& fuera = QString());

// Writes a zip archive at `archivo` (Windows form) holding each file of
// `archivos` under its name, "/" between folders; `avance` is told the
// fraction done (0 to 1). A file that cannot be read is left out of the
// archive, which holds the rest: returns the names left out.
// The archive is made under a temporary name in its folder and renamed over
// `archivo` when whole: when it cannot be written at all (nothing to hold,
// a folder that cannot be written), nothing new is left under that name (an
// older archive there stays as it was) and plat::Error tells why.
QStringList EscribeZip(const QString& archivo, const QVector<ArchivoRespaldo>& archivos,
                       const std::function<void(double)>& avance);
