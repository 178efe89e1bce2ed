#pragma once
// Payment types of a sale, without a window: what a type does to the
// document, the value of its row in the payment-type table Descuento.DBF,
// the list of types pagos.cnf, and the amount received as the cashier types
// it (a sum such as 500+200).

#include <QString>
#include <QStringList>

#include <optional>

// The types the payment boxes offer when the data folder has no pagos.cnf.
inline const QStringList kTiposPagoIniciales = {QStringLiteral("Efectivo"), QStringLiteral("Tarjeta"),
                                                QStringLiteral("Cheque")};

// The price factor of a type: 1.025 for a card on credit ("T.CREDITO"),
// otherwise 1. It raises volume prices only.
double FactorDePago(const QString& tipo);
// The types that take an account or card number: "Tarjeta", "Cheque",
// "Transferencia" (exactly).
bool TipoConCuenta(const QString& tipo);

// The value of a type's row in Descuento.DBF of the folder (tag TIPOPAGO),
// coded in one number:
//   kSinDescuentoPago              no row, or a row with neither a discount
//                                  nor a price list;
//   kBaseListaPago + the list      a price list (PRECIO) and no discount;
//   the discount                   a document discount (DESCUENTO), which
//                                  wins over the list.
// Throws plat::Error when the table cannot be read.
inline constexpr double kSinDescuentoPago = -1000;
inline constexpr double kBaseListaPago = 1000;
double DescuentoDePago(const QString& carpeta, const QString& tipo);

// The lines of pagos.cnf in the folder; nullopt when there is no such file.
std::optional<QStringList> TiposDePago(const QString& carpeta);

// The types the folder's payment boxes take: the lines of its pagos.cnf
// that are not blank, or kTiposPagoIniciales when it has none.
QStringList TiposPagoConfigurados(const QString& carpeta);

// The types the program itself gives a meaning to (a credit sale, a card
// surcharge, an account number), taken by a payment box with or without
// pagos.cnf: kTiposPagoIniciales, "Crédito", "Transferencia", "T.CREDITO".
inline const QStringList kTiposPagoPropios =
    kTiposPagoIniciales + QStringList{QStringLiteral("Crédito"), QStringLiteral("Transferencia"),
                                      QStringLiteral("T.CREDITO")};

// What a payment box takes typed: the configured types
// (TiposPagoConfigurados), then each of the program's own types
// (kTiposPagoPropios) that none of them already names as EligeTipoPago
// compares them, so a configured spelling ("CREDITO") wins.
QStringList TiposPagoAceptados(const QString& carpeta);

// What a text typed in a payment box stands for among the configured
// types, without regard to case, accents or the blanks around it: the type
// it names, or else the only one it begins ("cre" for "Crédito"). `tipo`
// is that type as configured; an empty text stands for no type (a document
// paid later). A text that names none, or begins more than one, is refused:
// `tipo` empty and `aviso` says why, in Spanish.
struct TipoPagoElegido {
  QString tipo;
  QString aviso;
};
TipoPagoElegido EligeTipoPago(const QString& tecleado, const QStringList& tipos);

// An amount as the cashier may type it: digits, points, blanks and the
// signs + - * /, with at least one digit. Anything else (letters) is no
// amount and is refused rather than taken as 0.
bool EsImporteAritmetico(const QString& texto);
// The amount's value written with "#####0.00" ("500+200" gives "700.00").
// The text must be an arithmetic amount.
QString EvaluaImporte(const QString& texto);
