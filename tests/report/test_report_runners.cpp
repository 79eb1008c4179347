// The report runners end to end: a list report and a form report over an in-memory table,
// through the page-setup seam, to the text file, the preview file, the PDF writer and Excel.
#include "Cp949.h"
#include "Dataset.h"
#include "DatasetRowSource.h"
#include "MessageRecorder.h"
#include "PrinterCatalog.h"
#include "PrtExcelStep.h"
#include "PrtPageSetupLogic.h"
#include "ReportPass.h"
#include "ReportTestSupport.h"
#include "ScratchFile.h"
#include "TestSupport.h"
#include "WinPath.h"
#include "xDBReport.h"
#include "xDBReport2.h"
#include "xModule.h"
#include "xPrtBoard.h"
#include "xPrtOn.h"
#include "xPrtStat.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Runs list and form reports over in-memory rows and an xBase table, then checks what reached the
// text file, the preview, the PDF and Excel. The ReportRun fixture swaps the printer catalog,
// preview shower, Excel step and setup answerer for its own and puts the earlier ones back
// afterwards. A test queues its dialog answers, builds a CustomerList or CustomerCard, then calls
// Run, whose callbacks print through runner.Prt and log what they did. Results are read from that
// log, from the boards, excelRecords and messages collected, and from the output files.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The PDF writer as the only printer, with its real page.
class PdfOnlyCatalog : public PrinterCatalog {
public:
    QStringList names() const override { return {kPdfPrinterName}; }
    int defaultIndex() const override { return 0; }
    bool isPdf(int index) const override { return index == 0; }
    PrinterMetrics metrics(int, bool landscape) const override
    {
        // The width and height are the paintable area for the requested orientation in device
        // pixels, margins excluded. Both resolution values come from the printer's single setting.
        auto p = xMakePdfPrinter(landscape);
        const QRect r = p->pageLayout().paintRectPixels(p->resolution());
        return {p->resolution(), p->resolution(), r.width(), r.height()};
    }
    std::unique_ptr<QPrinter> makePrinter(int, bool landscape) const override { return xMakePdfPrinter(landscape); }
};

// Same order as the values in a kRows entry: the dataset test pairs kFields[c] with kRows[i][c],
// so the two must change together.
const QStringList kFields{"CODE", "NAME", "TEL", "AMOUNT"};
// Sorted by CODE, with one AMOUNT under 5000 (A002). Tests count on five rows and pick them by
// zero-based position, so 3 is A004.
const QList<QStringList> kRows{{"A001", QStringLiteral("홍길동"), "010-1111-2222", "12000"},
                               {"A002", QStringLiteral("김철수"), "02-333-4444", "3500"},
                               {"A003", QStringLiteral("이영희"), "031-555-6666", "150000"},
                               {"A004", QStringLiteral("박민수"), "010-7777-8888", "9900"},
                               {"A005", QStringLiteral("최지우"), "02-1234-5678", "45000"}};

// The mask inserts the separators, trimmed() drops surrounding blanks and rightJustified pads to
// the column: 12000 with width 9 gives three blanks and "12,000". A longer result is not cut,
// since rightJustified does not truncate by default.
QString amount(qint64 v, int width) { return xFormatMask(QString::number(v), ",999,999,999").trimmed().rightJustified(width); }

// A list report written the way the report objects are: template slots, fields per line,
// callbacks printing at the next line.
class CustomerList {
public:
    // The callbacks capture this, so the object must stay where it is as long as the runner can
    // call them, and the table must outlive it. Tests may still replace a callback or FooterLines
    // before Run.
    CustomerList(ReportRowSource &table, QString reportName = "DQPRT#T1")
        : table_(table)
    {
        // The callbacks address the loaded lines by index: 0 and 1 are the page head, 2 the rule
        // under it, 3 the record row, 4 the closing rule and 5 the totals.
        lines_ = QStringList(10);
        ok_ = xLoadTemplate(xTemplatePath(xDataFolder(), reportName), lines_);
        runner.Title = QStringLiteral("고객 목록");
        runner.ReportName = reportName;
        // Lines held back at the bottom of the page. With 8 usable lines and 3 held back, a record
        // still prints when the line count is 5; at 6 the foot comes first.
        runner.FooterLines = 3;
        runner.Table = &table_;
        runner.RangeFree = true;
        runner.OnStart = [this] { start(); };
        runner.OnPageHead = [this] { head(); };
        runner.OnRecord = [this] { record(); };
        runner.OnPageFoot = [this] { foot(); };
    }
    bool loaded() const { return ok_; }

    TxDBReport runner;
    QStringList log;
    // Runs at the end of record(), after the row has gone out, so a test that cancels from here
    // still finds that row in the output.
    std::function<void(int seq)> afterRecord;

private:
    void print(const QString &text) { xPrtText(*runner.Prt, xPrtLine(*runner.Prt) + 1, 1, text); }
    void start()
    {
        // Reached once per copy, so each copy numbers and totals from zero. A further pass through
        // OnNextPass does not come here and goes on counting.
        seq_ = 0;
        total_ = 0;
        log << "start";
    }
    void head()
    {
        // Logged before printing, so the number in a head, rec or foot entry is the line count its
        // own text has not yet changed.
        log << QStringLiteral("head@%1").arg(xPrtLine(*runner.Prt));
        print(xFillTemplateLine(lines_[0], {{".TITLE", runner.Title, ""}}));
        // The fixed date keeps the output equal to the golden file on any day. The page number is
        // padded to 3, the length of the slot name .PG.
        print(xFillTemplateLine(lines_[1], {{".DATE", "2024.01.31", ""}, {".PG", QString::number(runner.Prt->PageCount).rightJustified(3), ""}}));
        print(lines_[2]);
    }
    void record()
    {
        ++seq_;
        const qint64 amt = table_.fieldText("AMOUNT").toLongLong();
        total_ += amt;
        log << QStringLiteral("rec%1@%2").arg(seq_).arg(xPrtLine(*runner.Prt));
        // The third value of a field is its column title in the workbook. The .SEQ field is passed
        // too, but the Excel test expects just the four columns from 코드 on.
        const TPrtFields fields{{".SEQ", QString::number(seq_).rightJustified(4), QStringLiteral("순번")},
                                {".CODE", table_.fieldText("CODE"), QStringLiteral("코드")},
                                {".NAME", table_.fieldText("NAME"), QStringLiteral("이름")},
                                {".TEL", table_.fieldText("TEL"), QStringLiteral("전화")},
                                {".AMOUNT", amount(amt, 9), QStringLiteral("금액")}};
        print(xFillTemplateLine(lines_[3], fields));
        // Called for all targets alike; the callback need not know where the report goes, as the
        // text, preview and PDF results show no trace of this row.
        xPrtExcelRow(*runner.Prt, fields);
        if (afterRecord)
            afterRecord(seq_);
    }
    void foot()
    {
        log << QStringLiteral("foot@%1").arg(xPrtLine(*runner.Prt));
        print(lines_[4]);
        // Tells the last foot from the earlier ones. On page one of the golden report A004 is
        // still to come, so just the rule is printed; on page two the rows are used up and the
        // totals follow.
        if (table_.eof())
            print(xFillTemplateLine(lines_[5], {{".CNT", QString::number(seq_).rightJustified(4), ""},
                                                {".TOTAL", amount(total_, 9), ""}}));
    }

    ReportRowSource &table_;
    QStringList lines_;
    bool ok_ = false;
    int seq_ = 0;
    qint64 total_ = 0;
};

// A form report: one page per record.
class CustomerCard {
public:
    // No template here: OnPrintRecord puts each text at a fixed line and column. The callbacks
    // capture this and the table is held by reference, as in CustomerList.
    explicit CustomerCard(ReportRowSource &table)
        : table_(table)
    {
        runner.Title = QStringLiteral("고객 카드");
        runner.ReportName = "DQPRT#T2";
        runner.Table = &table_;
        runner.RangeFree = true;
        // A preset LPI appears locked in the setup dialog, and the CPI appears there as the
        // starting value; the first form test checks both.
        runner.LPI = 6;
        runner.CPI = "15";
        runner.OnBeforeRecord = [this] { ++before; };
        runner.OnPrintRecord = [this] {
            // Logged ahead of the direct-output return, so order lists the visited records even
            // when nothing is printed.
            order << table_.fieldText("CODE");
            if (runner.DirectOutput)
                return;
            // The preview replaces markup by blanks of the same length, 4 for #B14 and 2 for #L,
            // so the code follows 고객카드 after five blanks.
            xPrtText(*runner.Prt, 2, 5, QStringLiteral("고객카드 #B14%1#L").arg(table_.fieldText("CODE")));
            xPrtText(*runner.Prt, 4, 5, QStringLiteral("이름: ") + table_.fieldText("NAME"));
        };
    }
    TxDBReport2 runner;
    QStringList order;
    int before = 0;

private:
    ReportRowSource &table_;
};

// Holds the global hooks for one test. Each setter returns the earlier hook, kept for the
// destructor. The installed lambdas capture this and fill the members below, so they must be taken
// out before the fixture goes away.
class ReportRun : public ::testing::Test {
protected:
    ReportRun()
    {
        previousCatalog_ = xSetPrinterCatalog(std::make_shared<PdfOnlyCatalog>());
        // The file is read back at the moment of showing, because the next preview writes to the
        // same path. Pages count from 1. The page count passed in is stored beside the pages found
        // in the file so that tests can check one against the other.
        previousBoard_ = xSetPrtBoardShower([this](const QString &file, int pages) {
            PreviewPages p;
            p.load(file);
            QList<QStringList> content;
            for (int n = 1; n <= p.pageCount(); ++n)
                content << p.page(n);
            boards.append({pages, content});
        });
        previousExcel_ = xSetPrtExcelStep([this](const QString &name, const QString &file) {
            excelName = name;
            // Records are appended in file order, header first. If the file does not open,
            // excelRecords stays as it was, while excelName is set either way.
            ScratchFileReader r;
            if (r.open(file))
                for (qint64 i = 0; i < r.recordCount(); ++i)
                    excelRecords << ScratchFileReader::splitItems(r.joined(i));
        });
        previousAnswerer_ = xSetPrtSetupAnswerer({});
        writeTemplate();
    }
    ~ReportRun() override
    {
        xSetPrtSetupAnswerer(previousAnswerer_);
        xSetPrtExcelStep(previousExcel_);
        xSetPrtBoardShower(previousBoard_);
        xSetPrinterCatalog(previousCatalog_);
    }

    void writeTemplate()
    {
        // CRLF lines, stored as CP949. The slot .AMOUNT and its two blanks are 9 wide, the width
        // record() passes to amount(). The golden file depends on this text, so both must change
        // together.
        const QString text = QStringLiteral("          #B14.TITLE   #L (대외비)\r\n"
                                            "출력일: .DATE       쪽: .PG\r\n")
            + QString(44, '=') + "\r\n" + QStringLiteral(".SEQ .CODE .NAME   .TEL          .AMOUNT  원\r\n") + QString(44, '-')
            + "\r\n" + QStringLiteral("합계: .CNT건  금액: .TOTAL원\r\n");
        folder.write("sys/DQPRT#T1.TXT", dq::cp949::encode(text));
    }

    // Answers every showing of the dialog in turn; past the list, "인쇄취소".
    void answers(QList<std::function<void(PrtPageSetupLogic &)>> list)
    {
        // Replaces any answers left from an earlier call. The dialogs counter is not reset and
        // runs on through the whole test.
        answerList_ = std::move(list);
        xSetPrtSetupAnswerer([this](PrtPageSetupLogic &l) {
            ++dialogs;
            if (answerList_.isEmpty()) {
                l.pressCancel();
                return;
            }
            // Taken off the list before it is called, so the next showing finds the following
            // answer.
            auto next = answerList_.takeFirst();
            next(l);
        });
    }
    // Two pages of the customer list: the PDF page holds 90 lines at 8 lines per inch; a
    // bottom margin of 82 leaves 8.
    static void listPage(PrtPageSetupLogic &l)
    {
        // Of the 8 lines, page one uses 7: three for the head, three records and the rule. Page
        // two also uses 7: head, two records, rule and totals.
        l.controls.lpi = "8";
        l.controls.bottomMargin = "82";
        l.controls.range = kRangeFromStart;
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    MemoryRowSource table{kFields, kRows};
    struct Board {
        int pageCount;
        QList<QStringList> pages;
    };
    QList<Board> boards;
    QString excelName;
    QList<QStringList> excelRecords;
    int dialogs = 0;

private:
    std::shared_ptr<PrinterCatalog> previousCatalog_;
    PrtBoardShower previousBoard_;
    PrtExcelStep previousExcel_;
    PrtSetupAnswerer previousAnswerer_;
    QList<std::function<void(PrtPageSetupLogic &)>> answerList_;
};

// Raw CP949 bytes, so the text file is compared byte for byte; empty when the file cannot be read.
QByteArray golden() { return readAll(QStringLiteral(DQ_TEST_SOURCE_DIR "/report/golden/customer_list.txt")); }

// Empty parts are dropped, which leaves 14 lines, 7 for each page.
QStringList goldenLines() { return dq::cp949::decode(golden()).split("\r\n", Qt::SkipEmptyParts); }

TEST_F(ReportRun, ListReportToATextFileMatchesTheGolden)
{
    const QString out = folder.file("out/list.txt");
    answers({[&](PrtPageSetupLogic &l) {
        listPage(l);
        l.pressTextFile(out);
    }});
    CustomerList report(table);
    ASSERT_TRUE(report.loaded());
    report.runner.Run();

    // readAll gives an empty array for a file it cannot open, so without this check a missing
    // golden and a missing output would compare equal.
    ASSERT_FALSE(golden().isEmpty());
    EXPECT_EQ(readAll(out), golden()) << dq::cp949::decode(readAll(out)).toStdString();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith(QStringLiteral("보고서가 텍스트 화일로 생성되었습니다.\r")));
    EXPECT_TRUE(messages.messages[0].endsWith(out));
    // After rec3 the count is 6, above 8 - 3 = 5, so the foot precedes rec4 and the new page
    // starts at 0. The last foot comes at 5, because the rows have run out and not because the
    // page is full.
    EXPECT_EQ(report.log, (QStringList{"start", "head@0", "rec1@3", "rec2@4", "rec3@5", "foot@6", "head@0", "rec4@3",
                                       "rec5@4", "foot@5"}));
    EXPECT_EQ(dialogs, 1);
    // Back at zero: whatever disabling of the table's controls the run did has been undone.
    EXPECT_EQ(table.controlsDisabled(), 0);
    EXPECT_FALSE(report.runner.Prt); // freed after the run
}

TEST_F(ReportRun, ListReportToThePdfWriterHasTheGoldenLinesOnTwoPages)
{
    const QString pdf = dqtest::buildOutputFolder() + "/customer_list.pdf";
    // A file left by an earlier run would otherwise satisfy the exists check below.
    QFile::remove(pdf);
    answers({[&](PrtPageSetupLogic &l) {
        listPage(l);
        l.pressPrint(pdf);
    }});
    CustomerList report(table);
    report.runner.Run();
    ASSERT_TRUE(QFile::exists(pdf));
    const QByteArray bytes = readAll(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The character after /Page matters: it keeps the page tree's "/Type /Pages" out of the count.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);

    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext missing (poppler-utils): only the page count was checked";
    QProcess p;
    p.start(pdftotext, {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    // pdftotext ends each page with a form feed, so the empty part behind the last one is skipped.
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    // Every golden line, blanks aside, on its page and in its order. The title line mixes a
    // 14-point run with the page font, so pdftotext places its pieces on lines of their own:
    // its pieces are only looked for on each page.
    const QStringList gold = goldenLines();
    int page = 0;
    qsizetype from = 0;
    for (const QString &line : gold) {
        if (line.contains(QStringLiteral("고객 목록"))) {
            EXPECT_TRUE(withoutBlanks(pages[page]).contains(QStringLiteral("고객목록")));
            EXPECT_TRUE(pages[page].contains(QStringLiteral("(대외비)")));
            continue;
        }
        // Blanks are removed on both sides because the layout mode spaces columns its own way.
        // Searching from just behind the previous match is what checks the order.
        const QString want = withoutBlanks(line);
        QString have = withoutBlanks(pages[page]);
        qsizetype at = have.indexOf(want, from);
        // The walk moves to page two once, at the first line not found further down page one: the
        // date line that carries page number 2. There the search starts from the top, and a line
        // missing on that page fails the assert below.
        if (at < 0 && page == 0) {
            page = 1;
            have = withoutBlanks(pages[page]);
            at = have.indexOf(want);
        }
        ASSERT_GE(at, 0) << "missing: " << line.toStdString() << "\n" << pages[page].toStdString();
        from = at + want.size();
    }
    EXPECT_TRUE(pages[0].contains(QStringLiteral("이영희")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("박민수")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("합계")));
}

TEST_F(ReportRun, ListReportPreviewWritesPagesBetweenMarksAndShowsThem)
{
    answers({[](PrtPageSetupLogic &l) {
        listPage(l);
        l.pressPreview();
    }});
    CustomerList report(table);
    report.runner.Run();
    ASSERT_EQ(boards.size(), 1);
    EXPECT_EQ(boards[0].pageCount, 2);
    ASSERT_EQ(boards[0].pages.size(), 2);
    const QStringList gold = goldenLines();
    EXPECT_EQ(boards[0].pages[0], gold.mid(0, 7));
    EXPECT_EQ(boards[0].pages[1], gold.mid(7));

    ScratchFileReader r;
    ASSERT_TRUE(r.open(xScratchFilePath()));
    // Three marks and 14 lines: .TopPage at 0, page one at 1 to 7, .NewPage at 8, page two at 9 to
    // 15 and .EndPage at 16.
    ASSERT_EQ(r.recordCount(), 17);
    EXPECT_EQ(r.firstPiece(0), ".TopPage");
    EXPECT_EQ(r.firstPiece(8), ".NewPage");
    EXPECT_EQ(r.firstPiece(16), ".EndPage");
    EXPECT_EQ(QFile(xScratchFilePath()).size(), 17 * 2259);
}

TEST_F(ReportRun, ListReportToExcelWritesTheRowsAndRunsTheExcelStep)
{
    answers({[](PrtPageSetupLogic &l) { l.pressExcel(); }});
    CustomerList report(table);
    report.runner.Run();
    EXPECT_EQ(excelName, "DQPRT#T1");
    // One header record made from the column titles, then the five rows.
    ASSERT_EQ(excelRecords.size(), 6);
    EXPECT_EQ(excelRecords[0], (QStringList{QStringLiteral("코드"), QStringLiteral("이름"), QStringLiteral("전화"), QStringLiteral("금액")}));
    EXPECT_EQ(excelRecords[1], (QStringList{"A001", QStringLiteral("홍길동"), "010-1111-2222", "   12,000"}));
    EXPECT_TRUE(boards.isEmpty());

    // Without an Excel step installed the user is told.
    xSetPrtExcelStep({});
    messages.messages.clear();
    answers({[](PrtPageSetupLogic &l) { l.pressExcel(); }});
    CustomerList again(table);
    again.runner.Run();
    ASSERT_EQ(messages.messages.size(), 1);
}

TEST_F(ReportRun, PageFootComesBeforeTheRecordThatReachesTheFooterReserve)
{
    QList<QStringList> rows;
    for (int i = 0; i < 60; ++i)
        rows << QStringList{QString::number(i), "n", "t", "1"};
    MemoryRowSource many(kFields, rows);
    answers({[](PrtPageSetupLogic &l) {
        l.controls.bottomMargin = "30"; // LastLine 60 of 90
        l.pressPreview();
    }});
    CustomerList report(many);
    report.runner.FooterLines = 10;
    // Replacing the head also drops its log entry, which is why rec51 directly follows the foot in
    // the checks below.
    report.runner.OnPageHead = [&] { xPrtText(*report.runner.Prt, 1, 1, "head"); };
    report.runner.Run();
    // The head takes line 1, so records 1..50 fill lines 2..51 and the record that finds
    // line 51 starts the next page.
    const qsizetype foot = report.log.indexOf("foot@51");
    ASSERT_GE(foot, 0) << report.log.join(' ').toStdString();
    EXPECT_EQ(report.log[foot - 1], "rec50@50");
    EXPECT_EQ(report.log[foot + 1], "rec51@1");
}

TEST_F(ReportRun, EmptyTableGivesHeadAndLastFootButNoForms)
{
    MemoryRowSource empty(kFields, {});
    answers({[](PrtPageSetupLogic &l) { l.pressPreview(); }});
    CustomerList list(empty);
    list.runner.Run();
    EXPECT_EQ(list.log, (QStringList{"start", "head@0", "foot@3"}));

    answers({[](PrtPageSetupLogic &l) {
        l.controls.range = kRangeFromStart;
        l.pressPreview();
    }});
    CustomerCard card(empty);
    card.runner.Run();
    EXPECT_TRUE(card.order.isEmpty());
    ASSERT_EQ(boards.size(), 2);
    // No form was printed, yet the preview is shown with one page that has no lines. boards[0]
    // belongs to the list report above.
    EXPECT_EQ(boards[1].pageCount, 1);
    EXPECT_TRUE(boards[1].pages.value(0).isEmpty());
}

TEST_F(ReportRun, CopiesRestartTheReportOnANewPage)
{
    answers({[](PrtPageSetupLogic &l) {
        l.controls.copies = "2";
        l.pressPreview();
    }});
    CustomerList report(table);
    report.runner.Run();
    EXPECT_EQ(report.log.count("start"), 2);
    ASSERT_EQ(boards.size(), 1);
    // Both copies go into one preview. The default margins hold all five rows on a page, so the
    // second copy is page two.
    EXPECT_EQ(boards[0].pageCount, 2);
    // Index 3 is the first record, below the three head lines.
    EXPECT_EQ(boards[0].pages[1].value(3).trimmed().left(1), "1"); // the sequence restarted
}

TEST_F(ReportRun, RangesOfAListReport)
{
    // Positions count from 0, so this is A004. The first run leaves the position alone, and the
    // second starts from it and prints A004 and A005.
    table.setPosition(3); // the current record when the report is started
    answers({[](PrtPageSetupLogic &l) {
        l.controls.range = kRangeCurrent;
        l.pressPreview();
    }});
    CustomerList current(table);
    current.runner.Run();
    EXPECT_TRUE(current.log.isEmpty()); // "현재위치" prints nothing for a list
    EXPECT_TRUE(boards.isEmpty());
    EXPECT_FALSE(QFile::exists(xScratchFilePath()));

    answers({[](PrtPageSetupLogic &l) {
        l.controls.range = kRangeFromCurrent;
        l.pressPreview();
    }});
    CustomerList fromCurrent(table);
    fromCurrent.runner.Run();
    EXPECT_EQ(fromCurrent.log.filter("rec").size(), 2);
    EXPECT_TRUE(boards.value(0).pages.value(0).join('\n').contains(QStringLiteral("박민수")));
    EXPECT_FALSE(boards.value(0).pages.value(0).join('\n').contains(QStringLiteral("홍길동")));
}

TEST_F(ReportRun, RepeatShowsTheDialogAgainUntilCancelled)
{
    answers({[](PrtPageSetupLogic &l) {
                 // Set in the first answer alone, yet still in force at the later showings:
                 // preview, cancelled save, preview and final cancel make four.
                 l.controls.loopMenu = true;
                 l.pressPreview();
             },
             [](PrtPageSetupLogic &l) { l.pressTextFile(""); }, // save dialog cancelled: shown again
             [](PrtPageSetupLogic &l) { l.pressPreview(); }});
    CustomerList report(table);
    report.runner.Run();
    EXPECT_EQ(dialogs, 4); // the fourth showing is cancelled
    EXPECT_EQ(boards.size(), 2);
}

TEST_F(ReportRun, ANextPassThatEndsEndsTheCopyWithoutAPageFoot)
{
    int passes = 0;
    answers({[](PrtPageSetupLogic &l) { l.pressPreview(); }});
    CustomerList report(table);
    // Asked when the rows run out. Returning true carries on with the refilled table in the same
    // copy, without another OnStart, so numbering goes from 5 on to 7. Returning false ends the
    // copy.
    report.runner.OnNextPass = [&] {
        if (++passes == 1) { // a second "month" of two rows
            table.reset({{"B001", QStringLiteral("다음달"), "1", "1"}, {"B002", QStringLiteral("다음달2"), "2", "2"}});
            return true;
        }
        return false;
    };
    report.runner.Run();
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(report.log.filter("rec").size(), 7);
    EXPECT_TRUE(report.log.last().startsWith("rec7@")) << report.log.join(' ').toStdString();
    EXPECT_TRUE(report.log.filter("foot").isEmpty()) << report.log.join(' ').toStdString();
}

TEST_F(ReportRun, CancelEndsThePassAfterTheRecordAndSkipsFurtherCopies)
{
    answers({[](PrtPageSetupLogic &l) {
        l.controls.copies = "3";
        l.pressPreview();
    }});
    CustomerList report(table);
    // The cancel is raised inside record 2, which completes; the run stops before record 3, and
    // copies two and three never call OnStart.
    report.afterRecord = [&](int seq) {
        EXPECT_EQ(report.runner.status()->status(), QStringLiteral("현재 인쇄중인 페이지 : 1"));
        if (seq == 2)
            report.runner.status()->cancelPrint();
    };
    report.runner.Run();
    EXPECT_EQ(report.log.filter("rec").size(), 2);
    EXPECT_EQ(report.log.count("start"), 1);
    EXPECT_TRUE(messages.messages.contains(QStringLiteral("인쇄가 취소되었습니다.")));
    ASSERT_EQ(boards.size(), 1); // what was written is still shown
    // Three head lines and two records: a cancelled pass gets no closing rule and no totals.
    EXPECT_EQ(boards[0].pages[0].size(), 5);
}

// A pass cancelled while it writes a file (the text file, the PDF writer's file) leaves no
// file that would pass for the whole report, and says so.
// A document saved under the name 문서파일 proposes survives the next preview.
TEST_F(ReportRun, ADocumentFileSurvivesTheNextPreview)
{
    // Filled by the first answer while the dialog is up, through the reference capture. Each of
    // the two runs below uses up one answer, as neither sets loopMenu.
    QString saved;
    answers({[&](PrtPageSetupLogic &l) {
                 listPage(l);
                 saved = l.textFileProposal();
                 l.pressTextFile(saved);
             },
             [](PrtPageSetupLogic &l) {
                 listPage(l);
                 l.pressPreview();
             }});
    CustomerList document(table);
    document.runner.Run();
    ASSERT_FALSE(saved.isEmpty());
    const QByteArray text = readAll(saved);
    ASSERT_FALSE(text.isEmpty());
    CustomerList preview(table);
    preview.runner.Run();
    ASSERT_EQ(boards.size(), 1);
    EXPECT_EQ(readAll(saved), text);
}

TEST_F(ReportRun, ACancelledPrintToAFileLeavesNoFile)
{
    const struct {
        const char *name;
        bool pdf;
    } cases[] = {{"text file", false}, {"PDF writer", true}};
    // Both rounds share one fixture, so the messages are cleared and the answers replaced each
    // time; otherwise the second round could pass on the first one's message.
    for (const auto &c : cases) {
        const QString out = folder.file(QStringLiteral("out/cancelled.%1").arg(c.pdf ? "pdf" : "txt"));
        QDir().mkpath(folder.file("out"));
        messages.messages.clear();
        answers({[&](PrtPageSetupLogic &l) {
            l.controls.copies = "3";
            if (c.pdf)
                l.pressPrint(out);
            else
                l.pressTextFile(out);
        }});
        CustomerList report(table);
        report.afterRecord = [&](int seq) {
            if (seq == 2)
                report.runner.status()->cancelPrint();
        };
        report.runner.Run();
        EXPECT_EQ(report.log.filter("rec").size(), 2) << c.name;
        EXPECT_FALSE(QFile::exists(out)) << c.name;
        EXPECT_TRUE(messages.messages.contains(xReportCancelledFileText(out))) << c.name << ": "
                                                                               << messages.messages.join('|').toStdString();
    }
}

TEST_F(ReportRun, FileErrorsEndTheRunWithAMessage)
{
    // The text file cannot be created: its folder is a file.
    folder.write("blocked", "x");
    answers({[&](PrtPageSetupLogic &l) {
        l.controls.loopMenu = true;
        l.pressTextFile(folder.file("blocked/out.txt"));
    }});
    CustomerList report(table);
    report.runner.Run();
    EXPECT_EQ(dialogs, 1); // the run ended although the dialog was to come back
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains(folder.file("blocked/out.txt")));
    // Not even "start" is logged: a target that cannot be opened stops the run before the report's
    // callbacks.
    EXPECT_TRUE(report.log.isEmpty());
    EXPECT_EQ(table.controlsDisabled(), 0);

    // The scratch file cannot be created: DOC is a file.
    messages.messages.clear();
    // The scratch file belongs at DOC/ZORVIN.TXT in the program folder, so a plain file named DOC
    // keeps that folder from being made.
    folder.write("DOC", "x");
    answers({[](PrtPageSetupLogic &l) { l.pressPreview(); }});
    CustomerList preview(table);
    preview.runner.Run();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(boards.isEmpty());

    // Writing fails on the way (a full disk).
    if (!QFile::exists("/dev/full"))
        return;
    messages.messages.clear();
    // On Linux this device opens normally but refuses writes with a no-space error. Unlike the two
    // cases above, the failure comes after the target is open and brings a different message.
    answers({[](PrtPageSetupLogic &l) { l.pressTextFile("/dev/full"); }});
    CustomerList full(table);
    full.runner.Run();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith(QStringLiteral("보고서를 만드는 중에 문제가 발생하여 작업을 중단합니다.")));
}

TEST_F(ReportRun, FormReportPrintsItsCopiesInOrder)
{
    answers({[](PrtPageSetupLogic &l) {
        // Checks inside an answer see the controls as the report preset them, before the test
        // changes any.
        EXPECT_TRUE(l.locked(PrtSetupControl::Lpi));
        EXPECT_EQ(l.controls.cpi, "15");
        l.controls.range = kRangeFromStart;
        l.controls.copies = "2";
        l.pressPreview();
    }});
    MemoryRowSource three(kFields, kRows.mid(0, 3));
    CustomerCard card(three);
    card.runner.Run();
    // Copies are collated: the whole table once, then the whole table again, not each form twice
    // in a row.
    EXPECT_EQ(card.order, (QStringList{"A001", "A002", "A003", "A001", "A002", "A003"}));
    EXPECT_EQ(card.before, 6);
    ASSERT_EQ(boards.size(), 1);
    EXPECT_EQ(boards[0].pageCount, 6);
    ASSERT_EQ(boards[0].pages.size(), 6);
    const QStringList codes{"A001", "A002", "A003", "A001", "A002", "A003"};
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(boards[0].pages[i].size(), 2);
        EXPECT_EQ(boards[0].pages[i][0], QStringLiteral("고객카드     %1  ").arg(codes[i])); // markup stripped
    }
}

TEST_F(ReportRun, FormReportToThePdfWriterHasOnePagePerFormInOrder)
{
    const QString pdf = dqtest::buildOutputFolder() + "/customer_cards.pdf";
    QFile::remove(pdf);
    answers({[&](PrtPageSetupLogic &l) {
        l.controls.range = kRangeFromStart;
        l.controls.copies = "2";
        l.pressPrint(pdf);
    }});
    MemoryRowSource three(kFields, kRows.mid(0, 3));
    CustomerCard card(three);
    card.runner.Run();
    ASSERT_TRUE(QFile::exists(pdf));
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext missing (poppler-utils)";
    QProcess p;
    p.start(pdftotext, {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
    // Three forms times two copies, one page each.
    ASSERT_EQ(pages.size(), 6);
    const QStringList codes{"A001", "A002", "A003", "A001", "A002", "A003"};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(pages[i].contains(codes[i])) << i << pages[i].toStdString();
}

TEST_F(ReportRun, FormReportCurrentRecordAndDirectOutput)
{
    // Counted from 0, so A002. The first run leaves it current, which is why the direct-output run
    // further down starts with A002 again.
    table.setPosition(1);
    answers({[](PrtPageSetupLogic &l) {
        EXPECT_EQ(l.controls.range, kRangeCurrent); // fixed unless the report frees it
        EXPECT_TRUE(l.locked(PrtSetupControl::Range));
        l.controls.copies = "2";
        l.pressPreview();
    }});
    CustomerCard card(table);
    // With RangeFree off the range is locked on the current record, so two copies mean the same
    // form twice.
    card.runner.RangeFree = false;
    card.runner.Run();
    EXPECT_EQ(card.order, (QStringList{"A002", "A002"}));
    ASSERT_EQ(boards.size(), 1);
    EXPECT_EQ(boards[0].pages.size(), 2);

    // Direct output: the callbacks write themselves; no target, no pages.
    answers({[](PrtPageSetupLogic &l) {
        l.controls.range = kRangeFromCurrent;
        l.controls.copies = "1";
        l.pressPreview();
    }});
    CustomerCard direct(table);
    direct.runner.DirectOutput = true;
    direct.runner.Run();
    EXPECT_EQ(direct.order, (QStringList{"A002", "A003", "A004", "A005"}));
    // Still the one board from the run before: in direct output the preview button starts the run
    // but no preview is shown.
    EXPECT_EQ(boards.size(), 1);

    // No preview for a report that disables it.
    answers({[](PrtPageSetupLogic &l) { EXPECT_FALSE(l.pressPreview()); }});
    CustomerCard noPreview(table);
    noPreview.runner.NoPreview = true;
    noPreview.runner.Run();
    EXPECT_TRUE(noPreview.order.isEmpty());
}

TEST_F(ReportRun, AnExcelRowTooLongForItsRecordTellsWhichItemsItDropped)
{
    answers({[](PrtPageSetupLogic &l) { l.pressExcel(); }});
    TxDBReport runner;
    runner.ReportName = "DQPRT#T3";
    runner.Table = &table;
    runner.OnRecord = [&] {
        // Twelve items; in the second row each of 200 bytes: one piece each, and a record
        // holds nine pieces.
        TPrtFields fields;
        // A 200-byte item takes 202 bytes with its "||", so two would need 404 of the 250 a piece
        // has. At width 1 all twelve fit in one piece of 36 bytes.
        const int width = table.fieldText("CODE") == "A002" ? 200 : 1;
        for (int i = 1; i <= 12; ++i)
            fields.append({QStringLiteral(".F%1").arg(i), QString(width, QChar('a' + i)), QStringLiteral("항목%1").arg(i)});
        xPrtExcelRow(*runner.Prt, fields);
    };
    runner.Run();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0], xReportDroppedItemsText({QStringLiteral("항목10"), QStringLiteral("항목11"), QStringLiteral("항목12")}, 1));
    EXPECT_TRUE(messages.messages[0].endsWith(QStringLiteral("항목10, 항목11, 항목12")));
    EXPECT_EQ(excelName, "DQPRT#T3"); // the workbook is still made of what fitted
    ASSERT_EQ(excelRecords.size(), 6);
    // Index 2 is A002, behind the header and A001. Its nine pieces hold items 1 to 9.
    EXPECT_EQ(excelRecords[2].size(), 9);
}

// A list report over a table on disk: the rows come in the data set's own order, through its
// query and scope, and the row that was current is current again after the run.
TEST_F(ReportRun, ADatasetPrintsInItsOrderQueryAndScope)
{
    using dq::xbase::Dataset;
    const QString data = folder.path();
    ASSERT_TRUE(Dataset::create(data, "CUST", {{"CODE", 'C', 4, 0}, {"NAME", 'C', 10, 0}, {"TEL", 'C', 14, 0}, {"AMOUNT", 'N', 9, 0}})
                    .isOk());
    {
        Dataset t;
        t.setFolder(data);
        t.setTableName("CUST");
        t.setExclusive(true);
        ASSERT_TRUE(t.open()) << t.errorText().toStdString();
        // Stored out of code order, with a row outside the scope.
        for (int i : {4, 0, 2, 1, 3}) {
            // The record numbers come out as 1 A005, 2 A001, 3 A003, 4 A002 and 5 A004; B001
            // follows as 6.
            ASSERT_TRUE(t.appendBlank());
            for (int c = 0; c < kFields.size(); ++c)
                ASSERT_TRUE(t.setField(kFields[c], kRows[i][c]));
        }
        ASSERT_TRUE(t.appendBlank());
        ASSERT_TRUE(t.setField("CODE", "B001"));
        // Large enough to pass the query set below, so it is the scope alone that keeps B001 out
        // of the report.
        ASSERT_TRUE(t.setField("AMOUNT", "99999"));
        ASSERT_TRUE(t.createTag("CODE", "CODE"));
        // Ends the exclusive use before the second Dataset opens the same table.
        t.close();
    }
    Dataset t;
    t.setFolder(data);
    t.setTableName("CUST");
    ASSERT_TRUE(t.open());
    ASSERT_TRUE(t.setOrder("CODE"));
    ASSERT_TRUE(t.setQuery("AMOUNT > 5000")); // drops A002 (3,500)
    ASSERT_TRUE(t.setScope("A", "A")); // drops B001
    ASSERT_TRUE(t.go(3));              // A003, the current row of the window
    DatasetRowSource rows(t);

    const QString out = folder.file("out/dataset.txt");
    answers({[&](PrtPageSetupLogic &l) {
        l.controls.range = kRangeFromStart;
        l.pressTextFile(out);
    }});
    CustomerList report(rows);
    ASSERT_TRUE(report.loaded());
    report.runner.Run();

    // Record lines start with a blank, as the sequence is padded to 4, and hold the A of the code;
    // the title also starts with blanks but has no A. Split on blanks, 0 is the sequence, 1 the
    // code and 2 the name.
    QStringList names;
    for (const QString &line : dq::cp949::decode(readAll(out)).split("\r\n"))
        if (!line.isEmpty() && line.at(0).isSpace() && line.contains(QLatin1Char('A')))
            names << line.split(' ', Qt::SkipEmptyParts).value(2);
    EXPECT_EQ(names, (QStringList{QStringLiteral("홍길동"), QStringLiteral("이영희"), QStringLiteral("박민수"), QStringLiteral("최지우")}));
    EXPECT_TRUE(dq::cp949::decode(readAll(out)).contains(QStringLiteral("합계:    4건")));
    // The report read through the other rows, so finding record 3 current shows that the position
    // was put back.
    EXPECT_EQ(t.recNo(), 3u);
    EXPECT_EQ(t.field("CODE"), "A003");
}

} // namespace
