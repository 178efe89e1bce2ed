#pragma once
// The spreadsheet program of the company (configuration line 31) opening an
// exported file. Every export of the program writes its file through
// platform/hoja/Hoja.h and then opens it here:
//
//   const QString nombre = hoja::NombreHoja(Guardar->FileName, agregaExtension);
//   hoja::Hoja salida(nombre);
//   for (...) salida.Agrega(fila, true);
//   salida.Cierra();
//   AbreHojaCalculo(nombre);
//
// A name ending in ".xlsx" makes a workbook whose amount cells are numbers;
// any other name gets the tab-separated text.

#include "platform/hoja/Hoja.h"

#include <QString>

namespace db {
class Campo;
}

// What the save dialog of an export offers under "Tipo de archivo": any
// name, a workbook, tab-separated text. The first is the one shown: a name
// typed as it comes is written as the export's own rule for names says; a
// kind chosen adds its extension to a name typed without one
// (ui::DialogoArchivo), so the file is the kind chosen.
inline const QString kFiltroHojaCalculo =
    QStringLiteral("Todos los archivos (*);;Hoja de cálculo (*.xlsx);;Texto separado por tabuladores (*.txt)");

// Starts configuration line 31's program with the file's name in double
// quotes as its argument (the command line: the line, a blank, the quoted
// name), through the process layer, and does not wait for it. A program that
// is missing or wrong fails silently; the file stays.
void AbreHojaCalculo(const QString& nombre);

// The one rule for the cell an export writes a number in, given the
// decimals it is kept with: kept as money is (four decimals, the amounts'
// layout of foundation/Anchos.h, and Dinero), it is an amount, written as
// the screens show amounts: thousands separators and two decimals
// (#,##0.00), whatever its value (91.8 shows 91.80, 122 shows 122.00); any
// other number (counts, quantities, factors of other layouts) is written
// with the digits it has. Every export decides its number cells here.
hoja::Tipo TipoCeldaNumero(int decimales);

// The cell of a field's value: an amount for a currency field; for another
// number, TipoCeldaNumero of the field's decimals; a text otherwise.
hoja::Tipo TipoCeldaCampo(const db::Campo& campo);
