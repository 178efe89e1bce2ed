// The movement window's totals and stock adjustments: "Calcula Cantidad",
// "Ajuste de Existencias por Movimientos", "Ajuste de Inventario" with the
// posting of a physical count, "Ajuste" and "Actualizar".

#include "foundation/adminis.h"
#include "foundation/advierte.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_bitacora.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_numero.h"
#include "foundation/rutinas_tablas.h"
#include "inventory/AjusteIN.h"
#include "inventory/Ajustar.h"
#include "inventory/CamposRegistro.h"
#include "inventory/DocumentoMovimiento.h"
#include "inventory/EdicionFila.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "inventory/movinv.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/Componentes.h"
#include "platform/ui/FuenteDatos.h"
#include "platform/ui/RejillaDatos.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"
#include "shell/Principa.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <exception>
#include <map>
#include <optional>
#include <set>

namespace {

const QString kMascaraTotalesAjustes = QStringLiteral("###,##0.00");
const QString kDelicado = QStringLiteral("Recuerde que el siguente Proceso es muy DELICADO Desea Continuar?...");
const QString kTagProductoMovimiento = QStringLiteral("CLPRO_MI");
const QString kFiltroCantidad = QStringLiteral("CANTI_MI > 0");
const QString kNadaCambio = QStringLiteral("; no se cambió nada");

QString LineaAjustes(int n) {
  QString valor;
  LeeLineaConfig(n, valor);
  return valor;
}

bool Administrador() {
  TFormaAdministrador clave;
  clave.ShowModal();
  return clave.Tag() == 1;
}

QString Total(const QString& titulo, double valor) {
  return titulo + FormatoImporte(kMascaraTotalesAjustes, TextoReal(valor));
}

QString EnUso(const QString& clave) { return QStringLiteral("El producto %1 está en uso en otra estación").arg(clave); }

// The window's grids let go of their tables while a command writes many
// rows: a grid following every row written costs more than the writing.
class SinRejillas {
 public:
  SinRejillas(ui::RejillaDatos& captura, ui::RejillaDatos& consulta)
      : captura_(captura), consulta_(consulta), fuenteCaptura_(captura.Fuente()), fuenteConsulta_(consulta.Fuente()) {
    captura_.SetFuente(nullptr);
    consulta_.SetFuente(nullptr);
  }
  ~SinRejillas() {
    captura_.SetFuente(fuenteCaptura_);
    consulta_.SetFuente(fuenteConsulta_);
  }
  SinRejillas(const SinRejillas&) = delete;
  SinRejillas& operator=(const SinRejillas&) = delete;

 private:
  ui::RejillaDatos &captura_, &consulta_;
  ui::FuenteDatos *fuenteCaptura_, *fuenteConsulta_;
};

// One row of the adjustment sheet to post.
struct RenglonAjuste {
  QString clave, producto;
  std::optional<Dinero> costo;
  double ajuste;
};

}  // namespace

// The lambda reuses a menu the bar already has under that object name; otherwise it makes one and,
// when the bar has an "Ayuda1" menu, moves it just before that menu, so the window's own menus and
// these ones share one bar.
void TFormaMovimientosInventario::CreaAjustes() {
  // The menus join those the window has, in their place before "Ayuda".
  QMenu* ayuda = MainMenu1->findChild<QMenu*>(QStringLiteral("Ayuda1"));
  const auto menu = [&](const char* nombre, const QString& texto) {
    if (auto* m = MainMenu1->findChild<QMenu*>(QString::fromLatin1(nombre))) return m;
    QMenu* m = ui::MenuNombrado(MainMenu1, nombre, texto);
    if (ayuda) MainMenu1->insertMenu(ayuda->menuAction(), m);
    return m;
  };
  QMenu* opciones = menu("Opciones1", QStringLiteral("Opciones"));
  CalculaCantidad1 = ui::AccionNombrada(opciones, "CalculaCantidad1", QStringLiteral("Calcula Cantidad"));
  CalculaCantidad1->setCheckable(true);
  AjustedeInventario1 = ui::AccionNombrada(opciones, "AjustedeInventario1", QStringLiteral("Ajuste de Inventario"));
  // Between the text file import and the transfer file import, when the
  // menu has them.
  if (auto* antes = opciones->findChild<QAction*>(QStringLiteral("ImportarArchivo1")))
    for (QAction* a : {CalculaCantidad1, AjustedeInventario1}) opciones->insertAction(antes, a);
  Procesos1 = menu("Procesos1", QStringLiteral("Procesos"));
  AjustedeExistenciasporMovimientos1 = ui::AccionNombrada(Procesos1, "AjustedeExistenciasporMovimientos1",
                                                          QStringLiteral("Ajuste de Existencias por Movimientos"));
  Ajuste1 = ui::AccionNombrada(Procesos1, "Ajuste1", QStringLiteral("Ajuste"));
  // "Actualizar" joins the "Ayuda" menu when the bar has one, and "Procesos" otherwise.
  Actualizart1 = ui::AccionNombrada(ayuda ? ayuda : Procesos1, "Actualizart1", QStringLiteral("Actualizar"));

  using V = TFormaMovimientosInventario;
  // Each action's triggered signal calls its member function on this window, through the member
  // pointer paired with it here.
  const std::pair<QAction*, void (V::*)()> comandos[] = {
      {CalculaCantidad1, &V::CalculaCantidad1Click},
      {AjustedeInventario1, &V::AjustedeInventario1Click},
      {AjustedeExistenciasporMovimientos1, &V::AjustedeExistenciasporMovimientos1Click},
      {Ajuste1, &V::Ajuste1Click},
      {Actualizart1, &V::Actualizart1Click},
  };
  for (const auto& [accion, comando] : comandos)
    ui::Conecta(accion, &QAction::triggered, this, [this, comando] { (this->*comando)(); });

  // The footer's totals, above the help lines.
  auto* pie = findChild<QWidget*>(QStringLiteral("Panel2"));
  auto* totales = new QHBoxLayout;
  const auto etiqueta = [&](const char* nombre) {
    auto* l = new QLabel(pie);
    l->setObjectName(QString::fromLatin1(nombre));
    l->hide();
    totales->addWidget(l);
    return l;
  };
  Entradas = etiqueta("Entradas");
  Salidas = etiqueta("Salidas");
  Existencias = etiqueta("Existencias");
  totales->addStretch();
  // The totals row goes at position 0 of Panel2's vertical layout, above the help lines; when
  // Panel2 is missing or its layout is not a QVBoxLayout, the row is not inserted.
  if (auto* lineas = pie ? qobject_cast<QVBoxLayout*>(pie->layout()) : nullptr) lineas->insertLayout(0, totales);
}

// True only when no document is being captured and the movement table is open. While capturing it
// asks the user to save first; with the table closed it refuses without a message.
bool TFormaMovimientosInventario::SinCaptura() {
  if (!Capturando()) return Tablamovinve->Active();
  MuestraMensaje(kNecesarioGuardar);
  return false;
}

// --- Totals.

void TFormaMovimientosInventario::CalculaCantidad1Click() {
  // The item was toggled by the click.
  const bool marcado = CalculaCantidad1->isChecked();
  // A refused click has already toggled the item, so the check mark is turned back to the state it
  // showed before.
  if (!SinCaptura()) {
    CalculaCantidad1->setChecked(!marcado);
    return;
  }
  // Unchecking computes nothing and leaves ExistenciaPorTotales as it was.
  if (!marcado) return;  // the labels keep the last totals
  TotalizaMovimientos();
  // The switch follows configuration line ConfActualizaExistencias being "S". It is read after the
  // totalling, so it governs the totallings that follow this one.
  ExistenciaPorTotales = LineaAjustes(ConfActualizaExistencias) == u"S";
}

// Walks the whole view from its first row. Example: an entry of 5, a concept-3 exit of 2 and
// another exit of 1 give entradas 5, salidas 3, vendido 2 and existencias 2.
void TFormaMovimientosInventario::TotalizaMovimientos() {
  db::Tabla& t = *Tablamovinve;
  if (!t.Active()) return;
  double entradas = 0, salidas = 0, vendido = 0;
  QString clave;
  t.First();
  // IsEmpty is checked as well because the deletes below can empty the view.
  while (!t.Eof() && !t.IsEmpty()) {
    const double cantidad = t.FieldByName(QStringLiteral("CANTI_MI")).AsFloat();
    if (cantidad == 0 || t.FieldByName(QStringLiteral("CLDOC_MI")).IsNull()) {
      // A row that is no movement goes; one held by another station stays.
      try {
        t.Edit();
        RegistraBorrado(t);
        t.Delete();
        // No Next here: the loop goes on with whatever row the cursor rests on after the delete.
        continue;
      } catch (const std::exception&) {
        // A row another station holds makes the edit or the delete throw. Any edit left open is
        // cancelled and the row is skipped, so it stays in the table.
        if (t.State() != db::Dataset::Estado::Navegando) t.Cancel();
        t.Next();
        continue;
      }
    }
    const int concepto = static_cast<int>(t.FieldByName(QStringLiteral("TIMOV_MI")).AsInteger());
    // clave ends as the key of the last row counted. It names the right product only when the view
    // holds a single product's rows, as MuestraProducto's range ensures.
    clave = t.FieldByName(QStringLiteral("CLPRO_MI")).AsString();
    if (EsEntrada(concepto)) {
      entradas += cantidad;
    } else {
      salidas += cantidad;
      if (concepto == ConceptoVentaRemision) vendido += cantidad;
    }
    t.Next();
  }
  t.First();
  Entradas->setText(Total(QStringLiteral("Entradas "), entradas));
  Salidas->setText(Total(QStringLiteral("Salidas "), salidas));
  Existencias->setText(Total(QStringLiteral("Existencias "), entradas - salidas));
  for (QLabel* l : {Entradas, Salidas, Existencias}) l->show();
  if (ExistenciaPorTotales) ActualizaExistenciaPorMovimientos(clave, vendido, entradas - salidas);
}

void TFormaMovimientosInventario::ActualizaExistenciaPorMovimientos(const QString& clave, double vendido,
                                                                    double existencia) {
  // Writes only while the view is ordered by CLPRO_MI and the product exists. A missing PPUBL_I
  // counts as a zero price, so VANMO_I becomes 0. Example: vendido 2 at price 10.00 gives VANMO_I
  // 20.00.
  if (Tablamovinve->IndexName().compare(kTagProductoMovimiento, Qt::CaseInsensitive) != 0) return;
  db::Tabla& p = *TablaInventario;
  if (clave.isEmpty() || !p.Active() || !p.FindKey({clave})) return;
  const Dinero precio = registro::LeeImporte(p.FieldByName(QStringLiteral("PPUBL_I"))).value_or(Dinero());
  FijaExistencia(p, TextoReal(existencia), [&](db::Tabla& t) {
    t.FieldByName(QStringLiteral("VANCA_I")).SetAsFloat(vendido);
    registro::Escribe(t.FieldByName(QStringLiteral("VANMO_I")), std::optional<Dinero>(precio * vendido));
  });
}

// The range is taken on the current index, so it selects one product's rows only once the tag is
// CLPRO_MI. The filter keeps the rows with a quantity, and the warehouse box takes the NALMA_MI of
// the row the view rests on.
void TFormaMovimientosInventario::MuestraProducto(const QString& clave) {
  db::Tabla& t = *Tablamovinve;
  t.SetRange({clave}, {clave});
  t.SetFilter(kFiltroCantidad);
  t.SetFiltered(true);
  EnlazaCabecera();
  if (!t.IsEmpty()) EditAlmacen->setValue(static_cast<int>(t.FieldByName(QStringLiteral("NALMA_MI")).AsInteger()));
  MuestraNombreConcepto();
}

void TFormaMovimientosInventario::AjustedeExistenciasporMovimientos1Click() {
  if (!SinCaptura()) return;
  if (!Administrador()) {
    MuestraMensaje(kSinAccesoModulo);
    return;
  }
  if (!TablaInventario->Active()) return;
  // The keys are gathered first because each totalling moves TablaInventario's cursor with
  // FindKey, which would upset a loop run over that table directly.
  QStringList claves;
  for (TablaInventario->First(); !TablaInventario->Eof(); TablaInventario->Next())
    claves << TablaInventario->FieldByName(QStringLiteral("CLPRO_I")).AsString();

  // Calcula Cantidad and the stock switch are forced on so that every product's totalling writes
  // its stock. restaura puts both back, restores the full view and shows the former document
  // again, both after a normal end and before a failure is rethrown.
  const bool marcado = CalculaCantidad1->isChecked();
  const bool porTotales = ExistenciaPorTotales;
  CalculaCantidad1->setChecked(true);
  ExistenciaPorTotales = true;
  const auto restaura = [&] {
    Tablamovinve->CancelRange();
    TablaCompleta();
    CalculaCantidad1->setChecked(marcado);
    ExistenciaPorTotales = porTotales;
    Tablamovinve->FindNearest({numeroDocumento_});
    MuestraDocumento(Llegada::Guardado);
  };
  try {
    Tablamovinve->CancelRange();
    Tablamovinve->SetIndexName(kTagProductoMovimiento);
    // Each product's stock, sold quantity and amount from its own rows.
    for (const QString& clave : claves) {
      if (clave.isEmpty()) continue;
      MuestraProducto(clave);
      TotalizaMovimientos();
      // The window repaints and processes its events without user input, so it stays drawn during
      // the long run while clicks and keys wait.
      repaint();
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
  } catch (...) {
    restaura();
    throw;
  }
  restaura();
}

// --- Physical counts.

void TFormaMovimientosInventario::AjustedeInventario1Click() {
  if (!SinCaptura()) return;
  // Administrator only, and then only after the warning dialog returns Tag 1. The count table is
  // made and filled afresh in the folder of kTablaConteo before the count sheet opens on it.
  if (!Administrador()) return;
  TFormaAdvertencia aviso;
  aviso.Label1->setText(kDelicado);
  aviso.Label1->setFixedWidth(570);
  aviso.resize(580, aviso.height());
  aviso.SetTag(0);
  aviso.ShowModal();
  if (aviso.Tag() != 1) return;
  const QString carpeta = CarpetaDeTabla(kTablaConteo);
  CreaTablaAjuste(carpeta);
  LlenaTablaAjuste(carpeta);
  AbreHojaConteo(carpeta);
}

bool TFormaMovimientosInventario::GuardaConteo(const std::vector<LineaConteo>& lineas, bool reinicia) {
  if (!SinCaptura()) return false;
  if (reinicia) {
    try {
      // With reinicia, the movement table is held exclusively first, so no station keeps rows open
      // while they are deleted. When that fails, nothing has been changed yet.
      UsoExclusivoMovimientos(true);
    } catch (const plat::Error& e) {
      MuestraMensaje(e.mensaje() + kNadaCambio);
      return false;
    }
  }
  bool guardado = false;
  try {
    if (!reinicia || ReiniciaInventario()) {
      IniciaDocumento(ConceptoConteoFisico);
      // The grids stay detached from their tables while the lines are added and saved. They are
      // attached again when this block ends.
      SinRejillas sin(*Detalle, *DetalleConsulta);
      for (const LineaConteo& l : lineas)
        if (l.cantidad.value_or(0) != 0) AgregaLineaConteo(l.clave, *l.cantidad);
      TablaDeta->First();
      guardado = GuardaDocumentoMovimiento();
    }
  } catch (const std::exception& e) {
    ui::MuestraExcepcion(e);
  }
  // The exclusive hold is let go even when the reset or the save threw. A failure to let it go is
  // only shown and does not change the result.
  if (reinicia) {
    try {
      UsoExclusivoMovimientos(false);
    } catch (const std::exception& e) {
      ui::MuestraExcepcion(e);
    }
  }
  // Stocks are set only once the document is saved, so a failed save leaves every EXIST_I
  // untouched.
  if (!guardado) return false;

  // The stock is what was counted, once the document stands: its lines
  // moved each product from the stock the sheet found to the count. What
  // another station moved since stays, as the history keeps it.
  QStringList fallas;
  for (const LineaConteo& l : lineas) {
    if (!TablaInventario->FindKey({l.clave})) continue;
    try {
      FijaExistenciaContada(*TablaInventario, l.reales);
    } catch (const plat::Error& e) {
      fallas << e.mensaje();
    }
  }
  // Products whose stock could not be set are reported together in one message. The result stays
  // true because the document already stands.
  if (!fallas.isEmpty())
    MuestraMensaje(QStringLiteral("No se fijó la existencia contada:\n") + fallas.join(u'\n'));
  return true;
}

// Appends one capture line and lets BuscaProductoLinea complete it from CLAVE. A failure cancels
// the appended row, so no half-filled line stays behind, and the error is rethrown.
void TFormaMovimientosInventario::AgregaLineaConteo(const QString& clave, double cantidad) {
  TablaDeta->Append();
  try {
    TablaDeta->FieldByName(QStringLiteral("CANTIDAD")).SetAsFloat(cantidad);
    TablaDeta->FieldByName(QStringLiteral("CLAVE")).SetAsString(clave);
    // The grid's rule completes the line: description, cost and price.
    BuscaProductoLinea();
    TablaDeta->Post();
  } catch (...) {
    TablaDeta->Cancel();
    throw;
  }
}

// Switching modes means closing the table, which drops the provisional row's lock. Its record
// number is kept so the row can be edited, and so locked, again once the table reopens.
void TFormaMovimientosInventario::UsoExclusivoMovimientos(bool exclusivo) {
  db::Tabla& t = *Tablamovinve;
  // The provisional row of a document being captured is held again after.
  const bool retenido = Capturando() && t.State() == db::Dataset::Estado::Editando;
  const qint64 fila = retenido ? t.RecNo() : 0;
  if (t.State() != db::Dataset::Estado::Navegando && t.Active()) t.Cancel();
  t.Close();
  t.SetExclusive(exclusivo);
  const auto vuelve = [&] {
    TablaCompleta();
    // When the provisional row can be found again it is edited and the header is bound to it.
    // Otherwise, when no capture is running, the view goes back to the document that was shown.
    if (retenido && t.VeARegistro(fila)) {
      t.Edit();
      EnlazaCabecera();
    } else if (!Capturando()) {
      t.FindNearest({numeroDocumento_});
      MuestraDocumento(Llegada::Guardado);
    }
  };
  try {
    t.Open();
  } catch (...) {
    t.SetExclusive(false);
    AbreTabla(t);
    if (t.Active()) vuelve();
    throw;
  }
  vuelve();
}

// Sets every EXIST_I that is not "0" to 0, keeping each row's record number and former text, then
// empties the movement table, which needs the exclusive hold. Example: stocks 5, 0 and 3 record
// two changes.
bool TFormaMovimientosInventario::ReiniciaInventario() {
  db::Tabla& p = *TablaInventario;
  // Every stock to 0, taken back when a product cannot be changed or the
  // movements cannot go.
  std::vector<std::pair<qint64, QString>> cambiados;
  try {
    for (p.First(); !p.Eof(); p.Next()) {
      const QString antes = p.FieldByName(QStringLiteral("EXIST_I")).AsString();
      if (antes == u"0") continue;
      const qint64 fila = p.RecNo();
      FijaExistencia(p, QStringLiteral("0"));
      cambiados.emplace_back(fila, antes);
    }
    Tablamovinve->EmptyTable();
  } catch (const std::exception& e) {
    // A failure restores the recorded stocks in reverse order. A product that can no longer be
    // reached counts as not restored, and the message then says some stocks stayed at 0.
    bool todo = true;
    for (auto i = cambiados.rbegin(); i != cambiados.rend(); ++i) {
      try {
        if (!p.VeARegistro(i->first)) throw plat::Error(plat::Clase::NoExiste, p.NombreTabla());
        FijaExistencia(p, i->second);
      } catch (const std::exception&) {
        todo = false;
      }
    }
    MuestraMensaje(plat::TextoError(e) +
                   (todo ? kNadaCambio : QStringLiteral("; algunas existencias quedaron en 0")));
    return false;
  }
  return true;
}

// --- Adjustment sheet.

void TFormaMovimientosInventario::Ajuste1Click() {
  if (!SinCaptura()) return;
  TFormaAjusteIN hoja;
  hoja.LabelRuta->setText(CarpetaDeTabla(kTablaProductos));
  hoja.SetTag(0);
  hoja.ShowModal();
  // Only an accepted sheet (Tag 1) is posted. Rows whose AJUSTE is blank or 0 are dropped, and
  // every row is read before anything is written.
  if (hoja.Tag() != 1) return;
  std::vector<RenglonAjuste> renglones;
  db::Tabla& s = *hoja.TablaSQLM_P;
  if (s.Active())
    for (s.First(); !s.Eof(); s.Next()) {
      const double ajuste = registro::LeeReal(s.FieldByName(QStringLiteral("AJUSTE"))).value_or(0);
      if (ajuste == 0) continue;
      renglones.push_back({s.FieldByName(QStringLiteral("CLAVE")).AsString(),
                           s.FieldByName(QStringLiteral("PRODUCTO")).AsString(),
                           registro::LeeImporte(s.FieldByName(QStringLiteral("COSTO"))), ajuste});
    }
  if (renglones.empty()) return;

  // One document for the run; each row moves its product's stock and
  // leaves its movement row. When one cannot be written, what was written
  // is taken back.
  db::Tabla& m = *Tablamovinve;
  db::Tabla& p = *TablaInventario;
  std::vector<qint64> filas;
  std::vector<std::pair<qint64, double>> existencias;
  qint64 numero = 0;
  SinRejillas sin(*Detalle, *DetalleConsulta);
  try {
    for (const RenglonAjuste& r : renglones) {
      // A key not found among the products still gets its movement row, but no stock is changed
      // for it.
      if (!r.clave.isEmpty() && p.Active() && p.FindKey({r.clave})) {
        const qint64 fila = p.RecNo();
        SumaExistencia(p, r.ajuste);
        existencias.emplace_back(fila, r.ajuste);
      }
      const auto llena = [&](db::Tabla& t) {
        t.FieldByName(QStringLiteral("FEDOC_MI")).SetAsDate(fs::Hoy());
        // The movement carries the size of the adjustment and the concept carries its direction.
        // Example: AJUSTE -4 writes CANTI_MI 4 under ConceptoAjusteSalida and takes 4 off the
        // stock.
        t.FieldByName(QStringLiteral("CANTI_MI")).SetAsFloat(r.ajuste > 0 ? r.ajuste : -r.ajuste);
        t.FieldByName(QStringLiteral("CLPRO_MI")).SetAsString(r.clave);
        t.FieldByName(QStringLiteral("DESCR_MI")).SetAsString(r.producto);
        registro::Escribe(t.FieldByName(QStringLiteral("COSUN_MI")), r.costo);
        t.FieldByName(QStringLiteral("TIMOV_MI"))
            .SetAsInteger(r.ajuste > 0 ? ConceptoAjusteEntrada : ConceptoAjusteSalida);
      };
      // The first row starts the document and returns its number; every later row is appended
      // under that same number. DaNumero confirms the number only after the last row is written.
      if (numero == 0) {
        // Given once every row is written: an adjustment taken back gives
        // none.
        numero = IniciaDocumentoMovimiento(m, llena, false, NumeroDado::AlTerminar);
      } else {
        m.Append();
        try {
          m.FieldByName(QStringLiteral("CLDOC_MI")).SetAsInteger(numero);
          llena(m);
          m.Post();
        } catch (...) {
          m.Cancel();
          throw;
        }
      }
      filas.push_back(m.RecNo());
    }
    DaNumero(m, numero);
  } catch (const std::exception& e) {
    // Undoes in reverse order: the movement rows written are deleted and the stock added is taken
    // off again. A row that cannot be reached marks the adjustment as partly done.
    bool todo = true;
    for (auto i = filas.rbegin(); i != filas.rend(); ++i) {
      try {
        if (!m.VeARegistro(*i)) throw plat::Error(plat::Clase::NoExiste, m.NombreTabla());
        m.Delete();
      } catch (const std::exception&) {
        todo = false;
      }
    }
    for (auto i = existencias.rbegin(); i != existencias.rend(); ++i) {
      try {
        if (!p.VeARegistro(i->first)) throw plat::Error(plat::Clase::NoExiste, p.NombreTabla());
        SumaExistencia(p, -i->second);
      } catch (const std::exception&) {
        todo = false;
      }
    }
    MuestraMensaje(plat::TextoError(e) +
                   (todo ? QStringLiteral("; no se hizo el ajuste") : QStringLiteral("; parte del ajuste quedó hecha")));
    // After a failure the view returns to the document shown before. After success, below, it
    // moves to the new adjustment document.
    TablaCompleta();
    m.FindNearest({numeroDocumento_});
    MuestraDocumento(Llegada::Guardado);
    return;
  }
  TablaCompleta();
  m.FindNearest({numero});
  MuestraDocumento(Llegada::Guardado);
}

// --- Dates of the last movement.

void TFormaMovimientosInventario::Actualizart1Click() {
  // Refused while a document is captured. From here on the view lists every row with a positive
  // quantity, from its first row.
  if (!SinCaptura()) return;
  // The view shows every row with a quantity from here on.
  db::Tabla& t = *Tablamovinve;
  TablaCompleta();
  t.SetFilter(kFiltroCantidad);
  t.SetFiltered(true);
  t.First();
  EnlazaCabecera();
  // Each product ends with the date of its row that comes last in
  // document-number order; the rows are read through a handle of their own.
  db::Tabla filas;
  filas.SetCarpeta(t.Carpeta());
  filas.SetNombreTabla(t.NombreTabla());
  filas.SetReadOnly(true);
  filas.Open();
  filas.SetIndexName(kTagDocumentoMovimiento);
  filas.SetFilter(kFiltroCantidad);
  filas.SetFiltered(true);
  std::map<QString, QDate> fechas;
  // Reading in document-number order, each later row overwrites the product's entry in the map.
  // Example: a product in document 7 and in document 9 keeps the date of document 9.
  for (filas.First(); !filas.Eof(); filas.Next())
    fechas[filas.FieldByName(QStringLiteral("CLPRO_MI")).AsString()] =
        filas.FieldByName(QStringLiteral("FEDOC_MI")).AsDate();
  filas.Close();
  db::Tabla& p = *TablaInventario;
  if (p.Active())
    for (const auto& [clave, fecha] : fechas) {
      if (clave.isEmpty() || !p.FindKey({clave})) continue;
      // Products that no longer exist are skipped. CambiaFila takes the EnUso message for a
      // product held elsewhere. An invalid date clears FPGCI_I, and a valid one is stored as
      // NumeroDeFecha's number.
      CambiaFila(p, EnUso(clave), [&] {
        db::Campo& campo = p.FieldByName(QStringLiteral("FPGCI_I"));
        if (fecha.isValid()) campo.SetAsInteger(NumeroDeFecha(fecha));
        else campo.Clear();
      });
    }
  MuestraMensaje(QStringLiteral("proceso terminado"));
}
