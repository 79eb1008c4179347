/*
 * Offers the system's printers plus a PDF writer under one index range, and makes a configured
 * QPrinter or its page metrics for an index. Metrics are measured on a printer built by the same
 * makePrinter that serves printing, so both see the same resolution and margins. The catalog in
 * use is one process-wide pointer, filled on the first call of xPrinterCatalog and replaceable
 * through xSetPrinterCatalog.
 */
#include "PrinterCatalog.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

PrinterMetrics metricsOf(QPrinter &printer)
{
    PrinterMetrics m;
    m.dpiX = printer.logicalDpiX();
    m.dpiY = printer.logicalDpiY();
    // The page less its margins, in pixels at the printer's own resolution.
    const QRect r = printer.pageLayout().paintRectPixels(printer.resolution());
    m.width = r.width();
    m.height = r.height();
    return m;
}

class SystemPrinterCatalog : public PrinterCatalog {
public:
    // The names are read once, so an index keeps its meaning for the life of this catalog, and
    // printers added later do not appear in it.
    SystemPrinterCatalog() : system_(QPrinterInfo::availablePrinterNames()) {}

    QStringList names() const override { return system_ + QStringList{kPdfPrinterName}; }

    int defaultIndex() const override
    {
        // Not found when the system has no default printer; the first printer is used then, or the
        // PDF writer if there are no printers.
        const qsizetype i = system_.indexOf(QPrinterInfo::defaultPrinterName());
        if (i >= 0)
            return int(i);
        return system_.isEmpty() ? pdfIndex() : 0;
    }

    bool isPdf(int index) const override { return index == pdfIndex(); }

    PrinterMetrics metrics(int index, bool landscape) const override
    {
        auto p = makePrinter(index, landscape);
        return p ? metricsOf(*p) : PrinterMetrics{};
    }

    std::unique_ptr<QPrinter> makePrinter(int index, bool landscape) const override
    {
        if (isPdf(index))
            return xMakePdfPrinter(landscape);
        // An index below 0 or past the PDF writer gives null, which metrics() turns into a
        // printable size of 0 x 0.
        if (index < 0 || index >= system_.size())
            return nullptr;
        auto p = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(system_[index]), QPrinter::HighResolution);
        p->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        return p;
    }

private:
    // With 3 system printers, 0 to 2 are printers and 3 is the PDF writer.
    int pdfIndex() const { return int(system_.size()); }
    QStringList system_;
};

std::shared_ptr<PrinterCatalog> &current()
{
    static std::shared_ptr<PrinterCatalog> c;
    return c;
}

} // namespace

PrinterCatalog &xPrinterCatalog()
{
    if (!current())
        current() = std::make_shared<SystemPrinterCatalog>();
    return *current();
}

std::shared_ptr<PrinterCatalog> xSetPrinterCatalog(std::shared_ptr<PrinterCatalog> catalog)
{
    // The move leaves the pointer null, so passing nullptr makes the next xPrinterCatalog call
    // build a system catalog with a fresh printer list. References obtained earlier stay valid
    // only while the returned pointer is held.
    auto old = std::move(current());
    current() = std::move(catalog);
    return old;
}

std::unique_ptr<QPrinter> xMakePdfPrinter(bool landscape)
{
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setResolution(600);
    // A4 is 595 x 842 points; margins of 17 and 16 points leave about the 4,676 x 6,744
    // pixel page of a PC without a printer (page layouts count whole points).
    const QMarginsF margins(17, 16, 17, 16);
    // A point is 600 / 72 pixels here: 595 - 34 = 561 points give 4,675 across, and 842 - 32 = 810
    // points give 6,750 down.
    p->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                 margins, QPageLayout::Point));
    return p;
}
