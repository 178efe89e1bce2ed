/*
 * Parses and runs the SQL statements that change table structure: CREATE TABLE, CREATE INDEX,
 * ALTER TABLE with ADD and DROP columns, and DROP TABLE. EjecutaEstructura builds a Lector over
 * the statement's pieces and picks a handler from the leading keywords. Each handler reads its
 * pieces through the Lector and calls ExigeFin before it touches any table through db::Tabla. An
 * error thrown anywhere on the way leaves with the statement's text added to its message once,
 * keeping its class.
 */
#include "platform/db/sql/Estructura.h"

#include "platform/Error.h"
#include "platform/db/Campo.h"
#include "platform/db/Tabla.h"
#include "platform/db/sql/Motor.h"
#include "platform/fs/Rutas.h"

#include <QFileInfo>

namespace db::sql {
namespace {

using plat::Clase;
using plat::Error;

// A quoted table path split into its folder and file name.
struct Archivo {
  QString carpeta;
  QString nombre;
};

class Lector {
 public:
  // Blank pieces are dropped here, so every lookahead and every Toma sees only words, numbers,
  // texts and operators.
  Lector(const QVector<Pieza>& piezas, const QString& sql) : sql_(sql) {
    for (const Pieza& p : piezas)
      if (!p.Es(TipoPieza::Blanco)) p_.append(p);
  }

  Error Falla(const QString& detalle) const { return Error(Clase::Sql, ConInstruccion(detalle, sql_)); }

  // True past the last piece, or when the only piece left is a trailing ";", so "DROP TABLE 'x';"
  // ends cleanly.
  bool Fin() const { return k_ >= p_.size() || (k_ == p_.size() - 1 && p_[k_].EsOperador(";")); }
  const Pieza* Mira() const { return k_ < p_.size() ? &p_[k_] : nullptr; }
  bool Toma(const char* palabra) {
    if (k_ < p_.size() && p_[k_].EsPalabra(palabra)) return ++k_, true;
    return false;
  }
  bool TomaOp(const char* op) {
    if (k_ < p_.size() && p_[k_].EsOperador(op)) return ++k_, true;
    return false;
  }
  void Exige(const char* palabra) {
    if (!Toma(palabra)) throw Falla(QStringLiteral("Se esperaba %1").arg(QString::fromLatin1(palabra)));
  }
  void ExigeOp(const char* op) {
    if (!TomaOp(op)) throw Falla(QStringLiteral("Se esperaba \"%1\"").arg(QString::fromLatin1(op)));
  }
  void ExigeFin() {
    if (!Fin()) throw Falla(QStringLiteral("Sobra texto después de \"%1\"").arg(p_[k_ - 1].texto));
  }

  QString Nombre(const char* que) {
    if (k_ < p_.size() && p_[k_].Es(TipoPieza::Palabra)) return p_[k_++].texto;
    throw Falla(QStringLiteral("Se esperaba %1").arg(QString::fromUtf8(que)));
  }

  // The path comes from the text piece's value rather than its raw text, and is split with
  // fs::CarpetaDe and fs::NombreArchivo.
  Archivo Tabla() {
    if (k_ < p_.size() && p_[k_].EsTexto()) {
      const QString ruta = p_[k_++].valor;
      return {fs::CarpetaDe(ruta), fs::NombreArchivo(ruta)};
    }
    throw Falla(QStringLiteral("Se esperaba la ruta de la tabla entre comillas"));
  }

  // A number piece that toInt cannot read, such as "3.5", throws without being consumed.
  int Entero() {
    if (k_ < p_.size() && p_[k_].Es(TipoPieza::Numero)) {
      bool ok = false;
      const int n = p_[k_].texto.toInt(&ok);
      if (ok) return ++k_, n;
    }
    throw Falla(QStringLiteral("Se esperaba un número"));
  }

  // NOMBRE CHAR(n) | NUMERIC(w[,d]) | FLOAT(w[,d]) | DATE
  DefCampo Columna() {
    // DATE takes no parentheses and gets width 8. CHAR takes a width only, while NUMERIC and FLOAT
    // may add decimals after a comma: NUMERIC(10,2) gives type 'N', width 10 and 2 decimals.
    DefCampo d;
    d.nombre = Nombre("el nombre de una columna");
    const QString tipo = Nombre("el tipo de la columna").toUpper();
    if (tipo == u"DATE") {
      d.tipo = u'D';
      d.ancho = 8;
      return d;
    }
    if (tipo != u"CHAR" && tipo != u"NUMERIC" && tipo != u"FLOAT")
      throw Falla(QStringLiteral("El tipo %1 de la columna %2 no se puede usar").arg(tipo, d.nombre));
    d.tipo = tipo == u"CHAR" ? u'C' : tipo == u"NUMERIC" ? u'N' : u'F';
    ExigeOp("(");
    d.ancho = Entero();
    if (d.tipo != u'C' && TomaOp(",")) d.decimales = Entero();
    ExigeOp(")");
    return d;
  }

 private:
  QString sql_;
  QVector<Pieza> p_;
  qsizetype k_ = 0;
};

// Finds a field by name through IndiceDeCampo over the list of names; -1 when absent.
int Busca(const QVector<DefCampo>& defs, const QString& nombre) {
  QStringList nombres;
  for (const DefCampo& d : defs) nombres << d.nombre;
  return IndiceDeCampo(nombres, nombre);
}

std::unique_ptr<db::Tabla> Abre(const Archivo& a, bool exclusiva) {
  auto t = std::make_unique<db::Tabla>();
  t->SetCarpeta(a.carpeta);
  t->SetNombreTabla(a.nombre);
  t->SetExclusive(exclusiva);
  t->Open();
  return t;
}

// A name with no extension counts as a dBASE table.
QString ConExtension(const QString& nombre) {
  return QFileInfo(nombre).suffix().isEmpty() ? nombre + QStringLiteral(".dbf") : nombre;
}

// A dBASE table keeps the first 10 characters of a field name, as the
// table layouts do; other storages keep the name given.
void NombreQueCabe(const Archivo& a, DefCampo& d) {
  if (QFileInfo(ConExtension(a.nombre)).suffix().compare(QStringLiteral("dbf"), Qt::CaseInsensitive) == 0)
    d.nombre = d.nombre.left(kLargoNombreDbf);
}

// PRIMARY KEY (col) may stand anywhere among the column definitions. Each key is checked only
// after the field names are cut, and then takes that field's stored name in upper case as both tag
// name and expression. The table must not exist yet.
void CreaTabla(Lector& l) {
  const Archivo a = l.Tabla();
  QVector<DefCampo> campos;
  QVector<DefTag> tags;
  l.ExigeOp("(");
  do {
    if (l.Toma("PRIMARY")) {
      l.Exige("KEY");
      l.ExigeOp("(");
      const QString col = l.Nombre("la columna de la llave");
      l.ExigeOp(")");
      tags.append({col.toUpper(), col.toUpper(), false, false});
    } else {
      campos.append(l.Columna());
    }
  } while (l.TomaOp(","));
  l.ExigeOp(")");
  l.ExigeFin();
  for (DefCampo& c : campos) NombreQueCabe(a, c);
  for (DefTag& t : tags) {
    const int i = Busca(campos, t.expresion);
    if (i < 0) throw l.Falla(QStringLiteral("La llave %1 no es una columna de la tabla").arg(t.expresion));
    t.nombre = t.expresion = campos[i].nombre.toUpper();
  }
  if (db::Tabla::Existe(a.carpeta, a.nombre))
    throw Error(Clase::Sql, QStringLiteral("La tabla %1 ya existe").arg(a.nombre));
  db::Tabla::Crea(a.carpeta, a.nombre, campos, tags);
}

void CreaIndice(Lector& l) {
  const QString nombre = l.Nombre("el nombre del índice");
  l.Exige("ON");
  const Archivo a = l.Tabla();
  l.ExigeOp("(");
  const QString col = l.Nombre("la columna del índice");
  l.ExigeOp(")");
  l.ExigeFin();
  // The table is opened exclusively for the new index. The tag uses the field's name as the table
  // stores it, not as the statement spelled it.
  auto t = Abre(a, true);
  if (!t->FindField(col)) throw Error(Clase::NoExiste, QStringLiteral("Campo %1 no encontrado en %2").arg(col, a.nombre));
  t->AddIndex({nombre, t->FieldByName(col).Nombre(), false, false});
}

void BorraTabla(Lector& l) {
  const Archivo a = l.Tabla();
  l.ExigeFin();
  db::Tabla::Borra(a.carpeta, a.nombre);
}

// The table's layout changed in place, held for exclusive use from the
// first look at it to the replace: its file is written whole aside and
// renamed over it in one step (Tabla::CambiaCampos), every row under its
// number, so its tags stay good and a process killed meanwhile leaves the
// old table or the new one, whole.
void AlteraTabla(Lector& l) {
  const Archivo a = l.Tabla();
  struct Accion {
    bool agrega;
    DefCampo def;
  };
  QVector<Accion> acciones;
  do {
    if (l.Toma("ADD")) {
      l.Toma("COLUMN");
      acciones.append({true, l.Columna()});
    } else if (l.Toma("DROP")) {
      l.Toma("COLUMN");
      // A DROP action carries only the column's name.
      acciones.append({false, {l.Nombre("la columna que se quita"), QChar(), 0, 0}});
    } else {
      throw l.Falla(QStringLiteral("Se esperaba ADD o DROP"));
    }
  } while (l.TomaOp(","));
  l.ExigeFin();

  auto tabla = Abre(a, true);
  // The columns as the statement leaves them, in order: the old ones that
  // stay, then the new ones.
  struct Columna {
    DefCampo def;
    bool nueva;
  };
  QVector<Columna> columnas;
  for (const DefCampo& d : tabla->Definiciones()) columnas.append({d, false});
  QStringList quita;
  // Each action is checked against the columns as the earlier actions left them. Dropping a column
  // added earlier in the same statement removes it without adding it to quita: "ADD X CHAR(5),
  // DROP X" leaves both lists empty.
  for (Accion& ac : acciones) {
    QVector<DefCampo> actuales;
    for (const Columna& c : columnas) actuales << c.def;
    if (ac.agrega) NombreQueCabe(a, ac.def);
    const int i = Busca(actuales, ac.def.nombre);
    if (ac.agrega) {
      if (i >= 0) throw Error(Clase::Sql, QStringLiteral("El campo %1 ya existe en la tabla %2").arg(ac.def.nombre, a.nombre));
      columnas.append({ac.def, true});
    } else {
      if (i < 0) throw Error(Clase::NoExiste, QStringLiteral("Campo %1 no encontrado en %2").arg(ac.def.nombre, a.nombre));
      if (!columnas[i].nueva) quita << columnas[i].def.nombre;
      columnas.remove(i);
    }
  }
  // Refused before anything is written, while the table is still held exclusively.
  if (columnas.isEmpty()) throw Error(Clase::Sql, QStringLiteral("La tabla %1 no puede quedar sin campos").arg(a.nombre));
  QVector<DefCampo> agrega;
  for (const Columna& c : columnas)
    if (c.nueva) agrega << c.def;
  tabla->CambiaCampos(quita, agrega);
}

}  // namespace

void EjecutaEstructura(const QVector<Pieza>& piezas, const QString& sql) {
  Lector l(piezas, sql);
  try {
    if (l.Toma("CREATE")) {
      if (l.Toma("TABLE")) return CreaTabla(l);
      if (l.Toma("INDEX")) return CreaIndice(l);
      throw l.Falla(QStringLiteral("Sólo se pueden crear tablas e índices"));
    }
    if (l.Toma("ALTER")) {
      l.Exige("TABLE");
      return AlteraTabla(l);
    }
    if (l.Toma("DROP")) {
      l.Exige("TABLE");
      return BorraTabla(l);
    }
    throw l.Falla(QStringLiteral("Instrucción no reconocida"));
  } catch (const Error& e) {
    // A message that already ends with the statement, as Falla's messages do, is rethrown as it
    // is. Any other message is rebuilt with the statement, keeping its class.
    if (e.mensaje().endsWith(sql)) throw;
    throw Error(e.clase(), ConInstruccion(e.mensaje(), sql));
  }
}

}  // namespace db::sql
