/*
 * Builds the paid-cut reports of the sale screen and binds them to its menu. Each report fills a
 * work table in the program's TEMPO folder (CORTE_PAG, REPOR_KWO or a tmp_ copy of the header
 * table) from the header or line table and the remission receivables, then prints it through
 * EjecutaReporteSQL with a script built by Lineas. kCortes maps a menu object name to a layout and
 * a way of choosing the period: the dates dialog (Parametros) or the cash-cut window (EligeCorte).
 * A report holds a CerrojoTabla on its work table while it fills and prints it, and
 * InstalaCortesPagados sends every bound action through EjecutaCortePagado.
 */
#include "salesdocs/CortesPagados.h"

#include "foundation/decimal.h"
#include "foundation/dialogos.h"
#include "foundation/dinero.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_fecha.h"
#include "platform/Error.h"
#include "platform/db/Consulta.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "customers/CuentasCobrar.h"
#include "pos/CaptuRap.h"
#include "pos/Corte.h"
#include "pos/CuentasVenta.h"
#include "pos/ListaSQL.h"
#include "reports/Barras.h"
#include "reports/CerrojoTabla.h"
#include "reports/Formatos.h"
#include "reports/RepoSQL.h"
#include "shell/LugarTablas.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// Work table of the paid-cut reports, remade on each run by ConcentraPagos or DetallaPagos with
// different columns.
const QString kCortePag = QStringLiteral("CORTE_PAG.DBF");
// Work table of the required-product report, remade by GeneraProductoRequerido.
const QString kProductoRequerido = QStringLiteral("REPOR_KWO.DBF");
// Split-payment rows kept in the cut data folder; whether this file exists decides which path
// CorteComparativo takes.
const QString kMultiPagos = QStringLiteral("MultiPagos.dbf");

// Wraps a path in double quotes so it stays one table name inside the SQL text.
QString Comillas(const QString& ruta) { return u'"' + ruta + u'"'; }

// The program folder's tempo, where the work tables live.
QString CarpetaTempo() {
  QString programa;
  CarpetaLocal(programa);
  const QString tempo = fs::Une(programa, QStringLiteral("TEMPO"));
  // Created on demand so that the CREATE TABLE statements and the table holds have a folder to
  // work in.
  if (!fs::ExisteCarpeta(tempo)) fs::CreaCarpeta(tempo);
  return tempo;
}

QString RutaEncabezado(TFormaCapturaRapida& p) {
  return fs::Une(p.TablaFacturae->Carpeta(), p.TablaFacturae->NombreTabla());
}

// A date as the SQL text form: first TextoFecha, then FechaSQL.
QString Fecha(const QDate& d) { return FechaSQL(TextoFecha(d)); }

// " and  FEDOC_F>="from"and  FEDOC_F<="to"" on the field.
QString EntreFechas(const QString& campo, const QDate& desde, const QDate& hasta) {
  // The text starts with "and", so the caller's where clause must already hold a condition in
  // front of it.
  return QStringLiteral("and  ") + campo + QStringLiteral(">=\"") + Fecha(desde) + QStringLiteral("\"and  ") + campo +
         QStringLiteral("<=\"") + Fecha(hasta) + u'"';
}

// A statement whose failure is ignored: the work table is then checked by
// its use.
void EjecutaIgnorando(const QString& sql) {
  // Every exception is swallowed; a statement that failed shows up only when the work table is
  // opened or written.
  try {
    db::Consulta q;
    q.SetSQL(sql);
    q.ExecSQL();
  } catch (const std::exception&) {
  }
}

// The old work table deleted and the new one made by the statements.
void RehaceTabla(const QString& archivo, const QString& columnas, const QString& tag) {
  const QString tempo = CarpetaTempo();
  // Deleting fails when there is no earlier table; that case is expected and ignored.
  try {
    db::Tabla::Borra(tempo, archivo);
  } catch (const std::exception&) {
  }
  const QString ruta = Comillas(fs::Une(tempo, archivo));
  EjecutaIgnorando(QStringLiteral("CREATE TABLE ") + ruta + u' ' + columnas);
  // The index is named after its one column (for example CONCEPTO), so FindKey on the opened table
  // searches that column.
  if (!tag.isEmpty()) EjecutaIgnorando(QStringLiteral("CREATE INDEX ") + tag + QStringLiteral(" ON ") + ruta + u' ' + u'(' + tag + u')');
}

std::unique_ptr<db::Tabla> AbreTrabajo(const QString& carpeta, const QString& archivo, const QString& tag) {
  auto t = std::make_unique<db::Tabla>();
  t->SetCarpeta(carpeta);
  t->SetNombreTabla(archivo);
  t->Open();
  // The index is set only after Open; an empty tag leaves the table in record order, which
  // DetallaPagos relies on because it only appends.
  if (!tag.isEmpty()) t->SetIndexName(tag);
  return t;
}

std::unique_ptr<db::Consulta> Consulta(const QString& sql) {
  auto q = std::make_unique<db::Consulta>();
  q->SetSQL(sql);
  q->Open();
  return q;
}

// A blank field counts as zero, so Dinero::DeTexto is never given an empty text.
Dinero Importe(const db::Campo& c) { return Dinero::DeTexto(c.AsString().trimmed().isEmpty() ? QStringLiteral("0") : c.AsString()); }

// The remission accounts a cut's documents are read against: a cut of the
// remissions only (the counter settles nothing else); empty otherwise.
QString CuentasDelCorte(TFormaCapturaRapida& p, const PeriodoCorte& periodo) {
  // A cut chosen by dates (no cut number) or a header table other than Remision.dbf, compared
  // without regard to case, gives no accounts, and ImporteEnCorte then keeps the full total.
  if (periodo.corte.isEmpty() ||
      p.TablaFacturae->NombreTabla().compare(QStringLiteral("Remision.dbf"), Qt::CaseInsensitive) != 0)
    return QString();
  return CarpetaDeTabla(kTablaCxCRemision);
}

// What a document (a row of the query, with CLDOC_F, CONTROL and IMTOD_F)
// counts in its cut: its total, less what the counter took at its changes,
// which the cut that took each counts through its stamped account row.
Dinero ImporteEnCorte(const db::Dataset& documento, const QString& cuentas) {
  const Dinero total = Importe(documento.FieldByName(QStringLiteral("IMTOD_F")));
  if (cuentas.isEmpty()) return total;
  // The amounts are matched by the document's number together with its CONTROL, so two documents
  // that share a number are kept apart.
  return total - cuentas::CobrosDeCambios(cuentas, documento.FieldByName(QStringLiteral("CLDOC_F")).AsInteger(),
                                          documento.FieldByName(QStringLiteral("CONTROL")).AsString());
}

// The hold of a work table for one run; false (after saying so) when
// another copy keeps it.
bool TomaTabla(CerrojoTabla& cerrojo) {
  // When the hold is not granted, the caller stops before it touches the work table.
  if (cerrojo.Toma()) return true;
  MuestraMensaje(QStringLiteral("La tabla ") + cerrojo.Tabla() + QStringLiteral(" está ocupada por otra estación"));
  return false;
}

// The parameters dialog of the commands that take the dialog's dates;
// nothing when it was not accepted. `primera`/`ultima`: the key range.
std::optional<std::pair<QDate, QDate>> Parametros(const QString& primera, const QString& ultima) {
  auto formatos = std::make_unique<TFormaFormatos>();
  auto barras = std::make_unique<TFormaBarras>();
  formatos->Rangos->show();
  formatos->Formatos->hide();
  // Sets up the shared report-parameters dialog for facturae.dbf, then fixes its key range; an
  // empty `primera`/`ultima` leaves the range blank.
  PreparaParametrosReporte(true, true, false, true, false, true, true, true, true, QStringLiteral("facturae.dbf"));
  FijaRangoReporte(0, 0, primera, ultima);
  formatos->ShowModal();
  // Tag 1 means the user accepted. The dates are read before Tag goes back to 0 so the next use
  // does not start out as accepted.
  const bool acepta = formatos->Tag() == 1;
  const std::pair<QDate, QDate> fechas{formatos->Inicial->date(), formatos->Final->date()};
  formatos->SetTag(0);
  if (!acepta) return std::nullopt;
  return fechas;
}

// The cut chosen in the cash-cut window; nothing when none was.
std::optional<int> EligeCorte(TFormaCapturaRapida& p) {
  auto corte = std::make_unique<TFormaCorte>(&p);
  corte->LabelRuta->setText(RutaDatosCorte);
  corte->LabelDocumento->hide();
  corte->BotonAceptar->show();
  corte->Panel1->setEnabled(true);
  corte->ShowModal();
  // Tag 2 means a cut was accepted; a closed or empty cut table counts as no choice, even when Tag
  // is 2.
  if (corte->Tag() != 2 || !corte->TablaCortes->Active() || corte->TablaCortes->IsEmpty()) return std::nullopt;
  // The chosen cut is the CORTE of the cut table's current row.
  return static_cast<int>(corte->TablaCortes->FieldByName(QStringLiteral("CORTE")).AsInteger());
}

QString NumeroActual(TFormaCapturaRapida& p) {
  db::Tabla& t = *p.TablaFacturae;
  // A closed or empty header table gives an empty number, so the detailed reports start with no
  // current document.
  if (!t.Active() || t.IsEmpty()) return QString();
  return t.FieldByName(QStringLiteral("CLDOC_F")).AsString();
}

QString Caption(TFormaCapturaRapida& p, const QString& clave) {
  QAction* a = p.MainMenu1->findChild<QAction*>(clave);
  // The report title is the caption of the menu action with that object name; it is empty when the
  // menu has no such action.
  return a ? a->text() : QString();
}

// A script of the lines, each ended by a carriage return.
GuionReporte Lineas(std::initializer_list<GuionReporte> lineas) {
  // Example: {"$T", "@"} gives "$T\r@\r"; an empty list gives an empty script.
  GuionReporte g = "";
  for (const GuionReporte& l : lineas) g += l + "\r";
  return g;
}

// Concentrado adds up amounts per payment kind, Detallado gives one row per document or receivable
// payment, and SinCredito is Detallado with the "Credito" rows left out by the script.
enum class Forma { Concentrado, Detallado, SinCredito };
// Fechas uses the dialog's dates, Corte uses the chosen cut, and CorteAnterior uses the cut number
// one below it.
enum class Periodo { Fechas, CorteAnterior, Corte };

struct CortePagado {
  const char* clave;
  Forma forma;
  Periodo periodo;
};

// Every menu object name that EjecutaCortePagado runs through CorreCortePagado, with its layout
// and period.
const CortePagado kCortes[] = {
    {"CortePagadosConcentrado1", Forma::Concentrado, Periodo::Fechas},
    {"CorteDetallado2", Forma::Detallado, Periodo::Fechas},
    {"CortePagadosConcentradoporPeriodo1", Forma::Concentrado, Periodo::CorteAnterior},
    {"Detallado1", Forma::Detallado, Periodo::CorteAnterior},
    {"CortePagadosDetallado1", Forma::SinCredito, Periodo::CorteAnterior},
    {"CortePagadosConcentradoParcial1", Forma::Concentrado, Periodo::Corte},
    {"CorteDetalladoParcial1", Forma::Detallado, Periodo::Corte},
    {"DetalladosinCrdito1", Forma::SinCredito, Periodo::Corte},
};

void CorreCortePagado(TFormaCapturaRapida& p, const CortePagado& c) {
  const QString caption = Caption(p, QLatin1String(c.clave));
  PeriodoCorte periodo;
  if (c.periodo == Periodo::Fechas) {
    const auto fechas = Parametros(QString(), QString());
    if (!fechas) return;
    periodo.desde = fechas->first;
    periodo.hasta = fechas->second;
  } else {
    const std::optional<int> corte = EligeCorte(p);
    if (!corte) return;
    // Example: choosing cut 15 runs a CorteAnterior report on cut "14" and a Corte report on "15".
    periodo.corte = QString::number(c.periodo == Periodo::CorteAnterior ? *corte - 1 : *corte);
  }
  // A concentrated cut first offers the pending remissions. -1 (the list was closed without a
  // choice) stops the command; a positive number shows that document and skips the report; -2
  // (none are pending) goes on to the report.
  if (c.forma == Forma::Concentrado) {
    const int pendiente = ListaRemisionesPendientes(p, periodo);
    if (pendiente == -1) return;
    if (pendiente > 0) {
      if (p.TablaFacturae->Active() && p.TablaFacturae->FindKey({static_cast<qint64>(pendiente)})) p.MuestraDocumento();
      return;
    }
  }
  const ValorGuion ruta = ValorGuion::Tabla(fs::Une(CarpetaTempo(), kCortePag));
  // The menu item's caption is a word of the title.
  const ValorGuion titulo = ValorGuion::Leyenda(caption);
  // The hold is taken before the work table is remade and stays in `uso` until this function
  // returns, so the print reads the rows this run wrote.
  CerrojoTabla uso(fs::Une(CarpetaTempo(), kCortePag));
  if (!TomaTabla(uso)) return;
  if (c.forma == Forma::Concentrado) {
    ConcentraPagos(p, periodo);
    const GuionReporte guion = Lineas({"$" + titulo, "& Select CONCEPTO,CLIENTE,TOTAL,FECHA from " + ruta,
                                periodo.corte.isEmpty() ? GuionReporte("?CONCEPTO=CONCEPTO")
                                                        : GuionReporte("? CONCEPTO=CONCEPTO"),
                                "!CONCEPTO",
                                "%c                            c               t            c             ",
                                "#CONCEPTO                     CLIENTE         IMPORTE      FECHA         ", "@"});
    // No key or date fields are given, so the concentrated report is not limited to a document
    // range.
    EjecutaReporteSQL(caption, QString(), QString(), QString(), QString(), *p.TablaFacturae, guion, 0, QString(),
                      false, u' ');
  } else {
    DetallaPagos(p, periodo);
    const bool sinCredito = c.forma == Forma::SinCredito;
    const GuionReporte guion =
        Lineas({"$" + titulo, "& Select DOCUMENTO,CLIENTE,CONCEPTO,TOTAL,FECHA from " + ruta,
                sinCredito ? GuionReporte("?(DOCUMENTO=DOCUMENTO) and (CONCEPTO<>\"Credito\") ")
                           : GuionReporte("?DOCUMENTO=DOCUMENTO"),
                "!DOCUMENTO,CONCEPTO",
                sinCredito ? GuionReporte("%e          c          c       t            ")
                           : GuionReporte("%e          c               c                       t            c             "),
                sinCredito ? GuionReporte("#DOCUMENTO  CLIENTE    PAGO    IMPORTE      ")
                           : GuionReporte("#DOCUMENTO  CLIENTE         PAGO                    IMPORTE      FECHA         "),
                "@"});
    // The detailed report is passed the header's key and date fields and the current document's
    // number.
    EjecutaReporteSQL(caption, QStringLiteral("CLDOC_F"), QStringLiteral("FEDOC_F"), QStringLiteral("FEDOC_F"),
                      NumeroActual(p), *p.TablaFacturae, guion, 0, QString(), false, u' ');
  }
  // After the report, the sale screen shows its current document again.
  p.MuestraDocumento();
}

void CorteComparativo(TFormaCapturaRapida& p) {
  const QString caption = Caption(p, QStringLiteral("CorteComparativo1"));
  const QString numero = NumeroActual(p);
  const QString encabezado = p.TablaFacturae->NombreTabla();
  const GuionReporte lineaTipos = "%c                       t            t              t             ";
  const GuionReporte lineaTitulos = "#PAGO                    IMPORTE       SUBTOTAL      IMPUESTO      ";
  // Without split payments, the header table is grouped by payment kind directly, with the
  // discount taken off the subtotal inside the SQL.
  if (!fs::ExisteArchivo(fs::Une(RutaDatosCorte, kMultiPagos))) {
    // No split payments: the header table itself.
    const GuionReporte guion =
        Lineas({"$" + ValorGuion::Leyenda(caption),
                "& Select PAGOX_F,SUM(IMTOD_F),SUM(SUBTO_F-(SUBTO_F*DECOT_F/100)),SUM(IMIM2_F) from " +
                    ValorGuion::Tabla(RutaEncabezado(p)),
                "?(STATU_F<>\"C\" OR STATU_F IS NULL) \u00BF GROUP BY PAGOX_F", "!PAGOX_F", lineaTipos, lineaTitulos,
                "@"});
    EjecutaReporteSQL(caption + QStringLiteral("   al "), QString(), QStringLiteral("FEDOC_F"), QStringLiteral("FEDOC_F"),
                      numero, *p.TablaFacturae, guion, 0, QString(), true, u' ');
    p.MuestraDocumento();
    return;
  }
  // With split payments, a copy named tmp_<header> is held, deleted and made again empty with the
  // header's structure, then filled by LlenaPagosComparativo.
  const QString copia = QStringLiteral("tmp_") + encabezado;
  CerrojoTabla uso(fs::Une(CarpetaTempo(), copia));
  if (!TomaTabla(uso)) return;
  try {
    db::Tabla::Borra(CarpetaTempo(), copia);
  } catch (const std::exception&) {
  }
  CopiaEstructuraTemporal(p.TablaFacturae->Carpeta(), encabezado, CarpetaTempo());
  QString primera, ultima;
  {
    db::Tabla t;
    t.SetCarpeta(p.TablaFacturae->Carpeta());
    t.SetNombreTabla(encabezado);
    t.Open();
    t.SetIndexName(QStringLiteral("INUMENC"));
    if (!t.IsEmpty()) {
      t.First();
      primera = t.FieldByName(QStringLiteral("CLDOC_F")).AsString();
      t.Last();
      ultima = t.FieldByName(QStringLiteral("CLDOC_F")).AsString();
    }
  }
  const auto fechas = Parametros(primera, ultima);
  // A cancelled dialog only shows the current document again; the empty copy is left as it is.
  if (!fechas) {
    p.MuestraDocumento();
    return;
  }
  LlenaPagosComparativo(p, fechas->first, fechas->second);
  const QString periodo = QStringLiteral("  ") + Fecha(fechas->first) + QStringLiteral(" al ") + Fecha(fechas->second);
  const GuionReporte guion =
      Lineas({"$" + ValorGuion::Leyenda(caption + periodo),
              "& Select PAGOX_F,SUM(IMTOD_F),SUM(SUBTO_F-(SUBTO_F*DECOT_F/100)*0),SUM(IMIM2_F*0) from " +
                  ValorGuion::Tabla(fs::Une(CarpetaTempo(), copia)),
              "?(STATU_F<>\"C\" OR STATU_F IS NULL) \u00BF  GROUP BY PAGOX_F", "!PAGOX_F", lineaTipos, lineaTitulos,
              "@"});
  EjecutaReporteSQL(caption + periodo, QString(), QString(), QString(), numero, *p.TablaFacturae, guion, 0, QString(),
                    false, u' ');
  p.MuestraDocumento();
}

void ProductoRequerido(TFormaCapturaRapida& p) {
  const QString caption = Caption(p, QStringLiteral("VentasPorFactor1"));
  const auto fechas = Parametros(QString(), QString());
  if (!fechas) return;
  CerrojoTabla uso(fs::Une(CarpetaTempo(), kProductoRequerido));
  if (!TomaTabla(uso)) return;
  // The table is filled while the hold is in force, and the report then reads it from the same
  // folder.
  GeneraProductoRequerido(p, fechas->first, fechas->second);
  const GuionReporte guion =
      Lineas({"$" + ValorGuion::Leyenda(caption),
              "& Select PRODUCTO,DESCRIPCION,CANTIDAD,FACTOR,CAJAS,PROVEEDOR from " +
                  ValorGuion::Tabla(fs::Une(CarpetaTempo(), kProductoRequerido)),
              "?(DOCUMENTO=DOCUMENTO) AND FACTOR<>0 ", "!DESCRIPCION",
              "%c            c               t               f              t             c                ",
              "#PRODUCTO     DESCRIPCION     CANTIDAD        FACTOR         CAJAS         PROVEEDOR        ", "@"});
  EjecutaReporteSQL(caption, QStringLiteral("CLDOC_FD"), QStringLiteral("FEDOC_FD"), QStringLiteral("FEDOC_FD"),
                    NumeroActual(p), *p.TablaFacturaD, guion, 0, QString(), true, u' ');
}

}  // namespace

// Returns -2 when no remission matches, -1 when the list was closed without a choice (Tag 0), and
// otherwise the list's Tag.
int ListaRemisionesPendientes(TFormaCapturaRapida& p, const PeriodoCorte& periodo) {
  TFormaListaSQL lista(&p);
  QString sql = QStringLiteral("Select CLDOC_F,CLCLI_F,IMTOD_F,FEDOC_F From ") +
                TablaSQL(QStringLiteral("Remision.dbf"));
  // A dates period filters on FEDOC_F within the range; a cut period compares CORTE with the
  // unquoted cut number.
  if (periodo.corte.isEmpty())
    sql += QStringLiteral(" where STATU_F<>\"C\" AND (PAGOX_F <\"0\") ") + EntreFechas(QStringLiteral("FEDOC_F"), periodo.desde, periodo.hasta);
  else
    sql += QStringLiteral(" where (STATU_F<>\"C\" AND PAGOX_F <\"0\") and  CORTE=") + periodo.corte;
  lista.QueryLista->SetSQL(sql);
  lista.QueryLista->Open();
  if (lista.QueryLista->RecordCount() == 0) return -2;
  lista.ShowModal();
  return lista.Tag() == 0 ? -1 : lista.Tag();
}

// Sums the cut by payment kind into CORTE_PAG: one row for "Efectivo", one for "Tarjeta", and one
// for each "CxC " concept of the remission receivables.
void ConcentraPagos(TFormaCapturaRapida& p, const PeriodoCorte& periodo) {
  RehaceTabla(kCortePag,
              QStringLiteral("(FECHA DATE,DOCUMENTO NUMERIC(10,0),TOTAL NUMERIC(10,2),CONCEPTO CHAR(25),CLIENTE CHAR(15))"),
              QStringLiteral("CONCEPTO"));
  QString sql = QStringLiteral("Select CLDOC_F,PAGOX_F,IMTOD_F,IMIM2_F,FEDOC_F,CLCLI_F,CONTROL from ") +
                Comillas(RutaEncabezado(p)) + u'\r';
  if (periodo.corte.isEmpty())
    sql += QStringLiteral(" where (STATU_F<>\"C\" OR STATU_F IS NULL) and (PAGOX_F=\"Efectivo\" or PAGOX_F=\"Tarjeta\" ) ") +
           EntreFechas(QStringLiteral("FEDOC_F"), periodo.desde, periodo.hasta);
  else
    sql += QStringLiteral(" where  (PAGOX_F=\"Efectivo\" or PAGOX_F=\"Tarjeta\" )  and  CORTE=") + periodo.corte;
  auto documentos = Consulta(sql);
  const QString cuentas = CuentasDelCorte(p, periodo);
  auto trabajo = AbreTrabajo(CarpetaTempo(), kCortePag, QStringLiteral("CONCEPTO"));
  db::Tabla& t = *trabajo;
  const auto campo = [&t](const char* n) -> db::Campo& { return t.FieldByName(QString::fromLatin1(n)); };
  for (documentos->First(); !documentos->Eof(); documentos->Next()) {
    const QString pago = documentos->FieldByName(QStringLiteral("PAGOX_F")).AsString();
    // Only these two exact kinds are summed, whatever the query returned.
    if (pago != u"Efectivo" && pago != u"Tarjeta") continue;
    // With a cut on Remision.dbf, each document adds its total less what was collected at its
    // changes; otherwise it adds its full total.
    const Dinero importe = ImporteEnCorte(*documentos, cuentas);
    // An existing kind gets the amount added, and its FECHA becomes the date of the latest
    // document read while DOCUMENTO keeps the first document's number. Example: Efectivo 100.00
    // followed by 50.00 gives TOTAL 150.00.
    if (t.FindKey({pago})) {
      t.Edit();
      campo("FECHA").SetAsDate(documentos->FieldByName(QStringLiteral("FEDOC_F")).AsDate());
      campo("CONCEPTO").SetAsString(pago);
      campo("TOTAL").SetAsString((Importe(campo("TOTAL")) + importe).Texto());
    } else {
      t.Append();
      campo("FECHA").SetAsDate(documentos->FieldByName(QStringLiteral("FEDOC_F")).AsDate());
      campo("DOCUMENTO").SetAsString(documentos->FieldByName(QStringLiteral("CLDOC_F")).AsString());
      campo("CONCEPTO").SetAsString(pago);
      campo("TOTAL").SetAsString(importe.Texto());
    }
    t.Post();
  }
  QString cobros = QStringLiteral("Select NUFAC_CC,CONCE_CC,IMCUE_CC,0,FEAPL_CC,CLCLI_CC from ") +
                   TablaSQL(QStringLiteral("CucobrarRemision.dbf")) + u'\r';
  // A dates period takes the receivable payments applied today, not the dialog's range; a cut
  // period takes those of that cut.
  cobros += periodo.corte.isEmpty() ? QStringLiteral(" where (FEAPL_CC=\"") + Fecha(fs::Hoy()) + QStringLiteral("\")")
                                    : QStringLiteral(" where  CORTE=") + periodo.corte;
  auto movimientos = Consulta(cobros);
  for (movimientos->First(); !movimientos->Eof(); movimientos->Next()) {
    const QString concepto = QStringLiteral("CxC ") + movimientos->FieldByName(QStringLiteral("CONCE_CC")).AsString();
    const Dinero importe = Importe(movimientos->FieldByName(QStringLiteral("IMCUE_CC")));
    const QString cliente = movimientos->FieldByName(QStringLiteral("CLCLI_CC")).AsString();
    // Payments with the same concept add up into one row, and CLIENTE is left with the last
    // payment's customer.
    if (t.FindKey({concepto})) {
      t.Edit();
      campo("CONCEPTO").SetAsString(concepto);
      campo("TOTAL").SetAsString((Importe(campo("TOTAL")) + importe).Texto());
      campo("CLIENTE").SetAsString(cliente);
    } else {
      t.Append();
      campo("FECHA").SetAsDate(movimientos->FieldByName(QStringLiteral("FEAPL_CC")).AsDate());
      campo("DOCUMENTO").SetAsString(movimientos->FieldByName(QStringLiteral("NUFAC_CC")).AsString());
      campo("CONCEPTO").SetAsString(concepto);
      campo("TOTAL").SetAsString(importe.Texto());
      campo("CLIENTE").SetAsString(cliente);
    }
    t.Post();
  }
  t.Close();
}

// Writes one CORTE_PAG row per document and per receivable payment, in the order they are read,
// with no index on the table.
void DetallaPagos(TFormaCapturaRapida& p, const PeriodoCorte& periodo) {
  RehaceTabla(kCortePag,
              QStringLiteral("(FECHA DATE,DOCUMENTO NUMERIC(10,0),TOTAL NUMERIC(10,2),CONCEPTO CHAR(18),CLIENTE CHAR(25))"),
              QString());
  QString sql = QStringLiteral("Select CLDOC_F,PAGOX_F,IMTOD_F,IMIM2_F,FEDOC_F,CLCLI_F,NOMBR_F,CONTROL from ") +
                Comillas(RutaEncabezado(p)) + u'\r';
  // A dates period keeps every payment kind of the documents that are not cancelled; a cut period
  // keeps only Efectivo and Tarjeta and compares CORTE with the quoted cut number.
  if (periodo.corte.isEmpty())
    sql += QStringLiteral(" where (STATU_F<>\"C\" OR STATU_F IS NULL)") +
           EntreFechas(QStringLiteral("FEDOC_F"), periodo.desde, periodo.hasta);
  else
    sql += QStringLiteral(" Where (PAGOX_F=\"Efectivo\" or PAGOX_F=\"Tarjeta\" ) and  CORTE=\"") + periodo.corte + u'"';
  auto documentos = Consulta(sql);
  const QString cuentas = CuentasDelCorte(p, periodo);
  auto trabajo = AbreTrabajo(CarpetaTempo(), kCortePag, QString());
  db::Tabla& t = *trabajo;
  const auto campo = [&t](const char* n) -> db::Campo& { return t.FieldByName(QString::fromLatin1(n)); };
  for (documentos->First(); !documentos->Eof(); documentos->Next()) {
    const auto de = [&](const char* n) -> db::Campo& { return documentos->FieldByName(QString::fromLatin1(n)); };
    t.Append();
    campo("FECHA").SetAsDate(de("FEDOC_F").AsDate());
    campo("DOCUMENTO").SetAsString(de("CLDOC_F").AsString());
    campo("CONCEPTO").SetAsString(de("PAGOX_F").AsString());
    campo("TOTAL").SetAsString(ImporteEnCorte(*documentos, cuentas).Texto());
    // CLIENTE holds the document's customer name (NOMBR_F), not its code.
    campo("CLIENTE").SetAsString(de("NOMBR_F").AsString());
    t.Post();
  }
  QString cobros = QStringLiteral("Select NUFAC_CC,CONCE_CC,IMCUE_CC,0,FEAPL_CC,CLCLI_CC,NOMBR_CC from ") +
                   TablaSQL(QStringLiteral("CucobrarRemision.dbf")) + u'\r';
  // As in ConcentraPagos, a dates period takes the receivable payments applied today.
  cobros += periodo.corte.isEmpty() ? QStringLiteral(" where (FEAPL_CC=\"") + Fecha(fs::Hoy()) + QStringLiteral("\")")
                                    : QStringLiteral(" where CORTE=\"") + periodo.corte + u'"';
  auto movimientos = Consulta(cobros);
  for (movimientos->First(); !movimientos->Eof(); movimientos->Next()) {
    const auto de = [&](const char* n) -> db::Campo& { return movimientos->FieldByName(QString::fromLatin1(n)); };
    t.Append();
    campo("FECHA").SetAsDate(de("FEAPL_CC").AsDate());
    campo("DOCUMENTO").SetAsString(de("NUFAC_CC").AsString());
    campo("CONCEPTO").SetAsString(QStringLiteral("CxC ") + de("CONCE_CC").AsString());
    campo("TOTAL").SetAsString(Importe(de("IMCUE_CC")).Texto());
    campo("CLIENTE").SetAsString(de("NOMBR_CC").AsString());
    t.Post();
  }
  t.Close();
}

// Creates an empty tmp_<archivo> in `destino` shaped like `archivo` of `origen`, ordered by
// ICOMENC for the three purchase tables (name compared in small letters) and by INUMENC otherwise;
// returns false on any exception.
bool CopiaEstructuraTemporal(const QString& origen, const QString& archivo, const QString& destino) {
  const QString nombre = archivo.toLower();
  static const QStringList kCompras = {QStringLiteral("comprase.dbf"), QStringLiteral("ordencom.dbf"),
                                       QStringLiteral("devolcom.dbf")};
  try {
    db::Tabla modelo;
    modelo.SetCarpeta(origen);
    modelo.SetNombreTabla(archivo);
    modelo.Open();
    modelo.SetIndexName(kCompras.contains(nombre) ? QStringLiteral("ICOMENC") : QStringLiteral("INUMENC"));
    db::Tabla::CreaComo(destino, QStringLiteral("tmp_") + archivo, modelo);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Fills the tmp_ copy of the header with the range's documents that are not cancelled, one row per
// payment part. A document that has rows in MultiPagos with its number and CONTROL gets one row
// per part, with that part's MONTO_F in IMTOD_F, SUBTO_F and IMIM2_F. Example: a document paid 60
// in Efectivo and 40 in Tarjeta gives two rows, 60 and 40.
void LlenaPagosComparativo(TFormaCapturaRapida& p, const QDate& desde, const QDate& hasta) {
  auto copia = AbreTrabajo(CarpetaTempo(), QStringLiteral("tmp_") + p.TablaFacturae->NombreTabla(), QStringLiteral("INUMENC"));
  auto partes = AbreTrabajo(RutaDatosCorte, kMultiPagos, QStringLiteral("CLDOC_F"));
  auto documentos = Consulta(
      QStringLiteral(" Select CLDOC_F,CONTROL,PAGOX_F,IMTOD_F,SUBTO_F-(SUBTO_F*DECOT_F/100) AS SUBTO_F,IMIM2_F,FEDOC_F from ") +
      Comillas(RutaEncabezado(p)) + u'\r' + QStringLiteral(" Where (STATU_F<>\"C\" OR STATU_F IS NULL) ") +
      EntreFechas(QStringLiteral("FEDOC_F"), desde, hasta));
  db::Tabla& t = *copia;
  const auto campo = [&t](const char* n) -> db::Campo& { return t.FieldByName(QString::fromLatin1(n)); };
  for (documentos->First(); !documentos->Eof(); documentos->Next()) {
    const auto de = [&](const char* n) -> db::Campo& { return documentos->FieldByName(QString::fromLatin1(n)); };
    const QString numero = de("CLDOC_F").AsString();
    const qint64 control = de("CONTROL").AsInteger();
    // Limits the parts table to the document's number; CONTROL is then compared row by row,
    // because the index covers only CLDOC_F.
    partes->SetRange({numero}, {numero});
    bool conPartes = false;
    for (partes->First(); !partes->Eof(); partes->Next()) {
      if (partes->FieldByName(QStringLiteral("CONTROL")).AsInteger() != control) continue;
      conPartes = true;
      const QString monto = Importe(partes->FieldByName(QStringLiteral("MONTO_F"))).Texto();
      t.Append();
      campo("CLDOC_F").SetAsString(numero);
      campo("CONTROL").SetAsInteger(control);
      campo("PAGOX_F").SetAsString(partes->FieldByName(QStringLiteral("PAGOX_F")).AsString());
      campo("FEDOC_F").SetAsDate(partes->FieldByName(QStringLiteral("FEDOC_F")).AsDate());
      campo("IMTOD_F").SetAsString(monto);
      campo("SUBTO_F").SetAsString(monto);
      campo("IMIM2_F").SetAsString(monto);
      t.Post();
    }
    // A document without matching parts gets a single row with its own payment kind and amounts.
    if (conPartes) continue;
    t.Append();
    campo("CLDOC_F").SetAsString(numero);
    campo("CONTROL").SetAsInteger(control);
    campo("PAGOX_F").SetAsString(de("PAGOX_F").AsString());
    campo("FEDOC_F").SetAsDate(de("FEDOC_F").AsDate());
    campo("IMTOD_F").SetAsString(Importe(de("IMTOD_F")).Texto());
    campo("SUBTO_F").SetAsString(Importe(de("SUBTO_F")).Texto());
    campo("IMIM2_F").SetAsString(Importe(de("IMIM2_F")).Texto());
    t.Post();
  }
  t.Close();
}

// Boxes needed: the whole part of cantidad/factor plus the remainder rounded to quarters, with
// halves going to the even quarter. Examples: 10/3=3.33 gives a remainder of 1.33 quarters, so
// 3.25; 1.125 gives 0.5 quarter, so 1.0; 1.375 gives 1.5, so 1.5. A factor at or below 0 gives 0,
// and a failed conversion counts as no remainder.
double CajasRequeridas(double cantidad, double factor) {
  if (factor <= 0) return 0;
  const double q = cantidad / factor;
  const double entero = std::trunc(q);
  const double cuartos = RealDeDecimal(Redondeado(DecimalDeReal((q - entero) * 4), 0, Mitades::AlPar)).value_or(0);
  return entero + cuartos * 0.25;
}

// Totals the quantity sold per product over the lines of the range that are not cancelled, then
// works out each product's boxes.
void GeneraProductoRequerido(TFormaCapturaRapida& p, const QDate& desde, const QDate& hasta) {
  RehaceTabla(kProductoRequerido,
              QStringLiteral("(DOCUMENTO NUMERIC(10,0),PRODUCTO CHAR(20),DESCRIPCION CHAR(50),CANTIDAD NUMERIC(12,3),"
                             "FACTOR NUMERIC(12,3),CAJAS NUMERIC(12,3),PROVEEDOR CHAR(15),FEDOC_FD  CHAR(15) )"),
              QStringLiteral("PRODUCTO"));
  auto lineas = Consulta(
      QStringLiteral("Select CLDOC_FD,CLPRO_FD,DEPRO_FD,CANTI_FD,FPGCX_FD,(FPGCX_FD) AS CAJAS,CLPRO_FD,FEDOC_FD from ") +
      TablaSQL(p.TablaFacturaD->NombreTabla()) + u'\r' +
      QStringLiteral(" where (TREGI_FD<>\"C\" OR TREGI_FD IS NULL) ") + EntreFechas(QStringLiteral("FEDOC_FD"), desde, hasta));
  auto trabajo = AbreTrabajo(CarpetaTempo(), kProductoRequerido, QStringLiteral("producto"));
  const QString inventario = QStringLiteral("INVENTAR.DBF");
  auto productos = AbreTrabajo(CarpetaDeTabla(inventario), inventario, QStringLiteral("ICLPRO"));
  db::Tabla& t = *trabajo;
  const auto campo = [&t](const char* n) -> db::Campo& { return t.FieldByName(QString::fromLatin1(n)); };
  for (lineas->First(); !lineas->Eof(); lineas->Next()) {
    const auto de = [&](const char* n) -> db::Campo& { return lineas->FieldByName(QString::fromLatin1(n)); };
    const QString clave = de("CLPRO_FD").AsString();
    // A product already in the table adds its quantity; the other columns are taken from the last
    // line read for it.
    const bool hay = t.FindKey({clave});
    const double cantidad = de("CANTI_FD").AsFloat();
    if (hay) {
      t.Edit();
      campo("CANTIDAD").SetAsFloat(campo("CANTIDAD").AsFloat() + cantidad);
    } else {
      t.Append();
      campo("CANTIDAD").SetAsFloat(cantidad);
    }
    campo("DOCUMENTO").SetAsString(de("CLDOC_FD").AsString());
    campo("PRODUCTO").SetAsString(clave);
    campo("DESCRIPCION").SetAsString(de("DEPRO_FD").AsString());
    campo("FACTOR").SetAsFloat(de("FPGCX_FD").AsFloat());
    campo("CAJAS").SetAsFloat(de("CAJAS").AsFloat());
    // When the product is in INVENTAR.DBF, its supplier is filled in and its inventory factor
    // FPGCC_I replaces the line's FPGCX_FD.
    if (productos->FindKey({clave})) {
      campo("PROVEEDOR").SetAsString(productos->FieldByName(QStringLiteral("CLPR1_I")).AsString());
      campo("FACTOR").SetAsFloat(productos->FieldByName(QStringLiteral("FPGCC_I")).AsFloat());
    }
    campo("FEDOC_FD").SetAsString(de("FEDOC_FD").AsString());
    t.Post();
  }
  // The second pass runs after all lines are read, so CAJAS comes from the summed quantity; it is
  // written as text with 2 decimals.
  for (t.First(); !t.Eof(); t.Next()) {
    const double cajas = CajasRequeridas(campo("CANTIDAD").AsFloat(), campo("FACTOR").AsFloat());
    t.Edit();
    campo("CAJAS").SetAsString(TextoFijo(DecimalDeReal(cajas), 2));
    t.Post();
  }
  t.Close();
}

// Runs the command bound to that menu object name and returns true; returns false for any name it
// does not know.
bool EjecutaCortePagado(TFormaCapturaRapida& p, const QString& clave) {
  for (const CortePagado& c : kCortes) {
    if (clave == QLatin1String(c.clave)) {
      CorreCortePagado(p, c);
      return true;
    }
  }
  if (clave == u"CorteComparativo1") {
    CorteComparativo(p);
    return true;
  }
  if (clave == u"VentasPorFactor1") {
    ProductoRequerido(p);
    return true;
  }
  return false;
}

// Binds each report to the menu action with its object name, if there is one. The command captures
// the screen by reference, so the screen must outlive its menu, and each run goes through
// ui::Protege.
void InstalaCortesPagados(TFormaCapturaRapida& p) {
  QStringList claves{QStringLiteral("CorteComparativo1"), QStringLiteral("VentasPorFactor1")};
  for (const CortePagado& c : kCortes) claves << QLatin1String(c.clave);
  for (const QString& clave : claves) {
    if (QAction* a = p.MainMenu1->findChild<QAction*>(clave))
      p.AsignaComando(a, [&p, clave] { ui::Protege([&] { EjecutaCortePagado(p, clave); }); });
  }
}
