#include "maintenance/respaldo.h"

#include "maintenance/Piezas.h"

#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_fecha.h"
#include "platform/Error.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

using namespace piezas;

// Each file moves the bar forward by 2, capped at its maximum; with a maximum of 100 the bar is
// full after 50 files and stays full.
constexpr int kPasoAvance = 2;
// Names of files not copied per line of the end message.
constexpr int kNombresPorLinea = 4;

// Creates the folder, with its missing parents when `conPadres` (else its
// parent must exist). Throws plat::Error naming the folder when it cannot.
void CreaCarpetaRespaldo(const QString& carpeta, bool conPadres) {
  // The path is converted to local form and then encoded in the system's file-name encoding, so
  // non-ASCII folder names reach the filesystem correctly.
  const std::filesystem::path ruta(QFile::encodeName(fs::Local(carpeta)).toStdString());
  // The error_code overloads do not throw; the error is checked below. A folder that already
  // exists does not count as an error.
  std::error_code error;
  if (conPadres) std::filesystem::create_directories(ruta, error);
  else std::filesystem::create_directory(ruta, error);
  if (error) throw plat::ErrorDeSistema(QStringLiteral("No se pudo crear la carpeta ") + carpeta, error.value());
}

// (1, "tabla", "tablas") gives "1 tabla"; 0 or 3 gives the plural form, such as "0 tablas".
QString CuentaRespaldo(qsizetype n, const char* uno, const char* varios) {
  return QString::number(n) + u' ' + QString::fromUtf8(n == 1 ? uno : varios);
}

// "a, b y c".
QString EnumeraRespaldo(const QStringList& partes) {
  // An empty list gives an empty string and a single part is returned unchanged. Three parts give
  // "a, b y c".
  if (partes.size() <= 1) return partes.join(QString());
  return partes.mid(0, partes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + partes.last();
}

// The end message of a backup: done, or incomplete with the files not
// copied; then what was copied, by kind, the subfolders it took and where
// those that hold another folder come from.
QString MensajeFinal(const ArchivosRespaldo& archivos, const QStringList& noCopiados, const QString& destino) {
  QStringList lineas;
  if (noCopiados.isEmpty()) {
    lineas << kRespaldoTerminado;
  } else {
    lineas << QStringLiteral("Respaldo Incompleto, No se Pudieron Copiar los Archivos:");
    // Splits the names into lines of four, so 9 names take lines of 4, 4 and 1.
    for (qsizetype i = 0; i < noCopiados.size(); i += kNombresPorLinea)
      lineas << noCopiados.mid(i, kNombresPorLinea).join(QStringLiteral(", "));
  }
  // Tables are counted by their .dbf; their memos go with the other files.
  qsizetype tablas = 0, indices = 0, otros = 0;
  // Skips names that were not copied. For the tables list, CLIENTES.dbf, CLIENTES.dbt and
  // VENTAS.dbf count as 2 tables and 1 other file; for the other lists every name counts toward n.
  const auto cuenta = [&](const QVector<ArchivoRespaldo>& lista, qsizetype& n, bool porTabla) {
    for (const ArchivoRespaldo& a : lista) {
      if (noCopiados.contains(a.nombre)) continue;
      if (!porTabla || a.nombre.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) ++n;
      else ++otros;
    }
  };
  cuenta(archivos.tablas, tablas, true);
  cuenta(archivos.indices, indices, false);
  cuenta(archivos.otros, otros, false);
  QStringList carpetas;
  for (const ArchivoRespaldo& a : archivos.Todos()) {
    // Takes the first path segment; only names that contain a backslash, meaning files in a
    // subfolder, add their folder, and each folder is added only once.
    const QString carpeta = a.nombre.section(u'\\', 0, 0);
    if (a.nombre.contains(u'\\') && !noCopiados.contains(a.nombre) && !carpetas.contains(carpeta)) carpetas << carpeta;
  }
  std::sort(carpetas.begin(), carpetas.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  // For example: "Se copiaron 12 archivos en D:\X: 5 tablas, 4 índices y 3 archivos más", where 12
  // is the sum of the three counts.
  QString resumen = QStringLiteral("Se copiaron ") + CuentaRespaldo(tablas + indices + otros, "archivo", "archivos") +
                    QStringLiteral(" en ") + destino + QStringLiteral(": ") +
                    EnumeraRespaldo({CuentaRespaldo(tablas, "tabla", "tablas"), CuentaRespaldo(indices, "índice", "índices"),
                             CuentaRespaldo(otros, "archivo más", "archivos más")});
  if (!carpetas.isEmpty())
    resumen += (carpetas.size() == 1 ? QStringLiteral(", con la carpeta ") : QStringLiteral(", con las carpetas ")) +
               EnumeraRespaldo(carpetas);
  lineas << resumen + u'.';
  // Where each folder goes back to start again from the copy.
  QStringList origenes;
  // Only subfolders that actually received copied files get a "viene de" origin line.
  for (const auto& [carpeta, origen] : archivos.carpetas)
    if (carpetas.contains(carpeta)) origenes << carpeta + QStringLiteral(" viene de ") + origen;
  if (!origenes.isEmpty()) lineas << EnumeraRespaldo(origenes) + u'.';
  return lineas.join(u'\n');
}

// The components of a page that copies from one folder to another.
struct PaginaDeCopia {
  QLineEdit* fuente;
  QLineEdit* destino;
  QProgressBar* avance;
  QToolButton* aceptar;
  QPushButton* cancelar;
};
struct NombresPaginaDeCopia {
  const char *fuente, *destino, *avance, *aceptar, *cancelar;
};

// Both copy pages get the same layout; the object names passed in keep each page's widgets
// distinct.
PaginaDeCopia LlenaPaginaDeCopia(QWidget* pagina, const NombresPaginaDeCopia& nombres) {
  Etiqueta(pagina, QStringLiteral("Directorio Fuente"), {20, 44, 300, 18});
  QLineEdit* fuente = Caja(pagina, nombres.fuente, {20, 64, 390, 24});
  Etiqueta(pagina, QStringLiteral("Directorio Destino"), {20, 96, 300, 18});
  QLineEdit* destino = Caja(pagina, nombres.destino, {20, 116, 390, 24});
  return {fuente, destino, Medidor(pagina, nombres.avance, {20, 154, 390, 22}),
          BotonRapido(pagina, nombres.aceptar, QStringLiteral("&Aceptar"), {110, 200, 100, 32}),
          Boton(pagina, nombres.cancelar, QStringLiteral("&Cancelar"), {230, 200, 100, 32})};
}

}  // namespace

// Day and month are not zero-padded, so the folder name is shorter for single-digit values.
QString CarpetaRespaldoDelDia() {
  const QDate hoy = fs::Hoy();
  return QStringLiteral("C:\\RESPALDOS\\%1-%2-%3").arg(hoy.day()).arg(hoy.month()).arg(hoy.year());
}

QString TextoDiaRespaldo() {
  const QDate hoy = fs::Hoy();
  return QStringLiteral("%1%2%3").arg(hoy.day()).arg(hoy.month()).arg(hoy.year());
}

TFormaRespaldo::TFormaRespaldo(QWidget* owner) : ui::Forma(owner) {
  // Registers this window as the instance that FormaRespaldo() returns.
  ui::InstanciaDe<TFormaRespaldo>() = this;
  setObjectName(QStringLiteral("FormaRespaldo"));
  setWindowTitle(QStringLiteral("Respaldo de Archivos del Sistema"));
  setFixedSize(440, 290);
  QFont negrita = font();
  negrita.setBold(true);

  TabbedNotebook1 = Nombrado(new QTabWidget(this), "TabbedNotebook1");
  TabbedNotebook1->setGeometry(0, 0, 440, 290);
  auto* respaldar = new QWidget;
  auto* restaurar = new QWidget;
  auto* crear = new QWidget;
  TabbedNotebook1->addTab(respaldar, QStringLiteral("Respaldar"));
  TabbedNotebook1->addTab(restaurar, QStringLiteral("Restaurar"));
  TabbedNotebook1->addTab(crear, QStringLiteral("Crear Bases de Datos"));

  // Respaldar.
  Normal = Nombrado(new QRadioButton(QStringLiteral("Normal"), respaldar), "Normal");
  Normal->setGeometry(20, 12, 120, 22);
  // Checked by default, so EjecutarClick runs the normal backup unless Comprimido is selected.
  Normal->setChecked(true);
  Comprimido = Nombrado(new QRadioButton(QStringLiteral("Comprimido"), respaldar), "Comprimido");
  Comprimido->setGeometry(160, 12, 140, 22);
  const PaginaDeCopia copia =
      LlenaPaginaDeCopia(respaldar, {"DirectorioFuente", "DirectorioDestino", "Avance2", "Ejecutar", "BitBtn1"});
  DirectorioFuente = copia.fuente;
  DirectorioDestino = copia.destino;
  Avance2 = copia.avance;
  Ejecutar = copia.aceptar;
  BitBtn1 = copia.cancelar;

  // Restaurar: drawn, with no action.
  const PaginaDeCopia restauracion =
      LlenaPaginaDeCopia(restaurar, {"DirectorioFue", "DirectorioDes", "Avance", "Aceptar", "BitBtn2"});
  DirectorioFue = restauracion.fuente;
  DirectorioDes = restauracion.destino;
  Avance = restauracion.avance;
  Aceptar = restauracion.aceptar;
  BitBtn2 = restauracion.cancelar;

  // Crear Bases de Datos.
  Etiqueta(crear, QStringLiteral("Directorio"), {20, 44, 300, 18});
  Directorio2 = Caja(crear, "Directorio2", {20, 64, 390, 24});
  Avance4 = Medidor(crear, "Avance4", {20, 154, 390, 22});
  BitBtn5 = Boton(crear, "BitBtn5", QStringLiteral("&Iniciar"), {110, 200, 100, 32});
  BitBtn6 = Boton(crear, "BitBtn6", QStringLiteral("&Cancelar"), {230, 200, 100, 32});

  for (QWidget* w : std::initializer_list<QWidget*>{Ejecutar, BitBtn1, Aceptar, BitBtn2, BitBtn5, BitBtn6,
                                                     DirectorioFuente, DirectorioDestino, DirectorioFue,
                                                     DirectorioDes, Directorio2})
    w->setFont(negrita);

  ListaArchivo2 = Nombrado(new QListWidget(this), "ListaArchivo2");
  uno = Nombrado(new QLabel(this), "uno");
  dos = Nombrado(new QLabel(this), "dos");
  ArchivoBases = Nombrado(new QLabel(this), "ArchivoBases");
  // These widgets are hidden but still updated by CopiaLista while files are copied.
  for (QWidget* w : std::initializer_list<QWidget*>{ListaArchivo2, uno, dos, ArchivoBases}) w->hide();

  // The warnings lie below the visible area of the window.
  for (const auto& [texto, arriba] :
       {std::pair{QStringLiteral("Advertencia: Este proceso puede ocasionar la perdida parcial o total de su"), 300},
        std::pair{QStringLiteral("información asegurese de realizarlo correctamente"), 318}}) {
    QLabel* aviso = Etiqueta(this, texto, {10, arriba, 430, 18});
    QPalette paleta = aviso->palette();
    paleta.setColor(QPalette::WindowText, Qt::red);
    aviso->setPalette(paleta);
    aviso->setFont(negrita);
  }

  QString datos;
  LeeLineaConfig(8, datos);
  DirectorioFuente->setText(datos);
  DirectorioDes->setText(datos);
  DirectorioDestino->setText(CarpetaRespaldoDelDia());

  // Only Respaldar's button and "&Iniciar" start work; Restaurar's Aceptar is left unconnected.
  ui::Conecta(Ejecutar, &QToolButton::clicked, this, [this] { EjecutarClick(); });
  ui::Conecta(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
  for (QPushButton* cancelar : {BitBtn1, BitBtn2, BitBtn6}) {
    cancelar->setProperty("Cancel", true);
    // Each of the three cancel buttons closes the window.
    ui::Conecta(cancelar, &QPushButton::clicked, this, [this] { Close(); });
  }
  ui::CentraEnPantalla(*this);
}

void TFormaRespaldo::EjecutarClick() {
  if (Normal->isChecked()) RespaldoNormal();
  else RespaldoComprimido();
}

void TFormaRespaldo::BitBtn5Click() {
  // Forces the normal backup and overwrites Respaldar's target field, which stays changed
  // afterwards. An empty Directorio2 does nothing; the source is still DirectorioFuente.
  Normal->setChecked(true);
  if (Directorio2->text().isEmpty()) return;
  DirectorioDestino->setText(Directorio2->text());
  RespaldoNormal();
}

void TFormaRespaldo::BitBtn3Click() {
  MuestraMensaje(QStringLiteral("Proceso de Regeneración de Indices Terminado"));
  Close();
}

void TFormaRespaldo::RespaldoNormal() {
  RegistraBitacora(LineaBitacora(QStringLiteral("Último Respaldo ")));
  const QString destino = DirectorioDestino->text();
  // The normal backup creates missing parent folders as well; the compressed backup requires the
  // parent folder to exist. A newly created folder is announced by name.
  if (!fs::ExisteCarpeta(destino)) {
    CreaCarpetaRespaldo(destino, true);
    MuestraMensaje(destino);
  }
  CopiaArchivosRespaldo();
}

void TFormaRespaldo::CopiaArchivosRespaldo() {
  Avance2->setValue(0);
  const QString fuente = DirectorioFuente->text();
  // A source that is not there would copy nothing and still end "Terminado".
  if (fuente.trimmed().isEmpty() || !fs::ExisteCarpeta(fuente))
    throw plat::Error(plat::Clase::NoExiste, QStringLiteral("No existe la carpeta ") + fuente);
  const QString destino = DirectorioDestino->text();
  // The target is passed as the folder to exclude, so a target inside the source is never copied
  // into itself.
  const ArchivosRespaldo archivos = ArchivosDelRespaldo(fuente, destino);
  QStringList noCopiados;
  // Copies in order: tables, then indexes, then the rest. Each call refills the hidden list with
  // its own group.
  CopiaLista(archivos.tablas, noCopiados);
  CopiaLista(archivos.indices, noCopiados);
  // What the company needs besides its tables to start again from the
  // copy: users, folios, currencies, settings, the log and its folders.
  CopiaLista(archivos.otros, noCopiados);
  // The window closes only after the end message is dismissed.
  MuestraMensaje(MensajeFinal(archivos, noCopiados, destino));
  Close();
}

void TFormaRespaldo::CopiaLista(const QVector<ArchivoRespaldo>& archivos, QStringList& noCopiados) {
  ListaArchivo2->clear();
  for (const ArchivoRespaldo& a : archivos) ListaArchivo2->addItem(a.nombre);
  const QString destino = DirectorioDestino->text();
  for (const ArchivoRespaldo& a : archivos) {
    const QString copia = fs::Une(destino, a.nombre);
    uno->setText(a.origen);
    dos->setText(copia);
    // fs::CopiaArchivo writes under a temporary name and renames when whole.
    const bool copiado = fs::ExisteCarpeta(destino) &&
                         (!a.nombre.contains(u'\\') || fs::CreaCarpeta(fs::CarpetaDe(copia))) &&
                         fs::CopiaArchivo(a.origen, copia);
    if (copiado) ArchivoBases->setText(a.origen);
    else noCopiados << a.nombre;
    Avance2->setValue(qMin(Avance2->value() + kPasoAvance, Avance2->maximum()));
    // Repaints immediately so the bar moves during this synchronous loop.
    Avance2->repaint();
  }
}

void TFormaRespaldo::RespaldoComprimido() {
  const QString dia = TextoDiaRespaldo();
  RegistraBitacora(LineaBitacora(QStringLiteral("Último Respaldo comprimido ")));
  const QString destino = DirectorioDestino->text();
  if (!fs::ExisteCarpeta(destino)) {
    CreaCarpetaRespaldo(destino, false);
    MuestraMensaje(destino);
  }
  MuestraMensaje(dia);
  QString mensaje;
  try {
    MuestraMensaje(dia);
    QString datos;
    LeeLineaConfig(8, datos);
    Avance2->setValue(0);
    const QString archivo = fs::Une(destino, kArchivoComprimido);
    // The target is excluded so that the archive folder is not packed into itself.
    const ArchivosRespaldo archivos = ArchivosDelRespaldo(datos, destino);
    // The fraction done is scaled to the bar's maximum: 0.5 with a maximum of 100 sets the bar to
    // 50.
    const QStringList fuera = EscribeZip(archivo, archivos.Todos(), [this](double hecho) {
      Avance2->setValue(qRound(hecho * Avance2->maximum()));
      Avance2->repaint();
    });
    // The message names the archive path as the place the files were copied to, and lists the
    // files left out of it.
    mensaje = MensajeFinal(archivos, fuera, archivo);
  } catch (const std::exception&) {
    MuestraMensaje(kErrorCompresion);
    return;
  }
  // No Close here, so the window stays open after a compressed backup.
  MuestraMensaje(mensaje);
}
