#pragma once
// The rules of the page-setup dialog (TFormPrtPageSetUp) without a screen: which settings
// it shows for a report, which of them the report has fixed, the page grid they give, what
// each button does and what is written back to DQPRINT.INI. The window only shows the
// controls, edits PrtSetupControls and calls the press... functions.
//
// Life: construct with the presets, show(), any edits and presses, close(). A press that
// returns true wants the window closed; close() then computes the page once more, writes
// the report's section and fills result().
//
// Nothing here shows a window: a refusal (no printer, a page that cannot be made, settings
// that could not be written) is queued as its Korean text; the window takes them with
// takeTold() after each call and shows them in order.

#include "PrinterCatalog.h"
#include "PrtCanvas.h"
#include "PrtPageComputation.h"
#include "PrtPrintSettings.h"

#include <QString>
#include <QStringList>

#include <utility>

// The range items of the dialog.
inline const QString kRangeFromStart = QStringLiteral("처음부터");
inline const QString kRangeCurrent = QStringLiteral("현재위치");
inline const QString kRangeFromCurrent = QStringLiteral("현재이하");

// What the report fixes before the dialog is shown (values of 0 or empty fix nothing).
struct PrtSetupPresets {
    QString reportName;
    QString title;            // the run's title; names the proposed PDF file
    bool autoPrint = false;   // the dialog presses its print button by itself
    int fontSize = 0;
    int lpi = 0;
    QString cpi;              // fixed when it is a number above 0
    int topMargin = 0;
    int leftMargin = 0;
    int bottomMargin = 0;
    bool landscape = false;
    QString range;            // a selected range item, locked
    bool previewEnabled = true;
    bool excelEnabled = false;
    // The print writes raw bytes to a port the report names itself (a receipt printer): the
    // print button needs no system printer and never asks for a PDF file.
    bool rawPort = false;
};

// The controls as the user sees them; numbers as typed (read leniently on close).
struct PrtSetupControls {
    QString fontName;
    QString fontSize;
    QString lpi;
    QString cpi;
    QString leftMargin;
    QString topMargin;
    QString bottomMargin;
    QString copies;
    QString topFine;
    QString leftFine;
    QString range;
    bool loopMenu = false;  // "반복표시"
    bool landscape = false; // "넓은방향"
    bool bold = false;      // "굵은문자"
};

enum class PrtSetupControl { FontSize, Lpi, Cpi, LeftMargin, TopMargin, BottomMargin, Landscape, Range };

// What the dialog hands back to the print engine.
struct PrtSetupResult {
    // "PRT" printer, "SCR" preview, "TXT" text file, "EXC" Excel, "LOOP" show the dialog
    // again, "EXIT" stop; empty when the window was closed otherwise.
    QString target;
    QString textFileName;
    QString pdfFileName;   // the printer target on the PDF writer
    QString printerName;
    int printerIndex = -1; // catalog index of the printer used (-1: none)
    bool printerIsPdf = false;
    bool landscape = false;
    QString range;
    int copies = 1;
    int leftMargin = 0;
    int leftFine = 0;
    int topMargin = 0;
    int topFine = 0;
    int bottomMargin = 0;
    PrtPageLayout page;    // page pixels, lines and characters (not yet rounded)
    bool loopMenu = false;
    PrtPageFont font;
};

class PrtPageSetupLogic {
public:
    PrtPageSetupLogic(PrtSetupPresets presets, PrinterCatalog &catalog, QString dataFolder);

    // Reads the report's settings, lets the presets win and lock their controls, fills the
    // controls and computes the page.
    void show();

    PrtSetupControls controls;

    const PrtSetupPresets &presets() const { return presets_; }
    QString reportName() const { return reportName_; }
    QString caption() const;          // " 인쇄작업 " + the report name in upper case, no ".TXT"
    bool locked(PrtSetupControl c) const;
    QString templatePath() const { return templatePath_; }
    bool templateExists() const { return templateExists_; }
    bool hasPrinter() const;
    bool printerIsPdf() const;
    QString printerName() const { return printerName_; }
    const PrtPageLayout &page() const { return page_; }
    static QStringList lpiItems();
    static QStringList cpiItems();
    static QStringList rangeItems();

    // Takes the controls and computes the page again (the display follows).
    void recompute();
    // The landscape box: ORIENTATIONS 0 when ticked, 1 when not; the page follows.
    void setLandscape(bool landscape);

    // "프린터설정": false with the no-printer text told; else the window runs the
    // printer setup dialog and, when confirmed, calls applyPrinterSetup.
    bool printerSetupAllowed();
    void applyPrinterSetup(int printerIndex, bool landscape);
    // The printer the setup dialog starts on (the default printer).
    int printerSetupStartIndex() const;

    // True when output can be made on the current controls; else tells why and the
    // dialog stays open.
    bool checkOutput();

    // The buttons. True when the window should close.
    // Print: with no printer the no-printer text and "EXIT"; on the PDF writer an empty
    // pdfFile means its save dialog was cancelled ("LOOP").
    bool pressPrint(const QString &pdfFile = QString());
    bool pressPreview();
    bool pressExcel();
    // An empty file means the save dialog was cancelled ("LOOP").
    bool pressTextFile(const QString &file);
    // Opens the template in the editor (when it exists); "EXIT".
    bool pressEditTemplate();
    bool pressCancel();
    // The text-file save dialog's proposals.
    static QString textFileFilter();
    // The proposed document files: <program folder>\DOC\<title>.TXT / .PDF, after the report
    // name when there is no title; characters a file name cannot hold become "_". Never the
    // scratch file: a document saved there would be overwritten by the next preview.
    QString textFileProposal() const;
    QString pdfFileProposal() const;

    // Takes the controls, computes the page, writes the report's section of DQPRINT.INI
    // (only when the page can be printed with them, so a refused value is never kept) and
    // fills result(). Keeps the target chosen by a press ("" when none).
    void close();
    const PrtSetupResult &result() const { return result_; }
    const PrtPrintSettings &settings() const { return settings_; }

    // The texts for the user since the last take, in order; the queue is emptied.
    QStringList takeTold() { return std::exchange(told_, {}); }

private:
    void takeControls();
    QString documentName() const;
    void computePage();
    int currentPrinterIndex() const; // catalog index in use, -1 when none

    PrtSetupPresets presets_;
    PrinterCatalog &catalog_;
    QString dataFolder_;
    QString reportName_;
    QString templatePath_;
    bool templateExists_ = false;
    PrtPrintSettings settings_;
    PrtPageLayout page_;
    QString printerName_;
    QString target_;
    QString textFile_;
    QString pdfFile_;
    PrtSetupResult result_;
    QStringList told_;
    bool lockFontSize_ = false, lockLpi_ = false, lockCpi_ = false, lockLeft_ = false, lockTop_ = false,
         lockBottom_ = false, lockLandscape_ = false, lockRange_ = false;
};

inline const QString kNoPrinterMessage = QStringLiteral("현재 설치되어있는 프린터가 없으므로 프린터로의 인쇄는 불가능합니다");
