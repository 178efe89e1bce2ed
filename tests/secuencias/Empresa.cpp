/*
 * Builds the sequences' company in the test's root in a fixed order: configuration lines and
 * files, catalogue rows, each product with its initial inventory, the kit's component rows, then
 * (for the folders variant) the inventory and remission tables moved out, and last the index
 * catalogue written by the reindex window. The move comes after every table is written and before
 * the catalogue, so the catalogue reads each table where it finally stands. The messages gathered
 * while building are cleared at the end.
 */
#include "secuencias/Empresa.h"

#include "foundation/ArchivosPrograma.h"
#include "foundation/rutinas_bitacora.h"
#include "inventory/RegistroProducto.h"
#include "maintenance/IndiTodo.h"
#include "platform/fs/Rutas.h"
#include "platform/ui/PuertaModal.h"
#include "pos/CaptuRap.h"
#include "pos/ExistenciasVenta.h"
#include "pos/captura_prueba.h"
#include "salesdocs/ComandosBusqueda.h"
#include "salesdocs/ComandosDocumentos.h"
#include "shell/LugarTablas.h"
#include "support/Maneja.h"

#include <QDir>
#include <QFile>

namespace secuencias {

namespace {

// The company helpers of the sale screen's tests.
struct EmpresaVenta : VentaPrueba {
  using VentaPrueba::AgregaFila;
  using VentaPrueba::EscribeLineas;
  using VentaPrueba::EscribeOpciones;
  using VentaPrueba::FijaLinea;
};

}  // namespace

// The tables of the inventory and of the remissions moved from the data
// folder to their own folders, which the configuration then names.
void SeparaCarpetas() {
  // Each pass moves from the data folder every file whose table belongs to that place, then the
  // next place scans what is left.
  const QDir datos(fs::Local(kDatos));
  for (const auto& [lugar, carpeta] : {std::pair{db::CarpetaTabla::Inventario, kCarpetaInventario},
                                       std::pair{db::CarpetaTabla::Remisiones, kCarpetaRemisiones}}) {
    QDir().mkpath(fs::Local(carpeta));
    for (const QString& archivo : datos.entryList(QDir::Files)) {
      // The place is looked up by base name with ".dbf" put on, so a table's companion files with
      // another extension (say "X.CDX" beside "X.DBF") go with it.
      if (LugarDeTabla(QFileInfo(archivo).completeBaseName() + ".dbf") != lugar) continue;
      // A file that cannot be moved fails the test but the loop goes on with the rest.
      if (!QFile::rename(datos.filePath(archivo), QDir(fs::Local(carpeta)).filePath(archivo)))
        ADD_FAILURE() << "no se pudo mover " << archivo.toStdString();
    }
  }
  // Without these lines the program would still look for the moved tables in the data folder.
  EmpresaVenta::FijaLinea(ConfCarpetaInventario, kCarpetaInventario);
  EmpresaVenta::FijaLinea(ConfCarpetaRemisiones, kCarpetaRemisiones);
}

void CreaEmpresa(Variante variante) {
  InstalaArchivosPrograma();
  EmpresaVenta::FijaLinea(ConfIva, "0");
  EmpresaVenta::FijaLinea(ConfFacturarSinExistencias, "S");
  EmpresaVenta::FijaLinea(ConfExistenciasNegativas, "S");
  EmpresaVenta::FijaLinea(ConfKits, "S");
  EmpresaVenta::FijaLinea(ConfSoloCodigoBidimensional, "S");
  EmpresaVenta::FijaLinea(ConfTotalAcumulado, "100000000");
  EmpresaVenta::FijaLinea(ConfIntegraMovimientos, "SI");
  EmpresaVenta::FijaLinea(ConfCxCRemisiones, "S");
  EmpresaVenta::FijaLinea(ConfPagarCxCMostrador, "S");
  EmpresaVenta::FijaLinea(ConfConCortes, "S");
  FijaCarpetaBitacora();
  // New goes straight to the quantity, past the header.
  EmpresaVenta::EscribeOpciones({{1, "S"}});
  EmpresaVenta::EscribeLineas(fs::Une(kPrograma, "mdf.cnf"), {kClaveModificacion});
  EmpresaVenta::EscribeLineas(fs::Une(kPrograma, "mi.cnf"), {"con movimientos"});
  EmpresaVenta::EscribeLineas(fs::Une(kDatos, "impuesto.cnf"), {"0"});
  EmpresaVenta::EscribeLineas(fs::Une(kDatos, "pagos.cnf"), {"Efectivo", "Credito"});
  EmpresaVenta::EscribeLineas(fs::Une(kPrograma, "Multiple.dat"),
                              {"CLDOC_FD  ,DEPRO_FD    ,$PUNPR_FD,$IMPOR_FD  ", "CLPRO_FD,"});
  for (const auto& [cliente, nombre] : {std::pair{"1", "PUBLICO EN GENERAL"}, std::pair{"20", "FERRETERIA LUNA"},
                                        std::pair{"30", "ABARROTES SOL"}, std::pair{"100", "VENTAS DEL DIA"}})
    EmpresaVenta::AgregaFila("CLIENTE.DBF", {{"CLCLI_C", cliente}, {"NOMBR_C", nombre}});
  // The shop's first cut is in course.
  EmpresaVenta::AgregaFila("Cortes.DBF", {{"CORTE", "1"}, {"INICIO", "0"}, {"FIN", "0"}});
  EmpresaVenta::AgregaFila("PROVEEDO.DBF", {{"CLAVE_P", "S"}, {"NOMBR_P", "ACEROS"}});
  EmpresaVenta::AgregaFila("PROVEEDO.DBF", {{"CLAVE_P", "T"}, {"NOMBR_P", "TORNILLOS"}});
  EmpresaVenta::AgregaFila("concepto.dbf", {{"NUMOV_MO", "3"}, {"CONCE_MO", "Abono"}, {"TIPOO_MO", "A"}});
  EmpresaVenta::AgregaFila("concepto.dbf", {{"NUMOV_MO", "51"}, {"CONCE_MO", "COMPRA"}});
  for (const auto& [numero, nombre] :
       {std::pair{"6", "Ajuste de Salida"}, std::pair{"8", "Salida por Conteo"},
        std::pair{"20", "Nota de Crédito de Proveedor"}, std::pair{"51", "Compra"},
        std::pair{"56", "Ajuste de Entrada"}, std::pair{"57", "Inventario Inicial"},
        std::pair{"58", "Inventario Físico"}})
    EmpresaVenta::AgregaFila("comovinv.dbf", {{"NUCON_CM", numero}, {"DECON_CM", nombre}});
  // Concept 53 is the one lines of an imported transfer file come in as.
  EmpresaVenta::AgregaFila("comovinv.dbf",
                           {{"NUCON_CM", QString::number(kConceptoTraspaso)}, {"DECON_CM", "Traspaso de Tienda"}});
  // Numbers each product's initial inventory document in list order: P1 gets 1, P2 2, P3 3, KIT1
  // 4.
  int documento = 0;
  for (const QString& clave : kProductos) {
    TRegistroProducto p;
    p.CLPRO_I = clave;
    p.DSCPR_I = "PRODUCTO " + clave;
    p.PPUBL_I = Dinero::DeReal(kPrecios.at(clave));
    p.ULCOS_I = Dinero::DeReal(kCostoInicial);
    p.CPROM_I = Dinero::DeReal(kCostoInicial);
    // Only P3 is in kPeps, so it alone is costed "PEPS"; the rest take "PROM".
    p.TICOS_I = kPeps.contains(clave) ? "PEPS" : "PROM";
    p.UMEDI_I = "pz";
    p.ALMAC_I = "1";
    // Only KIT1 is a key of kKits, so it alone is flagged as a kit.
    if (kKits.count(clave)) p.KITXX_I = "S";
    AgregaProductoConInicial(p, kIniciales.at(clave), ++documento);
  }
  for (const auto& [kit, componentes] : kKits)
    for (const auto& [componente, unidades] : componentes)
      EmpresaVenta::AgregaFila(kTablaKits, {{"CLPRO_I", kit},
                                            {"CLPRO_K", componente},
                                            {"CANTI_K", QString::number(unidades)},
                                            {"DESCR_K", componente + " DEL JUEGO"}});
  // Runs after the last table row is written, so no table is created in the data folder after the
  // move.
  if (variante == Variante::Carpetas) SeparaCarpetas();
  // The index catalogue "Reindexar" replays, read from the tables as its
  // "Lee indices" and "Guarda Archivo" write it.
  {
    // In its own block so the window is gone before the messages are cleared.
    TFormaReindexaTodo v;
    prueba::Pulsa(v, "BitBtn1");
    prueba::Pulsa(v, "BitBtn4");
  }
  ui::PuertaModal::LimpiaMensajes();
}

}  // namespace secuencias
