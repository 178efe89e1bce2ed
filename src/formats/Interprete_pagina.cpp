// Commands of the row counter and the page: saltar, lineas, separa, maximo,
// nuevapagina.

#include "formats/Interprete_estado.h"
#include "platform/Error.h"

#include <algorithm>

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
    // A jump moves within the page: one longer than the page's rows is a
    // fault of the format, refused before it adds anything.
    const int n = EnteroArgumento(l.Token(2));
    const int pagina = std::max(e.LineasPorPagina, 1);
    if (n > pagina || n < -pagina)
      throw plat::Error(plat::Clase::Conversion,
                        QStringLiteral("saltar(%1) pasa de los %2 renglones de la página").arg(n).arg(pagina));
    e.Renglon = std::max(0, e.Renglon + n);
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
