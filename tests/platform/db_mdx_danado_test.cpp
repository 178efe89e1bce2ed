// A table's production index damaged in its file header or its tag table:
// the table opens whole or is refused as damaged, never with a tag left out
// of its writes; a header whose production-index flag is damaged still
// opens with its index.

#include "db_comun.h"
#include "platform/db/Revision.h"
#include "platform/db/dbf_format.h"
#include "support/MutacionesMdx.h"

#include <QtEndian>

#include <map>
#include <random>

using db::Tabla;
using plat::Clase;
using prueba::Desenlace;
using prueba::MuestraMdx;

namespace {

const char* Nombre(Desenlace d) {
  switch (d) {
    case Desenlace::Entera: return "entera";
    case Desenlace::Renombrada: return "renombrada";
    case Desenlace::Danada: return "dañada";
    case Desenlace::Falla: return "falla";
  }
  return "";
}

constexpr int kTablaTags = 544;
constexpr int kEntrada = 32;

}  // namespace

class MdxDanado : public PruebaTabla {};

TEST_F(MdxDanado, LasDanosDeLaCuentaYLosNombresDeTagsSeRechazan) {
  const MuestraMdx muestra(fs::Local(kDatos));
  const QByteArray sano = muestra.Mdx();
  const auto pagina = [&](int tag) { return qFromLittleEndian<quint32>(sano.constData() + kTablaTags + tag * kEntrada); };
  struct Caso {
    const char* que;
    int posicion;
    QByteArray bytes;
    Desenlace esperado;
    int otraPosicion = 0;  // a second change, when not 0
    QByteArray otrosBytes = {};
  };
  const auto u32 = [](quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
  };
  const Caso casos[] = {
      {"sano", 0, QByteArray(), Desenlace::Entera},
      // Tags in use lowered: the last tag, or every tag (the unique one too),
      // would be left out of the writes.
      {"dos tags en uso de tres", 28, QByteArray("\x02\x00", 2), Desenlace::Danada},
      {"ningún tag en uso", 28, QByteArray("\x00\x00", 2), Desenlace::Danada},
      {"cuatro tags en uso de tres", 28, QByteArray("\x04\x00", 2), Desenlace::Danada},
      // "ICODIGO" with its last letter turned into a character that is no
      // letter (a reader trimming blanks would have read "ICODIG").
      {"nombre con un control", kTablaTags + 4 + 6, QByteArray("\x0b", 1), Desenlace::Danada},
      {"nombre con basura tras su fin", kTablaTags + 4 + 9, QByteArray("X", 1), Desenlace::Danada},
      {"nombre que empieza con un dígito", kTablaTags + kEntrada + 4, QByteArray("9", 1), Desenlace::Danada},
      {"nombre vacío", kTablaTags + 2 * kEntrada + 4, QByteArray("\x00", 1), Desenlace::Danada},
      // A valid name, another than the program's: the tag is still kept.
      {"nombre cambiado por otro válido", kTablaTags + 4 + 6, QByteArray("Q", 1), Desenlace::Renombrada},
      {"dos tags en la misma cabecera", kTablaTags + kEntrada, u32(pagina(0)), Desenlace::Danada},
      {"cabecera fuera del archivo", kTablaTags + kEntrada, u32(0x7fffff00), Desenlace::Danada},
      {"tipo de la entrada distinto del de su cabecera", kTablaTags + 20, QByteArray("N", 1), Desenlace::Danada},
      {"enlace del árbol de nombres fuera de la cuenta", kTablaTags + 16, QByteArray("\x07", 1), Desenlace::Danada},
      // The key type of a tag's header another than its expression gives
      // (a date key of 8 bytes over the 8-character CODIGO).
      {"tipo de clave que no da su expresión", static_cast<int>(pagina(0)) * 512 + 9, QByteArray("D", 1),
       Desenlace::Danada, kTablaTags + 20, QByteArray("D", 1)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    QByteArray b = sano;
    b.replace(c.posicion, c.bytes.size(), c.bytes);
    if (c.otraPosicion) b.replace(c.otraPosicion, c.otrosBytes.size(), c.otrosBytes);
    QString detalle;
    EXPECT_EQ(std::string(Nombre(muestra.Prueba(b, detalle))), Nombre(c.esperado)) << detalle.toStdString();
  }
}

// A few hundred seeded mutations here; the benchmark mdx_danado runs many
// more.
TEST_F(MdxDanado, CadaMutacionAbreEnteraOSeRechazaComoDanada) {
  const MuestraMdx muestra(fs::Local(kDatos));
  std::mt19937 azar(144);
  std::map<Desenlace, int> cuenta;
  QStringList fallas;
  for (int k = 0; k < 300; ++k) {
    QString detalle;
    const Desenlace d = muestra.Prueba(muestra.Muta(azar), detalle);
    ++cuenta[d];
    if (d == Desenlace::Falla && fallas.size() < 5) fallas << QStringLiteral("%1: %2").arg(k).arg(detalle);
  }
  EXPECT_EQ(cuenta[Desenlace::Falla], 0) << fallas.join(u'\n').toStdString();
  // The mutations reach both sides: harmless bytes and damage.
  EXPECT_GT(cuenta[Desenlace::Entera], 0);
  EXPECT_GT(cuenta[Desenlace::Danada], 0);
}

TEST_F(MdxDanado, UnaBanderaDeIndiceDanadaAbreConSuIndice) {
  Tabla::Crea(kDatos, "CLIENTES.DBF", {{"CODIGO", 'C', 8, 0}, {"NOMBRE", 'C', 20, 0}},
              {{"ICODIGO", "CODIGO", true, false}, {"INOMBRE", "NOMBRE"}});
  {
    auto t = Abre("CLIENTES.DBF");
    for (const char* c : {"B2", "A1"}) {
      t->Append();
      t->FieldByName("CODIGO").SetAsString(c);
      t->FieldByName("NOMBRE").SetAsString(QStringLiteral("Cliente ") + c);
      t->Post();
    }
  }
  // The header's byte 28 cleared, the index file left beside it.
  QByteArray dbf = Bytes("CLIENTES.DBF");
  ASSERT_EQ(dbf[db::dbf::kPosIndiceProduccion], 1);
  dbf[db::dbf::kPosIndiceProduccion] = 0;
  Escribe("CLIENTES.DBF", dbf);

  auto t = Abre("CLIENTES.DBF");
  EXPECT_EQ(t->IndexNames(), QStringList({"ICODIGO", "INOMBRE"}));
  // A key the unique tag holds is refused, a new row goes into both tags.
  t->Append();
  t->FieldByName("CODIGO").SetAsString("A1");
  EXPECT_EQ(ErrorDe([&] { t->Post(); }).first, Clase::General);
  t->Cancel();
  t->Append();
  t->FieldByName("CODIGO").SetAsString("C3");
  t->FieldByName("NOMBRE").SetAsString("Cliente C3");
  t->Post();
  t->SetIndexName("ICODIGO");
  EXPECT_EQ(Columna(*t, "CODIGO"), QStringList({"A1", "B2", "C3"}));
  t->SetIndexName("INOMBRE");
  ASSERT_TRUE(t->FindKey({"Cliente C3"}));
  t.reset();

  // Removed as the program removes an index (the file goes first), the
  // table opens without one.
  ASSERT_TRUE(db::QuitaIndiceProduccion(kDatos, "CLIENTES.DBF"));
  EXPECT_TRUE(Abre("CLIENTES.DBF")->IndexNames().isEmpty());
}
