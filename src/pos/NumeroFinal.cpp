#include "pos/NumeroFinal.h"

#include "foundation/NumerosDados.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "platform/Error.h"
#include "platform/db/Numeracion.h"
#include "platform/db/Recorrido.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"

#include <algorithm>

qint64 AgregaConSiguienteNumero(db::Tabla& tabla, const QString& campo,
                                const std::function<qint64(qint64 siguiente)>& agrega, NumeroDado dado) {
  const db::Numeracion numeracion(tabla);
  const SerieRetenida serie(tabla);
  const qint64 siguiente = SiguienteDeSerie(tabla, campo);
  const qint64 hecho = agrega(siguiente);
  // The number its row holds: a row a killed run left live keeps the one
  // that run drew, and `siguiente` then goes to nobody.
  if (dado == NumeroDado::AlAgregar) AnotaNumeroDado(tabla, tabla.FieldByName(campo).AsInteger());
  return hecho;
}

qint64 AgregaEncabezadoNumerado(UnidadTrabajo& u, db::Tabla& encabezado, const QString& tabla, qint64 ajuste,
                                const std::function<void(db::Dataset& fila)>& escribe) {
  db::Tabla& e = encabezado;
  // Refreshed under the numbering lock and read to its last row under one
  // hold of its index file.
  db::Recorrido lectura(e);
  qint64 registro = 0;
  const auto hecho = u.Resultado(QStringLiteral("E"));
  if (hecho) {
    registro = hecho->value(0).toLongLong();
  } else {
    registro = AgregaConSiguienteNumero(e, QStringLiteral("CLDOC_F"), [&](qint64 siguiente) {
      const qint64 fila = u.Agrega(e, QStringLiteral("E"), [&](db::Dataset& nueva) {
        u.Toma(trabajos::ClaveDocumento(tabla, QString::number(siguiente)));
        escribe(nueva);
        nueva.FieldByName(QStringLiteral("CLDOC_F")).SetAsInteger(siguiente);
      });
      // The number "N" gives it from its record (below), kept as given too
      // while the lock is held.
      AnotaNumeroDado(e, fila + ajuste);
      return fila;
    });
  }
  // The final number, claimed before the row shows it: its record's, or,
  // in a table whose numbers run ahead of its records (numbers typed, an
  // offset lowered), the one it was appended with, above every number the
  // table held. Read again from the row, a run after a kill decides the same.
  const QStringList final = u.Repite(QStringLiteral("N"), [&] {
    if (!e.VeARegistro(registro))
      throw plat::Error(plat::Clase::NoExiste,
                        QStringLiteral("El registro %1 de la tabla %2 ya no existe").arg(registro).arg(e.NombreTabla()));
    const qint64 agregado = e.FieldByName(QStringLiteral("CLDOC_F")).AsInteger();
    const qint64 numero = std::max(registro + ajuste, agregado);
    u.Toma(trabajos::ClaveDocumento(tabla, QString::number(numero)));
    if (agregado != numero) {
      e.Edit();
      try {
        e.FieldByName(QStringLiteral("CLDOC_F")).SetAsInteger(numero);
        e.Post();
      } catch (...) {
        if (e.State() != db::Dataset::Estado::Navegando) e.Cancel();
        throw;
      }
    }
    return QStringList{QString::number(numero)};
  });
  // A run after a kill keeps it too: the first may have died before.
  if (hecho) DaNumero(e, final.value(0).toLongLong());
  e.VeARegistro(registro);
  return final.value(0).toLongLong();
}

qint64 FoliosVenta::De(const QString& tabla) const {
  if (tabla.compare(QStringLiteral("Remision.dbf"), Qt::CaseInsensitive) == 0) return Remision();
  if (tabla.compare(QStringLiteral("FacturaE.dbf"), Qt::CaseInsensitive) == 0) return baseFactura + ajusteFactura;
  return 0;
}

void LeeFoliosVenta(const QString& ruta, FoliosVenta& folios) {
  if (!fs::ExisteArchivo(ruta)) {
    folios = FoliosVenta();
    return;
  }
  const QStringList lineas = fs::LeeLineas(ruta);
  const auto numero = [&](int linea) {
    bool entero = false;
    const qint64 valor = lineas.value(linea - 1).trimmed().toLongLong(&entero);
    if (!entero) throw plat::Error(plat::Clase::Conversion, ruta);
    return valor;
  };
  folios.baseRemision = numero(1) - 1;
  folios.ajusteRemision = numero(2);
  folios.baseFactura = numero(4) - 1;
  folios.ajusteFactura = numero(5);
}
