/*
 * Runs one SQL statement at a time on an in-memory SQLite connection that each thread keeps for
 * itself. Ejecuta reads the statement's first word. CREATE, ALTER and DROP go to
 * EjecutaEstructura; SELECT, INSERT, UPDATE and DELETE go to the thread's Conexion; any other word
 * is refused. The connection translates the statement, creates a temporary virtual table for each
 * table file the translation names, runs the statement and hands columns and rows to the receiver.
 * It drops those tables whether the run succeeds or throws. When a step fails, an error left in
 * pendiente_, whose address the table module receives, is reported in place of SQLite's own
 * message.
 */
#include "platform/db/sql/Motor.h"

#include "platform/Error.h"
#include "platform/db/Campo.h"
#include "platform/db/Tabla.h"
#include "platform/db/sql/Colacion.h"
#include "platform/db/sql/Estructura.h"
#include "platform/db/sql/Funciones.h"
#include "platform/db/sql/Lexico.h"
#include "platform/db/sql/ModuloTabla.h"
#include "platform/db/sql/Traductor.h"
#include "platform/fs/Rutas.h"

#include <sqlite3.h>

#include <optional>
#include <vector>

namespace db::sql {

using plat::Clase;
using plat::Error;

// Joins a detail and the statement so every error shows which statement failed: the detail, " en
// la instrucción SQL:", a line break, then the statement as written.
QString ConInstruccion(const QString& detalle, const QString& sql) {
  return detalle + QStringLiteral(" en la instrucción SQL:\n") + sql;
}

namespace {

// SQLite's English account of the commonest mistakes in Spanish, naming what
// it names (the table or field written, the word the statement breaks at);
// any other account as SQLite gives it.
QString ExplicaFallaSqlite(const QString& mensaje) {
  struct Forma {
    const char* ingles;
    const char* espanol;
  };
  static const Forma formas[] = {
      {"no such table: ", "no existe la tabla %1 (escriba la ruta completa de su archivo entre comillas dobles)"},
      {"no such column: ", "no existe el campo %1"},
      {"ambiguous column name: ", "el campo %1 está en más de una tabla; antepóngale el nombre de su tabla"},
  };
  // Only a message beginning with one of these prefixes is translated, and the rest of it fills
  // %1, so "no such column: x" becomes "no existe el campo x".
  for (const Forma& f : formas) {
    const QString ingles = QString::fromLatin1(f.ingles);
    if (mensaje.startsWith(ingles)) return QString::fromUtf8(f.espanol).arg(mensaje.mid(ingles.size()));
  }
  static const QString cerca = QStringLiteral("near ");
  static const QString sintaxis = QStringLiteral(": syntax error");
  // The text between the two parts is kept, so "near \"FROM\": syntax error" becomes "error de
  // sintaxis cerca de \"FROM\"".
  if (mensaje.startsWith(cerca) && mensaje.endsWith(sintaxis))
    return QStringLiteral("error de sintaxis cerca de ") + mensaje.mid(cerca.size(), mensaje.size() - cerca.size() - sintaxis.size());
  if (mensaje == u"incomplete input") return QStringLiteral("la instrucción está incompleta");
  return mensaje;
}

class Conexion {
 public:
  Conexion() {
    // No mutex is needed because DelHilo gives each thread its own connection.
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
      throw Error(Clase::Sql, QStringLiteral("No se pudo iniciar el motor SQL"));
    // Double-quoted text is never taken as a string literal, in DML or DDL, so a double-quoted
    // name that matches nothing is an error instead of quietly becoming text.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // LIKE then tells upper case from lower case.
    sqlite3_exec(db_, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
    // A sort larger than memory goes through temporary files: pages of 64 KB
    // write and read them in few calls (each a costly system call), and runs
    // of 16 MB merge in one pass for a million rows. Set before the
    // database holds anything. The tables of each statement are made in
    // the temporary database, whose small pages keep that cheap.
    if (sqlite3_exec(db_, "PRAGMA page_size = 65536; PRAGMA temp.page_size = 4096; PRAGMA cache_size = -16000",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
      throw Error(Clase::Sql, QStringLiteral("No se pudo iniciar el motor SQL"));
    // The collation compares the raw bytes SQLite passes, through ComparaCp1252.
    sqlite3_create_collation(db_, kColacion, SQLITE_UTF8, nullptr, [](void*, int na, const void* a, int nb, const void* b) {
      return ComparaCp1252(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
    });
    RegistraFunciones(db_);
    RegistraModuloTabla(db_, &pendiente_);
  }
  ~Conexion() { sqlite3_close_v2(db_); }
  Conexion(const Conexion&) = delete;
  Conexion& operator=(const Conexion&) = delete;

  qint64 Ejecuta(const QString& sql, const Parametros& parametros, ReceptorFilas* receptor) {
    // Clears any error left by an earlier statement, so Falla reports only what this one raises.
    pendiente_.reset();
    // The prefix changes with each call (the third call gives "t3_") and is handed to the
    // translator for naming this statement's tables.
    const QString prefijo = QStringLiteral("t%1_").arg(++serie_);
    const Traduccion tr =
        Traduce(sql, [&](const QString& ruta) { return ColumnasDe(ruta, sql); }, prefijo, parametros);
    QStringList creadas;
    qint64 r = 0;
    try {
      for (const TablaNombrada& t : tr.tablas) {
        // Names are recorded only after their table exists, so if the third CREATE fails, only the
        // first two are dropped.
        Exec(CreaTablaVirtual(t.nombre, t.ruta), sql);
        creadas << t.nombre;
      }
      // The values the translator produces are added to a copy of the caller's parameters, and
      // binding reads from both.
      Parametros todos = parametros;
      todos.insert(tr.parametros);
      r = Corre(tr.sqlite, sql, todos, receptor);
    } catch (...) {
      Borra(creadas);
      throw;
    }
    Borra(creadas);
    return r;
  }

 private:
  // The columns of a table named in a statement, for the translator.
  QVector<ColumnaTabla> ColumnasDe(const QString& ruta, const QString& sql) {
    // An error opening the table keeps its class but gains the statement text.
    try {
      Tabla t;
      t.SetCarpeta(fs::CarpetaDe(ruta));
      t.SetNombreTabla(fs::NombreArchivo(ruta));
      // The table is opened read-only, and only the names and types of its fields are read.
      t.SetReadOnly(true);
      t.Open();
      QVector<ColumnaTabla> c;
      for (int i = 0; i < t.FieldCount(); ++i) c.append({t.Fields(i).Nombre(), t.Fields(i).Tipo()});
      return c;
    } catch (const Error& e) {
      throw Error(e.clase(), ConInstruccion(e.mensaje(), sql));
    }
  }

  void Borra(const QStringList& nombres) {
    for (const QString& n : nombres) {
      // A failed DROP is ignored, so cleanup during a rethrow never replaces the error being
      // reported.
      const QByteArray s = (QStringLiteral("DROP TABLE temp.") + n).toUtf8();
      sqlite3_exec(db_, s.constData(), nullptr, nullptr, nullptr);
    }
  }

  Error Falla(const QString& sql) {
    // The recorded error is used once and then cleared.
    if (pendiente_) {
      Error e(pendiente_->clase(), ConInstruccion(pendiente_->mensaje(), sql));
      pendiente_.reset();
      return e;
    }
    return Error(Clase::Sql, ConInstruccion(QStringLiteral("No se pudo ejecutar: ") + ExplicaFallaSqlite(QString::fromUtf8(sqlite3_errmsg(db_))), sql));
  }

  void Exec(const QString& sentencia, const QString& sql) {
    const QByteArray s = sentencia.toUtf8();
    if (sqlite3_exec(db_, s.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) throw Falla(sql);
  }

  // Gives each parameter of the statement its value.
  void Enlaza(sqlite3_stmt* st, const Parametros& parametros, const QString& sql) {
    // SQLite numbers parameters from 1.
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
      const char* nombre = sqlite3_bind_parameter_name(st, i);
      // The first character (the parameter's sign) is removed and the rest is upper-cased, so
      // ":fecha" looks up "FECHA". A nameless "?" parameter always fails.
      const QString clave = nombre ? QString::fromUtf8(nombre + 1).toUpper() : QString();
      const auto it = parametros.constFind(clave);
      if (!nombre || it == parametros.constEnd())
        throw Error(Clase::Sql, ConInstruccion(QStringLiteral("La instrucción tiene parámetros sin valor (%1)")
                                                   .arg(nombre ? QString::fromUtf8(nombre) : QStringLiteral("?")),
                                               sql));
      const QVariant& v = *it;
      int rc;
      switch (v.typeId()) {
        case QMetaType::UnknownType: rc = sqlite3_bind_null(st, i); break;
        case QMetaType::Int:
        case QMetaType::LongLong: rc = sqlite3_bind_int64(st, i, v.toLongLong()); break;
        case QMetaType::Double: rc = sqlite3_bind_double(st, i, v.toDouble()); break;
        case QMetaType::Bool: rc = sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); break;
        // Any other type is bound as text, and a date is written year-month-day. SQLITE_TRANSIENT
        // makes SQLite copy the bytes, because t dies at the end of this block.
        default: {
          const QByteArray t = (v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                                               : v.toString()).toUtf8();
          rc = sqlite3_bind_text(st, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
      }
      if (rc != SQLITE_OK) throw Falla(sql);
    }
  }

  qint64 Corre(const QString& traducida, const QString& sql, const Parametros& parametros, ReceptorFilas* receptor) {
    const QByteArray texto = traducida.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* resto = nullptr;
    if (sqlite3_prepare_v2(db_, texto.constData(), static_cast<int>(texto.size()), &st, &resto) != SQLITE_OK) throw Falla(sql);
    // Finalizes the statement on every exit, including exceptions. Finalizing a null statement
    // does nothing.
    struct Final {
      sqlite3_stmt* st;
      ~Final() { sqlite3_finalize(st); }
    } final{st};
    // A null statement with no error means the text held only blanks or comments.
    if (!st) throw Error(Clase::Sql, ConInstruccion(QStringLiteral("No hay ninguna instrucción"), sql));
    // Only semicolons and blanks may follow the first statement, so "SELECT 1;;" runs while
    // "SELECT 1; SELECT 2" is refused.
    for (const char* p = resto; p && *p; ++p) {
      if (*p == ';' || QChar::isSpace(static_cast<unsigned char>(*p))) continue;
      throw Error(Clase::Sql, ConInstruccion(QStringLiteral("Sólo se puede ejecutar una instrucción a la vez"), sql));
    }
    Enlaza(st, parametros, sql);
    const int n = sqlite3_column_count(st);
    // The columns are announced once, before any row.
    if (n > 0 && receptor) {
      QVector<ColumnaResultado> columnas;
      for (int i = 0; i < n; ++i) {
        const char* decl = sqlite3_column_decltype(st, i);
        columnas.append({QString::fromUtf8(sqlite3_column_name(st, i)), decl ? QString::fromUtf8(decl) : QString()});
      }
      receptor->Columnas(columnas);
    }
    // One buffer is reused for every row. Its text pointers point into SQLite's memory and stay
    // valid only until the next step, so the receiver must copy them inside Fila.
    std::vector<ValorSql> fila(static_cast<size_t>(n));
    for (;;) {
      const int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) throw Falla(sql);
      // Without a receiver the rows are still stepped, so the statement runs to the end.
      if (!receptor || n == 0) continue;
      for (int i = 0; i < n; ++i) {
        ValorSql& v = fila[static_cast<size_t>(i)];
        switch (sqlite3_column_type(st, i)) {
          case SQLITE_INTEGER:
            v.tipo = ValorSql::Tipo::Entero;
            v.entero = sqlite3_column_int64(st, i);
            break;
          case SQLITE_FLOAT:
            v.tipo = ValorSql::Tipo::Real;
            v.real = sqlite3_column_double(st, i);
            break;
          case SQLITE_NULL: v.tipo = ValorSql::Tipo::Nulo; break;
          default:
            v.tipo = ValorSql::Tipo::Texto;
            // The text is fetched before its length, so the byte count is that of the UTF-8 text.
            v.texto = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            v.largo = sqlite3_column_bytes(st, i);
        }
      }
      receptor->Fila(fila.data());
    }
    // A statement that returns columns reports 0; otherwise the count is the rows that INSERT,
    // UPDATE or DELETE changed.
    return n > 0 ? 0 : sqlite3_changes64(db_);
  }

  sqlite3* db_ = nullptr;
  std::optional<Error> pendiente_;
  quint64 serie_ = 0;
};

// The connection is created on a thread's first call and closed when that thread ends.
Conexion& DelHilo() {
  thread_local Conexion c;
  return c;
}

// The first word of a statement (after blanks and parentheses), upper case.
QString PrimeraPalabra(const QVector<Pieza>& piezas) {
  // Leading parentheses are skipped, so "(SELECT ..." gives SELECT. A first piece that is not a
  // word gives an empty string.
  for (const Pieza& p : piezas) {
    if (p.Es(TipoPieza::Blanco) || p.EsOperador("(")) continue;
    return p.Es(TipoPieza::Palabra) ? p.texto.toUpper() : QString();
  }
  return {};
}

}  // namespace

qint64 Ejecuta(const QString& sql, const Parametros& parametros, ReceptorFilas* receptor) {
  const QVector<Pieza> piezas = Divide(sql);
  const QString orden = PrimeraPalabra(piezas);
  // Structure statements never reach the connection and always report 0.
  if (orden == u"CREATE" || orden == u"ALTER" || orden == u"DROP") {
    EjecutaEstructura(piezas, sql);
    return 0;
  }
  if (orden != u"SELECT" && orden != u"INSERT" && orden != u"UPDATE" && orden != u"DELETE")
    throw Error(Clase::Sql, ConInstruccion(orden.isEmpty() ? QStringLiteral("No hay ninguna instrucción")
                                                           : QStringLiteral("La instrucción %1 no se puede usar").arg(orden),
                                           sql));
  return DelHilo().Ejecuta(sql, parametros, receptor);
}

}  // namespace db::sql
