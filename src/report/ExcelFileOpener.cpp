/*
 * Sends a workbook path to the installed opener or, when that is empty, to the desktop.
 */
#include "ExcelFileOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace dq {

namespace {
ExcelFileOpener &installed()
{
    // Created on first use, so an opener can be installed even during static initialization.
    static ExcelFileOpener opener;
    return opener;
}
} // namespace

ExcelFileOpener setExcelFileOpener(ExcelFileOpener opener)
{
    ExcelFileOpener old = std::move(installed());
    installed() = std::move(opener);
    return old;
}

bool openExcelFile(const QString &path)
{
    if (installed())
        return installed()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace dq
