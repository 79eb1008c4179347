/*
 * Prints a customer list by filling a text template row by row while TxDBReport walks the table.
 * Run loads the template, prepares the title and date once, and gives the runner callbacks for
 * start, page head, record and page foot. These share the page number, the row counter and a
 * first-on-page flag, all local to Run. The caller supplies the fields of each row through a
 * function, so the same code serves lists with different columns.
 */
#include "customers/prints/CustomerListPrint.h"

#include "Cp949.h"
#include "Dataset.h"
#include "DatasetRowSource.h"
#include "xDBReport.h"
#include "xModule.h"
#include "xPrtOn.h"

#include <QDate>

TPrtField CustomerListPrint::seqField(int seq)
{
    return {QStringLiteral(".SEQ"), QString::number(seq).rightJustified(4, QLatin1Char(' ')), QStringLiteral("순번")};
}

QString CustomerListPrint::cut(const QString &value, int width) { return dq::cp949::leftBytes(value, width); }

bool CustomerListPrint::Run(const QString &title, const CustomerListLayout &layout, const RowFields &fields)
{
    if (!Table || !Table->isOpen())
        return false;
    QStringList lines(layout.lines);
    if (!xLoadTemplate(xTemplatePath(xDataFolder(), layout.reportName), lines))
        return false;
    // The width is counted in CP949 bytes, where a Hangul syllable takes two. A title line of 80
    // bytes with titleTrim 4 gives 76; a trim larger than the line gives 0, not a negative width.
    const int titleWidth =
        qMax(0, int(dq::cp949::encode(lines.value(layout.titleLine - 1)).size()) - layout.titleTrim);
    const QString centred = xCenter(title, titleWidth);
    const QString today = xDateToText(QDate::currentDate());

    int page = 1;
    int seq = 0;
    bool firstOnPage = true;
    // The callbacks below hold this source and the counters by reference, so runner.Run() has to
    // finish before this function returns.
    DatasetRowSource rows(*Table);
    TxDBReport runner;
    runner.Title = title;
    runner.ReportName = layout.reportName;
    runner.FooterLines = 10;
    runner.Table = &rows;
    runner.RangeFree = RangeFree;
    runner.FromStart = FromStart;
    auto next = [&runner](const QString &text) { xPrtText(*runner.Prt, xPrtLine(*runner.Prt) + 1, 1, text); };
    // Page and sequence begin at 1 again with each start of the runner.
    runner.OnStart = [&] {
        page = 1;
        seq = 0;
    };
    runner.OnPageHead = [&] {
        const TPrtFields head = {{QStringLiteral(".TITLE"), centred, QString()},
                                 {QStringLiteral(".DATE"), today, QString()},
                                 {QStringLiteral(".PG"), QString::number(page).rightJustified(3, QLatin1Char(' ')), QString()}};
        // Layout line numbers count from 1 and the list from 0, hence n - 1. Head lines go to
        // fixed rows, while all later text goes to the row after the current one.
        for (int n = 1; n <= layout.headLast; ++n)
            xPrtText(*runner.Prt, n, 1, xFillTemplateLine(lines[n - 1], head));
        ++page;
        firstOnPage = true;
    };
    runner.OnRecord = [&] {
        ++seq;
        const TPrtFields row = fields(*Table, seq);
        // Skipped for the first record of a page, because the head has just been printed above it.
        if (layout.separator > 0 && !firstOnPage)
            next(lines[layout.separator - 1]);
        for (int n = layout.recordFirst; n <= layout.recordLast; ++n)
            next(xFillTemplateLine(lines[n - 1], row));
        xPrtExcelRow(*runner.Prt, row);
        firstOnPage = false;
    };
    runner.OnPageFoot = [&] {
        for (int n : layout.footLines)
            next(lines[n - 1]);
    };
    runner.Run();
    // True says that the table and the template were there, not that the user went through with
    // the print.
    return true;
}
