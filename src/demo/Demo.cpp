#include "demo/Demo.h"

#include "foundation/rutinas.h"
#include "foundation/rutinas_fecha.h"
#include "foundation/rutinas_usuarios.h"
#include "maintenance/IndiTodo.h"
#include "platform/Error.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Reloj.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "reports/Vistas.h"
#include "shell/Campos.h"
#include "shell/LineasConfiguracion.h"
#include "shell/LugarTablas.h"
#include "shell/Moneda.h"
#include "tablas/TablasVorlan.h"

#include <QByteArray>
#include <QHash>
#include <QTime>
#include <QVariant>

#include <cmath>
#include <optional>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The cashier's rights: the customer, sale and product modules, adding
// customers and sales, the sale reports, and the day's cash cut.
QString DerechosCajero() {
  QString derechos(kNumeroDerechos, u'n');
  for (int d : {DerechoClientes, DerechoFacturacion, DerechoInventarios, DerechoAltaClientes, DerechoAltaFacturacion,
                DerechoReportesFacturacion, DerechoCrearCortes})
    derechos[d - 1] = u's';
  return derechos;
}

QByteArray ArchivoUsuarios() {
  TRegistroUsuario administrador;
  administrador.NumeroUsuario = 0;
  administrador.NombreUsuario = QStringLiteral("Administrador");
  administrador.ClaveUsuario = CifraTexto(kClaveDemoAdministrador);
  // Every right but the one that limits: "Límitar Vendedor" would hide the
  // sale screen's navigator from the administrator.
  administrador.Derechos = QString(kNumeroDerechos, u's');
  administrador.Derechos[DerechoLimitarVendedor - 1] = u'n';
  TRegistroUsuario cajero;
  cajero.NumeroUsuario = 1;
  cajero.NombreUsuario = QStringLiteral("Cajero");
  cajero.ClaveUsuario = CifraTexto(kClaveDemoCajero);
  cajero.Derechos = DerechosCajero();
  return administrador.ABytes() + cajero.ABytes();
}

void EscribeSiFalta(const QString& ruta, const QByteArray& bytes) {
  if (!fs::Existe(ruta)) fs::EscribeAtomico(ruta, bytes);
}

// The currency table as the currency window writes it: seven records, the
// first two the currencies of amounts in words, the others empty.
QByteArray ArchivoMonedas() {
  const auto moneda = [](const char* divisa, const char* valor, const char* singular, const char* pluralMillones,
                         const char* plural, const char* abreviatura, const char* simbolo) {
    TRegistroMoneda r;
    int i = 0;
    for (const char* texto : {divisa, valor, singular, pluralMillones, plural, abreviatura, simbolo})
      r.Campos[i++] = QString::fromUtf8(texto);
    return r.ABytes();
  };
  QByteArray bytes = moneda("Pesos", "1.00", "PESO", "DE PESOS", "PESOS", "M.N.", "$") +
                     moneda("Dólares", "18.00", "DÓLAR", "DE DÓLARES", "DÓLARES", "USD", "US$");
  while (bytes.size() < TRegistroMoneda::kTamano * 7) bytes += TRegistroMoneda().ABytes();
  return bytes;
}

QString CarpetaDatosDemo() { return DefinicionLinea(ConfCarpetaDatos)->Inicial(); }
// The data folder of a branch, the destination of the demonstration transfer.
const QString kSucursalDemo = QStringLiteral("C:\\Vorlan\\SUCURSAL");

// One row: field names and values.
using Fila = QVector<std::pair<const char*, QVariant>>;

// Appends the rows to a company table that has none, in its own folder; a
// table with rows is left as it is.
void LlenaSiVacia(const db::Carpetas& carpetas, const QString& archivo, const QVector<Fila>& filas) {
  db::Tabla tabla;
  tabla.SetNombreTabla(archivo);
  ApuntaTabla(tabla, carpetas);
  tabla.Open();
  if (tabla.RecordCount() == 0) {
    for (const Fila& fila : filas) {
      tabla.Append();
      for (const auto& [campo, valor] : fila) tabla.FieldByName(QString::fromLatin1(campo)).SetValue(valor);
      tabla.Post();
    }
  }
  tabla.Close();
}

// A saved query of the customer window's Consultas: the balances by zone,
// totalled, and the customers' view list naming it.
void VistaClientes(const QString& programa, const QString& datos) {
  const QString lista = fs::Une(datos, QStringLiteral("report\\Clientes.for"));
  if (fs::Existe(lista)) return;
  const QString vista = fs::Une(programa, QStringLiteral("report\\SaldosZona.vis"));
  EscribeVista(vista, {QStringLiteral("A.ZONAX_C,A.CLCLI_C,A.NOMBR_C,A.SALDO_C"), QStringLiteral("\\cliente.dbf\" as A "),
                       QStringLiteral("Zona,Cliente,Nombre,Saldo "), QStringLiteral("C,C,C,N "),
                       QStringLiteral("10,8,40,14,"), QStringLiteral("ZONAX_C,NOMBR_C,"),
                       QStringLiteral("N,N,N,totalizar,"), QStringLiteral("N,N,N,N,"), QString(),
                       QStringLiteral("Saldos de Clientes por Zona")});
  AgregaEntradaVista(lista, {vista, QStringLiteral("Saldos de los clientes por zona, con su total")});
}

// A saved query of the movement window's Reportes > "Consultas": the
// movement rows by product, the quantities totalled.
void VistaMovimientos(const QString& programa, const QString& datos) {
  const QString lista = fs::Une(datos, QStringLiteral("report\\movinven.for"));
  if (fs::Existe(lista)) return;
  const QString vista = fs::Une(programa, QStringLiteral("report\\MovimientosProducto.vis"));
  EscribeVista(vista, {QStringLiteral("A.CLPRO_MI,A.DESCR_MI,A.TIMOV_MI,A.CANTI_MI"),
                       QStringLiteral("\\movinven.dbf\" as A "), QStringLiteral("Producto,Descripción,Concepto,Cantidad "),
                       QStringLiteral("C,C,C,N "), QStringLiteral("12,40,8,14,"), QStringLiteral("CLPRO_MI,"),
                       QStringLiteral("N,N,N,totalizar,"), QStringLiteral("N,N,N,N,"), QString(),
                       QStringLiteral("Movimientos por Producto")});
  AgregaEntradaVista(lista, {vista, QStringLiteral("Los movimientos de cada producto, con el total de sus cantidades")});
}

// A saved query of the sale screen's Consultas: the remissions with their
// payment and total, and the invoices' view list naming it.
void VistaVentas(const QString& programa, const QString& datos) {
  const QString lista = fs::Une(datos, QStringLiteral("report\\facturae.for"));
  if (fs::Existe(lista)) return;
  const QString vista = fs::Une(programa, QStringLiteral("report\\Remisiones.vis"));
  EscribeVista(vista, {QStringLiteral("A.CLDOC_F,A.NOMBR_F,A.PAGOX_F,A.IMTOD_F"),
                       QStringLiteral("\\remision.dbf\" as A "), QStringLiteral("Documento,Cliente,Pago,Total "),
                       QStringLiteral("N,C,C,N "), QStringLiteral("10,40,20,14,"), QStringLiteral("CLDOC_F,"),
                       QStringLiteral("N,N,N,totalizar,"), QStringLiteral("N,N,N,N,"), QString(),
                       QStringLiteral("Remisiones")});
  AgregaEntradaVista(lista, {vista, QStringLiteral("Remisiones con su forma de pago y su total")});
}

QVector<Fila> Vendedores() {
  const auto vendedor = [](const char* clave, const char* nombre, double comision) {
    return Fila{{"CLVEN_V", clave}, {"NOMBR_V", QString::fromUtf8(nombre)}, {"COMIS_V", comision}};
  };
  return {vendedor("01", "Mostrador", 0), vendedor("02", "Laura Méndez", 3), vendedor("03", "Jorge Ramírez", 2.5)};
}

QVector<Fila> ContactosProveedores() {
  const auto contacto = [](const char* clave, const char* nombre, const char* cargo, const char* telefono,
                           const char* correo) {
    return Fila{{"CLAVE_P", clave},
                {"CONTA_P", QString::fromUtf8(nombre)},
                {"CARGO_P", QString::fromUtf8(cargo)},
                {"TELEF_P", telefono},
                {"MAILX_P", correo}};
  };
  return {contacto("1", "Ricardo Salinas", "Ventas", "477 712 4410", "ventas@abarroterabajio.mx"),
          contacto("2", "Marta Ochoa", "Crédito y Cobranza", "33 3812 6615", "credito@embotelladora.mx"),
          contacto("3", "Luis Ortega", "Agente de Ventas", "33 3656 9020", "pedidos@laestrella.mx")};
}

struct Producto {
  const char* clave;
  const char* codigo;  // the UPC-A barcode a scanner reads
  const char* descripcion;
  const char* linea;
  double costo;
  double precios[3];  // lists 1 to 3
  double existencia;  // counted in by the initial inventory
};

const Producto kProductos[] = {
    {"ARR001", "750100110016", "Arroz blanco 1 kg", "ABARROTE", 18.50, {24.90, 23.50, 22.90}, 40},
    {"FRI001", "750100110023", "Frijol negro 1 kg", "ABARROTE", 26.00, {34.50, 32.90, 31.90}, 35},
    {"ACE001", "750100110030", "Aceite vegetal 1 l", "ABARROTE", 32.00, {42.00, 40.00, 39.00}, 24},
    {"AZU001", "750100110047", "Azúcar estándar 1 kg", "ABARROTE", 22.00, {29.50, 28.00, 27.50}, 30},
    {"REF001", "750100110054", "Refresco de cola 600 ml", "BEBIDAS", 11.50, {17.00, 16.00, 15.50}, 48},
    {"AGU001", "750100110061", "Agua natural 1 l", "BEBIDAS", 7.00, {12.00, 11.00, 10.50}, 60},
    {"JAB001", "750100110078", "Jabón de tocador 150 g", "LIMPIEZA", 12.00, {18.50, 17.50, 17.00}, 36},
    {"DET001", "750100110085", "Detergente en polvo 1 kg", "LIMPIEZA", 30.00, {41.00, 39.00, 38.00}, 20},
};

// What the product window's reports read beyond prices and stock: units
// per package, and the batches (quantity, days to expiry) the initial
// stock came in. What was sold is the sales documents'.
struct Historia {
  const char* clave;
  double empaque;
  QVector<std::pair<double, int>> lotes;
};

const Historia kHistorias[] = {
    {"REF001", 24, {{30, 45}, {18, 120}}},
    {"AGU001", 12, {{24, 200}, {36, 365}}},
    {"ARR001", 0, {{40, 300}}},
    {"JAB001", 6, {}},
};

const Historia* HistoriaDe(const char* clave) {
  for (const Historia& h : kHistorias)
    if (qstrcmp(h.clave, clave) == 0) return &h;
  return nullptr;
}

const Producto& ProductoDemo(const char* clave) {
  for (const Producto& p : kProductos)
    if (qstrcmp(p.clave, clave) == 0) return p;
  throw plat::Error(plat::Clase::NoExiste, QString::fromLatin1(clave));
}

double Centavos(double valor) { return std::round(valor * 100) / 100; }

// When a document of the company's history was made: a day counted from
// the day the company is made, and the time. The history, oldest first:
// the stock counted in a month before, two invoices on credit since, and on
// the day a purchase receipt, an order and two remissions. Line stamps
// (SelloFecha) follow it, so the stock card lists each product's history
// in the order it happened.
struct Momento {
  int dia;  // 0 the day the company is made, -30 a month before
  QTime hora;

  QDate Fecha() const { return fs::Hoy().addDays(dia); }
  int Sello() const { return SelloFecha(Fecha(), hora); }
  // Days since 30/12/1899 and the elapsed fraction of the day, as the
  // headers' date-time fields keep it.
  double Numero() const { return NumeroDeFecha(Fecha()) + hora.msecsSinceStartOfDay() / 86400000.0; }
  bool operator<(const Momento& otro) const { return std::tie(dia, hora) < std::tie(otro.dia, otro.hora); }
};

const Momento kInventarioInicial{-30, QTime(8, 0)};

// A sale document: each line's quantity sold at its list-1 price, the
// day's tax rate on every line. A credit sale is due in the customer's
// credit days and its account holds what was paid on account.
struct LineaVenta {
  const char* clave;
  double cantidad;
};
struct VentaDemo {
  int numero;
  int control;  // the moment's fraction of the day times 100000
  Momento momento;
  const char* cliente;
  const char* nombre;
  const char* pago;
  double recibido;
  std::vector<LineaVenta> lineas;
  double aCuenta = 0;  // paid on account, for a credit sale
  int diasCredito = 0;
};
const char kPagoCredito[] = "Crédito";

// Two remissions of the day: one paid in cash, one on credit with a
// payment on account in the remission receivables.
const VentaDemo kRemisiones[] = {
    {1, 42083, {0, QTime(10, 6)}, "1", "PUBLICO EN GENERAL", "Efectivo", 200, {{"ARR001", 2}, {"ACE001", 1}}},
    {2, 48611, {0, QTime(11, 40)}, "2", "Abarrotes La Esperanza", kPagoCredito, 0, {{"FRI001", 3}, {"JAB001", 1}},
     50, 15},
};

// Two invoices on credit of the weeks before, whose accounts in the invoice
// receivables make their customers' balances: the first is overdue and
// partly paid, the second not due yet.
const VentaDemo kFacturas[] = {
    {1, 52083, {-20, QTime(12, 30)}, "2", "Abarrotes La Esperanza", kPagoCredito, 0,
     {{"AZU001", 10}, {"DET001", 4}}, 200, 15},
    {2, 67361, {-8, QTime(16, 10)}, "4", "Papelería El Estudiante", kPagoCredito, 0,
     {{"REF001", 12}, {"DET001", 2}}, 0, 30},
};

const std::span<const VentaDemo> kVentas[] = {kFacturas, kRemisiones};

bool ACredito(const VentaDemo& v) { return qstrcmp(v.pago, kPagoCredito) == 0; }

double SubtotalVenta(const VentaDemo& v) {
  double subtotal = 0;
  for (const LineaVenta& l : v.lineas) subtotal += l.cantidad * ProductoDemo(l.clave).precios[0];
  return Centavos(subtotal);
}

// The total of a sale, with the tax rate of the day.
double TotalVenta(const VentaDemo& v, double iva) {
  const double subtotal = SubtotalVenta(v);
  return subtotal + Centavos(subtotal * iva / 100);
}

// A paid receipt of the first supplier, as the purchase window shows it
// when it opens, and an order of the second one still to be received (no
// stock or balance moves with it).
struct CompraDemo {
  const char* encabezado;
  const char* partidas;
  int numero;
  int control;
  Momento momento;
  const char* proveedor;
  const char* nombre;
  const char* referencia;
  std::vector<std::pair<const char*, double>> lineas;  // product, quantity
  bool pagada;
};
const CompraDemo kCompras[] = {
    {"ComprasE.dbf", "ComprasD.dbf", 1, 31000, {0, QTime(9, 15)}, "1", "ABARROTERA DEL BAJIO SA DE CV", "A-1520",
     {{"ARR001", 12}, {"FRI001", 12}, {"ACE001", 6}}, true},
    {"OrdenCom.dbf", "OrdenDet.dbf", 1, 32000, {0, QTime(9, 40)}, "2", "EMBOTELLADORA DE OCCIDENTE SA", "",
     {{"REF001", 48}, {"AGU001", 24}}, false},
};

bool EsRecepcion(const CompraDemo& c) { return qstrcmp(c.encabezado, "ComprasE.dbf") == 0; }

// The total of a purchase at the products' costs, with its tax.
double TotalCompra(const CompraDemo& c, double iva) {
  double subtotal = 0;
  for (const auto& [clave, cantidad] : c.lineas) subtotal += cantidad * ProductoDemo(clave).costo;
  subtotal = Centavos(subtotal);
  return subtotal + Centavos(subtotal * iva / 100);
}

// Every change of a product's stock: the initial inventory, the receipt's
// lines (entries), the invoices' and remissions' lines (exits, negative).
struct Cambio {
  Momento momento;
  double cantidad;
};
QVector<Cambio> CambiosDe(const char* clave) {
  QVector<Cambio> cambios{{kInventarioInicial, ProductoDemo(clave).existencia}};
  for (const CompraDemo& c : kCompras)
    for (const auto& [producto, cantidad] : c.lineas)
      if (EsRecepcion(c) && qstrcmp(producto, clave) == 0) cambios << Cambio{c.momento, cantidad};
  for (std::span<const VentaDemo> ventas : kVentas)
    for (const VentaDemo& v : ventas)
      for (const LineaVenta& l : v.lineas)
        if (qstrcmp(l.clave, clave) == 0) cambios << Cambio{v.momento, -l.cantidad};
  return cambios;
}

// What the sales documents sold of a product, as their saves add it up:
// the quantity (VANCA_I), its amount at the lines' prices (VANMO_I) and the
// date of the last sale (FEULV_I).
struct VendidoProducto {
  double cantidad = 0;
  double monto = 0;
  QDate ultima;
};
VendidoProducto VendidoDe(const char* clave) {
  VendidoProducto v;
  for (std::span<const VentaDemo> ventas : kVentas)
    for (const VentaDemo& venta : ventas)
      for (const LineaVenta& l : venta.lineas) {
        if (qstrcmp(l.clave, clave) != 0) continue;
        v.cantidad += l.cantidad;
        v.monto = Centavos(v.monto + l.cantidad * ProductoDemo(clave).precios[0]);
        v.ultima = std::max(v.ultima, venta.momento.Fecha());
      }
  return v;
}

// A product's entries and exits (positive), and its stock: all of its
// history, or what came before `antes`.
struct MovimientoProducto {
  double entradas = 0;
  double salidas = 0;
  double Existencia() const { return entradas - salidas; }
};
MovimientoProducto MovimientoDe(const char* clave, std::optional<Momento> antes = std::nullopt) {
  MovimientoProducto m;
  for (const Cambio& c : CambiosDe(clave)) {
    if (antes && !(c.momento < *antes)) continue;
    (c.cantidad > 0 ? m.entradas : m.salidas) += std::abs(c.cantidad);
  }
  return m;
}

// The headers of sale documents, as the sale screen saves and prints them.
QVector<Fila> Encabezados(std::span<const VentaDemo> ventas, double iva) {
  QVector<Fila> filas;
  for (const VentaDemo& v : ventas) {
    double costo = 0;
    for (const LineaVenta& l : v.lineas) costo += l.cantidad * ProductoDemo(l.clave).costo;
    const double subtotal = SubtotalVenta(v);
    const double total = TotalVenta(v, iva);
    const double abonado = ACredito(v) ? v.aCuenta : total;
    const QDate fecha = v.momento.Fecha();
    const double momento = v.momento.Numero();
    filas << Fila{{"CLDOC_F", v.numero},  {"CONTROL", v.control},     {"CLCLI_F", v.cliente},
                  {"NOMBR_F", QString::fromUtf8(v.nombre)},          {"CLVEN_F", "01"},
                  {"BCLIM_F", "1"},       {"IMIM1_F", iva},           {"DESFI_F", 0},
                  {"FEDOC_F", fecha},     {"FEENT_F", fecha},         {"FEVEN_F", fecha.addDays(v.diasCredito)},
                  {"HORAX_F", momento},   {"HORAF_F", momento},       {"SUBTO_F", subtotal},
                  {"IMIM2_F", total - subtotal},                      {"IMTOD_F", total},
                  {"COSTO_F", costo},     {"DECOT_F", 0},             {"EXENT_F", 0},
                  {"CAMBI_F", v.recibido},                            {"ABONO_F", abonado},
                  {"SALDO_F", total - abonado},                       {"PAGOX_F", QString::fromUtf8(v.pago)},
                  {"NOMDI_F", "M.N."},    {"DIVIS_F", 1},             {"TREGI_F", "I"},
                  {"proceso", "N"}};
  }
  return filas;
}

// Their lines, each with the product's stock before and after it.
QVector<Fila> Partidas(std::span<const VentaDemo> ventas, double iva) {
  QVector<Fila> filas;
  for (const VentaDemo& v : ventas)
    for (const LineaVenta& l : v.lineas) {
      const Producto& p = ProductoDemo(l.clave);
      const double antes = MovimientoDe(l.clave, v.momento).Existencia();
      filas << Fila{{"CLDOC_FD", QString::number(v.numero)},
                    {"CONTROL", v.control},
                    {"CLPRO_FD", l.clave},
                    {"DEPRO_FD", QString::fromUtf8(p.descripcion)},
                    {"UNIDA_FD", "PZA"},
                    {"CANTI_FD", l.cantidad},
                    {"PUNPR_FD", p.precios[0]},
                    {"PREDE_FD", p.precios[0]},
                    {"IMPOR_FD", l.cantidad * p.precios[0]},
                    {"COPRO_FD", p.costo},
                    {"PDES1_FD", 0},
                    {"PIVA1_FD", iva},
                    {"FEDOC_FD", v.momento.Fecha()},
                    {"FECHA", v.momento.Sello()},
                    {"PCOMI_FD", "1"},
                    {"HORAF_F", 1},
                    {"USUARIO", "1"},
                    {"INICIAL", antes},
                    {"FINAL", antes - l.cantidad}};
    }
  return filas;
}

// A quotation for Registro > "Importar Cotización": the first remission's
// header and lines under the same number.
const std::span<const VentaDemo> kCotizaciones = std::span(kRemisiones).first(1);

// The account of each credit remission: its payment on account.
QVector<Fila> CuentasRemisiones(double iva) {
  QVector<Fila> filas;
  for (const VentaDemo& r : kRemisiones) {
    if (!ACredito(r)) continue;
    filas << Fila{{"NUFAC_CC", r.numero},
                  {"CONTROL", r.control},
                  {"CLCLI_CC", r.cliente},
                  {"NOMBR_CC", QString::fromUtf8(r.nombre)},
                  {"TIMOV_CC", "3"},
                  {"CONCE_CC", "Abono"},
                  {"OPERA_CC", "A"},
                  {"IMCUE_CC", r.aCuenta},
                  {"ABONO_CC", r.aCuenta},
                  {"SALDO_CC", TotalVenta(r, iva) - r.aCuenta},
                  {"FEAPL_CC", r.momento.Fecha()},
                  {"FEVEN_CC", r.momento.Fecha()},
                  {"NUDOC_CC", "REC-001"}};
  }
  return filas;
}

// The account of each credit invoice: its main charge (concept 1), which
// keeps the account's balance, and the payment on account (concept 3)
// when one was made, five days after the sale.
QVector<Fila> CuentasFacturas(double iva) {
  QVector<Fila> filas;
  for (const VentaDemo& f : kFacturas) {
    if (!ACredito(f)) continue;
    const double total = TotalVenta(f, iva);
    const QDate vence = f.momento.Fecha().addDays(f.diasCredito);
    const auto movimiento = [&](const char* concepto, const char* texto, const char* opera, double importe,
                                const QDate& aplicado) {
      return Fila{{"NUFAC_CC", f.numero},
                  {"CONTROL", f.control},
                  {"CLCLI_CC", f.cliente},
                  {"NOMBR_CC", QString::fromUtf8(f.nombre)},
                  {"TIMOV_CC", concepto},
                  {"CONCE_CC", texto},
                  {"OPERA_CC", opera},
                  {"IMCUE_CC", importe},
                  {*opera == 'A' ? "ABONO_CC" : "CARGO_CC", importe},
                  {"FEAPL_CC", aplicado},
                  {"FEVEN_CC", vence},
                  {"NUDOC_CC", QStringLiteral("F-%1").arg(f.numero)}};
    };
    Fila cargo = movimiento("1", "Cuenta Principal", "C", total, f.momento.Fecha());
    cargo << Fila::value_type{"SALDO_CC", total - f.aCuenta};
    filas << cargo;
    if (f.aCuenta > 0) filas << movimiento("3", "Abono", "A", f.aCuenta, f.momento.Fecha().addDays(5));
  }
  return filas;
}

// Customer "1" is the counter customer every new sale starts with. A
// customer's charges and payments are those of its invoice accounts, and
// its balance what they still owe; "Ventas Totales" and the date of the
// last purchase are its invoices', as their saves raise them (remissions
// raise neither).
QVector<Fila> Clientes(double iva) {
  const auto cliente = [iva](const char* clave, const char* nombre, const char* rfc, const char* direccion,
                             const char* telefono, int dias, const char* vendedor, int lista, const char* zona) {
    double cargos = 0, abonos = 0, compras = 0;
    QDate ultima;
    for (const VentaDemo& f : kFacturas) {
      if (qstrcmp(f.cliente, clave) != 0) continue;
      compras += TotalVenta(f, iva);
      ultima = std::max(ultima, f.momento.Fecha());
      if (!ACredito(f)) continue;
      cargos += TotalVenta(f, iva);
      abonos += f.aCuenta;
    }
    Fila fila{{"CLCLI_C", clave},
              {"NOMBR_C", QString::fromUtf8(nombre)},
              {"RFCXX_C", rfc},
              {"DIREC_C", QString::fromUtf8(direccion)},
              {"POBLA_C", "Guadalajara"},
              {"CPXXX_C", "44100"},
              {"ESTAD_C", "Jalisco"},
              {"PAISX_C", QString::fromUtf8("México")},
              {"TELEF_C", telefono},
              {"DCRED_C", dias},
              {"CLVEN_C", vendedor},
              {"PREPR_C", lista},
              {"ZONAX_C", zona},
              {"COMPR_C", compras},
              {"CARGO_C", cargos},
              {"ABONO_C", abonos},
              {"SALDO_C", cargos - abonos}};
    if (ultima.isValid()) fila << std::pair{"FULCO_C", QVariant(ultima)};
    return fila;
  };
  return {cliente("1", "PUBLICO EN GENERAL", "XAXX010101000", "", "", 0, "01", 1, "CENTRO"),
          cliente("2", "Abarrotes La Esperanza", "ALE950612KJ3", "Av. Juárez 145", "33 3615 2040", 15, "02", 2,
                  "CENTRO"),
          cliente("3", "Cocina Económica Doña Mary", "MAGM780304PL1", "Calle Hidalgo 88", "33 3826 1177", 0, "02", 1,
                  "NORTE"),
          cliente("4", "Papelería El Estudiante", "PES010920RT5", "Av. Vallarta 2310", "33 3630 4512", 30, "03", 3,
                  "PONIENTE")};
}

// A supplier's totals are those of its receipts: their totals (also its
// total purchased, with the date of the last one, as their saves raise
// them), what was paid of them and what they still owe.
QVector<Fila> Proveedores(double iva) {
  const auto proveedor = [iva](const char* clave, const char* nombre, const char* rfc, const char* direccion,
                               const char* poblacion, const char* telefono, int dias) {
    double cargos = 0, saldo = 0;
    QDate ultima;
    for (const CompraDemo& c : kCompras) {
      if (!EsRecepcion(c) || qstrcmp(c.proveedor, clave) != 0) continue;
      cargos += TotalCompra(c, iva);
      ultima = std::max(ultima, c.momento.Fecha());
      if (!c.pagada) saldo += TotalCompra(c, iva);
    }
    Fila fila{{"CLAVE_P", clave},
              {"NOMBR_P", QString::fromUtf8(nombre)},
              {"RFCXX_P", rfc},
              {"DIREC_P", QString::fromUtf8(direccion)},
              {"POBLA_P", QString::fromUtf8(poblacion)},
              {"TELEF_P", telefono},
              {"DCRED_P", dias},
              {"DREPA_P", "Revisión lunes, pago viernes"},
              {"CARGO_P", cargos},
              {"ABONO_P", cargos - saldo},
              {"SALDO_P", saldo},
              {"COMPR_P", cargos}};
    if (ultima.isValid()) fila << std::pair{"FULCO_P", QVariant(ultima)};
    return fila;
  };
  return {proveedor("1", "ABARROTERA DEL BAJIO SA DE CV", "ABA870512HT3", "Blvd. López Mateos 1820", "León",
                    "477 712 4400", 30),
          proveedor("2", "EMBOTELLADORA DE OCCIDENTE SA", "EOC920301QW8", "Av. Lázaro Cárdenas 3050",
                    "Guadalajara", "33 3812 6600", 15),
          proveedor("3", "PRODUCTOS DE LIMPIEZA LA ESTRELLA", "PLE050817AB2", "Calle Industria 45", "Zapopan",
                    "33 3656 9011", 8)};
}

void LlenaCompras(const db::Carpetas& carpetas, double iva) {
  for (const CompraDemo& c : kCompras) {
    double subtotal = 0;
    QVector<Fila> partidas;
    for (const auto& [clave, cantidad] : c.lineas) {
      const Producto& p = ProductoDemo(clave);
      subtotal += cantidad * p.costo;
      partidas << Fila{{"CLDOC_OD", QString::number(c.numero)},
                       {"CONTROL", c.control},
                       {"CLPRO_OD", clave},
                       {"DESCR_OD", QString::fromUtf8(p.descripcion)},
                       {"CANTI_OD", cantidad},
                       {"CUNIT_OD", p.costo},
                       {"POIVA_OD", iva},
                       {"REFER_OD", c.referencia},
                       {"PROVE_OD", c.proveedor},
                       {"NALMA_OD", "1"},
                       {"FEDOC_OD", c.momento.Fecha()},
                       {"FECHA", c.momento.Sello()},
                       {"USUARIO", "0"}};
    }
    subtotal = Centavos(subtotal);
    const double total = TotalCompra(c, iva);
    const QDate fecha = c.momento.Fecha();
    LlenaSiVacia(carpetas, QString::fromLatin1(c.encabezado),
                 {Fila{{"CLDOC_O", c.numero},   {"CONTROL", c.control},   {"CLPRV_O", c.proveedor},
                       {"NOMBR_O", QString::fromUtf8(c.nombre)},        {"FEDOC_O", fecha},
                       {"FEREC_O", fecha},      {"FEPAG_O", fecha},       {"TIMPU_O", iva},
                       {"DTOTA_O", 0},          {"DFINT_O", 0},           {"REFER_O", c.referencia},
                       {"NALMA_O", "1"},        {"MONED_O", "M.N."},      {"SUBTO_O", subtotal},
                       {"IMPMO_O", total - subtotal},                     {"IMDOC_O", total},
                       {"ABONO_O", c.pagada ? total : 0},                 {"SALDO_O", c.pagada ? 0 : total},
                       {"STDOC_O", c.pagada ? "G" : ""},                  {"TREGI_O", "N"},
                       {"HORAF_F", 0},          {"USUARIO", "0"},         {"proceso", "G"}}});
    LlenaSiVacia(carpetas, QString::fromLatin1(c.partidas), partidas);
    // A receipt's payable account: its charge (concept 51) and, when paid,
    // its cash payment.
    if (!EsRecepcion(c)) continue;
    const auto movimiento = [&](int concepto, const char* texto, const char* opera) {
      return Fila{{"NUCOM_CP", c.numero},          {"CLPRO_CP", c.proveedor},
                  {"NOMBR_CP", QString::fromUtf8(c.nombre)},
                  {"TIMOV_CP", concepto},           {"CONCE_CP", texto},
                  {"OPERA_CP", opera},              {"IMCUE_CP", total},
                  {*opera == 'A' ? "ABONO_CP" : "CARGO_CP", total},
                  {"FEAPL_CP", fecha},              {"FEVEN_CP", fecha},
                  {"NUDOC_CP", c.referencia}};
    };
    QVector<Fila> cuenta{movimiento(51, "Compra", "C")};
    if (c.pagada) cuenta << movimiento(7, "Efectivo", "A");
    cuenta.first() << Fila::value_type{"SALDO_CP", c.pagada ? 0 : total};
    LlenaSiVacia(carpetas, QStringLiteral("Cuepagar.DBF"), cuenta);
  }
}

// The first supplier of a product: the one whose demo purchase lists it,
// so "Orden de Compra por Proveedor" finds its products.
const char* ProveedorDemo(const char* clave) {
  for (const CompraDemo& c : kCompras)
    for (const auto& linea : c.lineas)
      if (qstrcmp(linea.first, clave) == 0) return c.proveedor;
  return nullptr;
}

QVector<Fila> Productos(const QString& iva) {
  QVector<Fila> filas;
  for (const Producto& p : kProductos) {
    Fila fila{{"CLPRO_I", p.clave},         {"CODIG_I", p.codigo},
              {"DSCPR_I", QString::fromUtf8(p.descripcion)},
              {"UMEDI_I", "PZA"},           {"LIPRO_I", p.linea},
              {"FEALT_I", kInventarioInicial.Fecha()},                {"PIVA1_I", iva},
              {"ULCOS_I", p.costo},         {"CPROM_I", p.costo},
              {"PPUBL_I", p.precios[0]},    {"PLIS2_I", p.precios[1]},
              {"PLIS3_I", p.precios[2]},    {"STMIN_I", 5},
              {"STMAX_I", 100},             {"EXIST_I", MovimientoDe(p.clave).Existencia()}};
    if (const char* proveedor = ProveedorDemo(p.clave)) fila << std::pair{"CLPR1_I", QVariant(proveedor)};
    if (const VendidoProducto v = VendidoDe(p.clave); v.cantidad > 0)
      fila << std::pair{"VANCA_I", QVariant(v.cantidad)} << std::pair{"VANMO_I", QVariant(v.monto)}
           << std::pair{"FEULV_I", QVariant(v.ultima)};
    if (const Historia* h = HistoriaDe(p.clave)) fila << std::pair{"UEMPA_I", QVariant(h->empaque)};
    filas << fila;
  }
  return filas;
}

// The stock came in by an initial-inventory document (concept 57), so the
// movement history and the per-product totals account for it as posting
// would; the receipt, the invoices and the remissions then moved the stock
// and the totals as their saves do, without movement rows (the history was
// made before mi.cnf asked for them).
constexpr int kConceptoInventarioInicial = 57;

// Perishable products came in batches, each with its expiry text.
QVector<Fila> MovimientosIniciales() {
  QVector<Fila> filas;
  for (const Producto& p : kProductos) {
    const Historia* h = HistoriaDe(p.clave);
    const QVector<std::pair<double, int>> lotes =
        h && !h->lotes.isEmpty() ? h->lotes : QVector<std::pair<double, int>>{{p.existencia, -1}};
    for (const auto& [cantidad, dias] : lotes)
      filas << Fila{{"CLDOC_MI", 1},
                    {"TIMOV_MI", kConceptoInventarioInicial},
                    {"FEDOC_MI", kInventarioInicial.Fecha()},
                    {"REFMO_MI", "Inventario Inicial"},
                    {"NUDOC_MI", "M1"},
                    {"CLPRO_MI", p.clave},
                    {"DESCR_MI", QString::fromUtf8(p.descripcion)},
                    {"CANTI_MI", cantidad},
                    {"PUNIT_MI", p.costo},
                    {"COSUN_MI", p.costo},
                    {"NALMA_MI", 1},
                    {"USUARIO", "0"},
                    {"HORAF_F", 0},
                    {"CADUC_MI", dias < 0 ? QVariant() : QVariant(TextoFecha(fs::Hoy().addDays(dias)))},
                    {"FECHA", kInventarioInicial.Sello()}};
  }
  return filas;
}

QVector<Fila> Kardex() {
  QVector<Fila> filas;
  for (const Producto& p : kProductos) {
    const MovimientoProducto m = MovimientoDe(p.clave);
    filas << Fila{{"CLPRO_I", p.clave},
                  {"ENTRA_I", m.entradas},
                  {"SALID_I", -m.salidas},
                  {"EXIST_I", m.Existencia()},
                  {"INVEN_I", m.Existencia()}};
  }
  return filas;
}
// The inventory movement concepts whose numbers have a fixed role; above 50
// an entry, 50 or below an exit.
QVector<Fila> ConceptosMovimiento() {
  const std::pair<int, const char*> conceptos[] = {
      {1, "Venta Factura"},          {2, "Devolución a Proveedor"},    {3, "Venta Remisión"},
      {6, "Ajuste de Salida"},       {8, "Salida"},                    {20, "Nota de Crédito de Proveedor"},
      {51, "Compra"},                {52, "Devolución de Cliente"},    {54, "Cancelación de Venta"},
      {56, "Ajuste de Entrada"},     {57, "Inventario Inicial"},       {58, "Inventario Físico"},
      {60, "Entrada por Traspaso"}};
  QVector<Fila> filas;
  for (const auto& [numero, nombre] : conceptos)
    filas << Fila{{"NUCON_CM", numero}, {"DECON_CM", QString::fromUtf8(nombre)}};
  // A transfer to the branch's warehouse folder.
  filas << Fila{
      {"NUCON_CM", 9}, {"DECON_CM", "Traspaso a Sucursal"}, {"TIPOX_CM", "T"}, {"ALMAC_CM", kSucursalDemo}};
  return filas;
}

// The account concepts up to 11, which the catalogue never deletes: 1 the
// main charge of a receivable, 7 a cash payment and 10 a supplier credit
// note are written by the receivables, the purchases and the inventory
// movements; the others are there for the user to pick.
QVector<Fila> ConceptosCuenta() {
  const std::tuple<int, const char*, const char*> conceptos[] = {
      {1, "Cuenta Principal", "C"}, {2, "Cargo", "C"},        {3, "Abono", "A"},
      {4, "Cheque", "A"},           {5, "Tarjeta", "A"},      {6, "Transferencia", "A"},
      {7, "Efectivo", "A"},         {8, "Intereses", "C"},    {9, "Descuento", "A"},
      {10, "Nota de Crédito", "A"}, {11, "Ajuste", "C"},        {51, "Compra", "C"}};
  QVector<Fila> filas;
  for (const auto& [numero, nombre, tipo] : conceptos)
    filas << Fila{{"NUMOV_MO", numero}, {"CONCE_MO", QString::fromUtf8(nombre)}, {"TIPOO_MO", tipo}};
  return filas;
}

// Each line: the menu caption, "#", then the script with "#" between its
// lines: the SQL, then the column titles ("%": amounts without "$").
QStringList ReportesPersonalizados(const db::Carpetas& carpetas) {
  const auto tabla = [&carpetas](const char* archivo) { return TablaSQL(QString::fromLatin1(archivo), carpetas); };
  return {QStringLiteral("Existencias de Productos#Select CLPRO_I, DSCPR_I, EXIST_I, PPUBL_I From ") +
              tabla("INVENTAR.DBF") + QStringLiteral(" Order by DSCPR_I#%Clave#%Descripción#%Existencia#Precio"),
          QStringLiteral("Saldos de Clientes#Select CLCLI_C, NOMBR_C, SALDO_C, FULCO_C From ") + tabla("CLIENTE.DBF") +
              QStringLiteral(" Order by NOMBR_C#%Clave#%Nombre#Saldo#%Última Compra")};
}

// The payment types the sale screen offers, in the order of pagos.cnf:
// the card on credit raises volume prices, "Mayoreo" prices from list 2,
// "Empleado" takes 5 % off the document.
QVector<Fila> TiposPago() {
  QVector<Fila> filas;
  for (const char* tipo : {"Efectivo", "Tarjeta", "Cheque", kPagoCredito, "Transferencia", "T.CREDITO"})
    filas << Fila{{"TIPOPAGO", QString::fromUtf8(tipo)}};
  filas << Fila{{"TIPOPAGO", "Mayoreo"}, {"PRECIO", 2}} << Fila{{"TIPOPAGO", "Empleado"}, {"DESCUENTO", 5}};
  return filas;
}

// pagos.cnf as "Descuentos Tipo de Pago" writes it: the types of the table.
QByteArray ListaTiposPago() {
  QStringList tipos;
  for (const Fila& fila : TiposPago()) tipos << fila.front().second.toString();
  return fs::ACp1252(tipos.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// The classifications of cash vouchers and their concepts, each concept
// under its classification's key; Salidas.cnf lists the concepts as the
// concept window writes it.
QVector<Fila> ClasificacionesEfectivo() {
  return {Fila{{"CLAVE", "01"}, {"CLASIFICAC", QStringLiteral("Gastos de Operación")}},
          Fila{{"CLAVE", "02"}, {"CLASIFICAC", "Proveedores"}}, Fila{{"CLAVE", "03"}, {"CLASIFICAC", "Fondo de Caja"}}};
}
QVector<Fila> ConceptosEfectivo() {
  return {Fila{{"CLAVE", "01"}, {"CONCEPTO", "Gasolina"}}, Fila{{"CLAVE", "01"}, {"CONCEPTO", QStringLiteral("Papelería")}},
          Fila{{"CLAVE", "02"}, {"CONCEPTO", "Pago a Proveedor"}}, Fila{{"CLAVE", "03"}, {"CONCEPTO", "Cambio"}}};
}
QStringList ListaConceptosEfectivo() {
  QStringList lineas;
  for (const Fila& fila : ConceptosEfectivo())
    lineas << fila[0].second.toString() + QStringLiteral("  ") + fila[1].second.toString();
  return lineas;
}

// The field dictionary the program ships, every registered table of the
// company and of the program folder, then the demonstration rows.
void LlenaTablas(const db::Carpetas& carpetas, const QString& iva) {
  InstalaCampos(carpetas.programa);
  CreaTablasEmpresa(carpetas);
  CreaTablasEmpresa(db::Carpetas{kSucursalDemo, {}, {}, carpetas.programa});
  const double tasa = iva.toDouble();
  LlenaSiVacia(carpetas, QStringLiteral("CLIENTE.DBF"), Clientes(tasa));
  LlenaSiVacia(carpetas, QStringLiteral("VENDEDOR.DBF"), Vendedores());
  LlenaSiVacia(carpetas, QStringLiteral("PROVEEDO.DBF"), Proveedores(tasa));
  LlenaSiVacia(carpetas, QStringLiteral("ContProv.dbf"), ContactosProveedores());
  LlenaSiVacia(carpetas, QStringLiteral("INVENTAR.DBF"), Productos(iva));
  LlenaSiVacia(carpetas, QStringLiteral("MOVINVEN.DBF"), MovimientosIniciales());
  LlenaSiVacia(carpetas, QStringLiteral("Kardex.dbf"), Kardex());
  LlenaSiVacia(carpetas, QStringLiteral("comovinv.dbf"), ConceptosMovimiento());
  LlenaSiVacia(carpetas, QStringLiteral("concepto.dbf"), ConceptosCuenta());
  LlenaSiVacia(carpetas, QStringLiteral("Descuento.DBF"), TiposPago());
  LlenaSiVacia(carpetas, QStringLiteral("Remision.dbf"), Encabezados(kRemisiones, tasa));
  LlenaSiVacia(carpetas, QStringLiteral("RemisioD.dbf"), Partidas(kRemisiones, tasa));
  LlenaSiVacia(carpetas, QStringLiteral("CucobrarRemision.DBF"), CuentasRemisiones(tasa));
  LlenaSiVacia(carpetas, QStringLiteral("FacturaE.dbf"), Encabezados(kFacturas, tasa));
  LlenaSiVacia(carpetas, QStringLiteral("FacturaD.dbf"), Partidas(kFacturas, tasa));
  LlenaSiVacia(carpetas, QStringLiteral("Cucobrar.dbf"), CuentasFacturas(tasa));
  LlenaSiVacia(carpetas, QStringLiteral("Cotizar.DBF"), Encabezados(kCotizaciones, tasa));
  LlenaSiVacia(carpetas, QStringLiteral("CotizarD.dbf"), Partidas(kCotizaciones, tasa));
  LlenaSiVacia(carpetas, QStringLiteral("Clasificacion.dbf"), ClasificacionesEfectivo());
  LlenaSiVacia(carpetas, QStringLiteral("Pagos.dbf"), ConceptosEfectivo());
  LlenaCompras(carpetas, tasa);
}

// What the movement window's imports read: the field maps, a counts file
// for "Importar Archivo Texto", document lines for "Importar Datos" (the
// import dialog's remembered file) and a collector reading for "2) Ordenar".
void ArchivosImportacion(const QString& programa) {
  const auto escribe = [&](const QString& nombre, const QStringList& lineas) {
    const QString ruta = fs::Une(programa, nombre);
    fs::CreaCarpeta(fs::CarpetaDe(ruta));
    if (!fs::Existe(ruta)) fs::ReescribeLineas(ruta, lineas);
  };
  const QString lineas = fs::Une(programa, QStringLiteral("importa\\lineas.txt"));
  escribe(QStringLiteral("CamposMI.dat"), {QStringLiteral("CANTIDAD,CLAVE")});
  escribe(QStringLiteral("importa\\conteo.txt"),
          {QStringLiteral("12\tARR001"), QStringLiteral("6\t750100110030"), QStringLiteral("24\tAGU001")});
  escribe(QStringLiteral("importa_fact.cnf"), {QStringLiteral("CLAVE"), QStringLiteral("CANTIDAD")});
  escribe(QStringLiteral("importa\\lineas.txt"),
          {QStringLiteral("FRI001,10,1"), QStringLiteral("REF001,24,1"), QStringLiteral("JAB001,12,2")});
  escribe(QStringLiteral("confi_importa.cnf"), {lineas});
  // The purchase window offers its discount list on entering "DESC 1".
  escribe(QStringLiteral("DescCompra.cnf"), {QStringLiteral("S")});
  escribe(QStringLiteral("DescentosCompra.cnf"),
          {QStringLiteral("PRONTO PAGO"), QStringLiteral("2"), QStringLiteral("VOLUMEN"), QStringLiteral("5"),
           QStringLiteral("PROMOCION"), QStringLiteral("10")});
  escribe(QStringLiteral("Colector\\45000.5_Form.dat"),
          {QStringLiteral("ARR001,30"), QStringLiteral("ACE001,12"), QStringLiteral("ARR001,8"),
           QStringLiteral("DET001,20")});
}

}  // namespace

bool PreparaEmpresaDemo() { return PreparaEmpresaDemo(QString(), QString()); }

bool PreparaEmpresaDemo(const QString& inventario, const QString& remisiones) {
  if (fs::Existe(kArchivoInicio)) return false;
  QString programa;
  CarpetaLocal(programa);
  const QString datos = CarpetaDatosDemo();
  const db::Carpetas carpetas{datos, inventario, remisiones, programa};
  for (const QString& carpeta :
       {programa, datos, inventario, remisiones, kSucursalDemo, fs::CarpetaDe(kArchivoInicio)}) {
    if (!carpeta.isEmpty() && !fs::CreaCarpeta(carpeta))
      throw plat::Error(plat::Clase::Io, QStringLiteral("No se pudo crear la carpeta %1").arg(carpeta));
  }

  const QString configuracion = ArchivoEmpresa(programa, QStringLiteral("1"));
  if (!fs::Existe(configuracion)) {
    QStringList lineas = ValoresInicialesConfiguracion();
    lineas[ConfCarpetaDatos - 1] = datos;
    lineas[ConfNombreEmpresa - 1] = kNombreEmpresaDemo;
    lineas[ConfFormatoClientes - 1] = QStringLiteral("clientes.fmt");
    lineas[ConfFormatoVendedores - 1] = QStringLiteral("vendedor.fmt");
    lineas[ConfFormatoCxCDetallada - 1] = QStringLiteral("cuenta.fmt");
    lineas[ConfFormatoCheque - 1] = QStringLiteral("recibo.fmt");
    // The purchase documents, printed and previewed from the purchase window.
    for (int linea : {ConfFormatoRecepcion, ConfFormatoOrdenCompra, ConfFormatoDevolucionCompra})
      lineas[linea - 1] = QStringLiteral("compra.fmt");
    // The sale screen's ticket, printed as text on the receipt printer.
    lineas[ConfFormatoRemision - 1] = QStringLiteral("ticket.fmt");
    // Each sale logged in its document's log, and a day's cash ceiling.
    lineas[ConfBitacora - 1] = QStringLiteral("S");
    lineas[ConfTotalAcumulado - 1] = QStringLiteral("20000");
    lineas[ConfCarpetaInventario - 1] = inventario;
    lineas[ConfCarpetaRemisiones - 1] = remisiones;
    EscribeConfiguracionEmpresa(configuracion, lineas);
  }
  LlenaTablas(carpetas, DefinicionLinea(ConfIva)->Inicial());

  // The master copy in the data folder and the working copy the login
  // refreshes from it.
  const QByteArray usuarios = ArchivoUsuarios();
  EscribeSiFalta(fs::Une(datos, QStringLiteral("usuarios.def")), usuarios);
  EscribeSiFalta(fs::Une(programa, QStringLiteral("usuarios.def")), usuarios);
  EscribeSiFalta(fs::Une(datos, kArchivoMonedas), ArchivoMonedas());
  // The custom reports of the table browser's Reportes menu.
  const QString carpetaReportes = fs::Une(programa, QStringLiteral("report"));
  fs::CreaCarpeta(carpetaReportes);
  const QString reportes = fs::Une(carpetaReportes, QStringLiteral("reportes.sql"));
  if (!fs::Existe(reportes)) fs::ReescribeLineas(reportes, ReportesPersonalizados(carpetas));
  EscribeSiFalta(fs::Une(datos, QStringLiteral("pagos.cnf")), ListaTiposPago());
  const QString salidas = fs::Une(datos, QStringLiteral("Salidas.cnf"));
  if (!fs::Existe(salidas)) fs::ReescribeLineas(salidas, ListaConceptosEfectivo());
  // The sales saved from now on write their movement rows.
  EscribeSiFalta(fs::Une(programa, QStringLiteral("mi.cnf")), QByteArrayLiteral("con movimientos\r\n"));
  // "Modificar" shows on the sale screen.
  EscribeSiFalta(fs::Une(programa, QStringLiteral("mdf.cnf")), QByteArrayLiteral("pqzwvmtnxbc7k52hsdl\r\n"));
  VistaClientes(programa, datos);
  VistaMovimientos(programa, datos);
  VistaVentas(programa, datos);
  // The index catalogue of the reindexing window, as "Lee indices" reads it.
  const QString catalogo = fs::Une(datos, kCatalogoIndices);
  if (!fs::Existe(catalogo)) fs::ReescribeLineas(catalogo, CatalogoDeCarpeta(datos));

  // A saved statement of the SQL report writer, in its Spanish words.
  const QString consulta = fs::Une(carpetaReportes, QStringLiteral("Clientes por nombre.sql"));
  if (!fs::Existe(consulta))
    fs::ReescribeLineas(consulta, {QStringLiteral("selecciona CLCLI_C,NOMBR_C,TELEF_C,SALDO_C"),
                                   QStringLiteral("desde ") + TablaSQL(QStringLiteral("cliente.dbf"), carpetas),
                                   QStringLiteral("ordenar por NOMBR_C")});

  ArchivosImportacion(programa);
  // The caller recorder's history of the day the company was made, for the
  // sale screen's "Ver Lista Telefónica": an unknown number, then a customer.
  const QString llamadas = QStringLiteral("C:\\SERIAL\\historial\\") + fs::Hoy().toString(QStringLiteral("yyyy-MM-dd")) +
                           QStringLiteral(".his");
  if (fs::CreaCarpeta(fs::CarpetaDe(llamadas)) && !fs::Existe(llamadas))
    fs::ReescribeLineas(llamadas, {QStringLiteral("3336159090,09:12"),
                                   QStringLiteral("3,10:41,Cocina Económica Doña Mary")});

  fs::ReescribeLineas(kArchivoInicio, {programa, configuracion, QString()});
  return true;
}

QString AvisoEmpresaDemo() {
  QString programa;
  CarpetaLocal(programa);
  const QString configuracion = ArchivoEmpresa(programa, QStringLiteral("1"));
  if (!fs::ExisteArchivo(configuracion)) return {};
  if (fs::LeeLinea(configuracion, ConfNombreEmpresa).value_or(QString()) != kNombreEmpresaDemo) return {};
  return QStringLiteral("Empresa 1, \"%1\": clave del administrador \"%2\", clave del cajero \"%3\".")
      .arg(kNombreEmpresaDemo, kClaveDemoAdministrador, kClaveDemoCajero);
}
