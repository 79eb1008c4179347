/*
 * Carries one report run from page setup through placing text to closing the target. xPrtSetup
 * turns the presets into a dialog, or into a call of the answerer when one is installed, and
 * copies the result back into the TxPrtOn. xPrtBeginTarget then picks a canvas by Target; the
 * text, row and page calls go to that canvas until xPrtEndTarget drops it. CurrentLine, LastLine
 * and PageCount are the shared state. Setup has to run before text is placed, because LastLine is
 * 0 until then and a positive line would break the page.
 */
#include "xPrtOn.h"

#include "PrinterCanvas.h"
#include "PrinterCatalog.h"
#include "PrtFileCanvas.h"
#include "PrtPageSetupLogic.h"
#include "WindowRule.h"
#include "xModule.h"
#include "xPrtPageSetUp.h"

#include <QCoreApplication>
#include <QPrinter>

namespace {

PrtSetupAnswerer &setupAnswerer()
{
    static PrtSetupAnswerer a;
    return a;
}

bool exportedToken(const QString &token)
{
    // The underscore and ".SEQ" tests look anywhere in the token, the latter without regard to
    // case: "QTY" passes, "A_1" and "list.seq" do not.
    return !token.trimmed().isEmpty() && !token.contains(u'_') && !token.contains(QLatin1String(".SEQ"), Qt::CaseInsensitive);
}

void sendText(TxPrtOn &Prt, PrtTextOp op)
{
    // Without a canvas the text is dropped, yet CurrentLine and PageCount have already moved as
    // they would with one.
    if (Prt.canvas())
        Prt.canvas()->text(op);
}

// The page break shared by the three text calls: CurrentLine := Line, and a Line past
// LastLine first ends the page. Returns true when the page was broken.
bool placeLine(TxPrtOn &Prt, int Line)
{
    Prt.CurrentLine = Line;
    if (Line <= Prt.LastLine)
        return false;
    xPrtNewPage(Prt);
    return true;
}

} // namespace

TxPrtOn::TxPrtOn() = default;
TxPrtOn::~TxPrtOn() = default;

// BottomMargin is left out: it is enforced before the canvas is reached, through LastLine.
PrtPageGrid TxPrtOn::grid() const
{
    PrtPageGrid g;
    g.pageWidth = PageWidth;
    g.pageHeight = PageHeight;
    g.maxLine = MaxLine;
    g.maxChar = MaxChar;
    g.topMargin = TopMargin;
    g.leftMargin = LeftMargin;
    g.topFine = TopFine;
    g.leftFine = LeftFine;
    return g;
}

PrtSetupAnswerer xSetPrtSetupAnswerer(PrtSetupAnswerer answerer)
{
    PrtSetupAnswerer old = std::move(setupAnswerer());
    // A moved-from std::function has an unspecified value, so this assignment is what settles it,
    // also when answerer is empty.
    setupAnswerer() = std::move(answerer);
    return old;
}

bool xPrtSetup(TxPrtOn &Prt, const QString &ReportName, const QString &Title)
{
    Prt.CurrentLine = 0;

    PrtSetupPresets p;
    p.reportName = ReportName;
    p.title = Title;
    p.autoPrint = Prt.AutoPrint;
    p.previewEnabled = !Prt.NoPreview;
    p.excelEnabled = Prt.ExcelAllowed;
    p.rawPort = Prt.RawPort;
    p.fontSize = Prt.FontSize;
    p.lpi = Prt.LPI;
    p.cpi = Prt.CPI;
    // The margins are 0 at the first showing; a further showing in the same run gets the
    // values copied back below, so they are then shown fixed.
    p.topMargin = Prt.TopMargin;
    p.bottomMargin = Prt.BottomMargin;
    p.leftMargin = Prt.LeftMargin;
    p.landscape = Prt.Landscape;
    if (Prt.RangeMode == QLatin1String("ALL") && !Prt.RangeFree)
        p.range = kRangeFromStart;
    if (Prt.RangeMode == QLatin1String("ONE") && !Prt.RangeFree)
        p.range = kRangeCurrent;
    // Tested last so that it wins: RangeMode "ONE" with FromStart set still gives kRangeFromStart,
    // even when RangeFree is true.
    if (Prt.FromStart)
        p.range = kRangeFromStart;

    PrtPageSetupLogic logic(p, xPrinterCatalog(), xDataFolder());
    if (setupAnswerer()) {
        // The window makes the show and close calls itself, so here they are made by hand around
        // the answerer. close() comes before takeTold() so that messages it queues are shown as
        // well.
        logic.show();
        setupAnswerer()(logic);
        logic.close();
        for (const QString &text : logic.takeTold())
            xMessage(text);
    } else {
        TFormPrtPageSetUp dialog(logic, dq::dialogParent());
        dialog.exec();
    }

    const PrtSetupResult &r = logic.result();
    Prt.PrinterName = r.printerName;
    Prt.PrinterIndex = r.printerIndex;
    Prt.PrinterIsPdf = r.printerIsPdf;
    Prt.PrinterLandscape = r.landscape;
    Prt.PdfFileName = r.pdfFileName;
    Prt.Target = r.target;
    Prt.Range = r.range;
    Prt.TextFileName = r.textFileName;
    Prt.Copies = r.copies;
    Prt.LeftMargin = r.leftMargin;
    Prt.LeftFine = r.leftFine;
    Prt.TopMargin = r.topMargin;
    Prt.TopFine = r.topFine;
    Prt.BottomMargin = r.bottomMargin;
    Prt.PageHeight = r.page.metrics.height;
    Prt.PageWidth = r.page.metrics.width;
    Prt.MaxLine = r.page.maxLine();
    Prt.MaxChar = r.page.maxChar();
    Prt.LastLine = Prt.MaxLine - Prt.BottomMargin;
    Prt.LoopMenu = r.loopMenu ? QStringLiteral("Y") : QStringLiteral("N");
    Prt.Bold = r.font.bold;
    Prt.PageFont = r.font;

    // Lets pending events run, such as repaints of what the closed dialog covered, before the
    // caller goes on with the report.
    QCoreApplication::processEvents();
    return true;
}

void xPrtText(TxPrtOn &Prt, int Line, int Col, const QString &Text)
{
    const int line = placeLine(Prt, Line) ? 0 : Line;
    sendText(Prt, PrtTextOp{PrtTextOp::Kind::Text, line, Col, Text});
}

void xPrtTextShift(TxPrtOn &Prt, int Line, int Col, const QString &Text, double LineShift, double ColShift)
{
    placeLine(Prt, Line);
    PrtTextOp op{PrtTextOp::Kind::Shift, Line, Col, Text};
    op.lineShift = LineShift;
    op.colShift = ColShift;
    sendText(Prt, op);
}

void xPrtTextDots(TxPrtOn &Prt, int Line, int Col, const QString &Text, int DotsDown, int DotsRight)
{
    placeLine(Prt, Line);
    PrtTextOp op{PrtTextOp::Kind::Dots, Line, Col, Text};
    op.dotsDown = DotsDown;
    op.dotsRight = DotsRight;
    sendText(Prt, op);
}

void xPrtExcelRow(TxPrtOn &Prt, const TPrtFields &Fields)
{
    if (Prt.Target != QLatin1String("EXC") || !Prt.canvas())
        return;
    QStringList captions;
    QStringList values;
    for (const TPrtField &f : Fields) {
        if (!exportedToken(f.Token))
            continue;
        if (!f.Caption.trimmed().isEmpty())
            captions << f.Caption;
        values << f.Value;
    }
    Prt.canvas()->excelRow(captions, values);
}

void xPrtNewPage(TxPrtOn &Prt)
{
    ++Prt.PageCount;
    Prt.CurrentLine = 0;
    if (Prt.canvas())
        Prt.canvas()->newPage();
}

int xPrtLine(const TxPrtOn &Prt) { return Prt.CurrentLine; }

void xPrtSetCanvas(TxPrtOn &Prt, std::unique_ptr<PrtCanvas> canvas) { Prt.canvas_ = std::move(canvas); }

bool xPrtBeginTarget(TxPrtOn &Prt, const QString &Title, const QString &ScratchPath)
{
    Prt.PageCount = 1;
    std::unique_ptr<PrtCanvas> c;
    if (Prt.Target == QLatin1String("PRT")) {
        std::unique_ptr<QPrinter> printer;
        // An index below 0 leaves printer null; PrinterCanvas is still made with it and the
        // outcome is left to its begin().
        if (Prt.PrinterIndex >= 0)
            printer = xPrinterCatalog().makePrinter(Prt.PrinterIndex, Prt.PrinterLandscape);
        if (printer && Prt.PrinterIsPdf)
            printer->setOutputFileName(Prt.PdfFileName);
        c = std::make_unique<PrinterCanvas>(std::move(printer), Prt.grid(), Prt.PageFont, Title);
    } else if (Prt.Target == QLatin1String("SCR")) {
        c = std::make_unique<PreviewCanvas>(ScratchPath);
    } else if (Prt.Target == QLatin1String("TXT")) {
        c = std::make_unique<TextFileCanvas>(Prt.TextFileName);
    } else if (Prt.Target == QLatin1String("EXC")) {
        c = std::make_unique<ExcelCanvas>(ScratchPath);
    } else {
        // Targets such as "LOOP", "EXIT" or "" have no canvas. canvas_ stays as it was and may be
        // null, so test canvas() before asking it for an error.
        return false;
    }
    Prt.canvas_ = std::move(c);
    return Prt.canvas_->begin();
}

bool xPrtEndTarget(TxPrtOn &Prt, QString *error)
{
    if (!Prt.canvas_)
        return true;
    const bool ok = Prt.canvas_->end();
    // Read before the reset below, which destroys the canvas holding the message.
    if (!ok && error)
        *error = Prt.canvas_->errorString();
    Prt.canvas_.reset();
    return ok;
}
