// The memo search: the terms of a search text, what one memo contributes, the walk over the
// memo files of persons and companies, Esc during a search over a few hundred files, the
// customer button and the grid saved as a workbook.
#include "customers/companies/CompanySave.h"
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "customers/attachments/MemoScanLogic.h"
#include "customers/persons/PersonSave.h"
#include "TestSupport.h"
#include "customers/attachments/uDQMemoScan.h"

#include "Cp949.h"
#include "Dataset.h"
#include "ExcelFileOpener.h"
#include "IniFile.h"
#include "uLibDQ.h"
#include "xEdit.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

TEST(MemoScanRules, TermsAndMatches)
{
    struct Terms {
        const char *text;
        QStringList terms;
    };
    // A comma at the end adds no term, but an empty term between two commas is kept. Spaces are
    // trimmed from the ends only, so "a b" stays one term.
    const Terms cases[] = {{"a", {"a"}}, {"a,", {"a"}}, {"a,,b", {"a", "", "b"}}, {"a,b", {"a", "b"}}, {" a b ", {"a b"}}};
    for (const Terms &c : cases)
        EXPECT_EQ(MemoScanLogic::terms(c.text), c.terms) << c.text;

    struct Scan {
        const char *search;
        bool match;
        const char *html;
    };
    // Four lines, of which the empty one and the one with only spaces are dropped. That leaves the
    // two lines counted below, joined by a br in the html.
    const QString memo = QStringLiteral("사과 배\r\n\r\n  \r\n배 <포도>");
    const Scan scans[] = {
        {"배", true, "사과 <font color=\"red\">배</font><br>배 &lt;포도&gt;"}, // only the first occurrence
        {"사과,포도", true, "<font color=\"red\">사과</font> 배<br>배 &lt;<font color=\"red\">포도</font>&gt;"},
        {"사과,,포도", false, ""}, // an empty inner term never matches
        {"사과,귤", false, ""},
    };
    // The line count is checked for the searches that fail too, since it does not depend on a
    // match. The html is compared only on a match.
    for (const Scan &s : scans) {
        const MemoScanLogic::Memo m = MemoScanLogic::scan(memo, true, MemoScanLogic::terms(s.search));
        EXPECT_EQ(m.match, s.match) << s.search;
        EXPECT_EQ(m.lines, 2);
        if (s.match)
            EXPECT_EQ(m.html, s.html) << s.search;
    }
    // The false flag marks a memo that could not be read. It counts as a match although "x" is
    // found nowhere, and carries an error text in place of the memo.
    const MemoScanLogic::Memo broken = MemoScanLogic::scan(QString(), false, {"x"});
    EXPECT_TRUE(broken.match);
    EXPECT_EQ(broken.plain, "메모파일오류");
    // The code is what follows the first dash, without folder and extension, padded on the left to
    // ten characters. Later dashes belong to the code, as in A-7.
    EXPECT_EQ(MemoScanLogic::codeOf("DQM-12.TXT"), "        12");
    EXPECT_EQ(MemoScanLogic::codeOf("/data/MEMO/DQC-A-7.TXT"), "       A-7");
}

class MemoScanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQC.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF"});
        Dataset dqm, dqc;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        ASSERT_TRUE(OpenTableDQC(folder.path(), dqc, false, false));
        QDir(folder.path()).mkpath("MEMO");
        // The table row gets the padded code and the file name the bare number, so the walk has to
        // pad the number to find the row. The word "상담" is in each of these memos, "견적 요청" only in
        // those of numbers divisible by 3: 3, 6 and so on up to 300, which makes 100.
        for (int i = 1; i <= kPersons; ++i) {
            const QString code = PersonTable::padCode(QString::number(i));
            dqtest::appendRow(dqm, {{"DQM05", code}, {"DQM01", QStringLiteral("고객%1").arg(i)}, {"DQM32", "서울"}});
            folder.write(QStringLiteral("MEMO/DQM-%1.TXT").arg(i),
                         dq::cp949::encode(QStringLiteral("상담 %1\r\n%2").arg(i).arg(i % 3 == 0 ? "견적 요청" : "방문")));
        }
        // A memo whose person is gone is never listed.
        folder.write("MEMO/DQM-9999.TXT", dq::cp949::encode(QStringLiteral("견적 요청")));
        dqtest::appendRow(dqc, {{"DQM05", "         7"}, {"DQM01", "한빛상사"}, {"DQC08", "김대표"}});
        folder.write("MEMO/DQC-7.TXT", dq::cp949::encode(QStringLiteral("납품 견적\r\n두번째 견적")));
    }

    // Large enough that a search stopped after a few files leaves most of them unread.
    static constexpr int kPersons = 300;
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};

TEST_F(MemoScanTest, WalkListsTheMatchingCustomersOfEachTable)
{
    QList<MemoScanLogic::Row> rows;
    ASSERT_TRUE(MemoScanLogic::run(folder.path(), MemoScanLogic::Table::persons(), {"견적"}, rows));
    // 100 rows. The memo of number 9999 holds the word too and would make it 101 if it were
    // listed.
    EXPECT_EQ(rows.size(), kPersons / 3);
    rows.clear();
    ASSERT_TRUE(MemoScanLogic::run(folder.path(), MemoScanLogic::Table::companies(), {"견적"}, rows));
    ASSERT_EQ(rows.size(), 1);
    // The row holds the code without its padding, while the customer button below passes it on
    // padded.
    EXPECT_EQ(rows[0].code, "7");
    EXPECT_EQ(rows[0].nameInfo, "한빛상사\n김대표");
    EXPECT_EQ(rows[0].html, "납품 <font color=\"red\">견적</font><br>두번째 견적");
}

TEST_F(MemoScanTest, EscStopsBetweenFilesAndKeepsTheRowsFound)
{
    TFormDQMemoScan window;
    window.show();
    // A word found in all 300 person memos, so that fewer rows can only come from the stop.
    window.xEditSeek->SetText("상담");
    int files = 0;
    // Esc arrives while the search lets waiting events run after its third file.
    std::function<void()> press = [&] {
        // Ends the chain: once the search is over, the call is not posted again.
        if (!window.running())
            return;
        if (++files == 3)
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            QTimer::singleShot(0, &window, press);
    };
    // Posted before Search, which returns only when the search has ended. The call runs when
    // Search lets events through.
    QTimer::singleShot(0, &window, press);
    window.Search();
    EXPECT_FALSE(window.running());
    EXPECT_TRUE(window.isVisible()); // Esc stopped the search, not the window
    EXPECT_GT(window.Grid->rowCount(), 0);
    EXPECT_LT(window.Grid->rowCount(), kPersons);

    // Both terms must occur in a memo. The 100 rows also show that a new search works after a
    // stopped one and does not add to its rows.
    window.xEditSeek->SetText("견적,요청");
    window.Search();
    EXPECT_EQ(window.Grid->rowCount(), kPersons / 3);
    window.grab().save(dqtest::buildOutputFolder() + "/uDQMemoScan.png");

    QStringList opened;
    // Takes the place of the real opener, so the test only records the path and starts no
    // spreadsheet program. The checks before the opener is put back are EXPECTs, because an ASSERT
    // would return early and leave this one, with its references to locals, installed.
    const auto previous = dq::setExcelFileOpener([&](const QString &path) {
        opened << path;
        return true;
    });
    messages.answers.push_back(true);
    EXPECT_TRUE(window.SaveExcel(folder.file("memo.xlsx")));
    dq::setExcelFileOpener(previous);
    EXPECT_EQ(opened, QStringList{folder.file("memo.xlsx")});
    EXPECT_GT(QFile(folder.file("memo.xlsx")).size(), 0);
}

TEST_F(MemoScanTest, CustomerButtonOpensTheCompanyFromTheCompanyTable)
{
    TFormDQMemoScan window;
    window.Table = MemoScanLogic::Table::companies();
    QStringList calls;
    window.OnOpenCustomer = [&](QObject *, const QString &phone, const QString &code, const QString &kind,
                                const QString &, const QString &) {
        calls << phone + "|" + code + "|" + kind;
        return true;
    };
    window.show();
    window.xEditSeek->SetText("납품");
    window.Search();
    ASSERT_EQ(window.Grid->rowCount(), 1);
    QTest::keyClick(&window, Qt::Key_F3);
    // The phone is empty, the code is padded to ten characters as in the table, and the kind is C
    // for a company.
    EXPECT_EQ(calls, QStringList{"|         7|C"});
}

// The user drags the two-line name column first and closes with Esc: the layout is kept by
// the column's name, and the next opening shows it.
TEST_F(MemoScanTest, WindowKeepsTheUsersColumnLayout)
{
    {
        // The inner block destroys this window before the file is read and the second window
        // opens.
        TFormDQMemoScan window;
        window.show();
        // moveSection takes positions on the screen and resizeSection the column's own index. Both
        // are 3 here because no column has been moved before.
        window.Grid->horizontalHeader()->moveSection(3, 0);
        window.Grid->horizontalHeader()->resizeSection(3, 207);
        // With no search running, Esc closes the window instead of stopping a search.
        QTest::keyClick(window.xEditSeek, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    }
    const dq::IniFile ini(folder.file("LOG/DQMemoScan.INI"));
    // The keys are positions on the screen: 0 is now the leftmost column, with its name under FLD
    // and its width under LEN.
    EXPECT_EQ(ini.readString("FLD", "0", ""), QStringLiteral("NAME"));
    EXPECT_EQ(ini.readString("LEN", "0", ""), QStringLiteral("207"));
    TFormDQMemoScan window;
    window.show();
    EXPECT_EQ(window.Grid->horizontalHeader()->logicalIndex(0), 3);
    EXPECT_EQ(window.Grid->horizontalHeader()->sectionSize(3), 207);
    // Column 1 was not resized by the user and must not take over the width of the moved one.
    EXPECT_EQ(window.Grid->horizontalHeader()->sectionSize(1), 473);
}

} // namespace
