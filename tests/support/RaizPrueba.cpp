/*
 * Sets up each test's own root folder and copies or re-maps trees of it. SetUp makes a fresh
 * temporary root, locally or under the first network mount when $VORLAN_RED_A is set, and points
 * VORLAN_ROOT at it. TearDown fails the test for modal windows left unanswered or prepared answers
 * no window used. CopiaArbol turns one tree into a copy of another, so a swept company can be put
 * back between runs. OtroMontaje turns a path under the first mount into the same path under the
 * second.
 */
#include "support/RaizPrueba.h"

#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/PuertaModal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

void RaizPrueba::SetUp() {
  const QString red = qEnvironmentVariable("VORLAN_RED_A");
  // The root is created under the network mount only when one is given, so the children a test
  // starts can reach it through either mount.
  dir_ = red.isEmpty() ? std::make_unique<QTemporaryDir>() : std::make_unique<QTemporaryDir>(red + QStringLiteral("/raiz-XXXXXX"));
  ASSERT_TRUE(dir_->isValid());
  qputenv("VORLAN_ROOT", QFile::encodeName(dir_->path()));
  qunsetenv("VORLAN_PROGRAM_FOLDER");
  qunsetenv("VORLAN_RAW_SPOOL");
  QDir().mkpath(dir_->path() + QStringLiteral("/c/VRL"));
  fs::LiberaReloj();
  ui::PuertaModal::Reinicia();
}

void RaizPrueba::TearDown() {
  EXPECT_TRUE(ui::PuertaModal::SinRespuesta().isEmpty())
      << "ventanas modales sin respuesta: " << ui::PuertaModal::SinRespuesta().join(u',').toStdString();
  EXPECT_EQ(ui::PuertaModal::Pendientes(), 0) << "respuestas preparadas que ninguna ventana usó";
  ui::PuertaModal::Reinicia();
  fs::LiberaReloj();
}

void RaizPrueba::EscribeLineas(const QString& ruta, const QStringList& lineas) {
  fs::CreaCarpeta(fs::CarpetaDe(ruta));
  fs::ReescribeLineas(ruta, lineas);
}

void RaizPrueba::EscribeBytes(const QString& ruta, const QByteArray& bytes) {
  fs::CreaCarpeta(fs::CarpetaDe(ruta));
  fs::EscribeAtomico(ruta, bytes);
}

void RaizPrueba::CopiaArbol(const QString& de, const QString& a, const QDateTime& intactosAntes) {
  namespace sfs = std::filesystem;
  const sfs::path origen(QFile::encodeName(de).toStdString());
  const sfs::path destino(QFile::encodeName(a).toStdString());
  // Converts the QDateTime cut-off to the filesystem clock by subtracting the time elapsed since
  // it: one 1500 ms ago gives now minus 1500 ms. An invalid one gives the minimum, so every file
  // is copied again.
  const auto limite = intactosAntes.isValid()
                          ? sfs::file_time_type::clock::now() -
                                std::chrono::milliseconds(intactosAntes.msecsTo(QDateTime::currentDateTime()))
                          : sfs::file_time_type::min();
  std::error_code e;
  sfs::create_directories(destino, e);
  // What the copy holds that the tree does not goes.
  std::vector<sfs::path> sobran;
  for (const sfs::directory_entry& entrada : sfs::directory_iterator(destino, e)) {
    std::error_code f;
    const sfs::file_status fuente = sfs::symlink_status(origen / entrada.path().filename(), f);
    // An entry goes when the source lacks that name or has it as the other kind, a file where a
    // folder is or the reverse.
    if (!sfs::exists(fuente) || sfs::is_directory(fuente) != entrada.is_directory(f)) sobran.push_back(entrada.path());
  }
  for (const sfs::path& p : sobran) sfs::remove_all(p, e);
  for (const sfs::directory_entry& entrada : sfs::directory_iterator(origen, e)) {
    const sfs::path copia = destino / entrada.path().filename();
    std::error_code f;
    if (entrada.is_directory(f)) {
      CopiaArbol(QFile::decodeName(entrada.path().c_str()), QFile::decodeName(copia.c_str()), intactosAntes);
      continue;
    }
    const sfs::file_time_type momento = entrada.last_write_time(f);
    // A file is skipped only if it is older than the cut-off and the copy has the same size and
    // write time.
    if (momento < limite && sfs::exists(copia, f) && sfs::file_size(copia, f) == entrada.file_size(f) &&
        sfs::last_write_time(copia, f) == momento)
      continue;
    // A new file (a new inode), as a program that kept the old one open
    // would find it replaced; with the time of the one copied.
    sfs::remove(copia, f);
    sfs::copy_file(entrada.path(), copia, f);
    sfs::last_write_time(copia, momento, f);
  }
}

QString RaizPrueba::OtroMontaje(const QString& ruta) {
  const QString a = qEnvironmentVariable("VORLAN_RED_A");
  const QString b = qEnvironmentVariable("VORLAN_RED_B");
  // With A=/mnt/a and B=/mnt/b, /mnt/a/raiz-1 becomes /mnt/b/raiz-1, while /mnt/ab stays as it is
  // because the prefix must end at a '/'.
  if (a.isEmpty() || b.isEmpty() || !(ruta == a || ruta.startsWith(a + u'/'))) return ruta;
  return b + ruta.mid(a.size());
}

QStringList RaizPrueba::Mensajes() { return ui::PuertaModal::Mensajes(); }
