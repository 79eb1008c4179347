// Code-value lists in DQWITH.DBF: captions and columns per request, the picker's search and
// choice, the list editor's insert / change / delete rules, the import writing only the
// sheet's rows, and the picker driven offscreen through TxTable::Execute.
#include "MessageRecorder.h"
#include "SchemaTables.h"
#include "TestSupport.h"

#include "Dataset.h"
#include "TxTable.h"
#include "TxTableLogic.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QHeaderView>
#include <QTimer>

#include <gtest/gtest.h>

using dq::TxTableDataLogic;
using dq::TxTableList;
using dq::TxTableLogic;
using dq::xbase::Dataset;

namespace {

const QString kWith = QStringLiteral("DQWITH.DBF");

// Google Test builds a new fixture for each test, so each one starts with its own folder and a
// table without rows. The Dataset objects are locals of the test bodies and helpers, so they are
// gone before the fixture's folder is destroyed.
class TxTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto st = dqtest::createSchemaTable(folder_.path(), kWith);
        // A fatal failure in SetUp makes Google Test skip the test body, so no test runs against a
        // table that was not created.
        ASSERT_TRUE(st) << st.message().toStdString();
    }

    // Appends one row per entry: column `column` gets the entry, `other` gets "X<n>".
    void fill(const QString &column, const QStringList &entries, const QString &other = QString(),
              const QStringList &seconds = {})
    {
        // Works through a Dataset of its own, which is closed before the test opens another one.
        // The ASSERT macros here leave only this helper; the calling test goes on after a failure,
        // which is still reported.
        Dataset t;
        dqtest::openTable(t, folder_.path(), kWith);
        for (int i = 0; i < entries.size(); ++i) {
            ASSERT_TRUE(t.appendBlank());
            ASSERT_TRUE(t.setField(column, entries[i]));
            if (!other.isEmpty())
                ASSERT_TRUE(t.setField(other, QStringLiteral("X%1").arg(i + 1)));
            // The kind column is fixed to DQB0212, so `seconds` makes sense only together with
            // DQB0211 as `column`. It may be shorter than `entries`; the remaining rows keep a
            // blank kind.
            if (i < seconds.size())
                ASSERT_TRUE(t.setField(QStringLiteral("DQB0212"), seconds[i]));
            // Each row is unlocked and committed before the next append, so readers that open the
            // table later find finished rows.
            ASSERT_TRUE(t.unlockRecord());
            ASSERT_TRUE(t.commit());
        }
        t.close();
    }

    // The column's entries in record order, trailing blanks removed.
    QStringList column(const QString &name)
    {
        // Reads through a second Dataset while the test may still have its own open, so the result
        // shows what was written to the table and not what a TxTableLogic holds in memory.
        Dataset t;
        dqtest::openTable(t, folder_.path(), kWith);
        QStringList out;
        // Blank rows stay in the result as empty strings, so positions match record positions and
        // the blanks left by insert and delete can be checked. trimmed() removes leading blanks
        // too, so this helper cannot show whether an entry was stored with them.
        for (bool more = t.first(); more && !t.eof(); more = t.next())
            out << t.field(name).trimmed();
        return out;
    }

    uint32_t tableRows()
    {
        Dataset t;
        dqtest::openTable(t, folder_.path(), kWith);
        return t.recordCount();
    }

    void openWith(Dataset &t) { dqtest::openTable(t, folder_.path(), kWith); }

    dqtest::TempProgramFolder folder_;
    // Collects the messages and questions raised during a test in place of a user. Tests that
    // expect a question put the replies into `answers` beforehand.
    dqtest::MessageRecorder messages_;
};

// Needs no fixture: the list description comes from the request name alone, before any table is
// opened.
TEST(TxTableList, RequestsGiveTheirColumnsAndCaptions)
{
    // The lower-case request shows that case is ignored and column names come out in upper case.
    // DQB021 is the one request here that splits into two columns, with 1 and 2 appended to its
    // name. Captions begin with a blank, and requests without a caption of their own share a
    // general one.
    struct Case {
        const char *request;
        const char *column1;
        const char *column2;
        const char *caption;
    } cases[] = {
        {"DQM26", "DQM26", "", " 직책"},
        {"DQM04", "DQM04", "", " 분류"},
        {"dqb021", "DQB0211", "DQB0212", " 금전적요"},
        {"DQB022", "DQB022", "", " 예금적요"},
        {"DQFRONT13", "DQFRONT13", "", " 기타사항2"},
        {"DQFRONT09", "DQFRONT09", "", " 처 리 자"},
        {"DQM62", "DQM62", "", " 테이블"},  // purchase route: no caption of its own
        {"DQMS04", "DQMS04", "", " 테이블"},
    };
    for (const Case &c : cases) {
        const TxTableList list = TxTableList::forField(QString::fromUtf8(c.request));
        EXPECT_EQ(list.column1, QString::fromUtf8(c.column1)) << c.request;
        EXPECT_EQ(list.column2, QString::fromUtf8(c.column2)) << c.request;
        EXPECT_EQ(list.caption, QString::fromUtf8(c.caption)) << c.request;
        // `*c.column2` is the first character of the expected name, which is zero for an empty
        // string, so two columns are expected exactly where a second name is given.
        EXPECT_EQ(list.twoColumns(), *c.column2 != 0) << c.request;
    }
}

TEST_F(TxTableTest, SearchFindsContainedOrLeadingTextAndRowNumbers)
{
    QStringList entries;
    for (int i = 1; i <= 15; ++i)
        entries << QStringLiteral("항목%1").arg(i);
    // Zero-based rows 2, 6 and 9 get titles. Row 2 contains the text of row 6 without beginning
    // with it, which separates the two ways of matching.
    entries[2] = QStringLiteral("부과장");
    entries[6] = QStringLiteral("과장");
    entries[9] = QStringLiteral("차장");
    fill(QStringLiteral("DQM26"), entries);

    Dataset t;
    openWith(t);
    TxTableLogic rows(&t, TxTableList::forField(QStringLiteral("DQM26")));
    ASSERT_TRUE(rows.load());
    ASSERT_EQ(rows.rowCount(), 15);
    // Rows are counted from 0 but shown from 1, right-aligned to four characters: row 11 gives two
    // blanks and 12.
    EXPECT_EQ(TxTableLogic::seqText(11), QStringLiteral("  12"));

    // A slash asks for a row number and ignores `from`: /3 started at row 5 still gives row 2,
    // while /0 and /99 give the row count, 15. Text searches include the row `from` and do not
    // wrap round: "과장" from 7 finds nothing although row 6 matches. "항목1" from 1 stops at row 10,
    // which holds "항목11", because row 9 was replaced by "차장".
    struct Case {
        const char *text;
        int from;
        bool beginsOnly;
        int expected; // 15: past the last row
    } cases[] = {
        {"/12", 0, false, 11},     {" /3 ", 5, false, 2},     {"/99", 0, false, 15},
        {"/0", 0, false, 15},      {"과장", 0, false, 2},     {"과장", 0, true, 6},
        {" 과장 ", 3, false, 6},   {"과장", 7, false, 15},    {"차", 0, true, 9},
        {"없는말", 0, false, 15},  {"항목1", 0, false, 0},    {"항목1", 1, false, 10},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rows.search(QString::fromUtf8(c.text), c.from, c.beginsOnly), c.expected)
            << c.text << " from " << c.from;
}

TEST_F(TxTableTest, ChoiceGivesTrimmedEntryAndTheKindOfCashBookSummaries)
{
    // The second entry has a leading blank so that trimming on choice can be seen. DQM26 is filled
    // with X1 to X3 to give the second list something to choose from in the same records.
    fill(QStringLiteral("DQB0211"), {QStringLiteral("급여"), QStringLiteral(" 이자"), QStringLiteral("식대")},
         QStringLiteral("DQM26"), {QStringLiteral("수입"), QStringLiteral("수입"), QStringLiteral("지출")});

    Dataset t;
    openWith(t);
    TxTableLogic summaries(&t, TxTableList::forField(QStringLiteral("DQB021")));
    ASSERT_TRUE(summaries.load());
    QString value, value2;
    ASSERT_TRUE(summaries.choose(1, value, value2));
    EXPECT_EQ(value, QStringLiteral("이자"));
    EXPECT_EQ(value2, QStringLiteral("수입"));
    ASSERT_TRUE(summaries.choose(2, value, value2));
    EXPECT_EQ(value, QStringLiteral("식대"));
    EXPECT_EQ(value2, QStringLiteral("지출"));

    // A second list works on the same open Dataset; each TxTableLogic loads its own column.
    TxTableLogic titles(&t, TxTableList::forField(QStringLiteral("DQM26")));
    ASSERT_TRUE(titles.load());
    ASSERT_TRUE(titles.choose(0, value, value2));
    EXPECT_EQ(value, QStringLiteral("X1"));
    // value2 still held the kind from the choice before, so a one-column list has to clear it and
    // not merely leave it alone.
    EXPECT_TRUE(value2.isEmpty());
    // Three rows are numbered 0 to 2, so 3 is the first position past the end.
    EXPECT_FALSE(titles.choose(3, value, value2));
}

TEST_F(TxTableTest, InsertMovesLaterEntriesDownAndDeleteMovesThemUp)
{
    fill(QStringLiteral("DQM26"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
         QStringLiteral("DQM04"));
    Dataset t;
    openWith(t);
    TxTableLogic rows(&t, TxTableList::forField(QStringLiteral("DQM26")));
    ASSERT_TRUE(rows.load());
    // The editor works on the loaded list and keeps the viewing, adding or changing state on top
    // of it, so load() has to come first.
    TxTableDataLogic editor(&rows);
    EXPECT_EQ(editor.modeCaption(), QStringLiteral("자료조회"));

    // On B: a blank below it, C moved down, one row more; the other list untouched.
    EXPECT_EQ(editor.addBlank(1), 2);
    EXPECT_EQ(editor.mode(), TxTableDataLogic::Mode::Adding);
    EXPECT_EQ(editor.modeCaption(), QStringLiteral("신규입력"));
    EXPECT_EQ(column(QStringLiteral("DQM26")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QString(), QStringLiteral("C")}));
    // A list is one column of records shared with other lists. Inserting therefore shifts values
    // within DQM26 only, and the record added at the end shows up as a blank in DQM04.
    EXPECT_EQ(column(QStringLiteral("DQM04")),
              (QStringList{QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("X3"), QString()}));
    EXPECT_EQ(tableRows(), 4u);

    // Deleting the blank: C moves back up, the last row becomes blank, the table keeps its rows.
    // The question is the window's; the rules remove without asking.
    editor.cancel();
    // cancel() only ends the adding state and leaves the blank in the table. Row 2 is therefore
    // still the blank here; had cancel() taken it out, the removal below would hit C.
    EXPECT_TRUE(editor.removeRefusal(2).isEmpty());
    EXPECT_EQ(TxTableDataLogic::kRemoveQuestion, QStringLiteral("확실히 삭제하겠습니까 ?"));
    EXPECT_TRUE(editor.remove(2));
    EXPECT_TRUE(messages_.questions.isEmpty());
    EXPECT_EQ(column(QStringLiteral("DQM26")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QString()}));
    // Removing the whole record would have taken X3 out of this list as well, which is why a
    // delete shifts values and leaves the record count alone.
    EXPECT_EQ(column(QStringLiteral("DQM04")),
              (QStringList{QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("X3"), QString()}));
    EXPECT_EQ(tableRows(), 4u);

    // Insert at the end and on an empty position of the top.
    EXPECT_EQ(editor.addBlank(3), 4);
    // The blank already at the end is not reused: each insert adds one record, here the fifth.
    EXPECT_EQ(tableRows(), 5u);
    editor.cancel();
    // -1 stands for no current row. The blank then goes to the top and the other entries move down
    // by one, which makes six records.
    EXPECT_EQ(editor.addBlank(-1), 0);
    EXPECT_EQ(column(QStringLiteral("DQM26")),
              (QStringList{QString(), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QString(),
                           QString()}));
}

TEST_F(TxTableTest, ChangeWritesTheRowCutToItsWidthAndMovesOn)
{
    fill(QStringLiteral("DQB0211"), {QStringLiteral("급여"), QStringLiteral("이자")}, QString(),
         {QStringLiteral("수입"), QStringLiteral("수입")});
    Dataset t;
    openWith(t);
    TxTableLogic rows(&t, TxTableList::forField(QStringLiteral("DQB021")));
    ASSERT_TRUE(rows.load());
    TxTableDataLogic editor(&rows);

    // save() is called after beginChange() has put the editor into the changing state, and a
    // successful save returns it to viewing. That is why the second change below begins anew.
    ASSERT_TRUE(editor.beginChange(0));
    EXPECT_EQ(editor.modeCaption(), QStringLiteral("자료수정"));
    // 12 bytes: the seventh Korean character does not fit and is not split.
    EXPECT_EQ(editor.save(0, QStringLiteral("가나다라마바사"), QStringLiteral("지출")), 1);
    EXPECT_FALSE(editor.editing());
    // The list in memory holds the cut text as well, so what is displayed equals what is stored.
    // At two bytes a character, six characters fill the 12 bytes and seven would need 14.
    EXPECT_EQ(rows.entry(0), QStringLiteral("가나다라마바"));
    EXPECT_EQ(column(QStringLiteral("DQB0211")).first(), QStringLiteral("가나다라마바"));
    EXPECT_EQ(column(QStringLiteral("DQB0212")).first(), QStringLiteral("지출"));

    // At the last row the editor stays on it.
    ASSERT_TRUE(editor.beginChange(1));
    // Row 1 is the last of two, so the row to go to next is again 1 and not 2.
    EXPECT_EQ(editor.save(1, QStringLiteral("배당"), QStringLiteral("수입")), 1);
    EXPECT_EQ(column(QStringLiteral("DQB0211")).last(), QStringLiteral("배당"));
}

TEST_F(TxTableTest, DeleteOnAnEmptyTableIsRefusedWithAMessage)
{
    Dataset t;
    openWith(t);
    TxTableLogic rows(&t, TxTableList::forField(QStringLiteral("DQM04")));
    // An empty table is a valid list: load() succeeds, and it is the later operations that refuse.
    ASSERT_TRUE(rows.load());
    TxTableDataLogic editor(&rows);
    // The refusal comes back as text and nothing is shown, which the empty message and question
    // lists below confirm. Showing it is left to the window.
    EXPECT_EQ(editor.removeRefusal(0), QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    EXPECT_FALSE(editor.remove(0));
    EXPECT_TRUE(messages_.messages.isEmpty());
    EXPECT_TRUE(messages_.questions.isEmpty());
    EXPECT_FALSE(editor.beginChange(0));
}

TEST_F(TxTableTest, InsertIsRefusedWhenTheTableIsFull)
{
    {
        // The inner block ends this Dataset's life before the test opens the table again. The rows
        // are committed once after the loop, as nothing reads them in between.
        Dataset t;
        openWith(t);
        for (int i = 0; i < dq::kTxTableMaxRows; ++i) {
            ASSERT_TRUE(t.appendBlank());
            ASSERT_TRUE(t.unlockRecord());
        }
        ASSERT_TRUE(t.commit());
    }
    Dataset t;
    openWith(t);
    TxTableLogic rows(&t, TxTableList::forField(QStringLiteral("DQM04")));
    ASSERT_TRUE(rows.load());
    TxTableDataLogic editor(&rows);
    // -1 tells the caller that no row was added. The editor has to stay in the viewing state, or a
    // later save would go to a row that does not exist.
    EXPECT_EQ(editor.addBlank(5), -1);
    EXPECT_FALSE(editor.editing());
    // The limit is spelled out in this text while the loop above uses kTxTableMaxRows, so a change
    // to the limit concerns both.
    EXPECT_EQ(rows.errorText(), QStringLiteral("테이블에는 1,999개까지만 등록할 수 있습니다.\r\r확인 후 다시 작업바랍니다."));
    EXPECT_TRUE(messages_.messages.isEmpty());
    EXPECT_EQ(rows.rowCount(), dq::kTxTableMaxRows);
    // The record count shows that the limit is checked before anything is appended.
    EXPECT_EQ(t.recordCount(), uint32_t(dq::kTxTableMaxRows));
}

TEST_F(TxTableTest, ImportReplacesTheSheetsRowsBlanksTheNextAndAppendsWhereTheTableIsShort)
{
    QStringList eight;
    for (int i = 1; i <= 8; ++i)
        eight << QStringLiteral("옛%1").arg(i);
    fill(QStringLiteral("DQM04"), eight, QStringLiteral("DQM26"));

    Dataset t;
    openWith(t);
    TxTableLogic rows(&t, TxTableList::forField(QStringLiteral("DQM04")));
    // Five sheet rows against eight table rows. The second sheet column must have no effect, since
    // DQM04 is a one-column list. importRows() is called without a load() before it.
    QList<QStringList> sheet;
    for (int i = 1; i <= 5; ++i)
        sheet << QStringList{QStringLiteral("새%1").arg(i), QStringLiteral("무시")};
    std::vector<int> progress;
    // Progress is reported once per sheet row, counted from 1, with the sheet's row count as the
    // total.
    ASSERT_TRUE(rows.importRows(sheet, [&](int done, int total) {
        EXPECT_EQ(total, 5);
        progress.push_back(done);
    }));
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5}));
    // Entries 1 to 5 replaced; entry 6 (right after the last imported one) blank, 7 and 8 kept.
    EXPECT_EQ(column(QStringLiteral("DQM04")),
              (QStringList{QStringLiteral("새1"), QStringLiteral("새2"), QStringLiteral("새3"), QStringLiteral("새4"),
                           QStringLiteral("새5"), QString(), QStringLiteral("옛7"), QStringLiteral("옛8")}));
    EXPECT_EQ(column(QStringLiteral("DQM26")).first(), QStringLiteral("X1"));

    // A longer sheet appends rows; two-column lists take the second sheet column as the kind.
    TxTableLogic summaries(&t, TxTableList::forField(QStringLiteral("DQB021")));
    QList<QStringList> ten;
    for (int i = 1; i <= 10; ++i)
        ten << QStringList{QStringLiteral("적요%1").arg(i), i % 2 ? QStringLiteral("수입") : QStringLiteral("지출")};
    ASSERT_TRUE(summaries.importRows(ten));
    // Ten sheet rows against eight records append two. With no record after the last imported one
    // there is nothing to blank, and none is added for it, so the count is 10 and not 11.
    EXPECT_EQ(t.recordCount(), 10u);
    EXPECT_EQ(column(QStringLiteral("DQB0211")).last(), QStringLiteral("적요10"));
    EXPECT_EQ(column(QStringLiteral("DQB0212")).mid(0, 2), (QStringList{QStringLiteral("수입"), QStringLiteral("지출")}));
    // From the eighth record on, DQM04 keeps its own entry and is blank in the two appended
    // records.
    EXPECT_EQ(column(QStringLiteral("DQM04")).mid(7), (QStringList{QStringLiteral("옛8"), QString(), QString()}));
}

// ---- Offscreen: the picker through TxTable::Execute -----------------------------------------------

// Runs `step` on the picker once it is shown modally.
void whenPickerShown(const std::function<void(TFormDQTable *)> &step)
{
    // Has to be called before Execute, which blocks in the picker's modal loop; the queued timer
    // then fires inside that loop. `step` is captured by copy because this function has returned
    // by then.
    QTimer::singleShot(0, [step] {
        auto *picker = qobject_cast<TFormDQTable *>(QApplication::activeModalWidget());
        if (!picker) {
            ADD_FAILURE() << "picker not shown";
            // Whatever other modal window is up gets closed, since otherwise its loop would keep
            // the test waiting for ever.
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        // The step itself has to end the picker, by choosing or cancelling, or Execute does not
        // return.
        step(picker);
    });
}

TEST_F(TxTableTest, PickerReturnsTheEntryTheUserSearchedAndChose)
{
    fill(QStringLiteral("DQM26"),
         {QStringLiteral("사원"), QStringLiteral("부과장"), QStringLiteral("과장"), QStringLiteral("  차장  ")});

    // Row number search, then Enter in the grid.
    whenPickerShown([](TFormDQTable *picker) {
        EXPECT_EQ(picker->windowTitle(), QStringLiteral(" 직책"));
        EXPECT_EQ(picker->EditSeek->text(), QStringLiteral(" "));
        // Grid column 2 shows the kind and is hidden for one-column lists.
        EXPECT_TRUE(picker->Grid->isColumnHidden(2));
        picker->EditSeek->setText(QStringLiteral("/4"));
        // Enter in the search box with text in it searches and moves the current row without
        // closing the picker: /4 gives row 3. Enter in the grid is what chooses.
        QTest::keyClick(picker->EditSeek, Qt::Key_Return);
        EXPECT_EQ(picker->currentRow(), 3);
        QTest::keyClick(picker->Grid, Qt::Key_Return);
    });
    TxTable pick;
    ASSERT_TRUE(pick.Execute(QStringLiteral("DQM26")));
    EXPECT_EQ(pick.Value, QStringLiteral("차장"));
    EXPECT_TRUE(pick.Value2.isEmpty());

    // Leading match ticked: "과장" skips "부과장"; the tick is remembered.
    whenPickerShown([](TFormDQTable *picker) {
        // Without the tick the search would accept row 1, which contains the text; with it the
        // first match is row 2.
        picker->CheckNoSeek->setChecked(true);
        picker->EditSeek->setText(QStringLiteral("과장"));
        QTest::keyClick(picker->EditSeek, Qt::Key_Return);
        EXPECT_EQ(picker->currentRow(), 2);
        picker->BtnSelect->click();
    });
    ASSERT_TRUE(pick.Execute(QStringLiteral("DQM26")));
    EXPECT_EQ(pick.Value, QStringLiteral("과장"));
    EXPECT_EQ(xReadString(QStringLiteral("DQTable"), QStringLiteral("NOSEEK"), QStringLiteral("N")),
              QStringLiteral("Y"));

    // Arrow keys outside the grid move one row; Esc cancels.
    whenPickerShown([](TFormDQTable *picker) {
        // This is a new picker window, so the tick can only come from the stored setting.
        EXPECT_TRUE(picker->CheckNoSeek->isChecked());
        QTest::keyClick(picker->EditSeek, Qt::Key_Down);
        EXPECT_EQ(picker->currentRow(), 1);
        // Offscreen, the window may not become active, and then no widget reports focus. The focus
        // is therefore only required when the window is active.
        EXPECT_TRUE(picker->Grid->hasFocus() || !picker->isActiveWindow());
        picker->BtnCancel->click();
    });
    EXPECT_FALSE(pick.Execute(QStringLiteral("DQM26")));
    // The same TxTable object still held "과장" from the run before, so a cancelled run has to clear
    // the value.
    EXPECT_TRUE(pick.Value.isEmpty());
}

TEST_F(TxTableTest, PickerReturnsTheSummaryAndItsKindForCashBookSummaries)
{
    fill(QStringLiteral("DQB0211"), {QStringLiteral("급여"), QStringLiteral("이자"), QStringLiteral("식대")},
         QString(), {QStringLiteral("수입"), QStringLiteral("수입"), QStringLiteral("지출")});
    whenPickerShown([](TFormDQTable *picker) {
        EXPECT_EQ(picker->windowTitle(), QStringLiteral(" 금전적요"));
        EXPECT_FALSE(picker->Grid->isColumnHidden(2));
        picker->EditSeek->setText(QStringLiteral("이자"));
        // The first Enter finds row 1 and leaves the picker open. Emptying the box does not move
        // the row, so the second Enter returns row 1 with its kind.
        QTest::keyClick(picker->EditSeek, Qt::Key_Return);
        // Enter in a box emptied again chooses the current row.
        picker->EditSeek->setText(QString());
        QTest::keyClick(picker->EditSeek, Qt::Key_Return);
    });
    TxTable pick;
    ASSERT_TRUE(pick.Execute(QStringLiteral("DQB021")));
    EXPECT_EQ(pick.Value, QStringLiteral("이자"));
    EXPECT_EQ(pick.Value2, QStringLiteral("수입"));
}

TEST_F(TxTableTest, ExecuteTellsTheUserWhenTheTableIsMissing)
{
    // No picker step is queued, because Execute has to return before any picker is shown. The user
    // gets exactly one message.
    QFile::remove(folder_.file(kWith));
    TxTable pick;
    EXPECT_FALSE(pick.Execute(QStringLiteral("DQM04")));
    EXPECT_EQ(messages_.messages.size(), 1);
}

// The editor opened from the picker: a blank entry added and filled with F2 / typing / Enter,
// and the picker shows it afterwards.
TEST_F(TxTableTest, EditorFromThePickerAddsAnEntryThePickerThenOffers)
{
    fill(QStringLiteral("DQM04"), {QStringLiteral("VIP"), QStringLiteral("일반")});
    whenPickerShown([](TFormDQTable *picker) {
        // The editor runs in a modal loop nested in the picker's. Its step is queued before
        // BtnData is clicked, because that click does not return until the editor closes.
        QTimer::singleShot(0, [] {
            auto *editor = qobject_cast<TFormDQTableData *>(QApplication::activeModalWidget());
            if (!editor) {
                ADD_FAILURE() << "editor not shown";
                QApplication::activeModalWidget()->close();
                return;
            }
            EXPECT_EQ(editor->GroupEntry->title(), QStringLiteral("자료조회"));
            EXPECT_FALSE(editor->EditValue->isEnabled());
            EXPECT_EQ(editor->EditValue->text(), QStringLiteral("VIP"));
            // Row 0 is current, so the blank is inserted as row 1 and becomes the current row.
            editor->BtnAdd->click();
            EXPECT_EQ(editor->GroupEntry->title(), QStringLiteral("신규입력"));
            EXPECT_EQ(editor->currentRow(), 1);
            // The grid and the delete button are locked while adding, so the row being filled
            // cannot be changed or removed under the entry box.
            EXPECT_FALSE(editor->Grid->isEnabled());
            EXPECT_FALSE(editor->BtnDelete->isEnabled());
            EXPECT_TRUE(editor->BtnSave->isEnabled());
            editor->EditValue->setText(QStringLiteral("우수"));
            QTest::keyClick(editor->EditValue, Qt::Key_Return);
            EXPECT_EQ(editor->GroupEntry->title(), QStringLiteral("자료조회"));
            // Enter saves row 1 and moves on to row 2, where the entry pushed down by the insert
            // now stands.
            EXPECT_EQ(editor->currentRow(), 2);
            EXPECT_EQ(editor->EditValue->text(), QStringLiteral("일반"));
            editor->reject();
        });
        picker->BtnData->click();
        // Reached once the editor has closed. Three rows show that the picker has taken over the
        // editor's change without being opened again.
        EXPECT_EQ(picker->Grid->model()->rowCount(), 3);
        picker->setCurrentRow(1);
        picker->BtnSelect->click();
    });
    TxTable pick;
    ASSERT_TRUE(pick.Execute(QStringLiteral("DQM04")));
    EXPECT_EQ(pick.Value, QStringLiteral("우수"));
    EXPECT_EQ(column(QStringLiteral("DQM04")),
              (QStringList{QStringLiteral("VIP"), QStringLiteral("우수"), QStringLiteral("일반")}));
}

// Rules that fail leave the text for the window and show nothing themselves: a missing
// table, a missing column, a row the table cannot take.
TEST_F(TxTableTest, FailuresLeaveTheirTextWithoutAWindow)
{
    Dataset closed;
    // The Dataset was never opened. Constructing the list on it is harmless; the failure appears
    // at load().
    TxTableLogic notOpen(&closed, TxTableList::forField(QStringLiteral("DQM04")));
    EXPECT_FALSE(notOpen.load());
    EXPECT_EQ(notOpen.errorText(), QStringLiteral("테이블(DQWITH.DBF)을 열 수 없습니다."));

    Dataset t;
    openWith(t);
    // forField() takes an unknown name as it is, so the missing column is noticed only when the
    // table is used.
    TxTableLogic unknown(&t, TxTableList::forField(QStringLiteral("NOSUCH")));
    EXPECT_FALSE(unknown.load());
    EXPECT_EQ(unknown.errorText(), QStringLiteral("테이블(DQWITH.DBF)에 [NOSUCH] 항목이 없습니다."));
    // An insert on a list that failed to load checks the column as well and returns -1 with the
    // same text.
    EXPECT_EQ(unknown.insertBlankAfter(0), -1);
    EXPECT_EQ(unknown.errorText(), QStringLiteral("테이블(DQWITH.DBF)에 [NOSUCH] 항목이 없습니다."));

    // A row outside the list fails with nothing to tell, even after an earlier failure.
    TxTableLogic titles(&t, TxTableList::forField(QStringLiteral("DQM26")));
    ASSERT_TRUE(titles.load());
    EXPECT_TRUE(titles.errorText().isEmpty());
    // The table is empty, so row 3 lies outside the list. The caller gets false with an empty text
    // and so has nothing to display.
    EXPECT_FALSE(titles.writeRow(3, QStringLiteral("과장")));
    EXPECT_TRUE(titles.errorText().isEmpty());
    EXPECT_TRUE(messages_.messages.isEmpty());
}

// Opens the editor from the DQM04 picker, runs `step` in it and closes both.
void inEditor(const std::function<void(TFormDQTableData *)> &step)
{
    whenPickerShown([step](TFormDQTable *picker) {
        QTimer::singleShot(0, [step] {
            auto *editor = qobject_cast<TFormDQTableData *>(QApplication::activeModalWidget());
            if (!editor) {
                ADD_FAILURE() << "editor not shown";
                QApplication::activeModalWidget()->close();
                return;
            }
            step(editor);
            // An ASSERT that fails inside `step` leaves only that lambda, so the editor is still
            // closed here and the test cannot hang.
            editor->reject();
        });
        picker->BtnData->click();
        // Rejecting the picker makes Execute return false, which is what the check at the end of
        // this helper expects.
        picker->reject();
    });
    TxTable pick;
    EXPECT_FALSE(pick.Execute(QStringLiteral("DQM04")));
}

// "자료삭제[F4]" in the editor: the window asks, and only a yes removes the entry; on an empty
// list it tells the user there is nothing to delete.
TEST_F(TxTableTest, EditorAsksBeforeDeletingAndRefusesOnAnEmptyList)
{

    // The table has no rows yet, so the click leads to the message and no question is asked.
    inEditor([](TFormDQTableData *editor) { editor->BtnDelete->click(); });
    EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.")});
    EXPECT_TRUE(messages_.questions.isEmpty());

    messages_.messages.clear();
    fill(QStringLiteral("DQM04"), {QStringLiteral("VIP"), QStringLiteral("일반")});
    inEditor([this](TFormDQTableData *editor) {
        // The replies are used in order: no to the first question, yes to the second. Both clicks
        // act on row 0, where the editor opens; after the yes "일반" moves up and the last record
        // becomes blank.
        messages_.answers = {false, true};
        editor->BtnDelete->click();
        EXPECT_EQ(column(QStringLiteral("DQM04")), (QStringList{QStringLiteral("VIP"), QStringLiteral("일반")}));
        editor->BtnDelete->click();
        EXPECT_EQ(column(QStringLiteral("DQM04")), (QStringList{QStringLiteral("일반"), QString()}));
    });
    EXPECT_EQ(messages_.questions, (QStringList(2, QStringLiteral("확실히 삭제하겠습니까 ?"))));
    EXPECT_TRUE(messages_.messages.isEmpty());
}

// In the viewing state the entry box is grey and its entry stays readable: the text drawn is
// black, well apart from the grey it stands on.
TEST_F(TxTableTest, EditorsViewingEntryIsReadable)
{
    fill(QStringLiteral("DQM04"), {QStringLiteral("VIP")});
    inEditor([](TFormDQTableData *editor) {
        ASSERT_FALSE(editor->EditValue->isEnabled()) << "viewing";
        // The Disabled colour group is read explicitly, since that is the one used to draw the box
        // while it is not enabled.
        const QPalette p = editor->EditValue->palette();
        const QColor text = p.color(QPalette::Disabled, QPalette::Text);
        const QColor base = p.color(QPalette::Disabled, QPalette::Base);
        EXPECT_EQ(base, QColor(Qt::lightGray));
        // Grey values run from 0 to 255. Light grey is 192 and black 0, a difference of 192; a
        // medium grey text of 128 would differ by only 64 and fail.
        EXPECT_GT(std::abs(qGray(base.rgb()) - qGray(text.rgb())), 128) << "contrast";
    });
}

// The editor keeps the user's column order and widths: its layout is laid once the table has
// given the grid its columns.
TEST_F(TxTableTest, EditorKeepsTheUsersColumnOrder)
{
    fill(QStringLiteral("DQM04"), {QStringLiteral("VIP"), QStringLiteral("일반")});
    inEditor([](TFormDQTableData *editor) {
        // moveSection() takes visual positions while resizeSection() takes the logical column, so
        // both calls act on column 1 even after it has moved to the front.
        editor->Grid->horizontalHeader()->moveSection(1, 0);
        editor->Grid->horizontalHeader()->resizeSection(1, 153);
    });
    // The second call goes through a new picker and a new editor, so order and width must have
    // been stored when the first editor closed. Closing with reject() is enough for that.
    inEditor([](TFormDQTableData *editor) {
        EXPECT_EQ(editor->Grid->horizontalHeader()->logicalIndex(0), 1);
        EXPECT_EQ(editor->Grid->horizontalHeader()->sectionSize(1), 153);
    });
}

} // namespace
