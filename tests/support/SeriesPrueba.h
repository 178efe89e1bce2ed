#pragma once
// What the document series of a data folder have given, forgotten (the
// ".num" records beside their tables), for a test that makes its company's
// tables afresh between cases.

#include "platform/fs/Rutas.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace prueba {

inline void OlvidaNumerosDados(const QString& carpeta) {
  const QDir datos(fs::Local(carpeta));
  for (const QString& archivo : datos.entryList(QDir::Files))
    if (archivo.endsWith(QStringLiteral(".num"), Qt::CaseInsensitive)) QFile::remove(datos.filePath(archivo));
}

}  // namespace prueba
