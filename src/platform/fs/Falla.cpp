#include "platform/fs/Falla.h"

#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <csignal>
#include <unistd.h>

#include <set>

namespace falla {
namespace {

struct Armado {
  QMutex mutex;
  QByteArray punto;
  int vez = 0;
  int pasadas = 0;
  int fallas = 0;  // passes that throw from the n-th on; 0: the n-th pass stops
  bool pausa = false;  // the n-th pass pauses instead of stopping for good
  // What each pass of the armed point followed (Trazas), and the tables
  // written since its last pass.
  QList<QByteArray> trazas;
  std::set<QByteArray> desdeUltima;
};

// A table written while a point is armed: noted for the armed point's next
// pass.
void Anota(Armado& a, const QByteArray& que) {
  if (a.desdeUltima.size() < 64) a.desdeUltima.insert(que);
}

// A pass of the armed point: what it followed is kept.
int Cuenta(Armado& a) {
  QByteArray traza;
  for (const QByteArray& q : a.desdeUltima) traza += (traza.isEmpty() ? "" : " ") + q;
  a.trazas << traza;
  a.desdeUltima.clear();
  return ++a.pasadas;
}

Armado& Estado() {
  static Armado a;
  return a;
}

void ArmaDesdeEntorno() {
  const QByteArray valor = qgetenv("VORLAN_FALLA");
  if (valor.isEmpty()) return;
  const int arroba = valor.lastIndexOf('@');
  bool ok = false;
  const int vez = arroba > 0 ? valor.mid(arroba + 1).toInt(&ok) : 1;
  Arma(QString::fromUtf8(arroba > 0 && ok ? valor.left(arroba) : valor), ok ? vez : 1);
}

const bool kDelEntorno = (ArmaDesdeEntorno(), true);

}  // namespace

namespace detalle {

std::atomic<bool> armado{false};

bool Toca(const char* punto) {
  Armado& a = Estado();
  QMutexLocker l(&a.mutex);
  if (a.fallas > 0 || a.punto != punto) return false;
  return Cuenta(a) == a.vez;
}

void PasaTabla(const char* punto, const QString& tabla) {
  Armado& a = Estado();
  QMutexLocker l(&a.mutex);
  const QByteArray nombre(punto);
  const bool es = a.punto == nombre ||
                  (a.punto.startsWith(nombre + ':') &&
                   QString::fromUtf8(a.punto.mid(nombre.size() + 1)).compare(tabla, Qt::CaseInsensitive) == 0);
  if (!es) {
    Anota(a, tabla.toUpper().toUtf8());
    return;
  }
  const int pasada = Cuenta(a);
  if (a.fallas == 0) {
    if (pasada != a.vez) return;
    const bool pausa = a.pausa;
    l.unlock();
    if (!pausa) Muere();
    ::raise(SIGSTOP);
    return;
  }
  if (pasada >= a.vez && pasada < a.vez + a.fallas)
    throw plat::Error(plat::Clase::Io, QStringLiteral("Falla provocada en ") + QString::fromUtf8(a.punto));
}

void Muere() {
  ::kill(::getpid(), SIGKILL);
  ::_exit(137);  // not reached
}

bool EnPausa() {
  Armado& a = Estado();
  QMutexLocker l(&a.mutex);
  return a.pausa;
}

void Detente() {
  if (!EnPausa()) Muere();
  ::raise(SIGSTOP);
}

}  // namespace detalle

void Arma(const QString& punto, int vez) {
  (void)kDelEntorno;
  Armado& a = Estado();
  QMutexLocker l(&a.mutex);
  a.punto = punto.toUtf8();
  a.vez = vez;
  a.pasadas = 0;
  a.fallas = 0;
  a.pausa = false;
  a.trazas.clear();
  a.desdeUltima.clear();
  detalle::armado.store(true);
}

void ArmaError(const QString& punto, int vez, int veces) {
  Arma(punto, vez);
  Armado& a = Estado();
  QMutexLocker l(&a.mutex);
  a.fallas = veces > 0 ? veces : 1;
}

void ArmaPausa(const QString& punto, int vez) {
  Arma(punto, vez);
  Armado& a = Estado();
  QMutexLocker l(&a.mutex);
  a.pausa = true;
}

void Desarma() {
  Armado& a = Estado();
  QMutexLocker l(&a.mutex);
  a.punto.clear();
  detalle::armado.store(false);
}

QList<QByteArray> Trazas() {
  Armado& a = Estado();
  QMutexLocker l(&a.mutex);
  return a.trazas;
}

}  // namespace falla
