// The storage kinds by file extension and the production-index module, and
// what every storage has by default.

#include "platform/db/Almacen.h"
#include "platform/Error.h"
#include "platform/db/Dbf.h"
#include "platform/db/paradox/AlmacenParadox.h"
#include "platform/db/Orden.h"

#include <QHash>

namespace db {
namespace {

// Extra storage kinds by lowercased extension; a function-local static, so it exists before the
// first registration whatever the order of static initialisation.
QHash<QString, FabricaAlmacen*>& Registradas() {
  static QHash<QString, FabricaAlmacen*> fabricas;
  return fabricas;
}

// The .mdx module until RegistraFabricaIndices replaces it; returned by reference so that call can
// swap it.
FabricaIndices*& ModuloDeIndices() {
  static FabricaIndices* fabrica = &FabricaMdx();
  return fabrica;
}

}  // namespace

// These defaults answer a storage that lacks the feature with an Estado error naming the table.
void Almacen::TomaNumeracion() {
  throw plat::Error(plat::Clase::Estado, QStringLiteral("La tabla %1 no lleva numeración entre estaciones").arg(Nombre()));
}

bool Almacen::IntentaNumeracion() {
  throw plat::Error(plat::Clase::Estado, QStringLiteral("La tabla %1 no lleva numeración entre estaciones").arg(Nombre()));
}

void Almacen::Rehace(qint64, const QByteArray&, bool) {
  throw plat::Error(plat::Clase::Estado, QStringLiteral("La tabla %1 no lleva índice de producción").arg(Nombre()));
}

namespace {

// What a storage that marks no row deleted answers to the writes of rows
// kept deleted.
[[noreturn]] void SinFilasBorradas(const Almacen& a) {
  throw plat::Error(plat::Clase::Estado, QStringLiteral("La tabla %1 no marca filas borradas").arg(a.Nombre()));
}

}  // namespace

void Almacen::Revive(Registro&) const { SinFilasBorradas(*this); }

qint64 Almacen::AgregaVarios(QVector<Registro>&, const PasosEscritura&) { SinFilasBorradas(*this); }

void Almacen::GrabaTramo(qint64, QVector<Registro>&, const std::function<void()>&, const std::function<void()>&) {
  SinFilasBorradas(*this);
}

// All or none: if locking a record throws, the ones already locked are released before the error
// goes on. Example: n=5, k=3, Bloquea(7) fails, so Libera(5) and Libera(6) run.
void Almacen::BloqueaTramo(qint64 n, qint64 k) {
  for (qint64 i = 0; i < k; ++i) {
    try {
      Bloquea(n + i);
    } catch (...) {
      for (qint64 j = 0; j < i; ++j) Libera(n + j);
      throw;
    }
  }
}

// No rollback here; every record of the range is released in order.
void Almacen::LiberaTramo(qint64 n, qint64 k) {
  for (qint64 i = 0; i < k; ++i) Libera(n + i);
}

void Almacen::CambiaCampos(const QStringList&, const QVector<DefCampo>&) {
  throw plat::Error(plat::Clase::Estado, QStringLiteral("A la tabla %1 no se le pueden agregar ni quitar campos").arg(Nombre()));
}

ReparacionFin Almacen::ReparaFin() {
  throw plat::Error(plat::Clase::Estado, QStringLiteral("La tabla %1 no se repara por sus bytes").arg(Nombre()));
}

// "dbf" and "db" are answered before the registry is consulted, so a registration for either is
// not reached here. Any case matches, "DBF" included; null for an unknown extension.
FabricaAlmacen* FabricaPara(const QString& extension) {
  const QString ext = extension.toLower();
  if (ext == u"dbf") return &FabricaDbf();
  if (ext == u"db") return &FabricaParadox();
  return Registradas().value(ext, nullptr);
}

// A later registration for the same extension replaces the earlier one.
void RegistraFabrica(const QString& extension, FabricaAlmacen* fabrica) { Registradas()[extension.toLower()] = fabrica; }

FabricaIndices* FabricaDeIndices() { return ModuloDeIndices(); }
void RegistraFabricaIndices(FabricaIndices* fabrica) { ModuloDeIndices() = fabrica; }

}  // namespace db
