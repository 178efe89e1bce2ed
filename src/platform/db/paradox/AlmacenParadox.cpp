/*
 * Adapts a Paradox table file (ParadoxArchivo) to the Almacen interface, and provides the factory
 * that opens, creates and copies such tables. Each AlmacenParadox owns one ParadoxArchivo, opened
 * for exclusive or shared use according to ModoAlmacen. Reads, writes, row locks and maintenance
 * go straight to that file. Each write runs the caller's `despues` step from inside the file's own
 * write, with the row number.
 */
#include "platform/db/paradox/AlmacenParadox.h"

#include "platform/Error.h"
#include "platform/db/paradox/ParadoxArchivo.h"

#include <QFile>

namespace db {
namespace {

using plat::Clase;
using plat::Error;

class AlmacenParadox final : public Almacen {
 public:
  // The table is opened and locked during construction, so a missing table or one in use throws
  // from here.
  AlmacenParadox(const QString& ruta, const QString& nombre, ModoAlmacen modo)
      : nombre_(nombre),
        modo_(modo),
        archivo_(std::make_unique<ParadoxArchivo>(
            ruta, modo.exclusivo ? ParadoxArchivo::Uso::Exclusivo : ParadoxArchivo::Uso::Compartido, modo.soloLectura,
            nombre)) {}

  const QString& Nombre() const override { return nombre_; }
  const QVector<DefCampo>& Campos() const override { return archivo_->Campos(); }
  ModoAlmacen Modo() const override { return modo_; }
  // Row numbers are positions: an insert or delete shifts every later row by one, and the file
  // moves this handle's row locks with them.
  bool Renumera() const override { return true; }

  qint64 Cuenta() const override { return archivo_->Registros(); }
  // Nothing to refresh: each read checks the file's change counter itself.
  void Refresca() override {}

  const char* Lee(qint64 n) override { return archivo_->Fila(n); }
  // Deleted rows are removed from their blocks, so any row that is read is live.
  bool Borrado(const char*) const override { return false; }
  QVariant Valor(const char* registro, int campo) override { return archivo_->Valor(registro, campo); }
  bool Nulo(const char* registro, int campo) override {
    // Numeric fields answer through Numero; any other type counts as null when Valor gives no
    // value, such as a blank text or a zero date.
    if (NumeroCampo n; archivo_->Numero(registro, campo, n)) return n.clase == NumeroCampo::Clase::Nulo;
    return !archivo_->Valor(registro, campo).isValid();
  }
  bool LeeNumero(qint64 registro, int campo, NumeroCampo& n) override {
    const char* r = archivo_->Fila(registro);
    // Fila returns null for a row past the end, which gives false here.
    return r && archivo_->Numero(r, campo, n);
  }

  Registro Vacio() const override { return Registro{archivo_->Vacio(), {}}; }
  Registro Carga(qint64 n) override { return Registro{archivo_->LeeRegistro(n), {}}; }
  void Fija(Registro& r, int campo, const QVariant& valor) const override { archivo_->Fija(r.datos, campo, valor); }
  QVariant ValorDe(const Registro& r, int campo) override { return archivo_->Valor(r.datos.constData(), campo); }

  void Graba(qint64 n, Registro& r, const PasosEscritura& pasos) override {
    // The `despues` step runs inside the write, under its lock. With liberaRegistro, the lock on
    // row n is released with the write, but only when n is the only row this handle holds.
    archivo_->GrabaRegistro(n, r.datos, [&] { Despues(pasos, n); }, pasos.liberaRegistro);
  }
  qint64 Agrega(Registro& r, const PasosEscritura& pasos) override {
    // The new row's number is total + 1, and that number is passed to `despues`.
    return archivo_->AgregaRegistro(r.datos, [&](qint64 n) { Despues(pasos, n); });
  }
  void DifiereCuenta(bool si, bool escribe) override { archivo_->DifiereCuenta(si, escribe); }
  qint64 Inserta(qint64 antes, Registro& r, const PasosEscritura& pasos) override {
    return archivo_->InsertaRegistro(antes, r.datos, [&](qint64 n) { Despues(pasos, n); });
  }
  void Borra(qint64 n, const PasosEscritura& pasos) override {
    archivo_->Borra(n, [&] { Despues(pasos, n); });
  }

  void Bloquea(qint64 n) override { archivo_->BloqueaRegistro(n); }
  void Libera(qint64 n) override { archivo_->LiberaRegistro(n); }
  void LiberaBloqueos() override { archivo_->LiberaBloqueos(); }
  void PruebaEscritura() override { archivo_->PruebaEscritura(); }

  void Vacia() override { archivo_->Vacia(); }
  void Empaca() override { archivo_->Empaca(); }

  bool TieneIndiceProduccion() const override { return false; }
  void FijaIndiceProduccion(bool si, const QStringList&) override {
    // Turning the production index off is accepted as a no-op; only turning it on fails.
    if (si) throw Error(Clase::General, QStringLiteral("La tabla %1 no admite índices").arg(nombre_));
  }

 private:
  static void Despues(const PasosEscritura& pasos, qint64 n) {
    if (pasos.despues) pasos.despues(n);
  }

  QString nombre_;
  ModoAlmacen modo_;
  std::unique_ptr<ParadoxArchivo> archivo_;  // reads count as const for the interface
};

class FabricaDeParadox final : public FabricaAlmacen {
 public:
  std::unique_ptr<Almacen> Abre(const QString& ruta, const QString& nombre, ModoAlmacen modo) override {
    return std::make_unique<AlmacenParadox>(ruta, nombre, modo);
  }

  void Crea(const QString& ruta, const QString&, const QVector<DefCampo>& campos) override {
    // Throws EnUso, leaving the old table as it was, while another handle has it open.
    ParadoxArchivo::Crea(ruta, campos);
    // Companions of an old table of that name would not match the new one.
    for (const QString& c : Companeros(ruta)) QFile::remove(c);
  }

  QStringList Companeros(const QString& ruta) const override { return ParadoxArchivo::Companeros(ruta); }

  void Copia(const QString& origen, const QString& destino, const QString&, const QString&) override {
    ParadoxArchivo::Copia(origen, destino);
  }

  void DelProceso(const QString& ruta, bool propia) override { ParadoxArchivo::DelProceso(ruta, propia); }
};

}  // namespace

FabricaAlmacen& FabricaParadox() {
  // A function-local static, so there is one factory for the process, built on the first call.
  static FabricaDeParadox fabrica;
  return fabrica;
}

}  // namespace db
