// The parameters dialog's choices as SQL text for report scripts.

#include "foundation/rutinas_fecha.h"
#include "platform/db/Literales.h"
#include "reports/Formatos.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

namespace {

// The user's value between the wildcards, matched as typed: when it holds a
// %, an _ or a backslash, these are escaped and the LIKE takes an ESCAPE
// clause.
GuionReporte Patron(const QString& antes, const QString& valor, const QString& despues) {
  const QString patron = db::PatronLike(valor);
  return " LIKE " + ValorGuion::Apostrofos(antes + patron + despues) +
         (patron == valor ? GuionReporte("") : GuionReporte(db::kEscapeLike));
}

}  // namespace

GuionReporte ComparacionSQL(const QString& palabra, const QString& valor) {
  if (palabra == u"=" && valor.isEmpty()) return " IS NULL";
  if (palabra == u"<>" && valor.isEmpty()) return " LIKE NOT NULL";
  // The word is one of the list's own: written as the program's.
  for (const TextoGuion c : {TextoGuion("="), TextoGuion("<"), TextoGuion(">"), TextoGuion("<>"), TextoGuion("<="),
                             TextoGuion(">=")})
    if (palabra == QLatin1String(c.Texto())) return c + " " + ValorGuion::Texto(valor);
  if (palabra == u"&") return "W";
  if (palabra == u"Inicia_Con") return Patron(QString(), valor, QStringLiteral("%"));
  if (palabra == u"Termina_Con") return Patron(QStringLiteral("%"), valor, QString());
  if (palabra == u"Incluye") return Patron(QStringLiteral("%"), valor, QStringLiteral("%"));
  return GuionReporte();
}

GuionReporte CondicionesReporteSQL(const QString& campoDesde, const QString& campoHasta) {
  const TFormaFormatos* forma = FormaFormatos();
  if (!forma) return "";
  GuionReporte texto = "";
  const auto desde = [&] {
    return ValorGuion::Campo(campoDesde) + " >= " + ValorGuion::Fecha(forma->Inicial->date(), '\'');
  };
  const auto hasta = [&] {
    return ValorGuion::Campo(campoHasta) + " <= " + ValorGuion::Fecha(forma->Final->date(), '\'') + "  ";
  };
  if (!campoDesde.isEmpty() && !campoHasta.isEmpty()) texto = desde() + " and " + hasta();
  else if (!campoDesde.isEmpty()) texto = desde() + " ";
  else if (!campoHasta.isEmpty()) texto = hasta();

  for (int n = 0; n < 3; ++n) {
    // A field box whose text names no offered field gives no condition.
    if (forma->Condicion[n]->currentText().isEmpty() || forma->Operador[n]->currentText().isEmpty() ||
        forma->C[n]->text().isEmpty())
      continue;
    if (!texto.isEmpty()) texto += " and ";
    texto += ValorGuion::Campo(forma->C[n]->text()) +
             ComparacionSQL(forma->Operador[n]->currentText(), forma->Valor[n]->currentText());
  }
  return texto.isEmpty() ? texto : "and " + texto;
}

void OrdenReporteSQL(const QString&, QString& salida) {
  const TFormaFormatos* forma = FormaFormatos();
  salida = forma && !forma->Orden->currentText().isEmpty() ? forma->O1->text() : QString();
}
