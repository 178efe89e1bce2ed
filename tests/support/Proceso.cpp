#include "support/Proceso.h"

#include "support/RaizPrueba.h"

#include "platform/fs/Falla.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace prueba {
namespace {

constexpr const char* kOpcion = "--rutina-hija";

QMap<QString, RutinaHija>& Rutinas() {
  static QMap<QString, RutinaHija> rutinas;
  return rutinas;
}

}  // namespace

bool RegistraRutinaHija(const char* nombre, RutinaHija rutina) {
  // Two test files of one program naming their routines alike would run the
  // wrong one in the child: stop at start-up instead.
  if (Rutinas().contains(QString::fromLatin1(nombre))) {
    std::fprintf(stderr, "Rutina hija repetida: %s\n", nombre);
    std::abort();
  }
  Rutinas().insert(QString::fromLatin1(nombre), std::move(rutina));
  return true;
}

int EjecutaRutinaHija(int argc, char** argv) {
  if (argc < 3 || std::string(argv[1]) != kOpcion) return -1;
  QCoreApplication app(argc, argv);
  const QString nombre = QString::fromLocal8Bit(argv[2]);
  QStringList argumentos;
  for (int i = 3; i < argc; ++i) argumentos << QString::fromLocal8Bit(argv[i]);
  const auto it = Rutinas().constFind(nombre);
  if (it == Rutinas().constEnd()) {
    std::fprintf(stderr, "rutina hija desconocida: %s\n", argv[2]);
    return 125;
  }
  int r = 124;
  try {
    r = (*it)(argumentos);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rutina hija %s: %s\n", argv[2], e.what());
  }
  // A sweep's whole run (MuereEnCadaEscritura) reads what each pass of the
  // armed point followed.
  if (const QString traza = qEnvironmentVariable("VORLAN_FALLA_TRAZA"); !traza.isEmpty()) {
    QFile archivo(traza);
    if (archivo.open(QIODevice::WriteOnly))
      for (const QByteArray& linea : falla::Trazas()) archivo.write(linea + '\n');
  }
  return r;
}

void AvisaPadre(const QString& linea) {
  std::fputs((linea + u'\n').toUtf8().constData(), stdout);
  std::fflush(stdout);
}

QString EsperaPadre() {
  std::string linea;
  if (!std::getline(std::cin, linea)) return {};
  return QString::fromUtf8(linea.c_str());
}

ProcesoHijo::ProcesoHijo(const QString& rutina, const QStringList& argumentos, Montaje montaje)
    : p_(std::make_unique<QProcess>()), rutina_(rutina) {
  p_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList a = argumentos;
  static int turno = 0;
  const bool otro = montaje == Montaje::Turno ? turno++ % 2 == 0 : montaje == Montaje::Otro;
  if (otro && !qEnvironmentVariableIsEmpty("VORLAN_RED_B")) {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("VORLAN_ROOT"), RaizPrueba::OtroMontaje(entorno.value(QStringLiteral("VORLAN_ROOT"))));
    p_->setProcessEnvironment(entorno);
    for (QString& x : a) x = RaizPrueba::OtroMontaje(x);
  }
  p_->start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(kOpcion), rutina} + a);
  if (!p_->waitForStarted(10000)) ADD_FAILURE() << "no arrancó la rutina hija " << rutina.toStdString();
}

ProcesoHijo::~ProcesoHijo() {
  if (p_->state() != QProcess::NotRunning) Mata();
}

QString ProcesoHijo::EsperaLinea(int ms) {
  while (!p_->canReadLine()) {
    if (p_->state() == QProcess::NotRunning || !p_->waitForReadyRead(ms)) {
      if (p_->canReadLine()) break;
      ADD_FAILURE() << "la rutina hija " << rutina_.toStdString() << " no escribió la línea esperada";
      return {};
    }
  }
  return QString::fromUtf8(p_->readLine()).trimmed();
}

void ProcesoHijo::Envia(const QString& linea) {
  p_->write((linea + u'\n').toUtf8());
  p_->waitForBytesWritten(5000);
}

int ProcesoHijo::Espera(int ms) {
  if (!p_->waitForFinished(ms) && p_->state() != QProcess::NotRunning) {
    ADD_FAILURE() << "la rutina hija " << rutina_.toStdString() << " no terminó";
    Mata();
    return -1;
  }
  if (p_->exitStatus() != QProcess::NormalExit) {
    ADD_FAILURE() << "la rutina hija " << rutina_.toStdString() << " terminó de forma anormal";
    return -1;
  }
  return p_->exitCode();
}

bool ProcesoHijo::EsperaQueMuera(int ms) {
  if (!p_->waitForFinished(ms) && p_->state() != QProcess::NotRunning) {
    ADD_FAILURE() << "la rutina hija " << rutina_.toStdString() << " no se detuvo";
    Mata();
    return false;
  }
  if (p_->exitStatus() != QProcess::CrashExit) {
    ADD_FAILURE() << "la rutina hija " << rutina_.toStdString() << " terminó sola (código " << p_->exitCode() << ")";
    return false;
  }
  return true;
}

bool ProcesoHijo::Termino() { return p_->state() == QProcess::NotRunning || p_->waitForFinished(0); }

std::optional<int> ProcesoHijo::EsperaFin(int ms) {
  if (!p_->waitForFinished(ms) && p_->state() != QProcess::NotRunning) {
    ADD_FAILURE() << "la rutina hija " << rutina_.toStdString() << " no terminó";
    Mata();
    return std::nullopt;
  }
  if (p_->exitStatus() != QProcess::NormalExit) return std::nullopt;
  return p_->exitCode();
}

bool ProcesoHijo::EsperaQueSeDetenga(int ms) {
  QElapsedTimer reloj;
  reloj.start();
  while (reloj.elapsed() < ms && p_->state() != QProcess::NotRunning) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(Pid()));
    if (f.open(QIODevice::ReadOnly)) {
      const QByteArray stat = f.readAll();
      const qsizetype fin = stat.lastIndexOf(')');
      if (fin > 0 && stat.mid(fin + 2, 1) == "T") return true;
    }
    QThread::msleep(2);
  }
  ADD_FAILURE() << "la rutina hija " << rutina_.toStdString() << " no se detuvo en su pausa";
  return false;
}

void ProcesoHijo::Reanuda() { ::kill(static_cast<pid_t>(Pid()), SIGCONT); }

void ProcesoHijo::Mata() {
  p_->kill();
  p_->waitForFinished(10000);
}

qint64 ProcesoHijo::Pid() const { return p_->processId(); }

namespace {

// A pass never reached: the run goes whole.
constexpr int kNunca = 1 << 30;
// About one pass in kParte of each kind beyond its first is a kill run.
constexpr int kParte = 4;

// The passes of a point a sweep stops at, of its `trazas` (one per pass,
// falla::Trazas) up to `hasta`: the first of every kind, the last, and
// about one in `parte` of the others, drawn with `semilla`; every one with
// `parte` 1. In order, from 1.
QList<int> PasadasDeMuestra(const QList<QByteArray>& trazas, int hasta, quint32 semilla, int parte) {
  QRandomGenerator azar(semilla);
  QSet<QByteArray> vistas;
  QList<int> r;
  for (int pasada = 1; pasada <= hasta; ++pasada) {
    const QByteArray traza = trazas.value(pasada - 1);
    const bool nueva = !vistas.contains(traza);
    vistas.insert(traza);
    // Drawn for every pass, so what one pass gets does not depend on the
    // kinds before it.
    const bool sorteada = azar.bounded(parte) == 0;
    if (nueva || sorteada || pasada == hasta) r << pasada;
  }
  return r;
}

quint32 Semilla(const QString& rutina, const QString& punto) {
  quint32 h = 2166136261u;  // FNV-1a: the same on every run and machine
  for (const char c : (rutina + u'|' + punto).toUtf8()) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

}  // namespace

int MuereEnCadaEscritura(const QString& raiz, const QString& rutina, const QStringList& argumentos,
                         const QList<PuntoDeFalla>& puntos, const std::function<void(bool murio)>& revisa,
                         int maxPasadas) {
  // Files written before the sweep and untouched since are not copied again
  // (a second's margin: file times are coarser than the clock).
  const QDateTime intactosAntes = QDateTime::currentDateTime().addSecs(-1);
  QTemporaryDir aparte;
  const QString copia = QDir(aparte.path()).absoluteFilePath("inicial");
  RaizPrueba::CopiaArbol(raiz, copia);
  const bool completo = qEnvironmentVariable("VORLAN_BARRIDO") == QStringLiteral("completo");
  const QString traza = QDir(aparte.path()).absoluteFilePath("traza");

  // Runs the operation from the company as it was kept, its point armed at
  // `pasada`; whether it died. nullopt when it did not say it was armed.
  const auto corre = [&](int punto, int pasada) -> std::optional<bool> {
    RaizPrueba::CopiaArbol(copia, raiz, intactosAntes);
    QStringList a = argumentos;
    if (!puntos[punto].punto.isEmpty()) a << puntos[punto].punto;
    a << QString::number(pasada);
    if (pasada == kNunca) qputenv("VORLAN_FALLA_TRAZA", QFile::encodeName(traza));
    ProcesoHijo estacion(rutina, a);
    qunsetenv("VORLAN_FALLA_TRAZA");
    if (estacion.EsperaLinea(60000) != QStringLiteral("ARMADO")) return std::nullopt;
    return !estacion.EsperaFin().has_value();
  };

  int encontradas = 0;
  for (qsizetype i = 0; i < puntos.size(); ++i) {
    const int punto = static_cast<int>(i);
    const PuntoDeFalla& p = puntos[i];
    QList<int> pasadas = p.pasadas;
    // The whole run: the point's passes and what each follows, and the
    // company as the operation leaves it, kept for its check after the kills.
    QString final;
    QList<QByteArray> trazas;
    if (pasadas.isEmpty()) {
      SCOPED_TRACE((p.punto + QStringLiteral(" entera")).toStdString());
      const std::optional<bool> murio = corre(punto, kNunca);
      if (!murio) return encontradas;
      EXPECT_FALSE(*murio) << "the operation died with its pass never reached";
      QFile archivo(traza);
      if (archivo.open(QIODevice::ReadOnly)) {
        const QByteArray todo = archivo.readAll();
        if (!todo.isEmpty()) trazas = todo.chopped(1).split('\n');
      }
      archivo.remove();
      final = QDir(aparte.path()).absoluteFilePath(QStringLiteral("final"));
      RaizPrueba::CopiaArbol(raiz, final);
      const int hasta = static_cast<int>(std::min<qsizetype>(trazas.size(), maxPasadas));
      encontradas += hasta;
      pasadas = PasadasDeMuestra(trazas, hasta, Semilla(rutina, p.punto), completo ? 1 : kParte);
    }
    for (const int pasada : pasadas) {
      SCOPED_TRACE((p.punto + u' ' + QString::number(pasada)).toStdString());
      const std::optional<bool> murio = corre(punto, pasada);
      if (!murio) return encontradas;
      if (*murio && !p.pasadas.isEmpty()) ++encontradas;
      if (!*murio && !p.pasadas.isEmpty()) ADD_FAILURE() << "the operation ended before the point";
      revisa(*murio);
    }
    if (!final.isEmpty() && trazas.size() < maxPasadas) {
      SCOPED_TRACE((p.punto + QStringLiteral(" entera")).toStdString());
      RaizPrueba::CopiaArbol(final, raiz, intactosAntes);
      revisa(false);
    }
  }
  RaizPrueba::CopiaArbol(copia, raiz, intactosAntes);
  return encontradas;
}

bool SoloDiceTerminado(const QStringList& mensajes) {
  static const QRegularExpression terminado(
      QStringLiteral("^(La|Los|El) .+ se termin(ó|aron) (de guardar )?al reiniciar$"));
  return mensajes.isEmpty() || (mensajes.size() == 1 && terminado.match(mensajes[0]).hasMatch());
}

}  // namespace prueba
