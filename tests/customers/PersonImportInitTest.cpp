// The personal import in mode "init": the persons who held old numbers the sheet does not hold
// again take with them everything a person delete removes (insurance rows, anniversaries,
// family members, ledger lines, other details, documents, the picture and its display
// setting) and their memo, those the sheet brings back keep theirs, the question counts what
// goes, and the emptying is audited. While the table, or a row the import is to delete, is in
// use elsewhere the import is refused and nothing at all is deleted; the same window's next
// F12, once it is free, goes through.
#include "../report/BiffFixture.h"
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "customers/persons/PersonTable.h"
#include "TestSupport.h"
#include "customers/persons/uDQMimport.h"
#include "customers/siderecords/CustomerSideWindows.h"

#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "Environment.h"
#include "IniFile.h"
#include "TFormExcel2DBF.h"
#include "uLibDQ.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;
using dqtest::BiffCell;

const QString kSeven = PersonTable::padCode("7"), kEight = PersonTable::padCode("8");

QStringList column(const QString &folder, const QString &table, const QString &name)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName(table);
    QStringList out;
    if (!t.open())
        return {QStringLiteral("<cannot open>")};
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        if (!t.isDeleted())
            out << t.field(name).trimmed();
    return out;
}

void addRow(const QString &folder, bool (*open)(const QString &, Dataset &, bool, bool),
            const QHash<QString, QString> &values)
{
    Dataset t;
    ASSERT_TRUE(open(folder, t, false, false));
    dqtest::appendRow(t, values);
}

// Another PC as a second process: from start() until letGo() it keeps open what `hold` opened
// (false: it could not), and `release` runs before it closes that.
class OtherPcProcess {
public:
    void start(const std::function<bool(Dataset &)> &hold, const std::function<void(Dataset &)> &release = {})
    {
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(letGoPipe), 0);
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            close(letGoPipe[1]);
            Dataset held;
            if (!hold(held))
                _exit(10);
            char byte = 'r';
            if (write(ready[1], &byte, 1) != 1)
                _exit(11);
            if (read(letGoPipe[0], &byte, 1) < 0) // end of file: let go
                _exit(12);
            if (release)
                release(held);
            held.close();
            _exit(0);
        }
        close(ready[1]);
        close(letGoPipe[0]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
    }
    bool running() const { return pid > 0; }
    void letGo()
    {
        close(letGoPipe[1]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        close(ready[0]);
    }

private:
    pid_t pid = -1;
    int ready[2] = {-1, -1}, letGoPipe[2] = {-1, -1};
};

// Persons 7 and 8 (and the others asked for, after them) with their side rows, memos, pictures
// and picture settings; a sheet that brings back 7 and adds 9.
void seed(const dqtest::TempProgramFolder &folder, bool family, const QStringList &more = {})
{
    const QString f = folder.path();
    QStringList codes{kSeven, kEight};
    for (const QString &n : more)
        codes << PersonTable::padCode(n);
    for (const QString &code : codes) {
        const QString n = code.trimmed();
        addRow(f, &OpenTableDQM, {{"DQM05", code}, {"DQM01", QStringLiteral("옛사람")}});
        addRow(f, &OpenTableDQCCM, {{"DQCCM01", code}, {"DQCCM12", QStringLiteral("12가3456")}});
        addRow(f, &OpenTableDQMS, {{"DQMS00", code}, {"DQMS01", "M" + code}, {"DQMS04", QStringLiteral("생일")}});
        if (family)
            for (const char *slot : {"1", "2"})
                addRow(f, &OpenTableDQFAM, {{"DQFAM01", "M" + code}, {"DQFAM02", slot}, {"DQFAM04", QStringLiteral("가족") + n}});
        addRow(f, &OpenTableDQLST, {{"DQLST01", code + "M"}, {"DQLST02", "2026.01.01"}, {"DQLST03", QStringLiteral("거래") + n}});
        addRow(f, &OpenTableDQCOM, {{"DQCOM01", code + "M"}, {"DQCOM02", QStringLiteral("기타") + n}});
        addRow(f, &OpenTableDQDOC, {{"DQDOC01", "M" + code}, {"DQDOC02", "1"}, {"DQDOC12", n + ".hwp"}});
        folder.write("MEMO/DQM-" + n + ".TXT", "old memo");
        folder.write("IMAGE/MP" + n + ".OLE", "old picture");
        ASSERT_TRUE(dq::IniFile(folder.file("IMAGE/DQIMAGE.INI")).writeString("STAT", "P" + n, "S"));
    }
    // A company's anniversary under the same number is not a person's.
    addRow(f, &OpenTableDQMS, {{"DQMS00", kSeven}, {"DQMS01", "C" + kSeven}, {"DQMS04", QStringLiteral("창립일")}});

    QList<QList<BiffCell>> sheet;
    QList<BiffCell> titles, row, again;
    for (int i = 1; i <= 50; ++i) {
        titles << BiffCell::label(QStringLiteral("칸%1").arg(i));
        row << BiffCell::empty();
        again << BiffCell::empty();
    }
    row[0] = BiffCell::label("9");
    row[1] = BiffCell::label(QStringLiteral("새사람"));
    again[0] = BiffCell::label("7"); // the person of number 7 comes back
    again[1] = BiffCell::label(QStringLiteral("옛사람"));
    sheet << titles << row << again;
    folder.write("persons.xls", dqtest::compoundFile(dqtest::biff8WorkbookStream(QStringLiteral("Sheet1"), sheet)));
}

// What the folder holds of persons 7, 8 and 10, one part per kind of data, numbers in table order.
QStringList heldParts(const dqtest::TempProgramFolder &folder)
{
    const QString f = folder.path();
    auto numbers = [&](const char *table, const char *col) {
        if (!QFile::exists(folder.file(QString::fromLatin1(table))))
            return QString::fromLatin1(table) + " -";
        QStringList out;
        for (QString v : dqtest::columnValues(f, table, col, false))
            out << v.remove(QLatin1Char(' '));
        return QString::fromLatin1(table) + " " + out.join(',');
    };
    QStringList files;
    for (const char *n : {"7", "8", "10"}) {
        if (QFile::exists(PersonTable::memoPath(f, PersonTable::padCode(n))))
            files << QStringLiteral("memo") + n;
        if (QFile::exists(PersonTable::picturePath(f, PersonTable::padCode(n))))
            files << QStringLiteral("picture") + n;
    }
    return {column(f, "DQM.DBF", "DQM05").join(','), numbers("DQCCM.DBF", "DQCCM01"), numbers("DQMS.DBF", "DQMS01"),
            numbers("DQFAM.DBF", "DQFAM01"), numbers("DQLST.DBF", "DQLST01"), numbers("DQCOM.DBF", "DQCOM01"),
            numbers("DQDOC.DBF", "DQDOC01"), files.join(','),
            dq::IniFile(folder.file("IMAGE/DQIMAGE.INI")).keys("STAT").join(',')};
}

std::string held(const dqtest::TempProgramFolder &folder) { return heldParts(folder).join(" | ").toStdString(); }
std::string held(const QStringList &parts) { return parts.join(" | ").toStdString(); }

const QString kInUse = QStringLiteral("데이타베이스를 다른곳에서 사용중이라 실패하였습니다.\r"
                                      "모든 프로그램을 종료하고 네트웍상에서 다른 사용자가 있는지 확인하시고\r"
                                      "컴퓨터를 껏다 키신후에 다시 실행하십시오.");

class PersonImportInit : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerCustomerSideWindows([](const QString &, CustomerWindowFactory) {}); // the family delete
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF", "DQLST.DBF",
                                             "DQCOM.DBF", "DQDOC.DBF"});
    }

    // The ledger's import window over the sheet, shown with the caret in its grid, "3. 기존
    // 자료를 모두 삭제하고 새로 저장합니다" chosen at each F12.
    struct Import {
        Dataset dqm;
        TDQMimport import;
        std::unique_ptr<dq::DatasetExcelTable> sink;
        TFormExcel2DBF window;
    };
    void open(Import &i)
    {
        ASSERT_TRUE(OpenTableDQM(folder.path(), i.dqm, false, false));
        i.dqm.setOrder(PersonTable::OrderCode);
        i.import.Table = &i.dqm;
        i.sink = std::make_unique<dq::DatasetExcelTable>(&i.dqm);
        i.import.prepare(i.window, *i.sink);
        i.window.AskMode = [] { return dq::ExcelImportMode::Init; };
        const QString sheet = folder.file("persons.xls");
        i.window.AskOpenFile = [sheet] { return sheet; };
        i.window.show();
        ASSERT_TRUE(dqtest::waitFor([&] { return i.window.saveEnabled(); }));
        i.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&i.window));
    }
    void pressF12(Import &i)
    {
        messages.answers.push_back(true); // "기존 자료를 모두 삭제하고 초기화합니다."
        QTest::keyClick(&i.window, Qt::Key_F12);
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};

// What is left after a successful import: number 7 with all it had, number 9 new, nothing of 8.
const QStringList kAfterImport = {"9,7",           "DQCCM.DBF 7",    "DQMS.DBF M7,C7", "DQFAM.DBF M7,M7", "DQLST.DBF 7M",
                                  "DQCOM.DBF 7M", "DQDOC.DBF M7", "memo7,picture7", "P7"};

TEST_F(PersonImportInit, OnlyNumbersTheSheetDropsTakeWhatAPersonDeleteRemovesAndTheirMemos)
{
    dqtest::createTables(folder.path(), {"DQFAM.DBF"});
    seed(folder, true);
    Import i;
    open(i);
    pressF12(i);

    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(messages.questions[0],
              QStringLiteral("기존 자료를 모두 삭제하고 초기화합니다.\r\r"
                             "엑셀에 없는 관리번호 1명의 자료와 함께\r메모 1개, 사진 1개, 기념일 1개, 가족 2명, 보험(차량) 1건이 삭제됩니다.\r"
                             "(거래내역, 기타내역, 사업자정보, 문서목록 등 그 밖의 관련 자료도 함께 삭제됩니다.)\r"
                             "엑셀에 있는 관리번호의 메모, 사진, 기념일, 가족, 보험(차량) 자료는 그대로 둡니다.\r\r확실히 진행하겠습니까 ?"));
    EXPECT_EQ(column(folder.path(), "DQM.DBF", "DQM01"), (QStringList{QStringLiteral("새사람"), QStringLiteral("옛사람")}));
    EXPECT_EQ(held(folder), held(kAfterImport));
    EXPECT_EQ(column(folder.path(), "DQEVENT.DBF", "DQEVENT03"), QStringList{"DQM"});
    EXPECT_EQ(column(folder.path(), "DQEVENT.DBF", "DQEVENT04"), QStringList{QStringLiteral("정리")});
}

TEST_F(PersonImportInit, AFolderWithoutTheFamilyTableStillLosesTheRestAndStopsNowhereHalfDone)
{
    seed(folder, false);
    Import i;
    open(i);
    pressF12(i);
    QStringList expected = kAfterImport;
    expected[3] = "DQFAM.DBF -";
    EXPECT_EQ(held(folder), held(expected));
    EXPECT_EQ(messages.messages.value(0), QStringLiteral("관련 자료를 삭제하였습니다"));
}

// Who holds DQM.DBF while the import asks to hold it alone.
enum class Holder { OtherPc, OwnRecordWindow };

class PersonImportInitHeld : public PersonImportInit, public ::testing::WithParamInterface<Holder> {};

TEST_P(PersonImportInitHeld, RefusedWhileTheTableIsInUseDeletesNothingAndTheNextF12GoesThrough)
{
    dqtest::createTables(folder.path(), {"DQFAM.DBF"});
    seed(folder, true);
    const std::string before = held(folder);

    OtherPcProcess other;
    Dataset recordWindow;
    if (GetParam() == Holder::OtherPc) {
        // DQCaller's call list, or another PC's record window
        ASSERT_NO_FATAL_FAILURE(other.start([&](Dataset &dqm) { return OpenTableDQM(folder.path(), dqm, false, false); }));
    } else {
        ASSERT_TRUE(OpenTableDQM(folder.path(), recordWindow, false, false));
    }

    Import i;
    open(i);
    pressF12(i);
    EXPECT_EQ(messages.messages, QStringList{kInUse});
    EXPECT_EQ(held(folder), before) << "nothing deleted while the table is in use";
    EXPECT_TRUE(column(folder.path(), "DQEVENT.DBF", "DQEVENT04").isEmpty());
    EXPECT_TRUE(i.window.saveEnabled());

    // The other user lets go; the same window's F12 again.
    if (other.running()) {
        ASSERT_NO_FATAL_FAILURE(other.letGo());
    } else {
        recordWindow.close();
    }
    messages.messages.clear();
    pressF12(i);
    ASSERT_EQ(messages.messages.size(), 2) << messages.messages.join('\n').toStdString();
    EXPECT_EQ(messages.messages[0], QStringLiteral("관련 자료를 삭제하였습니다"));
    EXPECT_EQ(held(folder), held(kAfterImport));
}

// A row of the dropped number that comes last (10, after 8) another PC is editing: a ledger
// line, or a family member (deleted through the family window's library).
struct HeldRow {
    const char *table;
    bool (*open)(const QString &, Dataset &, bool, bool);
    const char *tag;
    QString key;
};

class PersonImportInitRowHeld : public PersonImportInit, public ::testing::WithParamInterface<HeldRow> {};

// The import holds every row it is to delete before it deletes any, so nothing of 8 goes either.
TEST_P(PersonImportInitRowHeld, RefusedBeforeAnythingIsDeletedAndTheNextF12GoesThrough)
{
    dqtest::createTables(folder.path(), {"DQFAM.DBF"});
    seed(folder, true, {"10"});
    const std::string before = held(folder);
    int &timeout = dq::xbase::Environment::global().lockTimeoutMs;
    const int timeoutBefore = timeout;
    timeout = 300;
    const auto restore = qScopeGuard([&] { timeout = timeoutBefore; });

    OtherPcProcess other; // the other PC's window, on the row being edited
    ASSERT_NO_FATAL_FAILURE(other.start(
        [&](Dataset &sheet) {
            return GetParam().open(folder.path(), sheet, false, false) && sheet.setOrder(QString::fromLatin1(GetParam().tag))
                && sheet.seek(GetParam().key) && sheet.lockRecord();
        },
        [](Dataset &sheet) { sheet.unlockRecord(); }));

    Import i;
    open(i);
    pressF12(i);
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("다른 PC에서 %1의 자료를 사용(수정)하고 있어 삭제하지 못했습니다.\r"
                                                            "아무 자료도 삭제하지 않았습니다. 다른 PC의 작업이 끝난 뒤 다시 하십시오.")
                                                 .arg(QString::fromLatin1(GetParam().table))});
    EXPECT_EQ(held(folder), before) << "nothing deleted while a row is in use";
    EXPECT_TRUE(column(folder.path(), "DQEVENT.DBF", "DQEVENT04").isEmpty());
    EXPECT_TRUE(i.window.saveEnabled());

    ASSERT_NO_FATAL_FAILURE(other.letGo());
    messages.messages.clear();
    pressF12(i);
    EXPECT_EQ(messages.messages.value(0), QStringLiteral("관련 자료를 삭제하였습니다"));
    EXPECT_EQ(held(folder), held(kAfterImport));
}

INSTANTIATE_TEST_SUITE_P(Rows, PersonImportInitRowHeld,
                         ::testing::Values(HeldRow{"DQLST.DBF", &OpenTableDQLST, "DQLST01", PersonTable::padCode("10") + "M"},
                                           HeldRow{"DQFAM.DBF", &OpenTableDQFAM, "DQFAM01", "M" + PersonTable::padCode("10")}),
                         [](const ::testing::TestParamInfo<HeldRow> &info) {
                             return std::string(info.param.table).substr(0, 5);
                         });

INSTANTIATE_TEST_SUITE_P(Holders, PersonImportInitHeld, ::testing::Values(Holder::OtherPc, Holder::OwnRecordWindow),
                         [](const ::testing::TestParamInfo<Holder> &info) {
                             return info.param == Holder::OtherPc ? "otherPc" : "ownRecordWindow";
                         });

} // namespace

// A side table whose memo file is gone is not a table the folder lacks: it still holds the
// dropped numbers' rows, so the import is refused before anything is deleted.
TEST_F(PersonImportInit, ASideTableWithoutItsMemoFileStopsTheImportBeforeAnythingIsDeleted)
{
    seed(folder, false);
    const QString memoFile = folder.file("DQLST.SMT");
    ASSERT_TRUE(QFile::exists(memoFile)) << "the ledger table keeps a memo column";
    ASSERT_TRUE(QFile::remove(memoFile));
    Import i;
    open(i);
    pressF12(i);

    EXPECT_EQ(column(folder.path(), "DQM.DBF", "DQM05").join(',').remove(QLatin1Char(' ')), QStringLiteral("7,8"));
    EXPECT_TRUE(QFile::exists(PersonTable::memoPath(folder.path(), kEight)));
    EXPECT_TRUE(QFile::exists(PersonTable::picturePath(folder.path(), kEight)));
    EXPECT_EQ(dqtest::columnValues(folder.path(), "DQCOM.DBF", "DQCOM01", false).size(), 2);
    ASSERT_FALSE(messages.messages.isEmpty());
    EXPECT_NE(messages.messages.value(0), QStringLiteral("관련 자료를 삭제하였습니다"));
}
