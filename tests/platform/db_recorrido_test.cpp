// The walk of a table's records split over threads: the same records as the
// table's own walk, in record order once the parts are joined, whatever the
// number of parts.

#include "db_comun.h"

#include "platform/db/RecorridoParalelo.h"

#include <vector>

namespace {

using plat::Clase;

class RecorridoParalelo : public PruebaTabla {
 protected:
  // CLIENTES.DBF with rows C1..C<n>, some deleted.
  std::unique_ptr<db::Tabla> Prepara(int n, const QList<int>& borradas) {
    CreaClientes();
    auto t = Abre(QStringLiteral("CLIENTES.DBF"));
    QList<std::pair<QString, int>> filas;
    for (int i = 1; i <= n; ++i) filas.append({QStringLiteral("C%1").arg(i), i});
    Agrega(*t, filas);
    for (const int r : borradas) {
      EXPECT_TRUE(t->VeARegistro(r));
      t->Delete();
    }
    return t;
  }

  // Record number and name of each visited record, per part.
  static std::vector<std::vector<std::pair<qint64, QString>>> Recorre(db::Tabla& t, int partes) {
    std::vector<std::vector<std::pair<qint64, QString>>> r(static_cast<size_t>(partes));
    const int nombre = t.FieldByName("NOMBRE").Indice();
    EXPECT_TRUE(db::RecorreRegistrosEnParalelo(t, partes, [&](int parte, qint64 n, const char* registro) {
      QByteArrayView bytes;
      char letra = 0;
      EXPECT_TRUE(t.BytesCampo(registro, nombre, bytes, letra));
      r.at(static_cast<size_t>(parte)).push_back({n, QString::fromLatin1(bytes).trimmed()});
    }));
    return r;
  }
};

TEST_F(RecorridoParalelo, LasPartesUnidasDanLosRegistrosVivosEnOrden) {
  auto t = Prepara(11, {2, 7, 11});
  std::vector<std::pair<qint64, QString>> esperados;
  ASSERT_TRUE(t->RecorreRegistros([&](qint64 n, const char*) { esperados.push_back({n, QStringLiteral("C%1").arg(n)}); }));
  ASSERT_EQ(esperados.size(), 8u);
  // On a folder served to other PCs each read asks the file, not this
  // machine's pages.
  for (const bool servidor : {false, true}) {
    if (servidor) qputenv("VORLAN_SERVIDOR", "si");
    for (const int partes : {1, 2, 3, 11, 40}) {
      SCOPED_TRACE(testing::Message() << partes << (servidor ? " partes, carpeta servida" : " partes"));
      std::vector<std::pair<qint64, QString>> unidos;
      for (const auto& parte : Recorre(*t, partes)) unidos.insert(unidos.end(), parte.begin(), parte.end());
      EXPECT_EQ(unidos, esperados);
    }
    qunsetenv("VORLAN_SERVIDOR");
  }
}

TEST_F(RecorridoParalelo, VeLaTablaComoSuUltimaAperturaOActualizacion) {
  auto t = Prepara(5, {});
  // Another station appends after this one opened the table.
  auto otra = Abre(QStringLiteral("CLIENTES.DBF"));
  Agrega(*otra, {{QStringLiteral("C6"), 6}});
  auto cuenta = [&] {
    size_t n = 0;
    for (const auto& parte : Recorre(*t, 3)) n += parte.size();
    return n;
  };
  EXPECT_EQ(cuenta(), 5u);
  t->Refresh();
  EXPECT_EQ(cuenta(), 6u);
}

TEST_F(RecorridoParalelo, UnRegistroQueFaltaEnElArchivoEsTablaDanada) {
  auto t = Prepara(6, {});
  const QByteArray bytes = Bytes(QStringLiteral("CLIENTES.DBF"));
  Escribe(QStringLiteral("CLIENTES.DBF"), bytes.left(bytes.size() - 100));
  const auto [clase, mensaje] = ErrorDe([&] { Recorre(*t, 3); });
  EXPECT_EQ(clase, Clase::Corrupto);
  EXPECT_TRUE(mensaje.contains(QStringLiteral("CLIENTES.DBF"))) << mensaje.toStdString();
}

TEST_F(RecorridoParalelo, UnaTablaCerradaNoSeRecorre) {
  CreaClientes();
  db::Tabla t;
  t.SetCarpeta(kDatos);
  t.SetNombreTabla(QStringLiteral("CLIENTES.DBF"));
  EXPECT_FALSE(db::RecorreRegistrosEnParalelo(t, 3, [](int, qint64, const char*) { ADD_FAILURE(); }));
}

}  // namespace
