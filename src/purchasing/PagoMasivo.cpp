#include "purchasing/PagoMasivo.h"

#include "customers/CuentasCobrar.h"
#include "foundation/TomaDocumento.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/rutinas_bitacora.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "pos/CaptuRap_comun.h"
#include "pos/EscrituraGuardado.h"
#include "purchasing/ConsultaCuePagar.h"
#include "purchasing/CuentaPagar.h"
#include "purchasing/DocumentosCompra.h"
#include "shell/LineasConfiguracion.h"

namespace {

const QString kDatoRecepcionPago = QStringLiteral("recepcion");

Dinero ImportePagoMasivo(const db::Dataset& t, const char* campo) {
  return Dinero::DeReal(t.FieldByName(QString::fromLatin1(campo)).AsFloat());
}

void AbrePagoMasivo(db::Tabla& t, const QString& carpeta, const QString& archivo) {
  t.SetCarpeta(carpeta);
  t.SetNombreTabla(archivo);
  EsperaBloqueos(t);
  t.Open();
}

// Pays the plan's receipts in order as the unit `u`, skipping what it says
// is done. Returns the receipts paid, with what each payment row holds.
QList<PagoAplicado> PagaRecepciones(UnidadTrabajo& u, const PlanPagoMasivo& plan,
                                    const std::function<void(const PagoAplicado&)>& aviso) {
  db::Tabla compras, cuentas;
  AbrePagoMasivo(compras, plan.carpetaCompras, plan.tablaCompras);
  AbrePagoMasivo(cuentas, plan.carpetaCuentas, plan.tablaCuentas);
  u.Documento(QStringLiteral("Pago Masivo al proveedor ") + plan.proveedor);
  QList<PagoAplicado> pagadas;
  int k = 0;
  for (const auto& [numero, registro] : plan.recepciones) {
    const QString paso = QString::number(++k);
    const QString pago = QStringLiteral("P") + paso;
    const bool pagadaAntes = u.Hecho(pago);
    // A receipt gone from its record since it was listed is passed by.
    if (!compras.VeARegistro(registro) || compras.FieldByName(QStringLiteral("CLDOC_O")).AsString() != numero) continue;
    const qint64 n = numero.toLongLong();
    compras.Edit();
    Dinero importe;
    try {
      // Held, the receipt is taken for the run: one another station's work
      // took first (a cancel, say) is passed by, unpaid.
      try {
        // What it owes is read below, with it held.
        trabajos::TomaEncabezado(compras, &u, CarpetaDatosEmpresa(),
                                 trabajos::Documento{plan.tablaCompras, kRecepcion, numero},
                                 trabajos::Version::DelBloqueo(), {});
      } catch (const trabajos::Rechazo&) {
        compras.Cancel();
        continue;
      }
      const CuentaCompra cuenta = LeeCuentaPagar(cuentas, n);
      Dinero saldo;
      if (!pagadaAntes) {
        // What it owes, read with the receipt held. A payment row a former
        // run reserved is this one's, whatever the receipt owes now.
        saldo = cuenta.cargo != 0 ? cuenta.saldo : ImportePagoMasivo(compras, "SALDO_O");
        const bool cancelada = compras.FieldByName(QStringLiteral("STDOC_O")).AsString() == QStringLiteral("C");
        if ((cancelada || saldo <= Dinero()) && !u.Reservado(pago)) {
          compras.Cancel();
          continue;
        }
      }
      // Done by a former run, the step stands on the row it appended.
      u.Agrega(cuentas, pago, [&](db::Dataset& c) {
        const auto campo = [&c](const char* nombre) -> db::Campo& { return c.FieldByName(QString::fromLatin1(nombre)); };
        campo("NUCOM_CP").SetAsInteger(n);
        campo("CLPRO_CP").SetAsString(plan.proveedor);
        campo("NOMBR_CP").SetAsString(plan.nombre);
        campo("IMCUE_CP").SetAsString(saldo.Texto());
        campo("ABONO_CP").SetAsString(saldo.Texto());
        campo("TIMOV_CP").SetAsInteger(kConceptoPagoEfectivoCxP);
        campo("FEAPL_CP").SetAsDate(fs::Hoy());
        campo("FEVEN_CP").SetAsDate(fs::Hoy());
        campo("OPERA_CP").SetAsString(kOperacionAbono);
        campo("CONCE_CP").SetAsString(QStringLiteral("Efectivo"));
      });
      importe = ImportePagoMasivo(cuentas, "IMCUE_CP");
      if (cuenta.cargo != 0) {
        // The receipt and its charge row owe what the account adds up to.
        EscrituraGuardado escritura(u, QStringLiteral("A") + paso);
        AsientaCuentaPagar(escritura, cuentas, &compras, n);
      } else {
        u.Cambia(QStringLiteral("R") + paso, compras, [](const db::Dataset& fila) {
          return ValoresFila{{QStringLiteral("ABONO_O"), ImportePagoMasivo(fila, "IMDOC_O").Texto()},
                             {QStringLiteral("SALDO_O"), Dinero().Texto()}};
        });
      }
      if (Editando(compras)) compras.Post();
    } catch (...) {
      if (Editando(compras)) compras.Cancel();
      throw;
    }
    pagadas.append({numero, importe});
    if (aviso && !pagadaAntes) aviso(pagadas.last());
  }
  // The supplier owes what its receipts now owe, whatever was paid.
  db::Tabla proveedores;
  AbrePagoMasivo(proveedores, plan.carpetaCompras, kTablaProveedores);
  EscrituraGuardado escritura(u, QStringLiteral("PRV"));
  AsientaSaldoProveedor(escritura, proveedores, plan.carpetaCompras, plan.proveedor);
  return pagadas;
}

// Ends the unit after `corre`; a run stopped by an error before any write
// leaves nothing pending.
QList<PagoAplicado> CorrePagoMasivo(UnidadTrabajo& u, const std::function<QList<PagoAplicado>()>& corre) {
  QList<PagoAplicado> pagadas;
  try {
    pagadas = corre();
  } catch (...) {
    if (!u.HayEscrituras()) u.Termina();
    throw;
  }
  u.Termina();
  return pagadas;
}

void TerminaPagoPendiente(UnidadTrabajo& u) {
  if (!u.Pendiente()) return;
  const PlanPagoMasivo plan = PlanPagoMasivo::De(u.Inicio());
  QStringList pagadas;
  for (const PagoAplicado& p : CorrePagoMasivo(u, [&] { return PagaRecepciones(u, plan, {}); })) pagadas << p.numero;
  RegistraBitacora(QStringLiteral("Se terminó el Pago Masivo al proveedor %1 que quedó a medias; recepciones: %2")
                       .arg(plan.proveedor, pagadas.join(u',')));
}

}  // namespace

UnidadTrabajo::Datos PlanPagoMasivo::Datos() const {
  UnidadTrabajo::Datos d = {{QStringLiteral("carpetaCompras"), carpetaCompras},
                            {QStringLiteral("tablaCompras"), tablaCompras},
                            {QStringLiteral("carpetaCuentas"), carpetaCuentas},
                            {QStringLiteral("tablaCuentas"), tablaCuentas},
                            {QStringLiteral("proveedor"), proveedor},
                            {QStringLiteral("nombre"), nombre}};
  for (const auto& [numero, registro] : recepciones) d.append({kDatoRecepcionPago, numero + u'\t' + QString::number(registro)});
  return d;
}

PlanPagoMasivo PlanPagoMasivo::De(const UnidadTrabajo::Datos& datos) {
  PlanPagoMasivo p;
  for (const auto& [clave, valor] : datos) {
    if (clave == u"carpetaCompras") p.carpetaCompras = valor;
    else if (clave == u"tablaCompras") p.tablaCompras = valor;
    else if (clave == u"carpetaCuentas") p.carpetaCuentas = valor;
    else if (clave == u"tablaCuentas") p.tablaCuentas = valor;
    else if (clave == u"proveedor") p.proveedor = valor;
    else if (clave == u"nombre") p.nombre = valor;
    else if (clave == kDatoRecepcionPago) p.recepciones.append({valor.section(u'\t', 0, 0), valor.section(u'\t', 1).toLongLong()});
  }
  return p;
}

namespace {

// The journal of `programa`'s runs: in the company's folder of unfinished
// work, where a station of any PC finishes it; in the program folder while
// the data folder cannot be reached.
std::pair<QString, QString> DiarioPago(const QString& programa) {
  const QString datos = CarpetaDatosEmpresa();
  if (datos.isEmpty() || !fs::ExisteCarpeta(datos)) return {programa, kDiarioPagoMasivo};
  return {trabajos::Carpeta(datos), trabajos::Archivo(kDiarioPagoMasivo)};
}

// A dead station's run, of any PC, finished by whichever station looks at
// the company's unfinished work.
const trabajos::Terminador kTerminaPagos(QStringLiteral("PagoMasivo"), [](const trabajos::Diario& d) {
  UnidadTrabajo u(d.carpeta, d.archivo);
  TerminaPagoPendiente(u);
});

}  // namespace

QList<PagoAplicado> AplicaPagoMasivo(const QString& programa, const PlanPagoMasivo& plan,
                                     const std::function<void(const PagoAplicado&)>& aviso) {
  // What dead stations left on these receipts is finished first; a live
  // station's unfinished work on one of them stops the run before it writes.
  for (const auto& [numero, registro] : plan.recepciones) {
    const trabajos::Desenlace d =
        trabajos::TerminaMuertos(CarpetaDatosEmpresa(), trabajos::ClaveDocumento(plan.tablaCompras, numero));
    if (!d.ajeno.isEmpty()) throw plat::Error(plat::Clase::Bloqueado, d.ajeno);
  }
  const auto [carpeta, archivo] = DiarioPago(programa);
  DiarioReclamado diario(carpeta, archivo, true);
  UnidadTrabajo& u = *diario.Unidad();
  TerminaPagoPendiente(u);
  u.Inicia(plan.Datos(), trabajos::Quien(QStringLiteral("el Pago Masivo")));
  return CorrePagoMasivo(u, [&] { return PagaRecepciones(u, plan, aviso); });
}

bool TerminaPagoMasivoPendiente(const QString& programa) {
  // The company's journal of this program folder, then the one an earlier
  // version left in the program folder.
  const std::pair<QString, QString> diarios[] = {DiarioPago(programa), {programa, kDiarioPagoMasivo}};
  bool libres = true;
  for (const auto& [carpeta, archivo] : diarios) {
    DiarioReclamado diario(carpeta, archivo, false);
    if (!diario.Unidad()) {
      libres = false;
      continue;
    }
    TerminaPagoPendiente(*diario.Unidad());
  }
  return libres;
}

trabajos::Desenlace TerminaTrabajosCuentasPagar(const QString& documento,
                                                const std::function<void(const QString&)>& aviso) {
  try {
    TerminaPagoMasivoPendiente(CarpetaPrograma(QString()));
  } catch (const plat::Error& e) {
    if (aviso) aviso(QStringLiteral("No se pudo terminar el Pago Masivo pendiente: ") + e.mensaje());
  }
  return trabajos::TerminaMuertos(CarpetaDatosEmpresa(), documento, aviso);
}
