// The personal ledger's rules over real tables in a temporary folder: the multi-condition
// scan, marks against a selection in force, the number carry, the workbook row import, the
// sender label's postal code and recipient, and the tailoring sheet.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "Cp949.h"
#include "Dataset.h"
#include "customers/persons/PersonNumberCarry.h"
#include "IniFile.h"
#include "customers/persons/PersonTable.h"
#include "customers/ledgers/PriRepLogic.h"
#include "customers/ledgers/PriScopeLogic.h"
#include "customers/siderecords/RasaSheet.h"
#include "customers/persons/uDQMimport.h"
#include "customers/prints/uDQPrt22.h"
#include "customers/prints/uDQPrt3G.h"
#include "customers/persons/uLibDQPrt.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// Gives the stored form of a management number: right-aligned in ten characters, so 7 is nine
// blanks followed by "7". Rows, seeks and number carries must all use this form, because the bare
// "7" is a different key.
QString priLedgerRulesCode(int n) { return PersonTable::padCode(QString::number(n)); }

// Googletest builds a new fixture object for each test, so no test sees another's rows, memo files
// or messages. A test may therefore rely on its first appended row being record 1.
class PriLedgerRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Besides DQM, the list holds the side tables that the number carry test fills and the
        // DQSYNC queue read by the last test. A test that opens a further table needs its name
        // added here first, since the helpers open tables and do not create them.
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQCCM.DBF", "DQLST.DBF", "DQFAM.DBF", "DQCOM.DBF", "DQMS.DBF",
                                             "DQRASA.DBF", "DQREL.DBF", "DQDOC.DBF", "YQDOC.DBF", "DQCMEM.DBF",
                                             "DQCIDT.DBF", "DQCID.DBF", "DQEVENT.DBF", "DQSYNC.DBF"});
    }
    // Appends one person through a table handle of its own that closes on return, so record
    // numbers follow the order of the calls and not n: person 12 in the scan test is record 4. A
    // failed ASSERT_ leaves only this helper, and the calling test carries on.
    void addPerson(int n, const QHash<QString, QString> &values)
    {
        Dataset dqm;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        // The caller's map is const, so the number goes into a copy. It is inserted last and thus
        // wins over a DQM05 the caller may have passed.
        QHash<QString, QString> v = values;
        v.insert("DQM05", priLedgerRulesCode(n));
        dqtest::appendRow(dqm, v);
    }
    // The codes (trimmed) of the rows with DQM98 "1", in record order.
    QStringList selectedCodes()
    {
        // Reads through a fresh handle, so the flags seen are those the scan wrote to the table.
        // The check on opening is an EXPECT_ because ASSERT_ cannot be used in a function that
        // returns a value.
        Dataset dqm;
        EXPECT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        dqm.setOrder(0);
        QStringList out;
        for (bool more = dqm.first(); more && !dqm.eof(); more = dqm.next())
            if (dqm.field("DQM98") == "1")
                out << dqm.field("DQM05").trimmed();
        return out;
    }
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};

// The cases run one after another on the same four rows, so each scan also has to clear the DQM98
// flags left by the one before. The outcome is checked three ways: the flags themselves, the
// counts in the result, and a recount from the folder.
TEST_F(PriLedgerRulesTest, ScanSelectsTheRowsMeetingEveryCheckedCondition)
{
    addPerson(1, {{"DQM01", "김철수"}, {"DQM19", "9"}, {"DQM32", "광주 광산구 첨단"}, {"DQM39", "2"}, {"DQM04", "VIP"}});
    // This person separates the address rules: the home address names 광주시 in another province,
    // while the work address lies in the city 광주 and mailing choice "1" points to the work one.
    addPerson(2, {{"DQM01", "이영희"}, {"DQM19", "10"}, {"DQM32", "경기도 광주시 오포"}, {"DQM39", "1"},
                  {"DQM22", "광주 서구 치평"}});
    addPerson(3, {{"DQM01", "박민수"}, {"DQM19", "55"}, {"DQM32", "광주 북구"}, {"DQM39", "3"}, {"DQM04", "VIP"}});
    addPerson(12, {{"DQM01", "최지우"}, {"DQM19", "2"}, {"DQM32", "서울 종로구"}, {"DQM39", "0"}, {"DQM22", "광주 동구"}});
    // The memo file is named by the unpadded number and holds code page 949 text. The searched
    // word stands on the second line, so a match on the first line alone would miss it.
    folder.write("MEMO/DQM-3.TXT", dq::cp949::encode(QStringLiteral("첫줄\r\n골프 회원\r\n")));
    folder.write("MEMO/DQM-12.TXT", QByteArray());

    struct Case {
        const char *what;
        // Contains conditions use only the second element and leave the third empty; ranges fill
        // both.
        QList<std::tuple<QString, QString, QString>> checked; // name, from, to
        QStringList expected;
    };
    // Member numbers are compared as text: between "1" and "50" lie "10" and "2", while "9" and
    // "55" sort after "50", hence persons 2 and 12. Management numbers are padded first, so 2 to
    // 12 takes in 3 as numbers would. "광주b" asks for a blank after the name: "광주 북구" passes and
    // "광주시" does not. For DQMDM, persons 3 and 12 also have 광주 in an address but drop out through
    // their choices "3" and "0".
    const QList<Case> cases = {
        {"no condition checked selects every row", {}, {"1", "2", "3", "12"}},
        {"an empty contains entry selects nothing", {{"DQM01", "", ""}}, {}},
        {"name contains", {{"DQM01", " 영희 ", ""}}, {"2"}},
        {"광주b keeps the city's districts, not the other province's city", {{"DQM32", "광주b", ""}}, {"1", "3"}},
        {"member numbers compare unpadded: 9 lies above 50", {{"DQM19", "1", "50"}}, {"2", "12"}},
        {"management numbers compare right-aligned", {{"DQM05", "2", "12"}}, {"2", "3", "12"}},
        {"a range whose From is above its To selects nothing", {{"DQM05", "12", "2"}}, {}},
        {"the DM address follows the mailing choice (never 0 or 3)", {{"DQMDM", "광주", ""}}, {"1", "2"}},
        {"the memo condition needs a memo holding the text", {{"MEMO", "골프", ""}}, {"3"}},
        {"an empty memo never passes", {{"MEMO", "", ""}}, {}},
        {"category padded to its width", {{"DQM04", "VIP", ""}}, {"1", "3"}},
        {"every checked condition must hold", {{"DQM04", "VIP", ""}, {"DQM32", "북구", ""}}, {"3"}},
    };
    for (const Case &c : cases) {
        // A new object per case, since conditions ticked for an earlier case would otherwise still
        // be checked and narrow the result.
        PriScopeLogic scope;
        for (const auto &[name, from, to] : c.checked) {
            scope.item(name).checked = true;
            scope.item(name).from = from;
            scope.item(name).to = to;
        }
        TPriScopeData result;
        QString error;
        // "DQM99" and "0042" name the ledger's mark column and mark value. The selection is read
        // back from DQM98, a different column.
        ASSERT_TRUE(scope.run(folder.path(), "DQM99", "0042", result, &error)) << error.toStdString();
        QStringList got = selectedCodes();
        QStringList want = c.expected;
        // Both lists are sorted as text, giving 1, 12, 2, 3, so only membership is compared and
        // not the order of the rows.
        got.sort();
        want.sort();
        EXPECT_EQ(got, want) << c.what;
        EXPECT_EQ(result.Selected, c.expected.size()) << c.what;
        EXPECT_EQ(result.Total, 4) << c.what;
        EXPECT_EQ(PriScopeLogic::countSelected(folder.path()), c.expected.size()) << c.what;
    }
}

// The second object starts empty and gets its values through load, so what it shows has passed
// through the settings file.
TEST_F(PriLedgerRulesTest, ConditionsSurviveInTheSettingsFileWithTheirBlankFill)
{
    PriScopeLogic scope;
    scope.item("DQM32").checked = true;
    scope.item("DQM32").from = "광주b";
    scope.item("DQM05").checked = true;
    scope.item("DQM05").from = "7";
    // Text is entered without ticking the condition: the file must keep the two apart, so that an
    // unticked condition still returns with its text.
    scope.item("DQM04").from = "VIP";
    ASSERT_TRUE(scope.save());
    PriScopeLogic again;
    again.load();
    EXPECT_TRUE(again.item("DQM32").checked);
    EXPECT_EQ(again.item("DQM32").from, "광주b");
    // The typed "7" returns padded to the number's full width. The To end, never filled in,
    // returns as ten blanks, whereas the memo text below has no fill and stays empty.
    EXPECT_EQ(again.item("DQM05").from, priLedgerRulesCode(7));
    EXPECT_EQ(again.item("DQM05").to, QString(10, ' '));
    EXPECT_FALSE(again.item("DQM04").checked);
    EXPECT_EQ(again.item("DQM04").from.trimmed(), "VIP");
    EXPECT_FALSE(again.item("MEMO").checked);
    EXPECT_EQ(again.item("MEMO").from, "");
}

// Marks narrow an action only where they meet the selection. Persons 1 to 3 are selected and 4 to
// 6 are not, and rows are marked by record number, which equals n here because they were appended
// in that order.
TEST_F(PriLedgerRulesTest, ActionsCoverMarkedRowsWithinTheSelection)
{
    for (int n = 1; n <= 6; ++n)
        addPerson(n, {{"DQM01", n <= 3 ? "선택" : "기타"}});
    PriScopeLogic scope;
    scope.item("DQM01").checked = true;
    scope.item("DQM01").from = "선택";
    const QString mark = "0007";
    TPriScopeData result;
    ASSERT_TRUE(scope.run(folder.path(), "DQM99", mark, result));
    ASSERT_EQ(result.Selected, 3);

    struct Case {
        const char *what;
        QList<int> marked; // rows marked with Space after the selection (record numbers)
        int expected;
    };
    // With records 1 and 5 marked, only 1 lies in the selection, so one row is covered. With 5 and
    // 6 marked the overlap is empty, and the action falls back to the three selected rows instead
    // of covering none.
    const QList<Case> cases = {
        {"none marked: every row of the selection", {}, 3},
        {"marked inside the selection: only those", {2}, 1},
        {"marked inside and outside: only those inside", {1, 5}, 1},
        {"marked only outside: the whole selection", {5, 6}, 3},
    };
    for (const Case &c : cases) {
        Dataset dqm;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        dqm.setOrder(0);
        // The selection marked its rows: they count as marked with the ledger's mark only
        // when the user marks with Space; start each case from a fresh mark.
        const QString caseMark = xNewMark(mark);
        // Starts at zero for each case; the count goes to every toggle and then to xFilterMarked.
        int marked = 0;
        for (int rec : c.marked) {
            ASSERT_TRUE(dqm.go(uint32_t(rec)));
            ASSERT_TRUE(xMarkToggle(&dqm, "DQM99", caseMark, marked));
        }
        // The selection's filter is applied after the marking, because records 5 and 6 lie outside
        // it and have to be reached by the loop above.
        ASSERT_TRUE(dqm.setQuery(result.Filter));
        int saved = 0;
        TMarkedRows rows;
        xFilterMarked(&dqm, "DQM99", caseMark, marked, result.Filter, result.Selected, saved, rows);
        EXPECT_EQ(rows.Count, c.expected) << c.what;
        // Whatever xFilterMarked narrowed has to be undone: three rows must be in view again, also
        // after the cases that covered a single row.
        xFilterRestore(&dqm, result.Filter, result.Selected, saved);
        EXPECT_EQ(dqm.queryCount(), 3) << c.what;
    }
}

// Number 7 becomes 70 in tables that write it in three forms: bare, followed by "M", or preceded
// by "M". Each form has to be rebuilt with its letter in place. The files and the picture's INI
// key use the unpadded number instead.
TEST_F(PriLedgerRulesTest, NumberCarryMovesEverySideRowBothFilesAndTheLinks)
{
    const QString oldNo = priLedgerRulesCode(7), newNo = priLedgerRulesCode(70), other = priLedgerRulesCode(71);
    // Opens the table by the name of its opener function, so one helper serves all side tables.
    // Each handle closes before the carry opens the same files.
    auto add = [&](const char *opener, const QHash<QString, QString> &v) {
        Dataset t;
        ASSERT_TRUE(dq::openerByName(opener)(folder.path(), t, false, false)) << opener;
        dqtest::appendRow(t, v);
    };
    add("OpenTableDQCCM", {{"DQCCM01", oldNo}});
    // Two rows share one key here. A carry that stopped at the first hit would leave one behind
    // and show as 1 instead of 2 in the counts below.
    add("OpenTableDQLST", {{"DQLST01", oldNo + "M"}, {"DQLST02", "2026.01.01"}});
    add("OpenTableDQLST", {{"DQLST01", oldNo + "M"}, {"DQLST02", "2026.01.02"}});
    for (const char *f : {"1", "2", "3"})
        add("OpenTableDQFAM", {{"DQFAM01", "M" + oldNo}, {"DQFAM02", f}});
    add("OpenTableDQCOM", {{"DQCOM01", oldNo + "M"}});
    // This table holds the number twice, with the letter in DQMS01 and bare in DQMS00. Both
    // columns must change together, so both are counted below.
    add("OpenTableDQMS", {{"DQMS01", "M" + oldNo}, {"DQMS00", oldNo}, {"DQMS04", "생일"}});
    add("OpenTableDQMS", {{"DQMS01", "M" + oldNo}, {"DQMS00", oldNo}, {"DQMS04", "결혼"}});
    add("OpenTableDQRASA", {{"DQRASA00", oldNo + "M"}});
    add("OpenTableDQREL", {{"DQREL01", oldNo + "M"}});
    add("OpenTableDQDOC", {{"DQDOC01", "M" + oldNo}});
    add("OpenTableYQDOC", {{"YQDOC01", oldNo}, {"YQDOC35", "M"}});
    add("OpenTableYQDOC", {{"YQDOC01", oldNo}, {"YQDOC35", "C"}}); // a company with the same code
    add("OpenTableDQCMEM", {{"DQCMEM01", oldNo}, {"DQCMEM06", "C1"}});
    add("OpenTableDQCIDT", {{"CIDSERI", oldNo}, {"CIDMODE", "P"}});
    add("OpenTableDQCIDT", {{"CIDSERI", oldNo}, {"CIDMODE", "C"}}); // a company's call stays
    add("OpenTableDQCID", {{"CIDSERI", oldNo}, {"CIDMODE", "P"}});
    add("OpenTableDQLST", {{"DQLST01", other + "M"}}); // a neighbour is left alone
    folder.write("IMAGE/MP7.OLE", "picture");
    folder.write("IMAGE/DQIMAGE.INI", "[STAT]\r\nP7=C\r\n");
    folder.write("MEMO/DQM-7.TXT", "memo");

    // The calls go in this order: open prepares the tables, carry may then run for several
    // numbers, and finish ends the batch. Failures are collected and read afterwards, not returned
    // by carry.
    PersonNumberCarry carry(folder.path());
    QString error;
    ASSERT_TRUE(carry.open(&error)) << error.toStdString();
    carry.carry(oldNo, newNo);
    carry.finish();
    EXPECT_TRUE(carry.failures().isEmpty()) << carry.failuresText().toStdString();

    struct Count {
        const char *opener, *column;
        QString oldValue, newValue;
        int expected;
    };
    // The neighbour 71 is covered indirectly: had its DQLST row been moved to 70 as well, the new
    // count there would be 3 and not 2.
    const QList<Count> counts = {
        {"OpenTableDQCCM", "DQCCM01", oldNo, newNo, 1},      {"OpenTableDQLST", "DQLST01", oldNo + "M", newNo + "M", 2},
        {"OpenTableDQFAM", "DQFAM01", "M" + oldNo, "M" + newNo, 3}, {"OpenTableDQCOM", "DQCOM01", oldNo + "M", newNo + "M", 1},
        {"OpenTableDQMS", "DQMS01", "M" + oldNo, "M" + newNo, 2},   {"OpenTableDQMS", "DQMS00", oldNo, newNo, 2},
        {"OpenTableDQRASA", "DQRASA00", oldNo + "M", newNo + "M", 1}, {"OpenTableDQREL", "DQREL01", oldNo + "M", newNo + "M", 1},
        {"OpenTableDQDOC", "DQDOC01", "M" + oldNo, "M" + newNo, 1}, {"OpenTableYQDOC", "YQDOC01", oldNo, newNo, 1},
        {"OpenTableDQCMEM", "DQCMEM01", oldNo, newNo, 1},   {"OpenTableDQCIDT", "CIDSERI", oldNo, newNo, 1},
        {"OpenTableDQCID", "CIDSERI", oldNo, newNo, 1},
    };
    for (const Count &c : counts) {
        Dataset t;
        ASSERT_TRUE(dq::openerByName(c.opener)(folder.path(), t, false, false));
        t.setOrder(0);
        int olds = 0, news = 0;
        for (bool more = t.first(); more && !t.eof(); more = t.next()) {
            // Trimming removes only the outer blanks, so "M         7" keeps its inner ones. The
            // comparison is of whole values, and a row already moved to 70 is not counted as a 7.
            const QString v = t.field(c.column).trimmed();
            olds += v == c.oldValue.trimmed() ? 1 : 0;
            news += v == c.newValue.trimmed() ? 1 : 0;
        }
        EXPECT_EQ(news, c.expected) << c.opener << " " << c.column;
        // These two tables also got a company row with the same number, told apart by the letter
        // "C". One old value must therefore remain, and a second new one would mean that the
        // company had been moved too.
        const bool companyRowsStay = QString(c.opener) == "OpenTableYQDOC" || QString(c.opener) == "OpenTableDQCIDT";
        EXPECT_EQ(olds, companyRowsStay ? 1 : 0) << c.opener << " " << c.column;
    }
    EXPECT_EQ(folder.read("IMAGE/MP70.OLE"), "picture");
    EXPECT_EQ(dq::IniFile(folder.file("IMAGE/DQIMAGE.INI")).readString("STAT", "P70", "N"), "C");
    // The picture's entry has to move along with the file; a leftover P7 would attach to whoever
    // gets number 7 next.
    EXPECT_FALSE(dq::IniFile(folder.file("IMAGE/DQIMAGE.INI")).valueExists("STAT", "P7"));
    EXPECT_EQ(folder.read("MEMO/DQM-70.TXT"), "memo");
    EXPECT_FALSE(QFile::exists(folder.file("IMAGE/MP7.OLE")));
}

// Moving 7 to 8 meets an existing memo 8, so both files stay as they were and one failure is
// recorded. The second carry has no files to move and must not add to the failures, which is why
// the count is exactly 1.
TEST_F(PriLedgerRulesTest, ARenameNeverReplacesAnExistingFile)
{
    folder.write("MEMO/DQM-7.TXT", "old person's memo");
    folder.write("MEMO/DQM-8.TXT", "another memo");
    PersonNumberCarry carry(folder.path());
    ASSERT_TRUE(carry.open());
    carry.carry(priLedgerRulesCode(7), priLedgerRulesCode(8));
    carry.carry(priLedgerRulesCode(9), priLedgerRulesCode(10)); // no files at all: nothing to report
    carry.finish();
    EXPECT_EQ(folder.read("MEMO/DQM-8.TXT"), "another memo");
    EXPECT_EQ(folder.read("MEMO/DQM-7.TXT"), "old person's memo");
    ASSERT_EQ(carry.failures().size(), 1);
    EXPECT_TRUE(carry.failuresText().contains("DQM-8.TXT"));
}

// The rows are imported in sequence into one table and later steps build on earlier ones: number
// 123, stored first, is the duplicate the following cases run into.
TEST_F(PriLedgerRulesTest, ImportRowCleansTheCellsAndBuildsTheSearchColumns)
{
    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
    // seekExact looks in the order in force, so the number order is chosen before the seeks below.
    dqm.setOrder(PersonTable::OrderCode);
    TDQMimport import;
    import.Table = &dqm;
    // Lets the test write cells by their sheet column, counted from 1, while the array counts from
    // 0. Columns not named stay empty.
    auto row = [](std::initializer_list<std::pair<int, QString>> cells) {
        TExcelCells c;
        for (const auto &[n, v] : cells)
            c[size_t(n - 1)] = v;
        return c;
    };
    // Receives the outcome of each row: "N" stored, "D" duplicate, "E" empty row, or "F", a tab
    // and the reason.
    QString answer;
    import.ImportRow("skip", row({{1, " 123 "}, {2, "홍길동"}, {4, "2024년3월5일"}, {12, "?01012345678"},
                                  {18, " ?12345 "}, {19, "서울특별시 종로구"}, {20, "세종로 1-2"}, {27, "?06236"},
                                  {28, "서울특별시"}, {29, "강남구 테헤란로 5"}, {30, "0212345678"}, {35, "1"},
                                  {37, "버려지는 칸"}, {46, "한국고 졸업"}}),
                     answer);
    EXPECT_EQ(answer, "N");
    ASSERT_TRUE(dqm.seekExact("       123"));
    EXPECT_EQ(dqm.field("DQM01").trimmed(), "홍길동");
    // Month and day are filled to two digits, so 2024년3월5일 is stored as 2024.03.05. In the phone
    // and postal cells the leading question mark is dropped.
    EXPECT_EQ(dqm.field("DQM07").trimmed(), "2024.03.05");
    EXPECT_EQ(dqm.field("DQM12").trimmed(), xPhoneFormat("01012345678"));
    EXPECT_EQ(dqm.field("DQM31").trimmed(), "12345");
    // The two address cells are first joined with a blank and then divided anew, so the line break
    // in the table need not fall where the sheet had it.
    EXPECT_EQ(dqm.field("DQM32").trimmed(), xSplitAddress("서울특별시 종로구 세종로 1-2", 1));
    EXPECT_EQ(dqm.field("DQM33").trimmed(), xSplitAddress("서울특별시 종로구 세종로 1-2", 2));
    EXPECT_EQ(dqm.field("DQM17").trimmed(), "06236") << "work mailing: the work postal code";
    const QString s65 = dqm.field("DQM65");
    EXPECT_TRUE(s65.trimmed().contains("홍길동"));
    // Trimmed first because the field may be padded to its width; the rule concerns blanks inside
    // the search text.
    EXPECT_FALSE(s65.trimmed().contains(' '));
    EXPECT_FALSE(s65.contains('-'));
    EXPECT_TRUE(s65.contains("01012345678"));
    EXPECT_TRUE(dqm.field("DQM66").contains("강남구"));
    EXPECT_TRUE(dqm.field("DQM67").contains("한국고졸업")) << "school search column";

    struct Case {
        const char *what;
        QString mode, number, name, answer, storedName;
    };
    // The order matters: the "skip" case must find the name 홍길동 still in place, and the "over"
    // case then replaces it. The last two add 12 beside 123, then 1 beside both, so a search by
    // leading digits would wrongly answer "D".
    const QList<Case> cases = {
        {"skip: an existing number is a duplicate", "skip", "123", "다른이", "D", "홍길동"},
        {"over: an existing number is overwritten", "over", "123", "덮어씀", "N", "덮어씀"},
        {"a blank number is an empty row", "skip", "  ", "누구", "E", ""},
        {"1 does not find 123 or 12", "skip", "12", "열둘", "N", "열둘"},
        {"the full-width search keeps 1 apart from 12", "skip", "1", "하나", "N", "하나"},
    };
    for (const Case &c : cases) {
        import.ImportRow(c.mode, row({{1, c.number}, {2, c.name}}), answer);
        EXPECT_EQ(answer, c.answer) << c.what;
        if (!c.storedName.isEmpty()) {
            ASSERT_TRUE(dqm.seekExact(PersonTable::padCode(c.number))) << c.what;
            EXPECT_EQ(dqm.field("DQM01").trimmed(), c.storedName) << c.what;
        }
    }

    // A row the table refuses (a character code page 949 cannot hold) is answered "F" and
    // leaves nothing behind: the appended row is taken back, no blank person shows.
    const auto liveRows = [&dqm] {
        QStringList codes;
        // The walk needs record order, but the seeks that follow need the number order, so the
        // order in force is put back before returning.
        const int order = dqm.order();
        dqm.setOrder(0);
        for (bool ok = dqm.first(); ok; ok = dqm.next())
            codes << dqm.field("DQM05").trimmed();
        dqm.setOrder(order);
        return codes;
    };
    // At this point the list is 123, 12, 1, in the order the rows were stored.
    const QStringList liveBefore = liveRows();
    import.ImportRow("skip", row({{1, "777"}, {2, QString::fromUtf8("홍\xF0\x9F\x98\x80")}}), answer);
    EXPECT_TRUE(answer.startsWith("F\t") && answer.size() > 2) << "not stored, and why";
    EXPECT_EQ(liveRows(), liveBefore) << "no blank or half-written person";
    // The number must also be gone from the search order, or a later import of 777 would be taken
    // for a duplicate.
    EXPECT_FALSE(dqm.seekExact(PersonTable::padCode("777")));
    import.ImportRow("skip", row({{1, "778"}, {2, "다음사람"}}), answer);
    EXPECT_EQ(answer, "N") << "the import goes on";
    EXPECT_EQ(liveRows(), liveBefore + QStringList{"778"});

    // A number a person save on another PC is storing right now (claimed, its keys still to
    // come) is a duplicate too: nothing is stored under it.
    {
        // A second handle on the same file plays the other PC. It claims 779 without adding a row,
        // so the answer "D" can come only from the claim; the list of rows confirms that nothing
        // was stored.
        Dataset other;
        ASSERT_TRUE(OpenTableDQM(folder.path(), other, true, false));
        ASSERT_EQ(other.claimValue(PersonTable::padCode("779")), Dataset::Claim::Had);
        import.ImportRow("skip", row({{1, "779"}, {2, "동시에"}}), answer);
        EXPECT_EQ(answer, "D");
        EXPECT_EQ(liveRows(), liveBefore + QStringList{"778"});
    }

    // "init" empties the table and reopens it in record order: a number the sheet repeats is
    // still found in the number tag, and stored once.
    ASSERT_TRUE(dqm.setOrder(0));
    import.ImportRow("init", row({{1, "123"}, {2, "또다시"}}), answer);
    EXPECT_EQ(answer, "D") << "a number already stored is found in record order too";
}

TEST(PriSenderLabel, PostalCodeSpacing)
{
    // At most seven characters are used, and a blank follows each of the first six: "123-456"
    // gives 13 characters with none at the end, "06236" gives ten and ends in a blank. An eighth
    // character is cut off.
    const QList<std::pair<QString, QString>> cases = {
        {"123-456", "1 2 3 - 4 5 6"}, {"06236", "0 6 2 3 6 "}, {"", ""}, {"12345678", "1 2 3 4 5 6 7"}, {"1", "1 "},
    };
    for (const auto &[zip, spaced] : cases)
        EXPECT_EQ(TDQPRT22::spacedZip(zip), spaced) << zip.toStdString();
}

// Choice "1" takes the work address, company and postal code; choice "3", both addresses, takes
// the home ones. Both persons have both addresses filled in, so a wrong pick shows. The title "과
// 장" loses its inner blank before it joins the name.
TEST_F(PriLedgerRulesTest, SenderLabelRecipientFollowsTheMailingChoice)
{
    addPerson(1, {{"DQM01", "김철수"}, {"DQM26", "과 장"}, {"DQM24", "대한상사"}, {"DQM25", "영업부"}, {"DQM39", "1"},
                  {"DQM21", "123-456"}, {"DQM22", "서울 중구"}, {"DQM32", "자택주소"}, {"DQM31", "999-999"}});
    addPerson(2, {{"DQM01", "이영희"}, {"DQM39", "3"}, {"DQM22", "직장주소"}, {"DQM32", "부산 해운대구"}, {"DQM31", "612-020"}});
    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
    dqm.setOrder(0);
    dqm.go(1);
    TDQPRT22::Recipient r = TDQPRT22::recipientOf(dqm);
    EXPECT_EQ(r.name, "김철수 과장");
    EXPECT_EQ(r.company, "대한상사 영업부");
    EXPECT_EQ(r.address1.trimmed(), "서울 중구");
    EXPECT_EQ(r.zip, "1 2 3 - 4 5 6");
    dqm.go(2);
    r = TDQPRT22::recipientOf(dqm);
    EXPECT_FALSE(r.work) << "both addresses: the home address";
    EXPECT_EQ(r.address1.trimmed(), "부산 해운대구");
    EXPECT_EQ(r.zip, "6 1 2 - 0 2 0");
}

TEST_F(PriLedgerRulesTest, TailoringSheetSavesOneRowPerPerson)
{
    Dataset rasa;
    ASSERT_TRUE(OpenTableDQRASA(folder.path(), rasa, true, false));
    const QString key = priLedgerRulesCode(5) + "M";
    // Set to true beforehand, so the check below proves that load itself reports the missing row.
    bool found = true;
    QMap<int, QString> values = RasaSheet::load(rasa, key, &found);
    EXPECT_FALSE(found);
    // A person without a stored sheet still gets the full set of 43 entries, so the caller can
    // edit and save without a special case.
    EXPECT_EQ(values.size(), 43);
    EXPECT_EQ(rasa.recordCount(), 0u) << "opening a sheet writes nothing";
    values[1] = "42";
    values[46] = "78";
    // Saving three times under one key must update the row that the first pass created: one record
    // remains and it holds the last text, "참고 2".
    for (int i = 0; i < 3; ++i) {
        values[34] = QString("참고 %1").arg(i);
        ASSERT_TRUE(RasaSheet::save(rasa, key, values));
    }
    EXPECT_EQ(rasa.recordCount(), 1u);
    const QMap<int, QString> back = RasaSheet::load(rasa, key, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(back.value(1), "42");
    EXPECT_EQ(back.value(46), "78");
    EXPECT_EQ(back.value(34), "참고 2");

    QMap<int, QString> labels = RasaSheet::loadLabels();
    EXPECT_EQ(labels.value(40), "목");
    // The number shown to the user differs from the stored one: entry 40 appears as 35. Values and
    // labels stay keyed by the stored number.
    EXPECT_EQ(RasaSheet::shownNumber(40), 35);
    labels[40] = "목둘레";
    ASSERT_TRUE(RasaSheet::saveLabels(labels));
    EXPECT_EQ(RasaSheet::loadLabels().value(40), "목둘레");
}

TEST(PriRepRules, ComputedColumns)
{
    EXPECT_EQ(PriRepLogic::markText("0042", "0042"), "선택");
    EXPECT_EQ(PriRepLogic::markText("0041", "0042"), "");
    // Values outside 0 to 3, the empty one included, are shown as an error text instead of being
    // left blank.
    const QList<std::pair<QString, QString>> mailing = {{"0", "제외"}, {"1", "직장"}, {"2", "자택"}, {"3", "모두"},
                                                        {"4", "오류"}, {"", "오류"}};
    for (const auto &[v, text] : mailing)
        EXPECT_EQ(PriRepLogic::mailingText(v), text) << v.toStdString();
    EXPECT_EQ(PriRepLogic::smsText("0"), "제외");
    EXPECT_EQ(PriRepLogic::smsText("1"), "");
    const TCellArray cols = PriRepLogic::excelColumns();
    // Fixed positions are checked, so a column added or dropped further left shows up here as a
    // shifted heading.
    EXPECT_EQ(cols[98], "UDF-01");
    EXPECT_EQ(cols[100], "");
}

TEST(PriLedgerPrint, WithoutItsTemplateTheLedgerPrintReportsAFailure)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    dqtest::createTables(folder.path(), {"DQM.DBF"});
    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
    // One person is present, so the refusal below cannot be put down to an empty ledger.
    dqtest::appendRow(dqm, {{"DQM05", PersonTable::padCode("1")}, {"DQM01", QStringLiteral("홍길동")}});
    EXPECT_FALSE(PrintPriLedger(true, true, &dqm));
    ASSERT_FALSE(messages.messages.isEmpty()) << "the missing template is named";
}

TEST_F(PriLedgerRulesTest, APersonsEmptyMaskedBoxesReachTheSyncQueueEmpty)
{
    // The boxes hold their input masks with no digits typed: blanks around the dash. Choice "1"
    // makes the work telephone the one that is queued, and its lone dash must not be sent as a
    // number.
    addPerson(1, {{"DQM01", QStringLiteral("홍길동")}, {"DQM08", "      -       "}, {"DQM27", "    -"}, {"DQM39", "1"}});
    QString error;
    ASSERT_TRUE(QueueCustomerSync("B", "A", priLedgerRulesCode(1), false, &error, folder.path())) << error.toStdString();
    Dataset queue;
    ASSERT_TRUE(OpenTableDQSYNC(folder.path(), queue, false, false));
    ASSERT_TRUE(queue.first() && !queue.eof());
    EXPECT_EQ(queue.field("SYNC03").trimmed(), QStringLiteral("홍길동"));
    EXPECT_EQ(queue.field("DATA03").trimmed(), "") << "sex and registration number both empty";
    EXPECT_EQ(queue.field("SYNC05").trimmed(), "") << "the work telephone's empty mask";
}

} // namespace
