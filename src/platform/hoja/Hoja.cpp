/*
 * Writes export rows either as tab-separated Windows-1252 text through a QSaveFile or as a
 * one-sheet xlsx workbook through libxlsxwriter, choosing once in the Hoja constructor by the
 * name's extension. Hoja forwards every row and the final close to its Salida. Both outputs keep
 * the named file untouched until Cierra, where the QSaveFile commits or the workbook is closed
 * into a hidden temporary and renamed over the target. Number and amount cells go through
 * LeeNumero, which checks the regional layout and builds the matching number format. Each distinct
 * format string is added to the workbook only once.
 */
#include "platform/hoja/Hoja.h"

#include "platform/Error.h"
#include "platform/fs/Regional.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>

#include <xlsxwriter.h>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace hoja {

namespace {

const QString kExtensionLibro = QStringLiteral(".xlsx");
const QString kExtensionTexto = QStringLiteral(".xls");
constexpr qsizetype kLargoTexto = 32767;  // characters a workbook cell holds

// Only spaces are stripped, not tabs: "AB  " gives "AB".
QString SinBlancosFinales(const QString& texto) {
  qsizetype fin = texto.size();
  while (fin > 0 && texto[fin - 1] == u' ') --fin;
  return texto.left(fin);
}

bool SoloDigitos(QStringView texto) {
  return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A number as the program writes amounts, and the workbook format that shows
// it as its text did.
struct Numero {
  double valor = 0;
  QString formato;
};

// Example with '.' and ',' as the regional separators: "$ -1,234.50" as a number sets pesos, then
// negativo, giving entero "1,234" and decimales "50". The groups are ["1","234"], digitos is
// "-1234.50", and valor is -1234.5. The format is "#,##0.00", wrapped as "$#,##0.00;$-#,##0.00".
std::optional<Numero> LeeNumero(const QString& texto, bool importe) {
  const fs::FormatosRegionales& regional = fs::Regional();
  QString t = texto.trimmed();
  const bool pesos = t.startsWith(u'$');
  if (pesos) t = t.mid(1).trimmed();
  const bool negativo = t.startsWith(u'-');
  if (negativo) t = t.mid(1);
  const qsizetype punto = t.indexOf(regional.separadorDecimal);
  const QString entero = punto < 0 ? t : t.left(punto);
  const QString decimales = punto < 0 ? QString() : t.mid(punto + 1);
  // A bare sign or "$" has no digits and is rejected. ".5" passes with an empty whole part and
  // becomes "0.5" below.
  if ((entero.isEmpty() && decimales.isEmpty()) || !SoloDigitos(decimales)) return std::nullopt;
  // Whole digits, or groups of three after a first group of one to three.
  const QStringList grupos = entero.split(regional.separadorMiles);
  const bool miles = grupos.size() > 1;
  for (qsizetype i = 0; i < grupos.size(); ++i) {
    const QString& g = grupos[i];
    // With thousands separators, the first group holds one to three digits and every later one
    // exactly three, so "12,34" is rejected. Without separators, any run of digits passes.
    const bool valido = miles ? (i == 0 ? !g.isEmpty() && g.size() <= 3 : g.size() == 3) : true;
    if (!valido || !SoloDigitos(g)) return std::nullopt;
  }
  bool ok = false;
  const QString digitos = (negativo ? QStringLiteral("-") : QString()) + grupos.join(QString()) +
                          (decimales.isEmpty() ? QString() : u'.' + decimales);
  Numero n;
  n.valor = QLocale::c().toDouble(digitos.startsWith(u'.') ? u'0' + digitos : digitos, &ok);
  if (!ok) return std::nullopt;
  QString formato = miles || importe ? QStringLiteral("#,##0") : QStringLiteral("0");
  // An amount shows two decimals whatever its text had.
  if (importe) formato += QStringLiteral(".00");
  else if (!decimales.isEmpty()) formato += u'.' + QString(decimales.size(), u'0');
  // "$" in front of the sign, as the program writes a negative amount.
  n.formato = pesos ? u'$' + formato + QStringLiteral(";$-") + formato : formato;
  return n;
}

}  // namespace

// The interface Hoja holds; SalidaTexto and SalidaLibro are its only implementations here.
class Hoja::Salida {
 public:
  virtual ~Salida() = default;
  virtual void Agrega(const Fila& fila, bool tabuladorFinal) = 0;
  virtual void Cierra() = 0;
  virtual bool EsLibro() const = 0;
};

namespace {

// Tab-separated text, Windows-1252, CR LF.
class SalidaTexto : public Hoja::Salida {
 public:
  // QSaveFile writes to its own temporary, so an older file of this name stays as it was until
  // commit.
  explicit SalidaTexto(const QString& nombre) : nombre_(nombre), archivo_(fs::Local(nombre)) {
    if (!archivo_.open(QIODevice::WriteOnly)) {
      throw plat::Error(plat::Clase::Io, QStringLiteral("No se pudo crear el archivo ") + nombre_);
    }
  }

  void Agrega(const Fila& fila, bool tabuladorFinal) override {
    QString linea;
    for (qsizetype i = 0; i < fila.size(); ++i) {
      if (i > 0) linea += u'\t';
      linea += fila[i].texto;
    }
    if (tabuladorFinal) linea += u'\t';
    const QByteArray bytes = fs::ACp1252(linea) + "\r\n";
    // A short write cancels the whole file instead of leaving a partial one.
    if (archivo_.write(bytes) != bytes.size()) Falla();
  }

  void Cierra() override {
    if (!archivo_.commit()) Falla();
  }

  bool EsLibro() const override { return false; }

 private:
  // cancelWriting makes the later destruction discard the temporary, so the named file is never
  // replaced after a failure.
  [[noreturn]] void Falla() {
    archivo_.cancelWriting();
    throw plat::Error(plat::Clase::Io, QStringLiteral("No se pudo escribir el archivo ") + nombre_);
  }

  QString nombre_;
  QSaveFile archivo_;
};

// A workbook of one sheet, written in constant memory to a temporary file
// beside the named one.
class SalidaLibro : public Hoja::Salida {
 public:
  // The temporary goes in the target's folder, so the rename in Cierra stays within one file
  // system. mkostemp creates it with mode 0600, so fchmod widens it to what the process mask
  // allows for a new file. The descriptor is closed because the library reopens the file by name.
  explicit SalidaLibro(const QString& nombre) : nombre_(nombre), destino_(fs::Local(nombre)) {
    const QFileInfo info(destino_);
    temporal_ = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                  QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(temporal_.data(), O_CLOEXEC);
    if (fd < 0) throw plat::ErrorDeSistema(QStringLiteral("No se pudo crear el archivo ") + nombre_, errno);
    ::fchmod(fd, 0666 & ~fs::MascaraDelProceso());
    ::close(fd);
    lxw_workbook_options opciones{};
    // Constant-memory mode flushes each row as it goes, which only works because renglon_ only
    // grows and every row is written once.
    opciones.constant_memory = LXW_TRUE;
    libro_ = workbook_new_opt(temporal_.constData(), &opciones);
    hoja_ = libro_ ? workbook_add_worksheet(libro_, "Hoja1") : nullptr;
    if (!hoja_) {
      Descarta();
      throw plat::Error(plat::Clase::Io, QStringLiteral("No se pudo crear el archivo ") + nombre_);
    }
  }

  ~SalidaLibro() override { Descarta(); }

  void Agrega(const Fila& fila, bool) override {
    // renglon_ counts from 0, so the throw comes on the first row past LXW_ROW_MAX rows already
    // written.
    if (renglon_ >= LXW_ROW_MAX) {
      throw plat::Error(plat::Clase::NoCabe,
                        QStringLiteral("El archivo %1 no admite más de %2 renglones").arg(nombre_).arg(LXW_ROW_MAX));
    }
    // Cells past the last column a sheet holds are dropped without error.
    for (qsizetype c = 0; c < fila.size() && c < LXW_COL_MAX; ++c) {
      const lxw_col_t columna = static_cast<lxw_col_t>(c);
      // A number or amount whose text LeeNumero rejects falls through and is written as text.
      if (fila[c].tipo != Tipo::Texto) {
        if (const std::optional<Numero> n = LeeNumero(fila[c].texto, fila[c].tipo == Tipo::Importe)) {
          Revisa(worksheet_write_number(hoja_, renglon_, columna, n->valor, Formato(n->formato)));
          continue;
        }
      }
      // An empty text after trimming writes nothing, leaving the cell blank.
      const QString texto = SinBlancosFinales(fila[c].texto).left(kLargoTexto);
      if (!texto.isEmpty()) Revisa(worksheet_write_string(hoja_, renglon_, columna, texto.toUtf8().constData(), nullptr));
    }
    ++renglon_;
  }

  void Cierra() override {
    // libro_ is cleared first because workbook_close frees the workbook even when it fails, and
    // the destructor's Descarta must not free it again.
    lxw_workbook* libro = libro_;
    libro_ = nullptr;
    const lxw_error error = workbook_close(libro);
    if (error != LXW_NO_ERROR) {
      ::unlink(temporal_.constData());
      throw plat::Error(plat::Clase::Io, QStringLiteral("No se pudo escribir el archivo %1 (%2)")
                                             .arg(nombre_, QString::fromUtf8(lxw_strerror(error))));
    }
    // rename replaces the named file in one step; on failure the temporary is removed and the old
    // file is left.
    if (::rename(temporal_.constData(), QFile::encodeName(destino_).constData()) < 0) {
      const int e = errno;
      ::unlink(temporal_.constData());
      throw plat::ErrorDeSistema(QStringLiteral("No se pudo reemplazar ") + nombre_, e);
    }
  }

  bool EsLibro() const override { return true; }

 private:
  lxw_format* Formato(const QString& formato) {
    // The reference points into the hash slot, which is null on the first request for a format and
    // is filled in place.
    lxw_format*& f = formatos_[formato];
    if (!f) {
      f = workbook_add_format(libro_);
      format_set_num_format(f, formato.toUtf8().constData());
    }
    return f;
  }

  void Revisa(lxw_error error) const {
    if (error == LXW_NO_ERROR) return;
    throw plat::Error(plat::Clase::Io, QStringLiteral("No se pudo escribir el archivo %1 (%2)")
                                           .arg(nombre_, QString::fromUtf8(lxw_strerror(error))));
  }

  // A no-op after Cierra, since libro_ is then null; otherwise frees the unfinished workbook and
  // removes its temporary.
  void Descarta() {
    if (!libro_) return;
    lxw_workbook_free(libro_);
    libro_ = nullptr;
    ::unlink(temporal_.constData());
  }

  QString nombre_;
  QString destino_;
  QByteArray temporal_;
  lxw_workbook* libro_ = nullptr;
  lxw_worksheet* hoja_ = nullptr;
  lxw_row_t renglon_ = 0;
  // The formats belong to the workbook, so this map only caches pointers.
  QHash<QString, lxw_format*> formatos_;
};

}  // namespace

bool EsLibro(const QString& nombre) { return nombre.endsWith(kExtensionLibro, Qt::CaseInsensitive); }

QString NombreHoja(const QString& nombre, bool agregaExtension) {
  if (EsLibro(nombre)) return nombre;
  // The added letter follows the case of the last one: "VENTAS.XLS" becomes "VENTAS.XLSX",
  // "ventas.xls" becomes "ventas.xlsx".
  if (nombre.endsWith(kExtensionTexto, Qt::CaseInsensitive)) return nombre + (nombre.back().isUpper() ? u'X' : u'x');
  return agregaExtension ? nombre + kExtensionLibro : nombre;
}

Hoja::Hoja(const QString& nombre) {
  if (hoja::EsLibro(nombre)) salida_ = std::make_unique<SalidaLibro>(nombre);
  else salida_ = std::make_unique<SalidaTexto>(nombre);
}

Hoja::~Hoja() = default;

bool Hoja::EsLibro() const { return salida_->EsLibro(); }

void Hoja::Agrega(const Fila& fila, bool tabuladorFinal) { salida_->Agrega(fila, tabuladorFinal); }

void Hoja::Cierra() { salida_->Cierra(); }

}  // namespace hoja
