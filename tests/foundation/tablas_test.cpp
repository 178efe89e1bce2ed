/*
 * Tests the table routines AbreTabla, RefrescaTabla, EmpacaTabla and LiberaBloqueos on dBASE
 * tables in the company's data folder. Helpers create ARTICULO.DBF with numbered rows, open fresh
 * handles on it, list its keys, and read the record count from its file header. Separate handles
 * stand in for other stations, and child processes stand in for stations that keep a table open.
 */
#include "empresa_prueba.h"

#include "foundation/rutinas_tablas.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Texto.h"
#include "support/Proceso.h"

#include <QtEndian>

#include <memory>

namespace {

// AbreTabla appends one line to this log for each table it fails to open.
const QString kBitacoraTablas = QStringLiteral("C:\\VRL\\Bitacora.txt");
const QString kArticulos = QStringLiteral("ARTICULO.DBF");

std::unique_ptr<db::Tabla> Tabla(const QString& nombre, bool exclusiva = false) {
  auto t = std::make_unique<db::Tabla>();
  t->SetCarpeta(kDatosEmpresa);
  t->SetNombreTabla(nombre);
  // A handle opened exclusively keeps every other handle from opening the table.
  t->SetExclusive(exclusiva);
  return t;
}

// ARTICULO.DBF with rows whose keys are "K1", "K2", ... and quantities 10, 20, ...
void CreaArticulos(int filas, const QVector<db::DefTag>& tags = {}) {
  db::Tabla::Crea(kDatosEmpresa, kArticulos, {{"CLAVE", 'C', 6, 0}, {"CANTIDAD", 'N', 6, 0}}, tags);
  auto t = Tabla(kArticulos);
  t->Open();
  for (int i = 1; i <= filas; ++i) {
    t->Append();
    t->FieldByName("CLAVE").SetAsString(QStringLiteral("K%1").arg(i));
    t->FieldByName("CANTIDAD").SetAsInteger(i * 10);
    t->Post();
  }
}

// The keys of the table in its current order.
QStringList Claves(db::Tabla& t) {
  QStringList claves;
  // The loop leaves the cursor at Eof, so callers that need a current record must reposition.
  for (t.First(); !t.Eof(); t.Next()) claves << t.FieldByName("CLAVE").AsString();
  return claves;
}

// The record count the file's header declares (deleted records included).
quint32 RegistrosEnCabecera(const QString& archivo) {
  // The dBASE header stores its record count as a little-endian 32-bit value at byte offset 4.
  return qFromLittleEndian<quint32>(fs::LeeBytes(kDatosEmpresa + u'\\' + archivo).constData() + 4);
}

using TablasTest = EmpresaPrueba;

}  // namespace

TEST_F(TablasTest, AbreTablaAnotaLaFallaYNoMuestraNada) {
  CreaArticulos(2);
  EscribeBytes(kDatosEmpresa + "\\DANADA.DBF", QByteArray("no es una tabla"));
  auto exclusiva = Tabla(kArticulos, true);
  exclusiva->Open();

  struct Caso { QString nombre; };
  // The three cases are a missing file, a file that is not a table, and the existing table held
  // exclusively, given in lower case.
  const Caso casos[] = {{"FALTA.DBF"}, {"DANADA.DBF"}, {"articulo.dbf"}};
  QStringList esperado;
  for (const Caso& c : casos) {
    auto t = Tabla(c.nombre);
    AbreTabla(*t);
    EXPECT_FALSE(t->Active()) << c.nombre.toStdString();
    // Each failure adds exactly one line, naming the table as it was passed, so the expected log
    // grows by one line per case.
    esperado << "Error Apertura " + c.nombre + " 10:15:00 05/03/2010";
    EXPECT_EQ(fs::LeeLineas(kBitacoraTablas), esperado);
  }

  // Once the table is free it opens and nothing more is logged.
  exclusiva->Close();
  auto t = Tabla(kArticulos);
  AbreTabla(*t);
  EXPECT_TRUE(t->Active());
  EXPECT_EQ(fs::LeeLineas(kBitacoraTablas), esperado);
  EXPECT_TRUE(Mensajes().isEmpty());
}

TEST_F(TablasTest, RefrescaTablaVuelveAlPrimeroYVeLoDeOtros) {
  CreaArticulos(8);
  auto t = Tabla(kArticulos);
  t->Open();
  // Moving forward 4 from record 1 lands on record 5.
  t->MoveBy(4);
  ASSERT_EQ(t->RecNo(), 5);
  // Another station adds a row.
  auto otra = Tabla(kArticulos);
  otra->Open();
  otra->Append();
  otra->FieldByName("CLAVE").SetAsString("K9");
  otra->Post();

  // The refresh must pick up the row the other handle added, giving 9 rows, and must move back to
  // record 1, whose quantity is 10.
  RefrescaTabla(*t);
  EXPECT_TRUE(t->Active());
  EXPECT_EQ(t->RecNo(), 1);
  EXPECT_EQ(t->RecordCount(), 9);
  EXPECT_EQ(t->FieldByName("CANTIDAD").AsInteger(), 10);

  // While another station edits the current record the error reaches the caller.
  t->MoveBy(4);
  otra->First();
  otra->MoveBy(4);
  // The other handle's Edit locks record 5, where this handle stands. RefrescaTabla lets the lock
  // error propagate instead of catching it.
  otra->Edit();
  try {
    RefrescaTabla(*t);
    ADD_FAILURE() << "se refrescó con el registro bloqueado";
  } catch (const plat::Error& e) {
    EXPECT_EQ(e.clase(), plat::Clase::Bloqueado);
  }
}

TEST_F(TablasTest, RefrescaTablaVaciaNoAgregaFilasYGuardaLaQueSeInserta) {
  CreaArticulos(0);
  auto t = Tabla(kArticulos);
  t->Open();
  RefrescaTabla(*t);
  EXPECT_TRUE(t->Active());
  EXPECT_TRUE(t->IsEmpty());
  // Refreshing an empty table must not write a blank row, so the header still counts 0 records.
  EXPECT_EQ(RegistrosEnCabecera(kArticulos), 0u);

  // A row being inserted is saved, not lost.
  t->Append();
  t->FieldByName("CLAVE").SetAsString("K1");
  // The pending Append is posted by the refresh instead of being discarded.
  RefrescaTabla(*t);
  EXPECT_EQ(Claves(*t), QStringList({"K1"}));
}

// Opens the table named by the first argument, tells the parent, and keeps the table open until
// the parent replies.
RUTINA_HIJA(TieneAbierta) {
  auto t = Tabla(argumentos.at(0));
  t->Open();
  prueba::AvisaPadre("ABIERTA");
  prueba::EsperaPadre();
  return 0;
}

TEST_F(TablasTest, EmpacaTablaQuitaLosBorradosYExigeUsoExclusivo) {
  CreaArticulos(6);
  {
    auto t = Tabla(kArticulos);
    t->Open();
    // Deleting a row keeps its record number, so after row 2 is deleted, record 5 is still K5.
    for (int n : {2, 5}) {
      t->First();
      while (t->RecNo() != n) t->Next();
      t->Delete();
    }
  }
  // Deleted rows stay in the header's count until the table is packed.
  ASSERT_EQ(RegistrosEnCabecera(kArticulos), 6u);

  // Another station has the table open: the engine's error, nothing packed.
  {
    prueba::ProcesoHijo estacion("TieneAbierta", {kArticulos});
    ASSERT_EQ(estacion.EsperaLinea(), "ABIERTA");
    try {
      EmpacaTabla(kDatosEmpresa, kArticulos);
      ADD_FAILURE() << "se empacó una tabla abierta por otra estación";
    } catch (const plat::Error& e) {
      EXPECT_EQ(e.clase(), plat::Clase::EnUso);
    }
    // The failed pack leaves the file untouched, with all 6 records still counted.
    EXPECT_EQ(RegistrosEnCabecera(kArticulos), 6u);
    estacion.Envia("fin");
    EXPECT_EQ(estacion.Espera(), 0);
  }

  // A lower-case name without the .DBF extension still packs ARTICULO.DBF.
  EmpacaTabla(kDatosEmpresa, "articulo");
  EXPECT_EQ(RegistrosEnCabecera(kArticulos), 4u);
  auto t = Tabla(kArticulos);
  t->Open();
  EXPECT_EQ(Claves(*t), QStringList({"K1", "K3", "K4", "K6"}));

  try {
    // A table that does not exist is reported with the NoExiste class, not packed.
    EmpacaTabla(kDatosEmpresa, "FALTA.DBF");
    ADD_FAILURE() << "se empacó una tabla que no existe";
  } catch (const plat::Error& e) {
    EXPECT_EQ(e.clase(), plat::Clase::NoExiste);
  }
}

TEST_F(TablasTest, EmpacaTablaReconstruyeLosIndices) {
  CreaArticulos(6, {{"CLAVE", "CLAVE"}, {"CANTIDAD", "CANTIDAD"}});
  {
    auto t = Tabla(kArticulos);
    t->Open();
    t->SetIndexName("CLAVE");
    // K4 is found through the CLAVE index and deleted, so both indexes must drop it when the table
    // is packed.
    ASSERT_TRUE(t->FindKey({"K4"}));
    t->Delete();
  }
  EmpacaTabla(kDatosEmpresa, kArticulos);
  auto t = Tabla(kArticulos);
  t->Open();
  t->SetIndexName("CLAVE");
  // After packing, the CLAVE index must still find each remaining key on its own row.
  for (const char* clave : {"K1", "K2", "K3", "K5", "K6"}) {
    ASSERT_TRUE(t->FindKey({clave})) << clave;
    EXPECT_EQ(t->FieldByName("CLAVE").AsString(), clave);
  }
  EXPECT_FALSE(t->FindKey({"K4"}));
  t->SetIndexName("CANTIDAD");
  // The CANTIDAD index orders the rows by quantity, 10 to 60, with K4's 40 gone.
  EXPECT_EQ(Claves(*t), QStringList({"K1", "K2", "K3", "K5", "K6"}));
}

TEST_F(TablasTest, LiberaBloqueosSueltaLosRegistros) {
  CreaArticulos(3);
  auto a = Tabla(kArticulos);
  auto b = Tabla(kArticulos);
  a->Open();
  b->Open();
  a->Next();
  // Editing through a puts a lock on record 2, so b's Edit on the same record fails.
  a->Edit();
  b->Next();
  EXPECT_THROW(b->Edit(), plat::Error);
  // Once a's locks are released, b can edit and post the record.
  LiberaBloqueos(*a);
  b->Edit();
  b->FieldByName("CANTIDAD").SetAsInteger(25);
  b->Post();
  EXPECT_EQ(b->FieldByName("CANTIDAD").AsInteger(), 25);

  a->Close();
  // On a closed handle, LiberaBloqueos throws instead of doing nothing.
  EXPECT_THROW(LiberaBloqueos(*a), plat::Error);
}
