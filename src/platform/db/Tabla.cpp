#include "platform/db/Tabla.h"

#include "platform/Error.h"
#include "platform/db/Almacen.h"
#include "platform/db/Catalogo.h"
#include "platform/db/Dbf.h"
#include "platform/db/Orden.h"
#include "platform/db/PuntosFalla.h"
#include "platform/db/Temporales.h"
#include "platform/fs/AntesDeEscribir.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Rutas.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QHash>

#include <cerrno>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace db {

using plat::Clase;
using plat::Error;

struct Tabla::Edicion {
  Registro r;
  qint64 n = 0;          // record edited; 0 for a new one
  bool alFinal = true;   // new record: append (else insert before `antes`)
  qint64 antes = 0;
  qint64 reservado = 0;  // PostReservado: the row reserved and journaled
};

namespace {

QString Extension(const QString& archivo) { return QFileInfo(archivo).suffix().toLower(); }

FabricaAlmacen& FabricaDe(const QString& archivo) {
  FabricaAlmacen* f = FabricaPara(Extension(archivo));
  if (!f)
    throw Error(Clase::NoExiste, QStringLiteral("No se pueden usar tablas del tipo de %1").arg(archivo));
  return *f;
}

FabricaIndices& ModuloIndices(const QString& tabla) {
  FabricaIndices* f = FabricaDeIndices();
  if (!f)
    throw Error(Clase::General, QStringLiteral("Los índices de la tabla %1 no se pueden usar en este programa").arg(tabla));
  return *f;
}

// Only dBASE tables keep a production index; another kind would get an
// .mdx nobody opens or keeps.
void ExigeTablaDbf(const QString& archivo) {
  if (Extension(archivo) != u"dbf")
    throw Error(Clase::Estado, QStringLiteral("La tabla %1 no puede llevar índices .mdx").arg(archivo));
}

// The files ConservaAbierta keeps: for each path asked for, how many keep
// it and the table's storage and index files a close left open there.
struct Abiertos {
  std::unique_ptr<Almacen> almacen;  // the index files go first: they use it
  std::unique_ptr<Indices> indices;
};
struct Conservada {
  QString ruta;
  int vivas = 0;
  bool soloLectura = false;
  Abiertos abiertos;
};
std::mutex gConservadasMutex;
std::vector<Conservada> gConservadas;

Conservada* ConservadaDe(const QString& ruta) {
  for (Conservada& c : gConservadas)
    if (c.ruta == ruta) return &c;
  return nullptr;
}

// The file kept for `ruta`, if any, closes: before this process opens the
// table exclusively, or makes, copies over or deletes its files.
void SueltaConservada(const QString& ruta) {
  Abiertos suelta;
  std::lock_guard l(gConservadasMutex);
  if (Conservada* c = ConservadaDe(ruta)) suelta = std::move(c->abiertos);
}

// Fields that get the descriptor's tag byte: tags keyed on one plain field.
QStringList CamposConTag(const QVector<DefTag>& tags, const QVector<DefCampo>& campos) {
  QStringList r;
  for (const DefTag& t : tags)
    for (const DefCampo& c : campos)
      if (t.expresion.trimmed().compare(c.nombre, Qt::CaseInsensitive) == 0) r << c.nombre;
  return r;
}

}  // namespace

Tabla::Tabla(QObject* parent) : Dataset(parent) {}

Tabla::~Tabla() {
  try {
    Close();
  } catch (...) {
  }
}

QString Tabla::ConExtension(const QString& archivo) {
  return QFileInfo(archivo).suffix().isEmpty() ? archivo + QStringLiteral(".dbf") : archivo;
}

void Tabla::SetCarpeta(const QString& carpeta) {
  ExigeInactivo("cambiar la carpeta");
  carpeta_ = carpeta;
}

void Tabla::SetNombreTabla(const QString& archivo) {
  ExigeInactivo("cambiar el nombre");
  nombre_ = archivo;
}

void Tabla::SetExclusive(bool exclusivo) {
  ExigeInactivo("cambiar el uso exclusivo");
  exclusivo_ = exclusivo;
}

void Tabla::SetReadOnly(bool soloLectura) {
  ExigeInactivo("cambiar el modo de sólo lectura");
  soloLectura_ = soloLectura;
}

QString Tabla::Pedida() const {
  const QString archivo = ConExtension(nombre_);
  return carpeta_.isEmpty() ? archivo : fs::Une(carpeta_, archivo);
}

QString Tabla::Ruta() const { return fs::Local(Pedida()); }

TipoDato Tabla::TipoDe(const DefCampo& def) const { return TipoDatoDe(def, Extension(ConExtension(nombre_)) == u"db"); }

// --- Cursor.

ConservaAbierta::ConservaAbierta(QString ruta) : ruta_(std::move(ruta)) {
  std::lock_guard l(gConservadasMutex);
  if (Conservada* c = ConservadaDe(ruta_)) ++c->vivas;
  else gConservadas.push_back({ruta_, 1, false, {}});
}

ConservaAbierta::~ConservaAbierta() {
  Abiertos quitados;
  std::lock_guard l(gConservadasMutex);
  Conservada* c = ConservadaDe(ruta_);
  if (!c || --c->vivas > 0) return;
  quitados = std::move(c->abiertos);
  gConservadas.erase(gConservadas.begin() + (c - gConservadas.data()));
}

// A kept file of the table at `ruta` opened as asked, taken back; none when
// there is none (an exclusive open closes one first).
bool Tabla::RecuperaConservada(const QString& ruta) {
  if (exclusivo_) {
    SueltaConservada(ruta);
    return false;
  }
  std::lock_guard l(gConservadasMutex);
  Conservada* c = ConservadaDe(ruta);
  if (!c || !c->abiertos.almacen || c->soloLectura != soloLectura_) return false;
  indices_ = std::move(c->abiertos.indices);
  almacen_ = std::move(c->abiertos.almacen);
  return true;
}

// The file of a shared table on a network folder that closes is kept open
// while a ConservaAbierta asks for it (what was kept before closes).
bool Tabla::GuardaConservada() {
  if (exclusivo_ || recorridos_ > 0 || !almacen_->EnRed()) return false;
  Abiertos anteriores;
  std::lock_guard l(gConservadasMutex);
  Conservada* c = ConservadaDe(Ruta());
  if (!c) return false;
  almacen_->SueltaNumeracion();
  anteriores = std::move(c->abiertos);
  c->soloLectura = soloLectura_;
  c->abiertos = {std::move(almacen_), std::move(indices_)};
  return true;
}

QVector<DefCampo> Tabla::AbreCursor() {
  if (nombre_.isEmpty()) throw Error(Clase::NoExiste, QStringLiteral("No se indicó el nombre de la tabla"));
  QString ruta = Ruta();
  const bool conservada = RecuperaConservada(ruta);
  if (!conservada) {
    FabricaAlmacen& fabrica = FabricaDe(ConExtension(nombre_));
    try {
      almacen_ = fabrica.Abre(ruta, nombre_, {exclusivo_, soloLectura_});
    } catch (const Error& e) {
      // Made under another case a moment ago, which the folder's listing
      // kept by this process may not know yet.
      const QString alDia = fs::LocalAlDia(Pedida());
      if (e.clase() != Clase::NoExiste || alDia == ruta) throw;
      ruta = alDia;
      almacen_ = fabrica.Abre(ruta, nombre_, {exclusivo_, soloLectura_});
    }
  }
  try {
    if (cargando_) almacen_->DifiereCuenta(true);
    if (conservada) {
      // Kept open since its last close: what other stations wrote since.
      almacen_->Refresca();
    } else if (Extension(ConExtension(nombre_)) == u"dbf") {
      AbreIndiceProduccion(ruta);
    }
    AbreOrden(indice_);
  } catch (...) {
    orden_.reset();
    indices_.reset();
    almacen_.reset();
    throw;
  }
  actual_ = 0;
  return almacen_->Campos();
}

// The header's flag says whether the table has its production index. An
// index file of its name beside a table whose flag is clear may not have
// been kept by every write since (a writer that honours the flag keeps no
// tags), and one whose tag table names a tag otherwise than the table's
// descriptors or the program's layouts say is damaged: either is refused
// as a damaged index, which "Reindexar" rebuilds.
void Tabla::AbreIndiceProduccion(const QString& ruta) {
  // A file the flag promises is looked for under its name first, then in
  // the folder as it is now before it is missed; one it does not promise,
  // seldom there, in the folder's listing as the process keeps it.
  const bool marcada = almacen_->TieneIndiceProduccion();
  std::optional<QString> mdx =
      HallaCompanero(ruta, QStringLiteral("mdx"), marcada ? fs::HallaEntrada : fs::HallaEntradaListada);
  if (!mdx && marcada) mdx = HallaCompanero(ruta, QStringLiteral("mdx"), fs::HallaEntradaAlDia);
  if (!mdx) {
    if (marcada) {
      const QString falta = QFileInfo(RutaCompanero(ruta, QStringLiteral("mdx"))).fileName();
      throw Error(Clase::NoExiste, QStringLiteral("Falta el índice %1 de la tabla %2").arg(falta, nombre_));
    }
    return;
  }
  if (!marcada) throw IndiceDanado(*mdx, QStringLiteral("la tabla no lo tiene por su índice"));
  indices_ = ModuloIndices(nombre_).Abre(*mdx, *almacen_, exclusivo_);
  const QString malNombrado = TagMalNombrado(indices_->Tags(), almacen_->CamposConTag(),
                                             TagsDelPrograma(fs::NombreArchivo(ConExtension(nombre_))));
  if (!malNombrado.isEmpty()) throw IndiceDanado(*mdx, QStringLiteral("nombre del tag %1").arg(malNombrado));
  if (recorridos_ > 0) indices_->EmpiezaRecorrido();
}

void Tabla::CierraCursor() {
  // A count a load left due is written first: its failure leaves the table
  // open, the error told.
  if (almacen_) almacen_->DifiereCuenta(false);
  edicion_.reset();
  hueco_ = 0;
  retenidos_.clear();
  if (almacen_) almacen_->LiberaBloqueos();
  orden_.reset();
  if (!almacen_ || !GuardaConservada()) {
    indices_.reset();
    almacen_.reset();
  }
  actual_ = 0;
}

void Tabla::AbreOrden(const QString& tag) {
  if (tag.isEmpty()) {
    orden_ = OrdenFisico(*almacen_);
    return;
  }
  if (!indices_) throw Error(Clase::NoExiste, QStringLiteral("La tabla %1 no tiene el índice %2").arg(nombre_, tag));
  orden_ = indices_->AbreOrden(tag);
}

bool Tabla::Mueve(qint64 n) {
  hueco_ = 0;
  if (n == 0) return false;
  actual_ = n;
  return true;
}

// A walk in physical order reads no index: a write a dead station left is
// finished before it starts (tag orders do it at every move).
void Tabla::RevisaIndices() {
  if (indices_ && indice_.isEmpty()) indices_->Revisa();
}

bool Tabla::CursorPrimero() {
  RevisaIndices();
  if (Mueve(orden_->Primero())) return true;
  actual_ = 0;
  return false;
}

bool Tabla::CursorUltimo() {
  RevisaIndices();
  if (Mueve(orden_->Ultimo())) return true;
  actual_ = 0;
  return false;
}

// Right after a delete on a storage that renumbers, the next row is the one
// that took the deleted row's number.
bool Tabla::CursorSiguiente() {
  if (const qint64 n = hueco_) return Mueve(orden_->VeA(n));
  return Mueve(orden_->Siguiente());
}

bool Tabla::CursorAnterior() {
  if (const qint64 n = hueco_) return Mueve(n > 1 ? orden_->VeA(n - 1) : 0);
  return Mueve(orden_->Anterior());
}

bool Tabla::CursorVeA(qint64 registro) { return Mueve(orden_->VeA(registro)); }
qint64 Tabla::CursorCuenta() { return orden_->Cuenta(); }

void Tabla::CursorRefresca() {
  hueco_ = 0;
  if (indices_) indices_->Revisa();
  almacen_->Refresca();
  if (indices_) indices_->Refresca();
  orden_->Refresca();
}

QVariant Tabla::LeeCampo(int i) const {
  if (edicion_) return almacen_->ValorDe(edicion_->r, i);
  if (actual_ == 0) return {};
  const char* r = almacen_->Lee(actual_);
  return r ? almacen_->Valor(r, i) : QVariant();
}

bool Tabla::LeeNumero(int i, NumeroCampo& n) const {
  return !edicion_ && actual_ != 0 && almacen_->LeeNumero(actual_, i, n);
}

bool Tabla::BytesCampo(int i, QByteArrayView& bytes, char& letra) const {
  if (edicion_ || actual_ == 0 || !Active()) return false;
  const char* r = almacen_->Lee(actual_);
  return r && almacen_->BytesCampo(r, i, bytes, letra);
}

bool Tabla::BytesCampo(const char* registro, int i, QByteArrayView& bytes, char& letra) const {
  return Active() && almacen_->BytesCampo(registro, i, bytes, letra);
}

bool Tabla::RecorreRegistros(const std::function<void(qint64, const char*)>& visita, const ModoRecorrido& modo) {
  if (edicion_ || !Active()) return false;
  return almacen_->RecorreRegistros(visita, modo);
}

bool Tabla::LeeEnSitio() const { return Active() && almacen_->LeeEnSitio(); }

bool Tabla::RecorreEnSitioEnPartes(int partes, const std::function<void(int, qint64, const char*)>& visita,
                                   const QVector<int>& campos) {
  if (edicion_ || !Active()) return false;
  return almacen_->RecorreEnSitioEnPartes(partes, visita, campos);
}

void Tabla::AnticipaRecorrido() {
  if (Active()) almacen_->AnticipaRecorrido();
}

bool Tabla::CampoNulo(int i) const {
  if (edicion_) return !almacen_->ValorDe(edicion_->r, i).isValid();
  if (actual_ == 0) return true;
  const char* r = almacen_->Lee(actual_);
  return !r || almacen_->Nulo(r, i);
}

// --- Editing.

void Tabla::PreparaEdicion() {
  const qint64 n = actual_;
  almacen_->Bloquea(n);
  try {
    auto e = std::make_unique<Edicion>();
    e->r = almacen_->CargaParaEditar(n);
    if (almacen_->Borrado(e->r.datos.constData()))
      throw Error(Clase::NoExiste, QStringLiteral("El registro %1 de la tabla %2 fue borrado por otro usuario").arg(n).arg(nombre_));
    e->n = n;
    edicion_ = std::move(e);
  } catch (...) {
    if (!retenidos_.contains(n)) almacen_->Libera(n);
    throw;
  }
}

void Tabla::PreparaAlta(bool alFinal) {
  if (almacen_->Modo().soloLectura)
    throw Error(Clase::Estado, QStringLiteral("La tabla %1 está abierta sólo para lectura").arg(nombre_));
  auto e = std::make_unique<Edicion>();
  e->r = almacen_->Vacio();
  e->alFinal = alFinal;
  e->antes = actual_;
  edicion_ = std::move(e);
}

void Tabla::EscribeCampo(int i, const QVariant& valor) { almacen_->Fija(edicion_->r, i, valor); }

void Tabla::GrabaEdicion() {
  fs::AntesDeEscribir::Avisa();
  falla::PuntoTabla(puntos::kAntesDeEscribir, nombre_);
  Edicion& e = *edicion_;
  Indices* ix = indices_.get();
  qint64 n = e.n;
  // The order stands on the written row while the index file is still held
  // (one lock and header check less per write).
  if (n > 0) {
    almacen_->Bloquea(n);  // held since Edit, unless LiberaBloqueos let it go
    auto graba = [&] {
      Registro antes;
      PasosEscritura pasos;
      pasos.liberaRegistro = true;  // released below in any case
      if (ix) {
        antes = almacen_->Carga(n);
        ix->ExigeUnicos(n, antes.datos.constData(), e.r.datos.constData());
        pasos.antes = [&](qint64 m, const QByteArray& final) {
          return ix->Anuncia(Indices::Cambio::Modificacion, m, antes.datos.constData(), final);
        };
        pasos.despues = [&](qint64 m) { ix->Cambiado(m, antes.datos.constData(), e.r.datos.constData(), true); };
      }
      almacen_->Graba(n, e.r, pasos);
      orden_->VeA(n);
    };
    if (ix) ix->Escribe(graba);
    else graba();
    if (!retenidos_.contains(n)) almacen_->Libera(n);
  } else if (reserva_ || e.reservado > 0) {
    n = AgregaReservado(e);
  } else {
    auto agrega = [&] {
      PasosEscritura pasos;
      if (ix) {
        ix->ExigeUnicos(0, nullptr, e.r.datos.constData());
        pasos.antes = [&](qint64 m, const QByteArray& final) { return ix->Anuncia(Indices::Cambio::Alta, m, nullptr, final); };
        // The header's record count follows the keys.
        pasos.despues = [&](qint64 m) { ix->Agregado(m, e.r.datos.constData(), false); };
      }
      n = e.alFinal || e.antes == 0 ? almacen_->Agrega(e.r, pasos) : almacen_->Inserta(e.antes, e.r, pasos);
      orden_->VeA(n);
    };
    if (ix) ix->Escribe(agrega);
    else agrega();
  }
  edicion_.reset();
  actual_ = n;
}

// The digest of a row's bytes, whether it is marked deleted or not.
QByteArray Tabla::Firma(QByteArray registro) const {
  Registro r{std::move(registro), {}};
  almacen_->Revive(r);
  return QCryptographicHash::hash(r.datos, QCryptographicHash::Md5);
}

qint64 Tabla::PostReservado(const std::function<void(qint64, const QByteArray&)>& reservado) {
  ExigeActivo();
  if (State() != Estado::Insertando)
    throw Error(Clase::Estado, QStringLiteral("La tabla %1 no tiene una fila nueva que guardar").arg(nombre_));
  reserva_ = &reservado;
  try {
    Post();
  } catch (...) {
    reserva_ = nullptr;
    throw;
  }
  reserva_ = nullptr;
  return RecNo();
}

std::pair<qint64, QVector<QByteArray>> Tabla::ReservaFilas(QVector<Registro>& filas) {
  if (almacen_->Renumera())
    throw Error(Clase::Estado, QStringLiteral("La tabla %1 no puede reservar filas").arg(nombre_));
  qint64 primero = 0;
  QVector<QByteArray> firmas;
  auto agrega = [&] {
    PasosEscritura pasos;
    pasos.borrado = true;
    pasos.antes = [&](qint64, const QByteArray& final) {
      firmas << Firma(final);
      return false;
    };
    primero = almacen_->AgregaVarios(filas, pasos);
  };
  if (Indices* ix = indices_.get()) ix->Escribe(agrega);
  else agrega();
  return {primero, firmas};
}

qint64 Tabla::AgregaReservado(Edicion& e) {
  if (e.reservado == 0) {
    QVector<Registro> filas{e.r};
    const auto [n, firmas] = ReservaFilas(filas);
    e.r = std::move(filas[0]);
    // Only a row its writer knows of goes live: when `reserva_` fails, a
    // try again reserves another.
    (*reserva_)(n, firmas[0]);
    e.reservado = n;
  }
  HazVivos(e.reservado, 1);
  orden_->VeA(e.reservado);
  return e.reservado;
}

void Tabla::HazVivos(qint64 n, qint64 k) {
  almacen_->BloqueaTramo(n, k);
  // Rows RetieneRegistro keeps stay locked.
  const auto suelta = [&] {
    bool retenida = false;
    for (qint64 m = n; m < n + k; ++m) retenida = retenida || retenidos_.contains(m);
    if (!retenida) {
      almacen_->LiberaTramo(n, k);
      return;
    }
    for (qint64 m = n; m < n + k; ++m)
      if (!retenidos_.contains(m)) almacen_->Libera(m);
  };
  try {
    Indices* ix = indices_.get();
    auto graba = [&] {
      QVector<Registro> filas;
      QVector<QByteArray> antes, despues;
      QVector<std::pair<qint64, QByteArray>> vivas;
      for (qint64 m = n; m < n + k; ++m) {
        Registro r = almacen_->Carga(m);
        antes << r.datos;
        if (almacen_->Borrado(r.datos.constData())) {
          almacen_->Revive(r);
          if (ix) ix->ExigeUnicos(m, nullptr, r.datos.constData());
          vivas.push_back({m, r.datos});
        }
        despues << r.datos;
        filas << std::move(r);
      }
      if (vivas.isEmpty()) return;
      almacen_->GrabaTramo(
          n, filas, [&] { if (ix) ix->AnunciaTramo(n, antes, despues); }, [&] { if (ix) ix->Agregados(vivas); });
    };
    if (ix) ix->Escribe(graba);
    else graba();
  } catch (...) {
    suelta();
    throw;
  }
  suelta();
}

qint64 Tabla::PostReservados(const QVector<std::function<void(Dataset&)>>& llenas,
                             const std::function<void(qint64, const QVector<QByteArray>&)>& reservado) {
  ExigeActivo();
  ModoNavegacion();
  if (llenas.isEmpty()) throw Error(Clase::Estado, QStringLiteral("No hay filas que agregar a la tabla %1").arg(nombre_));
  // Each row filled as after Append, its bytes kept and the append given up.
  QVector<Registro> filas;
  for (const auto& llena : llenas) {
    Append();
    try {
      llena(*this);
    } catch (...) {
      Cancel();
      throw;
    }
    filas << edicion_->r;
    DescartaAlta();
  }
  fs::AntesDeEscribir::Avisa();
  falla::PuntoTabla(puntos::kAntesDeEscribir, nombre_);
  const auto [primero, firmas] = ReservaFilas(filas);
  // Only rows their writer knows of go live.
  reservado(primero, firmas);
  const qint64 ultimo = primero + filas.size() - 1;
  HazVivos(primero, filas.size());
  VeARegistro(ultimo);
  return primero;
}

Tabla::Reserva Tabla::EstadoReserva(qint64 registro, const QByteArray& firma) {
  ExigeActivo();
  if (registro < 1) return Reserva::Ajena;
  // A write a dead station left on the row is finished first.
  if (indices_) indices_->Revisa();
  Registro r;
  try {
    r = almacen_->Carga(registro);
  } catch (const Error& error) {
    if (error.clase() == Clase::NoExiste) return Reserva::Ajena;
    throw;
  }
  if (Firma(r.datos) != firma) return Reserva::Ajena;
  return almacen_->Borrado(r.datos.constData()) ? Reserva::Reservada : Reserva::Viva;
}

qint64 Tabla::RegistroConFirma(const QByteArray& firma, qint64 desde) {
  ExigeActivo();
  if (indices_) indices_->Revisa();
  const qsizetype largo = almacen_->Vacio().datos.size();
  qint64 hallado = 0;
  const auto mira = [&](qint64 n, const char* bytes) {
    if (n <= desde && n > hallado && Firma(QByteArray(bytes, largo)) == firma) hallado = n;
  };
  if (!edicion_ && almacen_->RecorreRegistros(mira, {})) return hallado;
  for (qint64 n = almacen_->Vivo(std::min(desde, almacen_->Cuenta()), -1); n > 0; n = almacen_->Vivo(n - 1, -1)) {
    const char* bytes = almacen_->Lee(n);
    if (bytes && Firma(QByteArray(bytes, largo)) == firma) return n;
  }
  return 0;
}

QByteArray Tabla::FirmaActual() {
  ExigeActivo();
  if (actual_ <= 0) throw Error(Clase::Estado, QStringLiteral("No hay una fila de la tabla %1").arg(nombre_));
  return Firma(almacen_->Carga(actual_).datos);
}

bool Tabla::VeAFila(qint64 registro, const QByteArray& firma) {
  ExigeActivo();
  const qint64 donde = actual_;
  if (VeARegistro(registro) && FirmaActual() == firma) return true;
  for (First(); !Eof(); Next())
    if (FirmaActual() == firma) return true;
  if (donde > 0) VeARegistro(donde);
  return false;
}

void Tabla::Restituye(qint64 registro) {
  ExigeActivo();
  ModoNavegacion();
  fs::AntesDeEscribir::Avisa();
  falla::PuntoTabla(puntos::kAntesDeEscribir, nombre_);
  if (almacen_->Modo().soloLectura)
    throw Error(Clase::Estado, QStringLiteral("La tabla %1 está abierta sólo para lectura").arg(nombre_));
  HazVivos(registro, 1);
  CursorRefresca();
  // A row outside the handle's range (another station's document) is made
  // live all the same.
  VeARegistro(registro);
}

void Tabla::DescartaEdicion() {
  if (edicion_ && edicion_->n > 0 && !retenidos_.contains(edicion_->n)) almacen_->Libera(edicion_->n);
  edicion_.reset();
}

void Tabla::BorraActual() {
  fs::AntesDeEscribir::Avisa();
  falla::PuntoTabla(puntos::kAntesDeEscribir, nombre_);
  if (almacen_->Modo().soloLectura)
    throw Error(Clase::Estado, QStringLiteral("La tabla %1 está abierta sólo para lectura").arg(nombre_));
  const qint64 n = actual_;
  almacen_->Bloquea(n);
  try {
    Indices* ix = indices_.get();
    auto borra = [&] {
      const Registro r = almacen_->Carga(n);
      if (almacen_->Borrado(r.datos.constData())) return;
      PasosEscritura pasos;
      if (ix) {
        pasos.antes = [&](qint64 m, const QByteArray& final) {
          return ix->Anuncia(Indices::Cambio::Baja, m, r.datos.constData(), final);
        };
        pasos.despues = [&](qint64 m) { ix->Borrado(m, r.datos.constData(), true); };
      }
      almacen_->Borra(n, pasos);
    };
    if (ix) ix->Escribe(borra);
    else borra();
  } catch (...) {
    if (!edicion_ && !retenidos_.contains(n)) almacen_->Libera(n);
    throw;
  }
  edicion_.reset();
  retenidos_.remove(n);
  almacen_->Libera(n);
  orden_->Refresca();
  if (almacen_->Renumera()) hueco_ = n;
}

// --- Index tags.

QStringList Tabla::IndexNames() const {
  QStringList r;
  for (const DefTag& t : IndexDefs()) r << t.nombre;
  return r;
}

QVector<DefTag> Tabla::IndexDefs() const {
  if (Active()) return indices_ ? indices_->Tags() : QVector<DefTag>();
  // A closed table's tags are read from its files.
  Tabla t;
  t.SetCarpeta(carpeta_);
  t.SetNombreTabla(nombre_);
  t.SetReadOnly(true);
  t.Open();
  return t.IndexDefs();
}

void Tabla::SetIndexName(const QString& tag) {
  if (!Active()) {
    indice_ = tag;
    return;
  }
  if (tag.compare(indice_, Qt::CaseInsensitive) == 0) return;
  ModoNavegacion();
  const qint64 donde = RecNo();
  AbreOrden(tag);
  indice_ = tag;
  Reposiciona(donde);
}

Orden& Tabla::OrdenConIndice() {
  ExigeActivo();
  if (indice_.isEmpty())
    throw Error(Clase::Estado, QStringLiteral("La tabla %1 no tiene un índice activo").arg(nombre_));
  return *orden_;
}

bool Tabla::FindKey(const QVariantList& clave) {
  Orden& o = OrdenConIndice();
  ModoNavegacion();
  const qint64 n = o.Busca(clave, true);
  if (n == 0) return false;
  actual_ = n;
  TrasMoverse(true);
  return true;
}

bool Tabla::HayClave(const QVariantList& clave) {
  OrdenConIndice();
  // An order of its own over the tag: the table's stays where it stands,
  // and the holds this handle keeps of the files serve the search.
  return indices_->AbreOrden(indice_)->Busca(clave, true) != 0;
}

void Tabla::AnticipaRetencion(const QList<QVariantList>& claves) {
  Orden& o = OrdenConIndice();
  if (!almacen_->EnRed() || claves.size() < 2) return;
  std::vector<qint64> registros = o.Registros(claves);
  std::erase(registros, 0);
  almacen_->AnticipaRetencion(registros);
}

void Tabla::FindNearest(const QVariantList& clave) {
  Orden& o = OrdenConIndice();
  ModoNavegacion();
  const qint64 n = o.Busca(clave, false);
  if (n) actual_ = n;
  TrasMoverse(n != 0);
}

void Tabla::SetRange(const QVariantList& desde, const QVariantList& hasta) {
  Orden& o = OrdenConIndice();
  ModoNavegacion();
  o.FijaRango(desde, hasta);
  Reposiciona(0);
}

void Tabla::CancelRange() {
  ExigeActivo();
  ModoNavegacion();
  if (!orden_->ConRango()) return;
  const qint64 donde = RecNo();
  orden_->QuitaRango();
  Reposiciona(donde);
}

bool Tabla::VeARegistro(qint64 registro) {
  ExigeActivo();
  ModoNavegacion();
  if (registro <= 0 || !orden_->VeA(registro)) return false;
  actual_ = registro;
  TrasMoverse(true);
  return RecNo() == registro;
}

bool Tabla::Renumera() const { return almacen_ && almacen_->Renumera(); }

qint64 Tabla::CuentaEstimada() const {
  ExigeActivo();
  return orden_->ConRango() ? orden_->Cuenta() : almacen_->Cuenta();
}

void Tabla::ExigeExclusivo(const char* operacion) const {
  ExigeActivo();
  if (!exclusivo_ || soloLectura_)
    throw Error(Clase::EnUso, QStringLiteral("Para %1 se necesita el uso exclusivo de la tabla %2")
                                  .arg(QString::fromUtf8(operacion), nombre_));
}

bool Tabla::EnOtroManejador(const std::function<void(Tabla&)>& operacion) const {
  if (Active()) return false;
  Tabla t;
  t.SetCarpeta(carpeta_);
  t.SetNombreTabla(nombre_);
  t.SetExclusive(true);
  t.Open();
  operacion(t);
  return true;
}

void Tabla::AddIndex(const DefTag& tag) {
  if (EnOtroManejador([&](Tabla& t) { t.AddIndex(tag); })) return;
  ExigeExclusivo("crear un índice");
  ExigeTablaDbf(ConExtension(nombre_));
  ModoNavegacion();
  const qint64 donde = RecNo();
  if (!indices_) {
    indices_ = ModuloIndices(nombre_).Crea(RutaCompanero(Ruta(), QStringLiteral("mdx")), *almacen_, {tag});
  } else {
    indices_->AgregaTag(tag);
  }
  almacen_->FijaIndiceProduccion(true, CamposConTag(indices_->Tags(), almacen_->Campos()));
  Reposiciona(donde);
}

void Tabla::DeleteIndex(const QString& tag) {
  if (EnOtroManejador([&](Tabla& t) { t.DeleteIndex(tag); })) return;
  ExigeExclusivo("borrar un índice");
  ModoNavegacion();
  if (!IndexNames().contains(tag, Qt::CaseInsensitive))
    throw Error(Clase::NoExiste, QStringLiteral("La tabla %1 no tiene el índice %2").arg(nombre_, tag));
  const qint64 donde = RecNo();
  if (tag.compare(indice_, Qt::CaseInsensitive) == 0) {
    indice_.clear();
    AbreOrden(indice_);
  }
  indices_->QuitaTag(tag);
  if (indices_->Tags().isEmpty()) {
    indices_.reset();
    QFile::remove(RutaCompanero(Ruta(), QStringLiteral("mdx")));
    almacen_->FijaIndiceProduccion(false, {});
  } else {
    almacen_->FijaIndiceProduccion(true, CamposConTag(indices_->Tags(), almacen_->Campos()));
  }
  Reposiciona(donde);
}

void Tabla::RegeneraIndices() {
  if (EnOtroManejador([](Tabla& t) { t.RegeneraIndices(); })) return;
  ExigeExclusivo("regenerar los índices");
  ModoNavegacion();
  const qint64 donde = RecNo();
  if (indices_) indices_->Regenera();
  orden_->Refresca();
  Reposiciona(donde);
}

QStringList Tabla::TagsDiscrepantes() {
  if (!Active()) {
    Tabla t;
    t.SetCarpeta(carpeta_);
    t.SetNombreTabla(nombre_);
    t.SetReadOnly(true);
    t.Open();
    return t.TagsDiscrepantes();
  }
  return indices_ ? indices_->Discrepantes() : QStringList();
}

// --- Whole-table operations.

void Tabla::EmptyTable() {
  if (EnOtroManejador([](Tabla& t) { t.EmptyTable(); })) return;
  ExigeExclusivo("vaciar la tabla");
  ModoNavegacion();
  fs::AntesDeEscribir::Avisa();
  falla::PuntoTabla(puntos::kAntesDeEscribir, nombre_);
  if (indices_) indices_->Revisa();
  almacen_->Vacia();
  if (indices_) indices_->Regenera();
  orden_->Refresca();
  Reposiciona(0);
}

void Tabla::Pack() {
  if (EnOtroManejador([](Tabla& t) { t.Pack(); })) return;
  ExigeExclusivo("empacar la tabla");
  ModoNavegacion();
  if (indices_) indices_->Revisa();  // record numbers change next
  almacen_->Empaca();
  // The tags as they were, over the moved rows: a unique tag keeps the
  // first row of each key as it did (a refusal now would leave the tags
  // pointing at rows that moved).
  QVector<ClaveRepetida> repetidas;
  if (indices_) indices_->Regenera(&repetidas);
  orden_->Refresca();
  Reposiciona(0);
}

void Tabla::AgregaCampos(const QVector<DefCampo>& campos) { CambiaCampos({}, campos); }

void Tabla::CambiaCampos(const QStringList& quita, const QVector<DefCampo>& agrega) {
  ExigeExclusivo("cambiar los campos de la tabla");
  ModoNavegacion();
  fs::AntesDeEscribir::Avisa();
  falla::PuntoTabla(puntos::kAntesDeEscribir, nombre_);
  // An index intent left by a dead writer holds a record of the old layout.
  if (indices_) indices_->Revisa();
  for (const QString& campo : quita)
    if (!FindField(campo)) throw Error(Clase::NoExiste, QStringLiteral("Campo %1 no encontrado en %2").arg(campo, nombre_));
  // The tags keyed on a field that goes, first.
  if (indices_) {
    const QVector<DefTag> tags = indices_->Tags();
    for (const DefTag& tag : tags) {
      bool usa = false;
      for (const QString& q : quita)
        usa = usa || tag.expresion.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(q)),
                                                               QRegularExpression::CaseInsensitiveOption));
      if (usa) DeleteIndex(tag.nombre);
    }
  }
  almacen_->CambiaCampos(quita, agrega);
  // The storage knows the old layout: the table is read anew by its next
  // open.
  Close();
}

Tabla::Reconstruccion Tabla::ReconstruyeIndices(const QVector<DefTag>& tags, bool empaca, QList<qint64>* sigue) {
  ExigeExclusivo("reconstruir los índices");
  ExigeTablaDbf(ConExtension(nombre_));
  ModoNavegacion();
  if (indices_) indices_->Revisa();  // a write a dead station left, finished first
  Reconstruccion r;
  const QString mdx = RutaCompanero(Ruta(), QStringLiteral("mdx"));
  const QVector<DefTag> anteriores = indices_ ? indices_->Tags() : QVector<DefTag>();
  // Nothing is ordered by a tag while the index changes.
  orden_ = OrdenFisico(*almacen_);
  actual_ = 0;
  if (empaca) {
    if (sigue && !sigue->isEmpty()) {
      // Each followed row's number once the deleted rows before it are gone.
      QHash<qint64, qint64> nuevos;
      qint64 vivos = 0;
      const auto cuenta = [&](qint64 n) {
        ++vivos;
        if (sigue->contains(n)) nuevos.insert(n, vivos);
      };
      if (!almacen_->RecorreRegistros([&](qint64 n, const char*) { cuenta(n); }, {})) {
        for (qint64 n = almacen_->Vivo(1, 1); n > 0; n = almacen_->Vivo(n + 1, 1)) cuenta(n);
      }
      for (qint64& n : *sigue) n = nuevos.value(n, 0);
    }
    indices_.reset();
    // The flag first, then the old index file, then the rows move: a kill
    // in between leaves a table whose flag is clear beside its old index
    // file, which no open takes (it is refused as damaged) and whose tags
    // a rebuild can still read (TagsDelIndice).
    almacen_->FijaIndiceProduccion(false, {});
    if (QFileInfo::exists(mdx) && !QFile::remove(mdx))
      throw plat::ErrorDeSistema(QStringLiteral("No se pudo quitar el índice viejo de la tabla ") + nombre_, errno);
    almacen_->Empaca();
    r.empacada = true;
  } else if (sigue) {
    for (qint64& n : *sigue) {
      const char* fila = n >= 1 && n <= almacen_->Cuenta() ? almacen_->Lee(n) : nullptr;
      if (!fila || almacen_->Borrado(fila)) n = 0;
    }
  }

  // An index of `lista` built aside and, when every tag is in it, put in
  // the old one's place (one rename) with the header's flags following it.
  const auto construye = [&](const QVector<DefTag>& lista, QVector<ClaveRepetida>* repetidas,
                             QList<std::pair<DefTag, QString>>& fallidos) {
    QByteArray aparte;
    const int fdAparte = CreaTemporal(mdx, nombre_, aparte);
    const QString rutaAparte = QFile::decodeName(aparte);
    struct Suelta {
      int fd;
      ~Suelta() { ::close(fd); }
    } suelta{fdAparte};
    try {
      std::unique_ptr<Indices> nuevo = ModuloIndices(nombre_).Crea(rutaAparte, *almacen_, {});
      for (const DefTag& tag : lista) {
        try {
          nuevo->AgregaTag(tag, repetidas);
        } catch (const Error& e) {
          if (e.clase() == Clase::EnUso || e.clase() == Clase::Io) throw;
          fallidos.append({tag, e.mensaje()});
        }
      }
    } catch (const Error& e) {
      ::unlink(aparte.constData());
      fallidos.append({DefTag{}, e.mensaje()});
    }
    if (!fallidos.isEmpty()) {
      ::unlink(aparte.constData());
      return;
    }
    falla::Punto(puntos::kIndiceAparte);
    indices_.reset();
    if (lista.isEmpty()) {
      ::unlink(aparte.constData());
      QFile::remove(mdx);
      almacen_->FijaIndiceProduccion(false, {});
      return;
    }
    if (::rename(aparte.constData(), QFile::encodeName(mdx).constData()) != 0) {
      const int codigo = errno;
      ::unlink(aparte.constData());
      throw plat::ErrorDeSistema(QStringLiteral("No se pudo poner el índice nuevo de la tabla ") + nombre_, codigo);
    }
    SueltaTemporal(fdAparte);
    almacen_->FijaIndiceProduccion(true, CamposConTag(lista, almacen_->Campos()));
    indices_ = ModuloIndices(nombre_).Abre(mdx, *almacen_, exclusivo_);
  };
  construye(tags, &r.repetidas, r.fallidos);
  if (!r.Hecha()) {
    r.repetidas.clear();
    if (r.empacada && !anteriores.isEmpty()) {
      // The old index, built again over the rows as they now stand.
      QVector<ClaveRepetida> repetidas;
      QList<std::pair<DefTag, QString>> fallidos;
      construye(anteriores, &repetidas, fallidos);
      r.fallidos.append(fallidos);
    }
  }
  if (indices_ && recorridos_ > 0) indices_->EmpiezaRecorrido();
  bool conTag = false;
  if (indices_)
    for (const DefTag& t : indices_->Tags()) conTag = conTag || t.nombre.compare(indice_, Qt::CaseInsensitive) == 0;
  if (!conTag) indice_.clear();
  AbreOrden(indice_);
  Reposiciona(0);
  return r;
}

ReparacionFin Tabla::ReparaFin() {
  ExigeExclusivo("reparar la tabla");
  ModoNavegacion();
  if (indices_) indices_->Revisa();
  const ReparacionFin r = almacen_->ReparaFin();
  orden_->Refresca();
  Reposiciona(0);
  return r;
}

void Tabla::LiberaBloqueos() {
  ExigeActivo();
  retenidos_.clear();
  almacen_->LiberaBloqueos();
}

void Tabla::RetieneRegistro() {
  ExigeActivo();
  const qint64 n = edicion_ ? edicion_->n : actual_;
  if (n <= 0)
    throw Error(Clase::Estado, QStringLiteral("No hay un registro de la tabla %1 que bloquear").arg(nombre_));
  almacen_->Bloquea(n);
  retenidos_.insert(n);
}

bool Tabla::RegistroTomadoPorOtro() {
  ExigeActivo();
  const qint64 n = actual_;
  if (n <= 0 || (edicion_ && edicion_->n == n) || retenidos_.contains(n)) return false;
  try {
    almacen_->Bloquea(n);
  } catch (const Error& e) {
    if (e.clase() == Clase::Bloqueado) return true;
    throw;
  }
  almacen_->Libera(n);
  return false;
}

void Tabla::SueltaRetenidos() {
  if (!almacen_) return;
  for (const qint64 n : std::as_const(retenidos_))
    if (!edicion_ || edicion_->n != n) almacen_->Libera(n);
  retenidos_.clear();
}

void Tabla::PruebaEscritura() {
  ExigeActivo();
  almacen_->PruebaEscritura();
}

void Tabla::TomaNumeracion() {
  ExigeActivo();
  almacen_->TomaNumeracion();
  try {
    Refresh();
  } catch (...) {
    almacen_->SueltaNumeracion();
    throw;
  }
}

bool Tabla::IntentaNumeracion() {
  ExigeActivo();
  if (!almacen_->IntentaNumeracion()) return false;
  try {
    Refresh();
  } catch (...) {
    almacen_->SueltaNumeracion();
    throw;
  }
  return true;
}

void Tabla::SueltaNumeracion() {
  if (almacen_) almacen_->SueltaNumeracion();
}

void Tabla::EmpiezaRecorrido() {
  if (recorridos_++ == 0 && indices_) indices_->EmpiezaRecorrido();
}

void Tabla::TerminaRecorrido() {
  if (recorridos_ > 0 && --recorridos_ == 0 && indices_) indices_->TerminaRecorrido();
}

void Tabla::EmpiezaCarga() {
  cargando_ = true;
  if (almacen_) almacen_->DifiereCuenta(true);
}

void Tabla::TerminaCarga(bool escribe) {
  cargando_ = false;
  if (almacen_) almacen_->DifiereCuenta(false, escribe);
}

// --- Creating, copying and deleting tables.

void Tabla::Crea(const QString& carpeta, const QString& archivo, const QVector<DefCampo>& campos,
                 const QVector<DefTag>& tags) {
  const QString nombre = ConExtension(archivo);
  const QString ruta = fs::Local(fs::Une(carpeta, nombre));
  if (!tags.isEmpty()) {
    ModuloIndices(archivo);
    ExigeTablaDbf(nombre);
  }
  SueltaConservada(ruta);
  FabricaDe(nombre).Crea(ruta, archivo, campos);
  if (tags.isEmpty()) return;
  Tabla t;
  t.SetCarpeta(carpeta);
  t.SetNombreTabla(archivo);
  t.SetExclusive(true);
  t.Open();
  for (const DefTag& tag : tags) t.AddIndex(tag);
}

void Tabla::CreaComo(const QString& carpeta, const QString& archivo, const Tabla& modelo) {
  if (modelo.Active()) {
    Crea(carpeta, archivo, modelo.Definiciones(), modelo.IndexDefs());
    return;
  }
  Tabla m;
  m.SetCarpeta(modelo.Carpeta());
  m.SetNombreTabla(modelo.NombreTabla());
  m.SetReadOnly(true);
  m.Open();
  const QVector<DefCampo> defs = m.Definiciones();
  const QVector<DefTag> tags = m.IndexDefs();
  m.Close();
  Crea(carpeta, archivo, defs, tags);
}

qint64 Tabla::CopiaRegistros(Tabla& origen, Tabla& destino, bool todos) {
  origen.ExigeActivo();
  if (!destino.Active()) {
    Crea(destino.Carpeta(), destino.NombreTabla(), origen.Definiciones());
    Tabla nueva;
    nueva.SetCarpeta(destino.Carpeta());
    nueva.SetNombreTabla(destino.NombreTabla());
    nueva.SetExclusive(true);
    nueva.Open();
    return CopiaRegistros(origen, nueva, todos);
  }
  origen.ModoNavegacion();
  destino.ModoNavegacion();
  QVector<QPair<Campo*, Campo*>> pares;
  for (int i = 0; i < destino.FieldCount(); ++i)
    if (Campo* o = origen.FindField(destino.Fields(i).Nombre())) pares.append(qMakePair(o, &destino.Fields(i)));
  auto copia = [&] {
    destino.Append();
    try {
      for (const auto& [o, d] : pares) d->SetValue(o->Value());
      destino.Post();
    } catch (...) {
      destino.Cancel();
      throw;
    }
  };
  if (!todos) {
    if (origen.IsEmpty()) return 0;
    copia();
    return 1;
  }
  qint64 n = 0;
  for (origen.First(); !origen.Eof(); origen.Next()) {
    copia();
    ++n;
  }
  return n;
}

void Tabla::Borra(const QString& carpeta, const QString& archivo) {
  const QString nombre = ConExtension(archivo);
  const QString ruta = fs::Local(fs::Une(carpeta, nombre));
  if (!QFileInfo(ruta).isFile()) throw Error(Clase::NoExiste, QStringLiteral("La tabla %1 no existe").arg(archivo));
  SueltaConservada(ruta);
  FabricaAlmacen& f = FabricaDe(nombre);
  // Held exclusively while its files go, so nobody has it open meanwhile;
  // a damaged file can still be deleted.
  std::unique_ptr<Almacen> a;
  try {
    a = f.Abre(ruta, archivo, {true, false});
  } catch (const Error& e) {
    if (e.clase() != Clase::Corrupto) throw;
  }
  for (const QString& c : f.Companeros(ruta)) QFile::remove(c);
  if (!QFile::remove(ruta)) throw Error(Clase::Io, QStringLiteral("No se pudo borrar la tabla %1").arg(archivo));
}

void Tabla::CopiaArchivos(const QString& carpeta, const QString& origen, const QString& destino) {
  const QString de = ConExtension(origen);
  const QString a = ConExtension(destino);
  FabricaAlmacen& fabrica = FabricaDe(de);
  if (&FabricaDe(a) != &fabrica)
    throw Error(Clase::General, QStringLiteral("No se puede copiar la tabla %1 en %2: son tablas de tipos distintos").arg(origen, destino));
  const QString rutaOrigen = fs::Local(fs::Une(carpeta, de));
  const QString rutaDestino = fs::Local(fs::Une(carpeta, a));
  // Over itself the old companions would go before they are copied.
  const QString mismo = QFileInfo(rutaOrigen).canonicalFilePath();
  if (!mismo.isEmpty() && mismo == QFileInfo(rutaDestino).canonicalFilePath())
    throw Error(Clase::General, QStringLiteral("No se puede copiar la tabla %1 sobre sí misma").arg(origen));
  SueltaConservada(rutaDestino);
  // What the copy makes and removes is noted in the folder's kept listing,
  // which so needs no new reading after it.
  const fs::CambiosPropios cambios(rutaDestino.left(rutaDestino.lastIndexOf(u'/')));
  fabrica.Copia(rutaOrigen, rutaDestino, origen, destino);
}

void Tabla::DelProceso(const QString& carpeta, const QString& archivo, bool propia) {
  const QString nombre = ConExtension(archivo);
  FabricaDe(nombre).DelProceso(fs::Local(fs::Une(carpeta, nombre)), propia);
}

bool Tabla::Existe(const QString& carpeta, const QString& archivo) {
  return fs::ExisteArchivo(fs::Une(carpeta, ConExtension(archivo)));
}

}  // namespace db
