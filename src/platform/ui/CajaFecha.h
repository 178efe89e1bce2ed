#pragma once
// A date box that takes a date typed as a whole, the way dates are written
// on paper, instead of the date edit's part-by-part typing.
//
//   auto* Inicial = new ui::CajaFecha(this);   // "dd/MM/yyyy", today's date
//   Inicial->setDate(QDate(2026, 11, 1));
//
// The box is a QDateEdit (date(), setDate(), dateChanged as always); what
// changes is typing. Entering the box selects its text, so what is typed
// replaces it; digits, "/", "-", "." and blanks are taken as typed. Enter,
// or leaving the box, reads the text (LeeFechaTecleada): a date the box
// reads becomes its date; one it cannot read is refused with
// MensajeFechaNoValida, the box back on the date it had and the focus back
// in it (when the box was left, once the focus has left it). Up, Down and the calendar work as in any date edit.

#include <QDateEdit>
#include <QString>

#include <optional>

namespace ui {

// A date typed: day, month and year separated by "/", "-" or "." (blanks
// around allowed), or their digits run together as ddmmyyyy or ddmmyy. A
// year of one or two digits is of the current century. nullopt for
// anything else, and for a day the month does not have.
std::optional<QDate> LeeFechaTecleada(const QString& texto);

// "La fecha "<texto>" no es válida: escríbala como dd/mm/aaaa".
QString MensajeFechaNoValida(const QString& texto);

class CajaFecha : public QDateEdit {
  Q_OBJECT
 public:
  explicit CajaFecha(QWidget* padre = nullptr);
  CajaFecha(const QDate& fecha, QWidget* padre = nullptr);

  // Takes what was typed: true when the box holds a date it reads (now its
  // date); false, the message shown and the old date back, otherwise, and
  // when the box was left with a text it refused whose message is still to
  // come (a click on a button that reads the dates).
  bool Confirma();

 protected:
  QValidator::State validate(QString& texto, int& posicion) const override;
  void fixup(QString& texto) const override;
  QDateTime dateTimeFromText(const QString& texto) const override;
  void keyPressEvent(QKeyEvent* evento) override;
  void focusInEvent(QFocusEvent* evento) override;
  void focusOutEvent(QFocusEvent* evento) override;
  // Tab leaves the box, as from any other box (the date edit's own moves
  // from part to part).
  bool focusNextPrevChild(bool siguiente) override;

 private:
  void Prepara();
  // Confirma; a refusal said at once (`ahora`) or once the event under way
  // is over.
  bool Lee(bool ahora);
  void Rehusa();
  QString rehusado_;  // a text refused, its message not shown yet
};

// Confirma of every date box of the window that is shown and enabled; false
// at the first one refused. Commands that read dates call it first, so
// Enter on a box, or a click after typing, runs with the date typed.
bool ConfirmaFechas(QWidget& ventana);

}  // namespace ui
