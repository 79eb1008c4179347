#pragma once
// The Excel step of a list report sent to the Excel target: the runner has written the rows
// to the scratch file (ScratchFile.h, Excel layout: a header record of captions, then one
// record per row) and hands the file to the Excel export, which asks for the columns and
// writes the workbook (source "SDF", remembered under the report name).
//
// The export window installs itself here; the report library knows nothing of workbooks.

#include <QString>

#include <functional>

// reportName: the runner's ReportName (the export drops anything from its first ".");
// scratchFile: the Excel scratch file. Runs modally and returns when the user is done.
using PrtExcelStep = std::function<void(const QString &reportName, const QString &scratchFile)>;

// Installs the step; returns the previous one. An empty step removes it.
PrtExcelStep xSetPrtExcelStep(PrtExcelStep step);

// Runs the installed step. False, after a message window, when none is installed.
bool xRunPrtExcelStep(const QString &reportName, const QString &scratchFile);
