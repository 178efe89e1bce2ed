#include "secuencias/Generador.h"

#include "secuencias/Empresa.h"

#include <QSet>

#include <cmath>

namespace secuencias {

namespace {

// The works and how often each is drawn.
const QList<std::pair<QString, int>> kPesos = {
    {"Venta", 14},        {"LVenta", 4},   {"Cambia", 8},     {"Abandona", 2},        {"Cancela", 6},
    {"LCancela", 3},      {"LElimina", 2}, {"Factura", 5},    {"Rango", 5},           {"LRango", 3},
    {"LFactura", 3},      {"Cierre", 2},   {"LCierre", 1},    {"Agrega", 4},          {"LCopia", 2},
    {"Abono", 5},         {"BorraAbono", 3}, {"Efectivo", 3}, {"Corte", 2}, {"Compra", 7},          {"CambiaCompra", 4},
    {"CancelaCompra", 4}, {"Entrada", 7},  {"Salida", 3},     {"BorraMovimiento", 4}, {"Reindexa", 1},
    {"Devuelve", 3},      {"MultiPago", 3},    {"Conteo", 2},
    {"Importa", 3},
};

// The works on one remission, for the step that runs while another holds it.
const QStringList kSobreRemision = {"Cambia", "Cancela", "Factura",    "Rango",    "Agrega", "Abono",
                                    "LCancela", "LRango", "BorraAbono", "LFactura", "LCopia", "Abandona",
                                    "MultiPago"};
const QStringList kSobreCompra = {"CambiaCompra", "CancelaCompra", "Devuelve"};

// The moments a station is held at, and the passes drawn for each.
const QList<std::pair<QString, int>> kMomentos = {{"documento.antes-de-tomar", 1},
                                                  {"documento.antes-de-tomar", 1},
                                                  {"documento.tomado", 1},
                                                  {"tabla.antes-de-escribir", 14},
                                                  {"guardado.escrito", 14}};
// The writes a station is killed at: before a record, after a step, at an
// append's reservation, halfway through a record or a journal entry.
const QList<std::pair<QString, int>> kMuertes = {{"tabla.antes-de-escribir", 16},
                                                 {"guardado.escrito", 16},
                                                 {"guardado.reservado", 2},
                                                 {"tabla.registro-a-medias", 12},
                                                 {"guardado.diario-a-medias", 12}};
// The writes of "Reindexar" a station is held or killed at: a table's
// packed copy before it takes the table's place, an index built aside
// before it takes the old one's, a row written.
const QList<std::pair<QString, int>> kMomentosMantenimiento = {
    {"tabla.copia-sin-instalar", 30}, {"indice.aparte", 40}, {"tabla.antes-de-escribir", 10}};
// The writes made to fail as a full disk fails them.
const QList<std::pair<QString, int>> kErrores = {{"tabla.antes-de-escribir", 16}};

bool UsaVentanaCompras(const QString& obra) { return obra.contains("Compra"); }

}  // namespace

QList<qint64> Generador::Vivas(const std::map<qint64, Documento>& documentos) const {
  QList<qint64> r;
  for (const auto& [n, d] : documentos)
    if (Vivo(d)) r << n;
  return r;
}

qint64 Generador::Remision(const Foto& foto, bool viva) {
  QList<qint64> todas;
  for (const auto& [n, d] : foto.remisiones) todas << n;
  const QList<qint64> vivas = Vivas(foto.remisiones);
  const QList<qint64>& de = viva && !vivas.isEmpty() ? vivas : todas;
  if (de.isEmpty()) return 0;
  // The recent ones more often.
  const int i = static_cast<int>(de.size()) - 1 - std::min(Entre(0, 3), Entre(0, static_cast<int>(de.size()) - 1));
  return de[std::max(i, 0)];
}

QString Generador::Lineas(int cuantas, bool costo) {
  QStringList claves = kProductos;
  QStringList lineas;
  for (int i = 0; i < cuantas && !claves.isEmpty(); ++i) {
    const QString clave = claves.takeAt(Entre(0, static_cast<int>(claves.size()) - 1));
    Linea l{clave, static_cast<double>(costo ? Entre(1, 12) * 5 : Entre(1, 5)), std::nullopt};
    if (costo) l.costo = Uno(QList<int>{4, 5, 6, 7, 8, 9, 10, 12});
    lineas << TextoLinea(l);
  }
  return lineas.join(u' ');
}

Paso Generador::Obra(const Foto& foto, QString obra, qint64 documento) {
  if (obra.isEmpty()) {
    int total = 0;
    for (const auto& [o, peso] : kPesos) total += peso;
    int tiro = Entre(1, total);
    for (const auto& [o, peso] : kPesos) {
      if ((tiro -= peso) > 0) continue;
      obra = o;
      break;
    }
  }
  Paso p;
  p.dia = dia_;
  p.estacion = Entre(1, 3);
  p.obra = obra;
  QStringList& a = p.argumentos;
  const auto remision = [&](bool viva) { return documento != 0 ? documento : Remision(foto, viva); };
  static const QStringList sobreRemisiones = {"Cambia", "Cancela", "LCancela", "LElimina", "Factura",
                                              "BorraAbono", "Abono", "Rango", "LRango", "Agrega",
                                              "LFactura", "LCopia", "MultiPago"};
  if (sobreRemisiones.contains(obra) && foto.remisiones.empty()) return Obra(foto, "Venta");
  const auto lineasDe = [&](const Documento* d, const char* campo) {
    QStringList lineas;
    QSet<QString> vistas;
    if (d)
      for (const Fila& l : d->lineas) {
        const QString clave = l.value(QString::fromLatin1(campo));
        // A kit's components are lines the save makes (PCOMI_FD -1).
        if (!FilaViva(l) || l.value("PCOMI_FD") == u"-1" || vistas.contains(clave) || !kProductos.contains(clave))
          continue;
        vistas.insert(clave);
        lineas << TextoLinea({clave, static_cast<double>(Entre(1, 6)), std::nullopt});
      }
    return lineas.isEmpty() ? QStringList{QStringLiteral("P1x2")} : lineas;
  };
  if (obra == u"Venta") {
    a << Uno(QStringList{"C1", "C1", "C20", "C30"}) << (Vez(0.5) ? "Credito" : "Efectivo")
      << Lineas(Entre(1, 2), false);
    a = a.join(u' ').split(u' ');
  } else if (obra == u"LVenta") {
    a << Lineas(Entre(1, 2), false).split(u' ');
  } else if (obra == u"Cambia" || (obra == u"Abandona" && !foto.remisiones.empty() && Vez(0.7))) {
    const qint64 n = remision(true);
    const auto i = foto.remisiones.find(n);
    QStringList lineas = lineasDe(i == foto.remisiones.end() ? nullptr : &i->second, "CLPRO_FD");
    // A line deleted now and then, a key it lacks added.
    if (lineas.size() > 1 && Vez(0.2)) {
      QString& l = lineas[Entre(0, static_cast<int>(lineas.size()) - 1)];
      l = l.section(u'x', 0, 0) + QStringLiteral("x0");
    }
    if (Vez(0.3)) {
      QStringList faltan = kProductos;
      for (const QString& l : lineas) faltan.removeAll(l.section(u'x', 0, 0));
      if (!faltan.isEmpty()) lineas << TextoLinea({Uno(faltan), static_cast<double>(Entre(1, 4)), std::nullopt});
    }
    a << QStringLiteral("R%1").arg(n) << lineas;
  } else if (obra == u"Abandona") {
    a << Lineas(Entre(1, 2), false).split(u' ');
  } else if (obra == u"Efectivo") {
    a << QString::number(Entre(1, 2)) << QString::number(Entre(1, 20) * 5);
  } else if (obra == u"Cancela" || obra == u"LCancela" || obra == u"LElimina" || obra == u"Factura" ||
             obra == u"BorraAbono" || obra == u"LFactura" || obra == u"LCopia") {
    a << QStringLiteral("R%1").arg(remision(!Vez(0.1)));
  } else if (obra == u"MultiPago") {
    // Amounts typed before the balance, none at times.
    a << QStringLiteral("R%1").arg(remision(!Vez(0.1)));
    for (int i = Entre(0, 2); i > 0; --i) a << QString::number(Entre(1, 8) * 5);
  } else if (obra == u"Abono") {
    a << QStringLiteral("R%1").arg(remision(true)) << QString::number(Entre(1, 8) * 5);
  } else if (obra == u"Rango" || obra == u"LRango") {
    const qint64 n = remision(true);
    const qint64 desde = std::max<qint64>(1, n - Entre(0, 2));
    a << QStringLiteral("R%1-%2").arg(desde).arg(std::max(n, desde + Entre(0, 2)));
  } else if (obra == u"Agrega") {
    const qint64 n = remision(true);
    a << QStringLiteral("R%1").arg(n);
    const qint64 otra = Remision(foto, true);
    if (Vez(0.5) && otra != n && otra != 0) a << QStringLiteral("R%1").arg(otra);
  } else if (obra == u"Compra") {
    if (Vez(0.3)) a << QStringLiteral("T");
    a << Lineas(Entre(1, 2), true).split(u' ');
  } else if (obra == u"CambiaCompra" || obra == u"CancelaCompra" || obra == u"Devuelve") {
    QList<qint64> compras = Vivas(foto.compras);
    if (compras.isEmpty() || Vez(0.1))
      for (const auto& [n, d] : foto.compras) compras << n;
    if (compras.isEmpty() && documento == 0) return Obra(foto, "Compra");
    const qint64 n = documento != 0 ? documento : Uno(compras);
    if (obra == u"Devuelve") {
      // To the receipt's supplier, of any product.
      const auto i = foto.compras.find(n);
      const QString proveedor = i == foto.compras.end() ? QString() : i->second.Campo("CLPRV_O");
      a << (proveedor.isEmpty() ? QStringLiteral("S") : proveedor) << QStringLiteral("O%1").arg(n)
        << Lineas(Entre(1, 2), false).split(u' ');
      return p;
    }
    a << QStringLiteral("O%1").arg(n);
    if (obra == u"CambiaCompra") {
      const auto i = foto.compras.find(n);
      QStringList lineas = lineasDe(i == foto.compras.end() ? nullptr : &i->second, "CLPRO_OD");
      for (QString& l : lineas) l = l.section(u'x', 0, 0) + u'x' + QString::number(Entre(1, 12) * 5);
      a << lineas;
    }
  } else if (obra == u"Entrada") {
    const int concepto = Uno(QList<int>{57, 57, 57, 51, 56});
    a << QString::number(concepto) << Lineas(Entre(1, 2), concepto != 56).split(u' ');
  } else if (obra == u"Salida") {
    a << Lineas(1, false).split(u' ');
  } else if (obra == u"Conteo") {
    // Every product counted (the sheet takes a product left blank as
    // none), near its stock.
    for (const QString& clave : kProductos) {
      const double existencia =
          foto.productos.count(clave) ? foto.productos.at(clave).value("EXIST_I").toDouble() : 0;
      a << TextoLinea({clave, std::max(0.0, std::round(existencia) + Entre(-3, 3)), std::nullopt});
    }
  } else if (obra == u"Importa") {
    // The store's file written anew with a remission's lines; now and then,
    // while it holds lines (a former import refused or given up), imported
    // as it stands.
    if (foto.transferencia.isEmpty() || !Vez(0.4)) a << Lineas(Entre(1, 2), false).split(u' ');
  } else if (obra == u"BorraMovimiento") {
    // A document of the movement window (the initial inventories are the
    // first ones).
    QList<qint64> documentos;
    for (const auto& [n, filas] : foto.movimientos)
      if (n > kProductos.size()) documentos << n;
    if (documentos.isEmpty()) return Obra(foto, "Entrada");
    a << QStringLiteral("M%1").arg(Uno(documentos));
  }
  return p;
}

QList<Paso> Generador::Siguiente(const Foto& foto, int indice) {
  QList<Paso> tanda = Tanda(foto, indice);
  // One import of the store's file a turn: the checks then know which
  // lines the file held and which it brought. A second one is an entry.
  bool importa = false;
  for (Paso& p : tanda) {
    if (p.obra != u"Importa") continue;
    if (importa) {
      Paso e = Obra(foto, "Entrada");
      e.dia = p.dia;
      e.estacion = p.estacion;
      p = e;
    }
    importa = true;
  }
  return tanda;
}

QList<Paso> Generador::Mantenimiento(const Foto& foto, Paso p) {
  const auto otro = [&] {
    Paso o = Obra(foto, {});
    if (o.obra == u"Reindexa") o = Obra(foto, "Venta");
    o.dia = p.dia;
    while (o.estacion == p.estacion) o.estacion = Entre(1, 3);
    return o;
  };
  const auto& [punto, pasadas] = Uno(kMomentosMantenimiento);
  p.punto = punto;
  p.pasada = Entre(1, pasadas);
  if (Vez(0.2)) {
    // Held in the middle of its packs while another station works.
    p.falla = Paso::Falla::Alto;
    return {p, otro()};
  }
  if (Vez(0.2)) {
    // Killed there: the replay run again (at once, after another
    // station's work, by a station that dies too, or by the same one).
    const int tiro = Entre(1, 6);
    p.falla = tiro <= 2   ? Paso::Falla::Muere
              : tiro <= 4 ? Paso::Falla::Abandona
              : tiro == 5 ? Paso::Falla::Remata
                          : Paso::Falla::Reinicia;
    if (p.falla == Paso::Falla::Abandona) return {p, otro()};
    return {p};
  }
  p.punto.clear();
  p.pasada = 1;
  return {p};
}

QList<Paso> Generador::Tanda(const Foto& foto, int indice) {
  // A new day now and then: the closing invoice is the day's.
  if (indice > 0 && Vez(1.0 / 12)) ++dia_;
  Paso p = Obra(foto, {});
  if (p.obra == u"Reindexa") return Mantenimiento(foto, p);
  if (Vez(0.2)) {
    // Held, while another station works: on the same document mostly.
    const auto& [punto, pasadas] = Uno(kMomentos);
    p.falla = Paso::Falla::Alto;
    p.punto = punto;
    p.pasada = Entre(1, pasadas);
    Paso otro;
    if (const qint64 r = p.Documento(u'R'); r != 0 && Vez(0.7)) {
      otro = Obra(foto, Uno(kSobreRemision), r);
    } else if (const qint64 o = p.Documento(u'O'); o != 0 && Vez(0.7)) {
      otro = Obra(foto, Uno(kSobreCompra), o);
    } else {
      otro = Obra(foto, {});
      if (otro.obra == u"Reindexa") otro = Obra(foto, "Venta");
    }
    otro.dia = p.dia;
    // Another station; the purchase window opens once per PC.
    if (UsaVentanaCompras(p.obra) && UsaVentanaCompras(otro.obra)) otro.estacion = p.estacion == 3 ? Entre(1, 2) : 3;
    while (otro.estacion == p.estacion) otro.estacion = Entre(1, 3);
    if (!Vez(0.2)) return {p, otro};
    // A third work while it is held, on the document too now and then.
    Paso tercero = Obra(foto, {}, 0);
    if (const qint64 r = p.Documento(u'R'); r != 0 && Vez(0.5)) tercero = Obra(foto, Uno(kSobreRemision), r);
    if (tercero.obra == u"Reindexa") tercero = Obra(foto, "Venta");
    tercero.dia = p.dia;
    if (UsaVentanaCompras(tercero.obra) && (UsaVentanaCompras(p.obra) || UsaVentanaCompras(otro.obra)))
      return {p, otro};
    while (tercero.estacion == p.estacion) tercero.estacion = Entre(1, 3);
    p.acompanantes = 2;
    return {p, otro, tercero};
  }
  // A table its work writes held whole by another station: the work is
  // refused.
  static const QStringList ocupables = {"Venta",  "Cambia",       "Cancela",       "LVenta",  "LCancela", "LElimina",
                                        "Compra", "CambiaCompra", "CancelaCompra", "Entrada", "Salida", "Devuelve"};
  if (ocupables.contains(p.obra) && Vez(0.03)) {
    p.falla = Paso::Falla::Ocupada;
    p.punto = p.Ventana() == u"venta" || p.Ventana() == u"legado"
                  ? Uno(QStringList{"Kardex.dbf", "Movinven.DBF", "RemisioD.dbf"})
                  : QStringLiteral("Kardex.dbf");
    return {p};
  }
  if (!p.Ventana().isEmpty() && Vez(0.03)) {
    // A write refused as a full disk refuses it; the work tried again.
    const auto& [punto, pasadas] = Uno(kErrores);
    p.falla = Paso::Falla::Error;
    p.punto = punto;
    p.pasada = Entre(1, pasadas);
    return {p};
  }
  if (!p.Ventana().isEmpty() && Vez(0.08)) {
    const auto& [punto, pasadas] = Uno(kMuertes);
    const int tiro = Entre(1, 6);
    p.falla = tiro <= 2   ? Paso::Falla::Muere
              : tiro <= 4 ? Paso::Falla::Abandona
              : tiro == 5 ? Paso::Falla::Remata
                          : Paso::Falla::Reinicia;
    p.punto = punto;
    p.pasada = Entre(1, pasadas);
    if (p.falla != Paso::Falla::Abandona) return {p};
    // Another station works before the dead one's work is finished: on its
    // document mostly.
    Paso otro;
    if (const qint64 r = p.Documento(u'R'); r != 0 && Vez(0.6))
      otro = Obra(foto, Uno(kSobreRemision), r);
    else
      otro = Obra(foto, {});
    if (otro.obra == u"Reindexa") otro = Obra(foto, "Venta");
    otro.dia = p.dia;
    if (UsaVentanaCompras(p.obra) && UsaVentanaCompras(otro.obra)) otro.estacion = p.estacion == 3 ? Entre(1, 2) : 3;
    while (otro.estacion == p.estacion) otro.estacion = Entre(1, 3);
    return {p, otro};
  }
  return {p};
}

}  // namespace secuencias
