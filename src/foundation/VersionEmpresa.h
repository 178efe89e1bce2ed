#pragma once
// The data version of the stations that work with a company. A station that
// enters a company holds its version (db::kVersionCompartida) on the file
// "Estaciones.ver" of the company's data folder for as long as it works
// with that company (a shared lock on the version's byte, db::TomaVersion,
// gone with the process); a station of another version that enters it
// meanwhile is refused before it opens or writes anything, with the one
// message that says every station must run the same version.

#include <QString>

// Takes the hold on the data folder `carpetaDatos` (Windows form), letting
// go of the one on the folder entered before. plat::Error General (the
// message above) when a station of another version holds the folder, or
// the error of a file that cannot be opened; the earlier hold then stays.
void TomaVersionEmpresa(const QString& carpetaDatos);
