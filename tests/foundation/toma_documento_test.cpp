// A station takes a document for its work in one step under the lock of
// the document's header row: a claim of another station's work on it,
// alive or dead, refuses it naming that station; the work's own checks,
// made on the row as read there, refuse it too, and so does a row of
// another version than the one the work's plan was made from (its
// control, status, invoice marks), unless the work makes its plan from
// the row as read there; otherwise the claim is in
// the work's journal when the step returns, where every other station
// looks for it. Refused, nothing is claimed and the row is free; taken,
// the row is left as asked (free, being edited, or kept locked), and a
// work that took it before goes on without its checks.

#include "empresa_prueba.h"

#include "foundation/TomaDocumento.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "foundation/ValoresFila.h"
#include "platform/db/Tabla.h"
#include "support/Proceso.h"

#include <functional>
#include <memory>
#include <optional>

namespace toma_documento_base {

const trabajos::Documento kRemision{"Remision.dbf", "Remisión", "7"};
const QString kClave = kRemision.Clave();
const QString kCancelada = QStringLiteral("La Factura Ya Fue Cancelada");

// A window of another station begins a work that holds the document
// `argumentos[1]` in journal `argumentos[0]`, says "TOMADO" and, with
// `argumentos[2]` "vive", stays until the parent says.
RUTINA_HIJA(TrabajoSobreDocumento) {
  const QString carpeta = trabajos::Carpeta(kDatosEmpresa);
  const QString archivo = trabajos::Archivo(argumentos.value(0));
  trabajos::Reclamo reclamo(carpeta, archivo, true);
  {
    UnidadTrabajo u(carpeta, archivo);
    u.Inicia({{"modo", "cancelacion"}}, trabajos::Quien("la ventana de venta 2"));
    u.Toma(argumentos.value(1));
  }
  prueba::AvisaPadre("TOMADO");
  if (argumentos.value(2) == "vive") prueba::EsperaPadre();
  return 0;
}

// The remission header table of the company, remission 7 in it with the
// status given, control 40, not invoiced.
void CreaRemision(const QString& estado) {
  db::Tabla::Crea(kDatosEmpresa, "Remision.dbf",
                  {{"CLDOC_F", 'N', 10, 0}, {"CONTROL", 'N', 10, 0}, {"STATU_F", 'C', 1, 0}, {"REMIS_F", 'C', 8, 0}});
  db::Tabla t;
  t.SetCarpeta(kDatosEmpresa);
  t.SetNombreTabla("Remision.dbf");
  t.Open();
  t.Append();
  t.FieldByName("CLDOC_F").SetAsInteger(7);
  t.FieldByName("CONTROL").SetAsInteger(40);
  t.FieldByName("STATU_F").SetAsString(estado);
  t.Post();
}

std::unique_ptr<db::Tabla> Abre() {
  auto t = std::make_unique<db::Tabla>();
  t->SetCarpeta(kDatosEmpresa);
  t->SetNombreTabla("Remision.dbf");
  t->Open();
  t->First();
  return t;
}

// Whether another handle can put remission 7 into edit now.
bool Libre() {
  auto otra = Abre();
  try {
    otra->Edit();
  } catch (const plat::Error& e) {
    if (e.clase() == plat::Clase::Bloqueado) return false;
    throw;
  }
  otra->Cancel();
  return true;
}

struct Caso {
  const char* nombre;
  QString estado;          // the remission's status
  QString ajeno;           // the document another station's work holds ("" none)
  bool ajenoVive = false;  // that station still runs
  bool tomadoAntes = false;  // this work took the document before (a run again)
  trabajos::Queda queda = trabajos::Queda::Suelto;
  QString rechazo;  // what the step says; "" when it takes the document
  // What the work's plan read: "" the row as it is, "control" control 39,
  // "factura" invoiced already (REMIS_F "F3"), "sinControl" control 39 but
  // the control decided under the lock, "bloqueo" nothing (the plan made
  // from the row under the lock), "ninguna" a plan that recorded none.
  QString leida;
};

// The version a case's plan read.
trabajos::Version Leida(const QString& como, const db::Dataset& fila) {
  const trabajos::Version tal = trabajos::Version::De(fila);
  ValoresFila valores{{"CONTROL", qint64{40}}, {"STATU_F", fila.FieldByName("STATU_F").AsString()}, {"REMIS_F", {}}};
  if (como == "control" || como == "sinControl") valores[0].second = qint64{39};
  if (como == "factura") valores[2].second = QStringLiteral("F3");
  if (como == "bloqueo") return trabajos::Version::DelBloqueo();
  if (como == "ninguna") return trabajos::Version::DeTexto({});
  // Kept in a plan's journal and read back, as a work run again reads it.
  const trabajos::Version v = trabajos::Version::DeTexto(
      como.isEmpty() ? tal.Texto() : trabajos::Version::De(valores).Texto());
  return como == "sinControl" ? v.Sin("CONTROL") : v;
}

class TomaDocumento : public EmpresaPrueba, public ::testing::WithParamInterface<Caso> {};

TEST_P(TomaDocumento, SeTomaBajoElBloqueoDelEncabezadoOSeDiceQuienLoTiene) {
  const Caso& caso = GetParam();
  CreaRemision(caso.estado);
  const QString quien = trabajos::Quien("la ventana de venta 2");
  std::optional<prueba::ProcesoHijo> otra;
  if (!caso.ajeno.isEmpty()) {
    otra.emplace("TrabajoSobreDocumento", QStringList{"Guardado2.jnl", caso.ajeno, caso.ajenoVive ? "vive" : ""});
    ASSERT_EQ(otra->EsperaLinea(), "TOMADO");
    if (!caso.ajenoVive) {
      EXPECT_EQ(otra->Espera(), 0);
    }
  }
  const QString carpeta = trabajos::Carpeta(kDatosEmpresa);
  trabajos::Reclamo reclamo(carpeta, trabajos::Archivo("Guardado1.jnl"), true);
  UnidadTrabajo u(carpeta, trabajos::Archivo("Guardado1.jnl"));
  u.Inicia({{"modo", "cancelacion"}}, trabajos::Quien("la ventana de venta 1"));
  if (caso.tomadoAntes) {
    u.Toma(kClave);
    u.Asegura();
  }
  auto encabezado = Abre();
  int revisiones = 0;
  QString dicho;
  try {
    trabajos::TomaEncabezado(
        *encabezado, &u, kDatosEmpresa, kRemision, Leida(caso.leida, *encabezado),
        [&](const db::Dataset& fila) {
          ++revisiones;
          if (fila.FieldByName("STATU_F").AsString() == "C") throw trabajos::Rechazo(kCancelada);
        },
        caso.queda);
  } catch (const trabajos::Rechazo& r) {
    dicho = r.mensaje();
  }
  QString esperado = caso.rechazo;
  if (esperado == "vivo") esperado = trabajos::MensajeTrabajoAjeno(quien, true, kRemision.Nombre());
  if (esperado == "muerto") esperado = trabajos::MensajeTrabajoAjeno(quien, false, kRemision.Nombre());
  if (caso.rechazo == "vivo") {
    EXPECT_TRUE(esperado.startsWith("La Remisión 7 tiene un trabajo sin terminar de "));
  }
  if (esperado == "cambio") {
    esperado = trabajos::MensajeCambiado(kRemision);
    EXPECT_EQ(esperado,
              "La Remisión 7 cambió en otra estación: vuelva a mostrar el documento y repita la operación");
  }
  EXPECT_EQ(dicho, esperado);
  // The checks run only when no claim stands in the way and the work had
  // not taken it.
  EXPECT_EQ(revisiones, caso.tomadoAntes || esperado.contains("tiene un trabajo sin terminar") ? 0 : 1);
  // The claim is in the journal file, as other stations read it, only when
  // taken.
  EXPECT_EQ(UnidadTrabajo::LeeResumen(u.Ruta()).documentos.contains(kClave), esperado.isEmpty());
  const bool tomado = esperado.isEmpty();
  EXPECT_EQ(encabezado->State() == db::Dataset::Estado::Editando,
            tomado && (caso.queda == trabajos::Queda::Retenido ||
                       (!caso.tomadoAntes && caso.queda == trabajos::Queda::Editando)));
  EXPECT_EQ(Libre(), !tomado || caso.queda == trabajos::Queda::Suelto || caso.tomadoAntes);
  if (otra && caso.ajenoVive) {
    otra->Envia("YA");
    EXPECT_EQ(otra->Espera(), 0);
  }
  if (encabezado->State() == db::Dataset::Estado::Editando) encabezado->Cancel();
  encabezado->SueltaRetenidos();
  u.Termina();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TomaDocumento,
    ::testing::Values(Caso{"Libre", "", "", false, false, trabajos::Queda::Suelto, "", ""},
                      Caso{"LibreEditando", "", "", false, false, trabajos::Queda::Editando, "", ""},
                      Caso{"LibreRetenido", "", "", false, false, trabajos::Queda::Retenido, "", ""},
                      Caso{"OtroDocumentoTomado", "", "REMISION.DBF 8", true, false, trabajos::Queda::Editando, "", ""},
                      Caso{"TomadoPorUnaEstacionViva", "", kClave, true, false, trabajos::Queda::Editando, "vivo", ""},
                      Caso{"TomadoPorUnaEstacionMuerta", "", kClave, false, false, trabajos::Queda::Retenido, "muerto", ""},
                      Caso{"YaCancelado", "C", "", false, false, trabajos::Queda::Editando, kCancelada, ""},
                      Caso{"TomadoAntesPorEsteTrabajo", "C", "", false, true, trabajos::Queda::Editando, "", ""},
                      Caso{"OtroControl", "", "", false, false, trabajos::Queda::Retenido, "cambio", "control"},
                      Caso{"FacturadaDesdeElPlan", "", "", false, false, trabajos::Queda::Editando, "cambio",
                           "factura"},
                      Caso{"CanceladaDesdeElPlanLoDiceSuRevision", "C", "", false, false, trabajos::Queda::Editando,
                           kCancelada, "control"},
                      Caso{"ControlDecididoBajoElBloqueo", "", "", false, false, trabajos::Queda::Suelto, "",
                           "sinControl"},
                      Caso{"PlanHechoBajoElBloqueo", "", "", false, false, trabajos::Queda::Suelto, "", "bloqueo"},
                      Caso{"PlanSinVersion", "", "", false, false, trabajos::Queda::Suelto, "cambio", "ninguna"},
                      Caso{"OtroControlTomadoAntes", "", "", false, true, trabajos::Queda::Editando, "", "control"}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

}  // namespace toma_documento_base
