// The backup and restore windows, offscreen: options kept per PC, the log list and its
// delete item, the archive list, the supervisor right and the close result.
#include "BackupFixture.h"
#include "BackupLog.h"
#include "BackupSettings.h"
#include "DQSystemLogic.h"
#include "RestoreLogic.h"
#include "DQBackDiskLogic.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "ZipWriter.h"
#include "uDQBackDisk.h"
#include "uDQBackDone.h"
#include "uDQBackHard.h"

#include "Dataset.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QCheckBox>
#include <QDialog>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A log over a list that belongs to the test. The factories installed below hand out a new ListLog
// on each call, each pointing at the same list, so what one instance adds or removes is seen by
// the next one and by the test's own variable. The list must outlive the logs made over it.
class ListLog : public BackupLog {
public:
    explicit ListLog(QList<BackupLogRow> *rows) : rows_(rows) {}
    bool append(const BackupLogRow &row) override
    {
        // Newest first, like the rows the tests start with: after a run the new entry is rows[0]
        // and the older ones move down by one.
        rows_->prepend(row);
        return true;
    }
    // Hands out a copy, so a grid that has loaded the rows does not change with the list; it has
    // to load again after a delete.
    QList<BackupLogRow> rows() override { return *rows_; }
    bool remove(int index) override
    {
        // removeAt needs an index inside the list and nothing is checked here. The check is made
        // before the call, by the rules that deleteRefusal tests below.
        rows_->removeAt(index);
        return true;
    }
    // Borrowed from the test, not owned.
    QList<BackupLogRow> *rows_;
};

// The backup window's runs take place at 2024-05-03 08:00.
void fixClock(TFormDQBackDisk &window)
{
    // The window hands its worker to this hook, so the clock can be set without reaching into the
    // run. It has to be set before RunBackup. The fixed time shows up twice in the results: in the
    // archive name as 2024-05-03-0800 and in the log row as 2024.05.03.
    window.PrepareWorker = [](TFormDQBackDone &worker) {
        worker.Now = [] { return QDateTime(QDate(2024, 5, 3), QTime(8, 0)); };
    };
}

// Only the date and the customer count differ between rows; the tests tell rows apart by the date,
// and the count feeds the number formatting of the last column.
BackupLogRow row(const QString &date, qint64 customers)
{
    return {date, "10:00", "PC1", "C:/DQ/zorvin.zip", "1.5", customers};
}

} // namespace

TEST(BackupWindowLogic, OptionsAreKeptInTheStringSettings)
{
    dqtest::TempProgramFolder tmp;
    // Nothing has stored the options yet, so these two reads show the defaults: both off.
    EXPECT_FALSE(DQBackDiskLogic::readOptions().skipDialog);
    EXPECT_FALSE(DQBackDiskLogic::readOptions().web);
    // The braces fill skipDialog first and web second: {true, false} has to come out as SKIP=Y and
    // WEB=N.
    ASSERT_TRUE(DQBackDiskLogic::writeOptions({true, false}));
    const QString ini = QString::fromLatin1(tmp.read("LOG/DQSTRING.INI"));
    EXPECT_TRUE(ini.contains("SKIP=Y")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("WEB=N")) << ini.toStdString();
    EXPECT_TRUE(DQBackDiskLogic::readOptions().skipDialog);
    // Both values are the opposite of those just stored, and in lower case. A result remembered
    // from the earlier read, or a comparison with a capital Y alone, would fail the next two
    // lines.
    tmp.write("LOG/DQSTRING.INI", "[uBackDiskette]\r\nSKIP=n\r\nWEB=y\r\n"); // read upper-cased
    EXPECT_FALSE(DQBackDiskLogic::readOptions().skipDialog);
    EXPECT_TRUE(DQBackDiskLogic::readOptions().web);
}

TEST(BackupWindowLogic, DeletingALogRowIsRefusedWithoutARowAndAsksNothing)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    QList<BackupLogRow> rows{row("2024.05.02", 1), row("2024.05.01", 2)};
    ListLog log(&rows);
    const QString nothing = "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.";
    // An empty refusal means the row may be deleted. The refused cases are an empty list, rows
    // with none current (-1), an index one past the end (2 of 2 rows) and a missing log; the last
    // case, index 1 of 2, is allowed.
    struct Case {
        BackupLog *log;
        int rowCount;
        int index;
        QString refusal;
    } cases[] = {{&log, 0, -1, nothing}, {&log, 2, -1, nothing}, {&log, 2, 2, nothing}, {nullptr, 2, 0, nothing},
                 {&log, 2, 1, QString()}};
    for (const Case &c : cases)
        EXPECT_EQ(DQBackDiskLogic::deleteRefusal(c.log, c.rowCount, c.index), c.refusal) << c.rowCount << " " << c.index;
    // The delete applies the same check itself: with -1 it returns false and the log is not
    // touched, so both rows are still there.
    EXPECT_FALSE(DQBackDiskLogic::deleteRow(&log, 0, -1));
    EXPECT_EQ(rows.size(), 2);
    // Index 1 is the older row, so the one of 2024.05.02 has to remain.
    EXPECT_TRUE(DQBackDiskLogic::deleteRow(&log, 2, 1));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].date, "2024.05.02");
    // The logic neither shows the refusal nor asks for a confirmation. It returns the text or the
    // result, and the question belongs to the window, as the next test shows.
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(messages.questions.isEmpty());
}

// "1. 자료삭제" of the grid's pop-up menu: the window asks, and only a yes deletes.
TEST(BackupWindow, DeletingALogRowAsksFirst)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    QList<BackupLogRow> rows{row("2024.05.02", 1), row("2024.05.01", 2)};
    // The factory is global and setBackupLogFactory returns the one it replaces. It is installed
    // before the window is made and put back at the end, because the lambda refers to the local
    // rows, which are gone when the test returns.
    const BackupLogFactory previous = setBackupLogFactory(
        [&](const QString &) -> std::unique_ptr<BackupLog> { return std::make_unique<ListLog>(&rows); });
    TFormDQBackDisk window;
    window.show();
    ASSERT_EQ(window.Grid->model()->rowCount(), 2);
    // The menu item works on the grid's current row, so one is chosen first: row 1, the older
    // entry.
    window.Grid->setCurrentIndex(window.Grid->model()->index(1, 0));
    // value(0) gives a null pointer for an empty menu, where at(0) would be out of range; the next
    // line turns that into a plain test failure.
    QAction *remove = window.PopupMenu->actions().value(0);
    ASSERT_NE(remove, nullptr);
    // The recorder gives its answers in order: no to the first trigger, yes to the second.
    messages.answers = {false, true};
    remove->trigger();
    // The question was asked and answered with no, so the list is unchanged.
    EXPECT_EQ(rows.size(), 2);
    remove->trigger();
    EXPECT_EQ(messages.questions, QStringList({"확실히 삭제하겠습니까 ?", "확실히 삭제하겠습니까 ?"}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].date, "2024.05.02");
    // The grid is loaded again after the delete: the list and the model both hold one row.
    EXPECT_EQ(window.Grid->model()->rowCount(), 1);
    window.close();
    setBackupLogFactory(previous);
}

TEST(BackupWindowLogic, LogModelColumns)
{
    BackupLogModel model;
    // The tester watches the model's signals and indexes from here on, so it is attached before
    // load. In Fatal mode a broken model rule ends the program instead of only logging a warning.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // 1234567 needs two thousands separators, and 0 has to be shown as "0" and not as an empty
    // cell.
    model.load({row("2024.05.02", 1234567), row("2024.05.01", 0)});
    ASSERT_EQ(model.columnCount(), 6);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "보관일자");
    // The leading blank is part of the heading; the comparison is exact.
    EXPECT_EQ(model.headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), " 고객자료");
    // Besides its heading a column gives its field name under kGridFieldRole.
    EXPECT_EQ(model.headerData(5, Qt::Horizontal, kGridFieldRole).toString(), "DQBACK11");
    EXPECT_EQ(model.data(model.index(0, 5), Qt::DisplayRole).toString(), "1,234,567");
    EXPECT_EQ(model.data(model.index(1, 5), Qt::DisplayRole).toString(), "0");
    EXPECT_EQ(model.data(model.index(0, 3), Qt::DisplayRole).toString(), "C:/DQ/zorvin.zip");
    // The role returns alignment flags that may include a vertical one, so only the right-hand bit
    // is tested instead of the whole value.
    EXPECT_TRUE(model.data(model.index(0, 4), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
}

TEST(BackupWindow, ShowsLogAndOptionsRunsTheBackupAndStoresTheOptions)
{
    backuptest::DocumentsAside documents;
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    // The program folder itself gets the sample data, since this is what the run packs into the
    // archive.
    backuptest::writeSampleDataFolder(tmp.path());
    tmp.write("LOG/DQSTRING.INI", "[uBackDiskette]\r\nSKIP=Y\r\nWEB=N\r\n");
    QList<BackupLogRow> rows{row("2024.05.01", 3)};
    const BackupLogFactory previous = setBackupLogFactory(
        [&](const QString &) -> std::unique_ptr<BackupLog> { return std::make_unique<ListLog>(&rows); });

    TFormDQBackDisk window;
    fixClock(window);
    window.show();
    EXPECT_EQ(window.windowTitle(), " 자료보관(백업)");
    EXPECT_TRUE(window.CheckBoxSkip->isChecked());
    EXPECT_FALSE(window.CheckBoxWeb->isChecked());
    EXPECT_EQ(window.Grid->model()->rowCount(), 1);
    // A picture to look at; no check compares it with anything.
    window.grab().save(dqtest::buildOutputFolder() + "/backup-window.png");

    window.CheckBoxWeb->setChecked(false);
    window.CheckBoxSkip->setChecked(true);
    // The run has finished when this returns: the window is closed, the archive is written and the
    // log row is added, so the checks need no waiting.
    EXPECT_TRUE(window.RunBackup());
    EXPECT_FALSE(window.isVisible()); // closes after the run
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The name carries the minute of the run, which is why the clock was fixed: 08:00 gives 0800.
    EXPECT_TRUE(QFile::exists(documents.folder() + "zorvin-2024-05-03-0800.zip"));
    ASSERT_EQ(rows.size(), 2);
    // The log put the new row in front of the one the test began with.
    EXPECT_EQ(rows[0].date, "2024.05.03");
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("\n").toStdString();
    EXPECT_TRUE(DQBackDiskLogic::readOptions().skipDialog);
    // The window's position is stored as well, under the same section name as its options but in a
    // file of its own.
    EXPECT_TRUE(QString::fromLatin1(tmp.read("LOG/DQPOSITION.INI")).contains("uBackDiskette"));
    setBackupLogFactory(previous);
}

TEST(RestoreWindow, ListsTheArchiveAndRestoresWithTheSupervisorRight)
{
    backuptest::DocumentsAside documents;
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    QTemporaryDir source;
    // The sample data lies outside the program folder, so the files found there after the restore
    // can only have come out of the archive.
    backuptest::writeSampleDataFolder(source.path());
    const QString archive = source.path() + "/b.zip";
    // Each pair is the file on disk and its name inside the archive. The second one keeps its
    // subfolder, which the restore has to create or find again under the program folder.
    ASSERT_TRUE(ZipWriter::write(archive,
                                 {{source.path() + "/DQM.DBF", "DQM.DBF"}, {source.path() + "/COIN/DB202405.DBF", "COIN/DB202405.DBF"}},
                                 {"90815240", {}}));

    TFormDQBackHard window;
    QString dialogFolder;
    // Takes the place of the file dialog: it notes the folder the dialog would start in and
    // answers with the archive.
    window.OpenDialog = [&](const QString &folder) {
        dialogFolder = folder;
        return archive;
    };
    window.show();
    EXPECT_EQ(window.windowTitle(), " 자료복구");
    // No archive is open yet, so there is nothing to restore.
    EXPECT_FALSE(window.BitBtnRestore->isEnabled());
    window.BitBtnOpen->click();
    EXPECT_EQ(dialogFolder, documents.folder()); // where the backups go, outside the data folder
    ASSERT_EQ(window.ListFiles->count(), 2);
    // An entry is shown as padded columns, the bare file name first and its folder last:
    // COIN/DB202405.DBF becomes "DB202405.DBF", blanks, "COIN/", blanks.
    EXPECT_TRUE(window.ListFiles->item(1)->text().startsWith("DB202405.DBF      "));
    EXPECT_TRUE(window.ListFiles->item(1)->text().endsWith("COIN/     "));
    ASSERT_TRUE(window.BitBtnRestore->isEnabled()); // no passwords in use: every right
    window.grab().save(dqtest::buildOutputFolder() + "/restore-window.png");

    // Asked first: "no" leaves everything as it was and the window open.
    window.BitBtnRestore->click();
    // No answer was queued in the recorder, and the window takes that as a no.
    EXPECT_EQ(window.lastResult().outcome, RestoreOutcome::Cancelled);
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions[0].endsWith("확실히 복구하겠습니까 ?"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(messages.messages.isEmpty());

    // Queued just before the second click, so that this time the question gets a yes. The archive
    // stays open in between and is not chosen again.
    messages.answers.push_back(true);
    window.BitBtnRestore->click();
    EXPECT_TRUE(window.lastResult().ok());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The two sample tables differ in size, 56 against 4, so a file written under the wrong name
    // would not match.
    EXPECT_EQ(tmp.read("DQM.DBF"), backuptest::dbfBytes(56));
    EXPECT_EQ(tmp.read("COIN/DB202405.DBF"), backuptest::dbfBytes(4));
    // The count is that of the restored files, here the two entries of the archive. The label and
    // the message both carry it with the full path of the archive.
    EXPECT_EQ(window.LabelStatus->text(), archive + "  파일복구 갯수:  2개");
    EXPECT_EQ(messages.messages, QStringList{archive + "으로부터 \r2개의 파일을 복구하였습니다.\r"});

    // Without the supervisor right the restore button stays off.
    tmp.write("LOG/DQUSER.INI", "[PASS]\r\nPassNoUse=N\r\n");
    // PassNoUse=N puts passwords in use and SUP=N denies the right. The first window ran with
    // neither setting and had every right; both are written before the second window is made.
    tmp.write("LOG/DQSTRING.INI", "[PASS]\r\nSUP=N\r\n");
    TFormDQBackHard second;
    second.show();
    // Opening and listing do not need the right. Only the button depends on it.
    ASSERT_TRUE(second.OpenArchive(archive));
    EXPECT_EQ(second.ListFiles->count(), 2);
    EXPECT_FALSE(second.BitBtnRestore->isEnabled());
}

TEST(RestoreWindow, AnotherWindowOfTheProgramRefusesTheRestoreAndATableSavedAfterwardsLands)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    // The folder starts with a table of its own, 2 records with another fill character, so that an
    // untouched file and a restored one cannot be mistaken for each other.
    tmp.write("DQM.DBF", backuptest::dbfBytes(2, 'O'));
    QTemporaryDir source;
    backuptest::writeSampleDataFolder(source.path());
    const QString archive = source.path() + "/b.zip";
    ASSERT_TRUE(ZipWriter::write(archive, {{source.path() + "/DQM.DBF", "DQM.DBF"}}, {"90815240", {}}));

    QWidget owner; // the main window: the restore window's owner does not count
    owner.setWindowTitle("main");
    owner.show();
    QDialog company;
    company.setWindowTitle(QStringLiteral(" 거래처관리"));
    company.show();
    // The owner is passed as the parent, which is how the check can tell it from the other visible
    // window. The company dialog has no such tie and counts as open.
    TFormDQBackHard window(&owner);
    window.show();
    ASSERT_TRUE(window.OpenArchive(archive));
    window.BitBtnRestore->click();
    EXPECT_EQ(window.lastResult().outcome, RestoreOutcome::WindowsOpen);
    EXPECT_TRUE(messages.questions.isEmpty()); // refused before anything is asked
    ASSERT_EQ(messages.messages.size(), 1);
    // The message gives the title of the open window, so the user knows which one to close.
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("거래처관리"))) << messages.messages[0].toStdString();
    EXPECT_EQ(tmp.read("DQM.DBF"), backuptest::dbfBytes(2, 'O'));
    EXPECT_TRUE(window.isVisible());

    // With the dialog closed the same restore window may try again; its archive is still open.
    company.close();
    messages.answers.push_back(true);
    window.BitBtnRestore->click();
    ASSERT_TRUE(window.lastResult().ok()) << window.lastResult().detail.toStdString();
    EXPECT_EQ(tmp.read("DQM.DBF"), backuptest::dbfBytes(56));
    // The restored table takes a save made after the restore.
    dq::xbase::Dataset t;
    t.setFolder(tmp.path());
    t.setTableName("DQM.DBF");
    ASSERT_TRUE(t.open());
    // A record is written in this order: go to it, lock it, set the field, unlock it, commit. Each
    // && stops at the first step that fails, so nothing is written without the lock.
    ASSERT_TRUE(t.go(3) && t.lockRecord());
    const QString column = "NAME";
    ASSERT_TRUE(t.setField(column, "SAVED") && t.unlockRecord() && t.commit());
    t.close();
    // A second Dataset reads the table anew, so the value comes from the saved file and not from
    // what the first one held in memory.
    dq::xbase::Dataset back;
    back.setFolder(tmp.path());
    back.setTableName("DQM.DBF");
    ASSERT_TRUE(back.open() && back.go(3));
    // A character field is padded with blanks to its width, hence the trim.
    EXPECT_EQ(back.field(column).trimmed(), "SAVED");
}

TEST(RestoreWindow, ARefusedRestoreIsNotAnAcceptedOne)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    QTemporaryDir source;
    {
        // The inner block closes the file, which flushes the byte to disk, before ZipWriter reads
        // it.
        QFile f(source.path() + "/x");
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
    // The entry climbs out of the program folder under a name nobody else uses, so that a
    // stray file of that name beside the folder cannot pass for a written one.
    const QString escaped = QStringLiteral("dq-escape-") + QFileInfo(tmp.path()).fileName();
    const QString archive = source.path() + "/evil.zip";
    ASSERT_TRUE(ZipWriter::write(archive, {{source.path() + "/x", "../" + escaped}}, {"90815240", {}}));
    TFormDQBackHard window;
    window.show();
    // Opening only lists the entries. The name that leads out of the folder is judged by the
    // restore, so this step succeeds.
    ASSERT_TRUE(window.OpenArchive(archive));
    messages.answers.push_back(true);
    window.Restore();
    EXPECT_EQ(window.lastResult().outcome, RestoreOutcome::UnsafeEntry);
    EXPECT_TRUE(window.isVisible()); // stays open: nothing was restored
    // absolutePath of the program folder's info is its parent, the place where "../" would have
    // put the file.
    EXPECT_FALSE(QFile::exists(QFileInfo(tmp.path()).absolutePath() + "/" + escaped));

    // A data folder on another PC: refused and closed without OK.
    tmp.write("LOG/DQUSER.INI", "[SERVER]\r\nServerName=\\\\SERVER\\DQ\r\n");
    // The backslashes in the setting are escaped for C++: the file holds a server name with two
    // leading backslashes and a share. That marks this PC as a client.
    window.Restore();
    EXPECT_EQ(window.lastResult().outcome, RestoreOutcome::RefusedClient);
    // Unlike the refused entry above, which left the window open, this refusal closes it; the
    // result is still not Accepted.
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
    // One message for each refusal: index 0 is the entry, index 1 the client.
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_TRUE(messages.messages[1].startsWith("이 작업은 서버(Server)에서만 가능합니다."));

    messages.messages.clear();
    TFormDQBackHard third;
    // A file that cannot be opened makes OpenArchive return false with one message, and the button
    // stays off.
    EXPECT_FALSE(third.OpenArchive(source.path() + "/missing.zip"));
    EXPECT_FALSE(third.BitBtnRestore->isEnabled());
    EXPECT_EQ(messages.messages.size(), 1);
}

// The password typed into the backup window (F12 with the caret still in its box) makes the
// archive: the restore opens it with that password and not with the default; the delete-all
// unlock code is the same text; an archive made before the change still restores.
TEST(BackupWindow, APasswordTypedInTheWindowMakesTheArchiveAndRestoresIt)
{
    backuptest::DocumentsAside documents;
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    backuptest::writeSampleDataFolder(tmp.path());
    tmp.write("LOG/DQSTRING.INI", "[uBackDiskette]\r\nSKIP=Y\r\nWEB=N\r\n");
    QList<BackupLogRow> rows;
    const BackupLogFactory previous = setBackupLogFactory(
        [&](const QString &) -> std::unique_ptr<BackupLog> { return std::make_unique<ListLog>(&rows); });
    {
        // The inner block destroys the window before the checks, so the password read afterwards
        // comes from the settings and not from its edit box.
        TFormDQBackDisk window;
        fixClock(window);
        window.show();
        EXPECT_EQ(window.xEditPassword->text(), BackupSettings::kDefaultPassword);
        EXPECT_EQ(window.xEditPassword->echoMode(), QLineEdit::Password);
        window.xEditPassword->setFocus();
        // The box starts with the default password. Selecting it makes the typed text replace it
        // instead of being added to it.
        window.xEditPassword->selectAll();
        QTest::keyClicks(window.xEditPassword, "Sesame42");
        // The key goes to the box and not to the window, so the run starts while the focus is
        // still there and has to take the text as it stands.
        QTest::keyClick(window.xEditPassword, Qt::Key_F12);
        EXPECT_EQ(window.result(), QDialog::Accepted) << messages.messages.join("\n").toStdString();
    }
    setBackupLogFactory(previous);
    EXPECT_EQ(BackupSettings::archivePassword(), "Sesame42");
    EXPECT_EQ(DQSystemLogic::unlockCode(), "Sesame42");
    EXPECT_TRUE(DQSystemLogic::unlocks("Sesame42"));
    const QString archive = documents.folder() + "zorvin-2024-05-03-0800.zip";
    ASSERT_TRUE(QFile::exists(archive));

    QTemporaryDir target;
    // Called without the window, so the password is exactly the one passed: the default is refused
    // as wrong, and the next call succeeds on the same target folder.
    EXPECT_EQ(RestoreLogic::restore(target.path(), archive, zipPasswordBytes(BackupSettings::kDefaultPassword), {}).outcome,
              RestoreOutcome::WrongPassword);
    EXPECT_TRUE(RestoreLogic::restore(target.path(), archive, zipPasswordBytes("Sesame42"), {}).ok());

    // The restore window opens it with the password set, and an older archive made with the
    // default as well.
    QTemporaryDir source;
    backuptest::writeSampleDataFolder(source.path());
    const QString older = source.path() + "/old.zip";
    ASSERT_TRUE(ZipWriter::write(older, {{source.path() + "/DQM.DBF", "DQM.DBF"}}, {"90815240", {}}));
    // The test names no password to the window. The first file needs the one just set, the second
    // the default, so the window has to cope with both.
    for (const QString &file : {archive, older}) {
        TFormDQBackHard window;
        window.show();
        ASSERT_TRUE(window.OpenArchive(file));
        messages.answers.push_back(true); // the restore asks first
        window.Restore();
        EXPECT_TRUE(window.lastResult().ok()) << file.toStdString() << " " << messages.messages.join("|").toStdString();
    }
}
