/*
 * Decides how a sale's payment type affects the document and interprets what the cashier types
 * into a payment box. The type list comes from pagos.cnf or the built-in defaults, then gains the
 * program's own types. Typed text is matched against that list without regard to accents, case or
 * surrounding blanks. DescuentoDePago packs either a discount or a price list into one number.
 * Amounts are checked for allowed characters before being evaluated as arithmetic.
 */
#include "pos/PagosVenta.h"

#include "foundation/aritmetica.h"
#include "foundation/dinero.h"
#include "foundation/rutinas_numero.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "pos/PartidasDocumento.h"
#include "shell/LugarTablas.h"

// Exact, case-sensitive comparison.
double FactorDePago(const QString& tipo) { return tipo == QLatin1String("T.CREDITO") ? 1.025 : 1.0; }

bool TipoConCuenta(const QString& tipo) {
  return tipo == QLatin1String("Tarjeta") || tipo == QLatin1String("Cheque") ||
         tipo == QLatin1String("Transferencia");
}

double DescuentoDePago(const QString& carpeta, const QString& tipo) {
  db::Tabla tabla;
  ApuntaTabla(tabla, QStringLiteral("Descuento.DBF"), db::Carpetas{carpeta, {}, {}, {}});
  tabla.SetIndexName(QStringLiteral("TIPOPAGO"));
  tabla.SetReadOnly(true);
  tabla.Open();
  // Coding example: DESCUENTO 5 gives 5; PRECIO 2 with no discount gives 1002; neither gives
  // -1000.
  if (!tabla.FindKey({tipo})) return kSinDescuentoPago;
  const db::Campo& descuento = tabla.FieldByName(QStringLiteral("DESCUENTO"));
  const db::Campo& precio = tabla.FieldByName(QStringLiteral("PRECIO"));
  if (!descuento.IsNull()) return descuento.AsFloat();
  if (!precio.IsNull()) return precio.AsFloat() + kBaseListaPago;
  return kSinDescuentoPago;
}

std::optional<QStringList> TiposDePago(const QString& carpeta) {
  const QString ruta = fs::Une(carpeta, QStringLiteral("pagos.cnf"));
  if (!fs::ExisteArchivo(ruta)) return std::nullopt;
  return fs::LeeLineas(ruta);
}

QStringList TiposPagoConfigurados(const QString& carpeta) {
  const std::optional<QStringList> lineas = TiposDePago(carpeta);
  // No file gives the defaults, but a file holding only blank lines gives an empty list.
  if (!lineas) return kTiposPagoIniciales;
  QStringList tipos;
  for (const QString& linea : *lineas) {
    if (!linea.trimmed().isEmpty()) tipos << linea.trimmed();
  }
  return tipos;
}

namespace {

// A type as a typed text is compared with it: no accents, no case, no
// blanks around it.
QString Comparable(const QString& texto) { return QuitaAcentos(texto.trimmed()).toCaseFolded(); }

}  // namespace

QStringList TiposPagoAceptados(const QString& carpeta) {
  QStringList tipos = TiposPagoConfigurados(carpeta);
  QStringList vistos;
  for (const QString& tipo : tipos) vistos << Comparable(tipo);
  // A configured "CREDITO" compares equal to "Crédito", so the program's spelling is not added
  // again.
  for (const QString& propio : kTiposPagoPropios)
    if (!vistos.contains(Comparable(propio))) tipos << propio;
  return tipos;
}

TipoPagoElegido EligeTipoPago(const QString& tecleado, const QStringList& tipos) {
  const auto comparable = Comparable;
  const QString buscado = comparable(tecleado);
  // Blank text returns both fields empty: no type and no warning.
  if (buscado.isEmpty()) return {};
  QStringList empiezan;
  for (const QString& tipo : tipos) {
    const QString propio = comparable(tipo);
    // An exact match wins at once, even when other types begin with the same text. Typed "t" with
    // Tarjeta, Transferencia and T.CREDITO is ambiguous.
    if (propio == buscado) return {tipo, {}};
    if (propio.startsWith(buscado)) empiezan << tipo;
  }
  if (empiezan.size() == 1) return {empiezan.front(), {}};
  if (empiezan.size() > 1) {
    return {{}, QStringLiteral("El tipo de pago \"%1\" puede ser %2: escriba más letras o elíjalo de la lista")
                    .arg(tecleado.trimmed(), empiezan.join(QStringLiteral(", ")))};
  }
  return {{}, QStringLiteral("El tipo de pago \"%1\" no es uno de los que se aceptan (%2): escríbalo como uno de "
                             "ellos o elíjalo de la lista")
                  .arg(tecleado.trimmed(), tipos.join(QStringLiteral(", ")))};
}

// "500+200" passes; "12a" fails on the letter; "+-" and empty text fail for want of a digit.
bool EsImporteAritmetico(const QString& texto) {
  bool digito = false;
  for (const QChar c : texto) {
    if (c.isDigit()) digito = true;
    else if (c != u'.' && c != u' ' && c != u'+' && c != u'-' && c != u'*' && c != u'/') return false;
  }
  return digito;
}

QString EvaluaImporte(const QString& texto) {
  // The precondition is EsImporteAritmetico. The result is evaluated, trimmed, read as Dinero and
  // formatted with the mask.
  return FormatoMascara(QStringLiteral("#####0.00"), Dinero::DeTexto(EvaluaAritmetica(texto).trimmed()));
}
