/*
 * Builds and runs the maintenance window. The constructor lays out the widgets, binds each button
 * to its handler, reads the configured data folder, the three start options and the folder's index
 * catalogue into the memo. F12 and F11 show and hide the diagnostic lists, and a double click
 * lists the folder's tables. The handlers here delete work tables, run the record verification
 * before a full replay, empty a chosen table with its companion, and rebuild the per-product
 * totals from product stock. They share EditRuta as the folder worked on and Table1 as the one
 * table object each operation re-points.
 */
#include "maintenance/IndiTodo.h"

#include "foundation/advierte.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_tablas.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "maintenance/Piezas.h"
#include "maintenance/VerRegis.h"
#include "maintenance/respaldo.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/PuertaModal.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

using namespace piezas;

// The companion table emptied and packed with a table by "Borra &Datos".
QString Companera(const QString& tabla) {
  // Lower-cased so any spelling matches, e.g. "Remision.DBF" gives "numero.dbf"; an empty result
  // means the table has no companion.
  const QString t = tabla.toLower();
  if (t == u"remision.dbf") return QStringLiteral("numero.dbf");
  if (t == u"facturae.dbf") return QStringLiteral("numerof.dbf");
  if (t == u"comprase.dbf") return QStringLiteral("numeroc.dbf");
  if (t == u"inventar.dbf") return QStringLiteral("kardex.dbf");
  return {};
}

// Deletes the records of a table one by one from the first.
void BorraRegistros(db::Tabla& t, const QString& carpeta, const QString& archivo) {
  // Table1 may still be open from an earlier command, so it is closed before being pointed
  // elsewhere; no index is set, so records are visited in their stored order.
  t.Close();
  t.SetCarpeta(carpeta);
  t.SetNombreTabla(archivo);
  t.SetExclusive(false);
  t.SetReadOnly(false);
  t.SetIndexName(QString());
  t.Open();
  // Returns to the first record after each Delete until the table reports empty; packing is left
  // to the caller.
  for (t.First(); !t.IsEmpty(); t.First()) t.Delete();
  t.Close();
}

// Deletes the work tables of a folder (names beginning with "_"); a table
// another station holds stays, named in a message.
void BorraTemporales(const QString& carpeta) {
  for (const QString& archivo : ArchivosDeCarpeta(carpeta, QStringLiteral("*.dbf"))) {
    // Only names beginning with an underscore are touched; every other table in the folder is left
    // alone.
    if (!archivo.startsWith(u'_')) continue;
    try {
      db::Tabla::Borra(carpeta, archivo);
    } catch (const plat::Error& e) {
      // Only the in-use class gets a message; other errors on one file are passed over silently
      // and the loop goes on with the next file.
      if (e.clase() == plat::Clase::EnUso) ui::MensajeSimple(MensajeTablaEnUso(archivo));
    }
  }
}

}  // namespace

TFormaReindexaTodo::TFormaReindexaTodo(QWidget* owner) : ui::Forma(owner) {
  // Registers this window as the instance that FormaReindexaTodo() returns.
  ui::InstanciaDe<TFormaReindexaTodo>() = this;
  setObjectName(QStringLiteral("FormaReindexaTodo"));
  setWindowTitle(QStringLiteral("Mantenimiento y Reindexado"));
  setFixedSize(640, 430);
  SetKeyPreview(true);

  Etiqueta(this, QStringLiteral("Ruta de Datos"), {12, 10, 200, 18});
  EditRuta = Caja(this, "EditRuta", {12, 30, 400, 24});
  Lista2 = piezas::Lista(this, "Lista2", {12, 64, 400, 270});
  QPalette negro = Lista2->palette();
  negro.setColor(QPalette::Base, Qt::black);
  negro.setColor(QPalette::Text, Qt::white);
  Lista2->setPalette(negro);
  Memo1 = Nombrado(new QPlainTextEdit(this), "Memo1");
  // Memo1 takes the same place as Lista2 but starts hidden; F12 shows it over the list.
  Memo1->setGeometry(12, 64, 400, 130);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Lista = piezas::Lista(this, "Lista", {12, 200, 195, 134});
  Faltantes = piezas::Lista(this, "Faltantes", {217, 200, 195, 134});
  // Archivos is a 10 by 10 hidden list at the corner; it only holds the folder's file names.
  Archivos = piezas::Lista(this, "Archivos", {0, 0, 10, 10});
  LabelTabla = Nombrado(new QLabel(this), "LabelTabla");
  LabelTabla->setGeometry(12, 342, 400, 18);
  Progreso = Medidor(this, "Progreso", {12, 364, 400, 22});
  ReindexaInicio = Nombrado(new QCheckBox(QStringLiteral("Reindexar al Inicio"), this), "ReindexaInicio");
  RespaldaInicio = Nombrado(new QCheckBox(QStringLiteral("Repaldar al Inicio"), this), "RespaldaInicio");
  RespaldaFinal = Nombrado(new QCheckBox(QStringLiteral("Repaldar al Final"), this), "RespaldaFinal");

  // Buttons stack in one column, 28 high with a 6 gap: y is 30, 64, 98 and so on.
  const int x = 430, ancho = 196, alto = 28;
  int y = 30;
  auto boton = [&](const char* nombre, const QString& texto) {
    QPushButton* b = Boton(this, nombre, texto, {x, y, ancho, alto});
    y += alto + 6;
    return b;
  };
  BitBtn1 = boton("BitBtn1", QStringLiteral("Lee indices"));
  BitBtn4 = boton("BitBtn4", QStringLiteral("Guarda Archivo"));
  BitBtn2 = boton("BitBtn2", QStringLiteral("&Reindexa"));
  BitBtn6 = boton("BitBtn6", QStringLiteral("&Checa Indices"));
  BitBtn7 = boton("BitBtn7", QStringLiteral("Reindexa &Incompletos"));
  BitBtn5 = boton("BitBtn5", QStringLiteral("Borra &Temporales"));
  BitBtn10 = boton("BitBtn10", QStringLiteral("Chequeo de R&egistros"));
  BitBtn11 = boton("BitBtn11", QStringLiteral("Borra &Datos"));
  BitBtn12 = boton("BitBtn12", QStringLiteral("AjusteK"));
  BitBtn8 = boton("BitBtn8", QStringLiteral("Archivo de Configuración"));
  BitBtn3 = boton("BitBtn3", QStringLiteral("Imprime"));
  // BitBtn9 takes the next free row without advancing y; it stays hidden.
  BitBtn9 = Boton(this, "BitBtn9", QStringLiteral("BitBtn9"), {x, y, ancho, alto});
  for (QWidget* w : std::initializer_list<QWidget*>{Memo1, Lista, Faltantes, Archivos, ReindexaInicio, RespaldaInicio,
                                                     RespaldaFinal, BitBtn8, BitBtn3, BitBtn9})
    w->hide();
  Table1 = Nombrado(new db::Tabla(this), "Table1");

  // Editing the path only refreshes Archivos; the catalogue is not reloaded.
  ui::Conecta(EditRuta, &QLineEdit::editingFinished, this, [this] { LlenaArchivos(EditRuta->text()); });
  const std::pair<QPushButton*, void (TFormaReindexaTodo::*)()> manejadores[] = {
      {BitBtn1, &TFormaReindexaTodo::BitBtn1Click},   {BitBtn4, &TFormaReindexaTodo::BitBtn4Click},
      {BitBtn8, &TFormaReindexaTodo::BitBtn8Click},   {BitBtn2, &TFormaReindexaTodo::BitBtn2Click},
      {BitBtn6, &TFormaReindexaTodo::BitBtn6Click},   {BitBtn7, &TFormaReindexaTodo::BitBtn7Click},
      {BitBtn9, &TFormaReindexaTodo::BitBtn9Click},   {BitBtn5, &TFormaReindexaTodo::BitBtn5Click},
      {BitBtn10, &TFormaReindexaTodo::BitBtn10Click}, {BitBtn11, &TFormaReindexaTodo::BitBtn11Click},
      {BitBtn12, &TFormaReindexaTodo::BitBtn12Click}};
  // Each lambda captures the member pointer and calls it on this window.
  for (const auto& [b, manejador] : manejadores)
    ui::Conecta(b, &QPushButton::clicked, this, [this, manejador] { (this->*manejador)(); });
  // "Imprime" does nothing.

  QString datos;
  // Kept in carpetaDatos_ so that the check for unfinished work also covers the configured data
  // folder, not only the one in EditRuta.
  LeeLineaConfig(ConfCarpetaDatos, datos);
  carpetaDatos_ = datos;
  EditRuta->setText(datos);
  // The file list and the options are set up even without a catalogue, so
  // that "Lee indices" can make the first one.
  LlenaArchivos(datos);
  const QString opciones = fs::Une(datos, QStringLiteral("opcion.cnf"));
  if (fs::ExisteArchivo(opciones)) {
    try {
      const QStringList lineas = fs::LeeLineas(opciones);
      QCheckBox* casillas[] = {ReindexaInicio, RespaldaInicio, RespaldaFinal};
      // Line i set to exactly "S" checks box i; e.g. lines "S","N" check ReindexaInicio and
      // uncheck RespaldaInicio, and RespaldaFinal keeps its state. A read error leaves all three
      // as they were.
      for (int i = 0; i < 3 && i < lineas.size(); ++i) casillas[i]->setChecked(lineas[i] == u"S");
    } catch (const plat::Error&) {
    }
  }
  // A missing catalogue shows its message here but does not stop the window from opening.
  CargaCatalogo(datos);
  ui::CentraEnPantalla(*this);
}

void TFormaReindexaTodo::FormKeyDown(int& tecla, Qt::KeyboardModifiers shift) {
  if (tecla == Qt::Key_F12) {
    for (QWidget* w : std::initializer_list<QWidget*>{Lista, Faltantes, Memo1}) w->show();
    // The mask keeps Shift, Ctrl and Alt, and it must equal Ctrl alone, so Ctrl+Shift+F12 shows
    // only the lists and the memo.
    if ((shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier)
      for (QWidget* w : std::initializer_list<QWidget*>{BitBtn1, BitBtn4, BitBtn3, BitBtn8}) w->show();
  } else if (tecla == Qt::Key_F11) {
    for (QWidget* w : std::initializer_list<QWidget*>{Lista, Faltantes, Memo1}) w->hide();
  }
}

void TFormaReindexaTodo::mouseDoubleClickEvent(QMouseEvent* evento) {
  // The base handler runs first; the form's own handler then runs through ui::Protege.
  ui::Forma::mouseDoubleClickEvent(evento);
  ui::Protege([this] { FormDblClick(); });
}

void TFormaReindexaTodo::FormDblClick() {
  Lista2->clear();
  Lista2->addItems(ArchivosDeCarpeta(EditRuta->text(), QStringLiteral("*.dbf")));
}

void TFormaReindexaTodo::BitBtn5Click() {
  Memo1->clear();
  RegistraBitacora(LineaBitacora(QStringLiteral("Borrado Temporales ")));
  // Runs first on the folder being worked on, then on the program's local folder.
  BorraTemporales(EditRuta->text());
  QString programa;
  CarpetaLocal(programa);
  // From here Archivos shows the local folder's tables, not those of EditRuta.
  LlenaArchivos(programa);
  BorraTemporales(programa);
}

void TFormaReindexaTodo::BitBtn10Click() {
  TFormaVerificaRegistros verificacion(this);
  verificacion.Edit1->setText(EditRuta->text());
  // Tag is cleared first, so closing the dialog any way other than the one that sets 1 counts as a
  // cancel.
  verificacion.SetTag(0);
  verificacion.ShowModal();
  if (verificacion.Tag() != 1) return;
  RegistraBitacora(LineaBitacora(QStringLiteral("Reindexado Total ")));
  Memo1->clear();
  // Reloads the catalogue from disk, discarding edits in the memo; only this folder is replayed,
  // not its numbered subfolders.
  if (!CargaCatalogo(EditRuta->text())) return;
  EmpiezaResumen(EditRuta->text());
  ReindexaCatalogo();
  MuestraResumen();
}

void TFormaReindexaTodo::BitBtn11Click() {
  {
    // Scoped so the dialog is destroyed before any table work starts.
    TFormaAdvertencia pregunta(this);
    pregunta.Label1->setText(QStringLiteral("Recuerde que el siguente Proceso es muy DELICADO Desea Continuar?..."));
    pregunta.Label1->setFixedWidth(570);
    pregunta.resize(580, pregunta.height());
    pregunta.ShowModal();
    if (pregunta.Tag() != 1) return;
  }
  QListWidgetItem* elegida = Lista2->currentItem();
  // A current item that is no longer selected counts as no choice.
  if (!elegida || !elegida->isSelected()) {
    ui::MensajeSimple(QStringLiteral("No hay una tabla elegida en la lista"));
    return;
  }
  const QString carpeta = EditRuta->text();
  const QString tabla = elegida->text();
  // Any unfinished work stops the whole command before a record is deleted.
  if (const QStringList trabajo = TrabajoSinTerminar(); !trabajo.isEmpty()) {
    ui::MensajeSimple(MensajeTrabajoSinTerminar(QStringLiteral("No se borraron los datos de ") + tabla, trabajo));
    return;
  }
  BorraRegistros(*Table1, carpeta, tabla);
  const QString companera = Companera(tabla);
  // Only the four tables named in Companera have one; e.g. "inventar.dbf" also has kardex.dbf
  // emptied and then packed.
  if (companera.isEmpty()) return;
  BorraRegistros(*Table1, carpeta, companera);
  EmpacaTabla(carpeta, companera);
}

void TFormaReindexaTodo::AjustaKardex(const QString& clave, db::Tabla& kardex, double existencia) {
  try {
    // An existing row for the key is edited; otherwise a row is appended and given the key.
    if (kardex.FindKey({clave})) {
      kardex.Edit();
    } else {
      kardex.Append();
      kardex.FieldByName(QStringLiteral("CLPRO_I")).SetAsString(clave);
    }
    // A negative stock goes to outflows and a positive one to inflows: -5 gives SALID -5, ENTRA 0,
    // EXIST -5; 12 gives SALID 0, ENTRA 12, EXIST 12.
    kardex.FieldByName(QStringLiteral("SALID_I")).SetAsFloat(existencia < 0 ? existencia : 0);
    kardex.FieldByName(QStringLiteral("ENTRA_I")).SetAsFloat(existencia < 0 ? 0 : existencia);
    kardex.FieldByName(QStringLiteral("EXIST_I")).SetAsFloat(existencia);
    kardex.Post();
  } catch (...) {
    // Cancel takes the table out of edit or append before the error is rethrown to the caller.
    kardex.Cancel();
    throw;
  }
}

void TFormaReindexaTodo::BitBtn12Click() {
  Table1->Close();
  // Table1 is pointed at the totals table before the unfinished-work check, but it is emptied only
  // after that check passes.
  ApuntaTabla(*Table1, kTablaKardex);
  if (const QStringList trabajo = TrabajoSinTerminar(); !trabajo.isEmpty()) {
    ui::MensajeSimple(
        MensajeTrabajoSinTerminar(QStringLiteral("No se rehicieron los totales de ") + kTablaKardex, trabajo));
    return;
  }
  Table1->SetExclusive(false);
  Table1->SetReadOnly(false);
  Table1->SetIndexName(QString());
  // Emptied with no index set; the key tag is set afterwards so that FindKey in AjustaKardex
  // searches by product key.
  Table1->EmptyTable();
  Table1->SetIndexName(kTagKardex);
  Table1->Open();
  db::Tabla productos;
  ApuntaTabla(productos, kTablaProductos);
  productos.SetReadOnly(true);
  productos.SetIndexName(kTagClaveProducto);
  productos.Open();
  // n is count minus one. With 201 products, n is 200, so 50 done shows 25% and 100 done shows
  // 50%. With one product or none, n is not positive and only the final 100 appears.
  const qint64 n = productos.RecordCount() - 1;
  Progreso->setValue(0);
  qint64 hechos = 0;
  for (productos.First(); !productos.Eof(); productos.Next()) {
    try {
      AjustaKardex(productos.FieldByName(QStringLiteral("CLPRO_I")).AsString(), *Table1,
                   productos.FieldByName(QStringLiteral("EXIST_I")).AsFloat());
    } catch (const plat::Error&) {
      // The product is passed over.
    }
    if (++hechos % 50 == 0 && n > 0) {
      // Capped at 100 because hechos can reach n + 1.
      Progreso->setValue(static_cast<int>(std::min<qint64>(100, 100 * hechos / n)));
      Progreso->repaint();
    }
  }
  Progreso->setValue(100);
}
