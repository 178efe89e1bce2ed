/*
 * Asks the user to confirm deleting a document, with Si and No buttons and a third capture button
 * that stays hidden unless a caller shows it. The constructor only builds the red bold question
 * and sizes the buttons. FormShow lays everything out: it wraps the question to its width, centres
 * the visible buttons in one row under it and fixes the window's size. Each button closes the
 * window with its own tag: 1 for Si, 0 for No and 2 for capture. F9 presses the capture button
 * only while that button is visible.
 */
#include "foundation/advierte.h"

#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Only the size is set here; FormShow places the buttons once it knows which ones are visible.
QPushButton* Boton(QWidget* padre, const QString& nombre, const QString& texto, int ancho) {
  auto* boton = new QPushButton(texto, padre);
  boton->setObjectName(nombre);
  boton->resize(ancho, 25);
  return boton;
}

}  // namespace

TFormaAdvertencia::TFormaAdvertencia(QWidget* owner) : ui::Forma(owner) {
  ui::InstanciaDe<TFormaAdvertencia>() = this;
  setObjectName(QStringLiteral("FormaAdvertencia"));
  setWindowTitle(QStringLiteral("Advertencia !!!"));
  resize(465, 92);

  Label1 = new QLabel(QStringLiteral("¿ Esta Seguro que Desea Eliminar el Documento ?"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextFormat(Qt::PlainText);
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label1->setWordWrap(true);
  QFont letra(QStringLiteral("Arial"), 16);
  letra.setBold(true);
  Label1->setFont(letra);
  QPalette colores = Label1->palette();
  colores.setColor(QPalette::WindowText, Qt::red);
  Label1->setPalette(colores);
  Label1->setGeometry(0, 10, 465, 30);

  BitBtn1 = Boton(this, QStringLiteral("BitBtn1"), QStringLiteral("&Si      "), 75);
  BitBtn2 = Boton(this, QStringLiteral("BitBtn2"), QStringLiteral("&No     "), 75);
  BitBtn2->setProperty("Cancel", true);  // Esc answers "No"
  BotonCaptura = Boton(this, QStringLiteral("BotonCaptura"), QStringLiteral("Capturar Clave (F9)"), 130);
  BotonCaptura->hide();

  SetKeyPreview(true);
  ui::Conecta(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  ui::Conecta(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  ui::Conecta(BotonCaptura, &QPushButton::clicked, this, [this] { BotonCapturaClick(); });
}

void TFormaAdvertencia::FormShow() {
  Label1->move(15, Label1->y());
  // The label starts 15 pixels in and the window is its width plus 30, a 15-pixel margin on each
  // side; with the constructor's 465-wide label the window becomes 495 wide.
  const int ancho = Label1->width() + 30;
  // A question longer than the label's width wraps instead of being cut; the
  // window grows downwards to hold it.
  Label1->resize(Label1->width(), Label1->heightForWidth(Label1->width()));

  QList<QPushButton*> visibles;
  for (QPushButton* b : {BitBtn1, BitBtn2, BotonCaptura}) {
    if (!b->isHidden()) visibles << b;
  }
  const int separacion = 20;
  // Starting at minus one gap makes the total the buttons' widths plus one gap between each pair:
  // Si and No alone give 75 + 20 + 75 = 170, so the row starts at (495 - 170) / 2 = 162.
  int total = -separacion;
  for (QPushButton* b : visibles) total += b->width() + separacion;
  const int arriba = Label1->geometry().bottom() + 12;
  int x = (ancho - total) / 2;
  for (QPushButton* b : visibles) {
    b->move(x, arriba);
    x += b->width() + separacion;
  }
  // The height is the button row's bottom plus a 12-pixel margin, but never less than the
  // constructor's 92.
  setFixedSize(ancho, qMax(92, arriba + 25 + 12));

  ui::CentraEnPantalla(*this);
}

void TFormaAdvertencia::FormKeyDown(int& tecla, Qt::KeyboardModifiers) {
  if (tecla == Qt::Key_F9 && !BotonCaptura->isHidden()) {
    tecla = 0;
    BotonCapturaClick();
  }
}

void TFormaAdvertencia::BitBtn1Click() {
  SetTag(1);
  Close();
}

void TFormaAdvertencia::BitBtn2Click() {
  SetTag(0);
  Close();
}

void TFormaAdvertencia::BotonCapturaClick() {
  SetTag(2);
  Close();
}
