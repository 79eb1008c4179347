// Rules of the consultations table without a screen: the search column, the entry after a
// call, the width read back, the selections (with values that must not change them), the
// workbook row import and the delete of a date range.
#include "CustomerTables.h"
#include "customers/consultations/DQFrontRules.h"
#include "TestSupport.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// Checks the consultation rules in two ways: functions that need no table are compared value by
// value, and the rest run on an empty DQFRONT table that each table test creates and opens for
// itself. Rows go in through dqfront::save or dqfront::importRow, and select turns a condition
// from the rule functions into the list of values it finds. The table object stays open for the
// whole test, so its order and position carry over from step to step.
class DQFrontTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQFRONT.DBF"});
        ASSERT_TRUE(OpenTableDQFRONT(folder.path(), table, false, false)) << table.errorText().toStdString();
    }
    void add(const QString &date, const QString &time, const QString &staff, const QHash<QString, QString> &more = {})
    {
        dqfront::Entry e;
        e.values = more;
        e.values["DQFRONT01"] = date;
        e.values["DQFRONT02"] = time;
        e.values["DQFRONT03"] = staff;
        ASSERT_TRUE(dqfront::save(table, e, true));
    }
    // Values of column for every row the condition selects, in date order.
    QStringList select(const std::optional<dq::xbase::Condition> &c, const QString &column = "DQFRONT03")
    {
        QStringList out;
        // No condition means the rule found nothing to search for; the list stays empty and the
        // table is not touched.
        if (!c)
            return out;
        EXPECT_TRUE(table.setCondition(*c)) << table.errorText().toStdString();
        for (bool ok = table.first(); ok && !table.eof(); ok = table.next())
            out << table.field(column).trimmed();
        // A query left on would limit the next count or search on the same table.
        table.clearQuery();
        return out;
    }
    QStringList all(const QString &column = "DQFRONT03") { return select(dq::xbase::Condition::always(), column); }

    dqtest::TempProgramFolder folder;
    Dataset table;
};

TEST(DQFrontRules, SearchColumnDropsBlanksAndDashesInFieldOrder)
{
    // The parts are joined without a separator except for the comma before the last one, which
    // keeps the digits of the two numbers apart. It is there even when the parts are empty, hence
    // the lone comma below.
    EXPECT_EQ(dqfront::searchText(QStringLiteral("홍 길동/VIP"), QStringLiteral("견적 문의"), "02  -555-1234", "010-1234-5678"),
              QStringLiteral("홍길동/VIP견적문의025551234,01012345678"));
    EXPECT_EQ(dqfront::searchText("", "", "", ""), ",");
}

TEST(DQFrontRules, NewEntryAfterACall)
{
    struct Case {
        QString phone, tel, mobile;
    };
    // The 010 number goes to DQFRONT12 and leaves DQFRONT05 empty. The 02 number goes to
    // DQFRONT05, and DQFRONT12 gets just the start "01", as it does when the call has no number.
    const QList<Case> cases = {
        {"010-1234-5678", "", "010-1234-5678"},
        {"02  -555-1234", "02  -555-1234", "01"},
        {"", "", "01"},
    };
    for (const Case &c : cases) {
        const dqfront::Entry e = dqfront::newDefaults(QDate(2024, 3, 5), QTime(9, 7), " 김상담 ", {"         7", QStringLiteral(" 홍길동 "), c.phone});
        EXPECT_EQ(e.value("DQFRONT05"), c.tel) << c.phone.toStdString();
        EXPECT_EQ(e.value("DQFRONT12"), c.mobile) << c.phone.toStdString();
        EXPECT_EQ(e.value("DQFRONT01"), "2024.03.05");
        EXPECT_EQ(e.value("DQFRONT02"), "09:07");
        EXPECT_EQ(e.value("DQFRONT03"), QStringLiteral("김상담"));
        EXPECT_EQ(e.value("DQFRONT04"), QStringLiteral("홍길동"));
        EXPECT_EQ(e.value("DQFRONT10"), "         7");
        EXPECT_TRUE(e.value("DQFRONT06").isEmpty());
    }
}

TEST(DQFrontRules, WidthIsClamped)
{
    // Both ends belong to the range: 1022 and 1154 stay, 900 is raised to 1022 and 1300 is cut to
    // 1154. A stored 0 gives the smallest width.
    const QList<std::pair<int, int>> cases = {{900, 1022}, {0, 1022}, {1022, 1022}, {1100, 1100}, {1154, 1154}, {1300, 1154}};
    for (auto [stored, shown] : cases)
        EXPECT_EQ(dqfront::clampWidth(stored), shown) << stored;
}

TEST(DQFrontRules, NumbersTakePartOnlyWithSevenDigits)
{
    // "02-555" has five digits and "01" two, so neither gives a condition. Without this limit the
    // bare "01" of entries without a mobile number would tie unrelated customers together. One
    // number that is long enough is sufficient, and a code of blanks gives no condition either.
    EXPECT_FALSE(dqfront::sameNumber("", "01").has_value());
    EXPECT_FALSE(dqfront::sameNumber("02-555", "01").has_value());
    EXPECT_TRUE(dqfront::sameNumber("02  -555-1234", "01").has_value());
    EXPECT_TRUE(dqfront::sameNumber("", "010-1234-5678").has_value());
    EXPECT_FALSE(dqfront::sameCustomer("          ").has_value());
}

TEST_F(DQFrontTable, SavedRowCarriesSearchColumnAndMark)
{
    add("2024.03.05", "10:00", QStringLiteral("김"),
        {{"DQFRONT04", QStringLiteral("홍 길동")}, {"DQFRONT05", "02 -555-1234"}, {"DQFRONT06", QStringLiteral("반품")}, {"DQFRONT12", "010-1-2"}});
    ASSERT_TRUE(table.first());
    EXPECT_EQ(table.field("DQFRONT65").trimmed(), QStringLiteral("홍길동반품025551234,01012"));
    EXPECT_EQ(table.field("DQFRONT99"), "good");
}

TEST_F(DQFrontTable, SelectionsFindWhatTheyShouldAndNothingMore)
{
    // Quotes, brackets and .or. have a meaning in xBase expressions, so these values could change
    // a condition that took them as code instead of text.
    const QString tricky[] = {"a\"b", "c'd", "e]f", ".or. x"};
    // The rows are near misses of each other: codes 1 and 10 in the same ten-character padding,
    // and a phone number that the third row extends by one digit.
    add("2024.01.01", "09:00", QStringLiteral("김철수"),
        {{"DQFRONT10", "         1"}, {"DQFRONT05", "02  -555-1234"}, {"DQFRONT06", tricky[0]}, {"DQFRONT77", ""}});
    add("2024.01.02", "09:00", QStringLiteral("김"), {{"DQFRONT10", "        10"}, {"DQFRONT12", "010-1234-5678"}, {"DQFRONT06", tricky[1]}});
    add("2024.01.03", "09:00", QStringLiteral("이영희"),
        {{"DQFRONT10", "         1"}, {"DQFRONT05", "02  -555-12345"}, {"DQFRONT06", tricky[2]}, {"DQFRONT04", tricky[3]}});
    dqfront::Entry done;
    done.values = {{"DQFRONT01", "2024.01.04"}, {"DQFRONT03", QStringLiteral("박")}, {"DQFRONT88", ""}};
    done.done = true;
    done.memo = QStringLiteral("반품 요청\r\n처리함");
    ASSERT_TRUE(dqfront::save(table, done, true));

    struct Case {
        const char *name;
        std::optional<dq::xbase::Condition> c;
        QStringList expect;
    };
    // sameNumber compares the whole number, so "02  -555-1234" leaves out the row ending in 12345.
    // quickSearch item 0 looks inside the search column instead: "0255 5-1234" becomes
    // "025551234", which is also the start of "0255512345", and both rows are found. Items 1, 2
    // and 3 search the date, the consultant and the memo. A text of blanks and dashes has nothing
    // left to search for.
    const QList<Case> cases = {
        {"done", dqfront::stateDone(), {QStringLiteral("박")}},
        {"open", dqfront::stateOpen(), {QStringLiteral("김철수"), QStringLiteral("김"), QStringLiteral("이영희")}},
        {"same code is whole", dqfront::sameCustomer("         1"), {QStringLiteral("김철수"), QStringLiteral("이영희")}},
        {"same number is whole", dqfront::sameNumber("02  -555-1234", "01"), {QStringLiteral("김철수")}},
        {"same mobile", dqfront::sameNumber("", "010-1234-5678"), {QStringLiteral("김")}},
        {"search quote", dqfront::quickSearch(0, "a\"b"), {QStringLiteral("김철수")}},
        {"search apostrophe", dqfront::quickSearch(0, "c'd"), {QStringLiteral("김")}},
        {"search bracket", dqfront::quickSearch(0, "e]f"), {QStringLiteral("이영희")}},
        {"search .or. finds its own row only", dqfront::quickSearch(0, ".or. x"), {QStringLiteral("이영희")}},
        {"search phone typed with other dashes", dqfront::quickSearch(0, "0255 5-1234"), {QStringLiteral("김철수"), QStringLiteral("이영희")}},
        {"search date", dqfront::quickSearch(1, " 2024.01.02 "), {QStringLiteral("김")}},
        {"search staff", dqfront::quickSearch(2, QStringLiteral("김 철")), {QStringLiteral("김철수")}},
        {"search memo", dqfront::quickSearch(3, QStringLiteral("반품")), {QStringLiteral("박")}},
        {"search within selection", dqfront::quickSearch(2, QStringLiteral("김"), dqfront::sameCustomer("        10")), {QStringLiteral("김")}},
        {"search blank", dqfront::quickSearch(0, " - "), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(select(c.c), c.expect) << c.name;
}

TEST_F(DQFrontTable, MultiSelection)
{
    add("2024.01.01", "09:00", QStringLiteral("김철수"), {{"DQFRONT04", "x\"]'"}, {"DQFRONT07", "2024.02.01"}, {"DQFRONT09", QStringLiteral("최")}});
    add("2024.01.15", "09:00", QStringLiteral("김"), {{"DQFRONT04", QStringLiteral("홍길동")}});
    add("2024.02.01", "09:00", QStringLiteral("이"), {{"DQFRONT04", QStringLiteral("홍 .or. .T.")}});

    using S = dqfront::Scope;
    struct Case {
        const char *name;
        S scope;
        QStringList expect;
    };
    // The upper end is taken for F01 and F07 only; for the other boxes it is ignored.
    auto scope = [](std::initializer_list<std::tuple<int, QString, QString>> parts) {
        S s;
        for (auto [box, from, to] : parts) {
            s.on[box] = true;
            s.from[box] = from;
            if (box == S::F01)
                s.to01 = to;
            if (box == S::F07)
                s.to07 = to;
        }
        return s;
    };
    // F03 matches from the start of the field and F04 anywhere in it. Read as an expression, ".or.
    // .T." would be true for every row, so finding one row shows it was compared as text. In the
    // case with two boxes, "김" alone fits two rows and "홍" alone fits two, and just one row is in
    // both.
    const QList<Case> cases = {
        {"nothing ticked is every row", S(), {QStringLiteral("김철수"), QStringLiteral("김"), QStringLiteral("이")}},
        {"consultant from the start", scope({{S::F03, QStringLiteral("김"), ""}}), {QStringLiteral("김철수"), QStringLiteral("김")}},
        {"date range", scope({{S::F01, "2024.01.01", "2024.01.31"}}), {QStringLiteral("김철수"), QStringLiteral("김")}},
        {"info with quotes", scope({{S::F04, "x\"]'", ""}}), {QStringLiteral("김철수")}},
        {"info with .or.", scope({{S::F04, ".or. .T.", ""}}), {QStringLiteral("이")}},
        {"and of two", scope({{S::F03, QStringLiteral("김"), ""}, {S::F04, QStringLiteral("홍"), ""}}), {QStringLiteral("김")}},
        {"handled", scope({{S::F07, "2024.02.01", "2024.02.28"}, {S::F09, QStringLiteral("최"), ""}}), {QStringLiteral("김철수")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(select(c.scope.condition()), c.expect) << c.name;

    // The twenty keys round-trip through the settings file.
    const QString ini = folder.file("LOG/DQFRONT.INI");
    const S saved = scope({{S::F01, "2024.01.01", "2024.01.31"}, {S::F88, QStringLiteral(" 반품 "), ""}});
    ASSERT_TRUE(saved.save(ini));
    const S read = S::load(ini);
    EXPECT_EQ(read.on, saved.on);
    EXPECT_EQ(read.from[S::F88], QStringLiteral("반품"));
    EXPECT_EQ(read.to01, "2024.01.31");
    EXPECT_TRUE(read.from[S::F03].isEmpty());
}

TEST_F(DQFrontTable, ImportRows)
{
    auto row = [](const QString &date, const QString &time, const QString &staff, const QString &code = "", const QString &memo = "") {
        QStringList cells(18);
        cells[0] = date;
        cells[1] = time;
        cells[2] = staff;
        cells[3] = code;
        cells[4] = QStringLiteral("홍 길동");
        cells[5] = "0255551234";
        cells[7] = QStringLiteral("견적");
        cells[17] = memo;
        return cells;
    };
    struct Case {
        const char *name;
        QString mode;
        QStringList cells;
        QString answer;
        int rows;
    };
    // The cases run in order on one table, so rows is the running record count. The key is date,
    // time and consultant after normalising: "2024/3/5" is stored as 2024.03.05 and the time loses
    // its leading quote, so "2024-03-05" at 10:30 meets that row as a duplicate. "E" means no
    // date, "D" a duplicate left alone and "N" a row written, either new or, with "over", in place
    // with the count still 2.
    const QList<Case> cases = {
        {"blank row", "skip", row("", "", QStringLiteral("김")), "E", 0},
        {"empty date mask", "skip", row("    .  .  ", "", ""), "E", 0},
        {"quoted time, code behind nine blanks", "skip", row("2024/3/5", "\"10:30", QStringLiteral("김철수"), "         7", "a\nb"), "N", 1},
        {"a prefix of the consultant is no duplicate", "skip", row("2024.03.05", "10:30", QStringLiteral("김")), "N", 2},
        {"same key with other separators is a duplicate", "skip", row("2024-03-05", "10:30", QStringLiteral("김철수")), "D", 2},
        {"over rewrites in place", "over", row("2024.3.5", "10:30", QStringLiteral("김철수"), "8", "c\nd\r\ne"), "N", 2},
        {"init skips duplicates too", "init", row("2024.03.05", "10:30", QStringLiteral("김")), "D", 2},
        {"line feeds become CR LF", "skip", row("24.03.06", "08:00", QStringLiteral("박"), "", "a\nb"), "N", 3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dqfront::importRow(table, c.mode, c.cells), c.answer) << c.name;
        EXPECT_EQ(int(table.recordCount()), c.rows) << c.name;
    }
    table.setOrder(dqfront::OrderDate);
    ASSERT_TRUE(table.seekExact(xPadRight("2024.03.05", 10) + "10:30" + QStringLiteral("김철수")));
    EXPECT_EQ(table.field("DQFRONT10"), "         8") << "over wrote the row found";
    // "0255551234" is split as 02, 5555 and 1234, with the area code padded to four characters.
    EXPECT_EQ(table.field("DQFRONT05"), "02  -5555-1234");
    // Line feeds are changed when the memo has no CR LF at all, as in the last imported row; this
    // mixed text is kept.
    EXPECT_EQ(table.field("DQFRONT88"), "c\nd\r\ne") << "a memo holding CR LF stays as read";
    EXPECT_EQ(table.field("DQFRONT65").trimmed(), QStringLiteral("홍길동견적0255551234,"));
    ASSERT_TRUE(table.seekExact(xPadRight("2024.03.06", 10) + "08:00" + QStringLiteral("박")));
    EXPECT_EQ(table.field("DQFRONT88"), "a\r\nb");
    // DQFRONT04 and DQFRONT06 stand next to each other in the search column, so one text with its
    // blank dropped can span both.
    EXPECT_EQ(select(dqfront::quickSearch(0, QStringLiteral("홍길동 견적"))).size(), 3) << "imported rows are found by item 1";
}

TEST_F(DQFrontTable, RangeDeleteKeepsTheDaysAround)
{
    // The consultant is set to the date, so all() later names the days that are left.
    for (const char *d : {"2023.12.31", "2024.01.01", "2024.01.15", "2024.01.31", "2024.02.01"})
        add(d, "23:59", QString::fromLatin1(d));
    table.setOrder(dqfront::OrderStaff);
    // Both ends count, even for a row at 23:59: 01.01, 01.15 and 01.31 fall inside, the days next
    // to the range do not.
    EXPECT_EQ(dqfront::rowsInRange(table, "2024.01.01", "2024.01.31").size(), 3u);
    EXPECT_EQ(dqfront::deleteRange(table, "2024.01.01", "2024.01.31"), 3);
    EXPECT_EQ(table.order(), dqfront::OrderStaff) << "the order is restored";
    EXPECT_EQ(all(), QStringList({"2023.12.31", "2024.02.01"}));
    EXPECT_EQ(dqfront::deleteRange(table, "2024.03.01", "2024.03.01"), 0);
}

} // namespace
