/*
 * Connects the payables query window to the shared purchase reports: its Reports menu, the table
 * each report row runs over, and the detailed account printout. InstalaReportesCuentasPagar builds
 * the menu from FilasReporteCuentasPagar. Each item, when chosen, builds a VentanaReportesCxP from
 * the window and turns it into a ContextoReporteCompra. It then runs the row's script over the
 * supplier table, over a CUEPAGAR.DBF opened just for that run, or over the receipts table, and
 * refilters the window. The detailed print walks the window's detail rows, prints each one as an
 * account through a TFormaCxPDetalle, and closes that window however the print ends.
 */
#include "purchasing/ReportesCuePagar.h"

#include "foundation/dialogos.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_texto.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "pos/CaptuRap_comun.h"
#include "purchasing/ConsultaCuePagar.h"
#include "purchasing/CxPDetalle.h"
#include "purchasing/ReportesCompras.h"
#include "reports/Consulta.h"
#include "reports/ImpresionRenglones.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <memory>


// Collects the values a report's arguments can use: the company folders, today's date, the current
// supplier key and the current receipt's supplier. letraClave is set only when the receipts table
// is open, and it is taken from the type of its CLPRV_O field.
ContextoReporteCompra ContextoDeCuentasPagar(const VentanaReportesCxP& v) {
  ContextoReporteCompra x;
  x.lugar.carpetas = CarpetasEmpresa();
  x.hoy = fs::Hoy();
  x.proveedor = ValorActualReporte(*v.proveedores, QStringLiteral("CLAVE_P"));
  x.proveedorRecepcion = ValorActualReporte(*v.recepciones, QStringLiteral("CLPRV_O"));
  if (v.recepciones && v.recepciones->Active())
    x.letraClave = AjustaLetraTipo(TipoCampoDe(v.recepciones->FieldByName(QStringLiteral("CLPRV_O")).Tipo()),
                                   QStringLiteral("e"));
  return x;
}

// The context is built again on every run, so it reflects the rows that are current when the item
// is chosen. A movements report gets its own CUEPAGAR.DBF, local to that case and opened in NUCOM
// order. refiltra, when set, runs after every report of any kind.
void EjecutaReporteCuentasPagar(const VentanaReportesCxP& v, const FilaReporteCompra& fila) {
  const ArgumentosReporteCompra a = ArgumentosDeFilaCompra(fila, ContextoDeCuentasPagar(v));
  switch (a.datos) {
    case DatosReporteCompra::Proveedores:
      CorreGuion(a, *v.proveedores);
      break;
    case DatosReporteCompra::Movimientos: {
      db::Tabla movimientos;
      ApuntaTabla(movimientos, QStringLiteral("CUEPAGAR.DBF"));
      movimientos.Open();
      movimientos.SetIndexName(QStringLiteral("NUCOM"));
      CorreGuion(a, movimientos);
      break;
    }
    default:
      CorreGuion(a, *v.recepciones);
      break;
  }
  if (v.refiltra) v.refiltra();
}

void ConsultaCuentasPagar(QWidget* padre, const QString& datos) {
  MuestraConsultaTabla(padre, datos, QStringLiteral("Cuepagar.DBF"), QStringLiteral("cuepagar.dbf"),
                       [&datos](TFormaConsulta& c) {
                         CargaVistasLista(c, datos, QStringLiteral("Cxp.for"), QStringLiteral("Cxp2.for"),
                                          QStringLiteral("Cxp.for"));
                       });
}

// When the printer is not ready, nothing is printed and the account window is not shown. The
// totals line prints the window's captions as text; it does not recompute them.
void ImprimeCuentasDetallado(const ImpresionCuentasDetallado& p) {
  if (!ImpresoraLista()) {
    MuestraMensaje(QStringLiteral("La Impresora No Se Encuentra Lista..."));
    return;
  }
  db::Dataset& cuentas = *p.cuentas;
  cuentas.First();
  IniciaImpresionRenglones(QStringLiteral("Reporte de Cuentas por Cobrar Detallado al Día ") + TextoFecha(fs::Hoy()),
                           p.nombre, 2);
  if (p.muestraCuenta) p.muestraCuenta();
  // The account window goes away however the print ends.
  struct Cierra {
    // This is a reference to p's member, and p outlives the guard.
    const std::function<void()>& cierra;
    ~Cierra() {
      if (cierra) cierra();
    }
  } cierra{p.cierraCuenta};
  // Each detail row's NUCOM_CP is printed as one account, starting from the first row; the dataset
  // is left at its end.
  for (; !cuentas.Eof(); cuentas.Next()) p.imprimeCuenta(cuentas.FieldByName(QStringLiteral("NUCOM_CP")).AsString());
  TerminaImpresionRenglones(p.cargos, p.abonos, p.saldo, u's');
}

VentanaReportesCxP VentanaDeConsultaCxP(TFormaConsultaCuePagar& v) {
  VentanaReportesCxP w;
  w.proveedores = v.TablaProveedo;
  w.recepciones = v.TablaCompras;
  // The lambda keeps a reference to the window, so it is valid only while that window lives.
  w.refiltra = [&v] {
    v.FiltraDocumentosProveedor();
    v.RecalculaSaldoProveedor();
  };
  return w;
}

// A window the program already has is reused and left to the program. Otherwise a new one, owned
// by propia, is created and destroyed when this returns, after cierraCuenta has closed it.
void ImprimeCuentasDetalladoCxP(TFormaConsultaCuePagar& v) {
  // The account window of the program, or one of the print's own.
  std::unique_ptr<TFormaCxPDetalle> propia;
  TFormaCxPDetalle* cuenta = FormaCxPDetalle();
  if (!cuenta) {
    propia = std::make_unique<TFormaCxPDetalle>(&v);
    cuenta = propia.get();
  }
  ImpresionCuentasDetallado p;
  p.cuentas = v.TablaDeta;
  p.nombre = v.Nombre->text();
  p.cargos = v.Cargos->text();
  p.abonos = v.Abonos->text();
  p.saldo = v.Saldo->text();
  p.muestraCuenta = [cuenta] { cuenta->Show(); };
  p.imprimeCuenta = [cuenta](const QString& numero) { cuenta->ImprimeCuentaPagarDocumento(numero); };
  p.cierraCuenta = [cuenta] { cuenta->Close(); };
  ImprimeCuentasDetallado(p);
}

void InstalaReportesCuentasPagar(TFormaConsultaCuePagar& v) {
  TFormaConsultaCuePagar* w = &v;
  auto* menu = new QMenu(QStringLiteral("&Reportes"), v.MainMenu1);
  menu->setObjectName(QStringLiteral("Reportes1"));
  QMenu* ayuda = v.MainMenu1->findChild<QMenu*>(QStringLiteral("Ayuda1"));
  // The Reports menu goes before Help when that menu exists, else at the end of the bar.
  if (ayuda) v.MainMenu1->insertMenu(ayuda->menuAction(), menu);
  else v.MainMenu1->addMenu(menu);
  // Every action's function runs through ui::Protege, and w is the context object of the
  // connection.
  const auto une = [w](QAction* item, const std::function<void()>& fn) {
    ui::Conecta(item, &QAction::triggered, w, [fn] { ui::Protege(fn); });
  };
  une(ui::AccionNombrada(menu, "Consulta1", QStringLiteral("Consulta")),
      [w] { ConsultaCuentasPagar(w, LineaConf(ConfCarpetaDatos)); });
  // The lambda keeps a reference to the row, which stays valid as long as the vector
  // FilasReporteCuentasPagar returns.
  const auto fila = [&](const FilaReporteCompra& f) {
    QAction* item = ui::AccionNombrada(menu, f.clave, QString::fromUtf8(f.titulo.Texto()));
    // The supplier balances are hidden.
    item->setVisible(f.datos != DatosReporteCompra::Proveedores);
    une(item, [w, &f] { EjecutaReporteCuentasPagar(VentanaDeConsultaCxP(*w), f); });
  };
  const QVector<FilaReporteCompra>& filas = FilasReporteCuentasPagar();
  // The menu order is the supplier rows first (all hidden), then the hidden detailed print, then
  // every other row.
  for (const FilaReporteCompra& f : filas)
    if (f.datos == DatosReporteCompra::Proveedores) fila(f);
  QAction* detallado =
      ui::AccionNombrada(menu, "ImprimeCuentasDetallado1", QStringLiteral("&Imprime Cuentas Detallado"));
  detallado->setVisible(false);
  une(detallado, [w] { ImprimeCuentasDetalladoCxP(*w); });
  for (const FilaReporteCompra& f : filas)
    if (f.datos != DatosReporteCompra::Proveedores) fila(f);
}
