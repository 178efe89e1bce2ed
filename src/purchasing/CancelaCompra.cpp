#include "purchasing/CancelaCompra.h"

#include "foundation/TomaDocumento.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/rutinas_bitacora.h"
#include "inventory/EdicionFila.h"
#include "inventory/RegistroProducto.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/TotalesProveedor.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "pos/EscrituraGuardado.h"
#include "purchasing/CuentaPagar.h"
#include "purchasing/DocumentosCompra.h"
#include "purchasing/EfectosRecepcion.h"
#include "purchasing/GuardaCompra.h"

#include <memory>
#include <optional>

namespace {

const QString kModo = QStringLiteral("modo");
const QString kCancelacion = QStringLiteral("cancelacion");
const QString kEliminacion = QStringLiteral("eliminacion");
const QString kMarcaCancelada = QStringLiteral("C");

// Sets the fields of the current row (put into edit unless it is); the row
// is given back on an error.
void FijaFila(db::Tabla& t, const QList<std::pair<const char*, QString>>& valores) {
  if (t.State() == db::Dataset::Estado::Navegando) t.Edit();
  try {
    for (const auto& [campo, valor] : valores) t.FieldByName(QString::fromLatin1(campo)).SetAsString(valor);
    t.Post();
  } catch (...) {
    t.Cancel();
    throw;
  }
}

// Stands the header table (on its number tag) on the plan's document: among
// the rows of its number, the one of its control.
void BuscaEncabezado(db::Tabla& encabezado, const PlanCancelacionCompra& plan) {
  const qint64 numero = plan.numero.toLongLong();
  encabezado.SetRange({numero}, {numero});
  for (encabezado.First(); !encabezado.Eof(); encabezado.Next())
    if (encabezado.FieldByName(QStringLiteral("CONTROL")).AsString() == plan.control) return;
  throw plat::Error(plat::Clase::NoExiste,
                    QStringLiteral("El documento %1 ya no existe en %2").arg(plan.numero, plan.tablaEncabezado));
}

// What a receipt's lines of the plan's version took, given back as steps
// named from `prefijo` (EfectosRecepcion.h): the rows it changes taken
// before the first write of the cancel or delete (Toma, under the header's
// lock as its checks are made; again by a run that finishes it), so a
// product another station holds past the wait refuses it with nothing
// written.
class LineasDevueltas {
 public:
  LineasDevueltas(UnidadTrabajo& u, const QString& prefijo, const PlanCancelacionCompra& plan)
      : devolucion_(u, prefijo,
                    {plan.numero, plan.control, plan.carpetaDatos, plan.carpetaInventario, plan.carpetaDatos,
                     plan.tablaPartidas, plan.carpetaDatos, plan.tablaEncabezado}),
        productos_(AbreTablaCompra(plan.carpetaInventario, kTablaProductos, kTagClaveProducto)),
        kardex_(AbreTablaCompra(plan.carpetaInventario, kTablaKardex, kTagKardex)) {}

  // The products' rows, and with `proveedores` standing on the supplier's
  // row, that one too.
  void Toma(db::Tabla* proveedores = nullptr) {
    if (tomadas_) return;
    RetieneProductos(*productos_, kardex_.get(), devolucion_.Claves());
    if (proveedores) {
      try {
        RetieneFila(*proveedores, QStringLiteral("El proveedor %1 está en uso en otra estación")
                                      .arg(proveedores->FieldByName(QStringLiteral("CLAVE_P")).AsString()));
      } catch (...) {
        productos_->SueltaRetenidos();
        kardex_->SueltaRetenidos();
        throw;
      }
    }
    tomadas_ = true;
  }
  bool Tomadas() const { return tomadas_; }
  void Devuelve() { devolucion_.Devuelve(*productos_, *kardex_); }

 private:
  DevolucionRecepcion devolucion_;
  std::unique_ptr<db::Tabla> productos_, kardex_;
  bool tomadas_ = false;
};

}  // namespace

UnidadTrabajo::Datos PlanCancelacionCompra::Datos() const {
  return {{kModo, elimina ? kEliminacion : kCancelacion},
          {QStringLiteral("letra"), QString(letra)},
          {QStringLiteral("numero"), numero},
          {QStringLiteral("control"), control},
          {QStringLiteral("datos"), carpetaDatos},
          {QStringLiteral("inventario"), carpetaInventario},
          {QStringLiteral("encabezado"), tablaEncabezado},
          {QStringLiteral("partidas"), tablaPartidas},
          {QStringLiteral("bitacora"), bitacora ? QStringLiteral("S") : QStringLiteral("N")},
          {QStringLiteral("usuario"), nombreUsuario},
          {QStringLiteral("movimientos"), movimientos ? QStringLiteral("S") : QStringLiteral("N")},
          {QStringLiteral("version"), version}};
}

std::optional<PlanCancelacionCompra> PlanCancelacionCompra::De(const UnidadTrabajo::Datos& datos) {
  const auto dato = [&](const char* clave) {
    for (const auto& [c, v] : datos)
      if (c == QLatin1String(clave)) return v;
    return QString();
  };
  const QString modo = dato("modo");
  if (modo != kCancelacion && modo != kEliminacion) return std::nullopt;
  PlanCancelacionCompra p;
  p.elimina = modo == kEliminacion;
  const QString letra = dato("letra");
  p.letra = letra.isEmpty() ? QChar() : letra[0];
  p.numero = dato("numero");
  p.control = dato("control");
  p.carpetaDatos = dato("datos");
  p.carpetaInventario = dato("inventario");
  p.tablaEncabezado = dato("encabezado");
  p.tablaPartidas = dato("partidas");
  p.bitacora = dato("bitacora") == QStringLiteral("S");
  p.nombreUsuario = dato("usuario");
  p.movimientos = dato("movimientos") == QStringLiteral("S");
  p.version = dato("version");
  return p;
}

namespace {

// The document of the plan, as its claim names it.
trabajos::Documento DocumentoCompra(const PlanCancelacionCompra& plan) {
  const TipoCompra* tipo = TipoCompraDe(plan.letra);
  return {plan.tablaEncabezado, tipo ? tipo->texto : QStringLiteral("Compra"), plan.numero};
}

}  // namespace

void CancelaCompra(UnidadTrabajo& u, const PlanCancelacionCompra& plan) {
  const qint64 numero = plan.numero.toLongLong();
  const auto encabezado = AbreTablaCompra(plan.carpetaDatos, plan.tablaEncabezado, kTagEncabezadoCompra);
  const auto buscaEncabezado = [&] { BuscaEncabezado(*encabezado, plan); };
  const bool recepcion = plan.letra == u'R';
  // A receipt's products and supplier, taken with the document.
  std::optional<LineasDevueltas> lineas;
  std::unique_ptr<db::Tabla> proveedores;
  if (recepcion) {
    lineas.emplace(u, QStringLiteral("CD"), plan);
    proveedores = AbreTablaCompra(plan.carpetaDatos, kTablaProveedores, QStringLiteral("ICLAPRO"));
  }
  const auto toma = [&](const db::Dataset& fila) {
    if (!lineas) return;
    lineas->Toma(VeAProveedor(*proveedores, fila.FieldByName(QStringLiteral("CLPRV_O")).AsString()) ? proveedores.get()
                                                                                                   : nullptr);
  };
  u.Fija(QStringLiteral("CE"), [&] {
    buscaEncabezado();
    // The document taken under its header's lock, the checks that let the
    // cancel go on made again there: a payment (which holds it too) posted
    // since the question was asked, or a cancel by another station, stops
    // it before any write, and so does a product or the supplier another
    // station holds past the wait. A former run of this cancel took it
    // already and goes on (its own mark may be written).
    trabajos::TomaEncabezado(*encabezado, &u, plan.carpetaDatos, DocumentoCompra(plan),
                             trabajos::Version::DeTexto(plan.version),
                             [&](const db::Dataset& fila) {
                               if (fila.FieldByName(QStringLiteral("STDOC_O")).AsString() == kMarcaCancelada)
                                 throw trabajos::Rechazo(QStringLiteral("El Documento ya estaba Cancelado"));
                               if (recepcion && TienePagosCompra(plan.carpetaDatos, numero))
                                 throw trabajos::Rechazo(kTienePagosCompra);
                               toma(fila);
                             },
                             trabajos::Queda::Editando);
    // The mark under that same lock.
    if (recepcion) FijaFila(*encabezado, {{"STDOC_O", kMarcaCancelada}, {"proceso", kMarcaCancelada}});
    else FijaFila(*encabezado, {{"STDOC_O", kMarcaCancelada}});
  });
  if (!recepcion) return;
  // A run that finishes the cancel takes them now.
  if (!lineas->Tomadas()) {
    buscaEncabezado();
    toma(*encabezado);
  }

  // What its lines took (stock, boxes, Kardex.dbf, costs) goes back; the
  // lines are marked only after, so a run again finds the same ones.
  lineas->Devuelve();
  u.Fija(QStringLiteral("CL"), [&] {
    const auto lineas = AbreTablaCompra(plan.carpetaDatos, plan.tablaPartidas, kTagPartidaCompra);
    MarcaPartidasCanceladas(*lineas, plan.numero, plan.control);
  });
  u.Fija(QStringLiteral("CM"), [&] { CancelaEspejoCompra(plan.carpetaInventario, plan.numero, plan.control); });
  // The charge row the receipt's save wrote no longer owes anything.
  u.Fija(QStringLiteral("CP"), [&] {
    const auto cuentas = AbreTablaCompra(plan.carpetaDatos, kTablaCuentasPagar, QStringLiteral("NUCOM"));
    cuentas->SetRange({numero}, {numero});
    for (cuentas->First(); !cuentas->Eof(); cuentas->Next()) {
      if (cuentas->FieldByName(QStringLiteral("TIMOV_CP")).AsString() != kConceptoCompra) continue;
      FijaFila(*cuentas, {{"STATU_CP", kMarcaCancelada}, {"SALDO_CP", QStringLiteral("0")}});
    }
  });
  // The supplier owes what its receipts still owe, and has bought what
  // they total: this one no longer, its total out of COMPR_P as its save
  // put it in.
  {
    buscaEncabezado();
    const QString proveedor = encabezado->FieldByName(QStringLiteral("CLPRV_O")).AsString();
    const Dinero total = Dinero::DeReal(encabezado->FieldByName(QStringLiteral("IMDOC_O")).AsFloat());
    if (VeAProveedor(*proveedores, proveedor)) {
      EscrituraGuardado escritura(u, QStringLiteral("CS"));
      escritura.Cambia(*proveedores, [&](const db::Dataset& fila) {
        const Dinero comprado = Dinero::DeReal(fila.FieldByName(QStringLiteral("COMPR_P")).AsFloat());
        return ValoresFila{{QStringLiteral("COMPR_P"), (comprado - total).Texto()}} +
               TotalesProveedor(plan.carpetaDatos, proveedor).Valores();
      });
    }
  }
  // The log gains its line once: a line a killed run may have written is
  // taken as written.
  u.Aplica(
      QStringLiteral("CB"),
      [&] {
        RegistraHistorial(plan.bitacora, plan.carpetaDatos, u'C', plan.numero, QStringLiteral("CANCELADA"),
                          plan.nombreUsuario);
        return QStringList();
      },
      [] { return QStringList(); });
  u.Fija(QStringLiteral("CG"), [&] {
    buscaEncabezado();
    FijaFila(*encabezado, {{"proceso", QStringLiteral("G")}});
  });
}

void EliminaCompra(UnidadTrabajo& u, const PlanCancelacionCompra& plan) {
  const qint64 numero = plan.numero.toLongLong();
  const bool recepcion = plan.letra == u'R';
  const auto encabezado = AbreTablaCompra(plan.carpetaDatos, plan.tablaEncabezado, kTagEncabezadoCompra);
  BuscaEncabezado(*encabezado, plan);
  std::optional<LineasDevueltas> lineas;
  if (recepcion) lineas.emplace(u, QStringLiteral("ED"), plan);
  // The document taken and held to the end, and its payments looked at
  // again under its lock: a payment (which holds it too) posted since the
  // question was asked stops the delete before any write, and so does a
  // product another station holds past the wait. A former run of this
  // delete took it already and goes on.
  encabezado->Edit();
  try {
    trabajos::TomaEncabezado(*encabezado, &u, plan.carpetaDatos, DocumentoCompra(plan),
                             trabajos::Version::DeTexto(plan.version), [&](const db::Dataset&) {
                               if (TienePagosCompra(plan.carpetaDatos, numero)) throw trabajos::Rechazo(kCompraConPagos);
                               if (recepcion && !PagosSinCancelar(plan.carpetaDatos, plan.numero))
                                 throw trabajos::Rechazo(kCompraConPagosSinCancelar);
                               if (lineas) lineas->Toma();
                             });
    if (lineas) {
      lineas->Toma();
      lineas->Devuelve();
    }
    if (plan.movimientos) {
      const TipoCompra* tipo = TipoCompraDe(plan.letra);
      const QString documento =
          QString(LetraMovimientoCompra(tipo ? tipo->texto : QString())) + plan.numero + u'-' + plan.control;
      int i = 0;
      for (const QString& archivo : {kTablaMovimientos, kTablaMovimientosAlterna}) {
        u.Fija(QStringLiteral("EM") + QString::number(++i), [&] {
          std::unique_ptr<db::Tabla> t;
          try {
            t = AbreTablaCompra(plan.carpetaInventario, archivo, {});
          } catch (const plat::Error&) {
            return;  // a table that cannot be opened: nothing is deleted from it
          }
          BorraMovimientosDocumentoCompra(*t, documento);
        });
      }
    }
    // The lines of the header's version go; the header row stays.
    u.Fija(QStringLiteral("EL"), [&] {
      const auto lineas = AbreTablaCompra(plan.carpetaDatos, plan.tablaPartidas, kTagPartidaCompra);
      lineas->SetRange({plan.numero}, {plan.numero});
      for (lineas->First(); !lineas->Eof();) {
        if (lineas->FieldByName(QStringLiteral("CONTROL")).AsString() == plan.control) lineas->Delete();
        else lineas->Next();
      }
    });
  } catch (...) {
    encabezado->Cancel();
    throw;
  }
  encabezado->Cancel();
}

int MarcaPartidasCanceladas(db::Tabla& lineas, const QString& numero, const QString& control) {
  int marcadas = 0;
  lineas.SetRange({numero}, {numero});
  try {
    for (lineas.Last(); !lineas.Bof(); lineas.Prior()) {
      if (lineas.FieldByName(QStringLiteral("CONTROL")).AsString() != control) continue;
      if (lineas.FieldByName(QStringLiteral("TREGI_OD")).AsString() == kMarcaCancelada) continue;
      FijaFila(lineas, {{"TREGI_OD", kMarcaCancelada}});
      ++marcadas;
    }
  } catch (...) {
    lineas.CancelRange();
    throw;
  }
  lineas.CancelRange();
  return marcadas;
}
