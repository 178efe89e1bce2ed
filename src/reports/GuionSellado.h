#pragma once
// A report script as the runner EjecutaReporteSQL takes it (RepoSQL.h): the
// program's own text and sealed values, nothing else.
//
// What a script takes from outside the program (a window's text, a file's
// line, a stored field, a folder's path, the user's name, a date or a
// number) comes in only as a ValorGuion, and a ValorGuion is made only by
// one of its seals, each of which says how the value stands in a statement
// or a title. There is no way from a QString to a script but a seal: no
// character of a value (a pasted line break and statement, a quote, "@",
// "&", "#", "?", "¿", "Ç", "«", a NUL) ends a line, starts a statement,
// fills a placeholder or goes missing. A value stays sealed while the
// runner reads the script's lines and fills its placeholders, and is
// opened in its block's statement or title only then (AbreSentenciaGuion,
// AbreTextoGuion).
//
//   GuionReporte g = GuionReporte("$") + ValorGuion::Leyenda(titulo) + "\r"
//                    "& Select CLDOC_F,NOMBR_F from " + ValorGuion::Tabla(ruta) + "\r"
//                    "?(PAGOX_F=" + ValorGuion::Apostrofos("Pagada en " + caja) + ") \u00BF\r"
//                    "@\r";
//
// The program's own text is a string literal of the program (UTF-8), the
// report tables' lines (FilasGuion.h) included: a TextoGuion, which the
// compiler makes of the literal and of nothing else. A QString, a
// QByteArray, a std::string or the bytes of any of them (constData(),
// c_str(), a char buffer filled while the program runs) do not compile as
// script text; the build checks that (cmake/SelloGuion.cmake).

#include <QDate>
#include <QString>

#include <cstddef>

class GuionReporte;

// A piece of a script's program text, as the report tables keep their lines
// (FilasGuion.h): a string literal, or null (nullptr, a line a section
// leaves out). Made at compile time only: the constructor reads every
// character of the text, which the compiler can do only for text it has
// whole, so a buffer or a pointer filled while the program runs does not
// compile.
class TextoGuion {
 public:
  template <std::size_t N>
  consteval TextoGuion(const char (&texto)[N]) : texto_(texto) {
    for (std::size_t i = 0; i + 1 < N; ++i) {
      if (texto[i] == '\0') throw "un texto de guion no lleva NUL";
    }
    if (texto[N - 1] != '\0') throw "un texto de guion es una cadena literal";
  }
  consteval TextoGuion(std::nullptr_t) {}

  bool isNull() const { return texto_ == nullptr; }
  const char* Texto() const { return texto_; }

 private:
  const char* texto_ = nullptr;
};

class ValorGuion {
 public:
  // --- The seals.
  // A text compared or listed in a statement: the literal "texto" (or
  // 'texto'), its quote doubled (one holding a NUL the engine binds as a
  // parameter, platform/db/sql/Traductor.h). In a title, the text itself.
  static ValorGuion Texto(const QString& texto);
  static ValorGuion Apostrofos(const QString& texto);
  // A date as the dialect writes it: "m/d/yyyy" between the quote given.
  static ValorGuion Fecha(const QDate& fecha, char comilla = '"');
  // A number: its shortest decimal text ("1.5", "45350.52"); plat::Error
  // (Conversion) for one that is not finite.
  static ValorGuion Numero(double numero);
  // A number as written ("2.50"): plat::Error (Conversion) for a text that
  // is not one.
  static ValorGuion NumeroEscrito(const QString& texto);
  // A table's file where a statement names a table: its path between
  // double quotes; plat::Error (Sql) for a path holding a double quote, a
  // line break or a NUL, which no file of a table has.
  static ValorGuion Tabla(const QString& ruta);
  // A field's name, with its table's alias ("F.CLPRO_FD") or without:
  // letters, digits and "_" from a letter or "_"; plat::Error (Sql),
  // naming it, for anything else.
  static ValorGuion Campo(const QString& nombre);
  // Words shown in a block's title, heading or kind line, as they are.
  // Never a statement's: a statement holding one fails (plat::Error, Sql).
  static ValorGuion Leyenda(const QString& texto);
  // The data folder as the "#" of a select line stands for it: inside the
  // quotes of the table's path, its own double quotes doubled.
  static ValorGuion Carpeta(const QString& carpeta);

 private:
  friend class GuionReporte;
  explicit ValorGuion(QString sellado) : sellado_(std::move(sellado)) {}
  static ValorGuion Sella(char clase, const QString& valor);

  QString sellado_;
};

class GuionReporte {
 public:
  // Null: a line a section leaves out (FilasGuion.h).
  GuionReporte() = default;
  // The program's own text: a string literal, made into script text by the
  // compiler only (see TextoGuion); nullptr is null.
  template <std::size_t N>
  consteval GuionReporte(const char (&texto)[N]) : literal_(texto) {}
  consteval GuionReporte(std::nullptr_t) {}
  // A line of a report table (FilasGuion.h).
  GuionReporte(TextoGuion texto) : literal_(texto) {}
  // A sealed value.
  GuionReporte(const ValorGuion& valor);
  // Text from outside goes through a seal (ValorGuion).
  GuionReporte(const QString&) = delete;
  GuionReporte(const QByteArray&) = delete;

  bool isNull() const { return literal_.isNull() && texto_.isNull(); }
  bool isEmpty() const { return Texto().isEmpty(); }

  GuionReporte& operator+=(const GuionReporte& otro);
  bool operator==(const GuionReporte& otro) const {
    return isNull() == otro.isNull() && Texto() == otro.Texto();
  }

  // The program's own text worked as text. Positions count the sealed form;
  // a cut through a value leaves its seal broken (the run then fails).
  qsizetype size() const { return Texto().size(); }
  qsizetype indexOf(const char* texto, qsizetype desde = 0) const;
  GuionReporte mid(qsizetype desde, qsizetype n = -1) const;
  // Every `marca` (program text) replaced by `por`.
  GuionReporte Reemplaza(const char* marca, const GuionReporte& por) const;
  // Every character `marca` (a placeholder of the runner) replaced by `por`.
  GuionReporte Reemplaza(QChar marca, const GuionReporte& por) const;

  // The script as the runner reads it, its values sealed.
  QString Sellado() const { return Texto(); }
  // The script with every value opened as a statement writes it (a text
  // as its literal, NUL and all) and a title shows it: what the script says,
  // for tests and for statements made of the same pieces outside scripts.
  // Throws as AbreTextoGuion.
  QString Abierto() const;

 private:
  // The text: a literal as the compiler left it, until it is worked.
  QString Texto() const;

  QString texto_;
  TextoGuion literal_ = nullptr;
};

// Joining pieces of a script: program text, values and scripts in any order.
inline GuionReporte operator+(GuionReporte a, const GuionReporte& b) { return a += b; }

// Sealed script text (a whole script or some of its lines) with every value
// opened as GuionReporte::Abierto opens it. Throws as AbreTextoGuion.
QString AbreGuion(const QString& sellado);

// The sealed text of a statement (lines read, placeholders filled) opened
// for the engine. Throws plat::Error (Sql) for a seal left open or broken
// and for a title's words (Leyenda) inside it.
QString AbreSentenciaGuion(const QString& sellado);
// The sealed text of a title, heading, kind or break line opened as shown.
// Throws plat::Error (Sql) for a seal left open or broken.
QString AbreTextoGuion(const QString& sellado);
