#include "pos/ExistenciasVenta.h"

#include "foundation/rutinas_numero.h"
#include "inventory/CamposRegistro.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "pos/DocumentosVenta.h"

namespace {

void Suma(db::Campo& campo, double cantidad) { campo.SetAsFloat(registro::LeeReal(campo).value_or(0) + cantidad); }

}  // namespace

ValoresFila SalidaVenta(const db::Dataset& producto, double cantidad, Dinero precio, const QDate& fecha,
                        bool rechazaSinExistencia, bool sinNegativos) {
  const auto campo = [&producto](const char* nombre) -> const db::Campo& {
    return producto.FieldByName(QString::fromLatin1(nombre));
  };
  // The stock read under the lock, before and after the line.
  const double inicial = registro::LeeReal(campo("EXIST_I")).value_or(0);
  if (rechazaSinExistencia && cantidad > inicial) return {};
  double final = inicial - cantidad;
  if (final < 0 && sinNegativos) final = 0;
  // What was sold is the stock actually removed.
  const double vendida = inicial - final;
  return {{QStringLiteral("EXIST_I"), final},
          {QStringLiteral("VANCA_I"), registro::LeeReal(campo("VANCA_I")).value_or(0) + vendida},
          {QStringLiteral("VANMO_I"), (registro::LeeImporte(campo("VANMO_I")).value_or(Dinero()) + precio * vendida).Texto()},
          {QStringLiteral("FEULV_I"), fecha},
          {QStringLiteral("HORAF_F"), NumeroFechaHora(fs::Ahora())}};
}

SalidaExistencia SalidaDe(const ValoresFila& encontrados, const ValoresFila& escritos, double cantidad) {
  const auto existencia = [](const ValoresFila& v) {
    for (const auto& [nombre, valor] : v)
      if (nombre == u"EXIST_I") return valor.toDouble();
    return 0.0;
  };
  SalidaExistencia s;
  s.inicial = existencia(encontrados);
  s.rechazada = escritos.isEmpty();
  s.final = s.rechazada ? s.inicial : existencia(escritos);
  s.sinTope = s.inicial - cantidad;
  return s;
}

SalidaExistencia DescuentaExistencia(db::Tabla& productos, double cantidad, Dinero precio, const QDate& fecha,
                                     bool rechazaSinExistencia, bool sinNegativos) {
  ValoresFila antes;
  const auto [encontrados, escritos] = CambiaProducto(productos, [&](const db::Dataset& fila) {
    antes = LeeValores(fila, {{QStringLiteral("EXIST_I"), {}}});
    return SalidaVenta(fila, cantidad, precio, fecha, rechazaSinExistencia, sinNegativos);
  });
  return SalidaDe(escritos.isEmpty() ? antes : encontrados, escritos, cantidad);
}

std::optional<EfectoPartida> EfectoPartidaVenta(const db::Dataset& linea) {
  const auto campo = [&linea](const char* nombre) -> const db::Campo& {
    return linea.FieldByName(QString::fromLatin1(nombre));
  };
  if (!campo("TDOCU_FD").AsString().isEmpty()) return std::nullopt;
  const double cantidad = campo("CANTI_FD").AsFloat();
  EfectoPartida e;
  if (campo("TIPOX_FD").AsString() == u"X") {
    if (campo("PCOMI_FD").AsString().trimmed() != u"-1") return std::nullopt;
    e.existencia = cantidad;
    e.totales = cantidad;
    return e;
  }
  if (campo("INICIAL").IsNull() && campo("FINAL").IsNull()) {
    e.existencia = cantidad;
    return e;
  }
  e.existencia = campo("INICIAL").AsFloat() - campo("FINAL").AsFloat();
  e.vendida = e.existencia;
  e.precio = registro::LeeImporte(campo("PUNPR_FD")).value_or(Dinero());
  e.totales = cantidad;
  return e;
}

double DevuelveExistencia(db::Tabla& productos, const EfectoPartida& efecto) {
  return SumaExistencia(productos, efecto.existencia, [&](db::Tabla& t) {
    if (efecto.vendida == 0) return;
    db::Campo& vanmo = t.FieldByName(QStringLiteral("VANMO_I"));
    Suma(t.FieldByName(QStringLiteral("VANCA_I")), -efecto.vendida);
    registro::Escribe(vanmo, std::optional(registro::LeeImporte(vanmo).value_or(Dinero()) - efecto.precio * efecto.vendida));
  });
}

void ActualizaKardexProducto(db::Tabla& kardex, int signo, const QString& clave, double cantidad, double existencia,
                             ColumnaKardex columna, UnidadTrabajo* unidad, const QString& paso) {
  const double movida = signo * cantidad;
  const double entradas = columna == ColumnaKardex::Entradas ? movida : 0;
  const double salidas = columna == ColumnaKardex::Entradas ? 0 : movida;
  if (unidad) SumaKardex(*unidad, paso, kardex, clave, entradas, salidas, movida, existencia);
  else SumaKardex(kardex, clave, entradas, salidas, movida, existencia);
}

void TFaltanteExistencia::Escribe(db::Dataset& faltantes) const {
  faltantes.FieldByName(QStringLiteral("CLAVE")).SetAsString(CLAVE);
  faltantes.FieldByName(QStringLiteral("CANTI")).SetAsFloat(CANTI);
  faltantes.FieldByName(QStringLiteral("CONTROL")).SetAsString(CONTROL);
  faltantes.FieldByName(QStringLiteral("MODULO")).SetAsString(MODULO);
  faltantes.FieldByName(QStringLiteral("MOVIMIENTO")).SetAsInteger(MOVIMIENTO);
}

void AcumulaReserva(QStringList& claves, QStringList& cantidades, const QString& clave, double cantidad) {
  const qsizetype i = claves.indexOf(clave);
  if (i < 0) {
    claves << clave;
    cantidades << TextoReal(cantidad);
    return;
  }
  while (cantidades.size() <= i) cantidades << QStringLiteral("0");
  cantidades[i] = TextoReal(ValorNumerico(cantidades[i]) + cantidad);
}
