// Where placed texts go: the printer, the preview page file, the side record
// formato.txt, the comment overlay, and texts cut, fitted or justified.

#include "formats/Interprete_estado.h"
#include "formats/formato_prueba.h"

#include <cstring>

namespace {

// Checks where placed texts end up during print and preview runs driven through the shared
// FormatoPrueba fixture. Print runs record device coordinates in the side file and on the
// recording printer, while preview runs store raw rows and columns in page elements. Each test
// runs a small format with Corre, or calls the placing routines directly on a state made ready by
// CorridaAbierta, and then reads back the recorded printer operations, the page elements or the
// files. The comment file is filled before a run and must be empty once the run ends.
const QString kFormatoTxtSalida = QStringLiteral("C:\\VRL\\tempo\\formato.txt");
// Binary file of comment records, each laid out as Comentario builds it.
const QString kComentarios = QStringLiteral("C:\\VRL\\tempo\\comentar.tmp");

class SalidaTest : public FormatoPrueba {
 protected:
  // The run state of a print run on "laser" with its job open, for the
  // routines no command of this build reaches yet.
  static EstadoFormato& CorridaAbierta(QChar modo) {
    // Works on the fixture's shared state, so these fields override whatever an earlier run left
    // there.
    EstadoFormato& e = EstadoActual();
    e.Modo = modo;
    e.ModoTexto = false;
    // Preview counts in rows and columns (unit 1), while print uses 120 device units per row and
    // 63 per column; every expected coordinate in the print tests is built from these two numbers.
    e.UnidadVertical = modo == u'p' ? 1 : 120;
    e.UnidadHorizontal = modo == u'p' ? 1 : 63;
    e.LineasPorPagina = 50;
    e.Renglon = 0;
    e.PaginaActual = 1;
    e.Desplazamiento = 0;
    e.UltimaY = 0;
    e.PausaActiva = false;
    e.NombreColor = QStringLiteral("negro");
    CarpetaProgramaFormato = QStringLiteral("C:\\VRL");
    // A preview run needs its page files created first, and a print run needs an open job before
    // anything is placed.
    if (modo == u'p') {
      CreaArchivosPrevia();
    } else {
      print::Impresora::Global().Comienza();
    }
    return e;
  }
};

// Builds one 380-byte comment record: column at offset 0 and row at 4 as little-endian 32-bit
// integers, the text at 8 with a one-byte length prefix, the size at 260, and the font at 264 with
// the same prefix.
QByteArray Comentario(int columna, int renglon, const QByteArray& texto, int tamano, const QByteArray& fuente) {
  QByteArray r(380, '\0');
  const auto entero = [&](int desde, int valor) {
    for (int i = 0; i < 4; ++i) r[desde + i] = static_cast<char>((static_cast<unsigned>(valor) >> (8 * i)) & 0xFF);
  };
  const auto cadena = [&](int desde, const QByteArray& s) {
    r[desde] = static_cast<char>(s.size());
    std::memcpy(r.data() + desde + 1, s.constData(), static_cast<size_t>(s.size()));
  };
  entero(0, columna);
  entero(4, renglon);
  cadena(8, texto);
  entero(260, tamano);
  cadena(264, fuente);
  return r;
}

}  // namespace

TEST_F(SalidaTest, CadaTextoImpresoDejaSuLineaEnFormatoTxt) {
  // Each side-file line reads page, x, y, 9, font, an empty field and the text. "@5,3" gives x
  // 5×63=315 and y 480, which is row 4. With maximo(4), "abcdef" is split into "abcd" and "ef" on
  // rows 2 and 3.
  Corre({"impresora,laser", "@5,3,Total", "maximo(4)", "texto(1,1,abcdef)"}, u'i');
  EXPECT_EQ(fs::LeeLineas(kFormatoTxtSalida), (QStringList{"1,315,480,9,Arial,,Total", "1,63,240,9,Arial,,abcd",
                                                     "1,63,360,9,Arial,,ef"}));
  // Every run starts without it; a preview run writes none.
  Corre({"@5,3,Total"}, u'p');
  // The file left by the print run above is gone after the preview run.
  EXPECT_FALSE(fs::ExisteArchivo(kFormatoTxtSalida));
}

TEST_F(SalidaTest, UnTextoLargoOcupaUnRenglonPorTrozo) {
  const QString largo = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
  // With maximo(10), the 25-character text is cut into pieces of 10, 10 and 5.
  Corre({"impresora,laser", "maximo(10)", "@1,5," + largo, "@1,0,Sigue"}, u'i');
  // Rows 6, 7 and 8, one row below the row asked; the row counter grows by 3.
  EXPECT_EQ(Impresos(), (std::vector<TextoImpreso>{{1, 63, 720, "ABCDEFGHIJ"}, {1, 63, 840, "KLMNOPQRST"},
                                                    {1, 63, 960, "UVWXY"}, {1, 63, 360, "Sigue"}}));
  // Preview stores the row asked (5, 6, 7), one row above the printed rows 6, 7, 8, and "Sigue"
  // still lands on row 3.
  Corre({"maximo(10)", "@1,5," + largo, "@1,0,Sigue"}, u'p');
  std::vector<std::pair<double, QString>> registros;
  for (const TElementoPagina& e : LeeElementosPagina()) registros.push_back({e.Y, e.Texto});
  EXPECT_EQ(registros, (std::vector<std::pair<double, QString>>{
                           {5, "ABCDEFGHIJ"}, {6, "KLMNOPQRST"}, {7, "UVWXY"}, {3, "Sigue"}}));
}

TEST_F(SalidaTest, RegistrosDeVistaPrevia) {
  Corre({"@c,5,Total:", "texto(10,2,Hola)"}, u'p');
  const std::vector<TElementoPagina> elementos = LeeElementosPagina();
  ASSERT_EQ(elementos.size(), 2u);
  // A "c" column is stored as X -1000 in the preview record.
  EXPECT_EQ(elementos[0].X, -1000);
  EXPECT_EQ(elementos[0].Y, 5);
  EXPECT_EQ(elementos[0].Texto, "Total:");
  EXPECT_EQ(elementos[0].Tipo, 9);
  EXPECT_EQ(elementos[0].Fuente, "Arial");
  EXPECT_EQ(elementos[0].Color, "negro");
  EXPECT_EQ(elementos[0].NumeroPagina, 1);
  EXPECT_EQ(elementos[1].X, 10);
  EXPECT_EQ(elementos[1].Y, 2);
}

TEST_F(SalidaTest, LosComentariosSeImprimenAlFinalYElArchivoQuedaVacio) {
  // The 100 bytes after the record are extra, and the result below shows that only one comment is
  // printed.
  EscribeBytes(kComentarios, Comentario(10, 2, "Nota", 8, "Arial") + QByteArray(100, 'x'));
  Corre({"impresora,laser", "@1,1,Texto"}, u'i');
  // The comment comes after the format's own text, at x 10×63=630 and y 2×120=240.
  EXPECT_EQ(Impresos(), (std::vector<TextoImpreso>{{1, 63, 120, "Texto"}, {1, 630, 240, "Nota"}}));
  EXPECT_EQ(fs::LeeBytes(kComentarios).size(), 0);

  EscribeBytes(kComentarios, Comentario(10, 2, "Nota", 8, "Arial"));
  print::BorraOperacionesGrabadas();
  Corre({"@1,1,Texto"}, u'p');
  // In preview the comment does not appear among the page texts, yet the file is still emptied.
  EXPECT_EQ(PaginasPrevia(), (std::map<int, QStringList>{{1, {"Texto"}}}));
  EXPECT_EQ(fs::LeeBytes(kComentarios).size(), 0);
}

TEST_F(SalidaTest, IndiceDeImpresora) {
  struct Caso {
    QString texto;
    int indice;
  };
  // Digits give their own number, "Texto" gives 1000, "tickets" matches in any case and gives 1,
  // and unknown names give 0.
  const Caso casos[] = {{"2", 2},      {"0", 0},        {"Texto", 1000}, {"tickets", 1},
                        {"TICKETS", 1}, {"Laser de oficina", 0}, {"desconocida", 0}, {"sistema", 1}};
  for (const Caso& c : casos) EXPECT_EQ(IndiceImpresora(c.texto), c.indice) << c.texto.toStdString();
  // The system printer of configuration line 81 is always a name.
  QStringList config = fs::LeeLineas(QStringLiteral("C:\\VRL\\Gener1.cnf"));
  config[80] = QStringLiteral("1");
  EscribeLineas(QStringLiteral("C:\\VRL\\Gener1.cnf"), config);
  // "1" in that configuration line is looked up as a name, not a number, so like "desconocida" it
  // gives 0. The value "Texto" below gives 1000.
  EXPECT_EQ(IndiceImpresora("Sistema"), 0);
  config[80] = QStringLiteral("Texto");
  EscribeLineas(QStringLiteral("C:\\VRL\\Gener1.cnf"), config);
  EXPECT_EQ(IndiceImpresora("sistema"), 1000);
}

TEST_F(SalidaTest, TextoJustificadoTerminaEnSuColumna) {
  CorridaAbierta(u'i');
  print::Impresora& impresora = print::Impresora::Global();
  print::Lienzo& lienzo = impresora.lienzo();
  for (int x : {0, 100}) {
    // Termina at the end of each pass closes the job, so the second pass must open it again.
    if (!impresora.Imprimiendo()) impresora.Comienza();
    print::BorraOperacionesGrabadas();
    // Leading, trailing and repeated blanks are dropped, which leaves three words to spread
    // between x and column 40.
    TextoJustificado(x, 240, 40, QStringLiteral("  uno   dos tres "));
    impresora.Termina();  // the pages reach the printer when the job ends
    const std::vector<TextoImpreso> t = Impresos();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].texto, "uno");
    EXPECT_EQ(t[0].x, x);
    EXPECT_EQ(t[2].texto, "tres");
    // The last word ends exactly at 40×63=2520 device units.
    EXPECT_EQ(t[2].x + lienzo.AnchoTexto("tres"), 40 * 63);
    // The gap between the words is the same.
    EXPECT_EQ(t[1].x - (t[0].x + lienzo.AnchoTexto("uno")), (40 * 63 - x - lienzo.AnchoTexto("uno dos tres") + 2) / 5);
  }
}

TEST_F(SalidaTest, TextoAjustadoPasaDePaginaConElDesplazamiento) {
  EstadoFormato& e = CorridaAbierta(u'i');
  // The last argument cuts the text to that many characters: 11 keeps "Descripcion", 5 keeps "Otra
  // " and 0 leaves "".
  ColocaTextoAjustado(63, QStringLiteral("Descripcion larga"), QString(), 1200, 9, QStringLiteral("Arial"), 11);
  // The continuation offset carries row 10 past the 50 rows of the page.
  e.Desplazamiento = 5000;
  ColocaTextoAjustado(63, QStringLiteral("Otra descripcion"), QString(), 1200, 9, QStringLiteral("Arial"), 5);
  ColocaTextoAjustado(63, QStringLiteral("Sigue"), QString(), 1320, 9, QStringLiteral("Arial"), 0);
  print::Impresora::Global().Termina();
  EXPECT_EQ(Impresos(), (std::vector<TextoImpreso>{{1, 63, 1200, "Descripcion"}, {2, 63, 1, "Otra "},
                                                    {2, 63, 121, ""}}));
  EXPECT_EQ(e.PaginaActual, 2);
  // 1200+5000=6200 goes past 50×120=6000, so the text moves to page 2 at y 1. The offset becomes
  // 1−1200=−1199, so the following y of 1320 lands at 121.
  EXPECT_EQ(e.Desplazamiento, -1199);
}
