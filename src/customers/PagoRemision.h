#pragma once
// A movement of a remission's receivable account (a payment, a charge)
// added, changed or deleted as one unit of work under the remission's
// claim, with the balance it leaves: the remission taken under its
// header's lock (trabajos::TomaEncabezado: one cancelled, or held by
// another station's work, refuses it before anything is written), the
// movement row written, then the balance summed from the rows as the file
// holds them and stored, with the header still held, into the account's
// first row (SALDO_CC) and the header (SALDO_F, ABONO_F, FEPAG_F, the paid
// mark), so the rows and the balance never disagree. The unit is journaled
// in the company's folder of unfinished work (UnidadTrabajo.h): a station
// killed in the middle leaves it to the next station of any PC that
// starts, looks at the account or touches the remission, which finishes
// it once.
//
//   PlanPagoRemision plan;               // fixed before any write
//   plan.comando = PlanPagoRemision::Comando::Nuevo;
//   plan.valores = {{"TIMOV_CC", "3"}, {"IMCUE_CC", "20"}, ...};
//   AplicaPagoRemision(plan);            // a trabajos::Rechazo, nothing written, when refused
//
// The row takes the control the header holds under its lock: rows the
// account window wrote under the control it loaded (before a change of
// the remission filed it under another) go there first.

#include "foundation/UnidadTrabajo.h"
#include "foundation/ValoresFila.h"
#include "platform/Error.h"

#include <QString>

#include <optional>

struct PlanPagoRemision {
  enum class Comando { Nuevo, Cambio, Borra };
  Comando comando = Comando::Nuevo;
  QString carpetaCuentas;     // the folder of the remission accounts (CucobrarRemision.DBF)
  QString carpetaEncabezado;  // the remission's header table
  QString tablaEncabezado;
  QString numero;             // CLDOC_F
  qint64 registro = 0;        // the header's record
  QString control;            // the control the account window loaded the account under
  qint64 fila = 0;            // Cambio, Borra: the movement's record
  ValoresFila valores;        // Nuevo, Cambio: the movement's fields as typed

  UnidadTrabajo::Datos Datos() const;
  // The plan of a journal a payment began; nullopt for another work's.
  static std::optional<PlanPagoRemision> De(const UnidadTrabajo::Datos& datos);
};

// What a payment of a cancelled remission is told.
QString RemisionCanceladaSinPagos(const QString& numero);
// What a change or delete of a movement a closed cash cut counted is told.
QString MovimientoDeCorteCerrado(const QString& numero);

// Runs the plan through this program folder's payment journal (a dead
// run of it finished first): the unit begun, written and ended. A
// trabajos::Rechazo (the remission cancelled, held by another station,
// gone) leaves nothing written; another error after the first write leaves
// the unit for the next station to finish, and reaches the caller.
// The error that left the unit begun is a PagoDetenido, its text saying
// the movement is kept and how it is finished, `diario` the name of the
// journal that keeps it (as trabajos::SinTerminar lists it).
struct PagoDetenido : plat::Error {
  PagoDetenido(plat::Clase clase, const QString& texto, QString diario_)
      : plat::Error(clase, texto), diario(std::move(diario_)) {}
  QString diario;
};
// The movement of the account of remission `numero`, as its user is told
// of it ("el movimiento de la cuenta de la Remisión 5").
QString MovimientoDeRemision(const QString& numero);
void AplicaPagoRemision(const PlanPagoRemision& plan);

// Writes the plan as the unit `u` (begun with plan.Datos()), skipping what
// it says is done.
void EscribePagoRemision(UnidadTrabajo& u, const PlanPagoRemision& plan);
