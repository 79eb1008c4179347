#include "ReportPass.h"

#include "PrtExcelStep.h"
#include "ScratchFile.h"
#include "xModule.h"
#include "xPrtBoard.h"
#include "xPrtOn.h"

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
    xPrtEndTarget(Prt, &why);
    if (Prt.Target == QLatin1String("PRT"))
        xMessage(QStringLiteral("프린터를 사용할 수 없습니다"));
    else
        xMessage(failureMessage(why));
    return false;
}

bool xReportPassFailed(const TxPrtOn &Prt) { return Prt.canvas() && Prt.canvas()->failed(); }

bool xReportPassEnd(TxPrtOn &Prt, const QString &reportName)
{
    const QString target = Prt.Target;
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
        xRunPrtExcelStep(reportName, xScratchFilePath());
    } else if (target == QLatin1String("SCR")) {
        xShowPrtBoard(xScratchFilePath(), Prt.PageCount);
    }
    return true;
}
