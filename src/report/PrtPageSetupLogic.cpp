/*
 * Runs the page-setup dialog's decisions on one shared settings_ object. The path is controls,
 * takeControls(), settings_, computePage(), page_, and recompute() walks it again before output is
 * checked and when the dialog closes. show() has to come first, because recompute() would
 * otherwise read empty controls over the settings. The presses only choose target_ and the file
 * names; close() gathers everything into result_.
 */
#include "PrtPageSetupLogic.h"

#include "PrtTemplateEditor.h"
#include "ScratchFile.h"
#include "WinPath.h"
#include "xModule.h"
#include "xPrtTemplate.h"

#include <QFileInfo>

PrtPageSetupLogic::PrtPageSetupLogic(PrtSetupPresets presets, PrinterCatalog &catalog, QString dataFolder)
    : presets_(std::move(presets))
    , catalog_(catalog)
    , dataFolder_(std::move(dataFolder))
{
    // Read from presets_, since the constructor's argument has already been moved from. The same
    // key selects the template and the settings section.
    reportName_ = xPrtReportKey(presets_.reportName);
}

QStringList PrtPageSetupLogic::lpiItems() { return {"6", "8", "7", "9", "10", "11"}; }
QStringList PrtPageSetupLogic::cpiItems() { return {"12", "15"}; }
QStringList PrtPageSetupLogic::rangeItems() { return {kRangeFromStart, kRangeCurrent, kRangeFromCurrent}; }

QString PrtPageSetupLogic::caption() const
{
    // A report named after its template file shows the name alone, as every other report.
    QString name = reportName_.toUpper();
    // Tested after toUpper(), so "abc.txt" and "ABC.TXT" both become "ABC".
    if (name.endsWith(QLatin1String(".TXT")))
        name.chop(4);
    return QStringLiteral(" 인쇄작업 ") + name;
}

void PrtPageSetupLogic::show()
{
    templatePath_ = xTemplatePath(dataFolder_, reportName_);
    templateExists_ = QFileInfo(templatePath_).isFile();

    settings_ = PrtPrintSettings::load(reportName_);

    // Presets overwrite the loaded settings before the controls are filled, so the window shows
    // the fixed values.
    if (presets_.lpi > 0) {
        settings_.lpi = presets_.lpi;
        lockLpi_ = true;
    }
    if (xStrToInt(presets_.cpi) > 0) {
        settings_.cpi = presets_.cpi.trimmed();
        lockCpi_ = true;
    }
    if (presets_.fontSize > 0) {
        settings_.fontSize = presets_.fontSize;
        lockFontSize_ = true;
    }
    // Margins are compared with 0 rather than tested for being positive, so a negative preset also
    // takes effect and locks the control.
    if (presets_.leftMargin != 0) {
        settings_.leftMargin = presets_.leftMargin;
        lockLeft_ = true;
    }
    if (presets_.topMargin != 0) {
        settings_.topMargin = presets_.topMargin;
        lockTop_ = true;
    }
    if (presets_.bottomMargin != 0) {
        settings_.bottomMargin = presets_.bottomMargin;
        lockBottom_ = true;
    }
    if (presets_.landscape) {
        // The same value setLandscape() stores for a ticked box.
        settings_.orientation = 0;
        lockLandscape_ = true;
    }
    if (!presets_.range.isEmpty()) {
        settings_.range = presets_.range;
        lockRange_ = true;
    }

    controls.fontName = settings_.fontName;
    controls.fontSize = QString::number(settings_.fontSize);
    controls.lpi = QString::number(settings_.lpi);
    controls.cpi = settings_.cpi;
    controls.leftMargin = QString::number(settings_.leftMargin);
    controls.topMargin = QString::number(settings_.topMargin);
    controls.bottomMargin = QString::number(settings_.bottomMargin);
    controls.copies = QString::number(settings_.copies);
    controls.topFine = QString::number(settings_.topFine);
    controls.leftFine = QString::number(settings_.leftFine);
    // A stored range that is not in the list shows as empty. takeControls() ignores an empty
    // range, so the stored text stays in settings_ until the user picks an item.
    controls.range = rangeItems().contains(settings_.range) ? settings_.range : QString();
    controls.loopMenu = settings_.loopMenu == QStringLiteral("Y");
    controls.bold = settings_.fontBold == QStringLiteral("Y");
    controls.landscape = settings_.landscape();

    computePage();
}

bool PrtPageSetupLogic::locked(PrtSetupControl c) const
{
    switch (c) {
    case PrtSetupControl::FontSize: return lockFontSize_;
    case PrtSetupControl::Lpi: return lockLpi_;
    case PrtSetupControl::Cpi: return lockCpi_;
    case PrtSetupControl::LeftMargin: return lockLeft_;
    case PrtSetupControl::TopMargin: return lockTop_;
    case PrtSetupControl::BottomMargin: return lockBottom_;
    case PrtSetupControl::Landscape: return lockLandscape_;
    case PrtSetupControl::Range: return lockRange_;
    }
    return false;
}

bool PrtPageSetupLogic::hasPrinter() const { return !catalog_.names().isEmpty(); }

// Tries the stored index, then the default printer, then the first one. With 3 printers, a stored
// index of 5 and a default of 1, the result is 1; with a default of -1 it is 0. The result is -1
// only when the catalog is empty.
int PrtPageSetupLogic::currentPrinterIndex() const
{
    const int n = int(catalog_.names().size());
    if (n == 0)
        return -1;
    int i = settings_.printerIndex;
    if (i < 0 || i >= n)
        i = catalog_.defaultIndex();
    return i >= 0 && i < n ? i : 0;
}

bool PrtPageSetupLogic::printerIsPdf() const
{
    const int i = currentPrinterIndex();
    return i >= 0 && catalog_.isPdf(i);
}

// Copies the typed values into settings_. Landscape is not taken here: setLandscape() and
// applyPrinterSetup() write the orientation themselves, and computePage() copies it back to the
// control. A blank font name keeps the previous one.
void PrtPageSetupLogic::takeControls()
{
    // Locked controls cannot be edited in the window; their value is taken as shown.
    settings_.fontName = controls.fontName.trimmed().isEmpty() ? settings_.fontName : controls.fontName.trimmed();
    // Numbers are taken without a range check; checkOutput() and close() decide later whether they
    // can be used.
    settings_.fontSize = xStrToInt(controls.fontSize);
    settings_.lpi = xStrToInt(controls.lpi);
    settings_.cpi = controls.cpi.trimmed();
    settings_.leftMargin = xStrToInt(controls.leftMargin);
    settings_.topMargin = xStrToInt(controls.topMargin);
    settings_.bottomMargin = xStrToInt(controls.bottomMargin);
    settings_.copies = xStrToInt(controls.copies);
    settings_.topFine = xStrToInt(controls.topFine);
    settings_.leftFine = xStrToInt(controls.leftFine);
    if (rangeItems().contains(controls.range))
        settings_.range = controls.range;
    settings_.loopMenu = controls.loopMenu ? QStringLiteral("Y") : QStringLiteral("N");
    settings_.fontBold = controls.bold ? QStringLiteral("Y") : QStringLiteral("N");
}

void PrtPageSetupLogic::computePage()
{
    const int lpi = settings_.lpi;
    const int cpi = xStrToInt(settings_.cpi);
    if (!hasPrinter()) {
        printerName_.clear();
        // Without a printer the page falls back to the fixed metrics, so preview, Excel and text
        // output still have a grid.
        page_ = xPrtComputePage(false, {}, lpi, cpi);
        return;
    }
    // Has to come before currentPrinterIndex(), and makes the reset permanent: the stored choice
    // is dropped, not just passed over for this page.
    if (settings_.printerIndex >= int(catalog_.names().size()))
        settings_.printerIndex = -1; // a printer that is no longer installed
    const int i = currentPrinterIndex();
    // Printer setup changes only the orientation in settings_; this brings the landscape box into
    // line with it.
    controls.landscape = settings_.landscape();
    printerName_ = catalog_.names().value(i);
    page_ = xPrtComputePage(true, catalog_.metrics(i, settings_.landscape()), lpi, cpi);
}

void PrtPageSetupLogic::recompute()
{
    takeControls();
    computePage();
}

void PrtPageSetupLogic::setLandscape(bool landscape)
{
    if (lockLandscape_)
        return;
    controls.landscape = landscape;
    // Set before recompute(), because computePage() overwrites the box from the stored
    // orientation.
    settings_.orientation = landscape ? 0 : 1;
    recompute();
}

bool PrtPageSetupLogic::printerSetupAllowed()
{
    if (hasPrinter())
        return true;
    told_ << (kNoPrinterMessage + QStringLiteral("\r미리보기 기능은 가능하므로 출력상태를 확인하려면 미리보기를 하세요"));
    return false;
}

int PrtPageSetupLogic::printerSetupStartIndex() const { return hasPrinter() ? catalog_.defaultIndex() : -1; }

void PrtPageSetupLogic::applyPrinterSetup(int printerIndex, bool landscape)
{
    settings_.printerIndex = printerIndex;
    // Landscape is stored as 2 here but as 0 by the box. A landscape fixed by the report survives
    // whatever the printer setup returned.
    if (!lockLandscape_)
        settings_.orientation = landscape ? 2 : 1;
    recompute();
}

// Takes the controls itself, so the check applies to what is typed now and not to the last
// computed page.
bool PrtPageSetupLogic::checkOutput()
{
    recompute();
    const QString why = page_.refusal(settings_.bottomMargin);
    if (why.isEmpty())
        return true;
    told_ << why;
    return false;
}

bool PrtPageSetupLogic::pressPrint(const QString &pdfFile)
{
    recompute();
    // Comes before the printer test, so a raw port can print on a machine without any installed
    // printer. The grid still has to be valid.
    if (presets_.rawPort) {
        if (!checkOutput())
            return false;
        target_ = QStringLiteral("PRT");
        return true;
    }
    if (!hasPrinter()) {
        told_ << kNoPrinterMessage;
        target_ = QStringLiteral("EXIT");
        // True although nothing is printed: the window closes with "EXIT" after the message is
        // queued.
        return true;
    }
    if (!checkOutput())
        return false;
    // The grid was checked first, so a refused page keeps the dialog open even when the PDF file
    // name is empty.
    if (printerIsPdf()) {
        if (pdfFile.trimmed().isEmpty()) {
            target_ = QStringLiteral("LOOP");
            return true;
        }
        pdfFile_ = pdfFile;
    }
    target_ = QStringLiteral("PRT");
    return true;
}

bool PrtPageSetupLogic::pressPreview()
{
    // Needs no printer, because the check then runs on the fallback page.
    if (!presets_.previewEnabled || !checkOutput())
        return false;
    target_ = QStringLiteral("SCR");
    return true;
}

bool PrtPageSetupLogic::pressExcel()
{
    if (!presets_.excelEnabled || !checkOutput())
        return false;
    target_ = QStringLiteral("EXC");
    return true;
}

bool PrtPageSetupLogic::pressTextFile(const QString &file)
{
    recompute();
    // Tested before checkOutput(), so a cancelled save dialog does not also bring up a message
    // about the grid.
    if (file.trimmed().isEmpty()) {
        target_ = QStringLiteral("LOOP");
        return true;
    }
    if (!checkOutput())
        return false;
    // A refused name returns before textFile_ and target_ are changed, and the dialog stays open
    // for another choice.
    if (xIsScratchFile(file)) {
        told_ << kScratchFileRefused;
        return false;
    }
    textFile_ = file;
    target_ = QStringLiteral("TXT");
    return true;
}

bool PrtPageSetupLogic::pressEditTemplate()
{
    // templateExists_ dates from show(); a template created since then is not noticed.
    if (templateExists_)
        xPrtOpenTemplateEditor(templatePath_);
    target_ = QStringLiteral("EXIT");
    return true;
}

bool PrtPageSetupLogic::pressCancel()
{
    target_ = QStringLiteral("EXIT");
    return true;
}

QString PrtPageSetupLogic::textFileFilter()
{
    return QStringLiteral("텍스트화일(*.txt) (*.txt);;노트패드화일(*.txt) (*.txt);;워드패드화일(*.doc) (*.doc);;"
                          "한글워드프로세서(*.hwp) (*.hwp)");
}

QString PrtPageSetupLogic::documentName() const
{
    // simplified() also turns line breaks and tabs into single blanks, so a title of several lines
    // gives a one-line name. A title of blanks only counts as none.
    const QString title = presets_.title.simplified();
    return title.isEmpty() ? reportName_ : title;
}

QString PrtPageSetupLogic::textFileProposal() const { return xDocumentFileProposal(documentName(), QStringLiteral("TXT")); }

QString PrtPageSetupLogic::pdfFileProposal() const { return xDocumentFileProposal(documentName(), QStringLiteral("PDF")); }

void PrtPageSetupLogic::close()
{
    recompute();
    // Settings the dialog refuses to print with are never kept: the next print opens with
    // the last ones that worked, whichever button closed the dialog.
    QString error;
    // The conditions run from left to right, so save() is called only for a printable grid and a
    // font size above 0. A skipped save queues no message; only a failed one does.
    if (page_.refusal(settings_.bottomMargin).isEmpty() && settings_.fontSize > 0 && !settings_.save(reportName_, &error))
        told_ << QStringLiteral("인쇄설정을 저장할 수 없습니다: ") + PrtPrintSettings::path() + QStringLiteral("\r") + error;

    // Filled even when nothing was saved, so the caller receives the current values together with
    // the target.
    PrtSetupResult r;
    r.target = target_;
    r.textFileName = textFile_;
    r.pdfFileName = pdfFile_;
    r.printerName = printerName_;
    // The index resolved through the fallbacks, which may differ from the -1 kept in settings_.
    r.printerIndex = currentPrinterIndex();
    r.printerIsPdf = printerIsPdf();
    r.landscape = settings_.landscape();
    r.range = settings_.range;
    r.copies = settings_.copies;
    r.leftMargin = settings_.leftMargin;
    r.leftFine = settings_.leftFine;
    r.topMargin = settings_.topMargin;
    r.topFine = settings_.topFine;
    r.bottomMargin = settings_.bottomMargin;
    r.page = page_;
    r.loopMenu = settings_.loopMenu == QStringLiteral("Y");
    r.font = PrtPageFont{settings_.fontName.trimmed(), settings_.fontSize, settings_.fontBold == QStringLiteral("Y")};
    result_ = r;
}
