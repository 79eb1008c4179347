// Rules of the personal customer table: management numbers, the three search columns and the
// "contains" search over DQM65.
#include "CustomerTables.h"
#include "customers/persons/PersonTable.h"
#include "TestSupport.h"

#include "Condition.h"
#include "Cp949.h"
#include "Dataset.h"

#include <gtest/gtest.h>

namespace {

// One stored code and what nextCode must make of it. When ok is false, no following code exists
// and next is the empty string.
struct CodeCase {
    const char *name;
    QString last;
    QString next;
    bool ok;
};

TEST(PersonTableCodes, NextCodeKeepsDigitWidthAndRightAligns)
{
    // The digits at the end are counted up and keep their leading zeros, so A0009 becomes A0010. A
    // number of nines gets one digit more and uses up a leading blank: 99 becomes 100. With
    // 9999999999 no blank is left, so the call fails. The width of ten is counted in CP949 bytes:
    // four blanks, one two-byte syllable and four digits fill it with only nine characters.
    const QList<CodeCase> cases = {
        {"empty table", "", "         1", true},
        {"blank stored code", "          ", "         1", true},
        {"plain number", "         7", "         8", true},
        {"nines grow", "        99", "       100", true},
        {"letter and digits carry", "     A0009", "     A0010", true},
        {"leading zeros kept", "      0099", "      0100", true},
        {"left-aligned stored code", "41", "        42", true},
        {"code without digits gets 1", "       ABC", "      ABC1", true},
        {"hangul prefix stays", "    가0019", "    가0020", true},
        {"ten digits cannot grow", "9999999999", "", false},
        {"nine nines fill ten", " 999999999", "1000000000", true},
    };
    for (const CodeCase &c : cases) {
        // Starts as the opposite of the expected value, so a nextCode that forgets to set the flag
        // fails the check below.
        bool ok = !c.ok;
        EXPECT_EQ(PersonTable::nextCode(c.last, &ok), c.next) << c.name;
        EXPECT_EQ(ok, c.ok) << c.name;
    }
}

TEST(PersonTableCodes, PadCodeTrimsAndRightAligns)
{
    // Blanks on both sides go first, then the rest is filled from the left to ten places: "12"
    // gets eight blanks in front.
    EXPECT_EQ(PersonTable::padCode(" 12 "), "        12");
    EXPECT_EQ(PersonTable::padCode(""), "          ");
    EXPECT_EQ(PersonTable::padCode("A1"), "        A1");
}

// A record whose values all differ, so that a swapped, missing or doubled column shows in the
// joined text. Several values carry inner blanks and dashes, which the search columns treat
// differently.
PersonFields distinctFields()
{
    return {
        {"DQM07", "2024.03.05"}, {"DQM01", "홍 길동"}, {"DQM02", "INFO"}, {"DQM24", "WORK CO"},
        {"DQM04", "VIP"},        {"DQM27", "02  -123-4567"}, {"DQM29", "W2"}, {"DQM34", "031 -765-4321"},
        {"DQM36", "H2"},         {"DQM12", "010-1111-2222"}, {"DQM13", "01"}, {"DQM28", "WF"},
        {"DQM35", "HF"},         {"DQM22", "서울 강남구"}, {"DQM23", "1-2 번지"}, {"DQM32", "경기 성남시"},
        {"DQM33", "3 - 4"},      {"DQM71", "가 초"}, {"DQM72", "나 중"}, {"DQM73", "다고"},
        {"DQM74", "라 대"},      {"DQM75", "마 원"},
    };
}

TEST(PersonTableSearch, ColumnsJoinInTheirOrderWithoutBlanksAndDashes)
{
    const PersonFields f = distinctFields();
    // The date, the name and the next three columns run straight into the first telephone; commas
    // begin only after that, seven in all. The date keeps its dots.
    EXPECT_EQ(PersonTable::searchColumn65(f),
              "2024.03.05홍길동INFOWORKCOVIP021234567,W2,0317654321,H2,01011112222,01,WF,HF");
    // Addresses keep their dashes.
    EXPECT_EQ(PersonTable::searchColumn66(f), "서울강남구1-2번지경기성남시3-4");
    // The five school columns join without any separator.
    EXPECT_EQ(PersonTable::searchColumn67(f), "가초나중다고라대마원");
    // Missing columns count as empty: the separators remain.
    EXPECT_EQ(PersonTable::searchColumn65({}), ",,,,,,,");
    // An empty masked telephone is only its dash and vanishes.
    EXPECT_EQ(PersonTable::searchColumn65({{"DQM27", "    -"}, {"DQM12", "01 -"}}), ",,,,01,,,");
}

// One value long enough to overflow its search column; width also chooses which of the three
// functions is called.
struct CutCase {
    const char *name;
    QString column;  // the column the long value goes into
    QString value;
    int width;       // the search column's width in bytes
    int expectBytes; // bytes kept
};

// A syllable takes two bytes in CP949 and is kept whole or dropped whole. With the ten bytes of
// the date, 149 letters reach byte 159, so the next syllable would need bytes 160 and 161 and is
// left out: 159 bytes remain. With 148 letters it fills bytes 159 and 160 and stays.
TEST(PersonTableSearch, CutsAtTheirWidthWithoutSplittingHangul)
{
    // DQM07 "2024.03.05" takes 10 bytes in front of the name in DQM65.
    const QList<CutCase> cases = {
        {"hangul across byte 160", "DQM01", QString(149, 'a') + "가나", 160, 159},
        {"hangul ends on byte 160", "DQM01", QString(148, 'a') + "가나", 160, 160},
        {"ascii exactly 160", "DQM01", QString(150, 'a') + "b", 160, 160},
        {"address hangul across byte 100", "DQM22", QString(99, 'a') + "가", 100, 99},
        {"address hangul at byte 100", "DQM22", QString(98, 'a') + "가", 100, 100},
        {"school hangul across byte 200", "DQM71", QString(199, 'a') + "가", 200, 199},
    };
    for (const CutCase &c : cases) {
        // The date is set in every case but counts only in DQM65; the address and school cases
        // reach their width without it.
        PersonFields f = {{"DQM07", "2024.03.05"}};
        f.insert(c.column, c.value);
        QString s;
        if (c.width == 160)
            s = PersonTable::searchColumn65(f);
        else if (c.width == 100)
            s = PersonTable::searchColumn66(f);
        else
            s = PersonTable::searchColumn67(f);
        EXPECT_EQ(dq::cp949::byteLength(s), c.expectBytes) << c.name;
        // U+FFFD would appear if a cut had left half a syllable to be decoded.
        EXPECT_FALSE(s.contains(QChar(0xFFFD))) << c.name;
        EXPECT_TRUE(dq::cp949::canEncode(s)) << c.name;
    }
    // The kept part is the start: a record whose parts exceed 160 keeps the first 160.
    PersonFields f = {{"DQM07", "2024.03.05"}, {"DQM01", QString(200, 'x')}};
    EXPECT_EQ(PersonTable::searchColumn65(f), "2024.03.05" + QString(150, 'x'));
}

// Stored text and search text must lose their blanks and dashes in the same way, or a number typed
// as on paper would not be found. The first row holds 025551234 and 01098765432 in DQM65, the
// second 0315551299; "5551" therefore finds both and "555-1234" only the first.
TEST(PersonTableSearch, ContainsSearchFindsTelephoneDigits)
{
    dqtest::TempProgramFolder folder;
    dqtest::createTables(folder.path(), {"DQM.DBF"});
    dq::xbase::Dataset dqm;
    dqtest::openPlain(dqm, folder.path(), "DQM.DBF");
    const PersonFields a = {{"DQM01", "김 철수"}, {"DQM34", "02  -555-1234"}, {"DQM12", "010-9876-5432"}};
    const PersonFields b = {{"DQM01", "이영희"}, {"DQM34", "031 -555-1299"}};
    dqtest::appendRow(dqm, {{"DQM05", "         1"}, {"DQM65", PersonTable::searchColumn65(a)}});
    dqtest::appendRow(dqm, {{"DQM05", "         2"}, {"DQM65", PersonTable::searchColumn65(b)}});

    struct Case {
        QString text;
        int count;
    };
    const QList<Case> cases = {
        {"555-1234", 1},        // digits of a telephone typed with its dash
        {"02 555 1234", 1},     // blanks dropped as well
        {"5551", 2},            // part of both numbers
        {"김철수", 1},          // the name without its inner blank
        {"김 철 수", 1},
        {"010 9876", 1},
        {"  -  ", 0},           // nothing left to look for
        {"\"5551\" $ DQM01", 0}, // quotes and operators are only text
    };
    for (const Case &c : cases) {
        // Text that shrinks to nothing must still give a condition the dataset accepts, one that
        // matches no row instead of all rows.
        ASSERT_TRUE(dqm.setCondition(PersonTable::containsCondition(c.text))) << c.text.toStdString();
        EXPECT_EQ(dqm.queryCount(), c.count) << c.text.toStdString();
    }
    dqm.clearQuery();
}

// Numbers outside the known ones give an empty string, not an error. Tags go up to 18, while the
// named user orders end at 14. Sort item 11 is marked B, since the marks go on with letters after
// nine.
TEST(PersonTableOrders, NamesOfTheFourteenUserOrders)
{
    EXPECT_EQ(PersonTable::orderTag(1), "DQM01");
    EXPECT_EQ(PersonTable::orderTag(PersonTable::OrderCode), "DQM05");
    EXPECT_EQ(PersonTable::orderTag(PersonTable::OrderSearch), "DQM65");
    EXPECT_EQ(PersonTable::orderTag(18), "DQM00");
    EXPECT_EQ(PersonTable::orderTag(19), "");
    EXPECT_EQ(PersonTable::orderName(8), "직업순");
    EXPECT_EQ(PersonTable::orderName(14), "자택주소순");
    EXPECT_EQ(PersonTable::orderName(15), "");
    EXPECT_EQ(PersonTable::sortItemName(11), "B.자격증번호순");
    EXPECT_EQ(PersonTable::sortItemName(0), "");
}

TEST(PersonTableFiles, MemoAndPicturePathsUseTheTrimmedCode)
{
    // The codes come in padded to ten places as the table stores them; the blanks must not get
    // into the file names.
    EXPECT_TRUE(PersonTable::memoPath("/data", "        12").endsWith("MEMO/DQM-12.TXT"));
    EXPECT_TRUE(PersonTable::picturePath("/data", "     A0010").endsWith("IMAGE/MPA0010.OLE"));
    EXPECT_EQ(PersonTable::columnWidth("DQM65"), 160);
    EXPECT_EQ(PersonTable::columnWidth("DQCCM13"), 23);
    // Two syllables are four bytes and do not fit this column, so the value is cut after the first
    // one.
    EXPECT_EQ(PersonTable::fitColumn("DQM03", "남자"), "남");
}

} // namespace
