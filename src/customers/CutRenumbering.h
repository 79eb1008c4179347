#pragma once
// Finishes the renumberings of persons (DQM.DBF) and companies (DQC.DBF) that were cut short
// in a data folder (a killed program, a power cut): the row a run was moving gets everything
// keyed by it carried (PersonNumberCarry, CompanyNumberCarry) and its audit row, and the
// journal is emptied (see RenumberJournal and RenumberLogic::finishCutRun). The program's
// start and the system check call it; a renumbering of the ledgers does the same before it
// begins.
//
// Returns the messages for the user, one per table that had something to finish (and the
// rows that could not be carried), empty when nothing was left. A table whose renumbering
// runs now, on this PC or another, is left to that run. Cheap when nothing was cut: one
// file size per table.

#include <QString>
#include <QStringList>

QStringList finishCutRenumberings(const QString &dataFolder);

// What the next start of either program and the system check finish in dataFolder, before
// anyone works with the customers: the renumberings above, the person saves a killed program
// left cut (PersonSaveUnit: the person's audit row, side rows and memo), and the company
// pictures an earlier version kept under a doubled key (PictureKeyRepair.h). The messages for
// the user, empty when nothing was left or all of it was finished. Cheap when nothing was
// left: a file size per table, one read of the save log's directory, one folder listing.
QStringList finishUnfinishedWork(const QString &dataFolder);
