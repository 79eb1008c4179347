/*
 * Surrounds one output pass with its opening and closing, and repeats passes from the setup
 * dialog. Prt carries the state throughout: its Target decides which messages appear and which
 * follow-up step runs once the output is closed. Begin comes before the records and end after
 * them.
 */
#include "ReportPass.h"

#include "PrtExcelStep.h"
#include "PrtFileCanvas.h"
#include "ScratchFile.h"
#include "xModule.h"
#include "xPrtBoard.h"
#include "xPrtOn.h"

#include <QApplication>
#include <QFile>

namespace {
QString failureMessage(const QString &why)
{
    return QStringLiteral("보고서를 만드는 중에 문제가 발생하여 작업을 중단합니다.\r\r") + why;
}
} // namespace

bool xReportPassBegin(TxPrtOn &Prt, const QString &title)
{
    if (xPrtBeginTarget(Prt, title, xScratchFilePath()))
        return true;
    QString why;
    // Ending the target that failed to open also collects the reason in why, which is shown for
    // targets other than the printer.
    xPrtEndTarget(Prt, &why);
    if (Prt.Target == QLatin1String("PRT"))
        xMessage(QStringLiteral("프린터를 사용할 수 없습니다"));
    else
        xMessage(failureMessage(why));
    return false;
}

QString xReportDroppedItemsText(const QStringList &titles, int rows)
{
    return QStringLiteral("엑셀의 한 줄에 담을 수 있는 길이를 넘은 줄이 %1개 있어서\r그 줄들에서 다음 항목이 빠졌습니다.\r\r").arg(rows)
        + titles.join(QStringLiteral(", "));
}

bool xReportPassFailed(const TxPrtOn &Prt) { return Prt.canvas() && Prt.canvas()->failed(); }

QString xReportCancelledFileText(const QString &file)
{
    return QStringLiteral("인쇄를 취소하였으므로 만들던 파일을 지웠습니다.\r\r") + file;
}

bool xReportPassEnd(TxPrtOn &Prt, const QString &reportName, bool cancelled)
{
    const QString target = Prt.Target;
    // The file a cancelled pass leaves behind ends mid-report and would pass for a whole one.
    QString partialFile;
    if (cancelled && target == QLatin1String("TXT"))
        partialFile = Prt.TextFileName;
    else if (cancelled && target == QLatin1String("PRT") && Prt.PrinterIsPdf)
        partialFile = Prt.PdfFileName;
    // Only a text file or a PDF gets here. A cancelled preview, Excel or paper pass leaves
    // partialFile empty and goes on through the normal ending below.
    if (!partialFile.isEmpty()) {
        // The target is ended before the removal, since Windows does not delete a file that is
        // still held open.
        xPrtEndTarget(Prt);
        if (QFile::exists(partialFile) && !QFile::remove(partialFile))
            xMessage(QStringLiteral("인쇄를 취소하였으나 만들던 파일을 지우지 못했습니다. 이 파일은 완전하지 않습니다.\r\r")
                     + partialFile);
        else
            xMessage(xReportCancelledFileText(partialFile));
        return true;
    }
    QString dropped;
    // The canvas is asked before xPrtEndTarget() closes the pass; the text is kept and shown only
    // if that succeeds. The cast gives null for other canvases.
    if (const auto *excel = dynamic_cast<const ExcelCanvas *>(Prt.canvas()); excel && excel->rowsWithDroppedItems() > 0)
        dropped = xReportDroppedItemsText(excel->droppedTitles(), excel->rowsWithDroppedItems());
    QString why;
    if (!xPrtEndTarget(Prt, &why)) {
        xMessage(failureMessage(why));
        return false;
    }
    if (target == QLatin1String("TXT")) {
        xMessage(QStringLiteral("보고서가 텍스트 화일로 생성되었습니다.\r편집기(Editor)나 워드프로세서(WordProcessor)에서\r"
                                "불러들여 재구성이나 인쇄작업이 가능합니다.\r\r")
                 + Prt.TextFileName);
    } else if (target == QLatin1String("EXC")) {
        if (!dropped.isEmpty())
            xMessage(dropped);
        xRunPrtExcelStep(reportName, xScratchFilePath());
    } else if (target == QLatin1String("SCR")) {
        xShowPrtBoard(xScratchFilePath(), Prt.PageCount, reportName);
    }
    return true;
}

void xReportSetupLoop(TxPrtOn &Prt, const QString &reportName, const QString &title, const QStringList &targets,
                      const std::function<bool()> &print)
{
    for (;;) {
        QApplication::processEvents();
        xPrtSetup(Prt, reportName, title);
        const QString target = Prt.Target;
        // This comes before the LoopMenu test, so "LOOP" brings the dialog back even when LoopMenu
        // is "N".
        if (target == QLatin1String("LOOP"))
            continue;
        if (target == QLatin1String("EXIT"))
            return;
        // print() runs only for a listed target. If it returns true and LoopMenu is "Y", the
        // dialog returns; if it returns false, LoopMenu no longer matters.
        if ((targets.contains(target) && !print()) || Prt.LoopMenu == QLatin1String("N"))
            return;
    }
}
