#include "xDBReport.h"

#include "PrtPageSetupLogic.h"
#include "ReportPass.h"
#include "WindowRule.h"
#include "xPrtStat.h"

#include <QApplication>

namespace {

void call(const TReportEvent &e)
{
    if (e)
        e();
}

bool isOutputTarget(const QString &t)
{
    return t == QLatin1String("PRT") || t == QLatin1String("SCR") || t == QLatin1String("TXT") || t == QLatin1String("EXC");
}

} // namespace

TxDBReport::TxDBReport() = default;
TxDBReport::~TxDBReport() = default;

void TxDBReport::Run()
{
    MemoryRowSource empty({}, {});
    ReportRowSource &table = Table ? *Table : empty;
    table.disableControls();
    const qint64 remembered = table.position();

    Prt = std::make_unique<TxPrtOn>();
    Prt->RangeMode = QStringLiteral("ALL");
    Prt->Landscape = Landscape;
    Prt->RangeFree = RangeFree;
    Prt->FromStart = FromStart;
    Prt->ExcelAllowed = true;

    for (;;) {
        xPrtSetup(*Prt, ReportName, Title);
        const QString target = Prt->Target;
        if (target == QLatin1String("LOOP"))
            continue;
        if (target == QLatin1String("EXIT"))
            break;
        if (isOutputTarget(target)) {
            bool ok = true;
            if (Prt->Range == kRangeFromStart) {
                table.first();
                ok = Print(table.position());
            } else if (Prt->Range == kRangeFromCurrent) {
                ok = Print(remembered);
            }
            // "현재위치" prints nothing for a list report.
            if (!ok || Prt->LoopMenu == QLatin1String("N"))
                break;
        } else {
            if (Prt->LoopMenu == QLatin1String("N"))
                break;
            QApplication::processEvents();
        }
    }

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
        call(OnStart);
        call(OnPageHead);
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
                    call(OnPageFoot);
                    break;
                }
            }
            if (xPrtLine(prt) > prt.LastLine - FooterLines) {
                call(OnPageFoot);
                xPrtNewPage(prt);
                call(OnPageHead);
            }
            status_->SetStatus(kPrintingPageStatus + QString::number(prt.PageCount));
            QApplication::processEvents();
            call(OnRecord);
            table.next();
        }
        if (status_->Cancelled || xReportPassFailed(prt))
            break;
        if (copies > 1 && copy < copies)
            xPrtNewPage(prt);
    }

    status_->hide();
    status_.reset();
    QApplication::processEvents();
    return xReportPassEnd(prt, ReportName);
}
