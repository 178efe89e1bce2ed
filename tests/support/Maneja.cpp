/*
 * Helpers that drive Qt windows through keys and clicks, as a user would. Components are looked up
 * by object name under a root widget through Componente, which records a gtest failure and returns
 * null when the name is missing; most helpers stop at that point. Text reaches widgets as
 * synthetic key events, so the windows' handlers see the same input a keyboard gives. Answers to
 * modal windows are registered with ui::PuertaModal::Espera, keyed by window class name, and run
 * when that window opens.
 */
#include "support/Maneja.h"

#include "platform/fs/Rutas.h"
#include "platform/ui/PuertaModal.h"
#include "platform/ui/RejillaTexto.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace prueba {

QWidget* Foco() { return QApplication::focusWidget(); }

void EscribeEnFoco(const QString& texto) {
  // Each character is a separate keyClicks call that reads the focus widget again. If a handler
  // moves the focus after a key, the next key goes to the new widget.
  for (const QChar c : texto) QTest::keyClicks(Foco(), QString(c));
}

void PulsaEnFoco(int tecla, Qt::KeyboardModifiers mods) { QTest::keyClick(Foco(), static_cast<Qt::Key>(tecla), mods); }

void Reescribe(QLineEdit* caja, const QString& texto) {
  caja->setFocus(Qt::OtherFocusReason);
  caja->selectAll();
  QTest::keyClick(caja, Qt::Key_Delete);
  // With empty text the helper stops after the delete, which leaves the box cleared.
  if (!texto.isEmpty()) Teclea(*caja->window(), caja->objectName(), texto);
}

void RespondeCierre(int respuesta) {
  ui::PuertaModal::Espera("TFormaCerrar", [respuesta](QDialog& d) {
    // 1 maps to BitBtn1 and 2 to BitBtn3; any other value maps to BitBtn2.
    Pulsa(d, respuesta == 1 ? "BitBtn1" : respuesta == 2 ? "BitBtn3" : "BitBtn2");
  });
}

void RespondeClave(const QString& clave) {
  ui::PuertaModal::Espera("TFormaAdministrador", [clave](QDialog& d) {
    Teclea(d, "Clave", clave);
    Pulsa(d, "BitBtn1");
  });
}

QWidget* Componente(const QWidget& raiz, const QString& nombre) {
  // The root matches its own name, so a caller may pass the component itself as the root.
  if (raiz.objectName() == nombre) return const_cast<QWidget*>(&raiz);
  QWidget* w = raiz.findChild<QWidget*>(nombre);
  if (!w) ADD_FAILURE() << "no existe el componente " << nombre.toStdString();
  return w;
}

void Pulsa(const QWidget& raiz, const QString& nombre) {
  auto* boton = qobject_cast<QAbstractButton*>(Componente(raiz, nombre));
  if (!boton) {
    ADD_FAILURE() << nombre.toStdString() << " no es un botón";
    return;
  }
  boton->click();
}

namespace {

// One key press and release per character; characters without a key code
// of their own (accents, "ñ") travel as the event's text, as a keyboard
// layout would deliver them.
void EnviaTexto(QWidget* w, const QString& texto) {
  for (QChar c : texto) {
    // ASCII characters get the key code QKeySequence parses from them; for example, "a" gives
    // Qt::Key_A. Other characters get Qt::Key_unknown and carry only their text.
    const int tecla = c.unicode() < 0x80 ? QKeySequence(QString(c))[0].key() : Qt::Key_unknown;
    QKeyEvent presion(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
    QKeyEvent suelta(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
    // sendEvent delivers the event synchronously to this widget, whichever widget holds the focus.
    QApplication::sendEvent(w, &presion);
    QApplication::sendEvent(w, &suelta);
  }
}

}  // namespace

void Teclea(const QWidget& raiz, const QString& nombre, const QString& texto) {
  QWidget* w = Componente(raiz, nombre);
  if (!w) return;
  w->setFocus(Qt::OtherFocusReason);
  EnviaTexto(w, texto);
}

void TecleaCelda(ui::RejillaTexto& rejilla, int col, int fila, const QString& texto) {
  rejilla.setFocus();
  // The cell is selected before the first key, so the grid opens its editor on that cell. The rest
  // of the text then goes straight to the editor found at the current index.
  rejilla.SetRow(fila);
  rejilla.SetCol(col);
  EnviaTexto(&rejilla, texto.left(1));
  QWidget* editor = rejilla.indexWidget(rejilla.currentIndex());
  if (!editor) {
    ADD_FAILURE() << "la celda " << col << "," << fila << " no se abrió para escribir";
    return;
  }
  EnviaTexto(editor, texto.mid(1));
}

void Tecla(const QWidget& raiz, const QString& nombre, int tecla, Qt::KeyboardModifiers mods) {
  // With an empty name the key goes to the application's focus widget, or to the root when nothing
  // has focus. A named component that is missing also falls back to the root, which then takes the
  // focus.
  QWidget* w = nombre.isEmpty() ? QApplication::focusWidget() : Componente(raiz, nombre);
  if (!w) w = const_cast<QWidget*>(&raiz);
  if (!nombre.isEmpty()) w->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(w, static_cast<Qt::Key>(tecla), mods);
}

QString Texto(const QWidget& raiz, const QString& nombre) {
  QWidget* w = Componente(raiz, nombre);
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
  if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
  // Other widgets report their window title; a missing component gives an empty string.
  return w ? w->windowTitle() : QString();
}

void DobleClic(QWidget* w, QPoint punto) {
  if (punto.isNull()) punto = w->rect().center();
  // The single click reproduces the press and release that a real mouse sends before the double
  // click.
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, punto);
  QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, punto);
}

QList<QPair<int, int>> CasillasTabulador(QWidget* primera) {
  QList<QPair<int, int>> casillas;
  // Positions come only from the QGridLayout set directly on the first box's parent.
  auto* rejilla = primera && primera->parentWidget() ? qobject_cast<QGridLayout*>(primera->parentWidget()->layout())
                                                      : nullptr;
  if (!rejilla) {
    ADD_FAILURE() << "la caja no está en una rejilla de cajas";
    return casillas;
  }
  primera->setFocus(Qt::TabFocusReason);
  QList<QWidget*> vistas;
  // The loop ends when a box repeats (the Tab cycle has closed), when the focus lands outside this
  // grid, or when nothing has focus. For example, boxes at (0,0), (0,1) and (1,0) that cycle back
  // give three pairs.
  for (QWidget* w = QApplication::focusWidget(); w && !vistas.contains(w); w = QApplication::focusWidget()) {
    const int i = rejilla->indexOf(w);
    if (i < 0) break;
    int fila = 0, columna = 0, filas = 0, columnas = 0;
    rejilla->getItemPosition(i, &fila, &columna, &filas, &columnas);
    casillas << qMakePair(fila, columna);
    vistas << w;
    QTest::keyClick(w, Qt::Key_Tab);
  }
  return casillas;
}

void EligeArchivo(QDialog& dialogo, const QString& ruta) {
  auto* archivo = qobject_cast<QFileDialog*>(&dialogo);
  if (!archivo) {
    ADD_FAILURE() << "no es un diálogo de archivos";
    return;
  }
  // fs::Local turns the Windows-form path into the local one before it is selected.
  archivo->selectFile(fs::Local(ruta));
  static_cast<QDialog*>(archivo)->accept();  // the file dialog's own check of the name runs
}

void EsperaProgreso() {
  ui::PuertaModal::Espera("TFormaProgreso", [](QDialog& d) {
    QElapsedTimer reloj;
    reloj.start();
    while (d.isVisible() && reloj.elapsed() < 60000) QTest::qWait(5);
  });
}

}  // namespace prueba
