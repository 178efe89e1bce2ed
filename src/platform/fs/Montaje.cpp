#include "platform/fs/Montaje.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace fs {

namespace {

// A field of mountinfo with its octal escapes (\040 a blank, \011 a tab,
// \012 a line end, \134 a backslash) undone.
QString Campo(const QByteArray& crudo) {
  QByteArray r;
  r.reserve(crudo.size());
  const auto octal = [&](qsizetype i) { return i < crudo.size() && crudo[i] >= '0' && crudo[i] <= '7'; };
  for (qsizetype i = 0; i < crudo.size(); ++i) {
    if (crudo[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      r.append(static_cast<char>(crudo.mid(i + 1, 3).toInt(nullptr, 8)));
      i += 3;
    } else {
      r.append(crudo[i]);
    }
  }
  return QFile::decodeName(r);
}

// The value of an option "nombre=valor" among `opciones`; nullopt when
// absent ("nombre" alone gives "").
std::optional<QString> Opcion(const QStringList& opciones, const QString& nombre) {
  std::optional<QString> valor;
  for (const QString& o : opciones) {
    if (o == nombre) valor = QString();
    else if (o.startsWith(nombre + u'=')) valor = o.mid(nombre.size() + 1);
  }
  return valor;
}

bool Activada(const QString& valor) {
  static const QStringList si = {QStringLiteral("enable"), QStringLiteral("yes"), QStringLiteral("on"),
                                 QStringLiteral("true"), QStringLiteral("1")};
  return si.contains(valor.toLower());
}

// The arguments of the GlusterFS client process serving the mount at
// `punto` ("--direct-io-mode=enable" ...), from /proc; empty when none is
// seen.
QStringList ClienteGluster(const QString& punto) {
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (pid.isEmpty() || !pid[0].isDigit()) continue;
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) continue;
    QList<QByteArray> partes = f.readAll().split('\0');
    while (!partes.isEmpty() && partes.back().isEmpty()) partes.removeLast();
    if (partes.size() < 2 || QFileInfo(QFile::decodeName(partes.front())).fileName() != QStringLiteral("glusterfs")) continue;
    if (QDir::cleanPath(QFile::decodeName(partes.back())) != punto) continue;
    QStringList argumentos;
    for (const QByteArray& p : partes.mid(1)) argumentos << QFile::decodeName(p);
    return argumentos;
  }
  return {};
}

// The translators the volume's caches put in a client's graph, and the
// volume setting that takes each away.
struct TraductorInseguro {
  const char* tipo;
  const char* ajuste;
};
constexpr TraductorInseguro kTraductoresInseguros[] = {
    {"performance/write-behind", "performance.write-behind off"},
    {"performance/open-behind", "performance.open-behind off"},
    {"performance/quick-read", "performance.quick-read off"},
    {"performance/md-cache", "performance.stat-prefetch off"},
};

}  // namespace

QStringList TraductoresGluster(const QString& punto) {
  // "volume tienda-write-behind\n    type performance/write-behind\n ... end-volume"
  QFile f(QDir(punto).filePath(QStringLiteral(".meta/graphs/active/volfile")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList tipos;
  for (const QByteArray& linea : f.readAll().split('\n')) {
    const QList<QByteArray> palabras = linea.simplified().split(' ');
    if (palabras.size() == 2 && palabras[0] == "type") tipos << QString::fromUtf8(palabras[1]);
  }
  return tipos;
}

QList<Montaje> LeeMontajes(const QByteArray& mountinfo) {
  // "36 35 98:0 /raiz /punto rw,noatime master:1 - ext4 /dev/sda1 rw,errors=continue"
  QList<Montaje> montajes;
  for (const QByteArray& linea : mountinfo.split('\n')) {
    const QList<QByteArray> campos = linea.split(' ');
    const qsizetype guion = campos.indexOf(QByteArray("-"));
    if (guion < 6 || guion + 2 >= campos.size()) continue;
    Montaje m;
    m.punto = Campo(campos[4]);
    m.tipo = Campo(campos[guion + 1]);
    m.origen = Campo(campos[guion + 2]);
    m.opciones = Campo(campos[5]).split(u',', Qt::SkipEmptyParts);
    if (guion + 3 < campos.size()) m.opciones += Campo(campos[guion + 3]).split(u',', Qt::SkipEmptyParts);
    montajes << m;
  }
  return montajes;
}

std::optional<Montaje> MontajeDe(const QList<Montaje>& montajes, const QString& ruta) {
  const QString limpia = QDir::cleanPath(ruta);
  std::optional<Montaje> elegido;
  for (const Montaje& m : montajes) {
    const QString punto = QDir::cleanPath(m.punto);
    const bool contiene = limpia == punto || punto == u'/' || limpia.startsWith(punto + u'/');
    if (contiene && (!elegido || punto.size() >= QDir::cleanPath(elegido->punto).size())) elegido = m;
  }
  return elegido;
}

QStringList AjustesInseguros(const Montaje& m) {
  QStringList ajustes;
  if (m.tipo == u"fuse.glusterfs") {
    // The kernel's copies of pages and sizes the table layer asks the
    // server for again (Red.h); but with the kernel's write-back cache the
    // client holds writes back and trusts its own size over the server's.
    if (Activada(Opcion(m.cliente, QStringLiteral("--kernel-writeback-cache")).value_or(QString())))
      ajustes << QStringLiteral("sin kernel-writeback-cache");
    // The volume's client-side caches, in the client's graph: they serve
    // or hold back what other machines write, and under locks killed
    // midway the client itself freezes.
    QStringList volumen;
    for (const TraductorInseguro& t : kTraductoresInseguros) {
      if (m.traductores.contains(QLatin1String(t.tipo))) volumen << QLatin1String(t.ajuste);
    }
    if (!volumen.isEmpty()) ajustes << QStringLiteral("en el volumen, ") + volumen.join(QStringLiteral(", "));
  } else if (m.tipo == u"cifs" || m.tipo == u"smb3") {
    // Pages kept on the client; with nobrl no lock reaches the server.
    if (Opcion(m.opciones, QStringLiteral("cache")).value_or(QStringLiteral("strict")) != u"none")
      ajustes << QStringLiteral("cache=none");
    if (Opcion(m.opciones, QStringLiteral("nobrl"))) ajustes << QStringLiteral("sin nobrl");
  } else if (m.tipo == u"nfs" || m.tipo == u"nfs4") {
    // Locks kept on the client.
    const QString local = Opcion(m.opciones, QStringLiteral("local_lock")).value_or(QStringLiteral("none"));
    if (Opcion(m.opciones, QStringLiteral("nolock")) || local == u"posix" || local == u"all")
      ajustes << QStringLiteral("sin nolock ni local_lock (local_lock=none)");
  } else if (m.tipo == u"fuse.sshfs") {
    ajustes << QStringLiteral("otro sistema de archivos: sshfs no comparte los bloqueos entre equipos");
  }
  return ajustes;
}

QString TextoAvisoRed(const QStringList& carpetas, const Montaje& m, const QStringList& ajustes) {
  const QString cuales = carpetas.size() == 1 ? QStringLiteral("La carpeta %1 está").arg(carpetas[0])
                                              : QStringLiteral("Las carpetas %1 están").arg(carpetas.join(QStringLiteral(" y ")));
  return QStringLiteral(
             "%1 en %2 (%3, montado en %4) con ajustes que no son seguros para varias estaciones: esta estación puede "
             "leer datos viejos o perder lo que escriben las demás. Se necesita: %5. Vea \"Varias estaciones en red\" "
             "en el README.")
      .arg(cuales, m.origen, m.tipo, m.punto, ajustes.join(QStringLiteral("; ")));
}

QStringList AvisosRed(const QStringList& carpetas) {
  QFile f(QStringLiteral("/proc/self/mountinfo"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QList<Montaje> montajes = LeeMontajes(f.readAll());
  // The folders of each mount, in the order given.
  QList<std::pair<Montaje, QStringList>> porMontaje;
  for (const QString& carpeta : carpetas) {
    const QString ruta = QFileInfo(carpeta).canonicalFilePath();
    const std::optional<Montaje> m = ruta.isEmpty() ? std::nullopt : MontajeDe(montajes, ruta);
    if (!m) continue;
    auto it = std::find_if(porMontaje.begin(), porMontaje.end(), [&](const auto& p) { return p.first.punto == m->punto; });
    if (it == porMontaje.end()) porMontaje.append({*m, {carpeta}});
    else if (!it->second.contains(carpeta)) it->second << carpeta;
  }
  QStringList avisos;
  for (auto& [m, suyas] : porMontaje) {
    if (m.tipo == u"fuse.glusterfs") {
      m.cliente = ClienteGluster(QDir::cleanPath(m.punto));
      m.traductores = TraductoresGluster(m.punto);
    }
    const QStringList ajustes = AjustesInseguros(m);
    if (!ajustes.isEmpty()) avisos << TextoAvisoRed(suyas, m, ajustes);
  }
  return avisos;
}

}  // namespace fs
