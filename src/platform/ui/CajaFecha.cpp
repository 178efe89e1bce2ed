#include "platform/ui/CajaFecha.h"

#include "platform/fs/Reloj.h"
#include "platform/ui/PuertaModal.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

#include <utility>

namespace ui {

namespace {

constexpr int kLargoFecha = 10;  // "dd/mm/yyyy"

// The characters a date is typed with.
bool EsDeFecha(QChar c) { return c.isDigit() || c == u'/' || c == u'-' || c == u'.' || c == u' '; }

// Keys that edit or move within the text: the line edit's own, not the
// date edit's steps from part to part.
bool EsTeclaDeTexto(const QKeyEvent& evento) {
  if (evento.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  switch (evento.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return evento.text().size() == 1 && EsDeFecha(evento.text()[0]);
  }
}

}  // namespace

std::optional<QDate> LeeFechaTecleada(const QString& texto) {
  static const QRegularExpression partes(QStringLiteral("^(\\d{1,2})\\s*[/.-]\\s*(\\d{1,2})\\s*[/.-]\\s*(\\d{4}|\\d{1,2})$"));
  static const QRegularExpression juntos(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4}|\\d{2})$"));
  const QString t = texto.trimmed();
  QRegularExpressionMatch m = partes.match(t);
  if (!m.hasMatch()) m = juntos.match(t);
  if (!m.hasMatch()) return std::nullopt;
  int anio = m.captured(3).toInt();
  if (m.capturedLength(3) <= 2) anio += fs::Hoy().year() / 100 * 100;
  const QDate fecha(anio, m.captured(2).toInt(), m.captured(1).toInt());
  if (!fecha.isValid()) return std::nullopt;
  return fecha;
}

QString MensajeFechaNoValida(const QString& texto) {
  return QStringLiteral("La fecha \"") + texto.trimmed() + QStringLiteral("\" no es válida: escríbala como dd/mm/aaaa");
}

CajaFecha::CajaFecha(QWidget* padre) : QDateEdit(padre) { Prepara(); }

CajaFecha::CajaFecha(const QDate& fecha, QWidget* padre) : QDateEdit(fecha, padre) { Prepara(); }

void CajaFecha::Prepara() {
  setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  // The date changes when the typing is done, not at each key.
  setKeyboardTracking(false);
  // The date edit follows the cursor part by part and puts the text back
  // when the cursor leaves a part that does not read yet: the text is
  // typed here as a whole, so the cursor is the line edit's alone.
  disconnect(lineEdit(), &QLineEdit::cursorPositionChanged, this, nullptr);
}

QValidator::State CajaFecha::validate(QString& texto, int& /*posicion*/) const {
  if (texto.size() > kLargoFecha) return QValidator::Invalid;
  for (const QChar c : texto)
    if (!EsDeFecha(c)) return QValidator::Invalid;
  return LeeFechaTecleada(texto) ? QValidator::Acceptable : QValidator::Intermediate;
}

void CajaFecha::fixup(QString& /*texto*/) const {}

QDateTime CajaFecha::dateTimeFromText(const QString& texto) const {
  const std::optional<QDate> fecha = LeeFechaTecleada(texto);
  return fecha ? QDateTime(*fecha, time()) : dateTime();
}

bool CajaFecha::Confirma() {
  if (!rehusado_.isEmpty()) {
    Rehusa();
    return false;
  }
  return Lee(true);
}

bool CajaFecha::Lee(bool ahora) {
  const QString texto = lineEdit()->text();
  const QString mostrado = textFromDateTime(dateTime());
  if (const std::optional<QDate> fecha = LeeFechaTecleada(texto)) {
    if (*fecha != date()) setDate(*fecha);
    else if (texto != mostrado) lineEdit()->setText(mostrado);
    return true;
  }
  // The old date back before the message is read. Leaving the box, the
  // message waits for the focus to have left it, unless a command that
  // reads the dates (Confirma) says it first.
  lineEdit()->setText(mostrado);
  rehusado_ = texto;
  if (ahora) Rehusa();
  else QTimer::singleShot(0, this, [this] {
      if (!rehusado_.isEmpty()) Rehusa();
    });
  return false;
}

void CajaFecha::Rehusa() {
  MensajeSimple(MensajeFechaNoValida(std::exchange(rehusado_, QString())));
  setFocus(Qt::OtherFocusReason);
  lineEdit()->selectAll();
}

bool ConfirmaFechas(QWidget& ventana) {
  const auto cajas = ventana.findChildren<CajaFecha*>();
  for (CajaFecha* caja : cajas)
    if (caja->isVisible() && caja->isEnabled() && !caja->Confirma()) return false;
  return true;
}

void CajaFecha::keyPressEvent(QKeyEvent* evento) {
  if (EsTeclaDeTexto(*evento)) {
    QCoreApplication::sendEvent(lineEdit(), evento);
    evento->accept();
    return;
  }
  if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
    // A date refused keeps the Enter: it does not go on to the window's
    // default button.
    if (!Confirma()) {
      evento->accept();
      return;
    }
  }
  QDateEdit::keyPressEvent(evento);
}

void CajaFecha::focusInEvent(QFocusEvent* evento) {
  // The date edit's own would select one part of the date.
  QAbstractSpinBox::focusInEvent(evento);
  lineEdit()->selectAll();
}

void CajaFecha::focusOutEvent(QFocusEvent* evento) {
  // The calendar opened is no leaving.
  if (evento->reason() != Qt::PopupFocusReason) Lee(false);
  QDateEdit::focusOutEvent(evento);
}

bool CajaFecha::focusNextPrevChild(bool siguiente) { return QWidget::focusNextPrevChild(siguiente); }

}  // namespace ui
