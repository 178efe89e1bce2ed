#pragma once
// A company table an earlier version of the program made, brought to the
// layout this version registers for it: the fields it lacks are added at
// the end, every row kept (deleted ones too, each under its number) with
// those fields blank.
//
// Rows are named by their record number and their bytes in the journals of
// unfinished work and in the change notices, and a table held by another
// station is in use; so the fields are added only while this station has
// the table to itself and nothing pending can name its rows: no other
// station has it open, no journal of the company's unfinished work
// (TrabajosPendientes.h) nor of this program folder holds a save begun,
// and no change notice names the table. Otherwise the table is left as it
// is for a later start, and its rows are read by the rules for rows that
// lack those fields.

#include "platform/db/Catalogo.h"

#include <QString>
#include <QStringList>

// Why a table was left as it is for later.
enum class TablaRetenida {
  No,              // nothing was missing, or the fields were added
  EnUso,           // another station or window has it open
  TrabajoPendiente,  // a journal of the company or of this station holds a save begun
  Avisos,          // a change notice names it
};

// Adds to the table `def` of `carpeta` the fields of `def` it lacks, as
// above; `carpetaDatos` is the company's data folder and `programa` this
// station's program folder (Windows form). Returns the names of the fields
// added (none when nothing was missing or the table was left for later,
// which `retenida` then says). The one step every change of a table's
// layout goes through: the start's, and the product window's "Agrega
// Precios". plat::Error for a failure other than the table being in use.
QStringList AgregaCamposFaltantes(const db::DefTabla& def, const QString& carpeta, const QString& carpetaDatos,
                                  const QString& programa, TablaRetenida* retenida = nullptr);
