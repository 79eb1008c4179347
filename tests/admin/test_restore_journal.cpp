// A restore against what else goes on: tables open elsewhere refuse it, and a restore killed
// while it places files leaves a data folder that the next start makes whole (all new, or,
// after an undo was begun, all old) with nothing of the stage left behind.
#include "BackupFixture.h"
#include "RestoreJournal.h"
#include "RestoreLogic.h"
#include "TestSupport.h"
#include "ZipWriter.h"

#include "CrashPoint.h"
#include "Dataset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using backuptest::snapshot;

namespace restorecut {

const QByteArray kCutPassword = "90815240";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The files of a data folder, the stage folders left out (they are checked on their own).
QMap<QString, QByteArray> dataFiles(const QString &folder)
{
    QMap<QString, QByteArray> files = snapshot(folder);
    for (auto it = files.begin(); it != files.end();)
        it = it.key().startsWith(RestoreStage::kPrefix) ? files.erase(it) : std::next(it);
    return files;
}

QStringList stages(const QString &folder)
{
    return QDir(folder).entryList({RestoreStage::kPrefix + "*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// An old data folder and an archive that replaces part of it and adds memos: the two tables
// (the old one with its index), 12 old memos replaced, 8 new ones.
class RestoreCut : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(old_.path() + "/DQM.DBF", backuptest::dbfBytes(3, 'O'));
        writeFile(old_.path() + "/DQM.NSX", "old index");
        writeFile(old_.path() + "/DQC.DBF", backuptest::dbfBytes(2, 'O'));
        writeFile(old_.path() + "/KEEP.TXT", "not in the archive");
        for (int i = 0; i < 12; ++i)
            writeFile(old_.path() + QStringLiteral("/MEMO/DQM-%1.TXT").arg(i), "old memo");
        QList<ZipSource> sources;
        auto add = [&](const QString &name, const QByteArray &bytes) {
            writeFile(src_.path() + "/" + name, bytes);
            sources << ZipSource{src_.path() + "/" + name, name};
        };
        add("DQM.DBF", backuptest::dbfBytes(5, 'N'));
        add("DQC.DBF", backuptest::dbfBytes(4, 'N'));
        for (int i = 0; i < 20; ++i)
            add(QStringLiteral("MEMO/DQM-%1.TXT").arg(i), QStringLiteral("new memo %1").arg(i).toUtf8());
        archive_ = src_.path() + "/b.zip";
        ASSERT_TRUE(ZipWriter::write(archive_, sources, {kCutPassword, {}}));
        oldFiles_ = dataFiles(old_.path());
        // What a whole restore gives: the old index goes with the old table.
        QTemporaryDir whole;
        copyOld(whole.path());
        ASSERT_TRUE(RestoreLogic::restore(whole.path(), archive_, kCutPassword).ok());
        newFiles_ = dataFiles(whole.path());
        ASSERT_FALSE(newFiles_.contains("DQM.NSX"));
        ASSERT_EQ(newFiles_.value("DQM.DBF"), backuptest::dbfBytes(5, 'N'));
        ASSERT_TRUE(stages(whole.path()).isEmpty());
    }

    void copyOld(const QString &to)
    {
        for (auto it = oldFiles_.cbegin(); it != oldFiles_.cend(); ++it)
            writeFile(to + "/" + it.key(), it.value());
    }

    // Runs the restore in a child process that dies at crashAt; false when it was not killed.
    bool restoreKilledAt(const QString &data, const char *crashAt)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            dq::xbase::armCrashPoint(crashAt);
            const RestoreResult r = RestoreLogic::restore(data, archive_, kCutPassword);
            _exit(r.ok() ? 0 : 13);
        }
        int status = 0;
        return waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    QTemporaryDir old_, src_;
    QString archive_;
    QMap<QString, QByteArray> oldFiles_, newFiles_;
};

} // namespace restorecut

using namespace restorecut;

TEST_F(RestoreCut, AKilledRestoreIsMadeWholeByTheNextStart)
{
    const struct {
        const char *crashAt;
        bool moved; // files were already in place when it died
    } cases[] = {
        {"restore-journal-written", false},
        {"restore-placed:1", true},
        {"restore-placed:11", true},
        {"restore-placed:21", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.crashAt);
        QTemporaryDir data;
        copyOld(data.path());
        ASSERT_TRUE(restoreKilledAt(data.path(), c.crashAt));
        ASSERT_EQ(stages(data.path()).size(), 1);
        if (c.moved)
            EXPECT_NE(dataFiles(data.path()), oldFiles_); // half replaced, as found after the kill

        const QStringList told = finishCutRestores(data.path());
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith("지난번에 중간에 끊긴 자료복구를 마저 끝냈습니다. (파일 22개)")) << told[0].toStdString();
        EXPECT_EQ(dataFiles(data.path()), newFiles_);
        EXPECT_TRUE(stages(data.path()).isEmpty());
        EXPECT_TRUE(finishCutRestores(data.path()).isEmpty()); // nothing left to do
    }
}

TEST_F(RestoreCut, AnUndoCutShortIsUndoneToTheOldFolder)
{
    QTemporaryDir data;
    copyOld(data.path());
    ASSERT_TRUE(restoreKilledAt(data.path(), "restore-placed:9"));
    const QStringList left = stages(data.path());
    ASSERT_EQ(left.size(), 1);
    {
        // As a failed move leaves it: the undo begun and noted, then cut as well.
        RestoreStage stage(data.path(), data.path() + "/" + left[0]);
        ASSERT_TRUE(stage.hold());
        ASSERT_TRUE(stage.markUndo().isOk());
        RestoreStage::Plan plan;
        bool undo = false;
        ASSERT_TRUE(stage.readJournal(&plan, &undo));
        EXPECT_TRUE(undo);
        for (int i = int(plan.moves.size()) - 1; i >= 5; --i)
            stage.undo(plan.moves[i]);
    }

    const QStringList told = finishCutRestores(data.path());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("복구하기 전의 자료로 되돌렸습니다")) << told[0].toStdString();
    EXPECT_EQ(dataFiles(data.path()), oldFiles_);
    EXPECT_TRUE(stages(data.path()).isEmpty());
}

TEST_F(RestoreCut, AStageWithoutAWholeJournalMovedNothingAndAHeldOneIsLeftAlone)
{
    QTemporaryDir data;
    copyOld(data.path());
    // Cut while unpacking: files in new/, no journal.
    writeFile(data.path() + "/" + RestoreStage::kPrefix + "cut/new/DQM.DBF", "half unpacked");
    // A restore under way in another program: its stage is held.
    const QString live = data.path() + "/" + RestoreStage::kPrefix + "live";
    RestoreStage running(data.path(), live);
    ASSERT_TRUE(running.hold());
    writeFile(live + "/new/DQC.DBF", "being unpacked");

    EXPECT_TRUE(finishCutRestores(data.path()).isEmpty());
    EXPECT_EQ(dataFiles(data.path()), oldFiles_);
    EXPECT_EQ(stages(data.path()), QStringList{RestoreStage::kPrefix + "live"});
    EXPECT_TRUE(QFile::exists(live + "/new/DQC.DBF"));
}

TEST_F(RestoreCut, ATableOpenElsewhereRefusesTheRestoreAndNamesIt)
{
    QTemporaryDir data;
    copyOld(data.path());
    // Kept apart so the share lock is this dataset's own and not the engine's open of the test.
    dq::xbase::Dataset dqc;
    dqc.setFolder(data.path());
    dqc.setTableName("DQC.DBF");
    ASSERT_TRUE(dqc.open());
    const RestoreResult r = RestoreLogic::restore(data.path(), archive_, kCutPassword);
    EXPECT_EQ(r.outcome, RestoreOutcome::InUse);
    EXPECT_EQ(r.detail, "DQC.DBF");
    EXPECT_TRUE(RestoreLogic::message(r, data.path(), archive_).contains("DQC.DBF"));
    EXPECT_EQ(dataFiles(data.path()), oldFiles_);
    EXPECT_TRUE(stages(data.path()).isEmpty());

    dqc.close();
    ASSERT_TRUE(RestoreLogic::restore(data.path(), archive_, kCutPassword).ok());
    EXPECT_EQ(dataFiles(data.path()), newFiles_);
}
