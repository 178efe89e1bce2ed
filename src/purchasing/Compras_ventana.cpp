// The purchase window's life: showing, the first activation with the claim
// of the capture table, the command states, New, abandoning an edit,
// closing, moving between documents, the quick search and the keys; and
// the small routines the handlers share.

#include "customers/Consultas.h"
#include "foundation/Glyps.h"
#include "foundation/buscar.h"
#include "foundation/cerrar.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_tablas.h"
#include "foundation/rutinas_usuarios.h"
#include "platform/Error.h"
#include "platform/db/Bloqueo.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "platform/ui/Colores.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/ControlesDatos.h"
#include "platform/ui/PuertaModal.h"
#include "platform/ui/RejillaDatos.h"
#include "pos/CaptuRap_comun.h"
#include "pos/TablaCaptura.h"
#include "purchasing/Compras.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"
#include "shell/Moneda.h"
#include "shell/Principa.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Display mask that MuestraSaldoCompra passes to FormatoMascara with the header's balance.
const QString kMascaraSaldo = QStringLiteral("###,##0.00");

// An action whose "pendiente" property is true stays disabled whatever the caller asks. When the
// property is unset, toBool gives false and the flag alone decides.
void Permite(QAction* accion, bool habilitada) {
  accion->setEnabled(habilitada && !accion->property("pendiente").toBool());
}

// The class library's application message box: text, caption and icon,
// through the modal gate.
void CajaMensaje(const QString& texto, const QString& titulo) {
  // The text is registered with the modal gate before the box runs. Carriage returns become
  // newlines, so a message built with "\r" separators still breaks into lines.
  ui::PuertaModal::RegistraMensaje(texto);
  QMessageBox caja(QMessageBox::Question, titulo, QString(texto).replace(u'\r', u'\n'), QMessageBox::Ok);
  caja.setObjectName(QStringLiteral("MessageBox"));
  ui::PuertaModal::EjecutaDialogo(caja, QStringLiteral("MessageBox"));
}

}  // namespace

// --- Support routines.

void TFormaCompras::HabilitaBotonesCompra(bool cambios, bool nuevo, bool guardar, bool cancelaMovimiento,
                                          bool navegador, bool imprimir, bool buscar) {
  // Buttons take their flag directly, while menu actions go through Permite so that a pending
  // action is never re-enabled here.
  BotonCambios->setEnabled(cambios);
  Permite(Modificar1, cambios);
  BotonNuevo->setEnabled(nuevo);
  for (QAction* a : {Nuevo1, Eliminar1, Cancelar1}) Permite(a, nuevo);
  BotonGuardar->setEnabled(guardar);
  Permite(Guardar1, guardar);
  Permite(CancelaMovimiento1, cancelaMovimiento);
  Permite(CancelaMovimiento1, guardar);
  BotonBuscar->setEnabled(buscar);
  BotonImprimir->setEnabled(imprimir);
  Navegador->setEnabled(navegador);
  // Reports, Generate, Search, Payments and the document-type choice follow the inverse of
  // guardar. They are open only while no save is offered, that is, outside an edit.
  for (QAction* a : {Reportes1->menuAction(), Genera1->menuAction(), Buscar1}) Permite(a, !guardar);
  BotonPagos->setEnabled(!guardar);
  TipoDocumento->setEnabled(!guardar);
  // Suggested purchase is disabled on every call, whatever the flags.
  Permite(CompraSugerida1, false);
}

// Status code to caption: empty (or no header) gives "Activa", "G" gives "Pagada", "C" gives
// "Cancelada", and any other code leaves the label blank.
void TFormaCompras::MuestraEstadoCompra() {
  const QString estado = HayEncabezado() ? TablaComprasE->FieldByName(QStringLiteral("STDOC_O")).AsString() : QString();
  const bool cancelada = estado == QStringLiteral("C");
  Estado->setText(estado.isEmpty() ? QStringLiteral("Activa")
                  : estado == QStringLiteral("G") ? QStringLiteral("Pagada")
                  : cancelada ? QStringLiteral("Cancelada")
                              : QString());
  // A cancelled document keeps New, Print, Search and the navigator but loses Changes. Every other
  // state gets the normal browsing set.
  if (cancelada) HabilitaBotonesCompra(false, true, false, true, true, true, true);
  else HabilitaBotonesCompra(true, true, false, false, true, true, true);
  MuestraSaldoCompra();
}

void TFormaCompras::MuestraSaldoCompra() {
  // A cancelled receipt owes nothing, whatever balance its header kept.
  const bool vigente =
      HayEncabezado() && TablaComprasE->FieldByName(QStringLiteral("STDOC_O")).AsString() != QStringLiteral("C");
  // With no header the balance shows as 0.
  const double saldo = vigente ? TablaComprasE->FieldByName(QStringLiteral("SALDO_O")).AsFloat() : 0;
  LabelSaldo->setText(QStringLiteral("Saldo ") + FormatoMascara(kMascaraSaldo, saldo));
}

void TFormaCompras::NavegaConTeclas(int tecla) {
  // Return, Enter and Down move focus forward, Up moves it back, and every other key does nothing.
  // FormKeyDown ends here for keys it has not consumed.
  if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Down) focusNextPrevChild(true);
  else if (tecla == Qt::Key_Up) focusNextPrevChild(false);
}

void TFormaCompras::AplicaVistaClasicaCompras() { AplicaVistaClasica(*this); }

// The file is read in groups of four lines: column index, field name, caption, width. For example
// "2", "CANTI", "Cantidad", "80" rebinds column 2. A trailing group shorter than four lines is
// ignored.
void TFormaCompras::CargaColumnasDetalle() {
  const QString ruta = CarpetaPrograma(QStringLiteral("\\etiqcd.dat"));
  if (!fs::ExisteArchivo(ruta)) return;
  const QStringList lineas = fs::LeeLineas(ruta);
  for (int i = 0; i + 3 < lineas.size(); i += 4) {
    bool bien = false;
    const int columna = lineas[i].trimmed().toInt(&bien);
    // A non-integer index or width, or an index outside 0..Columnas()-1, throws out of the loop.
    // Columns set by earlier groups keep their new settings.
    if (!bien) throw plat::Error(plat::Clase::Conversion, QStringLiteral("'%1' no es un valor entero válido").arg(lineas[i]));
    const int ancho = lineas[i + 3].trimmed().toInt(&bien);
    if (!bien) throw plat::Error(plat::Clase::Conversion, QStringLiteral("'%1' no es un valor entero válido").arg(lineas[i + 3]));
    if (columna < 0 || columna >= Detalle->Columnas())
      throw plat::Error(plat::Clase::NoExiste, QStringLiteral("Índice de columna fuera de rango (%1)").arg(columna));
    // The field name is trimmed but the caption is used as written, so its spaces reach the grid
    // title.
    Detalle->SetCampoColumna(columna, lineas[i + 1].trimmed());
    Detalle->SetTituloColumna(columna, lineas[i + 2]);
    Detalle->SetAnchoColumna(columna, ancho);
  }
}

void TFormaCompras::BloqueaDescuentosCompra(bool bloquea) {
  // The match is case-insensitive because the field name is upper-cased first. "descuento1"
  // matches as well as "DESCU_2".
  for (int i = 0; i < Detalle->Columnas(); ++i)
    if (Detalle->Columna(i).campo.toUpper().startsWith(QStringLiteral("DESCU"))) Detalle->SetColumnaSoloLectura(i, bloquea);
  EditDTOTA_O->setReadOnly(bloquea);
  EditDFINT_O->setReadOnly(bloquea);
}

// The combo is cleared only after the currency file has been read and parsed. A plat::Error before
// that point leaves the previous list, and the error is swallowed either way.
void TFormaCompras::CargaMonedasCompra() {
  const QString ruta = fs::Une(RutaDatosCompras, kArchivoMonedas);
  try {
    if (RutaDatosCompras.isEmpty() || !fs::ExisteArchivo(ruta)) return;
    const QVector<TRegistroMoneda> monedas = RegistrosMoneda(fs::LeeBytes(ruta));
    EditDIVIS_O->clear();
    // Each record's first field becomes an entry, and the first entry is selected.
    for (const TRegistroMoneda& m : monedas) EditDIVIS_O->addItem(m.Campos[0]);
    if (EditDIVIS_O->count() > 0) EditDIVIS_O->setCurrentIndex(0);
  } catch (const plat::Error&) {
  }
}

// The supplier is looked up by the key typed in EditCLPRV_O under index ICLAPRO. If the table is
// closed or the key is not found, labels, credit days and margin keep their previous values.
void TFormaCompras::MuestraProveedorCompra() {
  if (!TablaProveedor->Active()) return;
  // Setting the index here changes TablaProveedor's order for any later use.
  TablaProveedor->SetIndexName(QStringLiteral("ICLAPRO"));
  if (!TablaProveedor->FindKey({EditCLPRV_O->text()})) return;
  Nombre->setText(TablaProveedor->FieldByName(QStringLiteral("NOMBR_P")).AsString());
  Direccion->setText(TablaProveedor->FieldByName(QStringLiteral("DIREC_P")).AsString());
  Poblacion->setText(TablaProveedor->FieldByName(QStringLiteral("POBLA_P")).AsString());
  DiasCreditoProveedor = static_cast<int>(TablaProveedor->FieldByName(QStringLiteral("DCRED_P")).AsInteger());
  MargenProveedorCompra = TablaProveedor->FieldByName(QStringLiteral("POUTI_P")).AsFloat();
}

// The header box and the line grid are enabled and locked together, so header and lines are
// editable at the same time or not at all.
void TFormaCompras::HabilitaEncabezadoCompra() {
  Caja->setEnabled(true);
  Detalle->SetSoloLectura(false);
}

void TFormaCompras::BloqueaEncabezadoCompra() {
  Caja->setEnabled(false);
  Detalle->SetSoloLectura(true);
}

QString TFormaCompras::ValidaTipoDocumento(const QString& texto) const {
  // An exact match in the type combo is returned as given. Anything else falls back to the current
  // purchase type.
  return TipoDocumento->findText(texto, Qt::MatchExactly) >= 0 ? texto : TextoTipoCompra;
}

void TFormaCompras::GuardaOpcionesEmpaque() {
  // Column 7 is hidden on every call. Column 1 is hidden only when the second option is checked,
  // and nothing here shows either column again.
  Detalle->SetColumnaVisible(7, false);
  const auto marca = [](const QAction* a) { return a->isChecked() ? QStringLiteral("S") : QStringLiteral("N"); };
  // Two lines are written, "S" or "N", in the order QuitarEmpaque1 then QuitarEmpaques1.
  fs::ReescribeLineas(CarpetaPrograma(QStringLiteral("\\empa_com.cnf")), {marca(QuitarEmpaque1), marca(QuitarEmpaques1)});
  if (QuitarEmpaques1->isChecked()) Detalle->SetColumnaVisible(1, false);
}

bool TFormaCompras::CarpetaNoDisponible(const QString& carpeta) { return !fs::ExisteCarpeta(carpeta); }

bool TFormaCompras::ContieneGuion(const QString& texto) { return texto.contains(u'-'); }

// The header panel is red while a document is edited and silver otherwise.
void TFormaCompras::PintaEncabezado(bool editando) { PintaFondo(Panel2, editando ? ui::clRed : ui::clSilver); }

// --- The window's life.

void TFormaCompras::FormShow() {
  setWindowState(windowState() | Qt::WindowMaximized);
  try {
    const QString formula = CarpetaPrograma(QStringLiteral("\\Formula_Costos.dat"));
    // A missing or unreadable cost-formula file leaves the memo as it was.
    if (fs::ExisteArchivo(formula)) MemoFormula->setPlainText(fs::LeeLineas(formula).join(u'\n'));
  } catch (const std::exception&) {
  }
  // Tag 0 means the first activation has not run yet, so the data folder is taken from
  // configuration only until then.
  if (Tag() == 0) RutaDatosCompras = LineaConf(ConfCarpetaDatos);
  LeeImpuestoCompras();
  LeeFoliosCompra();
  // Reception documents never integrate movements. Other types do only when the configuration line
  // is exactly "SI".
  MovimientosCompra = TextoTipoCompra == kRecepcion                             ? u'N'
                      : LineaConf(ConfIntegraMovimientos) == QStringLiteral("SI") ? u'S'
                                                                                  : u'N';
  CarpetaLocal(CarpetaLocalCompras);
  SinConexionCompras = false;
  Reportes1->menuAction()->setVisible(TieneDerechoSinAviso(NumeroUsuario(), DerechoReportesCompras));
  if (!EnAlta() && !EnCambio()) PintaEncabezado(false);
  // Captions of the program folder's own: pairs of lines, old and new.
  try {
    const QString etiquetas = CarpetaPrograma(QStringLiteral("\\etiqc.dat"));
    if (fs::ExisteArchivo(etiquetas)) {
      const QStringList pares = fs::LeeLineas(etiquetas);
      const auto todas = findChildren<QLabel*>();
      // Each pair replaces every label whose whole text equals the old caption. An odd last line
      // is ignored, and a later pair can rename a label an earlier pair already changed.
      for (int i = 0; i + 1 < pares.size(); i += 2)
        for (QLabel* l : todas)
          if (l->text() == pares[i]) l->setText(pares[i + 1]);
    }
  } catch (const plat::Error&) {
  }
  // Outside any try, so a malformed column file propagates out of FormShow.
  CargaColumnasDetalle();
}

bool TFormaCompras::ReclamaCaptura() {
  // Once claimed, the claim is not retried on later calls.
  if (reclamada_) return true;
  const QString programa = CarpetaPrograma(QString());
  // The descriptor stays open in fdReclamo_ after a claim attempt, so the lock held on it lasts
  // while the window keeps it. O_CLOEXEC keeps child processes from inheriting it.
  if (fdReclamo_ < 0) {
    const QString ruta = fs::Local(fs::Une(programa, kReclamoCompras));
    fdReclamo_ = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Failure to open the claim file throws with the system errno rather than returning false.
    if (fdReclamo_ < 0) throw plat::ErrorDeSistema(QStringLiteral("No se pudo abrir ") + ruta, errno);
  }
  // A missing capture table is no sign of another copy: the lock alone
  // decides, and the open of the tables logs the missing file.
  reclamada_ = db::Tabla::Existe(programa, kTablaCapturaCompra)
                   ? ReclamaTablaPrograma(fdReclamo_, 1, programa, kTablaCapturaCompra, QString(), false)
                   : db::IntentaBloqueo(fdReclamo_, 1, db::TipoBloqueo::Exclusivo);
  // A refused claim leaves reclamada_ false, so the next call tries again on the same descriptor.
  return reclamada_;
}

void TFormaCompras::FormActivate() {
  // Re-entrant activations, for example from a dialog shown during preparation, return at once.
  if (activando_) return;
  activando_ = true;
  // The guard's destructor clears activando_ on every exit, including exceptions thrown by the
  // preparation.
  struct Fin {
    bool& f;
    ~Fin() { f = false; }
  } fin{activando_};
  if (Tag() == 0) {
    if (!ReclamaCaptura()) {
      // Another copy of the program works on this program folder's
      // capture table: nothing is prepared and the window goes.
      HabilitaBotonesCompra(false, false, false, false, false, false, false);
      // The window is closed before the message is shown.
      Close();
      MuestraMensaje(kComprasEnOtraCopia);
      return;
    }
    // Marked at once: an error shown on the way (which takes the activation
    // away and gives it back) does not start the preparation again.
    SetTag(1);
    // Pending saves are finished only after the tables are prepared.
    PreparaTablasCompra();
    // A save this program folder left unfinished is finished first.
    TerminaGuardadoCompraPendiente();
    AplicaVistaClasicaCompras();
    CopiaGlyps(*this);
    CopiaGlyp(QStringLiteral("BotonPago"), BotonPagos);
    BloqueaEncabezadoCompra();
    LimpiaDatosProveedor();
    NumeraEncabezadoCompra();
    if (TablaComprasE->Active()) TablaComprasE->Last();
    CalculaTotalesCompra();
    MuestraEncabezadoCompra();
    MuestraCompraActual();
    try {
      // A failure reading the purchase counter does not stop the activation.
      LeeNumeroCompras();
    } catch (const std::exception&) {
    }
  }
  SetTag(1);
  // On every activation the header table is refreshed, except while it is in edit, so a document
  // in progress is not discarded.
  if (TablaComprasE->Active() && !Editando(*TablaComprasE)) TablaComprasE->Refresh();
  MuestraSaldoCompra();
}

// Lines are loaded by the current header's CONTROL and CLDOC_O. With no header the capture is
// emptied instead, and totals are recalculated either way.
void TFormaCompras::MuestraCompraActual() {
  MuestraEncabezadoCompra();
  if (HayEncabezado())
    CargaPartidasCompra(TablaComprasE->FieldByName(QStringLiteral("CONTROL")).AsString(),
                        TablaComprasE->FieldByName(QStringLiteral("CLDOC_O")).AsString());
  else VaciaCapturaCompra();
  CalculaTotalesCompra();
}

void TFormaCompras::MuestraUltimaCompra() {
  // A pending header edit is cancelled before the table is closed and reopened.
  if (Editando(*TablaComprasE)) TablaComprasE->Cancel();
  const TipoCompra* tipo = TipoCompraDe(TextoTipoCompra);
  TablaComprasE->Close();
  // An unknown purchase type keeps the table name already set.
  if (tipo) TablaComprasE->SetNombreTabla(tipo->encabezado);
  ApuntaTabla(*TablaComprasE);
  TablaComprasE->SetIndexName(kTagEncabezadoCompra);
  AbreTabla(*TablaComprasE);
  if (TablaComprasE->Active()) TablaComprasE->Last();
  MuestraCompraActual();
}

void TFormaCompras::BotonNuevoClick() {
  // New does nothing before the first activation has prepared the tables.
  if (Tag() == 0) return;
  ControlInicioCompra = NumeroControlCompra();
  // The detail and total tables are reopened independently, and a failure on either is ignored.
  for (db::Tabla* t : {TablaDeta, TablaTotalCompra}) {
    try {
      t->Close();
      t->Open();
    } catch (const plat::Error&) {
    }
  }
  MargenProveedorCompra = 0;
  SinConexionCompras = false;
  // If no new document is created, ControlInicioCompra keeps the value read at the start.
  if (!NuevoDocumentoCompra()) return;
  CalculaTotalesCompra();
  NoDesglosado->setChecked(false);
  // The tax rate returned by LeeImpuestoCompras is stored in the new header.
  TablaComprasE->FieldByName(QStringLiteral("TIMPU_O")).SetAsFloat(LeeImpuestoCompras());
  // The control number is read again after the document exists, and the consecutive is recorded
  // with it.
  ControlInicioCompra = NumeroControlCompra();
  RegistraConsecutivoCompra();
}

void TFormaCompras::CancelaMovimiento1Click() {
  // Only meaningful while a document is being added or changed.
  if (!EnAlta() && !EnCambio()) return;
  AbandonaEdicionCompra();
}

// The line edit is cancelled before the change is withdrawn. The header is locked and repainted
// before the capture is emptied, and errors while emptying are ignored.
void TFormaCompras::AbandonaEdicionCompra() {
  if (Editando(*TablaDeta)) TablaDeta->Cancel();
  RetiraCambioCompra();
  BloqueaEncabezadoCompra();
  PintaEncabezado(false);
  try {
    VaciaCapturaCompra();
  } catch (const plat::Error&) {
  }
  // The station's provisional header is left; the shared table shows again.
  MuestraUltimaCompra();
  HabilitaBotonesCompra(true, true, false, false, true, true, true);
  // Both button tags go back to 0, the same state they are in outside an edit.
  ui::SetTag(BotonNuevo, 0);
  ui::SetTag(BotonCambios, 0);
  RegistraConsecutivoCompra();
}

void TFormaCompras::Salir1Click() { Close(); }

void TFormaCompras::FormCloseQuery(bool& puedeCerrar) {
  // Without a connection the window closes without asking; puedeCerrar is left as received.
  if (SinConexionCompras) {
    if (TablaComprasE->Active()) TablaComprasE->Refresh();
    return;
  }
  // Outside an edit the close always goes ahead.
  if (!EnAlta() && !EnCambio()) return;
  auto pregunta = std::make_unique<TFormaCerrar>();
  pregunta->ShowModal();
  // Dialog tag 1 saves, 2 discards the edit, and anything else keeps the window open.
  switch (pregunta->Tag()) {
    case 1: {
      // Saved as the Save command saves; a save refused (no number) or
      // failed keeps the window open with the document in progress, unless
      // the data folder is gone.
      preguntaCierre_ = true;
      const bool guardado = GuardaDocumentoCompra();
      preguntaCierre_ = false;
      if (guardado) RegistraConsecutivoCompra();
      else if (!SinConexionCompras) puedeCerrar = false;
      break;
    }
    case 2:
      AbandonaEdicionCompra();
      break;
    default:
      // "Cancelar" or the close box: the window stays with the document in
      // progress.
      puedeCerrar = false;
      break;
  }
}

void TFormaCompras::NavegadorClick() {
  MuestraEncabezadoCompra();
  if (HayEncabezado())
    CargaPartidasCompra(TablaComprasE->FieldByName(QStringLiteral("CONTROL")).AsString(),
                        TablaComprasE->FieldByName(QStringLiteral("CLDOC_O")).AsString());
  CalculaTotalesCompra();
  // A stored total that differs from the lines' is put right, except on the
  // first header.
  if (HayEncabezado() && !TablaComprasE->Bof()) {
    // The stored real is converted to Dinero first, so the comparison is made in that type. A
    // write error is ignored.
    const Dinero guardado = Dinero::DeReal(TablaComprasE->FieldByName(QStringLiteral("IMDOC_O")).AsFloat());
    if (guardado != Totales.TotalCompra) {
      try {
        EscribeTotalesCompra();
      } catch (const plat::Error&) {
      }
    }
  }
  // Pending posts on both header and line tables are completed after navigating.
  PostPendiente(*TablaComprasE);
  PostPendiente(*TablaComprasD);
}

void TFormaCompras::MueveCompra(bool siguiente) {
  // Without a header nothing moves.
  if (!HayEncabezado()) return;
  if (siguiente) TablaComprasE->Next();
  else TablaComprasE->Prior();
  MuestraCompraActual();
}

void TFormaCompras::BotonBuscarClick() {
  // Search is skipped only when there is no header and the header table is closed.
  if (!HayEncabezado() && !TablaComprasE->Active()) return;
  auto busqueda = std::make_unique<TFormaBusqueda>();
  busqueda->Clave->setText(QStringLiteral("Por Documento (F1)"));
  busqueda->Direccion->show();
  busqueda->Direccion->setText(QStringLiteral("Por Referencia (F3)"));
  busqueda->ShowModal();
  const QString texto = busqueda->CajaBuscar->text();
  // With neither option checked, the search uses CLPRV_O under the "by name" title.
  QString tag = QStringLiteral("CLPRV_O");
  QString titulo = QStringLiteral("Compras Ordenado por Nombre");
  if (busqueda->Clave->isChecked()) {
    tag = kTagEncabezadoCompra;
    titulo = QStringLiteral("Compras Ordenado por Clave");
  } else if (busqueda->Direccion->isChecked()) {
    tag = QStringLiteral("REFER_O");
    titulo = QStringLiteral("Compras Ordenado por Referencia");
  }
  // The dialog is destroyed only after its text and choices have been copied.
  busqueda.reset();
  setWindowTitle(titulo);
  const auto busca = [this, &texto](const QString& indice) {
    TablaComprasE->SetIndexName(indice);
    QVariant clave = texto;
    // The document index needs an integer key: "123" searches for 123, while "12a" throws. That
    // throw is caught below and the search is retried on CLPRV_O with the raw text.
    if (indice == kTagEncabezadoCompra) {
      bool entero = false;
      const qint64 numero = texto.trimmed().toLongLong(&entero);
      if (!entero) throw plat::Error(plat::Clase::Conversion, QStringLiteral("'%1' no es un valor entero válido").arg(texto));
      clave = numero;
    }
    TablaComprasE->FindNearest({clave});
  };
  try {
    busca(tag);
  } catch (const plat::Error&) {
    try {
      busca(QStringLiteral("CLPRV_O"));
    } catch (const plat::Error&) {
      // The message is shown only when the CLPRV_O search also fails.
      MuestraMensaje(kValorNoValidoCompra);
    }
  }
  // Lines are loaded for wherever FindNearest left the cursor.
  if (HayEncabezado())
    CargaPartidasCompra(TablaComprasE->FieldByName(QStringLiteral("CONTROL")).AsString(),
                        TablaComprasE->FieldByName(QStringLiteral("CLDOC_O")).AsString());
  MuestraEncabezadoCompra();
}

void TFormaCompras::FormKeyDown(int& tecla, Qt::KeyboardModifiers shift) {
  // The line grid handles its own keys.
  if (EnComponente(Detalle)) return;
  // Enter in the warehouse goes on to the lines.
  if (EnComponente(EditNALMA_O) && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
    // Setting tecla to 0 consumes the key so nothing else acts on it.
    tecla = 0;
    Detalle->setFocus(Qt::TabFocusReason);
    return;
  }
  if (tecla == Qt::Key_F1) {
    CajaMensaje(kTeclasCompra, kTituloTeclasCompra);
    tecla = 0;
    return;
  }
  // Ctrl+S moves to the next document and Ctrl+A to the previous one. The modifiers must be
  // exactly Control, so Ctrl+Shift+S is not taken, and the keys work only while New is enabled.
  if (shift == Qt::ControlModifier && BotonNuevo->isEnabled() && (tecla == Qt::Key_A || tecla == Qt::Key_S)) {
    MueveCompra(tecla == Qt::Key_S);
    tecla = 0;
    return;
  }
  NavegaConTeclas(tecla);
}
