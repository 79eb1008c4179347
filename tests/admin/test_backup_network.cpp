// The backup worker end to end against local stand-ins of the maker's FTP server and of
// its backup-log page, both on 127.0.0.1.
#include "BackupFixture.h"
#include "BackupLog.h"
#include "BackupLogic.h"
#include "BackupSettings.h"
#include "Cp949.h"
#include "FtpClient.h"
#include "HttpClient.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "RestoreLogic.h"
#include "TestSupport.h"
#include "WinPath.h"
#include "uDQBackDone.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

class MemoryLog : public BackupLog {
public:
    bool append(const BackupLogRow &row) override
    {
        rows_.prepend(row);
        return true;
    }
    QList<BackupLogRow> rows() override { return rows_; }
    bool remove(int index) override
    {
        rows_.removeAt(index);
        return true;
    }
    QList<BackupLogRow> rows_;
};

// Installs a log that the test can look at afterwards.
class LogInstalled {
public:
    LogInstalled()
    {
        previous_ = setBackupLogFactory([this](const QString &folder) -> std::unique_ptr<BackupLog> {
            folders << folder;
            auto log = std::make_unique<Forward>(&log_);
            return log;
        });
    }
    ~LogInstalled() { setBackupLogFactory(previous_); }
    QList<BackupLogRow> rows() { return log_.rows(); }
    QStringList folders;

private:
    struct Forward : BackupLog {
        explicit Forward(MemoryLog *to) : to_(to) {}
        bool append(const BackupLogRow &row) override { return to_->append(row); }
        QList<BackupLogRow> rows() override { return to_->rows(); }
        bool remove(int index) override { return to_->remove(index); }
        MemoryLog *to_;
    };
    MemoryLog log_;
    BackupLogFactory previous_;
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void setWeb(const QString &key, const QString &value)
{
    dq::ensureFolder(dq::programFolder(), "LOG");
    dq::IniFile(BackupSettings::iniPath()).writeString("WEB", key, value);
}

const QDateTime kTime(QDate(2024, 5, 1), QTime(9, 7, 45));

class BackupRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No DQUSER.INI: the program folder is the data folder.
        backuptest::writeSampleDataFolder(program.path());
        worker.Now = [] { return kTime; };
        worker.ComputerName = [] { return QStringLiteral("사무실PC"); };
        worker.SaveDialog = [this](const QString &folder, const QString &name) {
            dialogCalls << folder + "|" + name;
            return dialogAnswer;
        };
        worker.Progress = [this](const BackupProgress &p) { progress << p; };
        worker.StatusLabel = [this](const QString &text) { statuses << text; };
    }

    backuptest::DocumentsAside documents;
    dqtest::TempProgramFolder program;
    QTemporaryDir scratch;
    dqtest::MessageRecorder messages;
    TFormDQBackDone worker;
    QStringList dialogCalls;
    QString dialogAnswer;
    QList<BackupProgress> progress;
    QStringList statuses;
};

TEST(FtpClientTest, UploadArrivesByteIdenticalAndSizeIsReported)
{
    QTemporaryDir root, local;
    auto server = backuptest::startFtpServer(root.path(), "user", "pass");
    ASSERT_TRUE(server->ok()) << server->errorText().toStdString();
    const QByteArray content = QByteArray(300000, 'x') + QByteArray("\x00\x01\xff tail", 9);
    {
        QFile f(local.path() + "/a.zip");
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    dq::FtpClient ftp({"127.0.0.1", server->port(), "user", "pass", 20000});
    qint64 lastSent = 0;
    ASSERT_TRUE(ftp.upload(local.path() + "/a.zip", "/WEB-BACK/2024-05-01/a.zip",
                           [&](qint64 sent, qint64) { lastSent = sent; }))
        << ftp.lastError().toStdString();
    EXPECT_EQ(readFile(root.path() + "/WEB-BACK/2024-05-01/a.zip"), content);
    EXPECT_EQ(lastSent, content.size());
    EXPECT_EQ(ftp.remoteSize("/WEB-BACK/2024-05-01/a.zip"), content.size());
    // Replacing, not appending.
    ASSERT_TRUE(ftp.upload(local.path() + "/a.zip", "/WEB-BACK/2024-05-01/a.zip"));
    EXPECT_EQ(readFile(root.path() + "/WEB-BACK/2024-05-01/a.zip").size(), content.size());

    dq::FtpClient wrong({"127.0.0.1", server->port(), "user", "nope", 20000});
    EXPECT_FALSE(wrong.upload(local.path() + "/a.zip", "/b.zip"));
    EXPECT_FALSE(wrong.lastError().isEmpty());
    EXPECT_FALSE(QFile::exists(root.path() + "/b.zip"));
}

TEST(HttpClientTest, FormPostReachesTheServerAsSent)
{
    QTemporaryDir tmp;
    auto server = backuptest::startHttpServer(tmp.path() + "/request", "9|정상|0");
    ASSERT_TRUE(server->ok()) << server->errorText().toStdString();
    dq::HttpPostOptions options;
    options.userAgent = "agent/1";
    const dq::HttpReply reply = dq::HttpClient::post(
        QString("http://127.0.0.1:%1/call/x.asp").arg(server->port()), "A=1&B=%b1%e8", options);
    ASSERT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(dq::cp949::decode(reply.body), "9|정상|0");
    EXPECT_EQ(readFile(tmp.path() + "/request"),
              "/call/x.asp\napplication/x-www-form-urlencoded\nagent/1\nA=1&B=%b1%e8");
}

TEST_F(BackupRun, LocalBackupWithoutDialogGoesOutsideTheDataFolderAndIsLoggedAndPosted)
{
    LogInstalled log;
    const QString requestFile = scratch.path() + "/request";
    auto http = backuptest::startHttpServer(requestFile, "9|OK|0");
    ASSERT_TRUE(http->ok()) << http->errorText().toStdString();
    setWeb("LogSite", QString("127.0.0.1:%1/").arg(http->port()));

    worker.SkipDialog = true;
    ASSERT_TRUE(worker.RunBackup()) << worker.lastError().toStdString();
    // Not into the data folder (here the program folder) it backs up: the documents folder.
    const QString archive = documents.folder() + "zorvin-2024-05-01-0907.zip";
    EXPECT_EQ(worker.archivePath(), archive);
    EXPECT_TRUE(QFile::exists(archive));
    EXPECT_TRUE(dialogCalls.isEmpty());
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("\n").toStdString();
    EXPECT_EQ(statuses.last(), "저장위치 [ " + archive + " ] 파일을 보관하였습니다.\r");
    EXPECT_FALSE(progress.last().visible);

    ASSERT_EQ(log.rows().size(), 1);
    EXPECT_EQ(log.folders, QStringList{program.path()});
    const BackupLogRow row = log.rows().first();
    EXPECT_EQ(row.date, "2024.05.01");
    EXPECT_EQ(row.time, "09:07");
    EXPECT_EQ(row.computer, "사무실PC");
    EXPECT_EQ(row.location, archive);
    EXPECT_EQ(row.customers, 56);
    EXPECT_EQ(row.sizeMb, "0.1"); // the picture alone is 150,000 bytes of noise

    const QByteArray request = readFile(requestFile);
    const QList<QByteArray> lines = request.split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "/call/csprogram/csBak.asp");
    EXPECT_EQ(lines[1], "application/x-www-form-urlencoded");
    EXPECT_EQ(lines[2], TFormDQBackDone::kUserAgent.toLatin1());
    EXPECT_EQ(lines[3], "DATE=2024.05.01&TIME=09:07&USER=" + dq::formUrlEncode(dq::cp949::encode("사무실PC"))
                            + "&FILE=" + dq::formUrlEncode(archive.toUtf8()) + "&SIZE=0.1&HCNT=0");

    // The archive restores into a fresh folder as the data was.
    QTemporaryDir fresh;
    ASSERT_TRUE(RestoreLogic::restore(fresh.path(), archive, "90815240").ok());
    const auto restored = backuptest::snapshot(fresh.path());
    EXPECT_EQ(restored.value("DQM.DBF"), backuptest::dbfBytes(56));
    EXPECT_EQ(restored.size(), worker.files().size());

    // The next backup carries the same files, and no earlier archive.
    worker.Now = [] { return kTime.addSecs(60); };
    ASSERT_TRUE(worker.RunBackup()) << worker.lastError().toStdString();
    const QString next = documents.folder() + "zorvin-2024-05-01-0908.zip";
    EXPECT_EQ(worker.archivePath(), next);
    QTemporaryDir again;
    ASSERT_TRUE(RestoreLogic::restore(again.path(), next, "90815240").ok());
    const auto second = backuptest::snapshot(again.path());
    EXPECT_EQ(second.keys(), restored.keys());
    for (const QString &name : second.keys())
        EXPECT_FALSE(name.endsWith(".zip", Qt::CaseInsensitive)) << name.toStdString();
}

// Without a dialog the archive goes to the folder last chosen when that lies outside the data
// folder; a stored folder inside it is passed over for the documents folder.
TEST_F(BackupRun, WithoutADialogTheArchiveNeverGoesIntoTheDataFolder)
{
    QTemporaryDir elsewhere;
    const struct {
        const char *what;
        QString stored; // DIRECTORY as the save dialog writes it; empty: none
        QString folder; // where the archive goes
    } cases[] = {
        {"no folder chosen yet", QString(), documents.folder()},
        {"the data folder's BackUp", program.path() + "/BackUp/", documents.folder()},
        {"the data folder itself", program.path() + "/", documents.folder()},
        {"a folder outside", elsewhere.path() + "/", elsewhere.path() + "/"},
    };
    worker.SkipDialog = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.stored.isEmpty())
            ASSERT_TRUE(BackupSettings::writeDirectory(c.stored));
        ASSERT_TRUE(worker.RunBackup()) << worker.lastError().toStdString();
        EXPECT_EQ(worker.archivePath(), c.folder + "zorvin-2024-05-01-0907.zip");
        EXPECT_TRUE(QFile::exists(c.folder + "zorvin-2024-05-01-0907.zip"));
    }
    EXPECT_TRUE(dialogCalls.isEmpty());
    EXPECT_FALSE(QFile::exists(program.path() + "/zorvin-2024-05-01-0907.zip"));
    EXPECT_FALSE(QFile::exists(program.path() + "/BackUp/zorvin-2024-05-01-0907.zip"));
}

TEST_F(BackupRun, SaveDialogIsOfferedOnTheStoredFolderAndRemembersTheChoice)
{
    QTemporaryDir target;
    dialogAnswer = target.path() + "/sub/mine"; // no extension, folder not there yet
    // Never inside the data folder (here the program folder) the backup carries.
    const QString proposed = BackupSettings::proposedFolder(program.path());
    EXPECT_FALSE(proposed.startsWith(program.path() + "/"));
    ASSERT_TRUE(worker.RunBackup()) << worker.lastError().toStdString();
    ASSERT_EQ(dialogCalls.size(), 1);
    EXPECT_EQ(dialogCalls[0], proposed + "|zorvin-2024-05-01-0907.zip");
    EXPECT_TRUE(QFile::exists(target.path() + "/sub/mine.zip"));
    EXPECT_EQ(BackupSettings::directory(program.path()), target.path() + "/sub/");
    EXPECT_EQ(BackupSettings::proposedFolder(program.path()), target.path() + "/sub/");
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("\n").toStdString();

    // Cancelled: nothing happens, no message.
    dialogAnswer.clear();
    statuses.clear();
    EXPECT_FALSE(worker.RunBackup());
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(dialogCalls.size(), 2);
    EXPECT_EQ(dialogCalls[1], target.path() + "/sub/|zorvin-2024-05-01-0907.zip");
}

TEST_F(BackupRun, AKilledBackupsTemporaryArchiveIsRemovedByTheNextOne)
{
    // While the archive is written its temporary name is noted, so a kill leaves a trace.
    QStringList notedWhileWriting;
    worker.Progress = [&](const BackupProgress &p) {
        progress << p;
        if (p.visible && p.caption == QStringLiteral("압축"))
            notedWhileWriting << BackupSettings::partFile();
    };
    // What a backup killed at 08:00 left: its temporary archive and the note of it. A ".part"
    // file this PC did not start (another PC's backup into a shared folder) stays.
    const QString leftover = program.path() + "/zorvin-2024-05-01-0800.zip.part";
    program.write("zorvin-2024-05-01-0800.zip.part", "half an archive");
    program.write("zorvin-2024-05-01-0801.zip.part", "another PC's archive under way");
    ASSERT_TRUE(BackupSettings::writePartFile(leftover));

    worker.SkipDialog = true;
    ASSERT_TRUE(worker.RunBackup()) << worker.lastError().toStdString();
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(program.path() + "/zorvin-2024-05-01-0801.zip.part"));
    EXPECT_TRUE(QFile::exists(documents.folder() + "zorvin-2024-05-01-0907.zip"));
    EXPECT_FALSE(QFile::exists(documents.folder() + "zorvin-2024-05-01-0907.zip.part"));
    ASSERT_FALSE(notedWhileWriting.isEmpty());
    EXPECT_EQ(notedWhileWriting.last(), documents.folder() + "zorvin-2024-05-01-0907.zip.part");
    EXPECT_TRUE(BackupSettings::partFile().isEmpty());
    EXPECT_EQ(progress.first().caption, QStringLiteral("준비"));
}

TEST_F(BackupRun, WebBackupUploadsLogsAndDeletesTheLocalCopy)
{
    LogInstalled log;
    QTemporaryDir root;
    auto ftp = backuptest::startFtpServer(root.path(), "user", "kmrt9164");
    ASSERT_TRUE(ftp->ok()) << ftp->errorText().toStdString();
    setWeb("FtpHost", "127.0.0.1");
    setWeb("FtpPort", QString::number(ftp->port()));
    setWeb("InstallID", "TESTPC01");
    auto http = backuptest::startHttpServer(scratch.path() + "/request", "-3|거부|0");
    ASSERT_TRUE(http->ok());
    setWeb("LogSite", QString("http://127.0.0.1:%1").arg(http->port()));

    worker.WebBackup = true;
    ASSERT_TRUE(worker.RunBackup()) << worker.lastError().toStdString();
    const QString name = "TESTPC01-24-05-01-0907-000056.zip";
    const QString uploaded = root.path() + "/WEB-BACK/2024-05-01/" + name;
    ASSERT_TRUE(QFile::exists(uploaded));
    EXPECT_FALSE(QFile::exists(program.path() + "/BackUp/" + name)); // deleted after upload
    EXPECT_TRUE(statuses.contains("전송작업"));
    EXPECT_EQ(statuses.last(), "웹서버에 [" + name + "] 보관하였습니다.\r");
    ASSERT_EQ(log.rows().size(), 1);
    EXPECT_EQ(log.rows()[0].location, "웹" + name);
    EXPECT_EQ(log.rows()[0].time, "09:07");
    // The service answered another code than 9: told, but the backup stands.
    EXPECT_EQ(messages.messages, QStringList{"백업서버 접속오류 : -3|거부|0"});

    // What arrived is the archive: it restores.
    QTemporaryDir fresh;
    EXPECT_TRUE(RestoreLogic::restore(fresh.path(), uploaded, "90815240").ok());
}

TEST_F(BackupRun, FailedUploadIsToldAndNotLogged)
{
    LogInstalled log;
    setWeb("FtpHost", "127.0.0.1");
    setWeb("FtpPort", "1"); // nothing listens there
    setWeb("InstallID", "TESTPC01");
    worker.WebBackup = true;
    EXPECT_FALSE(worker.RunBackup());
    EXPECT_TRUE(log.rows().isEmpty());
    EXPECT_EQ(statuses.last(), "웹서버에 연결이 되지 않습니다. 고객지원실로 문의하세요");
    EXPECT_EQ(messages.messages, QStringList{"백업서버 접속오류 : 0"});
}

// No web server address set: the user is told where to set it; nothing is packed, sent or
// logged, and no archive is left beside the programs.
TEST_F(BackupRun, WebBackupWithoutAnAddressSaysWhereToSetIt)
{
    LogInstalled log;
    setWeb("InstallID", "TESTPC01");
    worker.WebBackup = true;
    EXPECT_FALSE(worker.RunBackup());
    EXPECT_TRUE(log.rows().isEmpty());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith(QStringLiteral("웹백업 서버의 주소가 설정되어 있지 않아서")))
        << messages.messages[0].toStdString();
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("DQBACK.INI 파일의 [WEB] 항목 FtpHost=")))
        << messages.messages[0].toStdString();
    EXPECT_EQ(statuses.last(), BackupLogic::kWebUnsetText);
    EXPECT_TRUE(QDir(program.file("BackUp")).entryList(QDir::Files).isEmpty());
}

TEST_F(BackupRun, ZipFailureIsToldAndNothingIsLogged)
{
    LogInstalled log;
    // The target's folder is a file, so the archive cannot be written.
    program.write("blocked", "x");
    dialogAnswer = program.path() + "/blocked/b.zip";
    EXPECT_FALSE(worker.RunBackup());
    EXPECT_TRUE(log.rows().isEmpty());
    EXPECT_EQ(statuses.last(), "파일압축에 실패하였습니다");
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith("파일압축에 실패하였습니다"));
}

// The disk the archive goes to is full: the archive's file may not grow beyond 64 KB (the
// process's file-size limit, its signal ignored, so the system refuses the write as it
// refuses one on a disk without room). The message says so in Korean and names the folder;
// no archive and no temporary file stay, and nothing is logged.
TEST_F(BackupRun, AFullDiskIsNamedWithItsFolderAndLeavesNoArchive)
{
    LogInstalled log;
    QTemporaryDir target;
    const QString archive = target.path() + "/백업 보관/full.zip";
    dialogAnswer = archive;
    struct rlimit was {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = was;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = worker.RunBackup();
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.rows().isEmpty());
    EXPECT_EQ(statuses.last(), "파일압축에 실패하였습니다");
    ASSERT_EQ(messages.messages.size(), 1);
    const QString text = messages.messages[0];
    EXPECT_TRUE(text.contains(QStringLiteral("디스크(또는 공유 폴더)에 남은 공간이 없어 백업하지 못했습니다"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("위치 : ") + target.path() + QStringLiteral("/백업 보관"))) << text.toStdString();
    EXPECT_FALSE(QFile::exists(archive));
    EXPECT_FALSE(QFile::exists(archive + ".part"));
}

TEST_F(BackupRun, UnreachableLogPageIsToldWithTheFailureReply)
{
    setWeb("LogSite", "http://127.0.0.1:1");
    worker.SkipDialog = true;
    EXPECT_TRUE(worker.RunBackup());
    EXPECT_EQ(messages.messages, QStringList{"백업서버 접속오류 : -21|접속오류|0"});
}

} // namespace
