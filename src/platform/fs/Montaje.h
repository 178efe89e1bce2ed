#pragma once
// The mount that holds a folder, as the system shows it, and what in its
// settings keeps stations of several machines from sharing the folder's
// files safely: locks that the client keeps to itself, or copies of what
// other machines write that the client keeps and serves (pages, sizes,
// names), or writes it holds back. Only what the system shows is judged
// (/proc/self/mountinfo; for GlusterFS its client's command line and the
// translators of the client's graph, which the volume's settings decide);
// a mount whose settings cannot be seen is not judged.
//
//   for (const QString& aviso : fs::AvisosRed({datos, programa})) Muestra(aviso);
//
// What each filesystem needs (README, "Varias estaciones en red"):
//   fuse.glusterfs  client: no kernel-writeback-cache; its graph
//                   (<mount>/.meta/graphs/active/volfile): none of the
//                   translators performance/write-behind, open-behind,
//                   quick-read, md-cache, which the volume's settings
//                   put there
//   cifs, smb3      cache=none, never nobrl
//   nfs, nfs4       locks sent to the server: never nolock nor
//                   local_lock=posix or all
//   fuse.sshfs      no locks between machines at all

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace fs {

struct Montaje {
  QString punto;         // where it is mounted
  QString tipo;          // "ext4", "nfs4", "cifs", "fuse.glusterfs" ...
  QString origen;        // "server:/export", "//server/share", "host:/volume"
  QStringList opciones;  // the mount's options, then the filesystem's
  QStringList cliente;   // a user-space client's arguments, when the system shows them
  QStringList traductores;  // a GlusterFS client's translator types, when its graph shows them
};

// The mounts of a mountinfo text, in its order.
QList<Montaje> LeeMontajes(const QByteArray& mountinfo);

// The types of the translators ("performance/write-behind" ...) of the
// active graph of the GlusterFS client mounted at `punto`, in the order of
// its volfile; empty when the mount shows none.
QStringList TraductoresGluster(const QString& punto);

// The mount among `montajes` that holds the absolute path `ruta` (whose
// links the caller resolved): the last of those whose point is the path
// or a folder above it.
std::optional<Montaje> MontajeDe(const QList<Montaje>& montajes, const QString& ruta);

// The settings of the mount to change, each named as the mount takes it
// ("direct-io-mode=enable", "cache=none", "sin nobrl" ...); empty when
// none is known to be unsafe.
QStringList AjustesInseguros(const Montaje& m);

// The warnings for folders (local paths) on mounts with unsafe settings:
// one per such mount, naming its folders and the settings; none when every
// mount is safe or unknown. Reads this process's mountinfo, and for a
// GlusterFS mount its client's command line and graph.
QStringList AvisosRed(const QStringList& carpetas);
// The text of one for a known mount and its settings.
QString TextoAvisoRed(const QStringList& carpetas, const Montaje& m, const QStringList& ajustes);

}  // namespace fs
