/*
 * Walks a dataset and writes one fixed-size row per kept record into the work file kArchivoConcen,
 * then, by mode, sorts and groups it, renames it to the final file, or sorts it by the keys noted
 * while writing. A record is kept if it passes the key condition, the date range and the dialog
 * conditions. Key, text and column expressions are bound to fields before the walk, and Expresion
 * caches repeated arithmetic and date texts. GeneraReporte takes the work files, stores the
 * arguments in the shared EstadoGenerador, and runs ProcesaReporte as the progress form's task,
 * clearing the result on failure. The currency conversions are set into that state before a run;
 * EscribeTitulosReporte reads it afterwards and then resets the dialog conditions.
 */
#include "reports/GeneradorReporte.h"

#include "foundation/aritmetica.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "platform/Error.h"
#include "platform/db/Dataset.h"
#include "platform/db/Tabla.h"
#include "platform/fs/CadenaCorta.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Aplicacion.h"
#include "reports/ArchivosReporte.h"
#include "reports/Progreso.h"
#include "reports/ProtocoloReporte.h"

#include <QHash>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <memory>
#include <vector>

namespace {

// Texts are cut to these many characters before going into their fixed-width slots of the row.
constexpr int kLargoLlave = 100;
constexpr int kLargoTexto = 100;
constexpr int kLargoColumna = 25;

// Written in the key slot when a kept record's key reads empty.
const QString kSinLlave = QStringLiteral("N.A.");
const QString kOtroReporte = QStringLiteral("Hay otro reporte abierto en esta computadora; ciérrelo e intente de nuevo");

// Texts compare as the files store them: by their Windows-1252 bytes.
int ComparaTextos(const QString& a, const QString& b) { return fs::ACp1252(a).compare(fs::ACp1252(b)); }

// Turns a three-way result (negative, zero or positive) into a test. 'X', 'Y' and 'Z' test not
// equal, at most and at least; an unknown code fails.
bool CumpleComparacion(int comparacion, QChar codigo) {
  switch (codigo.unicode()) {
    case u'=': return comparacion == 0;
    case u'<': return comparacion < 0;
    case u'>': return comparacion > 0;
    case u'X': return comparacion != 0;
    case u'Y': return comparacion <= 0;
    case u'Z': return comparacion >= 0;
    default: return false;
  }
}

// Throws a conversion error that quotes the text. A bad condition date therefore stops a run
// before the walk, and a bad record date stops it at that record.
QDate FechaOError(const QString& texto) {
  QDate fecha;
  if (!LeeFecha(texto, fecha)) {
    throw plat::Error(plat::Clase::Conversion, QStringLiteral("'") + texto + QStringLiteral("' no es una fecha válida"));
  }
  return fecha;
}

double NumeroOError(const QString& texto) {
  double numero = 0;
  // Empty text reads as 0.
  if (!LeeReal(texto.isEmpty() ? QStringLiteral("0") : texto, numero)) {
    throw plat::Error(plat::Clase::Conversion,
                      QStringLiteral("'") + texto + QStringLiteral("' no es un valor numérico válido"));
  }
  return numero;
}

// A dialog condition made ready for many records: the condition value is
// read once as the field's type asks.
class Condicion {
 public:
  // The codes 'I', 'T' and 'U' always compare as text. Otherwise a date field parses its condition
  // now, numeric fields read it as a number (both can throw before any record is seen), and any
  // other type compares bytes. The bytes are kept in every case.
  Condicion(QChar codigo, const QString& condicion, db::TipoDato tipo) : codigo_(codigo), texto_(condicion) {
    const bool porTexto = codigo == u'I' || codigo == u'T' || codigo == u'U';
    if (porTexto) {
      clase_ = Clase::Texto;
    } else if (tipo == db::TipoDato::Fecha) {
      clase_ = Clase::Fecha;
      fecha_ = FechaOError(condicion);
    } else if (tipo == db::TipoDato::Entero || tipo == db::TipoDato::Flotante || tipo == db::TipoDato::Moneda) {
      clase_ = Clase::Numero;
      numero_ = NumeroOError(condicion);
    }
    bytes_ = fs::ACp1252(condicion);
  }

  bool Cumple(const QString& valor) const {
    switch (clase_) {
      case Clase::Fecha: {
        // An empty record date counts as 01/01/1980: with '<' and the condition 01/01/2000 it
        // passes, and with '>' it fails.
        const QDate fecha = FechaOError(valor.isEmpty() ? QStringLiteral("01/01/1980") : valor);
        return CumpleComparacion(fecha < fecha_ ? -1 : fecha > fecha_ ? 1 : 0, codigo_);
      }
      case Clase::Numero: {
        // Record numbers go through ValorReal and are not checked like the condition value.
        const double numero = ValorReal(valor);
        return CumpleComparacion(numero < numero_ ? -1 : numero > numero_ ? 1 : 0, codigo_);
      }
      case Clase::Texto: break;
    }
    const QByteArray v = fs::ACp1252(valor);
    switch (codigo_.unicode()) {
      // An empty condition with 'I' passes every value, but with 'T' or 'U' it passes none.
      case u'I': return v.startsWith(bytes_);
      case u'T': return !bytes_.isEmpty() && v.endsWith(bytes_);
      case u'U': {
        if (bytes_.isEmpty()) return false;
        qsizetype saltos = 0;
        while (saltos < bytes_.size() && bytes_[saltos] == '?') ++saltos;
        if (saltos == 0) return v.contains(bytes_);
        const QByteArrayView resto = QByteArrayView(bytes_).sliced(saltos);
        return v.size() >= saltos + resto.size() && QByteArrayView(v).sliced(saltos, resto.size()) == resto;
      }
      // The remaining codes compare the whole values byte by byte.
      default: return CumpleComparacion(v.compare(bytes_), codigo_);
    }
  }

 private:
  enum class Clase { Texto, Fecha, Numero };
  Clase clase_ = Clase::Texto;
  QChar codigo_;
  QString texto_;
  QByteArray bytes_;
  QDate fecha_;
  double numero_ = 0;
};

// A key or column expression bound to the fields of the dataset.
class Expresion {
 public:
  // Unknown fields give the table layer's NoExiste, except inside a "%"
  // key, which then reads as empty.
  Expresion(db::Dataset& ds, const QString& texto, bool esLlave) {
    if (texto.isEmpty()) {
      clase_ = Clase::Vacia;
    } else if (esLlave && texto.startsWith(u'%')) {
      clase_ = Clase::Prefijo;
      if (texto.size() > 1 && texto[1].isDigit()) {
        largo_ = texto[1].digitValue();
        campo_ = ds.FindField(texto.mid(2));
      }
    } else if (texto.startsWith(u'&')) {
      clase_ = Clase::Aritmetica;
      CompilaAritmetica(ds, texto);
    } else {
      clase_ = Clase::Campo;
      campo_ = &ds.FieldByName(texto);
    }
  }

  QString Valor() const {
    switch (clase_) {
      case Clase::Vacia: return QString();
      // Date fields go through the per-day cache; other fields are read fresh each time.
      case Clase::Campo: return campo_->Tipo() == db::TipoDato::Fecha ? TextoFecha() : campo_->AsString();
      case Clase::Prefijo:
        if (!campo_) return QString();
        try {
          // A field that fails to read gives an empty key part instead of stopping the run.
          return campo_->AsString().left(largo_);
        } catch (const std::exception&) {
          return QString();
        }
      case Clase::Aritmetica: break;
    }
    // The text depends on the operands' numbers alone: numbers that come
    // again (the same price and quantity on many lines) are written and
    // evaluated once.
    Operandos operandos;
    for (const Pieza& p : piezas_) {
      if (!p.campo) continue;
      // Up to kMaximo field operands are collected. A fifth sets cuenta to −1, which switches to
      // caching by the assembled text.
      if (operandos.cuenta == Operandos::kMaximo) {
        operandos.cuenta = -1;  // too many to keep by their numbers
        break;
      }
      operandos.numeros[static_cast<std::size_t>(operandos.cuenta++)] = p.campo->AsFloat();
    }
    if (operandos.cuenta >= 0) {
      if (const auto it = porNumeros_.find(operandos); it != porNumeros_.end()) return it->second;
    }
    QString armado;
    std::size_t k = 0;
    for (const Pieza& p : piezas_) {
      // The numbers go in the same order they were collected, which is why k can walk them.
      if (!p.campo) armado += p.texto;
      else armado += TextoReal(operandos.cuenta >= 0 ? operandos.numeros[k++] : p.campo->AsFloat());
    }
    if (operandos.cuenta >= 0) {
      QString valor = Evalua(armado);
      // The cache is emptied whole once it holds kValoresGuardados entries, which bounds its
      // memory.
      if (static_cast<qsizetype>(porNumeros_.size()) >= kValoresGuardados) porNumeros_.clear();
      porNumeros_.emplace(operandos, valor);
      return valor;
    }
    // Too many operands: the value kept by its text.
    if (const auto it = valores_.constFind(armado); it != valores_.cend()) return *it;
    QString valor = Evalua(armado);
    if (valores_.size() >= kValoresGuardados) valores_.clear();
    valores_.insert(armado, valor);
    return valor;
  }

 private:
  enum class Clase { Vacia, Campo, Prefijo, Aritmetica };
  // A date field's text; the few dates of a run are written once each.
  QString TextoFecha() const {
    const QVariant v = campo_->Value();
    // Values that are not dates, such as nulls, are not cached.
    if (v.typeId() != QMetaType::QDate) return campo_->AsString();
    const qint64 dia = v.toDate().toJulianDay();
    if (const auto it = fechas_.constFind(dia); it != fechas_.cend()) return *it;
    if (fechas_.size() >= kValoresGuardados) fechas_.clear();
    return *fechas_.insert(dia, campo_->AsString());
  }

  struct Pieza {
    QString texto;
    db::Campo* campo = nullptr;  // a field's number instead of the text
  };

  // "%" and "&" separate and are dropped, "(" is copied; a word runs up to
  // "/", "*", "-", "+", ")" or the last character, which is never part of
  // it. A word that reads as a number stays a number, any other names a
  // field; the ending character follows it.
  void CompilaAritmetica(db::Dataset& ds, const QString& texto) {
    QString palabra;
    const auto termina = [&](QChar fin) {
      if (!palabra.isEmpty()) {
        double numero = 0;
        if (LeeReal(palabra, numero)) piezas_.push_back({TextoReal(numero)});
        else piezas_.push_back({QString(), &ds.FieldByName(palabra)});
        palabra.clear();
      }
      if (fin != u'&' && fin != u'%') piezas_.push_back({QString(fin)});
    };
    // "&PRECIO*CANTIDAD&" gives [field PRECIO, "*", field CANTIDAD]: the first '&' is dropped, '*'
    // ends PRECIO, and the last '&' ends CANTIDAD without being added. "&A+1" gives [field A, "+",
    // "1"].
    for (qsizetype i = 0; i < texto.size(); ++i) {
      const QChar c = texto[i];
      const bool ultimo = i == texto.size() - 1;
      if (c == u'(' && !ultimo) {
        piezas_.push_back({QStringLiteral("(")});
      } else if (ultimo || c == u'/' || c == u'*' || c == u'-' || c == u'+' || c == u')') {
        termina(c);
      } else if (c != u'%' && c != u'&') {
        palabra += c;
      }
    }
    for (const Pieza& p : piezas_) {
      // Only when some text piece holds "(", ")" or ";" does the text go through
      // ResuelveParentesis before evaluation.
      if (p.texto.contains(u'(') || p.texto.contains(u')') || p.texto.contains(u';')) conParentesis_ = true;
    }
  }

  Clase clase_ = Clase::Vacia;
  db::Campo* campo_ = nullptr;
  int largo_ = 0;
  std::vector<Pieza> piezas_;
  bool conParentesis_ = false;
  // 65536 entries per cache.
  static constexpr qsizetype kValoresGuardados = 1 << 16;
  QString Evalua(const QString& armado) const {
    return EvaluaAritmetica(conParentesis_ ? ResuelveParentesis(armado) : armado);
  }
  mutable QHash<QString, QString> valores_;  // arithmetic text -> its value
  // The numbers of the field operands, compared by their bytes.
  struct Operandos {
    static constexpr int kMaximo = 4;
    // Zero-initialised so that unused slots compare and hash equal across calls.
    std::array<double, kMaximo> numeros{};
    int cuenta = 0;
    bool operator==(const Operandos& o) const {
      // Compares by bytes, so 0.0 and -0.0 count as different keys. This agrees with
      // HashOperandos, which hashes the same bytes.
      return cuenta == o.cuenta && std::memcmp(numeros.data(), o.numeros.data(), sizeof numeros) == 0;
    }
  };
  struct HashOperandos {
    std::size_t operator()(const Operandos& o) const {
      return std::hash<std::string_view>{}(
          std::string_view(reinterpret_cast<const char*>(o.numeros.data()), sizeof o.numeros));
    }
  };
  mutable std::unordered_map<Operandos, QString, HashOperandos> porNumeros_;
  mutable QHash<qint64, QString> fechas_;    // Julian day -> the date field's text
};

QString LetraColumna(db::Dataset& ds, const QString& expresion) {
  // A column with no expression types as "x", arithmetic as "f", and a field by its type letter;
  // an unknown field throws.
  if (expresion.isEmpty()) return QStringLiteral("x");
  if (expresion.startsWith(u'&')) return QStringLiteral("f");
  return LetraTipoCampo(TipoCampoDe(ds.FieldByName(expresion).Tipo()));
}

void QuitaRango(db::Dataset& ds) {
  // Only an active table has a range to drop; other datasets are left as they are.
  if (auto* tabla = qobject_cast<db::Tabla*>(&ds); tabla && tabla->Active()) tabla->CancelRange();
}

// The key range on the dataset's current index, when both keys are given
// and in order; otherwise, or when the range cannot be set, none.
void AplicaRango(db::Dataset& ds, const QString& desde, const QString& hasta) {
  auto* tabla = qobject_cast<db::Tabla*>(&ds);
  if (!tabla) return;
  // Keys are compared by their stored bytes. "B" to "A" is out of order and gives no range; a
  // SetRange failure is swallowed and also gives none.
  if (!desde.isEmpty() && !hasta.isEmpty() && ComparaTextos(desde, hasta) <= 0) {
    try {
      tabla->SetRange({desde}, {hasta});
      return;
    } catch (const plat::Error&) {
    }
  }
  tabla->CancelRange();
}

// The result of a run that did not end: no rows for the viewer.
void BorraResultadoReporte() {
  for (const QString& nombre : {kArchivoFinal, kArchivoEtiquetas, kArchivoAnchos}) BorraArchivoReporte(nombre);
}

// The dialog's conditions of a run, bound to the dataset.
class CondicionesDialogo {
 public:
  // The connector word "O" makes any one condition enough; any other word requires all of them.
  CondicionesDialogo(db::Dataset& ds, const CondicionesReporte& dialogo) : o_(dialogo.conector == u"O") {
    for (const CondicionReporte& c : dialogo.condiciones) {
      // No field, or an operator word CodigoOperador did not know: no condition.
      if (c.campo.isEmpty() || c.campo == u"X" || c.codigo.isEmpty()) continue;
      db::Campo& campo = ds.FieldByName(c.campo);
      // Built now, so a bad date or number in a condition stops the run before the walk.
      activas_.push_back({&campo, Condicion(c.codigo[0], c.valor, campo.Tipo()), {}});
    }
  }

  // With "O" one condition must hold, otherwise all of them.
  bool Cumple() {
    for (Activa& a : activas_) {
      try {
        a.valor = a.campo->AsString();
      } catch (const std::exception&) {
        // A value that cannot be read keeps the previous record's.
      }
      // With "Y" the walk returns false at the first failing condition, and with "O" it returns
      // true at the first one that holds. Reaching the end means all held for "Y", or none held
      // for "O". With no active conditions, "O" also passes.
      if (a.condicion.Cumple(a.valor) == o_) return o_;
    }
    return !o_ || activas_.empty();
  }

 private:
  struct Activa {
    db::Campo* campo;
    Condicion condicion;
    QString valor;
  };
  bool o_;
  std::vector<Activa> activas_;
};

// A currency's rate as an amount; 0 when it is no number.
Dinero TasaDe(const TRegistroMoneda& moneda) { return Dinero::Lee(moneda.Campos[MonedaValor]).value_or(Dinero()); }

// The currency rates of a run, read once.
class Tasas {
 public:
  QString De(const QString& moneda) {
    // The rates are read on the first request only. For a repeated currency name the first record
    // counts, and an unknown currency gives "0".
    if (!leidas_) {
      leidas_ = true;
      for (const TRegistroMoneda& m : MonedasReporte()) {
        const QString& nombre = m.Campos[MonedaDivisa];
        if (!tasas_.contains(nombre)) tasas_.insert(nombre, TasaDe(m).Texto());
      }
    }
    return tasas_.value(moneda, QStringLiteral("0"));
  }

 private:
  bool leidas_ = false;
  QHash<QString, QString> tasas_;
};

}  // namespace

EstadoGenerador& EstadoGeneradorReporte() {
  // One state for the whole program, created on first use.
  static EstadoGenerador estado;
  return estado;
}

void ProcesaReporte(const ArgumentosReporte& a) {
  EstadoGenerador& estado = EstadoGeneradorReporte();
  estado.Argumentos = a;
  DescartaReporteEnCurso();
  db::Dataset& ds = *a.Dataset;
  ds.First();

  TRenglonReporte tipos;
  // The first row holds each column's type letter; it goes through escribe, so a "DC" run notes it
  // too.
  for (int n = 0; n < 8; ++n) tipos.Columnas[n] = LetraColumna(ds, a.Columnas[n]);
  estado.TiposColumnaReporte = tipos.Columnas;
  EscritorRenglones concen(kArchivoConcen);
  // A "DC" run notes the keys as it writes them, for its sort.
  const bool anota = a.Modo == u"DC";
  LlavesReporte llaves;
  const auto escribe = [&](const char* renglon) {
    concen.Escribe(renglon);
    if (anota) llaves.Anota(LlaveRenglon(renglon));
  };
  escribe(tipos.ABytes().constData());

  // Every name is looked up before the walk: an unknown one stops the run
  // whether or not a record reaches it.
  const Expresion llave(ds, a.Llave, true);
  const Expresion texto(ds, a.Texto, false);
  std::vector<Expresion> columnas;
  for (const QString& c : a.Columnas) columnas.emplace_back(ds, c, false);
  struct Conversion {
    QString operador;
    db::Campo* moneda;
  };
  // Only columns with both an operator and an expression are converted. The currency field is
  // looked up now, so an unknown one stops the run early.
  std::vector<std::pair<int, Conversion>> conversiones;
  for (int n = 0; n < 8; ++n) {
    const EstadoGenerador::Conversion& c = estado.ConversionMonedaReporte[n];
    if (!c.Operador.isEmpty() && !a.Columnas[n].isEmpty())
      conversiones.push_back({n, {c.Operador, &ds.FieldByName(c.Campo)}});
  }
  db::Campo* cuarta = a.CampoCondicion.isEmpty() ? nullptr : &ds.FieldByName(a.CampoCondicion);
  // Date filtering applies when some bound is given and the date field is not "f".
  const bool conFechas = !(a.FechaDesde.isEmpty() && a.FechaHasta.isEmpty()) && a.CampoFecha != u"f";
  db::Campo* fecha = conFechas ? &ds.FieldByName(a.CampoFecha) : nullptr;
  const bool rangoFechas = conFechas && !a.FechaDesde.isEmpty() && !a.FechaHasta.isEmpty() &&
                           a.FechaDesde != u"f" && a.FechaHasta != u"f";
  const QDate desde = rangoFechas ? FechaOError(a.FechaDesde) : QDate();
  const QDate hasta = rangoFechas ? FechaOError(a.FechaHasta) : QDate();

  // With no records the walk is skipped, but the closing row and the mode step still run.
  if (ds.RecordCount() >= 1) {
    // The range is set before First, so the walk starts at the range's first record and
    // RecordCount counts only the range.
    AplicaRango(ds, a.LlaveDesde, a.LlaveHasta);
    ds.First();
    std::unique_ptr<CondicionesDialogo> dialogo;
    // HayCondicionesReporte also turns empty condition fields into "X", which CondicionesDialogo
    // skips.
    if (HayCondicionesReporte()) dialogo = std::make_unique<CondicionesDialogo>(ds, CondicionesDialogoReporte());
    AvanceProgreso(0);
    // At least 1, so the percentage never divides by zero.
    const qint64 total = std::max<qint64>(1, ds.RecordCount());
    qint64 contador = 1;
    Tasas tasas;
    // Columns without an expression hold "0" on every row: written once.
    QByteArray plantilla(TRenglonReporte::kTamano, '\0');
    for (int n = 0; n < 8; ++n) {
      if (a.Columnas[n].isEmpty())
        fs::EscribeCadenaCorta(plantilla, TRenglonReporte::PosicionColumna(n), TRenglonReporte::kAnchoColumna,
                               QStringLiteral("0"));
    }
    QByteArray fila = plantilla;
    for (; !ds.Eof(); ds.Next()) {
      bool conserva = !cuarta || CumpleCondicionLlave(cuarta->AsString(), a.CodigoCondicion, a.ValorCondicion);
      if (conserva && conFechas) {
        const QString texto = fecha->AsString();
        conserva = rangoFechas && !texto.isEmpty() && [&] {
          const QDate dia = FechaOError(texto);
          return desde <= dia && dia <= hasta;
        }();
      }
      if (conserva && dialogo) conserva = dialogo->Cumple();
      if (conserva) {
        // Each row starts from the template, so no slot keeps the previous record's text.
        std::copy(plantilla.cbegin(), plantilla.cend(), fila.begin());
        QString valor = llave.Valor().left(kLargoLlave);
        fs::EscribeCadenaCorta(fila, 0, TRenglonReporte::kAnchoLlave, valor.isEmpty() ? kSinLlave : valor);
        fs::EscribeCadenaCorta(fila, TRenglonReporte::kPosicionTexto, TRenglonReporte::kAnchoTexto,
                               texto.Valor().left(kLargoTexto));
        std::array<QString, 8> valores;
        for (int n = 0; n < 8; ++n)
          if (!a.Columnas[n].isEmpty()) valores[n] = columnas[n].Valor().left(kLargoColumna);
        for (const auto& [n, c] : conversiones)
          valores[n] = ConvierteImporteMoneda(valores[n], c.operador, tasas.De(c.moneda->AsString())).Texto();
        for (int n = 0; n < 8; ++n) {
          if (!a.Columnas[n].isEmpty())
            fs::EscribeCadenaCorta(fila, TRenglonReporte::PosicionColumna(n), TRenglonReporte::kAnchoColumna,
                                   valores[n]);
        }
        escribe(fila.constData());
      }
      ++contador;
      // The counter also counts dropped records. With a total of 200, the first record moves the
      // bar to 2 × 100 / 200 = 1%, and it is capped at 100.
      AvanceProgreso(static_cast<int>(std::min<qint64>(100, contador * 100 / total)));
    }
  }
  AvanceProgreso(100);
  // The closing row is always written, even with no records.
  escribe(TRenglonReporte::Cierre().ABytes().constData());
  concen.Cierra();

  if (a.Modo == u"C") {
    // The old final file is removed before "C" sorts and groups, so a failure there leaves no
    // stale result.
    BorraArchivoReporte(kArchivoFinal);
    OrdenaReporte();
    AgrupaReporte();
  } else if (a.Modo == u"D") {
    BorraArchivoReporte(kArchivoFinal);
    RenombraArchivoReporte(kArchivoConcen, kArchivoFinal);
  } else if (a.Modo == u"DC") {
    OrdenaReporteFinal(std::move(llaves));
  } else {
    // A mode the engine does not know leaves no result, never the last run's.
    BorraArchivoReporte(kArchivoFinal);
  }
  // The key range is dropped, so the caller gets the dataset back unfiltered.
  QuitaRango(ds);
}

void GeneraReporte(db::Dataset& dataset, const QString& llaveDesde, const QString& llaveHasta,
                   const QString& campoFecha, const QString& fechaDesde, const QString& fechaHasta,
                   const QString& llave, const QString& texto, const std::array<QString, 8>& columnas,
                   const QString& campoCondicion, const QString& codigoCondicion, const QString& valorCondicion,
                   const QString& modo) {
  const ArgumentosReporte argumentos{&dataset, llaveDesde, llaveHasta,     campoFecha,      fechaDesde,
                                     fechaHasta, llave,   texto,          columnas,        campoCondicion,
                                     codigoCondicion,      valorCondicion, modo};
  EstadoGenerador& estado = EstadoGeneradorReporte();
  estado.Argumentos = argumentos;
  // Rechazada tells callers whether this run was refused for another open report.
  estado.Rechazada = false;
  try {
    const QString carpeta = CarpetaTrabajoReporte();
    if (!fs::ExisteCarpeta(carpeta))
      throw plat::Error(plat::Clase::NoExiste, QStringLiteral("No existe la carpeta de trabajo ") + carpeta);
    // When another report holds the work files, the run is marked refused and the user is told.
    if (!TomaArchivosReporte(true)) {
      estado.Rechazada = true;
      MuestraMensaje(kOtroReporte);
      return;
    }
  } catch (const std::exception& e) {
    ui::MuestraExcepcion(e);
    return;
  }

  std::unique_ptr<TFormaProgreso> propia;
  // An existing progress form is reused; otherwise one is made and freed on return.
  TFormaProgreso* progreso = FormaProgreso();
  if (!progreso) {
    propia = std::make_unique<TFormaProgreso>();
    progreso = propia.get();
  }
  bool empezo = false;
  // Errors drop the range and the result files and are shown, and the progress form closes either
  // way, which ends ShowModal.
  progreso->Tarea = [&] {
    empezo = true;
    try {
      ProcesaReporte(argumentos);
    } catch (const std::exception& e) {
      QuitaRango(dataset);
      BorraResultadoReporte();
      ui::MuestraExcepcion(e);
    }
    progreso->Close();
  };
  progreso->Timer1->start();
  progreso->ShowModal();
  progreso->Timer1->stop();
  // The task captures locals by reference, so it is cleared before they go out of scope.
  progreso->Tarea = nullptr;
  // "Terminar" before the work began: nothing to show, not the last run.
  if (!empezo) BorraResultadoReporte();
}

void EscribeTitulosReporte(const QString& tituloLlave, const QString& tituloTexto,
                           const std::array<QString, 8>& titulosColumnas, const QString&) {
  // Without the work files there is nowhere to write.
  if (!TieneArchivosReporte()) return;
  const EstadoGenerador& estado = EstadoGeneradorReporte();
  // Three title records: the captions, then the mode and column type letters, then the dialog's
  // conditions; the text title goes in slot 1 of all three.
  std::array<TTitulosReporte, 3> r;
  r[0].Textos[0] = tituloLlave;
  r[1].Textos[0] = estado.Argumentos.Modo;
  for (int i = 0; i < 3; ++i) r[i].Textos[1] = tituloTexto;
  for (int n = 0; n < 8; ++n) {
    r[0].Textos[n + 2] = titulosColumnas[n];
    r[1].Textos[n + 2] = estado.TiposColumnaReporte[n];
  }
  // Field, code and value of each condition: slots 0, 4, 7; 2, 5, 8; 3, 6, 9.
  constexpr int kCampo[] = {0, 2, 3};
  const CondicionesReporte& condiciones = CondicionesDialogoReporte();
  for (int n = 0; n < 3; ++n) {
    const CondicionReporte& c = condiciones.condiciones[n];
    // Absent conditions ("X" or empty) leave their slots empty.
    if (c.campo.isEmpty() || c.campo == u"X") continue;
    r[2].Textos[kCampo[n]] = c.campo;
    r[2].Textos[4 + n] = c.codigo;
    r[2].Textos[7 + n] = c.valor;
  }
  EscribeArchivoTitulos(r);
  // The conditions reset to "X", so the next run starts with none.
  FijaCondicionesReporte({}, QStringLiteral("X"), {}, {}, {}, QStringLiteral("X"), {}, {}, {},
                         QStringLiteral("X"), {}, {}, {});
}

void EscribeAnchosReporte(const std::array<quint16, 10>& anchos, int) {
  if (!TieneArchivosReporte()) return;
  TAnchosReporte r;
  r.Anchos = anchos;
  // Written atomically, so a reader never sees a half-written widths file.
  fs::EscribeAtomico(ArchivoTrabajoReporte(kArchivoAnchos), r.ABytes());
}

void FijaConversionMonedaReporte(const std::array<EstadoGenerador::Conversion, 8>& conversiones) {
  EstadoGeneradorReporte().ConversionMonedaReporte = conversiones;
}

bool CumpleCondicionReporte(const QString& valor, QChar codigo, const QString& condicion, db::TipoDato tipo) {
  // Builds the condition once per call, so a bad condition date or number throws here.
  return Condicion(codigo, condicion, tipo).Cumple(valor);
}

bool HayCondicionesReporte() {
  bool hay = false;
  for (CondicionReporte& c : CondicionesDialogoReporte().condiciones) {
    // Marks an empty field as "X", the sign every reader takes for no condition.
    if (c.campo.isEmpty()) c.campo = QStringLiteral("X");
    else hay = true;
  }
  return hay;
}

bool FechaEnRango(const QString& fecha, const QString& desde, const QString& hasta) {
  for (const QString& limite : {desde, hasta}) {
    // A missing or "f" bound, or an empty date, fails the test.
    if (limite.isEmpty() || limite == u"f") return false;
  }
  if (fecha.isEmpty()) return false;
  const QDate dia = FechaOError(fecha);
  return FechaOError(desde) <= dia && dia <= FechaOError(hasta);
}

bool CumpleCondicionLlave(const QString& valor, const QString& codigo, const QString& comparacion) {
  if (codigo == u"X") return true;
  // "!" compares the texts directly, while "=", "<" and ">" compare their stored bytes; any other
  // code fails.
  if (codigo == u"!") return valor != comparacion;
  if (codigo == u"=" || codigo == u"<" || codigo == u">") return CumpleComparacion(ComparaTextos(valor, comparacion), codigo[0]);
  return false;
}

Dinero ConvierteImporteMoneda(const QString& importe, const QString& operador, const QString& tasa) {
  // Empty texts read as 0.
  const Dinero a = Dinero::DeTexto(importe.isEmpty() ? QStringLiteral("0") : importe);
  const Dinero b = Dinero::DeTexto(tasa.isEmpty() ? QStringLiteral("0") : tasa);
  if (operador == u"*") return a * b;
  if (operador == u"+") return a + b;
  if (operador == u"-") return a - b;
  // Any operator but "*", "+", "-" and "/" gives 1.
  if (operador != u"/") return Dinero(1);
  if (b == Dinero()) {
    throw plat::Error(plat::Clase::Conversion,
                      QStringLiteral("No se puede convertir ") + importe + QStringLiteral(" con un tipo de cambio de 0"));
  }
  // The quotient in ten-thousandths, halves away from zero.
  const __int128 numerador = static_cast<__int128>(a.Diezmilesimas()) * Dinero::kEscala * 2;
  const __int128 doble = numerador / b.Diezmilesimas();
  const __int128 cociente = (doble + (doble >= 0 ? 1 : -1)) / 2;
  return Dinero::DeDiezmilesimas(static_cast<std::int64_t>(cociente));
}

Dinero TasaMoneda(const QString& moneda) {
  // The first currency with that name counts; none gives a zero amount.
  for (const TRegistroMoneda& m : MonedasReporte()) {
    if (m.Campos[MonedaDivisa] == moneda) return TasaDe(m);
  }
  return Dinero();
}
