// The engine window's tools over the call log: the memo editor of the selected customer, the
// copy of a call for its customer, the data check of repeated serials, the consultation
// button and the menu items of windows this build does not have.
#include "../customers/CustomerTables.h"
#include "CallerCustomers.h"
#include "CallerLogTools.h"
#include "CallerWindows.h"
#include "Cp949.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "TFormDBF2Excel.h"
#include "WorkbookReader.h"
#include "TestSupport.h"
#include "uDQCallerMain.h"
#include "customers/consultations/CallListLogic.h"
#include "customers/consultations/uDQFront.h"
#include "customers/persons/uPriMain.h"
#include "xEdit.h"
#include "uMainDQCaller.h"

#include "uLibDQ.h"
#include "xModule.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QDialog>
#include <QApplication>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using dq::xbase::Dataset;

// Tests the caller window's tools, from plain memo helpers up to the complete window with its bar.
// The window tests share a throwaway folder with one customer and four logged calls: one linked,
// one unknown, one whose code cannot name a file and one whose customer does not exist. Options
// come from LOG/DQCALLER.INI, so tests that need them write that file before they build a window.
// A window is tested alone, with callbacks that record what it asks for, or through the bar, which
// lends its engine real tools. StartDevices or StartCallerId runs before a test selects a row.
TEST(CallerMemoTest, ACodeNamesAMemoFileOnlyWhenItIsPlain)
{
    struct Case {
        const char *code, *kind, *file;
    };
    // Blanks are cut at the ends but kept inside, as in "AB 12", and the kind chooses between DQM
    // and DQC. Codes with a slash, backslash, colon or dot are refused with an empty name, so that
    // a code cannot point outside the MEMO folder or at another kind of file.
    const Case cases[] = {
        {"        12", "P", "MEMO/DQM-12.TXT"},
        {"        12", "C", "MEMO/DQC-12.TXT"},
        {"  AB 12", "P", "MEMO/DQM-AB 12.TXT"},
        {"    홍12", "P", "MEMO/DQM-홍12.TXT"},
        {"", "P", ""},           // an unknown caller has no memo
        {"          ", "P", ""}, // nor does a blank code
        {"../../x", "P", ""},
        {"1/2", "P", ""},
        {"1\\2", "C", ""},
        {"12.TXT", "P", ""},
        {"1:2", "P", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QString file = CallerCustomers::memoFile("/data", c.code, c.kind);
        // An empty expected name means an empty result, not the bare folder, so the folder is put
        // in front just when a file is expected.
        EXPECT_EQ(file, *c.file ? QString("/data/") + QString::fromUtf8(c.file) : QString());
    }
}

TEST(CallerMemoTest, EditingStartsOnANewFirstOrLastLine)
{
    struct Case {
        const char *text;
        bool firstLine;
        const char *result;
        int caret;
    };
    // In the third case the text has five characters and the added line break makes six, so the
    // caret at 6 stands on the new last line. Empty text gets no line break, since it already
    // offers an empty line.
    const Case cases[] = {
        {"가나\n다라", true, "\n가나\n다라", 0},
        {"  \n다라", true, "  \n다라", 0}, // a blank first line is used as it is
        {"가나\n다라", false, "가나\n다라\n", 6},
        {"", false, "", 0},
        {"", true, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at a value that is no position, so a caret left unset fails the check.
        int caret = -1;
        EXPECT_EQ(CallerCustomers::startEditing(QString::fromUtf8(c.text), c.firstLine, &caret), QString::fromUtf8(c.result));
        EXPECT_EQ(caret, c.caret);
    }
}

// The memo editor on a row selected by the user or by a call: it follows the row while no
// change waits; a change waiting stays with its customer and the label says whose it is.
TEST(CallerMemoTest, TheEditorFollowsTheRowUnlessAChangeWaits)
{
    using Step = CallerCustomers::MemoStep;
    // parkBare is park with the code not padded. The two must count as the same customer, while
    // parkCompany has the same code and differs by its kind alone.
    const CallerCustomers::MemoOwner park{"       901", "P", "박유연"}, kang{"       902", "P", "강태민"},
        parkCompany{"       901", "C", "박유연상사"}, nobody{"", "P", ""}, parkBare{"901", "P", "박유연"};
    struct Case {
        const char *what;
        CallerCustomers::MemoOwner editing;
        bool changed;
        CallerCustomers::MemoOwner row;
        Step step;
        QString label;
    };
    const QString pending = CallerCustomers::kPendingNote;
    // A waiting change gives Keep in all four of its cases. What varies is the label: the pending
    // note is added while another row is selected and goes away once the selection is back on the
    // memo's own customer.
    const Case cases[] = {
        {"another customer calls, nothing typed", park, false, kang, Step::Load, "강태민"},
        {"a company of the same code", park, false, parkCompany, Step::Load, "박유연상사"},
        {"an unknown caller, nothing typed", park, false, nobody, Step::Empty, ""},
        {"nothing loaded yet", nobody, false, kang, Step::Load, "강태민"},
        {"another customer calls while typing", park, true, kang, Step::Keep, "박유연" + pending},
        {"an unknown caller while typing", park, true, nobody, Step::Keep, "박유연" + pending},
        {"the company of the same code while typing", park, true, parkCompany, Step::Keep, "박유연" + pending},
        {"back on the customer typed for", park, true, parkBare, Step::Keep, "박유연"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CallerCustomers::MemoFollow f = CallerCustomers::followRow(c.editing, c.changed, c.row);
        // The enum is compared as a number so that a failure prints readable values.
        EXPECT_EQ(int(f.step), int(c.step));
        EXPECT_EQ(f.label, c.label);
    }
}

// Keeps the folder, the recorder that answers message boxes and, for the memo tests, a bar with
// its engine. The other tests build their own windows and leave caller null.
class CallerEngineToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQC.DBF", "DQCIDT.DBF", "DQFRONT.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF"});
        QDir(folder.path()).mkpath("LOG");
        Dataset dqm, log;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        dqtest::appendRow(dqm, {{"DQM05", "        12"}, {"DQM01", "홍길동"}, {"DQM12", "010-1234-5678"},
                                {"DQM65", "홍길동01012345678"}});
        ASSERT_TRUE(OpenTableDQCIDT(folder.path(), log, false, false));
        // The calls are in time order, so grid rows 0 to 3 are c1 to c4; later tests select by
        // these positions. The code is stored here as "12" without padding, although the
        // customer's own code is right-aligned in ten characters.
        call(log, "2026.03.15", "09:30", "12", "홍길동", "c1");
        call(log, "2026.03.15", "09:40", "", "", "c2");
        call(log, "2026.03.15", "09:50", "1/2", "엉뚱이", "c3");
        call(log, "2026.03.15", "09:55", "99", "지운이", "c4");
    }
    static void call(Dataset &log, const char *date, const char *time, const char *code, const char *name,
                     const char *serial)
    {
        // All four calls carry the same telephone number, so what tells them apart for the tools
        // is the stored code, not the number.
        dqtest::appendRow(log, {{"CIDDATE", date}, {"CIDTIME", time}, {"CIDTELE", "010-1234-5678"},
                                {"CIDDATA", "01012345678"}, {"CIDSERI", code}, {"CIDNAME", name},
                                {"CIDMODE", "P"}, {"CIDLINE", "회선1x1"}, {"CIDSTAT", "T"}, {"CIDSNUM", serial},
                                {"CIDMEMO", "요약"}});
    }
    // The text passed in follows directly on the fixed keys of [SET], so it must be whole key
    // lines, each with its line end.
    void settings(const char *lines) { folder.write("LOG/DQCALLER.INI", QByteArray("[SET]\r\nCIDIS=3\r\nCIDP1=N\r\nSCRON=N\r\nTOPON=Y\r\n") + lines); }
    // The cell must hold an item, because item() returns null for a cell that was not filled.
    QString cell(TFormDQCallerMain &w, int row, int column) { return w.grid()->item(row, column)->text(); }
    // The memo editor on, customer 12 with a stored memo, and the caller started.
    void startWithTheMemoOf12()
    {
        settings("MEMON=Y\r\n");
        // The file is CP949 with carriage return and line feed; the editor shows the same memo
        // with a plain line feed.
        folder.write("MEMO/DQM-12.TXT", dq::cp949::encode("첫 메모\r\n"));
        caller = std::make_unique<TFormMainDQCaller>(folder.path(), folder.path());
        // A failed ASSERT leaves just this helper, not the test. Callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop before they use an engine that did not start.
        ASSERT_TRUE(caller->StartCallerId());
    }

    // The order of these three matters at the end: the bar goes first, while the recorder and the
    // folder it uses still exist.
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    std::unique_ptr<TFormMainDQCaller> caller;
};

TEST_F(CallerEngineToolsTest, TheMemoEditorFollowsTheSelectedCustomer)
{
    ASSERT_NO_FATAL_FAILURE(startWithTheMemoOf12());
    TFormDQCallerMain &w = *caller->engine();
    QPlainTextEdit *memo = w.memoEditor();

    w.grid()->selectRow(0);
    EXPECT_EQ(w.memoCustomer(), "        12");
    EXPECT_EQ(memo->toPlainText(), "첫 메모\n");
    EXPECT_FALSE(memo->isReadOnly());
    // The keys land where the window put the caret, on the empty line after the stored text; that
    // is why the file later reads "첫 메모\nabc".
    QTest::keyClicks(memo, "abc");
    EXPECT_TRUE(w.memoChanged());
    // The picture is for looking at; nothing checks it.
    w.grab().save(dqtest::buildOutputFolder() + "/caller-engine-memo.png");
    auto *label = w.findChild<QLabel *>("LabelMemoName");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "홍길동");
    w.grid()->selectRow(1); // a change waiting keeps the memo, and the label says whose it is
    EXPECT_EQ(w.memoCustomer(), "        12");
    EXPECT_EQ(label->text(), "홍길동" + CallerCustomers::kPendingNote);
    // Saving writes to customer 12, whose memo is in the editor, although row 1 is the selected
    // one.
    ASSERT_TRUE(w.saveMemo());
    // Saved: the editor takes the selected row (no customer there: off).
    EXPECT_TRUE(w.memoCustomer().isEmpty());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_FALSE(w.memoChanged());
    EXPECT_EQ(CallerCustomers::loadMemo(folder.file("MEMO/DQM-12.TXT")), "첫 메모\nabc");

    // An unknown caller, and a code that names no file, leave the editor off.
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        // Going back to row 0 first loads a memo again, so the next selection really has something
        // to clear.
        w.grid()->selectRow(0);
        w.grid()->selectRow(row);
        EXPECT_TRUE(w.memoCustomer().isEmpty());
        EXPECT_TRUE(memo->isReadOnly());
        EXPECT_TRUE(memo->toPlainText().isEmpty());
        // A read-only editor ignores the keys. Text accepted here would have no customer to be
        // saved for.
        QTest::keyClicks(memo, "x");
        EXPECT_FALSE(w.memoChanged());
    }
    EXPECT_FALSE(QFile::exists(folder.file("MEMO/DQM-.TXT")));
    // The folder still holds one file, so neither the unknown caller nor the code "1/2" left one
    // behind.
    EXPECT_EQ(QDir(folder.file("MEMO")).entryList(QDir::Files), QStringList{"DQM-12.TXT"});
}

// 취소 gives up what was typed: the editor shows the stored memo again, and a later change
// saved stores that memo with the change alone.
// Closing the window (as 종료 does) with a memo being typed asks first; yes stores it.
TEST_F(CallerEngineToolsTest, ClosingTheWindowWithAMemoBeingTypedAsksAndStoresIt)
{
    ASSERT_NO_FATAL_FAILURE(startWithTheMemoOf12());
    caller->show(); // the bar stays: closing the window is not asked as the end of the program
    TFormDQCallerMain &w = *caller->engine();
    w.show();
    w.grid()->selectRow(0);
    ASSERT_EQ(w.memoCustomer(), "        12");
    QTest::keyClicks(w.memoEditor(), "abc");
    // Queues the answer yes for the question that closing will ask; it has to be in place before
    // close().
    messages.answers = {true};
    w.close();
    // Comparing the whole list also proves that the question came just once.
    EXPECT_EQ(messages.questions, QStringList{QStringLiteral("편집중이던 메모창을 저장하겠습니까 ? ")});
    EXPECT_FALSE(w.memoChanged());
    EXPECT_EQ(CallerCustomers::loadMemo(folder.file("MEMO/DQM-12.TXT")), "첫 메모\nabc");
}

TEST_F(CallerEngineToolsTest, CancelShowsTheStoredMemoAgainAndTheNextSaveLeavesTheCancelledTextOut)
{
    ASSERT_NO_FATAL_FAILURE(startWithTheMemoOf12());
    TFormDQCallerMain &w = *caller->engine();
    QPlainTextEdit *memo = w.memoEditor();
    // Finds a button by its caption. It returns null when there is none, which the ASSERT after
    // the two searches catches before the buttons are used.
    auto buttonOf = [&](const QString &caption) -> QPushButton * {
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == caption)
                return b;
        return nullptr;
    };
    QPushButton *save = buttonOf("저장"), *cancel = buttonOf("취소");
    ASSERT_TRUE(save && cancel);

    w.grid()->selectRow(0);
    ASSERT_EQ(w.memoCustomer(), "        12");
    QTest::keyClicks(memo, "abc");
    ASSERT_TRUE(cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(w.memoChanged());
    EXPECT_EQ(w.memoCustomer(), "        12");
    // The editor must hold the stored text exactly, with its final line break, as the next typing
    // starts from there.
    EXPECT_EQ(memo->toPlainText(), "첫 메모\n");
    EXPECT_EQ(w.findChild<QLabel *>("LabelMemoName")->text(), "홍길동");

    QTest::keyClicks(memo, "x");
    ASSERT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(w.memoChanged());
    // With the cancelled "abc" still held somewhere, this would read "abcx" on the second line.
    EXPECT_EQ(CallerCustomers::loadMemo(folder.file("MEMO/DQM-12.TXT")), "첫 메모\nx");
}

TEST_F(CallerEngineToolsTest, TheReceiveTimeColumnShowsAWholeDateAndTimeFromTheStart)
{
    TFormDQCallerMain w(folder.path(), folder.path());
    const QTableWidget *grid = w.grid();
    ASSERT_EQ(grid->horizontalHeaderItem(1)->text(), "수신일시");
    // Measured in the grid's own font, so the check holds for whatever font is in use. The 8
    // pixels leave room for the cell's margins, and the sample includes seconds.
    EXPECT_GE(grid->columnWidth(1), grid->fontMetrics().horizontalAdvance("2026.12.14 13:20:59") + 8);
}

// On an empty log the columns keep the widths they open with (not their titles' widths), and
// those are what is stored; "셀순서 초기화" puts the columns back in order and width at once.
TEST_F(CallerEngineToolsTest, AnEmptyLogKeepsReadableWidthsAndTheResetActsAtOnce)
{
    // SetUp has already logged four calls. The table goes together with the files of the same base
    // name, so that nothing of those calls is left when it is created anew.
    for (const char *f : {"DQCIDT.DBF", "DQCIDT.NSX", "DQCIDT.SMT"})
        QFile::remove(folder.file(f));
    dqtest::createTables(folder.path(), {"DQCIDT.DBF"});
    settings("");
    // Holds the widths of columns 1 to 3 at index 0 to 2.
    int opening[3] = {};
    {
        TFormDQCallerMain w(folder.path(), folder.path());
        w.StartDevices(true);
        w.show();
        ASSERT_EQ(w.grid()->rowCount(), 0);
        for (int c = 1; c <= 3; ++c)
            opening[c - 1] = w.grid()->columnWidth(c);
        EXPECT_GE(opening[0], w.grid()->fontMetrics().horizontalAdvance("2026.12.14 13:20:59") + 8);
        EXPECT_GE(opening[1], w.grid()->fontMetrics().horizontalAdvance("010-1234-5678") + 8);
        // Closing is what stores the layout, so the INI file can be read just after it.
        w.close();
    }
    const dq::IniFile ini(folder.file("LOG/DQCaller7.INI"));
    // LEN is keyed by the shown position. No column has been moved yet, so position and column
    // number are the same here.
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(ini.readString("LEN", QString::number(c), ""), QString::number(opening[c - 1])) << c;

    TFormDQCallerMain w(folder.path(), folder.path());
    w.StartDevices(true);
    w.show();
    QHeaderView *header = w.grid()->horizontalHeader();
    // Both the order and a width are disturbed, because the reset must restore both without a
    // restart.
    header->moveSection(4, 0);
    header->resizeSection(1, 30);
    QAction *reset = nullptr;
    // The item is found by object name, which does not depend on its long caption. Going through
    // the whole list leaves null when it is missing.
    for (QAction *a : w.grid()->findChildren<QAction *>())
        if (a->objectName() == "PopUpReset")
            reset = a;
    ASSERT_NE(reset, nullptr);
    // Triggered directly instead of through a popup menu, which would wait for a user.
    reset->trigger();
    EXPECT_EQ(header->logicalIndex(0), 0);
    EXPECT_EQ(header->sectionSize(1), opening[0]);
}

TEST_F(CallerEngineToolsTest, ACallIsCopiedOnlyForACustomerThatExists)
{
    // TIMON decides the time and place of the copy. With N it keeps the time of its source and
    // sits right after it; with Y it takes the present time and goes to the end.
    for (const char *withNow : {"N", "Y"}) {
        SCOPED_TRACE(withNow);
        settings(QByteArray("TIMON=") + withNow + "\r\n");
        TFormDQCallerMain w(folder.path(), folder.path());
        // The fixed time gives the copy a known serial: 08:05:00.000 on 2026.04.01 becomes
        // c260401-080500000-.
        w.core().clock = [] { return QDateTime(QDate(2026, 4, 1), QTime(8, 5, 0)); };
        QStringList opened;
        CallerCallbacks cb;
        cb.openCustomer = [&](const QString &code, const QString &kind, const QString &phone, const QString &serial) {
            opened << code + "|" + kind + "|" + phone + "|" + serial;
        };
        // Asks the real customer table, so code 99, which is not in it, is refused for the same
        // reason as in use.
        cb.customerExists = [&](const QString &code, const QString &kind) {
            return CallerCustomers::exists(folder.path(), code, kind);
        };
        w.setCallbacks(cb);
        w.StartDevices(true);
        const int before = w.grid()->rowCount();
        w.grid()->selectRow(0);
        QTest::keyClick(w.grid(), Qt::Key_F6);
        ASSERT_EQ(w.grid()->rowCount(), before + 1);
        // The copy becomes the current row, so its place is read from the grid instead of being
        // worked out.
        const int copy = w.grid()->currentRow();
        const QString serial = cell(w, copy, 7);
        EXPECT_NE(serial, "c1");
        EXPECT_TRUE(serial.startsWith("c260401-080500000-"));
        EXPECT_EQ(cell(w, copy, 6), "12");
        EXPECT_EQ(cell(w, copy, 12), "") << "the copy has no memo";
        if (QByteArray(withNow) == "Y") {
            EXPECT_EQ(cell(w, copy, 1), "2026.04.01 08:05");
            EXPECT_EQ(copy, w.grid()->rowCount() - 1);
        } else {
            EXPECT_EQ(cell(w, copy, 1), "2026.03.15 09:30");
            EXPECT_EQ(copy, 1) << "right after its source";
        }
        // The customer opens once, with the serial of the copy and not that of the source. The
        // code arrives padded, although the grid shows "12".
        EXPECT_EQ(opened, QStringList{"        12|P|010-1234-5678|" + serial});
        // Stored as the customer's code is (right-aligned in 10): the customer's own list of
        // calls holds the copy.
        {
            Dataset log;
            ASSERT_TRUE(OpenTableDQCIDT(folder.path(), log, false, false));
            // The copy was appended, so it is the last record whatever place the grid gives it.
            ASSERT_TRUE(log.go(log.recordCount()));
            EXPECT_EQ(log.field("CIDSNUM").trimmed(), serial);
            EXPECT_EQ(log.field("CIDSERI"), "        12");
        }
        // The customer's own call list searches by the padded code; a copy stored as plain "12"
        // would be missing from it.
        QList<CallListLogic::Call> listed;
        ASSERT_TRUE(CallListLogic::load(folder.path(), "P", "        12", listed));
        QStringList whens;
        for (const CallListLogic::Call &c : listed)
            whens << c.when;
        EXPECT_TRUE(whens.contains(cell(w, copy, 1))) << whens.join("|").toStdString();

        // A customer deleted meanwhile: told, nothing copied.
        w.grid()->selectRow(w.grid()->rowCount() - (QByteArray(withNow) == "Y" ? 2 : 1));
        // There are five rows now. With Y the copy is the last one and code 99 is at row 3; with N
        // the copy at row 1 has pushed it to row 4.
        ASSERT_EQ(cell(w, w.grid()->currentRow(), 6), "99");
        QTest::keyClick(w.grid(), Qt::Key_F6);
        EXPECT_EQ(w.grid()->rowCount(), before + 1);
        EXPECT_EQ(messages.messages.last(), "고객번호( 99 )가 존재하지 않아 복사가 안됩니다");
        // A row without customer copies nothing.
        messages.messages.clear();
        // The unknown call c2 is still at row 1 with Y, and at row 2 behind the copy with N.
        w.grid()->selectRow(QByteArray(withNow) == "Y" ? 1 : 2);
        ASSERT_EQ(cell(w, w.grid()->currentRow(), 6), "");
        QTest::keyClick(w.grid(), Qt::Key_F6);
        EXPECT_EQ(w.grid()->rowCount(), before + 1);
        // A row without a customer is passed over silently, unlike a customer that no longer
        // exists.
        EXPECT_TRUE(messages.messages.isEmpty());
        // Take the copy away for the next round.
        Dataset log;
        ASSERT_TRUE(OpenTableDQCIDT(folder.path(), log, false, false));
        // The second round counts on the four rows of SetUp at their old positions. The copy is
        // still the last record, so it can be removed by number.
        ASSERT_TRUE(log.go(log.recordCount()) && log.lockRecord() && log.deleteRecord() && log.unlockRecord() && log.commit());
    }
}

TEST_F(CallerEngineToolsTest, TheDataCheckGivesRepeatedSerialsTheirOwn)
{
    struct Case {
        QStringList serials, after;
        int changed;
    };
    // The added number counts changes over the whole log and does not start again for another
    // serial. After a1 and a2 the repeated b is the third change and becomes b3.
    const Case cases[] = {
        {{"a", "a", "a", "b", "b", "c"}, {"a", "a1", "a2", "b", "b3", "c"}, 3},
        {{"a", "b", "c"}, {"a", "b", "c"}, 0},
        {{"1", "x"}, {"11", "x"}, 1}, // the walk starts from "1"
    };
    for (const Case &c : cases) {
        // The folder is named after the number of changes, so each case needs a different number
        // or two would share one table.
        const QString path = folder.file(QString("check%1").arg(c.changed));
        QDir().mkpath(path);
        dqtest::createTables(path, {"DQCIDT.DBF"});
        Dataset log;
        ASSERT_TRUE(OpenTableDQCIDT(path, log, false, false));
        // Appended out of date order: the walk goes by date.
        for (int i = int(c.serials.size()) - 1; i >= 0; --i)
            dqtest::appendRow(log, {{"CIDDATE", "2026.03.15"}, {"CIDTIME", QString("09:%1").arg(i, 2, 10, QChar('0'))},
                                    {"CIDSNUM", c.serials[i]}});
        QString error;
        EXPECT_EQ(CallerLogTools::renumberRepeatedSerials(log, &error), c.changed);
        EXPECT_TRUE(error.isEmpty());
        QStringList after;
        // The rows were appended last one first, so reading them gives the expected sequence just
        // as long as the table is walked by date.
        for (bool more = log.first(); more && !log.eof(); more = log.next())
            after << log.field("CIDSNUM").trimmed();
        EXPECT_EQ(after, c.after);
    }
}

TEST_F(CallerEngineToolsTest, ItemsOfWindowsNotInThisBuildStayDisabled)
{
    settings("");
    // Registrations are shared by the whole program, so those of an earlier test would otherwise
    // enable the consultation button.
    CallerWindows::clearRegistrations();
    {
        // The bar lends its engine the settings window, the call-log views and the telephony
        // services' dialling and missed-call check.
        TFormMainDQCaller bar(folder.path(), folder.path());
        const QList<QAction *> items = bar.engine()->menuItems();
        for (int i : {0, 2, 4, 6, 7, 8, 11})
            EXPECT_TRUE(items[i]->isEnabled()) << i;
        EXPECT_TRUE(bar.engine()->button(6)->isEnabled()) << "settings window";
        EXPECT_TRUE(bar.engine()->button(4)->isEnabled()) << "copy";
        EXPECT_FALSE(bar.engine()->button(2)->isEnabled()) << "no consultations window";
    }
    {
        TFormDQCallerMain w(folder.path(), folder.path());
        const QList<QAction *> items = w.menuItems();
        ASSERT_EQ(items.size(), 13);
        // The same items that the bar enables are off in a window standing alone, and item 1 with
        // them: they need a tool that somebody has to lend.
        for (int i : {0, 1, 2, 4, 6, 7, 8, 11})
            EXPECT_FALSE(items[i]->isEnabled()) << i;
        // These work from the window's own log or need no other window, so they are on without
        // tools.
        for (int i : {3, 5, 9, 10, 12})
            EXPECT_TRUE(items[i]->isEnabled()) << i;
        EXPECT_FALSE(w.button(2)->isEnabled()) << "no consultations window";
        EXPECT_FALSE(w.button(6)->isEnabled()) << "no settings window";

        CallerEngineTools tools;
        int statistics = 0;
        tools.statistics = [&](QWidget *) { ++statistics; };
        tools.settings = [](QWidget *) { return false; };
        // Tools may arrive after the window is built. The items are enabled again from what is now
        // set, and item 4 then calls the given function.
        w.setTools(tools);
        EXPECT_TRUE(items[4]->isEnabled());
        EXPECT_TRUE(w.button(6)->isEnabled());
        items[4]->trigger();
        EXPECT_EQ(statistics, 1);
    }
    // Delete and Excel follow the user's rights.
    folder.write("LOG/DQSTRING.INI", dqtest::loginRights("DEL=N\r\nPRT=N\r\n"));
    QDir(folder.path()).mkpath("LOG");
    folder.write("LOG/DQUSER.INI", "[PASS]\r\nPassNoUse=N\r\n");
    {
        // A new window is needed because the one above was built before the rights were written.
        TFormDQCallerMain w(folder.path(), folder.path());
        EXPECT_FALSE(w.menuItems()[5]->isEnabled());
        // Item 9 saves the grid as a workbook and falls under the print right, PRT; item 5 deletes
        // and falls under DEL.
        EXPECT_FALSE(w.menuItems()[9]->isEnabled());
    }
}

TEST_F(CallerEngineToolsTest, TheConsultationButtonFillsTheConsultationsWindow)
{
    settings("");
    CallerWindows::clearRegistrations();
    // Registered before the bar is built, so that its engine finds a consultations window. The
    // factory gets the bar as parent, which then owns the window.
    ASSERT_TRUE(CallerWindows::registerWindow(CallerWindows::kConsultations,
                                              [](QWidget *bar) { return new TFormDQFront(bar); }));
    {
        TFormMainDQCaller bar(folder.path(), folder.path());
        TFormDQCallerMain &w = *bar.engine();
        ASSERT_TRUE(bar.StartCallerId());
        EXPECT_TRUE(w.button(2)->isEnabled());
        w.grid()->selectRow(0);
        QTest::keyClick(w.grid(), Qt::Key_F4);
        TFormDQFront *front = bar.consultWindow();
        ASSERT_NE(front, nullptr);
        EXPECT_TRUE(front->isVisible());
        EXPECT_EQ(front->parentWidget(), &bar);
        EXPECT_EQ(front->Caller.phone, "010-1234-5678");
        // The row holds "12", but the consultations window receives the padded code under which
        // the customer is stored.
        EXPECT_EQ(front->Caller.code, "        12");
        EXPECT_EQ(front->Caller.name, "홍길동");
        front->close();
    }
    // Cleared again so that tests that run later do not find this window registered.
    CallerWindows::clearRegistrations();
}

TEST_F(CallerEngineToolsTest, EnterOpensOrStartsTheRecordTheOptionsChoose)
{
    struct Case {
        const char *options;
        int row;
        Qt::Key key;
        const char *done;
    };
    // COPON chooses between a company and a person just for a row without a customer; row 0 opens
    // its customer even with COPON=Y. ENTON=N makes Enter do nothing. F2 on a linked row passes
    // neither number nor serial, since that call already belongs to somebody.
    const Case cases[] = {
        {"COPON=Y\r\n", 1, Qt::Key_Return, "company|01012345678|c2"},
        {"COPON=N\r\n", 1, Qt::Key_Return, "person|01012345678|c2"},
        {"COPON=Y\r\n", 0, Qt::Key_Return, "open|        12|P|c1"},
        {"ENTON=N\r\n", 1, Qt::Key_Return, ""},
        {"", 0, Qt::Key_F2, "person||"}, // a row with a customer starts a blank person
        {"", 1, Qt::Key_F3, "company|01012345678|c2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.options) + " row " + std::to_string(c.row));
        settings(c.options);
        TFormDQCallerMain w(folder.path(), folder.path());
        QStringList done;
        CallerCallbacks cb;
        // The telephone number is left unnamed because these cases compare code, kind and serial.
        cb.openCustomer = [&](const QString &code, const QString &kind, const QString &, const QString &serial) {
            done << "open|" + code + "|" + kind + "|" + serial;
        };
        cb.newPerson = [&](const QString &phone, const QString &serial) { done << "person|" + phone + "|" + serial; };
        cb.newCompany = [&](const QString &phone, const QString &serial) { done << "company|" + phone + "|" + serial; };
        w.setCallbacks(cb);
        w.StartDevices(true);
        w.grid()->selectRow(c.row);
        QTest::keyClick(w.grid(), c.key);
        EXPECT_EQ(done.join(";"), QString::fromUtf8(c.done));
    }
}

TEST_F(CallerEngineToolsTest, TheGridIsSavedAsAWorkbookInDoc)
{
    settings("");
    TFormDQCallerMain w(folder.path(), folder.path());
    w.StartDevices(true);
    // The export form blocks inside trigger() below, so the timer is set beforehand and fires from
    // the form's own event loop. It goes through the top-level windows because the test has no
    // pointer to the form.
    QTimer::singleShot(0, [] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TFormDBF2Excel *>(top); form && form->isVisible()) {
                form->saveWorkbook();
                // The form has to be closed here, or trigger() would not return.
                form->reject();
            }
    });
    w.menuItems()[9]->trigger();
    const QString file = folder.file("DOC/ZORVIN-발신자" + QDate::currentDate().toString("-yy-MM-dd") + ".xlsx");
    dq::ExcelSheet sheet;
    dq::WorkbookError error;
    ASSERT_TRUE(dq::readWorkbookFirstSheet(file, &sheet, &error)) << error.text.toStdString();
    // Row 0 of the sheet holds the column titles, so the first call is in row 1.
    EXPECT_EQ(sheet.text(0, 1), "수신일시");
    EXPECT_EQ(sheet.text(1, 4), "홍길동");
}

// A right click on the log: the window's items, then the grid's font and order reset; the
// user's column order and widths come back at the next start.
TEST_F(CallerEngineToolsTest, TheLogsMenuEndsWithFontAndOrderResetAndItsLayoutIsKept)
{
    settings("");
    {
        // The inner block ends this window before the second one is built, so the layout can reach
        // the second just by way of the file.
        TFormDQCallerMain w(folder.path(), folder.path());
        w.StartDevices(true);
        w.show();
        QTableWidget *grid = w.grid();
        ASSERT_GT(grid->rowCount(), 0);
        const QStringList shown = dqtest::gridMenuTexts(grid);
        // Thirteen items of the window and two of the grid. The keys go on after 9 with letters,
        // so the last two are e and f.
        ASSERT_EQ(shown.size(), 15) << shown.join(u'|').toStdString();
        EXPECT_EQ(shown[0], "&1. 전화걸기 - 현재위치의 고객에게 전화를 겁니다 ( LG U+ 고객만 )");
        EXPECT_EQ(shown[12], "&d. 도 움 말 - 사용법을 간단하게 안내합니다");
        EXPECT_EQ(shown[13], "&e. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다");
        EXPECT_EQ(shown[14], "&f. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다");

        grid->horizontalHeader()->moveSection(4, 0);
        // Still column 4: resizeSection goes by the column's own number, not by the place it was
        // just moved to.
        grid->horizontalHeader()->resizeSection(4, 163);
        w.close();
    }
    const dq::IniFile ini(folder.file("LOG/DQCaller7.INI"));
    // FLD and LEN are stored by shown position. Position 0 now holds the customer name with its
    // width of 163.
    EXPECT_EQ(ini.readString("FLD", "0", ""), "고객명");
    EXPECT_EQ(ini.readString("LEN", "0", ""), "163");
    TFormDQCallerMain w(folder.path(), folder.path());
    w.StartDevices(true);
    // Position 0 shows column 4 again, so the order was rebuilt from the stored title.
    EXPECT_EQ(w.grid()->horizontalHeader()->logicalIndex(0), 4);
    EXPECT_EQ(w.grid()->horizontalHeader()->sectionSize(4), 163);
}

TEST_F(CallerEngineToolsTest, TheBarsButtonShowsTheEngineThenOpensTheLastCaller)
{
    settings("");
    {
        TFormMainDQCaller bar(folder.path(), folder.path());
        ASSERT_TRUE(bar.StartCallerId());
        // Hidden first, so that the click has something visible to do.
        bar.engine()->hide();
        bar.lastCallButton()->click();
        EXPECT_TRUE(bar.engine()->isVisible()) << "before any call the button shows the engine";
        bar.engine()->OnCallArrived(1, 1, {}, "2026.03.16 10:00", "01099998888", {}, {});
        // The line break stays although no name follows, because this number belongs to nobody.
        EXPECT_EQ(bar.lastCallButton()->text(), "010-9999-8888\n");
        // The new call has the latest date, so it is in the last row; column 7 is its serial.
        const QString serial = bar.engine()->grid()->item(bar.engine()->grid()->rowCount() - 1, 7)->text();
        bar.lastCallButton()->click();
        TFormPriMain *person = bar.personWindow();
        ASSERT_TRUE(person->isVisible());
        EXPECT_EQ(person->CallSerial, serial);
        // An unknown caller leads to the person window with the number already filled in and the
        // call's serial attached.
        EXPECT_EQ(person->edit("DQM12")->GetText().trimmed(), "010-9999-8888");
    }
    {
        // A new bar starts without a last caller, so this part does not depend on the one above.
        TFormMainDQCaller bar(folder.path(), folder.path());
        ASSERT_TRUE(bar.StartCallerId());
        bar.engine()->OnCallArrived(1, 1, {}, "2026.03.16 10:05", "01012345678", {}, {});
        const QString serial = bar.engine()->grid()->item(bar.engine()->grid()->rowCount() - 1, 7)->text();
        bar.lastCallButton()->click();
        TFormPriMain *person = bar.personWindow();
        ASSERT_TRUE(person->isVisible());
        // The button now opens the stored record of customer 12 instead of a fresh person.
        EXPECT_EQ(person->edit("DQM05")->GetText().trimmed(), "12");
        EXPECT_EQ(person->edit("DQM01")->GetText().trimmed(), "홍길동");
        EXPECT_EQ(person->CallSerial, serial);
    }
}

TEST_F(CallerEngineToolsTest, ALiveCallFromACustomerClosesWindowsForOneUseAndShowsThePopup)
{
    struct Case {
        const char *options;
        bool dialogOpen;
        const char *number, *buffered;
        const char *done;
    };
    // Closing needs all of these together: AUTGO=Y, an open dialog, a known customer and a live
    // call with nothing in the buffered field. The popup needs just BIGON=Y and comes for
    // strangers too. When both apply, closing comes first, so the popup is not among the windows
    // being closed.
    const Case cases[] = {
        {"AUTGO=Y\r\n", true, "01012345678", "", "close"},
        {"AUTGO=Y\r\n", false, "01012345678", "", ""},   // nothing to close
        {"AUTGO=Y\r\n", true, "01077776666", "", ""},    // not a customer
        {"AUTGO=Y\r\n", true, "01012345678", "B", ""},   // from the device's memory
        {"BIGON=Y\r\n", false, "01077776666", "", "big"},
        {"BIGON=Y\r\nAUTGO=Y\r\n", true, "01012345678", "", "close;big"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.options) + c.number + c.buffered + (c.dialogOpen ? " open" : ""));
        settings(c.options);
        TFormDQCallerMain w(folder.path(), folder.path());
        QStringList done;
        CallerEngineTools tools;
        tools.autoClose = [&](const CallAnnouncement &call, bool test) {
            // A real call must arrive marked as no test.
            EXPECT_FALSE(test);
            EXPECT_EQ(call.code, "12");
            done << "close";
        };
        tools.bigPopup = [&](const CallAnnouncement &) { done << "big"; };
        w.setTools(tools);
        w.StartDevices(true);
        // A plain visible dialog is enough to count as an open window. It is declared after w and
        // so is gone before w.
        QDialog search;
        if (c.dialogOpen)
            search.show();
        w.OnCallArrived(1, 1, {}, "2026.03.16 10:00", c.number, c.buffered, {});
        EXPECT_EQ(done.join(";"), QString::fromUtf8(c.done));
    }
}

TEST_F(CallerEngineToolsTest, TheWindowKeepsItsPlace)
{
    settings("SCRIS=2\r\nMEMOFF=Y\r\nLINIS=06\r\n");
    QPoint place;
    {
        TFormDQCallerMain w(folder.path(), folder.path());
        EXPECT_EQ(w.size(), QSize(477, 249));
        w.show();
        w.move(60, 40);
        // The position is read back instead of taken as 60, 40, since the window system may place
        // the window a little differently.
        place = w.pos();
        w.close();
        EXPECT_FALSE(w.isVisible());
    }
    TFormDQCallerMain again(folder.path(), folder.path());
    // Checked before show(), so the place has to be restored while the window is being built.
    EXPECT_EQ(again.pos(), place);
    EXPECT_TRUE(folder.read("LOG/DQPOSITION.INI").contains("[DQCaller7]"));
}

} // namespace
