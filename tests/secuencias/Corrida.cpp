#include "secuencias/Corrida.h"

#include "secuencias/Empresa.h"
#include "secuencias/Foto.h"
#include "secuencias/Generador.h"
#include "secuencias/Libro.h"

#include "platform/fs/Rutas.h"
#include "pos/otro_equipo_prueba.h"
#include "pos/venta_prueba.h"
#include "shell/LugarTablas.h"
#include "support/Proceso.h"
#include "support/RaizPrueba.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

namespace secuencias {

namespace {

constexpr int kEstaciones = 3;
// The station of the other PC.
constexpr int kEstacionOtroEquipo = 3;

// The shop's clock at a step: 9:00 of its day, a minute more each step.
QDateTime Reloj(const Paso& p, int indice) {
  return QDateTime(QDate(2010, 3, 5).addDays(p.dia - 1), QTime(9, 0)).addSecs(60 * (indice + 1));
}

QString Orden(const Paso& p, int indice) { return Reloj(p, indice).toString(Qt::ISODate) + u' ' + p.Texto(); }

// The stations of a run: child processes, e3 with the other PC's drives.
class Estaciones {
 public:
  explicit Estaciones(const otro_equipo::Equipo& b) : b_(b) {
    for (int e = 1; e <= kEstaciones; ++e) Arranca(e);
  }
  ~Estaciones() {
    for (int e = 1; e <= kEstaciones; ++e) {
      if (!hijos_[e]) continue;
      hijos_[e]->Envia("FIN");
      hijos_[e]->EsperaFin(30000);
    }
  }

  void Arranca(int e) {
    hijos_[e].reset();
    const auto arranca = [&] {
      hijos_[e] = std::make_unique<prueba::ProcesoHijo>("EstacionSecuencia", QStringList{}, prueba::Montaje::Propio);
    };
    if (e == kEstacionOtroEquipo)
      b_.Como(arranca);
    else
      arranca();
    const QString lista = Lee(e);
    if (lista != u"LISTA") ADD_FAILURE() << "[estacion] la estación " << e << " no arrancó: " << lista.toStdString();
  }

  // The next answer of station e: "LISTA", "DETENIDA" or "DIJO:..." ("" when
  // none came).
  QString Lee(int e, int ms = 60000) {
    for (;;) {
      const QString linea = hijos_[e]->EsperaLinea(ms);
      if (linea.isEmpty() || linea == u"LISTA" || linea == u"DETENIDA" || linea.startsWith(u"DIJO:")) return linea;
    }
  }

  QString Pide(int e, const QString& orden) {
    hijos_[e]->Envia(orden);
    return Lee(e);
  }

  void Envia(int e, const QString& orden) { hijos_[e]->Envia(orden); }

  // Whether station e died (a kill of the fault seam) rather than ended.
  bool Murio(int e) { return !hijos_[e]->EsperaFin().has_value(); }

 private:
  const otro_equipo::Equipo& b_;
  std::array<std::unique_ptr<prueba::ProcesoHijo>, kEstaciones + 1> hijos_;
};

// Runs a turn: a step, or a held step and the step that runs while it is
// held. What each station said goes to `dichos`. Returns how many steps of
// the turn ran (a held step that ended before its moment leaves the other
// step to a turn of its own) and whether the second ran while the first was
// held.
std::pair<int, bool> Ejecuta(Estaciones& estaciones, const QList<Paso>& tanda, int indice, QStringList& dichos) {
  const Paso& p = tanda[0];
  const int e = p.estacion;
  switch (p.falla) {
    case Paso::Falla::Ninguna:
    case Paso::Falla::Error:
      dichos << estaciones.Pide(e, Orden(p, indice)).mid(5);
      return {1, false};
    case Paso::Falla::Alto: {
      const QString r = estaciones.Pide(e, Orden(p, indice));
      if (r != u"DETENIDA") {
        // The work ended before the moment.
        dichos << r.mid(5);
        return {1, false};
      }
      QStringList otros;
      for (qsizetype k = 1; k < tanda.size(); ++k)
        otros << estaciones.Pide(tanda[k].estacion, Orden(tanda[k], indice + static_cast<int>(k))).mid(5);
      dichos << estaciones.Pide(e, "SIGUE").mid(5);
      dichos << otros;
      return {static_cast<int>(tanda.size()), tanda.size() > 1};
    }
    case Paso::Falla::Ocupada: {
      // Held from before the window opens until the work ended.
      prueba::ProcesoHijo otra("OcupaTabla", QStringList{CarpetaDeTabla(p.punto), p.punto});
      if (otra.EsperaLinea() != u"LISTO") ADD_FAILURE() << "[estacion] no se pudo ocupar " << p.punto.toStdString();
      dichos << estaciones.Pide(e, Orden(p, indice)).mid(5);
      otra.Envia("fin");
      otra.Espera();
      return {1, false};
    }
    case Paso::Falla::Muere:
    case Paso::Falla::Abandona:
    case Paso::Falla::Remata:
    case Paso::Falla::Reinicia: {
      estaciones.Envia(e, Orden(p, indice));
      const bool murio = estaciones.Murio(e);
      if (!murio) dichos << estaciones.Lee(e, 1000).mid(5);
      estaciones.Arranca(e);
      if (!murio) return {1, false};
      if (p.falla == Paso::Falla::Reinicia) {
        // The dead station's own start finishes its work.
        dichos << QStringLiteral("(murió; al reiniciar: %1)").arg(estaciones.Pide(e, "TERMINA " + p.Ventana()).mid(5));
        return {1, false};
      }
      // Another station, of this PC or the other, opens a window of the
      // dead one's kind: its start finishes the work. Abandoned, the next
      // step runs first on another station, and a third one finishes.
      int otra = e % kEstaciones + 1;
      QString antes;
      const bool despues = p.falla == Paso::Falla::Abandona && tanda.size() > 1;
      if (despues) {
        antes = estaciones.Pide(tanda[1].estacion, Orden(tanda[1], indice + 1)).mid(5);
        if (otra == tanda[1].estacion) otra = otra % kEstaciones + 1;
        if (otra == e) otra = otra % kEstaciones + 1;
      }
      if (p.falla == Paso::Falla::Remata) {
        // The finishing station dies at its own pass of the point; the
        // third one finishes.
        estaciones.Envia(otra, QStringLiteral("TERMINA %1 %2 %3").arg(p.Ventana(), p.punto).arg(p.pasada));
        const bool murioOtra = estaciones.Murio(otra);
        const QString dicho = murioOtra ? QStringLiteral("murió terminándola")
                                        : QStringLiteral("la terminó: ") + estaciones.Lee(otra, 1000).mid(5);
        estaciones.Arranca(otra);
        const int tercera = 1 + 2 + 3 - e - otra;
        dichos << QStringLiteral("(murió; e%1 %2; e%3 la termina: %4)")
                      .arg(otra)
                      .arg(dicho)
                      .arg(tercera)
                      .arg(estaciones.Pide(tercera, "TERMINA " + p.Ventana()).mid(5));
        return {1, false};
      }
      dichos << QStringLiteral("(murió; e%1 la termina%2: %3)")
                    .arg(otra)
                    .arg(despues ? QStringLiteral(" después del paso siguiente") : QString())
                    .arg(estaciones.Pide(otra, "TERMINA " + p.Ventana()).mid(5));
      if (!despues) return {1, false};
      dichos << antes;
      return {2, true};
    }
  }
  return {1, false};
}

// The invariant a failure names ("[...]" at its start), "[estacion]" when
// it names none (a station that did not answer).
QString Invariante(const QString& falla) {
  if (falla.startsWith(u'[') && falla.indexOf(u']') > 0) return falla.left(falla.indexOf(u']') + 1);
  return QStringLiteral("[estacion]");
}

}  // namespace

struct Escenario::Datos {
  QTemporaryDir aparte;
  QString raiz, copia;
  std::unique_ptr<otro_equipo::Equipo> b;
};

Escenario::Escenario() : d_(new Datos) {
  RaizPrueba::CopiaArbol(fs::Local(kPrograma), fs::Local(kOtroPrograma));
  d_->b = std::make_unique<otro_equipo::Equipo>(kOtroPrograma, kDatos);
  d_->raiz = fs::Local("C:\\");
  d_->copia = QDir(d_->aparte.path()).absoluteFilePath("inicial");
  RaizPrueba::CopiaArbol(d_->raiz, d_->copia);
}

Escenario::~Escenario() {
  RaizPrueba::CopiaArbol(d_->copia, d_->raiz);
  delete d_;
}

Resultado Escenario::Corre(const QList<Paso>& pasos) { return Corre(pasos, std::nullopt, 0); }

Resultado Escenario::CorreSemilla(quint32 semilla, int cuantos) { return Corre({}, semilla, cuantos); }

Resultado Escenario::Corre(const QList<Paso>& pasos, std::optional<quint32> semilla, int cuantos) {
  QElapsedTimer reloj;
  reloj.start();
  RaizPrueba::CopiaArbol(d_->copia, d_->raiz);
  Resultado r;
  int turno = 0;
  ::testing::TestPartResultArray fallas;
  {
    ::testing::ScopedFakeTestPartResultReporter interceptor(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &fallas);
    const auto rota = [&] { return fallas.size() > 0; };
    {
      Estaciones estaciones(*d_->b);
      Foto foto = Foto::Toma();
      Libro libro(foto);
      std::optional<Generador> generador;
      if (semilla) generador.emplace(*semilla);
      // The steps drawn or given and not run yet.
      QList<Paso> porCorrer = pasos;
      while (!rota()) {
        if (generador && porCorrer.isEmpty() && r.pasos.size() < cuantos)
          porCorrer = generador->Siguiente(foto, static_cast<int>(r.pasos.size()));
        if (porCorrer.isEmpty()) break;
        QList<Paso> tanda{porCorrer[0]};
        // A held step's next ones (one unless it says more) run while it is
        // held, an abandoned step's next one before its work is finished,
        // when each is of another station and not itself held or killed.
        const int acompanantes = porCorrer[0].falla == Paso::Falla::Alto      ? porCorrer[0].acompanantes
                                 : porCorrer[0].falla == Paso::Falla::Abandona ? 1
                                                                                : 0;
        for (int k = 1; k <= acompanantes && k < porCorrer.size(); ++k) {
          if (porCorrer[k].estacion == porCorrer[0].estacion || porCorrer[k].falla != Paso::Falla::Ninguna) break;
          tanda << porCorrer[k];
        }
        const int indice = static_cast<int>(r.pasos.size());
        turno = indice;
        libro.Antes(foto);
        const auto [corridos, intercalado] = Ejecuta(estaciones, tanda, indice, r.dichos);
        // A work stopped midway (a row another station's held work kept)
        // whose station was told it ends when the window opens again: once
        // the turn is over, the station opens it, as its user would.
        for (int k = 0; k < corridos; ++k) {
          QString& dicho = r.dichos[indice + k];
          if (!dicho.contains(u"se terminará al volver a abrirla") || tanda[k].Ventana().isEmpty()) continue;
          dicho += QStringLiteral(" (al volver a abrirla: %1)")
                       .arg(estaciones.Pide(tanda[k].estacion, "TERMINA " + tanda[k].Ventana()).mid(5));
        }
        tanda = porCorrer.mid(0, corridos);
        porCorrer.remove(0, corridos);
        r.pasos += tanda;
        if (rota()) break;
        foto = Foto::Toma();
        if (qEnvironmentVariableIsSet("VORLAN_SECUENCIAS_VERBOSO")) {
          for (qsizetype i = indice; i < r.pasos.size(); ++i)
            std::fprintf(stderr, "%d. %s  -> %s\n", static_cast<int>(i + 1), qPrintable(r.pasos[i].Texto()),
                         qPrintable(r.dichos.value(i)));
          std::fprintf(stderr, "%s\n\n", qPrintable(foto.Texto()));
        }
        libro.Despues(foto, tanda, intercalado);
      }
      r.foto = foto.Texto();
    }
    // Every station ended: no work is left unfinished.
    if (!rota()) {
      const Foto final = Foto::Toma();
      Libro::RevisaFinal(final);
      r.foto = final.Texto();
    }
  }
  if (fallas.size() > 0) {
    Rotura rotura;
    rotura.paso = static_cast<int>(r.pasos.size()) - 1;
    rotura.turno = turno;
    for (int i = 0; i < fallas.size(); ++i) {
      const ::testing::TestPartResult& f = fallas.GetTestPartResult(i);
      QString texto = QString::fromUtf8(f.message());
      if (texto.startsWith(u"Failed\n")) texto = texto.mid(7);
      rotura.fallas << texto;
    }
    rotura.invariante = Invariante(rotura.fallas.value(0));
    r.rotura = rotura;
  }
  r.segundos = reloj.elapsed() / 1000.0;
  return r;
}

QList<Paso> Escenario::Acorta(QList<Paso> pasos, const QString& invariante, double segundos) {
  QElapsedTimer reloj;
  reloj.start();
  // Whether the steps still break it; the steps up to the break when so.
  const auto rompe = [&](QList<Paso>& candidato) {
    const Resultado r = Corre(candidato);
    if (!r.rotura || r.rotura->invariante != invariante) return false;
    candidato = r.pasos;
    return true;
  };
  int partes = 2;
  while (pasos.size() >= 2 && reloj.elapsed() < segundos * 1000) {
    const qsizetype trozo = (pasos.size() + partes - 1) / partes;
    bool menos = false;
    for (qsizetype desde = 0; desde < pasos.size() && reloj.elapsed() < segundos * 1000; desde += trozo) {
      QList<Paso> candidato = pasos;
      candidato.remove(desde, std::min(trozo, pasos.size() - desde));
      if (candidato.isEmpty() || !rompe(candidato)) continue;
      pasos = candidato;
      partes = std::max(partes - 1, 2);
      menos = true;
      break;
    }
    if (menos) continue;
    if (partes >= pasos.size()) break;
    partes = static_cast<int>(std::min<qsizetype>(pasos.size(), partes * 2));
  }
  // Then each step's fault, and each of its lines but one, when the break
  // stays without them.
  for (qsizetype i = 0; i < pasos.size() && reloj.elapsed() < segundos * 1000; ++i) {
    if (pasos[i].falla != Paso::Falla::Ninguna) {
      QList<Paso> candidato = pasos;
      candidato[i].falla = Paso::Falla::Ninguna;
      if (rompe(candidato)) pasos = candidato;
    }
    for (qsizetype a = pasos[i].argumentos.size() - 1; a >= 0 && reloj.elapsed() < segundos * 1000; --a) {
      QList<Paso> candidato = pasos;
      candidato[i].argumentos.removeAt(a);
      if (candidato[i].Lineas().size() != pasos[i].Lineas().size() - 1 || candidato[i].Lineas().isEmpty()) continue;
      if (rompe(candidato)) pasos = candidato;
    }
  }
  return pasos;
}

QString Firma(const Resultado& r) {
  if (!r.rotura) return {};
  QStringList obras;
  for (int i = r.rotura->turno; i <= r.rotura->paso && i < r.pasos.size(); ++i) {
    const Paso& p = r.pasos[i];
    const QString texto = p.Texto();
    obras << p.obra + (p.falla == Paso::Falla::Ninguna
                           ? QString()
                           : texto.mid(texto.lastIndexOf(u'[')).section(u'#', 0, 0) + u']');
  }
  static const QRegularExpression numeros(QStringLiteral(R"([-\d.,]+)"));
  QString palabras = r.rotura->fallas.value(0).section(u'\n', 0, 0);
  palabras.replace(numeros, QStringLiteral("#"));
  return r.rotura->invariante + u' ' + obras.join(u'+') + QStringLiteral(": ") +
         palabras.mid(r.rotura->invariante.size()).trimmed();
}

QString Literal(const QList<Paso>& pasos) {
  QStringList lineas;
  for (const Paso& p : pasos) lineas << QStringLiteral("      \"%1\",").arg(p.Texto());
  return QStringLiteral("  Reproduce({\n%1\n  });").arg(lineas.join(u'\n'));
}

QString Informe(const std::optional<quint32>& semilla, const Resultado& r, const QList<Paso>& corta) {
  QStringList t;
  if (semilla) t << QStringLiteral("Semilla %1").arg(*semilla);
  if (!r.rotura) return t.join(u'\n');
  const int paso = r.rotura->paso;
  t << QStringLiteral("Se rompió %1 tras el paso %2: %3")
           .arg(r.rotura->invariante)
           .arg(paso + 1)
           .arg(r.pasos.value(paso).Texto());
  t << r.rotura->fallas;
  t << QStringLiteral("La secuencia hasta ahí:");
  for (qsizetype i = 0; i < r.pasos.size(); ++i)
    t << QStringLiteral("  %1. %2  -> %3").arg(i + 1).arg(r.pasos[i].Texto(), r.dichos.value(i));
  t << QStringLiteral("Acortada a %1 pasos (pegue esto en una prueba):").arg(corta.size());
  t << Literal(corta);
  return t.join(u'\n');
}

}  // namespace secuencias
