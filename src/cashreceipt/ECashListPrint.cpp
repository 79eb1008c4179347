#include "ECashListPrint.h"

#include "xModule.h"
#include "xPrtOn.h"
#include "xPrtTemplate.h"

bool ECashListPrint::loadTemplate(const QString &reportName, int count, QStringList &lines)
{
    lines = QStringList(count);
    return xLoadTemplate(xTemplatePath(xDataFolder(), reportName), lines);
}

void ECashListPrint::printHead(TxPrtOn &prt, const QStringList &lines, const QString &title, int page)
{
    // The title is centred over the byte width of the fourth template line; a missing line reads
    // as empty text.
    const TPrtFields head = {{QStringLiteral(".TITLE"), xCenter(title, xByteLen(lines.value(3))), QString()},
                             {QStringLiteral(".DATE"), xDateToText(QDate::currentDate()), QString()},
                             {QStringLiteral(".PG"), xIntToStrPad(page, 3), QString()}};
    for (int n = 1; n <= 6; ++n)
        xPrtText(prt, n, 1, xFillTemplateLine(lines.value(n - 1), head));
}

void ECashListPrint::printNext(TxPrtOn &prt, const QString &text) { xPrtText(prt, xPrtLine(prt) + 1, 1, text); }
