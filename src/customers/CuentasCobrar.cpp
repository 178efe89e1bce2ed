/*
 * Helpers shared by the receivable account windows and the sale screen. They sum an account's
 * movements, turn the sum into a remission's balance and status, show balances and due states in
 * labels, look up concepts, and move an account's rows between control numbers. The usual path is
 * SumaMovimientosCuenta or SumaCuentaDelArchivo, then SaldoRemision, then EscribeSaldoRemision and
 * EstadoPorSaldo on rows the caller holds in edit. Tables opened here live only for the call, and
 * the one function that writes rows waits for locks through EsperaBloqueos.
 */
#include "customers/CuentasCobrar.h"

#include "foundation/rutinas_tablas.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "platform/Error.h"
#include "platform/db/Literales.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/ui/Colores.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <QDateTime>
#include <QLabel>

namespace {

// Amounts are read as floating point and converted to Dinero.
Dinero Importe(const db::Dataset& cuenta, const QString& campo) {
  return Dinero::DeReal(cuenta.FieldByName(campo).AsFloat());
}

}  // namespace

// Column names come from the suffix, so "CC" gives IMCUE_CC, OPERA_CC and FEVEN_CC. Rows C 100, A
// 30 and C 20 give saldo 90, cargos 120, abonos 30 and 3 movements; an empty account gives zeros
// and an empty due date.
SumaCuenta SumaMovimientosCuenta(db::Dataset& cuenta, const QString& sufijo) {
  const QString importeCampo = QStringLiteral("IMCUE_") + sufijo;
  const QString operacion = QStringLiteral("OPERA_") + sufijo;
  const QString vence = QStringLiteral("FEVEN_") + sufijo;
  cuenta.Post();
  SumaCuenta suma;
  for (cuenta.First(); !cuenta.Eof(); cuenta.Next()) {
    const Dinero importe = Importe(cuenta, importeCampo);
    if (cuenta.FieldByName(operacion).AsString() == kOperacionAbono) {
      suma.saldo -= importe;
      suma.abonos += importe;
    } else {
      suma.saldo += importe;
      suma.cargos += importe;
    }
    ++suma.movimientos;
    suma.ultimoVencimiento = cuenta.FieldByName(vence).AsString();
  }
  return suma;
}

SumaCuenta SumaCuentaDelArchivo(const db::Tabla& cuenta, qint64 numero, const QString& sufijo) {
  db::Tabla lectura;
  lectura.SetCarpeta(cuenta.Carpeta());
  lectura.SetNombreTabla(cuenta.NombreTabla());
  lectura.SetReadOnly(true);
  // The index and the range are set after Open, and the range limits the rows to those whose key
  // under that tag equals `numero`.
  lectura.Open();
  lectura.SetIndexName(cuenta.IndexName());
  lectura.SetRange({numero}, {numero});
  if (cuenta.Filtered()) {
    lectura.SetFilter(cuenta.Filter());
    lectura.SetFiltered(true);
  }
  return SumaMovimientosCuenta(lectura, sufijo);
}

QString EstadoVencimiento(const QString& vence, const QDate& hoy) {
  const int dia = DiasDesde1980(vence);
  const int actual = DiasDesde1980(TextoFecha(hoy));
  // A due date of day 100 seen on day 103 gives "vencido  3  dias", and the double spaces are part
  // of the text.
  if (actual < dia) return QStringLiteral("no vencido");
  if (actual == dia) return QStringLiteral("Se vence Hoy");
  return QStringLiteral("vencido  ") + QString::number(actual - dia) + QStringLiteral("  dias");
}

void MuestraVencimientoCuenta(const QLabel& fechaVencimiento, QLabel& tiempo) {
  if (fechaVencimiento.text().isEmpty()) return;
  try {
    tiempo.setText(EstadoVencimiento(fechaVencimiento.text(), fs::Hoy()));
  } catch (const plat::Error&) {
    tiempo.clear();
  }
}

QString TextoSaldoCuenta(Dinero saldo) {
  return FormatoImporte(QStringLiteral("###,###,##0.00"), saldo.Texto(), QStringLiteral("$"));
}

void MuestraEstadoCuenta(QLabel& estado, Dinero saldo) {
  // Zero and negative balances both show as Saldada.
  const bool deudor = saldo > Dinero();
  estado.setText(deudor ? kCuentaDeudora : kCuentaSaldada);
  QPalette paleta = estado.palette();
  paleta.setColor(QPalette::WindowText, ui::ColorQt(deudor ? ui::clRed : ui::clNavy, paleta));
  estado.setPalette(paleta);
}

void MuestraSaldoCuenta(QLabel& saldo, QLabel& saldoE, QLabel& estado, Dinero importe) {
  saldo.setText(TextoSaldoCuenta(importe));
  saldoE.setText(saldo.text());
  MuestraEstadoCuenta(estado, importe);
}

bool BuscaConceptoCuenta(db::Tabla& conceptos, const QString& numero, QString& nombre, QString& tipo) {
  // A closed table is pointed at concepto.dbf and opened here; if pointing it fails, the function
  // returns false without opening.
  if (!conceptos.Active()) {
    try {
      ApuntaTabla(conceptos, QStringLiteral("concepto.dbf"));
    } catch (const plat::Error&) {
      return false;
    }
    conceptos.SetIndexName(QStringLiteral("NUME"));
    AbreTabla(conceptos);
    if (!conceptos.Active()) return false;
  }
  bool esNumero = false;
  // The text is trimmed before conversion, so " 7 " finds concept 7, while an empty or non-numeric
  // text returns false.
  const int n = numero.trimmed().toInt(&esNumero);
  if (!esNumero || !conceptos.FindKey({n})) return false;
  nombre = conceptos.FieldByName(QStringLiteral("CONCE_MO")).AsString();
  tipo = conceptos.FieldByName(QStringLiteral("TIPOO_MO")).AsString();
  return true;
}

void EsperaBloqueos(db::Dataset& tabla) {
  // One handler serves edit, post and delete, and it retries only for the Bloqueado and EnUso
  // error classes.
  const auto espera = [](db::Dataset&, const plat::Error& e) {
    return e.clase() == plat::Clase::Bloqueado || e.clase() == plat::Clase::EnUso ? db::AccionError::Retry
                                                                                   : db::AccionError::Fail;
  };
  tabla.OnEditError = espera;
  tabla.OnPostError = espera;
  tabla.OnDeleteError = espera;
}

QString FiltroControlCuenta(const QString& control) {
  // The control value is quoted by LiteralApostrofos.
  return QStringLiteral("CONTROL =") + db::LiteralApostrofos(control);
}

int CambiaFilasCuenta(const QString& carpetaRemisiones, qint64 numero, const QString& control,
                      const std::function<bool(const db::Dataset& fila)>& elige,
                      const std::function<void(db::Dataset& fila)>& cambia) {
  db::Tabla cuentas;
  cuentas.SetCarpeta(carpetaRemisiones);
  cuentas.SetNombreTabla(kTablaCxCRemision);
  cuentas.SetIndexName(kTagCuentaCobrar);
  EsperaBloqueos(cuentas);
  cuentas.Open();
  cuentas.SetRange({numero}, {numero});
  // The records first: a row changed may leave the filter.
  cuentas.SetFilter(FiltroControlCuenta(control));
  cuentas.SetFiltered(true);
  // Record numbers are gathered under the filter first, and only then are rows changed.
  QList<qint64> registros;
  for (cuentas.First(); !cuentas.Eof(); cuentas.Next())
    if (elige(cuentas)) registros << cuentas.RecNo();
  // The filter is dropped before editing, so moving to a record and posting a new CONTROL does not
  // make the row vanish from the cursor.
  cuentas.SetFiltered(false);
  int cambiadas = 0;
  for (const qint64 registro : registros) {
    if (!cuentas.VeARegistro(registro)) continue;
    cuentas.Edit();
    try {
      // Checked after Edit takes the row's lock, so a row that another station refiled since the
      // first pass is left alone and not counted.
      if (cuentas.FieldByName(QStringLiteral("CONTROL")).AsString() != control) {
        cuentas.Cancel();
        continue;
      }
      cambia(cuentas);
      cuentas.Post();
      ++cambiadas;
    } catch (...) {
      // The row in edit is cancelled before the error goes on, and rows already posted keep their
      // change.
      if (cuentas.State() != db::Dataset::Estado::Navegando) cuentas.Cancel();
      throw;
    }
  }
  return cambiadas;
}

int LlevaFilasCuenta(const QString& carpetaRemisiones, qint64 numero, const QString& anterior, const QString& control) {
  // There is nothing to move when there was no previous control or it did not change, and the
  // table is not opened then.
  if (anterior.isEmpty() || anterior == control) return 0;
  return CambiaFilasCuenta(
      carpetaRemisiones, numero, anterior, [](const db::Dataset&) { return true; },
      [&control](db::Dataset& fila) { fila.FieldByName(QStringLiteral("CONTROL")).SetAsString(control); });
}

// A total of 500 with charges of 50 and payments of 200 (saldo -150) gives 350.00.
Dinero SaldoRemision(Dinero total, const SumaCuenta& suma) { return (total + suma.saldo).Redondeada(2); }

void EscribeSaldoRemision(db::Dataset& encabezado, db::Dataset* primera, Dinero saldo, const SumaCuenta& suma) {
  const Dinero total = Importe(encabezado, QStringLiteral("IMTOD_F"));
  if (primera) {
    primera->FieldByName(QStringLiteral("SALDO_CC")).SetAsString(saldo.Texto());
    if (primera->FieldByName(QStringLiteral("FEVEN_CC")).IsNull())
      primera->FieldByName(QStringLiteral("FEVEN_CC")).SetValue(primera->FieldByName(QStringLiteral("FEAPL_CC")).Value());
    // FEPAG_F is written only when the account has rows.
    encabezado.FieldByName(QStringLiteral("FEPAG_F")).SetAsString(suma.ultimoVencimiento);
  }
  encabezado.FieldByName(QStringLiteral("SALDO_F")).SetAsString(saldo.Texto());
  // With a total of 500 and a balance of 350, ABONO_F becomes 150.
  encabezado.FieldByName(QStringLiteral("ABONO_F")).SetAsString((total - saldo).Texto());
}

QString EstadoPorSaldo(const QString& actual, bool debe) {
  const QString pagada = QStringLiteral("G");
  // "G" with a balance owed becomes empty, empty with nothing owed becomes "G", and "C" stays "C"
  // either way.
  if (debe) return actual == pagada ? QString() : actual;
  return actual.isEmpty() ? pagada : actual;
}

qint64 UltimoCorte(const QString& carpetaDatos) {
  db::Tabla cortes;
  ApuntaTabla(cortes, QStringLiteral("Cortes.DBF"), db::Carpetas{carpetaDatos, {}, {}, {}});
  cortes.SetIndexName(QStringLiteral("CORTE"));
  cortes.SetReadOnly(true);
  cortes.Open();
  // Last moves to the highest CORTE under the tag, and an empty table gives 0.
  cortes.Last();
  if (cortes.IsEmpty()) return 0;
  return cortes.FieldByName(QStringLiteral("CORTE")).AsInteger();
}

qint64 CorteEnCurso(const QString& carpetaDatos) {
  try {
    return UltimoCorte(carpetaDatos);
  } catch (const plat::Error& e) {
    // Only a missing table means no cut was made; any other error goes on to the caller.
    if (e.clase() != plat::Clase::NoExiste) throw;
    return 0;
  }
}

double SelloMomentoCuenta(const QDateTime& momento) {
  // The time part is the elapsed milliseconds over 86400000, so 18:00 adds 0.75 to the day number.
  return NumeroDeFecha(momento.date()) + momento.time().msecsSinceStartOfDay() / 86400000.0;
}
