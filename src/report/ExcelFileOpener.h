#pragma once
// Opening a finished workbook with the program the desktop associates with it. Tests and
// unattended runs install their own opener so that nothing is launched.

#include <QString>
#include <functional>

namespace dq {

using ExcelFileOpener = std::function<bool(const QString &path)>;

// Installs opener (empty: back to the desktop's); returns the previous one.
ExcelFileOpener setExcelFileOpener(ExcelFileOpener opener);
// Opens path through the installed opener; true when it was handed over.
bool openExcelFile(const QString &path);

} // namespace dq
