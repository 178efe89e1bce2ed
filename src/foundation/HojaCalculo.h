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

// The kind of cell a field's value is exported as: an amount for a number
// of the amounts' layout (four decimals, foundation/Anchos.h), shown with
// two decimals as the screens show amounts; a number for any other number;
// a text otherwise.
hoja::Tipo TipoCeldaCampo(const db::Campo& campo);
