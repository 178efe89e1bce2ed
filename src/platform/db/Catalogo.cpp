/*
 * Holds the program's table definitions and checks them. Problemas validates one definition
 * against the Paradox or other field rules. ComparaTabla compares a registered definition with the
 * fields and tags found in a file. TagMalNombrado spots a tag that looks like a registered or
 * field tag under another name. Catalogo keeps definitions in registration order, keyed
 * case-insensitively by folder, file and variant. A mutex-guarded cache maps file names to the
 * tags of the catalogue set by FijaCatalogoDelPrograma; until that call, TagsDelPrograma returns
 * nothing.
 */
#include "platform/db/Catalogo.h"

#include "platform/Error.h"

#include <QHash>
#include <QSet>

#include <mutex>
#include <optional>

namespace db {

namespace {

// N and F are treated alike, both when widths are validated and when a found field is compared
// with the registered one.
bool EsNumero(QChar tipo) { return tipo == QChar('N') || tipo == QChar('F'); }

// Type and size as a layout writes them: "C(20)", "N(14,2)", "D", "A(30)", "$".
QString Describe(const DefCampo& c, bool paradox) {
  // Paradox shows a width only for A. Otherwise N with width 14 and 2 decimals gives "N(14,2)",
  // and D, L and M show the letter alone.
  const QChar t = c.tipo;
  if (paradox) return t == QChar('A') ? QStringLiteral("A(%1)").arg(c.ancho) : QString(t);
  if (t == QChar('C')) return QStringLiteral("C(%1)").arg(c.ancho);
  if (EsNumero(t)) return QStringLiteral("%1(%2,%3)").arg(t).arg(c.ancho).arg(c.decimales);
  return QString(t);
}

// Takes 1 to maximo characters, each an ASCII letter, digit or underscore. isLetterOrNumber alone
// would let accented letters through, hence the test for codes above 127.
bool NombreValido(const QString& nombre, int maximo) {
  if (nombre.isEmpty() || nombre.size() > maximo) return false;
  for (QChar ch : nombre)
    if (!(ch.isLetterOrNumber() || ch == QChar('_')) || ch.unicode() > 127) return false;
  return true;
}

// Returns "" when the field is fine, otherwise a short reason. Paradox A must carry a width while
// the fixed-size types must carry none.
QString ProblemaCampo(const DefCampo& c, bool paradox) {
  const char t = c.tipo.toLatin1();
  if (paradox) {
    switch (t) {
      case 'A':
        return c.ancho >= 1 && c.ancho <= 255 ? QString() : QStringLiteral("ancho %1 fuera de 1 a 255").arg(c.ancho);
      case 'N':
      case '$':
      case 'D':
      case 'S':
      case 'I':
      case 'L':
      case '+':
        return c.ancho == 0 ? QString() : QStringLiteral("un campo de tamaño fijo no lleva ancho");
      default:
        return QStringLiteral("tipo '%1' desconocido").arg(c.tipo);
    }
  }
  switch (t) {
    case 'C':
      return c.ancho >= 1 && c.ancho <= 254 && c.decimales == 0
                 ? QString()
                 : QStringLiteral("ancho %1 fuera de 1 a 254").arg(c.ancho);
    case 'N':
    case 'F':
      if (c.ancho < 1 || c.ancho > 20) return QStringLiteral("ancho %1 fuera de 1 a 20").arg(c.ancho);
      // Decimals need two places beside them: width 10 allows up to 8 decimals, while width 5 with
      // 4 decimals fails because 4 > 3. Zero decimals pass once the width is in range.
      if (c.decimales < 0 || (c.decimales > 0 && c.decimales > c.ancho - 2))
        return QStringLiteral("%1 decimales no caben en un ancho de %2").arg(c.decimales).arg(c.ancho);
      return {};
    case 'D':
      return c.ancho == 8 ? QString() : QStringLiteral("una fecha mide 8");
    case 'L':
      return c.ancho == 1 ? QString() : QStringLiteral("un lógico mide 1");
    case 'M':
      return c.ancho == 10 ? QString() : QStringLiteral("un memo mide 10");
    default:
      return QStringLiteral("tipo '%1' desconocido").arg(c.tipo);
  }
}

// Removes every blank and upper-cases the rest, so "upper( nombre )" equals "UPPER(NOMBRE)".
QString NormalizaExpresion(const QString& expresion) {
  QString r;
  for (QChar ch : expresion)
    if (!ch.isSpace()) r += ch.toUpper();
  return r;
}

// The folder number plus the lower-cased file and variant, joined by '|', so lookups ignore the
// case of file and variant.
QString Clave(CarpetaTabla carpeta, const QString& archivo, const QString& variante) {
  return QString::number(static_cast<int>(carpeta)) + QChar('|') + archivo.toLower() + QChar('|') + variante.toLower();
}

}  // namespace

// Any other extension follows the non-Paradox rules.
bool DefTabla::Paradox() const { return archivo.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive); }

const DefCampo* DefTabla::Campo(const QString& nombre) const {
  for (const DefCampo& c : campos)
    if (c.nombre.compare(nombre, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

QString DefTabla::Titulo() const {
  return variante.isEmpty() ? archivo : archivo + QStringLiteral(" (") + variante + QChar(')');
}

DefTabla Duenio::Esquema(const QString& archivo, CarpetaTabla carpeta, OrigenTabla origen, QVector<DefCampo> campos,
                         QVector<DefTag> tags, const QString& variante) const {
  return {archivo, carpeta, origen, variante, subsistema_, std::move(campos), std::move(tags)};
}

// The copy keeps the fields, and the tags only when conTags is true. It takes the new file, folder
// and origin, and its variant is cleared.
DefTabla ComoTabla(const DefTabla& modelo, const QString& archivo, CarpetaTabla carpeta, OrigenTabla origen,
                   bool conTags) {
  DefTabla copia = modelo;
  copia.archivo = archivo;
  copia.carpeta = carpeta;
  copia.origen = origen;
  copia.variante.clear();
  if (!conTags) copia.tags.clear();
  return copia;
}

// The inventory and delivery folders fall back to the data folder when they are empty. Tempo is
// the program folder plus "\tempo".
QString Carpetas::De(CarpetaTabla carpeta) const {
  switch (carpeta) {
    case CarpetaTabla::Datos:
      return datos;
    case CarpetaTabla::Inventario:
      return inventario.isEmpty() ? datos : inventario;
    case CarpetaTabla::Remisiones:
      return remisiones.isEmpty() ? datos : remisiones;
    case CarpetaTabla::Programa:
      return programa;
    case CarpetaTabla::Tempo:
      return programa + QStringLiteral("\\tempo");
  }
  return datos;
}

// An identifier followed, after blanks, by '(' is taken as a function and skipped. Quoted
// constants and runs that start with a digit are skipped too. For "UPPER(NOMBRE)+STR(CODIGO, 5)"
// the result is NOMBRE, CODIGO, and names may repeat.
QStringList CamposDeExpresion(const QString& expresion) {
  QStringList nombres;
  int i = 0;
  const int n = expresion.size();
  while (i < n) {
    const QChar ch = expresion[i];
    if (ch == QChar('\'') || ch == QChar('"')) {  // a quoted constant names no field
      const int fin = expresion.indexOf(ch, i + 1);
      // A quote that is never closed swallows the rest of the expression.
      i = fin < 0 ? n : fin + 1;
    } else if (ch.isLetter() || ch == QChar('_')) {
      int j = i;
      while (j < n && (expresion[j].isLetterOrNumber() || expresion[j] == QChar('_'))) ++j;
      int k = j;
      while (k < n && expresion[k].isSpace()) ++k;
      if (k >= n || expresion[k] != QChar('(')) nombres << expresion.mid(i, j - i);
      i = j;
    } else if (ch.isDigit()) {
      while (i < n && (expresion[i].isLetterOrNumber() || expresion[i] == QChar('.'))) ++i;
    } else {
      ++i;
    }
  }
  return nombres;
}

// Collects every problem instead of stopping at the first, so an empty list means the definition
// passed every check.
QStringList Problemas(const DefTabla& tabla) {
  QStringList r;
  const QString t = tabla.Titulo();
  const bool paradox = tabla.Paradox();
  // Field names may be up to 25 characters in Paradox tables and 10 in others.
  const int largoNombre = paradox ? 25 : 10;
  if (tabla.archivo.isEmpty()) r << QStringLiteral("Una tabla no tiene nombre de archivo");
  if (tabla.campos.isEmpty()) r << QStringLiteral("La tabla %1 no tiene campos").arg(t);
  QSet<QString> vistos;
  for (const DefCampo& c : tabla.campos) {
    if (!NombreValido(c.nombre, largoNombre))
      r << QStringLiteral("La tabla %1: el nombre de campo \"%2\" no es válido (letras, dígitos y _, hasta %3)")
               .arg(t, c.nombre)
               .arg(largoNombre);
    // Duplicates are found by upper-cased name, so "Codigo" and "CODIGO" clash.
    if (vistos.contains(c.nombre.toUpper())) r << QStringLiteral("La tabla %1 repite el campo %2").arg(t, c.nombre);
    vistos.insert(c.nombre.toUpper());
    const QString p = ProblemaCampo(c, paradox);
    if (!p.isEmpty()) r << QStringLiteral("La tabla %1, campo %2: %3").arg(t, c.nombre, p);
  }
  if (!paradox) {
    int largo = 1;  // the deletion mark
    // Record length is the sum of the widths plus one byte; for example, widths 20, 14 and 8 give
    // 43.
    for (const DefCampo& c : tabla.campos) largo += c.ancho;
    if (tabla.campos.size() > 255 || largo > 4000)
      r << QStringLiteral("La tabla %1 pasa de 255 campos o de 4000 bytes por registro (%2 campos, %3 bytes)")
               .arg(t)
               .arg(tabla.campos.size())
               .arg(largo);
  }
  // The tag checks below still run for such a table, so its tags may be reported more than once.
  if (paradox && !tabla.tags.isEmpty()) r << QStringLiteral("La tabla %1 es de captura y no lleva índices").arg(t);
  QSet<QString> tags;
  for (const DefTag& g : tabla.tags) {
    if (!NombreValido(g.nombre, 10))
      r << QStringLiteral("La tabla %1: el nombre de índice \"%2\" no es válido").arg(t, g.nombre);
    if (tags.contains(g.nombre.toUpper())) r << QStringLiteral("La tabla %1 repite el índice %2").arg(t, g.nombre);
    tags.insert(g.nombre.toUpper());
    const QStringList usados = CamposDeExpresion(g.expresion);
    // Each named field must exist, looked up ignoring case through DefTabla::Campo.
    if (usados.isEmpty()) r << QStringLiteral("El índice %1 de la tabla %2 no usa ningún campo").arg(g.nombre, t);
    for (const QString& u : usados)
      if (!tabla.Campo(u))
        r << QStringLiteral("El índice %1 de la tabla %2 usa el campo %3, que la tabla no tiene").arg(g.nombre, t, u);
  }
  return r;
}

QString Diferencia::Texto() const {
  switch (tipo) {
    case Tipo::FaltaTabla:
      return QStringLiteral("Falta la tabla %1 en %2").arg(tabla, carpeta);
    case Tipo::NoAbre:
      return QStringLiteral("No se pudo abrir la tabla %1 en %2: %3").arg(tabla, carpeta, detalle);
    case Tipo::FaltaCampo:
      return QStringLiteral("A la tabla %1 le falta el campo %2").arg(tabla, nombre);
    case Tipo::CampoDistinto:
      return QStringLiteral("El campo %1 de la tabla %2 %3").arg(nombre, tabla, detalle);
    case Tipo::FaltaTag:
      return QStringLiteral("A la tabla %1 le falta el índice %2").arg(tabla, nombre);
    case Tipo::TagDistinto:
      return QStringLiteral("El índice %1 de la tabla %2 %3").arg(nombre, tabla, detalle);
  }
  return {};
}

// Reports only what the registration expects, so extra fields or tags in the file raise nothing.
// Names match ignoring case, and when several match, the last one is compared.
QVector<Diferencia> ComparaTabla(const DefTabla& registrada, const QString& carpeta, const QVector<DefCampo>& campos,
                                 const QVector<DefTag>& tags) {
  using T = Diferencia::Tipo;
  QVector<Diferencia> r;
  const bool paradox = registrada.Paradox();
  for (const DefCampo& esperado : registrada.campos) {
    const DefCampo* hallado = nullptr;
    for (const DefCampo& c : campos)
      if (c.nombre.compare(esperado.nombre, Qt::CaseInsensitive) == 0) hallado = &c;
    if (!hallado) {
      r.append({T::FaltaCampo, registrada.archivo, carpeta, esperado.nombre, {}});
      continue;
    }
    const QChar te = esperado.tipo.toUpper(), th = hallado->tipo.toUpper();
    // Outside Paradox, N and F count as one type. Size is compared only for Paradox A and for
    // other C, N and F fields, where decimals must match too. D, L, M and the Paradox fixed types
    // are checked by type alone.
    const bool mismoTipo = te == th || (!paradox && EsNumero(te) && EsNumero(th));
    bool mismoTamano = true;
    if (paradox)
      mismoTamano = te != QChar('A') || hallado->ancho == esperado.ancho;
    else if (te == QChar('C') || EsNumero(te))
      mismoTamano = hallado->ancho == esperado.ancho && hallado->decimales == esperado.decimales;
    if (!mismoTipo || !mismoTamano)
      r.append({T::CampoDistinto, registrada.archivo, carpeta, esperado.nombre,
                QStringLiteral("es %1 y debe ser %2").arg(Describe(*hallado, paradox), Describe(esperado, paradox))});
  }
  for (const DefTag& esperado : registrada.tags) {
    const DefTag* hallado = nullptr;
    for (const DefTag& g : tags)
      if (g.nombre.compare(esperado.nombre, Qt::CaseInsensitive) == 0) hallado = &g;
    if (!hallado)
      r.append({T::FaltaTag, registrada.archivo, carpeta, esperado.nombre, {}});
    else if (NormalizaExpresion(hallado->expresion) != NormalizaExpresion(esperado.expresion))
      r.append({T::TagDistinto, registrada.archivo, carpeta, esperado.nombre,
                QStringLiteral("es sobre %1 y debe ser sobre %2").arg(hallado->expresion, esperado.expresion)});
  }
  return r;
}

// Registering the same folder, file and variant again, in any case, throws instead of replacing
// the earlier entry.
void Catalogo::Registra(DefTabla tabla) {
  if (Busca(tabla.carpeta, tabla.archivo, tabla.variante))
    throw plat::Error(QStringLiteral("La tabla %1 ya está registrada").arg(tabla.Titulo()));
  tablas_.append(std::move(tabla));
}

const DefTabla* Catalogo::Busca(CarpetaTabla carpeta, const QString& archivo, const QString& variante) const {
  const QString clave = Clave(carpeta, archivo, variante);
  for (const DefTabla& t : tablas_)
    if (Clave(t.carpeta, t.archivo, t.variante) == clave) return &t;
  return nullptr;
}

// Returns the table only when exactly one registration has this file and variant. No match and
// several matches in different folders both give nullptr.
const DefTabla* Catalogo::Busca(const QString& archivo, const QString& variante) const {
  const DefTabla* hallada = nullptr;
  for (const DefTabla& t : tablas_) {
    if (t.archivo.compare(archivo, Qt::CaseInsensitive) != 0 || t.variante.compare(variante, Qt::CaseInsensitive) != 0)
      continue;
    if (hallada) return nullptr;
    hallada = &t;
  }
  return hallada;
}

const DefTabla& Catalogo::Tabla(CarpetaTabla carpeta, const QString& archivo, const QString& variante) const {
  if (const DefTabla* t = Busca(carpeta, archivo, variante)) return *t;
  throw plat::Error(plat::Clase::NoExiste, QStringLiteral("La tabla %1 no está registrada")
                                               .arg(variante.isEmpty() ? archivo : archivo + " (" + variante + ")"));
}

QVector<DefTabla> Catalogo::Tablas(OrigenTabla origen) const {
  QVector<DefTabla> r;
  for (const DefTabla& t : tablas_)
    if (t.origen == origen) r.append(t);
  return r;
}

// Skips tags whose names are registered. A tag counts as misnamed when its expression is exactly a
// field in camposConTag and its name is a shorter prefix of that field, with no tag under the full
// name (tag CLIEN on field CLIENTE). It also counts when a registered tag has the same expression
// but no tag bears the registered name. Returns the first such name, or "".
QString TagMalNombrado(const QVector<DefTag>& tags, const QStringList& camposConTag, const QVector<DefTag>& registrados) {
  const auto tiene = [&tags](const QString& nombre) {
    for (const DefTag& t : tags)
      if (t.nombre.compare(nombre, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  for (const DefTag& t : tags) {
    bool registrado = false;
    for (const DefTag& r : registrados) registrado = registrado || r.nombre.compare(t.nombre, Qt::CaseInsensitive) == 0;
    if (registrado) continue;
    const QString expresion = NormalizaExpresion(t.expresion);
    for (const QString& campo : camposConTag)
      if (expresion == campo.toUpper() && t.nombre.size() < campo.size() &&
          campo.startsWith(t.nombre, Qt::CaseInsensitive) && !tiene(campo))
        return t.nombre;
    for (const DefTag& r : registrados)
      if (NormalizaExpresion(r.expresion) == expresion && !tiene(r.nombre)) return t.nombre;
  }
  return {};
}

namespace {

// The program's catalogue and its tags by file name (lower case), made
// the first time they are asked for.
struct TagsPrograma {
  // Guards both the catalogue pointer and the cache, since the setter resets what the reader
  // fills.
  std::mutex mutex;
  const Catalogo& (*catalogo)() = nullptr;
  std::optional<QHash<QString, QVector<DefTag>>> porArchivo;
};

TagsPrograma& Programa() {
  static TagsPrograma p;
  return p;
}

}  // namespace

// Dropping the cache makes the next TagsDelPrograma rebuild it from the new catalogue.
void FijaCatalogoDelPrograma(const Catalogo& (*catalogo)()) {
  TagsPrograma& p = Programa();
  const std::lock_guard cerrado(p.mutex);
  p.catalogo = catalogo;
  p.porArchivo.reset();
}

QVector<DefTag> TagsDelPrograma(const QString& archivo) {
  TagsPrograma& p = Programa();
  const std::lock_guard cerrado(p.mutex);
  if (!p.catalogo) return {};
  // Built once per catalogue, under the lock. Tables sharing a file name in different folders or
  // variants add their tags to one list.
  if (!p.porArchivo) {
    p.porArchivo.emplace();
    for (const DefTabla& t : p.catalogo().Tablas()) (*p.porArchivo)[t.archivo.toLower()] += t.tags;
  }
  // A file that no table uses gives an empty list.
  return p.porArchivo->value(archivo.toLower());
}

}  // namespace db
