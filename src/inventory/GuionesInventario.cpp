// The scripts and queries of the product window's reports, queries and
// expiry commands.

#include "inventory/GuionesInventario.h"

#include "foundation/decimal.h"
#include "platform/db/Literales.h"
#include "reports/FilasGuion.h"
#include "shell/LugarTablas.h"

namespace {

constexpr int kLargoClaveCaducidad = 15;
constexpr int kLargoClaveHistoria = 25;
constexpr int kLargoFactor = 10;

}  // namespace

// Built once, on the first call, as a function-local static and handed out by reference, so the
// pointers BuscaListadoInventario returns stay valid for the whole run. Two listings splice the
// stock factor into their condition. With STMAX_I 100 and factor 10, a stock of 90 gives
// 90-(100-10)=0 and the row is kept, while 91 is dropped. Their FALTANTES column,
// (EXIST_I-STMAX_I)*(-1), then shows 100-90=10.
const std::vector<ListadoInventario>& ListadosInventario() {
  // Each entry lists, in order: the item, the select list, the condition line, the order line, the
  // kinds line and the heading line. ExistenciasporFactor1 keeps only rows with FPGCC_I>0, so
  // EXIST_I/FPGCC_I never divides by zero. EmpaquesyCajas1 keeps rows with UEMPA_I>0, and
  // MsVendido1 orders by VANMO_I descending instead of by key.
  static const std::vector<ListadoInventario> listados = {
      {"Stocks1", "CLPRO_I,DSCPR_I,EXIST_I,ULCOS_I,STMIN_I,STMAX_I,EXIST_I-STMIN_I",
       "?(CLPRO_I=CLPRO_I) \u00BF", "!CLPRO_I",
       "%c              c                   f                 t                 f              f             f             ",
       "#PRODUCTO       DESCRIPCION         EXISTENCIAS       ULTIMO_COSTO      STOCK_MINIMO   STOCK_MAXIMO  AJUSTE        "},
      {"VtasyCprasAnuales1", "CLPRO_I,DSCPR_I,VANMO_I",
       "?(CLPRO_I=CLPRO_I) \u00BF", "!CLPRO_I",
       "%c              c              t              ",
       "#PRODUCTO       DESCRIPCION    VENTAS_ANUALES "},
      {"Existencias2", "CLPRO_I,DSCPR_I,EXIST_I",
       "?(CLPRO_I=CLPRO_I) \u00BF", "!CLPRO_I",
       "%c              c                        t                ",
       "#PRODUCTO       DESCRIPCION              EXISTENCIAS      "},
      {"CostoyCostoPromedio1", "CLPRO_I,DSCPR_I,ULCOS_I,CPROM_I,PPUBL_I,PPUBL_I-CPROM_I",
       "?(CLPRO_I=CLPRO_I) \u00BF", "!CLPRO_I",
       "%c              c              f            f            f              t             ",
       "#PRODUCTO       DESCRIPCION    U_COSTO     C_PROMEDIO    PRECIO_PUB.    UTILIDAD      "},
      {"ListadePrecios1", "CLPRO_I,DSCPR_I,PPUBL_I",
       "?(CLPRO_I=CLPRO_I) \u00BF", "!CLPRO_I",
       "%c           c             f                ",
       "#PRODUCTO       DESCRIPCION                                           PRECIO_PBL.    "},
      {"CostodelInventario1", "CLPRO_I,EXIST_I,DSCPR_I,CPROM_I,CPROM_I*EXIST_I,ULCOS_I,ULCOS_I*EXIST_I",
       "?(CLPRO_I=CLPRO_I) \u00BF", "!CLPRO_I",
       "%c              t                  c             f           t                 f            t                ",
       "#PRODUCTO       EXISTENCIAS   DESCRIPCION        C_PROM.     CANT.xC_PROM      U_COSTO      CANT.xU_COSTO    "},
      {"ValordeInventario1", "CLPRO_I,EXIST_I,DSCPR_I,PPUBL_I,PPUBL_I*EXIST_I",
       "?(CLPRO_I=CLPRO_I) \u00BF", "!CLPRO_I",
       "%c              t             c                  f            t                       ",
       "#PRODUCTO       EXISTENCIAS   DESCRIPCION        PRECIO_PUB.  CANT.xPRECIO_PUB.       "},
      {"CatlogodeProductos1", "CLPRO_I,DSCPR_I,FEULC_I,FEULV_I,FPGCI_I,ULCOS_I,EXIST_I",
       "?(CLPRO_I=CLPRO_I) \u00BF", "!CLPRO_I",
       "%c              c                        c                c              h                t                t            ",
       "#PRODUCTO       DESCRIPCION              ULTIMA_COMPRA    ULTIMA_VENTA   ULTIMO_MOV.      ULTIMO_COSTO     EXISTENCIAS  "},
      {"CostoyValor1", "CLPRO_I,EXIST_I,DSCPR_I,ULCOS_I*EXIST_I,PPUBL_I*EXIST_I,(PPUBL_I*EXIST_I)-(ULCOS_I*EXIST_I)",
       "?(CLPRO_I=CLPRO_I) \u00BF", "!CLPRO_I",
       "%c              t             c                  t              t                t           ",
       "#PRODUCTO       EXISTENCIAS   DESCRIPCION        COSTO_TOTAL.   VALOR_TOTAL      UTILIDAD_ESPERADA"},
      {"ListadePolticas1", "CLPRO_I,DSCPR_I,PPUBL_I,POLI1_I,PLIS2_I,POLI2_I,PLIS3_I,POLI3_I",
       "?(CLPRO_I=CLPRO_I) \u00BF", "!CLPRO_I",
       "%c              c                         f             f            f             f            f             f            ",
       "#PRODUCTO       DESCRIPCION               PRECIO_PBL.   POLITICA1    PRECIO2       POLITICA2    PRECIO3       POLITICA3    "},
      {"ExistenciasyStockMnimo1", "CLPRO_I,DSCPR_I,EXIST_I,STMAX_I,((EXIST_I-STMAX_I)*(-1))",
       "?((EXIST_I-(STMAX_I-{factor}))<=0)and(CLPRO_I=CLPRO_I) \u00BF", "!CLPRO_I",
       "%c              c                   t                     f              f             ",
       "#PRODUCTO       DESCRIPCION         EXISTENCIAS           STOCK_MAXIMO   FALTANTES        "},
      {"ReportedeFaltantes1", "CLPRO_I,DSCPR_I,EXIST_I,STMAX_I,((EXIST_I-STMAX_I)*(-1)),CLPR1_I,ULCOS_I",
       "?((EXIST_I-(STMAX_I-{factor}))<=0)and(CLPRO_I=CLPRO_I) \u00BF", "!CLPRO_I",
       "%c              c                   t                     f              f             c            f            ",
       "#PRODUCTO       DESCRIPCION         EXISTENCIAS           STOCK_MAXIMO   FALTANTES     PROVEEDOR    COSTO        "},
      {"MsVendido1", "CLPRO_I,DSCPR_I,VANMO_I,EXIST_I,EXIFA_I",
       "?(CLPRO_I=CLPRO_I) \u00BF", "!VANMO_I desc",
       "%c              c                       t             t            t             ",
       "#PRODUCTO       DESCRIPCION              CANTIDAD     EXISTENCIAS  PIEZAS        "},
      {"EmpaquesyCajas1", "CLPRO_I,DSCPR_I,EXIST_I,EXIFA_I",
       "?(CLPRO_I=CLPRO_I) AND UEMPA_I>0 \u00BF", "!CLPRO_I",
       "%c              c                        t            t             ",
       "#PRODUCTO       DESCRIPCION              EXISTENCIAS  PIEZAS        "},
      {"ExistenciasporFactor1", "CLPRO_I,DSCPR_I,EXIST_I,FPGCC_I,EXIST_I/FPGCC_I",
       "?(CLPRO_I=CLPRO_I) AND FPGCC_I>0 \u00BF", "!CLPRO_I",
       "%c              c                        t                f                t               ",
       "#PRODUCTO       DESCRIPCION              EXISTENCIAS      FACTOR           CAJAS           "},
  };
  // The same vector on every call; callers must not copy out of it expecting a fresh list.
  return listados;
}

// Linear search from the start of the menu order, comparing the object name exactly and
// case-sensitively against each item, so the first equal entry wins.
const ListadoInventario* BuscaListadoInventario(const QString& item) {
  for (const ListadoInventario& l : ListadosInventario())
    if (item == QLatin1String(l.item)) return &l;
  return nullptr;
}

QString FactorStockGuion(const QString& linea72) {
  const QString factor = linea72.left(kLargoFactor).trimmed();
  return factor.isEmpty() || !LeeDecimal(factor) ? QStringLiteral("0") : factor;
}

// The script is the title line, the select over the product table, the condition, the order, the
// kinds line, the heading line and "@", each ended by "\r". In the condition, {factor} is replaced
// by the factor sealed as a written number; a condition without {factor} passes through unchanged.
GuionReporte GuionListadoInventario(const ListadoInventario& listado, const QString& titulo, const QString& factor) {
  return "$" + ValorGuion::Leyenda(titulo) + "\r& Select " + listado.columnas + " from " +
         TablaGuion(kArchivoProductosGuion) + "\r" +
         GuionReporte(listado.condicion).Reemplaza("{factor}", ValorGuion::NumeroEscrito(factor)) + "\r" +
         listado.orden + "\r" + listado.tipos + "\r" + listado.encabezado + "\r@\r";
}

// Joins the product table (I) with the purchase lines (C) on the key and pins the product to one
// key. The key is cut to its first 15 characters and sealed as a text value, so a key longer than
// 15 compares only its start.
GuionReporte GuionCaducidadProducto(const QString& titulo, const QString& clave) {
  return "$" + ValorGuion::Leyenda(titulo) + "\r"
         "& Select C.CLDOC_OD,C.CLPRO_OD,C.DESCR_OD,C.CANTI_OD,C.FEDOC_OD,C.CADUC_OD,I.CLPRO_I from " +
         TablaGuion(kArchivoProductosGuion) + " as I," + TablaGuion(QStringLiteral("ComprasD.dbf")) + " as C\r"
         "?(C.CLPRO_OD=I.CLPRO_I AND I.CLPRO_I=" + ValorGuion::Texto(clave.left(kLargoClaveCaducidad)) + ") \u00BF\r"
         "!CLDOC_OD\r"
         "%c              c            c              t             c             c               \r"
         "#DOCUMENTO      PRODUCTO     DESCRIPCION    CANTIDAD      FECHA         CADUCIDAD       \r"
         "@\r";
}

GuionReporte GuionHistoriaProducto(const QString& titulo, const QString& clave) {
  // One sealed literal, built once and spliced into both halves, so the purchase and invoice parts
  // always filter on the same key (cut to 25 characters).
  const ValorGuion literal = ValorGuion::Apostrofos(clave.left(kLargoClaveHistoria));
  // The last column tags each row's source: 'A' for a purchase line and 'B' for an invoice line.
  // Both selects must keep the same number of columns. UNION, unlike the UNION ALL of
  // ConsultaLotesProducto, folds rows that are equal in every column.
  return "$" + ValorGuion::Leyenda(titulo) + "\r"
         "& Select CLDOC_OD,CLPRO_OD,DESCR_OD,CANTI_OD,CUNIT_OD,CANTI_OD*CUNIT_OD,'A' from " +
         TablaGuion(QStringLiteral("COMPRASD.DBF")) + " WHERE CLPRO_OD=" + literal +
         "  UNION & Select CLDOC_FD,CLPRO_FD,DEPRO_FD,CANTI_FD,PUNPR_FD,CANTI_FD*PUNPR_FD,'B' from " +
         TablaGuion(QStringLiteral("FACTURAD.DBF")) + " WHERE CLPRO_FD=" + literal + "\r"
         "%c           c             c                   t              t            t              c      \r"
         "#DOCUMENTO   CLAVE         PRODUCTO            CANTIDAD       PRECIO       IMPORTE        LETRA  \r"
         "@\r";
}

// A plain SQL statement, not a script, so the key goes in through LiteralComillas instead of a
// sealed value. The purchase half names its columns as the purchase table does, and the movement
// half is aliased onto them. Purchase lines carry the constant (1*51) as their movement type, and
// movement rows carry TIMOV_MI*1, so both halves fill one numeric column. With conProducto, both
// halves add the same two columns, which keeps their column counts equal.
QString ConsultaLotesProducto(const QString& clave, bool conProducto) {
  const QString literal = db::LiteralComillas(clave);
  return QStringLiteral("SELECT  CANTI_OD AS CANTI_OD,CADUC_OD AS CADUC_OD,CLDOC_OD AS CLDOC_OD,FEDOC_OD AS "
                        "FEDOC_OD,(1*51) AS TIMOV_OD") +
         (conProducto ? QStringLiteral(",CLPRO_OD AS CLPRO,DESCR_OD AS PRODUCTO") : QString()) +
         QStringLiteral(" FROM ") + TablaSQL(QStringLiteral("ComprasD.dbf")) +
         QStringLiteral("  WHERE CLPRO_OD=") + literal +
         QStringLiteral("  UNION ALL SELECT  CANTI_MI AS CANTI_OD,CADUC_MI AS CADUC_OD,CLDOC_MI AS CLDOC_OD,FEDOC_MI "
                        "AS FEDOC_OD,(TIMOV_MI*1) AS TIMOV_OD") +
         (conProducto ? QStringLiteral(",CLPRO_MI AS CLPRO,DESCR_MI AS PRODUCTO") : QString()) +
         QStringLiteral(" FROM ") + TablaSQL(QStringLiteral("MovInven.dbf")) +
         QStringLiteral("  WHERE (TIMOV_MI>50 AND CLPRO_MI=") + literal + QStringLiteral(") order by CADUC_OD ");
}

// The expiry table is read from the program folder given, joined with a backslash and sealed as a
// table value. Rows are ordered by product and, within a product, by expiry.
GuionReporte GuionCaducidadTodos(const QString& titulo, const QString& carpetaPrograma) {
  return "$" + ValorGuion::Leyenda(titulo) + "\r"
         "& Select CLPRO,PRODUCTO,CANTIDAD,CADUCIDAD,DOCUMENTO,MOVIMIENTO from " +
         ValorGuion::Tabla(carpetaPrograma + QStringLiteral("\\Caducidad.dbf")) + "\r"
         "?(CLPRO=CLPRO) \u00BF\r"
         "!CLPRO,CADUCIDAD\r"
         "%c              c                             t                c              c             c            \r"
         "#PRODUCTO       DESCRIPCION                   CANTIDAD         CADUCIDAD      DOCUMENTO     MOVIMIENTO  \r"
         "@\r";
}

// A line is live when TREGI_OD is not "C". The IS NULL arm keeps lines with no status at all,
// which the <> comparison alone would leave out under SQL null rules.
QString ConsultaComprasProducto(const QString& clave) {
  return QStringLiteral("Select CANTI_OD,CUNIT_OD,FEDOC_OD,CLDOC_OD,CLPRO_OD,DESCR_OD   FROM ") +
         TablaSQL(QStringLiteral("ComprasD.dbf")) +
         QStringLiteral(" where (TREGI_OD<>\"C\" OR TREGI_OD IS NULL) AND  CLPRO_OD=") + db::LiteralComillas(clave);
}

// The same live rule as the purchase query, over the remission lines and their TREGI_FD status.
QString ConsultaVentasProducto(const QString& clave) {
  return QStringLiteral("Select CANTI_FD,PREDE_FD,FEDOC_FD,CLDOC_FD,DEPRO_FD   FROM ") +
         TablaSQL(QStringLiteral("RemisioD.dbf")) +
         QStringLiteral(" where (TREGI_FD<>\"C\" OR TREGI_FD IS NULL) AND  CLPRO_FD=") + db::LiteralComillas(clave);
}

// Every movement row of the key, whatever its type. Unlike the two queries above, there is no
// status filter.
QString ConsultaMovimientosProducto(const QString& clave) {
  return QStringLiteral("Select CANTI_MI,COSUN_MI,TIMOV_MI,FEDOC_MI,CLDOC_MI,DESCR_MI   FROM ") +
         TablaSQL(QStringLiteral("MovInven.dbf")) + QStringLiteral(" where   CLPRO_MI=") +
         db::LiteralComillas(clave);
}
