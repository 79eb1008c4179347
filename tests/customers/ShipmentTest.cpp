// Serial-number shipments: the search column, the screen titles and a dealer's shipment
// window offscreen (entered, moved to another dealer).
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "customers/transactions/DQModelLogic.h"
#include "customers/transactions/uDQModelMain.h"

#include "Dataset.h"
#include "IniFile.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Tests the shipment rules in DQModelLogic directly, then the windows that use them, driven mostly
// by key presses: entry, change of dealer, search, sorting and input mode. Each test has its own
// temporary program folder, so tables and DQMODEL.INI start fresh. Rows are written by saveRow,
// importRow or the dealer window and checked by seeks, filters or newly opened windows. A dealer
// window gets its DealerCode before show, and RowCount then tells how many rows that dealer has.
TEST(ShipmentRules, SearchColumnAndTitles)
{
    dqtest::TempProgramFolder folder;
    Shipment s;
    s.firstSerial = "SN 0001";
    s.model = "AB 100";
    s.standard = "64 GB";
    s.importer = "한국 수입";
    s.dealerName = "대리점 1";
    s.mapSerial = "M 9";
    // Six fields are joined in the order they are set above, with inner spaces removed as well, so
    // "SN 0001" becomes SN0001.
    EXPECT_EQ(DQModelLogic::searchColumn(s), "SN0001AB10064GB한국수입대리점1M9");
    EXPECT_EQ(DQModelLogic::title(4), "모 델 명");
    // The INI file lies in LOG, so the directory has to exist before the first write.
    QDir().mkpath(folder.file("LOG"));
    dq::IniFile ini(xProgramLogPath("DQMODEL.INI"));
    // CHK04 switches column 4 to its alternative title, which is 기 기 명 until FLD04 supplies a
    // text. Each write shows in the very next call, so the title is not kept from an earlier one.
    ini.writeString("FORM", "CHK04", "Y");
    EXPECT_EQ(DQModelLogic::title(4), "기 기 명");
    ini.writeString("FORM", "FLD04", "기종");
    EXPECT_EQ(DQModelLogic::title(4), "기종");
    EXPECT_EQ(DQModelLogic::title(5), "제품사양");
    EXPECT_FALSE(DQModelLogic::alphanumeric(6));
}

TEST(ShipmentWindow, EnteredAndMovedToAnotherDealer)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    dqtest::createTables(folder.path(), {"DQMODEL.DBF"});
    // Both codes are ten characters wide. The second holds a double quote, which would end a
    // string literal if the code were pasted into a filter expression; that dealer's row must be
    // found all the same.
    const QString dealerA = "         3", dealerB = "        \"4";
    // Replaces the dealer choice for all dealer windows and returns the earlier one. The lambda
    // refers to the local dealerB, so it has to be taken out before this test ends.
    auto previous = TFormDQModelMain::SetCorpSeek([&](QWidget *, QString &code, QString &name) {
        code = dealerB;
        name = "둘째 대리점";
        return true;
    });
    {
        TFormDQModelMain w;
        w.DealerCode = dealerA;
        w.DealerName = "첫째 대리점";
        w.show();
        EXPECT_EQ(w.windowTitle(), " 일련번호 출고현황 - 첫째 대리점");
        EXPECT_EQ(w.RowCount, 0);
        // F2 starts a new entry with the window's dealer already filled in, F12 saves it and
        // returns to View. The mode is asserted because the next keys would mean something else in
        // another mode.
        for (const char *serial : {"AB100", "AB101"}) {
            QTest::keyClick(&w, Qt::Key_F2);
            ASSERT_EQ(w.GroupBoxEntry->title(), "신규입력");
            EXPECT_EQ(w.xEditDQMODEL07->GetText(), dealerA);
            w.xEditDQMODEL01->SetText(serial);
            w.xEditDQMODEL04->SetText("AB 100");
            w.xEditDQMODEL05->SetText("64 GB");
            QTest::keyClick(&w, Qt::Key_F12);
            ASSERT_EQ(w.mode(), TFormDQModelMain::Mode::View);
        }
        EXPECT_EQ(w.RowCount, 2);
        // The window stands on the row saved last, AB101. Importer and map serial were left empty
        // and add nothing to the joined text.
        EXPECT_EQ(w.table().field("DQMODEL66").trimmed(), "AB101AB10064GB첫째대리점");
        w.grab().save(dqtest::buildOutputFolder() + "/DQModelMain.png");

        // The second shipment goes to another dealer.
        QTest::keyClick(&w, Qt::Key_F3);
        ASSERT_EQ(w.mode(), TFormDQModelMain::Mode::Edit);
        // The click takes code and name from the lambda above; F12 then stores AB101 under the
        // second dealer.
        w.BitBtnCorp->click();
        EXPECT_EQ(w.xEditDQMODEL08->GetText(), "둘째 대리점");
        QTest::keyClick(&w, Qt::Key_F12);
        w.close();
    }
    // Opened anew for both dealers, so the counts come from the stored table: one row stayed and
    // one moved.
    for (const auto &[dealer, count] : {std::pair{dealerA, 1}, {dealerB, 1}}) {
        TFormDQModelMain w;
        w.DealerCode = dealer;
        w.DealerName = "대리점";
        w.show();
        EXPECT_EQ(w.RowCount, count) << dealer.toStdString();
        EXPECT_EQ(w.DBGrid1->model()->rowCount(), count);
        w.close();
    }
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
    TFormDQModelMain::SetCorpSeek(previous);
}

} // namespace

#include "Condition.h"

namespace {

TEST(ShipmentRules, SortKeysSearchAndImport)
{
    // Picks the edges of the key ranges: 8, 9, A and a small e all lead to item 7. The characters
    // : and @ are the first and last between 9 and A in ASCII and give 0, while F and 0 give -1.
    struct Key {
        char key;
        int item;
    } keys[] = {{'1', 1}, {'7', 7}, {'8', 7}, {'9', 7}, {'A', 7}, {'e', 7}, {':', 0}, {'@', 0}, {'F', -1}, {'0', -1}};
    for (const Key &k : keys)
        EXPECT_EQ(DQModelLogic::sortItemForKey(QChar(k.key)), k.item) << k.key;

    dqtest::TempProgramFolder folder;
    dqtest::createTables(folder.path(), {"DQMODEL.DBF"});
    dq::xbase::Dataset t;
    ASSERT_TRUE(OpenTableDQMODEL(folder.path(), t, false, false));
    ASSERT_TRUE(t.setOrder("DQMODEL01"));
    // The rows build on one another, so their order matters. N is a row that was written, new or
    // over an old one, D a serial already there in skip mode, E a blank serial. Two new serials,
    // one duplicate, one overwrite and one blank leave 2 records.
    struct Row {
        const char *mode;
        QStringList cells;
        const char *answer;
    } rows[] = {
        {"skip", {"AB10", "AB19", "2026.3.5", "X 1", "", "", "", "7", "대리점"}, "N"},
        {"skip", {"AB1", "AB1", "", "Y 2", "", "", "", "8", "다른점"}, "N"},   // not "AB10"
        {"skip", {"AB1", "", "", "Z", "", "", "", "", ""}, "D"},
        {"over", {"AB10", "AB20", "", "X 2", "", "", "", "7", "대리점"}, "N"},
        {"skip", {"  ", "", "", "", "", "", "", "", ""}, "E"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(DQModelLogic::importRow(t, r.mode, r.cells), r.answer) << r.cells[0].toStdString();
    EXPECT_EQ(t.recordCount(), 2u);
    ASSERT_TRUE(t.seekExact("AB10"));
    EXPECT_EQ(t.field("DQMODEL02").trimmed(), "AB20");
    // The cell held a bare "7"; the import pads it to the ten characters of a dealer code.
    EXPECT_EQ(t.field("DQMODEL07"), "         7");
    ASSERT_TRUE(t.seekExact("AB1"));
    // Still the model of the second row: the skipped duplicate with "Z" changed nothing.
    EXPECT_EQ(t.field("DQMODEL04").trimmed(), "Y 2");

    dq::xbase::Condition c;
    // Blank text gives no condition at all, so the result has to be tested before the condition is
    // used.
    EXPECT_FALSE(DQModelLogic::searchCondition("   ", c));
    ASSERT_TRUE(DQModelLogic::searchCondition("X 2", c));
    ASSERT_TRUE(t.setCondition(c));
    EXPECT_EQ(t.queryCount(), 1);
    // Evaluated as an expression, the .or. .T. would match both records; as plain text it occurs
    // in neither.
    ASSERT_TRUE(DQModelLogic::searchCondition("\"Y\" $ DQMODEL04 .or. .T.", c));
    ASSERT_TRUE(t.setCondition(c));
    EXPECT_EQ(t.queryCount(), 0) << "the text is a value, never part of the expression";
}

} // namespace

#include "customers/transactions/uDQModelSeek.h"

#include <QLineEdit>

namespace {

TEST(ShipmentWindow, SearchedAndSortedWithKeyE)
{
    dqtest::TempProgramFolder folder;
    dqtest::createTables(folder.path(), {"DQMODEL.DBF"});
    dq::xbase::Dataset t;
    ASSERT_TRUE(OpenTableDQMODEL(folder.path(), t, false, false));
    for (const char *serial : {"AB100", "CD200", "CD201"})
        ASSERT_TRUE(DQModelLogic::saveRow(t, true, {serial, "", "2026.01.01", "M", "", "", "         1", "점", ""}));

    TFormDQModelSeek seek;
    seek.show();
    // Typed with a space though the serial is stored as AB100: spaces do not count in a search.
    seek.EditSeek->setText("AB 100");
    seek.Search();
    EXPECT_EQ(seek.result(), QDialog::Accepted) << "one match is chosen at once";
    EXPECT_EQ(seek.ChosenRecNo, 1u);

    TFormDQModelSeek many;
    many.show();
    // CD occurs in two serials, so the window stays open with the count, and another text can be
    // tried in it.
    many.EditSeek->setText("CD");
    many.Search();
    EXPECT_EQ(many.LabelMessage->text(), "해당자료가 2개 존재합니다.");
    many.EditSeek->setText("ZZ");
    many.Search();
    EXPECT_EQ(many.LabelMessage->text(), "해당자료가 없습니다. 찾을 자료를 다시 입력하세요");
    many.close();

    // Starts from another order, so the check on DQMODEL07 shows that the key changed it. E leads
    // to item 7, as in the key table above.
    ASSERT_TRUE(t.setOrder(1));
    TFormDQModelSort sort;
    sort.Table = &t;
    sort.show();
    QTest::keyClick(&sort, Qt::Key_E);
    EXPECT_EQ(sort.result(), QDialog::Accepted);
    EXPECT_EQ(t.orderName().toUpper(), "DQMODEL07");
}

} // namespace

#include <QApplication>
#include <QTimer>

namespace {

// F5 in a dealer's window searches that dealer's shipments only: a serial of another dealer
// is not found there, so that dealer's row is never shown (nor changed) in this window.
TEST(ShipmentWindow, TheDealersSearchStaysWithinThatDealer)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    dqtest::createTables(folder.path(), {"DQMODEL.DBF"});
    {
        dq::xbase::Dataset t;
        ASSERT_TRUE(OpenTableDQMODEL(folder.path(), t, false, false));
        ASSERT_TRUE(DQModelLogic::saveRow(t, true, {"AB100", "", "2026.01.01", "M", "", "", "         1", "첫째", ""}));
        ASSERT_TRUE(DQModelLogic::saveRow(t, true, {"AB101", "", "2026.01.02", "M", "", "", "         1", "첫째", ""}));
        ASSERT_TRUE(DQModelLogic::saveRow(t, true, {"CD200", "", "2026.01.03", "M", "", "", "         2", "둘째", ""}));
    }
    struct Case {
        const char *dealer, *typed;
        const char *label;   // the search window's message after Enter; empty: chosen at once
        const char *shown;   // the first serial the dealer's window shows afterwards
    };
    // Without a choice the window stays on the dealer's last row, AB101, where it opened. The
    // first case therefore picks AB100, so that a move can be seen. "M" matches all three rows of
    // the table, and the count of 2 shows that the other dealer's row is left out.
    const Case cases[] = {
        {"         1", "AB100", "", "AB100"},
        {"         1", "CD200", "해당자료가 없습니다. 찾을 자료를 다시 입력하세요", "AB101"},
        {"         1", "AB", "해당자료가 2개 존재합니다.", "AB101"},
        {"         1", "M", "해당자료가 2개 존재합니다.", "AB101"}, // the model of every row
        {"         3", "CD200", "해당자료가 없습니다. 찾을 자료를 다시 입력하세요", ""}, // a dealer without rows
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.dealer) + " " + c.typed);
        TFormDQModelMain w;
        w.DealerCode = c.dealer;
        w.DealerName = "대리점";
        w.show();
        QString label;
        bool chosen = false;
        // F5 opens the search as a modal window and does not return until it closes. The timer is
        // therefore set beforehand and fires inside the search window's own event loop.
        QTimer::singleShot(0, [&] {
            auto *seek = qobject_cast<TFormDQModelSeek *>(QApplication::activeModalWidget());
            if (!seek)
                return;
            QTest::keyClicks(seek->EditSeek, QString::fromUtf8(c.typed));
            QTest::keyClick(seek->EditSeek, Qt::Key_Return);
            chosen = !seek->isVisible();
            if (!chosen) {
                label = seek->LabelMessage->text();
                // An unsuccessful search leaves the window open; without Escape the F5 key press
                // would never return.
                QTest::keyClick(seek, Qt::Key_Escape);
            }
        });
        QTest::keyClick(&w, Qt::Key_F5);
        // An empty label in the table stands for a search that closed by itself with a match.
        EXPECT_EQ(chosen, !*c.label);
        EXPECT_EQ(label, QString::fromUtf8(c.label));
        EXPECT_EQ(w.xEditDQMODEL01->GetText().trimmed(), QString::fromUtf8(c.shown));
        // A dealer without rows has no current record whose code could be compared.
        if (*c.shown)
            EXPECT_EQ(w.table().field("DQMODEL07"), QString::fromUtf8(c.dealer));
        w.close();
    }
}

} // namespace

namespace {

TEST(ShipmentWindow, TheFieldsInputModeFollowsTheSettings)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    dqtest::createTables(folder.path(), {"DQMODEL.DBF"});
    QDir().mkpath(folder.file("LOG"));
    dq::IniFile ini(xProgramLogPath("DQMODEL.INI"));
    // Written before the window is built, so that its fields start with these settings. Column 5
    // gets no entry and must stay without the Latin hint.
    ini.writeString("FORM", "ENG04", "Y");
    ini.writeString("FORM", "ENG06", "Y");
    TFormDQModelMain w;
    w.DealerCode = "         3";
    w.show();
    const struct {
        TxEdit *box;
        bool latin;
    } cases[] = {{w.xEditDQMODEL04, true}, {w.xEditDQMODEL05, false}, {w.xEditDQMODEL06, true}};
    for (const auto &c : cases)
        EXPECT_EQ(bool(c.box->inputMethodHints() & Qt::ImhPreferLatin), c.latin) << c.box->objectName().toStdString();
}

} // namespace
