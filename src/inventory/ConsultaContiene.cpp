#include "inventory/ConsultaContiene.h"

#include "platform/db/Campo.h"
#include "platform/db/RecorridoParalelo.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Texto.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <memory_resource>
#include <new>
#include <numeric>
#include <string>

ConsultaContiene::ConsultaContiene(QObject* parent) : db::Dataset(parent) {}

ConsultaContiene::~ConsultaContiene() = default;

void ConsultaContiene::SetCarpeta(const QString& carpeta) {
  ExigeInactivo("cambiar la carpeta");
  carpeta_ = carpeta;
}

void ConsultaContiene::SetNombreTabla(const QString& archivo) {
  ExigeInactivo("cambiar la tabla");
  archivo_ = archivo;
}

void ConsultaContiene::SetCampos(const QStringList& campos) {
  ExigeInactivo("cambiar los campos");
  campos_ = campos;
}

void ConsultaContiene::SetBusqueda(const QString& campo, const QString& texto) {
  campoBusqueda_ = campo;
  texto_ = texto;
  if (!Active()) return;
  Refresh();
  First();
}

QVector<db::DefCampo> ConsultaContiene::AbreCursor() {
  auto tabla = std::make_unique<db::Tabla>();
  tabla->SetCarpeta(carpeta_);
  tabla->SetNombreTabla(archivo_);
  tabla->SetReadOnly(true);
  tabla->Open();
  defs_.clear();
  tipos_.clear();
  indices_.clear();
  for (const QString& nombre : campos_) {
    const db::Campo& c = tabla->FieldByName(nombre);
    defs_ << c.Definicion();
    tipos_ << c.Tipo();
    indices_ << c.Indice();
  }
  tabla_ = std::move(tabla);
  Busca();
  return defs_;
}

namespace {

// A text field's stored bytes without the blanks and NULs that end it, as
// its value reads.
QByteArrayView BytesSinBlancosContiene(QByteArrayView bytes) {
  qsizetype fin = bytes.size();
  while (fin > 0 && (bytes[fin - 1] == ' ' || bytes[fin - 1] == '\0')) --fin;
  return bytes.first(fin);
}

// The rows one part of the walk found: their record numbers and their keys,
// the field's bytes as the tag keeps them (blank padded to its width), one
// after another; and where the field starts in a record, once the part has
// asked the table. Its lists live in the part's own memory (parts run on
// threads of their own).
struct Halladas {
  explicit Halladas(std::pmr::memory_resource* memoria) : registros(memoria), claves(memoria) {}
  std::pmr::vector<qint64> registros;
  std::pmr::string claves;
  qsizetype desde = -1;
};

}  // namespace

// Memory for one part of the searches' lists, in blocks of whole steps of
// kPaso mapped from the system. A block takes room only in the pages
// written: the lists reserve room for the records their part may find, and
// only what a search writes is ever touched. Small pages: a huge page's
// first touch may make the system compact its memory first, which cost a
// fresh process's first search more than the search. The blocks a search
// gives back stay for the next one (up to kGuardada bytes of blocks) until
// the query closes, their pages touched already.
class ConsultaContiene::Memoria final : public std::pmr::memory_resource {
 public:
  static constexpr size_t kPaso = size_t{2} << 20;
  // Room for what a list's block holds besides its rows (alignment, the
  // string's end).
  static constexpr size_t kHolgura = 64 * 1024;
  static constexpr size_t kGuardada = size_t{256} << 20;

  ~Memoria() override {
    for (const Bloque& b : libres_) munmap(b.inicio, b.largo);
    for (const Bloque& b : dados_) munmap(b.inicio, b.largo);
  }

 private:
  struct Bloque {
    void* inicio;
    size_t largo;
  };

  void* do_allocate(size_t bytes, size_t) override {
    const size_t largo = (bytes + kPaso - 1) / kPaso * kPaso;
    auto mejor = libres_.end();
    for (auto b = libres_.begin(); b != libres_.end(); ++b)
      if (b->largo >= largo && (mejor == libres_.end() || b->largo < mejor->largo)) mejor = b;
    if (mejor != libres_.end()) {
      dados_.push_back(*mejor);
      libres_.erase(mejor);
    } else {
      void* m = mmap(nullptr, largo, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (m == MAP_FAILED) throw std::bad_alloc();
      dados_.push_back({m, largo});
    }
    return dados_.back().inicio;
  }

  void do_deallocate(void* p, size_t, size_t) override {
    const auto b = std::find_if(dados_.begin(), dados_.end(), [p](const Bloque& d) { return d.inicio == p; });
    size_t guardada = b->largo;
    for (const Bloque& l : libres_) guardada += l.largo;
    if (guardada <= kGuardada) libres_.push_back(*b);
    else munmap(b->inicio, b->largo);
    dados_.erase(b);
  }

  bool do_is_equal(const std::pmr::memory_resource& otra) const noexcept override { return this == &otra; }

  std::vector<Bloque> libres_, dados_;
};

void ConsultaContiene::Busca() {
  const db::Campo& campo = tabla_->FieldByName(campoBusqueda_);
  const int indice = campo.Indice();
  const auto ancho = static_cast<size_t>(campo.Ancho());
  // The text as the file stores it; one with a character outside the code
  // page is in no record. The code page maps each byte to one character, so
  // a text contains the search exactly when its bytes contain the search's
  // bytes: the records are walked as stored, none decoded.
  const QByteArray buscado = fs::ACp1252(texto_);
  const bool cabe = fs::DeCp1252(buscado) == texto_;
  // The search's bytes looked for in each field with one table of skips,
  // made once.
  const std::boyer_moore_horspool_searcher busca(buscado.cbegin(), buscado.cend());
  const qint64 cuenta = tabla_->CuentaEstimada();
  const auto numPartes = static_cast<size_t>(db::PartesDeRecorrido(cuenta));
  while (memorias_.size() < numPartes) memorias_.push_back(std::make_unique<Memoria>());
  // Each part's lists, in its memory: given back when the search ends. They
  // are made with room for every record the part may find (part 0 may walk
  // the whole table, and keeps the order of all the rows found), as far as
  // the blocks kept between searches go, so they do not grow by copying:
  // fresh pages cost more than the search, and only those written are
  // touched. Beyond that room, or where it cannot be had, they grow as rows
  // are found.
  std::vector<std::unique_ptr<std::pmr::monotonic_buffer_resource>> listas;
  std::vector<Halladas> partes;
  partes.reserve(numPartes);
  for (size_t i = 0; i < numPartes; ++i) {
    const size_t porFila = sizeof(qint64) + ancho + (i == 0 ? sizeof(quint32) : 0);
    const auto filas = std::min(static_cast<size_t>(std::max<qint64>(
                                    0, i == 0 ? cuenta : cuenta / static_cast<qint64>(numPartes) + 1)),
                                (Memoria::kGuardada / numPartes - Memoria::kHolgura) / porFila);
    listas.push_back(std::make_unique<std::pmr::monotonic_buffer_resource>(filas * porFila + Memoria::kHolgura,
                                                                           memorias_[i].get()));
    partes.emplace_back(listas.back().get());
    try {
      partes.back().registros.reserve(filas);
      partes.back().claves.reserve(filas * ancho);
    } catch (const std::bad_alloc&) {
      partes.pop_back();
      listas.back() = std::make_unique<std::pmr::monotonic_buffer_resource>(Memoria::kPaso, memorias_[i].get());
      partes.emplace_back(listas.back().get());
    }
  }
  std::atomic<bool> crudo = campo.Definicion().tipo == u'C';
  auto visita = [&](int parte, qint64 n, const char* registro) {
    Halladas& h = partes[static_cast<size_t>(parte)];
    if (h.desde < 0) {
      QByteArrayView bytes;
      char letra = 0;
      if (!tabla_->BytesCampo(registro, indice, bytes, letra) || letra != 'C') {
        crudo = false;
        return;
      }
      h.desde = bytes.data() - registro;
    }
    // The whole field first: a text not in it is not in its value either.
    const char* campo = registro + h.desde;
    if (!cabe || std::search(campo, campo + ancho, busca) == campo + ancho) return;
    const QByteArrayView valor = BytesSinBlancosContiene(QByteArrayView(campo, static_cast<qsizetype>(ancho)));
    if (!valor.contains(buscado)) return;
    h.registros.push_back(n);
    h.claves.append(valor.data(), static_cast<size_t>(valor.size()));
    h.claves.append(ancho - static_cast<size_t>(valor.size()), ' ');
  };
  if (crudo) {
    const bool recorrido =
        db::RecorreRegistrosEnParalelo(*tabla_, static_cast<int>(partes.size()), visita, {indice}) ||
        tabla_->RecorreRegistros([&](qint64 n, const char* registro) { visita(0, n, registro); }, {true, {indice}});
    crudo = recorrido && crudo;
  }
  if (!crudo) {
    partes.erase(partes.begin() + 1, partes.end());
    Halladas& h = partes.front();
    h.registros.clear();
    h.claves.clear();
    for (tabla_->First(); !tabla_->Eof(); tabla_->Next()) {
      const QString texto = campo.AsString();
      if (!texto.contains(texto_)) continue;
      h.registros.push_back(tabla_->RecNo());
      h.claves.append(fs::ACp1252(texto).leftJustified(static_cast<qsizetype>(ancho), ' ').constData(), ancho);
    }
  }
  // The parts joined in order are in record order.
  Halladas& todas = partes.front();
  for (size_t i = 1; i < partes.size(); ++i) {
    todas.registros.insert(todas.registros.end(), partes[i].registros.begin(), partes[i].registros.end());
    todas.claves += partes[i].claves;
  }
  // Key order is byte order of the padded keys; a stable sort leaves equal
  // texts in record order.
  std::pmr::vector<quint32> orden(todas.registros.size(), listas.front().get());
  std::iota(orden.begin(), orden.end(), 0u);
  const char* claves = todas.claves.data();
  std::stable_sort(orden.begin(), orden.end(), [claves, ancho](quint32 a, quint32 b) {
    return std::memcmp(claves + a * ancho, claves + b * ancho, ancho) < 0;
  });
  registros_.clear();
  registros_.reserve(orden.size());
  for (const quint32 i : orden) registros_.push_back(todas.registros[i]);
  actual_ = 0;
  leido_ = 0;
}

db::TipoDato ConsultaContiene::TipoDe(const db::DefCampo& def) const {
  for (int i = 0; i < defs_.size(); ++i)
    if (defs_[i].nombre == def.nombre) return tipos_[i];
  return db::TipoDatoDe(def);
}

void ConsultaContiene::CierraCursor() {
  tabla_.reset();
  memorias_.clear();
  registros_.clear();
  actual_ = 0;
  leido_ = 0;
}

bool ConsultaContiene::CursorPrimero() {
  actual_ = registros_.empty() ? 0 : 1;
  return actual_ > 0;
}

bool ConsultaContiene::CursorUltimo() {
  actual_ = static_cast<qint64>(registros_.size());
  return actual_ > 0;
}

bool ConsultaContiene::CursorSiguiente() {
  if (actual_ >= static_cast<qint64>(registros_.size())) return false;
  ++actual_;
  return true;
}

bool ConsultaContiene::CursorAnterior() {
  if (actual_ <= 1) return false;
  --actual_;
  return true;
}

bool ConsultaContiene::CursorVeA(qint64 registro) {
  if (registro < 1 || registro > static_cast<qint64>(registros_.size())) return false;
  actual_ = registro;
  return true;
}

void ConsultaContiene::CursorRefresca() {
  tabla_->Refresh();
  Busca();
}

QVariant ConsultaContiene::LeeCampo(int i) const {
  if (actual_ == 0 || !tabla_) return {};
  const qint64 registro = registros_[static_cast<size_t>(actual_ - 1)];
  if (leido_ != registro) {
    leido_ = tabla_->VeARegistro(registro) ? registro : 0;
    if (leido_ == 0) return {};
  }
  return tabla_->Fields(indices_[i]).Value();
}
