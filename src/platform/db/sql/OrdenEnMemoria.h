#pragma once
// The rows of a table in the order of some of its text columns, sorted in
// memory: how the virtual table hands an ORDER BY or GROUP BY on those
// columns to SQLite already in order, so that SQLite needs no sorter (whose
// comparisons would each go through the CP1252 collation).
//
//   FilasOrdenadas f(tabla, {{1, false}, {2, true}}, guardados);
//   for (; !f.Fin(); f.Siguiente()) { f.Registro(); f.Bytes(3, bytes, letra); }
//
// One walk of the file keeps, for each live row, its record number and the
// stored bytes of the fields asked for. Distinct keys are ordered under the
// collation (Colacion.h), then the rows by a counting sort on the key's
// rank: rows of equal keys stay in record order (ascending or descending),
// as SQLite's own sort leaves them; with too many distinct keys to keep,
// the rows are sorted by their keys themselves. Memory: the kept bytes and
// 13 bytes a row (BytesPorFila), and at most kMemoriaLlaves of distinct keys.

#include <QByteArrayView>
#include <QVector>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {
class Tabla;
}

namespace db::sql {

// The text of a text field's stored bytes (code page 1252) in UTF-8, blanks
// and NULs at the end dropped: the bytes themselves when they are ASCII,
// else written into `espacio`. Empty for bytes with a NUL inside (the field
// then reads through the table's Value()).
std::optional<std::string_view> Utf8DeCampo(const char* p, int n, std::string& espacio);

// Most memory the distinct keys of a sort may take.
inline constexpr size_t kMemoriaLlaves = 16 * 1024 * 1024;

class FilasOrdenadas {
 public:
  struct Columna {
    int campo;
    bool descendente;
  };

  // Reads every live row of `t` (a table of its own, open read-only) and
  // orders them by the fields of `orden`, text fields. `guardados[i]` says
  // whether the stored bytes of field i are kept (those of `orden` always).
  FilasOrdenadas(Tabla& t, const QVector<Columna>& orden, const QVector<bool>& guardados,
                 size_t memoriaLlaves = kMemoriaLlaves);

  // The memory a row takes when `bytesGuardados` of its bytes are kept.
  static double BytesPorFila(int bytesGuardados) { return 13.0 + bytesGuardados; }

  bool Fin() const { return posicion_ >= orden_.size(); }
  void Siguiente();
  qint64 Registro() const;
  // The kept bytes of field i of the current row and the letter of their
  // layout; false when they were not kept (the caller reads the row through
  // the table).
  bool Bytes(int i, QByteArrayView& bytes, char& letra) const;

 private:
  const char* Fila() const { return datos_.get() + static_cast<size_t>(orden_[posicion_]) * ancho_; }
  void Crece(size_t capacidad);

  size_t ancho_ = 0;             // bytes of a row: number, whether complete, fields
  QVector<int> desplazamiento_;  // of each field in the row, -1 when not kept
  QVector<int> largo_;           // of each kept field
  QVector<char> letra_;          // layout of each kept field
  std::unique_ptr<char[]> datos_;  // the rows in record order
  size_t capacidad_ = 0;           // bytes of datos_
  std::vector<quint32> orden_;     // the rows' places in datos_, in the key's order
  size_t posicion_ = 0;            // the current row's in orden_
};

}  // namespace db::sql
