// FindNext of the find dialogs: joined columns, whole-text or anywhere, letter case, and a
// second search going on after the row found.
#include "OrganizerTables.h"
#include "TestSupport.h"

#include "BookFinder.h"

namespace {

using dq::xbase::Dataset;

// Runs one finder over two rows that differ in letter case and bank. The three options are, in
// order, case-sensitive, match anywhere, and start from the first row. The last one off continues
// after the current row, so the table's position is the search's only memory between calls.
TEST(BookFind, JoinedColumnsCaseAndScope)
{
    dqtest::TempProgramFolder folder;
    dqtest::createOrganizerTables(folder.path(), {"DQBANK.DBF"});
    Dataset t;
    dqtest::openWith("OpenTableDQBANK", folder.path(), t);
    dqtest::addRow(t, {{"DQB01", "2024.01.01"}, {"DQB02", "Rent"}, {"DQB03", QStringLiteral("국민은행")}});
    dqtest::addRow(t, {{"DQB01", "2024.01.02"}, {"DQB02", "rent"}, {"DQB03", QStringLiteral("우리은행")}});
    t.setOrder(0);
    BookFinder finder({"DQB01", "DQB02", "DQB03"});
    struct Case {
        QString text;
        // The second case shows how columns are joined: each at full width, so "rent" is followed
        // by the blanks that fill its column before the bank name begins.
        BookFindOptions options;
        uint32_t recno; // 0: not found
    } cases[] = {
        {"rent", {false, false, true}, 0},                                   // the whole joined text must match
        {QStringLiteral("2024.01.02rent        우리은행"), {false, false, true}, 2},
        {"RENT", {false, true, true}, 1},
        {"rent", {true, true, true}, 2},                                     // case-sensitive
        {QStringLiteral("은행"), {false, true, true}, 1},
    };
    for (const Case &c : cases) {
        const bool found = finder.findNext(t, c.text, c.options);
        // After a miss the table stands past its end and its record number means nothing, so 0 is
        // compared instead.
        EXPECT_EQ(found ? t.recNo() : 0u, c.recno) << c.text.toStdString();
    }
    ASSERT_TRUE(finder.findNext(t, QStringLiteral("은행"), {false, true, true}));
    // The result text is trimmed and separated by commas, unlike the padded text that is searched.
    EXPECT_EQ(finder.result(), QStringLiteral("2024.01.01, Rent, 국민은행"));
    ASSERT_TRUE(finder.findNext(t, QStringLiteral("은행"), {false, true, false})) << "the next Enter goes on";
    EXPECT_EQ(t.recNo(), 2u);
    EXPECT_FALSE(finder.findNext(t, QStringLiteral("은행"), {false, true, false}));
    EXPECT_TRUE(t.eof()) << "the table is left past its end";
}

} // namespace
