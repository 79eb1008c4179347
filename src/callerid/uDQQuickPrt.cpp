/*
 * Draws one image on a landscape page of the default printer. A missing picture, a missing printer
 * and a failed start of painting all end in the same message and false.
 */
#include "uDQQuickPrt.h"

#include "PrinterCatalog.h"
#include "xModule.h"

#include "WinPath.h"
#include <QDir>
#include <QPainter>
#include <QPrinter>

// Millimetres become pixels through 25.4 mm to the inch: at 254 dpi the left edge of 19.1 mm is
// pixel 191 and the width 2511.
QRectF TFormDQQuickPrt::frameRect(double dpiX, double dpiY)
{
    auto x = [dpiX](double mm) { return mm / 25.4 * dpiX; };
    auto y = [dpiY](double mm) { return mm / 25.4 * dpiY; };
    return QRectF(x(19.1), y(24.3), x(251.1), y(179.1));
}

bool TFormDQQuickPrt::PrintPicture()
{
    PrinterCatalog &catalog = xPrinterCatalog();
    const int index = catalog.defaultIndex();
    std::unique_ptr<QPrinter> printer;
    if (!Picture.isNull() && index >= 0 && index < catalog.names().size())
        printer = catalog.makePrinter(index, true);
    if (printer && catalog.isPdf(index)) {
        QString file = PdfFile;
        if (file.isEmpty()) {
            QDir(dq::programFolder()).mkpath(QStringLiteral("DOC"));
            file = dq::programFolder() + QStringLiteral("/DOC/DQCALLER-PRINT.PDF");
        }
        printer->setOutputFileName(file);
    }
    if (!printer) {
        xMessage(kNoPrinter);
        return false;
    }
    printer->setPageOrientation(QPageLayout::Landscape);
    // Full page puts the origin at the paper's edge instead of the printable area's, so the
    // frame's offsets count from the paper.
    printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(printer.get())) {
        xMessage(kNoPrinter);
        return false;
    }
    painter.drawImage(frameRect(printer->logicalDpiX(), printer->logicalDpiY()), Picture);
    painter.end();
    return true;
}
