// The call-log views: the yearly counts over both logs, the bulk delete of a date range, the
// whole-log model and window (jump, delete, re-lookup, export), the statistics window and
// its printed page against a golden file.
#include "../customers/CustomerTables.h"
#include "CallLogViews.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "uDQCallerAll.h"
#include "uDQCallerComp.h"
#include "uDQCallerSum.h"
#include "uDQPrt32.h"

#include "ExcelFileOpener.h"
#include "IniFile.h"
#include "PrinterCatalog.h"
#include "PrtPageSetupLogic.h"
#include "ExcelSheet.h"
#include "WorkbookReader.h"
#include "uLibDQ.h"
#include "xPrtOn.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// One call to append. The code and the received data may be left out; add() then stores an empty
// code and uses the phone as the received data.
struct CallLogViewsCall {
    const char *date, *time, *phone;
    const char *code = "";
    const char *received = "";
};

class CallLogViewsTest : public ::testing::Test {
protected:
    void SetUp() override { dqtest::createTables(folder.path(), {"DQCIDT.DBF", "DQCID.DBF"}); }
    // Appends to the older log (DQCID) or to the current one (DQCIDT), in the order given, which
    // fixes the record numbers the tests rely on. Every row gets the line "1번", which the jump
    // test expects back.
    void add(bool older, std::initializer_list<CallLogViewsCall> calls)
    {
        Dataset t;
        ASSERT_TRUE(older ? OpenTableDQCID(folder.path(), t, false, false) : OpenTableDQCIDT(folder.path(), t, false, false));
        for (const CallLogViewsCall &c : calls)
            dqtest::appendRow(t, {{"CIDDATE", c.date}, {"CIDTIME", c.time}, {"CIDTELE", c.phone}, {"CIDSERI", c.code},
                                  {"CIDDATA", *c.received ? c.received : c.phone}, {"CIDLINE", QStringLiteral("1번")}});
    }
    // Counts the rows that a plain walk meets. Deleted rows are not shown here, so the number
    // falls as soon as a row is marked deleted.
    int live(bool older)
    {
        Dataset t;
        EXPECT_TRUE(older ? OpenTableDQCID(folder.path(), t, false, false) : OpenTableDQCIDT(folder.path(), t, false, false));
        int n = 0;
        for (bool more = t.first(); more && !t.eof(); more = t.next())
            ++n;
        return n;
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder recorder;
};

TEST_F(CallLogViewsTest, CountsBothLogsInTimeOrderOnceForARepeatedNumber)
{
    // The older log holds the 09:00 and 09:10 calls of both March days, and the current log the
    // 09:05 ones. The counts come out right only if the two logs are merged by time before repeats
    // are dropped.
    add(true, {{"2010.03.01", "09:00", "A"}, {"2010.03.01", "09:10", "A"}, {"2010.03.02", "09:00", "B"},
               {"2010.03.02", "09:10", "B"}, {"2010.13.01", "10:00", "C"}, {"2010.02.00", "10:00", "D"},
               {"2009.12.31", "23:59", "E"}});
    add(false, {{"2010.03.01", "09:05", "A"}, {"2010.03.02", "09:05", "X"}, {"2010.07.04", "12:00", "Y"},
                {"2011.01.01", "00:00", "Z"}});
    // The first index of the cells is the month and the second the day, with column 32 for the
    // month's sum. On March 1 the merged order is A, A, A, one run and so 1. On March 2 it is B,
    // X, B, three runs and so 3. March sums to 4, and July 4 makes the year 5.
    const CallCounts c = CallCounts::count(folder.path(), 2010);
    EXPECT_EQ(c.cells[3][1], 1) << "one number at 09:00, 09:05 (current log) and 09:10 counts once";
    EXPECT_EQ(c.cells[3][2], 3) << "interleaved with another number it counts three times";
    EXPECT_EQ(c.cells[7][4], 1) << "a call only in the current log counts";
    EXPECT_EQ(c.cells[3][32], 4);
    EXPECT_EQ(c.total(), 5) << "2010.13.01 and 2010.02.00 are not counted, nor other years";
    EXPECT_EQ(c.busiestDay(), (std::pair{3, 2}));
    // Month and column are each written as one character, digits first and then letters: 12
    // becomes C, and 32 becomes W because A stands for 10. The tokens stay the same length for
    // every cell that way.
    EXPECT_EQ(CallCounts::token(1, 32), QStringLiteral("CELL1W"));
    EXPECT_EQ(CallCounts::token(12, 1), QStringLiteral("CELLC1"));

    int seen = 0;
    // The callback runs during the count and stops it by returning false, here at its third call.
    // The result is then marked as cancelled but stays usable.
    const CallCounts part = CallCounts::count(folder.path(), 2010, [&](int, int) { return ++seen < 3; });
    EXPECT_TRUE(part.cancelled);
    EXPECT_EQ(part.total(), 1) << "the counts gathered before the stop are kept";
}

TEST_F(CallLogViewsTest, BulkDeleteChecksTheRangeAndDeletesItsRowsOnly)
{
    struct Case {
        const char *from, *to;
        bool sound;
    };
    // An empty end is allowed and means the start day alone, while an empty start is refused.
    // Dates must exist in the calendar, so month 13 and February 30 fail, and the end may not lie
    // before the start.
    const Case cases[] = {
        {"2010.03.01", "2010.03.02", true}, {"2010.03.01", "", true},       {"", "", false},
        {"2010.13.01", "2010.13.02", false}, {"2010.02.30", "", false},     {"2010.03.02", "2010.03.01", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CallLogViews::checkRange({c.from, c.to}).isEmpty(), c.sound) << c.from << " ~ " << c.to;

    add(true, {{"2010.02.28", "09:00", "A"}, {"2010.03.01", "09:00", "B"}, {"2010.03.01", "18:00", "C"},
               {"2010.03.02", "09:00", "D"}, {"2010.03.03", "09:00", "E"}});
    add(false, {{"2010.03.01", "09:00", "F"}});
    // With no end only March 1 counts, which is B and C. The end date itself belongs to the range,
    // so adding March 2 brings in D and gives 3.
    EXPECT_EQ(CallLogViews::countRange(folder.path(), "A", {"2010.03.01", ""}), 2);
    EXPECT_EQ(CallLogViews::countRange(folder.path(), "A", {"2010.03.01", "2010.03.02"}), 3);
    const CallLogViews::BulkResult r = CallLogViews::deleteRange(folder.path(), "A", {"2010.03.01", "2010.03.02"});
    EXPECT_EQ(r.deleted, 3);
    EXPECT_EQ(r.locked, 0);
    // Five rows less three: February 28 and March 3 lie just outside the range and remain.
    EXPECT_EQ(live(true), 2);
    EXPECT_EQ(live(false), 1) << "the current log is untouched in mode A";

    // The dialog: a wrong end date is told; a sound range asks with the range and count.
    TFormDQCallerComp comp(folder.path(), QStringLiteral("T"));
    comp.show();
    comp.xEditFrom->setText("2010.03.01");
    comp.xEditTo->setText("2010.02.01");
    QTest::keyClick(&comp, Qt::Key_F12);
    // The wrong range stops at a message. No question is asked, and the dialog stays open for a
    // correction.
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("종료일자"))) << recorder.messages[0].toStdString();
    EXPECT_TRUE(comp.isVisible());
    comp.xEditTo->setText("");
    // The recorder answers questions from this list, so the answer has to be in place before the
    // key is pressed.
    recorder.answers = {false};
    QTest::keyClick(&comp, Qt::Key_F12);
    // The empty end is spelled out as the start day, so the user sees the full range before
    // agreeing.
    ASSERT_EQ(recorder.questions.size(), 1);
    EXPECT_TRUE(recorder.questions[0].contains(QStringLiteral("2010.03.01 부터 2010.03.01 까지의 수신자료 1건")))
        << recorder.questions[0].toStdString();
    EXPECT_EQ(live(false), 1) << "no: nothing deleted";
    recorder.answers = {true};
    QTest::keyClick(&comp, Qt::Key_F12);
    EXPECT_EQ(live(false), 0);
    EXPECT_EQ(comp.result(), 1);
}

TEST_F(CallLogViewsTest, BulkDeleteLeavesARowLockedByAnotherUser)
{
    add(false, {{"2010.03.01", "09:00", "A"}, {"2010.03.01", "10:00", "B"}});
    // A second dataset on the same table plays the other user. It must keep its lock on record 2
    // while the delete runs.
    Dataset other;
    ASSERT_TRUE(OpenTableDQCIDT(folder.path(), other, false, false));
    ASSERT_TRUE(other.go(2) && other.lockRecord());
    // A locked row is counted and passed over. The first row is still deleted, and the call does
    // not fail as a whole.
    const CallLogViews::BulkResult r = CallLogViews::deleteRange(folder.path(), "T", {"2010.03.01", ""});
    EXPECT_EQ(r.deleted, 1);
    EXPECT_EQ(r.locked, 1);
    // The lock is released before the recount; the row left is the one that had been locked.
    other.unlockRecord();
    EXPECT_EQ(live(false), 1);
}

TEST_F(CallLogViewsTest, WholeLogModelShowsOlderThenCurrentRowsWithColoursAndActs)
{
    // The later date is appended first, so display order and record order differ. The view must
    // put A on top although it is record 2.
    add(true, {{"2010.01.02", "09:00", "B"}, {"2010.01.01", "09:00", "A", "         7"}});
    // C has received data that differs from its phone. The re-lookup further down finds a customer
    // for the received number only.
    add(false, {{"2011.01.01", "09:00", "C", "", "0212345678"}, {"2011.01.02", "09:00", "D"}});
    {
        Dataset t;
        ASSERT_TRUE(OpenTableDQCIDT(folder.path(), t, false, false));
        // Marks D in CIDBUFF before the view is built; this is the row expected in yellow.
        ASSERT_TRUE(t.go(2) && t.lockRecord() && t.setField("CIDBUFF", "B") && t.unlockRecord() && t.commit());
    }
    TFormDQCallerAll view(folder.path(), folder.path());
    QStringList opened;
    // Takes the place of the customer window and joins its arguments with '|', so one string
    // comparison covers their values and their order.
    view.OnOpenCustomer = [&](const QString &phone, const QString &code, const QString &kind, const QString &line,
                              const QString &serial) {
        opened << phone + '|' + code + '|' + kind + '|' + line + '|' + serial;
        return true;
    };
    // Knows a single number. Any other gives a default TCallerData with no code, which the view
    // must treat as not found.
    view.OnLookupCaller = [](const QString &phone) {
        TCallerData d;
        if (phone == QLatin1String("0212345678")) {
            d.Code = QStringLiteral("        42");
            d.Name = QStringLiteral("이영희");
            d.Address1 = QStringLiteral("서울");
            d.Info = QStringLiteral(" 관리번호 : 42");
        }
        return d;
    };
    view.show();
    view.grab().save(dqtest::buildOutputFolder() + QStringLiteral("/caller_all_calls.png"));
    CallLogAllModel &m = *view.model();
    ASSERT_EQ(m.rowCount(), 4);
    const char *phones[] = {"A", "B", "C", "D"};
    // The older log ("D") comes first and the current one ("T") after it. The row number runs on
    // across both and is padded to six characters.
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(m.text(r, CallLogAllModel::Phone), QString::fromLatin1(phones[r]));
        EXPECT_EQ(m.text(r, CallLogAllModel::Source), r < 2 ? "D" : "T");
        EXPECT_EQ(m.text(r, CallLogAllModel::Number), xPadLeft(QString::number(r + 1), 6));
    }
    EXPECT_EQ(m.text(0, CallLogAllModel::DateTime), QStringLiteral("2010.01.01 09:00"));
    EXPECT_EQ(m.text(0, CallLogAllModel::RecNo), QStringLiteral("2"));
    EXPECT_EQ(view.currentRow(), 3) << "the cursor starts on the last row";
    auto background = [&](int r, int c) { return m.data(m.index(r, c), Qt::BackgroundRole).value<QColor>(); };
    // The mark from CIDBUFF colours the whole row, including the number column, which is grey on
    // an unmarked row.
    EXPECT_EQ(background(3, CallLogAllModel::Phone), QColor(Qt::yellow));
    EXPECT_EQ(background(3, CallLogAllModel::Number), QColor(Qt::yellow));
    EXPECT_EQ(background(0, CallLogAllModel::Phone), QColor(Qt::white));
    EXPECT_EQ(background(1, CallLogAllModel::Phone), CallLogAllModel::kGrey);
    EXPECT_EQ(background(0, CallLogAllModel::Number), CallLogAllModel::kGrey);

    // Jump from the row with a customer.
    view.setCurrentRow(0);
    // F3 passes on the stored code with its padding. The kind and the serial are empty because
    // add() writes neither.
    QTest::keyClick(&view, Qt::Key_F3);
    EXPECT_EQ(opened, QStringList{QStringLiteral("A|         7||1번|")});
    view.setCurrentRow(1);
    QTest::keyClick(&view, Qt::Key_F3);
    EXPECT_EQ(opened.size(), 1) << "no jump without a customer code";

    // Delete asks with the row's data; the row stays, red, until the next load.
    recorder.answers = {true};
    // Row 1 is B of the older log, so that log drops to one live row at once while the model keeps
    // showing four.
    QTest::keyClick(&view, Qt::Key_F4);
    ASSERT_EQ(recorder.questions.size(), 1);
    EXPECT_TRUE(recorder.questions[0].contains(QStringLiteral("수신일자: 2010.01.02")));
    EXPECT_EQ(m.data(m.index(1, CallLogAllModel::Phone), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(m.rowCount(), 4);
    EXPECT_EQ(live(true), 1);

    // Re-lookup from the third row: the unknown caller whose number now finds a customer.
    view.setCurrentRow(2);
    recorder.answers = {true};
    // Starts at the current row. C is looked up by its received number and finds the customer; D
    // finds nothing and stays as it was, so one row is updated.
    EXPECT_EQ(view.Relookup(), 1);
    EXPECT_EQ(recorder.messages.last(), QStringLiteral("1건의 자료가 갱신되었습니다."));
    // The model shows the code without its padding, although the lookup delivered it
    // right-aligned.
    EXPECT_EQ(m.text(2, CallLogAllModel::Code), QStringLiteral("42"));
    EXPECT_EQ(m.text(2, CallLogAllModel::Name), QStringLiteral("이영희"));
    Dataset t;
    // Read through a separate dataset to prove that the result reached the table and not just the
    // model. C is record 1 of the current log, and the lookup's info is stored in CIDMEMO.
    ASSERT_TRUE(OpenTableDQCIDT(folder.path(), t, false, false) && t.go(1));
    EXPECT_EQ(t.field("CIDMEMO"), QStringLiteral(" 관리번호 : 42"));

    // Export: the workbook holds every row; opened through the desktop seam when asked.
    QStringList handed;
    // The opener is shared by the process, and this one refers to a local list. It is put back
    // right after the export, before any check that could leave the test early.
    auto previous = dq::setExcelFileOpener([&](const QString &p) {
        handed << p;
        return true;
    });
    view.ExportFile = folder.file("DOC/cid.xlsx");
    recorder.answers = {true};
    EXPECT_TRUE(view.ExportExcel());
    dq::setExcelFileOpener(previous);
    EXPECT_EQ(handed, QStringList{view.ExportFile});
    dq::ExcelSheet sheet;
    dq::WorkbookError error;
    ASSERT_TRUE(dq::readWorkbookFirstSheet(view.ExportFile, &sheet, &error));
    // Row 0 of the sheet holds the headings, so model row r is found at sheet row r + 1. Sheet row
    // 3 is therefore C with its new code 42, and sheet row 4 is D from the current log.
    EXPECT_EQ(sheet.text(0, 2), QStringLiteral("전화번호"));
    EXPECT_EQ(sheet.text(1, 2), QStringLiteral("A"));
    EXPECT_EQ(sheet.text(3, 4), QStringLiteral("42"));
    EXPECT_EQ(sheet.text(4, 12), QStringLiteral("T"));

    view.Load();
    // Reading a cell of each row makes the model walk the whole log. The row count is asked again
    // on each pass because it may shrink on the way.
    for (int r = 0; r < m.rowCount(); ++r)
        m.text(r, CallLogAllModel::Phone);
    QApplication::processEvents(); // a count taken from the index shrinks once the walk meets the end
    ASSERT_EQ(m.rowCount(), 3) << "the deleted row leaves at the next load";
    // With B gone, C moves up from row 2 to row 1.
    EXPECT_EQ(m.text(1, CallLogAllModel::Phone), QStringLiteral("C"));
}

// The user drags the phone column first and widens it, closes with Esc: the next opening
// shows the log in that layout.
TEST_F(CallLogViewsTest, WholeLogKeepsTheUsersColumnLayout)
{
    add(false, {{"2011.01.01", "09:00", "0212345678"}});
    {
        // The block ends the first window before the file is read and the second window is built,
        // so the layout can reach the second one only through the INI file.
        TFormDQCallerAll view(folder.path(), folder.path());
        view.show();
        QHeaderView *h = view.Grid->horizontalHeader();
        // moveSection works with positions on the screen, while the model's column is a logical
        // index, hence the conversion. resizeSection takes the logical index directly.
        h->moveSection(h->visualIndex(CallLogAllModel::Phone), 0);
        h->resizeSection(CallLogAllModel::Phone, 177);
        QTest::keyClick(view.Grid, Qt::Key_Escape);
        EXPECT_FALSE(view.isVisible());
    }
    const dq::IniFile ini(folder.file("LOG/DQCallerAll.INI"));
    // The keys are screen positions counted from 0. FLD stores the heading of the column at that
    // place and LEN its width, so the moved phone column appears under "0".
    EXPECT_EQ(ini.readString("FLD", "0", ""), QStringLiteral("전화번호"));
    EXPECT_EQ(ini.readString("LEN", "0", ""), QStringLiteral("177"));
    TFormDQCallerAll view(folder.path(), folder.path());
    view.show();
    const QHeaderView *h = view.Grid->horizontalHeader();
    // The second window has to restore both the place and the width.
    EXPECT_EQ(h->logicalIndex(0), int(CallLogAllModel::Phone));
    EXPECT_EQ(h->sectionSize(CallLogAllModel::Phone), 177);
}

// "순번" shows six-digit row numbers whole, also when the stored layout has it narrower (a
// width kept from a log with fewer rows, or narrowed by the user); the bulk delete's hint is
// broken into a few lines of several words, not one word a line.
TEST_F(CallLogViewsTest, WholeLogNumbersAndTheBulkDeleteHintAreReadable)
{
    add(false, {{"2011.01.01", "09:00", "0212345678"}, {"2011.01.02", "09:00", "0312345678"}});
    {
        TFormDQCallerAll view(folder.path(), folder.path());
        view.show();
        // 20 pixels is too narrow for the number column. Closing with Esc stores it, so the next
        // window starts from a bad width.
        view.Grid->horizontalHeader()->resizeSection(CallLogAllModel::Number, 20);
        QTest::keyClick(view.Grid, Qt::Key_Escape);
    }
    // Stored narrower than six digits need.
    ASSERT_LT(dq::IniFile(folder.file("LOG/DQCallerAll.INI")).readString("LEN", "0", "").toInt(), 40);
    TFormDQCallerAll view(folder.path(), folder.path());
    view.show();
    const QFontMetrics fm = view.Grid->fontMetrics();
    // Measured with the grid's own font, because the width needed depends on the platform's fonts.
    // The stored value must be raised, not taken as it is.
    const int width = view.Grid->columnWidth(CallLogAllModel::Number);
    // The widest number of six digits, with the cell's margins on both sides.
    for (const char *number : {"100000", "888888", "999999"})
        EXPECT_GE(width, fm.horizontalAdvance(QString::fromLatin1(number)) + 8) << number;
    view.grab().save(dqtest::buildOutputFolder() + QStringLiteral("/caller_all_numbers.png"));

    TFormDQCallerComp comp(folder.path(), QStringLiteral("T"));
    comp.show();
    auto *hint = comp.findChild<QLabel *>(QStringLiteral("LabelHint"));
    ASSERT_NE(hint, nullptr);
    const QFontMetrics hm = hint->fontMetrics();
    // The last line of a text block has no leading below it, so it is added before dividing. With
    // a spacing of 20 and a leading of 2, three lines are 58 high: 58 / 20 would give 2, and 60 /
    // 20 gives 3.
    const int lines = (hint->heightForWidth(hint->width()) + hm.leading()) / hm.lineSpacing();
    EXPECT_LE(lines, 3) << "the hint takes " << lines << " lines at " << hint->width() << " px";
    // The longest word and the one after it fit on one line.
    EXPECT_GE(hint->width(), hm.horizontalAdvance(QStringLiteral("YYYY.MM.DD 형식으로"))) << hint->width();
    comp.grab().save(dqtest::buildOutputFolder() + QStringLiteral("/caller_bulk_delete.png"));
}

TEST_F(CallLogViewsTest, StatisticsWindowAndItsPageMatchTheGolden)
{
    // Gives January 5 two calls, and January 6, March 31 and December 25 one each, spread over
    // both logs.
    add(true, {{"2010.01.05", "09:00", "A"}, {"2010.01.05", "09:01", "B"}, {"2010.03.31", "10:00", "C"}});
    add(false, {{"2010.01.06", "11:00", "D"}, {"2010.12.25", "08:00", "E"}});
    TFormDQCallerSum sum(folder.path());
    // Replaces the clock before the window is shown, so it opens on 2010 and colours January 6 as
    // today whenever the test runs.
    sum.today = [] { return QDate(2010, 1, 6); };
    sum.show();
    EXPECT_EQ(sum.year(), 2010);
    // Row 0 of the grid is the heading, with the year in column 0 and the months in columns 1 to
    // 12. The caption is kept under Qt::UserRole.
    EXPECT_EQ(sum.Grid->item(0, 0)->data(Qt::UserRole).toString(), QStringLiteral("  2010年"));
    EXPECT_EQ(sum.Grid->item(0, 12)->data(Qt::UserRole).toString(), QStringLiteral("   12月"));
    // The rows are days and the columns months, the reverse of CallCounts::cells. Row 5, column 1
    // is January 5.
    EXPECT_EQ(sum.Grid->item(5, 1)->text().trimmed(), QStringLiteral("2"));
    EXPECT_EQ(sum.Grid->item(5, 1)->foreground().color(), QColor(Qt::red)) << "the busiest day";
    EXPECT_EQ(sum.Grid->item(6, 1)->foreground().color(), QColor(Qt::blue)) << "today";
    // Row 32 holds the sums: 3 for January in column 1, and 5 for the year in column 0.
    EXPECT_EQ(sum.Grid->item(32, 1)->text().trimmed(), QStringLiteral("3"));
    EXPECT_EQ(sum.Grid->item(32, 0)->text().trimmed(), QStringLiteral("5"));
    QApplication::processEvents();
    sum.grab().save(dqtest::buildOutputFolder() + QStringLiteral("/caller_statistics.png"));
    // Changing the year counts again. 2009 has no calls, so nothing of the 2010 figures may be
    // left over.
    QTest::mouseClick(sum.ButtonPrior, Qt::LeftButton);
    EXPECT_EQ(sum.year(), 2009);
    EXPECT_EQ(sum.counts().total(), 0);
    QTest::mouseClick(sum.ButtonThisYear, Qt::LeftButton);
    EXPECT_EQ(sum.year(), 2010);

    // The page through the text-file target, whatever range the dialog is given.
    QFile shipped(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/DQPRT#32.TXT"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // The report reads its template from the program folder, so the shipped one is copied there
    // before F9 is pressed.
    folder.write("sys/DQPRT#32.TXT", shipped.readAll());
    for (const QString &range : {kRangeCurrent, kRangeFromStart}) {
        const QString out = folder.file("count.txt");
        // Removed before each pass, so that the file of the first range cannot satisfy the check
        // for the second.
        QFile::remove(out);
        // Answers the print setup dialog in place of a user: it picks the range and sends the page
        // to the text file. It refers to loop variables, so it is cleared again as soon as the key
        // press returns.
        xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
            l.controls.range = range;
            l.pressTextFile(out);
        });
        QTest::keyClick(&sum, Qt::Key_F9);
        xSetPrtSetupAnswerer({});
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // Written before the comparison, so that after a mismatch the actual page can be set
        // beside the golden file.
        QFile dump(QStringLiteral(DQ_TEST_BINARY_DIR "/caller_count_page.txt"));
        if (dump.open(QIODevice::WriteOnly))
            dump.write(text);
        QFile golden(QStringLiteral(DQ_TEST_SOURCE_DIR "/callerid/data/caller_count_page.txt"));
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
        EXPECT_EQ(text, golden.readAll()) << "range " << range.toStdString() << ", written to " << dump.fileName().toStdString();
    }
}

} // namespace

namespace {

// Each case withholds one right and grants the other, which shows that the delete buttons follow
// DEL and that export and report follow PRT.
TEST_F(CallLogViewsTest, RightsDisableDeleteExportAndReport)
{
    add(false, {{"2010.03.01", "09:00", "A"}});
    QDir(folder.path()).mkpath("LOG");
    folder.write("LOG/DQUSER.INI", "[PASS]\r\nPassNoUse=N\r\n");
    struct Case {
        const char *del, *prt;
    };
    for (const Case &c : {Case{"N", "Y"}, Case{"Y", "N"}}) {
        // The rights are rewritten on each pass, before the windows are built, so both windows
        // start with the rights of the current case.
        folder.write("LOG/DQSTRING.INI", dqtest::loginRights(QByteArray("DEL=") + c.del + "\r\nPRT=" + c.prt + "\r\n"));
        const bool del = *c.del == 'Y', prt = *c.prt == 'Y';
        TFormDQCallerAll view(folder.path(), folder.path());
        view.show();
        EXPECT_EQ(view.ButtonDelete->isEnabled(), del);
        EXPECT_EQ(view.ButtonBulk->isEnabled(), del);
        EXPECT_EQ(view.ButtonExcel->isEnabled(), prt);
        // With the right, F4 asks and is told no, so the single row survives both passes and the
        // final count stays 1.
        recorder.answers = {false};
        QTest::keyClick(&view, Qt::Key_F4);
        EXPECT_EQ(recorder.questions.isEmpty(), !del) << "F4 without the right asks nothing";
        // Emptied so that a question from this pass is not taken for one of the next.
        recorder.questions.clear();
        TFormDQCallerSum sum(folder.path());
        sum.show();
        EXPECT_EQ(sum.ButtonReport->isEnabled(), prt);
    }
    EXPECT_EQ(live(false), 1);
}

} // namespace
