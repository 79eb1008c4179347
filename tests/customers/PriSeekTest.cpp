// The personal quick search: its search chains as bound conditions over a real table, the
// seeks by number and product number, the one-hit choice and the last result on reopening.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/PriSeekLogic.h"
#include "TestSupport.h"
#include "customers/persons/uPriSeek.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "xEdit.h"

#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

using dq::xbase::Condition;
using dq::xbase::Dataset;
using dq::xbase::Field;

// Each test starts from its own folder holding the same three persons, so the expected codes below
// all come from SetUp.
class PriSeekTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF"});
        // The three rows are chosen to collide: two names begin with 김, P-100 is a prefix of
        // P-1000, and the address mixes upper and lower case with a space. Changing one shifts the
        // expected sets and the one-hit cases.
        store("       123", {{"DQM01", "김철수"}, {"DQM32", "서울 Apt 101동"}, {"DQM08", "P-100"}, {"DQM71", "역삼 초등학교"}});
        store("         2", {{"DQM01", "이영희"}, {"DQM32", "부산"}, {"DQM08", "P-1000"}, {"DQM12", "010-1234-5678"}});
        store("         3", {{"DQM01", "김영수"}, {"DQM32", "대전"}});
    }
    // Saves through PersonSave, so the rows are stored as the program stores them. The code must
    // come padded on the left to ten characters. A failed ASSERT here leaves only this helper, so
    // SetUp goes on to its next call.
    void store(const QString &code, const PersonFields &fields)
    {
        Dataset dqm, events;
        dqtest::openWithEvents(folder.path(), &OpenTableDQM, dqm, events);
        PersonEntry e;
        e.person = fields;
        e.person.insert("DQM05", code);
        e.dmHome = true;
        PersonSaveContext c;
        c.dataFolder = folder.path();
        ASSERT_EQ(PersonSave::save(dqm, events, e, c), PersonSave::Result::Saved);
    }
    // Gives the codes matched by the first step of the chain, without their padding. A new Dataset
    // for every call keeps one search's filter out of the next.
    std::set<QString> found(int item, const QString &text, bool chained, const Condition &base = Condition::always())
    {
        Dataset t;
        EXPECT_TRUE(OpenTableDQM(folder.path(), t, false, false));
        return dqtest::firstStepCodes(t, PriSeekLogic::steps(item, text, chained, base));
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};

TEST_F(PriSeekTest, SearchChainsFindThroughNamesAddressesNumbersAndSchools)
{
    using Codes = std::set<QString>;
    // With item 0, "apt" matches no name and finds 123 by its address only when chained. "APT101"
    // finds "Apt 101동", so neither case nor the space counts.
    const dqtest::SeekCase cases[] = {
        {0, "김", false, {"123", "3"}},   {0, "apt", false, {}},     {0, "apt", true, {"123"}},
        {1, "apt", false, {"123"}},       {1, "APT101", false, {"123"}}, {0, "5678", false, {"2"}},
        {0, "010-1234", false, {"2"}},    {3, "역삼 초등", false, {"123"}}, {0, "\"김\"", true, {}},
        {2, "P-100", false, {}}, // a seek, not a query
    };
    for (const dqtest::SeekCase &c : cases)
        EXPECT_EQ(found(c.item, c.text, c.chained), c.codes) << c.item << " " << c.text;
    // 김 alone gives 123 and 3; the base condition on the address leaves only 3.
    EXPECT_EQ(found(0, "김", false, Field("DQM32").contains("대전")), Codes{"3"});
}

TEST_F(PriSeekTest, SeeksChooseAtOnceAndTheLastListComesBack)
{
    struct Case {
        int item;
        const char *text;
        const char *code;
    };
    // "/ 1 2 3" must reach the same person as "/123", P-100 must not stop at P-1000, and 이영 is
    // chosen because just one name matches.
    const Case cases[] = {{0, "/123", "       123"}, {0, "/ 1 2 3", "       123"}, {2, "P-100", "       123"},
                          {2, "P-1000", "         2"}, {0, "이영", "         2"}};
    for (const Case &c : cases) {
        TFormPriSeek seek;
        seek.show();
        seek.RadioItem[c.item]->setChecked(true);
        // Set after show(), so it replaces any text the window brings back from the case before.
        seek.xEditSeek->SetText(c.text);
        EXPECT_TRUE(seek.search()) << c.text;
        EXPECT_EQ(seek.result(), QDialog::Accepted) << c.text;
        EXPECT_EQ(seek.Code, c.code) << c.text;
    }
    QString current;
    {
        TFormPriSeek seek;
        seek.show();
        seek.RadioItem[0]->setChecked(true);
        seek.xEditSeek->SetText("김");
        // True here as well, though two hits choose nobody and the list stays open.
        EXPECT_TRUE(seek.search());
        EXPECT_EQ(seek.LabelMessage->text(), "해당자료가 2개 존재합니다.");
        // Model rows count from 0, so this is the second hit; the table's current record has to
        // follow the grid for the field read below.
        seek.DBGrid->setCurrentIndex(seek.DBGrid->model()->index(1, 0));
        seek.grab().save(dqtest::buildOutputFolder() + "/uPriSeek.png");
        current = seek.table().field("DQM05");
        // Leaving without a choice must still keep the list and its row for the next window.
        seek.reject();
    }
    TFormPriSeek again;
    again.show();
    EXPECT_EQ(again.xEditSeek->GetText(), "김"); // as typed, not upper-cased
    EXPECT_EQ(again.table().queryCount(), 2);
    EXPECT_EQ(again.table().field("DQM05"), current); // on the row it was left on
    EXPECT_EQ(current, "       123"); // the second row in number order
    again.reject();
}

TEST_F(PriSeekTest, FirstOpeningShowsAnEmptyBoxAndAMissingNumberIsTold)
{
    TFormPriSeek seek;
    seek.show();
    EXPECT_EQ(seek.xEditSeek->GetText(), "");
    seek.RadioItem[0]->setChecked(true);
    seek.xEditSeek->SetText("/999");
    // No stored code is 999, so the seek fails and the window stays open for another try.
    EXPECT_FALSE(seek.search());
    EXPECT_EQ(seek.LabelMessage->text(), "관리번호가 없습니다. 찾을 자료를 다시 입력하세요");
    EXPECT_TRUE(seek.isVisible());
    seek.reject();
}

} // namespace
