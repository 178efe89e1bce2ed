// The reindexing window driven as a user: the catalogue read from the
// tables and written, the full replay over tables whose indexes are gone,
// the check of missing tags and their replay, emptying a table, the
// per-product totals from stock, and the keys that show the hidden parts.
// Another station is a child process holding a table.

#include "foundation/CambiosPendientes.h"
#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "maintenance/IndiTodo.h"
#include "support/ErrorPrueba.h"
#include "support/Maneja.h"
#include "support/Proceso.h"
#include "tablas_prueba.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtEndian>

using prueba::Pulsa;

namespace {

const QVector<db::DefCampo> kCamposCliente = {{"CLCLI_C", 'C', 10, 0}, {"NOMBR_C", 'C', 30, 0}};
const QVector<db::DefCampo> kCamposRemision = {{"CLDOC_F", 'N', 10, 0}, {"CLPRO_F", 'C', 10, 0}};
const QVector<db::DefCampo> kCamposKardex = {
    {"CLPRO_I", 'C', 20, 0}, {"ENTRA_I", 'N', 12, 3}, {"SALID_I", 'N', 12, 3}, {"EXIST_I", 'N', 12, 3},
    {"INVEN_I", 'N', 12, 3}, {"OK", 'C', 1, 0}};

const QStringList kCatalogo = {
    "cliente.dbf,iclacli,clcli_c",
    "cliente.dbf,nombre,*upper(nombr_c)",
    "kardex.dbf,clpro_i,clpro_i",
    "remision.dbf,inumenc,*str(cldoc_f,10)+clpro_f",
};

class Reindexado : public MantenimientoPrueba {
 protected:
  void SetUp() override {
    MantenimientoPrueba::SetUp();
    CreaTablas();
  }

  static void CreaTablas() {
    CreaTablaPrueba(kDatos, "cliente.dbf", kCamposCliente,
                    {{"ICLACLI", "CLCLI_C"}, {"NOMBRE", "UPPER(NOMBR_C)"}},
                    {{"C3", "zapata"}, {"C1", "Ana"}, {"C2", "beto"}, {"C4", "borrado"}});
    CreaTablaPrueba(kDatos, "remision.dbf", kCamposRemision, {{"INUMENC", "STR(CLDOC_F,10)+CLPRO_F"}},
                    {{qint64(7), "P2"}, {qint64(7), "P1"}, {qint64(5), "P9"}});
    CreaTablaPrueba(kDatos, "kardex.dbf", kCamposKardex, {{"CLPRO_I", "CLPRO_I", true}}, {{"P1", 1.0}});
    CreaTablaPrueba(kDatos, "vacia.dbf", {{"DATO", 'C', 5, 0}}, {}, {{"x"}});
    for (const char* numeros : {"numero.dbf", "numeroc.dbf", "numerof.dbf"})
      CreaTablaPrueba(kDatos, numeros, {{"NUMERO", 'N', 10, 0}}, {}, {{qint64(1)}, {qint64(2)}});
    BorraFilas(kDatos, "cliente.dbf", {"C4"});
    BorraFilas(kDatos, "numero.dbf", {"1"});
    ui::PuertaModal::LimpiaMensajes();
  }

  static QStringList Renglones(const QListWidget& lista) {
    QStringList r;
    for (int i = 0; i < lista.count(); ++i) r << lista.item(i)->text();
    return r;
  }

  static void EscribeCatalogo(const QString& carpeta, const QStringList& lineas) {
    EscribeLineas(fs::Une(carpeta, "Indices.cnf"), lineas);
  }
};

RUTINA_HIJA(SostieneTabla) {
  auto t = AbrePrueba(argumentos[0], argumentos[1]);
  prueba::AvisaPadre("LISTO");
  prueba::EsperaPadre();
  return 0;
}

}  // namespace

TEST_F(Reindexado, LeeIndicesDaUnaLineaPorTagYGuardaArchivoLaEscribeConCRLF) {
  TFormaReindexaTodo v;
  EXPECT_EQ(Mensajes(), QStringList{"No se puede abrir el archivo C:\\VRL\\DATOS\\Indices.cnf"});
  EXPECT_EQ(v.EditRuta->text(), kDatos);
  Pulsa(v, "BitBtn1");
  EXPECT_EQ(v.Memo1->toPlainText(), kCatalogo.join('\n'));
  Pulsa(v, "BitBtn4");
  EXPECT_EQ(Bytes(fs::Une(kDatos, "Indices.cnf")), (kCatalogo.join("\r\n") + "\r\n").toLatin1());
}

TEST_F(Reindexado, ReindexaRehaceCadaTablaDeSuCatalogoSinTocarLaQueOtraEstacionTiene) {
  EscribeCatalogo(kDatos, kCatalogo + QStringList{"vacia.dbf,solo dos campos", "remision.dbf"});
  // Subfolder 2 with its own catalogue.
  const QString sub = fs::Une(kDatos, "2");
  fs::CreaCarpeta(sub);
  CreaTablaPrueba(sub, "cliente.dbf", kCamposCliente, {}, {{"S1", "sub"}});
  EscribeCatalogo(sub, {"cliente.dbf,iclacli,clcli_c"});
  // The capture table that detaVRL.db copies.
  db::Tabla::Crea("C:\\VRL", "deta.db", {{"CLAVE", 'A', 10, 0}});
  // Another station holds the totals table; every other index file is
  // gone, the header flags still set.
  prueba::ProcesoHijo estacion("SostieneTabla", {kDatos, "kardex.dbf"});
  ASSERT_EQ(estacion.EsperaLinea(), "LISTO");
  for (const QString& f : Entradas(kDatos))
    if (f.endsWith(".mdx") && f != "kardex.mdx") fs::BorraArchivo(fs::Une(kDatos, f));
  const QByteArray kardexAntes = Bytes(fs::Une(kDatos, "kardex.dbf"));
  const QByteArray kardexMdxAntes = Bytes(fs::Une(kDatos, "kardex.mdx"));

  TFormaReindexaTodo v;
  Pulsa(v, "BitBtn2");

  // One summary: what was rebuilt, here and in subfolder 2, and what was
  // left as it was.
  EXPECT_EQ(Mensajes(), QStringList{"Proceso de Regeneración de Indices Terminado\n3 tablas reindexadas\n"
                                    "En uso por una ventana abierta u otra estación, se dejaron sin cambios: kardex.dbf"});
  EXPECT_EQ(NombresTags(kDatos, "cliente.dbf"), QStringList({"ICLACLI", "NOMBRE"}));
  EXPECT_EQ(NombresTags(kDatos, "remision.dbf"), QStringList{"INUMENC"});
  EXPECT_EQ(NombresTags(sub, "cliente.dbf"), QStringList{"ICLACLI"});
  // The key after the second comma is the whole expression.
  EXPECT_EQ(ValoresPorTag(kDatos, "remision.dbf", "INUMENC", 1), QStringList({"P9", "P1", "P2"}));
  EXPECT_EQ(ValoresPorTag(kDatos, "cliente.dbf", "NOMBRE"), QStringList({"C1", "C2", "C3"}));
  // Packed: deleted rows gone.
  EXPECT_EQ(LeeCabecera(fs::Une(kDatos, "cliente.dbf")).enteros, 3);
  EXPECT_EQ(LeeCabecera(fs::Une(kDatos, "numero.dbf")).enteros, 1);
  EXPECT_EQ(Bytes(fs::Une(kDatos, "kardex.dbf")), kardexAntes);
  EXPECT_EQ(Bytes(fs::Une(kDatos, "kardex.mdx")), kardexMdxAntes);
  EXPECT_TRUE(db::Tabla::Existe("C:\\VRL", "detaVRL.db"));
  EXPECT_EQ(TextosBitacora(), QStringList{"Reindexado 08/12/2026  10:15:00"});
  EXPECT_EQ(v.EditRuta->text(), kDatos);
  EXPECT_EQ(v.Progreso->value(), 100);
  estacion.Envia("FIN");
  EXPECT_EQ(estacion.Espera(), 0);

  // Free again, its unique tag comes back unique.
  fs::BorraArchivo(fs::Une(kDatos, "kardex.dbf"));
  CreaTablaPrueba(kDatos, "kardex.dbf", kCamposKardex, {{"CLPRO_I", "CLPRO_I", true}}, {{"P1", 1.0}});
  Pulsa(v, "BitBtn2");
  const QVector<db::DefTag> tags = AbrePrueba(kDatos, "kardex.dbf")->IndexDefs();
  ASSERT_EQ(tags.size(), 1);
  EXPECT_TRUE(tags[0].unico);
}

// An earlier version of the program, killed while it appended a row of the
// totals table, left its write pending in the index file without a check:
// every open refuses the table. "Reindexa" brings it back without finishing
// that write, logs the row by the number it has once the table is packed
// (or says that it never reached the table), and the tag stays unique.
TEST_F(Reindexado, UnaEscrituraCortadaPorUnaVersionAnteriorSeApartaYLaTablaVuelveConSuTagUnico) {
  struct Caso {
    const char* nombre;
    bool borradaAntes;  // a deleted row before the one appended
    bool escrita;       // the appended row reached the table
    QString registro;   // as the log names it
    QStringList claves;
  };
  const Caso casos[] = {
      {"escrita", false, true, "registro 2", {"P1", "P2"}},
      {"movida al empacar", true, true, "registro 3, que al empacar la tabla pasó a ser el 2", {"P1", "P2"}},
      {"sin escribir", false, false, "registro 2, que no llegó a escribirse; la tabla tenía 1", {"P1"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    CreaTablas();
    fs::BorraArchivo(fs::Une(kDatos, "Bitacora.txt"));
    EscribeCatalogo(kDatos, kCatalogo);
    if (c.borradaAntes) {
      CreaTablaPrueba(kDatos, "kardex.dbf", kCamposKardex, {{"CLPRO_I", "CLPRO_I", true}}, {{"X"}, {"P1", 1.0}});
      BorraFilas(kDatos, "kardex.dbf", {"X"});
    }
    {
      auto t = AbrePrueba(kDatos, "kardex.dbf");
      t->Append();
      t->Fields(0).SetValue("P2");
      t->Post();
    }
    // The append's intent as that version kept it: kind, record, no bytes
    // before, the row after; its length at byte 60 without the check's
    // flag, the bytes after the live header.
    QByteArray dbf = Bytes(fs::Une(kDatos, "kardex.dbf"));
    const int cabecera = qFromLittleEndian<quint16>(dbf.constData() + 8);
    const int largo = qFromLittleEndian<quint16>(dbf.constData() + 10);
    const quint32 registro = qFromLittleEndian<quint32>(dbf.constData() + 4);
    QByteArray intencion(13, '\0');
    intencion[0] = 'A';
    qToLittleEndian<quint32>(registro, intencion.data() + 1);
    qToLittleEndian<quint32>(static_cast<quint32>(largo), intencion.data() + 9);
    intencion += dbf.mid(cabecera + (registro - 1) * largo, largo);
    QByteArray mdx = Bytes(fs::Une(kDatos, "kardex.mdx"));
    qToLittleEndian<quint32>(static_cast<quint32>(intencion.size()), mdx.data() + 60);
    mdx.replace(76, intencion.size(), intencion);
    EscribeArchivo(fs::Une(kDatos, "kardex.mdx"), mdx);
    if (!c.escrita) {
      // Killed before the row and the header's count were written.
      qToLittleEndian<quint32>(registro - 1, dbf.data() + 4);
      dbf.truncate(cabecera + (registro - 1) * largo);
      dbf.append(char(0x1A));
      EscribeArchivo(fs::Une(kDatos, "kardex.dbf"), dbf);
    }
    const auto [clase, mensaje] = ErrorDe([] { AbrePrueba(kDatos, "kardex.dbf"); });
    EXPECT_EQ(clase, plat::Clase::Corrupto);
    EXPECT_TRUE(mensaje.endsWith("está dañado (intención pendiente sin suma de control; al reindexar la tabla se "
                                 "aparta sin repetir la escritura)"))
        << mensaje.toStdString();

    ui::PuertaModal::LimpiaMensajes();
    TFormaReindexaTodo v;
    Pulsa(v, "BitBtn2");
    EXPECT_EQ(Mensajes(), QStringList{"Proceso de Regeneración de Indices Terminado\n3 tablas reindexadas"});
    EXPECT_EQ(TextosBitacora(), (QStringList{"Reindexado 08/12/2026  10:15:00",
                                             "Reindexado: la tabla C:\\VRL\\DATOS\\kardex.dbf tenía una escritura "
                                             "cortada de una versión anterior; se apartó sin terminarla (" +
                                                 c.registro + ")"}));
    auto t = AbrePrueba(kDatos, "kardex.dbf");
    const QVector<db::DefTag> tags = t->IndexDefs();
    ASSERT_EQ(tags.size(), 1);
    EXPECT_TRUE(tags[0].unico);
    EXPECT_EQ(t->TagsDiscrepantes(), QStringList());
    EXPECT_EQ(ValoresPorTag(kDatos, "kardex.dbf", "CLPRO_I"), c.claves);
    t->Append();
    t->Fields(0).SetValue("P1");
    EXPECT_EQ(ErrorDe([&] { t->Post(); }).first, plat::Clase::General);
  }
}

// A key repeated under a unique tag (another program wrote it, or a write
// set aside): the tag is built as unique tags keep it, with the first row
// of the key; the repeated records, numbered as the packed table has them,
// go to the log and to the screen; the table counts as rebuilt.
TEST_F(Reindexado, UnaClaveRepetidaEnUnTagUnicoSeQuedaConSuPrimeraFilaYSeNombra) {
  EscribeCatalogo(kDatos, kCatalogo);
  CreaTablaPrueba(kDatos, "kardex.dbf", kCamposKardex, {{"CLPRO_I", "CLPRO_I", true}},
                  {{"X"}, {"P1", 1.0}, {"P2", 2.0}, {"P3", 3.0}});
  BorraFilas(kDatos, "kardex.dbf", {"X"});
  // Row 4 (P3) turned into P1 by another program.
  QByteArray dbf = Bytes(fs::Une(kDatos, "kardex.dbf"));
  const int cabecera = qFromLittleEndian<quint16>(dbf.constData() + 8);
  const int largo = qFromLittleEndian<quint16>(dbf.constData() + 10);
  dbf.replace(cabecera + 3 * largo + 1, 2, "P1");
  EscribeArchivo(fs::Une(kDatos, "kardex.dbf"), dbf);

  TFormaReindexaTodo v;
  Pulsa(v, "BitBtn2");
  EXPECT_EQ(Mensajes(), QStringList{"Proceso de Regeneración de Indices Terminado\n3 tablas reindexadas\n"
                                    "Claves repetidas en índices únicos; el índice tiene solo el primer registro de "
                                    "cada clave (están en Bitacora.txt):\n"
                                    "kardex.dbf CLPRO_I \"P1\": registros 1, 3"});
  EXPECT_EQ(TextosBitacora(), (QStringList{"Reindexado 08/12/2026  10:15:00",
                                           "Reindexado: la tabla C:\\VRL\\DATOS\\kardex.dbf tiene la clave \"P1\" "
                                           "repetida en el índice único CLPRO_I (registros 1, 3); el índice tiene "
                                           "solo el registro 1"}));
  auto t = AbrePrueba(kDatos, "kardex.dbf");
  ASSERT_EQ(t->IndexDefs().size(), 1);
  EXPECT_TRUE(t->IndexDefs()[0].unico);
  EXPECT_EQ(t->TagsDiscrepantes(), QStringList());
  EXPECT_EQ(ValoresVivos(kDatos, "kardex.dbf", 1), QStringList({"1", "2", "3"}));
  t->SetIndexName("CLPRO_I");
  ASSERT_TRUE(t->FindKey({"P1"}));
  EXPECT_EQ(t->RecNo(), 1);
  EXPECT_EQ(ValoresPorTag(kDatos, "kardex.dbf", "CLPRO_I", 1), QStringList({"1", "2"}));
  t->Append();
  t->Fields(0).SetValue("P2");
  EXPECT_EQ(ErrorDe([&] { t->Post(); }).first, plat::Clase::General);
}

// The totals table's header says it has no index (flag and descriptor marks
// cleared, as a rebuild's preparation clears them) while its old index file
// stands beside it, and a writer that honours the flag appended P2 without
// it: no open takes that index, which would not find P2 and would let a
// second P2 in. "Reindexa" rebuilds it from the rows, keeping its tag
// unique.
TEST_F(Reindexado, UnIndiceViejoJuntoAUnaTablaQueDiceNoTenerloSeRechazaYReindexaLoRehaceUnico) {
  EscribeCatalogo(kDatos, kCatalogo);
  const QString tabla = fs::Une(kDatos, "kardex.dbf");
  const QString indice = fs::Une(kDatos, "kardex.mdx");
  QByteArray dbf = Bytes(tabla);
  ASSERT_EQ(dbf[28], 1);
  dbf[28] = 0;
  dbf[32 + 31] = 0;
  EscribeArchivo(tabla, dbf);
  const QByteArray viejo = Bytes(indice);
  fs::BorraArchivo(indice);
  {
    auto t = AbrePrueba(kDatos, "kardex.dbf");
    t->Append();
    t->Fields(0).SetValue("P2");
    t->Post();
  }
  EscribeArchivo(indice, viejo);
  const auto [clase, mensaje] = ErrorDe([] { AbrePrueba(kDatos, "kardex.dbf"); });
  EXPECT_EQ(clase, plat::Clase::Corrupto);
  EXPECT_TRUE(mensaje.startsWith("El archivo de índices ") &&
              mensaje.endsWith("kardex.mdx está dañado (la tabla no lo tiene por su índice)"))
      << mensaje.toStdString();

  TFormaReindexaTodo v;
  Pulsa(v, "BitBtn2");
  EXPECT_EQ(Mensajes(), QStringList{"Proceso de Regeneración de Indices Terminado\n3 tablas reindexadas"});
  auto t = AbrePrueba(kDatos, "kardex.dbf");
  ASSERT_EQ(t->IndexDefs().size(), 1);
  EXPECT_TRUE(t->IndexDefs()[0].unico);
  t->SetIndexName("CLPRO_I");
  ASSERT_TRUE(t->FindKey({"P2"}));
  EXPECT_EQ(t->RecNo(), 2);
  t->Append();
  t->Fields(0).SetValue("P2");
  EXPECT_EQ(ErrorDe([&] { t->Post(); }).first, plat::Clase::General);
}

// A tag of the catalogue that cannot be made: the table keeps the index it
// had, over its packed rows, and is not counted as rebuilt; the replay goes
// on with the next table.
TEST_F(Reindexado, UnaClaveQueNoSePuedeConstruirDejaElIndiceAnteriorYLaReproduccionSigue) {
  EscribeCatalogo(kDatos, {"cliente.dbf,malo,*nocampo+1", "cliente.dbf,iclacli,clcli_c", "falta.dbf,iclave,clave",
                           "kardex.dbf,clpro_i,clpro_i"});
  TFormaReindexaTodo v;
  Pulsa(v, "BitBtn2");
  EXPECT_EQ(Mensajes(), QStringList({"Fallo en malo nocampo+1",
                                     "Ocurrio un Error al Crear un Indice en la Tabla falta.dbf",
                                     "Proceso de Regeneración de Indices Terminado\n1 tabla reindexada\n"
                                     "No se pudieron reindexar (conservan su índice anterior): cliente.dbf, falta.dbf"}));
  EXPECT_EQ(NombresTags(kDatos, "cliente.dbf"), QStringList({"ICLACLI", "NOMBRE"}));
  EXPECT_EQ(LeeCabecera(fs::Une(kDatos, "cliente.dbf")).enteros, 3);
  EXPECT_EQ(ValoresPorTag(kDatos, "cliente.dbf", "NOMBRE"), QStringList({"C1", "C2", "C3"}));
  EXPECT_EQ(AbrePrueba(kDatos, "cliente.dbf")->TagsDiscrepantes(), QStringList());
  EXPECT_EQ(Renglones(*v.Lista2), QStringList({"cliente.dbf", "falta.dbf", "kardex.dbf"}));
}

// A station that died in the middle of deleting movement document 7 left its
// journal, which names rows by their numbers. While no window of this
// program can finish it, nothing moves or removes records: the tags are
// rebuilt but no table is packed, "Borra Datos" and "AjusteK" refuse, and
// the screen says whose work it is. Once a routine that finishes it is
// there, the work is finished first and the tables packed.
TEST_F(Reindexado, ElTrabajoSinTerminarDeOtraEstacionSeTerminaOSeDejanLasTablasSinMover) {
  EscribeCatalogo(kDatos, kCatalogo);
  const QString quien = trabajos::Quien("la ventana de movimientos");
  fs::CreaCarpeta(trabajos::Carpeta(kDatos));
  {
    UnidadTrabajo u(trabajos::Carpeta(kDatos), trabajos::Archivo("GuardadoMovimientos.jnl"));
    u.Inicia({{"modo", "elimina"}, {"numero", "7"}}, quien);
    u.Toma(trabajos::ClaveDocumento("MOVINVEN.DBF", "7"));
    u.Asegura();
  }
  const QString trabajo = "hay trabajo sin terminar de " + quien + " (MOVINVEN.DBF 7). Termínelo abriendo esa "
                          "ventana en cualquier equipo y vuelva a intentarlo";
  const QByteArray kardex = Bytes(fs::Une(kDatos, "kardex.dbf"));
  {
    TFormaReindexaTodo v;
    Pulsa(v, "BitBtn2");
    EXPECT_EQ(Mensajes(), QStringList{"Proceso de Regeneración de Indices Terminado\n3 tablas reindexadas\n"
                                      "No se empacó ninguna tabla: " + trabajo});
    EXPECT_EQ(LeeCabecera(fs::Une(kDatos, "cliente.dbf")).enteros, 4);
    EXPECT_EQ(LeeCabecera(fs::Une(kDatos, "numero.dbf")).enteros, 2);
    EXPECT_EQ(ValoresPorTag(kDatos, "cliente.dbf", "NOMBRE"), QStringList({"C1", "C2", "C3"}));

    ui::PuertaModal::LimpiaMensajes();
    v.FormDblClick();
    v.Lista2->setCurrentItem(v.Lista2->findItems("cliente.dbf", Qt::MatchExactly).value(0));
    ui::PuertaModal::Espera("TFormaAdvertencia", [](QDialog& d) { Pulsa(d, "BitBtn1"); });
    Pulsa(v, "BitBtn11");
    Pulsa(v, "BitBtn12");
    EXPECT_EQ(Mensajes(), QStringList({"No se borraron los datos de cliente.dbf: " + trabajo,
                                       "No se rehicieron los totales de Kardex.dbf: " + trabajo}));
    EXPECT_EQ(ValoresVivos(kDatos, "cliente.dbf"), QStringList({"C3", "C1", "C2"}));
    EXPECT_EQ(Bytes(fs::Une(kDatos, "kardex.dbf")), kardex);
  }
  int terminados = 0;
  const trabajos::Terminador terminador("GuardadoMovimientos", [&](const trabajos::Diario& d) {
    UnidadTrabajo(d.carpeta, d.archivo).Termina();
    ++terminados;
  });
  ui::PuertaModal::LimpiaMensajes();
  TFormaReindexaTodo v;
  Pulsa(v, "BitBtn2");
  EXPECT_EQ(terminados, 1);
  EXPECT_EQ(Mensajes(), QStringList{"Proceso de Regeneración de Indices Terminado\n3 tablas reindexadas"});
  EXPECT_EQ(LeeCabecera(fs::Une(kDatos, "cliente.dbf")).enteros, 3);
  EXPECT_EQ(LeeCabecera(fs::Une(kDatos, "numero.dbf")).enteros, 1);
}

// A change of a row that a save began and did not end leaves a notice that
// names the row by its number: that table is reindexed but not packed, and
// the summary says so.
TEST_F(Reindexado, UnaTablaConUnCambioSinTerminarSeReindexaSinEmpacarYSeDice) {
  EscribeCatalogo(kDatos, kCatalogo);
  {
    auto t = AbrePrueba(kDatos, "cliente.dbf");
    t->First();
    t->Edit();
    const QString aviso = pendientes::NombreAviso(*t);
    pendientes::Anuncia(aviso, *t, {}, {{"NOMBR_C", "zapata"}}, {{"NOMBR_C", "otra"}});
    t->Cancel();
    pendientes::Suelta(aviso);
  }
  TFormaReindexaTodo v;
  Pulsa(v, "BitBtn2");
  EXPECT_EQ(Mensajes(), QStringList{"Proceso de Regeneración de Indices Terminado\n3 tablas reindexadas\n"
                                    "No se empacaron, por cambios sin terminar en sus registros: cliente.dbf"});
  EXPECT_EQ(LeeCabecera(fs::Une(kDatos, "cliente.dbf")).enteros, 4);
  EXPECT_EQ(ValoresPorTag(kDatos, "cliente.dbf", "NOMBRE"), QStringList({"C1", "C2", "C3"}));
  EXPECT_EQ(LeeCabecera(fs::Une(kDatos, "numero.dbf")).enteros, 1);
}

TEST_F(Reindexado, ChecaIndicesListaElTagQueFaltaEIncompletosLoAgregaJuntoALosDemas) {
  EscribeCatalogo(kDatos, kCatalogo);
  AbrePrueba(kDatos, "cliente.dbf", true)->DeleteIndex("NOMBRE");
  TFormaReindexaTodo v;
  Pulsa(v, "BitBtn6");
  ASSERT_EQ(v.Faltantes->count(), 1);
  EXPECT_EQ(v.Faltantes->item(0)->text(), "cliente.dbf,nombre,*upper(nombr_c)");
  Pulsa(v, "BitBtn7");
  EXPECT_EQ(Mensajes(), QStringList{"Proceso de Regeneración de Indices Terminado\n1 tabla reindexada"});
  EXPECT_EQ(NombresTags(kDatos, "cliente.dbf"), QStringList({"ICLACLI", "NOMBRE"}));
  EXPECT_EQ(ValoresPorTag(kDatos, "cliente.dbf", "ICLACLI"), QStringList({"C1", "C2", "C3"}));
  EXPECT_EQ(v.Memo1->toPlainText(), "cliente.dbf,nombre,*upper(nombr_c)");
  EXPECT_EQ(TextosBitacora(), QStringList{"Reindexado Incompletos 08/12/2026  10:15:00"});
  EXPECT_EQ(Bytes(fs::Une(kDatos, "Indices.cnf")), (kCatalogo.join("\r\n") + "\r\n").toLatin1());
  Pulsa(v, "BitBtn6");
  EXPECT_EQ(v.Faltantes->count(), 0);
}

TEST_F(Reindexado, BorraDatosVaciaLaTablaElegidaYSuCompaneraSoloConSi) {
  struct Caso {
    const char* tabla;
    int respuesta;
    QStringList remision, numero, cliente;
    qint64 numeroEnteros;
  };
  const Caso casos[] = {
      {"remision.dbf", 0, {"7", "7", "5"}, {"2"}, {"C3", "C1", "C2"}, 2},
      {"remision.dbf", 1, {}, {}, {"C3", "C1", "C2"}, 0},
      {"cliente.dbf", 1, {"7", "7", "5"}, {"2"}, {}, 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tabla) + " " + std::to_string(c.respuesta));
    CreaTablas();
    TFormaReindexaTodo v;
    v.FormDblClick();
    const auto elegida = v.Lista2->findItems(c.tabla, Qt::MatchExactly);
    ASSERT_EQ(elegida.size(), 1);
    v.Lista2->setCurrentItem(elegida[0]);
    QString pregunta;
    ui::PuertaModal::Espera("TFormaAdvertencia", [&](QDialog& d) {
      pregunta = prueba::Texto(d, "Label1");
      Pulsa(d, c.respuesta == 1 ? "BitBtn1" : "BitBtn2");
    });
    Pulsa(v, "BitBtn11");
    EXPECT_EQ(pregunta, "Recuerde que el siguente Proceso es muy DELICADO Desea Continuar?...");
    EXPECT_EQ(ValoresVivos(kDatos, "remision.dbf"), c.remision);
    EXPECT_EQ(ValoresVivos(kDatos, "numero.dbf"), c.numero);
    EXPECT_EQ(ValoresVivos(kDatos, "cliente.dbf"), c.cliente);
    EXPECT_EQ(LeeCabecera(fs::Une(kDatos, "numero.dbf")).enteros, c.numeroEnteros);
  }
}

TEST_F(Reindexado, AjusteKPoneEnLosTotalesLaExistenciaDeCadaProducto) {
  EscribeLineas("C:\\VRL\\Gener1.cnf", [] {
    QStringList l(90);
    l[7] = kDatos;
    l[58] = "C:\\VRL\\INVENT";
    return l;
  }());
  const QString inventario = "C:\\VRL\\INVENT";
  fs::CreaCarpeta(inventario);
  CreaTablaPrueba(inventario, "INVENTAR.DBF", {{"CLPRO_I", 'C', 20, 0}, {"EXIST_I", 'N', 12, 3}},
                  {{"ICLPRO", "CLPRO_I"}}, {{"B", -3.0}, {"A", 5.0}, {"C", 0.0}});
  CreaTablaPrueba(inventario, "Kardex.dbf", kCamposKardex, {{"CLPRO_I", "CLPRO_I", true}},
                  {{"A", 99.0, -1.0, 98.0, 7.0}, {"VIEJO", 1.0}});
  TFormaReindexaTodo v;
  Pulsa(v, "BitBtn12");
  auto k = AbrePrueba(inventario, "Kardex.dbf");
  k->SetIndexName("CLPRO_I");
  QStringList filas;
  for (k->First(); !k->Eof(); k->Next())
    filas << QString("%1 %2 %3 %4").arg(k->Fields(0).AsString(), k->Fields(1).AsString(), k->Fields(2).AsString(),
                                        k->Fields(3).AsString());
  EXPECT_EQ(filas, QStringList({"A 5 0 5", "B 0 -3 -3", "C 0 0 0"}));
  EXPECT_EQ(v.Progreso->value(), 100);
}

TEST_F(Reindexado, F12MuestraLasListasYCtrlF12TambienLosBotonesOcultos) {
  struct Caso {
    int tecla;
    Qt::KeyboardModifiers mods;
    bool listas, botones;
  };
  const Caso casos[] = {{Qt::Key_F12, Qt::NoModifier, true, false},
                        {Qt::Key_F12, Qt::ControlModifier, true, true},
                        {Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier, true, false},
                        {Qt::Key_F11, Qt::NoModifier, false, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tecla);
    TFormaReindexaTodo v;
    v.Show();
    if (c.tecla == Qt::Key_F11) prueba::Tecla(v, "EditRuta", Qt::Key_F12);
    prueba::Tecla(v, "EditRuta", c.tecla, c.mods);
    for (const char* n : {"Lista", "Faltantes", "Memo1"}) EXPECT_EQ(!prueba::Componente(v, n)->isHidden(), c.listas) << n;
    for (const char* n : {"BitBtn3", "BitBtn8"}) EXPECT_EQ(!prueba::Componente(v, n)->isHidden(), c.botones) << n;
    EXPECT_TRUE(prueba::Componente(v, "BitBtn9")->isHidden());
    v.Close();
  }
}
