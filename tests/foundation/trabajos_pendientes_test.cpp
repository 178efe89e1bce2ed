// The company's unfinished work as other stations find it: a journal of the
// data folder's Pendientes whose window still runs holds its document (the
// message names that window), one whose window died is finished through the
// routine its kind registered, each dead one once, and a journal never
// begun is cleared.

#include "empresa_prueba.h"

#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "platform/fs/Rutas.h"
#include "support/Proceso.h"

#include <QDir>

namespace {

const QString kDocumento = QStringLiteral("REMISION.DBF 7");

QStringList Diarios() {
  return QDir(fs::Local(trabajos::Carpeta(kDatosEmpresa))).entryList({"*.jnl"}, QDir::Files);
}

// A window of this program folder (argumentos: the journal's name, and
// "vive" to stay open until the parent says) begins a change of remission 7
// and leaves it unfinished.
RUTINA_HIJA(DejaCambio) {
  const QString carpeta = trabajos::Carpeta(kDatosEmpresa);
  const QString archivo = trabajos::Archivo(argumentos.value(0));
  trabajos::Reclamo reclamo(carpeta, archivo, true);
  {
    UnidadTrabajo u(carpeta, archivo);
    u.Inicia({{"modo", "cambio"}}, trabajos::Quien("la ventana de venta 2"));
    u.Toma(kDocumento);
  }
  prueba::AvisaPadre("DEJADO");
  if (argumentos.value(1) == "vive") prueba::EsperaPadre();
  return 0;
}

class TrabajosPendientes : public EmpresaPrueba {};

TEST_F(TrabajosPendientes, UnaVentanaVivaDetieneASuDocumentoYUnaMuertaSeTerminaUnaVez) {
  QList<trabajos::Diario> terminados;
  trabajos::Terminador venta("Guardado", [&](const trabajos::Diario& d) {
    terminados << d;
    UnidadTrabajo(d.carpeta, d.archivo).Termina();
  });
  {
    // Alive: its document is refused with its window named; another
    // document, and a look for none, pass it by.
    prueba::ProcesoHijo viva("DejaCambio", {"Guardado2.jnl", "vive"});
    ASSERT_EQ(viva.EsperaLinea(), "DEJADO");
    const trabajos::Desenlace d = trabajos::TerminaMuertos(kDatosEmpresa, kDocumento);
    EXPECT_EQ(d.ajeno, trabajos::MensajeTrabajoAjeno(trabajos::Quien("la ventana de venta 2"), true));
    EXPECT_TRUE(d.ajeno.contains("la ventana de venta 2 del equipo ")) << d.ajeno.toStdString();
    EXPECT_EQ(trabajos::TerminaMuertos(kDatosEmpresa, "REMISION.DBF 8").ajeno, QString());
    EXPECT_EQ(trabajos::TerminaMuertos(kDatosEmpresa).terminados, 0);
    EXPECT_TRUE(terminados.isEmpty());
    viva.Envia("YA");
    EXPECT_EQ(viva.Espera(), 0);
  }
  // Dead: finished once by the routine of its kind, then gone.
  const trabajos::Desenlace d = trabajos::TerminaMuertos(kDatosEmpresa, kDocumento);
  EXPECT_EQ(d.ajeno, QString());
  EXPECT_EQ(d.terminados, 1);
  ASSERT_EQ(terminados.size(), 1);
  EXPECT_EQ(terminados[0].tipo, "Guardado");
  EXPECT_EQ(terminados[0].estacion, 2);
  EXPECT_EQ(terminados[0].documentos, QStringList{kDocumento});
  EXPECT_EQ(Diarios(), QStringList());
  EXPECT_EQ(trabajos::TerminaMuertos(kDatosEmpresa, kDocumento).terminados, 0);
  EXPECT_EQ(terminados.size(), 1);
}

TEST_F(TrabajosPendientes, UnDiarioMuertoDeUnaClaseSinRutinaAquiDetieneSoloASuDocumento) {
  prueba::ProcesoHijo muerta("DejaCambio", {"Factura3.jnl"});
  ASSERT_EQ(muerta.EsperaLinea(), "DEJADO");
  EXPECT_EQ(muerta.Espera(), 0);
  const QString quien = trabajos::Quien("la ventana de venta 2");
  EXPECT_EQ(trabajos::TerminaMuertos(kDatosEmpresa, kDocumento).ajeno, trabajos::MensajeTrabajoAjeno(quien, false));
  EXPECT_EQ(trabajos::TerminaMuertos(kDatosEmpresa, "REMISION.DBF 8").ajeno, QString());
  EXPECT_EQ(Diarios().size(), 1);
}

TEST_F(TrabajosPendientes, UnDiarioNuncaEmpezadoSeBorraYElPropioNoSeMira) {
  const QString carpeta = trabajos::Carpeta(kDatosEmpresa);
  // Made and never begun (its station stopped right there).
  fs::CreaCarpeta(carpeta);
  QFile vacio(fs::Local(fs::Une(carpeta, trabajos::Archivo("Guardado4.jnl"))));
  ASSERT_TRUE(vacio.open(QIODevice::WriteOnly));
  vacio.close();
  // This process's own, begun and held.
  trabajos::Reclamo reclamo(carpeta, trabajos::Archivo("Guardado1.jnl"), true);
  UnidadTrabajo propio(carpeta, trabajos::Archivo("Guardado1.jnl"));
  propio.Inicia({{"modo", "cambio"}}, trabajos::Quien("la ventana de venta 1"));
  propio.Toma(kDocumento);
  bool llamada = false;
  trabajos::Terminador venta("Guardado", [&](const trabajos::Diario&) { llamada = true; });
  const trabajos::Desenlace d = trabajos::TerminaMuertos(kDatosEmpresa, kDocumento);
  EXPECT_EQ(d.ajeno, QString());
  EXPECT_FALSE(llamada);
  EXPECT_EQ(Diarios(), QStringList{trabajos::Archivo("Guardado1.jnl")});
  propio.Termina();
}

}  // namespace
