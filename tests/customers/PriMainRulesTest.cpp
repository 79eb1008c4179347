// Rules of the record window without a screen: duplicate checks, screen settings, entry aids
// and the sort dialog's keys.
#include "CustomerTables.h"
#include "customers/persons/PersonDuplicates.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriMainEntryAids.h"
#include "customers/persons/PriMainSettings.h"
#include "customers/persons/PriSortLogic.h"
#include "TestSupport.h"

#include "Cp949.h"
#include "Dataset.h"
#include "IniFile.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <gtest/gtest.h>

namespace {

using Check = PersonDuplicates::Check;

// Decides per field, text and settings which check runs; no table is needed. None means that
// leaving the field triggers no search.
TEST(PersonDuplicatesRules, WhichFieldRunsWhichCheck)
{
    dqtest::TempProgramFolder folder;
    PriMainSettings on; // a PC without DQMAIN.INI: every check on
    PriMainSettings off;
    // The switches are stored by position in duplicateKeys(), so the index is looked up by key and
    // does not depend on the order of that list.
    off.dup[PriMainSettings::duplicateKeys().indexOf("34")] = false;
    struct Case {
        const char *field;
        QString text;
        const PriMainSettings *settings;
        Check expect;
    };
    // The minimum of seven characters holds for DQM12 and DQM13: "010-12" has six and is passed
    // over, "010-123" is checked. DQM34 and DQM29 have no such limit, as the five characters of an
    // empty mask and the six of "02  -1" already run the check.
    const QList<Case> cases = {
        {"DQM01", "홍길동", &on, Check::Contains},
        {"DQM01", "   ", &on, Check::None},
        {"DQM19", "M-100", &on, Check::Member},
        {"DQM20", "L-1", &on, Check::Licence},
        {"DQM12", "01", &on, Check::None},            // only the prefix
        {"DQM12", "010-12", &on, Check::None},        // six characters
        {"DQM12", "010-123", &on, Check::Contains},   // seven
        {"DQM13", " 010-123 ", &on, Check::Contains}, // trimmed
        {"DQM34", "    -", &on, Check::Contains},     // a masked empty telephone is not blank
        {"DQM36", "031 -777-8888", &on, Check::Contains},
        {"DQM36", "031 -777-8888", &off, Check::None}, // the second telephone shares DUP34
        {"DQM34", "031 -777-8888", &off, Check::None},
        {"DQM29", "02  -1", &on, Check::Contains},
        {"DQM07", "2024.01.01", &on, Check::None},    // no check for this field
        {"DQM59", "    .  .  ", &on, Check::None},    // the empty date mask counts as blank
    };
    for (const Case &c : cases)
        EXPECT_EQ(PersonDuplicates::checkFor(c.field, c.text, *c.settings), c.expect)
            << c.field << " '" << c.text.toStdString() << "'";
    // Telephone fields share switches: DQM29 follows the one named 27, just as DQM36 follows 34. A
    // field without a check gives an empty key.
    EXPECT_EQ(PersonDuplicates::switchKey("DQM29"), "27");
    EXPECT_EQ(PersonDuplicates::switchKey("DQM02"), "");
}

// Three persons in a table that stays open for the whole test, positioned in name order on its
// first row. The searches work on this same handle, as the record window's would, and must leave
// it where it was.
class PersonDuplicatesTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQM.DBF"});
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        auto add = [&](const QString &code, const QString &member, const QString &licence, const QString &choice,
                       const PersonFields &f) {
            QHash<QString, QString> row = f;
            row.insert("DQM05", code);
            row.insert("DQM19", member);
            row.insert("DQM20", licence);
            row.insert("DQM39", choice);
            // The search column is derived from the other fields by the program's own function, so
            // the rows follow it if its rule changes.
            row.insert("DQM65", PersonTable::searchColumn65(f));
            dqtest::appendRow(dqm, row);
        };
        add("         1", "M-10", "L-77", "1",
            {{"DQM01", "김 철수"}, {"DQM22", "서울 중구"}, {"DQM23", "1-1"}, {"DQM27", "02  -111-2222"},
             {"DQM32", "경기 수원시"}, {"DQM33", "9"}, {"DQM34", "031 -333-4444"}});
        // The member number "M-1" is also the beginning of person 1's "M-10", and the blanks
        // around "3-4" show whether the message trims the address line.
        add("         2", "M-1", "", "2",
            {{"DQM01", "이 영희"}, {"DQM32", "부산 동구"}, {"DQM33", " 3-4 "}, {"DQM34", "051 -555-6666"}});
        add("         3", "", "", "3", {{"DQM01", "박철수"}, {"DQM12", "010-1111-2222"}});
        ASSERT_TRUE(dqm.setOrder(PersonTable::OrderName));
        ASSERT_TRUE(dqm.first());
        startRow = dqm.recNo();
    }
    // Checks the three things a search could leave changed: the order, the current record and a
    // filter. Any of them would move the user to another person or hide rows.
    void expectPlaceKept()
    {
        EXPECT_EQ(dqm.order(), int(PersonTable::OrderName));
        EXPECT_EQ(dqm.recNo(), startRow);
        EXPECT_FALSE(dqm.hasQuery());
    }
    dqtest::TempProgramFolder folder;
    // Declared after the folder and so destroyed before it: the table closes before the folder
    // object goes away.
    dq::xbase::Dataset dqm;
    uint32_t startRow = 0;
};

TEST_F(PersonDuplicatesTable, ContainsCountsTheRowsAndKeepsThePlace)
{
    struct Case {
        QString value;
        int count;
    };
    // "철수" is found in persons 1 and 3, while "01" meets only 010-1111-2222. The count itself has
    // no minimum length, since that limit belongs to checkFor. The empty mask "    -" passes
    // checkFor for DQM34 but finds nobody here.
    const QList<Case> cases = {{"철수", 2}, {"김 철수", 1}, {"333-4444", 1}, {"010-1111-2222", 1},
                               {"    -", 0}, {"01", 1}, {"없는사람", 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(PersonDuplicates::countContains(dqm, c.value), c.count) << c.value.toStdString();
        expectPlaceKept();
    }
}

// The entered value is trimmed and then compared as a whole: neither "M-", which begins both
// numbers, nor "M-100", which extends one, may find a holder.
TEST_F(PersonDuplicatesTable, MemberAndLicenceNumbersCompareWholeValues)
{
    PersonDuplicates::Holder h;
    // Tells the two meanings of a false return apart: with ok true the search ran and nobody holds
    // the number.
    bool ok = false;
    // "M-1" is held by person 2 alone, though "M-10" begins with it.
    ASSERT_TRUE(PersonDuplicates::findHolder(dqm, Check::Member, " M-1 ", &h, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(h.code, "         2");
    expectPlaceKept();
    // The code is held with its padding but shown trimmed. Choice "2" makes the message use the
    // home address and telephone.
    EXPECT_EQ(PersonDuplicates::holderMessage(Check::Member, h),
              "이미 존재하는 회원번호입니다.\r\r관리번호 : 2\r회원번호 : M-1\r고객주소 : 부산 동구 3-4\r"
              "전화번호 : 051 -555-6666 "); // the telephone as stored, 14 bytes

    ASSERT_TRUE(PersonDuplicates::findHolder(dqm, Check::Member, "M-10", &h));
    EXPECT_EQ(h.code, "         1");
    EXPECT_FALSE(PersonDuplicates::findHolder(dqm, Check::Member, "M-", &h, &ok));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(PersonDuplicates::findHolder(dqm, Check::Member, "M-100", &h));

    // A holder whose mailing choice is "1" is shown with the work address and telephone.
    ASSERT_TRUE(PersonDuplicates::findHolder(dqm, Check::Licence, "L-77", &h));
    EXPECT_EQ(PersonDuplicates::holderMessage(Check::Licence, h),
              "이미 존재하는 자격증번호입니다.\r\r관리번호 : 1\r자격번호 : L-77\r고객주소 : 서울 중구 1-1\r"
              "전화번호 : 02  -111-2222 ");
    EXPECT_FALSE(PersonDuplicates::findHolder(dqm, Check::Licence, "L-7", &h));
    expectPlaceKept();
}

TEST(PriMainSettingsRules, APcWithoutTheFileShowsTheStandardScreen)
{
    // The settings are loaded without a path and follow the temporary program folder, so this
    // object must exist before load is called. Left empty, it stands for a new PC.
    dqtest::TempProgramFolder folder;
    const PriMainSettings s = PriMainSettings::load();
    for (const PriMainSettings::Caption &c : PriMainSettings::captions())
        EXPECT_EQ(s.caption(c.key), c.standard) << c.key.toStdString();
    for (const QString &k : PriMainSettings::duplicateKeys())
        EXPECT_TRUE(s.duplicateCheck(k)) << k.toStdString();
    EXPECT_EQ(s.residentMask(), "999999-9999999");
    EXPECT_EQ(s.zipMask(), "###-###");
    EXPECT_TRUE(s.han02);
    EXPECT_TRUE(s.etcOpensOtherDetails());
    EXPECT_EQ(s.tabS1Caption(), "기타사항");
    EXPECT_EQ(s.tabS2Caption(), "학력사항");
    EXPECT_EQ(s.syncMode, "N");
    EXPECT_TRUE(QFileInfo::exists(folder.file("LOG")));
}

TEST(PriMainSettingsRules, StoredKeysRenameMaskAndSwitch)
{
    dqtest::TempProgramFolder folder;
    // A caption text counts only when its CHK key is Y: FLD07 is present but CHK07=N keeps the
    // standard caption. CHK71=Y has no text of its own and still yields a caption. The lower-case
    // dup34 is read like DUP34, and DUP35, which is absent, stays on.
    folder.write("LOG/DQMAIN.INI", dq::cp949::encode("[FORM]\r\nCHK04=Y\r\nFLD04=회원분류\r\nCHK07=N\r\nFLD07=가입일\r\n"
                                                     "CHK08=Y\r\nNOZIP=Y\r\ndup34=N\r\nETCMODE=1\r\nCGITA=Y\r\n"
                                                     "AddPic=Y\r\nCHK71=Y\r\n"));
    // The sync mode comes from this second file, not from DQMAIN.INI.
    folder.write("LOG/DQMORVIL.INI", "[SET]\r\nST=R\r\n");
    const PriMainSettings s = PriMainSettings::load();
    EXPECT_EQ(s.caption("04"), "*회원분류"); // the picker star stays
    EXPECT_EQ(s.caption("07"), "구분일자");
    EXPECT_EQ(s.caption("71"), "1");
    EXPECT_EQ(s.caption("99"), "");
    EXPECT_EQ(s.residentMask(), "");
    EXPECT_EQ(s.zipMask(), "");
    EXPECT_FALSE(s.duplicateCheck("34"));
    EXPECT_TRUE(s.duplicateCheck("35"));
    EXPECT_FALSE(s.etcOpensOtherDetails());
    EXPECT_EQ(s.tabS1Caption(), "병원정보");
    EXPECT_TRUE(s.addPic);
    EXPECT_EQ(s.syncMode, "R");

    // Saved and read back unchanged; every key is written.
    PriMainSettings t = s;
    t.fGrade = "자격사항";
    t.cGrade = true;
    // A value outside the known modes is saved on purpose; reading it back gives "1", so it never
    // reaches the screen as "7".
    t.etcMode = "7";
    ASSERT_TRUE(t.save());
    const PriMainSettings u = PriMainSettings::load();
    EXPECT_EQ(u.tabS2Caption(), "자격사항");
    EXPECT_EQ(u.etcMode, "1");
    EXPECT_EQ(u.chk, t.chk);
    EXPECT_EQ(u.fld, t.fld);
    EXPECT_EQ(u.dup, t.dup);
    // Reads the raw file, because load would fill in defaults and hide a key that was not written.
    // DUP59 and FLD75 were absent from the file above, so save must have added them.
    const dq::IniFile ini(folder.file("LOG/DQMAIN.INI"));
    EXPECT_EQ(ini.readString("FORM", "AddPic", ""), "Y");
    EXPECT_EQ(ini.readString("FORM", "DUP59", ""), "Y");
    EXPECT_EQ(ini.readString("FORM", "FLD75", ""), "5");
}

TEST(PriMainEntryAidsRules, SexFromTheResidentNumber)
{
    struct Case {
        QString number;
        QString sex;
    };
    // The eighth character alone decides: 1 and 3 are male, 2 and 4 female, anything else or a
    // missing digit leaves the sex empty. The rest is not examined, so "ABCDEFG1" gives male as
    // well.
    const QList<Case> cases = {{"800101-1234567", "남"}, {"020101-3234567", "남"}, {"800101-2234567", "여"},
                               {"020101-4234567", "여"}, {"800101-5234567", ""},  {"800101-", ""},
                               {"      -       ", ""},   {"ABCDEFG1", "남"}};
    for (const Case &c : cases)
        EXPECT_EQ(PriMainEntryAids::sexFromResidentNumber(c.number), c.sex) << c.number.toStdString();
}

TEST(PriMainEntryAidsRules, FinderRulesAndAreaCodes)
{
    // Everything before the first dash is replaced: "031 " gives way to "02" and the rest stays.
    // An empty mask becomes the area code and its dash, ready for typing.
    EXPECT_EQ(PriMainEntryAids::withAreaCode("02", "031 -777-8888"), "02-777-8888");
    EXPECT_EQ(PriMainEntryAids::withAreaCode("051", "    -"), "051-");
    EXPECT_TRUE(PriMainEntryAids::zipEnterRunsFinder("  "));
    EXPECT_FALSE(PriMainEntryAids::zipEnterRunsFinder("서울"));
    // The finder runs when the postal code is an empty mask, which trims to "-", or when the
    // address line is blank. A filled code with a filled line leaves Enter alone.
    EXPECT_TRUE(PriMainEntryAids::lineOneEnterRunsFinder("   -   ", "서울 중구"));
    EXPECT_FALSE(PriMainEntryAids::lineOneEnterRunsFinder("100-011", "서울 중구"));
    EXPECT_FALSE(PriMainEntryAids::lineOneEnterRunsFinder("", "서울 중구")); // mask off: not "-"
    EXPECT_TRUE(PriMainEntryAids::lineOneEnterRunsFinder("100-011", " "));
}

TEST(PriMainEntryAidsRules, RoadNameBoxClicks)
{
    using R = PriMainEntryAids::RoadClick;
    struct Case {
        const char *name;
        bool edit;
        QString flag;
        // Whether the box is ticked after the click, whether there is an address, and whether it
        // is the work box or the home box.
        bool ticked, filled, work;
        R expect;
    };
    // A stored "Y" counts only while editing: there the tick just swaps between the two stored
    // sets of lines. Otherwise a tick with an address converts it. Without an address the boxes
    // differ when editing: the work box does nothing, the home box brings back the stored main
    // lines.
    const QList<Case> cases = {
        {"edit, stored road form, ticked", true, "Y", true, true, true, R::StoredMainLines},
        {"edit, stored road form, cleared", true, "Y", false, true, false, R::StoredOtherLines},
        {"edit, typed form, ticked with an address", true, "N", true, true, true, R::Convert},
        {"insert, ticked with an address", false, "Y", true, true, true, R::Convert},
        {"insert, ticked without an address", false, "", true, false, true, R::Nothing},
        {"insert, cleared", false, "", false, true, false, R::Nothing},
        {"edit, cleared", true, "N", false, true, true, R::StoredMainLines},
        {"edit, work box ticked without an address", true, "N", true, false, true, R::Nothing},
        {"edit, home box ticked without an address", true, "N", true, false, false, R::StoredMainLines},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PriMainEntryAids::roadClick(c.edit, c.flag, c.ticked, c.filled, c.work), c.expect) << c.name;
    // Both parts are trimmed and joined by one blank, so the conversion gets no double blanks.
    EXPECT_EQ(PriMainEntryAids::addressForConversion(" 서울 중구 태평로1가 ", " 31 "), "서울 중구 태평로1가 31");
}

TEST(PriSortLogicRules, ItemsAndKeys)
{
    // An item is the order number less one, held between 0 and 13: order 14 is the last item, 17
    // falls back to it, and 0 goes to the first.
    EXPECT_EQ(PriSortLogic::itemForOrder(1), 0);
    EXPECT_EQ(PriSortLogic::itemForOrder(14), 13);
    EXPECT_EQ(PriSortLogic::itemForOrder(17), 13);
    EXPECT_EQ(PriSortLogic::itemForOrder(0), 0);
    struct Case {
        QChar key;
        PriSortLogic::KeyAction action;
        int item;
    };
    using A = PriSortLogic::KeyAction;
    // Digits 1 to 9 select items 0 to 8, and capitals A to E items 9 to 13. The characters just
    // after "9" and just before "A", ":" and "@", clear the sort instead. Lower case is ignored,
    // and so is a Hangul syllable, which would be misread if its code were cut to one byte.
    const QList<Case> cases = {{'1', A::Select, 0},        {'9', A::Select, 8},         {'A', A::Select, 9},
                               {'B', A::Select, 10},       {'E', A::Select, 13},        {':', A::ClearAndClose, -1},
                               {'@', A::ClearAndClose, -1}, {'b', A::Nothing, -1},      {'F', A::Nothing, -1},
                               {'0', A::Nothing, -1},      {QChar(0xAC00), A::Nothing, -1}};
    for (const Case &c : cases) {
        // Preset to -1 so that a key which selects nothing is seen to leave it untouched.
        int item = -1;
        EXPECT_EQ(PriSortLogic::keyAction(c.key, &item), c.action) << int(c.key.unicode());
        EXPECT_EQ(item, c.item) << int(c.key.unicode());
    }
    // Ties the dialog to the table: item 10, chosen by the key "B", must lead to the licence
    // number's order.
    EXPECT_EQ(PersonTable::orderTag(PriSortLogic::orderForItem(10)), "DQM20");
}

} // namespace
