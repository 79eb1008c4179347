// The "init" import of persons and companies, by keys in the import window. A sheet row the
// import would refuse (a date that names no real day, a number that only a deleted customer's
// data still hold) stops it before anything is deleted, the rows named; otherwise every number
// the emptied table leaves behind (a deleted customer's too) loses everything kept under it,
// and the numbers of the sheet keep theirs. Every table, memo, picture and picture setting is
// read back.
#include "../report/BiffFixture.h"
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/companies/uDQCimport.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/uDQMimport.h"
#include "customers/siderecords/CustomerSideWindows.h"

#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "IniFile.h"
#include "TFormExcel2DBF.h"
#include "uLibDQ.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;
using dqtest::BiffCell;
using Opener = bool (*)(const QString &, Dataset &, bool, bool);

struct Kind {
    QString letter;  // "M" persons, "C" companies
    QString table;   // the customer table
    Opener open;
    int columns, nameCell, dateCell; // of the sheet
    QString memo, picture, iniKey;   // "MEMO/DQM-", "IMAGE/MP", "P"
    QString audit;
};
const Kind kPersons{"M", "DQM.DBF", &OpenTableDQM, 50, 2, 4, "MEMO/DQM-", "IMAGE/MP", "P", "DQM"};
const Kind kCompanies{"C", "DQC.DBF", &OpenTableDQC, 34, 4, 2, "MEMO/DQC-", "IMAGE/MC", "C", "DQC"};

// Every side table with its key column.
const struct {
    const char *table, *column;
} kSides[] = {{"DQLST.DBF", "DQLST01"}, {"DQCOM.DBF", "DQCOM01"},   {"DQDOC.DBF", "DQDOC01"},
              {"DQMS.DBF", "DQMS01"},   {"DQFAM.DBF", "DQFAM01"},   {"YQDOC.DBF", "YQDOC01"},
              {"DQCMEM.DBF", "DQCMEM06"}, {"DQMODEL.DBF", "DQMODEL07"}};

void addRow(const QString &folder, Opener open, const QHash<QString, QString> &values, bool deleted = false)
{
    Dataset t;
    ASSERT_TRUE(open(folder, t, false, false));
    ASSERT_NO_FATAL_FAILURE(dqtest::appendRow(t, values));
    if (deleted)
        ASSERT_TRUE(t.lockRecord() && t.deleteRecord() && t.unlockRecord() && t.commit());
}

// Deletes the customer's row as another PC's ledger does (F4): its data stay.
bool deleteCustomer(const QString &folder, const Kind &kind, const QString &number)
{
    Dataset t;
    return kind.open(folder, t, false, false) && t.setOrder(QStringLiteral("DQM05"))
        && t.seekExact(PersonTable::padCode(number)) && t.lockRecord() && t.deleteRecord() && t.unlockRecord()
        && t.commit();
}

class CustomerImportInit : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerCustomerSideWindows([](const QString &, CustomerWindowFactory) {}); // the family delete
        QStringList tables{"DQEVENT.DBF"};
        for (const auto &s : kSides)
            tables << QString::fromLatin1(s.table);
        dqtest::createTables(folder.path(), tables);
    }

    // Live customers 7, 8 and 18, each with a ledger line, other details, a document, an
    // anniversary, business data, family rows (persons) or an employee and a shipment
    // (companies), a memo, a picture and its setting; customer 51 deleted with her memo and
    // ledger line kept; a memo under 60 without any row.
    void seed(const Kind &k)
    {
        const QString f = folder.path();
        dqtest::createTables(f, {k.table});
        for (const char *n : {"7", "8", "18", "51"}) {
            const QString code = PersonTable::padCode(n), number = QString::fromLatin1(n);
            addRow(f, k.open, {{"DQM05", code}, {"DQM01", QStringLiteral("옛고객") + number}}, number == "51");
            addRow(f, &OpenTableDQLST, {{"DQLST01", code + k.letter}, {"DQLST03", QStringLiteral("거래") + number}});
            folder.write(k.memo + number + ".TXT", "old memo");
            if (number == "51")
                continue;
            addRow(f, &OpenTableDQCOM, {{"DQCOM01", code + k.letter}, {"DQCOM02", QStringLiteral("기타") + number}});
            addRow(f, &OpenTableDQDOC, {{"DQDOC01", k.letter + code}, {"DQDOC12", number + ".hwp"}});
            addRow(f, &OpenTableDQMS, {{"DQMS00", code}, {"DQMS01", k.letter + code}, {"DQMS04", QStringLiteral("기념일")}});
            addRow(f, &OpenTableYQDOC, {{"YQDOC01", code}, {"YQDOC35", k.letter}});
            if (k.letter == "M") {
                for (const char *slot : {"1", "2", "3"})
                    addRow(f, &OpenTableDQFAM, {{"DQFAM01", "M" + code}, {"DQFAM02", slot}});
            } else {
                addRow(f, &OpenTableDQCMEM, {{"DQCMEM06", code}, {"DQCMEM02", QStringLiteral("직원")}});
                addRow(f, &OpenTableDQMODEL, {{"DQMODEL01", "SN" + number}, {"DQMODEL07", code}});
            }
            folder.write(k.picture + number + ".OLE", "old picture");
            ASSERT_TRUE(dq::IniFile(folder.file("IMAGE/DQIMAGE.INI")).writeString("STAT", k.iniKey + number, "S"));
        }
        folder.write(k.memo + "60.TXT", "memo without a customer");
    }

    // The sheet: one row per number, column 1 the number, the date as given ("" none).
    void writeSheet(const Kind &k, const QList<std::pair<QString, QString>> &rows)
    {
        QList<QList<BiffCell>> sheet;
        QList<BiffCell> titles;
        for (int i = 1; i <= k.columns; ++i)
            titles << BiffCell::label(QStringLiteral("칸%1").arg(i));
        sheet << titles;
        for (const auto &[number, date] : rows) {
            QList<BiffCell> row;
            for (int i = 1; i <= k.columns; ++i)
                row << BiffCell::empty();
            row[0] = BiffCell::label(number);
            row[k.nameCell - 1] = BiffCell::label(QStringLiteral("새고객") + number);
            if (!date.isEmpty())
                row[k.dateCell - 1] = BiffCell::label(date);
            sheet << row;
        }
        folder.write("sheet.xls", dqtest::compoundFile(dqtest::biff8WorkbookStream(QStringLiteral("Sheet1"), sheet)));
    }

    // What the folder holds, one entry per row or file: where, and the number it is kept under.
    QStringList held(const Kind &k) const
    {
        const QString f = folder.path();
        auto digits = [](QString v) { return v.remove(QRegularExpression(QStringLiteral("\\D"))); };
        QStringList out;
        for (const QString &v : dqtest::columnValues(f, k.table, "DQM05", false))
            out << k.table + " " + v;
        for (const QString &v : dqtest::columnValues(f, k.table, "DQM05", true))
            out << k.table + " deleted " + v;
        for (const auto &s : kSides)
            for (const QString &v : dqtest::columnValues(f, s.table, s.column, false))
                out << QString::fromLatin1(s.table) + " " + digits(v);
        for (const QString &dir : {QStringLiteral("MEMO"), QStringLiteral("IMAGE")})
            for (const QString &name : QDir(folder.file(dir)).entryList(QDir::Files))
                if (!name.endsWith(".INI", Qt::CaseInsensitive))
                    out << dir + " " + name;
        for (const QString &key : dq::IniFile(folder.file("IMAGE/DQIMAGE.INI")).keys("STAT"))
            out << "DQIMAGE.INI " + key;
        out.sort();
        return out;
    }

    // The ledger's import window over the sheet, "3. 기존 자료를 모두 삭제하고 새로 저장합니다"
    // chosen, F12 pressed with the caret in the grid and the question answered yes.
    void importByKeys(const Kind &k)
    {
        Dataset table;
        ASSERT_TRUE(k.open(folder.path(), table, false, false));
        table.setOrder(QStringLiteral("DQM05"));
        dq::DatasetExcelTable sink(&table);
        TDQMimport persons;
        TDQCimport companies;
        TFormExcel2DBF window;
        if (k.letter == "M") {
            persons.Table = &table;
            persons.prepare(window, sink);
        } else {
            companies.Table = &table;
            companies.prepare(window, sink);
        }
        window.AskMode = [] { return dq::ExcelImportMode::Init; };
        const QString sheet = folder.file("sheet.xls");
        window.AskOpenFile = [sheet] { return sheet; };
        window.show();
        ASSERT_TRUE(dqtest::waitFor([&] { return window.saveEnabled(); }));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        messages.answers.push_back(true);
        QTest::keyClick(&window, Qt::Key_F12);
        saveLeftOn = window.saveEnabled();
    }

    QStringList audit() const { return dqtest::columnValues(folder.path(), "DQEVENT.DBF", "DQEVENT03", false); }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    bool saveLeftOn = false;
};

const QString kRefused = QStringLiteral("엑셀의 다음 행은 저장할 수 없어 초기화하지 않았습니다. 아무 자료도 삭제하지 않았습니다.\r\r");
const QString kFix = QStringLiteral("\r\r엑셀 파일을 고친 뒤 다시 하십시오.");
QString leftover(int row, const char *number)
{
    return QStringLiteral("%1행: 관리번호 %2에는 삭제된 고객의 자료(메모, 사진, 거래내역 등)가 남아 있어 새 자료를 저장할 수 없습니다.")
        .arg(row)
        .arg(QString::fromLatin1(number));
}

struct Case {
    const char *name;
    const Kind *kind;
    QList<std::pair<QString, QString>> sheet; // number, date
    QStringList named;                        // the rows told; none: the import goes through
    QStringList dropped;                      // the numbers that lose everything
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class CustomerImportInitCases : public CustomerImportInit, public ::testing::WithParamInterface<Case> {};

TEST_P(CustomerImportInitCases, ARowItWouldRefuseStopsItBeforeAnyDeleteElseLeavingNumbersLoseEverything)
{
    const Case &c = GetParam();
    const Kind &k = *c.kind;
    seed(k);
    writeSheet(k, c.sheet);
    const QStringList before = held(k);
    importByKeys(k);

    if (!c.named.isEmpty()) {
        EXPECT_EQ(messages.messages, QStringList{kRefused + c.named.join('\r') + kFix});
        EXPECT_TRUE(messages.questions.isEmpty()) << "told before the question";
        EXPECT_EQ(held(k), before) << "nothing deleted";
        EXPECT_TRUE(audit().isEmpty());
        EXPECT_TRUE(saveLeftOn) << "the sheet can be corrected and saved again";
        return;
    }
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions[0].contains(QString::number(c.dropped.size()) + (k.letter == "M" ? "명" : "개 업체")))
        << messages.questions[0].toStdString();
    QStringList expected;
    for (const QString &entry : before) {
        const QString number = entry.section(QRegularExpression(QStringLiteral("[^0-9]+")), 0, 0, QString::SectionSkipEmpty);
        if (!entry.startsWith(k.table) && !c.dropped.contains(number))
            expected << entry;
    }
    for (const auto &[number, date] : c.sheet)
        expected << k.table + " " + number;
    expected.sort();
    EXPECT_EQ(held(k), expected);
    EXPECT_EQ(audit(), QStringList{k.audit});
    EXPECT_TRUE(messages.messages.last().contains(QStringLiteral("정상적으로 %1개의 자료가 처리되었습니다.").arg(c.sheet.size())))
        << messages.messages.last().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, CustomerImportInitCases,
    ::testing::Values(
        Case{"personImpossibleDate", &kPersons, {{"7", ""}, {"8", ""}, {"18", "2023.02.30"}},
             {QStringLiteral("4행: D열의 날짜 \"2023.02.30\"은(는) 없는 날짜입니다.")}, {}},
        Case{"personDeletedRowAndMemo", &kPersons, {{"7", ""}, {"51", ""}, {"8", ""}, {"18", ""}}, {leftover(3, "51")}, {}},
        Case{"personMemoOnlyAndDate", &kPersons, {{"60", ""}, {"7", "2023.13.01"}, {"8", ""}, {"18", ""}},
             {leftover(2, "60"), QStringLiteral("3행: D열의 날짜 \"2023.13.01\"은(는) 없는 날짜입니다.")}, {}},
        Case{"personGoesThrough", &kPersons, {{"7", "2024.05.01"}, {"18", ""}, {"9", ""}}, {}, {"8", "51"}},
        Case{"companyImpossibleDate", &kCompanies, {{"7", ""}, {"8", ""}, {"18", "2023.02.30"}},
             {QStringLiteral("4행: B열의 날짜 \"2023.02.30\"은(는) 없는 날짜입니다.")}, {}},
        Case{"companyDeletedRowAndMemo", &kCompanies, {{"7", ""}, {"8", ""}, {"18", ""}, {"51", ""}}, {leftover(5, "51")}, {}},
        Case{"companyGoesThrough", &kCompanies, {{"7", ""}, {"18", ""}, {"9", ""}}, {}, {"8", "51"}}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// Another PC deletes person 18 while the question is open: his row is kept as deleted and his
// memo and ledger line stay, so the sheet's row 18 is refused once the import holds the table,
// and nothing is deleted.
TEST_F(CustomerImportInit, ACustomerDeletedOnAnotherPcWhileTheQuestionIsOpenStopsTheImport)
{
    seed(kPersons);
    writeSheet(kPersons, {{"7", ""}, {"8", ""}, {"18", ""}});
    const QStringList seeded = held(kPersons);
    bool deletedElsewhere = false;
    MessageAnswerer recorder;
    recorder = xSetMessageAnswerer([&](const MessageEvent &e) {
        if (e.kind == MessageEvent::Question && !deletedElsewhere) {
            const pid_t pid = fork();
            if (pid == 0)
                _exit(deleteCustomer(folder.path(), kPersons, "18") ? 0 : 1);
            int status = 0;
            deletedElsewhere = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        return recorder(e);
    });
    importByKeys(kPersons);
    xSetMessageAnswerer(recorder);
    ASSERT_TRUE(deletedElsewhere);

    EXPECT_EQ(messages.messages, QStringList{kRefused + leftover(4, "18") + kFix});
    QStringList expected = seeded;
    expected.replace(expected.indexOf("DQM.DBF 18"), "DQM.DBF deleted 18");
    expected.sort();
    EXPECT_EQ(held(kPersons), expected) << "nothing deleted; 18 kept as the other PC left him";
    EXPECT_TRUE(audit().isEmpty());
}

} // namespace
