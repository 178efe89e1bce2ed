#include "foundation/rutinas.h"

#include "foundation/dialogos.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"

#include <QStringList>

#include <map>
#include <unistd.h>

QString CarpetaProgramaRutinas;

namespace {

// The configuration files read while a ConfiguracionDeUnaVez lives on this
// thread, by path (nullopt: no such file); null when none lives.
thread_local std::map<QString, std::optional<QStringList>>* tLeidas = nullptr;

// Line n of a text file that exists: the last of n reads from the top, so
// lines past the end, and n below 1, read as empty texts. Input/output errors
// reach the caller.
QString LineaDeArchivo(const QString& ruta, int n) {
  if (n < 1) return QString();
  const QStringList lineas = fs::LeeLineas(ruta);
  return n <= lineas.size() ? lineas[n - 1] : QString();
}

}  // namespace

QString CarpetaPrograma(const QString& extra) {
  const QString carpeta = fs::CarpetaDelPrograma();
  if (carpeta.size() <= 2) return extra;
  return carpeta + extra;
}

void CarpetaLocal(QString& salida) {
  salida = CarpetaPrograma(QString());
  CarpetaProgramaRutinas = salida;
}

ConfiguracionDeUnaVez::ConfiguracionDeUnaVez() {
  if (tLeidas) return;
  tLeidas = &leidas_;
  propia_ = true;
}

ConfiguracionDeUnaVez::~ConfiguracionDeUnaVez() {
  if (propia_) tLeidas = nullptr;
}

std::optional<QStringList> LineasConfiguracion(const QString& ruta) {
  if (tLeidas) {
    const auto it = tLeidas->find(ruta);
    if (it != tLeidas->end()) return it->second;
  }
  std::optional<QStringList> lineas;
  if (fs::ExisteArchivo(ruta)) lineas = fs::LeeLineas(ruta);
  if (tLeidas) tLeidas->emplace(ruta, lineas);
  return lineas;
}

void ArchivoConfiguracion(QString& salida) {
  const std::optional<QStringList> inicio = LineasConfiguracion(kArchivoInicio);
  if (!inicio) {
    MuestraMensaje(QStringLiteral("El Archivo de Inicio No Existe Revise su configuración"));
    return;
  }
  // Line 1 and then line 2 are read into one variable, so a one-line file
  // leaves line 1's text and a shorter one nothing.
  const QStringList& lineas = *inicio;
  QString linea;
  for (int i = 0; i < 2; ++i) linea = i < lineas.size() ? lineas[i] : QString();
  QString carpeta;
  CarpetaLocal(carpeta);
  salida = carpeta + QStringLiteral("\\") + fs::NombreArchivo(linea);
}

void LeeLineaConfig(int n, QString& salida) {
  QString ruta;
  ArchivoConfiguracion(ruta);
  const std::optional<QStringList> lineas = ruta.isEmpty() ? std::nullopt : LineasConfiguracion(ruta);
  if (!lineas) {
    QString otra;
    ArchivoConfiguracion(otra);
    MuestraMensaje(QStringLiteral("El Archivo ") + otra + QStringLiteral(" No Existe"));
    return;
  }
  salida = n >= 1 && n <= lineas->size() ? (*lineas)[n - 1] : QString();
}

QString LineaDeConfiguracion(int n) {
  QString valor;
  LeeLineaConfig(n, valor);
  return valor;
}

void LeeLineaArchivo(int n, const QString& nombre, QString& salida) {
  const QString ruta = CarpetaProgramaRutinas + QStringLiteral("\\") + nombre;
  if (!fs::ExisteArchivo(ruta)) {
    MuestraMensaje(QStringLiteral("El Archivo ") + nombre + QStringLiteral(" No Existe"));
    return;
  }
  salida = LineaDeArchivo(ruta, n);
}

void AgregaLineaArchivo(bool habilitado, const QString& ruta, const QString& linea) {
  if (!habilitado) return;
  try {
    fs::AgregaLinea(ruta, linea);
  } catch (...) {
    // A history line that cannot be written is not worth stopping for.
  }
}

void NombreComputadora(QString& salida) {
  char nombre[256] = {};
  if (::gethostname(nombre, sizeof nombre - 1) != 0) {
    salida.clear();
    return;
  }
  salida = QString::fromLocal8Bit(nombre).left(15);
}

void ElementoSeparado(const QString& texto, int n, QChar separador, QString& salida) {
  const QString completo = texto + separador;
  int contador = 1;
  QString acumulado;
  for (QChar c : completo) {
    if (c != separador) {
      acumulado += c;
      continue;
    }
    if (contador == n) {
      salida = acumulado;
      return;
    }
    acumulado.clear();
    ++contador;
  }
}

void ElementoComa(const QString& texto, int n, QString& salida) { ElementoSeparado(texto, n, u',', salida); }
