// The seller catalogue's reports (the listing and the two commission
// reports, run as report scripts; the saved queries) and its printing
// through the seller format: the seller shown, its preview, a range of
// sellers, the format picker and editor.

#include "customers/ImpresionCatalogo.h"
#include "customers/Vendedor.h"
#include "formats/Interprete.h"
#include "formats/edicion.h"
#include "foundation/dialogos.h"
#include "foundation/rutinas_texto.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "reports/Consulta.h"
#include "reports/Formatos.h"
#include "reports/RepoSQL.h"

#include <QAction>
#include <QLabel>

// Builds the listing's report script as one text whose lines end in "\r", each line opening with
// its own marker character. The title goes through ValorGuion::Leyenda and the table path through
// ValorGuion::Tabla before they are put into the text. The four selected seller fields line up
// with the four columns of the heading row.
GuionReporte GuionListadoVendedores(const QString& titulo, const QString& tabla) {
  return "$" + ValorGuion::Leyenda(titulo) + "\r"
         "& Select CLVEN_V,NOMBR_V,TELEF_V,COMIS_V\u00AB from " + ValorGuion::Tabla(tabla) + "\r"
         "?(CLVEN_V=CLVEN_V)\u00BF\r"
         "!CLVEN_V\r"
         "%c          c                  c                f             \r"
         "#VENDEDOR    NOMBRE             TELEFONO        COMISION       \r"
         "@\r";
}

// The commission column is SUBTO_F*CTOVE_F*0.01, so CTOVE_F is taken as a percent: a subtotal of
// 1500 at 4 gives 60. The condition also keeps documents whose CLVEN_F is null. The detailed and
// concentrated scripts differ only in the ">CLVEN_F" line, which is added only when concentrado is
// true.
GuionReporte GuionComisiones(const QString& titulo, const QString& tabla, bool concentrado) {
  return "$" + ValorGuion::Leyenda(titulo) + "\r"
         "& Select CLVEN_F,NOMBR_F,CLDOC_F,SUBTO_F,SUBTO_F*CTOVE_F*0.01,FEDOC_F\u00AB from " + ValorGuion::Tabla(tabla) +
         "\r"
         "?(CLVEN_F=CLVEN_F OR CLVEN_F IS NULL)  \u00BF\r"
         "!CLVEN_F,CLDOC_F\r" +
         (concentrado ? GuionReporte(">CLVEN_F\r") : GuionReporte("")) +
         "%c          c                  e              t                t             c             \r"
         "#VENDEDOR    NOMBRE            DOCUMENTO      SUBTOTAL         COMISION      FECHA_DOC.    \r"
         "@\r";
}

// --- Reports.

void TFormaVendedor::ListadodeVendedores1Click() {
  // The menu item's text is used as the report's title.
  const QString titulo = ListadodeVendedores1->text();
  // The listing reads the seller table in the seller data folder.
  const GuionReporte guion = GuionListadoVendedores(titulo, fs::Une(RutaDatosVendedor, TablaVendedor->NombreTabla()));
  // Unlike the commission reports, the listing passes empty strings where those reports pass the
  // FEDOC_F date field.
  EjecutaReporteSQL(titulo, QStringLiteral("CLVEN_V"), QString(), QString(), QString(), *TablaVendedor, guion, 0,
                    QString(), true, u' ');
}

// Both commission commands go through Comisiones and differ only in the concentrado flag.
void TFormaVendedor::ComisionesDetallado1Click() { Comisiones(ComisionesDetallado1, false); }

void TFormaVendedor::ComisionesConcentrado1Click() { Comisiones(ComisionesConcentrado1, true); }

// Runs over the invoice table rather than the seller table, keyed on CLDOC_F. It passes FEDOC_F in
// both date positions.
void TFormaVendedor::Comisiones(const QAction* item, bool concentrado) {
  const QString titulo = item->text();
  const GuionReporte guion =
      GuionComisiones(titulo, fs::Une(RutaDatosVendedor, TablaFactura->NombreTabla()), concentrado);
  const QString fecha = QStringLiteral("FEDOC_F");
  EjecutaReporteSQL(titulo, QStringLiteral("CLDOC_F"), fecha, fecha, QString(), *TablaFactura, guion, 0, QString(),
                    true, u' ');
}

// --- Saved queries.

void TFormaVendedor::Consultas1Click() {
  // The same data folder is given to MuestraConsultaTabla and to the view loader inside the
  // callback.
  const QString datos = RutaDatosVendedor;
  MuestraConsultaTabla(this, datos, QStringLiteral("vendedor.dbf"), QStringLiteral("vendedor.dbf"),
                       [&datos](TFormaConsulta& consulta) {
                         CargaVistasLista(consulta, datos, QStringLiteral("vendedor.for"),
                                          QStringLiteral("Cliente2.for"), QStringLiteral("vendedor.for"));
                       });
}

// --- Printing with the seller format.

void TFormaVendedor::ImprimeVendedor(const QString& formato) {
  // The seller shown is printed only when the table is open and the format file exists; a missing
  // file is reported by its name.
  if (!TablaVendedor->Active()) return;
  if (!fs::ExisteArchivo(formato)) {
    MuestraMensaje(AvisoFormatoNoExiste(formato));
    return;
  }
  ImprimeRegistroCatalogo(*TablaVendedor, formato, Usuario->text());
}

void TFormaVendedor::BotonImprimirClick() {
  // Printing stops with a message when no printer is ready, before the format is checked.
  if (!ImpresoraLista()) {
    MuestraMensaje(kImpresoraNoLista);
    return;
  }
  ImprimeVendedor(FormatoVendedores);
}

void TFormaVendedor::BotonPreliminarClick() {
  if (!TablaVendedor->Active()) return;
  // The user is set for printing before the preview runs, as ImprimeVendedor does by passing
  // Usuario's text.
  FijaUsuarioImpresion(Usuario->text());
  // The preview only: printing is the toolbar's business.
  OpcionesVistaPrevia opciones;
  opciones.ofreceImpresion = false;
  ConservaRegistro(*TablaVendedor,
                   [&] { VistaPreviaFormato(TablaVendedor, TablaVendedor, FormatoVendedores, opciones); });
}

// Starts the picker from the current format. Only an accepted choice replaces FormatoVendedores
// and prints the seller at once.
void TFormaVendedor::ElegirFormato1Click() {
  QString formato = FormatoVendedores;
  if (!EligeFormato(formato)) return;
  FormatoVendedores = formato;
  ImprimeVendedor(FormatoVendedores);
}

// Hides the ranges and shows the formats in the dialog, then calls its edit command directly; the
// dialog is not shown modally here.
void TFormaVendedor::DisenarFormato1Click() {
  TFormaFormatos dialogo;
  dialogo.Rangos->hide();
  dialogo.Formatos->show();
  dialogo.BotonEdicionClick();
}

void TFormaVendedor::ImprimirRango1Click() {
  if (!TablaVendedor->Active()) return;
  // The only outcome reported is SinFormato; other results of the range print show nothing here.
  if (ImprimeRangoCatalogo(*TablaVendedor, FormatoVendedores, Usuario->text()) == RangoCatalogo::SinFormato)
    MuestraMensaje(AvisoFormatoNoExiste(FormatoVendedores));
}
