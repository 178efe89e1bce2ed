/*
 * Table chores the windows share, built on the table layer's Dataset and Tabla: opening with a
 * bounded retry while another station holds a table, turning open failures into a log line or a
 * plat::Error that names the table, re-reading, packing and emptying through a private exclusive
 * handle, prefix searches over the current tag, and numbering keys. AbreConEspera is the single
 * retry loop; AbreTabla logs and drops its failure, while AbreTablasTrabajo logs it and rethrows
 * it reworded. SiguienteClaveNumerica reads through its own read-only Tabla so the caller's cursor
 * stays put, and does its arithmetic on digit strings (Digitos, MayorQue, MasUno), so keys of any
 * length never overflow an integer.
 */
#include "foundation/rutinas_tablas.h"

#include "foundation/CambiosPendientes.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_texto.h"
#include "platform/Error.h"
#include "platform/db/Bloqueo.h"
#include "platform/db/Tabla.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/RejillaDatos.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <exception>
#include <optional>

namespace {

// A key that reads as a whole number, without its leading zeros ("" for 0);
// nullopt for any other key.
std::optional<QString> Digitos(const QString& clave) {
  // Blanks around the key are dropped first, so " 12 " counts as the number 12.
  const QString k = clave.trimmed();
  if (k.isEmpty()) return std::nullopt;
  for (QChar c : k)
    if (c < u'0' || c > u'9') return std::nullopt;
  qsizetype i = 0;
  while (i < k.size() && k[i] == u'0') ++i;
  return k.mid(i);
}

// Compares digit strings without leading zeros as numbers: the longer one is larger, and equal
// lengths fall back to character order. For "100" against "99" the sizes 3 > 2 give true, although
// "99" sorts after "100" as characters.
bool MayorQue(const QString& a, const QString& b) { return a.size() != b.size() ? a.size() > b.size() : a > b; }

// Adds one to a number written in decimal digits.
QString MasUno(QString digitos) {
  // Carries from the right: "199" turns its two nines into zeros and the 1 into 2, giving "200".
  // All nines, as in "99", become "00" and get "1" in front, giving "100"; "" (the number 0) skips
  // the loop and gives "1".
  for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
    if (digitos[i] != u'9') {
      digitos[i] = QChar(digitos[i].unicode() + 1);
      return digitos;
    }
    digitos[i] = u'0';
  }
  return QStringLiteral("1") + digitos;
}

}  // namespace

namespace {

// Opens the dataset, a table another station holds tried again until the
// table layer's bound; the error of the last try reaches the caller.
void AbreConEspera(db::Dataset& tabla) {
  // The timer starts once, before the first try, so the bound covers all the retries together, not
  // each one.
  QElapsedTimer reloj;
  reloj.start();
  for (;;) {
    try {
      tabla.Open();
      return;
    } catch (const plat::Error& e) {
      // Only refusals from another station are retried; any other class, or a refusal after the
      // bound has passed, rethrows the last error unchanged.
      const bool ajena = e.clase() == plat::Clase::Bloqueado || e.clase() == plat::Clase::EnUso;
      if (!ajena || reloj.elapsed() >= db::kEsperaMaximaMs) throw;
    }
    // A 50 ms pause between tries.
    QThread::msleep(50);
  }
}

void AnotaErrorApertura(const db::Dataset& tabla) {
  const QDateTime ahora = fs::Ahora();
  EscribeBitacoraLocal(QStringLiteral("Error Apertura ") + tabla.NombreTabla() + u' ' + TextoHora(ahora.time()) +
                       u' ' + TextoFecha(ahora.date()));
}

}  // namespace

void AbreTabla(db::Dataset& tabla) {
  try {
    AbreConEspera(tabla);
  } catch (const std::exception&) {
    // A failure caught here is only written to the log and not rethrown, so the caller goes on
    // with the dataset not open.
    AnotaErrorApertura(tabla);
  }
}

void AbreTablasTrabajo(std::initializer_list<db::Tabla*> tablas, const QString& sinHacer, bool pruebaEscritura) {
  for (db::Tabla* tabla : tablas) {
    if (!tabla) continue;
    // Whether it was open is taken before trying, so the message can tell "could not open" from
    // "cannot write", and the log line is written only when this call did the open.
    const bool abierta = tabla->Active();
    try {
      if (!abierta) AbreConEspera(*tabla);
      // The write test runs on tables that were already open too.
      if (pruebaEscritura) tabla->PruebaEscritura();
    } catch (const plat::Error& e) {
      if (!abierta) AnotaErrorApertura(*tabla);
      // Locked and in-use are both reported as EnUso; any other error keeps its own class and
      // message.
      const bool ajena = e.clase() == plat::Clase::Bloqueado || e.clase() == plat::Clase::EnUso;
      throw plat::Error(ajena ? plat::Clase::EnUso : e.clase(),
                        ajena ? QStringLiteral("La tabla %1 está ocupada por otra estación%2. Vuelva a intentarlo "
                                               "en un momento")
                                    .arg(tabla->NombreTabla(), sinHacer)
                        : abierta ? QStringLiteral("No se puede escribir la tabla %1 (%2)%3")
                                        .arg(tabla->NombreTabla(), e.mensaje(), sinHacer)
                                  : QStringLiteral("No se pudo abrir la tabla %1 (%2)%3")
                                        .arg(tabla->NombreTabla(), e.mensaje(), sinHacer));
    }
  }
}

void RefrescaTabla(db::Tabla& tabla) {
  // Editing a table with no rows would add a blank one: only re-read it. A
  // record being edited or inserted is posted.
  if (tabla.State() != db::Dataset::Estado::Navegando || !tabla.IsEmpty()) {
    // The edit and post are skipped only for an empty table that is just browsing; otherwise they
    // post a pending edit or insert, or leave the current record unchanged.
    tabla.Edit();
    tabla.Post();
  }
  // After the refresh, Close and Open make the table read its file again.
  tabla.Refresh();
  tabla.Prior();
  tabla.Close();
  tabla.Open();
}

namespace {

// `archivo` of `carpeta` opened for exclusive use, for `paso`.
template <class Paso>
void ConTablaExclusiva(const QString& carpeta, const QString& archivo, Paso&& paso) {
  // The handle is local, so the exclusive use lasts only for this call and `paso`.
  db::Tabla tabla;
  tabla.SetCarpeta(carpeta);
  tabla.SetNombreTabla(archivo);
  tabla.SetExclusive(true);
  tabla.Open();
  paso(tabla);
}

}  // namespace

void EmpacaTabla(const QString& carpeta, const QString& archivo) {
  ConTablaExclusiva(carpeta, archivo, [](db::Tabla& t) { t.Pack(); });
}

void VaciaTabla(const QString& carpeta, const QString& archivo) {
  ConTablaExclusiva(carpeta, archivo, [](db::Tabla& t) { t.EmptyTable(); });
}

bool SePuedeEmpacar(const QString& carpeta, const QString& archivo) {
  // Matched on the file name alone and without regard to case, so the same table in any folder is
  // covered.
  static const QStringList numeradas = {QStringLiteral("Remision.dbf"), QStringLiteral("CajaChic.dbf"),
                                        QStringLiteral("FacturaE.dbf"), QStringLiteral("Pedido.dbf"),
                                        QStringLiteral("Cotizaci.dbf"), QStringLiteral("Cotizar.dbf"),
                                        QStringLiteral("Devoluc.dbf")};
  const QString nombre = fs::NombreArchivo(archivo);
  return !numeradas.contains(nombre, Qt::CaseInsensitive) && !pendientes::TieneAvisos(carpeta, nombre);
}

bool BuscaPorPrincipio(db::Tabla& tabla, const QString& texto, bool recorre) {
  const db::Campo* campo = nullptr;
  for (const db::DefTag& tag : tabla.IndexDefs())
    if (tag.nombre.compare(tabla.IndexName(), Qt::CaseInsensitive) == 0) campo = tabla.FindField(tag.expresion.trimmed());
  if (!campo) {
    // A tag of an expression: its nearest key, as the old search did.
    tabla.FindNearest({texto});
    return !tabla.Eof();
  }
  QString buscado = texto;
  while (buscado.endsWith(u' ')) buscado.chop(1);
  const auto empieza = [&] { return !tabla.Eof() && campo->AsString().startsWith(buscado, Qt::CaseInsensitive); };
  // On an empty table there is no record to go back to, so 0 means no restore.
  const qint64 donde = tabla.IsEmpty() ? 0 : tabla.RecNo();
  const bool esTexto = campo->Tipo() == db::TipoDato::Texto;
  // Only text fields try other capitalisations: "juan" tries "juan", "JUAN" and "Juan".
  const QStringList formas = esTexto ? FormasDeCapitales(texto) : QStringList{texto};
  for (const QString& forma : std::as_const(formas)) {
    tabla.FindNearest({forma});
    if (empieza()) return true;
  }
  // The last resort walks the rows with a case-insensitive partial Locate, and only when the
  // caller allows it.
  if (esTexto && recorre &&
      tabla.Locate(campo->Nombre(), {buscado}, db::OpcionesLocate{.sinMayusculas = true, .parcial = true}))
    return true;
  // On failure the table goes back to the record it stood on.
  if (donde > 0) tabla.VeARegistro(donde);
  return false;
}

QString NoSeEncontro(const QString& que, const QString& texto) {
  return QStringLiteral("No se encontró ningún %1 que empiece con \"%2\"").arg(que, texto);
}

void LiberaBloqueos(db::Tabla& tabla) { tabla.LiberaBloqueos(); }

QString SiguienteClaveNumerica(const db::Tabla& tabla, const QString& campo) {
  // A separate read-only handle on the same file.
  db::Tabla lectura;
  lectura.SetCarpeta(tabla.Carpeta());
  lectura.SetNombreTabla(tabla.NombreTabla());
  lectura.SetReadOnly(true);
  lectura.Open();
  const db::Campo& clave = lectura.FieldByName(campo);
  std::optional<QString> mayor;
  for (lectura.First(); !lectura.Eof(); lectura.Next()) {
    const std::optional<QString> d = Digitos(clave.AsString());
    // For keys "99", " 100 " and "A1", "A1" is skipped and "100" is kept over "99", so the result
    // is "101".
    if (d && (!mayor || MayorQue(*d, *mayor))) mayor = d;
  }
  return mayor ? MasUno(*mayor) : QString();
}

bool GuardaFilaRejilla(ui::RejillaDatos& rejilla) {
  // With no source or dataset, or a closed one, there is nothing to save.
  db::Dataset* tabla = rejilla.Fuente() ? rejilla.Fuente()->DataSet() : nullptr;
  if (!tabla || !tabla->Active()) return true;
  // An editor whose value the field refuses stops here with false.
  if (!rejilla.CierraEditor()) return false;
  const auto estado = tabla->State();
  if (estado != db::Dataset::Estado::Editando && estado != db::Dataset::Estado::Insertando) return true;
  try {
    // A row changed is posted; an unchanged one is cancelled, which drops a new row nobody typed
    // into.
    if (tabla->Modified()) tabla->Post();
    else tabla->Cancel();
  } catch (const std::exception& e) {
    ui::MuestraExcepcion(e);
    return false;
  }
  return true;
}
