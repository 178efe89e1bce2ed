// The sale screen on a full disk: a cashier saves sales until the data
// folder's disk has no room. The save that finds no room says so and keeps
// the sale on screen; once room comes back, F10 saves it. The tables then
// hold exactly the sales the cashier was told were saved, each once with its
// lines, the stock taken once for each, every tag agreeing with its rows.
// The disk is a small memory filesystem mounted over the data folder, in a
// child station (DiscoPequeno.h).

#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/ui/PuertaModal.h"
#include "support/DiscoPequeno.h"
#include "support/Proceso.h"
#include "captura_prueba.h"
#include "estacion_prueba.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QTemporaryDir>

namespace {

using Pantalla = TFormaCapturaRapida;

const QList<std::pair<QString, QString>> kLineas = {{"1", "P1"}, {"2", "P2"}, {"1", "P3"}};

// Whether the screen ended its save with nothing told.
bool Guardada(Pantalla& p) {
  return ui::PuertaModal::Mensajes().isEmpty() && p.EstadoCaptura->text() == QStringLiteral("Terminada");
}

// What another station finds in the data folder: problems, none when the
// tables hold `ventas` remissions of the three lines, the stock of each
// product taken once a sale, and every tag agrees.
QStringList Revisa(int ventas) {
  QStringList problemas;
  const auto vivas = [](const QString& archivo) {
    auto t = AbreEn(kDatos, archivo);
    qint64 n = 0;
    for (t->First(); !t->Eof(); t->Next()) ++n;
    if (!t->TagsDiscrepantes().isEmpty()) return qint64{-1};
    return n;
  };
  if (const qint64 n = vivas("Remision.dbf"); n != ventas)
    problemas << QStringLiteral("%1 remisiones de %2 dichas").arg(n).arg(ventas);
  // Each header holds its own sale's total, never another's or an empty
  // capture's: three lines at 5 each.
  {
    auto remisiones = AbreEn(kDatos, "Remision.dbf");
    for (remisiones->First(); !remisiones->Eof(); remisiones->Next())
      if (remisiones->FieldByName("IMTOD_F").AsFloat() != 20.0)
        problemas << QStringLiteral("la remisión %1 con total %2")
                         .arg(remisiones->FieldByName("CLDOC_F").AsString(), remisiones->FieldByName("IMTOD_F").AsString());
  }
  if (const qint64 n = vivas("RemisioD.dbf"); n != ventas * kLineas.size())
    problemas << QStringLiteral("%1 partidas de %2").arg(n).arg(ventas * kLineas.size());
  auto productos = AbreEn(kDatos, kTablaProductos, kTagClaveProducto);
  for (const auto& [cantidad, clave] : kLineas) {
    const double esperada = 1000 - ventas * cantidad.toDouble();
    if (!productos->FindKey({clave}) || productos->FieldByName("EXIST_I").AsFloat() != esperada)
      problemas << QStringLiteral("existencia de %1: %2, no %3")
                       .arg(clave, productos->FieldByName("EXIST_I").AsString())
                       .arg(esperada);
  }
  if (!productos->TagsDiscrepantes().isEmpty()) problemas << QStringLiteral("etiquetas de los productos");
  return problemas;
}

// A station whose data folder is on a small disk: its tables copied there,
// the disk filled but for a little room, it sells three-line remissions
// until a save finds no room; then room comes back and F10 saves that sale.
// Tells "MONTADO", the message of the save that found no room, then what
// the tables hold ("REVISION bien" or the problems); "SIN MONTAJE <why>"
// when it cannot have a disk of its own.
RUTINA_HIJA(VendeHastaLlenar) {
  const QString datos = fs::Local(kDatos);
  QTemporaryDir aparte;
  RaizPrueba::CopiaArbol(datos, aparte.path());
  // Room for the tables (each file takes whole pages) and a little more.
  qint64 kb = 1024;
  for (QDirIterator it(aparte.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
    kb += (QFileInfo(it.next()).size() + 4095) / 4096 * 4;
  if (const QString no = prueba::MontaDiscoPequeno(datos, static_cast<int>(kb)); !no.isEmpty()) {
    prueba::AvisaPadre(QStringLiteral("SIN MONTAJE ") + no);
    return 0;
  }
  for (const QFileInfo& f : QDir(aparte.path()).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
    const QString destino = QDir(datos).filePath(f.fileName());
    if (f.isDir()) RaizPrueba::CopiaArbol(f.filePath(), destino);
    else if (!QFile::copy(f.filePath(), destino)) return 2;
  }
  const QString relleno = QDir(datos).filePath(QStringLiteral("relleno"));
  if (!prueba::Rellena(relleno, 96 * 1024)) return 3;
  prueba::AvisaPadre("MONTADO");

  const auto aplicacion = estacion::AplicacionHija();
  int dichas = 0;
  QString falla;
  auto pantalla = std::make_unique<Pantalla>();
  pantalla->usuario->setText("2");
  ui::PuertaModal::Espera("TFormaCapturaRapida", [&](QDialog& d) {
    auto& p = static_cast<Pantalla&>(d);
    for (int i = 0; i < 200 && falla.isEmpty(); ++i) {
      estacion::Captura(kLineas);
      estacion::Pulsa(Qt::Key_F10);
      if (Guardada(p)) ++dichas;
      else falla = ui::PuertaModal::Mensajes().join(u';');
      ui::PuertaModal::LimpiaMensajes();
    }
    prueba::AvisaPadre(QStringLiteral("FALLA ") + falla);
    // Room comes back: the sale still on screen is saved with F10.
    QFile::remove(relleno);
    estacion::Pulsa(Qt::Key_F10);
    if (Guardada(p)) ++dichas;
    ui::PuertaModal::LimpiaMensajes();
  });
  pantalla->ShowModal();
  pantalla.reset();
  const QStringList problemas = dichas > 1 ? Revisa(dichas) : QStringList{QStringLiteral("%1 ventas").arg(dichas)};
  prueba::AvisaPadre(QStringLiteral("REVISION ") + (problemas.isEmpty() ? QStringLiteral("bien") : problemas.join(u';')));
  return 0;
}

class DiscoLleno : public VentaPrueba {
 protected:
  void SetUp() override {
    VentaPrueba::SetUp();
    FijaLinea(ConfIva, "0");
    EscribeOpciones({{1, "S"}});  // New goes straight to the quantity
    for (const auto& [clave, descripcion] : {std::pair{"P1", "TORNILLO"}, {"P2", "CLAVO"}, {"P3", "TUERCA"}})
      AgregaProducto(clave, descripcion, 5, 1000);
  }
};

}  // namespace

TEST_F(DiscoLleno, LasVentasGuardadasSonLasQueSeDijeronGuardadasYLaQueNoCupoSeGuardaConF10) {
  prueba::ProcesoHijo estacion("VendeHastaLlenar");
  const QString montado = estacion.EsperaLinea(60000);
  if (montado.startsWith(QStringLiteral("SIN MONTAJE"))) {
    estacion.Espera();
    GTEST_SKIP() << "esta máquina no deja montar un disco pequeño para la prueba: " << montado.toStdString();
  }
  ASSERT_EQ(montado, "MONTADO");
  const QString falla = estacion.EsperaLinea(600000);
  EXPECT_TRUE(falla.startsWith(QStringLiteral("FALLA ")) && falla.contains(QStringLiteral("no queda espacio en el disco")))
      << falla.toStdString();
  EXPECT_EQ(estacion.EsperaLinea(600000), "REVISION bien");
  EXPECT_EQ(estacion.Espera(), 0);
}
