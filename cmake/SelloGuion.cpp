// Builders of a report script that the build compiles on purpose
// (cmake/SelloGuion.cmake). CASO 0 makes the script as the program's
// builders do: string literals, a report table's literal lines and sealed
// values; it must compile. Every other case makes the same script with one
// more piece made of a value's bytes, and must not compile.

#include "reports/GuionSellado.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <string>

namespace {

struct FilaDePrueba {
  TextoGuion consulta;
  TextoGuion condicion;
};
const FilaDePrueba kFilas[] = {{"& Select CLDOC_F,NOMBR_F from [H]", nullptr}};

}  // namespace

GuionReporte GuionDePrueba(const QString& caja) {
  GuionReporte g = "$" + ValorGuion::Leyenda(caja) + "\r";
  g += GuionReporte(kFilas[0].consulta) + "\r";
  g += "?(PAGOX_F=" + ValorGuion::Apostrofos(QStringLiteral("Pagada en ") + caja) + ") \u00BF\r";
#if CASO == 1
  // The bytes of a text.
  g += caja.toUtf8().constData();
#elif CASO == 2
  // The bytes of a standard string.
  g += GuionReporte(caja.toStdString().c_str());
#elif CASO == 3
  // A builder split over two lines.
  const QByteArray bytes = caja.toUtf8();
  const char* texto = bytes.constData();
  g += texto;
#elif CASO == 4
  // A buffer filled while the program runs.
  static char copia[64] = {};
  std::strncpy(copia, caja.toUtf8().constData(), sizeof copia - 1);
  g += copia;
#elif CASO == 5
  // A table's line made of a value.
  const FilaDePrueba fila{caja.toUtf8().constData(), nullptr};
  g += GuionReporte(fila.consulta);
#elif CASO == 6
  // The text itself.
  g += caja;
#elif CASO == 7
  // Its bytes as an array of bytes.
  g += caja.toUtf8();
#elif CASO == 8
  // A script made whole of a standard string.
  g = GuionReporte(("$" + caja.toStdString() + "\r").c_str());
#endif
  g += "@\r";
  return g;
}
