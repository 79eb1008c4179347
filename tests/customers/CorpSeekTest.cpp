// The company quick search, duplicate list, list of all companies and card print: the search
// chains as bound conditions over a real table, the window's one-hit choice and its memory,
// and the card printed to a text file compared with its golden file.
#include "customers/companies/CompanySave.h"
#include "customers/companies/CompanyTable.h"
#include "customers/companies/CorpSeekLogic.h"
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/companies/uCorpList.h"
#include "customers/companies/uCorpSeek.h"
#include "customers/prints/uDQPrt21.h"

#include "Cp949.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "PrtPageSetupLogic.h"
#include "xPrtOn.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

using dq::xbase::Condition;
using dq::xbase::Dataset;
using dq::xbase::Field;

// Searches a small company table by name, address, other items and number, first as bare
// conditions and then through the search and duplicate windows, and prints the companies as cards.
// The three companies are stored through the program's own save, so the searches meet rows as the
// program writes them. Two of them share 상사 in their names and the third has a quote in its name,
// which gives the tests a choice between hits, a single hit and a text that is awkward to quote.
// Searches in the rule tests use a newly opened table, while the windows also carry the last
// search from one opening to the next.
class CorpSeekTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The event table is needed too, because the save takes it along with the company table.
        dqtest::createTables(folder.path(), {"DQC.DBF", "DQEVENT.DBF"});
        // Numbers are given already padded to ten characters. In DQM33, 19 two-byte characters and
        // the x make 39 bytes in CP949, so the characters after them start at odd offsets and a
        // cut at byte 40 would split one.
        store("         1", {{"DQM01", "한빛상사"}, {"DQM22", "서울 중구 Apt타워"}, {"DQC41", "골프 회원"},
                             {"DQM27", "02  -555-1234"}, {"DQM31", "200-222"}, {"DQM32", "본사 길"},
                             {"DQM33", QStringLiteral("가").repeated(19) + "x가나다"}});
        store("        12", {{"DQM01", "대한\"무역"}, {"DQM22", "부산"}});
        store("         3", {{"DQM01", "가나상사"}, {"DQM22", "대전"}});
        // The memo's file name carries the bare number, not the padded one. Its last line of 80
        // letters is far longer than the other two.
        folder.write("MEMO/DQC-1.TXT", dq::cp949::encode(QStringLiteral("첫째 줄\r\n둘째 줄\r\n") + QString(80, 'y') + "\r\n"));
    }
    void store(const QString &code, const PersonFields &fields)
    {
        Dataset dqc, events;
        dqtest::openWithEvents(folder.path(), &OpenTableDQC, dqc, events);
        CompanyEntry entry;
        entry.fields = fields;
        // Inserted after the fields are copied, so the code argument wins over a DQM05 among them.
        entry.fields.insert("DQM05", code);
        entry.dmHead = true;
        CompanySaveContext c;
        c.dataFolder = folder.path();
        ASSERT_EQ(CompanySave::save(dqc, events, entry, c), PersonSave::Result::Saved);
    }
    // The codes the first step that finds rows finds.
    std::set<QString> found(int item, const QString &text, bool chained, const Condition &base = Condition::always())
    {
        Dataset t;
        // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(OpenTableDQC(folder.path(), t, false, false));
        return dqtest::firstStepCodes(t, CorpSeekLogic::steps(item, text, chained, base));
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};

// Only item 0 with a slash in front is a number search. Blanks are dropped wherever they stand, so
// " / 1 2" gives 12, padded to ten characters. This is plain logic without tables, so it needs no
// fixture.
TEST(CorpSeekRules, CodeSearchTakesTheNumberAfterTheSlash)
{
    struct Case {
        int item;
        const char *text;
        bool code;
        const char *number;
    };
    const Case cases[] = {{0, "/12", true, "        12"}, {0, "/ 12", true, "        12"}, {0, " / 1 2", true, "        12"},
                          {0, "12", false, ""},           {1, "/12", false, ""},            {2, "/12", false, ""}};
    for (const Case &c : cases) {
        QString number;
        EXPECT_EQ(CorpSeekLogic::codeSearch(c.item, c.text, &number), c.code) << c.text;
        // The number is compared just for a code search; otherwise nothing is expected of it.
        if (c.code)
            EXPECT_EQ(number, c.number) << c.text;
    }
}

TEST_F(CorpSeekTest, SearchChainsFindThroughNamesAddressesOtherItemsAndNumbers)
{
    using Codes = std::set<QString>;
    // Unchained, "apt" stops at the names and finds nothing; chained, it goes on to the addresses
    // and finds company 1. "골프회원" finds the stored "골프 회원", so blanks inside do not count. A text
    // of blanks finds nothing rather than everything.
    const dqtest::SeekCase cases[] = {
        {0, "상사", false, {"1", "3"}},
        {0, "apt", false, {}},
        {0, "apt", true, {"1"}},      // the addresses, whatever the case of the letters
        {1, "APT타워", false, {"1"}},
        {1, "apt", false, {"1"}},
        {0, "골프회원", true, {"1"}}, // the other items
        {2, "골프", false, {"1"}},
        {0, "대한\"", false, {"12"}}, // a quote is text, not the end of a literal
        {0, "\") .OR. (\"", true, {}},
        {0, "   ", true, {}},
    };
    for (const dqtest::SeekCase &c : cases)
        EXPECT_EQ(found(c.item, c.text, c.chained), c.codes) << c.item << " " << c.text;
    // The caller's filter holds for every step.
    EXPECT_EQ(found(0, "상사", true, Field("DQM01").contains("가나")), Codes{"3"});
    // Company 1 has the address, but the caller's filter lets through just company 3, so no later
    // step may bring 1 back.
    EXPECT_EQ(found(0, "apt", true, Field("DQM01").contains("가나")), Codes{});
}

TEST_F(CorpSeekTest, OneHitChoosesAtOnceAndTheLastResultComesBackOnReopening)
{
    {
        TFormCorpSeek seek;
        seek.show();
        EXPECT_EQ(seek.xEditSeek->GetText(), ""); // a first opening shows an empty box
        // A number search can hit one company at most here, so the window closes itself as
        // accepted without a choice in the grid.
        seek.xEditSeek->SetText("/ 12");
        EXPECT_TRUE(seek.search());
        EXPECT_EQ(seek.result(), QDialog::Accepted);
        EXPECT_EQ(seek.FoundCode, "        12");
        EXPECT_EQ(seek.FoundName, "대한\"무역");
    }
    {
        TFormCorpSeek seek;
        seek.show();
        seek.RadioItem[0]->setChecked(true);
        seek.xEditSeek->SetText("상사");
        // True means that something was found, not that a choice was made: with two hits the
        // window stays open for the user.
        EXPECT_TRUE(seek.search());
        EXPECT_TRUE(seek.isVisible());
        EXPECT_EQ(seek.LabelMessage->text(), "해당자료가 2개 존재합니다.");
        // Row 1 is 가나상사, company 3. By name it would come first, so the hits are not sorted by
        // name.
        seek.DBGrid->setCurrentIndex(seek.DBGrid->model()->index(1, 0));
        seek.grab().save(dqtest::buildOutputFolder() + "/uCorpSeek.png");
        const QStringList menu = dqtest::gridMenuTexts(seek.DBGrid);
        ASSERT_EQ(menu.size(), 2);
        EXPECT_TRUE(menu[0].startsWith("&1. 폰트지정"));
        EXPECT_TRUE(menu[1].startsWith("&2. 셀순서 초기화"));
        QTest::keyClick(seek.DBGrid, Qt::Key_Return);
        EXPECT_EQ(seek.result(), QDialog::Accepted);
        EXPECT_EQ(seek.FoundName, "가나상사");
        // Head office chosen for mail: its block is the one handed on.
        EXPECT_EQ(seek.FoundAddr1, "");
    }
    TFormCorpSeek again;
    again.show();
    EXPECT_EQ(again.xEditSeek->GetText(), "상사");
    // The reopened window has both hits again and stands on the row chosen before, not on the
    // first one.
    EXPECT_EQ(again.table().queryCount(), 2);
    EXPECT_EQ(again.table().field("DQM01").trimmed(), "가나상사");
    // Nothing found: the window stays and says so.
    again.xEditSeek->SetText("없는회사");
    EXPECT_FALSE(again.search());
    EXPECT_EQ(again.LabelMessage->text(), "해당자료가 없습니다. 찾을 자료를 다시 입력하세요");
    again.reject();
}

TEST_F(CorpSeekTest, DuplicateListShowsTheMatchesAndF12ChoosesOne)
{
    TFormCorpDupe dupe;
    // Set before show, as the list is filled from it when the window opens.
    dupe.SearchText = "상사";
    dupe.show();
    ASSERT_EQ(dupe.model()->rowCount(), 2);
    dupe.DBGrid->setCurrentIndex(dupe.model()->index(1, 0));
    dupe.grab().save(dqtest::buildOutputFolder() + "/uCorpDupe.png");
    EXPECT_TRUE(dqtest::gridMenuTexts(dupe.DBGrid).join('|').contains("폰트지정"));
    dupe.BitBtnOK->click();
    EXPECT_EQ(dupe.result(), QDialog::Accepted);
    Dataset t;
    ASSERT_TRUE(OpenTableDQC(folder.path(), t, false, false));
    // The choice is handed on as a record number, so a separately opened table can go straight to
    // it.
    ASSERT_TRUE(t.go(dupe.ChosenRecNo));
    EXPECT_EQ(t.field("DQM01").trimmed(), "가나상사");
}

TEST_F(CorpSeekTest, CardsPrintedToATextFileMatchTheGoldenFile)
{
    QFile shipped(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/DQPRT#21.TXT"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    folder.write("sys/DQPRT#21.TXT", shipped.readAll());
    const QString out = folder.file("out/cards.txt");
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
        l.controls.range = kRangeFromStart;
        l.pressTextFile(out);
    });
    Dataset t;
    ASSERT_TRUE(OpenTableDQC(folder.path(), t, false, false));
    // The order is set before first(), so the cards start with the lowest number and follow the
    // code index: 1, 3, 12.
    t.setOrder(CompanyTable::OrderCode);
    t.first();
    TDQPrt21 card;
    card.Table = &t;
    card.RangeFree = true;
    EXPECT_TRUE(card.Run(kCompanyCardTitle));
    // The answerer captures a local by reference, so it is taken out as soon as the print is done.
    xSetPrtSetupAnswerer({});
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Raw bytes are compared, so the encoding and the line ends have to match the golden file as
    // well.
    const QByteArray printed = f.readAll();
    QFile golden(QStringLiteral(DQ_TEST_SOURCE_DIR "/customers/golden/company_cards.txt"));
    // With this variable set, the golden file is rewritten from the present print, and the
    // comparison below then passes whatever was printed. Look over the new file before keeping it.
    if (qEnvironmentVariableIsSet("DQ_WRITE_GOLDEN")) {
        QDir().mkpath(QStringLiteral(DQ_TEST_SOURCE_DIR "/customers/golden"));
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(printed);
        // Closing writes out the buffered bytes and lets the same object be opened again for
        // reading.
        golden.close();
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(printed, golden.readAll());

    // Without the template nothing is printed and the caller hears so.
    QFile::remove(folder.file("sys/DQPRT#21.TXT"));
    EXPECT_FALSE(card.Run(kCompanyCardTitle));
}

} // namespace
