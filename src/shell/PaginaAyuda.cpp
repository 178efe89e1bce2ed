#include "shell/PaginaAyuda.h"

#include "platform/Error.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"

#include <QList>
#include <QRegularExpression>

namespace {

// A MIME entity: the headers it names and its body.
struct Entidad {
  QByteArray tipo;          // Content-Type as written, parameters included
  QByteArray codificacion;  // Content-Transfer-Encoding, lower case
  QByteArray ubicacion;     // Content-Location
  QByteArray cuerpo;
};

// The headers end at the first empty line; lines folded onto the next
// (starting with a blank) belong to the header above.
Entidad LeeEntidad(const QByteArray& bytes) {
  Entidad e;
  qsizetype inicio = 0;
  QByteArray cabecera;
  const auto guarda = [&e, &cabecera] {
    const qsizetype dos = cabecera.indexOf(':');
    if (dos <= 0) return;
    const QByteArray nombre = cabecera.left(dos).trimmed().toLower();
    const QByteArray valor = cabecera.mid(dos + 1).trimmed();
    if (nombre == "content-type") e.tipo = valor;
    else if (nombre == "content-transfer-encoding") e.codificacion = valor.toLower();
    else if (nombre == "content-location") e.ubicacion = valor;
  };
  while (inicio < bytes.size()) {
    qsizetype fin = bytes.indexOf('\n', inicio);
    if (fin < 0) fin = bytes.size();
    QByteArray linea = bytes.mid(inicio, fin - inicio);
    if (linea.endsWith('\r')) linea.chop(1);
    inicio = fin + 1;
    if (linea.isEmpty()) break;
    if ((linea[0] == ' ' || linea[0] == '\t') && !cabecera.isEmpty()) {
      cabecera += ' ' + linea.trimmed();
      continue;
    }
    guarda();
    cabecera = linea;
  }
  guarda();
  e.cuerpo = inicio < bytes.size() ? bytes.mid(inicio) : QByteArray();
  return e;
}

// A parameter of a header value ("boundary" of a Content-Type), without
// its quotes.
QByteArray Parametro(const QByteArray& valor, const char* nombre) {
  const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1\\s*=\\s*(\"([^\"]*)\"|[^;\\s]*)").arg(QLatin1String(nombre)),
                              QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = re.match(QString::fromLatin1(valor));
  if (!m.hasMatch()) return {};
  return (m.capturedLength(2) > 0 ? m.captured(2) : m.captured(1)).toLatin1();
}

QByteArray DecodificaImprimible(const QByteArray& texto) {
  QByteArray r;
  r.reserve(texto.size());
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c != '=') {
      r += c;
      continue;
    }
    // A soft line break, or a byte in two hexadecimal digits.
    if (texto.mid(i + 1, 2) == "\r\n") {
      i += 2;
    } else if (texto.mid(i + 1, 1) == "\n") {
      i += 1;
    } else {
      bool ok = false;
      const int byte = texto.mid(i + 1, 2).toInt(&ok, 16);
      if (ok && i + 2 < texto.size()) {
        r += static_cast<char>(byte);
        i += 2;
      } else {
        r += c;
      }
    }
  }
  return r;
}

QByteArray Decodifica(const Entidad& e) {
  if (e.codificacion == "base64") return QByteArray::fromBase64(e.cuerpo);
  if (e.codificacion == "quoted-printable") return DecodificaImprimible(e.cuerpo);
  return e.cuerpo;
}

// The parts of a multipart body, between its delimiter lines.
QList<QByteArray> Partes(const QByteArray& cuerpo, const QByteArray& frontera) {
  QList<QByteArray> partes;
  const QByteArray delimitador = "--" + frontera;
  qsizetype desde = -1;  // where the part being read starts
  qsizetype inicio = 0;
  while (inicio < cuerpo.size()) {
    qsizetype fin = cuerpo.indexOf('\n', inicio);
    if (fin < 0) fin = cuerpo.size();
    QByteArray linea = cuerpo.mid(inicio, fin - inicio);
    if (linea.endsWith('\r')) linea.chop(1);
    if (linea.startsWith(delimitador)) {
      if (desde >= 0) {
        // The line end before the delimiter belongs to it.
        qsizetype hasta = inicio;
        if (hasta > desde && cuerpo[hasta - 1] == '\n') --hasta;
        if (hasta > desde && cuerpo[hasta - 1] == '\r') --hasta;
        partes << cuerpo.mid(desde, hasta - desde);
      }
      if (linea.mid(delimitador.size()).startsWith("--")) break;
      desde = fin + 1;
    }
    inicio = fin + 1;
  }
  return partes;
}

ParteHtml BuscaHtml(const Entidad& e, int profundidad) {
  const QByteArray tipo = e.tipo.toLower();
  if (tipo.startsWith("text/html")) return {Decodifica(e), QString::fromLatin1(e.ubicacion)};
  if (!tipo.startsWith("multipart/") || profundidad > 4) return {};
  const QByteArray frontera = Parametro(e.tipo, "boundary");
  if (frontera.isEmpty()) return {};
  for (const QByteArray& parte : Partes(e.cuerpo, frontera)) {
    const ParteHtml html = BuscaHtml(LeeEntidad(parte), profundidad + 1);
    if (!html.pagina.isEmpty()) return html;
  }
  return {};
}

}  // namespace

ParteHtml ParteHtmlDeMensaje(const QByteArray& mensaje) { return BuscaHtml(LeeEntidad(mensaje), 0); }

QString PaginaAyuda(const QString& archivo) {
  try {
    const ParteHtml html = ParteHtmlDeMensaje(fs::LeeBytes(archivo));
    if (html.pagina.isEmpty()) return archivo;
    // Only a plain page name of the same folder: the page's links are
    // relative to it.
    static const QRegularExpression plano(QStringLiteral("^[A-Za-z0-9_-]+\\.html?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString nombre = fs::NombreArchivo(html.nombre);
    if (!plano.match(nombre).hasMatch()) {
      nombre = fs::NombreArchivo(archivo);
      const qsizetype punto = nombre.lastIndexOf(u'.');
      nombre = (punto > 0 ? nombre.left(punto) : nombre) + QStringLiteral(".htm");
    }
    const QString pagina = fs::Une(fs::CarpetaDe(archivo), nombre);
    if (!fs::ExisteArchivo(pagina) || fs::LeeBytes(pagina) != html.pagina) fs::EscribeAtomico(pagina, html.pagina);
    return pagina;
  } catch (const plat::Error&) {
    return archivo;
  }
}
