/*
 * Reads and writes the report engine's work files in the program's tempo folder. These are the
 * fixed-size row records, the three title records and the width record. It also handles the lock
 * file that gives those files to one copy of the program. Rows are streamed: LectorRenglones loads
 * them in blocks of kRenglonesPorBloque and hands out pointers into the loaded block.
 * EscritorRenglones fills one buffer while the previous one is written by a background task.
 * Amounts in the rows' columns go through a digit-only path first and fall back to the general
 * reader. TomaArchivosReporte takes a process-wide lock that is kept until SueltaArchivosReporte.
 */
#include "reports/ArchivosReporte.h"

#include "foundation/rutinas.h"
#include "platform/Error.h"
#include "platform/db/Bloqueo.h"
#include "platform/fs/CadenaCorta.h"
#include "platform/fs/Regional.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"

#include <QLockFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

// Rows read or written at a time.
constexpr qint64 kRenglonesPorBloque = 4096;

// The message names the file's full path in the work folder, followed by Qt's error text.
plat::Error ErrorArchivo(const QString& accion, const QString& nombre, const QFile& archivo) {
  return plat::Error(plat::Clase::Io, accion + u' ' + ArchivoTrabajoReporte(nombre) + QStringLiteral(": ") +
                                          archivo.errorString());
}

// Whole amounts of up to 15 digits with up to four decimals, the texts the
// engine writes, read without the general number reader.
bool LeeImporteSimple(QByteArrayView t, Dinero& importe) {
  // Worked example with separator '.': "-12.5" gives entero 12, then fraccion 5 with one decimal,
  // scaled up to 5000. The value is 12 * kEscala + 5000, which is then negated. A leftover
  // character, a text with no digits such as "-" or ".", or too many digits returns false. "1."
  // and ".5" are both accepted.
  qsizetype i = 0;
  bool negativo = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negativo = t[i++] == '-';
  // The separator comes from the regional settings, so a text written with the other separator
  // fails here and goes to the general reader.
  const char separador = static_cast<char>(fs::Regional().separadorDecimal.unicode());
  std::int64_t entero = 0;
  int digitosEnteros = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++digitosEnteros) entero = entero * 10 + (t[i] - '0');
  std::int64_t fraccion = 0;
  int decimales = 0;
  if (i < t.size() && t[i] == separador) {
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++decimales) fraccion = fraccion * 10 + (t[i] - '0');
  }
  if (i != t.size() || digitosEnteros > 15 || decimales > Dinero::kDecimales || digitosEnteros + decimales == 0)
    return false;
  for (int d = decimales; d < Dinero::kDecimales; ++d) fraccion *= 10;
  const std::int64_t valor = entero * Dinero::kEscala + fraccion;
  importe = Dinero::DeDiezmilesimas(negativo ? -valor : valor);
  return true;
}

// The process-wide holder of the lock. It is non-null exactly while this process holds the report
// files.
std::unique_ptr<QLockFile>& Cerrojo() {
  static std::unique_ptr<QLockFile> cerrojo;
  return cerrojo;
}

}  // namespace

// This is a closing row: key "*" and every column "0". EsMarcaRenglon treats such a row as a
// marker.
TRenglonReporte TRenglonReporte::Cierre() {
  TRenglonReporte r;
  r.Llave = QStringLiteral("*");
  r.Columnas.fill(QStringLiteral("0"));
  return r;
}

TRenglonReporte TRenglonReporte::DeBytes(QByteArrayView registro) {
  TRenglonReporte r;
  r.Llave = fs::LeeCadenaCorta(registro, 0, kAnchoLlave);
  r.Texto = fs::LeeCadenaCorta(registro, kPosicionTexto, kAnchoTexto);
  for (int i = 0; i < kColumnas; ++i) r.Columnas[i] = fs::LeeCadenaCorta(registro, PosicionColumna(i), kAnchoColumna);
  return r;
}

QByteArray TRenglonReporte::ABytes() const {
  QByteArray bytes(kTamano, '\0');
  fs::EscribeCadenaCorta(bytes, 0, kAnchoLlave, Llave);
  fs::EscribeCadenaCorta(bytes, kPosicionTexto, kAnchoTexto, Texto);
  for (int i = 0; i < kColumnas; ++i) fs::EscribeCadenaCorta(bytes, PosicionColumna(i), kAnchoColumna, Columnas[i]);
  return bytes;
}

// The field's first byte is its length, capped at ancho - 1, the room after that byte. For
// example, width 11 with a length byte of 200 yields 10 bytes.
QByteArrayView CampoRenglon(const char* registro, int posicion, int ancho) {
  const int largo = std::min<int>(static_cast<unsigned char>(registro[posicion]), ancho - 1);
  return QByteArrayView(registro + posicion + 1, largo);
}

// A row with an empty key or the key "*" is a marker, not data.
bool EsMarcaRenglon(const char* registro) {
  const QByteArrayView llave = LlaveRenglon(registro);
  return llave.isEmpty() || llave == "*";
}

// A blank text and the texts "f", "e" and "x" count as zero. After the fast path fails,
// Dinero::Lee reads the text decoded from CP1252, and an unreadable text also yields zero.
Dinero ImporteColumnaReporte(QByteArrayView texto) {
  const QByteArrayView t = texto.trimmed();
  if (t.isEmpty() || t == "f" || t == "e" || t == "x") return Dinero();
  Dinero importe;
  if (LeeImporteSimple(t, importe)) return importe;
  return Dinero::Lee(fs::DeCp1252(t.data(), t.size())).value_or(Dinero());
}

std::array<Dinero, TRenglonReporte::kColumnas> ImportesRenglon(const char* registro) {
  std::array<Dinero, TRenglonReporte::kColumnas> importes;
  for (int c = 0; c < TRenglonReporte::kColumnas; ++c) importes[c] = ImporteColumnaReporte(ColumnaRenglon(registro, c));
  return importes;
}

TTitulosReporte TTitulosReporte::DeBytes(QByteArrayView registro) {
  TTitulosReporte r;
  for (int i = 0; i < kTextos; ++i) r.Textos[i] = fs::LeeCadenaCorta(registro, kAncho * i, kAncho);
  return r;
}

QByteArray TTitulosReporte::ABytes() const {
  QByteArray bytes(kTamano, '\0');
  for (int i = 0; i < kTextos; ++i) fs::EscribeCadenaCorta(bytes, kAncho * i, kAncho, Textos[i]);
  return bytes;
}

TAnchosReporte TAnchosReporte::DeBytes(QByteArrayView registro) {
  TAnchosReporte r;
  // These are ten 16-bit little-endian widths at byte offsets 0, 2, …, 18.
  for (int i = 0; i < 10; ++i) r.Anchos[i] = qFromLittleEndian<quint16>(registro.data() + 2 * i);
  return r;
}

QByteArray TAnchosReporte::ABytes() const {
  QByteArray bytes(kTamano, '\0');
  for (int i = 0; i < 10; ++i) qToLittleEndian<quint16>(Anchos[i], bytes.data() + 2 * i);
  return bytes;
}

QString CarpetaTrabajoReporte() {
  QString programa;
  CarpetaLocal(programa);
  return programa + QStringLiteral("\\tempo");
}

QString ArchivoTrabajoReporte(const QString& nombre) { return fs::Une(CarpetaTrabajoReporte(), nombre); }

void BorraArchivoReporte(const QString& nombre) { fs::BorraArchivo(ArchivoTrabajoReporte(nombre)); }

void RenombraArchivoReporte(const QString& origen, const QString& destino) {
  const QByteArray de = QFile::encodeName(fs::Local(ArchivoTrabajoReporte(origen)));
  const QByteArray a = QFile::encodeName(fs::Local(ArchivoTrabajoReporte(destino)));
  if (std::rename(de.constData(), a.constData()) != 0)
    throw plat::ErrorDeSistema(QStringLiteral("No se pudo renombrar ") + ArchivoTrabajoReporte(origen), errno);
}

// A missing file throws NoExiste, kept apart from a file that exists but cannot be opened. cuenta_
// counts only whole records, so a trailing partial record is never read.
LectorRenglones::LectorRenglones(const QString& nombre)
    : archivo_(fs::Local(ArchivoTrabajoReporte(nombre))), nombre_(nombre) {
  if (!archivo_.open(QIODevice::ReadOnly)) {
    if (!archivo_.exists()) {
      throw plat::Error(plat::Clase::NoExiste,
                        QStringLiteral("El Archivo ") + ArchivoTrabajoReporte(nombre) + QStringLiteral(" No Existe"));
    }
    throw ErrorArchivo(QStringLiteral("No se pudo leer"), nombre, archivo_);
  }
  cuenta_ = archivo_.size() / TRenglonReporte::kTamano;
}

// Moving to a row past the end makes Siguiente return null until the position moves back.
void LectorRenglones::VeA(qint64 n) { siguiente_ = std::clamp<qint64>(n, 0, cuenta_); }

// The pointer stays valid until a later call loads another block.
const char* LectorRenglones::Siguiente() { return siguiente_ < cuenta_ ? Renglon(siguiente_++) : nullptr; }

const char* LectorRenglones::Renglon(qint64 n) {
  if (n < primeroBloque_ || n >= primeroBloque_ + enBloque_) {
    // Going back, the block ends at the row asked for; otherwise it starts there.
    const qint64 primero = n < primeroBloque_ ? std::max<qint64>(0, n - kRenglonesPorBloque + 1) : n;
    const qint64 renglones = std::min(kRenglonesPorBloque, cuenta_ - primero);
    if (!archivo_.seek(primero * TRenglonReporte::kTamano)) throw ErrorArchivo(QStringLiteral("No se pudo leer"), nombre_, archivo_);
    bloque_ = archivo_.read(renglones * TRenglonReporte::kTamano);
    // Only a short read that misses the requested row fails. A shorter block that still covers the
    // row is kept, and enBloque_ is set from what actually came in.
    if (bloque_.size() < (n - primero + 1) * TRenglonReporte::kTamano)
      throw ErrorArchivo(QStringLiteral("No se pudo leer"), nombre_, archivo_);
    primeroBloque_ = primero;
    enBloque_ = bloque_.size() / TRenglonReporte::kTamano;
  }
  return bloque_.constData() + (n - primeroBloque_) * TRenglonReporte::kTamano;
}

EscritorRenglones::EscritorRenglones(const QString& nombre)
    : archivo_(fs::Local(ArchivoTrabajoReporte(nombre))), nombre_(nombre) {
  // An existing file is truncated. The pending buffer is sized for one full block of rows.
  if (!archivo_.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw ErrorArchivo(QStringLiteral("No se pudo crear"), nombre, archivo_);
  pendiente_.resize(kRenglonesPorBloque * TRenglonReporte::kTamano);
}

void EscritorRenglones::Escribe(const TRenglonReporte& renglon) { Escribe(renglon.ABytes().constData()); }

// Each row is copied into the pending buffer. When the buffer holds a full block, it is handed to
// the background write.
void EscritorRenglones::Escribe(const char* registro) {
  std::copy_n(registro, TRenglonReporte::kTamano, pendiente_.data() + usados_);
  usados_ += TRenglonReporte::kTamano;
  if (usados_ == pendiente_.size()) Vacia();
}

// The destructor waits for the write but drops its error. Asienta or Cierra are the calls that
// report one.
EscritorRenglones::~EscritorRenglones() {
  if (escritura_.valid()) escritura_.wait();
}

void EscritorRenglones::Espera() {
  if (!escritura_.valid()) return;
  // get() consumes the result, so a second Espera returns at once.
  const QString error = escritura_.get();
  if (!error.isEmpty()) {
    throw plat::Error(plat::Clase::Io, QStringLiteral("No se pudo escribir ") + ArchivoTrabajoReporte(nombre_) +
                                           QStringLiteral(": ") + error);
  }
}

void EscritorRenglones::Vacia() {
  // Waiting first keeps at most one write in flight, so enCamino_ is not replaced while it is
  // being written. On the first call enCamino_ is empty, so after the swap pendiente_ is resized
  // back to a full block.
  Espera();
  if (usados_ == 0) return;
  std::swap(pendiente_, enCamino_);
  if (pendiente_.size() != enCamino_.size()) pendiente_.resize(enCamino_.size());
  const qsizetype largo = usados_;
  usados_ = 0;
  // Only this thread touches the file until the write has been waited for.
  escritura_ = std::async(std::launch::async, [this, largo]() -> QString {
    if (archivo_.write(enCamino_.constData(), largo) != largo || !archivo_.flush()) return archivo_.errorString();
    return QString();
  });
}

// Hands over the pending rows and waits, so any write error surfaces here rather than later.
void EscritorRenglones::Asienta() {
  Vacia();
  Espera();
}

void EscritorRenglones::Cierra() {
  Asienta();
  archivo_.close();
}

std::array<TTitulosReporte, 3> LeeTitulosReporte() {
  const QByteArray bytes = fs::LeeBytes(ArchivoTrabajoReporte(kArchivoEtiquetas));
  // The labels file must hold at least three title records; any bytes after them are ignored.
  if (bytes.size() < 3 * TTitulosReporte::kTamano) {
    throw plat::Error(plat::Clase::Corrupto,
                      QStringLiteral("El archivo %1 está incompleto").arg(ArchivoTrabajoReporte(kArchivoEtiquetas)));
  }
  std::array<TTitulosReporte, 3> registros;
  for (int i = 0; i < 3; ++i) {
    registros[i] = TTitulosReporte::DeBytes(QByteArrayView(bytes).sliced(i * TTitulosReporte::kTamano, TTitulosReporte::kTamano));
  }
  return registros;
}

void EscribeArchivoTitulos(const std::array<TTitulosReporte, 3>& registros) {
  QByteArray bytes;
  for (const TTitulosReporte& r : registros) bytes += r.ABytes();
  fs::EscribeAtomico(ArchivoTrabajoReporte(kArchivoEtiquetas), bytes);
}

QVector<TRegistroMoneda> MonedasReporte() {
  QString datos;
  LeeLineaConfig(8, datos);
  const QString ruta = fs::Une(datos, kArchivoMonedas);
  // With no data folder configured or no currency file present, there are no currencies.
  if (datos.isEmpty() || !fs::ExisteArchivo(ruta)) return {};
  return RegistrosMoneda(fs::LeeBytes(ruta));
}

// A lock this process already holds returns true at once. With esperar it waits up to
// db::kEsperaMaximaMs; without it, it tries once. A lock held elsewhere returns false, and any
// other lock error throws.
bool TomaArchivosReporte(bool esperar) {
  std::unique_ptr<QLockFile>& cerrojo = Cerrojo();
  if (cerrojo) return true;
  const QString ruta = ArchivoTrabajoReporte(QStringLiteral("reporte.lck"));
  auto nuevo = std::make_unique<QLockFile>(fs::Local(ruta));
  // A copy that stops without letting go is found out by its process id; a
  // lock kept for long by a live copy (an open viewer) is never stale.
  nuevo->setStaleLockTime(0);
  if (!nuevo->tryLock(esperar ? db::kEsperaMaximaMs : 0)) {
    if (nuevo->error() == QLockFile::LockFailedError) return false;
    throw plat::Error(plat::Clase::Io, QStringLiteral("No se pudo crear ") + ruta);
  }
  cerrojo = std::move(nuevo);
  return true;
}

bool TieneArchivosReporte() { return Cerrojo() != nullptr; }

void SueltaArchivosReporte() { Cerrojo().reset(); }
