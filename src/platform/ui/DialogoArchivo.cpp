#include "platform/ui/DialogoArchivo.h"

#include "platform/fs/Rutas.h"
#include "platform/ui/PuertaModal.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace ui {

namespace {

// Where a dialog opens when its caller names no folder: the user's
// documents, else the home folder (never the folder the program was
// started from).
QString CarpetaDelUsuario() {
  const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !documentos.isEmpty() && QFileInfo(documentos).isDir() ? documentos : QDir::homePath();
}

// The extension of a filter that names one kind of file ("Hoja de cálculo
// (*.xlsx)" gives "xlsx"); "" for a filter of several patterns or of any
// file.
QString ExtensionDeFiltro(const QString& filtro) {
  static const QRegularExpression patrones(QStringLiteral("\\(([^)]*)\\)\\s*$"));
  static const QRegularExpression una(QStringLiteral("^\\*\\.([A-Za-z0-9_]+)$"));
  const QRegularExpressionMatch m = patrones.match(filtro);
  if (!m.hasMatch()) return {};
  const QStringList lista = m.captured(1).split(u' ', Qt::SkipEmptyParts);
  if (lista.size() != 1) return {};
  const QRegularExpressionMatch e = una.match(lista.first());
  return e.hasMatch() ? e.captured(1) : QString();
}

}  // namespace

DialogoArchivo::DialogoArchivo(QWidget* padre, Tipo tipo, const QString& nombre) : QFileDialog(padre) {
  setObjectName(nombre);
  // Qt's own dialog on every desktop: its texts come from the program's
  // translation, not from whatever the desktop's dialog speaks.
  setOption(QFileDialog::DontUseNativeDialog, true);
  if (tipo == Tipo::Abrir) {
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
  } else {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // The callers ask their own question before replacing a file.
    setOption(QFileDialog::DontConfirmOverwrite, true);
  }
}

bool DialogoArchivo::Execute() {
  const bool comodin = FileName.contains(u'*') || FileName.contains(u'?');
  const QString nombre = fs::NombreArchivo(FileName);
  const QString carpeta = FileName.isEmpty() || nombre == FileName ? InitialDir : fs::CarpetaDe(FileName);
  setDirectory(carpeta.isEmpty() ? CarpetaDelUsuario() : fs::Local(carpeta));
  setNameFilter(Filter.isEmpty() ? QString() : Filter);
  setDefaultSuffix(DefaultExt);
  selectFile(comodin ? QString() : nombre);
  if (PuertaModal::EjecutaDialogo(*this, objectName()) != QDialog::Accepted) return false;
  const QStringList elegidos = selectedFiles();
  if (elegidos.isEmpty()) return false;
  QString elegido = elegidos.first();
  // A name typed without an extension takes the one of the kind of file
  // chosen under "Tipo de archivo".
  if (acceptMode() == QFileDialog::AcceptSave && DefaultExt.isEmpty() && !QFileInfo(elegido).fileName().contains(u'.')) {
    const QString extension = ExtensionDeFiltro(selectedNameFilter());
    if (!extension.isEmpty()) elegido += u'.' + extension;
  }
  FileName = fs::FormaWindows(elegido);
  return true;
}

}  // namespace ui
