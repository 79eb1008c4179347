/*
 * Runs form reports, where a record's callbacks lay out a page of their own. Run copies the
 * presets into Prt, then lets xReportSetupLoop call a lambda that places the table on the first
 * row of the pass. From there either Print sends the forms to an opened target, or PrintDirect
 * only fires the callbacks and leaves the output to them. Both take their start row from the
 * table's current position, so the table must be placed before they are called.
 */
#include "xDBReport2.h"

#include "PrtPageSetupLogic.h"
#include "ReportPass.h"
#include "WindowRule.h"
#include "xPrtStat.h"

#include <QApplication>

TxDBReport2::TxDBReport2() = default;
TxDBReport2::~TxDBReport2() = default;

void TxDBReport2::Run()
{
    MemoryRowSource empty({}, {});
    ReportRowSource &table = Table ? *Table : empty;
    table.disableControls();
    const qint64 remembered = table.position();

    Prt = std::make_unique<TxPrtOn>();
    Prt->RangeMode = QStringLiteral("ONE");
    Prt->FontSize = FontSize;
    Prt->LPI = LPI;
    Prt->CPI = CPI;
    Prt->Landscape = Landscape;
    Prt->RangeFree = RangeFree;
    Prt->FromStart = FromStart;
    Prt->NoPreview = NoPreview;
    Prt->AutoPrint = AutoPrint;
    Prt->ExcelAllowed = false;
    Prt->RawPort = RawMode;

    xReportSetupLoop(*Prt, ReportName, Title, {"PRT", "SCR", "TXT"}, [&] {
        // Placed anew for each pass, since the previous one may have left the table at its end.
        if (Prt->Range == kRangeFromStart)
            table.first();
        else
            table.setPosition(remembered);
        // Both the range from the start and the one from the current row go on to the last record;
        // only kRangeCurrent stays on one.
        const bool all = Prt->Range != kRangeCurrent;
        if (DirectOutput || RawMode) {
            PrintDirect(all);
            return true;
        }
        return Print(all);
    });

    Prt.reset();
    table.enableControls();
}

bool TxDBReport2::Print(bool allRecords)
{
    MemoryRowSource empty({}, {});
    ReportRowSource &table = Table ? *Table : empty;
    TxPrtOn &prt = *Prt;

    // A job that did not start ends the pass at once: nothing may draw on it.
    if (!xReportPassBegin(prt, Title))
        return false;

    status_ = std::make_unique<TFormPrtStat>(Title, dq::dialogParent());
    status_->show();
    // The row chosen by Run; each copy of the whole set goes back to it.
    const qint64 start = table.position();
    const int copies = std::max(prt.Copies, 1);
    const QString statusText = kPrintingPageStatus;

    if (allRecords) {
        // Lives across the copies, so the first record of copy two also gets a new page: two
        // copies of three records make five breaks for six forms.
        bool firstOfPass = true;
        for (int copy = 1; copy <= copies && !status_->Cancelled && !xReportPassFailed(prt); ++copy) {
            table.setPosition(start);
            while (!table.eof() && !status_->Cancelled && !xReportPassFailed(prt)) {
                status_->SetStatus(statusText + QString::number(prt.PageCount));
                // Read again because a cancel may have come in during SetStatus; the record is
                // then left out.
                if (!status_->Cancelled) {
                    // Runs before the page break, so what it prepares is in place when the new
                    // page begins.
                    callReportEvent(OnBeforeRecord);
                    if (!firstOfPass)
                        xPrtNewPage(prt);
                    firstOfPass = false;
                    callReportEvent(OnPrintRecord);
                }
                table.next();
            }
        }
    } else {
        // The table is not moved here, so the copies repeat the same record, with a page break
        // between two of them.
        for (int copy = 1; copy <= copies && !status_->Cancelled && !xReportPassFailed(prt); ++copy) {
            status_->SetStatus(statusText + QString::number(prt.PageCount));
            if (!status_->Cancelled) {
                callReportEvent(OnBeforeRecord);
                callReportEvent(OnPrintRecord);
            }
            if (copies > 1 && copy < copies && !status_->Cancelled)
                xPrtNewPage(prt);
        }
    }

    const bool cancelled = status_->Cancelled;
    status_->hide();
    status_.reset();
    QApplication::processEvents();
    return xReportPassEnd(prt, ReportName, cancelled);
}

void TxDBReport2::PrintDirect(bool allRecords)
{
    MemoryRowSource empty({}, {});
    ReportRowSource &table = Table ? *Table : empty;
    TxPrtOn &prt = *Prt;
    // Set here because no xReportPassBegin or xPrtNewPage call is made on this path; the status
    // text shows 1 unless a callback changes it.
    prt.PageCount = 1;

    status_ = std::make_unique<TFormPrtStat>(Title, dq::dialogParent());
    status_->show();
    const qint64 start = table.position();
    const int copies = std::max(prt.Copies, 1);
    // Only Cancelled can end this loop early, so a callback that cannot go on has to set it.
    for (int copy = 1; copy <= copies && !status_->Cancelled; ++copy) {
        if (allRecords) {
            table.setPosition(start);
            while (!table.eof() && !status_->Cancelled) {
                status_->SetStatus(kPrintingPageStatus + QString::number(prt.PageCount));
                if (!status_->Cancelled) {
                    callReportEvent(OnBeforeRecord);
                    callReportEvent(OnPrintRecord);
                }
                table.next();
            }
        } else {
            status_->SetStatus(kPrintingPageStatus + QString::number(prt.PageCount));
            if (!status_->Cancelled) {
                callReportEvent(OnBeforeRecord);
                callReportEvent(OnPrintRecord);
            }
        }
    }
    status_->hide();
    status_.reset();
    QApplication::processEvents();
}
