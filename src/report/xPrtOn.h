#pragma once
// TxPrtOn: the output of one report run. The page is a grid of character lines and columns
// fixed in the page-setup dialog; report callbacks place filled template lines on it with
// xPrtText and its two variants and the engine sends them to the chosen target through a
// canvas (PrtCanvas.h): the printer or its PDF stand-in, the preview file, a text file or
// the Excel scratch file.
//
// Only the report runners (TxDBReport, TxDBReport2) create a TxPrtOn; it lives for one Run
// and is used on the GUI thread only.

#include "PrtCanvas.h"
#include "PrtPageGrid.h"
#include "xPrtTemplate.h"

#include <QString>

#include <functional>
#include <memory>

class PrtPageSetupLogic;

class TxPrtOn {
public:
    TxPrtOn();
    ~TxPrtOn();
    TxPrtOn(const TxPrtOn &) = delete;
    TxPrtOn &operator=(const TxPrtOn &) = delete;

    int CurrentLine = 0;      // line most recently printed on the page; 0 after a new page
    QString PrinterName;      // printer chosen in the dialog
    bool AutoPrint = false;   // preset: the dialog presses its print button by itself
    int FontSize = 0;         // preset page font size; 0 = not preset
    int LPI = 0;              // preset lines per inch; 0 = not preset
    QString CPI;              // preset characters per inch; "" or "0" = not preset
    int TopMargin = 0;        // lines left blank above line 1
    int LeftMargin = 0;       // columns left blank before column 1
    int BottomMargin = 0;     // lines kept free at the page bottom
    QString Target;           // "PRT", "SCR", "TXT", "EXC", "LOOP", "EXIT" or ""
    QString RangeMode;        // "ALL" list reports, "ONE" one form per record
    QString Range;            // "처음부터", "현재위치" or "현재이하"
    QString TextFileName;     // file of the "TXT" target
    int Copies = 0;           // copies ("인쇄매수")
    int LeftFine = 0;         // printer dots added to every x
    int TopFine = 0;          // printer dots added to every y
    int PageHeight = 0;       // printable page height in printer pixels
    int PageWidth = 0;        // printable page width in printer pixels
    int MaxChar = 0;          // characters per line
    int MaxLine = 0;          // lines per page
    int LastLine = 0;         // last line a report may print on: MaxLine - BottomMargin
    QString LoopMenu;         // "Y": the dialog comes back after each run
    bool Landscape = false;   // preset landscape orientation
    bool RangeFree = false;   // preset: false fixes the range
    bool Bold = false;        // "굵은문자" checked
    int PageCount = 0;        // pages produced so far, starting at 1
    bool FromStart = false;   // preset: the range is fixed to "처음부터"
    bool NoPreview = false;   // preset: the preview button is disabled
    bool ExcelAllowed = false; // preset: the Excel button is enabled
    bool RawPort = false;     // preset: the print goes raw to a port the report names

    // Set by the dialog besides the fields above.
    PrtPageFont PageFont;     // the page font of every line
    int PrinterIndex = -1;    // printer catalog index of PrinterName
    bool PrinterLandscape = false; // the orientation the page was computed for
    bool PrinterIsPdf = false; // the printer is the PDF writer
    QString PdfFileName;      // its output file

    // The open target of the current pass (null between passes).
    PrtCanvas *canvas() const { return canvas_.get(); }
    PrtPageGrid grid() const;

private:
    friend bool xPrtBeginTarget(TxPrtOn &, const QString &, const QString &);
    friend bool xPrtEndTarget(TxPrtOn &, QString *);
    friend void xPrtSetCanvas(TxPrtOn &, std::unique_ptr<PrtCanvas>);
    std::unique_ptr<PrtCanvas> canvas_;
};

// Shows the page-setup dialog for the report and copies the choices into Prt (Target tells
// what was chosen). Title, the run's title, names the PDF file the dialog proposes. Always true.
bool xPrtSetup(TxPrtOn &Prt, const QString &ReportName, const QString &Title = QString());

// Prints Text at Line and Col, markup honoured. A Line past LastLine first starts a new page
// and the text goes to line 0 of it (CurrentLine stays 0).
void xPrtText(TxPrtOn &Prt, int Line, int Col, const QString &Text);
// As xPrtText; after a page break the text keeps its Line; on the printer the position moves
// down by LineShift lines and right by ColShift columns.
void xPrtTextShift(TxPrtOn &Prt, int Line, int Col, const QString &Text, double LineShift, double ColShift);
// Prints Text as it stands (no markup) moved by whole printer dots.
void xPrtTextDots(TxPrtOn &Prt, int Line, int Col, const QString &Text, int DotsDown, int DotsRight);
// One Excel row of the fields (Excel target only): the header of captions before the first
// row; fields whose token is blank or holds "_" or ".SEQ" are never exported.
void xPrtExcelRow(TxPrtOn &Prt, const TPrtFields &Fields);
// Ends the page.
void xPrtNewPage(TxPrtOn &Prt);
// CurrentLine; report callbacks print their next line at xPrtLine(Prt) + 1.
int xPrtLine(const TxPrtOn &Prt);

// Opens the target chosen in Prt.Target for one pass (the printer job titled Title, the
// scratch file, the text file) and sets PageCount to 1. False when the target could not
// be opened; the reason is in Prt.canvas()->errorString() (the canvas stays so the runner
// can read it) and nothing may be printed.
bool xPrtBeginTarget(TxPrtOn &Prt, const QString &Title, const QString &ScratchPath);
// Ends the pass's target and drops the canvas. False (reason in *error) when the target or
// any output before failed.
bool xPrtEndTarget(TxPrtOn &Prt, QString *error = nullptr);
// Puts a canvas of the caller's in place of the target's (tests, direct output).
void xPrtSetCanvas(TxPrtOn &Prt, std::unique_ptr<PrtCanvas> canvas);

// The seam through which tests and unattended runs answer the page-setup dialog without a
// screen: while installed, xPrtSetup shows no window; it runs the dialog's logic, hands it
// to the answerer (which edits controls and presses a button) and closes it. Returns the
// previous answerer; an empty one shows the window again.
using PrtSetupAnswerer = std::function<void(PrtPageSetupLogic &)>;
PrtSetupAnswerer xSetPrtSetupAnswerer(PrtSetupAnswerer answerer);
