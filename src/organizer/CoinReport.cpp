/*
 * Prints the cash book's three reports by filling the lines of a text template and sending them to
 * a TxDBReport. Each Print loads its template, wraps a Dataset of its own in MonthRows, hangs
 * callbacks on the report and calls Run; the callbacks share their counters and sums as local
 * variables captured by reference. The range report moves one Dataset from month to month between
 * passes, while the one-month reports read a single table in an order that keeps equal summaries
 * together. The range dialog's settings, apart from the dates, are also read and written here.
 */
#include "CoinReport.h"

#include "CoinLogic.h"
#include "Dataset.h"
#include "ReportRowSource.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "xDBReport.h"
#include "xModule.h"
#include "xPrtTemplate.h"

#include <QFileInfo>

using dq::xbase::Dataset;

namespace {

const QString kSection = QStringLiteral("DQScope93");

// The rows of whichever month table is open; a closed table has no rows.
class MonthRows : public ReportRowSource {
public:
    explicit MonthRows(Dataset &t) : t_(t) {}
    void first() override
    {
        if (t_.isOpen())
            t_.first();
    }
    void next() override
    {
        if (t_.isOpen())
            t_.next();
    }
    // A closed table counts as standing at its end, so a range without a month table to open still
    // has a defined state.
    bool eof() const override { return !t_.isOpen() || t_.eof(); }
    // At the end an empty text is returned without reading the table, and amount() turns that into
    // 0.
    QString fieldText(const QString &name) const override { return eof() ? QString() : t_.field(name); }
    qint64 position() const override { return t_.isOpen() ? t_.recNo() : 0; }
    void setPosition(qint64 p) override
    {
        // Record numbers start at 1, so 0, which position() gives for a closed table, leads back
        // to the first row.
        if (t_.isOpen() && p > 0)
            t_.go(uint32_t(p));
        else
            first();
    }

private:
    // Held by reference: the range report closes and reopens this same Dataset while the report
    // keeps pointing at the rows, so the Dataset must outlive this object.
    Dataset &t_;
};

// toLongLong gives 0 for text that is not a whole number, so an empty column adds nothing to a
// sum.
qint64 amount(const ReportRowSource &r, const char *c) { return r.fieldText(c).trimmed().toLongLong(); }
QString mask(qint64 v, const char *m) { return xFormatMask(v, QString::fromLatin1(m)); }
// Pads with blanks on the left to three places: page 7 becomes two blanks and a 7. A longer number
// is not cut.
QString pageNumber(int page) { return QString::number(page).rightJustified(3); }

// One subtotal: text is the key that add() compares, in and out are the sums of income and
// expense.
struct Tally {
    QString text;
    qint64 count = 0, in = 0, out = 0;
};

// Entries in order of first appearance; grows as needed.
void add(QList<Tally> &list, const QString &text, qint64 in, qint64 out)
{
    // The linear search keeps the order of first appearance, which is also the order in which the
    // subtotals are printed.
    for (Tally &t : list)
        if (t.text == text) {
            ++t.count;
            t.in += in;
            t.out += out;
            return;
        }
    list.append({text, 1, in, out});
}

bool monthTableExists(const QString &folder, int year, int month)
{
    const CoinMonth m{year, month};
    return QFileInfo::exists(dq::winJoin(folder, "COIN\\DB" + m.period() + ".DBF"));
}

} // namespace

namespace CoinScope93Settings {

CoinScope93 read()
{
    // The two dates keep their empty defaults, since no key stores them; the caller has to fill
    // them in.
    CoinScope93 s;
    s.noSummaryTotals = xReadString(kSection, "NODQB02", "Y");
    s.noRemarkTotals = xReadString(kSection, "NODQB03", "Y");
    s.noBalance = xReadString(kSection, "NODQB13", "Y");
    const QString buga = xReadString(kSection, "BUGA", "1");
    // A missing key reads as "1". A stored value other than "1" and "2" becomes "3", which lets
    // rows with and without VAT through.
    s.vatMode = buga == "1" || buga == "2" ? buga : QStringLiteral("3");
    // The "_" is passed on unchanged for the dialog to show; TFormDQScope93::confirm turns it into
    // the empty filter that Print expects.
    s.summary = xReadString(kSection, "SCOPE02", "_");
    s.remark = xReadString(kSection, "SCOPE03", "_");
    return s;
}

// The filter texts are separate arguments because their stored form may be "_", while a scope
// ready for printing uses an empty text for no filter. The summary and remark inside s are not
// read here.
void write(const CoinScope93 &s, const QString &summaryField, const QString &remarkField)
{
    xWriteString(kSection, "NODQB02", s.noSummaryTotals);
    xWriteString(kSection, "NODQB03", s.noRemarkTotals);
    xWriteString(kSection, "NODQB13", s.noBalance);
    xWriteString(kSection, "BUGA", s.vatMode);
    xWriteString(kSection, "SCOPE02", summaryField);
    xWriteString(kSection, "SCOPE03", remarkField);
}

} // namespace CoinScope93Settings

// Walks the months from Scope.fromDate to Scope.toDate, prints the rows that pass the filters and
// closes with the totals. The result is false when the template cannot be loaded; a range without
// matching rows still gives true.
bool TDQPrt91::Print(const QString &title)
{
    const QString folder = DataFolder.isEmpty() ? xDataFolder() : DataFolder;
    // The callbacks use indexes up to 19, so the length here and the template have to change
    // together.
    QStringList lines(20);
    if (!xLoadTemplate(xTemplatePath(folder, "DQPRT#91.txt"), lines))
        return false;
    Dataset table;
    MonthRows rows(table);
    TxDBReport report;
    report.Title = title;
    report.ReportName = "DQPRT#91";
    report.FooterLines = 10;
    report.Table = &rows;
    report.RangeFree = true;

    const CoinScope93 &s = Scope;
    // year and month are the search position of openFrom and at the same time the month of the
    // open table. OnRecord builds its dates from them, so they may move only together with the
    // table.
    int page = 1, seq = 0, year = 0, month = 0, endYear = 0, endMonth = 0;
    bool firstRow = true;
    qint64 vatIn = 0, vatOut = 0;
    QList<Tally> summaries, remarks;
    auto print = [&](const QString &text) { xPrtText(*report.Prt, xPrtLine(*report.Prt) + 1, 1, text); };
    // Opens the first month from (year, month) on whose table exists (with a row when
    // needRows); false past the end month.
    auto openFrom = [&](bool needRows) {
        // One Dataset serves the whole range, so the month read before is closed first.
        table.close();
        // Year and month are joined into one number so that the comparison holds across a new
        // year: with an end of 2024.02 the walk goes 202312, 202401, 202402, and 202403 ends it.
        while (year * 100 + month <= endYear * 100 + endMonth) {
            if (monthTableExists(folder, year, month)) {
                if (CoinLogic::openMonth(folder, table, CoinMonth{year, month}, false)) {
                    table.setOrder(1);
                    table.first();
                    if (!needRows || !table.eof())
                        return true;
                    // With needRows an empty month is closed again and the search goes on with the
                    // next one.
                    table.close();
                }
            }
            const CoinMonth n = CoinMonth{year, month}.next();
            year = n.year;
            month = n.month;
        }
        return false;
    };
    auto printTotals = [&] {
        // The grand totals are summed from the summary list. OnRecord fills it for each printed
        // row even when the subtotals are switched off, so it covers the whole report.
        qint64 count = 0, in = 0, out = 0;
        for (const Tally &t : summaries) {
            count += t.count;
            in += t.in;
            out += t.out;
        }
        const bool bySummary = s.noSummaryTotals == "N", byRemark = s.noRemarkTotals == "N";
        if (bySummary || byRemark) {
            const int line = xPrtLine(*report.Prt);
            if ((bySummary && line + summaries.size() + 3 > report.Prt->LastLine)
                || (byRemark && line + remarks.size() + 3 > report.Prt->LastLine)) {
                print(lines[8]);
                xPrtNewPage(*report.Prt);
            }
            print(lines[8]);
            // Prints one line per tally. The first uses a template line of its own and the rest
            // share another, so the block's opening line can look different.
            auto block = [&](const QList<Tally> &list, int firstLine, int laterLine) {
                for (int i = 0; i < list.size(); ++i)
                    print(xFillTemplateLine(lines[i == 0 ? firstLine : laterLine],
                                            {{".TLB01", list[i].text, ""},
                                             {".TCNT", mask(list[i].count, "999,999"), ""},
                                             {".TLB11", mask(list[i].in, "999,999,999"), ""},
                                             {".TLB12", mask(list[i].out, "999,999,999"), ""}}));
            };
            if (bySummary)
                block(summaries, 9, 10);
            if (byRemark) {
                // The dividing line belongs between the two blocks, so it is left out when the
                // remarks stand alone.
                if (bySummary)
                    print(lines[11]);
                block(remarks, 12, 13);
            }
        }
        // The VAT difference is expense part less income part, the opposite direction to the
        // balance, which is income less expense: parts of 3,000 and 1,000 give 2,000.
        const TPrtFields totals{{".HCNT", mask(count, "999,999"), ""},
                                {".HLB05_O", mask(vatOut, "999,999,999"), ""},
                                {".HLB05_I", mask(vatIn, "999,999,999"), ""},
                                {".HLB05", mask(vatOut - vatIn, "999,999,999"), ""},
                                {".HLB11", mask(in, "999,999,999"), ""},
                                {".HLB12", mask(out, "999,999,999"), ""},
                                {".HLB13", s.noBalance == "Y" ? QString() : mask(in - out, "999,999,999"), ""}};
        QList<int> totalLines{14, 15};
        // Mode "2" lets no VAT row through, so both VAT sums would be 0 and their two lines are
        // dropped.
        if (s.vatMode != "2")
            totalLines << 16 << 17;
        totalLines << 18 << 19;
        for (int i : totalLines)
            print(xFillTemplateLine(lines[i], totals));
    };

    report.OnStart = [&] {
        // Everything that adds up is reset here and not just at its declaration, so a repeated
        // start does not count rows twice.
        summaries.clear();
        remarks.clear();
        page = 1;
        seq = 0;
        vatIn = vatOut = 0;
        // The dates are cut by position: "2024.03.15" gives 2024 from offset 0 and 3 from offset
        // 5.
        year = xStrToInt(s.fromDate.mid(0, 4));
        month = xStrToInt(s.fromDate.mid(5, 2));
        endYear = xStrToInt(s.toDate.mid(0, 4));
        endMonth = xStrToInt(s.toDate.mid(5, 2));
        // A year below 1900 is replaced by 2000 and a month below 1 by January, so that the walk
        // begins at a real month.
        if (year < 1900)
            year = 2000;
        if (month <= 0)
            month = 1;
        // An empty first month is accepted. The result can be ignored, because a search that finds
        // nothing leaves the table closed and MonthRows at its end.
        openFrom(false);
    };
    report.OnPageHead = [&] {
        QString head = QStringLiteral("금  전  관  리 ( 기간별 ");
        if (s.vatMode == "1")
            head += QStringLiteral("/ 부가세가 포함된 자료만");
        else if (s.vatMode == "2")
            head += QStringLiteral("/ 부가세가 포함되지 않은 자료만");
        head += " )";
        const TPrtFields f{{".TITLE", xCenter(head, xByteLen(lines[3])), ""},
                           {".DATE", xDateToText(Today), ""},
                           {".HEAD", QStringLiteral("기간: ") + s.fromDate + " ~ " + s.toDate, ""},
                           {".PG", pageNumber(page), ""}};
        for (int i = 0; i < 6; ++i)
            xPrtText(*report.Prt, i + 1, 1, xFillTemplateLine(lines[i], f));
        // Raised after the head is filled, so the first page shows 1.
        ++page;
        // Keeps the dividing line from being printed directly under the page head.
        firstRow = true;
    };
    report.OnRecord = [&] {
        // The table stores just the day, so year and month come from the walk: 2024, 3 and "15"
        // give "2024.03.15".
        const QString date = QStringLiteral("%1.%2.").arg(year, 4, 10, QChar('0')).arg(month, 2, 10, QChar('0'))
                             + rows.fieldText("DQB01");
        // Comparing as text works because each part has a fixed width with leading zeros. It trims
        // the first and last month to the chosen days.
        if (date < s.fromDate || date > s.toDate)
            return;
        const QString summary = rows.fieldText("DQB02"), remark = rows.fieldText("DQB03");
        // An empty filter lets each row through; otherwise the whole text has to match once outer
        // blanks are removed.
        if (!s.summary.isEmpty() && summary.trimmed() != s.summary.trimmed())
            return;
        if (!s.remark.isEmpty() && remark.trimmed() != s.remark.trimmed())
            return;
        const bool vat = rows.fieldText("DQB05").trimmed() == QLatin1String("VAT");
        if ((s.vatMode == "1" && !vat) || (s.vatMode == "2" && vat))
            return;
        const qint64 in = amount(rows, "DQB11"), out = amount(rows, "DQB12"), part = amount(rows, "DQB14");
        // Reached after the filters, so the tallies, the sequence number and the VAT sums cover
        // printed rows alone.
        add(summaries, summary, in, out);
        add(remarks, remark, in, out);
        ++seq;
        // The third text of a field is a column caption. It is filled for rows that also go to
        // xPrtExcelRow and left empty for heads and totals.
        const TPrtFields f{{".SEQ", QString::asprintf("%3d", seq), QStringLiteral("순번")},
                           {".DQB01", date, QStringLiteral("적요일")},
                           {".DQB02", summary, QStringLiteral("적요")},
                           {".DQB03", remark, QStringLiteral("비고")},
                           {".DQB04", rows.fieldText("DQB04"), QStringLiteral("기타사항")},
                           {".DQB12", mask(out, "999,999,999"), QStringLiteral("지출")},
                           {".DQB11", mask(in, "999,999,999"), QStringLiteral("수입")},
                           {".DQB13", s.noBalance == "Y" ? QString() : mask(amount(rows, "DQB13"), "999,999,999"), QStringLiteral("잔액")},
                           {".DQB05", vat ? mask(part, "999,999,999") : QString(), QStringLiteral("부가세")}};
        // The side follows the rule of CoinLogic::vatPart, where an expense above 0 decides. With
        // expense 0 and income 11,000 the part is added to vatIn.
        if (vat)
            (out <= 0 ? vatIn : vatOut) += part;
        if (!firstRow)
            print(lines[6]);
        print(xFillTemplateLine(lines[7], f));
        xPrtExcelRow(*report.Prt, f);
        firstRow = false;
    };
    report.OnPageFoot = [&] { print(lines[8]); };
    report.OnNextPass = [&] {
        // Steps past the month just read before searching; without this the same table would be
        // opened again. True asks for another pass, false ends the report after the totals.
        const CoinMonth n = CoinMonth{year, month}.next();
        year = n.year;
        month = n.month;
        if (openFrom(true))
            return true;
        printTotals();
        return false;
    };
    // The callbacks refer to local variables of this function, so they are usable no longer than
    // this call.
    report.Run();
    table.close();
    return true;
}

QString CoinMonthReport::title(int year, int month)
{
    return QStringLiteral("해당년월: %1년 %2월").arg(year).arg(month);
}

// Prints one month grouped by summary: id 92 gives a line per group, id 97 the rows with
// subtotals. False means the template or the table could not be opened.
bool CoinMonthReport::Print(const QString &title)
{
    const QString folder = DataFolder.isEmpty() ? xDataFolder() : DataFolder;
    QStringList lines(id_ == 92 ? 12 : 22);
    if (!xLoadTemplate(xTemplatePath(folder, id_ == 92 ? "dqprt#92.txt" : "DQPRT#97.txt"), lines))
        return false;
    Dataset table;
    // There is no existence test as in the range report: openMonth creates a missing table, and
    // the month then prints with zero totals.
    if (!CoinLogic::openMonth(folder, table, CoinMonth{Year, Month}, false)) {
        xMessage(table.errorText());
        return false;
    }
    // Both layouts detect a group by comparing a row with the one before, so equal summaries must
    // follow each other.
    table.setOrder(2);
    MonthRows rows(table);
    TxDBReport report;
    report.Title = title;
    report.ReportName = QStringLiteral("DQPRT#%1").arg(id_);
    report.FooterLines = id_ == 92 ? 10 : 9;
    report.Table = &rows;
    report.RangeFree = true;

    int page = 1, seq = 0, count = 0;
    bool firstRow = true;
    QString current;
    qint64 gCount = 0, gIn = 0, gOut = 0, tCount = 0, tIn = 0, tOut = 0;
    auto print = [&](const QString &text) { xPrtText(*report.Prt, xPrtLine(*report.Prt) + 1, 1, text); };
    auto printGroup = [&] {
        // Adds the finished group to the month's totals and prints its line. The group sums are
        // left standing; OnRecord clears them when the next group begins.
        ++seq;
        tCount += gCount;
        tIn += gIn;
        tOut += gOut;
        const TPrtFields f{{".SEQ", QString::asprintf("%3d", seq), QStringLiteral("순번")},
                           {".CNT", mask(gCount, "99,999"), QStringLiteral("건수")},
                           {".T01", current, QStringLiteral("적요")},
                           {".T11", mask(gIn, "9,999,999,999"), QStringLiteral("수입")},
                           {".T12", mask(gOut, "9,999,999,999"), QStringLiteral("지출")}};
        if (!firstRow)
            print(lines[6]);
        print(xFillTemplateLine(lines[7], f));
        xPrtExcelRow(*report.Prt, f);
        firstRow = false;
    };
    // Stands in current until the first row arrives and means that no group is open yet, so
    // nothing is printed for it.
    const QString start = id_ == 92 ? QStringLiteral("XX") : QStringLiteral("xxxxxx");
    report.OnStart = [&] {
        page = 1;
        seq = count = 0;
        current = start;
        gCount = gIn = gOut = tCount = tIn = tOut = 0;
    };
    report.OnPageHead = [&] {
        const TPrtFields f{{".DATE", xDateToText(Today), ""}, {".HEAD", title, ""}, {".PG", pageNumber(page), ""}};
        const int headLines = id_ == 92 ? 6 : 5;
        for (int i = 0; i < headLines; ++i)
            xPrtText(*report.Prt, i + 1, 1, xFillTemplateLine(lines[i], f));
        ++page;
        firstRow = true;
    };
    report.OnRecord = [&] {
        const QString summary = rows.fieldText("DQB02");
        const qint64 in = amount(rows, "DQB11"), out = amount(rows, "DQB12");
        if (id_ == 92) {
            // A group's line is printed when the first row of the next group arrives: three rows
            // of one summary and then another summary print the first with a count of 3.
            if (summary != current) {
                if (current != start)
                    printGroup();
                gCount = gIn = gOut = 0;
                current = summary;
            }
            ++gCount;
            gIn += in;
            gOut += out;
            return;
        }
        ++count;
        QString shown = summary;
        // The summary is shown on the first row of its group and left blank on the rows below it.
        if (summary == current) {
            shown.clear();
        } else {
            // A change of summary first closes the group before with its subtotals, which must
            // happen before gIn and gOut are cleared.
            if (current != start) {
                const TPrtFields sub{{".Sum11", mask(gIn, "999,999,999"), ""}, {".Sum12", mask(gOut, "999,999,999"), ""}};
                print(xFillTemplateLine(lines[8], sub));
                print(xFillTemplateLine(lines[9], sub));
            }
            gIn = gOut = 0;
            firstRow = true;
        }
        const TPrtFields f{{".DQB02", shown, QStringLiteral("적요")},
                           {".DQB03", rows.fieldText("DQB03"), QStringLiteral("비고")},
                           {".DQB04", rows.fieldText("DQB04"), QStringLiteral("기타사항")},
                           {".B01", rows.fieldText("DQB01"), QStringLiteral("적요일")},
                           {".DQB12", mask(out, "999,999,999"), QStringLiteral("지출")},
                           {".DQB11", mask(in, "999,999,999"), QStringLiteral("수입")}};
        print(lines[firstRow ? 5 : 6]);
        print(xFillTemplateLine(lines[7], f));
        xPrtExcelRow(*report.Prt, f);
        gIn += in;
        gOut += out;
        tIn += in;
        tOut += out;
        // Set last, since the comparison above needs the summary of the previous row.
        current = summary;
        firstRow = false;
    };
    report.OnPageFoot = [&] {
        if (id_ == 92) {
            // The foot runs on each page, but the totals belong on the last one, where the rows
            // are used up.
            if (rows.eof()) {
                // No further row arrives to close the last group, so it is printed here. This
                // comes before the totals are filled, because printGroup adds to them; a count of
                // 0 means the month was empty.
                if (gCount > 0)
                    printGroup();
                const TPrtFields t{{".SCNT", mask(tCount, "99,999"), ""},
                                   {".S11", mask(tIn, "9,999,999,999"), ""},
                                   {".S12", mask(tOut, "9,999,999,999"), ""}};
                print(xFillTemplateLine(lines[8], t));
                print(xFillTemplateLine(lines[9], t));
            }
            print(lines[10]);
            print(lines[11]);
            return;
        }
        const TPrtFields t{{".Sum11", mask(gIn, "999,999,999"), ""},
                           {".Sum12", mask(gOut, "999,999,999"), ""},
                           {".Tot11", mask(tIn, "999,999,999"), ""},
                           {".Tot12", mask(tOut, "999,999,999"), ""},
                           {".Tot13", mask(tIn - tOut, "999,999,999"), ""}};
        if (rows.eof())
            for (int i : {8, 9, 10, 11})
                print(xFillTemplateLine(lines[i], t));
        // These two lines end each page, the last one included.
        print(xFillTemplateLine(lines[12], t));
        print(xFillTemplateLine(lines[13], t));
    };
    report.Run();
    table.close();
    return true;
}
