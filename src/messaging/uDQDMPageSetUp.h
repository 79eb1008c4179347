#pragma once
// " 인쇄작업": the label printer's print dialog. Chooses the printer (the system's printers and
// the PDF writer, index -1 the default one) and the orientation, and measures the printable
// page in pixels, inches and millimetres for the label geometry. [DMPRINT] of DQDM.INI keeps
// ORIENTATIONS (1 portrait, else landscape) and PRINTERINDEX; it is written on every close.

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPrinter;

// Millimetres from pixels: pixels / dpi * 25.4, a half to the even neighbour.
int dmPixelsToMm(int pixels, int dpi);

struct DMPageMeasure {
    int pixelY = 0, pixelX = 0;
    double inchY = 0, inchX = 0;
    int mmY = 0, mmX = 0;
};
DMPageMeasure dmMeasurePage(int pixelY, int pixelX, int dpiY, int dpiX);

struct DMPrintChoice {
    int Orientation = 1;   // ORIENTATIONS
    int PrinterIndex = -1; // PRINTERINDEX
    static DMPrintChoice load();
    bool save() const;
};

// The printers offered: the system's, then the PDF writer.
QStringList dmPrinterNames();
QString dmPdfWriterName();

// Points printer at the choice (an index past the list becomes -1: the default printer, or
// the PDF writer when the system has none) and measures its printable page.
DMPageMeasure dmApplyPrinter(QPrinter &printer, DMPrintChoice &choice);

class TFormDQDMPageSetUp : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQDMPageSetUp(QPrinter *printer, QWidget *parent = nullptr);

    DMPrintChoice Choice;
    DMPageMeasure Measure;

    // The system's printer-setup dialog (tests replace it): true when confirmed.
    std::function<bool(QPrinter &printer)> RunPrinterSetup;

    QLineEdit *xEditName = nullptr;
    QLineEdit *xEditPixelY = nullptr, *xEditPixelX = nullptr;
    QLineEdit *xEditInchY = nullptr, *xEditInchX = nullptr;
    QLineEdit *xEditMMY = nullptr, *xEditMMX = nullptr;
    QCheckBox *CheckBoxLandScape = nullptr;

    void PrinterSetting(); // F3
    void apply();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    QPrinter *printer_;
};
