#include "customers/PagoRemision.h"

#include "customers/CuentasCobrar.h"
#include "foundation/AvisosTrabajo.h"
#include "foundation/TomaDocumento.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_tablas.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "shell/LineasConfiguracion.h"

#include <memory>

namespace {

const QString kDiarioPagos = QStringLiteral("PagoRemision%1.jnl");
const QString kTipoPagos = QStringLiteral("PagoRemision");
const QString kValor = QStringLiteral("v:");

QString TextoComando(PlanPagoRemision::Comando c) {
  switch (c) {
    case PlanPagoRemision::Comando::Nuevo: return QStringLiteral("nuevo");
    case PlanPagoRemision::Comando::Cambio: return QStringLiteral("cambio");
    case PlanPagoRemision::Comando::Borra: break;
  }
  return QStringLiteral("borra");
}

db::Campo& CampoPago(db::Dataset& t, const char* nombre) { return t.FieldByName(QString::fromLatin1(nombre)); }

Dinero ImportePago(const db::Dataset& t, const char* nombre) {
  return Dinero::DeReal(t.FieldByName(QString::fromLatin1(nombre)).AsFloat());
}

// A table of the payment opened with the table layer's wait: one another
// station still holds is an error naming it, followed by `sinHacer`
// (AbreTablasTrabajo), which stops the payment.
void AbrePago(db::Tabla& t, const QString& carpeta, const QString& archivo, const QString& tag,
              const QString& sinHacer) {
  t.SetCarpeta(carpeta);
  t.SetNombreTabla(archivo);
  t.SetIndexName(tag);
  EsperaBloqueos(t);
  AbreTablasTrabajo({&t}, sinHacer);
}

trabajos::Documento RemisionPagada(const PlanPagoRemision& plan) {
  return {plan.tablaEncabezado, QStringLiteral("Remisión"), plan.numero};
}

// The folder of the company's unfinished work, where a station of any PC
// finishes a payment's journal.
QString CarpetaPagos() { return trabajos::Carpeta(CarpetaDatosEmpresa()); }

// Runs to its end what `u` holds pending.
void TerminaPagoRemision(UnidadTrabajo& u) {
  if (!u.Pendiente()) return;
  const std::optional<PlanPagoRemision> plan = PlanPagoRemision::De(u.Inicio());
  if (!plan) {
    u.Termina();
    return;
  }
  try {
    EscribePagoRemision(u, *plan);
  } catch (const trabajos::Rechazo&) {
    // Refused before any write: nothing to finish.
    if (u.HayEscrituras()) throw;
  }
  u.Termina();
}

// A dead station's payment, of any PC, finished by whichever station looks
// at the company's unfinished work.
const trabajos::Terminador kTerminaPagos(kTipoPagos, [](const trabajos::Diario& d) {
  UnidadTrabajo u(d.carpeta, d.archivo);
  const QString documento = u.Documento();
  TerminaPagoRemision(u);
  RegistraBitacora(QStringLiteral("Se terminó el movimiento de cuenta de %1, que %2 dejó a medias al detenerse")
                       .arg(documento.isEmpty() ? QStringLiteral("una remisión") : documento,
                            d.quien.isEmpty() ? QStringLiteral("otra estación") : d.quien));
});

}  // namespace

UnidadTrabajo::Datos PlanPagoRemision::Datos() const {
  UnidadTrabajo::Datos d = {{QStringLiteral("comando"), TextoComando(comando)},
                            {QStringLiteral("cuentas"), carpetaCuentas},
                            {QStringLiteral("carpetaEncabezado"), carpetaEncabezado},
                            {QStringLiteral("tablaEncabezado"), tablaEncabezado},
                            {QStringLiteral("numero"), numero},
                            {QStringLiteral("registro"), QString::number(registro)},
                            {QStringLiteral("control"), control},
                            {QStringLiteral("fila"), QString::number(fila)}};
  for (const auto& [campo, valor] : valores) d.append({kValor + campo, CodificaValor(valor)});
  return d;
}

std::optional<PlanPagoRemision> PlanPagoRemision::De(const UnidadTrabajo::Datos& datos) {
  PlanPagoRemision p;
  bool esPago = false;
  for (const auto& [clave, valor] : datos) {
    if (clave.startsWith(kValor)) p.valores.append({clave.mid(kValor.size()), DecodificaValor(valor)});
    else if (clave == u"comando") {
      esPago = true;
      p.comando = valor == u"nuevo" ? Comando::Nuevo : valor == u"cambio" ? Comando::Cambio : Comando::Borra;
    } else if (clave == u"cuentas") p.carpetaCuentas = valor;
    else if (clave == u"carpetaEncabezado") p.carpetaEncabezado = valor;
    else if (clave == u"tablaEncabezado") p.tablaEncabezado = valor;
    else if (clave == u"numero") p.numero = valor;
    else if (clave == u"registro") p.registro = valor.toLongLong();
    else if (clave == u"control") p.control = valor;
    else if (clave == u"fila") p.fila = valor.toLongLong();
  }
  if (!esPago) return std::nullopt;
  return p;
}

QString MovimientoDeRemision(const QString& numero) {
  return QStringLiteral("el movimiento de la cuenta de la Remisión %1").arg(numero.trimmed());
}

QString RemisionCanceladaSinPagos(const QString& numero) {
  return QStringLiteral("La Remisión %1 está cancelada: su cuenta no admite movimientos").arg(numero.trimmed());
}

QString MovimientoDeCorteCerrado(const QString& numero) {
  return QStringLiteral("El movimiento de la Remisión %1 ya se contó en un corte de caja cerrado: no se puede cambiar "
                        "ni eliminar. Registre otro movimiento que lo corrija")
      .arg(numero.trimmed());
}

void EscribePagoRemision(UnidadTrabajo& u, const PlanPagoRemision& plan) {
  const trabajos::Documento documento = RemisionPagada(plan);
  u.Documento(documento.tipo + u' ' + plan.numero);
  // Both tables it writes are open before its first write, or it is
  // refused naming the busy one, nothing written.
  const QString sinHacer = u.HayEscrituras() ? QString() : QStringLiteral("; no se guardó el movimiento de la cuenta");
  db::Tabla encabezado, cuentas;
  AbrePago(encabezado, plan.carpetaEncabezado, plan.tablaEncabezado, {}, sinHacer);
  AbrePago(cuentas, plan.carpetaCuentas, kTablaCxCRemision, kTagCuentaCobrar, sinHacer);
  if (!encabezado.VeARegistro(plan.registro) || CampoPago(encabezado, "CLDOC_F").AsString() != plan.numero.trimmed())
    throw trabajos::Rechazo(QStringLiteral("%1 ya no existe").arg(documento.Nombre()), plat::Clase::NoExiste);
  // Taken with its header held to the end of the unit: a cancelled one
  // takes no movement; the row and the balance take the control it holds
  // under the lock, and the balance is summed from the rows there.
  trabajos::TomaEncabezado(
      encabezado, &u, CarpetaDatosEmpresa(), documento, trabajos::Version::DelBloqueo(),
      [&](const db::Dataset& fila) {
        if (fila.FieldByName(QStringLiteral("STATU_F")).AsString() == u"C")
          throw trabajos::Rechazo(RemisionCanceladaSinPagos(plan.numero));
        // A movement a closed cut counted stays as that cut reported it.
        if (plan.comando == PlanPagoRemision::Comando::Nuevo || u.HayEscrituras() || !cuentas.VeARegistro(plan.fila))
          return;
        const db::Campo* corte = cuentas.FindField(QStringLiteral("CORTE"));
        if (corte && !corte->IsNull() && corte->AsInteger() < CorteEnCurso(CarpetaDatosEmpresa()))
          throw trabajos::Rechazo(MovimientoDeCorteCerrado(plan.numero));
      },
      trabajos::Queda::Editando);
  try {
    const QString control = CampoPago(encabezado, "CONTROL").AsString();
    const qint64 numero = plan.numero.toLongLong();
    // Rows the window wrote under the control it loaded go to the one the
    // remission holds now (a change of it saved since).
    u.Fija(QStringLiteral("LL"), [&] { LlevaFilasCuenta(plan.carpetaCuentas, numero, plan.control, control); });
    const auto movimiento = [&] {
      if (!cuentas.VeARegistro(plan.fila) || CampoPago(cuentas, "NUFAC_CC").AsInteger() != numero)
        throw plat::Error(plat::Clase::NoExiste,
                          QStringLiteral("El movimiento ya no está en la cuenta de %1").arg(documento.Nombre()));
    };
    switch (plan.comando) {
      case PlanPagoRemision::Comando::Nuevo:
        u.Agrega(cuentas, QStringLiteral("M"), [&](db::Dataset& fila) {
          EscribeValores(fila, plan.valores);
          CampoPago(fila, "NUFAC_CC").SetAsInteger(numero);
          if (!control.isEmpty()) CampoPago(fila, "CONTROL").SetAsString(control);
        });
        break;
      case PlanPagoRemision::Comando::Cambio:
        u.Fija(QStringLiteral("M"), [&] {
          movimiento();
          cuentas.Edit();
          try {
            for (const auto& [campo, valor] : plan.valores)
              if (campo.compare(u"NUFAC_CC", Qt::CaseInsensitive) != 0 && campo.compare(u"CONTROL", Qt::CaseInsensitive) != 0)
                cuentas.FieldByName(campo).SetValue(valor);
            cuentas.Post();
          } catch (...) {
            if (cuentas.State() != db::Dataset::Estado::Navegando) cuentas.Cancel();
            throw;
          }
        });
        break;
      case PlanPagoRemision::Comando::Borra:
        // Logged once, then deleted; a run again finds it gone.
        u.Aplica(
            QStringLiteral("BR"),
            [&] {
              if (cuentas.VeARegistro(plan.fila)) RegistraBorrado(cuentas);
              return QStringList();
            },
            [] { return QStringList(); });
        u.Fija(QStringLiteral("M"), [&] {
          if (cuentas.VeARegistro(plan.fila) && CampoPago(cuentas, "NUFAC_CC").AsInteger() == numero) cuentas.Delete();
        });
        break;
    }
    // The balance the rows leave, into the first row and the header
    // together, the header held since the claim.
    u.Fija(QStringLiteral("S"), [&] {
      if (encabezado.State() == db::Dataset::Estado::Navegando) encabezado.Edit();
      cuentas.SetRange({numero}, {numero});
      if (!control.isEmpty()) {
        cuentas.SetFilter(FiltroControlCuenta(control));
        cuentas.SetFiltered(true);
      }
      const SumaCuenta suma = SumaCuentaDelArchivo(cuentas, numero);
      const Dinero total = ImportePago(encabezado, "IMTOD_F");
      const Dinero saldo = SaldoRemision(total, suma);
      const bool conMovimientos = suma.movimientos > 0;
      // Without movements, a header never stored, or stored as owing its
      // total, keeps its amounts.
      const bool guarda = conMovimientos || !(CampoPago(encabezado, "SALDO_F").IsNull() ||
                                              (ImportePago(encabezado, "SALDO_F") == saldo &&
                                               ImportePago(encabezado, "ABONO_F") == total - saldo));
      try {
        if (conMovimientos) {
          cuentas.First();
          cuentas.Edit();
        }
        if (guarda) EscribeSaldoRemision(encabezado, conMovimientos ? &cuentas : nullptr, saldo, suma);
        db::Campo& estado = CampoPago(encabezado, "STATU_F");
        const QString nuevo = EstadoPorSaldo(estado.AsString(), saldo > Dinero());
        if (nuevo.isEmpty()) estado.Clear();
        else estado.SetAsString(nuevo);
        if (conMovimientos) cuentas.Post();
        encabezado.Post();
      } catch (...) {
        if (cuentas.State() != db::Dataset::Estado::Navegando) cuentas.Cancel();
        throw;
      }
    });
  } catch (...) {
    if (encabezado.State() != db::Dataset::Estado::Navegando) encabezado.Cancel();
    throw;
  }
}

void AplicaPagoRemision(const PlanPagoRemision& plan) {
  // The first journal of this program folder's payments no other window
  // holds ("PagoRemision1.jnl", "PagoRemision2.jnl"...): two account windows
  // of one PC pay at once, each under its own.
  std::unique_ptr<DiarioReclamado> diario;
  QString archivo;
  for (int n = 1; !diario || !diario->Unidad(); ++n) {
    archivo = trabajos::Archivo(kDiarioPagos.arg(n));
    diario = std::make_unique<DiarioReclamado>(CarpetaPagos(), archivo, false);
  }
  UnidadTrabajo& u = *diario->Unidad();
  TerminaPagoRemision(u);
  u.Inicia(plan.Datos(), trabajos::Quien(QStringLiteral("la ventana Cuentas X Cobrar")));
  try {
    EscribePagoRemision(u, plan);
  } catch (const plat::Error& e) {
    if (!u.HayEscrituras()) {
      u.Termina();
      throw;
    }
    // Begun, the movement stays with its journal: told as unfinished, so
    // it is not typed again, and finished by the next look at the account.
    throw PagoDetenido(e.clase(),
                       trabajos::TextoDetenido(trabajos::Obra::Guardado, MovimientoDeRemision(plan.numero), e.mensaje(),
                                               QStringLiteral("se terminará al volver a mostrar la cuenta")),
                       archivo);
  } catch (...) {
    if (!u.HayEscrituras()) u.Termina();
    throw;
  }
  u.Termina();
}
