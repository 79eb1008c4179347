#pragma once
// The printers a report may go to: the system's printers in their list order, followed by
// a PDF writer that stands in for a printer (for PCs without one, and for tests). The page
// computation and the printer back end both take their printer from here, so the page grid
// is computed on the device that will print it.

#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;

// The name shown for the PDF writer.
inline const QString kPdfPrinterName = QStringLiteral("PDF 파일로 저장");

struct PrinterMetrics {
    int dpiX = 600;
    int dpiY = 600;
    int width = 0;  // printable width in pixels
    int height = 0; // printable height in pixels
};

class PrinterCatalog {
public:
    virtual ~PrinterCatalog() = default;
    // Printer names by index; empty when no printer at all is available.
    virtual QStringList names() const = 0;
    // The index used for "the default printer" (-1 when there is none).
    virtual int defaultIndex() const = 0;
    virtual bool isPdf(int index) const = 0;
    // REQUIRES: 0 <= index < names().size().
    virtual PrinterMetrics metrics(int index, bool landscape) const = 0;
    // A printer set up for index and orientation; the caller sets the output file of the
    // PDF writer. Null when the printer cannot be set up.
    virtual std::unique_ptr<QPrinter> makePrinter(int index, bool landscape) const = 0;
};

// The catalog in use: the system's printers plus the PDF writer unless replaced.
PrinterCatalog &xPrinterCatalog();
// Replaces the catalog (tests; nullptr restores the system's). Returns the previous one.
std::shared_ptr<PrinterCatalog> xSetPrinterCatalog(std::shared_ptr<PrinterCatalog> catalog);

// The PDF writer's page: A4, 600 dots per inch, printable area 4,676 x 6,744 pixels
// portrait (the page the system assumes when no printer is installed).
std::unique_ptr<QPrinter> xMakePdfPrinter(bool landscape);
