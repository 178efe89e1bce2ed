// The check of a kind's documents against their movement rows and the
// regeneration of the rows of the listed ones.

#include "foundation/rutinas_bitacora.h"
#include "inventory/DocumentoMovimiento.h"
#include "inventory/RegistroMovimiento.h"
#include "maintenance/PrincipaMI.h"
#include "platform/db/Literales.h"
#include "platform/db/Numeracion.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/ui/ControlesDatos.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"
#include "shell/Principa.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

// The fields a kind's header and lines are read by.
struct CamposDocumento {
  QString numero, estado, fecha, cantidad;
};

// Returns one of two function-level static sets, the purchase one when tipo.compra is set and the
// sale one otherwise, so the reference stays valid for as long as the program runs.
const CamposDocumento& Campos(const TipoDocumentoMI& tipo) {
  static const CamposDocumento venta{QStringLiteral("CLDOC_F"), QStringLiteral("STATU_F"), QStringLiteral("FEDOC_F"),
                                     QStringLiteral("CANTI_FD")};
  static const CamposDocumento compra{QStringLiteral("CLDOC_O"), QStringLiteral("STDOC_O"), QStringLiteral("FEDOC_O"),
                                      QStringLiteral("CANTI_OD")};
  return tipo.compra ? compra : venta;
}

// A movement field copied from the document: from its header or its line.
struct Copia {
  // The movement field that receives the value.
  const char* movimiento;
  // When true the value is read from the header table (TablaE); when false, from the current row
  // of the line table (TablaD).
  bool deEncabezado;
  const char* documento;
};

// Sale documents copy eight fields; CLCOP_MI and CLPRV_MI both take the same header field,
// CLCLI_F.
const Copia kCopiasVenta[] = {{"CLPRO_MI", false, "CLPRO_FD"}, {"DESCR_MI", false, "DEPRO_FD"},
                              {"CLCOP_MI", true, "CLCLI_F"},   {"CLVEN_MI", true, "CLVEN_F"},
                              {"CANTI_MI", false, "CANTI_FD"}, {"PUNIT_MI", false, "PUNPR_FD"},
                              {"COSUN_MI", false, "COPRO_FD"}, {"CLPRV_MI", true, "CLCLI_F"}};
// Purchase documents copy six fields: PUNIT_MI and COSUN_MI both take CUNIT_OD, and neither
// CLVEN_MI nor CLPRV_MI is written.
const Copia kCopiasCompra[] = {{"CLPRO_MI", false, "CLPRO_OD"}, {"DESCR_MI", false, "DESCR_OD"},
                               {"CLCOP_MI", true, "CLPRV_O"},   {"CANTI_MI", false, "CANTI_OD"},
                               {"PUNIT_MI", false, "CUNIT_OD"}, {"COSUN_MI", false, "CUNIT_OD"}};

// Serves three purposes: it is the status value of a cancelled header, the trailing mark of a list
// line for a cancelled document, and the mark that makes GeneraMovimientos keep the existing rows
// and add cancellation rows.
const QString kMarcaCancelacion = QStringLiteral("C");

}  // namespace

// Closes all three tables before reopening them so they point at the new kind's files. The
// movement table opens on its NUDOC_MI index, which the range in LimitaMovimientos depends on. The
// header table is left on its first row, ready for the RevisaMovimientos walk.
void THerramientaMI::AbreTablasDocumento(const TipoDocumentoMI& tipo) {
  for (db::Tabla* tabla : {p_.TablaE, p_.TablaD, p_.TablaMI}) tabla->Close();
  const QString documentos = CarpetaOEditRuta(tipo.encabezado);
  p_.EditClave->SetCampo(Campos(tipo).numero);
  AbreTablaEn(*p_.TablaE, documentos, tipo.encabezado, tipo.tagEncabezado);
  AbreTablaEn(*p_.TablaD, documentos, tipo.partidas, tipo.tagPartidas);
  AbreTablaMI(kTablaMovimientos, QStringLiteral("NUDOC_MI"));
  p_.TablaE->First();
}

// Clears the previous filter before setting the range so that an earlier document's CONTROL filter
// does not carry over. With numero "120" and control "A1", only the lines of document 120 whose
// CONTROL is 'A1' remain; an empty control leaves just the range.
void THerramientaMI::LimitaPartidas(const QString& numero, const QString& control) {
  db::Tabla& partidas = *p_.TablaD;
  partidas.SetFiltered(false);
  partidas.SetFilter(QString());
  partidas.SetRange({numero}, {numero});
  if (control.isEmpty()) return;
  partidas.SetFilter(QStringLiteral("CONTROL=") + db::LiteralApostrofos(control));
  partidas.SetFiltered(true);
}

// The range is on the NUDOC_MI index, so clave has to match the text that GeneraMovimientos writes
// into NUDOC_MI: reference, number, "-", control.
void THerramientaMI::LimitaMovimientos(const QString& clave) { p_.TablaMI->SetRange({clave}, {clave}); }

// One step of a walk over the headers. It returns true at the end; otherwise it checks the current
// header, moves to the next one and returns false, so the caller loops until true.
bool THerramientaMI::RevisaMovimientos(DocumentoMI documento) {
  const TipoDocumentoMI& tipo = TipoMI(documento);
  db::Tabla& encabezados = *p_.TablaE;
  if (encabezados.Eof()) return true;
  // Only invoices made from another document.
  if (documento != DocumentoMI::Factura || !encabezados.FieldByName(QStringLiteral("CLPED_F")).IsNull()) {
    const QString numero = p_.EditClave->text();
    const QString control = encabezados.FieldByName(QStringLiteral("CONTROL")).AsString();
    LimitaPartidas(numero, control);
    // With reference R, number 120 and control A1, the key is "R120-A1".
    LimitaMovimientos(tipo.referencia + numero + u'-' + control);
    const qint64 partidas = p_.TablaD->RecordCount();
    const qint64 filas = p_.TablaMI->RecordCount();
    const bool cancelado = encabezados.FieldByName(Campos(tipo).estado).AsString() == kMarcaCancelacion;
    // A cancelled document needs one row per line for the active pass plus one per line for the
    // cancellation pass. For example, 3 lines and cancelled means 6 rows are expected, so finding
    // 5 lists the document as "120,A1,3,5,C" after tipo.lista.
    if (filas != (cancelado ? 2 * partidas : partidas))
      p_.MemoMov->appendPlainText(QStringLiteral("%1%2,%3,%4,%5%6")
                                      .arg(tipo.lista)
                                      .arg(numero, control)
                                      .arg(partidas)
                                      .arg(filas)
                                      .arg(cancelado ? QStringLiteral(",C") : QString()));
  }
  // The cursor advances for every header, including the invoices that were skipped, so the walk
  // always moves forward.
  encabezados.Next();
  return false;
}

void THerramientaMI::RegeneraMovimientos(DocumentoMI documento, int indice) {
  const TipoDocumentoMI& tipo = TipoMI(documento);
  const CamposDocumento& campos = Campos(tipo);
  // letter + number, control, lines, rows [, "C"]
  const QString linea = LineaLista(indice);
  // Drops the leading character and splits the rest on commas: "X120,A1,3,5,C" gives 120, A1, 3,
  // 5, C.
  const QStringList partes = linea.mid(1).split(u',');
  // Non-numeric text gives 0, which makes the function return at the check below without doing
  // anything.
  const qint64 numero = partes.value(0).toLongLong();
  const QString control = partes.value(1).left(10);
  const bool cancelado = linea.endsWith(kMarcaCancelacion);
  db::Tabla& encabezados = *p_.TablaE;
  // FindKey positions the header table on the document; when the document is not found, nothing is
  // regenerated.
  if (numero == 0 || !encabezados.FindKey({numero})) return;

  const QString texto = QString::number(numero);
  LimitaPartidas(texto, control);
  LimitaMovimientos(tipo.referencia + texto + u'-' + control);
  p_.Label3->setText(encabezados.FieldByName(campos.estado).AsString());
  const QDate fecha = encabezados.FieldByName(campos.fecha).AsDate();
  const QString referencia = tipo.referencia + encabezados.FieldByName(campos.numero).AsString();
  // The active pass runs first because it deletes the rows in the range before writing; running it
  // after the cancellation pass would erase the cancellation rows.
  GeneraMovimientos(tipo.compra, control, QStringLiteral(" "), fecha, referencia, tipo.conceptoActivo);
  if (cancelado)
    GeneraMovimientos(tipo.compra, control, kMarcaCancelacion, fecha, referencia, tipo.conceptoCancelacion);
}

// These two wrappers only fix the compra flag that is passed to GeneraMovimientos.
void THerramientaMI::GeneraMovimientosVenta(const QString& control, const QString& marca, const QDate& fecha,
                                            const QString& referencia, int concepto) {
  GeneraMovimientos(false, control, marca, fecha, referencia, concepto);
}

void THerramientaMI::GeneraMovimientosCompra(const QString& control, const QString& marca, const QDate& fecha,
                                             const QString& referencia, int concepto) {
  GeneraMovimientos(true, control, marca, fecha, referencia, concepto);
}

void THerramientaMI::GeneraMovimientos(bool compra, const QString& control, const QString& marca,
                                       const QDate& fecha, const QString& referencia, int concepto) {
  db::Tabla& encabezado = *p_.TablaE;
  db::Tabla& partidas = *p_.TablaD;
  db::Tabla& movimientos = *p_.TablaMI;
  partidas.First();
  // Only a non-cancellation pass clears the rows in the range that LimitaMovimientos set; a
  // cancellation pass appends next to the rows that are already there.
  if (marca != kMarcaCancelacion) BorraMovimientosRango();

  struct Par {
    db::Campo* destino;
    const db::Campo* origen;
  };
  // Field pairs are resolved once, so each row then copies its values by pointer without looking
  // fields up by name.
  QVector<Par> copias;
  const auto agrega = [&](const auto& lista) {
    for (const Copia& c : lista)
      copias.append(Par{&movimientos.FieldByName(QString::fromLatin1(c.movimiento)),
                        &(c.deEncabezado ? encabezado : partidas).FieldByName(QString::fromLatin1(c.documento))});
  };
  if (compra) agrega(kCopiasCompra);
  else agrega(kCopiasVenta);
  const db::Campo& cantidad = partidas.FieldByName(compra ? QStringLiteral("CANTI_OD") : QStringLiteral("CANTI_FD"));
  const auto campo = [&](const char* nombre) -> db::Campo& {
    return movimientos.FieldByName(QString::fromLatin1(nombre));
  };

  // Rows are appended under the CLDOC_MI index; NUDOC_MI is restored at the end because
  // LimitaMovimientos ranges on it.
  movimientos.SetIndexName(QStringLiteral("CLDOC_MI"));
  {
    // One new movement number for every row of the pass, taken as other
    // stations take theirs.
    const db::Numeracion numeracion(movimientos);
    // All rows written in this pass share this single number.
    const qint64 numero = SiguienteNumeroMovimiento(movimientos);
    // An invalid header date, such as an empty field, is replaced by today's date.
    const QDate dia = fecha.isValid() ? fecha : fs::Ahora().date();
    for (partidas.First(); !partidas.Eof(); partidas.Next()) {
      // Sale lines whose quantity is zero or less get no row; purchase lines always get one.
      if (!compra && cantidad.AsFloat() <= 0) continue;
      movimientos.Append();
      campo("CLDOC_MI").SetAsInteger(numero);
      campo("CONTROL").SetAsString(control);
      campo("TIMOV_MI").SetAsInteger(concepto);
      campo("FEDOC_MI").SetAsDate(dia);
      campo("REFMO_MI").SetAsString(referencia);
      campo("NUDOC_MI").SetAsString(referencia + u'-' + control);
      for (const Par& par : copias) par.destino->SetValue(par.origen->Value());
      campo("NALMA_MI").SetAsInteger(1);
      campo("BANAF_MI").SetAsString(compra ? QStringLiteral("O") : QStringLiteral("F"));
      campo("EXIST_MI").SetAsInteger(0);
      campo("HORAF_F").SetAsInteger(1000);
      movimientos.Post();
      AnotaMovimientoDado(movimientos);
    }
  }
  movimientos.SetIndexName(QStringLiteral("NUDOC_MI"));
}

// Deletes every row in the current range. The loop never calls Next, so it moves forward only by
// deleting and ends when the range is empty. RegistraBorrado runs before each Delete while the row
// can still be read.
void THerramientaMI::BorraMovimientosRango() {
  db::Tabla& movimientos = *p_.TablaMI;
  for (movimientos.First(); !movimientos.Eof();) {
    RegistraBorrado(movimientos);
    movimientos.Delete();
  }
}
