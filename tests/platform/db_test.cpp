// The dBASE table layer inside one process: file bytes, values, errors,
// navigation, editing, events, filters, locate and table operations.

#include "db_comun.h"

#include "platform/db/Valores.h"

#include <QSignalSpy>

using db::Tabla;
using plat::Clase;

namespace {

// Reads the little-endian unsigned 32-bit value at pos, as the header stores the record count. The
// top byte is widened to quint32 before the shift by 24, so a byte of 0x80 or more cannot overflow
// a signed int.
quint32 U32(const QByteArray& b, int pos) {
  return static_cast<quint8>(b[pos]) | (static_cast<quint8>(b[pos + 1]) << 8) |
         (static_cast<quint8>(b[pos + 2]) << 16) | (static_cast<quint32>(static_cast<quint8>(b[pos + 3])) << 24);
}
// Reads the little-endian 16-bit value at pos, as used for the header length at offset 8 and the
// record length at offset 10.
int U16(const QByteArray& b, int pos) { return static_cast<quint8>(b[pos]) | (static_cast<quint8>(b[pos + 1]) << 8); }

}  // namespace

// --- File bytes.

TEST_F(PruebaTabla, ElArchivoTieneLosBytesDeDbase) {
  CreaClientes();
  {
    auto t = Abre("clientes");  // no extension, other case
    t->Append();
    // The accented letters must land as single Windows-1252 bytes, as the expected record below
    // shows.
    t->FieldByName("NOMBRE").SetAsString("Café Ñandú");
    t->FieldByName("NUMERO").SetAsString("57");
    t->FieldByName("SALDO").SetAsFloat(1234.5);
    t->FieldByName("ALTA").SetAsString("05/03/2024");
    t->FieldByName("ACTIVO").SetAsBoolean(true);
    t->Post();
    t->Append();
    t->FieldByName("SALDO").SetAsFloat(-2.675);
    t->Post();
    t->Delete();
  }
  const QByteArray b = Bytes("CLIENTES.DBF");
  // The header is 32 bytes, plus one 32-byte descriptor per field, plus a 0x0D terminator: 32 +
  // 160 + 1 = 193. A record is the deletion flag plus the widths 20, 6, 10, 8 and 1, which makes
  // 46.
  const int hl = 32 + 5 * 32 + 1, rl = 1 + 20 + 6 + 10 + 8 + 1;
  // Byte 0 is the version, 0x03 for a dBASE III table with no memo. Bytes 1 to 3 are the
  // last-update date as years since 1900, month and day.
  EXPECT_EQ(static_cast<quint8>(b[0]), 0x03);
  EXPECT_EQ(static_cast<quint8>(b[1]), 124);  // 2024
  EXPECT_EQ(static_cast<quint8>(b[2]), 3);
  EXPECT_EQ(static_cast<quint8>(b[3]), 5);
  // The count at offset 4 includes the deleted row.
  EXPECT_EQ(U32(b, 4), 2u);
  EXPECT_EQ(U16(b, 8), hl);
  EXPECT_EQ(U16(b, 10), rl);
  // Byte 28 is the production-index flag. ArchivosQueNoSeAbren sets it to 1, and the opener then
  // wants an .mdx file.
  EXPECT_EQ(static_cast<quint8>(b[28]), 0);
  EXPECT_EQ(static_cast<quint8>(b[29]), 0x57);
  // Each descriptor holds the name zero-padded to 11 bytes, the type letter at offset 11, the
  // width at 16 and the decimals at 17. The descriptors start at 32, 64 and 96.
  EXPECT_EQ(b.mid(32, 11), QByteArray("NOMBRE\0\0\0\0\0", 11));
  EXPECT_EQ(b[32 + 11], 'C');
  EXPECT_EQ(static_cast<quint8>(b[32 + 16]), 20);
  EXPECT_EQ(b[64 + 11], 'N');
  EXPECT_EQ(b[96 + 11], 'N');
  EXPECT_EQ(static_cast<quint8>(b[96 + 16]), 10);
  EXPECT_EQ(static_cast<quint8>(b[96 + 17]), 2);
  EXPECT_EQ(b[hl - 1], '\x0D');
  // A space flag marks a live record. Text is written as Windows-1252 and padded right to 20, and
  // numbers are right-aligned. The date set as dd/MM/yyyy is stored as yyyyMMdd, and true is
  // stored as T. The "a" after \xD1 is written \x61 because a hex escape would swallow a plain
  // "a".
  EXPECT_EQ(b.mid(hl, rl), QByteArray(" Caf\xE9 \xD1\x61nd\xFA          ") + "    57" + "   1234.50" + "20240305" + "T");
  // The deleted record starts with '*', and unset fields are blanks: 26 for NOMBRE and NUMERO, 9
  // for ALTA and ACTIVO. -2.675 is stored as -2.68 although the nearest double lies just above
  // -2.675, so the writer does not simply format the binary value to two places.
  EXPECT_EQ(b.mid(hl + rl, rl), QByteArray("*") + QByteArray(26, ' ') + "     -2.68" + QByteArray(9, ' '));
  // Header, two records and a single 0x1A end-of-file byte.
  EXPECT_EQ(b.size(), hl + 2 * rl + 1);
  EXPECT_EQ(b.back(), '\x1A');
}

TEST_F(PruebaTabla, ValoresGuardadosYLeidos) {
  db::Tabla::Crea(kDatos, "VALORES.DBF",
                  {{"TEXTO", 'C', 10, 0}, {"ENTERO", 'N', 8, 0}, {"GRANDE", 'N', 19, 0}, {"IMPORTE", 'N', 12, 4},
                   {"REAL", 'F', 12, 3}, {"FECHA", 'D', 8, 0}, {"LOGICO", 'L', 1, 0}, {"NOTA", 'M', 10, 0}});
  struct Caso {
    const char* campo;
    QVariant valor;  // set through SetValue (a QString goes through the text rules)
    const char* texto;  // AsString afterwards
    bool nulo;
  };
  // Leading spaces stay and trailing ones go, and an empty string is null. A fraction in a field
  // without decimals rounds (12.5 gives 13). In four decimals, 0.00005 rounds up to 0.0001, while
  // -0.00004 becomes 0, not -0. The euro sign survives because Windows-1252 holds it.
  const Caso casos[] = {
      {"TEXTO", QString("  con lado"), "  con lado", false},
      {"TEXTO", QString("fin   "), "fin", false},
      {"TEXTO", QString(""), "", true},
      {"TEXTO", QString("Año €"), "Año €", false},
      {"ENTERO", QString("-1234567"), "-1234567", false},
      {"ENTERO", QString(" 12 "), "12", false},
      {"ENTERO", QString("12.5"), "13", false},
      {"ENTERO", 0, "0", false},
      {"ENTERO", QString(""), "", true},
      {"ENTERO", QVariant(), "", true},
      {"GRANDE", QString("-1234567890123"), "-1234567890123", false},
      {"IMPORTE", QString("1234.5"), "1234.5", false},
      {"IMPORTE", 0.00005, "0.0001", false},
      {"IMPORTE", -0.00004, "0", false},
      {"REAL", 2.0005, "2.001", false},
      {"REAL", QString("-.5"), "-0.5", false},
      {"FECHA", QString("29/02/2024"), "29/02/2024", false},
      {"FECHA", QDate(1999, 12, 31), "31/12/1999", false},
      {"FECHA", QString(""), "", true},
      {"LOGICO", QString("F"), "False", false},
      {"LOGICO", true, "True", false},
      {"LOGICO", QVariant(), "", true},
      {"NOTA", QString("línea 1\r\nlínea 2"), "línea 1\r\nlínea 2", false},
      {"NOTA", QString(""), "", true},
  };
  auto t = Abre("VALORES.DBF");
  // Each case gets a new row, then the table is closed and reopened, so the value checked is the
  // one read from disk, not the edit buffer.
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + " <- " + c.valor.toString().toStdString());
    t->Append();
    t->FieldByName(c.campo).SetValue(c.valor);
    t->Post();
    const qint64 n = t->RecNo();
    t->Close();
    t->Open();
    t->First();
    // No row is ever deleted, so moving n - 1 from the first row reaches record n; the ASSERT
    // guards that.
    t->MoveBy(static_cast<int>(n - 1));
    ASSERT_EQ(t->RecNo(), n);
    EXPECT_EQ(t->FieldByName(c.campo).AsString(), QString::fromUtf8(c.texto));
    EXPECT_EQ(t->FieldByName(c.campo).IsNull(), c.nulo);
  }
  // Typed readers.
  t->Append();
  t->FieldByName("ENTERO").SetAsInteger(42);
  t->FieldByName("IMPORTE").SetAsString("0.1");
  t->FieldByName("FECHA").SetAsDate(QDate(2024, 3, 5));
  t->FieldByName("TEXTO").SetAsString("77");
  t->FieldByName("NOTA").SetAsString("nota");
  t->Post();
  // An integer field's Value is a qint64.
  EXPECT_EQ(t->FieldByName("ENTERO").Value(), QVariant::fromValue<qint64>(42));
  EXPECT_EQ(t->FieldByName("ENTERO").AsFloat(), 42.0);
  EXPECT_DOUBLE_EQ(t->FieldByName("IMPORTE").AsFloat(), 0.1);
  // AsInteger rounds the stored 0.1 to 0.
  EXPECT_EQ(t->FieldByName("IMPORTE").AsInteger(), 0);
  EXPECT_EQ(t->FieldByName("FECHA").AsDate(), QDate(2024, 3, 5));
  EXPECT_EQ(t->FieldByName("TEXTO").AsInteger(), 77);
  // LOGICO and GRANDE were never set in this row: a null logical reads false, and a null number
  // reads 0.
  EXPECT_FALSE(t->FieldByName("LOGICO").AsBoolean());
  EXPECT_FALSE(t->FieldByName("FECHA").AsDate().isNull());
  EXPECT_EQ(t->FieldByName("GRANDE").AsInteger(), 0);
  // Field lookup ignores case. N(19,0) reports Flotante while N(8,0) reports Entero;
  // LosNumerosGuardadosSeLeenIgualPorCadaLector reads N(18,0) as a qint64.
  EXPECT_EQ(t->FieldByName("grande").Tipo(), db::TipoDato::Flotante);
  EXPECT_EQ(t->FieldByName("ENTERO").Tipo(), db::TipoDato::Entero);
  EXPECT_EQ(t->FieldByName("REAL").Tipo(), db::TipoDato::Flotante);
  // A memo has no integer reading, so it fails as Conversion.
  EXPECT_EQ(ErrorDe([&] { t->FieldByName("NOTA").AsInteger(); }).first, Clase::Conversion);
}

TEST_F(PruebaTabla, UnValorQueNoCabeNombraTablaYCampoYNoTocaElArchivo) {
  CreaClientes();
  auto t = Abre("CLIENTES.DBF");
  Agrega(*t, {{"Ana", 1}});
  // The snapshot is taken after the row is saved, so the final byte comparison covers that record.
  const QByteArray antes = Bytes("CLIENTES.DBF");
  struct Caso {
    const char* campo;
    QVariant valor;
    Clase clase;
  };
  // NUMERO is N(6,0) and SALDO is N(10,2). 1234567 and "-123456" need seven characters, and
  // 12345678.0 becomes the eleven-character "12345678.00". A comma decimal, an impossible or ISO
  // date and an unknown logical word are Conversion, not NoCabe.
  const Caso casos[] = {
      {"NUMERO", 1234567, Clase::NoCabe},
      {"NUMERO", QString("-123456"), Clase::NoCabe},
      {"NUMERO", QString("12a"), Clase::Conversion},
      {"SALDO", 12345678.0, Clase::NoCabe},
      {"SALDO", QString("1,5"), Clase::Conversion},
      {"ALTA", QString("31/02/2024"), Clase::Conversion},
      {"ALTA", QString("2024-03-05"), Clase::Conversion},
      {"ACTIVO", QString("quizá"), Clase::Conversion},
  };
  // The failing sets run in edit state, so only the value rules can refuse them.
  t->Edit();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    const auto [clase, mensaje] = ErrorDe([&] { t->FieldByName(c.campo).SetValue(c.valor); });
    EXPECT_EQ(clase, c.clase);
    EXPECT_TRUE(mensaje.contains(c.campo)) << mensaje.toStdString();
    EXPECT_TRUE(mensaje.contains("CLIENTES.DBF")) << mensaje.toStdString();
  }
  EXPECT_EQ(t->FieldByName("NOMBRE").AsString(), "Ana");
  t->Cancel();
  // Cancel after the refused sets writes nothing, so the file matches the snapshot byte for byte.
  EXPECT_EQ(Bytes("CLIENTES.DBF"), antes);
  // After Cancel the table is out of edit state, so a set fails as Estado.
  EXPECT_EQ(ErrorDe([&] { t->FieldByName("NOMBRE").SetAsString("x"); }).first, Clase::Estado);
  // FieldByName throws for an unknown name, while FindField returns nullptr for it.
  EXPECT_EQ(ErrorDe([&] { t->FieldByName("NADA"); }).second, "Campo NADA no encontrado en CLIENTES.DBF");
  EXPECT_EQ(t->FindField("nada"), nullptr);
}

TEST_F(PruebaTabla, UnTextoLargoSeCortaAlAnchoDelCampoYUnNumeroQueNoCabeNo) {
  // The routines copy long descriptions into narrow work fields, in both
  // kinds of table.
  const QString sesenta = QStringLiteral("Añejo «Reserva» ") + QString(44, u'x');
  // "Añejo «Reserva» " is 16 characters plus 44 x, which makes 60; ñ, « and » count as one
  // character each.
  ASSERT_EQ(sesenta.size(), 60);
  for (const QString& archivo : {QStringLiteral("CORTO.DBF"), QStringLiteral("corto.db")}) {
    SCOPED_TRACE(archivo.toStdString());
    const bool paradox = archivo.endsWith(".db");
    // The Paradox table uses type A for text and S for the number, where the dBASE one uses C and
    // N.
    Tabla::Crea(kDatos, archivo, {{"DESCR", paradox ? 'A' : 'C', 25, 0}, {"CANT", paradox ? 'S' : 'N', 3, 0}});
    auto t = Abre(archivo);
    t->Append();
    // Text longer than the field is cut to 25 characters without an error.
    t->FieldByName("DESCR").SetAsString(sesenta);
    EXPECT_EQ(t->FieldByName("DESCR").AsString(), sesenta.left(25));
    // A number that does not fit is refused instead: 1000 needs four digits in N(3), and 40000 is
    // beyond a 16-bit signed short.
    const auto [clase, mensaje] = ErrorDe([&] { t->FieldByName("CANT").SetAsInteger(paradox ? 40000 : 1000); });
    EXPECT_EQ(clase, Clase::NoCabe);
    EXPECT_TRUE(mensaje.contains("CANT") && mensaje.contains(archivo)) << mensaje.toStdString();
    t->Post();
    t->Close();
    t = Abre(archivo);
    EXPECT_EQ(t->FieldByName("DESCR").AsString(), sesenta.left(25));
    // The refused value left CANT empty, so the posted row stores it as null.
    EXPECT_TRUE(t->FieldByName("CANT").IsNull());
  }
}

TEST_F(PruebaTabla, UnaCarpetaEnFormaPosixSinBarraFinalAbreSusTablas) {
  // Chopping every trailing slash makes the table layer add its own separator before the file
  // name.
  QString posix = fs::Local(kDatos);
  while (posix.endsWith(u'/')) posix.chop(1);
  Tabla::Crea(posix, "T.DBF", {{"NOMBRE", 'C', 10, 0}});
  EXPECT_TRUE(QFile::exists(posix + "/T.DBF"));
  EXPECT_TRUE(Tabla::Existe(posix, "T.DBF"));
  db::Tabla t;
  t.SetCarpeta(posix);
  t.SetNombreTabla("T.DBF");
  t.Open();
  t.Append();
  t.FieldByName("NOMBRE").SetAsString("Ana");
  t.Post();
  t.Close();
  // Reopening through the kDatos form of the same folder finds the row written through the POSIX
  // path.
  auto porUnidad = Abre("T.DBF");
  EXPECT_EQ(porUnidad->FieldByName("NOMBRE").AsString(), "Ana");
}

// --- Memos.

TEST_F(PruebaTabla, MemosDeAmbosFormatos) {
  // A dBASE III memo file (text ended by 0x1A) and a dBASE IV one (block
  // header), both 512-byte blocks; record 1 points to block 1, record 2 to 2.
  auto dbf = [](quint8 version) {
    // Builds a minimal DBF: the version byte, two records and a 65-byte header (32 + one
    // descriptor + 0x0D). Records are 11 bytes: a flag plus a 10-byte memo pointer for field NOTA.
    // The two records point to blocks 1 and 2, written as right-aligned text.
    QByteArray b(32, '\0');
    b[0] = static_cast<char>(version);
    b[4] = 2;
    b[8] = 32 + 32 + 1;
    b[10] = 11;
    QByteArray d(32, '\0');
    d.replace(0, 4, "NOTA");
    d[11] = 'M';
    d[16] = 10;
    return b + d + "\x0D" + " " + "         1" + " " + "         2" + "\x1A";
  };
  // dBASE III memo header with the next free block, 4, at offset 0: blocks 1 and 2 hold the long
  // memo and block 3 the short one.
  QByteArray iii(512, '\0');
  iii[0] = 4;
  iii[16] = 3;
  // 6 text bytes, 600 x and two 0x1A marks make 608 bytes, padded to 1024, so the memo crosses
  // into block 2.
  QByteArray bloque1 = fs::ACp1252(QString::fromUtf8("Señal ")) + QByteArray(600, 'x') + "\x1A\x1A";
  bloque1.append(QByteArray(1024 - bloque1.size(), '\0'));
  QByteArray bloque2 = QByteArray("corta\x1A\x1A");
  bloque2.append(QByteArray(512 - bloque2.size(), '\0'));
  // 0x83 and 0x8B are the dBASE III and dBASE IV version bytes for tables with memos.
  Escribe("M3.DBF", dbf(0x83));
  Escribe("M3.DBT", iii + bloque1.left(512) + bloque1.mid(512));
  // Rewrite record 2 of the III file to point to block 3 (after the long memo).
  QByteArray m3 = Bytes("M3.DBF");
  // Record 2 starts at 65 + 11, and the 11 bytes replaced are its flag and its memo pointer.
  m3.replace(65 + 11, 11, QByteArray(" ") + "         3");
  Escribe("M3.DBF", m3);
  EscribeBytes(fs::Une(kDatos, "M3.DBT"), Bytes("M3.DBT") + bloque2);

  // dBASE IV memo header with the next free block, 3, at offset 0: one block per memo.
  QByteArray iv(512, '\0');
  iv[0] = 3;
  iv[20] = 0;
  iv[21] = 2;  // block length 512
  // A dBASE IV block opens with FF FF 08 00 and a little-endian length that counts those 8 bytes
  // plus the text. The reader goes by that length, so the 0x1A inside "uno\x1A con 1A" reads back
  // as text.
  auto bloqueIV = [](const QByteArray& texto) {
    QByteArray b("\xFF\xFF\x08\x00", 4);
    const quint32 n = static_cast<quint32>(texto.size() + 8);
    for (int i = 0; i < 4; ++i) b.append(static_cast<char>((n >> (8 * i)) & 0xFF));
    b += texto;
    b.append(QByteArray(512 - b.size(), '\0'));
    return b;
  };
  Escribe("M4.DBF", dbf(0x8B));
  Escribe("M4.DBT", iv + bloqueIV("uno\x1A con 1A") + bloqueIV(fs::ACp1252(QString::fromUtf8("dós"))));

  auto t3 = Abre("M3.DBF");
  EXPECT_EQ(t3->FieldByName("NOTA").AsString(), QString::fromUtf8("Señal ") + QString(600, 'x'));
  t3->Next();
  EXPECT_EQ(t3->FieldByName("NOTA").AsString(), "corta");
  auto t4 = Abre("M4.DBF");
  EXPECT_EQ(t4->FieldByName("NOTA").AsString(), QString("uno\x1A con 1A"));
  t4->Next();
  EXPECT_EQ(t4->FieldByName("NOTA").AsString(), QString::fromUtf8("dós"));

  // Writing keeps each file's own layout, and other records' memos intact.
  for (auto* t : {t3.get(), t4.get()}) {
    t->First();
    t->Edit();
    t->FieldByName("NOTA").SetAsString(QString::fromUtf8("nueva ñ"));
    EXPECT_EQ(t->FieldByName("NOTA").AsString(), QString::fromUtf8("nueva ñ"));
    t->Post();
    t->Append();
    // 1500 characters take three 512-byte blocks in both layouts.
    t->FieldByName("NOTA").SetAsString(QString(1500, 'z'));
    t->Post();
    t->Close();
    t->Open();
    EXPECT_EQ(Columna(*t, "NOTA"), QStringList({QString::fromUtf8("nueva ñ"), t == t3.get() ? "corta" : QString::fromUtf8("dós"), QString(1500, 'z')}));
  }
  // The IV memo keeps its block header: "nueva ñ" is 7 Windows-1252 bytes, plus 8 header bytes,
  // which makes 15, or 0x0F.
  EXPECT_TRUE(Bytes("M4.DBT").contains(QByteArray("\xFF\xFF\x08\x00\x0F\x00\x00\x00nueva \xF1", 15)));
  EXPECT_TRUE(Bytes("M3.DBT").contains(QByteArray("nueva \xF1\x1A\x1A")));

  // Packing keeps each file's layout and every memo whole, and drops the
  // replaced ones.
  for (auto* t : {t3.get(), t4.get()}) {
    const QStringList antes = Columna(*t, "NOTA");
    t->Close();
    // Pack needs the table opened exclusively.
    t->SetExclusive(true);
    t->Open();
    t->Pack();
    EXPECT_EQ(Columna(*t, "NOTA"), antes);
  }
  // Only live memos remain in each file: the header, one block each for "nueva ñ" and for "corta"
  // or "dós", and three for the z's (1502 or 1508 bytes). That makes six blocks.
  EXPECT_EQ(Bytes("M3.DBT").size(), 512 * (1 + 1 + 1 + 3));
  // The IV header's next free block becomes 6, the block after the five live ones.
  EXPECT_TRUE(Bytes("M4.DBT").startsWith(iv.left(4).replace(0, 1, "\x06")));
  EXPECT_EQ(Bytes("M4.DBT").size(), 512 * (1 + 1 + 1 + 3));
}

TEST_F(PruebaTabla, EmpacarDevuelveElEspacioDeLosMemosCambiados) {
  Tabla::Crea(kDatos, "NOTAS.DBF", {{"CLAVE", 'N', 4, 0}, {"NOTA", 'M', 10, 0}});
  // Lengths across block edges: one block holds 510 bytes of text.
  auto texto = [](int fila, int vuelta) {
    // Lengths run from 0 to 1499 and shift with each pass. leftJustified never truncates, so a
    // length shorter than the "fila-vuelta|" prefix leaves just the prefix, and no memo is empty.
    const int largo = (fila * 37 + vuelta * 11) % 1500;
    return QStringLiteral("%1-%2|").arg(fila).arg(vuelta).leftJustified(largo, QChar(u'a' + fila % 26));
  };
  auto t = Abre("NOTAS.DBF");
  for (int fila = 1; fila <= 100; ++fila) {
    t->Append();
    t->FieldByName("CLAVE").SetAsInteger(fila);
    t->Post();
  }
  // 100 passes rewrite every memo into new blocks, so the memo file grows far past its live data.
  for (int vuelta = 1; vuelta <= 100; ++vuelta) {
    int fila = 1;
    for (t->First(); !t->Eof(); t->Next(), ++fila) {
      t->Edit();
      t->FieldByName("NOTA").SetAsString(texto(fila, vuelta));
      t->Post();
    }
  }
  t->Last();
  t->Delete();  // its memo goes too
  const qint64 antes = Bytes("NOTAS.DBT").size();
  t->Close();
  // Pack runs here on an object that was never opened, named only by folder and file.
  Tabla cerrada;
  cerrada.SetCarpeta(kDatos);
  cerrada.SetNombreTabla("NOTAS.DBF");
  cerrada.Pack();

  qint64 vivos = 512;
  // The live size is the 512-byte header plus, for rows 1 to 99, the last pass's Windows-1252 text
  // and its two end marks, rounded up to whole blocks. For row 1: (37 + 1100) % 1500 = 1137 bytes,
  // 1139 with the marks, so three blocks.
  for (int fila = 1; fila < 100; ++fila) vivos += (fs::ACp1252(texto(fila, 100)).size() + 2 + 511) / 512 * 512;
  EXPECT_EQ(Bytes("NOTAS.DBT").size(), vivos) << "antes " << antes;
  EXPECT_GT(antes, 20 * vivos);
  t = Abre("NOTAS.DBF");
  int fila = 1;
  for (t->First(); !t->Eof(); t->Next(), ++fila) {
    ASSERT_EQ(t->FieldByName("CLAVE").AsInteger(), fila);
    ASSERT_EQ(t->FieldByName("NOTA").AsString(), texto(fila, 100)) << fila;
  }
  EXPECT_EQ(fila, 100);
  // Memos written after the pack take the blocks after the live ones.
  t->First();
  t->Edit();
  t->FieldByName("NOTA").SetAsString("otra");
  t->Post();
  // The changed memo takes one new block at the end instead of reusing its old place.
  EXPECT_EQ(Bytes("NOTAS.DBT").size(), vivos + 512);
}

// Fields added to a table an earlier version made: every record keeps its
// number, deleted or not, with its values and memos, the new fields blank;
// the tags keep finding the rows, and the table takes rows of the new
// layout. A bad addition changes nothing.
TEST_F(PruebaTabla, AgregarCamposGuardaCadaRegistroEnSuNumero) {
  Tabla::Crea(kDatos, "COSTOS.DBF", {{"CLAVE", 'C', 10, 0}, {"IMPORTE", 'N', 16, 4}, {"NOTA", 'M', 10, 0}},
              {{"ICLAVE", "CLAVE"}});
  {
    auto t = Abre("COSTOS.DBF");
    // The rows go in as B, A, C, so record 2 is A, which is then deleted.
    for (const auto& [clave, importe] : {std::pair{"B", 2.5}, std::pair{"A", 1.25}, std::pair{"C", 3.0}}) {
      t->Append();
      t->FieldByName("CLAVE").SetAsString(clave);
      t->FieldByName("IMPORTE").SetAsFloat(importe);
      t->FieldByName("NOTA").SetAsString(QStringLiteral("nota %1 ").arg(clave).repeated(100));
      t->Post();
    }
    ASSERT_TRUE(t->VeARegistro(2));
    t->Delete();
  }
  const QByteArray antes = Bytes("COSTOS.DBF");
  // The new fields add 20 + 1 = 21 bytes to every record.
  const QVector<db::DefCampo> nuevos = {{"EXTRA", 'N', 20, 6}, {"MODO", 'C', 1, 0}};

  // Refused: not held alone, a field it has, a memo, a bad width.
  {
    auto compartida = Abre("COSTOS.DBF");
    EXPECT_EQ(ErrorDe([&] { compartida->AgregaCampos(nuevos); }).first, Clase::EnUso);
  }
  // A name the table already has (compared without case), a memo field and a text width of 300 are
  // each refused as NoCabe. The trace prints the last field of each list.
  for (const QVector<db::DefCampo>& malos : {QVector<db::DefCampo>{{"EXTRA", 'N', 20, 6}, {"importe", 'N', 8, 2}},
                                            QVector<db::DefCampo>{{"OTRA", 'M', 10, 0}},
                                            QVector<db::DefCampo>{{"ANCHO", 'C', 300, 0}}}) {
    // Passing true opens the table alone, which AgregaCampos requires.
    auto t = Abre("COSTOS.DBF", true);
    EXPECT_EQ(ErrorDe([&] { t->AgregaCampos(malos); }).first, Clase::NoCabe) << malos.last().nombre.toStdString();
  }
  EXPECT_EQ(Bytes("COSTOS.DBF"), antes);

  Abre("COSTOS.DBF", true)->AgregaCampos(nuevos);
  auto t = Abre("COSTOS.DBF");
  QStringList campos;
  for (const db::DefCampo& c : t->Definiciones()) campos << QStringLiteral("%1 %2 %3.%4").arg(c.nombre, QString(c.tipo)).arg(c.ancho).arg(c.decimales);
  EXPECT_EQ(campos, (QStringList{"CLAVE C 10.0", "IMPORTE N 16.4", "NOTA M 10.0", "EXTRA N 20.6", "MODO C 1.0"}));
  // The deleted record is still the second, the file one record longer
  // by the new widths each.
  const QByteArray despues = Bytes("COSTOS.DBF");
  EXPECT_EQ(U32(despues, 4), 3u);
  EXPECT_EQ(U16(despues, 10), U16(antes, 10) + 21);
  // The second record's flag byte, at the header length plus one record length, is still '*'.
  EXPECT_EQ(despues[U16(despues, 8) + U16(despues, 10)], '*');
  EXPECT_FALSE(t->VeARegistro(2));
  QStringList filas;
  for (t->First(); !t->Eof(); t->Next())
    filas << QStringLiteral("%1|%2|%3|%4|%5|%6")
                 .arg(t->RecNo())
                 .arg(t->FieldByName("CLAVE").AsString(), t->FieldByName("IMPORTE").AsString(),
                      t->FieldByName("NOTA").AsString().left(7))
                 .arg(t->FieldByName("EXTRA").IsNull())
                 .arg(t->FieldByName("MODO").IsNull());
  // Deleted record 2 is skipped, and the other records keep their numbers, values and memos.
  // IMPORTE shows no trailing zeros, and both new fields are null.
  EXPECT_EQ(filas, (QStringList{"1|B|2.5|nota B |1|1", "3|C|3|nota C |1|1"}));
  t->SetIndexName("ICLAVE");
  ASSERT_TRUE(t->FindKey({"C"}));
  EXPECT_EQ(t->RecNo(), 3);
  // A's key is not found, since its record is deleted.
  EXPECT_FALSE(t->FindKey({"A"}));
  t->Append();
  t->FieldByName("CLAVE").SetAsString("D");
  t->FieldByName("EXTRA").SetAsFloat(1234567.123456);
  t->FieldByName("MODO").SetAsString("P");
  t->Post();
  EXPECT_EQ(t->RecNo(), 4);
  ASSERT_TRUE(t->FindKey({"D"}));
  // 1234567.123456 fits N(20,6) exactly and reads back whole.
  EXPECT_EQ(t->FieldByName("EXTRA").AsString() + t->FieldByName("MODO").AsString(), "1234567.123456P");
  EXPECT_EQ(t->TagsDiscrepantes(), QStringList());
}

// --- Opening errors and damaged files.

TEST_F(PruebaTabla, ArchivosQueNoSeAbren) {
  CreaClientes();
  const QByteArray bueno = Bytes("CLIENTES.DBF");
  struct Caso {
    const char* nombre;
    QByteArray bytes;
    Clase clase;
    const char* enMensaje;
  };
  QByteArray tipoRaro = bueno;
  // The first field's type letter becomes X, so the message must name that field, NOMBRE.
  tipoRaro[32 + 11] = 'X';
  QByteArray largoMal = bueno;
  // A record length of 60 instead of 46 no longer matches the descriptors.
  largoMal[10] = 60;
  QByteArray sinFin = bueno;
  // Offset 192 is the header's 0x0D terminator.
  sinFin[32 + 5 * 32] = ' ';
  QByteArray conIndice = bueno;
  // With the production-index flag set, the opener looks for CONIDX.mdx, so the failure is
  // NoExiste, not Corrupto.
  conIndice[28] = 1;
  const Caso casos[] = {
      {"VACIO.DBF", QByteArray(), Clase::Corrupto, "VACIO.DBF"},
      {"CORTO.DBF", bueno.left(100), Clase::Corrupto, "CORTO.DBF"},
      {"TEXTO.DBF", QByteArray("Esto no es una tabla, es un texto cualquiera que ocupa bastante más de un encabezado.\r\n").repeated(4),
       Clase::Corrupto, "TEXTO.DBF"},
      {"TIPO.DBF", tipoRaro, Clase::Corrupto, "NOMBRE"},
      {"LARGO.DBF", largoMal, Clase::Corrupto, "LARGO.DBF"},
      {"SINFIN.DBF", sinFin, Clase::Corrupto, "SINFIN.DBF"},
      {"CONIDX.DBF", conIndice, Clase::NoExiste, "CONIDX.mdx"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Escribe(c.nombre, c.bytes);
    const auto [clase, mensaje] = ErrorDe([&] { Abre(c.nombre); });
    EXPECT_EQ(clase, c.clase);
    EXPECT_TRUE(mensaje.contains(c.enMensaje, Qt::CaseInsensitive)) << mensaje.toStdString();
  }
  EXPECT_EQ(ErrorDe([&] { Abre("NOESTA.DBF"); }).first, Clase::NoExiste);
  // A memo table without its memo file.
  db::Tabla::Crea(kDatos, "CONMEMO.DBF", {{"NOTA", 'M', 10, 0}});
  // Removing the memo file leaves a DBF whose memo field points to nothing.
  QFile::remove(fs::Local(fs::Une(kDatos, "CONMEMO.dbt")));
  EXPECT_EQ(ErrorDe([&] { Abre("CONMEMO.DBF"); }), std::make_pair(Clase::NoExiste, QString("Falta el archivo de memos CONMEMO.DBT de la tabla CONMEMO.DBF")));
}

TEST_F(PruebaTabla, UnEscritorInterrumpidoDejaLasFilasEnterasLegibles) {
  CreaClientes();
  {
    auto t = Abre("CLIENTES.DBF");
    Agrega(*t, {{"uno", 1}, {"dos", 2}, {"tres", 3}});
  }
  const int rl = 46;
  // Header count one short (the writer died before updating it) and half a
  // record after the last whole one, without the end mark.
  QByteArray b = Bytes("CLIENTES.DBF");
  // The header count is lowered to 2 while three records remain.
  b[4] = 2;
  b.chop(1);
  // After the end byte is dropped, half a record is added: 23 bytes starting with a space flag and
  // "cua".
  b += QByteArray(" cua").append(QByteArray(rl / 2 - 4, ' '));
  Escribe("CLIENTES.DBF", b);
  auto t = Abre("CLIENTES.DBF");
  // The reader counts the three whole records present, even though the header says two, and
  // ignores the trailing half.
  EXPECT_EQ(t->RecordCount(), 3);
  EXPECT_EQ(Columna(*t, "NOMBRE"), QStringList({"uno", "dos", "tres"}));
  // The append lands as record 4 over the half record, and Close rewrites the count and the end
  // byte.
  Agrega(*t, {{"cuatro", 4}});
  EXPECT_EQ(t->RecNo(), 4);
  t->Close();
  const QByteArray d = Bytes("CLIENTES.DBF");
  EXPECT_EQ(static_cast<quint8>(d[4]), 4);
  // 193 + 4 * 46 + 1 = 378.
  EXPECT_EQ(d.size(), 193 + 4 * rl + 1);
  EXPECT_EQ(d.back(), '\x1A');
  t->Open();
  EXPECT_EQ(Columna(*t, "NOMBRE"), QStringList({"uno", "dos", "tres", "cuatro"}));
  t->Close();
  // A header that counts more records than the file holds (a cut copy).
  QByteArray cortado = Bytes("CLIENTES.DBF");
  // Chopping 24 bytes removes the end byte and 23 bytes of record 4: the header still counts four,
  // but only three are whole.
  cortado.chop(rl / 2 + 1);
  Escribe("CLIENTES.DBF", cortado);
  t->Open();
  EXPECT_EQ(Columna(*t, "NOMBRE"), QStringList({"uno", "dos", "tres"}));
}

TEST_F(PruebaTabla, UnCampoIlegibleDaErrorAlLeerlo) {
  CreaClientes();
  {
    auto t = Abre("CLIENTES.DBF");
    Agrega(*t, {{"uno", 1}});
  }
  QByteArray b = Bytes("CLIENTES.DBF");
  // NUMERO starts at 1 + 20 = 21 with width 6, and ALTA at 1 + 20 + 6 + 10 = 37 with width 8.
  // "1x2" is not a number, and month 13 is not a date.
  b.replace(193 + 21, 6, "  1x2 ");
  b.replace(193 + 37, 8, "20241399");
  Escribe("CLIENTES.DBF", b);
  auto t = Abre("CLIENTES.DBF");
  // A field that cannot be read does not stop the other fields of the row from reading.
  EXPECT_EQ(t->FieldByName("NOMBRE").AsString(), "uno");
  for (const char* campo : {"NUMERO", "ALTA"}) {
    const auto [clase, mensaje] = ErrorDe([&] { t->FieldByName(campo).AsString(); });
    EXPECT_EQ(clase, Clase::Conversion);
    EXPECT_TRUE(mensaje.contains(campo) && mensaje.contains("CLIENTES.DBF")) << mensaje.toStdString();
  }
}

// Number fields read as stored, whatever program wrote them: by Value, and
// by AsInteger and AsFloat, which read them without a QVariant. An integer
// field takes a stored fraction rounded half away from zero; a text that
// is no number is Conversion for each reader.
TEST_F(PruebaTabla, LosNumerosGuardadosSeLeenIgualPorCadaLector) {
  struct Caso {
    const char* texto;
    bool entero;       // ENTERO N(18,0), else REAL N(20,4)
    QVariant valor;    // invalid: null (reads 0); a string: no number
  };
  const QVariant noNumero = QStringLiteral("error");
  // Rounding is half away from zero (12.5 gives 13, -2.5 gives -3), and a blank field is null. In
  // the real field "+-5" reads as -5, while "--5", "1e5", "." and "1.2.3" are refused.
  const Caso casos[] = {
      {"12", true, qint64{12}},
      {"-12", true, qint64{-12}},
      {"+7", true, qint64{7}},
      {"-0", true, qint64{0}},
      {"123456789012345678", true, qint64{123456789012345678}},
      {"12.5", true, qint64{13}},
      {"-2.5", true, qint64{-3}},
      {"", true, QVariant()},
      {"1x", true, noNumero},
      {"-", true, noNumero},
      {"1 2", true, noNumero},
      {"249999.7500", false, 249999.75},
      {"-0.0001", false, -0.0001},
      {"+-5", false, -5.0},
      {".5", false, 0.5},
      {"5.", false, 5.0},
      {"-.25", false, -0.25},
      {"42", false, 42.0},
      {"123456789.0123456789", false, 123456789.0123456789},
      {"", false, QVariant()},
      {".", false, noNumero},
      {"1.2.3", false, noNumero},
      {"1e5", false, noNumero},
      {"--5", false, noNumero},
  };
  // The header is 32 + 2 * 32 + 1 = 97 bytes, and a record is 1 + 18 + 20 = 39.
  db::Tabla::Crea(kDatos, "NUMEROS.DBF", {{"ENTERO", 'N', 18, 0}, {"REAL", 'N', 20, 4}});
  {
    auto t = Abre("NUMEROS.DBF");
    // One blank row per case is appended, then filled below by direct byte edits.
    for (int i = 0; i < static_cast<int>(std::size(casos)); ++i) {
      t->Append();
      t->Post();
    }
  }
  // Each text right-aligned in its field of its own row.
  QByteArray b = Bytes("NUMEROS.DBF");
  const int cabecera = 32 + 2 * 32 + 1;
  const int registro = 1 + 18 + 20;
  for (int i = 0; i < static_cast<int>(std::size(casos)); ++i) {
    const Caso& c = casos[i];
    const int ancho = c.entero ? 18 : 20;
    const QByteArray texto = QByteArray(c.texto).rightJustified(ancho, ' ');
    // ENTERO starts after the flag at offset 1, and REAL at 1 + 18 = 19.
    b.replace(cabecera + i * registro + (c.entero ? 1 : 19), ancho, texto);
  }
  Escribe("NUMEROS.DBF", b);
  auto t = Abre("NUMEROS.DBF");
  t->First();
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.texto) + (c.entero ? " (entero)" : " (real)"));
    const db::Campo& campo = t->FieldByName(c.entero ? "ENTERO" : "REAL");
    if (c.valor == noNumero) {
      // Each of the three readers must fail on its own with Conversion, naming the field and the
      // table.
      for (const auto& lee : std::initializer_list<std::function<void()>>{
               [&] { campo.Value(); }, [&] { campo.AsInteger(); }, [&] { campo.AsFloat(); }}) {
        const auto [clase, mensaje] = ErrorDe(lee);
        EXPECT_EQ(clase, Clase::Conversion);
        EXPECT_TRUE(mensaje.contains(campo.Nombre()) && mensaje.contains("NUMEROS.DBF")) << mensaje.toStdString();
      }
    } else if (!c.valor.isValid()) {
      // A null number has an invalid Value but reads 0 through AsInteger and AsFloat.
      EXPECT_FALSE(campo.Value().isValid());
      EXPECT_EQ(campo.AsInteger(), 0);
      EXPECT_EQ(campo.AsFloat(), 0.0);
    } else if (c.entero) {
      EXPECT_EQ(campo.Value(), c.valor);
      EXPECT_EQ(campo.AsInteger(), c.valor.toLongLong());
      EXPECT_EQ(campo.AsFloat(), static_cast<double>(c.valor.toLongLong()));
    } else {
      EXPECT_EQ(campo.Value(), c.valor);
      EXPECT_EQ(campo.AsFloat(), c.valor.toDouble());
      // AsInteger of a decimal field must equal db::RedondeaEntero of its double.
      EXPECT_EQ(campo.AsInteger(), db::RedondeaEntero(c.valor.toDouble()));
    }
    t->Next();
  }
  EXPECT_TRUE(t->Eof());
}

TEST_F(PruebaTabla, BytesAlteradosDanErroresNuncaUnaCaida) {
  db::Tabla::Crea(kDatos, "BASE.DBF", {{"NOMBRE", 'C', 6, 0}, {"NUMERO", 'N', 5, 1}, {"ALTA", 'D', 8, 0},
                                       {"ACTIVO", 'L', 1, 0}, {"NOTA", 'M', 10, 0}});
  {
    auto t = Abre("BASE.DBF");
    for (int i = 0; i < 2; ++i) {
      t->Append();
      t->FieldByName("NOMBRE").SetAsString("fila");
      t->FieldByName("NUMERO").SetAsFloat(i + 0.5);
      t->FieldByName("ALTA").SetAsDate(QDate(2024, 1, 1 + i));
      t->FieldByName("ACTIVO").SetAsBoolean(true);
      t->FieldByName("NOTA").SetAsString("memo");
      t->Post();
    }
  }
  const QByteArray dbf = Bytes("BASE.DBF"), dbt = Bytes("BASE.DBT");
  int abiertas = 0, rechazadas = 0;
  // An altered copy either opens, and then each field of each row reads or fails as Conversion, or
  // it fails to open as Corrupto or NoExiste. Any other class fails the expectation.
  auto prueba = [&](const QByteArray& d, const QByteArray& m) {
    Escribe("ALTERADA.DBF", d);
    Escribe("ALTERADA.DBT", m);
    try {
      auto t = Abre("ALTERADA.DBF");
      ++abiertas;
      for (t->First(); !t->Eof(); t->Next()) {
        for (int i = 0; i < t->FieldCount(); ++i) {
          try {
            t->Fields(i).AsString();
          } catch (const plat::Error& e) {
            EXPECT_EQ(e.clase(), Clase::Conversion) << e.mensaje().toStdString();
          }
        }
      }
    } catch (const plat::Error& e) {
      ++rechazadas;
      EXPECT_TRUE(e.clase() == Clase::Corrupto || e.clase() == Clase::NoExiste) << e.mensaje().toStdString();
    }
  };
  // Every byte of the DBF is set in turn to five values, giving five tries per byte.
  for (int pos = 0; pos < dbf.size(); ++pos) {
    for (char v : {'\0', '\xFF', '*', '9', ' '}) {
      QByteArray d = dbf;
      d[pos] = v;
      prueba(d, dbt);
    }
  }
  // Memo blocks that lie about their place or length.
  QByteArray d = dbf;
  // The ten bytes before the end mark are the second row's memo pointer, set here to block 999999,
  // far past the memo file.
  d.replace(d.size() - 1 - 10, 10, "    999999");
  prueba(d, dbt);
  // The memo file is cut to its header block, so the blocks the rows point to are gone.
  prueba(dbf, dbt.left(512));
  EXPECT_GT(abiertas, 0);
  EXPECT_GT(rechazadas, 0);
}

// A yyyy-MM-dd text reads as Qt's parser of that format reads it, whether
// the direct reading of the exact form takes it or the parser does.
TEST(FechaIsoTest, LeeComoElFormatoDeQt) {
  // Cases include impossible dates, year 0, one-digit months or days, other separators,
  // surrounding spaces, a letter O for zero, signs, empty text and Arabic-Indic digits.
  const char* const casos[] = {
      "2026-03-15", "2024-02-29", "2023-02-29", "2026-02-30", "2026-13-01", "2026-00-10", "2026-04-31",
      "2026-01-00", "0000-01-01", "0001-01-01", "9999-12-31", "1900-02-29", "2000-02-29", "2026-1-5",
      "2026-01-5",  "26-01-05",   "2026/01/05", "2026-01-05x", " 2026-01-05", "2026-01-05 ", "2O26-01-05",
      "2026-0a-05", "20260105",   "-026-01-05", "+026-01-05", "",            "2026-01-",    "\u0662\u0660\u0662\u0666-01-05",
  };
  for (const char* c : casos) {
    const QString texto = QString::fromUtf8(c);
    SCOPED_TRACE(c);
    const QDate qt = QDate::fromString(texto, QStringLiteral("yyyy-MM-dd"));
    const QDate leida = db::FechaIso(texto);
    // Validity must agree in every case, and dates are compared only where Qt's parser found one.
    EXPECT_EQ(leida.isValid(), qt.isValid());
    if (qt.isValid()) {
      EXPECT_EQ(leida, qt);
    }
  }
  EXPECT_EQ(db::FechaIso(QStringLiteral("2026-03-15")), QDate(2026, 3, 15));
  EXPECT_FALSE(db::FechaIso(QStringLiteral("2026-02-30")).isValid());
}
