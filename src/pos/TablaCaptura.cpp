#include "pos/TablaCaptura.h"

#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_tablas.h"
#include "platform/Error.h"
#include "platform/db/Bloqueo.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/FuenteDatos.h"
#include "pos/CaptuRap_comun.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The permanent file whose byte n holds station n.
const QString kArchivoEstaciones = QStringLiteral("Estaciones.lck");
constexpr int kUltimaEstacion = 10;

// Told retries of a capture cursor's open after its wait ran out.
constexpr int kReintentosApertura = 3;

// Opens a cursor of a station's capture table. The table is the station's
// alone, so what still holds it is a handle of this process that just
// closed, which a busy network folder's server lets go of late: after the
// table layer's wait the cashier is told and it is tried again.
void AbreCaptura(db::Tabla& t) {
  falla::Punto(captura::puntos::kReabre);
  for (int intento = 0;; ++intento) {
    try {
      t.Open();
      return;
    } catch (const plat::Error& e) {
      if (e.clase() != plat::Clase::EnUso || intento == kReintentosApertura) throw;
      MuestraMensaje(QStringLiteral("La tabla de captura %1 sigue ocupada: la red tarda en soltarla. Se intentará abrirla "
                                    "de nuevo")
                         .arg(t.NombreTabla()));
    }
  }
}

// Opens both cursors again after `paso`, whatever became of it.
template <class Paso>
void ConCursoresCerrados(db::Tabla& deta, db::Tabla& total, Paso&& paso) {
  deta.Close();
  total.Close();
  try {
    paso();
  } catch (...) {
    AbreCaptura(deta);
    AbreCaptura(total);
    throw;
  }
  AbreCaptura(deta);
  AbreCaptura(total);
}

}  // namespace

QString TablaDeEstacion(int estacion) {
  return estacion == 1 ? QStringLiteral("deta.db") : QStringLiteral("deta%1.db").arg(estacion);
}

ui::TColor ColorEstacion(int estacion) {
  switch (estacion) {
    case 2: return ui::clAqua;
    case 3: return ui::clFuchsia;
    case 4: return ui::clGreen;
    case 5: return ui::clOlive;
    case 6: return ui::clPurple;
    case 7: return ui::clWhite;
    case 8: return ui::clYellow;
    case 9: return ui::clTeal;
    case 10: return ui::clSilver;
    case kSinEstacion: return ui::clGray;
    default: return ui::clBtnFace;
  }
}

EstacionCaptura::~EstacionCaptura() { Libera(); }

void EstacionCaptura::Libera() {
  if (!propia_.isEmpty()) db::Tabla::DelProceso(programa_, propia_, false);
  propia_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void EstacionCaptura::Toma(int n) {
  numero_ = n;
  // Nobody else reaches the table while the station is held.
  propia_ = NombreTabla();
  db::Tabla::DelProceso(programa_, propia_, true);
}

bool EstacionCaptura::Prueba(int estacion, bool reemplazaDanada) {
  const QString tabla = TablaDeEstacion(estacion);
  // A table is never its own template.
  const bool propia = tabla.compare(plantilla_, Qt::CaseInsensitive) == 0;
  QString motivo;
  const bool libre = ReclamaTablaPrograma(fd_, estacion, programa_, tabla, propia ? QString() : plantilla_,
                                          reemplazaDanada && !propia, &motivo);
  if (motivo_.isEmpty()) motivo_ = motivo;
  return libre;
}

bool ReclamaTablaPrograma(int fd, qint64 posicion, const QString& programa, const QString& tabla,
                          const QString& plantilla, bool reemplazaDanada, QString* motivo) {
  if (!db::IntentaBloqueo(fd, posicion, db::TipoBloqueo::Exclusivo)) return false;
  const auto abre = [&] {
    try {
      db::Tabla t;
      t.SetCarpeta(programa);
      t.SetNombreTabla(tabla);
      t.SetExclusive(true);
      t.Open();
      if (motivo) motivo->clear();
      return true;
    } catch (const plat::Error& e) {
      // Another program holding it passes it by; anything else is why.
      if (motivo && e.clase() != plat::Clase::EnUso) *motivo = e.mensaje();
      return false;
    }
  };
  const auto copia = [&] {
    if (plantilla.isEmpty()) return;
    try {
      db::Tabla::CopiaArchivos(programa, plantilla, tabla);
    } catch (const plat::Error&) {
    }
  };
  if (!db::Tabla::Existe(programa, tabla)) copia();
  bool libre = abre();
  if (!libre && reemplazaDanada) {
    copia();
    libre = abre();
  }
  if (!libre) db::QuitaBloqueo(fd, posicion);
  return libre;
}

int EstacionCaptura::Reclama(const QString& programa, const QString& plantilla) {
  Libera();
  programa_ = programa;
  plantilla_ = plantilla;
  numero_ = kSinEstacion;
  motivo_.clear();
  const QString ruta = fs::Local(fs::Une(programa, kArchivoEstaciones));
  fd_ = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) throw plat::ErrorDeSistema(QStringLiteral("No se pudo abrir ") + ruta, errno);
  for (int n = 1; n <= kUltimaEstacion; ++n) {
    // Only deta.db is replaced when its probe fails: a numbered table that
    // cannot be opened is passed by.
    if (Prueba(n, n == 1)) {
      Toma(n);
      return n;
    }
  }
  Libera();
  return numero_;
}

bool EstacionCaptura::ReclamaNumero(const QString& programa, int n) {
  Libera();
  programa_ = programa;
  const QString ruta = fs::Local(fs::Une(programa, kArchivoEstaciones));
  fd_ = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ >= 0 && n >= 1 && n <= kUltimaEstacion && db::Tabla::Existe(programa, TablaDeEstacion(n)) &&
      ReclamaTablaPrograma(fd_, n, programa, TablaDeEstacion(n), QString(), false)) {
    Toma(n);
    return true;
  }
  Libera();
  numero_ = 0;
  return false;
}

void EstacionCaptura::CopiaPlantilla() const {
  if (!Tiene() || NombreTabla().compare(plantilla_, Qt::CaseInsensitive) == 0) return;
  try {
    db::Tabla::CopiaArchivos(programa_, plantilla_, NombreTabla());
  } catch (const plat::Error&) {
  }
}

int ReclamaCapturaVentana(EstacionCaptura& estacion, db::Tabla& deta, db::Tabla& total, QWidget& ventana,
                          QWidget* panel, const QString& plantilla) {
  const QString programa = CarpetaPrograma(QString());
  int numero = kSinEstacion;
  try {
    numero = estacion.Reclama(programa, plantilla);
  } catch (const plat::Error& e) {
    MuestraMensaje(e.mensaje());
  }
  for (db::Tabla* t : {&deta, &total}) {
    t->SetCarpeta(programa);
    t->SetNombreTabla(TablaDeEstacion(numero));
  }
  // Why no table could be taken, when it was not that other screens hold
  // them all (the cashier is told next that there is none).
  if (numero == kSinEstacion && !estacion.Motivo().isEmpty()) MuestraMensaje(estacion.Motivo());
  if (numero > 1) {
    ventana.setWindowTitle(ventana.windowTitle() + QStringLiteral("           VENTANA ") + QString::number(numero));
    if (panel) PintaFondo(panel, ColorEstacion(numero));
  }
  return numero;
}

QString NombreEncabezadoTemporal(const QString& archivo, int estacion) {
  const QFileInfo nombre(archivo);
  return nombre.completeBaseName() + QString::number(estacion) + u'.' + nombre.suffix();
}

void CreaEncabezadoTemporal(db::Tabla& encabezado, const QString& carpeta, const QString& archivo, int estacion,
                            const QString& alterna) {
  const QString propio = NombreEncabezadoTemporal(archivo, estacion);
  const QString tempo = QStringLiteral("tempo\\");
  const QString plantilla = tempo + (db::Tabla::Existe(carpeta, tempo + archivo) ? archivo : alterna);
  const QString carpetaAntes = encabezado.Carpeta();
  const QString archivoAntes = encabezado.NombreTabla();
  encabezado.Close();
  try {
    db::Tabla::CopiaArchivos(carpeta, plantilla, propio);
    encabezado.SetCarpeta(carpeta);
    encabezado.SetNombreTabla(propio);
    encabezado.Open();
  } catch (...) {
    encabezado.Close();
    encabezado.SetCarpeta(carpetaAntes);
    encabezado.SetNombreTabla(archivoAntes);
    AbreTabla(encabezado);
    throw;
  }
}

void CompactaTabla(const QString& carpeta, const QString& archivo) { EmpacaTabla(carpeta, archivo); }

void VaciaCaptura(db::Tabla& deta, db::Tabla& total) {
  // The grid follows once the capture is empty, not each row deleted.
  ui::ControlesQuietos quietos(deta);
  deta.First();
  const bool habia = !deta.IsEmpty();
  // Emptied in one write (a kill leaves it whole or empty). When another
  // handle has it open, its rows are deleted one by one and the emptying's
  // error reaches the caller.
  try {
    ConCursoresCerrados(deta, total, [&] { VaciaTabla(deta.Carpeta(), deta.NombreTabla()); });
  } catch (const plat::Error& e) {
    if (e.clase() != plat::Clase::EnUso) throw;
    deta.First();
    while (!deta.IsEmpty()) deta.Delete();
    throw;
  }
  // The lines left the totals.
  if (habia && deta.AfterDelete) deta.AfterDelete(deta);
}

void BorraPartidaYCompacta(db::Tabla& deta, db::Tabla& total, int partida) {
  ConCursoresCerrados(deta, total, [&] { CompactaTabla(deta.Carpeta(), deta.NombreTabla()); });
  deta.First();
  deta.MoveBy(partida - 1);
}

void ReiniciaCaptura(const EstacionCaptura& estacion, db::Tabla& deta, db::Tabla& total) {
  ConCursoresCerrados(deta, total, [&] { estacion.CopiaPlantilla(); });
  VaciaCaptura(deta, total);
}

void TerminaEstacionesMuertas(const QString& programa, int propia, const std::function<QStringList(int)>& diarios,
                              const std::function<void(int, const EstacionCaptura&)>& termina) {
  // The journals are looked for in the folder's listing as the process
  // keeps it (one made in the last second may wait for the next look).
  const QString carpeta = fs::Local(programa);
  for (int n = 1; n <= kUltimaEstacion; ++n) {
    if (n == propia) continue;
    const QStringList archivos = diarios(n);
    if (std::none_of(archivos.begin(), archivos.end(), [&](const QString& a) {
          return !a.isEmpty() && fs::HallaEntradaListada(carpeta, a).has_value();
        }))
      continue;
    EstacionCaptura estacion;
    if (estacion.ReclamaNumero(programa, n)) termina(n, estacion);
  }
}

void ConCapturaDe(db::Tabla& deta, db::Tabla& total, const QString& carpeta, const QString& tabla,
                  const std::function<void()>& paso) {
  if (deta.State() != db::Dataset::Estado::Navegando) deta.Post();
  const QString propiaCarpeta = deta.Carpeta();
  const QString propia = deta.NombreTabla();
  const auto apunta = [&](const QString& donde, const QString& nombre) {
    for (db::Tabla* t : {&deta, &total}) {
      t->Close();
      t->SetCarpeta(donde);
      t->SetNombreTabla(nombre);
    }
    for (db::Tabla* t : {&deta, &total}) AbreCaptura(*t);
  };
  apunta(carpeta, tabla);
  try {
    paso();
  } catch (...) {
    apunta(propiaCarpeta, propia);
    throw;
  }
  apunta(propiaCarpeta, propia);
}

namespace {

// The fact of a journal whose capture table was copied beside it.
const QString kCapturaCopiada = QStringLiteral("@captura");

QString CopiaDe(const UnidadTrabajo& unidad) {
  return fs::Une(fs::CarpetaDe(unidad.Pedida()), trabajos::ArchivoCaptura(fs::NombreArchivo(unidad.Pedida())));
}

}  // namespace

void IniciaDiarioDeEstacion(UnidadTrabajo& unidad, bool copia, db::Tabla& deta, const UnidadTrabajo::Datos& datos,
                            const QString& ventana) {
  if (copia) {
    if (deta.State() != db::Dataset::Estado::Navegando) deta.Post();
    // Written in place: it is read only with a journal begun after it, and a
    // save's journal begins once the copy is whole.
    fs::EscribeEnSitio(CopiaDe(unidad), fs::LeeBytes(fs::Une(deta.Carpeta(), deta.NombreTabla())));
  }
  unidad.Inicia(datos, trabajos::Quien(ventana), copia ? QStringList{kCapturaCopiada} : QStringList());
}

std::pair<QString, QString> CapturaDelDiario(const UnidadTrabajo& unidad, const QString& carpeta, const QString& tabla) {
  const QString carpetaDiario = fs::CarpetaDe(unidad.Pedida());
  if (!unidad.Hecho(kCapturaCopiada) && !trabajos::EsCarpetaDeTrabajos(carpetaDiario)) return {carpeta, tabla};
  const QString copia = CopiaDe(unidad);
  if (!fs::ExisteArchivo(copia)) {
    const QString quien = unidad.Quien().isEmpty() ? QStringLiteral("otra estación") : unidad.Quien();
    throw plat::Error(plat::Clase::NoExiste,
                      QStringLiteral("No se encontró la captura del guardado que %1 dejó a medias").arg(quien));
  }
  return {carpetaDiario, fs::NombreArchivo(copia)};
}

void QuitaCapturaDelDiario(const UnidadTrabajo& unidad) {
  if (unidad.Pendiente() || trabajos::EsCarpetaDeTrabajos(fs::CarpetaDe(unidad.Pedida()))) return;
  fs::BorraArchivo(CopiaDe(unidad));
}
