/*
 * Runs the quick-capture window's two unbilled-sales commands, its document export and its
 * held-sale start, and binds all four to its menu. Both unbilled commands follow one path: ask for
 * a period, query the unbilled remission lines into a detail table, give each line its share of
 * the totals, and show the report. After an administrator key with reprint rights, they copy the
 * lines into a new document and bill it against the remissions listed. MiembroSinFacturar holds
 * the only things that differ between the two commands: the script lines of the report, and
 * whether rows keep query order with tax and unit.
 */
#include "salesdocs/SinFacturar.h"

#include "foundation/TomaDocumento.h"
#include "foundation/adminis.h"
#include "foundation/dinero.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_usuarios.h"
#include "platform/Error.h"
#include "platform/db/Consulta.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/process/Procesos.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/PuertaModal.h"
#include "platform/ui/RejillaDatos.h"
#include "pos/CaptuRap.h"
#include "pos/Caja.h"
#include "pos/RemisionFacturada.h"
#include "reports/RepoSQL.h"
#include "salesdocs/FacturaRemision.h"
#include "salesdocs/GlobalesVenta.h"
#include "shell/LugarTablas.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSet>
#include <QSpinBox>

namespace {

QString Programa() {
  QString programa;
  CarpetaLocal(programa);
  return programa;
}

QString USinFacturar(const char* s) { return QString::fromUtf8(s); }

// What differs between the two unbilled commands.
struct MiembroSinFacturar {
  // Caption of the report, and through USinFacturar the title passed to EjecutaReporteSQL.
  TextoGuion titulo;
  bool concentrado;  // every row, in physical order; with tax and unit
  // Column list put after Select in the report script; it names fields of the detail table filled
  // below, not query columns.
  TextoGuion columnas;
  TextoGuion orden;  // "!" line, or nullptr
  // The type line and the heading line are padded to the same positions, so each type sits under
  // its heading; a change to one must be matched in the other.
  TextoGuion tipos;
  TextoGuion titulos;
};

// The orden is null, so the script has no order line, and DOCU leads the columns; rows stay in the
// query's order by document.
const MiembroSinFacturar kConcentrado = {
    "Concentrado de Ventas sin Facturar",
    true,
    "DOCU,CANTIDAD,CLAVE,PRODUCTO,PRECIO,PROVE,PROVE2,PRODUCTO,PRECIO,COSTO,PORC_TOT,PORC_UTIL,DOCU,CLAVE",
    nullptr,
    "%e            t            c            c                      t            ",
    "#DOCUMENTO    CANTIDAD     CLAVE        PRODUCTO               PRECIO         "};
// The detail table is indexed by CLAVE and the script gets the "!DOCU" line; rows with an empty
// key are left out of both the listing and the new document.
const MiembroSinFacturar kPorFacturar = {
    "Ventas por Facturar",
    false,
    "CANTIDAD,PRODUCTO,PRECIO,PROVE,PROVE2,PRODUCTO,PRECIO,COSTO,PORC_TOT,PORC_UTIL,DOCU,CLAVE",
    "!DOCU",
    "%t            c                      t            ",
    "#CANTIDAD     PRODUCTO               PRECIO         "};

// Selects unbilled remission lines: REMIS_F below "0" or null, neither the line nor its header
// marked "C", joined to product and header. It ends inside an open quoted literal after
// FEDOC_FD>=, so it is only valid SQL when text closing that literal follows it.
const char* const kCondicionSinFacturar =
    "Where (E.REMIS_F<\"0\" OR E.REMIS_F IS NULL)AND(TREGI_FD<>\"C\" OR TREGI_FD IS NULL)and(F.CLPRO_FD=I.CLPRO_I) "
    "and(F.CLDOC_FD=E.CLDOC_F) and (E.STATU_F<>\"C\" OR E.STATU_F IS NULL)AND FEDOC_FD>=\"";

// Each script line ends with "\r". For kPorFacturar the script begins "$Ventas por Facturar\r&
// Select CANTIDAD,... from " followed by the detail table, then "? CLAVE=CLAVE\r!DOCU\r".
GuionReporte GuionSinFacturar(const MiembroSinFacturar& m) {
  GuionReporte g = "";
  const auto linea = [&g](const GuionReporte& l) { g += l + "\r"; };
  linea("$" + GuionReporte(m.titulo));
  linea("& Select " + GuionReporte(m.columnas) + " from " + TablaDetaGuion());
  linea("? CLAVE=CLAVE");
  // Only kConcentrado has a null orden, so its script has six lines against seven.
  if (!m.orden.isNull()) linea(m.orden);
  linea(m.tipos);
  linea(m.titulos);
  linea("@");
  return g;
}

void PonDinero(db::Tabla& t, const QString& campo, Dinero valor) { t.FieldByName(campo).SetAsFloat(valor.Real()); }

// A null column reads as a zero Dinero, so a line with no price or cost adds nothing to the totals
// and writes 0.
Dinero Columna(db::Consulta& q, int i) {
  const db::Campo& c = q.Fields(i);
  return c.IsNull() ? Dinero() : Dinero::DeReal(c.AsFloat());
}

// The remissions the listing drew its lines from, each with its header's
// version as it stands now: the invoice bills them, and its claim of each
// refuses the invoice when one changed, was cancelled or was billed since.
facturacion::RemisionesFacturadas RemisionesListadas(const QSet<qint64>& remisiones) {
  facturacion::RemisionesFacturadas r;
  // The folder Remision.dbf resolves to by its role, which may differ from the data folder.
  r.carpeta = CarpetaDeTabla(QStringLiteral("Remision.dbf"));
  db::Tabla t;
  ApuntaTabla(t, QStringLiteral("Remision.dbf"));
  // With INUMENC, FindKey looks each remission up by the number gathered from the listing.
  t.SetIndexName(QStringLiteral("INUMENC"));
  t.SetReadOnly(true);
  t.Open();
  // Sorted so the list is in ascending number whatever the set's order: {42, 7} gives 7, then 42.
  QList<qint64> lista(remisiones.begin(), remisiones.end());
  std::sort(lista.begin(), lista.end());
  for (const qint64 n : lista)
    r.remisiones.append({n, t.FindKey({n}) ? trabajos::Version::De(t).Texto() : QString()});
  return r;
}

void SinFacturar(TFormaCapturaRapida& p, const MiembroSinFacturar& m) {
  // An empty index name leaves the rows in the order appended, which is the query's order;
  // otherwise they are kept by CLAVE.
  std::unique_ptr<db::Tabla> deta = PreparaTablaDeta(m.concentrado ? QString() : QStringLiteral("CLAVE"));
  db::Tabla& t = *deta;
  QString desde;
  QString hasta;
  // A period dialog not accepted ends the command, as the summaries do.
  if (!PidePeriodoVentas(p, desde, hasta)) return;

  db::Consulta q;
  // Ordered by document for concentrado and by product key otherwise. Fields are read below by
  // position, so the order of ColumnasPeriodo(false, concentrado) must not change.
  q.SetSQL(ConsultaPeriodoVentas(p, ColumnasPeriodo(false, m.concentrado), USinFacturar(kCondicionSinFacturar), desde, hasta,
                                 m.concentrado ? QStringLiteral(" order by CLDOC_FD")
                                               : QStringLiteral(" order by clpro_fd")));
  q.Open();
  Dinero ventas;
  Dinero utilidad;
  QSet<qint64> remisiones;
  for (; !q.Eof(); q.Next()) {
    // The totals take every row, including keyless ones skipped just below. Lines of 30 and 70
    // plus a keyless 100 make a total of 200, against which the two listed lines' shares are
    // taken.
    ventas += Columna(q, 3);
    utilidad += Columna(q, 4);
    const QString clave = q.Fields(0).AsString();
    if (!m.concentrado && clave.isEmpty()) continue;
    // The document number is at column 15 in the concentrado query, which also carries tax and
    // unit at 13 and 14; otherwise it is at column 13.
    const int documento = m.concentrado ? 15 : 13;
    // A set, so a remission with many lines is gathered once.
    remisiones.insert(q.Fields(documento).AsInteger());
    t.Append();
    t.FieldByName(QStringLiteral("CLAVE")).SetAsString(clave);
    t.FieldByName(QStringLiteral("PRODUCTO")).SetAsString(q.Fields(1).AsString());
    PonDinero(t, QStringLiteral("CANTIDAD"), Columna(q, 2));
    PonDinero(t, QStringLiteral("PRECIO"), Columna(q, 3));
    PonDinero(t, QStringLiteral("COSTO"), Columna(q, 4));
    t.FieldByName(QStringLiteral("PROVE")).SetAsString(q.Fields(8).AsString());
    t.FieldByName(QStringLiteral("LINEA")).SetAsString(q.Fields(11).AsString());
    t.FieldByName(QStringLiteral("EMPAQUE")).SetAsString(q.Fields(12).AsString());
    t.FieldByName(QStringLiteral("DOCU")).SetAsString(q.Fields(documento).AsString());
    if (m.concentrado) {
      t.FieldByName(QStringLiteral("IMPUESTO")).SetAsString(q.Fields(13).AsString());
      t.FieldByName(QStringLiteral("PROVE2")).SetAsString(q.Fields(14).AsString());
    } else {
      t.FieldByName(QStringLiteral("PROVE2")).SetAsString(q.Fields(10).AsString());
    }
    t.Post();
  }
  q.Close();
  // Read before the report and the key dialog, so the versions are those of the remissions as they
  // were listed.
  const facturacion::RemisionesFacturadas facturadas = RemisionesListadas(remisiones);
  // A second pass is needed because the shares depend on totals known only after the whole query
  // was read.
  for (t.First(); !t.Eof(); t.Next()) {
    t.Edit();
    PonDinero(t, QStringLiteral("PORC_TOT"), PorcentajeDe(DineroDe(t, QStringLiteral("PRECIO")), ventas));
    PonDinero(t, QStringLiteral("PORC_UTIL"), PorcentajeDe(DineroDe(t, QStringLiteral("COSTO")), utilidad));
    t.Post();
  }
  const QString busca = t.IsEmpty() ? QString() : t.FieldByName(QStringLiteral("CLAVE")).AsString();
  // Any user can see the listing; only the billing below needs the key.
  EjecutaReporteSQL(USinFacturar(m.titulo.Texto()), QStringLiteral("CLAVE"), QString(), QString(), busca, t, GuionSinFacturar(m), 0, QString(),
                    false, u' ');

  {
    TFormaAdministrador clave(&p);
    clave.ShowModal();
    // Tag 2 leaves without billing, as does a key whose user lacks DerechoReimprimir.
    if (clave.Tag() == 2) return;
    if (!TieneDerecho(ValidaClaveUsuario(clave.Clave->text()), DerechoReimprimir)) return;
  }

  // One new document with the listed lines, each at its unit price.
  p.BotonNuevoClick();
  db::Tabla& d = *p.TablaDeta;
  for (t.First(); !t.Eof(); t.Next()) {
    const QString clave = t.FieldByName(QStringLiteral("CLAVE")).AsString();
    if (!m.concentrado && clave.isEmpty()) continue;
    const Dinero cantidad = DineroDe(t, QStringLiteral("CANTIDAD"));
    const Dinero importe = DineroDe(t, QStringLiteral("PRECIO"));
    // Appended in listing order for concentrado; inserted at the current position otherwise.
    if (m.concentrado)
      d.Append();
    else
      d.Insert();
    PonDinero(d, QStringLiteral("CANTIDAD"), cantidad);
    d.FieldByName(QStringLiteral("CLAVE")).SetAsString(clave);
    if (m.concentrado) {
      d.FieldByName(QStringLiteral("PRODUCTO")).SetAsString(t.FieldByName(QStringLiteral("PRODUCTO")).AsString());
      d.FieldByName(QStringLiteral("UNIDAD")).SetAsString(t.FieldByName(QStringLiteral("PROVE2")).AsString());
      d.FieldByName(QStringLiteral("IMPUESTO")).SetAsString(t.FieldByName(QStringLiteral("IMPUESTO")).AsString());
    }
    // The screen's column handling fills the line from its product.
    p.Detalle->SetSelectedIndex(1);
    if (!m.concentrado) p.Detalle->SetSelectedIndex(2);
    // These fields are written after the column handling, so any price or amount it put in the
    // line is replaced. The listing's PRECIO is the line's amount, so the unit price is amount
    // over quantity: 150 for 3 gives 50. A zero quantity gives a zero price instead of a division.
    PonDinero(d, QStringLiteral("PRECIO"),
              cantidad == Dinero() ? Dinero() : Dinero::DeReal(importe.Real() / cantidad.Real()));
    PonDinero(d, QStringLiteral("IMPORTE"), importe);
    d.Post();
  }
  // These progress messages appear only for concentrado.
  if (m.concentrado) ui::MensajeSimple(QStringLiteral("agrego detalle correcto"));
  // The invoice bills the listed remissions, each taken and marked by it.
  Factura1Click(p, &facturadas);
  if (m.concentrado) ui::MensajeSimple(QStringLiteral("creo factura  correcto"));
  // Leaves the new document the lines were put into.
  p.CancelaMovimiento1Click();
  if (m.concentrado) ui::MensajeSimple(QStringLiteral("actualiza facturad"));
}

}  // namespace

void ExportarDocumento1Click(TFormaCapturaRapida& p) {
  // The cash-box dialog with its number, seller and label widgets hidden; its Formato box holds
  // the destination folder.
  auto caja = std::make_unique<TFormaCaja>(&p);
  for (QWidget* w : {static_cast<QWidget*>(caja->Label1), static_cast<QWidget*>(caja->NumeroCaja),
                     static_cast<QWidget*>(caja->Label4), static_cast<QWidget*>(caja->NoCaja),
                     static_cast<QWidget*>(caja->ClaveVendedor), static_cast<QWidget*>(caja->Label3)})
    w->hide();
  const QString cnf = fs::Une(Programa(), QStringLiteral("Exporta.cnf"));
  // Offers the folder last used, taken from the first line of Exporta.cnf; a file with no line
  // leaves the box empty.
  if (fs::ExisteArchivo(cnf)) caja->Formato->setText(fs::LeeLinea(cnf, 1).value_or(QString()));
  caja->ShowModal();
  const QString carpeta = caja->Formato->text();
  // Tag 1 exports. Each detail line becomes "document,key,quantity,concept", e.g. "A100,7501,2,5",
  // in Windows-1252 and ended by CR LF.
  if (caja->Tag() == 1) {
    QByteArray lineas;
    db::Tabla& d = *p.TablaDeta;
    if (d.Active()) {
      for (d.First(); !d.Eof(); d.Next()) {
        lineas += fs::ACp1252(p.EditCLDOC_F->text() + u',' + d.FieldByName(QStringLiteral("CLAVE")).AsString() +
                              u',' + d.FieldByName(QStringLiteral("CANTIDAD")).AsString() + u',' +
                              QString::number(p.ConceptoMovimiento)) +
                  QByteArrayLiteral("\r\n");
      }
    }
    // One write: the file is made when missing, even with no line.
    fs::AgregaBytes(fs::Une(carpeta, QStringLiteral("Movimientos.mov")), lineas);
  }
  // Saved whatever the Tag, so a folder typed before cancelling is still offered next time.
  fs::ReescribeLineas(cnf, {carpeta});
}

void EscribeMultiDat(const QStringList& lineas) {
  fs::ReescribeLineas(fs::Une(Programa(), QStringLiteral("Multi.dat")), lineas);
}

void ArrancaVentaEnEspera() {
  const QString programa = Programa();
  try {
    // Starts Tolvrin.exe from the program folder, passing the program folder as the second
    // argument.
    proc::Ejecuta(fs::Une(programa, QStringLiteral("Tolvrin.exe")), programa);
  } catch (const std::exception&) {
    // A failed start is not reported.
  }
}

void VentaenEspera1Click(TFormaCapturaRapida& p) {
  try {
    // Multi.dat gets the user, an empty second line, and "Deta".
    EscribeMultiDat({p.usuario->text(), QString(), QStringLiteral("Deta")});
  } catch (const std::exception&) {
    // The held-sale program starts without it.
  }
  ArrancaVentaEnEspera();
}

void ConcentradodeVentassinFacturar1Click(TFormaCapturaRapida& p) { SinFacturar(p, kConcentrado); }
void VentasporFacturar1Click(TFormaCapturaRapida& p) { SinFacturar(p, kPorFacturar); }

void InstalaSinFacturar(TFormaCapturaRapida& p) {
  // Each menu item is found by its object name; a missing one is simply left unbound.
  const std::pair<const char*, void (*)(TFormaCapturaRapida&)> comandos[] = {
      {"ExportarDocumento1", ExportarDocumento1Click},
      {"VentaenEspera1", VentaenEspera1Click},
      {"ConcentradodeVentassinFacturar1", ConcentradodeVentassinFacturar1Click},
      {"VentasporFacturar1", VentasporFacturar1Click},
  };
  for (const auto& [nombre, fn] : comandos) {
    if (QAction* a = p.MainMenu1->findChild<QAction*>(QString::fromLatin1(nombre)))
      p.AsignaComando(a, [&p, fn] { ui::Protege([&] { fn(p); }); });
  }
}
