/*
 * Prints the money book reports 93 to 96 from text templates and prepares their filters, titles
 * and date checks. Print loads the template, opens a table of its own, applies Filter and an
 * order, and then hands control to TxDBReport::Run, which calls back for the start, page heads,
 * records and page feet. Those callbacks share Print's local counters by reference. Report 94
 * gathers records into one line for each run of equal summaries, while the others print a line for
 * each record.
 */
#include "MoneyReport.h"

#include "Dataset.h"
#include "DatasetRowSource.h"
#include "MoneyBookLogic.h"
#include "uLibDQ.h"
#include "xDBReport.h"
#include "xModule.h"
#include "xPrtTemplate.h"

#include <cmath>

using dq::xbase::Condition;
using dq::xbase::Dataset;
using dq::xbase::Field;

namespace {

// lines is the template's length and must cover the highest index Print uses: 11 for reports 94
// and 96, 9 for 93 and 95. footer goes to TxDBReport as the height of the page foot.
struct Layout {
    const char *table;
    const char *opener;
    int lines;
    int footer;
};

Layout layoutOf(int id)
{
    switch (id) {
    case 94: return {"DQBANK.DBF", "OpenTableDQBANK", 12, 6};
    case 95: return {"DQLENT.DBF", "OpenTableDQLENT", 10, 6};
    case 96: return {"DQCARD.DBF", "OpenTableDQCARD", 12, 6};
    // Serves report 93 and any id not named above.
    default: return {"DQBANK.DBF", "OpenTableDQBANK", 10, 8};
    }
}

// Text that is blank or not a whole number counts as 0, because the conversion's failure flag is
// not asked for.
qint64 moneyReportAmount(const ReportRowSource &t, const char *column) { return t.fieldText(column).trimmed().toLongLong(); }

QString money(qint64 v, const char *mask) { return xFormatMask(v, QString::fromLatin1(mask)); }

// Checks the calendar as well as the shape: 2024.02.29 passes, 2023.02.29 does not.
bool realDate(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy.MM.dd")).isValid();
}

} // namespace

MoneyReport::MoneyReport(int id) : id_(id) {}

QString MoneyReport::templateName(int id) { return QStringLiteral("dqprt#%1.txt").arg(id); }
QString MoneyReport::reportName(int id) { return QStringLiteral("DQPRT#%1").arg(id); }

bool MoneyReport::Print(const QString &title)
{
    const QString folder = DataFolder.isEmpty() ? xDataFolder() : DataFolder;
    const Layout l = layoutOf(id_);
    // Sized beforehand because the template is addressed by position: 0 to 5 are the page head, 6
    // the line between entries, 7 the entry itself, and the foot starts at 8.
    QStringList lines(l.lines);
    if (!xLoadTemplate(xTemplatePath(folder, templateName(id_)), lines))
        return false;
    // A separate table, so that printing does not move the row shown in the book window.
    Dataset table;
    table.setTableName(l.table);
    if (!dq::openerByName(l.opener)(folder, table, false, false)) {
        xMessage(xOpenTableMessage(table));
        return false;
    }
    // Without a usable condition the report covers the whole table.
    if (Filter.isValid() && !Filter.bytes().isEmpty())
        table.setCondition(Filter);
    // Grouping compares each record with the one before it, so equal summaries must be neighbours.
    // In any other order one summary would be split over several lines.
    if (id_ == 94)
        table.setOrder(QStringLiteral("DQB02"));
    else
        table.setOrder(Order);
    DatasetRowSource rows(table);

    TxDBReport report;
    report.Title = title;
    report.ReportName = reportName(id_);
    report.FooterLines = l.footer;
    report.Table = &rows;
    report.RangeFree = RangeFree;
    report.FromStart = !RangeFree;

    int page = 1, seq = 0;
    bool firstLine = true;
    // 94: the open group and the page totals; 96: the four sums.
    QString group;
    bool groupOpen = false;
    qint64 gCount = 0, gIn = 0, gOut = 0, pCount = 0, pIn = 0, pOut = 0;
    qint64 sums[4] = {0, 0, 0, 0};

    auto print = [&](const QString &text) { xPrtText(*report.Prt, xPrtLine(*report.Prt) + 1, 1, text); };
    // Prints the line between entries ahead of each entry but the first on a page, and sends the
    // same fields to the Excel row, where their captions come along.
    auto entry = [&](const TPrtFields &fields) {
        if (!firstLine)
            print(lines[6]);
        print(xFillTemplateLine(lines[7], fields));
        xPrtExcelRow(*report.Prt, fields);
        firstLine = false;
    };
    // Closes the running group: its sums go into the page totals and are then zeroed. A zero
    // gCount is the sign that nothing is waiting to be printed, which OnPageHead and OnPageFoot
    // test.
    auto printGroup = [&] {
        ++seq;
        pCount += gCount;
        pIn += gIn;
        pOut += gOut;
        entry({{".SEQ", QString::asprintf("%3d", seq), QStringLiteral("순번")},
               {".CNT", money(gCount, "99,999"), QStringLiteral("건수")},
               {".T01", group, QStringLiteral("적요")},
               {".T11", money(gIn, "9,999,999,999"), QStringLiteral("입금")},
               {".T12", money(gOut, "9,999,999,999"), QStringLiteral("출금")}});
        gCount = gIn = gOut = 0;
    };

    // Clears the counters so that a new start adds nothing to earlier totals. group can keep its
    // old text, since groupOpen is false and the first record replaces it.
    report.OnStart = [&] {
        page = 1;
        seq = 0;
        groupOpen = false;
        gCount = gIn = gOut = pCount = pIn = pOut = 0;
        for (qint64 &s : sums)
            s = 0;
    };
    report.OnPageHead = [&] {
        if (id_ == 94) {
            // A summary of 30 records cut by a page foot after 20 appears as a line of 20 and, on
            // the next page, a line of 10 with its own sequence number.
            groupOpen = gCount > 0 && groupOpen; // the foot printed the open group's part
            pCount = pIn = pOut = 0;
        }
        const TPrtFields head{{".DATE", xDateToText(Today), ""}, {".HEAD", title, ""},
                              {".PG", QString::number(page).rightJustified(3), ""}};
        // The head goes to fixed rows 1 to 6; later lines are placed relative to the last one
        // printed.
        for (int i = 0; i < 6; ++i)
            xPrtText(*report.Prt, i + 1, 1, xFillTemplateLine(lines[i], head));
        ++page;
        firstLine = true;
    };
    report.OnRecord = [&] {
        if (id_ == 94) {
            const QString summary = rows.fieldText("DQB02");
            // A group is printed when the next summary turns up. For records A, A, B the third
            // prints A with a count of 2 and then opens B, which waits for another change or the
            // page foot.
            if (groupOpen && summary != group && gCount > 0)
                printGroup();
            if (!groupOpen || summary != group) {
                group = summary;
                gCount = gIn = gOut = 0;
                groupOpen = true;
            }
            ++gCount;
            gIn += moneyReportAmount(rows, "DQB11");
            gOut += moneyReportAmount(rows, "DQB12");
            return;
        }
        ++seq;
        TPrtFields f{{".SEQ", QString::asprintf("%3d", seq), QStringLiteral("순번")},
                     {".DQB01", rows.fieldText("DQB01"), QStringLiteral("적요일")}};
        if (id_ == 93) {
            f << TPrtField{".DQB02", rows.fieldText("DQB02"), QStringLiteral("적요")}
              << TPrtField{".DQB03", rows.fieldText("DQB03"), QStringLiteral("거래은행")}
              << TPrtField{".DQB11", money(moneyReportAmount(rows, "DQB11"), "999,999,999"), QStringLiteral("입 금 액")}
              << TPrtField{".DQB12", money(moneyReportAmount(rows, "DQB12"), "999,999,999"), QStringLiteral("출 금 액")}
              << TPrtField{".DQB13", money(moneyReportAmount(rows, "DQB13"), "999,999,999"), QStringLiteral("잔    액")};
        } else if (id_ == 95) {
            f << TPrtField{".DQB02", rows.fieldText("DQB02"), QStringLiteral("적요")}
              << TPrtField{".DQB03", rows.fieldText("DQB03"), QStringLiteral("거래은행")}
              << TPrtField{".DQB11", money(moneyReportAmount(rows, "DQB11"), "999,999,999"), QStringLiteral("상환액")}
              << TPrtField{".DQB12", money(moneyReportAmount(rows, "DQB12"), "999,999,999"), QStringLiteral("미상환액")};
        } else {
            f << TPrtField{".DQB02", rows.fieldText("DQB02"), QStringLiteral("해당년월")}
              << TPrtField{".DQB03", rows.fieldText("DQB03"), QStringLiteral("거래카드")}
              << TPrtField{".DQB04", rows.fieldText("DQB04"), QStringLiteral("비고")}
              << TPrtField{".DQB05", rows.fieldText("DQB05"), QStringLiteral("기타사항")};
            const char *cols[4] = {"DQB11", "DQB12", "DQB13", "DQB14"};
            const char *caps[4] = {"일시불", "할부금", "서비스", "납입총액"};
            for (int i = 0; i < 4; ++i) {
                const qint64 v = moneyReportAmount(rows, cols[i]);
                // Added up over the whole report: unlike the page totals of report 94, OnPageHead
                // does not clear these.
                sums[i] += v;
                f << TPrtField{"." + QString::fromLatin1(cols[i]), money(v, "999,999,999"), QString::fromUtf8(caps[i])};
            }
        }
        entry(f);
    };
    report.OnPageFoot = [&] {
        if (id_ == 94) {
            // The waiting group must be printed before the totals, since printGroup is what adds
            // it to them.
            if (groupOpen && gCount > 0)
                printGroup();
            const TPrtFields t{{".SCNT", money(pCount, "99,999"), ""},
                               {".S11", money(pIn, "9,999,999,999"), ""},
                               {".S12", money(pOut, "9,999,999,999"), ""}};
            for (int i = 8; i < 12; ++i)
                print(xFillTemplateLine(lines[i], t));
            return;
        }
        if (id_ == 96) {
            // The sums appear once, on the page where the records have run out. Earlier pages get
            // just the two closing lines.
            if (rows.eof()) {
                const TPrtFields t{{".SUM11", money(sums[0], "999,999,999"), ""},
                                   {".SUM12", money(sums[1], "999,999,999"), ""},
                                   {".SUM13", money(sums[2], "999,999,999"), ""},
                                   {".SUM14", money(sums[3], "999,999,999"), ""}};
                print(xFillTemplateLine(lines[8], t));
                print(xFillTemplateLine(lines[9], t));
            }
            print(lines[10]);
            print(lines[11]);
            return;
        }
        print(lines[8]);
        print(lines[9]);
    };
    report.Run();
    table.close();
    return true;
}

Condition moneyReportFilter(int kind, const QString &from, const QString &to, const QString &summary,
                            const QString &account, int listWidth)
{
    Condition c;
    switch (kind) {
    case 1: c = Field("DQB01").equals(from); break;
    // Positions count from 1, so a record dated 2024.03.15 gives 2024.03 and matches that month.
    case 2: c = Field("DQB01").substr(1, 7).equals(from); break;
    // Dates are compared as text, which follows the calendar because year, month and day stand in
    // that order with leading zeros.
    default: c = Field("DQB01").between(from, to); break;
    }
    if (!xIsBlank(summary))
        c = c && Field("DQB02").equals(summary);
    // The same condition the list uses, so a report covers the account the user has filtered by.
    if (!xIsBlank(account))
        c = c && MoneyBookLogic::accountFilter(account, listWidth);
    return c;
}

// For id 95, kind 3 and the days of March 2024 this gives "기간별 대출현황 ( 2024.03.01 ~ 2024.03.31 )".
// Reports 93 and 94 share one noun.
QString moneyReportTitle(int id, int kind, const QString &from, const QString &to)
{
    const QString noun = id == 95 ? QStringLiteral("대출현황") : id == 96 ? QStringLiteral("카드내역") : QStringLiteral("예금현황");
    switch (kind) {
    case 1: return QStringLiteral("일별 ") + noun + " ( " + from + " )";
    case 2: return QStringLiteral("월별 ") + noun + " ( " + from + " )";
    default: return QStringLiteral("기간별 ") + noun + " ( " + from + " ~ " + to + " )";
    }
}

QString rangeDateError(int kind, const QString &from, const QString &to)
{
    QStringList dates;
    // A month is completed to its first day so that one check serves all kinds: 2024.13 becomes
    // 2024.13.01 and is refused. The message shows the month as typed, without the added day.
    if (kind == 2)
        dates << from + ".01";
    else
        dates << from;
    if (kind == 3)
        dates << to;
    for (const QString &d : dates)
        if (!realDate(d.trimmed()))
            return QStringLiteral("날짜가 올바르지 않습니다: %1\r확인 후 다시 입력바랍니다.").arg(kind == 2 ? from : d);
    // An empty text means the dates can be used; callers test for that.
    return {};
}
