// The system check and delete-all over a real data folder: packing and re-indexing, a table
// held by another process stopping the check, delete-all with its own audit row and its
// report of files it could not delete, index files after a restore; the DQBACK.DBF backup
// log behind the backup window.
#include "AdminWindows.h"
#include "BackupFixture.h"
#include "BackupLog.h"
#include "Cp949.h"
#include "DQBackTableLog.h"
#include "DQSystemLogic.h"
#include "DataFolderSetup.h"
#include "DQPass21Logic.h"
#include "Dataset.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "uDQBackDisk.h"
#include "uDQBackDone.h"
#include "uDQEvent.h"
#include "uDQSystem.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "uTableSchema.h"
#include "xSystemDQ.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using dq::xbase::Dataset;

namespace {

// Runs the system check, delete-all and the backup log against real table files in a temporary
// folder that serves as both program folder and data folder. SetUp has to come first: it names
// that folder in DQUSER.INI and builds the tables, which the helpers then fill, open and count.
// Some tests drive the TFormDQSystem window, with a message recorder taking its messages and
// answering its questions; others call DQSystemLogic directly to read its errors and duplicates.
// Results are read back from disk through freshly opened datasets, so what counts is what the
// operation left in the files. The backup log tests go through DQBackTableLog and the backup
// window to the same DQBACK.DBF.
class SystemCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The same path serves as program and data folder, so files written through program_ (LOG,
        // IMAGE, X.NSX) lie beside the tables that the helpers open through data_.
        data_ = program_.path();
        // This PC holds the data folder: the program folder is the server folder.
        program_.write("LOG/DQUSER.INI", ("[SERVER]\r\nServerName=" + data_ + "\r\n").toUtf8());
        // The folder as dqdata init makes it: every table with its index, the user table
        // enciphered with the shared table password.
        const dq::SetupResult made = dq::initDataFolder(data_);
        ASSERT_TRUE(made.ok()) << made.errors.join("\n").toStdString();
        for (const DQSystemLogic::TableEntry &e : DQSystemLogic::tableList())
            ASSERT_TRUE(exists(e.fileName())) << e.fileName().toStdString();
        ASSERT_TRUE(exists("POSTCODE.DBF"));
    }

    void createTable(const QString &name, const QString &sub = QString())
    {
        const QString folder = sub.isEmpty() ? data_ : data_ + "/" + sub;
        QDir().mkpath(folder);
        // Schemas of tables in a subfolder are looked up with a backslash whatever the platform:
        // DB202401.DBF in COIN is asked for as COIN\DB202401.DBF, while the folder on disk is
        // joined with a slash.
        const dq::TableSchema *schema = dq::findTableSchema(sub.isEmpty() ? name : sub + "\\" + name);
        ASSERT_NE(schema, nullptr) << name.toStdString();
        ASSERT_TRUE(dq::createTableFromSchema(*schema, folder, name).isOk()) << name.toStdString();
    }

    // Appends rows to a table (shared), deleting those whose number is in deleted.
    void addRows(const QString &name, int count, QList<int> deleted = {}, const QString &sub = QString())
    {
        // Opened directly and not through the table's opener, so no index tags are asked for. The
        // numbering starts at 1 in each call; a second call adds rows after the old ones and does
        // not replace them.
        Dataset t;
        t.setFolder(sub.isEmpty() ? data_ : data_ + "/" + sub);
        t.setTableName(name);
        ASSERT_TRUE(t.open()) << t.errorText().toStdString();
        // The number goes into whichever column comes first, so one helper serves tables of
        // different layouts.
        const QString column = t.fields().first();
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(t.appendBlank());
            ASSERT_TRUE(t.setField(column, QString::number(i)));
            // Deleting only marks the row; it stays in the file and in the record count until the
            // table is packed. The mark is set before the row's lock is given up.
            if (deleted.contains(i))
                ASSERT_TRUE(t.deleteRecord());
            ASSERT_TRUE(t.unlockRecord());
        }
        t.close();
    }

    uint32_t records(const QString &name, const QString &sub = QString())
    {
        // Counts the rows in the file, those marked deleted included, which is how the tests see
        // packing: 5 rows with 2 marked read as 5 before the check and 3 after it.
        Dataset t;
        t.setFolder(sub.isEmpty() ? data_ : data_ + "/" + sub);
        t.setTableName(name);
        // ASSERT macros work only in functions returning void, so a failed open is reported as a
        // count that no test here expects.
        if (!t.open())
            return 9999;
        const uint32_t n = t.recordCount();
        t.close();
        return n;
    }

    bool exists(const QString &relative) const { return !dq::findExisting(data_, relative).isEmpty(); }

    int tags(const QString &name)
    {
        // A plain open does not build a missing index, so 0 tells that the table opened without
        // tags, and -1 that it did not open at all.
        Dataset t;
        t.setFolder(data_);
        t.setTableName(name);
        if (!t.open())
            return -1;
        return t.tagCount();
    }

    dqtest::TempProgramFolder program_;
    QString data_;
};

TEST_F(SystemCheckTest, CheckPacksEveryTableAndBuildsItsTagsAgain)
{
    // The marked rows are what packing has to remove: DQM goes from 5 to 3, DQBACK from 3 to 2,
    // DQWITH from 2 to 1, the COIN month from 4 to 1 and the TIME year from 2 to 1.
    addRows("DQM.DBF", 5, {2, 4});
    addRows("DQBACK.DBF", 3, {1});
    addRows("DQWITH.DBF", 2, {2});
    Dataset month;
    // The month table is not among those made by createTable here; its opener has to leave
    // DB202401.DBF in COIN, since addRows fails on a table that is not there.
    ASSERT_TRUE(OpenTableCoinMonth(data_, month, false, false, "202401"));
    month.close();
    addRows("DB202401.DBF", 4, {1, 2, 3}, "COIN");
    createTable("DQ2024.DBF", "TIME");
    addRows("DQ2024.DBF", 2, {2}, "TIME");
    // A damaged index file does not stop the check: the table is free, so the file goes.
    QFile damaged(data_ + "/DQC.NSX");
    // WriteOnly truncates, so whatever index was there is replaced by 700 bytes that are no index.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(700, 'x'));
    damaged.close();

    dqtest::MessageRecorder messages;
    TFormDQSystem window;
    window.DataFolder = data_;
    EXPECT_TRUE(window.RunCheck());
    EXPECT_TRUE(window.errors().isEmpty()) << window.errors().join("\n").toStdString();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith("시스템점검을 완료하였습니다."));
    EXPECT_TRUE(messages.messages[0].contains(" " + data_ + " 폴더를 압축하여"));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d$").match(window.LabelTime->text()).hasMatch())
        << window.LabelTime->text().toStdString(); // minutes and seconds of the run
    EXPECT_TRUE(window.BitBtnClose->isEnabled());

    EXPECT_EQ(records("DQM.DBF"), 3u);
    EXPECT_EQ(records("DQBACK.DBF"), 2u);
    EXPECT_EQ(records("DQWITH.DBF"), 1u);
    EXPECT_EQ(records("DB202401.DBF", "COIN"), 1u);
    EXPECT_EQ(records("DQ2024.DBF", "TIME"), 1u);
    // Every table with tags has a fresh index; the openers without tags leave none.
    for (const DQSystemLogic::TableEntry &e : DQSystemLogic::tableList()) {
        const dq::OpenerSpec *def = dq::findOpenerForTable(e.fileName());
        // DQWITH and DQCOMT are expected without an index file even where their opener lists tags.
        // That does not exempt DQWITH from packing, as its count above shows.
        const bool tagged = def && !def->tags.isEmpty() && e.fileName() != "DQWITH.DBF" && e.fileName() != "DQCOMT.DBF";
        EXPECT_EQ(exists(e.indexName()), tagged) << e.fileName().toStdString();
    }
    // Looking for the file alone would also pass with the damaged one still in place; a tag count
    // above 0 shows that DQC.NSX was really built again.
    EXPECT_GT(tags("DQC.DBF"), 0);
    EXPECT_TRUE(exists("COIN/DB202401.NSX"));
    EXPECT_TRUE(exists("TIME/DQ2024.NSX"));
}

TEST_F(SystemCheckTest, MissingTableIsReportedAndStopsTheReindexing)
{
    // Every table opened once, so each has its index file.
    for (const DQSystemLogic::TableEntry &e : DQSystemLogic::tableList()) {
        Dataset t;
        t.setTableName(e.fileName());
        // The opener is used instead of a plain open because it brings the tags, and with them the
        // index file that the later checks look for.
        ASSERT_TRUE(e.opener(data_, t, false, false)) << e.fileName().toStdString();
    }
    ASSERT_TRUE(exists("DQL.NSX"));
    ASSERT_TRUE(QFile::remove(data_ + "/DQG.DBF"));
    addRows("DQM.DBF", 2, {1});

    DQSystemLogic logic(data_);
    // The order of the work shows in what is left behind: index files are deleted, tables are
    // re-indexed in list order up to the missing DQG, and packing would come only after that whole
    // pass.
    EXPECT_FALSE(logic.runCheck());
    EXPECT_EQ(logic.errors(), QStringList{"인덱스검사 : DQG.DBF (not exists)"});
    EXPECT_TRUE(exists("DQC.NSX"));  // before: re-indexed
    EXPECT_FALSE(exists("DQL.NSX")); // after: only its index file deleted
    // One of the two rows is marked deleted, so a count still at 2 means that packing did not
    // start.
    EXPECT_EQ(records("DQM.DBF"), 2u); // and not packed
    EXPECT_EQ(tags("DQL.DBF"), 0);
}

TEST_F(SystemCheckTest, TableHeldByAnotherProgramStopsTheCheckAndLeavesItAlone)
{
    addRows("DQM.DBF", 3, {1});
    addRows("DQMS.DBF", 2, {1});
    Dataset m;
    // Opened once through its opener and closed again, so DQM.NSX is there and this process no
    // longer has the table open when the child takes it.
    ASSERT_TRUE(OpenTableDQM(data_, m, false, false));
    m.close();
    ASSERT_TRUE(exists("DQM.NSX"));

    // Two pipes set the order: the child reports on ready once it has tried to open the table,
    // then waits on done until the parent has finished the check.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        Dataset t;
        // A failed open goes into the exit code and the byte is written regardless, so the parent
        // is not left waiting in its read. Exit code 0 means that the child really held the table.
        int code = OpenTableDQM(data_, t, false, false) ? 0 : 1;
        char c = 1;
        if (::write(ready[1], &c, 1) != 1)
            code = 2;
        if (::read(done[0], &c, 1) != 1)
            code = 3;
        // The child leaves by _exit after closing the table, so it runs neither the rest of the
        // test nor the destructors of the objects it shares by copy, such as the temporary folder.
        t.close();
        ::_exit(code);
    }
    char c = 0;
    // Blocks until the child has tried its open; without this the check could run before the table
    // is held.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    dqtest::MessageRecorder messages;
    TFormDQSystem window;
    window.DataFolder = data_;
    EXPECT_FALSE(window.RunCheck());
    ::write(done[1], &c, 1);
    int status = 0;
    // Waiting for the child also makes sure that its handle on DQM is closed before the rows are
    // counted below.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // A held table is named without the "(not exists)" that a missing one gets, and it is the only
    // entry because the check stops there.
    EXPECT_EQ(window.errors(), QStringList{"인덱스검사 : DQM.DBF"});
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith("시스템점검을 중지하였습니다.\r\r원인은 시스템점검 외의 모든 창이"));
    EXPECT_TRUE(messages.messages[0].endsWith("다음과 같은 파일들에서 문제가 발견되었습니다.\r"
                                              "---------------------------------------------------------------\r"
                                              "인덱스검사 : DQM.DBF\r"));
    // The held table keeps its rows and its index; the tables after it are not packed.
    EXPECT_EQ(records("DQM.DBF"), 3u);
    // Unlike the tables after a missing one, which lose their index files, the held table keeps
    // its own.
    EXPECT_TRUE(exists("DQM.NSX"));
    EXPECT_EQ(records("DQMS.DBF"), 2u);
}

TEST_F(SystemCheckTest, CheckRefusesANetworkDataFolder)
{
    // Both spellings of a network path must be refused and give the same text. DQUSER.INI still
    // names the local folder here, so it is the window's DataFolder that decides.
    for (const QString folder : {QStringLiteral("\\\\SERVER\\DQ"), QStringLiteral("//SERVER/DQ")}) {
        dqtest::MessageRecorder messages;
        TFormDQSystem window;
        window.DataFolder = folder;
        EXPECT_FALSE(window.RunCheck());
        ASSERT_EQ(messages.messages.size(), 1);
        // Message windows show every "\\" as "/".
        EXPECT_EQ(messages.messages[0], "이 작업은 서버(Server)에서만 가능합니다.  클라이언트(Client)에서\r관리프로그램을 "
                                        "완전히 종료하고 서버 컴퓨터위치에서 시스템점검을\r다시 시도하십시오\r\r//SERVER/DQ");
    }
}

TEST_F(SystemCheckTest, DeleteAllEmptiesTablesDeletesPeriodTablesAndKeepsItsAuditRow)
{
    addRows("DQM.DBF", 3);
    addRows("DQWITH.DBF", 2);
    addRows("DQCMSBK.DBF", 1);
    addRows("POSTCODE.DBF", 1);
    Dataset events;
    ASSERT_TRUE(xEventOpen(data_, events, false, false));
    // An older audit row, so that the single row found at the end can only be the one written by
    // delete-all itself.
    ASSERT_TRUE(xEventAdd("DQM", "입력", "1001", "", events));
    events.close();
    createTable("DB202401.DBF", "COIN");
    createTable("DQ2024.DBF", "TIME");
    createTable("DQ2023.DBF", "TIME");
    Dataset users;
    ASSERT_TRUE(openUserTable(users, data_)) << users.errorText().toStdString();
    tUserRec admin = DQPass21Logic::emptyUser();
    admin.UserID = "ADMIN";
    admin.UserPass = "1234";
    ASSERT_TRUE(saveUsers(users, DQPass21Logic::rowsToSave({admin})));
    users.close();
    Dataset planner;
    // Opening the year 2023 through its opener gives that table an index, so the test can see that
    // delete-all takes the companion files along with the table.
    ASSERT_TRUE(OpenTableTimeYear(data_, planner, false, false, 2023)); // with its index
    planner.close();

    dqtest::MessageRecorder messages;
    // DataFolder is left unset, so the window has to find the data folder by itself.
    TFormDQSystem window;
    window.show();
    EXPECT_FALSE(window.BitBtnDelete->isEnabled());
    // One character short of the code, which must not enable the button.
    window.EditCode->setText("9081524");
    EXPECT_FALSE(window.BitBtnDelete->isEnabled());
    window.EditCode->setText("90815240");
    EXPECT_TRUE(window.BitBtnDelete->isEnabled());
    window.EditCode->setText("x"); // stays enabled
    EXPECT_TRUE(window.BitBtnDelete->isEnabled());

    // The answers are used up in the order of the questions. A no to the first stops everything,
    // while a no to the second only skips the backup and the delete goes on.
    messages.answers = {true, false}; // delete: yes; backup first: no
    EXPECT_TRUE(window.RunDeleteAll()) << window.errors().join("\n").toStdString();
    ASSERT_EQ(messages.questions.size(), 2);
    EXPECT_EQ(messages.questions[1], DQSystemLogic::deleteAllBackupText());
    EXPECT_EQ(messages.messages, QStringList{DQSystemLogic::deleteAllDoneText()});
    EXPECT_EQ(records("DQM.DBF"), 0u);
    // DQWITH, DQCMSBK and POSTCODE are spared by delete-all and keep their 2, 1 and 1 rows.
    EXPECT_EQ(records("DQWITH.DBF"), 2u);
    EXPECT_EQ(records("DQCMSBK.DBF"), 1u);
    EXPECT_EQ(records("POSTCODE.DBF"), 1u);
    // The user table is enciphered, so it is opened by openUserTable and not counted with
    // records().
    ASSERT_TRUE(openUserTable(users, data_));
    EXPECT_EQ(users.recordCount(), 0u);
    users.close();
    // Period tables are removed as files, whereas DQM and the user table stay and are only
    // emptied.
    EXPECT_FALSE(exists("COIN/DB202401.DBF"));
    EXPECT_FALSE(exists("TIME/DQ2024.DBF"));
    EXPECT_FALSE(exists("TIME/DQ2023.DBF"));
    EXPECT_FALSE(exists("TIME/DQ2023.NSX"));
    EXPECT_FALSE(exists("TIME/DQ2023.SMT"));

    // The audit table was emptied and then told who cleared it.
    Dataset after;
    ASSERT_TRUE(xEventOpen(data_, after, false, false));
    // Exactly one row means two things: the older row went, and the new one was added after the
    // table was emptied. Written before that, it would have been lost as well.
    ASSERT_EQ(after.recordCount(), 1u);
    after.first();
    EXPECT_EQ(after.field("DQEVENT03").trimmed() + "|" + after.field("DQEVENT04").trimmed(), "ALL|정리")
        << after.fields().join(",").toStdString();
}

// "모든자료삭제" asks first, naming the folder and what goes, and offers a backup: a "no", or a
// backup that did not finish, deletes nothing; a finished backup runs before the delete.
TEST_F(SystemCheckTest, DeleteAllAsksAndOffersABackupFirst)
{
    // Made once for all three cases, and each question must report one period file. The case that
    // really deletes therefore has to stay last.
    createTable("DB202401.DBF", "COIN");
    const struct {
        const char *name;
        std::deque<bool> answers;
        bool backupStores;
        int backups;
        bool deleted;
    } cases[] = {
        {"declined", {false}, true, 0, false},
        {"backup not finished", {true, true}, false, 1, false},
        {"backup stored", {true, true}, true, 1, true},
    };
    for (const auto &c : cases) {
        // Nothing clears the table between the cases that delete nothing, so DQM holds 2, then 4,
        // then 6 rows when the question is asked.
        addRows("DQM.DBF", 2);
        dqtest::MessageRecorder messages;
        messages.answers = c.answers;
        TFormDQSystem window;
        window.show();
        int backups = 0;
        qint64 rowsAtBackup = -1;
        // Stands in for the real backup window. Its return value says whether a backup was
        // finished, and counting the rows inside it shows whether the delete had already begun.
        window.RunBackup = [&](QWidget *parent) {
            EXPECT_EQ(parent, &window);
            ++backups;
            rowsAtBackup = qint64(records("DQM.DBF"));
            return c.backupStores;
        };
        // The code comes first because the button is disabled until then, and a click on a
        // disabled button does nothing.
        window.EditCode->setText("90815240");
        window.BitBtnDelete->click();
        ASSERT_FALSE(messages.questions.isEmpty()) << c.name;
        EXPECT_TRUE(messages.questions[0].contains(QStringLiteral("폴더의 모든 자료를 삭제합니다"))) << c.name;
        EXPECT_TRUE(messages.questions[0].contains(QStringLiteral("기간자료 파일 1개"))) << messages.questions[0].toStdString();
        EXPECT_EQ(backups, c.backups) << c.name;
        if (c.backups > 0)
            EXPECT_GT(rowsAtBackup, 0) << c.name << ": the backup runs before anything is deleted";
        // Compares both ways: the table must be empty in the case that deletes and must still have
        // rows in the other two.
        EXPECT_EQ(records("DQM.DBF") == 0u, c.deleted) << c.name;
        EXPECT_EQ(!exists("COIN/DB202401.DBF"), c.deleted) << c.name;
        if (!c.deleted && c.backups > 0)
            EXPECT_EQ(messages.messages.value(0), DQSystemLogic::deleteAllNoBackupText()) << c.name;
    }
}

TEST_F(SystemCheckTest, DeleteAllReportsFilesItCouldNotDelete)
{
    addRows("DQM.DBF", 2);
    createTable("DB202401.DBF", "COIN");
    // A table of another program in DATA without memo data, and a folder in the way of its
    // memo file name: that name cannot be removed.
    QDir().mkpath(data_ + "/DATA");
    // The schema of DQG is borrowed only to get a valid table file under a foreign name.
    ASSERT_TRUE(dq::createTableFromSchema(*dq::findTableSchema(u"DQG.DBF"), data_ + "/DATA", "LONGTABLE01.DBF").isOk());
    ASSERT_TRUE(QDir().mkpath(data_ + "/DATA/LONGTABLE01.SMT"));

    dqtest::MessageRecorder messages;
    DQSystemLogic logic(data_);
    // Unlike the check, delete-all does not stop at the first failure: it reports the one name it
    // could not remove, yet the month table, LONGTABLE01.DBF and the rows of DQM are gone.
    EXPECT_FALSE(logic.runDeleteAll());
    EXPECT_EQ(logic.errors(), QStringList{"DATA/LONGTABLE01.SMT"});
    EXPECT_FALSE(exists("COIN/DB202401.DBF"));
    EXPECT_FALSE(exists("DATA/LONGTABLE01.DBF"));
    EXPECT_EQ(records("DQM.DBF"), 0u);
    EXPECT_TRUE(DQSystemLogic::deleteAllStoppedText(logic.errors())
                    .endsWith("다른사용자가 사용중입니다.\r"
                              "------------------------------------------------------------\r"
                              "DATA/LONGTABLE01.SMT\r"));
}

TEST_F(SystemCheckTest, DeleteAllRunsOnlyWhereThisPcHoldsTheData)
{
    addRows("DQM.DBF", 2);
    // The window gets a local DataFolder while the settings name a server, so the refusal must
    // come from ServerName. The check is tested the other way round, by the window's folder.
    program_.write("LOG/DQUSER.INI", "[SERVER]\r\nServerName=//SERVER/DQ\r\n");
    dqtest::MessageRecorder messages;
    TFormDQSystem window;
    window.DataFolder = data_;
    EXPECT_FALSE(window.RunDeleteAll());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith("이 작업은 서버(Server)에서만 가능합니다."));
    program_.write("LOG/DQUSER.INI", ("[SERVER]\r\nServerName=" + data_ + "\r\n").toUtf8());
    EXPECT_EQ(records("DQM.DBF"), 2u);
}

TEST_F(SystemCheckTest, UnlockCodeComesFromTheSettings)
{
    // No DQSYSTEM.INI has been written by the test yet, so this is the code that holds without a
    // setting.
    EXPECT_TRUE(DQSystemLogic::unlocks("90815240"));
    program_.write("LOG/DQSYSTEM.INI", "[SYSTEM]\r\nUnlockCode=1234\r\n");
    // A code in the settings replaces the built-in one and is not accepted beside it. The answer
    // changes within one process, so the setting must be read again after the first call.
    EXPECT_FALSE(DQSystemLogic::unlocks("90815240"));
    EXPECT_TRUE(DQSystemLogic::unlocks("1234"));
}

TEST_F(SystemCheckTest, IndexFilesGoAfterARestore)
{
    for (const QString sub : {"", "COIN", "TIME", "DATA"}) {
        QDir().mkpath(data_ + "/" + sub);
        program_.write((sub.isEmpty() ? QString() : sub + "/") + "X.NSX", "x");
    }
    // IMAGE is not one of the cleaned folders, so an .NSX file there has to survive.
    program_.write("IMAGE/Y.NSX", "y");
    EXPECT_TRUE(adminDeleteIndexFiles());
    for (const QString sub : {"", "COIN", "TIME", "DATA"})
        EXPECT_FALSE(QFile::exists(data_ + "/" + sub + "/X.NSX")) << sub.toStdString();
    EXPECT_TRUE(QFile::exists(data_ + "/IMAGE/Y.NSX"));
}

// ---- The backup log ---------------------------------------------------------------------------

TEST_F(SystemCheckTest, BackupLogTableNewestFirstAppendAndDelete)
{
    auto log = DQBackTableLog::open(data_);
    ASSERT_TRUE(log);
    // 40 Korean characters take 80 bytes in CP949, so the archive name alone overflows the 50-byte
    // column: 25 characters remain, and neither .zip nor the folder fits.
    const QString longPlace = "D:\\백업1\\" + QString(40, QChar(0xAC00)) + ".zip";
    // Appended out of date order on purpose. Newest first, the list must show the second row, then
    // the third, then the first, with the time deciding between the two of 2024.05.01.
    ASSERT_TRUE(log->append({"2024.05.01", "09:00", "PC1", "C:\\DQ\\a.zip", "1.5", 10}));
    ASSERT_TRUE(log->append({"2024.05.03", "08:00", "PC2", longPlace, "12.3", 12}));
    ASSERT_TRUE(log->append({"2024.05.01", "17:30", "PC1", "C:\\DQ\\b.zip", "0", 11}));

    const QList<BackupLogRow> rows = log->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].date + " " + rows[0].time, "2024.05.03 08:00");
    EXPECT_EQ(rows[1].date + " " + rows[1].time, "2024.05.01 17:30");
    EXPECT_EQ(rows[2].location, "C:/DQ/a.zip");
    // Too long for the column: the archive's name first, then what fits of its folder.
    EXPECT_EQ(rows[0].location, dq::cp949::leftBytes(QString(40, QChar(0xAC00)) + ".zip D:/백업1/", 50));
    EXPECT_EQ(dq::cp949::byteLength(rows[0].location), 50);
    EXPECT_EQ(rows[0].customers, 12);

    Dataset t;
    t.setFolder(data_);
    t.setTableName("DQBACK.DBF");
    ASSERT_TRUE(t.open());
    // Record numbers follow the order of appending, so record 2 is the row of 2024.05.03 although
    // the list shows it first.
    t.go(2);
    // The size is stored right-aligned in 8 bytes: four blanks, then 12.3.
    EXPECT_EQ(t.fieldBytes("DQBACK05"), QByteArray("    12.3"));
    t.close();

    // The number is a position in the newest-first list, counted from 0, and not a record number:
    // 1 removes the 17:30 row, while record 1 is the 09:00 row.
    ASSERT_TRUE(log->remove(1));
    const QList<BackupLogRow> left = log->rows();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].time, "08:00");
    EXPECT_EQ(left[1].time, "09:00");
    // Two rows are left, so position 5 does not exist and the call must report failure.
    EXPECT_FALSE(log->remove(5));
}

TEST(BackupLogLocation, LongPathsKeepTheArchiveNameFirst)
{
    const QString name = "zorvin-2024-05-03-0800.zip";
    struct Case {
        QString location;
        QString stored;
    };
    // The archive name has 26 bytes. With the 13 of C:/DQ/BackUp/ it makes 39 and the path stays
    // whole. The Documents path would need 62, so the name and a blank take 27 and 23 bytes of the
    // folder follow. In the Korean case the result is 49 bytes, as half a character cannot fill
    // the last one.
    const Case cases[] = {
        {"C:\\DQ\\BackUp\\" + name, "C:/DQ/BackUp/" + name},
        {"C:\\Users\\Office\\Documents\\DQ\\BackUp\\" + name, name + " C:/Users/Office/Documen"},
        // The cut never splits a Korean character: 27 + 4 bytes, then 9 whole characters.
        {"D:\\B백업자료보관함백업자료보관함\\" + name, name + " D:/B백업자료보관함백업"},
        {"D:/" + QString(30, QChar(0xAC00)) + ".zip", dq::cp949::leftBytes(QString(30, QChar(0xAC00)) + ".zip D:/", 50)},
    };
    for (const Case &c : cases) {
        const QString stored = DQBackTableLog::locationText(c.location);
        EXPECT_EQ(stored, c.stored) << c.location.toStdString();
        EXPECT_LE(dq::cp949::byteLength(stored), 50);
    }
}

TEST_F(SystemCheckTest, BackupWindowWritesALogRowIntoTheTable)
{
    // Only the installing of the log factory is wanted, so the callback for the windows does
    // nothing.
    registerAdminWindows([](const QString &, AdminWindowFactory) {}); // installs the table log
    addRows("DQM.DBF", 4);
    {
        // The braces end this log before the window opens the table for itself.
        auto log = openBackupLog(data_);
        ASSERT_TRUE(log);
        ASSERT_TRUE(log->append({"2024.05.01", "09:00", "PC1", "C:/old.zip", "1", 3}));
    }
    program_.write("LOG/DQSTRING.INI", "[uBackDiskette]\r\nSKIP=Y\r\nWEB=N\r\n");
    backuptest::DocumentsAside documents;
    dqtest::MessageRecorder messages;
    TFormDQBackDisk window;
    window.PrepareWorker = [](TFormDQBackDone &worker) {
        // A fixed clock makes both the logged date and time and the archive's file name,
        // zorvin-2024-05-03-0800.zip, predictable.
        worker.Now = [] { return QDateTime(QDate(2024, 5, 3), QTime(8, 0)); };
    };
    window.show();
    EXPECT_EQ(window.Grid->model()->rowCount(), 1);
    EXPECT_TRUE(window.RunBackup());
    window.close();

    auto log = openBackupLog(data_);
    const QList<BackupLogRow> rows = log->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].date + " " + rows[0].time, "2024.05.03 08:00");
    // The customer count comes from the four rows added to DQM above.
    EXPECT_EQ(rows[0].customers, 4);
    // The archive went to the documents folder; a place longer than the column is logged
    // with the file's name first.
    EXPECT_TRUE(QFile::exists(documents.folder() + "zorvin-2024-05-03-0800.zip"));
    EXPECT_TRUE(rows[0].location.contains("zorvin-2024-05-03-0800.zip")) << rows[0].location.toStdString();
    EXPECT_FALSE(rows[0].location.contains('\\'));
    // The factory is shared by the whole process, so it is taken out again for the tests that
    // follow.
    setBackupLogFactory(nullptr);
}

// Customer numbers that two live rows hold are named after the check, persons then companies;
// a deleted row does not count and a missing company table is passed over.
TEST_F(SystemCheckTest, CheckNamesNumbersHeldByTwoLiveRows)
{
    struct Row {
        const char *table, *code, *name;
        bool deleted;
    };
    // Codes are right-aligned to 10 characters. Number 3 is held by one live and one deleted row
    // and so must not be reported, while 4, 12 and company 7 each have two live rows.
    const Row rows[] = {
        {"DQM.DBF", "        12", "홍길동", false}, {"DQM.DBF", "         3", "김철수", false},
        {"DQM.DBF", "        12", "이영희", false}, {"DQM.DBF", "         3", "박민수", true},
        {"DQM.DBF", "         4", "최지우", false}, {"DQM.DBF", "         4", "정우성", false},
        {"DQC.DBF", "         7", "가나상사", false}, {"DQC.DBF", "         7", "다라상사", false},
    };
    for (const Row &r : rows) {
        Dataset t;
        t.setFolder(data_);
        t.setTableName(r.table);
        ASSERT_TRUE(t.open()) << t.errorText().toStdString();
        ASSERT_TRUE(t.appendBlank());
        // Persons and companies share these column names, so one loop fills both DQM and DQC.
        ASSERT_TRUE(t.setField("DQM05", r.code));
        ASSERT_TRUE(t.setField("DQM01", r.name));
        if (r.deleted)
            ASSERT_TRUE(t.deleteRecord());
        ASSERT_TRUE(t.unlockRecord());
    }
    DQSystemLogic logic(data_);
    // Numbers held twice are no error: the check still succeeds and lists them apart from its
    // errors.
    EXPECT_TRUE(logic.runCheck()) << logic.errors().join("|").toStdString();
    // The figures in brackets are record numbers after packing: 최지우 was appended fifth, but the
    // deleted fourth row is gone, so she shows as 4 and 정우성 as 5. The groups are ordered by
    // number, 4 before 12.
    const QStringList expected = {"개인 4 : 최지우(4), 정우성(5)", "개인 12 : 홍길동(1), 이영희(3)", "업체 7 : 가나상사(1), 다라상사(2)"};
    EXPECT_EQ(logic.duplicates(), expected);
    EXPECT_TRUE(DQSystemLogic::duplicateNumbersText(expected).contains("업체 7 : 가나상사(1), 다라상사(2)"));
    // With nothing found the text is empty.
    EXPECT_TRUE(DQSystemLogic::duplicateNumbersText({}).isEmpty());

    ASSERT_TRUE(QFile::remove(dq::findExisting(data_, "DQC.DBF")));
    // Not asserted, because the table need not have a memo file.
    QFile::remove(dq::findExisting(data_, "DQC.SMT"));
    // Without DQC only the two groups of persons remain. The record numbers are unchanged, since
    // the table was already packed by the check above.
    EXPECT_EQ(DQSystemLogic::duplicateNumbers(data_), expected.mid(0, 2));
}

} // namespace
