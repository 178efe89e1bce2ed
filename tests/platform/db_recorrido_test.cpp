// The walk of a table's records, read in place on a local disk and split
// over threads where the file is read through copies: the same records as
// the table's own walk, in record order once the parts are joined, whatever
// the number of parts; never a row half written, and another station's
// writes seen by the next walk.

#include "db_comun.h"

#include "platform/db/PuntosFalla.h"
#include "platform/db/RecorridoParalelo.h"
#include "platform/fs/Falla.h"
#include "platform/fs/MapaArchivo.h"
#include "support/MinimoCompartido.h"
#include "support/Proceso.h"

#include <signal.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using plat::Clase;

// The two ways the walk reads a local file: in place through a mapping, and
// through copies as where no file is mapped ($VORLAN_MAPA=no).
const char* const kModosMapa[] = {"", "no"};

// Tables opened while it lives read their files in the way given.
class ModoMapa {
 public:
  explicit ModoMapa(const char* modo) {
    if (*modo) qputenv("VORLAN_MAPA", modo);
  }
  ~ModoMapa() { qunsetenv("VORLAN_MAPA"); }
  ModoMapa(const ModoMapa&) = delete;
  ModoMapa& operator=(const ModoMapa&) = delete;
};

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
  for (const char* mapa : kModosMapa) {
    SCOPED_TRACE(mapa);
    ModoMapa modo(mapa);
    auto t = Prepara(11, {2, 7, 11});
    std::vector<std::pair<qint64, QString>> esperados;
    ASSERT_TRUE(t->RecorreRegistros([&](qint64 n, const char*) { esperados.push_back({n, QStringLiteral("C%1").arg(n)}); }));
    ASSERT_EQ(esperados.size(), 8u);
    EXPECT_EQ(t->LeeEnSitio(), !*mapa);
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
}

TEST_F(RecorridoParalelo, VeLaTablaComoSuUltimaAperturaOActualizacion) {
  for (const char* mapa : kModosMapa) {
    SCOPED_TRACE(mapa);
    ModoMapa modo(mapa);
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
}

TEST_F(RecorridoParalelo, UnRegistroQueFaltaEnElArchivoEsTablaDanada) {
  for (const char* mapa : kModosMapa) {
    SCOPED_TRACE(mapa);
    ModoMapa modo(mapa);
    auto t = Prepara(6, {});
    const QByteArray bytes = Bytes(QStringLiteral("CLIENTES.DBF"));
    Escribe(QStringLiteral("CLIENTES.DBF"), bytes.left(bytes.size() - 100));
    const auto [clase, mensaje] = ErrorDe([&] { Recorre(*t, 3); });
    EXPECT_EQ(clase, Clase::Corrupto);
    EXPECT_TRUE(mensaje.contains(QStringLiteral("CLIENTES.DBF"))) << mensaje.toStdString();
  }
}

// A large table read in place through the process's one mapping of it
// (here any table), its pages mapped in only as far as the first (the
// background mapping held there): each walk, whatever it reads in place and
// whatever it copies (the walk split over threads while the file is not
// mapped in, the table's own walk reading the mapped records in place and
// copying the rest, later ones mapping in more of the file themselves, the
// last few records too, and then the whole file in place), gives the rows
// a walk through copies gives, with rows another station changed, deleted
// and added on both sides of where the mapping has got to, and one across
// it.
TEST_F(RecorridoParalelo, UnaTablaMapeadaEnParteDaLasFilasQueDanLasCopias) {
  const prueba::MinimoCompartido minimo(0);
  constexpr int kFilas = 300;  // 46 bytes each: the file takes four pages
  auto otra = Prepara(kFilas, {});
  std::map<qint64, QString> filas;
  for (int i = 1; i <= kFilas; ++i) filas[i] = QStringLiteral("C%1").arg(i);
  // The lookup's handle: for reading alone.
  auto t = Abre(QStringLiteral("CLIENTES.DBF"), false, true);
  if (!t->LeeEnSitio()) GTEST_SKIP() << "la carpeta temporal no está en un disco local";
  std::promise<void> llego;
  std::promise<void> sigue;
  std::shared_future<void> siguiendo = sigue.get_future().share();
  falla::ArmaAlto(fs::kPuntoPaginaAnticipada, 1, [&llego, siguiendo] {
    llego.set_value();
    siguiendo.wait();
  });
  struct Suelta {
    std::promise<void>& sigue;
    ~Suelta() {
      sigue.set_value();
      falla::Desarma();
    }
  } suelta{sigue};
  t->AnticipaRecorrido();
  ASSERT_EQ(llego.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);

  // The first page holds the header and records 1 to 84, and part of 85.
  const auto cambia = [&](int fila, const QString& nombre) {
    ASSERT_TRUE(otra->VeARegistro(fila));
    otra->Edit();
    otra->FieldByName("NOMBRE").SetAsString(nombre);
    otra->Post();
    filas[fila] = nombre;
  };
  const auto borra = [&](int fila) {
    ASSERT_TRUE(otra->VeARegistro(fila));
    otra->Delete();
    filas.erase(fila);
  };
  cambia(10, QStringLiteral("MAPEADA"));
  cambia(85, QStringLiteral("A CABALLO"));
  cambia(200, QStringLiteral("COPIADA"));
  borra(20);
  borra(250);
  Agrega(*otra, {{QStringLiteral("N1"), 1}, {QStringLiteral("N2"), 2}});
  filas[kFilas + 1] = QStringLiteral("N1");
  filas[kFilas + 2] = QStringLiteral("N2");
  t->Refresh();

  for (const int partes : {3, 1, 3, 1, 1, 3}) {
    SCOPED_TRACE(testing::Message() << partes << " partes");
    std::vector<std::pair<qint64, QString>> copiadas;
    const int nombre = t->FieldByName("NOMBRE").Indice();
    ASSERT_TRUE(t->RecorreRegistros([&](qint64 n, const char* registro) {
      QByteArrayView bytes;
      char letra = 0;
      t->BytesCampo(registro, nombre, bytes, letra);
      copiadas.push_back({n, QString::fromLatin1(bytes).trimmed()});
    }));
    const std::vector<std::pair<qint64, QString>> esperadas(filas.begin(), filas.end());
    EXPECT_EQ(copiadas, esperadas);
    std::vector<std::pair<qint64, QString>> unidos;
    for (const auto& parte : Recorre(*t, partes)) unidos.insert(unidos.end(), parte.begin(), parte.end());
    EXPECT_EQ(unidos, copiadas);
    // Once more, as the walk before left the mapping.
    cambia(130 + partes, QStringLiteral("LUEGO %1").arg(partes));
  }
}

}  // namespace

// Arguments: folder, row. Rewrites the row's name and balance once the
// parent says so, stopping (SIGSTOP) with half of the row written, its write
// byte held, until it is sent SIGCONT.
RUTINA_HIJA(ReescribeFilaAMedias) {
  db::Tabla t;
  t.SetCarpeta(argumentos[0]);
  t.SetNombreTabla(QStringLiteral("CLIENTES.DBF"));
  t.Open();
  if (!t.VeARegistro(argumentos[1].toInt())) return 3;
  falla::ArmaPausa(db::puntos::kRegistroAMedias);
  prueba::AvisaPadre("LISTO");
  if (prueba::EsperaPadre() != "YA") return 2;
  t.Edit();
  t.FieldByName("NOMBRE").SetAsString(QStringLiteral("NUEVO"));
  t.FieldByName("SALDO").SetAsFloat(999);
  t.Post();
  return 0;
}

namespace {

// Record number, name and balance of each record of a walk split in three,
// the parts joined.
std::vector<std::tuple<qint64, QString, QString>> NombresYSaldos(db::Tabla& t) {
  std::vector<std::vector<std::tuple<qint64, QString, QString>>> partes(3);
  const int nombre = t.FieldByName("NOMBRE").Indice();
  const int saldo = t.FieldByName("SALDO").Indice();
  const auto texto = [&](const char* registro, int campo) {
    QByteArrayView bytes;
    char letra = 0;
    EXPECT_TRUE(t.BytesCampo(registro, campo, bytes, letra));
    return QString::fromLatin1(bytes).trimmed();
  };
  EXPECT_TRUE(db::RecorreRegistrosEnParalelo(t, 3, [&](int parte, qint64 n, const char* registro) {
    partes.at(static_cast<size_t>(parte)).push_back({n, texto(registro, nombre), texto(registro, saldo)});
  }));
  std::vector<std::tuple<qint64, QString, QString>> r;
  for (const auto& p : partes) r.insert(r.end(), p.begin(), p.end());
  return r;
}

TEST_F(RecorridoParalelo, NuncaDaUnaFilaAMediasDeEscribirYVeLoQueOtraEstacionEscribio) {
  // A first walk (which maps the file where it is read in place); another
  // station then rewrites a row and stops with half of it written, its name
  // new and its balance old. A walk meanwhile waits for the writer and gives
  // the row whole, as written.
  constexpr int kFila = 7;
  for (const char* mapa : kModosMapa) {
    SCOPED_TRACE(mapa);
    ModoMapa modo(mapa);
    auto t = Prepara(40, {});
    const auto antes = NombresYSaldos(*t);
    ASSERT_EQ(antes.size(), 40u);
    EXPECT_EQ(antes[kFila - 1], std::make_tuple(qint64{kFila}, QStringLiteral("C7"), QString()));

    prueba::ProcesoHijo hijo("ReescribeFilaAMedias", {kDatos, QString::number(kFila)});
    ASSERT_EQ(hijo.EsperaLinea(), "LISTO");
    hijo.Envia("YA");
    for (int i = 0; i < 20000 && !Detenido(hijo.Pid()); ++i) QThread::usleep(500);
    ASSERT_TRUE(Detenido(hijo.Pid()));
    // The writer goes on once this station waits for the table's write byte.
    std::thread reanuda([&] {
      EsperaQuienPideSuTurno(t->Ruta());
      ::kill(static_cast<pid_t>(hijo.Pid()), SIGCONT);
    });
    const auto durante = NombresYSaldos(*t);
    reanuda.join();
    EXPECT_EQ(hijo.Espera(), 0);
    ASSERT_EQ(durante.size(), 40u);
    EXPECT_EQ(durante[kFila - 1], std::make_tuple(qint64{kFila}, QStringLiteral("NUEVO"), QStringLiteral("999.00")));
    EXPECT_EQ(durante[kFila], antes[kFila]);
  }
}

TEST_F(RecorridoParalelo, UnaTablaCerradaNoSeRecorre) {
  CreaClientes();
  db::Tabla t;
  t.SetCarpeta(kDatos);
  t.SetNombreTabla(QStringLiteral("CLIENTES.DBF"));
  EXPECT_FALSE(db::RecorreRegistrosEnParalelo(t, 3, [](int, qint64, const char*) { ADD_FAILURE(); }));
}

}  // namespace
