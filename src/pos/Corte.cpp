/*
 * Builds the cash-cut window in code and keeps the cuts in two places: rows of Cortes.DBF and
 * lines of the list file. The constructor lays out the widgets with both panels disabled and most
 * buttons hidden, for the caller to enable. FormShow copies LabelRuta into the shared
 * RutaDatosCorte, loads the list file, opens the table and fills "De" and "Hasta". BotonCorteClick
 * checks the range and the user's right, then appends a row under the table's numbering and adds a
 * list line. ListaCortesClick copies fields of the chosen lines into the edits, and FormClose
 * writes the list back.
 */
#include "pos/Corte.h"

#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_usuarios.h"
#include "platform/Error.h"
#include "platform/db/Numeracion.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/Eventos.h"
#include "platform/ui/FuenteDatos.h"
#include "platform/ui/RejillaDatos.h"
#include "pos/DocumentosVenta.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <utility>

// Shared with other units; FormShow overwrites it with LabelRuta on each show.
QString RutaDatosCorte;

namespace {

const QString kTablaCortes = QStringLiteral("Cortes.DBF");
const QString kClaveCorteAjena =
    QStringLiteral("La contraseña no es la de ningún usuario: escriba la suya, o la de un usuario con derecho a crear "
                   "cortes, o deje la caja vacía");
const QString kTagCortes = QStringLiteral("CORTE");

// A whole number as the class library reads one; its conversion message
// otherwise.
qint64 EnteroCorte(const QString& texto) {
  // Accepts leading spaces and a sign but no trailing space: " 12" gives 12, while "12 ", "1.5"
  // and "" throw. A number too big for qint64 makes toLongLong fail, so it throws too.
  static const QRegularExpression kEntero(QStringLiteral("^ *[+-]?[0-9]+$"));
  bool ok = kEntero.match(texto).hasMatch();
  const qint64 valor = ok ? texto.trimmed().toLongLong(&ok) : 0;
  if (!ok) throw plat::Error(plat::Clase::Conversion, QStringLiteral("'%1' no es un valor entero válido").arg(texto));
  return valor;
}

void AbreCortes(db::Tabla& tabla, const QString& carpeta) {
  // The table is closed first, so it can reopen in another folder when it is already open.
  tabla.Close();
  tabla.SetCarpeta(carpeta);
  tabla.SetNombreTabla(kTablaCortes);
  tabla.SetIndexName(kTagCortes);
  tabla.Open();
}

qint64 CampoEntero(const db::Tabla& tabla, const char* campo) {
  // An empty table counts as 0, so the first cut starts at document 1 (FIN 0 + 1) and gets number
  // 1 (CORTE 0 + 1).
  return tabla.IsEmpty() ? 0 : tabla.FieldByName(QString::fromLatin1(campo)).AsInteger();
}

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto) {
  auto* l = new QLabel(texto, padre);
  l->setObjectName(QString::fromLatin1(nombre));
  return l;
}

QLineEdit* Caja(QWidget* padre, const char* nombre) {
  auto* e = new QLineEdit(padre);
  e->setObjectName(QString::fromLatin1(nombre));
  return e;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(QString::fromLatin1(nombre));
  return b;
}

}  // namespace

// Example: n 3, with document "150", gives "Corte de Caja 3 ,<date-time> ,<day number>,150". The
// fields are split by commas, so ListaCortesClick can take them apart with ElementoComa.
QString LineaListaCortes(int n, const QDateTime& momento, const QString& documento) {
  return QStringLiteral("Corte de Caja ") + QString::number(n) + QStringLiteral(" ,") + TextoFechaHora(momento) +
         QStringLiteral(" ,") + TextoReal(NumeroFechaHora(momento)) + u',' + documento;
}

TFormaCorte::TFormaCorte(QWidget* owner) : ui::Forma(owner) {
  // Registers this window as the instance that FormaCorte() returns.
  ui::InstanciaDe<TFormaCorte>() = this;
  setObjectName(QStringLiteral("FormaCorte"));
  setWindowTitle(QStringLiteral("FormaCorte"));
  resize(720, 480);

  TablaCortes = new db::Tabla(this);
  TablaCortes->setObjectName(QStringLiteral("TablaCortes"));
  DataSource1 = new ui::FuenteDatos(this);
  DataSource1->setObjectName(QStringLiteral("DataSource1"));
  DataSource1->SetDataSet(TablaCortes);

  Panel1 = new ui::Panel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  DBGrid1 = new ui::RejillaDatos(Panel1);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->SetFuente(DataSource1);
  DBGrid1->SetSoloLectura(true);
  // Each column shows its field name as its title.
  for (const auto& [campo, ancho] : {std::pair{"CORTE", 60}, std::pair{"FECHA", 90}, std::pair{"HORA", 80},
                                     std::pair{"INICIO", 80}, std::pair{"FIN", 80}, std::pair{"USUARIO", 70},
                                     std::pair{"CONTROL", 120}})
    DBGrid1->AgregaColumna(QString::fromLatin1(campo), QString::fromLatin1(campo), ancho);
  ListaCortes = new QListWidget(Panel1);
  ListaCortes->setObjectName(QStringLiteral("ListaCortes"));
  Label1 = Etiqueta(Panel1, "Label1", QStringLiteral("De"));
  Edit1 = Caja(Panel1, "Edit1");
  Label2 = Etiqueta(Panel1, "Label2", QStringLiteral("Hasta"));
  Edit2 = Caja(Panel1, "Edit2");
  LabelClave = Etiqueta(Panel1, "LabelClave", QStringLiteral("Contraseña"));
  Clave = Caja(Panel1, "Clave");
  Clave->setEchoMode(QLineEdit::Password);
  // "De" and "Hasta" also hold the date-time of a cut chosen in the list.
  for (QLineEdit* e : {Edit1, Edit2, Clave}) e->setMinimumWidth(170);
  BotonCorte = Boton(Panel1, "BotonCorte", QStringLiteral("Agregar Corte"));
  BotonAceptar = Boton(Panel1, "BotonAceptar", QStringLiteral("Aceptar"));
  LabelDocumento = Etiqueta(Panel1, "LabelDocumento", QString());
  LabelRuta = Etiqueta(Panel1, "LabelRuta", QString());
  Usuario = Etiqueta(Panel1, "Usuario", QString());
  // These start hidden; the caller shows the ones its command needs.
  for (QWidget* w : {static_cast<QWidget*>(LabelClave), static_cast<QWidget*>(Clave),
                     static_cast<QWidget*>(BotonCorte), static_cast<QWidget*>(BotonAceptar),
                     static_cast<QWidget*>(LabelDocumento), static_cast<QWidget*>(LabelRuta),
                     static_cast<QWidget*>(Usuario)})
    w->hide();

  Panel2 = new ui::Panel(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Edit3 = Caja(Panel2, "Edit3");
  BotonCambiarHora = Boton(Panel2, "BotonCambiarHora", QStringLiteral("Cambiar Hora"));
  // Both panels stay disabled until the caller enables them.
  Panel1->setEnabled(false);
  Panel2->setEnabled(false);

  auto* arriba = new QVBoxLayout(Panel1);
  arriba->addWidget(DBGrid1, 1);
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(ListaCortes, 1);
  auto* campos = new QGridLayout;
  campos->addWidget(Label1, 0, 0);
  campos->addWidget(Edit1, 0, 1);
  campos->addWidget(Label2, 1, 0);
  campos->addWidget(Edit2, 1, 1);
  campos->addWidget(LabelClave, 2, 0);
  campos->addWidget(Clave, 2, 1);
  campos->addWidget(BotonCorte, 3, 0, 1, 2);
  campos->addWidget(BotonAceptar, 4, 0, 1, 2);
  campos->setRowStretch(5, 1);
  abajo->addLayout(campos);
  arriba->addLayout(abajo, 1);
  auto* hora = new QHBoxLayout(Panel2);
  hora->addWidget(Edit3);
  hora->addWidget(BotonCambiarHora);
  hora->addStretch(1);
  auto* capas = new QVBoxLayout(this);
  capas->addWidget(Panel1, 1);
  capas->addWidget(Panel2);

  ui::Conecta(BotonCorte, &QPushButton::clicked, this, [this] { BotonCorteClick(); });
  ui::Conecta(BotonAceptar, &QPushButton::clicked, this, [this] { BotonAceptarClick(); });
  ui::Conecta(ListaCortes, &QListWidget::itemClicked, this, [this] { ListaCortesClick(); });
  // Key-up is also handled, so moving through the list with the keyboard updates "De" and "Hasta"
  // as a click does.
  ui::Conecta(&ui::Eventos::De(ListaCortes), &ui::Eventos::KeyUp, this, [this] { ListaCortesClick(); });

  // The date of the lower panel: today.
  Edit3->setText(TextoFecha(fs::Hoy()));
  ui::CentraEnPantalla(*this);
}

QString TFormaCorte::ArchivoLista() const {
  return fs::Une(fs::Une(RutaDatosCorte, QStringLiteral("Cortes")), QStringLiteral("Cortes.dat"));
}

void TFormaCorte::FormShow() {
  // LabelRuta must be set before the window is shown, because the data folder is taken from it
  // here.
  RutaDatosCorte = LabelRuta->text();
  const QString carpeta = fs::Une(RutaDatosCorte, QStringLiteral("Cortes"));
  if (!fs::ExisteCarpeta(carpeta)) fs::CreaCarpeta(carpeta);
  ListaCortes->clear();
  if (fs::ExisteArchivo(ArchivoLista())) ListaCortes->addItems(fs::LeeLineas(ArchivoLista()));
  AbreCortes(*TablaCortes, RutaDatosCorte);
  TablaCortes->Last();
  // Example: a last cut with FIN 120 makes "De" 121, and "Hasta" takes the last document number.
  Edit1->setText(QString::number(CampoEntero(*TablaCortes, "FIN") + 1));
  Edit2->setText(LabelDocumento->text());
}

void TFormaCorte::FormClose() {
  // The list as the window leaves it; a folder that cannot be written
  // keeps the list it had.
  QStringList lineas;
  for (int i = 0; i < ListaCortes->count(); ++i) lineas << ListaCortes->item(i)->text();
  // Errors from writing are ignored, so closing the window never fails because of the list file.
  try {
    fs::ReescribeLineas(ArchivoLista(), lineas);
  } catch (const plat::Error&) {
  }
}

void TFormaCorte::ListaCortesClick() {
  const int fila = ListaCortes->currentRow();
  // Row 0 has no line before it, and -1 means no selection, so neither changes the edits.
  if (fila < 1) return;
  // Both start as the current texts and are handed to ElementoComa to fill from the list lines.
  QString de = Edit1->text(), hasta = Edit2->text();
  ElementoComa(ListaCortes->item(fila - 1)->text(), 2, de);
  ElementoComa(ListaCortes->item(fila)->text(), 2, hasta);
  Edit1->setText(de);
  Edit2->setText(hasta);
}

void TFormaCorte::BotonCorteClick() {
  // Every number is read before anything is written.
  const qint64 de = EnteroCorte(Edit1->text());
  const qint64 hasta = EnteroCorte(Edit2->text());
  // Example: "De" 121 and "Hasta" 121 are refused, and nothing is written.
  if (hasta <= de) {
    MuestraMensaje(QStringLiteral("No puede crearse el Corte"));
    return;
  }
  // Who authorises the cut: the user whose password is typed, or the
  // window's user when none is.
  bool numero = false;
  int autoriza = Usuario->text().trimmed().toInt(&numero);
  // A Usuario text that is not a number authorises as user -1.
  if (!numero) autoriza = -1;
  if (!Clave->text().isEmpty()) {
    autoriza = ValidaClaveUsuario(Clave->text());
    if (autoriza < 0) {
      MuestraMensaje(kClaveCorteAjena);
      Clave->selectAll();
      Clave->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  if (!TieneDerecho(autoriza, DerechoCrearCortes)) {
    MuestraMensaje(QStringLiteral("No puede crear el corte..."));
    return;
  }
  // A LabelDocumento that is not a whole number throws here, before anything is locked or written.
  const qint64 documento = EnteroCorte(LabelDocumento->text());

  // The number and the range are read and the row appended while this
  // station holds the table's numbering, so two stations closing at once
  // never share a cut number or a range. A cut that cannot be written adds
  // no list line either.
  const QDateTime ahora = fs::Ahora();
  {
    // The braces bound the numbering lock, so it is released before the list line is added.
    db::Numeracion numeracion(*TablaCortes);
    TablaCortes->Last();
    const qint64 ultimoFin = CampoEntero(*TablaCortes, "FIN");
    // Example: a last FIN of 150 and document 150 append no row, but the list line below is still
    // added.
    if (ultimoFin < documento) {
      const qint64 corte = CampoEntero(*TablaCortes, "CORTE") + 1;
      TablaCortes->Append();
      const auto campo = [this](const char* nombre) -> db::Campo& {
        return TablaCortes->FieldByName(QString::fromLatin1(nombre));
      };
      try {
        campo("CORTE").SetAsInteger(corte);
        campo("CONTROL").SetAsFloat(NumeroFechaHora(ahora));
        campo("FECHA").SetAsDate(ahora.date());
        campo("HORA").SetAsString(TextoHora(ahora.time()));
        campo("INICIO").SetAsInteger(ultimoFin + 1);
        campo("FIN").SetAsInteger(documento);
        campo("USUARIO").SetAsString(Usuario->text());
        TablaCortes->Post();
      } catch (...) {
        // The appended row is dropped and the error rethrown, so the list line is never added.
        TablaCortes->Cancel();
        throw;
      }
    }
  }
  // The number of the new line is one past the lines already listed.
  ListaCortes->addItem(LineaListaCortes(ListaCortes->count() + 1, ahora, LabelDocumento->text()));
}

void TFormaCorte::BotonAceptarClick() {
  // Tag 2 tells the caller a cut was chosen with "Aceptar".
  SetTag(2);
  Close();
}
