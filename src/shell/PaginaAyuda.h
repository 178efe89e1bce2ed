#pragma once
// The help's main page as a browser opens it.
//
// The help folder's main page ayuda\principal.mht is a web archive: a MIME
// message whose first HTML part is the page. A browser of this desktop does
// not read such a file (the desktop hands it to a mail program), so the page
// is taken out of it into a plain HTML file beside it, whose links reach the
// other pages of the folder.
//
//   AbreDocumentoEscritorio(PaginaAyuda(CarpetaPrograma("\\ayuda\\principal.mht")), "la ayuda");

#include <QByteArray>
#include <QString>

// The first text/html part of a MIME message, decoded (base64,
// quoted-printable or as it stands), with the file name its
// Content-Location gives ("" when it gives none). An empty page when the
// bytes are no MIME message or hold no HTML part.
struct ParteHtml {
  QByteArray pagina;
  QString nombre;
};
ParteHtml ParteHtmlDeMensaje(const QByteArray& mensaje);

// The file to open for the web archive `archivo` (Windows-form or local
// path): its HTML page written (only when it changed) into the archive's
// folder under its Content-Location name when that is a plain .htm or .html
// name, else under the archive's name with ".htm"; the archive itself when
// it holds no page or the page cannot be written.
QString PaginaAyuda(const QString& archivo);
