/*
 * Keeps one process-wide callback, empty at first, that xSetPrtExcelStep swaps and
 * xRunPrtExcelStep calls.
 */
#include "PrtExcelStep.h"

#include "xModule.h"

namespace {
PrtExcelStep &installed()
{
    static PrtExcelStep s;
    return s;
}
} // namespace

PrtExcelStep xSetPrtExcelStep(PrtExcelStep step)
{
    PrtExcelStep old = std::move(installed());
    installed() = std::move(step);
    return old;
}

bool xRunPrtExcelStep(const QString &reportName, const QString &scratchFile)
{
    if (!installed()) {
        xMessage(QStringLiteral("엑셀로 저장하는 기능을 사용할 수 없습니다."));
        return false;
    }
    installed()(reportName, scratchFile);
    // True says that the step ran, not that a workbook was saved.
    return true;
}
