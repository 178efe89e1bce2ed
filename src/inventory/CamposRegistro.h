#pragma once
// Records of the inventory tables copied to and from a dataset's current
// row, field by field under the table's own names. Each record type lists
// its fields once (name, member, whether the table may lack it); reading and
// writing walk that list.
//
// Values: texts as QString (a blank field reads ""), dates as QDate (null:
// an invalid date), numbers as std::optional (a blank field is nullopt, never
// 0): quantities, percentages and factors as double with every decimal the
// field keeps, prices, costs and amounts as Dinero, integers as qint64.

#include "foundation/dinero.h"
#include "platform/db/Campo.h"
#include "platform/db/Dataset.h"

#include <QJsonValue>

#include <QDate>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace registro {

std::optional<double> LeeReal(const db::Campo& campo);
// The quantity a field of the row holds, 0 when blank.
double Cantidad(const db::Dataset& fila, const char* campo);
std::optional<Dinero> LeeImporte(const db::Campo& campo);
std::optional<qint64> LeeEntero(const db::Campo& campo);
// nullopt clears the field.
void Escribe(db::Campo& campo, const std::optional<double>& valor);
void Escribe(db::Campo& campo, const std::optional<Dinero>& valor);
void Escribe(db::Campo& campo, const std::optional<qint64>& valor);

// An amount as a journal keeps it (its text; null when there is none), and
// back.
QJsonValue ImporteAJson(const std::optional<Dinero>& importe);
std::optional<Dinero> ImporteDeJson(const QJsonValue& valor);

// One field of a record type R.
template <class R>
struct Campo {
  using Miembro = std::variant<QString R::*, QDate R::*, std::optional<double> R::*, std::optional<Dinero> R::*,
                               std::optional<qint64> R::*>;
  const char* nombre;
  Miembro miembro;
  bool opcional = false;  // a column the installation's table may lack
};

// The dataset's field of that name; nullptr for an optional column the table
// lacks; plat::Error (NoExiste) for any other missing column.
db::Campo* Busca(const db::Dataset& tabla, const char* nombre, bool opcional);

// What `halla` finds of the dataset's fields, kept under the dataset's
// field layout (db::Dataset::Disposicion) and `clave` for this thread's
// next asks of the same layout and key (the last few are kept): a long walk
// looks its fields up by name once, not at every row. `clave` names what is
// looked for for as long as the process runs (a static list's address).
template <class T, class F>
T DeLaDisposicion(const db::Dataset& tabla, const void* clave, const F& halla) {
  struct Hallado {
    quint64 disposicion = 0;
    const void* clave = nullptr;
    T valor{};
  };
  thread_local std::array<Hallado, 8> hallados;
  thread_local size_t siguiente = 0;
  const quint64 disposicion = tabla.Disposicion();
  if (disposicion == 0) return halla();
  for (const Hallado& h : hallados)
    if (h.disposicion == disposicion && h.clave == clave) return h.valor;
  T valor = halla();
  hallados[siguiente] = {disposicion, clave, valor};
  siguiente = (siguiente + 1) % hallados.size();
  return valor;
}

// The dataset's fields of a record type's list (static), in its order (Busca).
template <class R>
std::vector<db::Campo*> Hallados(const db::Dataset& tabla, const std::vector<Campo<R>>& campos) {
  return DeLaDisposicion<std::vector<db::Campo*>>(tabla, &campos, [&] {
    std::vector<db::Campo*> r;
    r.reserve(campos.size());
    for (const Campo<R>& c : campos) r.push_back(Busca(tabla, c.nombre, c.opcional));
    return r;
  });
}

// Fills r from the current row. A missing optional column reads as blank.
template <class R>
void Lee(R& r, const db::Dataset& tabla, const std::vector<Campo<R>>& campos) {
  const std::vector<db::Campo*> hallados = Hallados(tabla, campos);
  for (size_t i = 0; i < campos.size(); ++i) {
    const Campo<R>& c = campos[i];
    const db::Campo* f = hallados[i];
    std::visit(
        [&](auto m) {
          using T = std::remove_reference_t<decltype(r.*m)>;
          if constexpr (std::is_same_v<T, QString>) {
            r.*m = f ? f->AsString() : QString();
          } else if constexpr (std::is_same_v<T, QDate>) {
            r.*m = f ? f->AsDate() : QDate();
          } else if constexpr (std::is_same_v<T, std::optional<double>>) {
            r.*m = f ? LeeReal(*f) : std::nullopt;
          } else if constexpr (std::is_same_v<T, std::optional<Dinero>>) {
            r.*m = f ? LeeImporte(*f) : std::nullopt;
          } else {
            r.*m = f ? LeeEntero(*f) : std::nullopt;
          }
        },
        c.miembro);
  }
}

// Writes every field of r into the row being edited or appended (the
// dataset must be editing or inserting). A missing optional column is
// skipped. Texts wider than their field are cut by the table layer.
template <class R>
void Escribe(const R& r, db::Dataset& tabla, const std::vector<Campo<R>>& campos) {
  const std::vector<db::Campo*> hallados = Hallados(tabla, campos);
  for (size_t i = 0; i < campos.size(); ++i) {
    const Campo<R>& c = campos[i];
    db::Campo* f = hallados[i];
    if (!f) continue;
    std::visit(
        [&](auto m) {
          using T = std::remove_cvref_t<decltype(r.*m)>;
          if constexpr (std::is_same_v<T, QString>) {
            f->SetAsString(r.*m);
          } else if constexpr (std::is_same_v<T, QDate>) {
            f->SetAsDate(r.*m);
          } else {
            Escribe(*f, r.*m);
          }
        },
        c.miembro);
  }
}

}  // namespace registro
