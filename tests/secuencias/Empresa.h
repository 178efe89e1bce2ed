#pragma once
// The company the sequences run on, like the demonstration company but
// small: products P1, P2 and P3 and the kit KIT1 (two P2 each), each with
// its stock standing on its history (an initial inventory row and its
// totals row) at an average cost of 6, each at a price of its own, P3
// costed by "PEPS" (an entry sets its cost), the others by the average; customers 1 (the counter), 20 and
// 30 and 100 (the closing invoice's); suppliers S and T; the movement concepts of
// an entry with a cost (57, 51), a plain entry (56), an exit (6), a
// return to the supplier with a credit note (20) and a physical count's
// entries and exits (58, 8); the
// payment types "Efectivo" and "Credito" with the remissions' receivable
// accounts on (lines 96 and 99), payments on account of concept 3; no tax;
// negative stock allowed and movement rows written by every window; the
// index catalogue of the data folder that "Reindexar" replays. The users
// are the sale screen's tests' (0 "adm", the administrator).

#include "pos/venta_prueba.h"

#include <QString>
#include <QStringList>

#include <map>

namespace secuencias {

inline const QStringList kProductos = {"P1", "P2", "P3", "KIT1"};
inline const std::map<QString, double> kIniciales = {{"P1", 50}, {"P2", 40}, {"P3", 30}, {"KIT1", 20}};
inline constexpr double kCostoInicial = 6;
inline const QStringList kPeps = {"P3"};
// Each product's price to the public.
inline const std::map<QString, double> kPrecios = {{"P1", 10}, {"P2", 12.5}, {"P3", 7.25}, {"KIT1", 27.3}};
// The kit's components: key and units per kit.
inline const std::map<QString, std::map<QString, double>> kKits = {{"KIT1", {{"P2", 2}}}};
inline const QStringList kClientes = {"1", "20", "30"};
// The program folder of the other PC, in the test's root.
inline const QString kOtroPrograma = QStringLiteral("C:\\VRL2");
// The folder, inside the data folder (so both PCs reach it), where another
// store leaves its transfer file Movimientos.mov for "Importar Archivo",
// and the concept its remissions' lines come in as.
inline const QString kTiendaTransferencia = QStringLiteral("TIENDA2");
inline constexpr int kConceptoTraspaso = 53;

// How the company keeps its tables: all in the data folder, or the
// inventory tables in a folder of their own (configuration line 59) and the
// remission tables in another (line 63), both inside the data folder so
// that the other PC reaches them by its drive.
enum class Variante { Simple, Carpetas };
inline const QString kCarpetaInventario = QStringLiteral("C:\\VRL\\DATOS\\INVEN");
inline const QString kCarpetaRemisiones = QStringLiteral("C:\\VRL\\DATOS\\REMIS");

// Builds the company in the root in effect, whose start file, configuration
// and tables VentaPrueba::SetUp made.
void CreaEmpresa(Variante variante = Variante::Simple);

}  // namespace secuencias
