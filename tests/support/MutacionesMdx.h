#pragma once
// Seeded damage to a table's production index (.mdx), for the table layer's
// tests and for a longer run among the benchmarks: a few random bytes of the
// index's file header or of its tag table (the entries in use and the one
// after them), and the table then opened and used as a station uses it.
//
// What an open may give (Desenlace):
//   Entera      every tag the table had, each with its expression and its
//               unique and descending flags; each walks every row; a key its
//               unique tag holds is refused on append;
//   Renombrada  the same, a tag's name changed into another valid name: a
//               command that asks for the old name is told the table has no
//               such index, and writes still keep the tag and its uniqueness;
//   Danada      refused as damaged ("El archivo de índices ... está dañado"),
//               at the open or when a tag is used;
//   Falla       anything else: a tag missing, a walk short of rows, a
//               repeated unique key accepted, another error. Never allowed.

#include "platform/Error.h"
#include "platform/db/Tabla.h"

#include <QFile>
#include <QString>
#include <QVector>

#include <random>

namespace prueba {

enum class Desenlace { Entera, Renombrada, Danada, Falla };

class MuestraMdx {
 public:
  // CLIENTES.DBF in `carpeta` (a local path): CODIGO C8 with the unique tag
  // ICODIGO, NOMBRE C20 with INOMBRE, IMPORTE N10,2 with the descending
  // IIMPORTE; 40 rows. The sound bytes of the table and its index are kept.
  explicit MuestraMdx(const QString& carpeta) : carpeta_(carpeta) {
    tags_ = {{QStringLiteral("ICODIGO"), QStringLiteral("CODIGO"), true, false},
             {QStringLiteral("INOMBRE"), QStringLiteral("NOMBRE"), false, false},
             {QStringLiteral("IIMPORTE"), QStringLiteral("IMPORTE"), false, true}};
    db::Tabla::Crea(carpeta_, kTabla,
                    {{QStringLiteral("CODIGO"), u'C', 8, 0},
                     {QStringLiteral("NOMBRE"), u'C', 20, 0},
                     {QStringLiteral("IMPORTE"), u'N', 10, 2}},
                    tags_);
    {
      db::Tabla t;
      Apunta(t);
      t.Open();
      for (int i = 1; i <= kFilas; ++i) {
        t.Append();
        t.FieldByName(QStringLiteral("CODIGO")).SetAsString(QStringLiteral("C%1").arg(i * 37 % 101, 3, 10, QChar(u'0')));
        t.FieldByName(QStringLiteral("NOMBRE")).SetAsString(QStringLiteral("Cliente %1").arg(i % 7));
        t.FieldByName(QStringLiteral("IMPORTE")).SetAsFloat(i * 1.25);
        t.Post();
      }
    }
    dbf_ = Lee(kTabla);
    mdx_ = Lee(QStringLiteral("CLIENTES.MDX"));
  }

  const QByteArray& Mdx() const { return mdx_; }
  int Tags() const { return static_cast<int>(tags_.size()); }

  // The index's bytes with 1 to `maximo` random bytes changed: a file
  // header byte (its first 76 bytes, what a station reads of it) or a byte
  // of the tag table's entries in use and the one after them.
  QByteArray Muta(std::mt19937& azar, int maximo = 3) const {
    constexpr int kCabecera = 76;
    constexpr int kTablaTags = 544;
    constexpr int kEntrada = 32;
    const int tabla = (Tags() + 1) * kEntrada;
    QByteArray b = mdx_;
    const int n = std::uniform_int_distribution<int>(1, maximo)(azar);
    for (int k = 0; k < n; ++k) {
      const int i = std::uniform_int_distribution<int>(0, kCabecera + tabla - 1)(azar);
      const int pos = i < kCabecera ? i : kTablaTags + (i - kCabecera);
      b[pos] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(azar));
    }
    return b;
  }

  // The sound table with these index bytes, opened and used; `detalle` says
  // what went wrong for Falla.
  Desenlace Prueba(const QByteArray& mdx, QString& detalle) const {
    Escribe(kTabla, dbf_);
    Escribe(QStringLiteral("CLIENTES.MDX"), mdx);
    const auto danado = [](const plat::Error& e) {
      return e.clase() == plat::Clase::Corrupto && e.mensaje().contains(QStringLiteral("está dañado")) &&
             e.mensaje().contains(QStringLiteral("CLIENTES.MDX"), Qt::CaseInsensitive);
    };
    db::Tabla t;
    Apunta(t);
    try {
      t.Open();
    } catch (const plat::Error& e) {
      if (danado(e)) return Desenlace::Danada;
      detalle = QStringLiteral("al abrir: ") + e.mensaje();
      return Desenlace::Falla;
    }
    const QVector<db::DefTag> vistos = t.IndexDefs();
    if (vistos.size() != tags_.size()) {
      detalle = QStringLiteral("abrió con %1 tags de %2").arg(vistos.size()).arg(tags_.size());
      return Desenlace::Falla;
    }
    bool renombrada = false;
    for (qsizetype i = 0; i < tags_.size(); ++i) {
      const db::DefTag& a = tags_[i];
      const db::DefTag& v = vistos[i];
      if (v.expresion.trimmed().compare(a.expresion, Qt::CaseInsensitive) != 0 || v.unico != a.unico ||
          v.descendente != a.descendente) {
        detalle = QStringLiteral("el tag %1 abrió como %2 (%3)").arg(a.nombre, v.nombre, v.expresion);
        return Desenlace::Falla;
      }
      if (v.nombre.compare(a.nombre, Qt::CaseInsensitive) != 0) renombrada = true;
    }
    try {
      for (const db::DefTag& v : vistos) {
        t.SetIndexName(v.nombre);
        int filas = 0;
        for (t.First(); !t.Eof(); t.Next()) ++filas;
        if (filas != kFilas) {
          detalle = QStringLiteral("el tag %1 recorre %2 filas de %3").arg(v.nombre).arg(filas).arg(kFilas);
          return Desenlace::Falla;
        }
      }
      if (renombrada) {
        // The old name is asked for by the program's commands: told, never
        // another tag's order.
        for (const db::DefTag& a : tags_) {
          if (t.IndexNames().contains(a.nombre, Qt::CaseInsensitive)) continue;
          try {
            t.SetIndexName(a.nombre);
            detalle = QStringLiteral("el tag %1 que ya no está se usó").arg(a.nombre);
            return Desenlace::Falla;
          } catch (const plat::Error& e) {
            if (e.clase() != plat::Clase::NoExiste) throw;
          }
        }
      }
      // The unique tag refuses a key it holds.
      t.SetIndexName(QString());
      t.First();
      const QString repetido = t.FieldByName(QStringLiteral("CODIGO")).AsString();
      t.Append();
      t.FieldByName(QStringLiteral("CODIGO")).SetAsString(repetido);
      try {
        t.Post();
        detalle = QStringLiteral("se aceptó la clave repetida %1").arg(repetido);
        return Desenlace::Falla;
      } catch (const plat::Error& e) {
        t.Cancel();
        if (e.clase() != plat::Clase::General) throw;
      }
    } catch (const plat::Error& e) {
      if (danado(e)) return Desenlace::Danada;
      detalle = QStringLiteral("al usarla: ") + e.mensaje();
      return Desenlace::Falla;
    }
    return renombrada ? Desenlace::Renombrada : Desenlace::Entera;
  }

 private:
  static constexpr int kFilas = 40;
  inline static const QString kTabla = QStringLiteral("CLIENTES.DBF");

  void Apunta(db::Tabla& t) const {
    t.SetCarpeta(carpeta_);
    t.SetNombreTabla(kTabla);
  }
  QByteArray Lee(const QString& archivo) const {
    QFile f(carpeta_ + u'/' + archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void Escribe(const QString& archivo, const QByteArray& bytes) const {
    QFile f(carpeta_ + u'/' + archivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
  }

  QString carpeta_;
  QVector<db::DefTag> tags_;
  QByteArray dbf_;
  QByteArray mdx_;
};

}  // namespace prueba
