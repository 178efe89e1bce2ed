// The index catalogue: reading it from the tables, checking it against them
// and replaying it.

#include "maintenance/IndiTodo.h"

#include "foundation/CambiosPendientes.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_tablas.h"
#include "maintenance/Piezas.h"
#include "maintenance/respaldo.h"
#include "platform/Error.h"
#include "platform/db/Revision.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/PuertaModal.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace {

using plat::Clase;

// The production index file of a table: its name with the last three
// characters replaced by "mdx".
QString ArchivoIndice(const QString& tabla) { return tabla.left(tabla.size() - 3) + QStringLiteral("mdx"); }

// Only re-points and sets the access mode; the caller opens the table and chooses the index.
void Apunta(db::Tabla& t, const QString& carpeta, const QString& archivo, bool exclusiva, bool soloLectura) {
  t.Close();
  t.SetCarpeta(carpeta);
  t.SetNombreTabla(archivo);
  t.SetExclusive(exclusiva);
  t.SetReadOnly(soloLectura);
}

// Expressions compared as the index file keeps them: case and blanks aside.
QString ExpresionComparable(const QString& expresion) {
  // simplified collapses runs of whitespace and the spaces are then removed; e.g. "str( cldoc_f
  // ,10)" and "STR(CLDOC_F,10)" compare equal.
  return expresion.simplified().remove(u' ').toUpper();
}

}  // namespace

QString MensajeTablaEnUso(const QString& tabla) {
  return QStringLiteral("La tabla %1 está en uso en otra estación; se dejó sin cambios").arg(tabla);
}

QString MensajeResumenReindexado(const ResumenReindexado& resumen) {
  QStringList lineas{QStringLiteral("Proceso de Regeneración de Indices Terminado")};
  const qsizetype n = resumen.hechas.size();
  // Singular only for exactly one; zero reads "0 tablas reindexadas".
  lineas << (n == 1 ? QStringLiteral("1 tabla reindexada") : QStringLiteral("%1 tablas reindexadas").arg(n));
  // Each section is added only when its list has entries, in this fixed order, and the sections
  // are joined one per line.
  if (!resumen.enUso.isEmpty())
    lineas << QStringLiteral("En uso por una ventana abierta u otra estación, se dejaron sin cambios: ") +
                  resumen.enUso.join(QStringLiteral(", "));
  if (!resumen.fallidas.isEmpty())
    lineas << QStringLiteral("No se pudieron reindexar (conservan su índice anterior): ") +
                  resumen.fallidas.join(QStringLiteral(", "));
  if (!resumen.trabajo.isEmpty())
    lineas << MensajeTrabajoSinTerminar(QStringLiteral("No se empacó ninguna tabla"), resumen.trabajo);
  if (!resumen.sinEmpacar.isEmpty())
    lineas << QStringLiteral("No se empacaron, por cambios sin terminar en sus registros: ") +
                  resumen.sinEmpacar.join(QStringLiteral(", "));
  if (!resumen.repetidas.isEmpty()) {
    lineas << QStringLiteral("Claves repetidas en índices únicos; el índice tiene solo el primer registro de cada "
                             "clave (están en Bitacora.txt):");
    lineas << resumen.repetidas;
  }
  return lineas.join(u'\n');
}

QString MensajeTrabajoSinTerminar(const QString& accion, const QStringList& trabajo) {
  // e.g. trabajo {"A","B"} gives "...de A; B...".
  return QStringLiteral("%1: hay trabajo sin terminar de %2. Termínelo abriendo esa ventana en cualquier equipo y "
                        "vuelva a intentarlo")
      .arg(accion, trabajo.join(QStringLiteral("; ")));
}

void TFormaReindexaTodo::EmpiezaResumen(const QString& inicio) {
  // Clears every list; `inicio` is what Reproduce compares each folder against to prefix subfolder
  // table names.
  resumen_ = {};
  inicioResumen_ = inicio;
}

void TFormaReindexaTodo::MuestraResumen() { ui::MensajeSimple(MensajeResumenReindexado(resumen_)); }

QString CampoCatalogo(const QString& linea, int n) {
  const QStringList campos = linea.split(u',');
  // Splits on every comma, so field 3 of "a,b,str(x,10)" is "str(x"; LeeLineasCatalogo gives the
  // whole key instead. An n below 1 or beyond the last field gives "".
  return n >= 1 && n <= campos.size() ? campos[n - 1] : QString();
}

QString QuitaAsteriscos(const QString& texto) { return QString(texto).remove(u'*'); }

QVector<LineaCatalogo> LeeLineasCatalogo(const QStringList& lineas) {
  QVector<LineaCatalogo> r;
  for (const QString& linea : lineas) {
    const qsizetype primera = linea.indexOf(u',');
    const qsizetype segunda = primera < 0 ? -1 : linea.indexOf(u',', primera + 1);
    if (segunda < 0) continue;
    // Fields are trimmed, and the key keeps later commas: "cliente.dbf, CLAVE ,*str(a,10)+b" gives
    // table "cliente.dbf", tag "CLAVE", key "*str(a,10)+b". Lines with fewer than two commas, such
    // as blank lines, are skipped.
    r.append({linea.left(primera).trimmed(), linea.mid(primera + 1, segunda - primera - 1).trimmed(),
              linea.mid(segunda + 1).trimmed(), linea});
  }
  return r;
}

QString LineaDeTag(const QString& tabla, const db::DefTag& tag, const QStringList& campos) {
  const QString expresion = tag.expresion.trimmed();
  // e.g. tag CLAVE over "CLCLI_C", a field of the table, gives "cliente.dbf,clave,clcli_c"; tag
  // NOM over "STR(A,10)+B" gives "cliente.dbf,nom,*str(a,10)+b".
  const bool unCampo = campos.contains(expresion, Qt::CaseInsensitive);
  return (tabla + u',' + tag.nombre + u',' + (unCampo ? expresion : u'*' + expresion)).toLower();
}

bool ExisteIndice(const QString& carpeta, const QString& tabla, const QString& tag) {
  // The index file is looked for first, so a table without one is reported missing without reading
  // it; any platform error while reading the tag names also counts as missing.
  if (!fs::ExisteArchivo(fs::Une(carpeta, ArchivoIndice(tabla)))) return false;
  try {
    db::Tabla t;
    t.SetCarpeta(carpeta);
    t.SetNombreTabla(tabla);
    return t.IndexNames().contains(tag.trimmed(), Qt::CaseInsensitive);
  } catch (const plat::Error&) {
    return false;
  }
}

QStringList TFormaReindexaTodo::LineasMemo() const {
  // Stripping the trailing \r lets CR LF text work; only trailing empty lines are dropped, and
  // blank lines in the middle stay for LeeLineasCatalogo to skip.
  QStringList lineas = Memo1->toPlainText().split(u'\n');
  for (QString& l : lineas)
    if (l.endsWith(u'\r')) l.chop(1);
  while (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
  return lineas;
}

void TFormaReindexaTodo::ReemplazaMemo(const QStringList& lineas) { Memo1->setPlainText(lineas.join(u'\n')); }

bool TFormaReindexaTodo::CargaCatalogo(const QString& carpeta) {
  const QString ruta = fs::Une(carpeta, kCatalogoIndices);
  try {
    // On a read failure the memo keeps what it had.
    ReemplazaMemo(fs::LeeLineas(ruta));
    return true;
  } catch (const plat::Error&) {
    ui::MensajeSimple(QStringLiteral("No se puede abrir el archivo ") + ruta);
    return false;
  }
}

void TFormaReindexaTodo::LlenaArchivos(const QString& carpeta) {
  Archivos->clear();
  Archivos->addItems(ArchivosDeCarpeta(carpeta, QStringLiteral("*.dbf")));
}

QStringList CatalogoDeCarpeta(const QString& carpeta, const std::function<void(const QString&)>& alFallar) {
  QStringList lineas;
  for (const QString& archivo : ArchivosDeCarpeta(carpeta, QStringLiteral("*.dbf"))) {
    try {
      db::Tabla t;
      t.SetCarpeta(carpeta);
      t.SetNombreTabla(archivo);
      t.SetReadOnly(true);
      // Opened read-only; a table that throws is passed to `alFallar`, and the tables already read
      // keep their lines.
      t.Open();
      const QStringList campos = t.NombresCampos();
      for (const db::DefTag& tag : t.IndexDefs()) lineas << LineaDeTag(archivo, tag, campos);
    } catch (const plat::Error&) {
      if (alFallar) alFallar(archivo);
    }
  }
  return lineas;
}

void TFormaReindexaTodo::BitBtn1Click() {
  const QString carpeta = EditRuta->text();
  LlenaArchivos(carpeta);
  ReemplazaMemo(CatalogoDeCarpeta(carpeta, [](const QString& archivo) {
    ui::MensajeSimple(QStringLiteral("ocurrio un Error al leer los datos de la tabla ") + archivo);
  }));
}

void TFormaReindexaTodo::BitBtn4Click() { fs::ReescribeLineas(fs::Une(EditRuta->text(), kCatalogoIndices), LineasMemo()); }

void TFormaReindexaTodo::BitBtn8Click() { CargaCatalogo(EditRuta->text()); }

void TFormaReindexaTodo::Avanza(int hechas, int total) {
  // Maps the first step to 0 and the last to 100: with total 5, step 1 is 0, step 3 is 50 and step
  // 5 is 100; a total of 1 or less shows 100.
  Progreso->setValue(total <= 1 ? 100 : 100 * (hechas - 1) / (total - 1));
  Progreso->repaint();
}

TFormaReindexaTodo::Preparacion TFormaReindexaTodo::PreparaTablaIndices(const QString& tabla, const QString& carpeta) {
  try {
    // Exclusive and writable, since packing and rebuilding need sole use.
    Apunta(*Table1, carpeta, tabla, true, false);
    try {
      Table1->Open();
    } catch (const plat::Error& e) {
      // In use is rethrown to the outer catch, which maps it to EnUso; only other open errors lead
      // to removing the index.
      if (e.clase() == Clase::EnUso) throw;
      // An index that cannot be opened is of no use: the table opens
      // without it and gets a new one.
      if (!db::QuitaIndiceProduccion(carpeta, tabla)) return Preparacion::Fallida;
      // A second failure here falls to the outer catch and leaves Table1 closed.
      Table1->Open();
    }
    return Preparacion::Lista;
  } catch (const plat::Error& e) {
    Table1->Close();
    return e.clase() == Clase::EnUso ? Preparacion::EnUso : Preparacion::Fallida;
  }
}

// The tag of a catalogue line. The catalogue does not say whether a tag is
// unique or descending: a tag the table had under that name and key keeps
// what it was.
static db::DefTag TagDeLinea(const LineaCatalogo& linea, const QVector<db::DefTag>& anteriores) {
  // Asterisks are stripped from the key. Without a match, the flags keep the DefTag defaults; if
  // several earlier tags match, the last one wins.
  db::DefTag tag{linea.tag, QuitaAsteriscos(linea.clave)};
  for (const db::DefTag& a : anteriores) {
    if (a.nombre.compare(tag.nombre, Qt::CaseInsensitive) == 0 &&
        ExpresionComparable(a.expresion) == ExpresionComparable(tag.expresion)) {
      tag.unico = a.unico;
      tag.descendente = a.descendente;
    }
  }
  return tag;
}

// How a record of a cut write set aside is named in the log: by its number
// as the table stands after the rebuild.
static QString RegistroApartado(qint64 antes, qint64 despues, qint64 registros, bool empacada) {
  // Checked in this order: a number beyond the old count was never written; a following number of
  // 0 (also what `value` gives past the list's end) means deleted; a move after a pack gives the
  // new number. e.g. 40 with 30 records means never written; 12 becoming 9 after a pack means
  // moved.
  if (antes > registros)
    return QStringLiteral("registro %1, que no llegó a escribirse; la tabla tenía %2").arg(antes).arg(registros);
  if (despues == 0) return QStringLiteral("registro %1, que estaba borrado").arg(antes);
  if (empacada && despues != antes)
    return QStringLiteral("registro %1, que al empacar la tabla pasó a ser el %2").arg(antes).arg(despues);
  return QStringLiteral("registro %1").arg(antes);
}

// The log line of a cut write set aside, its records named.
static void AnotaApartados(const QString& ruta, QStringList registros) {
  // An empty list still writes the log line, with a placeholder.
  if (registros.isEmpty()) registros << QStringLiteral("registro desconocido");
  RegistraBitacora(QStringLiteral("Reindexado: la tabla %1 tenía una escritura cortada de una versión anterior; se "
                                  "apartó sin terminarla (%2)")
                       .arg(ruta, registros.join(QStringLiteral("; "))));
}

bool TFormaReindexaTodo::ReconstruyeTabla(const QString& carpeta, const QString& tabla,
                                          const QVector<LineaCatalogo>& lineas, const QVector<db::DefTag>& anteriores,
                                          bool conservaTags, bool empaca,
                                          const std::optional<QList<qint64>>& apartados) {
  QVector<db::DefTag> tags;
  const auto agrega = [&tags](const db::DefTag& tag) {
    // Tags are kept once by name (any case) and comparable expression, so a kept tag that also
    // appears in the catalogue is not built twice.
    for (const db::DefTag& t : std::as_const(tags))
      if (t.nombre.compare(tag.nombre, Qt::CaseInsensitive) == 0 &&
          ExpresionComparable(t.expresion) == ExpresionComparable(tag.expresion))
        return;  // the same tag twice
    tags << tag;
  };
  // With conservaTags the tags the open table already has come first, then the catalogue's.
  if (conservaTags)
    for (const db::DefTag& t : Table1->IndexDefs()) agrega(t);
  for (const LineaCatalogo& l : lineas)
    if (!l.tag.isEmpty()) agrega(TagDeLinea(l, anteriores));
  // Counted before the rebuild so RegistroApartado can tell a number that was never written.
  const qint64 registros = Table1->CuentaEstimada();
  QList<qint64> sigue = apartados.value_or(QList<qint64>());
  // `sigue` starts as a copy of the set-aside numbers and is passed by pointer, so it is the
  // rebuild that can change it.
  const db::Tabla::Reconstruccion r = Table1->ReconstruyeIndices(tags, empaca, &sigue);
  const QString ruta = fs::Une(carpeta, tabla);
  if (apartados) {
    QStringList nombres;
    for (qsizetype i = 0; i < apartados->size(); ++i)
      nombres << RegistroApartado(apartados->at(i), sigue.value(i), registros, r.empacada);
    AnotaApartados(ruta, nombres);
  }
  for (const auto& [tag, error] : r.fallidos) {
    Q_UNUSED(error);
    // A failure with no tag name gets the generic table message instead of a tag and key.
    if (tag.nombre.isEmpty()) {
      ui::MensajeSimple(QStringLiteral("Ocurrio un Error al Crear un Indice en la Tabla ") + tabla);
      continue;
    }
    ui::MensajeSimple(QStringLiteral("Fallo en ") + tag.nombre.toLower() + u' ' + tag.expresion);
  }
  for (const db::ClaveRepetida& c : r.repetidas) {
    QStringList numeros;
    for (const qint64 n : c.registros) numeros << QString::number(n);
    const QString lista = numeros.join(QStringLiteral(", "));
    RegistraBitacora(QStringLiteral("Reindexado: la tabla %1 tiene la clave \"%2\" repetida en el índice único %3 "
                                    "(registros %4); el índice tiene solo el registro %5")
                         .arg(ruta, c.clave, c.tag, lista, numeros.first()));
    resumen_.repetidas << QStringLiteral("%1 %2 \"%3\": registros %4").arg(tabla, c.tag, c.clave, lista);
  }
  // The result decides whether Reproduce counts the table as rebuilt or as failed.
  return r.Hecha();
}

// The tags a table has before its index is rebuilt, for the flags the
// catalogue does not keep; none when they cannot be read. When its index
// is to be rebuilt whole (`quitaIndice`) and an earlier version of the
// program left a write cut short in it, unchecked (every open refuses the
// table), that write is set aside unfinished and the records it names go
// to `apartados`, for the administrator to look at; the tags are read then.
// An index no open takes for another reason (one left beside a table that
// says it has none) still tells what its tags were.
static QVector<db::DefTag> TagsAnteriores(const QString& carpeta, const QString& tabla, bool quitaIndice,
                                          std::optional<QList<qint64>>& apartados) {
  // Reads the tag definitions without an explicit Open.
  const auto lee = [&] {
    db::Tabla t;
    t.SetCarpeta(carpeta);
    t.SetNombreTabla(tabla);
    return t.IndexDefs();
  };
  try {
    return lee();
  } catch (const plat::Error& e) {
    // Only a rebuild of the whole index (`quitaIndice`) goes on after a corrupt-class error; every
    // other failure gives no earlier tags.
    if (!quitaIndice || e.clase() != Clase::Corrupto) return {};
  }
  try {
    apartados = db::ApartaEscrituraCortadaSinSuma(carpeta, tabla);
    // With nothing set aside, the tags are read straight from the index file; once a write is set
    // aside, the normal read is tried again.
    if (!apartados) return db::TagsDelIndice(carpeta, tabla);
    return lee();
  } catch (const plat::Error&) {
    return {};
  }
}

QStringList TrabajoSinTerminar(const QStringList& carpetas, const std::function<void(const QString&)>& aviso) {
  QStringList vistas;
  QStringList trabajo;
  for (const QString& c : carpetas) {
    // Empty folders and folders already seen (any case) are skipped, so EditRuta and the data
    // folder being the same are checked once.
    if (c.isEmpty() || vistas.contains(c, Qt::CaseInsensitive)) continue;
    vistas << c;
    // Work the program can finish is finished before the rest is listed; identical descriptions
    // are kept once.
    trabajos::TerminaMuertos(c, QString(), aviso);
    for (const trabajos::Diario& d : trabajos::SinTerminar(c)) {
      const QString texto = trabajos::Describe(d);
      if (!trabajo.contains(texto)) trabajo << texto;
    }
  }
  return trabajo;
}

QStringList TFormaReindexaTodo::TrabajoSinTerminar() const {
  // Errors while finishing work are shown in message boxes.
  return ::TrabajoSinTerminar({EditRuta->text(), carpetaDatos_}, ui::MensajeSimple);
}

void TFormaReindexaTodo::Reproduce(const QVector<LineaCatalogo>& lineas, bool quitaIndice) {
  const QString carpeta = EditRuta->text();
  Progreso->setValue(0);
  Lista2->clear();
  // Records the company's unfinished work may name are not moved.
  const QStringList trabajo = TrabajoSinTerminar();
  for (const QString& t : trabajo)
    if (!resumen_.trabajo.contains(t)) resumen_.trabajo << t;
  // Each table once, its lines together, tables in the order they first
  // appear.
  QStringList orden;
  // Grouped by lower-cased name, so "Cliente.dbf" and "cliente.dbf" are one table; the spelling
  // shown is that of the group's first line.
  QHash<QString, QVector<LineaCatalogo>> grupos;
  for (const LineaCatalogo& l : lineas) {
    const QString clave = l.tabla.toLower();
    if (!grupos.contains(clave)) orden << clave;
    grupos[clave].append(l);
  }
  // Progress steps count catalogue lines, not tables, so a table with three lines advances three
  // steps.
  const int total = static_cast<int>(lineas.size());
  int hechas = 0;
  for (const QString& clave : orden) {
    const QVector<LineaCatalogo>& grupo = grupos[clave];
    const QString tabla = grupo.first().tabla;
    LabelTabla->setText(tabla);
    Lista2->addItem(tabla);
    std::optional<QList<qint64>> apartados;
    // Read before PreparaTablaIndices, which may delete an index it cannot open, so that earlier
    // unique and descending flags survive.
    const QVector<db::DefTag> anteriores = TagsAnteriores(carpeta, tabla, quitaIndice, apartados);
    Preparacion preparada = PreparaTablaIndices(tabla, carpeta);
    // A numbered subfolder's tables are named with it.
    const QString nombre = carpeta.compare(inicioResumen_, Qt::CaseInsensitive) == 0 || inicioResumen_.isEmpty()
                               ? tabla
                               : fs::NombreArchivo(carpeta) + u'\\' + tabla;
    if (preparada == Preparacion::Lista) {
      // Packing needs no unfinished work and SePuedeEmpacar; a table counts as not packed only
      // when that is because of pending notices on its rows, since unfinished work is reported
      // apart.
      bool empaca = trabajo.isEmpty() && SePuedeEmpacar(carpeta, tabla);
      if (trabajo.isEmpty() && !empaca && pendientes::TieneAvisos(carpeta, tabla)) resumen_.sinEmpacar << nombre;
      try {
        // A full replay (`quitaIndice`) builds only the catalogue's tags; an incomplete-tags
        // replay keeps the tags the table has too.
        if (!ReconstruyeTabla(carpeta, tabla, grupo, anteriores, !quitaIndice, empaca, apartados))
          preparada = Preparacion::Fallida;
      } catch (const plat::Error& e) {
        ui::MensajeSimple(e.mensaje());
        preparada = e.clase() == Clase::EnUso ? Preparacion::EnUso : Preparacion::Fallida;
      }
    } else {
      // A table that could not be prepared still has its set-aside write logged, with the original
      // record numbers.
      if (apartados) {
        QStringList nombres;
        for (const qint64 n : *apartados) nombres << QStringLiteral("registro %1").arg(n);
        AnotaApartados(fs::Une(carpeta, tabla), nombres);
      }
      // The error message repeats once for each line of the table.
      if (preparada == Preparacion::Fallida)
        for (qsizetype i = 0; i < grupo.size(); ++i)
          ui::MensajeSimple(QStringLiteral("Ocurrio un Error al Crear un Indice en la Tabla ") + tabla);
    }
    switch (preparada) {
      case Preparacion::Lista: resumen_.hechas << nombre; break;
      case Preparacion::EnUso: resumen_.enUso << nombre; break;
      case Preparacion::Fallida: resumen_.fallidas << nombre; break;
    }
    for (qsizetype i = 0; i < grupo.size(); ++i) Avanza(++hechas, total);
    // Closed so the exclusive hold is released before the next table.
    Table1->Close();
  }
}

// The full replay: each table's index is rebuilt from the catalogue alone.
void TFormaReindexaTodo::ReindexaCatalogo() { Reproduce(LeeLineasCatalogo(LineasMemo()), true); }

void TFormaReindexaTodo::BitBtn2Click() {
  QString programa;
  CarpetaLocal(programa);
  try {
    // Copies deta.db to detaVRL.db in the local folder only when the copy is missing; errors are
    // ignored.
    if (!db::Tabla::Existe(programa, QStringLiteral("detaVRL.db")))
      db::Tabla::CopiaArchivos(programa, QStringLiteral("deta.db"), QStringLiteral("detaVRL.db"));
  } catch (const plat::Error&) {
  }
  RegistraBitacora(piezas::LineaBitacora(QStringLiteral("Reindexado ")));
  const QString inicio = EditRuta->text();
  // With no catalogue for the starting folder, nothing is replayed and no summary is shown.
  if (!CargaCatalogo(inicio)) return;
  EmpiezaResumen(inicio);
  ReindexaCatalogo();
  // Subfolders named "2" to "99" are replayed with their own catalogues; EditRuta is pointed at
  // each one because Reproduce takes its folder from there.
  for (int n = 2; n <= 99; ++n) {
    const QString sub = fs::Une(inicio, QString::number(n));
    if (!fs::ExisteCarpeta(sub)) continue;
    EditRuta->setText(sub);
    if (!CargaCatalogo(sub)) {
      MuestraResumen();
      return;
    }
    ReindexaCatalogo();
  }
  EditRuta->setText(inicio);
  // The numbering tables are packed only when no unfinished work was found; the first failure
  // stops the remaining ones.
  if (resumen_.trabajo.isEmpty()) {
    for (const char* numeros : {"numero.dbf", "numeroc.dbf", "numerof.dbf"}) {
      try {
        EmpacaTabla(inicio, QString::fromLatin1(numeros));
      } catch (const plat::Error&) {
        break;
      }
    }
  }
  MuestraResumen();
}

void TFormaReindexaTodo::ChecaIndices() {
  const QString carpeta = EditRuta->text();
  Faltantes->clear();
  // Each line is checked against the folder in EditRuta, and the whole line text goes to
  // Faltantes.
  for (const LineaCatalogo& l : LeeLineasCatalogo(LineasMemo()))
    if (!ExisteIndice(carpeta, l.tabla, l.tag)) Faltantes->addItem(l.texto);
}

void TFormaReindexaTodo::BitBtn6Click() { ChecaIndices(); }

static QStringList Renglones(const QListWidget& lista) {
  QStringList r;
  for (int i = 0; i < lista.count(); ++i) r << lista.item(i)->text();
  return r;
}

void TFormaReindexaTodo::BitBtn7Click() {
  RegistraBitacora(piezas::LineaBitacora(QStringLiteral("Reindexado Incompletos ")));
  // Uses whatever Faltantes holds from the last check; if it is empty, nothing is replayed and the
  // summary reads 0 tables.
  const QStringList lineas = Renglones(*Faltantes);
  ReemplazaMemo(lineas);
  EmpiezaResumen(EditRuta->text());
  Reproduce(LeeLineasCatalogo(lineas), false);
  MuestraResumen();
}

void TFormaReindexaTodo::BitBtn9Click() {
  ChecaIndices();
  EmpiezaResumen(EditRuta->text());
  // Missing tags are replayed, checked again, reported and replayed once more; the summary appears
  // only when something was missing.
  if (Faltantes->count() > 0) {
    QStringList lineas = Renglones(*Faltantes);
    ReemplazaMemo(lineas);
    Reproduce(LeeLineasCatalogo(lineas), false);
    // A tag still missing is reported and tried once more.
    ChecaIndices();
    lineas = Renglones(*Faltantes);
    if (!lineas.isEmpty()) {
      for (const LineaCatalogo& l : LeeLineasCatalogo(lineas))
        ui::MensajeSimple(QStringLiteral("Ocurrio un Error al Crear un Indice en la Tabla ") + l.tabla);
      ReemplazaMemo(lineas);
      Reproduce(LeeLineasCatalogo(lineas), false);
    }
    MuestraResumen();
  }
  // The memo, which held only missing lines, is reloaded from the catalogue on disk.
  CargaCatalogo(EditRuta->text());
}
