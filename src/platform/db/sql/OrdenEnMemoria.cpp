#include "platform/db/sql/OrdenEnMemoria.h"

#include "platform/db/Campo.h"
#include "platform/db/Tabla.h"
#include "platform/db/sql/Colacion.h"
#include "platform/fs/Texto.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace db::sql {
namespace {

// UTF-8 of each byte of code page 1252.
struct Utf8DeCp1252 {
  std::array<std::string, 256> de;
  Utf8DeCp1252() {
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      de[static_cast<size_t>(b)] = fs::DeCp1252(&c, 1).toStdString();
    }
  }
};

struct HashTexto {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using Llaves = std::unordered_map<std::string, quint32, HashTexto, std::equal_to<>>;

// Asks the system for large pages over a buffer of several megabytes: its
// first writes then fault a page of 2 MB at a time, not one of 4 KB, which
// on a large table costs more than the copying itself. A hint only.
void PaginasGrandes(char* p, size_t n) {
  constexpr uintptr_t kGrande = uintptr_t{1} << 21;
  const uintptr_t ini = (reinterpret_cast<uintptr_t>(p) + kGrande - 1) & ~(kGrande - 1);
  const uintptr_t fin = (reinterpret_cast<uintptr_t>(p) + n) & ~(kGrande - 1);
  if (fin > ini) madvise(reinterpret_cast<void*>(ini), fin - ini, MADV_HUGEPAGE);
}

constexpr size_t kCabeceraFila = 5;  // record number (4 bytes), whether the fields were kept (1)

constexpr size_t kPorLlave = 96;  // what a distinct key takes besides its bytes

// Text k of a key (texts each after its length).
std::string_view Parte(std::string_view clave, int k) {
  for (;; --k) {
    quint32 largo;
    std::memcpy(&largo, clave.data(), sizeof largo);
    clave.remove_prefix(sizeof largo);
    if (k == 0) return clave.substr(0, largo);
    clave.remove_prefix(largo);
  }
}

}  // namespace

std::optional<std::string_view> Utf8DeCampo(const char* p, int n, std::string& espacio) {
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
  int i = 0;
  while (i < n && static_cast<unsigned char>(p[i]) < 0x80 && p[i] != '\0') ++i;
  if (i == n) return std::string_view(p, static_cast<size_t>(n));
  static const Utf8DeCp1252 tabla;
  espacio.assign(p, static_cast<size_t>(i));
  for (; i < n; ++i) {
    if (p[i] == '\0') return std::nullopt;
    espacio += tabla.de[static_cast<unsigned char>(p[i])];
  }
  return std::string_view(espacio);
}

FilasOrdenadas::FilasOrdenadas(Tabla& t, const QVector<Columna>& orden, const QVector<bool>& guardados,
                               size_t memoriaLlaves) {
  const QVector<DefCampo> defs = t.Definiciones();
  desplazamiento_.fill(-1, defs.size());
  largo_.fill(0, defs.size());
  letra_.fill(0, defs.size());
  ancho_ = kCabeceraFila;
  for (int i = 0; i < defs.size(); ++i) {
    const bool ordena = std::any_of(orden.cbegin(), orden.cend(), [i](const Columna& c) { return c.campo == i; });
    if (!ordena && (i >= guardados.size() || !guardados[i])) continue;
    desplazamiento_[i] = static_cast<int>(ancho_);
    largo_[i] = std::max(0, defs[i].ancho);
    ancho_ += static_cast<size_t>(largo_[i]);
  }
  const size_t estimadas = static_cast<size_t>(std::max<qint64>(1, t.CuentaEstimada()));
  Crece(estimadas * ancho_);

  // A row's key: the texts of the ordering columns, each after its length.
  // Rows are first sorted by the rank of their key among the distinct keys;
  // when these take more than `memoriaLlaves`, the rows themselves are.
  Llaves llaves;
  std::vector<std::string_view> claves;  // by their numbers (the map's own copies)
  std::vector<quint32> claveDeFila;
  bool porLlaves = true;
  size_t bytesLlaves = 0;
  // Keys of the rows whose stored bytes do not give them, by row.
  std::unordered_map<quint32, std::string> aparte;
  std::string clave, espacio;
  size_t usados = 0;  // bytes of datos_ holding rows
  quint32 filas = 0;  // rows held
  // One row: its kept bytes and its key. `bytesDe` gives the stored bytes
  // of a field of the row.
  auto agrega = [&](qint64 n, auto&& bytesDe) {
    const size_t ini = usados;
    if (ini + ancho_ > capacidad_) Crece(std::max(capacidad_ * 2, ini + ancho_ * 1024));
    char* fila = datos_.get() + ini;
    const quint32 numero = static_cast<quint32>(n);
    std::memcpy(fila, &numero, sizeof numero);
    bool completa = true;
    QByteArrayView bytes;
    char letra = 0;
    for (int i = 0; i < defs.size() && completa; ++i) {
      if (desplazamiento_[i] < 0) continue;
      completa = bytesDe(i, bytes, letra) && bytes.size() == largo_[i] && (letra_[i] == 0 || letra_[i] == letra);
      if (!completa) break;
      letra_[i] = letra;
      std::memcpy(fila + desplazamiento_[i], bytes.data(), static_cast<size_t>(largo_[i]));
    }
    fila[4] = completa ? 1 : 0;
    clave.clear();
    bool deBytes = true;  // every text of the key read from the kept bytes
    for (const Columna& c : orden) {
      std::optional<std::string_view> texto;
      if (completa && letra_[c.campo] == 'C')
        texto = Utf8DeCampo(fila + desplazamiento_[c.campo], largo_[c.campo], espacio);
      if (!texto) {
        // Bytes the fast reading leaves to the table: the text as the
        // column shows it. A row deleted meanwhile is not seen.
        if (t.RecNo() != n && !t.VeARegistro(n)) return;
        const QVariant v = t.Fields(c.campo).Value();
        espacio = v.isValid() ? v.toString().toStdString() : std::string();
        texto = std::string_view(espacio);
        deBytes = false;
      }
      const quint32 largo = static_cast<quint32>(texto->size());
      clave.append(reinterpret_cast<const char*>(&largo), sizeof largo).append(*texto);
    }
    if (!deBytes) aparte.emplace(filas, clave);
    usados += ancho_;
    ++filas;
    if (!porLlaves) return;
    auto it = llaves.find(clave);
    if (it == llaves.end()) {
      it = llaves.emplace(clave, static_cast<quint32>(claves.size())).first;
      claves.push_back(it->first);
      bytesLlaves += clave.size() + kPorLlave;
    }
    claveDeFila.push_back(it->second);
    if (bytesLlaves > memoriaLlaves) {
      porLlaves = false;
      Llaves().swap(llaves);
      std::vector<std::string_view>().swap(claves);
      std::vector<quint32>().swap(claveDeFila);
    }
  };
  const bool crudos = t.RecorreRegistros([&](qint64 n, const char* registro) {
    agrega(n, [&](int i, QByteArrayView& b, char& l) { return t.BytesCampo(registro, i, b, l); });
  });
  if (!crudos) {
    for (t.First(); !t.Eof(); t.Next())
      agrega(t.RecNo(), [&](int i, QByteArrayView& b, char& l) { return t.BytesCampo(i, b, l); });
  }

  // Two keys column by column under the collation, each ascending or
  // descending; `textoA(k)` and `textoB(k)` give their texts of column k.
  auto compara = [&](auto&& textoA, auto&& textoB) {
    for (int k = 0; k < orden.size(); ++k) {
      const std::string_view a = textoA(k), b = textoB(k);
      const int r = ComparaCp1252(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
      if (r != 0) return orden[k].descendente ? -r : r;
    }
    return 0;
  };

  if (!porLlaves) {
    // Many distinct keys: the rows sorted by their keys, stably (rows of
    // equal keys keep record order).
    orden_.resize(filas);
    for (quint32 f = 0; f < filas; ++f) orden_[f] = f;
    std::string espacioA, espacioB;
    auto textoDe = [&](quint32 f, int k, std::string& esp) {
      if (const auto it = aparte.find(f); it != aparte.end()) return Parte(it->second, k);
      const int campo = orden[k].campo;
      return *Utf8DeCampo(datos_.get() + static_cast<size_t>(f) * ancho_ + desplazamiento_[campo], largo_[campo], esp);
    };
    std::stable_sort(orden_.begin(), orden_.end(), [&](quint32 a, quint32 b) {
      auto textoA = [&](int k) { return textoDe(a, k, espacioA); };
      auto textoB = [&](int k) { return textoDe(b, k, espacioB); };
      return compara(textoA, textoB) < 0;
    });
    return;
  }

  // Rank of each distinct key; keys equal under the collation share one.
  auto comparaLlaves = [&](quint32 a, quint32 b) {
    return compara([&](int k) { return Parte(claves[a], k); }, [&](int k) { return Parte(claves[b], k); });
  };
  std::vector<quint32> porOrden(claves.size());
  for (quint32 k = 0; k < porOrden.size(); ++k) porOrden[k] = k;
  std::sort(porOrden.begin(), porOrden.end(), [&](quint32 a, quint32 b) { return comparaLlaves(a, b) < 0; });
  std::vector<quint32> rango(claves.size());
  quint32 rangos = 0;
  for (size_t k = 0; k < porOrden.size(); ++k) {
    if (k > 0 && comparaLlaves(porOrden[k - 1], porOrden[k]) != 0) ++rangos;
    rango[porOrden[k]] = rangos;
  }

  // Counting sort of the rows by their key's rank.
  std::vector<quint32> inicio(claves.size() + 1, 0);
  for (const quint32 k : claveDeFila) ++inicio[rango[k] + 1];
  for (size_t r = 1; r < inicio.size(); ++r) inicio[r] += inicio[r - 1];
  orden_.resize(filas);
  for (quint32 f = 0; f < filas; ++f) orden_[inicio[rango[claveDeFila[f]]]++] = f;
}

void FilasOrdenadas::Crece(size_t capacidad) {
  auto nuevos = std::make_unique_for_overwrite<char[]>(capacidad);
  PaginasGrandes(nuevos.get(), capacidad);
  if (datos_) std::memcpy(nuevos.get(), datos_.get(), std::min(capacidad, capacidad_));
  datos_ = std::move(nuevos);
  capacidad_ = capacidad;
}

void FilasOrdenadas::Siguiente() {
  ++posicion_;
  // The rows are read out of record order: the one a few places ahead is
  // brought into the cache meanwhile.
  constexpr size_t kAdelanto = 8;
  if (posicion_ + kAdelanto < orden_.size())
    __builtin_prefetch(datos_.get() + static_cast<size_t>(orden_[posicion_ + kAdelanto]) * ancho_);
}

qint64 FilasOrdenadas::Registro() const {
  quint32 n;
  std::memcpy(&n, Fila(), sizeof n);
  return n;
}

bool FilasOrdenadas::Bytes(int i, QByteArrayView& bytes, char& letra) const {
  if (i < 0 || i >= desplazamiento_.size() || desplazamiento_[i] < 0) return false;
  const char* fila = Fila();
  if (!fila[4]) return false;
  bytes = QByteArrayView(fila + desplazamiento_[i], largo_[i]);
  letra = letra_[i];
  return true;
}

}  // namespace db::sql
