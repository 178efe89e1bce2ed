// A table's production index damaged in its file header or its tag table:
// the table opens whole or is refused as damaged, never with a tag left out
// of its writes; an index beside a table whose production-index flag is
// clear, and a tag named otherwise than the table says, are refused as
// damaged too.

#include "db_comun.h"
#include "platform/db/Catalogo.h"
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

// An index file of the table's name beside a table whose header says it
// has none may have missed rows a writer that honours the flag appended:
// refused as damaged, as a damaged flag byte is, and removed as the program
// removes an index (the file goes first), the table opens without one.
TEST_F(MdxDanado, UnIndiceJuntoAUnaTablaQueDiceNoTenerloSeRechazaComoDanado) {
  Tabla::Crea(kDatos, "CLIENTES.DBF", {{"CODIGO", 'C', 8, 0}, {"NOMBRE", 'C', 20, 0}},
              {{"ICODIGO", "CODIGO", true, false}, {"CODIGO", "CODIGO"}});
  {
    auto t = Abre("CLIENTES.DBF");
    for (const char* c : {"B2", "A1"}) {
      t->Append();
      t->FieldByName("CODIGO").SetAsString(c);
      t->FieldByName("NOMBRE").SetAsString(QStringLiteral("Cliente ") + c);
      t->Post();
    }
  }
  const QByteArray sano = Bytes("CLIENTES.DBF");
  ASSERT_EQ(sano[db::dbf::kPosIndiceProduccion], 1);
  ASSERT_EQ(sano[db::dbf::kLongCabecera + db::dbf::kDescTag], 1);
  struct Caso {
    const char* que;
    bool marcasBorradas;  // the descriptors' tag marks cleared too
    bool filaAgregada;    // a row C3 appended meanwhile without the index
  };
  const Caso casos[] = {
      {"byte de la bandera dañado", false, false},
      {"bandera y marcas borradas, una fila agregada sin el índice", true, true},
  };
  const QByteArray mdx = Bytes("CLIENTES.MDX");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    QByteArray dbf = sano;
    dbf[db::dbf::kPosIndiceProduccion] = 0;
    if (c.marcasBorradas) dbf[db::dbf::kLongCabecera + db::dbf::kDescTag] = 0;
    Escribe("CLIENTES.DBF", dbf);
    Escribe("CLIENTES.MDX", mdx);
    if (c.filaAgregada) {
      // A writer that honours the flag: the table without its index.
      fs::BorraArchivo(fs::Une(kDatos, "CLIENTES.MDX"));
      auto t = Abre("CLIENTES.DBF");
      ASSERT_TRUE(t->IndexNames().isEmpty());
      t->Append();
      t->FieldByName("CODIGO").SetAsString("C3");
      t->Post();
      t.reset();
      Escribe("CLIENTES.MDX", mdx);
    }
    for (const bool exclusiva : {false, true}) {
      const auto [clase, mensaje] = ErrorDe([&] { Abre("CLIENTES.DBF", exclusiva); });
      EXPECT_EQ(clase, Clase::Corrupto);
      EXPECT_EQ(mensaje, "El archivo de índices " + fs::Local(fs::Une(kDatos, "CLIENTES.MDX")) +
                             " está dañado (la tabla no lo tiene por su índice)");
    }
    // What its tags were is still read, for the rebuild.
    const QVector<db::DefTag> tags = db::TagsDelIndice(kDatos, "CLIENTES.DBF");
    ASSERT_EQ(tags.size(), 2);
    EXPECT_TRUE(tags[0].unico);
  }

  ASSERT_TRUE(db::QuitaIndiceProduccion(kDatos, "CLIENTES.DBF"));
  EXPECT_TRUE(Abre("CLIENTES.DBF")->IndexNames().isEmpty());
}

// A tag whose name lost its end (a zero over its last letter) is another
// name than its table's descriptors or the program's layouts give it: the
// index is refused as damaged. Another valid name no layout knows of keyed
// as no missing tag is, is still a tag of the table.
TEST_F(MdxDanado, UnTagConElNombreCortadoSeRechazaComoDanado) {
  Tabla::Crea(kDatos, "PRODUCTO.DBF", {{"CODIGO", 'C', 8, 0}, {"CLAVE", 'C', 8, 0}, {"NOMBRE", 'C', 20, 0}},
              {{"CODIGO", "CODIGO"}, {"ICLAVE", "CLAVE", true, false}, {"INOMBRE", "NOMBRE"}});
  db::Catalogo programa;
  programa.Registra(db::Duenio("pruebas").Esquema("producto.dbf", db::CarpetaTabla::Datos, db::OrigenTabla::Empresa,
                                                  {{"CODIGO", 'C', 8, 0}, {"CLAVE", 'C', 8, 0}, {"NOMBRE", 'C', 20, 0}},
                                                  {{"CODIGO", "CODIGO"}, {"ICLAVE", "CLAVE", true, false}}));
  static const db::Catalogo* registrado = nullptr;
  registrado = &programa;
  db::FijaCatalogoDelPrograma([]() -> const db::Catalogo& { return *registrado; });
  const QByteArray sano = Bytes("PRODUCTO.MDX");
  // The entry of each tag in the tag table, by its name.
  const auto entrada = [&](const char* nombre) {
    for (int i = 0; i < 3; ++i)
      if (sano.mid(kTablaTags + i * kEntrada + 4, 11).startsWith(QByteArray(nombre) + '\0'))
        return kTablaTags + i * kEntrada + 4;
    ADD_FAILURE() << nombre;
    return 0;
  };
  struct Caso {
    const char* que;
    int posicion;
    const char* bytes;
    bool danado;
  };
  const Caso casos[] = {
      {"el tag de un campo marcado, sin su última letra", entrada("CODIGO") + 5, "\0", true},
      {"un tag registrado, sin su última letra", entrada("ICLAVE") + 5, "\0", true},
      {"un tag registrado con otra letra", entrada("ICLAVE") + 1, "K", true},
      {"un tag que ningún registro nombra, sin su última letra", entrada("INOMBRE") + 6, "\0", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    QByteArray b = sano;
    b.replace(c.posicion, 1, QByteArray(c.bytes, 1));
    Escribe("PRODUCTO.MDX", b);
    if (c.danado) {
      const auto [clase, mensaje] = ErrorDe([&] { Abre("PRODUCTO.DBF"); });
      EXPECT_EQ(clase, Clase::Corrupto);
      EXPECT_TRUE(mensaje.startsWith("El archivo de índices ") && mensaje.contains("está dañado (nombre del tag"))
          << mensaje.toStdString();
    } else {
      EXPECT_EQ(Abre("PRODUCTO.DBF")->IndexNames(), QStringList({"CODIGO", "ICLAVE", "INOMBR"}));
    }
  }
  db::FijaCatalogoDelPrograma(nullptr);
}
