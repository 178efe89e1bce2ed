// Commands of the row counter and the page: saltar, lineas, separa, maximo,
// nuevapagina.

#include "formats/Interprete_estado.h"
#include "platform/Error.h"

#include <QtGlobal>

#include <algorithm>

namespace {

// The farthest one "saltar" may move the row counter: this many pages of
// the run's rows, a page counted at most kRenglonesPaginaMaximos rows.
constexpr int kPaginasPorSalto = 100;
constexpr int kRenglonesPaginaMaximos = 1000;

}  // namespace

void ComandoSaltar(const LineaFormato& l) {
  if (!EsPalabra(l, u"saltar")) return;
  EstadoFormato& e = EstadoActual();
  const QString argumento = MinusculasAZ(l.Token(2));
  if (argumento == u"fin") {
    // Later texts continue below the last one placed.
    e.Desplazamiento = e.UltimaY;
  } else if (argumento == u"inicio") {
    e.Renglon = 0;
  } else {
    // A jump may go past the page's end (the next page break turns the
    // page) but not past the bound above: text mode fills every row it
    // passes, so a longer one would make pages without end, and a sum past
    // int would overflow. It is a fault of the format, refused before it
    // adds anything.
    const int n = EnteroArgumento(l.Token(2));
    const int pagina = std::clamp(e.LineasPorPagina, 1, kRenglonesPaginaMaximos);
    const qint64 destino = std::max<qint64>(0, qint64{e.Renglon} + n);
    if (destino > qint64{kPaginasPorSalto} * pagina)
      throw plat::Error(plat::Clase::Conversion, QStringLiteral("saltar(%1) pasa de %2 páginas de %3 renglones")
                                                     .arg(n)
                                                     .arg(kPaginasPorSalto)
                                                     .arg(pagina));
    e.Renglon = static_cast<int>(destino);
  }
}

void ComandoLineas(const LineaFormato& l) { EstadoActual().LineasPorPagina = EnteroArgumento(l.Token(2)); }

void ComandoSepara(const LineaFormato& l) {
  if (!EsPalabra(l, u"separa")) return;
  EstadoFormato& e = EstadoActual();
  const double renglones = NumeroArgumento(l.Token(2));
  if (renglones > 0) e.RenglonesPagina = renglones;
  if (e.Modo != u'p') CalculaUnidadVertical();
}

void ComandoMaximo(const LineaFormato& l) { EstadoActual().MaximoTexto = EnteroArgumento(l.Token(2)); }

void ComandoNuevaPagina(const LineaFormato& l) {
  if (!EsPalabra(l, u"nuevapagina")) return;
  EstadoFormato& e = EstadoActual();
  if (e.Modo != u'p') {
    if (e.PausaActiva) EsperaPausa(e.UnidadesPausa);
    NuevaPaginaImpresora();
  }
  e.Renglon = 0;
  ++e.PaginaActual;
}
