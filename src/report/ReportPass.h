#pragma once
// Steps both report runners take around one output pass: opening the chosen target and,
// after the records, ending it and handing the result on (the preview window, the text-file
// message, the Excel step). A target that cannot be opened or written ends the run with a
// message window; nothing is raised.

#include <QString>
#include <QStringList>

#include <functional>

class TxPrtOn;

// Opens Prt's target for a pass titled title (the scratch file is xScratchFilePath()).
// False after a message window when it cannot be opened.
bool xReportPassBegin(TxPrtOn &Prt, const QString &title);

// True when output of the pass has failed (a file that cannot be written).
bool xReportPassFailed(const TxPrtOn &Prt);

// Ends the target; then "TXT" tells where the file is, "SCR" shows the preview and "EXC"
// runs the Excel step under reportName. False after a message window when the target or
// any output before failed (the preview and the Excel step are then skipped).
// cancelled: the user stopped the pass; a file it was writing (the text file, the PDF
// writer's file) holds only part of the report and is removed, and the user is told.
bool xReportPassEnd(TxPrtOn &Prt, const QString &reportName, bool cancelled = false);
// The message after a cancelled pass whose file was removed.
QString xReportCancelledFileText(const QString &file);

// The message before the Excel step when rows of an Excel pass were too long for their
// record (ScratchFile.h): which column titles were left out and in how many rows.
QString xReportDroppedItemsText(const QStringList &titles, int rows);

// The print-setup dialog of a runner, again and again until the user leaves it ("EXIT"): an
// output target (one of targets) runs print, which ends the loop when it fails or when the menu
// does not come back (LoopMenu "N"); any other target ends it only in the latter case.
void xReportSetupLoop(TxPrtOn &Prt, const QString &reportName, const QString &title, const QStringList &targets,
                      const std::function<bool()> &print);

// Texts of the runners.
inline const QString kPrintingPageStatus = QStringLiteral("현재 인쇄중인 페이지 : ");
