/*
 * Binds the sale screen's report and cut menu items to commands that run a report over a dataset.
 * Each command builds a context from the screen (table names, company folders, current document
 * number, time, user name in capitals, window title, shift) and turns its row into arguments. The
 * arguments run over the screen's header or line table, or over a table opened for that run. Some
 * rows first count today's zero-amount documents or apply the day's payment file, and most redraw
 * the document afterwards; "Cortes Separados" first asks for a cut and narrows the report to its
 * time window.
 */
#include "salesdocs/ReportesVenta.h"

#include "foundation/DatoForm.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_tablas.h"
#include "foundation/rutinas_usuarios.h"
#include "platform/Error.h"
#include "platform/db/Consulta.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "pos/CaptuRap.h"
#include "pos/ComandosVenta.h"
#include "pos/Corte.h"
#include "reports/Consulta.h"
#include "reports/RepoSQL.h"
#include "reports/Vistas.h"
#include "salesdocs/CortesPagados.h"
#include "salesdocs/CortesVenta.h"
#include "salesdocs/GraficasVenta.h"
#include "salesdocs/GlobalesVenta.h"
#include "salesdocs/SinFacturar.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <optional>

namespace {

const QString kCampoNumero = QStringLiteral("CLDOC_F");
// Prefix of the PAGOX_F value that AplicaPagosDelDia writes, followed by the register read from
// the payment file; a row already holding that exact value is left untouched.
const QString kPagadaEn = QStringLiteral("Pagada en ");

// The number of the row the table stands on; empty when there is none.
QString NumeroDe(db::Tabla& tabla) {
  // An empty result means there is no current row; CorreFilaReporte checks for it before seeking a
  // number back.
  if (!tabla.Active() || tabla.IsEmpty()) return QString();
  return tabla.FieldByName(kCampoNumero).AsString();
}

// A lock another station holds is waited for within the table layer's
// bound; any other error fails at once.
db::AccionError EsperaBloqueo(db::Dataset&, const plat::Error& e) {
  // Retry makes the table layer repeat the edit or post within its own bound; Fail lets the error
  // leave at once.
  if (e.clase() == plat::Clase::Bloqueado || e.clase() == plat::Clase::EnUso) return db::AccionError::Retry;
  return db::AccionError::Fail;
}

// A company table of the run, opened on its tag.
std::unique_ptr<db::Tabla> TablaDeCorrida(const QString& archivo, const QString& tag) {
  // The caller owns the returned handle, so the table stays open only while the caller keeps it.
  auto tabla = std::make_unique<db::Tabla>();
  ApuntaTabla(*tabla, archivo);
  tabla->Open();
  tabla->SetIndexName(tag);
  return tabla;
}

// Runs the arguments over their dataset.
void Corre(TFormaCapturaRapida& p, const ArgumentosReporteVenta& a) {
  CorreReporteVenta(a, *p.TablaFacturae, *p.TablaFacturaD);
}

// The cut picker of "Cortes Separados": the window condition of the cut
// chosen, or nothing when none was. A cut's time is the third field of its
// line of Cortes.dat, a day number; a line whose field is not one (a line
// someone edited, a stray line break in it) is refused with a message and
// nothing runs.
std::optional<GuionReporte> VentanaDeCorte(TFormaCapturaRapida& p) {
  auto corte = std::make_unique<TFormaCorte>(&p);
  corte->LabelRuta->setText(RutaDatosCorte);
  corte->Panel1->setEnabled(true);
  corte->BotonAceptar->show();
  corte->ShowModal();
  // Nothing runs unless the picker closes with Tag 2 and the list has at least one cut.
  if (corte->Tag() != 2 || corte->ListaCortes->count() == 0) return std::nullopt;
  const auto sello = [&corte](int fila) -> std::optional<double> {
    QString s;
    ElementoComa(corte->ListaCortes->item(fila)->text(), 3, s);
    double n = 0;
    if (LeeReal(s, n)) return n;
    MuestraMensaje(QStringLiteral("La línea %1 de Cortes.dat no tiene la hora del corte como número; "
                                  "no se hace el reporte")
                       .arg(fila + 1));
    return std::nullopt;
  };
  const int elegida = corte->ListaCortes->currentRow();
  std::optional<double> desde;
  std::optional<double> hasta;
  // Chosen row 3 gives the window from row 2's stamp to row 3's stamp. The second stamp is read
  // only when the first parses, so at most one message shows.
  if (elegida >= 1) {
    desde = sello(elegida - 1);
    if (desde) hasta = sello(elegida);
  } else {
    // From today's midnight: the day count of today, without a time.
    desde = static_cast<double>(QDate(1899, 12, 30).daysTo(fs::Hoy()));
    hasta = sello(0);
  }
  if (!desde || !hasta) return std::nullopt;
  // Both bounds are inclusive, so a sale stamped exactly at a cut falls in the windows on both
  // sides of it.
  return " (HORAF_F>=" + ValorGuion::Numero(*desde) + " and HORAF_F<=" + ValorGuion::Numero(*hasta) + ")";
}

}  // namespace

void CorreReporteVenta(const ArgumentosReporteVenta& a, db::Tabla& encabezado, db::Tabla& partidas) {
  // Holds the Cobros or Retiros table opened for this run until CorreGuion returns; the screen's
  // tables are only borrowed.
  std::unique_ptr<db::Tabla> propia;
  db::Tabla* tabla = &encabezado;
  switch (a.datos) {
    case DatosReporteVenta::Encabezado:
      break;
    case DatosReporteVenta::Partidas:
      tabla = &partidas;
      break;
    case DatosReporteVenta::Cobros:
      propia = TablaDeCorrida(QStringLiteral("CucobrarRemision.DBF"), QStringLiteral("ICUECOB"));
      tabla = propia.get();
      break;
    case DatosReporteVenta::Retiros:
      propia = TablaDeCorrida(QStringLiteral("retiros.dbf"), QStringLiteral("CLDOC_F"));
      tabla = propia.get();
      break;
  }
  CorreGuion(a, *tabla);
}

// Returns the field's text however the window is closed, "1" when it is left as is.
QString PideCajaReporte() {
  TFormaDato dato;
  dato.setWindowTitle(QStringLiteral("No de Caja"));
  dato.Label1->setText(QStringLiteral("Caja No. "));
  dato.EditDato->setText(QStringLiteral("1"));
  dato.ShowModal();
  return dato.EditDato->text();
}

ContextoReporte ContextoDeTablas(db::Tabla& encabezado, const db::Tabla& partidas, const db::Tabla& productos,
                                 const QString& usuario) {
  ContextoReporte x;
  LugarReporte& l = x.lugar;
  l.encabezado = encabezado.NombreTabla();
  l.partidas = partidas.NombreTabla();
  l.productos = productos.NombreTabla();
  l.carpetas = CarpetasEmpresa();
  // Empty when the header table has no current row.
  x.numeroActual = NumeroDe(encabezado);
  x.momento = fs::Ahora();
  QString programa;
  CarpetaLocal(programa);
  QString nombre;
  LeeNombreUsuario(usuario, programa, nombre);
  x.usuario = nombre.toUpper();
  return x;
}

ContextoReporte ContextoDePantalla(TFormaCapturaRapida& p) {
  ContextoReporte x = ContextoDeTablas(*p.TablaFacturae, *p.TablaFacturaD, *p.TablaInventario, p.usuario->text());
  x.tituloPantalla = p.windowTitle();
  x.turno = CondicionTurno(p.N011->isChecked(), p.N021->isChecked());
  return x;
}

QString ArchivoPagosDelDia(const QString& carpetaDatos, const QDate& dia) {
  // Day, month and year are joined with no padding or separator: day 7 of month 3 gives "73"
  // followed by the year's digits.
  return fs::Une(carpetaDatos, QString::number(dia.day()) + QString::number(dia.month()) + QString::number(dia.year()) +
                                   QStringLiteral(".pag"));
}

void AplicaPagosDelDia(TFormaCapturaRapida& p) { AplicaPagosDelDia(p.RutaDatosVenta, *p.TablaFacturae, p.TipoPago); }

// The file is read as pairs of lines, a document number and then a register; a lone last line gets
// an empty register. Only the header's table name is used, reopened on INUMENC.
void AplicaPagosDelDia(const QString& carpetaDatos, const db::Tabla& encabezado, QComboBox* tipoPago) {
  const QString archivo = ArchivoPagosDelDia(carpetaDatos, fs::Hoy());
  if (!fs::ExisteArchivo(archivo)) return;
  const QStringList lineas = fs::LeeLineas(archivo);
  // The screen's header table fails an edit at once outside a new
  // document; the marks go through a handle of their own, which waits.
  std::unique_ptr<db::Tabla> tabla = TablaDeCorrida(encabezado.NombreTabla(), QStringLiteral("INUMENC"));
  tabla->OnEditError = EsperaBloqueo;
  tabla->OnPostError = EsperaBloqueo;
  for (qsizetype i = 0; i < lineas.size(); i += 2) {
    const QString numero = lineas[i].trimmed();
    const QString caja = lineas.value(i + 1).trimmed();
    const QString pago = kPagadaEn + caja;
    try {
      bool esNumero = false;
      const qint64 n = numero.toLongLong(&esNumero);
      // A first line that is not a whole number, or names no document, skips the pair.
      if (!esNumero || !tabla->FindKey({n})) continue;
      if (tabla->FieldByName(QStringLiteral("PAGOX_F")).AsString() == pago) continue;
      tabla->Edit();
      try {
        tabla->FieldByName(QStringLiteral("PAGOX_F")).SetAsString(pago);
        tabla->FieldByName(QStringLiteral("TREGI_F")).SetAsString(QStringLiteral("I"));
        tabla->FieldByName(QStringLiteral("BCLIM_F")).SetAsString(caja);
        // The combo box is set before Post, so it shows the payment even when that Post then
        // fails.
        if (tipoPago) tipoPago->setCurrentText(pago);
        tabla->Post();
      } catch (...) {
        // The half-made edit is dropped before the error leaves, so the next pair starts on a
        // clean handle.
        tabla->Cancel();
        throw;
      }
    } catch (const std::exception&) {
      // The row is left as it was; the next pair is read.
    }
  }
}

void CuentaDocumentosEnCero(TFormaCapturaRapida& p) {
  // Counts today's documents that are not cancelled (STATU_F not "C" or null) with a total of at
  // most 0.1, and shows the count in LabelControl.
  const QString hoy = FechaSQL(TextoFecha(fs::Hoy()));
  LugarReporte lugar;
  lugar.encabezado = p.TablaFacturae->NombreTabla();
  lugar.carpetas = CarpetasEmpresa();
  db::Consulta consulta;
  consulta.SetSQL(LlenaRutasGuion(
      QStringLiteral("Select CLDOC_F,PAGOX_F,SUBTO_F,IMTOD_F,IMIM2_F,FEDOC_F,CLCLI_F,NOMBR_F from [H] where "
                     "(STATU_F<>\"C\" OR STATU_F IS NULL) and IMTOD_F<=0.1 and  FEDOC_F>=\"") +
          hoy + QStringLiteral("\"and  FEDOC_F<=\"") + hoy + u'"',
      lugar));
  consulta.Open();
  p.LabelControl->setText(QString::number(consulta.RecordCount()));
  while (!consulta.Eof()) consulta.Next();
  consulta.Close();
}

void PreparaConsultaVentas(TFormaCapturaRapida& p) { PreparaConsultaVentas(&p, p.RutaDatosVenta); }

void PreparaConsultaVentas(QWidget* padre, const QString& carpetaDatos) {
  TFormaConsulta consulta(padre);
  PreparaConsultaVentas(consulta, carpetaDatos);
}

// Lists the views of report\facturae.for, with report\Cliente2.for passed as the copy, and shows
// the first entry's description. A failure reading the list is shown, but the window still opens
// on facturae.dbf.
void PreparaConsultaVentas(TFormaConsulta& consulta, const QString& carpetaDatos) {
  ApuntaTabla(*consulta.TablaConsulta, QStringLiteral("facturae.dbf"));
  AbreTabla(*consulta.TablaConsulta);
  if (consulta.TablaConsulta->Active()) {
    consulta.TablaConsulta->SetIndexName(QStringLiteral("INUMENC"));
    consulta.TablaConsulta->First();
  }
  consulta.numcampo->setText(QStringLiteral("0"));
  const QString lista = fs::Une(carpetaDatos, QStringLiteral("report\\facturae.for"));
  consulta.Archivo->clear();
  consulta.Descripcion->clear();
  try {
    QVector<TEntradaVista> leidos;
    const QString copia = fs::Une(carpetaDatos, QStringLiteral("report\\Cliente2.for"));
    for (const TEntradaVista& e : DepuraListaVistas(lista, &leidos, copia)) consulta.Archivo->addItem(e.Archivo);
    if (consulta.Archivo->count() > 0) consulta.Archivo->setCurrentIndex(0);
    if (!leidos.isEmpty()) consulta.Descripcion->setPlainText(leidos.first().Descripcion);
  } catch (const std::exception& e) {
    ui::MuestraExcepcion(e);
  }
  consulta.setWindowTitle(QStringLiteral("Reporte de Clientes"));
  consulta.Archi->setText(QStringLiteral("facturae.for"));
  PreparaConsulta(QStringLiteral("facturae.dbf"), QString());
  consulta.ShowModal();
}

// The context is taken by value, so the last number found for BuscaUltimo stays within this run.
// The return value tells the caller whether to redraw, which is false only when SinRedibujo is
// set.
bool CorreFilaReporte(const FilaReporteVenta& fila, ContextoReporte contexto, db::Tabla& encabezado,
                      db::Tabla& partidas) {
  const unsigned x = fila.extras;
  if (x & BuscaUltimo) {
    // First then Last leaves the header on its last row in index order, whose number the report
    // receives.
    encabezado.First();
    encabezado.Last();
    contexto.numeroUltimo = NumeroDe(encabezado);
  }
  CorreReporteVenta(ArgumentosDeFila(fila, contexto), encabezado, partidas);
  if (x & ReencuentraActual) {
    // After the run the header is reopened and sought back to the number that was current when the
    // context was built; no seek happens when there was none.
    AbreTabla(encabezado);
    if (encabezado.Active() && !contexto.numeroActual.isEmpty())
      encabezado.FindKey({contexto.numeroActual.toLongLong()});
  }
  return !(x & SinRedibujo);
}

void EjecutaReporteVenta(TFormaCapturaRapida& p, const FilaReporteVenta& fila) {
  const unsigned x = fila.extras;
  // The steps run in a fixed order: zero count, then the payment file and the register prompt,
  // then the report and the redraw.
  if (x & CuentaCeros) CuentaDocumentosEnCero(p);
  if (x & AplicaPagos) {
    AplicaPagosDelDia(p);
    (void)PideCajaReporte();
  }
  if (CorreFilaReporte(fila, ContextoDePantalla(p), *p.TablaFacturae, *p.TablaFacturaD)) p.MuestraDocumento();
}

void EjecutaCorteVenta(TFormaCapturaRapida& p, const QString& clave) {
  // A key that names no cut does nothing, and "Cortes Separados" with no window chosen runs
  // nothing either.
  const CorteVenta* corte = CorteDeClave(clave);
  if (!corte) return;
  ContextoReporte contexto = ContextoDePantalla(p);
  if (clave == u"CortesSeparados1") {
    const std::optional<GuionReporte> ventana = VentanaDeCorte(p);
    if (!ventana) return;
    contexto.ventana = *ventana;
  }
  if (corte->cuentaCeros) CuentaDocumentosEnCero(p);
  Corre(p, ArgumentosDeCorte(*corte, contexto));
  p.MuestraDocumento();
}

void InstalaReportesVenta(TFormaCapturaRapida& p) {
  // Menu items are found by object name, so a row or cut with no matching action is skipped
  // without error.
  const auto item = [&p](const char* nombre) { return p.MainMenu1->findChild<QAction*>(QString::fromLatin1(nombre)); };
  for (const FilaReporteVenta& fila : FilasReporteVenta()) {
    if (QAction* a = item(fila.clave))
      p.AsignaComando(a, [&p, &fila] { ui::Protege([&] { EjecutaReporteVenta(p, fila); }); });
  }
  for (const CorteVenta& corte : CortesVenta()) {
    if (QAction* a = item(corte.clave)) {
      const QString clave = QLatin1String(corte.clave);
      p.AsignaComando(a, [&p, clave] { ui::Protege([&] { EjecutaCorteVenta(p, clave); }); });
    }
  }
  if (QAction* a = item("Consultas1")) p.AsignaComando(a, [&p] { ui::Protege([&] { PreparaConsultaVentas(p); }); });
  // The paid-cut, graph, global and unbilled commands are installed on the same screen after
  // these.
  InstalaCortesPagados(p);
  InstalaGraficasVenta(p);
  InstalaGlobalesVenta(p);
  InstalaSinFacturar(p);
}

// Registers InstalaReportesVenta under "reportes" with UneComandosVenta.
void UneReportesVenta() { UneComandosVenta(QStringLiteral("reportes"), InstalaReportesVenta); }
