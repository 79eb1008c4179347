/*
 * Prints a list report by walking the rows of Table and firing the callbacks at page and record
 * boundaries. Run creates Prt and gives xReportSetupLoop a lambda that turns the chosen range into
 * a start row for Print. Print makes the copies through Prt and keeps status_ alive for that pass,
 * so it must run inside Run.
 */
#include "xDBReport.h"

#include "PrtPageSetupLogic.h"
#include "ReportPass.h"
#include "WindowRule.h"
#include "xPrtStat.h"

#include <QApplication>

TxDBReport::TxDBReport() = default;
TxDBReport::~TxDBReport() = default;

void TxDBReport::Run()
{
    // Stands in for a null Table, so the code below needs no null checks.
    MemoryRowSource empty({}, {});
    ReportRowSource &table = Table ? *Table : empty;
    table.disableControls();
    // Taken before the loop because a pass moves the table; a repeated pass from the current row
    // starts here again.
    const qint64 remembered = table.position();

    Prt = std::make_unique<TxPrtOn>();
    Prt->RangeMode = QStringLiteral("ALL");
    Prt->Landscape = Landscape;
    Prt->RangeFree = RangeFree;
    Prt->FromStart = FromStart;
    Prt->ExcelAllowed = true;

    xReportSetupLoop(*Prt, ReportName, Title, {"PRT", "SCR", "TXT", "EXC"}, [&] {
        if (Prt->Range == kRangeFromStart) {
            table.first();
            return Print(table.position());
        }
        // "현재위치" prints nothing for a list report.
        return Prt->Range == kRangeFromCurrent ? Print(remembered) : true;
    });

    Prt.reset();
    table.enableControls();
}

bool TxDBReport::Print(qint64 start)
{
    MemoryRowSource empty({}, {});
    ReportRowSource &table = Table ? *Table : empty;
    TxPrtOn &prt = *Prt;

    if (!xReportPassBegin(prt, Title))
        return false;

    status_ = std::make_unique<TFormPrtStat>(Title, dq::dialogParent());
    status_->show();

    const int copies = std::max(prt.Copies, 1);
    for (int copy = 1; copy <= copies; ++copy) {
        table.setPosition(start);
        callReportEvent(OnStart);
        callReportEvent(OnPageHead);
        while (!status_->Cancelled && !xReportPassFailed(prt)) {
            if (table.eof()) {
                if (OnNextPass) {
                    // A report that goes on over further rows prints its own last foot: a
                    // false answer ends the copy as it stands.
                    if (!OnNextPass())
                        break;
                    table.first();
                    if (table.eof())
                        continue;
                } else {
                    callReportEvent(OnPageFoot);
                    break;
                }
            }
            if (xPrtLine(prt) > prt.LastLine - FooterLines) {
                callReportEvent(OnPageFoot);
                xPrtNewPage(prt);
                callReportEvent(OnPageHead);
            }
            status_->SetStatus(kPrintingPageStatus + QString::number(prt.PageCount));
            QApplication::processEvents();
            callReportEvent(OnRecord);
            table.next();
        }
        if (status_->Cancelled || xReportPassFailed(prt))
            break;
        // Breaks only between copies: three copies give two breaks and no extra page at the end.
        if (copies > 1 && copy < copies)
            xPrtNewPage(prt);
    }

    // Read before the window is destroyed, since xReportPassEnd needs the answer afterwards.
    const bool cancelled = status_->Cancelled;
    status_->hide();
    status_.reset();
    QApplication::processEvents();
    return xReportPassEnd(prt, ReportName, cancelled);
}
